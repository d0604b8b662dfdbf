// Bitmaps: creation and limits, formats of compatible bitmaps, dimensions,
// descriptions and device-independent bits.
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "afxgdi.h"
#include "GdiTestUtil.h"
#include "pixelrows.h"

namespace gditest {
namespace {

using quillane::gdi::AccessBitmapPixels;
using quillane::gdi::PixelAccess;

// Tests bitmaps through the handle functions, CBitmap and the accessors of quillane::gdi, and then
// the copying of device-independent bits in and out. Most pictures are written as rows of letters:
// MakeColour turns them into a bitmap and Read turns a bitmap back, while tests of a memory layout
// spell out the bytes. BitmapTest covers creation, descriptions, live storage, kept key runs and
// selection. DibTest adds a screen context for GetDIBits and SetDIBits, taken before each test and
// released after it. Several tests end by using a deleted handle, which has to be refused.
class BitmapTest : public GdiTest
{};

// Returns 0 if GetObject refuses the handle. No caller expects 0, so a bitmap that could not be
// made shows up as a wrong depth.
int BitsPixel(HBITMAP bm)
{
    BITMAP info{};
    return GetObject(bm, sizeof info, &info) ? info.bmBitsPixel : 0;
}

TEST_F(BitmapTest, CreateBitmapSizesAndFormats)
{
    // bpp is the depth the bitmap reports, which may differ from the bits asked for: 24 is kept as
    // 32. INT_MAX by INT_MAX is there for the multiplication, as the product wraps to 1 in 32 bits
    // and would pass a limit checked afterwards.
    struct Case
    {
        const char* name;
        int w, h;
        UINT planes, bits;
        bool made;
        int bpp;
    } cases[] = {
        {"mask", 5, 3, 1, 1, true, 1},
        {"colour 32", 5, 3, 1, 32, true, 32},
        {"colour 24", 5, 3, 1, 24, true, 32},
        {"no width", 0, 3, 1, 32, true, 32},
        {"no height", 4, 0, 1, 1, true, 1},
        {"negative width", -1, 3, 1, 32, false, 0},
        {"negative height", 3, -1, 1, 1, false, 0},
        {"wider than the limit", quillane::gdi::kMaxBitmapSide + 1, 1, 1, 32, false, 0},
        {"more pixels than the limit", 32768, 16385, 1, 32, false, 0},
        {"absurd", INT_MAX, INT_MAX, 1, 32, false, 0},
        {"unsupported depth", 4, 4, 1, 8, false, 0},
        {"two planes of one bit", 4, 4, 2, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP bm = CreateBitmap(c.w, c.h, c.planes, c.bits, nullptr);
        EXPECT_EQ(c.made, bm != nullptr);
        // A refused size has no description to check.
        if (!bm)
            continue;
        BITMAP info{};
        EXPECT_EQ(static_cast<int>(sizeof info), GetObject(bm, sizeof info, &info));
        EXPECT_EQ(0, info.bmType);
        // An extent of 0 is reported as 0 and not raised to 1.
        EXPECT_EQ(c.w, info.bmWidth);
        EXPECT_EQ(c.h, info.bmHeight);
        EXPECT_EQ(1, info.bmPlanes);
        EXPECT_EQ(c.bpp, info.bmBitsPixel);
        // Mask rows are padded to 16 bits, so 5 pixels take (5 + 15) / 16 * 2 = 2 bytes. Colour
        // rows take 4 bytes a pixel, 20 for a width of 5, even where 24 bits were asked for.
        EXPECT_EQ(c.bpp == 1 ? (c.w + 15) / 16 * 2 : c.w * 4, info.bmWidthBytes);
        DeleteObject(bm);
    }
}

TEST_F(BitmapTest, NewBitmapsAreZero)
{
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, nullptr);
    EXPECT_PICTURE((Rows{"000", "000"}), Read(mask));
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, 3, 2);
    EXPECT_PICTURE((Rows{"KKK", "KKK"}), Read(colour));
    ReleaseDC(nullptr, screen);
    DeleteObject(mask);
    DeleteObject(colour);
}

TEST_F(BitmapTest, CreateBitmapWithBitsReadsEvenPaddedRows)
{
    // 3x2 mask, rows padded to 2 bytes: 101 / 010.
    const unsigned char maskBits[] = {0xA0, 0x00, 0x40, 0x00};
    // The leftmost pixel is the highest bit: 0xA0 is 10100000 and gives 101, 0x40 is 01000000 and
    // gives 010. The first row in memory is the top one.
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, maskBits);
    EXPECT_PICTURE((Rows{"101", "010"}), Read(mask));
    // 1x2 colour at 24 bits: 3 bytes a row padded to 4.
    const unsigned char rgb24[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
    // Bytes go blue, green, red, so 00 00 FF is red. The fourth byte of each row is padding; a
    // reader that skipped it wrongly would start the second row one byte off.
    HBITMAP c24 = CreateBitmap(1, 2, 1, 24, rgb24);
    EXPECT_PICTURE((Rows{"R", "B"}), Read(c24));
    // 2x1 colour at 32 bits: B, G, R, unused (which is dropped).
    const unsigned char rgb32[] = {0x00, 0xFF, 0x00, 0x77, 0xFF, 0xFF, 0x00, 0x00};
    HBITMAP c32 = CreateBitmap(2, 1, 1, 32, rgb32);
    EXPECT_PICTURE((Rows{"GC"}), Read(c32));
    BITMAP desc{};
    GetObject(c32, sizeof desc, &desc);
    // The cast is needed because bmBits is a pointer to writable memory. The array itself is
    // const, so nothing may be written through it.
    desc.bmBits = const_cast<unsigned char*>(rgb32);
    HBITMAP indirect = CreateBitmapIndirect(&desc);
    EXPECT_PICTURE((Rows{"GC"}), Read(indirect));
    for (HBITMAP b : {mask, c24, c32, indirect})
        DeleteObject(b);
}

TEST_F(BitmapTest, CompatibleBitmapsTakeTheContextFormat)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 2, 2);
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    HBITMAP surfaceBm = CreateCompatibleBitmap(screen, 2, 2);
    HDC surface = quillane::gdi::CreateSurfaceDC(surfaceBm);
    // A null select leaves the context as it is, which is how the new memory context gets tested
    // with the bitmap it was made with.
    struct Case
    {
        const char* name;
        HDC dc;
        HBITMAP select;
        int bpp;
    } cases[] = {
        {"screen", screen, nullptr, 32},
        {"window surface", surface, nullptr, 32},
        {"new memory context (1x1 monochrome)", memory, nullptr, 1},
        {"memory context holding colour", memory, colour, 32},
        {"memory context holding a mask", memory, mask, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGDIOBJ old = c.select ? SelectObject(c.dc, c.select) : nullptr;
        HBITMAP made = CreateCompatibleBitmap(c.dc, 3, 1);
        EXPECT_EQ(c.bpp, BitsPixel(made));
        DeleteObject(made);
        // Puts the former bitmap back, so the next case finds the context as new and the case's
        // own bitmap can be deleted at the end.
        if (old)
            SelectObject(c.dc, old);
    }
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(nullptr, 3, 1));
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(screen, -3, 1));
    EXPECT_EQ(nullptr, CreateCompatibleBitmap(screen, 40000, 1));
    // Zero by zero is allowed, while the negative side and the side of 40000 above are refused.
    HBITMAP empty = CreateCompatibleBitmap(screen, 0, 0);
    EXPECT_NE(nullptr, empty);
    // The screen context serves as a source of format only; even its first pixel cannot be read.
    EXPECT_EQ(CLR_INVALID, GetPixel(screen, 0, 0));
    DeleteObject(empty);
    // The surface context goes before surfaceBm, the bitmap it was made on.
    DeleteDC(surface);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (HBITMAP b : {colour, mask, surfaceBm})
        DeleteObject(b);
}

