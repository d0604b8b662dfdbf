// GetDIBits and SetDIBits with random headers, line ranges and buffers sized
// exactly as the header says, on colour and monochrome bitmaps of random
// sizes. Well-formed calls must give the model's bytes and pixels; any call
// must stay inside the buffers it was given.
#include <climits>
#include <cstring>
#include <vector>

#include "dib_model.h"
#include "fuzz_support.h"
#include "raster_model.h"
#include "wingdi.h"

using namespace quillane::fuzz;

namespace {

// Plays random steps against one memory context and one current bitmap, while a model of that
// bitmap is kept in `pic_` (pixels) and `fourth_` (fourth bytes). RandomHeader proposes a call,
// InfoBlock and BufferSize build the memory for it, and WellFormed decides from the header alone
// whether it has to succeed. Get compares the returned buffer with the model; Set decodes its own
// bits into the model, then Verify reads the bitmap back. Model and bitmap must agree when a step
// ends, because the next step's checks start from them.
struct Header
{
    BITMAPINFOHEADER h{};
    UINT start = 0;
    UINT lines = 0;
    UINT usage = DIB_RGB_COLORS;
};

class DibRun
{
public:
    // Holds a reference to the input, which must outlive the run. NewBitmap is called here so that
    // each step finds a bitmap in `bm_`, even when the input is empty: then all reads give 0 and
    // the bitmap is 0x0, colour.
    explicit DibRun(Input& in)
        : in_(in)
    {
        dc_ = CreateCompatibleDC(nullptr);
        FUZZ_CHECK(dc_ != nullptr, "CreateCompatibleDC failed");
        NewBitmap();
    }
    ~DibRun()
    {
        DeleteObject(bm_);
        DeleteDC(dc_);
    }

    void Step()
    {
        // Weights out of eight: one for a new bitmap, one for a query, three each for Get and Set.
        // Changing the order or the ranges changes what stored inputs mean.
        switch (in_.Range(0, 7)) {
        case 0:
            NewBitmap();
            break;
        case 1:
            Query();
            break;
        case 2:
        case 3:
        case 4:
            Get();
            break;
        default:
            Set();
            break;
        }
    }

private:
    void NewBitmap()
    {
        // Zero is a wanted size: the pixel vectors are then empty and CreateBitmap must still give
        // a handle. The limit of 20 keeps runs cheap and makes the 21 in RandomHeader a size no
        // bitmap has.
        const int w = in_.Range(0, 20), h = in_.Range(0, 20);
        const bool mono = in_.Bool();
        Picture pic;
        pic.width = w;
        pic.height = h;
        pic.mono = mono;
        pic.px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        // Rows top first, padded to an even byte count: 4 bytes a pixel (blue,
        // green, red, unused) or 1 bit a pixel, the first in the high bit.
        const std::size_t row = mono ? (static_cast<std::size_t>(w) + 15) / 16 * 2 : 4 * static_cast<std::size_t>(w);
        std::vector<std::uint8_t> bits(row * static_cast<std::size_t>(h));
        for (auto& b : bits)
            b = in_.Byte();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In a monochrome row, pixel 9 is in byte 1, shifted right by 7 - 1 = 6. Colour
                // bytes are stored blue first, so RGB takes them in the order 2, 1, 0.
                const std::uint8_t* r = bits.data() + row * static_cast<std::size_t>(y);
                pic.At(x, y) = mono ? (r[x / 8] >> (7 - x % 8)) & 1u : RGB(r[4 * x + 2], r[4 * x + 1], r[4 * x]);
            }
        HBITMAP bm = CreateBitmap(w, h, 1, mono ? 1 : 32, bits.empty() ? nullptr : bits.data());
        FUZZ_CHECK(bm != nullptr, "no %dx%d bitmap", w, h);
        if (bm_)
            DeleteObject(bm_);
        // Bitmap, pixels and fourth bytes are replaced together; updating one without the others
        // would make the next comparison fail.
        bm_ = bm;
        pic_ = std::move(pic);
        fourth_.assign(pic_.px.size(), 0); // CreateBitmap keeps colours only
    }

