#pragma once
// A host's records for one RewireAdapter block: 64 buffers of exactly the
// block's frames, all 9.0 until something is copied, and an event list.

#include "rewire-device/rewire_device_abi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A host block's records: 64 buffers of exactly frames floats, all 9.0.
struct Host_block {
    explicit Host_block(std::int32_t frames, std::uint32_t capacity = 64)
        : buffers(64, std::vector<float>(std::size_t(std::max(frames, 1)), 9.0f)), events(capacity)
    {
        for (std::size_t c = 0; c < 64; ++c)
            in.channels[c] = buffers[c].data();
        in.framesToRender = frames;
        in.tempo = 120000;
        out.events = {events.data(), capacity, 0};
    }
    void request(int channel) { in.requestedChannels[channel / 32] |= 1u << (channel % 32); }
    bool served(int channel) const { return (out.servedChannels[channel / 32] >> (channel % 32) & 1u) != 0; }
    // For the next block: the same requests, the buffers as the host left them.
    void reset()
    {
        for (auto& buffer : buffers)
            std::fill(buffer.begin(), buffer.end(), 9.0f);
        std::fill(std::begin(out.servedChannels), std::end(out.servedChannels), 0u);
        out.events.count = 0;
    }
    std::uint16_t eventType(std::uint32_t i) const
    {
        return std::uint16_t(events[i].bytes[0] | events[i].bytes[1] << 8);
    }
    std::int32_t eventPosition(std::uint32_t i) const
    {
        std::int32_t value = 0;
        std::memcpy(&value, events[i].bytes + 4, 4);
        return value;
    }
    std::size_t untouched(int channel) const
    {
        return std::size_t(
            std::count(buffers[std::size_t(channel)].begin(), buffers[std::size_t(channel)].end(), 9.0f));
    }

    std::vector<std::vector<float>> buffers;
    std::vector<Rewire_host_event> events;
    Rewire_drive_audio_input in{};
    Rewire_drive_audio_output out{};
};
