#pragma once
// What the score objects ask of subsystems that land later, behind a small
// interface that the owner registers at start-up: the key range of an
// instrument from the instrument lists (no source registered: no range,
// nothing is marked out of range). Register before any window thread
// starts; the look-up is then read only.

#include <cstdint>
#include <type_traits>

class Core_packet;
class Score_instrument;

class Score_instrument_range_source {
public:
    virtual ~Score_instrument_range_source() = default;
    // MIDI keys; false when the instrument has no list entry.
    virtual bool findRange(const Score_instrument& instrument, std::uint8_t& low, std::uint8_t& high) const = 0;
};

// Null restores the answer "no range".
void setInstrumentRangeSource(const Score_instrument_range_source* source);
bool findInstrumentRange(const Score_instrument& instrument, std::uint8_t& low, std::uint8_t& high);

// An enumeration property as an integer: 0 when read, 1 when absent (value
// unchanged), 2 for a retired property; a property without a schema row or
// of another type raises the packet error.
std::int32_t readIntegerProperty(const Core_packet& packet, std::int32_t property_id, std::int32_t& value);
// Stores the low 16 bits of value as the property's code: 2 for a retired
// property; a property without a schema row, of another type, or a code
// outside the property's table (14) raises the packet error.
std::int32_t writeIntegerProperty(Core_packet& packet, std::int32_t property_id, std::int32_t value);

// The same for a variable of a 32-bit enumeration type.
template <typename E>
requires(std::is_enum_v<E> && sizeof(E) == 4) std::int32_t
    readIntegerProperty(const Core_packet& packet, std::int32_t property_id, E& value)
{
    std::int32_t code = static_cast<std::int32_t>(value);
    const std::int32_t status = readIntegerProperty(packet, property_id, code);
    value = static_cast<E>(code);
    return status;
}

template <typename E>
requires(std::is_enum_v<E> && sizeof(E) == 4) std::int32_t
    writeIntegerProperty(Core_packet& packet, std::int32_t property_id, E value)
{
    return writeIntegerProperty(packet, property_id, static_cast<std::int32_t>(value));
}