    // Draws mostly plausible fields with a few odd ones, so that many calls get past the header
    // checks and the rest each probe some refusal. `forSet` only changes the choice of depths.
    Header RandomHeader(bool forSet)
    {
        Header r;
        BITMAPINFOHEADER& h = r.h;
        const int w = pic_.width, ht = pic_.height;
        // WellFormed takes sizes 40 to 124, so the first six entries can pass and the last four
        // must be refused.
        static const DWORD kSizes[] = {40, 40, 40, 40, 108, 124, 12, 39, 125, 0xFFFFFFFF};
        h.biSize = in_.Pick(kSizes);
        static const LONG kOddWidths[] = {0, -1, 1, 21, INT_MIN, INT_MAX};
        h.biWidth = in_.Range(0, 7) ? w : in_.Pick(kOddWidths);
        // Of ten values, 0 to 4 give a bottom-up header, 5 to 7 a top-down one (negative height),
        // and 8 and 9 an odd height.
        const int hk = in_.Range(0, 9);
        static const LONG kOddHeights[] = {0, 1, 21, INT_MIN, INT_MAX, -21};
        h.biHeight = hk < 5 ? ht : hk < 8 ? -ht : in_.Pick(kOddHeights);
        h.biPlanes = static_cast<WORD>(in_.Range(0, 15) ? 1 : in_.Range(0, 2));
        static const WORD kGetDepths[] = {24, 32, 24, 32, 0, 1, 4, 8, 16};
        static const WORD kSetDepths[] = {24, 32, 1, 4, 8, 24, 32, 1, 4, 8, 16, 2, 0};
        h.biBitCount = forSet ? in_.Pick(kSetDepths) : in_.Pick(kGetDepths);
        h.biCompression = in_.Range(0, 15) ? BI_RGB : in_.Pick({BI_RLE8, BI_RLE4, BI_BITFIELDS});
        h.biClrUsed = in_.Range(0, 3) ? 0 : static_cast<DWORD>(in_.Range(1, 300));
        static const UINT kStarts[] = {0, 0, 0, 1, 0xFFFFFFFF, 0x80000000};
        // Starts reach past the last row on purpose: ht + 2 is out of range, and the two huge
        // values would wrap in careless 32-bit sums with the line count.
        r.start = in_.Range(0, 3) ? in_.Pick(kStarts) : static_cast<UINT>(in_.Range(0, ht + 2));
        static const UINT kLines[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF};
        r.lines = in_.Range(0, 3)   ? static_cast<UINT>(ht)
                  : in_.Range(0, 1) ? static_cast<UINT>(in_.Range(0, ht + 3))
                                    : in_.Pick(kLines);
        r.usage = in_.Range(0, 15) ? DIB_RGB_COLORS : in_.Pick({DIB_PAL_COLORS, 7u});
        // biSizeImage: unset, the exact image, or a stated buffer smaller or larger.
        const std::uint64_t stride = DibRowBytes(static_cast<std::uint64_t>(w), h.biBitCount);
        const std::uint64_t exact = stride * static_cast<std::uint64_t>(ht);
        switch (in_.Range(0, 5)) {
        case 0:
            h.biSizeImage = static_cast<DWORD>(exact);
            break;
        case 1:
            // The cap keeps the span within what Range can draw. A draw of 0 means the size is
            // unset, not an empty buffer.
            h.biSizeImage = static_cast<DWORD>(in_.Range(0, static_cast<int>(std::min<std::uint64_t>(exact, 60000))));
            break;
        case 2:
            h.biSizeImage = static_cast<DWORD>(exact + static_cast<std::uint64_t>(in_.Range(1, 64)));
            break;
        default:
            h.biSizeImage = 0;
            break;
        }
        return r;
    }

    // Whether the header plainly describes this bitmap, and the line count a
    // call on it covers.
    bool WellFormed(const Header& r, bool forSet, std::uint64_t* lines) const
    {
        const BITMAPINFOHEADER& h = r.h;
        const unsigned bpp = h.biBitCount;
        // Set takes all the depths DibPixel can read; Get is held to 24 and 32 bits, and other
        // depths must be refused even for a monochrome bitmap.
        const bool depth = forSet ? KnownDepth(bpp) : (bpp == 24 || bpp == 32);
        if (r.usage != DIB_RGB_COLORS || h.biSize < 40 || h.biSize > 124 || h.biPlanes != 1 ||
            h.biCompression != BI_RGB || !depth)
            return false;
        // The height is widened before its sign is dropped, because INT_MIN has no positive
        // counterpart in 32 bits.
        if (pic_.width <= 0 || h.biWidth != pic_.width || h.biHeight == 0 ||
            std::llabs(static_cast<long long>(h.biHeight)) != pic_.height || r.start >= static_cast<UINT>(pic_.height))
            return false;
        if (forSet && bpp <= 8 && h.biClrUsed > (1u << bpp))
            return false;
        *lines = std::min<std::uint64_t>(r.lines, static_cast<std::uint64_t>(pic_.height) - r.start);
        return true;
    }

