// The handle table shared by GDI objects, windows and menus: a handle goes
// stale when its object is removed, also once its slot is reused; generations
// wrap without ever being 0; made-up handles and a full table fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "handletable.h"

namespace gditest {
namespace {

using quillane::gdi::detail::HandleTable;

// Drives the slot table through its public calls: Add hands out a handle, Find looks it up and
// Remove gives the object back to the caller. Bits, Handle and GenerationOf turn handles into
// numbers and back, so that the tests can compare parts of a handle and make up others. As the
// masks below show, the low 24 bits hold a slot index, the next 8 a tag, and the bits from 32 up
// the generation. Each test builds its own table, so slots and counts start afresh.
struct Thing
{
    int value = 0;
};

using Table = HandleTable<Thing, void*>;

std::uint64_t Bits(void* h)
{
    return reinterpret_cast<std::uint64_t>(h);
}
void* Handle(std::uint64_t bits)
{
    return reinterpret_cast<void*>(bits);
}
std::uint64_t GenerationOf(void* h)
{
    return Bits(h) >> 32;
}

TEST(HandleTableTest, AReusedSlotGivesANewHandleAndTheOldOneStaysStale)
{
    Table table;
    void* first = table.Add(std::make_unique<Thing>(Thing{1}));
    ASSERT_NE(nullptr, first);
    std::unique_ptr<Thing> removed = table.Remove(first);
    ASSERT_NE(nullptr, removed);
    EXPECT_EQ(1, removed->value);
    EXPECT_EQ(0u, table.LiveCount());

    void* second = table.Add(std::make_unique<Thing>(Thing{2}));
    // The low half holds index and tag, so equal low halves mean the same slot; the generation
    // above them is what tells the two handles apart.
    EXPECT_EQ(Bits(first) & 0xFFFFFFFF, Bits(second) & 0xFFFFFFFF) << "the freed slot is reused";
    EXPECT_NE(first, second);
    EXPECT_EQ(nullptr, table.Find(first));
    EXPECT_EQ(nullptr, table.Remove(first)) << "a stale handle removed the slot's new object";
    ASSERT_NE(nullptr, table.Find(second));
    EXPECT_EQ(2, table.Find(second)->value);
    EXPECT_EQ(1u, table.LiveCount());
}

// With two generation bits a slot cycles through generations 1, 2, 3, 1...: a
// handle is stale for the next two reuses of its slot and, as documented,
// names the slot's object again on the third.
TEST(HandleTableTest, GenerationsWrapWithinTheirBitsAndSkipZero)
{
    HandleTable<Thing, void*, 2> table;
    std::vector<void*> handles;
    for (int round = 0; round < 7; ++round) {
        void* h = table.Add(std::make_unique<Thing>(Thing{round}));
        ASSERT_NE(nullptr, h);
        handles.push_back(h);
        EXPECT_EQ(static_cast<std::uint64_t>(round % 3 + 1), GenerationOf(h)) << "round " << round;
        EXPECT_EQ(nullptr, table.Find(Handle(Bits(h) & 0xFFFFFFFF))) << "generation 0 named an object";
        for (int older = 0; older < round; ++older) {
            // In round 3 the handle of round 0 has the same bits as the new one, both of
            // generation 1, so it must be found; those of rounds 1 and 2 must not.
            const bool sameGeneration = (round - older) % 3 == 0;
            EXPECT_EQ(sameGeneration, table.Find(handles[older]) != nullptr) << "round " << round << " older " << older;
        }
        // Emptying the slot lets the next round take it again; otherwise each Add would need
        // another slot and no generation would wrap.
        table.Remove(h);
    }
}

TEST(HandleTableTest, MadeUpHandlesNameNothingAndChangeNothing)
{
    Table table;
    void* live = table.Add(std::make_unique<Thing>(Thing{7}), 5);
    ASSERT_NE(nullptr, live);
    const std::uint64_t v = Bits(live);
    const struct
    {
        const char* name;
        std::uint64_t bits;
    } cases[] = {
        {"null", 0},
        {"index 0 with a generation", v & ~std::uint64_t{0xFFFFFF}},
        {"index past the last slot", v + 1},
        {"index far past the last slot", v | 0xFFFFFF},
        {"another tag", v ^ (std::uint64_t{1} << 24)},
        {"no tag", v & ~std::uint64_t{0xFF000000}},
        {"generation 0", v & 0xFFFFFFFF},
        {"a later generation", v + (std::uint64_t{1} << 32)},
        {"all bits set", ~std::uint64_t{0}},
        {"a small integer", 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, table.Find(Handle(c.bits)));
        EXPECT_EQ(nullptr, table.Remove(Handle(c.bits)));
        // Find alone could hide damage, so the count and the live object are checked after each
        // attempted removal too.
        EXPECT_EQ(1u, table.LiveCount());
        ASSERT_NE(nullptr, table.Find(live));
        EXPECT_EQ(7, table.Find(live)->value);
    }
}

TEST(HandleTableTest, AFullTableRefusesUntilASlotIsFreed)
{
    Table table(2);
    void* a = table.Add(std::make_unique<Thing>());
    void* b = table.Add(std::make_unique<Thing>());
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, table.Add(std::make_unique<Thing>()));
    EXPECT_EQ(2u, table.LiveCount());
    table.Remove(a);
    void* c = table.Add(std::make_unique<Thing>());
    EXPECT_NE(nullptr, c);
    // The freed slot was the one place left, so a newer generation is what makes c differ from a.
    EXPECT_NE(a, c);
    EXPECT_EQ(2u, table.LiveCount());
}

} // namespace
} // namespace gditest
