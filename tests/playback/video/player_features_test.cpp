// The player, its features and the video session over the fake media
// session: the test confirms each command as the session would.

#include "playback/video/mf_player.h"
#include "playback/video/video_engine.h"
#include "tests/playback/video/recording_window.h"
#include "tests/support/platform/media/fake_session.h"

#include <gtest/gtest.h>

namespace video {
namespace {

namespace ev = platform::media::event;
using platform::media::FakeMediaSession;
using platform::media::StreamKind;
using platform::media::StreamOffer;

// Positions count units of 100 nanoseconds, so 5 * kSecond reaches the session as "startAt
// 50000000".
constexpr std::int64_t kSecond = 10'000'000;

class FakePlayerTest : public ::testing::Test {
protected:
    // The player owns the session it gets from here; the test keeps a plain pointer that moves to
    // the newest session at each call. The prepare hook is read when the session is made, so a
    // test can still set it after SetUp, as long as that is before openUrl.
    SessionFactory factory()
    {
        return [this](platform::media::SessionListener& listener) {
            auto session = std::make_unique<FakeMediaSession>(listener);
            fake = session.get();
            if (prepare)
                prepare(*fake);
            return session;
        };
    }
    // The features stay with the player and are used here through borrowed pointers. The cast to
    // PlayerSeeking reaches pending(), state() and currentRate(), which the tests read besides the
    // interface.
    void SetUp() override
    {
        ASSERT_EQ(MFPlayer::createPlayer(&window, &player, factory()), kOk);
        ASSERT_EQ(player->getFeature(&audio), kOk);
        ASSERT_EQ(player->getFeature(&picture), kOk);
        ASSERT_EQ(player->getFeature(&seekingInterface), kOk);
        seeking = dynamic_cast<PlayerSeeking*>(seekingInterface);
        ASSERT_NE(seeking, nullptr);
    }
    void openReady()
    {
        ASSERT_EQ(player->openUrl(u"/films/a.mp4"), kOk);
        fake->completeOpen();
        ASSERT_EQ(state(), 2);
    }
    int state()
    {
        // Starts at a number that no test expects, so a getState() that wrote nothing would show
        // up as a failure.
        int value = -1;
        player->getState(&value);
        return value;
    }

