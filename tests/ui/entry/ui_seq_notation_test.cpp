// Quantized measures into the clipboard set, and sequence parts converted to
// notation: staves, voices, undo and the import's conversion.
#include "score/document/score_seq_items.h"
#include "score/maps/score_time.h"
#include "tests/score/model/score_delta_support.h"
#include "tests/score/score_log_capture.h"
#include "tests/ui/entry/ui_entry_targets.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_quantize.h"
#include "ui/entry/ui_seq_notation.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace edit_test;

namespace {

// measures whole-note measures of 4/4 and the given parts (staves each).
std::unique_ptr<Score_model> sequenceScore(std::uint32_t measures, const std::vector<std::uint8_t>& staves = {1})
{
    Score_packets_builder builder(nullptr);
    // Only measure 1 carries a time signature packet. The loop adds the others bare from measure 2
    // on, so a count of 0 or 1 still gives a score of one measure.
    Core_packet meter(PACKET_TIME_SIGNATURE);
    meter.setUInt32Vector(PROP_METER_COUNTS, {4});
    meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
    builder.measure({meter});
    for (std::uint32_t m = 2; m <= measures; ++m)
        builder.measure();
    for (const std::uint8_t count : staves)
        builder.addPart(u"Part", {}, count, {});
    auto model = std::make_unique<Score_model>();
    // Assigns just the document base of the model; whatever the derived class adds stays as
    // constructed.
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

// (start, stop, pitch name) notes into the part's timeline list; the part
// becomes a sequence part.
void makeSequencePart(Score_model& model, Score_part& part,
                      const std::vector<std::tuple<double, double, const char16_t*>>& notes)
{
    // The type is changed in the part control packet first and taken over by readPartControl()
    // afterwards; in the other order the part would read its old type.
    for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        if (node->m_packet.type() == PACKET_PART_CONTROL)
            node->m_packet.setEnumCode(PROP_PART_TYPE, static_cast<std::uint16_t>(kPartTypeSequence));
    part.readPartControl();
    for (const auto& [from, to, name] : notes) {
        // Each pitch gets a packet of its own. A chord is several packets with equal times, such
        // as C4 and G4 both from 1.0 to 2.0, which the conversion joins into one notes packet.
        Core_packet packet(PACKET_SEQUENCE_NOTE);
        packet.setUInt16Vector(PROP_PITCHES, {pitchCode(name)});
        packet.setDouble(PROP_START_RTIME, from);
        packet.setDouble(PROP_STOP_RTIME, to);
        part.timelineList().pushBack(packet);
    }
    // The packets went straight into the timeline list, so the timed items derived from it are
    // rebuilt once the last note is in.
    rebuildSeqItems(model, part);
}

// A notes or rest packet reduced to what the tests compare. The length is the fraction count/divis
// of a whole note, so 1/4 is a quarter and 1/1 fills a 4/4 measure.
struct Placed_note {
    std::uint32_t marker;
    std::uint8_t voice;
    std::uint8_t staff;
    std::vector<std::uint16_t> pitches;
    std::uint32_t count;
    std::uint32_t divis;
};

std::uint32_t numberOf(const Core_packet& packet, std::int32_t property, std::uint32_t fallback)
{
    return entry_reads::numberOr(packet, property, fallback);
}

// The part's notes (and rests, with no pitches) in list order.
std::vector<Placed_note> placedNotes(Score_part& part, bool with_rests = false)
{
    std::vector<Placed_note> out;
    // The measure of a note comes from the last marker point passed on the way. A marker without a
    // number keeps the previous value, and packets ahead of the first marker report 0.
    std::uint32_t marker = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            marker = numberOf(packet, PROP_MARKER, marker);
        if (packet.type() != PACKET_NOTES && !(with_rests && packet.type() == PACKET_REST))
            continue;
        // A packet without a voice property counts as voice 1, the same convention the clipboard
        // test checks on copied packets.
        const auto voice = static_cast<std::uint8_t>(numberOf(packet, PROP_VOICE, 1));
        // The staff is derived from the voice, not read from the packet: voices 1 to 4 lie on
        // staff 1, voice 5 and up on staff 2.
        out.push_back({marker, voice, static_cast<std::uint8_t>(voice > 4 ? 2 : 1),
                       packet.type() == PACKET_NOTES ? pitchesOf(packet) : std::vector<std::uint16_t>{},
                       numberOf(packet, PROP_DURATION_COUNT, 0), numberOf(packet, PROP_DURATION_DIVIS, 0)});
    }
    return out;
}

// Times are measured in whole notes from the start of the score: in 4/4 a measure lasts 1.0, so 0
// to 0.25 is the first quarter.
Score_seq_item seqNote(double start, double stop, const char16_t* name, std::uint8_t string = 0)
{
    Score_seq_item item;
    item.m_start_rtime = start;
    item.m_stop_rtime = stop;
    item.m_pitch.fromCode(pitchCode(name));
    item.m_tab_string = string;
    return item;
}

// An empty note list makes a rest. The start is counted in the grid of the enclosing measure (its
// divis), while count/divis is the event's own length, so the two may use different units.
Score_seq_event event(std::uint32_t start_count, std::uint32_t count, std::uint32_t divis,
                      const std::vector<Score_seq_item>& notes)
{
    Score_seq_event e;
    e.is_note = notes.empty() ? 0 : 1;
    e.notes = notes;
    e.start_count = start_count;
    e.count = count;
    e.divis = divis;
    return e;
}

// The grid defaults to quarters, four to the measure. A test with finer start counts has to raise
// divis itself, as the triplet case does with 12.
Score_snap_measure snapMeasure(std::uint32_t marker, std::uint8_t voice, const std::vector<Score_seq_event>& events)
{
    Score_snap_measure m;
    m.marker = marker;
    m.beats = 4;
    m.divis = 4;
    m.meter_count = 4;
    m.meter_divisor = 4;
    m.voice = voice;
    m.events = events;
    return m;
}

// Flattens the runs of a staff into one list in run order. The pointers refer to packets inside
// the staff, so the staff must outlive the result and stay unchanged.
std::vector<const Core_packet*> runPackets(const UI_clipboard_staff& staff)
{
    std::vector<const Core_packet*> out;
    for (const UI_clipboard_run& run : staff.m_runs)
        for (const Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode();
             node = node->m_next)
            out.push_back(&node->m_packet);
    return out;
}

// Both ends are inclusive: the range runs from offset 0 of the first measure to the end of the
// last, so 1 to 3 covers three measures.
Score_selection wholeRange(Score_part& part, std::uint32_t from, std::uint32_t to, std::uint8_t staff = 1)
{
    return entry_test::rangeOf(part, {from, 0, 1, 0}, {to, kMeasureEndCount, 1, 0}, staff);
}

}  // namespace

