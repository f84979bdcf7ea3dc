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
#include "ui/state/ui_drum_parts.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

// Turns palette picks and on-screen instrument clicks into an edit of the selection, a change of
// the entry template held by UI_midi_ctl, or just new entry settings. The act functions translate
// an action number into a value or a click source and pass it to the choose functions or
// onScreenInstrumentClick. An instrument click may first sound the note, then prepares the
// template, and finally edits the selection or toggles the pitch in the template. In step entry
// single notes are written at once, while chords gather until actInstrumentInsert. Ids of sounding
// notes stay in the entry state until stopOnScreenInstrumentNotes ends them.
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
    // The key must be within 0 to 127 before it is narrowed to 8 bits below; -1 would otherwise
    // turn into 255.
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr || state.entry().instrumentClickKey() < 0 || state.entry().instrumentClickKey() > 127)
        return;
    // The echo always uses voice 1 for both map lookups and the event, whichever voice is being
    // edited.
    const std::uint8_t voice = 1;
    Score_instrument instrument;
    part.maps().instrumentMap(voice).valueAt(state.modes().playPos(), instrument);
    TRules_info rules;
    part.maps().rulesInfoMap(voice).valueAt(state.modes().playPos(), rules);
    Ply_play_event event;
    event.document_id = static_cast<std::uint32_t>(document.documentId());
    event.link_kind = static_cast<std::uint32_t>(instrument.m_playback_link);
    event.track_ref = instrument.m_track_ref;
    event.start = state.modes().playPos();
    event.part_id = part.partId();
    event.voice = voice;
    event.rules_id = rules.m_rules_id;
    event.pitch.spellInKey(static_cast<std::uint8_t>(state.entry().instrumentClickKey()), kTonicC, kModeMajor, false);
    if (state.entry().instrumentClickSource() == kFretboardSource)
        event.string_num = state.entry().fretboardClickedString();
    // A nonzero id is remembered so that the note can be stopped later; 0 leaves nothing to stop.
    const std::int32_t id = dispatcher->startPitch(event);
    if (id != 0)
        state.entry().addOnscreenNote(id);
}

// The clicked note added to the entry template, or taken out of it.
void toggleTemplateNote(Score_model& document, UI_state& state)
{
    UI_midi_ctl* input = state.modes().midiInput().get();
    if (input == nullptr)
        return;
    // The toggle works on a local copy, and the template is replaced only after the command
    // succeeds.
    Core_packet chord(PACKET_NOTES);
    input->entryTemplate(chord);
    const Score_pos position = state.modes().isStepMode() ? input->entryPosition() : state.modes().playPos();
    UI_edit_command command;
    Core_packet_list steps;
    std::vector<std::uint16_t> before;
    std::vector<std::uint16_t> after;
    if (!command.togglePalettePitch(&document, &state, state.selection().partId(), position, chord, steps, before,
                                    after))
        return;
    for (const Core_packet_node* node = steps.firstNode(); node != steps.endNode(); node = node->m_next) {
        const Core_packet& changed = node->m_packet;
        if (changed.type() != PACKET_NOTES)
            continue;
        // A property the result lacks must be removed from the copy too, or strings, symbols and
        // ghost marks of the old pitches would remain beside the new ones. Properties outside this
        // list, such as the duration, keep the template's values.
        for (const std::int32_t property : {PROP_PITCHES, PROP_TAB_STRINGS, PROP_NOTE_SYMBOLS, PROP_GHOST_NOTES,
                                            PROP_SHOW_AS_RHYTHM, PROP_HIDE_STEM}) {
            if (changed.hasProperty(property))
                chord.copyPropertyFrom(property, changed);
            else
                chord.removeProperty(property);
        }
        // Only the first notes packet among the steps supplies the new template.
        break;
    }
    input->setEntryTemplate(chord);
    state.markChanged(UI_change::instrument_panels);
}

}  // namespace

bool chooseNoteValue(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                     std::uint32_t divis)
{
    // Stored before the selection is looked at, so the value serves the next entered note even
    // when nothing is selected, and applyEntryDuration, which is passed no duration, runs after it
    // is set.
    state.setEntryDuration(count, divis, state.modes().isNoteEntryMode());
    if (!state.selection().singleSelectionKind())
        return false;
    return applyEntryDuration(document, layout, state);
}

