#pragma once
// The rows of the shipped instrument lists. A family gives an entry its
// setup group, staff layout, clef, import genre and score order; a row may
// override the clef and the layout. Texts are written as they stand;
// nullptr leaves a property out.

#include <cstddef>
#include <cstdint>

enum class Instrument_family : std::uint8_t {
    special,  // metronome, audio and silent tracks: in no group
    keyboard,
    strings,
    plucked,  // harp and plucked strings without frets
    woodwind,
    brass,
    pitched_percussion,
    percussion,
    drum_set,
    fretted,
    voice,
    synth,
    general,
};

// Written C against what sounds.
enum class Instrument_sounding : std::uint8_t {
    concert,
    bb,  // a major second down
    bb_octave,  // a major ninth down
    f,  // a fifth down
    eb,  // a major sixth down
    eb_octave,  // an octave and a sixth down
    octave_up,
    two_octaves_up,
    octave_down,
};

struct Instrument_row {
    std::uint32_t m_id;
    const char16_t* m_name;
    const char16_t* m_abbr;
    Instrument_family m_family;
    // General MIDI programs counted from 1: "25 26", "27-32".
    const char16_t* m_gm_programs = nullptr;
    // The program, from 1, that the MIDI export and MIDI playback give a
    // row without programs of its own: the sounds an alias plays, the
    // nearest melodic program of a drum that General MIDI only has as a key.
    // 0: the first of m_gm_programs (legacy rows: their upgrade's program).
    std::uint8_t m_gm_export = 0;
    // Import names, ';'-separated: the exact sound ids first, then the
    // lower-case names the part names are matched against.
    const char16_t* m_imports = nullptr;
    Instrument_sounding m_sounding = Instrument_sounding::concert;
    std::uint8_t m_range_low = 0;  // sounding MIDI keys; 0 and 0: no range
    std::uint8_t m_range_high = 0;
    const char16_t* m_clef = nullptr;  // "Clef type" value text; the family's when null
    const char16_t* m_setup_type = nullptr;  // "Part setup type" value text
    const char16_t* m_tab_tuning = nullptr;  // string 1 first: "E4 B3 G3 D3 A2 E2"
    std::uint32_t m_drum_set = 0;
    const char16_t* m_gliss = nullptr;  // "Gliss style" value text
    bool m_basic = false;  // also in the group "Basic"
    const char16_t* m_alt_name = nullptr;  // a second name pair, from a second packet
    const char16_t* m_alt_abbr = nullptr;
    std::uint32_t m_compat_id = 0;  // legacy rows: the number older files carry
    std::uint32_t m_upgrade_id = 0;  // legacy rows: the built-in entry that replaces it
};

extern const Instrument_row kBuiltinInstrumentRows[];
extern const std::size_t kBuiltinInstrumentRowCount;
extern const Instrument_row kLegacyInstrumentRows[];
extern const std::size_t kLegacyInstrumentRowCount;
