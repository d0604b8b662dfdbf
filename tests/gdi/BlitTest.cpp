// Block copies: every raster operation on colour and monochrome pictures, the
// colour <-> monochrome conversions, clipping at every edge, stretching and
// mirroring, overlapping copies, clipping regions and the screen context.
#include "GdiTestUtil.h"

namespace gditest {
namespace {

// Adds nothing to GdiTest; a class of its own groups these tests into one suite.
class BlitTest : public GdiTest
{};

// Copies the whole of src onto dst at (x, y) with the operation; the
// destination context gets a solid brush of `brush` for pattern operations.
Rows Blit(const Rows& dstPic, bool dstMono, const Rows& srcPic, bool srcMono, DWORD rop,
          COLORREF brush = RGB(255, 0, 0))
{
    // Each call builds fresh bitmaps, so the result of one raster operation cannot leak into the
    // next case of a table.
    HBITMAP dst = dstMono ? MakeMono(dstPic) : MakeColour(dstPic);
    HBITMAP src = srcMono ? MakeMono(srcPic) : MakeColour(srcPic);
    HBRUSH br = CreateSolidBrush(brush);
    {
        // The block ends both contexts before dst is read and the handles are deleted, because GDI
        // allows a bitmap in one memory context at a time.
        Selected d(dst), s(src);
        // The brush is the pattern operand P. Operations without a P in them ignore it, so it can
        // be selected for every call.
        HGDIOBJ oldBrush = SelectObject(d.dc(), br);
        // The extent is the source's, with the width taken from its first row, so srcPic needs at
        // least one row and rows of equal length.
        EXPECT_TRUE(BitBlt(d.dc(), 0, 0, static_cast<int>(srcPic[0].size()), static_cast<int>(srcPic.size()), s.dc(), 0,
                           0, rop));
        // The brush has to leave the context before DeleteObject, since GDI does not delete a
        // brush that is still selected.
        SelectObject(d.dc(), oldBrush);
    }
    Rows out = Read(dst);
    DeleteObject(br);
    DeleteObject(dst);
    DeleteObject(src);
    return out;
}

// The expected rows hold only for the fixed dst and src of the test that lists the case, and for
// Blit's default red brush. Changing either picture means working out the whole table again.
struct RopCase
{
    const char* name;
    DWORD rop;
    Rows expected;
};

// The colours used here have channels of 0 or 255, so each acts as three bits and every result is
// again a letter of the legend. Take the first pixel, dst R (255,0,0) and src Y (255,255,0):
// SRCAND gives R, SRCINVERT gives G, and MERGEPAINT, which is not-source or destination, gives B |
// R = M.
TEST_F(BlitTest, ColourRasterOperationsWorkBitwiseOnPixelValues)
{
    const Rows dst = {"RGBW", "KYMC"};
    const Rows src = {"YYCC", "RWKB"};
    // The two operations given as numbers have no name in the Windows headers. Bits 16 to 23 of a
    // code are its truth table, built from P = F0, S = CC and D = AA: F0 | AA = FA is "P or D",
    // and the complement of F0 is 0F, "not P".
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, {"YYCC", "RWKB"}},
        {"NOTSRCCOPY", NOTSRCCOPY, {"BBRR", "CKWY"}},
        {"SRCAND", SRCAND, {"RGBC", "KYKB"}},
        {"SRCPAINT", SRCPAINT, {"YYCW", "RWMC"}},
        {"SRCINVERT", SRCINVERT, {"GRGR", "RBMG"}},
        {"SRCERASE", SRCERASE, {"GRGK", "RBKK"}},
        {"NOTSRCERASE", NOTSRCERASE, {"BBRK", "CKGR"}},
        {"MERGEPAINT", MERGEPAINT, {"MCMW", "CYWW"}},
        {"MERGECOPY (brush red)", MERGECOPY, {"RRKK", "RRKK"}},
        {"DSTINVERT", DSTINVERT, {"CMYK", "WBGR"}},
        {"BLACKNESS", BLACKNESS, {"KKKK", "KKKK"}},
        {"WHITENESS", WHITENESS, {"WWWW", "WWWW"}},
        {"PATCOPY (brush red)", PATCOPY, {"RRRR", "RRRR"}},
        {"PATINVERT (brush red)", PATINVERT, {"KYMC", "RGBW"}},
        {"P or D, a less common operation (brush red)", 0x00FA0089, {"RYMW", "RYMW"}},
        {"not P (brush red)", 0x000F0001, {"CCCC", "CCCC"}},
    };
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_PICTURE(c.expected, Blit(dst, false, src, false, c.rop));
    }
}

