// The built program started with no score: a short flute piece written
// from the launch screen in step entry, then its last five steps undone and
// redone, a measure played and stopped with the toolbar's transport (the
// null destination), the zoom and the continuous view from the View menu and
// the keys, saved, closed, reopened from File > Open Recent, printed to a
// PDF and exported as MusicXML from the File menu. Each saved score, the PDF
// and the export read back hold what was entered at that point.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/ui-products/program_demo_fixture.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace program_score_morning_air_test {

namespace fs = std::filesystem;
namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// Each stage's picture, for a person to look at, written into the folder
// SCRIVO_SHOTS_FOLDER names (nothing without it).
void keepPicture(Surface& picture, const std::string& name)
{
    const char* folder = std::getenv("SCRIVO_SHOTS_FOLDER");
    if (folder == nullptr || *folder == 0)
        return;
    picture.writePng(fs::path(folder) / ("morning-air-" + name + ".png"));
}

// Window pixels: the launch screen's New Score; in Score Setup the
// instrument palette's Woodwinds header, the way left into its fly-out, the
// flute's cell and the strip that leaves the mode.
constexpr win::Point kNewScore{286, 213};
constexpr win::Point kWoodwinds{824, 362};
constexpr win::Point kIntoFlyout{600, 365};
constexpr win::Point kFlute{469, 388};
constexpr win::Point kExitSetup{505, 75};
// The Score menu's title, its "Add Title, Header, Footer..." and the
// page-text dialog's Add.
constexpr win::Point kScoreMenu{173, 10};
constexpr win::Point kAddTitleItem{254, 145};
constexpr win::Point kDialogAdd{587, 463};
// The menu bar's File and View titles; their items, one row apart.
constexpr win::Point kFileMenu{16, 10};
constexpr win::Point kViewMenu{87, 10};
constexpr int kMenuItemX = 60;
constexpr int kViewItemX = 130;
constexpr int kFirstItemY = 35;
constexpr int kItemRow = 22;
// Rows of the File menu (Video Lessons stands after Open Recent) and of the
// View menu.
constexpr int kOpenRecentRow = 3;
constexpr int kExportMusicXmlRow = 12;
constexpr int kPrintToPdfRow = 16;
constexpr int kContinuousRow = 0;
constexpr int kPagesDownRow = 2;
constexpr int kZoomInRow = 14;
constexpr int kZoomOutRow = 15;
// Open Recent's submenu opens beside it, its first entry on its row; the
// columns the entry's path covers and "(recent)" does not, and the ink the
// path leaves there.
constexpr int kRecentEntryX = 300;
constexpr int kRecentNameFrom = 360;
constexpr int kRecentNameTo = 540;
constexpr std::size_t kLeastNameInk = 100;

constexpr int itemY(int row)
{
    return kFirstItemY + row * kItemRow;
}

// The measures as typed in step entry: the digit a duration (3 a quarter,
// 2 a half, 1 a whole), each letter a note near the one before.
constexpr const char32_t* kMeasures[] = {U"3defg", U"3agfe", U"2fe", U"1d"};
// The notes as a dump names them, in order.
const std::vector<std::string> kNotes = {
    "[Notes 1/4 D5]", "[Notes 1/4 E5]", "[Notes 1/4 F5]", "[Notes 1/4 G5]", "[Notes 1/4 A5]", "[Notes 1/4 G5]",
    "[Notes 1/4 F5]", "[Notes 1/4 E5]", "[Notes 1/2 F5]", "[Notes 1/2 E5]", "[Notes 1/1 D5]",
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

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// ---- the staff and its barlines, found by their ink

// Grey counts (at a small zoom a staff line falls between two rows of
// pixels, each of them half dark), and so does colour: a selected note's
// blue head sits on the line.
bool isInk(std::uint32_t argb)
{
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return std::min({r, g, b}) < 200;
}

// A staff: its top and bottom lines' rows; the barlines' columns, from the left.
struct Barline {
    int left = 0, right = 0;
};
struct Staff_ink {
    int top = -1, bottom = -1;
    std::vector<Barline> barlines;
};

// The longest run of ink in row y between the columns: its first and last column.
std::pair<int, int> longestRun(Surface& picture, int y, int left, int right)
{
    std::pair<int, int> best{0, -1};
    int start = -1;
    for (int x = left; x <= right; ++x) {
        const bool ink = x < right && isInk(picture.pixelAt(x, y));
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            if (x - 1 - start > best.second - best.first)
                best = {start, x - 1};
            start = -1;
        }
    }
    return best;
}

