// Regions: rectangles, combinations, the banded form, offsets, hit tests,
// polygon and elliptic regions against the shape fills, data round trips.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "afxgdi.h"
#include "GdiTestUtil.h"
#include "gdiplatform.h"
#include "pixelrows.h"

namespace gditest {
namespace {

// Builds regions through the GDI calls and compares them with fixed rectangle lists, with pixel
// models kept by the test, and with pictures painted by the matching shape calls. Rects gives a
// region as text and Data gives its raw bytes, so the stored banded form is checked as well as the
// pixels covered. Union joins rectangles one at a time, while Paint and PaintRegion turn a shape
// or a region into a picture. Regions attached to a CRgn are left to it; the tests delete the
// others by hand.
class RegionTest : public GdiTest
{};

// The region's rectangles as text, "(l,t,r,b) (l,t,r,b) ...", in data order.
std::string Rects(HRGN rgn)
{
    // The call without a buffer asks for the size. An empty region still has a header, so it gets
    // past this check and gives an empty string, which tells it from the "<no data>" of a failed
    // call.
    const DWORD size = GetRegionData(rgn, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER))
        return "<no data>";
    std::vector<unsigned char> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    if (GetRegionData(rgn, size, data) != size)
        return "<no data>";
    std::ostringstream out;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r;
        // The rectangles follow the header without a gap. Copying the bytes out avoids treating
        // the buffer as an array of RECT.
        std::memcpy(&r, buf.data() + sizeof(RGNDATAHEADER) + i * sizeof(RECT), sizeof r);
        out << (i ? " " : "") << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    }
    return out.str();
}

std::vector<unsigned char> Data(HRGN rgn)
{
    // The bytes include the header, so comparing two results compares the count and the bounding
    // box along with the rectangles.
    std::vector<unsigned char> buf(GetRegionData(rgn, 0, nullptr));
    GetRegionData(rgn, static_cast<DWORD>(buf.size()), reinterpret_cast<RGNDATA*>(buf.data()));
    return buf;
}

HRGN Union(const std::vector<RECT>& rects)
{
    // CombineRgn needs an existing region as destination, so the union starts from an empty one,
    // which is also the result for an empty list. The caller owns the handle and has to delete it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN part = CreateRectRgnIndirect(&r);
        // rgn is destination and first source at once, so each rectangle joins what is already
        // there. The part is not needed after the call and is deleted at once, or every rectangle
        // would leak a handle.
        CombineRgn(rgn, rgn, part, RGN_OR);
        DeleteObject(part);
    }
    return rgn;
}

