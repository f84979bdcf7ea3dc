// The built program on the demo, on a private X server with the null
// destination: a range played from the keyboard silences the staves outside
// it in the real dispatcher (its log read back), Escape stops it; the insert
// key in note mode sounds the note at the pointer and its release stops it;
// File > Export MIDI... writes through the drawn save dialog the bytes the
// converter writes for the demo.
#include "platform/registry.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using test_support::ProgramSession;

constexpr std::uint32_t kTransportKeySpace = 0x20;
constexpr std::uint32_t kTransportKeyReturn = 0xff0d;
// The flute's first note of measure 2 (the caret stays on the flute at the
// score's start), and a place on the flute's staff in measure 1.
constexpr win::Point kTransportFluteNote = program_tests::inScoreView(252, 204);
constexpr win::Point kTransportStaffSpace = program_tests::inScoreView(200, 204);
// Window pixels of the menu bar's File title and of "Export MIDI...".
constexpr win::Point kTransportFileTitle{16, 10};
constexpr win::Point kTransportExportMidi{60, 277};
// The playing picture against the still one: the play cursor and the
// highlighted notes differ by hundreds of pixels; a repaint's stray few
// stay below this.
const test_support::PixelTolerance kTransportStill = program_tests::atMost(10, 8);

// The converter's run with the sound library of the source tree and a
// private home of its own; the test's own variables are put back.
bool runTransportConverter(const fs::path& in, const fs::path& out, const fs::path& home, std::string& output)
{
    const char* names[] = {"SCRIVO_RESOURCES_FOLDER", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    const std::string values[] = {SCRIVO_RESOURCES_FOLDER, home.string(), (home / "config").string(),
                                  (home / "data").string()};
    std::string saved[4];
    bool had[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (const char* value = std::getenv(names[i])) {
            had[i] = true;
            saved[i] = value;
        }
        ::setenv(names[i], values[i].c_str(), 1);
    }
    fs::create_directories(home);
    const bool ran = runTool({SCRIVO_CONVERT_TOOL, in.string(), out.string()}, output);
    for (int i = 0; i < 4; ++i) {
        if (had[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
    return ran;
}

std::string transportFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTransport : public testing::Test {
protected:
    void SetUp() override
    {
        // The log of errors and of the dispatcher ("AppLogMask" 1 | 512),
        // which the tests read back from the program's error output.
        config = fs::temp_directory_path() / ("scrivo-transport-test-" + std::to_string(::getpid())) / "config";
        fs::remove_all(config.parent_path());
        fs::create_directories(config / "Scrivo Music");
        platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
        ASSERT_TRUE(hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"AppLogMask", 513));
        ASSERT_TRUE(hive.save());
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.environment["XDG_CONFIG_HOME"] = config.string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        main = session->window();
    }
    void TearDown() override
    {
        if (session) {
            session->useWindow(main);
            session->requestClose();
            session->waitForExit(5000);
        }
        std::error_code ignored;
        fs::remove_all(config.parent_path(), ignored);
    }
    // Waits until the program's log holds a line that matches.
    bool logShows(const std::string& pattern) { return program_tests::logShows(*session, pattern); }
    std::size_t logCount(const std::string& text) const
    {
        const std::string log = session->errorOutput();
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    fs::path config;
    std::unique_ptr<ProgramSession> session;
    std::uint32_t main = 0;
};

TEST_F(ProgramTransport, ARangePlaysWithOnlyItsStaffAndEscapeStopsIt)
{
    auto opened = session->settledPicture();
    ASSERT_TRUE(opened);
    auto note = program_tests::changedBy(*session, *opened,
                                         [&] { session->click(kTransportFluteNote.x, kTransportFluteNote.y); });
    ASSERT_TRUE(note);
    session->key(win::kKeyRight, win::kShift);
    session->key(win::kKeyRight, win::kShift);
    // The flute's measures 1 and 2 selected, the cello's staff not; the
    // picture of the one note selected is its twin.
    std::unique_ptr<platform::gfx::RasterSurface> range;
    ASSERT_TRUE(program_tests::showsGolden(*session, "program_transport_range.png", kTransportStill, *note, &range));

    ASSERT_TRUE(session->key(kTransportKeySpace));
    // The cello's staff is silenced, the flute's is not.
    EXPECT_TRUE(logShows("Silenced staff 1 of part 2")) << session->errorOutput();
    EXPECT_EQ(logCount("of part 1"), 0u) << session->errorOutput();
    auto playing = session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        return !test_support::pixelsMatch(shot.pixels(), range->pixels(), shot.width(), shot.height(), kTransportStill);
    });
    ASSERT_TRUE(playing) << "playback did not start; " << session->errorOutput();
    auto moving = session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        return !test_support::pixelsMatch(shot.pixels(), playing->pixels(), shot.width(), shot.height(),
                                          kTransportStill);
    });
    ASSERT_TRUE(moving) << "the play cursor did not move";

    ASSERT_TRUE(session->key(win::kKeyEscape));
    // Still for longer than any note of the demo lasts: nothing plays on.
    EXPECT_TRUE(session->holdsStill(1500)) << "Escape did not stop playback";
    // In performance mode Escape is "Jump stop": the cursor holds where
    // the performance was stopped.
}

