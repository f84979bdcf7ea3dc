// The rhythm quantizer's measure pipeline: one voice's notes into one record
// per measure, each analysed from chords and beat snapping to counts, rests
// and splits.
#include "ui/entry/ui_quantize.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/maps/score_time.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/records/score_timesig.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

// Chord notes released within this of each other count as released together.
constexpr double kReleaseTolerance = 0.02631578947368421;
// How near (rtime) an event must start to a beat line to be snapped onto it.
constexpr double kSnapDistance = 1.0 / 32.0;
// Below this share of its notated length a note is played staccato.
constexpr double kStaccatoShare = 0.2;

Score_seq_event newEvent()
{
    return Score_seq_event();
}

// Both meters last exactly one whole note, so a fraction of the measure is also that fraction of a
// whole note. splitAtBeats, which runs behind this test, relies on that when it cuts at 1/4, 2/4
// and 3/4.
bool isSimpleWholeMeter(const Score_snap_measure& measure)
{
    return (measure.meter_count == 4 && measure.meter_divisor == 4) ||
           (measure.meter_count == 2 && measure.meter_divisor == 2);
}

// Puts a rest in front when the first note starts more than 1/24 of the measure late. For a
// measure from 0.0 to 1.0 the limit is about 0.0417, so a first note at 0.03 adds nothing and one
// at 0.05 gets a rest from 0.0 to 0.05.
void insertLeadingRest(Score_snap_measure& measure)
{
    if (measure.events.empty())
        return;
    double earliest = measure.events.front().start;
    for (const Score_seq_event& event : measure.events)
        earliest = std::min(earliest, event.start);
    if (!(earliest - measure.start > (measure.end - measure.start) / 24.0))
        return;
    logMessage(kLogMidiAnalysis, u"  Adding rest at beginning of measure. First note time = %g", earliest);
    Score_seq_event rest = newEvent();
    rest.is_note = 0;
    rest.start = measure.start;
    rest.sounding_end = earliest;
    rest.next_start = earliest;
    // The rest has to be the first element, because fixupNextTimes and computeCounts take the
    // order of the vector as the order in time.
    measure.events.insert(measure.events.begin(), rest);
}

// Compares the sounding time with the time up to next_start, so next_start must be filled in
// first. A note sounding 0.04 before a next start 0.25 away has a share of 0.16 and is marked.
// Tied-in events are skipped because they continue a note that was struck earlier.
void markShortNotes(Score_snap_measure& measure)
{
    for (Score_seq_event& event : measure.events) {
        if (event.is_note == 0 || event.tied_in)
            continue;
        const double notated = event.next_start - event.start;
        if (notated > 0.0 && (event.sounding_end - event.start) / notated < kStaccatoShare)
            event.articulation = kArticulationStaccato;
    }
}

// Turns lengths from fractions of the measure into fractions of a whole note. In 3/4, one count of
// three becomes 1/3 * 3/4 = 3/12, reduced to 1/4. It must come last, since the rest and split
// steps read count and divis as parts of the measure. start_count is left in its earlier units.
void toWholeNotes(Score_snap_measure& measure)
{
    const Score_dur meter(measure.meter_count, measure.meter_divisor);
    for (Score_seq_event& event : measure.events) {
        Score_dur length = multiplyDurations(Score_dur(event.count, event.divis), meter);
        reduceDuration(length);
        event.count = length.m_count;
        event.divis = length.m_divis;
        if (event.is_tuplet) {
            Score_dur group = multiplyDurations(Score_dur(event.tuplet_count, event.tuplet_divis), meter);
            reduceDuration(group);
            event.tuplet_count = group.m_count;
            event.tuplet_divis = group.m_divis;
        }
    }
}

}  // namespace

// Maps the looseness setting linearly to a time distance. Values outside 1 to 10 are clamped
// first. 1 gives 1/64, 10 gives 1/7, and 4 gives 0.015625 + 3/9 * 0.1272, about 0.058.
double chordTolerance(std::uint32_t looseness)
{
    const double l = static_cast<double>(std::clamp<std::uint32_t>(looseness, 1, 10));
    return 1.0 / 64.0 + (l - 1.0) / 9.0 * 0.12723214285714285;
}

