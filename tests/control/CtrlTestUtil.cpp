/*
 * Builds layer records from small pictures, turns regions and pictures into something a person can
 * read when a test fails, and runs the control in a real window. A window test takes its object
 * counts in SetUp, makes the windows, adds layers and reads the painted surface back as a Picture.
 * TearDown destroys the windows and flushes what they left behind before it compares the counts,
 * so a leak anywhere in the test is reported there.
 */
#include "CtrlTestUtil.h"

#include "LayerRaster.h"
#include "wndplatform.h"

#include <QImage>

#include <sstream>

namespace quillane::test {

// Names the RasterCalls path outright and passes the current client size, so a test can hold the
// result against what DrawLayer produces.
bool TestCtrl::DrawLayerReference(CBitmap* pTarget, CQuillaneLayer* pLayer)
{
    return quillane::control::DrawLayerInto(quillane::control::RasterPath::RasterCalls, pTarget, pLayer, ClientSize());
}

std::unique_ptr<CQuillaneLayer> MakeLayer(int nID, const std::vector<std::string>& rows, const Palette& palette,
                                          POINT position)
{
    auto layer = std::make_unique<CQuillaneLayer>();
    layer->m_nID = nID;
    layer->m_ptPosition = position;
    MakeBitmap(layer->m_bitmap, rows, palette);
    return layer;
}

std::unique_ptr<CQuillaneLayer> MakeHitLayer(int nID, const Rows& rows, POINT position, bool bMovable,
                                             bool bOutlineDrag, const char* pszTip)
{
    auto layer = MakeLayer(nID, rows, kPal, position);
    layer->m_bTransparent = true;
    layer->m_crTransparent = kKey;
    layer->m_bMovable = bMovable;
    layer->m_bOutlineDrag = bOutlineDrag;
    layer->m_crOutline = kGreen;
    layer->m_strToolTip = pszTip;
    // The key colour has to be set before this call, because the region is derived from it. The
    // region comes out in bitmap coordinates and is then shifted to the layer's place: at position
    // (10, 8), bitmap pixel (2, 0) is hit at (12, 8). EXPECT is used because ASSERT works only in
    // functions returning void.
    EXPECT_TRUE(quillane::control::BuildLayerRegion(quillane::control::RasterPath::Rows, layer.get()));
    layer->m_rgn.OffsetRgn(position.x, position.y);
    return layer;
}

std::unique_ptr<CQuillaneLayer> MakeSolidLayer(int nID, int w, int h, COLORREF colour, POINT position)
{
    auto layer = std::make_unique<CQuillaneLayer>();
    layer->m_nID = nID;
    layer->m_ptPosition = position;
    MakeBitmap(layer->m_bitmap, Picture(w, h, colour));
    return layer;
}

std::string RegionText(HRGN hrgn)
{
    if (hrgn == nullptr)
        return "(no region)";
    // With no buffer the call only reports the bytes needed; zero means that the handle is not a
    // usable region.
    const DWORD size = ::GetRegionData(hrgn, 0, nullptr);
    if (size == 0)
        return "(invalid region)";
    std::vector<char> buffer(size);
    RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
    ::GetRegionData(hrgn, size, data);
    std::ostringstream out;
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        out << (i ? " " : "") << "(" << rects[i].left << "," << rects[i].top << ")-(" << rects[i].right << ","
            << rects[i].bottom << ")";
    // An empty region still has a header, with a rectangle count of zero, so it gets its own text
    // and is not confused with a missing one.
    return data->rdh.nCount == 0 ? "(empty)" : out.str();
}

void MakeRegionFromRects(CRgn& rgn, const std::vector<RECT>& rects)
{
    // CombineRgn needs an existing region to write to, so the union starts from an empty one,
    // which is also the result for an empty list. rgn must not hold a region yet.
    rgn.CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        CRgn part;
        part.CreateRectRgnIndirect(&r);
        rgn.CombineRgn(&rgn, &part, RGN_OR);
    }
}

::testing::AssertionResult SameRegion(const CRgn& expected, const CRgn& actual)
{
    const HRGN e = static_cast<HRGN>(expected.GetSafeHandle());
    const HRGN a = static_cast<HRGN>(actual.GetSafeHandle());
    // A missing region never counts as equal, not even to another missing one.
    if (e != nullptr && a != nullptr && ::EqualRgn(e, a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "regions differ\n  expected: " << RegionText(e)
                                         << "\n  found:    " << RegionText(a);
}

bool SavePng(const Picture& picture, const std::string& path, int scale)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
            // taken apart and put together again.
            const COLORREF c = picture.At(x, y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    // The fast transformation repeats pixels without blending, so a 6 x 5 picture at scale 8
    // becomes 48 x 40 with sharp squares.
    if (scale > 1)
        image =
            image.scaled(picture.width * scale, picture.height * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.save(QString::fromStdString(path));
}

void ShowPng(const Picture& picture, const std::string& name)
{
    const QByteArray dir = qgetenv("QUILLANE_TEST_PNG_DIR");
    if (!dir.isEmpty())
        SavePng(picture, dir.toStdString() + "/" + name + ".png", 8);
}

void Pump()
{
    quillane::wnd::PumpEvents();
}

void CtrlWindowTest::SetUp()
{
    m_counts = GdiCounts();
}

void CtrlWindowTest::TearDown()
{
    // The control goes first, while its parent window still exists. Pumping then delivers the
    // messages that destruction left queued, and the temporary wrappers are deleted; before that,
    // the counts could still include objects on their way out.
    m_ctrl.reset();
    if (m_parent && m_parent->GetSafeHwnd() != nullptr)
        m_parent->DestroyWindow();
    m_parent.reset();
    Pump();
    quillane::wnd::DeleteTempObjects();
    EXPECT_TRUE(m_counts.Unchanged()) << "GDI objects leaked or freed twice";
}

void CtrlWindowTest::MakeWindows(int clientW, int clientH, DWORD dwParentExStyle)
{
    m_parent = std::make_unique<CWnd>();
    // The extra 40 pixels each way leave room for the frame and for the control's offset of 10. A
    // 72 x 48 control gets a 112 x 88 parent.
    ASSERT_TRUE(m_parent->CreateEx(dwParentExStyle, nullptr, "Control test", WS_OVERLAPPED | WS_VISIBLE,
                                   CRect(100, 100, 100 + clientW + 40, 100 + clientH + 40), nullptr, 0));
    m_ctrl = std::make_unique<TestCtrl>();
    ASSERT_TRUE(m_ctrl->Create(0, CRect(10, 10, 10 + clientW, 10 + clientH), m_parent.get(), 1003));
    CRect rc;
    m_ctrl->GetClientRect(&rc);
    // A border would make the client area smaller than asked for, and the tests' pixel coordinates
    // would no longer fit.
    ASSERT_EQ(rc.Width(), clientW);
    ASSERT_EQ(rc.Height(), clientH);
    Pump();
}

Picture CtrlWindowTest::RefreshAndRead()
{
    EXPECT_TRUE(m_ctrl->Refresh());
    return Read();
}

Picture CtrlWindowTest::Read()
{
    // Paints only what is already invalid, so without a pending update the surface is read as it
    // stands.
    m_ctrl->UpdateWindow();
    return ReadBitmap(quillane::wnd::GetWindowSurface(m_ctrl->GetSafeHwnd()));
}

void CtrlWindowTest::Add(CQuillaneLayer& layer)
{
    // This changes the caller's own record too, which stays marked visible afterwards.
    layer.m_bVisible = true;
    ASSERT_TRUE(m_ctrl->AddLayer(layer));
}

} // namespace quillane::test
