// The legacy library's sound-set files and the sample maps and banks their
// parts name, made into sample sets.
#include "playback/sampler/ply_xref_loader.h"

#include "dsp/audio_samples.h"
#include "playback/sampler/ply_legacy_fields.h"
#include "playback/sampler/ply_sample_set.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "playback/sampler/ply_wav_reader.h"
#include "playback/sampler/ply_xref_walk.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <climits>
#include <memory>

using namespace legacy_fields;

namespace {

// Versions from which a sound-set file carries its dynamics and gain, and
// the fields skipped after them.
constexpr std::uint8_t kSoundSetGainVersion = 0x30;
// The three skip thresholds add up: a version 0x60 file passes each test in readSoundSetBytes and
// skips 4 + 4 + 8 = 16 bytes between the gain and the first part, while a version 0x40 file skips
// 4.
constexpr std::uint8_t kSoundSetFirstSkip = 0x40;
constexpr std::uint8_t kSoundSetSecondSkip = 0x50;
constexpr std::uint8_t kSoundSetPairSkip = 0x60;
// Sample maps: pitch bytes stored doubled, and an extra field.
constexpr std::uint8_t kMapDoubledPitches = 0x10;
// Both map versions are matched exactly, unlike the sound-set thresholds above: a map of version
// 0x30 has neither doubled pitches nor the extra field.
constexpr std::uint8_t kMapExtraField = 0x20;
constexpr std::uint32_t kMapLevelMax = 600;

// How a note ends. The byte is kept raw in Sound_set_header, since a file may hold a value outside
// this list; any value but 0 turns looping off, and 1 and 2 each set a single-shot flag of the
// sample set.
enum class End_mode : std::uint8_t { None = 0, LetRing = 1, NoteOff = 2 };

// Added to every legacy gain, in dB.
constexpr float kLegacyGainOffsetDb = 15.0f;
// Dynamics-table levels are in tenths of a percent of full gain.
constexpr float kDynamicsTableScale = 1000.0f;

// MIDI note to pitch: in C major, as the sample reader spells it.
constexpr std::int32_t kTonicC = 2;
constexpr std::int32_t kModeMajor = 1;

Score_pitch pitchOfNote(std::uint8_t note)
{
    Score_pitch pitch;
    pitch.spellInKey(note, kTonicC, kModeMajor, false);
    return pitch;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

// What the head of one sound-set file hands to each of its parts. dynamics points into m_envelopes
// and owns nothing; readSoundSetBytes returns before the parts when it is null, so
// readSoundSetPart uses it untested.
struct Ply_xref_loader::Sound_set_header {
    std::int32_t bundle = 0;
    std::int32_t variant = 0;
    std::uint32_t attack_num = 0;
    std::uint32_t release_num = 0;
    bool attack = false;
    bool release = false;
    std::uint8_t end_mode = 0;
    std::uint32_t instrument_id = 0;
    const Ply_legacy_envelope* dynamics = nullptr;
    float gain_factor = 1.0f;
};

bool Ply_xref_loader::readSoundSetFile(Ply_sound_catalogue& catalogue, const ustring& path)
{
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(path, bytes)) {
        logMessage(kLogErrors, u"Xref: could not read %s", path.c_str());
        return false;
    }
    return readSoundSetBytes(catalogue, bytes, path);
}

// Returns false when the head of the file cannot be used. A part that fails is skipped by
// readSoundSetPart and does not change the result. The ids come from the name inside the bytes;
// path serves the log messages.
bool Ply_xref_loader::readSoundSetBytes(Ply_sound_catalogue& catalogue, std::span<const std::uint8_t> bytes,
                                        const ustring& path)
{
    Core_byte_reader in(bytes.data(), bytes.size());
    std::uint8_t version = 0;
    if (!in.readU8(version))
        return false;
    const std::string name = readLowerText(in);
    if (name.empty())
        return false;
    // Compiled once, and anchored at both ends because the search would otherwise match anywhere.
    // "12_345_2_1_att_3" gives bundle 12, legacy id 345, variant 2 and attack number 3; the fourth
    // number must be there but is not used.
    static const std::regex pattern = xref_walk::pattern("^(\\d+)_(\\d+)_(\\d+)_(\\d+)(_att|_dec)?(_\\d)?$");
    std::smatch match;
    std::uint32_t bundle = 0, legacy = 0, variant = 0;
    // The three ids are stored as signed 32-bit numbers, so a larger value is refused here, before
    // the casts below could turn it negative.
    if (!xref_walk::search(name, pattern, match) || !parseDecimal(match[1].str(), bundle) ||
        !parseDecimal(match[2].str(), legacy) || !parseDecimal(match[3].str(), variant) || bundle > INT32_MAX ||
        legacy > INT32_MAX || variant > INT32_MAX) {
        logMessage(kLogErrors, u"Xref: invalid sample set name in %s", path.c_str());
        return false;
    }
    Sound_set_header header;
    header.bundle = static_cast<std::int32_t>(bundle);
    header.variant = static_cast<std::int32_t>(variant);
    if (match[5].str() == "_att") {
        header.attack = true;
        header.attack_num = 1;
    } else if (match[5].str() == "_dec") {
        header.release = true;
        header.release_num = 1;
    }
    // A digit after either marker numbers the attack.
    if (match[6].matched)
        header.attack_num = static_cast<std::uint32_t>(match[6].str()[1] - '0');

    Ply_legacy_instrument instrument;
    if (!m_find_instrument(static_cast<std::int32_t>(legacy), instrument)) {
        logMessage(kLogErrors, u"Xref: could not find instrument entry for ID %d", static_cast<int>(legacy));
        return false;
    }
    header.instrument_id = instrument.m_instrument_id;
    // Recorded before the rest of the file is read, so both tables keep this instrument even if a
    // later check returns false.
    m_instrument_ids[static_cast<std::int32_t>(legacy)] = static_cast<std::int32_t>(instrument.m_instrument_id);
    m_bundle_members[header.bundle].insert(static_cast<std::int32_t>(legacy));
    // Made with the instrument, so that its cross references find a set
    // even when the rest of this file cannot be used.
    if (m_rules == nullptr)
        m_rules = &catalogue.m_rules;
    m_rules->findOrAddRuleSet(instrument.m_instrument_id, instrument.m_name);

    // The initial values stand for versions below 0x30, which store neither field: envelope 0 is
    // looked up first, and a gain of 100 becomes a factor of 1.0.
    std::uint32_t part_count = 0, dynamics_id = 0, gain = 100;
    if (!in.readU8(header.end_mode) || !in.readU32LE(part_count))
        return false;
    if (version >= kSoundSetGainVersion && (!in.readU32LE(dynamics_id) || !in.readU32LE(gain)))
        return false;
    // A missing envelope gives null silently, one that is too short gives null with a log line.
    // This size test is what stands before the unchecked index into m_points in readSoundSetPart.
    const auto usable = [this, &path](std::uint32_t id) -> const Ply_legacy_envelope* {
        const auto found = m_envelopes.find(id);
        if (found == m_envelopes.end())
            return nullptr;
        if (found->second.m_points.size() < kLegacyDynamicsPoints) {
            logMessage(kLogErrors, u"Xref: dynamics envelope %u has %u points, fewer than %u (%s)", id,
                       static_cast<unsigned>(found->second.m_points.size()),
                       static_cast<unsigned>(kLegacyDynamicsPoints), path.c_str());
            return nullptr;
        }
        return &found->second;
    };
    header.dynamics = usable(dynamics_id);
    // The fallback is tried just when it is a different envelope, so a fallback that is itself too
    // short is not looked up and logged twice.
    if (header.dynamics == nullptr && dynamics_id != kLegacyFallbackDynamics)
        header.dynamics = usable(kLegacyFallbackDynamics);
    if (header.dynamics == nullptr)
        return false;
    // The gain is a percentage read as signed: 150 gives 1.5, while 0 and negative values, such as
    // 0xFFFFFFFF read as -1, count as 100 and give 1.0.
    const auto signed_gain = static_cast<std::int32_t>(gain);
    header.gain_factor = static_cast<float>(signed_gain <= 0 ? 100 : signed_gain) / 100.0f;
    if (version >= kSoundSetFirstSkip)
        in.skip(4);
    if (version >= kSoundSetSecondSkip)
        in.skip(4);
    if (version >= kSoundSetPairSkip)
        in.skip(8);

    // A count above INT32_MAX turns negative and is treated as no parts: the loop does not run and
    // the file counts as read. For positive counts, 80 remaining bytes allow at most 10 parts.
    const auto parts = static_cast<std::int32_t>(part_count);
    // A part is a text field and two numbers: at least 8 bytes.
    if (parts > kMaxLegacySoundSetParts || (parts > 0 && in.remaining() / 8 < std::size_t(parts))) {
        logMessage(kLogErrors, u"Xref: %s claims %d parts, more than the file holds", path.c_str(), parts);
        return false;
    }
    for (std::int32_t i = 0; i < parts; ++i)
        readSoundSetPart(catalogue, in, header);
    return true;
}

// Turns one part into one sample set and adds it to the catalogue. The name and both dynamics are
// read before the first return, so that the reader stands at the next part even when this one is
// skipped.
void Ply_xref_loader::readSoundSetPart(Ply_sound_catalogue& catalogue, Core_byte_reader& in,
                                       const Sound_set_header& header)
{
    const std::string name = readLowerText(in);
    const std::int32_t low = legacyDynamicLow(u32Or0(in));
    const std::int32_t high = legacyDynamicHigh(u32Or0(in));
    if (name == "null")
        return;
    const auto nso_kit = m_nso_kits.find(name);
    const auto sam_kit = m_sam_kits.find(name);
    // The order of these tests matters: the last one dereferences both kit iterators, so a missing
    // kit must be ruled out first. The path tests also ensure that the operator[] lookups below
    // find entries instead of inserting empty ones.
    const char16_t* fault = nullptr;
    if (nso_kit == m_nso_kits.end() || sam_kit == m_sam_kits.end())
        fault = u"Xref: could not find kit number for %S";
    else if (m_sam_paths.count(name) == 0)
        fault = u"Xref: could not find SAM for %S";
    else if (m_nso_paths.count(name) == 0)
        fault = u"Xref: could not find NSO for %S";
    else if (nso_kit->second != sam_kit->second)
        fault = u"Xref: kit number mismatch for %S";
    if (fault != nullptr) {
        logMessage(kLogErrors, fault, name.c_str());
        return;
    }
    const std::uint32_t kit = nso_kit->second;

    std::vector<Ply_sample_def> samples;
    float level_factor = 1.0f;
    // On failure the list is emptied, so the set ends up without samples and is dropped at the
    // end.
    if (!readLegacySamples(samples, level_factor, m_sam_paths[name], m_nso_paths[name]))
        samples.clear();
    // Looping is left to sustained sounds: end mode 0 and neither an attack nor a release. Each
    // sample is set one way or the other here, whatever loop it came with.
    const bool no_loop = header.end_mode != 0 || header.attack || header.release;
    for (Ply_sample_def& sample : samples) {
        if (no_loop)
            sample.clearLoop();
        else
            sample.loopEntireSample();
    }

    Ply_sample_set set;
    utf8ToWideTolerant(name, set.m_debug_name);
    // Kit 7 gives "S2 Kit 07.rezu". Kit 0 falls back to the bundle, so bundle 12 gives "S2 Bundled
    // 12.rezu".
    set.m_rezu_name = kit != 0 ? formatWideString(u"S2 Kit %02u.rezu", kit)
                               : formatWideString(u"S2 Bundled %02u.rezu", static_cast<unsigned>(header.bundle));
    set.m_instrument_id = header.instrument_id;
    set.m_dynamic_low = low;
    set.m_dynamic_high = high;
    set.m_attack_num = header.attack_num;
    set.m_release_num = header.release_num;
    set.m_variant_id = static_cast<std::uint32_t>(header.variant);
    // A release set plays on without a stop whatever its end mode says.
    set.m_single_shot_no_stop = header.end_mode == static_cast<std::uint8_t>(End_mode::LetRing) || header.release;
    set.m_single_shot_stop = header.end_mode == static_cast<std::uint8_t>(End_mode::NoteOff);
    // The gain of each dynamic is the table level scaled by the map's and the file's factors:
    // level 500 with factors 1.2 and 1.5 gives 0.5 * 1.8 = 0.9. A product of 1.0 is 0 dB and is
    // stored as 15 dB.
    for (std::int32_t d = 3; d <= kDynamicHighest; ++d) {
        const float level = static_cast<float>(header.dynamics->m_points[legacyDynamicPointIndex(d)].second);
        const float g = level / kDynamicsTableScale * (level_factor * header.gain_factor);
        set.setGain(d, gainToDb(g) + kLegacyGainOffsetDb);
    }
    for (const Ply_sample_def& sample : samples)
        set.addSample(sample);
    // A set with no samples, or one that does not validate, is left out without a log line here.
    // finish() runs before the set is handed to the catalogue.
    if (set.sampleCount() != 0 && set.validate()) {
        set.finish();
        catalogue.addSampleSet(set);
    }
}

bool Ply_xref_loader::readLegacySamples(std::vector<Ply_sample_def>& out, float& level_factor, const ustring& sam_path,
                                        const ustring& nso_path)
{
    std::vector<std::uint8_t> map;
    if (!readFileBytes(sam_path, map)) {
        logMessage(kLogErrors, u"Xref: could not read SAM %s", sam_path.c_str());
        return false;
    }
    // The regular-file test comes first because fopen can succeed on a directory. The File guard
    // closes the bank on every return after this, and does nothing for a null handle.
    File bank(isRegularFile(nso_path) ? std::fopen(toUtf8(nso_path).c_str(), "rb") : nullptr, &std::fclose);
    if (!bank) {
        logMessage(kLogErrors, u"Xref: could not read NSO %s", nso_path.c_str());
        return false;
    }
    return readLegacySampleBank(out, level_factor, map, bank.get(), nso_path);
}

// Joins two files by position: the i-th map record gives the pitches, the i-th directory entry the
// size, and the sample data follow the directory back to back. If the directory or the data stop
// short, the samples read so far are kept and the result is still true.
bool Ply_xref_loader::readLegacySampleBank(std::vector<Ply_sample_def>& out, float& level_factor,
                                           std::span<const std::uint8_t> sam_bytes, std::FILE* bank,
                                           const ustring& nso_path)
{
    out.clear();
    const off_t bank_size = fseeko(bank, 0, SEEK_END) == 0 ? ftello(bank) : -1;
    if (bank_size < 0 || fseeko(bank, 0, SEEK_SET) != 0) {
        logMessage(kLogErrors, u"Xref: could not read NSO %s", nso_path.c_str());
        return false;
    }
    // Definitions hold 32-bit positions within the bank.
    if (bank_size > off_t{UINT32_MAX}) {
        logMessage(kLogErrors, u"Xref: NSO %s is larger than 4 GB", nso_path.c_str());
        return false;
    }

    Core_byte_reader map(sam_bytes.data(), sam_bytes.size());
    std::uint8_t version = 0, count = 0;
    std::uint32_t level = 0;
    if (!map.readU8(version) || readText(map).empty() || !map.readU8(count))
        return false;
    if (version == kMapExtraField && !map.skip(4))
        return false;
    if (!map.readU32LE(level))
        return false;
    // The level is a percentage: 250 gives 2.5 and 600 gives 6.0, while 0 or anything above 600
    // gives 1.0.
    level_factor = level >= 1 && level <= kMapLevelMax ? static_cast<float>(level) / 100.0f : 1.0f;

    // The directory: per sample a text field and a 32-bit size.
    std::vector<std::uint8_t> directory(
        std::min<std::size_t>(std::size_t{count} * (kLegacyTextFieldBytes + 4), static_cast<std::size_t>(bank_size)));
    // The buffer is already capped at the bank's size, so a short read here means a read error and
    // not merely a small bank.
    if (std::fread(directory.data(), 1, directory.size(), bank) != directory.size())
        return false;
    Core_byte_reader dir(directory.data(), directory.size());
    std::vector<std::uint32_t> sizes;
    for (std::uint32_t i = 0; i < count; ++i) {
        readText(dir);
        std::uint32_t size = 0;
        if (!dir.readU32LE(size)) {
            logMessage(kLogErrors, u"Xref: NSO %s ends in its directory, %u of %u samples listed", nso_path.c_str(),
                       static_cast<unsigned>(i), static_cast<unsigned>(count));
            break;
        }
        sizes.push_back(size);
    }

    // The data begin where the last directory entry ended, not at the end of the buffer, which was
    // sized for the longest text fields and may reach into the data.
    std::uint64_t at = dir.position();
    for (std::uint32_t size : sizes) {
        // The map record is read before the size is checked, so that map and directory advance
        // together.
        readText(map);
        std::uint8_t pitches[3] = {0, 0, 0};  // lower, upper, base
        for (std::uint8_t& pitch : pitches) {
            pitch = u8Or0(map);
            // A stored 120 is note 60.
            if (version == kMapDoubledPitches)
                pitch = static_cast<std::uint8_t>(pitch >> 1);
        }
        // Compared with the bytes left rather than by adding. at starts within the bank and grows
        // by sizes that passed this test, so the subtraction cannot wrap, and at + size stays
        // within 32 bits for the cast below.
        if (size > static_cast<std::uint64_t>(bank_size) - at) {
            logMessage(kLogErrors, u"Xref: a sample of %u bytes runs past the end of NSO %s", size, nso_path.c_str());
            break;
        }
        Ply_sample_def def;
        if (fseeko(bank, static_cast<off_t>(at), SEEK_SET) == 0 &&
            readWavSample(def, bank, static_cast<std::uint32_t>(at + size), nso_path, true, true, kCodecWav16)) {
            // setPitches is given the base pitch first, unlike the record's order: bytes 48, 59,
            // 52 are passed as 52, 48, 59.
            def.setPitches(pitchOfNote(pitches[2]), pitchOfNote(pitches[0]), pitchOfNote(pitches[1]));
            out.push_back(def);
        }
        // Advances even when the sample could not be read, so one bad sample does not shift those
        // after it.
        at += size;
    }
    return true;
}
