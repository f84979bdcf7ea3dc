// The edit-command actions: durations, palette articulations, cross-staff,
// the bumps on notation, the interval notes with their ties, the tuplet of
// a range.
#include "tests/ui/actions/ui_action_support.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "ui/actions/ui_action_routines.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Runs edit commands by their action number on small scores and compares the packets with what is
// expected. Each test builds a Window from lists of measures, selects an object or a range, calls
// perform, then reads properties back through the small helpers; the selection has to be in place
// before perform. The result of perform does not tell whether the score changed: the cross-staff
// and interval-note tests expect false even where the chord was edited, so packets and undo counts
// are checked as well.
std::uint16_t articulationOf(const Core_packet& packet)
{
    std::uint16_t code = ENUM_ARTICULATION_NONE;
    packet.getEnumCode(PROP_ARTICULATION, code);
    return code;
}

// The tests expect an empty vector, not a row of zeros, for a chord that has switched back.
std::vector<std::uint8_t> crossStaffOf(const Core_packet& packet)
{
    std::vector<std::uint8_t> flags;
    packet.getUInt8Vector(PROP_CROSS_STAFF_NOTES, flags);
    return flags;
}

// One flag per pitch, in the order of names: C4 and E4 with {1, 0} means that only C4 crosses.
Core_packet crossing(const std::vector<const char16_t*>& names, const std::vector<std::uint8_t>& flags)
{
    Core_packet packet = chord(1, 4, names);
    packet.setUInt8Vector(PROP_CROSS_STAFF_NOTES, flags);
    return packet;
}

// The attached pitches of the part's ties, in list order.
std::vector<std::uint16_t> tiedPitches(const Score_part& part)
{
    std::vector<std::uint16_t> pitches;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        std::int32_t pitch = 0;
        // A tie without an attached pitch is left out instead of being listed as 0.
        if (node->m_packet.type() == PACKET_TIE && node->m_packet.getInt(PROP_ATTACHED_PITCH, pitch) == kPacketOk)
            pitches.push_back(static_cast<std::uint16_t>(pitch));
    }
    return pitches;
}

