#pragma once
// Zyn::PackageFile: the framework's single-file package ("PACK" "AGEF"):
// the data of every file first, then the entry tree and a 64-byte trailer.
// Its in-memory item tree, the archive base it shares with zip files, and
// the reader and writer of those bytes (the folder form's marker file is
// cloud/system's, below the package handler). One thread at a time.

#include "cloud/base/file_system.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/base/stream.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"
#include "cloud/system/folder_package_marker.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace Zyn {

inline constexpr std::int32_t kItemCompressed = 2;
inline constexpr std::int32_t kItemHidden = 16;
// In memory only: treated as absent, dropped when written.
inline constexpr std::int32_t kItemDeleted = 1024;
// In memory only: the stored bytes are a raw copy from another archive.
inline constexpr std::int32_t kItemCopied = 2048;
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

// A node of an archive's item tree: a framework object whose folder owns
// its children (in insertion order).
class FileSystemItem : public ObjectNode {
public:
    explicit FileSystemItem(const String& name) : ObjectNode(name) {}
    FileSystemItem(const FileSystemItem&) = delete;
    FileSystemItem& operator=(const FileSystemItem&) = delete;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // The tree is not copied through its items.
    Object* clone() const override { return nullptr; }

    virtual bool isFolder() const = 0;
    // A file: its source file's size when it has one, else its uncompressed
    // size; a folder: the sum of its children's.
    virtual std::int64_t getSize() const = 0;

    std::int32_t getFlags() const { return m_flags; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    const ItemTime& getTime() const { return m_time; }
    void setTime(const ItemTime& time) { m_time = time; }

private:
    std::int32_t m_flags = 0;
    ItemTime m_time;
};

class FileStreamItem final : public FileSystemItem {
public:
    FileStreamItem() : FileSystemItem(String()) {}
    using FileSystemItem::FileSystemItem;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    bool isFolder() const override { return false; }
    std::int64_t getSize() const override;
    std::int64_t getOffset() const { return m_offset; }
    std::int64_t getStoredSize() const { return m_storedSize; }
    std::int64_t getUncompressedSize() const { return m_uncompressedSize; }
    void setPlacement(std::int64_t offset, std::int64_t storedSize, std::int64_t uncompressedSize)
    {
        m_offset = offset;
        m_storedSize = storedSize;
        m_uncompressedSize = uncompressedSize;
    }

    // The bytes written for this item by the next writeContents, unless it
    // has a source file or a raw copy.
    void setData(std::vector<std::uint8_t> data) { m_data = std::move(data); }
    const std::vector<std::uint8_t>& getData() const { return m_data; }
    // Read at the next write; its modification time becomes the item's.
    void setSourceFile(const std::filesystem::path& file) { m_sourceFile = file; }
    // The source file is the archive's own temporary file.
    bool isTemporary() const { return m_temporary; }
    void setTemporary(bool temporary) { m_temporary = temporary; }
    const std::filesystem::path& getSourceFile() const { return m_sourceFile; }
    // Stored bytes taken as they are (with kItemCopied set).
    void setRawCopy(std::vector<std::uint8_t> stored) { m_raw = std::move(stored); }
    const std::vector<std::uint8_t>& getRawCopy() const { return m_raw; }
    // Zip: the offset names the local header, whose length comes first.
    bool isOffsetLocalHeader() const { return m_offsetIsLocalHeader; }
    void setOffsetIsLocalHeader(bool local) { m_offsetIsLocalHeader = local; }
    bool hasCrc32() const { return m_hasCrc32; }
    void setHasCrc32(bool known) { m_hasCrc32 = known; }
    std::int64_t getLocalHeaderLength() const { return m_localHeaderLength; }
    void setLocalHeaderLength(std::int64_t length) { m_localHeaderLength = length; }
    std::uint32_t getCrc32() const { return m_crc32; }
    void setCrc32(std::uint32_t crc) { m_crc32 = crc; }

private:
    std::int64_t m_offset = 0;
    std::int64_t m_storedSize = 0;
    std::int64_t m_uncompressedSize = 0;
    std::uint32_t m_crc32 = 0;
    bool m_hasCrc32 = false;
    bool m_offsetIsLocalHeader = false;
    bool m_temporary = false;
    std::int64_t m_localHeaderLength = 0;
    std::vector<std::uint8_t> m_data;
    std::vector<std::uint8_t> m_raw;
    std::filesystem::path m_sourceFile;
};

class FolderItem : public FileSystemItem {
public:
    FolderItem() : FileSystemItem(String()) {}
    using FileSystemItem::FileSystemItem;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    bool isFolder() const override { return true; }
    std::int64_t getSize() const override;

