/*
 * Collects an export's bytes in a SafeFileWriter and decides at the end whether they replace the
 * target. open starts the writer, write and writeAt record the first failure in m_write_error
 * instead of returning it, and finish turns that failure into the user's text. m_write_error
 * survives finish and abandon, and only the next open clears it.
 */
#include "playback/destination/ply_render_file.h"

#include "platform/safe_file.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

ustring replaced(ustring text, std::u16string_view field, const ustring& value)
{
    const std::size_t at = text.find(field);
    if (at != ustring::npos)
        text.replace(at, field.size(), value);
    return text;
}

}  // namespace

Ply_render_file::Ply_render_file() = default;

Ply_render_file::~Ply_render_file()
{
    abandon();
}

ustring Ply_render_file::reportFailure(const ustring& path, int error)
{
    ustring text = translate(u"Error saving to '%1%': '%2%' (%3%)", __FILE__);
    text = replaced(std::move(text), u"%1%", path);
    text = replaced(std::move(text), u"%2%", utf8CStringToWide(std::strerror(error)));
    text = replaced(std::move(text), u"%3%", formatWideString(u"%d", error));
    logMessage(kLogErrors, u"%s", text.c_str());
    return text;
}

bool Ply_render_file::open(ustring path, ustring& error)
{
    abandon();
    m_path = std::move(path);
    m_write_error = 0;
    auto file = std::make_unique<platform::SafeFileWriter>(std::filesystem::path(toUtf8(m_path)));
    if (!file->open()) {
        error = reportFailure(m_path, file->error() ? file->error() : EIO);
        return false;
    }
    m_file = std::move(file);
    return true;
}

std::FILE* Ply_render_file::stream() const
{
    return m_file ? m_file->file() : nullptr;
}

void Ply_render_file::noteError()
{
    // Later failures do not replace the first one. An errno of 0 is stored as EIO, because 0 in
    // m_write_error means that nothing failed.
    if (!m_write_error)
        m_write_error = errno ? errno : EIO;
}

void Ply_render_file::write(const void* data, std::size_t size)
{
    if (!m_file || size == 0)
        return;
    if (std::fwrite(data, 1, size, m_file->file()) != size)
        noteError();
}

void Ply_render_file::writeAt(long offset, const void* data, std::size_t size)
{
    if (!m_file || m_write_error)
        return;
    std::FILE* file = m_file->file();
    // The position stays just after the rewritten bytes, so a later write would continue there and
    // overwrite what follows. Everything to be appended has to be written before the first
    // writeAt.
    if (std::fflush(file) != 0 || std::fseek(file, offset, SEEK_SET) != 0) {
        noteError();
        return;
    }
    write(data, size);
}

bool Ply_render_file::finish(ustring& error)
{
    if (!m_file)
        return false;
    // Moving the writer out means isOpen is false from here on, whether the commit succeeds or
    // fails.
    std::unique_ptr<platform::SafeFileWriter> file = std::move(m_file);
    int failure = m_write_error;
    // An earlier write error skips the commit altogether, so an incomplete file does not replace
    // the target.
    if (!failure && !file->commit())
        failure = file->error() ? file->error() : EIO;
    if (failure) {
        file->abandon();
        error = reportFailure(m_path, failure);
        return false;
    }
    return true;
}

void Ply_render_file::abandon()
{
    if (m_file)
        m_file->abandon();
    m_file.reset();
}