// The first staff below `fromY` between the columns: five rows that hold a
// run of ink at least kLeastStaffLine long (a line drawn two rows thick
// counts once), and, along its top line's run, the columns that are ink
// from its top line to its bottom one but not just outside them (a
// barline, not the clef or a stem reaching past the staff).
constexpr int kLeastStaffLine = 150;
// Columns this close make one barline.
constexpr int kBarlineGroup = 4;
Staff_ink staffOf(Surface& picture, int fromY, int left, int right)
{
    Staff_ink staff;
    std::vector<int> lines;
    std::pair<int, int> topRun;
    int previous = -2;
    for (int y = fromY; y < picture.height() && lines.size() < 5; ++y) {
        const auto run = longestRun(picture, y, left, right);
        if (run.second - run.first + 1 >= kLeastStaffLine) {
            if (y != previous + 1) {
                lines.push_back(y);
                if (lines.size() == 1)
                    topRun = run;
            }
            previous = y;
        } else if (!lines.empty() && y - lines.back() > kLeastStaffLine / 4) {
            lines.clear();
        }
    }
    if (lines.size() < 5)
        return staff;
    staff.top = lines.front();
    staff.bottom = lines.back();
    // Columns of ink from the top line to the bottom one, grouped when they
    // stand close (a final barline's two strokes); a group is a barline when
    // the staff's spaces beside it are clear (the time signature's digits
    // fill them).
    const auto fullColumn = [&](int x) {
        if (isInk(picture.pixelAt(x, staff.top - 3)) || isInk(picture.pixelAt(x, staff.bottom + 4)))
            return false;
        for (int y = staff.top; y <= staff.bottom; ++y)
            if (!isInk(picture.pixelAt(x, y)))
                return false;
        return true;
    };
    const auto clearBeside = [&](int first, int last) {
        int clear = 0;
        for (int space = 0; space < 4; ++space) {
            const int y = staff.top + (staff.bottom - staff.top) * (2 * space + 1) / 8;
            clear += !isInk(picture.pixelAt(first - 2, y)) && !isInk(picture.pixelAt(last + 2, y));
        }
        return clear >= 3;
    };
    int first = -1, last = -1;
    for (int x = topRun.first; x <= topRun.second + kBarlineGroup + 1; ++x) {
        const bool full = x <= topRun.second && fullColumn(x);
        if (full && first < 0)
            first = x;
        if (full)
            last = x;
        if (first >= 0 && (x - last > kBarlineGroup || x > topRun.second)) {
            if (clearBeside(first, last))
                staff.barlines.push_back({first, last});
            first = last = -1;
        }
    }
    return staff;
}

// The score view's columns, right of the window's edge.
constexpr int kViewLeft = 30;
constexpr int kViewRight = 980;
constexpr int kScoreViewTop = CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip;

// ---- the toolbar's transport, where the toolbar lays it out at the window's width

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    win::Point centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

Box boxOf(const UI_interface_area& area)
{
    const int top = CCommandBarXPCtrl::kBarHeight + int(-(area.m_internal_loc.y + area.m_height));
    const int left = int(area.m_internal_loc.x);
    return {left, top, left + int(area.m_width), top + int(area.m_height)};
}

struct Transport {
    Box play, stop;
};

Transport transportAt(int width)
{
    Canvas_resources resources;
    resources.setImageFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    Canvas_skia_win canvas(&resources, nullptr, {0, -std::int32_t(kToolbarHeight), width, 0}, 1.0f);
    UI_toolbar bar;
    bar.buildContents(nullptr, &canvas);
    bar.setFrame(0, -kToolbarHeight, float(width), kToolbarHeight);
    bar.layout(&canvas);
    return {boxOf(*bar.m_play_button), boxOf(*bar.m_stop_button)};
}

// Pixels of the box that differ between two pictures by more than 24.
std::size_t changedIn(Surface& a, Surface& b, const Box& box)
{
    std::size_t n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24) {
                    ++n;
                    break;
                }
        }
    return n;
}

