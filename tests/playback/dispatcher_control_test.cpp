// The control interface's direct, locked and forwarding operations, driven
// without the dispatcher's thread.

#include "dispatcher_fixture.h"
#include "log_capture.h"
#include "playback/destination/ply_mixer.h"
#include "score/document/score_part.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// A sampler link that also records what the control operations hand it.
class Control_link : public Recording_link {
public:
    using Recording_link::Recording_link;
    // Each call is kept, so a test can check the number of calls as well as the size.
    void setBatchSize(std::uint32_t frames) override { batch_sizes.push_back(frames); }
    // Playable starts at 0, so until a test sets it this answers true for id 0 alone.
    bool canPlayInstrument(std::uint32_t id) override { return id == playable; }
    bool canPlayInstrumentVariant(std::uint32_t id, std::uint32_t variant) override
    {
        // Accepts a single variant, so a query that loses or swaps the variant on its way here
        // gives the wrong answer.
        return id == playable && variant == 2;
    }
    void activateDocument(std::uint32_t id) override { activated.push_back(id); }
    void writeSoundIndex(const ustring& folder) override { indexed.push_back(folder); }
    // Keeps the last list, unlike the other recorders, which append.
    void setSoundFolders(const std::vector<ustring>& folders) override { sound_folders = folders; }

    std::vector<std::uint32_t> batch_sizes;
    std::vector<std::uint32_t> activated;
    std::vector<ustring> indexed;
    std::vector<ustring> sound_folders;
    std::uint32_t playable = 0;
};

// The dispatcher owns the link. Built with with_link false, the rig has no link at all and its
// pointer stays null.
struct Control_rig {
    explicit Control_rig(Ply_engine_config config = {}, bool with_link = true)
    {
        dispatcher = std::make_unique<Ply_dispatcher>(config);
        if (with_link) {
            auto owned = std::make_unique<Control_link>();
            link = owned.get();
            dispatcher->addLink(std::move(owned));
        }
    }
    Control_link* link = nullptr;
    std::unique_ptr<Ply_dispatcher> dispatcher;
};

