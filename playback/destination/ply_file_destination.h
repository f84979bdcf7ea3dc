#pragma once
// A destination that writes the mix into an audio file: the null
// destination's thread drives the mixer (flat out unless told otherwise) and
// every submitted batch goes to an export renderer. The device name given
// to open is the file's path. The file is finished by close; destroyed
// without close, it is dropped and any earlier file at the path stays.

#include "playback/destination/ply_null_destination.h"

#include <memory>

class Ply_render_base;

class Ply_file_destination final : public Ply_null_destination {
public:
    // format: an export format number (kExportWav16 ... kExportMp3).
    explicit Ply_file_destination(int format, Ply_null_driver driver = Ply_null_driver::renderNow,
                                  Ply_null_pace pace = Ply_null_pace::flatOut);
    ~Ply_file_destination() override;

    // Dispatcher thread. Opens the renderer on path, then the thread. False,
    // with the renderer's text in error.message, when either fails.
    bool open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring path,
              App_error_info& error) override;
    // Dispatcher thread: ends the thread, then finishes the file.
    void close() override;

    // Frames the renderer took; any thread once closed.
    std::uint64_t framesWritten() const;

protected:
    void takeBatch(const AudioBuffer& buffer, std::uint32_t frames) override;

private:
    const int m_format;
    std::shared_ptr<Ply_render_base> m_writer;
};
