/*
 * Sends rendered batches to a file writer instead of a device, leaving threading and pace to the
 * null destination it derives from. open makes the writer, takeBatch feeds it and close finishes
 * it; the thread is ended before the writer is replaced, closed or destroyed.
 */
#include "playback/destination/ply_file_destination.h"

#include "playback/destination/ply_render_base.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/format.h"
#include "util/app_error_info.h"

Ply_file_destination::Ply_file_destination(int format, Ply_null_driver driver, Ply_null_pace pace)
    : Ply_null_destination(driver, pace), m_format(format)
{}

Ply_file_destination::~Ply_file_destination()
{
    // The thread must not reach takeBatch while the writer goes.
    endThread();
}

bool Ply_file_destination::open(Ply_mixer_interface& owner, const Ply_audio_settings& settings, ustring path,
                                App_error_info& error)
{
    endThread();
    m_writer = createRenderer(m_format);
    if (!m_writer) {
        error.failed = true;
        error.setMessage(u"File destination: no writer for the export format", formatWideString(u"%d", m_format));
        return false;
    }
    ustring text;
    // The writer opens before the base does, so a batch that arrives as soon as the base is open
    // finds it ready.
    if (!m_writer->open(std::move(path), m_format, settings.sampleRate, text)) {
        error.failed = true;
        error.message = text;
        m_writer.reset();
        return false;
    }
    if (!Ply_null_destination::open(owner, settings, ustring(), error)) {
        // Dropped unfinished: nothing is left at the path.
        m_writer.reset();
        return false;
    }
    return true;
}

void Ply_file_destination::close()
{
    endThread();
    // The writer is closed but kept, so framesWritten still answers afterwards; it gives 0 only
    // when no writer exists, as after a failed open.
    if (m_writer)
        m_writer->close();
}

std::uint64_t Ply_file_destination::framesWritten() const
{
    return m_writer ? m_writer->framesWritten() : 0;
}

void Ply_file_destination::takeBatch(const AudioBuffer& buffer, std::uint32_t frames)
{
    if (m_writer)
        m_writer->write(buffer, frames);
}
