// The device behind RewireAdapter's entries over a fake system library: the
// record answers, open and close with their codes and debug texts, what a
// block copies and clamps, the events it builds from pipe 1, and the panel
// launch.

#include "fake_rewire_library.h"
#include "host_block.h"

#include "tests/support/platform/debug_output_capture.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each call its own set of link names. The process id keeps test programs running at the
// same time apart, and the serial keeps the rigs within one program apart, so no two share a
// mapping or port.
Rewire_link_names namesOfThisTest()
{
    static int serial = 0;
    Rewire_link_names names;
    const std::string suffix = "-device-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    names.request += suffix;
    names.comm += suffix;
    names.buffer += suffix;
    names.port += suffix;
    return names;
}

const fs::path kModule = "/opt/scrivo/lib/libRewireAdapter.so";

// The constructor resets the shared fake after the device is built, so a test must set its bind,
// open or connection results after creating the rig. The member order matters as well: the device
// is constructed from the library and the names, so both must be declared before it.
struct Device_rig {
    Device_rig() : names(namesOfThisTest()), device(library, names) { fakeRewire().reset(); }
    ~Device_rig()
    {
        // Close comes first, so that the device is done with its mappings before their names are
        // removed. It also runs after a failed open or an earlier close in the test body.
        device.close();
        Panel_mapping::removeAll(names);
    }
    std::int32_t open(std::int32_t maxBlock = 512)
    {
        const Rewire_open_info info{44100, maxBlock};
        return device.open(info, kModule);
    }
    // For use after an open that returned 1, since the pointer from the device is dereferenced
    // without a check.
    PanelCommArea& area() { return *device.commArea(); }
    // The panel's side of a finished block: frames into the named bank,
    // channel c holding c + 1.
    void panelFinished(std::int32_t bank, std::int32_t frames)
    {
        std::string error;
        auto buffer = Panel_mapping::openBuffer(names, error);
        ASSERT_TRUE(buffer) << error;
        // All 4096 samples of every channel are filled whatever the frame count says. A copy that
        // runs past its limit then shows up as extra c + 1 values in the host's buffer.
        for (std::int32_t c = 0; c < 64; ++c)
            std::fill_n(buffer->samples() + PanelBuffer::channelIndex(bank, c, 4096), 4096, float(c + 1));
        // The count is stored unchecked, which lets a test publish -5 or 100000 and leave the
        // bounding to the device.
        storeShared(bank == 0 ? area().bankFrames0 : area().bankFrames1, frames);
        storeShared(area().currentBank, bank);
        storeShared<std::uint8_t>(area().panelRunning, 1);
    }

    Rewire_link_names names;
    Fake_rewire_library library;
    Rewire_device device;
};

// Encodes a full 28-byte message first and resizes it afterwards: size 27 loses the last byte and
// size 29 gains a zero, while the other bytes stay valid. A rejected message is therefore rejected
// for its length alone.
std::vector<std::uint8_t> midiMessage(std::uint16_t status, std::uint16_t note, std::size_t size = 28)
{
    Rewire_midi_event event;
    event.port = 2;
    event.status = status;
    event.data1 = note;
    event.data2 = 100;
    const auto bytes = encodeRewireMidiMessage(event);
    std::vector<std::uint8_t> message(bytes.begin(), bytes.end());
    message.resize(size);
    return message;
}

TEST(RewireDeviceInfo, NamesChannelsBitsAndVersion)
{
    Rewire_device_info info{};
    fillRewireDeviceInfo(info);
    EXPECT_STREQ(info.name, "Scrivo");
    EXPECT_EQ(info.channelCount, 64);
    EXPECT_STREQ(info.channelNames[0], "1L");
    EXPECT_STREQ(info.channelNames[1], "1R");
    EXPECT_STREQ(info.channelNames[62], "32L");
    EXPECT_STREQ(info.channelNames[63], "32R");
    EXPECT_EQ(info.channelNames[64][0], '\0');
    // 0x3 sets bits 0 and 1, the channels named 1L and 1R. The 32 bits set in stereoPairs[0] cover
    // all 64 channels as pairs, which is why the next word stays 0.
    EXPECT_EQ(info.defaultChannels[0], 0x3u);
    EXPECT_EQ(info.stereoPairs[0], 0xFFFFFFFFu);
    EXPECT_EQ(info.stereoPairs[1], 0u);
    EXPECT_EQ(info.maxBlockFrames, 512);
    EXPECT_EQ(info.version, 1000000);

    std::int32_t version = 0;
    char name[32] = {};
    fillRewireDeviceNameAndVersion(&version, name);
    EXPECT_EQ(version, 1000000);
    EXPECT_STREQ(name, "Scrivo");
}

