#pragma once
// What the score objects ask of subsystems that land later, behind a small
// interface that the owner registers at start-up: the key range of an
// instrument from the instrument lists (no source registered: no range,
// nothing is marked out of range). Register before any window thread
// starts; the look-up is then read only.

#include <cstdint>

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
