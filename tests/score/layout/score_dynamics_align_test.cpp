// Dynamics alignment: the room a hairpin leaves for its dynamics, and chains
// of dynamics and hairpins put on one line per staff and side.
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

#include "tests/score/layout/level_test_items.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using level_test::Line_item;
using level_test::Text_item;

// A dynamic carries its side as one of these two numbers, while a hairpin carries a bool, true for
// above; alignment has to match the two forms.
constexpr std::int32_t kAbove = 2;
constexpr std::int32_t kBelow = 3;
constexpr std::int32_t kDynamicsLevel = 6300;
constexpr std::int32_t kPiano = 95;
constexpr std::int32_t kForte = 100;
// The centre is not 0, so a page position mixed up with an offset would show. The offsets and line
// heights expected below are measured from the centre and never include it.
constexpr float kCenter = -30.0f;
// Page units per staff space, for the staff and the layout alike.
constexpr float kSpace = 2.0f;
// The five-line staff's barlines end 2 spaces from the centre; a hairpin
// stands unmoved 1.625 spaces beyond.
constexpr float kBarlineEnd = 2.0f * kSpace;
// In page units this is 4 + 3.25 = 7.25.
constexpr float kHairpinRest = kBarlineEnd + 1.625f * kSpace;

Score_pos at(std::uint32_t marker, std::uint32_t count, std::uint32_t divis)
{
    return Score_pos(marker, count, divis, 0);
}

// Builds one five-line staff and four frames with one box each, and lets a test place dynamics and
// hairpins by frame index. The system owns the items; the raw pointers that the helpers return are
// valid only as long as the fixture.
struct Dynamics_fixture {
    Score_layout layout;
    Score_system system;

    Dynamics_fixture()
    {
        layout.m_space_height = kSpace;
        Canvas_glyph_define piano;
        piano.m_glyph_id = kPiano;
        piano.m_left_extent = 1.0f;
        piano.m_right_extent = 6.0f;
        piano.m_x_to_tucked = 2.0f;
        // The forte keeps the piano's left extent and tucked shift, so only its right extent and
        // its glyph id can make a result differ.
        Canvas_glyph_define forte = piano;
        forte.m_glyph_id = kForte;
        forte.m_right_extent = 5.0f;
        layout.m_glyphset.m_glyphs[kPiano] = piano;
        layout.m_glyphset.m_glyphs[kForte] = forte;

        Score_sys_staff staff;
        staff.m_part_id = 1;
        staff.m_staff_num = 1;
        staff.setLineCount(5);
        staff.m_spc = staff.m_line_spc = kSpace;
        staff.m_center = kCenter;
        system.appendStaff(staff);
        // Markers count from 1 and frame indexes from 0, so the helpers add 1 to a frame index to
        // get its marker: frame 0 is measure 1.
        for (std::uint32_t marker = 1; marker <= 4; ++marker) {
            Score_frame frame;
            frame.m_marker = static_cast<std::int32_t>(marker);
            frame.m_width = 20.0f;
            frame.m_x = 20.0f * static_cast<float>(marker);
            frame.resizeBoxes(1);
            system.m_frames.push_back(std::move(frame));
        }
    }

    // A dynamic at the start of the frame's measure.
    Text_item* dynamic(std::size_t frame, std::int32_t glyph, std::int32_t side, float offset)
    {
        auto item = std::make_unique<Text_item>(kDynamicsLevel, side, TBounds{0.0f, 6.0f, 2.0f, -2.0f}, 0.0f);
        item->m_glyph_id = glyph;
        item->m_y_offset = offset;
        item->m_pos = at(static_cast<std::uint32_t>(frame + 1), 0, 1);
        Text_item* raw = item.get();
        system.m_frames[frame].m_boxes[0].m_objects.push_back(std::move(item));
        return raw;
    }

    // A hairpin from the start of one frame's measure to another's.
    Line_item* hairpin(std::int32_t objnum, std::size_t from, std::size_t to, bool above)
    {
        auto item = std::make_unique<Line_item>(objnum, kDynamicsLevel, 0, above, std::vector<TPoint>{});
        // The ends use the same count 0 over 1 as dynamic() does, so a hairpin meets a dynamic
        // exactly when one of its ends names that dynamic's frame.
        item->m_pair_start = at(static_cast<std::uint32_t>(from + 1), 0, 1);
        item->m_pair_end = at(static_cast<std::uint32_t>(to + 1), 0, 1);
        Line_item* raw = item.get();
        system.m_connectors.push_back(std::move(item));
        return raw;
    }
};

