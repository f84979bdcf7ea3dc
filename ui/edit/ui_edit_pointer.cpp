// Pitch, voice and key at the pointer.
#include "ui/edit/ui_edit_pointer.h"

#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_point_info.h"
#include "ui/state/ui_state.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_scale.h"
#include "score_tools/score_transposition.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Starting value for the search of the smallest distance, counted in staff degrees; the first note
// closer than this replaces it.
constexpr std::int32_t kStartDistance = 100;
// Stands in for the tonic where no key signature is found. It also serves as the scale's reference
// whenever the display is not transposed.
constexpr std::int32_t kDefaultTonic = 2;
constexpr std::int32_t kDefaultMode = 1;

// The note of one voice that lies closest to the pointer, with its staff degree and accidental
// glyph. m_seen tells a voice with notes from one still at its starting values.
struct Voice_distance {
    std::int32_t m_distance = kStartDistance;
    std::int32_t m_degree = 0;
    std::int32_t m_glyph = kAccidentalUnset;
    bool m_seen = false;
};

// Indexed by voice number, so entry 0 stays unused. m_answer is the single nearest voice, or 0
// when there is none or when voices tie. m_count is the number of voices with a note at the
// position.
struct Voice_table {
    std::array<Voice_distance, kRhythmVoiceCount + 1> m_voices{};
    std::uint8_t m_answer = 0;
    std::int32_t m_smallest = kStartDistance;
    std::uint32_t m_count = 0;
};

// The nearest note per voice among the items at the pointer position on
// the pointer's staff.
bool buildVoiceTable(Score_document& document, const Score_layout& layout, const TPoint_info& info, std::int32_t glyph,
                     Voice_table& table)
{
    if (info.m_bound_pos.m_marker == 0)
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr)
        return false;
    const Score_pos at = pointerQueryPosition(info);
    const auto mode = static_cast<std::int32_t>(layout.scoreTransposition());
    Score_rhythm_table rhythm;
    rhythm.build(*part, 0, info.m_staff_num, info.m_bound_pos.m_marker, mode, false, true);
    // Glyphs are worked out only when the caller asks about one; otherwise the callers don't look
    // at them.
    if (glyph != 0)
        rhythm.computeAccidentals(*part, info.m_staff_num, info.m_bound_pos.m_marker, mode);
    for (const Score_rhythm_item& item : rhythm.m_items) {
        if (item.m_rest || item.m_voice < 1 || item.m_voice > kRhythmVoiceCount || !positionsEqual(item.m_start, at))
            continue;
        // A note written for one staff and shown on another counts for both, so the pointer finds
        // it from either.
        if (item.m_staff != info.m_staff_num && item.m_display_staff != info.m_staff_num)
            continue;
        for (const Score_rhythm_note& note : item.m_notes) {
            Voice_distance& entry = table.m_voices[item.m_voice];
            entry.m_seen = true;
            const std::int32_t distance = std::abs(info.m_staff_deg - note.m_staff_pos);
            if (distance < entry.m_distance) {
                entry.m_distance = distance;
                entry.m_degree = note.m_staff_pos;
                entry.m_glyph = note.m_accidental_glyph;
            }
            // The overall winner is tracked beside the winner of each voice. With the pointer at
            // degree 4, voice 1 at 6 and voice 2 at 2, both are 2 away, so the answer falls back
            // to 0. A closer note found later sets it again, and two equally near notes of one
            // voice are no tie.
            if (distance < table.m_smallest) {
                table.m_smallest = distance;
                table.m_answer = item.m_voice;
            } else if (distance == table.m_smallest && table.m_answer != item.m_voice) {
                table.m_answer = 0;
            }
        }
    }
    for (const Voice_distance& entry : table.m_voices)
        table.m_count += entry.m_seen;
    return true;
}

}  // namespace

// Prefers what is under the pointer, then the next position, then the previous one, and last the
// start of the measure. A marker of 0 means that the position is not set.
Score_pos pointerQueryPosition(const TPoint_info& info)
{
    if (info.m_over_pos.m_marker != 0)
        return info.m_over_pos;
    // The end of the measure is passed over in favour of the previous position.
    if (info.m_next_pos.m_marker != 0 && info.m_next_pos.m_count != kMeasureEndCount)
        return info.m_next_pos;
    if (info.m_prev_pos.m_marker != 0)
        return info.m_prev_pos;
    return Score_pos(info.m_bound_pos.m_marker, 0, info.m_bound_pos.m_divis, 0);
}

