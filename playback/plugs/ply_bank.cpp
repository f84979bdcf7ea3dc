#include "playback/plugs/ply_bank.h"

#include "core/core_byte_reader.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::int32_t fourCc(const char (&code)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(code[0])) << 24) |
                                     (std::uint32_t(std::uint8_t(code[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint8_t(code[3]));
}

constexpr std::size_t kContentOffset = 156;
constexpr std::size_t kChunkOffset = 160;
// A program: magic, size, program magic, version, id, plug-in version,
// parameter count (at 24), 28 bytes of name, then the parameters.
constexpr std::size_t kProgramBytes = 56;
constexpr std::size_t kProgramCountOffset = 24;

}  // namespace

void readBank(const std::vector<std::uint8_t>& bytes, Ply_bank_header& header, std::vector<std::uint8_t>& chunk,
              std::vector<float>& parameters)
{
    if (bytes.size() < kBankMinimumBytes)
        return;
    Core_byte_reader reader(bytes.data(), bytes.size());
    for (std::int32_t& value : header) {
        std::uint32_t word = 0;
        reader.readU32BE(word);
        value = static_cast<std::int32_t>(word);
    }
    const std::int32_t magic = header[0];
    const std::int32_t kind = header[2];
    if (magic != fourCc("CcnK") || (kind != fourCc("FxBk") && kind != fourCc("FBCh")))
        return;
    chunk.clear();
    parameters.clear();
    if (kind == fourCc("FBCh")) {
        std::uint32_t size = 0;
        reader.seek(kContentOffset);
        if (reader.readU32BE(size) && size == bytes.size() - kChunkOffset)
            chunk.assign(bytes.begin() + kChunkOffset, bytes.end());
        return;
    }
    const std::int32_t programs = header[6];
    const std::int32_t current = header[7];
    std::size_t at = kContentOffset;
    for (std::int32_t index = 0; index < programs; ++index) {
        std::uint32_t count = 0;
        if (!reader.seek(at + kProgramCountOffset) || !reader.readU32BE(count))
            return;
        // Counted in 64 bits, so that no count wraps the span around.
        const std::uint64_t span = kProgramBytes + 4ull * count;
        if (span > bytes.size() - at)
            return;
        if (index == current) {
            reader.seek(at + kProgramBytes);
            parameters.reserve(count);
            for (std::uint32_t n = 0; n < count; ++n) {
                std::uint32_t word = 0;
                reader.readU32BE(word);
                parameters.push_back(std::bit_cast<float>(word));
            }
            return;
        }
        at += static_cast<std::size_t>(span);
    }
}
