// The built program on the demo, on a private X server: Space plays on the
// null destination and the play cursor moves over the score, Space again
// stops; an edit and a dynamic's drag undone with Ctrl+Z and done again with
// Ctrl+Y. Without a sound device the first Play says that playback is
// silent, once.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "tests/program/program_demo_fixture.h"

namespace {

using test_support::ProgramSession;
namespace win = platform::window;

constexpr std::uint32_t kKeySpace = 0x20;
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kPlaybackSamePicture = program_tests::atMost(10, 8);

test_support::ProgramSession::PictureTest playbackDiffersFrom(platform::gfx::RasterSurface& picture)
{
    return
        [&picture](platform::gfx::RasterSurface& shot) { return test_support::differingPixels(shot, picture, 0) > 0; };
}

class ProgramPlayback : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    void TearDown() override
    {
        if (!session)
            return;
        session->requestClose();
        session->waitForExit(5000);
    }
    std::unique_ptr<platform::gfx::RasterSurface> shot()
    {
        auto surface = session->settledPicture();
        EXPECT_TRUE(surface);
        return surface;
    }
    // The settled picture after input that must change `before`.
    std::unique_ptr<platform::gfx::RasterSurface> after(platform::gfx::RasterSurface& before,
                                                        const std::function<void()>& input)
    {
        return program_tests::changedBy(*session, before, input);
    }
    // The window comes back to `picture`, which `twin` would not pass for.
    testing::AssertionResult showsAgain(platform::gfx::RasterSurface& picture, platform::gfx::RasterSurface& twin)
    {
        if (test_support::pixelsMatch(twin.pixels(), picture.pixels(), twin.width(), twin.height(),
                                      kPlaybackSamePicture))
            return testing::AssertionFailure() << "the picture before would pass too";
        return program_tests::showsPicture(*session, picture, kPlaybackSamePicture);
    }

    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramPlayback, SpacePlaysWithTheCursorMovingAndSpaceAgainStops)
{
    // The score view has the keys.
    session->click(400, 400);
    auto idle = shot();
    ASSERT_TRUE(idle);
    ASSERT_TRUE(session->key(kKeySpace));
    auto first = session->waitForFirstPicture(playbackDiffersFrom(*idle));
    ASSERT_TRUE(first) << "playback did not start; " << session->errorOutput();
    EXPECT_TRUE(session->waitForFirstPicture(playbackDiffersFrom(*first))) << "the play cursor did not move";

    ASSERT_TRUE(session->key(kKeySpace));
    // Still for longer than any note of the demo lasts.
    ASSERT_TRUE(session->holdsStill(1500)) << "playback did not stop";
    auto stopped = shot();
    ASSERT_TRUE(stopped);
    // The cursor stays where playback stopped, not where it started: the
    // bar leaves the first note (hundreds of pixels, more than a repaint's
    // stray few).
    EXPECT_FALSE(
        test_support::pixelsMatch(idle->pixels(), stopped->pixels(), idle->width(), idle->height(), {8, 0.0005}));
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");
}

TEST_F(ProgramPlayback, DeletedRangeUndoneWithCtrlZAndDoneAgainWithCtrlY)
{
    auto opened = shot();
    ASSERT_TRUE(opened);
    // The click selects the flute's first note of measure 2; the cursor stays
    // at the score's start, on the flute, so Shift+Right twice selects the
    // flute's measures 1 and 2.
    constexpr win::Point kFluteMeasure2Note = program_tests::inScoreView(252, 204);
    auto note = after(*opened, [&] { session->click(kFluteMeasure2Note.x, kFluteMeasure2Note.y); });
    ASSERT_TRUE(note);
    auto selected = after(*note, [&] {
        session->key(win::kKeyRight, win::kShift);
        session->key(win::kKeyRight, win::kShift);
    });
    ASSERT_TRUE(selected);
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");

    auto deleted = after(*selected, [&] { session->key(win::kKeyDelete); });
    ASSERT_TRUE(deleted) << "the delete was not drawn";
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));

    // The notes are back where they were; the undo cleared the selection,
    // so the score looks as it did when it opened.
    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(showsAgain(*opened, *deleted)) << "the undo was not drawn";
    EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << "undo did not bring the change count back";

    ASSERT_TRUE(session->key('y', win::kControl));
    EXPECT_TRUE(showsAgain(*deleted, *opened)) << "the redo was not drawn";
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
}

