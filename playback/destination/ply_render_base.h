#pragma once
// A renderer of exported audio: opened on a path, fed the rendered stereo
// batches in order, finished by close. One thread at a time (the export's
// render thread); no locks.

#include "text/ustring.h"

#include <cstdint>
#include <memory>

class AudioBuffer;

// Export format numbers.
inline constexpr int kExportWav16 = 1;
inline constexpr int kExportWav24 = 2;
inline constexpr int kExportWav32 = 3;
inline constexpr int kExportMp3 = 4;

class Ply_render_base {
public:
    Ply_render_base() = default;
    Ply_render_base(const Ply_render_base&) = delete;
    Ply_render_base& operator=(const Ply_render_base&) = delete;
    // An open file that was never closed is dropped unfinished.
    virtual ~Ply_render_base() = default;

    // False with the user's error text in error (also logged).
    virtual bool open(ustring path, int format, float sampleRate, ustring& error) = 0;
    // Finishes the file. False with the user's error text in error (also
    // logged) when it cannot be finished: the target then stays as it was.
    // True without an open file.
    virtual bool close(ustring& error) = 0;
    // The same, the text only logged.
    bool close()
    {
        ustring error;
        return close(error);
    }
    // Channels 0 and 1 of buffer, frames of them.
    virtual void write(const AudioBuffer& buffer, std::uint32_t frames) = 0;
    virtual std::uint64_t framesWritten() const = 0;
};

// The renderer for an export format number (1 to 3 WAV, 4 MP3); null for a
// number without one.
std::shared_ptr<Ply_render_base> createRenderer(int format);
