// The mixer's pop-up sources over a document and a recording control: the
// lists the window's menus show and the changes their choices write.
#include "ui-win32/popups/qelscorewindow_mixer_sources.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "score/tracks/score_plugins.h"
#include "tests/playback/quiet_control.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/flat_menu.h"

#include <gtest/gtest.h>

namespace {

// Runs the mixer's pop-up sources against a model with default channels, one instrument and a
// control that reports two stereo outputs for it. Choices are made through m_sources, and their
// effect is read back from the model, from the tracks the control recorded, or from menus built
// out of the answers. rowsOf turns such a menu into strings for comparison: "*" before a checked
// row, ">" after one with a submenu and "-" for a separator. The control has to be registered as
// the dispatcher while a test runs.
std::vector<std::string> rowsOf(const Flat_menu& menu)
{
    std::vector<std::string> rows;
    for (const Flat_menu::Item& item : menu.items())
        rows.push_back(item.separator ? "-"
                                      : (item.checked ? "*" : "") + toUtf8(item.text) + (item.submenu ? ">" : ""));
    return rows;
}

class Routing_control final : public Quiet_control {
public:
    // Eight channels make four stereo pairs, which is where the four pair rows of the master
    // track's output menu come from.
    std::int32_t outputChannelCount() const override { return 8; }
    void listPluginChannels(Score_document&, std::vector<Score_channel>& channels) override
    {
        // Appends and leaves what the caller's list already holds.
        channels.insert(channels.end(), m_channels.begin(), m_channels.end());
    }
    // Records each update, so a test can tell one write from two and see the track as it was sent.
    void updateTrack(std::int32_t, const Score_track& track) override { m_updated.push_back(track); }

    std::vector<Score_channel> m_channels;
    std::vector<Score_track> m_updated;
};

bool twoPlugins(std::vector<Available_plugin>& plugins)
{
    // The third text groups plug-ins: "Echo" has none and stands in the menu itself, while "Wide"
    // is reached through the row "Space>".
    plugins = {{11, u"Echo", u""}, {12, u"Wide", u"Space"}};
    return true;
}

class MixerPopupSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
        ensureDefaultChannels(m_document, Core_packet_list());
        rebuildChannelTable(m_document);
        Score_instrument synth;
        synth.m_track_name = {'S', 'y', 'n', 't', 'h'};
        m_synth = addInstrument(m_document, synth, 0);
        // Two outputs of the same instrument, with inputs {0, 1} and {2, 3}. Their shared source
        // and name put them under one "Synth" submenu.
        for (const std::uint32_t first : {0u, 2u}) {
            Score_channel output;
            output.m_channel_source = kChannelSourcePlugin;
            output.m_source_ref = m_synth;
            output.m_source_inputs = {first, first + 1};
            output.m_track_name = synth.m_track_name;
            m_control.m_channels.push_back(output);
        }
        registerDispatcher(&m_control);
    }
    // The registered pointer is to a member of this fixture, so it is withdrawn before the fixture
    // goes.
    void TearDown() override { registerDispatcher(nullptr); }

    Score_model m_document;
    Routing_control m_control;
    // Works on m_document, so it is declared after it and destroyed before it.
    QelMixerPopupSources m_sources{m_document, twoPlugins};
    std::uint32_t m_synth = 0;
};

TEST_F(MixerPopupSources, OutputsListThePluginChannels)
{
    const std::vector<Output_channel_entry> outputs = m_sources.outputChannels(m_document.documentId());
    ASSERT_EQ(outputs.size(), 2u);
    // Channels count from zero here and from one in the menu: {2, 3} is the row "Ch 3-4".
    EXPECT_EQ(outputs[1].channels, (std::vector<std::int32_t>{2, 3}));
    EXPECT_TRUE(m_sources.outputChannels(m_document.documentId() + 1).empty()) << "another document";
    Popup_slot slot;
    buildOutputsMenu(slot, kChannelSourcePlugin, outputs, true);
    EXPECT_EQ(rowsOf(*slot.menu), (std::vector<std::string>{"Synth>", "-", "Delete Channel"}));
    ASSERT_EQ(slot.submenus.size(), 1u);
    EXPECT_EQ(rowsOf(*slot.submenus[0]), (std::vector<std::string>{"Ch 1-2", "Ch 3-4"}));
}

