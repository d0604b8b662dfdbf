// What the tests of the rows way share (PathTestUtil.h).
#include "PathTestUtil.h"

#include "pixelrows.h"

#include <algorithm>
#include <sstream>

namespace quillane::test {

// Builds repeatable test pictures and bitmaps, and reads bitmaps back as pixels that can be
// compared. Noise is the base: Mask copies runs of it onto a key background, and Stencil cuts key
// spans into it. The same arguments give the same pixels, so a failure can be repeated. ReadAny
// sees colours through a device context, while Raw and MarkFourthBytes reach the pixel memory,
// fourth byte included. A failed ASSERT in a void helper leaves that helper alone, not the calling
// test.
Picture Noise(int w, int h, unsigned seed, const std::vector<COLORREF>& colours)
{
    Picture p(w, h, 0);
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // Runs: keep the last colour now and then.
            const size_t pick = (state >> 24) % (colours.size() + 2);
            // With 3 colours pick runs from 0 to 4, and 3 and 4 repeat the pixel to the left.
            // Column 0 has none, so pick wraps there: 4 gives colours[1]. The list must hold at
            // least one colour, or the remainder divides by zero.
            p.Set(x, y, pick < colours.size() || x == 0 ? colours[pick % colours.size()] : p.At(x - 1, y));
        }
    return p;
}

Picture Mask(int w, int h, unsigned seed, COLORREF key)
{
    Picture p(w, h, key);
    const Picture noise = Noise(w, h, seed, {kBlack, RGB(0, 90, 200), RGB(250, 250, 5)});
    for (int y = 1; y < h; y += 2) {
        // 32 to 40 pixels, cut to the width. At w = 40 row 1 gets 32 + 7 = 39, so left is 0 or 1;
        // in a picture narrower than 32 the run fills the row.
        const int length = std::max(1, std::min(w, 32 + (y * 7) % 9));
        const int left = (y * 13 + static_cast<int>(seed)) % (w - length + 1);
        for (int x = left; x < left + length; ++x)
            p.Set(x, y, noise.At(x, y));
    }
    return p;
}

Picture ReadAny(CBitmap& bitmap)
{
    BITMAP bm{};
    if (bitmap.GetSafeHandle() == nullptr || bitmap.GetObject(sizeof bm, &bm) == 0)
        return Picture();
    Picture p(bm.bmWidth, bm.bmHeight, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x)
            p.Set(x, y, dc.GetPixel(x, y));
    // The bitmap has to leave the context before dc is destroyed; it can be selected into one
    // context at a time.
    dc.SelectObject(pOld);
    return p;
}

std::vector<std::uint32_t> Raw(HBITMAP hbm)
{
    quillane::gdi::PixelAccess pa;
    if (hbm == nullptr || !quillane::gdi::AccessBitmapPixels(hbm, &pa))
        return {};
    std::vector<std::uint32_t> raw;
    // The stride counts pixels, not bytes. Copying width pixels from each row drops any padding,
    // so (x, y) lands at y * width + x.
    for (int y = 0; y < pa.height; ++y)
        raw.insert(raw.end(), pa.bits + static_cast<size_t>(y) * pa.stride,
                   pa.bits + static_cast<size_t>(y) * pa.stride + pa.width);
    return raw;
}

::testing::AssertionResult SameRaw(const std::vector<std::uint32_t>& expected, const std::vector<std::uint32_t>& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " pixels expected, " << actual.size() << " found";
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i]) {
            std::ostringstream out;
            out << "raw pixel " << i << ": expected 0x" << std::hex << expected[i] << ", found 0x" << actual[i];
            return ::testing::AssertionFailure() << out.str();
        }
    return ::testing::AssertionFailure();
}

void MarkFourthBytes(CBitmap& bitmap)
{
    quillane::gdi::PixelAccess pa;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(bitmap.GetSafeHandle()), &pa));
    // Starting at y % 3 sets the marks on diagonals: x = 0, 3, 6 in row 0, then 1, 4, 7 in row 1.
    // The OR keeps the colour bytes.
    for (int y = 0; y < pa.height; ++y)
        for (int x = (y % 3); x < pa.width; x += 3)
            pa.bits[static_cast<size_t>(y) * pa.stride + x] |= 0x5A000000u;
}

void MakeRawBitmap(CBitmap& bitmap, int w, int h, const std::vector<std::uint32_t>& pixels)
{
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
    ASSERT_TRUE(bitmap.CreateBitmap(w, h, 1, 32, nullptr));
    if (w == 0 || h == 0)
        return;
    const BITMAPINFO bi = DibInfo(w, -h, 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    ASSERT_EQ(h, ::SetDIBits(dc.GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(h),
                             pixels.data(), &bi, DIB_RGB_COLORS));
}

std::vector<std::uint32_t> SoftPixels(int w, int h, unsigned seed)
{
    const std::uint32_t key = quillane::gdi::ColourToPixel(kKey);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::uint32_t state = seed * 2654435761u + 7;
    std::uint32_t kind = 0;
    int left = 0; // pixels left in the run of this kind
    for (std::uint32_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        // left is tested before it is lowered, so a value of 2 gives a run of 3 pixels, and runs
        // last 1 to 40. They carry on across row ends.
        if (left-- <= 0) {
            kind = (state >> 28) % 4;
            left = static_cast<int>((state >> 16) % 40);
        }
        // Transparent, opaque, partly transparent, opaque in the key colour.
        const std::uint32_t alpha = kind == 0 ? 0 : kind == 2 ? (state >> 8) & 0xFF : 255;
        const std::uint32_t colour = kind == 3 ? key : state & 0x00FFFFFF;
        // Premultiplied: each colour byte at most the alpha.
        p = alpha << 24 | quillane::gdi::ScalePixel(colour, alpha);
    }
    return pixels;
}

void MakeMono(CBitmap& bitmap, const Picture& picture)
{
    ASSERT_TRUE(bitmap.CreateBitmap(picture.width, picture.height, 1, 1, nullptr));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            dc.SetPixel(x, y, picture.At(x, y));
    dc.SelectObject(pOld);
}

Picture Stencil(int w, int h, unsigned seed)
{
    Picture p = Noise(w, h, seed, {kBlack, RGB(0, 90, 200), RGB(250, 250, 5)});
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        state = state * 1664525u + 1013904223u;
        int left = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(w + 1));
        int right = left + static_cast<int>((state >> 4) % static_cast<std::uint32_t>(w - left + 1));
        if (y % 7 == 0)
            right = left;
        // Tested after the 7, so in rows divisible by both, such as 0 and 77, the full key row
        // wins over the empty one.
        if (y % 11 == 0) {
            left = 0;
            right = w;
        }
        // Where the remainder is 0 the noise pixel stays inside the key span: x = 0 in row 0, x =
        // 25 in row 1 (775 + 1 = 8 * 97).
        for (int x = left; x < right; ++x)
            if ((x * 31 + y) % 97 != 0)
                p.Set(x, y, kKey);
    }
    return p;
}

} // namespace quillane::test