// Calls attachDynamic directly, without the alignment pass, to check which end of the hairpin a
// dynamic matches and how much room that end gets. The last case needs a rule of its own: 0/0 and
// 0/1 are equal when cross-multiplied, so a divisor of 0 has to be refused separately.
TEST(DynamicsAlign, AttachDynamicLeavesRoomForTheGlyph)
{
    struct Case {
        const char* what;
        Score_pos dynamic;
        Score_pos start;
        Score_pos end;
        std::int32_t glyph;
        bool attached;
        float squeeze_start;
        float squeeze_end;
    };
    // A value that no case yields, so an end that the call should leave alone can be told from one
    // set to 0.
    constexpr float kUnset = 99.0f;
    // Glyph extents: left 1, right 6 (5 for the forte), tucked shift 2.
    const Case cases[] = {
        {"at the start: right extent and 0.7", at(1, 0, 1), at(1, 0, 1), at(2, 0, 1), kPiano, true, 6.7f, kUnset},
        {"a forte at the start: 1.5 less", at(1, 0, 1), at(1, 0, 1), at(2, 0, 1), kForte, true, 4.2f, kUnset},
        {"at the end: shift, left extent and 7.2", at(2, 0, 1), at(1, 0, 1), at(2, 0, 1), kPiano, true, kUnset, 10.2f},
        {"start and end on it: the start reaches back", at(1, 1, 4), at(1, 1, 4), at(1, 2, 8), kPiano, true,
         -3.0f - 3.5f * kSpace, 0.1f * kSpace + 3.0f},
        {"offsets compare cross-multiplied", at(1, 2, 8), at(1, 1, 4), at(2, 0, 1), kPiano, true, 6.7f, kUnset},
        {"elsewhere: not attached", at(1, 1, 4), at(1, 0, 1), at(2, 0, 1), kPiano, false, kUnset, kUnset},
        {"a grace before the start: not attached", Score_pos(1, 0, 1, 1), at(1, 0, 1), at(2, 0, 1), kPiano, false,
         kUnset, kUnset},
        {"a divisor of 0 matches nothing", at(1, 0, 0), at(1, 0, 1), at(2, 0, 1), kPiano, false, kUnset, kUnset},
    };
    // Traced with the extents above, a piano at the start gives 6 + 0.7 = 6.7, a forte 5 + 0.7 -
    // 1.5 = 4.2, and a piano at the end 2 + 1 + 7.2 = 10.2. With both ends on the dynamic, the
    // start gets -3 - 7 = -10 and the end 0.2 + 3 = 3.2.
    for (const Case& c : cases) {
        Dynamics_fixture f;
        Line_item hairpin(1, kDynamicsLevel, 0, false, {});
        hairpin.m_pair_start = c.start;
        hairpin.m_pair_end = c.end;
        hairpin.m_squeeze_start = kUnset;
        hairpin.m_squeeze_end = kUnset;
        Text_item dynamic(kDynamicsLevel, kBelow, TBounds{}, 0.0f);
        dynamic.m_glyph_id = c.glyph;
        dynamic.m_pos = c.dynamic;
        EXPECT_EQ(f.system.attachDynamic(hairpin, dynamic, f.layout), c.attached) << c.what;
        EXPECT_FLOAT_EQ(hairpin.m_squeeze_start, c.squeeze_start) << c.what;
        EXPECT_FLOAT_EQ(hairpin.m_squeeze_end, c.squeeze_end) << c.what;
    }
}

// The dynamic stands in the last frame and the hairpin spans the first two, so neither has a
// partner. A line number of 0 means that the item is on no line.
TEST(DynamicsAlign, LoneDynamicKeepsItsOffset)
{
    Dynamics_fixture f;
    Text_item* alone = f.dynamic(3, kPiano, kBelow, -3.0f);
    // A hairpin that touches no dynamic is not moved either.
    Line_item* hairpin = f.hairpin(1, 0, 1, false);
    hairpin->m_adjust_y = 1.0f;
    f.system.alignDynamics(f.layout);
    EXPECT_EQ(alone->m_y_offset, -3.0f);
    EXPECT_EQ(alone->m_line, 0);
    EXPECT_EQ(hairpin->m_adjust_y, 1.0f);
    EXPECT_EQ(hairpin->m_line, 0);
}