// The fill functions add to what the host already put in the record. Buses 0 to 15 are answered;
// from 16 on the record must come back exactly as it went in.
TEST(RewireDeviceInfo, EventAnswersKeepTheHostsBitsAndLeaveHighBusesAlone)
{
    Rewire_event_info events{};
    events.buses[0] = 0x10000u;
    fillRewireEventInfo(events);
    // The sixteen bus bits are combined with the host's own bit: 0x10000 | 0xFFFF = 0x1FFFF.
    EXPECT_EQ(events.buses[0], 0x1FFFFu);

    struct Case {
        std::uint16_t bus;
        bool answered;
    };
    // 15 and 16 sit on either side of the limit, and 300 is far beyond it.
    for (const Case& c : {Case{0, true}, Case{15, true}, Case{16, false}, Case{300, false}}) {
        SCOPED_TRACE(c.bus);
        Rewire_event_bus_info bus{};
        // The seeded bits and the "host" names make both outcomes visible: an answered bus keeps
        // the high bit and gains 0xFFFF, giving 0x8000FFFF, while a skipped one shows the seeds
        // unchanged.
        bus.channels = 0x80000000u;
        std::snprintf(bus.name, sizeof bus.name, "host");
        fillRewireEventBusInfo(c.bus, bus);
        Rewire_event_channel_info channel{};
        channel.notes[3] = 0x1u;
        std::snprintf(channel.name, sizeof channel.name, "host");
        fillRewireEventChannelInfo({c.bus, 4}, channel);
        Rewire_event_note_info note{};
        fillRewireEventNoteInfo({c.bus, 4}, 60, note);
        if (c.answered) {
            EXPECT_EQ(bus.channels, 0x8000FFFFu);
            EXPECT_EQ(std::string(bus.name), "Bus " + std::to_string(c.bus + 1));
            for (std::uint32_t word : channel.notes)
                EXPECT_EQ(word, 0xFFFFFFFFu);
            // Names count from one, so channel index 4 reads "Channel 5", just as bus 0 reads "Bus
            // 1".
            EXPECT_STREQ(channel.name, "Channel 5");
            EXPECT_EQ(note.used, 1);
            // A note is marked as used but gets no name of its own.
            EXPECT_EQ(note.name[0], '\0');
        } else {
            EXPECT_EQ(bus.channels, 0x80000000u);
            EXPECT_STREQ(bus.name, "host");
            EXPECT_EQ(channel.notes[3], 0x1u);
            EXPECT_EQ(channel.notes[0], 0u);
            EXPECT_STREQ(channel.name, "host");
            EXPECT_EQ(note.used, 0);
        }
    }
}

TEST(RewireDeviceDebug, TextsAreFramedAndCutTo199Characters)
{
    test_support::Debug_output_capture capture;
    writeRewireDebug("RWDEFLaunchPanelApp: could not start process", 2);
    EXPECT_EQ(capture.lastWrite(), "[RW] RWDEFLaunchPanelApp: could not start process (error 2)");
    const std::string longText(400, 'x');
    writeRewireDebug(longText.c_str(), 7);
    // The prefix takes 5 characters, leaving 194 of the 199 for the text. The cut applies to the
    // whole framed line, so the error suffix is lost too.
    EXPECT_EQ(capture.lastWrite(), "[RW] " + std::string(194, 'x'));
    EXPECT_EQ(capture.writeCount(), 2);
}

