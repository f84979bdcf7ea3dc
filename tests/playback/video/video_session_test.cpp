// The video session, player and features on GStreamer, with films the test
// makes; the audio goes to a clocked fakesink.

#include "platform/graphics/gfx_surfaces.h"
#include "playback/video/video_engine.h"
#include "tests/platform/media/test_films.h"
#include "tests/playback/video/recording_window.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace video {
namespace {

SessionFactory quietSessions()
{
    // No sound device is needed. With sync=true the sink still keeps to the clock, so playback
    // takes as long as it would with one; without it the audio would be consumed as fast as it is
    // decoded.
    platform::media::SessionOptions options;
    options.audio_sink = "fakesink sync=true";
    return mediaSessionFactory(options);
}

PostedMessage stateMessage(int state)
{
    return {kStateMessage, state, 0};
}

// The share of pixels of two BGRx pictures of one size that differ by more
// than a coding error in some channel.
double differingShare(const std::uint32_t* a, const std::uint32_t* b, std::size_t count)
{
    // A difference of 24 still counts as equal, 25 doesn't. The shifts 0, 8 and 16 cover three
    // colour channels and skip the unused top byte. The count must not be zero, as it is the
    // divisor.
    constexpr int kCodingError = 24;
    std::size_t differing = 0;
    for (std::size_t k = 0; k < count; ++k)
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a[k] >> shift) & 0xFF) - static_cast<int>((b[k] >> shift) & 0xFF)) >
                kCodingError) {
                ++differing;
                // Leaves the channel loop, so a pixel counts once however many of its channels
                // differ.
                break;
            }
    return static_cast<double>(differing) / static_cast<double>(count);
}

// The film is made once for the whole suite, since encoding is slow, and each test gets its own
// window and session. The window is declared first and so outlives the session that posts to it.
class VideoSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Leaves s_folder empty, which is how the teardown knows that there is nothing to delete.
        if (media_test::kThreadBuildSkipsMedia)
            return;
        media_test::prepareGStreamer();
        s_folder = media_test::filmFolder() / "session";
        std::filesystem::create_directories(s_folder);
        ASSERT_TRUE(media_test::makeFilm(s_folder / "av.mp4", media_test::FilmKind::audio_video));
    }
    static void TearDownTestSuite()
    {
        // Removes the parent, which is the film folder itself, and so everything in it besides
        // "session".
        if (!s_folder.empty())
            std::filesystem::remove_all(s_folder.parent_path());
    }

    void SetUp() override
    {
        // Skipping returns from here before the session is made. TearDown still runs, hence its
        // check for null.
        if (media_test::kThreadBuildSkipsMedia)
            GTEST_SKIP() << media_test::kThreadBuildSkipReason;
        session = std::make_unique<VideoSessionMMF>(quietSessions());
        ASSERT_TRUE(session->attachWindow(&window));
    }
    void TearDown() override
    {
        // close() answers false when no player exists, as after a refused open or a close within
        // the test, so it is expected to succeed just when there is one.
        if (session && session->player()) {
            EXPECT_TRUE(session->close());
        }
    }
    bool openReady(const std::filesystem::path& path)
    {
        // Counted before the open, so a ready message from an earlier open can't satisfy the wait.
        const std::size_t from = window.count();
        return session->openFile(path.c_str()) && window.waitFor(stateMessage(2), from);
    }

    static std::filesystem::path s_folder;
    RecordingWindow window;
    std::unique_ptr<VideoSessionMMF> session;
};
std::filesystem::path VideoSessionTest::s_folder;

TEST_F(VideoSessionTest, OpenWhileOpeningCancelsTheFirst)
{
    ASSERT_TRUE(session->openFile((s_folder / "av.mp4").c_str()));
    EXPECT_EQ(session->getState(), 2);
    // Between opening and ready the commands are refused, as with the fake session. If the film
    // could become ready before these lines ran they would fail, so nothing slow belongs in
    // between.
    EXPECT_FALSE(session->play());
    EXPECT_FALSE(session->seekTo(1.0));
    EXPECT_FALSE(session->pause());
    ASSERT_TRUE(session->openFile((s_folder / "av.mp4").c_str()));
    ASSERT_TRUE(window.waitFor(stateMessage(2)));
    const std::vector<PostedMessage> posted = window.posted();
    // At least three and not exactly three: the real session runs on and may post more before the
    // copy is taken.
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted[0], (PostedMessage{kNoteMessage, kNoteCancelled, 0}));
    EXPECT_EQ(posted[1], stateMessage(0));
    EXPECT_EQ(posted[2], stateMessage(2));
    EXPECT_EQ(session->getState(), 3);
}

