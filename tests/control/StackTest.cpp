// The layer stack: adding, removing, finding and re-stacking by ID, with the
// z-orders 0..n-1 after every operation. No window is needed.
#include "CtrlTestUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace quillane::test;

// Runs a control that has no window through sequences of stack operations and compares the IDs
// left, bottom first, with the expected order. A table of steps drives the main test: RunStep
// turns one step into one call on the control, and the test checks the result of each call as well
// as the final order. The remaining tests set z-orders, bitmaps and regions by hand to look at
// copying, refusal, repair and release. The fixture counts live GDI objects around each test, so a
// lost bitmap fails a test whose order is right.
enum class Op
{
    Add,
    Remove,
    Swap,
    Top,
    Sort,
    Renumber
};

// One call and the result it must return. Only Swap reads b; Sort and Renumber ignore both
// numbers, so the table passes 0 for them.
struct Step
{
    Op op;
    int a;
    int b;
    bool expected;
};

struct SequenceCase
{
    const char* name;
    std::vector<Step> steps;
    // The IDs expected after the last step, bottom first; an empty list means an empty stack.
    std::vector<int> ids;
};

// For Add, the source layer dies when this function returns, so the later steps work only if the
// control keeps its own copy.
bool RunStep(TestCtrl& ctrl, const Step& s)
{
    switch (s.op) {
    case Op::Add: {
        auto layer = MakeSolidLayer(s.a, 2, 2, RGB(s.a, 0, 0));
        return ctrl.AddLayer(*layer);
    }
    case Op::Remove:
        return ctrl.RemoveLayer(s.a);
    case Op::Swap:
        return ctrl.SwapLayers(s.a, s.b);
    case Op::Top:
        return ctrl.BringLayerToTop(s.a);
    case Op::Sort:
        return ctrl.SortLayers();
    case Op::Renumber:
        return ctrl.RenumberZOrder();
    }
    // Reached only if op holds a value outside the enumerators; every case above returns.
    return false;
}

// Successful adds shared by the table. A step can be used again, as in "re-add after remove",
// because RunStep builds a fresh layer each time.
const Step A1{Op::Add, 1, 0, true}, A2{Op::Add, 2, 0, true}, A3{Op::Add, 3, 0, true}, A4{Op::Add, 4, 0, true};

class StackTest : public GivesObjectsBack<>
{
protected:
};

TEST_F(StackTest, Sequences)
{
    // The "mixed" case runs 1 2 3 4, then 1 3 4 2 after Top 2, 4 3 1 2 after swapping 1 and 4, 4 1
    // 2 after removing 3, and 4 1 2 5 after the add.
    const SequenceCase cases[] = {
        {"add three", {A1, A2, A3}, {1, 2, 3}},
        {"duplicate refused", {A1, A2, {Op::Add, 1, 0, false}}, {1, 2}},
        {"remove the middle", {A1, A2, A3, {Op::Remove, 2, 0, true}}, {1, 3}},
        {"remove the bottom", {A1, A2, A3, {Op::Remove, 1, 0, true}}, {2, 3}},
        {"remove the top", {A1, A2, A3, {Op::Remove, 3, 0, true}}, {1, 2}},
        {"remove the only layer", {A1, {Op::Remove, 1, 0, true}}, {}},
        {"remove a missing ID", {A1, A2, {Op::Remove, 9, 0, false}}, {1, 2}},
        {"remove from an empty stack", {{Op::Remove, 1, 0, false}}, {}},
        {"swap bottom and top", {A1, A2, A3, {Op::Swap, 1, 3, true}}, {3, 2, 1}},
        {"swap neighbours", {A1, A2, A3, {Op::Swap, 3, 2, true}}, {1, 3, 2}},
        {"swap with itself", {A1, A2, A3, {Op::Swap, 2, 2, true}}, {1, 2, 3}},
        {"swap with a missing ID", {A1, A2, {Op::Swap, 1, 9, false}, {Op::Swap, 9, 2, false}}, {1, 2}},
        {"bring the bottom to the top", {A1, A2, A3, {Op::Top, 1, 0, true}}, {2, 3, 1}},
        {"bring the middle to the top", {A1, A2, A3, {Op::Top, 2, 0, true}}, {1, 3, 2}},
        {"bring the top to the top", {A1, A2, A3, {Op::Top, 3, 0, true}}, {1, 2, 3}},
        {"bring a missing ID", {A1, A2, {Op::Top, 9, 0, false}}, {1, 2}},
        {"sort and renumber an empty stack", {{Op::Sort, 0, 0, false}, {Op::Renumber, 0, 0, false}}, {}},
        {"sort and renumber", {A1, A2, {Op::Sort, 0, 0, true}, {Op::Renumber, 0, 0, true}}, {1, 2}},
        {"mixed",
         {A1,
          A2,
          A3,
          A4,
          {Op::Top, 2, 0, true},
          {Op::Swap, 1, 4, true},
          {Op::Remove, 3, 0, true},
          {Op::Add, 5, 0, true}},
         {4, 1, 2, 5}},
        {"re-add after remove", {A1, A2, {Op::Remove, 1, 0, true}, A1}, {2, 1}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new control for each case, so no IDs carry over from the case before.
        TestCtrl ctrl;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(RunStep(ctrl, c.steps[i]), c.steps[i].expected) << "step " << i;
            ctrl.Ids(); // z-orders equal indexes after every step
        }
        EXPECT_EQ(ctrl.Ids(), c.ids);
    }
}

