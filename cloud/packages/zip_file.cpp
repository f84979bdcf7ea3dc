/*
 * Reads and writes zip archives, keeping their entries as a tree of items under m_root. Reading
 * looks for an end record, loads the central directory into memory and gives each item its
 * placement; when no end record can be read, it walks the local headers from the front instead.
 * Item data is not read then, but later through readItemChunks, which finds the data, unpacks it
 * and compares the CRC. Writing goes the other way: data first, with placements and CRCs stored in
 * the items, then a directory built from them, then the end records. m_zip64 links the steps,
 * since a position too large for 32 bits switches it on for the records that follow.
 */
#include "cloud/packages/zip_file.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/cstring.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/streamer.h"
#include "cloud/io/zlib_transformer.h"
#include "framework/portable/zip_records.h"

#include <algorithm>

#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <zlib.h>

namespace Zyn {

// The non-throwing form of new gives null when the allocation fails. The class record holds this
// function as its factory.
Object* newZipFile()
{
    return new (std::nothrow) ZipFile;
}

MetaClass& ZipFile::metaClassRecord()
{
    // A function-local static is built on first use, so the record is ready even when another
    // file's static initialiser asks for it.
    static MetaClass record(&FileArchive::metaClass(), &newZipFile, "ZipFile", nullptr);
    return record;
}

const MetaClass& ZipFile::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ZipFile::getMetaClass() const
{
    return metaClass();
}

namespace {

using namespace Core::Portable;

constexpr std::int64_t kLocatorSpan = 1024;
constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;
// The largest value a 32-bit field can state for itself, because 0xFFFFFFFF is the marker that
// sends a reader to the zip64 data.
constexpr std::uint64_t kZip64Limit = 0xFFFFFFFEu;
constexpr std::uint16_t kUtf8NameFlag = 1 << 11;
constexpr std::uint16_t kDataDescriptorFlag = 1 << 3;
constexpr std::size_t kZipChunk = 65536;

// Gives -1 for a stream that cannot seek or be rewound. On success the stream stands at 0, so
// callers must seek again before reading anything else.
std::int64_t zipLength(IStream& stream)
{
    if (!stream.isSeekable())
        return -1;
    const std::int64_t length = stream.seek(0, kSeekEnd);
    return stream.seek(0, kSeekSet) == 0 ? length : -1;
}

// The callback holds a reference to the stream and must not outlive it. Each call seeks for
// itself, so it does not depend on the current position, but it does move it.
ZipReadAt readerOf(IStream& stream)
{
    return [&stream](std::int64_t at, std::uint8_t* bytes, std::int32_t count) {
        return stream.seek(at, kSeekSet) == at ? stream.read(bytes, count) : -1;
    };
}

// A short read counts as failure and is not retried, and the buffer may then be partly filled.
// Steps of at most 65536 bytes keep each count within the 32-bit argument of read. A size of zero
// succeeds without touching the stream.
bool readExactly(IStream& stream, void* bytes, std::size_t size)
{
    auto* at = static_cast<std::uint8_t*>(bytes);
    while (size > 0) {
        const auto step = static_cast<std::int32_t>(std::min(size, kZipChunk));
        if (stream.read(at, step) != step)
            return false;
        at += step;
        size -= static_cast<std::size_t>(step);
    }
    return true;
}

bool writeExactly(IStream& stream, const void* bytes, std::size_t size)
{
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const auto step = static_cast<std::int32_t>(std::min(size, kZipChunk));
        if (stream.write(at, step) != step)
            return false;
        at += step;
        size -= static_cast<std::size_t>(step);
    }
    return true;
}

// The date packs year minus 1980, month and day into 7, 4 and 5 bits; the time packs hour, minute
// and half-seconds into 5, 6 and 5. For example, 22639 is 44, 3, 15, which gives 2024-03-15.
ItemTime fromDos(std::uint16_t date, std::uint16_t time)
{
    return {(date >> 9) + 1980, (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2, 0};
}

// MS-DOS times run from 1980-01-01 00:00:00 to 2107-12-31 23:59:58: a time
// outside is written as the nearer end, never wrapped into another century.
ItemTime dosRange(const ItemTime& t)
{
    if (t.year < 1980)
        return {1980, 1, 1, 0, 0, 0, 0};
    if (t.year > 2107)
        return {2107, 12, 31, 23, 59, 58, 0};
    return t;
}

// Seconds are stored halved, so an odd second is lost: 13:45:31 becomes 13<<11 | 45<<5 | 15 =
// 28079, which fromDos reads back as 13:45:30.
std::uint16_t dosTime(const ItemTime& time)
{
    const ItemTime t = dosRange(time);
    return static_cast<std::uint16_t>((t.hour & 31) << 11 | (t.minute & 63) << 5 | ((t.second / 2) & 31));
}

std::uint16_t dosDate(const ItemTime& time)
{
    const ItemTime t = dosRange(time);
    return static_cast<std::uint16_t>(((t.year - 1980) & 127) << 9 | (t.month & 15) << 5 | (t.day & 31));
}

ItemTime now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
}

// The 8-bit name: code page 437 when it holds the text unchanged, else UTF-8.
std::string eightBitName(const String& path, std::uint16_t& flags)
{
    // The text is converted to the 8-bit code page and back, and kept only if it returns
    // unchanged. That code page uses one byte per character, so a byte count below the text length
    // means the name was cut short. The flags argument is overwritten, not merged.
    CString oem;
    oem.fromString(path, kEncodingOemUs);
    if (String(oem.chars(), kEncodingOemUs).compare(path) == 0 &&
        static_cast<std::int32_t>(std::strlen(oem.chars())) >= path.length()) {
        flags = 0;
        return oem.chars();
    }
    CString utf8;
    utf8.fromString(path, kEncodingUtf8);
    flags = kUtf8NameFlag;
    return utf8.chars();
}

// c_str() ends the name at its first NUL, so the readers test the raw bytes for NUL before they
// turn a name into an item.
String decodeName(const std::string& bytes, std::uint16_t flags)
{
    return String(bytes.c_str(), (flags & kUtf8NameFlag) != 0 ? kEncodingUtf8 : kEncodingOemUs);
}

// Values from 0xFFFFFFFF up all become the marker: 5000000000 gives 0xFFFFFFFF, while 0xFFFFFFFE
// is kept as it is.
std::uint32_t capped(std::uint64_t value)
{
    return value >= kFull32 ? kFull32 : static_cast<std::uint32_t>(value);
}

void append(std::vector<std::uint8_t>& out, const void* bytes, std::size_t size)
{
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    out.insert(out.end(), at, at + size);
}

}  // namespace

