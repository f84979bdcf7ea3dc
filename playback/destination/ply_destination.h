#pragma once
// The end of the playback chain: takes the mixer's finished batches and hands
// them to a device or a host. Exactly one is in use at a time; the dispatcher
// creates and opens it, the mixer holds it, feeds it and deletes it.
//
// A destination either renders on its own thread through the mixer's
// renderNow, or tells the mixer's thread it is ready with destinationReady.
// Either way the batch ends with submit on the thread that rendered it.

#include "text/ustring.h"

#include <cstdint>

class AudioBuffer;
class Ply_mixer_interface;
struct App_error_info;
struct Ply_audio_settings;

class Ply_destination {
public:
    Ply_destination() = default;
    Ply_destination(const Ply_destination&) = delete;
    Ply_destination& operator=(const Ply_destination&) = delete;
    virtual ~Ply_destination();

    // False with the failure in error.
    virtual bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring deviceName,
                      App_error_info& error) = 0;
    virtual void close() = 0;
    // Device channels a track's direct output may be routed to.
    virtual int maxChannels() const = 0;
    // Channels the mixer clears, fills and hands over per batch.
    virtual int outputChannels() const = 0;
    virtual int maxFrames() const = 0;
    // Frames per block: the mixer's batch size.
    virtual int blockFrames() const = 0;
    // A rate the device imposes; 0 for none.
    virtual float forcedSampleRate() const { return 0.0f; }
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void submit(const AudioBuffer& buffer, int frames) = 0;
    // Dispatcher thread: sound is due. A destination that stopped pulling
    // while the mixer's output was idle pulls again at once.
    virtual void resume() noexcept {}
    // Only a destination under a controlling host does anything here.
    virtual void requestHostStart(double /*wholeNotes*/) {}
    virtual void requestHostStop() {}
    virtual void requestHostReposition(double /*wholeNotes*/) {}
    virtual void showControlPanel() {}
};
