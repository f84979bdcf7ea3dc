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
#include "playback/dispatcher/ply_render_item.h"
#include "playback/dispatcher/ply_sounding_pool.h"
#include "score_tools/score_channel.h"
#include "util/app_msg_queue.h"
#include "util/app_thread_win.h"
#include "util/lockfree_fifo.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Ply_destination;
class Score_part;
class Ply_link;
struct Ply_conductor_entry;

// The engine configuration handed to createDispatcher.
struct Ply_engine_config {
    PlaybackSettings playback;
    Ply_audio_settings audio;
    std::vector<ustring> soundFontFolders;
    std::vector<ustring> pluginFolders;
};

// A request of host following, posted from the ReWire destination's thread.
struct Ply_host_request {
    std::int32_t kind = 0;  // MSG_HOST_PLAY, MSG_HOST_STOP, MSG_HOST_TEMPO, MSG_HOST_LOCATE
    double hostValue = 0.0;  // seconds per whole note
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
    static constexpr std::size_t kHostRequestSlots = 64;
    static constexpr std::uint32_t kReWireHostBlockFrames = 512;
    // Host following: drifts beyond these (ms) move the clock, or count as a jump.
    static constexpr std::int32_t kHostDriftAdjust = 4;
    static constexpr std::int32_t kHostDriftJump = 499;

    explicit Ply_dispatcher(const Ply_engine_config& config);
    ~Ply_dispatcher() override;

