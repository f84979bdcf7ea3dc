// Accidentals, articulations, ties and beams at the pointer.
#include "ui/actions/ui_action_pointer_marks.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_tables.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/edit/ui_edit_ties.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// The voices the tie tool looks at before the one nearest the pointer.
constexpr std::uint8_t kTieVoicesPerStaff = 4;

// Hit-tests the pointer's coordinates as they are now instead of reading the stored pointer info.
// A hit that names no part counts as a miss, since callers look the part up by this id.
bool freshPointInfo(const Score_layout& layout, const UI_state& state, TPoint_info& info)
{
    return getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), 0, info) && info.m_part_id != 0;
}

std::int32_t transpositionOf(const Score_layout& layout)
{
    return static_cast<std::int32_t>(layout.scoreTransposition());
}

// ---- ties

// The items of one voice a tie joins: the chord before the pointer and the
// one at or after it (possibly the next measure's first).
struct Tie_chords {
    bool has_before = false;
    bool has_after = false;
    // Copies, not pointers: the rhythm tables the items come from are local to tieChordsOf and
    // gone when it returns. Each copy means something only when its flag is set.
    Score_rhythm_item before;
    Score_rhythm_item after;
};

// The item ends on the measure's bound ("Rhythmic bound" over "Rhythmic
// LCM" of its marker).
bool endsOnBound(Score_document& document, const Score_rhythm_item& item)
{
    const Core_packet_node* node = document.metapart().cachedMarkerNode(item.m_start.m_marker);
    if (node == nullptr)
        return false;
    std::uint32_t bound = 0;
    std::uint32_t lcm = 0;
    node->m_packet.getUInt32(PROP_RHYTHMIC_BOUND, bound);
    node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
    // A zero denominator gives no usable time, so the item counts as not reaching the bound and
    // the next measure is not searched.
    if (lcm == 0 || item.m_start.m_divis == 0 || item.m_dur_divis == 0)
        return false;
    const std::uint64_t start_divis = item.m_start.m_divis;
    const std::uint64_t dur_divis = item.m_dur_divis;
    // Start and length are added over the common denominator start_divis * dur_divis, and the
    // comparison below is cross-multiplied, so no rounding enters. Start 3/4, length 1/4, bound 4
    // over 4: end_over is 3*4 + 1*4 = 16, and 16*4 equals 4*4*4, so the item ends on the bound.
    // The operands are widened to 64 bits first.
    const std::uint64_t end_over = std::uint64_t{item.m_start.m_count} * dur_divis + item.m_dur_count * start_divis;
    return end_over * lcm == std::uint64_t{bound} * start_divis * dur_divis;
}

Tie_chords tieChordsOf(Score_document& document, Score_part& part, const Score_layout& layout, std::uint8_t staff,
                       std::uint8_t voice, std::uint32_t marker, const Score_pos& c)
{
    Tie_chords chords;
    Score_rhythm_table table;
    table.build(part, voice, staff, marker, transpositionOf(layout), false, false);
    for (const Score_rhythm_item& item : table.m_items) {
        // Rests are passed over, so the chord before may stand further back than a rest. Leaving
        // out items without notes is what lets toggleTiesAtPointer take the first note of the
        // chord before without a check.
        if (item.m_rest || item.m_voice != voice || item.m_notes.empty())
            continue;
        // Overwritten on each match, so the last chord in the table before c remains, while the
        // branch below keeps the first one that is not before c. A chord starting exactly at c
        // counts as the one after.
        if (item.m_start < c) {
            chords.before = item;
            chords.has_before = true;
        } else if (!chords.has_after) {
            chords.after = item;
            chords.has_after = true;
        }
    }
    // The next measure is searched only when the chord before sounds right up to the barline; with
    // a gap or a rest at the measure's end there is nothing adjacent to tie to.
    if (chords.has_before && !chords.has_after && endsOnBound(document, chords.before)) {
        const std::uint32_t next = findNextMarker(part, marker);
        if (next != 0) {
            Score_rhythm_table following;
            following.build(part, voice, staff, next, transpositionOf(layout), false, false);
            for (const Score_rhythm_item& item : following.m_items) {
                // Only a chord at the very start of the next measure follows on directly; one that
                // begins later leaves has_after false.
                if (item.m_rest || item.m_voice != voice || item.m_start.m_count != 0 || item.m_notes.empty())
                    continue;
                chords.after = item;
                chords.has_after = true;
                break;
            }
        }
    }
    return chords;
}

