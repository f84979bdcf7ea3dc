// The built program opening files from outside, on a private X server: a
// MusicXML file on the command line (also with --screenshot), a MIDI file
// handed over by a second start and a dropped MusicXML file open through the
// import, titled after the file; a folder and a missing file get a box that
// names them and says why, every line of it above the button; without a
// sound device the window shows first, and the failure is told once, in the
// program's words, with neither ALSA's lines nor the driver's on stderr. A
// screenshot run on a file that cannot open ends with the reason; one file
// under another path brings its window forward instead of a second one. A
// score of the user's Scores folder, from the File menu, opens untitled.
#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/fixed_path_lock.h"
#include "tests/support/pixel_at.h"
#include "tests/support/quarters_midi_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/xdnd_source.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace program_open_test {

namespace fs = std::filesystem;
using test_support::ProgramSession;
using test_support::ProgramWindow;
using test_support::TempFolder;

// A score's systems hold several thousand pixels of ink, a box's text several
// hundred: each golden allows a small share of its picture, and its twin (the
// same picture with what it guards painted over) must fail it.
const test_support::PixelTolerance kOpenTolerance{24, 0.0015};
// Inside the page, over its first systems and title.
constexpr int kPageBandLeft = 40, kPageBandTop = 70 + program_tests::kToolbarStrip, kPageBandWidth = 500,
              kPageBandHeight = 330;
constexpr std::uint32_t kKeyReturn = 0xff0d;
// The message box at its least: 244 x 71 template units.
constexpr int kSmallestBoxHeight = 115;
// Window pixels of a spot of the demo's first flute measure, left of where
// a centred message box stands.
constexpr platform::window::Point kDemoFluteMeasure1 = program_tests::inScoreView(230, 210);

// Two parts of two measures.
constexpr char kTwoBarsMusicXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <work><work-title>Two Bars</work-title></work>
  <part-list>
    <score-part id="P1"><part-name>Oboe</part-name></score-part>
    <score-part id="P2"><part-name>Bassoon</part-name></score-part>
  </part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>G</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
  </part>
  <part id="P2">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>F</sign><line>4</line></clef></attributes>
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration><type>half</type></note>
      <note><pitch><step>G</step><octave>2</octave></pitch><duration>2</duration><type>half</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

fs::path writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

fs::path writeTwoBars(const fs::path& path)
{
    return writeFile(path, kTwoBarsMusicXml);
}

// C D E F in quarters.
fs::path writeFourQuarters(const fs::path& path)
{
    return writeFile(path, test_support::quartersMidiFile({60, 62, 64, 65}));
}

// The hand-over's folder, known to the test so that a second start finds
// the first.
std::map<std::string, std::string> handOverEnvironment(const TempFolder& temp)
{
    const fs::path runtime = temp.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    return {{"XDG_RUNTIME_DIR", runtime.string()}};
}

// A second start of the program with the path, on the first one's runtime
// folder; true when it ended with 0.
bool startSecond(ProgramSession& session, const std::map<std::string, std::string>& environment,
                 const std::string& path)
{
    std::vector<std::string> argv = {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + session.home().string(),
                                     "DISPLAY=" + session.displayName()};
    for (const auto& [name, value] : environment)
        argv.push_back(name + "=" + value);
    argv.push_back(test_support::scrivoProgramPath().string());
    argv.push_back(path);
    std::string output;
    return runTool(argv, output);
}

std::optional<ProgramWindow> waitForScoreWindow(ProgramSession& session, const std::string& title)
{
    return session.waitForWindow([&](const ProgramWindow& w) { return w.normal && w.title == title; });
}

std::optional<ProgramWindow> waitForBox(ProgramSession& session)
{
    return session.waitForWindow([](const ProgramWindow& w) { return !w.normal; });
}

bool boxShown(ProgramSession& session)
{
    for (const ProgramWindow& w : session.windows())
        if (!w.normal)
            return true;
    return false;
}

