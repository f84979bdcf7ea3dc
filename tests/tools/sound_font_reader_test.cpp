// The SoundFont reader on fonts written here: what it keeps of a good font,
// and what it refuses or drops in a damaged one.
#include "tests/tools/sf_test_writer.h"
#include "tools/make-sounds/sf_font.h"
#include "tools/make-sounds/sf_regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Byte offset of the first chunk with this ID, or npos.
std::size_t chunkAt(const std::vector<std::uint8_t>& bytes, const char* id)
{
    // Tries each byte offset instead of walking the chunks. Adding 4 on the left, not subtracting
    // it from the size, keeps the unsigned arithmetic from wrapping on fewer than four bytes.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, id, 4) == 0)
            return i;
    return std::string::npos;
}

// Overwrites four bytes in place, low byte first as RIFF stores numbers. The vector is not grown,
// so at + 3 must lie inside it.
void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Low byte first as well: 900 is 0x0384 and is written as 84 03.
void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Uses EXPECT because ASSERT macros cannot be used in a function that returns a value. After a
// failed read the caller still gets the font, and its own checks run on whatever that holds.
Sf_font readGood(const Sf_test_font& source)
{
    Sf_font font;
    std::string error;
    EXPECT_TRUE(readSoundFont(source.bytes(), font, error)) << error;
    return font;
}

// The result points into the font passed in, so that font must outlive it; callers keep it in a
// local for the whole test.
const Sf_preset& presetOf(const Sf_font& font, int bank, int program)
{
    // Static so that the reference returned after a miss stays valid once the function has
    // returned.
    static const Sf_preset none;
    for (const Sf_preset& preset : font.m_presets)
        if (preset.m_bank == bank && preset.m_program == program)
            return preset;
    ADD_FAILURE() << "no preset " << bank << ":" << program;
    return none;
}

}  // namespace

TEST(SoundFontReader, ReadsPresetsInstrumentsAndSamples)
{
    const Sf_font font = readGood(smallTestFont());
    EXPECT_EQ(font.m_name, "Test");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(font.m_warnings.empty()) << font.m_warnings.front();
    ASSERT_EQ(font.m_presets.size(), 5u);
    ASSERT_EQ(font.m_instruments.size(), 5u);
    EXPECT_EQ(font.m_samples.size(), 12u);
    // The piano's global zone is folded into its three zones, not kept.
    ASSERT_EQ(font.m_instruments[0].m_zones.size(), 3u);
    EXPECT_EQ(font.m_instruments[0].m_zones[2].value(Sf_gen::release_vol_env, -1), 0);
    EXPECT_EQ(font.m_instruments[0].m_zones[1].m_key_low, 60);
    EXPECT_EQ(font.m_instruments[0].m_zones[1].m_key_high, 71);
    EXPECT_EQ(font.m_samples[3].m_type, kSfLeft);
    EXPECT_EQ(font.m_samples[5].m_rate, 22050u);
    EXPECT_EQ(font.m_data[font.m_samples[0].m_start + 84], 6000);  // a quarter period of the sine
}

TEST(SoundFontReader, RegionsCombineBothLevelsAndMergeStereoPairs)
{
    const Sf_font font = readGood(smallTestFont());
    std::vector<std::string> warnings;
    const std::vector<Sf_region> piano = presetRegions(font, presetOf(font, 0, 0), warnings);
    ASSERT_EQ(piano.size(), 3u);
    EXPECT_EQ(piano[2].m_key_low, 72);
    EXPECT_EQ(piano[2].m_root_key, 76);
    EXPECT_EQ(piano[2].m_attenuation_cb, 60 + 75);  // its own, and a mono sound's 3 dB of pan law
    EXPECT_TRUE(piano[0].m_loops);
    // The sine's period is 336 points, so the loop spans 20 whole periods, 6720 points, and joins
    // without a step.
    EXPECT_EQ(piano[0].m_loop_end - piano[0].m_loop_start, 20u * 336u);
    // Ten milliseconds is not a whole number of timecents (1200 * log2(0.01) is about -7972.6), so
    // the stored value is rounded and needs some tolerance.
    EXPECT_NEAR(piano[0].m_attack_seconds, 0.010, 0.0005);
    // The release generator is 0 timecents, and 2^(0 / 1200) is exactly 1 second, hence the tight
    // tolerance.
    EXPECT_NEAR(piano[0].m_release_seconds, 1.0, 1e-9);

    const std::vector<Sf_region> strings = presetRegions(font, presetOf(font, 0, 48), warnings);
    ASSERT_EQ(strings.size(), 1u);  // the two halves are one stereo region, left first
    EXPECT_EQ(font.m_samples[strings[0].m_sample].m_type, kSfLeft);
    EXPECT_EQ(font.m_samples[strings[0].m_partner].m_type, kSfRight);

    const std::vector<Sf_region> flute = presetRegions(font, presetOf(font, 0, 73), warnings);
    ASSERT_EQ(flute.size(), 1u);
    EXPECT_EQ(flute[0].m_tune_cents, 30);
    // The region keeps the rate of the source sample; bringing it to 44100 Hz is left to the
    // library conversion.
    EXPECT_EQ(flute[0].m_rate, 22050u);
    // The three calls above append to one list, so this covers them together.
    EXPECT_TRUE(warnings.empty());
}

