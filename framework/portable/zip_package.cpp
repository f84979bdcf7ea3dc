/*
 * Reads members out of a zip archive held in a file or in memory. Opening finds the end record,
 * walks the central directory and keeps a list of members sorted by name, which lookups then
 * search by halves. Reading a member first checks its headers and sizes in locateData, then copies
 * or inflates it piece by piece into a sink while a CRC-32 is built up, and compares size and CRC
 * at the end. Reads from the source move its one shared position, so two of them on the same
 * package must not overlap. Failures are kept in m_lastError.
 */
#include "framework/portable/zip_package.h"

#include "framework/io/binary_stream_accessor.h"
#include "framework/io/memory_stream.h"
#include "framework/platform/file_stream.h"
#include "framework/portable/file_storage_context.h"
#include "framework/portable/zip_records.h"
#include "framework/portable/zlib_streams.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace Core::Portable {

namespace {

constexpr std::int32_t kMaxStoredName = CString256::kMaxLength;
// Compressed and inflated bytes are moved in pieces of this size.
constexpr std::uint32_t kEntryPieceBytes = 64 * 1024;

// Folds only A to Z, whatever the locale: 'Z' is 90 - 65 + 97 = 122, 'z'. The unsigned result
// gives bytes from 128 up the same order on every platform.
unsigned char lowerAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Sorting and searching both use this order and must keep doing so, or the binary search misses
// members. The terminating zero takes part, so a prefix sorts first: "a" against "AB" compares 0
// with 'b' and gives -1.
int compareIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned char ca = lowerAscii(*a);
        const unsigned char cb = lowerAscii(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

std::uint32_t crcOf(const std::uint8_t* data, std::uint32_t size)
{
    const uLong initial = crc32(0L, Z_NULL, 0);
    return std::uint32_t(size == 0 ? initial : crc32(initial, data, uInt(size)));
}

}  // namespace

ZipPackage::~ZipPackage() = default;

const char* ZipPackage::getErrorText(Error error)
{
    switch (error) {
    case Error::kNone:
        return "no error";
    case Error::kNotOpen:
        return "the archive is not open";
    case Error::kNoEndRecord:
        return "no end of central directory record";
    case Error::kCorruptDirectory:
        return "the central directory lies outside the archive";
    case Error::kNotFound:
        return "no member of that name";
    case Error::kCorruptEntry:
        return "the member's header or sizes do not fit the archive";
    case Error::kEncrypted:
        return "encrypted members are not supported";
    case Error::kUnsupportedMethod:
        return "the member's compression method is not supported";
    case Error::kCorruptData:
        return "the member's compressed data is damaged";
    case Error::kCrcMismatch:
        return "the member's CRC-32 does not match";
    case Error::kReadFailed:
        return "the archive could not be read";
    case Error::kTruncated:
        return "the member's compressed data ends early";
    case Error::kSizeMismatch:
        return "the member inflates to another size than its header gives";
    case Error::kTooLarge:
        return "the member inflates past the limit";
    case Error::kStopped:
        return "the member's reader stopped";
    }
    return "unknown error";
}

// Returns false so that a caller can record the reason and leave in one statement.
bool ZipPackage::fail(Error error)
{
    m_lastError = error;
    return false;
}

std::unique_ptr<IO::Stream> ZipPackage::failEntry(Error error)
{
    m_lastError = error;
    return nullptr;
}

bool ZipPackage::seekSource(std::int64_t offset)
{
    // Success means the stream reports exactly the position asked for; one that stops elsewhere
    // counts as a failure.
    return offset >= 0 && m_source->setPosition(offset, IO::kSeekFromStart) == offset;
}

bool ZipPackage::openFile(const char* path, bool intoMemory)
{
    // Closing first means a failed open does not leave an earlier archive's members behind.
    close();
    if (intoMemory) {
        // Only openMemory fills m_data. A file loaded here is still read through m_source, so its
        // stored members are copied, not handed out as views.
        m_source = FileStorageContext::loadFileToMemory(path);
    } else {
        auto file = std::make_unique<Platform::PosixFileStream>();
        if (file->open(path, 0))
            m_source = std::move(file);
    }
    if (m_source == nullptr)
        return fail(Error::kNotOpen);
    return readDirectory();
}

bool ZipPackage::openMemory(void* data, std::int32_t length)
{
    close();
    if (data == nullptr || length < 0)
        return fail(Error::kNotOpen);
    m_source = std::make_unique<IO::MemoryStream>(data, length);
    IO::Buffer view(data, std::uint32_t(length), false);
    // m_source and m_data cover the same bytes: the first serves header reads, the second lets
    // member data be used in place without copying.
    m_data.take(view);
    return readDirectory();
}

void ZipPackage::close()
{
    m_source.reset();
    m_data.resize(0);
    m_entries.setCapacity(0);
    m_archiveSize = 0;
    m_lastError = Error::kNotOpen;
}

// The shared backwards search, within kEndSearchSpan bytes of the end.
bool ZipPackage::findEndRecord(ZipEndRecord& record, std::int64_t& position)
{
    // Kept in a member because locateData later checks each header and data range against it.
    m_archiveSize = m_source->setPosition(0, IO::kSeekFromEnd);
    position = findZipRecordFromEnd(ZipEndRecord::kSignature, ZipEndRecord::kSize, m_archiveSize, kEndSearchSpan,
                                    [this](std::int64_t at, std::uint8_t* bytes, std::int32_t count) {
                                        // A failed seek must not read from wherever the stream
                                        // happens to stand, so it reports -1 instead.
                                        return seekSource(at) ? m_source->readBytes(bytes, count) : -1;
                                    });
    if (position < 0)
        return false;
    IO::BinaryStreamAccessor in(*m_source, 0);
    return seekSource(position) && record.read(in);
}

bool ZipPackage::readDirectory()
{
    m_entries.setCapacity(0);
    if (m_source == nullptr)
        return fail(Error::kNotOpen);
    ZipEndRecord end;
    std::int64_t endPosition = 0;
    if (!findEndRecord(end, endPosition))
        return fail(Error::kNoEndRecord);
    // The directory lies before its end record; checked before anything is
    // reserved for it.
    if (std::uint64_t(end.directoryOffset) + end.directorySize > std::uint64_t(endPosition) ||
        end.directorySize > std::uint32_t(INT32_MAX))
        return fail(Error::kCorruptDirectory);

    std::unique_ptr<IO::MemoryStream> directory;
    if (m_data.data() != nullptr) {
        directory =
            std::make_unique<IO::MemoryStream>(m_data.data() + end.directoryOffset, std::int32_t(end.directorySize));
    } else {
        // The directory is read in one piece, so the walk below does not go back to the file for
        // every header. The length is set last, once the bytes are really there.
        directory = std::make_unique<IO::MemoryStream>(0);
        const auto size = std::int32_t(end.directorySize);
        if (!directory->allocate(end.directorySize) || !seekSource(end.directoryOffset) ||
            (size > 0 && m_source->readBytes(directory->data(), size) != size) || !directory->setLength(size))
            return fail(Error::kReadFailed);
    }

    // A count beyond what the directory's size can hold reserves no more
    // than fits; the walk then stops at the first header that is missing.
    const std::int32_t count = end.entriesOnDisk;
    // How many bare headers the directory could hold. A count of 65535 in a directory with room
    // for ten reserves ten.
    const auto fitting = std::int32_t(end.directorySize / ZipCentralHeader::kSize);
    if (!m_entries.setCapacity(std::min(count, fitting)))
        return fail(Error::kReadFailed);
    IO::BinaryStreamAccessor in(*directory, 0);
    char name[kMaxStoredName + 1];
    for (std::int32_t i = 0; i < count; ++i) {
        ZipCentralHeader header;
        // A header that cannot be read, or a name cut short below, ends the walk without an error:
        // the members found so far stay usable and the open succeeds.
        if (!header.read(in))
            break;
        const std::int32_t kept = std::min<std::int32_t>(header.nameLength, kMaxStoredName);
        if (directory->readBytes(name, kept) != kept)
            break;
        name[kept] = 0;
        // Members without data, such as folders and empty stored files, are left out, so exists
        // answers false for them.
        if (header.compressedSize != 0) {
            Entry entry;
            entry.name.assign(name);
            entry.name.replaceChar('\\', '/');
            entry.localHeaderOffset = header.localHeaderOffset;
            entry.compressedSize = header.compressedSize;
            entry.uncompressedSize = header.uncompressedSize;
            entry.crc32 = header.crc32;
            entry.flags = header.flags;
            if (!m_entries.append(entry))
                return fail(Error::kReadFailed);
        }
        // Whatever was not read of this record has to be skipped, for omitted members too, or the
        // next header is read from the wrong place. With a 300-byte name of which 255 were kept,
        // 45 bytes plus extra field and comment remain.
        const std::int64_t rest = std::int64_t(header.nameLength - kept) + header.extraLength + header.commentLength;
        directory->setPosition(rest, IO::kSeekFromCurrent);
    }
    // Stable: equal names keep their directory order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        // Names that differ only in case count as equal, as they do in findEntry.
        return compareIgnoringCase(a.name.c_str(), b.name.c_str()) < 0;
    });
    m_lastError = Error::kNone;
    return true;
}