FileSystemItem* ZipFile::itemForName(const String& name)
{
    // A trailing slash is what marks a folder in a zip name. It is left out of the checked range
    // and of the name passed to lookUp.
    const bool folder = name.length() > 0 && name.chars()[name.length() - 1] == u'/';
    // Names that could leave a folder are refused: "..", a root, a drive, a NUL.
    if (name.length() == 0 || name.chars()[0] == u'/' || name.chars()[0] == u'\\')
        return nullptr;
    std::int32_t start = 0;
    const std::int32_t end = folder ? name.length() - 1 : name.length();
    // The loop runs to end inclusive so that the last part is checked as well. For "a/b/" end is 3
    // and the parts are "a" and "b"; "a//b" is refused because its second part is empty.
    for (std::int32_t i = 0; i <= end; ++i) {
        if (i == end || name.chars()[i] == u'/') {
            if (i == start || !isSafeItemName(name.subString(start, i - start)))
                return nullptr;
            start = i + 1;
        }
    }
    return lookUp(name.subString(0, end), folder, true);
}

bool ZipFile::readContents(IStream& stream)
{
    m_root.removeAll();
    m_zip64 = false;
    const std::int64_t length = zipLength(stream);
    if (length < 0)
        return false;
    Streamer streamer(stream);
    // The zip64 locator is looked for first because a zip64 archive also ends with an ordinary end
    // record, whose fields may hold only markers. Reading that one first would give a false
    // directory offset.
    const std::int64_t locator = findZipRecordFromEnd(Zip64EndLocator::kSignature, Zip64EndLocator::kSize, length,
                                                      kLocatorSpan, readerOf(stream));
    bool read = false;
    if (locator >= 0) {
        m_zip64 = true;
        Zip64EndLocator where;
        Zip64EndRecord record;
        // The zip64 record must start no later than its locator. This check also keeps the 64-bit
        // offset small enough for the signed casts that follow.
        if (stream.seek(locator, kSeekSet) != locator || !where.read(streamer) ||
            where.recordOffset > static_cast<std::uint64_t>(locator) ||
            stream.seek(static_cast<std::int64_t>(where.recordOffset), kSeekSet) !=
                static_cast<std::int64_t>(where.recordOffset) ||
            !record.read(streamer))
            return false;
        read = readDirectory(stream, length, record.directoryOffset, record.directorySize, record.entriesOnDisk,
                             static_cast<std::int64_t>(where.recordOffset));
    } else {
        const std::int64_t end =
            findZipRecordFromEnd(ZipEndRecord::kSignature, ZipEndRecord::kSize, length, kLocatorSpan, readerOf(stream));
        ZipEndRecord record;
        // The scan is used only when no end record can be found or read. If one is read but its
        // directory is refused, the whole read fails.
        if (end < 0 || stream.seek(end, kSeekSet) != end || !record.read(streamer))
            read = scanLocalHeaders(stream, length);
        else
            read =
                readDirectory(stream, length, record.directoryOffset, record.directorySize, record.entriesOnDisk, end);
    }
    if (!read) {
        // A failed read leaves an empty tree, not a partial one.
        m_root.removeAll();
        return false;
    }
    return true;
}

