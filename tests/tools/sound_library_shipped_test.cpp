// The sound library the build converts from FluidR3_GM: every General MIDI
// program, the kit and the metronome open from the pack files as valid sets.
// It must exist: a missing library fails here rather than skipping.
#include "tools/make-sounds/kit_components.h"

#include "core/core_packet_list.h"
#include "playback/sampler/ply_sound_catalogue.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_channel.h"
#include "text/text_convert.h"
#include "tools/make-resources/shipped_resources.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Opens the converted sound library through the catalogue and checks that playback can find what
// it needs in it. The fixture first makes sure that both pack indexes exist; the test then
// validates the sets and their sample files, follows each General MIDI program from the built-in
// instrument list to its sets by base id, and ends with the kit and the metronome. This root holds
// both the Sounds and the Metronome folder.
const fs::path kResources = SCRIVO_RESOURCES_FOLDER;

class ShippedSounds : public ::testing::Test {
protected:
    // Runs once before the fixture's tests, so a library that was not built gives one message
    // saying how to build it instead of a long run of failed lookups.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(fs::exists(kResources / "Sounds" / "_samplesets.pdef") &&
                    fs::exists(kResources / "Metronome" / "_samplesets.pdef"))
            << "no sound library under " << kResources
            << ": build the sound_library target (make-sounds, from package fluid-soundfont-gm)";
    }
    static Ply_sound_catalogue open()
    {
        Ply_sound_catalogue catalogue;
        catalogue.scanLibraryFolders({utf8StringToWide((kResources / "Sounds").string()),
                                      utf8StringToWide((kResources / "Metronome").string())});
        return catalogue;
    }
};

}  // namespace

TEST_F(ShippedSounds, EveryProgramKitAndMetronomeOpenAsValidSets)
{
    const Ply_sound_catalogue catalogue = open();
    for (const auto& [id, set] : catalogue.m_sample_sets) {
        EXPECT_TRUE(set.validate()) << wideToUtf8Portable(set.m_debug_name);
        for (const Ply_sample_def& def : set.m_samples)
            EXPECT_TRUE(fs::exists(wideToUtf8Portable(def.m_file_path))) << wideToUtf8Portable(def.m_file_path);
        // The sampler transposes a set only if it has three or more samples. Kit sets and the
        // metronome play at fixed keys, so they are exempt.
        if (id != kKitInstrumentId && id != kMetronomeInstrumentId) {
            EXPECT_GE(set.m_samples.size(), 3u) << wideToUtf8Portable(set.m_debug_name) << " would not transpose";
        }
    }

    Core_packet_list packets;
    ustring error;
    // Builds the instrument list in memory from the generator, so this part does not read an
    // installed list file.
    ASSERT_TRUE(buildInstrumentListPackets(Instrument_list_file::builtin, packets, error));
    UI_instrument_list list;
    readInstrumentPackets(list, kBuiltinListKind, true, packets, "BuiltinInstruments.tpk");
    std::set<std::uint32_t> bases;
    // Programs count from 1 here, not from 0 as in a MIDI message.
    for (std::int32_t program = 1; program <= 128; ++program) {
        UI_instrument_entry entry;
        ASSERT_TRUE(list.findByGmProgram(program, entry)) << program;
        // The sampler looks a track's sets up by its base id.
        Score_instrument track;
        track.m_instrument_id = entry.m_instrument_id;
        track.updateBaseId();
        // insert() reports false for an id already present, which would mean that two programs
        // play the same sets.
        EXPECT_TRUE(bases.insert(track.m_base_id).second) << "program " << program << " shares its sounds";
        // Collects the dynamic levels covered by the program's sets together. Layers of 2 to 7 and
        // 8 to 13 give 6 + 6 = 12; a gap gives fewer, while an overlap is not counted twice.
        std::set<std::int32_t> levels;
        auto [first, last] = catalogue.m_sample_sets.equal_range(track.m_base_id);
        for (auto it = first; it != last; ++it) {
            EXPECT_EQ(it->second.m_variant_id, 0u) << "a note can ask for no variant";
            for (std::int32_t level = it->second.m_dynamic_low; level <= it->second.m_dynamic_high; ++level)
                levels.insert(level);
        }
        EXPECT_EQ(levels.size(), 12u) << "program " << program << " plays at every dynamic";
    }

    std::set<std::uint32_t> components;
    auto [kitFirst, kitLast] = catalogue.m_sample_sets.equal_range(kKitInstrumentId);
    for (auto it = kitFirst; it != kitLast; ++it)
        components.insert(it->second.m_component_id);
    // Spot-checks common drum keys. The lookup result is dereferenced directly, so a key listed
    // here must have a kit component.
    for (std::uint8_t key : {35, 36, 38, 42, 46, 49, 51})
        EXPECT_EQ(components.count(kitComponentForKey(key)->m_component), 1u) << "kit key " << int(key);

    auto [clickFirst, clickLast] = catalogue.m_sample_sets.equal_range(kMetronomeInstrumentId);
    ASSERT_EQ(std::distance(clickFirst, clickLast), 1);
    // Must hold before the two samples are indexed below; the normal click comes first and the
    // accent second.
    ASSERT_EQ(clickFirst->second.m_samples.size(), 2u);
    EXPECT_EQ(clickFirst->second.m_samples[0].m_base_pitch.midiKey(), kNormalClickPitch);
    EXPECT_EQ(clickFirst->second.m_samples[1].m_base_pitch.midiKey(), kAccentClickPitch);
    EXPECT_TRUE(fs::exists(kResources / "Sounds" / "LICENCE-FluidR3_GM.txt"));
}
