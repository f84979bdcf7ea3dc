// The destination under a ReWire host, with the test playing the device:
// the bank layout, the bank hand-over, the transport it reads and reports,
// the requests it turns into messages, and the fields and objects it refuses.

#include "playback/rewire/ply_rewire_dest.h"
#include "playback/rewire/ply_rewire_panel_library.h"

#include "dispatcher_fixture.h"
#include "platform/shared_objects.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "rewire_device_fixture.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace {

struct Rewire_dest_rig {
    explicit Rewire_dest_rig(std::int32_t buffer_frames = 512, std::uint32_t batch = 4096)
        : device(buffer_frames), library(device.names), mixer(batch), dest(library, false)
    {
        mixer.attach(dest);
        dest.setControl(&control);
    }
    bool open()
    {
        Ply_audio_settings settings;
        // The device accepts only after open has succeeded. When open fails, the short circuit
        // avoids waiting for a connection that will not come.
        return dest.open(mixer, settings, ustring(), error) && device.acceptPanel();
    }
    // One host block of frames, rendered and followed.
    std::uint32_t hostBlock(std::int32_t frames = 512, std::int32_t channels = 2)
    {
        // The fields and the release come first, so the step finds a block ready instead of
        // waiting for one.
        device.block(frames, channels);
        return dest.blockStep();
    }

    // Members are destroyed in reverse order, so dest goes before the control, mixer, library and
    // device it works with. device must also precede library, which is built from its names.
    Rewire_test_device device;
    Ply_rewire_panel_link library;
    Rewire_test_mixer mixer;
    Following_control control;
    Ply_rewire_dest dest;
    App_error_info error;
};

TEST(RewireDest, BankTablesFollowTheBlockFrames)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open()) << toUtf8(rig.error.message);
    // Offsets are in samples. A bank is 64 channels of 512 frames, so bank 1 starts at 64 * 512 =
    // 32768 and channel 63 of bank 0 at 63 * 512 = 32256.
    EXPECT_EQ(rig.dest.bankChannel(1, 0) - rig.dest.bufferStart(), 32768);
    EXPECT_EQ(rig.dest.bankChannel(0, 63) - rig.dest.bufferStart(), 32256);
    EXPECT_EQ(rig.dest.blockFrames(), 512);
    EXPECT_EQ(rig.dest.maxChannels(), 64);
}

TEST(RewireDest, SubmitsAlternateBanksAndCopyTheChannels)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    PanelCommArea& area = rig.device.area();
    // The first submit goes to bank 1, and the banks then take turns, so the device can read one
    // while the other is filled.
    const std::int32_t expected[] = {1, 0, 1};
    for (std::int32_t bank : expected) {
        // The frame count is tied to the bank, 256 for bank 0 and 257 for bank 1, so the two count
        // fields below show whether each went with its own bank.
        rig.hostBlock(256 + bank, 2);
        EXPECT_EQ(loadShared(area.currentBank), bank);
    }
    EXPECT_EQ(loadShared(area.bankFrames0), 256);
    EXPECT_EQ(loadShared(area.bankFrames1), 257);
    EXPECT_EQ(rig.dest.bankChannel(1, 0)[0], 1.0f);
    // The mixer fills channel c with c + 1, so channel 1 holds 2.0. Index 256 is the last of the
    // 257 frames, which shows the copy is not one short.
    EXPECT_EQ(rig.dest.bankChannel(1, 1)[256], 2.0f);
    // Channel 2 was not asked for.
    EXPECT_EQ(rig.dest.bankChannel(1, 2)[0], 0.0f);
    EXPECT_EQ(rig.mixer.renders, 3);
}

TEST(RewireDest, ReadsHostTempoAndPosition)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    // 61440 pulses are one whole note, giving position 1.0. Tempo is in thousandths of a beat per
    // minute, so 120000 means 120 and a whole note lasts 240 / 120 = 2 seconds.
    rig.device.transport(1, 61440, 120000, false);
    rig.hostBlock();
    ASSERT_EQ(rig.control.updates.size(), 1u);
    EXPECT_TRUE(rig.control.updates[0].playing);
    EXPECT_DOUBLE_EQ(rig.control.updates[0].whole_note_seconds, 2.0);
    EXPECT_DOUBLE_EQ(rig.control.updates[0].position, 1.0);
}

