// The plug-in host: loading modules, opening effects in the published order,
// the host's answers to plug-ins, the time information and the texts.
#include "playback/plugs/ply_vst_host.h"

#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace vst_test;

// Exercises the plug-in host from both sides: ask puts a plug-in's questions through hostCallback
// with no effect behind them, and the other tests load, open, list and close instances as the
// program does. loadPluginModule fills an instance, openInstance sends the opening opcodes and
// addInstance files it under document, track and slot. The test modules log the opcodes they
// receive, so a test zeroes the count just before the step it watches. An instance that was never
// added has to be given back with releasePlugin; added ones are closed by the host, at the latest
// in TearDown.
std::intptr_t ask(std::int32_t opcode, void* ptr = nullptr)
{
    return hostCallback(nullptr, opcode, 0, 0, ptr, 0.0f);
}

TEST_F(Host_test, AnswersCanDoByKnownTextAndLength)
{
    // Two lengths on either side of the limit: 51 characters are still taken as a text and get -1,
    // like "offline", while 52 get 0, the same answer as a null pointer.
    std::string longest(51, 'x');
    std::string too_long(52, 'x');
    EXPECT_EQ(ask(vst::audioMasterCanDo, longest.data()), -1);
    EXPECT_EQ(ask(vst::audioMasterCanDo, too_long.data()), 0);
    EXPECT_EQ(ask(vst::audioMasterCanDo, const_cast<char*>("sendVstEvents")), 1);
    EXPECT_EQ(ask(vst::audioMasterCanDo, const_cast<char*>("shellCategory")), 1);
    EXPECT_EQ(ask(vst::audioMasterCanDo, const_cast<char*>("offline")), -1);
    EXPECT_EQ(ask(vst::audioMasterCanDo), 0);
}

TEST_F(Host_test, AnswersVersionRateVendorAndUnknownOpcodes)
{
    // The half fits exactly in a float and tells the two answers apart: the sample rate opcode
    // drops it and returns 44100, while the time information further down still holds 44100.5.
    host->setSampleRate(44100.5f);
    EXPECT_EQ(ask(vst::audioMasterGetSampleRate), 44100);
    EXPECT_EQ(ask(vst::audioMasterVersion), 2400);
    EXPECT_EQ(ask(vst::audioMasterGetBlockSize), 0);
    EXPECT_EQ(ask(5), 0);
    EXPECT_EQ(ask(50), 0);
    EXPECT_EQ(ask(-1), 0);
    char vendor[64];
    // Filled with x so that the write can be measured: 12 characters and the closing zero make the
    // 13 bytes compared, and the x left at index 13 shows that the host does not pad the rest.
    std::memset(vendor, 'x', sizeof vendor);
    EXPECT_EQ(ask(vst::audioMasterGetVendorString, vendor), 1);
    EXPECT_EQ(std::memcmp(vendor, "Scrivo Music", 13), 0);
    EXPECT_EQ(vendor[13], 'x');
    // The answer is an address carried in the integer result, so it is checked for null before it
    // is read.
    auto* time = reinterpret_cast<const vst::TimeInfo*>(ask(vst::audioMasterGetTime));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->sampleRate, 44100.5);
    EXPECT_EQ(time->tempo, 120.0);
}

TEST_F(Host_test, TimeInformationFollowsTransport)
{
    host->setTransport(true, 2.0, 1.5);
    // Held by reference, so each check below reads what the latest call left there. The expected
    // numbers follow from the arguments: the position is 1.5 * 4 = 6 quarter notes, and the tempo
    // is 240 / 2.0 = 120, later 240 / 4.0 = 60.
    const vst::TimeInfo& time = host->timeInfo();
    EXPECT_EQ(time.ppqPos, 6.0);
    EXPECT_EQ(time.tempo, 120.0);
    EXPECT_NE(time.flags & vst::kTransportPlaying, 0);
    EXPECT_NE(time.flags & vst::kTransportChanged, 0);
    // The tempo changes here, yet the changed flag is cleared, because the transport was already
    // playing. Starting and stopping set it, a new tempo does not.
    host->setTransport(true, 4.0, 2.0);
    EXPECT_EQ(time.tempo, 60.0);
    EXPECT_EQ(time.flags & vst::kTransportChanged, 0);
    host->setTransport(false, 4.0, 2.0);
    EXPECT_EQ(time.flags & vst::kTransportPlaying, 0);
    EXPECT_NE(time.flags & vst::kTransportChanged, 0);
    EXPECT_NE(time.flags & vst::kTempoValid, 0);
    host->setSamplePosition(4410.0);
    EXPECT_EQ(time.samplePos, 4410.0);
    EXPECT_GT(time.nanoSeconds, 0.0);
}