TEST_F(BitmapTest, DimensionIsKeptWithTheBitmap)
{
    HBITMAP bm = CreateBitmap(4, 3, 1, 32, nullptr);
    // Starts at 7 so that the zeros below are known to have been written by the call.
    SIZE s{7, 7};
    EXPECT_TRUE(GetBitmapDimensionEx(bm, &s));
    EXPECT_EQ(0, s.cx);
    EXPECT_EQ(0, s.cy);
    SIZE old{7, 7};
    // Returns the previous pair through old. The recorded size is free data: 400 x 300 is accepted
    // for a bitmap of 4 x 3 pixels.
    EXPECT_TRUE(SetBitmapDimensionEx(bm, 400, 300, &old));
    EXPECT_EQ(0, old.cx);
    EXPECT_EQ(0, old.cy);
    EXPECT_TRUE(SetBitmapDimensionEx(bm, 54, 75, nullptr));
    GetBitmapDimensionEx(bm, &s);
    EXPECT_EQ(54, s.cx);
    EXPECT_EQ(75, s.cy);
    CBitmap wrapper;
    // Hands the bitmap over to the wrapper, whose destructor deletes it; that is why no
    // DeleteObject follows.
    wrapper.Attach(bm);
    // Returns the size recorded before, which was set through the handle, so both ways share one
    // record.
    EXPECT_EQ(CSize(54, 75), wrapper.SetBitmapDimension(4, 3));
    EXPECT_EQ(CSize(4, 3), wrapper.GetBitmapDimension());
    BITMAP info{};
    EXPECT_EQ(static_cast<int>(sizeof info), wrapper.GetBitmap(&info));
    EXPECT_EQ(4, info.bmWidth);
}

