// Following a controlling host: the clock adjustments and jumps of
// controlUpdate, the one locate per host time, and the transport message.

#include "dispatcher_fixture.h"
#include "log_capture.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/dispatcher/ply_dispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Plays the part of a controlling host and checks what the dispatcher does in answer. Most tests
// set the play state of a Host_rig by hand, call controlUpdate with the host's playing flag, pace
// and score time, and read the posted requests back through takeHostRequest. One test feeds
// transport messages as bytes. The last one goes the other way: it runs a full Dispatcher_rig on a
// recording destination and looks at what the host was asked to do. The clock stands still unless
// a test moves it, so expected due times can be exact.
std::array<std::uint32_t, 4> words(const Score_pos& p)
{
    return {p.m_marker, p.m_count, p.m_divis, p.m_grace_num};
}

constexpr std::uint32_t kNow = 1000;

// A dispatcher with no links and no lists, which is enough for controlUpdate and the request
// queue. The destructor takes the test clock out again.
struct Host_rig {
    Host_rig()
    {
        g_test_now = kNow;
        platform::setMillisecondSource(testNow);
        dispatcher = std::make_unique<Ply_dispatcher>(Ply_engine_config{});
    }
    ~Host_rig() { platform::setMillisecondSource(nullptr); }

    // Empties the queue, so each call returns only what was posted since the one before.
    std::vector<std::int32_t> requests()
    {
        std::vector<std::int32_t> kinds;
        Ply_host_request request;
        while (dispatcher->takeHostRequest(request))
            kinds.push_back(request.kind);
        return kinds;
    }
    // Both sides run; the host reaches the next position 1000 ms from now.
    void bothPlaying(std::uint32_t due)
    {
        dispatcher->state().host_playing = true;
        dispatcher->state().next_position_due = due;
        // With the host at 1.5 and 2 s per whole note, score time 2.0 is 0.5 * 2 s = 1000 ms away.
        // The due time passed in is the dispatcher's own plan, and its distance from that is the
        // drift.
        dispatcher->setNextScoreTime(2.0);
        dispatcher->setPublishedRate(2.0);
    }

    std::unique_ptr<Ply_dispatcher> dispatcher;
};

struct Drift_case {
    std::uint32_t due;
    std::uint32_t due_after;
    std::vector<std::int32_t> posted;
};

TEST(DispatcherHost, DriftMovesTheClockAndLargeDriftReplays)
{
    const std::uint32_t expected = kNow + 1000;
    // Less than 5 ms of drift is left alone. From 5 ms the due time moves to the host's, and from
    // 500 ms, early or late, a replay is requested as well: 499 only moves the clock, 500 does
    // both.
    const Drift_case cases[] = {
        {expected + 4, expected + 4, {}},
        {expected + 5, expected, {}},
        {expected - 5, expected, {}},
        {expected + 499, expected, {}},
        {expected + 500, expected, {MSG_HOST_PLAY}},
        {expected - 500, expected, {MSG_HOST_PLAY}},
    };
    for (const Drift_case& c : cases) {
        // A new rig per case, since controlUpdate changes the due time and may leave a request
        // behind.
        Host_rig rig;
        rig.bothPlaying(c.due);
        rig.dispatcher->controlUpdate(true, 2.0, 1.5);
        EXPECT_EQ(rig.dispatcher->state().next_position_due.load(), c.due_after) << c.due;
        EXPECT_EQ(rig.requests(), c.posted) << c.due;
    }
}

TEST(DispatcherHost, TempoOfAnUnfollowedHostPostsNothing)
{
    Host_rig rig;
    rig.bothPlaying(kNow + 1000);
    // At the published pace of 2.0 the distance would be 2000 ms, a drift of 1000 and so a replay.
    // The pace handed to controlUpdate has to be the one used.
    rig.dispatcher->setNextScoreTime(2.5);
    // 2.5 - 1.5 whole notes at 1 s each: on time.
    rig.dispatcher->controlUpdate(true, 1.0, 1.5);
    EXPECT_TRUE(rig.requests().empty());
}