    // -- Ply_control, in slot order -----------------------------------------
    std::int32_t outputChannelCount() const override { return m_config.audio.outputChannels; }
    std::int32_t outputPairCount() const override { return m_config.audio.outputChannels >> 1; }
    void loadPlayback(Ply_progress progress, const ustring& text, void* context) override;
    void loadPluginList(Ply_progress progress, const ustring& text, void* context) override;
    bool openDestination(std::int32_t type, const ustring& device_name, void* driver_data) override;
    void restartDestination() override;
    std::int32_t bufferFrames() const override { return std::int32_t(m_mixer.batchFrames()); }
    std::int32_t setBufferFrames(std::int32_t frames) override;
    bool compileScore(Score_document& document, Ply_play_options& options) override;
    void locateSamples(Score_document& document) override;
    bool isCompiling() const override { return m_compiling; }
    // The options of the next run: any thread, under the play lock, which
    // the cycle and the request drain read them under.
    void resetPlayOptions() override;
    void setTriggerOptions(bool trigger_mode, std::int32_t live_part, std::uint8_t live_voice, bool skip_live_part,
                           bool extra) override;
    void setMetronome(bool on) override;
    void setMetronomeEnd(const Score_pos& position) override;
    void setCountIn(std::int32_t bars) override;
    void setEndMode(std::int32_t action, bool flag) override;
    void setDynamicRange(float amount) override;
    void setLinkLevel(float level) override;
    void setStandardDrumMap(bool on) override { m_standard_drum_map = on; }
    void setMidiExportRouting(bool on) override { m_midi_export_routing = on; }
    void clearSilenced() override;
    void addSilencedStaff(std::uint64_t key) override;
    void addSilencedPart(std::int32_t part_id) override;
    void requestPlay(const Score_pos& start, const Score_pos& end) override;
    void requestStop() override;
    void stopNow() override;
    void silenceNow() override;
    void requestRender(const Score_pos& start, const Score_pos& end, std::int32_t kind, std::int32_t option1,
                       std::int32_t option2, const std::vector<Ply_render_item>& items) override;
    void cancelRender() override { m_render_cancel = true; }
    std::int32_t renderStatus() const override { return m_render_counter; }
    void requestAllNotesOff() override;
    void writeSessionFile(Score_document& document, const ustring& path,
                          const std::vector<Ply_render_item>& audio_files) override;
    void exportPluginPresets(Score_document& document, const ustring& folder,
                             const std::vector<Ply_preset_item>& items) override;
    void requestReset() override;
    void packSoundFolder(const ustring& folder) override;
    void writeSoundPacks(const ustring& folder) override;
    void requestReposition(const Score_pos& position) override;
    void loadPlugins(Score_document& document, std::vector<ustring>& messages) override;
    void applyPluginStates(Score_document& document) override;
    void closeDocumentPlugins(std::uint32_t document_id) override;
    void storePluginStates(Score_document& document) override;
    void closeAllPlugins() override;
    void loadBuiltinEffects(Score_document& document) override;
    void clearBuiltinEffects(std::uint32_t document_id) override;
    std::int32_t pluginInfo(std::int32_t document_id, std::int32_t track, std::int32_t slot,
                            Ply_plugin_record& record) override;
    std::int32_t pluginCommand(std::int32_t document_id, std::int32_t track, std::int32_t slot,
                               std::int32_t value) override;
    void assignInstruments(Score_document& document, Ply_play_options& options) override;
    void resetLinkChannels(std::uint32_t document_id) override;
    void updateMixerChannels(const std::vector<Score_channel>& channels) override;
    void bindLinksToDocument(std::uint32_t document_id) override;
    bool linkKindAvailable(std::int32_t link_kind) override;
    bool canPlayInstrument(std::int32_t link_kind, std::uint32_t instrument_id) override;
    bool canPlayInstrumentVariant(std::int32_t link_kind, std::uint32_t instrument_id, std::uint32_t variant) override;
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
    void controlUpdate(bool playing, double whole_note_seconds, double host_time) override;
    void controlIdle(double host_time) override;
    void controlSysEx(const std::vector<std::uint8_t>& message) override;
    void requestTestFault() override;
    bool copyDisplay(Ply_display& out) override;
    void logDisplay(const Ply_display& record) override;
    std::int32_t playingDocument() const override { return std::int32_t(m_state.playing_document); }
    Score_pos currentPosition() override;
    bool isPlaying() const override { return m_state.playing; }
    bool alwaysFalse() const override { return false; }
    bool isRendering() const override { return m_state.rendering; }
    bool rewireAvailable() const override;
    bool stoppedAtEnd() const override { return m_state.stopped_at_end; }
    double audioScoreTime() const override { return m_mixer.scorePosition(); }
    Score_pos nextTriggerPosition() const override;
    bool recordedReplay(std::vector<Ply_replay_packet>& packets) override;
    bool getLastPlayedHostTimeToRTime(std::vector<std::pair<double, double>>& pairs) override;
    void enableMeterFeed(bool on) override { m_meter_feed = on; }
    void resetMeterClip(std::int32_t track_ref) override { m_mixer.resetClip(track_ref); }
    bool copyMeters(std::vector<MeterReading>& readings) override;
    void setMasterVolume(float /*level*/) override {}
    float masterVolume() const override { return m_master_volume; }
    void notifyState() override;
    void updateTrack(std::int32_t document_id, const Score_track& track) override;
    void setInsertBypass(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot, bool bypass) override;
    void updateBuiltinEffect(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot,
                             const Score_effect_settings& effect) override;
    void showDriverPanel(std::intptr_t value1, std::intptr_t value2, std::intptr_t value3) override;
    void setLocatingSamples(bool still_locating) override;
    bool isLocatingSamples() const override { return m_locating_samples; }
    bool isResetPending() const override { return m_reset_pending; }
    bool isHostControlled() const override { return m_host_controlled && !m_state.rendering; }
    void scoreLoadRequested() override;
    void scoreLoadRequestedAt(double host_tempo, double host_start) override;
    bool isControlPending() const override { return m_state.control_pending; }
    Score_pos playStart() const override { return m_state.play_start; }
    bool loadAudioAttachment(const ustring& path, ustring& error) override;
    void setLastReadyTime(std::int32_t milliseconds) override { m_last_ready_time = milliseconds; }
    bool rewireMixerQuery(const std::pair<std::string, std::string>& names, std::int32_t value1,
                          std::int32_t value2) override;
    void listPluginChannels(Score_document& document, std::vector<Score_channel>& channels) override;
    bool soundFolder(ustring& out) const override;
    bool setSoundFolders(const std::map<ustring, ustring>& folder_map, const ustring& folder) override;
    void setSamplePaths(const std::vector<ustring>& folders, const ustring& primary) override;
    bool hasMissingSounds() override;
    void setTempoFactor(std::int32_t document_id, double factor) override;
    double timeToScore(double seconds) const override;
    double scoreToTime(double score_time) const override;
    void clearInstrumentFilter() override { m_instrument_filter.clear(); }
    void addInstrumentFilter(std::int32_t value) override { m_instrument_filter.insert(value); }
    std::size_t removeInstrumentFilter(std::int32_t value) override { return m_instrument_filter.erase(value); }
    bool inInstrumentFilter(std::int32_t value) const override { return m_instrument_filter.count(value) != 0; }
    void clearEffectFilter() override { m_effect_filter.clear(); }
    void addEffectFilter(std::int32_t value) override { m_effect_filter.insert(value); }
    std::size_t removeEffectFilter(std::int32_t value) override { return m_effect_filter.erase(value); }
    bool builtinEffectAllowed(std::int32_t /*effect_kind*/) const override { return true; }
    void setReturnPosition(const Score_pos& position) override;
    bool hasRequestedStart() const override { return m_state.control_pending; }
    Score_pos requestedStart() override;
    Score_pos returnPosition();

