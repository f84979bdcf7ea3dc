/*
 * Converts between bytes and text for three codings with one pair of algorithms, driven by tables
 * computed at compile time from the alphabets. A transform call first tops up the partial block
 * held in the object, then converts it once it is complete and the output allows. Input and output
 * therefore advance independently, and the caller repeats the call until its data is used up and
 * nothing more is produced.
 */
#include "cloud/io/text_coder.h"

namespace Zyn {

namespace {

constexpr char kHexAlphabet[] = "0123456789ABCDEF";
constexpr char kBase32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kFill = '=';
constexpr std::int32_t kCaseFoldingBelow = 64;

// Hexadecimal takes one byte a block; the others the fewest bytes from 2
// up whose bits divide into characters.
constexpr TextCodingShape shapeOf(std::int32_t bitsPerChar, const char* alphabet, std::int32_t alphabetLength)
{
    // Base32 tries 16, 24, 32 and 40 bits and stops at 5 bytes, 8 characters; base64 stops at 24
    // bits, 3 bytes, 4 characters. Starting at 2 would give hexadecimal a two-byte block, and an
    // odd number of bytes would then end in fill.
    std::int32_t bytes = 1;
    if (bitsPerChar != 4) {
        bytes = 2;
        while ((bytes * 8) % bitsPerChar != 0)
            ++bytes;
    }
    return TextCodingShape{bitsPerChar, bytes, bytes * 8 / bitsPerChar, alphabet, alphabetLength};
}

// Indexed by the TextCoding value, as is kDecodeTables, so both must keep the order of the
// enumerators. The "- 1" leaves out the terminating zero of each alphabet.
constexpr TextCodingShape kShapes[] = {
    shapeOf(4, kHexAlphabet, sizeof kHexAlphabet - 1),
    shapeOf(5, kBase32Alphabet, sizeof kBase32Alphabet - 1),
    shapeOf(6, kBase64Alphabet, sizeof kBase64Alphabet - 1),
};
static_assert(kShapes[1].bytesPerBlock == 5 && kShapes[1].charsPerBlock == 8);
static_assert(kShapes[2].bytesPerBlock == 3 && kShapes[2].charsPerBlock == 4);

// Character values by byte: 0 for a character outside the alphabet; lower
// case folded where the alphabet is shorter than 64.
struct DecodeTable {
    std::uint8_t values[256] = {};
};

constexpr DecodeTable decodeTableOf(const TextCodingShape& shape)
{
    DecodeTable table;
    for (std::int32_t i = 0; i < shape.alphabetLength; ++i) {
        const auto c = static_cast<unsigned char>(shape.alphabet[i]);
        table.values[c] = static_cast<std::uint8_t>(i);
        if (shape.alphabetLength < kCaseFoldingBelow && c >= 'A' && c <= 'Z')
            table.values[c - 'A' + 'a'] = static_cast<std::uint8_t>(i);
    }
    return table;
}

constexpr DecodeTable kDecodeTables[] = {decodeTableOf(kShapes[0]), decodeTableOf(kShapes[1]),
                                         decodeTableOf(kShapes[2])};

std::uint64_t valueOf(TextCoding coding, char c)
{
    return kDecodeTables[static_cast<int>(coding)].values[static_cast<unsigned char>(c)];
}

}  // namespace

const TextCodingShape& textCodingShape(TextCoding coding)
{
    return kShapes[static_cast<int>(coding)];
}

Result TextCoder::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidDataTransformer || iid == kIidUnknown) {
        // The reference is counted before the pointer is handed out, and the caller has to release
        // it. Both identifiers give the same base pointer.
        retain();
        *object = static_cast<IDataTransformer*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

Result TextCoder::getBufferSizes(std::int32_t& inputSize, std::int32_t& outputSize)
{
    inputSize = kDefaultTransformBufferBytes;
    outputSize = kDefaultTransformBufferBytes;
    return kResultOk;
}

Result TextCoder::open(std::int32_t, std::int32_t)
{
    return kResultOk;
}

Result TextCoder::close()
{
    return kResultOk;
}

Result TextCoder::reset()
{
    return kResultOk;
}

Result TextEncoder::transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced)
{
    const std::int32_t blockBytes = m_shape.bytesPerBlock;
    std::int32_t taken = 0;
    while (m_held < blockBytes && taken < step.inputLength && step.input != nullptr) {
        m_block[m_held++] = step.input[taken++];
        // Counts input bits only. The zero padding below raises m_held but not this, which is how
        // the output loop later tells data from fill.
        m_validBits = m_held * 8;
    }
    // The counts are added to the caller's values, not assigned, so the caller must set them
    // beforehand.
    consumed += taken;
    // Padding happens only on the final step and only for a started block, so input that ends on a
    // block boundary gets no fill. If the output lacks room now, the padded block stays held and a
    // later call writes it.
    if (step.final && m_held > 0 && m_held < blockBytes) {
        while (m_held < blockBytes)
            m_block[m_held++] = 0;
    }
    // A full block waits for more input, or for an output with room for it.
    if (m_held < blockBytes || step.output == nullptr || step.outputCapacity < m_shape.charsPerBlock)
        return kResultOk;
    // The block becomes one big-endian number, at most 40 bits for base32, from which characters
    // are cut starting at the top.
    std::uint64_t bits = 0;
    for (std::int32_t i = 0; i < blockBytes; ++i)
        bits = bits << 8 | m_block[i];
    const std::uint64_t mask = (std::uint64_t{1} << m_shape.bitsPerChar) - 1;
    for (std::int32_t i = 0; i < m_shape.charsPerBlock; ++i) {
        const std::int32_t first = i * m_shape.bitsPerChar;
        const std::int32_t shift = blockBytes * 8 - first - m_shape.bitsPerChar;
        // A character is fill when its first bit lies beyond the input bits. In base64 the single
        // byte 0x4D gives 0x4D0000 with 8 valid bits: groups 19 and 16 become "TQ", and the groups
        // starting at bits 12 and 18 become "==".
        step.output[i] = first < m_validBits ? static_cast<std::uint8_t>(m_shape.alphabet[(bits >> shift) & mask])
                                             : static_cast<std::uint8_t>(kFill);
    }
    produced += m_shape.charsPerBlock;
    m_held = 0;
    m_validBits = 0;
    return kResultOk;
}

