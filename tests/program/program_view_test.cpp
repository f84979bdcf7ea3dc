// The built program on a long duet, on a private X server: the View menu's page
// arrangements chosen with the mouse. Each arrangement is its own golden; a
// display setting is no change of the document, so closing asks nothing.
// Resting staves hidden over a Select All and shown again through the dialog.
// In the continuous view the first measure shows and takes clicks right of
// the fixed column of names.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include "tests/graphics/run_tool.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

using program_tests::Picture;
using test_support::ProgramSession;

// Window pixels of the View title and of its first two items.
constexpr platform::window::Point kViewMenuTitle{87, 10};
constexpr platform::window::Point kContinuousItem{130, 35};
constexpr platform::window::Point kPagesAcrossItem{130, 57};

// Measured at channel 24 between the arrangements (pages down against
// continuous, continuous against pages across): each changes tens of
// thousands of pixels; a golden allows 1,000.
const test_support::PixelTolerance kArrangement = program_tests::atMost(1000);

// Flute and cello, 96 measures of whole notes: three pages or more, so
// that pages across and pages down show different pages beside the first.
std::string longDuet()
{
    std::ostringstream xml;
    xml << R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>
    <page-layout><page-height>1500</page-height><page-width>1160</page-width></page-layout></defaults>
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part>
    <score-part id="P2"><part-name>Cello</part-name></score-part></part-list>
)";
    const char* steps = "CDEFGAB";
    for (const auto& [id, clef, line, octave] : {std::tuple{"P1", 'G', 2, 5}, std::tuple{"P2", 'F', 4, 3}}) {
        xml << "  <part id=\"" << id << "\">\n";
        for (int m = 1; m <= 96; ++m) {
            xml << "    <measure number=\"" << m << "\">";
            if (m == 1)
                xml << "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                       "<beat-type>4</beat-type></time><clef><sign>"
                    << clef << "</sign><line>" << line << "</line></clef></attributes>";
            xml << "<note><pitch><step>" << steps[m % 7] << "</step><octave>" << octave
                << "</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note></measure>\n";
        }
        xml << "  </part>\n";
    }
    xml << "</score-partwise>\n";
    return xml.str();
}

class ProgramView : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-view-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path xml = folder / "long-duet.musicxml";
        std::ofstream(xml) << longDuet();
        std::string output;
        ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, xml.string(), (folder / "long-duet.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "long-duet.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Chooses the View menu's item at the point once the menu is open.
    void chooseFromView(platform::gfx::RasterSurface& shownBefore, platform::window::Point item)
    {
        session->click(kViewMenuTitle.x, kViewMenuTitle.y);
        ASSERT_TRUE(session->waitForChange(shownBefore)) << "the View menu opens";
        session->click(item.x, item.y);
    }

    Picture shows(const char* golden, platform::gfx::RasterSurface& twin)
    {
        std::unique_ptr<platform::gfx::RasterSurface> shown;
        EXPECT_TRUE(program_tests::showsGolden(*session, golden, kArrangement, twin, &shown)) << golden;
        return shown ? Picture(std::move(shown)) : Picture(session->screenshot());
    }

    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramView, ContinuousThenPagesAcrossFromTheViewMenu)
{
    Picture down = session->settledPicture();
    ASSERT_TRUE(down);
    chooseFromView(*down, kContinuousItem);
    Picture continuous = shows("program_view_continuous.png", *down);
    ASSERT_TRUE(continuous);
    chooseFromView(*continuous, kPagesAcrossItem);
    Picture across = shows("program_view_pages_across.png", *continuous);
    ASSERT_TRUE(across);
    EXPECT_TRUE(
        test_support::differsFromGolden(*down, testDataFolder() / "program_view_pages_across.png", kArrangement))
        << "pages across would not pass for pages down";

    // No change counted: the title keeps its plain name and closing asks nothing.
    EXPECT_EQ(session->title(), "long-duet - Scrivo");
    session->requestClose();
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

// Window pixels in the continuous view: the flute's whole note of the first
// measure, right of the fixed column of names and clefs.
constexpr platform::window::Point kFirstFluteNote{88, 107};

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// The first measure starts right of the fixed column: its note shows and a
// click on it picks that note, which Delete then takes out.
TEST_F(ProgramView, ContinuousFirstMeasureShowsRightOfTheNamesAndTakesClicks)
{
    Picture down = session->settledPicture();
    ASSERT_TRUE(down);
    chooseFromView(*down, kContinuousItem);
    Picture continuous = shows("program_view_continuous.png", *down);
    ASSERT_TRUE(continuous);
    session->click(kFirstFluteNote.x, kFirstFluteNote.y);
    ASSERT_TRUE(session->waitForChange(*continuous)) << "the note is selected";
    session->key(platform::window::kKeyDelete);
    ASSERT_TRUE(session->waitForTitle("long-duet* - Scrivo")) << "the delete changed the score";
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
        if (auto shot = session->screenshotScreen())
            shot->writePng(std::filesystem::path(shots) / "view-continuous-first-note-deleted.png");
    const std::string saved = program_tests::closeSavingTheCopy(*session);
    // D5 is the flute's note of measures 1, 8, 15 ... 92: fourteen of them.
    EXPECT_EQ(occurrences(saved, "[Notes 1/1 D5]"), 13u) << saved;
    EXPECT_EQ(occurrences(saved, "[Notes 1/1 E5]"), 14u) << "the second measure keeps its note";
    EXPECT_EQ(occurrences(saved, "[Notes 1/1 D3]"), 14u) << "the cello keeps its notes";
}

}  // namespace

