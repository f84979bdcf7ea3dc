// The dispatch cycle over hand-made lists with an injected clock.

#include "dispatcher_fixture.h"
#include "log_capture.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/log.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the dispatch cycle without a thread. Most tests give a Dispatcher_rig lists from
// evenMeasures, start a run with rig.play, then call runDispatchCycle and move g_test_now on by
// the wait it answers. The returned waits, the play state and the calls recorded by the link are
// compared with times worked out from the pace. g_test_now is one clock for the whole program and
// a new rig sets it to 1000, so a test builds its rig before it reads or moves the clock. The
// remaining tests need no run: score time lookup, the two fixed-size tables, trace lines and the
// list dump.
TEST(DispatcherCycle, EarlyWakeOfMoreThanTwoMsReturnsTheRest)
{
    struct Case {
        std::int32_t early;
        std::uint32_t result;  // 0: the cycle proceeds
    };
    for (const Case c : {Case{3, 3}, Case{2, 0}}) {
        SCOPED_TRACE(c.early);
        Dispatcher_rig rig;
        Ply_dispatch_lists lists = evenMeasures(4, Score_dur(1, 1), 4, 2.0);
        lists.notes.push_back(noteEvent(lists, at(0, 1, 4), at(0, 2, 4)));
        rig.play(std::move(lists));
        const std::uint32_t wait = rig.dispatcher->runDispatchCycle(g_test_now);  // plans the next position
        // A quarter at 2 s per whole note lasts 500 ms, so the first cycle, run at 1000, plans the
        // next one for 1500.
        ASSERT_EQ(wait, 500u);
        const std::uint32_t planned = g_test_now + wait;
        g_test_now = planned - std::uint32_t(c.early);
        // A cycle that does its work adds one history record, so the size tells an early return
        // from a full pass.
        const std::size_t cycles_seen = rig.dispatcher->history().size();
        const std::uint32_t result = rig.dispatcher->runDispatchCycle(g_test_now);
        if (c.result != 0) {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(rig.dispatcher->history().size(), cycles_seen);  // returned before any work
        } else {
            EXPECT_EQ(rig.dispatcher->history().size(), cycles_seen + 1);
        }
        // At 1497 the cycle hands back the 3 ms left; at 1498 it goes ahead, yet still sends
        // nothing, because the only note starts at the second quarter, due at 1500.
        EXPECT_EQ(rig.link->count('p'), 0u);
    }
}

TEST(DispatcherCycle, CountInAccentsFallOnEveryBarsFirstClick)
{
    struct Case {
        const char* name;
        Score_dur length;
        std::uint32_t beats;
        std::uint32_t bars;
        std::vector<std::uint32_t> clicks;  // ms after the start
        std::vector<bool> accents;
    };
    // The click list holds bars * beats + 1 entries, the last on the beat where the count-in ends.
    // Two bars of 3 give seven clicks from 0 to 3000 ms, with accents at indexes 0, 3 and 6.
    const Case cases[] = {
        {"one bar of 4/4", Score_dur(1, 1), 4, 1, {0, 500, 1000, 1500, 2000}, {true, false, false, false, true}},
        {"two bars of 3/4",
         Score_dur(3, 4),
         3,
         2,
         {0, 500, 1000, 1500, 2000, 2500, 3000},
         {true, false, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        Recording_link* clicks = rig.link;
        rig.dispatcher->state().accent_click.link_kind = kLinkTypeSampler;
        // Different note numbers let the recorded calls tell an accent (1) from a normal click
        // (2).
        rig.dispatcher->state().accent_click.note_number = 1;
        rig.dispatcher->state().normal_click.link_kind = kLinkTypeSampler;
        rig.dispatcher->state().normal_click.note_number = 2;
        // Set before rig.play, because the click list is expected to be filled when play returns,
        // before a cycle has run.
        rig.dispatcher->setCountIn(std::int32_t(c.bars));
        const std::uint32_t start = g_test_now;
        rig.play(evenMeasures(4, c.length, c.beats, 2.0));
        EXPECT_EQ(rig.dispatcher->state().count_in_clicks.size(), c.clicks.size());
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            // The clock is set from the table and not from the returned wait, so one wrong wait
            // does not shift the clicks after it.
            g_test_now = start + c.clicks[i];
            const std::uint32_t wait = rig.dispatcher->runDispatchCycle(g_test_now);
            if (i + 1 < c.clicks.size()) {
                EXPECT_EQ(wait, c.clicks[i + 1] - c.clicks[i]);
            }
        }
        // Stops the test on a wrong count, since the loop below indexes the recorded calls by
        // click.
        ASSERT_EQ(clicks->count('p'), c.clicks.size());
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            EXPECT_EQ(clicks->calls[i].note_number, c.accents[i] ? 1u : 2u) << i;
            EXPECT_EQ(clicks->calls[i].at_ms, start + c.clicks[i]) << i;
        }
    }
}

