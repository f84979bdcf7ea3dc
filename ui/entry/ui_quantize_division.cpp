// Division choice per beat range, rounding to a division, tuplet grouping and
// the error measure that scores a candidate division.
#include "ui/entry/ui_quantize.h"

#include "score/values/score_dur.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace {

// Two times this close count as the same beat line.
constexpr double kLineTolerance = 1e-4;
// A search stops once an error falls below this.
constexpr double kGoodError = 1e-4;
// Above this the search's best is not used.
constexpr double kUsableError = 50.0;
// Every search starts from this value, and divisionError returns it for a range without length.
// Candidates must score strictly below it, so one that scores exactly this much is not picked.
constexpr double kNoError = 1e8;
// Most units per beat the search tries.
constexpr std::uint32_t kMaxPerBeat = 16;
// Stands as the choice when the search has failed and no plain grid scores below kNoError either.
constexpr std::uint32_t kFallbackDivision = 16;
// Tried from coarse to fine. Grids with fewer units than the range has events are skipped, since
// each event needs at least one unit.
constexpr std::uint32_t kGridDivisions[] = {2, 4, 8, 16, 32};
// A tuplet sum above this is not doubled into.
constexpr std::uint32_t kMaxTupletSum = 1000000;
// Counts beyond this are clamped before they reach 32 bits.
constexpr double kMaxCount = 1e6;
// A measure divis above this (ranges whose divisions share few factors)
// would make the splits walk millions of units: such a measure is
// quantized again without tuplets, and then, if still too fine, on one
// plain grid over the whole measure.
constexpr std::uint64_t kMaxMeasureDivis = 1u << 14;

// 1 counts as a power of two. Zero needs its own test because 0 & (0 - 1) is also 0.
bool isPowerOfTwo(std::uint64_t x)
{
    return x != 0 && (x & (x - 1)) == 0;
}

bool isPlain(std::uint32_t c, std::uint32_t d)
{
    return (c == 1 && isPowerOfTwo(d)) || (c != 1 && isPowerOfTwo(c));
}

// True for 1.5 times a power of two: 3 gives 30 / 15 = 2 and passes, 6 gives 4 and passes, 9 gives
// 6 and fails. The arithmetic stays in integers, and 64 bits keep the product from wrapping. Zero
// fails through isPowerOfTwo.
bool isDotted(std::uint32_t c)
{
    const std::uint64_t ten = std::uint64_t(c) * 10;
    return ten % 15 == 0 && isPowerOfTwo(ten / 15);
}

// The same test for 1.75 times a power of two: 7 gives 700 / 175 = 4 and passes, as does 14 with
// 8.
bool isDoubleDotted(std::uint32_t c)
{
    const std::uint64_t hundred = std::uint64_t(c) * 100;
    return hundred % 175 == 0 && isPowerOfTwo(hundred / 175);
}

// d is x times a non-zero power of two.
bool isPowerOfTwoMultiple(std::uint32_t d, std::uint32_t x)
{
    return x != 0 && d % x == 0 && isPowerOfTwo(d / x);
}

// Truncates, so callers add 0.5 beforehand to round to nearest. The negated comparison also sends
// NaN to 0, and the clamp comes before the cast because converting a double that is out of range
// for the integer type is undefined.
std::uint32_t roundedCount(double value)
{
    if (!(value > 0.0))
        return 0;
    return static_cast<std::uint32_t>(std::min(value, kMaxCount));
}

// The divisor and into become 0 here, not the 1 of a fresh event. A zero tuplet_divis makes
// countInTuplet refuse the event instead of dividing by it.
void clearTuplet(Score_seq_event& event)
{
    event.is_tuplet = false;
    event.tuplet_fits = 0;
    event.tuplet_into = 0;
    event.tuplet_count = 0;
    event.tuplet_divis = 0;
    event.tuplet_events = 0;
    event.tuplet_total = 0;
    event.tuplet_into_raw = 1;
}

