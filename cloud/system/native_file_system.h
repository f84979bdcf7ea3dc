#pragma once
// The native file system over POSIX calls: file urls name absolute POSIX
// paths; names compare exactly; the one drive is "/". Failures are reported
// through the file-system base (the thread's last error and an error event
// naming the url). Any thread; each stream it opens belongs to one thread at
// a time.

#include "cloud/system/file_system_base.h"

namespace Zyn {

class NativeFileSystem final : public FileSystemBase {
public:
    static NativeFileSystem& instance();

    // A static object: counting does nothing.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    // For a folder url, only a folder counts.
    bool fileExists(const IUrl& url) override;
    bool getFileInfo(FileInfo& info, const IUrl& url) override;
    // With kRemoveToTrash the file goes to the user's freedesktop trash, on
    // the same file system only; where it cannot, the file stays and removal
    // fails. Inside a batch the removal is queued.
    bool removeFile(const IUrl& url, std::int32_t flags) override;
    // Files, folders or both; kIterateSkipHidden leaves out dot names. An
    // empty url (no protocol, host or path) lists the one drive, "/".
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    // Recursive removal does not follow symbolic links: a link is removed, not its target.
    bool removeFolder(const IUrl& url, std::int32_t flags) override;
    // The volume holding "/": its size and the space free to this user.
    bool getVolumeInfo(VolumeInfo& info, const IUrl& url) override;
    // A name beginning with a dot.
    bool isHiddenFile(const IUrl& url) override;
    // A file without write bits, or one this user may not write; a missing
    // path is probed at the nearest existing folder.
    bool isWriteProtected(const IUrl& url) override;
    bool getChildType(std::int32_t& type, const IUrl& folder, const String& name) override;
    // The new name is one plain name; an existing file of that name is kept and the rename fails.
    bool renameFile(const IUrl& url, const String& newName, std::int32_t flags) override;
    // kTransferNoReplace keeps an existing destination; across file systems
    // by copying, then removing the source, unless kTransferSameVolume.
    bool moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override;
    // Through a temporary file beside the destination, so that a failed copy
    // leaves no partial file; the progress sink may cancel it.
    bool copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override;
    bool setFileTime(const IUrl& url, const DateTime& modified) override;
    bool getWorkingDirectory(IUrl& url) override;
    bool setWorkingDirectory(const IUrl& url) override;
    bool beginTransaction() override;
    // Runs the queued removals (kTransactionToTrash: to the trash), or
    // drops them with kTransactionDiscard.
    bool endTransaction(std::int32_t mode, IProgressNotify* progress) override;
    bool isCaseSensitive() override { return true; }

    // The framework's code for an errno value.
    static std::int32_t errorCodeOf(int systemError);

protected:
    IStream* open(const IUrl& url, std::int32_t mode) override;
    bool createOneFolder(const IUrl& url) override;
    bool removeOneFolder(const IUrl& url, std::int32_t flags) override;
    std::int32_t mapError(int systemError) override { return errorCodeOf(systemError); }
};

}  // namespace Zyn
