#pragma once
// One playable layer of an instrument: the instrument it serves, the dynamics
// and techniques it stands for, its string, component and variant, how its
// notes end, its gain over the dynamics and its samples. Built on the thread
// that rebuilds the library while playback is stopped, read afterwards.

#include "playback/sampler/ply_dynamic_map.h"
#include "playback/sampler/ply_sample_def.h"
#include "score/values/score_flagset.h"
#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Ply_play_event;

// Largest ".pset" file read; a property file is a few kilobytes.
inline constexpr std::size_t kMaxPropertyFileBytes = 1u << 20;

// Instrument IDs of fretted instruments, whose layers need a string number.
inline constexpr std::uint32_t kStringInstrumentFirst = 800;
inline constexpr std::uint32_t kStringInstrumentLast = 899;

// What a pack writer records of one sample it stored, for the set's fill-in
// file: the bytes the sample takes in the pack.
struct Ply_fill_in_entry {
    std::int32_t m_instrument_id = 0;
    ustring m_set_name;
    Score_pitch m_base_pitch;
    std::int32_t m_compressed_size = 0;
};

class Ply_sample_set {
public:
    ustring m_debug_name;
    ustring m_rezu_name;
    std::uint32_t m_instrument_id = 0;
    std::uint32_t m_string_num = 0;
    std::uint32_t m_component_id = 0;
    std::uint32_t m_codec = kCodecWav16;
    bool m_component_req = false;
    std::int32_t m_dynamic_low = kDynamicNone;
    std::int32_t m_dynamic_high = kDynamicNone;
    Score_flagset m_techniques;
    bool m_single_shot_no_stop = false;  // let ring
    bool m_single_shot_stop = false;  // note-off
    bool m_loop_entire_sample = false;
    bool m_custom_sounds = false;
    std::uint32_t m_attack_num = 0;
    std::uint32_t m_release_num = 0;
    std::uint32_t m_variant_id = 0;
    Ply_dynamic_map m_gain_map;
    std::vector<Ply_sample_def> m_samples;
    float m_gain_low = 0.0f;
    float m_gain_high = 0.0f;
    Score_pitch m_lowest_pitch;
    Score_pitch m_highest_pitch;

    // Applies one property of a ".pset" file; the level is used by "Gain".
    void setProperty(ustring_view name, ustring_view value, std::int32_t dynamic);
    // Reads a property file into the set; false (logged) when it cannot be
    // read or parsed, the set then unchanged.
    bool readInfoFile(const ustring& path);
    // The same for a file's bytes already in memory; path names it in messages.
    bool readInfoBytes(const char* bytes, std::size_t size, const ustring& path);
    void addSample(const Ply_sample_def& sample);
    void setGain(std::int32_t dynamic, float gain);
    // After a successful validate: loops, the samples sorted by base pitch,
    // the gains at the ends of the dynamic range.
    void finish();
    // Logs the first fault found.
    bool validate() const;
    // Consecutive IDs from first, in list order; answers the next free ID.
    std::uint32_t numberSamples(std::uint32_t first);
    // Hands every sample's entry to sample memory, when it exists.
    void registerSamples() const;
    // The sample that plays pitch, null when none covers it; it lives as long
    // as the set (no copy: the dispatcher thread calls it for every note).
    const Ply_sample_def* sampleForPitch(const Score_pitch& pitch) const;
    float gainAt(float level) const { return m_gain_map.valueAt(level); }
    // Whether the set may play the event; best is the set accepted so far.
    bool matchesEvent(const Ply_play_event& event, std::uint32_t variant, const Ply_sample_set* best) const;
    bool acceptsDynamic(std::int32_t level) const { return m_dynamic_low <= level && level <= m_dynamic_high; }
    bool acceptsGain(float gain) const;
    bool containsPitch(const Score_pitch& pitch) const;
    bool hasTechnique(std::uint32_t code) const { return m_techniques.count(code) != 0; }
    void setCompressedSizeForPitch(const Score_pitch& pitch, std::uint32_t size);
    // The set's properties as the XML text of a ".pset" file's body.
    void writeProperties(std::string& out) const;
    // Appends every sample to the open pack, each from the next multiple of
    // 512, its "sample" element to index and its entry to records. False
    // (logged) at the first sample that fails; what came before stays.
    bool writePackSamples(std::FILE* pack, std::string& index, std::vector<Ply_fill_in_entry>& records) const;
    bool makePathsRelative(const ustring& folder);
    void makePathsAbsolute(const ustring& folder);

    std::size_t sampleCount() const { return m_samples.size(); }
    bool isAttack(std::uint32_t n) const { return m_attack_num == n; }
    bool isVariant(std::uint32_t n) const { return m_variant_id == n; }
    bool isString(std::uint32_t n) const { return m_string_num == (n & 0xFF); }
    bool isRelease() const { return m_release_num != 0; }
    bool isRelease(std::uint32_t n) const { return m_release_num == n; }
    bool letRing() const { return m_single_shot_no_stop; }
    bool singleShot() const { return m_single_shot_no_stop || m_single_shot_stop; }
    bool hasOneSample() const { return m_samples.size() == 1; }
    bool hasTwoSamples() const { return m_samples.size() == 2; }
};

// What follows the last slash or backslash, one trailing separator dropped
// first unless it is the only character.
ustring lastPathComponent(ustring_view path);