// Takes units from the first largest count or adds them to the first smallest
// until the counts sum to the division.
void correctSum(std::vector<Score_seq_event>& events, std::uint32_t division)
{
    // On an empty list the searches below would return end(), which must not be dereferenced.
    if (events.empty())
        return;
    std::uint64_t sum = 0;
    for (const Score_seq_event& event : events)
        sum += event.count;
    // One unit moves per pass, so a large surplus is spread over the longest events. Counts 5, 3,
    // 3 for a division of 10 become 4, 3, 3. With fewer units than events some counts can drop to
    // 0, which is why callers choose a division no smaller than the event count.
    while (sum > division) {
        auto largest = std::max_element(events.begin(), events.end(),
                                        [](const auto& a, const auto& b) { return a.count < b.count; });
        if (largest->count == 0)
            break;
        --largest->count;
        --sum;
    }
    // Ties go to the earliest event: 1, 1, 1 for a division of 4 becomes 2, 1, 1.
    while (sum < division) {
        auto smallest = std::min_element(events.begin(), events.end(),
                                         [](const auto& a, const auto& b) { return a.count < b.count; });
        ++smallest->count;
        ++sum;
    }
}

// The event's count inside its tuplet, reduced; false when the tuplet's
// divisor does not divide the event's.
bool countInTuplet(std::uint32_t count, std::uint32_t divis, std::uint32_t tuplet_count, std::uint32_t tuplet_divis,
                   Score_dur& out)
{
    if (tuplet_divis == 0 || divis % tuplet_divis != 0)
        return false;
    // Dividing count / divis by tuplet_count / tuplet_divis leaves count over this product. One
    // unit of 12 in a tuplet lasting 1/4 gives 1 / (3 * 1), a third of the tuplet.
    const std::uint64_t under = std::uint64_t(divis / tuplet_divis) * tuplet_count;
    if (under == 0 || under > 0xFFFFFFFFu)
        return false;
    out = Score_dur(count, static_cast<std::uint32_t>(under));
    reduceDuration(out);
    return true;
}

double power(double x, int n)
{
    double r = 1.0;
    for (int i = 0; i < n; ++i)
        r *= x;
    return r;
}

}  // namespace

// Neither count is plain or dotted, but each is a power of two plus one unit (4 + 1, 8 + 1).
// divisionError spares them the heavy weight it gives other irregular counts.
bool isEasySplit(std::uint32_t count)
{
    return count == 5 || count == 9;
}

// Multiplies the fraction by the meter before judging it: 2/6 in 3/4 becomes 1/4, which is plain.
// Level 0 accepts plain values, level 1 adds dotted ones and level 2 double-dotted ones.
bool isRegularAtLevel(std::uint32_t count, std::uint32_t divis, const Quantize_meter& meter, int level)
{
    Score_dur d = multiplyDurations(Score_dur(count, divis), Score_dur(meter.count, meter.divisor));
    reduceDuration(d);
    if (isPlain(d.m_count, d.m_divis))
        return true;
    if (level >= 1 && isDotted(d.m_count))
        return true;
    return level >= 2 && isDoubleDotted(d.m_count);
}

bool isRegularInTuplet(std::uint32_t count, std::uint32_t divis, std::uint32_t fits, std::uint32_t tuplet_count,
                       std::uint32_t tuplet_divis)
{
    Score_dur x;
    if (!countInTuplet(count, divis, tuplet_count, tuplet_divis, x))
        return false;
    // The reduced share must still be counted in the tuplet's own units or their halvings. With
    // fits 3, shares of 1/3 and 1/6 pass, while 3 units of 24 in a tuplet of 1/4 reduce to 1/2 and
    // fail.
    if (fits == 0 || x.m_divis % fits != 0 || !isPowerOfTwo(x.m_divis / fits) || x.m_count == 0)
        return false;
    return x.m_count == 1 || isPowerOfTwo(x.m_count) || isDotted(x.m_count) || isDoubleDotted(x.m_count);
}

namespace {

// One range over the whole measure on the plain grid that holds its events.
std::uint32_t quantizeOnOneGrid(Score_snap_measure& measure)
{
    Score_beat_range range;
    range.start = measure.start;
    range.end = measure.end;
    range.num_beats = std::max<std::uint32_t>(measure.beats, 1);
    for (const Score_seq_event& event : measure.events)
        if (event.start >= measure.start && event.start < measure.end)
            range.events.push_back(event);
    // Ending the last event at the barline makes the durations cover the measure up to its end.
    if (!range.events.empty())
        range.events.back().next_start = measure.end;
    // Begins at the finest plain grid and doubles until there is a unit for each event: 33 events
    // need 64.
    std::uint32_t division = kGridDivisions[std::size(kGridDivisions) - 1];
    while (division < range.events.size())
        division *= 2;
    quantizeFallback(range, division);
    // The common multiple puts each beat line on a whole unit. Three beats on a grid of 32 give
    // 96, and the counts are then multiplied by 3.
    const std::uint32_t divis = lcm(range.num_beats, division);
    for (Score_seq_event& event : range.events) {
        event.count = static_cast<std::uint32_t>(std::uint64_t(event.count) * divis / division);
        event.divis = divis;
    }
    measure.events = std::move(range.events);
    measure.divis = divis;
    return divis;
}

}  // namespace