// True once no box is mapped, false at the limit.
bool waitForNoBox(ProgramSession& session, int timeoutMs = ProgramSession::kWaitMs)
{
    return test_support::waitUntil([&] { return !boxShown(session); }, timeoutMs / 1000.0);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What a message box shows, read from its pixels: the runs of rows that
// hold dark pixels (text lines, and last the button with its frame), and the
// text lines grouped into paragraphs where a blank line parts them.
struct Box_layout {
    struct Band {
        int top = 0, bottom = 0;  // rows [top, bottom)
    };
    std::vector<std::vector<Band>> paragraphs;
    Band button;
    bool valid = false;
};

Box_layout readBoxLayout(platform::gfx::RasterSurface& box)
{
    // Wider than the gap between two lines of a paragraph, narrower than a
    // blank line.
    constexpr int kParagraphGap = 10;
    constexpr int kMargin = 4;
    const auto dark = [](std::uint32_t argb) {
        const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        return (r * 299 + g * 587 + b * 114) / 1000 < 128;
    };
    std::vector<Box_layout::Band> bands;
    bool inBand = false;
    for (int y = 0; y < box.height(); ++y) {
        bool any = false;
        for (int x = kMargin; x < box.width() - kMargin && !any; ++x)
            any = dark(test_support::pixelAt(box, x, y));
        if (any && !inBand)
            bands.push_back({y, y + 1});
        else if (any)
            bands.back().bottom = y + 1;
        inBand = any;
    }
    Box_layout layout;
    if (bands.size() < 2)
        return layout;
    layout.button = bands.back();
    bands.pop_back();
    for (const Box_layout::Band& band : bands) {
        if (layout.paragraphs.empty() || band.top - layout.paragraphs.back().back().bottom > kParagraphGap)
            layout.paragraphs.emplace_back();
        layout.paragraphs.back().push_back(band);
    }
    layout.valid = true;
    return layout;
}

// The picture matches the golden, and the same picture with the band that
// holds what the golden guards painted white (its twin) does not.
testing::AssertionResult showsGolden(platform::gfx::RasterSurface& shot, const char* golden, int left, int top,
                                     int width, int height)
{
    const std::filesystem::path path = testDataFolder() / golden;
    auto result = test_support::matchesGolden(shot, path, kOpenTolerance);
    if (!result)
        return result;
    auto twin = test_support::croppedPicture(shot, 0, 0, shot.width(), shot.height());
    if (!twin)
        return testing::AssertionFailure() << "no twin";
    test_support::blankRect(*twin, left, top, width, height, 0xFFFFFFFF);
    return test_support::differsFromGolden(*twin, path, kOpenTolerance);
}

testing::AssertionResult showsScoreGolden(platform::gfx::RasterSurface& shot, const char* golden)
{
    return showsGolden(shot, golden, kPageBandLeft, kPageBandTop, kPageBandWidth, kPageBandHeight);
}

// The current window's picture once it matches the golden (a window that
// opens later takes its size and paints in its own time), else as it is.
std::unique_ptr<platform::gfx::RasterSurface> pictureLike(ProgramSession& session, const char* golden)
{
    const auto expected = test_support::readGolden(testDataFolder() / golden);
    std::unique_ptr<platform::gfx::RasterSurface> shot;
    if (expected && !test_support::updatingGoldens())
        shot = session.waitForPicture([&](platform::gfx::RasterSurface& s) {
            return test_support::withinTolerance(s, *expected, kOpenTolerance);
        });
    return shot ? std::move(shot) : session.settledPicture();
}

// The box's picture against the golden, and its text in the given number of
// paragraphs, every line above the button.
void expectWholeMessage(ProgramSession& session, const ProgramWindow& box, std::size_t paragraphs, const char* golden)
{
    session.useWindow(box.id);
    ASSERT_TRUE(session.waitForFocus(box.id));
    auto shot = session.settledPicture();
    ASSERT_TRUE(shot);
    const Box_layout layout = readBoxLayout(*shot);
    ASSERT_TRUE(layout.valid) << "no text or no button in the box";
    // The twin: the box with its text painted over.
    EXPECT_TRUE(showsGolden(*shot, golden, 0, 0, shot->width(), layout.button.top));
    EXPECT_EQ(layout.paragraphs.size(), paragraphs) << "a paragraph is cut or missing";
    EXPECT_LT(layout.paragraphs.back().back().bottom, layout.button.top) << "the last line runs under the button";
}

// The box's OK button: centred, its middle 15 template units above the bottom.
void clickBoxButton(ProgramSession& session, const ProgramWindow& box)
{
    session.useWindow(box.id);
    session.click(box.frame.width / 2, box.frame.height - 24);
}

TEST(ProgramOpen, AMusicXmlFileOnTheCommandLineOpensThroughTheImport)
{
    TempFolder temp("scrivo-open");
    test_support::ProgramOptions options;
    options.scores = {writeTwoBars(temp.path() / "two-bars.musicxml")};
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    // Titled after the file; an import counts as changed until it is saved.
    EXPECT_TRUE(session->waitForTitle("two-bars* - Scrivo")) << session->title() << session->errorOutput();
    auto shot = pictureLike(*session, "program_open_musicxml.png");
    ASSERT_TRUE(shot);
    // "Two Bars" over the oboe's and the bassoon's two measures.
    EXPECT_TRUE(showsScoreGolden(*shot, "program_open_musicxml.png"));
    EXPECT_FALSE(boxShown(*session)) << "no message";
}

TEST(ProgramOpen, TheScreenshotOfAMusicXmlFileShowsTheImportedScore)
{
    TempFolder temp("scrivo-open");
    const fs::path png = temp.path() / "shot.png";
    test_support::ProgramOptions options;
    options.arguments = {"--screenshot", png.string()};
    options.scores = {writeTwoBars(temp.path() / "two-bars.musicxml")};
    options.wait_for_window = false;
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    ASSERT_EQ(session->waitForExit(), 0) << session->errorOutput();
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = platform::gfx::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(picture) << "no screenshot written";
    std::vector<std::uint32_t> pixels = picture->pixels();
    auto surface = platform::gfx::RasterSurface::createOver(pixels.data(), picture->width(), picture->height());
    ASSERT_TRUE(surface);
    // The frame's first paint: the imported "Two Bars", not the empty ground,
    // as the window shows it.
    EXPECT_TRUE(showsScoreGolden(*surface, "program_open_musicxml.png"));
}

// What the import could not keep is told once the imported score shows: a
// box in the window, stderr in a screenshot run.
TEST(ProgramOpen, AnImportsWarningsAreToldWhenItsScoreShows)
{
    std::string lossy = kTwoBarsMusicXml;
    const std::string bassoonStart = "<clef><sign>F</sign><line>4</line></clef></attributes>";
    const std::size_t at = lossy.find(bassoonStart);
    ASSERT_NE(at, std::string::npos);
    lossy.insert(at + bassoonStart.size(),
                 "<figured-bass><figure><figure-number>6</figure-number></figure><duration>2</duration>"
                 "</figured-bass>");
    const char* told = "figured-bass figure";
    {
        SCOPED_TRACE("screenshot run");
        TempFolder temp("scrivo-open");
        const fs::path png = temp.path() / "shot.png";
        test_support::ProgramOptions options;
        options.arguments = {"--screenshot", png.string()};
        options.scores = {writeFile(temp.path() / "figures.musicxml", lossy)};
        options.wait_for_window = false;
        std::string error;
        auto session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        ASSERT_EQ(session->waitForExit(), 0) << session->errorOutput();
        EXPECT_TRUE(fs::exists(png));
        EXPECT_EQ(occurrences(session->errorOutput(), told), 1u) << session->errorOutput();
    }
    {
        SCOPED_TRACE("window");
        TempFolder temp("scrivo-open");
        test_support::ProgramOptions options;
        options.scores = {writeFile(temp.path() / "figures.musicxml", lossy)};
        options.wait_for_window = false;
        std::string error;
        auto session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        // The warnings' box stands over the progress box that names the step,
        // before the score's window shows.
        std::optional<ProgramWindow> box;
        ASSERT_TRUE(test_support::waitUntil([&] {
            const std::vector<ProgramWindow> shown = session->windows();
            if (shown.size() < 2)
                return false;
            box = shown.back();
            return true;
        })) <<
            [&] {
                std::string list;
                for (const ProgramWindow& w : session->windows())
                    list += std::to_string(w.id) + " '" + w.title + "' " + std::to_string(w.frame.width) + "x" +
                            std::to_string(w.frame.height) + (w.normal ? " normal\n" : "\n");
                return list;
            }()
            << session->errorOutput();
        // "MusicXML: 1 figured-bass figure was not imported"
        expectWholeMessage(*session, *box, 1, "program_open_import_warnings.png");
        clickBoxButton(*session, *box);
        EXPECT_TRUE(waitForScoreWindow(*session, "figures* - Scrivo")) << session->errorOutput();
        EXPECT_TRUE(waitForNoBox(*session));
    }
}

// A score file, a MusicXML file and a path that cannot be opened, each in
// its own way: a screenshot run on it says why on stderr and fails at once.
TEST(ProgramOpen, TheScreenshotOfAFileThatCannotOpenEndsTheRunWithTheReason)
{
    struct Case {
        const char* name;
        std::string bytes;  // the file's contents; a folder when empty
        const char* reason;
    };
    const Case cases[] = {
        {"damaged.scrivo", std::string("qelb\0\0\0\x04head\0\0\0\0\x7f", 17), "damaged.scrivo could not be opened."},
        {"noise.scrivo", std::string(64, 'z'), "The data in this file could not be recognized."},
        {"cut.musicxml", std::string(kTwoBarsMusicXml).substr(0, 300), "cut.musicxml could not be opened."},
        {"folder.scrivo", "", "It is a folder, not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp("scrivo-open");
        const fs::path png = temp.path() / "shot.png";
        const fs::path file = temp.path() / c.name;
        test_support::ProgramOptions options;
        options.arguments = {"--screenshot", png.string()};
        if (c.bytes.empty()) {
            fs::create_directory(file);
            options.arguments.push_back(file.string());
        } else {
            options.scores = {writeFile(file, c.bytes)};
        }
        options.wait_for_window = false;
        std::string error;
        auto session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        const std::optional<int> code = session->waitForExit();
        ASSERT_TRUE(code) << "the run never ended";
        EXPECT_NE(*code, 0);
        // Nobody answers a box in this run: the reason is on stderr.
        EXPECT_NE(session->errorOutput().find(c.reason), std::string::npos) << session->errorOutput();
        EXPECT_FALSE(fs::exists(png));
    }
}

// One file opens in one window, however the path to it is written.
TEST(ProgramOpen, TheSameScoreUnderAnotherPathBringsItsWindowForward)
{
    TempFolder temp("scrivo-open");
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore("etude-for-two.scrivo"),
                      test_support::demoScore("evening-promenade.scrivo")};
    options.environment = handOverEnvironment(temp);
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const auto etude = waitForScoreWindow(*session, "etude-for-two - Scrivo");
    const auto promenade = waitForScoreWindow(*session, "evening-promenade - Scrivo");
    ASSERT_TRUE(etude && promenade) << session->errorOutput();
    const fs::path score = session->scorePath(0);
    const fs::path link = session->folder() / "linked.scrivo";
    fs::create_symlink(score, link);
    const auto normalWindows = [&] {
        std::vector<ProgramWindow> normal;
        for (const ProgramWindow& w : session->windows())
            if (w.normal)
                normal.push_back(w);
        return normal;
    };
    // Stacking order puts the top window last.
    const auto onTop = [&](std::uint32_t id) {
        return test_support::waitUntil([&] {
            const std::vector<ProgramWindow> normal = normalWindows();
            return !normal.empty() && normal.back().id == id;
        });
    };
    const std::pair<const char*, fs::path> forms[] = {
        {"through ..", score.parent_path() / ".." / score.parent_path().filename() / score.filename()},
        {"relative to the second start's folder", fs::relative(score, fs::current_path())},
        {"a symbolic link", link},
    };
    for (const auto& [what, path] : forms) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(startSecond(*session, options.environment, session->scorePath(1).string()));
        ASSERT_TRUE(onTop(promenade->id));
        ASSERT_TRUE(startSecond(*session, options.environment, path.string()));
        EXPECT_TRUE(onTop(etude->id)) << "the etude's window did not come forward";
        EXPECT_TRUE(session->waitForFocus(etude->id));
        EXPECT_EQ(normalWindows().size(), 2u) << "a second window on the same file";
    }
    EXPECT_FALSE(boxShown(*session)) << "no message";
}

