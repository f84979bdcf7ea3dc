// The built program started with no score: a short flute piece written
// from the launch screen in step entry, then its last five steps undone and
// redone, a measure played and stopped with the toolbar's transport (the
// null destination), the zoom and the continuous view from the View menu and
// the keys, saved, closed, reopened from File > Open Recent, printed to a
// PDF and exported as MusicXML from the File menu. Each saved score, the PDF
// and the export read back hold what was entered at that point.
#include "tests/program/program_score_from_nothing.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace program_score_morning_air_test {

using namespace program_score_from_nothing_test;
using test_support::ProgramWindow;

// The columns Open Recent's entry's path covers and "(recent)" does not,
// and the ink the path leaves there.
constexpr int kRecentNameFrom = 360;
constexpr int kRecentNameTo = 540;
constexpr std::size_t kLeastNameInk = 100;

// The measures as typed in step entry: the digit a duration (3 a quarter,
// 2 a half, 1 a whole), the first letter in the octave of the treble
// staff's middle line, each later one a note near the one before.
constexpr const char32_t* kMeasures[] = {U"3defg", U"3agfe", U"2fe", U"1d"};
// The notes as a dump names them, in order.
const std::vector<std::string> kNotes = {
    "[Notes 1/4 D4]", "[Notes 1/4 E4]", "[Notes 1/4 F4]", "[Notes 1/4 G4]", "[Notes 1/4 A4]", "[Notes 1/4 G4]",
    "[Notes 1/4 F4]", "[Notes 1/4 E4]", "[Notes 1/2 F4]", "[Notes 1/2 E4]", "[Notes 1/1 D4]",
};
constexpr int kUndoSteps = 5;

// The notes of a dump, in order, without the voice that entered notes name.
std::string notesOf(const std::string& dump)
{
    static const std::regex note(R"(\[Notes[^\]]*\])");
    std::string out;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), note); it != std::sregex_iterator(); ++it)
        out += std::regex_replace(it->str(), std::regex(" v1 "), " ");
    return out;
}

std::string firstNotes(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && i < kNotes.size(); ++i)
        out += kNotes[i];
    return out;
}

// ---- the staff and its barlines, found by their ink

// A staff: its top and bottom lines' rows; the barlines' columns, from the left.
struct Barline {
    int left = 0, right = 0;
};
struct Staff_ink {
    int top = -1, bottom = -1;
    std::vector<Barline> barlines;
};

// The first staff below `fromY` between the columns and its barlines, as
// the shared readers find them.
Staff_ink staffOf(Surface& picture, int fromY, int left, int right)
{
    const Staff_lines lines = staffBelow(picture, fromY, left, right);
    Staff_ink staff{lines.top, lines.bottom, {}};
    if (lines.top < 0)
        return staff;
    for (const auto& [first, last] : barlinesOf(picture, lines, lines.top, lines.bottom))
        staff.barlines.push_back({first, last});
    return staff;
}

// Pixels of the moved cursor in the rest of measure 2 (it is staff high,
// several wide).
constexpr std::size_t kCursorMoved = 40;
// How long the window holds still once playback stopped: longer than any note lasts.
constexpr int kHeldStillMs = 1500;

// The shared session of a score written from nothing; each picture kept is
// named after this score, and each input goes to its window.
class ProgramScoreFromNothingMorningAir : public ProgramScoreFromNothing {
protected:
    void shot(const std::string& name) { ProgramScoreFromNothing::shot("morning-air-" + name); }
    testing::AssertionResult step(const std::string& name, const std::function<void()>& input)
    {
        session->useWindow(m_main);
        return ProgramScoreFromNothing::step("morning-air-" + name, input);
    }
    // Ctrl+S on the titled score: once the title loses its change mark, the
    // notes the file holds.
    std::string savedNotes()
    {
        session->useWindow(m_main);
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("Morning Air - Scrivo")) << session->title();
        return notesOf(program_tests::dumpScore(saved));
    }

    fs::path saved;
};

