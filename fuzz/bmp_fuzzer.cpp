// The BMP file reader on arbitrary bytes: it never reads outside its input,
// refuses what the independent reader refuses, reads what it reads, and
// gives the same pixels. A bitmap it made is written back out as a 24-bit
// file, which both readers read back to the same pixels.
#include <cstring>
#include <vector>

#include "bmp_model.h"
#include "fuzz_support.h"
#include "wingdi.h"

using namespace quillane::fuzz;
namespace gdi = quillane::gdi;

namespace {

BmpFile Model(const std::uint8_t* data, std::size_t size)
{
    return ReadBmp(data, size, gdi::kMaxBitmapSide, gdi::kMaxBitmapPixels);
}

// The bitmap's pixels through a context, rows top first.
std::vector<COLORREF> Pixels(HBITMAP bm, int w, int h)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    std::vector<COLORREF> px;
    px.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return px;
}

// Loads a file and checks the result against the model; returns the bitmap
// (nullptr when refused).
HBITMAP LoadAndCheck(const std::uint8_t* data, std::size_t size, const char* what)
{
    // An exact copy, so that a read past the end is caught even for a prefix.
    std::vector<std::uint8_t> exact(data, data + size);
    const BmpFile m = Model(exact.data(), exact.size());
    HBITMAP bm = gdi::CreateBitmapFromBmpFile(exact.data(), exact.size());
    if (m.verdict == Verdict::Reject) {
        FUZZ_CHECK(bm == nullptr, "%s: a malformed file of %zu bytes was read", what, size);
        return nullptr;
    }
    if (m.verdict == Verdict::Accept)
        FUZZ_CHECK(bm != nullptr, "%s: a well-formed %dx%d, %u-bit file of %zu bytes was refused", what, m.width,
                   m.height, m.bpp, size);
    if (!bm)
        return nullptr;
    BITMAP info{};
    FUZZ_CHECK(GetObject(bm, sizeof info, &info) == sizeof info && info.bmWidth == m.width &&
                   info.bmHeight == m.height && info.bmBitsPixel == 32,
               "%s: a %dx%d file gave a %dx%d, %d-bit bitmap", what, m.width, m.height, info.bmWidth, info.bmHeight,
               info.bmBitsPixel);
    const std::vector<COLORREF> px = Pixels(bm, m.width, m.height);
    for (std::size_t i = 0; i < px.size(); ++i)
        FUZZ_CHECK(!m.known[i] || px[i] == m.px[i], "%s: %u-bit %s pixel (%zu,%zu) is %06x, model %06x", what, m.bpp,
                   m.bottomUp ? "bottom-up" : "top-down", i % static_cast<std::size_t>(m.width),
                   i / static_cast<std::size_t>(m.width), px[i], m.px[i]);
    return bm;
}

} // namespace

// Files that declare more pixels than this are passed over. A run-length
// coded file of a few bytes may declare a picture as large as the reader
// allows (kMaxBitmapPixels, a gigabyte), which the reader then holds, and
// the model, and the pixels read back for the compare: more than a fuzzing
// process may take. The size limits themselves are the unit tests'.
constexpr std::int64_t kPixelsAtMost = std::int64_t{1} << 22;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (DeclaredPixels(data, size) > kPixelsAtMost)
        return 0;
    CountGuard guard;
    FUZZ_CHECK(gdi::CreateBitmapFromBmpFile(nullptr, size) == nullptr, "no data was read");
    HBITMAP bm = LoadAndCheck(data, size, "file");
    // A few cut-off copies of the same bytes.
    for (std::size_t cut : {size / 2, size > 0 ? size - 1 : 0, size > 54 ? std::size_t{54} : 0})
        if (cut < size)
            if (HBITMAP part = LoadAndCheck(data, cut, "cut-off file"))
                DeleteObject(part);
    if (!bm)
        return 0;

    // Written out: a 24-bit bottom-up file that reads back to the same pixels.
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    std::vector<std::uint8_t> file;
    FUZZ_CHECK(gdi::WriteBmpFile(bm, &file), "WriteBmpFile failed");
    const BmpFile written = Model(file.data(), file.size());
    FUZZ_CHECK(written.verdict == Verdict::Accept && written.bpp == 24 && written.bottomUp &&
                   written.width == info.bmWidth && written.height == info.bmHeight &&
                   U32(file.data() + 2) == file.size(),
               "the written file is not a %dx%d 24-bit bottom-up BMP of its own size", info.bmWidth, info.bmHeight);
    const std::vector<COLORREF> px = Pixels(bm, info.bmWidth, info.bmHeight);
    FUZZ_CHECK(written.px == px, "the written file holds other pixels");
    HBITMAP again = LoadAndCheck(file.data(), file.size(), "written file");
    FUZZ_CHECK(again && Pixels(again, info.bmWidth, info.bmHeight) == px, "the written file reads back differently");
    DeleteObject(again);
    DeleteObject(bm);
    return 0;
}