TEST_F(BitmapTest, GetObjectWantsRoomForTheWholeDescription)
{
    HBITMAP bm = CreateBitmap(4, 3, 1, 32, nullptr);
    BITMAP info{};
    // Without a buffer the call answers with the size it needs.
    EXPECT_EQ(static_cast<int>(sizeof(BITMAP)), GetObject(bm, 0, nullptr));
    // One byte too few gives 0 and writes nothing, not even the fields that would fit. The width
    // staying 0, and not becoming 4, shows it.
    EXPECT_EQ(0, GetObject(bm, sizeof info - 1, &info));
    EXPECT_EQ(0, info.bmWidth);
    DeleteObject(bm);
    EXPECT_EQ(0, GetObject(bm, sizeof info, &info));
}

TEST_F(BitmapTest, AccessBitmapPixelsGivesTheLiveStorage)
{
    HBITMAP bm = MakeColour({"RGB", "KWY"});
    PixelAccess px;
    ASSERT_TRUE(AccessBitmapPixels(bm, &px));
    EXPECT_EQ(3, px.width);
    EXPECT_EQ(2, px.height);
    // Counted in pixels, not bytes.
    EXPECT_EQ(3, px.stride);
    EXPECT_EQ(32, px.bitsPerPixel);
    // Pixels are 0x00RRGGBB. Index 5 below is row 1, column 2, found as 1 * 3 + 2.
    EXPECT_EQ(0x00FF0000u, px.bits[0]);
    EXPECT_EQ(0x0000FF00u, px.bits[1]);
    EXPECT_EQ(0x00FFFF00u, px.bits[5]);
    // Writes column 1 of row 1 straight into the bitmap. Read sees the change, so px refers to the
    // storage itself and not to a copy.
    px.bits[4] = 0x000000FF;
    EXPECT_PICTURE((Rows{"RGB", "KBY"}), Read(bm));
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
    // Only colour bitmaps give out their pixels this way.
    EXPECT_FALSE(AccessBitmapPixels(mask, &px));
    DeleteObject(mask);
    DeleteObject(bm);
    // The deletion also ends the life of px.bits from the earlier call.
    EXPECT_FALSE(AccessBitmapPixels(bm, &px));
}

