/*
 * Moves numbers, strings and a byte order mark between memory and the subclass's byte channel. The
 * fixed-width methods go through readValue and writeValue, which transfer a value's raw bytes in
 * one channel call and reverse them when asked. Most pass the object's swap flag, which
 * readByteOrderMark can replace, so a mark has to be read before the values whose order it
 * decides. Strings and variable-length numbers ignore the flag.
 */
#include "framework/threads/binary_accessor.h"

#include <cstring>

namespace Core::IO {

namespace {

// Four bytes of 7 bits hold 28 bits, so the largest value read is 0x0FFFFFFF.
constexpr int kMaxVarLengthBytes = 4;
constexpr std::uint8_t kMoreBytesBit = 0x80;
constexpr std::uint8_t kVarLengthBits = 0x7F;

// Works on a byte copy made with memcpy, so floats and doubles are reversed without breaking the
// aliasing rules.
template <typename T>
void reverseBytes(T& value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
        const unsigned char b = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = b;
    }
    std::memcpy(&value, bytes, sizeof(T));
}

constexpr bool kLittleEndianSystem = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

template <typename T>
bool BinaryAccessor::readValue(T& value, bool swap)
{
    // Reading into a local keeps the caller's value untouched when the channel delivers too few
    // bytes.
    T read{};
    if (readBytes(&read, std::int32_t(sizeof(T))) != std::int32_t(sizeof(T)))
        return false;
    if (swap)
        reverseBytes(read);
    value = read;
    return true;
}

template <typename T>
bool BinaryAccessor::writeValue(T value, bool swap)
{
    if (swap)
        reverseBytes(value);
    return writeBytes(&value, std::int32_t(sizeof(T))) == std::int32_t(sizeof(T));
}

bool BinaryAccessor::readInt16(std::int16_t& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::readInt32(std::int32_t& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::readInt64(std::int64_t& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::writeInt16(std::int16_t value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::writeInt32(std::int32_t value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::writeInt64(std::int64_t value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::readUInt16(std::uint16_t& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::readUInt32(std::uint32_t& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::readUInt64(std::uint64_t& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::readFloat(float& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::readDouble(double& value)
{
    return readValue(value, isByteSwapped());
}

bool BinaryAccessor::writeUInt16(std::uint16_t value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::writeUInt32(std::uint32_t value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::writeUInt64(std::uint64_t value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::writeFloat(float value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::writeDouble(double value)
{
    return writeValue(value, isByteSwapped());
}

bool BinaryAccessor::readUInt32BigEndian(std::uint32_t& value)
{
    // The swap follows the system, not the flag: on little-endian the bytes 00 00 01 00 load as
    // 0x00010000 and are reversed to 256.
    return readValue(value, kLittleEndianSystem);
}

bool BinaryAccessor::writeUInt32BigEndian(std::uint32_t value)
{
    return writeValue(value, kLittleEndianSystem);
}

bool BinaryAccessor::readVarLength(std::uint32_t& value)
{
    std::uint32_t result = 0;
    for (int i = 0; i < kMaxVarLengthBytes; ++i) {
        std::uint8_t byte = 0;
        if (readBytes(&byte, 1) != 1)
            return false;
        // Earlier bits move up to make room: 81 00 gives 1, then 1 << 7 = 128.
        result = (result << 7) | (byte & kVarLengthBits);
        if ((byte & kMoreBytesBit) == 0)
            break;
    }
    value = result;
    return true;
}

bool BinaryAccessor::readCString(char* destination, std::int32_t maximum)
{
    if (destination == nullptr)
        return false;
    for (std::int32_t stored = 0; stored < maximum; ++stored) {
        char c = 0;
        if (readBytes(&c, 1) != 1)
            return false;
        // Stored before the zero test so that the terminator lands too. With maximum 4, "abc" fits
        // with its zero, while "abcd" fills the buffer and answers false.
        destination[stored] = c;
        if (c == 0)
            return true;
    }
    return false;
}

bool BinaryAccessor::writeCString(const char* text, bool withTerminator)
{
    if (text == nullptr)
        return false;
    const std::size_t length = std::strlen(text) + (withTerminator ? 1 : 0);
    // The channel counts in signed 32 bits, so a longer text would not survive the cast below.
    if (length > std::size_t(INT32_MAX))
        return false;
    // Empty text without a terminator succeeds without a channel call.
    if (length == 0)
        return true;
    return writeBytes(text, std::int32_t(length)) == std::int32_t(length);
}

bool BinaryAccessor::writeByteOrderMark()
{
    static constexpr unsigned char kMark[2] = {0xFF, 0xFE};
    return writeBytes(kMark, 2) == 2;
}

bool BinaryAccessor::readByteOrderMark()
{
    unsigned char mark[2] = {};
    if (readBytes(mark, 2) != 2)
        return false;
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
        // FF FE marks little-endian data, which needs swapping only on a big-endian system.
        m_byte_swap = kLittleEndianSystem ? 0 : 1;
        return true;
    }
    if (mark[0] == 0xFE && mark[1] == 0xFF) {
        m_byte_swap = kLittleEndianSystem ? 1 : 0;
        return true;
    }
    // The two bytes are not put back, so a caller that accepts unmarked data must allow for them.
    return false;
}

}  // namespace Core::IO
