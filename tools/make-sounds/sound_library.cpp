/*
 * Writes the sample library of a font: WAV files and a ".pset" file for each set, the envelope
 * rules, and the pack files the sampler opens. writeSoundLibrary drives one Library_writer through
 * the programs, the kit, the rules and the metronome, in that order, since the rules list envelope
 * times gathered by the first two. For a set, regions become layers, prepare turns each region
 * into playable samples, and writeLayer stores them with the gains. Attenuation is split on the
 * way: differences between pieces go into the samples, the rest into the set's gain per level. The
 * report's set count is finally checked against what the pack files hold.
 */
#include "tools/make-sounds/sound_library.h"

#include "tools/make-sounds/kit_components.h"
#include "tools/make-sounds/sf_regions.h"
#include "tools/make-sounds/sound_layers.h"
#include "tools/make-sounds/sound_resample.h"
#include "tools/make-sounds/sound_wav_writer.h"

#include "core/core_packet_list.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_tables.h"
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// Bank and program count from 0 as in the font, while messages and folder names count programs
// from 1.
constexpr std::uint16_t kKitBank = 128;
constexpr std::uint16_t kKitProgram = 0;
// Rates the sampler plays; others are resampled to the first.
constexpr std::uint32_t kPlayableRates[] = {44100, 48000, 96000};
// Tuning left in a sample below this many cents is not worth a resampling.
constexpr double kTuningToleranceCents = 1.0;
// Dynamic curve: gain at a level's velocity v, 40 log10(v / 127) dB, no
// softer than the floor.
constexpr double kDynamicCurveDb = 40.0;
// The floor acts on levels 2 and 3: velocity 10 would give about -44 dB and is raised to -30.
// Level 4, at velocity 30, stays at about -25 dB.
constexpr double kDynamicFloorDb = -30.0;
// Envelope durations the rules give at least, against clicks.
constexpr double kShortestAttack = 0.002;
constexpr double kShortestRelease = 0.03;
constexpr double kLongestRelease = 10.0;
// The velocity the metronome's clicks are taken at.
constexpr std::uint8_t kClickVelocity = 100;

bool playableRate(std::uint32_t rate)
{
    return std::find(std::begin(kPlayableRates), std::end(kPlayableRates), rate) != std::end(kPlayableRates);
}

// Makes a preset name usable as a folder or file name: "Piano 1 (wet) " becomes "Piano 1 _wet_". A
// character of several bytes gives one underscore per byte. Trailing spaces go because Windows
// does not keep them in names.
std::string folderName(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_') ? c : '_';
    // Runs after the replacement, so a name made only of spaces ends up empty and becomes
    // "Unnamed".
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out.empty() ? "Unnamed" : out;
}

// Works in a single pass, so the ampersands of the inserted entities are not escaped again. Double
// quotes can stay, as psetText puts these values between tags and quotes its attributes with
// apostrophes.
std::string xmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\'')
            out += "&apos;";
        else
            out += c;
    }
    return out;
}

std::string number(double value)
{
    // Four significant digits, so -4.15215 is written as -4.152.
    char text[32];
    std::snprintf(text, sizeof(text), "%.4g", value);
    return text;
}

// What one set's ".pset" file says.
struct Set_properties {
    std::string m_debug_name;
    std::uint32_t m_instrument_id = 0;
    // 0 means that the set belongs to no component, and psetText then leaves both component
    // properties out.
    std::uint32_t m_component = 0;
    // writeLayer overwrites the dynamic range with the layer's and appends the gains, so callers
    // leave all three alone.
    std::int32_t m_dynamic_low = 2;
    std::int32_t m_dynamic_high = 13;
    // Per level from dynamic low: gain before the dynamic curve.
    std::vector<double> m_gain_db;
    bool m_let_ring = false;
    // Each sample sounds unshifted at its one key (kit and clicks).
    bool m_fixed_keys = false;
};

double attenuationDb(std::int32_t centibels)
{
    // An attenuation of 50 units is 2 dB.
    return centibels * kDbPerAttenuationUnit;
}