    // Declared before the player, so it is destroyed after it and outlives whatever the player
    // still posts while it goes away.
    RecordingWindow window;
    std::function<void(FakeMediaSession&)> prepare;
    FakeMediaSession* fake = nullptr;
    std::unique_ptr<MFPlayer> player;
    IPlayerAudio* audio = nullptr;
    IPlayerVideo* picture = nullptr;
    IPlayerSeeking* seekingInterface = nullptr;
    PlayerSeeking* seeking = nullptr;
};

// One command is under way at a time. A seek given meanwhile is held back until the session
// confirms the first, but the position already answers with the target.
TEST_F(FakePlayerTest, SeekWhileStartPendingIsQueuedAndAnswersPosition)
{
    openReady();
    ASSERT_EQ(seeking->start(), kOk);
    EXPECT_EQ(fake->lastCall(), "start");
    ASSERT_EQ(seeking->setPosition(5 * kSecond), kOk);
    EXPECT_EQ(fake->lastCall(), "start");  // queued, not sent
    std::int64_t position = -1;
    ASSERT_EQ(seeking->getCurrentPosition(&position), kOk);
    EXPECT_EQ(position, 5 * kSecond);

    // The confirmation of the start releases the held seek. A second confirmation is needed before
    // the position comes from the clock again.
    fake->deliver(ev::kStarted);
    EXPECT_EQ(fake->lastCall(), "startAt 50000000");
    ASSERT_EQ(seeking->getCurrentPosition(&position), kOk);
    EXPECT_EQ(position, 5 * kSecond);  // the seek that waits
    // A value far from the 50000000 sought, so the answer below can have come from nowhere but the
    // clock.
    fake->clock = 7;
    fake->deliver(ev::kStarted);
    ASSERT_EQ(seeking->getCurrentPosition(&position), kOk);
    EXPECT_EQ(position, 7);
}

TEST_F(FakePlayerTest, TwoQueuedSeeksKeepTheLast)
{
    openReady();
    ASSERT_EQ(seeking->start(), kOk);
    ASSERT_EQ(seeking->setPosition(1 * kSecond), kOk);
    ASSERT_EQ(seeking->setPosition(2 * kSecond), kOk);
    const std::size_t before = fake->calls.size();
    fake->deliver(ev::kStarted);
    // Exactly one more call: the seek to one second was overwritten in the queue and never reached
    // the session.
    ASSERT_EQ(fake->calls.size(), before + 1);
    EXPECT_EQ(fake->lastCall(), "startAt 20000000");
}

// Rate 0 can't be entered while the session plays, so the change is a sequence: pause, set rate 0
// thinned, and start again once the pause is confirmed.
TEST_F(FakePlayerTest, RateZeroWhilePlayingPausesThenPlaysOnceConfirmed)
{
    openReady();
    ASSERT_EQ(seeking->start(), kOk);
    fake->deliver(ev::kStarted);
    ASSERT_EQ(seeking->pending(), PlayerSeeking::Pending::none);

    ASSERT_EQ(seeking->setRate(0.0f), kOk);
    ASSERT_GE(fake->calls.size(), 2u);
    EXPECT_EQ(fake->calls[fake->calls.size() - 2], "pause");
    EXPECT_EQ(fake->lastCall(), "rate 0 thinned");
    // The new rate is answered at once, before the pause has been confirmed.
    EXPECT_EQ(seeking->currentRate(), 0.0f);

    // The start is sent by the player itself on this event; the test gives no further command.
    fake->deliver(ev::kPaused);
    EXPECT_EQ(fake->lastCall(), "start");
    fake->deliver(ev::kStarted);
    EXPECT_EQ(seeking->state(), PlayerSeeking::State::started);
    EXPECT_EQ(seeking->pending(), PlayerSeeking::Pending::none);
}

TEST_F(FakePlayerTest, RateMinusOneWhilePausedIsRefused)
{
    openReady();
    ASSERT_EQ(seeking->pause(), kOk);
    fake->deliver(ev::kPaused);
    const std::size_t before = fake->calls.size();
    EXPECT_EQ(seeking->setRate(-1.0f), kRateTransition);
    EXPECT_EQ(seeking->currentRate(), 1.0f);
    // The refusal comes before anything is sent, so the session and the remembered rate of 1 both
    // stay as they were.
    EXPECT_EQ(fake->calls.size(), before);
}

TEST_F(FakePlayerTest, ReversePlaybackStopsAndSeeksBackWhenPlaying)
{
    openReady();
    ASSERT_EQ(seeking->start(), kOk);
    fake->deliver(ev::kStarted);
    // The turn to reverse reads the clock here, and the restart after the stop uses it: three
    // seconds become "startAt 30000000".
    fake->clock = 3 * kSecond;
    ASSERT_EQ(seeking->setRate(-1.0f), kOk);
    EXPECT_EQ(fake->calls[fake->calls.size() - 2], "stop");
    EXPECT_EQ(fake->lastCall(), "rate -1");
    fake->deliver(ev::kStopped);
    EXPECT_EQ(fake->lastCall(), "startAt 30000000");
    // Played back to the start: forward at rate 1 again.
    fake->deliver(ev::kStarted);
    // The end of the film in reverse is its beginning. The player answers with rate 1, so that a
    // later start runs forward.
    fake->deliver(ev::kEnded);
    EXPECT_EQ(fake->lastCall(), "rate 1");
    EXPECT_EQ(seeking->state(), PlayerSeeking::State::stopped);
}

TEST_F(FakePlayerTest, ZoomShowsTheCentreAndRefusesBelowOne)
{
    ASSERT_EQ(picture->setVideoWindow(&window), kOk);
    openReady();
    ASSERT_EQ(picture->setZoom(2.0f), kOk);
    auto* video = dynamic_cast<PlayerVideo*>(picture);
    ASSERT_NE(video, nullptr);
    // At zoom 2 half of each side is shown, centred: the margin is (1 - 1/2) / 2 = 0.25, so the
    // part runs from 0.25 to 0.75.
    const NormalisedRect source = video->sourceRect();
    EXPECT_FLOAT_EQ(source.left, 0.25f);
    EXPECT_FLOAT_EQ(source.top, 0.25f);
    EXPECT_FLOAT_EQ(source.right, 0.75f);
    EXPECT_FLOAT_EQ(source.bottom, 0.75f);
    EXPECT_EQ(picture->setZoom(0.5f), kInvalidArgument);
    // The refused zoom has left the rectangle of zoom 2 in place.
    EXPECT_FLOAT_EQ(video->sourceRect().left, 0.25f);
    ASSERT_EQ(picture->setZoom(1.0f), kOk);
    EXPECT_FLOAT_EQ(video->sourceRect().right, 1.0f);
}

TEST_F(FakePlayerTest, ChannelVolumeSetsAtMostThirtyTwoChannels)
{
    // Forty channels are more than the feature sets in one call, so the request is cut to 32. The
    // hook has to be in place before openReady(), which makes the session.
    prepare = [](FakeMediaSession& session) { session.channels = 40; };
    openReady();
    ASSERT_EQ(audio->setChannelVolume(0.5f), kOk);
    EXPECT_EQ(fake->lastCall(), "channels 32 0.5");
}

TEST_F(FakePlayerTest, VolumeSetBeforeReadyAppliesAtReady)
{
    ASSERT_EQ(audio->setVolume(0.25f), kOk);
    ASSERT_EQ(audio->setMute(true), kOk);
    ASSERT_EQ(player->openUrl(u"/films/a.mp4"), kOk);
    // rfind with position 0 can match at the very start and nowhere else, so npos means that the
    // call doesn't begin with "volume". The values are held back until the session is ready.
    for (const std::string& call : fake->calls)
        EXPECT_EQ(call.rfind("volume", 0), std::string::npos);
    fake->completeOpen();
    EXPECT_FLOAT_EQ(fake->volume(), 0.25f);
    EXPECT_TRUE(fake->muted());
    float volume = 0;
    ASSERT_EQ(audio->getVolume(&volume), kOk);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_EQ(audio->getVolume(nullptr), kPointerRequired);
}

TEST_F(FakePlayerTest, VolumeChangedElsewhereIsKept)
{
    openReady();
    // Changed on the session itself, past the audio feature. The event is what makes the feature
    // take over the new values.
    fake->setVolume(0.75f);
    fake->setMute(true);
    fake->deliver(kVolumeChangedEvent);
    float volume = 0;
    bool mute = false;
    ASSERT_EQ(audio->getVolume(&volume), kOk);
    ASSERT_EQ(audio->getMute(&mute), kOk);
    EXPECT_FLOAT_EQ(volume, 0.75f);
    EXPECT_TRUE(mute);
}

TEST_F(FakePlayerTest, FastForwardRewindAndScrubStepTheRate)
{
    openReady();
    ASSERT_EQ(seeking->start(), kOk);
    fake->deliver(ev::kStarted);
    bool can = false;
    ASSERT_EQ(seeking->canScrub(&can), kOk);
    EXPECT_TRUE(can);
    ASSERT_EQ(seeking->canSeek(&can), kOk);
    EXPECT_TRUE(can);
    ASSERT_EQ(seeking->canRewind(&can), kOk);
    EXPECT_TRUE(can);

    // Each step doubles the rate: 1 to 2, then 2 to 4.
    ASSERT_EQ(seeking->fastForward(), kOk);
    EXPECT_EQ(fake->lastCall(), "rate 2");
    ASSERT_EQ(seeking->fastForward(), kOk);
    EXPECT_EQ(fake->lastCall(), "rate 4");
    // Scrubbing stands at rate 0, then returns to the rate before it.
    ASSERT_EQ(seeking->scrub(true), kOk);
    EXPECT_EQ(fake->lastCall(), "rate 0 thinned");
    // Confirms the pause and the start that rate 0 brought with it. Without both, the next rate
    // change would meet a command still under way.
    fake->deliver(ev::kPaused);
    fake->deliver(ev::kStarted);
    ASSERT_EQ(seeking->scrub(false), kOk);
    EXPECT_EQ(fake->lastCall(), "rate 4");
    EXPECT_EQ(seeking->currentRate(), 4.0f);
    // Leaving rate 0 stops and starts the session again, and both are confirmed before the rewind.
    fake->deliver(ev::kStopped);
    fake->deliver(ev::kStarted);
    // From 4 forward the rewind goes to -1; it doesn't turn 4 into -4.
    ASSERT_EQ(seeking->rewind(), kOk);
    EXPECT_EQ(fake->lastCall(), "rate -1");
}

TEST_F(FakePlayerTest, StreamNeitherAudioNorVideoFailsTheOpen)
{
    // Adds a stream of a third kind to those the fake offers. This one stream is enough to fail
    // the whole open, even though the others could be played.
    prepare = [](FakeMediaSession& session) {
        StreamOffer text;
        text.index = 2;
        text.kind = StreamKind::other;
        text.caps = "text/x-raw";
        session.streams.push_back(text);
    };
    ASSERT_EQ(player->openUrl(u"/films/a.mp4"), kOk);
    fake->completeOpen();
    // State 0 is where a failed open ends. The reason travels separately, as the first value of
    // the error message.
    EXPECT_EQ(state(), 0);
    EXPECT_TRUE(window.waitFor({kErrorMessage, static_cast<std::intptr_t>(kInvalidMediaType), 0}));
}

TEST_F(FakePlayerTest, OpenWhileOpeningCancelsTheFirst)
{
    ASSERT_EQ(player->openUrl(u"/films/a.mp4"), kOk);
    // The first session is closed and replaced; its cancellation is reported.
    ASSERT_EQ(player->openUrl(u"/films/b.mp4"), kOk);
    // The pointer already shows the second session, so its list holds one open and nothing of the
    // first session's calls.
    EXPECT_EQ(fake->calls, std::vector<std::string>{"open /films/b.mp4"});
    const std::vector<PostedMessage> posted = window.posted();
    ASSERT_EQ(posted.size(), 2u);
    // The note and state 0 belong to the first open. Going to state 1 for the second one posts
    // nothing, which is why there are two messages and not three.
    EXPECT_EQ(posted[0], (PostedMessage{kNoteMessage, kNoteCancelled, 0}));
    EXPECT_EQ(posted[1], (PostedMessage{kStateMessage, 0, 0}));
    EXPECT_EQ(state(), 1);
    fake->completeOpen();
    EXPECT_EQ(state(), 2);
}

// The numbers seen here: 2 ready, 3 playing, 6 buffering, 5 ended, 0 after an error. The exact
// list at the end also catches a message too many or one out of order.
TEST_F(FakePlayerTest, SessionEventsDriveStatesAndNotes)
{
    openReady();
    ASSERT_EQ(player->play(), kOk);
    // play() moves the state by itself, without waiting for a confirmation and without posting.
    // The 3 in the list below comes from the end of buffering.
    EXPECT_EQ(state(), 3);
    fake->deliver(ev::kBufferingStarted);
    EXPECT_EQ(state(), 6);
    fake->deliver(ev::kBufferingStopped);
    EXPECT_EQ(state(), 3);
    fake->deliver(kVolumeChangedEvent);
    fake->deliver(ev::kEnded);
    EXPECT_EQ(state(), 5);
    fake->deliver(ev::kError, kFail);
    EXPECT_EQ(state(), 0);
    const std::vector<PostedMessage> expected = {
        {kStateMessage, 2, 0},          {kStateMessage, 6, 0}, {kStateMessage, 3, 0},
        {kNoteMessage, kNoteVolume, 0}, {kStateMessage, 5, 0}, {kErrorMessage, kFail, 0},
    };
    EXPECT_EQ(window.posted(), expected);
}

// After shutdown the commands answer kShutDown, while shutdown() may be called again with kOk and
// getState() still works, with 7.
TEST_F(FakePlayerTest, ShutDownPlayerAnswersShutDown)
{
    openReady();
    EXPECT_EQ(player->shutdown(), kOk);
    EXPECT_EQ(player->openUrl(u"/films/a.mp4"), kShutDown);
    EXPECT_EQ(player->play(), kShutDown);
    EXPECT_EQ(player->pause(), kShutDown);
    IPlayerAudio* again = nullptr;
    EXPECT_EQ(player->getFeature(&again), kShutDown);
    EXPECT_EQ(player->shutdown(), kOk);
    EXPECT_EQ(state(), 7);
}

TEST_F(FakePlayerTest, ShutdownGoesOnWhenTheCloseIsNeverConfirmed)
{
    // The fake then swallows the close request, so shutdown() has to end by its own time limit.
    // This test therefore spends real time waiting.
    prepare = [](FakeMediaSession& session) { session.confirm_close = false; };
    openReady();
    // Waits for the confirmation at most kCloseWait, then shuts down anyway.
    EXPECT_EQ(player->shutdown(), kOk);
    EXPECT_EQ(state(), 7);
}

// Kinds 0, 1 and 2 are audio, video and seeking; the numbers on either side of that range are
// refused.
TEST(PlayerFeatureFactory, MakesEachKindAndRefusesOthers)
{
    std::unique_ptr<IPlayerFeature> feature;
    ASSERT_EQ(createFeature(0, &feature), kOk);
    EXPECT_NE(dynamic_cast<PlayerAudio*>(feature.get()), nullptr);
    ASSERT_EQ(createFeature(1, &feature), kOk);
    EXPECT_NE(dynamic_cast<PlayerVideo*>(feature.get()), nullptr);
    ASSERT_EQ(createFeature(2, &feature), kOk);
    EXPECT_NE(dynamic_cast<PlayerSeeking*>(feature.get()), nullptr);
    EXPECT_EQ(createFeature(3, &feature), kInvalidArgument);
    EXPECT_EQ(createFeature(-1, &feature), kInvalidArgument);
    // A null result pointer is answered with kNotImplemented here, unlike the getters, which
    // answer kPointerRequired.
    EXPECT_EQ(createFeature(0, nullptr), kNotImplemented);

    // Without a ready topology the queries answer their codes.
    PlayerSeeking seeking;
    std::int64_t position = 0;
    std::uint64_t duration = 0;
    EXPECT_EQ(seeking.getCurrentPosition(&position), kNoClock);
    EXPECT_EQ(seeking.getDuration(&duration), kNoDuration);
    // The pointer is checked before the clock; otherwise this would answer kNoClock like the call
    // above.
    EXPECT_EQ(seeking.getCurrentPosition(nullptr), kPointerRequired);
    EXPECT_EQ(seeking.scrub(true), kInvalidRequest);
    EXPECT_EQ(seeking.fastForward(), kInvalidRequest);
    EXPECT_EQ(seeking.setPosition(0), kInvalidRequest);
    Branch branch = Branch::none;
    EXPECT_EQ(seeking.addBranch(StreamKind::video, branch), kNotImplemented);
}

// Tests the session object over the same fake. The factory runs when a file is opened, so a fake
// that is still null proves that a refused open made no media session at all.
class FakeVideoSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<VideoSessionMMF>([this](platform::media::SessionListener& listener) {
            auto made = std::make_unique<FakeMediaSession>(listener);
            fake = made.get();
            return made;
        });
    }
    RecordingWindow window;
    FakeMediaSession* fake = nullptr;
    std::unique_ptr<VideoSessionMMF> session;
};