// Cuts the measure at those beat lines where an event starts, lets chooseDivision quantize each
// piece alone, then rewrites all counts over one common divisor. With four beats and events at the
// start of beats 1 and 3, the pieces are beats 1 to 2 and beats 3 to 4.
std::uint32_t CalculateRatiosByBeatRange(const UI_quantize_settings& settings, Score_snap_measure& measure)
{
    // Kept because the work below overwrites counts, tuplet fields and end times; a second attempt
    // has to start from the events as they came in.
    const std::vector<Score_seq_event> played = measure.events;
    const double a = measure.start;
    const double b = measure.end;
    const std::uint32_t n = measure.beats;
    const Quantize_meter meter{measure.meter_count, measure.meter_divisor};
    std::set<std::uint32_t> divisions;
    if (n != 0) {
        const double length = (b - a) / n;
        double r = a;
        double g = a;
        std::uint32_t first = 1;
        std::uint32_t count = 1;
        for (std::uint32_t beat = 1; beat <= n; ++beat) {
            g += length;
            // The beat line is reached by repeated addition, so it is compared within a tolerance.
            // The barline closes the last range even when no event starts there.
            const bool closes = std::fabs(g - b) < kLineTolerance ||
                                std::any_of(measure.events.begin(), measure.events.end(), [g](const auto& event) {
                                    return std::fabs(event.start - g) < kLineTolerance;
                                });
            // No event starts on this line, so whatever sounds across it must be quantized
            // together with the next beat.
            if (!closes) {
                ++count;
                continue;
            }
            Score_beat_range range;
            range.start = r;
            range.end = g;
            range.first_beat = first;
            range.num_beats = count;
            // The interval is half open: an event exactly on the dividing line goes to the later
            // range and is not taken twice.
            for (const Score_seq_event& event : measure.events)
                if (event.start >= r && event.start < g)
                    range.events.push_back(event);
            // The last event is stretched or cut to the range end, so that its durations can sum
            // to the whole division.
            if (!range.events.empty())
                range.events.back().next_start = g;
            const std::uint32_t division = chooseDivision(settings, range, n, meter);
            // A range without events has no division; it keeps the measure's beats.
            if (division != 0)
                divisions.insert(division);
            dumpEventList(range.events, u"Ratios (so far): ");
            logMessage(kLogMidiAnalysis, u"CalculateRatiosByBeatRange %g to %g complete.", r, g);
            measure.ranges.push_back(std::move(range));
            r = g;
            first = beat + 1;
            count = 1;
        }
    }
    // The events now come back in range order with their counts. Any event that started outside
    // the ranges is dropped here; with no ranges at all the list stays as it was.
    if (!measure.ranges.empty()) {
        std::vector<Score_seq_event> events;
        for (Score_beat_range& range : measure.ranges)
            for (Score_seq_event& event : range.events)
                events.push_back(std::move(event));
        measure.events = std::move(events);
        measure.ranges.clear();
    }
    // Starting from the beat count keeps beat lines on whole units: 4 beats with divisions 12 and
    // 16 give 48. The value is at most kMaxMeasureDivis before each step, so the narrowing cast
    // loses nothing and the product fits in 64 bits.
    std::uint64_t wide = std::max<std::uint32_t>(n, 1);
    for (const std::uint32_t division : divisions) {
        wide = wide / gcd(static_cast<std::uint32_t>(wide), division) * division;
        if (wide > kMaxMeasureDivis)
            break;
    }
    if (wide > kMaxMeasureDivis) {
        logMessage(kLogMidiAnalysis, u"==> Calculate Ratios: LCM too large, quantizing again");
        measure.events = played;
        // The recursion goes one level deep at most, because the copied settings have tuplets off;
        // a second overflow then takes the single grid.
        if (settings.m_use_tuplets) {
            UI_quantize_settings plain = settings;
            plain.m_use_tuplets = false;
            return CalculateRatiosByBeatRange(plain, measure);
        }
        return quantizeOnOneGrid(measure);
    }
    const auto divis = static_cast<std::uint32_t>(wide);
    measure.divis = divis;
    // The division is exact, since the common divisor is a multiple of each range's: 1 of 12
    // becomes 4 of 48. The tuplet's length needs no rescaling because it is already a fraction of
    // the measure.
    for (Score_seq_event& event : measure.events) {
        if (event.divis != 0)
            event.count = static_cast<std::uint32_t>(std::uint64_t(event.count) * divis / event.divis);
        event.divis = divis;
    }
    logMessage(kLogMidiAnalysis, u"==> Calculate Ratios: DIVIS %d  <=  LCM for entire measure",
               static_cast<std::int32_t>(divis));
    return divis;
}

