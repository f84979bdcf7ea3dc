// The editing state's reload of the shared tooltip sources: the tooltip list
// and the chosen keyboard map read afresh, a missing file an empty list.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "text/text_convert.h"
#include "ui-interface/ui_tooltip_sources.h"
#include "ui/state/ui_state.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs the tooltip reload against a temporary application data folder. The folder setting and the
// published sources are shared by the whole process, so SetUp saves both before changing anything
// and TearDown puts them back. Tests write list files with writeList, choose a keyboard map and
// compare what currentTooltipSources returns after each reload.
class TooltipReload : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-tooltips-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so pattern must be a writable
        // string and is read only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_saved_folder = appDataFolder();
        m_saved_sources = currentTooltipSources();
        setAppDataFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        publishTooltipSources(*m_saved_sources);
        setAppDataFolder(m_saved_folder);
        fs::remove_all(m_folder);
    }

    // Writes the same packet several times, so a list can be recognised by its length. A failed
    // assertion leaves only this helper, not the calling test.
    void writeList(const char* folder, const char* file, const Core_packet& packet, int copies)
    {
        fs::create_directories(m_folder / folder);
        Core_packet_list list;
        for (int i = 0; i < copies; ++i)
            list.pushBack(packet);
        Core_storage storage;
        ASSERT_TRUE(
            storage.writePacketFile(utf8StringToWide((m_folder / folder / file).string()), kStorageFormatXml, list));
    }

    fs::path m_folder;
    ustring m_saved_folder;
    UI_tooltip_sources_ptr m_saved_sources;
};

TEST_F(TooltipReload, ReadsTheListAndTheChosenKeyMap)
{
    Core_packet entry(PACKET_TOOLTIP_ENTRY);
    entry.setEnumCode(PROP_UI_COMMAND, 34);
    entry.setString(PROP_TOOLTIP_TEXT, u"Undo");
    writeList("Lists", "Tooltips.tpk", entry, 2);
    Core_packet key(PACKET_KEYBOARD_MAPPING);
    key.setEnumCode(PROP_UI_COMMAND, 34);
    key.setString(PROP_KEYBOARD_SEQUENCE, u"z");
    writeList("Keymaps", "Mine.tpk", key, 3);

    UI_state state;
    state.setKeyboardMap(u"Mine");
    state.reloadTooltipSources();
    // Holding this pointer keeps the first snapshot alive while later reloads publish new ones.
    const UI_tooltip_sources_ptr first = currentTooltipSources();
    EXPECT_EQ(first->m_tooltips.count(), 2U);
    EXPECT_EQ(first->m_key_mappings.count(), 3U);

    // A map that is not there replaces the old list with an empty one; the
    // snapshot taken before stays whole.
    state.setKeyboardMap(u"Missing");
    state.reloadTooltipSources();
    EXPECT_EQ(currentTooltipSources()->m_tooltips.count(), 2U);
    EXPECT_TRUE(currentTooltipSources()->m_key_mappings.empty());
    EXPECT_EQ(first->m_key_mappings.count(), 3U);

    // Followed literally from the Keymaps folder, this path leads back to the existing Mine.tpk
    // with its three entries. The empty list therefore means the name was refused, not that the
    // file was missing.
    state.setKeyboardMap(u"../Keymaps/Mine");
    state.reloadTooltipSources();
    EXPECT_TRUE(currentTooltipSources()->m_key_mappings.empty()) << "a name never reaches outside its folder";
}

}  // namespace