// Returns one record per marker of the metapart, in marker order. Measures without notes or
// without a usable length get a record too, so the result can be walked in step with the markers.
std::vector<Score_snap_measure> quantizeVoice(Score_document& document, Score_part& part,
                                              const UI_quantize_settings& settings,
                                              const std::vector<Score_seq_item>& items, std::uint8_t voice)
{
    // A working copy, because the single-voice pass below shortens notes and the caller's items
    // are const.
    std::vector<Score_seq_item> notes;
    notes.reserve(items.size());
    for (const Score_seq_item& item : items)
        if (item.m_item_type == kSeqItemNote)
            notes.push_back(item);
    // With one voice, a held note is cut where the next chord begins. Followers that start within
    // the tolerance belong to the same chord and do not cut. With a tolerance of 0.058, a note
    // from 0.0 to 0.5 followed by starts at 0.03 and 0.25 is shortened to 0.25. The scan stops at
    // the first start past the note's end, so the items must be sorted by start.
    if (!settings.m_use_multivoice && notes.size() >= 2) {
        const double tolerance = chordTolerance(settings.m_chord_looseness);
        for (std::size_t q = 0; q < notes.size(); ++q) {
            for (std::size_t r = q + 1; r < notes.size() && !(notes[r].m_start_rtime > notes[q].m_stop_rtime); ++r) {
                if (notes[r].m_start_rtime - notes[q].m_start_rtime > tolerance) {
                    notes[q].m_stop_rtime = notes[r].m_start_rtime;
                    break;
                }
            }
        }
    }
    std::vector<Score_snap_measure> out;
    const Score_part& metapart = document.metapart();
    // Items that end before a measure can be passed over for every later one.
    std::size_t first_live = 0;
    for (std::uint32_t marker = metapart.firstMarker(); marker != 0; marker = findNextMarker(metapart, marker)) {
        const double measure_start = scoreTimeAtPos(document, Score_pos(marker, 0, 1, 0));
        // Drops just the leading run of finished notes. A long note at the front holds back
        // finished ones behind it, and createMeasureEvents filters those out. The index does not
        // move back, so measure starts must not decrease from marker to marker.
        while (first_live < notes.size() && notes[first_live].m_stop_rtime < measure_start &&
               notes[first_live].m_start_rtime < measure_start)
            ++first_live;
        const std::span<const Score_seq_item> live(notes.data() + first_live, notes.size() - first_live);
        out.push_back(snapForMarker(document, part, settings, live, marker));
        out.back().voice = voice;
    }
    return out;
}

// Works out the time span and meter of one measure, collects its events and analyses them. The
// measure ends at the next marker, or at the end of the metapart when this is the last one. 4/4
// stands in when no time signature is found.
Score_snap_measure snapForMarker(Score_document& document, Score_part&, const UI_quantize_settings& settings,
                                 std::span<const Score_seq_item> items, std::uint32_t marker)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t next = findNextMarker(metapart, marker);
    const Score_pos end_pos = next != 0 ? Score_pos(next, 0, 1, 0) : endPos(metapart);
    std::int32_t meter_count = 4;
    std::int32_t meter_divisor = 4;
    Score_timesig timesig;
    if (metapart.maps().timesigMap(1).valueAt(Score_pos(marker, 0, 1, 0), timesig)) {
        const std::pair<std::int32_t, std::int32_t> totals = timesig.totals();
        meter_count = totals.first;
        meter_divisor = totals.second;
    }
    const double start = scoreTimeAtPos(document, Score_pos(marker, 0, 1, 0));
    const double end = scoreTimeAtPos(document, end_pos);
    Score_snap_measure measure;
    // A measure without positive length or meter yields a default record, with not even the marker
    // set. Returning here also keeps a negative meter from being converted to unsigned below.
    if (start == end || !(end > start) || meter_count <= 0 || meter_divisor <= 0)
        return measure;
    measure.marker = marker;
    measure.start = start;
    measure.end = end;
    measure.beats = static_cast<std::uint32_t>(meter_count);
    // Starts at one count per beat, so a 3/4 total gives beats 3 and divis 3. The beat steps later
    // need divis to be a multiple of beats.
    measure.divis = measure.beats;
    measure.meter_count = static_cast<std::uint32_t>(meter_count);
    measure.meter_divisor = static_cast<std::uint32_t>(meter_divisor);
    createMeasureEvents(measure, items);
    if (!measure.events.empty()) {
        logMessage(kLogMidiAnalysis, u"------------------------------------------------------------");
        logMessage(kLogMidiAnalysis, u"Snap for Marker, from Score_seq_items: %d", static_cast<std::int32_t>(marker));
        analyseMeasure(settings, measure);
    }
    return measure;
}

