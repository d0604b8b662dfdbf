// DIB sections: storage the caller writes, laid out as the DIB format says
// (bottom row first for a positive height), seen by every raster call in
// the picture's own order; what GetObject tells of them; what they refuse;
// 32-bit DIB bits keeping the fourth byte; and premultiplying in place.
#include "GdiTestUtil.h"
#include "gdialpha.h"
#include "pixelrows.h"

#include <cstring>

namespace gditest {
namespace {

namespace gdi = quillane::gdi;

class DibSectionTest : public GdiTest
{};

// A 32-bit section of w x h (h negative: top-down) and its bits.
HBITMAP MakeSection(int w, int h, std::uint32_t** bits)
{
    const BITMAPINFO bi = DibInfo(w, h, 32);
    void* pv = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    *bits = static_cast<std::uint32_t*>(pv);
    return hbm;
}

TEST_F(DibSectionTest, TheBitsAreTheBitmapInTheOrderOfItsHeader)
{
    for (int sign : {1, -1}) {
        SCOPED_TRACE(sign > 0 ? "bottom-up" : "top-down");
        std::uint32_t* bits = nullptr;
        HBITMAP hbm = MakeSection(3, 2 * sign, &bits);
        ASSERT_NE(nullptr, hbm);
        ASSERT_NE(nullptr, bits);
        EXPECT_TRUE(std::all_of(bits, bits + 6, [](std::uint32_t p) { return p == 0; })) << "a new section is 0";
        // The first row in memory: the bottom row bottom-up, the top row top-down.
        bits[0] = 0x00FF0000; // red
        bits[2] = 0x0000FF00; // green
        const Rows firstRowRed = {"RKG", "KKK"};
        const Rows expected = sign > 0 ? Rows{"KKK", "RKG"} : firstRowRed;
        EXPECT_PICTURE(expected, Read(hbm));
        // Drawing through a context lands where the picture says.
        {
            Selected s(hbm);
            SetPixel(s.dc(), 1, 0, RGB(0, 0, 255));
        }
        EXPECT_EQ(0x000000FFu, bits[sign > 0 ? 4 : 1]);
        DeleteObject(hbm);
    }
}

TEST_F(DibSectionTest, MadeTheOtherWayUpUnlessTheHeightIsNegative)
{
    std::uint32_t* bits = nullptr;
    HBITMAP hbm = MakeSection(2, 3, &bits);
    // The bottom row in memory first: fill the picture's top row by a blit.
    HBITMAP colours = MakeColour({"RG", "BY", "MC"});
    {
        Selected to(hbm), from(colours);
        EXPECT_TRUE(BitBlt(to.dc(), 0, 0, 2, 3, from.dc(), 0, 0, SRCCOPY));
    }
    EXPECT_EQ(0x00FF00FFu, bits[0]) << "memory row 0 is the bottom row, magenta first";
    EXPECT_EQ(0x00FF0000u, bits[4]) << "memory row 2 is the top row, red first";
    // And back out, stretched, into an ordinary bitmap.
    HBITMAP wide = MakeColour(Filled(4, 3, 'K'));
    {
        Selected to(wide), from(hbm);
        EXPECT_TRUE(StretchBlt(to.dc(), 0, 0, 4, 3, from.dc(), 0, 0, 2, 3, SRCCOPY));
    }
    EXPECT_PICTURE((Rows{"RRGG", "BBYY", "MMCC"}), Read(wide));
    DeleteObject(wide);
    DeleteObject(colours);
    DeleteObject(hbm);
}

TEST_F(DibSectionTest, GetObjectDescribesTheSection)
{
    for (int sign : {1, -1}) {
        std::uint32_t* bits = nullptr;
        HBITMAP hbm = MakeSection(5, 4 * sign, &bits);
        BITMAP bm{};
        EXPECT_EQ(static_cast<int>(sizeof bm), GetObject(hbm, sizeof bm, &bm));
        EXPECT_EQ(bits, bm.bmBits);
        EXPECT_EQ(5, bm.bmWidth);
        EXPECT_EQ(4, bm.bmHeight);
        EXPECT_EQ(20, bm.bmWidthBytes);
        EXPECT_EQ(32, bm.bmBitsPixel);
        DIBSECTION ds{};
        EXPECT_EQ(static_cast<int>(sizeof ds), GetObject(hbm, sizeof ds, &ds));
        EXPECT_EQ(bits, ds.dsBm.bmBits);
        EXPECT_EQ(4 * sign, ds.dsBmih.biHeight);
        EXPECT_EQ(32, ds.dsBmih.biBitCount);
        EXPECT_EQ(80u, ds.dsBmih.biSizeImage);
        DeleteObject(hbm);
    }
    // An ordinary bitmap has no bits to give and no section to describe.
    HBITMAP plain = MakeColour({"RG"});
    DIBSECTION ds{};
    EXPECT_EQ(static_cast<int>(sizeof(BITMAP)), GetObject(plain, sizeof ds, &ds));
    EXPECT_EQ(nullptr, ds.dsBm.bmBits);
    DeleteObject(plain);
}

TEST_F(DibSectionTest, OnlyTopDownSectionsGivePixelRows)
{
    std::uint32_t* bits = nullptr;
    HBITMAP up = MakeSection(2, 2, &bits);
    HBITMAP down = MakeSection(2, -2, &bits);
    gdi::PixelAccess pixels;
    EXPECT_FALSE(gdi::AccessBitmapPixelsToRead(up, &pixels)) << "rows bottom first are no PixelAccess";
    ASSERT_TRUE(gdi::AccessBitmapPixelsToRead(down, &pixels));
    EXPECT_EQ(bits, pixels.bits);
    // The caller writes the bits unseen: nothing derived from them is kept,
    // however often the same pixels are seen. (Rows of 256 pixels not of the
    // key make runs that pay, in a bitmap that keeps what it derives.)
    std::uint32_t* wideBits = nullptr;
    for (int h : {2, -2}) {
        HBITMAP wide = MakeSection(256, h, &wideBits);
        gdi::BitmapKeyRuns(wide, 1);
        EXPECT_EQ(nullptr, gdi::BitmapKeyRuns(wide, 1)) << "height " << h;
        DeleteObject(wide);
    }
    DeleteObject(up);
    DeleteObject(down);
}

TEST_F(DibSectionTest, OtherFormatsAndBadArgumentsAreRefused)
{
    struct Case
    {
        const char* name;
        int w, h, bpp;
        DWORD compression;
        UINT usage;
        HANDLE section;
    };
    int mapping = 0;
    const Case cases[] = {
        {"24 bits", 4, 4, 24, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"8 bits", 4, 4, 8, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"bit fields", 4, 4, 32, BI_BITFIELDS, DIB_RGB_COLORS, nullptr},
        {"palette indices", 4, 4, 32, BI_RGB, DIB_PAL_COLORS, nullptr},
        {"a file mapping", 4, 4, 32, BI_RGB, DIB_RGB_COLORS, &mapping},
        {"no width", 0, 4, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"negative width", -4, 4, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"no height", 4, 0, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"too wide", gdi::kMaxBitmapSide + 1, 1, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"too many pixels", 20000, -20000, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO bi = DibInfo(c.w, c.h, c.bpp);
        bi.bmiHeader.biCompression = c.compression;
        void* bits = &mapping;
        EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &bi, c.usage, &bits, c.section, 0));
        EXPECT_EQ(nullptr, bits) << "the bits are NULL after a refusal";
    }
    void* bits = &mapping;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0));
    EXPECT_EQ(nullptr, bits);
    // Without a place for the bits it is still made.
    const BITMAPINFO bi = DibInfo(2, 2, 32);
    HBITMAP hbm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
    EXPECT_NE(nullptr, hbm);
    DeleteObject(hbm);
}