std::int32_t nearestDistance(const Score_rhythm_item& item, std::int32_t degree)
{
    // The start value is also the result for an item without notes, so such an item never wins a
    // strict less-than comparison. With notes at 2 and 6 and degree 5 the distances are 3 and 1,
    // and 1 is returned.
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const Score_rhythm_note& note : item.m_notes)
        best = std::min(best, std::abs(degree - note.m_staff_pos));
    return best;
}

// ---- accidentals

// A rhythm note's index in its packet's lists.
constexpr std::int16_t kNoteIndexBase = 1000;
constexpr std::uint8_t kCautionaryShown = 2;

std::vector<std::uint8_t> cautionaryOf(const Core_packet& chord, std::size_t notes)
{
    std::vector<std::uint8_t> flags;
    chord.getUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, flags);
    // Pads a short list with 0 and cuts a long one, so that callers may index the flags by any
    // note index below the number of pitches.
    flags.resize(notes, 0);
    return flags;
}

// The note a click on an accidental aims at: its item and note.
struct Accidental_target {
    // Both pointers lead into the table's items and are either both set or both null. The table
    // has to outlive them and must not be rebuilt while they are in use.
    const Score_rhythm_item* item = nullptr;
    const Score_rhythm_note* note = nullptr;
};

Accidental_target accidentalTarget(const Score_rhythm_table& table, std::uint8_t voice, const Score_pos& h,
                                   std::int32_t degree)
{
    for (const Score_rhythm_item& item : table.m_items) {
        if (item.m_rest || item.m_voice != voice || !positionsEqual(item.m_start, h))
            continue;
        // The degree has to match exactly; the nearest note is not taken. Where two notes of the
        // chord share a staff position, the first in the item wins.
        for (const Score_rhythm_note& note : item.m_notes)
            if (note.m_staff_pos == degree)
                return {&item, &note};
    }
    return {};
}

// The "Notes" packet of the item in the voice: its list index.
bool chordIndex(Score_part& part, const Score_rhythm_item& item, std::uint8_t voice, std::size_t& index)
{
    bool missing = false;
    // The index is checked against the list and the packet's type as well, because callers pass it
    // straight to packetAt and read note properties from the result. The missing flag is only
    // there for the call.
    return findPacketIndex(part, item.m_start, true, PACKET_NOTES, voice, index, missing) &&
           index < part.packetList().count() && part.packetList().packetAt(index).type() == PACKET_NOTES;
}

// ---- beams

std::int8_t beamOverride(const Score_rhythm_item& m, std::int32_t u, std::int32_t w)
{
    const std::uint32_t b1 = m.m_beam_mode;
    const std::uint32_t b2 = m.m_auto_beam_mode;
    const std::int32_t k = m.m_beam_overrides;
    std::int32_t b = 0;
    if (b1 == kBeamNone || b1 == kBeamEnd) {
        // No beam leads on from this chord at present. Where the automatic mode begins or
        // continues one, 0 is stored; otherwise the lower of the two flag counts, so u = 2 and w =
        // 1 give 1.
        b = b2 == kBeamBegin || b2 == kBeamContinue ? 0 : std::min(u, w);
    } else {
        // With a beam beginning or continuing here, u cancels out and the result is k - 1: u = 2
        // and k = 0 give a = 2 and b = -1, and a repeat with k = -1 gives -2 while the mode stays
        // the same. For the remaining modes a is 0 and the result is -u - 1, which is -3 for u =
        // 2.
        const std::int32_t a = b1 == kBeamBegin || b1 == kBeamContinue ? u + k : 0;
        b = a - u - 1;
    }
    // The value is stored as a signed byte, so it is limited before the cast; k = -128 would
    // otherwise give -129 and wrap to a positive override.
    return static_cast<std::int8_t>(std::clamp<std::int32_t>(b, -128, 127));
}

}  // namespace

namespace {

// Common to the pointer and the selected-note entry points, which differ only in how they obtain
// info. It either sets a cautionary flag or repitches, and returns false without touching the
// document when there is nothing to do.
bool setAccidentalAt(Score_model& document, Score_layout& layout, UI_state& state, const TPoint_info& info)
{
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr || info.m_staff_type == kStaffTypeTablature || info.m_staff_type == kStaffTypePercussion ||
        info.m_staff_type == kStaffTypeDrumSet)
        return false;
    // Without a position directly under the pointer the next one is used; marker 0 means there is
    // no position.
    const Score_pos h = info.m_over_pos.m_marker != 0 ? info.m_over_pos : info.m_next_pos;
    if (h.m_marker == 0)
        return false;
    const std::int8_t alteration = state.entry().accidental();
    const std::int8_t quarter = state.entry().accdQuarter();
    const std::uint8_t voice = nearestVoiceAtPoint(document, layout, info, accidentalGlyph(alteration, quarter));
    const std::uint8_t staff = info.m_data_staff_num == 0 ? 1 : info.m_data_staff_num;
    Score_rhythm_table table;
    // Voice 0 is passed here, not the voice found above, so the loops over these items have to
    // test m_voice themselves. The target found below points into this table.
    table.build(*part, 0, staff, h.m_marker, transpositionOf(layout), false, false);
    const Accidental_target target = accidentalTarget(table, voice, h, info.m_staff_deg);
    if (target.note == nullptr)
        return false;
    const Score_pitch shown = target.note->m_display_pitch;
    const std::uint32_t part_id = part->partId();