// Launch screen > New Score, a flute from Score Setup's Woodwinds fly-out,
// Score > Add Title, four measures typed in step entry (Ctrl+E), saved with
// Ctrl+S through the Save As dialog; Ctrl+Z and Ctrl+Y five times each,
// saved after each; View > Zoom In and Zoom Out, Ctrl+= and Ctrl+-; View >
// Continuous and Pages Down; measure 2 double-clicked, the toolbar's Play
// and Stop; Ctrl+W and File > Open Recent's entry; File > Print to PDF and
// File > Export MusicXML.
TEST_F(ProgramScoreFromNothingMorningAir, UndoPlayZoomViewsSaveReopenAndExport)
{
    ASSERT_TRUE(newScoreWith(kSetupFlute, "morning-air-"));
    ASSERT_TRUE(addPageText(0, U"Morning Air", "morning-air-02-title"));

    ASSERT_TRUE(step("03-step-entry", [&] { session->key('e', win::kControl); }));
    int measure = 1;
    for (const char32_t* keys : kMeasures)
        ASSERT_TRUE(step("04-measure-" + std::to_string(measure++), [&] { ASSERT_TRUE(session->type(keys)); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    session->key(win::kKeyEscape);
    shot("05-entered");
    Staff_ink staff = staffOf(*now, kScoreViewTop, kViewLeft, kViewRight);
    ASSERT_GE(staff.top, 0) << "no staff";
    // Three barlines between the measures and the final one.
    EXPECT_EQ(staff.barlines.size(), 4u);

    // Ctrl+S on the untitled score asks for its name.
    session->key('s', win::kControl);
    ASSERT_TRUE(useBox("Save As"));
    saved = session->folder() / "Morning Air.scrivo";
    ASSERT_TRUE(session->type(saved.u32string()));
    session->key(win::kKeyReturn);
    session->useWindow(m_main);
    ASSERT_TRUE(session->waitForTitle("Morning Air - Scrivo")) << session->title();
    ASSERT_TRUE(onlyTheScoreWindow());
    EXPECT_EQ(notesOf(program_tests::dumpScore(saved)), firstNotes(kNotes.size()));

    // Each undo changes the picture and takes the last note entered away;
    // each redo brings it back.
    shot("06-saved");
    for (int undo = 1; undo <= kUndoSteps; ++undo) {
        ASSERT_TRUE(step("07-undo-" + std::to_string(undo), [&] { session->key('z', win::kControl); }));
        EXPECT_EQ(savedNotes(), firstNotes(kNotes.size() - std::size_t(undo))) << "undo " << undo;
    }
    for (int redo = 1; redo <= kUndoSteps; ++redo) {
        ASSERT_TRUE(step("08-redo-" + std::to_string(redo), [&] { session->key('y', win::kControl); }));
        EXPECT_EQ(savedNotes(), firstNotes(kNotes.size() - std::size_t(kUndoSteps - redo))) << "redo " << redo;
    }

    // Zoom in and out, by the View menu and by the keys: each zoom out
    // comes back to the first view.
    session->useWindow(m_main);
    shot("09-before-zoom");
    const program_tests::Picture firstView = now;
    ASSERT_TRUE(step("10-zoom-in-menu", [&] { chooseItem(kViewMenu, {kViewItemX, menuItemY(kZoomInRow)}); }));
    ASSERT_TRUE(step("10-zoom-out-menu", [&] { chooseItem(kViewMenu, {kViewItemX, menuItemY(kZoomOutRow)}); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "View > Zoom Out";
    ASSERT_TRUE(step("11-zoom-in-key", [&] { session->key('=', win::kControl); }));
    ASSERT_TRUE(step("11-zoom-out-key", [&] { session->key('-', win::kControl); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "Ctrl+-";

    // The continuous view and back to pages down.
    ASSERT_TRUE(step("12-continuous", [&] { chooseItem(kViewMenu, {kViewItemX, menuItemY(kContinuousRow)}); }));
    ASSERT_TRUE(step("12-pages-down", [&] { chooseItem(kViewMenu, {kViewItemX, menuItemY(kPagesDownRow)}); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "View > Pages Down";

    // Measure 2 selected with a double click on its empty space (the
    // staff's lowest space, just right of the barline before it), then the
    // toolbar's Play: the button lights, playback starts in measure 2 on
    // the null destination and the picture moves; Stop holds the window still.
    ASSERT_TRUE(logShows("Dispatcher: loading null destination")) << session->errorOutput();
    staff = staffOf(*now, kScoreViewTop, kViewLeft, kViewRight);
    ASSERT_EQ(staff.barlines.size(), 4u);
    const int lowestSpace = staff.bottom - (staff.bottom - staff.top) / 8;
    ASSERT_TRUE(step("13-measure-2-selected", [&] { session->doubleClick(staff.barlines[0].right + 3, lowestSpace); }));
    const program_tests::Picture selected = now;
    const Transport_buttons transport = transportAt(now->width());
    std::shared_ptr<Surface> playing = pressPlay(*selected, transport);
    ASSERT_TRUE(playing) << "the play button stays dark; " << session->errorOutput();
    keepPicture(*playing, "morning-air-14-playing");
    // The dispatcher starts at measure 2's marker.
    std::smatch marker;
    const std::string savedDump = program_tests::dumpScore(saved);
    ASSERT_TRUE(std::regex_search(savedDump, marker, std::regex(R"(Marker point packet \[Marker (\d+) m2\])")));
    EXPECT_TRUE(logShows(" " + marker[1].str() + "/0/1 First score position")) << session->errorOutput();
    // The play cursor leaves measure 2's first note for the next ones;
    // measure 1 stays as it was.
    const Box firstMeasure{kViewLeft, staff.top - kAroundStaff, staff.barlines[0].left - 1,
                           staff.bottom + kAroundStaff};
    const Box restOfSecond{staff.barlines[0].right + kPastFirstNote, staff.top - kAroundStaff,
                           staff.barlines[1].left - 1, staff.bottom + kAroundStaff};
    std::shared_ptr<Surface> moved =
        session->waitForFirstPicture([&](Surface& s) { return changedIn(s, *playing, restOfSecond) > kCursorMoved; });
    ASSERT_TRUE(moved) << "the play cursor stands still";
    keepPicture(*moved, "morning-air-14-playing-later");
    EXPECT_EQ(changedIn(*moved, *selected, firstMeasure), 0u) << "measure 1 changes";

    session->click(transport.stop.centre().x, transport.stop.centre().y);
    EXPECT_TRUE(session->holdsStill(kHeldStillMs)) << "playback goes on";
    shot("15-stopped");

    // Closed and reopened from File > Open Recent.
    const std::string music = program_tests::scoreMusic(program_tests::dumpScore(saved));
    ASSERT_TRUE(step("16-closed", [&] { session->key('w', win::kControl); }));
    session->click(kFileMenu.x, kFileMenu.y);
    ASSERT_TRUE(session->waitForWindow(isPopup)) << "no File menu";
    shot("17-file-menu");
    ASSERT_TRUE(step("17-recent-list", [&] { session->click(kFileItemX, menuItemY(kOpenRecentRow)); }));
    // The submenu names the saved file, not its placeholder "(recent)": its
    // text reaches far right of where the placeholder ends.
    std::size_t nameInk = 0;
    for (int y = menuItemY(kOpenRecentRow) - 7; y <= menuItemY(kOpenRecentRow) + 7; ++y)
        for (int x = kRecentNameFrom; x < kRecentNameTo; ++x)
            nameInk += isStaffInk(test_support::pixelAt(*now, x, y));
    EXPECT_GT(nameInk, kLeastNameInk) << "Open Recent does not show the file";
    session->click(kRecentEntryX, menuItemY(kOpenRecentRow));
    const auto reopened =
        session->waitForWindow([](const ProgramWindow& w) { return w.normal && w.title == "Morning Air - Scrivo"; });
    ASSERT_TRUE(reopened) << "the score is not reopened; " << session->errorOutput();
    m_main = reopened->id;
    session->useWindow(m_main);
    shot("18-reopened");
    EXPECT_EQ(program_tests::scoreMusic(program_tests::dumpScore(saved)), music);

    // File > Print to PDF: one page with the title once and four measures.
    const fs::path pdf = session->folder() / "Morning Air print.pdf";
    ASSERT_TRUE(printToPdf(pdf));
    std::string info, text;
    ASSERT_TRUE(runTool({"pdfinfo", pdf.string()}, info)) << info;
    EXPECT_EQ(pdfinfoField(info, "Pages"), "1");
    ASSERT_TRUE(runTool({"pdftotext", pdf.string(), "-"}, text)) << text;
    EXPECT_EQ(occurrences(text, "Morning Air"), 1u) << text;
    const fs::path page = session->folder() / "Morning Air page";
    std::string ignored;
    ASSERT_TRUE(runTool({"pdftoppm", "-png", "-r", "100", "-singlefile", pdf.string(), page.string()}, ignored));
    const auto image = test_support::readGolden(page.string() + ".png");
    ASSERT_TRUE(image);
    std::vector<std::uint32_t> pixels = image->pixels();
    auto printed = Surface::createOver(pixels.data(), image->width(), image->height());
    ASSERT_TRUE(printed);
    keepPicture(*printed, "morning-air-19-pdf-page");
    const Staff_ink printedStaff = staffOf(*printed, 0, printed->width() / 4, printed->width() * 3 / 4);
    EXPECT_EQ(printedStaff.barlines.size(), 4u) << "four measures: three barlines and the final one";

    // File > Export MusicXML, its proposed name taken; the program's own
    // reader makes a score of it again.
    const fs::path exported = session->folder() / "Morning Air.xml";
    ASSERT_TRUE(exportMusicXml(exported, "morning-air-20-export-dialog"));
    const fs::path readBack = session->folder() / "Morning Air read back.scrivo";
    std::string converted;
    ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, exported.string(), readBack.string()}, converted)) << converted;
    const std::string dump = program_tests::dumpScore(readBack);
    EXPECT_EQ(notesOf(dump), firstNotes(kNotes.size()));
    EXPECT_EQ(occurrences(dump, "\nPart "), 1u) << dump;
    EXPECT_EQ(occurrences(dump, "Part 1 \"Flute\""), 1u);
    EXPECT_GE(occurrences(dump, "Page text: Morning Air\n"), 1u);
    EXPECT_EQ(occurrences(dump, "Meter counts: 4\n    Meter divisors: 4\n"), 1u);
    EXPECT_EQ(occurrences(dump, "Marker point packet [Marker "), 2u * 4u) << "four measures";
}

}  // namespace program_score_morning_air_test