TEST_F(StackTest, AddLayerWritesTheZOrderAndStoresADeepCopy)
{
    TestCtrl ctrl;
    auto first = MakeSolidLayer(10, 3, 2, RGB(1, 2, 3));
    // A stale value that the add must overwrite in the caller's own record: the first layer gets 0
    // and the second gets 1.
    first->m_nZOrder = 55;
    ASSERT_TRUE(ctrl.AddLayer(*first));
    EXPECT_EQ(first->m_nZOrder, 0);
    auto second = MakeSolidLayer(11, 4, 5, RGB(1, 2, 3));
    ASSERT_TRUE(ctrl.AddLayer(*second));
    EXPECT_EQ(second->m_nZOrder, 1);

    CQuillaneLayer* stored = ctrl.FindLayer(11);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, second.get());
    // Different handles show that the bitmap itself was copied. With a shared handle, source and
    // stored layer would both refer to one GDI object.
    EXPECT_NE(stored->m_bitmap.GetSafeHandle(), second->m_bitmap.GetSafeHandle());
    EXPECT_EQ(stored->m_bitmap.GetBitmapDimension(), CSize(4, 5));
    CSize size;
    EXPECT_TRUE(ctrl.GetLayerSize(11, size));
    EXPECT_EQ(size, CSize(4, 5));
    EXPECT_EQ(ctrl.FindLayer(12), nullptr);
}

TEST_F(StackTest, AddLayerRefusesADuplicateAndChangesNothing)
{
    TestCtrl ctrl;
    auto original = MakeSolidLayer(7, 2, 2, RGB(9, 9, 9), {5, 6});
    original->m_strToolTip = "original";
    ASSERT_TRUE(ctrl.AddLayer(*original));
    auto other = MakeSolidLayer(8, 2, 2, RGB(9, 9, 9));
    ASSERT_TRUE(ctrl.AddLayer(*other));

    auto duplicate = MakeSolidLayer(7, 3, 3, RGB(1, 1, 1), {50, 60});
    duplicate->m_strToolTip = "duplicate";
    duplicate->m_nZOrder = 77;
    // Taken after the duplicate is built, so its own bitmap is in both counts and only a copy left
    // behind by the refused add would show.
    const int before = LiveObjects();
    EXPECT_FALSE(ctrl.AddLayer(*duplicate));
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(duplicate->m_nZOrder, 77) << "the caller's record is unchanged";
    EXPECT_EQ(ctrl.Ids(), (std::vector<int>{7, 8}));
    CString text;
    EXPECT_TRUE(ctrl.GetLayerToolTipText(7, text));
    EXPECT_EQ(text, "original");
    POINT pos{};
    EXPECT_TRUE(ctrl.GetLayerPosition(7, pos));
    EXPECT_EQ(CPoint(pos), CPoint(5, 6));
}

TEST_F(StackTest, RemoveLayerOfAMissingIDStillRenumbers)
{
    TestCtrl ctrl;
    for (int id : {1, 2, 3}) {
        auto layer = MakeSolidLayer(id, 1, 1, 0);
        ctrl.AddLayer(*layer);
    }
    // Writes through the stored layers to open gaps while keeping the order. The failed removal is
    // then the only call that can bring the values back to 0, 1 and 2.
    ctrl.FindLayer(1)->m_nZOrder = 10;
    ctrl.FindLayer(2)->m_nZOrder = 20;
    ctrl.FindLayer(3)->m_nZOrder = 30;
    EXPECT_FALSE(ctrl.RemoveLayer(99));
    EXPECT_EQ(ctrl.GetLayerZOrder(1), 0);
    EXPECT_EQ(ctrl.GetLayerZOrder(2), 1);
    EXPECT_EQ(ctrl.GetLayerZOrder(3), 2);
}