// Asks twice: the plain query decides whether the pointer is on a part at all, and the second,
// with its last flag set, replaces the result only if it finds something under the pointer. True
// therefore does not promise that m_over_pos is set.
bool pointInfoOverHead(const Score_layout& layout, const UI_state& state, TPoint_info& info)
{
    if (!getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), 0, info) || info.m_part_id == 0)
        return false;
    if (info.m_over_pos.m_marker != 0)
        return true;
    TPoint_info head;
    if (getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), 0, head, false, true) &&
        head.m_over_pos.m_marker != 0)
        info = head;
    return true;
}

// On tablature the line under the pointer gives a string and its pitch. On other staves the staff
// degree gives a step, whose alteration comes from the key, then from earlier notes in the
// measure, then from the accidental chosen for entry, each overriding the one before. There
// tab_string is returned as 0.
bool pitchAtPoint(Score_document& document, const Score_layout& layout, const UI_state& state, const TPoint_info& info,
                  std::uint8_t voice, Score_pitch& pitch, std::uint8_t& tab_string)
{
    if (info.m_bound_pos.m_marker == 0 || voice == 0)
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr || info.m_staff_num == 0 || info.m_staff_num > part->staffCount())
        return false;
    const Score_pos at = info.m_over_pos.m_marker != 0 ? info.m_over_pos : info.m_upcoming_pos;
    const Score_rhythm_part_env env(*part);
    const std::int8_t clef_offset = env.clefOffsetAt(info.m_staff_num, at);
    TKeysig_info key;
    const bool has_key = env.keyAt(info.m_staff_num, at, key.m_tonic, key.m_tonic_mode);
    Score_instrument instrument;
    env.instrumentAt(voice, at, instrument);
    const Score_tab_tuning tuning = part->tabTuningAt(at);
    const std::int32_t capo = tuning.capo();
    const auto mode = static_cast<std::int32_t>(layout.scoreTransposition());
    const std::int32_t tonic = has_key ? key.m_tonic : kDefaultTonic;
    const std::int32_t tonic_mode = has_key ? key.m_tonic_mode : kDefaultMode;
    // The scale follows the instrument's transposition only when the score is shown transposed and
    // a key was found.
    const std::int32_t reference =
        has_key && mode == kScoreTranspositionTransposed ? instrument.m_sounding_pitch : kDefaultTonic;
    Score_scale scale;
    scale.setScaleSpelling(tonic, tonic_mode, reference);

    if (info.m_staff_type == kStaffTypeTablature) {
        const Score_sys_staff* staff = const_cast<Score_layout&>(layout).staffAtRef(info.m_lox);
        if (staff == nullptr)
            return false;
        const std::uint8_t string = staff->tabLineAtY(state.pointer().pointerY());
        // A pointer off the usable lines gives no pitch, and both outputs are left untouched.
        if (string < tuning.firstString() || string > tuning.stringCount())
            return false;
        tab_string = string;
        // In tab entry mode the typed number is taken as the fret on that string; otherwise the
        // string's own tabPitch is used.
        pitch = state.modes().isTabEntryMode()
                    ? tuning.fretPitch(state.entry().tabNumber(), string, 0, false, tonic, tonic_mode)
                    : tuning.tabPitch(string);
        return true;
    }

    Score_pitch shown;
    // The degree counts from the staff and the clef offset turns it into a step: degree 3 with an
    // offset of -2 gives 5. It has to be set before the scale is asked for that step's alteration.
    shown.m_diatone = static_cast<std::int8_t>(info.m_staff_deg - clef_offset);
    shown.m_chromat = scale.scaleAlterationForPitch(shown);
    shown.m_quarter = 0;
    if (info.m_prev_pos.m_marker != 0) {
        std::vector<Score_staff_pitch> notes;
        collectStaffPitches(*part, info.m_bound_pos.m_marker, info.m_staff_num, notes);
        for (const Score_staff_pitch& note : notes) {
            // Ends the search at the first later note, which relies on the notes coming in order
            // of position. Notes at the position itself still count.
            if (at < note.m_position)
                break;
            Score_pitch displayed = note.m_pitch;
            // Earlier notes are brought into displayed form before the comparison, because the
            // step under the pointer is a displayed one.
            layout.transposeOneForDisplay(instrument, displayed, key, capo);
            // No break here, so the latest note on the step wins: after an F sharp and then an F
            // natural, the same F is natural.
            if (displayed.m_diatone == shown.m_diatone) {
                shown.m_chromat = displayed.m_chromat;
                shown.m_quarter = displayed.m_quarter;
            }
        }
    }
    // A chosen accidental overrides key and measure. The natural has a flag of its own because its
    // value of 0 can't be told from no choice.
    if (state.entry().accdForceNatural() || state.entry().accidental() != 0) {
        shown.m_chromat = state.entry().accidental();
        shown.m_quarter = state.entry().accdQuarter();
    }
    layout.transposeOneRecordForDisplay(instrument, shown, key, capo);
    pitch = shown;
    tab_string = 0;
    return true;
}

