// The ways out of a tool: the escape key and the palette's arrow.
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/actions/ui_panel_set.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "ui/actions/ui_action_audition.h"
#include "ui/actions/ui_actions.h"
#include "ui/actions/ui_panel_set.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

namespace {

constexpr std::uint32_t kEscapeStopPlayOrRecord = 169;

// The entry head and ghost flag back to plain notes; the cursor redrawn.
void escapeEntryLook(UI_state& state)
{
    state.markChanged(UI_change::cursor);
    state.markChanged(UI_change::redraw);
    state.entry().setNoteSymbol(0);
    state.entry().setGhostNoteEntry(false);
}

// Everything that sounds stops; the audition lists are forgotten with it, so
// the next audition sounds its pitch afresh.
void escapeAllNotesOff(UI_state& state)
{
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->requestAllNotesOff();
    forgetAudition(state);
}

// Idle links (or a start still waiting) are reset.
void escapeResetWhenIdle(const UI_state& state)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher != nullptr && (!dispatcher->isPlaying() || state.modes().isPlayWaiting()))
        dispatcher->requestReset();
}

bool escapePlayingOrRecording(const UI_state& state)
{
    const Ply_control* dispatcher = getDispatcher();
    return state.modes().isPlaying() || (dispatcher != nullptr && dispatcher->isPlaying()) ||
           state.modes().isRecordingMode();
}

bool escapeStopPlayOrRecord(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels)
{
    return runAction(document, layout, state, panels, kEscapeStopPlayOrRecord);
}

// The notes still held for step entry are entered.
bool escapeFlushStepEntry(Score_model& document, Score_layout* /*layout*/, UI_state& state)
{
    UI_midi_ctl* input = state.modes().midiInput().get();
    return input != nullptr && input->flushStepChord(document, state);
}

}  // namespace

bool escapeTool(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels)
{
    escapeEntryLook(state);
    escapeAllNotesOff(state);
    if (UI_midi_ctl* input = state.modes().midiInput().get())
        input->setEntryTemplate(Core_packet(PACKET_NOTES));
    state.markChanged(UI_change::instrument_panels);
    escapeResetWhenIdle(state);
    if (panels != nullptr) {
        panels->hideTextFormatBar();
        panels->releaseAllKeys();
        panels->releaseAllPads();
    }
    if (escapePlayingOrRecording(state))
        return escapeStopPlayOrRecord(document, layout, state, panels);
    if (state.modes().isStepMode()) {
        const bool inserted = escapeFlushStepEntry(document, layout, state);
        state.setUIMode(kModeSelect);
        return inserted;
    }
    if (state.modes().isGestureMode() && !state.pointer().gesture().isEmpty()) {
        state.pointer().gestureForUpdate().clear();
    } else if (state.modes().isSelectMode()) {
        state.clearSelection();
        state.pointer().gestureForUpdate().clear();
        state.clearKeySequence();
    } else {
        state.setUIMode(kModeSelect);
    }
    return false;
}

bool leavePaletteTool(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels)
{
    escapeEntryLook(state);
    escapeAllNotesOff(state);
    escapeResetWhenIdle(state);
    bool changed = false;
    // The stop ends step entry at the caret: the held notes are entered all
    // the same.
    const bool step = state.modes().isStepMode();
    if (escapePlayingOrRecording(state))
        changed = escapeStopPlayOrRecord(document, layout, state, panels);
    if (step)
        changed = escapeFlushStepEntry(document, layout, state) || changed;
    state.pointer().gestureForUpdate().clear();
    state.clearKeySequence();
    state.setUIMode(kModeSelect);
    return changed;
}

bool actEscape(UI_action_call& call)
{
    return escapeTool(call.m_document, call.m_layout, call.m_state, call.m_panels);
}

bool actLeaveTool(UI_action_call& call)
{
    return leavePaletteTool(call.m_document, call.m_layout, call.m_state, call.m_panels);
}