// The platform's separator is '/', the one member names use, so a name
// is looked up as it is given.
const ZipPackage::Entry* ZipPackage::findEntry(const char* name) const
{
    if (!isValidName(name))
        return nullptr;
    const Entry* first = m_entries.begin();
    const Entry* last = m_entries.end();
    // Gives the first member not less than the name, which may be a different one, hence the
    // comparison below. Among equal names that is the one listed first in the directory.
    const Entry* found = std::lower_bound(first, last, name, [](const Entry& entry, const char* key) {
        return compareIgnoringCase(entry.name.c_str(), key) < 0;
    });
    return found != last && compareIgnoringCase(found->name.c_str(), name) == 0 ? found : nullptr;
}

bool ZipPackage::exists(const char* name)
{
    return findEntry(name) != nullptr;
}

std::unique_ptr<IO::Stream> ZipPackage::openStream(const char* name)
{
    const Entry* entry = findEntry(name);
    if (entry == nullptr)
        return failEntry(Error::kNotFound);
    return openEntry(*entry);
}

std::uint32_t ZipPackage::getFileSize(const char* name) const
{
    // The size is the directory's claim, not yet checked against the data. 0 does not prove
    // absence: an empty member may be deflated to 2 bytes and is then listed with size 0.
    const Entry* entry = findEntry(name);
    return entry != nullptr ? entry->uncompressedSize : 0;
}

