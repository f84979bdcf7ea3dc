// The built program on the demo, on a private X server: Space plays on the
// null destination and the play cursor moves over the score, Space again
// stops; an edit and a dynamic's drag undone with Ctrl+Z and done again with
// Ctrl+Y.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using test_support::ProgramSession;
namespace win = platform::window;

constexpr std::uint32_t kKeySpace = 0x20;

bool samePixels(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
{
    return a.width() == b.width() && a.height() == b.height() &&
           test_support::pixelsMatch(a.pixels(), b.pixels(), a.width(), a.height(), {0, 0.0});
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
        ASSERT_TRUE(session->waitUntilStable(500, 15000));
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
        auto surface = session->screenshot();
        EXPECT_TRUE(surface);
        return surface;
    }

    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramPlayback, SpacePlaysWithTheCursorMovingAndSpaceAgainStops)
{
    auto before = shot();
    ASSERT_TRUE(before);
    // The score view has the keys.
    session->click(400, 400);
    ASSERT_TRUE(session->waitUntilStable());
    auto idle = shot();
    ASSERT_TRUE(idle);
    ASSERT_TRUE(session->key(kKeySpace));
    ASSERT_TRUE(session->waitForChange(*idle, 50, 10000)) << session->errorOutput();
    auto first = shot();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto later = shot();
    ASSERT_TRUE(first && later);
    EXPECT_FALSE(samePixels(*first, *later)) << "the play cursor did not move";

    ASSERT_TRUE(session->key(kKeySpace));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(session->waitUntilStable(700, 10000)) << "playback did not stop";
    auto stopped = shot();
    ASSERT_TRUE(stopped);
    // The cursor stays where playback stopped, not where it started: the
    // bar leaves the first note (hundreds of pixels, more than a repaint's
    // stray few).
    EXPECT_FALSE(test_support::pixelsMatch(idle->pixels(), stopped->pixels(), idle->width(), idle->height(),
                                           {8, 0.0005}));
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");
}

TEST_F(ProgramPlayback, DeletedRangeUndoneWithCtrlZAndDoneAgainWithCtrlY)
{
    auto opened = shot();
    ASSERT_TRUE(opened);
    // The click selects the flute's first note of measure 2; the cursor stays
    // at the score's start, on the flute, so Shift+Right twice selects the
    // flute's measures 1 and 2.
    session->click(262, 204);
    ASSERT_TRUE(session->waitUntilStable());
    session->key(win::kKeyRight, win::kShift);
    session->key(win::kKeyRight, win::kShift);
    ASSERT_TRUE(session->waitUntilStable());
    auto selected = shot();
    ASSERT_TRUE(selected);
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");

    session->key(win::kKeyDelete);
    ASSERT_TRUE(session->waitUntilStable());
    auto deleted = shot();
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(samePixels(*selected, *deleted)) << "the delete was not drawn";
    EXPECT_EQ(session->title(), "etude-for-two* - Scrivo");

    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->waitUntilStable());
    auto undone = shot();
    ASSERT_TRUE(undone);
    EXPECT_FALSE(samePixels(*deleted, *undone)) << "the undo was not drawn";
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "undo did not bring the change count back";
    // The notes are back where they were; the undo cleared the selection,
    // so the score looks as it did when it opened.
    EXPECT_TRUE(test_support::pixelsMatch(undone->pixels(), opened->pixels(), undone->width(), undone->height(),
                                          {8, 0.01}));

    ASSERT_TRUE(session->key('y', win::kControl));
    ASSERT_TRUE(session->waitUntilStable());
    auto redone = shot();
    ASSERT_TRUE(redone);
    EXPECT_EQ(session->title(), "etude-for-two* - Scrivo");
    EXPECT_TRUE(test_support::pixelsMatch(redone->pixels(), deleted->pixels(), redone->width(), redone->height(),
                                          {8, 0.01}));
}

TEST_F(ProgramPlayback, DynamicDraggedUndoneWithCtrlZAndDoneAgainWithCtrlY)
{
    // The flute's mf under its first note, dragged down past the middle of
    // the gap to the cello: it stays the flute's, where it was dropped.
    constexpr win::Point kMf{140, 221};
    constexpr win::Point kMfLower{140, 243};
    constexpr win::Point kOffThePage{800, 400};
    auto initial = shot();
    ASSERT_TRUE(initial);
    session->click(kMf.x, kMf.y);
    ASSERT_TRUE(session->waitForChange(*initial)) << "the mf is drawn selected";
    // A second press at once would be a double click.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    auto selected = shot();
    ASSERT_TRUE(selected);
    session->drag(kMf, kMfLower, win::Button::left, 6);
    ASSERT_TRUE(session->waitForChange(*selected)) << session->errorOutput();
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    session->click(kOffThePage.x, kOffThePage.y);
    ASSERT_TRUE(session->waitUntilStable());
    auto dragged = shot();
    ASSERT_TRUE(dragged);
    EXPECT_FALSE(samePixels(*dragged, *initial)) << "the mf stands lower";

    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->waitForChange(*dragged));
    auto undone = shot();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(test_support::pixelsMatch(undone->pixels(), initial->pixels(), undone->width(), undone->height(),
                                          {8, 0.0001}))
        << "one undo step takes the drag back";
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");

    ASSERT_TRUE(session->key('y', win::kControl));
    ASSERT_TRUE(session->waitForChange(*undone));
    auto redone = shot();
    ASSERT_TRUE(redone);
    EXPECT_TRUE(test_support::pixelsMatch(redone->pixels(), dragged->pixels(), redone->width(), redone->height(),
                                          {8, 0.0001}));
    EXPECT_EQ(session->title(), "etude-for-two* - Scrivo");
}

}  // namespace
