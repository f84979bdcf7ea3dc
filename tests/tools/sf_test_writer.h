#pragma once
// Writes small SoundFont 2 files for the converter's tests: samples, zones of
// generators over them, instruments and presets, laid out as the format
// lays them out (terminal records included).

#include <cstdint>
#include <string>
#include <vector>

struct Sf_test_sample {
    std::string m_name;
    std::vector<std::int16_t> m_points;
    std::uint32_t m_rate = 44100;
    std::uint8_t m_pitch = 60;
    std::int8_t m_correction = 0;
    // Relative to the sample's first point; both 0 writes no loop.
    std::uint32_t m_loop_start = 0;
    std::uint32_t m_loop_end = 0;
    std::uint16_t m_type = 1;
    std::uint16_t m_link = 0;
};

struct Sf_test_gen {
    std::uint16_t m_oper = 0;
    std::uint16_t m_amount = 0;
};

// Generators of a zone, its target (instrument or sample) last; a target of
// -1 makes a global zone.
struct Sf_test_zone {
    std::vector<Sf_test_gen> m_gens;
    int m_target = -1;

    Sf_test_zone& keys(int low, int high);
    Sf_test_zone& velocities(int low, int high);
    Sf_test_zone& gen(int oper, int amount);
};

struct Sf_test_instrument {
    std::string m_name;
    std::vector<Sf_test_zone> m_zones;
};

struct Sf_test_preset {
    std::string m_name;
    std::uint16_t m_program = 0;
    std::uint16_t m_bank = 0;
    std::vector<Sf_test_zone> m_zones;
};

struct Sf_test_font {
    std::vector<Sf_test_sample> m_samples;
    std::vector<Sf_test_instrument> m_instruments;
    std::vector<Sf_test_preset> m_presets;

    std::vector<std::uint8_t> bytes() const;
};

// A sine of the given period in points, n points long, at a fifth of full scale.
std::vector<std::int16_t> sinePoints(double period, std::size_t n);

// One font holding every case the converter must handle: a piano of three
// zones with loops (program 0), a stereo pair (program 48), a 22050 Hz
// sample with a loop and tuning (program 73), a velocity split (program 56)
// and a kit (bank 128) with a kick, a snare and the two metronome clicks.
Sf_test_font smallTestFont();
