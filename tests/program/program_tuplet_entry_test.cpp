// The built program started with no score, as a musician enters tuplets: in
// step entry a triplet of eighths by Alt+3 and letters, then a quarter; by
// the palette's "3" cell and the mouse a second triplet, then a quarter; a
// quintuplet from the Custom Tuplet dialog's 5:4. Each group ends once its
// notes fill it, and the exported MusicXML holds the groups and full bars.
#include "tests/program/program_score_from_nothing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace program_tuplet_entry_test {

using namespace program_score_from_nothing_test;

// The durations' popup: the eighth and quarter cells on its lower row, the
// triplet ("3") and Custom Tuplet ("3:2") cells on its upper row.
constexpr int kLowerRow = 66;
constexpr int kUpperRow = 99;
constexpr int kEighthCellX = 246;
constexpr int kQuarterCellX = 264;
constexpr int kTripletCellX = 368;
constexpr int kCustomTupletCellX = 393;
// Clicks land this far left of the first barline, in the measure's empty tail.
constexpr int kBeforeBarline = 7;
constexpr win::Point kAwayFromTheScore{800, 400};

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t count(const std::string& text, const std::regex& what)
{
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), what), std::sregex_iterator()));
}

// The first measure of a MusicXML part: its notes' <duration>s added up, in
// quarters (of <divisions>).
double firstMeasureQuarters(const std::string& xml)
{
    const std::size_t from = xml.find("<measure");
    const std::size_t to = xml.find("</measure>", from);
    if (from == std::string::npos || to == std::string::npos)
        return -1;
    const std::string measure = xml.substr(from, to - from);
    std::smatch m;
    if (!std::regex_search(measure, m, std::regex(R"(<divisions>(\d+)</divisions>)")))
        return -1;
    const double divisions = std::stod(m[1]);
    double total = 0;
    static const std::regex duration(R"(<duration>(\d+)</duration>)");
    for (auto it = std::sregex_iterator(measure.begin(), measure.end(), duration); it != std::sregex_iterator(); ++it)
        total += std::stod((*it)[1]);
    return total / divisions;
}

class ProgramTupletEntry : public ProgramScoreFromNothing {
protected:
    testing::AssertionResult step(const std::string& name, const std::function<void()>& input)
    {
        session->useWindow(m_main);
        return ProgramScoreFromNothing::step("tuplet-" + name, input);
    }
    // Ctrl+; docks the palette; its corner is kept.
    testing::AssertionResult showPalette()
    {
        session->useWindow(m_main);
        session->key(';', win::kControl);
        now = session->waitForPicture([](Surface& s) { return paletteCorner(s).x >= 0; });
        if (!now)
            return testing::AssertionFailure() << "no palette";
        corner = paletteCorner(*now);
        return testing::AssertionSuccess();
    }
    void clickCell(int x, int row)
    {
        hoverPaletteCell(corner, kDurationsIcon, x, row);
        session->click(x, corner.y - row);
    }
    // A click on G4 in the first measure's empty tail, found with the
    // pointer (and the tool's note drawn at it) away from the score.
    testing::AssertionResult clickInFirstMeasure(const std::string& name)
    {
        session->moveTo(kAwayFromTheScore.x, kAwayFromTheScore.y);
        now = session->settledPicture();
        if (!now)
            return testing::AssertionFailure() << "no picture";
        const Staff_lines staff = staffBelow(*now, kScoreViewTop, kViewLeft, kViewRight);
        if (staff.top < 0)
            return testing::AssertionFailure() << "no staff";
        const auto barlines = barlinesOf(*now, staff, staff.top, staff.bottom);
        if (barlines.empty())
            return testing::AssertionFailure() << "no barline";
        const int x = barlines.front().first - kBeforeBarline;
        const int g4 = staff.bottom - (staff.bottom - staff.top) / 4;
        session->moveTo(x, g4);
        return step(name, [&] { session->click(x, g4); });
    }
    // Ctrl+S through Save As into the session's folder, then File > Export
    // MusicXML under the proposed name; the exported text.
    std::string saveAndExport(const std::string& name)
    {
        session->useWindow(m_main);
        session->key('s', win::kControl);
        EXPECT_TRUE(useBox("Save As"));
        const fs::path saved = session->folder() / (name + ".scrivo");
        EXPECT_TRUE(session->type(saved.u32string()));
        session->key(win::kKeyReturn);
        session->useWindow(m_main);
        EXPECT_TRUE(session->waitForTitle(name + " - Scrivo")) << session->title();
        const fs::path exported = session->folder() / (name + ".xml");
        EXPECT_TRUE(exportMusicXml(exported, "tuplet-" + name + "-export"));
        return fileText(exported);
    }

