// A document's plug-in settings through the dispatcher: loading what the
// packets name, restoring and storing state, and the bank export.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_preset_item.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace vst_test;

constexpr std::uint32_t kTrack = 301;
const std::uint32_t kChunkyId = std::uint32_t(vst::fourCc('T', 'f', 'x', 'c'));

class Dispatcher_plugins : public Host_test {
protected:
    void SetUp() override
    {
        Host_test::SetUp();
        Ply_engine_config config;
        dispatcher = std::make_unique<Ply_dispatcher>(config);
        host->setFolders({utf8StringToWide(moduleFolder().string())});
        Score_instrument instrument;
        instrument.m_track_ref = kTrack;
        instrument.m_instrument_id = 77;
        instrument.m_playback_link = kLinkVsti;
        model.trackTables().m_instruments.push_back(instrument);
    }
    void TearDown() override
    {
        dispatcher.reset();
        Host_test::TearDown();
    }
    void listChunky(std::uint32_t id)
    {
        Ply_plugin_info info;
        info.setName(u"Chunky");
        info.m_path = modulePath("test_fx_chunks");
        info.m_plugin_id = id;
        host->pluginList().available().push_back(info);
    }
    Core_packet& addSetting(std::uint32_t slot, std::uint32_t id)
    {
        Core_packet packet = makePluginSetting(kTrack, slot);
        packet.setUInt32(PROP_PLUGIN_ID, id);
        packet.setBool(PROP_PLUGIN_ENABLED, true);
        model.headerPackets().pushBack(packet);
        return *findPluginSlot(model, kTrack, slot);
    }
    std::int32_t doc() const { return model.documentId(); }
    // Chunky listed and loaded at slot 1 from a setting holding 40 bytes of state.
    Core_packet& loadChunkyWithState()
    {
        listChunky(kChunkyId);
        Core_packet& setting = addSetting(1, kChunkyId);
        setting.setUInt8Vector(PROP_PLUGIN_DATA, std::vector<std::uint8_t>(40, 9));
        std::vector<ustring> messages;
        dispatcher->loadPlugins(model, messages);
        return setting;
    }

    Score_model model;
    std::unique_ptr<Ply_dispatcher> dispatcher;
};

TEST_F(Dispatcher_plugins, MissingPluginIsReportedUnderItsNormalisedId)
{
    addSetting(1, 0x30314850u);
    Core_packet& named = addSetting(2, 0x11223344u);
    named.setString(PROP_PLUGIN_DISPLAY_NAME, u"Echo");
    std::vector<ustring> messages;
    dispatcher->loadPlugins(model, messages);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find(u"with ID 1346908464;"), ustring::npos);
    EXPECT_NE(messages[1].find(u"the plug-in Echo;"), ustring::npos);
    EXPECT_TRUE(host->instances().empty());

    // Listed under the byte-reversed ID, the same setting loads.
    listChunky(0x50483130u);
    messages.clear();
    dispatcher->loadPlugins(model, messages);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(host->findInstance(doc(), kTrack, 1).isLive());
}

