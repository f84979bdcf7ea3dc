#pragma once
// A small zip writer for test fixtures, written from the format's published
// layout independently of the reader under test: stored and raw-deflate
// members through zlib, with knobs for the bad cases (another method, wrong
// CRC, encryption flag, lying sizes, a damaged stream). Little-endian, no zip64.

#include <cstdint>
#include <string>
#include <vector>

namespace testzip {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncryptedFlag = 1;

struct Member {
    std::string name;
    std::string data;
    // 0 stores, 8 deflates; any other method stores the data as its
    // "compressed" bytes under that method number.
    std::uint16_t method = kDeflated;
    std::uint16_t flags = 0;
    std::uint32_t crcXor = 0;  // spoils the recorded CRC-32
    std::int64_t uncompressedSizeDelta = 0;  // spoils the recorded size
    // When not empty, written in place of the deflated data (a cut or
    // damaged stream); sizes and CRC-32 stay those of data.
    std::string deflatedBody = {};
};

struct Archive {
    std::string bytes;
    std::vector<std::uint32_t> localOffsets;  // of each member's local header
    std::vector<std::uint32_t> centralOffsets;  // of each member's central header
    std::uint32_t directoryOffset = 0;
    std::uint32_t endOffset = 0;  // of the end-of-central-directory record
};

Archive makeZip(const std::vector<Member>& members, const std::string& comment = {});
std::string rawDeflate(const std::string& data);
std::uint32_t crcOf(const std::string& data);

void put16(std::string& bytes, std::size_t offset, std::uint16_t value);
void put32(std::string& bytes, std::size_t offset, std::uint32_t value);

// Field offsets inside the records.
constexpr std::size_t kEndEntriesOnDisk = 8;
constexpr std::size_t kEndDirectorySize = 12;
constexpr std::size_t kEndDirectoryOffset = 16;
constexpr std::size_t kCentralFlags = 8;
constexpr std::size_t kCentralCompressedSize = 20;
constexpr std::size_t kCentralLocalOffset = 42;
constexpr std::size_t kLocalFlags = 6;
constexpr std::size_t kLocalNameLength = 26;

}  // namespace testzip
