// The rhythm quantizer on generated performances: measure events, chords,
// beat snapping, division choice, tuplets, splits and beat rests.
#include "score/maps/score_time.h"
#include "tests/score/score_log_capture.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_quantize.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace edit_test;

namespace {

Score_seq_item note(double start, double stop, std::uint16_t code = 5000)
{
    Score_seq_item item;
    item.m_item_type = kSeqItemNote;
    item.m_start_rtime = start;
    item.m_stop_rtime = stop;
    item.m_pitch.fromCode(code);
    return item;
}

// A 4/4 measure of one whole note starting at start.
Score_snap_measure measureAt(double start, std::uint32_t beats = 4, std::uint32_t divisor = 4)
{
    Score_snap_measure measure;
    measure.marker = 1;
    measure.start = start;
    measure.end = start + static_cast<double>(beats) / divisor;
    measure.beats = beats;
    measure.divis = beats;
    measure.meter_count = beats;
    measure.meter_divisor = divisor;
    return measure;
}

Score_seq_event noteEvent(double start, double sounding_end, double next_start = 0.0, std::uint16_t code = 5000)
{
    Score_seq_event event;
    event.is_note = 1;
    event.start = start;
    event.sounding_end = sounding_end;
    event.next_start = next_start;
    event.notes.push_back(note(start, sounding_end, code));
    return event;
}

// An event of a counted measure: start_count and count over divis.
Score_seq_event counted(std::uint32_t start_count, std::uint32_t count, std::uint32_t divis, double measure_length,
                        double sounding_share = 1.0)
{
    const double start = static_cast<double>(start_count) / divis * measure_length;
    const double length = static_cast<double>(count) / divis * measure_length;
    Score_seq_event event = noteEvent(start, start + length * sounding_share, start + length);
    event.start_count = start_count;
    event.count = count;
    event.divis = divis;
    return event;
}

bool loggedLine(const Score_log_capture& log, const std::u16string& text)
{
    const std::vector<std::u16string> texts = log.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

UI_quantize_settings settings(bool tuplets = true, bool multivoice = false)
{
    UI_quantize_settings s;
    s.m_use_tuplets = tuplets;
    s.m_use_multivoice = multivoice;
    s.m_chord_looseness = 1;
    return s;
}

}  // namespace

TEST(QuantizeMeasureEvents, BarLineRulesDecideWhereANoteBelongs)
{
    struct Case {
        const char* name;
        double start;
        double stop;
        // Events made in the measure before the bar line (0..1) and after it (1..2).
        std::size_t before;
        std::size_t after;
        bool tied_in_after;
        bool tied_out_before;
    };
    const Case cases[] = {
        // 1/64 early: not more than 1/32 early, so it belongs to the new measure untied.
        {"sixty-fourth early", 1.0 - 1.0 / 64, 1.5, 0, 1, false, false},
        // A quarter early and lasting on: cut at the bar line, tied.
        {"quarter early", 0.75, 1.5, 1, 1, true, true},
        // At least 1/24 long and reaching at most 1/24 into the next measure: nothing there.
        {"long note just over", 0.5, 1.0 + 1.0 / 48, 1, 0, false, false},
        // Shorter than 1/24 across the bar line, starting less than 1/32 before it.
        {"short note near the line", 1.0 - 0.01, 1.0 + 0.01, 0, 1, false, false},
        // Shorter than 1/24, starting more than 1/32 before the line: in both measures.
        {"short note well before", 1.0 - 0.035, 1.0 + 0.005, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        Score_snap_measure first = measureAt(0.0);
        Score_snap_measure second = measureAt(1.0);
        const std::vector<Score_seq_item> items{note(c.start, c.stop)};
        createMeasureEvents(first, items);
        createMeasureEvents(second, items);
        ASSERT_EQ(first.events.size(), c.before) << c.name;
        ASSERT_EQ(second.events.size(), c.after) << c.name;
        if (c.after != 0) {
            EXPECT_EQ(second.events[0].tied_in, c.tied_in_after) << c.name;
            EXPECT_EQ(second.events[0].notes[0].m_tied_in, c.tied_in_after) << c.name;
            if (c.tied_in_after) {
                EXPECT_DOUBLE_EQ(second.events[0].start, 1.0) << c.name;
            }
        }
        if (c.before != 0) {
            EXPECT_EQ(first.events[0].tied_out, c.tied_out_before) << c.name;
            if (c.tied_out_before) {
                EXPECT_DOUBLE_EQ(first.events[0].notes[0].m_stop_rtime, 1.0) << c.name;
            }
        }
    }
}

TEST(QuantizeMeasureEvents, LeadingRestStaccatoAndTiedInNotes)
{
    // One note from beat 2 sounding a sixteenth of its quarter: a leading
    // rest, and 'stac' for the short note; the same note tied in stays plain.
    for (const bool tied : {false, true}) {
        Score_snap_measure measure = measureAt(0.0);
        Score_seq_event event = noteEvent(0.25, 0.25 + 0.04);
        event.tied_in = tied;
        Score_seq_event next = noteEvent(0.5, 1.0);
        measure.events = {event, next};
        analyseMeasure(settings(), measure);
        ASSERT_GE(measure.events.size(), 3u) << tied;
        EXPECT_EQ(measure.events[0].is_note, 0) << tied;
        EXPECT_EQ(measure.events[0].start_count, 0u);
        EXPECT_EQ(measure.events[1].is_note, 1);
        if (!tied) {
            EXPECT_EQ(measure.events[1].articulation, kArticulationStaccato);
        } else {
            EXPECT_EQ(measure.events[1].articulation, kArticulationNone);
        }
        EXPECT_EQ(measure.events.back().articulation, kArticulationNone);
    }
}

TEST(QuantizeChords, NotesStruckApartBecomeOneEventAtTheLatestStart)
{
    for (const bool multivoice : {false, true}) {
        Score_snap_measure measure = measureAt(0.0);
        measure.events = {noteEvent(0.25, 0.5, 0, 5000), noteEvent(0.26, 0.5, 0, 5200), noteEvent(0.27, 0.5, 0, 5400)};
        mergeChords(settings(true, multivoice), measure);
        ASSERT_EQ(measure.events.size(), 1u) << multivoice;
        EXPECT_EQ(measure.events[0].notes.size(), 3u);
        EXPECT_DOUBLE_EQ(measure.events[0].start, 0.27);
        EXPECT_DOUBLE_EQ(measure.events[0].sounding_end, 0.5);
    }
    // With multivoice on, a note struck with the chord but released much
    // earlier is not part of it.
    Score_snap_measure measure = measureAt(0.0);
    measure.events = {noteEvent(0.25, 0.75, 0, 5000), noteEvent(0.255, 0.3, 0, 5200)};
    Score_seq_event& inner = measure.events[1];
    inner.notes[0].m_start_rtime = 0.255;
    mergeChords(settings(true, true), measure);
    EXPECT_EQ(measure.events.size(), 1u);  // it sounds inside the held note
    measure.events = {noteEvent(0.25, 0.3, 0, 5000), noteEvent(0.255, 0.75, 0, 5200)};
    mergeChords(settings(true, true), measure);
    EXPECT_EQ(measure.events.size(), 2u);
}

TEST(QuantizeBeats, AnEventNearABeatIsSnappedAndItsNeighboursFollow)
{
    Score_snap_measure measure = measureAt(0.0);
    const double late = 0.25 + 1.0 / 40;
    measure.events = {noteEvent(0.0, 0.1), noteEvent(0.125, 0.2), noteEvent(late, 0.35), noteEvent(0.4, 0.45),
                      noteEvent(0.75, 0.8)};
    snapToBeats(measure);
    const double shift = 0.25 - late;
    EXPECT_DOUBLE_EQ(measure.events[0].start, 0.0);
    EXPECT_NEAR(measure.events[1].start, 0.125 + shift * 0.125 / late, 1e-12);
    EXPECT_NEAR(measure.events[1].sounding_end, 0.2 + shift * 0.2 / late, 1e-12);
    EXPECT_NEAR(measure.events[2].start, 0.25, 1e-12);
    EXPECT_NEAR(measure.events[3].start, 0.4 + shift * (1.0 - (0.4 - late) / (0.5 - late)), 1e-12);
    // Beyond the next beat line nothing moves.
    EXPECT_DOUBLE_EQ(measure.events[4].start, 0.75);
}

TEST(QuantizeVoice, MultivoiceOffTrimsOverlapsAndKeepsChords)
{
    auto model = openScore({{rest(1, 1)}, {rest(1, 1)}});
    buildMarkerTimeMaps(*model);
    Score_part& part = firstPart(*model);
    const std::vector<Score_seq_item> items{note(0.0, 0.5, 5000), note(0.125, 0.5, 5200), note(0.5, 0.75, 5000),
                                            note(0.505, 0.75, 5400)};
    const std::vector<Score_snap_measure> measures = quantizeVoice(*model, part, settings(), items, 3);
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_DOUBLE_EQ(measures[0].start, 0.0);
    EXPECT_DOUBLE_EQ(measures[0].end, 1.0);
    EXPECT_EQ(measures[0].voice, 3);
    EXPECT_EQ(measures[1].voice, 3);
    EXPECT_TRUE(measures[1].events.empty());
    ASSERT_FALSE(measures[0].events.empty());
    std::vector<std::size_t> sizes;
    for (const Score_seq_event& event : measures[0].events)
        if (event.is_note != 0)
            sizes.push_back(event.notes.size());
    // The first melody note was cut where the second starts; the chord stays.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_DOUBLE_EQ(measures[0].events[0].notes[0].m_stop_rtime, 0.125);
    std::vector<std::uint32_t> counts;
    for (const Score_seq_event& event : measures[0].events)
        counts.push_back(event.count * 16 / event.divis);
    // Eighth, dotted quarter (cut as quarter + eighth or kept), quarter chord, quarter rest.
    std::uint32_t total = 0;
    for (const std::uint32_t c : counts)
        total += c;
    EXPECT_EQ(total, 16u);
}

TEST(QuantizeVoice, AMeasureOfNoLengthIsTheEmptyRecordWithTheCallersVoice)
{
    auto model = openScore({{}});
    buildMarkerTimeMaps(*model);
    Score_part& part = firstPart(*model);
    // A marker the score does not hold has no time: start and end are both 0.
    const Score_snap_measure empty = snapForMarker(*model, part, settings(), {}, 77);
    EXPECT_EQ(empty.marker, 0u);
    EXPECT_EQ(empty.beats, 0u);
    EXPECT_EQ(empty.divis, 1u);
    EXPECT_EQ(empty.meter_count, 0u);
    EXPECT_EQ(empty.meter_divisor, 1u);
    EXPECT_TRUE(empty.events.empty());
    // quantizeVoice sets the voice on every record, the empty ones too.
    const std::vector<Score_snap_measure> measures = quantizeVoice(*model, part, settings(), {}, 6);
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].voice, 6);
    EXPECT_TRUE(measures[0].events.empty());
}

