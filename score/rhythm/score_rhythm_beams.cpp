// Tuplet groups and automatic beaming of a rhythm table, voice by voice:
// tremolo beams, tuplet beams, beat-group beams from the time signature's
// beaming groups, grace-note beams, the per-note beam overrides, and the
// stem direction of every beam group.

#include "core/core_enum_codes.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/rhythm/score_rhythm_table.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Subdivision levels tried before giving up (each at least halves the length).
constexpr std::int32_t kMaxBeamLevels = 40;

using Items = std::vector<Score_rhythm_item>;
using Index_list = std::vector<std::size_t>;

bool isTremoloMode(std::uint32_t mode)
{
    return mode == kBeamTremoloBegin || mode == kBeamTremoloEnd;
}
// Begin and Continue both leave a beam waiting for a further note, which is what beamOverrides
// asks about the previous note. End and None do not.
bool beamOpen(std::uint32_t mode)
{
    return mode == kBeamBegin || mode == kBeamContinue;
}

// Indexes of the voice's items, optionally only the non-grace ones.
Index_list voiceItems(const Items& items, std::uint8_t voice, bool nonGraceOnly)
{
    Index_list out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].m_voice == voice && (!nonGraceOnly || !items[i].m_grace))
            out.push_back(i);
    return out;
}

// Callers pass the reason so that m_auto_beam_mode keeps the last automatic decision. The override
// pass writes m_beam_mode directly and leaves m_auto_beam_mode alone, so both results can be read
// afterwards.
void setMode(Score_rhythm_item& item, std::uint32_t mode, std::uint32_t reason)
{
    item.m_beam_mode = mode;
    item.m_beam_reason = reason;
    if (reason != kBeamReasonOverride)
        item.m_auto_beam_mode = mode;
}

// Marks the voice's items of table range [q, p) as beam groups with reason r.
void markBeamGroup(Items& items, std::uint8_t voice, std::size_t q, std::size_t p, std::uint32_t reason)
{
    // Table indexes of the notes gathered for the current beam. A run of fewer than two notes is
    // dropped without touching the modes its note already has.
    Index_list run;
    bool graceSet = false;
    bool grace = false;
    auto close = [&] {
        if (run.size() >= 2) {
            for (std::size_t k = 0; k < run.size(); ++k) {
                const std::uint32_t mode = k == 0 ? kBeamBegin : (k + 1 == run.size() ? kBeamEnd : kBeamContinue);
                setMode(items[run[k]], mode, reason);
            }
        }
        run.clear();
    };
    for (std::size_t i = q; i < p; ++i) {
        Score_rhythm_item& item = items[i];
        if (item.m_voice != voice)
            continue;
        if (item.m_rest) {
            setMode(item, kBeamRest, reason);
            // A rest closes the run only when it already holds two notes. With a single note
            // waiting, the beam reaches over the rest: note, rest, note becomes Begin, Rest, End.
            // Note, note, rest, note, note gives two separate groups.
            if (run.size() >= 2)
                close();
            continue;
        }
        // The first sounding item decides whether the group is a grace or a normal one. Items of
        // the other kind are skipped without closing the run, so grace notes between two main
        // notes do not break their beam.
        if (!graceSet) {
            grace = item.m_grace;
            graceSet = true;
        }
        if (item.m_grace == grace)
            run.push_back(i);
    }
    close();
}

// The beat that one beam group may not exceed, as a / b whole notes.
void beamBeat(const Score_timesig& ts, bool shorterThanEighth, std::uint32_t& a, std::uint32_t& b, bool& compound)
{
    // The defaults set here, 3/8 with something shorter than an eighth and 3/4 otherwise, stay in
    // force for composite meters and for meters with several beaming groups. Among single-group
    // meters, 3/4 gives 1/4, 6/8 gives 3/8 and sets compound, and 5/8 gives the full 5/8.
    compound = false;
    a = 3;
    b = shorterThanEighth ? 8 : 4;
    if (ts.m_meter_counts.size() != 1 || ts.m_meter_divisors.empty() || ts.m_meter_beaming_counts.size() > 1)
        return;
    const std::uint32_t count = ts.m_meter_counts[0];
    const std::uint32_t divisor = ts.m_meter_divisors[0];
    if (count == 3 && divisor < 8) {
        a = 1;
        b = divisor;
    } else if (count % 3 == 0 && divisor == 8) {
        a = 3;
        b = 8;
        compound = true;
    } else if ((count == 5 || count == 7) && divisor >= 8) {
        a = count;
        b = divisor;
    }
}

