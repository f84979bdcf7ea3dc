// The dispatcher's request queue and handlers, driven without its thread.

#include "dispatcher_fixture.h"
#include "mixer_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Leaves the event's other fields at their defaults. The document argument matters only to tests
// that send a pitch for a document other than the rig's own.
Ply_play_event pitchEvent(std::uint32_t track_ref, std::uint32_t document = kTestDocument)
{
    Ply_play_event e;
    e.link_kind = kLinkTypeSampler;
    e.document_id = document;
    e.track_ref = track_ref;
    return e;
}

// Sending a command only queues it. The link sees nothing until the drain, which must empty the
// whole queue in one call and keep first-in, first-out order; the three distinct track refs make
// any reordering visible.
TEST(DispatcherRequests, ThreeRequestsRunInOneDrainInPostingOrder)
{
    Dispatcher_rig rig;
    for (std::uint32_t ref : {7u, 8u, 9u}) {
        Ply_timed_message m;
        m.track_ref = ref;
        rig.dispatcher->sendLinkCommand(m);
    }
    EXPECT_EQ(rig.dispatcher->pendingCount(), 3u);
    EXPECT_TRUE(rig.link->calls.empty());
    rig.dispatcher->processDispatcherRequests();
    ASSERT_EQ(rig.link->calls.size(), 3u);
    EXPECT_EQ(rig.link->calls[0].track_ref, 7u);
    EXPECT_EQ(rig.link->calls[1].track_ref, 8u);
    EXPECT_EQ(rig.link->calls[2].track_ref, 9u);
    EXPECT_EQ(rig.dispatcher->pendingCount(), 0u);
}

// A drain that carried out requests wakes a resting output, after the link
// took their notes: its first batch then holds them. An empty one does not.
TEST(DispatcherRequests, RequestsWakeTheOutputOnceTheirNotesAreQueued)
{
    Dispatcher_rig rig;
    // Holds one entry per resume, and each entry is the number of notes the link had received at
    // that moment. The size therefore shows how often the output was woken, and the values show
    // whether the notes came first.
    std::vector<std::size_t> notesAtResume;
    struct Waking_destination : Test_destination {
        explicit Waking_destination(std::function<void()> onResume) : m_on_resume(std::move(onResume)) {}
        void resume() noexcept override { m_on_resume(); }
        std::function<void()> m_on_resume;
    };
    rig.dispatcher->mixer().setDestination(
        std::make_unique<Waking_destination>([&] { notesAtResume.push_back(rig.link->count('p')); }));
    rig.dispatcher->processDispatcherRequests();
    EXPECT_TRUE(notesAtResume.empty()) << "nothing to carry out";
    rig.dispatcher->startPitch(pitchEvent(1));
    rig.dispatcher->processDispatcherRequests();
    // Exactly one wake, with one note already at the link. A {0} would mean the output was woken
    // before the note was queued, and {1, 1} that one drain woke it twice.
    EXPECT_EQ(notesAtResume, (std::vector<std::size_t>{1}));
    // The destination's callback refers to notesAtResume, which is destroyed before the rig
    // because it was declared later. Releasing the destination here keeps a resume during the
    // rig's teardown from writing to a dead vector.
    rig.dispatcher->mixer().releaseDestination();
}

// Held pitches form an ordered list that may contain the same id twice. One pitch-off removes one
// entry at most, so a doubled id needs two, and an unknown id leaves the list and the link
// untouched.
TEST(DispatcherRequests, PitchOffStopsOnlyTheFirstEntryOfAnId)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> held;  // pitch ids held, in order, track ref = position + 1
        std::uint32_t off;
        std::size_t stops;
        std::size_t left;
    };
    const Case cases[] = {
        {"unknown id", {1, 2}, 5, 0, 2},
        {"known id", {1, 2}, 2, 1, 1},
        {"doubled id", {3, 3}, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatcher_rig rig;
        // A pitch is held only if its track has an instrument, so the second entry of each case
        // needs track 2 to exist.
        rig.link->addTrack(2);
        for (std::size_t i = 0; i < c.held.size(); ++i) {
            // Posts the message by hand because startPitch hands out its own rising ids, which
            // could never produce the doubled id 3.
            Ply_dispatcher_msg msg;
            msg.kind = MSG_PITCH_ON;
            msg.event = pitchEvent(std::uint32_t(i + 1));
            msg.pitchId = c.held[i];
            rig.dispatcher->postMessage(msg);
        }
        rig.dispatcher->processDispatcherRequests();
        ASSERT_EQ(rig.dispatcher->heldPitches().size(), c.held.size());
        rig.dispatcher->stopPitch(std::int32_t(c.off));
        rig.dispatcher->processDispatcherRequests();
        EXPECT_EQ(rig.link->count('s'), c.stops);
        EXPECT_EQ(rig.dispatcher->heldPitches().size(), c.left);
        // Without a stop the link's last call is not a note-off, so its track says nothing. Off 2
        // names the second entry and so track 2; off 3 matches both entries, and the earlier one,
        // on track 1, has to go.
        if (c.stops == 1) {
            // The first entry went: the one of track 1 for a doubled id.
            EXPECT_EQ(rig.link->calls.back().track_ref, c.off == 2 ? 2u : 1u);
        }
    }
}

