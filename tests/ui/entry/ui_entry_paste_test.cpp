// The paste engine's placing: measures at an offset, the paste position kept
// or moved back, and a pasted item replacing one of its kind.
#include "score/check/score_recount.h"
#include "score/document/score_seq_items.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"
#include "score/tracks/score_instruments.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/ui/entry/ui_entry_targets.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

using entry_reads::numberOr;
using namespace edit_test;

namespace {

// The first pitch of every chord of the measure, in list order.
std::vector<std::uint16_t> chordsIn(Score_part& part, std::uint32_t marker)
{
    // A cursor from cursorAtMarker must be stepped before its first read, so the loop steps first
    // and stops at the next measure or the list's end. Each chord is reduced to its first pitch: a
    // C4-E4 chord gives just C4. The result therefore checks the order and number of chords but
    // says nothing about their other pitches, and a notes packet without pitches would break the
    // front() call.
    std::vector<std::uint16_t> out;
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    while (cursor.stepForward() && cursor.isInMarker(marker))
        if (cursor.packet()->type() == PACKET_NOTES)
            out.push_back(pitchesOf(*cursor.packet()).front());
    return out;
}

// A Score_pos holds its offset as a count over a divisor, so {2, 1, 4, 0} lies 1/4 into measure 2.
// The offset is compared as a duration and not field by field, because the paste may express it
// with another divisor. The last field of the position is not compared.
bool endsAt(const Score_pos& position, std::uint32_t marker, Score_dur offset)
{
    return position.m_marker == marker && entry_reads::sameDur(Score_dur(position.m_count, position.m_divis), offset);
}

// Builds the smallest staff that can be pasted: one measure with one run in voice 1. The caller
// must still set m_source and m_dest, since the part's id is known only once a model is open.
UI_clipboard_staff runOf(std::vector<Core_packet> notes, Score_dur offset = {0, 1})
{
    UI_clipboard_staff staff;
    staff.m_paste = true;
    staff.startRun(offset, 1);
    Score_dur content(0, 1);
    for (const Core_packet& note : notes) {
        // Packets go into the newest run, so startRun has to come before this. A note without a
        // duration counts as 0/1 and adds nothing to the content.
        staff.m_runs.back().m_packets.pushBack(note);
        content = addDurations(
            content, Score_dur(numberOr(note, PROP_DURATION_COUNT, 0), numberOr(note, PROP_DURATION_DIVIS, 1)));
    }
    staff.m_copy_count = 1;
    // The largest and smallest content of the first measure are equal because there is only one
    // run. Two quarters give 1/4 + 1/4 = 1/2 for both.
    staff.m_max_first_content = staff.m_min_first_content = content;
    return staff;
}

TEST(UIPasteStaff, TwoMeasuresAtAQuarterIntoTheNextMeasures)
{
    auto model = openScore({{}, {rest(1, 4), chord(1, 2, {u"G5"})}, {rest(1, 2)}, {}});
    const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
    // These two quarters set the first measure's content to 1/2. The E4 added below belongs to the
    // second copied measure and leaves that figure alone, so the end expected at the bottom is 1/4
    // + 1/2 = 3/4.
    UI_clipboard_staff staff = runOf({chord(1, 4, {u"C4"}), chord(1, 4, {u"D4"})});
    // The measure start must be appended between the two runs. Without it the E4 run would still
    // belong to the first copied measure and would not land in measure 3.
    staff.appendMeasureStart();
    staff.startRun({1, 2}, 1);
    staff.m_runs.back().m_packets.pushBack(chord(1, 4, {u"E4"}));
    staff.m_source = staff.m_dest = TStaff_ident(part_id, 1);
    UI_clipboard_set set;
    set.addStaff(staff);
    ASSERT_TRUE(set.paste(*model, {2, 1, 4, 0}, false, true, true, false));
    // The first copied measure from 1/4 of measure 2, pushing the G aside;
    // the second in the measure after it.
    EXPECT_EQ(chordsIn(firstPart(*model), 2), codesOf({u"C4", u"D4", u"G5"}));
    EXPECT_EQ(chordsIn(firstPart(*model), 3), codesOf({u"E4"}));
    // The end: the measure after, at 1/4 plus the first measure's content.
    EXPECT_TRUE(endsAt(set.pasteEnd(), 3, {3, 4}));
}

TEST(UIPasteStaff, WithoutKeepStartThePositionMovesToTheEndOfTheMusicBeforeIt)
{
    struct Case {
        const char* what;
        std::vector<Core_packet> measure;
        Score_pos paste;
        Score_dur start;  // where the paste begins: its end less the 1/8 pasted
    };
    // Traced ends: the half note covers 0 to 1/2, so a paste at 1/4 starts at 1/2 and ends at 5/8.
    // With two quarters the A4 begins exactly at 1/4, so the paste stays there and ends at 3/8. In
    // the empty measure a paste at 3/4 falls back to 0 and ends at 1/8.
    const Case cases[] = {
        {"inside a half note: to its end", {chord(1, 2, {u"G4"})}, {1, 1, 4, 0}, {1, 2}},
        {"where a note begins: stays", {chord(1, 4, {u"G4"}), chord(1, 4, {u"A4"})}, {1, 1, 4, 0}, {1, 4}},
        {"nothing before it: the measure start", {}, {1, 3, 4, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        auto model = openScore({c.measure, {}});
        const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
        UI_clipboard_staff staff = runOf({chord(1, 8, {u"C6"})});
        staff.m_source = staff.m_dest = TStaff_ident(part_id, 1);
        UI_clipboard_set set;
        set.addStaff(staff);
        // The third flag is the keep-start choice. It is false here, so the paste may leave the
        // given position, and pasteEnd is the way the test sees where it went.
        ASSERT_TRUE(set.paste(*model, c.paste, false, true, false, false)) << c.what;
        EXPECT_TRUE(endsAt(set.pasteEnd(), 1, addDurations(c.start, {1, 8}))) << c.what;
        // The set keeps the position it was given.
        EXPECT_TRUE(positionsEqual(set.lastPastePosition(), c.paste)) << c.what;
    }
}

TEST(UIPasteStaff, APastedDynamicReplacesOneInItsPlaceATextNever)
{
    auto dynamic = [](std::uint16_t code) {
        Core_packet packet = placed(PACKET_DYNAMIC, 0, 1);
        packet.setEnumCode(PROP_DYNAMIC, code);
        packet.setUInt8(PROP_STAFF, 1);
        return packet;
    };
    auto text = [] {
        Core_packet packet = placed(PACKET_TEXT, 0, 1);
        packet.setUInt8(PROP_STAFF, 1);
        return packet;
    };
    // Both old items sit at offset 0 on staff 1, exactly where the pasted ones go. Place and staff
    // therefore match for the dynamic and the text alike, and only the packet type can explain the
    // different outcome.
    auto model = openScore({{rest(1, 1), dynamic(ENUM_DYNAMIC_P), text()}});
    const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
    UI_clipboard_staff staff;
    staff.m_paste = true;
    staff.m_source = staff.m_dest = TStaff_ident(part_id, 1);
    staff.appendItem({0, 1}, dynamic(ENUM_DYNAMIC_F));
    staff.appendItem({0, 1}, text());
    UI_clipboard_set set;
    set.addStaff(staff);
    // Copies just the document part of the model, as the state that undo has to restore. The undo
    // step is opened after this copy and before the paste, so that a single undo takes back the
    // removed dynamic together with both added items.
    const Score_document before = *model;
    set.beginUndoStep();
    ASSERT_TRUE(set.paste(*model, {1, 0, 1, 0}, false, true, true, false));
    std::vector<std::int32_t> dynamics;
    std::size_t texts = 0;
    for (const Core_packet_node* node = firstPart(*model).packetList().firstNode();
         node != firstPart(*model).packetList().endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_DYNAMIC)
            dynamics.push_back(edit_reads::enumOr(node->m_packet, PROP_DYNAMIC, 0));
        texts += node->m_packet.type() == PACKET_TEXT ? 1 : 0;
    }
    // Comparing the whole list checks two things at once: the P is gone and exactly one F took its
    // place. The text count is 2 because the one already there stays beside the pasted one.
    EXPECT_EQ(dynamics, (std::vector<std::int32_t>{ENUM_DYNAMIC_F}));
    EXPECT_EQ(texts, 2u);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

// The part turned into a timeline part holding the given items: (kind,
// start, stop) in score time, notes on C4, MIDI items as controller 7.
void makeTimelinePart(Score_model& model, Score_part& part, const std::vector<std::tuple<int, double, double>>& items)
{
    // The order matters in this helper. The type is written to the part control packet,
    // readPartControl then makes the part take it over, and the timeline packets follow.
    // rebuildSeqItems comes last because it derives the item list from those packets, so items
    // pushed after it would not show up in seqItems.
    for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_PART_CONTROL)
            node->m_packet.setEnumCode(PROP_PART_TYPE, static_cast<std::uint16_t>(kPartTypeSequence));
    part.readPartControl();
    for (const auto& [kind, from, to] : items) {
        Core_packet packet(kind == kSeqItemNote ? PACKET_SEQUENCE_NOTE : PACKET_SEQUENCE_MIDI);
        if (kind == kSeqItemNote) {
            packet.setUInt16Vector(PROP_PITCHES, {pitchCode(u"C4")});
        } else {
            packet.setEnumCode(PROP_MIDI_OPCODE, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE);
            packet.setInt(PROP_MIDI_CC, 7);
            packet.setInt(PROP_MIDI_VALUE, 90);
        }
        packet.setDouble(PROP_START_RTIME, from);
        packet.setDouble(PROP_STOP_RTIME, to);
        part.timelineList().pushBack(packet);
    }
    rebuildSeqItems(model, part);
}

// The times can be compared exactly as doubles because the tests use multiples of 0.25, which
// binary floating point holds without rounding. Times such as 0.1 would need a tolerance.
std::vector<std::pair<double, double>> timesOf(const std::vector<Score_seq_item>& items)
{
    std::vector<std::pair<double, double>> out;
    for (const Score_seq_item& item : items)
        out.emplace_back(item.m_start_rtime, item.m_stop_rtime);
    return out;
}

// The packets of the measure of the type, in list order.
std::vector<const Core_packet*> packetsIn(Score_part& part, std::uint32_t marker, std::int32_t type)
{
    // The pointers come straight from the cursor and are not copies of the packets. Use them
    // before the part is edited again, since an edit may remove or replace what they point to.
    std::vector<const Core_packet*> out;
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    while (cursor.stepForward() && cursor.isInMarker(marker))
        if (cursor.packet()->type() == type)
            out.push_back(cursor.packet());
    return out;
}

// A paste leaves its measure counted, so the next copy of it starts where
// its music starts and replaces what the measure it lands in holds.
TEST(UIPasteStaff, AMeasurePastedFromAPastedOneReplacesWhatItsMeasureHolds)
{
    auto model = openScore({{chord(1, 2, {u"C4"}), chord(1, 2, {u"E4"})}, {rest(1, 1)}, {rest(1, 1)}});
    Score_part& part = firstPart(*model);
    const Score_document original = *model;
    Score_layout layout;
    // Each call uses a fresh clipboard set and opens its own undo step, which is why two undos are
    // needed at the end of the test. The copied range runs from offset 0 to kMeasureEndCount, so
    // it takes the whole measure whatever its length. The last flag of paste is true here, unlike
    // in the other tests of this file, and the rests of the target measure are expected to go.
    const auto copyAndPaste = [&](std::uint32_t from, std::uint32_t to) {
        UI_clipboard_set set;
        set.copyTarget(*model, layout, entry_test::rangeOf(part, {from, 0, 1, 0}, {from, kMeasureEndCount, 1, 0}));
        set.setTargetsToSource();
        set.beginUndoStep();
        return set.paste(*model, {to, 0, 1, 0}, false, true, true, true);
    };
    ASSERT_TRUE(copyAndPaste(1, 2));
    ASSERT_TRUE(copyAndPaste(2, 3));
    for (const std::uint32_t marker : {2u, 3u}) {
        SCOPED_TRACE(marker);
        EXPECT_EQ(chordsIn(part, marker), codesOf({u"C4", u"E4"}));
        EXPECT_TRUE(packetsIn(part, marker, PACKET_REST).empty());
        const std::vector<const Core_packet*> chords = packetsIn(part, marker, PACKET_NOTES);
        ASSERT_EQ(chords.size(), 2u);
        // Rhythmic counts are in units of 1/lcm, and the lcm is stored on the measure's marker in
        // the metapart, not on the chord. With an lcm of 4, for example, the second half note
        // would have count 2 and the measure a bound of 4, which read as 1/2 and 1/1. Comparing
        // durations keeps the test independent of the lcm chosen.
        const Core_packet& point = model->metapart().cachedMarkerNode(marker)->m_packet;
        const std::uint32_t lcm = numberOr(point, PROP_RHYTHMIC_LCM, 1);
        EXPECT_TRUE(entry_reads::sameDur({numberOr(*chords[1], PROP_RHYTHMIC_COUNT, 0), lcm}, {1, 2}));
        EXPECT_TRUE(entry_reads::sameDur({numberOr(point, PROP_RHYTHMIC_BOUND, 0), lcm}, {1, 1}));
    }
    // What a full recount would write.
    Score_document recounted = *model;
    recountMeasureInParts(recounted, 0);
    EXPECT_TRUE(delta_test::documentsEqual(recounted, *model)) << describeDifference(recounted, *model);
    ASSERT_TRUE(model->undo());
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(original, *model)) << describeDifference(original, *model);
}

// Into a voice of an occupied measure (the second: the opening check drops a
// clef at the first measure's start): the measure's items make way for the
// pasted whole note, but a clef at a barline stays.
TEST(UIPasteStaff, AnOccupiedMeasureMakesWayButClefsAtItsBarlinesStay)
{
    struct Case {
        const char* what;
        Score_dur clef;
        Score_dur clef_after;
    };
    // The pasted whole note goes in at offset 0 and pushes later items by 1/1, so a clef at 1/2
    // ends up at 3/2. Clefs at 0, at 1/1 and at the measure end keep their offsets, because they
    // belong to a barline and not to the music being moved.
    const Case cases[] = {
        {"at the measure's start", {0, 1}, {0, 1}},
        {"inside the measure", {1, 2}, {3, 2}},
        {"at the measure's length", {1, 1}, {1, 1}},
        {"at the measure's end", {kMeasureEndCount, 1}, {kMeasureEndCount, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core_packet clef = placed(PACKET_CLEF, c.clef.m_count, c.clef.m_divis);
        clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
        std::vector<Core_packet> measure = {chord(1, 1, {u"C4"}), placed(PACKET_DYNAMIC, 1, 4)};
        // Keeps the list in order of offset: a clef at 0 goes ahead of the chord, and the others
        // follow the dynamic at 1/4.
        measure.insert(c.clef.m_count == 0 ? measure.begin() : measure.end(), clef);
        auto model = openScore({{rest(1, 1)}, measure});
        Score_part& part = firstPart(*model);
        UI_clipboard_staff staff = runOf({chord(1, 1, {u"D4"})});
        staff.m_source = staff.m_dest = TStaff_ident(static_cast<std::int32_t>(part.partId()), 1);
        UI_clipboard_set set;
        // The run was started in voice 1, and this sends it to voice 2. The C4 already in the
        // measure is therefore not overwritten, and both chords are expected afterwards.
        set.m_paste_voice = 2;
        set.addStaff(staff);
        ASSERT_TRUE(set.paste(*model, {2, 0, 1, 0}, false, true, false, false));
        EXPECT_EQ(chordsIn(part, 2), codesOf({u"C4", u"D4"}));
        // A failed EXPECT does not stop the test, so the empty case returns 0/0 instead of reading
        // found[0]. A packet without a stored offset reads as 0/1, the measure's start.
        const auto offsetOf = [&](std::int32_t type) {
            const std::vector<const Core_packet*> found = packetsIn(part, 2, type);
            EXPECT_EQ(found.size(), 1u);
            return found.empty() ? Score_dur(0, 0)
                                 : Score_dur(numberOr(*found[0], PROP_SPECIFIC_COUNT, 0),
                                             numberOr(*found[0], PROP_SPECIFIC_DIVIS, 1));
        };
        // The dynamic started at 1/4 and is not tied to a barline, so it moves by the pasted whole
        // note in every case: 1/4 + 1/1 = 5/4.
        EXPECT_TRUE(entry_reads::sameDur(offsetOf(PACKET_DYNAMIC), {5, 4}));
        const Score_dur clef_after = offsetOf(PACKET_CLEF);
        EXPECT_TRUE(entry_reads::sameDur(clef_after, c.clef_after)) << clef_after.m_count << "/" << clef_after.m_divis;
    }
}

TEST(UIPasteStaff, TimedItemsOfTheCopiedMeasuresPasteAtTheScoreTimeOfThePosition)
{
    // Twelve measures of 4/4, a whole note each.
    Score_packets_builder builder(nullptr);
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    for (int m = 2; m <= 12; ++m)
        builder.measure();
    builder.addPart(u"Part", {}, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    Score_part& part = firstPart(*model);
    makeTimelinePart(*model, part,
                     {{kSeqItemNote, 0.5, 0.75},
                      {kSeqItemNote, 1.0, 1.25},
                      {kSeqItemMidi, 1.5, 1.5},
                      {kSeqItemNote, 1.75, 2.25},
                      {kSeqItemNote, 2.0, 2.5}});
    // The expected times below rest on one 4/4 measure lasting 1.0 in score time, with the meter
    // of measure 1 holding for the rest. These checks stop the test early if that mapping is
    // different.
    ASSERT_EQ(scoreTimeAtPos(*model, {2, 0, 1, 0}), 1.0);
    ASSERT_EQ(scoreTimeAtPos(*model, {11, 0, 1, 0}), 10.0);

    // Only the items starting in measure 2, relative to its start.
    Score_layout layout;
    UI_clipboard_set set;
    set.copyTarget(*model, layout, entry_test::rangeOf(part, {2, 0, 1, 0}, {2, kMeasureEndCount, 1, 0}));
    ASSERT_EQ(set.m_staves.size(), 1u);
    const UI_clipboard_staff& copied = set.m_staves.front();
    EXPECT_TRUE(copied.m_timeline);
    // Measure 2 covers 1.0 to 2.0, and an item's start alone decides whether it is copied. The
    // note from 1.75 to 2.25 is taken whole and becomes 0.75 to 1.25, although it sounds past the
    // barline. The note starting at 2.0 belongs to measure 3 and is left out.
    EXPECT_EQ(timesOf(copied.m_seq_items),
              (std::vector<std::pair<double, double>>{{0.0, 0.25}, {0.5, 0.5}, {0.75, 1.25}}));

    // Into the timeline list from score time 10, durations kept; one undo step.
    const Score_document before = *model;
    set.setTargetsToSource();
    set.beginUndoStep();
    ASSERT_TRUE(set.paste(*model, {11, 0, 1, 0}, false, true, true, false));
    const std::vector<Score_seq_item>& items = firstPart(*model).seqItems();
    // Measure 11 starts at 10.0, so the copied times are shifted by 10: 0.75 to 1.25 becomes 10.75
    // to 11.25. The five old items keep their times, and the list stays sorted by start.
    EXPECT_EQ(timesOf(items), (std::vector<std::pair<double, double>>{{0.5, 0.75},
                                                                      {1.0, 1.25},
                                                                      {1.5, 1.5},
                                                                      {1.75, 2.25},
                                                                      {2.0, 2.5},
                                                                      {10.0, 10.25},
                                                                      {10.5, 10.5},
                                                                      {10.75, 11.25}}));
    // Has to be an ASSERT, because items 6 and 7 are read by index below.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[6].m_item_type, kSeqItemMidi);
    EXPECT_EQ(items[6].m_midi_opcode, ENUM_MIDI_OPCODE_CONTROLLER_CHANGE);
    EXPECT_EQ(items[6].m_midi_cc, 7);
    EXPECT_EQ(items[6].m_midi_value, 90);
    EXPECT_EQ(items[7].m_pitch.toCode(), pitchCode(u"C4"));
    // The main list holds no pasted packet.
    EXPECT_EQ(firstPart(*model).packetList().count(), before.partAt(0)->packetList().count());
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
}

}  // namespace

namespace {

TEST(UIPasteStaff, FrettedChordsGetStringsWhereThePartHasATuning)
{
    struct Case {
        const char* what;
        bool tuning;
        std::vector<std::uint8_t> strings_in;
        std::vector<std::uint8_t> strings_out;
    };
    // The strings are listed in the order of the pitches. E2 is the open sixth string, B2 lies two
    // frets above the open A2 of string 5, and E3 two frets above the open D3 of string 4. In the
    // second case the list already has one string per pitch, so it is kept without being worked
    // out again.
    const Case cases[] = {
        // Frets 0, 2, 2 on the lowest strings.
        {"strings chosen", true, {}, {6, 5, 4}},
        {"equal lists stay", true, {1, 2, 3}, {1, 2, 3}},
        {"no tuning in the part: nothing chosen", false, {}, {}},
    };
    for (const Case& c : cases) {
        auto model = openScore({{}, {}});
        Score_part& part = firstPart(*model);
        Score_instrument guitar;
        guitar.setBaseId(800);
        part.maps().instrumentMap(1).setValue(Score_pos(1, 0, 1, 0), guitar);
        if (c.tuning) {
            Score_tab_tuning tuning;
            tuning.setStandardGuitarTuning();
            part.maps().guitartuning_maps.setValue(Score_pos(1, 0, 1, 0), tuning);
        }
        Core_packet notes = chord(1, 1, {u"E2", u"B2", u"E3"});
        // For an empty list the property is left off altogether, so the paste sees a chord without
        // strings and not one with an empty list.
        if (!c.strings_in.empty())
            notes.setUInt8Vector(PROP_TAB_STRINGS, c.strings_in);
        UI_clipboard_staff staff = runOf({notes});
        staff.m_source = staff.m_dest = TStaff_ident(static_cast<std::int32_t>(part.partId()), 1);
        UI_clipboard_set set;
        set.addStaff(staff);
        ASSERT_TRUE(set.paste(*model, {1, 0, 1, 0}, false, true, true, false)) << c.what;
        std::vector<std::uint8_t> strings;
        const Core_packet& pasted = packetOf(firstPart(*model), PACKET_NOTES);
        // Without the property the vector stays empty, which is what the case without a tuning
        // expects.
        if (pasted.hasProperty(PROP_TAB_STRINGS))
            pasted.getUInt8Vector(PROP_TAB_STRINGS, strings);
        EXPECT_EQ(strings, c.strings_out) << c.what;
    }
}

}  // namespace

namespace {

TEST(UIPasteStaff, ATriggerPartTakesVoicesOneAndFiveAsOnePitchAndOnlyTiesAndPauses)
{
    constexpr std::uint32_t kSilentRef = 5;
    Score_packets_builder builder(nullptr);
    builder.measure();
    builder.measure();
    // The header defines the instrument and the use packet selects it. The two are linked only by
    // kSilentRef, so both must carry the same reference.
    Core_packet silent(PACKET_INSTRUMENT);
    silent.setUInt32(PROP_TRACK_REFERENCE, kSilentRef);
    silent.setUInt32(PROP_INSTRUMENT_ID, kSilentInstrumentBaseId);
    builder.m_document.headerPackets().pushBack(silent);
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {kSilentRef});
    builder.addPart(u"Trigger", {{use}, {}}, 2, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    delta_test::refreshEverything(*model);
    Score_part& part = *model->partAt(0);

    Core_packet accented = chord(1, 4, {u"C4", u"E4"}, 1);
    accented.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_ACCENT);
    UI_clipboard_staff staff;
    staff.m_paste = true;
    staff.m_source = staff.m_dest = TStaff_ident(static_cast<std::int32_t>(part.partId()), 0);
    staff.startRun({0, 1}, 1);
    staff.m_runs.back().m_packets.pushBack(accented);
    staff.startRun({0, 1}, 2);
    staff.m_runs.back().m_packets.pushBack(chord(1, 4, {u"G4"}, 2));
    staff.appendItem({0, 1}, onPitch(PACKET_TIE, 0, 1, u"C4"));
    Core_packet text = placed(PACKET_TEXT, 0, 1);
    staff.appendItem({0, 1}, text);
    staff.m_copy_count = 1;
    // The staff is built by hand here, without runOf, so the content has to be given: one quarter,
    // the length of both runs.
    staff.m_max_first_content = Score_dur(1, 4);
    UI_clipboard_set set;
    set.addStaff(staff);
    ASSERT_TRUE(set.paste(*model, {2, 0, 1, 0}, false, true, true, false));

    // Full pitch lists are collected instead of using chordsIn, which keeps only the first pitch
    // and so could not show that C4 and E4 became a single B4. The accent must be gone as well,
    // and the text is dropped while the tie is kept.
    std::vector<std::vector<std::uint16_t>> chords;
    std::size_t ties = 0;
    std::size_t texts = 0;
    Score_part_cursor cursor = model->partAt(0)->cursorAtMarker(2);
    while (cursor.stepForward() && cursor.isInMarker(2)) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_NOTES) {
            chords.push_back(pitchesOf(packet));
            EXPECT_EQ(edit_reads::enumOr(packet, PROP_ARTICULATION, 0), ENUM_ARTICULATION_NONE);
        }
        ties += packet.type() == PACKET_TIE ? 1 : 0;
        texts += packet.type() == PACKET_TEXT ? 1 : 0;
    }
    EXPECT_EQ(chords, (std::vector<std::vector<std::uint16_t>>{codesOf({u"B4"})}));  // voice 2 left out
    EXPECT_EQ(ties, 1u);
    EXPECT_EQ(texts, 0u);
}

}  // namespace