bool ZipFile::readDirectory(IStream& stream, std::int64_t length, std::uint64_t offset, std::uint64_t size,
                            std::uint64_t entries, std::int64_t directoryEnd)
{
    // The directory's bounds are checked before it is read whole.
    if (offset > static_cast<std::uint64_t>(directoryEnd) || size > static_cast<std::uint64_t>(directoryEnd) - offset ||
        size > 0x7FFFFFFFu)
        return false;
    // This allocation relies on the check above. That check subtracts offset from directoryEnd
    // after comparing the two, because offset + size could wrap around for large 64-bit values.
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(size));
    if (stream.seek(static_cast<std::int64_t>(offset), kSeekSet) != static_cast<std::int64_t>(offset) ||
        !readExactly(stream, directory.data(), directory.size()))
        return false;
    AutoPtr<MemoryStream> memory(new MemoryStream);
    if (!directory.empty() && !writeExactly(*memory.get(), directory.data(), directory.size()))
        return false;
    // Writing left the position at the end of the memory stream, so it must go back to 0 before
    // the first header is read.
    memory->seek(0, kSeekSet);
    Streamer in(*memory.get());
    bool anyDeflated = false;
    // The stated entry count is limited to what the directory could hold, as each entry takes at
    // least one fixed header.
    entries = std::min<std::uint64_t>(entries, size / ZipCentralHeader::kSize);
    for (std::uint64_t i = 0; i < entries; ++i) {
        ZipCentralHeader header;
        // An unreadable header ends the loop, but the entries before it stay and the function
        // still returns true.
        if (!header.read(in))
            break;
        std::string name(header.nameLength, '\0');
        std::vector<std::uint8_t> extra(header.extraLength);
        // The streamer and these calls share one position. Name, extra field and comment must be
        // passed in this order to land on the next header.
        if ((header.nameLength > 0 && !readExactly(*memory.get(), name.data(), name.size())) ||
            (header.extraLength > 0 && !readExactly(*memory.get(), extra.data(), extra.size())) ||
            memory->seek(header.commentLength, kSeekCurrent) < 0)
            break;
        // Starts from the 32-bit values; a zip64 block then replaces those that hold the marker.
        Zip64ExtendedInfo sizes;
        sizes.uncompressedSize = header.uncompressedSize;
        sizes.compressedSize = header.compressedSize;
        sizes.localHeaderOffset = header.localHeaderOffset;
        bool good = true;
        for (std::size_t at = 0; at + ZipExtraFieldHeader::kSize <= extra.size();) {
            // Both numbers are little-endian: the bytes 01 00 1C 00 give id 1 and block size 28.
            const std::uint16_t id = static_cast<std::uint16_t>(extra[at] | extra[at + 1] << 8);
            const std::uint16_t blockSize = static_cast<std::uint16_t>(extra[at + 2] | extra[at + 3] << 8);
            at += ZipExtraFieldHeader::kSize;
            // A block that claims more bytes than remain ends the walk, so nothing is read past
            // the extra field.
            if (blockSize > extra.size() - at)
                break;
            if (id == Zip64ExtendedInfo::kId) {
                AutoPtr<MemoryStream> block(new MemoryStream);
                if (blockSize > 0)
                    block->write(extra.data() + at, blockSize);
                block->seek(0, kSeekSet);
                Streamer blockIn(*block.get());
                // A zip64 block holds only the values whose 32-bit fields are 0xFFFFFFFF, so
                // readPresent has to be told which ones to expect. If it fails, the entry is
                // skipped and the rest of the directory is still read.
                good = sizes.readPresent(blockIn, blockSize, header.uncompressedSize == kFull32,
                                         header.compressedSize == kFull32, header.localHeaderOffset == kFull32);
            }
            at += blockSize;
        }
        if (!good)
            continue;
        // An entry with another method, encryption or a NUL in its name is left out of the tree
        // without failing the archive.
        if ((header.method != kZipStored && header.method != kZipDeflated) || (header.flags & kZipEncryptedFlag) != 0 ||
            name.find('\0') != std::string::npos)
            continue;
        String decoded = decodeName(name, header.flags);
        decoded.replace(String("\t"), String(" "));
        // The high byte of versionMadeBy names the host system. Below 256 it is 0, MS-DOS, where
        // attribute bit 2 means hidden; other hosts need not use the bit that way.
        const bool hidden = header.versionMadeBy < 256 && (header.externalAttributes & 2) != 0;
        FileSystemItem* item = itemForName(decoded);
        if (item == nullptr)
            continue;
        if (item->isFolder()) {
            item->setFlags(hidden ? kItemHidden : 0);
            continue;
        }
        // Sizes and offsets must lie within the file.
        const std::uint64_t fileLength = static_cast<std::uint64_t>(length);
        if (sizes.localHeaderOffset > fileLength || sizes.compressedSize > fileLength - sizes.localHeaderOffset ||
            sizes.uncompressedSize > 0x7FFFFFFFFFFFFFFFull) {
            // The item is already in the tree at this point, so it is marked here and taken out by
            // removeDeleted after the loop.
            item->setFlags(kItemDeleted);
            continue;
        }
        auto* file = static_cast<FileStreamItem*>(item);
        file->setTime(fromDos(header.date, header.time));
        // The directory gives the place of the local header, not of the data. The flag set next
        // makes dataStart work out the real start when the item is read.
        file->setPlacement(static_cast<std::int64_t>(sizes.localHeaderOffset),
                           static_cast<std::int64_t>(sizes.compressedSize),
                           static_cast<std::int64_t>(sizes.uncompressedSize));
        file->setOffsetIsLocalHeader(true);
        file->setCrc32(header.crc32);
        file->setHasCrc32(true);
        file->setFlags((header.method == kZipDeflated ? kItemCompressed : 0) | (hidden ? kItemHidden : 0));
        anyDeflated = anyDeflated || header.method == kZipDeflated;
    }
    m_root.removeDeleted();
    // One deflated entry is enough to mark the archive as compressed, and writeItem then deflates
    // every item that is not a raw copy.
    setCompressed(anyDeflated);
    return true;
}