std::unique_ptr<IO::Stream> ZipPackage::openFirstEntry(std::uint32_t& size)
{
    if (m_entries.isEmpty())
        return failEntry(Error::kNotFound);
    // First in name order, not in archive order. size is set even if opening the member then
    // fails.
    const Entry& first = *m_entries.begin();
    size = first.uncompressedSize;
    return openEntry(first);
}

bool ZipPackage::locateData(const Entry& entry, std::uint64_t& dataStart, std::uint16_t& method)
{
    if (m_source == nullptr)
        return fail(Error::kNotOpen);
    const std::uint64_t archiveSize = std::uint64_t(m_archiveSize);
    // The fixed part of the header must fit before it is read; the sum is 64-bit so that a large
    // offset cannot wrap.
    if (std::uint64_t(entry.localHeaderOffset) + ZipLocalHeader::kSize > archiveSize)
        return fail(Error::kCorruptEntry);
    ZipLocalHeader local;
    IO::BinaryStreamAccessor in(*m_source, 0);
    if (!seekSource(entry.localHeaderOffset) || !local.read(in))
        return fail(Error::kCorruptEntry);
    // The data's sizes are the central directory's, not the local header's.
    dataStart = std::uint64_t(entry.localHeaderOffset) + ZipLocalHeader::kSize + local.nameLength + local.extraLength;
    // A writer that streams its output may leave the local sizes zero and put the real ones after
    // the data.
    const std::uint32_t size = entry.compressedSize;
    if (dataStart + size > archiveSize || size > std::uint32_t(INT32_MAX))
        return fail(Error::kCorruptEntry);
    if (((local.flags | entry.flags) & kZipEncryptedFlag) != 0)
        return fail(Error::kEncrypted);
    if (local.method != kZipStored && local.method != kZipDeflated)
        return fail(Error::kUnsupportedMethod);
    // Stored data must have equal sizes. For deflated data the claimed size is held to what the
    // compressed bytes could expand to, before openEntry allocates memory on the strength of it.
    const bool sizesFit = local.method == kZipStored
                              ? entry.uncompressedSize == size
                              : std::uint64_t(entry.uncompressedSize) <= std::uint64_t(size) * kMaxDeflateRatio &&
                                    entry.uncompressedSize <= std::uint32_t(INT32_MAX);
    if (!sizesFit)
        return fail(Error::kCorruptEntry);
    method = local.method;
    return true;
}