// The four columns run through the pairs (D, S) = 00, 01, 10, 11, so each expected row is the
// operation's complete truth table. SRCERASE, source and not destination, is 1 only for the pair
// 01 and reads 0100.
TEST_F(BlitTest, MonochromeRasterOperationsWorkOnBits)
{
    const Rows dst = {"0011"};
    const Rows src = {"0101"};
    // No operation in this table reads the brush; how a brush colour turns into a bit is tested on
    // its own below.
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, {"0101"}},         {"NOTSRCCOPY", NOTSRCCOPY, {"1010"}},
        {"SRCAND", SRCAND, {"0001"}},           {"SRCPAINT", SRCPAINT, {"0111"}},
        {"SRCINVERT", SRCINVERT, {"0110"}},     {"SRCERASE", SRCERASE, {"0100"}},
        {"NOTSRCERASE", NOTSRCERASE, {"1000"}}, {"MERGEPAINT", MERGEPAINT, {"1011"}},
        {"DSTINVERT", DSTINVERT, {"1100"}},     {"BLACKNESS", BLACKNESS, {"0000"}},
        {"WHITENESS", WHITENESS, {"1111"}},
    };
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_PICTURE(c.expected, Blit(dst, true, src, true, c.rop));
    }
}

// A solid brush has to become a single bit on a monochrome target. The cases fix clear light and
// dark colours on either side and leave the exact threshold open.
TEST_F(BlitTest, PatternColourIntoMonochromeFollowsLuminance)
{
    struct Case
    {
        COLORREF brush;
        Rows expected;
    } cases[] = {
        {RGB(255, 255, 255), {"1111"}}, {RGB(200, 200, 200), {"1111"}}, {RGB(255, 255, 0), {"1111"}}, // yellow is light
        {RGB(0, 0, 255), {"0000"}},                                                                   // blue is dark
        {RGB(0, 0, 0), {"0000"}},
    };
    for (const Case& c : cases) {
        // A COLORREF keeps red in its lowest byte, so the trace shows yellow as ffff and blue as
        // ff0000.
        SCOPED_TRACE(testing::Message() << std::hex << c.brush);
        // The destination starts with both bit values, so a fill that wrote nothing fails for
        // light and dark brushes alike. PATCOPY reads no source; the all-zero row merely sets the
        // extent.
        EXPECT_PICTURE(c.expected, Blit({"0101"}, true, {"0000"}, true, PATCOPY, c.brush));
    }
}