TEST(RewireDeviceOpen, FailuresReturnTheirCodesWithTheirTexts)
{
    const std::string kRwdOpen = "[RW] RWDEFOpenDevice: Error returned from RWDOpen() (error ";
    struct Case {
        const char* what;
        std::int32_t bind, open, create;
        std::int32_t result;
        std::string text;
        // RWDClose is expected only once RWDOpen has succeeded. A failed bind or a refused open
        // leaves nothing to close, whereas a refused pipe link has to undo the open.
        int closes;
    };
    const Case cases[] = {
        {"no library", 100, 1, 1, 100, kRwdOpen + "100)", 0},
        {"too old", 101, 1, 1, 101, kRwdOpen + "101)", 0},
        {"RWDOpen refuses", 1, 42, 1, 42, kRwdOpen + "42)", 0},
        {"pipe link refused", 1, 1, 9, 9, "[RW] RWDEFOpenDevice: Error returned from CreatePanelPipe() (error 9)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device_rig rig;
        // 1 is the success value for all three results, so each case fails at exactly one step and
        // the steps before it succeed.
        fakeRewire().bindResult = c.bind;
        fakeRewire().openResult = c.open;
        fakeRewire().createResult = c.create;
        test_support::Debug_output_capture capture;
        EXPECT_EQ(rig.open(), c.result);
        EXPECT_EQ(capture.lastWrite(), c.text);
        EXPECT_FALSE(rig.device.isOpen());
        EXPECT_EQ(fakeRewire().closes, c.closes);
        // Back in the loaded state: nothing answers as connected.
        EXPECT_EQ(rig.device.isCloseOK(), 1);
        EXPECT_EQ(rig.device.isPanelAppLaunched(), 0);
    }
}

TEST(RewireDeviceOpen, SecondOpenIsRefusedAndCloseReportsItsFailures)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(256), 1);
    EXPECT_EQ(loadShared(rig.area().hostMaxBlockFrames), 256);
    EXPECT_EQ(loadShared(rig.area().bufferFrames), 4096);
    EXPECT_EQ(loadShared(rig.area().tempo), 120000);
    test_support::Debug_output_capture capture;
    // The second open is turned away with code 6 before the library is bound again, which the bind
    // count of 1 confirms.
    EXPECT_EQ(rig.open(), 6);
    EXPECT_EQ(capture.lastWrite(), "[RW] RWDEFOpenDevice: Error returned from RWDOpen() (error 6)");
    EXPECT_EQ(fakeRewire().binds, 1);

    fakeRewire().destroyResult = 3;
    fakeRewire().closeResult = 5;
    rig.device.close();
    // One text from the refused open and two from the close. The failed RWDComDestroy does not
    // stop the close from going on to RWDClose.
    EXPECT_EQ(capture.writeCount(), 3);
    EXPECT_NE(capture.text().find("[RW] RWDEFCloseDevice: Error returned from RWDComDestroy() (error 3)"),
              std::string::npos);
    EXPECT_EQ(capture.lastWrite(), "[RW] RWDEFCloseDevice: Error returned from RWDClose() (error 5)");
    // RWDClose failed: the library stays bound, so the next open is refused.
    EXPECT_EQ(rig.open(), 6);
    fakeRewire().closeResult = 1;
    // The destroy result is still 3 here. Only the RWDClose failure kept the device from being
    // opened again, and repeating the close clears that state.
    rig.device.close();
    EXPECT_EQ(rig.open(), 1);
}

TEST(RewireDeviceOpen, PathSlotHoldsTheModulePathOnlyUnderItsOwnName)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    EXPECT_EQ(std::u16string(rig.area().devicePath), u"/opt/scrivo/lib/libRewireAdapter.so");
    rig.device.close();

    test_support::Debug_output_capture capture;
    // An unexpected file name does not fail the open: it still returns 1, but the path slot is
    // left empty and a debug text is written.
    ASSERT_EQ(rig.device.open(Rewire_open_info{48000, 512}, "/opt/scrivo/lib/libOther.so"), 1);
    EXPECT_EQ(rig.area().devicePath[0], u'\0');
    EXPECT_EQ(capture.lastWrite(), "[RW] FillCommDevicePath: could not get module from GetModuleHandle() (error 0)");
}

