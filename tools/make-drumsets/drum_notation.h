#pragma once
// Where the standard drum set notates the kit's pieces on a five-line
// percussion staff (read with the treble clef's positions): the bass drums in
// the lowest spaces, the snare in the third space, the toms around it, the
// hi-hat and cymbals above the staff with x noteheads.

#include <cstddef>
#include <cstdint>

struct Drum_notation {
    std::uint8_t m_key;  // the kit key (General MIDI percussion)
    const char* m_pitch;  // notated pitch name
    const char* m_symbol;  // notehead name of the drum-set file; null for a plain head
};

extern const Drum_notation kDrumNotations[];
extern const std::size_t kDrumNotationCount;

// The row of a kit key; null for a key notated at its own pitch.
const Drum_notation* drumNotationForKey(std::uint8_t key);
