// Respelling the note head under the pointer, and the letter and bump keys
// of step entry.
#include "ui/actions/ui_action_respell.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/document/score_part_maps.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "ui/actions/ui_action_audition.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_items.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_actions.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

using entry_reads::control;

// "Sounding pitch" codes of the letters A to G.
constexpr std::int32_t kLetterCodes[] = {17, 20, 2, 5, 8, 11, 14};

// On these staves a vertical position stands for a string or a percussion sound rather than a
// letter name, so another spelling has no meaning there.
bool refusesRespelling(std::int32_t staff_type)
{
    return staff_type == ENUM_STAFF_TYPE_TABLATURE || staff_type == ENUM_STAFF_TYPE_PERCUSSION ||
           staff_type == ENUM_STAFF_TYPE_DRUM_SET;
}

// Returns a copy of the table's items, so callers may keep pointers into the result while the part
// itself is edited. A marker the part does not have gives an empty list.
std::vector<Score_rhythm_item> measureItems(Score_part& part, std::uint8_t voice, std::uint8_t staff,
                                            std::uint32_t marker)
{
    if (!part.hasMarker(marker))
        return {};
    Score_rhythm_table table;
    // Staff numbers count from 1 and the vector from 0: staff 2 reads staves()[1]. A number
    // outside the part's staves builds the table without a staff set.
    if (staff >= 1 && staff <= part.staves().size())
        table.setStaff(part.staves()[staff - 1u]);
    table.build(part, voice, staff, marker, 0, false, false);
    return table.m_items;
}

// The entered pitch sounded with the part's instrument and rules at the
// position; the event is remembered so that it can be stopped.
void echoEnteredPitch(Score_model& document, UI_state& state, Score_part& part, std::uint8_t voice,
                      const Score_pos& position, const Score_pitch& pitch)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    // The audition event supplies the part's settings at the position; only its pitch is replaced
    // by the entered one.
    Ply_play_event event = auditionEventAt(document, part, voice, position);
    event.pitch = pitch;
    const std::int32_t id = dispatcher->startPitch(event);
    // An id of zero is not remembered, so there is no note to stop later.
    if (id != 0)
        state.entry().addAuditionNote(static_cast<std::uint32_t>(id));
}

}  // namespace

