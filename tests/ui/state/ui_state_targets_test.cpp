// The targets edit commands take from the editing state: the staves of a
// range, the selected items sorted, and the packets at the play position
// when nothing is selected.
#include "ui/state/ui_range_targets.h"
#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"
#include "score/values/score_pitch.h"
#include "tests/support/score_packets_builder.h"

#include <gtest/gtest.h>

namespace {

// Checks which targets an edit command receives from a UI_state, using a small score built in
// memory. chordOf, restOf and graceOf make the packets, and Target_score assembles them into three
// parts and a matching layout of one system. Each test sets up a selection, entry voices or a play
// position, and then compares the resulting list of targets or context packets. Context packets
// are gathered by contextHasNotes or collectContextPackets before contextVoices or collectTargets
// reads them.
Core_packet chordOf(std::uint32_t count, std::uint32_t divis, std::uint8_t voice, std::uint8_t staff = 1)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    // The property is written only for staves other than 1, so a first-staff packet carries no
    // staff at all. The context cases below still find such packets on staff 1, which makes a
    // missing property mean the first staff.
    if (staff != 1)
        packet.setUInt8(PROP_STAFF, staff);
    Score_pitch pitch;
    pitch.parseName(u"C4");
    packet.setUInt16Vector(PROP_PITCHES, {pitch.toCode()});
    return packet;
}

Core_packet restOf(std::uint32_t count, std::uint32_t divis, std::uint8_t voice, std::uint8_t staff = 1)
{
    Core_packet packet(PACKET_REST);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    if (staff != 1)
        packet.setUInt8(PROP_STAFF, staff);
    return packet;
}

Core_packet graceOf(std::uint8_t voice)
{
    // The ordinary duration of 1/8 stays on the packet beside the grace duration, yet it takes no
    // time in the measure: the chord after the grace note still stands at 1/4.
    Core_packet packet = chordOf(1, 8, voice);
    packet.setBool(PROP_IS_GRACE_NOTE, true);
    packet.setUInt32(PROP_GRACE_DUR_COUNT, 1);
    packet.setUInt32(PROP_GRACE_DUR_DIVIS, 8);
    return packet;
}

// Three 4/4 measures; part "A" has two staves, part "B" one and part "C"
// is a sequence part. In measure 2 of A: voices 1 and 2 on the first staff
// (voice 1 a grace note before its second beat), voice 5 and 6 on the
// second; B plays whole notes.
struct Target_score {
    // Builds the score first and the layout second, because the layout's staves are keyed by part
    // ids that exist only once the document is finished.
    Target_score()
    {
        for (int m = 0; m < 3; ++m)
            builder.measure();
        // Packets are grouped by voice, not by time, and each voice fills the measure by itself.
        // Voice 1 has a chord at 0, the grace note and a chord at 1/4, and a rest at 1/2; voice 2
        // has chords at 0 and 1/2; voices 5 and 6 both start something at 0 and at 1/4. All three
        // measures of A share this content, and the positions in the context cases depend on it.
        const std::vector<Core_packet> a_measure = {
            chordOf(1, 4, 1), graceOf(1),          chordOf(1, 4, 1),    restOf(1, 2, 1),    chordOf(1, 2, 2),
            chordOf(1, 2, 2), chordOf(1, 4, 5, 2), chordOf(3, 4, 5, 2), restOf(1, 4, 6, 2), restOf(3, 4, 6, 2),
        };
        builder.addPart(u"A", {a_measure, a_measure, a_measure}, 2, {});
        builder.addPart(u"B", {{chordOf(1, 1, 1)}, {chordOf(1, 1, 1)}, {chordOf(1, 1, 1)}}, 1, {});
        builder.addPart(u"C", {}, 1, {});
        Score_document& document = builder.finish();
        buildMarkerTimeMaps(document);
        // The ids are read back from the document, so the tests compare with a, b and c instead of
        // assuming fixed numbers.
        a = static_cast<std::int32_t>(document.partAt(0)->partId());
        b = static_cast<std::int32_t>(document.partAt(1)->partId());
        c = static_cast<std::int32_t>(document.partAt(2)->partId());
        Score_part& sequence = *document.partAt(2);
        // The type is changed in the part's first packet, and readPartControl has to follow so
        // that the part takes up the new value. The m_part_tm check on C1 depends on this.
        sequence.packetList().firstNode()->m_packet.setEnumCode(PROP_PART_TYPE, kPartTypeSequence);
        sequence.readPartControl();

        // One system of the three measures, staves A1 A2 B1 C1.
        Score_system system;
        // Measures count from 1 and frames from 0, so measure m is frame m - 1 of this system.
        system.m_first_marker = 1;
        system.m_last_marker = 3;
        for (const TStaff_ident& ident :
             {TStaff_ident(a, 1), TStaff_ident(a, 2), TStaff_ident(b, 1), TStaff_ident(c, 1)}) {
            Score_sys_staff staff;
            staff.m_part_id = ident.m_part_id;
            staff.m_staff_num = ident.m_staff_num;
            system.appendStaff(staff);
        }
        for (std::int32_t m = 1; m <= 3; ++m) {
            Score_frame frame;
            frame.m_marker = m;
            // One box for each of the four staves appended above; the two counts must stay equal
            // if a staff is added.
            frame.resizeBoxes(4);
            system.m_frames.push_back(frame);
        }
        layout.m_systems.push_back(std::move(system));
    }

