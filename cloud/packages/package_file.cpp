/*
 * Reads and writes a single-file package and supplies the item tree that holds its entries.
 * Writing runs front to back: signature, optional reserved block, item data, then the tree and
 * trailer, because the tree records placements that are known only once writeItem has stored the
 * data. Reading goes the other way, from the trailer at the end of the stream to the tree it
 * points at; item data stays in the stream until readItemChunks fetches it by offset. The format
 * version is shared state that decides how names are encoded in both directions.
 */
#include "cloud/packages/package_file.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/text_encoding.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/streamer.h"
#include "cloud/io/zlib_transformer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <string>

namespace Zyn {

// Gives null instead of throwing when memory for the object cannot be allocated, so callers must
// check the result.
Object* newPackageFile()
{
    return new (std::nothrow) PackageFile;
}

MetaClass& PackageFile::metaClassRecord()
{
    // The record is built on the first call, and its argument calls the base class's metaClass()
    // first, so a parent record exists before its child whatever the order of use.
    static MetaClass record(&FileArchive::metaClass(), &newPackageFile, "PackageFile", nullptr);
    return record;
}

const MetaClass& PackageFile::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PackageFile::getMetaClass() const
{
    return metaClass();
}

namespace {

// Largest step writeAll hands to a stream, whose write takes a 32-bit count.
constexpr std::int32_t kChunk = 65536;
// Kind, flags and the shortest name of one child.
constexpr std::int64_t kSmallestChild = 4 + 4 + 1;

// Compares four raw bytes without a terminator. A short read counts as a mismatch, and the stream
// has moved on either way.
bool readId(IStream& stream, const char* id)
{
    char bytes[4];
    return stream.read(bytes, 4) == 4 && std::memcmp(bytes, id, 4) == 0;
}

bool writeId(IStream& stream, const char* id)
{
    return stream.write(id, 4) == 4;
}

// Splits the data because IStream::write takes an int32 length: 150000 bytes go out as 65536,
// 65536 and 18928. A short write is a failure and is not resumed, so part of the data may already
// be in the stream. Zero bytes succeed without touching the stream.
bool writeAll(IStream& stream, const void* bytes, std::size_t size)
{
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const auto step = static_cast<std::int32_t>(std::min<std::size_t>(size, kChunk));
        if (stream.write(at, step) != step)
            return false;
        at += step;
        size -= static_cast<std::size_t>(step);
    }
    return true;
}

// Returns -1 when the stream cannot seek or rewind. On success the stream stands at its first
// byte, which readContents relies on when it reads the signature straight afterwards.
std::int64_t streamLength(IStream& stream)
{
    if (!stream.isSeekable())
        return -1;
    const std::int64_t length = stream.seek(0, kSeekEnd);
    if (stream.seek(0, kSeekSet) != 0)
        return -1;
    return length;
}

// Must mirror writeName. Version 1 uses the streamer's own string form; versions 2 and 3 share a
// zero-terminated UTF-8 form.
bool readName(Streamer& streamer, std::int32_t version, String& name)
{
    if (version == 1)
        return streamer.readString(name);
    CString bytes;
    if (!streamer.readCString(bytes))
        return false;
    name = String(bytes.chars(), kEncodingUtf8);
    return true;
}

bool writeName(IStream& stream, Streamer& streamer, std::int32_t version, const String& name)
{
    if (version == 1)
        return streamer.writeString(name, true);
    CString bytes;
    bytes.fromString(name, kEncodingUtf8);
    // The added 1 stores the terminating zero, which is how the reader finds the end of the name;
    // "a.txt" takes 6 bytes.
    const std::size_t size = std::strlen(bytes.chars()) + 1;
    return writeAll(stream, bytes.chars(), size);
}

}  // namespace

// isCompressed compares m_method with these bytes, and the trailer stores m_method as it is, so
// changing one byte would stop packages already written from being recognised as compressed.
const Guid FileArchive::kZlibMethod = {0x62, 0x76, 0x67, 0x0F, 0xA7, 0xCD, 0xB0, 0x40,
                                       0x95, 0x0A, 0x88, 0xB1, 0xBF, 0xFC, 0xC6, 0xFB};