// Returns the nearest voice, settling a tie where it can. Without a glyph, the pointer's side of
// the tied note decides; with one, the first tied voice that doesn't show that glyph yet is taken.
// 0 means that no voice qualifies.
std::uint8_t nearestVoiceAtPoint(Score_document& document, const Score_layout& layout, const TPoint_info& info,
                                 std::int32_t accidental_glyph)
{
    Voice_table table;
    if (!buildVoiceTable(document, layout, info, accidental_glyph, table))
        return 0;
    if (table.m_answer != 0 || table.m_count < 2)
        return table.m_answer;
    const bool lower_staff = info.m_staff_num == 2;
    for (std::uint8_t v = 1; v <= kRhythmVoiceCount; ++v) {
        const Voice_distance& entry = table.m_voices[v];
        if (!entry.m_seen || entry.m_distance != table.m_smallest)
            continue;
        // Looks only at the lowest-numbered tied voice. With the pointer at 4, voice 1 at 6 and
        // voice 2 at 2 on staff 1, 4 is below 6 and the result is 2. The second staff uses 5 and 6
        // in place of 1 and 2.
        if (accidental_glyph == 0)
            return info.m_staff_deg >= entry.m_degree ? (lower_staff ? 5 : 1) : (lower_staff ? 6 : 2);
        if (entry.m_glyph != accidental_glyph)
            return v;
    }
    return 0;
}

// Returns how many voices have notes at the position and puts the chosen one in voice. A tie
// without a glyph goes to the lowest voice number, whatever side the pointer is on. voice is left
// unchanged when the table can't be built, and is 0 when every tied voice already shows the glyph.
std::uint32_t nearestVoiceOfPoint(Score_document& document, const Score_layout& layout, const TPoint_info& info,
                                  std::int32_t accidental_glyph, std::uint8_t& voice)
{
    Voice_table table;
    if (!buildVoiceTable(document, layout, info, accidental_glyph, table))
        return 0;
    voice = table.m_answer;
    if (voice == 0 && table.m_count > 1) {
        for (std::uint8_t v = 1; v <= kRhythmVoiceCount; ++v) {
            const Voice_distance& entry = table.m_voices[v];
            if (entry.m_seen && entry.m_distance == table.m_smallest &&
                (accidental_glyph == 0 || entry.m_glyph != accidental_glyph)) {
                voice = v;
                break;
            }
        }
    }
    return table.m_count;
}

bool hasItemAtPosition(Score_document& document, std::int32_t part_id, std::uint8_t staff, const Score_pos& position,
                       std::uint8_t voice)
{
    Score_part* part = document.findPart(part_id);
    if (part == nullptr)
        return false;
    // The caller counts voices within the staff, while notes number them across both: voice 1 on
    // staff 2 is 5. A voice of 0 stays 0 and matches any voice.
    const std::uint8_t wanted = voice == 0 ? 0 : static_cast<std::uint8_t>(staff == 2 ? voice + 4 : voice);
    std::vector<Score_staff_pitch> notes;
    collectStaffPitches(*part, position.m_marker, staff, notes);
    for (const Score_staff_pitch& note : notes)
        if (positionsEqual(note.m_position, position) && (wanted == 0 || note.m_voice == wanted))
            return true;
    return false;
}

// Reads the key from the score-wide maps and not from a part's. key is written only on success, so
// a caller's default survives a missing selection or an empty map.
bool keyAtSelectionStart(const Score_document& document, const UI_state& state, UI_key_choice& key)
{
    if (state.selection().start().m_marker == 0)
        return false;
    TKeysig_info found;
    if (!document.metapart().maps().keysigMap(1).valueAt(state.selection().start(), found))
        return false;
    key.m_tonic = found.m_tonic;
    key.m_mode = found.m_tonic_mode;
    return true;
}