// Colour to monochrome: a source pixel equal to the SOURCE context's
// background colour becomes 1, every other 0.
TEST_F(BlitTest, ColourToMonochromeMarksTheSourceBackgroundColour)
{
    // The conversion comes before the raster operation. With a magenta background the source turns
    // into 0000 and 0001, and NOTSRCCOPY then flips the bits to 1111 and 1110. Inverting the
    // colours first would turn green into magenta and mark the wrong pixels.
    struct Case
    {
        const char* name;
        COLORREF srcBk;
        DWORD rop;
        Rows expected;
    } cases[] = {
        {"background green", RGB(0, 255, 0), SRCCOPY, {"0100", "0010"}},
        {"background white (default)", RGB(255, 255, 255), SRCCOPY, {"0001", "0000"}},
        {"background magenta, inverted", RGB(255, 0, 255), NOTSRCCOPY, {"1111", "1110"}},
        {"background not present", RGB(1, 2, 3), SRCCOPY, {"0000", "0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP src = MakeColour({"RGBW", "KRGM"});
        // The mask is created without initial bits; both operations used here overwrite all eight
        // pixels, so its starting content does not matter.
        HBITMAP mask = CreateBitmap(4, 2, 1, 1, nullptr);
        {
            Selected s(src), m(mask);
            // The white case sets no colour at all, so it also checks that a new context starts
            // with a white background.
            if (c.srcBk != RGB(255, 255, 255))
                SetBkColor(s.dc(), c.srcBk);
            // The destination's colours play no part in this direction.
            SetBkColor(m.dc(), RGB(0, 255, 0));
            SetTextColor(m.dc(), RGB(255, 0, 0));
            EXPECT_TRUE(BitBlt(m.dc(), 0, 0, 4, 2, s.dc(), 0, 0, c.rop));
        }
        EXPECT_PICTURE(c.expected, Read(mask));
        DeleteObject(src);
        DeleteObject(mask);
    }
}

// Monochrome to colour: 1 becomes the DESTINATION context's background colour,
// 0 its text colour.
TEST_F(BlitTest, MonochromeToColourUsesTheDestinationColours)
{
    // Here too the mask becomes colours first and the operation follows. With white and black,
    // 0101 reads KWKW: SRCAND keeps the destination under W and blackens the rest, while
    // MERGEPAINT inverts the mask to WKWK and ORs it in, which keeps the destination at the 1 bits
    // and whitens the others.
    struct Case
    {
        const char* name;
        COLORREF bk, text;
        DWORD rop;
        Rows dst;
        Rows expected;
    } cases[] = {
        {"defaults white and black", RGB(255, 255, 255), RGB(0, 0, 0), SRCCOPY, {"...."}, {"KWKW"}},
        {"yellow and blue", RGB(255, 255, 0), RGB(0, 0, 255), SRCCOPY, {"...."}, {"BYBY"}},
        {"mask AND keeps where 1", RGB(255, 255, 255), RGB(0, 0, 0), SRCAND, {"RGBC"}, {"KGKC"}},
        {"inverted mask OR", RGB(255, 255, 255), RGB(0, 0, 0), MERGEPAINT, {"RGBd"}, {"WGWd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP mask = MakeMono({"0101"});
        HBITMAP dst = MakeColour(c.dst);
        {
            Selected m(mask), d(dst);
            // Red and green make a mix-up visible: had the source's colours been used, the first
            // case would read GRGR instead of KWKW.
            SetBkColor(m.dc(), RGB(255, 0, 0)); // the source's colours play no part
            SetTextColor(m.dc(), RGB(0, 255, 0));
            SetBkColor(d.dc(), c.bk);
            SetTextColor(d.dc(), c.text);
            EXPECT_TRUE(BitBlt(d.dc(), 0, 0, 4, 1, m.dc(), 0, 0, c.rop));
        }
        EXPECT_PICTURE(c.expected, Read(dst));
        DeleteObject(mask);
        DeleteObject(dst);
    }
}

// The keyed draw of the layer control, step by step: mask from the key colour,
// hole in the target, layer pixels where the mask is 1, combined.
TEST_F(BlitTest, KeyedDrawThroughMaskLeavesKeyPixelsOut)
{
    // Magenta is the key colour. The layer is smaller than the target and is drawn at (1, 1), so
    // row 0 and column 0 also show that the target survives outside the layer.
    HBITMAP layer = MakeColour({"MRM", "GMB"});
    HBITMAP target = MakeColour({"....", "....", "...."});
    HBITMAP mask = CreateBitmap(4, 3, 1, 1, nullptr);
    HBITMAP hole = MakeColour(Filled(4, 3, 'K'));
    HBITMAP work = MakeColour(Filled(4, 3, 'K'));
    {
        Selected l(layer), t(target), m(mask), h(hole), w(work);
        // The key must be the background of the layer's context, because that is the colour the
        // conversion to monochrome turns into 1.
        SetBkColor(l.dc(), RGB(255, 0, 255));
        // NOTSRCCOPY flips the match, leaving 1 at the pixels to draw and 0 at the key: the layer
        // row MRM converts to 101 and is stored as 010.
        StretchBlt(m.dc(), 1, 1, 3, 2, l.dc(), 0, 0, 3, 2, NOTSRCCOPY);
        // The stretch starts at (1, 1), so the zeros in row 0 and column 0 are what the new bitmap
        // held before. They have to be 0, since a 1 there would cut a hole outside the layer.
        EXPECT_PICTURE((Rows{"0000", "0010", "0101"}), ReadDC(m.dc()));
        // The default white and black turn the inverted mask into white where the target stays and
        // black where the layer goes.
        BitBlt(h.dc(), 0, 0, 4, 3, m.dc(), 0, 0, NOTSRCCOPY);
        // AND with white keeps the target's pixel and AND with black clears it, so the hole bitmap
        // now holds the target with black gaps.
        BitBlt(h.dc(), 0, 0, 4, 3, t.dc(), 0, 0, SRCAND);
        // The work bitmap gets the opposite pattern, white where the layer is drawn, so that the
        // AND with the layer turns key pixels black.
        BitBlt(w.dc(), 0, 0, 4, 3, m.dc(), 0, 0, SRCCOPY);
        StretchBlt(w.dc(), 1, 1, 3, 2, l.dc(), 0, 0, 3, 2, SRCAND);
        // At each pixel at least one of the two pictures is black, so OR passes the other through
        // unchanged. At (2, 1) the hole is K and the work is R, which gives R; at (1, 1), a key
        // pixel, the work is K and the target's grey remains.
        BitBlt(w.dc(), 0, 0, 4, 3, h.dc(), 0, 0, SRCPAINT);
        // The target is written once, with the finished picture, after its old pixels have been
        // read into the hole bitmap.
        BitBlt(t.dc(), 0, 0, 4, 3, w.dc(), 0, 0, SRCCOPY);
    }
    EXPECT_PICTURE((Rows{"....", "..R.", ".G.B"}), Read(target));
    for (HBITMAP b : {layer, target, mask, hole, work})
        DeleteObject(b);
}

// Where the copy lands: destination pixels outside the destination bitmap are
// not touched, and destination pixels whose source lies outside the source
// bitmap keep their values.
TEST_F(BlitTest, ClippingAtEveryEdge)
{
    const Rows src = {"RGB", "YMC"};
    struct Case
    {
        const char* name;
        // Destination origin, extent and source origin, in the order BitBlt takes them. Clipping
        // one side must shift the other by the same amount: with xs = -1, column 0 has no source
        // and stays grey, and R lands in column 1. A negative extent reaches back from the origin,
        // so x = 3 with cx = -2 covers columns 1 and 2.
        int x, y, cx, cy, xs, ys;
        Rows expected;
    } cases[] = {
        {"inside", 1, 1, 3, 2, 0, 0, {"......", ".RGB..", ".YMC..", "......"}},
        {"negative destination", -1, -1, 3, 2, 0, 0, {"MC....", "......", "......", "......"}},
        {"over right and bottom edges", 4, 3, 3, 2, 0, 0, {"......", "......", "......", "....RG"}},
        {"source starts left of its bitmap", 0, 0, 5, 3, -1, 0, {".RGB..", ".YMC..", "......", "......"}},
        {"source starts above its bitmap", 2, 0, 3, 3, 0, -2, {"......", "......", "..RGB.", "......"}},
        {"source wider than its bitmap", 0, 0, 6, 1, 1, 1, {"MC....", "......", "......", "......"}},
        {"source entirely outside", 0, 0, 3, 2, 3, 0, Filled(6, 4, '.')},
        {"destination entirely outside", 6, 0, 3, 2, 0, 0, Filled(6, 4, '.')},
        {"negative extents copy the rectangle behind", 3, 2, -2, -1, 3, 2, {"......", ".MC...", "......", "......"}},
        {"zero width", 0, 0, 0, 2, 0, 0, Filled(6, 4, '.')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grey does not occur in the source, so every pixel still grey is one the copy left alone.
        HBITMAP d = MakeColour(Filled(6, 4, '.'));
        HBITMAP s = MakeColour(src);
        {
            Selected dd(d), ss(s);
            // Success is expected in every case, even where nothing overlaps or the width is zero.
            EXPECT_TRUE(BitBlt(dd.dc(), c.x, c.y, c.cx, c.cy, ss.dc(), c.xs, c.ys, SRCCOPY));
        }
        EXPECT_PICTURE(c.expected, Read(d));
        DeleteObject(d);
        DeleteObject(s);
    }
}

// A destination pixel takes the source pixel under its centre. Shrinking 3x2 to 1x1 samples (1.5,
// 1), which is pixel (1, 1), M; sampling at the corner would give R. Doubling maps columns 0 and 1
// to 0.25 and 0.75, both in source column 0.
TEST_F(BlitTest, StretchScalesByNearestNeighbourAndMirrors)
{
    const Rows src = {"RGB", "YMC"};
    struct Case
    {
        const char* name;
        // Opposite signs of w and ws, or of h and hs, mirror that axis; equal signs cancel out.
        // The scale comes from the full extents before clipping, so the 6x4 stretch at (4, 2)
        // shows only the doubled R and does not squeeze the whole source into the visible corner.
        int x, y, w, h, xs, ys, ws, hs;
        Rows expected;
    } cases[] = {
        {"equal extents copy one to one", 1, 0, 3, 2, 0, 0, 3, 2, {".RGB..", ".YMC..", "......", "......"}},
        {"twice as large", 0, 0, 6, 4, 0, 0, 3, 2, {"RRGGBB", "RRGGBB", "YYMMCC", "YYMMCC"}},
        {"shrunk", 0, 0, 1, 1, 0, 0, 3, 2, {"M.....", "......", "......", "......"}},
        {"mirrored left-right", 0, 0, 3, 2, 3, 0, -3, 2, {"BGR...", "CMY...", "......", "......"}},
        {"mirrored through the destination", 3, 2, -3, -2, 0, 0, 3, 2, {"CMY...", "BGR...", "......", "......"}},
        {"both extents negative is not a mirror", 3, 2, -3, -2, 3, 2, -3, -2, {"RGB...", "YMC...", "......", "......"}},
        {"source beyond its bitmap keeps the destination",
         0,
         0,
         6,
         2,
         1,
         0,
         6,
         2,
         {"GB....", "MC....", "......", "......"}},
        {"stretched beyond the destination", 4, 2, 6, 4, 0, 0, 3, 2, {"......", "......", "....RR", "....RR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP d = MakeColour(Filled(6, 4, '.'));
        HBITMAP s = MakeColour(src);
        {
            Selected dd(d), ss(s);
            EXPECT_TRUE(StretchBlt(dd.dc(), c.x, c.y, c.w, c.h, ss.dc(), c.xs, c.ys, c.ws, c.hs, SRCCOPY));
        }
        EXPECT_PICTURE(c.expected, Read(d));
        DeleteObject(d);
        DeleteObject(s);
    }
}

// Context a keeps its default mode and b gets COLORONCOLOR; the same stretch through both must
// give the same pixels.
TEST_F(BlitTest, StretchModeIsStoredAndChangesNothing)
{
    HBITMAP a = MakeColour({"RGB"});
    HBITMAP b = MakeColour({"RGB"});
    HBITMAP s = MakeColour({"MCY"});
    {
        Selected da(a), db(b), ss(s);
        // SetStretchBltMode returns the previous mode, which for a new context is BLACKONWHITE.
        EXPECT_EQ(BLACKONWHITE, SetStretchBltMode(db.dc(), COLORONCOLOR));
        EXPECT_EQ(COLORONCOLOR, GetStretchBltMode(db.dc()));
        // An unknown mode is refused with 0.
        EXPECT_EQ(0, SetStretchBltMode(db.dc(), 99));
        StretchBlt(da.dc(), 0, 0, 3, 1, ss.dc(), 0, 0, 3, 1, SRCAND);
        StretchBlt(db.dc(), 0, 0, 3, 1, ss.dc(), 0, 0, 3, 1, SRCAND);
    }
    EXPECT_PICTURE(Read(a), Read(b));
    // Comparing a with b alone would pass if both were wrong in the same way, so the result is
    // also pinned: R & M = R, G & C = G, B & Y = K.
    EXPECT_PICTURE((Rows{"RGK"}), Read(a));
    for (HBITMAP h : {a, b, s})
        DeleteObject(h);
}

// The result must be as if the source had been set aside first. Copying "right" pixel by pixel
// from the left would read cells already overwritten and smear the first row to RRRRR instead of
// RRGBY.
TEST_F(BlitTest, OverlappingCopyWithinOneBitmapReadsTheOriginal)
{
    struct Case
    {
        const char* name;
        int x, y, xs, ys;
        Rows expected;
    } cases[] = {
        {"right", 1, 0, 0, 0, {"RRGBY", "YYCKW"}},
        {"left", 0, 0, 1, 0, {"GBYMM", "CKWWW"}},
        {"down", 0, 1, 0, 0, {"RGBYM", "RGBYW"}},
        {"up and left", 0, 0, 1, 1, {"CKWWM", "YCKWW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBITMAP b = MakeColour({"RGBYM", "YCKWW"});
        {
            Selected s(b);
            // One context serves as source and destination. The copy is 4x2 in a 5x2 bitmap, so
            // the vertical moves also run past the bottom, and rows without a source or a
            // destination are left out.
            BitBlt(s.dc(), c.x, c.y, 4, 2, s.dc(), c.xs, c.ys, SRCCOPY);
        }
        EXPECT_PICTURE(c.expected, Read(b));
        DeleteObject(b);
    }
}

TEST_F(BlitTest, StretchedOrClippedCopyWithinOneBitmapReadsTheOriginal)
{
    HBITMAP b = MakeColour({"RGBYM", "YCKWW"});
    // The right edge of a region is exclusive, so columns 0 to 2 remain writable.
    HRGN clip = CreateRectRgn(0, 0, 3, 2);
    {
        Selected s(b);
        // Without a saved source, column 3 would take its G from column 1 after that had become R,
        // and the row would end as RRRRR.
        StretchBlt(s.dc(), 1, 0, 4, 1, s.dc(), 0, 0, 2, 1, SRCCOPY); // RG doubled over GBYM
        SelectClipRgn(s.dc(), clip);
        // Y goes to column 1 and C to column 2; columns 3 and 4 lie outside the region and keep
        // their W.
        BitBlt(s.dc(), 1, 1, 4, 1, s.dc(), 0, 1, SRCCOPY); // shifted right, cut at column 3
    }
    EXPECT_PICTURE((Rows{"RRRGG", "YYCWW"}), Read(b));
    DeleteObject(clip);
    DeleteObject(b);
}

TEST_F(BlitTest, PatBltFillsWithTheBrushAndRefusesSourceOperations)
{
    HBITMAP b = MakeColour(Filled(4, 3, '.'));
    HBRUSH br = CreateSolidBrush(RGB(0, 0, 255));
    {
        Selected s(b);
        HGDIOBJ old = SelectObject(s.dc(), br);
        // The height of 5 runs past the bitmap; the fill is cut to rows 1 and 2 and still
        // succeeds.
        EXPECT_TRUE(PatBlt(s.dc(), 1, 1, 2, 5, PATCOPY));
        EXPECT_TRUE(PatBlt(s.dc(), 3, 0, -1, 1, DSTINVERT)); // covers column 2
        // PatBlt has no source context, so an operation that reads one fails, and the picture read
        // at the end shows that it drew nothing.
        EXPECT_FALSE(PatBlt(s.dc(), 0, 0, 4, 3, SRCCOPY));
        SelectObject(s.dc(), GetStockObject(NULL_BRUSH));
        EXPECT_TRUE(PatBlt(s.dc(), 0, 0, 4, 3, PATCOPY)); // a hollow brush paints nothing
        // The brush returned by the first SelectObject goes back in, not the hollow one, so the
        // context ends as it began.
        SelectObject(s.dc(), old);
    }
    // ~grey(128,128,128) is (127,127,127), outside the legend.
    EXPECT_PICTURE((Rows{"..?.", ".BB.", ".BB."}), Read(b));
    DeleteObject(br);
    DeleteObject(b);
}

// The region is made of two separate pieces, a 2x2 square at (1, 1) and the single pixel (4, 0),
// so a bounding box alone would not give the right picture.
TEST_F(BlitTest, ClippingRegionLimitsCopiesFillsAndReads)
{
    HBITMAP d = MakeColour(Filled(5, 4, '.'));
    HBITMAP s = MakeColour(Filled(5, 4, 'R'));
    HRGN clip = CreateRectRgn(1, 1, 3, 3);
    HRGN extra = CreateRectRgn(4, 0, 5, 1);
    CombineRgn(clip, clip, extra, RGN_OR);
    {
        Selected dd(d), ss(s);
        EXPECT_EQ(COMPLEXREGION, SelectClipRgn(dd.dc(), clip));
        // The context keeps its own copy: changing the region later changes nothing.
        SetRectRgn(clip, 0, 0, 0, 0);
        EXPECT_TRUE(BitBlt(dd.dc(), 0, 0, 5, 4, ss.dc(), 0, 0, SRCCOPY));
        // Pixels outside the region cannot be read or set, even though the bitmap has them. (3, 3)
        // below is the square's exclusive corner, one step past its last pixel (2, 2).
        EXPECT_EQ(CLR_INVALID, GetPixel(dd.dc(), 0, 0));
        EXPECT_EQ(RGB(255, 0, 0), GetPixel(dd.dc(), 1, 1));
        EXPECT_EQ(CLR_INVALID, SetPixel(dd.dc(), 3, 3, RGB(0, 0, 0)));
        RECT box;
        // The clip box is the bounding rectangle of both pieces: columns 1 to 4 and rows 0 to 2,
        // with exclusive right and bottom edges of 5 and 3.
        EXPECT_EQ(COMPLEXREGION, GetClipBox(dd.dc(), &box));
        EXPECT_EQ(1, box.left);
        EXPECT_EQ(0, box.top);
        EXPECT_EQ(5, box.right);
        EXPECT_EQ(3, box.bottom);
        // A region reaching outside the bitmap clips to its part inside:
        // two rectangles, one of them wholly outside, leave one.
        HRGN wide = CreateRectRgn(3, 2, 9, 9);
        HRGN outside = CreateRectRgn(7, 0, 9, 1);
        CombineRgn(wide, wide, outside, RGN_OR);
        // SelectClipRgn reports the region as given, with two rectangles, whereas GetClipBox
        // reports what is left of it inside the 5x4 bitmap.
        EXPECT_EQ(COMPLEXREGION, SelectClipRgn(dd.dc(), wide));
        EXPECT_EQ(SIMPLEREGION, GetClipBox(dd.dc(), &box));
        const RECT inside{3, 2, 5, 4};
        EXPECT_TRUE(EqualRect(&box, &inside));
        DeleteObject(wide);
        DeleteObject(outside);
        // A null region removes the clipping, and the box becomes the whole bitmap again.
        EXPECT_EQ(SIMPLEREGION, SelectClipRgn(dd.dc(), nullptr));
        EXPECT_EQ(SIMPLEREGION, GetClipBox(dd.dc(), &box));
        EXPECT_EQ(5, box.right);
        EXPECT_EQ(4, box.bottom);
    }
    EXPECT_PICTURE((Rows{"....R", ".RR..", ".RR..", "....."}), Read(d));
    // The handle types differ, and a braced list in a range-for needs one element type, hence the
    // conversions to HGDIOBJ.
    for (HGDIOBJ h : {HGDIOBJ(d), HGDIOBJ(s), HGDIOBJ(clip), HGDIOBJ(extra)})
        DeleteObject(h);
}

TEST_F(BlitTest, TheScreenContextAcceptsCopiesAndDrawsNothing)
{
    HDC screen = GetDC(nullptr);
    // The rest of the test draws on this context, so a null one ends it here.
    ASSERT_NE(nullptr, screen);
    HBITMAP b = MakeColour({"RG"});
    {
        Selected s(b);
        EXPECT_TRUE(BitBlt(screen, 0, 0, 2, 1, s.dc(), 0, 0, SRCCOPY));
        // Copying from the screen reports success but brings no pixels; b must still read RG
        // afterwards.
        EXPECT_TRUE(BitBlt(s.dc(), 0, 0, 2, 1, screen, 0, 0, SRCCOPY));
        EXPECT_TRUE(PatBlt(screen, 0, 0, 5, 5, BLACKNESS));
    }
    EXPECT_EQ(CLR_INVALID, GetPixel(screen, 0, 0));
    EXPECT_PICTURE((Rows{"RG"}), Read(b));
    EXPECT_EQ(1, ReleaseDC(nullptr, screen));
    DeleteObject(b);
}

// A missing destination always fails here, while a missing source fails only for an operation that
// reads it. The K in the final picture comes from the BLACKNESS call.
TEST_F(BlitTest, InvalidContextsFail)
{
    HBITMAP b = MakeColour({"RG"});
    {
        Selected s(b);
        EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, s.dc(), 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(s.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
        // Operations that read no source need none.
        EXPECT_TRUE(BitBlt(s.dc(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    }
    EXPECT_PICTURE((Rows{"KG"}), Read(b));
    DeleteObject(b);
}

} // namespace
} // namespace gditest
