#pragma once
// The built program started with no score, used as a musician writes a score
// from nothing: the session, the waits and clicks on the palette and the
// dialogs the scores share, and the reading of their pictures. Each stage's
// picture is kept for a person to look at.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/program/program_score_finishing.h"
#include "tests/program/program_score_readers.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace program_score_from_nothing_test {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// Each stage's picture, for a person to look at, written into the folder
// SCRIVO_SHOTS_FOLDER names (nothing without it).
inline void keepPicture(Surface& picture, const std::string& name)
{
    const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER");
    if (folder == nullptr || *folder == 0)
        return;
    picture.writePng(fs::path(folder) / ("score-from-nothing-" + name + ".png"));
}

// The docked notation palette's bar colour, drawn by the build's images.
inline constexpr std::uint32_t kPaletteBar = 0xFF8E9398u;

// The palette bar's lower left corner, {-1, -1} without it.
inline win::Point paletteCorner(Surface& picture)
{
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x)
            if (test_support::pixelAt(picture, x, y) == kPaletteBar)
                return {x, y};
    return {-1, -1};
}

// Window pixels: the Score menu's title, its "Add Title, Header, Footer..."
// and the page-text dialog's Add.
inline constexpr win::Point kScoreMenu{173, 10};
inline constexpr win::Point kAddTitleItem{254, 145};
inline constexpr win::Point kDialogAdd{587, 463};
// The File menu's title and, in it, "Export MusicXML...".
inline constexpr win::Point kFileMenu{16, 10};
inline constexpr int kFileItemX = 60;
inline constexpr int kExportMusicXmlItemY = 299;
// The launch screen's New Score; in Score Setup the strip that leaves the
// mode.
inline constexpr win::Point kNewScore{286, 213};
inline constexpr win::Point kExitSetup{505, 75};
// An instrument of Score Setup's palette: its family's header, the way left
// into the family's fly-out and the instrument's cell, and the names their
// pictures are kept under.
struct Setup_instrument {
    win::Point family, intoFlyout, cell;
    std::string familyName, name;
};
// The flute, from the Woodwinds fly-out.
inline const Setup_instrument kSetupFlute{{824, 362}, {600, 365}, {469, 388}, "woodwinds", "flute"};
// The notation palette's signatures icon (the eighth) and, on its popup's
// row, the key, time signature and tempo cells.
inline constexpr int kSignaturesIcon = 7;
inline constexpr int kKeyCellX = 462;
inline constexpr int kTimeCellX = 492;
inline constexpr int kTempoCellX = 521;
// The dot cell of the durations' popup, on its lower row.
inline constexpr int kDotCellX = 362;
// The palette's repeats icon (the tenth) and its repeat-ending cell.
inline constexpr int kRepeatsIcon = 9;
inline constexpr int kRepeatEndingCellX = 610;
// The palette's durations icon (the third), its text tools (the first) and,
// on the text tools' popup row, the chord type-in and lyric cells.
inline constexpr int kDurationsIcon = 2;
inline constexpr int kTextToolsIcon = 0;
inline constexpr int kChordTypeInCellX = 261;
inline constexpr int kLyricCellX = 200;

// The strong blue of selected music (not the light blue of a selected range).
inline bool isNoteBlue(std::uint32_t argb)
{
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return b > 150 && r < 100 && g < 130;
}