bool isEighth(const Score_rhythm_item& item)
{
    // Multiplying instead of dividing lets an unreduced value count as well: 3/24 passes because 8
    // * 3 == 24, just like 1/8. A zero count is refused first.
    return item.m_ndur_count != 0 && 8ull * item.m_ndur_count == item.m_ndur_divis;
}

// a/b < c/d for non-negative fractions with non-zero divisors.
bool lessThan(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    // Cross-multiplying avoids rounding and needs no reduced fractions: 1/16 < 1/8 becomes 1 * 8 <
    // 1 * 16.
    return a * d < c * b;
}

// What the beat-group functions share for one voice. The references point into the table, so
// marking a group through m_items changes the table itself. m_lcm is the number of ticks in a
// whole note, the unit of every start and duration compared here.
struct Beam_context {
    Items& m_items;
    const Score_timesig& m_ts;
    std::uint8_t m_voice;
    std::uint64_t m_lcm;
};

// Whether the voice's non-grace items [first, last] of a piece may form a
// beat-group beam.
bool pieceQualifies(const Beam_context& ctx, const Index_list& piece)
{
    const Items& items = ctx.m_items;
    if (piece.size() < 2)
        return false;
    std::size_t sounding = 0;
    std::size_t tupletStarts = 0;
    bool anyRest = false, anyJoining = false, allJoining = true;
    bool tupletEighth = false, plainEighth = false;
    std::uint64_t total = 0;
    std::uint64_t shortestCount = 0, shortestDivis = 1;
    for (std::size_t k = 0; k < piece.size(); ++k) {
        const Score_rhythm_item& item = items[piece[k]];
        // subdivide tries long pieces first, so an item that already carries a beat-group mode
        // belongs to a longer beam, and the shorter piece must leave it alone. Tuplet beams are
        // not refused here, so a qualifying piece can mark them again as a beat group.
        if ((item.m_beam_reason == kBeamReasonBeatGroup && item.m_beam_mode != kBeamNone) || item.m_overflow ||
            isTremoloMode(item.m_beam_mode))
            return false;
        // A note whose override takes away all its flags (one flag with an override of -1 leaves
        // 0) is not counted as sounding, because nothing would be left to join it to the next
        // note. The last item is exempt, since its override concerns what follows the piece.
        const bool removesFlags =
            item.m_beam_overrides != 0 && k + 1 < piece.size() && item.m_flag_count + item.m_beam_overrides < 1;
        if (!item.m_rest && !removesFlags)
            ++sounding;
        if (!item.isShort())
            return false;
        anyRest = anyRest || item.m_rest;
        anyJoining = anyJoining || item.m_joining_mark;
        allJoining = allJoining && item.m_joining_mark;
        if (item.m_tuplet_state == kTupletStart)
            ++tupletStarts;
        // The conditional picks which of the two flags is set, so eighths inside and outside
        // tuplets are tracked separately for the mixing test below.
        if (isEighth(item))
            (item.m_tuplet_group_length != 0 ? tupletEighth : plainEighth) = true;
        total += item.m_dur_count;
        // Keeps the smallest notated value seen so far. A shortestCount of 0 means none has been
        // found yet, and the tests below check for it before using the fraction.
        if (item.m_ndur_count != 0 &&
            (shortestCount == 0 || lessThan(item.m_ndur_count, item.m_ndur_divis, shortestCount, shortestDivis))) {
            shortestCount = item.m_ndur_count;
            shortestDivis = item.m_ndur_divis;
        }
    }
    if (sounding < 2)
        return false;
    const Score_rhythm_item& first = items[piece.front()];
    const Score_rhythm_item& last = items[piece.back()];
    // A piece that opens in the middle of a tuplet, or on its last item, would cut the tuplet in
    // two.
    if (first.m_tuplet_state == kTupletInside || first.m_tuplet_state == kTupletEnd)
        return false;
    if (last.m_tuplet_state == kTupletInside || last.m_tuplet_state == kTupletIncompleteEnd)
        return false;
    // Eighths in a tuplet share a beam neither with plain eighths nor with a second tuplet, so the
    // tuplet stays recognizable as a group.
    if (tupletEighth && (plainEighth || tupletStarts > 1))
        return false;
    if (piece.size() == 2 && (first.m_rest || last.m_rest))
        return false;
    // The joining mark must be on all items of the piece or on none, rests included.
    if (anyJoining && !allJoining)
        return false;

    const bool oneTuplet = first.m_tuplet_state == kTupletStart &&
                           (last.m_tuplet_state == kTupletEnd || last.m_tuplet_state == kTupletIncompleteEnd) &&
                           tupletStarts == 1;
    const bool belowEighth = shortestCount != 0 && lessThan(shortestCount, shortestDivis, 1, 8);
    std::uint32_t a = 0, b = 1;
    bool compound = false;
    beamBeat(ctx.m_ts, belowEighth, a, b, compound);
    // A piece that is exactly one whole tuplet skips the length, outer-rest and tie tests. For
    // others, take m_lcm = 48 and items filling 24 ticks under the default beat: plain eighths
    // pass, as 24 * 4 = 96 is not above 3 * 48 = 144, but with a sixteenth among them the limit is
    // 3/8 and 24 * 8 = 192 exceeds 144.
    if (!oneTuplet) {
        // total / L > a / b
        if (total * b > static_cast<std::uint64_t>(a) * ctx.m_lcm)
            return false;
        if (first.m_rest && last.m_rest)
            return false;
        // When the shortest value is exactly an eighth, a tie leaving any item but the last
        // prevents the beam. The last item's tie leads out of the piece and does not matter.
        if (shortestCount != 0 && 8 * shortestCount == shortestDivis)
            for (std::size_t k = 0; k + 1 < piece.size(); ++k)
                if (items[piece[k]].m_has_tie_out)
                    return false;
    }
    const bool sixteenthOrLess = shortestCount != 0 && 16 * shortestCount <= shortestDivis;
    // Rests inside the piece are accepted only when it contains a sixteenth or shorter, or when
    // the meter is compound.
    return !anyRest || sixteenthOrLess || compound;
}

