// Surfaces, frames and painting: the window peer that shows a window's
// surface, the update region and invalidation, WM_PAINT and WM_ERASEBKGND,
// BeginPaint/EndPaint and the window contexts lent by GetDC. Work follows
// the damage: a paint draws only the update region (its context is clipped
// to it) and the peer copies only that region to the screen.

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gdiplatform.h"
#include "wndinternal.h"

namespace quillane::wnd::detail {

namespace {

// A context lent on a window's surface. The raster platform lets one context
// hold a surface at a time, so contexts asked for while one is out share it.
struct LentDC
{
    HWND hwnd;
    HBITMAP surface;
    HDC dc;
    int refs;
};

std::vector<LentDC>& Lent()
{
    static auto* lent = new std::vector<LentDC>;
    return *lent;
}

HDC LendDC(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || !w->surface)
        return nullptr;
    for (LentDC& l : Lent()) {
        if (l.hwnd == hwnd && l.surface == w->surface) {
            ++l.refs;
            return l.dc;
        }
    }
    HDC dc = quillane::gdi::CreateSurfaceDC(w->surface);
    if (!dc)
        return nullptr;
    Lent().push_back(LentDC{hwnd, w->surface, dc, 1});
    return dc;
}

bool ReturnDC(HWND hwnd, HDC dc)
{
    auto& lent = Lent();
    for (auto it = lent.begin(); it != lent.end(); ++it) {
        if (it->hwnd == hwnd && it->dc == dc) {
            if (--it->refs == 0) {
                ::DeleteDC(dc);
                lent.erase(it);
            }
            return true;
        }
    }
    return false;
}

HDC ProvideWindowDC(HWND hwnd)
{
    return LendDC(hwnd);
}

int ReleaseWindowDC(HWND hwnd, HDC dc)
{
    if (!ReturnDC(hwnd, dc))
        return 0;
    if (Window* w = Find(hwnd))
        ShowSurface(w);
    return 1;
}

struct ProviderRegistration
{
    ProviderRegistration() { quillane::gdi::SetWindowDCProvider(&ProvideWindowDC, &ReleaseWindowDC); }
};

void EnsureProvider()
{
    static ProviderRegistration registration;
}

RECT ClientRectOf(const Window* w)
{
    const SIZE s = ClientSize(w);
    return RECT{0, 0, s.cx, s.cy};
}

// The rectangles of a region, band by band, as the raster platform keeps them.
std::vector<RECT> RectsOf(HRGN rgn)
{
    const DWORD bytes = ::GetRegionData(rgn, 0, nullptr);
    if (bytes <= sizeof(RGNDATAHEADER))
        return {};
    std::vector<RECT> rects((bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT) + 2);
    auto* data = reinterpret_cast<RGNDATA*>(rects.data());
    if (::GetRegionData(rgn, bytes, data) != bytes)
        return {};
    const RECT* first = reinterpret_cast<const RECT*>(data->Buffer);
    return std::vector<RECT>(first, first + data->rdh.nCount);
}

// A part of the client area as the peer's region: the peer's client area
// starts inside the frame.
QRegion PeerRegionOf(const Window* w, HRGN part)
{
    const int inset = FrameInset(w);
    RECT box{};
    const int kind = ::GetRgnBox(part, &box);
    if (kind == NULLREGION)
        return QRegion();
    if (kind == SIMPLEREGION)
        return QRegion(box.left + inset, box.top + inset, box.right - box.left, box.bottom - box.top);
    QRegion region;
    for (const RECT& r : RectsOf(part))
        region += QRect(r.left + inset, r.top + inset, r.right - r.left, r.bottom - r.top);
    return region;
}

void ShowPart(Window* w, const QRegion& part)
{
    if (w->peer && w->ownPeer && !part.isEmpty())
        static_cast<WindowPeer*>(w->peer.data())->ShowPart(part);
}

void ClearUpdate(Window* w)
{
    w->invalid = false;
    w->erase = false;
    ::SetRectRgn(w->update, 0, 0, 0, 0);
}

// Adds part (the caller's, already inside the client area) to the update
// region and asks the peer to show it once painted.
void AddToUpdate(Window* w, HRGN part, bool erase)
{
    RECT box{};
    if (::GetRgnBox(part, &box) == NULLREGION)
        return;
    ::CombineRgn(w->update, w->update, part, RGN_OR);
    w->invalid = true;
    if (erase)
        w->erase = true;
    ShowPart(w, PeerRegionOf(w, part));
}

void TakeFromUpdate(Window* w, HRGN part)
{
    if (::CombineRgn(w->update, w->update, part, RGN_DIFF) == NULLREGION)
        ClearUpdate(w);
}

// A region the caller owns: the client area, or the part of it that rgn or
// rc covers.
HRGN ClientPart(const Window* w, HRGN rgn, const RECT* rc)
{
    const RECT client = ClientRectOf(w);
    HRGN part = ::CreateRectRgnIndirect(&client);
    if (rgn) {
        ::CombineRgn(part, part, rgn, RGN_AND);
    } else if (rc) {
        RECT r{};
        ::IntersectRect(&r, rc, &client);
        ::SetRectRgn(part, r.left, r.top, r.right, r.bottom);
    }
    return part;
}

// Rectangle edges as a 3-D frame draws them: top and left in one colour
// (the top-right and bottom-left corners excepted), right and bottom in the
// other.
void Edge(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0)
        return;
    FillColor(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    ::InflateRect(&r, -1, -1);
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Qt writes an opaque alpha byte into 32-bit images; the raster platform
// keeps that byte 0.
void ClearAlpha(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image.constScanLine(y)));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] &= 0x00FFFFFFu;
    }
}