// The sum of a pixel's red, green and blue.
inline int brightness(std::uint32_t argb)
{
    return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

inline std::string toUtf8(const char32_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out += char(*text < 0x80 ? *text : '?');
    return out;
}

// The edit box's selection: its text on the selection's strong blue.
inline constexpr std::size_t kLeastSelectedText = 150;
inline std::size_t selectedTextPixels(Surface& picture)
{
    std::size_t count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t p = test_support::pixelAt(picture, x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            count += r < 60 && g > 90 && g < 160 && b > 190;
        }
    return count;
}

// The File and View menus' items, one row apart, and their rows (Video
// Lessons stands after Open Recent).
inline constexpr win::Point kViewMenu{87, 10};
inline constexpr int kViewItemX = 130;
inline constexpr int kFirstItemY = 35;
inline constexpr int kItemRow = 22;
inline constexpr int kNewRow = 0;
inline constexpr int kOpenRecentRow = 3;
inline constexpr int kPrintToPdfRow = 16;
inline constexpr int kContinuousRow = 0;
inline constexpr int kPagesDownRow = 2;
inline constexpr int kZoomInRow = 14;
inline constexpr int kZoomOutRow = 15;
inline constexpr int menuItemY(int row)
{
    return kFirstItemY + row * kItemRow;
}
// Open Recent's submenu opens beside it, its first entry on its row.
inline constexpr int kRecentEntryX = 300;
// Pixels of the play button that change when it lights.
inline constexpr std::size_t kPlayLit = 300;
// How long the window holds still once playback stopped: longer than any note lasts.
inline constexpr int kStillMs = 3000;
// A view come back to after a zoom or a view: a repaint's stray few pixels.
inline const test_support::PixelTolerance kSameView = program_tests::atMost(10, 8);
// The score view's columns; rows above and below a staff that a cursor or
// selection covers; the columns right of a measure's first note.
inline constexpr int kViewLeft = 30;
inline constexpr int kViewRight = 980;
inline constexpr int kAroundStaff = 6;
inline constexpr int kPastFirstNote = 16;
// D in the key dialog's tonic list, four rows below C.
inline constexpr int kTonicDDowns = 4;
// The score view's top row.
inline constexpr int kScoreViewTop = CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip;

inline bool isPopup(const test_support::ProgramWindow& w)
{
    return !w.normal && w.title.empty();
}

// How a score entered from nothing is finished: its title (its window's
// name), the file it was saved in, the measure played from (its number and
// where the picture shows it), and what a printed page holds: the pages,
// the measures read from each page's ink.
// The score views of two pictures the same but for a vertical scroll: some
// shift of the second's rows matches the first's over at least half the
// view, within a repaint's stray few pixels. The docked palette and the
// scroll bar, which stay put, are left out.
inline constexpr int kScrolledViewBottom = 660;
inline constexpr int kScrolledViewRight = 985;
inline constexpr std::size_t kStrayPixels = 10;
inline bool sameButScrolled(Surface& a, Surface& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    const int top = kScoreViewTop, bottom = std::min(kScrolledViewBottom, a.height());
    const int right = std::min(kScrolledViewRight, a.width());
    const int most = (bottom - top) / 2;
    for (int shift = -most; shift <= most; ++shift) {
        std::size_t differ = 0;
        for (int y = std::max(top, top - shift); y < std::min(bottom, bottom - shift) && differ <= kStrayPixels; ++y)
            for (int x = 0; x < right && differ <= kStrayPixels; ++x) {
                const std::uint32_t p = test_support::pixelAt(a, x, y), q = test_support::pixelAt(b, x, y + shift);
                for (int channel = 0; channel <= 16; channel += 8)
                    if (std::abs(int((p >> channel) & 0xFF) - int((q >> channel) & 0xFF)) > 8) {
                        ++differ;
                        break;
                    }
            }
        if (differ <= kStrayPixels)
            return true;
    }
    return false;
}

// The measure played from: a point of its empty space that a double click
// selects, and the box before it that stays as it was.
struct Measure_to_play {
    win::Point at;
    Box stays;
};

// The play cursor: a bar of its grey (the caret's is lighter), this many
// rows of it in twice as many.
inline constexpr std::uint32_t kPlayCursorGrey = 0x7F7F7Fu;
inline constexpr int kLeastCursorRows = 15;

// The play cursor's top left in the score view, {-1, -1} without it.
inline win::Point playCursorIn(Surface& picture)
{
    const auto grey = [&](int x, int y) {
        return (test_support::pixelAt(picture, x, y) & 0xFFFFFFu) == kPlayCursorGrey;
    };
    for (int y = kScoreViewTop; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!grey(x, y))
                continue;
            // Staff lines and notes drawn over it break the bar.
            int rows = 0;
            for (int below = 0; below < 2 * kLeastCursorRows && y + below < picture.height(); ++below)
                rows += grey(x, y + below);
            if (rows >= kLeastCursorRows)
                return {x, y};
        }
    return {-1, -1};
}
using program_tests::Palette_cell;