// Colour pixels begin on a 64-byte line however the bitmap was made, its
// storage recycled from a deleted one or the caller's to overwrite.
TEST_F(BitmapTest, ColourPixelsBeginOnACacheLine)
{
    HDC screen = GetDC(nullptr);
    const std::function<HBITMAP()> makers[] = {
        [] { return CreateBitmap(3, 2, 1, 32, nullptr); },
        [&] { return CreateCompatibleBitmap(screen, 400, 300); },
        [&] { return quillane::gdi::CreateCompatibleBitmapToOverwrite(screen, 400, 300); },
        [] {
            return MakeColour({"RGB", "KWY"});
        },
    };
    // In the second round the bitmaps of the first are already deleted, so their storage can come
    // back and is held to the same alignment.
    for (int round = 0; round < 2; ++round) {
        for (const auto& make : makers) {
            HBITMAP bm = make();
            PixelAccess px;
            ASSERT_TRUE(AccessBitmapPixels(bm, &px));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(px.bits) % 64, 0u);
            DeleteObject(bm);
        }
    }
    ReleaseDC(nullptr, screen);
}

// A bitmap's key runs are made at the second sighting of unchanged pixels
// and kept with it. Every call that may write its pixels drops them, so the
// next ask only notes the pixels again; calls that only read them leave
// them. Storage handed out for writes at any later time leaves the bitmap
// without runs for good.
TEST_F(BitmapTest, KeyRunsGoWithEveryWriteAndOnlyThen)
{
    using quillane::gdi::BitmapKeyRuns;
    constexpr std::uint32_t kKeyPixel = 0x00FF00FFu;
    // 256 x 4 of the key with one run a row: long enough runs to be kept.
    HBITMAP other = CreateBitmap(3, 2, 1, 32, nullptr);
    // Wide enough that one run a row is worth keeping, in contrast to the 3 x 2 bitmap above.
    HBITMAP bm = CreateBitmap(256, 4, 1, 32, nullptr);
    // Has to paint exactly kKeyPixel. Red and blue are equal in this colour, so the differing byte
    // orders of RGB and of a pixel do not matter.
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    BITMAPINFO bi = DibInfo(256, 4, 32);
    std::vector<std::uint32_t> bits(256 * 4, kKeyPixel);
    const POINT points[3] = {{0, 0}, {3, 0}, {0, 2}};
    PixelAccess px;
    {
        // Both selections end with this block, before the bitmaps are used by handle alone and
        // deleted below.
        Selected target(bm);
        Selected source(other);
        const HDC dc = target.dc();
        const RECT all{0, 0, 256, 4};
        const RECT rc{0, 0, 2, 2};
        // The key, then a run in every row, and runs made.
        auto reset = [&] {
            // These three calls write, so they drop whatever runs the previous case left. Rows 0
            // and 1 end up with pixels 0 and 1 off the key, rows 2 and 3 with pixels 10 to 29.
            FillRect(dc, &all, key);
            FillRect(dc, &rc, brush);
            PatBlt(dc, 10, 2, 20, 2, BLACKNESS);
            EXPECT_EQ(BitmapKeyRuns(bm, kKeyPixel), nullptr) << "the first sighting only notes the pixels";
            return BitmapKeyRuns(bm, kKeyPixel);
        };
        struct Case
        {
            const char* name;
            std::function<void()> call;
            bool bWrites;
        };
        // A writing call counts even if no value changes: the FillRect case paints the same brush
        // over the same rectangle as reset does, and the runs have to go all the same.
        const std::vector<Case> cases = {
            {"Rectangle", [&] { Rectangle(dc, 0, 0, 3, 2); }, true},
            {"Ellipse", [&] { Ellipse(dc, 0, 0, 4, 3); }, true},
            {"Polygon", [&] { Polygon(dc, points, 3); }, true},
            {"LineTo", [&] { LineTo(dc, 3, 2); }, true},
            {"FillRect", [&] { FillRect(dc, &rc, brush); }, true},
            {"FrameRect", [&] { FrameRect(dc, &rc, brush); }, true},
            {"FillRgn", [&] { FillRgn(dc, rgn, brush); }, true},
            {"ExtTextOut, opaque", [&] { ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr); }, true},
            {"BitBlt into it", [&] { BitBlt(dc, 1, 1, 2, 1, source.dc(), 0, 0, SRCCOPY); }, true},
            {"StretchBlt into it", [&] { StretchBlt(dc, 0, 0, 4, 3, source.dc(), 0, 0, 3, 2, SRCCOPY); }, true},
            {"PatBlt", [&] { PatBlt(dc, 0, 0, 1, 1, BLACKNESS); }, true},
            {"SetPixel", [&] { SetPixel(dc, 2, 1, RGB(1, 2, 3)); }, true},
            {"SetDIBits", [&] { SetDIBits(dc, bm, 0, 4, bits.data(), &bi, DIB_RGB_COLORS); }, true},
            {"storage to write now", [&] { quillane::gdi::AccessBitmapPixelsToWrite(bm, &px); }, true},
            {"GetPixel", [&] { GetPixel(dc, 1, 1); }, false},
            {"BitBlt out of it", [&] { BitBlt(source.dc(), 0, 0, 2, 1, dc, 0, 0, SRCCOPY); }, false},
            {"GetDIBits", [&] { GetDIBits(dc, bm, 0, 4, bits.data(), &bi, DIB_RGB_COLORS); }, false},
            {"storage to read", [&] { quillane::gdi::AccessBitmapPixelsToRead(bm, &px); }, false},
            {"recorded size set", [&] { SetBitmapDimensionEx(bm, 9, 9, nullptr); }, false},
            {"another bitmap's runs", [&] { BitmapKeyRuns(other, kKeyPixel); }, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const quillane::gdi::KeyRuns* before = reset();
            // Stops the test here, since the pointer is used on the next line.
            ASSERT_NE(before, nullptr);
            // A run is a stretch of pixels that are not the key, stored as its start and the
            // position after its end: the black bar at 10, 20 wide, gives 10 and 30.
            ASSERT_EQ(before->Row(2).size(), 2u);
            EXPECT_EQ(before->Row(2)[0], 10);
            EXPECT_EQ(before->Row(2)[1], 30);
            c.call();
            if (c.bWrites) {
                // After a write, before may point at runs that are gone, so it is not looked at
                // again in this branch.
                EXPECT_EQ(BitmapKeyRuns(bm, kKeyPixel), nullptr);
                EXPECT_NE(BitmapKeyRuns(bm, kKeyPixel), nullptr) << "made again at the second sighting";
            } else {
                // Compares the pointers: the very same runs have to be returned, not equal ones
                // built anew.
                EXPECT_EQ(BitmapKeyRuns(bm, kKeyPixel), before);
            }
        }
        ASSERT_NE(reset(), nullptr);
        // Runs are kept for one key at a time, so a new key needs its own two sightings.
        EXPECT_EQ(BitmapKeyRuns(bm, 0), nullptr) << "another key starts over";
        EXPECT_NE(BitmapKeyRuns(bm, 0), nullptr);
        // The first sighting, asked for its effect only; the next line is the second, where runs
        // would otherwise be made.
        BitmapKeyRuns(other, kKeyPixel);
        EXPECT_EQ(BitmapKeyRuns(other, kKeyPixel), nullptr) << "3 x 2, a run a row: too short to pay";
    }
    // This access sets no end to the writes, unlike the two variants in the table, for reading and
    // for writing now. Since px could be used at any moment, neither the first nor the second ask
    // below may give runs.
    ASSERT_TRUE(AccessBitmapPixels(bm, &px));
    EXPECT_EQ(BitmapKeyRuns(bm, kKeyPixel), nullptr);
    EXPECT_EQ(BitmapKeyRuns(bm, kKeyPixel), nullptr) << "unseen writes stay possible";

    HBITMAP mask = CreateBitmap(256, 4, 1, 1, nullptr);
    // Asked twice, since a first null would prove nothing: a colour bitmap gives that too.
    EXPECT_EQ(BitmapKeyRuns(mask, kKeyPixel), nullptr);
    EXPECT_EQ(BitmapKeyRuns(mask, kKeyPixel), nullptr);
    DeleteObject(mask);
    DeleteObject(bm);
    EXPECT_EQ(BitmapKeyRuns(bm, kKeyPixel), nullptr);
    DeleteObject(other);
    DeleteObject(key);
    DeleteObject(brush);
    DeleteObject(rgn);
}

