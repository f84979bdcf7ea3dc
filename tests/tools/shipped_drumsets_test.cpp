// The shipped standard drum set: byte for byte what its generator writes, a
// valid set of id 99, the kit's pieces notated on the staff, and every
// component of the converted kit reached from a notation of its own.
#include "playback/dispatcher/ply_drum_set.h"
#include "tests/support/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-drumsets/drum_set_file.h"
#include "tools/make-sounds/kit_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::filesystem::path kShipped =
    std::filesystem::path(SCRIVO_RESOURCES_FOLDER) / "Drumsets" / kStandardDrumSetFile;

TEST(ShippedDrumSets, TheStandardSetIsWhatItsGeneratorWrites)
{
    std::ifstream file(kShipped, std::ios::binary);
    ASSERT_TRUE(file) << kShipped;
    const std::string shipped((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, standardDrumSetText()) << "run make-drumsets resources";
}

Ply_drum_set shippedSet()
{
    Ply_drum_set set;
    EXPECT_TRUE(readDrumSet(set, utf8StringToWide(kShipped.string())));
    return set;
}

Score_pitch kitPitch(std::uint8_t key)
{
    Score_pitch pitch;
    pitch.spellInKey(key, 2, 1, false);
    return pitch;
}

TEST(ShippedDrumSets, EveryKitComponentIsReachedFromItsOwnNotation)
{
    const Ply_drum_set set = shippedSet();
    EXPECT_EQ(set.id(), 99u);
    EXPECT_EQ(set.sounds().size(), kKitComponentCount);
    for (const auto& [key, sound] : set.sounds())
        EXPECT_EQ(set.sounds().count(key), 1u) << toUtf8(sound.m_name) << " shares its notation";
    for (std::size_t i = 0; i < kKitComponentCount; ++i) {
        const Kit_component& row = kKitComponents[i];
        SCOPED_TRACE(row.m_name);
        Score_pitch notated = kitPitch(row.m_key);
        std::uint8_t symbol = 9;
        ASSERT_TRUE(set.findNotation(notated, symbol));
        Ply_play_event event;
        event.pitch = notated;
        event.note_symbol = symbol;
        event.techniques.insert(0x726F6C6C);  // 'roll'
        ASSERT_TRUE(applyDrumSet(set, event));
        EXPECT_EQ(event.component, row.m_component);
        EXPECT_EQ(event.pitch.midiKey(), row.m_key);
    }
}

// The kit's pieces sit where a drum-set part is read: in and just around the
// five lines, cymbals with x heads; a sound of the kit key's own pitch would
// hang far below the staff.
TEST(ShippedDrumSets, KitPiecesAreNotatedOnTheStaff)
{
    struct Case {
        std::uint8_t key;
        const char16_t* notated;
        std::uint8_t symbol;
    };
    const Case cases[] = {
        {36, u"F4", 0},  // bass drum
        {38, u"C5", 0},  // snare
        {42, u"G5", 1},  // closed hi-hat
        {46, u"G5", 4},  // open hi-hat
        {44, u"D4", 1},  // pedal hi-hat
        {49, u"A5", 1},  // crash
        {51, u"F5", 1},  // ride
        {45, u"B4", 0},  // low tom
        {65, u"F4", 2},  // high timbale, beside the bass drum
    };
    const Ply_drum_set set = shippedSet();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        Score_pitch pitch = kitPitch(c.key);
        std::uint8_t symbol = 9;
        ASSERT_TRUE(set.findNotation(pitch, symbol));
        EXPECT_EQ(toUtf8(pitch.toString()), toUtf8(c.notated));
        EXPECT_EQ(symbol, c.symbol);
    }
}

TEST(ShippedDrumSets, TheGeneratorWritesIntoAFolder)
{
    const test_support::TempFolder temp("scrivo-make-drumsets-test");
    const std::filesystem::path folder = temp.path() / "out";
    ustring error;
    ASSERT_TRUE(writeStandardDrumSet(utf8StringToWide(folder.string()), error)) << toUtf8(error);
    std::ifstream file(folder / "Drumsets" / kStandardDrumSetFile, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, standardDrumSetText());
}

}  // namespace
