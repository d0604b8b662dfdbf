// The check of the banded region form that every region call runs when
// thorough checks are on: it names each broken invariant, checks only the
// bands it is asked to, and stops the program when it finds one broken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_internal.h"
#include "invariants.h"

namespace gditest {
namespace {

using quillane::gdi::detail::Band;
using quillane::gdi::detail::RegionData;
using quillane::gdi::detail::Span;

RegionData Make(std::vector<Band> bands, std::vector<Span> spans)
{
    RegionData d;
    d.bands = std::move(bands);
    d.spans = std::move(spans);
    return d;
}

TEST(RegionInvariantsTest, SoundDataPasses)
{
    EXPECT_EQ("", RegionData().BrokenInvariant());
    EXPECT_EQ("", Make({{0, 2, 0, 2}, {2, 3, 2, 1}, {5, 6, 3, 1}}, {{0, 1}, {2, 3}, {0, 3}, {0, 3}}).BrokenInvariant());
}

TEST(RegionInvariantsTest, EachBrokenInvariantIsNamed)
{
    const struct
    {
        const char* name;
        RegionData data;
        const char* says;
    } cases[] = {
        {"spans without bands", Make({}, {{0, 1}}), "without bands holds spans"},
        {"band without rows", Make({{3, 3, 0, 1}}, {{0, 1}}), "band 0 (rows 3 to 3) has no rows"},
        {"band without spans", Make({{0, 1, 0, 0}}, {}), "band 0 (rows 0 to 1) does not hold the spans"},
        {"band starting at a gap", Make({{0, 1, 0, 1}, {1, 2, 2, 1}}, {{0, 1}, {5, 6}, {0, 2}}),
         "band 1 (rows 1 to 2) does not hold the spans"},
        {"band past the spans", Make({{0, 1, 0, 2}}, {{0, 1}}), "band 0 (rows 0 to 1) does not hold the spans"},
        {"spans left over", Make({{0, 1, 0, 1}}, {{0, 1}, {3, 4}}), "left over after the last band"},
        {"span without columns", Make({{0, 1, 0, 1}}, {{4, 4}}), "span 0 has no columns"},
        {"touching spans", Make({{0, 1, 0, 2}}, {{0, 2}, {2, 3}}), "spans 0 and 1 overlap, touch or are out of order"},
        {"spans out of order", Make({{0, 1, 0, 2}}, {{5, 6}, {0, 2}}), "spans 0 and 1 overlap"},
        {"overlapping bands", Make({{0, 2, 0, 1}, {1, 3, 1, 1}}, {{0, 1}, {2, 3}}), "does not lie below"},
        {"unmerged equal bands", Make({{0, 1, 0, 1}, {1, 2, 1, 1}}, {{0, 3}, {0, 3}}), "was not merged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(std::string::npos, c.data.BrokenInvariant().find(c.says)) << c.data.BrokenInvariant();
    }
    // Equal bands that do not touch are two bands rightly.
    EXPECT_EQ("", Make({{0, 1, 0, 1}, {2, 3, 1, 1}}, {{0, 3}, {0, 3}}).BrokenInvariant());
}

// After a change to the last bands only, the bands before need no new walk: a
// fault between earlier bands goes unseen, one from fromBand's predecessor on
// is found.
TEST(RegionInvariantsTest, ChecksFromTheGivenBandAndItsPredecessor)
{
    const RegionData d = Make({{0, 1, 0, 1}, {1, 2, 1, 1}, {4, 5, 2, 1}, {5, 6, 3, 1}},
                              {{0, 3}, {0, 3}, {0, 1}, {7, 9}}); // bands 0 and 1 unmerged
    EXPECT_NE("", d.BrokenInvariant());
    EXPECT_NE("", d.BrokenInvariant(1));
    EXPECT_EQ("", d.BrokenInvariant(2));
    EXPECT_EQ("", d.BrokenInvariant(99)) << "past the end checks the last band";
}

TEST(RegionInvariantsTest, ACheckOfBrokenDataStopsTheProgramWithItsWords)
{
    if (!quillane::gdi::detail::ThoroughChecksOn())
        GTEST_SKIP() << "thorough checks are off (QUILLANE_CHECK_INVARIANTS not set)";
    const RegionData broken = Make({{0, 1, 0, 2}}, {{0, 2}, {2, 3}});
    EXPECT_DEATH(broken.CheckInvariants(), "region: invariant broken: band 0 \\(rows 0 to 1\\): spans 0 and 1");
}

} // namespace
} // namespace gditest
