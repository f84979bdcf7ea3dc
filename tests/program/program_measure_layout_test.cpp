// The built program on the demo, on a private X server: the measure's
// context menu forces a page break before measure 3 and makes measure 3
// always show its number, each as one step that Ctrl+Z takes back; the saved
// score holds the change, and after the undo it does not.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels on the demo at the program's start: the flute's second note
// head of measure 3, the "Measure 3" item of its context menu, the first row
// of that submenu and two of its items.
constexpr win::Point kMeasure3Note = program_tests::inScoreView(379, 207);
constexpr win::Point kMenuMeasure = program_tests::inScoreView(445, 433);
constexpr win::Point kSubmenuFirstRow = program_tests::inScoreView(590, 433);
constexpr win::Point kAlwaysShowNumber = program_tests::inScoreView(635, 504);
constexpr win::Point kForceNewPage = program_tests::inScoreView(595, 668);

// Measures 3 and 4 leaving page 1 change tens of thousands of pixels.
const test_support::PixelTolerance kPageBreakTolerance = program_tests::atMost(400);
// The measure number is a small italic digit, 16 pixels against its twin:
// its golden allows 4 (the picture shown matches it exactly).
const test_support::PixelTolerance kNumberTolerance = program_tests::atMost(4);

// The metapart's packets of the measure in a dump: from its "Marker point"
// to the next measure's.
std::string metapartMeasure(const std::string& dump, std::uint32_t marker)
{
    const std::size_t metapart = dump.find("\nMetapart:");
    if (metapart == std::string::npos)
        return "(no metapart)";
    const std::string head = "[Marker " + std::to_string(marker) + " ";
    const std::size_t start = dump.find(head, metapart);
    if (start == std::string::npos)
        return "(no measure " + std::to_string(marker) + ")";
    std::size_t end = dump.find("Marker point packet", start + head.size());
    const std::size_t last = dump.find("End marker", start);
    if (end == std::string::npos || (last != std::string::npos && last < end))
        end = last;
    return dump.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class ProgramMeasureLayout : public program_tests::ProgramOnTheDemo {
protected:
    std::size_t menusOpen() const
    {
        std::size_t count = 0;
        for (const ProgramWindow& window : session->windows())
            count += window.normal ? 0 : 1;
        return count;
    }

    bool waitForMenus(std::size_t count)
    {
        return session->waitForWindow([&](const ProgramWindow&) { return menusOpen() == count; }).has_value();
    }

    // Measure 3's context menu, its "Measure 3" submenu, then the item.
    void chooseFromMeasureMenu(win::Point item)
    {
        session->rightClick(kMeasure3Note.x, kMeasure3Note.y);
        ASSERT_TRUE(waitForMenus(1)) << "the context menu opens";
        session->moveTo(kMenuMeasure.x, kMenuMeasure.y);
        ASSERT_TRUE(waitForMenus(2)) << "the Measure submenu opens";
        session->moveTo(kSubmenuFirstRow.x, kSubmenuFirstRow.y);
        session->moveTo(item.x, item.y);
        session->click(item.x, item.y);
        ASSERT_TRUE(waitForMenus(0)) << "the menus close";
    }

    // Ctrl+S, then measure 3 of the saved metapart.
    std::string savedMeasure3()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
        return metapartMeasure(program_tests::dumpScore(session->scorePath()), 3);
    }
};

TEST_F(ProgramMeasureLayout, ForcedPageBreakFromTheMeasureMenuIsUndone)
{
    const program_tests::Picture demo = now;
    ASSERT_EQ(savedMeasure3().find("System break"), std::string::npos) << "the demo has no break";

    chooseFromMeasureMenu(kForceNewPage);
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    // Page 1 ends after measure 2: the last two measures are gone from it.
    ASSERT_TRUE(looksLikeGolden("program_measure_page_break.png", kPageBreakTolerance, *demo));
    const program_tests::Picture broken = now;
    const std::string withBreak = savedMeasure3();
    EXPECT_NE(withBreak.find("System break packet"), std::string::npos) << withBreak;
    EXPECT_NE(withBreak.find("Force break: page"), std::string::npos) << withBreak;
    EXPECT_NE(withBreak.find("Layout id: 0"), std::string::npos) << withBreak;

    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*demo, *broken, kPageBreakTolerance)) << "all four measures on page 1 again";
    EXPECT_EQ(savedMeasure3().find("System break"), std::string::npos) << "the undo removed the break";
}

TEST_F(ProgramMeasureLayout, MeasureNumberFromTheMeasureMenuIsUndone)
{
    const program_tests::Picture demo = now;
    // The context click selects the note; the picture with it selected and
    // no number is the twin.
    session->rightClick(kMeasure3Note.x, kMeasure3Note.y);
    ASSERT_TRUE(waitForMenus(1));
    session->key(win::kKeyEscape);
    ASSERT_TRUE(waitForMenus(0));
    const program_tests::Picture selected = session->settledPicture();
    ASSERT_TRUE(selected);

    chooseFromMeasureMenu(kAlwaysShowNumber);
    // A small "3" over the flute's staff at the start of measure 3.
    ASSERT_TRUE(looksLikeGolden("program_measure_number_shown.png", kNumberTolerance, *selected));
    const program_tests::Picture numbered = now;
    const std::string shown = savedMeasure3();
    EXPECT_NE(shown.find("Show measure num: mdfn"), std::string::npos) << shown;

    // The undo drops the selection too: the demo as it opened.
    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_TRUE(looksLikeAgain(*demo, *numbered, kNumberTolerance)) << "the number is gone again";
    EXPECT_EQ(savedMeasure3().find("Show measure num"), std::string::npos) << "the undo restored the default";
}

}  // namespace