// Applied to names read from a package as well as to names given by callers. A colon is refused
// anywhere, not just after a drive letter, so "a:b" fails. Only the exact names "." and ".." are
// refused for their dots; "..." passes.
bool isSafeItemName(const String& name)
{
    const std::int32_t length = name.length();
    if (length == 0)
        return false;
    const char16_t* chars = name.chars();
    if ((length == 1 && chars[0] == u'.') || (length == 2 && chars[0] == u'.' && chars[1] == u'.'))
        return false;
    for (std::int32_t i = 0; i < length; ++i) {
        const char16_t c = chars[i];
        if (c == 0 || c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

MetaClass& FileSystemItem::metaClassRecord()
{
    // No factory is given because the class is abstract and cannot be created by itself.
    static MetaClass record(&ObjectNode::metaClass(), nullptr, "FileSystemItem", nullptr);
    return record;
}

const MetaClass& FileSystemItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& FileSystemItem::getMetaClass() const
{
    return metaClass();
}

Object* newFileStreamItem()
{
    return new (std::nothrow) FileStreamItem;
}

MetaClass& FileStreamItem::metaClassRecord()
{
    static MetaClass record(&FileSystemItem::metaClass(), &newFileStreamItem, "FileStreamItem", nullptr);
    return record;
}

const MetaClass& FileStreamItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& FileStreamItem::getMetaClass() const
{
    return metaClass();
}

std::int64_t FileStreamItem::getSize() const
{
    // The error_code overload keeps a missing or unreadable source file from throwing; the size
    // then falls back to the one last recorded by setPlacement.
    if (!m_sourceFile.empty()) {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_sourceFile, error);
        if (!error)
            return static_cast<std::int64_t>(size);
    }
    return m_uncompressedSize;
}

Object* newFolderItem()
{
    return new (std::nothrow) FolderItem;
}

MetaClass& FolderItem::metaClassRecord()
{
    static MetaClass record(&FileSystemItem::metaClass(), &newFolderItem, "FolderItem", nullptr);
    return record;
}

const MetaClass& FolderItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& FolderItem::getMetaClass() const
{
    return metaClass();
}

// Recurses through the virtual getSize of subfolders. An item marked deleted is skipped with
// everything below it, and an empty folder gives 0.
std::int64_t FolderItem::getSize() const
{
    std::int64_t size = 0;
    for (std::int32_t i = 0; i < countChildren(); ++i) {
        const FileSystemItem* child = getChild(i);
        if ((child->getFlags() & kItemDeleted) == 0)
            size += child->getSize();
    }
    return size;
}

bool FolderItem::insertChild(std::int32_t index, ObjectNode* node)
{
    // The cast test is what makes the static_casts in getChild and findChild valid. A root folder
    // is refused although it is an item, so a root can never be nested in another folder.
    if (node == nullptr || !node->canCast(FileSystemItem::metaClass()) || node->canCast(RootFolderItem::metaClass()))
        return false;
    return ObjectNode::insertChild(index, node);
}

void FolderItem::append(std::unique_ptr<FileSystemItem> item)
{
    // Ownership is given up only after addChild succeeds; otherwise the unique_ptr still holds the
    // item and destroys it on return.
    if (item && addChild(item.get()))
        item.release();
}

// The returned pointer is owned by this folder, so callers must not delete it. Null means that the
// name is unsafe or already used, by a file or a folder alike.
FolderItem* FolderItem::addFolder(const String& name)
{
    if (!isSafeItemName(name) || findChild(name) != nullptr)
        return nullptr;
    auto* folder = new FolderItem(name);
    addChild(folder);
    return folder;
}

FileStreamItem* FolderItem::addFile(const String& name)
{
    if (!isSafeItemName(name) || findChild(name) != nullptr)
        return nullptr;
    auto* file = new FileStreamItem(name);
    addChild(file);
    return file;
}

Object* newRootFolderItem()
{
    return new (std::nothrow) RootFolderItem;
}

MetaClass& RootFolderItem::metaClassRecord()
{
    static MetaClass record(&FolderItem::metaClass(), &newRootFolderItem, "RootFolderItem", nullptr);
    return record;
}

const MetaClass& RootFolderItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& RootFolderItem::getMetaClass() const
{
    return metaClass();
}

// A refused version leaves the current one in place. The version governs the next write, and
// readContents replaces it with that of the package it reads.
bool PackageFile::setFormatVersion(std::int32_t version)
{
    if (version < 1 || version > 3)
        return false;
    m_formatVersion = version;
    return true;
}

bool PackageFile::setReservedBlockSize(std::int32_t size)
{
    // 14 is the sum of the block's fixed fields: a 4-byte mark, two 4-byte sizes and the
    // terminators of two empty strings. Negative sizes fail the same test.
    if (size != 0 && size < 14)
        return false;
    m_reservedBlockSize = size;
    return true;
}

// The tree is emptied first, so any failure leaves it empty. Flags, reserved size, reserved field
// and method are assigned only at the end, so a failed read keeps their former values.
bool PackageFile::readContents(IStream& stream)
{
    m_root.removeAll();
    const std::int64_t length = streamLength(stream);
    // The signature and trailer alone need 8 + 64 = 72 bytes. Passing this test also keeps
    // trailerStart at 8 or more.
    if (length < 8 + kPackageTrailerLength)
        return false;
    const std::int64_t trailerStart = length - kPackageTrailerLength;
    Streamer streamer(stream);
    if (!readId(stream, "PACK") || !readId(stream, "AGEF"))
        return false;
    if (stream.seek(trailerStart, kSeekSet) != trailerStart)
        return false;
    std::int64_t treeOffset = 0;
    std::uint32_t treeLength = 0;
    Guid reserved{};
    Guid method{};
    std::uint32_t flags = 0;
    std::uint32_t version = 0;
    std::uint32_t trailerLength = 0;
    // These fields must be read in the order writeContents stores them. They add up to the
    // trailer's 64 bytes: 8 + 4 + 16 + 16 + 4 + 4 + 4 + 8.
    if (!streamer.readInt64(treeOffset) || !streamer.readUInt32(treeLength) || stream.read(reserved.data(), 16) != 16 ||
        stream.read(method.data(), 16) != 16 || !streamer.readUInt32(flags) || !streamer.readUInt32(version) ||
        !streamer.readUInt32(trailerLength) || !readId(stream, "PACK") || !readId(stream, "AGEF"))
        return false;
    // The tree needs at least 8 bytes before the trailer for its "Root" mark and version. Limiting
    // the version to 1 to 3 also makes its later conversion to a signed integer exact.
    if (version < 1 || version > 3 || treeOffset < 8 || treeOffset > trailerStart - 8)
        return false;

    // Held aside until the tree has been read, so it joins the root after the listed items and is
    // simply destroyed if a later step fails.
    std::unique_ptr<FileStreamItem> embedded;
    std::int32_t reservedSize = 0;
    if ((flags & kPackageHasReservedBlock) != 0) {
        if (stream.seek(8, kSeekSet) != 8)
            return false;
        char id[4];
        std::int32_t embeddedSize = 0;
        CString text;
        CString name;
        if (stream.read(id, 4) != 4 || !streamer.readInt32(reservedSize) || !streamer.readInt32(embeddedSize) ||
            !streamer.readCString(text) || !streamer.readCString(name))
            return false;
        // The block lies between the 8-byte signature and the tree. With the tree at offset 108, a
        // reserved size above 100 is refused.
        if (reservedSize < 0 || reservedSize > treeOffset - 8)
            return false;
        // A block can carry one file of its own, whose bytes start right after its name. An empty
        // name means there is none, which is what writeContents produces.
        if (std::memcmp(id, "RSVD", 4) == 0 && name.chars()[0] != 0) {
            const std::int64_t position = stream.tell();
            if (embeddedSize < 0 || position + embeddedSize > trailerStart)
                return false;
            const String itemName(name.chars(), kEncodingUtf8);
            if (!isSafeItemName(itemName))
                return false;
            embedded = std::make_unique<FileStreamItem>(itemName);
            // Both sizes are the same and the flags stay 0, so readItemChunks delivers these bytes
            // without decompression.
            embedded->setPlacement(position, embeddedSize, embeddedSize);
        }
    }

    if (stream.seek(treeOffset, kSeekSet) != treeOffset)
        return false;
    // readChildren takes the name encoding from m_formatVersion, so the package's version must be
    // in place before the tree is read. The former value is put back if that fails.
    const std::int32_t previousVersion = m_formatVersion;
    m_formatVersion = static_cast<std::int32_t>(version);
    std::int32_t treeVersion = 0;
    if (!readId(stream, "Root") || !streamer.readInt32(treeVersion) ||
        treeVersion != static_cast<std::int32_t>(version) || !readChildren(stream, m_root, 0, trailerStart)) {
        m_root.removeAll();
        m_formatVersion = previousVersion;
        return false;
    }
    if (embedded != nullptr)
        m_root.append(std::move(embedded));
    m_packageFlags = static_cast<std::int32_t>(flags);
    m_reservedBlockSize = reservedSize;
    m_reservedField = reserved;
    m_method = method;
    return true;
}

// Reads one folder's entries and calls itself for each subfolder, adding a child only once it has
// been read completely. treeEnd is the start of the trailer and bounds both the tree and the
// items' data.
bool PackageFile::readChildren(IStream& stream, FolderItem& folder, std::int32_t depth, std::int64_t treeEnd)
{
    Streamer streamer(stream);
    std::int32_t count = 0;
    if (!streamer.readInt32(count) || count < 0)
        return false;
    // The root is depth 0. An empty folder may still lie one level past the limit, since reading
    // it causes no further recursion.
    if (count > 0 && depth > kPackageMaxDepth)
        return false;
    // Each child takes at least 9 bytes, so with 90 bytes left before the trailer a count of 11 is
    // refused before the loop starts.
    if (count > (treeEnd - stream.tell()) / kSmallestChild)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        char kind[4];
        std::int32_t flags = 0;
        String name;
        if (stream.read(kind, 4) != 4)
            return false;
        const bool isFolder = std::memcmp(kind, "Fold", 4) == 0;
        if (!isFolder && std::memcmp(kind, "File", 4) != 0)
            return false;
        if (!streamer.readInt32(flags) || !readName(streamer, m_formatVersion, name) || stream.tell() > treeEnd ||
            !isSafeItemName(name))
            return false;
        if (isFolder) {
            auto child = std::make_unique<FolderItem>(name);
            child->setFlags(flags);
            if (!readChildren(stream, *child, depth + 1, treeEnd))
                return false;
            folder.append(std::move(child));
            continue;
        }
        std::uint16_t year = 0;
        std::uint8_t parts[5] = {};
        std::uint16_t milliseconds = 0;
        std::int64_t offset = 0;
        std::int64_t storedSize = 0;
        std::int64_t uncompressedSize = 0;
        if (!streamer.readUInt16(year) || stream.read(parts, 5) != 5 || !streamer.readUInt16(milliseconds) ||
            !streamer.readInt64(offset) || !streamer.readInt64(storedSize) || !streamer.readInt64(uncompressedSize) ||
            stream.tell() > treeEnd)
            return false;
        // Offsets below 8 would fall inside the signature. Subtracting avoids the overflow that
        // offset + storedSize could cause, and an offset beyond treeEnd gives a negative limit
        // that even a stored size of 0 exceeds.
        if (offset < 8 || storedSize < 0 || uncompressedSize < 0 || storedSize > treeEnd - offset)
            return false;
        auto child = std::make_unique<FileStreamItem>(name);
        child->setFlags(flags);
        child->setTime({year, parts[0], parts[1], parts[2], parts[3], parts[4], milliseconds});
        child->setPlacement(offset, storedSize, uncompressedSize);
        folder.append(std::move(child));
    }
    return true;
}

// The stream must stand at its start, because item and tree offsets are taken from stream.tell()
// and read back as absolute positions. A failure part way leaves incomplete output in the stream.
bool PackageFile::writeContents(IStream& stream, IProgressNotify* progress)
{
    Streamer streamer(stream);
    if (!writeId(stream, "PACK") || !writeId(stream, "AGEF"))
        return false;
    if (m_reservedBlockSize > 0) {
        // A size taken from a package that was read may be below 14. The buffer still has room for
        // the fixed fields then, while the write below sends only m_reservedBlockSize bytes.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(std::max(m_reservedBlockSize, 14)));
        std::memcpy(block.data(), "RSVD", 4);
        const std::uint32_t size = static_cast<std::uint32_t>(m_reservedBlockSize);
        // Stores the size with its low byte first: 300 becomes 2C 01 00 00. Bytes 8 to 13 stay
        // zero, giving an embedded size of 0 and two empty strings.
        for (int i = 0; i < 4; ++i)
            block[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(size >> (8 * i));
        std::random_device seed;
        std::minstd_rand random(seed());
        // The upper bound is inclusive, so the filler takes values 0 to 254 and never 255.
        std::uniform_int_distribution<int> fill(0, 254);
        for (std::size_t i = 14; i < block.size(); ++i)
            block[i] = static_cast<std::uint8_t>(fill(random));
        if (!writeAll(stream, block.data(), static_cast<std::size_t>(m_reservedBlockSize)))
            return false;
    }
    // Has to come before the tree is written: it drops items that fail and, through writeItem,
    // sets the offsets, sizes and compressed flags that writeChildren stores.
    if (!writeAllData(stream, progress))
        return false;

    const std::int64_t treeOffset = stream.tell();
    if (treeOffset < 0 || !writeId(stream, "Root") || !streamer.writeInt32(m_formatVersion) ||
        !writeChildren(stream, m_root))
        return false;
    const std::int64_t treeLength = stream.tell() - treeOffset;
    // The flag is derived from the current block size and not from the flags last read, so it
    // matches whether a block was written above.
    std::int32_t flags = m_packageFlags & ~kPackageHasReservedBlock;
    if (m_reservedBlockSize > 0)
        flags |= kPackageHasReservedBlock;
    const Guid zero{};
    return streamer.writeInt64(treeOffset) && streamer.writeUInt32(static_cast<std::uint32_t>(treeLength)) &&
           stream.write(zero.data(), 16) == 16 && stream.write(m_method.data(), 16) == 16 &&
           streamer.writeUInt32(static_cast<std::uint32_t>(flags)) &&
           streamer.writeUInt32(static_cast<std::uint32_t>(m_formatVersion)) &&
           streamer.writeUInt32(kPackageTrailerLength) && writeId(stream, "PACK") && writeId(stream, "AGEF");
}

// Stores one item's data at the current position and records where it landed. The path is unused
// because names go into the tree, not beside the data.
bool PackageFile::writeItem(IStream& stream, FileStreamItem& item, const String&)
{
    const std::int64_t offset = stream.tell();
    if (offset < 0)
        return false;
    // Raw copies go out exactly as stored in their source archive, even if this package's
    // compression setting differs. Their compressed flag and uncompressed size are therefore kept.
    if ((item.getFlags() & kItemCopied) != 0) {
        const std::vector<std::uint8_t>& raw = item.getRawCopy();
        if (!writeAll(stream, raw.data(), raw.size()))
            return false;
        item.setPlacement(offset, static_cast<std::int64_t>(raw.size()), item.getUncompressedSize());
        return true;
    }
    std::int64_t total = 0;
    if (!isCompressed()) {
        // Clears a flag left from an earlier read or write; otherwise plain bytes would be
        // inflated when read back.
        item.setFlags(item.getFlags() & ~kItemCompressed);
        if (!readSource(
                item, [&](const std::uint8_t* bytes, std::size_t size) { return writeAll(stream, bytes, size); },
                total))
            return false;
        item.setPlacement(offset, total, total);
        return true;
    }
    AutoPtr<ZlibCompressor> compressor(new ZlibCompressor);
    compressor->setLevel(m_compressionLevel);
    AutoPtr<TransformWriteStream> encoder(new TransformWriteStream);
    if (encoder->attach(compressor.get(), &stream) != kResultOk)
        return false;
    if (!readSource(
            item, [&](const std::uint8_t* bytes, std::size_t size) { return writeAll(*encoder.get(), bytes, size); },
            total))
        return false;
    // The end position is taken only after the encoder has been finished and released, so the
    // stored size counts what it writes while closing. total counts the bytes before compression.
    encoder->finish();
    encoder.reset();
    const std::int64_t end = stream.tell();
    if (end < offset)
        return false;
    item.setFlags(item.getFlags() | kItemCompressed);
    item.setPlacement(offset, end - offset, total);
    return true;
}

// Writes each folder's child count, then its children depth first, in the layout readChildren
// expects. Every child still in the folder is counted and written, so unwanted items must have
// left the tree beforehand.
bool PackageFile::writeChildren(IStream& stream, const FolderItem& folder)
{
    Streamer streamer(stream);
    if (!streamer.writeInt32(folder.countChildren()))
        return false;
    for (std::int32_t i = 0; i < folder.countChildren(); ++i) {
        const FileSystemItem* child = folder.getChild(i);
        // Keeps in-memory marks out of the package: flags 2 + 1024 + 2048 are stored as 2.
        const std::int32_t flags = child->getFlags() & (kItemCompressed | kItemHidden);
        if (!writeId(stream, child->isFolder() ? "Fold" : "File") || !streamer.writeInt32(flags) ||
            !writeName(stream, streamer, m_formatVersion, child->getName()))
            return false;
        if (child->isFolder()) {
            if (!writeChildren(stream, *static_cast<const FolderItem*>(child)))
                return false;
            // Folders end here: their entry holds no time or placement, and their children follow
            // directly.
            continue;
        }
        const auto* file = static_cast<const FileStreamItem*>(child);
        const ItemTime& time = file->getTime();
        const std::uint8_t parts[5] = {static_cast<std::uint8_t>(time.month), static_cast<std::uint8_t>(time.day),
                                       static_cast<std::uint8_t>(time.hour), static_cast<std::uint8_t>(time.minute),
                                       static_cast<std::uint8_t>(time.second)};
        // These fields take 9 bytes of time and 24 of placement. In version 2 or 3, a file named
        // "a.txt" therefore has an entry of 4 + 4 + 6 + 33 = 47 bytes.
        if (!streamer.writeUInt16(static_cast<std::uint16_t>(time.year)) || stream.write(parts, 5) != 5 ||
            !streamer.writeUInt16(time.milliseconds) || !streamer.writeInt64(file->getOffset()) ||
            !streamer.writeInt64(file->getStoredSize()) || !streamer.writeInt64(file->getUncompressedSize()))
            return false;
    }
    return true;
}

// Checks the placement against the stream's real length, since the stream may differ from the one
// the tree was read from. The stream's position is changed.
bool PackageFile::readItemChunks(IStream& stream, const FileStreamItem& item, const Take& take) const
{
    const std::int64_t length = streamLength(stream);
    const std::int64_t offset = item.getOffset();
    const std::int64_t stored = item.getStoredSize();
    if (length < 0 || offset < 0 || stored < 0 || offset > length || stored > length - offset)
        return false;
    std::uint32_t crc = 0;
    // The item's own flag, not the package's method, decides whether to decompress. The computed
    // CRC is dropped because the tree holds no checksum to compare it with.
    return readStored(stream, offset, stored, item.getUncompressedSize(), (item.getFlags() & kItemCompressed) != 0,
                      kZlibMaxWindowBits, take, crc);
}

Result PackageFile::setOption(const char* name, double value)
{
    const std::string option(name);
    if (option == "formatVersion")
        return setFormatVersion(static_cast<std::int32_t>(value)) ? kResultOk : kResultInvalidArgument;
    if (option == "reservedblocksize")
        return setReservedBlockSize(static_cast<std::int32_t>(value)) ? kResultOk : kResultInvalidArgument;
    return FileArchive::setOption(name, value);
}

// Must recognise the same names as setOption, so that a value set there can be read back here.
Result PackageFile::getOption(const char* name, double& value) const
{
    const std::string option(name);
    if (option == "formatVersion")
        value = m_formatVersion;
    else if (option == "reservedblocksize")
        value = m_reservedBlockSize;
    else
        return FileArchive::getOption(name, value);
    return kResultOk;
}

}  // namespace Zyn
