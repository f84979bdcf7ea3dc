// Play order, jumps, pauses and the live loop over hand-made lists.

#include "dispatcher_fixture.h"

#include <gtest/gtest.h>

namespace {

// One note per position; the markers of the notes played, in order.
std::vector<std::uint32_t> playedMeasures(Dispatcher_rig& rig, Ply_dispatch_lists lists, std::uint32_t ms)
{
    for (std::size_t i = 0; i < lists.positions.size(); ++i) {
        const Score_pos end = i + 1 < lists.positions.size() ? lists.positions[i + 1] : lists.score_end;
        // The note number carries the marker, so the recorded calls tell which measure was played,
        // also when a jump plays it again.
        lists.notes.push_back(noteEvent(lists, lists.positions[i], end, 1, std::int32_t(lists.positions[i].m_marker)));
    }
    rig.play(std::move(lists));
    rig.runUntil(g_test_now + ms);
    std::vector<std::uint32_t> out;
    // Stops and other calls are passed over; note number 102 gives back measure 2.
    for (const Link_call& c : rig.link->calls) {
        if (c.kind == 'p')
            out.push_back(c.note_number - kFirstMarker);
    }
    return out;
}

// The jump is taken at from and lands on to, so the section it covers runs the other way, from to
// up to from. With from at measure 2, to at measure 0 and two repeats, measures 0 and 1 are played
// twice.
Ply_flow_record repeatRecord(std::uint32_t section, Score_pos from, Score_pos to, std::uint32_t repeats)
{
    Ply_flow_record r;
    r.m_section_number = section;
    r.m_from = from;
    r.m_to = to;
    r.m_section_start = to;
    r.m_section_end = from;
    r.m_repeats = repeats;
    r.m_repeat = 1;
    return r;
}

// Enters the record under the marker where its jump is taken. Index 0 belongs to the live loop
// record that evenMeasures puts first, so a new marker entry begins with 0 and the record's own
// index follows. The lists must therefore come from evenMeasures, where the first record added
// gets index 1.
void addRecord(Ply_dispatch_lists& lists, const Ply_flow_record& r)
{
    lists.flow_records.push_back(r);
    std::vector<std::uint32_t>& entry = lists.marker_map[r.m_from.m_marker];
    if (entry.empty())
        entry.push_back(0);
    entry.push_back(std::uint32_t(lists.flow_records.size() - 1));
}

TEST(DispatcherFlow, PlaysTheScoreInItsFlowOrder)
{
    struct Case {
        const char* name;
        std::uint32_t measures;
        std::vector<Ply_flow_record> records;
        std::vector<std::uint32_t> order;  // measures played, from 0
        bool counter_back_to_zero;
    };
    // Measures are one position each; marker 100 + i is measure i.
    Ply_flow_record ending = repeatRecord(1, at(1, 0, 1), at(2, 0, 1), 0);
    // Turns the repeat into an ending: at measure 1 it leads on to measure 2. The first pass plays
    // measure 1, the second skips it, which gives 0, 1, 0, 2, 3.
    ending.m_repeat = 0;
    ending.m_ending = 1;
    ending.m_ending_repeats = 2;
    Ply_flow_record ds;  // D.S. at the start of measure 3 back to measure 1
    ds.m_section_number = 2;
    ds.m_from = at(3, 0, 1);
    ds.m_to = at(1, 0, 1);
    ds.m_repeats = 2;
    ds.m_first_jump = 1;
    Ply_flow_record coda;  // to coda at measure 2, taken only after the D.S.
    coda.m_section_number = 3;
    coda.m_from = at(2, 0, 1);
    coda.m_to = at(4, 0, 1);
    coda.m_after_jump = 1;
    // In the D.S. case measures 0 to 2 are played, the start of measure 3 sends the run back to 1,
    // and the start of measure 2, passed over the first time, now leads to 4.
    const Case cases[] = {
        {"repeat played twice", 3, {repeatRecord(1, at(2, 0, 1), at(0, 0, 1), 2)}, {0, 1, 0, 1, 2}, true},
        {"first ending skipped on pass 2",
         4,
         {repeatRecord(1, at(2, 0, 1), at(0, 0, 1), 2), ending},
         {0, 1, 0, 2, 3},
         false},
        {"D.S. al Coda", 5, {ds, coda}, {0, 1, 2, 1, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        // One position per measure at 1 s per whole note: the longest order here, five measures,
        // takes 5 s of the 30 s allowed.
        Ply_dispatch_lists lists = evenMeasures(c.measures, Score_dur(1, 1), 1, 1.0);
        for (const Ply_flow_record& r : c.records)
            addRecord(lists, r);
        EXPECT_EQ(playedMeasures(rig, std::move(lists), 30000), c.order);
        // A repeat adds to flow_jumps when it is taken, and the count must be 0 again once the
        // last pass is through.
        if (c.counter_back_to_zero) {
            EXPECT_EQ(rig.dispatcher->state().flow_jumps, 0u);
        }
    }
}

TEST(DispatcherFlow, TriggerMoveOntoTheNextPositionTakesNoRepeat)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(3, Score_dur(1, 1), 1, 1.0);
    addRecord(lists, repeatRecord(1, at(2, 0, 1), at(0, 0, 1), 2));
    rig.play(std::move(lists));
    rig.dispatcher->flowCheck(at(2, 0, 1), g_test_now, false);
    EXPECT_TRUE(positionsEqual(rig.dispatcher->state().current, at(0, 0, 1)));  // not moved by the check
    // Same position and clock as the first call; only the last argument differs. The count of 1
    // afterwards also shows that the call with false counted no jump.
    rig.dispatcher->flowCheck(at(2, 0, 1), g_test_now, true);
    EXPECT_EQ(rig.dispatcher->state().flow_jumps, 1u);
}

TEST(DispatcherFlow, JumpBackKeepsTheElapsedScoreTimeRunning)
{
    Dispatcher_rig rig;
    rig.play(evenMeasures(12, Score_dur(1, 1), 1, 1.0));
    Ply_play_state& s = rig.dispatcher->state();
    // Played up to score time 10 (the cycle moves score time, not the jumps).
    s.current = at(10, 0, 1);
    s.score_time = 10.0;
    s.elapsed = 10.0;
    rig.dispatcher->jumpToPosition(at(4, 0, 1), g_test_now);
    EXPECT_DOUBLE_EQ(s.score_time, 4.0);
    // Elapsed time is jumped_total plus score time. The jump from 10 to 4 adds 6 to jumped_total,
    // so 6 + 4 is still 10.
    EXPECT_DOUBLE_EQ(s.elapsed, 10.0);
    // Two more whole notes played after the jump: 12 elapsed.
    EXPECT_DOUBLE_EQ(s.jumped_total + 6.0, 12.0);
    // The next position follows the place jumped to, so the run goes on with measure 5 and not
    // with the one after measure 10.
    EXPECT_TRUE(positionsEqual(s.next, at(5, 0, 1)));
}

TEST(DispatcherFlow, FermataHoldsTheNextPosition)
{
    Dispatcher_rig rig;
    // 2 s per whole note; a fermata of 0.5 whole notes on the quarter at beat 1.
    Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
    Ply_pause_record pause;
    pause.last_note_start = at(0, 0, 4);
    pause.last_note_end = at(0, 1, 4);
    pause.length = 0.5;
    lists.pauses.push_back(pause);
    const std::uint32_t start = g_test_now;
    rig.play(std::move(lists));
    rig.dispatcher->runDispatchCycle(g_test_now);
    // 0.5 whole notes at 2 s each are 1000 ms; longest_duration has not been set here and adds
    // nothing.
    EXPECT_EQ(rig.dispatcher->state().pause_end, start + 1000u);
    Ply_pause_record* record = const_cast<Ply_pause_record*>(&rig.dispatcher->lists().pauses[0]);
    EXPECT_TRUE(record->started);
    // With the note's own quarter under it: its written length plus the pause.
    Dispatcher_rig second;
    Ply_dispatch_lists again = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
    pause.longest_duration = 0.25;
    // The first run marked its own copy of the record as started, so this one can be used again.
    again.pauses.push_back(pause);
    const std::uint32_t begun = g_test_now;
    second.play(std::move(again));
    second.dispatcher->runDispatchCycle(g_test_now);
    // 0.25 + 0.5 whole notes at 2 s each are 1500 ms.
    EXPECT_EQ(second.dispatcher->state().pause_end, begun + 1500u);
    // The step onto the held position waits for the pause end.
    second.runUntil(begun + 1400);
    // The clock may already have been moved past 1400 to the next planned wake, but no cycle has
    // run there. Without the hold the step would have come at 500 ms.
    EXPECT_TRUE(positionsEqual(second.dispatcher->state().current, at(0, 0, 4)));
    second.runUntil(begun + 1600);
    EXPECT_TRUE(positionsEqual(second.dispatcher->state().current, at(0, 1, 4)));
}

TEST(DispatcherFlow, LiveLoopOfTwoMeasuresEndingAtMeasureFive)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(8, Score_dur(1, 1), 1, 1.0);
    // One trigger per measure, so a trigger index is also a measure index.
    lists.triggers = lists.positions;
    rig.dispatcher->setCompiledLists(std::move(lists));
    // Trigger 4 is the start of the fifth measure (index 4).
    rig.dispatcher->setLiveLoop(4, false, 2);
    // The loop is written into record 0. Two measures back from the jump at the start of measure 4
    // is the start of measure 2, so measures 2 and 3 repeat.
    const Ply_flow_record& r = rig.dispatcher->lists().flow_records[0];
    EXPECT_TRUE(r.m_repeat);
    EXPECT_TRUE(positionsEqual(r.m_from, at(4, 0, 1)));
    EXPECT_TRUE(positionsEqual(r.m_to, at(2, 0, 1)));
    EXPECT_TRUE(positionsEqual(r.m_section_end, at(4, 0, 1)));
    rig.dispatcher->clearLiveLoop();
    // Clearing leaves the record in place and takes away its marker, so the indexes of the other
    // flow records stay valid.
    EXPECT_EQ(rig.dispatcher->lists().flow_records[0].m_from.m_marker, kNoMarker);
}

TEST(DispatcherFlow, CutRegionsMovePositionsOut)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(6, Score_dur(1, 1), 1, 1.0);
    lists.cut_regions.push_back({at(2, 0, 1), at(4, 0, 1)});
    rig.dispatcher->setCompiledLists(std::move(lists));
    // Measure 3 lies inside the cut from 2 to 4. Going forward gives the end of the cut, going
    // back the last position before its start, and a position outside is returned as it is.
    EXPECT_TRUE(positionsEqual(rig.dispatcher->positionAfterCuts(at(3, 0, 1)), at(4, 0, 1)));
    EXPECT_TRUE(positionsEqual(rig.dispatcher->positionBeforeCuts(at(3, 0, 1)), at(1, 0, 1)));
    EXPECT_TRUE(positionsEqual(rig.dispatcher->positionAfterCuts(at(5, 0, 1)), at(5, 0, 1)));
    EXPECT_EQ(rig.dispatcher->markerBefore(kFirstMarker), kFirstMarker);
    // The two ends differ: before the first marker the first is returned again, while after the
    // last measure the answer is 0, although marker_times also has an entry for the score end.
    EXPECT_EQ(rig.dispatcher->markerAfter(kFirstMarker + 5), 0u);
}

}  // namespace