TEST_F(RegionTest, RectangleRegions)
{
    struct Case
    {
        const char* name;
        RECT given;
        int type;
        RECT box;
    } cases[] = {
        {"ordinary", {1, 2, 4, 6}, SIMPLEREGION, {1, 2, 4, 6}},
        {"corners reversed", {4, 6, 1, 2}, SIMPLEREGION, {1, 2, 4, 6}},
        {"empty", {0, 0, 0, 0}, NULLREGION, {0, 0, 0, 0}},
        {"no width", {3, 1, 3, 9}, NULLREGION, {0, 0, 0, 0}},
        {"negative coordinates", {-5, -5, -1, -2}, SIMPLEREGION, {-5, -5, -1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRGN rgn = CreateRectRgn(c.given.left, c.given.top, c.given.right, c.given.bottom);
        ASSERT_NE(nullptr, rgn);
        // The nines make sure that an empty region is seen to write zeros into the box. {3, 1, 3,
        // 9} must give {0, 0, 0, 0}, neither its own coordinates nor an untouched box.
        RECT box{9, 9, 9, 9};
        EXPECT_EQ(c.type, GetRgnBox(rgn, &box));
        EXPECT_TRUE(EqualRect(&box, &c.box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        DeleteObject(rgn);
    }
}

TEST_F(RegionTest, PtInRegionExcludesRightAndBottomEdges)
{
    // The region covers columns 1 and 2 and rows 1 to 3, so (2, 3) is its last pixel, while (3, 1)
    // and (1, 4) lie on the excluded edges.
    HRGN rgn = CreateRectRgn(1, 1, 3, 4);
    struct
    {
        int x, y;
        BOOL in;
    } cases[] = {{1, 1, TRUE}, {2, 3, TRUE}, {3, 1, FALSE}, {1, 4, FALSE}, {0, 1, FALSE}, {1, 0, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.in, PtInRegion(rgn, c.x, c.y)) << c.x << "," << c.y;
    // The touching rectangle begins at column 3, just past the region, and the overlapping one
    // shares the single pixel (2, 3). The reversed one is the latter with its corners swapped. The
    // empty one holds no pixel, although its corner lies inside the region.
    const RECT touching{3, 1, 5, 4}, overlapping{2, 3, 5, 9}, reversed{5, 9, 2, 3}, empty{2, 2, 2, 2};
    EXPECT_FALSE(RectInRegion(rgn, &touching));
    EXPECT_TRUE(RectInRegion(rgn, &overlapping));
    EXPECT_TRUE(RectInRegion(rgn, &reversed));
    EXPECT_FALSE(RectInRegion(rgn, &empty));
    DeleteObject(rgn);
}

TEST_F(RegionTest, ContainsRectExactlyWhenItContainsEveryPixel)
{
    // Random unions of rectangles on a small grid, and random rectangles
    // asked about, against a pixel-by-pixel answer.
    std::mt19937 rng(7);
    auto coord = [&] { return static_cast<int>(rng() % 24); };
    for (int round = 0; round < 300; ++round) {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        const int parts = 1 + static_cast<int>(rng() % 5);
        for (int i = 0; i < parts; ++i) {
            // Corners come in any order, so some parts are reversed and some empty. The model
            // below asks the finished region for its pixels and need not know which.
            HRGN part = CreateRectRgn(coord(), coord(), coord(), coord());
            CombineRgn(rgn, rgn, part, RGN_OR);
            DeleteObject(part);
        }
        // The size is added to the corner, 1 to 8 columns and rows, so the rectangle is never
        // empty here. It may reach 23 + 8 = 31, past all regions, whose edges end at 23.
        RECT rc{coord(), coord(), 0, 0};
        rc.right = rc.left + 1 + static_cast<int>(rng() % 8);
        rc.bottom = rc.top + 1 + static_cast<int>(rng() % 8);
        // Starting from true would count an empty rectangle as contained. RegionContainsRect
        // answers false for one, which is why that case stands apart after the loop.
        bool every = true;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                every = every && PtInRegion(rgn, x, y);
        EXPECT_EQ(quillane::gdi::RegionContainsRect(rgn, rc), every) << "round " << round << ": " << Rects(rgn);
        DeleteObject(rgn);
    }
    HRGN rgn = CreateRectRgn(0, 0, 10, 10);
    EXPECT_FALSE(quillane::gdi::RegionContainsRect(rgn, RECT{2, 2, 2, 5})) << "an empty rectangle";
    DeleteObject(rgn);
}

TEST_F(RegionTest, CombineModes)
{
    struct Case
    {
        const char* name;
        int mode;
        int type;
        // The result as Rects writes it: bands from top to bottom, spans from left to right. For
        // XOR, rows 2 and 3 keep columns 0 and 1 of a and 4 and 5 of b, which gives (0,2,2,4) and
        // (4,2,6,4).
        const char* rects;
    } cases[] = {
        {"AND", RGN_AND, SIMPLEREGION, "(2,2,4,4)"},
        {"OR", RGN_OR, COMPLEXREGION, "(0,0,4,2) (0,2,6,4) (2,4,6,6)"},
        {"XOR", RGN_XOR, COMPLEXREGION, "(0,0,4,2) (0,2,2,4) (4,2,6,4) (2,4,6,6)"},
        {"DIFF", RGN_DIFF, COMPLEXREGION, "(0,0,4,2) (0,2,2,4)"},
        {"COPY", RGN_COPY, SIMPLEREGION, "(0,0,4,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRGN a = CreateRectRgn(0, 0, 4, 4);
        HRGN b = CreateRectRgn(2, 2, 6, 6);
        HRGN dst = CreateRectRgn(0, 0, 0, 0);
        // The separate destination comes first, while a still holds its own square; the second
        // combination overwrites a.
        EXPECT_EQ(c.type, CombineRgn(dst, a, b, c.mode));
        EXPECT_EQ(c.rects, Rects(dst));
        // The destination may be one of the sources.
        EXPECT_EQ(c.type, CombineRgn(a, a, b, c.mode));
        EXPECT_EQ(c.rects, Rects(a));
        for (HRGN h : {a, b, dst})
            DeleteObject(h);
    }
}

TEST_F(RegionTest, CombineWithEmptyAndDisjointRegions)
{
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    HRGN a = CreateRectRgn(0, 0, 2, 2);
    HRGN far = CreateRectRgn(5, 5, 6, 6);
    HRGN dst = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(NULLREGION, CombineRgn(dst, a, far, RGN_AND));
    EXPECT_EQ(NULLREGION, CombineRgn(dst, empty, a, RGN_AND));
    EXPECT_EQ(SIMPLEREGION, CombineRgn(dst, empty, a, RGN_OR));
    EXPECT_EQ("(0,0,2,2)", Rects(dst));
    EXPECT_EQ(SIMPLEREGION, CombineRgn(dst, a, empty, RGN_DIFF));
    EXPECT_EQ(NULLREGION, CombineRgn(dst, a, a, RGN_XOR));
    // The far region is given first, yet the result lists (0,0,2,2) first, because the order is
    // that of the bands and not of the sources.
    EXPECT_EQ(COMPLEXREGION, CombineRgn(dst, far, a, RGN_XOR));
    EXPECT_EQ("(0,0,2,2) (5,5,6,6)", Rects(dst));
    // RGN_OR needs both sources, so a null one is an error. RGN_COPY takes the first source alone
    // and accepts null for the second. Mode 0 lies below RGN_AND, the lowest mode.
    EXPECT_EQ(ERROR, CombineRgn(dst, a, nullptr, RGN_OR));
    EXPECT_EQ(ERROR, CombineRgn(dst, a, far, 0));
    EXPECT_EQ(SIMPLEREGION, CombineRgn(dst, a, nullptr, RGN_COPY));
    for (HRGN h : {empty, a, far, dst})
        DeleteObject(h);
}

// Touching pieces with equal spans merge, so one set of pixels has one form.
TEST_F(RegionTest, EqualRegionsHaveEqualData)
{
    struct Case
    {
        const char* name;
        HRGN (*build)();
        const char* rects;
    } cases[] = {
        {"stacked rows merge",
         [] {
             return Union({{0, 0, 2, 1}, {0, 1, 2, 2}, {0, 2, 2, 3}});
         },
         "(0,0,2,3)"},
        {"side by side merge",
         [] {
             return Union({{0, 0, 2, 2}, {2, 0, 4, 2}});
         },
         "(0,0,4,2)"},
        {"bottom up",
         [] {
             return Union({{0, 2, 2, 3}, {0, 1, 2, 2}, {0, 0, 2, 1}});
         },
         "(0,0,2,3)"},
        {"right to left",
         [] {
             return Union({{2, 0, 4, 2}, {0, 0, 2, 2}});
         },
         "(0,0,4,2)"},
        {"a hole closed",
         [] {
             // The first four rectangles leave only pixel (1, 1) open, which makes three bands.
             // The last one fills it, row 1 becomes equal to its neighbours, and all three must
             // merge into one.
             return Union({{0, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}, {0, 2, 3, 3}, {1, 1, 2, 2}});
         },
         "(0,0,3,3)"},
        {"two spans per row over two rows",
         [] {
             return Union({{0, 0, 1, 1}, {2, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 3, 2}});
         },
         "(0,0,1,2) (2,0,3,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRGN rgn = c.build();
        EXPECT_EQ(c.rects, Rects(rgn));
        DeleteObject(rgn);
    }
    HRGN a = Union({{0, 0, 2, 1}, {5, 0, 6, 1}, {0, 1, 6, 3}});
    HRGN b = Union({{0, 1, 6, 3}, {5, 0, 6, 1}, {0, 0, 2, 1}});
    EXPECT_TRUE(EqualRgn(a, b));
    EXPECT_EQ(Data(a), Data(b));
    // c leaves out pixel (5, 0) but has the same bounding box as a, (0,0,6,3), so comparing boxes
    // alone would call them equal.
    HRGN c = Union({{0, 0, 2, 1}, {0, 1, 6, 3}});
    EXPECT_FALSE(EqualRgn(a, c));
    for (HRGN h : {a, b, c})
        DeleteObject(h);
}

// The hit region of a layer: one rectangle per run of non-key pixels, row by
// row, left to right, each joined with RGN_OR.
std::string RegionFromRuns(const Rows& pic, char key)
{
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // The width is that of the first row, so the picture needs at least one row, and its rows must
    // be of one length.
    const int h = static_cast<int>(pic.size()), w = static_cast<int>(pic[0].size());
    for (int y = 0; y < h; ++y) {
        int s = 0;
        // Joins columns s to x - 1 of row y. It reads s by reference at the time of the call, so s
        // may move on only after the join.
        auto join = [&](int x) {
            HRGN run = CreateRectRgn(s, y, x, y + 1);
            CombineRgn(rgn, rgn, run, RGN_OR);
            DeleteObject(run);
        };
        for (int x = 0; x < w; ++x) {
            if (pic[y][x] != key)
                continue;
            // When s equals x, no other pixel has come since the last key pixel or the start of
            // the row, and there is no run to join.
            if (s != x)
                join(x);
            s = x + 1;
        }
        // A run that reaches the right edge meets no key pixel to end it. In K A A K K B, columns
        // 1 and 2 are joined at x = 3, s then moves to 4 and 5, and column 5 is joined here with w
        // = 6. A row ending in key leaves s equal to w.
        if (s != w)
            join(w);
    }
    std::string out = Rects(rgn);
    DeleteObject(rgn);
    return out;
}

TEST_F(RegionTest, RegionFromRunsOfPixels)
{
    struct Case
    {
        const char* name;
        Rows pic;
        const char* rects;
    } cases[] = {
        {"row 3 K A A K K B", {"KKKKKK", "KKKKKK", "KKKKKK", "KAAKKB"}, "(1,3,3,4) (5,3,6,4)"},
        {"equal rows merge",
         {"KAAKKB", "AAAAAA", "AAAAAA", "KAAKKB"},
         "(1,0,3,1) (5,0,6,1) (0,1,6,3) (1,3,3,4) (5,3,6,4)"},
        {"a row that grows past its equal neighbour",
         {"AKAKK", "AKAKA"},
         "(0,0,1,1) (2,0,3,1) (0,1,1,2) (2,1,3,2) (4,1,5,2)"},
        {"all key", {"KK", "KK"}, ""},
        {"no key", {"AB", "BA"}, "(0,0,2,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rects, RegionFromRuns(c.pic, 'K'));
    }
}

// The region of a picture's pixels that are not the key against its runs
// found a pixel at a time and joined one by one: every width from 1 to 70
// (past one key word), at several shares of key and every rule, with rows
// that repeat the row above (their bands join) and a stride wider than the
// picture.
TEST_F(RegionTest, NonKeyRegionIsTheUnionOfItsRuns)
{
    for (const KeyRule& rule : kKeyRules)
        for (int keyPercent : {0, 10, 50, 90, 100})
            for (int w = 1; w <= 70; ++w) {
                SCOPED_TRACE(testing::Message() << rule.name << ", " << keyPercent << "% key, " << w << " wide");
                // Height and stride follow from the width, so heights of 1 to 6 and gaps of 0 to 2
                // elements after each row occur without further loops.
                const int h = 1 + w % 6;
                const int stride = w + w % 3;
                std::vector<std::uint32_t> storage =
                    KeyedPixels(static_cast<std::size_t>(stride * h), rule.key, keyPercent, static_cast<unsigned>(w));
                // Random rows are seldom equal, so some are made to repeat their predecessor. For
                // w = 4 there are 5 rows, and row 2 alone is a copy, as (2 + 4) % 3 is 0. Only w
                // elements are copied; the gap after them is no part of the picture.
                for (int y = 1; y < h; ++y)
                    if ((y + w) % 3 == 0)
                        std::copy_n(storage.begin() + (y - 1) * stride, w, storage.begin() + y * stride);
                const quillane::gdi::PixelAccess pixels = PixelsOver(storage, w, h, stride);
                HRGN expected = Union(PixelByPixelRuns(pixels, rule.key, rule.mask));
                HRGN found = quillane::gdi::CreateNonKeyRegion(pixels, rule.key, rule.mask);
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(Rects(found), Rects(expected));
                DeleteObject(found);
                DeleteObject(expected);
            }
}

TEST_F(RegionTest, NonKeyRegionsOfPlainPictures)
{
    constexpr std::uint32_t M = 0x00FF00FF; // the key
    constexpr std::uint32_t K = 0x00000000;
    constexpr std::uint32_t m = 0x5AFF00FF; // the key with a fourth byte
    constexpr std::uint32_t kColours = 0x00FFFFFF;
    struct Case
    {
        const char* name;
        int w;
        int h;
        std::vector<std::uint32_t> pixels; // rows one after another
        std::uint32_t key;
        // A pixel is key when its bits under the mask equal the key as given. Under 0x00FFFFFF,
        // 0x5AFF00FF matches the key 0x00FF00FF; with all bits compared it does not. The key
        // itself is not masked, so 0x01FF00FF matches nothing under the colour mask and the whole
        // picture is in the region.
        std::uint32_t mask;
        const char* rects;
    } cases[] = {
        {"one key pixel", 1, 1, {M}, M, kColours, ""},
        {"one other pixel", 1, 1, {K}, M, kColours, "(0,0,1,1)"},
        {"one column", 1, 4, {M, K, K, M}, M, kColours, "(0,1,1,3)"},
        {"one row", 5, 1, {K, M, M, K, K}, M, kColours, "(0,0,1,1) (3,0,5,1)"},
        {"all key", 3, 2, {M, M, M, M, M, M}, M, kColours, ""},
        {"no key", 3, 2, {K, K, K, K, K, K}, M, kColours, "(0,0,3,2)"},
        {"the fourth byte left out", 2, 2, {m, K, m, K}, M, kColours, "(1,0,2,2)"},
        {"the fourth byte compared", 2, 2, {m, K, m, M}, M, 0xFFFFFFFF, "(0,0,2,1) (0,1,1,2)"},
        {"a key beyond the colours", 2, 2, {M, M, m, m}, 0x01FF00FF, kColours, "(0,0,2,2)"},
        {"no columns", 0, 3, {}, M, kColours, ""},
        {"no rows", 3, 0, {}, M, kColours, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRGN found = quillane::gdi::CreateNonKeyRegion(PixelsOver(c.pixels, c.w, c.h, c.w), c.key, c.mask);
        // A picture that is all key, or has no rows or columns, still gives a region, an empty
        // one. The caller deletes it like any other.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Rects(found), c.rects);
        DeleteObject(found);
    }
}

// Random unions and combinations against a grid of booleans.
TEST_F(RegionTest, CombinationsAgreeWithAPixelModel)
{
    constexpr int N = 24;
    using Grid = std::vector<std::vector<bool>>;
    std::mt19937 rng(12345);
    // Marks in the grid the pixels of each rectangle it joins. The grid must come in all false, or
    // the model would hold pixels that the region lacks.
    auto randomRegion = [&](Grid* grid) {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        const int count = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < count; ++i) {
            // N itself can be drawn, since these are edges and not pixels: a right edge of 24
            // takes in the last column, 23.
            std::uniform_int_distribution<int> c(0, N);
            int l = c(rng), r = c(rng), t = c(rng), b = c(rng);
            // CreateRectRgn accepts reversed corners, but the grid loops below would run over
            // nothing for them, so model and region would disagree.
            if (l > r)
                std::swap(l, r);
            if (t > b)
                std::swap(t, b);
            HRGN part = CreateRectRgn(l, t, r, b);
            CombineRgn(rgn, rgn, part, RGN_OR);
            DeleteObject(part);
            for (int y = t; y < b; ++y)
                for (int x = l; x < r; ++x)
                    (*grid)[y][x] = true;
        }
        return rgn;
    };
    for (int round = 0; round < 300; ++round) {
        Grid ga(N, std::vector<bool>(N)), gb(N, std::vector<bool>(N));
        HRGN a = randomRegion(&ga);
        HRGN b = randomRegion(&gb);
        // RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF are the numbers 1 to 4, so the rounds take them in
        // turn, 75 rounds each.
        const int mode = RGN_AND + round % 4;
        HRGN dst = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(dst, a, b, mode);
        int mismatches = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                const bool p = ga[y][x], q = gb[y][x];
                const bool want = mode == RGN_AND   ? (p && q)
                                  : mode == RGN_OR  ? (p || q)
                                  : mode == RGN_XOR ? (p != q)
                                                    : (p && !q);
                // Mismatches are counted and reported once per round, instead of up to 576
                // messages for one bad region.
                if (want != (PtInRegion(dst, x, y) != FALSE))
                    ++mismatches;
            }
        EXPECT_EQ(0, mismatches) << "round " << round << " mode " << mode;
        // The same pixels, rebuilt one pixel row at a time, give the same data.
        HRGN rebuilt = CreateRectRgn(0, 0, 0, 0);
        // The pixels are read from dst and not from the grid, so this comparison tests the stored
        // form by itself; the count above has tested which pixels are in it.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (PtInRegion(dst, x, y)) {
                    HRGN px = CreateRectRgn(x, y, x + 1, y + 1);
                    CombineRgn(rebuilt, rebuilt, px, RGN_OR);
                    DeleteObject(px);
                }
        EXPECT_EQ(Data(dst), Data(rebuilt)) << "round " << round;
        for (HRGN h : {a, b, dst, rebuilt})
            DeleteObject(h);
    }
}

TEST_F(RegionTest, OffsetMovesTheRegion)
{
    HRGN rgn = Union({{0, 0, 2, 1}, {3, 0, 4, 1}});
    EXPECT_EQ(COMPLEXREGION, OffsetRgn(rgn, 200, -10));
    EXPECT_EQ("(200,-10,202,-9) (203,-10,204,-9)", Rects(rgn));
    EXPECT_TRUE(PtInRegion(rgn, 201, -10));
    EXPECT_FALSE(PtInRegion(rgn, 1, 0));
    // A move beyond the coordinate range fails and changes nothing.
    EXPECT_EQ(ERROR, OffsetRgn(rgn, 0x7FFFFFF0, 0));
    // The right edge would be 204 + 2147483632, past the largest signed 32-bit value, 2147483647.
    // All rectangles are compared, because a move given up halfway would leave some of them
    // shifted.
    EXPECT_EQ("(200,-10,202,-9) (203,-10,204,-9)", Rects(rgn));
    CRgn wrapped;
    // The wrapper takes the handle over, so rgn is not deleted below. The move by (-200, 10)
    // undoes the first one and brings pixel (0, 0) back into the region.
    wrapped.Attach(rgn);
    EXPECT_EQ(COMPLEXREGION, wrapped.OffsetRgn(CPoint(-200, 10)));
    EXPECT_TRUE(wrapped.PtInRegion(CPoint(0, 0)));
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(NULLREGION, OffsetRgn(empty, 5, 5));
    DeleteObject(empty);
}

// Draws the region with FillRgn, or the shape with the given call, in red on
// a grey picture.
Rows Paint(int w, int h, const std::function<void(HDC)>& draw)
{
    HBITMAP bm = MakeColour(Filled(w, h, '.'));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    {
        Selected s(bm);
        HGDIOBJ oldBrush = SelectObject(s.dc(), red);
        // Without a pen, Polygon and Ellipse draw no outline, which a region would not cover, and
        // the picture shows the filled inside alone.
        HGDIOBJ oldPen = SelectObject(s.dc(), GetStockObject(NULL_PEN));
        draw(s.dc());
        // The old pen and brush go back first, so that the red brush is no longer selected when it
        // is deleted.
        SelectObject(s.dc(), oldPen);
        SelectObject(s.dc(), oldBrush);
    }
    Rows out = Read(bm);
    DeleteObject(red);
    DeleteObject(bm);
    return out;
}

int Count(const Rows& pic, char c)
{
    int n = 0;
    for (const auto& row : pic)
        n += static_cast<int>(std::count(row.begin(), row.end(), c));
    return n;
}

Rows PaintRegion(int w, int h, HRGN rgn)
{
    // FillRgn paints with the brush it is given and not with the one Paint has selected, so it
    // gets a red one of its own.
    return Paint(w, h, [&](HDC dc) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRgn(dc, rgn, red);
        DeleteObject(red);
    });
}

TEST_F(RegionTest, PolygonRegionsCoverThePixelsPolygonFills)
{
    struct Case
    {
        const char* name;
        std::vector<POINT> pts;
        // The mode decides what counts as inside. Both squares of the nested figures turn the same
        // way, so a point in the inner one has winding number 2: ALTERNATE leaves it out as even,
        // WINDING fills it.
        int mode;
    } cases[] = {
        {"triangle", {{0, 0}, {6, 0}, {0, 6}}, ALTERNATE},
        {"thin sliver", {{1, 1}, {15, 3}, {2, 4}}, ALTERNATE},
        {"concave arrow", {{0, 5}, {8, 0}, {16, 5}, {8, 3}}, WINDING},
        {"nested, alternate",
         {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}},
         ALTERNATE},
        {"nested, winding", {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}, WINDING},
        {"star, alternate", {{8, 0}, {13, 15}, {0, 6}, {16, 6}, {3, 15}}, ALTERNATE},
        {"star, winding", {{8, 0}, {13, 15}, {0, 6}, {16, 6}, {3, 15}}, WINDING},
        {"partly outside", {{-4, -3}, {12, 2}, {3, 20}}, ALTERNATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.pts.size());
        const Rows drawn = Paint(17, 16, [&](HDC dc) {
            SetPolyFillMode(dc, c.mode);
            Polygon(dc, c.pts.data(), n);
        });
        // Two blank pictures would agree as well, so the shape must first be seen to paint
        // something.
        EXPECT_GT(Count(drawn, 'R'), 0);
        HRGN rgn = CreatePolygonRgn(c.pts.data(), n, c.mode);
        ASSERT_NE(nullptr, rgn);
        EXPECT_PICTURE(drawn, PaintRegion(17, 16, rgn));
        DeleteObject(rgn);
    }
    // Two points enclose no area and give an empty region. A single point, or mode 7, which is
    // neither ALTERNATE nor WINDING, gives no region at all.
    const POINT two[] = {{0, 0}, {5, 5}};
    HRGN line = CreatePolygonRgn(two, 2, ALTERNATE);
    RECT box;
    EXPECT_EQ(NULLREGION, GetRgnBox(line, &box));
    DeleteObject(line);
    EXPECT_EQ(nullptr, CreatePolygonRgn(two, 1, ALTERNATE));
    EXPECT_EQ(nullptr, CreatePolygonRgn(two, 2, 7));
}

TEST_F(RegionTest, EllipticRegionsCoverThePixelsEllipseFills)
{
    // Among the boxes are a single pixel, {3, 3, 4, 4}, and one that starts left of and above the
    // picture, where the painted shape is clipped.
    const RECT boxes[] = {{1, 1, 6, 5}, {0, 0, 16, 16},  {2, 3, 15, 7}, {5, 0, 8, 16},
                          {3, 3, 4, 4}, {-6, -4, 9, 10}, {10, 2, 3, 13}};
    for (const RECT& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.left << "," << b.top << "," << b.right << "," << b.bottom);
        const Rows drawn = Paint(17, 16, [&](HDC dc) { Ellipse(dc, b.left, b.top, b.right, b.bottom); });
        EXPECT_GT(Count(drawn, 'R'), 0);
        HRGN rgn = CreateEllipticRgnIndirect(&b);
        ASSERT_NE(nullptr, rgn);
        EXPECT_PICTURE(drawn, PaintRegion(17, 16, rgn));
        DeleteObject(rgn);
    }
    HRGN flat = CreateEllipticRgn(0, 0, 5, 0);
    RECT box;
    EXPECT_EQ(NULLREGION, GetRgnBox(flat, &box));
    DeleteObject(flat);
}

TEST_F(RegionTest, RegionDataRoundTrip)
{
    // The form has three bands: row 0 with two spans, rows 1 and 2 with one, row 3 with one. That
    // makes 4 rectangles and 32 + 4 * 16 = 96 bytes.
    HRGN rgn = Union({{0, 0, 2, 1}, {5, 0, 6, 1}, {0, 1, 6, 3}, {1, 3, 3, 4}});
    // Asking with no buffer, or too small a one, answers the size and writes nothing.
    const DWORD size = GetRegionData(rgn, 0, nullptr);
    EXPECT_EQ(sizeof(RGNDATAHEADER) + 4 * sizeof(RECT), size);
    // The fill value shows stray writes: buf[0] must keep it after the call with too small a size,
    // and buf[size], the first byte past the data, after the full one.
    std::vector<unsigned char> buf(size + 8, 0xAB);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    EXPECT_EQ(size, GetRegionData(rgn, size - 1, data));
    EXPECT_EQ(0xAB, buf[0]);
    EXPECT_EQ(size, GetRegionData(rgn, size, data));
    EXPECT_EQ(0xAB, buf[size]);
    EXPECT_EQ(32u, data->rdh.dwSize);
    EXPECT_EQ(RDH_RECTANGLES, data->rdh.iType);
    EXPECT_EQ(4u, data->rdh.nCount);
    EXPECT_EQ(4 * sizeof(RECT), data->rdh.nRgnSize);
    const RECT bound{0, 0, 6, 4};
    EXPECT_TRUE(EqualRect(&data->rdh.rcBound, &bound));

    HRGN copy = ExtCreateRegion(nullptr, size, data);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(EqualRgn(rgn, copy));
    EXPECT_EQ(Data(rgn), Data(copy));

    // Through the wrapper, as a layer copy does.
    CRgn src, dst;
    // src owns rgn from here on, so only copy is deleted at the end.
    src.Attach(rgn);
    const int n = src.GetRegionData(nullptr, 0);
    std::vector<unsigned char> b2(static_cast<std::size_t>(n));
    EXPECT_EQ(n, src.GetRegionData(reinterpret_cast<RGNDATA*>(b2.data()), n));
    EXPECT_TRUE(dst.CreateFromData(nullptr, n, reinterpret_cast<RGNDATA*>(b2.data())));
    EXPECT_TRUE(dst.EqualRgn(&src));
    DeleteObject(copy);
}

TEST_F(RegionTest, ExtCreateRegionAcceptsAnyOrderAndRefusesGarbage)
{
    struct Blob
    {
        RGNDATAHEADER rdh;
        RECT rects[4];
    };
    Blob shuffled{};
    // The header is 32 bytes, followed by 4 rectangles of 16 bytes. Its bounding box is left at
    // zeros, yet the data of the new region must equal that of the union, so the box has to come
    // from the rectangles.
    shuffled.rdh = RGNDATAHEADER{32, RDH_RECTANGLES, 4, 64, {0, 0, 0, 0}};
    shuffled.rects[0] = RECT{1, 3, 3, 4};
    shuffled.rects[1] = RECT{0, 1, 6, 3};
    shuffled.rects[2] = RECT{5, 0, 6, 1};
    shuffled.rects[3] = RECT{0, 0, 2, 1};
    HRGN expected = Union({{0, 0, 2, 1}, {5, 0, 6, 1}, {0, 1, 6, 3}, {1, 3, 3, 4}});
    HRGN made = ExtCreateRegion(nullptr, sizeof shuffled, reinterpret_cast<RGNDATA*>(&shuffled));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(Data(expected), Data(made));
    DeleteObject(made);

    // Overlapping and empty rectangles are tolerated.
    Blob overlap = shuffled;
    // Rectangles 2 and 3 remain from shuffled and lie inside this one, and {4, 4, 4, 9} has no
    // columns, so a single rectangle is left.
    overlap.rects[0] = RECT{0, 0, 6, 3};
    overlap.rects[1] = RECT{4, 4, 4, 9};
    made = ExtCreateRegion(nullptr, sizeof overlap, reinterpret_cast<RGNDATA*>(&overlap));
    EXPECT_EQ("(0,0,6,3)", Rects(made));
    DeleteObject(made);

    struct Bad
    {
        const char* name;
        // Spoils either the blob or the byte count passed with it. The huge count catches a size
        // worked out in 32 bits: 0xFFFFFFFF * 16 + 32 wraps round to 16, which would seem to fit.
        void (*spoil)(Blob*, DWORD*);
    } bad[] = {
        {"count beyond the bytes", [](Blob* b, DWORD*) { b->rdh.nCount = 5; }},
        {"huge count", [](Blob* b, DWORD*) { b->rdh.nCount = 0xFFFFFFFF; }},
        {"wrong header size", [](Blob* b, DWORD*) { b->rdh.dwSize = 40; }},
        {"wrong type", [](Blob* b, DWORD*) { b->rdh.iType = 2; }},
        {"bytes shorter than the header", [](Blob*, DWORD* n) { *n = 31; }},
        {"bytes cut inside the rectangles", [](Blob*, DWORD* n) { *n -= 1; }},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so faults do not add up and shuffled stays good for
        // the calls after the loop.
        Blob b = shuffled;
        DWORD n = sizeof b;
        c.spoil(&b, &n);
        EXPECT_EQ(nullptr, ExtCreateRegion(nullptr, n, reinterpret_cast<RGNDATA*>(&b)));
    }
    EXPECT_EQ(nullptr, ExtCreateRegion(nullptr, sizeof shuffled, nullptr));

    // Transforms: translations and scalings only.
    const XFORM move{1, 0, 0, 1, 10, 20};
    made = ExtCreateRegion(&move, sizeof shuffled, reinterpret_cast<RGNDATA*>(&shuffled));
    HRGN moved = Union({{0, 0, 2, 1}, {5, 0, 6, 1}, {0, 1, 6, 3}, {1, 3, 3, 4}});
    OffsetRgn(moved, 10, 20);
    EXPECT_TRUE(EqualRgn(made, moved));
    // The first four values are the matrix, the last two the shift. With 0 on the diagonal and 1
    // and -1 beside it, this is a quarter turn, and the call returns null.
    const XFORM turn{0, 1, -1, 0, 0, 0};
    EXPECT_EQ(nullptr, ExtCreateRegion(&turn, sizeof shuffled, reinterpret_cast<RGNDATA*>(&shuffled)));
    for (HRGN h : {expected, made, moved})
        DeleteObject(h);
}

TEST_F(RegionTest, EmptyRegionData)
{
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(sizeof(RGNDATAHEADER), GetRegionData(rgn, 0, nullptr));
    // The vector from Data is a temporary that lives until the end of this statement, so its bytes
    // last for the call but could not be kept as a pointer. An empty region is the header alone,
    // with no rectangles after it.
    HRGN copy = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER), reinterpret_cast<RGNDATA*>(Data(rgn).data()));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(EqualRgn(rgn, copy));
    DeleteObject(copy);
    DeleteObject(rgn);
}

} // namespace
} // namespace gditest
