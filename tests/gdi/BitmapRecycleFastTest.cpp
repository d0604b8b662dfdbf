// The pixel storage of large deleted bitmaps is handed to the next bitmap of
// about the same size. Every new bitmap still starts black, a bitmap whose
// deletion waits for its context keeps its pixels, and nothing changes in
// the object counts.
#include <cstdint>

#include "GdiTestUtil.h"

namespace gditest {
namespace {

using quillane::gdi::AccessBitmapPixels;
using quillane::gdi::PixelAccess;

class BitmapRecycleTest : public GdiTest
{};

// Large enough to be kept when deleted.
constexpr int kW = 1024;
constexpr int kH = 512;

// A colour bitmap of w x h pixels with every pixel set to v.
HBITMAP Painted(int w, int h, std::uint32_t v)
{
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
    PixelAccess px;
    EXPECT_TRUE(AccessBitmapPixels(bm, &px));
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            px.bits[static_cast<size_t>(y) * px.stride + x] = v;
    return bm;
}

// The number of pixels of a colour bitmap that are not v (-1: unreadable).
long long CountNot(HBITMAP bm, std::uint32_t v)
{
    PixelAccess px;
    if (!AccessBitmapPixels(bm, &px))
        return -1;
    long long n = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            n += px.bits[static_cast<size_t>(y) * px.stride + x] != v;
    return n;
}

TEST_F(BitmapRecycleTest, NewBitmapsStartBlackAfterLargeOnesAreDeleted)
{
    struct Case
    {
        const char* name;
        int w, h;
    } cases[] = {
        {"same size", kW, kH},
        {"a little smaller", kW, kH - 64},
        {"larger", kW, kH + 64},
        {"much smaller", kW / 4, kH / 4},
    };
    HDC screen = GetDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 3; ++round) {
            HBITMAP old = Painted(kW, kH, 0x00123456u);
            ASSERT_TRUE(DeleteObject(old));
            HBITMAP made = CreateCompatibleBitmap(screen, c.w, c.h);
            ASSERT_NE(made, nullptr);
            BITMAP info{};
            ASSERT_TRUE(GetObject(made, sizeof info, &info));
            EXPECT_EQ(info.bmWidth, c.w);
            EXPECT_EQ(info.bmHeight, c.h);
            EXPECT_EQ(CountNot(made, 0), 0) << "pixels left from the deleted bitmap";
            HBITMAP made2 = CreateBitmap(c.w, c.h, 1, 32, nullptr);
            EXPECT_EQ(CountNot(made2, 0), 0);
            DeleteObject(made2);
            DeleteObject(made);
        }
    }
    ReleaseDC(nullptr, screen);
}

TEST_F(BitmapRecycleTest, MonochromeBitmapsStartAtZero)
{
    DeleteObject(Painted(kW, kH, 0x00FFFFFFu));
    HBITMAP mono = CreateBitmap(kW, kH, 1, 1, nullptr);
    const Rows rows = Read(mono);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kH));
    for (const std::string& row : rows)
        ASSERT_EQ(row, std::string(kW, '0'));
    DeleteObject(mono);
}

TEST_F(BitmapRecycleTest, ABitmapStillSelectedKeepsItsPixels)
{
    HBITMAP held = Painted(kW, kH, 0x00FF0000u);
    {
        Selected sel(held);
        // Deleted while selected: it lives on until it is selected out.
        ASSERT_TRUE(DeleteObject(held));
        HBITMAP made = CreateBitmap(kW, kH, 1, 32, nullptr);
        EXPECT_EQ(CountNot(made, 0), 0);
        EXPECT_EQ(GetPixel(sel.dc(), 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(sel.dc(), kW - 1, kH - 1), RGB(255, 0, 0));
        DeleteObject(made);
    }
    // Selected out, it is freed; the next bitmap starts black all the same.
    HBITMAP next = CreateBitmap(kW, kH, 1, 32, nullptr);
    EXPECT_EQ(CountNot(next, 0), 0);
    DeleteObject(next);
}

} // namespace
} // namespace gditest
