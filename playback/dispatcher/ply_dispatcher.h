#pragma once
// The playback dispatcher: the one object of the process that owns playback
// (the links, the mixer and all play state). It is the worker thread
// "Dispatcher": other threads change playback only by posting requests
// (Ply_control's posting operations); the thread drains them in posting
// order and, between requests, runs the timed dispatch cycle that sends due
// events to the links.
//
// Locks: m_queue_lock guards the pending requests only; m_play_lock is held
// by the request drain, the dispatch cycle and the locked operations of
// other threads. The dispatcher thread takes the play lock before the queue
// lock, never the other way.
//
// Real-time path: once a run plays, the cycle, the senders, the note-off
// pass, the ramp hand-over and the snapshot allocate nothing; their pools
// are reserved at construction and the trace goes to the real-time log queue.

#include "playback/destination/ply_mixer.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_dispatch_lists.h"
#include "playback/dispatcher/ply_dispatcher_msg.h"
#include "playback/dispatcher/ply_play_state.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/dispatcher/ply_sounding_pool.h"
#include "util/app_msg_queue.h"
#include "util/app_thread_win.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

class Ply_link;

// The engine configuration handed to createDispatcher.
struct Ply_engine_config {
    PlaybackSettings playback;
    Ply_audio_settings audio;
    std::vector<ustring> soundFontFolders;
    std::vector<ustring> pluginFolders;
};