// Scores candidate divisions of the range, leaves the winner's counts in its events and returns
// the divisor in units of the whole measure. The free search allows tuplets; the plain grids then
// compete against its best result.
std::uint32_t chooseDivision(const UI_quantize_settings& settings, Score_beat_range& range, std::uint32_t measure_beats,
                             const Quantize_meter& meter)
{
    const auto e = static_cast<std::uint32_t>(range.events.size());
    if (e == 0)
        return 0;
    const std::uint32_t c = std::max<std::uint32_t>(range.num_beats, 1);
    const std::uint32_t m = measure_beats;
    logMessage(kLogMidiAnalysis, u"=== Calculating Ratios... %g to %g. Num beats = %d. Total meas beats = %d.",
               range.start, range.end, static_cast<std::int32_t>(c), static_cast<std::int32_t>(m));
    double best = kNoError;
    std::uint32_t chosen = 0;
    if (settings.m_use_tuplets) {
        // The search begins at one unit per event and goes up to 16 per beat, or just tries the
        // event count if that is larger. The comparison is strict, so the coarser of two equal
        // divisions wins.
        const std::uint32_t last = std::max(e, kMaxPerBeat * c);
        for (std::uint32_t d = e; d <= last; ++d) {
            RoundToDivis(range, d);
            TupletGroup(range);
            const double error = divisionError(range, m, meter);
            if (error < best) {
                chosen = d;
                best = error;
            }
            if (chosen != 0 && best < kGoodError)
                break;
        }
    }
    // With tuplets switched off the best error is still kNoError, so this also routes that case to
    // the plain grids.
    bool search_stands = !(best > kUsableError);
    if (!search_stands) {
        logMessage(kLogMidiAnalysis, u"==> Algo 1, error not good enough. Will use QUANTIZATION");
        chosen = kFallbackDivision;
        best = kNoError;
    }
    // quantizeFallback leaves tuplet fields alone, and divisionError would judge leftover tuplets
    // by the wrong rules. If the search result wins after all, TupletGroup sets them again below.
    for (Score_seq_event& event : range.events)
        clearTuplet(event);
    for (const std::uint32_t d : kGridDivisions) {
        if (d < e)
            continue;
        quantizeFallback(range, d);
        // Doubling makes a grid win only with less than half the search's error: against 0.3, a
        // grid at 0.2 counts as 0.4 and loses.
        const double error = 2.0 * divisionError(range, m, meter);
        if (error < best) {
            chosen = d;
            best = error;
            search_stands = false;
        }
        if (chosen != 0 && best < kGoodError)
            break;
    }
    // The range division must convert to a whole number of measure units. Division 5 over 2 beats
    // of a 3-beat measure would give 7.5, so it becomes 10 and the measure gets 15.
    std::uint32_t l = chosen != 0 ? chosen : 1;
    if ((std::uint64_t(l) * m) % c != 0)
        l *= c;
    const auto result = static_cast<std::uint32_t>(std::uint64_t(l) * m / c);
    logMessage(kLogMidiAnalysis, u" ==> DIVIS = %d <==  using this one -- ERROR = %g -- MEASURE DIVIS = %d %s",
               static_cast<std::int32_t>(chosen), best, static_cast<std::int32_t>(result),
               search_stands ? u"" : u"USING QUANTIZE FALLBACK");
    // The events hold the counts of the last division tried, not of the chosen one, so the winning
    // method runs again with the final division.
    if (search_stands) {
        logMessage(kLogMidiAnalysis, u" ==> Resting values with best divis <== ");
        RoundToDivis(range, l);
        TupletGroup(range);
    } else {
        logMessage(kLogMidiAnalysis, u" ==> Quantizing <== ");
        quantizeFallback(range, l);
    }
    // A unit keeps its length, so the counts stay and just the divisor grows: 8 units over 2 of 4
    // beats become 8 of 16.
    if (result != l) {
        for (Score_seq_event& event : range.events) {
            event.divis = result;
            if (event.is_tuplet)
                event.tuplet_divis = static_cast<std::uint32_t>(std::uint64_t(m) * event.tuplet_divis / c);
        }
    }
    return result;
}

