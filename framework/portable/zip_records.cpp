/*
 * Converts zip records between their byte layout and structs, and finds a record whose position is
 * unknown. Each read and write is one chain of accessor calls joined by &&, so the order of the
 * chain is the layout on disk and the first failure ends it. A read that fails midway leaves the
 * fields before that point already overwritten. The search works apart from the structs: it gets
 * bytes through a callback and returns a position, where the caller can then place an accessor and
 * read the record.
 */
#include "framework/portable/zip_records.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Core::Portable {

namespace {

// Consumes four bytes even when they do not match, so a caller that wants to try another record
// there must seek back.
bool readSignature(IO::BinaryAccessor& in, std::uint32_t expected)
{
    std::uint32_t signature = 0;
    return in.readUInt32(signature) && signature == expected;
}

}  // namespace

// On success the accessor stands 22 bytes further on, at the archive comment, whose commentLength
// bytes are left to the caller.
bool ZipEndRecord::read(IO::BinaryAccessor& in)
{
    return readSignature(in, kSignature) && in.readUInt16(diskNumber) && in.readUInt16(directoryDisk) &&
           in.readUInt16(entriesOnDisk) && in.readUInt16(totalEntries) && in.readUInt32(directorySize) &&
           in.readUInt32(directoryOffset) && in.readUInt16(commentLength);
}

bool ZipEndRecord::write(IO::BinaryAccessor& out) const
{
    return out.writeUInt32(kSignature) && out.writeUInt16(diskNumber) && out.writeUInt16(directoryDisk) &&
           out.writeUInt16(entriesOnDisk) && out.writeUInt16(totalEntries) && out.writeUInt32(directorySize) &&
           out.writeUInt32(directoryOffset) && out.writeUInt16(commentLength);
}

// Covers just the 46 fixed bytes. The name, extra field and comment follow in that order, and
// their three lengths must be added to reach the next header.
bool ZipCentralHeader::read(IO::BinaryAccessor& in)
{
    return readSignature(in, kSignature) && in.readUInt16(versionMadeBy) && in.readUInt16(versionNeeded) &&
           in.readUInt16(flags) && in.readUInt16(method) && in.readUInt16(time) && in.readUInt16(date) &&
           in.readUInt32(crc32) && in.readUInt32(compressedSize) && in.readUInt32(uncompressedSize) &&
           in.readUInt16(nameLength) && in.readUInt16(extraLength) && in.readUInt16(commentLength) &&
           in.readUInt16(diskNumberStart) && in.readUInt16(internalAttributes) && in.readUInt32(externalAttributes) &&
           in.readUInt32(localHeaderOffset);
}

// The lengths go out as they are set; the caller must then write exactly that many bytes of name,
// extra field and comment.
bool ZipCentralHeader::write(IO::BinaryAccessor& out) const
{
    return out.writeUInt32(kSignature) && out.writeUInt16(versionMadeBy) && out.writeUInt16(versionNeeded) &&
           out.writeUInt16(flags) && out.writeUInt16(method) && out.writeUInt16(time) && out.writeUInt16(date) &&
           out.writeUInt32(crc32) && out.writeUInt32(compressedSize) && out.writeUInt32(uncompressedSize) &&
           out.writeUInt16(nameLength) && out.writeUInt16(extraLength) && out.writeUInt16(commentLength) &&
           out.writeUInt16(diskNumberStart) && out.writeUInt16(internalAttributes) &&
           out.writeUInt32(externalAttributes) && out.writeUInt32(localHeaderOffset);
}

bool ZipLocalHeader::read(IO::BinaryAccessor& in)
{
    return readSignature(in, kSignature) && in.readUInt16(versionNeeded) && in.readUInt16(flags) &&
           in.readUInt16(method) && in.readUInt16(time) && in.readUInt16(date) && in.readUInt32(crc32) &&
           in.readUInt32(compressedSize) && in.readUInt32(uncompressedSize) && in.readUInt16(nameLength) &&
           in.readUInt16(extraLength);
}

bool ZipLocalHeader::write(IO::BinaryAccessor& out) const
{
    return out.writeUInt32(kSignature) && out.writeUInt16(versionNeeded) && out.writeUInt16(flags) &&
           out.writeUInt16(method) && out.writeUInt16(time) && out.writeUInt16(date) && out.writeUInt32(crc32) &&
           out.writeUInt32(compressedSize) && out.writeUInt32(uncompressedSize) && out.writeUInt16(nameLength) &&
           out.writeUInt16(extraLength);
}

// size counts the data after this header, not its own four bytes: a zip64 block with all four
// values has size 28.
bool ZipExtraFieldHeader::read(IO::BinaryAccessor& in)
{
    return in.readUInt16(id) && in.readUInt16(size);
}

bool ZipExtraFieldHeader::write(IO::BinaryAccessor& out) const
{
    return out.writeUInt16(id) && out.writeUInt16(size);
}

bool Zip64EndLocator::read(IO::BinaryAccessor& in)
{
    return readSignature(in, kSignature) && in.readUInt32(recordDisk) && in.readUInt64(recordOffset) &&
           in.readUInt32(totalDisks);
}

