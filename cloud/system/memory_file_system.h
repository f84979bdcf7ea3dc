#pragma once
// Zyn::MemoryFileSystem: the handler of "memory" urls: files held in the
// process's memory, grouped in areas named by the url's host, each file
// named by the whole path. Readers see the content of the moment they open;
// a writer's bytes become the content when it is released. Any thread.

#include "cloud/base/file_system.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Zyn {

class MemoryFileSystem final : public IFileSystem {
public:
    MemoryFileSystem() = default;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    // Lives as long as its owner: counting is left to it.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    // kOpenCreate: the file is made when missing and written from empty;
    // else kOpenWrite writes over a copy of the content from position 0.
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override;
    bool fileExists(const IUrl& url) override;
    // Empty host: the sizes of every file; empty path: of the area's files.
    bool getFileInfo(FileInfo& info, const IUrl& url) override;
    // The last file of an area takes the area with it.
    bool removeFile(const IUrl& url, std::int32_t flags) override;
    // Files only: of every area for an empty host, else of the named area.
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }
    bool createFolder(const IUrl&) override { return false; }

private:
    class Writer;
    using Content = std::shared_ptr<const std::string>;
    struct File {
        std::u16string name;
        Content content;
    };
    struct Area {
        std::u16string name;
        std::vector<File> files;  // sorted by name
    };

    Area* findArea(const std::u16string& name);
    File* findFile(const std::u16string& area, const std::u16string& name);
    File& makeFile(const std::u16string& area, const std::u16string& name);
    void commit(const std::u16string& area, const std::u16string& name, Content content);

    std::shared_mutex m_lock;
    std::vector<Area> m_areas;  // sorted by name
};

}  // namespace Zyn
