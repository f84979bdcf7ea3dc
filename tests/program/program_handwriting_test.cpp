// The built program on the demo, on a private X server wide enough for the
// whole toolbar: its handwriting buttons show the handwriting panel along
// the bottom; with no recognition engine a stroke written there stays when
// the pen rests, under a notice saying so, until a double-click clears it;
// with the developer option's script of answers the recognised note is
// pasted into the score, one undo taking it out.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/program/program_toolbar_boxes.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

constexpr int kHandScreenWidth = 1300, kHandScreenHeight = 800;
constexpr double kHandWindowPixels = 1280.0 * 780.0;

test_support::PixelTolerance handTolerance(double pixels)
{
    return program_tests::atMost(pixels, 24, kHandWindowPixels);
}

using Hand_box = program_tests::Window_box;
using program_tests::changedIn;

// The handwriting button, and the panel's button that handwriting mode
// brings out, where the toolbar lays them out at a window width.
struct Hand_buttons {
    Hand_box handwriting, handwriting_view;
};

Hand_buttons handButtonsAt(int width)
{
    program_tests::Laid_out_toolbar toolbar(width);
    Hand_buttons out;
    out.handwriting = program_tests::toolbarBoxOf(*toolbar.bar.m_hand_button);
    toolbar.bar.m_hand_zoom_button->m_hidden = false;
    toolbar.layout();
    out.handwriting_view = program_tests::toolbarBoxOf(*toolbar.bar.m_hand_zoom_button);
    return out;
}

class ProgramHandwritingPanel : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.screen_width = kHandScreenWidth;
        options.screen_height = kHandScreenHeight;
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        still = session->settledPicture();
        ASSERT_TRUE(still);
        layout = handButtonsAt(still->width());
    }
    void TearDown() override
    {
        if (!session)
            return;
        session->requestClose();
        session->waitForExit(5000);
    }
    void click(const Hand_box& box)
    {
        const win::Point at = box.centre();
        session->click(at.x, at.y);
    }

    std::unique_ptr<ProgramSession> session;
    std::unique_ptr<Surface> still;
    Hand_buttons layout;
};

}  // namespace

// The handwriting button turns handwriting mode on and brings out the
// panel's button, which shows the panel along the bottom (234 pixels high
// at scale 1, some 250000 pixels changed); a stroke drawn on it shows its
// ink (a few hundred pixels). With no recognition engine the pen's rest
// keeps the ink and writes the notice along the strip's top (some thousand
// pixels); a double-click on the panel clears both, and the score stays as
// it was. The goldens allow under half of the ink's change.
TEST_F(ProgramHandwritingPanel, WithNoEngineTheInkStaysUnderANoticeUntilADoubleClickClearsIt)
{
    const std::string before = program_tests::dumpScore(session->scorePath());
    click(layout.handwriting);
    auto handMode = session->waitForChange(*still);
    ASSERT_TRUE(handMode) << "no handwriting mode";
    click(layout.handwriting_view);
    ASSERT_TRUE(session->waitForPicture([&](Surface& s) {
        return test_support::differingPixels(s, *still, 24) > 50000;
    })) << "no panel; "
        << session->errorOutput();
    std::unique_ptr<Surface> shown;
    ASSERT_TRUE(
        program_tests::showsGolden(*session, "program_handwriting_panel.png", handTolerance(80), *still, &shown));
    ASSERT_TRUE(shown);
    // The panel's rows differ, the toolbar's and the menu's do not.
    const int panelTop = shown->height() - 234;
    EXPECT_GT(changedIn(*shown, *still, {0, panelTop, shown->width(), shown->height()}), 100000u);

    // A stroke across the strip: its ink shows until the pen has rested.
    const int y = panelTop + 120;
    const Hand_box stroke{280, panelTop, 500, shown->height()};
    session->drag({300, y}, {460, y - 40}, win::Button::left, 20);
    auto inked = session->waitForFirstPicture([&](Surface& s) { return changedIn(s, *shown, stroke) > 160; });
    ASSERT_TRUE(inked) << "no ink";
    // No engine here: the notice comes and the ink stays with it.
    const Hand_box notice{0, panelTop, shown->width(), panelTop + 32};
    const Hand_box inkBelowNotice{280, panelTop + 40, 500, shown->height()};
    auto told = session->waitForPicture([&](Surface& s) { return changedIn(s, *shown, notice) > 300; });
    ASSERT_TRUE(told) << "no notice; " << session->errorOutput();
    EXPECT_GT(changedIn(*told, *shown, inkBelowNotice), 160u) << "the ink went with the notice";
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "something was pasted";
    // A double-click away from the ink clears both.
    session->doubleClick(700, panelTop + 150);
    ASSERT_TRUE(session->waitForPicture([&](Surface& s) {
        return changedIn(s, *shown, stroke) == 0 && changedIn(s, *shown, notice) == 0;
    })) << "the ink or the notice stays";
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_handwriting_panel.png", handTolerance(80), *still));
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "nothing was pasted";
    EXPECT_EQ(program_tests::dumpScore(session->scorePath()), before);
}