// Cuts the span into ever shorter pieces and beams those that qualify, so the longest acceptable
// beam wins. Each level starts again from the whole group length and divides it once more than the
// level before.
void subdivide(const Beam_context& ctx, const Index_list& span, std::uint32_t count, std::uint32_t divisor)
{
    if (span.empty() || divisor == 0 || ctx.m_ts.m_meter_counts.empty())
        return;
    const std::uint64_t firstStart = ctx.m_items[span.front()].m_start.m_count;
    for (std::int32_t level = 1; level <= kMaxBeamLevels; ++level) {
        std::uint64_t e = ctx.m_lcm * count / divisor;
        std::uint64_t f = count;
        // f holds what remains of the group's count and picks the divisor, so a group of three
        // splits into three before halving. For 3/8 with m_lcm = 48, e is 18 at level 1, then 18 /
        // 3 = 6, then 6 / 2 = 3, then 1, which ends the search.
        for (std::int32_t k = 1; k < level && e >= 2; ++k) {
            std::uint64_t factor = 2;
            if (f % 2 == 0)
                factor = 2;
            else if (f % 3 == 0)
                factor = 3;
            else if (f % 5 == 0)
                factor = 5;
            f /= factor;
            e /= factor;
        }
        if (e < 2)
            return;
        Index_list piece;
        // The end passed on is one past the last index because markBeamGroup takes a half-open
        // range. That range may hold items of other voices, which markBeamGroup skips.
        auto flush = [&] {
            if (!piece.empty() && pieceQualifies(ctx, piece))
                markBeamGroup(ctx.m_items, ctx.m_voice, piece.front(), piece.back() + 1, kBeamReasonBeatGroup);
            piece.clear();
        };
        for (std::size_t index : span) {
            const std::uint64_t start = ctx.m_items[index].m_start.m_count;
            // Flushing before the push makes an item that starts on a cut open the next piece
            // instead of closing the previous one. Cuts are measured from the first item of the
            // span.
            if (start >= firstStart && (start - firstStart) % e == 0)
                flush();
            piece.push_back(index);
        }
        flush();
    }
}

