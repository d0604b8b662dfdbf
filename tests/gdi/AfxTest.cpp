// The framework wrappers (ownership, handle maps, selection through CDC), the
// rectangle helpers with CRect, CPoint, CSize, and CString.
#include "afxgdi.h"

#include <climits>

#include "GdiTestUtil.h"

namespace gditest {
namespace {

using quillane::gdi::DeleteTempObjects;
using quillane::gdi::GetObjectCounts;

// Adds nothing to GdiTest; it gives the wrapper tests a suite name of their own while keeping that
// fixture's set-up.
class WrapperTest : public GdiTest
{};

TEST_F(WrapperTest, AWrapperOwnsItsObject)
{
    // Later counts are compared with this baseline rather than with fixed numbers, so objects that
    // already exist don't disturb them. The inner block matters too: its closing brace runs the
    // wrappers' destructors before the last comparison.
    const auto start = GetObjectCounts();
    {
        CBitmap bm;
        EXPECT_EQ(nullptr, bm.GetSafeHandle());
        EXPECT_TRUE(bm.CreateBitmap(2, 2, 1, 1, nullptr));
        EXPECT_EQ(start.bitmaps + 1, GetObjectCounts().bitmaps);
        // A second creation on a full wrapper fails and leaks nothing.
        EXPECT_FALSE(bm.CreateBitmap(2, 2, 1, 1, nullptr));
        EXPECT_EQ(start.bitmaps + 1, GetObjectCounts().bitmaps);
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        CBrush brush(RGB(4, 5, 6));
        CRgn rgn;
        EXPECT_TRUE(rgn.CreateRectRgn(0, 0, 3, 3));
        LOGPEN lp{};
        EXPECT_NE(0, pen.GetLogPen(&lp));
        EXPECT_EQ(RGB(1, 2, 3), lp.lopnColor);
        LOGBRUSH lb{};
        EXPECT_NE(0, brush.GetLogBrush(&lb));
        EXPECT_EQ(RGB(4, 5, 6), lb.lbColor);
        // Four objects are alive here: the bitmap, the pen, the brush and the region. The refused
        // second bitmap must not appear as a fifth.
        EXPECT_EQ(start.Total() + 4, GetObjectCounts().Total());
    }
    EXPECT_EQ(start.Total(), GetObjectCounts().Total());
}

TEST_F(WrapperTest, AttachDetachAndDeleteObject)
{
    HBITMAP h = CreateBitmap(2, 2, 1, 32, nullptr);
    CBitmap bm;
    // Attach refuses a null handle, and it also refuses when the wrapper already holds one, even
    // if the same handle is offered again.
    EXPECT_FALSE(bm.Attach(nullptr));
    EXPECT_TRUE(bm.Attach(h));
    EXPECT_FALSE(bm.Attach(h));
    EXPECT_EQ(h, static_cast<HBITMAP>(bm));
    EXPECT_EQ(&bm, CBitmap::FromHandle(h));
    EXPECT_EQ(h, bm.Detach());
    EXPECT_EQ(nullptr, bm.GetSafeHandle());
    EXPECT_NE(&bm, CBitmap::FromHandle(h));         // no longer the owner
    EXPECT_EQ(DWORD{OBJ_BITMAP}, GetObjectType(h)); // Detach deleted nothing
    // After Detach the wrapper is empty, so DeleteObject has nothing to act on and reports FALSE.
    // The bitmap itself is still alive and has to be attached again before the wrapper can delete
    // it.
    EXPECT_FALSE(bm.DeleteObject());
    bm.Attach(h);
    EXPECT_TRUE(bm.DeleteObject());
    EXPECT_EQ(0u, GetObjectType(h));
}

TEST_F(WrapperTest, FromHandleGivesTheOwnerOrATemporaryWrapper)
{
    HPEN h = CreatePen(PS_SOLID, 1, 0);
    CPen* temp = CPen::FromHandle(h);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(h, temp->GetSafeHandle());
    // Until DeleteTempObjects runs, asking again for the same handle returns the same temporary.
    // After that call temp must not be used, which is why the later checks go through h.
    EXPECT_EQ(temp, CPen::FromHandle(h));
    EXPECT_EQ(nullptr, CPen::FromHandle(nullptr));
    // Freeing temporary wrappers never deletes their objects.
    DeleteTempObjects();
    EXPECT_EQ(DWORD{OBJ_PEN}, GetObjectType(h));
    {
        CPen owner;
        // Attaching hands the pen to owner, so leaving this block deletes it. That is what the
        // zero object type after the block confirms.
        owner.Attach(h);
        EXPECT_EQ(&owner, CPen::FromHandle(h));
        // Looking up through the base class still finds owner, because a CPen is a CGdiObject. The
        // CBrush lookup below cannot return it, although the handle is the same.
        EXPECT_EQ(&owner, CGdiObject::FromHandle(h));
        // A wrapper of another class answers with a temporary of that class.
        CBrush* asBrush = CBrush::FromHandle(reinterpret_cast<HBRUSH>(h));
        EXPECT_NE(static_cast<CGdiObject*>(&owner), static_cast<CGdiObject*>(asBrush));
    }
    EXPECT_EQ(0u, GetObjectType(h));
}

TEST_F(WrapperTest, CDCSelectsThroughWrappers)
{
    const auto start = GetObjectCounts();
    {
        CDC dc;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_FALSE(dc.CreateCompatibleDC(nullptr));
        EXPECT_EQ(&dc, CDC::FromHandle(dc.GetSafeHdc()));
        CBitmap bm;
        HDC screen = GetDC(nullptr);
        // The bitmap is made compatible with the screen, not with dc. A new memory context holds a
        // monochrome bitmap, so a bitmap compatible with it would be monochrome as well and lose
        // the red checked below.
        EXPECT_TRUE(bm.CreateCompatibleBitmap(CDC::FromHandle(screen), 3, 2));
        ReleaseDC(nullptr, screen);
        // The returned pointer may be a temporary wrapper, so DeleteTempObjects must not run
        // before old has been selected back.
        CBitmap* old = dc.SelectObject(&bm);
        ASSERT_NE(nullptr, old); // the default bitmap, through a temporary wrapper
        EXPECT_EQ(&bm, dc.GetCurrentBitmap());
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush brush(RGB(0, 0, 255));
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        EXPECT_EQ(GetStockObject(BLACK_PEN), oldPen->GetSafeHandle());
        EXPECT_EQ(GetStockObject(WHITE_BRUSH), oldBrush->GetSafeHandle());
        EXPECT_EQ(&pen, dc.GetCurrentPen());
        EXPECT_EQ(&brush, dc.GetCurrentBrush());
        // With a one-pixel pen on a 3 by 2 rectangle, the border alone covers both rows
        // completely. The blue brush has no interior to fill, so six red pixels are expected.
        dc.Rectangle(0, 0, 3, 2);
        EXPECT_PICTURE((Rows{"RRR", "RRR"}), ReadDC(dc));
        // Selecting returns whatever was selected before, here the owning wrapper itself and not a
        // temporary. This also puts the stock pen back, so the next selection reports BLACK_PEN as
        // its predecessor.
        EXPECT_EQ(&pen, dc.SelectObject(oldPen));
        EXPECT_EQ(&brush, dc.SelectObject(oldBrush));
        CGdiObject* stock = dc.SelectStockObject(NULL_PEN);
        ASSERT_NE(nullptr, stock);
        EXPECT_EQ(GetStockObject(BLACK_PEN), stock->GetSafeHandle());
        EXPECT_NE(nullptr, dc.GetCurrentPalette());
        EXPECT_EQ(dc.GetCurrentPalette(), dc.SelectPalette(dc.GetCurrentPalette(), FALSE));
        EXPECT_EQ(0u, dc.RealizePalette());
        CRgn clip;
        clip.CreateRectRgn(0, 0, 1, 1);
        // Selecting a region sets the clip and returns the region's kind, unlike the other
        // overloads, which return the previous object.
        EXPECT_EQ(SIMPLEREGION, dc.SelectObject(&clip));
        // The clip covers only x = 0, so x = 2 lies outside it and reading there gives
        // CLR_INVALID. Passing a null region next removes the clip, and the same pixel reads as
        // red again.
        EXPECT_EQ(CLR_INVALID, dc.GetPixel(CPoint(2, 0)));
        EXPECT_EQ(SIMPLEREGION, dc.SelectClipRgn(nullptr));
        EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(2, 0));
        // bm is declared after dc and is therefore destroyed first. It has to leave the context
        // before that, since GDI does not delete a bitmap that is still selected, and the final
        // count would then be too high.
        EXPECT_EQ(&bm, dc.SelectObject(old));
        // The DC wrapper deletes its context; the objects delete themselves.
    }
    DeleteTempObjects();
    EXPECT_EQ(start.Total(), GetObjectCounts().Total());
}

TEST_F(WrapperTest, CDCAttachDetachAndTemporaries)
{
    HDC h = CreateCompatibleDC(nullptr);
    CDC* temp = CDC::FromHandle(h);
    EXPECT_EQ(h, temp->m_hDC);
    DeleteTempObjects();
    EXPECT_EQ(DWORD{OBJ_MEMDC}, GetObjectType(h)); // a temporary never deletes
    {
        CDC dc;
        EXPECT_TRUE(dc.Attach(h));
        // Attach fills the attribute handle as well as m_hDC, so both refer to the same context.
        EXPECT_EQ(h, dc.m_hAttribDC);
        EXPECT_EQ(h, dc.Detach());
        EXPECT_FALSE(dc.DeleteDC());
        // Attached once more so that dc's destructor, not an explicit call, deletes the context;
        // the check after the block depends on it.
        dc.Attach(h);
    }
    EXPECT_EQ(0u, GetObjectType(h));
}

// The window layer derives contexts from CDC that are released, not deleted.
class BorrowedDC : public CDC
{
public:
    // Expects a context obtained with GetDC(nullptr), because the destructor releases it against
    // the null window.
    explicit BorrowedDC(HDC h) { Attach(h); }
    ~BorrowedDC() override
    {
        // Detach must come first. The CDC destructor runs after this body and would otherwise
        // still hold the handle and delete a context that should only be released.
        released_ = Detach();
        ReleaseDC(nullptr, released_);
    }
    HDC released_ = nullptr;
};

TEST_F(WrapperTest, CDCIsSubclassable)
{
    HDC screen = GetDC(nullptr);
    {
        BorrowedDC dc(screen);
    }
    EXPECT_EQ(0u, GetObjectType(screen));
}

TEST_F(WrapperTest, CDCFillsAndLines)
{
    CBitmap bm;
    HBITMAP h = MakeColour(Filled(5, 4, '.'));
    bm.Attach(h);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bm);
    dc.Draw3dRect(CRect(0, 0, 5, 4), RGB(255, 255, 255), RGB(0, 0, 0));
    CBrush red(RGB(255, 0, 0));
    dc.FillRect(CRect(1, 1, 3, 2), &red);
    dc.SetPixel(CPoint(3, 2), RGB(0, 255, 0));
    EXPECT_PICTURE((Rows{"WWWWK", "WRR.K", "W..GK", "KKKKK"}), ReadDC(dc));
    dc.SelectObject(old);
}

