#pragma once
// The standard kit's keys as the sound library holds them: each General
// MIDI percussion key is one sample component of instrument 2690 whose
// samples sound at that key. The drum-set generator reads the same table,
// so a notated drum reaches the component the converter wrote.

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kKitInstrumentId = 2690;
inline constexpr std::uint32_t kMetronomeInstrumentId = 99;
// The metronome's clicks: the kit keys they come from and the pitches the
// dispatcher plays them at (C5 accent, B4 normal).
inline constexpr std::uint8_t kAccentClickKey = 34;  // metronome bell
inline constexpr std::uint8_t kNormalClickKey = 33;  // metronome click
inline constexpr std::uint8_t kAccentClickPitch = 72;
inline constexpr std::uint8_t kNormalClickPitch = 71;
// Kit keys used when a font has no metronome keys: the wood blocks.
inline constexpr std::uint8_t kAccentClickFallbackKey = 76;
inline constexpr std::uint8_t kNormalClickFallbackKey = 77;

struct Kit_component {
    std::uint8_t m_key;  // MIDI key in the font and the sample's pitch
    std::uint32_t m_component;
    const char* m_name;  // also the set's folder name
};

extern const Kit_component kKitComponents[];
extern const std::size_t kKitComponentCount;

// The row of a key; null for a key the kit does not hold.
const Kit_component* kitComponentForKey(std::uint8_t key);