bool ZipFile::scanLocalHeaders(IStream& stream, std::int64_t length)
{
    Streamer in(stream);
    if (stream.seek(0, kSeekSet) != 0)
        return false;
    bool any = false;
    bool anyDeflated = false;
    for (;;) {
        ZipLocalHeader header;
        // This is the normal way out: the first record that does not read as a local header ends
        // the scan. The result then depends on whether any item was found.
        if (!header.read(in))
            break;
        std::string name(header.nameLength, '\0');
        if (header.nameLength > 0 && !readExactly(stream, name.data(), name.size()))
            break;
        const std::int64_t start = stream.tell() + header.extraLength;
        // Without sizes in its header an entry cannot be passed over.
        if ((header.flags & kDataDescriptorFlag) != 0) {
            CString shown;
            shown.fromString(decodeName(name, header.flags), kEncodingUtf8);
            reportWarning("Zip scan stopped at an entry whose sizes follow its data: %s\n", shown.chars());
            break;
        }
        if (start > length || header.compressedSize > length - start)
            break;
        if ((header.method == kZipStored || header.method == kZipDeflated) && (header.flags & kZipEncryptedFlag) == 0 &&
            name.find('\0') == std::string::npos) {
            FileSystemItem* item = itemForName(decodeName(name, header.flags));
            if (item != nullptr && !item->isFolder()) {
                auto* file = static_cast<FileStreamItem*>(item);
                file->setTime(fromDos(header.date, header.time));
                // start is already past the header, name and extra field, so the offset is marked
                // as a data offset and dataStart returns it unchanged.
                file->setPlacement(start, header.compressedSize, header.uncompressedSize);
                file->setOffsetIsLocalHeader(false);
                file->setFlags(header.method == kZipDeflated ? kItemCompressed : 0);
                anyDeflated = anyDeflated || header.method == kZipDeflated;
            }
            any = any || item != nullptr;
        }
        // Entries that were not taken into the tree are stepped over as well, since the next
        // header is expected right after this data.
        const std::int64_t next = start + header.compressedSize;
        if (stream.seek(next, kSeekSet) != next)
            break;
    }
    setCompressed(anyDeflated);
    return any;
}

