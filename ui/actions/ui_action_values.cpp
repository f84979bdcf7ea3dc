// The palette's note, rest and accidental values, and clicks on the
// on-screen piano keyboard, fretboard and drum pad.
#include "core/core_enum_codes.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/actions/ui_action_pointer_marks.h"
#include "ui/actions/ui_action_routines.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_event.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score_tools/score_channel.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

constexpr std::int32_t kPianoSource = 1;
constexpr std::int32_t kFretboardSource = 2;
constexpr std::int32_t kDrumPadSource = 3;
constexpr std::int32_t kTonicC = 2;
constexpr std::int32_t kModeMajor = 1;

// Sounds the clicked key with the part's instrument, techniques and rules in
// force at the play position. The stored pitch of a fretboard click is the
// one that sounds, so a capo is already in it.
void soundClickedNote(Score_model& document, UI_state& state, Score_part& part)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr || state.m_instrument_click_key < 0 || state.m_instrument_click_key > 127)
        return;
    const std::uint8_t voice = 1;
    Score_instrument instrument;
    part.maps().instrumentMap(voice).valueAt(state.m_play_pos, instrument);
    TRules_info rules;
    part.maps().rulesInfoMap(voice).valueAt(state.m_play_pos, rules);
    Ply_play_event event;
    event.document_id = static_cast<std::uint32_t>(document.documentId());
    event.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
    event.track_ref = instrument.m_track_ref;
    event.start = state.m_play_pos;
    event.part_id = part.partId();
    event.voice = voice;
    event.rules_id = rules.m_rules_id;
    event.pitch.spellInKey(static_cast<std::uint8_t>(state.m_instrument_click_key), kTonicC, kModeMajor, false);
    if (state.m_instrument_click_source == kFretboardSource)
        event.string_num = state.m_fretboard_clicked_string;
    const std::int32_t id = dispatcher->startPitch(event);
    if (id != 0)
        state.m_onscreen_notes.push_back(id);
}

// The clicked note added to the entry template, or taken out of it.
void toggleTemplateNote(Score_model& document, UI_state& state)
{
    UI_midi_input* input = state.m_midi_input.get();
    if (input == nullptr)
        return;
    Core_packet chord(PACKET_NOTES);
    if (const Core_packet* pending = input->entryTemplate())
        chord = *pending;
    const Score_pos position = state.isStepMode() ? input->stepPosition() : state.m_play_pos;
    UI_edit_command command;
    Core_packet_list steps;
    std::vector<std::uint16_t> before;
    std::vector<std::uint16_t> after;
    if (!command.togglePalettePitch(&document, &state, state.selection().partId(), position, chord, steps, before, after))
        return;
    for (const Core_packet_node* node = steps.firstNode(); node != steps.endNode(); node = node->m_next) {
        const Core_packet& changed = node->m_packet;
        if (changed.type() != PACKET_NOTES)
            continue;
        for (const std::int32_t property : {PROP_PITCHES, PROP_TAB_STRINGS, PROP_NOTE_SYMBOLS, PROP_GHOST_NOTES,
                                            PROP_SHOW_AS_RHYTHM, PROP_HIDE_STEM}) {
            if (changed.hasProperty(property))
                chord.copyPropertyFrom(property, changed);
            else
                chord.removeProperty(property);
        }
        break;
    }
    input->setEntryTemplate(chord);
    state.m_needs_ui_instrument_update = true;
}

}  // namespace

bool chooseNoteValue(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                     std::uint32_t divis)
{
    state.setEntryDuration(count, divis, state.isNoteEntryMode());
    if (!state.selection().singleSelectionKind())
        return false;
    return applyEntryDuration(document, layout, state);
}

bool chooseRestValue(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                     std::uint32_t divis)
{
    const std::uint32_t mode = state.m_uimode;
    const std::int32_t dots = state.m_entry_dots;
    if (state.isNoteEntryMode()) {
        state.setRestDuration(count, divis);
        return false;
    }
    bool changed = false;
    if (state.contextHasNotes(document)) {
        state.setRestDuration(count, divis);
        state.m_entry_dots = dots;
        changed = insertWithCurrentMode(document, layout, state);
    } else {
        state.clearSelection();
        if (state.m_midi_input != nullptr)
            state.m_midi_input->setStepPosition(document, state.selection().partId(), state.m_entry_voices,
                                                state.selection().staffNum(), state.m_play_pos);
        state.setRestDuration(count, divis);
        state.m_entry_dots = dots;
        if (state.m_midi_input != nullptr)
            changed = state.m_midi_input->stepRest(document, layout, state, state.entryDurationWithDots());
    }
    if (state.m_uimode != mode)
        state.setUIMode(mode);
    return changed;
}

