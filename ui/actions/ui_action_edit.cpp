// The edit-command actions: one edit command of a kind over the selection,
// the arrow-key bumps, the interval notes with their ties, the tuplet made
// of a range and the cross-staff switch.
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_routines.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_tables.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Turns edit actions into runs of UI_edit_command over the selection. The act functions derive a
// value from the action number, often as an offset into its block of commands, and return false
// without a layout; the functions they call fill the command's fields and execute it. Interval
// notes need more: the chords are read before and after the command, and the difference tells
// which ties to copy into the same undo step. The tuplet and cross-staff actions first run
// runSelectionEditCommand and then decide from the selection info.
constexpr std::int32_t kArticulationNone = 1;
constexpr std::int32_t kScoreObjectNote = 2;
// Limit on the divisor of the reduced total in autoTupulate: a total of 3/128 passes, one of 3/256
// is refused.
constexpr std::uint32_t kLargestTupletDivisor = 128;

// 103-108: dash, staccato, staccatissimo, accent, accent2, soft start.
constexpr std::int32_t kAddedArticulations[] = {2, 3, 4, 6, 10, 14};

bool runKind(Score_model& document, Score_layout& layout, UI_state& state, UI_edit_kind kind)
{
    UI_edit_command command(kind);
    return command.execute(document, layout, state);
}

// A chord of a target: its part, position and voice.
using Chord_key = std::tuple<std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t>;

// The grace number and voice keep chords apart that share a position. The same key is built from a
// chord's PROP_VOICE and from a tie's PROP_ATTACHED_VOICE, which is how a tie finds its chord.
Chord_key keyOf(std::int32_t part_id, const Score_pos& position, std::int32_t voice)
{
    return {part_id, position.m_marker, position.m_count, position.m_divis, position.m_grace_num, voice};
}

std::int32_t voiceOf(const Core_packet& packet, std::int32_t property)
{
    // The result of getInt is not checked, so the voice starts at 1 to be defined even if the read
    // stores nothing.
    std::int32_t voice = 1;
    packet.getInt(property, voice);
    return voice;
}

// The "Pitches" of every chord inside the targets.
std::map<Chord_key, std::vector<std::uint16_t>> chordsOf(Score_model& document,
                                                         const std::vector<Score_selection>& targets)
{
    std::map<Chord_key, std::vector<std::uint16_t>> chords;
    for (const Score_selection& target : targets) {
        Score_part_cursor cursor = cursorForSelection(document, target);
        bool past_end = false;
        while (cursor.step()) {
            // A packet outside the selection ends the walk once past_end is set; until then it is
            // skipped, since selected packets may still follow.
            if (!cursor.isInSelection(target, past_end)) {
                if (past_end)
                    break;
                continue;
            }
            const Core_packet& packet = *cursor.packet();
            if (packet.type() != PACKET_NOTES)
                continue;
            std::vector<std::uint16_t> pitches;
            packet.getUInt16Vector(PROP_PITCHES, pitches);
            // Assigned by key, so overlapping targets that reach the same chord leave a single
            // entry.
            chords[keyOf(target.m_part_id, cursor.position(), voiceOf(packet, PROP_VOICE))] = pitches;
        }
    }
    return chords;
}

// The note add_interval built on: the highest for an interval upwards, the lowest
// downwards.
std::uint16_t baseNote(const std::vector<std::uint16_t>& codes, bool upwards)
{
    // The list must not be empty, because front() is read at once; copyTiesToAddedNotes checks
    // this before it calls. Notes are ranked as Score_pitch values, not by their raw codes, but
    // the code is returned because ties store codes.
    Score_pitch best;
    best.fromCode(codes.front());
    std::uint16_t best_code = codes.front();
    for (const std::uint16_t code : codes) {
        Score_pitch pitch;
        pitch.fromCode(code);
        if (upwards ? best < pitch : pitch < best) {
            best = pitch;
            best_code = code;
        }
    }
    return best_code;
}

// A tie to insert, with the index its original had before the first insertion into that part.
struct Tie_copy {
    std::uint32_t m_index;
    Core_packet m_tie;
};

