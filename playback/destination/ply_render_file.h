#pragma once
// The file behind an export renderer. The bytes go to a temporary file
// beside the target; finish renames it over the target, so an export that
// fails or is dropped unfinished leaves the old file (or none) and never a
// file cut short. Failures become the user's text "Error saving to ...",
// which is logged too. Export thread only.

#include "text/ustring.h"

#include <cstddef>
#include <cstdio>
#include <memory>

namespace platform {
class SafeFileWriter;
}

class Ply_render_file {
public:
    Ply_render_file();
    // Still open: dropped unfinished.
    ~Ply_render_file();
    Ply_render_file(const Ply_render_file&) = delete;
    Ply_render_file& operator=(const Ply_render_file&) = delete;

    // Drops a file still open, then starts the temporary file for path. The
    // target is untouched until finish. False with the text in error.
    bool open(ustring path, ustring& error);
    bool isOpen() const { return m_file != nullptr; }
    // The temporary file; null when none is open.
    std::FILE* stream() const;
    // Writes size bytes; the first failure is kept for finish.
    void write(const void* data, std::size_t size);
    // Rewrites size bytes at offset (headers and tags known only at the end).
    void writeAt(long offset, const void* data, std::size_t size);
    bool failed() const { return m_write_error != 0; }
    // Renames the file over the target. A write that failed, or a failed
    // rename, removes the temporary file, keeps the target and is logged;
    // false then with the text in error. False, error untouched, when nothing
    // was open.
    bool finish(ustring& error);
    // Removes the temporary file; the target stays as it was.
    void abandon();

    // The user's text for a save to path that failed with errno error, logged.
    static ustring reportFailure(const ustring& path, int error);

private:
    void noteError();

    std::unique_ptr<platform::SafeFileWriter> m_file;
    ustring m_path;
    int m_write_error = 0;
};
