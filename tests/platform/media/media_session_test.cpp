/*
 * Plays small films made for the tests through a media session and checks what the session
 * reports. Opening, starting, pausing and closing finish later and are told through the listener,
 * so each test makes a call, waits on RecordingListener and then looks at the session. The fixture
 * makes one film with sound and picture for the whole suite, and some tests add further files to
 * the same folder. Positions and durations count units of 100 ns, so 10'000'000 is one second.
 */
#include "platform/media/media_session.h"
#include "tests/platform/media/test_films.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace platform::media {
namespace {

// The longest a single wait may take. A report that never comes then fails the test instead of
// hanging it.
constexpr auto kWait = std::chrono::seconds(20);

// Records what a session reports; the test waits on it.
class RecordingListener final : public SessionListener {
public:
    // The answer decides which branch a stream gets. Kinds other than audio and video get none,
    // but their offer is still recorded, which the text track test relies on.
    Branch onStream(MediaSession&, const StreamOffer& offer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        offers.push_back(offer);
        if (offer.kind == StreamKind::audio)
            return Branch::audio;
        if (offer.kind == StreamKind::video)
            return Branch::video;
        return Branch::none;
    }
    void onOpened(MediaSession&, Result status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        opened.push_back(status);
        m_changed.notify_all();
    }
    void onEvent(MediaSession&, const SessionEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        events.push_back(event.type);
        m_changed.notify_all();
    }
    // The frame is fetched before the lock is taken, so the listener's mutex is not held during a
    // call into the session. Nobody is woken, because the waits below look only at opened and
    // events.
    void onFrame(MediaSession& session) override
    {
        VideoFrame frame;
        if (!session.lastFrame(frame))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        framePositions.push_back(frame.position);
    }
    // Returns a copy, so a test can walk through it while further frames arrive.
    std::vector<std::int64_t> positions()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return framePositions;
    }
    // Returns true for a failed open too; the caller has to look at the status itself.
    bool waitOpened()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [this] { return !opened.empty(); });
    }
    // Looks at the recorded events from index "from" on, so an event that came before the wait
    // began is still found. Take eventCount() before the call that causes the event: taken
    // afterwards it may already lie past it, and without it an older event of the same type would
    // do.
    bool waitEvent(std::uint32_t type, std::size_t from = 0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWait, [&] {
            for (std::size_t k = from; k < events.size(); ++k)
                if (events[k] == type)
                    return true;
            return false;
        });
    }
    std::size_t eventCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return events.size();
    }

    std::vector<StreamOffer> offers;
    std::vector<Result> opened;
    std::vector<std::uint32_t> events;
    std::vector<std::int64_t> framePositions;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// The fakesink throws the sound away, so no audio device is needed, while sync=true still holds it
// to the clock and playback keeps its normal pace.
SessionOptions quietOptions()
{
    SessionOptions options;
    options.audio_sink = "fakesink sync=true";
    return options;
}

class MediaSessionTest : public ::testing::Test {
protected:
    // Runs before the SetUp() of any test, so the skip there cannot protect it and it has to check
    // for itself.
    static void SetUpTestSuite()
    {
        if (media_test::kThreadBuildSkipsMedia)
            return;
        media_test::prepareGStreamer();
        s_folder = media_test::filmFolder();
        ASSERT_TRUE(media_test::makeFilm(s_folder / "av.mp4", media_test::FilmKind::audio_video));
    }
    static void TearDownTestSuite()
    {
        // The folder name stays empty when the suite was skipped. Otherwise this also removes the
        // films and the pipe that single tests put there.
        if (!s_folder.empty())
            std::filesystem::remove_all(s_folder);
    }
    void SetUp() override
    {
        if (media_test::kThreadBuildSkipsMedia)
            GTEST_SKIP() << media_test::kThreadBuildSkipReason;
    }
    static std::filesystem::path s_folder;
};
std::filesystem::path MediaSessionTest::s_folder;