bool Zip64EndLocator::write(IO::BinaryAccessor& out) const
{
    return out.writeUInt32(kSignature) && out.writeUInt32(recordDisk) && out.writeUInt64(recordOffset) &&
           out.writeUInt32(totalDisks);
}

bool Zip64EndRecord::read(IO::BinaryAccessor& in)
{
    // Read to move past the four bytes; true therefore means only that all the fields could be
    // read.
    std::uint32_t signature = 0;
    return in.readUInt32(signature) && in.readUInt64(recordSize) && in.readUInt16(versionMadeBy) &&
           in.readUInt16(versionNeeded) && in.readUInt32(diskNumber) && in.readUInt32(directoryDisk) &&
           in.readUInt64(entriesOnDisk) && in.readUInt64(totalEntries) && in.readUInt64(directorySize) &&
           in.readUInt64(directoryOffset);
}

bool Zip64EndRecord::write(IO::BinaryAccessor& out) const
{
    return out.writeUInt32(kSignature) && out.writeUInt64(recordSize) && out.writeUInt16(versionMadeBy) &&
           out.writeUInt16(versionNeeded) && out.writeUInt32(diskNumber) && out.writeUInt32(directoryDisk) &&
           out.writeUInt64(entriesOnDisk) && out.writeUInt64(totalEntries) && out.writeUInt64(directorySize) &&
           out.writeUInt64(directoryOffset);
}

bool Zip64ExtendedInfo::read(IO::BinaryAccessor& in, std::int32_t blockSize)
{
    if (!in.readUInt64(uncompressedSize) || !in.readUInt64(compressedSize) || !in.readUInt64(localHeaderOffset))
        return false;
    // Cleared first, so that a reused struct does not keep the disk number of an earlier block.
    diskNumberStart = 0;
    return blockSize <= kBaseSize || in.readUInt32(diskNumberStart);
}

bool Zip64ExtendedInfo::readPresent(IO::BinaryAccessor& in, std::int32_t blockSize, bool uncompressed, bool compressed,
                                    bool offset)
{
    std::int32_t left = blockSize;
    for (auto [wanted, value] : {std::pair{uncompressed, &uncompressedSize}, std::pair{compressed, &compressedSize},
                                 std::pair{offset, &localHeaderOffset}}) {
        // A value that is not wanted takes no bytes in the block. With blockSize 16 and only
        // uncompressed and offset wanted, the first eight bytes are the size and the next eight
        // the offset.
        if (!wanted)
            continue;
        // Stops before reading into the next block. Values stored by earlier rounds stay changed
        // on false, and bytes left over on true are not skipped.
        if (left < 8 || !in.readUInt64(*value))
            return false;
        left -= 8;
    }
    return true;
}

std::int64_t findZipRecordFromEnd(std::uint32_t signature, std::int32_t recordSize, std::int64_t fileSize,
                                  std::int64_t span, const ZipReadAt& readAt)
{
    constexpr std::int32_t kSignatureLength = 4;
    if (recordSize < kSignatureLength || fileSize < recordSize)
        return -1;
    // Bounds where windows start, not where they end: with a file of 5000 bytes, records of 22 and
    // a span of 1024 the limit is 3976, and the last window starts at 3966.
    const std::int64_t limit = std::max<std::int64_t>(fileSize - span, 0);
    std::vector<std::uint8_t> window(static_cast<std::size_t>(recordSize + kSignatureLength));
    std::int64_t start = fileSize - recordSize;
    for (;;) {
        const std::int32_t got = readAt(start, window.data(), static_cast<std::int32_t>(window.size()));
        // The first window ends at the end of the file, so only recordSize bytes can come back
        // there; the four extra ones are optional. A negative answer also ends the search here.
        if (got < recordSize)
            return -1;
        for (std::int32_t p = 0; p + kSignatureLength <= got && p < recordSize; ++p) {
            const std::uint8_t* at = window.data() + p;
            // Built byte by byte, so neither alignment nor the host's byte order matters. The
            // casts keep the shift by 24 out of the sign bit of int.
            const std::uint32_t value = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                                        std::uint32_t(at[3]) << 24;
            if (value == signature)
                return start + p;
        }
        if (start <= limit)
            return -1;
        // Clamping makes the last window overlap the one before: for 100 bytes and records of 22
        // the starts are 78, 56, 34, 12 and 0. A start of 0 always meets the limit, so the loop
        // ends.
        start = std::max<std::int64_t>(start - recordSize, 0);
    }
}

// Writes 24 or 28 bytes, and the block header's size must agree, since read judges by it whether a
// disk number follows. All three values are written, so readPresent gets them back correctly only
// if it is asked for all three.
bool Zip64ExtendedInfo::write(IO::BinaryAccessor& out, bool withDiskNumber) const
{
    return out.writeUInt64(uncompressedSize) && out.writeUInt64(compressedSize) && out.writeUInt64(localHeaderOffset) &&
           (!withDiskNumber || out.writeUInt32(diskNumberStart));
}

}  // namespace Core::Portable