// Gives a pointer into the archive in memory, leaving buffer unused, or fills buffer from the
// source. No bounds are checked here: the range must lie within what locateData accepted. With a
// buffer, the bytes last until its next use.
const std::uint8_t* ZipPackage::sourceBytes(std::uint64_t offset, std::uint32_t count, std::uint8_t* buffer)
{
    if (m_data.data() != nullptr)
        return m_data.data() + offset;
    if (!seekSource(std::int64_t(offset)) || m_source->readBytes(buffer, std::int32_t(count)) != std::int32_t(count))
        return nullptr;
    return buffer;
}

bool ZipPackage::copyStoredEntry(const Entry& entry, std::uint64_t dataStart, const EntrySink& sink, std::uint32_t& crc)
{
    std::vector<std::uint8_t> buffer(m_data.data() != nullptr ? 0 : kEntryPieceBytes);
    for (std::uint32_t done = 0; done < entry.compressedSize;) {
        // A member of 150000 bytes goes out as 65536, 65536 and 18928.
        const std::uint32_t count = std::min(entry.compressedSize - done, kEntryPieceBytes);
        const std::uint8_t* bytes = sourceBytes(dataStart + done, count, buffer.data());
        if (bytes == nullptr)
            return fail(Error::kReadFailed);
        crc = std::uint32_t(crc32(crc, bytes, uInt(count)));
        if (!sink(bytes, count))
            return fail(Error::kStopped);
        done += count;
    }
    return true;
}

bool ZipPackage::inflateEntry(const Entry& entry, std::uint64_t dataStart, std::uint64_t limit, const EntrySink& sink,
                              std::uint32_t& crc)
{
    z_stream zs{};
    // Zip members are bare deflate data without zlib's header and checksum, so the CRC has to be
    // kept separately.
    if (inflateInit2(&zs, kRawDeflateWindowBits) != Z_OK)
        return fail(Error::kReadFailed);
    // Releases zlib's state on every return below.
    struct InflateEnd {
        z_stream* zs;
        ~InflateEnd() { inflateEnd(zs); }
    } ender{&zs};

    std::vector<std::uint8_t> input(m_data.data() != nullptr ? 0 : kEntryPieceBytes);
    std::vector<std::uint8_t> output(kEntryPieceBytes);
    std::uint32_t consumed = 0;  // compressed bytes handed to zlib
    std::uint64_t produced = 0;
    for (;;) {
        if (zs.avail_in == 0 && consumed < entry.compressedSize) {
            const std::uint32_t count = std::min(entry.compressedSize - consumed, kEntryPieceBytes);
            const std::uint8_t* bytes = sourceBytes(dataStart + consumed, count, input.data());
            if (bytes == nullptr)
                return fail(Error::kReadFailed);
            // zlib declares the input pointer non-const but does not write through it.
            zs.next_in = const_cast<Bytef*>(bytes);
            zs.avail_in = uInt(count);
            consumed += count;
        }
        zs.next_out = output.data();
        zs.avail_out = uInt(output.size());
        const int status = inflate(&zs, Z_NO_FLUSH);
        if (status == Z_MEM_ERROR)
            return fail(Error::kReadFailed);
        // Z_BUF_ERROR only means that no progress was possible this round; the next one brings
        // fresh input, or the test below ends the loop.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            return fail(Error::kCorruptData);
        const std::size_t count = output.size() - zs.avail_out;
        // Without output or input left, the stream cannot reach its end.
        if (status != Z_STREAM_END && count == 0 && zs.avail_in == 0 && consumed == entry.compressedSize)
            return fail(Error::kTruncated);
        produced += count;
        // Checked before the sink is called, so it never receives more than the limit or the
        // declared size. With a limit of 100000 and full pieces, the first 65536 bytes pass and
        // the second piece makes 131072, which fails. Output that ends short is left for readEntry
        // to notice.
        if (produced > limit)
            return fail(Error::kTooLarge);
        if (produced > entry.uncompressedSize)
            return fail(Error::kSizeMismatch);
        if (count > 0) {
            crc = std::uint32_t(crc32(crc, output.data(), uInt(count)));
            if (!sink(output.data(), count))
                return fail(Error::kStopped);
        }
        // Tested last, because the call that reaches the end can also deliver the final bytes.
        if (status == Z_STREAM_END)
            return true;
    }
}