TEST(QuantizeDivision, EvenEventsInOneBeat)
{
    struct Case {
        std::uint32_t events;
        bool tuplets;
        std::uint32_t division;
        std::uint32_t measure_division;
        bool tuplet;
    };
    const Case cases[] = {
        {4, true, 4, 16, false},
        {3, true, 3, 12, true},
        {3, false, 4, 16, false},
        {4, false, 4, 16, false},
    };
    for (const Case& c : cases) {
        Score_beat_range range;
        range.start = 0.0;
        range.end = 0.25;
        range.num_beats = 1;
        for (std::uint32_t i = 0; i < c.events; ++i) {
            const double start = 0.25 * i / c.events;
            range.events.push_back(noteEvent(start, start + 0.25 / c.events, start + 0.25 / c.events));
        }
        const std::uint32_t result = chooseDivision(settings(c.tuplets), range, 4, Quantize_meter{4, 4});
        EXPECT_EQ(result, c.measure_division) << c.events << c.tuplets;
        EXPECT_EQ(range.division, c.division) << c.events << c.tuplets;
        std::uint32_t sum = 0;
        for (const Score_seq_event& event : range.events) {
            EXPECT_EQ(event.is_tuplet, c.tuplet);
            EXPECT_EQ(event.divis, c.measure_division);
            sum += event.count;
        }
        EXPECT_EQ(sum, c.division);
        if (c.tuplet) {
            EXPECT_EQ(range.events[0].tuplet_fits, 3u);
            EXPECT_EQ(range.events[0].tuplet_into, 2u);
            // The group fills the range: 1/1 of it, a quarter of the measure.
            EXPECT_EQ(range.events[0].tuplet_count, 1u);
            EXPECT_EQ(range.events[0].tuplet_divis, 4u);
        }
    }
}