// Drives one block without a connection and one with a connection but panelRunning at 0. The
// channel must stay unserved and the block count at 0 after both.
TEST(RewireDeviceDrive, NothingMovesUntilThePanelIsConnectedAndRunning)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    Host_block block(256);
    block.request(0);
    fakeRewire().connection = 0;
    rig.device.driveAudio(block.in, block.out);
    storeShared<std::uint8_t>(rig.area().panelRunning, 0);
    fakeRewire().connection = kRewireConnected;
    rig.device.driveAudio(block.in, block.out);
    EXPECT_FALSE(block.served(0));
    EXPECT_EQ(loadShared(rig.area().blockCount), 0u);
}

// More frames in the bank than the host asks for this block, a count below
// zero, and one beyond the banks: the copy stays inside the host's buffers
// and the banks.
TEST(RewireDeviceDrive, CopiedFramesAreBoundedByTheBlockAndTheBanks)
{
    struct Case {
        std::int32_t bankFrames;
        std::int32_t hostFrames;
        std::int32_t copied;
    };
    // The copied count is the smallest of the bank's frames, the host's frames and 4096, and never
    // below zero. For example, 4096 against 256 copies 256, 100000 against 4096 copies 4096, and a
    // host count of -1 copies nothing.
    for (const Case& c :
         {Case{4096, 256, 256}, Case{-5, 256, 0}, Case{100000, 4096, 4096}, Case{128, 512, 128}, Case{300, -1, 0}}) {
        SCOPED_TRACE(c.bankFrames);
        Device_rig rig;
        ASSERT_EQ(rig.open(), 1);
        rig.panelFinished(1, c.bankFrames);
        // The buffer needs at least one frame even for the host count of -1, which is put into
        // framesToRender separately on the next line.
        Host_block block(std::max(c.hostFrames, 1));
        block.in.framesToRender = c.hostFrames;
        block.request(3);
        rig.device.driveAudio(block.in, block.out);
        const auto& buffer = block.buffers[3];
        // Channel 3 of the bank holds 4.0 and the untouched host buffer holds 9.0, so the two
        // counts together show that nothing else was written.
        const auto copied = std::count(buffer.begin(), buffer.end(), 4.0f);
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 9.0f), std::ptrdiff_t(buffer.size()) - copied);
        // A requested channel is marked as served even when zero frames were copied.
        EXPECT_TRUE(block.served(3));
    }
}

// The previous play mode starts at -1 when the library loads and is kept
// across close and reopen.
TEST(RewireDeviceDrive, FirstBlockAfterLoadReportsThePlayModeChanged)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    // Zero frames are enough here; the call is needed because it sets panelRunning, without which
    // the block would be skipped.
    rig.panelFinished(0, 0);
    Host_block block(16);
    // The remembered mode goes -1, 0, 0, 1 over the three blocks, so the first and third report a
    // change and the second does not.
    const std::uint8_t expected[] = {1, 0, 1};
    const std::int32_t modes[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        block.in.playMode = modes[i];
        rig.device.driveAudio(block.in, block.out);
        EXPECT_EQ(loadShared(rig.area().playModeChanged), expected[i]) << i;
    }
    rig.device.close();
    ASSERT_EQ(rig.open(), 1);
    rig.panelFinished(0, 0);
    rig.device.driveAudio(block.in, block.out);
    // The block still carries mode 1 from the loop and the device still remembers 1, so no change
    // is reported. The block count, by contrast, starts again with the new open.
    EXPECT_EQ(loadShared(rig.area().playModeChanged), 0);
    EXPECT_EQ(loadShared(rig.area().blockCount), 1u);
}

// Only bank 1 was filled, so reading 1.0 in the last frame proves that selector 7 was taken as
// bank 1 for the whole block.
TEST(RewireDeviceDrive, BankSelectorOtherThanZeroMeansBankOne)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    rig.panelFinished(1, 16);
    storeShared(rig.area().currentBank, 7);
    Host_block block(16);
    block.request(0);
    rig.device.driveAudio(block.in, block.out);
    EXPECT_EQ(block.buffers[0][15], 1.0f);
}