TEST_F(MediaSessionTest, PathCheckAcceptsOnlyLocalRegularFiles)
{
    const std::string film = (s_folder / "av.mp4").string();
    const std::string fifo = (s_folder / "pipe.mp4").string();
    // Opening a pipe without a writer would block, so it has to be refused for what it is, without
    // being opened to read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        Result expected;
    };
    // Three kinds of refusal: URLs and network paths give kUnsupportedScheme even when they point
    // at a local film, things that exist but are no regular file give kAccessDenied, and an empty
    // or missing path gives kFileNotFound.
    const Case cases[] = {
        {film, kOk},
        {"", kFileNotFound},
        {"http://h/a.mp4", kUnsupportedScheme},
        {"file://" + film, kUnsupportedScheme},
        {"//h/a.mp4", kUnsupportedScheme},
        {"\\\\h\\a.mp4", kUnsupportedScheme},
        {fifo, kAccessDenied},
        {"/dev/zero", kAccessDenied},
        {s_folder.string(), kAccessDenied},
        {(s_folder / "missing.mp4").string(), kFileNotFound},
    };
    for (const Case& one : cases)
        EXPECT_EQ(checkLocalMediaPath(one.path), one.expected) << one.path;

    // The session refuses them before anything reads the file.
    RecordingListener listener;
    auto session = createMediaSession(listener, quietOptions());
    EXPECT_EQ(session->open(fifo), kAccessDenied);
    EXPECT_EQ(session->open("http://h/a.mp4"), kUnsupportedScheme);
    EXPECT_EQ(session->open("//h/a.mp4"), kUnsupportedScheme);
    // A refused path is told by the return value of open() alone; onOpened() is not called for it.
    EXPECT_TRUE(listener.opened.empty());
}

