#pragma once
// Zyn::ResourceFileSystem: the read-only handler of "resource" urls: the
// data resources of a loaded module. An empty host names the program, any
// other the module handle in hexadecimal; the path is the resource's name,
// found ignoring case, with "@" standing for "&#40;". Listings show the
// names in lower case as folders split at "/". Any thread.

#include "cloud/base/file_system.h"

#include <cstdint>

namespace Zyn {

class ResourceFileSystem final : public IFileSystem {
public:
    static ResourceFileSystem& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    // A copy of the resource's bytes; none for kOpenCreate or an absent or empty resource.
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override;
    // A folder url exists when its listing has an entry.
    bool fileExists(const IUrl& url) override;
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return false; }
    bool isWriteProtected(const IUrl&) override { return true; }

    // The url's module: 0 for the program, false when the host is no handle.
    static bool moduleOf(const IUrl& url, std::uintptr_t& module);
};

}  // namespace Zyn
