// The dispatcher's own selection, play-position, track, view and panel
// actions.
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_nav.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/actions/ui_actions.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_rehearsal_search.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_timecode.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

// These levels tell the rehearsal-mark search which marks count. actPositionRehearsal picks one
// from the action number alone.
constexpr std::uint8_t kPieceMarks = 1;
constexpr std::uint8_t kAllMarks = 2;

// A null layout counts as no sequence view, so a caller that gets false must still test the layout
// before using it, as actExtendRange does.
bool isSequenceView(const Score_layout* layout)
{
    return layout != nullptr && (layout->m_notation_mode == ENUM_NOTATION_MODE_SEQUENCE ||
                                 layout->m_notation_mode == ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE);
}

// False for a null dispatcher, for a stopped one and for one that plays another document, so a
// command in this document does not stop playback elsewhere.
bool playsThisDocument(const Ply_control* dispatcher, const Score_model& document)
{
    return dispatcher != nullptr && dispatcher->isPlaying() && dispatcher->playingDocument() == document.documentId();
}

// The n-th "Layout control" header packet, for writing.
Core_packet* layoutControlForWriting(Score_document& document, std::size_t n)
{
    // Only layout-control packets are counted, from zero, so other header packets in between do
    // not shift the number. With n = 1 the first such packet lowers n to 0 and the second one is
    // returned. Null means the header holds fewer than n + 1 of them. The pointer leads into the
    // document's own list node, so a write through it changes the document directly.
    Core_packet_list& header = document.headerPackets();
    for (Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        if (n == 0)
            return &node->m_packet;
        --n;
    }
    return nullptr;
}

// Piano, drum pad, chord library and the handwriting panel: showing one
// hides the others.
void hideInputPanels(UI_state& state)
{
    // The handwriting panel's own flag is left to the callers: actHandwriting calls this just
    // after showing that panel, while actDockedPanel hides it in a separate step.
    state.modes().setShowDockedPiano(false);
    state.modes().setShowDockedDrumpad(false);
    state.modes().setShowDockedChordLibrary(false);
}

}  // namespace

// The answer is false on each path, whether or not the position moved, so callers cannot read
// success from it.
bool goToMarker(Score_model& document, Score_layout* layout, UI_state& state, std::uint32_t marker)
{
    const Score_part& metapart = document.metapart();
    // A measure the layout hides cannot take the position. The next visible measure is tried
    // first, and the previous one only when none follows, as after a hidden last measure. If
    // neither exists the marker becomes kNoMarker and the test below ends the call with nothing
    // changed.
    if (layout != nullptr && !layout->isMeasureVisible(metapart, marker)) {
        std::uint32_t visible = layout->findNextVisibleMarker(metapart, marker);
        if (visible == kNoMarker)
            visible = layout->findPreviousVisibleMarker(metapart, marker);
        marker = visible;
    }
    if (marker == kNoMarker)
        return false;
    const Score_pos position(marker, 0, 1, 0);
    // During playback the position belongs to the dispatcher, so the move is only requested from
    // it. The stored play position and the selection stay as they were, and without a dispatcher
    // nothing happens.
    if (state.modes().isPlaying()) {
        if (Ply_control* dispatcher = getDispatcher())
            dispatcher->requestReposition(position);
        return false;
    }
    state.setPlayPos(position);
    // Move position, start and end all get the same place, so a range selected earlier shrinks to
    // a point at the new position.
    state.selection().setMovePos(position);
    state.selection().setStart(position);
    state.selection().setEnd(position);
    state.markChanged(UI_change::redraw);
    return false;
}

bool actSelectCurrentMeasure(UI_action_call& call)
{
    UI_state& state = call.m_state;
    const std::uint32_t marker = state.modes().playPos().m_marker;
    if (marker == kNoMarker)
        return false;
    // Both ends carry the same marker, and only the count differs: 0 at the start,
    // kMeasureEndCount at the end. The range therefore covers the play position's measure without
    // needing the marker of the next one.
    state.selection().setStart(Score_pos(marker, 0, 1, 1));
    state.selection().setEnd(Score_pos(marker, kMeasureEndCount, 1, 0));
    // The range has only positions so far. Adding the selection's current part and staff gives it
    // a staff to apply to.
    state.selection().addSelectedStaff(state.selection().partId(), state.selection().staffNum());
    state.setSelectionChanged(true);
    state.markChanged(UI_change::redraw);
    return false;
}

