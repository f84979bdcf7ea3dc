// The transport actions and the start of playback from the editing state.
#include "ui/actions/ui_action_transport.h"

#include "core/core_enum_codes.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// End modes of the dispatcher: hold for a trigger, or stop.
constexpr std::int32_t kEndHoldForTrigger = 1;
constexpr std::int32_t kEndStop = 2;

// Trigger codes of the dispatcher.
constexpr std::int32_t kTriggerNext = 2;
constexpr std::int32_t kTriggerResume = 4;
constexpr std::int32_t kTriggerFadeOut = 8;
constexpr std::int32_t kTriggerFadeIn = 9;
constexpr std::int32_t kTriggerSuddenVamp = 10;
// Fade times in seconds.
constexpr float kFadeSlow = 6.0f;
constexpr float kFadeFast = 1.0f;

// Tempo nudges.
constexpr float kNudgeFaster = 1.03f;
constexpr float kNudgeSlower = 0.97f;

// The jump codes of "Jump stop" .. "Jump trigger next", in action order;
// 205 is not a jump.
constexpr std::int32_t kJumpCodes[] = {1, 2, 3, 5, 6, 7, 8, 0, 9, 10, 11, 12};

// One dispatcher serves all documents, so playing alone does not tell whether this document is the
// one being heard; the document ids have to be compared.
bool playsThisDocument(const Ply_control& dispatcher, const Score_model& document)
{
    return dispatcher.playingDocument() == document.documentId();
}

// The command an action stands for in the current play state.
std::uint32_t transportCommand(std::uint32_t action, UI_state& state, bool playing)
{
    switch (action) {
    case ENUM_UI_COMMAND_STRT:
        // Starting from rest clears the trigger flag left by an earlier triggered start. TREN is
        // not translated here and sets the flag itself in performCommand.
        if (!playing)
            state.modes().setTriggerActive(false);
        // While recording is engaged and waiting, the start key begins the recording instead of
        // playback.
        if (state.modes().isRengMode())
            return ENUM_UI_COMMAND_STRC;
        // If something already plays or waits, the start key becomes a resume trigger and does not
        // start over from the play position.
        return playing || state.modes().isPlayWaiting() ? ENUM_UI_COMMAND_TRRS : ENUM_UI_COMMAND_STRP;
    case ENUM_UI_COMMAND_PLSP:
        if (state.modes().isRengMode())
            return ENUM_UI_COMMAND_STRC;
        if (!playing) {
            state.modes().setTriggerActive(false);
            return ENUM_UI_COMMAND_STRP;
        }
        // The order of these tests decides what one key does during playback. A running recording
        // is stopped first; a waiting dispatcher gets the resume trigger, even while recording;
        // then a vamp is released; only then does the key stop, as a jump in perform mode and
        // plainly otherwise.
        if (state.modes().isRecordingMode() && !state.modes().isPlayWaiting())
            return ENUM_UI_COMMAND_STPC;
        if (state.modes().isPlayWaiting())
            return ENUM_UI_COMMAND_TRRS;
        if (state.modes().isVamping())
            return ENUM_UI_COMMAND_PLSV;
        return state.modes().isPerformMode() ? ENUM_UI_COMMAND_JSTP : ENUM_UI_COMMAND_STPP;
    case ENUM_UI_COMMAND_STOP:
        if (state.modes().isPerformMode())
            return ENUM_UI_COMMAND_JSTP;
        return state.modes().isRecordingMode() ? ENUM_UI_COMMAND_STPC : ENUM_UI_COMMAND_STPP;
    case ENUM_UI_COMMAND_PLLY:
        // This restarts only what is already playing. When idle it becomes command 0, which falls
        // to the default of performCommand and does nothing.
        return playing ? ENUM_UI_COMMAND_STRP : 0;
    case ENUM_UI_COMMAND_PLRT:
        // In perform mode, return and rewind are handed to the dispatcher as jumps; outside it
        // they move the play position and caret in the editing state.
        return state.modes().isPerformMode() ? ENUM_UI_COMMAND_JRET : ENUM_UI_COMMAND_PLRT;
    case ENUM_UI_COMMAND_PLRW:
        return state.modes().isPerformMode() ? ENUM_UI_COMMAND_JBEG : ENUM_UI_COMMAND_PLRW;
    case ENUM_UI_COMMAND_PLVM:
        // The same key fires the vamp trigger when triggering is on and otherwise toggles the
        // dispatcher's hold.
        return state.modes().isTriggering() ? ENUM_UI_COMMAND_TRVM : ENUM_UI_COMMAND_TGVM;
    default:
        return action;
    }
}

