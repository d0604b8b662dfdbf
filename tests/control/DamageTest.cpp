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

#include <climits>
#include <functional>
#include <random>
#include <utility>

namespace {

using namespace quillane::test;

constexpr int W = 72;
constexpr int H = 48;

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

// During a drag the owner may change the stack: the layers in the drag are
// then the flagged ones wherever they went, and the steps go on moving them.
TEST_F(DamageTest, ADragGoesOnWhenTheStackChangesUnderIt)
{
    const Picture shape = PictureFromRows(kShape, kPal);
    const Picture block = PictureFromRows(kBlock, kPal);
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a layer below removed", [&] { m_ctrl->RemoveLayer(2); }},
        {"a layer added on top",
         [&] {
             AddLayer(9, block, {20, 14}, false);
         }},
        {"the dragged layer brought to the top", [&] { m_ctrl->BringLayerToTop(4); }},
        {"a layer below brought to the top", [&] { m_ctrl->BringLayerToTop(2); }},
        {"the dragged layer swapped with the one above", [&] { m_ctrl->SwapLayers(4, 5); }},
        {"every layer removed, and a Refresh",
         [&] {
             while (m_ctrl->m_layers.GetSize() > 0)
                 m_ctrl->RemoveLayer(m_ctrl->m_layers[0].m_nID);
             m_ctrl->Refresh();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        while (m_ctrl->m_layers.GetSize() > 0)
            m_ctrl->RemoveLayer(m_ctrl->m_layers[0].m_nID);
        AddLayer(1, PictureFromRows(std::vector<std::string>(H, std::string(W, 'Y')), kPal), {0, 0}, false);
        AddLayer(2, shape, {10, 8}, true);
        AddLayer(3, block, {30, 20}, false);
        AddLayer(4, block, {12, 10}, false);
        AddLayer(5, shape, {16, 12}, true);
        m_ctrl->SetLayerMovable(4, true);
        m_ctrl->SetLayerDragOnTop(4, false);
        m_ctrl->SetLayerOutlineDrag(4, true);
        m_ctrl->SetLayerOutlineColor(4, kGreen);
        // Flagged by its owner before the press: it goes with the drag.
        m_ctrl->FindLayer(3)->m_bOutlineDragging = true;
        m_ctrl->FindLayer(3)->m_ptDragLast = POINT{13, 11};
        RefreshAndRead();

        POINT pt{13, 11};
        Send(WM_LBUTTONDOWN, MK_LBUTTON, pt);
        ExpectSameAsFullRepaint();
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            if (step == 2)
                change.apply();
            pt = POINT{pt.x + 2, pt.y + (step % 2)};
            Send(WM_MOUSEMOVE, MK_LBUTTON, pt);
            ExpectSameAsFullRepaint();
            // Both flagged layers followed the mouse from where they began.
            for (const auto& [nID, start] : {std::pair{3, POINT{30, 20}}, std::pair{4, POINT{12, 10}}}) {
                POINT now{};
                if (m_ctrl->GetLayerPosition(nID, now)) {
                    EXPECT_EQ(CPoint(now), CPoint(start) + (CPoint(pt) - CPoint(13, 11))) << "layer " << nID;
                }
            }
        }
        Send(WM_LBUTTONUP, 0, pt);
        ExpectSameAsFullRepaint();
        for (int i = 0; i < m_ctrl->m_layers.GetSize(); ++i)
            EXPECT_FALSE(m_ctrl->m_layers[i].m_bDragging || m_ctrl->m_layers[i].m_bOutlineDragging);
    }
}

// The higher layers drawn over a dragged layer that is not drag-on-top are
// exactly those whose rectangles LayerOverlap finds overlapping it, with
// that overlap: across the int range, for recorded sizes of either sign.
TEST(DragOverlayTest, TheLayersOverADragAreThoseItsRectangleOverlaps)
{
    const int places[] = {INT_MIN, INT_MIN + 3, -9, 0, 5, 11, INT_MAX - 6, INT_MAX};
    const SIZE sizes[] = {{8, 6}, {-8, -6}, {0, 5}, {INT_MAX, 1}, {3, INT_MIN}};
    for (const POINT dragged : {POINT{2, 3}, POINT{INT_MAX - 4, -4}, POINT{INT_MIN + 1, INT_MAX - 2}}) {
        for (const SIZE draggedSize : {SIZE{8, 6}, SIZE{-8, -6}}) {
            SCOPED_TRACE(testing::Message() << "dragged at " << dragged.x << "," << dragged.y << " sized "
                                            << draggedSize.cx << "x" << draggedSize.cy);
            quillane::control::LayerStack layers;
            auto add = [&layers](POINT pos, SIZE size) {
                CQuillaneLayer layer;
                layer.m_bVisible = true;
                layer.m_ptPosition = pos;
                MakeBitmap(layer.m_bitmap, PictureFromRows(kBlock, kPal));
                layer.m_bitmap.SetBitmapDimension(size.cx, size.cy);
                layers.Add(layer);
            };
            add({0, 0}, {8, 6}); // below the dragged layer: never drawn over it
            add(dragged, draggedSize);
            layers[1].m_bDragging = true;
            layers[1].m_bDragOnTop = false;
            for (const int x : places)
                for (const int y : places)
                    for (const SIZE size : sizes)
                        add({x, y}, size);

            std::vector<std::pair<int, CRect>> expected;
            for (int i = 2; i < layers.GetSize(); ++i) {
                RECT rc;
                if (quillane::control::LayerOverlap(layers[1], layers[i], &rc))
                    expected.emplace_back(i, rc);
            }
            ASSERT_FALSE(expected.empty());
            std::vector<std::pair<int, CRect>> found;
            for (const quillane::control::DragOverlay& overlay :
                 quillane::control::FindDragOverlays(layers, quillane::control::LayersInDrag(layers)))
                if (overlay.kind == quillane::control::DragOverlay::Kind::Part)
                    found.emplace_back(static_cast<int>(overlay.pLayer - layers.GetData()), overlay.rc);
            EXPECT_EQ(found, expected);
        }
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
