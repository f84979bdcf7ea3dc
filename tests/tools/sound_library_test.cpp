// The small test font converted into a sound library and opened through the
// catalogue as the sampler opens it: the sets, their pitches, ranges, loops
// and dynamics, the kit, the metronome, the rules; and a bad font that
// leaves the library as it was.
#include "tests/tools/sf_test_writer.h"
#include "tests/tools/temp_folder.h"
#include "tools/make-sounds/kit_components.h"
#include "tools/make-sounds/sound_layers.h"
#include "tools/make-sounds/sound_library.h"

#include "playback/destination/ply_midi_rules.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Writes a small SoundFont to a temporary folder, converts it into Sounds and Metronome folders
// and checks the result through the sampler's catalogue. The fixture's SetUp writes the font and
// sets the paths; a test then calls convert() before open(), and looks sets up by instrument id.
// Each test converts afresh, and one replaces the font file between conversions to see what a
// failure leaves behind.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Moves the user data folder into the temporary folder, so the sampler cache belongs to
        // the test and not to the person running it. The variable applies to the whole process, so
        // TearDown removes it.
        setenv("XDG_DATA_HOME", (m_temp.path() / "data").c_str(), 1);
        m_font = m_temp.path() / "test.sf2";
        writeBytes(m_font, smallTestFont().bytes());
        m_sounds = m_temp.path() / "Sounds";
        m_metronome = m_temp.path() / "Metronome";
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    // Reads whatever m_font holds at the time of the call, so a test can rewrite that file and
    // convert again. The report is dropped; only success and the error text matter here.
    bool convert(std::string& error)
    {
        Sound_library_report report;
        return convertSoundFontFile(m_font, m_sounds, m_metronome, report, error);
    }
    // With packs it opens the library folders as the sampler does; without, it scans the files of
    // each folder. Both routes should give the same sets.
    Ply_sound_catalogue open(bool packs) const
    {
        Ply_sound_catalogue catalogue;
        if (packs) {
            catalogue.scanLibraryFolders({utf8StringToWide(m_sounds.string()), utf8StringToWide(m_metronome.string())});
        } else {
            for (const fs::path& folder : {m_sounds, m_metronome})
                catalogue.scanFolder(utf8StringToWide(folder.string()), Ply_sample_set{}, false);
        }
        return catalogue;
    }
    // The pointers lead into the catalogue, which must outlive them. Several sets may share an id,
    // as velocity layers do, and an unknown id gives an empty list.
    static std::vector<const Ply_sample_set*> setsOf(const Ply_sound_catalogue& catalogue, std::uint32_t id)
    {
        std::vector<const Ply_sample_set*> out;
        auto [first, last] = catalogue.m_sample_sets.equal_range(id);
        for (auto it = first; it != last; ++it)
            out.push_back(&it->second);
        return out;
    }

    // A new fixture is built for each test, so each starts with an empty folder and no library.
    Temp_folder m_temp;
    fs::path m_font, m_sounds, m_metronome;
};

constexpr std::uint32_t kPianoId = 2100;
constexpr std::uint32_t kStringsId = 2206;

}  // namespace

TEST_F(SoundLibrary, PitchedSetsKeepPitchesRangesAndLoops)
{
    std::string error;
    ASSERT_TRUE(convert(error)) << error;
    const Ply_sound_catalogue catalogue = open(true);
    const std::vector<const Ply_sample_set*> piano = setsOf(catalogue, kPianoId);
    ASSERT_EQ(piano.size(), 1u);
    const Ply_sample_set& set = *piano[0];
    EXPECT_EQ(set.m_dynamic_low, 2);
    EXPECT_EQ(set.m_dynamic_high, 13);
    EXPECT_LT(set.m_gain_low, set.m_gain_high) << "softer dynamics play softer";
    ASSERT_EQ(set.m_samples.size(), 3u);
    // The key ranges meet without gap or overlap: 0 to 59, 60 to 71, 72 to 127. Each loop is 20
    // periods of its sine; at 44100 Hz a period of 126 points is 350 Hz, close to key 65.
    struct Expected {
        int base, low, high;
        std::uint32_t loopLength;
    } expected[] = {{48, 0, 59, 20 * 336}, {65, 60, 71, 20 * 126}, {76, 72, 127, 20 * 66}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Ply_sample_def& def = set.m_samples[i];
        EXPECT_EQ(def.m_base_pitch.midiKey(), expected[i].base) << i;
        EXPECT_EQ(def.m_lower_pitch.midiKey(), expected[i].low) << i;
        EXPECT_EQ(def.m_upper_pitch.midiKey(), expected[i].high) << i;
        EXPECT_EQ(def.m_sample_rate, 44100u) << i;
        // The loop's last frame is inclusive in the file.
        EXPECT_EQ(def.m_loop_end + 1 - def.m_loop_begin, expected[i].loopLength) << i;
    }
}

