#pragma once
// The native file system over POSIX calls: file urls name absolute POSIX
// paths; names compare exactly. Any thread; each stream it opens belongs
// to one thread at a time.

#include "cloud/base/file_system.h"

namespace Zyn {

class NativeFileSystem final : public IFileSystem {
public:
    static NativeFileSystem& instance();

    // A static object: counting does nothing.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override;
    bool fileExists(const IUrl& url) override;
    // The trash is the user's freedesktop trash, on the same file system
    // only; where it cannot take the file, the file stays and removal fails.
    bool removeFile(const IUrl& url, std::int32_t flags) override;
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    // Recursive removal does not follow symbolic links: a link is removed, not its target.
    bool removeFolder(const IUrl& url, std::int32_t flags) override;
    // The new name is one plain name; an existing file of that name is kept and the rename fails.
    bool renameFile(const IUrl& url, const String& newName, std::int32_t flags) override;
    // Replaces an existing destination; across file systems by copying, then removing the source.
    bool moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override;
    // Through a temporary file beside the destination, so that a failed copy leaves no partial file.
    bool copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override;
    bool isCaseSensitive() override { return true; }
};

}  // namespace Zyn
