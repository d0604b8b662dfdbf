// The bitmap helpers: whole and partial copies with their recorded sizes, the
// 24-bit header and single-pixel reads.
#include "BitmapUtils.h"
#include "ObjectCounts.h"
#include "Picture.h"
#include "gdiplatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace quillane::test;

// Rows run top to bottom and letters left to right. As the GetBitmapPixel cases below read them, R
// at (0, 0) is red, K at (3, 0) black, M at (1, 1) magenta and o at (3, 1) kOrange. Width and
// height differ, so a swapped size shows up.
const std::vector<std::string> kFourByThree = {
    "RGBK",
    "YMWo",
    "KKRG",
};

// The size recorded on the bitmap object, which is separate from its pixel size: a bitmap that
// nobody recorded a size for gives 0 x 0, however many pixels it has.
CSize Dimension(const CBitmap& bmp)
{
    return bmp.GetBitmapDimension();
}

class BitmapUtilsTest : public GivesObjectsBack<>
{
protected:
};

TEST_F(BitmapUtilsTest, CopyBitmapCopiesPixelsAndRecordsSize)
{
    CBitmap src;
    MakeBitmap(src, kFourByThree, kPal);
    CBitmap dst;
    ASSERT_TRUE(CopyBitmap(src, dst));
    ASSERT_NE(dst.GetSafeHandle(), nullptr);
    EXPECT_NE(dst.GetSafeHandle(), src.GetSafeHandle());
    EXPECT_EQ(Dimension(dst), CSize(4, 3));
    EXPECT_EQ(Dimension(src), CSize(0, 0)) << "the source's recorded size is not touched";
    EXPECT_TRUE(SamePicture(PictureFromRows(kFourByThree, kPal), ReadBitmap(dst), kPal));

    // The copy is independent of the source.
    src.DeleteObject();
    EXPECT_TRUE(SamePicture(PictureFromRows(kFourByThree, kPal), ReadBitmap(dst), kPal));
}

TEST_F(BitmapUtilsTest, CopyBitmapReplacesTheDestinationsBitmap)
{
    CBitmap src;
    MakeBitmap(src, kFourByThree, kPal);
    CBitmap dst;
    MakeBitmap(dst, {"GG", "GG"}, kPal);
    // Counted once both bitmaps exist, so the copy must create one object and delete one to come
    // out even.
    const int before = LiveObjects();
    ASSERT_TRUE(CopyBitmap(src, dst));
    EXPECT_EQ(LiveObjects(), before) << "the old destination bitmap is deleted";
    EXPECT_TRUE(SamePicture(PictureFromRows(kFourByThree, kPal), ReadBitmap(dst), kPal));
}

TEST_F(BitmapUtilsTest, CopyBitmapFromNothingFailsAndLeavesTheDestination)
{
    CBitmap empty;
    CBitmap dst;
    MakeBitmap(dst, {"RG"}, kPal);
    // The handle shows that the bitmap was not replaced, and the pixel check below that it was not
    // drawn over either.
    const HGDIOBJ before = dst.GetSafeHandle();
    EXPECT_FALSE(CopyBitmap(empty, dst));
    EXPECT_EQ(dst.GetSafeHandle(), before);
    EXPECT_TRUE(SamePicture(PictureFromRows({"RG"}, kPal), ReadBitmap(dst), kPal));

    CBitmap none;
    EXPECT_FALSE(CopyBitmap(empty, none));
    EXPECT_EQ(none.GetSafeHandle(), nullptr);
}

TEST_F(BitmapUtilsTest, CopyBitmapOntoItselfKeepsThePicture)
{
    // Source and destination are one object here, so the pixels have to be copied before the old
    // bitmap is given up.
    CBitmap bmp;
    MakeBitmap(bmp, kFourByThree, kPal);
    ASSERT_TRUE(CopyBitmap(bmp, bmp));
    EXPECT_TRUE(SamePicture(PictureFromRows(kFourByThree, kPal), ReadBitmap(bmp), kPal));
    EXPECT_EQ(Dimension(bmp), CSize(4, 3));
}

