// The layer record: defaults, deep copies of bitmap and region, the region
// rules of a copy, and the GDI objects a record owns.
#include "QuillaneLayer.h"
#include "ObjectCounts.h"
#include "Picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace quillane::test;

// Fills a CQuillaneLayer, copies it by construction or assignment, and compares the result with
// the source and with pictures and regions built afresh. FillFields makes the source,
// ExpectSameFields covers plain fields, SameRegion and SamePicture compare GDI content, and
// unequal handles show that a copy shares nothing. LiveObjects is read before and after a copy, so
// the first reading has to come once the records it covers are filled.
const std::vector<std::string> kRows = {"MRRM", "GGKM"};

// Two rectangles: (1,0)-(3,1) and (0,1)-(3,2).
void MakeRegion(CRgn& rgn)
{
    // GDI rectangles leave out their right and bottom edges, so the two parts cover columns 1 and
    // 2 of row 0 and columns 0 to 2 of row 1: the pixels of kRows that are not M.
    rgn.CreateRectRgn(1, 0, 3, 1);
    CRgn part;
    part.CreateRectRgn(0, 1, 3, 2);
    // The target may also be a source, but it has to exist before the call, so rgn gets its first
    // rectangle above.
    rgn.CombineRgn(&rgn, &part, RGN_OR);
}

// Compares areas, not handles. A missing handle on either side gives false, even when both are
// missing.
bool SameRegion(const CRgn& a, const CRgn& b)
{
    return a.GetSafeHandle() != nullptr && b.GetSafeHandle() != nullptr &&
           ::EqualRgn(static_cast<HRGN>(a.GetSafeHandle()), static_cast<HRGN>(b.GetSafeHandle()));
}

// A record with every plain field off its default.
void FillFields(CQuillaneLayer& l)
{
    // Each value differs from the one Defaults expects, so a copy that skips a field is noticed.
    // The record also gains two live GDI objects, a bitmap and a region.
    l.m_nID = 42;
    l.m_nZOrder = 7;
    l.m_strToolTip = "Hat";
    l.m_bVisible = true;
    l.m_bHasRegion = true;
    l.m_bMovable = true;
    l.m_bDragging = true;
    l.m_bDragOnTop = false;
    l.m_ptDragLast = {3, 4};
    l.m_bTransparent = true;
    l.m_crTransparent = RGB(1, 2, 3);
    l.m_ptTransparent = {5, -1};
    l.m_ptPosition = {-10, 20};
    l.m_bOutlineDrag = true;
    l.m_bOutlineDragging = true;
    l.m_crOutline = RGB(0, 0, 255);
    MakeBitmap(l.m_bitmap, kRows, kPal);
    MakeRegion(l.m_rgn);
}

// Leaves out m_bHasRegion, the bitmap and the region: a copy may clear the flag, and its handles
// must differ, so the tests check those themselves.
void ExpectSameFields(const CQuillaneLayer& a, const CQuillaneLayer& b)
{
    EXPECT_EQ(a.m_nID, b.m_nID);
    EXPECT_EQ(a.m_nZOrder, b.m_nZOrder);
    EXPECT_EQ(a.m_strToolTip, b.m_strToolTip);
    EXPECT_EQ(a.m_bVisible, b.m_bVisible);
    EXPECT_EQ(a.m_bMovable, b.m_bMovable);
    EXPECT_EQ(a.m_bDragging, b.m_bDragging);
    EXPECT_EQ(a.m_bDragOnTop, b.m_bDragOnTop);
    EXPECT_EQ(CPoint(a.m_ptDragLast), b.m_ptDragLast);
    EXPECT_EQ(a.m_bTransparent, b.m_bTransparent);
    EXPECT_EQ(a.m_crTransparent, b.m_crTransparent);
    EXPECT_EQ(CPoint(a.m_ptTransparent), b.m_ptTransparent);
    EXPECT_EQ(CPoint(a.m_ptPosition), b.m_ptPosition);
    EXPECT_EQ(a.m_bOutlineDrag, b.m_bOutlineDrag);
    EXPECT_EQ(a.m_bOutlineDragging, b.m_bOutlineDragging);
    EXPECT_EQ(a.m_crOutline, b.m_crOutline);
}

