#pragma once
// The hexadecimal, base32 and base64 coders: one algorithm that cuts bytes
// into blocks and blocks into groups of bits, each group one character of an
// alphabet. They report no errors: a character outside the alphabet, a line
// break included, decodes as 0, and a partial block of characters at the end
// decodes as nothing. One step handles at most one block.

#include "cloud/io/data_transformer.h"

#include <cstdint>

namespace Zyn {

enum class TextCoding { hexadecimal, base32, base64 };

// The shape of one coding: 4, 5 or 6 bits per character.
struct TextCodingShape {
    std::int32_t bitsPerChar = 0;
    std::int32_t bytesPerBlock = 0;
    std::int32_t charsPerBlock = 0;
    const char* alphabet = nullptr;
    std::int32_t alphabetLength = 0;
};

const TextCodingShape& textCodingShape(TextCoding coding);

// The common part: the counted root and the interface; open, close and reset
// do nothing (a coder keeps any partial block).
class TextCoder : public Unknown, public IDataTransformer {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result getBufferSizes(std::int32_t& inputSize, std::int32_t& outputSize) override;
    Result open(std::int32_t inputSize, std::int32_t outputSize) override;
    Result close() override;
    Result reset() override;

protected:
    explicit TextCoder(TextCoding coding) : m_coding(coding), m_shape(textCodingShape(coding)) {}

    // The largest block: base32's 5 bytes, 8 characters.
    static constexpr std::int32_t kMaxBlockBytes = 5;
    static constexpr std::int32_t kMaxBlockChars = 8;

    TextCoding m_coding;
    const TextCodingShape& m_shape;
};

class TextEncoder final : public TextCoder {
public:
    explicit TextEncoder(TextCoding coding) : TextCoder(coding) {}
    Result transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced) override;

private:
    std::uint8_t m_block[kMaxBlockBytes] = {};
    std::int32_t m_held = 0;
    // Bits of the block that came from input; the rest is fill.
    std::int32_t m_validBits = 0;
};

class TextDecoder final : public TextCoder {
public:
    explicit TextDecoder(TextCoding coding) : TextCoder(coding) {}
    Result transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced) override;

private:
    void decodeBlock();

    char m_chars[kMaxBlockChars] = {};
    std::int32_t m_charCount = 0;
    std::uint8_t m_block[kMaxBlockBytes] = {};
    std::int32_t m_waiting = 0;
    std::int32_t m_validBytes = 0;
};

}  // namespace Zyn