void tremoloBeams(Items& items, std::uint8_t voice)
{
    const Index_list list = voiceItems(items, voice, true);
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
        Score_rhythm_item& item = items[list[k]];
        if (item.m_rest || item.m_tremolo_type != ENUM_TREMOLO_TYPE_BEAMS || item.m_notes.empty())
            continue;
        Score_rhythm_item& next = items[list[k + 1]];
        // The outer notes of both chords decide one shared direction, since the two stems carry
        // the same strokes.
        std::vector<std::int32_t> outer{item.m_notes.front().m_staff_pos, item.m_notes.back().m_staff_pos};
        if (!next.m_notes.empty()) {
            outer.push_back(next.m_notes.front().m_staff_pos);
            outer.push_back(next.m_notes.back().m_staff_pos);
        }
        const auto [lo, hi] = std::minmax_element(outer.begin(), outer.end());
        // Position 0 is the middle line. Stems go up when the highest note lies nearer to it than
        // the lowest: -4 and 2 give up, while -3 and 3 give down. A single shared position goes up
        // at or below the line.
        bool up = (*lo == *hi && *lo <= 0) || std::abs(*hi) < std::abs(*lo);
        // A stem code already decided for the first chord outranks the positions, except when that
        // chord has cross-staff notes.
        if (!item.m_has_cross_staff && item.m_stem_code != kStemUndecided)
            up = item.m_stem_code >= kStemUpperVoice && item.m_stem_code <= 6;
        for (Score_rhythm_item* it : {&item, &next}) {
            it->m_beam_stem_up = up;
            it->m_beam_reason = kBeamReasonTremolo;
        }
        item.m_beam_mode = item.m_auto_beam_mode = kBeamTremoloBegin;
        next.m_beam_mode = next.m_auto_beam_mode = kBeamTremoloEnd;
    }
}

void tupletBeams(Items& items, std::uint8_t voice)
{
    if (items.size() <= 1)
        return;
    const Index_list list = voiceItems(items, voice, true);
    std::size_t k = 0;
    while (k < list.size()) {
        const Score_rhythm_item& start = items[list[k]];
        // Starting on an inside item as well lets a beam begin after a long note: in a tuplet of a
        // quarter and two eighths, the quarter is passed over and the eighths are beamed.
        if (!start.isShort() || (start.m_tuplet_state != kTupletStart && start.m_tuplet_state != kTupletInside)) {
            ++k;
            continue;
        }
        // The place of the last sounding note, with list.size() standing for none. Rests do not
        // move it, so a rest at the end of the tuplet stays outside the beam.
        std::size_t remembered = list.size();
        std::size_t j = k;
        for (; j < list.size(); ++j) {
            const Score_rhythm_item& item = items[list[j]];
            if (!item.isShort() || item.m_tuplet_state == kTupletNone)
                break;
            if (j != k && item.m_tuplet_state == kTupletStart)
                continue;
            if (!item.m_rest)
                remembered = j;
            if (item.m_tuplet_state == kTupletEnd || item.m_tuplet_state == kTupletIncompleteEnd) {
                ++j;
                break;
            }
        }
        // Without a second sounding note after the first there is nothing to beam.
        if (remembered != list.size() && remembered != k) {
            setMode(items[list[k]], kBeamBegin, kBeamReasonTuplet);
            for (std::size_t m = k + 1; m < remembered; ++m)
                if (items[list[m]].m_tuplet_state == kTupletInside)
                    setMode(items[list[m]], kBeamContinue, kBeamReasonTuplet);
            setMode(items[list[remembered]], kBeamEnd, kBeamReasonTuplet);
        }
        // Continues after the examined run. Stepping by one instead would meet the tuplet's inside
        // items again and start a second beam on them.
        k = std::max(j, k + 1);
    }
}

