// The built program started without a score, on a private X server: the
// launch screen, its New Score into Score Setup with the mode strip, whose
// click leaves; the rehearsal playlist over a score with marks, its row and
// "Cut" box; the text-format bar's Bold on a selected text.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/pixel_at.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

namespace win = platform::window;
using Surface = platform::gfx::RasterSurface;
using test_support::ProgramSession;

// Colours of the images the build draws (tools/make-resources).
constexpr std::uint32_t kLaunchPlate = 0xFFE9EDF1u;
constexpr std::uint32_t kBigButton = 0xFFC4D3E2u;
constexpr std::uint32_t kStripFrame = 0xFF303030u;
constexpr std::uint32_t kStoreBadge = 0xFF101010u;
constexpr std::uint32_t kMakerInk = 0xFF2A3C5Au;
// The help button's and the four network buttons' discs.
constexpr std::uint32_t kRoundButtons[] = {0xFF3A7A3Au, 0xFF3B5998u, 0xFF1DA1F2u, 0xFFCC1010u, 0xFF1AB7EAu};

struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool found() const { return left >= 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The bounding box of the pixels of exactly that colour.
Box boxOf(Surface& s, std::uint32_t colour)
{
    Box box;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (test_support::pixelAt(s, x, y) != colour)
                continue;
            if (!box.found()) {
                box = {x, y, x, y};
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

int countIn(Surface& s, const Box& box, const std::function<bool(std::uint32_t)>& test)
{
    int n = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            n += test(test_support::pixelAt(s, x, y));
    return n;
}

bool whiteMark(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) > 0xF0 && (p & 0xFF) > 0xF0;
}

// The launch screen stands when its plate, between its bands, is 700
// pixels wide.
bool launchScreenShown(Surface& s)
{
    const Box plate = boxOf(s, kLaunchPlate);
    return plate.found() && plate.width() == 700 && plate.height() > 400;
}

// The first row that the strip's frame line crosses nearly whole.
std::optional<int> stripLine(Surface& s)
{
    for (int y = 0; y < s.height() / 2; ++y) {
        int run = 0;
        for (int x = 0; x < s.width(); ++x)
            run += test_support::pixelAt(s, x, y) == kStripFrame;
        if (run > s.width() * 9 / 10)
            return y;
    }
    return std::nullopt;
}

// The light orange box the strip draws under the pointer.
int hoverBoxPixels(Surface& s)
{
    int count = 0;
    for (int y = 0; y < s.height() / 3; ++y)
        for (int x = 0; x < s.width(); ++x) {
            const std::uint32_t p = test_support::pixelAt(s, x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            count += r > 245 && g > 212 && g < 232 && b > 168 && b < 192;
        }
    return count;
}

// The launch screen (plate 700 x 550) differs from the view behind it in
// some 385000 pixels; Score Setup replaces it with the parts' rows, the
// link palette and the strip (23 rows across the view, some 23000); leaving
// takes the strip and the rows away. Each golden allows 3000.
const test_support::PixelTolerance kPanelStep = program_tests::atMost(3000);

TEST(ProgramPanels, LaunchScreenNewScoreAndTheScoreSetupStrip)
{
    std::string error;
    test_support::ProgramOptions options;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    auto launch = session->waitForPicture(launchScreenShown);
    ASSERT_TRUE(launch) << "no launch screen; " << session->errorOutput();
    // Its twin: the view's empty ground alone.
    auto ground = Surface::create(launch->width(), launch->height());
    ASSERT_TRUE(ground);
    ground->canvas().clear(test_support::pixelAt(*launch, launch->width() / 2, launch->height() - 20));
    std::unique_ptr<Surface> shown;
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_launch_screen.png", kPanelStep, *ground, &shown));
    EXPECT_FALSE(stripLine(*shown)) << "no strip on the launch screen";
    // The small buttons show what they are: white lettering on the store
    // badge, the maker's name, a white mark on each round button.
    const Box badge = boxOf(*shown, kStoreBadge);
    ASSERT_TRUE(badge.found()) << "no store badge";
    EXPECT_GT(countIn(*shown, badge, whiteMark), 40) << "the badge's lettering";
    // The plate's lower band, below its light middle.
    const Box plate = boxOf(*shown, kLaunchPlate);
    const Box band{plate.left, plate.bottom + 1, plate.right, std::min(plate.bottom + 70, shown->height() - 1)};
    EXPECT_GT(countIn(*shown, band, [](std::uint32_t p) { return p == kMakerInk; }), 20) << "the maker's name";
    for (const std::uint32_t disc : kRoundButtons) {
        const Box button = boxOf(*shown, disc);
        ASSERT_TRUE(button.found()) << std::hex << disc;
        EXPECT_GT(countIn(*shown, button, whiteMark), 5) << "no mark on the button of " << std::hex << disc;
    }

    // New Score, the first of the three big buttons.
    const Box buttons = boxOf(*shown, kBigButton);
    ASSERT_TRUE(buttons.found());
    ASSERT_GT(buttons.width(), 300) << "three buttons in a row";
    session->click(buttons.left + 30, (buttons.top + buttons.bottom) / 2);
    auto setup = session->waitForPicture([](Surface& s) { return !launchScreenShown(s) && stripLine(s); });
    ASSERT_TRUE(setup) << "Score Setup shows no strip; " << session->errorOutput();
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_score_setup_strip.png", kPanelStep, *shown, &setup));
    const int line = *stripLine(*setup);

    // The pointer over the text lights its box; the click leaves Score Setup.
    const int middle = setup->width() / 2, textRow = line + 13;
    session->moveTo(middle, textRow);
    auto lit = session->waitForPicture([](Surface& s) { return hoverBoxPixels(s) > 200; });
    ASSERT_TRUE(lit) << "no hover box";
    session->moveTo(middle, textRow + 200);
    ASSERT_TRUE(session->waitForPicture([](Surface& s) { return hoverBoxPixels(s) == 0; })) << "the box stays";
    session->click(middle, textRow);
    auto left = session->waitForPicture([](Surface& s) { return !stripLine(s); });
    ASSERT_TRUE(left) << "the strip stays";
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_score_setup_left.png", kPanelStep, *setup));
}

// Three measures of one part, rehearsal marks "A" and "B" over the first two.
constexpr char kMarkedScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <work><work-title>Marks</work-title></work>
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <direction placement="above"><direction-type><rehearsal>A</rehearsal></direction-type></direction>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
    <measure number="2">
      <direction placement="above"><direction-type><rehearsal>B</rehearsal></direction-type></direction>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
    <measure number="3">
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

// The Window menu's title on the bar.
constexpr int kWindowMenuX = 224, kWindowMenuY = 10;

class ProgramPlaylist : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::path(testing::TempDir()) / ("scrivo-playlist-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        const std::filesystem::path xml = m_folder / "marks.musicxml";
        std::ofstream(xml) << kMarkedScore;
        std::string output;
        ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, xml.string(), (m_folder / "marks.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {m_folder / "marks.scrivo"};
        m_session = ProgramSession::start(options, error);
        ASSERT_TRUE(m_session) << error;
    }
    void TearDown() override
    {
        m_session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path m_folder;
    std::unique_ptr<ProgramSession> m_session;
};

// Where the playlist and the text-format bar put their controls on the
// sessions' screen, and the playlist item of the Window menu.
constexpr int kPlaylistItemX = 275, kPlaylistItemY = 189;
constexpr int kRowB_X = 60, kRowB_Y = 74 + program_tests::kToolbarStrip;
constexpr int kCutB_X = 127, kCutB_Y = 74 + program_tests::kToolbarStrip;
constexpr int kMarkA_X = 135, kMarkA_Y = 182 + program_tests::kToolbarStrip;
constexpr int kBold_X = 685, kBold_Y = 72 + program_tests::kToolbarStrip;
// The text-format bar's lists: their middle row, their fields' frame, and
// the first column of the view's scroll bar.
constexpr int kListsRow = 87;
constexpr std::uint32_t kFieldFrame = 0x303030u;
constexpr int kViewRight = 988;

// The playlist (450 x 450) covers some 190000 pixels of the view; a ticked
// box some 40. The text-format bar (275 x 80) some 20000; Bold off changes
// its box and the mark's letter, some 60.
const test_support::PixelTolerance kPlaylistShown = program_tests::atMost(3000);
const test_support::PixelTolerance kBoxTicked = program_tests::atMost(12);
const test_support::PixelTolerance kBarShown = program_tests::atMost(1000);
const test_support::PixelTolerance kBoldOff = program_tests::atMost(10);  // of 40 against the bold bar

// The "Rehearsal" packets of a dump, each with its property lines.
std::vector<std::string> rehearsalLines(const std::string& dump)
{
    std::vector<std::string> out;
    const std::string head = "\n  Rehearsal packet\n";
    std::size_t at = 0;
    while ((at = dump.find(head, at)) != std::string::npos) {
        std::size_t end = at + head.size();
        while (dump.compare(end, 4, "    ") == 0) {
            const std::size_t next = dump.find('\n', end);
            end = next == std::string::npos ? dump.size() : next + 1;
        }
        out.push_back(dump.substr(at + 1, end - at - 1));
        at = end == 0 ? dump.size() : end - 1;
    }
    return out;
}

TEST_F(ProgramPlaylist, RowsGoToTheirMarksAndCutBoxesCutTheSection)
{
    ProgramSession& session = *m_session;
    auto before = session.settledPicture();
    ASSERT_TRUE(before);
    const std::string saved = program_tests::dumpScore(session.scorePath());
    ASSERT_EQ(rehearsalLines(saved).size(), 2u) << saved;

    session.click(kWindowMenuX, kWindowMenuY);
    auto menu = session.waitForChange(*before);
    ASSERT_TRUE(menu) << "no Window menu";
    session.click(kPlaylistItemX, kPlaylistItemY);
    std::unique_ptr<Surface> list;
    ASSERT_TRUE(program_tests::showsGolden(session, "program_playlist_open.png", kPlaylistShown, *before, &list));

    // Row B goes there; its box cuts section B, which the save keeps.
    session.click(kRowB_X, kRowB_Y);
    session.click(kCutB_X, kCutB_Y);
    std::unique_ptr<Surface> ticked;
    ASSERT_TRUE(program_tests::showsGolden(session, "program_playlist_cut.png", kBoxTicked, *list, &ticked));
    ASSERT_TRUE(session.key('s', win::kControl));
    std::vector<std::string> marks;
    ASSERT_TRUE(test_support::waitUntil([&] {
        marks = rehearsalLines(program_tests::dumpScore(session.scorePath()));
        return marks.size() == 2 && marks[1].find("Rehearsal is cut: True") != std::string::npos;
    })) << (marks.size() == 2 ? marks[1] : std::string("marks: ") + std::to_string(marks.size()));
    EXPECT_EQ(marks[0].find("Rehearsal is cut: True"), std::string::npos) << "only B: " << marks[0];
}

TEST_F(ProgramPlaylist, BoldOnASelectedMark)
{
    ProgramSession& session = *m_session;
    auto before = session.settledPicture();
    ASSERT_TRUE(before);
    session.click(kMarkA_X, kMarkA_Y);
    std::unique_ptr<Surface> bar;
    ASSERT_TRUE(program_tests::showsGolden(session, "program_text_format_bar.png", kBarShown, *before, &bar));
    // Both lists, font and size, lie whole inside the view: white fields
    // framed on both sides on their middle row, left of the scroll bar.
    int framedFields = 0;
    for (int x = 400, fieldStart = -1; x < kViewRight; ++x) {
        const std::uint32_t p = test_support::pixelAt(*bar, x, kListsRow) & 0xFFFFFFu;
        const std::uint32_t left = test_support::pixelAt(*bar, x - 1, kListsRow) & 0xFFFFFFu;
        if (p == 0xFFFFFFu && left == kFieldFrame)
            fieldStart = x;
        else if (p == kFieldFrame && left == 0xFFFFFFu && fieldStart >= 0) {
            ++framedFields;
            fieldStart = -1;
        }
    }
    EXPECT_EQ(framedFields, 2) << "the size list is cut off by the view's edge";
    // The mark's style is bold: the box comes ticked, and a click takes it off.
    session.click(kBold_X, kBold_Y);
    ASSERT_TRUE(program_tests::showsGolden(session, "program_text_format_unbold.png", kBoldOff, *bar));
    ASSERT_TRUE(session.key('s', win::kControl));
    std::vector<std::string> marks;
    ASSERT_TRUE(test_support::waitUntil([&] {
        marks = rehearsalLines(program_tests::dumpScore(session.scorePath()));
        return marks.size() == 2 && marks[0].find("Font bold old: False") != std::string::npos;
    })) << (marks.empty() ? std::string("no marks") : marks[0]);
    EXPECT_EQ(marks[1].find("Font bold old"), std::string::npos) << "only the selected mark: " << marks[1];
}

}  // namespace