// The play position, the caret and the position to show all go to position.
void placeEverythingAt(UI_state& state, const Score_pos& position)
{
    state.setPlayPos(position);
    // Start and end get the same position, so what remains is a caret and not a range that would
    // limit the next playback.
    state.selection().setStart(position);
    state.selection().setEnd(position);
    state.selection().setMovePos(position);
    state.markChanged(UI_change::redraw);
}

// "Return playback": back to the return position, or to the score's start
// when already there.
void returnPlayback(Ply_control& dispatcher, Score_model& document, UI_state& state, bool playing)
{
    if (playing)
        dispatcher.requestStop();
    const Score_pos score_start(document.metapart().firstMarker(), 0, 1, 1);
    // The comparison has to come before the positions are moved. A first press goes to the return
    // position; a second finds the play position already there and goes to the score's start. That
    // start then becomes the return position, so further presses stay on it.
    const Score_pos target = positionsEqual(state.modes().playPos(), state.selection().returnPos())
                                 ? score_start
                                 : state.selection().returnPos();
    state.clearSelection();
    placeEverythingAt(state, target);
    state.selection().setReturnPos(target);
}

// "Engage step": step entry at the caret, or at the first selected object
// of a part (a clicked note or rest leaves the caret where it was); in step
// entry, the gathered chord written and entry left.
bool toggleStepEntry(Score_model& document, Score_layout* /*layout*/, UI_state& state)
{
    UI_midi_ctl* input = state.modes().midiInput().get();
    if (input == nullptr)
        return false;
    // Leaving step entry reports whether writing the gathered chord changed the document. The
    // chord is flushed before the mode is left.
    if (state.modes().isStepMode()) {
        const bool changed = input->flushStepChord(document, state);
        state.setUIMode(kModeSelect);
        return changed;
    }
    std::int32_t part_id = state.selection().partId();
    std::uint8_t staff = state.selection().staffNum();
    Score_pos at = state.selection().start();
    if (state.selection().hasSelectedObjects()) {
        const Score_selection& first = state.selection().objects().front();
        // Only the first selected object is looked at, and it replaces the caret only if it is a
        // packet of a real part with a valid marker. Otherwise part, staff and position all stay
        // those of the caret, so the three never mix.
        if (first.m_sel_type == kSelectionPartPacket && first.m_part_id > 0 && first.m_from_pos.m_marker != 0) {
            part_id = first.m_part_id;
            // A data staff of 0 means it is not set; the displayed staff number is used then.
            staff = first.m_data_staff_num != 0 ? first.m_data_staff_num : first.m_staff_num;
            at = first.m_from_pos;
        }
    }
    input->startStepEntry(document, state, part_id, state.entry().voices(), staff, at);
    return false;
}

// "Engage record" waits in 'reng' at the caret; "Engage overdub" starts at
// once.
bool engageRecording(Score_model& document, Score_layout* layout, UI_state& state, bool overdub)
{
    UI_midi_ctl* input = state.modes().midiInput().get();
    // Part 0 means the caret is in no part, so there is nothing to record into.
    if (input == nullptr || layout == nullptr || state.selection().partId() == 0)
        return false;
    input->engageRecord(document, *layout, state, state.selection().partId(), state.selection().staffNum(),
                        state.selection().start(), overdub);
    // engageRecord shows its success through the mode, so an overdub starts only if the waiting
    // mode was really entered.
    if (overdub && state.modes().isRengMode())
        input->startRecord(document, state);
    return false;
}