// At the velocity a MIDI link sends for the level: the loudness a General
// MIDI player gives that velocity.
double curveAt(std::int32_t level)
{
    // Level 10 has velocity 100 and gets 40 log10(100 / 127), about -4.15 dB; levels 12 and 13
    // have velocity 127 and get 0 dB.
    return std::max(kDynamicFloorDb, kDynamicCurveDb * std::log10(velocityOfLevel(level) / 127.0));
}

std::string psetText(const Set_properties& set)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sampleset>\n";
    // Only the value is escaped; name and dynamic go into the attributes as they are.
    auto property = [&](const std::string& name, const std::string& value, const std::string& dynamic = {}) {
        text += "  <property name='" + name + "'" + (dynamic.empty() ? "" : " dynamic='" + dynamic + "'") + ">" +
                xmlText(value) + "</property>\n";
    };
    property("Debug name", set.m_debug_name);
    property("Instrument ID", std::to_string(set.m_instrument_id));
    if (set.m_component != 0) {
        property("Component", std::to_string(set.m_component));
        property("Component required", "1");
    }
    property("Dynamic low", dynamicTextNarrow(set.m_dynamic_low));
    property("Dynamic high", dynamicTextNarrow(set.m_dynamic_high));
    // Needs one gain entry for each level from dynamic low to dynamic high. The file holds the sum
    // of that gain and the curve: a layer gain of -2 dB at level 10 is written as -6.152.
    for (std::int32_t level = set.m_dynamic_low; level <= set.m_dynamic_high; ++level)
        property("Gain", number(set.m_gain_db[static_cast<std::size_t>(level - set.m_dynamic_low)] + curveAt(level)),
                 dynamicTextNarrow(level));
    property("Loop", "default");
    if (set.m_let_ring)
        property("Single shot", "let-ring");
    text += "</sampleset>\n";
    return text;
}

