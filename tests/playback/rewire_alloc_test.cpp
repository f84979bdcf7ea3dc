// Once open, the ReWire destination's block step (pipes, wait, render,
// submit, transport sync with its messages) allocates nothing, and neither
// do host following in the dispatcher and the mixer side's device drive.

#include "playback/rewire/ply_rewire_dest.h"
#include "playback/rewire/ply_rewire_mixer.h"
#include "playback/rewire/ply_rewire_panel_library.h"

#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "rewire_device_fixture.h"
#include "rewire_host_fixture.h"
#include "util/app_error_info.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBlocks = 2000;

// Only blockStep runs under the counter. Opening, the device's release and the reading of messages
// may allocate and stay outside it.
TEST(RewireAlloc, BlockStepAllocatesNothing)
{
    Rewire_test_device device;
    Ply_rewire_panel_link library(device.names);
    Rewire_test_mixer mixer;
    Following_control control;
    // With false the destination runs no thread of its own, so the test makes each step itself and
    // the counter sees exactly that work.
    Ply_rewire_dest dest(library, false);
    mixer.attach(dest);
    dest.setControl(&control);
    App_error_info error;
    Ply_audio_settings settings;
    ASSERT_TRUE(dest.open(mixer, settings, ustring(), error));
    ASSERT_TRUE(device.acceptPanel());
    dest.start();
    device.transport(1, 0, 120000, false);
    control.playing = true;
    std::vector<std::uint8_t> drained(kRewireMaxMessageBytes);
    std::size_t size = 0;

    std::size_t allocations = 0;
    for (int i = 0; i < kBlocks; ++i) {
        // A stop request before every second block makes the measured step also cover sending a
        // message.
        if (i % 2 == 0)
            dest.requestHostStop();
        device.block(512, 2);
        Allocation_count count;
        dest.blockStep();
        allocations += count.stop();
        // Empties the pipe after each step, so that the 1000 stop messages do not pile up in it.
        while (device.panel->read(kRewirePipeToDevice, drained.data(), drained.size(), size)) {
        }
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(mixer.renders, kBlocks);
}

TEST(RewireAlloc, ControlUpdateAllocatesNothing)
{
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.state().host_playing = true;
    dispatcher.setNextScoreTime(2.0);
    std::size_t allocations = 0;
    Ply_host_request request;
    for (int i = 0; i < kBlocks; ++i) {
        Allocation_count count;
        // The host plays in two of three updates, so starting and stopping are both measured, not
        // just steady following.
        dispatcher.controlUpdate(i % 3 != 0, 2.0, 0.001 * i);
        allocations += count.stop();
        // Requests are taken out after the count has stopped, so that none build up from one
        // update to the next.
        while (dispatcher.takeHostRequest(request)) {
        }
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(RewireAlloc, DrivingDevicesAllocatesNothing)
{
    using namespace rewire_host_fixture;
    Fake_host_library library;
    Fake_device synth = device("Synth", 4);
    // Channel 2 is not delivered although the second track asks for 2 and 3, so the partly
    // delivered case is measured as well.
    synth.delivers = {0, 1, 3};
    synth.sends = {Ply_rewire_event{}};
    library.devices = {synth, device("Other", 2)};
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 512, error));
    Routing_mixer routes;
    routes.tracks = {rewireTrack("Synth", {0, 1}), rewireTrack("Synth", {2, 3}), rewireTrack("Other", {1})};
    // The fakes record every call. Room for 2 devices and 3 tracks per block is reserved up front,
    // or the growth of these lists would be counted as the mixer's.
    library.drives.reserve(2 * kBlocks);
    routes.routed.reserve(3 * kBlocks);
    std::size_t allocations = 0;
    for (int i = 0; i < kBlocks; ++i) {
        Allocation_count count;
        // The transport plays for 50 blocks and rests for 50, so changes in both directions fall
        // within the run.
        mixer.setTransport(i % 100 < 50, 2.0, 0.01 * i);
        mixer.driveAll(routes, nullptr, 0, 512);
        mixer.idle(i * 512 / 44100.0);
        allocations += count.stop();
    }
    EXPECT_EQ(allocations, 0u);
    // Proves that each block really drove both devices and routed all three tracks; a mixer that
    // did nothing would also allocate nothing.
    EXPECT_EQ(library.drives.size(), std::size_t(2 * kBlocks));
    EXPECT_EQ(routes.routed.size(), std::size_t(3 * kBlocks));
}

}  // namespace