TEST(QuantizeDivision, WithoutTupletsEveryRangeTakesTheGrid)
{
    for (const std::uint32_t n : {2u, 3u, 5u, 6u, 7u, 9u, 12u, 20u}) {
        Score_beat_range range;
        range.start = 0.0;
        range.end = 0.25;
        range.num_beats = 1;
        for (std::uint32_t i = 0; i < n; ++i) {
            const double start = 0.25 * i / n;
            range.events.push_back(noteEvent(start, start + 0.25 / n, start + 0.25 / n));
        }
        chooseDivision(settings(false), range, 4, Quantize_meter{4, 4});
        const std::uint32_t d = range.division;
        EXPECT_TRUE(d == 2 || d == 4 || d == 8 || d == 16 || d == 32) << n << " -> " << d;
        EXPECT_GE(d, n);
        for (const Score_seq_event& event : range.events)
            EXPECT_FALSE(event.is_tuplet) << n;
    }
}

TEST(QuantizeDivision, SumCorrectionTakesFromTheFirstLongestEvent)
{
    Score_beat_range range;
    range.start = 0.0;
    range.end = 1.0;
    range.num_beats = 4;
    range.events = {noteEvent(0.0, 0.375, 0.375), noteEvent(0.375, 0.75, 0.75), noteEvent(0.75, 1.0, 1.0)};
    RoundToDivis(range, 4);
    // 1.5 and 1.5 round to 2 each, 1 to 1: one unit too many, from the first 2.
    EXPECT_EQ(range.events[0].count, 1u);
    EXPECT_EQ(range.events[1].count, 2u);
    EXPECT_EQ(range.events[2].count, 1u);
    // Too few units go to the first shortest.
    range.events = {noteEvent(0.0, 0.4, 0.4), noteEvent(0.4, 0.8, 0.8), noteEvent(0.8, 1.0, 1.0)};
    RoundToDivis(range, 8);
    EXPECT_EQ(range.events[0].count + range.events[1].count + range.events[2].count, 8u);
}