    // The buffer the caller gives: what the header's own width, depth and lines
    // take, or no more than biSizeImage when that is stated and smaller.
    std::size_t BufferSize(const Header& r) const
    {
        const std::int64_t w = r.h.biWidth;
        // A depth of 0 has no row size of its own, so 32 bits are assumed.
        const std::uint64_t bpp = r.h.biBitCount ? r.h.biBitCount : 32;
        std::uint64_t lines = std::min<std::uint64_t>(r.lines, static_cast<std::uint64_t>(std::max(pic_.height, 0)));
        std::uint64_t size = 16;
        // Widths outside 1 to 64 keep the 16-byte buffer. This stops INT_MAX from asking for a
        // huge allocation; no bitmap has such a width, so the call must be refused anyway.
        if (w > 0 && w <= 64)
            size = DibRowBytes(static_cast<std::uint64_t>(w), static_cast<unsigned>(bpp)) * lines;
        if (r.h.biSizeImage != 0 && r.h.biSizeImage < size)
            size = r.h.biSizeImage;
        // At least one byte, so that `data()` is not null: a null buffer would turn GetDIBits into
        // a query.
        return static_cast<std::size_t>(std::max<std::uint64_t>(size, 1));
    }

    // The info block: the header (biSize bytes, when that is sane) and the
    // colour table a DIB of its depth carries.
    std::vector<std::uint8_t> InfoBlock(const Header& r, std::size_t* entries)
    {
        const unsigned bpp = r.h.biBitCount;
        *entries = bpp <= 8 && bpp > 0 ? (r.h.biClrUsed ? r.h.biClrUsed : (1u << bpp)) : 0;
        // The block always has room for the 40-byte struct copied below, even when `biSize` says
        // 12, and a size of 0xFFFFFFFF is held to 256 bytes.
        const std::size_t head = std::max<std::size_t>(sizeof(BITMAPINFOHEADER), std::min<DWORD>(r.h.biSize, 256));
        std::vector<std::uint8_t> info(head + 4 * *entries);
        for (std::size_t i = sizeof(BITMAPINFOHEADER); i < info.size(); ++i)
            info[i] = in_.Byte();
        std::memcpy(info.data(), &r.h, sizeof r.h);
        return info;
    }

    HDC SomeContext() { return in_.Range(0, 15) ? dc_ : nullptr; }