bool chooseAccidental(Score_model& document, Score_layout& layout, UI_state& state, std::int8_t alteration,
                      std::int8_t quarter, bool force_natural)
{
    if (!state.selection().singleSelectionKind()) {
        if (!state.isNoteEntryMode())
            return false;
        const bool same = state.m_entry_accidental == alteration && state.m_entry_accd_quarter == quarter &&
                          state.m_entry_accd_force_natural == force_natural;
        if (same)
            state.enterAccidentalMode(0, 0, false, false);
        else
            state.enterAccidentalMode(alteration, quarter, false, force_natural);
        return false;
    }
    // The accidental goes on the selected note: a key or a palette cell is
    // pressed with the pointer anywhere, seldom on that note.
    const std::uint32_t mode = state.m_uimode;
    state.enterAccidentalMode(alteration, quarter, true, force_natural);
    const bool changed = setAccidentalAtNote(document, layout, state, state.selection().singleSelectedObject());
    state.setUIMode(mode);
    if (changed)
        state.enterAccidentalMode(0, 0, false, false);
    return changed;
}

bool onScreenInstrumentClick(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::int32_t source = state.m_instrument_click_source;
    // Melody mode: the fretboard's own flag, the piano's and drum pad's
    // shared one; any other source enters single notes.
    bool single = true;
    if (source == kFretboardSource)
        single = state.m_ui_guitar_melody_mode;
    else if (source == kPianoSource || source == kDrumPadSource)
        single = state.m_ui_instrument_single_note_entry;
    Score_part* part = document.findPart(state.selection().partId());
    if (state.m_echo_entry && part != nullptr)
        soundClickedNote(document, state, *part);

    if (UI_midi_input* input = state.m_midi_input.get()) {
        if (single) {
            input->setEntryTemplate(Core_packet(PACKET_NOTES));
        } else {
            state.contextHasNotes(document);
            for (const Core_packet& packet : state.m_context_packets) {
                if (packet.type() == PACKET_NOTES) {
                    input->setEntryTemplate(packet);
                    break;
                }
            }
        }
    }

    if (!state.pointer().inDrag() && state.selection().hasSelectedObjects()) {
        UI_edit_command command(UI_edit_kind::palette_pitch);
        return command.execute(document, layout, state);
    }
    if (source == kPianoSource || source == kFretboardSource || state.isStepMode() || state.isGraceMode())
        toggleTemplateNote(document, state);
    if (state.isStepMode() && single && state.m_midi_input != nullptr)
        return state.m_midi_input->stepInputTemplate(document, layout, state);
    return false;
}

bool stopOnScreenInstrumentNotes(UI_state& state)
{
    if (Ply_control* dispatcher = getDispatcher()) {
        for (const std::int32_t id : state.m_onscreen_notes)
            dispatcher->stopPitch(id);
    }
    state.m_onscreen_notes.clear();
    return false;
}

bool actChooseNoteValue(UI_action_call& call)
{
    const std::uint32_t index = call.m_action - ENUM_UI_COMMAND_PND;
    if (call.m_layout == nullptr) {
        call.m_state.setEntryDuration(kActionValueCounts[index], kActionValueDivisors[index],
                                      call.m_state.isNoteEntryMode());
        return false;
    }
    return chooseNoteValue(call.m_document, *call.m_layout, call.m_state, kActionValueCounts[index],
                           kActionValueDivisors[index]);
}

bool actChooseRestValue(UI_action_call& call)
{
    const std::uint32_t index = call.m_action - ENUM_UI_COMMAND_PRD;
    return call.m_layout != nullptr && chooseRestValue(call.m_document, *call.m_layout, call.m_state,
                                                       kActionValueCounts[index], kActionValueDivisors[index]);
}

bool actChooseAccidental(UI_action_call& call)
{
    const UI_accidental_value& value = kActionAccidentals[call.m_action - ENUM_UI_COMMAND_PNAT];
    return call.m_layout != nullptr && chooseAccidental(call.m_document, *call.m_layout, call.m_state,
                                                        value.m_alteration, value.m_quarter, value.m_force_natural);
}

bool actInstrumentClick(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (call.m_action == ENUM_UI_COMMAND_UIFC) {
        if (state.m_instrument_insert_state != kFretboardSource && state.m_midi_input != nullptr)
            state.m_midi_input->setEntryTemplate(Core_packet(PACKET_NOTES));
        state.m_instrument_insert_state = kFretboardSource;
        state.m_instrument_click_source = kFretboardSource;
    } else {
        const std::int32_t source = call.m_action == ENUM_UI_COMMAND_UIPK ? kPianoSource : kDrumPadSource;
        state.m_instrument_insert_state = source;
        state.m_instrument_click_source = source;
    }
    return call.m_layout != nullptr && onScreenInstrumentClick(call.m_document, *call.m_layout, state);
}

bool actInstrumentInsert(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // Outside step entry the entry position is stale.
    if (!state.isStepMode() || state.m_midi_input == nullptr || call.m_layout == nullptr)
        return false;
    return state.m_midi_input->stepInputTemplate(call.m_document, *call.m_layout, state);
}