void beatGroupBeams(const Beam_context& ctx)
{
    const Score_timesig& ts = ctx.m_ts;
    const Index_list list = voiceItems(ctx.m_items, ctx.m_voice, true);
    if (list.empty() || ts.m_meter_beaming_divisors.empty())
        return;
    std::uint64_t l = 0;
    for (std::size_t j = 0; j < ts.m_meter_beaming_counts.size(); ++j) {
        const std::uint32_t count = ts.m_meter_beaming_counts[j];
        // A single beaming divisor applies to all counts; otherwise each count has its own.
        const std::uint32_t divisor = ts.m_meter_beaming_divisors[ts.m_meter_beaming_divisors.size() == 1 ? 0 : j];
        if (divisor == 0)
            return;
        // The group covers ticks l to g. With m_lcm = 48, a count of 1 over 4 is 12 ticks, so the
        // groups run 0 to 12, 12 to 24 and so on.
        const std::uint64_t g = l + ctx.m_lcm * count / divisor;
        std::size_t first = list.size();
        std::size_t end = list.size();
        std::size_t within = 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::uint64_t start = ctx.m_items[list[k]].m_start.m_count;
            if (first == list.size() && start >= l)
                first = k;
            if (end == list.size() && start >= g && k >= first)
                end = k;
            if (start >= l && start <= g)
                ++within;
        }
        // When only one item starts within the group, both limits included, the span runs to the
        // end of the voice. With 6-tick groups, a dotted eighth at 0 is followed by a start at 9,
        // outside 0 to 6; the wider span lets the two share a piece.
        if (within == 1)
            end = list.size();
        if (first < end)
            subdivide(ctx,
                      Index_list(list.begin() + static_cast<std::ptrdiff_t>(first),
                                 list.begin() + static_cast<std::ptrdiff_t>(end)),
                      count, divisor);
        l = g;
    }
}

void graceBeams(Items& items, std::uint8_t voice)
{
    // Main notes are kept in this list because they separate one run of grace notes from the next.
    const Index_list list = voiceItems(items, voice, false);
    Index_list run;
    auto close = [&] {
        // A run is beamed only if it has two or more notes and all share the same m_ndur_count.
        bool equal = run.size() >= 2;
        for (std::size_t index : run)
            equal = equal && items[index].m_ndur_count == items[run.front()].m_ndur_count;
        if (equal)
            markBeamGroup(items, voice, run.front(), run.back() + 1, kBeamReasonGrace);
        run.clear();
    };
    for (std::size_t index : list) {
        if (items[index].m_grace)
            run.push_back(index);
        else
            close();
    }
    close();
}

// Whether a's beam override joins it to b, the next item of its voice.
bool overrideJoins(const Score_rhythm_item& a, const Score_rhythm_item& b)
{
    // The override of the first item is added to the flag counts of both, and each sum must stay
    // above zero. With -1, flags of 2 and 2 still join, while 2 and 1 do not, since 1 - 1 = 0.
    const std::int32_t e = a.m_beam_overrides;
    return !a.m_rest && !b.m_rest && a.isShort() && b.isShort() && e != 0 && a.m_flag_count + e > 0 &&
           b.m_flag_count + e > 0;
}

