#pragma once
// Exported audio as an MP3 file (variable bit rate, stereo) through the
// LAME encoder. Like the WAV renderer it writes a temporary file that close
// renames over the target; a renderer dropped unfinished leaves the old file
// (or none). Export thread only.

#include "playback/destination/ply_render_base.h"
#include "playback/destination/ply_render_file.h"

#include <cstdint>
#include <vector>

struct lame_global_struct;
struct Ply_lame_library;

// The longest batch the dispatcher asks for; write encodes longer ones in
// pieces of this many frames.
inline constexpr std::uint32_t kLameBatchFrames = 4096;
// The encoder's worst case for kLameBatchFrames frames: 1.25 x frames + 7200.
inline constexpr std::uint32_t kLameBufferBytes = kLameBatchFrames + kLameBatchFrames / 4 + 7200;

class Ply_render_lame final : public Ply_render_base {
public:
    Ply_render_lame();
    ~Ply_render_lame() override;

    // The format number is not used. False with the error text when the
    // file cannot be started or the encoder refuses its settings.
    bool open(ustring path, int format, float sampleRate, ustring& error) override;
    // Flushes the encoder, writes the stream's info frame, renames the file
    // over the target and releases the encoder; a failure keeps the target.
    using Ply_render_base::close;
    bool close(ustring& error) override;
    void write(const AudioBuffer& buffer, std::uint32_t frames) override;
    std::uint64_t framesWritten() const override { return m_frames_written; }

private:
    void releaseEncoder();
    void encode(const float* left, const float* right, std::uint32_t frames);

    const Ply_lame_library* m_lame = nullptr;  // set while m_encoder is
    lame_global_struct* m_encoder = nullptr;
    Ply_render_file m_file;
    std::uint64_t m_frames_written = 0;
    std::vector<unsigned char> m_mp3;
    // Channels limited to full scale before they reach the encoder.
    std::vector<float> m_left;
    std::vector<float> m_right;
};
