#pragma once
// What one preset plays: its preset zones crossed with their instruments'
// zones, each a key and velocity range over one sample (or a stereo pair),
// with the generators of both levels combined.

#include "tools/make-sounds/sf_font.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint32_t kSfNoPartner = 0xFFFFFFFF;
// Decibels per unit of initial attenuation: 0.04, four tenths of the nominal
// centibel, as the hardware the General MIDI fonts were voiced on and
// FluidSynth play it; at face value the attenuated programs (the piano by
// 8 dB) sink below the others.
inline constexpr double kDbPerAttenuationUnit = 0.04;

struct Sf_region {
    std::uint8_t m_key_low = 0;
    std::uint8_t m_key_high = 127;
    std::uint8_t m_vel_low = 0;
    std::uint8_t m_vel_high = 127;
    std::uint32_t m_sample = 0;
    // The right channel when the region is a merged stereo pair (m_sample
    // is then the left one); kSfNoPartner for mono.
    std::uint32_t m_partner = kSfNoPartner;
    // Points into the font's sample data, zone offsets applied; ends exclusive.
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    bool m_loops = false;
    std::uint32_t m_loop_start = 0;
    std::uint32_t m_loop_end = 0;
    std::uint8_t m_root_key = 60;
    // Coarse and fine tuning of both levels and the sample's correction.
    std::int32_t m_tune_cents = 0;
    // Attenuation of both levels in its units (kDbPerAttenuationUnit), with
    // the sustain level of a volume envelope that settles at once and, for a
    // mono region alone at its keys, the pan law's 3 dB.
    std::int32_t m_attenuation_cb = 0;
    // Volume envelope times in seconds.
    double m_attack_seconds = 0.0;
    double m_release_seconds = 0.0;
    std::uint32_t m_rate = 44100;
};

// The regions of a preset, in zone order; warnings names what was dropped.
std::vector<Sf_region> presetRegions(const Sf_font& font, const Sf_preset& preset, std::vector<std::string>& warnings);

// A volume-envelope time in timecents as seconds.
double timecentsToSeconds(std::int32_t timecents);
