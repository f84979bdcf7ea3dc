// Once playing, the dispatch cycle allocates nothing: a simulated ten-minute
// run of dense music, with the dispatcher's trace category off and on.

#include "dispatcher_fixture.h"
#include "tests/support/allocation_count.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <gtest/gtest.h>

namespace {

class Counting_link : public Quiet_link {
public:
    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return false; }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override {}
    bool playEvent(Ply_play_event&) override
    {
        ++plays;
        return true;
    }
    void stopEvent(const Ply_play_event&) override { ++stops; }
    void controlEvent(const Ply_controller_item&) override { ++controls; }
    void rampEvent(const Ply_hairpin_item&) override { ++ramps; }
    void preloadEvent(const Ply_play_event&, bool, std::uint32_t) override { ++preloads; }

    std::size_t plays = 0;
    std::size_t stops = 0;
    std::size_t controls = 0;
    std::size_t ramps = 0;
    std::size_t preloads = 0;
};

// Techniques, bend segments and target pitches that vary from note to note
// up to what an event holds, so that a pool slot that held a small event
// later takes a larger one.
void addNoteData(Ply_play_event& e, std::size_t n)
{
    for (std::size_t k = 0; k < n % (kEventTechniqueCapacity + 1); ++k)
        e.techniques.insert(0x74630000u + std::uint32_t(k * 7 % kEventTechniqueCapacity));
    for (std::size_t k = 0; k < n % (kBendSegmentCapacity + 1); ++k) {
        if (k % 2 == 0) {
            addBendSegmentRise(e.bend_curve, 1.0f, 0.0625);
        } else {
            Ply_bend_segment wave;
            for (std::size_t p = 0; p < kBendPointCapacity; ++p)
                addBendPoint(wave, p % 2 == 0 ? 0.25f : -0.25f, 1.0 / 64.0);
            wave.periodic = true;
            wave.period = 0.125;
            e.bend_curve.segments.push_back(wave);
        }
    }
    for (std::size_t k = 0; k < n % (kEventTargetPitchCapacity + 1); ++k)
        e.target_pitches.push_back(Score_pitch(std::int8_t(k), 0));
}

// 300 measures of 4/4 at 2 s per whole note (ten minutes), a position every
// sixteenth, four tracks sounding at each, each note with its own techniques,
// bend curve and target pitches, the fourth track's notes marked to replace
// its earlier ones; a controller and a rehearsal mark per measure, a hairpin
// every four measures, clicks on the beats.
Ply_dispatch_lists denseScore()
{
    constexpr std::uint32_t kMeasures = 300;
    Ply_dispatch_lists lists = evenMeasures(kMeasures, Score_dur(1, 1), 16, 2.0);
    for (std::size_t i = 0; i < lists.positions.size(); ++i) {
        const Score_pos end = i + 1 < lists.positions.size() ? lists.positions[i + 1] : lists.score_end;
        for (std::uint32_t track = 1; track <= 4; ++track) {
            Ply_play_event e = noteEvent(lists, lists.positions[i], end, track, std::int32_t(60 + track));
            e.end_gap = 0.01;
            e.articulation = track == 4 ? 3 : 1;
            e.replaces_sounding = track == 4;
            addNoteData(e, i * 5 + track);
            EXPECT_FALSE(e.lostData());
            lists.notes.push_back(e);
        }
    }
    for (std::uint32_t m = 0; m < kMeasures; ++m) {
        Ply_controller_entry c;
        c.time = double(m);
        c.link_kind = kLinkTypeSampler;
        c.item.track_ref = 1;
        c.item.controller = 64;
        lists.controllers.push_back(c);
        lists.rehearsal_marks.push_back(rehearsalMark(at(m, 0, 1), u"Section " + ustring(1, char16_t(u'A' + m % 26))));
        lists.measures.push_back({at(m, 0, 1), u"m" + ustring(1, char16_t(u'0' + m % 10)), Score_dur(4, 4), 0});
        if (m % 4 == 0) {
            Ply_hairpin_ramp ramp;
            ramp.link_kind = kLinkTypeSampler;
            ramp.track_ref = 2;
            ramp.start = at(m, 0, 1);
            ramp.start_time = double(m);
            ramp.end_time = double(m) + 2.0;
            lists.hairpin_ramps.push_back(ramp);
        }
    }
    std::vector<Score_pos> beats;
    for (const Score_pos& p : lists.metronome) {
        if (p.m_count % 4 == 0)
            beats.push_back(p);
    }
    lists.metronome = beats;
    return lists;
}

void expectNoAllocationsInTheCycle(std::int32_t mask)
{
    setLogCategoryMask(mask);
    platform::setMillisecondSource(&testNow);
    g_test_now = 5000;
    auto owned = std::make_unique<Counting_link>();
    Counting_link* link = owned.get();
    for (std::uint32_t track = 1; track <= 4; ++track) {
        Score_instrument instrument;
        instrument.m_track_ref = track;
        instrument.setPlaybackLink(3);
        link->setChannel(kTestDocument, instrument);
    }
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.addLink(std::move(owned));
    dispatcher.state().accent_click.link_kind = kLinkTypeSampler;
    dispatcher.state().normal_click.link_kind = kLinkTypeSampler;
    dispatcher.setMetronome(true);
    dispatcher.setCompiledLists(denseScore());
    dispatcher.requestPlay(Score_pos(), Score_pos());
    dispatcher.processDispatcherRequests();
    ASSERT_TRUE(dispatcher.isPlaying());

    std::size_t cycles = 0;
    std::size_t allocations = 0;
    {
        Allocation_count count;
        while (dispatcher.isPlaying() && cycles < 200000) {
            const std::uint32_t wait = dispatcher.runDispatchCycle(g_test_now);
            ++cycles;
            if (wait == Ply_dispatcher::kIdleWait)
                break;
            g_test_now += wait;
        }
        allocations = count.stop();
    }
    drainRealtimeLog();
    platform::setMillisecondSource(nullptr);
    setLogCategoryMask(kDefaultLogCategoryMask);

    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(dispatcher.isPlaying());
    EXPECT_TRUE(dispatcher.stoppedAtEnd());
    EXPECT_EQ(link->plays, 300u * 16u * 4u + 300u * 4u);  // notes and clicks
    EXPECT_EQ(link->stops, 300u * 16u * 4u);
    EXPECT_EQ(link->controls, 300u);
    EXPECT_EQ(link->ramps, 75u);
    EXPECT_GT(cycles, 300u * 16u);
    EXPECT_GE(g_test_now - 5000u, 599000u);
}

TEST(DispatcherAllocations, DenseTenMinuteRunAllocatesNothingWithTheTraceOff)
{
    expectNoAllocationsInTheCycle(kLogErrors);
}

TEST(DispatcherAllocations, DenseTenMinuteRunAllocatesNothingWithTheTraceOn)
{
    ASSERT_TRUE((kDefaultLogCategoryMask & kLogDispatcher) != 0);
    expectNoAllocationsInTheCycle(kDefaultLogCategoryMask);
}

}  // namespace