    // Every child is an item.
    FileSystemItem* getChild(std::int32_t index) const override
    {
        return static_cast<FileSystemItem*>(ObjectNode::getChild(index));
    }
    FileSystemItem* findChild(const String& name) const override
    {
        return static_cast<FileSystemItem*>(ObjectNode::findChild(name));
    }
    // Only items join the tree.
    bool insertChild(std::int32_t index, ObjectNode* node) override;
    // None when the name is not safe or already taken.
    FolderItem* addFolder(const String& name);
    FileStreamItem* addFile(const String& name);
    // Drops the items marked deleted, depth first.
    void removeDeleted();
    // Zip: the position of the folder's own entry, -1 for none.
    std::int64_t getEntryOffset() const { return m_entryOffset; }
    void setEntryOffset(std::int64_t offset) { m_entryOffset = offset; }
    // Takes over the item (dropped when it cannot join).
    void append(std::unique_ptr<FileSystemItem> item);

private:
    std::int64_t m_entryOffset = -1;
};

class RootFolderItem final : public FolderItem {
public:
    RootFolderItem() : FolderItem(String()) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

// The class table's factories of the item classes.
Object* newFileStreamItem();
Object* newFolderItem();
Object* newRootFolderItem();

using Guid = std::array<std::uint8_t, 16>;

class ArchiveFileSystem;

// A single-file archive: its item tree, options, and the file it was read
// from or is written to. A created archive is written only by flush, through
// a temporary file beside the target that replaces it once complete.
// A framework object: made by the registry (the package handler makes its
// formats by class identifier) or on the stack.
class FileArchive : public FileResource, public IPackageFile, public IPackageFileSystem {
public:
    // The zlib filter's identifier as a Windows GUID lies in memory.
    static const Guid kZlibMethod;

    FileArchive();
    ~FileArchive() override;
    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;

    // Answers the resource, package and package-file-system interfaces and
    // the archive's file-system view, then those of Object.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    // The record the class table fills (its script methods).
    static MetaClass& metaClassRecord();

    // IFileResource. A file url opens the native file (flush writes it); any
    // other url is read through the virtual file system, read-only.
    using FileResource::create;
    using FileResource::open;
    // Reads the archive from the stream (retained) when it is closed and has
    // no url: read-only, its item streams share that stream.
    bool openOnStream(IStream& stream) override;
    // A new, writable archive that each flush writes into the seekable
    // stream (retained) from its start, shortening it where it can (a memory
    // or native stream); when it has a url or is open, false.
    bool createOnStream(IStream& stream) override;
    IFileSystem* getRootFileSystem() override;
    std::int32_t countOpenStreams() const override { return countOpenItemStreams(); }
    // IPackageFile: the view's reading.
    IPackageFileSystem* getFileSystem() override { return isOpen() ? this : nullptr; }
    IStream* openStream(const IUrl& url, std::int32_t mode) override;

    // Reads from a seekable stream at its first byte; false (and an empty
    // tree) for anything that is not a whole, sound archive.
    virtual bool readContents(IStream& stream) = 0;
    // Writes the whole archive from the stream's start; false when any write
    // fails (or, with "failOnInvalid", any item's data).
    virtual bool writeContents(IStream& stream, IProgressNotify* progress) = 0;
    using Take = std::function<bool(const std::uint8_t*, std::size_t)>;
    // The item's data in chunks, decompressed when stored so, at most its
    // uncompressed size; false when it lies outside the file, does not decode
    // whole or fails its check (the chunks so far were given already).
    virtual bool readItemChunks(IStream& stream, const FileStreamItem& item, const Take& take) const = 0;
    // The same, whole; empty on failure.
    bool readItemData(IStream& stream, const FileStreamItem& item, std::vector<std::uint8_t>& data) const;

