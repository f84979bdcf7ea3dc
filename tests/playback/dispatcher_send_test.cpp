// Note sending, note-offs, playback changes, ramps, preloading and the
// status snapshot.

#include "dispatcher_fixture.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

// The first note lasts 2/4 of a 2 s whole note, which is 1000 ms, and loses the full 50 ms gap.
// The second lasts 3/100, or 60 ms; the full gap would leave only 10 ms, so the cut is limited to
// half and the note ends at 30 ms.
TEST(DispatcherSend, GapShortensANoteByAtMostHalf)
{
    struct Case {
        Score_pos end;  // at 2 s per whole note: 1 s and 0.06 s
        std::uint32_t off_ms;
    };
    for (const Case c : {Case{at(0, 2, 4), 950}, Case{at(0, 3, 100), 30}}) {
        SCOPED_TRACE(c.off_ms);
        Dispatcher_rig rig;
        Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
        Ply_play_event e = noteEvent(lists, at(0, 0, 4), c.end);
        e.end_gap = 0.05;
        lists.notes.push_back(e);
        // Read before the run starts, so that the note-off can be measured from the first note.
        // Running on to 1200 ms covers the end of both cases.
        const std::uint32_t start = g_test_now;
        rig.play(std::move(lists));
        rig.runUntil(start + 1200);
        ASSERT_EQ(rig.link->count('s'), 1u);
        EXPECT_EQ(rig.link->calls.back().at_ms - start, c.off_ms);
    }
}