TEST_F(FakeVideoSessionTest, RefusesOpenWithoutPathOrWindow)
{
    // This object counts its states one higher than the player: 1 closed, 2 opening, 3 ready, 4
    // playing, where the player says 0, 1, 2, 3.
    EXPECT_EQ(session->getState(), 1);
    EXPECT_FALSE(session->openFile("/films/a.mp4"));
    ASSERT_TRUE(session->attachWindow(&window));
    EXPECT_TRUE(session->hasWindow());
    EXPECT_FALSE(session->openFile(""));
    EXPECT_FALSE(session->openFile(nullptr));
    EXPECT_EQ(fake, nullptr);
    EXPECT_EQ(session->getState(), 1);
}

TEST_F(FakeVideoSessionTest, PassesPathsUpTo259Units)
{
    ASSERT_TRUE(session->attachWindow(&window));
    // "é" is one unit of two bytes: 259 units in 260 bytes.
    const std::string fits = "/" + std::string(256, 'a') + "\xc3\xa9" + "b";
    ASSERT_TRUE(session->openFile(fits.c_str()));
    EXPECT_EQ(fake->lastCall(), "open " + fits);
    const std::string tooLong = fits + "c";
    // Cleared so that a session made for the longer path would be noticed.
    fake = nullptr;
    EXPECT_FALSE(session->openFile(tooLong.c_str()));
    EXPECT_EQ(fake, nullptr);
}