TEST_F(BitmapTest, HeldWhileAContextHasItSelected)
{
    HBITMAP bm = MakeColour({"RGB"});
    EXPECT_FALSE(quillane::gdi::IsBitmapHeld(bm));
    HDC dc = CreateCompatibleDC(nullptr);
    // old is the one-pixel bitmap the context was made with, needed below both for the check and
    // to release bm.
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_TRUE(quillane::gdi::IsBitmapHeld(bm));
    // A context's own one-pixel bitmap is shared by every context: never held.
    EXPECT_FALSE(quillane::gdi::IsBitmapHeld(static_cast<HBITMAP>(old)));
    SelectObject(dc, old);
    EXPECT_FALSE(quillane::gdi::IsBitmapHeld(bm));
    DeleteDC(dc);
    DeleteObject(bm);
    // A deleted handle answers false, just as a free bitmap does.
    EXPECT_FALSE(quillane::gdi::IsBitmapHeld(bm));
}

// ---------------------------------------------------------------------------
// Device-independent bits
// ---------------------------------------------------------------------------
class DibTest : public GdiTest
{
protected:
    void SetUp() override
    {
        GdiTest::SetUp();
        screen_ = GetDC(nullptr);
    }
    // Undoes SetUp in reverse, releasing the context while the base fixture is still up.
    void TearDown() override
    {
        ReleaseDC(nullptr, screen_);
        GdiTest::TearDown();
    }
    // The context that GetDIBits and SetDIBits ask for. They refuse a null one even though the
    // bitmap is passed separately.
    HDC screen_ = nullptr;
};