// Rounds each duration by itself, with a minimum of one unit, and lets correctSum absorb the
// drift. Three equal events over 4 units round to 1, 1, 1 and end as 2, 1, 1.
void RoundToDivis(Score_beat_range& range, std::uint32_t division)
{
    range.division = division;
    const double length = range.end - range.start;
    for (Score_seq_event& event : range.events) {
        const double units = length > 0.0 ? (event.next_start - event.start) / length * division + 0.5 : 0.0;
        event.count = std::max<std::uint32_t>(roundedCount(units), 1);
        event.divis = division;
    }
    correctSum(range.events, division);
    std::uint64_t total = 0;
    for (const Score_seq_event& event : range.events)
        total += event.count;
    logMessage(kLogMidiAnalysis, u"   RoundToDivis: %d items rounded, total duration = %d",
               static_cast<std::int32_t>(range.events.size()), static_cast<std::int32_t>(total));
}

// Rounds positions instead of durations, so rounding does not build up along the range. Three
// equal events over 4 units have points 0, 1, 3 and 4, giving counts 1, 2, 1.
void quantizeFallback(Score_beat_range& range, std::uint32_t division)
{
    range.division = division;
    const double r = range.start;
    const double length = range.end - range.start;
    for (Score_seq_event& event : range.events) {
        std::uint32_t end_point = 0;
        std::uint32_t start_point = 0;
        if (length > 0.0) {
            end_point = roundedCount((event.next_start - r) * division / length + 0.5);
            start_point = roundedCount((event.start - r) * division / length + 0.5);
        }
        // Events whose two ends land on the same point still get one unit; correctSum takes the
        // excess back from the longest events.
        event.count = end_point > start_point ? end_point - start_point : 1;
        event.divis = division;
    }
    correctSum(range.events, division);
    std::uint64_t total = 0;
    for (const Score_seq_event& event : range.events)
        total += event.count;
    logMessage(kLogMidiAnalysis, u"   Quantize Fallback: %d items quantized, total duration = %d",
               static_cast<std::int32_t>(range.events.size()), static_cast<std::int32_t>(total));
}

// Finds how many normal units the group's units replace, ending at the largest doubling that does
// not exceed fits. Three units in a one-beat division of 3 start at 1 and double to 2, giving 3
// into 2; five in a division of 5 reach 4.
std::uint32_t CalculateTupletInto(std::uint32_t fits, std::uint32_t division, std::uint32_t beats)
{
    if (fits == 0) {
        logMessage(kLogErrors, u"CalculateTupletInto: fits == 0. Should not happen");
        return 0;
    }
    if (beats == 0)
        return 0;
    const std::uint32_t q = division / beats;
    std::uint32_t into = beats;
    if (division % beats == 0)
        into = q < fits ? (q != 0 ? fits / q : 0) : q / fits;
    // Doubling zero would never pass fits, so the loop must not be entered with it.
    if (into != 0) {
        if (fits > kMaxTupletSum)
            return 0;
        while (std::uint64_t(into) * 2 <= fits)
            into *= 2;
    }
    return into;
}

