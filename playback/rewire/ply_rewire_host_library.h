#pragma once
// ReWire's mixer side as Scrivo calls it when it hosts other applications'
// ReWire devices. Results are ReWire result codes: 1 success, 7 another
// application holds the mixer role, 100 no library. This system has no
// ReWire host library: the real one answers 100 to everything, so Scrivo
// never takes the host role; tests drive a fake.

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::int32_t kRewireHostOk = 1;
inline constexpr std::int32_t kRewireHostTaken = 7;
inline constexpr std::int32_t kRewireHostNotFound = 100;
inline constexpr std::uint32_t kRewireHostChannels = 256;

// What a device says of itself.
struct Ply_rewire_device_info {
    std::string name;  // UTF-8
    std::int32_t channelCount = 0;
    std::int32_t maxEventsPerBlock = 0;
};

// One 24-byte event to or from a device.
struct Ply_rewire_event {
    std::uint16_t type = 0;
    std::uint16_t reserved = 0;
    std::int32_t value = 0;
    std::uint8_t data[16] = {};
};
static_assert(sizeof(Ply_rewire_event) == 24);

inline constexpr std::uint16_t kRewireEventPlay = 15;
inline constexpr std::uint16_t kRewireEventStop = 16;

struct Ply_rewire_drive_in {
    std::array<std::uint32_t, kRewireHostChannels / 32> requested{};
    float* const* channels = nullptr;  // kRewireHostChannels buffers
    std::int32_t frames = 0;
    std::int32_t position = 0;  // 15360 pulses per quarter note
    std::int32_t playState = 0;  // 0 stopped, 2 just started, 1 playing
    std::int32_t tempo = 0;  // beats per minute x 1000
    std::int32_t signatureBeats = 4;
    std::int32_t signatureUnit = 4;
    Ply_rewire_event* events = nullptr;
    std::int32_t eventCount = 0;
    std::int32_t eventCapacity = 0;
};

struct Ply_rewire_drive_out {
    std::array<std::uint32_t, kRewireHostChannels / 32> delivered{};
    Ply_rewire_event* events = nullptr;
    std::int32_t eventCapacity = 0;
    std::int32_t eventCount = 0;
};

inline bool rewireChannelBit(const std::array<std::uint32_t, kRewireHostChannels / 32>& bits, std::uint32_t channel)
{
    return channel < kRewireHostChannels && (bits[channel / 32] >> (channel % 32) & 1u) != 0;
}
inline void setRewireChannelBit(std::array<std::uint32_t, kRewireHostChannels / 32>& bits, std::uint32_t channel)
{
    if (channel < kRewireHostChannels)
        bits[channel / 32] |= 1u << (channel % 32);
}

using Ply_rewire_device_handle = std::intptr_t;

class Ply_rewire_host_library {
public:
    virtual ~Ply_rewire_host_library();
    virtual std::int32_t open(std::int32_t sample_rate, std::int32_t block_frames) = 0;
    virtual std::int32_t close() = 0;
    virtual std::int32_t isCloseOK(bool& ok) = 0;
    virtual std::int32_t deviceCount(std::int32_t& count) = 0;
    virtual std::int32_t deviceInfo(std::int32_t index, Ply_rewire_device_info& info) = 0;
    virtual std::int32_t openDevice(std::int32_t index, Ply_rewire_device_handle& handle) = 0;
    virtual std::int32_t isCloseDeviceOK(Ply_rewire_device_handle handle, bool& ok) = 0;
    virtual std::int32_t closeDevice(Ply_rewire_device_handle handle) = 0;
    virtual std::int32_t setAudioInfo(std::int32_t sample_rate, std::int32_t block_frames) = 0;
    // Audio thread.
    virtual std::int32_t driveAudio(Ply_rewire_device_handle handle, const Ply_rewire_drive_in& in,
                                    Ply_rewire_drive_out& out) noexcept = 0;
    virtual std::int32_t idle() noexcept = 0;

protected:
    Ply_rewire_host_library() = default;
    Ply_rewire_host_library(const Ply_rewire_host_library&) = default;
    Ply_rewire_host_library& operator=(const Ply_rewire_host_library&) = default;
};

// The process's host library: on this system, one that is never found.
Ply_rewire_host_library& rewireHostLibrary();