// The sink receives bytes before size and CRC have been verified, so a caller must discard what it
// collected when this returns false.
bool ZipPackage::readEntry(const Entry& entry, std::uint64_t limit, const EntrySink& sink)
{
    std::uint64_t dataStart = 0;
    std::uint16_t method = 0;
    if (!locateData(entry, dataStart, method))
        return false;
    // A stored member's size is known, so it is refused before any byte is delivered; a deflated
    // one is measured as it grows.
    if (method == kZipStored && entry.compressedSize > limit)
        return fail(Error::kTooLarge);
    std::uint32_t crc = std::uint32_t(crc32(0L, Z_NULL, 0));
    std::uint64_t produced = 0;
    const EntrySink counting = [&](const std::uint8_t* bytes, std::size_t count) {
        produced += count;
        return sink(bytes, count);
    };
    const bool read = method == kZipStored ? copyStoredEntry(entry, dataStart, counting, crc)
                                           : inflateEntry(entry, dataStart, limit, counting, crc);
    if (!read)
        return false;
    if (produced != entry.uncompressedSize)
        return fail(Error::kSizeMismatch);
    if (crc != entry.crc32)
        return fail(Error::kCrcMismatch);
    m_lastError = Error::kNone;
    return true;
}

std::unique_ptr<IO::Stream> ZipPackage::openEntry(const Entry& entry)
{
    if (m_source == nullptr)
        return failEntry(Error::kNotOpen);
    std::uint64_t dataStart = 0;
    std::uint16_t method = 0;
    if (!locateData(entry, dataStart, method))
        return nullptr;
    // A stored member of an archive in memory is a view of its bytes.
    if (m_data.data() != nullptr && method == kZipStored) {
        // The view bypasses readEntry, so its CRC is checked here, before the stream is handed
        // out. The view is usable only as long as the archive's bytes are.
        if (crcOf(m_data.data() + dataStart, entry.compressedSize) != entry.crc32)
            return failEntry(Error::kCrcMismatch);
        m_lastError = Error::kNone;
        return std::make_unique<IO::MemoryStream>(m_data.data() + dataStart, std::int32_t(entry.compressedSize));
    }
    // The output can never grow past the size the directory gives, so a
    // member that lies about its size costs no more than that.
    auto result = std::make_unique<IO::MemoryStream>(0);
    if (!result->allocate(entry.uncompressedSize))
        return failEntry(Error::kReadFailed);
    // No separate limit is needed, since inflateEntry stops at the declared size. A short write
    // makes the sink answer false, which ends the read with kStopped.
    const bool read = readEntry(entry, UINT64_MAX, [&result](const std::uint8_t* bytes, std::size_t count) {
        return result->writeBytes(bytes, std::int32_t(count)) == std::int32_t(count);
    });
    if (!read)
        return nullptr;
    // Writing left the position at the end; the caller expects to read from the start.
    result->setPosition(0, IO::kSeekFromStart);
    return result;
}

}  // namespace Core::Portable