std::int64_t ZipFile::dataStart(IStream& stream, const FileStreamItem& item) const
{
    const std::int64_t offset = item.getOffset();
    if (!item.isOffsetLocalHeader())
        return offset;
    Streamer in(stream);
    ZipLocalHeader header;
    if (offset < 0 || stream.seek(offset, kSeekSet) != offset || !header.read(in))
        return -1;
    // The lengths come from the local header because its extra field may differ from the one in
    // the directory. With the header at 1000, an 8-byte name and 4 extra bytes, the data starts at
    // 1000 + 30 + 8 + 4 = 1042.
    return offset + ZipLocalHeader::kSize + header.nameLength + header.extraLength;
}

bool ZipFile::readItemChunks(IStream& stream, const FileStreamItem& item, const Take& take) const
{
    const std::int64_t length = zipLength(stream);
    const std::int64_t start = dataStart(stream, item);
    const std::int64_t stored = item.getStoredSize();
    // stored is compared with length - start, not added to start, so a huge size cannot overflow
    // the test.
    if (length < 0 || start < 0 || start > length || stored < 0 || stored > length - start)
        return false;
    std::uint32_t crc = 0;
    // Negative window bits tell zlib to expect raw deflate data without its own header, as zip
    // stores it. The CRC is compared only after the chunks have gone to take, so a caller must
    // discard what it received when this returns false.
    if (!readStored(stream, start, stored, item.getUncompressedSize(), (item.getFlags() & kItemCompressed) != 0,
                    -kZlibMaxWindowBits, take, crc))
        return false;
    // An item read to its end must match its CRC-32.
    return !item.hasCrc32() || crc == item.getCrc32();
}

