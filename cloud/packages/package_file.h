#pragma once
// Zyn::PackageFile: the framework's single-file package ("PACK" "AGEF"):
// the data of every file first, then the entry tree and a 64-byte trailer.
// Its in-memory item tree, the reader and writer of those bytes, and the
// marker file of the folder form. One thread at a time.

#include "cloud/base/file_system.h"
#include "cloud/base/stream.h"
#include "cloud/base/zyn_string.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zyn {

inline constexpr std::int32_t kItemCompressed = 2;
inline constexpr std::int32_t kItemHidden = 16;
inline constexpr std::int32_t kPackageHasReservedBlock = 2;
inline constexpr std::int32_t kPackageTrailerLength = 64;
// Folders nested deeper are refused when read.
inline constexpr std::int32_t kPackageMaxDepth = 64;

// A local date and time; 1900-01-01 00:00:00.000 until one is given.
struct ItemTime {
    std::int32_t year = 1900;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::uint16_t milliseconds = 0;

    bool operator==(const ItemTime&) const = default;
};

// True for one path component that cannot leave its folder: not empty, not
// "." or "..", no "/" or "\", no NUL and no drive prefix ("C:").
bool isSafeItemName(const String& name);

class FileSystemItem {
public:
    explicit FileSystemItem(const String& name) : m_name(name) {}
    virtual ~FileSystemItem() = default;
    FileSystemItem(const FileSystemItem&) = delete;
    FileSystemItem& operator=(const FileSystemItem&) = delete;

    virtual bool isFolder() const = 0;

    const String& getName() const { return m_name; }
    std::int32_t getFlags() const { return m_flags; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    const ItemTime& getTime() const { return m_time; }
    void setTime(const ItemTime& time) { m_time = time; }

private:
    String m_name;
    std::int32_t m_flags = 0;
    ItemTime m_time;
};

class FileStreamItem final : public FileSystemItem {
public:
    using FileSystemItem::FileSystemItem;
    bool isFolder() const override { return false; }

    std::int64_t getOffset() const { return m_offset; }
    std::int64_t getStoredSize() const { return m_storedSize; }
    std::int64_t getUncompressedSize() const { return m_uncompressedSize; }
    void setPlacement(std::int64_t offset, std::int64_t storedSize, std::int64_t uncompressedSize)
    {
        m_offset = offset;
        m_storedSize = storedSize;
        m_uncompressedSize = uncompressedSize;
    }

    // The bytes written for this item by the next writeContents.
    void setData(std::vector<std::uint8_t> data) { m_data = std::move(data); }
    const std::vector<std::uint8_t>& getData() const { return m_data; }

private:
    std::int64_t m_offset = 0;
    std::int64_t m_storedSize = 0;
    std::int64_t m_uncompressedSize = 0;
    std::vector<std::uint8_t> m_data;
};

class FolderItem : public FileSystemItem {
public:
    using FileSystemItem::FileSystemItem;
    bool isFolder() const override { return true; }

    std::int32_t countChildren() const { return static_cast<std::int32_t>(m_children.size()); }
    FileSystemItem* getChild(std::int32_t index) const { return m_children[static_cast<std::size_t>(index)].get(); }
    FileSystemItem* findChild(const String& name) const;
    // None when the name is not safe or already taken.
    FolderItem* addFolder(const String& name);
    FileStreamItem* addFile(const String& name);
    void removeAll() { m_children.clear(); }
    void append(std::unique_ptr<FileSystemItem> item) { m_children.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<FileSystemItem>> m_children;
};

class RootFolderItem final : public FolderItem {
public:
    RootFolderItem() : FolderItem(String()) {}
};

class PackageFile {
public:
    using Guid = std::array<std::uint8_t, 16>;
    // The zlib filter's identifier as a Windows GUID lies in memory.
    static const Guid kZlibMethod;

    PackageFile() = default;

    // Reads a package from a seekable stream at its first byte; false (and
    // an empty tree) for anything that is not a whole, sound package.
    bool readContents(IStream& stream);
    // Writes header, reserved block, the items' data, tree and trailer from
    // the stream's start. The result is that of every write, tree and
    // trailer included.
    bool writeContents(IStream& stream, IProgressNotify* progress = nullptr);
    // The item's data, decompressed when stored so, at most its uncompressed
    // size; false when it lies outside the file or does not decode whole.
    bool readItemData(IStream& stream, const FileStreamItem& item, std::vector<std::uint8_t>& data) const;

    RootFolderItem& root() { return m_root; }
    const RootFolderItem& root() const { return m_root; }

    std::int32_t getFormatVersion() const { return m_formatVersion; }
    // 1 (UTF-16LE names), 2 or 3 (UTF-8 names).
    bool setFormatVersion(std::int32_t version);
    std::int32_t getPackageFlags() const { return m_packageFlags; }
    std::int32_t getReservedBlockSize() const { return m_reservedBlockSize; }
    // 0 for none, else at least 14, the block's own fields.
    bool setReservedBlockSize(std::int32_t size);
    bool isCompressed() const { return m_method == kZlibMethod; }
    void setCompressed(bool compressed);
    float getCompressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(float level);
    const Guid& getReservedField() const { return m_reservedField; }

private:
    bool readChildren(IStream& stream, FolderItem& folder, std::int32_t depth, std::int64_t treeEnd);
    bool writeChildren(IStream& stream, const FolderItem& folder);
    bool writeData(IStream& stream, FolderItem& folder, IProgressNotify* progress);
    bool writeItemData(IStream& stream, FileStreamItem& item);

    RootFolderItem m_root;
    std::int32_t m_formatVersion = 1;
    std::int32_t m_packageFlags = 0;
    std::int32_t m_reservedBlockSize = 0;
    float m_compressionLevel = 1.0f;
    Guid m_reservedField{};
    Guid m_method{};
};

// The marker file of the folder form: FF FE, the fixed text as UTF-16LE
// units and a zero unit.
bool writeFolderPackageMarker(IStream& stream);
// True for a marker in either byte order (at most its first 1024 bytes read).
bool readFolderPackageMarker(IStream& stream);
// The data folder's name for a marker's file name: "Strings.package" gives
// "Strings.data".
String folderPackageDataName(const String& markerName);

}  // namespace Zyn