// Rows above and below the staff that a cursor or selection covers; the
// columns of measure 2 right of its first note and the caret on it; pixels
// of those the moved cursor changes (it is staff high, several wide).
constexpr int kAroundStaff = 6;
constexpr int kPastFirstNote = 16;
constexpr std::size_t kCursorMoved = 40;
// Pixels of the play button that change when it lights (as the toolbar's own test measures).
constexpr std::size_t kPlayLit = 300;
// The zoomed-out view against the first one: a repaint's stray few pixels.
const test_support::PixelTolerance kSameView = program_tests::atMost(10, 8);
// How long the window holds still once playback stopped: longer than any note lasts.
constexpr int kStillMs = 1500;

// The edit box's selection: its text on the selection's strong blue.
constexpr std::size_t kLeastSelectedText = 150;
std::size_t selectedTextPixels(Surface& picture)
{
    std::size_t count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t p = picture.pixelAt(x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            count += r < 60 && g > 90 && g < 160 && b > 190;
        }
    return count;
}

constexpr char16_t kPreferences[] = u"Software/Scrivo Music/Scrivo 0/Preferences";
constexpr std::uint32_t kNullDestination = 8;

bool isPopup(const ProgramWindow& w)
{
    return !w.normal && w.title.empty();
}

class ProgramScoreFromNothingMorningAir : public testing::Test {
protected:
    // The user's preferences: the null destination as the sound device, and
    // the log of errors and of the dispatcher ("AppLogMask" 1 | 512), which
    // the test reads back from the program's error output.
    void SetUp() override
    {
        config = fs::temp_directory_path() / ("scrivo-morning-air-" + std::to_string(::getpid())) / "config";
        fs::remove_all(config.parent_path());
        fs::create_directories(config / "Scrivo Music");
        platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
        ASSERT_TRUE(hive.setDword(kPreferences, u"AudioAPI", kNullDestination));
        ASSERT_TRUE(hive.setDword(kPreferences, u"AppLogMask", 513));
        ASSERT_TRUE(hive.save());
        std::string error;
        test_support::ProgramOptions options;
        options.environment["XDG_CONFIG_HOME"] = config.string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        main = session->window();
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
    bool logShows(const std::string& pattern)
    {
        const std::regex wanted(pattern);
        return test_support::waitUntil([&] { return std::regex_search(session->errorOutput(), wanted); });
    }
    void shot(const std::string& name)
    {
        now = session->settledPicture();
        ASSERT_TRUE(now);
        keepPicture(*now, name);
    }
    // Input that must change the picture; the settled picture after it kept.
    testing::AssertionResult step(const std::string& name, const std::function<void()>& input)
    {
        session->useWindow(main);
        auto next = program_tests::changedBy(*session, *now, input);
        if (!next)
            return testing::AssertionFailure() << name << ": the input changed nothing";
        now = std::move(next);
        keepPicture(*now, name);
        return testing::AssertionSuccess();
    }
    // The menu bar's title clicked, then the item at the point once the menu is open.
    testing::AssertionResult chooseItem(win::Point title, win::Point item)
    {
        session->useWindow(main);
        session->click(title.x, title.y);
        if (!session->waitForWindow(isPopup))
            return testing::AssertionFailure() << "no menu at " << title.x;
        session->click(item.x, item.y);
        return testing::AssertionSuccess();
    }
    // The titled box that opens becomes the current window, with the focus.
    testing::AssertionResult useBox(const std::string& title)
    {
        auto box = session->waitForWindow([&](const ProgramWindow& w) { return !w.normal && w.title == title; });
        if (!box)
            return testing::AssertionFailure() << "no box \"" << title << "\"; " << session->errorOutput();
        session->useWindow(box->id);
        if (!session->waitForFocus(box->id))
            return testing::AssertionFailure() << "\"" << title << "\" has no focus";
        return testing::AssertionSuccess();
    }
    bool onlyTheScoreWindow()
    {
        return session->waitForWindow([&](const ProgramWindow&) { return session->windows().size() == 1; })
            .has_value();
    }
    // Score > Add Title, Header, Footer: the Title style, Add, the text typed in place.
    testing::AssertionResult addTitle(const std::u32string& text)
    {
        if (auto chosen = chooseItem(kScoreMenu, kAddTitleItem); !chosen)
            return chosen;
        if (auto box = useBox("Add Title, Header, or Footer"); !box)
            return box;
        session->useWindow(main);
        session->click(kDialogAdd.x, kDialogAdd.y);
        if (!onlyTheScoreWindow())
            return testing::AssertionFailure() << "the dialog stays";
        now = session->waitForPicture([](Surface& s) { return selectedTextPixels(s) > kLeastSelectedText; });
        if (!now)
            return testing::AssertionFailure() << "no edit box";
        if (!session->type(text))
            return testing::AssertionFailure() << "cannot type the title";
        return step("02-title", [&] { session->key(win::kKeyReturn); });
    }
    // Ctrl+S on the titled score: once the title loses its change mark, the
    // notes the file holds.
    std::string savedNotes()
    {
        session->useWindow(main);
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("Morning Air - Scrivo")) << session->title();
        return notesOf(program_tests::dumpScore(saved));
    }

