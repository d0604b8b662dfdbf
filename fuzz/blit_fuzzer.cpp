// Block copies under random bitmaps (sizes from 0, colour and monochrome),
// positions inside and outside, every named raster operation, colour and
// monochrome conversions with random background and text colours, brushes
// and clipping regions. After every copy the bitmaps are read back pixel
// by pixel and compared with the model.
#include <climits>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "raster_model.h"
#include "wingdi.h"

using namespace quillane::fuzz;

namespace {

// One memory context together with the model of what it should hold. Whatever changes dc must
// change pic or st in the same step, since Verify compares the two. A non-null bitmap or brush is
// currently selected into dc, so it must be selected out before it is deleted.
struct Context
{
    HDC dc = nullptr;
    HGDIOBJ firstBitmap = nullptr; // the context's own, put back at the end
    HBITMAP bitmap = nullptr;      // ours, selected
    HGDIOBJ firstBrush = nullptr;
    HBRUSH brush = nullptr; // ours, selected (nullptr: a stock brush is)
    HRGN clip = nullptr;    // ours; the context holds a copy while clipped
    Picture pic;
    ContextState st;
};

// Drives two contexts through random operations, making each GDI call and then updating the model
// alongside it. With two contexts a copy can run between different bitmaps or inside one bitmap,
// where source and destination may overlap.
class BlitRun
{
public:
    explicit BlitRun(Input& in)
        : in_(in)
    {
        for (Context& c : ctx_) {
            c.dc = CreateCompatibleDC(nullptr);
            FUZZ_CHECK(c.dc != nullptr, "CreateCompatibleDC failed");
            c.firstBrush = GetCurrentObject(c.dc, OBJ_BRUSH);
            // The palette must be filled before NewBitmap, whose pixels are picked from it;
            // passing true keeps Colour from reading entries not yet drawn. The second context
            // draws the palette again, so the first bitmap may hold colours that are no longer in
            // it.
            for (COLORREF& p : palette_)
                p = Colour(true);
            NewBitmap(c);
        }
    }

    ~BlitRun()
    {
        // The original bitmap and brush go back in first, because GDI does not delete an object
        // properly while it is selected into a context. The context itself goes last.
        for (Context& c : ctx_) {
            SelectClipRgn(c.dc, nullptr);
            SelectObject(c.dc, c.firstBitmap);
            SelectObject(c.dc, c.firstBrush);
            DeleteObject(c.bitmap);
            if (c.brush)
                DeleteObject(c.brush);
            if (c.clip)
                DeleteObject(c.clip);
            DeleteDC(c.dc);
        }
    }

    void Step()
    {
        // Values from 5 up all copy, so copies outnumber the operations that prepare for them. The
        // context is drawn even for case 4, which ignores it: a new palette affects later picks,
        // not existing pixels.
        const int op = in_.Range(0, 15);
        Context& c = ctx_[in_.Byte() & 1];
        switch (op) {
        case 0:
            NewBitmap(c);
            break;
        case 1:
            Colours(c);
            break;
        case 2:
            Brush(c);
            break;
        case 3:
            Clip(c);
            break;
        case 4:
            for (COLORREF& p : palette_)
                p = Colour(true);
            break;
        default:
            Blit(c);
            break;
        }
    }

private:
    // A colour from the palette (so that pixels often equal a background
    // colour) or any colour.
    COLORREF Colour(bool fresh = false)
    {
        COLORREF c;
        // k is drawn for fresh colours too. A fresh colour with k below 4 falls through to the
        // last branch and becomes an arbitrary one. The mask there clears the top byte, so the
        // value can equal what GetPixel and GetBkColor return.
        const int k = in_.Range(0, 7);
        if (!fresh && k < 4)
            c = palette_[k];
        else if (k == 4)
            c = RGB(255, 255, 255);
        else if (k == 5)
            c = RGB(0, 0, 0);
        else
            c = in_.Dword() & 0xFFFFFF;
        return c;
    }

    // A colour whose luminance clearly decides which monochrome value it gives.
    COLORREF SettledColour()
    {
        COLORREF c = Colour();
        // Flips the lowest bit of green, as in RGB(10, 20, 30) to RGB(10, 21, 30) and back. The
        // loop therefore tries just two colours and relies on one of them being settled.
        while (LuminanceIsUnsettled(c))
            c ^= 0x000100;
        return c;
    }