// Works in three stages: find the chord at the pointer in the current voice, respell each head on
// the pointed staff degree in a copy of its pitch codes, then write the codes back as one undo
// step. Every early return leaves the document untouched.
bool respellNoteAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    const TPoint_info& info = state.pointer().pointerInfo();
    if (!state.pointer().hasPointerInfo() || refusesRespelling(info.m_staff_type))
        return false;
    // When the pointer is not over a position, the next one is taken; if that has no marker
    // either, the call gives up below.
    const Score_pos at = info.m_over_pos.m_marker != kNoMarker ? info.m_over_pos : info.m_next_pos;
    const Score_sys_staff* staff = layout.staffAtRef(info.m_lox);
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (staff == nullptr || part == nullptr || at.m_marker == kNoMarker)
        return false;
    const std::uint8_t voice = state.currentVoice(info.m_staff_num);
    // A layout staff can show the data of a differently numbered staff; zero means that both
    // numbers are the same.
    const std::uint8_t data_staff = staff->m_data_staff_num != 0 ? staff->m_data_staff_num : staff->m_staff_num;
    const std::vector<Score_rhythm_item> items = measureItems(*part, voice, data_staff, at.m_marker);
    const Score_rhythm_item* item = nullptr;
    // Takes the first item that is not a rest and starts at or after the pointer's position, so a
    // rest under the pointer is passed over in favour of a later note in the measure.
    for (const Score_rhythm_item& candidate : items) {
        if (!candidate.m_rest && positionAtOrBefore(at, candidate.m_start)) {
            item = &candidate;
            break;
        }
    }
    std::size_t index = 0;
    bool missing = false;
    // Packet index 0 is treated as not found, as is a failed lookup.
    if (item == nullptr || !indexOfTypeAtPos(*part, item->m_start, item->m_voice, PACKET_NOTES, index, missing) ||
        index == 0)
        return false;
    const Core_packet& packet = part->packetList().packetAt(index);
    std::vector<std::uint16_t> old_codes;
    packet.getUInt16Vector(PROP_PITCHES, old_codes);
    // The old codes are kept beside the new ones for two uses: to detect that nothing changed, and
    // to let the attachments be matched to the pitches they hung on.
    std::vector<std::uint16_t> new_codes = old_codes;

    Score_instrument instrument;
    part->maps().instrumentMap(item->m_voice).valueAt(item->m_start, instrument);
    const std::int32_t capo = part->tabTuningAt(item->m_start).capo();
    TKeysig_info key;
    // The key signature maps are counted from staff 1; a staff beyond them leaves the key at its
    // default.
    if (data_staff <= part->maps().keysig_maps.size())
        part->maps().keysigMap(data_staff).valueAt(item->m_start, key);
    // Every head on the degree is respelled, so a chord holding both C and C sharp has both
    // changed.
    for (const Score_rhythm_note& note : item->m_notes) {
        // Note ids count up from kItemFirstNote, so kItemFirstNote + 2 addresses new_codes[2]. A
        // smaller id would wrap to a huge index here, and the test below rejects it before n is
        // used.
        const std::size_t n = static_cast<std::size_t>(note.m_note_id - kItemFirstNote);
        if (note.m_staff_pos != info.m_staff_deg || note.m_note_id < kItemFirstNote || n >= new_codes.size())
            continue;
        Score_pitch pitch;
        pitch.fromCode(new_codes[n]);
        // The alternative is chosen on the pitch as the staff displays it, with instrument, key
        // and capo taken into account. The second transposition then takes the result back to the
        // form in which codes are stored.
        layout.transposeOneForDisplay(instrument, pitch, key, capo);
        pitch.enharmonicAlternative();
        layout.transposeOneRecordForDisplay(instrument, pitch, key, capo);
        new_codes[n] = pitch.toCode();
    }
    // A click off every head would rewrite the chord unchanged and leave an
    // empty undo step behind.
    if (new_codes == old_codes)
        return false;

    Core_packet change(PACKET_NOTES);
    change.setUInt16Vector(PROP_PITCHES, new_codes);
    Core_packet_list delta;
    // The order of the delta counts: it names the part, moves to the packet's index, and then sets
    // the pitches there. Only PROP_PITCHES is in the change.
    delta.pushBack(control(PROP_DELTA_EDIT_PART, part->partId()));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    appendPropsetPair(change, delta);
    applyAsNewStep(document, delta);
    // Ties, slides and bends name the pitch they hang on: they follow the
    // new spelling in the same undo step.
    Core_packet_list attachments;
    // item points into the local items copy, so it still holds the voice and start after the pitch
    // delta has been applied. The final false joins this delta to the step opened by
    // applyAsNewStep.
    if (updatePitchAttachments(document, static_cast<std::int32_t>(part->partId()), item->m_voice, item->m_start,
                               old_codes, new_codes, attachments))
        applyDeltaStep(document, attachments, false);
    return true;
}

bool stepEntryPitchLetter(Score_model& document, Score_layout& /*layout*/, UI_state& state, std::uint32_t action)
{
    // The letter actions are consecutive, so the offset from the first picks the code: 238 gives
    // index 0, the A code 17, and 244 gives index 6, the G code 14. Testing the lower bound first
    // keeps the unsigned subtraction below from wrapping.
    if (action < ENUM_UI_COMMAND_SEPA || action >= ENUM_UI_COMMAND_SEPA + std::size(kLetterCodes))
        return false;
    UI_midi_ctl* input = state.modes().midiInput().get();
    if (input == nullptr)
        return false;
    // Read before the pitch is entered, because entry can move the position on and the echo must
    // use the place where the note went.
    const Score_pos position = input->entryPosition();
    Score_pitch pitch;
    const bool entered = input->stepInputPitch(document, state, kLetterCodes[action - ENUM_UI_COMMAND_SEPA], pitch);
    // The echo is only an extra: a missing part or dispatcher leaves the result of the entry
    // unchanged.
    if (entered && state.entry().echoEntry()) {
        if (Score_part* part = document.findPart(input->entryPartId()))
            echoEnteredPitch(document, state, *part, state.currentVoice(input->entryStaff()), position, pitch);
    }
    return entered;
}