// With the developer option's script (a quarter C5), a stroke written on
// the panel's flute staff is recognised when the pen rests: the ink goes,
// the recognised measure (the quarter) replaces the flute's first measure
// in the score (some thousand pixels of the page change; the golden allows
// under a twentieth of them), and one Ctrl+Z takes it out again.
TEST(ProgramHandwriting, TheScriptedQuarterNoteIsPastedWhenThePenRestsAndOneUndoTakesItBack)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("scrivo-handwriting-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "quarter.txt";
    std::ofstream(script) << "# a quarter C5\nresult\npart\nelement note 2=480 1=3 1=5 1=0\n";
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    options.arguments = {"--handwriting-script", script.string()};
    options.screen_width = kHandScreenWidth;
    options.screen_height = kHandScreenHeight;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto still = session->settledPicture();
    ASSERT_TRUE(still);
    const Hand_buttons layout = handButtonsAt(still->width());
    const std::string before = program_tests::dumpScore(session->scorePath());
    const auto click = [&](const Hand_box& box) { session->click(box.centre().x, box.centre().y); };
    click(layout.handwriting);
    ASSERT_TRUE(session->waitForChange(*still)) << "no handwriting mode";
    click(layout.handwriting_view);
    auto shown =
        session->waitForPicture([&](Surface& s) { return test_support::differingPixels(s, *still, 24) > 50000; });
    ASSERT_TRUE(shown) << "no panel; " << session->errorOutput();
    const int panelTop = shown->height() - 234;
    const Hand_box page{0, CCommandBarXPCtrl::kBarHeight + int(kToolbarHeight), shown->width(), panelTop};
    const Hand_box stroke{280, panelTop, 500, shown->height()};

    // A stroke over the flute's staff in the strip's first measure.
    session->drag({300, panelTop + 110}, {420, panelTop + 130}, win::Button::left, 12);
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title() << "; " << session->errorOutput();
    auto pasted = session->waitForPicture([&](Surface& s) { return changedIn(s, *shown, page) > 40; });
    ASSERT_TRUE(pasted) << "the page shows no note";
    EXPECT_EQ(changedIn(*pasted, *shown, stroke) > 0, true) << "the strip shows the note too";
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_handwriting_pasted.png", handTolerance(20), *shown));
    // The saved flute part's first measure holds the quarter alone; after
    // one undo the part is as it was.
    const auto flutePackets = [](const std::string& dump) {
        const std::size_t at = dump.find("\"Flute\": ");
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    const std::string start = flutePackets(before);
    ASSERT_FALSE(start.empty()) << before;
    ASSERT_TRUE(session->key('s', win::kControl));
    std::string after;
    ASSERT_TRUE(test_support::waitUntil([&] {
        after = program_tests::dumpScore(session->scorePath());
        return flutePackets(after) != start;
    })) << "the saved flute part did not change";
    // The recognised measure replaces the flute's first measure.
    const std::size_t flute = after.find("\"Flute\": ");
    const std::size_t first = after.find("[Marker 1]", flute), second = after.find("[Marker 2]", flute);
    ASSERT_NE(first, std::string::npos);
    const std::string measure = after.substr(first, second - first);
    EXPECT_NE(measure.find("Notes packet [Notes v1 1/4 C5]"), std::string::npos) << measure;
    EXPECT_EQ(measure.find("Notes packet", measure.find("Notes packet") + 1), std::string::npos)
        << "the scripted quarter alone: " << measure;
    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->key('s', win::kControl));
    std::string undone;
    EXPECT_TRUE(test_support::waitUntil([&] {
        undone = program_tests::dumpScore(session->scorePath());
        return flutePackets(undone) == start;
    })) << "one undo restores the flute: "
        << flutePackets(undone) << " against " << start;
    session->requestClose();
    session->waitForExit(5000);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// With the panel shown, the cursor moved by the arrow keys to the second
// measure's last note: the strip scrolls towards that measure, as far as
// its range allows (some 100000 of its pixels change; the golden allows
// 2000).
TEST_F(ProgramHandwritingPanel, TheStripScrollsToTheMeasureTheCursorMovesTo)
{
    click(layout.handwriting);
    auto handMode = session->waitForChange(*still);
    ASSERT_TRUE(handMode) << "no handwriting mode";
    click(layout.handwriting_view);
    auto shown =
        session->waitForPicture([&](Surface& s) { return test_support::differingPixels(s, *still, 24) > 50000; });
    ASSERT_TRUE(shown) << "no panel; " << session->errorOutput();
    const int panelTop = shown->height() - 234;
    const Hand_box strip{0, panelTop + 40, shown->width(), shown->height() - 20};
    // Eight steps right from the first note.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(session->key(win::kKeyRight));
    auto scrolled = session->waitForPicture([&](Surface& s) { return changedIn(s, *shown, strip) > 20000; });
    ASSERT_TRUE(scrolled) << "the strip did not scroll; " << session->errorOutput();
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_handwriting_scrolled.png", handTolerance(2000), *shown));
}