bool chooseRestValue(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t count,
                     std::uint32_t divis)
{
    // Mode and dots are saved before setRestDuration so that both can be put back on the paths
    // that enter a rest right away.
    const std::uint32_t mode = state.modes().mode();
    const std::int32_t dots = state.entry().dots();
    // In note entry the pick only arms the rest value; this path returns before the saved dots and
    // mode are restored.
    if (state.modes().isNoteEntryMode()) {
        state.setRestDuration(count, divis);
        return false;
    }
    bool changed = false;
    if (state.contextHasNotes(document)) {
        state.setRestDuration(count, divis);
        state.entry().setDots(dots);
        // The rest goes in through the current mode, so the saved mode may come back only after
        // this call.
        changed = insertWithCurrentMode(document, layout, state);
    } else {
        state.clearSelection();
        // stepInputEntryRest is given no position, so the step position has to be moved to the
        // play position first. Without a MIDI input object nothing is entered and the result stays
        // false.
        if (state.modes().midiInput() != nullptr)
            state.modes().midiInput()->setStepPosition(document, state.selection().partId(), state.entry().voices(),
                                                       state.selection().staffNum(), state.modes().playPos());
        state.setRestDuration(count, divis);
        state.entry().setDots(dots);
        if (state.modes().midiInput() != nullptr)
            changed = state.modes().midiInput()->stepInputEntryRest(document, state);
    }
    if (state.modes().mode() != mode)
        state.setUIMode(mode);
    return changed;
}

bool chooseAccidental(Score_model& document, Score_layout& layout, UI_state& state, std::int8_t alteration,
                      std::int8_t quarter, bool force_natural)
{
    if (!state.selection().singleSelectionKind()) {
        if (!state.modes().isNoteEntryMode())
            return false;
        // All three parts must match for the press to count as a repeat. Choosing alteration 1
        // twice first arms it and then clears it, while changing from 1 to -1 simply replaces it.
        const bool same = state.entry().accidental() == alteration && state.entry().accdQuarter() == quarter &&
                          state.entry().accdForceNatural() == force_natural;
        if (same)
            state.enterAccidentalMode(0, 0, false, false);
        else
            state.enterAccidentalMode(alteration, quarter, false, force_natural);
        return false;
    }
    // The accidental goes on the selected note: a key or a palette cell is
    // pressed with the pointer anywhere, seldom on that note.
    const std::uint32_t mode = state.modes().mode();
    // setAccidentalAtNote receives no accidental as an argument, so the entry state must hold it
    // before the call.
    state.enterAccidentalMode(alteration, quarter, true, force_natural);
    const bool changed = setAccidentalAtNote(document, layout, state, state.selection().singleSelectedObject());
    state.setUIMode(mode);
    // The accidental is dropped once it has been placed; after a failed attempt it stays in the
    // entry state.
    if (changed)
        state.enterAccidentalMode(0, 0, false, false);
    return changed;
}

bool onScreenInstrumentClick(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::int32_t source = state.entry().instrumentClickSource();
    // Melody mode: the fretboard's own flag, the piano's and drum pad's
    // shared one; any other source enters single notes.
    bool single = true;
    if (source == kFretboardSource)
        single = state.entry().uiGuitarMelodyMode();
    else if (source == kPianoSource || source == kDrumPadSource)
        single = state.entry().uiInstrumentSingleNoteEntry();
    Score_part* part = document.findPart(state.selection().partId());
    // The echo comes before any editing and does not depend on whether the click changes the
    // document.
    if (state.entry().echoEntry() && part != nullptr)
        soundClickedNote(document, state, *part);

    if (UI_midi_ctl* input = state.modes().midiInput().get()) {
        if (single) {
            // An empty template makes the toggle below produce just the clicked pitch instead of
            // adding to the previous one.
            input->setEntryTemplate(Core_packet(PACKET_NOTES));
        } else {
            // The result is ignored; the call is made for the context packets read next. Their
            // first chord becomes the template, so with C and E there, clicking G gives C-E-G and
            // clicking E leaves C. With no chord among them the template stays as it was.
            state.contextHasNotes(document);
            for (const Core_packet& packet : state.modes().contextPackets()) {
                if (packet.type() == PACKET_NOTES) {
                    input->setEntryTemplate(packet);
                    break;
                }
            }
        }
    }

    // A selection takes precedence: the click edits the selected notes and returns, so the
    // template toggle and step input below are skipped. During a drag this branch is not taken.
    if (!state.pointer().inDrag() && state.selection().hasSelectedObjects()) {
        UI_edit_command command(UI_edit_kind::palette_pitch);
        return command.execute(document, layout, state);
    }
    // A drum pad click outside step and grace mode leaves the template's pitches alone.
    if (source == kPianoSource || source == kFretboardSource || state.modes().isStepMode() ||
        state.modes().isGraceMode())
        toggleTemplateNote(document, state);
    // In chord mode nothing is written here; the template keeps collecting pitches until
    // actInstrumentInsert enters it.
    if (state.modes().isStepMode() && single && state.modes().midiInput() != nullptr)
        return state.modes().midiInput()->stepInputTemplate(document, state);
    return false;
}

