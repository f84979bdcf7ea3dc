// The built program on a long duet, on a private X server: the View menu's page
// arrangements chosen with the mouse. Each arrangement is its own golden; a
// display setting is no change of the document, so closing asks nothing.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"

#include "tests/graphics/run_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

using test_support::ProgramSession;
using program_tests::Picture;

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
    EXPECT_TRUE(test_support::differsFromGolden(*down, testDataFolder() / "program_view_pages_across.png",
                                                kArrangement))
        << "pages across would not pass for pages down";

    // No change counted: the title keeps its plain name and closing asks nothing.
    EXPECT_EQ(session->title(), "long-duet - Scrivo");
    session->requestClose();
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

}  // namespace
