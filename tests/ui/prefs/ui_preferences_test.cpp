// Interface preferences: the defaults without a file, the values a file sets,
// what a save writes, the process-wide copy and the editing states' copies,
// and the theme list.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "text/text_convert.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"
#include "util/name_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

namespace fs = std::filesystem;

// The default codes as numbers. The file stores them as decimal text, so 0x77763136 appears as
// "2004234550" in the save test below.
constexpr std::int32_t kWv16 = 0x77763136;
constexpr std::int32_t kOffl = 0x6F66666C;
constexpr std::int32_t kMast = 0x6D617374;

// A null pointer leaves the property out altogether, which differs from setting an empty text.
// This is how a packet without a value is made.
Core_packet preference(const char16_t* name, const char16_t* value)
{
    Core_packet p(PACKET_PREFERENCE);
    if (name != nullptr)
        p.setString(PROP_PREFERENCE_NAME, name);
    if (value != nullptr)
        p.setString(PROP_PREFERENCE_VALUE, value);
    return p;
}

// Works in a temporary folder that holds the preferences file itself, with "data" below it as the
// application data folder. That subfolder is only named, not created, so the theme test can begin
// without any theme folder.
class InterfacePreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-uiprefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_saved_data = appDataFolder();
        setAppDataFolder(utf8StringToWide((m_folder / "data").string()));
    }
    void TearDown() override
    {
        setAppDataFolder(m_saved_data);
        // With an error_code the removal reports a failure instead of throwing, so cleaning up
        // cannot end the run with an exception.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    ustring folder() const { return utf8StringToWide(m_folder.string()); }
    // Returns void because a gtest ASSERT can only be used in such a function. A failure ends this
    // helper but not the test that called it. The table test calls it once for each case in the
    // same folder, so each call has to replace the file before it.
    void writeFile(const std::vector<Core_packet>& packets)
    {
        Core_packet_list list;
        for (const Core_packet& p : packets)
            list.pushBack(p);
        Core_storage storage;
        ASSERT_TRUE(storage.writePacketFile(folder() + u"/UI_preferences.tpk", kStorageFormatXml, list));
    }
    UI_preferences loaded()
    {
        UI_preferences prefs;
        // An id that no table knows is set before loading. It must be gone afterwards, which shows
        // that a load starts from the defaults and not from what the object held.
        prefs.setInteger(99, 5);
        loadInterfacePreferences(prefs, folder());
        return prefs;
    }

    fs::path m_folder;
    ustring m_saved_data;
};

TEST_F(InterfacePreferences, NoFileGivesTheDefaults)
{
    const UI_preferences prefs = loaded();
    EXPECT_TRUE(prefs.flag(kPrefScoreScrollWithPlayback));
    EXPECT_TRUE(prefs.flag(kPrefClearSpecialUpperVoice));
    EXPECT_TRUE(prefs.flag(kPrefClearSpecialLowerVoice));
    EXPECT_FALSE(prefs.flag(kPrefScoreAutoScroll));
    EXPECT_EQ(prefs.integer(kPrefBounceFormat), kWv16);
    EXPECT_EQ(prefs.integer(kPrefBounceMode), kOffl);
    EXPECT_EQ(prefs.integer(kPrefBounceTargets), kMast);
    // 22 flags and 3 integers make up the 25 rows that a save writes.
    EXPECT_EQ(prefs.flags().size(), 22u);
    EXPECT_EQ(prefs.integers().size(), 3u);  // the stray id 99 is gone
    UI_preferences reset;
    resetInterfacePreferences(reset);
    EXPECT_EQ(prefs, reset);
}