    // Where the item's stored bytes begin in the stream; -1 when unknown.
    virtual std::int64_t dataStart(IStream& stream, const FileStreamItem& item) const;

    // Opens the file read-only and reads it; false leaves the archive closed.
    bool open(const std::filesystem::path& file);
    // Makes a new, writable archive for the file; the file is untouched
    // until flush.
    bool create(const std::filesystem::path& file);
    // close: at the last, drops the tree (an unflushed archive leaves its
    // file as it was).
    bool isReadOnly() const { return m_readOnly; }
    // Writes the file anew (a created archive only); the old file stays
    // whole until the new one replaces it.
    bool flush(IProgressNotify* progress = nullptr);
    // The stream a flush writes into (created on a stream), else null.
    IStream* targetStream() const { return m_target; }

    // kResultOk, or kResultInvalidArgument for an unknown name or value.
    virtual Result setOption(const char* name, double value);
    virtual Result getOption(const char* name, double& value) const;
    // The script method handler: "setOption" (name, value: the result
    // code), "create", "flush", "close" (bool), "embedd", "extract",
    // "extractAll" (a url object, recursive: the count, -1 when argument 0
    // is no url). Any other name: Object's answer.
    bool invokeMethod(Variant& result, Message& message) override;

    // Paths are "/"-separated below the root; a deleted item is found only
    // when creating, and then revived.
    FileSystemItem* lookUp(const String& path, bool folder, bool create);
    bool fileExists(const String& path);
    bool removeFile(const String& path);
    bool removeFolder(const String& path);
    // The names below the folder at the path (deleted ones included).
    std::vector<String> listFolder(const String& path);

    FileStreamItem* addFile(const String& path, const std::filesystem::path& source);
    FileStreamItem* addData(const String& path, std::vector<std::uint8_t> data);
    // The count of items added, folders included; entries that are not
    // plain files or folders, or whose names are unsafe, are left out.
    std::int32_t addFolder(const std::filesystem::path& folder, bool recursive);
    // A raw copy of the other archive's item, keeping its bytes, flags,
    // time and size; none when it is no file or compressed otherwise.
    FileStreamItem* addFromArchive(FileArchive& other, const String& pathThere, const String& pathHere);
    // The count of files written below the folder, each through a temporary
    // file; targets outside the folder are refused.
    std::int32_t extractAll(const std::filesystem::path& folder, bool recursive);
    // A new stream (the caller releases it) writing the item's data into a
    // temporary file, taken at the next flush and then removed; none for a
    // read-only archive.
    IStream* createItemStream(const String& path);
    // A read stream (the caller releases it) over the item's data, decoded
    // when compressed: from its source file, else from the archive's file
    // (with "threadsafe" a file opened anew for each stream). It stays
    // readable after the archive closes.
    IStream* openItemStream(const FileStreamItem& item);
    // Item streams not yet released.
    std::int32_t countOpenItemStreams() const { return m_openStreams->load(); }
    // An item's data from the open archive's file.
    bool readItem(const FileStreamItem& item, std::vector<std::uint8_t>& data);