TEST_F(Host_test, LoadResultCodes)
{
    struct Case {
        const char* module;
        std::int32_t code;
    };
    const Case cases[] = {
        {"test_fx_chunks", ply_vst_load::kOk},
        {"test_no_entry", ply_vst_load::kNoEntryPoint},
        {"test_bad_magic", ply_vst_load::kNotCreated},
        {"absent", ply_vst_load::kNotFound},
    };
    // Whatever the code, effect and module are either both there or both absent, so releasePlugin
    // can follow every case, the failed ones included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Ply_vst_instance instance;
        EXPECT_EQ(host->loadPluginModule(modulePath(c.module), instance), c.code);
        EXPECT_EQ(instance.isLive(), c.code == ply_vst_load::kOk);
        EXPECT_EQ(instance.m_module != nullptr, c.code == ply_vst_load::kOk);
        releasePlugin(instance);
        EXPECT_EQ(instance.m_module, nullptr);
    }
    // A file that is no shared object.
    const std::filesystem::path junk = m_folder / "junk.so";
    // The file exists, so the answer has to differ from the one for an absent module.
    std::FILE* file = std::fopen(junk.c_str(), "wb");
    std::fputs("not a module", file);
    std::fclose(file);
    Ply_vst_instance instance;
    EXPECT_EQ(host->loadPluginModule(utf8StringToWide(junk.string()), instance), ply_vst_load::kCannotLoad);
}

TEST_F(Host_test, OpensInThePublishedOrderAndClosesWithSuspend)
{
    Ply_vst_instance instance;
    ASSERT_EQ(host->loadPluginModule(modulePath("test_fx_chunks"), instance), ply_vst_load::kOk);
    EXPECT_EQ(instance.m_plugin_id, std::uint32_t(vst::fourCc('T', 'f', 'x', 'c')));
    Test_plugin_state* state = stateOf(instance);
    ASSERT_NE(state, nullptr);
    // From here the log holds only what openInstance sends, not what loading may have sent before.
    state->opcode_count = 0;
    ASSERT_TRUE(host->openInstance(instance));
    // The host writes the instance number into the effect itself, where it can be read from a bare
    // effect pointer.
    EXPECT_EQ(instance.m_effect->resvd1, instance.m_instance_number);
    const std::vector<int> opened(state->opcodes, state->opcodes + state->opcode_count);
    // Opcode 0 opens, 11 gives the block size, 10 the sample rate, and 12 resumes or suspends.
    // Size and rate go out a second time before the last 12. Only the opcodes are compared, not
    // their arguments.
    EXPECT_EQ(opened, (std::vector<int>{0, 11, 10, 12, 12, 11, 10, 12}));
    instance.m_document_id = 1;
    instance.m_track_reference = 7;
    // Lookups go by the key, so document and track are set before the instance is added. The slot
    // is left alone, and the instance is found at slot 0.
    host->addInstance(instance);
    EXPECT_TRUE(host->findInstance(1, 7, 0).isLive());
    EXPECT_FALSE(host->findInstance(1, 7, 1).isLive());
    state->opcode_count = 0;
    // A new size reaches the listed instance at once, with 11 between two 12s, so that the effect
    // is suspended while its size changes.
    host->setBlockSize(128);
    EXPECT_EQ(std::vector<int>(state->opcodes, state->opcodes + state->opcode_count), (std::vector<int>{12, 11, 12}));
    state->opcode_count = 0;
    host->closeInstance(1, 7, 0);
    EXPECT_EQ(std::vector<int>(state->opcodes, state->opcodes + state->opcode_count), (std::vector<int>{12, 1}));
    EXPECT_TRUE(host->instances().empty());
}

TEST_F(Host_test, OpenWithoutReplacingStopsAfterTheSampleRate)
{
    Ply_vst_instance instance;
    ASSERT_EQ(host->loadPluginModule(modulePath("test_fx_chunks"), instance), ply_vst_load::kOk);
    Test_plugin_state* state = stateOf(instance);
    state->opcode_count = 0;
    // Without this flag the effect is refused, but only after 0, 11 and 10 have gone out: it has
    // been opened by then and never gets a 12.
    instance.m_effect->flags &= ~vst::kFlagCanReplacing;
    EXPECT_FALSE(host->openInstance(instance));
    EXPECT_EQ(std::vector<int>(state->opcodes, state->opcodes + state->opcode_count), (std::vector<int>{0, 11, 10}));
    instance.m_effect->flags |= vst::kFlagCanReplacing;
    releasePlugin(instance);
}