TEST_F(DibSectionTest, ThirtyTwoBitDibBitsKeepTheFourthByte)
{
    std::uint32_t* bits = nullptr;
    HBITMAP section = MakeSection(2, -1, &bits);
    bits[0] = 0x80402010;
    bits[1] = 0xFF00FF00;
    // GetDIBits at 32 bits, then SetDIBits at 32 bits into a compatible bitmap.
    BITMAPINFO bi = DibInfo(2, 1, 32);
    std::uint32_t buffer[2] = {};
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(1, GetDIBits(screen, section, 0, 1, buffer, &bi, DIB_RGB_COLORS));
    EXPECT_EQ(0x80402010u, buffer[0]);
    HBITMAP copy = CreateCompatibleBitmap(screen, 2, 1);
    EXPECT_EQ(1, SetDIBits(screen, copy, 0, 1, buffer, &bi, DIB_RGB_COLORS));
    gdi::PixelAccess pixels;
    ASSERT_TRUE(gdi::AccessBitmapPixelsToRead(copy, &pixels));
    EXPECT_EQ(0x80402010u, pixels.bits[0]);
    EXPECT_EQ(0xFF00FF00u, pixels.bits[1]);
    // Through 24 bits the fourth byte is gone.
    BITMAPINFO bi24 = DibInfo(2, 1, 24);
    std::uint8_t buffer24[8] = {};
    EXPECT_EQ(1, GetDIBits(screen, section, 0, 1, buffer24, &bi24, DIB_RGB_COLORS));
    EXPECT_EQ(1, SetDIBits(screen, copy, 0, 1, buffer24, &bi24, DIB_RGB_COLORS));
    EXPECT_EQ(0x00402010u, pixels.bits[0]);
    ReleaseDC(nullptr, screen);
    DeleteObject(copy);
    DeleteObject(section);
}

TEST_F(DibSectionTest, PremultiplyingTurnsStraightAlphaIntoPremultiplied)
{
    std::uint32_t* bits = nullptr;
    HBITMAP hbm = MakeSection(4, 1, &bits);
    // Straight: half-transparent white, opaque red, transparent green, a
    // quarter-opaque grey whose product rounds up (102 * 64 / 255 = 25.6).
    const std::uint32_t straight[4] = {0x80FFFFFF, 0xFFFF0000, 0x0000FF00, 0x40666666};
    std::memcpy(bits, straight, sizeof straight);
    ASSERT_FALSE(gdi::IsPremultipliedRow(bits, 4)) << "straight white at half alpha is over its alpha";
    EXPECT_TRUE(gdi::PremultiplyBitmapAlpha(hbm));
    const std::uint32_t expected[4] = {0x80808080, 0xFFFF0000, 0x00000000, 0x401A1A1A};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(expected[i], bits[i]) << "pixel " << i;
    EXPECT_TRUE(gdi::IsPremultipliedRow(bits, 4));
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    EXPECT_FALSE(gdi::PremultiplyBitmapAlpha(mask)) << "a monochrome bitmap has no alpha";
    EXPECT_FALSE(gdi::PremultiplyBitmapAlpha(nullptr));
    DeleteObject(mask);
    DeleteObject(hbm);
}

} // namespace
} // namespace gditest
