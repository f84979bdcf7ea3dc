// The generated instrument lists: MIDI port and ReWire channels, the VST
// instruments of the host, the presets of the VST libraries, and the
// publishing of a rebuilt list while a reader holds the old one.
#include "ui/setup/ui_device_lists.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "playback/plugs/ply_vst_host.h"
#include "score/storage/score_storage.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "tests/score_tools/instrument_packets.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/setup/ui_folder_services.h"

#include <gtest/gtest.h>

namespace {

using setup_test::Folder_fixture;

// The path is the same for all, so tests tell the plug-ins apart by name and id.
Ply_plugin_info plugin(const char16_t* name, std::uint32_t id, bool effect = false)
{
    Ply_plugin_info info;
    info.setName(name);
    info.m_plugin_id = id;
    info.m_effect = effect;
    info.m_path = u"/plugins/x.so";
    return info;
}

// A host of the test's own whose available list is given.
struct Listed_host {
    // Fills the available list directly, without a scan for plug-ins.
    explicit Listed_host(std::vector<Ply_plugin_info> plugins) { host.pluginList().available() = std::move(plugins); }
    Ply_vst_host host;
};

// The result points into the list and is null when no group has the name. It must not be used once
// the list is changed or gone.
const UI_instrument_group* groupNamed(const UI_instrument_list& list, const char16_t* name)
{
    for (const UI_instrument_group& group : list.m_groups)
        if (group.m_name == units(name))
            return &group;
    return nullptr;
}

TEST(DeviceChannelLists, MidiPortChannelCarriesItsIdsTextsAndGroup)
{
    UI_instrument_list list;
    // An id is the port, counted from 0, times 256 plus the channel, counted from 1. So 517 is 2 *
    // 256 + 5, channel 5 of port C, and its playback link is 18 + 2 = 20.
    buildMidiChannels(list, 18);
    ASSERT_EQ(list.m_entries.size(), 64u);
    const UI_instrument_entry& entry = list.m_entries.at(517);
    EXPECT_EQ(entry.m_playback_link, 20);
    EXPECT_EQ(entry.m_midi_channel, 5);
    EXPECT_EQ(entry.m_gliss_style, 3);
    EXPECT_EQ(entry.m_instrument_id, 0u);
    EXPECT_EQ(entry.m_setup_denote, units(u"Channel 5"));
    ASSERT_EQ(entry.m_names.size(), 1u);
    EXPECT_EQ(entry.m_names[0].m_name, units(u"MIDI C: Ch. 5"));
    EXPECT_EQ(entry.m_names[0].m_abbr, units(u"C: Ch5"));
    EXPECT_EQ(entry.m_mixer_group, units(u"MIDI"));
    const UI_instrument_group* group = groupNamed(list, u"MIDI Port C");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_ids.size(), 16u);
    // The channels stand in order in the group, so index 4 is channel 5.
    EXPECT_EQ(group->m_ids[4], 517u);
    EXPECT_EQ(list.m_entries.begin()->first, 1u);
    // Port D, channel 16: 3 * 256 + 16.
    EXPECT_EQ(list.m_entries.rbegin()->first, 784u);
}

TEST(DeviceChannelLists, RewireBusChannelCarriesBusAndBothArguments)
{
    UI_instrument_list list;
    buildRewireChannels(list, 17);
    ASSERT_EQ(list.m_entries.size(), 256u);
    EXPECT_EQ(list.m_groups.size(), 16u);
    // Buses count from 1, unlike the ports: 3075 is 12 * 256 + 3, and the ids run from 257 for bus
    // 1, channel 1 to 4112 for bus 16, channel 16.
    const UI_instrument_entry& entry = list.m_entries.at(3075);
    EXPECT_EQ(entry.m_playback_link, 17);
    EXPECT_EQ(entry.m_midi_bus, 12u);
    EXPECT_EQ(entry.m_midi_channel, 3);
    EXPECT_EQ(entry.m_setup_denote, units(u"Channel 3"));
    EXPECT_EQ(entry.m_names[0].m_name, units(u"ReWire 12: Ch. 3"));
    EXPECT_EQ(entry.m_names[0].m_abbr, units(u"B12:Ch3"));
    EXPECT_EQ(list.m_groups[list.groupOfId(3075)].m_name, units(u"ReWire Bus 12"));
    EXPECT_EQ(list.m_entries.begin()->first, 257u);
    EXPECT_EQ(list.m_entries.rbegin()->first, 4112u);
}

