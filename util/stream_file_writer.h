#pragma once
// A narrow output stream on a file opened for binary writing ("wb"), made
// owner-only when its folder is (platform/private_files.h). When the
// file cannot be opened the writer holds no stream and keeps the system's
// text for the error (at most kStreamErrorUnits units). Destroying the
// writer closes the stream and the file. The thread that made it.

#include "text/ustring.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <ostream>

inline constexpr std::size_t kStreamErrorUnits = 100;

class StreamFileWriter {
public:
    explicit StreamFileWriter(const ustring& path);
    ~StreamFileWriter();
    StreamFileWriter(const StreamFileWriter&) = delete;
    StreamFileWriter& operator=(const StreamFileWriter&) = delete;

    // Null when the file could not be opened.
    std::ostream* stream() { return m_stream.get(); }
    const ustring& errorText() const { return m_error; }
    // Flushes and closes; false when a write or the close failed.
    bool close();

private:
    class File_buffer;
    std::unique_ptr<File_buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    ustring m_error;
};
