// RewireAdapter as a host meets it: the built library and the stand-in
// ReWire library loaded with dlopen, names of this run, and Scrivo's own
// ReWire destination as the panel, stepped on the test's thread.

#include "rewire-device/rewire_device_abi.h"
#include "rewire-device/rewire_link.h"

#include "host_block.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "playback/rewire/ply_rewire_dest.h"
#include "playback/rewire/ply_rewire_panel_library.h"
#include "rewire_device_fixture.h"
#include "tests/support/allocation_count.h"
#include "tests/support/wait_until.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The adapter's sixteen entries.
struct Adapter {
    // A failed load returns early with missing still 0, so a test looks at handle before it trusts
    // that count.
    explicit Adapter(const fs::path& file)
    {
        // RTLD_NOW makes an unresolved symbol fail the load here instead of at some later call,
        // and RTLD_LOCAL keeps the adapter's symbols from serving other libraries.
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        bind("RWDEFGetDeviceNameAndVersion", nameAndVersion);
        bind("RWDEFGetDeviceInfo", deviceInfo);
        bind("RWDEFOpenDevice", open);
        bind("RWDEFSetAudioInfo", setAudioInfo);
        bind("RWDEFIsCloseOK", isCloseOK);
        bind("RWDEFCloseDevice", close);
        bind("RWDEFLaunchPanelApp", launch);
        bind("RWDEFIsPanelAppLaunched", isLaunched);
        bind("RWDEFQuitPanelApp", quit);
        bind("RWDEFGetEventInfo", eventInfo);
        bind("RWDEFGetEventBusInfo", busInfo);
        bind("RWDEFGetEventChannelInfo", channelInfo);
        bind("RWDEFGetEventControllerInfo", controllerInfo);
        bind("RWDEFGetEventNoteInfo", noteInfo);
        bind("RWDEFIdle", idle);
        bind("RWDEFDriveAudio", drive);
    }
    // The function type comes from the member passed in, and nothing compares it with the library:
    // a changed signature must be changed in the member as well. A name that is not exported
    // leaves the member null and adds one to missing.
    template <class Entry>
    void bind(const char* name, Entry& entry)
    {
        entry = reinterpret_cast<Entry>(dlsym(handle, name));
        missing += entry == nullptr ? 1 : 0;
    }

    void* handle = nullptr;
    int missing = 0;
    void (*nameAndVersion)(std::int32_t*, char*) = nullptr;
    void (*deviceInfo)(Rewire_device_info*) = nullptr;
    std::int32_t (*open)(const Rewire_open_info*) = nullptr;
    void (*setAudioInfo)(const Rewire_audio_info*) = nullptr;
    std::int32_t (*isCloseOK)() = nullptr;
    void (*close)() = nullptr;
    std::int32_t (*launch)() = nullptr;
    std::int32_t (*isLaunched)() = nullptr;
    std::int32_t (*quit)() = nullptr;
    void (*eventInfo)(Rewire_event_info*) = nullptr;
    void (*busInfo)(std::uint16_t, Rewire_event_bus_info*) = nullptr;
    void (*channelInfo)(const Rewire_event_target*, Rewire_event_channel_info*) = nullptr;
    void (*controllerInfo)(const Rewire_event_target*, std::uint16_t, Rewire_event_controller_info*) = nullptr;
    void (*noteInfo)(const Rewire_event_target*, std::uint16_t, Rewire_event_note_info*) = nullptr;
    void (*idle)() = nullptr;
    void (*drive)(const Rewire_drive_audio_input*, Rewire_drive_audio_output*) = nullptr;
};

const std::string& runSuffix()
{
    // The process id keeps two runs on one machine from meeting at the same shared objects.
    static const std::string suffix = "-host-" + std::to_string(getpid());
    return suffix;
}