TEST(DispatcherSend, RefusedOrSilencedNotesDoNotSound)
{
    struct Case {
        const char* name;
        // Pairs of part and voice. Voice 0 stands for the whole part, so {3, 0} silences the note
        // of track 3 although that note is in voice 1, while {3, 2} does not touch it.
        std::set<std::pair<std::uint32_t, std::uint8_t>> mutes;
        // Tracks here count from 1, so 0 means that the link refuses nothing.
        std::uint32_t refuse_track;
        bool muted_track;
        std::vector<std::uint32_t> tracks_played;
    };
    const Case cases[] = {
        {"voice mute of a whole part", {{3, 0}}, 0, false, {1, 2}},
        {"voice mute of one voice", {{3, 2}}, 0, false, {1, 2, 3}},
        {"a refusing link", {}, 2, false, {1, 3}},
        {"a muted track", {}, 0, true, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log_capture log;
        Dispatcher_rig rig;
        rig.link->addTrack(1, c.muted_track);
        rig.link->addTrack(2);
        rig.link->addTrack(3);
        rig.link->refuse_track = c.refuse_track;
        Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
        for (std::uint32_t track : {1u, 2u, 3u}) {
            Ply_play_event e = noteEvent(lists, at(0, 0, 4), at(0, 1, 4), track);
            e.voice = 1;
            lists.notes.push_back(e);
        }
        // Set before the run starts, so this also shows that starting playback keeps the voice
        // mutes.
        rig.dispatcher->state().voice_mutes = c.mutes;
        rig.play(std::move(lists));
        rig.dispatcher->runDispatchCycle(g_test_now);
        std::vector<std::uint32_t> played;
        for (const Link_call& call : rig.link->calls) {
            if (call.kind == 'p')
                played.push_back(call.track_ref);
        }
        EXPECT_EQ(played, c.tracks_played);
        // A note that was muted or refused must not be entered among the sounding ones, or a
        // note-off would later be sent for something that never began. The logged number likewise
        // counts only notes that were really sent.
        EXPECT_EQ(rig.dispatcher->sounding().size(), c.tracks_played.size());
        EXPECT_TRUE(log.has(c.tracks_played.size() == 3 ? "Sent 3 notes" : "Sent 2 notes"));
    }
}

// A marked note ends earlier notes only where both the part and the replacement id agree. Id 7
// sounds in parts 1 and 2, so the part decides between track 1 and track 3, and an id without a
// match stops nothing.
TEST(DispatcherSend, MarkedNoteStopsTheSoundingNotesOfItsPartWithItsReplacementId)
{
    struct Case {
        const char* name;
        bool marked;
        std::uint32_t part;
        std::uint32_t id;
        std::vector<std::uint32_t> stopped;  // tracks, in order
    };
    // Sounding from the first beat: track 1 (part 1, id 7), track 2 (part 1,
    // id 8), track 3 (part 2, id 7).
    const Case cases[] = {
        {"same part and id", true, 1, 7, {1}},
        {"the other part's id", true, 2, 7, {3}},
        {"an id nothing carries", true, 1, 9, {}},
        {"not marked", false, 1, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        for (std::uint32_t track : {1u, 2u, 3u, 4u})
            rig.link->addTrack(track);
        Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
        const std::pair<std::uint32_t, std::uint32_t> sounding[] = {{1, 7}, {1, 8}, {2, 7}};
        for (std::uint32_t track = 1; track <= 3; ++track) {
            Ply_play_event e = noteEvent(lists, at(0, 0, 4), at(1, 0, 4), track);
            e.part_id = sounding[track - 1].first;
            e.replacement_id = sounding[track - 1].second;
            lists.notes.push_back(e);
        }
        // Starts a quarter into the measure, at 500 ms, so the run to 600 ms just reaches it. The
        // three earlier notes last until 2000 ms, which means any stop seen in this window comes
        // from the replacement.
        Ply_play_event replacing = noteEvent(lists, at(0, 1, 4), at(1, 0, 4), 4);
        replacing.part_id = c.part;
        replacing.replacement_id = c.id;
        replacing.replaces_sounding = c.marked;
        lists.notes.push_back(replacing);
        const std::uint32_t start = g_test_now;
        rig.play(std::move(lists));
        rig.runUntil(start + 600);

        std::vector<std::uint32_t> stopped;
        bool replacing_played = false;
        for (const Link_call& call : rig.link->calls) {
            if (call.kind == 's')
                stopped.push_back(call.track_ref);
            if (call.kind == 'p' && call.track_ref == 4) {
                replacing_played = true;
                // At this point the list holds just the stops that came before the new note, so
                // the check covers the order as well as the choice of notes.
                EXPECT_EQ(stopped, c.stopped) << "stopped before the replacing note plays";
            }
        }
        EXPECT_TRUE(replacing_played);
        EXPECT_EQ(stopped, c.stopped);
        // Three notes were sounding, the stopped ones are gone and the replacing note has joined:
        // 3 - stopped + 1.
        EXPECT_EQ(rig.dispatcher->sounding().size(), 4u - c.stopped.size());
    }
}

// Each pass through the music takes its own entry of the tempo list. The rate is in seconds per
// whole note, so a tempo factor of 0.8 becomes a speed value of 1 / 0.8 = 1.25 and a rate of 2.0 *
// 1.25 = 2.5, which is slower.
TEST(DispatcherSend, ReplayTempoListSlowsTheSecondPass)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(3, Score_dur(1, 1), 1, 2.0);
    Ply_playback_change change;
    change.m_kind = kChangeAdjustTempo;
    change.m_position = at(0, 0, 1);
    change.m_tempo_list = {1.0, 0.8};
    lists.changes.push_back(change);
    rig.play(std::move(lists));
    Ply_play_state& s = rig.dispatcher->state();
    rig.dispatcher->runDispatchCycle(g_test_now);
    EXPECT_DOUBLE_EQ(s.rate, 2.0);
    // Imitates a repeat without playing up to it: the jump count selects the second entry, the
    // index goes back so that the same change is met again, and the next call is set to now so
    // that the cycle is due.
    s.flow_jumps = 1;  // the second pass
    s.change_index = 0;
    s.next_call = g_test_now;
    rig.dispatcher->runDispatchCycle(g_test_now);
    EXPECT_DOUBLE_EQ(s.trigger_speed, 1.25);
    EXPECT_DOUBLE_EQ(s.rate, 2.5);
}

TEST(DispatcherSend, RestoreWithoutSavedTempoDoesNothing)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 1, 2.0);
    rig.play(std::move(lists));
    Ply_playback_change restore;
    restore.m_kind = kChangeRestoreTempo;
    restore.m_position = at(0, 0, 1);
    // Differs from the compiled rate of 2.0, so a restore that acted without a saved tempo would
    // show up as a changed value.
    rig.dispatcher->state().rate = 1.5;
    rig.dispatcher->applyPlaybackChange(restore);
    EXPECT_DOUBLE_EQ(rig.dispatcher->state().rate, 1.5);
}