bool actExtendRange(UI_action_call& call)
{
    // In a sequence view these commands change velocities instead of the range: SERU becomes INVN,
    // and any other action routed here becomes DEVN. The substitute goes through runAction, so it
    // must pass its own enabled test, and its changes gather in the same state. This test comes
    // before the null check because isSequenceView accepts a null layout.
    if (isSequenceView(call.m_layout)) {
        const std::uint32_t velocity_action =
            call.m_action == ENUM_UI_COMMAND_SERU ? ENUM_UI_COMMAND_INVN : ENUM_UI_COMMAND_DEVN;
        runAction(call.m_document, call.m_layout, call.m_state, nullptr, velocity_action);
        return false;
    }
    if (call.m_layout == nullptr)
        return false;
    UI_state& state = call.m_state;
    // The range is extended before the staff is added and the change flags are set, so observers
    // of the flags find the finished selection.
    extendRange(call.m_document, *call.m_layout, state, call.m_action);
    state.selection().addSelectedStaff(state.selection().partId(), state.selection().staffNum());
    state.setSelectionChanged(true);
    state.markChanged(UI_change::redraw);
    return false;
}

bool actDisplayToggle(UI_action_call& call)
{
    UI_state& state = call.m_state;
    UI_modes& modes = state.modes();
    // The last branch takes any action other than SHWV and SOOR, so a further toggle routed to
    // this handler needs its own test above it.
    if (call.m_action == ENUM_UI_COMMAND_SHWV)
        modes.setShowVoiceColors(!modes.showVoiceColors());
    else if (call.m_action == ENUM_UI_COMMAND_SOOR)
        modes.setShowOutOfRangeColors(!modes.showOutOfRangeColors());
    else
        modes.setShowDragHandles(!modes.showDragHandles());
    state.markChanged(UI_change::redraw);
    return true;
}

bool actPositionRehearsal(UI_action_call& call)
{
    UI_state& state = call.m_state;
    Score_model& document = call.m_document;
    // Without a play position there is nothing to search from, and playback is not stopped either.
    if (state.modes().playPos().m_marker == kNoMarker)
        return false;
    Ply_control* dispatcher = getDispatcher();
    // Playback of this document stops before the search, so the jump starts from a halted player.
    if (playsThisDocument(dispatcher, document))
        dispatcher->stopNow();
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(document.metapart(), marks, false);
    const bool back = call.m_action == ENUM_UI_COMMAND_PPBK || call.m_action == ENUM_UI_COMMAND_PRBK;
    // This relies on the numeric order of the command codes: those up to PPNX search with
    // kPieceMarks, higher ones with kAllMarks. Renumbering the commands would silently change the
    // level.
    const std::uint8_t level = call.m_action <= ENUM_UI_COMMAND_PPNX ? kPieceMarks : kAllMarks;
    Score_pos target = back ? latestEntryBefore(marks, state.modes().playPos(), level)
                            : firstEntryAfter(marks, state.modes().playPos(), level);
    // When no mark lies in the chosen direction the jump goes to the edge of the score: the first
    // marker going back, the end position going forward. Only the marker is passed on, so the
    // count of the target is dropped and goToMarker may still replace a hidden measure.
    if (target.m_marker == kNoMarker)
        target = back ? Score_pos(document.metapart().firstMarker(), 0, 1) : endPos(document.metapart());
    goToMarker(document, call.m_layout, state, target.m_marker);
    return false;
}