TEST_F(Dispatcher_plugins, LoadingTwiceKeepsTheInstanceAndStateGoesInOnce)
{
    Core_packet& setting = loadChunkyWithState();
    std::vector<ustring> messages;
    const Ply_vst_instance first = host->findInstance(doc(), kTrack, 1);
    ASSERT_TRUE(first.isLive());
    dispatcher->loadPlugins(model, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(host->findInstance(doc(), kTrack, 1).m_instance_number, first.m_instance_number);

    Test_plugin_state* state = stateOf(first);
    state->chunk_bytes_set = 0;
    dispatcher->applyPluginStates(model);
    EXPECT_EQ(state->chunk_bytes_set, 40);
    state->chunk_bytes_set = 0;
    dispatcher->applyPluginStates(model);
    EXPECT_EQ(state->chunk_bytes_set, 0);

    // A built-in effect in the slot makes it no plug-in: the instance goes.
    setting.setEnumCode(PROP_BUILTIN_EFFECT, 3);
    dispatcher->loadPlugins(model, messages);
    EXPECT_FALSE(host->findInstance(doc(), kTrack, 1).isLive());
    dispatcher->loadBuiltinEffects(model);
    EXPECT_NE(host->findBuiltinEffect({doc(), std::int32_t(kTrack), 1}), nullptr);
    dispatcher->clearBuiltinEffects(std::uint32_t(doc()));
    EXPECT_EQ(host->findBuiltinEffect({doc(), std::int32_t(kTrack), 1}), nullptr);
}

// The editor windows' calls: the description of the plug-in at a key, from
// the plug-in list or, for a plug-in the list lacks, from its own answers.
TEST_F(Dispatcher_plugins, PluginInfoDescribesThePluginAtTheKey)
{
    listChunky(kChunkyId);
    host->pluginList().available().back().m_vendor = "Listed Works";
    addSetting(1, kChunkyId);
    std::vector<ustring> messages;
    dispatcher->loadPlugins(model, messages);
    ASSERT_TRUE(host->findInstance(doc(), kTrack, 1).isLive());

    Ply_plugin_record record;
    ASSERT_EQ(dispatcher->pluginInfo(doc(), kTrack, 1, record), 1);
    EXPECT_EQ(record.m_description.m_name, u"Chunky");
    EXPECT_EQ(record.m_description.m_vendor, "Listed Works");
    EXPECT_EQ(record.m_description.m_path, modulePath("test_fx_chunks"));
    EXPECT_EQ(record.m_description.m_plugin_id, kChunkyId);
    EXPECT_EQ(record.m_instance_number, host->findInstance(doc(), kTrack, 1).m_instance_number);
    EXPECT_EQ(record.m_version, 3);
    EXPECT_EQ(record.m_programs, 1);
    EXPECT_EQ(record.m_parameters, 10);
    EXPECT_EQ(record.m_inputs, 2);
    EXPECT_EQ(record.m_outputs, 2);
    EXPECT_TRUE(record.m_has_editor);

    // Not listed: what the plug-in says of itself.
    Ply_plugin_info synth;
    synth.m_path = modulePath("test_synth");
    synth.m_plugin_id = std::uint32_t(vst::fourCc('T', 's', 'y', 'n'));
    host->pluginList().available().push_back(synth);
    Ply_vst_instance instance = host->loadInstance(synth.m_plugin_id);
    ASSERT_TRUE(host->openInstance(instance));
    instance.m_document_id = doc();
    instance.m_track_reference = kTrack;
    host->addInstance(instance);
    host->pluginList().available().clear();
    ASSERT_EQ(dispatcher->pluginInfo(doc(), kTrack, 0, record), 1);
    EXPECT_EQ(record.m_description.m_name, u"Synthy");
    EXPECT_EQ(record.m_description.m_vendor, "Test Works");
    EXPECT_EQ(record.m_description.m_product, "Test Product");
    EXPECT_EQ(record.m_description.m_plugin_id, synth.m_plugin_id);
    EXPECT_FALSE(record.m_description.m_effect);

    // No plug-in at the key: 0, and the record is emptied.
    const struct {
        std::int32_t document;
        std::int32_t track;
        std::int32_t slot;
    } absent[] = {{doc(), kTrack, 2}, {doc(), 999, 1}, {doc(), -1, 1}, {doc() + 1, kTrack, 1}};
    for (const auto& key : absent) {
        SCOPED_TRACE(testing::Message() << key.document << " " << key.track << " " << key.slot);
        record.m_description.setName(u"left over");
        record.m_programs = 7;
        EXPECT_EQ(dispatcher->pluginInfo(key.document, key.track, key.slot, record), 0);
        EXPECT_TRUE(record.m_description.m_name.empty());
        EXPECT_EQ(record.m_description.m_plugin_id, 0u);
        EXPECT_EQ(record.m_programs, 0);
    }
}

// The value is a program of the plug-in, which it then reports.
TEST_F(Dispatcher_plugins, PluginCommandSelectsAProgramThePluginReports)
{
    loadChunkyWithState();
    const Ply_vst_instance instance = host->findInstance(doc(), kTrack, 1);
    ASSERT_TRUE(instance.isLive());
    const std::int32_t own_programs = instance.m_effect->numPrograms;
    instance.m_effect->numPrograms = 8;
    Ply_plugin_record record;

    EXPECT_EQ(dispatcher->pluginCommand(doc(), kTrack, 1, 5), 1);
    ASSERT_EQ(dispatcher->pluginInfo(doc(), kTrack, 1, record), 1);
    EXPECT_EQ(record.m_program, 5);
    EXPECT_EQ(dispatcher->pluginCommand(doc(), kTrack, 1, 7), 1);
    dispatcher->pluginInfo(doc(), kTrack, 1, record);
    EXPECT_EQ(record.m_program, 7);

    // Refused without reaching the plug-in: not one of its programs, or no
    // plug-in at the key.
    Test_plugin_state* state = stateOf(instance);
    state->opcode_count = 0;
    const struct {
        std::int32_t track;
        std::int32_t slot;
        std::int32_t value;
    } refused[] = {{kTrack, 1, 8}, {kTrack, 1, -1}, {kTrack, 2, 0}, {999, 1, 0}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.track << " " << c.slot << " " << c.value);
        EXPECT_EQ(dispatcher->pluginCommand(doc(), c.track, c.slot, c.value), 0);
    }
    EXPECT_EQ(state->opcode_count, 0);
    dispatcher->pluginInfo(doc(), kTrack, 1, record);
    EXPECT_EQ(record.m_program, 7);

    // A plug-in that throws answers 0 and is marked failed.
    state->throw_on_opcode = vst::effSetProgram;
    EXPECT_EQ(dispatcher->pluginCommand(doc(), kTrack, 1, 2), 0);
    EXPECT_TRUE(host->findInstance(doc(), kTrack, 1).m_failed);
    state->throw_on_opcode = -1;
    instance.m_effect->numPrograms = own_programs;
}