// When playback starts in the middle of the score, ramps that began earlier are checked by their
// end time. One that is still running is sent to the link, and one already over is passed by.
TEST(DispatcherSend, HairpinsBegunBeforePlaybackAreSentOnlyWhileUnfinished)
{
    struct Case {
        double end_time;
        std::size_t sent;
    };
    for (const Case c : {Case{1.5, 1}, Case{0.9, 0}}) {
        SCOPED_TRACE(c.end_time);
        Dispatcher_rig rig;
        Ply_dispatch_lists lists = evenMeasures(3, Score_dur(1, 1), 1, 2.0);
        Ply_hairpin_ramp ramp;
        ramp.link_kind = kLinkTypeSampler;
        ramp.track_ref = 1;
        ramp.start = at(0, 0, 1);
        ramp.start_time = 0.0;
        ramp.end_time = c.end_time;
        lists.hairpin_ramps.push_back(ramp);
        rig.play(std::move(lists), at(1, 0, 1));  // playback starts inside the hairpin
        rig.dispatcher->runDispatchCycle(g_test_now);
        EXPECT_EQ(rig.link->count('r'), c.sent);
        EXPECT_EQ(rig.link->count('c'), 0u);
        // The index moves on in both cases. A finished ramp counts as dealt with even though
        // nothing was sent, so later cycles do not meet it again.
        EXPECT_EQ(rig.dispatcher->state().ramp_index, 1u);
    }
}

// Of the three notes only the first qualifies for loading in advance: the second is on a muted
// track, and the third starts three whole notes from the start, past the limit of two.
TEST(DispatcherSend, PreloadSkipsMutedTracksAndNeedsASampler)
{
    Dispatcher_rig rig;
    rig.link->addTrack(2, true);
    Ply_dispatch_lists lists = evenMeasures(4, Score_dur(1, 1), 1, 2.0);
    lists.notes.push_back(noteEvent(lists, at(1, 0, 1), at(2, 0, 1), 1));
    lists.notes.push_back(noteEvent(lists, at(1, 0, 1), at(2, 0, 1), 2));
    lists.notes.push_back(noteEvent(lists, at(3, 0, 1), at(4, 0, 1), 1));  // beyond two whole notes
    rig.play(std::move(lists));
    rig.dispatcher->runDispatchCycle(g_test_now);
    ASSERT_EQ(rig.link->count('l'), 1u);
    for (const Link_call& call : rig.link->calls) {
        if (call.kind == 'l') {
            EXPECT_EQ(call.track_ref, 1u);
        }
    }

    Log_capture log;
    Dispatcher_rig no_sampler;
    no_sampler.dispatcher->setCompiledLists(evenMeasures(2, Score_dur(1, 1), 1, 2.0));
    // The only link here is a plugin. Preloading has to give up before it writes its log line, so
    // the missing text shows that it did nothing.
    Ply_dispatcher plugin_only{Ply_engine_config{}};
    plugin_only.addLink(std::make_unique<Recording_link>(kLinkTypeVsti));
    plugin_only.preloadAdvanceNotes(true);
    EXPECT_FALSE(log.has("Advance notes"));
}