    if (shown.m_chromat == alteration && shown.m_quarter == quarter) {
        std::size_t index = 0;
        if (!chordIndex(*part, *target.item, voice, index))
            return false;
        const Core_packet& chord = part->packetList().packetAt(index);
        std::vector<std::uint16_t> pitches;
        chord.getUInt16Vector(PROP_PITCHES, pitches);
        // Note ids count from the base: 1002 is the third note, index 2. An id below the base
        // turns into a very large number in the cast and is caught by the bounds check.
        const std::size_t n = static_cast<std::size_t>(target.note->m_note_id - kNoteIndexBase);
        if (n >= pitches.size())
            return false;
        std::vector<std::uint8_t> flags = cautionaryOf(chord, pitches.size());
        // Only this note's flag changes, but the property is written as a whole list, so the flags
        // of the chord's other notes have to be carried along.
        flags[n] = kCautionaryShown;
        Core_packet change(PACKET_NOTES);
        change.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, flags);
        Core_packet_list delta;
        appendPropertyStep(part_id, static_cast<std::uint32_t>(index), change, delta);
        applyAsNewStep(document, delta);
        return true;
    }

    // The same displayed pitch from h to the measure's end takes the entry
    // accidental; the stored pitch moves by the same number of semitones.
    Core_packet_list delta;
    bool changed = false;
    for (const Score_rhythm_item& item : table.m_items) {
        if (item.m_rest || item.m_voice != voice || item.m_start < h)
            continue;
        std::size_t index = 0;
        if (!chordIndex(*part, item, voice, index))
            continue;
        const Core_packet& chord = part->packetList().packetAt(index);
        std::vector<std::uint16_t> pitches;
        chord.getUInt16Vector(PROP_PITCHES, pitches);
        // Kept because pitches is changed in place below, and updatePitchAttachments needs the
        // codes from before and after.
        const std::vector<std::uint16_t> old_pitches = pitches;
        std::vector<std::uint8_t> flags = cautionaryOf(chord, pitches.size());
        Core_packet_list ties;
        bool touched = false;
        for (const Score_rhythm_note& note : item.m_notes) {
            const std::size_t n = static_cast<std::size_t>(note.m_note_id - kNoteIndexBase);
            if (!(note.m_display_pitch == shown) || n >= pitches.size())
                continue;
            Score_pitch stored = note.m_written_pitch;
            // Written and displayed pitch can differ in a transposing score, so the written one is
            // shifted by the change in the displayed one. Written -1, shown 0 and entry 1 give 0.
            // A result beyond two semitones either way, such as 2 + 2 - 1 = 3, leaves that note
            // alone while the others still change.
            const std::int32_t chromat = stored.m_chromat + alteration - shown.m_chromat;
            if (chromat < -2 || chromat > 2)
                continue;
            stored.m_chromat = static_cast<std::int8_t>(chromat);
            stored.m_quarter = quarter;
            touched = true;
            flags[n] = 0;
            // Read before the overwrite, since the notes tied on from this one are found and
            // changed by the old code. An unchanged code needs no walk along the chain.
            const std::uint16_t old_code = pitches[n];
            pitches[n] = stored.toCode();
            if (note.m_tied_out && pitches[n] != old_code)
                repitchTieChain(document, layout, state, *part, item.m_start, note.m_tie_out_objnum, voice, old_code,
                                pitches[n], ties);
        }
        if (!touched)
            continue;
        changed = true;
        // The tie changes go in ahead of this chord's own step. The flag pair below is given
        // neither part nor index, so it has to stay directly behind the step that names them.
        delta.appendList(ties);
        Core_packet new_pitches(PACKET_NOTES);
        new_pitches.setUInt16Vector(PROP_PITCHES, pitches);
        appendPropertyStep(part_id, static_cast<std::uint32_t>(index), new_pitches, delta);
        Core_packet new_flags(PACKET_NOTES);
        new_flags.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, flags);
        appendPropsetPair(new_flags, delta);
        if (pitches != old_pitches)
            updatePitchAttachments(document, static_cast<std::int32_t>(part_id), voice, item.m_start, old_pitches,
                                   pitches, delta);
    }
    if (!changed)
        return false;
    // The changes of every chord are gathered in one list, so a single undo takes back the whole
    // run.
    applyAsNewStep(document, delta);
    return true;
}

}  // namespace