// The ties of the notes add_interval built on, copied onto the note it added:
// one tie per chord, at the pitch the chord gained, so that the added note
// is tied like its base note. Each copy goes directly before its tie, as
// one delta merged into the command's undo step.
void copyTiesToAddedNotes(Score_model& document, const std::vector<Score_selection>& targets, bool upwards,
                          const std::map<Chord_key, std::vector<std::uint16_t>>& before)
{
    // Read with the same targets as the earlier snapshot, so the keys of the two maps can be
    // matched. The command must already have run.
    const std::map<Chord_key, std::vector<std::uint16_t>> after = chordsOf(document, targets);
    // The measures of the changed chords, by part; a tie stands beside its
    // chord, not inside an object target, so the measures are walked.
    std::map<std::int32_t, std::set<std::uint32_t>> measures;
    // Unchanged chords are listed too and drop out later for lack of an added pitch. The set holds
    // a measure once however many chords it has, so its ties are not copied twice.
    for (const auto& [key, pitches] : before)
        measures[std::get<0>(key)].insert(std::get<1>(key));
    std::map<std::int32_t, std::vector<Tie_copy>> copies;
    for (const auto& [part_id, markers] : measures) {
        Score_part* part = document.findPart(part_id);
        if (part == nullptr)
            continue;
        // The cursor yields nodes while a delta addresses packets by index, so the part's list is
        // numbered here. The numbers hold until the first insertion, which is why the copies are
        // gathered first and applied in a second pass.
        std::unordered_map<const Core_packet_node*, std::uint32_t> index_of;
        std::uint32_t index = 0;
        for (const Core_packet_node* node = part->packetList().firstNode(); node != part->packetList().endNode();
             node = node->m_next)
            index_of[node] = index++;
        for (const std::uint32_t marker : markers) {
            Score_part_cursor cursor = part->cursorAtMarker(marker);
            while (cursor.stepForward() && cursor.currentMarker() == marker) {
                const Core_packet& tie = *cursor.packet();
                std::int32_t attached = 0;
                // A tie without an attached pitch cannot be matched to a note of its chord.
                if (tie.type() != PACKET_TIE || tie.getInt(PROP_ATTACHED_PITCH, attached) != kPacketOk)
                    continue;
                const Chord_key key = keyOf(part_id, cursor.position(), voiceOf(tie, PROP_ATTACHED_VOICE));
                const auto old_chord = before.find(key);
                const auto new_chord = after.find(key);
                // Both snapshots must know the chord, and an empty old chord would break the
                // precondition of baseNote.
                if (old_chord == before.end() || new_chord == after.end() || old_chord->second.empty())
                    continue;
                // Ties on the chord's other notes are passed over. If an upward interval was built
                // on the G of C-E-G, the tie on E is not copied.
                if (attached != baseNote(old_chord->second, upwards))
                    continue;
                // The pitches the chord gained, found by difference: C-E before and C-E-G after
                // leaves G.
                std::vector<std::uint16_t> added;
                for (const std::uint16_t code : new_chord->second) {
                    if (std::find(old_chord->second.begin(), old_chord->second.end(), code) == old_chord->second.end())
                        added.push_back(code);
                }
                // With no added pitch there is nothing to tie, and with several there is no
                // telling which one belongs to this tie.
                if (added.size() != 1)
                    continue;
                Core_packet copy = tie;
                // The copy differs from the original in its pitch and in the object number removed
                // below; the remaining properties carry over.
                copy.setUInt16(PROP_ATTACHED_PITCH, added.front());
                // The refresh numbers the copy; two ties of one number would
                // be one object to the selection.
                copy.removeProperty(PROP_SCORE_OBJNUM);
                copies[part_id].push_back({index_of.at(cursor.node()), copy});
            }
        }
    }
    for (auto& [part_id, list] : copies) {
        // Ascending order makes the count of earlier insertions the right shift for the next
        // index, since those insertions lie before it in the list.
        std::sort(list.begin(), list.end(), [](const Tie_copy& a, const Tie_copy& b) { return a.m_index < b.m_index; });
        std::uint32_t inserted = 0;
        for (const Tie_copy& copy : list) {
            Core_packet_list delta;
            Core_packet part_control(PACKET_DELTA_CONTROL);
            part_control.setUInt32(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(part_id));
            delta.pushBack(part_control);
            Core_packet move(PACKET_DELTA_CONTROL);
            // With ties at 5 and 9, the first copy goes in at 5 and pushes the second tie to 10,
            // which is 9 plus one insertion and so the place of the second copy.
            move.setUInt32(PROP_DELTA_MOVE, copy.m_index + inserted);
            delta.pushBack(move);
            delta.pushBack(copy.m_tie);
            Core_packet_list inverse;
            document.applyDelta(delta, inverse, true);
            document.mergeUndo(inverse);
            ++inserted;
        }
    }
}