class LayerTest : public GivesObjectsBack<>
{
protected:
};

TEST_F(LayerTest, Defaults)
{
    CQuillaneLayer l;
    EXPECT_EQ(l.m_nID, 0);
    EXPECT_EQ(l.m_nZOrder, 0);
    EXPECT_TRUE(l.m_strToolTip.IsEmpty());
    EXPECT_FALSE(l.m_bVisible);
    EXPECT_FALSE(l.m_bHasRegion);
    EXPECT_FALSE(l.m_bMovable);
    EXPECT_FALSE(l.m_bDragging);
    EXPECT_TRUE(l.m_bDragOnTop);
    EXPECT_EQ(CPoint(l.m_ptDragLast), CPoint(0, 0));
    EXPECT_FALSE(l.m_bTransparent);
    EXPECT_EQ(l.m_crTransparent, RGB(255, 0, 255));
    EXPECT_EQ(CPoint(l.m_ptTransparent), CPoint(-1, -1));
    EXPECT_EQ(CPoint(l.m_ptPosition), CPoint(0, 0));
    EXPECT_FALSE(l.m_bOutlineDrag);
    EXPECT_FALSE(l.m_bOutlineDragging);
    EXPECT_EQ(l.m_crOutline, RGB(255, 0, 0));
    EXPECT_EQ(l.m_bitmap.GetSafeHandle(), nullptr);
    EXPECT_EQ(l.m_rgn.GetSafeHandle(), nullptr);
    // Read while l is still alive: a new record owns no GDI object until a bitmap or region is
    // made in it.
    EXPECT_TRUE(m_counts.Unchanged());
}

TEST_F(LayerTest, CopyConstructionIsDeep)
{
    auto src = std::make_unique<CQuillaneLayer>();
    FillFields(*src);
    // Taken after FillFields, so the source's own bitmap and region are already counted and the 2
    // more belong to the copy.
    const int withSource = LiveObjects();

    CQuillaneLayer copy(*src);
    EXPECT_EQ(LiveObjects(), withSource + 2) << "a new bitmap and a new region";
    ExpectSameFields(copy, *src);
    EXPECT_TRUE(copy.m_bHasRegion);
    EXPECT_NE(copy.m_bitmap.GetSafeHandle(), src->m_bitmap.GetSafeHandle());
    EXPECT_NE(copy.m_rgn.GetSafeHandle(), src->m_rgn.GetSafeHandle());
    // The source's recorded size is still 0 x 0, while the copy gets 4 columns by 2 rows from the
    // bitmap itself. Keyed drawing uses the recorded size and draws nothing at 0 x 0.
    EXPECT_EQ(copy.m_bitmap.GetBitmapDimension(), CSize(4, 2)) << "the copy records its size";
    EXPECT_EQ(src->m_bitmap.GetBitmapDimension(), CSize(0, 0));
    EXPECT_TRUE(SameRegion(copy.m_rgn, src->m_rgn));

    // Deleting the source leaves the copy's picture and region intact.
    src.reset();
    EXPECT_TRUE(SamePicture(PictureFromRows(kRows, kPal),
                            ReadBitmap(static_cast<HBITMAP>(copy.m_bitmap.GetSafeHandle())), kPal));
    CRgn expected;
    MakeRegion(expected);
    EXPECT_TRUE(SameRegion(copy.m_rgn, expected));
}