bool actPositionMeasure(UI_action_call& call)
{
    UI_state& state = call.m_state;
    Score_model& document = call.m_document;
    const Score_part& metapart = document.metapart();
    std::uint32_t marker = kNoMarker;
    // With no play position yet, both directions begin at the first measure.
    if (state.modes().playPos().m_marker == kNoMarker) {
        marker = metapart.firstMarker();
    } else if (call.m_action == ENUM_UI_COMMAND_PMBK) {
        // Going back from inside a measure returns to its own start, and only from the start does
        // it go to the measure before. At marker 5 with count 3 the result is marker 5; at marker
        // 5 with count 0 it is the previous visible marker. The first case works without a layout,
        // the second then finds nothing.
        marker = state.modes().playPos().m_count != 0 ? state.modes().playPos().m_marker
                 : call.m_layout != nullptr
                     ? call.m_layout->findPreviousVisibleMarker(metapart, state.modes().playPos().m_marker)
                     : kNoMarker;
    } else if (call.m_layout != nullptr) {
        marker = call.m_layout->findNextVisibleMarker(metapart, state.modes().playPos().m_marker);
    }
    // No measure in that direction leaves the play position and selection untouched.
    if (marker == kNoMarker)
        return false;
    const Score_pos start(marker, 0, 1, 1);
    state.setPlayPos(start);
    state.selection().setStart(start);
    state.selection().setEnd(start);
    state.selection().setMovePos(start);
    state.markChanged(UI_change::redraw);
    if (state.modes().isStepMode()) {
        // In step mode the point selection set above is cleared again, and the MIDI input is told
        // the new place so that the next step is entered there. Part and staff are read after the
        // clearing, so this depends on what clearSelection leaves in them.
        state.clearSelection();
        if (state.modes().midiInput() != nullptr)
            state.modes().midiInput()->setStepPosition(document, state.selection().partId(), state.entry().voices(),
                                                       state.selection().staffNum(), start);
        state.markChanged(UI_change::part_voice);
        state.markChanged(UI_change::instrument_panels);
    }
    return false;
}

bool actPositionFrames(UI_action_call& call)
{
    // Indexed by the distance of the action number from PFBK_217: 0 gives one frame back, 1 one
    // forward, 2 ten back, 3 ten forward. The four command codes must stay consecutive and in this
    // order, and no other action may be routed here.
    static constexpr std::int32_t kFrameSteps[] = {-1, 1, -10, 10};
    Score_video_control video;
    call.m_document.videoControl(video);
    Score_timecode timecode;
    // The play time is kept in seconds, so it is turned into a timecode, moved by whole frames and
    // turned back. All three calls must use the document's same frame rate kind, or the step would
    // have the wrong length.
    setTimecodeFromSeconds(timecode, call.m_state.modes().playTime(), video.m_frame_rate_kind);
    timecode.addFrames(kFrameSteps[call.m_action - ENUM_UI_COMMAND_PFBK_217], video.m_frame_rate_kind);
    call.m_state.setPlayTime(timecodeToSeconds(timecode, video.m_frame_rate_kind));
    return false;
}

bool actNotationPlusSequence(UI_action_call& call)
{
    Score_layout* layout = call.m_layout;
    if (layout == nullptr)
        return true;
    // Only plain notation switches to the combined view. Any other mode, including sequence alone,
    // returns to plain notation.
    layout->m_notation_mode = layout->m_notation_mode == ENUM_NOTATION_MODE_NOTATION
                                  ? ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE
                                  : ENUM_NOTATION_MODE_NOTATION;
    // The layout object and its header packet both hold the mode, so both are written to keep them
    // equal. The layout's index is its rank among the layout-control packets. When that packet
    // does not exist only the layout object changes.
    if (Core_packet* control = layoutControlForWriting(call.m_document, layout->m_layout_index))
        control->setEnumCode(PROP_NOTATION_MODE, static_cast<std::uint16_t>(layout->m_notation_mode));
    return true;
}

