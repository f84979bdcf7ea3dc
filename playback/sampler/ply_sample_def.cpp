/*
 * Holds the pitch test, the loop range and the pack set-up of a sample definition, and fills
 * loader entries from it. setFromPackIndex stores the location and format that makeLoaderEntry
 * later copies out, so it has to come first for a pack sample.
 */
#include "playback/sampler/ply_sample_def.h"

#include "playback/sampler/ply_sample_set.h"

// Both ends are included and only semitones are compared. If the lower pitch lies above the upper
// one, no pitch is covered.
bool Ply_sample_def::coversPitch(const Score_pitch& pitch) const
{
    const std::int32_t s = pitch.semitones();
    return m_lower_pitch.semitones() <= s && s <= m_upper_pitch.semitones();
}

void Ply_sample_def::setPitches(const Score_pitch& base, const Score_pitch& lower, const Score_pitch& upper)
{
    m_base_pitch = base;
    m_lower_pitch = lower;
    m_upper_pitch = upper;
}

// Uses the frame count as it is now, so m_sample_frames must be set beforehand.
void Ply_sample_def::loopEntireSample()
{
    m_loop_begin = 0;
    m_loop_end = m_sample_frames;
}

void Ply_sample_def::clearLoop()
{
    m_loop_begin = 0;
    m_loop_end = 0;
}

void Ply_sample_def::makeLoaderEntry(Ply_sample_entry& entry) const
{
    const Ply_codec codec = codecById(m_codec);
    entry.path = m_file_path;
    entry.pack_id = m_rezu_id;
    entry.codec = codec.id;
    entry.data_start = m_data_start;
    entry.data_size = m_data_size;
    entry.compressed_size = m_compressed_size;
    // This is the size of one frame over all channels: 2 channels of 16 bits give 32.
    entry.bits_per_frame = static_cast<std::uint32_t>(m_sample_channels * codec.bits_per_sample);
    entry.sample_id = m_sample_id;
    // The counters are reset so that an entry used before starts afresh.
    entry.keep_count = 0;
    entry.last_use = 0;
    entry.block_count = 0;
}

bool Ply_sample_def::setFromPackIndex(const ustring& packPath, std::uint32_t packId, std::uint32_t codec,
                                      std::uint32_t dataStart, std::uint32_t dataSize, std::uint32_t compressedSize,
                                      std::uint32_t channels, std::uint32_t frames, std::uint32_t sampleRate,
                                      std::uint32_t frameSize, std::uint32_t toneMarker, std::uint32_t releaseMarker,
                                      std::uint32_t loopBegin, std::uint32_t loopEnd, const Score_pitch& base,
                                      const Score_pitch& lower, const Score_pitch& upper)
{
    // Checked before anything is assigned, so a refused call leaves the definition unchanged.
    if (dataSize == 0 || channels == 0 || frames == 0)
        return false;
    m_leaf_path = lastPathComponent(packPath);
    m_file_path = packPath;
    m_rezu_id = packId;
    m_codec = codec;
    m_data_start = dataStart;
    m_data_size = dataSize;
    m_compressed_size = compressedSize;
    m_sample_channels = channels;
    m_sample_frames = frames;
    m_sample_rate = sampleRate;
    m_frame_size = frameSize;
    m_tone_marker = toneMarker;
    m_release_marker = releaseMarker;
    m_loop_begin = loopBegin;
    m_loop_end = loopEnd;
    setPitches(base, lower, upper);
    return true;
}