TEST(DispatcherHost, StoppedHostLocatesOncePerHostTime)
{
    Host_rig rig;
    rig.dispatcher->controlUpdate(false, 2.0, 3.0);
    rig.dispatcher->controlUpdate(false, 2.0, 3.0);
    rig.dispatcher->controlUpdate(false, 2.0, 3.0);
    EXPECT_EQ(rig.requests(), std::vector<std::int32_t>{MSG_HOST_LOCATE});
    // requests() took the message off the queue without carrying it out, so the locate still
    // counts as pending.
    EXPECT_TRUE(rig.dispatcher->state().locate_pending.load());
    EXPECT_DOUBLE_EQ(rig.dispatcher->state().host_time.load(), 3.0);

    // The same time again after the locate was handled posts nothing; a new one does.
    rig.dispatcher->state().locate_pending = false;
    // With the pending flag cleared, only the remembered host time 3.0 holds this call back.
    rig.dispatcher->controlUpdate(false, 2.0, 3.0);
    EXPECT_TRUE(rig.requests().empty());
    rig.dispatcher->controlUpdate(false, 2.0, 3.5);
    EXPECT_EQ(rig.requests(), std::vector<std::int32_t>{MSG_HOST_LOCATE});
}

TEST(DispatcherHost, HostStartAndStopArePosted)
{
    Host_rig rig;
    rig.dispatcher->controlUpdate(true, 2.0, 0.25);
    EXPECT_EQ(rig.requests(), std::vector<std::int32_t>{MSG_HOST_PLAY});
    EXPECT_DOUBLE_EQ(rig.dispatcher->state().host_time.load(), 0.25);
    // Set by hand, because the play request above was only taken from the queue and never carried
    // out.
    rig.dispatcher->state().host_playing = true;
    rig.dispatcher->controlUpdate(false, 2.0, 0.5);
    EXPECT_EQ(rig.requests(), std::vector<std::int32_t>{MSG_HOST_STOP});
}

TEST(DispatcherHost, PostedRequestsAreCarriedOutByTheDispatcherThread)
{
    Host_rig rig;
    rig.dispatcher->controlUpdate(false, 2.0, 3.0);
    // Called here in place of the thread. Unlike taking the request with takeHostRequest, carrying
    // it out also clears locate_pending, which lets a later host time post again.
    rig.dispatcher->processDispatcherRequests();
    EXPECT_FALSE(rig.dispatcher->state().locate_pending.load());
    EXPECT_TRUE(rig.requests().empty());
}

std::vector<std::uint8_t> transportMessage(bool play, std::vector<std::uint32_t> words)
{
    std::vector<std::uint8_t> bytes = {0xF0, 0x00, 0x03, 0x03, 0x54};
    auto group = [&](std::uint32_t value) {
        // Data bytes in a SysEx message must stay below 0x80, so a 32-bit value goes out as eight
        // nibbles, lowest first: 101, which is 0x65, becomes 5, 6 and six zeros.
        for (int i = 0; i < 8; ++i)
            bytes.push_back(std::uint8_t((value >> (4 * i)) & 0x0F));
    };
    group(play ? 1 : 0);
    group(0);
    group(0);
    // The words after the three leading groups are the position in the order marker, count,
    // divisor, grace number.
    for (std::uint32_t word : words)
        group(word);
    bytes.push_back(0xF7);
    return bytes;
}

