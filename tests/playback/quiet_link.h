#pragma once
// A link base for tests: every operation a test link does not care about
// accepts and does nothing. The link type, whether it renders audio, and
// render stay for the test to give.

#include "playback/dispatcher/ply_link.h"
#include "playback/dispatcher/ply_mixer_interface.h"

class Quiet_link : public Ply_link {
public:
    bool open(const PlaybackSettings&) override { return true; }
    void close() override {}
    bool prepareInstrument(std::uint32_t, const Score_instrument&, std::uint32_t) override { return true; }
    void activateDocument(std::uint32_t) override {}
    void reset() override {}
    bool playEvent(Ply_play_event&) override { return true; }
    void stopEvent(const Ply_play_event&) override {}
    void bendEvent(const Ply_play_event&, float) override {}
    void allNotesOff() override {}
};

// The mixer as a link sees it, for links whose render only passes it on.
class Null_mixer final : public Ply_mixer_interface {
public:
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return 0; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer&, const Score_track&, std::uint32_t) override {}
    bool trackLevelsBypassed() const override { return false; }
};