bool writeText(const fs::path& path, const std::string& text, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes what is still buffered, so the check after it also catches a write that
    // fails only then, such as on a full disk.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// One region's sample ready for a WAV file: tuning and rate done, the
// unshifted note chosen so that what is left fits the file's chunks.
struct Prepared_sample {
    // prepare leaves the key range unset; writeLayer fills it in for each piece.
    Sound_wav m_wav;
};

Sound_channel channelOf(const Sf_font& font, const Sf_region& region, std::uint32_t sample)
{
    // The partner's points run parallel to the left sample's.
    const std::uint32_t shift =
        sample == region.m_sample ? 0 : font.m_samples[sample].m_start - font.m_samples[region.m_sample].m_start;
    // shift is unsigned and may wrap when the right sample lies before the left, and the additions
    // below wrap back: starts of 5000 and 1000 turn a region start of 5100 into 1100.
    Sound_channel channel;
    const std::uint32_t start = region.m_start + shift;
    const std::uint32_t end =
        std::min<std::uint32_t>(region.m_end + shift, static_cast<std::uint32_t>(font.m_data.size()));
    if (start < end)
        channel.m_points.assign(font.m_data.begin() + start, font.m_data.begin() + end);
    channel.m_loops = region.m_loops;
    // Loop points become relative to the channel's first point: a region start of 5100 and a loop
    // start of 5200 give 100.
    channel.m_loop_start = region.m_loop_start - region.m_start;
    channel.m_loop_end = region.m_loop_end - region.m_start;
    // When the font's data ends before the loop does, the sample plays without a loop. The loop
    // end is exclusive, so it may equal the number of points.
    if (channel.m_loop_end > channel.m_points.size())
        channel.m_loops = false;
    return channel;
}

// fixedKey: the note the sample must sound at unshifted (kit and clicks),
// or -1 to keep the region's root key, moved by the tuning's whole semitones.
Prepared_sample prepare(const Sf_font& font, const Sf_region& region, int fixedKey, double attenuationDb)
{
    // Played at its unshifted note u the file must sound as the region does at
    // key u: the region's pitch there is its root's times 2^((u - root)/12 +
    // tune/1200), and what u cannot carry is resampled into the data.
    int unshifted =
        fixedKey >= 0 ? fixedKey : region.m_root_key - static_cast<int>(std::lround(region.m_tune_cents / 100.0));
    // The clamp comes before leftCents is taken, so a pitch that no note from 0 to 127 can express
    // is resampled into the data as well.
    unshifted = std::clamp(unshifted, 0, 127);
    // With root 60, a tuning of 230 cents and no fixed key, the unshifted note is 58 and 30 cents
    // are left. With fixed key 38, root 60 and no tuning, -2200 cents are left, since the sample
    // must sound 22 semitones below its root.
    const double leftCents = region.m_tune_cents + 100.0 * (unshifted - region.m_root_key);
    const std::uint32_t rate = playableRate(region.m_rate) ? region.m_rate : kPlayableRates[0];
    // The ratio is the number of source points per output point: 30 cents left at an unchanged
    // rate give about 1.0175, and a rate of 32000 played at 44100 gives about 0.7256. Tuning and
    // rate are thus corrected in one resampling.
    const double ratio = std::exp2(leftCents / 1200.0) * region.m_rate / rate;
    const bool resample = rate != region.m_rate || std::abs(leftCents) >= kTuningToleranceCents;

    std::vector<Sound_channel> channels;
    channels.push_back(channelOf(font, region, region.m_sample));
    if (region.m_partner != kSfNoPartner)
        channels.push_back(channelOf(font, region, region.m_partner));
    // writeLayer passes the attenuation above the layer's least, which is never negative, so the
    // scale is at most 1 and the scaled points still fit 16 bits. 6 dB gives about 0.501.
    const float scale = static_cast<float>(std::pow(10.0, -attenuationDb / 20.0));
    for (Sound_channel& channel : channels) {
        if (resample)
            channel = resampleChannel(channel, ratio);
        // The piece with the least attenuation has scale 1 and keeps its points exactly.
        if (scale < 0.9999f)
            for (std::int16_t& point : channel.m_points)
                point = static_cast<std::int16_t>(std::lround(point * scale));
    }
    // For mono, front and back are the same channel. A stereo pair of unequal lengths is cut to
    // the shorter one, since the file stores whole frames.
    const std::size_t frames = std::min(channels.front().m_points.size(), channels.back().m_points.size());
    Prepared_sample out;
    Sound_wav& wav = out.m_wav;
    wav.m_channels = static_cast<std::uint16_t>(channels.size());
    wav.m_rate = rate;
    wav.m_unshifted = static_cast<std::uint8_t>(unshifted);
    // The left channel's loop serves both. It is tested again because the cut to the shorter
    // channel may have removed its end.
    wav.m_loops = channels.front().m_loops && channels.front().m_loop_end <= frames;
    wav.m_loop_start = channels.front().m_loop_start;
    wav.m_loop_end = channels.front().m_loop_end;
    wav.m_points.resize(frames * channels.size());
    // Points are interleaved, left before right in each frame.
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < channels.size(); ++c)
            wav.m_points[f * channels.size() + c] = channels[c].m_points[f];
    return out;
}

struct Envelope_times {
    double m_attack = kShortestAttack;
    double m_release = kShortestRelease;
};

// Holds references to the font and the report, so both must outlive it. The counts in the report
// add up over all calls. writeRules must follow writePrograms and writeKit, which fill
// m_envelopes; the metronome adds no entry there.
class Library_writer {
public:
    Library_writer(const Sf_font& font, Sound_library_report& report) : m_font(font), m_report(report) {}

