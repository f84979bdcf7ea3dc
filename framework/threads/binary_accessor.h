#pragma once
// Fixed-width binary values in a chosen byte order over a byte channel that a
// subclass supplies. With the swap flag set, every 16-, 32- and 64-bit value
// is byte-reversed on its way in and out (big-endian data on this
// little-endian system). Each read or write reports success only when the
// value's every byte was transferred; a value partly read is not stored.

#include <cstdint>

namespace Core::IO {

class BinaryAccessor {
public:
    explicit BinaryAccessor(std::int32_t byteSwap) : m_byte_swap(byteSwap) {}

    // The byte channel: answers the bytes transferred (negative for none).
    virtual std::int32_t readBytes(void* destination, std::int32_t count) = 0;
    virtual std::int32_t writeBytes(const void* source, std::int32_t count) = 0;

    bool isByteSwapped() const { return m_byte_swap != 0; }
    void setByteSwap(std::int32_t byteSwap) { m_byte_swap = byteSwap; }

    bool readUInt16(std::uint16_t& value);
    bool readUInt32(std::uint32_t& value);
    bool readUInt64(std::uint64_t& value);
    bool readFloat(float& value);
    bool readDouble(double& value);
    bool writeUInt16(std::uint16_t value);
    bool writeUInt32(std::uint32_t value);
    bool writeUInt64(std::uint64_t value);
    bool writeFloat(float value);
    bool writeDouble(double value);
    // The signed forms: the same bytes, two's complement.
    bool readInt16(std::int16_t& value);
    bool readInt32(std::int32_t& value);
    bool readInt64(std::int64_t& value);
    bool writeInt16(std::int16_t value);
    bool writeInt32(std::int32_t value);
    bool writeInt64(std::int64_t value);

    // Always big-endian, whatever the flag.
    bool readUInt32BigEndian(std::uint32_t& value);
    bool writeUInt32BigEndian(std::uint32_t value);

    // A variable-length quantity of at most 4 bytes, 7 bits each, most
    // significant first; a set high bit means another byte follows, except
    // in the fourth, which always ends it. False only when a byte is missing.
    bool readVarLength(std::uint32_t& value);

    // Reads bytes into destination until it has stored a zero byte (true);
    // false when maximum bytes were stored without one (no terminator added)
    // or a read failed.
    bool readCString(char* destination, std::int32_t maximum);
    bool writeCString(const char* text, bool withTerminator);

    // The bytes FF FE, whatever the flag.
    bool writeByteOrderMark();
    // Reads a byte order mark and sets the flag from it: FF FE is this
    // system's order (no swapping), FE FF the reverse. Anything else fails
    // and leaves the flag as it was.
    bool readByteOrderMark();

protected:
    // Accessors live on the stack or inside their users; never deleted
    // through this base.
    ~BinaryAccessor() = default;

private:
    template <typename T>
    bool readValue(T& value, bool swap);
    template <typename T>
    bool writeValue(T value, bool swap);

    std::int32_t m_byte_swap;
};

}  // namespace Core::IO