bool sameDuration(const Score_dur& a, const Score_dur& b)
{
    // Cross-multiplying compares unreduced values without division: 2/4 and 1/2 both give 4. The
    // products are taken in 64 bits so that large 32-bit factors do not overflow.
    return std::uint64_t(a.m_count) * b.m_divis == std::uint64_t(b.m_count) * a.m_divis;
}

}  // namespace

bool setNoteSymbolOfSelection(Score_model& document, Score_layout& layout, UI_state& state)
{
    UI_edit_command command(UI_edit_kind::note_symbol);
    // The symbol is read from the entry state, so a caller must store it there first, as
    // actPaletteNotehead does.
    command.m_note_symbol = state.entry().noteSymbol();
    return command.execute(document, layout, state);
}

bool setStemDirection(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t direction)
{
    UI_edit_command command(UI_edit_kind::forced_stem);
    command.m_stem_direction = direction;
    return command.execute(document, layout, state);
}

bool setArticulationSide(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t side)
{
    UI_edit_command command(UI_edit_kind::articulation_side);
    command.m_articulation_side = side;
    return command.execute(document, layout, state);
}

bool setDurationOfSelection(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                            std::uint32_t divis)
{
    UI_edit_command command(UI_edit_kind::duration);
    command.m_duration_count = count;
    command.m_duration_divis = divis;
    return command.execute(document, layout, state);
}

bool applyEntryDuration(Score_model& document, Score_layout& layout, UI_state& state)
{
    // This is how dots chosen in the palette reach the selection: actPaletteDots stores them in
    // the entry state, and they come back here as part of the duration.
    const Score_dur duration = state.entry().durationWithDots();
    return setDurationOfSelection(document, layout, state, duration.m_count, duration.m_divis);
}

bool addArticulation(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t articulation)
{
    UI_edit_command command(UI_edit_kind::add_articulation);
    command.m_articulation = articulation;
    return command.execute(document, layout, state);
}

bool togglePaletteArticulation(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t articulation)
{
    // Choosing the articulation already held resets the entry value to none. The command below
    // still gets the palette's value, since the reset entry value would no longer say which
    // articulation to toggle.
    state.entry().setArticulation(state.entry().articulation() == articulation ? kArticulationNone : articulation);
    UI_edit_command command(UI_edit_kind::toggle_articulation);
    command.m_articulation = articulation;
    return command.execute(document, layout, state);
}

bool toggleGhostNotes(Score_model& document, Score_layout& layout, UI_state& state)
{
    return runKind(document, layout, state, UI_edit_kind::toggle_ghost_notes);
}

bool respellEnharmonic(Score_model& document, Score_layout& layout, UI_state& state)
{
    return runKind(document, layout, state, UI_edit_kind::respell_enharmonic);
}

bool toggleCrossStaff(Score_model& document, Score_layout& layout, UI_state& state)
{
    // Runs before the info is read, because the two counts compared below must describe the
    // current selection.
    runSelectionEditCommand(document, layout, state);
    const UI_selection_info& info = state.selection().info();
    // Cross-staff counts addressed notes, so it is compared with the notes
    // of the chords, not with their "Notes" packets.
    const std::int32_t crossing = info.m_is_cross_staff_count;
    // With 2 of 5 notes crossing the command switches on, with 5 of 5 it switches off. The test
    // against zero sends a selection without notes to the on command, although its two counts are
    // equal.
    const bool all_crossing = crossing != 0 && crossing == info.m_note_symbol_all;
    return runKind(document, layout, state,
                   all_crossing ? UI_edit_kind::cross_staff_off : UI_edit_kind::cross_staff_on);
}

