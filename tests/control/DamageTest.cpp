// A drag step repaints only what it changes: the update region a mouse
// move leaves is what the last paint's drag overlays covered (recorded at
// that paint, whatever the owner did since) and what they cover now, and
// the paint of that region leaves the window showing exactly what a paint
// of the whole client area shows. Random drag sessions over a stack of
// opaque and keyed layers check both after every step.
#include "CtrlTestUtil.h"
#include "LayerRaster.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace quillane::test;

constexpr int W = 72;
constexpr int H = 48;

const std::vector<std::string> kShape = {
    "MMKKWWMM", "MKRRGGKM", "KRRBBGGK", "KRRBBGGK", "MKRRGGKM", "MMKKWWMM",
};
const std::vector<std::string> kBlock = {
    "RRRRRRRRRR", "RYYYYYYYYR", "RYBBBBBBYR", "RYYYYYYYYR", "RRRRRRRRRR",
};

class DamageTest : public CtrlWindowTest
{
protected:
    void SetUp() override
    {
        CtrlWindowTest::SetUp();
        MakeWindows(W, H);
        m_ctrl->SetBackgroundColor(kGrey, false);
    }
    void TearDown() override
    {
        m_shown.DeleteObject();
        CtrlWindowTest::TearDown();
    }

    // A visible layer with its hit region where it stands.
    void AddLayer(int nID, const Picture& picture, POINT pos, bool keyed)
    {
        CQuillaneLayer layer;
        layer.m_nID = nID;
        layer.m_ptPosition = pos;
        layer.m_bTransparent = keyed;
        layer.m_crTransparent = kKey;
        MakeBitmap(layer.m_bitmap, picture);
        ASSERT_TRUE(m_ctrl->CreateLayerRegion(&layer));
        layer.m_rgn.OffsetRgn(pos.x, pos.y);
        Add(layer);
    }

    void Send(UINT message, WPARAM flags, POINT pt)
    {
        m_ctrl->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }

    // Each dragged layer's damage, cut to the client area, as one region.
    void DragArea(CRgn& rgn)
    {
        rgn.CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i) {
            const CQuillaneLayer& layer = m_ctrl->m_layers[i];
            if (!layer.m_bDragging && !layer.m_bOutlineDragging)
                continue;
            CRect rc = quillane::control::DragDamage(layer);
            rc &= CRect(0, 0, W, H);
            CRgn part;
            part.CreateRectRgnIndirect(&rc);
            rgn.CombineRgn(&rgn, &part, RGN_OR);
        }
    }

    // The region that the move to pt should leave invalid: the drag area of
    // the last paint and the one after the move.
    void ExpectDamageOfMove(POINT pt)
    {
        Send(WM_MOUSEMOVE, MK_LBUTTON, pt);
        CRgn expected;
        DragArea(expected);
        expected.CombineRgn(&expected, &m_shown, RGN_OR);
        CRgn actual;
        actual.CreateRectRgn(0, 0, 0, 0);
        m_ctrl->GetUpdateRgn(&actual, FALSE);
        EXPECT_TRUE(SameRegion(expected, actual));
    }

    // What the window shows after painting its update region, against what
    // it shows after painting all of it.
    void ExpectSameAsFullRepaint()
    {
        const Picture damaged = Read();
        m_ctrl->InvalidateRect(nullptr, TRUE);
        const Picture full = Read();
        EXPECT_TRUE(SamePicture(full, damaged, kPal));
        m_shown.DeleteObject();
        DragArea(m_shown);
    }

    CRgn m_shown; // the drag area at the last paint
};