// Step 5 of the transport: what a command does.
bool performCommand(Ply_control& dispatcher, Score_model& document, Score_layout* layout, UI_state& state,
                    std::uint32_t command, bool playing)
{
    // Most commands return false because they act on the dispatcher or the editing state. The
    // result can be true only where a take, a dub or a step chord is finished and reports a change
    // to the document.
    const float intensity = state.entry().triggerIntensity();
    switch (command) {
    case ENUM_UI_COMMAND_STRP:
        startPlayback(document, layout, state);
        return false;
    case ENUM_UI_COMMAND_TREN:
        // The flag must be set before startPlayback, which passes it on to the dispatcher's
        // trigger options.
        state.modes().setTriggerActive(true);
        startPlayback(document, layout, state);
        return false;
    case ENUM_UI_COMMAND_STPP:
        dispatcher.requestStop();
        return false;
    case ENUM_UI_COMMAND_STPC:
        state.markChanged(UI_change::redraw);
        // The stop is requested before the take is finished. The mode then tells which kind of
        // take it was; if recording was only engaged and had not begun, the mode goes back to
        // select and nothing is written.
        dispatcher.requestStop();
        if (state.modes().isRecordMode() && state.modes().midiInput() != nullptr)
            return state.modes().midiInput()->finishRecord(document, state);
        if (state.modes().isVelocityDubMode() && state.modes().midiInput() != nullptr)
            return state.modes().midiInput()->finishVelocityDub(document, state);
        if (state.modes().isTempoDubMode() && state.modes().midiInput() != nullptr)
            return state.modes().midiInput()->finishTempoDub(document, state);
        if (state.modes().isRengMode())
            state.setUIMode(kModeSelect);
        return false;
    case ENUM_UI_COMMAND_STRC:
        if (state.modes().isRengMode() && state.modes().midiInput() != nullptr)
            state.modes().midiInput()->startRecord(document, state);
        return false;
    case ENUM_UI_COMMAND_ENGC:
    case ENUM_UI_COMMAND_ENGO:
        return engageRecording(document, layout, state, command == ENUM_UI_COMMAND_ENGO);
    case ENUM_UI_COMMAND_ENVD:
        if (state.modes().midiInput() != nullptr && layout != nullptr)
            state.modes().midiInput()->startVelocityDub(document, *layout, state, state.selection().partId(),
                                                        state.selection().staffNum(), state.selection().start());
        return false;
    case ENUM_UI_COMMAND_ENTD:
        if (state.modes().midiInput() == nullptr)
            return false;
        // The same command starts and ends a tempo dub: inside one it finishes it and returns its
        // result, outside one it starts at the caret if there is a layout.
        if (state.modes().isTempoDubMode())
            return state.modes().midiInput()->finishTempoDub(document, state);
        if (layout != nullptr)
            state.modes().midiInput()->startTempoDub(document, *layout, state, state.selection().start());
        return false;
    case ENUM_UI_COMMAND_PLRT:
        returnPlayback(dispatcher, document, state, playing);
        return false;
    case ENUM_UI_COMMAND_PLRW:
    case ENUM_UI_COMMAND_FPTE: {
        // A running playback is asked to stop before the positions move. The return position is
        // left alone here, unlike in returnPlayback, so a later return still finds it.
        if (playing)
            dispatcher.requestStop();
        const Score_part& meta = document.metapart();
        placeEverythingAt(state, command == ENUM_UI_COMMAND_PLRW
                                     ? Score_pos(meta.firstMarker(), 0, 1, 1)
                                     : Score_pos(meta.lastMarker(), kMeasureEndCount, 1, 0));
        return false;
    }
    case ENUM_UI_COMMAND_PLSV:
        dispatcher.releaseHold();
        return false;
    case ENUM_UI_COMMAND_TRNX:
    case ENUM_UI_COMMAND_TRCR:
    case ENUM_UI_COMMAND_TRRS:
    case ENUM_UI_COMMAND_TRVM:
    case ENUM_UI_COMMAND_TRJB:
    case ENUM_UI_COMMAND_TRJM:
        // The trigger code is computed from the distance to TRNX, which needs these six actions to
        // be consecutive: TRNX gives 2, and TRRS, two further, gives 4, the value of
        // kTriggerResume.
        dispatcher.trigger(kTriggerNext + std::int32_t(command - ENUM_UI_COMMAND_TRNX), intensity, 0.0f);
        return false;
    case ENUM_UI_COMMAND_FDSL:
        dispatcher.trigger(kTriggerFadeOut, intensity, kFadeSlow);
        return false;
    case ENUM_UI_COMMAND_FDFT:
        dispatcher.trigger(kTriggerFadeOut, intensity, kFadeFast);
        return false;
    case ENUM_UI_COMMAND_FDIN:
        dispatcher.trigger(kTriggerFadeIn, intensity, kFadeSlow);
        return false;
    case ENUM_UI_COMMAND_COFF:
        dispatcher.releaseNotes();
        return false;
    case ENUM_UI_COMMAND_TRS1:
    case ENUM_UI_COMMAND_TRS2:
    case ENUM_UI_COMMAND_TRS3:
    case ENUM_UI_COMMAND_TRS4:
    case ENUM_UI_COMMAND_TRS5:
    case ENUM_UI_COMMAND_TRS6:
    case ENUM_UI_COMMAND_TRS7:
    case ENUM_UI_COMMAND_TRS8:
        // Vamps of 1 to 8 measures.
        dispatcher.trigger(kTriggerSuddenVamp, intensity, float(command - ENUM_UI_COMMAND_TRS1 + 1));
        return false;
    case ENUM_UI_COMMAND_TRS0:
        dispatcher.trigger(kTriggerSuddenVamp, intensity, 0.0f);
        return false;
    case ENUM_UI_COMMAND_TGVM:
        dispatcher.toggleHold();
        return false;
    case ENUM_UI_COMMAND_NGFS:
        dispatcher.setSpeed(kNudgeFaster);
        return false;
    case ENUM_UI_COMMAND_NGSL:
        dispatcher.setSpeed(kNudgeSlower);
        return false;
    case ENUM_UI_COMMAND_JSTP:
    case ENUM_UI_COMMAND_JBEG:
    case ENUM_UI_COMMAND_JRET:
    case ENUM_UI_COMMAND_JPBK:
    case ENUM_UI_COMMAND_JPNX:
    case ENUM_UI_COMMAND_JRBK:
    case ENUM_UI_COMMAND_JRNX:
    case ENUM_UI_COMMAND_JMBK:
    case ENUM_UI_COMMAND_JMNX:
    case ENUM_UI_COMMAND_JTBK:
    case ENUM_UI_COMMAND_JTNX:
        // The distance from JSTP is the index into the table: JSTP takes index 0 and code 1. The 0
        // in the table fills the place of the action in this range that is not a jump and has no
        // case here, so the later entries stay aligned.
        dispatcher.jump(kJumpCodes[command - ENUM_UI_COMMAND_JSTP]);
        return false;
    case ENUM_UI_COMMAND_TNXP:
        dispatcher.nextPass();
        return false;
    case ENUM_UI_COMMAND_ENGE:
        return toggleStepEntry(document, layout, state);
    case ENUM_UI_COMMAND_TGMP:
        // This changes only the stored setting. The dispatcher receives it in startPlayback, which
        // passes it on at each start.
        state.modes().setMetronomeInPlayback(!state.modes().metronomeInPlayback());
        state.markChanged(UI_change::timeline_gauge);
        return false;
    case ENUM_UI_COMMAND_TGMR:
        state.modes().setMetronomeInRecord(!state.modes().metronomeInRecord());
        state.markChanged(UI_change::timeline_gauge);
        return false;
    default:
        return false;
    }
}

}  // namespace