TEST_F(Host_test, PluginExceptionsAreCaughtAndMarkTheInstance)
{
    Ply_vst_instance instance;
    ASSERT_EQ(host->loadPluginModule(modulePath("test_fx_chunks"), instance), ply_vst_load::kOk);
    Test_plugin_state* state = stateOf(instance);
    state->throw_on_opcode = vst::effOpen;
    EXPECT_FALSE(host->openInstance(instance));
    EXPECT_TRUE(instance.m_failed);
    state->throw_on_opcode = vst::effGetProgram;
    Ply_vst_instance copy = instance;
    // Cleared so that the check below can pass only through the second exception; the mark left by
    // the failed open would satisfy it otherwise.
    copy.m_failed = false;
    EXPECT_EQ(callPlugin(copy, vst::effGetProgram, 0, 0, nullptr, 0.0f), 0);
    EXPECT_TRUE(copy.m_failed);
    // No opcode sent here is -1, so the effect stops throwing before it is released.
    state->throw_on_opcode = -1;
    // An instance without an effect answers 0, just as one that threw does. The result alone
    // cannot tell a failure from a real 0; m_failed can.
    Ply_vst_instance empty;
    EXPECT_EQ(callPlugin(empty, vst::effGetProgram, 0, 0, nullptr, 0.0f), 0);
    releasePlugin(instance);
}

TEST_F(Host_test, SampleRateChangesReachOnlyLaterOpens)
{
    Ply_vst_instance instance;
    ASSERT_EQ(host->loadPluginModule(modulePath("test_fx_chunks"), instance), ply_vst_load::kOk);
    ASSERT_TRUE(host->openInstance(instance));
    Test_plugin_state* state = stateOf(instance);
    // Opening sends the sample rate itself, so the count is zeroed after it. The time information
    // takes the new rate at once.
    state->opcode_count = 0;
    host->setSampleRate(48000.0f);
    EXPECT_EQ(state->opcode_count, 0);
    EXPECT_EQ(host->timeInfo().sampleRate, 48000.0);
    releasePlugin(instance);
}

TEST_F(Host_test, LoadInstanceFindsTheListedPathAndSetsTheCurrentId)
{
    EXPECT_EQ(ask(vst::audioMasterCurrentId), 0);
    const std::uint32_t id = vst::fourCc('S', 'h', '0', '1');
    EXPECT_FALSE(host->loadInstance(id).isLive());
    Ply_plugin_info info;
    info.setName(u"Shell One");
    info.m_path = modulePath("test_shell");
    info.m_plugin_id = id;
    host->pluginList().available().push_back(info);
    // Outside the plug-in folders the cache's path is not loaded.
    EXPECT_FALSE(host->loadInstance(id).isLive());
    // The same entry loads now: the list says where a module lies, the folders decide whether it
    // may be loaded.
    host->setFolders({utf8StringToWide(moduleFolder().string())});
    Ply_vst_instance instance = host->loadInstance(id);
    ASSERT_TRUE(instance.isLive());
    // The module notes the current ID when its entry point runs, so the host has to set it before
    // that call. A shell holding several effects needs it to choose one.
    EXPECT_EQ(stateOf(instance)->current_id_at_entry, static_cast<std::intptr_t>(id));
    EXPECT_EQ(ask(vst::audioMasterCurrentId), static_cast<std::intptr_t>(id));
    EXPECT_FALSE(host->instrumentLoaded());
    releasePlugin(instance);

    // The list holds its own copy, so reusing info leaves the shell's entry alone. The old name
    // stays, as the lookup goes by ID.
    info.m_path = modulePath("test_synth");
    info.m_plugin_id = vst::fourCc('T', 's', 'y', 'n');
    host->pluginList().available().push_back(info);
    instance = host->loadInstance(info.m_plugin_id);
    ASSERT_TRUE(instance.isLive());
    EXPECT_TRUE(host->instrumentLoaded());
    releasePlugin(instance);
}