// Splits the events into groups by running count and marks each group that forms a tuplet. It
// relies on counts already set for range.division, so RoundToDivis must run first.
void TupletGroup(Score_beat_range& range)
{
    const std::uint32_t n = std::max<std::uint32_t>(range.num_beats, 1);
    const std::uint32_t d = range.division;
    const std::uint32_t q = d / n;
    const std::uint32_t rest = d % n;
    std::set<std::uint32_t> closing;
    // A group may close at a beat, a half, quarter or eighth of one, or several beats, as long as
    // the length is at least 2 units. Division 12 on one beat gives 3, 6 and 12. When beats do not
    // fall on whole units, the range stays one group.
    if (rest == 0) {
        for (std::uint32_t f = 1; f <= 8; f *= 2) {
            if (d % (n * f) != 0 || d / (n * f) < 2)
                break;
            closing.insert(d / (n * f));
        }
        for (std::uint32_t k = 1; k <= n; ++k)
            closing.insert(k * q);
    }
    std::size_t group_start = 0;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < range.events.size(); ++i) {
        sum += range.events[i].count;
        const bool last = i + 1 == range.events.size();
        if (!(last || (sum != 0 && closing.count(sum) != 0)))
            continue;
        const std::size_t size = i + 1 - group_start;
        // One event alone cannot form a tuplet.
        if (size < 2) {
            for (std::size_t j = group_start; j <= i; ++j)
                clearTuplet(range.events[j]);
        } else {
            // Reduced, 6 into 4 reads as 3 into 2, while 4 into 4 becomes 1 to 1 and is ordinary
            // rhythm.
            const std::uint32_t into_raw = CalculateTupletInto(sum, d, n);
            Score_dur ratio(sum, into_raw);
            reduceDuration(ratio);
            const bool tuplet = ratio.m_count != 1 && ratio.m_count != ratio.m_divis;
            logMessage(kLogMidiAnalysis,
                       u"    Tuplet?: Count Total = %d, divis = %d, num_beats = %d. Fits %d into %d. %s",
                       static_cast<std::int32_t>(sum), static_cast<std::int32_t>(d), static_cast<std::int32_t>(n),
                       static_cast<std::int32_t>(ratio.m_count), static_cast<std::int32_t>(ratio.m_divis),
                       tuplet ? u"YES" : u"NO");
            // The group's length is a fraction of the range here; chooseDivision later rescales
            // the divisor to the measure.
            Score_dur group(sum, d);
            reduceDuration(group);
            for (std::size_t j = group_start; j <= i; ++j) {
                Score_seq_event& event = range.events[j];
                if (!tuplet) {
                    clearTuplet(event);
                    continue;
                }
                event.is_tuplet = true;
                event.tuplet_fits = ratio.m_count;
                event.tuplet_into = ratio.m_divis;
                event.tuplet_count = group.m_count;
                event.tuplet_divis = group.m_divis;
                event.tuplet_events = static_cast<std::uint32_t>(size);
                event.tuplet_total = sum;
                event.tuplet_into_raw = into_raw;
            }
            if (tuplet)
                logMessage(kLogMidiAnalysis, u"    TupletGroup: Found Tuplet %d into %d, Duration of tuplet = %d.",
                           static_cast<std::int32_t>(ratio.m_count), static_cast<std::int32_t>(ratio.m_divis),
                           static_cast<std::int32_t>(sum));
        }
        logMessage(kLogMidiAnalysis, u"    Cleared out possible tuplet at count %d", static_cast<std::int32_t>(sum));
        group_start = i + 1;
        sum = 0;
    }
}

