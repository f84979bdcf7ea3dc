/*
 * Builds whole zip archives in memory as byte strings, and patches single fields in them
 * afterwards. makeZip works in one forward pass: local headers with their bodies, then the central
 * directory, then the end record, noting in the Archive where each record starts. The CRC and
 * sizes worked out for a local header are kept and repeated in its central header, so the two
 * agree until a caller patches one. put16 and put32 overwrite without changing the length, so the
 * noted offsets stay valid after patching.
 */
#include "tests/framework/zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace testzip {

namespace {

void append16(std::string& out, std::uint16_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

void append32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

constexpr std::uint16_t kVersion = 20;
// The hour sits from bit 11 up: 12 << 11 is 0x6000.
constexpr std::uint16_t kDosTime = 0x6000;  // 12:00:00
// Years count from 1980 in bits 9 and up, months from bit 5: 44 << 9 | 1 << 5 | 1 is 0x5821.
constexpr std::uint16_t kDosDate = 0x5821;  // 2024-01-01

}  // namespace

std::string rawDeflate(const std::string& data)
{
    z_stream zs{};
    // Negative window bits ask zlib for raw deflate, without the zlib header and Adler-32 trailer,
    // which is the form a zip member holds.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The bound depends on the settings above, so it is taken after the init. With that much room
    // a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&zs, uLong(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int result = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    // Ended before the result is checked, so zlib's state is freed on the throwing path too.
    deflateEnd(&zs);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

std::uint32_t crcOf(const std::string& data)
{
    return std::uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// Overwrites two bytes, low byte first, and never grows the string: offset + 1 must already lie
// inside it.
void put16(std::string& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

void put32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

Archive makeZip(const std::vector<Member>& members, const std::string& comment)
{
    Archive archive;
    std::string& out = archive.bytes;
    struct Written {
        std::uint32_t crc;
        std::uint32_t compressed;
        std::uint32_t uncompressed;
    };
    std::vector<Written> written;
    for (const Member& member : members) {
        // Only method 8 looks at deflatedBody. An empty one means "compress data", so a member
        // with an empty deflate body cannot be asked for this way.
        const std::string body = member.method != kDeflated    ? member.data
                                 : member.deflatedBody.empty() ? rawDeflate(member.data)
                                                               : member.deflatedBody;
        // The sum is done in signed 64 bits so that a negative delta works: 10 bytes with a delta
        // of -3 are recorded as 7. The compressed size is that of the body really written.
        const Written w{crcOf(member.data) ^ member.crcXor, std::uint32_t(body.size()),
                        std::uint32_t(std::int64_t(member.data.size()) + member.uncompressedSizeDelta)};
        archive.localOffsets.push_back(std::uint32_t(out.size()));
        append32(out, 0x04034b50);
        append16(out, kVersion);
        append16(out, member.flags);
        append16(out, member.method);
        append16(out, kDosTime);
        append16(out, kDosDate);
        append32(out, w.crc);
        append32(out, w.compressed);
        append32(out, w.uncompressed);
        append16(out, std::uint16_t(member.name.size()));
        append16(out, 0);
        out += member.name;
        out += body;
        written.push_back(w);
    }
    archive.directoryOffset = std::uint32_t(out.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& member = members[i];
        archive.centralOffsets.push_back(std::uint32_t(out.size()));
        append32(out, 0x02014b50);
        append16(out, kVersion);
        append16(out, kVersion);
        append16(out, member.flags);
        append16(out, member.method);
        append16(out, kDosTime);
        append16(out, kDosDate);
        append32(out, written[i].crc);
        append32(out, written[i].compressed);
        append32(out, written[i].uncompressed);
        append16(out, std::uint16_t(member.name.size()));
        append16(out, 0);  // extra
        append16(out, 0);  // comment
        append16(out, 0);  // disk
        append16(out, 0);  // internal attributes
        append32(out, 0);  // external attributes
        append32(out, archive.localOffsets[i]);
        out += member.name;
    }
    // Measured before the end record is appended, so it covers the central headers alone. With no
    // members both size and offset are 0, and the archive is the 22-byte end record plus the
    // comment.
    const auto directorySize = std::uint32_t(out.size() - archive.directoryOffset);
    archive.endOffset = std::uint32_t(out.size());
    append32(out, 0x06054b50);
    append16(out, 0);
    append16(out, 0);
    append16(out, std::uint16_t(members.size()));
    append16(out, std::uint16_t(members.size()));
    append32(out, directorySize);
    append32(out, archive.directoryOffset);
    append16(out, std::uint16_t(comment.size()));
    out += comment;
    return archive;
}

}  // namespace testzip
