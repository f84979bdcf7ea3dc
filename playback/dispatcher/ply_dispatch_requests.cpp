// The request drain: what the dispatcher thread does for each request kind.

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "util/log.h"

#include <mutex>

namespace {

// False for not-a-number, which no comparison admits.
bool withinRange(float value, float low, float high)
{
    return value >= low && value <= high;
}

}  // namespace

void Ply_dispatcher::processDispatcherRequests()
{
    // Held until the batch is finished and the output is woken, so another holder of this lock
    // does not see the state halfway through a batch.
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    carryOutHostRequests();
    takePending(m_work);
    for (Ply_dispatcher_msg& msg : m_work)
        carryOut(msg);
    // After the requests: a resting output's first batch has their notes.
    if (!m_work.empty())
        m_mixer.wakeOutput();
}

// Records where playback stood, clears the position, and only then silences notes and audio.
// Reached from MSG_STOP unless a controlling host is playing; in that case MSG_HOST_STOP does the
// silencing.
void Ply_dispatcher::stopPlayback() noexcept
{
    m_state.playing = false;
    // Must run before the next line clears current. A stop during the lead-in has no score
    // position of its own, so score_start is kept instead.
    m_state.stop_position = m_state.current.m_marker == kLeadInMarker ? m_lists.score_start : m_state.current;
    m_state.current = Score_pos();
    m_state.flow_jumps = 0;
    // With all set, stopDueNotes skips its timing tests and releases whatever is in the sounding
    // pool, so the position cleared above does not matter to it.
    stopDueNotes(true, false);
    stopAudioItems();
    handOverTransport();
    refreshDisplay();
    // A stop always tells the windows: publishPosition stays quiet for a
    // position that went back to none.
    signalPositionEvent();
    m_state.published = m_state.current;
    removeMediaKeyHook();
    restoreScreenSaver();
}

// Edits the message's event in place (intensity, then perhaps a fixed pitch) and stores that
// edited event in m_held_pitches. The later stop or bend therefore names the pitch that really
// sounded, not the one requested.
void Ply_dispatcher::pitchOn(Ply_dispatcher_msg& msg)
{
    Ply_play_event& event = msg.event;
    Ply_link* link = findLink(event.link_kind);
    if (link == nullptr)
        return;
    event.applyIntensity();
    {
        // The reader covers just the channel lookup and the use of the instrument pointer. It is
        // gone before playEvent, so keep the pointer inside this block.
        Ply_link::Channel_reader reader(*link);
        const Score_instrument* instrument = link->findChannel(event.document_id, event.track_ref);
        if (instrument == nullptr || instrument->isSilentInstrument())
            return;
        if (instrument->hasFixedPitches())
            event.pitch = instrument->firstFixedPitch();
    }
    // While stopped, the previewed pitch decides the current document; during playback the playing
    // document must stay, because primeAudioItems looks up its instruments by it.
    if (!m_state.playing)
        m_state.playing_document = event.document_id;
    // A pitch the link refused is not recorded, so a later MSG_PITCH_OFF for it finds nothing and
    // does nothing.
    if (link->playEvent(event)) {
        m_held_pitches.push_back(Ply_held_pitch{event, msg.pitchId});
        dispatcherLog(platform::millisecondClock(), u"Dispatcher: started single pitch [%u]", unsigned(msg.pitchId));
    }
}

void Ply_dispatcher::pitchOff(std::uint32_t pitch_id)
{
    // Ends at the first match, since erase invalidates the iterator. If one id was started twice,
    // the older entry goes first and a second request is needed for the other.
    for (auto it = m_held_pitches.begin(); it != m_held_pitches.end(); ++it) {
        if (it->pitch_id != pitch_id)
            continue;
        if (Ply_link* link = findLink(it->event.link_kind))
            link->stopEvent(it->event);
        m_held_pitches.erase(it);
        dispatcherLog(platform::millisecondClock(), u"Dispatcher: stopped single pitch [%u]", unsigned(pitch_id));
        return;
    }
}