    // Asks for the bitmap's description by passing no buffer. The reply overwrites `info`, so what
    // was asked is read from `r` instead.
    void Query()
    {
        Header r = RandomHeader(false);
        std::size_t entries;
        std::vector<std::uint8_t> info = InfoBlock(r, &entries);
        HDC dc = SomeContext();
        const int got = GetDIBits(dc, bm_, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), r.usage);
        const unsigned asked = r.h.biBitCount;
        // Planes, compression and image size are left out, since the query fills them in. Outside
        // these plain cases either answer is accepted, except that a missing context must give 0.
        const bool plain = dc && r.usage == DIB_RGB_COLORS && r.h.biSize >= 40 && r.h.biSize <= 124 &&
                           (asked == 0 || asked == 1 || asked == 24 || asked == 32);
        if (!dc)
            FUZZ_CHECK(got == 0, "GetDIBits without a context answered");
        if (!plain || got == 0) {
            FUZZ_CHECK(!plain, "GetDIBits query for %u bits failed", asked);
            return;
        }
        BITMAPINFOHEADER h;
        std::memcpy(&h, info.data(), sizeof h);
        // A depth of 0 asks for the bitmap's own: 1 bit for monochrome, 32 for colour.
        const unsigned bpp = asked ? asked : (pic_.mono ? 1u : 32u);
        FUZZ_CHECK(h.biWidth == pic_.width && h.biHeight == pic_.height && h.biBitCount == bpp && h.biPlanes == 1 &&
                       h.biCompression == BI_RGB &&
                       h.biSizeImage == DibRowBytes(static_cast<std::uint64_t>(pic_.width), bpp) *
                                            static_cast<std::uint64_t>(pic_.height),
                   "GetDIBits query of a %dx%d bitmap gave %dx%d, %u bits, %u bytes", pic_.width, pic_.height,
                   h.biWidth, h.biHeight, h.biBitCount, h.biSizeImage);
    }

    void Get()
    {
        const Header r = RandomHeader(false);
        std::size_t entries;
        std::vector<std::uint8_t> info = InfoBlock(r, &entries);
        // The fill makes pixels that were counted but not written show up as 0xA5 bytes in the
        // comparison.
        std::vector<std::uint8_t> buf(BufferSize(r), 0xA5);
        HDC dc = SomeContext();
        const int got =
            GetDIBits(dc, bm_, r.start, r.lines, buf.data(), reinterpret_cast<BITMAPINFO*>(info.data()), r.usage);
        std::uint64_t lines = 0;
        const bool ok = dc && WellFormed(r, false, &lines);
        const std::uint64_t stride = DibRowBytes(static_cast<std::uint64_t>(pic_.width), r.h.biBitCount);
        // Width 5 at 24 bits takes 16 bytes a row, so 3 lines need 48; a stated size of 47 does
        // not fit. When the header is not well formed, `lines` is still 0 and this holds.
        const bool fits = r.h.biSizeImage == 0 || r.h.biSizeImage >= lines * stride;
        if (!ok || !fits) {
            // Refused, or (a smaller stated buffer) possibly refused; never beyond it.
            FUZZ_CHECK(ok || got == 0, "GetDIBits accepted a header it should refuse (%u bits, width %d, height %d)",
                       r.h.biBitCount, r.h.biWidth, r.h.biHeight);
            // With a stated size that is too small, 0 is a fair answer; any other result must be
            // the full line count.
            if (got == 0)
                return;
        }
        FUZZ_CHECK(static_cast<std::uint64_t>(got) == lines, "GetDIBits gave %d lines, expected %llu", got,
                   static_cast<unsigned long long>(lines));
        // Only well-formed headers get this far, so the step is 3 or 4.
        const unsigned step = r.h.biBitCount / 8;
        for (std::uint64_t k = 0; k < lines; ++k) {
            const std::uint64_t dib = r.start + k;
            const long long y =
                r.h.biHeight > 0 ? pic_.height - 1 - static_cast<long long>(dib) : static_cast<long long>(dib);
            const std::uint8_t* row = buf.data() + k * stride;
            for (int x = 0; x < pic_.width; ++x) {
                const std::uint32_t v = pic_.At(x, y);
                const COLORREF want = pic_.mono ? (v ? RGB(255, 255, 255) : RGB(0, 0, 0)) : v;
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * step;
                // For a monochrome bitmap this is 0, because both NewBitmap and Set store 0 there.
                const std::uint8_t fourth = fourth_[static_cast<std::size_t>(y * pic_.width + x)];
                FUZZ_CHECK(RGB(p[2], p[1], p[0]) == want && (step == 3 || p[3] == fourth),
                           "GetDIBits %u bits, %s, line %llu (bitmap row %lld) pixel %d is %06x (fourth byte %02x), "
                           "model %06x (%02x)",
                           r.h.biBitCount, r.h.biHeight > 0 ? "bottom-up" : "top-down",
                           static_cast<unsigned long long>(dib), y, x, RGB(p[2], p[1], p[0]), step == 3 ? 0 : p[3],
                           want, fourth);
            }
        }
    }

    void Set()
    {
        const Header r = RandomHeader(true);
        std::size_t entries;
        std::vector<std::uint8_t> info = InfoBlock(r, &entries);
        std::vector<std::uint8_t> bits(BufferSize(r));
        for (auto& b : bits)
            b = in_.Byte();
        HDC dc = SomeContext();
        const int got = SetDIBits(dc, bm_, r.start, r.lines, bits.data(),
                                  reinterpret_cast<const BITMAPINFO*>(info.data()), r.usage);
        std::uint64_t lines = 0;
        const bool ok = dc && WellFormed(r, true, &lines);
        const unsigned bpp = r.h.biBitCount;
        const std::uint64_t stride = DibRowBytes(static_cast<std::uint64_t>(pic_.width), bpp);
        const bool fits = r.h.biSizeImage == 0 || r.h.biSizeImage >= lines * stride;
        if (!ok || !fits) {
            FUZZ_CHECK(ok || got == 0, "SetDIBits accepted a header it should refuse (%u bits, width %d, height %d)",
                       bpp, r.h.biWidth, r.h.biHeight);
            if (got == 0) {
                // A null `open` excuses no pixel, so a refused call that wrote even one changed
                // pixel is caught.
                Verify(nullptr, "refused SetDIBits"); // nothing changed
                return;
            }
        }
        FUZZ_CHECK(static_cast<std::uint64_t>(got) == lines, "SetDIBits gave %d lines, expected %llu", got,
                   static_cast<unsigned long long>(lines));
        // Pixels the rules leave open: an index beyond the colour table, and on a
        // monochrome bitmap a colour whose luminance does not settle it.
        std::vector<bool> open(pic_.px.size(), false);
        // The colour table follows the header's stated size. The pointer is good only because
        // refused headers have returned by now, leaving `biSize` between 40 and 124, where
        // InfoBlock placed the table.
        const std::uint8_t* table = info.data() + r.h.biSize;
        for (std::uint64_t k = 0; k < lines; ++k) {
            const std::uint64_t dib = r.start + k;
            const long long y =
                r.h.biHeight > 0 ? pic_.height - 1 - static_cast<long long>(dib) : static_cast<long long>(dib);
            for (int x = 0; x < pic_.width; ++x) {
                COLORREF c = 0;
                const bool known =
                    DibPixel(bits.data() + k * stride, static_cast<std::uint64_t>(x), bpp, table, entries, &c);
                const std::size_t i = static_cast<std::size_t>(y * pic_.width + x);
                // 32-bit bits keep their fourth byte in a colour bitmap.
                fourth_[i] = bpp == 32 && !pic_.mono ? bits[k * stride + 4 * static_cast<std::size_t>(x) + 3] : 0;
                // The model keeps its old value for such a pixel until Verify replaces it with
                // what the bitmap holds.
                if (!known || (pic_.mono && LuminanceIsUnsettled(c))) {
                    open[i] = true;
                    continue;
                }
                pic_.px[i] = pic_.mono ? LightIsOne(c) : c;
            }
        }
        Verify(&open, "SetDIBits");
    }

    // Compares the bitmap with the model; pixels marked open take whatever the
    // bitmap holds.
    void Verify(std::vector<bool>* open, const char* step)
    {
        // The bitmap is selected just for the reading and put back below, as GetDIBits, SetDIBits
        // and DeleteObject expect a bitmap that is in no context.
        HGDIOBJ old = SelectObject(dc_, bm_);
        for (int y = 0; y < pic_.height; ++y)
            for (int x = 0; x < pic_.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * pic_.width + x);
                const COLORREF got = GetPixel(dc_, x, y);
                if (open && (*open)[i]) {
                    // Taking over the actual value settles the pixel, so later steps hold the
                    // bitmap to it.
                    pic_.px[i] = pic_.mono ? (got ? 1 : 0) : got;
                    continue;
                }
                const std::uint32_t v = pic_.px[i];
                const COLORREF want = pic_.mono ? (v ? RGB(255, 255, 255) : RGB(0, 0, 0)) : v;
                FUZZ_CHECK(got == want, "%s: pixel (%d,%d) of a %dx%d %s bitmap is %06x, model %06x", step, x, y,
                           pic_.width, pic_.height, pic_.mono ? "monochrome" : "colour", got, want);
            }
        SelectObject(dc_, old);
    }

    Input& in_;
    HDC dc_ = nullptr;
    HBITMAP bm_ = nullptr;
    Picture pic_;
    std::vector<std::uint8_t> fourth_; // the fourth byte of each pixel, rows top first
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Must be declared before `run`: locals are destroyed in reverse order, so DibRun frees its
    // bitmap and context before the guard compares the counts.
    CountGuard guard;
    Input in(data, size);
    DibRun run(in);
    // A step that begins with a few bytes left still finishes, reading zeros past the end.
    for (int steps = 0; steps < 24 && !in.Done(); ++steps)
        run.Step();
    return 0;
}
