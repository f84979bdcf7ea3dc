#pragma once
// Zyn::ArchiveFileSystem: an archive's file-system view, the one its
// getRootFileSystem gives and the package handler mounts. One thread at a
// time, as its archive.

#include "cloud/packages/package_file.h"

namespace Zyn {

// The archive's file-system view: urls relative to its root name items by
// their paths ("/" between names; a leading "/" is the root). Lives with its
// archive and answers for it.
class ArchiveFileSystem final : public IFileSystem {
public:
    explicit ArchiveFileSystem(FileArchive& archive) : m_archive(archive) {}

    Result queryInterface(const Iid& iid, void** object) override { return m_archive.queryInterface(iid, object); }
    std::uint32_t retain() override { return m_archive.retain(); }
    std::uint32_t release() override { return m_archive.release(); }

    // Create (16) makes the item and its folders in a writable archive; the
    // data goes to a temporary file until the next flush.
    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown*) override
    {
        if (!m_archive.isOpen())
            return nullptr;
        const String path = itemPath(url);
        if ((mode & kOpenCreate) != 0)
            return m_archive.isReadOnly() ? nullptr : m_archive.createItemStream(path);
        FileSystemItem* item = m_archive.lookUp(path, false, false);
        if (item == nullptr || item->isFolder())
            return nullptr;
        return m_archive.openItemStream(*static_cast<FileStreamItem*>(item));
    }
    bool fileExists(const IUrl& url) override
    {
        const String path = itemPath(url);
        return m_archive.isOpen() &&
               (path.isEmpty() || m_archive.lookUp(path, url.getType() == kUrlFolder, false) != nullptr);
    }
    bool getFileInfo(FileInfo& info, const IUrl& url) override
    {
        FileSystemItem* item = m_archive.isOpen() ? m_archive.lookUp(itemPath(url), false, false) : nullptr;
        if (item == nullptr)
            return false;
        const auto& file = *static_cast<const FileStreamItem*>(item);
        info = FileInfo{};
        // A file not yet written into the archive: its source file's size.
        std::error_code error;
        const std::uintmax_t sourceSize =
            file.getSourceFile().empty() ? 0 : std::filesystem::file_size(file.getSourceFile(), error);
        info.size = !file.getSourceFile().empty() && !error ? static_cast<std::int64_t>(sourceSize)
                                                            : file.getUncompressedSize();
        const ItemTime& time = file.getTime();
        info.modified =
            DateTime{time.year, time.month, time.day, time.hour, time.minute, time.second, time.milliseconds};
        info.created = info.modified;
        info.accessed = info.modified;
        return true;
    }
    bool removeFile(const IUrl& url, std::int32_t) override
    {
        return m_archive.isOpen() && !m_archive.isReadOnly() && m_archive.removeFile(itemPath(url));
    }
    bool removeFolder(const IUrl& url, std::int32_t) override
    {
        return m_archive.isOpen() && !m_archive.isReadOnly() && m_archive.removeFolder(itemPath(url));
    }
    bool createFolder(const IUrl& url) override
    {
        return m_archive.isOpen() && !m_archive.isReadOnly() && m_archive.lookUp(itemPath(url), true, true) != nullptr;
    }
    // The children of the folder (deleted ones too) as the folder's url
    // plus each name: files with bit 1, folders with bit 2, hidden ones
    // left out with bit 8.
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }
    bool isHiddenFile(const IUrl& url) override
    {
        FileSystemItem* item =
            m_archive.isOpen() ? m_archive.lookUp(itemPath(url), url.getType() == kUrlFolder, false) : nullptr;
        return item != nullptr && (item->getFlags() & kItemHidden) != 0;
    }
    bool isWriteProtected(const IUrl&) override { return !m_archive.isOpen() || m_archive.isReadOnly(); }

private:
    static String itemPath(const IUrl& url)
    {
        const String& path = url.getPath();
        std::int32_t start = 0;
        while (start < path.length() && path.chars()[start] == u'/')
            ++start;
        return start == 0 ? path : path.subString(start, path.length() - start);
    }

    FileArchive& m_archive;
};

}  // namespace Zyn