TEST(DispatcherCycle, PlaysOutTheFinalNoteBeforeStopping)
{
    Log_capture log;
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(1, Score_dur(1, 1), 1, 2.0);
    // One position; its note lasts the whole measure (2 s).
    lists.notes.push_back(noteEvent(lists, at(0, 0, 1), Score_pos(kFirstMarker + 1, 0, 1, 0)));
    const std::uint32_t start = g_test_now;
    rig.play(std::move(lists));
    // The 10 s are only a limit: runUntil leaves the loop once the cycle answers kIdleWait or 0.
    rig.runUntil(start + 10000);
    EXPECT_FALSE(rig.dispatcher->isPlaying());
    EXPECT_TRUE(rig.dispatcher->stoppedAtEnd());
    ASSERT_EQ(rig.link->count('s'), 1u);
    // With no further position to plan, the run lasts as long as the note: one whole note at 2 s,
    // so the stop comes at 2000 ms.
    EXPECT_EQ(rig.link->calls.back().at_ms, start + 2000);
    // The two log lines tell the endings apart: this run must end through its last note and not
    // through an end position.
    EXPECT_TRUE(log.has("Played final note"));
    EXPECT_FALSE(log.has("Reached end position"));
}

// The grace shares marker, count and divisor with the beat after it and differs only in its grace
// number. The distance between the two is therefore 0, and a plan by distance is already due when
// the cycle lands on the grace.
TEST(DispatcherCycle, OverduePlanReturnsFifty)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(4, Score_dur(1, 1), 4, 2.0);
    // A grace position before the second beat: no rhythmic distance to it.
    lists.positions.insert(lists.positions.begin() + 1, Score_pos(kFirstMarker, 1, 4, 1));
    rig.play(std::move(lists));
    rig.dispatcher->state().speed_is_one = false;  // the plan by distance
    g_test_now += rig.dispatcher->runDispatchCycle(g_test_now);
    // Moved onto the grace: the beat after it is due now, nothing later is
    // planned.
    EXPECT_EQ(rig.dispatcher->runDispatchCycle(g_test_now), Ply_dispatcher::kOverdueWait);
}

TEST(DispatcherCycle, LateWakeCatchesUpWithTheAnchoredPlan)
{
    Dispatcher_rig rig;
    rig.play(evenMeasures(4, Score_dur(1, 1), 4, 2.0));
    g_test_now += rig.dispatcher->runDispatchCycle(g_test_now);
    // The anchored plan of the next position lies in the past: it is due at
    // once, not after the overdue retry.
    rig.dispatcher->state().anchor_time = g_test_now - 100000;
    // A due time in the past is answered with 1 ms and not 0, because 0 is the answer of a run
    // that has ended and makes runUntil stop.
    EXPECT_EQ(rig.dispatcher->runDispatchCycle(g_test_now), 1u);
    EXPECT_EQ(rig.dispatcher->state().next_position_due.load(), g_test_now + 1);
    // A plan in the future answers the time to it.
    rig.dispatcher->state().anchor_time = g_test_now - 500;
    g_test_now += Ply_dispatcher::kOverdueWait;
    rig.dispatcher->state().next_call = g_test_now;
    // Both due times are put at the clock so that the next cycle counts as on time. The load() is
    // needed because an atomic cannot be assigned from another atomic.
    rig.dispatcher->state().next_position_due = g_test_now.load();
    // This cycle steps onto the third quarter, and the fourth lies 1500 ms after the anchor. The
    // anchor was set 500 ms before the clock, which leaves 1000, less the kOverdueWait the clock
    // has moved since.
    EXPECT_EQ(rig.dispatcher->runDispatchCycle(g_test_now), 500u + 500u - Ply_dispatcher::kOverdueWait);

    // Positions 8 ms apart after a 100 ms stall: the run is back on its plan
    // within a few of them instead of 50 ms per position.
    Dispatcher_rig dense;
    // 64 positions in a measure of 0.512 s lie 8 ms apart.
    dense.play(evenMeasures(4, Score_dur(1, 1), 64, 0.512));
    // Building the second rig has put the shared clock back to 1000, so the start is read only
    // now.
    const std::uint32_t start = g_test_now;
    g_test_now += dense.dispatcher->runDispatchCycle(g_test_now);
    g_test_now += 100;
    // After the first wait and the stall 292 ms remain. At 50 ms per late position that would
    // allow about six steps, far from the 48 asked for.
    dense.runUntil(start + 400);
    const std::uint32_t index = dense.dispatcher->state().position_index;
    EXPECT_GE(index, 48u);  // 400 ms / 8 ms, less a little
}