TEST(VstInstrumentList, NoHostOrOnlyEffectsGiveNothing)
{
    UI_instrument_list list;
    // The list holds an old entry and group, to show that building clears it even when there is
    // nothing to put in.
    list.m_entries[7] = UI_instrument_entry();
    list.addToGroup(units(u"Old"), 7);
    buildVstInstruments(list, static_cast<const Ply_vst_host*>(nullptr));
    EXPECT_TRUE(list.m_entries.empty());
    EXPECT_TRUE(list.m_groups.empty());
    Listed_host effects({plugin(u"Reverb", 11, true), plugin(u"Delay", 12, true)});
    buildVstInstruments(list, &effects.host);
    EXPECT_TRUE(list.m_entries.empty());
    EXPECT_TRUE(list.m_groups.empty());
}

TEST(VstInstrumentList, SharedIdKeepsFirstEntryButBothGroupsAndNamelessIsDropped)
{
    // Alpha and Beta share an id, so the entry stays that of Alpha, which comes first, yet each
    // name gets a group with the id 42. The plug-in without a name and the effect give neither an
    // entry nor a group.
    Listed_host listed({plugin(u"Alpha", 42), plugin(u"Beta", 42), plugin(u"", 43), plugin(u"Verb", 44, true)});
    UI_instrument_list list;
    buildVstInstruments(list, &listed.host);
    ASSERT_EQ(list.m_entries.size(), 1u);
    const UI_instrument_entry& entry = list.m_entries.at(42);
    EXPECT_EQ(entry.m_playback_link, 5);
    EXPECT_EQ(entry.m_plugin_id, 42u);
    EXPECT_EQ(entry.m_setup_denote, units(u"Alpha"));
    // The plug-in's name serves both as the full name and as the abbreviation.
    EXPECT_EQ(entry.m_names[0], (UI_instrument_name_pair{units(u"Alpha"), units(u"Alpha")}));
    EXPECT_EQ(entry.m_mixer_group, units(u"VSTi"));
    EXPECT_EQ(entry.m_gliss_style, 3);
    ASSERT_EQ(list.m_groups.size(), 2u);
    EXPECT_EQ(list.m_groups[0].m_ids, std::vector<std::uint32_t>{42});
    EXPECT_EQ(list.m_groups[1].m_name, units(u"Beta"));
    EXPECT_EQ(list.m_groups[1].m_ids, std::vector<std::uint32_t>{42});
}

// The registry over the process's host: an empty build is tried again, and
// a rescan publishes a new list while the old reference stays readable.
TEST(VstInstrumentList, RegistryBuildsAgainAndRescanKeepsHeldListAlive)
{
    registerDeviceListBuilders();
    Ply_vst_host* host = getVstHost();
    ASSERT_NE(host, nullptr);
    // An effect alone gives an empty list, which the registry does not keep as final.
    host->pluginList().available() = {plugin(u"Reverb", 11, true)};
    rescanVstInstruments();
    EXPECT_TRUE(UI_instrument_list::vstInstruments().m_entries.empty());

    host->pluginList().available() = {plugin(u"Organ", 21)};
    // No rescan comes before this: the list was empty, so asking for it builds it again and finds
    // Organ.
    const UI_instrument_list& held = UI_instrument_list::vstInstruments();
    ASSERT_EQ(held.m_entries.count(21), 1u);

    host->pluginList().available() = {plugin(u"Strings", 22), plugin(u"Harp", 23)};
    EXPECT_EQ(&UI_instrument_list::vstInstruments(), &held);  // built once
    rescanVstInstruments();
    const UI_instrument_list& rescanned = UI_instrument_list::vstInstruments();
    // The rescan makes a new object and does not change the old one, so a reader holding the first
    // reference still sees Organ and its single entry.
    EXPECT_NE(&rescanned, &held);
    EXPECT_EQ(rescanned.m_entries.size(), 2u);
    ASSERT_EQ(held.m_entries.size(), 1u);
    EXPECT_EQ(held.m_entries.at(21).m_setup_denote, units(u"Organ"));
    // The host belongs to the process and outlives this test, so its list is emptied and published
    // again for the tests that follow.
    host->pluginList().available().clear();
    rescanVstInstruments();
}

TEST(DeviceChannelLists, RegistryReachesEveryPortKindAndTheBuses)
{
    registerDeviceListBuilders();
    // Each of the four kinds gives the channels of all four ports, 64 entries, not just the 16 of
    // its own port.
    for (std::int32_t kind = 18; kind <= 21; ++kind)
        EXPECT_EQ(UI_instrument_list::listOfKind(kind).m_entries.size(), 64u) << kind;
    EXPECT_EQ(UI_instrument_list::rewireChannels().m_entries.size(), 256u);
}