// A two-note tremolo of short notes that the overrides beam with a
// neighbour (a file's beam through the pair) goes into that group as two
// of its notes, its first joined to its second; the group's beam draws the
// strokes between them.
void tremolosIntoGroups(Items& items, const Index_list& list)
{
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
        Score_rhythm_item& first = items[list[k]];
        Score_rhythm_item& second = items[list[k + 1]];
        if (first.m_beam_mode != kBeamTremoloBegin || second.m_beam_mode != kBeamTremoloEnd || !first.isShort() ||
            !second.isShort())
            continue;
        const Score_rhythm_item* before = k > 0 ? &items[list[k - 1]] : nullptr;
        const Score_rhythm_item* after = k + 2 < list.size() ? &items[list[k + 2]] : nullptr;
        const bool joined =
            (before != nullptr && !isTremoloMode(before->m_beam_mode) && overrideJoins(*before, first)) ||
            (after != nullptr && !isTremoloMode(after->m_beam_mode) && overrideJoins(second, *after));
        if (!joined)
            continue;
        // beamOverrides skips items in a tremolo mode, so the pair has to lose it before that pass
        // can take the two notes into the group.
        first.m_beam_mode = kBeamNone;
        second.m_beam_mode = kBeamNone;
        // With no override of its own the first note might not be joined to the second. An
        // override already present is kept.
        if (first.m_beam_overrides == 0)
            first.m_beam_overrides = 1;
    }
}

void beamOverrides(Items& items, std::uint8_t voice)
{
    const Index_list list = voiceItems(items, voice, true);
    tremolosIntoGroups(items, list);
    // The final mode of the previous sounding item, against which each item is fitted. Rests leave
    // it unchanged, so a beam can continue over them; a long note or a tremolo resets it.
    std::uint32_t b = kBeamNone;
    for (std::size_t k = 0; k < list.size(); ++k) {
        Score_rhythm_item& item = items[list[k]];
        if (item.m_rest)
            continue;
        if (!item.isShort() || isTremoloMode(item.m_beam_mode)) {
            b = kBeamNone;
            continue;
        }
        const Score_rhythm_item* next = k + 1 < list.size() ? &items[list[k + 1]] : nullptr;
        const std::int32_t e = item.m_beam_overrides;
        const std::int32_t f = item.m_flag_count;
        const std::int32_t fn = next ? next->m_flag_count : 0;
        std::uint32_t c = item.m_beam_mode;
        const std::uint32_t before = c;
        // Without an override the automatic mode is only adapted to the left neighbour. If an
        // earlier override left a beam open, Begin becomes Continue and None becomes End; if it
        // cut the beam, Continue becomes Begin and an orphaned End becomes None.
        if (e == 0) {
            if (c == kBeamBegin && beamOpen(b))
                c = kBeamContinue;
            else if (c == kBeamContinue && (b == kBeamNone || b == kBeamEnd))
                c = kBeamBegin;
            else if (c == kBeamEnd && !beamOpen(b))
                c = kBeamNone;
            else if (c == kBeamNone && beamOpen(b))
                c = kBeamEnd;
            if (c != before)
                item.m_beam_reason = kBeamReasonOverride;
        } else if (f + e > 0 && fn + e > 0) {
            if (next && next->isShort()) {
                if (isTremoloMode(next->m_beam_mode))
                    c = (b == kBeamBegin || b == kBeamEnd) ? kBeamEnd : kBeamNone;
                else
                    c = beamOpen(b) ? kBeamContinue : kBeamBegin;
            } else {
                // There is no short item to continue to, so an open beam ends here and otherwise
                // none starts.
                c = beamOpen(b) ? kBeamEnd : kBeamNone;
            }
            item.m_beam_reason = kBeamReasonOverride;
        } else if (beamOpen(b)) {
            // The override separates this item from the next: it closes a beam that is open, or
            // stands alone in the branch below. An automatic Continue after it then turns into
            // Begin, so the rest of the group keeps its beam.
            c = kBeamEnd;
            item.m_beam_reason = kBeamReasonOverride;
        } else if (c == kBeamBegin || c == kBeamContinue || c == kBeamEnd) {
            c = kBeamNone;
            item.m_beam_reason = kBeamReasonOverride;
        }
        item.m_beam_mode = c;
        b = c;
    }
}