TEST(RewireDeviceDrive, FullEventListKeepsTheTransportAndCountsDrops)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    rig.panelFinished(0, 0);
    for (std::uint16_t note = 60; note < 65; ++note)
        fakeRewire().queue(1, midiMessage(0x90, note));
    fakeRewire().queue(1, {1});
    storeShared(rig.area().requestedPosition, 2.5);
    // The list has room for 4 events. The single {1} message yields two of them, types 11 and 15,
    // which leaves places for two of the five notes.
    Host_block block(64, 4);
    rig.device.driveAudio(block.in, block.out);
    ASSERT_EQ(block.out.events.count, 4u);
    EXPECT_EQ(block.eventType(0), 10);
    // Byte 18 of a built event carries the note number, so the earliest notes are the ones kept.
    EXPECT_EQ(block.events[0].bytes[18], 60);
    EXPECT_EQ(block.events[1].bytes[18], 61);
    EXPECT_EQ(block.eventType(2), 11);
    // The requested position is scaled by 61440: 2.5 * 61440 = 153600.
    EXPECT_EQ(block.eventPosition(2), 153600);
    EXPECT_EQ(block.eventType(3), 15);
    // Notes 62, 63 and 64 found no place.
    EXPECT_EQ(rig.device.droppedEvents(), 3u);
}

// Unusable messages are taken off the pipe and skipped without ending the read. The valid {4}
// behind the 9000-byte message must still arrive, and the pipe must end up empty.
TEST(RewireDeviceDrive, MessagesOfTheWrongSizeOrTypeAreIgnored)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    rig.panelFinished(0, 0);
    Fake_rewire_system& fake = fakeRewire();
    // Only the exact length of 28 is accepted, so of the three notes just 61 becomes an event.
    fake.queue(1, midiMessage(0x90, 60, 27));
    fake.queue(1, midiMessage(0x90, 61, 28));
    fake.queue(1, midiMessage(0x90, 62, 29));
    fake.queue(1, {2, 0});
    fake.queue(1, {3});
    fake.queue(1, std::vector<std::uint8_t>(9000, 5));
    fake.queue(1, {4});
    // A position that is not a number is turned into 0 and the event is still sent.
    storeShared(rig.area().requestedPosition, std::numeric_limits<double>::quiet_NaN());
    Host_block block(64);
    rig.device.driveAudio(block.in, block.out);
    ASSERT_EQ(block.out.events.count, 2u);
    EXPECT_EQ(block.events[0].bytes[18], 61);
    EXPECT_EQ(block.eventType(1), 11);
    EXPECT_EQ(block.eventPosition(1), 0);
    EXPECT_EQ(fake.waiting(1), 0u);
}

TEST(RewireDeviceDrive, RepositionBeyondThirtyTwoBitsIsBounded)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    rig.panelFinished(0, 0);
    fakeRewire().queue(1, {4});
    // 1.0e12 * 61440 is far above 2147483647, so the position stops at that maximum instead of
    // wrapping.
    storeShared(rig.area().requestedPosition, 1.0e12);
    Host_block block(64);
    rig.device.driveAudio(block.in, block.out);
    ASSERT_EQ(block.out.events.count, 1u);
    EXPECT_EQ(block.eventPosition(0), std::numeric_limits<std::int32_t>::max());
}

TEST(RewireDevicePipes, IdleDrainsPipeZeroAndQuitSendsOnlyWhileConnected)
{
    Device_rig rig;
    ASSERT_EQ(rig.open(), 1);
    Fake_rewire_system& fake = fakeRewire();
    fake.queue(0, {6});
    fake.queue(0, {9, 9});
    fake.queue(1, {2});
    // Idle empties pipe 0, unknown messages included, and leaves pipe 1 alone, because that one is
    // read by driveAudio.
    rig.device.idle();
    EXPECT_EQ(fake.waiting(0), 0u);
    EXPECT_EQ(fake.waiting(1), 1u);

    fake.connection = 0;
    // Quit returns 1 even when there is no connection and nothing is sent, so its result does not
    // tell whether the panel was asked.
    EXPECT_EQ(rig.device.quitPanelApp(), 1);
    EXPECT_TRUE(fake.sent.empty());
    fake.connection = kRewireConnected;
    EXPECT_EQ(rig.device.quitPanelApp(), 1);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0], (std::vector<std::uint8_t>{0, 3}));
}