// The environment a host of this run gives the adapter: its runtime folder,
// the link's names and the stand-in's folder.
void prepareEnvironment(const char* libraryFolder)
{
    // The folder goes when the program ends.
    struct Runtime_folder {
        Runtime_folder() : path(fs::temp_directory_path() / ("scrivo-adapter-" + std::to_string(getpid())))
        {
            fs::create_directories(path);
            // The XDG rules ask for a runtime folder that only its owner can enter.
            fs::permissions(path, fs::perms::owner_all);
        }
        ~Runtime_folder()
        {
            // The overload with an error code does not report failure by an exception, which must
            // not leave a destructor at program exit.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        fs::path path;
    };
    // The folder is made on the first call only, while the variables below are set on each call.
    // That restores the library folder after a test has pointed it elsewhere.
    static const Runtime_folder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
    setenv("SCRIVO_REWIRE_LINK_SUFFIX", runSuffix().c_str(), 1);
    setenv("SCRIVO_REWIRE_LIBRARY_FOLDER", libraryFolder, 1);
}

// The environment is set before the first load and again for each caller, but the library is
// loaded once. Its state therefore carries over from test to test, and each user has to leave the
// device closed, as the rig's destructor does.
Adapter& adapter()
{
    prepareEnvironment(SCRIVO_REWIRE_STANDIN_FOLDER);
    static Adapter loaded(SCRIVO_REWIRE_ADAPTER);
    return loaded;
}

// The same suffix goes to the adapter through SCRIVO_REWIRE_LINK_SUFFIX, so both ends arrive at
// the same four names. A name that missed it here would keep the panel from finding the device.
Rewire_link_names runNames()
{
    Rewire_link_names names;
    names.request += runSuffix();
    names.comm += runSuffix();
    names.buffer += runSuffix();
    names.port += runSuffix();
    return names;
}

// Bytes of panel messages waiting in the stand-in for the device's reads.
std::uint32_t pendingForDevice()
{
    static void* standin =
        dlopen((fs::path(SCRIVO_REWIRE_STANDIN_FOLDER) / "libReWire.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    static auto pending =
        standin != nullptr ? reinterpret_cast<std::uint32_t (*)(std::uint16_t)>(dlsym(standin, "RWStandinPendingImp"))
                           : nullptr;
    return pending != nullptr ? pending(kRewirePipeToDevice) : 0;
}

// Channel c at frame n: a sine of period 100 frames, amplitude (c + 1) / 16.
float sineAt(std::uint32_t channel, std::uint64_t frame)
{
    // Channel 0 peaks at frame 25 with 1 / 16 = 0.0625 and channel 7 with 0.5. All values stay far
    // from the 9.0 that marks an untouched host buffer.
    return float(std::sin(6.283185307179586 * double(frame % 100) / 100.0) * double(channel + 1) / 16.0);
}

// Renders sines whose frame number runs on from call to call, so a test can work out any expected
// sample with sineAt. The destination has to be attached before the first render, which submits to
// it.
class Sine_mixer final : public Ply_mixer_interface {
public:
    static constexpr std::uint32_t kChannels = 8;
    Sine_mixer() { allocAudioBuffer(m_buffer, kChannels, 4096); }
    void attach(Ply_destination& destination) { m_destination = &destination; }
    std::int32_t destinationReady() override { return 0; }
    std::int32_t renderNow(std::uint32_t frames) override
    {
        // The buffer holds 4096 frames, the same number batchFrames reports; the second bound
        // keeps a larger request from writing past it.
        for (std::uint32_t c = 0; c < kChannels; ++c)
            for (std::uint32_t k = 0; k < frames && k < 4096; ++k)
                m_buffer.channel(c)[k] = sineAt(c, m_rendered + k);
        // Two renders of 128 frames cover 0 to 127 and 128 to 255, without a gap or a repeat.
        m_rendered += frames;
        m_destination->submit(m_buffer, int(frames));
        return 0;
    }
    void resetReadyCount() override {}
    std::uint32_t batchFrames() const override { return 4096; }
    void findReWireChannels(const std::string&, std::vector<const Score_channel*>&) override {}
    void route(const AudioBuffer&, const Score_track&, std::uint32_t) override {}
    bool trackLevelsBypassed() const override { return false; }

private:
    AudioBuffer m_buffer;
    Ply_destination* m_destination = nullptr;
    std::uint64_t m_rendered = 0;
};

// Both ends of the link in one process: host calls the loaded adapter and dest plays the panel. A
// test opens the device, connects the panel, then alternates a host block with a panel step, which
// fixes the order of the two.
struct Adapter_rig {
    Adapter_rig() : host(adapter()), names(runNames()), library(names), dest(library, false)
    {
        mixer.attach(dest);
        dest.setControl(&control);
    }
    // The panel leaves first, then the device closes, and only then are the shared names removed,
    // so the next test does not find this one's objects. The null check covers an adapter that did
    // not load.
    ~Adapter_rig()
    {
        dest.close();
        if (host.close != nullptr)
            host.close();
        Panel_mapping::removeAll(names);
    }
    std::int32_t open(std::int32_t maxBlock = 512)
    {
        const Rewire_open_info info{48000, maxBlock};
        return host.open(&info);
    }
    // The panel joins and streams.
    bool connectPanel()
    {
        Ply_audio_settings settings;
        if (!dest.open(mixer, settings, ustring(), error))
            return false;
        // Streaming starts only once the device itself reports the panel; blocks driven before
        // that would not test a joined pair.
        if (!test_support::waitUntil([&] { return host.isLaunched() == 1; }))
            return false;
        dest.start();
        return true;
    }
    PanelCommArea& area()
    {
        // Opened on first use, which must follow a successful open, and then kept. After the
        // device is reopened this view still shows the old object, so a test of the new one opens
        // its own mapping.
        if (!view) {
            std::string problem;
            view = Panel_mapping::openComm(names, problem);
        }
        return view->comm();
    }
    // One host block; true when the device woke the panel.
    bool drive(Host_block& block)
    {
        // The count is unsigned, so a step from its largest value to 0 still compares as one more.
        const std::uint32_t before = loadShared(area().blockCount);
        host.drive(&block.in, &block.out);
        return loadShared(area().blockCount) == before + 1;
    }
    // A host block, then the panel's block it woke.
    void hostBlock(Host_block& block)
    {
        // A fatal assertion leaves only this helper: the panel is not stepped after a block that
        // failed to wake it, but the calling test runs on with the failure recorded.
        ASSERT_TRUE(drive(block));
        dest.blockStep();
    }
    // Waits until the panel's messages of bytes (two per message more) have
    // reached the stand-in.
    bool waitForPanelBytes(std::uint32_t bytes)
    {
        return test_support::waitUntil([&] { return pendingForDevice() >= bytes; });
    }
    void sendFromPanel(const std::vector<std::uint8_t>& message)
    {
        library.comSend(kRewirePipeToDevice, message.data(), message.size());
    }

    // Members are built in this order: library takes names and dest takes library, so moving one
    // above what it needs would hand it an unbuilt object.
    Adapter& host;
    Rewire_link_names names;
    Ply_rewire_panel_link library;
    Sine_mixer mixer;
    Following_control control;
    Ply_rewire_dest dest;
    App_error_info error;
    std::unique_ptr<Panel_mapping> view;
};

TEST(RewireAdapterLibrary, ExportsTheSixteenEntriesAlone)
{
    ASSERT_NE(adapter().handle, nullptr) << dlerror();
    EXPECT_EQ(adapter().missing, 0);
    // The dynamic table is what a host can look up, and --defined-only leaves out the symbols the
    // adapter imports.
    FILE* pipe = popen("nm -D --defined-only '" SCRIVO_REWIRE_ADAPTER "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char type = 0;
        char name[400] = {};
        // The address is skipped, then the type letter and the name are read; 399 leaves room for
        // the terminator. The letter stays in the compared text, so a data symbol with a right
        // name still fails. Absolute symbols, the way version names are listed, are passed over.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && type != 'A')
            exported.insert(std::string(1, type) + " " + name);
    }
    EXPECT_EQ(pclose(pipe), 0);
    const std::set<std::string> expected = {"T RWDEFGetDeviceNameAndVersion",
                                            "T RWDEFGetDeviceInfo",
                                            "T RWDEFOpenDevice",
                                            "T RWDEFSetAudioInfo",
                                            "T RWDEFIsCloseOK",
                                            "T RWDEFCloseDevice",
                                            "T RWDEFLaunchPanelApp",
                                            "T RWDEFIsPanelAppLaunched",
                                            "T RWDEFQuitPanelApp",
                                            "T RWDEFGetEventInfo",
                                            "T RWDEFGetEventBusInfo",
                                            "T RWDEFGetEventChannelInfo",
                                            "T RWDEFGetEventControllerInfo",
                                            "T RWDEFGetEventNoteInfo",
                                            "T RWDEFIdle",
                                            "T RWDEFDriveAudio"};
    EXPECT_EQ(exported, expected);
}

TEST(RewireAdapterLibrary, InfoEntriesAnswerAndLeaveHighBusesAlone)
{
    Adapter& host = adapter();
    Rewire_device_info info{};
    host.deviceInfo(&info);
    EXPECT_STREQ(info.name, "Scrivo");
    EXPECT_STREQ(info.channelNames[63], "32R");
    Rewire_event_bus_info bus{};
    // A mark the entry must not overwrite: bus 16 is out of range, so the record has to come back
    // as it went in.
    bus.channels = 0x40000u;
    host.busInfo(16, &bus);
    EXPECT_EQ(bus.channels, 0x40000u);
    EXPECT_EQ(bus.name[0], '\0');
    Rewire_event_target target{16, 0};
    Rewire_event_channel_info channel{};
    host.channelInfo(&target, &channel);
    EXPECT_EQ(channel.notes[0], 0u);
    Rewire_event_note_info note{};
    host.noteInfo(&target, 60, &note);
    EXPECT_EQ(note.used, 0);
    Rewire_event_controller_info controller{7, "host"};
    // Controller queries leave the record alone even on bus 0, which is in range: the preset 7 and
    // name survive.
    target.bus = 0;
    host.controllerInfo(&target, 1, &controller);
    EXPECT_EQ(controller.used, 7);
    EXPECT_STREQ(controller.name, "host");
}

TEST(RewireAdapterOpen, BindingRefusesMissingOldAndIncompleteLibraries)
{
    const fs::path empty = fs::temp_directory_path() / ("scrivo-no-rewire-" + std::to_string(getpid()));
    fs::create_directories(empty);
    struct Case {
        std::string folder;
        std::int32_t result;
    };
    // A folder without a library gives 100; a library that is there but too old or lacking an
    // entry gives 101.
    const Case cases[] = {
        {empty.string(), 100}, {SCRIVO_REWIRE_STANDIN_OLD_FOLDER, 101}, {SCRIVO_REWIRE_STANDIN_UNSENDABLE_FOLDER, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Adapter_rig rig;
        setenv("SCRIVO_REWIRE_LIBRARY_FOLDER", c.folder.c_str(), 1);
        EXPECT_EQ(rig.open(), c.result);
        EXPECT_EQ(rig.host.isCloseOK(), 1);
    }
    fs::remove_all(empty);
    // Opening twice is refused, and a relative folder falls back to the
    // build's (not the working folder): here that has no library.
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    EXPECT_EQ(rig.open(), 6);
    // Without this close the next open would answer 6 again and say nothing about the relative
    // folder.
    rig.host.close();
    setenv("SCRIVO_REWIRE_LIBRARY_FOLDER", "standin", 1);
    EXPECT_EQ(rig.open(), 100);
}

TEST(RewireAdapterOpen, ReopenGivesFreshObjectsAndTheOwnPath)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(300), 1);
    // The host's limit of 300 is passed on as given, while the shared buffer keeps its 4096 frames
    // whatever the host asks for.
    EXPECT_EQ(loadShared(rig.area().hostMaxBlockFrames), 300);
    EXPECT_EQ(loadShared(rig.area().bufferFrames), 4096);
    EXPECT_EQ(std::u16string(rig.area().devicePath), utf8StringToWide(fs::absolute(SCRIVO_REWIRE_ADAPTER).string()));
    // Marks in the first object. Finding 77 or 5 after the reopen would mean the device had taken
    // up the old memory again.
    storeShared(rig.area().bankFrames0, 77);
    storeShared(rig.area().tempo, 5);
    rig.host.close();
    ASSERT_EQ(rig.open(), 1);
    // The old view keeps the old object; the name now holds a new one.
    EXPECT_EQ(loadShared(rig.area().bankFrames0), 77);
    std::string problem;
    auto fresh = Panel_mapping::openComm(rig.names, problem);
    ASSERT_TRUE(fresh) << problem;
    EXPECT_EQ(loadShared(fresh->comm().tempo), 120000);
    EXPECT_EQ(loadShared(fresh->comm().bankFrames0), 0);
    EXPECT_EQ(loadShared(fresh->comm().blockCount), 0u);
}

TEST(RewireAdapterStream, FirstBlocksServeBitsAndCopyNothingThenSinesArriveOneBlockLate)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    Host_block block(128);
    block.request(0);
    block.request(1);
    EXPECT_EQ(rig.host.isCloseOK(), 1);
    ASSERT_TRUE(rig.connectPanel()) << toUtf8(rig.error.message);
    EXPECT_EQ(rig.host.isCloseOK(), 0);

    rig.hostBlock(block);
    // The first block has nothing rendered to copy yet. The channels are still reported as served,
    // and the host's 9.0 values stay in place.
    EXPECT_TRUE(block.served(0) && block.served(1));
    EXPECT_FALSE(block.served(2));
    EXPECT_EQ(block.untouched(0), 128u);
    EXPECT_EQ(block.untouched(1), 128u);
    // Block k plays what the panel rendered in the step after block k - 1. Block 2 therefore
    // starts at sine frame 0 and block 3 at 128, which is (k - 2) * 128.
    for (int k = 2; k < 6; ++k) {
        block.reset();
        rig.hostBlock(block);
        for (std::uint32_t c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < 128; i += 17)
                ASSERT_FLOAT_EQ(block.buffers[c][i], sineAt(c, std::uint64_t(k - 2) * 128 + i))
                    << "block " << k << " channel " << c << " frame " << i;
    }
}

TEST(RewireAdapterStream, OnlyChannelFiveAsksForSixChannelsAndCopiesOne)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    Host_block block(64);
    block.request(5);
    rig.hostBlock(block);
    // The count is the highest requested channel plus one, 5 + 1, so channels 0 to 4 are rendered
    // as well although nobody asked for them.
    EXPECT_EQ(loadShared(rig.area().channelCount), 6);
    std::string problem;
    auto buffer = Panel_mapping::openBuffer(rig.names, problem);
    ASSERT_TRUE(buffer);
    const std::int32_t bank = loadShared(rig.area().currentBank);
    // Frame 25 is the peak of the sine, so a rendered channel cannot be zero there by chance.
    // Channels 6 and 7 stay zero even though the mixer fills eight.
    for (std::int32_t c = 0; c < 8; ++c)
        EXPECT_EQ(buffer->samples()[PanelBuffer::channelIndex(bank, c, 4096) + 25] != 0.0f, c < 6) << c;
    block.reset();
    rig.hostBlock(block);
    // No sine value equals 9.0, so 0 untouched frames means the whole channel was copied and 64
    // means none of it was.
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(block.untouched(c), c == 5 ? 0u : 64u) << c;
    EXPECT_TRUE(block.served(5));
    EXPECT_FALSE(block.served(4));
}