class Ply_dispatcher : public Ply_control,
                       public App_thread_win,
                       public App_msg_queue<Ply_dispatcher_msg>,
                       private Ply_mixer_host {
public:
    static constexpr std::uint32_t kIdleWait = 600000;
    static constexpr std::uint32_t kOverdueWait = 50;
    static constexpr std::size_t kSoundingSlots = 2048;
    static constexpr std::size_t kLateSlots = 512;

    explicit Ply_dispatcher(const Ply_engine_config& config);
    ~Ply_dispatcher() override;

    // -- Ply_control ---------------------------------------------------------
    void setTriggerOptions(bool trigger_mode, std::int32_t live_part, std::uint8_t live_voice, bool skip_live_part,
                           bool extra) override;
    void setMetronome(bool on) override { m_state.metronome_on = on; }
    void setMetronomeEnd(const Score_pos& position) override { m_state.metronome_end = position; }
    void setCountIn(std::int32_t bars) override { m_state.count_in_bars = bars > 0 ? std::uint32_t(bars) : 0; }
    void setEndMode(std::int32_t action, bool flag) override;
    void setDynamicRange(float amount) override;
    void setLinkLevel(float level) override;
    void requestPlay(const Score_pos& start, const Score_pos& end) override;
    void requestStop() override;
    void requestAllNotesOff() override;
    void requestReset() override;
    void requestReposition(const Score_pos& position) override;
    std::int32_t startPitch(const Ply_play_event& event) override;
    void stopPitch(std::int32_t id) override;
    void stopAllPitches() override;
    void changePitch(std::int32_t id, float semitones) override;
    void sendLinkCommand(const Ply_timed_message& message) override;
    void trigger(std::int32_t mode, float value1, float value2) override;
    void toggleHold() override;
    void releaseHold() override;
    void setSpeed(float factor) override;
    void releaseNotes() override;
    void jump(std::int32_t kind) override;
    void jumpTo(const Score_pos& position) override;
    void nextPass() override;
    void controlIdle(double host_time) override;
    void requestTestFault() override;
    bool copyDisplay(Ply_display& out) override;
    std::int32_t playingDocument() const override { return std::int32_t(m_state.playing_document); }
    bool isPlaying() const override { return m_state.playing; }
    bool stoppedAtEnd() const override { return m_state.stopped_at_end; }
    bool isLocatingSamples() const override { return m_locating_samples; }
    bool isResetPending() const override { return m_reset_pending; }
    bool isHostControlled() const override { return m_host_controlled; }
    Score_pos playStart() const override { return m_state.play_start; }

    // -- set-up: the owner's thread, while the thread is not running --------
    // The dispatcher owns the link from now on.
    void addLink(std::unique_ptr<Ply_link> link);
    // Window thread (the compile request), under the play lock: the lists
    // the next runs play. Silences a run that plays.
    void setCompiledLists(Ply_dispatch_lists lists);
    // Tests and the host-follow code: whether the transport follows a host.
    void setHostControlled(bool on) { m_host_controlled = on; }
    Ply_mixer& mixer() { return m_mixer; }

    // -- dispatcher thread ---------------------------------------------------
    // The wake hook: carries out every pending request in posting order.
    void processDispatcherRequests();
    // The interval work: answers the wait in ms before the next call.
    std::uint32_t runDispatchCycle(std::uint32_t now) noexcept;
    Ply_link* findLink(std::uint32_t link_kind) const noexcept;
    // The marker's measure start plus count/divisor; 0 for a missing marker.
    double positionRtime(const Score_pos& position) const noexcept;
    void initPlayback(std::uint32_t now);
    void seekCursors(Score_pos& position) noexcept;
    bool positionAtRtime(double x, Score_pos& position, double& distance) const noexcept;
    void buildCountInClicks(const Score_pos& start, std::uint32_t now) noexcept;
    void flowCheck(const Score_pos& position, std::uint32_t now, bool is_step) noexcept;
    bool flowRecordApplies(const Ply_flow_record& record) noexcept;
    bool flowJumpAt(const Score_pos& position) noexcept;
    void jumpToPosition(const Score_pos& position, std::uint32_t now) noexcept;
    void jumpToRepeatStart(const Score_pos& position, std::uint32_t now) noexcept;
    void jumpToRepeatEnd(const Score_pos& position, std::uint32_t now) noexcept;
    void holdAtPosition(const Score_pos& position, std::uint32_t now) noexcept;
    void setLiveLoop(std::uint32_t trigger_index, bool from_next_measure, std::uint32_t measure_count) noexcept;
    void clearLiveLoop() noexcept;
    void resetPassCounters() noexcept;
    void startPauses(std::uint32_t now, const Score_pos& position) noexcept;
    void clearPauses() noexcept;
    bool breakPauseAt(const Score_pos& position, std::uint32_t part_id) const noexcept;
    Score_pos positionAfterCuts(const Score_pos& position) const noexcept;
    Score_pos positionBeforeCuts(const Score_pos& position) const noexcept;
    std::uint32_t markerAfter(std::uint32_t marker) const noexcept;
    std::uint32_t markerBefore(std::uint32_t marker) const noexcept;
    // Senders of the cycle.
    bool sendNote(const Ply_play_event& event) noexcept;
    std::int32_t sendNextNotes() noexcept;
    void sendLateNotes() noexcept;
    void stopDueNotes(bool all, bool waiting_for_trigger) noexcept;
    void sendTimelineNotes() noexcept;
    void sendClick(bool accent) noexcept;
    void primeAudioItems() noexcept;
    void stopAudioItems() noexcept;
    // Stops every sounding note except those the sustain pedal holds.
    void releaseUnheldNotes() noexcept;
    // The plan's next note-on and note-off times (ms); false when there is none.
    bool nextOnTime(std::uint32_t& out) const noexcept;
    bool nextOffTime(bool waiting_for_trigger, std::uint32_t& out) const noexcept;
    void applyPlaybackChanges() noexcept;
    void applyPlaybackChange(const Ply_playback_change& change) noexcept;
    void sendHairpinRamps() noexcept;
    void preloadAdvanceNotes(bool forced) noexcept;
    // Snapshot and transport.
    void refreshDisplay() noexcept;
    void handOverTransport() noexcept;
    void publishPosition() noexcept;
    // The trace: "m:ss.mmm marker/count/divisor " and the message, to the
    // real-time log queue in category 512; nothing is formatted while that
    // category is off.
    void dispatcherLog(std::uint32_t now, const char16_t* format, ...) noexcept;
    // Writes the note and position lists to the user's Logs folder.
    void dumpDispatcherLists() const;

    // Tests: state, lists and the links as the thread sees them.
    Ply_play_state& state() { return m_state; }
    const Ply_dispatch_lists& lists() const { return m_lists; }
    Ply_sounding_pool& sounding() { return m_sounding; }
    Ply_sounding_pool& lateNotes() { return m_late; }
    const std::vector<Ply_held_pitch>& heldPitches() const { return m_held_pitches; }
    const Ply_history_ring& history() const { return m_history; }
    // Tests: the snapshot's busy flag (0 free, 1 taken).
    std::atomic<std::int32_t>& displayBusyFlag() { return m_display_busy; }
    // Tests: the tempo map's seconds at a position, with the flow-jump pass.
    double secondsOf(const Score_pos& position) const noexcept;

protected:
    bool onThreadStart() override;
    bool run() override { return runIntervalLoop(); }
    void cleanup() override;
    std::uint32_t runOnce() override;
    void onWake() override { processDispatcherRequests(); }

private:
    // Ply_mixer_host, audio and driver threads.
    void setAudioClock(std::uint32_t milliseconds) noexcept override;
    bool isLiveReWireOutput() const noexcept override;
    std::int32_t activeRow() const noexcept override;

    void post(Ply_dispatcher_msg& msg);
    void carryOut(Ply_dispatcher_msg& msg);
    void pitchOn(Ply_dispatcher_msg& msg);
    void pitchOff(std::uint32_t pitch_id);
    void stopPlayback() noexcept;
    std::uint32_t endRun(std::uint32_t now) noexcept;
    // The run has reached the score's end and everything has sounded.
    bool playedOut() const noexcept;
    void stepPosition(std::uint32_t now, bool& moved, bool& waiting) noexcept;
    std::uint32_t planNextCall(std::uint32_t now, bool moved, bool waiting, std::int32_t next_notes) noexcept;
    bool instrumentMayPlay(const Ply_link& link, const Ply_play_event& event, bool check_voices) const noexcept;
    double tempoMapRateAt(double score_time) const noexcept;
    double rhythmicDistance(const Score_pos& from, const Score_pos& to) const noexcept;
    double realSeconds(double whole_notes) const noexcept;
    void allLinksNotesOff() noexcept;

    Ply_engine_config m_config;
    Ply_mixer m_mixer;
    std::vector<std::unique_ptr<Ply_link>> m_links;
    std::vector<Ply_dispatcher_msg> m_work;
    platform::CriticalSection m_play_lock;
    std::vector<Ply_held_pitch> m_held_pitches;
    Ply_dispatch_lists m_lists;
    Ply_play_state m_state;
    Ply_history_ring m_history;
    Ply_sounding_pool m_sounding{kSoundingSlots};
    Ply_sounding_pool m_late{kLateSlots};
    Ply_display m_display;
    std::atomic<std::int32_t> m_display_busy{0};
    std::atomic<std::uint32_t> m_pitch_ids{0};
    std::atomic<std::uint32_t> m_audio_clock{0};
    bool m_locating_samples = false;
    bool m_reset_pending = false;
    bool m_host_controlled = false;
};

// Engine start, on the first window's thread: the one dispatcher, started.
void createDispatcher(const Ply_engine_config& config);
// Shut-down: ends the thread and deletes the dispatcher.
void destroyDispatcher();
// The one Ply_dispatcher, or null.
Ply_dispatcher* dispatcherInstance();
bool dispatcherIsLocatingSamples();
bool dispatcherIsResetPending();
// Null until the video engine exists.
class VideoEngine;
VideoEngine* getVideoEngine();
// Appends folder unless empty or already listed (exact comparison: Linux
// paths are case-sensitive); one trailing "/" is removed first.
void addSearchFolder(std::vector<ustring>& folders, const ustring& folder);
