// The shipped standard drum set: byte for byte what its generator writes, a
// valid set of id 99, and every component of the converted kit reached from
// its key whatever the notehead.
#include "playback/dispatcher/ply_drum_set.h"
#include "text/text_convert.h"
#include "tools/make-drumsets/drum_set_file.h"
#include "tools/make-sounds/kit_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::filesystem::path kShipped = std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Drumsets" / kStandardDrumSetFile;

TEST(ShippedDrumSets, TheStandardSetIsWhatItsGeneratorWrites)
{
    std::ifstream file(kShipped, std::ios::binary);
    ASSERT_TRUE(file) << kShipped;
    const std::string shipped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, standardDrumSetText()) << "run make-drumsets resources";
}

TEST(ShippedDrumSets, EveryKitComponentIsReachedFromItsKey)
{
    Ply_drum_set set;
    ASSERT_TRUE(readDrumSet(set, utf8StringToWide(kShipped.string())));
    EXPECT_EQ(set.id(), 99u);
    EXPECT_EQ(set.sounds().size(), kKitComponentCount);
    for (std::size_t i = 0; i < kKitComponentCount; ++i) {
        const Kit_component& row = kKitComponents[i];
        for (std::uint8_t symbol : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(5)}) {
            SCOPED_TRACE(row.m_name);
            Ply_play_event event;
            event.pitch.spellInKey(row.m_key, 2, 1, false);
            event.note_symbol = symbol;
            event.techniques.insert(0x726F6C6C);  // 'roll'
            ASSERT_TRUE(applyDrumSet(set, event));
            EXPECT_EQ(event.component, row.m_component);
            EXPECT_EQ(event.pitch.midiKey(), row.m_key);
        }
        Score_pitch sample;
        sample.spellInKey(row.m_key, 2, 1, false);
        std::uint8_t symbol = 9;
        ASSERT_TRUE(set.findNotation(sample, symbol));
        EXPECT_EQ(sample.midiKey(), row.m_key);
        EXPECT_EQ(symbol, 0);
    }
}

TEST(ShippedDrumSets, TheGeneratorWritesIntoAFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "scrivo-make-drumsets-test";
    std::filesystem::remove_all(folder);
    ustring error;
    ASSERT_TRUE(writeStandardDrumSet(utf8StringToWide(folder.string()), error)) << toUtf8(error);
    std::ifstream file(folder / "Drumsets" / kStandardDrumSetFile, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, standardDrumSetText());
    std::filesystem::remove_all(folder);
}

}  // namespace
