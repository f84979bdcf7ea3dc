#pragma once
// The playback control interface: how the rest of the program drives
// playback. It has one implementation, the dispatcher, which registers itself
// here when it is created; links, devices and the mixer reach it through
// getDispatcher without knowing the dispatcher.
//
// The operations are in slot order. Four kinds:
// - posting: build a request, queue it and return at once; any thread; the
//   effect happens later on the dispatcher thread;
// - locked: act at once on the calling thread under the play lock, or with
//   the mixer paused; never from the dispatcher thread's request handling;
// - direct: read or write one value without a lock; any thread;
// - forwarding: hand the call to the plug-in host, the mixer or a link.

#include "playback/dispatcher/ply_display.h"
#include "playback/dispatcher/ply_link_records.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/dispatcher/ply_render_item.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Score_channel;
class Score_document;
class Score_effect_settings;
class Score_track;
struct MeterReading;
struct Ply_play_options;
struct Ply_plugin_record;
struct Ply_render_item;
struct Ply_preset_item;
struct Ply_replay_packet;

// Start-up progress: the step's text for the splash window.
using Ply_progress = void (*)(void* context, const ustring& text);

class Ply_control {
public:
    // Direct. Output channel count of the settings, and its pairs.
    virtual ~Ply_control();
    virtual std::int32_t outputChannelCount() const = 0;
    virtual std::int32_t outputPairCount() const = 0;
    // Start-up, on the thread that starts the engine: drum sets, the mixer
    // thread, the links, the metronome.
    virtual void loadPlayback(Ply_progress progress, const ustring& text, void* context) = 0;
    // Forwarding, start-up: the plug-in host's list of available plug-ins.
    virtual void loadPluginList(Ply_progress progress, const ustring& text, void* context) = 0;
    // Locked: opens the audio output; true when a destination of the
    // (possibly replaced) type was created and opened. driver_data: null, or
    // an App_error_info that receives the reason when the open fails.
    virtual bool openDestination(std::int32_t type, const ustring& device_name, void* driver_data) = 0;
    // Locked: stops and drains the destination, then starts it again.
    virtual void restartDestination() = 0;
    // Forwarding: the mixer's batch size in frames.
    virtual std::int32_t bufferFrames() const = 0;
    // Locked, never blocks: the batch size in force afterwards (the current
    // one while a compile runs or the play lock is busy).
    virtual std::int32_t setBufferFrames(std::int32_t frames) = 0;
    // Locked: compiles the score for playback; false while a compile runs.
    virtual bool compileScore(Score_document& document, Ply_play_options& options) = 0;
    // Direct: hands the sampler the sample requests of the score.
    virtual void locateSamples(Score_document& document) = 0;
    virtual bool isCompiling() const = 0;
    // Direct: metronome off, no count-in, no metronome end, end action 2,
    // both compile options off, then no silenced staves.
    virtual void resetPlayOptions() = 0;
    // Direct. Trigger mode and the waiting-for-the-first-trigger flag both
    // take trigger_mode; the follow and hold states are cleared.
    virtual void setTriggerOptions(bool trigger_mode, std::int32_t live_part, std::uint8_t live_voice,
                                   bool skip_live_part, bool extra) = 0;
    virtual void setMetronome(bool on) = 0;
    // Marker 0: none.
    virtual void setMetronomeEnd(const Score_pos& position) = 0;
    virtual void setCountIn(std::int32_t bars) = 0;
    // 1 hold at the end for a trigger, 2 stop, 3 end of an offline render.
    virtual void setEndMode(std::int32_t action, bool flag) = 0;
    // Posting. Amounts outside 0..1 are ignored by the handler.
    virtual void setDynamicRange(float amount) = 0;
    // Posting. Levels outside -100..100 are ignored by the handler.
    virtual void setLinkLevel(float level) = 0;
    // Direct: compile options.
    virtual void setStandardDrumMap(bool on) = 0;
    virtual void setMidiExportRouting(bool on) = 0;
    // Locked: the staves playback leaves silent, as (part id, staff index).
    virtual void clearSilenced() = 0;
    // Part id in the low 32 bits, staff index in the high 32 bits.
    virtual void addSilencedStaff(std::uint64_t key) = 0;
    virtual void addSilencedPart(std::int32_t part_id) = 0;
    // Posting: stores the range, then asks for playback.
    virtual void requestPlay(const Score_pos& start, const Score_pos& end) = 0;
    virtual void requestStop() = 0;
    // Locked: while playing, stops playback at once on the calling thread.
    virtual void stopNow() = 0;
    // Locked: while playing, stops every sounding note and the attached
    // audio without stopping playback.
    virtual void silenceNow() = 0;
    // Posting: the offline render.
    virtual void requestRender(const Score_pos& start, const Score_pos& end, std::int32_t kind, std::int32_t option1,
                               std::int32_t option2, const std::vector<Ply_render_item>& items) = 0;
    // Direct.
    virtual void cancelRender() = 0;
    virtual std::int32_t renderStatus() const = 0;
    // Any thread, once renderStatus has moved past the value it had when the
    // render was requested: what the last render left.
    virtual Ply_render_outcome renderOutcome() const = 0;
    virtual void requestAllNotesOff() = 0;
    // Direct: the recorder session file beside an audio export.
    // Each item: an audio file and the track reference (value) it holds.
    virtual void writeSessionFile(Score_document& document, const ustring& path,
                                  const std::vector<Ply_render_item>& audio_files) = 0;
    // Direct: one plug-in bank per item.
    virtual void exportPluginPresets(Score_document& document, const ustring& folder,
                                     const std::vector<Ply_preset_item>& items) = 0;
    // Posting: sets the reset-pending flag, which the handler clears.
    virtual void requestReset() = 0;
    // Forwarding to the first sampler link; nothing without one.
    virtual void packSoundFolder(const ustring& folder) = 0;
    virtual void writeSoundPacks(const ustring& folder) = 0;
    virtual void requestReposition(const Score_pos& position) = 0;
    // Plug-ins of a document: locked (loadPlugins, applyPluginStates,
    // closeDocumentPlugins, closeAllPlugins, loadBuiltinEffects,
    // clearBuiltinEffects), direct (storePluginStates), forwarding
    // (pluginInfo, pluginCommand).
    virtual void loadPlugins(Score_document& document, std::vector<ustring>& messages) = 0;
    virtual void applyPluginStates(Score_document& document) = 0;
    virtual void closeDocumentPlugins(std::uint32_t document_id) = 0;
    virtual void storePluginStates(Score_document& document) = 0;
    virtual void closeAllPlugins() = 0;
    virtual void loadBuiltinEffects(Score_document& document) = 0;
    virtual void clearBuiltinEffects(std::uint32_t document_id) = 0;
    virtual std::int32_t pluginInfo(std::int32_t document_id, std::int32_t track, std::int32_t slot,
                                    Ply_plugin_record& record) = 0;
    virtual std::int32_t pluginCommand(std::int32_t document_id, std::int32_t track, std::int32_t slot,
                                       std::int32_t value) = 0;
    // Direct: the link assignment of the instruments the parts use.
    virtual void assignInstruments(Score_document& document, Ply_play_options& options) = 0;
    // Direct: every link forgets the document's channels.
    virtual void resetLinkChannels(std::uint32_t document_id) = 0;
    // Forwarding: the document's channel list to the mixer.
    virtual void updateMixerChannels(const std::vector<Score_channel>& channels) = 0;
    // Direct: every link is bound to and activates the document.
    virtual void bindLinksToDocument(std::uint32_t document_id) = 0;
    // Window threads, no lock: whether a link kind, an instrument or an
    // instrument variant can be played.
    virtual bool linkKindAvailable(std::int32_t link_kind) = 0;
    virtual bool canPlayInstrument(std::int32_t link_kind, std::uint32_t instrument_id) = 0;
    virtual bool canPlayInstrumentVariant(std::int32_t link_kind, std::uint32_t instrument_id,
                                          std::uint32_t variant) = 0;
    // Posting: sounds one pitch outside playback; answers the id that the
    // other pitch requests name (from 1), or 0 with no links.
    virtual std::int32_t startPitch(const Ply_play_event& event) = 0;
    virtual void stopPitch(std::int32_t id) = 0;
    virtual void stopAllPitches() = 0;
    virtual void changePitch(std::int32_t id, float semitones) = 0;
    virtual void sendLinkCommand(const Ply_timed_message& message) = 0;
    virtual void trigger(std::int32_t mode, float value1, float value2) = 0;
    virtual void toggleHold() = 0;
    virtual void releaseHold() = 0;
    // Posting. Factors outside 0.5..2 are ignored by the handler.
    virtual void setSpeed(float factor) = 0;
    virtual void releaseNotes() = 0;
    virtual void jump(std::int32_t kind) = 0;
    virtual void jumpTo(const Score_pos& position) = 0;
    virtual void nextPass() = 0;
    // Posting: a controlling host's transport (playing, seconds per whole
    // note, host time in whole notes).
    virtual void controlUpdate(bool playing, double whole_note_seconds, double host_time) = 0;
    // Posting: asks the controlling host to move to host_time (seconds).
    virtual void controlIdle(double host_time) = 0;
    // Direct: host transport through system-exclusive messages.
    virtual void controlSysEx(const std::vector<std::uint8_t>& message) = 0;
    virtual void requestTestFault() = 0;
    // Direct: false, output untouched, while the dispatcher writes the record.
    virtual bool copyDisplay(Ply_display& out) = 0;
    virtual void logDisplay(const Ply_display& record) = 0;
    virtual std::int32_t playingDocument() const = 0;
    // Direct: the play position; in the lead-in, the first position after it.
    virtual Score_pos currentPosition() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool alwaysFalse() const = 0;
    virtual bool isRendering() const = 0;
    virtual bool rewireAvailable() const = 0;
    virtual bool stoppedAtEnd() const = 0;
    // Whole notes the mixer's output has reached.
    virtual double audioScoreTime() const = 0;
    virtual Score_pos nextTriggerPosition() const = 0;
    // Locked: one "Replay" packet per recorded trigger, with its measure.
    virtual bool recordedReplay(std::vector<Ply_replay_packet>& packets) = 0;
    // Locked: (host time, score time) pairs of the last playback.
    virtual bool getLastPlayedHostTimeToRTime(std::vector<std::pair<double, double>>& pairs) = 0;
    virtual void enableMeterFeed(bool on) = 0;
    virtual void resetMeterClip(std::int32_t track_ref) = 0;
    // False, list empty, while the feed is off or the mixer renders.
    virtual bool copyMeters(std::vector<MeterReading>& readings) = 0;
    // No effect.
    virtual void setMasterVolume(float level) = 0;
    virtual float masterVolume() const = 0;
    virtual void notifyState() = 0;
    // Direct: a changed track to the mixer or the links, then the outputs
    // clamped and the solo total.
    virtual void updateTrack(std::int32_t document_id, const Score_track& track) = 0;
    // Forwarding: bypasses or resumes an insert slot's effect in the plug-in host.
    virtual void setInsertBypass(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot, bool bypass) = 0;
    // Forwarding, on the calling thread: the running built-in effect of the
    // slot takes the parameters; nothing when none runs.
    virtual void updateBuiltinEffect(std::int32_t document_id, std::int32_t track_ref, std::int32_t slot,
                                     const Score_effect_settings& effect) = 0;
    virtual void showDriverPanel(std::intptr_t value1, std::intptr_t value2, std::intptr_t value3) = 0;
    virtual void setLocatingSamples(bool still_locating) = 0;
    virtual bool isLocatingSamples() const = 0;
    virtual bool isResetPending() const = 0;
    virtual bool isHostControlled() const = 0;
    virtual void scoreLoadRequested() = 0;
    virtual void scoreLoadRequestedAt(double host_tempo, double host_start) = 0;
    virtual bool isControlPending() const = 0;
    virtual Score_pos playStart() const = 0;
    // Forwarding: first sampler link; false without one.
    virtual bool loadAudioAttachment(const ustring& path, ustring& error) = 0;
    // Direct: the mixer, each time the destination asks for a batch.
    virtual void setLastReadyTime(std::int32_t milliseconds) = 0;
    virtual bool rewireMixerQuery(const std::pair<std::string, std::string>& names, std::int32_t value1,
                                  std::int32_t value2) = 0;
    // Direct: appends the channels of plug-in outputs.
    virtual void listPluginChannels(Score_document& document, std::vector<Score_channel>& channels) = 0;
    virtual bool soundFolder(ustring& out) const = 0;
    virtual bool setSoundFolders(const std::map<ustring, ustring>& folder_map, const ustring& folder) = 0;
    // Locked: the sample search folders and the primary sounds folder, kept
    // and handed to every link (the sampler rescans when they changed).
    virtual void setSamplePaths(const std::vector<ustring>& folders, const ustring& primary) = 0;
    virtual bool hasMissingSounds() = 0;
    // Direct: only for the playing document.
    virtual void setTempoFactor(std::int32_t document_id, double factor) = 0;
    // Direct: playing seconds to score time and back, over the position list.
    virtual double timeToScore(double seconds) const = 0;
    virtual double scoreToTime(double score_time) const = 0;
    virtual void clearInstrumentFilter() = 0;
    virtual void addInstrumentFilter(std::int32_t value) = 0;
    virtual std::size_t removeInstrumentFilter(std::int32_t value) = 0;
    virtual bool inInstrumentFilter(std::int32_t value) const = 0;
    virtual void clearEffectFilter() = 0;
    virtual void addEffectFilter(std::int32_t value) = 0;
    virtual std::size_t removeEffectFilter(std::int32_t value) = 0;
    virtual bool builtinEffectAllowed(std::int32_t effect_kind) const = 0;
    // Direct: where "Jump return" goes back to, kept for the next run.
    virtual void setReturnPosition(const Score_pos& position) = 0;
    // Direct: an outside score-load request is pending, and the position it
    // asked to start at (the stored play start).
    virtual bool hasRequestedStart() const = 0;
    virtual Score_pos requestedStart() = 0;

protected:
    Ply_control() = default;
    Ply_control(const Ply_control&) = delete;
    Ply_control& operator=(const Ply_control&) = delete;
};

// Any thread: the one dispatcher, or null before the audio engine starts and
// after shut-down.
Ply_control* getDispatcher();
// The dispatcher's creation and destruction only.
void registerDispatcher(Ply_control* control);