    bool writePrograms(const fs::path& sounds, std::string& error);
    bool writeKit(const fs::path& sounds, std::string& error);
    bool writeMetronome(const fs::path& metronome, std::string& error);
    bool writeRules(const fs::path& sounds, std::string& error) const;

private:
    bool writeLayer(const fs::path& folder, const std::vector<Sf_region>& regions, const Sound_layer& layer,
                    Set_properties properties, std::string& error);
    bool writeSample(const fs::path& path, const Sound_wav& wav, std::string& error);
    const Sf_preset* findPreset(std::uint16_t bank, std::uint16_t program) const;

    const Sf_font& m_font;
    Sound_library_report& m_report;
    // Per instrument ID, from the first zone of its loudest layer.
    std::map<std::uint32_t, Envelope_times> m_envelopes;
};

const Sf_preset* Library_writer::findPreset(std::uint16_t bank, std::uint16_t program) const
{
    // When two presets share bank and program, the first in the font's order is used.
    for (const Sf_preset& preset : m_font.m_presets)
        if (preset.m_bank == bank && preset.m_program == program)
            return &preset;
    return nullptr;
}

bool Library_writer::writeSample(const fs::path& path, const Sound_wav& wav, std::string& error)
{
    if (!writeWavFile(path, wav, error))
        return false;
    // Counted only once the file is written. The bytes are those of the 16-bit points of all
    // channels, without the file's headers.
    ++m_report.m_samples;
    m_report.m_bytes += wav.m_points.size() * 2;
    return true;
}

// Takes the properties by value because it completes its own copy. The gains are appended, so the
// caller must pass an empty gain list. Files written before a failure stay in the folder.
bool Library_writer::writeLayer(const fs::path& folder, const std::vector<Sf_region>& regions, const Sound_layer& layer,
                                Set_properties properties, std::string& error)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    // With pieces at 50 and 80 units, the first sample stays as it is, the second is lowered by 30
    // units (1.2 dB), and the set's gain at that level is -2 dB.
    std::int32_t lowest = regions[layer.m_pieces.front().m_region].m_attenuation_cb;
    for (const Sound_piece& piece : layer.m_pieces)
        lowest = std::min(lowest, regions[piece.m_region].m_attenuation_cb);
    // The samples carry the differences between the pieces of the softest
    // level; the levels' own attenuations become their gains.
    std::map<std::size_t, Prepared_sample> prepared;
    // A region that owns several pieces, as after splitToMinimum, is prepared once and then
    // written once per piece with other key limits.
    for (const Sound_piece& piece : layer.m_pieces) {
        auto found = prepared.find(piece.m_region);
        if (found == prepared.end()) {
            const Sf_region& region = regions[piece.m_region];
            // The cached sample keeps the unshifted note of the region's first piece, so with
            // fixed keys a region may own only one single-key piece. writeKit and writeMetronome
            // build their layers that way.
            const int fixedKey = properties.m_fixed_keys ? piece.m_low : -1;
            found = prepared
                        .emplace(piece.m_region,
                                 prepare(m_font, region, fixedKey, attenuationDb(region.m_attenuation_cb - lowest)))
                        .first;
        }
        // A copy, because the key range set next belongs to this piece while the cached sample may
        // serve another.
        Sound_wav wav = found->second.m_wav;
        wav.m_low = piece.m_low;
        wav.m_high = piece.m_high;
        // Happens when the region's start lies at or past its end or the end of the font's data.
        // The set is still written and counted.
        if (wav.m_points.empty()) {
            m_report.m_warnings.push_back(properties.m_debug_name + ": keys " + std::to_string(piece.m_low) + " to " +
                                          std::to_string(piece.m_high) + " have no sample data; left out");
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof(name), "%03u-%03u.wav", piece.m_low, piece.m_high);
        if (!writeSample(folder / name, wav, error))
            return false;
    }
    // Attenuation becomes negative gain, one entry per level in the order psetText reads them.
    for (std::int32_t level = layer.m_dynamic_low; level <= layer.m_dynamic_high; ++level)
        properties.m_gain_db.push_back(-attenuationDb(layer.attenuationAt(level)));
    properties.m_dynamic_low = layer.m_dynamic_low;
    properties.m_dynamic_high = layer.m_dynamic_high;
    if (!writeText(folder / (folderName(properties.m_debug_name) + ".pset"), psetText(properties), error))
        return false;
    ++m_report.m_sets;
    return true;
}