void startPlayback(Score_model& document, Score_layout* layout, UI_state& state)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    Score_pos start = state.modes().playPos();
    // Without a range the end is an empty position. With one, playback is bounded by the range's
    // end, though it still starts at the play position.
    Score_pos end = state.selection().hasRangeSelection() ? state.selection().end() : Score_pos{};
    // A start requested through the dispatcher overrides the play position and also drops the
    // range end, which belonged to the selection and not to the requested place.
    if (dispatcher->hasRequestedStart()) {
        start = dispatcher->requestedStart();
        end = Score_pos{};
    }
    // Remembered before anything can fail, so "Return playback" leads back to this start even if
    // the compile below does not succeed.
    state.selection().setReturnPos(start);
    state.modes().setPerformPartId(layout != nullptr ? layout->m_perform_part : 0);
    if (dispatcher->isPlaying()) {
        // One document plays at a time: whatever plays stops at once.
        if (playsThisDocument(*dispatcher, document))
            dispatcher->silenceNow();
        else
            dispatcher->stopNow();
    }
    // The reset comes before the setters that follow, so options from the previous playback do not
    // carry over and the new ones are not wiped.
    dispatcher->resetPlayOptions();
    const std::int32_t trigger_part = layout != nullptr ? std::int32_t(layout->m_trigger_part) : 0;
    dispatcher->setTriggerOptions(state.modes().triggerActive(), trigger_part, 0, true, state.modes().damperActive());
    dispatcher->setMetronome(state.modes().metronomeInPlayback());
    // In perform mode the dispatcher holds at the end and waits for a trigger; otherwise it stops
    // there.
    dispatcher->setEndMode(state.modes().isPerformMode() ? kEndHoldForTrigger : kEndStop, false);
    Ply_play_options options;
    // A failed compile ends the start here, after any earlier playback has already been stopped,
    // so nothing sounds afterwards.
    if (!dispatcher->compileScore(document, options))
        return;
    dispatcher->setTempoFactor(document.documentId(), state.entry().tempoChangeFactor());
    // The compile emptied the silenced staves: they are filled afresh.
    if (layout != nullptr && state.selection().hasRangeSelection())
        muteUnselectedStaves(document, *layout, state);
    // Both kinds of muting can apply at once and add to each other: a staff sounds only if it is
    // selected and its part is shown. Without a layout neither is applied.
    if (layout != nullptr && document.playsShownPartsOnly())
        muteHiddenParts(document, *layout);
    dispatcher->setReturnPosition(start);
    // The request comes last, once the score is compiled and tempo, muting and return position are
    // in place.
    dispatcher->requestPlay(start, end);
}