// Copies hand-made quantized measures and checks the runs, the packets in them and the attached
// items. It covers duplicate pitches, ties, a tuplet, an event of no length, a second voice and a
// measure without any events.
TEST(QuantizedClipboard, ChordsTiesVoicesAndTuplets)
{
    auto model = sequenceScore(3);
    Score_part& part = firstPart(*model);
    // Voice 1: a chord with the same pitch on one string twice, tied over,
    // then a triplet group. Voice 2: a quarter and a rest.
    Score_seq_item c4 = seqNote(0, 0.5, u"C4", 3);
    Score_seq_item e4 = seqNote(0, 0.5, u"E4", 2);
    c4.m_tied_out = true;
    e4.m_tied_out = true;
    // C4 is listed twice with the same string, so the three entries must come out as two pitches
    // and as two ties.
    Score_seq_event chord = event(0, 1, 2, {c4, e4, c4});
    std::vector<Score_seq_event> triplet;
    // On a grid of 12 to the whole note the members start at 6, 7 and 8 and last 1/12 each.
    // Together they fill one quarter, from 6/12 to 9/12.
    for (std::uint32_t i = 0; i < 3; ++i) {
        Score_seq_event member = event(6 + i, 1, 12, {seqNote(0.5 + i / 12.0, 0.5 + (i + 1) / 12.0, u"G4")});
        member.is_tuplet = true;
        // Three in the time of two over a total of 1/4: a written eighth times 2/3 gives the 1/12
        // each member really lasts.
        member.tuplet_fits = 3;
        member.tuplet_into = 2;
        member.tuplet_count = 1;
        member.tuplet_divis = 4;
        triplet.push_back(member);
    }
    Score_snap_measure first = snapMeasure(1, 1, {chord, triplet[0], triplet[1], triplet[2]});
    // Replaces the default grid of 4, since the triplet starts cannot be expressed in quarters.
    first.divis = 12;
    first.events[0].start_count = 0;
    first.events.push_back(event(9, 1, 4, {}));  // rest, third beat + ...
    // 9/12 is three quarters into the measure, right where the triplet ends, so this rest takes
    // the last beat.
    first.events.back().start_count = 9;
    Score_snap_measure zero = snapMeasure(2, 1, {event(0, 0, 4, {seqNote(1, 2, u"C4")})});
    Score_snap_measure second_voice =
        snapMeasure(1, 2, {event(0, 1, 4, {seqNote(0, 0.25, u"A3")}), event(1, 3, 4, {})});

    UI_clipboard_set set;
    // The outer list goes by voice, the inner one by measure. Neither voice has anything for
    // measure 3, which still belongs to the range and yields just its measure start.
    set.copyQuantizedMeasures(*model, wholeRange(part, 1, 3), {{first, zero}, {second_voice}});
    ASSERT_EQ(set.m_staves.size(), 1u);
    const UI_clipboard_staff& staff = set.m_staves.front();
    EXPECT_EQ(staff.m_source, TStaff_ident(static_cast<std::int32_t>(part.partId()), 1));
    // Three measures: a run per voice with events, and a start after each measure.
    std::vector<std::uint8_t> run_voices;
    // Measure starts are noted as 0, which cannot be mistaken for a voice because those count from
    // 1.
    for (const UI_clipboard_run& run : staff.m_runs)
        run_voices.push_back(run.m_measure_start ? 0 : run.m_voice);
    // Measure 2's voice 1 has an event, of no length: an empty run.
    EXPECT_EQ(run_voices, (std::vector<std::uint8_t>{1, 2, 0, 1, 0, 0}));
    EXPECT_EQ(staff.measureCount(), 3u);

    const std::vector<const Core_packet*> packets = runPackets(staff);
    // One chord, three triplet members and a rest from voice 1, then a note and a rest from voice
    // 2. The event of no length adds no packet.
    ASSERT_EQ(packets.size(), 7u);
    // The chord: one C4 for the two on string 3, then E4.
    EXPECT_EQ(pitchesOf(*packets[0]), codesOf({u"C4", u"E4"}));
    EXPECT_FALSE(packets[0]->hasProperty(PROP_VOICE));
    EXPECT_EQ(numberOf(*packets[0], PROP_DURATION_COUNT, 0), 1u);
    EXPECT_EQ(numberOf(*packets[0], PROP_DURATION_DIVIS, 0), 2u);
    // The triplet members.
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(numberOf(*packets[i], PROP_TUPLET_FITS, 0), 3u) << i;
        EXPECT_EQ(numberOf(*packets[i], PROP_TUPLET_INTO, 0), 2u) << i;
        EXPECT_EQ(numberOf(*packets[i], PROP_TUPLETGRP_COUNT, 0), 1u) << i;
        EXPECT_EQ(numberOf(*packets[i], PROP_TUPLETGRP_DIVIS, 0), 4u) << i;
        // Both locals start with a value the checks reject, so a read that stores nothing cannot
        // pass.
        std::uint16_t bracket = 0;
        EXPECT_EQ(packets[i]->getEnumCode(PROP_BRACKETING_TYPE, bracket), kPacketOk);
        EXPECT_EQ(bracket, 3u);
        bool ratio = true;
        EXPECT_EQ(packets[i]->getBool(PROP_SHOW_TUPLET_RATIO, ratio), kPacketOk);
        EXPECT_FALSE(ratio);
    }
    EXPECT_EQ(packets[4]->type(), PACKET_REST);
    // Voice 2 carries its voice on notes and rests.
    EXPECT_EQ(numberOf(*packets[5], PROP_VOICE, 1), 2u);
    EXPECT_EQ(packets[6]->type(), PACKET_REST);
    EXPECT_EQ(numberOf(*packets[6], PROP_VOICE, 1), 2u);

    // Two ties for the tied chord, at its position, without "Attached voice".
    std::vector<std::uint16_t> tied;
    // The item list mixes measure starts with attached symbols, so everything but the ties is
    // skipped.
    for (const UI_clipboard_item& item : staff.m_items) {
        if (item.m_measure_start || item.m_packet.type() != PACKET_TIE)
            continue;
        tied.push_back(static_cast<std::uint16_t>(numberOf(item.m_packet, PROP_ATTACHED_PITCH, 0)));
        EXPECT_FALSE(item.m_packet.hasProperty(PROP_ATTACHED_VOICE));
        EXPECT_EQ(item.m_offset.m_count, 0u);
    }
    EXPECT_EQ(tied, codesOf({u"C4", u"E4"}));
}

