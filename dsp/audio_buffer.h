#pragma once
// Float audio, one array per channel, and the chain of buffers an insert
// effect chain works in. Every operation given a frame count works on
// min(count, capacity) frames (on two buffers, the smaller capacity). Only
// allocAudioBuffer, copy construction and assignment allocate: the audio
// thread calls everything else.

#include <array>
#include <cstdint>
#include <vector>

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(const AudioBuffer& other);
    AudioBuffer& operator=(const AudioBuffer& other);
    AudioBuffer(AudioBuffer&& other) noexcept;
    AudioBuffer& operator=(AudioBuffer&& other) noexcept;
    ~AudioBuffer();

    std::uint32_t channelCount() const noexcept { return static_cast<std::uint32_t>(m_channels.size()); }
    std::uint32_t capacity() const noexcept { return m_capacity; }
    std::uint32_t bytesPerChannel() const noexcept { return m_capacity * 4; }
    bool hasChannel(std::uint32_t i) const noexcept { return i < m_channels.size(); }

    // i must be a channel of the buffer.
    float* channel(std::uint32_t i) noexcept { return m_channels[i]; }
    const float* channel(std::uint32_t i) const noexcept { return m_channels[i]; }
    // Just past min(n, capacity) samples of channel i; null without channels.
    float* channelEnd(std::uint32_t i, std::uint32_t n) noexcept;

    void clear(std::uint32_t n) noexcept;
    void clearAll() noexcept;
    void clearChannel(std::uint32_t i, std::uint32_t n) noexcept;

    void copyFrom(const AudioBuffer& source, std::uint32_t n) noexcept;
    void copyChannelFrom(const AudioBuffer& source, std::uint32_t from, std::uint32_t to, std::uint32_t n) noexcept;
    void copyChannel(std::uint32_t from, std::uint32_t to, std::uint32_t n) noexcept;
    void addFrom(const AudioBuffer& source, std::uint32_t n) noexcept;
    void addChannelFrom(const AudioBuffer& source, std::uint32_t from, std::uint32_t to, std::uint32_t n) noexcept;
    // channel[offset + k] += samples[k] for k below min(n, capacity - offset).
    void addSamplesAt(const float* samples, std::uint32_t n, std::uint32_t channel, std::uint32_t offset) noexcept;

    void applyGainDb(float dB, std::uint32_t n) noexcept;
    // Gain and constant-power pan of channels 0 and 1 in place; panLeft places
    // the left input, panRight the right one, each -1 (left) .. +1 (right).
    // scratch needs two channels when the pan crosses sides.
    void mixPannedInto(float dB, float panLeft, float panRight, AudioBuffer& scratch, std::uint32_t n) noexcept;
    // Channel 0 by the left gain, every further channel by the right one; a
    // centred pan gives each side the full gain.
    void applyMonoPan(float dB, float pan, std::uint32_t n) noexcept;
    // Gain, then a soft limit of the positive samples above 0.95.
    void applyGainSoftClip(float dB, std::uint32_t n) noexcept;
    // 0 when i is not a channel.
    float peak(std::uint32_t i, std::uint32_t n) const noexcept;
    void clipChannel(std::uint32_t i, std::uint32_t n) noexcept;

private:
    friend void initAudioBuffer(AudioBuffer& buffer);
    friend void allocAudioBuffer(AudioBuffer& buffer, std::uint32_t channels, std::uint32_t frames);
    friend void freeAudioBuffer(AudioBuffer& buffer);

    std::uint32_t frames(std::uint32_t n) const noexcept { return n < m_capacity ? n : m_capacity; }
    std::uint32_t frames(std::uint32_t n, const AudioBuffer& other) const noexcept
    {
        const std::uint32_t mine = frames(n);
        return mine < other.m_capacity ? mine : other.m_capacity;
    }

    std::vector<float*> m_channels;
    std::uint32_t m_capacity = 0;
};

// No channels, capacity 0 (frees what the buffer held).
void initAudioBuffer(AudioBuffer& buffer);
// channels arrays of frames floats each, all cleared; arrays beyond the new
// channel count are freed.
void allocAudioBuffer(AudioBuffer& buffer, std::uint32_t channels, std::uint32_t frames);
void freeAudioBuffer(AudioBuffer& buffer);

inline constexpr std::uint32_t kBufferChainLength = 10;

// The working space of one track's insert effects: the host takes the audio
// from buffer 0, each effect writes into a free buffer, and resultIndex names
// the buffer that holds the output.
struct BufferChain {
    std::array<AudioBuffer, kBufferChainLength> buffers;
    std::uint32_t resultIndex = 0;

    AudioBuffer& result() noexcept { return buffers[resultIndex < kBufferChainLength ? resultIndex : 0]; }
};