TEST_F(DibTest, TwentyFourBitRowsAreBottomUpAndPaddedToFourBytes)
{
    HBITMAP bm = MakeColour({"RG", "BW"});
    BITMAPINFO bi = DibInfo(2, 2, 24);
    unsigned char bits[16];
    // Filled with a value the expected bytes do not contain, so that every byte, padding included,
    // is shown to have been written.
    std::memset(bits, 0xCD, sizeof bits);
    // The result is the number of lines copied.
    EXPECT_EQ(2, GetDIBits(screen_, bm, 0, 2, bits, &bi, DIB_RGB_COLORS));
    const unsigned char expected[16] = {
        0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,  // bottom row: blue, white, padding
        0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}; // top row: red, green, padding
    EXPECT_EQ(0, std::memcmp(expected, bits, sizeof bits));
    DeleteObject(bm);
}

// Goes out to bytes and back through the same header. A row order wrong in both directions would
// cancel out here, which is why the test above compares fixed bytes.
TEST_F(DibTest, RoundTripForEveryRowPadding)
{
    const Rows pictures[] = {
        {"R", "G", "B"},             // width 1: 3 bytes + 1 padding
        {"RGBY", "MCKW"},            // width 4: 12 bytes, no padding
        {"RGBYM", "CKW.o", "dRGBY"}, // width 5: 15 bytes + 1 padding
    };
    for (const Rows& pic : pictures) {
        for (int bpp : {24, 32}) {
            for (int sign : {1, -1}) {
                SCOPED_TRACE(testing::Message() << "width " << pic[0].size() << ", " << bpp << " bits, "
                                                << (sign > 0 ? "bottom-up" : "top-down"));
                const int w = static_cast<int>(pic[0].size()), h = static_cast<int>(pic.size());
                // Rounds the bits of a row up to whole groups of 32: for 5 pixels at 24 bits, (120
                // + 31) / 32 * 4 = 16 bytes, and for 1 pixel, 4.
                const int stride = ((w * bpp + 31) / 32) * 4;
                HBITMAP src = MakeColour(pic);
                // A negative height means rows from the top down.
                BITMAPINFO bi = DibInfo(w, sign * h, bpp);
                bi.bmiHeader.biSizeImage = static_cast<DWORD>(stride * h);
                std::vector<unsigned char> bits(static_cast<std::size_t>(stride * h));
                EXPECT_EQ(h, GetDIBits(screen_, src, 0, static_cast<UINT>(h), bits.data(), &bi, DIB_RGB_COLORS));
                HBITMAP dst = CreateCompatibleBitmap(screen_, w, h);
                EXPECT_EQ(h, SetDIBits(screen_, dst, 0, static_cast<UINT>(h), bits.data(), &bi, DIB_RGB_COLORS));
                EXPECT_PICTURE(pic, Read(dst));
                DeleteObject(src);
                DeleteObject(dst);
            }
        }
    }
}

