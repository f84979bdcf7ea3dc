// The entry values of a window: their start and reset values, the dotted
// duration, the meter typed for a time signature, the chord symbols used in
// the score and the expression a typed buffer matches.
#include "ui/state/ui_entry.h"

#include "score/document/score_document.h"
#include "score_tools/score_chord_tab.h"

#include <algorithm>
#include <numeric>

namespace {

// Meter tokens: counts and beaming groups, and the divisors a meter takes.
constexpr std::int32_t kMeterCountMax = 64;

// Tokens at blanks, '+' and ','; each the value of its leading signed
// decimal number, 0 without one.
std::vector<std::int64_t> meterTokens(const char16_t* text)
{
    std::vector<std::int64_t> values;
    if (text == nullptr)
        return values;
    ustring token;
    // Ends the current token. An empty one adds no value, so the run of separators in "3 + 2"
    // yields 3 and 2 with no zeros between.
    const auto flush = [&] {
        if (token.empty())
            return;
        std::size_t i = 0;
        bool negative = false;
        if (token[0] == u'-' || token[0] == u'+') {
            negative = token[0] == u'-';
            ++i;
        }
        std::int64_t value = 0;
        // Digits end at the first other character, so "4x" reads as 4. The cap of 2 to the power
        // 40 keeps a long digit string from overflowing, yet stays far above the meter limits, so
        // such a value is still rejected.
        for (; i < token.size() && token[i] >= u'0' && token[i] <= u'9'; ++i)
            value = std::min<std::int64_t>(value * 10 + (token[i] - u'0'), std::int64_t(1) << 40);
        values.push_back(negative ? -value : value);
        token.clear();
    };
    for (const char16_t* c = text; *c != 0; ++c) {
        if (*c == u' ' || *c == u'+' || *c == u',')
            flush();
        else
            token.push_back(*c);
    }
    // The last token has no separator after it and would be lost without this call.
    flush();
    return values;
}

bool isMeterDivisor(std::int64_t value)
{
    for (const std::int64_t divisor : {1, 2, 4, 8, 16, 32, 64}) {
        if (value == divisor)
            return true;
    }
    return false;
}

}  // namespace

// The tab tuning is set here and not in reset(), so a later reset keeps whatever tuning is then in
// force.
UI_entry::UI_entry()
{
    m_entry_tab_tuning.setStandardGuitarTuning();
    m_entry_chord.m_label = u"7";
    reset();
}

// Leaves the meter fields, the collected chords and the typed expression buffer as they are; only
// the expression flags are cleared.
void UI_entry::reset()
{
    m_trigger_intensity = -1.0f;
    m_inplace_active = false;
    m_entry_duration = Score_dur(0, 0);
    m_entry_dots = 0;
    m_entry_note_symbol = 0;
    m_entry_accidental = 0;
    m_entry_accd_quarter = 0;
    m_entry_is_rhythm_slash = false;
    m_entry_articulation = 1;
    m_ghost_note_entry = false;
    m_entry_rhythm_slash_has_stem = false;
    m_entry_accd_force_natural = false;
    m_entry_tab_number = 0;
    m_entry_tab_time = 0.0;
    m_entry_voices = {1};
    m_entry_pause = 1;
    m_entry_arpeggio = 1;
    m_echo_entry = false;
    m_echo_selection = false;
    m_entry_tuplet_fits = 0;
    m_entry_tuplet_into = 0;
    m_entry_tuplet_duration = Score_dur(0, 0);
    // Zero is written as 0/1, not 0/0, because countTupletItem multiplies by this divisor and then
    // divides by a gcd that would be 0.
    m_entry_tuplet_filled = Score_dur(0, 1);
    m_entry_lyric_verse_num = 0;
    m_jazz_bend_entry = 1;
    m_entry_userules_rules_id = 0;
    m_paste_lyrics_verse = 1;
    m_paste_lyrics_text.clear();
    m_bracketing_type = 3;
    m_show_tuplet_ratio = false;
    m_entry_chord.m_root = 2;
    m_entry_chord.m_root_missing = false;
    m_entry_chord.m_label = u"7";
    m_entry_chord.m_has_over = false;
    m_entry_chord.m_over = 2;
    m_last_transpose_to = 2;
    m_last_transpose_dir = 1;
    m_last_transpose_octaves = 0;
    m_fretboard_clicked_string = 0;
    m_fretboard_clicked_fret = 0;
    m_ui_instrument_single_note_entry = true;
    m_ui_guitar_melody_mode = false;
    m_custom_data_from_ui = 0;
    m_entry_inplace = false;
    m_inplace_initial = false;
    m_entry_swing_all = false;
    m_xp_valid = false;
    m_xp_begin = false;
    m_hairpin_as_text = false;
    m_tempo_change_factor = 1.0;
    m_num_barlines_to_insert = 1;
}