    win::Point corner{-1, -1};
};

const std::regex kTriplet(R"(<time-modification>\s*<actual-notes>3</actual-notes>\s*<normal-notes>2</normal-notes>)");
const std::regex
    kQuintuplet(R"(<time-modification>\s*<actual-notes>5</actual-notes>\s*<normal-notes>4</normal-notes>)");
const std::regex kTimeModification("<time-modification>");
const std::regex kTupletStart(R"(<tuplet[^>]*type=['"]start['"])");
const std::regex kTupletStop(R"(<tuplet[^>]*type=['"]stop['"])");

TEST_F(ProgramTupletEntry, TripletsByStepKeysAndByTheCellAndMouseEachEndWhenFull)
{
    ASSERT_TRUE(newScoreWith(kSetupFlute, "tuplet-"));
    ASSERT_TRUE(showPalette());
    // Step entry: the eighth, Alt+3 and C D E; the quarter key and F lands
    // outside the triplet.
    ASSERT_TRUE(step("05-step-entry", [&] { session->key('e', win::kControl); }));
    ASSERT_TRUE(session->type(U"4"));
    session->key('3', win::kAlt);
    ASSERT_TRUE(step("06-triplet-typed", [&] { ASSERT_TRUE(session->type(U"cde")); }));
    ASSERT_TRUE(step("07-quarter-typed", [&] { ASSERT_TRUE(session->type(U"3f")); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    session->key(win::kKeyEscape);
    shot("tuplet-08-step-left");

    // The mouse: the eighth cell, the "3" cell, three clicks; the quarter
    // cell and one click fill the bar.
    clickCell(kEighthCellX, kLowerRow);
    clickCell(kTripletCellX, kUpperRow);
    for (int note = 1; note <= 3; ++note)
        ASSERT_TRUE(clickInFirstMeasure("09-triplet-click-" + std::to_string(note)));
    clickCell(kQuarterCellX, kLowerRow);
    ASSERT_TRUE(clickInFirstMeasure("10-quarter-click"));
    session->key(win::kKeyEscape);
    shot("tuplet-11-entered");

    const std::string xml = saveAndExport("Triplets");
    EXPECT_EQ(count(xml, kTriplet), 6u) << xml;
    EXPECT_EQ(count(xml, kTimeModification), 6u) << "the quarters are outside the triplets";
    EXPECT_EQ(count(xml, kTupletStart), 2u);
    EXPECT_EQ(count(xml, kTupletStop), 2u);
    EXPECT_DOUBLE_EQ(firstMeasureQuarters(xml), 4.0) << xml;
}

TEST_F(ProgramTupletEntry, CustomTupletDialogsFiveIntoFourInStepEntry)
{
    ASSERT_TRUE(newScoreWith(kSetupFlute, "tuplet-dialog-"));
    ASSERT_TRUE(showPalette());
    ASSERT_TRUE(step("dialog-05-step-entry", [&] { session->key('e', win::kControl); }));
    ASSERT_TRUE(session->type(U"4"));
    clickCell(kCustomTupletCellX, kUpperRow);
    ASSERT_TRUE(useBox("Tuplet"));
    shot("tuplet-dialog-06-opened");
    // "Fit:" has the focus, its caret after the 3; Tab selects "Into:"'s 2.
    session->key(win::kKeyBackSpace);
    ASSERT_TRUE(session->type(U"5"));
    session->key(win::kKeyTab);
    ASSERT_TRUE(session->type(U"4"));
    shot("tuplet-dialog-07-typed");
    session->key(win::kKeyReturn);
    ASSERT_TRUE(backToScore());
    ASSERT_TRUE(step("dialog-08-quintuplet-typed", [&] { ASSERT_TRUE(session->type(U"cdefg")); }));
    ASSERT_TRUE(step("dialog-09-half-typed", [&] { ASSERT_TRUE(session->type(U"2a")); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    session->key(win::kKeyEscape);
    shot("tuplet-dialog-10-entered");

    const std::string xml = saveAndExport("Quintuplet");
    EXPECT_EQ(count(xml, kQuintuplet), 5u) << xml;
    EXPECT_EQ(count(xml, kTimeModification), 5u) << "the half note is outside the quintuplet";
    EXPECT_EQ(count(xml, kTupletStart), 1u);
    EXPECT_EQ(count(xml, kTupletStop), 1u);
    EXPECT_DOUBLE_EQ(firstMeasureQuarters(xml), 4.0) << xml;
}

}  // namespace program_tuplet_entry_test