// The tied note starts on the second beat after a rest, so the tie must carry both its voice and
// an offset that is not zero.
TEST(QuantizedClipboard, TiesInVoiceTwoCarryTheVoiceAndAMissingPartDoesNothing)
{
    auto model = sequenceScore(1);
    Score_part& part = firstPart(*model);
    Score_seq_item d4 = seqNote(0.25, 1, u"D4");
    d4.m_tied_out = true;
    UI_clipboard_set set;
    set.copyQuantizedMeasures(*model, wholeRange(part, 1, 1),
                              {{snapMeasure(1, 2, {event(0, 1, 4, {}), event(1, 3, 4, {d4})})}});
    const UI_clipboard_staff& staff = set.m_staves.front();
    ASSERT_EQ(staff.m_items.size(), 2u);  // the tie and the measure start
    const UI_clipboard_item& tie = staff.m_items.front();
    EXPECT_EQ(numberOf(tie.m_packet, PROP_ATTACHED_VOICE, 0), 2u);
    // Compares the offset with 1/4 by cross-multiplying, so an unreduced 3/12 would pass as well
    // as 1/4.
    EXPECT_EQ(tie.m_offset.m_count * 4, tie.m_offset.m_divis);

    Score_selection missing = wholeRange(part, 1, 1);
    // The score has a single part and its id is not 99, so the lookup finds nothing and the set
    // must stay empty.
    missing.m_part_id = 99;
    UI_clipboard_set untouched;
    untouched.copyQuantizedMeasures(*model, missing, {{snapMeasure(1, 1, {event(0, 1, 1, {d4})})}});
    EXPECT_TRUE(untouched.m_staves.empty());
}