namespace {

TEST(UIPasteStaff, APasteVoiceSetsTheVoiceAnItemAppliesTo)
{
    struct Case {
        std::uint8_t paste_voice;
        std::uint16_t applies_to;
    };
    // The item starts out applying to all voices, so each expected value shows that the paste
    // rewrote it. Voices 2 and 4 map to their own setting, while 6 falls back to voice 1.
    const Case cases[] = {
        {2, ENUM_APPLY_TO_VOICE_STAFF_VOICE_2},
        {4, ENUM_APPLY_TO_VOICE_STAFF_VOICE_4},
        {6, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1},  // outside 1 to 4
    };
    for (const Case& c : cases) {
        auto model = openScore({{rest(1, 1)}});
        const auto part_id = static_cast<std::int32_t>(firstPart(*model).partId());
        Core_packet change(PACKET_USE_INSTRUMENT);
        change.setEnumCode(PROP_APPLY_TO_VOICE, ENUM_APPLY_TO_VOICE_ALL);
        UI_clipboard_staff staff;
        staff.m_paste = true;
        staff.m_source = staff.m_dest = TStaff_ident(part_id, 0);
        // The staff holds just this item and no runs, so the paste has to work without any notes
        // to place.
        staff.appendItem({0, 1}, change);
        UI_clipboard_set set;
        set.m_paste_voice = c.paste_voice;
        set.addStaff(staff);
        ASSERT_TRUE(set.paste(*model, {1, 0, 1, 0}, false, true, true, false));
        EXPECT_EQ(edit_reads::enumOr(packetOf(firstPart(*model), PACKET_USE_INSTRUMENT), PROP_APPLY_TO_VOICE, 0),
                  c.applies_to)
            << int(c.paste_voice);
    }
}

}  // namespace
