#pragma once
// The records of the zip format (PKWARE's APPNOTE) as the zip package reads
// and writes them: little-endian, read and written through a binary
// accessor without byte swapping. Sizes and offsets in the classic records
// are 32-bit, so archives below 4 GiB only. Each read answers false when a
// field could not be read or, for records with a checked signature, when
// the signature is wrong.

#include "framework/threads/binary_accessor.h"

#include <cstdint>
#include <functional>

namespace Core::Portable {

// Reads up to count bytes at a position of the file, answering how many.
using ZipReadAt = std::function<std::int32_t(std::int64_t position, std::uint8_t* bytes, std::int32_t count)>;

// Walks back from the end of a file of fileSize bytes in windows of one
// record's length (each read with the next window's first four bytes, so that
// a signature across their boundary is found), each tested from its first
// byte on, for the signature of
// a record of recordSize bytes, until a window starts within span bytes of
// the end. The record's position, or -1.
std::int64_t findZipRecordFromEnd(std::uint32_t signature, std::int32_t recordSize, std::int64_t fileSize,
                                  std::int64_t span, const ZipReadAt& readAt);

struct ZipEndRecord {
    static constexpr std::uint32_t kSignature = 0x06054b50;
    static constexpr std::int32_t kSize = 22;  // with the signature

    std::uint16_t diskNumber = 0;
    std::uint16_t directoryDisk = 0;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t totalEntries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint16_t commentLength = 0;

    bool read(IO::BinaryAccessor& in);
    bool write(IO::BinaryAccessor& out) const;
};

// Bits of the general-purpose flags.
inline constexpr std::uint16_t kZipEncryptedFlag = 1 << 0;

// Compression methods the package serves.
inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflated = 8;

struct ZipCentralHeader {
    static constexpr std::uint32_t kSignature = 0x02014b50;
    static constexpr std::int32_t kSize = 46;  // with the signature, before the name

    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint16_t diskNumberStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;

    bool read(IO::BinaryAccessor& in);
    bool write(IO::BinaryAccessor& out) const;
};

struct ZipLocalHeader {
    static constexpr std::uint32_t kSignature = 0x04034b50;
    static constexpr std::int32_t kSize = 30;  // with the signature, before the name

    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;

    bool read(IO::BinaryAccessor& in);
    bool write(IO::BinaryAccessor& out) const;
};

// The header of one block of an extra field; no signature.
struct ZipExtraFieldHeader {
    static constexpr std::int32_t kSize = 4;

    std::uint16_t id = 0;
    std::uint16_t size = 0;

    bool read(IO::BinaryAccessor& in);
    bool write(IO::BinaryAccessor& out) const;
};

struct Zip64EndLocator {
    static constexpr std::uint32_t kSignature = 0x07064b50;
    static constexpr std::int32_t kSize = 20;

    std::uint32_t recordDisk = 0;
    std::uint64_t recordOffset = 0;
    std::uint32_t totalDisks = 0;

    bool read(IO::BinaryAccessor& in);
    bool write(IO::BinaryAccessor& out) const;
};

// Its signature is read but not checked.
struct Zip64EndRecord {
    static constexpr std::uint32_t kSignature = 0x06064b50;
    static constexpr std::int32_t kSize = 56;

    std::uint64_t recordSize = 0;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint32_t diskNumber = 0;
    std::uint32_t directoryDisk = 0;
    std::uint64_t entriesOnDisk = 0;
    std::uint64_t totalEntries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;

    bool read(IO::BinaryAccessor& in);
    bool write(IO::BinaryAccessor& out) const;
};

// The data of a zip64 extended-information extra block; no signature.
struct Zip64ExtendedInfo {
    static constexpr std::uint16_t kId = 0x0001;
    static constexpr std::int32_t kBaseSize = 24;  // without the disk number

    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint32_t diskNumberStart = 0;

    // The disk number is read only when the block is longer than 24 bytes.
    bool read(IO::BinaryAccessor& in, std::int32_t blockSize);
    // As the format has it: only the values whose 32-bit fields hold
    // 0xFFFFFFFF are present, in this order, and only as far as the block
    // holds them; the others keep what the caller set.
    bool readPresent(IO::BinaryAccessor& in, std::int32_t blockSize, bool uncompressed, bool compressed, bool offset);
    bool write(IO::BinaryAccessor& out, bool withDiskNumber) const;
};

}  // namespace Core::Portable