bool ZipFile::writeFolderEntry(IStream& stream, FolderItem& folder, const String& path)
{
    // An offset of -1 tells writeDirectory that this folder has no entry of its own. It is reset
    // on each write so that an older offset cannot remain.
    folder.setEntryOffset(-1);
    // A visible folder with children is implied by their paths. An empty one would be lost without
    // an entry, and a hidden one needs an entry to carry its attribute.
    if (folder.countChildren() > 0 && (folder.getFlags() & kItemHidden) == 0)
        return true;
    folder.setTime(now());
    String name = path;
    name.append(String("/"));
    std::uint16_t flags = 0;
    const std::string bytes = eightBitName(name, flags);
    const std::int64_t position = stream.tell();
    if (position < 0)
        return false;
    if (static_cast<std::uint64_t>(position) > kZip64Limit)
        m_zip64 = true;
    ZipLocalHeader header;
    header.versionNeeded = m_zip64 ? 45 : 20;
    header.flags = flags;
    header.time = dosTime(folder.getTime());
    header.date = dosDate(folder.getTime());
    header.nameLength = static_cast<std::uint16_t>(bytes.size());
    Streamer out(stream);
    if (!header.write(out) || !writeExactly(stream, bytes.data(), bytes.size()))
        return false;
    folder.setEntryOffset(position);
    return true;
}

bool ZipFile::writeItem(IStream& stream, FileStreamItem& item, const String& path)
{
    std::uint16_t nameFlags = 0;
    const std::string name = eightBitName(path, nameFlags);
    if (name.size() > 0xFFFF)
        return false;
    const std::int64_t headerAt = stream.tell();
    if (headerAt < 0)
        return false;
    // The CRC and sizes are not known until the data is written, so blank bytes hold the header's
    // place and are overwritten at the end. The stream must therefore be able to seek.
    const std::vector<std::uint8_t> blank(ZipLocalHeader::kSize, 0);
    if (!writeExactly(stream, blank.data(), blank.size()) || !writeExactly(stream, name.data(), name.size()))
        return false;
    const std::int64_t start = stream.tell();
    std::int64_t total = 0;
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
    // A copied item's bytes are already in their stored form. They are written unchanged, and the
    // known size, CRC and compression flag stay valid.
    if ((item.getFlags() & kItemCopied) != 0) {
        const std::vector<std::uint8_t>& raw = item.getRawCopy();
        if (!writeExactly(stream, raw.data(), raw.size()))
            return false;
        total = item.getUncompressedSize();
        crc = item.getCrc32();
    } else {
        // The CRC covers the uncompressed bytes, so it is updated before they reach the deflater.
        const auto withCrc = [&crc](const std::uint8_t* bytes, std::size_t size) {
            crc = static_cast<std::uint32_t>(::crc32(crc, bytes, static_cast<uInt>(size)));
        };
        if (!isCompressed()) {
            item.setFlags(item.getFlags() & ~kItemCompressed);
            if (!readSource(
                    item,
                    [&](const std::uint8_t* bytes, std::size_t size) {
                        withCrc(bytes, size);
                        return writeExactly(stream, bytes, size);
                    },
                    total))
                return false;
        } else {
            item.setFlags(item.getFlags() | kItemCompressed);
            AutoPtr<ZlibCompressor> deflater(new ZlibCompressor);
            deflater->setWindowBits(-kZlibMaxWindowBits);
            deflater->setLevel(m_compressionLevel);
            AutoPtr<TransformWriteStream> encoder(new TransformWriteStream);
            if (encoder->attach(deflater.get(), &stream) != kResultOk)
                return false;
            if (!readSource(
                    item,
                    [&](const std::uint8_t* bytes, std::size_t size) {
                        withCrc(bytes, size);
                        return writeExactly(*encoder.get(), bytes, size);
                    },
                    total))
                return false;
            // finish must come before the tell below, or output still held in the encoder would be
            // missing from the stored size.
            encoder->finish();
        }
    }
    const std::int64_t end = stream.tell();
    if (end < start)
        return false;
    if (static_cast<std::uint64_t>(headerAt) > kZip64Limit || static_cast<std::uint64_t>(end) > kZip64Limit)
        m_zip64 = true;
    // The placement now points at the data, and the header length is kept beside it so that
    // writeDirectory can get back to the header.
    item.setPlacement(start, end - start, total);
    item.setLocalHeaderLength(start - headerAt);
    item.setCrc32(crc);
    item.setHasCrc32(true);
    ZipLocalHeader header;
    header.versionNeeded = m_zip64 ? 45 : 20;
    header.flags = nameFlags;
    header.method = (item.getFlags() & kItemCompressed) != 0 ? kZipDeflated : kZipStored;
    header.time = dosTime(item.getTime());
    header.date = dosDate(item.getTime());
    header.crc32 = crc;
    header.compressedSize = capped(static_cast<std::uint64_t>(end - start));
    header.uncompressedSize = capped(static_cast<std::uint64_t>(total));
    header.nameLength = static_cast<std::uint16_t>(name.size());
    Streamer out(stream);
    if (stream.seek(headerAt, kSeekSet) != headerAt || !header.write(out))
        return false;
    // The position must return to the end of the data, or the next item would be written over this
    // one.
    return stream.seek(end, kSeekSet) == end;
}