TEST_F(LayerTest, AssignmentReplacesBitmapAndRegion)
{
    CQuillaneLayer src;
    FillFields(src);
    CQuillaneLayer dst;
    MakeBitmap(dst.m_bitmap, {"GG"}, kPal);
    dst.m_rgn.CreateRectRgn(0, 0, 9, 9);
    dst.m_bHasRegion = true;
    // Both records own a bitmap and a region by now. Assignment trades dst's two for two new
    // copies, so the total stays; an old pair left undeleted would give before + 2.
    const int before = LiveObjects();

    dst = src;
    EXPECT_EQ(LiveObjects(), before) << "the old bitmap and region are deleted";
    ExpectSameFields(dst, src);
    EXPECT_TRUE(SamePicture(PictureFromRows(kRows, kPal),
                            ReadBitmap(static_cast<HBITMAP>(dst.m_bitmap.GetSafeHandle())), kPal));
    EXPECT_TRUE(SameRegion(dst.m_rgn, src.m_rgn));
    EXPECT_NE(dst.m_rgn.GetSafeHandle(), src.m_rgn.GetSafeHandle());
}

// An assignment that deleted the target's bitmap and region before reading the source would lose
// both here, as they are the same objects.
TEST_F(LayerTest, SelfAssignmentKeepsTheContent)
{
    CQuillaneLayer l;
    FillFields(l);
    const int before = LiveObjects();
    CQuillaneLayer& alias = l;
    l = alias;
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(l.m_strToolTip, "Hat");
    EXPECT_TRUE(l.m_bHasRegion);
    EXPECT_TRUE(
        SamePicture(PictureFromRows(kRows, kPal), ReadBitmap(static_cast<HBITMAP>(l.m_bitmap.GetSafeHandle())), kPal));
    CRgn expected;
    MakeRegion(expected);
    EXPECT_TRUE(SameRegion(l.m_rgn, expected));
}

// A copy carries the region only when the source has both the flag and a region. With either one
// missing it ends with neither, so after a copy the flag and the handle agree.
TEST_F(LayerTest, RegionRulesOfACopy)
{
    struct Case
    {
        const char* name;
        bool flag;
        bool haveRegion;
        bool expectFlag;
        bool expectRegion;
    };
    const Case cases[] = {
        {"flag and region", true, true, true, true},
        {"region without the flag is not carried", false, true, false, false},
        {"flag without a region is cleared", true, false, false, false},
        {"neither", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuillaneLayer src;
        MakeBitmap(src.m_bitmap, kRows, kPal);
        src.m_bHasRegion = c.flag;
        if (c.haveRegion)
            MakeRegion(src.m_rgn);

        CQuillaneLayer constructed(src);
        EXPECT_EQ(constructed.m_bHasRegion, c.expectFlag);
        EXPECT_EQ(constructed.m_rgn.GetSafeHandle() != nullptr, c.expectRegion);

        CQuillaneLayer assigned;
        assigned = src;
        EXPECT_EQ(assigned.m_bHasRegion, c.expectFlag);
        EXPECT_EQ(assigned.m_rgn.GetSafeHandle() != nullptr, c.expectRegion);
    }
}

TEST_F(LayerTest, CopyOfARecordWithoutBitmap)
{
    CQuillaneLayer src;
    src.m_nID = 3;
    CQuillaneLayer copy(src);
    EXPECT_EQ(copy.m_nID, 3);
    EXPECT_EQ(copy.m_bitmap.GetSafeHandle(), nullptr);

    // Assigned over a record that has a bitmap, the target ends without one:
    // it must not keep showing the picture it held before.
    CQuillaneLayer dst;
    MakeBitmap(dst.m_bitmap, {"GG"}, kPal);
    dst = src;
    EXPECT_EQ(dst.m_nID, 3);
    EXPECT_EQ(dst.m_bitmap.GetSafeHandle(), nullptr);
}

// Records with different ids and visibility are equal when their z-orders match, so == does not
// tell whether two records are the same layer. The order is signed: -3 sorts below 4.
TEST_F(LayerTest, ComparisonsUseTheZOrderAlone)
{
    CQuillaneLayer a;
    CQuillaneLayer b;
    a.m_nID = 1;
    b.m_nID = 2;
    a.m_bVisible = true;
    a.m_nZOrder = b.m_nZOrder = 4;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    b.m_nZOrder = -3;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
}

} // namespace