std::string layerName(const Sound_layer& layer)
{
    // The layers of one buildLayers call share no level, so their names can serve as separate
    // folders of a preset or component.
    return dynamicTextNarrow(layer.m_dynamic_low) + "-" + dynamicTextNarrow(layer.m_dynamic_high);
}

bool Library_writer::writePrograms(const fs::path& sounds, std::string& error)
{
    Core_packet_list packets;
    ustring listError;
    // Without the instrument list no program can be given an ID, so this ends the whole run,
    // whereas a single program that cannot be placed is only reported.
    if (!buildInstrumentListPackets(Instrument_list_file::builtin, packets, listError)) {
        error = "the built-in instrument list cannot be built: " + wideToUtf8Portable(listError);
        return false;
    }
    UI_instrument_list list;
    readInstrumentPackets(list, kBuiltinListKind, true, packets, "BuiltinInstruments.tpk");
    // Base id -> the program (from 1) whose sets it holds.
    std::map<std::uint32_t, int> baseOwners;
    for (std::uint16_t program = 0; program < 128; ++program) {
        const Sf_preset* preset = findPreset(0, program);
        UI_instrument_entry entry;
        // The font counts programs from 0 and the list from 1. entry is filled only when the
        // preset exists.
        if (preset == nullptr || !list.findByGmProgram(program + 1, entry)) {
            m_report.m_warnings.push_back(
                "program " + std::to_string(program + 1) +
                (preset == nullptr ? ": the font has no preset" : ": no instrument plays it"));
            continue;
        }
        const std::vector<Sf_region> regions = presetRegions(m_font, *preset, m_report.m_warnings);
        const std::vector<Sound_layer> layers = buildLayers(regions, true);
        // Tested before the base ID is claimed, so a program without sound does not keep a later
        // one from using that ID.
        if (layers.empty()) {
            m_report.m_warnings.push_back("program " + std::to_string(program + 1) + ": no playable zone");
            continue;
        }
        // The sampler finds a track's sets by its base id and no note can
        // ask for a variant, so a program plays its own sounds only under a
        // base id of its own; one that the list gives another program's
        // would never sound.
        Score_instrument instrument;
        // This instrument serves only to derive the base ID from the listed one.
        instrument.m_instrument_id = entry.m_instrument_id;
        instrument.updateBaseId();
        const std::uint32_t id = instrument.m_base_id;
        // emplace does not replace an existing entry, so the lowest program with a base ID keeps
        // it, and owner names that program for the warning.
        const auto [owner, fresh] = baseOwners.emplace(id, program + 1);
        if (!fresh) {
            m_report.m_warnings.push_back("program " + std::to_string(program + 1) + ": instrument " +
                                          std::to_string(entry.m_instrument_id) + " plays the sounds of program " +
                                          std::to_string(owner->second) + "; left out");
            continue;
        }
        char prefix[8];
        // The number keeps programs apart whose presets have the same name, and sorts the folders
        // by program.
        std::snprintf(prefix, sizeof(prefix), "%03u ", program + 1u);
        const fs::path folder = sounds / (prefix + folderName(preset->m_name));
        for (const Sound_layer& layer : layers) {
            Set_properties properties;
            properties.m_debug_name = prefix + folderName(preset->m_name) + " " + layerName(layer);
            properties.m_instrument_id = id;
            if (!writeLayer(folder / layerName(layer), regions, layer, properties, error))
                return false;
        }
        // Layers run from soft to loud and pieces from low to high keys, so this is the region of
        // the lowest keys in the loudest layer. Its times stand for the whole instrument, since
        // the rules hold one pair per ID.
        const Sf_region& first = regions[layers.back().m_pieces.front().m_region];
        // A release of 0.01 s is raised to 0.03 and one of 15 s is cut to 10; the attack has no
        // upper limit.
        m_envelopes[id] = {std::max(kShortestAttack, first.m_attack_seconds),
                           std::clamp(first.m_release_seconds, kShortestRelease, kLongestRelease)};
        ++m_report.m_programs;
    }
    return true;
}

