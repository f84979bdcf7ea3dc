/*
 * Writes stereo PCM to a WAV file in three phases. open clears the frame count and writes a header
 * for zero frames, each write turns float frames into interleaved integers in m_scratch and passes
 * them to m_file, and close writes the header again with the final sizes before it finishes the
 * file. m_frames_written links the phases: write advances it and writeHeader derives both size
 * fields from it.
 */
#include "playback/destination/ply_render_wav.h"

#include "dsp/audio_buffer.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kFmtChunkBytes = 16;
// The RIFF size field leaves out its own tag and itself, 8 bytes: 44 - 8 = 36, so a file without
// samples states 36.
constexpr std::uint32_t kRiffSizeBeyondData = kWavHeaderBytes - 8;

void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// Full scale, with NaN as silence: an overload clips instead of wrapping
// round to the most negative value.
float renderWavLimited(float x)
{
    if (x > 1.0f)
        return 1.0f;
    if (x < -1.0f)
        return -1.0f;
    return x == x ? x : 0.0f;
}

std::int32_t toInt16(float x)
{
    // Adding 0.5 before floor rounds to the nearest step. The scale is symmetric: 1.0 gives 32767
    // and -1.0 gives -32767, so -32768 never occurs.
    return static_cast<std::int32_t>(std::floor(renderWavLimited(x) * 32767.0f + 0.5f));
}

std::int32_t toInt32(float x)
{
    const double v = std::floor(static_cast<double>(renderWavLimited(x) * 2147483648.0f) + 0.5);
    // 1.0 scales to 2147483648, one more than the type holds, so the top is cut here; -1.0 gives
    // exactly -2147483648, which fits.
    return v >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(v);
}

std::uint8_t* putSample(std::uint8_t* p, int format, float x)
{
    if (format == kExportWav16) {
        put16(p, static_cast<std::uint32_t>(toInt16(x)));
        return p + 2;
    }
    const auto v = static_cast<std::uint32_t>(toInt32(x));
    if (format == kExportWav24) {
        // The upper three bytes of the 32-bit value, low byte first: 0.5 is 0x40000000 and is
        // stored as 00 00 40.
        p[0] = static_cast<std::uint8_t>(v >> 8);
        p[1] = static_cast<std::uint8_t>(v >> 16);
        p[2] = static_cast<std::uint8_t>(v >> 24);
        return p + 3;
    }
    put32(p, v);
    return p + 4;
}

}  // namespace

Ply_render_wav::Ply_render_wav() = default;

Ply_render_wav::~Ply_render_wav() = default;

std::uint32_t Ply_render_wav::blockAlign(int format)
{
    switch (format) {
    case kExportWav16:
        return 4;
    case kExportWav24:
        return 6;
    case kExportWav32:
        return 8;
    default:
        return 0;
    }
}

bool Ply_render_wav::open(ustring path, int format, float sampleRate, ustring& error)
{
    m_frames_written = 0;
    m_format = format;
    m_sample_rate = sampleRate;
    if (!m_file.open(std::move(path), error))
        return false;
    writeHeader();
    return true;
}

void Ply_render_wav::writeHeader()
{
    const std::uint32_t align = blockAlign(m_format);
    if (align == 0)
        return;
    const std::uint64_t data = m_frames_written * align;
    // Past 4 GiB the sizes stay at their largest value instead of wrapping.
    const std::uint32_t dataSize =
        data > 0xFFFFFFFFu - kRiffSizeBeyondData ? 0xFFFFFFFFu - kRiffSizeBeyondData : static_cast<std::uint32_t>(data);
    // Converting a float outside the integer's range is undefined, so such a rate, or NaN, is
    // written as 0.
    const auto rate = m_sample_rate > 0.0f && m_sample_rate < 4.0e9f ? static_cast<std::uint32_t>(m_sample_rate) : 0u;

    std::uint8_t h[kWavHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, dataSize + kRiffSizeBeyondData);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, kFmtChunkBytes);
    put16(h + 20, 1);
    put16(h + 22, 2);
    put32(h + 24, rate);
    put32(h + 28, rate * align);
    put16(h + 32, align);
    // Bits per sample: align covers two channels, so 6 bytes a frame give 24 bits.
    put16(h + 34, align * 4);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataSize);
    m_file.writeAt(0, h, sizeof h);
}

void Ply_render_wav::write(const AudioBuffer& buffer, std::uint32_t frames)
{
    const std::uint32_t align = blockAlign(m_format);
    if (!m_file.isOpen() || align == 0 || buffer.channelCount() == 0)
        return;
    const std::uint32_t count = frames < buffer.capacity() ? frames : buffer.capacity();
    const std::size_t bytes = static_cast<std::size_t>(count) * align;
    // The scratch only grows, so it may be longer than this batch; the byte count below sets what
    // is written.
    if (m_scratch.size() < bytes)
        m_scratch.resize(bytes);
    const float* left = buffer.channel(0);
    const float* right = buffer.channelCount() > 1 ? buffer.channel(1) : left;
    std::uint8_t* p = m_scratch.data();
    for (std::uint32_t k = 0; k < count; ++k) {
        p = putSample(p, m_format, left[k]);
        p = putSample(p, m_format, right[k]);
    }
    m_file.write(m_scratch.data(), bytes);
    m_frames_written += count;
}

bool Ply_render_wav::close(ustring& error)
{
    if (!m_file.isOpen())
        return true;
    // Must come before finish, which puts the file in its final place.
    writeHeader();
    return m_file.finish(error);
}