QFont FontOf(HWND hwnd)
{
    if (QWidget* peer = PeerOf(hwnd))
        return peer->font();
    return QApplication::font();
}

} // namespace

void FillColor(HDC hdc, const RECT& rc, COLORREF color)
{
    const COLORREF old = ::SetBkColor(hdc, color);
    ::ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
    ::SetBkColor(hdc, old);
}

QImage ImageOfBitmap(HBITMAP hbm)
{
    quillane::gdi::PixelAccess pa;
    if (!hbm || !quillane::gdi::AccessBitmapPixelsToRead(hbm, &pa) || pa.bitsPerPixel != 32 || !pa.bits)
        return QImage();
    return QImage(reinterpret_cast<uchar*>(pa.bits), pa.width, pa.height, pa.stride * 4, QImage::Format_RGB32);
}

void CreateUpdateRegions(Window* w)
{
    const RECT client = ClientRectOf(w);
    w->update = ::CreateRectRgnIndirect(&client);
    w->painting = ::CreateRectRgn(0, 0, 0, 0);
    w->invalid = true;
    w->erase = true;
}

void DeleteUpdateRegions(Window* w)
{
    ::DeleteObject(w->update);
    ::DeleteObject(w->painting);
    w->update = nullptr;
    w->painting = nullptr;
}

void ResizeSurface(Window* w)
{
    EnsureProvider();
    if (w->invalid) {
        // What lay outside a smaller client area is not there to paint.
        HRGN client = ClientPart(w, nullptr, nullptr);
        ::CombineRgn(w->update, w->update, client, RGN_AND);
        ::DeleteObject(client);
    }
    const SIZE cs = ClientSize(w);
    // A surface has at least one pixel, so that a context can always be made.
    const int cx = std::max<int>(1, cs.cx);
    const int cy = std::max<int>(1, cs.cy);
    HBITMAP old = w->surface;
    if (old) {
        BITMAP bm{};
        if (::GetObject(old, sizeof bm, &bm) && bm.bmWidth == cx && bm.bmHeight == cy) {
            RenderFrame(w);
            return;
        }
    }
    HBITMAP surface = ::CreateBitmap(cx, cy, 1, 32, nullptr);
    if (surface && old) {
        // Keep what the old surface shows where the two overlap.
        const QImage from = ImageOfBitmap(old);
        QImage to = ImageOfBitmap(surface);
        if (!from.isNull() && !to.isNull()) {
            const int rows = std::min(from.height(), to.height());
            const int bytes = std::min(from.width(), to.width()) * 4;
            for (int y = 0; y < rows; ++y)
                std::memcpy(to.scanLine(y), from.constScanLine(y), static_cast<std::size_t>(bytes));
        }
    }
    if (old)
        ::DeleteObject(old);
    w->surface = surface;
    RenderFrame(w);
}

