#pragma once
// One recorded sound: where its data lies in a file, its format, its loop and
// marker points and the pitch range it serves. A plain value.

#include "playback/sampler/ply_codec.h"
#include "playback/sampler/ply_sample_entry.h"
#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct Ply_sample_def {
    std::uint32_t m_sample_id = 0;
    ustring m_leaf_path;
    ustring m_file_path;
    std::uint32_t m_codec = kCodecWav16;
    // The sound pack that holds the data; 0 for a plain file.
    std::uint32_t m_rezu_id = 0;
    std::uint32_t m_data_start = 0;
    std::uint32_t m_data_size = 0;
    // Not archived.
    std::uint32_t m_compressed_size = 0;
    std::uint32_t m_sample_channels = 0;
    std::uint32_t m_sample_frames = 0;
    std::uint32_t m_sample_rate = 0;
    std::uint32_t m_frame_size = 0;
    // Frame offsets from the first cue point; 0 none.
    std::uint32_t m_tone_marker = 0;
    std::uint32_t m_release_marker = 0;
    // Begin and end both 0: no loop.
    std::uint32_t m_loop_begin = 0;
    std::uint32_t m_loop_end = 0;
    Score_pitch m_base_pitch;
    Score_pitch m_lower_pitch;
    Score_pitch m_upper_pitch;

    bool lowerThan(const Ply_sample_def& other) const
    {
        return m_base_pitch.semitones() < other.m_base_pitch.semitones();
    }
    bool coversPitch(const Score_pitch& pitch) const;
    void setPitches(const Score_pitch& base, const Score_pitch& lower, const Score_pitch& upper);
    void loopEntireSample();
    void clearLoop();
    // Points the definition at its data inside a sound pack: leaf path the
    // pack's file name, file path the pack. False, nothing changed, when the
    // data size, channels or frames is 0.
    bool setFromPackIndex(const ustring& packPath, std::uint32_t packId, std::uint32_t codec, std::uint32_t dataStart,
                          std::uint32_t dataSize, std::uint32_t compressedSize, std::uint32_t channels,
                          std::uint32_t frames, std::uint32_t sampleRate, std::uint32_t frameSize,
                          std::uint32_t toneMarker, std::uint32_t releaseMarker, std::uint32_t loopBegin,
                          std::uint32_t loopEnd, const Score_pitch& base, const Score_pitch& lower,
                          const Score_pitch& upper);
    // The entry sample memory keeps for this definition.
    void makeLoaderEntry(Ply_sample_entry& entry) const;

    // Copies the data into the pack at its current position in 512-byte
    // blocks, the last zero-padded, each encoded when the codec compresses;
    // written is what the pack received. False, logged, when the source cannot
    // be opened or read in full, the codec cannot encode, or the pack refuses
    // a write.
    bool writePackData(std::FILE* pack, std::uint64_t& written) const;
    // The definition's "sample" element of a pack index.
    std::string packIndexElement(std::uint32_t dataStart, std::uint32_t compressedSize) const;
};