TEST(QuantizeDivision, BeatLinesCloseRangesAndEventsOutsideAreDropped)
{
    Score_log_capture log;
    Score_snap_measure measure = measureAt(0.0);
    // Before the measure, then one in beats 1-2, one 5e-5 after beat 3.
    measure.events = {noteEvent(-0.1, 0.1, 0.0), noteEvent(0.0, 0.5, 0.5 + 5e-5), noteEvent(0.5 + 5e-5, 1.0, 1.0)};
    CalculateRatiosByBeatRange(settings(), measure);
    EXPECT_TRUE(loggedLine(log, u"CalculateRatiosByBeatRange 0 to 0.5 complete."));
    EXPECT_TRUE(loggedLine(log, u"CalculateRatiosByBeatRange 0.5 to 1 complete."));
    ASSERT_EQ(measure.events.size(), 2u);
    EXPECT_DOUBLE_EQ(measure.events[0].start, 0.0);
    EXPECT_TRUE(measure.ranges.empty());
    EXPECT_EQ(measure.events[0].divis, measure.divis);
    EXPECT_EQ(measure.events[0].count * 2, measure.divis);
}

TEST(QuantizeDivision, ARangeWithoutEventsDoesNotZeroTheMeasure)
{
    Score_snap_measure measure = measureAt(0.0);
    // Nothing in beats 1 and 2: that range has no division.
    measure.events = {noteEvent(0.5, 1.0, 1.0)};
    CalculateRatiosByBeatRange(settings(), measure);
    EXPECT_NE(measure.divis, 0u);
    ASSERT_EQ(measure.events.size(), 1u);
    EXPECT_NE(measure.events[0].count, 0u);
    EXPECT_EQ(measure.events[0].count * 2, measure.divis);

    // A measure without events keeps its beats.
    Score_snap_measure empty = measureAt(0.0, 3, 4);
    EXPECT_EQ(CalculateRatiosByBeatRange(settings(), empty), 3u);
    EXPECT_EQ(empty.divis, 3u);
}