TEST_F(DibTest, StartLineAndLineCount)
{
    HBITMAP bm = MakeColour({"R", "G", "B", "Y"});
    BITMAPINFO up = DibInfo(1, 4, 24);
    // Room for two lines of 3 bytes and 1 of padding.
    unsigned char px[8] = {};
    // Bottom-up: line 0 is the bottom row.
    EXPECT_EQ(2, GetDIBits(screen_, bm, 1, 2, px, &up, DIB_RGB_COLORS));
    // The first line asked for goes to the start of the buffer, whatever its number. Green of the
    // next line is thus at 4 + 1 = 5.
    EXPECT_EQ(0xFF, px[0]); // line 1: blue
    EXPECT_EQ(0x00, px[2]);
    EXPECT_EQ(0xFF, px[5]); // line 2: green
    // More lines than remain: only those that exist.
    EXPECT_EQ(1, GetDIBits(screen_, bm, 3, 5, px, &up, DIB_RGB_COLORS));
    // Five lines would need 20 bytes, and px has 8; the call has to stop after the one line that
    // exists.
    EXPECT_EQ(0xFF, px[2]); // line 3: the top row, red
    EXPECT_EQ(0, GetDIBits(screen_, bm, 4, 1, px, &up, DIB_RGB_COLORS));
    // Top-down: line 0 is the top row. Write one line into the bitmap.
    BITMAPINFO down = DibInfo(1, -4, 24);
    const unsigned char magenta[4] = {0xFF, 0x00, 0xFF, 0x00};
    EXPECT_EQ(1, SetDIBits(screen_, bm, 2, 1, magenta, &down, DIB_RGB_COLORS));
    EXPECT_PICTURE((Rows{"R", "G", "M", "Y"}), Read(bm));
    DeleteObject(bm);
}

TEST_F(DibTest, QueryWithoutBitsDescribesTheBitmap)
{
    HBITMAP bm = CreateBitmap(54, 75, 1, 32, nullptr);
    BITMAPINFO bi{};
    // With the depth left at 0 the call describes the bitmap as it is. Only the size of the header
    // has to be filled in beforehand.
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_NE(0, GetDIBits(screen_, bm, 0, 75, nullptr, &bi, DIB_RGB_COLORS));
    EXPECT_EQ(54, bi.bmiHeader.biWidth);
    EXPECT_EQ(75, bi.bmiHeader.biHeight);
    EXPECT_EQ(1, bi.bmiHeader.biPlanes);
    EXPECT_EQ(32, bi.bmiHeader.biBitCount);
    EXPECT_EQ(54u * 4 * 75, bi.bmiHeader.biSizeImage);
    // Reuses the header filled above and changes the depth. A row is then 54 * 3 = 162 bytes,
    // padded to 164, and 164 * 75 = 12300.
    bi.bmiHeader.biBitCount = 24;
    EXPECT_NE(0, GetDIBits(screen_, bm, 0, 75, nullptr, &bi, DIB_RGB_COLORS));
    EXPECT_EQ(12300u, bi.bmiHeader.biSizeImage);
    DeleteObject(bm);
}

