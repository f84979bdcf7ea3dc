// The dispatcher on its own thread with the real clock: notes reach a link
// in order and roughly on time.

#include "dispatcher_fixture.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_null_destination.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

struct Played {
    std::int32_t number;
    std::uint32_t ms;
};

// Records into the test's list: the dispatcher deletes its links when its thread ends.
class Timing_link : public Quiet_link {
public:
    Timing_link(std::mutex& lock, std::vector<Played>& played) : m_lock(lock), m_played(played) {}
    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return false; }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override {}
    bool playEvent(Ply_play_event& e) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_played.push_back({e.note_number, platform::millisecondClock()});
        return true;
    }

private:
    std::mutex& m_lock;
    std::vector<Played>& m_played;
};

TEST(DispatcherThread, SendsNotesInOrderAndSpacedByTheTempo)
{
    platform::setMillisecondSource(nullptr);
    std::mutex lock;
    std::vector<Played> played;
    auto owned = std::make_unique<Timing_link>(lock, played);
    Timing_link* link = owned.get();
    Score_instrument instrument;
    instrument.m_track_ref = 1;
    link->setChannel(kTestDocument, instrument);

    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.addLink(std::move(owned));
    ASSERT_TRUE(dispatcher.start(u"Dispatcher"));
    // 8 quarters at 0.4 s per whole note: one every 100 ms.
    Ply_dispatch_lists lists = evenMeasures(2, Score_dur(1, 1), 4, 0.4);
    for (std::size_t i = 0; i < lists.positions.size(); ++i) {
        const Score_pos end = i + 1 < lists.positions.size() ? lists.positions[i + 1] : lists.score_end;
        lists.notes.push_back(noteEvent(lists, lists.positions[i], end, 1, std::int32_t(i)));
    }
    dispatcher.setCompiledLists(std::move(lists));
    dispatcher.requestPlay(Score_pos(), Score_pos());
    for (int i = 0; i < 1000 && dispatcher.stoppedAtEnd() == false; ++i)
        platform::sleepMilliseconds(10);
    dispatcher.stop();
    std::lock_guard<std::mutex> hold(lock);

    EXPECT_TRUE(dispatcher.stoppedAtEnd());
    ASSERT_EQ(played.size(), 8u);
    // Note i is due 100 ms x i after the first. Never early; a loaded
    // machine may wake the thread late, and the plan then catches up.
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].number, std::int32_t(i));
        const std::uint32_t since_first = played[i].ms - played.front().ms;
        EXPECT_GE(since_first + 30, 100u * i) << i;
        EXPECT_LE(since_first, 100u * i + 3000) << i;
    }
}

// Reads the clock on the mixer's thread, as a sampler does.
class Clock_link : public Quiet_link {
public:
    std::int32_t linkType() const override { return kLinkTypeSampler; }
    bool rendersAudio() const override { return true; }
    void render(Ply_mixer_interface&, std::uint32_t) noexcept override
    {
        seen_pace.store(wholeNoteSeconds(), std::memory_order_relaxed);
        renders.fetch_add(1, std::memory_order_relaxed);
    }

    std::atomic<double> seen_pace{0.0};
    std::atomic<int> renders{0};
};

std::unique_ptr<Ply_destination> nullDestination(int type)
{
    return type == kDestinationNull ? std::make_unique<Ply_null_destination>() : nullptr;
}

// The mixer renders on the null destination's thread and the dispatcher
// plays on its own while the window's thread installs the scores of two
// documents in turn: the links' clock, which the mixer and the dispatcher
// both write, and the playing document, which the mixer reads, change under
// a running render.
TEST(DispatcherThread, MixerRendersWhileScoresOfTwoDocumentsAreInstalledAndPlayed)
{
    platform::setMillisecondSource(nullptr);
    auto owned = std::make_unique<Clock_link>();
    Clock_link* link = owned.get();
    Score_instrument instrument;
    instrument.m_track_ref = 1;
    link->setChannel(1, instrument);
    link->setChannel(2, instrument);
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.addLink(std::move(owned));
    dispatcher.mixer().addLink(link);
    dispatcher.setDestinationFactory(&nullDestination);
    ASSERT_TRUE(dispatcher.openDestination(kDestinationNull, u"", nullptr));
    ASSERT_TRUE(dispatcher.start(u"Dispatcher"));
    for (std::uint32_t round = 0; round < 6; ++round) {
        const std::uint32_t document = 1 + round % 2;
        const double pace = 1.0 + 0.5 * round;
        Ply_dispatch_lists lists = evenMeasures(8, Score_dur(1, 1), 4, pace);
        lists.document_id = document;
        dispatcher.setCompiledLists(std::move(lists));
        EXPECT_EQ(dispatcher.playingDocument(), std::int32_t(document));
        dispatcher.requestPlay(Score_pos(), Score_pos());
        // The pace reaches the links through both threads' clock writes.
        const int before = link->renders.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((link->seen_pace.load() != pace || link->renders.load() < before + 2) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(link->seen_pace.load(), pace) << round;
        EXPECT_GE(link->renders.load(), before + 2) << round;
    }
    dispatcher.stop();
    dispatcher.mixer().stop();
}

// A run on the dispatcher's thread with the null destination open leaves
// the clock and score-time pairs of the whole run for a recording: from the
// play start to the end, ascending, the score time following the clock at
// the tempo between any two pairs.
TEST(DispatcherThread, PlayedRunLeavesTimePairsFromStartToEnd)
{
    platform::setMillisecondSource(nullptr);
    Ply_dispatcher dispatcher{Ply_engine_config{}};
    dispatcher.setDestinationFactory(&nullDestination);
    ASSERT_TRUE(dispatcher.openDestination(kDestinationNull, u"", nullptr));
    ASSERT_TRUE(dispatcher.start(u"Dispatcher"));
    std::vector<std::pair<double, double>> pairs;
    ASSERT_TRUE(dispatcher.getLastPlayedHostTimeToRTime(pairs));
    EXPECT_TRUE(pairs.empty()) << "nothing played yet";
    // 2 whole-note measures at 0.4 s per whole note.
    dispatcher.setCompiledLists(evenMeasures(2, Score_dur(1, 1), 4, 0.4));
    dispatcher.requestPlay(Score_pos(), Score_pos());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!dispatcher.stoppedAtEnd() && std::chrono::steady_clock::now() < deadline)
        platform::sleepMilliseconds(5);
    ASSERT_TRUE(dispatcher.stoppedAtEnd());
    ASSERT_TRUE(dispatcher.getLastPlayedHostTimeToRTime(pairs));
    dispatcher.stop();
    dispatcher.mixer().stop();

    ASSERT_GE(pairs.size(), 2u);
    EXPECT_DOUBLE_EQ(pairs.front().second, 0.0);
    EXPECT_GE(pairs.back().second, 1.75) << "the last quarter was reached";
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        EXPECT_GE(pairs[i].first, pairs[i - 1].first) << i;
        EXPECT_GE(pairs[i].second, pairs[i - 1].second) << i;
        // Never faster than the tempo: a late wake-up only slows the plan.
        EXPECT_LE(pairs[i].second - pairs[i - 1].second, (pairs[i].first - pairs[i - 1].first) / 400.0 + 0.25 + 1e-9)
            << i;
    }
}

}  // namespace