// A folder of its own holding a stand-in panel program.
struct Launch_folder {
    Launch_folder()
    {
        folder = fs::temp_directory_path() / ("scrivo-launch-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~Launch_folder() { fs::remove_all(folder); }
    void writeProgram()
    {
        // The script writes its working directory and argument count to a temporary name and
        // renames it last, so the marker never appears half written. The unnamed stream closes at
        // the end of the statement, before the program can be started.
        const fs::path program = folder / "scrivo";
        std::ofstream(program) << "#!/bin/sh\npwd > started.tmp\necho \"$#\" >> started.tmp\n"
                                  "mv started.tmp started\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    fs::path folder;
};

TEST(RewireDeviceLaunch, StartsThePanelBesideTheLibraryAndLeavesNoChild)
{
    Launch_folder launch;
    launch.writeProgram();
    Device_rig rig;
    const auto threads = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    };
    // Counted before the launch so that a helper thread left running afterwards would show up as a
    // difference.
    const auto before = threads();
    EXPECT_EQ(rig.device.launchPanelApp(launch.folder / "libRewireAdapter.so"), 1);
    EXPECT_EQ(threads(), before);
    const fs::path marker = launch.folder / "started";
    // The launch returns without waiting for the program, so the marker may appear some time
    // later.
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(marker); }));
    std::ifstream in(marker);
    std::string folder;
    std::string arguments;
    std::getline(in, folder);
    std::getline(in, arguments);
    // The canonical path resolves symbolic links in the temporary directory, which could otherwise
    // make the same folder compare as different.
    EXPECT_EQ(fs::path(folder), fs::canonical(launch.folder));
    EXPECT_EQ(arguments, "0");
    // The intermediate child is reaped, and the program is not our child.
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RewireDeviceLaunch, FailuresReturn666WithTheirTexts)
{
    // No program is written into the folder and the device is never opened. The first launch stops
    // at the unexpected library name; the second passes that check and fails with error 2, no such
    // file.
    Launch_folder launch;
    Device_rig rig;
    test_support::Debug_output_capture capture;
    EXPECT_EQ(rig.device.launchPanelApp(launch.folder / "libRenamed.so"), 666);
    EXPECT_EQ(capture.lastWrite(), "[RW] RWDEFLaunchPanelApp: could not get module from GetModuleHandle() (error 0)");
    EXPECT_EQ(rig.device.launchPanelApp(launch.folder / "libRewireAdapter.so"), 666);
    EXPECT_EQ(capture.lastWrite(), "[RW] RWDEFLaunchPanelApp: could not start process (error 2)");
}

TEST(RewireLinkNames, SuffixFromTheEnvironmentOnlyWhenItIsPlain)
{
    struct Case {
        const char* suffix;
        std::string comm;
    };
    // A suffix with a character that is not accepted is dropped as a whole, not trimmed: "../x"
    // gives the plain name, while "-run-7_a" is appended unchanged.
    for (const Case& c : {Case{"-run-7_a", "ScrivoReWireComm-run-7_a"}, Case{"../x", "ScrivoReWireComm"},
                          Case{"", "ScrivoReWireComm"}, Case{"a b", "ScrivoReWireComm"}}) {
        setenv("SCRIVO_REWIRE_LINK_SUFFIX", c.suffix, 1);
        EXPECT_EQ(rewireLinkNamesFromEnvironment().comm, c.comm) << c.suffix;
    }
    // Removes the variable for whatever runs later in this process, and shows that a missing
    // variable gives the same plain names as an empty one.
    unsetenv("SCRIVO_REWIRE_LINK_SUFFIX");
    EXPECT_EQ(rewireLinkNamesFromEnvironment().port, "ScRv");
}

}  // namespace