void Ply_dispatcher::carryOut(Ply_dispatcher_msg& msg)
{
    const std::uint32_t now = platform::millisecondClock();
    switch (msg.kind) {
    case MSG_PLAY:
        initPlayback(now);
        // control_pending suppresses the request to the mixer for this one play; it is cleared
        // just below, so the next MSG_PLAY asks again.
        if (m_host_controlled && !m_state.control_pending) {
            dispatcherLog(now, u"Requesting controlling mixer to start");
            m_mixer.requestTempo(m_state.score_time);
        }
        m_state.control_pending = false;
        installMediaKeyHook();
        disableScreenSaver();
        break;
    case MSG_STOP:
        // Under a playing host the stop is merely requested here. Notes go on sounding until
        // MSG_HOST_STOP is carried out.
        if (m_host_controlled && m_state.host_playing) {
            dispatcherLog(now, u"Requesting controlling mixer to stop");
            m_mixer.requestStop();
        } else {
            stopPlayback();
        }
        break;
    case MSG_RENDER:
        // The mixer is drained before the links go offline and restarted after they are back
        // online, so the live destination does not run while renderOffline uses the same links.
        m_mixer.drain();
        for (auto& link : m_links)
            link->setOffline(true);
        renderOffline();
        for (auto& link : m_links)
            link->setOffline(false);
        m_mixer.startDestination();
        break;
    case MSG_ALL_NOTES_OFF:
        allLinksNotesOff();
        break;
    case MSG_RESET:
        m_mixer.drain();
        signalRefreshEvent();
        for (auto& link : m_links)
            link->reset();
        // The sounds changed: the next compile runs in full.
        m_compiled = Compiled_stamp();
        m_reset_pending = false;
        signalRefreshEvent();
        m_mixer.startDestination();
        break;
    case MSG_PITCH_ON:
        pitchOn(msg);
        break;
    case MSG_PITCH_OFF:
        pitchOff(msg.pitchId);
        break;
    case MSG_ALL_PITCHES_OFF:
        for (const Ply_held_pitch& held : m_held_pitches) {
            if (Ply_link* link = findLink(held.event.link_kind))
                link->stopEvent(held.event);
            dispatcherLog(now, u"Dispatcher: stopped single pitch [%u]", unsigned(held.pitch_id));
        }
        // Cleared after the loop, because the held events are what tells the links which pitches
        // to stop.
        m_held_pitches.clear();
        break;
    case MSG_PITCH_VALUE:
        for (const Ply_held_pitch& held : m_held_pitches) {
            // Bends the first entry with this id, the same one pitchOff would remove.
            if (held.pitch_id == msg.pitchId) {
                if (Ply_link* link = findLink(held.event.link_kind))
                    link->bendEvent(held.event, msg.value);
                break;
            }
        }
        break;
    case MSG_LINK_COMMAND:
        for (auto& link : m_links)
            link->sendTimedMessage(msg.linkCommand);
        break;
    case MSG_TRIGGER:
        triggerRequest(msg, now);
        break;
    case MSG_TOGGLE_HOLD:
        if (!m_state.trigger_mode)
            m_state.hold = !m_state.hold;
        break;
    case MSG_RELEASE_HOLD:
        m_state.release_at_next = true;
        m_state.hold_pending = false;
        break;
    case MSG_SPEED:
        if (!withinRange(msg.value, 0.5f, 2.0f))
            break;
        if (m_state.tempo_follow) {
            m_state.follow_factor /= msg.value;
        } else if (m_state.follow_on_next || !m_state.trigger_mode) {
            m_state.follow_factor = msg.value;
            m_state.tempo_follow = true;
            m_state.follow_on_next = false;
        }
        // Reached in trigger mode even when neither branch above applied; the follow factor is
        // then left as it was.
        m_state.speed_is_one = false;
        break;
    case MSG_RELEASE_NOTES:
        releaseUnheldNotes();
        break;
    case MSG_JUMP:
        jumpRequest(msg, now);
        break;
    case MSG_NEXT_PASS:
        if (!m_state.playing)
            break;
        for (const Ply_flow_record& record : m_lists.flow_records) {
            // The size test guards the index into pass_counters below; records without a repeat
            // have no pass to advance.
            if (!record.m_repeat || record.m_section_number >= m_state.pass_counters.size())
                continue;
            // A section includes its start and excludes its end, so at a shared boundary the
            // section that begins there is the one advanced.
            if (!positionAtOrBefore(record.m_section_start, m_state.current) ||
                !(m_state.current < record.m_section_end))
                continue;
            std::uint32_t& pass = m_state.pass_counters[record.m_section_number];
            // Wraps to 1 after the last pass: with m_repeats 3 the counter goes 1, 2, 3, 1.
            pass = pass < record.m_repeats ? pass + 1 : 1;
        }
        refreshDisplay();
        publishPosition();
        break;
    case MSG_HOST_PLAY: {
        Score_pos position;
        double distance = 0.0;
        // When the host time maps to no score position, the jump is skipped but the host still
        // counts as playing and its tempo is taken over.
        if (positionAtRtime(m_state.host_time, position, distance))
            jumpToPosition(position, now);
        m_state.host_playing = true;
        m_state.host_tempo = msg.hostValue;
        refreshDisplay();
        publishPosition();
        break;
    }
    case MSG_HOST_STOP:
        m_state.host_playing = false;
        m_state.playing = false;
        m_state.current = Score_pos();
        stopDueNotes(true, false);
        stopAudioItems();
        removeMediaKeyHook();
        restoreScreenSaver();
        refreshDisplay();
        publishPosition();
        break;
    case MSG_HOST_TEMPO:
        m_state.host_tempo = msg.hostValue;
        refreshDisplay();
        publishPosition();
        break;
    case MSG_HOST_LOCATE: {
        Score_pos position;
        double distance = 0.0;
        if (positionAtRtime(m_state.host_time, position, distance))
            m_state.cue_position = position;
        refreshDisplay();
        publishPosition();
        m_state.locate_pending = false;
        break;
    }
    case MSG_LOCATE_HOST:
        // Only a destination under a controlling host moves anything.
        m_mixer.requestPosition(msg.hostTime, ustring(), 0);
        break;
    case MSG_TEST_FAULT:
        logMessage(kLogErrors, u"Dispatcher: test fault requested; nothing was changed");
        break;
    case MSG_RAISE_PRIORITY:
        App_thread_win::raiseToAboveNormal();
        break;
    case MSG_REPOSITION: {
        Score_pos position = m_state.reposition;
        seekCursors(position);
        // score_time has to be set before the two calls below: primeAudioItems compares item start
        // times with it and derives the offset into the audio from it.
        m_state.score_time = positionRtime(position);
        preloadAdvanceNotes(true);
        primeAudioItems();
        break;
    }
    case MSG_DYNAMIC_RANGE:
        if (!withinRange(msg.value, 0.0f, 1.0f))
            break;
        m_state.strength_in_low = 0.0;
        m_state.strength_in_high = 1.0;
        // Sets the range sendNote maps trigger strength onto. A value of 0.5 gives -12 to 12, so
        // strength 0.75 yields a gain offset of 6; a value of 0 makes the offset 0 for every
        // strength.
        m_state.strength_out_low = -24.0 * double(msg.value);
        m_state.strength_out_high = 24.0 * double(msg.value);
        break;
    case MSG_LINK_LEVEL:
        if (!withinRange(msg.value, -100.0f, 100.0f))
            break;
        for (auto& link : m_links)
            link->setTuningOffset(msg.value);
        break;
    default:
        break;
    }
}
