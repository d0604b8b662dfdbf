// CArray: elements move only by copy construction and assignment, and every
// element that is constructed is destroyed exactly once.
#include "afxtempl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An element that counts its lives and records how it was moved.
struct Tracked
{
    // Runs for the whole process and is not cleared by Reset, so tests compare it with the value
    // saved at their start instead of with zero.
    static inline int live = 0;
    static inline int copies = 0;
    static inline int assigns = 0;
    static inline std::vector<std::string> log;

    int value = 0;
    bool alive = true;

    Tracked() { ++live; }
    explicit Tracked(int v)
        : value(v)
    {
        ++live;
    }
    // Declaring the copy operations suppresses the implicit moves, so even a temporary handed over
    // shows up in copies or assigns.
    Tracked(const Tracked& o)
        : value(o.value)
    {
        EXPECT_TRUE(o.alive) << "copied from a destroyed element";
        ++live;
        ++copies;
        log.push_back("copy " + std::to_string(o.value));
    }
    Tracked& operator=(const Tracked& o)
    {
        EXPECT_TRUE(alive) << "assigned to a destroyed element";
        EXPECT_TRUE(o.alive) << "assigned from a destroyed element";
        value = o.value;
        ++assigns;
        log.push_back("assign " + std::to_string(o.value));
        return *this;
    }
    ~Tracked()
    {
        EXPECT_TRUE(alive) << "destroyed twice";
        alive = false;
        --live;
    }

    // Leaves live alone: elements may exist at this moment, and clearing the count would upset the
    // balance checked in TearDown.
    static void Reset()
    {
        copies = assigns = 0;
        log.clear();
    }
};

using TrackedArray = CArray<Tracked, const Tracked&>;

// Copies only the ints, never a Tracked, so calling it before looking at the counters or the log
// does not disturb them.
std::vector<int> Values(const TrackedArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i].value);
    return v;
}

// Element i gets value i. Each Add also logs a copy, so a test that counts operations calls Reset
// after filling.
void Fill(TrackedArray& a, int n)
{
    for (int i = 0; i < n; ++i)
        a.Add(Tracked(i));
}

class ArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_liveBefore = Tracked::live;
        Tracked::Reset();
    }
    // Arrays local to the test body are already destroyed here, so a higher count means a missed
    // destructor and a lower one a destructor run too often.
    void TearDown() override { EXPECT_EQ(Tracked::live, m_liveBefore) << "elements leaked or destroyed twice"; }

    int m_liveBefore = 0;
};

TEST_F(ArrayTest, EmptyArray)
{
    TrackedArray a;
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    // Nothing has been allocated yet, so this covers RemoveAll with a null data pointer.
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST_F(ArrayTest, AddKeepsOrderThroughGrowth)
{
    TrackedArray a;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(a.Add(Tracked(i * 10)), i);
    ASSERT_EQ(a.GetSize(), 40);
    EXPECT_EQ(a.GetUpperBound(), 39);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(a[i].value, i * 10);
        EXPECT_EQ(a.GetAt(i).value, i * 10);
        EXPECT_EQ(a.ElementAt(i).value, i * 10);
        EXPECT_EQ(a.GetData()[i].value, i * 10);
    }
}

TEST_F(ArrayTest, GrowthCopiesEveryElementIntoNewStorage)
{
    TrackedArray a;
    // Count the copies of one Add that had to grow the storage.
    int grew = 0;
    for (int i = 0; i < 40; ++i) {
        const Tracked* before = a.GetData();
        // Cleared before each Add, so the counts below belong to that single call.
        Tracked::Reset();
        a.Add(Tracked(i));
        // A changed data pointer is the sign of growth. Growing at size 4 must give 5 copies: the
        // four old elements and the new one.
        if (a.GetData() != before) {
            ++grew;
            EXPECT_EQ(Tracked::copies, i + 1) << "grow at size " << i << ": the new element and every old one";
        } else {
            EXPECT_EQ(Tracked::copies, 1) << "add at size " << i;
        }
        // New storage holds no living elements, so growth must construct there and never assign.
        EXPECT_EQ(Tracked::assigns, 0);
    }
    // The first Add, from a null pointer, already counts as one growth; a second one proves that
    // existing elements were carried over too.
    EXPECT_GE(grew, 2);
}