TEST(RewireAdapterStream, FramesAreTheRenderedCountBoundedByTheBlock)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    Host_block rendered256(256);
    rendered256.request(0);
    rig.hostBlock(rendered256);
    // The panel has rendered 256 frames and the host now wants 512: frames 0 to 255 are copied and
    // the other 256 keep their 9.0.
    Host_block more(512);
    more.request(0);
    rig.hostBlock(more);
    EXPECT_EQ(more.untouched(0), 256u);
    EXPECT_EQ(more.buffers[0][255], sineAt(0, 255));

    // The opposite case: this block makes the panel render 4096 frames, and the next one has room
    // for just 256 of them.
    Host_block full(4096);
    full.request(0);
    rig.hostBlock(full);
    Host_block small(256);
    small.request(0);
    rig.hostBlock(small);
    // Exactly 256 floats of buffer: a longer copy is caught by the sanitizer.
    EXPECT_EQ(small.untouched(0), 0u);
    EXPECT_TRUE(loadShared(rig.area().bankFrames0) == 4096 || loadShared(rig.area().bankFrames1) == 4096);
}

TEST(RewireAdapterStream, HostTransportReachesThePanel)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    struct Case {
        std::int32_t mode, pulses, tempo;
        double position, wholeNoteSeconds;
        bool playing;
    };
    // A whole note is 61440 pulses, so 30720 gives 0.5, and the negative position becomes 0. Tempo
    // is in thousandths of a beat per minute: 90000 is 90 beats, and four beats last 240 / 90 =
    // 2.6667 seconds. Modes 1 and 2 both count as playing.
    const Case cases[] = {
        {1, 30720, 90000, 0.5, 2.6667, true}, {0, -100, 120000, 0.0, 2.0, false}, {2, 61440, 60000, 1.0, 4.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pulses);
        Host_block block(64);
        block.in.playMode = c.mode;
        block.in.songPosition = c.pulses;
        block.in.tempo = c.tempo;
        rig.hostBlock(block);
        // Read from the shared area, so the negative position must already be raised to 0 on the
        // device's side and not just in the panel.
        EXPECT_GE(loadShared(rig.area().songPosition), 0);
        ASSERT_FALSE(rig.control.updates.empty());
        const Host_update& update = rig.control.updates.back();
        EXPECT_NEAR(update.position, c.position, 1e-9);
        EXPECT_NEAR(update.whole_note_seconds, c.wholeNoteSeconds, 1e-4);
        EXPECT_EQ(update.playing, c.playing);
    }
}

