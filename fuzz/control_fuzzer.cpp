// The control driven as its owner and its user drive it, in a window on Qt's
// offscreen platform: random stacks of layers (opaque, keyed, mask-like
// with runs of one colour, noisy, soft with per-pixel alpha, at opacities
// from 0 to 255 and beyond, partly outside the client area, far away near
// the ends of the int range), random owner operations (moves, showing and
// hiding, reordering, drawing into a layer's bitmap, new recorded sizes,
// keys, opacities and per-pixel alpha, layers added and removed), refreshes,
// drag steps of the mouse and, with keyboard moves on, keys (Tab, the
// arrows, Enter, Esc). Two checks after the steps that make pixels:
// - after a Refresh, the composite the control made a row at a time equals,
//   pixel for pixel and key read for key read, the one the raster calls that
//   define it make;
// - after a paint, the window, painted only where the control found a
//   change, equals a paint of the whole client area, both the control's way
//   and by the raster calls (with the keyboard's focus frame over them).
// Pixels are compared whole, fourth bytes included, except while a layer
// drawn without per-pixel alpha holds fourth bytes (its alpha kept when
// per-pixel alpha was switched off): the raster calls of a keyed draw clear
// that byte in the whole client area, which the control's way leaves alone,
// so the colours alone are compared then.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>

#include "LayerRaster.h"
#include "QuillaneCtrl.h"
#include "fuzz_support.h"
#include "pixelrows.h"
#include "wndplatform.h"

using namespace quillane::fuzz;
using quillane::control::RasterPath;

namespace {

// The control with what the checks compare open.
class FuzzCtrl : public CQuillaneCtrl
{
public:
    using CQuillaneCtrl::DrawKeyboardFocus;
    using CQuillaneCtrl::m_bmpComposite;
    using CQuillaneCtrl::m_layers;
};

constexpr COLORREF kKey = RGB(255, 0, 255);
const COLORREF kColours[] = {
    kKey, RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 30, 30), RGB(20, 160, 60), RGB(30, 40, 220), RGB(254, 0, 255)};

// The pixels of a colour bitmap, row after row, without their fourth byte
// when bColoursOnly; empty for anything else.
std::vector<std::uint32_t> PixelsOf(HBITMAP hbm, bool bColoursOnly = false)
{
    quillane::gdi::PixelAccess pixels;
    if (hbm == nullptr || !quillane::gdi::AccessBitmapPixelsToRead(hbm, &pixels))
        return {};
    std::vector<std::uint32_t> all;
    for (int y = 0; y < pixels.height; y++)
        all.insert(all.end(), pixels.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.stride),
                   pixels.bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.stride) + pixels.width);
    if (bColoursOnly)
        for (std::uint32_t& p : all)
            p &= quillane::gdi::kColourMask;
    return all;
}

// True when a pixel of the colour bitmap has a fourth byte.
bool HasFourthBytes(HBITMAP hbm)
{
    for (const std::uint32_t p : PixelsOf(hbm))
        if ((p & quillane::gdi::kAlphaMask) != 0)
            return true;
    return false;
}

class ControlRun
{
public:
    explicit ControlRun(Input& in)
        : in_(in)
    {
        static const SIZE kClients[] = {{24, 16}, {61, 37}, {300, 40}};
        client_ = in_.Pick(kClients);
        parent_ = std::make_unique<CWnd>();
        FUZZ_CHECK(parent_->CreateEx(0, nullptr, "Fuzz", WS_OVERLAPPED | WS_VISIBLE,
                                     CRect(0, 0, client_.cx + 40, client_.cy + 40), nullptr, 0),
                   "the parent window was not made");
        ctrl_ = std::make_unique<FuzzCtrl>();
        FUZZ_CHECK(ctrl_->Create(0, CRect(10, 10, 10 + client_.cx, 10 + client_.cy), parent_.get(), 1003),
                   "the control was not made");
        ctrl_->SetBackgroundColor(in_.Pick(kColours), false);
        if (in_.Bool()) {
            ctrl_->SetKeyboardMoves(true);
            ctrl_->SetFocus();
        }
        quillane::wnd::PumpEvents();
    }
    ~ControlRun()
    {
        ctrl_.reset();
        parent_->DestroyWindow();
        parent_.reset();
        quillane::wnd::PumpEvents();
        quillane::wnd::DeleteTempObjects();
    }