TEST_F(ProgramPlayback, DynamicDraggedUndoneWithCtrlZAndDoneAgainWithCtrlY)
{
    // The flute's mf under its first note, dragged down onto the cello's
    // staff: it goes to the cello's part, where it was dropped.
    constexpr win::Point kMf = program_tests::inScoreView(140, 221);
    constexpr win::Point kMfLower = program_tests::inScoreView(140, 243);
    constexpr win::Point kOffThePage{800, 400};
    auto initial = shot();
    ASSERT_TRUE(initial);
    auto selected = after(*initial, [&] { session->click(kMf.x, kMf.y); });
    ASSERT_TRUE(selected) << "the mf is drawn selected";
    auto moved = after(*selected, [&] { session->drag(kMf, kMfLower, win::Button::left, 6); });
    ASSERT_TRUE(moved) << session->errorOutput();
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    auto dragged = after(*moved, [&] { session->click(kOffThePage.x, kOffThePage.y); });
    ASSERT_TRUE(dragged) << "the selection collapses";
    EXPECT_FALSE(test_support::pixelsMatch(dragged->pixels(), initial->pixels(), dragged->width(), dragged->height(),
                                           kPlaybackSamePicture))
        << "the mf stands lower";

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(showsAgain(*initial, *dragged)) << "one undo step takes the drag back";
    EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo"));

    ASSERT_TRUE(session->key('y', win::kControl));
    EXPECT_TRUE(showsAgain(*dragged, *initial));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
}

}  // namespace

namespace {

// The ALSA configuration of a machine without a sound card: the default
// output names a card that does not exist, so opening it fails.
class ProgramPlaybackWithoutSound : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-no-sound-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "asound.conf") << "pcm.!default { type hw card 31 device 0 }\n";
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.environment["ALSA_CONFIG_PATH"] = (folder / "asound.conf").string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
};

std::size_t linesWith(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Start-up tells that the device could not be opened; the first Play tells
// again that playback is silent, in a box over the window, and a later Play
// says nothing more.
TEST_F(ProgramPlaybackWithoutSound, PlayTellsOnceThatPlaybackIsSilent)
{
    const std::string silent = "No sound device could be opened; playback is silent.";
    const auto startup = program_tests::waitForDialog(*session, "Scrivo");
    ASSERT_TRUE(startup) << "the start-up notice; " << session->errorOutput();
    ASSERT_TRUE(session->waitForFocus(startup->id));
    session->key(win::kKeyReturn);
    ASSERT_TRUE(program_tests::waitForNoDialog(*session)) << "OK closes the start-up notice";
    EXPECT_EQ(linesWith(session->errorOutput(), silent), 0u) << "nothing said before Play";

    session->click(400, 400);
    auto idle = session->settledPicture();
    ASSERT_TRUE(idle);
    ASSERT_TRUE(session->key(kKeySpace));
    const auto notice = program_tests::waitForDialog(*session, "Scrivo");
    ASSERT_TRUE(notice) << "Play tells that it is silent; " << session->errorOutput();
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
        if (auto all = session->screenshotScreen())
            all->writePng(std::filesystem::path(shots) / "playback-silent-notice.png");
    EXPECT_EQ(linesWith(session->errorOutput(), silent), 1u) << session->errorOutput();
    ASSERT_TRUE(session->waitForFocus(notice->id));
    session->key(win::kKeyReturn);
    ASSERT_TRUE(program_tests::waitForNoDialog(*session)) << "OK closes the notice";

    // Stop, then Play again: the window goes into playing and out again,
    // with no second notice.
    session->useWindow(session->window());
    auto playing = session->settledPicture();
    ASSERT_TRUE(playing);
    ASSERT_TRUE(session->key(kKeySpace));
    auto stopped = session->waitForChange(*playing);
    ASSERT_TRUE(stopped) << "Space stops";
    ASSERT_TRUE(session->key(kKeySpace));
    ASSERT_TRUE(session->waitForChange(*stopped)) << "Space plays again";
    ASSERT_TRUE(session->key(kKeySpace));
    ASSERT_TRUE(session->holdsStill(500)) << "and stops";
    for (const test_support::ProgramWindow& w : session->windows())
        EXPECT_TRUE(w.normal) << "a second notice: " << w.title;
    EXPECT_EQ(linesWith(session->errorOutput(), silent), 1u) << session->errorOutput();
}

}  // namespace