// ---------------------------------------------------------------------------
// Rectangles and points
// ---------------------------------------------------------------------------
TEST(RectTest, IntersectAndUnion)
{
    struct Case
    {
        const char* name;
        CRect a, b;
        // FALSE also for rectangles that merely share an edge: with exclusive right and bottom
        // edges, x = 4 belongs only to the second one.
        BOOL meets;
        CRect inter;
        // The smallest box around both, gaps included: the "apart" pair gives (0, 0, 11, 11). An
        // empty rectangle contributes nothing, so "one empty" gives just the other rectangle.
        CRect uni;
    } cases[] = {
        {"overlap", {0, 0, 4, 4}, {2, 2, 6, 6}, TRUE, {2, 2, 4, 4}, {0, 0, 6, 6}},
        {"touching edge", {0, 0, 4, 4}, {4, 0, 6, 4}, FALSE, {0, 0, 0, 0}, {0, 0, 6, 4}},
        {"apart", {0, 0, 1, 1}, {10, 10, 11, 11}, FALSE, {0, 0, 0, 0}, {0, 0, 11, 11}},
        {"inside", {0, 0, 9, 9}, {3, 3, 4, 4}, TRUE, {3, 3, 4, 4}, {0, 0, 9, 9}},
        {"one empty", {5, 5, 5, 9}, {1, 1, 2, 2}, FALSE, {0, 0, 0, 0}, {1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with non-zero values so that a failed intersection is seen to overwrite its
        // target with zeros instead of leaving it alone.
        CRect r(7, 7, 7, 7);
        EXPECT_EQ(c.meets, r.IntersectRect(&c.a, &c.b));
        EXPECT_EQ(c.inter, r);
        EXPECT_EQ(c.inter, c.a & c.b);
        EXPECT_EQ(c.uni, c.a | c.b);
    }
    CRect both;
    // Both sources are empty, the second because its edges are reversed, so there is no union and
    // the result is null.
    EXPECT_FALSE(UnionRect(&both, CRect(1, 1, 1, 1), CRect(3, 3, 2, 2)));
    EXPECT_TRUE(both.IsRectNull());
}

TEST(RectTest, MembersAndHelpers)
{
    CRect r(10, 20, 30, 25);
    EXPECT_EQ(20, r.Width());
    EXPECT_EQ(5, r.Height());
    EXPECT_EQ(CSize(20, 5), r.Size());
    EXPECT_EQ(CPoint(10, 20), r.TopLeft());
    EXPECT_EQ(CPoint(30, 25), r.BottomRight());
    // The centre is rounded down here: (20 + 25) / 2 gives 22.
    EXPECT_EQ(CPoint(20, 22), r.CenterPoint());
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 25)));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(CRect(0, 0, 20, 5), r);
    r.InflateRect(1, 2);
    EXPECT_EQ(CRect(-1, -2, 21, 7), r);
    r.DeflateRect(1, 2);
    r += CPoint(5, 5);
    EXPECT_EQ(CRect(5, 5, 25, 10), r);
    r -= CSize(5, 5);
    EXPECT_EQ(CRect(0, 0, 20, 5), r);
    // Reversed edges count as empty until NormalizeRect swaps left with right and top with bottom.
    CRect flipped(30, 25, 10, 20);
    EXPECT_TRUE(flipped.IsRectEmpty());
    flipped.NormalizeRect();
    EXPECT_EQ(CRect(10, 20, 30, 25), flipped);
    EXPECT_FALSE(flipped.IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(CRect().IsRectEmpty());
    CRect set;
    set.SetRect(1, 2, 3, 4);
    EXPECT_TRUE(set.EqualRect(CRect(1, 2, 3, 4)));
    set.SetRectEmpty();
    EXPECT_TRUE(set.IsRectNull());
    const RECT raw = CRect(CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(4, raw.bottom);
    LPCRECT asPointer = flipped;
    EXPECT_EQ(10, asPointer->left);
    EXPECT_FALSE(IsRectEmpty(&raw));
    // Null pointers are accepted: a missing rectangle counts as empty, and the other helpers
    // answer FALSE.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(IntersectRect(nullptr, &raw, &raw));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
    EXPECT_FALSE(EqualRect(&raw, nullptr));
}

TEST(RectTest, PointsAndSizes)
{
    CPoint p(3, 4);
    p.Offset(1, 1);
    EXPECT_EQ(CPoint(4, 5), p);
    EXPECT_EQ(CPoint(5, 7), p + CSize(1, 2));
    EXPECT_EQ(CSize(2, 3), CPoint(5, 7) - CPoint(3, 4));
    EXPECT_EQ(CPoint(-4, -5), -p);
    // Packed coordinates are signed 16-bit values.
    EXPECT_EQ(CPoint(-2, 7), CPoint(static_cast<DWORD>(MAKELONG(static_cast<WORD>(-2), 7))));
    CSize s(3, 4);
    s += CSize(1, 1);
    EXPECT_EQ(CSize(4, 5), s);
    EXPECT_TRUE(CSize(1, 2) != CSize(2, 1));
    // Red sits in the lowest byte and blue in the third, so the hexadecimal form reads in the
    // reverse order of the arguments.
    EXPECT_EQ(0x00030201u, RGB(1, 2, 3));
    EXPECT_EQ(1, GetRValue(RGB(1, 2, 3)));
    EXPECT_EQ(2, GetGValue(RGB(1, 2, 3)));
    EXPECT_EQ(3, GetBValue(RGB(1, 2, 3)));
    EXPECT_EQ(0x1234, LOWORD(0xABCD1234));
    EXPECT_EQ(0xABCD, HIWORD(0xABCD1234));
    EXPECT_EQ(4u, sizeof(DWORD));
    EXPECT_EQ(4u, sizeof(COLORREF));
    EXPECT_EQ(4u, sizeof(BOOL));
    EXPECT_EQ(sizeof(void*), sizeof(LPARAM));
    EXPECT_EQ(101u, reinterpret_cast<std::uintptr_t>(MAKEINTRESOURCE(101)));
}

// Coordinates near the ends of the int range wrap around, as 32-bit
// arithmetic does, in every helper that adds or subtracts them.
TEST(RectTest, ComparisonsWithWrappersAndPlainStructuresBothWays)
{
    // Plain structures have no member operators, so the comparisons are tried with them on the
    // left as well as on the right.
    const POINT rawPoint{1, 2};
    const SIZE rawSize{1, 2};
    const RECT rawRect{1, 2, 3, 4};
    EXPECT_TRUE(CPoint(1, 2) == CPoint(1, 2) && CPoint(1, 2) == rawPoint && rawPoint == CPoint(1, 2));
    EXPECT_TRUE(CPoint(2, 1) != CPoint(1, 2) && CPoint(2, 1) != rawPoint && rawPoint != CPoint(2, 1));
    EXPECT_TRUE(CSize(1, 2) == CSize(1, 2) && CSize(1, 2) == rawSize && rawSize == CSize(1, 2));
    EXPECT_TRUE(CSize(2, 1) != CSize(1, 2) && CSize(2, 1) != rawSize && rawSize != CSize(2, 1));
    EXPECT_TRUE(CRect(1, 2, 3, 4) == CRect(1, 2, 3, 4) && CRect(1, 2, 3, 4) == rawRect && rawRect == CRect(1, 2, 3, 4));
    EXPECT_TRUE(CRect(0, 2, 3, 4) != CRect(1, 2, 3, 4) && CRect(0, 2, 3, 4) != rawRect && rawRect != CRect(0, 2, 3, 4));
}

TEST(RectTest, ArithmeticWrapsAtTheEndsOfTheRange)
{
    constexpr int kMax = INT_MAX;
    constexpr int kMin = INT_MIN;
    // Signed overflow is undefined in C++, so plain int addition would guarantee none of these
    // results. Moving by (2, -1) takes left from kMax - 1 past the end to kMin, and top from kMin
    // down to kMax.
    RECT rc{kMax - 1, kMin, kMax, kMin + 1};
    EXPECT_TRUE(OffsetRect(&rc, 2, -1));
    EXPECT_EQ(CRect(kMin, kMax, kMin + 1, kMin), rc);
    EXPECT_TRUE(InflateRect(&rc, 2, 1));
    EXPECT_EQ(CRect(kMax - 1, kMax - 1, kMin + 3, kMin + 1), rc);

    CRect box(CPoint(kMax - 2, kMin), CSize(4, -1));
    EXPECT_EQ(CRect(kMax - 2, kMin, kMin + 1, kMax), box);
    // The subtraction wraps back: right is kMin + 1 and left is kMax - 2, yet the difference is
    // still 4.
    EXPECT_EQ(4, box.Width());
    EXPECT_EQ(-1, box.Height());
    box.OffsetRect(CPoint(3, 1));
    EXPECT_EQ(CRect(kMin, kMin + 1, kMin + 4, kMin), box);
    box.InflateRect(1, 1, 1, 1);
    EXPECT_EQ(CRect(kMax, kMin, kMin + 5, kMin + 1), box);
    box.DeflateRect(kMin, kMin);
    EXPECT_EQ(CRect(-1, 0, 5, 1), box);
    box.DeflateRect(CRect(kMin, 1, -1, kMin));
    EXPECT_EQ(CRect(kMax, 1, 6, kMin + 1), box);
    // The sum wraps before it is halved: kMax + kMax becomes -2, and half of that is -1.
    EXPECT_EQ(CPoint(-1, -1), CRect(kMax, kMax, kMax, kMax).CenterPoint());

    EXPECT_EQ(CSize(kMin, 1), CPoint(kMax, kMin) - CPoint(-1, kMax));
    EXPECT_EQ(CPoint(kMin, kMax), CPoint(kMax, kMin) + CSize(1, -1));
    // kMin has no positive counterpart and negates to itself, while kMin + 1 negates to kMax.
    EXPECT_EQ(CPoint(kMin, kMax), -CPoint(kMin, kMin + 1));
    CSize s(kMax, kMin);
    s += CSize(1, -1);
    EXPECT_EQ(CSize(kMin, kMax), s);
}

// ---------------------------------------------------------------------------
// CString
// ---------------------------------------------------------------------------
TEST(CStringTest, ConstructionCopiesAndComparison)
{
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ("", static_cast<LPCTSTR>(empty));
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(CString("---"), CString('-', 3));
    CString a("Chainsaw");
    CString b = a;
    b.SetAt(0, 'c');
    EXPECT_EQ("Chainsaw", a); // copies are independent
    EXPECT_EQ("chainsaw", b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE("Chainsaw" == a);
    EXPECT_EQ(0, a.CompareNoCase("CHAINSAW"));
    EXPECT_LT(a.Compare("Zebra"), 0);
    a.Empty();
    EXPECT_EQ(0, a.GetLength());
    a = "x";
    // The source points into the string's own text, so assignment must not discard that text
    // before it has been copied.
    a = static_cast<LPCTSTR>(a); // assignment from its own text
    EXPECT_EQ("x", a);
}

TEST(CStringTest, PiecesSearchAndEdits)
{
    const CString s("Layer 1 (Background):");
    EXPECT_EQ('L', s[0]);
    // An index outside the text, past the end or negative, reads as a null character.
    EXPECT_EQ('\0', s.GetAt(99));
    EXPECT_EQ('\0', s.GetAt(-1));
    EXPECT_EQ("Layer", s.Left(5));
    EXPECT_EQ("Background):", s.Mid(9));
    EXPECT_EQ("1", s.Mid(6, 1));
    EXPECT_EQ("):", s.Right(2));
    // Counts beyond the text are cut to its length, while a start past the end or a negative count
    // gives an empty string.
    EXPECT_EQ(s, s.Left(999));
    EXPECT_EQ("", s.Mid(999));
    EXPECT_EQ("", s.Left(-3));
    EXPECT_EQ(s, s.Right(999));
    EXPECT_EQ(6, s.Find('1'));
    EXPECT_EQ(9, s.Find("Back"));
    EXPECT_EQ(-1, s.Find("zzz"));
    EXPECT_EQ(-1, s.Find('L', 1));
    EXPECT_EQ(20, s.ReverseFind(')') + 1);
    CString t("  a-b-c  ");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_EQ("a-b-c", t);
    // The replacement contains the text being sought. The search has to continue behind each
    // inserted piece, or it would keep finding the new hyphens; the count stays at 2.
    EXPECT_EQ(2, t.Replace("-", "+-"));
    EXPECT_EQ("a+-b+-c", t);
    EXPECT_EQ(2, t.Replace('+', '_'));
    t.MakeUpper();
    EXPECT_EQ("A_-B_-C", t);
    CString sum = CString("ab") + "cd" + 'e';
    sum += CString("f");
    sum += 'g';
    EXPECT_EQ("abcdefg", sum);
    EXPECT_EQ("xab", 'x' + CString("ab"));
}

TEST(CStringTest, FormatAndBuffers)
{
    CString s;
    s.Format("%d x %d = %s", 54, 75, "4050");
    EXPECT_EQ("54 x 75 = 4050", s);
    s.Format("%s", std::string(1000, 'z').c_str());
    EXPECT_EQ(1000, s.GetLength());
    CString b;
    // GetBuffer(16) leaves room for 16 characters plus the terminator, which is why snprintf may
    // be given 17.
    char* p = b.GetBuffer(16);
    std::snprintf(p, 17, "tooltip");
    // Without an argument the length is measured up to the terminator, giving 7. This has to
    // happen before b is read again, because writing through p does not update the length.
    b.ReleaseBuffer();
    EXPECT_EQ("tooltip", b);
    EXPECT_EQ(7, b.GetLength());
    p = b.GetBuffer(3);
    // Asking for 3 keeps the existing text, so its first three letters remain. Index 3 is the
    // terminator's place, and the explicit length then makes the string "too".
    p[3] = '\0';
    b.ReleaseBuffer(3);
    EXPECT_EQ("too", b);
}

} // namespace
} // namespace gditest