// Each dot doubles the divisor and adds the undotted count to the doubled count. A quarter with
// two dots goes 1/4, 3/8, 7/16. The fraction is not reduced.
Score_dur UI_entry::durationWithDots() const
{
    Score_dur duration = m_entry_duration;
    const std::uint32_t undotted = duration.m_count;
    for (std::int32_t dot = 0; dot < m_entry_dots; ++dot) {
        duration.m_divis *= 2;
        duration.m_count = undotted + 2 * duration.m_count;
    }
    return duration;
}

void UI_entry::clearTuplet()
{
    m_entry_tuplet_fits = 0;
    m_entry_tuplet_into = 0;
    m_entry_tuplet_duration = Score_dur(0, 0);
    m_entry_tuplet_filled = Score_dur(0, 1);
}

// The length the whole group takes up, which is the "into" number times the unit; "fits" is only
// tested for zero. Three eighths in the time of two give 2 * 1/8, reduced to 1/4. With no tuplet
// set the result is 0/1.
Score_dur UI_entry::tupletGroupLength() const
{
    if (m_entry_tuplet_fits == 0 || m_entry_tuplet_into == 0)
        return Score_dur(0, 1);
    // The unit is the tuplet's own duration if it has one, else the current entry duration, else a
    // quarter.
    Score_dur unit = m_entry_tuplet_duration.m_divis != 0 && m_entry_tuplet_duration.m_count != 0
                         ? m_entry_tuplet_duration
                         : m_entry_duration;
    if (unit.m_divis == 0 || unit.m_count == 0)
        unit = Score_dur(1, 4);
    const std::uint64_t count = std::uint64_t(unit.m_count) * m_entry_tuplet_into;
    const std::uint64_t divis = unit.m_divis;
    const std::uint64_t g = std::gcd(count, divis);
    return Score_dur(static_cast<std::uint32_t>(count / g), static_cast<std::uint32_t>(divis / g));
}

// Adds one entered item to the filled amount and returns true when that completes the group. The
// stored duration must already be scaled by the tuplet: in a group of 1/4, triplet eighths count
// as 1/12 each, and the sum goes 1/12, 1/6, 1/4. Without an active tuplet, or with a zero divisor,
// nothing changes.
bool UI_entry::countTupletItem(const Score_dur& stored)
{
    const Score_dur group = tupletGroupLength();
    if (group.m_count == 0 || stored.m_divis == 0)
        return false;
    const std::uint64_t count = std::uint64_t(m_entry_tuplet_filled.m_count) * stored.m_divis +
                                std::uint64_t(stored.m_count) * m_entry_tuplet_filled.m_divis;
    const std::uint64_t divis = std::uint64_t(m_entry_tuplet_filled.m_divis) * stored.m_divis;
    // Reducing in 64 bits before narrowing keeps the running sum small; unreduced divisors would
    // multiply with each item.
    const std::uint64_t g = std::gcd(count, divis);
    m_entry_tuplet_filled = Score_dur(static_cast<std::uint32_t>(count / g), static_cast<std::uint32_t>(divis / g));
    // Compares the two fractions by cross-multiplying, which avoids rounding. Overshooting also
    // completes the group, and the excess is dropped by clearTuplet.
    if (count / g * group.m_divis < std::uint64_t(group.m_count) * (divis / g))
        return false;
    clearTuplet();
    return true;
}