bool actHandwriting(UI_action_call& call)
{
    UI_state& state = call.m_state;
    if (call.m_action == ENUM_UI_COMMAND_THND) {
        // THND acts as an on and off switch for both forms of handwriting: if either the mode or
        // the panel is active, it closes what is open and returns to select mode. The interfaces
        // are reported as toggled only when a panel really closed.
        if (state.modes().mode() == kModeHandwriting || state.modes().showHandwritingPanel()) {
            if (state.modes().showHandwritingPanel()) {
                state.modes().setShowHandwritingPanel(false);
                state.modes().setInterfacesToggled(true);
            }
            state.setUIMode(kModeSelect);
        } else if (!state.modes().handwritingView()) {
            // With handwriting off, the remembered handwritingView flag decides which form opens:
            // the handwriting mode when it is false, the panel with select mode when it is true.
            state.setUIMode(kModeHandwriting);
        } else {
            state.modes().setShowHandwritingPanel(true);
            hideInputPanels(state);
            state.modes().setInterfacesToggled(true);
            state.setUIMode(kModeSelect);
        }
        return false;
    }
    state.modes().setShowHandwritingPanel(!state.modes().showHandwritingPanel());
    // The flag stores the form chosen here for the next THND. If this call shows the panel, a
    // later THND closes it, and the THND after that opens the panel again, not the mode.
    state.modes().setHandwritingView(state.modes().showHandwritingPanel());
    state.modes().setInterfacesToggled(true);
    if (state.modes().showHandwritingPanel()) {
        hideInputPanels(state);
        state.setUIMode(kModeSelect);
    } else if (state.modes().mode() != kModeHandwriting) {
        state.setUIMode(kModeHandwriting);
    }
    return false;
}

bool actDockedPanel(UI_action_call& call)
{
    UI_state& state = call.m_state;
    state.modes().setInterfacesToggled(true);
    // The palette and the fretboard can stand beside any input panel, so they flip their own flag
    // and leave before the exclusive part below.
    switch (call.m_action) {
    case ENUM_UI_COMMAND_TGEP:
        state.modes().setShowDockedPalette(!state.modes().showDockedPalette());
        return false;
    case ENUM_UI_COMMAND_TGFB:
        state.modes().setShowDockedFretboard(!state.modes().showDockedFretboard());
        state.markChanged(UI_change::instrument_panels);
        return false;
    default:
        break;
    }
    // The panel's switch, read before the other input panels close.
    bool (UI_modes::*shown)() const = &UI_modes::showDockedChordLibrary;
    // The getter and setter start as the chord library's pair and are replaced together for the
    // piano or the drum pad. They must name the same panel, or one flag would be read and another
    // written.
    void (UI_modes::*show)(bool) = &UI_modes::setShowDockedChordLibrary;
    if (call.m_action == ENUM_UI_COMMAND_TGPN) {
        shown = &UI_modes::showDockedPiano;
        show = &UI_modes::setShowDockedPiano;
    } else if (call.m_action == ENUM_UI_COMMAND_TGDP) {
        shown = &UI_modes::showDockedDrumpad;
        show = &UI_modes::setShowDockedDrumpad;
    }
    const bool on = !(state.modes().*shown)();
    if (on) {
        // This also clears the flag of the panel being opened, so it must run before the setter
        // below; the other order would leave the panel closed. Closing a panel skips the whole
        // block and leaves the others alone.
        hideInputPanels(state);
        state.modes().setShowHandwritingPanel(false);
        if (state.modes().mode() == kModeHandwriting)
            state.setUIMode(kModeSelect);
    }
    (state.modes().*show)(on);
    if (call.m_action != ENUM_UI_COMMAND_TDCL)
        state.markChanged(UI_change::instrument_panels);
    return false;
}

bool actMuteSolo(UI_action_call& call)
{
    UI_state& state = call.m_state;
    Score_model& document = call.m_document;
    Score_part* part = document.findPart(state.selection().partId());
    // Part id 0 is refused even if a part is found for it, and without a play position there is no
    // place to look up the instrument.
    if (part == nullptr || state.selection().partId() == 0 || state.modes().playPos().m_marker == kNoMarker)
        return false;
    // A local value filled from the current voice's instrument map at the play position. Flipping
    // its flag changes neither the score nor the sound until it is passed on below.
    Score_instrument instrument;
    if (!part->maps()
             .instrumentMap(state.currentVoice(state.selection().staffNum()))
             .valueAt(state.modes().playPos(), instrument))
        return false;
    if (call.m_action == ENUM_UI_COMMAND_MUTE)
        instrument.setMute(!instrument.m_track_mute);
    else
        instrument.setSolo(!instrument.m_track_solo);
    // The running player gets the new setting at once, if there is one. The track packet is
    // written in either case, so the setting is kept without playback.
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->updateTrack(document.documentId(), instrument);
    updateTrackPacket(document, instrument);
    document.setSettingsChanged(true);
    return false;
}