TEST_F(StackTest, RemoveLayerKeepsTheOthersIntact)
{
    TestCtrl ctrl;
    // Each layer gets its own colour, width and x: layer 2 is 3 pixels wide, green and at x = 20.
    // A field mixed up between layers during the removal would therefore show.
    const COLORREF colours[] = {RGB(10, 0, 0), RGB(0, 20, 0), RGB(0, 0, 30)};
    for (int id = 1; id <= 3; ++id) {
        auto layer = MakeSolidLayer(id, id + 1, 2, colours[id - 1], {id * 10, 0});
        ctrl.AddLayer(*layer);
    }
    // The source layers were destroyed at the end of each loop pass, so only the stored copies are
    // counted here.
    const int withThree = LiveObjects();
    ASSERT_TRUE(ctrl.RemoveLayer(1));
    EXPECT_EQ(LiveObjects(), withThree - 1) << "the removed layer's bitmap is deleted";
    ASSERT_EQ(ctrl.Ids(), (std::vector<int>{2, 3}));
    for (int id : {2, 3}) {
        CQuillaneLayer* layer = ctrl.FindLayer(id);
        EXPECT_TRUE(SamePicture(Picture(id + 1, 2, colours[id - 1]),
                                ReadBitmap(static_cast<HBITMAP>(layer->m_bitmap.GetSafeHandle()))))
            << "layer " << id;
        EXPECT_EQ(layer->m_ptPosition.x, id * 10);
    }
}

TEST_F(StackTest, ALayerWithoutABitmapMovedDownShowsNoOtherPicture)
{
    TestCtrl ctrl;
    auto bottom = MakeSolidLayer(1, 2, 2, RGB(200, 0, 0), {0, 0});
    ctrl.AddLayer(*bottom);
    // Only the ID is set, so this layer has no bitmap. After the removal it takes index 0, where
    // the red layer was, and must not end up with that layer's picture.
    CQuillaneLayer empty;
    empty.m_nID = 2;
    ctrl.AddLayer(empty);
    const int withTwo = LiveObjects();
    ASSERT_TRUE(ctrl.RemoveLayer(1));
    ASSERT_EQ(ctrl.Ids(), (std::vector<int>{2}));
    EXPECT_EQ(ctrl.FindLayer(2)->m_bitmap.GetSafeHandle(), nullptr);
    // Exactly one object goes, the stored bitmap of layer 1. The local source layer is alive in
    // both counts.
    EXPECT_EQ(LiveObjects(), withTwo - 1);
}

TEST_F(StackTest, SortLayersOrdersByZOrder)
{
    TestCtrl ctrl;
    for (int id : {1, 2, 3, 4}) {
        auto layer = MakeSolidLayer(id, 1, 1, 0);
        ctrl.AddLayer(*layer);
    }
    // Read in ascending z-order, 0 to 3, these values give the IDs 2, 4, 3, 1.
    ctrl.FindLayer(1)->m_nZOrder = 3;
    ctrl.FindLayer(2)->m_nZOrder = 0;
    ctrl.FindLayer(3)->m_nZOrder = 2;
    ctrl.FindLayer(4)->m_nZOrder = 1;
    EXPECT_TRUE(ctrl.SortLayers());
    EXPECT_EQ(ctrl.Ids(), (std::vector<int>{2, 4, 3, 1}));
}

TEST_F(StackTest, DestroyingAControlWithoutAWindowReleasesItsLayers)
{
    {
        TestCtrl ctrl;
        for (int id : {1, 2, 3}) {
            auto layer = MakeSolidLayer(id, 4, 4, RGB(1, 1, 1));
            layer->m_rgn.CreateRectRgn(0, 0, 4, 4);
            layer->m_bHasRegion = true;
            ctrl.AddLayer(*layer);
        }
        EXPECT_GT(LiveObjects(), m_counts.TotalAtStart());
        EXPECT_TRUE(ctrl.Refresh()) << "no window: nothing to rebuild, still true";
    }
    // The fixture checks that the counts are back.
}

} // namespace
