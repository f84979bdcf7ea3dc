/*
 * Plays the ReWire host for mixer tests. A test fills the devices of a Fake_host_library and hands
 * the library to the mixer; driveAudio then logs each request, writes recognisable samples into
 * the requested channels and passes back the device's events. Routing_mixer stands at the other
 * end: it offers the tracks that take a device's input and logs the first samples routed for each.
 * Tests compare both logs with what they set up.
 */
#pragma once
// A ReWire host library that tests play, with its devices, and a mixer that
// records what each track routes. Each records into vectors: tests that count
// allocations reserve them first.

#include "playback/dispatcher/ply_mixer_interface.h"
#include "playback/rewire/ply_rewire_host_library.h"
#include "score_tools/score_channel.h"

#include <string>
#include <utility>
#include <vector>

namespace rewire_host_fixture {

struct Fake_device {
    Ply_rewire_device_info info;
    std::int32_t open_result = kRewireHostOk;
    // Channels the device delivers; each sample of channel c is c + 0.5.
    std::vector<std::uint32_t> delivers;
    std::vector<Ply_rewire_event> sends;
};

struct Drive_record {
    // Index into Fake_host_library::devices, which is the handle less one.
    std::size_t device = 0;
    // A copy of the request, but its channel pointers still lead to the caller's buffers, so
    // samples read through it later are whatever those buffers hold by then.
    Ply_rewire_drive_in in;
};

class Fake_host_library final : public Ply_rewire_host_library {
public:
    std::int32_t open(std::int32_t, std::int32_t) override { return open_result; }
    std::int32_t close() override { return kRewireHostOk; }
    std::int32_t isCloseOK(bool& ok) override
    {
        ok = close_ok;
        return kRewireHostOk;
    }
    std::int32_t deviceCount(std::int32_t& count) override
    {
        count = std::int32_t(devices.size());
        return kRewireHostOk;
    }
    std::int32_t deviceInfo(std::int32_t index, Ply_rewire_device_info& info) override
    {
        info = devices[std::size_t(index)].info;
        return kRewireHostOk;
    }
    std::int32_t openDevice(std::int32_t index, Ply_rewire_device_handle& handle) override
    {
        // Handles are the index plus one, so device 0 gets handle 1, and driveAudio takes the one
        // off again. The handle is set even when open_result reports a failure.
        handle = index + 1;
        return devices[std::size_t(index)].open_result;
    }
    std::int32_t isCloseDeviceOK(Ply_rewire_device_handle, bool& ok) override
    {
        ok = true;
        return kRewireHostOk;
    }
    std::int32_t closeDevice(Ply_rewire_device_handle) override { return kRewireHostOk; }
    std::int32_t setAudioInfo(std::int32_t, std::int32_t) override { return kRewireHostOk; }
    std::int32_t driveAudio(Ply_rewire_device_handle handle, const Ply_rewire_drive_in& in,
                            Ply_rewire_drive_out& out) noexcept override
    {
        const Fake_device& device = devices[std::size_t(handle - 1)];
        drives.push_back({std::size_t(handle - 1), in});
        for (std::uint32_t c : device.delivers) {
            // A channel the mixer did not request is skipped: its buffer is not written and its
            // delivered bit is left as the caller had it.
            if (!rewireChannelBit(in.requested, c))
                continue;
            setRewireChannelBit(out.delivered, c);
            for (std::int32_t k = 0; k < in.frames; ++k)
                in.channels[c][k] = float(c) + 0.5f;
        }
        for (const Ply_rewire_event& event : device.sends) {
            // Events beyond the caller's capacity are dropped. With room for 2 and 3 in sends, the
            // third is lost and the call still returns kRewireHostOk.
            if (out.eventCount < out.eventCapacity)
                out.events[out.eventCount++] = event;
        }
        return kRewireHostOk;
    }
    std::int32_t idle() noexcept override { return ++idles, kRewireHostOk; }

    std::int32_t open_result = kRewireHostOk;
    bool close_ok = true;
    std::vector<Fake_device> devices;
    std::vector<Drive_record> drives;
    int idles = 0;
};

// Routes are recorded as the first sample of each side.
class Routing_mixer final : public Ply_mixer_interface {
public:
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t) override { return 0; }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return 64; }
    void findReWireChannels(const std::string& device, std::vector<const Score_channel*>& channels) override
    {
        channels.clear();
        for (const Score_channel& channel : tracks) {
            // The pointers lead into tracks, so a test must not add or remove tracks while they
            // are in use.
            if (channel.takesRewireInput(device))
                channels.push_back(&channel);
        }
    }
    void route(const AudioBuffer& buffer, const Score_track&, std::uint32_t) override
    {
        // Needs a buffer with at least two channels and one frame.
        routed.push_back({buffer.channel(0)[0], buffer.channel(1)[0]});
    }
    bool trackLevelsBypassed() const override { return false; }

    std::vector<Score_channel> tracks;
    std::vector<std::pair<float, float>> routed;
};

inline Fake_device device(const char* name, std::int32_t channels)
{
    Fake_device d;
    d.info.name = name;
    d.info.channelCount = channels;
    d.info.maxEventsPerBlock = 8;
    return d;
}

inline Score_channel rewireTrack(const char* device, std::vector<std::uint32_t> inputs)
{
    Score_channel channel;
    channel.m_channel_source = kChannelSourceRewire;
    channel.m_source_device = device;
    channel.m_source_inputs = std::move(inputs);
    return channel;
}

}  // namespace rewire_host_fixture