void TextDecoder::decodeBlock()
{
    std::uint64_t bits = 0;
    m_validBytes = m_shape.bytesPerBlock;
    bool filled = false;
    for (std::int32_t i = 0; i < m_shape.charsPerBlock; ++i) {
        std::uint64_t value = 0;
        if (m_chars[i] == kFill) {
            // Only the first fill character sets the length, rounded down to whole bytes: "TQ=="
            // has it at i = 2, so 6 * 2 / 8 = 1 byte. Fill at the very start gives 0 bytes.
            if (!filled)
                m_validBytes = m_shape.bitsPerChar * i / 8;
            filled = true;
        } else {
            value = valueOf(m_coding, m_chars[i]);
        }
        // Fill shifts in zero bits too, so that the earlier characters end up at their proper
        // place in the block.
        bits = bits << m_shape.bitsPerChar | value;
    }
    // The lowest byte is the last one of the block, hence the backward loop.
    for (std::int32_t i = m_shape.bytesPerBlock - 1; i >= 0; --i) {
        m_block[i] = static_cast<std::uint8_t>(bits & 0xFF);
        bits >>= 8;
    }
    m_waiting = m_validBytes;
    m_charCount = 0;
}

Result TextDecoder::transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced)
{
    std::int32_t taken = 0;
    while (m_charCount < m_shape.charsPerBlock && taken < step.inputLength && step.input != nullptr)
        m_chars[m_charCount++] = static_cast<char>(step.input[taken++]);
    consumed += taken;
    // A new block may be collected while decoded bytes still wait, but decoding it would overwrite
    // them in m_block, so it is held until they have all been written.
    if (m_charCount == m_shape.charsPerBlock && m_waiting == 0)
        decodeBlock();
    std::int32_t written = 0;
    while (m_waiting > 0 && written < step.outputCapacity && step.output != nullptr) {
        // The difference is the number of bytes already delivered, so a small output buffer
        // resumes at the right byte in the next step.
        step.output[written++] = m_block[m_validBytes - m_waiting];
        --m_waiting;
    }
    produced += written;
    return kResultOk;
}

}  // namespace Zyn