TEST(DispatcherCycle, EndActionThreeReturnsZero)
{
    Dispatcher_rig rig;
    rig.dispatcher->setEndMode(3, true);
    const std::uint32_t start = g_test_now;
    rig.play(evenMeasures(2, Score_dur(1, 1), 4, 2.0), Score_pos(), at(1, 0, 4));
    std::uint32_t result = 1;
    // Twenty cycles bound the loop in case 0 never comes; result starts at 1 to let the first pass
    // in.
    for (int i = 0; i < 20 && result != 0; ++i) {
        result = rig.dispatcher->runDispatchCycle(g_test_now);
        g_test_now += result;
    }
    EXPECT_EQ(result, 0u);
    EXPECT_FALSE(rig.dispatcher->isPlaying());
    // Two measures last 4000 ms, so a shorter time shows that the run did not play the score out.
    EXPECT_LT(g_test_now - start, 4000u);
}

TEST(DispatcherCycle, PlayEndDecidesTheLastPositionPlayed)
{
    // Positions are the quarters of two 4/4 measures at 2 s per whole note.
    struct Case {
        const char* name;
        Score_pos play_end;
        Score_pos end;  // the end position the run takes
        std::uint32_t notes;  // notes sent before the run ends (one per position)
    };
    // The end is an entry of the position list, and the note on that entry is not sent. An end
    // asked for at 5/8 lies between 2/4 and 3/4, becomes 3/4, and the notes at 0, 1/4 and 2/4 are
    // sent.
    const Case cases[] = {
        {"on an entry: ends at the entry before it", at(0, 3, 4), at(0, 2, 4), 2},
        {"between entries: ends at the later one", at(0, 5, 8), at(0, 3, 4), 3},
        {"on the first entry: an empty range plays nothing", at(0, 0, 4), at(0, 0, 4), 0},
        {"beyond the last entry: the last entry", at(5, 0, 4), at(1, 3, 4), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
        for (std::size_t i = 0; i < lists.positions.size(); ++i) {
            const Score_pos end = i + 1 < lists.positions.size() ? lists.positions[i + 1] : lists.score_end;
            lists.notes.push_back(noteEvent(lists, lists.positions[i], end, 1, std::int32_t(i)));
        }
        rig.play(std::move(lists), Score_pos(), c.play_end);
        // Checked before the first cycle: the end is settled when play returns.
        EXPECT_TRUE(positionsEqual(rig.dispatcher->state().end, c.end));
        rig.runUntil(g_test_now + 20000);
        EXPECT_FALSE(rig.dispatcher->isPlaying());
        EXPECT_EQ(rig.link->count('p'), c.notes);
    }
}

TEST(DispatcherCycle, MissingMarkerGivesScoreTimeZero)
{
    Dispatcher_rig rig;
    rig.dispatcher->setCompiledLists(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    // Score time counts whole notes and ignores the pace: the second measure starts at 1.0, plus
    // 1/4.
    EXPECT_DOUBLE_EQ(rig.dispatcher->positionRtime(at(1, 1, 4)), 1.25);
    // Marker 7 is not in the lists, which start at 100. The answer is then plain 0, without the
    // quarter offset.
    EXPECT_DOUBLE_EQ(rig.dispatcher->positionRtime(Score_pos(7, 1, 4, 0)), 0.0);
}

TEST(DispatcherCycle, KeepsTimeAcrossTheClockWrap)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
    for (std::size_t i = 0; i < lists.positions.size(); ++i)
        lists.notes.push_back(noteEvent(lists, lists.positions[i],
                                        i + 1 < lists.positions.size() ? lists.positions[i + 1] : lists.score_end));
    // The notes at 0, 500 and 1000 ms fall before the wrap, and the one at 1500 is sent when the
    // clock reads 299.
    g_test_now = 0xFFFFFFFFu - 1200;
    const std::uint32_t start = g_test_now;
    rig.play(std::move(lists));
    rig.runUntil(start + 6000);
    ASSERT_EQ(rig.link->count('p'), 8u);
    std::size_t played = 0;
    for (const Link_call& call : rig.link->calls) {
        if (call.kind != 'p')
            continue;
        // Unsigned subtraction wraps too: 299 minus the start still gives 1500.
        EXPECT_EQ(std::uint32_t(call.at_ms - start), 500u * played) << played;
        ++played;
    }
}

TEST(DispatcherCycle, HistoryIsAFixedRing)
{
    Ply_history_ring ring;
    for (std::uint32_t i = 0; i < Ply_history_ring::kCapacity + 10; ++i)
        ring.append(i, double(i));
    // The ten oldest records, 0 to 9, have been overwritten, so index 0 is the oldest one kept and
    // holds 10.
    EXPECT_EQ(ring.size(), Ply_history_ring::kCapacity);
    EXPECT_EQ(ring.at(0).ms, 10u);
    EXPECT_EQ(ring.latest().ms, Ply_history_ring::kCapacity + 9);
}

TEST(DispatcherCycle, TimePairsSpanTheWholeRunInAFixedTable)
{
    Ply_time_pairs pairs;
    // Ten times the room: thinned four times over, never grown.
    const std::uint32_t cycles = 10 * Ply_time_pairs::kCapacity;
    for (std::uint32_t i = 0; i < cycles; ++i)
        pairs.append(1000 + i, double(i) / 100.0);
    ASSERT_LE(pairs.size(), Ply_time_pairs::kCapacity);
    // Each thinning halves the table and doubles the spacing. After four, 10 / 16 of the room is
    // in use, between half and full.
    ASSERT_GE(pairs.size(), Ply_time_pairs::kCapacity / 2);
    EXPECT_EQ(pairs.at(0).first, 1000.0);
    // The newest pair is present even if its cycle does not fall on the spacing.
    EXPECT_EQ(pairs.at(pairs.size() - 1).first, double(1000 + cycles - 1));
    double widest = 0.0;
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        ASSERT_GT(pairs.at(i).first, pairs.at(i - 1).first) << i;
        // The second value must still belong to the same cycle as the first, so thinning drops
        // whole pairs and mixes none.
        EXPECT_DOUBLE_EQ(pairs.at(i).second, (pairs.at(i).first - 1000.0) / 100.0);
        widest = std::max(widest, pairs.at(i).first - pairs.at(i - 1).first);
    }
    // Four thinnings keep every 16th cycle: no gap reaches twice that.
    EXPECT_LT(widest, 32.0);
    pairs.clear();
    EXPECT_EQ(pairs.size(), 0u);
}