    RootFolderItem& root() { return m_root; }
    const RootFolderItem& root() const { return m_root; }
    bool isCompressed() const { return m_method == kZlibMethod; }
    void setCompressed(bool compressed);
    float getCompressionLevel() const { return m_compressionLevel; }
    void setCompressionLevel(float level);
    const Guid& getCompressionMethod() const { return m_method; }
    bool failsOnInvalid() const { return m_failOnInvalid; }
    // Flush leaves holes for long runs of zeros (the bytes read back the same).
    void setSparseWrite(bool sparse) { m_sparseWrite = sparse; }

protected:
    bool openResource(std::int32_t mode) override;
    bool createResource(std::int32_t mode) override;
    bool closeResource() override;
    // Writes every item's data with writeItem, dropping the items that fail
    // (and failing at once with "failOnInvalid").
    bool writeAllData(IStream& stream, IProgressNotify* progress);
    // path: the item's path in the archive, "/" between its names.
    virtual bool writeItem(IStream& stream, FileStreamItem& item, const String& path) = 0;
    virtual bool writeFolderEntry(IStream& stream, FolderItem& folder, const String& path);
    // The window bits of the format's compressed items: zlib 15, raw -15.
    virtual std::int32_t decoderWindowBits() const { return 15; }
    // Hands the item's data (its source file, else its bytes) to take in
    // chunks; a source file's modification time becomes the item's time.
    // False when the source cannot be read or take refuses.
    static bool readSource(FileStreamItem& item, const Take& take, std::int64_t& total);
    // Reads stored bytes at start of the stream (raw deflate with window bits
    // -15, zlib with 15) up to the uncompressed size; the stream must end
    // whole. The CRC-32 of the delivered data goes to crc.
    static bool readStored(IStream& stream, std::int64_t start, std::int64_t stored, std::int64_t wanted,
                           bool compressed, std::int32_t windowBits, const Take& take, std::uint32_t& crc);

    RootFolderItem m_root;
    float m_compressionLevel = 1.0f;
    Guid m_method{};

private:
    friend class ArchiveFileSystem;
    // Reads the native file, the count untouched.
    bool openFile(const std::filesystem::path& file);
    // Reads the tree from the stream's start and keeps the stream (retained).
    bool readFromStream(IStream& stream);
    IStream* reopenArchiveStream() const;
    bool flushIntoStream(IStream& target, IProgressNotify* progress);
    bool writeData(IStream& stream, FolderItem& folder, const String& path, IProgressNotify* progress);
    std::int32_t addEntries(FolderItem& target, const std::filesystem::path& folder, bool recursive);
    std::int32_t extractFolder(const FolderItem& folder, const std::filesystem::path& target,
                               const std::filesystem::path& base, bool recursive);

    std::filesystem::path m_file;
    std::unique_ptr<ArchiveFileSystem> m_view;
    IStream* m_stream = nullptr;
    // Created on a stream: what flush writes.
    IStream* m_target = nullptr;
    std::shared_ptr<std::atomic<std::int32_t>> m_openStreams = std::make_shared<std::atomic<std::int32_t>>(0);
    bool m_readOnly = false;
    bool m_created = false;
    bool m_failOnInvalid = false;
    bool m_threadSafe = false;
    bool m_detailedProgress = false;
    bool m_sparseWrite = false;
    std::filesystem::path m_temporaryFolder;
    std::int32_t m_temporaryCount = 0;
};

class PackageFile final : public FileArchive {
public:
    PackageFile() = default;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    bool readContents(IStream& stream) override;
    // Header, reserved block, the items' data, tree and trailer.
    bool writeContents(IStream& stream, IProgressNotify* progress = nullptr) override;
    bool readItemChunks(IStream& stream, const FileStreamItem& item, const Take& take) const override;
    Result setOption(const char* name, double value) override;
    Result getOption(const char* name, double& value) const override;

    std::int32_t getFormatVersion() const { return m_formatVersion; }
    // 1 (UTF-16LE names), 2 or 3 (UTF-8 names).
    bool setFormatVersion(std::int32_t version);
    std::int32_t getPackageFlags() const { return m_packageFlags; }
    std::int32_t getReservedBlockSize() const { return m_reservedBlockSize; }
    // 0 for none, else at least 14, the block's own fields.
    bool setReservedBlockSize(std::int32_t size);
    const Guid& getReservedField() const { return m_reservedField; }

protected:
    bool writeItem(IStream& stream, FileStreamItem& item, const String& path) override;

private:
    bool readChildren(IStream& stream, FolderItem& folder, std::int32_t depth, std::int64_t treeEnd);
    bool writeChildren(IStream& stream, const FolderItem& folder);

    std::int32_t m_formatVersion = 1;
    std::int32_t m_packageFlags = 0;
    std::int32_t m_reservedBlockSize = 0;
    Guid m_reservedField{};
};

// The class table's factory of "PackageFile".
Object* newPackageFile();

}  // namespace Zyn