TEST_F(DamageTest, RandomDragSessionsPaintWhatAFullRepaintPaints)
{
    std::mt19937 random(1414);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Picture shape = PictureFromRows(kShape, kPal);
    const Picture block = PictureFromRows(kBlock, kPal);

    for (int session = 0; session < 24; ++session) {
        SCOPED_TRACE(testing::Message() << "session " << session);
        while (m_ctrl->m_layers.GetSize() > 0)
            m_ctrl->RemoveLayer(m_ctrl->m_layers[0].m_nID);
        // A photograph under some sessions, then layers keyed and opaque.
        int nID = 1;
        if (pick(0, 1) == 1)
            AddLayer(nID++, PictureFromRows(std::vector<std::string>(H, std::string(W, 'Y')), kPal), {0, 0}, false);
        for (int n = pick(2, 6); n > 0; --n) {
            const bool keyed = pick(0, 2) != 0;
            AddLayer(nID++, keyed ? shape : block, {pick(-6, W - 2), pick(-4, H - 2)}, keyed);
        }
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i) {
            CQuillaneLayer& layer = m_ctrl->m_layers[i];
            const int how = pick(0, 2);
            layer.m_bMovable = how != 1;
            layer.m_bOutlineDrag = how != 0;
            layer.m_bDragOnTop = pick(0, 1) == 1;
            layer.m_crOutline = pick(0, 1) == 1 ? kGreen : kKey;
        }
        RefreshAndRead();

        // Pressed on a pixel of a layer other than the photograph.
        const CQuillaneLayer& target = m_ctrl->m_layers[pick(nID > 1 ? 1 : 0, m_ctrl->m_layers.GetSize() - 1)];
        POINT pt{target.m_ptPosition.x + 3, target.m_ptPosition.y + 2};
        Send(WM_LBUTTONDOWN, MK_LBUTTON, pt);
        ExpectSameAsFullRepaint();
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // Small steps and jumps, some far outside the client area.
            const int reach = pick(0, 3) == 0 ? 40 : 4;
            // Now and then the owner moves the layer itself, repainting nothing.
            if (pick(0, 5) == 0)
                m_ctrl->SetLayerPosition(target.m_nID, {pick(-10, W), pick(-10, H)});
            pt = POINT{pt.x + pick(-reach, reach), pt.y + pick(-reach, reach)};
            ExpectDamageOfMove(pt);
            ExpectSameAsFullRepaint();
        }
        Send(WM_LBUTTONUP, 0, pt);
        ExpectSameAsFullRepaint();
    }
}

TEST_F(DamageTest, AStepRepaintsNotTheBandBetweenTwoFarAreas)
{
    AddLayer(1, PictureFromRows(kShape, kPal), {2, 2}, true);
    m_ctrl->SetLayerMovable(1, true);
    RefreshAndRead();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, {4, 4});
    Read();

    // A mark between the old place and the new one survives the step.
    Picture marked = Read();
    marked.Set(W / 2, H / 2, kBlue);
    ASSERT_TRUE(WriteBitmap(quillane::wnd::GetWindowSurface(m_ctrl->GetSafeHwnd()), marked));
    Send(WM_MOUSEMOVE, MK_LBUTTON, {W - 6, H - 4});
    const Picture after = Read();
    EXPECT_EQ(after.At(W / 2, H / 2), kBlue);
    EXPECT_EQ(after.At(W - 4, H - 2), kGreen) << "the layer at its new place";
    EXPECT_EQ(after.At(4, 4), kGrey) << "the old place shows the background";
}

TEST_F(DamageTest, WholeWindowInvalidationStillPaintsAll)
{
    AddLayer(1, PictureFromRows(kShape, kPal), {2, 2}, true);
    m_ctrl->SetLayerMovable(1, true);
    RefreshAndRead();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, {4, 4});
    Send(WM_MOUSEMOVE, MK_LBUTTON, {10, 9});
    const Picture expected = Read();
    ASSERT_TRUE(WriteBitmap(quillane::wnd::GetWindowSurface(m_ctrl->GetSafeHwnd()), Picture(W, H, kBlue)));
    m_ctrl->InvalidateRect(nullptr, FALSE);
    EXPECT_TRUE(SamePicture(expected, Read(), kPal));
}

} // namespace