// Stem direction of every beam group of the voice's items with grace flag grace.
void beamStems(Items& items, std::uint8_t voice, bool grace, const Score_rhythm_table& table)
{
    Index_list group;
    bool anyUp = false, anyDown = false, haveSpan = false;
    // Notes of the group drawn on the staff above or below the voice's own;
    // a chord with notes on both staves, which a beam between them would cut.
    bool crossAbove = false, crossBelow = false, straddles = false;
    std::int32_t hi = 0, lo = 0;
    auto reset = [&] {
        group.clear();
        anyUp = anyDown = haveSpan = crossAbove = crossBelow = straddles = false;
    };
    auto decide = [&](bool useSide) {
        // Later tests outrank earlier ones: stem codes, cross-staff placement and note positions
        // give a first answer, then the beam side, the grace rule and finally the tablature
        // setting may replace it. The group must not be empty.
        bool up = false;
        if (anyUp)
            up = true;
        else if (anyDown)
            up = false;
        else if (crossAbove != crossBelow && !straddles)
            // A beam across the two staves lies between them.
            up = crossAbove;
        else if (hi != lo)
            up = std::abs(hi) < std::abs(lo);
        else if (hi == 0)
            up = table.m_center_line_stem == ENUM_FORCED_STEM_STEM_UP;
        else
            up = hi < 0;
        if (useSide) {
            const std::uint32_t side = items[group.front()].m_beam_side;
            if (side == kBeamSideAbove)
                up = true;
            else if (side == kBeamSideBelow)
                up = false;
        }
        if (grace)
            up = true;
        if (table.m_tab_staff)
            up = table.m_tab_stems_above;
        // Walks the table range, not the group list, so rests of the same voice and grace flag
        // between the beamed notes get the direction too.
        for (std::size_t i = group.front(); i <= group.back(); ++i)
            if (items[i].m_voice == voice && items[i].m_grace == grace)
                items[i].m_beam_stem_up = up;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Score_rhythm_item& item = items[i];
        if (item.m_voice != voice || item.m_grace != grace || item.m_rest)
            continue;
        const std::uint32_t mode = item.m_beam_mode;
        if (mode == kBeamNone || isTremoloMode(mode) || mode == kBeamRest)
            continue;
        if (mode == kBeamBegin)
            reset();
        // A Continue or End with no Begin before it belongs to no group and is ignored.
        if (mode != kBeamBegin && group.empty())
            continue;
        group.push_back(i);
        if (!item.m_has_cross_staff) {
            anyDown = anyDown || item.m_stem_code == kStemLowerVoice;
            anyUp = anyUp || (item.m_stem_code >= kStemUpperVoice && item.m_stem_code <= 6);
        }
        // Only notes on the voice's own staff count towards the span, as positions on the other
        // staff follow a different clef offset.
        const Score_rhythm_note* outer[2] = {nullptr, nullptr};
        bool own = false, moved = false;
        for (const Score_rhythm_note& note : item.m_notes) {
            crossAbove = crossAbove || (note.m_cross_staff && note.m_moved_to_staff1);
            crossBelow = crossBelow || (note.m_cross_staff && note.m_moved_to_staff2);
            (note.m_cross_staff ? moved : own) = true;
        }
        straddles = straddles || (own && moved);
        for (const Score_rhythm_note& note : item.m_notes)
            if (!note.m_cross_staff) {
                if (!outer[0])
                    outer[0] = &note;
                outer[1] = &note;
            }
        for (const Score_rhythm_note* note : outer)
            if (note) {
                hi = haveSpan ? std::max<std::int32_t>(hi, note->m_staff_pos) : note->m_staff_pos;
                lo = haveSpan ? std::min<std::int32_t>(lo, note->m_staff_pos) : note->m_staff_pos;
                haveSpan = true;
            }
        if (mode == kBeamEnd) {
            decide(true);
            reset();
        }
    }
    // A group still open at the end of the table gets its direction here, without regard to
    // m_beam_side.
    if (group.size() >= 2) {
        while (!group.empty() && items[group.back()].m_beam_mode != kBeamContinue)
            group.pop_back();
        if (!group.empty())
            decide(false);
    }
}