namespace {

// Window pixels of the Help title and of its About item.
constexpr platform::window::Point kHelpMenuTitle{272, 10};
constexpr platform::window::Point kAboutItem{300, 255};

class ProgramAbout : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramAbout, TheBoxShowsThePictureAndAClickOnItClosesIt)
{
    const std::uint32_t score = session->window();
    Picture demo = session->settledPicture();
    ASSERT_TRUE(demo);
    session->click(kHelpMenuTitle.x, kHelpMenuTitle.y);
    ASSERT_TRUE(session->waitForChange(*demo)) << "the Help menu opens";
    session->click(kAboutItem.x, kAboutItem.y);
    // The box carries the product's name (the menu's pop-up has none).
    const auto about =
        session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Scrivo"; });
    ASSERT_TRUE(about) << session->errorOutput();
    // The shipped picture is 810 x 446 pixels: half of it at a scale of 1.
    EXPECT_EQ(about->frame.width, 405);
    EXPECT_EQ(about->frame.height, 223);
    session->useWindow(about->id);
    // The picture's pale field, not the plain white box: a blue cast at the
    // bottom left, above the version text.
    const auto shown = session->waitForPicture([](platform::gfx::RasterSurface& s) {
        const platform::gfx::Argb c = test_support::pixelAt(s, 5, s.height() - 60);
        return platform::gfx::blueOf(c) > platform::gfx::redOf(c) + 20;
    });
    EXPECT_TRUE(shown) << "the about picture fills the box";