bool ZipFile::writeDirectory(IStream& stream, const FolderItem& folder, const String& path,
                             std::vector<std::uint8_t>& out, std::uint64_t& entries) const
{
    for (std::int32_t i = 0; i < folder.countChildren(); ++i) {
        const FileSystemItem* child = folder.getChild(i);
        String childPath = path;
        if (!childPath.isEmpty())
            childPath.append(String("/"));
        childPath.append(child->getName());
        const bool hidden = (child->getFlags() & kItemHidden) != 0;
        ZipCentralHeader header;
        // Both values are below 256, so readDirectory accepts the hidden attribute when it reads
        // the entry back.
        header.versionMadeBy = m_zip64 ? 45 : 20;
        header.versionNeeded = header.versionMadeBy;
        header.time = dosTime(child->getTime());
        header.date = dosDate(child->getTime());
        std::string name;
        std::vector<std::uint8_t> extra;
        if (child->isFolder()) {
            const auto* sub = static_cast<const FolderItem*>(child);
            // Only folders given an offset by writeFolderEntry get a directory entry; the others
            // just pass their path down to their children.
            if (sub->getEntryOffset() >= 0) {
                String folderName = childPath;
                folderName.append(String("/"));
                name = eightBitName(folderName, header.flags);
                // These are MS-DOS attributes: 16 marks a directory and 2 marks it hidden, hence
                // 18 for both.
                header.externalAttributes = hidden ? 18 : 16;
                header.localHeaderOffset = capped(static_cast<std::uint64_t>(sub->getEntryOffset()));
            }
            if (!name.empty()) {
                header.nameLength = static_cast<std::uint16_t>(name.size());
                AutoPtr<MemoryStream> record(new MemoryStream);
                Streamer recordOut(*record.get());
                if (!header.write(recordOut))
                    return false;
                append(out, record->getMemory(), static_cast<std::size_t>(record->getSize()));
                append(out, name.data(), name.size());
                ++entries;
            }
            if (!writeDirectory(stream, *sub, childPath, out, entries))
                return false;
            continue;
        }
        const auto* file = static_cast<const FileStreamItem*>(child);
        name = eightBitName(childPath, header.flags);
        header.method = (file->getFlags() & kItemCompressed) != 0 ? kZipDeflated : kZipStored;
        header.crc32 = file->getCrc32();
        header.externalAttributes = hidden ? 2 : 0;
        header.nameLength = static_cast<std::uint16_t>(name.size());
        // Steps back from the data to the header: data at 1038 with a header length of 38 (30
        // fixed bytes and an 8-byte name) gives 1000.
        const auto headerOffset = static_cast<std::uint64_t>(file->getOffset() - file->getLocalHeaderLength());
        if (m_zip64) {
            // Every value the zip64 field carries has 0xFFFFFFFF in its 32-bit field.
            header.compressedSize = kFull32;
            header.uncompressedSize = kFull32;
            header.localHeaderOffset = kFull32;
            // 32 is the 4-byte field header plus its 28-byte body: three 8-byte values and a
            // 4-byte disk number.
            header.extraLength = 32;
            Zip64ExtendedInfo info;
            info.uncompressedSize = static_cast<std::uint64_t>(file->getUncompressedSize());
            info.compressedSize = static_cast<std::uint64_t>(file->getStoredSize());
            info.localHeaderOffset = headerOffset;
            AutoPtr<MemoryStream> block(new MemoryStream);
            Streamer blockOut(*block.get());
            ZipExtraFieldHeader field;
            field.id = Zip64ExtendedInfo::kId;
            field.size = 28;
            if (!field.write(blockOut) || !info.write(blockOut, true))
                return false;
            append(extra, block->getMemory(), static_cast<std::size_t>(block->getSize()));
        } else {
            header.compressedSize = capped(static_cast<std::uint64_t>(file->getStoredSize()));
            header.uncompressedSize = capped(static_cast<std::uint64_t>(file->getUncompressedSize()));
            header.localHeaderOffset = capped(headerOffset);
        }
        AutoPtr<MemoryStream> record(new MemoryStream);
        Streamer recordOut(*record.get());
        if (!header.write(recordOut))
            return false;
        // Header, name and extra field must follow each other in this order, as readDirectory
        // takes them.
        append(out, record->getMemory(), static_cast<std::size_t>(record->getSize()));
        append(out, name.data(), name.size());
        append(out, extra.data(), extra.size());
        ++entries;
    }
    return true;
}