TEST(RewireAdapterEvents, PanelTransportRequestsBecomeHostEvents)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    rig.control.playing = true;

    // Reposition and play at 2.5, with a stop in the same block.
    Host_block block(64);
    rig.dest.requestHostStart(2.5);
    // The panel sends its request during its step, after the device has read the pipe, so the
    // events can appear in the next block at the earliest.
    rig.hostBlock(block);
    rig.sendFromPanel({kRewireMessageStop});
    ASSERT_TRUE(rig.waitForPanelBytes(6));
    block.reset();
    rig.hostBlock(block);
    // The stop yields to the reposition and play, which become two events in that order: type 11
    // with 2.5 * 61440 = 153600 pulses, then type 15.
    ASSERT_EQ(block.out.events.count, 2u);
    EXPECT_EQ(block.eventType(0), 11);
    EXPECT_EQ(block.eventPosition(0), 153600);
    EXPECT_EQ(block.eventType(1), 15);

    // Two stops: one stop event.
    rig.sendFromPanel({kRewireMessageStop});
    rig.sendFromPanel({kRewireMessageStop});
    ASSERT_TRUE(rig.waitForPanelBytes(6));
    block.reset();
    rig.hostBlock(block);
    ASSERT_EQ(block.out.events.count, 1u);
    EXPECT_EQ(block.eventType(0), 16);

    // Reposition alone, from a panel that is not playing.
    rig.control.playing = false;
    rig.dest.requestHostReposition(0.25);
    rig.hostBlock(block);
    ASSERT_TRUE(rig.waitForPanelBytes(3));
    block.reset();
    rig.hostBlock(block);
    ASSERT_EQ(block.out.events.count, 1u);
    EXPECT_EQ(block.eventType(0), 11);
    EXPECT_EQ(block.eventPosition(0), 15360);
}

