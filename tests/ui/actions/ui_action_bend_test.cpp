// Bends: shapes extended click by click, the note found before the pointer
// (tied-in notes skipped, no further than the measure before), and a
// second click on the same note extending its bend.
#include "tests/ui/actions/ui_action_support.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "ui/actions/ui_action_bend.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Checks the arithmetic of bend shapes first, then the clicks that place them. extendBendShape
// edits three parallel lists in place: segment codes, heights and times. The placeBend tests write
// the pointer's positions into the state by hand and read the PACKET_BEND back from the part. The
// first click inserts a bend on the note found before the pointer, and the second lengthens the
// lists of that same packet.
TEST(UiActionBend, ShapesGrowByTypeAndKeepTheirLengthUnlessShiftIsHeld)
{
    const double m = 0.25;
    // The 0.6 is a float widened to double on purpose: it differs from the double 0.6 by more than
    // EXPECT_DOUBLE_EQ tolerates. With m at 0.25, l is about 0.15.
    const double l = m * static_cast<double>(0.6f);
    struct Case {
        const char* name;
        std::uint32_t type;
        // True stands for Shift held: the times already there are kept and the shape grows longer.
        // False squeezes the segments into the old length.
        bool keep;
        std::vector<std::uint8_t> segments;
        std::vector<std::int8_t> heights;
        std::vector<double> times;
    };
    // Each case starts from one segment of height 4 ending at l, about 0.15. Bending again adds 2
    // to the height and gives times 0.075 and 0.15, or 0.15 and 0.30 with Shift. A hold repeats
    // height 4 and a release goes to 0. Type 4 discards the old segment and writes two of its own,
    // ending at 0.3 and 0.7 of m.
    const Case cases[] = {
        {"bend again", 0, false, {0, 0}, {4, 6}, {l * 0.5, l}},
        {"bend again with shift", 0, true, {0, 0}, {4, 6}, {l, 2 * l}},
        {"bend release replaces",
         4,
         true,
         {0, 1},
         {2, 0},
         {m * static_cast<double>(0.3f), m * static_cast<double>(0.7f)}},
        {"hold", 2, true, {0, 2}, {4, 4}, {l, 2 * l}},
        {"release", 1, true, {0, 1}, {4, 0}, {l, 2 * l}},
        {"prebend stays at its time", 3, false, {0, 0}, {4, 6}, {l, l}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt on each pass, because extendBendShape changes the lists it is given.
        std::vector<std::uint8_t> segments = {0};
        std::vector<std::int8_t> heights = {4};
        std::vector<double> times = {l};
        extendBendShape(c.type, m, c.keep, segments, heights, times);
        EXPECT_EQ(segments, c.segments);
        EXPECT_EQ(heights, c.heights);
        // A fatal check, since the loop below indexes both lists by the length of the first.
        ASSERT_EQ(times.size(), c.times.size());
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_DOUBLE_EQ(times[i], c.times[i]) << i;
    }
    // Without a shape of its own the segment takes the type's length.
    std::vector<std::uint8_t> segments;
    std::vector<std::int8_t> heights;
    std::vector<double> times;
    // Starting from empty lists, a release gets height 0 and ends at 0.7 of m, about 0.175.
    extendBendShape(1, m, false, segments, heights, times);
    EXPECT_EQ(times, std::vector<double>{m * static_cast<double>(0.7f)});
    EXPECT_EQ(heights, std::vector<std::int8_t>{0});
    // The expected time has no factor m, so for type 5 it is a fixed length and not a share of the
    // note.
    EXPECT_DOUBLE_EQ(bendSegmentTime(5, m), static_cast<double>(0.3f));
}

TEST(UiActionBend, ClicksFindTheStruckNoteBeforeThePointer)
{
    // Going back from measure 2, the search meets the half rest, then the tied-in C4, then the
    // struck C4 at the start of measure 1.
    Window window({{chord(1, 4, {u"C4"}), onPitch(PACKET_TIE, 0, 1, u"C4"), chord(1, 4, {u"C4"}), rest(1, 2)},
                   {rest(1, 1)},
                   {rest(1, 1)}});
    // Copied before the first click, to be compared after both clicks are undone.
    const Score_model original = *window.model;
    UI_state& state = window.state;
    state.pointer().setInfoFound(true);
    state.pointer().pointerInfoForUpdate().m_part_id = 1;
    state.pointer().pointerInfoForUpdate().m_next_pos = Score_pos(2, 0, 1, 0);
    state.pointer().pointerInfoForUpdate().m_bound_pos = Score_pos(2, 0, 1, 1);
    state.entry().setBendType(0);
    ASSERT_TRUE(placeBend(*window.model, window.layout, state));
    const Core_packet& bend = packetOf(window.part(), PACKET_BEND);
    std::vector<double> times;
    bend.getDoubleVector(PROP_BEND_WTIMES, times);
    ASSERT_EQ(times.size(), 1u);
    // The single time is 0.6 of the first quarter alone, about 0.15; the tied quarter after it
    // does not lengthen the bend.
    EXPECT_DOUBLE_EQ(times[0], 0.25 * static_cast<double>(0.6f));
    // Starts at 1 so that the expected 0 must come from the packet.
    std::uint32_t count = 1;
    bend.getUInt32(PROP_SPECIFIC_COUNT, count);
    // On the first note, the second is tied in.
    EXPECT_EQ(count, 0u);

    // A second click extends that bend in its own step.
    ASSERT_TRUE(placeBend(*window.model, window.layout, state));
    std::vector<std::int8_t> heights;
    // The packet is looked up again, as the reference taken before the second click may no longer
    // be the current one.
    packetOf(window.part(), PACKET_BEND).getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, heights);
    EXPECT_EQ(heights, (std::vector<std::int8_t>{4, 6}));
    EXPECT_EQ(window.model->undoCount(), 2u);
    ASSERT_TRUE(window.model->undo());
    ASSERT_TRUE(window.model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);

    // Two measures after the note nothing happens.
    state.pointer().pointerInfoForUpdate().m_next_pos = Score_pos(3, 0, 1, 0);
    // The note is in measure 1 and the pointer now in measure 3, one measure beyond the reach of
    // the search.
    state.pointer().pointerInfoForUpdate().m_bound_pos = Score_pos(3, 0, 1, 1);
    EXPECT_FALSE(placeBend(*window.model, window.layout, state));
    EXPECT_EQ(window.model->undoCount(), 0u);
}