// Picks the notes that belong to the measure and clips those that cross a barline. Thresholds of
// 1/24 and 1/32 of the measure absorb playing that is slightly early or late. Items must be sorted
// by start, as both loops stop at the first one that lies too late.
void createMeasureEvents(Score_snap_measure& measure, std::span<const Score_seq_item> items)
{
    const double a = measure.start;
    const double b = measure.end;
    const double t24 = (b - a) / 24.0;
    const double t32 = (b - a) / 32.0;
    bool overlaps = false;
    for (const Score_seq_item& item : items) {
        if (item.m_stop_rtime < a)
            continue;
        if (item.m_start_rtime >= b)
            break;
        const double s = item.m_start_rtime;
        const double t = item.m_stop_rtime;
        if ((s >= a && s < b) || (t >= a && t < b) || (s < a && t > b)) {
            overlaps = true;
            break;
        }
    }
    if (!overlaps)
        return;
    logMessage(kLogMidiAnalysis, u"\nCreate Measure Events, first beat offset = %g", t24);
    for (const Score_seq_item& item : items) {
        const double s = item.m_start_rtime;
        const double t = item.m_stop_rtime;
        if (s > b)
            break;
        const double length = t - s;
        // A note from the previous measure must reach more than 1/24 into this one, unless the
        // whole note is shorter than that. In a measure from 1.0 to 2.0, a note from 0.5 to 1.03
        // is dropped as a late release, while one from 0.5 to 1.1 is kept.
        const bool in_measure = t > a && (length < t24 || s >= a || t - a > t24);
        // A start no more than 1/32 before the barline counts as an early attack, not a tie. In
        // the same measure, a note from 0.98 to 1.25 keeps its start of 0.98, and snapToBeats can
        // then pull it onto 1.0.
        const bool tied_in = length >= t24 && s < a && t - a > t24 && a - s > t32;
        bool tied_out = false;
        if (t <= b) {
            if (!in_measure)
                continue;
        } else {
            // The counterpart of the early attack: a note that starts within 1/32 of the end and
            // sounds past it is left to the next measure. From 1.98 to 2.25, nothing is recorded
            // here.
            if (!(b - s > t32))
                continue;
            // A small overshoot is not a tie. A note from 1.5 to 2.03 stays untied and keeps its
            // stop at 2.03.
            tied_out = t - b >= t24;
        }
        Score_seq_item copy = item;
        if (tied_in)
            copy.m_start_rtime = a;
        if (tied_out)
            copy.m_stop_rtime = b;
        copy.m_tied_in = tied_in;
        copy.m_tied_out = tied_out;
        Score_seq_event event = newEvent();
        event.is_note = 1;
        event.tied_in = tied_in;
        event.tied_out = tied_out;
        event.start = copy.m_start_rtime;
        event.sounding_end = copy.m_stop_rtime;
        // 0.0 means not known yet. fixupNextTimes fills it in, and dumpEventList prints a notated
        // length of 0 until then.
        event.next_start = 0.0;
        event.note_symbol = item.m_note_symbol;
        event.notes.push_back(copy);
        measure.events.push_back(std::move(event));
    }
}