TEST(QuantizeDivision, RegularityPredicates)
{
    const Quantize_meter common{4, 4};
    EXPECT_TRUE(isRegularAtLevel(4, 16, common, 0));  // quarter
    EXPECT_FALSE(isRegularAtLevel(6, 16, common, 0));  // dotted quarter needs level 1
    EXPECT_TRUE(isRegularAtLevel(6, 16, common, 1));
    EXPECT_FALSE(isRegularAtLevel(7, 16, common, 1));  // double-dotted needs level 2
    EXPECT_TRUE(isRegularAtLevel(7, 16, common, 2));
    EXPECT_FALSE(isRegularAtLevel(5, 16, common, 2));
    EXPECT_TRUE(isEasySplit(5));
    EXPECT_TRUE(isEasySplit(9));
    EXPECT_FALSE(isEasySplit(7));
    // A triplet eighth of a quarter-long group of three.
    EXPECT_TRUE(isRegularInTuplet(1, 12, 3, 1, 4));
    EXPECT_FALSE(isRegularInTuplet(1, 10, 3, 1, 4));  // divisor not a multiple of the group's
    EXPECT_EQ(CalculateTupletInto(0, 4, 1), 0u);
    EXPECT_EQ(CalculateTupletInto(3, 3, 1), 2u);
    EXPECT_EQ(CalculateTupletInto(5, 5, 1), 4u);
}

TEST(QuantizeSplit, StavesAtTheSplitPitch)
{
    Score_pitch middle_c;
    middle_c.spellInKey(60, 2, 1, false);
    Score_pitch b3;
    b3.spellInKey(59, 2, 1, false);
    Score_seq_item midi = note(0, 1, middle_c.toCode());
    midi.m_item_type = kSeqItemMidi;
    const auto staves = splitByStaff({note(0, 1, middle_c.toCode()), note(0, 1, b3.toCode()), midi}, middle_c.toCode());
    ASSERT_EQ(staves[0].size(), 1u);
    ASSERT_EQ(staves[1].size(), 1u);
    EXPECT_EQ(staves[0][0].m_pitch, middle_c);
    EXPECT_EQ(staves[1][0].m_pitch, b3);
}

TEST(QuantizeSplit, VoicesFromFirstNotesOverlapsAndDuplicates)
{
    const UI_quantize_settings multi = settings(true, true);
    // A lone three-note chord: its lowest note finds two higher ones and opens V3.
    auto voices = splitByVoice(multi, {note(0, 1, 5400), note(0, 1, 5000), note(0, 1, 5200)});
    EXPECT_EQ(voices[2].size(), 3u);
    EXPECT_TRUE(voices[0].empty() && voices[1].empty() && voices[3].empty());

    // The first note opens the voice that the higher pitches after it name.
    struct First {
        std::size_t higher;
        std::size_t voice;
    };
    for (const First f : {First{0, 0}, First{1, 1}, First{2, 2}, First{3, 3}, First{4, 0}}) {
        std::vector<Score_seq_item> items{note(0, 0.5, 5000)};
        for (std::size_t i = 0; i < f.higher; ++i)
            items.push_back(note(0.5 + 0.4 * i, 0.8 + 0.4 * i, static_cast<std::uint16_t>(5100 + 100 * i)));
        voices = splitByVoice(multi, items);
        ASSERT_FALSE(voices[f.voice].empty()) << f.higher;
        EXPECT_EQ(voices[f.voice].front().m_start_rtime, 0.0) << f.higher;
    }

    // Starting 1/16 before the previous note stops still follows it.
    voices = splitByVoice(multi, {note(0, 0.5, 5200), note(0.5 - 1.0 / 16, 1.0, 5000)});
    EXPECT_EQ(voices[0].size(), 2u);
    // A longer overlap opens another voice.
    voices = splitByVoice(multi, {note(0, 0.5, 5200), note(0.4, 1.0, 5000)});
    EXPECT_EQ(voices[0].size(), 1u);
    EXPECT_EQ(voices[1].size(), 1u);

    // Items equal under the ordering are one note.
    Score_seq_item twin = note(0, 1, 5000);
    twin.m_velocity = 0.9f;
    for (const bool multivoice : {true, false}) {
        voices = splitByVoice(settings(true, multivoice), {note(0, 1, 5000), twin});
        std::size_t total = 0;
        for (const auto& voice : voices)
            total += voice.size();
        EXPECT_EQ(total, 1u) << multivoice;
    }
    // Multivoice off: everything in V1.
    voices = splitByVoice(settings(), {note(0, 1, 5400), note(0, 1, 5000), note(0.2, 0.4, 5600)});
    EXPECT_EQ(voices[0].size(), 3u);
}

