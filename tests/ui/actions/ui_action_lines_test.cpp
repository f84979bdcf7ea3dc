// Lines of a kind found in a range: spanning, inside and overlapping lines
// taken, touching ones and those of another staff or side left; hairpins
// take the dynamics strictly inside with them.
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/actions/ui_line_fixture.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "ui/actions/ui_action_lines.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// The notes start at 0/4, 1/4, 2/4 and 3/4, so the range from 1/4 to 3/4 used below covers D4 and
// E4.
std::vector<Core_packet> fourQuarters()
{
    return {chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})};
}

// Begin and end of a line. Measures count from 1 and are reduced by 1 to index the measure list;
// count and divis form a fraction of the measure, so 5 and 16 mean 5/16.
struct Line {
    std::uint32_t begin_measure;
    std::uint32_t begin_count;
    std::uint32_t begin_divis;
    std::uint32_t end_measure;
    std::uint32_t end_count;
    std::uint32_t end_divis;
};

TEST(UiActionLines, TakesLinesThatMeetTheRangeAndLeavesThoseThatTouchIt)
{
    // The range is measure 1 from 1/4 to 3/4 on staff 1, side above.
    struct Case {
        const char* name;
        std::int32_t type;
        Line line;
        std::uint8_t staff;
        std::int32_t side;
        bool taken;
    };
    // The first two cases differ by a sixteenth: an end at 4/16 only touches the range start,
    // while 5/16 reaches into the range. The trill from the start of measure 1 to the middle of
    // measure 2 has neither end inside, yet it is taken, so looking for ends within the range
    // would not be enough.
    const Case cases[] = {
        {"slur ending at the range start", PACKET_SLUR, {1, 0, 1, 1, 1, 4}, 1, kStaffSideAbove, false},
        {"slur ending a sixteenth later", PACKET_SLUR, {1, 0, 1, 1, 5, 16}, 1, kStaffSideAbove, true},
        {"slur starting at the range end", PACKET_SLUR, {1, 3, 4, 2, 1, 4}, 1, kStaffSideAbove, false},
        {"trill inside", PACKET_TRILL, {1, 1, 4, 1, 1, 2}, 1, kStaffSideAbove, true},
        {"trill spanning", PACKET_TRILL, {1, 0, 1, 2, 1, 2}, 1, kStaffSideAbove, true},
        {"trill on the other side", PACKET_TRILL, {1, 0, 1, 2, 1, 2}, 1, kStaffSideBelow, false},
        {"octave line on the other staff", PACKET_OCTAVE, {1, 0, 1, 2, 1, 2}, 2, kStaffSideAbove, false},
        {"guitar technique overlapping the end", PACKET_GUITAR_TECHNIQUE, {1, 1, 2, 2, 0, 1}, 1, kStaffSideAbove, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Core_packet>> measures = {fourQuarters(), fourQuarters()};
        const Line& l = c.line;
        // Both ends carry the same number, 5, which ties them into one line although they may lie
        // in different measures.
        measures[l.begin_measure - 1].push_back(
            lineEnd(c.type, true, 5, l.begin_count, l.begin_divis, c.staff, c.side));
        measures[l.end_measure - 1].push_back(lineEnd(c.type, false, 5, l.end_count, l.end_divis, c.staff, c.side));
        // Two staves, so that the line on staff 2 has a real staff to stand on.
        auto model = openScore(measures, 0, 2);
        Score_part& part = firstPart(*model);
        std::set<std::uint32_t> indexes;
        const bool found = collectLinesInRangeOfType(part, 1, kStaffSideAbove, c.type, Score_pos(1, 1, 4, 0),
                                                     Score_pos(1, 3, 4, 0), indexes);
        EXPECT_EQ(found, c.taken);
        if (c.taken) {
            // A line is taken whole: both its begin and its end packet are listed, even if one of
            // them lies outside the range.
            EXPECT_EQ(indexes, (std::set<std::uint32_t>{indexOf(part, c.type, 0), indexOf(part, c.type, 1)}));
        } else {
            EXPECT_TRUE(indexes.empty());
        }
    }
}

// The dynamics stand at 1/4, 1/2 and 3/4 and the hairpin runs from 1/4 to 3/4. Those at its two
// ends stay, so only the middle one, index 1 among the dynamics, joins the two hairpin packets.
TEST(UiActionLines, HairpinTakesTheDynamicsStrictlyInside)
{
    std::vector<Core_packet> first = fourQuarters();
    first.push_back(placed(PACKET_DYNAMIC, 1, 4));
    first.push_back(placed(PACKET_DYNAMIC, 1, 2));
    first.push_back(placed(PACKET_DYNAMIC, 3, 4));
    first.push_back(lineEnd(PACKET_HAIRPIN, true, 9, 1, 4, 1, kStaffSideAbove));
    first.push_back(lineEnd(PACKET_HAIRPIN, false, 9, 3, 4, 1, kStaffSideAbove));
    auto model = openScore({first, fourQuarters()});
    Score_part& part = firstPart(*model);
    std::set<std::uint32_t> indexes;
    ASSERT_TRUE(collectLinesInRangeOfType(part, 1, kStaffSideAbove, PACKET_HAIRPIN, Score_pos(1, 1, 4, 0),
                                          Score_pos(1, 3, 4, 0), indexes));
    EXPECT_EQ(indexes, (std::set<std::uint32_t>{indexOf(part, PACKET_HAIRPIN, 0), indexOf(part, PACKET_HAIRPIN, 1),
                                                indexOf(part, PACKET_DYNAMIC, 1)}));
}

// The slur would be found with a proper start position, so the first refusal comes from measure 0
// and not from an empty range.
TEST(UiActionLines, TakesNothingWithoutAPositionOrForAnotherType)
{
    std::vector<Core_packet> first = fourQuarters();
    first.push_back(lineEnd(PACKET_SLUR, true, 3, 0, 1, 1, kStaffSideAbove));
    first.push_back(lineEnd(PACKET_SLUR, false, 3, 3, 4, 1, kStaffSideAbove));
    auto model = openScore({first});
    Score_part& part = firstPart(*model);
    std::set<std::uint32_t> indexes;
    EXPECT_FALSE(collectLinesInRangeOfType(part, 1, kStaffSideAbove, PACKET_SLUR, Score_pos(0, 1, 4, 0),
                                           Score_pos(1, 3, 4, 0), indexes));
    EXPECT_FALSE(collectLinesInRangeOfType(part, 1, kStaffSideAbove, PACKET_DYNAMIC, Score_pos(1, 0, 1, 0),
                                           Score_pos(1, 3, 4, 0), indexes));
    // Entries of earlier calls count.
    indexes.insert(2);
    EXPECT_TRUE(collectLinesInRangeOfType(part, 1, kStaffSideBelow, PACKET_SLUR, Score_pos(1, 0, 1, 0),
                                          Score_pos(1, 3, 4, 0), indexes));
}

// Lays measure 1 from 1/4 to 3/4 of part 1 staff 1 as the stretch and
// records the last side hint.
struct Hand_stretch {
    // Plays the caller that lays out the stretch for a side. It can be called more than once
    // during a toggle, so the recorded value is the hint of the last call.
    void operator()(UI_state& state, bool above)
    {
        TPoint_info first;
        first.m_part_id = 1;
        first.m_staff_num = 1;
        first.m_data_staff_num = 1;
        first.m_over_pos = Score_pos(1, 1, 4, 0);
        first.m_bound_pos = Score_pos(1, 0, 1, 1);
        // The height over the staff carries the side: 100 for above and 0 for below.
        first.m_staff_deg = above ? 100 : 0;
        // The start of the stretch goes into the entry state and the end into the pointer state,
        // and the toggle needs both.
        state.entry().setStretchStart(first);
        TPoint_info last = first;
        last.m_over_pos = Score_pos(1, 3, 4, 0);
        state.pointer().setPointerInfo(last);
        state.pointer().setInfoFound(true);
        *m_last_above = above;
    }
    // Points to a variable of the test, because the functor may be copied on its way into the
    // toggle; every copy then writes to the same place.
    bool* m_last_above;
};

// Repeated use walks through a cycle. For a slur, no line leads to a new one above, one above is
// removed for a new one below, and one below is removed without a successor. A hairpin goes
// through the sides in the opposite order.
TEST(UiActionLines, SelectionLineRemovesAboveThenBelowInOneStepEach)
{
    struct Case {
        const char* name;
        std::int32_t type;
        std::uint8_t staff;
        std::int32_t side;
        // The toggle's return value: true asks the caller to place a new line on the side of the
        // last hint. The toggle itself only removes.
        bool place_new;
        bool hint_above;
        bool removed;
    };
    // In the slur case the line above goes and the last hint is below, where the new one belongs.
    // In the trill case the line below goes, nothing new is wanted, and the hint is above again.
    const Case cases[] = {
        // Nothing there: a new line above.
        {"none", 0, 1, kStaffSideAbove, true, true, false},
        {"slur above", PACKET_SLUR, 1, kStaffSideAbove, true, false, true},
        {"trill below", PACKET_TRILL, 1, kStaffSideBelow, false, true, true},
        // A hairpin goes below first (here between the staves): one below
        // makes way for one above, one above goes.
        {"hairpin below", PACKET_HAIRPIN, 1, kStaffSideBelow, true, true, true},
        {"hairpin above", PACKET_HAIRPIN, 1, kStaffSideAbove, false, false, true},
        {"octave line on the other staff", PACKET_OCTAVE, 2, kStaffSideAbove, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type 0 means that no line is put into the score; the toggle is then asked for a slur.
        const std::int32_t type = c.type == 0 ? PACKET_SLUR : c.type;
        std::vector<Core_packet> first = fourQuarters();
        // One dynamic stands at the start of the stretch and one strictly inside it, so the count
        // afterwards shows how far the removal reached.
        first.push_back(placed(PACKET_DYNAMIC, 1, 4));
        first.push_back(placed(PACKET_DYNAMIC, 1, 2));
        if (c.type != 0) {
            first.push_back(lineEnd(type, true, 4, 1, 4, c.staff, c.side));
            first.push_back(lineEnd(type, false, 4, 3, 4, c.staff, c.side));
        }
        auto model = openScore({first, fourQuarters()}, 0, 2);
        const Score_model original = *model;
        UI_state state;
        bool above = false;
        EXPECT_EQ(toggleLineOverStretch(*model, state, type, Hand_stretch{&above}), c.place_new);
        EXPECT_EQ(above, c.hint_above);
        // Placing the new line is left to the caller, so a step exists only where an old line was
        // removed.
        EXPECT_EQ(model->undoCount(), c.removed ? 1u : 0u);
        if (!c.removed)
            continue;
        Score_part& part = firstPart(*model);
        // The dynamic at the stretch start stays; the one inside goes with a hairpin.
        std::uint32_t dynamics = 0;
        std::uint32_t lines = 0;
        for (const Core_packet_node* n = part.packetList().firstNode(); n != part.packetList().endNode();
             n = n->m_next) {
            dynamics += n->m_packet.type() == PACKET_DYNAMIC ? 1 : 0;
            lines += n->m_packet.type() == type ? 1 : 0;
        }
        EXPECT_EQ(lines, 0u);
        // A hairpin takes the dynamic at 1/2 with it and leaves the one at 1/4, so one of two
        // remains; other lines leave both.
        EXPECT_EQ(dynamics, type == PACKET_HAIRPIN ? 1u : 2u);
        // A single undo brings back the line together with the dynamic that went with it.
        ASSERT_TRUE(model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
    }
}

// There are no lines in these scores, so each case shows the side tried first. It depends on the
// line type, the number of staves and the staff of the stretch.
TEST(UiActionLines, AHairpinOverTheSelectionGoesWhereTheDynamicsGo)
{
    struct Case {
        const char* name;
        std::int32_t type;
        std::uint8_t staves;
        std::uint8_t staff;
        bool above;
    };
    const Case cases[] = {
        {"hairpin on a single staff: below", PACKET_HAIRPIN, 1, 1, false},
        {"hairpin on a grand staff's upper staff: below it, between the staves", PACKET_HAIRPIN, 2, 1, false},
        {"hairpin on a grand staff's lower staff: above it, between the staves", PACKET_HAIRPIN, 2, 2, true},
        {"slur on a single staff: above", PACKET_SLUR, 1, 1, true},
        {"trill on a grand staff's lower staff: above", PACKET_TRILL, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = openScore({fourQuarters()}, 0, c.staves);
        UI_state state;
        bool above = false;
        // Lays the usual stretch on staff 1 and then moves both its ends to the staff of the case.
        // Start and end have to change together, or the stretch would run from one staff to the
        // other.
        const auto onStaff = [&](UI_state& s, bool a) {
            Hand_stretch{&above}(s, a);
            s.entry().mutableStretchStart().m_staff_num = c.staff;
            s.entry().mutableStretchStart().m_data_staff_num = c.staff;
            TPoint_info last = s.pointer().pointerInfo();
            last.m_staff_num = c.staff;
            last.m_data_staff_num = c.staff;
            s.pointer().setPointerInfo(last);
        };
        EXPECT_TRUE(toggleLineOverStretch(*model, state, c.type, onStaff));
        EXPECT_EQ(above, c.above);
        // With nothing to remove, the true answer alone must not record a step.
        EXPECT_EQ(model->undoCount(), 0u);
    }
}

// Three reasons to refuse, each on its own: a type that is no line, a callback that leaves no
// point information, and a part that the score does not have.
TEST(UiActionLines, SelectionLineNeedsPointInformationAPartAndALineType)
{
    auto model = openScore({fourQuarters()});
    UI_state state;
    bool above = false;
    EXPECT_FALSE(toggleLineOverStretch(*model, state, PACKET_DYNAMIC, Hand_stretch{&above}));
    // A new state, because the call above may already have left a stretch in the first one.
    UI_state fresh;
    EXPECT_FALSE(toggleLineOverStretch(*model, fresh, PACKET_SLUR, [](UI_state&, bool) {}));
    // The stretch is complete except for its part number, so the refusal can only come from part
    // 9.
    EXPECT_FALSE(toggleLineOverStretch(*model, state, PACKET_SLUR, [&above](UI_state& s, bool a) {
        Hand_stretch{&above}(s, a);
        s.entry().mutableStretchStart().m_part_id = 9;
    }));
    EXPECT_EQ(model->undoCount(), 0u);
}

}  // namespace