// Integer halving: 5 channels make 2 pairs and 1 channel makes none, while the channel count
// itself is reported unrounded.
TEST(DispatcherControl, OutputPairsAreHalfTheChannelsRoundedDown)
{
    const struct {
        std::int32_t channels;
        std::int32_t pairs;
    } cases[] = {{5, 2}, {2, 1}, {1, 0}, {64, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        Ply_engine_config config;
        config.audio.outputChannels = c.channels;
        Control_rig rig(config);
        EXPECT_EQ(rig.dispatcher->outputChannelCount(), c.channels);
        EXPECT_EQ(rig.dispatcher->outputPairCount(), c.pairs);
    }
}

// Sizes are held to the range 8 to 4096, so 7 becomes 8 and 5000 becomes 4096. The clamped size,
// not the one asked for, goes to the return value, the configuration, the link and its extra
// buffer.
TEST(DispatcherControl, BufferFramesAreClampedAndGivenToEveryLink)
{
    const struct {
        std::int32_t asked;
        std::int32_t in_force;
    } cases[] = {{7, 8}, {2, 8}, {5000, 4096}, {10000, 4096}, {256, 256}, {8, 8}, {4096, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Control_rig rig;
        EXPECT_EQ(rig.dispatcher->setBufferFrames(c.asked), c.in_force);
        EXPECT_EQ(rig.dispatcher->bufferFrames(), c.in_force);
        EXPECT_EQ(rig.dispatcher->config().audio.framesPerBatch, c.in_force);
        // Exactly one call. A size already in force does not reach the links, so a size added to
        // the table must differ from the one a new dispatcher starts with.
        ASSERT_EQ(rig.link->batch_sizes.size(), 1u);
        EXPECT_EQ(rig.link->batch_sizes[0], std::uint32_t(c.in_force));
        EXPECT_EQ(rig.link->extraBuffer().capacity(), std::uint32_t(c.in_force));
        EXPECT_EQ(rig.dispatcher->pendingCount(), 1u);  // the priority raise
    }
}

// A change that cannot take the play lock gives up and answers the old size; it does not wait.
TEST(DispatcherControl, BufferChangeWhileThePlayLockIsBusyChangesNothing)
{
    Control_rig rig;
    ASSERT_EQ(rig.dispatcher->setBufferFrames(256), 256);
    // Forgets the first change, so that the list shows just what the refused one did.
    rig.link->batch_sizes.clear();
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // The lock is held on a second thread until release is set. The two atomics order the steps:
    // locked, change tried, released.
    std::thread holder([&] {
        std::lock_guard<platform::CriticalSection> lock(rig.dispatcher->playLock());
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait the change could run before the holder has the lock, and succeed.
    while (!held)
        std::this_thread::yield();
    // The lock is released only after this call returns, so a version that waited for it would
    // hang here.
    EXPECT_EQ(rig.dispatcher->setBufferFrames(1024), 256);
    release = true;
    holder.join();
    EXPECT_EQ(rig.dispatcher->bufferFrames(), 256);
    EXPECT_TRUE(rig.link->batch_sizes.empty());
    // The same size asks nothing of the lock or the links.
    EXPECT_EQ(rig.dispatcher->setBufferFrames(256), 256);
    // Asking for the size in force returns early, so the link hears nothing this time either.
    EXPECT_TRUE(rig.link->batch_sizes.empty());
}

// The stored speed is the inverse of the factor: 2.0 gives 1 / 2.0 = 0.5. Zero has no inverse, and
// zero and negative factors leave the speed at 1.0, as does a factor for another document.
TEST(DispatcherControl, TempoFactorChangesOnlyThePlayingDocument)
{
    const struct {
        const char* name;
        std::int32_t document;
        double factor;
        double speed;
        bool is_one;
    } cases[] = {
        {"other document", 7, 2.0, 1.0, true},
        {"exactly one", std::int32_t(kTestDocument), 1.0, 1.0, true},
        {"twice as fast", std::int32_t(kTestDocument), 2.0, 0.5, false},
        {"zero is refused", std::int32_t(kTestDocument), 0.0, 1.0, true},
        {"negative is refused", std::int32_t(kTestDocument), -2.0, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Control_rig rig;
        // The lists make the test document the playing one, which the factor's document id is
        // compared with.
        rig.dispatcher->setCompiledLists(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
        rig.dispatcher->setTempoFactor(c.document, c.factor);
        EXPECT_EQ(rig.dispatcher->state().speed_factor, c.speed);
        // The flag is kept beside the speed, so both have to change together.
        EXPECT_EQ(rig.dispatcher->state().speed_is_one, c.is_one);
    }
}

TEST(DispatcherControl, TempoFactorOfZeroIsLogged)
{
    // Created before the call it is to listen to.
    Log_capture log;
    Control_rig rig;
    rig.dispatcher->setCompiledLists(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    rig.dispatcher->setTempoFactor(std::int32_t(kTestDocument), 0.0);
    EXPECT_TRUE(log.has("Dispatcher: tempo factor 0 ignored"));
}

TEST(DispatcherControl, PlayingTimeAndScoreTimeConvertOverThePositions)
{
    // Two whole-note measures of four beats at 2 s per whole note: the first
    // position is at time 0.
    Control_rig rig;
    // The last argument is the seconds per whole note, so a score time is half the playing time.
    // The eight positions lie 0.25 apart, from 0 to 1.75 in score time and from 0 to 3.5 s in
    // playing time.
    rig.dispatcher->setCompiledLists(evenMeasures(2, Score_dur(1, 1), 4, 2.0));
    // 1.25 s falls between the positions at 1.0 s and 1.5 s and is interpolated to 0.625. Times
    // past the last position, such as 3.6 s, answer 0 and are not held at the end.
    const struct {
        double seconds;
        double score;
    } to_score[] = {{0.0, 0.0}, {0.5, 0.25}, {1.25, 0.625}, {3.5, 1.75}, {3.6, 0.0}, {100.0, 0.0}};
    for (const auto& c : to_score) {
        SCOPED_TRACE(c.seconds);
        const double got = rig.dispatcher->timeToScore(c.seconds);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_DOUBLE_EQ(got, c.score);
    }
    // The same points the other way round, with the same answer of 0 past the last position at
    // 1.75.
    const struct {
        double score;
        double seconds;
    } to_time[] = {{0.0, 0.0}, {0.25, 0.5}, {0.625, 1.25}, {1.75, 3.5}, {1.8, 0.0}};
    for (const auto& c : to_time) {
        SCOPED_TRACE(c.score);
        EXPECT_DOUBLE_EQ(rig.dispatcher->scoreToTime(c.score), c.seconds);
    }
}

// Interpolating over a span of no length would divide by zero, so the conversion has to cope with
// two positions at one time.
TEST(DispatcherControl, PositionsOfEqualTimeAnswerTheirOwnTime)
{
    Control_rig rig;
    Ply_dispatch_lists lists = evenMeasures(1, Score_dur(1, 1), 2, 2.0);
    // A second entry at the time of the first: the span between them is empty.
    lists.positions.insert(lists.positions.begin() + 1, Score_pos(kFirstMarker, 0, 1, 1));
    // Two beats in a whole note at 2 s put the next position at 0.5, or 1.0 s. A time of 0.5 s
    // lies halfway there and gives 0.25, undisturbed by the extra entry.
    rig.dispatcher->setCompiledLists(std::move(lists));
    EXPECT_DOUBLE_EQ(rig.dispatcher->timeToScore(0.0), 0.0);
    EXPECT_DOUBLE_EQ(rig.dispatcher->timeToScore(0.5), 0.25);
    EXPECT_DOUBLE_EQ(rig.dispatcher->scoreToTime(0.25), 0.5);
}

// Each option is first moved off its default, since a reset of untouched options would show
// nothing.
TEST(DispatcherControl, ResetPlayOptionsRestoresTheDefaults)
{
    Control_rig rig;
    rig.dispatcher->setMetronome(true);
    rig.dispatcher->setCountIn(2);
    rig.dispatcher->setMetronomeEnd(at(1, 1, 4));
    rig.dispatcher->setEndMode(1, false);
    rig.dispatcher->setStandardDrumMap(true);
    rig.dispatcher->setMidiExportRouting(true);
    rig.dispatcher->addSilencedPart(4);
    rig.dispatcher->resetPlayOptions();
    // A reference to the live state, taken after the reset.
    const Ply_play_state& s = rig.dispatcher->state();
    EXPECT_FALSE(s.metronome_on);
    EXPECT_EQ(s.count_in_bars, 0u);
    EXPECT_EQ(s.metronome_end.m_marker, 0u);
    EXPECT_EQ(s.metronome_end.m_count, 0u);
    // The cleared end position is 0/1, not 0/0, and so remains a valid fraction.
    EXPECT_EQ(s.metronome_end.m_divis, 1u);
    EXPECT_EQ(s.end_action, 2);
    EXPECT_TRUE(s.end_flag);
    EXPECT_FALSE(rig.dispatcher->standardDrumMap());
    EXPECT_FALSE(rig.dispatcher->midiExportRouting());
    EXPECT_TRUE(rig.dispatcher->silenced().empty());
}

// The key packs the staff above the part: (2 << 32) | 7 becomes the pair {7, 2}, part first.
TEST(DispatcherControl, SilencedStaffKeyHasThePartInTheLowHalf)
{
    Control_rig rig;
    // The widening to 64 bits must come before the shift; shifting a 32-bit value by 32 is
    // undefined.
    rig.dispatcher->addSilencedStaff((std::uint64_t(2) << 32) | 7u);
    rig.dispatcher->addSilencedPart(9);
    // A repeated part stays one entry. Staff 0 in its pair is how a part silenced without naming a
    // staff is stored.
    rig.dispatcher->addSilencedPart(9);
    const std::set<std::pair<std::int32_t, std::int32_t>> expected{{7, 2}, {9, 0}};
    EXPECT_EQ(rig.dispatcher->silenced(), expected);
    rig.dispatcher->clearSilenced();
    EXPECT_TRUE(rig.dispatcher->silenced().empty());
}

// The two filters are separate: 6 is put in the effect filter and must not show up in the
// instrument filter. Removing returns the number of entries taken out, so a second removal of 5
// returns 0.
TEST(DispatcherControl, FiltersAddRemoveAndAnswer)
{
    Control_rig rig;
    rig.dispatcher->addInstrumentFilter(5);
    rig.dispatcher->addEffectFilter(6);
    EXPECT_TRUE(rig.dispatcher->inInstrumentFilter(5));
    EXPECT_FALSE(rig.dispatcher->inInstrumentFilter(6));
    EXPECT_EQ(rig.dispatcher->removeInstrumentFilter(5), 1u);
    EXPECT_EQ(rig.dispatcher->removeInstrumentFilter(5), 0u);
    EXPECT_EQ(rig.dispatcher->removeEffectFilter(6), 1u);
    rig.dispatcher->addInstrumentFilter(1);
    rig.dispatcher->clearInstrumentFilter();
    EXPECT_FALSE(rig.dispatcher->inInstrumentFilter(1));
    // The effect filter is empty again once 6 is removed, and an effect that was never listed is
    // allowed.
    EXPECT_TRUE(rig.dispatcher->builtinEffectAllowed(3));
}

// Kind 2 is the one entry whose answer depends on the sampler link. The other kinds answer the
// same with and without it, so a true here does not promise that a link is present.
TEST(DispatcherControl, LinkKindsAvailable)
{
    const struct {
        std::int32_t kind;
        bool with_sampler;
        bool without;
    } cases[] = {
        {3, true, true},    {5, true, true},    {6, true, true},   {17, true, true},   {18, true, true},
        {21, true, true},   {2, true, false},   {1, false, false}, {7, false, false},  {13, false, false},
        {14, false, false}, {22, false, false}, {0, false, false}, {-1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Control_rig with;
        Control_rig without(Ply_engine_config{}, false);
        EXPECT_EQ(with.dispatcher->linkKindAvailable(c.kind), c.with_sampler);
        EXPECT_EQ(without.dispatcher->linkKindAvailable(c.kind), c.without);
    }
}

// The query first finds the link for the kind and then asks it. With no link of that kind the
// answer is false, even for kind 18, which linkKindAvailable reports as available.
TEST(DispatcherControl, InstrumentQueriesAskTheLinkOfTheKind)
{
    Control_rig rig;
    rig.link->playable = 40;
    EXPECT_TRUE(rig.dispatcher->canPlayInstrument(1, 40));  // kinds 1..3 are the sampler's
    EXPECT_FALSE(rig.dispatcher->canPlayInstrument(3, 41));
    EXPECT_FALSE(rig.dispatcher->canPlayInstrument(18, 40));  // no MIDI link
    EXPECT_TRUE(rig.dispatcher->canPlayInstrumentVariant(3, 40, 2));
    EXPECT_FALSE(rig.dispatcher->canPlayInstrumentVariant(3, 40, 1));
    // The id and variant are the pair the sampler accepts, so the false comes from the kind alone.
    EXPECT_FALSE(rig.dispatcher->canPlayInstrumentVariant(5, 40, 2));
}

TEST(DispatcherControl, StaffOfVoice)
{
    const Score_part part;
    // Voices 0 to 4 belong to staff 1 and 5 to 9 to staff 2. The trace casts to int because a
    // uint8_t would print as a character.
    for (std::uint8_t voice = 0; voice < 10; ++voice) {
        SCOPED_TRACE(int(voice));
        EXPECT_EQ(Ply_dispatcher::staffOfVoice(part, voice), voice < 5 ? 1 : 2);
    }
}

// Binding reaches both links, whatever their kind, while packing goes to the sampler.
TEST(DispatcherControl, LinkBindingAndSamplerForwards)
{
    Control_rig rig;
    auto midi = std::make_unique<Control_link>(kLinkTypeMidiA);
    Control_link* second = midi.get();
    rig.dispatcher->addLink(std::move(midi));
    rig.dispatcher->bindLinksToDocument(4);
    EXPECT_EQ(rig.link->documentId(), 4u);
    EXPECT_EQ(second->documentId(), 4u);
    EXPECT_EQ(rig.link->activated, std::vector<std::uint32_t>{4});
    EXPECT_EQ(second->activated, std::vector<std::uint32_t>{4});
    // Only the first sampler link packs sounds.
    rig.dispatcher->packSoundFolder(u"/sounds");
    EXPECT_EQ(rig.link->indexed, std::vector<ustring>{u"/sounds"});
    EXPECT_TRUE(second->indexed.empty());
    // The folder is kept and every link hears of it.
    ustring folder;
    EXPECT_FALSE(rig.dispatcher->soundFolder(folder));
    // With no library folders the primary folder alone makes up the list the links receive.
    EXPECT_TRUE(rig.dispatcher->setSoundFolders({}, u"/mine"));
    EXPECT_TRUE(rig.dispatcher->soundFolder(folder));
    EXPECT_EQ(folder, u"/mine");
    EXPECT_EQ(second->sound_folders, std::vector<ustring>{u"/mine"});
}

TEST(DispatcherControl, SamplePathsReachEveryLinkWithThePrimaryFolderOnce)
{
    // One call to setSamplePaths: the folders and the primary folder given to it, and the list the
    // links should receive.
    struct Case {
        const char* name;
        std::vector<ustring> folders;
        ustring primary;
        std::vector<ustring> passed;
    };
    // A primary folder that is not listed is added at the end. Trailing slashes are ignored in the
    // comparison, so "/sounds/" counts as listed by "/sounds", and the spelling in the list is the
    // one passed on.
    const Case cases[] = {
        {"primary listed", {u"/m", u"/r", u"/sounds"}, u"/sounds", {u"/m", u"/r", u"/sounds"}},
        {"primary listed, with a slash", {u"/m", u"/sounds"}, u"/sounds/", {u"/m", u"/sounds"}},
        {"primary not listed", {u"/m", u"/r"}, u"/sounds", {u"/m", u"/r", u"/sounds"}},
        {"no primary", {u"/m"}, u"", {u"/m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control_rig rig;
        auto owned = std::make_unique<Control_link>(kLinkTypeMidiA);
        Control_link* second = owned.get();
        rig.dispatcher->addLink(std::move(owned));
        rig.dispatcher->setSamplePaths(c.folders, c.primary);
        EXPECT_EQ(rig.link->sound_folders, c.passed);
        EXPECT_EQ(second->sound_folders, c.passed);
        // The configuration keeps the folders as given, without the primary folder added for the
        // links.
        EXPECT_EQ(rig.dispatcher->config().playback.libraryFolders, c.folders);
        ustring folder;
        EXPECT_EQ(rig.dispatcher->soundFolder(folder), !c.primary.empty());
        // The primary folder comes back exactly as given, slash included. An empty one counts as
        // not set.
        EXPECT_EQ(folder, c.primary);
    }
}

// With no sampler to ask, the forwards answer false or 0.
TEST(DispatcherControl, NoSamplerMeansNoForward)
{
    Control_rig rig(Ply_engine_config{}, false);
    ustring error;
    EXPECT_FALSE(rig.dispatcher->loadAudioAttachment(u"/a.wav", error));
    rig.dispatcher->packSoundFolder(u"/sounds");  // nothing to reach, nothing breaks
    EXPECT_EQ(rig.dispatcher->startPitch(Ply_play_event()), 0);
    // The forwards leave no request behind in the queue either.
    EXPECT_EQ(rig.dispatcher->pendingCount(), 0u);
}

// The output vector is emptied even though the call returns false, so a caller is not left with
// old readings.
TEST(DispatcherControl, MetersAreNotCopiedWhileTheFeedIsOff)
{
    Control_rig rig;
    std::vector<MeterReading> readings(3);
    EXPECT_FALSE(rig.dispatcher->copyMeters(readings));
    EXPECT_TRUE(readings.empty());
}

TEST(DispatcherControl, LeadInPositionAnswersTheFirstPositionAfterIt)
{
    Control_rig rig;
    Ply_dispatch_lists lists = evenMeasures(1, Score_dur(1, 1), 2, 2.0);
    // Goes to the front, because the answer is looked for among the positions that follow the
    // lead-in.
    lists.positions.insert(lists.positions.begin(), Score_pos(kLeadInMarker, 0, 1, 2));
    rig.dispatcher->setCompiledLists(std::move(lists));
    // Sets the state directly, as if playback stood in the lead-in. The answer takes its marker
    // from the first position after the lead-in and its grace number, 3, from here.
    rig.dispatcher->state().current = Score_pos(kLeadInMarker, 0, 1, 3);
    Score_pos got = rig.dispatcher->currentPosition();
    EXPECT_EQ(got.m_marker, kFirstMarker);
    EXPECT_EQ(got.m_grace_num, 3u);
    // A smaller grace number later keeps the largest handed out.
    rig.dispatcher->state().current = Score_pos(kLeadInMarker, 0, 1, 1);
    got = rig.dispatcher->currentPosition();
    // The call keeps a maximum between calls: the state now says 1, but 3 was already handed out.
    EXPECT_EQ(got.m_grace_num, 3u);
    rig.dispatcher->state().current = at(0, 1, 2);
    // Outside the lead-in the current position itself is answered, here with its count of 1.
    EXPECT_EQ(rig.dispatcher->currentPosition().m_count, 1u);
}

// The call sets the flag and stores the tempo and the time at once, before any request is
// processed.
TEST(DispatcherControl, ScoreLoadRequestsSetTheControlFlag)
{
    Control_rig rig;
    EXPECT_FALSE(rig.dispatcher->isControlPending());
    rig.dispatcher->scoreLoadRequestedAt(1.5, 8.0);
    EXPECT_TRUE(rig.dispatcher->isControlPending());
    EXPECT_EQ(rig.dispatcher->state().host_tempo, 1.5);
    // The host time is read with load() because it is atomic, unlike the comparison of the tempo
    // above.
    EXPECT_EQ(rig.dispatcher->state().host_time.load(), 8.0);
}

}  // namespace
