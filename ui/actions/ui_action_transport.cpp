// Starting playback from the editing state.
#include "ui/actions/ui_action_transport.h"

#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/state/ui_midi_input.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

namespace {

// End modes of the dispatcher: hold for a trigger, or stop.
constexpr std::int32_t kEndHoldForTrigger = 1;
constexpr std::int32_t kEndStop = 2;

constexpr std::uint32_t kStartPlayback = 164;
constexpr std::uint32_t kStartPlayOrRecord = 165;
constexpr std::uint32_t kPlayOrStop = 166;
constexpr std::uint32_t kStopPlayback = 168;
constexpr std::uint32_t kStopPlayOrRecord = 169;
constexpr std::uint32_t kPlaybackLayoutReset = 170;
constexpr std::uint32_t kStopAutovamp = 175;
constexpr std::uint32_t kTriggerResume = 178;
constexpr std::uint32_t kJumpStop = 198;
constexpr std::int32_t kTriggerResumeCode = 4;
constexpr std::int32_t kJumpStopKind = 1;

// The command an action stands for in the current play state.
std::uint32_t transportCommand(std::uint32_t action, const UI_state& state, bool playing)
{
    switch (action) {
    case kStartPlayOrRecord:
        return playing || state.isPlayWaiting() ? kTriggerResume : kStartPlayback;
    case kPlayOrStop:
        if (!playing)
            return kStartPlayback;
        if (state.isPlayWaiting())
            return kTriggerResume;
        if (state.isVamping())
            return kStopAutovamp;
        return state.isPerformMode() ? kJumpStop : kStopPlayback;
    case kStopPlayOrRecord:
        return state.isPerformMode() ? kJumpStop : kStopPlayback;
    case kPlaybackLayoutReset:
        return playing ? kStartPlayback : 0;
    default:
        return action;
    }
}

}  // namespace

void startPlayback(Score_model& document, Score_layout* layout, UI_state& state)
{
    (void)layout;
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    const Score_pos start = state.m_play_pos;
    const Score_pos end = state.hasRangeSelection() ? state.m_sel_end : Score_pos{};
    state.m_return_pos = start;
    // One document plays at a time: whatever plays stops at once.
    if (dispatcher->isPlaying())
        dispatcher->stopNow();
    dispatcher->resetPlayOptions();
    // Untriggered: a triggered start waits for a trigger key, which the
    // transport does not serve yet.
    dispatcher->setTriggerOptions(false, 0, 0, true, state.m_damper_active);
    dispatcher->setMetronome(state.m_metronome_in_playback);
    dispatcher->setEndMode(state.isPerformMode() ? kEndHoldForTrigger : kEndStop, false);
    Ply_play_options options;
    if (!dispatcher->compileScore(document, options))
        return;
    dispatcher->requestPlay(start, end);
}

// "Engage step": step entry at the caret, or, in step entry, the gathered
// chord written and entry left.
bool toggleStepEntry(UI_action_call& call)
{
    UI_state& state = call.m_state;
    UI_midi_input* input = state.m_midi_input.get();
    if (input == nullptr)
        return false;
    if (state.isStepMode()) {
        const bool changed =
            call.m_layout != nullptr && input->flushPending(call.m_document, *call.m_layout, state);
        state.setUIMode(kModeSelect);
        return changed;
    }
    input->startStepEntry(call.m_document, state, state.m_sel_part_id, state.m_entry_voices, state.m_sel_staff_num,
                          state.m_sel_start);
    return false;
}

bool actTransport(UI_action_call& call)
{
    if (call.m_action == ENUM_UI_COMMAND_ENGE)
        return toggleStepEntry(call);
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return false;
    UI_state& state = call.m_state;
    const bool playing = dispatcher->isPlaying();
    // Started from the keys or the menus, playback runs untriggered.
    if ((call.m_action == kStartPlayOrRecord || call.m_action == kPlayOrStop) && !playing)
        state.m_trigger_active = false;
    switch (transportCommand(call.m_action, state, playing)) {
    case kStartPlayback:
        startPlayback(call.m_document, call.m_layout, state);
        break;
    case kStopPlayback:
        dispatcher->requestStop();
        break;
    case kTriggerResume:
        dispatcher->trigger(kTriggerResumeCode, state.m_trigger_intensity, 0.0f);
        break;
    case kStopAutovamp:
        dispatcher->releaseHold();
        break;
    case kJumpStop:
        dispatcher->jump(kJumpStopKind);
        break;
    default:
        break;
    }
    return false;
}

bool isTransportActionBound(std::uint32_t action)
{
    return action == ENUM_UI_COMMAND_ENGE || action == kStartPlayback || action == kStartPlayOrRecord ||
           action == kPlayOrStop ||
           (action >= kStopPlayback && action <= kPlaybackLayoutReset) || action == kJumpStop;
}
