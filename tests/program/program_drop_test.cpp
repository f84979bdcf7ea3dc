// The built program on the demo, on a private X server: a score file
// dragged from another program onto the window opens in a window of its own.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/xdnd_source.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::ProgramSession;
using test_support::ProgramWindow;

// Measured at channel 24 on the 1024 x 768 screen: the second frame over the
// first differs from the screen before the drop in 300,000 pixels; the golden
// allows far less than a third of that.
const test_support::PixelTolerance kSecondWindowOpened = program_tests::atMost(3900, 24, 1024.0 * 768.0);

TEST(ProgramDrop, ADroppedScoreOpensInASecondWindow)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto oneWindow = session->screenshotScreen();
    ASSERT_TRUE(oneWindow);
    const std::filesystem::path second = session->folder() / "second-piece.scrivo";
    std::filesystem::copy_file(session->scorePath(), second);

    auto source = test_support::XdndSource::connect(session->displayName(), error);
    ASSERT_TRUE(source) << error;
    const platform::window::Rect frame = session->frame();
    const int x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
    const std::uint32_t target = source->awareWindowAt(x, y);
    ASSERT_EQ(target, session->window()) << "the score window takes drops";
    source->setData("file://" + second.string() + "\r\n");
    source->enter(target, {"text/uri-list", "text/plain"});
    source->position(x, y);
    ASSERT_TRUE(source->waitForStatus(5000));
    EXPECT_TRUE(source->accepted);
    source->drop();
    ASSERT_TRUE(source->waitForFinished(5000));
    EXPECT_TRUE(source->succeeded);

    const auto opened =
        session->waitForWindow([](const ProgramWindow& w) { return w.normal && w.title == "second-piece - Scrivo"; });
    ASSERT_TRUE(opened) << session->errorOutput();
    session->useWindow(opened->id);
    // Both frames: the demo below, the dropped copy cascaded over it.
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_dropped_score.png", kSecondWindowOpened, *oneWindow,
                                           nullptr, true))
        << "the dropped score's window over the first";

    for (const ProgramWindow& w : session->windows())
        if (w.normal) {
            session->useWindow(w.id);
            session->requestClose();
        }
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace
