/*
 * Converts between a plug-in's state and the bytes of a bank. writeBank() first collects the chunk
 * or the parameters, because the size fields ahead of them depend on their length, then appends
 * the words in file order. readBank() checks length and magics before it touches the chunk or
 * parameters, then either copies the chunk or walks the programs to the current one. Both rely on
 * the same offsets, so a layout change must be made on both sides.
 */
#include "playback/plugs/ply_bank.h"

#include "core/core_byte_reader.h"

#include <bit>
#include <cstring>

namespace {

// Packs the first character into the top byte, so that "CcnK" becomes 0x43636E4B, the value a
// big-endian read of those four bytes gives. The fifth array element is the terminator and is not
// used.
constexpr std::int32_t bankFourCc(const char (&code)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(code[0])) << 24) |
                                     (std::uint32_t(std::uint8_t(code[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint8_t(code[3]));
}

// Eight header words (32 bytes) and 124 reserved bytes come first; in a chunk bank a 4-byte chunk
// size then precedes the data.
constexpr std::size_t kContentOffset = 156;
constexpr std::size_t kChunkOffset = 160;
// A program: magic, size, program magic, version, id, plug-in version,
// parameter count (at 24), 28 bytes of name, then the parameters.
constexpr std::size_t kProgramBytes = 56;
constexpr std::size_t kProgramCountOffset = 24;

}  // namespace

namespace {

// Appends the value with its highest byte first, whatever the byte order of the machine.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

constexpr std::size_t kReservedBytes = 124;
constexpr std::size_t kProgramNameBytes = 28;
constexpr char kProgramName[] = "Program";

}  // namespace

void writeBank(Ply_vst_instance instance, std::vector<std::uint8_t>& out)
{
    namespace vst = platform::vst;
    // Cleared before the instance is looked at, so an instance without an effect yields an empty
    // result, not an old bank.
    out.clear();
    vst::Effect* effect = instance.m_effect;
    if (effect == nullptr)
        return;
    const bool chunks = (effect->flags & vst::kFlagProgramChunks) != 0;
    std::vector<std::uint8_t> chunk;
    std::vector<float> parameters;
    if (chunks) {
        void* data = nullptr;
        // Index 0 asks for the chunk of the whole bank, not of one program. The plug-in keeps the
        // memory, so the bytes are copied at once.
        const std::intptr_t size = callPlugin(instance, vst::effGetChunk, 0, 0, &data, 0.0f);
        // The upper limit leaves room for the header: the bank's size field is the chunk size plus
        // 152 and stays below 2^31.
        if (size > 0 && data != nullptr && static_cast<std::uint64_t>(size) < 0x7FFFFF00u) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            chunk.assign(bytes, bytes + size);
        }
    } else if (effect->getParameter != nullptr) {
        for (std::int32_t i = 0; i < effect->numParams; ++i)
            parameters.push_back(effect->getParameter(effect, i));
    }
    const std::uint32_t content = chunks ? static_cast<std::uint32_t>(4 + chunk.size())
                                         : static_cast<std::uint32_t>(kProgramBytes + 4 * parameters.size());
    put32(out, static_cast<std::uint32_t>(bankFourCc("CcnK")));
    // Counts what follows the first two words. A chunk of 10 bytes gives content 14 and a size of
    // 148 + 14 = 162, in a bank of 170 bytes.
    put32(out, static_cast<std::uint32_t>(kContentOffset - 8 + content));
    put32(out, static_cast<std::uint32_t>(chunks ? bankFourCc("FBCh") : bankFourCc("FxBk")));
    put32(out, 2);
    put32(out, instance.m_plugin_id);
    put32(out, static_cast<std::uint32_t>(effect->version));
    // readBank() walks a regular bank by this count, and the 0 after it selects the single
    // program; for a chunk bank it uses neither.
    put32(out, chunks ? 0 : 1);
    put32(out, 0);
    out.resize(out.size() + kReservedBytes, 0);
    if (chunks) {
        put32(out, static_cast<std::uint32_t>(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
        return;
    }
    // Seven words and the 28-byte name make up kProgramBytes; the parameter count must stay the
    // seventh word, at kProgramCountOffset.
    put32(out, static_cast<std::uint32_t>(bankFourCc("CcnK")));
    put32(out, static_cast<std::uint32_t>(kProgramBytes - 8 + 4 * parameters.size()));
    put32(out, static_cast<std::uint32_t>(bankFourCc("FxCk")));
    put32(out, 1);
    put32(out, instance.m_plugin_id);
    put32(out, static_cast<std::uint32_t>(effect->version));
    put32(out, static_cast<std::uint32_t>(parameters.size()));
    const std::size_t name = out.size();
    out.resize(name + kProgramNameBytes, 0);
    // Copies the name without its terminator; the zeros from the resize fill the rest of the
    // field.
    std::memcpy(out.data() + name, kProgramName, sizeof kProgramName - 1);
    for (const float value : parameters)
        put32(out, std::bit_cast<std::uint32_t>(value));
}

void readBank(const std::vector<std::uint8_t>& bytes, Ply_bank_header& header, std::vector<std::uint8_t>& chunk,
              std::vector<float>& parameters)
{
    Core_byte_reader reader(bytes.data(), bytes.size());
    // Each form against its own size: short chunk banks and regular banks of
    // few parameters are written too.
    std::uint32_t form = 0;
    std::size_t minimum = kBankMinimumBytes;
    // The bank magic is the third word. It is read ahead of the header because the minimum length
    // depends on it.
    if (reader.seek(8) && reader.readU32BE(form)) {
        if (static_cast<std::int32_t>(form) == bankFourCc("FBCh"))
            minimum = kChunkBankMinimumBytes;
        else if (static_cast<std::int32_t>(form) == bankFourCc("FxBk"))
            minimum = kRegularBankMinimumBytes;
    }
    if (bytes.size() < minimum)
        return;
    reader.seek(0);
    // The header is filled before the magics are checked, so a caller sees the words of a foreign
    // bank too.
    for (std::int32_t& value : header) {
        std::uint32_t word = 0;
        reader.readU32BE(word);
        value = static_cast<std::int32_t>(word);
    }
    const std::int32_t magic = header[0];
    const std::int32_t kind = header[2];
    if (magic != bankFourCc("CcnK") || (kind != bankFourCc("FxBk") && kind != bankFourCc("FBCh")))
        return;
    chunk.clear();
    parameters.clear();
    if (kind == bankFourCc("FBCh")) {
        std::uint32_t size = 0;
        reader.seek(kContentOffset);
        // The length check above guarantees at least 160 bytes, so the subtraction cannot wrap. A
        // bank of 170 bytes must state a chunk of exactly 10; otherwise the chunk stays empty.
        if (reader.readU32BE(size) && size == bytes.size() - kChunkOffset)
            chunk.assign(bytes.begin() + kChunkOffset, bytes.end());
        return;
    }
    const std::int32_t programs = header[6];
    const std::int32_t current = header[7];
    std::size_t at = kContentOffset;
    // Programs vary in length, so the current one is found by stepping over those before it. A
    // current index outside the program count leaves the parameters empty.
    for (std::int32_t index = 0; index < programs; ++index) {
        std::uint32_t count = 0;
        if (!reader.seek(at + kProgramCountOffset) || !reader.readU32BE(count))
            return;
        // Counted in 64 bits, so that no count wraps the span around.
        const std::uint64_t span = kProgramBytes + 4ull * count;
        // at never passes the end, because each earlier span was checked to fit. This check also
        // bounds the reserve below by the bytes really present.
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
