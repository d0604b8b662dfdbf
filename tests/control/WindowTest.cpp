// The control as a window: its creation, centring in the client area, the
// inner drawing operations' failures and the outline layer, and the release
// of everything when it goes.
#include "CtrlTestUtil.h"

#include "wndplatform.h"

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

class WindowTest : public CtrlWindowTest
{};

TEST_F(WindowTest, CreateMakesAPlainVisibleChild)
{
    MakeWindows(50, 30);
    EXPECT_EQ(m_ctrl->GetStyle(), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(m_ctrl->GetExStyle(), 0u);
    EXPECT_EQ(m_ctrl->GetDlgCtrlID(), 1003);
    EXPECT_EQ(m_ctrl->GetParent(), m_parent.get());

    // The first argument is the extended style, and only that.
    TestCtrl second;
    ASSERT_TRUE(second.Create(WS_EX_CLIENTEDGE, CRect(0, 0, 20, 20), m_parent.get(), 1004));
    EXPECT_EQ(second.GetStyle(), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(second.GetExStyle(), static_cast<DWORD>(WS_EX_CLIENTEDGE));
}

TEST_F(WindowTest, NewControlShowsBlackAfterItsFirstRefresh)
{
    MakeWindows(20, 10);
    EXPECT_TRUE(SamePicture(Picture(20, 10, RGB(0, 0, 0)), RefreshAndRead()));
}

TEST_F(WindowTest, CenterLayer)
{
    MakeWindows(399, 285);
    // A record fresh from its owner: no recorded size, the bitmap's own is used.
    auto layer = MakeSolidLayer(1, 54, 75, RGB(1, 2, 3), {3, 4});
    layer->m_rgn.CreateRectRgn(0, 0, 54, 75);
    layer->m_bHasRegion = true;
    EXPECT_TRUE(m_ctrl->CenterLayer(*layer));
    EXPECT_EQ(CPoint(layer->m_ptPosition), CPoint(172, 105));
    // The region is not moved.
    CRgn unmoved;
    unmoved.CreateRectRgn(0, 0, 54, 75);
    EXPECT_TRUE(SameRegion(unmoved, layer->m_rgn));

    // Each term is divided on its own: 55 wide gives 199 - 27, not 344 / 2.
    auto odd = MakeSolidLayer(2, 55, 1, RGB(1, 2, 3));
    ASSERT_TRUE(m_ctrl->AddLayer(*odd));
    EXPECT_TRUE(m_ctrl->CenterLayer(2));
    POINT pos{};
    m_ctrl->GetLayerPosition(2, pos);
    EXPECT_EQ(CPoint(pos), CPoint(172, 142));

    // No bitmap: false, the position stays.
    CQuillaneLayer empty;
    empty.m_ptPosition = {5, 6};
    EXPECT_FALSE(m_ctrl->CenterLayer(empty));
    EXPECT_EQ(CPoint(empty.m_ptPosition), CPoint(5, 6));
}

TEST_F(WindowTest, DrawLayerRefusesMissingPictures)
{
    MakeWindows(20, 10);
    m_ctrl->Refresh();
    auto layer = MakeSolidLayer(1, 2, 2, RGB(1, 2, 3));
    CQuillaneLayer noBitmap;
    CBitmap noPicture;
    EXPECT_FALSE(m_ctrl->DrawLayer(nullptr, layer.get()));
    EXPECT_FALSE(m_ctrl->DrawLayer(&m_ctrl->m_bmpComposite, nullptr));
    EXPECT_FALSE(m_ctrl->DrawLayer(&m_ctrl->m_bmpComposite, &noBitmap));
    EXPECT_FALSE(m_ctrl->DrawLayer(&noPicture, layer.get()));
    EXPECT_TRUE(m_ctrl->DrawLayer(&m_ctrl->m_bmpComposite, layer.get()));
}

TEST_F(WindowTest, OutlineLayer)
{
    MakeWindows(20, 10);
    ScreenDC screen;
    std::unique_ptr<CQuillaneLayer> outline(m_ctrl->CreateOutlineLayer(&screen, 3, -4, 5, 4, kGreen));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(CPoint(outline->m_ptPosition), CPoint(3, -4));
    EXPECT_TRUE(outline->m_bTransparent);
    EXPECT_EQ(outline->m_crTransparent, kKey);
    EXPECT_EQ(CPoint(outline->m_ptTransparent), CPoint(-1, -1));
    EXPECT_FALSE(outline->m_bVisible);
    EXPECT_FALSE(outline->m_bHasRegion);
    EXPECT_EQ(outline->m_bitmap.GetBitmapDimension(), CSize(5, 4));
    const Palette& pal = kPal;
    EXPECT_TRUE(SamePicture(PictureFromRows({"GGGGG", "GMMMG", "GMMMG", "GGGGG"}, pal),
                            ReadBitmap(static_cast<HBITMAP>(outline->m_bitmap.GetSafeHandle())), pal));
}

TEST_F(WindowTest, ResizedWindowGetsANewCompositeAtTheNextRefresh)
{
    MakeWindows(20, 10);
    m_ctrl->SetBackgroundColor(RGB(0, 0, 200), true);
    EXPECT_EQ(m_ctrl->m_bmpComposite.GetBitmapDimension(), CSize(20, 10));
    m_ctrl->MoveWindow(10, 10, 30, 12);
    EXPECT_TRUE(SamePicture(Picture(30, 12, RGB(0, 0, 200)), RefreshAndRead()));
    EXPECT_EQ(m_ctrl->m_bmpComposite.GetBitmapDimension(), CSize(30, 12));
}

TEST_F(WindowTest, DestroyingTheControlReleasesEverything)
{
    const int windowsBefore = quillane::wnd::GetWindowCount();
    MakeWindows(40, 30);
    for (int id = 1; id <= 3; ++id) {
        auto layer = MakeSolidLayer(id, 5, 5, RGB(id, 0, 0), {id * 3, id * 2});
        layer->m_rgn.CreateRectRgn(0, 0, 5, 5);
        layer->m_bHasRegion = true;
        Add(*layer);
    }
    m_ctrl->SetShowToolTips(true);
    RefreshAndRead();
    EXPECT_GT(LiveObjects(), m_counts.TotalAtStart());
    const HWND hwnd = m_ctrl->GetSafeHwnd();
    const HWND hwndTip = m_ctrl->m_toolTip.GetSafeHwnd();
    EXPECT_NE(hwndTip, nullptr);

    m_ctrl.reset();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_FALSE(::IsWindow(hwndTip));
    m_parent->DestroyWindow();
    Pump();
    EXPECT_EQ(quillane::wnd::GetWindowCount(), windowsBefore);
    // The fixture checks the GDI objects.
}

} // namespace

namespace {

// The way a dialog binds the control: a static frame control with SS_NOTIFY,
// subclassed for the control object.
TEST_F(WindowTest, BoundToAStaticControl)
{
    MakeWindows(20, 10); // the parent; the made control is not used here
    const HWND hwndStatic = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME | SS_NOTIFY, 40, 5,
                                             30, 20, m_parent->GetSafeHwnd(),
                                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1005)), nullptr, nullptr);
    ASSERT_NE(hwndStatic, nullptr);
    TestCtrl bound;
    ASSERT_TRUE(bound.SubclassWindow(hwndStatic));
    bound.SetBackgroundColor(RGB(0, 0, 200), false);
    auto layer = MakeSolidLayer(1, 4, 3, RGB(255, 255, 0), {2, 1});
    layer->m_rgn.CreateRectRgn(2, 1, 6, 4);
    layer->m_bHasRegion = true;
    layer->m_bVisible = true;
    layer->m_bMovable = true;
    bound.AddLayer(*layer);
    EXPECT_TRUE(bound.Refresh());
    bound.UpdateWindow();

    CRect rc;
    bound.GetClientRect(&rc);
    Picture expected(rc.Width(), rc.Height(), RGB(0, 0, 200));
    expected.FillRect(2, 1, 6, 4, RGB(255, 255, 0));
    EXPECT_TRUE(SamePicture(expected, ReadBitmap(quillane::wnd::GetWindowSurface(hwndStatic))));

    // Mouse input reaches the control's handlers.
    POINT pt{3, 2};
    bound.ClientToScreen(&pt);
    EXPECT_TRUE(quillane::wnd::InjectMouse(WM_LBUTTONDOWN, pt));
    EXPECT_TRUE(bound.FindLayer(1)->m_bDragging);
    EXPECT_TRUE(quillane::wnd::InjectMouse(WM_LBUTTONUP, pt));
    EXPECT_FALSE(bound.FindLayer(1)->m_bDragging);
    bound.DestroyWindow();
}

} // namespace