// The line goes to the lowest of three candidates: each dynamic's own offset, and the hairpin's
// resting place of -7.25 plus its adjustment. The cases let each kind win in turn, with lines at
// -7.25, -12 and -13.25.
TEST(DynamicsAlign, CrescendoBelowTheStaffLiesOnOneLine)
{
    struct Case {
        const char* what;
        float piano;
        float forte;
        float adjust;
        float line;
    };
    const Case cases[] = {
        {"the barline's end decides", -3.0f, -1.0f, 0.0f, -kHairpinRest},
        {"the lower dynamic decides", -12.0f, -1.0f, 0.0f, -12.0f},
        {"the hairpin's own adjustment decides", -3.0f, -1.0f, -6.0f, -kHairpinRest - 6.0f},
    };
    for (const Case& c : cases) {
        Dynamics_fixture f;
        Text_item* piano = f.dynamic(0, kPiano, kBelow, c.piano);
        Text_item* forte = f.dynamic(1, kForte, kBelow, c.forte);
        Line_item* hairpin = f.hairpin(1, 0, 1, false);
        hairpin->m_adjust_y = c.adjust;
        f.system.alignDynamics(f.layout);
        EXPECT_NE(hairpin->m_line, 0) << c.what;
        EXPECT_EQ(piano->m_line, hairpin->m_line) << c.what;
        EXPECT_EQ(forte->m_line, hairpin->m_line) << c.what;
        // Dynamics do not get the line's height itself: a piano ends 2 below it and a forte 2.75.
        // For the line at -12 that is -14 and -14.75.
        EXPECT_FLOAT_EQ(piano->m_y_offset, c.line - 2.0f) << c.what;
        EXPECT_FLOAT_EQ(forte->m_y_offset, c.line - 2.75f) << c.what;
        // At the line the hairpin sits 1.625 spaces below the barline's end.
        EXPECT_FLOAT_EQ(hairpin->m_adjust_y, c.line + kHairpinRest) << c.what;
        EXPECT_FLOAT_EQ(hairpin->m_squeeze_start, 6.7f) << c.what;
        // The forte's room at the end comes from the shift and the left extent, which it shares
        // with the piano, and the 1.5 taken off at a start does not apply here.
        EXPECT_FLOAT_EQ(hairpin->m_squeeze_end, 2.0f + 1.0f + 7.2f) << c.what;
    }
}

// Above the staff the highest candidate wins: 12 from the piano, against 3 and the hairpin's 7.25.
// The 2 and 2.75 are still subtracted, so even the piano that set the line moves down, to 10, and
// the hairpin is raised by 4.75.
TEST(DynamicsAlign, DynamicsAboveLineUpWithTheHighest)
{
    Dynamics_fixture f;
    Text_item* piano = f.dynamic(0, kPiano, kAbove, 12.0f);
    Text_item* forte = f.dynamic(1, kForte, kAbove, 3.0f);
    Line_item* hairpin = f.hairpin(1, 0, 1, true);
    f.system.alignDynamics(f.layout);
    EXPECT_EQ(piano->m_y_offset, 10.0f);
    EXPECT_EQ(forte->m_y_offset, 9.25f);
    EXPECT_FLOAT_EQ(hairpin->m_adjust_y, 12.0f - kHairpinRest);
}

