// Scrivo as the ReWire mixer, over a host library the test plays: opening,
// the channel list for part setup, the transport values each device gets,
// the channels a track hears, and what the devices ask of playback.

#include "playback/rewire/ply_rewire_mixer.h"

#include "dispatcher_fixture.h"
#include "quiet_control.h"
#include "rewire_host_fixture.h"
#include "score_tools/score_channel.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using namespace rewire_host_fixture;

// Listing works here without a call to open. The 5 channels of Synth give the pairs {0, 1} and {2,
// 3} and then {4} alone. The second device is left out by its name, in lower case here and with a
// capital in a later test, so the match must not depend on that capital.
TEST(RewireMixer, ListsOneChannelPerPairButNotOurOwnDevice)
{
    Fake_host_library library;
    library.devices = {device("Synth", 5), device("scrivo", 4)};
    Ply_rewire_mixer mixer(library);
    std::vector<Score_channel> channels;
    mixer.listReWireChannels(channels);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].m_source_inputs, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(channels[1].m_source_inputs, (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(channels[2].m_source_inputs, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(channels[2].m_source_device, "Synth");
    EXPECT_TRUE(channels[2].isRewireSource());
}

TEST(RewireMixer, SendsTempoAndPositionInHostUnits)
{
    Fake_host_library library;
    library.devices = {device("Synth", 2)};
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 64, error));
    Routing_mixer routes;
    mixer.setTransport(true, 2.0, 1.5);
    mixer.driveAll(routes, nullptr, 0, 64);
    ASSERT_EQ(library.drives.size(), 1u);
    // A whole note of 2.0 seconds is a quarter note of 0.5 seconds, or 120 beats a minute. The
    // field holds thousandths of that: 240000 / 2.0 = 120000.
    EXPECT_EQ(library.drives[0].in.tempo, 120000);
    // Position 1.5 at 61440 pulses per unit gives 92160.
    EXPECT_EQ(library.drives[0].in.position, 92160);
    EXPECT_EQ(library.drives[0].in.frames, 64);

    // Values beyond the fields' range are held at it, not wrapped.
    struct Case {
        double whole_note_seconds, position;
        std::int32_t tempo, pulses;
    };
    // The first tempo would be 240000 / 1e-9 = 2.4e14, so it stops at the 32-bit maximum, and the
    // positions of 1e12 and -1e12 stop at either end likewise. NaN has to be caught before the
    // conversion, which C++ leaves undefined for it, and comes out as 0. The minimum is written as
    // a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {1e-9, 1e12, 2147483647, 2147483647},
        {2.0, -1e12, 120000, -2147483647 - 1},
        {std::nan(""), std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        // Emptied so that the size check and drives[0] below concern this case alone.
        library.drives.clear();
        mixer.setTransport(true, c.whole_note_seconds, c.position);
        mixer.driveAll(routes, nullptr, 0, 64);
        ASSERT_EQ(library.drives.size(), 1u);
        EXPECT_EQ(library.drives[0].in.tempo, c.tempo) << c.whole_note_seconds;
        EXPECT_EQ(library.drives[0].in.position, c.pulses) << c.position;
    }
}

TEST(RewireMixer, OnlyTheFirstDeviceDrivenSeesTheStart)
{
    Fake_host_library library;
    library.devices = {device("Scrivo", 2), device("One", 2), device("Two", 2)};
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 64, error));
    Routing_mixer routes;
    mixer.setTransport(true, 2.0, 0.0);
    mixer.driveAll(routes, nullptr, 0, 64);
    mixer.driveAll(routes, nullptr, 0, 64);
    mixer.setTransport(false, 2.0, 0.0);
    mixer.driveAll(routes, nullptr, 0, 64);
    // Our own device is never driven.
    ASSERT_EQ(library.drives.size(), 6u);
    // Three passes over two devices. The first drive after the start gets 2 and the other device
    // in that pass gets 1. The second pass gives 1 to both, and after the stop both get 0.
    const std::int32_t states[] = {2, 1, 1, 1, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NE(library.drives[i].device, 0u);
        EXPECT_EQ(library.drives[i].in.playState, states[i]) << i;
    }
}

