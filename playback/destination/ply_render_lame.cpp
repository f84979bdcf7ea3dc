/*
 * Encodes float batches to MP3 through a table of LAME functions and stores the result in a
 * Ply_render_file. open starts the file before the encoder, and drops the file again if the
 * encoder cannot be set up. write splits batches into pieces that fit the fixed buffers, and
 * encode limits the samples and appends the bytes produced. close must flush, append, rewrite the
 * first frame and finish the file in that order, and only then release the encoder.
 */
#include "playback/destination/ply_render_lame.h"

#include "dsp/audio_buffer.h"
#include "playback/destination/ply_lame_library.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>

namespace {

constexpr int kEncoderQuality = 2;
constexpr int kStereoChannels = 2;

// Full scale, with NaN as silence: the encoder is never fed an overload.
float renderLameLimited(float x)
{
    if (x > 1.0f)
        return 1.0f;
    if (x < -1.0f)
        return -1.0f;
    // NaN fails both comparisons above and is the one value not equal to itself, so it ends up
    // here as 0.
    return x == x ? x : 0.0f;
}

}  // namespace

Ply_render_lame::Ply_render_lame() = default;

Ply_render_lame::~Ply_render_lame()
{
    // Unfinished: the file goes (Ply_render_file), no flush.
    releaseEncoder();
}

void Ply_render_lame::releaseEncoder()
{
    if (m_encoder)
        m_lame->close(m_encoder);
    m_encoder = nullptr;
}

bool Ply_render_lame::open(ustring path, int /*format*/, float sampleRate, ustring& error)
{
    releaseEncoder();
    m_frames_written = 0;
    m_mp3.assign(kLameBufferBytes, 0);
    m_left.assign(kLameBatchFrames, 0.0f);
    m_right.assign(kLameBatchFrames, 0.0f);
    if (!m_file.open(std::move(path), error))
        return false;

    std::string missing;
    m_lame = lameLibrary(missing);
    if (m_lame == nullptr)
        logMessage(kLogErrors, u"MP3 encoder not loaded: %s", utf8StringToWide(missing).c_str());
    // The range check precedes the cast because converting NaN or a value too large for int is
    // undefined. NaN fails both comparisons and gives 0; 44100.5 gives 44100.
    const int rate = sampleRate > 0.0f && sampleRate < 1.0e7f ? static_cast<int>(sampleRate) : 0;
    // The encoder takes a rate of 0 as its default; here it is a failure.
    m_encoder = rate > 0 && m_lame != nullptr ? m_lame->init() : nullptr;
    if (m_encoder) {
        m_lame->set_in_samplerate(m_encoder, rate);
        m_lame->set_out_samplerate(m_encoder, rate);
        m_lame->set_num_channels(m_encoder, kStereoChannels);
        m_lame->set_quality(m_encoder, kEncoderQuality);
        m_lame->set_mode(m_encoder, STEREO);
        m_lame->set_VBR(m_encoder, vbr_mtrh);
    }
    if (!m_encoder || m_lame->init_params(m_encoder) < 0) {
        error = u"MP3 render could not be initialized";
        logMessage(kLogErrors, u"MP3 render could not be initialized");
        releaseEncoder();
        m_file.abandon();
        return false;
    }
    return true;
}

void Ply_render_lame::encode(const float* left, const float* right, std::uint32_t frames)
{
    for (std::uint32_t k = 0; k < frames; ++k) {
        m_left[k] = renderLameLimited(left[k]);
        m_right[k] = renderLameLimited(right[k]);
    }
    // frames must not exceed kLameBatchFrames, the size of m_left and m_right. A result of 0 bytes
    // is normal, as the encoder holds samples back until it has enough for a frame.
    const int bytes =
        m_lame->encode_buffer_ieee_float(m_encoder, m_left.data(), m_right.data(), static_cast<int>(frames),
                                         m_mp3.data(), static_cast<int>(m_mp3.size()));
    if (bytes < 0) {
        logMessage(kLogErrors, u"MP3 encoder error %d", bytes);
        return;
    }
    m_file.write(m_mp3.data(), static_cast<std::size_t>(bytes));
}

void Ply_render_lame::write(const AudioBuffer& buffer, std::uint32_t frames)
{
    if (!m_file.isOpen() || !m_encoder || buffer.channelCount() == 0)
        return;
    const std::uint32_t count = std::min(frames, buffer.capacity());
    const float* left = buffer.channel(0);
    // A mono buffer feeds its only channel to both sides, since the encoder is set up for two.
    const float* right = buffer.channelCount() > 1 ? buffer.channel(1) : left;
    // The buffer holds the encoder's output for kLameBatchFrames frames; a
    // longer batch goes in pieces rather than overflowing it.
    for (std::uint32_t done = 0; done < count;) {
        // A batch of 10000 frames goes in as 4096, 4096 and 1808.
        const std::uint32_t piece = std::min(count - done, kLameBatchFrames);
        encode(left + done, right + done, piece);
        done += piece;
    }
    m_frames_written += count;
}

bool Ply_render_lame::close(ustring& error)
{
    if (!m_file.isOpen() || !m_encoder) {
        releaseEncoder();
        return true;
    }
    // The flush brings out samples the encoder still holds. Its bytes must be appended before
    // writeAt moves the file position back to the start.
    const int bytes = m_lame->encode_flush(m_encoder, m_mp3.data(), static_cast<int>(m_mp3.size()));
    if (bytes < 0)
        logMessage(kLogErrors, u"MP3 flush error %d", bytes);
    else
        m_file.write(m_mp3.data(), static_cast<std::size_t>(bytes));
    // The first frame of the stream was held for the info frame (frame
    // count, encoder delay and padding), known only now.
    const std::size_t tagBytes = m_lame->get_lametag_frame(m_encoder, m_mp3.data(), m_mp3.size());
    // LAME returns the size it needs when the buffer is too small and writes nothing then, so a
    // larger result must not be copied from m_mp3.
    if (tagBytes > 0 && tagBytes <= m_mp3.size())
        m_file.writeAt(0, m_mp3.data(), tagBytes);
    const bool finished = m_file.finish(error);
    releaseEncoder();
    return finished;
}
