// The built program on a score whose "Video control" names a film made by
// the test, on a private X server: Ctrl+' shows the video window with the
// film's first frame; its play button plays the score and the film, its
// stop button stops both; the program then ends cleanly with the window
// still open.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_document.h"
#include "score/storage/score_storage.h"
#include "tests/platform/media/test_films.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace video_window_program_test {

namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// The video window at its opening size: the picture over the 34-pixel strip.
constexpr win::Size kVideoClient{640, 514};
constexpr win::Point kPlayButton{38, 496};
constexpr win::Point kStopButton{86, 496};
constexpr std::uint32_t kKeyApostrophe = 0x27;

// The film is a ball moving over a test pattern, 160 x 120, shown four
// times as large: from one frame to the next the ball moves some pixels,
// which changes well over 400 of the picture's 329,000 pixels. The golden
// allows 150.
constexpr std::size_t kFilmPixels = 150;
const test_support::PixelTolerance kFilmTolerance = program_tests::atMost(kFilmPixels, 24, 640.0 * 514.0);

// A copy of the demo whose "Video control" names the film.
std::filesystem::path scoreWithFilm(const std::filesystem::path& film, const std::filesystem::path& folder)
{
    Core_storage context;
    Score_document document;
    if (!loadScoreFile(context, utf8StringToWide(test_support::demoScore().string()), document))
        return {};
    Core_packet video(PACKET_VIDEO_CONTROL);
    video.setString(PROP_FILE_FULL_PATH, utf8StringToWide(film.string()));
    video.setEnumCode(PROP_FRAMERATE, ENUM_FRAMERATE_30);
    video.setUInt32Vector(PROP_VIDEO_START_FRAME, {0, 0, 0, 0});
    video.setUInt32Vector(PROP_SCORE_START_FRAME, {0, 0, 0, 0});
    video.setFloat(PROP_VIDEO_VOLUME, 1.0f);
    document.headerPackets().pushBack(video);
    const std::filesystem::path path = folder / "with-film.scrivo";
    if (!writeScoreFileDirect(context, utf8StringToWide(path.string()), 1, document))
        return {};
    return path;
}

TEST(ProgramVideoWindow, ShowsPlaysAndStopsTheFilmWithTheScoreAndExitsWithItOpen)
{
    if (media_test::kThreadBuildSkipsMedia)
        GTEST_SKIP() << media_test::kThreadBuildSkipReason;
    media_test::prepareGStreamer();
    const std::filesystem::path folder = media_test::filmFolder() / "program";
    std::filesystem::create_directories(folder);
    const std::filesystem::path film = folder / "ball.mp4";
    ASSERT_TRUE(media_test::makeFilm(film, media_test::FilmKind::audio_video));
    const std::filesystem::path score = scoreWithFilm(film, folder);
    ASSERT_FALSE(score.empty());

    std::string error;
    test_support::ProgramOptions options;
    options.scores = {score};
    // The address build unwinds the program's allocations through the
    // libraries without frame pointers, so that the block GLib keeps from its
    // library constructor is seen as the loader's (tools/lsan.supp).
    options.environment["ASAN_OPTIONS"] = "fast_unwind_on_malloc=0";
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t scoreWindow = session->window();
    const auto scoreBefore = session->settledPicture();
    ASSERT_TRUE(scoreBefore);

    ASSERT_TRUE(session->key(kKeyApostrophe, win::kControl));
    const auto video = session->waitForWindow([&](const ProgramWindow& w) { return w.normal && w.id != scoreWindow; });
    ASSERT_TRUE(video) << session->errorOutput();
    EXPECT_EQ(video->frame.width, kVideoClient.width);
    EXPECT_EQ(video->frame.height, kVideoClient.height);

    // The film's first frame, as the edit position at the score's start
    // asks: the picture is no longer the blank it opens with.
    session->useWindow(video->id);
    const auto blank = session->screenshot();
    ASSERT_TRUE(blank);
    std::unique_ptr<platform::gfx::RasterSurface> first;
    EXPECT_TRUE(
        program_tests::showsGolden(*session, "program_video_window_first_frame.png", kFilmTolerance, *blank, &first))
        << session->errorOutput();
    ASSERT_TRUE(first);

    // The score window's own part: the video window lies over its view.
    session->useWindow(scoreWindow);
    const win::Rect scoreFrame = session->frame();
    const auto scorePart = [&](platform::gfx::RasterSurface& shot) {
        test_support::blankRect(shot, video->frame.x - scoreFrame.x, video->frame.y - scoreFrame.y, video->frame.width,
                                video->frame.height);
    };
    session->useWindow(scoreWindow);
    const auto scoreStill = session->settledPicture();
    ASSERT_TRUE(scoreStill);
    scorePart(*scoreStill);

    // Play: the film moves on from its first frame, and the score plays.
    session->useWindow(video->id);
    session->click(kPlayButton.x, kPlayButton.y);
    const auto moving = session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        return test_support::differingPixels(shot, *first, 24) > kFilmPixels;
    });
    EXPECT_TRUE(moving) << "the film did not move; " << session->errorOutput();
    const auto golden = test_support::readGolden(testDataFolder() / "program_video_window_first_frame.png");
    if (moving && golden) {
        EXPECT_FALSE(test_support::withinTolerance(*moving, *golden, kFilmTolerance))
            << "the next frames exceed the golden's tolerance";
    }
    session->useWindow(scoreWindow);
    EXPECT_TRUE(session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        scorePart(shot);
        return test_support::differingPixels(shot, *scoreStill, 0) > 0;
    })) << "the score did not play";

    // Stop: film and score hold still.
    session->useWindow(video->id);
    session->click(kStopButton.x, kStopButton.y);
    EXPECT_TRUE(session->holdsStill(500)) << session->errorOutput();
    session->useWindow(scoreWindow);
    EXPECT_TRUE(session->holdsStill(500)) << session->errorOutput();

    // The program ends with the video window open.
    session->requestClose();
    EXPECT_EQ(session->waitForExit(), std::optional<int>(0)) << session->errorOutput();
}

}  // namespace video_window_program_test