// ---- VST library presets

constexpr std::uint32_t kPlk = 0x50483130;
// The same four bytes in the opposite order. Presets may carry the id in this form, and the tests
// below expect it to be turned into kPlk when a setting is read.
constexpr std::uint32_t kPlkReversed = 0x30314850;
constexpr std::uint32_t kTestVsti = 0x4348495A;

// The default arguments make a usable setting: slot 0, enabled and with data. The tests change one
// of them at a time.
Core_packet pluginSetting(std::uint32_t id, std::vector<std::uint8_t> data = {1, 2, 3}, std::uint32_t slot = 0,
                          bool enabled = true)
{
    Core_packet packet(PACKET_PLUGIN_SETTING);
    EXPECT_EQ(packet.setUInt32(PROP_PLUGIN_ID, id), kPacketOk);
    EXPECT_EQ(packet.setUInt32(PROP_PLUGIN_SLOT, slot), kPacketOk);
    EXPECT_EQ(packet.setBool(PROP_PLUGIN_ENABLED, enabled), kPacketOk);
    // Empty data leaves the property out altogether, so the packet has no data property, not one
    // of length zero.
    if (!data.empty()) {
        EXPECT_EQ(packet.setUInt8Vector(PROP_PLUGIN_DATA, data), kPacketOk);
    }
    return packet;
}

class Library_presets : public Folder_fixture {
protected:
    std::filesystem::path folder(std::int32_t kind) const
    {
        return support() / "PluginData" / toUtf8(Ply_vst_host::kindFolderName(kind));
    }
    // A score file whose header holds the packets, in a part-less score.
    void writePreset(const std::filesystem::path& path, const std::vector<Core_packet>& packets)
    {
        std::filesystem::create_directories(path.parent_path());
        Score_packets_builder builder(u"Preset");
        builder.measure();
        for (const Core_packet& packet : packets)
            builder.m_document.headerPackets().pushBack(packet);
        Core_storage storage;
        // The assertion leaves only this function; a preset that cannot be written marks the test
        // as failed, but the test goes on.
        ASSERT_TRUE(writeScoreXml(storage, wide(path), builder.finish())) << toUtf8(storage.errorText());
    }
    // The host is gone when this returns, and the list goes back by value, so the tests read
    // entries that have to stand without it.
    UI_instrument_list build(std::int32_t kind, std::vector<Ply_plugin_info> plugins)
    {
        Listed_host listed(std::move(plugins));
        UI_instrument_list list;
        buildVstLibraryPresets(list, kind, &listed.host);
        return list;
    }
};

TEST_F(Library_presets, IdlessPresetsShareNineThousandAndCapitalsAreNotRead)
{
    // Neither this preset nor the next has an id, so both claim 9000 and only one entry results.
    writePreset(folder(14) / "a.scrivo", {List_instrument().text(PROP_TRACK_NAME, u"First").packet()});
    writePreset(folder(14) / "b.scrivo", {List_instrument().text(PROP_TRACK_NAME, u"Second").packet()});
    // The ending in capitals is passed over, so id 500 must be missing from the list.
    writePreset(folder(14) / "c.SCRIVO", {List_instrument(500).text(PROP_TRACK_NAME, u"Loud").packet()});
    const UI_instrument_list list = build(14, {plugin(u"Test", kTestVsti)});
    // One entry for the shared id 9000 and one for the basic staff, 9999.
    ASSERT_EQ(list.m_entries.size(), 2u);
    const UI_instrument_entry& kept = list.m_entries.at(9000);
    EXPECT_EQ(kept.m_playback_link, 14);
    EXPECT_EQ(kept.m_setup_denote, units(u"VSTi-Preset"));
    EXPECT_EQ(kept.m_mixer_group, units(u"VSTi-Preset"));
    EXPECT_FLOAT_EQ(kept.m_track_gain, -6.0f);
    EXPECT_EQ(kept.m_plugin_id, kTestVsti);
    ASSERT_EQ(kept.m_names.size(), 1u);
    // The order in which a folder lists its files is not fixed, so either preset may be the one
    // kept.
    EXPECT_TRUE(kept.m_names[0].m_name == units(u"First") || kept.m_names[0].m_name == units(u"Second"));
    EXPECT_EQ(list.m_entries.count(500), 0u);
    // Added after the presets; it names no plug-in.
    const UI_instrument_entry& basic = list.m_entries.at(9999);
    EXPECT_EQ(basic.m_instrument_id, 9999u);
    EXPECT_EQ(basic.m_playback_link, 3);
    EXPECT_EQ(basic.m_setup_denote, units(u"Basic Staff"));
    EXPECT_EQ(basic.m_names[0], (UI_instrument_name_pair{units(u"Part"), units(u"Part")}));
    EXPECT_EQ(basic.m_mixer_group, units(u"All"));
    EXPECT_EQ(basic.m_plugin_id, 0u);
}