void muteUnselectedStaves(Score_model& document, Score_layout& layout, UI_state& state)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    // Works by elimination: every staff of every listed part starts out silent, and the staves
    // touched by the selection are taken out again. If the selection yields no targets, all of
    // them stay silent.
    std::set<std::pair<std::int32_t, std::uint8_t>> silent;
    for (const std::uint32_t part_id : document.partIdsInOrder(0, true)) {
        const Score_part* part = document.findPart(std::int32_t(part_id));
        if (part == nullptr)
            continue;
        // The counter is wider than the 8-bit staff number stored in the set, so it cannot wrap
        // round at 255 and loop forever.
        for (std::uint32_t staff = 1; staff <= part->staffCount(); ++staff)
            silent.emplace(std::int32_t(part_id), std::uint8_t(staff));
    }
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    for (const Score_selection& target : targets) {
        const std::uint8_t staff = target.m_data_staff_num != 0 ? target.m_data_staff_num : target.m_staff_num;
        silent.erase({target.m_part_id, staff});
    }
    // The key holds the part id in the low 32 bits and the staff above them: part 3, staff 2 gives
    // 0x200000003. The part id passes through an unsigned 32-bit type first, so a negative one
    // could not spread its sign into the staff bits.
    for (const auto& [part_id, staff] : silent)
        dispatcher->addSilencedStaff(std::uint64_t(std::uint32_t(part_id)) | std::uint64_t(staff) << 32);
}

void muteHiddenParts(Score_model& document, const Score_layout& layout)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    const std::vector<std::int32_t>& shown = layout.m_part_list;
    for (const std::uint32_t part_id : document.partIdsInOrder(0, true)) {
        // A part missing from the layout's list is silenced as a whole, so its staves need no
        // entries of their own. An empty list silences every part in the order.
        if (std::find(shown.begin(), shown.end(), std::int32_t(part_id)) == shown.end())
            dispatcher->addSilencedPart(std::int32_t(part_id));
    }
}

bool performTransportAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* /*panels*/,
                            std::uint32_t action)
{
    // Step entry keeps no dispatcher: it is engaged and left without one.
    if (action == ENUM_UI_COMMAND_ENGE)
        return toggleStepEntry(document, layout, state);
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return false;
    // The play state is read once and used both to translate the action and to perform it, so the
    // two steps cannot disagree if playback ends in between.
    const bool playing = dispatcher->isPlaying();
    const std::uint32_t command = transportCommand(action, state, playing);
    if (state.modes().isStepMode()) {
        // Any other transport key ends step entry at the caret.
        state.setUIMode(kModeSelect);
        // Collapsing the range and moving the play position to the caret matters when the command
        // starts playback, since startPlayback reads both: it then plays from the caret with no
        // range end.
        state.selection().setEnd(state.selection().start());
        state.setPlayPos(state.selection().start());
    }
    return performCommand(*dispatcher, document, layout, state, command, playing);
}

bool actTransport(UI_action_call& call)
{
    return performTransportAction(call.m_document, call.m_layout, call.m_state, call.m_panels, call.m_action);
}

bool isTransportActionBound(std::uint32_t action)
{
    // The bound actions lie in two runs of codes plus three single ones. JRUI sits inside the
    // first run but is not bound, so it has to be taken out by name.
    if (action >= ENUM_UI_COMMAND_STRP && action <= ENUM_UI_COMMAND_TNXP)
        return action != ENUM_UI_COMMAND_JRUI;
    if (action >= ENUM_UI_COMMAND_STRC && action <= ENUM_UI_COMMAND_ENTD)
        return true;
    return action == ENUM_UI_COMMAND_ENGE || action == ENUM_UI_COMMAND_TGMP || action == ENUM_UI_COMMAND_TGMR;
}
