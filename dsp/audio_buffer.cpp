/*
 * Owns the sample arrays of an AudioBuffer through realloc and free, and runs gain, pan, copy and
 * mix operations on them. allocAudioBuffer sets the channel count and the capacity, and later
 * calls trim their frame count against that capacity before handing raw pointers to the loops of
 * audio_samples. Levels arrive in dB and become linear factors through levelGain. The vector holds
 * bare pointers, so copying, moving and destruction are written out here to keep one owner for
 * each array. Most two-buffer operations work on the channels both sides have and leave further
 * target channels as they were.
 */
#include "dsp/audio_buffer.h"

#include "dsp/audio_samples.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <utility>

namespace {

// Turns a pan of -1..+1 into an angle of -45..+45 degrees.
constexpr double kQuarterPi = 0.7853981633974483;
// cos + sin peaks at the square root of 2, so this factor brings the largest pan gain to 1.
constexpr double kHalfRoot2 = 0.7071067811865476;
// Pan gains below the single-precision 1e-7 are silence.
constexpr double kPanGainFloor = 1.0000000116860974e-7;

// Resizes one array and returns its new address, which may differ from old. On failure realloc
// leaves the old block allocated; it is freed here before the throw, so the caller must drop its
// pointer.
float* reallocChannel(float* old, std::uint32_t frames)
{
    // Zero frames still ask for one float, because realloc with size 0 may return null and would
    // look like a failure.
    const std::size_t bytes = (frames ? frames : 1) * sizeof(float);
    void* grown = std::realloc(old, bytes);
    if (!grown) {
        std::free(old);
        throw std::bad_alloc();
    }
    return static_cast<float*>(grown);
}

}  // namespace

void initAudioBuffer(AudioBuffer& buffer)
{
    freeAudioBuffer(buffer);
}

// Reuses the arrays already held, so a call with the same sizes may keep their addresses, but
// earlier channel pointers must be treated as stale. If an array cannot be had, the buffer ends up
// empty and the exception goes on to the caller.
void allocAudioBuffer(AudioBuffer& buffer, std::uint32_t channels, std::uint32_t frames)
{
    for (std::size_t i = channels; i < buffer.m_channels.size(); ++i)
        std::free(buffer.m_channels[i]);
    // The excess arrays are freed above, since shrinking the vector drops only the pointers. New
    // slots start as null, which realloc treats as a fresh allocation.
    buffer.m_channels.resize(channels, nullptr);
    for (float*& array : buffer.m_channels) {
        try {
            array = reallocChannel(array, frames);
        } catch (...) {
            // reallocChannel has already freed this array; without the null, freeAudioBuffer would
            // free it a second time.
            array = nullptr;
            freeAudioBuffer(buffer);
            throw;
        }
    }
    // The capacity has to be set before clearAll, which clears exactly m_capacity frames; memory
    // gained from realloc is uninitialised.
    buffer.m_capacity = frames;
    buffer.clearAll();
}

void freeAudioBuffer(AudioBuffer& buffer)
{
    for (float* array : buffer.m_channels)
        std::free(array);
    buffer.m_channels.clear();
    buffer.m_channels.shrink_to_fit();
    buffer.m_capacity = 0;
}

// The members start empty, so allocAudioBuffer has nothing to release. It also frees its arrays
// before throwing, which matters because no destructor runs for a half-built object.
AudioBuffer::AudioBuffer(const AudioBuffer& other)
{
    allocAudioBuffer(*this, other.channelCount(), other.m_capacity);
    copyFrom(other, other.m_capacity);
}

AudioBuffer& AudioBuffer::operator=(const AudioBuffer& other)
{
    // On self-assignment allocAudioBuffer would clear the very samples that are to be copied.
    if (this != &other) {
        allocAudioBuffer(*this, other.channelCount(), other.m_capacity);
        copyFrom(other, other.m_capacity);
    }
    return *this;
}

AudioBuffer::AudioBuffer(AudioBuffer&& other) noexcept
    : m_channels(std::move(other.m_channels)), m_capacity(std::exchange(other.m_capacity, 0))
{
    other.m_channels.clear();
}