TEST(ProgramOpen, AMidiFileHandedOverOpensInTheRunningInstance)
{
    TempFolder temp("scrivo-open");
    test_support::ProgramOptions options;
    options.scores = {writeTwoBars(temp.path() / "two-bars.musicxml")};
    options.environment = handOverEnvironment(temp);
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->waitForTitle("two-bars* - Scrivo")) << session->title();
    const fs::path midi = writeFourQuarters(session->folder() / "handed-over.mid");

    EXPECT_TRUE(startSecond(*session, options.environment, midi.string())) << "the second start ends at once";
    const auto opened = waitForScoreWindow(*session, "handed-over* - Scrivo");
    ASSERT_TRUE(opened) << session->errorOutput();
    session->useWindow(opened->id);
    auto shot = pictureLike(*session, "program_open_midi.png");
    ASSERT_TRUE(shot);
    // The piano's staves with the four quarters C D E F, quantized into
    // notes by the import.
    EXPECT_TRUE(showsScoreGolden(*shot, "program_open_midi.png"));
    EXPECT_FALSE(boxShown(*session)) << "no message";
}

TEST(ProgramOpen, ADroppedMusicXmlFileOpensThroughTheImport)
{
    std::string error;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const fs::path xml = writeTwoBars(session->folder() / "two-bars.musicxml");
    auto source = test_support::XdndSource::connect(session->displayName(), error);
    ASSERT_TRUE(source) << error;
    const platform::window::Rect frame = session->frame();
    const int x = frame.x + frame.width / 2, y = frame.y + frame.height / 2;
    const std::uint32_t target = source->awareWindowAt(x, y);
    ASSERT_EQ(target, session->window());
    source->setData("file://" + xml.string() + "\r\n");
    source->enter(target, {"text/uri-list"});
    source->position(x, y);
    ASSERT_TRUE(source->waitForStatus(5000));
    source->drop();
    ASSERT_TRUE(source->waitForFinished(5000));
    EXPECT_TRUE(source->succeeded);
    const auto opened = waitForScoreWindow(*session, "two-bars* - Scrivo");
    ASSERT_TRUE(opened) << session->errorOutput();
    session->useWindow(opened->id);
    // A second window of the running instance, placed and sized as such.
    auto shot = pictureLike(*session, "program_open_dropped.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(showsScoreGolden(*shot, "program_open_dropped.png"));
    EXPECT_FALSE(boxShown(*session)) << "no message";
}

TEST(ProgramOpen, AFolderOnTheCommandLineIsRefusedWithTheReason)
{
    // A fixed place, so that the message names the same path each run.
    const fs::path folder = "/tmp/scrivo-open-a-folder.scrivo";
    const test_support::FixedPathLock lock(folder);
    fs::create_directories(folder);
    test_support::ProgramOptions options;
    options.arguments = {folder.string()};
    options.wait_for_window = false;
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const auto box = waitForBox(*session);
    ASSERT_TRUE(box) << session->errorOutput();
    // "The file /tmp/scrivo-open-a-folder.scrivo could not be opened." and
    // "It is a folder, not a file."
    expectWholeMessage(*session, *box, 2, "program_open_folder_refused.png");
    ASSERT_TRUE(session->key(kKeyReturn));
    // Then the window, empty, that the user can close.
    EXPECT_TRUE(waitForScoreWindow(*session, "Scrivo")) << session->errorOutput();
    fs::remove_all(folder);
}

TEST(ProgramOpen, EveryLineOfAHandOverFailureShowsAboveTheButton)
{
    TempFolder temp("scrivo-open");
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    options.environment = handOverEnvironment(temp);
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t main = session->window();
    // A name that wraps over three lines, in a folder that does not exist.
    const fs::path missing = "/tmp/scrivo-no-such-folder/" + std::string(150, 'a') + ".scrivo";
    ASSERT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_TRUE(startSecond(*session, options.environment, missing.string()));
    // The new window's thread asks before it has a frame to show: its box
    // stands alone.
    const auto box = session->waitForWindow([&](const ProgramWindow& w) { return w.id != main; });
    ASSERT_TRUE(box) << session->errorOutput();
    EXPECT_GT(box->frame.height, kSmallestBoxHeight) << "the box grew for the text";
    // The path that could not be opened, a blank line, the reader's reason.
    expectWholeMessage(*session, *box, 2, "program_open_missing_refused.png");
    ASSERT_TRUE(session->key(kKeyReturn));
    // Then the new window, empty, that the user can close.
    EXPECT_TRUE(session->waitForWindow([&](const ProgramWindow& w) {
        return w.normal && w.title == "Scrivo" && w.id != box->id;
    })) << session->errorOutput();
}

TEST(ProgramOpen, WithoutASoundDeviceTheWindowShowsFirstAndTheFailureIsToldOnce)
{
    TempFolder temp("scrivo-open");
    // ALSA's default device is a card that does not exist.
    const fs::path home = temp.path() / "home";
    fs::create_directories(home);
    std::ofstream(home / ".asoundrc") << "pcm.!default { type hw card 99 }\n";
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    options.environment = handOverEnvironment(temp);
    options.environment["HOME"] = home.string();
    std::string error;
    // The score window maps and paints while the notice is to come.
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t main = session->window();
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo");
    const auto box = waitForBox(*session);
    ASSERT_TRUE(box) << session->errorOutput();
    bool both = false;
    for (const ProgramWindow& w : session->windows())
        both |= w.id == main;
    EXPECT_TRUE(both) << "the window stays mapped beside the notice";
    // "The audio device could not be opened.", what failed, what to do.
    expectWholeMessage(*session, *box, 3, "program_open_audio_notice.png");

    // The window takes the user's input while the notice is up.
    session->useWindow(main);
    ASSERT_TRUE(session->settledPicture());
    auto before = session->screenshot();
    ASSERT_TRUE(before);
    session->click(kDemoFluteMeasure1.x, kDemoFluteMeasure1.y);
    EXPECT_TRUE(session->waitForChange(*before)) << "the click reached the score";

    const std::string printed = session->errorOutput();
    EXPECT_EQ(occurrences(printed, "The audio device could not be opened."), 1u) << printed;
    EXPECT_NE(printed.find("connect a sound device"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("DirectSound"), std::string::npos) << printed;

    clickBoxButton(*session, *box);
    ASSERT_TRUE(waitForNoBox(*session)) << "OK closes the notice";
    // An import later tells nothing again.
    const fs::path xml = writeTwoBars(session->folder() / "two-bars.musicxml");
    EXPECT_TRUE(startSecond(*session, options.environment, xml.string()));
    const auto imported = waitForScoreWindow(*session, "two-bars* - Scrivo");
    ASSERT_TRUE(imported) << session->errorOutput();
    session->useWindow(imported->id);
    ASSERT_TRUE(session->settledPicture());
    EXPECT_FALSE(boxShown(*session)) << "the failure is told once a run";
    EXPECT_EQ(occurrences(session->errorOutput(), "The audio device could not be opened."), 1u);
}

}  // namespace program_open_test

namespace {

namespace win = platform::window;

// Window pixels of the File menu's title and of the user's scores submenu,
// which stands after "Open Recent"; its first item opens beside it.
constexpr win::Point kFileMenuTitle{16, 10};
constexpr win::Point kScoresSubmenu{80, 123};
constexpr win::Point kFirstScore{300, 123};

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A score of the user's Scores folder, chosen from the File menu while the
// demo is open: a second window with a new untitled document; the listed
// file stays as it was.
TEST(ProgramScoresMenu, AUsersScoreOpensAsANewUntitledDocument)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("scrivo-user-scores-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path scores = folder / "data" / "Scrivo Music" / "Scrivo 0" / "Scores";
    std::filesystem::create_directories(scores);
    std::filesystem::copy_file(test_support::demoScore(), scores / "Quartet.scrivo");
    const std::string listed = fileBytes(scores / "Quartet.scrivo");

    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    options.environment["XDG_DATA_HOME"] = (folder / "data").string();
    std::string error;
    auto session = test_support::ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    const std::uint32_t demo = session->window();
    auto shown = session->settledPicture();
    ASSERT_TRUE(shown);
    session->click(kFileMenuTitle.x, kFileMenuTitle.y);
    auto menu = session->waitForChange(*shown);
    ASSERT_TRUE(menu) << "the File menu opens";
    session->click(kScoresSubmenu.x, kScoresSubmenu.y);
    ASSERT_TRUE(session->waitForChange(*menu)) << "the scores submenu opens";
    session->click(kFirstScore.x, kFirstScore.y);

    const auto second = session->waitForWindow([&](const test_support::ProgramWindow& w) {
        return w.normal && w.id != demo && w.title.rfind("Untitled", 0) == 0;
    });
    ASSERT_TRUE(second) << "a new untitled window; " << session->errorOutput();
    EXPECT_EQ(second->title.find("Quartet"), std::string::npos) << second->title;
    bool demoStays = false;
    for (const test_support::ProgramWindow& w : session->windows())
        demoStays = demoStays || (w.id == demo && w.title == "etude-for-two - Scrivo");
    EXPECT_TRUE(demoStays) << "the demo keeps its window";
    EXPECT_EQ(fileBytes(scores / "Quartet.scrivo"), listed);

    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