TEST_F(ArrayTest, AddOfOwnElementSurvivesGrowth)
{
    TrackedArray a;
    Fill(a, 4);
    // Fill the storage so that the next Add has to move it.
    while (true) {
        const Tracked* before = a.GetData();
        // The argument refers into the storage that growth replaces, so its value must be copied
        // before the old block goes. The loop ends right after the Add that moved the storage,
        // which leaves that element last.
        a.Add(a[0]);
        if (a.GetData() != before)
            break;
    }
    EXPECT_EQ(a[a.GetUpperBound()].value, 0);
    EXPECT_EQ(a[3].value, 3);
}

TEST_F(ArrayTest, RemoveAtAssignsLaterElementsDownInAscendingOrder)
{
    TrackedArray a;
    Fill(a, 5);
    Tracked::Reset();
    a.RemoveAt(1);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 2, 3, 4}));
    // Ascending order matters: 2 goes into slot 1, 3 into slot 2, 4 into slot 3. Starting from the
    // top would overwrite 3 before it had been moved.
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"assign 2", "assign 3", "assign 4"}));
    EXPECT_EQ(Tracked::copies, 0);
}

TEST_F(ArrayTest, RemoveAtCases)
{
    struct Case
    {
        int index, count;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 1, {1, 2, 3, 4}}, {4, 1, {0, 1, 2, 3}}, {1, 3, {0, 4}}, {0, 5, {}}, {3, 2, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        TrackedArray a;
        Fill(a, 5);
        a.RemoveAt(c.index, c.count);
        EXPECT_EQ(Values(a), c.expected) << "RemoveAt(" << c.index << ", " << c.count << ")";
    }
}

TEST_F(ArrayTest, InsertAtCases)
{
    struct Case
    {
        int index, count;
        std::vector<int> expected;
    };
    // Index 5 in an array of three lies past the end: slots 3 and 4 are filled with default
    // elements of value 0 and the 9 lands in slot 5. A count of 0 changes nothing.
    const Case cases[] = {
        {0, 1, {9, 0, 1, 2}},          {1, 1, {0, 9, 1, 2}},       {3, 1, {0, 1, 2, 9}}, {1, 2, {0, 9, 9, 1, 2}},
        {0, 4, {9, 9, 9, 9, 0, 1, 2}}, {5, 1, {0, 1, 2, 0, 0, 9}}, {1, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        TrackedArray a;
        Fill(a, 3);
        a.InsertAt(c.index, Tracked(9), c.count);
        EXPECT_EQ(Values(a), c.expected) << "InsertAt(" << c.index << ", 9, " << c.count << ")";
    }
}

TEST_F(ArrayTest, InsertOfOwnElement)
{
    TrackedArray a;
    Fill(a, 3);
    // The shift changes the slot the argument refers to: afterwards slot 2 holds 1, so the
    // expected leading 2 shows that the value was taken beforehand.
    a.InsertAt(0, a[2]);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(ArrayTest, SetSizeGrowsWithDefaultsAndShrinksByDestroying)
{
    TrackedArray a;
    Fill(a, 3);
    a.SetSize(6);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 0, 0, 0}));
    a.SetSize(2);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1}));
    a.SetSize(0);
    EXPECT_EQ(a.GetSize(), 0);
    // Growing again from size 0 must work, here with an explicit growth step as the second
    // argument.
    a.SetSize(3, 16);
    EXPECT_EQ(a.GetSize(), 3);
}

TEST_F(ArrayTest, SetAtAndElementAtWriteInPlace)
{
    TrackedArray a;
    Fill(a, 3);
    a.SetAt(1, Tracked(7));
    a.ElementAt(2).value = 8;
    a[0].value = 6;
    EXPECT_EQ(Values(a), (std::vector<int>{6, 7, 8}));
}

TEST_F(ArrayTest, RemoveAllDestroysEverything)
{
    TrackedArray a;
    Fill(a, 10);
    EXPECT_EQ(Tracked::live, m_liveBefore + 10);
    a.RemoveAll();
    EXPECT_EQ(Tracked::live, m_liveBefore);
    // The array stays usable after being emptied.
    a.Add(Tracked(1));
    EXPECT_EQ(Values(a), (std::vector<int>{1}));
}

} // namespace