    // A click on the picture closes the box; the score window is as it was.
    session->click(200, 60);
    ASSERT_TRUE(session->waitForWindow([](const test_support::ProgramWindow& w) { return w.normal; }));
    for (int tries = 0; tries < 100; ++tries) {
        bool boxGone = true;
        for (const test_support::ProgramWindow& w : session->windows())
            boxGone = boxGone && w.id != about->id;
        if (boxGone)
            break;
        session->holdsStill(50, 200);
    }
    for (const test_support::ProgramWindow& w : session->windows())
        EXPECT_NE(w.id, about->id) << "the About box is closed";
    session->useWindow(score);
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");
    session->requestClose();
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace

namespace {

using program_tests::Picture;
using test_support::ProgramSession;
namespace win = platform::window;

// Window pixels of the View menu's resting-staves items.
constexpr win::Point kHideRestingItem{150, 299};
constexpr win::Point kShowRestingItem{150, 321};
// "Show" in the Show Resting Staves dialog.
constexpr win::Point kShowButton{231, 224};

// The cello's staff in the systems it rests through: thousands of pixels;
// a golden allows 500.
const test_support::PixelTolerance kRestingStaff = program_tests::atMost(500);

// Flute and cello, 16 measures; the cello rests through the first eight, so
// at least the first system has nothing for it.
std::string restingDuet()
{
    std::ostringstream xml;
    xml << R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part>
    <score-part id="P2"><part-name>Cello</part-name></score-part></part-list>
)";
    const char* steps = "CDEFGAB";
    for (const auto& [id, clef, line, octave] : {std::tuple{"P1", 'G', 2, 5}, std::tuple{"P2", 'F', 4, 3}}) {
        xml << "  <part id=\"" << id << "\">\n";
        for (int m = 1; m <= 16; ++m) {
            xml << "    <measure number=\"" << m << "\">";
            if (m == 1)
                xml << "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                       "<beat-type>4</beat-type></time><clef><sign>"
                    << clef << "</sign><line>" << line << "</line></clef></attributes>";
            if (id == std::string("P2") && m <= 8) {
                xml << "<note><rest measure=\"yes\"/><duration>4</duration><voice>1</voice></note></measure>\n";
                continue;
            }
            for (int q = 0; q < 4; ++q)
                xml << "<note><pitch><step>" << steps[(m + q) % 7] << "</step><octave>" << octave
                    << "</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>";
            xml << "</measure>\n";
        }
        xml << "  </part>\n";
    }
    xml << "</score-partwise>\n";
    return xml.str();
}

class ProgramRestingStaves : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-resting-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path xml = folder / "resting-duet.musicxml";
        std::ofstream(xml) << restingDuet();
        std::string output;
        ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, xml.string(), (folder / "resting-duet.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "resting-duet.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void chooseFromView(platform::gfx::RasterSurface& shownBefore, win::Point item)
    {
        session->click(kViewMenuTitle.x, kViewMenuTitle.y);
        ASSERT_TRUE(session->waitForChange(shownBefore)) << "the View menu opens";
        session->click(item.x, item.y);
    }

    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
};

TEST_F(ProgramRestingStaves, HiddenOverTheWholeScoreThenShownAgainThroughTheDialog)
{
    const std::uint32_t main = session->window();
    Picture plain = session->settledPicture();
    ASSERT_TRUE(plain);
    // Select All: a range over every system.
    ASSERT_TRUE(session->key('a', win::kControl));
    Picture selected = session->waitForChange(*plain);
    ASSERT_TRUE(selected) << "the whole score is selected";

    chooseFromView(*selected, kHideRestingItem);
    std::unique_ptr<platform::gfx::RasterSurface> shown;
    EXPECT_TRUE(
        program_tests::showsGolden(*session, "program_resting_staves_hidden.png", kRestingStaff, *selected, &shown))
        << "the cello's staff leaves the systems it rests through";
    Picture hidden = shown ? Picture(std::move(shown)) : Picture(session->screenshot());
    ASSERT_TRUE(hidden);

    // The hide leaves a single position: the range again for the dialog.
    ASSERT_TRUE(session->key('a', win::kControl));
    Picture again = session->waitForChange(*hidden);
    ASSERT_TRUE(again) << "the whole score is selected again";
    chooseFromView(*again, kShowRestingItem);
    const auto dialog = session->waitForWindow(
        [](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Show Resting Staves"; });
    ASSERT_TRUE(dialog) << "the dialog opens; " << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    ASSERT_TRUE(session->settledPicture());
    // The cello is listed, selected: "Show" brings its staff back.
    session->click(kShowButton.x, kShowButton.y);
    EXPECT_TRUE(session->waitForWindow([&](const test_support::ProgramWindow&) {
        for (const test_support::ProgramWindow& w : session->windows())
            if (w.id == dialog->id)
                return false;
        return true;
    })) << "Show closes the dialog";
    session->useWindow(main);
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_resting_staves_shown.png", kRestingStaff, *again, &shown))
        << "the cello's staff back in every system";
    Picture back = shown ? Picture(std::move(shown)) : Picture(session->screenshot());
    ASSERT_TRUE(back);
    EXPECT_TRUE(
        test_support::differsFromGolden(*hidden, testDataFolder() / "program_resting_staves_shown.png", kRestingStaff))
        << "the hidden staves would not pass for shown ones";

    // Showing is a change of the document: Ctrl+Z hides the staff again.
    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(session->waitForChange(*back)) << "Ctrl+Z changes the picture";
    EXPECT_TRUE(test_support::differsFromGolden(*session->screenshot(),
                                                testDataFolder() / "program_resting_staves_shown.png", kRestingStaff))
        << "and the staff is hidden again";
}

}  // namespace