// Each level plays as loud as a General MIDI player plays the velocity the
// MIDI export sends for it (40 log10(v / 127) dB, no softer than -30 dB), so
// an exported file and the render agree; the piano's one zone has no
// attenuation of its own, but plays a mono sample alone at its keys, 3 dB
// down for the pan law.
TEST_F(SoundLibrary, LevelsPlayAtTheVelocitiesTheMidiLinksSend)
{
    std::string error;
    ASSERT_TRUE(convert(error)) << error;
    const Ply_sound_catalogue catalogue = open(true);
    const std::vector<const Ply_sample_set*> piano = setsOf(catalogue, kPianoId);
    ASSERT_EQ(piano.size(), 1u);
    for (std::int32_t level = 2; level <= 13; ++level) {
        const std::uint8_t sent = noteVelocity(-1.0f, defaultVelocityMap(), static_cast<float>(level), 0);
        // The converter's velocity for a level must match the one the playback rules send, or the
        // gain below would be worked out for another loudness.
        EXPECT_EQ(velocityOfLevel(level), sent) << "level " << level;
        // Velocity 80 gives 40 * log10(80 / 127), about -8.03 dB, and -11.03 dB after the 3 dB for
        // pan. The floor applies from velocity 22 down and before the pan loss, so the lowest
        // expected gain is -33 dB.
        const double expected = std::max(-30.0, 40.0 * std::log10(sent / 127.0)) - 75 * 0.04;
        EXPECT_NEAR(piano[0]->gainAt(static_cast<float>(level)), expected, 0.01) << "level " << level;
    }
}

TEST_F(SoundLibrary, RatesTuningStereoAndVelocityLayers)
{
    std::string error;
    ASSERT_TRUE(convert(error)) << error;
    const Ply_sound_catalogue catalogue = open(true);
    // The checks in the loop run only for sets whose name matches, so these counts are needed to
    // show that the sets were there at all.
    std::size_t stereo = 0, resampled = 0, trumpetLayers = 0;
    for (const auto& [id, set] : catalogue.m_sample_sets) {
        if (set.m_debug_name.find(u"Test Strings") != ustring::npos) {
            ++stereo;
            EXPECT_EQ(set.m_samples.at(0).m_sample_channels, 2u);
            // The strings keep their 48000 Hz, while the flute's 22050 Hz is raised to 44100.
            EXPECT_EQ(set.m_samples.at(0).m_sample_rate, 48000u);
            EXPECT_EQ(id, kStringsId) << "program 49 has an instrument of its own";
            EXPECT_EQ(set.m_variant_id, 0u);
        }
        if (set.m_debug_name.find(u"Test Flute") != ustring::npos) {
            ++resampled;
            // One zone still gives three definitions, or the sampler would not transpose it.
            ASSERT_EQ(set.m_samples.size(), 3u);
            for (const Ply_sample_def& def : set.m_samples) {
                EXPECT_EQ(def.m_sample_rate, 44100u);
                // The 30 cents of tuning go into the resampled points, so the base pitch stays on
                // a whole key. The loop shrinks with them, from 2000 to 1965.6 points, rounded to
                // 1966.
                EXPECT_EQ(def.m_base_pitch.midiKey(), 69);
                // 1000 points at 22050 Hz, 30 cents sharp: 1000 / (2^(30/1200) / 2).
                EXPECT_EQ(def.m_loop_end + 1 - def.m_loop_begin, 1966u);
            }
        }
        if (set.m_debug_name.find(u"Test Trumpet") != ustring::npos) {
            ++trumpetLayers;
            const bool soft = set.m_dynamic_low == 2;
            // The two layers split the twelve levels evenly, 2 to 7 and 8 to 13, without overlap.
            EXPECT_EQ(set.m_dynamic_high, soft ? 7 : 13) << "mf is sent as velocity 80: the loud zone's";
            if (!soft) {
                EXPECT_EQ(set.m_dynamic_low, 8);
            }
        }
    }
    EXPECT_EQ(stereo, 1u);
    EXPECT_EQ(resampled, 1u);
    EXPECT_EQ(trumpetLayers, 2u);
}