TEST_F(Library_presets, PluginSettingsAndTheUnpluggedInstrument)
{
    // The setting holds the id in reversed byte order, and the entry must come out with kPlk and
    // this setting's own data.
    writePreset(folder(12) / "01.scrivo",
                {pluginSetting(kPlkReversed, {9, 9}),
                 List_instrument(10).text(PROP_TRACK_NAME, u"Flute").text(PROP_SETUP_GROUP, u"Winds").packet()});
    writePreset(folder(12) / "02.scrivo", {List_instrument(11).text(PROP_TRACK_NAME, u"Plain").packet()});
    // Two settings precede instrument 97. The data kept is that of the first, and its plug-in id
    // ends up 0 although both settings carry one.
    writePreset(folder(12) / "03.scrivo", {pluginSetting(kPlk), pluginSetting(kTestVsti, {7}),
                                           List_instrument(97).text(PROP_TRACK_NAME, u"Click").packet()});
    const UI_instrument_list list = build(12, {plugin(u"Library", kPlk)});
    // The instruments 10, 11 and 97, and the basic staff 9999.
    ASSERT_EQ(list.m_entries.size(), 4u);
    EXPECT_EQ(list.m_entries.at(10).m_plugin_id, kPlk);
    EXPECT_EQ(list.m_entries.at(10).m_plugin_data, (std::vector<std::uint8_t>{9, 9}));
    // This preset has no setting, so its id comes from the set of this kind and not from the
    // host's list. As numbers, 0x30314850 is smaller than 0x50483130.
    EXPECT_EQ(list.m_entries.at(11).m_plugin_id, kPlkReversed);  // the smallest id of the set
    EXPECT_EQ(list.m_entries.at(97).m_plugin_id, 0u);
    EXPECT_EQ(list.m_entries.at(97).m_plugin_data, (std::vector<std::uint8_t>{1, 2, 3}));
    const UI_instrument_group* winds = groupNamed(list, u"Winds");
    ASSERT_NE(winds, nullptr);
    EXPECT_EQ(winds->m_ids, std::vector<std::uint32_t>{10});
    // The group text of the preset has been used to put the entry in Winds, and is cleared from
    // the entry afterwards.
    EXPECT_TRUE(list.m_entries.at(10).m_setup_group_text.empty());
}

TEST_F(Library_presets, UnreadableFileEndsTheScanWithoutTheDefault)
{
    writeText(folder(14) / "bad.scrivo", "not a score at all, but long enough to be looked at");
    const UI_instrument_list list = build(14, {plugin(u"Test", kTestVsti)});
    // The basic staff is added only after a complete scan, so its absence shows that the
    // unreadable file stopped it.
    EXPECT_EQ(list.m_entries.count(9999), 0u);
    EXPECT_LE(list.m_entries.size(), 1u);  // a file listed before it may have been read
}

TEST_F(Library_presets, EmptyFolderGivesOnlyTheDefaultAndMissingPiecesGiveNothing)
{
    // The folder must exist even though it is empty: without it there would be no default entry
    // either, as the case of kind 13 below shows.
    std::filesystem::create_directories(folder(11));
    const UI_instrument_list list = build(11, {plugin(u"Play", 0x706C6179)});
    ASSERT_EQ(list.m_entries.size(), 1u);
    EXPECT_EQ(list.m_entries.count(9999), 1u);
    ASSERT_EQ(list.m_groups.size(), 1u);
    EXPECT_EQ(list.m_groups[0].m_name, units(u"Special"));
    EXPECT_EQ(list.m_groups[0].m_ids, std::vector<std::uint32_t>{9999});
    // The host has a plug-in, but none that belongs to this kind, so even the basic staff is left
    // out.
    EXPECT_TRUE(build(11, {plugin(u"Other", 1234)}).m_entries.empty());
    EXPECT_TRUE(build(13, {plugin(u"Gara", 0x47415241)}).m_entries.empty());  // no folder
    UI_instrument_list none;
    buildVstLibraryPresets(none, 11, nullptr);
    EXPECT_TRUE(none.m_entries.empty());
}

// ---- the readers of an instrument preset's packets

Core_packet_list packetsOf(std::initializer_list<Core_packet> packets)
{
    // Packets are read in the order given here, which decides the order of an entry's names.
    Core_packet_list list;
    for (const Core_packet& packet : packets)
        list.pushBack(packet);
    return list;
}