TEST(RewireAdapterEvents, OnlyMidiMessagesOfTwentyEightBytesArrive)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    Rewire_midi_event event;
    event.port = 3;
    event.channel = 9;
    event.status = 0x90;
    event.data1 = 64;
    event.data2 = 90;
    const auto bytes = encodeRewireMidiMessage(event);
    std::vector<std::uint8_t> message(bytes.begin(), bytes.end());
    std::vector<std::uint8_t> shorter(message.begin(), message.end() - 1);
    std::vector<std::uint8_t> longer = message;
    longer.push_back(0);
    // Messages of 27, 28 and 29 bytes, with the good one in the middle to show that a refused
    // neighbour on either side does not disturb it.
    rig.sendFromPanel(shorter);
    rig.sendFromPanel(message);
    rig.sendFromPanel(longer);
    ASSERT_TRUE(rig.waitForPanelBytes(29 + 30 + 31));
    Host_block block(64);
    rig.hostBlock(block);
    ASSERT_EQ(block.out.events.count, 1u);
    // The host event is the message without its first 4 bytes: 28 - 4 = 24.
    EXPECT_EQ(std::memcmp(block.events[0].bytes, message.data() + 4, 24), 0);
    EXPECT_EQ(block.eventType(0), 10);
}

// A chord's worth of note-ons at once, more than a socket pipe queues.
TEST(RewireAdapterEvents, BurstOfMidiArrivesWhole)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    Rewire_midi_event event;
    event.status = 0x90;
    for (std::uint16_t note = 50; note < 70; ++note) {
        event.data1 = note;
        const auto bytes = encodeRewireMidiMessage(event);
        rig.sendFromPanel(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    ASSERT_TRUE(rig.waitForPanelBytes(20 * 30));
    Host_block block(64);
    // One block without a panel step: all 20 notes must come out together, and the loop below
    // checks that they kept their order.
    ASSERT_TRUE(rig.drive(block));
    ASSERT_EQ(block.out.events.count, 20u);
    for (std::uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(block.events[i].bytes[18], 50 + i);
}

TEST(RewireAdapterEvents, FullEventListKeepsTheTransport)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    Rewire_midi_event event;
    event.status = 0x90;
    for (std::uint16_t note = 40; note < 46; ++note) {
        event.data1 = note;
        const auto bytes = encodeRewireMidiMessage(event);
        rig.sendFromPanel(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The message is a single byte without a position, so the position has to be in the shared
    // area before the message is sent.
    storeShared(rig.area().requestedPosition, 1.0);
    rig.sendFromPanel({kRewireMessageRepositionAndPlay});
    ASSERT_TRUE(rig.waitForPanelBytes(6 * 30 + 3));
    Host_block block(64, 5);
    ASSERT_TRUE(rig.drive(block));
    // Of five places the last two go to the transport, leaving 5 - 2 = 3 for notes: 40, 41 and 42
    // arrive and 43 to 45 are dropped.
    ASSERT_EQ(block.out.events.count, 5u);
    EXPECT_EQ(block.events[2].bytes[18], 42);
    EXPECT_EQ(block.eventType(3), 11);
    EXPECT_EQ(block.eventPosition(3), 61440);
    EXPECT_EQ(block.eventType(4), 15);
}

// The host's idle thread drains pipe 0 while its audio thread streams and
// reads pipe 1: each pipe keeps its own messages.
TEST(RewireAdapterThreads, IdleAndAudioThreadsReadTheirOwnPipes)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    constexpr int kBlocks = 400;
    constexpr int kEvery = 4;
    std::atomic<bool> streaming{true};
    std::thread idle([&] {
        while (streaming.load())
            rig.host.idle();
    });
    // A plain integer is enough: the audio thread alone adds to it until the join, and the test's
    // thread only afterwards.
    std::uint32_t received = 0;
    std::thread audio([&] {
        Rewire_midi_event event;
        event.status = 0x80;
        const auto midi = encodeRewireMidiMessage(event);
        const std::uint8_t stray[3] = {9, 9, 9};
        // Room for every message at once: a mover thread held up by the
        // machine's load hands the device a burst, and the device drops what
        // a block's list has no room for.
        Host_block block(64, kBlocks / kEvery + 8);
        for (int i = 0; i < kBlocks; ++i) {
            // Every fourth of 400 blocks sends, which makes 100 MIDI messages for the device and
            // as many strays on the panel's pipe for the idle thread.
            if (i % kEvery == 0) {
                rig.library.comSend(kRewirePipeToDevice, midi.data(), midi.size());
                rig.library.comSend(kRewirePipeToPanel, stray, sizeof stray);
            }
            block.out.events.count = 0;
            if (!rig.drive(block))
                break;
            received += block.out.events.count;
            rig.dest.blockStep();
        }
    });
    audio.join();
    Host_block last(64, 512);
    // Messages may still be on their way when the 400 blocks are done, so further blocks collect
    // the rest. The idle thread keeps running meanwhile, and one message taken by it would leave
    // the total short of 100.
    test_support::waitUntil([&] {
        last.out.events.count = 0;
        rig.host.drive(&last.in, &last.out);
        received += last.out.events.count;
        return received >= kBlocks / kEvery;
    });
    streaming.store(false);
    idle.join();
    EXPECT_EQ(received, std::uint32_t(kBlocks / kEvery));
}

TEST(RewireAdapterSync, AtMostOneWakeUpWaitsForABusyPanel)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    ASSERT_TRUE(rig.connectPanel());
    std::string problem;
    auto sync = PanelSync::createOrOpen(rig.names, problem);
    ASSERT_TRUE(sync) << problem;
    Host_block block(64);
    // The panel is not stepped, so nobody takes the wake-up. Each block still counts as driven,
    // but the semaphore must stay at 1 instead of climbing to 5.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(rig.drive(block));
        EXPECT_EQ(sync->count(), 1);
    }
}