TEST_F(VideoSessionTest, TextTrackFailsWithInvalidMediaType)
{
    const std::filesystem::path film = s_folder / "text.mp4";
    ASSERT_TRUE(media_test::makeFilm(film, media_test::FilmKind::with_text));
    ASSERT_TRUE(session->openFile(film.c_str()));
    // The open itself was accepted; the text track is found later, so the failure arrives as a
    // message and has to be waited for.
    EXPECT_TRUE(window.waitFor({kErrorMessage, static_cast<std::intptr_t>(kInvalidMediaType), 0}));
    EXPECT_EQ(session->getState(), 1);
}

TEST_F(VideoSessionTest, AudioOnlyFilmOpensWithoutPicture)
{
    const std::filesystem::path film = s_folder / "audio.mp4";
    ASSERT_TRUE(media_test::makeFilm(film, media_test::FilmKind::audio_only));
    ASSERT_TRUE(openReady(film));
    bool hasVideo = true;
    IPlayerVideo* picture = nullptr;
    ASSERT_EQ(session->player()->getFeature(&picture), kOk);
    ASSERT_EQ(picture->hasVideo(&hasVideo), kOk);
    EXPECT_FALSE(hasVideo);
    // Without a video stream the width is 0, while volume and play still work.
    EXPECT_EQ(session->naturalWidth(), 0);
    EXPECT_TRUE(session->setVolume(0.5f));
    EXPECT_TRUE(session->play());
}

TEST_F(VideoSessionTest, ShutDownPlayerAnswersShutDownThenOk)
{
    ASSERT_TRUE(openReady(s_folder / "av.mp4"));
    MFPlayer& player = *session->player();
    ASSERT_EQ(player.shutdown(), kOk);
    EXPECT_EQ(player.openUrl(u"/tmp/a.mp4"), kShutDown);
    EXPECT_EQ(player.play(), kShutDown);
    EXPECT_EQ(player.pause(), kShutDown);
    IPlayerSeeking* seeking = nullptr;
    EXPECT_EQ(player.getFeature(&seeking), kShutDown);
    EXPECT_EQ(player.shutdown(), kOk);
    // The session still holds the player after shutdown, so it passes on the player's 7 as 8. It
    // would answer 1 only if the player were gone.
    EXPECT_EQ(session->getState(), 8);
}

TEST_F(VideoSessionTest, StateIsClosedWithoutPlayerAndAfterClose)
{
    VideoSessionMMF unattached(quietSessions());
    EXPECT_EQ(unattached.getState(), 1);
    EXPECT_FALSE(unattached.openFile((s_folder / "av.mp4").c_str()));
    EXPECT_FALSE(session->openFile(""));
    ASSERT_TRUE(openReady(s_folder / "av.mp4"));
    ASSERT_TRUE(session->close());
    EXPECT_EQ(session->getState(), 1);
    // Closing gives up the player but not the window, so another file can be opened without
    // attaching it again.
    EXPECT_TRUE(session->hasWindow());
}

TEST_F(VideoSessionTest, PathOf259UnitsOpensAnd260IsRefused)
{
    // Nested folders reach the length; the films are links to one film.
    std::filesystem::path folder = s_folder;
    // Each round adds a slash and 20 letters, so the loop stops between 200 and 220 characters.
    // That leaves room for a file name under both wanted lengths, provided the film folder's own
    // path isn't already longer.
    while (folder.string().size() < 200)
        folder /= std::string(20, 'd');
    std::filesystem::create_directories(folder);
    const std::size_t base = folder.string().size() + 1;
    const auto filmOfLength = [&](std::size_t units) {
        // The name fills what is left after the folder, its slash and ".mp4". With a base of 211
        // and 259 units that is 44 letters: 211 + 44 + 4 = 259.
        const std::filesystem::path path = folder / (std::string(units - base - 4, 'f') + ".mp4");
        std::filesystem::copy_file(s_folder / "av.mp4", path, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(path.string().size(), units);
        return path;
    };
    const std::filesystem::path fits = filmOfLength(259);
    const std::filesystem::path tooLong = filmOfLength(260);
    // The film is there and playable, so its length is the one reason left for the refusal.
    EXPECT_FALSE(session->openFile(tooLong.c_str()));
    EXPECT_EQ(session->getState(), 1);
    EXPECT_TRUE(openReady(fits));
}

TEST_F(VideoSessionTest, RefusesAddressesAndDevices)
{
    const std::filesystem::path fifo = s_folder / "fifo.mp4";
    // A pipe with a film's name. Opening one for reading blocks until somebody writes, so it has
    // to be recognised by its file type first, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {std::string("http://h/a.mp4"), std::string("//h/a.mp4"), fifo.string(), std::string("/dev/zero")}) {
        EXPECT_FALSE(session->openFile(path.c_str())) << path;
        EXPECT_EQ(session->getState(), 1) << path;
    }
    // Each refusal came back as the result of openFile(); none was reported to the window.
    EXPECT_TRUE(window.posted().empty());
}