    fs::path config;
    std::unique_ptr<ProgramSession> session;
    std::uint32_t main = 0;
    program_tests::Picture now;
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
    shot("00-launch-screen");
    ASSERT_TRUE(step("01-score-setup", [&] { session->click(kNewScore.x, kNewScore.y); }));
    ASSERT_TRUE(step("01-woodwinds", [&] { session->moveTo(kWoodwinds.x, kWoodwinds.y); }));
    session->moveTo(kIntoFlyout.x, kIntoFlyout.y);
    ASSERT_TRUE(step("01-flute", [&] {
        session->moveTo(kFlute.x, kFlute.y);
        session->click(kFlute.x, kFlute.y);
    }));
    ASSERT_TRUE(step("01-setup-left", [&] { session->click(kExitSetup.x, kExitSetup.y); }));
    ASSERT_TRUE(addTitle(U"Morning Air"));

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
    session->useWindow(main);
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
    session->useWindow(main);
    shot("09-before-zoom");
    const program_tests::Picture firstView = now;
    ASSERT_TRUE(step("10-zoom-in-menu", [&] { chooseItem(kViewMenu, {kViewItemX, itemY(kZoomInRow)}); }));
    ASSERT_TRUE(step("10-zoom-out-menu", [&] { chooseItem(kViewMenu, {kViewItemX, itemY(kZoomOutRow)}); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "View > Zoom Out";
    ASSERT_TRUE(step("11-zoom-in-key", [&] { session->key('=', win::kControl); }));
    ASSERT_TRUE(step("11-zoom-out-key", [&] { session->key('-', win::kControl); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "Ctrl+-";

    // The continuous view and back to pages down.
    ASSERT_TRUE(step("12-continuous", [&] { chooseItem(kViewMenu, {kViewItemX, itemY(kContinuousRow)}); }));
    ASSERT_TRUE(step("12-pages-down", [&] { chooseItem(kViewMenu, {kViewItemX, itemY(kPagesDownRow)}); }));
    EXPECT_TRUE(program_tests::showsPicture(*session, *firstView, kSameView)) << "View > Pages Down";

    // Measure 2 selected with a double click on its empty space (the
    // staff's lowest space, just right of the barline before it), then the
    // toolbar's Play: the button lights, playback starts in measure 2 on
    // the null destination and the picture moves; Stop holds the window still.
    ASSERT_TRUE(logShows("Dispatcher: loading null destination")) << session->errorOutput();
    staff = staffOf(*now, kScoreViewTop, kViewLeft, kViewRight);
    ASSERT_EQ(staff.barlines.size(), 4u);
    const int lowestSpace = staff.bottom - (staff.bottom - staff.top) / 8;
    ASSERT_TRUE(step("13-measure-2-selected", [&] {
        session->doubleClick(staff.barlines[0].right + 3, lowestSpace);
    }));
    const program_tests::Picture selected = now;
    const Transport transport = transportAt(now->width());
    session->click(transport.play.centre().x, transport.play.centre().y);
    std::shared_ptr<Surface> playing = session->waitForFirstPicture(
        [&](Surface& s) { return changedIn(s, *selected, transport.play) > kPlayLit; });
    ASSERT_TRUE(playing) << "the play button stays dark; " << session->errorOutput();
    keepPicture(*playing, "14-playing");
    // The dispatcher starts at measure 2's marker.
    std::smatch marker;
    const std::string savedDump = program_tests::dumpScore(saved);
    ASSERT_TRUE(std::regex_search(savedDump, marker, std::regex(R"(Marker point packet \[Marker (\d+) m2\])")));
    EXPECT_TRUE(logShows(" " + marker[1].str() + "/0/1 First score position")) << session->errorOutput();
    // The play cursor leaves measure 2's first note for the next ones;
    // measure 1 stays as it was.
    const Box firstMeasure{kViewLeft, staff.top - kAroundStaff, staff.barlines[0].left - 1, staff.bottom + kAroundStaff};
    const Box restOfSecond{staff.barlines[0].right + kPastFirstNote, staff.top - kAroundStaff, staff.barlines[1].left - 1,
                           staff.bottom + kAroundStaff};
    std::shared_ptr<Surface> moved =
        session->waitForFirstPicture([&](Surface& s) { return changedIn(s, *playing, restOfSecond) > kCursorMoved; });
    ASSERT_TRUE(moved) << "the play cursor stands still";
    keepPicture(*moved, "14-playing-later");
    EXPECT_EQ(changedIn(*moved, *selected, firstMeasure), 0u) << "measure 1 changes";

    session->click(transport.stop.centre().x, transport.stop.centre().y);
    EXPECT_TRUE(session->holdsStill(kStillMs)) << "playback goes on";
    shot("15-stopped");

    // Closed and reopened from File > Open Recent.
    const std::string music = program_tests::scoreMusic(program_tests::dumpScore(saved));
    ASSERT_TRUE(step("16-closed", [&] { session->key('w', win::kControl); }));
    session->click(kFileMenu.x, kFileMenu.y);
    ASSERT_TRUE(session->waitForWindow(isPopup)) << "no File menu";
    shot("17-file-menu");
    ASSERT_TRUE(step("17-recent-list", [&] { session->click(kMenuItemX, itemY(kOpenRecentRow)); }));
    // The submenu names the saved file, not its placeholder "(recent)": its
    // text reaches far right of where the placeholder ends.
    std::size_t nameInk = 0;
    for (int y = itemY(kOpenRecentRow) - 7; y <= itemY(kOpenRecentRow) + 7; ++y)
        for (int x = kRecentNameFrom; x < kRecentNameTo; ++x)
            nameInk += isInk(now->pixelAt(x, y));
    EXPECT_GT(nameInk, kLeastNameInk) << "Open Recent does not show the file";
    session->click(kRecentEntryX, itemY(kOpenRecentRow));
    const auto reopened = session->waitForWindow(
        [](const ProgramWindow& w) { return w.normal && w.title == "Morning Air - Scrivo"; });
    ASSERT_TRUE(reopened) << "the score is not reopened; " << session->errorOutput();
    main = reopened->id;
    session->useWindow(main);
    shot("18-reopened");
    EXPECT_EQ(program_tests::scoreMusic(program_tests::dumpScore(saved)), music);

    // File > Print to PDF: one page with the title once and four measures.
    ASSERT_TRUE(chooseItem(kFileMenu, {kMenuItemX, itemY(kPrintToPdfRow)}));
    ASSERT_TRUE(useBox("Save As"));
    const fs::path pdf = session->folder() / "Morning Air print.pdf";
    ASSERT_TRUE(session->type(pdf.u32string()));
    session->key(win::kKeyReturn);
    session->useWindow(main);
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }))
        << session->errorOutput();
    ASSERT_TRUE(onlyTheScoreWindow());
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
    keepPicture(*printed, "19-pdf-page");
    const Staff_ink printedStaff = staffOf(*printed, 0, printed->width() / 4, printed->width() * 3 / 4);
    EXPECT_EQ(printedStaff.barlines.size(), 4u) << "four measures: three barlines and the final one";

    // File > Export MusicXML, its proposed name taken; the program's own
    // reader makes a score of it again.
    ASSERT_TRUE(chooseItem(kFileMenu, {kMenuItemX, itemY(kExportMusicXmlRow)}));
    auto exportBox = session->waitForWindow([](const ProgramWindow& w) { return !w.normal && !w.title.empty(); });
    ASSERT_TRUE(exportBox) << "no export dialog";
    session->useWindow(exportBox->id);
    ASSERT_TRUE(session->waitForFocus(exportBox->id));
    shot("20-export-dialog");
    const fs::path exported = session->folder() / "Morning Air.xml";
    session->key(win::kKeyReturn);
    session->useWindow(main);
    ASSERT_TRUE(test_support::waitUntil([&] { return fs::exists(exported) && fs::file_size(exported) > 0; }))
        << session->errorOutput();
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