TEST(DispatcherRequests, PitchOnNeedsAnInstrumentAndSetsTheDocumentOnlyWhenStopped)
{
    Dispatcher_rig rig;
    // The id is given out when the request is posted, while the instrument is looked up only in
    // the drain. A pitch that is dropped later has still used up its id, so the next request gets
    // 2.
    const std::int32_t id = rig.dispatcher->startPitch(pitchEvent(5));  // no instrument on track 5
    EXPECT_EQ(id, 1);
    rig.dispatcher->processDispatcherRequests();
    EXPECT_TRUE(rig.dispatcher->heldPitches().empty());

    Score_instrument other;
    other.m_track_ref = 1;
    // With this instrument in place a pitch for document 4 can be held. As nothing is playing,
    // handling it also makes 4 the playing document.
    rig.link->setChannel(4, other);
    EXPECT_EQ(rig.dispatcher->startPitch(pitchEvent(1, 4)), 2);
    rig.dispatcher->processDispatcherRequests();
    EXPECT_EQ(rig.dispatcher->heldPitches().size(), 1u);
    EXPECT_EQ(rig.dispatcher->playingDocument(), 4);

    // While a run plays, a single pitch leaves the played document alone.
    rig.play(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    ASSERT_TRUE(rig.dispatcher->isPlaying());
    rig.dispatcher->startPitch(pitchEvent(1, 4));
    rig.dispatcher->processDispatcherRequests();
    // The pitch held before the run is still there, and the new one joins it. Only the change of
    // document is held back during a run.
    EXPECT_EQ(rig.dispatcher->heldPitches().size(), 2u);
    EXPECT_EQ(rig.dispatcher->playingDocument(), std::int32_t(kTestDocument));
}

// With no link to play on, the result is 0, which no started pitch gets in these tests since their
// ids begin at 1. The request is turned away before posting, so no drain is needed to see it.
TEST(DispatcherRequests, StartPitchWithoutLinksQueuesNothing)
{
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    EXPECT_EQ(dispatcher.startPitch(Ply_play_event{}), 0);
    EXPECT_EQ(dispatcher.pendingCount(), 0u);
}

// Both limits are accepted values. NaN is among the cases because it compares false with
// everything: a check that only looked for values too low or too high would let it through.
TEST(DispatcherRequests, SpeedOutsideHalfToDoubleChangesNothing)
{
    struct Case {
        float value;
        bool accepted;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c :
         {Case{0.49f, false}, Case{2.01f, false}, Case{nan, false}, Case{0.5f, true}, Case{2.0f, true}}) {
        SCOPED_TRACE(c.value);
        // A fresh rig for each case means a refused value has to leave the initial state: no tempo
        // following, speed_is_one set and a factor of 1.
        Dispatcher_rig rig;
        rig.dispatcher->setSpeed(c.value);
        rig.dispatcher->processDispatcherRequests();
        const Ply_play_state& s = rig.dispatcher->state();
        EXPECT_EQ(s.tempo_follow, c.accepted);
        EXPECT_EQ(s.speed_is_one, !c.accepted);
        EXPECT_DOUBLE_EQ(s.follow_factor, c.accepted ? double(c.value) : 1.0);
    }
}

// A range value of 0.5 gives an output span of -12 to +12, and the strength is placed linearly in
// it: 0.75 gives -12 + 0.75 * 24 = 6.
TEST(DispatcherRequests, DynamicRangeMapsStrengthOntoPlusMinus24TimesValue)
{
    struct Case {
        float strength;
        float gain;
    };
    for (const Case c : {Case{0.0f, -12.0f}, Case{0.75f, 6.0f}, Case{1.0f, 12.0f}}) {
        SCOPED_TRACE(c.strength);
        Dispatcher_rig rig;
        Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 2.0);
        lists.notes.push_back(noteEvent(lists, at(0, 0, 4), at(0, 1, 4)));
        rig.dispatcher->setDynamicRange(0.5f);
        rig.dispatcher->setDynamicRange(1.5f);  // out of range: ignored
        rig.play(std::move(lists));
        // Set after the run has started and before the cycle that sends the note, since the gain
        // is worked out from the strength at sending time.
        rig.dispatcher->state().trigger_strength = c.strength;
        rig.dispatcher->runDispatchCycle(g_test_now);
        ASSERT_EQ(rig.link->count('p'), 1u);
        EXPECT_FLOAT_EQ(rig.link->calls[0].first_gain, c.gain);
    }
}