TEST_F(InterfacePreferences, FileValuesSetThePreferences)
{
    struct Case {
        const char* name;
        std::vector<Core_packet> packets;
        std::int32_t id;
        bool is_flag;
        std::int32_t expected;
    };
    // A value is read as a leading decimal number: spaces and a sign may come first, and reading
    // stops at the first character that is not a digit. "  -12abc" gives -12, while "x7" and "-"
    // have no digits and keep the default. Numbers beyond 32 bits stop at the limit. "0x" reads as
    // 0 and so turns off a flag that is on by default, and any other number, such as 2, turns a
    // flag on. When a name occurs twice, the later packet wins.
    const Case cases[] = {
        {"BounceMode 7", {preference(u"BounceMode", u"7")}, kPrefBounceMode, false, 7},
        {"BounceMode starting with a letter", {preference(u"BounceMode", u"x7")}, kPrefBounceMode, false, kOffl},
        {"BounceMode with spaces and a sign", {preference(u"BounceMode", u"  -12abc")}, kPrefBounceMode, false, -12},
        {"BounceMode beyond 32 bits",
         {preference(u"BounceMode", u"99999999999")},
         kPrefBounceMode,
         false,
         std::numeric_limits<std::int32_t>::max()},
        {"BounceMode below 32 bits",
         {preference(u"BounceMode", u"-99999999999")},
         kPrefBounceMode,
         false,
         std::numeric_limits<std::int32_t>::min()},
        {"BounceMode of a sign alone", {preference(u"BounceMode", u"-")}, kPrefBounceMode, false, kOffl},
        {"BounceMode without a value", {preference(u"BounceMode", nullptr)}, kPrefBounceMode, false, kOffl},
        {"ScoreAutoScroll 2", {preference(u"ScoreAutoScroll", u"2")}, kPrefScoreAutoScroll, true, 1},
        {"ScoreScrollWithPlayback 0x",
         {preference(u"ScoreScrollWithPlayback", u"0x")},
         kPrefScoreScrollWithPlayback,
         true,
         0},
        {"ScoreAutoScroll twice",
         {preference(u"ScoreAutoScroll", u"1"), preference(u"ScoreAutoScroll", u"0")},
         kPrefScoreAutoScroll,
         true,
         0},
        {"name in capitals is not the name", {preference(u"SCOREAUTOSCROLL", u"1")}, kPrefScoreAutoScroll, true, 0},
        {"unknown names are skipped",
         {preference(u"Other", u"1"), preference(u"BounceTargets", u"3")},
         kPrefBounceTargets,
         false,
         3},
        {"a packet of another type is read the same",
         {Core_packet(PACKET_KEYBOARD_MAPPING), preference(u"BounceFormat", u"16")},
         kPrefBounceFormat,
         false,
         16},
    };
    for (const Case& c : cases) {
        writeFile(c.packets);
        const UI_preferences prefs = loaded();
        // Brings both kinds to one integer, so a flag is expected as 0 or 1 in the table.
        const std::int32_t value = c.is_flag ? std::int32_t(prefs.flag(c.id)) : prefs.integer(c.id);
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST_F(InterfacePreferences, DamagedFileLeavesTheDefaults)
{
    // The text breaks off inside a tag. The temporary stream is closed at the end of the
    // statement, so the load sees all that was written.
    std::ofstream(m_folder / "UI_preferences.tpk") << "<?xml version=\"1.0\"?><packetlist><packet type=";
    UI_preferences defaults;
    resetInterfacePreferences(defaults);
    EXPECT_EQ(loaded(), defaults);
}

TEST_F(InterfacePreferences, SaveWritesTheTwentyFiveTableRows)
{
    UI_preferences prefs;
    resetInterfacePreferences(prefs);
    // One flag and one integer are moved off their defaults, the integer to a negative number, so
    // that the sign has to survive as text.
    prefs.setFlag(kPrefScoreAutoScroll, true);
    prefs.setInteger(kPrefBounceMode, -5);
    prefs.setFlag(77, true);  // no table row: not saved
    prefs.setInteger(77, 1);
    ASSERT_TRUE(saveInterfacePreferences(prefs, folder()));

    Core_storage storage;
    Core_packet_list list;
    ASSERT_TRUE(storage.readPacketFile(folder() + u"/UI_preferences.tpk", kStorageFormatXml, list));
    ASSERT_EQ(list.count(), 25u);
    std::size_t i = 0;
    // The cursor starts before the first packet, so next() must succeed before packet() is used.
    // The index moves along with it to pick the table row.
    for (auto c = list.cursor(); c.next(); ++i) {
        const Core_packet& p = *c.packet();
        EXPECT_EQ(p.type(), PACKET_PREFERENCE);
        ustring name;
        ustring value;
        p.getString(PROP_PREFERENCE_NAME, name);
        p.getString(PROP_PREFERENCE_VALUE, value);
        // The flags are written first, in table order, and the three integers follow. Packet 22 is
        // therefore row 0 of the integer table.
        const bool is_flag = i < 22;
        const unit_vector& key = is_flag ? uiBoolPreferenceTable[i].key : uiCodePreferenceTable[i - 22].key;
        EXPECT_EQ(name, ustring(key.begin(), key.end())) << i;
        // Only some rows have their value checked. They are found by name, cover a changed and an
        // unchanged row of each kind, and show that flags are saved as "1" or "0" and integers as
        // signed decimals.
        const std::pair<const char16_t*, const char16_t*> expected_values[] = {
            {u"ScoreAutoScroll", u"1"}, {u"ClearSpecialUpperVoice", u"1"}, {u"ClearSpecialSlurs", u"0"},
            {u"BounceMode", u"-5"},     {u"BounceFormat", u"2004234550"},
        };
        for (const auto& [expected_name, expected_value] : expected_values) {
            if (name == expected_name) {
                EXPECT_EQ(value, expected_value) << toUtf8(name);
            }
        }
    }
    UI_preferences back;
    loadInterfacePreferences(back, folder());
    prefs.setFlag(77, false);
    EXPECT_TRUE(back.flag(kPrefScoreAutoScroll));
    EXPECT_EQ(back.integer(kPrefBounceMode), -5);
    // Id 77 was set to true before the save, but has no name in the tables to be written under, so
    // it reads as false here.
    EXPECT_FALSE(back.flag(77));

    // A folder that is not there: nothing written, nothing thrown.
    EXPECT_FALSE(saveInterfacePreferences(prefs, folder() + u"/absent"));
}

TEST_F(InterfacePreferences, DefaultsByIdAndTheEndRows)
{
    EXPECT_TRUE(defaultFlagPreference(kPrefClearSpecialUpperVoice));
    EXPECT_TRUE(defaultFlagPreference(kPrefScoreScrollWithPlayback));
    EXPECT_FALSE(defaultFlagPreference(kPrefScoreAutoScroll));
    // The ids 0 and 23 lie outside the 22 flags, and 0 and 4 outside the 3 integers. Such an id
    // gives false or 0, with no error.
    EXPECT_FALSE(defaultFlagPreference(0));
    EXPECT_FALSE(defaultFlagPreference(23));
    EXPECT_EQ(defaultIntegerPreference(kPrefBounceTargets), kMast);
    EXPECT_EQ(defaultIntegerPreference(0), 0);
    EXPECT_EQ(defaultIntegerPreference(4), 0);
}

TEST_F(InterfacePreferences, EditingStatesCopyTheProcessWidePreferences)
{
    writeFile({preference(u"ScoreAutoScroll", u"1")});
    // Has to come before the first UI_state, which takes its copy of the process-wide preferences
    // when it is built.
    loadSharedInterfacePreferences(folder());
    UI_state first;
    EXPECT_TRUE(first.modes().uiPreferences().flag(kPrefScoreAutoScroll));

    // Changes the first state's own copy only. The second state, built afterwards, still gets the
    // default from the process-wide one.
    first.modes().mutableUiPreferences().setInteger(kPrefBounceMode, 7);
    UI_state second;
    EXPECT_EQ(second.modes().uiPreferences().integer(kPrefBounceMode), kOffl);
    // Makes the first state's copy the process-wide one. The second state was built before this
    // and takes the new value only when it is reset.
    first.modes().publishInterfacePreferences();
    second.reset();
    EXPECT_EQ(second.modes().uiPreferences().integer(kPrefBounceMode), 7);
    // The local 9 was never published, so adopting the process-wide preferences replaces it with
    // 7.
    second.modes().mutableUiPreferences().setInteger(kPrefBounceMode, 9);
    second.modes().adoptInterfacePreferences();
    EXPECT_EQ(second.modes().uiPreferences().integer(kPrefBounceMode), 7);

    // Saves the process-wide copy, so the file has the published 7. The flag came from the file
    // loaded at the start and must survive the whole round.
    ASSERT_TRUE(saveSharedInterfacePreferences(folder()));
    UI_preferences back;
    loadInterfacePreferences(back, folder());
    EXPECT_EQ(back.integer(kPrefBounceMode), 7);
    EXPECT_TRUE(back.flag(kPrefScoreAutoScroll));

    // Leave the process-wide copy as other tests expect it.
    loadSharedInterfacePreferences(folder() + u"/absent");
}

TEST_F(InterfacePreferences, ThemesAreTheTpkFilesOfThemes)
{
    // The stray entry must go even though the listing fails, so after a false result the list is
    // empty and not left as it was.
    std::vector<Util_listed_file> themes = {Util_listed_file()};
    EXPECT_FALSE(listThemes(themes));
    EXPECT_TRUE(themes.empty());

    const fs::path dir = m_folder / "data" / "Themes";
    fs::create_directories(dir);
    for (const char* name : {"Dark.tpk", "Parchment.tpk", "notes.txt"})
        std::ofstream(dir / name) << "x";
    ASSERT_TRUE(listThemes(themes));
    ASSERT_EQ(themes.size(), 2u);
    // Checked without regard to order, since the entries need not come in the order in which the
    // files were made.
    for (const Util_listed_file& t : themes) {
        EXPECT_TRUE(t.name == u"Dark" || t.name == u"Parchment") << toUtf8(t.name);
        EXPECT_EQ(t.path, utf8StringToWide((dir / (toUtf8(t.name) + ".tpk")).string()));
        EXPECT_EQ(findIdByName(themes, t.name), t.id);
    }
    // The lookup respects case, and -1 means that the name was not found.
    EXPECT_EQ(findIdByName(themes, u"dark"), -1);
    // Two themes have the positions 0 and 1, so 2 is the first one past the end and gives an empty
    // name.
    EXPECT_EQ(Util_listed_file::nameAt(themes, 2), u"");
    EXPECT_EQ(themeFile(u"Dark"), utf8StringToWide((dir / "Dark.tpk").string()));
    // A name that would lead out of the theme folder gets no path at all, so a caller has to be
    // ready for an empty result.
    EXPECT_EQ(themeFile(u"../Dark"), u"");
}

}  // namespace
