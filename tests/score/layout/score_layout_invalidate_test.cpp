// The marks that tell the paste-up driver what to rebuild.
#include "score/layout/score_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Systems 0..2 holding measures 1..3, 5..6 (4 is in no system) and 7..9.
void threeSystems(Score_layout& layout)
{
    const std::pair<std::int32_t, std::int32_t> ranges[] = {{1, 3}, {5, 6}, {7, 9}};
    layout.m_systems.clear();
    for (const auto& [first, last] : ranges) {
        Score_system system;
        system.m_first_marker = first;
        system.m_last_marker = last;
        layout.m_systems.push_back(std::move(system));
    }
}

// Writes one character per system in index order, so a single string comparison covers the marked
// systems and the unmarked ones, and a failure prints both patterns.
std::string dirtyMarks(const Score_layout& layout)
{
    std::string out;
    for (const Score_system& system : layout.m_systems)
        out += system.m_is_dirty ? 'D' : '.';
    return out;
}

}  // namespace

TEST(ScoreLayoutInvalidate, EachOperationMarksItsSystems)
{
    struct Case {
        const char* what;
        std::function<void(Score_layout&)> apply;
        const char* marks;
        bool flag;
    };
    // The flag column is separate from the marks: a call that names measures raises the request
    // even if no system matches, as with measure 12, while a bad index to invalidateSystem leaves
    // it at 0. Despite its name, invalidateFromMeasure(6) marks system 1 alone and not system 2
    // after it.
    const Case cases[] = {
        {"a measure of system 1", [](Score_layout& l) { l.invalidateFromMeasure(6); }, ".D.", true},
        {"a measure before the first system", [](Score_layout& l) { l.invalidateFromMeasure(0); }, "D..", true},
        {"a measure between two systems marks both", [](Score_layout& l) { l.invalidateFromMeasure(4); }, "DD.", true},
        {"a measure after the last system marks nothing", [](Score_layout& l) { l.invalidateFromMeasure(12); }, "...",
         true},
        {"the system before the one holding 7", [](Score_layout& l) { l.invalidateSystemBefore(7); }, ".D.", true},
        {"no system before the first", [](Score_layout& l) { l.invalidateSystemBefore(2); }, "...", true},
        {"the system after the one holding 2", [](Score_layout& l) { l.invalidateSystemAfter(2); }, ".D.", true},
        {"no system after the last", [](Score_layout& l) { l.invalidateSystemAfter(8); }, "...", true},
        {"a range touching systems 0 and 1", [](Score_layout& l) { l.invalidateMeasureRange(3, 5); }, "DD.", true},
        {"a range in the gap touches nothing", [](Score_layout& l) { l.invalidateMeasureRange(4, 4); }, "...", true},
        {"system 2 by index", [](Score_layout& l) { l.invalidateSystem(2); }, "..D", true},
        {"an index out of range sets no flag", [](Score_layout& l) { l.invalidateSystem(3); }, "...", false},
        {"a negative index sets no flag", [](Score_layout& l) { l.invalidateSystem(-1); }, "...", false},
    };
    for (const Case& c : cases) {
        // A new layout for each case keeps marks and the flag from carrying over to the next one.
        Score_layout layout;
        threeSystems(layout);
        c.apply(layout);
        EXPECT_EQ(dirtyMarks(layout), c.marks) << c.what;
        EXPECT_EQ(layout.m_rebuild_requested != 0, c.flag) << c.what;
    }
}

TEST(ScoreLayoutInvalidate, DirtyRangeAndNeedsPasteup)
{
    Score_layout layout;
    EXPECT_TRUE(layout.needsPasteup()) << "no pages and no systems";
    threeSystems(layout);
    // With a page and systems present and nothing marked, no reason for a paste-up remains.
    layout.m_pages.resize(1);
    EXPECT_FALSE(layout.needsPasteup());
    // Starting at 9 shows that a call that returns false still writes 0 to both results.
    std::uint32_t first = 9;
    std::uint32_t last = 9;
    EXPECT_FALSE(layout.dirtySystemRange(first, last));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 0u);
    layout.invalidateSystem(1);
    layout.invalidateSystem(2);
    EXPECT_TRUE(layout.needsPasteup());
    EXPECT_TRUE(layout.dirtySystemRange(first, last));
    // The range is inclusive at both ends: systems 1 and 2 are marked, so it is 1..2 and not 1..3.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    // Setting the flag to 0 is enough to end the need for a paste-up; the test resets no system's
    // mark by hand.
    layout.setRebuildFlag(0);
    EXPECT_FALSE(layout.needsPasteup());
}