    // -- start-up helpers: the thread that starts the engine, mixer paused ---
    // The metronome instrument and the two clicks, handed to the first
    // built-in sampler link.
    void setUpMetronome();
    // Batches of the mixer, of every link and of the plug-in host.
    void allocateAllBatches(std::uint32_t channels, std::uint32_t frames);
    // The bank of the instrument plug-in of the item's track (empty without
    // one) written to the item's path; false when it cannot be written.
    bool writePluginBank(Score_document& document, const Ply_preset_item& item);
    // 1 for a voice below 5, 2 otherwise; the part is not looked at.
    static std::uint8_t staffOfVoice(const Score_part& /*part*/, std::uint8_t voice) { return voice < 5 ? 1 : 2; }
    // The links loadPlayback opens, in order; none until the playback
    // factory registers.
    using Link_factory = std::vector<std::unique_ptr<Ply_link>> (*)(const Ply_engine_config& config);
    void setLinkFactory(Link_factory factory) { m_link_factory = factory; }
    // The destinations openDestination creates; none until the playback
    // factory registers (registerPlaybackFactory).
    using Destination_factory = std::unique_ptr<Ply_destination> (*)(int type);
    void setDestinationFactory(Destination_factory factory) { m_destination_factory = factory; }
    // Tests: a ReWire host counts as running without asking the library.
    void setReWireHostRunning(bool on) { m_rewire_host_running = on; }
    // Whether a ReWire mixer application runs that Scrivo can be a device of.
    bool reWireHostRunning() const;
    const Ply_engine_config& config() const { return m_config; }
    const std::set<std::pair<std::int32_t, std::int32_t>>& silenced() const { return m_silenced; }
    bool standardDrumMap() const { return m_standard_drum_map; }
    bool midiExportRouting() const { return m_midi_export_routing; }
    bool meterFeed() const { return m_meter_feed; }
    double speedFactor() const { return m_state.speed_factor; }
    bool hostTempoFollowed() const { return m_host_tempo_followed; }
    const Score_instrument& metronomeInstrument() const { return m_metronome; }
    // Tests: the oldest host-following request not yet carried out.
    bool takeHostRequest(Ply_host_request& out) { return m_host_requests.pop(out); }
    // Tests: what host following reads of the play state.
    void setNextScoreTime(double whole_notes) { m_next_score_time.store(whole_notes); }
    void setPublishedRate(double rate) { m_published_rate.store(rate); }
    std::uint32_t droppedHostRequests() const { return m_dropped_host_requests.load(); }
    Ply_render_outcome renderOutcome() const override;
    // Tests: the play lock, to hold it from another thread.
    platform::CriticalSection& playLock() { return m_play_lock; }
    // Window thread: the compiler of a compile request with the document id,
    // the drum-set override of the standard-drum-map option, the drum sets
    // and the first sampler link's section codes.
    void setUpCompiler(Ply_compiler& compiler, std::uint32_t document_id) const;
    // Interface thread, the sampler's rebuild request: the mixer drained,
    // every link rescans its sounds, the next compile runs in full.
    void rebuildSounds();
    // The document the last compile request was made for, or null.
    Score_document* currentDocument() const { return m_current_document; }
    // The dispatcher's instrument list: every instrument of the compiled
    // document.
    const std::list<Score_instrument>& instruments() const { return m_instruments; }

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
    // The MSG_RENDER work: the whole render on the simulated clock, under
    // the play lock.
    void renderOffline();
    // The live-performance requests.
    void triggerRequest(const Ply_dispatcher_msg& msg, std::uint32_t now);
    void jumpRequest(const Ply_dispatcher_msg& msg, std::uint32_t now);
    // Seconds per whole note of the tempo point in force at position (see
    // paceAt of the tempo points).
    double paceAt(const Score_pos& position, double x, double y) const noexcept;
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
    // Holds the play lock with the mixer drained, for plug-in changes.
    class Plugin_pause;

    // Ply_mixer_host, audio and driver threads.
    void setAudioClock(std::uint32_t milliseconds) noexcept override;
    bool isLiveReWireOutput() const noexcept override;
    std::int32_t activeRow() const noexcept override;