bool Library_writer::writeKit(const fs::path& sounds, std::string& error)
{
    const Sf_preset* kit = findPreset(kKitBank, kKitProgram);
    // Unlike a missing program, a missing kit fails the whole library.
    if (kit == nullptr) {
        error = "the font has no standard kit (bank 128, program 1)";
        return false;
    }
    const std::vector<Sf_region> regions = presetRegions(m_font, *kit, m_report.m_warnings);
    for (std::size_t row = 0; row < kKitComponentCount; ++row) {
        const Kit_component& component = kKitComponents[row];
        std::vector<Sf_region> keyRegions;
        // region is a copy because its keys are narrowed below; one that spans several component
        // keys is used again for each of them.
        for (Sf_region region : regions)
            if (region.m_key_low <= component.m_key && region.m_key_high >= component.m_key) {
                // Narrowed to one key, a region yields a single one-key piece, as the fixed keys
                // set below require. For the same reason buildLayers is told not to split.
                region.m_key_low = region.m_key_high = component.m_key;
                keyRegions.push_back(region);
            }
        // A component whose key has no region gets no layers, and so no folder and no warning.
        for (const Sound_layer& layer : buildLayers(keyRegions, false)) {
            Set_properties properties;
            properties.m_debug_name = std::string(component.m_name) + " " + layerName(layer);
            properties.m_instrument_id = kKitInstrumentId;
            properties.m_component = component.m_component;
            properties.m_let_ring = true;
            properties.m_fixed_keys = true;
            if (!writeLayer(sounds / kKitFolderName / component.m_name / layerName(layer), keyRegions, layer,
                            properties, error))
                return false;
        }
    }
    // The kit's rule uses the shortest times, whatever envelopes its regions have.
    m_envelopes[kKitInstrumentId] = {kShortestAttack, kShortestRelease};
    return true;
}

bool Library_writer::writeMetronome(const fs::path& metronome, std::string& error)
{
    const Sf_preset* kit = findPreset(kKitBank, kKitProgram);
    if (kit == nullptr) {
        error = "the font has no standard kit for the metronome's clicks";
        return false;
    }
    const std::vector<Sf_region> regions = presetRegions(m_font, *kit, m_report.m_warnings);
    // The region that plays the key at the click velocity, and the key found.
    auto clickAt = [&](std::uint8_t key, std::uint8_t fallback, Sf_region& out) {
        // The wanted key is searched in all regions before the fallback is tried, so a fallback
        // early in zone order cannot win over it.
        for (std::uint8_t want : {key, fallback})
            for (const Sf_region& region : regions)
                if (region.m_key_low <= want && region.m_key_high >= want && region.m_vel_low <= kClickVelocity &&
                    region.m_vel_high >= kClickVelocity) {
                    out = region;
                    // Played at the dispatcher's pitch, the click sounds as
                    // the kit plays it at its own key.
                    const std::uint8_t pitch = key == kNormalClickKey ? kNormalClickPitch : kAccentClickPitch;
                    // Moves the root by the distance from the key found to the pitch played, which
                    // keeps the shift. If key 33 with root 60 were played at pitch 76, the root
                    // would become 103, and both 33 - 60 and 76 - 103 are -27 semitones.
                    out.m_root_key = static_cast<std::uint8_t>(std::clamp(region.m_root_key + pitch - want, 0, 127));
                    return true;
                }
        return false;
    };
    std::vector<Sf_region> clicks(2);
    if (!clickAt(kNormalClickKey, kNormalClickFallbackKey, clicks[0]) ||
        !clickAt(kAccentClickKey, kAccentClickFallbackKey, clicks[1])) {
        error = "the font's kit has no click for the metronome";
        return false;
    }
    Sound_layer layer;
    // The two clicks have their own indices even when they come from the same font region, so
    // writeLayer prepares each at its own pitch.
    layer.m_pieces.push_back({0, kNormalClickPitch, kNormalClickPitch});
    layer.m_pieces.push_back({1, kAccentClickPitch, kAccentClickPitch});
    // The default layer spans levels 2 to 13, so it needs 12 entries. All are equal, and only the
    // dynamic curve makes the clicks differ in loudness between levels.
    layer.m_attenuation_cb.assign(static_cast<std::size_t>(layer.m_dynamic_high - layer.m_dynamic_low + 1),
                                  std::min(clicks[0].m_attenuation_cb, clicks[1].m_attenuation_cb));
    Set_properties properties;
    properties.m_debug_name = kMetronomeSetName;
    properties.m_instrument_id = kMetronomeInstrumentId;
    properties.m_let_ring = true;
    properties.m_fixed_keys = true;
    return writeLayer(metronome / kMetronomeSetName, clicks, layer, properties, error);
}