// Joins notes struck nearly together into one event, comparing each event with the last merged
// one. An event without notes goes through unchanged and resets prev, so a chord cannot form
// across a rest.
void mergeChords(const UI_quantize_settings& settings, Score_snap_measure& measure)
{
    const double tolerance = chordTolerance(settings.m_chord_looseness);
    std::vector<Score_seq_event> merged;
    merged.reserve(measure.events.size());
    std::ptrdiff_t prev = -1;
    for (Score_seq_event& p : measure.events) {
        if (p.is_note == 0 || p.notes.empty()) {
            merged.push_back(std::move(p));
            prev = -1;
            continue;
        }
        bool joins = false;
        if (prev >= 0) {
            const Score_seq_event& held = merged[static_cast<std::size_t>(prev)];
            for (const Score_seq_item& n : held.notes) {
                // Being near any note of the chord is enough, so a rolled chord can grow step by
                // step. In single-voice mode with a tolerance of 0.058, starts at 0.00, 0.05 and
                // 0.10 all join, though the last is 0.10 from the first.
                const bool near_start =
                    std::fabs(p.start - n.m_start_rtime) < tolerance || std::fabs(p.start - held.start) < tolerance;
                const bool inside = n.m_start_rtime < p.start && n.m_stop_rtime > p.sounding_end;
                const bool released_together = std::fabs(p.sounding_end - n.m_stop_rtime) < kReleaseTolerance;
                // With several voices a close start is not enough. The new note must also lie
                // inside the held note or be released with it, otherwise it stays a separate
                // event.
                if (near_start && (inside || !settings.m_use_multivoice || released_together)) {
                    joins = true;
                    break;
                }
            }
        }
        if (joins) {
            Score_seq_event& held = merged[static_cast<std::size_t>(prev)];
            held.notes.insert(held.notes.end(), p.notes.begin(), p.notes.end());
            held.tied_in = held.tied_in || p.tied_in;
            held.tied_out = held.tied_out || p.tied_out;
            continue;
        }
        merged.push_back(std::move(p));
        prev = static_cast<std::ptrdiff_t>(merged.size()) - 1;
    }
    // Times are settled after all merging, so the comparisons above still see the start of the
    // first note. Starts of 0.00 and 0.03 with stops of 0.24 and 0.26 give an event from 0.03 to
    // 0.26.
    for (Score_seq_event& event : merged) {
        if (event.notes.empty())
            continue;
        double latest_start = 0.0;
        double latest_stop = event.sounding_end;
        for (const Score_seq_item& note : event.notes) {
            latest_start = std::max(latest_start, note.m_start_rtime);
            latest_stop = std::max(latest_stop, note.m_stop_rtime);
        }
        event.start = latest_start;
        event.sounding_end = latest_stop;
    }
    measure.events = std::move(merged);
}

// Moves the event nearest to each beat line exactly onto it and bends its surroundings along. The
// shift fades linearly to nothing at the neighbouring beat lines. With beats 0.25 apart and an
// event at 0.27, that event moves to 0.25, one at 0.385 to 0.375, and one at 0.135 to 0.125.
void snapToBeats(Score_snap_measure& measure)
{
    const double a = measure.start;
    const double b = measure.end;
    if (measure.beats == 0)
        return;
    const double length = (b - a) / measure.beats;
    for (std::uint32_t k = 0; k < measure.beats; ++k) {
        const double e = a + k * length;
        if (!(e < b))
            break;
        const Score_seq_event* anchor = nullptr;
        double nearest = kSnapDistance;
        for (const Score_seq_event& event : measure.events) {
            const double distance = std::fabs(event.start - e);
            if (distance < nearest) {
                nearest = distance;
                anchor = &event;
            }
        }
        if (anchor == nullptr)
            continue;
        // Copied out before the loop below, which also moves the anchor itself. Reading
        // anchor->start there would change the scale halfway through.
        const double s = anchor->start;
        const double shift = e - s;
        const bool has_previous = k > 0;
        const double d = e - length;
        const double h = e + length;
        for (Score_seq_event& event : measure.events) {
            const double x0 = event.start;
            if (has_previous && x0 >= d && x0 < s) {
                const double span = s - d;
                if (span > 0.0) {
                    event.start += shift * (event.start - d) / span;
                    event.sounding_end += shift * (event.sounding_end - d) / span;
                }
            } else if (x0 >= s && x0 <= h) {
                const double span = h - s;
                if (span > 0.0) {
                    event.start += shift * (1.0 - (event.start - s) / span);
                    event.sounding_end += shift * (1.0 - (event.sounding_end - s) / span);
                }
            }
        }
    }
}

