/*
 * Gives callers a standard output stream that writes through a C file. The constructor opens a
 * descriptor with the chosen mode, wraps it in a C file, then in a stream buffer and a stream; if
 * a step of the opening fails, only the error text is set. The buffer remembers write failures
 * until the close, which reports them.
 */
#include "util/stream_file_writer.h"

#include "platform/private_files.h"
#include "text/text_convert.h"
#include "util/app_thread_win.h"

#include <cerrno>
#include <filesystem>
#include <streambuf>

#include <fcntl.h>
#include <unistd.h>

// Unbuffered: every write goes to the C stream, which buffers.
class StreamFileWriter::File_buffer final : public std::streambuf {
public:
    explicit File_buffer(std::FILE* file) : m_file(file) {}
    ~File_buffer() override { close(); }

    bool close()
    {
        // A later call repeats the remembered result, so the destructor may follow an explicit
        // close.
        if (m_file == nullptr)
            return !m_failed;
        if (std::fclose(m_file) != 0)
            m_failed = true;
        m_file = nullptr;
        return !m_failed;
    }

protected:
    int_type overflow(int_type c) override
    {
        // An end-of-file argument carries no character to write and must be answered with
        // something other than end-of-file, which would mean failure.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (m_file == nullptr || std::fputc(c, m_file) == EOF) {
            m_failed = true;
            return traits_type::eof();
        }
        return c;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (m_file == nullptr || count < 0)
            return 0;
        const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(count), m_file);
        if (written != static_cast<std::size_t>(count))
            m_failed = true;
        return static_cast<std::streamsize>(written);
    }
    int sync() override { return m_file != nullptr && std::fflush(m_file) == 0 ? 0 : -1; }

private:
    std::FILE* m_file;
    bool m_failed = false;
};

StreamFileWriter::StreamFileWriter(const ustring& path)
{
    // A new file in an owner-only folder is owner-only too.
    const std::string bytes = toUtf8(path);
    // The mode counts only when the open creates the file; an existing one is emptied and keeps
    // its permissions.
    const mode_t mode = platform::newFileMode(std::filesystem::path(bytes).parent_path());
    const int fd = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (file == nullptr) {
        // Saved before the close, which may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        m_error = systemErrorText(static_cast<std::uint32_t>(error));
        if (m_error.size() > kStreamErrorUnits)
            m_error.resize(kStreamErrorUnits);
        return;
    }
    m_buffer = std::make_unique<File_buffer>(file);
    // The stream holds a bare pointer to the buffer, which is declared before it in the class and
    // so is destroyed after it.
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
}

StreamFileWriter::~StreamFileWriter()
{
    close();
}

bool StreamFileWriter::close()
{
    if (!m_buffer)
        return false;
    bool ok = !m_stream->fail();
    m_stream->flush();
    // The buffer's close stands first in the condition so that it runs even when an earlier write
    // has failed.
    ok = m_buffer->close() && ok && !m_stream->fail();
    return ok;
}
