#pragma once
// Two helpers of the MIDI input: the set-up messages that put a MIDI guitar
// controller into one channel per string, and the moment a pedal goes down
// in a stream of controller messages. Pure functions of their arguments;
// any thread.

#include <cstdint>
#include <vector>

struct Score_midi_message {
    // The status byte in the low byte.
    std::uint32_t m_status = 0;
    std::uint8_t m_channel = 0;
    std::uint8_t m_data1 = 0;
    std::uint8_t m_data2 = 0;
};

inline constexpr std::uint8_t kMidiControlChange = 0xB0;
inline constexpr std::uint8_t kMidiOmniModeOff = 124;
inline constexpr std::uint8_t kMidiMonoModeOn = 126;
// A pedal value at or above this is down.
inline constexpr std::uint8_t kPedalDownValue = 120;

// Empties the list, then Omni Mode Off and Mono Mode On on the first channel.
void makeGuitarModeMessages(std::vector<Score_midi_message>& messages);
// True when a sustain, sostenuto or legato pedal message on the first channel
// goes to kPedalDownValue or more from a stored value below it. Every such
// pedal message stores its value in pedal_state; other messages leave it.
bool isPedalDown(std::uint8_t& pedal_state, const Score_midi_message& message);