// The inserted bend's rhythmic count may lag; its own position finds it.
TEST(UiActionBend, ASecondClickOnANoteInsideTheMeasureExtendsItsBend)
{
    Window window({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), rest(1, 2)}, {rest(1, 1)}});
    UI_state& state = window.state;
    state.pointer().setInfoFound(true);
    state.pointer().pointerInfoForUpdate().m_part_id = 1;
    // The pointer is at 2/4 of measure 1, so the nearest note before it is D4 at 1/4.
    state.pointer().pointerInfoForUpdate().m_next_pos = Score_pos(1, 2, 4, 0);
    state.pointer().pointerInfoForUpdate().m_bound_pos = Score_pos(1, 0, 1, 1);
    ASSERT_TRUE(placeBend(*window.model, window.layout, state));
    ASSERT_TRUE(placeBend(*window.model, window.layout, state));
    std::uint32_t bends = 0;
    const Core_packet_list& list = window.part().packetList();
    for (const Core_packet_node* n = list.firstNode(); n != list.endNode(); n = n->m_next)
        bends += n->m_packet.type() == PACKET_BEND ? 1 : 0;
    // One packet after two clicks shows that the second found the first bend again; a missed match
    // would have inserted another.
    EXPECT_EQ(bends, 1u);
    // Starting at 9/9 makes the check below fail (36 against 9) unless both values are read.
    std::uint32_t sc = 9, sd = 9;
    packetOf(window.part(), PACKET_BEND).getUInt32(PROP_SPECIFIC_COUNT, sc);
    packetOf(window.part(), PACKET_BEND).getUInt32(PROP_SPECIFIC_DIVIS, sd);
    EXPECT_EQ(sc * 4, sd);
    std::vector<std::int8_t> heights;
    packetOf(window.part(), PACKET_BEND).getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, heights);
    EXPECT_EQ(heights, (std::vector<std::int8_t>{4, 6}));
}

}  // namespace