    void Run()
    {
        const int nLayers = in_.Range(0, 7);
        for (int i = 0; i < nLayers; i++)
            AddLayer(i + 1);
        for (int step = 0; step < 48 && !in_.Done(); step++)
            Step();
        Refresh();
        Paint();
    }

private:
    // A coordinate: inside or near the client area mostly, near the ends of
    // the int range now and then.
    int Coordinate(int extent)
    {
        switch (in_.Range(0, 7)) {
        case 0:
            return INT_MAX - in_.Range(0, 100);
        case 1:
            return INT_MIN + in_.Range(0, 100);
        default:
            return in_.Range(-extent, 2 * extent);
        }
    }

    // A picture of one of the kinds the control draws differently: noise,
    // a mask (one colour with a key window and a band), all one colour.
    void DrawPicture(CBitmap& bitmap, int w, int h)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        const int kind = in_.Range(0, 2);
        dc.FillSolidRect(0, 0, w, h, in_.Pick(kColours));
        if (kind == 0) {
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x += in_.Range(1, 9))
                    dc.SetPixel(x, y, in_.Pick(kColours));
        } else if (kind == 1) {
            dc.FillSolidRect(in_.Range(0, w), in_.Range(0, h), in_.Range(0, w), in_.Range(0, h), kKey);
            dc.FillSolidRect(0, in_.Range(0, h), w, in_.Range(1, 3), in_.Pick(kColours));
        }
        dc.SelectObject(pOld);
    }

    // Premultiplied pixels of every kind: runs of transparent, opaque and
    // partly transparent ones, now and then one of the key colour.
    void DrawSoftPicture(CBitmap& bitmap, int w, int h)
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        std::uint32_t alpha = 0;
        std::uint32_t colour = 0;
        for (std::uint32_t& p : pixels) {
            if (in_.Range(0, 5) == 0) {
                static const std::uint32_t kAlphas[] = {0, 255, 128, 1, 254};
                alpha = in_.Bool() ? in_.Pick(kAlphas) : static_cast<std::uint32_t>(in_.Range(0, 255));
                colour = quillane::gdi::ColourToPixel(in_.Pick(kColours));
            }
            p = alpha << 24 | quillane::gdi::ScalePixel(colour, alpha);
        }
        const BITMAPINFO bi{{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        ::SetDIBits(dc.GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(h),
                    pixels.data(), &bi, DIB_RGB_COLORS);
    }

    // An opacity: mostly opaque, often one of the edges of the range, now
    // and then beyond it (written into the record).
    int Opacity()
    {
        static const int kOpacities[] = {255, 255, 0, 1, 128, 254, -3, 300};
        return in_.Bool() ? in_.Pick(kOpacities) : in_.Range(0, 255);
    }

    void AddLayer(int nID)
    {
        CQuillaneLayer layer;
        layer.m_nID = nID;
        const int w = in_.Range(1, client_.cx + 40);
        const int h = in_.Range(1, client_.cy + 10);
        layer.m_bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        layer.m_bPerPixelAlpha = in_.Range(0, 3) == 0;
        if (layer.m_bPerPixelAlpha)
            DrawSoftPicture(layer.m_bitmap, w, h);
        else
            DrawPicture(layer.m_bitmap, w, h);
        layer.m_nOpacity = in_.Range(0, 2) == 0 ? Opacity() : 255;
        layer.m_ptPosition = POINT{Coordinate(client_.cx), Coordinate(client_.cy)};
        layer.m_bVisible = in_.Range(0, 4) != 0;
        layer.m_bTransparent = in_.Bool();
        layer.m_crTransparent = in_.Pick(kColours);
        static const POINT kKeyPixels[] = {{-1, -1}, {0, 0}, {1, 1}, {-2, 0}, {5000, 0}};
        layer.m_ptTransparent = in_.Pick(kKeyPixels);
        layer.m_bMovable = in_.Bool();
        layer.m_bOutlineDrag = in_.Bool();
        layer.m_bDragOnTop = in_.Bool();
        layer.m_crOutline = in_.Pick(kColours);
        ctrl_->CreateLayerRegion(&layer);
        layer.m_rgn.OffsetRgn(layer.m_ptPosition.x, layer.m_ptPosition.y);
        ctrl_->AddLayer(layer);
    }

    // The layer named by the next decision, or null for an empty stack.
    CQuillaneLayer* SomeLayer()
    {
        const int n = ctrl_->m_layers.GetSize();
        return n == 0 ? nullptr : &ctrl_->m_layers[in_.Range(0, n - 1)];
    }

    void Mouse(UINT message, WPARAM flags)
    {
        const int x = in_.Range(-5, client_.cx + 5);
        const int y = in_.Range(-5, client_.cy + 5);
        ctrl_->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }

    // A key as the control gets it, a few repeats at a time.
    void Key()
    {
        static const UINT kKeys[] = {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_ESCAPE};
        ctrl_->SendMessage(WM_KEYDOWN, in_.Pick(kKeys), MAKELPARAM(in_.Range(1, 12), 0));
    }

    void Step()
    {
        CQuillaneLayer* pLayer = SomeLayer();
        const int op = in_.Range(0, 14);
        switch (op) {
        case 0:
            Refresh();
            break;
        case 1:
            if (pLayer != nullptr)
                ctrl_->SetLayerPosition(pLayer->m_nID, POINT{Coordinate(client_.cx), Coordinate(client_.cy)});
            break;
        case 2:
            if (pLayer != nullptr)
                ctrl_->SetLayerVisible(pLayer->m_nID, in_.Bool());
            break;
        case 3:
            if (pLayer != nullptr && in_.Bool())
                ctrl_->BringLayerToTop(pLayer->m_nID);
            else if (pLayer != nullptr)
                ctrl_->SwapLayers(pLayer->m_nID, SomeLayer()->m_nID);
            break;
        case 4:
            if (pLayer != nullptr) {
                BITMAP bm{};
                pLayer->m_bitmap.GetObject(sizeof bm, &bm);
                DrawPicture(pLayer->m_bitmap, bm.bmWidth, bm.bmHeight);
            }
            break;
        case 5:
            if (pLayer != nullptr)
                pLayer->m_bitmap.SetBitmapDimension(in_.Range(-8, client_.cx + 20), in_.Range(-8, client_.cy + 20));
            break;
        case 6:
            if (pLayer != nullptr && in_.Bool())
                ctrl_->SetLayerTransparentColor(pLayer->m_nID, in_.Bool(), in_.Pick(kColours));
            else if (pLayer != nullptr)
                ctrl_->SetLayerTransparentPixel(pLayer->m_nID, in_.Bool(), POINT{in_.Range(-2, 3), in_.Range(-1, 3)});
            break;
        case 7:
            Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
            break;
        case 8:
        case 9:
            Mouse(WM_MOUSEMOVE, MK_LBUTTON);
            if (in_.Bool())
                Paint();
            break;
        case 10:
            Mouse(WM_LBUTTONUP, 0);
            break;
        case 11:
            if (pLayer != nullptr && in_.Bool())
                ctrl_->RemoveLayer(pLayer->m_nID);
            else
                AddLayer(100 + in_.Range(0, 50));
            break;
        case 12:
            Key();
            if (in_.Bool())
                Paint();
            break;
        case 13:
            if (pLayer != nullptr && in_.Bool())
                pLayer->m_nOpacity = Opacity();
            else if (pLayer != nullptr)
                // Straight into the record: SetLayerPerPixelAlpha would say
                // that such pixels are not premultiplied.
                pLayer->m_bPerPixelAlpha = !pLayer->m_bPerPixelAlpha;
            break;
        default:
            Paint();
            break;
        }
    }

    std::vector<COLORREF> Keys() const
    {
        std::vector<COLORREF> keys;
        for (int i = 0; i < ctrl_->m_layers.GetSize(); i++)
            keys.push_back(ctrl_->m_layers[i].m_crTransparent);
        return keys;
    }

    // True unless a visible layer drawn without per-pixel alpha holds
    // fourth bytes (see the top of the file).
    bool FourthBytesCompare() const
    {
        for (int i = 0; i < ctrl_->m_layers.GetSize(); i++) {
            const CQuillaneLayer& layer = ctrl_->m_layers[i];
            if ((layer.m_bVisible || layer.m_bDragging) && !layer.m_bPerPixelAlpha &&
                HasFourthBytes(static_cast<HBITMAP>(layer.m_bitmap.GetSafeHandle())))
                return false;
        }
        return true;
    }

    // Refresh, then the composite made again by the raster calls.
    void Refresh()
    {
        ctrl_->Refresh();
        const bool bColoursOnly = !FourthBytesCompare();
        const std::vector<std::uint32_t> made =
            PixelsOf(static_cast<HBITMAP>(ctrl_->m_bmpComposite.GetSafeHandle()), bColoursOnly);
        const std::vector<COLORREF> keys = Keys();
        CDC* pDC = ctrl_->GetDC();
        CBitmap reference;
        quillane::control::ComposeLayers(RasterPath::RasterCalls, reference, ctrl_->m_layers,
                                         ctrl_->GetBackgroundColor(), client_, pDC);
        ctrl_->ReleaseDC(pDC);
        FUZZ_CHECK(made == PixelsOf(static_cast<HBITMAP>(reference.GetSafeHandle()), bColoursOnly),
                   "the composite differs from the raster calls' (client %d x %d, %d layers)", client_.cx, client_.cy,
                   ctrl_->m_layers.GetSize());
        FUZZ_CHECK(keys == Keys(), "the raster calls read other keys than the composite did");
    }

    std::vector<std::uint32_t> Surface(bool bColoursOnly) const
    {
        return PixelsOf(quillane::wnd::GetWindowSurface(ctrl_->GetSafeHwnd()), bColoursOnly);
    }

    // Paints what is invalid, then the whole client area, the control's way
    // and by the raster calls: the three pictures must agree. A layer
    // operation never repaints, so one pixel is made invalid first: whatever
    // asks for a paint, the paint takes the drag area as it stands now along,
    // and that is what must leave nothing stale.
    void Paint()
    {
        const bool bColoursOnly = !FourthBytesCompare();
        const RECT rcPixel{0, 0, 1, 1};
        ctrl_->InvalidateRect(&rcPixel, FALSE);
        ctrl_->UpdateWindow();
        const std::vector<std::uint32_t> damaged = Surface(bColoursOnly);
        ctrl_->InvalidateRect(nullptr, FALSE);
        ctrl_->UpdateWindow();
        const std::vector<std::uint32_t> whole = Surface(bColoursOnly);
        ctrl_->InvalidateRect(nullptr, FALSE);
        {
            CPaintDC dc(ctrl_.get());
            quillane::control::PaintLayers(RasterPath::RasterCalls, dc, ctrl_->m_bmpComposite, ctrl_->m_layers, client_,
                                           ctrl_->GetBackgroundColor());
            ctrl_->DrawKeyboardFocus(dc);
        }
        const std::vector<std::uint32_t> reference = Surface(bColoursOnly);
        FUZZ_CHECK(whole == reference, "the window painted by the raster calls differs from the control's paint");
        FUZZ_CHECK(damaged == whole, "the window painted where it changed differs from a whole repaint");
    }

    Input& in_;
    SIZE client_;
    std::unique_ptr<CWnd> parent_;
    std::unique_ptr<FuzzCtrl> ctrl_;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    CountGuard guard;
    {
        ControlRun run(in);
        run.Run();
    }
    return 0;
}