TEST_F(Dispatcher_plugins, BufferChangeSuspendsResizesAndResumesEveryPlugin)
{
    listChunky(kChunkyId);
    addSetting(1, kChunkyId);
    std::vector<ustring> messages;
    dispatcher->loadPlugins(model, messages);
    const Ply_vst_instance instance = host->findInstance(doc(), kTrack, 1);
    ASSERT_TRUE(instance.isLive());
    Test_plugin_state* state = stateOf(instance);
    state->opcode_count = 0;
    ASSERT_EQ(dispatcher->setBufferFrames(256), 256);
    EXPECT_EQ(std::vector<int>(state->opcodes, state->opcodes + state->opcode_count),
              (std::vector<int>{vst::effMainsChanged, vst::effSetBlockSize, vst::effMainsChanged}));
    EXPECT_EQ(dispatcher->bufferFrames(), 256);
}

TEST_F(Dispatcher_plugins, PluginInstrumentOutputsBecomeChannelPairs)
{
    const struct {
        std::int32_t outputs;
        std::vector<std::vector<std::uint32_t>> inputs;
    } cases[] = {{2, {{0, 1}}}, {5, {{0, 1}, {2, 3}, {4}}}, {0, {}}};
    Ply_plugin_info info;
    info.setName(u"Synthy");
    info.m_path = modulePath("test_synth");
    info.m_plugin_id = std::uint32_t(vst::fourCc('T', 's', 'y', 'n'));
    host->pluginList().available().push_back(info);
    Ply_vst_instance instance = host->loadInstance(info.m_plugin_id);
    ASSERT_TRUE(host->openInstance(instance));
    instance.m_document_id = doc();
    instance.m_track_reference = kTrack;
    host->addInstance(instance);
    // A track of the score that plays no plug-in gives no channel.
    Score_instrument sampled;
    sampled.m_track_ref = kTrack + 1;
    model.trackTables().m_instruments.push_back(sampled);
    const std::int32_t own_outputs = instance.m_effect->numOutputs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs);
        instance.m_effect->numOutputs = c.outputs;
        std::vector<Score_channel> channels;
        dispatcher->listPluginChannels(model, channels);
        ASSERT_EQ(channels.size(), c.inputs.size());
        for (std::size_t i = 0; i < channels.size(); ++i) {
            EXPECT_EQ(channels[i].m_channel_source, kChannelSourcePlugin);
            EXPECT_EQ(channels[i].m_source_ref, kTrack);
            EXPECT_EQ(channels[i].m_track_ref, kTrack);  // a copy of the instrument's track
            EXPECT_EQ(channels[i].m_source_inputs, c.inputs[i]);
        }
    }
    instance.m_effect->numOutputs = own_outputs;
}