TEST(DispatcherRequests, DynamicRangeOutsideZeroToOneIsIgnored)
{
    struct Case {
        float value;
        double high;  // the output range is -high .. +high
    };
    // Starting from 0.5 rather than from a fresh state separates "ignored", which keeps 12, from
    // "reset to a default" or "clamped", which would turn 1.5 into 24. Zero is a valid value and
    // narrows the range to a single point.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case follows an accepted 0.5 (+-12).
    const Case cases[] = {{0.0f, 0.0}, {1.0f, 24.0}, {1.5f, 12.0}, {-0.01f, 12.0}, {nan, 12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Dispatcher_rig rig;
        rig.dispatcher->setDynamicRange(0.5f);
        rig.dispatcher->setDynamicRange(c.value);
        rig.dispatcher->processDispatcherRequests();
        EXPECT_DOUBLE_EQ(rig.dispatcher->state().strength_out_low, -c.high);
        EXPECT_DOUBLE_EQ(rig.dispatcher->state().strength_out_high, c.high);
    }
}

// Despite its name, the request changes the tuning offset. It applies to all links of the
// dispatcher, and both -100 and 100 are allowed; a value beyond them is dropped, not clamped, so
// the earlier -6 stays.
TEST(DispatcherRequests, LinkLevelTunesEveryLinkWithinHundredCents)
{
    struct Case {
        float cents;
        float tuning;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case follows an accepted -6.
    const Case cases[] = {{-100.0f, -100.0f}, {100.0f, 100.0f}, {100.5f, -6.0f}, {-100.5f, -6.0f}, {nan, -6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        Dispatcher_rig rig;
        auto owned = std::make_unique<Recording_link>();
        // The dispatcher takes ownership of the link, so this plain pointer is kept for the checks
        // and is valid only as long as the rig lives.
        Recording_link* second = owned.get();
        rig.dispatcher->addLink(std::move(owned));
        rig.dispatcher->setLinkLevel(-6.0f);
        rig.dispatcher->setLinkLevel(c.cents);
        rig.dispatcher->processDispatcherRequests();
        EXPECT_FLOAT_EQ(rig.link->tuningOffset(), c.tuning);
        EXPECT_FLOAT_EQ(second->tuningOffset(), c.tuning);
    }
}

// The flag rises as soon as the reset is requested, so callers can see it before the queue is
// drained, and falls once the drain has handled it.
TEST(DispatcherRequests, ResetClearsThePendingFlagAndSignalsRefreshTwice)
{
    Recording_signals signals;
    registerAppSignals(&signals);
    Dispatcher_rig rig;
    rig.dispatcher->requestReset();
    EXPECT_TRUE(rig.dispatcher->isResetPending());
    rig.dispatcher->processDispatcherRequests();
    EXPECT_FALSE(rig.dispatcher->isResetPending());
    EXPECT_EQ(signals.count(kAppEventRefresh), 2u);
    // The registration is global and points at a local object, so it has to be withdrawn before
    // that object goes out of scope; the other tests with a recorder end the same way.
    registerAppSignals(nullptr);
}

TEST(DispatcherRequests, PlayAndStopPostTheMediaKeyHookAndKeepTheScreenSaverFound)
{
    Recording_signals signals;
    signals.system_saver = 1;
    registerAppSignals(&signals);
    // The remembered screen saver setting outlives a single dispatcher. Forgetting it makes this
    // test read the setting afresh, whatever ran before.
    forgetScreenSaverState();
    Dispatcher_rig rig;
    rig.play(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    EXPECT_TRUE(rig.dispatcher->isPlaying());
    EXPECT_EQ(signals.system_saver, 0);
    rig.dispatcher->requestStop();
    rig.dispatcher->processDispatcherRequests();
    EXPECT_FALSE(rig.dispatcher->isPlaying());
    EXPECT_EQ(signals.system_saver, 1);
    // A second run reads the setting no more: restore returns to what the program found.
    rig.play(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    // Changes the setting behind the program's back. The stop must still bring back 1, which can
    // then only come from the value remembered at the first run; the single read counted below
    // confirms it.
    signals.system_saver = 0;
    rig.dispatcher->requestStop();
    rig.dispatcher->processDispatcherRequests();
    EXPECT_EQ(signals.saver_reads, 1);
    EXPECT_EQ(signals.system_saver, 1);
    const std::vector<std::uint32_t> expected{kMsgInstallMediaKeyHook, kMsgRemoveMediaKeyHook, kMsgInstallMediaKeyHook,
                                              kMsgRemoveMediaKeyHook};
    EXPECT_EQ(signals.messages, expected);
    registerAppSignals(nullptr);
}

TEST(DispatcherRequests, AStopRequestSignalsThePositionEvent)
{
    Recording_signals signals;
    registerAppSignals(&signals);
    Dispatcher_rig rig;
    rig.play(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    // Counted after the run has begun, so position signals from starting it are left out and the
    // difference belongs to the stop alone.
    const std::size_t before = signals.count(kAppEventPosition);
    rig.dispatcher->requestStop();
    rig.dispatcher->processDispatcherRequests();
    EXPECT_FALSE(rig.dispatcher->isPlaying());
    EXPECT_EQ(signals.count(kAppEventPosition), before + 1);
    registerAppSignals(nullptr);
}

// With no receiver the calls must return quietly and also leave no trace. Had disableScreenSaver
// stored a setting here, the later restore would use it and the read count would stay at 0.
TEST(DispatcherRequests, UnregisteredSignalsDoNothing)
{
    registerAppSignals(nullptr);
    forgetScreenSaverState();
    signalPositionEvent();
    disableScreenSaver();
    restoreScreenSaver();
    Recording_signals signals;
    signals.system_saver = 1;
    registerAppSignals(&signals);
    // Nothing was remembered while unregistered: the first restore reads the setting now.
    restoreScreenSaver();
    EXPECT_EQ(signals.saver_reads, 1);
    EXPECT_EQ(signals.system_saver, 1);
    registerAppSignals(nullptr);
}

// Kinds 1, 2 and 3 all lead to the sampler link, and 5 and 14 to the plugin link. A kind outside
// these groups gives nullptr and not some fallback link, so callers have to check the result.
TEST(DispatcherRequests, FindLinkFoldsTheSamplerAndPluginKinds)
{
    Dispatcher_rig rig;
    auto vst = std::make_unique<Recording_link>(kLinkTypeVsti);
    Recording_link* vst_link = vst.get();
    rig.dispatcher->addLink(std::move(vst));
    EXPECT_EQ(rig.dispatcher->findLink(1), rig.link);
    EXPECT_EQ(rig.dispatcher->findLink(2), rig.link);
    EXPECT_EQ(rig.dispatcher->findLink(3), rig.link);
    EXPECT_EQ(rig.dispatcher->findLink(5), vst_link);
    EXPECT_EQ(rig.dispatcher->findLink(14), vst_link);
    EXPECT_EQ(rig.dispatcher->findLink(4), nullptr);
    EXPECT_EQ(rig.dispatcher->findLink(18), nullptr);
}

// An empty name is dropped, and a trailing slash is removed before comparing, so the second
// spelling of the sounds folder counts as a repeat. Case matters in the comparison. The root
// folder is the exception to the slash rule, as stripping it would leave an empty name.
TEST(DispatcherRequests, SearchFoldersAreKeptOnceInOrderOfFirstMention)
{
    std::vector<ustring> folders;
    addSearchFolder(folders, u"");
    addSearchFolder(folders, u"/usr/share/sounds/");
    addSearchFolder(folders, u"/usr/share/sounds");
    addSearchFolder(folders, u"/usr/share/Sounds");  // a different folder on Linux
    addSearchFolder(folders, u"/");
    const std::vector<ustring> expected{u"/usr/share/sounds", u"/usr/share/Sounds", u"/"};
    EXPECT_EQ(folders, expected);
}

TEST(DispatcherRequests, SecondCreateKeepsTheFirstDispatcher)
{
    // Drops any millisecond source an earlier test has set, because the dispatcher created here
    // does not belong to a rig.
    platform::setMillisecondSource(nullptr);
    createDispatcher(Ply_engine_config{});
    Ply_control* first = getDispatcher();
    ASSERT_NE(first, nullptr);
    createDispatcher(Ply_engine_config{});
    EXPECT_EQ(getDispatcher(), first);
    // The dispatcher is shared by the whole process, so it is destroyed here to keep later tests
    // from finding it.
    destroyDispatcher();
    EXPECT_EQ(getDispatcher(), nullptr);
}

}  // namespace