void RenderFrame(Window* w)
{
    const int inset = FrameInset(w);
    const int cx = w->rect.right - w->rect.left;
    const int cy = w->rect.bottom - w->rect.top;
    if (inset == 0 || cx <= 0 || cy <= 0) {
        if (w->frame)
            ::DeleteObject(w->frame);
        w->frame = nullptr;
        return;
    }
    BITMAP bm{};
    if (w->frame && !(::GetObject(w->frame, sizeof bm, &bm) && bm.bmWidth == cx && bm.bmHeight == cy)) {
        ::DeleteObject(w->frame);
        w->frame = nullptr;
    }
    if (!w->frame)
        w->frame = ::CreateBitmap(cx, cy, 1, 32, nullptr);
    if (!w->frame)
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = ::SelectObject(dc, w->frame);
    RECT r{0, 0, cx, cy};
    if ((w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & WS_DLGFRAME)) {
        // A raised dialog frame: two edges and a ring of the face colour.
        Edge(dc, r, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
        Edge(dc, r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        Edge(dc, r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
    } else if (w->style & WS_BORDER) {
        Edge(dc, r, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_WINDOWFRAME));
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        // A sunken edge: shadow outside, dark shadow inside.
        Edge(dc, r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        Edge(dc, r, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
    }
    if (w->exStyle & WS_EX_STATICEDGE)
        Edge(dc, r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    if (w->peer)
        w->peer->update();
}

void ShowSurface(Window* w)
{
    if (w->peer && w->ownPeer)
        w->peer->update();
}

void PaintNow(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w || !w->invalid)
        return;
    const unsigned before = w->validations;
    ::SendMessage(hwnd, WM_PAINT, 0, 0);
    w = Find(hwnd);
    // A handler that neither painted nor validated would be asked again and
    // again; the window counts as painted.
    if (w && w->invalid && w->validations == before)
        ClearUpdate(w);
}

void ReleaseWindowDCs(HWND hwnd)
{
    auto& lent = Lent();
    for (auto it = lent.begin(); it != lent.end();) {
        if (it->hwnd == hwnd) {
            ::DeleteDC(it->dc);
            it = lent.erase(it);
        } else {
            ++it;
        }
    }
}

void DrawSurfaceText(HWND hwnd, const RECT& rc, const RECT& clip, const std::string& text, COLORREF color, int qtFlags)
{
    const Window* w = Find(hwnd);
    if (!w)
        return;
    QImage image = ImageOfBitmap(w->surface);
    if (image.isNull())
        return;
    const QRect box(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    const QRect clipBox = box.intersected(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    if (clipBox.isEmpty())
        return;
    {
        QPainter painter(&image);
        painter.setClipRect(clipBox);
        painter.setFont(FontOf(hwnd));
        painter.setPen(ToQColor(color));
        painter.drawText(box, qtFlags, QString::fromUtf8(text.c_str()));
    }
    ClearAlpha(image, clipBox);
}

SIZE MeasureText(HWND hwnd, const std::string& text, int qtFlags)
{
    const QFontMetrics metrics(FontOf(hwnd));
    const QRect r = metrics.boundingRect(QRect(0, 0, 100000, 100000), qtFlags, QString::fromUtf8(text.c_str()));
    return SIZE{r.width(), r.height()};
}

// ---------------------------------------------------------------------------
// WindowPeer
// ---------------------------------------------------------------------------
WindowPeer::WindowPeer(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_hwnd(hwnd)
{
    // Everything inside the peer comes from the window's own pictures.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void WindowPeer::ShowPart(const QRegion& part)
{
    const QRegion rest = m_showing ? part.subtracted(*m_showing) : part;
    if (!rest.isEmpty())
        update(rest);
}

// Shows only the parts Qt asks for (what was invalidated and painted, or
// all of an exposed window): a small update costs a small copy.
void WindowPeer::paintEvent(QPaintEvent* event)
{
    Window* w = Find(m_hwnd);
    if (!w)
        return;
    const QRegion& showing = event->region();
    if (w->invalid) {
        m_showing = &showing;
        PaintNow(m_hwnd);
        m_showing = nullptr;
        if ((w = Find(m_hwnd)) == nullptr)
            return;
    }
    QPainter painter(this);
    const int inset = FrameInset(w);
    const SIZE cs = ClientSize(w);
    const QRect client(inset, inset, cs.cx, cs.cy);
    if (w->frame) {
        const QImage frame = ImageOfBitmap(w->frame);
        if (!frame.isNull())
            for (const QRect& r : showing.subtracted(client))
                painter.drawImage(r.topLeft(), frame, r);
    }
    const QImage surface = ImageOfBitmap(w->surface);
    if (!surface.isNull())
        for (const QRect& r : showing.intersected(client))
            painter.drawImage(r.topLeft(), surface, r.translated(-inset, -inset));
}

void WindowPeer::closeEvent(QCloseEvent* event)
{
    // The close box is a system command; the window decides what it means.
    event->ignore();
    if (Find(m_hwnd))
        ::SendMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WindowPeer::moveEvent(QMoveEvent*)
{
    if (!isWindow())
        return;
    const Window* w = Find(m_hwnd);
    if (!w || (w->style & WS_MINIMIZE))
        return;
    const QRect g = geometry();
    const RECT rc{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    if (!::EqualRect(&rc, &w->rect))
        SetWindowRectInternal(m_hwnd, rc, true);
}

void WindowPeer::resizeEvent(QResizeEvent*)
{
    moveEvent(nullptr);
}

void WindowPeer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isWindow())
        return;
    Window* w = Find(m_hwnd);
    if (!w)
        return;
    const Qt::WindowStates state = windowState();
    DWORD style = w->style & ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (state & Qt::WindowMinimized)
        style |= WS_MINIMIZE;
    else if (state & Qt::WindowMaximized)
        style |= WS_MAXIMIZE;
    if (style == w->style)
        return;
    w->style = style;
    const SIZE s = ClientSize(w);
    const UINT type = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    ::SendMessage(m_hwnd, WM_SIZE, type, MAKELPARAM(s.cx, s.cy));
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
}

} // namespace quillane::wnd::detail

using namespace quillane::wnd::detail;

// ---------------------------------------------------------------------------
// Invalidation and painting
// ---------------------------------------------------------------------------
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    if (!hWnd) {
        // No window: every window.
        for (HWND h : AllWindows())
            ::InvalidateRect(h, nullptr, bErase);
        return TRUE;
    }
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    // A rectangle already in the update region changes nothing but the erase
    // flag; it was asked to be shown when it was added. A paint during a drag
    // invalidates what its mouse move just did, and this keeps that cheap.
    // Into a valid window, a rectangle becomes the update region as it is,
    // as the first one of a drag step does.
    if (lpRect) {
        const RECT client = ClientRectOf(w);
        RECT r{};
        if (!::IntersectRect(&r, lpRect, &client))
            return TRUE;
        if (!w->invalid) {
            ::SetRectRgn(w->update, r.left, r.top, r.right, r.bottom);
            w->invalid = true;
            w->erase = bErase != FALSE;
            ShowPart(w, PeerRegionOf(w, w->update));
            return TRUE;
        }
        if (quillane::gdi::RegionContainsRect(w->update, r)) {
            if (bErase)
                w->erase = true;
            return TRUE;
        }
    }
    HRGN part = ClientPart(w, nullptr, lpRect);
    AddToUpdate(w, part, bErase != FALSE);
    ::DeleteObject(part);
    return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    HRGN part = ClientPart(w, hRgn, nullptr);
    AddToUpdate(w, part, bErase != FALSE);
    ::DeleteObject(part);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    ++w->validations;
    if (!lpRect) {
        ClearUpdate(w);
    } else if (w->invalid) {
        HRGN part = ::CreateRectRgnIndirect(lpRect);
        TakeFromUpdate(w, part);
        ::DeleteObject(part);
    }
    return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    ++w->validations;
    if (!hRgn)
        ClearUpdate(w);
    else if (w->invalid)
        TakeFromUpdate(w, hRgn);
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    const Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    if (lpRect) {
        *lpRect = RECT{};
        ::GetRgnBox(w->update, lpRect);
    }
    return w->invalid ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL)
{
    const Window* w = Find(hWnd);
    if (!w)
        return ERROR;
    return ::CombineRgn(hRgn, w->update, nullptr, RGN_COPY);
}

BOOL UpdateWindow(HWND hWnd)
{
    if (!Find(hWnd))
        return FALSE;
    PaintNow(hWnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    Window* w = Find(hWnd);
    if (!w)
        return FALSE;
    const BOOL erase = (flags & RDW_ERASE) ? TRUE : FALSE;
    if (flags & RDW_INVALIDATE) {
        if (hrgnUpdate)
            ::InvalidateRgn(hWnd, hrgnUpdate, erase);
        else
            ::InvalidateRect(hWnd, lprcUpdate, erase);
    }
    if (flags & RDW_VALIDATE) {
        if (hrgnUpdate)
            ::ValidateRgn(hWnd, hrgnUpdate);
        else
            ::ValidateRect(hWnd, lprcUpdate);
    }
    if (flags & RDW_FRAME) {
        RenderFrame(w);
        ShowSurface(w);
    }
    if ((w = Find(hWnd)) == nullptr)
        return TRUE;
    if ((flags & RDW_ALLCHILDREN) && !(flags & RDW_NOCHILDREN)) {
        const std::vector<HWND> children = w->children;
        for (HWND c : children)
            ::RedrawWindow(c, nullptr, nullptr, flags);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        PaintNow(hWnd);
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    Window* w = Find(hWnd);
    if (!w || !lpPaint)
        return nullptr;
    *lpPaint = PAINTSTRUCT{};
    HDC dc = LendDC(hWnd);
    if (!dc)
        return nullptr;
    const bool erase = w->invalid && w->erase;
    std::swap(w->update, w->painting);
    ClearUpdate(w);
    ++w->validations;

    // The context draws only where the window was invalid.
    ::SelectClipRgn(dc, w->painting);

    lpPaint->hdc = dc;
    ::GetRgnBox(w->painting, &lpPaint->rcPaint);
    lpPaint->fErase = erase ? TRUE : FALSE;
    if (erase) {
        const LRESULT erased = ::SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        lpPaint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint || !lpPaint->hdc)
        return FALSE;
    ::SelectClipRgn(lpPaint->hdc, nullptr);
    ReturnDC(hWnd, lpPaint->hdc);
    if (Window* w = Find(hWnd)) {
        ShowPart(w, PeerRegionOf(w, w->painting));
        ::SetRectRgn(w->painting, 0, 0, 0, 0);
    }
    return TRUE;
}

namespace quillane::wnd {

HBITMAP GetWindowSurface(HWND hWnd)
{
    const Window* w = Find(hWnd);
    return w ? w->surface : nullptr;
}

} // namespace quillane::wnd