TEST(DispatcherCycle, TraceLinesCarryElapsedTimeAndPosition)
{
    Dispatcher_rig rig;
    Ply_play_state& s = rig.dispatcher->state();
    {
        Log_capture log;
        s.play_start_time = 5000;
        s.current = Score_pos(12, 3, 8, 0);
        // 61234 ms after the start reads as 1:01.234, and the position as marker/count/divisor.
        rig.dispatcher->dispatcherLog(5000 + 61234, u"Moved %d", 7);
        EXPECT_TRUE(log.has("1:01.234 12/3/8 Moved 7"));
    }
    {
        Log_capture log;
        // With marker 0 the count is printed as 0 although the state holds 5; the divisor is kept.
        s.current = Score_pos(0, 5, 16, 0);
        rig.dispatcher->dispatcherLog(5000, u"Idle");
        EXPECT_TRUE(log.has("0:00.000 0/0/16 Idle"));
    }
    {
        // A line longer than a record is cut, not lost.
        Log_capture log;
        s.current = Score_pos(12, 3, 8, 0);
        const std::string tail(300, 'x');
        // In this char16_t format %S takes a narrow string.
        rig.dispatcher->dispatcherLog(5000, u"%S", tail.c_str());
        const std::vector<std::string> lines = log.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().size(), kRealtimeLogTextUnits - 1);
        EXPECT_EQ(lines.back().rfind("0:00.000 12/3/8 xxx", 0), 0u);
    }
    {
        setLogCategoryMask(kLogErrors);
        Log_capture log;
        rig.dispatcher->dispatcherLog(5000, u"Hidden");
        EXPECT_FALSE(log.has("Hidden"));
        // The mask outlives this test, and tests that look for log lines need the default one
        // back.
        setLogCategoryMask(kDefaultLogCategoryMask);
    }
}

TEST(DispatcherCycle, DumpsTheNoteAndPositionListsToTheLogsFolder)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scrivo-dispatcher-dump-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Logs");
    const ustring previous = appDataFolder();
    setAppDataFolder(utf8StringToWide(folder.string()));
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(1, Score_dur(1, 1), 2, 2.0);
    lists.notes.push_back(noteEvent(lists, at(0, 0, 2), at(0, 1, 2)));
    rig.dispatcher->setCompiledLists(std::move(lists));
    rig.dispatcher->dumpDispatcherLists();
    // Restored before the checks, because file_size throws when a file is missing and would skip
    // the rest of the test.
    setAppDataFolder(previous);
    EXPECT_GT(std::filesystem::file_size(folder / "Logs" / "dispatcher-notes.log"), 0u);
    EXPECT_GT(std::filesystem::file_size(folder / "Logs" / "dispatcher-pos.log"), 0u);
    std::filesystem::remove_all(folder);
}

}  // namespace