    Score_document& document() { return builder.m_document; }

    Score_packets_builder builder{nullptr};
    Score_layout layout;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

// Reduces targets to their part and staff, so that a single vector comparison checks the number of
// targets as well as their order.
std::vector<TStaff_ident> staffOrder(const std::vector<Score_selection>& targets)
{
    std::vector<TStaff_ident> order;
    for (const Score_selection& target : targets)
        order.emplace_back(target.m_part_id, target.m_staff_num);
    return order;
}

// The third argument of collectTargets adds the {0, 0} target in front, and the fourth takes every
// staff in place of the selected ones. The three calls here cover true/false, false/true and
// false/false.
TEST(UiStateTargets, RangeGivesOneTargetPerStaffInPartAndStaffOrder)
{
    Target_score score;
    UI_state state;
    state.selection().setStart(Score_pos(2, 1, 4));
    state.selection().setEnd(Score_pos(3, 1, 2));
    state.selection().setStaffs({{score.b, 1}, {score.a, 2}, {score.a, 1}});
    // The list starts with one leftover entry. Exactly four targets come back, so collectTargets
    // replaces what the list held, whereas buildRangeTargets adds to it.
    std::vector<Score_selection> targets = {Score_selection()};
    state.collectTargets(score.document(), score.layout, true, false, targets);
    // An assertion that ends the test, because the checks below index up to targets[3].
    ASSERT_EQ(staffOrder(targets), (std::vector<TStaff_ident>{{0, 0}, {score.a, 1}, {score.a, 2}, {score.b, 1}}));
    for (const Score_selection& target : targets) {
        // Puts part and staff into one number for the failure message: part 2, staff 1 shows as
        // 21.
        SCOPED_TRACE(target.m_part_id * 10 + target.m_staff_num);
        EXPECT_EQ(target.m_sel_type, 0);
        EXPECT_TRUE(positionsEqual(target.m_from_pos, state.selection().start()));
        EXPECT_TRUE(positionsEqual(target.m_to_pos, state.selection().end()));
        EXPECT_EQ(target.m_data_staff_num, target.m_staff_num);
        EXPECT_FALSE(target.m_part_tm);
        // The box of the start's measure on the staff.
        EXPECT_TRUE(target.m_lox.m_is_valid);
        EXPECT_EQ(target.m_lox.m_system_idx, 0);
        // The range starts in measure 2, and the system starts at measure 1, so the frame index is
        // 2 - 1 = 1.
        EXPECT_EQ(target.m_lox.m_frame_idx, 1);
    }
    // The {0, 0} target borrows the box of the top staff. The others use the system's staff order,
    // in which A2 is 1 and B1 is 2.
    EXPECT_EQ(targets[0].m_lox.m_staff_idx, 0);
    EXPECT_EQ(targets[2].m_lox.m_staff_idx, 1);
    EXPECT_EQ(targets[3].m_lox.m_staff_idx, 2);
    // Score times in whole notes; none for the metapart.
    EXPECT_EQ(targets[0].m_from_rtime, 0.0);
    EXPECT_EQ(targets[0].m_to_rtime, 0.0);
    // Measures are one whole note long. The start has one measure before it plus 1/4, which gives
    // 1.25; the end has two measures before it plus 1/2, which gives 2.5.
    EXPECT_DOUBLE_EQ(targets[1].m_from_rtime, 1.25);
    EXPECT_DOUBLE_EQ(targets[1].m_to_rtime, 2.5);

    // All staves: every staff of every part, whatever is selected; the
    // sequence part's target says its packets are in the timeline list.
    state.selection().setStaffs({{score.b, 1}});
    state.collectTargets(score.document(), score.layout, false, true, targets);
    ASSERT_EQ(staffOrder(targets), (std::vector<TStaff_ident>{{score.a, 1}, {score.a, 2}, {score.b, 1}, {score.c, 1}}));
    EXPECT_TRUE(targets[3].m_part_tm);
    EXPECT_FALSE(targets[2].m_part_tm);

    // Keys past a part's staves, or of no part, give nothing.
    state.selection().setStaffs({{score.b, 2}, {score.b, 1}, {99, 1}});
    state.collectTargets(score.document(), score.layout, false, false, targets);
    EXPECT_EQ(staffOrder(targets), (std::vector<TStaff_ident>{{score.b, 1}}));
}

// Shows the sort keys by their effect. The range of A1 lies in measure 5 and still comes before
// the item in measure 1, so the kind of target outranks position. The range of B1 comes after that
// item, so the part outranks the kind.
TEST(UiStateTargets, RangeBuilderAppendsAndSortsTheWholeList)
{
    Target_score score;
    Score_selection item;
    item.m_sel_type = 1;
    item.m_part_id = score.a;
    item.m_staff_num = 1;
    item.m_from_pos = Score_pos(1, 0, 1);
    std::vector<Score_selection> targets = {item};
    buildRangeTargets(score.document(), score.layout, {{score.a, 1}, {score.b, 1}}, Score_pos(5, 0, 1),
                      Score_pos(5, 1, 2), targets);
    ASSERT_EQ(targets.size(), 3u);
    // The range of A1 before the item of A1.
    EXPECT_EQ(targets[0].m_sel_type, 0);
    EXPECT_EQ(targets[0].m_part_id, score.a);
    EXPECT_EQ(targets[1].m_sel_type, 1);
    EXPECT_EQ(targets[2].m_part_id, score.b);
    // Measure 5 is not laid out.
    EXPECT_FALSE(targets[0].m_lox.m_is_valid);
}

// Items sort by part, then staff, then position. Item 1 is in measure 1 but belongs to B, so it
// comes last; items 4 and 3 share A1 and measure 2 and are ordered by 1/4 before 3/4. Both flags
// are true here, yet only the five items come back: with items selected, neither flag adds a staff
// target.
TEST(UiStateTargets, ItemsComeBackSortedWhileTheSelectionKeepsItsOrder)
{
    Target_score score;
    // The object number doubles as a label for the insertion order, which lets both result lists
    // be compared as plain numbers.
    const auto item = [](std::int32_t part, std::uint8_t staff, Score_pos pos, std::uint32_t objnum) {
        Score_selection record;
        record.m_sel_type = 1;
        record.m_part_id = part;
        record.m_staff_num = staff;
        record.m_data_staff_num = staff;
        record.m_from_pos = pos;
        record.m_packet_objnum = objnum;
        record.m_screen_objnum = objnum;
        return record;
    };
    UI_state state;
    state.selection().setObjects({
        item(score.b, 1, {1, 0, 1}, 1),
        item(score.a, 2, {2, 0, 1}, 2),
        item(score.a, 1, {2, 3, 4}, 3),
        item(score.a, 1, {2, 1, 4}, 4),
        item(score.a, 1, {1, 1, 2}, 5),
    });
    std::vector<Score_selection> targets;
    state.collectTargets(score.document(), score.layout, true, true, targets);
    std::vector<std::uint32_t> order;
    for (const Score_selection& target : targets)
        order.push_back(target.m_packet_objnum);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 4, 3, 2, 1}));
    // The selection still reads 1 to 5 after the call, so the sorting must not be done on the
    // selection's own list.
    std::vector<std::uint32_t> kept;
    for (const Score_selection& selected : state.selection().objects())
        kept.push_back(selected.m_packet_objnum);
    EXPECT_EQ(kept, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

// The "Voice" of each context packet, in list order.
std::vector<std::int32_t> contextVoices(const UI_state& state)
{
    std::vector<std::int32_t> voices;
    for (const Core_packet& packet : state.modes().contextPackets()) {
        // Declared inside the loop so that one packet's voice cannot carry over to the next.
        std::int32_t voice = 0;
        packet.getInt(PROP_VOICE, voice);
        voices.push_back(voice);
    }
    return voices;
}

TEST(UiStateTargets, ContextPacketsStandInWhenNothingIsSelected)
{
    Target_score score;
    // The play position is measure, count, divisor and grace number. On the second staff of A the
    // entry voices shift by four, so 1 finds voice 5 and 2 finds voice 6. Rests count as well:
    // voice 6 has only a rest at 1/4, and that row still expects notes to be true.
    const struct {
        const char* what;
        Score_pos play;
        std::uint8_t staff;
        std::vector<std::uint8_t> voices;
        std::vector<std::int32_t> expected;
        bool notes;
    } cases[] = {
        {"the chord of the entry voice", {2, 0, 1, 0}, 1, {1}, {1}, true},
        {"every entry voice, in list order", {2, 0, 1, 0}, 1, {2, 1}, {1, 2}, true},
        {"grace 1 without a grace note: the main notes", {2, 0, 1, 1}, 1, {1}, {1}, true},
        {"the grace note itself", {2, 1, 4, 1}, 1, {1}, {1}, true},
        {"second staff: voice 1 enters as 5", {2, 1, 4, 0}, 2, {1}, {5}, true},
        {"second staff: voice 2 enters as 6", {2, 1, 4, 0}, 2, {2}, {6}, true},
        {"an offset where the voice has nothing", {2, 1, 8, 0}, 1, {1}, {}, false},
        {"equal offsets written otherwise", {2, 2, 8, 0}, 2, {1}, {5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.selection().setPartId(score.a);
        state.selection().setStaffNum(c.staff);
        state.entry().setVoices(c.voices);
        state.modes().setPlayPos(c.play);
        // Must come before the next check. The state is new in each round, and this call is what
        // fills the context packets that contextVoices reads.
        EXPECT_EQ(state.contextHasNotes(score.document()), c.notes);
        EXPECT_EQ(contextVoices(state), c.expected);
    }

    // On the second staff, voice 1 itself fails the voice test.
    UI_state state;
    state.selection().setPartId(score.a);
    state.selection().setStaffNum(2);
    state.modes().setPlayPos(Score_pos(2, 1, 2));
    state.collectContextPackets(score.document());
    EXPECT_EQ(contextVoices(state), (std::vector<std::int32_t>{}));
    // The one-staff part keeps its voices.
    state.selection().setPartId(score.b);
    state.modes().setPlayPos(Score_pos(1, 0, 1));
    state.collectContextPackets(score.document());
    EXPECT_EQ(contextVoices(state), (std::vector<std::int32_t>{1}));
    // No part, or no play position: the packets stay as they were.
    state.selection().setPartId(99);
    state.collectContextPackets(score.document());
    EXPECT_EQ(state.modes().contextPackets().size(), 1u);
    state.selection().setPartId(score.b);
    state.modes().setPlayPos(Score_pos(0, 0, 1));
    state.collectContextPackets(score.document());
    EXPECT_EQ(state.modes().contextPackets().size(), 1u);
}

// Each context packet with an object number turns into a target of type 1, the same kind as a
// selected item. At the start of measure 2, voices 1 and 2 each have a chord, hence two packets.
TEST(UiStateTargets, ContextPacketsBecomeObjectTargets)
{
    Target_score score;
    UI_state state;
    state.selection().setPartId(score.a);
    state.selection().setStaffNum(1);
    state.entry().setVoices({1, 2});
    state.modes().setPlayPos(Score_pos(2, 0, 1));
    state.collectContextPackets(score.document());
    ASSERT_EQ(state.modes().contextPackets().size(), 2u);
    // A packet without a number is passed over.
    state.modes().mutableContextPackets().front().removeProperty(PROP_SCORE_OBJNUM);
    std::uint32_t second = 0;
    state.modes().contextPackets().back().getUInt32(PROP_SCORE_OBJNUM, second);
    // Zero would mean that no number was read, and the comparisons with second further down would
    // then prove nothing.
    ASSERT_NE(second, 0u);

    std::vector<Score_selection> targets;
    state.collectTargets(score.document(), score.layout, true, false, targets);
    ASSERT_EQ(targets.size(), 1u);
    const Score_selection& target = targets[0];
    EXPECT_EQ(target.m_sel_type, 1);
    // Start and end are both the play position, so the target is a point and not a stretch of
    // time.
    EXPECT_TRUE(positionsEqual(target.m_from_pos, state.modes().playPos()));
    EXPECT_TRUE(positionsEqual(target.m_to_pos, state.modes().playPos()));
    EXPECT_EQ(target.m_part_id, score.a);
    EXPECT_EQ(target.m_staff_num, 1);
    EXPECT_EQ(target.m_data_staff_num, 1);
    EXPECT_EQ(target.m_packet_objnum, second);
    EXPECT_EQ(target.m_screen_objnum, second);
    EXPECT_EQ(target.m_packet_objsub, 1);
    EXPECT_EQ(target.m_screen_objsub, 1);
    EXPECT_EQ(target.m_score_obj_type, 0);
    // Unlike a range target, this one carries neither a layout box nor a score time.
    EXPECT_FALSE(target.m_lox.m_is_valid);
    EXPECT_EQ(target.m_from_rtime, 0.0);

    // A selected item wins over the context.
    Score_selection selected;
    // The context packets are still stored at this point, so a single target shows that the
    // selection replaces them and is not merged with them.
    selected.m_sel_type = 1;
    selected.m_packet_objnum = 4242;
    state.selection().setObjects({selected});
    state.collectTargets(score.document(), score.layout, true, false, targets);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].m_packet_objnum, 4242u);
}

}  // namespace
