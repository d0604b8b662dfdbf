// Helpers of the window tests: GDI object counts, pictures spelled with a
// legend of their own (compared and read by the shared picture helpers),
// pixel reads of Qt images, and small window classes that record what they
// receive.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Mouse.h"
#include "ObjectCounts.h"
#include "Picture.h"
#include "afxwin.h"
#include "gdiplatform.h"
#include "wndplatform.h"

namespace wndtest {

// The shared leak check.
using GdiCounts = quillane::test::GdiCounts;

using quillane::test::BitmapPixel;
using quillane::test::ScreenPoint;

// A picture as rows of characters, each character a colour of the legend.
struct Picture
{
    std::map<char, COLORREF> legend;
    std::vector<std::string> rows;
};

// Compares the picture with what `read(x, y)` gives at (x0 + x, y0 + y).
template <class Read>
::testing::AssertionResult MatchesPicture(const Picture& expected, int x0, int y0, Read read)
{
    const quillane::test::Picture want = quillane::test::PictureFromRows(expected.rows, expected.legend);
    quillane::test::Picture found(want.width, want.height, CLR_INVALID);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            found.Set(x, y, read(x0 + x, y0 + y));
    return quillane::test::SamePicture(want, found, expected.legend);
}

inline ::testing::AssertionResult SurfaceMatches(HWND hwnd, const Picture& expected, int x0 = 0, int y0 = 0)
{
    HBITMAP surface = quillane::wnd::GetWindowSurface(hwnd);
    return MatchesPicture(expected, x0, y0, [surface](int x, int y) { return BitmapPixel(surface, x, y); });
}

inline COLORREF ImagePixel(const QImage& image, int x, int y)
{
    if (!image.valid(x, y))
        return CLR_INVALID;
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

// One message as a window saw it.
struct Seen
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A log shared by the windows of one test.
inline std::vector<Seen>& Log()
{
    static std::vector<Seen> log;
    return log;
}

// Messages of the given kinds in the log, in order.
inline std::vector<Seen> LogOf(std::initializer_list<UINT> kinds)
{
    std::vector<Seen> out;
    for (const Seen& s : Log())
        for (UINT k : kinds)
            if (s.message == k)
                out.push_back(s);
    return out;
}

// A window that logs every mouse, key, focus and lifetime message it gets
// and then leaves it to the framework.
class CLogWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
            (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) ||
            (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_SETFOCUS || message == WM_KILLFOCUS ||
            message == WM_DESTROY || message == WM_NCDESTROY || message == WM_SYSCOLORCHANGE || message == WM_CREATE ||
            message == WM_CONTEXTMENU)
            Log().push_back(Seen{m_hWnd, message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A top-level window at a fixed place on the screen, shown.
inline BOOL CreateTopLevel(CWnd& wnd, int x, int y, int cx, int cy, LPCTSTR title = "test")
{
    const BOOL ok = wnd.CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, CRect(x, y, x + cx, y + cy), nullptr, 0);
    quillane::wnd::PumpEvents();
    return ok;
}

inline BOOL CreateChild(CWnd& wnd, CWnd& parent, int x, int y, int cx, int cy, UINT id, DWORD style = 0,
                        DWORD exStyle = 0, LPCTSTR className = nullptr)
{
    return wnd.CreateEx(exStyle, className, "", WS_CHILD | WS_VISIBLE | style, CRect(x, y, x + cx, y + cy), &parent,
                        id);
}

} // namespace wndtest