TEST(QuantizeNoteSplits, BeatRestsAfterShortNotes)
{
    // A half note sounding for a sixteenth: a quarter and a quarter rest.
    Score_snap_measure measure = measureAt(0.0);
    measure.divis = 16;
    measure.events = {counted(0, 8, 16, 1.0, 1.0 / 8), counted(8, 8, 16, 1.0)};
    insertBeatRests(measure);
    ASSERT_EQ(measure.events.size(), 3u);
    EXPECT_EQ(measure.events[0].count, 4u);
    EXPECT_EQ(measure.events[0].is_note, 1);
    EXPECT_EQ(measure.events[1].is_note, 0);
    EXPECT_EQ(measure.events[1].start_count, 4u);
    EXPECT_EQ(measure.events[1].count, 4u);
    // Sounding three quarters of its length: no beat lies in between.
    measure.events = {counted(0, 8, 16, 1.0, 0.75), counted(8, 8, 16, 1.0)};
    insertBeatRests(measure);
    EXPECT_EQ(measure.events.size(), 2u);
    // A divis that is no multiple of the beats: nothing changes.
    measure.divis = 6;
    measure.events = {counted(0, 3, 6, 1.0, 0.1), counted(3, 3, 6, 1.0)};
    insertBeatRests(measure);
    EXPECT_EQ(measure.events.size(), 2u);
}

TEST(QuantizeNoteSplits, CutsAtBeatsInCommonTime)
{
    Score_snap_measure measure = measureAt(0.0);
    measure.divis = 16;
    // A half note from beat 2 is not cut: both ends are good positions.
    measure.events = {counted(0, 4, 16, 1.0), counted(4, 8, 16, 1.0), counted(12, 4, 16, 1.0)};
    splitAtBeats(measure);
    EXPECT_EQ(measure.events.size(), 3u);
    // 1/16 to 9/16: cut at 1/4 and at 2/4, three tied parts.
    measure.events = {counted(1, 8, 16, 1.0)};
    splitAtBeats(measure);
    ASSERT_EQ(measure.events.size(), 3u);
    const std::uint32_t starts[] = {1, 4, 8};
    const std::uint32_t counts[] = {3, 4, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(measure.events[i].start_count, starts[i]) << i;
        EXPECT_EQ(measure.events[i].count, counts[i]) << i;
        EXPECT_EQ(measure.events[i].divis, 16u) << i;
        EXPECT_EQ(measure.events[i].tied_in, i > 0) << i;
        EXPECT_EQ(measure.events[i].notes[0].m_tied_out, i < 2) << i;
        EXPECT_EQ(measure.events[i].notes[0].m_tied_in, i > 0) << i;
    }
    EXPECT_DOUBLE_EQ(measure.events[1].start, 0.25);
    EXPECT_DOUBLE_EQ(measure.events[0].notes[0].m_stop_rtime, 0.25);
}