// Stores the typed strings and their parsed values, and returns whether they form a usable meter.
// Null counts or divisors change nothing, but any other failure has already replaced the old meter
// with the values that passed, so the result must be checked before the fields are used.
bool UI_entry::setMeterEntry(const char16_t* counts, const char16_t* divisors, const char16_t* beaming, bool as_common,
                             bool all_staves)
{
    if (counts == nullptr || divisors == nullptr)
        return false;
    m_meter_counts_str = counts;
    m_meter_divisors_str = divisors;
    m_meter_beaming_counts_str = beaming != nullptr ? ustring(beaming) : ustring();
    m_meter_counts.clear();
    m_meter_divisors.clear();
    m_meter_beaming_counts.clear();
    m_meter_as_common = as_common;
    m_meter_all_staffs = all_staves;
    bool good = true;
    for (const std::int64_t value : meterTokens(counts)) {
        if (value >= 1 && value <= kMeterCountMax)
            m_meter_counts.push_back(static_cast<std::uint32_t>(value));
        else
            good = false;
    }
    for (const std::int64_t value : meterTokens(divisors)) {
        if (isMeterDivisor(value))
            m_meter_divisors.push_back(static_cast<std::uint32_t>(value));
        else
            good = false;
    }
    // Beaming is optional: null or blank text gives no tokens and does not spoil the result, while
    // a token outside 1 to 64 does.
    for (const std::int64_t value : meterTokens(beaming)) {
        if (value >= 1 && value <= kMeterCountMax)
            m_meter_beaming_counts.push_back(static_cast<std::uint32_t>(value));
        else
            good = false;
    }
    // One divisor may serve all counts; otherwise each count needs its own. "3+2" over "8" passes,
    // but "3+2+2" over "8,4" fails with two divisors for three counts.
    return good && !m_meter_counts.empty() && !m_meter_divisors.empty() &&
           (m_meter_divisors.size() == 1 || m_meter_divisors.size() == m_meter_counts.size());
}

// Adds to the existing list without clearing it, so repeated calls accumulate. A chord met again
// moves to the end: A, B, A leaves B, A.
void UI_entry::collectUsedChords(Score_document& document)
{
    for (Score_part& part : document.partsVector()) {
        Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_CHORD_SYMBOL));
        while (cursor.stepForward()) {
            const Core_packet& packet = *cursor.packet();
            UI_used_chord entry;
            // The tuning is looked up at the chord's own position, since it can differ along the
            // part.
            readChordSymbol(entry.m_chord, packet, part.tabTuningAt(cursor.position()));
            packet.checkStatus(packet.getUInt32(PROP_SCORE_OBJNUM, entry.m_objnum), PROP_SCORE_OBJNUM);
            const auto same = std::find_if(m_used_chords.begin(), m_used_chords.end(), [&](const UI_used_chord& used) {
                return used.m_objnum == entry.m_objnum || used.m_chord == entry.m_chord;
            });
            // The erase has to come before the push_back, which may reallocate the vector and
            // invalidate the iterator.
            if (same != m_used_chords.end())
                m_used_chords.erase(same);
            m_used_chords.push_back(std::move(entry));
        }
    }
}

// Accepts ASCII letters and digits, space and hyphen only; accented letters and full stops are
// refused.
bool UI_entry::isExpressionChar(char16_t c)
{
    return c == u' ' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Looks up the typed buffer among the shortcuts and shows the winner's text, or the buffer itself
// when nothing matches. An ident of 0 counts as no match. In that case m_xp_expression keeps its
// earlier content, so m_xp_valid must be read first.
void UI_entry::matchTypedExpression()
{
    const Score_expression_entry* winner = bestTypedExpression(m_xp_buffer, expressionShortcuts());
    if (winner != nullptr && winner->m_ident != 0) {
        m_xp_valid = true;
        m_xp_display = winner->m_text;
        findExpressionDefById(winner->m_ident, m_xp_expression);
    } else {
        m_xp_valid = false;
        m_xp_display = m_xp_buffer;
    }
}