TEST(RewireMixer, TracksHearTheirChannelsOrSilence)
{
    Fake_host_library library;
    Fake_device synth = device("Synth", 6);
    synth.delivers = {0, 1, 2};
    library.devices = {synth};
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 64, error));
    Routing_mixer routes;
    // The first three tracks give one route each, in this order. Inputs 4 and 5 exist among the 6
    // channels but are not in delivers, so that track is still routed, with zeros. The track for
    // "Other" matches no device and gives no route, hence 3 entries and not 4.
    routes.tracks = {rewireTrack("Synth", {0, 1}), rewireTrack("Synth", {2}), rewireTrack("Synth", {4, 5}),
                     rewireTrack("Other", {0, 1})};
    mixer.driveAll(routes, nullptr, 0, 64);
    ASSERT_EQ(routes.routed.size(), 3u);
    EXPECT_EQ(routes.routed[0], std::make_pair(0.5f, 1.5f));
    EXPECT_EQ(routes.routed[1], std::make_pair(2.5f, 2.5f));  // mono on both sides
    EXPECT_EQ(routes.routed[2], std::make_pair(0.0f, 0.0f));  // not delivered
}

TEST(RewireMixer, OpenFailuresGiveTheirTexts)
{
    Fake_host_library taken;
    taken.open_result = kRewireHostTaken;
    ustring error;
    // The same ustring serves both failing opens, so the second must replace the first text and
    // not add to it.
    EXPECT_FALSE(Ply_rewire_mixer(taken).open(44100, 512, error));
    EXPECT_EQ(error, u"Another ReWire Mixer application is already running.");
    Ply_rewire_mixer absent;  // this system's library
    EXPECT_FALSE(absent.open(44100, 512, error));
    EXPECT_EQ(error, u"Unable to open ReWire subsystem (error 100).");
    EXPECT_FALSE(absent.isOpen());
    ustring problem;
    // After a failed open, asking to close and closing both succeed, so a caller can shut down
    // without checking isOpen first.
    EXPECT_TRUE(absent.isCloseOK(problem));
    EXPECT_TRUE(absent.close());
}

TEST(RewireMixer, IdlesAtMostEveryTenthOfASecond)
{
    Fake_host_library library;
    library.devices = {device("Synth", 2)};
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 64, error));
    // The calls at 0.0, 0.1 and 0.25 are each at least a tenth of a second after the one before
    // them that counted; the others come too soon. The very first call has to pass although its
    // time is 0.
    for (double t : {0.0, 0.05, 0.099, 0.1, 0.15, 0.25})
        mixer.idle(t);
    EXPECT_EQ(library.idles, 3);
}

TEST(RewireMixer, CloseRefusedWhileTheHostSaysSo)
{
    Fake_host_library library;
    library.close_ok = false;
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 64, error));
    ustring problem;
    EXPECT_FALSE(mixer.isCloseOK(problem));
    EXPECT_EQ(problem, u"ReWire cannot be closed, try closing other ReWire applications.");
}

// Records what the mixer asks of playback. The test sets playing by hand, since trigger and jump
// log their argument without changing it.
class Device_request_control final : public Quiet_control {
public:
    bool isPlaying() const override { return playing; }
    void scoreLoadRequested() override { ++loads; }
    void trigger(std::int32_t mode, float, float) override { triggers.push_back(mode); }
    void jump(std::int32_t kind) override { jumps.push_back(kind); }
    bool playing = false;
    int loads = 0;
    std::vector<std::int32_t> triggers;
    std::vector<std::int32_t> jumps;
};

TEST(RewireMixer, DevicesAskPlaybackToStartAndStop)
{
    Fake_host_library library;
    Fake_device synth = device("Synth", 2);
    Ply_rewire_event play;
    play.type = kRewireEventPlay;
    Ply_rewire_event stop;
    stop.type = kRewireEventStop;
    Ply_rewire_event ignored;
    // A type that is neither play nor stop. Sent first, it shows that an unknown event does not
    // keep the later ones from being handled.
    ignored.type = 12;
    synth.sends = {ignored, play, stop};
    library.devices = {synth};
    Ply_rewire_mixer mixer(library);
    ustring error;
    ASSERT_TRUE(mixer.open(44100, 64, error));
    Device_request_control control;
    registerDispatcher(&control);
    Routing_mixer routes;
    mixer.driveAll(routes, nullptr, 0, 64);
    control.playing = true;
    mixer.driveAll(routes, nullptr, 0, 64);
    // Taken out before control goes out of scope, so the registration does not outlive the object.
    registerDispatcher(nullptr);
    // Play is sent in both passes, yet there is one load and one trigger in all: the request must
    // not restart playback that is running. The jumps add up to two over the passes.
    EXPECT_EQ(control.loads, 1);
    EXPECT_EQ(control.triggers, std::vector<std::int32_t>{4});
    EXPECT_EQ(control.jumps, (std::vector<std::int32_t>{1, 1}));
}

}  // namespace