// The beat number is the position divided by the beat unit, rounded down, plus one. In 6/8 with a
// 3/8 unit, position 3/8 gives 1 + 1 = 2, out of 6/8 / 3/8 = 2 beats. In 4/4, position 1/8 is half
// a quarter beat, so it still belongs to beat 1. The asterisk appears only while the first trigger
// is awaited.
TEST(DispatcherDisplay, BeatTextsFollowTheBeatUnit)
{
    struct Case {
        const char* name;
        Score_dur length;
        Score_dur beat_unit;
        std::uint32_t beats;  // positions per measure
        Score_pos current;
        bool waiting;
        const char16_t* beat_text;
        const char16_t* beats_text;
    };
    const Case cases[] = {
        {"6/8 at 3/8", Score_dur(6, 8), Score_dur(3, 8), 2, at(0, 3, 8), false, u"2", u"2"},
        {"4/4 at 1/8 waiting", Score_dur(1, 1), Score_dur(1, 4), 4, at(0, 1, 8), true, u"1*", u"4"},
        {"4/4 at 1/8 playing", Score_dur(1, 1), Score_dur(1, 4), 4, at(0, 1, 8), false, u"1", u"4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        // Loads the lists without starting a run, so the state can be set by hand and the display
        // is built from exactly these values.
        rig.dispatcher->setCompiledLists(evenMeasures(2, c.length, c.beats, 2.0, c.beat_unit));
        Ply_play_state& s = rig.dispatcher->state();
        s.current = c.current;
        s.waiting_first_trigger = c.waiting;
        rig.dispatcher->refreshDisplay();
        Ply_display d;
        ASSERT_TRUE(rig.dispatcher->copyDisplay(d));
        EXPECT_EQ(std::u16string(d.beat_text.c_str()), std::u16string(c.beat_text));
        EXPECT_EQ(std::u16string(d.beats_in_measure_text.c_str()), std::u16string(c.beats_text));
        EXPECT_EQ(d.playing_time, 0.0);  // stopped
    }
}

TEST(DispatcherDisplay, LeadInShowsTheScoreStartAndRunsShowTheirTime)
{
    Dispatcher_rig rig;
    Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
    // The lead-in is a position with a marker in place of a measure number. It has to stand first
    // in the list for the run to begin on it, and it gets its time from marker_times.
    lists.positions.insert(lists.positions.begin(), Score_pos(kLeadInMarker, 0, 1, 1));
    lists.marker_times[kLeadInMarker] = 0.0;
    lists.rehearsal_marks.push_back(rehearsalMark(at(0, 0, 4), u"A"));
    rig.play(std::move(lists));
    rig.dispatcher->runDispatchCycle(g_test_now);
    Ply_display d;
    ASSERT_TRUE(rig.dispatcher->copyDisplay(d));
    EXPECT_TRUE(d.playing);
    // The marker itself must not reach the display, which shows the first real position instead.
    // The rehearsal mark is looked up from there too, hence the "A".
    EXPECT_TRUE(positionsEqual(d.display_position, at(0, 0, 4)));
    EXPECT_EQ(std::u16string(d.rehearsal_text.c_str()), u"A");
    // Two seconds per whole note make 0.5 s per quarter, which is 120 beats a minute.
    EXPECT_DOUBLE_EQ(d.tempo, 120.0);
}

// Readers and writers treat the busy flag differently. A reader that finds it taken returns false
// at once and leaves its own copy as it was, whereas a writer waits, so no update is lost.
TEST(DispatcherDisplay, ReaderFindingTheFlagTakenKeepsItsCopyAndTheWriterWaits)
{
    Dispatcher_rig rig;
    rig.dispatcher->setCompiledLists(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    rig.dispatcher->state().current = at(0, 0, 4);
    rig.dispatcher->state().metronome_index = 0;
    std::atomic<std::int32_t>& busy = rig.dispatcher->displayBusyFlag();
    busy = 1;  // a writer (or another reader) holds the record
    Ply_display d;
    // A recognisable value: if the refused copy wrote to the record even in part, 77 could be
    // overwritten.
    d.pass = 77;
    EXPECT_FALSE(rig.dispatcher->copyDisplay(d));
    EXPECT_EQ(d.pass, 77u);

    // Atomic because the writer thread sets it while this thread reads it.
    std::atomic<bool> written{false};
    std::thread writer([&] {
        rig.dispatcher->refreshDisplay();
        written = true;
    });
    // Gives the new thread time to reach the taken flag before the check.
    platform::sleepMilliseconds(20);
    EXPECT_FALSE(written.load());  // the writer spins while the flag is taken
    // Has to come before the join: the writer waits for this flag, so joining first would never
    // return.
    busy = 0;
    writer.join();
    EXPECT_TRUE(written.load());
    ASSERT_TRUE(rig.dispatcher->copyDisplay(d));
    EXPECT_EQ(std::u16string(d.beat_text.c_str()), u"1");
    // The writer and the successful reader must both hand the flag back, or the next writer would
    // wait for ever.
    EXPECT_EQ(busy.load(), 0);
}

// A signal goes out only when the position differs from the one last published, so listeners are
// not woken for nothing.
TEST(DispatcherDisplay, PublishingTheSamePositionTwiceSignalsOnce)
{
    Recording_signals signals;
    registerAppSignals(&signals);
    Dispatcher_rig rig;
    rig.dispatcher->state().current = at(0, 1, 4);
    rig.dispatcher->publishPosition();
    rig.dispatcher->publishPosition();
    EXPECT_EQ(signals.count(kAppEventPosition), 1u);
    // A default position stands for no place in the score. Publishing it sends no signal, even
    // though it differs from the one before.
    rig.dispatcher->state().current = Score_pos();
    rig.dispatcher->publishPosition();
    EXPECT_EQ(signals.count(kAppEventPosition), 1u);
    rig.dispatcher->state().current = at(0, 2, 4);
    rig.dispatcher->publishPosition();
    EXPECT_EQ(signals.count(kAppEventPosition), 2u);
    registerAppSignals(nullptr);
}

}  // namespace