TEST(PresetPackets, OnlyAnEnabledSlotZeroSettingWithDataMakesAUserPreset)
{
    struct Case {
        const char* what;
        Core_packet setting;
        // The playback link expected after reading: 6 for a setting that can be used, 1 for the
        // others.
        std::int32_t link;
    };
    // Each refused case breaks just one condition: slot 0, enabled, data present, an id other than
    // 0.
    const Case cases[] = {
        {"slot 1", pluginSetting(kTestVsti, {1}, 1), 1},    {"disabled", pluginSetting(kTestVsti, {1}, 0, false), 1},
        {"no data", pluginSetting(kTestVsti, {}), 1},       {"no id", pluginSetting(0, {1}), 1},
        {"usable", pluginSetting(kPlkReversed, {4, 5}), 6},
    };
    for (const Case& c : cases) {
        UI_instrument_entry entry;
        // Parameters from before, to show that a usable setting clears them when it brings its own
        // data.
        entry.m_plugin_params = {0.5f};
        entry.readPresetPackets(packetsOf({c.setting}));
        EXPECT_EQ(entry.m_playback_link, c.link) << c.what;
        // The mixer group and the glissando style are the same whether or not the setting was
        // usable.
        EXPECT_EQ(entry.m_mixer_group, units(u"Preset")) << c.what;
        EXPECT_EQ(entry.m_gliss_style, 3) << c.what;
        if (c.link == 6) {
            // The setting held the reversed id, and the entry has the usual one.
            EXPECT_EQ(entry.m_plugin_id, kPlk);
            EXPECT_EQ(entry.m_plugin_data, (std::vector<std::uint8_t>{4, 5}));
            EXPECT_TRUE(entry.m_plugin_params.empty());
        }
    }
}

TEST(PresetPackets, ListInstrumentInstrumentAndRules)
{
    Core_packet instrument(PACKET_INSTRUMENT);
    instrument.setFloat(PROP_TRACK_GAIN, 2.5f);
    instrument.setString(PROP_TRACK_NAME, u"Viola");
    instrument.setString(PROP_TRACK_ABBR, u"Vla.");
    // Rules count only when name and data are both there. This packet has no data, so its name
    // must not be taken either.
    Core_packet half_rules(PACKET_RULES);
    half_rules.setString(PROP_RULES_NAME, u"Bowed");
    Core_packet rules(PACKET_RULES);
    rules.setString(PROP_RULES_NAME, u"Plucked");
    rules.setString(PROP_RULES_DATA, u"<rules/>");

    UI_instrument_entry entry;
    entry.readPresetPackets(packetsOf({List_instrument(77)
                                           .text(PROP_SETUP_DENOTE, u"Violin solo")
                                           .text(PROP_SETUP_GROUP, u"Strings")
                                           .text(PROP_MIXER_GROUP, u"Bows")
                                           .number(PROP_ORCHESTRAL_ORDER, 400)
                                           .text(PROP_TRACK_NAME, u"Violin")
                                           .text(PROP_TRACK_ABBR, u"Vln.")
                                           .packet(),
                                       instrument, half_rules}));
    EXPECT_EQ(entry.m_instrument_id, 77u);
    EXPECT_EQ(entry.m_setup_denote, units(u"Violin solo"));
    // Reading alone keeps the group text on the entry; it is the building of a library list that
    // turns it into a group and clears it.
    EXPECT_EQ(entry.m_setup_group_text, u"Strings");
    EXPECT_EQ(entry.m_mixer_group, units(u"Bows"));
    EXPECT_EQ(entry.m_orchestral_order, 400u);
    // The gain comes from the instrument packet, while the ids, groups and order come from the
    // list instrument.
    EXPECT_FLOAT_EQ(entry.m_track_gain, 2.5f);
    ASSERT_EQ(entry.m_names.size(), 2u);
    // Each of the two packets adds a name pair: the list instrument gives Violin first, then the
    // instrument packet adds Viola.
    EXPECT_EQ(entry.m_names[1], (UI_instrument_name_pair{units(u"Viola"), units(u"Vla.")}));
    EXPECT_TRUE(entry.m_rules_name.empty());
    EXPECT_TRUE(entry.m_rules_data.empty());
    // The same entry reads a second list that has only the complete rules, and now takes both name
    // and data.
    entry.readPresetPackets(packetsOf({rules}));
    EXPECT_EQ(entry.m_rules_name, u"Plucked");
    EXPECT_EQ(entry.m_rules_data, u"<rules/>");
}

}  // namespace