    // Which document at which revision the installed lists describe.
    // What compiled lists were built from: the document's revision and the
    // options that change the lists themselves.
    struct Compiled_stamp {
        bool valid = false;
        std::uint32_t document_id = 0;
        std::int32_t revision = 0;
        bool midi_export_routing = false;
        bool standard_drum_map = false;
        bool sameLists(const Compiled_stamp& other) const
        {
            return valid && other.valid && document_id == other.document_id && revision == other.revision &&
                   midi_export_routing == other.midi_export_routing && standard_drum_map == other.standard_drum_map;
        }
    };

    Compiled_stamp stampOf(const Score_document& document) const;
    // Under the play lock: the library folders with the user's sound folder
    // to every link.
    void passSoundFolders();
    void post(Ply_dispatcher_msg& msg);
    // ReWire thread: queues a host request and wakes the dispatcher thread.
    void postHostRequest(std::int32_t kind, double host_value) noexcept;
    // Dispatcher thread, under the play lock.
    void carryOutHostRequests();
    void carryOut(Ply_dispatcher_msg& msg);
    // The compile request (ply_dispatch_compile.cpp).
    void bindLinkRules(Score_document& document);
    void buildCompiledLists(Score_document& document, std::list<Score_instrument>& used, Ply_dispatch_lists& lists);
    void linkAssignment(const std::list<Score_instrument>& instruments, std::uint32_t document_id,
                        Ply_play_options& options);
    // Under the play lock: lists take the place of the installed ones, which
    // are left in lists for the caller to free outside the lock.
    void installCompiledLists(Ply_dispatch_lists& lists);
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
    // Pieces of the offline render (ply_dispatch_render.cpp).
    struct Render_request {
        std::int32_t kind = 0;
        std::int32_t option1 = 0;
        std::int32_t option2 = 0;
        std::vector<Ply_render_item> items;
    };
    bool openRenderTarget(const Render_request& request, Ply_render_outcome& outcome);
    void writeRenderedMidi(const Render_request& request, const std::vector<Ply_conductor_entry>& conductor,
                           Ply_render_outcome& outcome);
    // Ends every render, whatever its outcome: flags off, stopped at a null
    // position, the counter raised.
    void finishRender(Ply_render_outcome outcome);
    void noteTrigger(std::uint32_t now);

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
    std::atomic<bool> m_locating_samples{false};
    std::atomic<bool> m_reset_pending{false};
    std::atomic<bool> m_host_controlled{false};
    std::atomic<bool> m_host_tempo_followed{false};
    std::atomic<bool> m_compiling{false};
    std::atomic<bool> m_standard_drum_map{false};
    std::atomic<bool> m_midi_export_routing{false};
    std::atomic<bool> m_render_cancel{false};
    std::atomic<bool> m_meter_feed{false};
    std::atomic<bool> m_rewire_host_running{false};
    std::atomic<std::int32_t> m_render_counter{0};
    // Host following (ply_dispatch_host.cpp): what the ReWire thread reads of
    // the play state, published by the dispatcher thread, and its requests.
    std::atomic<double> m_next_score_time{0.0};
    std::atomic<double> m_published_rate{0.0};
    std::atomic<double> m_last_idle_host_time{-1.0};
    std::atomic<std::uint32_t> m_dropped_host_requests{0};
    Lockfree_fifo<Ply_host_request, kHostRequestSlots> m_host_requests;
    // The request requestRender stores and the outcome the render leaves.
    mutable std::mutex m_render_mutex;
    Render_request m_render_request;
    Ply_render_outcome m_render_outcome;
    std::atomic<std::int32_t> m_last_ready_time{0};
    std::atomic<float> m_master_volume{0.0f};
    // Window threads, under the play lock: the return position of the next run.
    Score_pos m_return_position;
    // currentPosition's largest grace number handed out in the lead-in.
    std::atomic<std::uint32_t> m_lead_in_grace{0};
    std::set<std::pair<std::int32_t, std::int32_t>> m_silenced;
    std::set<std::int32_t> m_instrument_filter;
    std::set<std::int32_t> m_effect_filter;
    Ply_time_pairs m_host_time_pairs;
    std::map<ustring, ustring> m_sound_folder_map;
    Score_instrument m_metronome;
    Compiled_stamp m_compiled;
    Score_document* m_current_document = nullptr;
    std::list<Score_instrument> m_instruments;
    Link_factory m_link_factory = nullptr;
    Destination_factory m_destination_factory = nullptr;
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