bool ZipFile::writeContents(IStream& stream, IProgressNotify* progress)
{
    m_zip64 = false;
    if (!writeAllData(stream, progress))
        return false;
    std::vector<std::uint8_t> directory;
    directory.reserve(8192);
    std::uint64_t entries = 0;
    if (!writeDirectory(stream, m_root, String(), directory, entries))
        return false;
    // Headers written before the mark came without the zip64 field: redo the
    // directory with it once the mark is known.
    if (!m_zip64 && entries > 0xFFFF) {
        m_zip64 = true;
        // writeDirectory appends to the buffer and adds to the count, so both must be emptied
        // before the second pass. The item data is not written again.
        directory.clear();
        entries = 0;
        if (!writeDirectory(stream, m_root, String(), directory, entries))
            return false;
    }
    const std::int64_t directoryOffset = stream.tell();
    if (directoryOffset < 0 || !writeExactly(stream, directory.data(), directory.size()))
        return false;
    if (static_cast<std::uint64_t>(directoryOffset) + directory.size() > kZip64Limit && !m_zip64) {
        // The directory itself passed the limit: its offset needs the zip64 records.
        m_zip64 = true;
    }
    Streamer out(stream);
    if (m_zip64) {
        // Taken before the record is written, because the locator has to state where that record
        // begins.
        const std::int64_t recordAt = stream.tell();
        Zip64EndRecord record;
        // The size leaves out the 4-byte signature and this 8-byte field itself: 56 - 12 = 44.
        record.recordSize = 44;
        record.versionMadeBy = 45;
        record.versionNeeded = 45;
        record.entriesOnDisk = entries;
        record.totalEntries = entries;
        record.directorySize = directory.size();
        record.directoryOffset = static_cast<std::uint64_t>(directoryOffset);
        Zip64EndLocator locator;
        locator.recordOffset = static_cast<std::uint64_t>(recordAt);
        locator.totalDisks = 1;
        if (!record.write(out) || !locator.write(out))
            return false;
    }
    ZipEndRecord end;
    // The field has 16 bits. For 70000 entries it holds 65535, and the true count stands in the
    // zip64 record.
    end.entriesOnDisk = static_cast<std::uint16_t>(m_zip64 ? std::min<std::uint64_t>(entries, 0xFFFF) : entries);
    end.totalEntries = end.entriesOnDisk;
    end.directorySize = capped(directory.size());
    // With zip64 the offset is the marker even when it would fit, which sends readers to the zip64
    // record.
    end.directoryOffset = m_zip64 ? kFull32 : capped(static_cast<std::uint64_t>(directoryOffset));
    return end.write(out);
}

}  // namespace Zyn