TEST(DispatcherHost, TransportMessageRequestsAScoreLoad)
{
    Host_rig rig;
    Recording_signals signals;
    // Registered for all three messages, so the single refresh event counted at the end also shows
    // that the two refused ones raised none.
    registerAppSignals(&signals);
    auto not_sysex = transportMessage(true, {101, 1, 4, 0});
    not_sysex[0] = 0xF1;
    rig.dispatcher->controlSysEx(not_sysex);
    EXPECT_FALSE(rig.dispatcher->isControlPending());
    rig.dispatcher->controlSysEx(transportMessage(true, {101, 0, 0, 0}));  // no divisor
    EXPECT_FALSE(rig.dispatcher->isControlPending());
    rig.dispatcher->controlSysEx(transportMessage(true, {101, 1, 4, 0}));
    // The signals object lives on this test's stack and must not stay registered after it.
    registerAppSignals(nullptr);
    EXPECT_TRUE(rig.dispatcher->isControlPending());
    EXPECT_EQ(words(rig.dispatcher->playStart()), words(Score_pos(101, 1, 4, 0)));
    EXPECT_EQ(signals.count(kAppEventRefresh), 1u);
}

// What the controlling host was asked through the destination.
struct Host_calls {
    std::vector<double> starts;
    int stops = 0;
};
// Global because the factory is a plain function and the destination it makes belongs to the
// dispatcher, so a test has no other hold on it.
Host_calls g_host_calls;

class Host_destination : public Ply_null_destination {
public:
    void requestHostStart(double whole_notes) override { g_host_calls.starts.push_back(whole_notes); }
    void requestHostStop() override { ++g_host_calls.stops; }
};

// Both kinds get the recording destination, so a request wrongly made without a host would be
// counted too. Any other type gives null.
std::unique_ptr<Ply_destination> hostFactory(int type)
{
    return type == kDestinationReWire || type == kDestinationNull ? std::make_unique<Host_destination>() : nullptr;
}

TEST(DispatcherHost, PlayAndStopUnderAControllingHostAskTheHost)
{
    struct Case {
        const char* name;
        int destination;
        bool score_load_requested;
        bool host_playing_at_stop;
        std::size_t starts;
        int stops;
        bool playing_after_stop;
    };
    // A start goes to the host only when the destination is host-controlled and the host did not
    // ask for the score itself. A stop goes there only while the host is playing; the run then
    // goes on until the host stops it.
    const Case cases[] = {
        {"host-controlled: the host starts and stops", kDestinationReWire, false, true, 1, 1, true},
        {"the host asked for the score: no start request", kDestinationReWire, true, true, 0, 1, true},
        {"the host is not playing: the stop is ours", kDestinationReWire, false, false, 1, 0, false},
        {"no host", kDestinationNull, false, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The calls are global, so each case starts from zero.
        g_host_calls = Host_calls();
        Log_capture log;
        Dispatcher_rig rig;
        rig.dispatcher->setDestinationFactory(&hostFactory);
        ASSERT_TRUE(rig.dispatcher->openDestination(c.destination, u"", nullptr));
        if (c.score_load_requested)
            rig.dispatcher->scoreLoadRequested();
        rig.play(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
        ASSERT_TRUE(rig.dispatcher->isPlaying());
        // Also holds for the second case, where scoreLoadRequested came first: starting the run
        // leaves no control request pending.
        EXPECT_FALSE(rig.dispatcher->isControlPending());
        // Stops the test on a wrong count before starts[0] is read.
        ASSERT_EQ(g_host_calls.starts.size(), c.starts);
        if (c.starts != 0) {
            EXPECT_DOUBLE_EQ(g_host_calls.starts[0], rig.dispatcher->state().score_time);
            EXPECT_TRUE(log.has("Requesting controlling mixer to start"));
        }

        // No host reports its state here, so the flag that decides who carries out the stop is set
        // by hand.
        rig.dispatcher->state().host_playing = c.host_playing_at_stop;
        rig.dispatcher->requestStop();
        rig.dispatcher->processDispatcherRequests();
        EXPECT_EQ(g_host_calls.stops, c.stops);
        EXPECT_EQ(log.has("Requesting controlling mixer to stop"), c.stops != 0);
        // Under a playing host the host's own stop (MSG_HOST_STOP) ends the run.
        EXPECT_EQ(rig.dispatcher->isPlaying(), c.playing_after_stop);
        rig.dispatcher->mixer().releaseDestination();
    }
}

}  // namespace