// Bumps by way of the selection: the chord entered last is selected, the ordinary bump action runs
// on it, and the selection is cleared. Whatever the user had selected before is lost.
bool stepEntryBump(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    UI_midi_ctl* input = state.modes().midiInput().get();
    Score_part* part = input != nullptr ? document.findPart(input->entryPartId()) : nullptr;
    if (part == nullptr)
        return false;
    const std::uint8_t staff = input->entryStaff();
    const Score_pos position = input->lastEntryPosition();
    // Without a last entry position the call ends before the selection is touched.
    if (position.m_marker == kNoMarker)
        return false;
    state.clearSelection();
    // Voice is not compared, so every item of the staff that starts exactly at the position is
    // selected.
    for (const Score_rhythm_item& item : measureItems(*part, 0, staff, position.m_marker)) {
        if (!positionsEqual(item.m_start, position) || item.m_staff != staff)
            continue;
        Score_selection record;
        record.m_sel_type = 1;
        record.m_from_pos = item.m_start;
        record.m_packet_objnum = item.m_objnum;
        record.m_screen_objnum = item.m_objnum;
        // The whole-object value makes the record stand for the complete chord instead of a single
        // head.
        record.m_packet_objsub = kItemWholeObject;
        record.m_screen_objsub = kItemWholeObject;
        record.m_part_id = static_cast<std::int32_t>(part->partId());
        record.m_staff_num = staff;
        record.m_data_staff_num = staff;
        record.m_score_obj_type = kSelectedNotes;
        state.addSelectedObject(record);
    }
    // Any action other than ENUM_UI_COMMAND_SEBU bumps down, so callers must pass only the two
    // bump actions.
    const bool changed = runAction(document, &layout, state, nullptr,
                                   action == ENUM_UI_COMMAND_SEBU ? ENUM_UI_COMMAND_BMUP : ENUM_UI_COMMAND_BMDN);
    state.clearSelection();
    return changed;
}

void registerEnharmonicPlacement()
{
    registerPlacementRoutine(kModeEnharmonicTool, respellNoteAtPointer);
}

bool actStepEntryLetter(UI_action_call& call)
{
    return call.m_layout != nullptr &&
           stepEntryPitchLetter(call.m_document, *call.m_layout, call.m_state, call.m_action);
}

// A tie can be entered in any mode, while rest entry and deletion also demand step mode. Rest
// entry is refused without a layout, although the layout is not passed on.
bool actStepEntry(UI_action_call& call)
{
    UI_state& state = call.m_state;
    UI_midi_ctl* input = state.modes().midiInput().get();
    if (input == nullptr)
        return false;
    switch (call.m_action) {
    case ENUM_UI_COMMAND_STEN:
        return input->stepInputTie(call.m_document, state);
    case ENUM_UI_COMMAND_MREN:
        return state.modes().isStepMode() && call.m_layout != nullptr &&
               input->stepInputEntryRest(call.m_document, state);
    case ENUM_UI_COMMAND_DLEN:
        return state.modes().isStepMode() && input->stepInputDelete(call.m_document, state);
    default:
        return false;
    }
}

bool actStepEntryBump(UI_action_call& call)
{
    return call.m_layout != nullptr && stepEntryBump(call.m_document, *call.m_layout, call.m_state, call.m_action);
}
