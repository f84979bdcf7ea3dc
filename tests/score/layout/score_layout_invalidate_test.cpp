// Which systems each invalidation marks dirty, over systems 1-4, 5-8 and
// 11-12 (measures 9 and 10 lie between two systems, as hidden measures do).
#include "score/layout/score_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

Score_system systemOf(std::int32_t first, std::int32_t last)
{
    Score_system system;
    system.m_first_marker = first;
    system.m_last_marker = last;
    return system;
}

// "D" for a dirty system, "." for a clean one.
std::string dirtyMarks(const Score_layout& layout)
{
    std::string marks;
    for (const Score_system& system : layout.m_systems)
        marks += system.m_is_dirty ? 'D' : '.';
    return marks;
}

struct Invalidate_case {
    const char* name;
    std::function<void(Score_layout&)> invalidate;
    const char* dirty;
    bool rebuild;
};

TEST(LayoutInvalidate, EachInvalidationMarksTheSystemsOfItsMeasures)
{
    const std::vector<Invalidate_case> cases = {
        {"from a measure inside a system", [](Score_layout& l) { l.invalidateFromMeasure(6); }, ".D.", true},
        {"from a measure before the first system", [](Score_layout& l) { l.invalidateFromMeasure(0); }, "D..", true},
        {"from a measure between two systems", [](Score_layout& l) { l.invalidateFromMeasure(9); }, ".DD", true},
        {"from a measure after the last system", [](Score_layout& l) { l.invalidateFromMeasure(20); }, "...", true},
        {"the system before", [](Score_layout& l) { l.invalidateSystemBefore(6); }, "D..", true},
        {"nothing before the first", [](Score_layout& l) { l.invalidateSystemBefore(2); }, "...", true},
        {"the system after", [](Score_layout& l) { l.invalidateSystemAfter(6); }, "..D", true},
        {"nothing after the last", [](Score_layout& l) { l.invalidateSystemAfter(12); }, "...", true},
        {"a range over two systems", [](Score_layout& l) { l.invalidateMeasureRange(4, 5); }, "DD.", true},
        {"a range in the gap", [](Score_layout& l) { l.invalidateMeasureRange(9, 10); }, "...", true},
        {"one system by index", [](Score_layout& l) { l.invalidateSystem(2); }, "..D", true},
        {"an index past the end", [](Score_layout& l) { l.invalidateSystem(3); }, "...", false},
        {"a negative index", [](Score_layout& l) { l.invalidateSystem(-1); }, "...", false},
    };
    for (const Invalidate_case& c : cases) {
        Score_layout layout;
        layout.m_systems = {systemOf(1, 4), systemOf(5, 8), systemOf(11, 12)};
        layout.setRebuildFlag(false);
        c.invalidate(layout);
        EXPECT_EQ(dirtyMarks(layout), c.dirty) << c.name;
        EXPECT_EQ(layout.m_rebuild_requested != 0, c.rebuild) << c.name;
    }
}

}  // namespace
