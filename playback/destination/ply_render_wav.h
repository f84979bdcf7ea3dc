#pragma once
// Exported audio as a RIFF/WAVE file of 16-, 24- or 32-bit stereo PCM. The
// samples go to a temporary file beside the target; close writes the final
// header and only then renames it over the target, so an export that fails
// or is dropped unfinished leaves the old file (or none) and never a file
// whose header disagrees with its samples. Export thread only.

#include "playback/destination/ply_render_base.h"
#include "playback/destination/ply_render_file.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t kWavHeaderBytes = 44;

class Ply_render_wav final : public Ply_render_base {
public:
    Ply_render_wav();
    ~Ply_render_wav() override;

    // Any existing file at path stays until close. A format outside 1 to 3
    // gives an empty file: no header, no samples.
    bool open(ustring path, int format, float sampleRate, ustring& error) override;
    using Ply_render_base::close;
    // Final header, then the rename; a failure keeps the target.
    bool close(ustring& error) override;
    // Converts min(frames, capacity) frames (a mono buffer feeds both sides).
    void write(const AudioBuffer& buffer, std::uint32_t frames) override;
    std::uint64_t framesWritten() const override { return m_frames_written; }

    // Block align of a format: 4, 6 or 8 bytes a frame; 0 for none.
    static std::uint32_t blockAlign(int format);

private:
    // The header for the frames written so far, at the start of the file.
    void writeHeader();

    Ply_render_file m_file;
    std::vector<std::uint8_t> m_scratch;
    std::uint64_t m_frames_written = 0;
    int m_format = 0;
    float m_sample_rate = 0.0f;
};
