#pragma once
// What the score objects ask of subsystems that sit above them or land
// later, behind small interfaces that the owner registers at start-up:
//
// - the key range of an instrument from the instrument lists (no source
//   registered: no range, nothing is marked out of range);
// - the time mapping of a system (real time of a position, x of a real time,
//   real time of an x); without one, sequence bars are neither drawn,
//   measured nor dragged.
//
// Register before any window thread starts; the look-ups are then read only.

#include "score/values/score_pos.h"

#include <cstdint>

class Core_packet;
class Score_instrument;
struct Score_system;

class Score_instrument_range_source {
public:
    virtual ~Score_instrument_range_source() = default;
    // MIDI keys; false when the instrument has no list entry.
    virtual bool findRange(const Score_instrument& instrument, std::uint8_t& low, std::uint8_t& high) const = 0;
};

// Null restores the answer "no range".
void setInstrumentRangeSource(const Score_instrument_range_source* source);
bool findInstrumentRange(const Score_instrument& instrument, std::uint8_t& low, std::uint8_t& high);

class Score_system_timeline {
public:
    virtual ~Score_system_timeline() = default;
    // Seconds from the start of playback.
    virtual double rtimeAtPosition(const Score_system& system, const Score_pos& position) const = 0;
    virtual float xAtRtime(const Score_system& system, double seconds) const = 0;
    virtual double rtimeAtX(const Score_system& system, float x) const = 0;
};

void setSystemTimeline(const Score_system_timeline* timeline);
// Null when none is registered.
const Score_system_timeline* systemTimeline();

// An enumeration property as an integer: 0 when read, 1 when absent (value
// unchanged), 2 for a retired property; a property without a schema row or
// of another type raises the packet error.
std::int32_t readIntegerProperty(const Core_packet& packet, std::int32_t property_id, std::int32_t& value);