TEST(RewireDest, HostTempoOfZeroKeepsTheLastTempo)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    rig.device.transport(2, 30720, 90000, false);
    rig.hostBlock();
    // A tempo of 0 would make the whole note infinitely long, so the 240 / 90 = 2.6667 seconds of
    // the block before must stay. The position is still taken from this block: 30720 pulses are
    // 0.5.
    rig.device.transport(2, 30720, 0, false);
    rig.hostBlock();
    ASSERT_EQ(rig.control.updates.size(), 2u);
    EXPECT_NEAR(rig.control.updates[0].whole_note_seconds, 2.6667, 1e-4);
    EXPECT_DOUBLE_EQ(rig.control.updates[1].whole_note_seconds, rig.control.updates[0].whole_note_seconds);
    EXPECT_TRUE(std::isfinite(rig.control.updates[1].whole_note_seconds));
    EXPECT_DOUBLE_EQ(rig.control.updates[1].position, 0.5);
}

TEST(RewireDest, AdoptsTheStartPositionOnceAfterFollowingTheHost)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    // The follow flag makes the destination ask for the score to be loaded at the host's position
    // and tempo, and remember that start as adopted.
    rig.device.transport(2, 61440, 120000, true);
    rig.hostBlock();
    EXPECT_EQ(rig.control.loads, 1);
    EXPECT_DOUBLE_EQ(rig.control.load_start, 1.0);
    EXPECT_DOUBLE_EQ(rig.control.load_tempo, 2.0);
    EXPECT_TRUE(rig.dest.adopted());

    rig.control.playing = true;
    // Slightly past the adopted start: 1.015 whole notes are 62362 pulses. The first playing block
    // still reports 1.0, so playback begins where the score was loaded; that uses up the adoption,
    // and the next block reports the host's 1.015.
    const auto pulses = std::int32_t(std::lround(1.015 * kRewirePulsesPerWholeNote));
    rig.device.transport(1, pulses, 120000, false);
    rig.hostBlock();
    EXPECT_DOUBLE_EQ(rig.control.updates.back().position, 1.0);
    EXPECT_FALSE(rig.dest.adopted());
    rig.hostBlock();
    EXPECT_NEAR(rig.control.updates.back().position, 1.015, 1e-4);
}

TEST(RewireDest, FollowFlagClearLeavesPlaybackToTheUser)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    rig.device.transport(1, 0, 120000, false);
    for (int i = 0; i < 3; ++i)
        rig.hostBlock();
    // Without the follow flag no load is requested, yet each block still reports the host's
    // transport.
    EXPECT_EQ(rig.control.loads, 0);
    EXPECT_EQ(rig.control.updates.size(), 3u);
}

TEST(RewireDest, StopLeavesExactlyOneCount)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    // Five releases that no step consumes. stop must bring the semaphore to exactly one, however
    // many had piled up.
    for (int i = 0; i < 5; ++i)
        rig.device.sync->release();
    rig.dest.stop();
    EXPECT_EQ(rig.device.sync->count(), 1);
    EXPECT_EQ(loadShared(rig.device.area().panelRunning), 0);
}