bool Library_writer::writeRules(const fs::path& sounds, std::string& error) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rule-set>\n";
    // Both shapes run from time 0 to 1 and are shared; the duration given in an instrument's rule
    // sets their length.
    text += "  <envelope id='atk1'><segment time='0' multiplier='0' power='1'/>"
            "<segment time='1' multiplier='1' power='1'/></envelope>\n";
    text += "  <envelope id='rel1'><segment time='0' multiplier='1' power='1'/>"
            "<segment time='1' multiplier='0' power='1'/></envelope>\n";
    // The map is ordered by ID, so the same font gives the same file text.
    for (const auto& [id, times] : m_envelopes) {
        text += "  <instrument id='" + std::to_string(id) + "'>\n    <rule name='Envelopes'>";
        text += "<attack-envelope id='atk1' duration='" + number(times.m_attack) + "'/>";
        text += "<release-envelope id='rel1' duration='" + number(times.m_release) + "'/></rule>\n  </instrument>\n";
    }
    text += "</rule-set>\n";
    return writeText(sounds / kRulesFileName, text, error);
}

// Opens the folder's pack files as the sampler will and counts what validated.
bool checkPackFiles(const fs::path& folder, std::size_t expectedSets, std::string& error)
{
    const ustring wide = utf8StringToWide(folder.string());
    Ply_sound_catalogue::writeFolderPackFiles(wide);
    Ply_sound_catalogue check;
    // The sets read back must match the number writeLayer counted, so a single refused set fails
    // the conversion, and convertSoundFontFile then discards the new folders.
    if (!check.readPackFiles(wide) || check.m_sample_sets.size() != expectedSets) {
        error = folder.string() + ": the pack files hold " + std::to_string(check.m_sample_sets.size()) +
                " sets of the " + std::to_string(expectedSets) + " written (see the log for the sets refused)";
        return false;
    }
    return true;
}

}  // namespace

bool writeSoundLibrary(const Sf_font& font, const fs::path& sounds, const fs::path& metronome,
                       Sound_library_report& report, std::string& error)
{
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so neither may be there
    // beforehand; old sets would otherwise be counted with the new ones.
    if (!fs::create_directories(sounds, ec) || !fs::create_directories(metronome, ec)) {
        error = "cannot create the library folders " + sounds.string() + " and " + metronome.string();
        return false;
    }
    Library_writer writer(font, report);
    if (!writer.writePrograms(sounds, error) || !writer.writeKit(sounds, error) || !writer.writeRules(sounds, error))
        return false;
    // The report's count runs on through both folders, so it is noted here to tell them apart: 300
    // sets before the metronome and 301 after it mean 300 and 1 expected. This needs a report that
    // starts with no sets.
    const std::size_t soundSets = report.m_sets;
    if (!writer.writeMetronome(metronome, error))
        return false;
    return checkPackFiles(sounds, soundSets, error) && checkPackFiles(metronome, report.m_sets - soundSets, error);
}