TEST_F(MixerPopupSources, ChosenOutputMakesAChannelAndDeleteRemovesIt)
{
    std::vector<Score_channel> before;
    copyChannels(m_document, before);
    // The last argument is the index into the listed outputs, so 1 picks the entry with inputs {2,
    // 3}. Index 2 below is one past the end and is refused.
    ASSERT_TRUE(m_sources.chooseOutput(m_document.documentId(), 0, 1));
    std::vector<Score_channel> after;
    copyChannels(m_document, after);
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto added =
        std::find_if(after.begin(), after.end(), [](const Score_channel& c) { return c.isPluginSource(); });
    ASSERT_NE(added, after.end());
    EXPECT_EQ(added->m_source_inputs, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_TRUE(m_document.settingsChanged());
    EXPECT_FALSE(m_sources.chooseOutput(m_document.documentId(), 0, 2)) << "no such entry";
    // The iterator points into the copy in after, so it stays valid while the model's own channel
    // is deleted.
    ASSERT_TRUE(m_sources.deleteChannel(m_document.documentId(), added->m_track_ref));
    std::vector<Score_channel> deleted;
    copyChannels(m_document, deleted);
    EXPECT_EQ(deleted.size(), before.size());
    EXPECT_FALSE(m_sources.deleteChannel(m_document.documentId(), 4711));
}

TEST_F(MixerPopupSources, RoutingChoiceWritesTheTrackOnce)
{
    Track_routing routing;
    bool instrument = false;
    ASSERT_TRUE(m_sources.trackRouting(m_document.documentId(), m_synth, routing, instrument));
    EXPECT_TRUE(instrument);
    // Pair index 1 stands for the output channels 2 and 3, the values expected in the recorded and
    // in the stored track.
    const Track_routing pair = chooseTrackOutput(routing, 1);
    m_sources.storeTrackRouting(m_document.documentId(), m_synth, pair);
    ASSERT_EQ(m_control.m_updated.size(), 1u);
    EXPECT_EQ(m_control.m_updated[0].m_audio_outputs, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_TRUE(m_document.settingsChanged());
    Score_track stored;
    ASSERT_TRUE(getTrack(m_document, m_synth, stored));
    // A pair of its own also sets the track's master mute in the stored track.
    EXPECT_TRUE(stored.m_master_mute);
    EXPECT_EQ(stored.m_audio_outputs, (std::vector<std::uint32_t>{2, 3}));
    // the same choice again changes nothing
    m_document.setSettingsChanged(false);
    m_sources.storeTrackRouting(m_document.documentId(), m_synth, pair);
    EXPECT_EQ(m_control.m_updated.size(), 1u);
    EXPECT_FALSE(m_document.settingsChanged());
    Popup_slot slot;
    // The master track has a routing to show but does not count as an instrument.
    ASSERT_TRUE(m_sources.trackRouting(m_document.documentId(), kMasterTrackRef, routing, instrument));
    EXPECT_FALSE(instrument);
    buildTrackOutputsMenu(slot, kMasterTrackRef, instrument, routing, m_sources.outputChannelCount(),
                          m_sources.outputsAreReWirePairs());
    EXPECT_EQ(rowsOf(*slot.menu).size(), 6u);  // Default, separator, four pairs
}

TEST_F(MixerPopupSources, EmptySlotListsPluginsAndBuiltins)
{
    std::vector<Available_plugin> plugins;
    ASSERT_TRUE(m_sources.availablePlugins(plugins));
    const Insert_slot_contents empty = m_sources.slotContents(m_document.documentId(), m_synth, 2);
    // Both values at zero mean an empty slot, which the menu shows as a checked "None" row.
    EXPECT_EQ(empty.builtin_kind, 0);
    EXPECT_EQ(empty.plugin_id, 0);
    Popup_slot slot;
    buildInsertEffectMenu(slot, m_synth, empty, plugins);
    const std::vector<std::string> rows = rowsOf(*slot.menu);
    EXPECT_EQ(rows.front(), "*None");
    // Looks for presence and not for position, so further rows do not break the test.
    for (const char* item :
         {"Reverb", "EQ", "iPad Distortion", "Amp Simulator", "Echo", "Space>", "Plug-in Manager..."})
        EXPECT_NE(std::find(rows.begin(), rows.end(), item), rows.end()) << item;
    // a built-in chosen from it is stored with its defaults
    m_sources.storeInsertEffect(m_document.documentId(), m_synth, 2, true, 3);
    EXPECT_EQ(m_sources.slotContents(m_document.documentId(), m_synth, 2).builtin_kind, 3);
    EXPECT_TRUE(m_document.settingsChanged());
    // The flag decides how the last number is read: false makes 12 a plug-in id, while true above
    // made 3 a built-in kind.
    m_sources.storeInsertEffect(m_document.documentId(), m_synth, 3, false, 12);
    EXPECT_EQ(m_sources.slotContents(m_document.documentId(), m_synth, 3).plugin_id, 12);
}

}  // namespace