TEST_F(FakeVideoSessionTest, SeekPassesUnitsAndScrubsUnlessPlaying)
{
    ASSERT_TRUE(session->attachWindow(&window));
    ASSERT_TRUE(session->openFile("/films/a.mp4"));
    EXPECT_EQ(session->getState(), 2);
    // While the file is opening, state 2, each of these commands is refused and not queued for
    // later.
    EXPECT_FALSE(session->seekTo(1.0));
    EXPECT_FALSE(session->play());
    EXPECT_FALSE(session->pause());
    EXPECT_FALSE(session->playFrom(1.0, 0));
    fake->completeOpen();
    EXPECT_EQ(session->getState(), 3);
    ASSERT_TRUE(session->seekTo(1.25));
    // The scrub is a chain in which one confirmation releases the next command, so all of them
    // have to be confirmed before the four calls can be read.
    fake->confirmAll();
    const std::vector<std::string> scrub = {"startAt 12500000", "pause", "rate 0 thinned", "start"};
    ASSERT_GE(fake->calls.size(), scrub.size());
    EXPECT_EQ(std::vector<std::string>(fake->calls.end() - 4, fake->calls.end()), scrub);
    // A time before the start isn't clamped here: -0.5 seconds goes on as -5000000.
    ASSERT_TRUE(session->seekTo(-0.5));
    EXPECT_EQ(fake->lastCall(), "startAt -5000000");
    fake->confirmAll();

    ASSERT_TRUE(session->playFrom(2.0, 99));
    fake->confirmAll();
    EXPECT_EQ(session->getState(), 4);
    const std::size_t before = fake->calls.size();
    ASSERT_TRUE(session->seekTo(3.0));
    // Playing: the seek keeps the rate.
    EXPECT_EQ(fake->calls.size(), before + 1);
    EXPECT_EQ(fake->lastCall(), "startAt 30000000");

    EXPECT_TRUE(session->setVolume(0.5f));
    // The fake offers two channels unless a test changes that, so both are set.
    EXPECT_EQ(fake->lastCall(), "channels 2 0.5");
    ASSERT_TRUE(session->close());
    EXPECT_EQ(session->getState(), 1);
    // The first close gave up the player, so there is nothing left to close and the answer is
    // false.
    EXPECT_FALSE(session->close());
}