TEST_F(Dispatcher_plugins, StoredStateReachesOnlyTheEnabledPluginItsSettingNames)
{
    Core_packet& setting = loadChunkyWithState();
    const Ply_vst_instance instance = host->findInstance(doc(), kTrack, 1);
    ASSERT_TRUE(instance.isLive());
    Test_plugin_state* state = stateOf(instance);
    state->chunk_bytes_set = 0;
    // The setting now names another plug-in: the bytes are not this one's.
    setting.setUInt32(PROP_PLUGIN_ID, 0x11223344u);
    dispatcher->applyPluginStates(model);
    EXPECT_EQ(state->chunk_bytes_set, 0);
    EXPECT_FALSE(host->findInstance(doc(), kTrack, 1).m_state_restored);
    // Disabled: the instance is closed and gets nothing.
    setting.setUInt32(PROP_PLUGIN_ID, kChunkyId);
    setting.setBool(PROP_PLUGIN_ENABLED, false);
    dispatcher->applyPluginStates(model);
    EXPECT_EQ(state->chunk_bytes_set, 0);
    EXPECT_FALSE(host->findInstance(doc(), kTrack, 1).isLive());
}

TEST_F(Dispatcher_plugins, StoringWritesStateIdAndPrintableUnique)
{
    listChunky(kChunkyId);
    Core_packet& setting = addSetting(1, kChunkyId);
    std::vector<ustring> messages;
    dispatcher->loadPlugins(model, messages);
    dispatcher->storePluginStates(model);
    std::vector<std::uint8_t> data;
    EXPECT_EQ(setting.getUInt8Vector(PROP_PLUGIN_DATA, data), kPacketOk);
    EXPECT_EQ(data.size(), 1000u);
    ustring unique;
    EXPECT_EQ(setting.getString(PROP_PLUGIN_UNIQUE, unique), kPacketOk);
    EXPECT_EQ(unique, u"Tfxc");
    ustring name;
    setting.getString(PROP_PLUGIN_DISPLAY_NAME, name);
    EXPECT_EQ(name, u"Chunky");

    // An ID with a byte outside 32..126 removes the property.
    Fake_effect& fake = makeFake();
    Ply_vst_instance odd = fakeInstance(fake, doc(), kTrack, 2);
    odd.m_plugin_id = 0x41420143;
    host->addInstance(odd);
    Core_packet& second = addSetting(2, 0x41420143);
    second.setString(PROP_PLUGIN_UNIQUE, u"AB?C");
    dispatcher->storePluginStates(model);
    EXPECT_NE(second.getString(PROP_PLUGIN_UNIQUE, unique), kPacketOk);
    std::uint32_t id = 0;
    second.getUInt32(PROP_PLUGIN_ID, id);
    EXPECT_EQ(id, 0x41420143u);
}

TEST_F(Dispatcher_plugins, BankExportWritesEmptyBankOrFails)
{
    const std::filesystem::path path = m_folder / "track.fxb";
    std::vector<Ply_preset_item> items(1);
    items[0].m_path = utf8StringToWide(path.string());
    items[0].m_track_reference = kTrack;
    EXPECT_TRUE(dispatcher->writePluginBank(model, items[0]));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    const std::filesystem::path unwritable = m_folder / "absent" / "track.fxb";
    items[0].m_path = utf8StringToWide(unwritable.string());
    EXPECT_FALSE(dispatcher->writePluginBank(model, items[0]));
    EXPECT_FALSE(std::filesystem::exists(unwritable));

    Ply_plugin_info info;
    info.setName(u"Synthy");
    info.m_path = modulePath("test_synth");
    info.m_plugin_id = std::uint32_t(vst::fourCc('T', 's', 'y', 'n'));
    host->pluginList().available().push_back(info);
    addSetting(0, info.m_plugin_id);
    std::vector<ustring> messages;
    dispatcher->loadPlugins(model, messages);
    items[0].m_path = utf8StringToWide(path.string());
    dispatcher->exportPluginPresets(model, u"", items);
    EXPECT_EQ(std::filesystem::file_size(path), 252u);
}

}  // namespace