// Each damage that leaves the file's structure untrustworthy is refused
// with a message naming it, and nothing of the font is kept.
TEST(SoundFontReader, RefusesDamagedStructure)
{
    const std::vector<std::uint8_t> good = smallTestFont().bytes();
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a SoundFont"},
        {"wrong form", [](auto& b) { std::memcpy(b.data() + 8, "WAVE", 4); }, "not a SoundFont"},
        {"riff size past end", [](auto& b) { putU32(b, 4, static_cast<std::uint32_t>(b.size())); }, "past the end"},
        {"truncated in preset data",
         [](auto& b) {
             // Cuts the tail, then rewrites the RIFF size to the new length less its 8-byte
             // header. The outer size is right again, so the refusal has to come from an inner
             // chunk that now runs past its parent.
             b.resize(b.size() - 30);
             putU32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
         },
         "longer than its parent"},
        {"odd sample data",
         [](auto& b) {
             const std::size_t at = chunkAt(b, "smpl");
             // The size field follows the four-byte ID. With 3 bytes claimed, the chunk ends among
             // its own points, and what follows it in the list is sample data instead of a chunk
             // header; the expected message is therefore about sizes, not oddness.
             putU32(b, at + 4, 3);
         },
         "longer than its parent"},
        {"missing list", [](auto& b) { std::memcpy(b.data() + chunkAt(b, "pbag"), "xbag", 4); }, "'pbag' is missing"},
        {"list not whole records",
         [](auto& b) {
             const std::size_t at = chunkAt(b, "shdr");
             // A sample header takes 46 bytes, and the 12 samples plus the closing record make 13,
             // or 598 bytes. Claiming 596 leaves the last record two bytes short.
             putU32(b, at + 4, 46 * 13 - 2);
         },
         "not a whole number of records"},
        {"bag points backwards",
         [](auto& b) {
             const std::size_t at = chunkAt(b, "ibag");
             // Skips the 8-byte chunk header and the first 4-byte bag, so the second bag's
             // generator index becomes 65520, far beyond the list.
             putU16(b, at + 8 + 4, 0xFFF0);
         },
         "outside or backwards"},
        {"header bag past list",
         [](auto& b) {
             const std::size_t at = chunkAt(b, "phdr");
             // In a preset header the bag index follows the 20-byte name, the program and the
             // bank, at byte 24. This changes the first preset's.
             putU16(b, at + 8 + 24, 900);
         },
         "outside or backwards"},
        {"no sample data", [](auto& b) { std::memcpy(b.data() + chunkAt(b, "sdta"), "xdta", 4); }, "no sample data"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so no damage carries over to the next.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        Sf_font font;
        std::string error;
        EXPECT_FALSE(readSoundFont(bytes, font, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // The font was empty before the call, so this shows that a refused read leaves no presets,
        // samples or points behind.
        EXPECT_TRUE(font.m_presets.empty() && font.m_samples.empty() && font.m_data.empty()) << c.name;
    }
}

// Damage confined to one record drops that record with a warning; the rest
// of the font is read.
TEST(SoundFontReader, DropsDamagedRecordsWithWarnings)
{
    // The damage is done to the font's description before it is written out, unlike the byte
    // patches above, so the file around the bad record stays well formed.
    struct Case {
        const char* name;
        std::function<void(Sf_test_font&)> damage;
        const char* warning;
    };
    const Case cases[] = {
        {"sample past data",
         [](Sf_test_font& f) {
             f.m_samples[0].m_loop_end = 0;
             f.m_samples[0].m_points.clear();
         },
         "outside the sample data"},
        {"sample rate 0", [](Sf_test_font& f) { f.m_samples[1].m_rate = 0; }, "sample rate 0"},
        {"loop past sample", [](Sf_test_font& f) { f.m_samples[2].m_loop_end = 9000; }, "played without a loop"},
        {"zone names missing sample", [](Sf_test_font& f) { f.m_instruments[0].m_zones[1].m_target = 40; },
         "past the list"},
        {"preset names missing instrument", [](Sf_test_font& f) { f.m_presets[1].m_zones[0].m_target = 9; },
         "past the list"},
        {"rom sample", [](Sf_test_font& f) { f.m_samples[5].m_type = 0x8001; }, "ROM"},
    };
    for (const Case& c : cases) {
        Sf_test_font source = smallTestFont();
        c.damage(source);
        Sf_font font;
        std::string error;
        ASSERT_TRUE(readSoundFont(source.bytes(), font, error)) << c.name << ": " << error;
        std::vector<std::string> warnings = font.m_warnings;
        // Some problems may be reported only when zones are turned into regions, so each preset is
        // expanded and its warnings are added to the reader's. A case passes whichever of the two
        // steps reports it.
        for (const Sf_preset& preset : font.m_presets)
            presetRegions(font, preset, warnings);
        const bool found = std::any_of(warnings.begin(), warnings.end(),
                                       [&](const std::string& w) { return w.find(c.warning) != std::string::npos; });
        EXPECT_TRUE(found) << c.name;
        // Even the preset whose zone names a missing instrument stays in the list.
        EXPECT_EQ(font.m_presets.size(), 5u) << c.name;
    }
}

// Every cut of a good font is read or refused without reading past its end
// (the sanitizer build watches the reads).
TEST(SoundFontReader, EveryTruncationIsHandled)
{
    const std::vector<std::uint8_t> good = smallTestFont().bytes();
    // An odd step lands on both even and odd offsets. The first cut is an empty file, and the full
    // length is not reached, so refusal is expected each time.
    for (std::size_t cut = 0; cut < good.size(); cut += 97) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        Sf_font font;
        std::string error;
        // A cut that keeps the first 8 bytes still carries the size of the whole font, which now
        // points past the end.
        EXPECT_FALSE(readSoundFont(bytes, font, error)) << cut;
        EXPECT_FALSE(error.empty()) << cut;
    }
}