// Runs the same copy twice, first with only the error category enabled and then with the default
// mask, so the mask alone decides whether the trace appears.
TEST(QuantizedClipboard, TraceOnlyWithCategory32)
{
    auto model = sequenceScore(1);
    Score_part& part = firstPart(*model);
    const std::vector<std::vector<Score_snap_measure>> voices{
        {snapMeasure(1, 1, {event(0, 1, 1, {seqNote(0, 1, u"C4")})})}};
    {
        Score_log_capture log;
        setLogCategoryMask(kLogErrors);
        UI_clipboard_set set;
        set.copyQuantizedMeasures(*model, wholeRange(part, 1, 1), voices);
        // The mask is global. It has to be restored before the second half and for later tests
        // that count log lines.
        setLogCategoryMask(kDefaultLogCategoryMask);
        EXPECT_TRUE(log.texts().empty());
    }
    Score_log_capture log;
    UI_clipboard_set set;
    set.copyQuantizedMeasures(*model, wholeRange(part, 1, 1), voices);
    const std::vector<std::u16string> texts = log.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Copy Measure 1. Voice 1."), texts.end());
}

// Converts a melody and a chord on a single staff and checks the part type, the emptied timeline,
// and the voices and lengths of the notes.
TEST(SequenceToNotation, OneStaffPartTakesVoicesOneToFour)
{
    auto model = sequenceScore(2);
    Score_part& part = firstPart(*model);
    // A melody of quarters, then a held chord in measure 2.
    makeSequencePart(*model, part,
                     {{0.0, 0.25, u"C4"},
                      {0.25, 0.5, u"D4"},
                      {0.5, 0.75, u"E4"},
                      {0.75, 1.0, u"F4"},
                      {1.0, 2.0, u"C4"},
                      {1.0, 2.0, u"G4"}});
    // Taken before the conversion, because the check below needs the old number to see the items
    // shrink.
    const std::size_t items = part.seqItems().size();
    UI_quantize_settings settings;
    settings.m_use_multivoice = true;
    ASSERT_TRUE(convertPartToNotation(*model, part, settings, false));
    EXPECT_EQ(part.partType(), static_cast<std::uint32_t>(ENUM_PART_TYPE_NOTATION));
    EXPECT_EQ(part.timelineList().count(), 0u);
    // The timed items follow the emptied timeline list.
    EXPECT_LT(part.seqItems().size(), items);
    const std::vector<Placed_note> notes = placedNotes(part);
    // Six sequence notes give five notes packets: four quarters, and one chord for the two pitches
    // with the same times.
    ASSERT_EQ(notes.size(), 5u);
    for (const Placed_note& n : notes) {
        EXPECT_GE(n.voice, 1);
        EXPECT_LE(n.voice, 4);
        EXPECT_EQ(n.staff, 1);
    }
    EXPECT_EQ(notes[0].pitches, codesOf({u"C4"}));
    EXPECT_EQ(notes[0].count * 4, notes[0].divis);
    EXPECT_EQ(notes[4].pitches, codesOf({u"C4", u"G4"}));
    EXPECT_EQ(notes[4].count, notes[4].divis);
    EXPECT_EQ(notes[4].voice, 1);
}