// Makes each event last until the next one starts, and the last one at least until the barline. It
// has to follow merging and snapping, since both change the starts.
void fixupNextTimes(Score_snap_measure& measure)
{
    std::vector<Score_seq_event>& events = measure.events;
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
        events[i].next_start = events[i + 1].start;
    if (!events.empty())
        events.back().next_start = std::max(events.back().next_start, measure.end);
}

// Puts all lengths on the measure's divis and derives each start_count by adding up the lengths
// before it, not from times. With divis 8 and lengths 1/4, 1/8 and 5/8, the counts are 2, 1 and 5
// and the starts 0, 2 and 3.
void computeCounts(Score_snap_measure& measure)
{
    if (measure.divis == 0) {
        logMessage(kLogErrors, u"=======ERROR======== Measure Divis can't be 0");
        return;
    }
    Score_dur running(0, measure.divis);
    for (Score_seq_event& event : measure.events) {
        event.start_count = running.m_count;
        Score_dur length(event.count, event.divis);
        rescaleDuration(length, measure.divis);
        event.count = length.m_count;
        event.divis = length.m_divis;
        running = addDurations(running, length);
        rescaleDuration(running, measure.divis);
    }
}

// The order matters. Times are settled first, then turned into ratios and counts, and the rest and
// split steps work on those counts. Staccato is judged after the splits, so that tied
// continuations can be recognised, and the change to whole-note units closes the analysis.
void analyseMeasure(const UI_quantize_settings& settings, Score_snap_measure& measure)
{
    insertLeadingRest(measure);
    mergeChords(settings, measure);
    dumpEvents(measure, u"Chords: ");
    snapToBeats(measure);
    dumpEvents(measure, u"To-beats: ");
    fixupNextTimes(measure);
    dumpEvents(measure, u"Fixup next times: ");
    CalculateRatiosByBeatRange(settings, measure);
    dumpEvents(measure, u"Ratios Complete: ");
    computeCounts(measure);
    dumpEvents(measure, u"Counts: ");
    insertBeatRests(measure);
    dumpEvents(measure, u"Rests: ");
    if (isSimpleWholeMeter(measure))
        splitAtBeats(measure);
    splitIrregular(measure);
    dumpEvents(measure, u"Splits: ");
    markShortNotes(measure);
    toWholeNotes(measure);
    logMessage(kLogMidiAnalysis, u"Measure divis = %d, voice = %d.", static_cast<std::int32_t>(measure.divis),
               static_cast<std::int32_t>(measure.voice));
    dumpEvents(measure, u"Analysis Complete: ");
}

void dumpEventList(const std::vector<Score_seq_event>& events, const char16_t* label)
{
    // Checked once up front, so a disabled category costs no walk over the events.
    if (!isLogCategoryEnabled(kLogMidiAnalysis))
        return;
    for (const Score_seq_event& event : events) {
        const double notated = event.next_start != 0.0 ? event.next_start - event.start : 0.0;
        logMessage(
            kLogMidiAnalysis,
            u"%sEV: %d. Rtime: %2.03f to %2.03f (%2.03f). %2.03f.  %4d: %4d / %4d. %s %2d notes in event.  %s %s",
            label, static_cast<std::int32_t>(event.is_note), event.start, event.sounding_end, event.next_start, notated,
            static_cast<std::int32_t>(event.start_count), static_cast<std::int32_t>(event.count),
            static_cast<std::int32_t>(event.divis), event.is_tuplet ? u"TUPLET." : u"",
            static_cast<std::int32_t>(event.notes.size()), event.tied_in ? u"->TIE" : u"",
            event.tied_out ? u"TIE->" : u"");
    }
}

void dumpEvents(const Score_snap_measure& measure, const char16_t* label)
{
    dumpEventList(measure.events, label);
}
