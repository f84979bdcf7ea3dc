// The built program on the demo with the docked notation palette, used as a
// musician who reads the cells' tooltips: each cell is found by the title of
// its tooltip (the program lists the cells it shows with their tooltips),
// never by where it sat in an earlier build. Ped. and its release, a grace
// note and a first ending go onto the notes and bars clicked, and the
// exported MusicXML carries them.
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using test_support::ProgramSession;
using win::Point;

// Window pixels on the demo at the program's start: the flute's measure 2
// opens with beamed eighths C5 and B4; measure 1's first note and its
// second measure's first note, on the piano's lower staff, lie below.
constexpr Point kFluteM2C5 = program_tests::inScoreView(250, 203);
constexpr Point kFluteM2B4 = program_tests::inScoreView(267, 205);
// The flute's measure 3 opens with a quarter rest.
constexpr Point kFluteM3 = program_tests::inScoreView(330, 203);
constexpr Point kAwayFromTheScore{800, 400};
// The menu bar's height at display scale 1: the view begins below it and
// the toolbar's strip.
constexpr int kMenuBar = 22;

using program_tests::Palette_cell;

class ProgramPaletteCells : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/palette-cells-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_cells_file = m_folder / "cells.txt";
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.docked_palette = true;
        options.environment["SCRIVO_PALETTE_CELLS"] = m_cells_file.string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(test_support::waitUntil([&] { return !cells().empty(); })) << "the palette lists no cells";
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
        keep("0-start");
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::vector<Palette_cell> cells() const
    {
        return program_tests::readPaletteCells(m_cells_file, kMenuBar + program_tests::kToolbarStrip);
    }

    // The popup cells the palette shows now.
    std::vector<Palette_cell> popupCells() const
    {
        std::vector<Palette_cell> out;
        for (const Palette_cell& cell : cells())
            if (cell.command != 0)
                out.push_back(cell);
        return out;
    }

    // The cell whose tooltip reads title: each icon is clicked in turn
    // (which opens its family and keeps it open) until its popup shows such
    // a cell; then that cell is clicked.
    testing::AssertionResult clickCellNamed(const std::string& title)
    {
        std::vector<Palette_cell> icons;
        for (const Palette_cell& cell : cells())
            if (cell.command == 0)
                icons.push_back(cell);
        if (icons.empty())
            return testing::AssertionFailure() << "no palette icons";
        for (const Palette_cell& icon : icons) {
            std::optional<Palette_cell> found;
            const auto opened = [&] {
                const std::vector<Palette_cell> shown = popupCells();
                if (shown.empty() || shown.front().tier != icon.tier)
                    return false;
                for (const Palette_cell& cell : shown)
                    if (cell.tooltip == title)
                        found = cell;
                return true;
            };
            if (!opened()) {
                session->moveTo(icon.centre.x, icon.centre.y);
                session->click(icon.centre.x, icon.centre.y);
                if (!test_support::waitUntil(opened))
                    return testing::AssertionFailure() << "the icon of tier " << icon.tier << " opens nothing";
            }
            if (!found)
                continue;
            // Up from the icon into its popup, then onto the cell.
            session->moveTo(icon.centre.x, found->centre.y);
            session->moveTo(found->centre.x, found->centre.y);
            const std::vector<Palette_cell> before = popupCells();
            session->click(found->centre.x, found->centre.y);
            m_last_cell = *found;
            // The family stays where it opened while the musician clicks: the
            // cells where they were once the click's marks are drawn.
            session->settledPicture();
            const std::vector<Palette_cell> after = popupCells();
            if (after.size() != before.size())
                return testing::AssertionFailure() << "the family changed on a click on " << title;
            for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (before[i].command == after[i].command &&
                    (before[i].centre.x != after[i].centre.x || before[i].centre.y != after[i].centre.y))
                    return testing::AssertionFailure() << "the cell " << before[i].tooltip << " moved on a click";
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "no cell's tooltip reads \"" << title << "\"";
    }

    // A tool's click on the score: the pointer there first so the tool's
    // mark follows it, then the click, then the pointer away.
    void toolClick(Point p)
    {
        auto shown = session->settledPicture();
        session->moveTo(p.x, p.y);
        if (shown)
            if (auto hovered = session->waitForChange(*shown, 3000))
                shown = std::move(hovered);
        session->click(p.x, p.y);
        if (shown)
            session->waitForChange(*shown, 3000);
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
    }

    void keep(const std::string& name)
    {
        const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER");
        if (folder == nullptr || *folder == 0)
            return;
        if (auto picture = session->settledPicture())
            picture->writePng(fs::path(folder) / ("palette-cells-" + name + ".png"));
    }

    // Ctrl+S once the title shows a change; the saved score as MusicXML.
    std::string savedMusicXml()
    {
        EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << "nothing changed";
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo"));
        const fs::path xml = m_folder / "export.musicxml";
        std::string output;
        if (!runTool({SCRIVO_CONVERT_TOOL, session->scorePath().string(), xml.string()}, output)) {
            ADD_FAILURE() << output;
            return {};
        }
        std::ifstream in(xml);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_folder, m_cells_file;
    std::unique_ptr<ProgramSession> session;
    Palette_cell m_last_cell;
};

bool holds(const std::string& xml, const char* pattern)
{
    return std::regex_search(xml, std::regex(pattern));
}

TEST_F(ProgramPaletteCells, PedalGraceNoteAndFirstEndingFromCellsFoundByTheirTooltips)
{
    // Every cell the palette shows has a tooltip.
    for (const Palette_cell& icon : cells()) {
        if (icon.command != 0)
            continue;
        session->moveTo(icon.centre.x, icon.centre.y);
        session->click(icon.centre.x, icon.centre.y);
        ASSERT_TRUE(test_support::waitUntil([&] {
            const std::vector<Palette_cell> shown = popupCells();
            return !shown.empty() && shown.front().tier == icon.tier;
        })) << "tier "
            << icon.tier;
        for (const Palette_cell& cell : popupCells())
            EXPECT_FALSE(cell.tooltip.empty()) << "tier " << cell.tier << ", command " << cell.command;
        keep("tier-" + std::to_string(icon.tier));
    }

    ASSERT_TRUE(clickCellNamed("Pedal down"));
    keep("1-pedal-tool");
    toolClick(kFluteM2C5);
    keep("2-pedal-down");
    ASSERT_TRUE(clickCellNamed("Pedal up"));
    toolClick(kFluteM2B4);
    keep("3-pedal-up");
    ASSERT_TRUE(clickCellNamed("Acciaccatura (eighth grace note)"));
    toolClick(kFluteM2B4);
    keep("4-grace");
    ASSERT_TRUE(clickCellNamed("Repeat ending"));
    toolClick(kFluteM2C5);
    keep("5-ending");
    ASSERT_TRUE(clickCellNamed("End repeat"));
    toolClick(kFluteM2B4);
    keep("6-end-repeat");
    ASSERT_TRUE(clickCellNamed("Repeat ending"));
    toolClick(kFluteM3);
    keep("7-second-ending");

    const std::string xml = savedMusicXml();
    EXPECT_TRUE(holds(xml, R"(<pedal type=['"]start['"])")) << xml;
    EXPECT_TRUE(holds(xml, R"(<pedal type=['"]stop['"])"));
    EXPECT_TRUE(holds(xml, R"(<grace( slash=['"]yes['"])?/>)"));
    EXPECT_TRUE(holds(xml, R"(<ending[^>]* number=['"]1['"])"));
    EXPECT_TRUE(holds(xml, R"(<ending[^>]* number=['"]2['"])"));
}

// The two grace cells enter the graces their icons show: the appoggiatura
// before the flute's B4 unslashed, then the acciaccatura before its C5
// (the pointer left of the head, so the grace goes before it) slashed; the
// export writes each one's slash, in the order of the notes.
TEST_F(ProgramPaletteCells, AppoggiaturaAndAcciaccaturaCellsEnterTheirOwnGraces)
{
    ASSERT_TRUE(clickCellNamed("Appoggiatura (quarter grace note)"));
    toolClick(kFluteM2B4);
    keep("grace-1-appoggiatura");
    ASSERT_TRUE(clickCellNamed("Acciaccatura (eighth grace note)"));
    toolClick({kFluteM2C5.x - 10, kFluteM2C5.y});
    keep("grace-2-acciaccatura");

    const std::string xml = savedMusicXml();
    std::vector<std::string> graces;
    const std::regex grace(R"(<grace[^>]*>)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), grace); it != std::sregex_iterator(); ++it)
        graces.push_back(std::regex_replace(it->str(), std::regex("\""), "'"));
    EXPECT_EQ(graces, (std::vector<std::string>{"<grace slash='yes'/>", "<grace slash='no'/>"})) << xml;
}

}  // namespace
