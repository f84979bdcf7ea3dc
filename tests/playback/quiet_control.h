/*
 * Supplies do-nothing bodies for the slots of Ply_control, so that a fake only writes the ones its
 * test looks at. The class holds no data and reads no argument, so calls may come in any order and
 * none changes what a later one answers. A request therefore never leads to a playing, rendering
 * or pending state. A fake whose getter should show what its setter was given has to override both
 * and keep the value itself.
 */
#pragma once
// A control interface for tests: every slot accepts and does nothing, answers
// false, zero or an empty position. A test fake overrides what it records.

#include "playback/dispatcher/ply_control.h"

// The override on each slot makes the build fail when a signature in Ply_control changes, instead
// of leaving a method here that is no longer reached through the interface. A pure virtual added
// there needs a body here too, or fakes that do not define it turn abstract and cannot be created.
// A fake that records calls to a const slot needs a mutable member for it.
class Quiet_control : public Ply_control {
public:
    std::int32_t outputChannelCount() const override { return 0; }
    std::int32_t outputPairCount() const override { return 0; }
    // The progress argument is dropped here and in loadPluginList, so a test that waits for a
    // progress report has to override the loader and make it.
    void loadPlayback(Ply_progress, const ustring&, void*) override {}
    void loadPluginList(Ply_progress, const ustring&, void*) override {}
    bool openDestination(std::int32_t, const ustring&, void*) override { return false; }
    void restartDestination() override {}
    std::int32_t bufferFrames() const override { return 0; }
    // The answer does not echo the request: after setBufferFrames(512) both this and bufferFrames
    // still give 0. Code that divides by the frame count needs a fake with a real number.
    std::int32_t setBufferFrames(std::int32_t) override { return 0; }
    // Score and options come back as they went in. A fake that answers true must also fill in
    // whatever its test reads from them.
    bool compileScore(Score_document&, Ply_play_options&) override { return false; }
    void locateSamples(Score_document&) override {}
    bool isCompiling() const override { return false; }
    void resetPlayOptions() override {}
    void setTriggerOptions(bool, std::int32_t, std::uint8_t, bool, bool) override {}
    void setMetronome(bool) override {}
    void setMetronomeEnd(const Score_pos&) override {}
    void setCountIn(std::int32_t) override {}
    void setEndMode(std::int32_t, bool) override {}
    void setDynamicRange(float) override {}
    void setLinkLevel(float) override {}
    void setStandardDrumMap(bool) override {}
    void setMidiExportRouting(bool) override {}
    void clearSilenced() override {}
    void addSilencedStaff(std::uint64_t) override {}
    void addSilencedPart(std::int32_t) override {}
    // Leaves isPlaying false and currentPosition empty, so a loop that waits for playback to start
    // would not end on this class.
    void requestPlay(const Score_pos&, const Score_pos&) override {}
    void requestStop() override {}
    void stopNow() override {}
    void silenceNow() override {}
    void requestRender(const Score_pos&, const Score_pos&, std::int32_t, std::int32_t, std::int32_t,
                       const std::vector<Ply_render_item>&) override
    {}
    void cancelRender() override {}
    std::int32_t renderStatus() const override { return 0; }
    // The braces value-initialise the outcome. It is the same before and after requestRender, just
    // as renderStatus stays 0.
    Ply_render_outcome renderOutcome() const override { return {}; }
    void requestAllNotesOff() override {}
    void writeSessionFile(Score_document&, const ustring&, const std::vector<Ply_render_item>&) override {}
    void exportPluginPresets(Score_document&, const ustring&, const std::vector<Ply_preset_item>&) override {}
    void requestReset() override {}
    void packSoundFolder(const ustring&) override {}
    void writeSoundPacks(const ustring&) override {}
    void requestReposition(const Score_pos&) override {}
    void loadPlugins(Score_document&, std::vector<ustring>&) override {}
    void applyPluginStates(Score_document&) override {}
    void closeDocumentPlugins(std::uint32_t) override {}
    void storePluginStates(Score_document&) override {}
    void closeAllPlugins() override {}
    void loadBuiltinEffects(Score_document&) override {}
    void clearBuiltinEffects(std::uint32_t) override {}
    // The record is not written, so after the 0 the caller still sees what it put there before the
    // call.
    std::int32_t pluginInfo(std::int32_t, std::int32_t, std::int32_t, Ply_plugin_record&) override { return 0; }
    std::int32_t pluginCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return 0; }
    void assignInstruments(Score_document&, Ply_play_options&) override {}
    void resetLinkChannels(std::uint32_t) override {}
    void updateMixerChannels(const std::vector<Score_channel>&) override {}
    void bindLinksToDocument(std::uint32_t) override {}
    bool linkKindAvailable(std::int32_t) override { return false; }
    bool canPlayInstrument(std::int32_t, std::uint32_t) override { return false; }
    bool canPlayInstrumentVariant(std::int32_t, std::uint32_t, std::uint32_t) override { return false; }
    // Each start gets the same 0. A test that must tell two sounding pitches apart has to hand out
    // its own numbers.
    std::int32_t startPitch(const Ply_play_event&) override { return 0; }
    void stopPitch(std::int32_t) override {}
    void stopAllPitches() override {}
    void changePitch(std::int32_t, float) override {}
    void sendLinkCommand(const Ply_timed_message&) override {}
    void trigger(std::int32_t, float, float) override {}
    void toggleHold() override {}
    void releaseHold() override {}
    void setSpeed(float) override {}
    void releaseNotes() override {}
    void jump(std::int32_t) override {}
    void jumpTo(const Score_pos&) override {}
    void nextPass() override {}
    void controlUpdate(bool, double, double) override {}
    void controlIdle(double) override {}
    void controlSysEx(const std::vector<std::uint8_t>&) override {}
    void requestTestFault() override {}
    // False leaves the display untouched; it is not cleared either.
    bool copyDisplay(Ply_display&) override { return false; }
    void logDisplay(const Ply_display&) override {}
    std::int32_t playingDocument() const override { return 0; }
    Score_pos currentPosition() override { return {}; }
    bool isPlaying() const override { return false; }
    bool alwaysFalse() const override { return false; }
    bool isRendering() const override { return false; }
    bool rewireAvailable() const override { return false; }
    bool stoppedAtEnd() const override { return false; }
    double audioScoreTime() const override { return 0; }
    Score_pos nextTriggerPosition() const override { return {}; }
    bool recordedReplay(std::vector<Ply_replay_packet>&) override { return false; }
    bool getLastPlayedHostTimeToRTime(std::vector<std::pair<double, double>>&) override { return false; }
    void enableMeterFeed(bool) override {}
    void resetMeterClip(std::int32_t) override {}
    // The vector is neither filled nor emptied: readings left in it from earlier are still there
    // after the call.
    bool copyMeters(std::vector<MeterReading>&) override { return false; }
    void setMasterVolume(float) override {}
    // Stays 0 after setMasterVolume(0.5f), so level checks need a fake that overrides the pair.
    float masterVolume() const override { return 0; }
    void notifyState() override {}
    void updateTrack(std::int32_t, const Score_track&) override {}
    void setInsertBypass(std::int32_t, std::int32_t, std::int32_t, bool) override {}
    void updateBuiltinEffect(std::int32_t, std::int32_t, std::int32_t, const Score_effect_settings&) override {}
    void showDriverPanel(std::intptr_t, std::intptr_t, std::intptr_t) override {}
    void setLocatingSamples(bool) override {}
    bool isLocatingSamples() const override { return false; }
    bool isResetPending() const override { return false; }
    bool isHostControlled() const override { return false; }
    void scoreLoadRequested() override {}
    void scoreLoadRequestedAt(double, double) override {}
    bool isControlPending() const override { return false; }
    Score_pos playStart() const override { return {}; }
    // Neither string is changed, so the second one carries no message to go with the false.
    bool loadAudioAttachment(const ustring&, ustring&) override { return false; }
    void setLastReadyTime(std::int32_t) override {}
    bool rewireMixerQuery(const std::pair<std::string, std::string>&, std::int32_t, std::int32_t) override
    {
        return false;
    }
    void listPluginChannels(Score_document&, std::vector<Score_channel>&) override {}
    bool soundFolder(ustring&) const override { return false; }
    bool setSoundFolders(const std::map<ustring, ustring>&, const ustring&) override { return false; }
    void setSamplePaths(const std::vector<ustring>&, const ustring&) override {}
    bool hasMissingSounds() override { return false; }
    void setTempoFactor(std::int32_t, double) override {}
    // Together with scoreToTime this is no round trip: 2.5 goes to 0 and comes back as 0.
    double timeToScore(double) const override { return 0; }
    double scoreToTime(double) const override { return 0; }
    void clearInstrumentFilter() override {}
    void addInstrumentFilter(std::int32_t) override {}
    // Nothing was stored, so the count removed is 0 even straight after addInstrumentFilter(5),
    // and inInstrumentFilter(5) is false as well.
    std::size_t removeInstrumentFilter(std::int32_t) override { return 0; }
    bool inInstrumentFilter(std::int32_t) const override { return false; }
    void clearEffectFilter() override {}
    void addEffectFilter(std::int32_t) override {}
    std::size_t removeEffectFilter(std::int32_t) override { return 0; }
    bool builtinEffectAllowed(std::int32_t) const override { return false; }
    void setReturnPosition(const Score_pos&) override {}
    bool hasRequestedStart() const override { return false; }
    // Agrees with hasRequestedStart, which is false; a fake that overrides one should override the
    // other.
    Score_pos requestedStart() override { return {}; }
};