TEST_F(ProgramTransport, TheInsertKeySoundsTheNoteAtThePointerUntilReleased)
{
    auto opened = session->settledPicture();
    ASSERT_TRUE(opened);
    // "4" chooses the quarter-note tool.
    auto tool = program_tests::changedBy(*session, *opened, [&] {
        session->moveTo(kTransportStaffSpace.x, kTransportStaffSpace.y);
        session->key('4');
    });
    ASSERT_TRUE(tool);
    ASSERT_TRUE(session->key(win::kKeyKpEnter));
    EXPECT_TRUE(logShows("Pitch ([0-9]+) started")) << session->errorOutput();
    std::smatch id;
    const std::string log = session->errorOutput();
    ASSERT_TRUE(std::regex_search(log, id, std::regex("Pitch ([0-9]+) started")));
    EXPECT_TRUE(logShows("Pitch " + id[1].str() + " stopped")) << "the release stops the id kept";
    EXPECT_EQ(session->title(), "etude-for-two - Scrivo") << "the score is not changed";
}

TEST_F(ProgramTransport, APressMovedToAnotherPitchStopsTheFirstNoteForTheSecond)
{
    auto opened = session->settledPicture();
    ASSERT_TRUE(opened);
    auto tool = program_tests::changedBy(*session, *opened, [&] {
        session->moveTo(kTransportStaffSpace.x, kTransportStaffSpace.y);
        session->key('4');
    });
    ASSERT_TRUE(tool);
    // Pressed on the staff, moved up by two staff spaces, released there.
    session->drag(kTransportStaffSpace, {kTransportStaffSpace.x, kTransportStaffSpace.y - 12}, win::Button::left, 6);
    EXPECT_TRUE(logShows("Pitch 1 started")) << session->errorOutput();
    EXPECT_TRUE(logShows("Pitch 1 stopped[^]*Pitch 2 started"))
        << "the first pitch stops before the second sounds; " << session->errorOutput();
    EXPECT_EQ(logCount("Pitch 1 started"), 1u) << "moving within one pitch sounds it once";
}

TEST_F(ProgramTransport, ExportMidiWritesTheConvertersBytesThroughTheSaveDialog)
{
    const fs::path expected = session->folder() / "converted.mid";
    std::string output;
    ASSERT_TRUE(runTransportConverter(session->scorePath(), expected, session->folder() / "convert-home", output))
        << output;
    ASSERT_FALSE(transportFileBytes(expected).empty());

    session->click(kTransportFileTitle.x, kTransportFileTitle.y);
    ASSERT_TRUE(session->waitForWindow([](const test_support::ProgramWindow& w) {
        return !w.normal && w.title.empty();
    })) << "the menu opens";
    session->click(kTransportExportMidi.x, kTransportExportMidi.y);
    auto dialog =
        session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Save As"; });
    ASSERT_TRUE(dialog) << session->errorOutput();
    session->useWindow(dialog->id);
    ASSERT_TRUE(session->waitForFocus(dialog->id));
    ASSERT_TRUE(session->type(U"exported.mid"));
    ASSERT_TRUE(session->key(kTransportKeyReturn));
    session->useWindow(main);

    const fs::path exported = session->folder() / "exported.mid";
    ASSERT_TRUE(test_support::waitUntil([&] {
        std::error_code error;
        return fs::is_regular_file(exported, error) &&
               transportFileBytes(exported).size() == transportFileBytes(expected).size();
    })) << session->errorOutput();
    EXPECT_EQ(transportFileBytes(exported), transportFileBytes(expected));
}

}  // namespace