TEST(RewireAdapterQuit, QuitWithoutPanelSendsNothingAndWithOneReachesIt)
{
    Adapter_rig rig;
    ASSERT_EQ(rig.open(), 1);
    EXPECT_EQ(rig.host.quit(), 1);
    EXPECT_EQ(rig.host.isLaunched(), 0);
    rig.host.idle();
    ASSERT_TRUE(rig.connectPanel());
    EXPECT_EQ(rig.host.quit(), 1);
    std::vector<std::uint8_t> bytes(kRewireMaxMessageBytes);
    std::size_t size = 0;
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return rig.library.comRead(kRewirePipeToPanel, bytes.data(), bytes.size(), size) == kRewireResultOk; }));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(bytes[0], kRewireMessageQuit);
    // Quit was called twice, but the call made before the panel joined must not have left a
    // message, so a second read finds nothing.
    EXPECT_NE(rig.library.comRead(kRewirePipeToPanel, bytes.data(), bytes.size(), size), kRewireResultOk);
}

TEST(RewireAdapterLaunch, RenamedAdapterOpensWithAnEmptyPathAndCannotLaunch)
{
    // This test loads a copy of its own instead of calling adapter(), so it has to set the
    // environment itself before the load.
    prepareEnvironment(SCRIVO_REWIRE_STANDIN_FOLDER);
    const fs::path folder = fs::temp_directory_path() / ("scrivo-renamed-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path renamed = folder / "libRenamedAdapter.so";
    fs::copy_file(SCRIVO_REWIRE_ADAPTER, renamed, fs::copy_options::overwrite_existing);
    {
        Adapter other(renamed);
        ASSERT_NE(other.handle, nullptr) << dlerror();
        const Rewire_open_info info{48000, 512};
        ASSERT_EQ(other.open(&info), 1);
        std::string problem;
        auto comm = Panel_mapping::openComm(runNames(), problem);
        ASSERT_TRUE(comm) << problem;
        // Under another file name the adapter opens and streams its area as usual but publishes no
        // path, and launch then answers 666.
        EXPECT_EQ(comm->comm().devicePath[0], u'\0');
        EXPECT_EQ(other.launch(), 666);
        other.close();
        Panel_mapping::removeAll(runNames());
    }
    fs::remove_all(folder);
}

TEST(RewireAdapterAlloc, DriveAudioAllocatesNothingOverTenThousandBlocks)
{
    Adapter_rig rig;
    // The count sees into the adapter: opening it allocates.
    std::size_t opening = 0;
    {
        // Checks the counter itself: if it could not see allocations made inside the adapter, the
        // zero at the end would prove nothing.
        Allocation_count count;
        ASSERT_EQ(rig.open(), 1);
        opening = count.stop();
    }
    EXPECT_GT(opening, 0u);
    ASSERT_TRUE(rig.connectPanel());
    Rewire_midi_event event;
    event.status = 0x90;
    const auto midi = encodeRewireMidiMessage(event);
    Host_block block(128, 16);
    block.request(0);
    block.request(7);
    std::size_t allocations = 0;
    for (int i = 0; i < 10000; ++i) {
        if (i % 10 == 0)
            rig.library.comSend(kRewirePipeToDevice, midi.data(), midi.size());
        // The mode flips every 100 blocks, 0 for blocks 0 to 99 and 1 for 100 to 199, so starts
        // and stops are measured along with steady playing.
        block.in.playMode = (i / 100) % 2;
        block.out.events.count = 0;
        // Read outside the counted scope, because the first call of area() opens a mapping and may
        // allocate.
        const std::uint32_t before = loadShared(rig.area().blockCount);
        {
            // The count spans the device's call alone; the panel's send and its step are free to
            // allocate.
            Allocation_count count;
            rig.host.drive(&block.in, &block.out);
            allocations += count.stop();
        }
        // A block that did not wake the panel could pass the allocation check by doing nothing.
        ASSERT_EQ(loadShared(rig.area().blockCount), before + 1);
        rig.dest.blockStep();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