// Lines spread through shared dynamics. In the chain, the dynamic at -11 touches no hairpin, so it
// neither moves nor pulls the line down from -7.25. In the second case the first two hairpins
// share no dynamic until the third links them; the merged line takes -11 from the last dynamic,
// and all four pianos end at -13.
TEST(DynamicsAlign, HairpinsMeetingAtADynamicShareItsLine)
{
    struct Span {
        std::size_t from;
        std::size_t to;
    };
    struct Case {
        const char* what;
        std::vector<Span> hairpins;
        float offsets[4];
    };
    // Dynamics at the four measure starts, offsets -3, -2, -1 and -11.
    const Case cases[] = {
        {"a chain: the last dynamic stands apart",
         {{0, 1}, {1, 2}},
         {-kHairpinRest - 2.0f, -kHairpinRest - 2.0f, -kHairpinRest - 2.0f, -11.0f}},
        {"two lines joined by a third hairpin take the lower line",
         {{0, 1}, {2, 3}, {1, 2}},
         {-13.0f, -13.0f, -13.0f, -13.0f}},
    };
    for (const Case& c : cases) {
        Dynamics_fixture f;
        Text_item* dynamics[] = {f.dynamic(0, kPiano, kBelow, -3.0f), f.dynamic(1, kPiano, kBelow, -2.0f),
                                 f.dynamic(2, kPiano, kBelow, -1.0f), f.dynamic(3, kPiano, kBelow, -11.0f)};
        std::vector<Line_item*> hairpins;
        std::int32_t objnum = 1;
        for (const Span& span : c.hairpins)
            hairpins.push_back(f.hairpin(objnum++, span.from, span.to, false));
        f.system.alignDynamics(f.layout);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(dynamics[i]->m_y_offset, c.offsets[i]) << c.what << " dynamic " << i;
        for (const Line_item* hairpin : hairpins) {
            // The second dynamic touches a hairpin of the joined group in both cases, so its line
            // serves as the reference for all of them.
            EXPECT_EQ(hairpin->m_line, dynamics[1]->m_line) << c.what;
            // Adding 2 turns the piano's offset back into the line's height: -13 gives -11, and so
            // an adjustment of -3.75.
            EXPECT_FLOAT_EQ(hairpin->m_adjust_y, c.offsets[1] + 2.0f + kHairpinRest) << c.what;
        }
    }
}

// Dynamic and hairpin always meet at the same position here, so the side alone decides whether
// they join.
TEST(DynamicsAlign, OnlyDynamicsOnTheHairpinsSideJoin)
{
    struct Case {
        const char* what;
        std::int32_t dynamic_side;
        bool hairpin_above;
        bool joined;
    };
    const Case cases[] = {
        {"dynamic above, hairpin below", kAbove, false, false},
        {"dynamic below, hairpin above", kBelow, true, false},
        {"both below", kBelow, false, true},
        {"both above", kAbove, true, true},
    };
    for (const Case& c : cases) {
        Dynamics_fixture f;
        Text_item* dynamic = f.dynamic(0, kPiano, c.dynamic_side, 0.5f);
        Line_item* hairpin = f.hairpin(1, 0, 1, c.hairpin_above);
        // Offset and adjustment both start away from 0, so a pair that must not join can be seen
        // to keep its values.
        hairpin->m_adjust_y = 0.25f;
        f.system.alignDynamics(f.layout);
        EXPECT_EQ(dynamic->m_line != 0, c.joined) << c.what;
        EXPECT_EQ(hairpin->m_line != 0, c.joined) << c.what;
        EXPECT_EQ(hairpin->m_squeeze_start, c.joined ? 6.7f : 0.0f) << c.what;
        if (!c.joined) {
            EXPECT_EQ(dynamic->m_y_offset, 0.5f) << c.what;
            EXPECT_EQ(hairpin->m_adjust_y, 0.25f) << c.what;
        }
    }
}

// A dynamic with a fixed staff distance still gets the line's number, but its offset stays at -1
// while the free one moves to -9.25. Having a line number therefore does not mean that an item
// stands at the line's height.
TEST(DynamicsAlign, FixedDynamicKeepsItsOffsetOnTheLine)
{
    Dynamics_fixture f;
    Text_item* fixed = f.dynamic(0, kPiano, kBelow, -1.0f);
    fixed->m_fixed_staff_dis = true;
    Text_item* free = f.dynamic(1, kPiano, kBelow, -1.0f);
    f.hairpin(1, 0, 1, false);
    f.system.alignDynamics(f.layout);
    EXPECT_NE(fixed->m_line, 0);
    EXPECT_EQ(fixed->m_y_offset, -1.0f);
    EXPECT_FLOAT_EQ(free->m_y_offset, -kHairpinRest - 2.0f);
}

// Both ends of the hairpin fall on the same dynamic, the case that attachDynamic answers with a
// start room below 0. Only the signs are checked here, to show that the full alignment pass
// reaches that case and still puts both items on one line.
TEST(DynamicsAlign, HairpinOnOneDynamicGetsANegativeStartRoom)
{
    Dynamics_fixture f;
    Text_item* dynamic = f.dynamic(1, kPiano, kBelow, -1.0f);
    Line_item* hairpin = f.hairpin(1, 1, 1, false);
    f.system.alignDynamics(f.layout);
    EXPECT_LT(hairpin->m_squeeze_start, 0.0f);
    EXPECT_GT(hairpin->m_squeeze_end, 0.0f);
    EXPECT_EQ(hairpin->m_line, dynamic->m_line);
}

}  // namespace
