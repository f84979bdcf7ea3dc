// Distributing played notes between staves and voices, and making quantized
// measures readable: beat rests, cuts at beats and cuts into regular values.
#include "ui/entry/ui_quantize.h"

#include "score/values/score_dur.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>

namespace {

// Chord notes: struck and released this close to the voice's last note.
constexpr double kChordStartTolerance = 1.0 / 32.0;
// Has the same value as kReleaseTolerance in the measure pipeline. If just one of them changes,
// the two stages disagree about which notes were released together.
constexpr double kChordStopTolerance = 0.02631578947368421;
// An overlap counts only when longer than this and this share of a note.
constexpr double kOverlapLength = 1.0 / 16.0;
constexpr double kOverlapShare = 0.05;
// A voice that cannot take the note scores this.
constexpr float kUnavailableScore = 1000.0f;
// How far ahead (rtime) higher pitches are counted for a new voice.
constexpr double kLookAhead = 2.0;
// Must match the size of the array that splitByVoice returns, since voices is indexed up to this
// count.
constexpr std::size_t kVoices = 4;

void logVoice(std::size_t voice, const Score_seq_item& x, const char16_t* tail)
{
    logMessage(kLogMidiAnalysis, u"   V%d: %g to %g.%s", static_cast<std::int32_t>(voice + 1), x.m_start_rtime,
               x.m_stop_rtime, tail);
}

// Both limits must be exceeded. A note at 0.5 against one held from 0.0 to 0.6 overlaps by 0.1, a
// share of 0.17, and counts. At 1.92 against a note from 0.0 to 2.0 the overlap of 0.08 is long
// enough, but its share is 0.04, so it is ignored as legato playing.
bool overlapsSignificantly(const Score_seq_item& last, const Score_seq_item& x)
{
    const double s = x.m_start_rtime;
    if (s > last.m_stop_rtime)
        return false;
    const double overlap = last.m_stop_rtime - s;
    const double longer = std::max(last.m_stop_rtime - last.m_start_rtime, x.m_stop_rtime - x.m_start_rtime);
    return overlap > kOverlapLength && longer > 0.0 && overlap / longer > kOverlapShare;
}

Quantize_meter meterOf(const Score_snap_measure& measure)
{
    return Quantize_meter{measure.meter_count, measure.meter_divisor};
}

// Tells whether every beat falls on a whole count. The test for zero beats must come first, as it
// guards the remainder.
bool hasBeatCounts(const Score_snap_measure& measure)
{
    return measure.beats != 0 && measure.divis % measure.beats == 0;
}

// The beat counts q, 2q, ... below the measure divis; none when the divis is
// not a multiple of the beats.
std::vector<std::uint32_t> beatCounts(const Score_snap_measure& measure)
{
    std::vector<std::uint32_t> counts;
    if (!hasBeatCounts(measure))
        return counts;
    const std::uint32_t q = measure.divis / measure.beats;
    // With 4 beats and divis 16 this gives 4, 8 and 12. A divis of 0 makes q zero, but the loop
    // then does not start.
    for (std::uint32_t u = q; u < measure.divis; u += q)
        counts.push_back(u);
    return counts;
}

// Cross-multiplies, so 6/16 equals 3/8 without reducing either. The 64-bit products cannot
// overflow.
bool sameFraction(const Score_dur& a, const Score_dur& b)
{
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

// True for each eighth of a whole note from 0 to 1. The even eighths are listed as quarters.
bool isGoodPosition(const Score_dur& position)
{
    static constexpr Score_dur kGood[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {1, 8}, {3, 8}, {5, 8}, {7, 8}};
    return std::any_of(std::begin(kGood), std::end(kGood),
                       [&](const Score_dur& good) { return sameFraction(good, position); });
}

double fraction(std::uint32_t count, std::uint32_t divis)
{
    return divis != 0 ? static_cast<double>(count) / divis : 0.0;
}

}  // namespace

// Index 0 receives pitches at or above the split code and index 1 those below. With a split code
// of 60, code 60 goes to the first staff and 59 to the second.
std::array<std::vector<Score_seq_item>, 2> splitByStaff(const std::vector<Score_seq_item>& items,
                                                        std::uint16_t split_code)
{
    std::array<std::vector<Score_seq_item>, 2> staves;
    for (const Score_seq_item& item : items) {
        if (item.m_item_type != kSeqItemNote)
            continue;
        staves[item.m_pitch.toCode() < split_code ? 1 : 0].push_back(item);
    }
    return staves;
}

// Assigns notes one at a time in sorted order and does not revisit a choice. A note first tries to
// join a chord, then the best-scoring voice, then an unused voice, and finally the voice that fell
// silent first.
std::array<std::vector<Score_seq_item>, 4> splitByVoice(const UI_quantize_settings& settings,
                                                        const std::vector<Score_seq_item>& items)
{
    std::array<std::vector<Score_seq_item>, 4> voices;
    // Sorts the notes and also drops any that the comparison treats as equal, so the logged count
    // can be lower than the number of notes passed in.
    std::set<Score_seq_item, Score_seq_item_less> sorted;
    for (const Score_seq_item& item : items)
        if (item.m_item_type == kSeqItemNote)
            sorted.insert(item);
    logMessage(kLogMidiAnalysis, u"\n++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
    logMessage(kLogMidiAnalysis, u"Splitting Score_seq_items By Voice: %d note items.",
               static_cast<std::int32_t>(sorted.size()));
    // Holds just the latest note of each voice, and an empty entry means the voice is unused.
    std::array<std::optional<Score_seq_item>, kVoices> last;
    for (auto it = sorted.begin(); it != sorted.end(); ++it) {
        const Score_seq_item& x = *it;
        const double s = x.m_start_rtime;
        std::size_t chosen = kVoices;
        if (!settings.m_use_multivoice) {
            voices[0].push_back(x);
            logVoice(0, x, u" Multivoice analysis disabled, just going to V1.");
            last[0] = x;
            continue;
        }
        // Chords are tested before scoring, because notes struck together overlap and the score
        // would usually rule their voice out.
        for (std::size_t v = 0; v < kVoices && chosen == kVoices; ++v) {
            if (last[v] && std::fabs(last[v]->m_start_rtime - s) <= kChordStartTolerance &&
                std::fabs(last[v]->m_stop_rtime - x.m_stop_rtime) <= kChordStopTolerance) {
                chosen = v;
                logVoice(v, x, u" Chorded");
            }
        }
        if (chosen == kVoices) {
            std::array<float, kVoices> scores{};
            for (std::size_t v = 0; v < kVoices; ++v) {
                scores[v] = kUnavailableScore;
                if (last[v] && !overlapsSignificantly(*last[v], x)) {
                    const double gap = s - last[v]->m_stop_rtime;
                    // Pitch distance plus the square of the silence, so a nearby pitch wins unless
                    // its voice has long been quiet. For code 64, a voice that ended 0.5 ago on 62
                    // scores 2.25, and one that ended 2.0 ago on 65 scores 5, so the first is
                    // taken.
                    scores[v] = static_cast<float>(
                        std::abs(static_cast<int>(last[v]->m_pitch.toCode()) - static_cast<int>(x.m_pitch.toCode())) +
                        gap * gap);
                }
            }
            // Needs a strict winner below 1000. Two equal best scores choose nobody, and the note
            // falls through to the search for a new voice. The same happens when no voice is
            // available, as all then score 1000.
            for (std::size_t v = 0; v < kVoices; ++v) {
                bool below_all = true;
                for (std::size_t o = 0; o < kVoices; ++o)
                    if (o != v && !(scores[v] < scores[o]))
                        below_all = false;
                if (below_all && scores[v] < kUnavailableScore) {
                    chosen = v;
                    logVoice(v, x, u"");
                    break;
                }
            }
        }
        if (chosen == kVoices) {
            // Counts distinct higher pitches among the notes that follow within 2.0, to leave room
            // above for them. A repeated pitch counts once.
            std::set<Score_pitch> higher;
            for (auto next = std::next(it); next != sorted.end() && !(next->m_start_rtime > s + kLookAhead); ++next)
                if (x.m_pitch < next->m_pitch)
                    higher.insert(next->m_pitch);
            const std::size_t d = higher.size();
            logMessage(kLogMidiAnalysis, u"   V?: %d pitches higher than current item. Add to a lower voice.",
                       static_cast<std::int32_t>(d));
            // Takes the first unused voice with at least d voices above it: with d = 1, V1 is
            // passed over and V2 is tried. If no such voice is free, the next loop accepts any
            // unused one.
            for (std::size_t v = 0; v < kVoices && chosen == kVoices; ++v)
                if (!last[v] && d < v + 1)
                    chosen = v;
            for (std::size_t v = 0; v < kVoices && chosen == kVoices; ++v)
                if (!last[v])
                    chosen = v;
            if (chosen != kVoices) {
                logVoice(chosen, x, u" New Voice.");
            } else {
                // Reaching this point means no voice is unused, so each entry of last can be
                // dereferenced. The exact comparison below works because earliest is a copy of one
                // of these stops, and on a tie the lowest voice number wins.
                double earliest = last[0]->m_stop_rtime;
                for (std::size_t v = 1; v < kVoices; ++v)
                    earliest = std::min(earliest, last[v]->m_stop_rtime);
                for (std::size_t v = 0; v < kVoices && chosen == kVoices; ++v)
                    if (last[v]->m_stop_rtime == earliest)
                        chosen = v;
                if (chosen != kVoices) {
                    logVoice(chosen, x, u" Last note in this voice ended earliest.");
                } else {
                    chosen = kVoices - 1;
                    logVoice(chosen, x, u" NO WHERE ELSE TO GO");
                }
            }
        }
        voices[chosen].push_back(x);
        last[chosen] = x;
    }
    for (std::size_t v = 0; v < kVoices; ++v)
        logMessage(kLogMidiAnalysis, u" V%d: %d notes", static_cast<std::int32_t>(v + 1),
                   static_cast<std::int32_t>(voices[v].size()));
    return voices;
}

// Shortens a note that stopped sounding before a beat and fills the remainder with a rest from
// that beat. In a measure from 0.0 to 1.0 with 4 beats and divis 16, a note of 8 counts that
// sounds for 0.2 covers 3 counts. The first beat after it is 4, so it becomes 4 counts of note and
// 4 of rest if that length is accepted.
void insertBeatRests(Score_snap_measure& measure)
{
    const std::vector<std::uint32_t> beats = beatCounts(measure);
    const double length = measure.end - measure.start;
    if (!hasBeatCounts(measure) || !(length > 0.0))
        return;
    const Quantize_meter meter = meterOf(measure);
    std::vector<Score_seq_event> out;
    out.reserve(measure.events.size());
    for (Score_seq_event& e : measure.events) {
        if (e.is_note == 0 || e.is_tuplet) {
            out.push_back(std::move(e));
            continue;
        }
        const double units = measure.divis * (e.sounding_end - e.start) / length + 0.5;
        // Rounds to the nearest count but gives at least 1, so a very short note still occupies a
        // count. The cap keeps the conversion to an integer in range.
        const std::uint32_t sounding = units >= 1.0 ? static_cast<std::uint32_t>(std::min(units, 1e9)) : 1;
        const std::uint64_t s0 = e.start_count;
        const std::uint64_t end = s0 + e.count;
        bool split = false;
        for (const std::uint32_t u : beats) {
            if (!(s0 + sounding <= u && u < end))
                continue;
            const auto k = static_cast<std::uint32_t>(u - s0);
            if (isRegularAtLevel(k, e.divis, meter, 2) || isEasySplit(k)) {
                // Copied before e is shortened and moved away. The two counts add up to the old
                // one, so the events after it keep their start_count.
                Score_seq_event rest = e;
                rest.is_note = 0;
                rest.notes.clear();
                rest.tied_in = false;
                rest.tied_out = false;
                rest.start_count = u;
                rest.count = static_cast<std::uint32_t>(end - u);
                e.count = k;
                out.push_back(std::move(e));
                out.push_back(std::move(rest));
                split = true;
            }
            // Just the first beat at or after the end of the sound is tried. If the length up to
            // it is not acceptable, the note stays whole.
            break;
        }
        if (!split)
            out.push_back(std::move(e));
    }
    measure.events = std::move(out);
}

// Cuts notes that cross a quarter position into two tied events. With divis 16, a note from 1/16
// to 7/16 crosses 1/4 and becomes 3 counts from 1 and 3 counts from 4. The caller restricts this
// to measures of one whole note.
void splitAtBeats(Score_snap_measure& measure)
{
    static constexpr Score_dur kBeats[] = {{1, 4}, {2, 4}, {3, 4}};
    for (const Score_dur& beat : kBeats) {
        for (std::size_t i = 0; i < measure.events.size(); ++i) {
            Score_seq_event& e = measure.events[i];
            if (e.is_note == 0 || e.is_tuplet || e.divis == 0)
                continue;
            const Score_dur start(e.start_count, e.divis);
            const Score_dur end(e.start_count + e.count, e.divis);
            const double p = fraction(beat.m_count, beat.m_divis);
            if (!(fraction(start.m_count, start.m_divis) < p && p < fraction(end.m_count, end.m_divis)))
                continue;
            // A note that both starts and ends on an eighth position stays whole, so a plain
            // syncopation from 1/8 to 3/8 is not cut.
            if (isGoodPosition(start) && isGoodPosition(end))
                continue;
            Score_dur first = subtractDurations(beat, start);
            Score_dur second = subtractDurations(Score_dur(e.count, e.divis), first);
            Score_dur at = beat;
            const std::uint32_t common = std::max({first.m_divis, second.m_divis, at.m_divis});
            rescaleDuration(first, common);
            rescaleDuration(second, common);
            rescaleDuration(at, common);
            // Adds the fraction directly to the start, which takes the measure to be 1.0 long in
            // time.
            const double at_time = measure.start + p;
            Score_seq_event after = e;
            after.is_note = 1;
            after.tied_in = true;
            after.tied_out = false;
            after.start = at_time;
            after.count = second.m_count;
            after.divis = second.m_divis;
            after.start_count = at.m_count;
            after.is_tuplet = false;
            after.tuplet_fits = 0;
            after.tuplet_into = 1;
            after.tuplet_count = 0;
            after.tuplet_divis = 1;
            after.tuplet_events = 0;
            after.tuplet_total = 0;
            after.tuplet_into_raw = 1;
            after.articulation = kArticulationNone;
            for (Score_seq_item& note : after.notes) {
                note.m_start_rtime = at_time;
                note.m_tied_in = true;
            }
            e.tied_out = true;
            e.sounding_end = at_time;
            e.next_start = at_time;
            e.count = first.m_count;
            e.divis = first.m_divis;
            e.start_count = at.m_count >= first.m_count ? at.m_count - first.m_count : 0;
            for (Score_seq_item& note : e.notes) {
                note.m_stop_rtime = at_time;
                note.m_tied_out = true;
            }
            // This must be the last use of e, since inserting can move the vector's storage. The
            // second half is visited next and can be cut again at a later beat.
            measure.events.insert(measure.events.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(after));
        }
    }
}

// Breaks an event whose count is not a regular note value into pieces that are, joined by ties
// unless it is a rest. The lengths of the pieces add up to the original count, and events that are
// already regular pass through.
void splitIrregular(Score_snap_measure& measure)
{
    if (!hasBeatCounts(measure))
        return;
    const std::vector<std::uint32_t> beats = beatCounts(measure);
    const Quantize_meter meter = meterOf(measure);
    const double length = measure.end - measure.start;
    std::vector<Score_seq_event> out;
    out.reserve(measure.events.size());
    for (const Score_seq_event& e : measure.events) {
        const auto regular = [&](std::uint32_t k) {
            return e.is_tuplet ? isRegularInTuplet(k, e.divis, e.tuplet_fits, e.tuplet_count, e.tuplet_divis)
                               : isRegularAtLevel(k, e.divis, meter, 2);
        };
        if (e.count == 0 || regular(e.count)) {
            out.push_back(e);
            continue;
        }
        std::uint32_t pos = e.start_count;
        std::uint32_t rem = e.count;
        bool tie = e.tied_in;
        const auto timeAt = [&](std::uint32_t count) { return measure.start + fraction(count, e.divis) * length; };
        while (rem != 0) {
            // The last piece keeps the sounding_end and next_start of the whole event. A remainder
            // of 1 is accepted even when it is not regular, as it cannot be divided further.
            if (rem == 1 || regular(rem)) {
                Score_seq_event piece = e;
                piece.start_count = pos;
                piece.count = rem;
                piece.start = timeAt(pos);
                if (e.is_note != 0 && tie) {
                    for (Score_seq_item& note : piece.notes) {
                        note.m_start_rtime = piece.start;
                        note.m_tied_in = true;
                    }
                    piece.tied_in = tie;
                }
                out.push_back(std::move(piece));
                break;
            }
            std::uint32_t len = 0;
            // Later beats overwrite earlier ones, so the longest regular piece that ends on a beat
            // wins. From position 2 with 9 counts left and beats at 4 and 8, the candidates are 2
            // and 6, and 6 is taken if it is regular.
            for (const std::uint32_t u : beats)
                if (pos <= u && u < std::uint64_t(pos) + rem && regular(u - pos))
                    len = u - pos;
            if (len == 0) {
                if (!e.is_tuplet) {
                    // No beat fits, so take the longest regular length at the lowest level that
                    // offers one, trying down to 3 counts. The fallback of 2 cannot overshoot,
                    // because at least 2 counts remain here.
                    for (int level = 0; level <= 2 && len == 0; ++level)
                        for (std::uint32_t k = rem; k >= 3 && len == 0; --k)
                            if (isRegularAtLevel(k, e.divis, meter, level))
                                len = k;
                    if (len == 0)
                        len = 2;
                } else {
                    for (std::uint32_t k = rem; k >= 1 && len == 0; --k)
                        if (regular(k))
                            len = k;
                    // Takes everything that is left when no part fits the tuplet, so len is at
                    // least 1 and the loop ends.
                    if (len == 0)
                        len = rem;
                }
            }
            Score_seq_event piece = e;
            piece.start_count = pos;
            piece.count = len;
            piece.start = timeAt(pos);
            piece.sounding_end = piece.start + fraction(len, e.divis) * length;
            piece.next_start = piece.sounding_end;
            if (e.is_note != 0) {
                piece.tied_out = true;
                for (Score_seq_item& note : piece.notes) {
                    note.m_tied_out = true;
                    // Notes of a first, untied piece keep their played times. Later pieces were
                    // not struck again, so their notes take the calculated ones.
                    if (tie) {
                        note.m_start_rtime = piece.start;
                        note.m_stop_rtime = piece.sounding_end;
                        note.m_tied_in = true;
                    }
                }
                // Uses the state from before this piece. Setting tie to true first would mark the
                // opening piece as tied in.
                piece.tied_in = tie;
                tie = true;
            }
            out.push_back(std::move(piece));
            pos += len;
            rem = len > rem ? 0 : rem - len;
        }
    }
    measure.events = std::move(out);
}
