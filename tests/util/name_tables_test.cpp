/*
 * Compares the built-in percussion, layout-name and preference tables with copies written out
 * here, and tries the lookups that search them by id. The table tests move a row pointer through
 * the table in step with the expected list, so row order is checked along with content. When the
 * list runs out, the pointer must stand on an end row whose id is 0 and whose other fields are
 * zero or empty. The lookup tests then check that known ids lead to their rows and that gaps, 0
 * and ids past the end find nothing.
 */
#include "util/name_tables.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies a table name into a ustring so that it can be compared with a u"" literal.
ustring text(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

struct Sound {
    std::int32_t note;
    ustring name;
};

// Consecutive table rows that share one list of sounds. Reading the ids group after group gives
// the row order of the whole table.
struct SoundGroup {
    std::vector<std::int32_t> ids;
    std::vector<Sound> sounds;
};

// The table grouped by shared sounds, in table order.
std::vector<SoundGroup> expectedPercussion()
{
    const std::vector<Sound> highLow = {{72, u"High"}, {71, u"Low"}};
    const std::vector<Sound> highMediumLow = {{72, u"High"}, {71, u"Medium"}, {69, u"Low"}};
    const std::vector<Sound> toms = {{57, u"8"}, {53, u"10"}, {50, u"12"}, {47, u"14"}, {43, u"16"}};
    return {
        {{2500, 2501, 2506, 2507, 2508}, highLow},
        {{2512}, highMediumLow},
        {{2514, 2516, 2517, 2519, 2526, 2528, 2532, 2536, 2538}, highLow},
        {{2539}, {{76, u"High"}, {72, u"Med-High"}, {69, u"Med-Low"}, {65, u"Low"}}},
        {{2540, 2546, 2549, 2555, 2565}, highLow},
        {{2567}, {{72, u""}}},
        {{2571}, highMediumLow},
        {{2607}, {{77, u"High"}, {74, u"Med-High"}, {71, u"Medium"}, {67, u"Med-Low"}, {64, u"Low"}}},
        {{2613}, toms},
        {{2572}, toms},
        {{2690},
         {{65, u"Kick"},
          {72, u"Snare"},
          {79, u"Hi-Hat"},
          {77, u"Ride "},
          {81, u"Crash 1"},
          {76, u"Tom 1"},
          {74, u"Tom 2"},
          {69, u"Tom 3"},
          {67, u"Tom 4"},
          {83, u"Crash 2"}}},
    };
}

TEST(PercussionSoundTable, HoldsEveryInstrumentWithItsSoundsInOrder)
{
    // Advances once per id, not once per group, because each id has a row of its own.
    const TPercussion_sounds* row = percussionSoundTable;
    for (const SoundGroup& group : expectedPercussion()) {
        for (const std::int32_t id : group.ids) {
            // A wrong id ends the test here; going on would compare every later row with the wrong
            // group.
            ASSERT_EQ(row->instrumentId, id);
            for (std::size_t i = 0; i < kPercussionSoundSlots; ++i) {
                // Slots behind the group's last sound must be blank: 2500 has 72 and 71 in slots 0
                // and 1, then 0 and an empty name from slot 2 on.
                const bool used = i < group.sounds.size();
                EXPECT_EQ(row->noteNumbers[i], used ? group.sounds[i].note : 0) << id << " slot " << i;
                EXPECT_EQ(text(row->soundNames[i]), used ? group.sounds[i].name : u"") << id << " slot " << i;
            }
            ++row;
        }
    }
    // The end row follows the 27th instrument.
    EXPECT_EQ(row - percussionSoundTable, 27);
    // Id 0 marks the end of the table, so no instrument may use it.
    EXPECT_EQ(row->instrumentId, 0);
    for (std::size_t i = 0; i < kPercussionSoundSlots; ++i) {
        EXPECT_EQ(row->noteNumbers[i], 0);
        EXPECT_TRUE(row->soundNames[i].empty());
    }
}

TEST(PercussionSoundTable, KeepsTrailingBlankAndEmptyName)
{
    const TPercussion_sounds* kit = findPercussionSounds(2690);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(text(kit->soundNames[3]), u"Ride ");
    const TPercussion_sounds* single = findPercussionSounds(2567);
    ASSERT_NE(single, nullptr);
    // An empty name does not mean an unused slot: this one has note 72. The unused slot after it
    // is told by note number 0.
    EXPECT_EQ(single->noteNumbers[0], 72);
    EXPECT_TRUE(single->soundNames[0].empty());
    EXPECT_EQ(single->noteNumbers[1], 0);
}

TEST(PercussionLookUp, FindsRowsByIdWhateverTheirOrder)
{
    // Row 2613 stands directly before row 2572, so the table is not sorted by id and a search that
    // relies on ascending ids could miss rows.
    const TPercussion_sounds* toms = findPercussionSounds(2613);
    ASSERT_NE(toms, nullptr);
    EXPECT_EQ(findPercussionSounds(2572), toms + 1);
    // 2502 falls in the gap between 2501 and 2506. 0 is the id of the end row, which a lookup must
    // not hand out as a match.
    EXPECT_EQ(findPercussionSounds(2502), nullptr);
    EXPECT_EQ(findPercussionSounds(0), nullptr);
}

TEST(PercussionLookUp, GivesNoteNumberOfSlotOrZero)
{
    // Slots count from 1 here but from 0 in the row's arrays, so slot 10 is the sound at index 9,
    // "Crash 2" with note 83.
    EXPECT_EQ(percussionNoteNumber(2690, 10), 83);
    EXPECT_EQ(text(findPercussionSounds(2690)->soundNames[9]), u"Crash 2");
    EXPECT_EQ(percussionNoteNumber(2690, 1), 65);
    EXPECT_EQ(percussionNoteNumber(2500, 1), 72);
    // A slot without a sound, an unknown instrument and a slot number outside the kit's ten sounds
    // all give 0 instead of failing.
    EXPECT_EQ(percussionNoteNumber(2500, 3), 0);
    EXPECT_EQ(percussionNoteNumber(2502, 1), 0);
    EXPECT_EQ(percussionNoteNumber(2690, 0), 0);
    EXPECT_EQ(percussionNoteNumber(2690, 11), 0);
}

TEST(LayoutNames, AreTheFourViewNames)
{
    EXPECT_EQ(layoutNameFullScore, u"Full Score");
    EXPECT_EQ(layoutNameParts, u"Parts");
    EXPECT_EQ(layoutNameIPad, u"iPad");
    EXPECT_EQ(layoutNameIPhone, u"iPhone");
}

TEST(BoolPreferenceTable, HoldsEveryIdKeyAndDefault)
{
    struct Expected {
        std::int32_t id;
        ustring key;
        bool defaultValue;
    };
    const std::vector<Expected> expected = {
        {1, u"BounceSoundCloud", false},
        {2, u"StateSoundCloudLoggedIn", false},
        {3, u"ClearSpecialUpperVoice", true},
        {4, u"ClearSpecialLowerVoice", true},
        {5, u"ClearSpecialIncludeHiddenStaffs", false},
        {6, u"ClearSpecialAccidentals", false},
        {7, u"ClearSpecialArticulations", false},
        {8, u"ClearSpecialSlurs", false},
        {9, u"ClearSpecialDynamics", false},
        {10, u"ClearSpecialPedalMarkings", false},
        {11, u"ClearSpecialInstrumentChanges", false},
        {12, u"ClearSpecialVelocity", false},
        {13, u"ClearSpecialMeasureRests", false},
        {14, u"ClearSpecialTempoMarks", false},
        {15, u"ClearSpecialTempoChanges", false},
        {16, u"ClearSpecialOverdubs", false},
        {17, u"ClearSpecialRehearsalMarks", false},
        {18, u"ClearSpecialChordSymbols", false},
        {19, u"ClearSpecialTextBoxes", false},
        {20, u"ClearSpecialLyrics", false},
        {21, u"ScoreAutoScroll", false},
        {22, u"ScoreScrollWithPlayback", true},
    };
    const TBool_preference* row = uiBoolPreferenceTable;
    for (const Expected& e : expected) {
        ASSERT_EQ(row->id, e.id);
        EXPECT_EQ(text(row->key), e.key);
        EXPECT_EQ(row->defaultValue, e.defaultValue) << e.id;
        // Compares addresses: the lookup must return the table's own row, not an equal copy.
        EXPECT_EQ(findBoolPreference(e.id), row);
        ++row;
    }
    EXPECT_EQ(row - uiBoolPreferenceTable, 22);
    EXPECT_EQ(row->id, 0);
    EXPECT_TRUE(row->key.empty());
    EXPECT_FALSE(row->defaultValue);
    // 23 is one past the last id, and 0 must give null although the end row carries it.
    EXPECT_EQ(findBoolPreference(23), nullptr);
    EXPECT_EQ(findBoolPreference(0), nullptr);
}

TEST(CodePreferenceTable, HoldsExportPanelSettings)
{
    struct Expected {
        std::int32_t id;
        ustring key;
        ustring code;
    };
    const std::vector<Expected> expected = {
        {1, u"BounceFormat", u"wv16"},
        {2, u"BounceMode", u"offl"},
        {3, u"BounceTargets", u"mast"},
    };
    const TCode_preference* row = uiCodePreferenceTable;
    for (const Expected& e : expected) {
        ASSERT_EQ(row->id, e.id);
        EXPECT_EQ(text(row->key), e.key);
        EXPECT_EQ(row->defaultCode, fourCharCodeFromText(e.code)) << e.id;
        EXPECT_EQ(findCodePreference(e.id), row);
        ++row;
    }
    // Fixes the byte order without the help of the conversion function: 'w' 0x77, 'v' 0x76, '1'
    // 0x31 and '6' 0x36, with the first character in the highest byte.
    EXPECT_EQ(uiCodePreferenceTable[0].defaultCode, 0x77763136u);
    EXPECT_EQ(row - uiCodePreferenceTable, 3);
    EXPECT_EQ(row->id, 0);
    EXPECT_TRUE(row->key.empty());
    EXPECT_EQ(row->defaultCode, 0u);
    EXPECT_EQ(findCodePreference(4), nullptr);
}

}  // namespace