// With two staves the pitch decides the staff: E4 and C4 go to voice 1 above, C3 to voice 5, the
// first voice of the lower staff.
TEST(SequenceToNotation, TwoDataStavesSplitAtTheSplitPoint)
{
    auto model = sequenceScore(1, {2});
    Score_part& part = firstPart(*model);
    // Guards the setup: the split applies to a part with two data staves, so the voice checks
    // would mean nothing without them.
    ASSERT_GE(distinctDataStaves(part), 2u);
    makeSequencePart(*model, part, {{0.0, 0.5, u"E4"}, {0.5, 1.0, u"C4"}, {0.0, 1.0, u"C3"}});
    UI_quantize_settings settings;
    ASSERT_TRUE(convertPartToNotation(*model, part, settings, false));
    const std::vector<Placed_note> notes = placedNotes(part);
    // Keyed by pitch, so the check does not depend on how many tied pieces a note is written in; a
    // later piece overwrites an earlier one.
    std::map<std::uint16_t, std::uint8_t> voice_of;
    for (const Placed_note& n : notes)
        for (const std::uint16_t code : n.pitches)
            voice_of[code] = n.voice;
    ASSERT_EQ(voice_of.size(), 3u);
    // Middle C is the split point and stays on the upper staff.
    EXPECT_EQ(voice_of[pitchCode(u"E4")], 1);
    EXPECT_EQ(voice_of[pitchCode(u"C4")], 1);
    EXPECT_EQ(voice_of[pitchCode(u"C3")], 5);
}