TEST_F(DibTest, MalformedRequestsAreRefused)
{
    HBITMAP bm = MakeColour({"RG", "BW"});
    std::vector<unsigned char> bits(64, 0);
    // Each function spoils one field of a header that is otherwise right for the 2 x 2 bitmap.
    // INT_MIN is among the heights because its negation does not fit an int, and an image size of
    // 15 is one byte less than two rows of 8 need.
    struct Case
    {
        const char* name;
        void (*spoil)(BITMAPINFO*);
    } cases[] = {
        {"short header", [](BITMAPINFO* b) { b->bmiHeader.biSize = 12; }},
        {"zero width", [](BITMAPINFO* b) { b->bmiHeader.biWidth = 0; }},
        {"other width", [](BITMAPINFO* b) { b->bmiHeader.biWidth = 3; }},
        {"other height", [](BITMAPINFO* b) { b->bmiHeader.biHeight = 3; }},
        {"zero height", [](BITMAPINFO* b) { b->bmiHeader.biHeight = 0; }},
        {"lowest height", [](BITMAPINFO* b) { b->bmiHeader.biHeight = INT_MIN; }},
        {"two planes", [](BITMAPINFO* b) { b->bmiHeader.biPlanes = 2; }},
        {"compressed", [](BITMAPINFO* b) { b->bmiHeader.biCompression = BI_RLE8; }},
        {"16 bits", [](BITMAPINFO* b) { b->bmiHeader.biBitCount = 16; }},
        {"image said to be smaller", [](BITMAPINFO* b) { b->bmiHeader.biSizeImage = 15; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO bi = DibInfo(2, 2, 24);
        c.spoil(&bi);
        EXPECT_EQ(0, GetDIBits(screen_, bm, 0, 2, bits.data(), &bi, DIB_RGB_COLORS));
        // bits is all zero, so a write that slipped through would leave black in the picture
        // checked at the end.
        EXPECT_EQ(0, SetDIBits(screen_, bm, 0, 2, bits.data(), &bi, DIB_RGB_COLORS));
    }
    // From here the header is right and one argument at a time is wrong.
    BITMAPINFO bi = DibInfo(2, 2, 24);
    EXPECT_EQ(0, GetDIBits(nullptr, bm, 0, 2, bits.data(), &bi, DIB_RGB_COLORS));
    EXPECT_EQ(0, GetDIBits(screen_, bm, 0, 2, bits.data(), &bi, DIB_PAL_COLORS));
    EXPECT_EQ(0, GetDIBits(screen_, bm, 0, 2, bits.data(), nullptr, DIB_RGB_COLORS));
    EXPECT_EQ(0, SetDIBits(screen_, bm, 0, 2, nullptr, &bi, DIB_RGB_COLORS));
    EXPECT_EQ(0, SetDIBits(screen_, bm, 2, 1, bits.data(), &bi, DIB_RGB_COLORS));
    EXPECT_PICTURE((Rows{"RG", "BW"}), Read(bm));
    DeleteObject(bm);
    EXPECT_EQ(0, GetDIBits(screen_, bm, 0, 2, bits.data(), &bi, DIB_RGB_COLORS));
}

TEST_F(DibTest, PalettedBitsUseTheirColourTable)
{
    // BITMAPINFO has room for one colour only, so this lays out three directly behind the header,
    // where the call looks for them.
    struct Info8
    {
        BITMAPINFOHEADER h;
        RGBQUAD colours[3];
    } info{};
    info.h = DibInfo(5, -1, 8).bmiHeader;
    // Gives the length of the table. Without it 8 bits would mean 256 colours, far beyond the
    // three present.
    info.h.biClrUsed = 3;
    // The order is blue, green, red, reserved.
    info.colours[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colours[1] = RGBQUAD{255, 0, 0, 0}; // blue
    info.colours[2] = RGBQUAD{255, 255, 255, 0};
    // Five indices and three bytes of padding, as rows of bits end on a multiple of four bytes.
    const unsigned char indices[8] = {1, 0, 2, 7, 1, 0, 0, 0}; // 7 lies beyond the table: black
    HBITMAP bm = CreateBitmap(5, 1, 1, 32, nullptr);
    EXPECT_EQ(1, SetDIBits(screen_, bm, 0, 1, indices, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS));
    EXPECT_PICTURE((Rows{"BRWKB"}), Read(bm));
    // Into a mask, light colours become 1.
    HBITMAP mask = CreateBitmap(5, 1, 1, 1, nullptr);
    // The same five pixels as above: only white counts as light, while red, blue and the black of
    // the index beyond the table become 0.
    SetDIBits(screen_, mask, 0, 1, indices, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    EXPECT_PICTURE((Rows{"00100"}), Read(mask));
    // More than the 256 colours that 8 bits can address, so the request is refused outright.
    info.h.biClrUsed = 300;
    EXPECT_EQ(0, SetDIBits(screen_, bm, 0, 1, indices, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS));
    DeleteObject(bm);
    DeleteObject(mask);
}

} // namespace
} // namespace gditest