bool setAccidentalAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    TPoint_info info;
    return state.pointer().hasPointerInfo() && pointInfoOverHead(layout, state, info) &&
           setAccidentalAt(document, layout, state, info);
}

bool setAccidentalAtNote(Score_model& document, Score_layout& layout, UI_state& state, const Score_selection& note)
{
    TPoint_info info;
    // pointInfoOfNote fills info, so it has to run before the part id is looked at.
    return pointInfoOfNote(document, layout, note, info) && info.m_part_id != 0 &&
           setAccidentalAt(document, layout, state, info);
}

bool setArticulationAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    TPoint_info info;
    // Unlike the accidental, there is no fallback to the next position: the pointer has to be over
    // a chord's own position.
    if (!state.pointer().hasPointerInfo() || !pointInfoOverHead(layout, state, info) || info.m_over_pos.m_marker == 0)
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr)
        return false;
    const std::uint8_t voice = nearestVoiceAtPoint(document, layout, info, 0);
    if (voice == 0)
        return false;
    std::size_t index = 0;
    bool missing = false;
    if (!findPacketIndex(*part, info.m_over_pos, true, PACKET_NOTES, voice, index, missing))
        return false;
    Core_packet change(PACKET_NOTES);
    change.setEnumCode(PROP_ARTICULATION, static_cast<std::uint16_t>(state.entry().articulation()));
    // Cleared in the same change, so a chord whose articulation was hidden shows the new one.
    change.setBool(PROP_HIDE_ARTICULATION, false);
    Core_packet_list delta;
    appendPropertyStep(part->partId(), static_cast<std::uint32_t>(index), change, delta);
    applyAsNewStep(document, delta);
    return true;
}

bool toggleTiesAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    TPoint_info info;
    if (!freshPointInfo(layout, state, info))
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr)
        return false;
    // The dividing time: chords starting before it are candidates to tie from, those at or after
    // it to tie to.
    const Score_pos c = info.m_next_pos;
    const std::uint8_t nearest = nearestVoiceAtPoint(document, layout, info, 0);
    const bool lower = info.m_data_staff_num == 2;
    std::vector<std::uint8_t> voices;
    // The second staff uses voices 5 to 8, the others 1 to 4.
    for (std::uint8_t v = 1; v <= kTieVoicesPerStaff; ++v)
        voices.push_back(lower ? static_cast<std::uint8_t>(v + kTieVoicesPerStaff) : v);
    // The voice nearest the pointer joins the list when it belongs to the other range: voice 3 on
    // the second staff gives 3, 5, 6, 7, 8. Voice 0, meaning none found, is kept out by both
    // tests.
    if (lower ? nearest >= 1 && nearest <= kTieVoicesPerStaff : nearest > kTieVoicesPerStaff)
        voices.push_back(nearest);
    std::sort(voices.begin(), voices.end());

    Tie_chords chosen;
    std::uint8_t chosen_voice = 0;
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (const std::uint8_t v : voices) {
        Tie_chords chords =
            tieChordsOf(document, *part, layout, info.m_data_staff_num, v, info.m_bound_pos.m_marker, c);
        if (!chords.has_before)
            continue;
        const std::int32_t distance = nearestDistance(chords.before, info.m_staff_deg);
        // Strictly less, so at equal distance the lower voice number wins; this is why the list is
        // sorted first.
        if (distance < best) {
            best = distance;
            chosen = std::move(chords);
            chosen_voice = v;
        }
    }
    if (chosen_voice == 0)
        return false;

    const Score_rhythm_item& before = chosen.before;
    if (state.keys().shift()) {
        const Score_rhythm_note* note = &before.m_notes.front();
        for (const Score_rhythm_note& n : before.m_notes)
            if (std::abs(info.m_staff_deg - n.m_staff_pos) < std::abs(info.m_staff_deg - note->m_staff_pos))
                note = &n;
        const std::vector<std::uint16_t> code{note->m_written_pitch.toCode()};
        // With Shift the note's own tie decides between removing and adding; ties on the chord's
        // other notes play no part.
        if (note->m_tied_out)
            return removeTiesAt(document, *part, before.m_start, chosen_voice, code);
        return addTiesAt(document, *part, before.m_start, chosen_voice, code, false);
    }
    std::vector<std::uint16_t> tied;
    for (const Score_rhythm_note& note : before.m_notes)
        if (note.m_tied_out)
            tied.push_back(note.m_written_pitch.toCode());
    // One existing tie is enough to make this a removal. If only the middle note of three is tied,
    // the first click removes that tie and the next one adds ties.
    if (!tied.empty())
        return removeTiesAt(document, *part, before.m_start, chosen_voice, tied);
    std::vector<std::uint16_t> codes;
    for (const Score_rhythm_note& note : before.m_notes) {
        // Written pitches are compared, not staff positions. For C, E, G followed by C, F, G only
        // C and G are passed on; without a following chord every note is.
        const bool in_after = !chosen.has_after || std::any_of(chosen.after.m_notes.begin(), chosen.after.m_notes.end(),
                                                               [&note](const Score_rhythm_note& other) {
                                                                   return other.m_written_pitch == note.m_written_pitch;
                                                               });
        if (in_after)
            codes.push_back(note.m_written_pitch.toCode());
    }
    return addTiesAt(document, *part, before.m_start, chosen_voice, codes, false);
}

