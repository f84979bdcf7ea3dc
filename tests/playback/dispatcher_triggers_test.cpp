// The live-performance requests over hand-made lists: trigger keys and the
// speed they set, the loop key, the jumps, and the pace of the tempo points.

#include "core/core_property_ids.h"
#include "dispatcher_fixture.h"
#include "log_capture.h"
#include "playback/dispatcher/ply_replay_packet.h"

#include <gtest/gtest.h>

namespace {

// Four measures of four quarters at 2 s a whole note; a trigger point on
// every beat with its span.
Ply_dispatch_lists beatTriggers(Score_dur span = Score_dur(1, 4))
{
    // Sixteen positions, from at(0, 0, 4) to at(3, 3, 4), as measures count from 0.
    Ply_dispatch_lists lists = evenMeasures(4, Score_dur(1, 1), 4, 2.0);
    lists.triggers = lists.positions;
    // Runs parallel to `triggers`: entry i is the score length from trigger i to the next one.
    lists.trigger_spans.assign(lists.triggers.size(), span);
    // Nothing follows the last trigger, so it has no length to time.
    lists.trigger_spans.back() = Score_dur(0, 1);
    return lists;
}

// Starts a run that waits for its first trigger. The options are set before the play begins.
void startLive(Dispatcher_rig& rig, Ply_dispatch_lists lists)
{
    rig.dispatcher->setTriggerOptions(true, 0, 0, false, false);
    rig.play(std::move(lists));
}

// Sends one trigger and handles it in the test's thread, so the state can be checked as soon as
// this returns. The value comes before the strength here, but after it in the call to trigger().
void press(Dispatcher_rig& rig, std::int32_t mode, float value = 0.0f, float strength = 0.5f)
{
    rig.dispatcher->trigger(mode, strength, value);
    rig.dispatcher->processDispatcherRequests();
}

// The played pace is the gap in seconds divided by the span: 0.5 s over 1/4 gives 2 s a whole
// note, a ratio of 1 to the map. A gap of 0.1 s over a whole note is 20 times the map's speed; the
// rate is still 0.1, but the follow factor stops at 0.1. At 25 s the factor would be 12.5 and
// stops at 10.
TEST(DispatcherTriggers, TriggerGapSetsTheSpeed)
{
    struct Case {
        const char* name;
        Score_dur span;
        std::uint32_t gap_ms;
        double played;  // seconds per whole note
        double follow;  // 1 / ratio
        const char* logged;
    };
    const Case cases[] = {
        {"a quarter in 0.5 s at the map's 2 s", Score_dur(1, 4), 500, 2.0, 1.0, "Speed updated to 2"},
        {"ten times faster is the limit", Score_dur(1, 1), 100, 0.1, 0.1, "Speed updated to 0.1"},
        {"ten times slower is the limit", Score_dur(1, 1), 25000, 25.0, 10.0, "Speed updated to 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log_capture log;
        Dispatcher_rig rig;
        startLive(rig, beatTriggers(c.span));
        // The first press only ends the wait; there is no earlier trigger to measure a gap from,
        // so the index stays 0.
        press(rig, 2);
        // A reference, so the checks after the second press see the new values.
        Ply_play_state& s = rig.dispatcher->state();
        EXPECT_FALSE(s.waiting_first_trigger);
        EXPECT_EQ(s.trigger_index, 0u);
        g_test_now += c.gap_ms;
        press(rig, 2);
        EXPECT_EQ(s.trigger_index, 1u);
        EXPECT_DOUBLE_EQ(s.rate, c.played);
        EXPECT_DOUBLE_EQ(s.follow_factor, c.follow);
        EXPECT_TRUE(log.has(c.logged));
        ASSERT_EQ(s.recorded_triggers.size(), 1u);
        // The record belongs to the start of the timed span, the first trigger, and not to the one
        // just pressed. Its pace is the map's, not the one played.
        EXPECT_TRUE(positionsEqual(s.recorded_triggers[0].position, at(0, 0, 4)));
        EXPECT_DOUBLE_EQ(s.recorded_triggers[0].pace, 2.0);
    }
}

// A tempo recording: the speed trigger comes back as a "Replay" packet at
// its measure and offset, with the map's pace and the ratio played.
TEST(DispatcherTriggers, RecordedSpeedTriggersComeBackAsReplayPackets)
{
    Dispatcher_rig rig;
    startLive(rig, beatTriggers());
    press(rig, 2);
    // 1 s over 1/4 is 4 s a whole note against the map's 2, hence the ratio 2 / 4 = 0.5 below.
    g_test_now += 1000;  // a quarter in 1 s: half the map's speed
    press(rig, 2);
    // Three entries beforehand, so the size of 1 shows that the old contents are replaced and not
    // added to.
    std::vector<Ply_replay_packet> packets(3);
    ASSERT_TRUE(rig.dispatcher->recordedReplay(packets));
    ASSERT_EQ(packets.size(), 1u);
    const Score_pos& position = rig.dispatcher->state().recorded_triggers[0].position;
    EXPECT_EQ(packets[0].marker, position.m_marker);
    const Core_packet& packet = packets[0].packet;
    EXPECT_EQ(packet.type(), PACKET_REPLAY);
    std::uint16_t command = 0;
    // Start values that differ from the expected ones, so a getter that writes nothing is noticed.
    std::uint32_t count = 99;
    std::uint32_t divis = 99;
    double pace = 0.0;
    double ratio = 0.0;
    EXPECT_EQ(packet.getEnumCode(PROP_REPLAY_COMMAND, command), kPacketOk);
    EXPECT_EQ(command, 2);
    EXPECT_EQ(packet.getUInt32(PROP_SPECIFIC_COUNT, count), kPacketOk);
    EXPECT_EQ(packet.getUInt32(PROP_SPECIFIC_DIVIS, divis), kPacketOk);
    EXPECT_EQ(count, position.m_count);
    EXPECT_EQ(divis, position.m_divis);
    EXPECT_EQ(packet.getDouble(PROP_TEMPO_CHANGE, pace), kPacketOk);
    EXPECT_DOUBLE_EQ(pace, 2.0);
    // The ratio is the first element of a list property, apart from the single pace read above.
    EXPECT_EQ(packet.getDoubleListElement(PROP_TEMPO_CHANGES, ratio, 0), kPacketOk);
    EXPECT_DOUBLE_EQ(ratio, 0.5);
}

TEST(DispatcherTriggers, TriggerWithinTheCooldownMovesNothing)
{
    Dispatcher_rig rig;
    startLive(rig, beatTriggers());
    press(rig, 2);
    g_test_now += 500;
    press(rig, 2);
    Ply_play_state& s = rig.dispatcher->state();
    const double rate = s.rate;
    // 30 ms after the last trigger, which is too soon for another step.
    g_test_now += 30;
    press(rig, 5);  // hold trigger: its mode still applies
    EXPECT_EQ(s.trigger_index, 1u);
    EXPECT_DOUBLE_EQ(s.rate, rate);
    EXPECT_TRUE(s.hold);
    // The press is still entered in the list of times, as the third, even though the index did not
    // move.
    EXPECT_EQ(s.trigger_time_count, 3u);
    EXPECT_EQ(s.trigger_times[2], g_test_now.load());
}

TEST(DispatcherTriggers, ZeroSpanChangesNoSpeed)
{
    Log_capture log;
    Dispatcher_rig rig;
    // With a span of 0 there is no pace to work out from the gap, so the rate and the follow
    // factor keep their values and nothing is recorded.
    startLive(rig, beatTriggers(Score_dur(0, 1)));
    press(rig, 2);
    Ply_play_state& s = rig.dispatcher->state();
    const double rate = s.rate;
    const double follow = s.follow_factor;
    g_test_now += 500;
    press(rig, 2);
    EXPECT_EQ(s.trigger_index, 1u);  // the trigger still moves on
    EXPECT_DOUBLE_EQ(s.rate, rate);
    EXPECT_DOUBLE_EQ(s.follow_factor, follow);
    EXPECT_FALSE(log.has("Speed updated"));
    EXPECT_TRUE(s.recorded_triggers.empty());
}

TEST(DispatcherTriggers, LoopKeyWithTheSameCountSetsTheLoopOnce)
{
    Dispatcher_rig rig;
    startLive(rig, beatTriggers());
    press(rig, 2);
    g_test_now += 500;
    press(rig, 10, 2.0f);
    const Ply_play_state& s = rig.dispatcher->state();
    EXPECT_TRUE(s.hold_pending);
    EXPECT_EQ(s.loop_measures, 2u);
    // A start marker other than kNoMarker in the first flow record means that the live loop is
    // set.
    EXPECT_NE(rig.dispatcher->lists().flow_records[0].m_from.m_marker, kNoMarker);
    // Cleared behind its back: a second key with the same count leaves it so.
    rig.dispatcher->clearLiveLoop();
    g_test_now += 500;
    press(rig, 10, 2.0f);
    // The new key is compared with the remembered loop_measures, which is still 2, and not with
    // the flow record. That is why the cleared loop is not set again.
    EXPECT_EQ(rig.dispatcher->lists().flow_records[0].m_from.m_marker, kNoMarker);
    g_test_now += 500;
    // Another count is a change, so the loop is written anew.
    press(rig, 10, 3.0f);
    EXPECT_NE(rig.dispatcher->lists().flow_records[0].m_from.m_marker, kNoMarker);
    EXPECT_EQ(s.loop_measures, 3u);
}

TEST(DispatcherTriggers, JumpsGoWhereTheirKindSays)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        Score_pos from;
        Score_pos to;
    };
    const Case cases[] = {
        {"6 at the last mark: the last position", 6, at(3, 0, 4), at(3, 3, 4)},
        {"6 before a mark: the mark", 6, at(0, 1, 4), at(2, 0, 1)},
        {"9 inside measure 3: its start", 9, at(3, 2, 4), at(3, 0, 1)},
        {"9 at the start of measure 3: measure 2", 9, at(3, 0, 4), at(2, 0, 1)},
        {"10: the next measure", 10, at(1, 2, 4), at(2, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        Ply_dispatch_lists lists = beatTriggers();
        // Marks at the start of measures 2 and 3, so a jump from measure 0 has two ahead of it and
        // must take the nearer one.
        lists.rehearsal_marks.push_back(rehearsalMark(at(2, 0, 1), u"B"));
        lists.rehearsal_marks.push_back(rehearsalMark(at(3, 0, 1), u"C"));
        rig.play(std::move(lists));
        Ply_play_state& s = rig.dispatcher->state();
        // Placed by hand: the run has not moved, and each case needs its own starting point.
        s.current = c.from;
        rig.dispatcher->jump(c.kind);
        rig.dispatcher->processDispatcherRequests();
        EXPECT_TRUE(positionsEqual(s.current, c.to))
            << s.current.m_marker << " " << s.current.m_count << "/" << s.current.m_divis;
        EXPECT_TRUE(positionsEqual(s.play_start, c.to));
        EXPECT_TRUE(s.waiting_first_trigger);  // held there for a trigger
        EXPECT_TRUE(s.save_position);
    }
}

// The lists are installed but play was never requested. Both requests are taken up without leaving
// a trace: no position, no trigger time, nothing to save.
TEST(DispatcherTriggers, RequestsWhileStoppedDoNothing)
{
    Dispatcher_rig rig;
    rig.dispatcher->setCompiledLists(beatTriggers());
    rig.dispatcher->jump(9);
    rig.dispatcher->trigger(2, 0.5f, 0.0f);
    rig.dispatcher->processDispatcherRequests();
    const Ply_play_state& s = rig.dispatcher->state();
    EXPECT_EQ(s.current.m_marker, kNoMarker);
    EXPECT_EQ(s.trigger_time_count, 0u);
    EXPECT_FALSE(s.save_position);
}

TEST(DispatcherTriggers, PaceOfTheTempoPoints)
{
    Dispatcher_rig rig;
    // Without any tempo points the pace is 8/3 s a whole note, which is a quarter at 90 a minute.
    EXPECT_EQ(rig.dispatcher->paceAt(at(0, 0, 1), 0.0, -1.0), 2.6666666666666665);

    Ply_tempo_points points;
    Ply_tempo_point ramp;  // 2 s to 1 s a whole note over score time 0..4
    ramp.m_start_time = 0.0;
    ramp.m_end_time = 4.0;
    ramp.m_start_pace = 2.0;
    ramp.m_end_pace = 1.0;
    // The map keeps a copy of the ramp, keyed by the position from which it applies, here measure
    // 1.
    points[at(1, 0, 1)] = ramp;
    EXPECT_EQ(paceAt(points, at(0, 0, 1), 2.0, -1.0), 2.6666666666666665);  // before the first point
    // Halfway through the ramp: 2 + (1 - 2) x 2 / 4 = 1.5.
    EXPECT_DOUBLE_EQ(paceAt(points, at(1, 0, 1), 2.0, -1.0), 1.5);
    EXPECT_DOUBLE_EQ(paceAt(points, at(2, 0, 1), 9.0, -1.0), 1.0);  // clamped to the end
    EXPECT_DOUBLE_EQ(paceAt(points, at(1, 0, 1), 2.0, 2.0), 2.0);  // the trigger's: the ramp's start
    points.begin()->second.m_tempo_factor = 2.0;
    // The factor divides the pace, as it is a speed: 1.5 / 2 = 0.75.
    EXPECT_DOUBLE_EQ(paceAt(points, at(1, 0, 1), 2.0, -1.0), 0.75);
    // `ramp` itself never got the factor, which was set on the map's copy: 2 - 3 / 4 = 1.25.
    EXPECT_DOUBLE_EQ(tempoPointPace(ramp, 3.0), 1.25);
}

}  // namespace