    // Replaces the context's bitmap with one of five kinds and checks it at once, so a later
    // mismatch points to a copy and not to creation. A width or height of 0 is allowed: bits is
    // then empty and a null pointer is passed.
    void NewBitmap(Context& c)
    {
        const bool big = in_.Range(0, 15) == 0;
        const int w = in_.Range(0, big ? 70 : 12), h = in_.Range(0, big ? 70 : 12);
        Picture pic;
        pic.width = w;
        pic.height = h;
        pic.px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        HBITMAP bm = nullptr;
        const int kind = in_.Range(0, 4);
        if (kind == 0 || kind == 1) {
            // Colour bits: rows top first, 3 or 4 bytes a pixel (blue, green, red),
            // each row padded to an even byte count.
            const int bytes = kind == 0 ? 4 : 3;
            // A row of 3 pixels at 3 bytes takes 9 bytes and is padded to (9 + 1) / 2 * 2 = 10; at
            // 4 bytes it takes 12 and stays 12.
            const std::size_t row = (static_cast<std::size_t>(w) * bytes + 1) / 2 * 2;
            std::vector<std::uint8_t> bits(row * static_cast<std::size_t>(h), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const COLORREF col = Colour();
                    std::uint8_t* p =
                        bits.data() + row * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * bytes;
                    p[0] = GetBValue(col);
                    p[1] = GetGValue(col);
                    p[2] = GetRValue(col);
                    // The fourth byte is random and is left out of the model, so it must not
                    // influence the colour read back.
                    if (bytes == 4)
                        p[3] = in_.Byte();
                    pic.At(x, y) = col;
                }
            bm = CreateBitmap(w, h, 1, static_cast<UINT>(bytes * 8), bits.empty() ? nullptr : bits.data());
            if (bits.empty())
                pic.px.assign(pic.px.size(), 0);
        } else if (kind == 2) {
            // Monochrome bits: 1 bit a pixel, the first pixel in the high bit, rows
            // padded to an even byte count.
            pic.mono = true;
            // A width of 12 gives 27 / 16 * 2 = 2 bytes a row, and 17 gives 4. Pixel x = 10 is
            // then found in byte 1 after a shift by 7 - 2 = 5.
            const std::size_t row = (static_cast<std::size_t>(w) + 15) / 16 * 2;
            std::vector<std::uint8_t> bits(row * static_cast<std::size_t>(h), 0);
            for (auto& b : bits)
                b = in_.Byte();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pic.At(x, y) =
                        (bits[row * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
            bm = CreateBitmap(w, h, 1, 1, bits.empty() ? nullptr : bits.data());
        } else if (kind == 3) {
            pic.mono = true; // a mask of all 0s
            bm = CreateBitmap(w, h, 1, 1, nullptr);
        } else {
            // The screen's context is used because a bitmap made compatible with a memory context
            // takes the format of the bitmap selected there, which may be monochrome.
            HDC screen = GetDC(nullptr);
            bm = CreateCompatibleBitmap(screen, w, h); // colour, black
            ReleaseDC(nullptr, screen);
        }
        FUZZ_CHECK(bm != nullptr, "no %dx%d bitmap (kind %d)", w, h, kind);
        // Selecting the new bitmap first releases the old one for deletion. On the first call prev
        // is the context's own bitmap, kept for the destructor; on later calls it must be ours.
        HGDIOBJ prev = SelectObject(c.dc, bm);
        FUZZ_CHECK(prev != nullptr, "could not select a new bitmap");
        if (c.bitmap) {
            FUZZ_CHECK(prev == c.bitmap, "SelectObject gave back another bitmap");
            DeleteObject(c.bitmap);
        } else {
            c.firstBitmap = prev;
        }
        c.bitmap = bm;
        c.pic = std::move(pic);
        BITMAP info{};
        // Colour bitmaps are expected to report 32 bits a pixel, including those made from 24-bit
        // data.
        FUZZ_CHECK(GetObject(bm, sizeof info, &info) == sizeof info && info.bmWidth == w && info.bmHeight == h &&
                       info.bmBitsPixel == (c.pic.mono ? 1 : 32),
                   "GetObject describes a %dx%d bitmap as %dx%d, %d bits", w, h, info.bmWidth, info.bmHeight,
                   info.bmBitsPixel);
        Verify(c, "new bitmap");
    }

    // Sets the colours used when a copy converts between colour and monochrome. Taking them from
    // the palette makes it likely that some source pixels equal the background colour, which
    // decides their monochrome value.
    void Colours(Context& c)
    {
        c.st.bk = Colour();
        c.st.text = Colour();
        SetBkColor(c.dc, c.st.bk);
        SetTextColor(c.dc, c.st.text);
        FUZZ_CHECK(GetBkColor(c.dc) == c.st.bk && GetTextColor(c.dc) == c.st.text, "colours not kept");
    }

    void Brush(Context& c)
    {
        HGDIOBJ chosen;
        HBRUSH mine = nullptr;
        switch (in_.Range(0, 3)) {
        case 0:
            chosen = GetStockObject(WHITE_BRUSH);
            c.st.brush = RGB(255, 255, 255);
            break;
        case 1:
            chosen = GetStockObject(BLACK_BRUSH);
            c.st.brush = RGB(0, 0, 0);
            break;
        default:
            // A monochrome destination reduces the brush to black or white, so its colour must not
            // lie where that choice is in doubt.
            c.st.brush = SettledColour();
            mine = CreateSolidBrush(c.st.brush);
            FUZZ_CHECK(mine != nullptr, "CreateSolidBrush failed");
            chosen = mine;
            break;
        }
        // The new brush replaces the old one in the context before the old one is deleted. With a
        // stock brush mine stays null, so nothing is deleted later.
        SelectObject(c.dc, chosen);
        if (c.brush)
            DeleteObject(c.brush);
        c.brush = mine;
    }

    // A clipping region: a rectangle, an ellipse or a polygon over the bitmaps
    // (their models come from the region model), or none.
    void Clip(Context& c)
    {
        // Deleting the region here leaves the clipping intact, because the context works with its
        // own copy until SelectClipRgn is called again.
        if (c.clip)
            DeleteObject(c.clip);
        c.clip = nullptr;
        const int k = in_.Range(0, 4);
        if (k == 0) {
            FUZZ_CHECK(SelectClipRgn(c.dc, nullptr) != ERROR, "SelectClipRgn(NULL) failed");
            // st.clip keeps its old shape here; the clipped flag says whether it applies.
            c.st.clipped = false;
            return;
        }
        auto coord = [&] { return in_.Range(-4, 24); };
        const int x1 = coord(), y1 = coord(), x2 = coord(), y2 = coord();
        if (k == 1 || k == 2) {
            c.clip = CreateRectRgn(x1, y1, x2, y2);
            c.st.clip = PixelSet::Rect(x1, y1, x2, y2);
        } else if (k == 3) {
            c.clip = CreateEllipticRgn(x1, y1, x2, y2);
            c.st.clip = PixelSet::Ellipse(x1, y1, x2, y2);
        } else {
            // The calls in a braced list run from left to right, so the same input gives the same
            // polygon on each run. As function arguments they could run in any order.
            const std::vector<POINT> pts{{x1, y1}, {x2, y2}, {coord(), coord()}, {coord(), coord()}};
            c.clip = CreatePolygonRgn(pts.data(), 4, WINDING);
            c.st.clip = PixelSet::Polygon(pts, WINDING);
        }
        FUZZ_CHECK(c.clip != nullptr, "no clipping region made");
        c.st.clipped = true;
        // An empty region, for example with x1 == x2, is a valid case: the call returns
        // NULLREGION, which differs from ERROR.
        FUZZ_CHECK(SelectClipRgn(c.dc, c.clip) != ERROR, "SelectClipRgn failed");
    }

    // Performs one copy on the real bitmaps and on the model, then compares. StretchBlt gets equal
    // source and destination sizes, so it must give the same result as BitBlt and one model serves
    // both.
    void Blit(Context& dst)
    {
        Context& src = ctx_[in_.Byte() & 1];
        const NamedRop& rop = in_.Pick(kRops);
        int xd = in_.Range(-20, 30), yd = in_.Range(-20, 30);
        int w = in_.Range(0, 24), h = in_.Range(0, 24);
        int xs = in_.Range(-20, 30), ys = in_.Range(-20, 30);
        if (in_.Range(0, 7) == 0) {
            // Far positions and huge extents: the copy must clip without overflow.
            static const int kFar[] = {INT_MIN, INT_MIN + 1, -(1 << 30), 1 << 30, INT_MAX - 1, INT_MAX};
            static const int kHuge[] = {INT_MAX, INT_MAX - 1, 1 << 30, 1 << 16};
            switch (in_.Range(0, 3)) {
            case 0:
                xd = in_.Pick(kFar);
                break;
            case 1:
                ys = in_.Pick(kFar);
                break;
            case 2:
                w = in_.Pick(kHuge);
                break;
            default:
                h = in_.Pick(kHuge);
                // Starting above the bitmap makes the huge height matter: with yd = -100,
                // destination row 0 corresponds to source row ys + 100.
                yd = -in_.Range(0, 1 << 14);
                break;
            }
        }
        const int how = in_.Range(0, 3);
        // An operation that reads no source may be given no source context.
        HDC srcDC = !rop.source && how == 3 ? nullptr : src.dc;
        BOOL ok;
        if (how == 1 || how == 2) {
            if (how == 2)
                SetStretchBltMode(dst.dc, COLORONCOLOR);
            ok = StretchBlt(dst.dc, xd, yd, w, h, srcDC, xs, ys, w, h, rop.code);
        } else {
            ok = BitBlt(dst.dc, xd, yd, w, h, srcDC, xs, ys, rop.code);
        }
        FUZZ_CHECK(ok, "%s failed", rop.name);
        // If both contexts are the same, the model also receives one picture as source and
        // destination.
        ModelBlit(dst.pic, dst.st, src.pic, src.st, xd, yd, w, h, xs, ys, rop);
        step_ = std::string(how == 1 || how == 2 ? "StretchBlt " : "BitBlt ") + rop.name + " (" + std::to_string(xd) +
                "," + std::to_string(yd) + " " + std::to_string(w) + "x" + std::to_string(h) + " from " +
                std::to_string(xs) + "," + std::to_string(ys) + (dst.dc == src.dc ? ", same context)" : ")");
        Verify(dst, step_.c_str());
        // The source is checked too, since a copy must leave it unchanged.
        if (dst.dc != src.dc)
            Verify(src, step_.c_str());
    }

    // Reads every pixel back (with the clipping put aside, since reads are
    // clipped too) and compares it with the model.
    void Verify(Context& c, const char* step)
    {
        if (c.st.clipped)
            SelectClipRgn(c.dc, nullptr);
        for (int y = 0; y < c.pic.height; ++y)
            for (int x = 0; x < c.pic.width; ++x) {
                const std::uint32_t v = c.pic.At(x, y);
                // Monochrome pictures store 0 or 1, while GetPixel returns a colour, so 1 is
                // compared as white and 0 as black.
                const COLORREF want = c.pic.mono ? (v ? RGB(255, 255, 255) : RGB(0, 0, 0)) : v;
                const COLORREF got = GetPixel(c.dc, x, y);
                FUZZ_CHECK(
                    got == want,
                    "%s: pixel (%d,%d) of a %dx%d %s bitmap is %06x, model %06x (dst bk %06x text %06x brush %06x)",
                    step, x, y, c.pic.width, c.pic.height, c.pic.mono ? "monochrome" : "colour", got, want, c.st.bk,
                    c.st.text, c.st.brush);
            }
        // Puts the clipping back from our own region, which is why c.clip must outlive its
        // selection.
        if (c.st.clipped)
            SelectClipRgn(c.dc, c.clip);
    }

    Input& in_;
    Context ctx_[2];
    COLORREF palette_[4] = {};
    std::string step_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Declared before run and therefore destroyed after it, when the contexts, bitmaps, brushes
    // and regions have been released.
    CountGuard guard;
    Input in(data, size);
    BlitRun run(in);
    // The limit of 48 steps bounds the time a long input can take; a short one stops as soon as
    // its bytes are used up.
    for (int steps = 0; steps < 48 && !in.Done(); ++steps)
        run.Step();
    return 0;
}