bool bumpSelection(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    // One timeline target is enough to keep the resize meaning for the whole selection.
    const bool timeline =
        std::any_of(targets.begin(), targets.end(), [](const Score_selection& t) { return t.m_part_tm; });
    // Without a timeline target the shrink and grow commands turn into plain nudges to the left
    // and right.
    if (!timeline && action == ENUM_UI_COMMAND_NSHR)
        action = ENUM_UI_COMMAND_BMLF;
    else if (!timeline && action == ENUM_UI_COMMAND_NGRO)
        action = ENUM_UI_COMMAND_BMRT;
    // Judged after the rewrite above, so a resize is reached only when a timeline target is
    // present.
    const bool intensity = action == ENUM_UI_COMMAND_INVN || action == ENUM_UI_COMMAND_DEVN;
    const bool resize = action == ENUM_UI_COMMAND_NGRO || action == ENUM_UI_COMMAND_NSHR;
    UI_edit_command command(intensity ? UI_edit_kind::nudge_intensity
                            : resize  ? UI_edit_kind::resize_timeline
                                      : UI_edit_kind::nudge);
    command.m_key_shift = state.keys().shift();
    command.m_key_alt = state.keys().alt();
    command.m_key_ctrl = state.keys().control();
    // The four flags test separate commands, so at most one is set. Up and down also stand for
    // more and less intensity, left and right for shrinking and growing.
    command.m_nudge_up = action == ENUM_UI_COMMAND_INVN || action == ENUM_UI_COMMAND_BMUP;
    command.m_nudge_down = action == ENUM_UI_COMMAND_DEVN || action == ENUM_UI_COMMAND_BMDN;
    command.m_nudge_left = action == ENUM_UI_COMMAND_NSHR || action == ENUM_UI_COMMAND_BMLF;
    command.m_nudge_right = action == ENUM_UI_COMMAND_NGRO || action == ENUM_UI_COMMAND_BMRT;
    return command.execute(document, layout, state);
}

bool addIntervalNote(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t n)
{
    // The number is one-based: 3 gives 2, while 0 and 1 both give 0. Control turns 2 into -2; 0
    // has no sign and counts as upwards in the tie copy below.
    std::int32_t interval = n <= 1 ? 0 : n - 1;
    if (state.keys().control())
        interval = -interval;
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    for (const Score_selection& target : targets) {
        // One selected object other than a note refuses the whole action before anything has
        // changed. Targets with m_sel_type 0 pass whatever object type they carry.
        if (target.m_sel_type != 0 && target.m_score_obj_type != kScoreObjectNote)
            return false;
    }
    // Must be taken before the command runs, since the added pitch is known only by comparison
    // with this state.
    const std::map<Chord_key, std::vector<std::uint16_t>> before = chordsOf(document, targets);
    UI_edit_command command(UI_edit_kind::add_interval);
    command.m_interval = interval;
    // The targets are handed over instead of being collected again, so the snapshot, the command
    // and the tie copy cover the same chords. When the command fails, no ties are touched.
    if (!command.execute(document, layout, state, targets))
        return false;
    copyTiesToAddedNotes(document, targets, interval >= 0, before);
    return true;
}

bool autoTupulate(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.selection().hasRangeSelection())
        return false;
    runSelectionEditCommand(document, layout, state);
    const UI_selection_info info = state.selection().info();
    // A tuplet needs at least two notes or rests, in one measure and one voice.
    if (info.m_noterest_count < 2 || info.m_markers.size() > 1 || info.m_voices.size() > 1)
        return false;
    const Score_pos& earliest = info.m_noterest_position_range.minimum();
    const Score_pos& latest = info.m_noterest_position_range.maximum();
    // Markers are left out of the subtraction, which works because the check above allows no
    // second measure.
    const Score_dur span =
        subtractDurations(Score_dur(latest.m_count, latest.m_divis), Score_dur(earliest.m_count, earliest.m_divis));
    // The durations must fill the span exactly. A total of 3/8 over a span of 4/8 means a gap, and
    // the range is refused.
    if (!sameDuration(info.m_duration_total, span))
        return false;
    Score_dur total = info.m_notated_total;
    reduceDuration(total);
    Score_dur shortest = info.m_noterest_notated_range.minimum();
    reduceDuration(shortest);
    // The zero test also guards the modulo below, which divides by this value.
    if (total.m_divis == 0 || total.m_divis > kLargestTupletDivisor)
        return false;
    // Counts the total in units of the shortest value. A quarter and two eighths reduce to 1/2,
    // whose count of 1 says nothing about the notes; over the divisor 8 it is 4/8, so fits becomes
    // 4.
    if (shortest.m_divis % total.m_divis == 0)
        rescaleDuration(total, shortest.m_divis);
    const std::uint32_t fits = total.m_count;
    const std::uint32_t into = tupletNormalCount(fits);
    // Zero means that no tuplet is known for this count, and the selection is left as it was.
    if (into == 0)
        return false;
    UI_edit_command command(UI_edit_kind::make_tuplet);
    command.m_tuplet_fits = static_cast<std::int32_t>(fits);
    command.m_tuplet_into = static_cast<std::int32_t>(into);
    command.m_bracketing_type = 3;
    command.m_show_tuplet_ratio = false;
    // The sounding length is the notated total times into over fits. Three eighths played as 3 in
    // the time of 2 give 6/24, reduced to 1/4.
    Score_dur group(info.m_notated_total.m_count * into, info.m_notated_total.m_divis * fits);
    reduceDuration(group);
    command.m_tuplet_group_count = group.m_count;
    command.m_tuplet_group_divis = group.m_divis;
    const bool changed = command.execute(document, layout, state);
    // Cleared whether or not the command changed something; the refusals above keep the selection.
    state.clearSelection();
    return changed;
}