TEST(SequenceToNotation, TheConversionIsOneUndoStepAndTheImportMergesIntoItsOwn)
{
    auto model = sequenceScore(2);
    Score_part& part = firstPart(*model);
    makeSequencePart(*model, part, {{0.0, 0.5, u"C4"}, {0.5, 1.0, u"D4"}, {1.0, 1.5, u"E4"}});
    // Copies just the document part of the model, as the state undo has to bring back.
    const Score_document before = *model;
    const std::size_t steps = model->undoCount();
    UI_quantize_settings settings;
    convertPartToNotation(*model, part, settings, false);
    EXPECT_EQ(model->undoCount(), steps + 1);
    ASSERT_TRUE(model->undo());
    EXPECT_TRUE(delta_test::documentsEqual(before, *model)) << describeDifference(before, *model);
    EXPECT_EQ(firstPart(*model).partType(), kPartTypeSequence);

    // The import's conversion joins the import's undo step.
    auto imported = sequenceScore(2);
    makeSequencePart(*imported, firstPart(*imported), {{0.0, 0.5, u"C4"}, {0.5, 1.0, u"D4"}});
    Core_packet_list opening;
    // Stands in for the step an import has already opened. The count is taken after it, so an
    // unchanged count shows that the conversion joined that step.
    imported->pushUndo(opening);
    const std::size_t import_steps = imported->undoCount();
    EXPECT_TRUE(convertSequencePartsAfterImport(*imported, settings));
    EXPECT_EQ(imported->undoCount(), import_steps);
    EXPECT_EQ(firstPart(*imported).partType(), static_cast<std::uint32_t>(ENUM_PART_TYPE_NOTATION));
    EXPECT_EQ(placedNotes(firstPart(*imported)).size(), 2u);
    // A notation part without timed items is left alone.
    auto plain = sequenceScore(1);
    const Score_document plain_before = *plain;
    convertSequencePartsAfterImport(*plain, settings);
    EXPECT_TRUE(delta_test::documentsEqual(plain_before, *plain));
}

// A target is skipped only when it names the same part as the one before it. In 2, 3, 2 no
// neighbours are equal, giving three conversions; in 2, 2, 3 the second is dropped, giving two.
TEST(SequenceToNotation, ConsecutiveTargetsOnOnePartConvertItOnce)
{
    struct Case {
        // These are positions in the part list counted from 1, turned into real part ids below.
        std::vector<std::int32_t> parts;
        std::size_t conversions;
    };
    for (const Case& c : {Case{{2, 3, 2}, 3}, Case{{2, 2, 3}, 2}}) {
        auto model = sequenceScore(1, {1, 1, 1});
        for (std::size_t i = 0; i < 3; ++i)
            makeSequencePart(*model, *model->partAt(i), {{0.0, 1.0, u"C4"}});
        std::vector<Score_selection> targets;
        for (const std::int32_t id : c.parts) {
            Score_selection target;
            target.m_part_id = static_cast<std::int32_t>(model->partAt(static_cast<std::size_t>(id - 1))->partId());
            targets.push_back(target);
        }
        // Opened after the parts are built, so the count covers the conversions alone.
        Score_log_capture log;
        const std::size_t steps = model->undoCount();
        convertTargetsToNotation(*model, targets, UI_quantize_settings());
        const std::vector<std::u16string> texts = log.texts();
        // Conversions are counted by their trace line, which depends on the default log mask being
        // in force.
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(),
                                                         [](const std::u16string& text) {
                                                             return text.find(u"CopyScoreSnapMeasures") !=
                                                                    std::u16string::npos;
                                                         })),
                  c.conversions);
        // The whole batch makes a single undo step, whatever the number of conversions.
        EXPECT_EQ(model->undoCount(), steps + 1);
    }
}
