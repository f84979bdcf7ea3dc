#pragma once
// The records of a SoundFont 2 file as the converter uses them: sample
// headers over the 16-bit sample data, instruments and presets with their
// zones. readSoundFont checks every chunk, record count, index, sample offset
// and loop point against the file before anything is kept.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Largest font read, and most records in any one list of the preset data.
inline constexpr std::size_t kMaxSoundFontBytes = std::size_t{1} << 30;
inline constexpr std::size_t kMaxSoundFontRecords = std::size_t{1} << 20;

// Generator numbers the converter reads (the format's own numbering).
enum class Sf_gen : std::uint16_t {
    start_offset = 0,
    end_offset = 1,
    loop_start_offset = 2,
    loop_end_offset = 3,
    start_coarse_offset = 4,
    end_coarse_offset = 12,
    pan = 17,
    attack_vol_env = 34,
    hold_vol_env = 35,
    decay_vol_env = 36,
    sustain_vol_env = 37,
    release_vol_env = 38,
    instrument = 41,
    key_range = 43,
    vel_range = 44,
    loop_start_coarse_offset = 45,
    initial_attenuation = 48,
    loop_end_coarse_offset = 50,
    coarse_tune = 51,
    fine_tune = 52,
    sample_id = 53,
    sample_modes = 54,
    scale_tuning = 56,
    exclusive_class = 57,
    root_key = 58,
};
inline constexpr std::size_t kSfGeneratorCount = 61;

// Sample types; the low bits say which channel, 0x8000 data in ROM.
inline constexpr std::uint16_t kSfMono = 1;
inline constexpr std::uint16_t kSfRight = 2;
inline constexpr std::uint16_t kSfLeft = 4;
inline constexpr std::uint16_t kSfRom = 0x8000;

struct Sf_sample_header {
    std::string m_name;
    // Sample points into the font's sample data; loop end is exclusive.
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_loop_start = 0;
    std::uint32_t m_loop_end = 0;
    std::uint32_t m_rate = 0;
    std::uint8_t m_original_pitch = 60;
    std::int8_t m_pitch_correction = 0;  // cents
    std::uint16_t m_link = 0;
    std::uint16_t m_type = kSfMono;
    // False when the header cannot be used (a warning says why).
    bool m_usable = true;
    bool m_loop_valid = true;
};

// A zone's generators; a value counts only where it was given. The global
// zone of an instrument or preset is already folded into each of its zones.
struct Sf_zone {
    std::array<std::int16_t, kSfGeneratorCount> m_values{};
    std::bitset<kSfGeneratorCount> m_given;
    std::uint8_t m_key_low = 0;
    std::uint8_t m_key_high = 127;
    std::uint8_t m_vel_low = 0;
    std::uint8_t m_vel_high = 127;
    // The instrument (preset zone) or sample header (instrument zone).
    std::uint32_t m_target = 0;

    bool has(Sf_gen gen) const { return m_given.test(static_cast<std::size_t>(gen)); }
    std::int16_t value(Sf_gen gen, std::int16_t fallback) const
    {
        return has(gen) ? m_values[static_cast<std::size_t>(gen)] : fallback;
    }
};

struct Sf_instrument {
    std::string m_name;
    std::vector<Sf_zone> m_zones;
};

struct Sf_preset {
    std::string m_name;
    std::uint16_t m_program = 0;
    std::uint16_t m_bank = 0;
    std::vector<Sf_zone> m_zones;
};

struct Sf_font {
    std::string m_name;
    std::vector<std::int16_t> m_data;
    std::vector<Sf_sample_header> m_samples;
    std::vector<Sf_instrument> m_instruments;
    std::vector<Sf_preset> m_presets;
    // Problems the reader passed over, each saying where it was.
    std::vector<std::string> m_warnings;
};

// Reads a whole font from its bytes. False with error set, out then empty,
// when the file's structure cannot be trusted; damage confined to one record
// (a sample header past the data, a loop outside its sample, a zone naming a
// missing sample) drops that record with a warning.
bool readSoundFont(std::span<const std::uint8_t> bytes, Sf_font& out, std::string& error);