TEST_F(SoundLibrary, KitComponentsMetronomeAndRules)
{
    std::string error;
    ASSERT_TRUE(convert(error)) << error;
    const Ply_sound_catalogue catalogue = open(true);
    std::vector<int> keys;
    for (const Ply_sample_set* set : setsOf(catalogue, kKitInstrumentId)) {
        ASSERT_EQ(set->m_samples.size(), 1u);
        const Ply_sample_def& def = set->m_samples[0];
        const int key = def.m_base_pitch.midiKey();
        keys.push_back(key);
        // The kick's zone covers keys 35 and 36 from root 36: key 35 is the
        // 2000-point kick a semitone down.
        if (key == 35 || key == 36) {
            // A semitone down stretches 2000 points to about 2118.9; the tolerance leaves room for
            // rounding to whole frames.
            EXPECT_NEAR(def.m_sample_frames, key == 36 ? 2000.0 : 2000.0 * std::exp2(1.0 / 12.0), 1.5) << key;
        }
        // The range is the single base key, so a drum sound is not transposed to its neighbours.
        EXPECT_EQ(def.m_lower_pitch.midiKey(), key);
        EXPECT_EQ(def.m_upper_pitch.midiKey(), key);
        ASSERT_NE(kitComponentForKey(static_cast<std::uint8_t>(key)), nullptr);
        EXPECT_EQ(set->m_component_id, kitComponentForKey(static_cast<std::uint8_t>(key))->m_component);
        EXPECT_TRUE(set->m_component_req);
        EXPECT_TRUE(set->letRing());
    }
    // Sets with the same id come in no promised key order. Comparing sorted vectors also catches a
    // key that occurs twice, which a set would hide.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{33, 34, 35, 36, 38}));

    const std::vector<const Ply_sample_set*> metronome = setsOf(catalogue, kMetronomeInstrumentId);
    ASSERT_EQ(metronome.size(), 1u);
    ASSERT_EQ(metronome[0]->m_samples.size(), 2u);
    EXPECT_EQ(metronome[0]->m_samples[0].m_base_pitch.midiKey(), 71);  // normal click, B4
    EXPECT_EQ(metronome[0]->m_samples[1].m_base_pitch.midiKey(), 72);  // accent, C5

    const Ply_rule_node* rules = catalogue.m_rules.findRuleSet(kPianoId);
    ASSERT_NE(rules, nullptr);
    ASSERT_EQ(rules->m_rules.size(), 1u);
    // The modifiers may come in any order, so each is matched by its four-letter code and ticked
    // off; one that is absent leaves its flag false.
    bool attack = false, release = false;
    for (const Ply_rule_mod& mod : rules->m_rules[0].m_mods) {
        if (mod.m_type == static_cast<std::int32_t>(plyCode("adur")))
            attack = std::abs(mod.m_value1 - 0.01) < 0.001;
        if (mod.m_type == static_cast<std::int32_t>(plyCode("rdur")))
            release = std::abs(mod.m_value1 - 1.0) < 0.001;
    }
    EXPECT_TRUE(attack && release) << "the piano's 10 ms attack and 1 s release";
    EXPECT_NE(catalogue.m_rules.findRuleEnvelope(plyCode("atk1")), nullptr);
}

// The pack files hold what a scan of the folders' files finds.
TEST_F(SoundLibrary, PackFilesOpenAsTheFullScan)
{
    std::string error;
    ASSERT_TRUE(convert(error)) << error;
    const Ply_sound_catalogue packs = open(true);
    const Ply_sound_catalogue scan = open(false);
    ASSERT_EQ(packs.m_sample_sets.size(), scan.m_sample_sets.size());
    EXPECT_EQ(packs.sampleCount(), scan.sampleCount());
    // Pairs of id and name in a multiset make the comparison independent of the order in which
    // each route added its sets, and still count repeated pairs.
    std::multiset<std::pair<std::uint32_t, ustring>> a, b;
    for (const auto& [id, set] : packs.m_sample_sets)
        a.insert({id, set.m_debug_name});
    for (const auto& [id, set] : scan.m_sample_sets)
        b.insert({id, set.m_debug_name});
    EXPECT_EQ(a, b);
}

TEST_F(SoundLibrary, BadFontLeavesTheLibraryAndRewriteDropsTheCache)
{
    std::string error;
    ASSERT_TRUE(convert(error)) << error;
    const std::size_t before = open(true).m_sample_sets.size();
    std::vector<std::uint8_t> bad = smallTestFont().bytes();
    // Half the font keeps the RIFF size of the whole, so the reader refuses it.
    bad.resize(bad.size() / 2);
    writeBytes(m_font, bad);
    EXPECT_FALSE(convert(error));
    EXPECT_NE(error.find("test.sf2"), std::string::npos) << error;
    // The failed conversion must leave the earlier library in place and able to open, with no
    // half-written folder beside it.
    EXPECT_EQ(open(true).m_sample_sets.size(), before);
    EXPECT_FALSE(fs::exists(m_temp.path() / "Sounds.new"));

    const fs::path cache = m_temp.path() / "data" / "Scrivo Music" / "SamplerDef64.cache";
    // A file stream does not create folders, so the cache's parent has to exist first. The content
    // is only a marker; the test asks whether the file is still there.
    fs::create_directories(cache.parent_path());
    std::ofstream(cache) << "old";
    // Restores the good font, since the next conversion has to succeed for the cache to be
    // dropped.
    writeBytes(m_font, smallTestFont().bytes());
    ASSERT_TRUE(convert(error)) << error;
    EXPECT_FALSE(fs::exists(cache)) << "the cache describes the old library";
    EXPECT_EQ(open(true).m_sample_sets.size(), before);
}