TEST_F(BitmapUtilsTest, CopyBitmapRectCutsTheRectangle)
{
    // Each pixel's colour tells its place: red is 5x, at most 195, and green is 7y, at most 203,
    // so neither overflows a byte and no two pixels match. A cut that is off by one pixel cannot
    // pass.
    Picture big(40, 30, RGB(0, 0, 0));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            big.Set(x, y, RGB(x * 5, y * 7, 100));
    CBitmap src;
    MakeBitmap(src, big);

    ScreenDC screen;
    CBitmap dst;
    // Right and bottom are exclusive, so the cut is 30 - 10 = 20 wide and 25 - 20 = 5 high. Its
    // first pixel comes from (10, 20), which is RGB(50, 140, 100).
    EXPECT_TRUE(CopyBitmapRect(src, dst, CRect(10, 20, 30, 25), &screen));
    EXPECT_EQ(Dimension(dst), CSize(20, 5));
    Picture expected(20, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            expected.Set(x, y, big.At(x + 10, y + 20));
    EXPECT_TRUE(SamePicture(expected, ReadBitmap(static_cast<HBITMAP>(dst.GetSafeHandle()))));
}

TEST_F(BitmapUtilsTest, CopyBitmapRectReplacesTheDestinationAndMayCutItself)
{
    CBitmap bmp;
    MakeBitmap(bmp, kFourByThree, kPal);
    ScreenDC screen;
    const int before = LiveObjects();
    // Columns 1 and 2 of rows 1 and 2 remain: YMWo gives MW and KKRG gives KR. The object count
    // stays level because the cut takes the place of the bitmap it was read from.
    EXPECT_TRUE(CopyBitmapRect(bmp, bmp, CRect(1, 1, 3, 3), &screen));
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(Dimension(bmp), CSize(2, 2));
    EXPECT_TRUE(SamePicture(PictureFromRows({"MW", "KR"}, kPal), ReadBitmap(bmp), kPal));
}

TEST_F(BitmapUtilsTest, CopyBitmapRectOfAnEmptyRectangleRecordsNoSize)
{
    CBitmap src;
    MakeBitmap(src, kFourByThree, kPal);
    ScreenDC screen;
    CBitmap dst;
    // A rectangle without width or height still counts as success; the recorded size is what tells
    // the caller that nothing was cut.
    EXPECT_TRUE(CopyBitmapRect(src, dst, CRect(2, 1, 2, 1), &screen));
    EXPECT_EQ(Dimension(dst), CSize(0, 0));
}

TEST_F(BitmapUtilsTest, CreateBitmapInfo24RowSizes)
{
    struct Case
    {
        int width, height;
        DWORD sizeImage;
    };
    // Rows take three bytes a pixel, rounded up to a multiple of four. Width 5 needs 15 bytes and
    // gets 16; width 54 needs 162 and gets 164, which over 75 rows makes 12300.
    const Case cases[] = {
        {1, 1, 4}, {4, 1, 12}, {5, 1, 16}, {54, 75, 12300}, {3, 2, 24}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        // The caller owns the header, and each pass of the loop frees its own.
        std::unique_ptr<BITMAPINFO> pbmi(CreateBitmapInfo24(c.width, c.height));
        ASSERT_NE(pbmi, nullptr);
        const BITMAPINFOHEADER& h = pbmi->bmiHeader;
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, BI_RGB);
        EXPECT_EQ(h.biSizeImage, c.sizeImage);
        EXPECT_EQ(h.biXPelsPerMeter, 0);
        EXPECT_EQ(h.biYPelsPerMeter, 0);
        EXPECT_EQ(h.biClrUsed, 0u);
        EXPECT_EQ(h.biClrImportant, 0u);
        const RGBQUAD& q = pbmi->bmiColors[0];
        EXPECT_EQ(q.rgbBlue | q.rgbGreen | q.rgbRed | q.rgbReserved, 0);
    }
}

TEST_F(BitmapUtilsTest, GetBitmapPixel)
{
    CBitmap bmp;
    MakeBitmap(bmp, kFourByThree, kPal);
    struct Case
    {
        POINT pt;
        COLORREF expected;
    };
    // The last four points lie just past the right edge, just below the bottom, left of the
    // bitmap, and outside in both directions. They give CLR_INVALID, which no real colour equals.
    const Case cases[] = {
        {{0, 0}, RGB(255, 0, 0)}, {{3, 0}, RGB(0, 0, 0)}, {{3, 1}, kOrange},      {{1, 1}, RGB(255, 0, 255)},
        {{4, 0}, CLR_INVALID},    {{0, 3}, CLR_INVALID},  {{-1, 0}, CLR_INVALID}, {{5, -1}, CLR_INVALID},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBitmapPixel(c.pt, &bmp), c.expected) << "(" << c.pt.x << ", " << c.pt.y << ")";

    // Without a bitmap the answer is 0, the same value as a black pixel, and not the CLR_INVALID
    // of a point outside.
    CBitmap empty;
    EXPECT_EQ(GetBitmapPixel(POINT{0, 0}, &empty), 0u);
    EXPECT_EQ(GetBitmapPixel(POINT{0, 0}, nullptr), 0u);
}

// A pixel as a new memory context that selects the bitmap reads it.
COLORREF PixelThroughAContext(const POINT& pt, CBitmap* pBitmap)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(pBitmap);
    const COLORREF cr = dc.GetPixel(pt.x, pt.y);
    // A null pOld means the select failed, so GetPixel has read the bitmap the context began with
    // and there is nothing to put back. Otherwise the bitmap must be released here, or the next
    // context could not select it.
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    return cr;
}

TEST_F(BitmapUtilsTest, GetBitmapPixelReadsAsAContextDoes)
{
    // Colour pixels with a fourth byte, a monochrome bitmap, and a bitmap
    // that another context holds (which no new context can select).
    CBitmap colour;
    MakeBitmap(colour, kFourByThree, kPal);
    quillane::gdi::PixelAccess pa;
    ASSERT_TRUE(quillane::gdi::AccessBitmapPixels(static_cast<HBITMAP>(colour.GetSafeHandle()), &pa));
    // Sets bits in the top byte of the second pixel in memory. A COLORREF from GetPixel carries no
    // such byte, so GetBitmapPixel has to mask it off to agree.
    pa.bits[1] |= 0x7F000000u;
    CBitmap mono;
    // No initial bits are given; the test needs only that both ways of reading agree, not what the
    // pixels hold.
    ASSERT_TRUE(mono.CreateBitmap(4, 3, 1, 1, nullptr));
    CBitmap held;
    MakeBitmap(held, kFourByThree, kPal);
    CDC holder;
    holder.CreateCompatibleDC(nullptr);
    CBitmap* pOld = holder.SelectObject(&held);
    for (CBitmap* pBitmap : {&colour, &mono, &held})
        for (int y = -1; y <= 3; ++y)
            for (int x = -1; x <= 4; ++x)
                EXPECT_EQ(GetBitmapPixel(POINT{x, y}, pBitmap), PixelThroughAContext(POINT{x, y}, pBitmap))
                    << "(" << x << ", " << y << ")";
    // Selected out before the two objects are destroyed, since GDI does not delete a bitmap that a
    // context still holds.
    holder.SelectObject(pOld);
}

} // namespace