TEST_F(FakeVideoSessionTest, PlayAfterScrubGoesOnFromThePosition)
{
    ASSERT_TRUE(session->attachWindow(&window));
    ASSERT_TRUE(session->openFile("/films/a.mp4"));
    fake->completeOpen();
    ASSERT_TRUE(session->seekTo(4.0));
    fake->confirmAll();
    // Set to the place just sought, because the way out of rate 0 takes its restart position from
    // the clock.
    fake->clock = 4 * 10'000'000;
    // Leaving rate 0 forwards stops and seeks back to the clock's time; the
    // play that follows must not replace that seek with a start from 0.
    ASSERT_TRUE(session->play());
    fake->confirmAll();
    EXPECT_EQ(fake->lastCall(), "startAt 40000000");
    EXPECT_EQ(session->getState(), 4);
}

TEST(VideoEngine, MakesSessionsAndNamesItsTypes)
{
    // The engine is one global pointer: null before createVideoEngine() and again after
    // destroyVideoEngine(). A test that left the engine behind would break this line.
    EXPECT_EQ(videoEngine(), nullptr);
    createVideoEngine();
    ASSERT_NE(videoEngine(), nullptr);
    EXPECT_EQ(videoEngine()->fileTypes(), "mp4;m4v");
    auto made = videoEngine()->createSession();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getState(), 1);
    EXPECT_TRUE(made->flagQuery());
    EXPECT_EQ(made->countQuery(), 1);
    EXPECT_TRUE(made->endLoad());
    destroyVideoEngine();
    EXPECT_EQ(videoEngine(), nullptr);
}

}  // namespace
}  // namespace video