AudioBuffer& AudioBuffer::operator=(AudioBuffer&& other) noexcept
{
    if (this != &other) {
        // The vector would discard its float pointers without freeing them, so the old arrays go
        // first.
        freeAudioBuffer(*this);
        m_channels = std::move(other.m_channels);
        other.m_channels.clear();
        // The source keeps neither arrays nor capacity and can be allocated again.
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

AudioBuffer::~AudioBuffer()
{
    for (float* array : m_channels)
        std::free(array);
}

// Only an empty buffer is caught; otherwise i must be an existing channel.
float* AudioBuffer::channelEnd(std::uint32_t i, std::uint32_t n) noexcept
{
    if (m_channels.empty())
        return nullptr;
    return m_channels[i] + frames(n);
}

void AudioBuffer::clear(std::uint32_t n) noexcept
{
    for (float* array : m_channels)
        clearSamples(array, array + frames(n));
}

void AudioBuffer::clearAll() noexcept
{
    clear(m_capacity);
}

void AudioBuffer::clearChannel(std::uint32_t i, std::uint32_t n) noexcept
{
    clearSamples(m_channels[i], m_channels[i] + frames(n));
}

void AudioBuffer::copyFrom(const AudioBuffer& source, std::uint32_t n) noexcept
{
    const std::uint32_t count = frames(n, source);
    const std::uint32_t both = channelCount() < source.channelCount() ? channelCount() : source.channelCount();
    for (std::uint32_t k = 0; k < both; ++k)
        copyN(source.m_channels[k], m_channels[k], count);
}

void AudioBuffer::copyChannelFrom(const AudioBuffer& source, std::uint32_t from, std::uint32_t to,
                                  std::uint32_t n) noexcept
{
    if (source.hasChannel(from) && hasChannel(to))
        copyN(source.m_channels[from], m_channels[to], frames(n, source));
}

void AudioBuffer::copyChannel(std::uint32_t from, std::uint32_t to, std::uint32_t n) noexcept
{
    if (hasChannel(from) && hasChannel(to) && from != to)
        copyN(m_channels[from], m_channels[to], frames(n));
}

void AudioBuffer::addFrom(const AudioBuffer& source, std::uint32_t n) noexcept
{
    const std::uint32_t count = frames(n, source);
    const std::uint32_t both = channelCount() < source.channelCount() ? channelCount() : source.channelCount();
    for (std::uint32_t k = 0; k < both; ++k)
        addSamples(m_channels[k], m_channels[k] + count, source.m_channels[k]);
}

void AudioBuffer::addChannelFrom(const AudioBuffer& source, std::uint32_t from, std::uint32_t to,
                                 std::uint32_t n) noexcept
{
    if (source.hasChannel(from) && hasChannel(to)) {
        const std::uint32_t count = frames(n, source);
        addSamples(m_channels[to], m_channels[to] + count, source.m_channels[from]);
    }
}

void AudioBuffer::addSamplesAt(const float* samples, std::uint32_t n, std::uint32_t channel,
                               std::uint32_t offset) noexcept
{
    // Checking offset first keeps the unsigned subtraction below from wrapping. With capacity 512,
    // offset 500 and n 64, room is 12, so 12 samples are added and the other 52 dropped.
    if (!hasChannel(channel) || offset >= m_capacity)
        return;
    const std::uint32_t room = m_capacity - offset;
    const std::uint32_t count = n < room ? n : room;
    float* first = m_channels[channel] + offset;
    addSamples(first, first + count, samples);
}

void AudioBuffer::applyGainDb(float dB, std::uint32_t n) noexcept
{
    const float gain = levelGain(dB);
    for (float* array : m_channels)
        scaleSamples(array, array + frames(n), gain);
}

// Each input is split over both sides with gains whose squares add up to 1 before the dB gain: pan
// 0 gives 0.707 to each side, while panLeft -1 gives 1 to the left and 0 to the right. scratch is
// overwritten and must be a different buffer. With fewer than two channels nothing happens, not
// even the gain.
void AudioBuffer::mixPannedInto(float dB, float panLeft, float panRight, AudioBuffer& scratch, std::uint32_t n) noexcept
{
    if (channelCount() < 2)
        return;
    const double a = panLeft * kQuarterPi;
    const double b = panRight * kQuarterPi;
    const double gain = levelGain(dB);
    auto level = [gain](double pan) {
        const double g = pan * gain;
        // At a hard pan cos and sin may cancel to a tiny remainder instead of 0. Flooring it lets
        // crosses be false and saves the scratch pass.
        return static_cast<float>(g < kPanGainFloor ? 0.0 : g);
    };
    const float leftToLeft = level((std::cos(-a) + std::sin(-a)) * kHalfRoot2);
    const float leftToRight = level((std::cos(a) + std::sin(a)) * kHalfRoot2);
    const float rightToRight = level((std::cos(b) + std::sin(b)) * kHalfRoot2);
    const float rightToLeft = level((std::cos(-b) + std::sin(-b)) * kHalfRoot2);

    const bool crosses = leftToRight > 0.0f || rightToLeft > 0.0f;
    if (crosses && scratch.channelCount() < 2)
        return;  // no room to mix the sides: leave the audio as it was
    // The unscaled input has to be saved before the in-place scaling below, since the cross terms
    // need it.
    if (crosses)
        scratch.copyFrom(*this, n);
    const std::uint32_t count = frames(n);
    scaleN(m_channels[0], leftToLeft, count);
    scaleN(m_channels[1], rightToRight, count);
    if (crosses) {
        // A shorter scratch limits only the crossed part; frames beyond it get the direct gains
        // alone.
        const std::uint32_t shared = frames(n, scratch);
        scaleN(scratch.m_channels[0], leftToRight, shared);
        scaleN(scratch.m_channels[1], rightToLeft, shared);
        addSamples(m_channels[0], m_channels[0] + shared, scratch.m_channels[1]);
        addSamples(m_channels[1], m_channels[1] + shared, scratch.m_channels[0]);
    }
}

// The pan maps to an angle of 0..90 degrees. At pan 0 both cos and sin are 0.707 and the boost of
// 1.414 makes them 1; at pan -1 the left side gets 1.414 times the gain and the right 0.
void AudioBuffer::applyMonoPan(float dB, float pan, std::uint32_t n) noexcept
{
    static const float kCentreBoost = 1.0f / std::sin(static_cast<float>(kQuarterPi));
    const float gain = levelGain(dB);
    const float angle = (pan + 1.0f) * 0.5f * std::numbers::pi_v<float> * 0.5f;
    const float left = std::cos(angle) * gain * kCentreBoost;
    const float right = std::sin(angle) * gain * kCentreBoost;
    const std::uint32_t count = frames(n);
    for (std::uint32_t k = 0; k < channelCount(); ++k)
        scaleN(m_channels[k], k == 0 ? left : right, count);
}

void AudioBuffer::applyGainSoftClip(float dB, std::uint32_t n) noexcept
{
    const float gain = levelGain(dB);
    const std::uint32_t count = frames(n);
    for (float* array : m_channels) {
        for (std::uint32_t k = 0; k < count; ++k) {
            float c = gain * array[k];
            if (c >= 0.0f && c > 0.95f) {
                if (c >= 1.0f) {
                    c = 0.975f;
                } else {
                    const float d = c - 0.95f;
                    // The curve leaves 0.95 with slope 1 and flattens to 0.975 as c nears 1, where
                    // the constant takes over without a step. For c = 0.96, d is 0.01 and the
                    // result is 0.01 / 1.04 + 0.95, about 0.9596.
                    c = d / (d * d / 0.002500001f + 1.0f) + 0.95f;
                }
            }
            array[k] = c;
        }
    }
}

float AudioBuffer::peak(std::uint32_t i, std::uint32_t n) const noexcept
{
    if (!hasChannel(i))
        return 0.0f;
    return peakSamples(m_channels[i], m_channels[i] + frames(n));
}

// Limits samples to -1..+1; a channel that does not exist is ignored.
void AudioBuffer::clipChannel(std::uint32_t i, std::uint32_t n) noexcept
{
    if (hasChannel(i))
        clipSamples(m_channels[i], m_channels[i] + frames(n));
}