// A tuplet nested in a group carries the product of both ratios (9:4 for
// a triplet in a triplet): a ratio that is a whole multiple of the other's
// stays in the group of the same length.
bool sameTupletGroupRatio(const Score_rhythm_item& item, const Score_rhythm_item& opener)
{
    const auto divides = [](std::uint32_t fits, std::uint32_t into, std::uint32_t outer_fits,
                            std::uint32_t outer_into) {
        return fits != 0 && into != 0 && outer_fits % fits == 0 && outer_into % into == 0;
    };
    // Tested both ways, because either item may be the nested one. 9:4 against 3:2 fits, as 9 % 3
    // and 4 % 2 are 0; 5:4 against 3:2 does not. A zero term never matches.
    return divides(item.m_tuplet_fits, item.m_tuplet_into, opener.m_tuplet_fits, opener.m_tuplet_into) ||
           divides(opener.m_tuplet_fits, opener.m_tuplet_into, item.m_tuplet_fits, item.m_tuplet_into);
}

}  // namespace

// Sets the tuplet states by adding up durations until the group length is reached. With a group of
// 12 ticks and three items of 4, the sums 4, 8 and 12 give Start, Inside and End. The beaming
// passes read these states, so this must run before resolveBeams.
void Score_rhythm_table::resolveTuplets(std::uint8_t highestVoice)
{
    for (std::uint8_t voice = 1; voice <= highestVoice; ++voice) {
        bool open = false;
        std::uint64_t sum = 0;
        std::size_t last = 0;
        const Score_rhythm_item* opener = nullptr;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            Score_rhythm_item& item = m_items[i];
            if (item.m_voice != voice)
                continue;
            // A plain item, another group length or an unrelated ratio ends the open tuplet early,
            // and its last item is marked as an incomplete end. The current item is then examined
            // afresh and may open a tuplet itself.
            if (open &&
                (item.m_tuplet_group_length == 0 || item.m_tuplet_group_length != opener->m_tuplet_group_length ||
                 !sameTupletGroupRatio(item, *opener))) {
                m_items[last].m_tuplet_state = kTupletIncompleteEnd;
                open = false;
            }
            if (item.m_tuplet_group_length == 0)
                continue;
            if (!open) {
                item.m_tuplet_state = kTupletStart;
                sum = 0;
                open = true;
                // The pointer stays valid because m_items is not resized during the loop.
                opener = &item;
            } else if (item.m_tuplet_state == kTupletNone) {
                item.m_tuplet_state = kTupletInside;
            }
            sum += item.m_dur_count;
            last = i;
            if (sum >= item.m_tuplet_group_length) {
                item.m_tuplet_state = kTupletEnd;
                open = false;
            }
        }
        if (open)
            m_items[last].m_tuplet_state = kTupletIncompleteEnd;
    }
}

void Score_rhythm_table::resolveBeams(const Score_part& part, std::uint8_t dataStaff, std::uint8_t highestVoice)
{
    bool noBeaming = false;
    // dataStaff counts from 1. A number outside the part's staves leaves beaming switched on.
    if (dataStaff >= 1 && dataStaff <= part.staves().size())
        noBeaming = part.staves()[dataStaff - 1].m_no_beaming;
    if (noBeaming || highestVoice < 1 || m_items.empty())
        return;
    // Without a meter only the beat groups are missing: tremolos, tuplets,
    // graces and the file's own beams (overrides) still beam.
    const std::uint64_t lcm = m_items.front().m_start.m_divis;
    for (std::uint8_t voice = 1; voice <= highestVoice; ++voice) {
        // The order matters: beat groups refuse pieces containing tremolo modes, overrides adjust
        // the finished automatic modes, and the stem passes need the final groups.
        tremoloBeams(m_items, voice);
        tupletBeams(m_items, voice);
        if (m_timesig_known)
            beatGroupBeams(Beam_context{m_items, m_timesig, voice, lcm});
        graceBeams(m_items, voice);
        beamOverrides(m_items, voice);
        beamStems(m_items, voice, false, *this);
        beamStems(m_items, voice, true, *this);
    }
}