TEST(RewireDest, RequestsBecomeMessagesAtTheEndOfTheNextBlock)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    rig.control.playing = true;
    rig.dest.requestHostStart(2.5);
    rig.hostBlock();
    EXPECT_DOUBLE_EQ(loadShared(rig.device.area().requestedPosition), 2.5);
    // The update in the same block already carries the requested 2.5, although the test never
    // moves the device's song position.
    EXPECT_DOUBLE_EQ(rig.control.updates.back().position, 2.5);
    rig.dest.requestHostStop();
    rig.hostBlock();
    rig.control.playing = false;
    rig.dest.requestHostReposition(0.75);
    rig.hostBlock();
    EXPECT_DOUBLE_EQ(loadShared(rig.device.area().requestedPosition), 0.75);
    // Waits until three messages have come; their order must match the order of the requests. A
    // start travels as one combined reposition-and-play message.
    const auto messages = rig.device.panelMessages(3);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], std::vector<std::uint8_t>{kRewireMessageRepositionAndPlay});
    EXPECT_EQ(messages[1], std::vector<std::uint8_t>{kRewireMessageStop});
    EXPECT_EQ(messages[2], std::vector<std::uint8_t>{kRewireMessageReposition});
}

TEST(RewireDest, DeviceMessagesCloseWindowsOrResetTheDevice)
{
    Recording_signals signals;
    registerAppSignals(&signals);
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    const std::uint8_t quit = kRewireMessageQuit;
    const std::uint8_t reset = kRewireMessageAudioReset;
    // A message with no meaning to the panel. It is sent first, to show that it is skipped without
    // a signal and does not hold up the two behind it.
    const std::uint8_t other = 9;
    ASSERT_TRUE(rig.device.panel->send(kRewirePipeToPanel, &other, 1));
    ASSERT_TRUE(rig.device.panel->send(kRewirePipeToPanel, &quit, 1));
    ASSERT_TRUE(rig.device.panel->send(kRewirePipeToPanel, &reset, 1));
    // Not running: the step only reads the pipes, until all three are read.
    test_support::waitUntil([&] {
        EXPECT_EQ(rig.dest.blockStep(), Ply_rewire_dest::kIdlePassMs);
        return !signals.messages.empty() && signals.count(kAppEventDeviceReset) > 0;
    });
    registerAppSignals(nullptr);
    EXPECT_EQ(signals.messages, std::vector<std::uint32_t>{kMsgCloseDocument});
    EXPECT_EQ(signals.count(kAppEventDeviceReset), 1u);
    EXPECT_GT(rig.mixer.resets, 0);
}

TEST(RewireDest, LostPortPollsWithoutRendering)
{
    Rewire_dest_rig rig;
    ASSERT_TRUE(rig.open());
    rig.dest.start();
    rig.device.panel.reset();
    std::uint32_t wait = 0;
    // The closed connection may take several steps to be noticed. The bound of 20 ends the test if
    // the idle wait is never returned.
    for (int i = 0; i < 20 && wait != Ply_rewire_dest::kIdlePassMs; ++i)
        wait = rig.dest.blockStep();
    EXPECT_EQ(wait, Ply_rewire_dest::kIdlePassMs);
    EXPECT_EQ(rig.mixer.renders, 0);
}

struct Bad_block {
    const char* what;
    std::int32_t frames;
    std::int32_t channels;
};

TEST(RewireDest, RefusesBlockFieldsOutOfRange)
{
    // The rig below has blocks of 512 and a batch of 256, so 300 frames fit the block but not the
    // batch. 65 channels are one more than a bank holds.
    const Bad_block cases[] = {
        {"frames beyond the block", 513, 2},    {"frames beyond the batch", 300, 2}, {"negative frames", -1, 2},
        {"channels beyond the banks", 256, 65}, {"negative channels", 256, -1},
    };
    for (const Bad_block& bad : cases) {
        Rewire_dest_rig rig(512, 256);
        ASSERT_TRUE(rig.open());
        rig.dest.start();
        rig.hostBlock(bad.frames, bad.channels);
        EXPECT_EQ(rig.mixer.renders, 0) << bad.what;
        EXPECT_EQ(rig.dest.refusedBlocks(), 1u) << bad.what;
        // A valid block after the refused one must render, so a refusal costs that block only and
        // does not end the connection.
        rig.hostBlock(256, 2);
        EXPECT_EQ(rig.mixer.renders, 1) << bad.what;
    }
}

