// The lists of key maps, and the shipped maps read through the editing state.
#include "text/text_convert.h"
#include "ui/prefs/ui_keyboard.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include "tests/ui/temp_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The base class supplies m_folder as the data folder, and each kind of map has its own folder
// below it. A test creates only the folders it needs, so a missing one can be tested too.
class KeyMapLists : public Temp_data_folder_test {
protected:
    // The content does not matter, because the lists go by file name. The stream is a temporary
    // and closes the file at the end of the statement, before any listing.
    void touch(const char* folder, const char* name)
    {
        fs::create_directories(m_folder / folder);
        std::ofstream(m_folder / folder / name) << "x";
    }
};

TEST_F(KeyMapLists, EachFolderListsItsTpkFiles)
{
    touch("Keymaps", "English (US) Shortcuts.tpk");
    touch("Keymaps", "International Shortcuts.tpk");
    touch("Keymaps", "readme.txt");
    touch("StepEntryMaps", "Default.tpk");

    // The list starts with a stray entry, so a listing that appends instead of replacing gives
    // three entries and fails.
    std::vector<Util_listed_file> list = {Util_listed_file()};
    ASSERT_TRUE(listKeyboardMaps(list));
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The id is the entry's position. No order of names is assumed here, which is why the loop
        // checks each entry against itself.
        EXPECT_EQ(list[i].id, static_cast<std::int32_t>(i));
        EXPECT_EQ(list[i].display_name, list[i].name);
        EXPECT_EQ(list[i].path, utf8StringToWide((m_folder / "Keymaps" / (toUtf8(list[i].name) + ".tpk")).string()));
    }
    const std::int32_t english = keyboardMapIndex(u"English (US) Shortcuts");
    // This must be an ASSERT: a -1 cast to unsigned in the next line would become a huge index.
    ASSERT_GE(english, 0);
    EXPECT_EQ(keyboardMapAt(static_cast<std::uint32_t>(english)).name, u"English (US) Shortcuts");
    // Names match as a whole and with their case. Neither a lower-case spelling nor a leading part
    // finds the map.
    EXPECT_EQ(keyboardMapIndex(u"english (us) shortcuts"), -1);
    EXPECT_EQ(keyboardMapIndex(u"English"), -1);

    ASSERT_TRUE(listStepEntryMaps(list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(stepEntryMapIndex(u"Default"), 0);

    // A missing "Numpads" folder: no list, no entry.
    EXPECT_FALSE(listNumpadMaps(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(numpadMapIndex(u"Default Numpad"), -1);
}

TEST_F(KeyMapLists, IndexPastTheEndGivesAnEmptyEntry)
{
    touch("Numpads", "Default Numpad.tpk");
    // Four ways to miss: a folder that does not exist, the index just past a single entry, one
    // further out, and the largest unsigned value.
    for (const Util_listed_file& entry : {keyboardMapAt(0), numpadMapAt(1), stepEntryMapAt(7), numpadMapAt(~0u)}) {
        // The empty entry has id 0, the same as a real first entry, so a caller has to tell them
        // apart by the empty name or path.
        EXPECT_EQ(entry.id, 0);
        EXPECT_TRUE(entry.path.empty() && entry.name.empty() && entry.display_name.empty());
    }
    EXPECT_EQ(numpadMapAt(0).name, u"Default Numpad");
}

// The maps make-resources ships, chosen by their default names.
TEST(ShippedKeyMaps, DefaultMapsBindEscapeNavigationAndNoteEntry)
{
    const ustring saved = appDataFolder();
    setAppDataFolder(utf8CStringToWide(SCRIVO_RESOURCES_FOLDER));
    UI_state state;
    state.setKeyboardMap(kDefaultKeyboardMapName);
    state.setNumpadMap(kDefaultNumpadMapName);
    state.setStepEntryMap(kDefaultStepEntryMapName);
    // The names have to be set first, since this call loads the maps they select.
    state.loadKeyMaps();
    EXPECT_GT(state.keys().mappings().size(), 40u);
    EXPECT_GE(keyboardMapIndex(kDefaultKeyboardMapName), 0);
    EXPECT_GE(numpadMapIndex(kDefaultNumpadMapName), 0);
    EXPECT_GE(stepEntryMapIndex(kDefaultStepEntryMapName), 0);

    // c is 0 for a key without a character, and the key is then told by its type. Direction 1 is a
    // press and 2 a release: key type 42 gives command 4 when pressed and 5 when released.
    struct Case {
        const char* name;
        std::uint32_t mode;
        char16_t c;
        std::int32_t type;
        std::int32_t direction;
        std::int32_t command;
    };
    const Case cases[] = {
        {"Escape in select mode", kModeSelect, 0, 3, 1, 6},
        {"Escape in note entry", kModeNote, 0, 3, 1, 6},
        {"Escape in step entry", kModeStep, 0, 3, 1, 6},
        {"Left arrow navigates", kModeSelect, 0, 9, 1, 9},
        {"Down arrow navigates", kModeSelect, 0, 8, 1, 12},
        {"3 takes a quarter note", kModeNote, u'3', 1, 1, 415},
        {"numeric pad 4 an eighth", kModeNote, 0, 30, 1, 416},
        {"numeric pad enter down inserts", kModeNote, 0, 42, 1, 4},
        {"numeric pad enter up ends the insert", kModeNote, 0, 42, 2, 5},
        {"c in step entry", kModeStep, u'c', 1, 1, 240},
        {"up arrow in step entry", kModeStep, 0, 7, 1, 245},
        {"c in select mode does nothing", kModeSelect, u'c', 1, 1, 1},
    };
    for (const Case& c : cases) {
        state.modes().setMode(c.mode);
        // Each key is matched from an empty sequence, so the key of the case before cannot
        // influence it. The mode is set first because the same key differs by mode: "c" gives 240
        // in step entry and 1 in select mode.
        state.clearKeySequence();
        EXPECT_EQ(state.matchKey(c.c, c.type, c.direction), c.command) << c.name;
    }
    setAppDataFolder(saved);
}

}  // namespace
