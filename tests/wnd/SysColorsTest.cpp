// System colours from the application palette, and WM_SYSCOLORCHANGE when
// the palette changes.

#include <QApplication>
#include <QPalette>

#include "WndTestUtil.h"
#include "wndinternal.h"

using namespace wndtest;

namespace {

// Checks that GetSysColor answers from the application's Qt palette and that replacing the palette
// sends WM_SYSCOLORCHANGE through the window tree and repaints it. Expected colours are read from
// palette roles and converted to COLORREF, while logging windows and a plain window procedure
// record messages in one shared log. Tests that replace the palette hold a guard that puts it
// back, and they pump events after the change before they look at the log or at pixels.
COLORREF Ref(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

LRESULT RawProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOLORCHANGE)
        Log().push_back(Seen{hwnd, msg, wParam, lParam});
    return ::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Restores the application palette when a test ends.
class PaletteGuard
{
public:
    PaletteGuard()
        : m_saved(QApplication::palette())
    {}
    ~PaletteGuard()
    {
        // Pumping right after the restore lets its events be handled here instead of during the
        // next test.
        QApplication::setPalette(m_saved);
        quillane::wnd::PumpEvents();
    }

private:
    QPalette m_saved;
};

} // namespace

TEST(SysColorTest, ColoursComeFromTheApplicationPalette)
{
    const QPalette pal = QApplication::palette();
    struct Case
    {
        int index;
        QPalette::ColorRole role;
    };
    const Case cases[] = {
        {COLOR_BTNFACE, QPalette::Button},         {COLOR_WINDOW, QPalette::Base},
        {COLOR_WINDOWTEXT, QPalette::Text},        {COLOR_BTNTEXT, QPalette::ButtonText},
        {COLOR_BTNSHADOW, QPalette::Dark},         {COLOR_BTNHIGHLIGHT, QPalette::Light},
        {COLOR_3DDKSHADOW, QPalette::Shadow},      {COLOR_3DLIGHT, QPalette::Midlight},
        {COLOR_WINDOWFRAME, QPalette::WindowText}, {COLOR_INFOBK, QPalette::ToolTipBase},
        {COLOR_INFOTEXT, QPalette::ToolTipText},   {COLOR_HIGHLIGHT, QPalette::Highlight},
    };
    // These indexes are matched against the Active group; a failure prints the index, since the
    // loop gives no other hint of the row.
    for (const Case& c : cases)
        EXPECT_EQ(::GetSysColor(c.index), Ref(pal.color(QPalette::Active, c.role))) << c.index;
    // Grey text is the one colour checked against the Disabled group.
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), Ref(pal.color(QPalette::Disabled, QPalette::Text)));
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(::GetSysColor(25), 0u); // no such colour
    EXPECT_EQ(::GetSysColor(-1), 0u);
    EXPECT_EQ(::GetSysColorBrush(99), nullptr);
}

TEST(SysColorTest, APaletteChangeReachesEveryTopLevelWindowAndThroughItEveryDescendant)
{
    // A class name can be registered only once per process, so the static flag lets the test run
    // repeatedly; a failed registration leaves it false and is tried again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &RawProc;
        wc.lpszClassName = "TestRawColours";
        registered = ::RegisterClass(&wc) != 0;
    }
    GdiCounts counts;
    {
        // Declared before the windows, so it is destroyed after them and the restoring palette
        // change does not reach them.
        PaletteGuard guard;
        CLogWnd top1;
        CLogWnd top2;
        CLogWnd child;
        CLogWnd grandchild;
        ASSERT_TRUE(CreateTopLevel(top1, 10, 10, 100, 100));
        ASSERT_TRUE(CreateTopLevel(top2, 200, 10, 100, 100));
        ASSERT_TRUE(CreateChild(child, top1, 0, 0, 50, 50, 1));
        ASSERT_TRUE(CreateChild(grandchild, child, 0, 0, 20, 20, 2));
        // A window without an object hears it from its top-level window too.
        HWND raw = ::CreateWindowEx(0, "TestRawColours", "", WS_CHILD | WS_VISIBLE, 60, 0, 20, 20, top1.m_hWnd, nullptr,
                                    nullptr, nullptr);
        ASSERT_TRUE(raw);
        Log().clear();

        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Button, QColor(10, 120, 200));
        QApplication::setPalette(pal);
        quillane::wnd::PumpEvents();

        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), RGB(10, 120, 200));
        const auto seen = LogOf({WM_SYSCOLORCHANGE});
        auto count = [&](HWND h) {
            return std::count_if(seen.begin(), seen.end(), [h](const Seen& s) { return s.hwnd == h; });
        };
        EXPECT_EQ(count(top1.m_hWnd), 1);
        EXPECT_EQ(count(top2.m_hWnd), 1);
        EXPECT_EQ(count(child.m_hWnd), 1);
        EXPECT_EQ(count(grandchild.m_hWnd), 1);
        EXPECT_EQ(count(raw), 1);
        // Two top-level windows, the child, the grandchild and the raw window make five; with one
        // message each, nothing else was logged.
        EXPECT_EQ(seen.size(), 5u);
        // The top-level window hears it before its descendants.
        ASSERT_FALSE(seen.empty());
        // The order between the two top-level windows is left open.
        EXPECT_TRUE(seen[0].hwnd == top1.m_hWnd || seen[0].hwnd == top2.m_hWnd);

        // Everything is painted again in the new colours.
        EXPECT_EQ(BitmapPixel(quillane::wnd::GetWindowSurface(child.m_hWnd), 5, 5), RGB(10, 120, 200));
        top1.DestroyWindow();
        top2.DestroyWindow();
    }
    EXPECT_TRUE(counts.Unchanged());
}

TEST(SysColorTest, FramesFollowTheNewColours)
{
    PaletteGuard guard;
    CWnd top;
    CWnd framed;
    ASSERT_TRUE(CreateTopLevel(top, 10, 10, 100, 100));
    ASSERT_TRUE(CreateChild(framed, top, 5, 5, 20, 20, 1, WS_BORDER));
    // Handles pending painting in the old colours first, so the red pixels below have to come from
    // the palette change.
    quillane::wnd::PumpEvents();
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::WindowText, QColor(200, 0, 0));
    QApplication::setPalette(pal);
    quillane::wnd::PumpEvents();
    const QImage shown = quillane::wnd::detail::PeerOf(framed.m_hWnd)->grab().toImage();
    EXPECT_EQ(ImagePixel(shown, 0, 0), RGB(200, 0, 0));
    // The window is 20 pixels wide, so column 19 is its right border.
    EXPECT_EQ(ImagePixel(shown, 19, 10), RGB(200, 0, 0));
    top.DestroyWindow();
}