TEST(QuantizeNoteSplits, IrregularValuesAreCutAtTheBeat)
{
    // 3/4 with divis 12: five sixteenths become a quarter tied to a sixteenth.
    Score_snap_measure measure = measureAt(0.0, 3, 4);
    measure.divis = 12;
    measure.events = {counted(0, 5, 12, 0.75), counted(5, 7, 12, 0.75)};
    splitIrregular(measure);
    ASSERT_GE(measure.events.size(), 3u);
    EXPECT_EQ(measure.events[0].count, 4u);
    EXPECT_TRUE(measure.events[0].tied_out);
    EXPECT_TRUE(measure.events[0].notes[0].m_tied_out);
    EXPECT_EQ(measure.events[1].start_count, 4u);
    EXPECT_EQ(measure.events[1].count, 1u);
    EXPECT_TRUE(measure.events[1].tied_in);
    EXPECT_TRUE(measure.events[1].notes[0].m_tied_in);
    EXPECT_DOUBLE_EQ(measure.events[1].start, 0.25);
    // Every piece is a regular value.
    for (const Score_seq_event& event : measure.events)
        EXPECT_TRUE(isRegularAtLevel(event.count, 12, Quantize_meter{3, 4}, 2)) << event.count;

    // An irregular tuplet member is cut down to what the tuplet allows.
    Score_snap_measure tuplet = measureAt(0.0);
    tuplet.divis = 12;
    Score_seq_event member = counted(0, 5, 12, 1.0);
    member.is_tuplet = true;
    member.tuplet_fits = 3;
    member.tuplet_into = 2;
    member.tuplet_count = 1;
    member.tuplet_divis = 4;
    tuplet.events = {member};
    splitIrregular(tuplet);
    std::uint32_t total = 0;
    for (const Score_seq_event& event : tuplet.events) {
        total += event.count;
        EXPECT_TRUE(event.count == 1 || isRegularInTuplet(event.count, 12, 3, 1, 4)) << event.count;
    }
    EXPECT_EQ(total, 5u);
    EXPECT_GT(tuplet.events.size(), 1u);

    // A divis that is no multiple of the beats: no splits.
    Score_snap_measure odd = measureAt(0.0);
    odd.divis = 10;
    odd.events = {counted(0, 5, 10, 1.0)};
    splitIrregular(odd);
    EXPECT_EQ(odd.events.size(), 1u);
}

TEST(QuantizeLog, TraceGoesToCategory32Only)
{
    Score_snap_measure measure = measureAt(0.0);
    measure.events = {noteEvent(0.0, 0.5), noteEvent(0.5, 1.0)};
    {
        Score_log_capture log;
        setLogCategoryMask(kLogErrors);
        Score_snap_measure copy = measure;
        analyseMeasure(settings(), copy);
        setLogCategoryMask(kDefaultLogCategoryMask);
        EXPECT_TRUE(log.texts().empty());
    }
    Score_log_capture log;
    analyseMeasure(settings(), measure);
    EXPECT_TRUE(loggedLine(log, u"Measure divis = 4, voice = 1."));
}

TEST(QuantizeDivision, BeatsOfUnrelatedTupletsStayWithinAReadableDivis)
{
    // 11, 13, 15 and 17 even notes in the four beats: their divisions share
    // no factor, and their multiple would be 145860.
    Score_snap_measure measure = measureAt(0.0);
    std::uint32_t beat = 0;
    for (const std::uint32_t n : {11u, 13u, 15u, 17u}) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const double start = 0.25 * beat + 0.25 * i / n;
            measure.events.push_back(noteEvent(start, start + 0.2 / n, start + 0.25 / n));
        }
        ++beat;
    }
    const std::size_t played = measure.events.size();
    const std::uint32_t divis = CalculateRatiosByBeatRange(settings(), measure);
    EXPECT_LE(divis, 1u << 14);
    EXPECT_EQ(measure.divis, divis);
    ASSERT_EQ(measure.events.size(), played);
    std::uint64_t total = 0;
    for (const Score_seq_event& event : measure.events) {
        EXPECT_EQ(event.divis, divis);
        total += event.count;
    }
    EXPECT_EQ(total, divis);
}