TEST_F(MediaSessionTest, OpensFilmWithBranchPerStreamAndFirstFrame)
{
    RecordingListener listener;
    auto session = createMediaSession(listener, quietOptions());
    ASSERT_EQ(session->open((s_folder / "av.mp4").string()), kOk);
    ASSERT_TRUE(listener.waitOpened());
    EXPECT_EQ(listener.opened.front(), kOk);
    // The session reports opened first, and only after this event does the test count on a first
    // frame being there.
    ASSERT_TRUE(listener.waitEvent(event::kTopologyStatus));
    ASSERT_EQ(listener.offers.size(), 2u);
    EXPECT_TRUE(session->hasAudio());
    EXPECT_TRUE(session->hasVideo());
    EXPECT_EQ(session->audioChannels(), 2);
    // Two seconds, give or take 0.04 s, as the length of the encoded streams need not be exact.
    EXPECT_NEAR(static_cast<double>(session->duration()), 20'000'000.0, 400'000.0);
    EXPECT_TRUE(session->capabilities() & capability::kSeek);
    VideoFrame frame;
    ASSERT_TRUE(session->lastFrame(frame));
    EXPECT_EQ(frame.width, 160);
    EXPECT_EQ(frame.height, 120);
    EXPECT_EQ(frame.position, 0);

    // Plays, pauses, and a seek while standing shows the frame there.
    const std::size_t before = listener.eventCount();
    ASSERT_EQ(session->start(), kOk);
    ASSERT_TRUE(listener.waitEvent(event::kStarted, before));
    const std::size_t paused = listener.eventCount();
    ASSERT_EQ(session->pause(), kOk);
    ASSERT_TRUE(listener.waitEvent(event::kPaused, paused));
    // Rate 0 makes the session stand, so the following start at a position shows one frame and
    // does not play on.
    ASSERT_EQ(session->setRate(0, true), kOk);
    const std::size_t seek = listener.eventCount();
    ASSERT_EQ(session->startAt(12'500'000), kOk);
    ASSERT_TRUE(listener.waitEvent(event::kStarted, seek));
    ASSERT_TRUE(session->lastFrame(frame));
    // The seek goes to 1.25 s, between two frames. The position reported is that of the seek,
    // 12'500'000, not the earlier time at which the frame begins.
    EXPECT_EQ(frame.position, 12'500'000);  // the frame of 1.2333 s, clipped to the seek

    const std::size_t close = listener.eventCount();
    ASSERT_EQ(session->close(), kOk);
    // close() returning kOk only means the request was taken; the end of closing is told by this
    // event.
    EXPECT_TRUE(listener.waitEvent(event::kClosed, close));
}

// The session first stands at one second with rate 0, then gets rate -1 and is started without a
// position, so it runs back from where it stands.
TEST_F(MediaSessionTest, NegativeRatePlaysBackwardsToTheStart)
{
    RecordingListener listener;
    auto session = createMediaSession(listener, quietOptions());
    ASSERT_EQ(session->open((s_folder / "av.mp4").string()), kOk);
    ASSERT_TRUE(listener.waitEvent(event::kTopologyStatus));
    ASSERT_TRUE(session->rateSupported(-1.0, false));
    ASSERT_EQ(session->setRate(0, true), kOk);
    std::size_t from = listener.eventCount();
    ASSERT_EQ(session->startAt(10'000'000), kOk);
    ASSERT_TRUE(listener.waitEvent(event::kStarted, from));
    ASSERT_EQ(session->setRate(-1.0, false), kOk);
    // Taken anew, because the seek has already reported kStarted and the wait below would be
    // satisfied by that one.
    from = listener.eventCount();
    // Frames shown while opening and seeking are cut off by this count, which leaves only those of
    // the backward run.
    const std::size_t framesBefore = listener.positions().size();
    ASSERT_EQ(session->start(), kOk);
    ASSERT_TRUE(listener.waitEvent(event::kStarted, from));
    // Playing backwards, the end is the start of the film, and reaching it is reported with the
    // same event.
    ASSERT_TRUE(listener.waitEvent(event::kEnded, from));
    const std::vector<std::int64_t> all = listener.positions();
    const std::vector<std::int64_t> played(all.begin() + static_cast<std::ptrdiff_t>(framesBefore), all.end());
    ASSERT_GE(played.size(), 10u);
    int backwards = 0;
    for (std::size_t k = 1; k < played.size(); ++k)
        backwards += played[k] < played[k - 1];
    // n frames make n - 1 neighbouring pairs, so n - 3 lets two pairs not go down. With 10 frames
    // there are 9 pairs, of which at least 7 must step back.
    EXPECT_GE(backwards, static_cast<int>(played.size()) - 3);
    EXPECT_LE(played.front(), 10'000'000);
    // The run has to come within 0.2 s of the start, not just end early.
    EXPECT_LT(played.back(), 2'000'000);
}

TEST_F(MediaSessionTest, TextTrackFailsTheOpen)
{
    ASSERT_TRUE(media_test::makeFilm(s_folder / "text.mp4", media_test::FilmKind::with_text));
    RecordingListener listener;
    auto session = createMediaSession(listener, quietOptions());
    // The path is good, so open() accepts it; the text track is only found while the film is being
    // opened, and the failure comes through onOpened().
    ASSERT_EQ(session->open((s_folder / "text.mp4").string()), kOk);
    ASSERT_TRUE(listener.waitOpened());
    EXPECT_EQ(listener.opened.front(), kInvalidMediaType);
    // Looks for an offer of kind other whose caps begin with "text/", which shows that the failure
    // comes from a film whose text track was really offered.
    bool sawText = false;
    for (const StreamOffer& offer : listener.offers)
        sawText |= offer.kind == StreamKind::other && offer.caps.rfind("text/", 0) == 0;
    EXPECT_TRUE(sawText);
}

// A cancelled open still ends in one status for the listener, so whoever waits for it is released,
// and the session refuses to start afterwards.
TEST_F(MediaSessionTest, CancelledOpenReportsAbort)
{
    RecordingListener listener;
    auto session = createMediaSession(listener, quietOptions());
    ASSERT_EQ(session->open((s_folder / "av.mp4").string()), kOk);
    session->cancelOpen();
    ASSERT_TRUE(listener.waitOpened());
    EXPECT_EQ(listener.opened.front(), kAborted);
    EXPECT_EQ(session->start(), kInvalidRequest);
}

TEST_F(MediaSessionTest, EveryOfferedContainerOpens)
{
    for (const char* name :
         {"short.mp4", "short.m4v", "short.mov", "short.avi", "short.wmv", "short.mpg", "short.mpeg"}) {
        const std::filesystem::path path = s_folder / name;
        ASSERT_TRUE(media_test::makeFilmIn(path)) << name;
        // Each container gets its own listener and session, so front() below is the status of this
        // film and not of the one before.
        RecordingListener listener;
        auto session = createMediaSession(listener, quietOptions());
        ASSERT_EQ(session->open(path.string()), kOk) << name;
        ASSERT_TRUE(listener.waitOpened()) << name;
        EXPECT_EQ(listener.opened.front(), kOk) << name;
        EXPECT_TRUE(session->hasVideo()) << name;
        EXPECT_TRUE(session->hasAudio()) << name;
    }
}

}  // namespace
}  // namespace platform::media
