#pragma once
// The mixer as playback links and audio destinations see it. The mixer
// implements it; links hand it their rendered tracks, destinations ask it
// for the next batch.

#include <cstdint>
#include <string>
#include <vector>

class AudioBuffer;
class Score_channel;
class Score_track;

class Ply_mixer_interface {
public:
    virtual ~Ply_mixer_interface();

    // A destination thread wants the next batch: the ready count goes from 0
    // to 1 and the mixer thread wakes. Returns the previous count; when it
    // was not 0 nothing else happens.
    virtual std::int32_t destinationReady() = 0;
    // A driver callback: renders one batch of frames on the calling thread
    // and returns once it has reached the destination's submit.
    virtual std::int32_t renderNow(std::uint32_t frames) = 0;
    virtual void resetReadyCount() = 0;
    virtual std::uint32_t batchFrames() const = 0;
    // Channels whose source is ReWire, that have a source input, and whose
    // source device is named deviceName.
    virtual void findReWireChannels(const std::string& deviceName, std::vector<const Score_channel*>& channels) = 0;
    // Routes one track's rendered stereo buffer to the master, its direct
    // outputs, its sends and the strips that take it as their source.
    virtual void route(const AudioBuffer& buffer, const Score_track& track, std::uint32_t frames) = 0;
    // While set, links leave their tracks' gain and pan out.
    virtual bool trackLevelsBypassed() const = 0;
    // A destination thread, after a batch: the output has been silent for a
    // while and nothing is due to sound (transport stopped, no ReWire host,
    // no resume since), so the destination may stop pulling until resume.
    virtual bool outputIdle() const noexcept { return false; }

protected:
    Ply_mixer_interface() = default;
    Ply_mixer_interface(const Ply_mixer_interface&) = default;
    Ply_mixer_interface& operator=(const Ply_mixer_interface&) = default;
};