bool actBumpSelection(UI_action_call& call)
{
    return call.m_layout != nullptr && bumpSelection(call.m_document, *call.m_layout, call.m_state, call.m_action);
}

bool actToggleCrossStaff(UI_action_call& call)
{
    return call.m_layout != nullptr && toggleCrossStaff(call.m_document, *call.m_layout, call.m_state);
}

bool actAutoTupulate(UI_action_call& call)
{
    return call.m_layout != nullptr && autoTupulate(call.m_document, *call.m_layout, call.m_state);
}

bool actAddArticulation(UI_action_call& call)
{
    // The table has six entries and the offset is not checked, so this handler may be bound only
    // to the six commands that start at ENUM_UI_COMMAND_ADDH.
    return call.m_layout != nullptr && addArticulation(call.m_document, *call.m_layout, call.m_state,
                                                       kAddedArticulations[call.m_action - ENUM_UI_COMMAND_ADDH]);
}

bool actToggleGhostNotes(UI_action_call& call)
{
    return call.m_layout != nullptr && toggleGhostNotes(call.m_document, *call.m_layout, call.m_state);
}

bool actStemDirection(UI_action_call& call)
{
    return call.m_layout != nullptr &&
           setStemDirection(call.m_document, *call.m_layout, call.m_state,
                            static_cast<std::int32_t>(call.m_action - ENUM_UI_COMMAND_ADSL));
}

bool actArticulationSide(UI_action_call& call)
{
    // The sides do not follow command order: the first command gives 3, the next two give 1 and 2.
    // Binding a fourth command would read past the table.
    static constexpr std::int32_t kSides[] = {3, 1, 2};
    return call.m_layout != nullptr && setArticulationSide(call.m_document, *call.m_layout, call.m_state,
                                                           kSides[call.m_action - ENUM_UI_COMMAND_ASDF]);
}

bool actDurationOfSelection(UI_action_call& call)
{
    // 117-125: 2/1 .. 1/128; 126-134 dotted: 3/1 .. 3/256.
    static constexpr std::uint32_t kCounts[] = {2, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr std::uint32_t kDivisors[] = {1, 1, 2, 4, 8, 16, 32, 64, 128};
    if (call.m_layout == nullptr)
        return false;
    // The dotted block directly follows the nine plain commands, so the remainder gives the same
    // index in both. Index 3 is 1/4 when plain and 3/8 when dotted, as 1 << 3 is 8.
    const std::uint32_t index = (call.m_action - ENUM_UI_COMMAND_SED) % 9;
    const bool dotted = call.m_action >= ENUM_UI_COMMAND_SEDD;
    return setDurationOfSelection(call.m_document, *call.m_layout, call.m_state, dotted ? 3 : kCounts[index],
                                  dotted ? 1u << index : kDivisors[index]);
}

bool actAddIntervalNote(UI_action_call& call)
{
    // The offset itself is the interval number. The result of addIntervalNote is not passed on, so
    // the handler returns false even when notes were added.
    if (call.m_layout != nullptr)
        addIntervalNote(call.m_document, *call.m_layout, call.m_state,
                        static_cast<std::int32_t>(call.m_action - ENUM_UI_COMMAND_SE12_134));
    return false;
}

bool actRespellEnharmonic(UI_action_call& call)
{
    return call.m_layout != nullptr && respellEnharmonic(call.m_document, *call.m_layout, call.m_state);
}

bool actPaletteArticulation(UI_action_call& call)
{
    // The offset is the articulation value without a table between them, so the order of these
    // commands has to match the articulation codes.
    return call.m_layout != nullptr &&
           togglePaletteArticulation(call.m_document, *call.m_layout, call.m_state,
                                     static_cast<std::int32_t>(call.m_action - ENUM_UI_COMMAND_PY4F));
}