TEST(EditCommandActions, DottedDurationsReachThe256th)
{
    // Every case starts from a whole note, 1/1. A dot adds half the value, so a dotted 128th is
    // 1/128 + 1/256 = 3/256, and a dotted quarter is 1/4 + 1/8 = 3/8.
    const struct {
        std::uint32_t action;
        std::uint32_t count;
        std::uint32_t divis;
    } cases[] = {{117, 2, 1}, {125, 1, 128}, {126, 3, 1}, {129, 3, 8}, {134, 3, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Window window({{chord(1, 1, {u"C4"})}});
        window.selectObject(PACKET_NOTES);
        EXPECT_TRUE(window.perform(c.action));
        std::uint32_t count = 0;
        std::uint32_t divis = 0;
        packetOf(window.part(), PACKET_NOTES).getUInt32(PROP_DURATION_COUNT, count);
        packetOf(window.part(), PACKET_NOTES).getUInt32(PROP_DURATION_DIVIS, divis);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(divis, c.divis);
    }
}

TEST(EditCommandActions, PaletteStaccatoTwiceTogglesEntryAndNote)
{
    Window window({{chord(1, 4, {u"C4"})}});
    window.selectObject(PACKET_NOTES);
    EXPECT_TRUE(window.perform(1126));
    EXPECT_EQ(window.state.entry().articulation(), ENUM_ARTICULATION_STACCATO);
    EXPECT_EQ(articulationOf(packetOf(window.part(), PACKET_NOTES)), ENUM_ARTICULATION_STACCATO);
    // Nothing is selected anew between the runs: the second one finds staccato on both the entry
    // state and the note and takes it off both.
    EXPECT_TRUE(window.perform(1126));
    EXPECT_EQ(window.state.entry().articulation(), ENUM_ARTICULATION_NONE);
    EXPECT_EQ(articulationOf(packetOf(window.part(), PACKET_NOTES)), ENUM_ARTICULATION_NONE);
}

TEST(EditCommandActions, CrossStaffSwitchesBackWhenEveryNoteCrosses)
{
    // The flags are dropped only if all notes cross; one that does not, as in {1, 0}, makes the
    // command set them all, giving {1, 1}.
    const struct {
        const char* what;
        Core_packet chord;
        std::vector<std::uint8_t> after;
    } cases[] = {
        {"a one-note chord that crosses", crossing({u"C4"}, {1}), {}},
        {"a two-note chord whose notes both cross", crossing({u"C4", u"E4"}, {1, 1}), {}},
        {"a two-note chord of which one crosses", crossing({u"C4", u"E4"}, {1, 0}), {1, 1}},
        {"a chord that does not cross", chord(1, 4, {u"C4", u"E4"}), {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both action numbers must behave alike, and each gets a fresh window because a run
        // changes the chord.
        for (const std::uint32_t action : {29u, 1058u}) {
            Window window({{c.chord}});
            window.selectObject(PACKET_NOTES);
            EXPECT_FALSE(window.perform(action));
            EXPECT_EQ(crossStaffOf(packetOf(window.part(), PACKET_NOTES)), c.after);
        }
    }
}

TEST(EditCommandActions, ShrinkAndGrowOnNotationBumpLeftAndRight)
{
    // Each pair runs on two equal scores and the resulting documents are compared, so the test
    // holds whatever distance a bump moves.
    for (const auto& [action, bump] : {std::pair{22u, 27u}, std::pair{21u, 28u}}) {
        SCOPED_TRACE(action);
        Window resized({{chord(1, 4, {u"C4"})}});
        Window bumped({{chord(1, 4, {u"C4"})}});
        for (Window* w : {&resized, &bumped})
            w->selectObject(PACKET_NOTES);
        const bool changed = resized.perform(action);
        EXPECT_EQ(changed, bumped.perform(bump));
        EXPECT_TRUE(delta_test::documentsEqual(*resized.model, *bumped.model))
            << describeDifference(*resized.model, *bumped.model);
    }
}

TEST(EditCommandActions, ShrinkOnATimelineItemShortensIt)
{
    Window window({{chord(1, 1, {u"C4"})}, {chord(1, 1, {u"C4"})}});
    delta_test::refreshEverything(*window.model);
    Core_packet item(PACKET_SEQUENCE_NOTE);
    item.setUInt32(PROP_SCORE_OBJNUM, 20);
    item.setDouble(PROP_START_RTIME, 0.5);
    item.setDouble(PROP_STOP_RTIME, 0.75);
    window.part().timelineList().pushBack(item);
    Score_selection target;
    target.m_sel_type = 1;
    target.m_part_id = 1;
    target.m_staff_num = 1;
    target.m_data_staff_num = 1;
    // m_part_tm directs the selection to the timeline list, where object number 20 was just added;
    // action 22 then changes the stop time instead of bumping a note.
    target.m_part_tm = true;
    target.m_packet_objnum = 20;
    target.m_packet_objsub = 1;
    window.state.addSelectedObject(target);
    EXPECT_TRUE(window.perform(22));
    double start = 0.0;
    double stop = 0.0;
    window.part().timelineList().packetAt(0).getDouble(PROP_START_RTIME, start);
    window.part().timelineList().packetAt(0).getDouble(PROP_STOP_RTIME, stop);
    EXPECT_DOUBLE_EQ(start, 0.5) << "resized, not moved";
    EXPECT_LT(stop, 0.75);
}

TEST(EditCommandActions, AddThirdBelowWithCtrlTiesTheAddedNote)
{
    Window window({{chord(1, 4, {u"C4"}), onPitch(PACKET_TIE, 0, 1, u"C4"), chord(1, 4, {u"C4"}), rest(1, 2)}});
    window.selectObject(PACKET_NOTES);
    // Control turns action 137 round: here it adds A3, a third below C4, while without the key the
    // next test gets G4, a third above E4.
    window.state.keys().setControl(true);
    EXPECT_FALSE(window.perform(137));
    EXPECT_EQ(pitchesOf(packetOf(window.part(), PACKET_NOTES)), codesOf({u"A3", u"C4"}));
    EXPECT_EQ(tiedPitches(window.part()), codesOf({u"A3", u"C4"})) << "the copy stands before its tie";
    std::uint32_t copy_number = 0;
    std::uint32_t tie_number = 0;
    packetOf(window.part(), PACKET_TIE, 0).getUInt32(PROP_SCORE_OBJNUM, copy_number);
    packetOf(window.part(), PACKET_TIE, 1).getUInt32(PROP_SCORE_OBJNUM, tie_number);
    EXPECT_NE(copy_number, 0u);
    EXPECT_NE(copy_number, tie_number) << "the copy is an object of its own";
    // The added note and its tie form one step, so a single undo takes back both.
    EXPECT_EQ(window.model->undoCount(), 1u);
    ASSERT_TRUE(window.model->undo());
    EXPECT_EQ(tiedPitches(window.part()), codesOf({u"C4"}));
}

TEST(EditCommandActions, AddedNoteGetsOnlyTheTieOfItsBaseNote)
{
    // Both notes tied: the note a third above E4 is tied once, at its own
    // pitch, not once per tie of the chord.
    Window window({{chord(1, 4, {u"C4", u"E4"}), onPitch(PACKET_TIE, 0, 1, u"C4"), onPitch(PACKET_TIE, 0, 1, u"E4"),
                    chord(1, 4, {u"C4", u"E4"}), rest(1, 2)}});
    window.selectObject(PACKET_NOTES);
    EXPECT_FALSE(window.perform(137));
    EXPECT_EQ(pitchesOf(packetOf(window.part(), PACKET_NOTES)), codesOf({u"C4", u"E4", u"G4"}));
    // The new tie at G4 stands directly before the tie of E4 it was copied from, and C4's tie has
    // no copy.
    EXPECT_EQ(tiedPitches(window.part()), codesOf({u"C4", u"G4", u"E4"}));
}

TEST(EditCommandActions, IntervalNotesRefuseRestsAndTheUnison)
{
    Window on_rest({{chord(1, 4, {u"C4"}), rest(3, 4)}});
    on_rest.selectObject(PACKET_REST);
    const Score_document before = *on_rest.model;
    EXPECT_FALSE(on_rest.perform(139));
    EXPECT_TRUE(delta_test::documentsEqual(before, *on_rest.model));

    Window unison({{chord(1, 4, {u"C4"}), rest(3, 4)}});
    unison.selectObject(PACKET_NOTES);
    // The unison of C4 is C4 itself, already in the chord, so nothing is added and no undo step is
    // recorded.
    EXPECT_FALSE(unison.perform(135));
    EXPECT_EQ(pitchesOf(packetOf(unison.part(), PACKET_NOTES)), codesOf({u"C4"}));
    EXPECT_EQ(unison.model->undoCount(), 0u);
}

TEST(EditCommandActions, AutoTupulateMakesTheRangeATuplet)
{
    // In both cases the notes go into the largest power of two below their number: 2 into 1, 5
    // into 4.
    const struct {
        const char* what;
        std::vector<Core_packet> measure;
        Score_pos end;
        std::uint32_t fits;
        std::uint32_t into;
    } cases[] = {
        {"two quarters", {chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}), rest(1, 2)}, Score_pos(1, 1, 2, 0), 2, 1},
        {"five sixteenths",
         {chord(1, 16, {u"C4"}), chord(1, 16, {u"D4"}), chord(1, 16, {u"E4"}), chord(1, 16, {u"F4"}),
          chord(1, 16, {u"G4"}), rest(11, 16)},
         Score_pos(1, 5, 16, 0),
         5,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({c.measure});
        window.selectRange(1, 1);
        // selectRange covers the measure, so the end is pulled back afterwards to leave out the
        // filling rest: to 5/16 for the five sixteenths, whose rest is 11/16.
        window.state.selection().setEnd(c.end);
        EXPECT_TRUE(window.perform(91));
        const Core_packet& first = packetOf(window.part(), PACKET_NOTES);
        std::uint32_t fits = 0;
        std::uint32_t into = 0;
        first.getUInt32(PROP_TUPLET_FITS, fits);
        first.getUInt32(PROP_TUPLET_INTO, into);
        EXPECT_EQ(fits, c.fits);
        EXPECT_EQ(into, c.into);
        EXPECT_FALSE(window.state.selection().hasRangeSelection()) << "the selection is cleared";
    }
    // C4 and D4 lie in different voices; a range over two voices is refused without an undo step.
    Window two_voices({{chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"}, 2), rest(1, 2)}});
    two_voices.selectRange(1, 1);
    two_voices.state.selection().setEnd(Score_pos(1, 1, 2, 0));
    EXPECT_FALSE(two_voices.perform(91));
    EXPECT_EQ(two_voices.model->undoCount(), 0u);
}

}  // namespace