struct Finishing {
    std::string title;
    fs::path saved;
    int playMeasure = 0;
    // The measure found in the window's picture; false when it is not there.
    std::function<bool(Surface&, Measure_to_play&)> measureToPlay;
    std::size_t pages = 1;
    std::function<std::size_t(Surface&)> measuresOnPage;
    std::size_t measures = 0;
};

class ProgramScoreFromNothing : public testing::Test {
protected:
    // The user's preferences: the null destination as the sound device, and
    // the log of errors and of the dispatcher ("AppLogMask" 1 | 512), which
    // the tests read back from the program's error output.
    void SetUp() override
    {
        config = fs::temp_directory_path() / ("scrivo-from-nothing-" + std::to_string(::getpid())) / "config";
        fs::remove_all(config.parent_path());
        fs::create_directories(config / "Scrivo Music");
        platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
        ASSERT_TRUE(hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"AudioAPI", 8));
        ASSERT_TRUE(hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"AppLogMask", 513));
        ASSERT_TRUE(hive.save());
        std::string error;
        test_support::ProgramOptions options;
        options.environment["XDG_CONFIG_HOME"] = config.string();
        cellsFile = config.parent_path() / "palette-cells.txt";
        options.environment["SCRIVO_PALETTE_CELLS"] = cellsFile.string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        m_main = session->window();
    }
    void TearDown() override
    {
        if (session && HasFailure()) {
            if (auto screen = session->screenshotScreen())
                keepPicture(*screen, "zz-at-the-failure");
        }
        session.reset();
        std::error_code ignored;
        fs::remove_all(config.parent_path(), ignored);
    }
    // Waits until the program's log holds a line that matches.
    bool logShows(const std::string& pattern) { return program_tests::logShows(*session, pattern); }
    // The menu bar's title clicked, then the item at the point once the menu is open.
    testing::AssertionResult chooseItem(win::Point title, win::Point item)
    {
        session->useWindow(m_main);
        session->click(title.x, title.y);
        if (!session->waitForWindow(isPopup))
            return testing::AssertionFailure() << "no menu at " << title.x;
        session->click(item.x, item.y);
        return testing::AssertionSuccess();
    }
    // The titled box that opens becomes the current window, with the focus.
    testing::AssertionResult useBox(const std::string& title)
    {
        auto box =
            session->waitForWindow([&](const test_support::ProgramWindow& w) { return !w.normal && w.title == title; });
        if (!box)
            return testing::AssertionFailure() << "no box \"" << title << "\"; " << session->errorOutput();
        session->useWindow(box->id);
        if (!session->waitForFocus(box->id))
            return testing::AssertionFailure() << "\"" << title << "\" has no focus";
        return testing::AssertionSuccess();
    }
    bool onlyTheScoreWindow()
    {
        return session
            ->waitForWindow([&](const test_support::ProgramWindow&) { return session->windows().size() == 1; })
            .has_value();
    }
    // From the launch screen, New Score (File > New with `fromFileMenu`);
    // the instrument chosen in Score Setup from its family's fly-out and the
    // mode left. Each picture is named after the prefix.
    testing::AssertionResult newScoreWith(const Setup_instrument& instrument, const std::string& prefix,
                                          bool fromFileMenu = false)
    {
        now = session->settledPicture();
        if (!now)
            return testing::AssertionFailure() << "no launch screen";
        keepPicture(*now, prefix + "00-launch-screen");
        if (auto setup = step(prefix + "01-score-setup",
                              [&] {
                                  if (fromFileMenu)
                                      chooseItem(kFileMenu, {kFileItemX, menuItemY(kNewRow)});
                                  else
                                      session->click(kNewScore.x, kNewScore.y);
                              });
            !setup)
            return setup;
        const win::Point family = instrument.family, cell = instrument.cell;
        if (auto shown = step(prefix + "02-" + instrument.familyName, [&] { session->moveTo(family.x, family.y); });
            !shown)
            return shown;
        session->moveTo(instrument.intoFlyout.x, instrument.intoFlyout.y);
        if (auto chosen = step(prefix + "03-" + instrument.name,
                               [&] {
                                   session->moveTo(cell.x, cell.y);
                                   session->click(cell.x, cell.y);
                               });
            !chosen)
            return chosen;
        return step(prefix + "04-setup-left", [&] { session->click(kExitSetup.x, kExitSetup.y); });
    }
    // The toolbar's Play clicked: the first picture in which the button
    // lights against `before`; none when it stays dark.
    std::shared_ptr<Surface> pressPlay(Surface& before, const Transport_buttons& transport)
    {
        session->click(transport.play.centre().x, transport.play.centre().y);
        return session->waitForFirstPicture(
            [&](Surface& s) { return changedIn(s, before, transport.play) > kPlayLit; });
    }
    // File > Print to PDF into the file, once the file is written and the
    // dialog gone.
    testing::AssertionResult printToPdf(const fs::path& pdf)
    {
        if (auto chosen = chooseItem(kFileMenu, {kFileItemX, menuItemY(kPrintToPdfRow)}); !chosen)
            return chosen;
        if (auto box = useBox("Save As"); !box)
            return box;
        if (!session->type(pdf.u32string()))
            return testing::AssertionFailure() << "cannot type the PDF's name";
        session->key(win::kKeyReturn);
        session->useWindow(m_main);
        if (!test_support::waitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }))
            return testing::AssertionFailure() << "no PDF; " << session->errorOutput();
        if (!onlyTheScoreWindow())
            return testing::AssertionFailure() << "the dialog stays";
        return testing::AssertionSuccess();
    }
    // File > Export MusicXML, its proposed name taken (the file expected),
    // the dialog's picture kept under the name; once the file is written.
    testing::AssertionResult exportMusicXml(const fs::path& exported, const std::string& name)
    {
        if (auto chosen = chooseItem(kFileMenu, {kFileItemX, kExportMusicXmlItemY}); !chosen)
            return chosen;
        auto exportBox =
            session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && !w.title.empty(); });
        if (!exportBox)
            return testing::AssertionFailure() << "no export dialog";
        session->useWindow(exportBox->id);
        if (!session->waitForFocus(exportBox->id))
            return testing::AssertionFailure() << "the export dialog has no focus";
        now = session->settledPicture();
        if (!now)
            return testing::AssertionFailure() << "no picture of the export dialog";
        keepPicture(*now, name);
        session->key(win::kKeyReturn);
        session->useWindow(m_main);
        if (!test_support::waitUntil([&] { return fs::exists(exported) && fs::file_size(exported) > 0; }))
            return testing::AssertionFailure() << "no export; " << session->errorOutput();
        return testing::AssertionSuccess();
    }
    // Ctrl+S on the saved score: once the file is written anew and the
    // title has lost its change mark, all the file holds but the object
    // numbers that each save deals anew.
    std::string savedScore(const Finishing& how)
    {
        session->useWindow(m_main);
        const auto before = fs::last_write_time(how.saved);
        session->key('s', win::kControl);
        EXPECT_TRUE(test_support::waitUntil([&] { return fs::last_write_time(how.saved) != before; })) << "not saved";
        EXPECT_TRUE(session->waitForTitle(how.title + " - Scrivo")) << session->title();
        std::istringstream lines(program_tests::dumpScore(how.saved));
        std::string out;
        for (std::string line; std::getline(lines, line);)
            if (line.find("objnum") == std::string::npos)
                out += line + "\n";
        return out;
    }
    void finish(const Finishing& how, const std::string& prefix, fs::path& readBack);
    void shot(const std::string& name)
    {
        now = session->settledPicture();
        ASSERT_TRUE(now);
        keepPicture(*now, name);
    }
    // Input that must change the picture; the settled picture after it kept.
    testing::AssertionResult step(const std::string& name, const std::function<void()>& input)
    {
        auto next = program_tests::changedBy(*session, *now, input);
        if (!next)
            return testing::AssertionFailure() << name << ": the input changed nothing";
        now = std::move(next);
        keepPicture(*now, name);
        return testing::AssertionSuccess();
    }
    // Score > Add Title, Header, Footer: the style `downs` rows below Title,
    // linked to the score's data, Add; then the text typed in place.
    testing::AssertionResult addPageText(int downs, const std::u32string& text, const std::string& name)
    {
        const std::uint32_t main = session->window();
        session->click(kScoreMenu.x, kScoreMenu.y);
        if (!session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title.empty(); }))
            return testing::AssertionFailure() << "no Score menu";
        session->click(kAddTitleItem.x, kAddTitleItem.y);
        auto dialog = session->waitForWindow([](const test_support::ProgramWindow& w) {
            return !w.normal && w.title == "Add Title, Header, or Footer";
        });
        if (!dialog)
            return testing::AssertionFailure() << "no page-text dialog";
        session->useWindow(dialog->id);
        if (!session->waitForFocus(dialog->id))
            return testing::AssertionFailure() << "the dialog has no focus";
        for (int i = 0; i < downs; ++i)
            session->key(win::kKeyDown);
        auto chosen = session->settledPicture();
        if (chosen)
            keepPicture(*chosen, name + "-dialog");
        session->useWindow(main);
        session->click(kDialogAdd.x, kDialogAdd.y);
        if (!session->waitForWindow([&](const test_support::ProgramWindow&) { return session->windows().size() == 1; }))
            return testing::AssertionFailure() << "the dialog stays";
        // Typing waits for the edit box over the new text, its placeholder
        // selected.
        now = session->waitForPicture([](Surface& s) { return selectedTextPixels(s) > kLeastSelectedText; });
        if (!now)
            return testing::AssertionFailure() << "no edit box";
        if (!session->type(text))
            return testing::AssertionFailure() << "cannot type the text";
        return step(name, [&] { session->key(win::kKeyReturn); });
    }

    // The palette icon's popup opened under the pointer and the pointer on
    // its cell at x on the row `row` above the palette's corner, once the
    // popup shows the cell (a popup already open shows no change: it waits
    // no longer than a short while for it).
    void hoverPaletteCell(win::Point corner, int icon, int cellX, int row)
    {
        constexpr int kPopupWaitMs = 3000;
        constexpr int kCellHalf = 8;
        constexpr std::size_t kLeastCellChange = 20;
        const auto before = session->settledPicture();
        const int iconX = corner.x + icon * 57 + 28;
        session->moveTo(iconX, corner.y - 20);
        session->moveTo(iconX, corner.y - row);
        const Box cell{cellX - kCellHalf, corner.y - row - kCellHalf, cellX + kCellHalf, corner.y - row + kCellHalf};
        if (before)
            session->waitForPicture([&](Surface& s) { return changedIn(s, *before, cell) > kLeastCellChange; },
                                    kPopupWaitMs);
        session->moveTo(cellX, corner.y - row);
        session->settledPicture();
    }
    // The palette icon's popup opened under the pointer, its cell at x on
    // the popup's row clicked; the dialog it opens becomes the current window.
    testing::AssertionResult paletteDialog(win::Point corner, int icon, int cellX, const std::string& title)
    {
        m_main = session->window();
        hoverPaletteCell(corner, icon, cellX, 66);
        session->click(cellX, corner.y - 66);
        auto dialog =
            session->waitForWindow([&](const test_support::ProgramWindow& w) { return !w.normal && w.title == title; });
        if (!dialog)
            return testing::AssertionFailure() << "no dialog " << title;
        session->useWindow(dialog->id);
        if (!session->waitForFocus(dialog->id))
            return testing::AssertionFailure() << "the dialog has no focus";
        return testing::AssertionSuccess();
    }
    // A click on the palette's icon.
    testing::AssertionResult clickPaletteIcon(win::Point corner, int icon, const std::string& name)
    {
        const int iconX = corner.x + icon * 57 + 28;
        session->moveTo(iconX, corner.y - 20);
        return step(name, [&] { session->click(iconX, corner.y - 20); });
    }
    // The tool of the cell at x on the icon's popup row chosen.
    testing::AssertionResult armPaletteTool(win::Point corner, int icon, int cellX, const std::string& name)
    {
        hoverPaletteCell(corner, icon, cellX, 66);
        return step(name, [&] { session->click(cellX, corner.y - 66); });
    }
    // The cells the palette shows now, and those of its open popup.
    std::vector<Palette_cell> paletteCells() const { return program_tests::readPaletteCells(cellsFile, kScoreViewTop); }
    std::vector<Palette_cell> popupCells() const
    {
        std::vector<Palette_cell> out;
        for (const Palette_cell& cell : paletteCells())
            if (cell.command != 0)
                out.push_back(cell);
        return out;
    }
    // The pointer on the cell whose tooltip reads title: each icon's family
    // opened in turn (the pointer on the icon, unless its popup shows
    // already) until its popup shows such a cell.
    testing::AssertionResult pointAtCell(const std::string& title, Palette_cell& found)
    {
        std::vector<Palette_cell> icons;
        if (!test_support::waitUntil([&] {
                icons.clear();
                for (const Palette_cell& cell : paletteCells())
                    if (cell.command == 0)
                        icons.push_back(cell);
                return !icons.empty();
            }))
            return testing::AssertionFailure() << "the palette lists no icons";
        // The family open now first.
        const std::vector<Palette_cell> open = popupCells();
        if (!open.empty())
            std::stable_partition(icons.begin(), icons.end(),
                                  [&](const Palette_cell& icon) { return icon.tier == open.front().tier; });
        for (const Palette_cell& icon : icons) {
            std::optional<Palette_cell> cell;
            const auto opened = [&] {
                const std::vector<Palette_cell> shown = popupCells();
                if (shown.empty() || shown.front().tier != icon.tier)
                    return false;
                for (const Palette_cell& candidate : shown)
                    if (candidate.tooltip == title && !cell)
                        cell = candidate;
                return true;
            };
            // The pointer over the icon opens its family for as long as the
            // pointer stays on the palette; a click keeps it open (which a
            // family the pointer passed over may need).
            constexpr double kHoverOpensSeconds = 2;
            if (!opened()) {
                session->moveTo(icon.centre.x, icon.centre.y);
                if (!test_support::waitUntil(opened, kHoverOpensSeconds)) {
                    session->click(icon.centre.x, icon.centre.y);
                    if (!test_support::waitUntil(opened))
                        return testing::AssertionFailure() << "the icon of tier " << icon.tier << " opens nothing";
                }
            }
            if (!cell)
                continue;
            // Up from the icon into its popup, then onto the cell.
            session->moveTo(icon.centre.x, cell->centre.y);
            session->moveTo(cell->centre.x, cell->centre.y);
            session->settledPicture();
            found = *cell;
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "no cell's tooltip reads \"" << title << "\"";
    }
    // The cell whose tooltip reads title clicked. A cell under the pointer
    // shows lit already, so the click need not change the picture: what the
    // tool does shows on the score.
    testing::AssertionResult chooseCell(const std::string& title, const std::string& name)
    {
        Palette_cell cell;
        if (auto pointed = pointAtCell(title, cell); !pointed)
            return pointed;
        session->click(cell.centre.x, cell.centre.y);
        now = session->settledPicture();
        if (!now)
            return testing::AssertionFailure() << "no picture";
        keepPicture(*now, name);
        return testing::AssertionSuccess();
    }
    // The cell whose tooltip reads title clicked; the dialog it opens becomes
    // the current window.
    testing::AssertionResult cellDialog(const std::string& title, const std::string& dialogTitle)
    {
        m_main = session->window();
        Palette_cell cell;
        if (auto pointed = pointAtCell(title, cell); !pointed)
            return pointed;
        session->click(cell.centre.x, cell.centre.y);
        return useBox(dialogTitle);
    }

    // Once the dialogs are gone, the score window is the current one again.
    testing::AssertionResult backToScore()
    {
        session->useWindow(m_main);
        if (!session->waitForWindow([&](const test_support::ProgramWindow&) { return session->windows().size() == 1; }))
            return testing::AssertionFailure() << "a dialog stays";
        now = session->settledPicture();
        return testing::AssertionSuccess();
    }

    fs::path config;
    fs::path cellsFile;
    std::uint32_t m_main = 0;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

// The finishing of a saved score, each step's picture named after the
// prefix: Ctrl+Z five times, each saved and differing from the step before,
// Ctrl+Y five times, each saved and the same as before its undo; View >
// Zoom In and Zoom Out, Ctrl+= and Ctrl+-, View > Continuous and Pages Down,
// each coming back to the first view; the measure double-clicked, the
// toolbar's Play (the button lights, the dispatcher starts at the measure's
// marker on the null destination, the play cursor moves, what stands
// before stays) and Stop (the window holds still); Ctrl+W and File > Open
// Recent's first entry (the same music); File > Print to PDF (its pages,
// the title once, the measures); File > Export MusicXML with its proposed
// name, before the close and after the reopening, the two the same; the
// second read back by the program's own converter into readBack.
inline void ProgramScoreFromNothing::finish(const Finishing& how, const std::string& prefix, fs::path& readBack)
{
    session->useWindow(m_main);
    shot(prefix + "-50-saved");
    const std::string entered = program_tests::scoreMusic(program_tests::dumpScore(how.saved));
    constexpr int kSteps = 5;
    std::vector<std::string> held{savedScore(how)};
    for (int undo = 1; undo <= kSteps; ++undo) {
        ASSERT_TRUE(step(prefix + "-51-undo-" + std::to_string(undo), [&] { session->key('z', win::kControl); }));
        held.push_back(savedScore(how));
        EXPECT_NE(held.back(), held[held.size() - 2]) << "undo " << undo << " changes nothing";
    }
    for (int redo = 1; redo <= kSteps; ++redo) {
        ASSERT_TRUE(step(prefix + "-52-redo-" + std::to_string(redo), [&] { session->key('y', win::kControl); }));
        EXPECT_EQ(savedScore(how), held[std::size_t(kSteps - redo)]) << "redo " << redo;
    }
    ASSERT_EQ(program_tests::scoreMusic(program_tests::dumpScore(how.saved)), entered);

    session->useWindow(m_main);
    shot(prefix + "-53-before-zoom");
    const program_tests::Picture firstView = now;
    const auto viewItem = [&](int row) { return win::Point{kViewItemX, menuItemY(row)}; };
    ASSERT_TRUE(step(prefix + "-54-zoom-in-menu", [&] { chooseItem(kViewMenu, viewItem(kZoomInRow)); }));
    ASSERT_TRUE(step(prefix + "-54-zoom-out-menu", [&] { chooseItem(kViewMenu, viewItem(kZoomOutRow)); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "View > Zoom Out";
    ASSERT_TRUE(step(prefix + "-55-zoom-in-key", [&] { session->key('=', win::kControl); }));
    ASSERT_TRUE(step(prefix + "-55-zoom-out-key", [&] { session->key('-', win::kControl); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "Ctrl+-";
    ASSERT_TRUE(step(prefix + "-56-continuous", [&] { chooseItem(kViewMenu, viewItem(kContinuousRow)); }));
    // The pages again, scrolled to where the caret stands.
    ASSERT_TRUE(step(prefix + "-56-pages-down", [&] { chooseItem(kViewMenu, viewItem(kPagesDownRow)); }));
    EXPECT_TRUE(session->waitForPicture([&](Surface& s) { return sameButScrolled(s, *firstView); }))
        << "View > Pages Down";

    // Played from the measure and stopped.
    ASSERT_TRUE(logShows("Dispatcher: loading null destination")) << session->errorOutput();
    session->useWindow(m_main);
    shot(prefix + "-57-before-play");
    Measure_to_play play;
    ASSERT_TRUE(how.measureToPlay(*now, play)) << "the measure is not found";
    ASSERT_TRUE(step(prefix + "-57-measure-selected", [&] { session->doubleClick(play.at.x, play.at.y); }));
    const program_tests::Picture selected = now;
    const Transport_buttons transport = transportAt(now->width());
    std::shared_ptr<Surface> playing = pressPlay(*selected, transport);
    ASSERT_TRUE(playing) << "the play button stays dark; " << session->errorOutput();
    keepPicture(*playing, prefix + "-58-playing");
    std::smatch marker;
    const std::string savedDump = program_tests::dumpScore(how.saved);
    const std::regex measureMarker(R"(Marker point packet \[Marker (\d+) m)" + std::to_string(how.playMeasure) +
                                   R"(\])");
    ASSERT_TRUE(std::regex_search(savedDump, marker, measureMarker));
    EXPECT_TRUE(logShows(" " + marker[1].str() + "/0/1 First score position")) << session->errorOutput();
    // The play cursor shows, then goes on (under load the first picture of
    // it may already be past the measure's first note).
    std::shared_ptr<Surface> cursorShown =
        session->waitForFirstPicture([&](Surface& s) { return playCursorIn(s).x >= 0; });
    ASSERT_TRUE(cursorShown) << "no play cursor";
    const win::Point start = playCursorIn(*cursorShown);
    std::shared_ptr<Surface> moved = session->waitForFirstPicture([&](Surface& s) {
        const win::Point now = playCursorIn(s);
        return now.x >= 0 && (std::abs(now.x - start.x) > kPastFirstNote || std::abs(now.y - start.y) > kAroundStaff);
    });
    ASSERT_TRUE(moved) << "the play cursor stands still; " << session->errorOutput();
    keepPicture(*moved, prefix + "-58-playing-later");
    EXPECT_EQ(changedIn(*moved, *selected, play.stays), 0u) << "what stands before the measure changes";
    session->click(transport.stop.centre().x, transport.stop.centre().y);
    EXPECT_TRUE(session->holdsStill(kStillMs)) << "playback goes on";
    shot(prefix + "-59-stopped");

    // File > Export MusicXML before the score is closed; kept aside to
    // compare with the export of the reopened score.
    fs::path exported = how.saved;
    exported.replace_extension(".xml");
    ASSERT_TRUE(exportMusicXml(exported, prefix + "-59-first-export-dialog"));
    const fs::path firstExport = session->folder() / (how.title + " first export.xml");
    fs::rename(exported, firstExport);
    // Kept with the pictures for a person to read.
    if (const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER"); folder != nullptr && *folder != 0)
        fs::copy_file(firstExport, fs::path(folder) / ("score-from-nothing-" + prefix + "-export.xml"),
                      fs::copy_options::overwrite_existing);

    // Closed and reopened from File > Open Recent.
    ASSERT_TRUE(step(prefix + "-60-closed", [&] { session->key('w', win::kControl); }));
    session->click(kFileMenu.x, kFileMenu.y);
    ASSERT_TRUE(session->waitForWindow(isPopup)) << "no File menu";
    ASSERT_TRUE(step(prefix + "-61-recent-list", [&] { session->click(kFileItemX, menuItemY(kOpenRecentRow)); }));
    session->click(kRecentEntryX, menuItemY(kOpenRecentRow));
    const auto reopened = session->waitForWindow(
        [&](const test_support::ProgramWindow& w) { return w.normal && w.title == how.title + " - Scrivo"; });
    ASSERT_TRUE(reopened) << "the score is not reopened; " << session->errorOutput();
    m_main = reopened->id;
    session->useWindow(m_main);
    shot(prefix + "-62-reopened");
    EXPECT_EQ(program_tests::scoreMusic(program_tests::dumpScore(how.saved)), entered);

    // File > Print to PDF.
    const fs::path pdf = session->folder() / (how.title + " print.pdf");
    ASSERT_TRUE(printToPdf(pdf));
    std::string info, text;
    ASSERT_TRUE(runTool({"pdfinfo", pdf.string()}, info)) << info;
    ASSERT_EQ(pdfinfoField(info, "Pages"), std::to_string(how.pages));
    ASSERT_TRUE(runTool({"pdftotext", pdf.string(), "-"}, text)) << text;
    EXPECT_EQ(occurrences(text, how.title), 1u) << text;
    std::size_t printedMeasures = 0;
    for (std::size_t page = 1; page <= how.pages; ++page) {
        const fs::path png = session->folder() / (how.title + " page " + std::to_string(page));
        std::string ignored;
        ASSERT_TRUE(runTool({"pdftoppm", "-png", "-r", "100", "-singlefile", "-f", std::to_string(page), "-l",
                             std::to_string(page), pdf.string(), png.string()},
                            ignored));
        const auto image = test_support::readGolden(png.string() + ".png");
        ASSERT_TRUE(image);
        std::vector<std::uint32_t> pixels = image->pixels();
        auto printed = Surface::createOver(pixels.data(), image->width(), image->height());
        ASSERT_TRUE(printed);
        keepPicture(*printed, prefix + "-63-pdf-page-" + std::to_string(page));
        printedMeasures += how.measuresOnPage(*printed);
    }
    EXPECT_EQ(printedMeasures, how.measures) << "the measures printed";

    // File > Export MusicXML of the reopened score, its proposed name taken:
    // the same as the first; read back.
    ASSERT_TRUE(exportMusicXml(exported, prefix + "-64-export-dialog"));
    EXPECT_EQ(fileText(exported), fileText(firstExport)) << "the reopened score exports otherwise";
    readBack = session->folder() / (how.title + " read back.scrivo");
    std::string converted;
    ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, exported.string(), readBack.string()}, converted)) << converted;
}

}  // namespace program_score_from_nothing_test