// Sums each event's distance from its played duration and start, times weights for awkward
// notation, then scales the total by the fineness of the division. Because the weights only
// multiply distances, an exact fit scores 0 however unusual it looks.
double divisionError(const Score_beat_range& range, std::uint32_t measure_beats, const Quantize_meter& meter)
{
    const double d = range.division;
    const std::uint32_t division = range.division;
    const std::uint32_t c = std::max<std::uint32_t>(range.num_beats, 1);
    const std::uint32_t m = std::max<std::uint32_t>(measure_beats, 1);
    const double r = range.start;
    const double length = range.end - range.start;
    if (!(length > 0.0) || division == 0)
        return kNoError;
    std::vector<double> lines;
    for (std::uint32_t k = 0; k <= c; ++k)
        lines.push_back(r + k * length / c);
    const double d4 = power(d, 4);
    double total = 0.0;
    // Whole units placed so far; this gives the notated start that the earlier counts imply.
    std::uint64_t before = 0;
    for (const Score_seq_event& event : range.events) {
        const double orig = (event.next_start - event.start) / length;
        const double rounded = static_cast<double>(event.count) / d;
        const double orig_start = (event.start - r) / length;
        const double rounded_start = static_cast<double>(before) / d;
        logMessage(kLogMidiAnalysis, u"         DIVIS %d: %d -- Start %g, Rounded %g. Duration: Orig %g, Rounded %g",
                   static_cast<std::int32_t>(division), static_cast<std::int32_t>(event.count), orig_start,
                   rounded_start, orig, rounded);
        before += event.count;
        bool regular = false;
        double w = 1.0;
        // The count tested for dots. Inside a tuplet it is the reduced share of the tuplet, or 0
        // if that cannot be formed, which passes neither dot test.
        std::uint32_t v = event.count;
        if (!event.is_tuplet) {
            regular = isRegularAtLevel(event.count, event.divis, meter, 2);
            if (!regular && !isEasySplit(event.count))
                w = d4;
        } else {
            Score_dur inside;
            v = countInTuplet(event.count, event.divis, event.tuplet_count, event.tuplet_divis, inside) ? inside.m_count
                                                                                                        : 0;
            regular =
                isRegularInTuplet(event.count, event.divis, event.tuplet_fits, event.tuplet_count, event.tuplet_divis);
            if (!regular && !isEasySplit(v))
                w = d4;
        }
        // Dots cost extra, and much more when the note is shorter than an eighth in whole-note
        // time.
        if (isDotted(v) && v != 0) {
            w *= 4.0;
            if (length * rounded < 0.125)
                w *= d * d;
        }
        if (isDoubleDotted(v) && v != 0) {
            w *= 6.0;
            if (rounded < 0.125)
                w *= d4;
        }
        if (event.is_tuplet) {
            // Penalizes groups with more units than events. One spare unit costs nothing, as 1 to
            // any power is 1; two multiply the weight by 32. Against the reduced ratio the power
            // is 10, so two missing events cost 1024.
            if (event.tuplet_events < event.tuplet_total)
                w *= power(static_cast<double>(event.tuplet_total - event.tuplet_events), 5);
            if (event.tuplet_events < event.tuplet_fits)
                w *= power(static_cast<double>(event.tuplet_fits - event.tuplet_events), 10);
            const std::uint32_t into = event.tuplet_into;
            if (into % 2 == 1 && into % 3 != 0 && into % c != 0)
                w *= static_cast<double>(into) * into * 15.0;
            if (event.tuplet_count != 1 && event.tuplet_count % m != 0 &&
                !isPowerOfTwoMultiple(event.divis, event.tuplet_count))
                w *= 15.0;
            // The divisor should be the tuplet's number times a power of two: 12 for a 3 is fine,
            // 18 is not.
            if (!isPowerOfTwoMultiple(event.divis, event.tuplet_fits))
                w *= 1000.0;
        }
        const double duration_error = std::fabs(orig - rounded) * w;
        // The start is matched only against lines before the one the event ends on. If it ends on
        // none, all lines are searched.
        std::size_t end_line = lines.size();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (std::fabs(event.next_start - lines[k]) < kLineTolerance) {
                end_line = k;
                break;
            }
        }
        const bool on_end = end_line != lines.size();
        bool on_start = false;
        for (std::size_t k = 0; k < end_line; ++k)
            if (std::fabs(event.start - lines[k]) < kLineTolerance)
                on_start = true;
        const double offset = rounded_start - orig_start;
        double start_error = 0.0;
        // A moved start is weighted four times when it was played on a beat line. The duration
        // error is already computed, so the extra weight below affects the start alone.
        if (on_start) {
            start_error = offset * offset * w * 4.0;
        } else {
            if (!on_end && !regular)
                w *= d4;
            start_error = offset * offset * w;
        }
        total += duration_error + start_error;
    }
    // Units in the whole measure at this division. More than four per beat costs quadratically: 32
    // in four beats multiplies the total by 4.
    const double o = d * m / c;
    if (o > 4.0 * m)
        total *= power(o / (4.0 * m), 2);
    const bool integral = std::floor(o) == o;
    // Powers of two pass freely, as do power-of-two units per beat in other meters. Three per beat
    // costs a factor of 1.3 and six 1.15; the rest double the total and pay more beyond 9 units.
    if (!(integral && isPowerOfTwo(static_cast<std::uint64_t>(o)))) {
        const auto whole = static_cast<std::uint64_t>(o);
        if (integral && whole % m == 0 && o <= 8.0 * m) {
            const std::uint64_t k = whole / m;
            if (!isPowerOfTwo(k))
                total *= k % 2 == 1 ? 1.3 : 1.15;
        } else {
            total *= 2.0;
            if (o > 9.0)
                total *= power(o / 9.0, 2);
        }
    }
    logMessage(kLogMidiAnalysis, u"     DIVIS = %d  (meas %d)...  DELTA SQRD ERROR = %g",
               static_cast<std::int32_t>(division), static_cast<std::int32_t>(o), total);
    return total;
}