TEST_F(Host_test, CachePathsLoadOnlyAsRegularFilesInsideTheFolders)
{
    namespace fs = std::filesystem;
    const fs::path folder = m_folder / "plugins";
    const fs::path module = moduleFolder() / "test_fx_chunks.so";
    // A directory with a module's extension serves twice: as a path that must not load, and as a
    // real step to pass through with "..".
    fs::create_directories(folder / "dir.so");
    fs::copy_file(module, folder / "copy.so");
    fs::copy_file(module, m_folder / "outside.so");
    fs::create_symlink(module, folder / "link.so");
    fs::create_directories(m_folder / "elsewhere" / "deeper");
    fs::copy_file(module, m_folder / "elsewhere" / "planted.so");
    // The link leads one level below elsewhere, so linked/.. is elsewhere on disk, where
    // planted.so exists. Shortened as mere text, the path would read plugins/planted.so. The file
    // is therefore refused for its place, not for being absent.
    fs::create_symlink(m_folder / "elsewhere" / "deeper", folder / "linked");
    host->setFolders({utf8StringToWide(folder.string())});
    struct Case {
        fs::path path;
        bool loads;
    };
    // Each step of a path has to exist: absent.so/../copy.so would shorten to the copy.so that
    // loads in the first case, yet it is refused.
    const Case cases[] = {
        {folder / "copy.so", true},
        {folder / "dir.so" / ".." / "copy.so", true},
        {folder / ".." / "outside.so", false},
        {folder / "link.so", true},  // a link the user put into the folder
        {folder / "linked" / ".." / "planted.so", false},  // reads as inside, leads outside
        {folder / "absent.so" / ".." / "copy.so", false},
        {fs::path("plugins") / "copy.so", false},
        {folder / "dir.so", false},
        {folder / "absent.so", false},
    };
    const std::uint32_t id = std::uint32_t(vst::fourCc('T', 'f', 'x', 'c'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        Ply_plugin_info info;
        info.setName(u"Chunky");
        info.m_path = utf8StringToWide(c.path.string());
        info.m_plugin_id = id;
        // The cases share one ID, so the list is replaced rather than extended; the lookup could
        // otherwise find an earlier case's path.
        host->pluginList().available() = {info};
        Ply_vst_instance instance = host->loadInstance(id);
        EXPECT_EQ(instance.isLive(), c.loads);
        releasePlugin(instance);
    }
}

TEST_F(Host_test, ClosingAKeyWithoutInstanceRemovesOnlyItsQueue)
{
    Fake_effect& one = makeFake();
    Fake_effect& two = makeFake();
    host->addInstance(fakeInstance(one, 1, 5, 0));
    host->addInstance(fakeInstance(two, 1, 6, 0));
    host->closeInstance(1, 5, 0);
    // The instance went; its queue stays until its key is closed again.
    EXPECT_TRUE(host->queueMidiEvent({1, 5, 0}, noteOn(60)));
    // With no instance left at this key, the second close takes the queue away, while track 6
    // still accepts events.
    host->closeInstance(1, 5, 0);
    EXPECT_FALSE(host->queueMidiEvent({1, 5, 0}, noteOn(60)));
    EXPECT_TRUE(host->queueMidiEvent({1, 6, 0}, noteOn(60)));
    // Closing by document takes the queue along with the instance, with no second call.
    host->closeDocumentInstances(1);
    EXPECT_FALSE(host->queueMidiEvent({1, 6, 0}, noteOn(60)));
}

TEST(VstHostTexts, IdsNamesAndErrorTexts)
{
    // The bytes are reversed, 30 31 48 50 becoming 50 48 31 30. An ID already in the wanted form
    // comes back unchanged, as the third check shows.
    EXPECT_EQ(normalisePluginId(0x30314850u), 0x50483130u);
    EXPECT_EQ(normalisePluginId(0x0052F4E3u), 0xE3F45200u);
    EXPECT_EQ(normalisePluginId(0x50483130u), 0x50483130u);
    // Letter case counts: the two IDs differ only in their last letter.
    EXPECT_TRUE(isInstrumentPluginId(vst::fourCc('n', 'R', 'l', 'S')));
    EXPECT_FALSE(isInstrumentPluginId(vst::fourCc('n', 'R', 'l', 's')));
    EXPECT_TRUE(keepsOwnProgram(0xE3F45200u));
    EXPECT_EQ(Ply_vst_host::kindFolderName(11), u"EWQL");
    EXPECT_EQ(Ply_vst_host::kindFolderName(15), u"Unknown");
    // Kind 12 lists its ID in both byte orders, so either form can be matched. A kind without IDs
    // gives an empty set.
    EXPECT_EQ(Ply_vst_host::kindPluginIds(12),
              (std::set<std::uint32_t>{std::uint32_t(vst::fourCc('P', 'H', '1', '0')),
                                       std::uint32_t(vst::fourCc('0', '1', 'H', 'P'))}));
    EXPECT_TRUE(Ply_vst_host::kindPluginIds(6).empty());

    Ply_plugin_info reverb;
    reverb.setName(u"Reverb");
    reverb.m_path = u"/plugins/reverb.so";
    EXPECT_EQ(Ply_vst_host::loadErrorText(12, reverb), u"Reverb: The plug-in does not support the replacing function.");
    // An unknown code still gives the name and the colon, with nothing after them.
    EXPECT_EQ(Ply_vst_host::loadErrorText(99, reverb), u"Reverb: ");
    // With an empty name the path takes its place in the text.
    reverb.setName(u"");
    EXPECT_EQ(Ply_vst_host::loadErrorText(4, reverb),
              u"/plugins/reverb.so: The plug-in was not found at that location.");
}

}  // namespace