TEST(RewireDest, RefusesBlockFramesOutOfRangeAtOpen)
{
    // The device publishes this frame count in shared memory before open, which has to reject it
    // because the bank offsets are multiples of it.
    for (std::int32_t frames : {0, -5, 4097}) {
        Rewire_dest_rig rig(frames);
        EXPECT_FALSE(rig.open()) << frames;
        EXPECT_TRUE(rig.error.failed);
        EXPECT_EQ(rig.error.title, u"ReWire");
        EXPECT_NE(rig.error.message.find(u"Shared memory for communications could not be opened."), ustring::npos);
    }
}

TEST(RewireDest, RefusesSharedObjectsOthersCouldWrite)
{
    Rewire_dest_rig rig;
    // On Linux the shared memory object appears as a file in /dev/shm. The object name starts with
    // a slash, which substr drops.
    const std::string path = "/dev/shm/" + platform::privateObjectName(rig.device.names.comm.c_str()).substr(1);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    Ply_audio_settings settings;
    EXPECT_FALSE(rig.dest.open(rig.mixer, settings, ustring(), rig.error));
    EXPECT_NE(rig.error.message.find(u"Unable to establish a ReWire connection."), ustring::npos);
}

TEST(RewireDest, RefusesARecordOfTheWrongSize)
{
    Rewire_dest_rig rig;
    std::string error;
    // Puts a 4096-byte object under the audio buffer's name, so the communications record still
    // opens and the size check on the audio buffer is what fails.
    auto wrong = platform::Shared_memory::create(rig.device.names.buffer.c_str(), 4096, error);
    ASSERT_TRUE(wrong);
    Ply_audio_settings settings;
    EXPECT_FALSE(rig.dest.open(rig.mixer, settings, ustring(), rig.error));
    EXPECT_NE(rig.error.message.find(u"Shared memory for audio could not be opened."), ustring::npos);
}

TEST(RewireDest, FailsWithoutADevice)
{
    Rewire_test_device device;
    Rewire_link_names names = device.names;
    // Only the port name changes. The shared objects still exist, so open gets past them and fails
    // at the connection, which the message confirms.
    names.port += "-nobody";
    Ply_rewire_panel_link library(names);
    Rewire_test_mixer mixer;
    Ply_rewire_dest dest(library, false);
    App_error_info error;
    Ply_audio_settings settings;
    EXPECT_FALSE(dest.open(mixer, settings, ustring(), error));
    EXPECT_NE(error.message.find(u"Unable to connect to the ReWire communications port."), ustring::npos);
    EXPECT_FALSE(isReWireMixerRunning(library));
}

TEST(RewireDest, LibraryOpensAndAMixerRunsWhileADeviceListens)
{
    Rewire_test_device device;
    Ply_rewire_panel_link library(device.names);
    ustring problem;
    EXPECT_TRUE(checkRewireLibrary(library, problem));
    // A listening device is enough for this answer; no destination has been opened here.
    EXPECT_TRUE(isReWireMixerRunning(library));
}

TEST(RewireDest, ThreadRendersOneBlockPerReleaseAndStops)
{
    Rewire_test_device device;
    Ply_rewire_panel_link library(device.names);
    Rewire_test_mixer mixer;
    Following_control control;
    // Left to its default, the second argument gives the destination its own thread, so no
    // blockStep is called in this test.
    Ply_rewire_dest dest(library);
    mixer.attach(dest);
    dest.setControl(&control);
    App_error_info error;
    Ply_audio_settings settings;
    ASSERT_TRUE(dest.open(mixer, settings, ustring(), error));
    ASSERT_TRUE(device.acceptPanel());
    dest.start();
    // The thread polls every 50 ms until it sees the running flag.
    device.block(128, 2);
    // The first submit goes to bank 1, so its frame count turning to 128 shows that the thread has
    // rendered the released block.
    EXPECT_TRUE(test_support::waitUntil([&] { return loadShared(device.area().bankFrames1) == 128; }));
    // close wakes a thread that waits for the next block.
    dest.close();
    EXPECT_EQ(loadShared(device.area().panelRunning), 0);
}

}  // namespace
