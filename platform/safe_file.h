#pragma once
// Replacing a file so that its path holds, at every moment, either the old
// bytes or the new ones. The new bytes go to a temporary file beside the
// target; commit() flushes and syncs it, keeps the old target as the backup
// when one is named, renames the temporary file over the target and syncs
// the folder. A crash or a kill at any point leaves the old target or the
// new one, never a truncated file. Every writer of user data saves this way.
//
// An existing target must be a regular file the caller may write; the new
// file takes its permission bits (a new file gets 0666 less the umask, and
// no group or other bits in a folder that has none). A
// link at the target's path is replaced by the new file. One thread at a
// time per writer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace platform {

class SafeFileWriter {
public:
    // Where a failed open() or commit() stopped.
    enum class Step : std::uint8_t {
        none,
        target,  // the target is not a regular file the caller may write
        open,  // creating the temporary file
        write,  // writing, flushing, syncing or closing the temporary file
        backup,  // keeping the old target as the backup
        replace,  // renaming the temporary file over the target
        syncFolder,  // syncing the folder after the rename (the target is new)
    };

    // temporary: the temporary file's path; empty for a fresh name beside
    // the target. A named temporary file is made afresh by open() and, when
    // the save fails, stays as far as it was written; a fresh one is removed.
    // backup: where the old target is kept (a hard link, or a copy that is
    // checked where the file system has no links) until the target has been
    // replaced; empty for none. The backup stays after commit(): the caller
    // removes it. A backup already there that is not the target (left by a
    // save that did not finish) is kept as it is, never overwritten by a
    // target that nobody has looked at.
    explicit SafeFileWriter(std::filesystem::path target, std::filesystem::path temporary = {},
                            std::filesystem::path backup = {});
    // Abandons a save that was not committed.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Checks the target and creates the temporary file for writing.
    bool open();
    // The temporary file, owned by the writer; null before open() and after
    // commit() or abandon().
    std::FILE* file() const { return m_file; }
    bool commit();
    // Closes the temporary file; the target stays as it was.
    void abandon();

    Step failedStep() const { return m_failed_step; }
    // The C library's error number of the failed step.
    int error() const { return m_error; }
    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporary() const { return m_temporary; }
    const std::filesystem::path& backup() const { return m_backup; }

private:
    bool fail(Step step, int error);
    bool keepBackup();
    // Removes a fresh temporary file; a named one stays as written.
    void discardTemporary();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::filesystem::path m_backup;
    bool m_named_temporary;
    std::FILE* m_file = nullptr;
    Step m_failed_step = Step::none;
    int m_error = 0;
};

// Replaces target with size bytes of data through a SafeFileWriter. False
// with the C library's error number in *error when error is not null.
bool replaceFileContents(const std::filesystem::path& target, const void* data, std::size_t size, int* error = nullptr);

// Copies a regular file to a path that must not exist yet, syncs the copy
// and checks that it holds as many bytes as the source; a failed copy is
// removed. False with the C library's error number in error.
bool copyFileChecked(const std::filesystem::path& from, const std::filesystem::path& to, int& error);

}  // namespace platform