bool setBeamAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    const Score_sys_staff* staff = layout.staffAtRef(info.m_lox);
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (staff == nullptr || part == nullptr)
        return false;
    // Falls back from the position under the pointer to the previous one, then to the start of the
    // measure, for which the count of the bound position is set to zero.
    Score_pos t = info.m_over_pos;
    if (t.m_marker == 0)
        t = info.m_prev_pos;
    if (t.m_marker == 0) {
        t = info.m_bound_pos;
        t.m_count = 0;
    }
    // Works on the voice currently selected for entry, not on the one nearest the pointer as the
    // other marks do.
    const std::uint8_t voice = state.currentVoice(0);
    const std::uint8_t data_staff = info.m_data_staff_num == 0 ? 1 : info.m_data_staff_num;
    Score_rhythm_table table;
    // This table is given the laid-out staff before it is built and is resolved afterwards; both
    // come before its beam modes and flag counts are read. The pointers m and o lead into its
    // items, so nothing may rebuild it after they are set.
    table.setStaff(*staff);
    table.build(*part, voice, data_staff, t.m_marker, transpositionOf(layout), false, false);
    table.resolveItems(*part, data_staff, t.m_marker);
    const Score_rhythm_item* m = nullptr;
    const Score_rhythm_item* o = nullptr;
    for (const Score_rhythm_item& item : table.m_items) {
        if (item.m_voice != voice || item.m_rest || item.m_grace || item.m_start < t)
            continue;
        if (positionsEqual(item.m_start, t)) {
            m = &item;
        } else if (m != nullptr || t < item.m_start) {
            // Reached without m when the voice has no chord starting exactly at t; the routine
            // then gives up below. The table covers one measure, so the measure's last chord finds
            // no partner either.
            o = &item;
            break;
        }
    }
    if (m == nullptr || o == nullptr)
        return false;
    const std::int32_t u = m->m_flag_count;
    const std::int32_t w = o->m_flag_count;
    // A beam needs at least one flag on both chords, so a quarter note beside an eighth is
    // refused.
    if (std::min(u, w) == 0)
        return false;
    std::size_t index = 0;
    bool missing = false;
    if (!findPacketIndex(*part, t, true, PACKET_NOTES, voice, index, missing))
        index = 0;
    Core_packet change(PACKET_NOTES);
    change.setInt8(PROP_BEAM_OVERRIDES, beamOverride(*m, u, w));
    Core_packet_list delta;
    appendPropertyStep(part->partId(), static_cast<std::uint32_t>(index), change, delta);
    applyAsNewStep(document, delta);
    return true;
}

void registerPointerMarkPlacements()
{
    registerPlacementRoutine(kModeAccidental, setAccidentalAtPointer);
    registerPlacementRoutine(kModeArticulation, setArticulationAtPointer);
    // The tie and beam routines are also called directly by the two actions below, outside their
    // modes, so they have to check the pointer and the part themselves.
    registerPlacementRoutine(kModeTieTool, toggleTiesAtPointer);
    registerPlacementRoutine(kModeBeamTool, setBeamAtPointer);
}

bool actTiesAtOnce(UI_action_call& call)
{
    // The hit test needs a layout; without one the action reports that nothing changed.
    return call.m_layout != nullptr && toggleTiesAtPointer(call.m_document, *call.m_layout, call.m_state);
}

bool actBeamAtOnce(UI_action_call& call)
{
    return call.m_layout != nullptr && setBeamAtPointer(call.m_document, *call.m_layout, call.m_state);
}