namespace {

// A drum pad click while the edited part has no drums is meant for the part
// whose drums the pads show: step entry moves to that part at its position;
// outside step entry the selection does, so that no selected note of the
// edited part takes the drum's pitch.
void moveToDrumPart(Score_model& document, UI_state& state)
{
    UI_midi_ctl* input = state.modes().midiInput().get();
    // Includes the null check, so input may be used without another test wherever step is true.
    const bool step = state.modes().isStepMode() && input != nullptr;
    const std::int32_t partId = step ? input->entryPartId() : state.selection().partId();
    const Score_pos position = step ? input->entryPosition() : state.selection().start();
    Score_part* part = document.findPart(partId);
    // A part that has drum pads at this position keeps the click; a metapart never counts as one.
    if (part != nullptr && !part->isMetapart() && instrumentHasDrumPads(partInstrumentAt(*part, position)))
        return;
    // Part id 0 means that no drum part was found, and the click then stays with the current part.
    const UI_drum_part drums = firstDrumPart(document, position);
    if (drums.m_part_id == 0)
        return;
    // If step entry cannot be started in the drum part, control falls through and the selection is
    // moved there instead.
    if (step && input->startStepEntry(document, state, drums.m_part_id, state.entry().voices(), 1, position))
        return;
    state.clearSelection();
    state.selection().setPartId(drums.m_part_id);
    state.markChanged(UI_change::part_voice);
}

}  // namespace

bool stopOnScreenInstrumentNotes(UI_state& state)
{
    if (Ply_control* dispatcher = getDispatcher()) {
        for (const std::int32_t id : state.entry().onscreenNotes())
            dispatcher->stopPitch(id);
    }
    // The ids are forgotten even without a dispatcher, so a later call never stops the same ids
    // again.
    state.entry().clearOnscreenNotes();
    return false;
}

bool actChooseNoteValue(UI_action_call& call)
{
    // The offset from the first note action selects the table row: ENUM_UI_COMMAND_PND gives 0,
    // the next action 1. The action numbers and both tables must therefore keep the same order.
    const std::uint32_t index = call.m_action - ENUM_UI_COMMAND_PND;
    // Without a layout the selection cannot be edited, but the value is still kept for the next
    // entry.
    if (call.m_layout == nullptr) {
        call.m_state.setEntryDuration(kActionValueCounts[index], kActionValueDivisors[index],
                                      call.m_state.modes().isNoteEntryMode());
        return false;
    }
    return chooseNoteValue(call.m_document, *call.m_layout, call.m_state, kActionValueCounts[index],
                           kActionValueDivisors[index]);
}

bool actChooseRestValue(UI_action_call& call)
{
    // Rests count from their own first action but share the value tables with notes, so equal
    // offsets mean equal durations.
    const std::uint32_t index = call.m_action - ENUM_UI_COMMAND_PRD;
    return call.m_layout != nullptr && chooseRestValue(call.m_document, *call.m_layout, call.m_state,
                                                       kActionValueCounts[index], kActionValueDivisors[index]);
}

bool actChooseAccidental(UI_action_call& call)
{
    const UI_accidental_value& value = kActionAccidentals[call.m_action - ENUM_UI_COMMAND_PNAT];
    // The null test must stay on the left, since the layout is dereferenced in the call; without a
    // layout the pick has no effect.
    return call.m_layout != nullptr && chooseAccidental(call.m_document, *call.m_layout, call.m_state,
                                                        value.m_alteration, value.m_quarter, value.m_force_natural);
}

bool actInstrumentClick(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (call.m_action == ENUM_UI_COMMAND_UIFC) {
        // Must run before the insert state is overwritten below. Coming from another instrument
        // empties the template, while repeated fretboard clicks keep the chord gathered so far.
        if (state.entry().instrumentInsertState() != kFretboardSource && state.modes().midiInput() != nullptr)
            state.modes().midiInput()->setEntryTemplate(Core_packet(PACKET_NOTES));
        state.entry().setInstrumentInsertState(kFretboardSource);
        state.entry().setInstrumentClickSource(kFretboardSource);
    } else {
        // Every action routed here other than the fretboard and piano ones is treated as a drum
        // pad click.
        const std::int32_t source = call.m_action == ENUM_UI_COMMAND_UIPK ? kPianoSource : kDrumPadSource;
        state.entry().setInstrumentInsertState(source);
        state.entry().setInstrumentClickSource(source);
        // The move has to precede onScreenInstrumentClick, which reads the selected part for the
        // echo and checks the selection to decide what to edit.
        if (source == kDrumPadSource)
            moveToDrumPart(call.m_document, state);
    }
    return call.m_layout != nullptr && onScreenInstrumentClick(call.m_document, *call.m_layout, state);
}

bool actInstrumentInsert(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // Outside step entry the entry position is stale.
    if (!state.modes().isStepMode() || state.modes().midiInput() == nullptr || call.m_layout == nullptr)
        return false;
    // Enters the whole gathered template in one step, completing the chord clicks that
    // onScreenInstrumentClick leaves unwritten.
    return state.modes().midiInput()->stepInputTemplate(call.m_document, state);
}