TEST_F(VideoSessionTest, SeekWhileReadyShowsThatFrameStanding)
{
    const std::filesystem::path film = s_folder / "av.mp4";
    ASSERT_TRUE(openReady(film));
    EXPECT_EQ(session->naturalWidth(), 160);
    EXPECT_EQ(session->naturalHeight(), 120);

    // The scrub's commands: seek, pause, rate 0, start; standing at the end.
    IPlayerSeeking* seekingInterface = nullptr;
    ASSERT_EQ(session->player()->getFeature(&seekingInterface), kOk);
    auto* seeking = dynamic_cast<PlayerSeeking*>(seekingInterface);
    ASSERT_TRUE(session->seekTo(1.25));
    std::int64_t position = 0;
    ASSERT_EQ(seeking->getCurrentPosition(&position), kOk);
    EXPECT_EQ(position, 12'500'000);
    // All three are needed: partway through the chain the rate is already 0 while the pause or the
    // start still waits for its confirmation.
    const auto settled = [&] {
        return seeking->pending() == PlayerSeeking::Pending::none && seeking->currentRate() == 0.0f &&
               seeking->state() == PlayerSeeking::State::started;
    };
    for (int k = 0; k < 2000 && !settled(); ++k)
        window.waitFor({0xFFFF, 0, 0}, 0, std::chrono::milliseconds(10));
    ASSERT_TRUE(settled());

    // The surface has the film's own size, so the picture is painted unscaled and can be compared
    // with the decoded frames pixel by pixel.
    auto surface = platform::gfx::RasterSurface::create(160, 120);
    ASSERT_NE(surface, nullptr);
    session->paint(surface->canvas(), 160, 120);
    const std::uint32_t* painted = surface->pixels();
    const std::filesystem::path shot = std::filesystem::path(SCRIVO_TEST_OUTPUT) / "video-frame-1.25.png";
    std::filesystem::create_directories(shot.parent_path());
    // Written before the comparisons, so the picture is there to look at when one of them fails.
    surface->writePng(shot);

    const std::vector<media_test::DecodedFrame> frames = media_test::decodeFrames(film);
    ASSERT_GT(frames.size(), 38u);
    // Frame 37 begins at 37/30 s = 1.2333 s and frame 38 at 38/30 s = 1.2667 s, so the frame on
    // show at 1.25 s is 37.
    ASSERT_EQ(frames[37].position, 12'333'333);
    const std::size_t count = 160 * 120;
    const double atFrame = differingShare(painted, frames[37].pixels.data(), count);
    const double atNext = differingShare(painted, frames[38].pixels.data(), count);
    const double atBefore = differingShare(painted, frames[36].pixels.data(), count);
    // Of 19200 pixels at most 19 may differ from the right frame, while each neighbour must differ
    // in more than 96. The gap makes sure that the test can tell adjacent frames apart.
    EXPECT_LT(atFrame, 0.001);
    EXPECT_GT(atNext, 0.005);
    EXPECT_GT(atBefore, 0.005);
    // Standing: a while later the picture is the same.
    position = 0;
    ASSERT_EQ(seeking->getCurrentPosition(&position), kOk);
    EXPECT_EQ(position, 12'500'000);
}

TEST_F(VideoSessionTest, PaintFillsWhileOpeningAndLetterboxes)
{
    ASSERT_TRUE(session->openFile((s_folder / "av.mp4").c_str()));
    auto surface = platform::gfx::RasterSurface::create(64, 32);
    // Painted straight after the open, without waiting, while there is no frame yet; the whole
    // area then shows the opening colour.
    session->paint(surface->canvas(), 64, 32);
    EXPECT_EQ(test_support::pixelAt(*surface, 10, 10), kOpeningFill);
    ASSERT_TRUE(window.waitFor(stateMessage(2)));
    // A 4:3 picture in a 2:1 window: black bars left and right.
    auto wide = platform::gfx::RasterSurface::create(320, 120);
    session->paint(wide->canvas(), 320, 120);
    EXPECT_EQ(test_support::pixelAt(*wide, 10, 60), platform::gfx::kOpaqueBlack);
    EXPECT_EQ(test_support::pixelAt(*wide, 310, 60), platform::gfx::kOpaqueBlack);
    EXPECT_NE(test_support::pixelAt(*wide, 160, 60), platform::gfx::kOpaqueBlack);
}

}  // namespace
}  // namespace video
