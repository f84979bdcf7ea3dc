// The built program on the ensemble demo, whose master has insert slots:
// the mixer console puts effects into slots through the server's input
// and opens their windows.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/registry.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"
#include "ui-win32/dialogs/command_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;

// In the console's window: the group column's Bus toggle; with the buses
// hidden, the master's strip stands right of the five instruments, its
// insert slots 1 to 4 under its name (slot 1 holds the demo's limiter).
constexpr win::Point kBusToggle{53, 63};
// The score window's lower right corner, on no control.
constexpr win::Point kScoreCorner{1000, 744};
constexpr win::Point kMasterSlot2{592, 64};
constexpr win::Point kMasterSlot3{592, 77};
// In the reverb's window (575 x 200): the centres of the Dry/Wet and the
// Pre-delay knobs.
constexpr win::Point kDryWetKnob{100, 112};
constexpr win::Point kPreDelayKnob{475, 112};
// The test plug-in's editor asks for {top 0, left 0, bottom 300, right 400}.
constexpr int kEditorWidth = 400, kEditorHeight = 300;
// A slot's name is some hundred pixels of the console's 800 x 750.
const test_support::PixelTolerance kSlotTolerance = program_tests::atMost(30, 24, 800.0 * 750.0);
// A knob's ring of a step is some ten pixels, a value text's digit more.
const test_support::PixelTolerance kReverbWindowTolerance = program_tests::atMost(6, 24, 575.0 * 200.0);

class ProgramMixerSlots : public testing::Test {
protected:
    void SetUp() override
    {
        config = fs::temp_directory_path() / ("scrivo-slots-test-" + std::to_string(::getpid())) / "config";
        fs::remove_all(config.parent_path());
        fs::create_directories(config / "Scrivo Music");
        platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
        ASSERT_TRUE(hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"AppLogMask", 1 | 2048));
        ASSERT_TRUE(hive.save());
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore("evening-promenade.scrivo")};
        options.environment["XDG_CONFIG_HOME"] = config.string();
        const fs::path plugins = config.parent_path() / "plugins";
        fs::create_directories(plugins);
        fs::copy_file(fs::path(SCRIVO_TEST_PLUGIN_DIR) / "test_fx_chunks.so", plugins / "test_fx_chunks.so");
        options.environment["VST_PATH"] = plugins.string();
        // The plug-in as the manager's probe of an earlier run listed it:
        // the start lists the folders and reads this, probing nothing.
        const fs::path data = config.parent_path() / "data";
        const fs::path support = data / "Scrivo Music" / "Support";
        fs::create_directories(support);
        std::ofstream(support / "PlugInsAvailable64.cache")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugin-cache>\n  <plugin>\n"
            << "    <unique>0x54667863</unique>\n    <name>Chunky</name>\n    <vendor>Test Works</vendor>\n"
            << "    <product>Test Product</product>\n    <path>" << (plugins / "test_fx_chunks.so").string()
            << "</path>\n    <subdir></subdir>\n    <effect>yes</effect>\n  </plugin>\n</plugin-cache>\n";
        options.environment["XDG_DATA_HOME"] = data.string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        fs::remove_all(config.parent_path(), ignored);
    }

    // The console's window on the master's strip: Bus hides the buses, so
    // the master stands right of the five instruments.
    void openConsoleWithTheMaster()
    {
        ASSERT_TRUE(session->key('m', win::kControl | win::kShift));
        const auto mixer = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Mixer"; });
        ASSERT_TRUE(mixer) << session->errorOutput();
        mixerId = mixer->id;
        session->useWindow(mixer->id);
        now = session->settledPicture();
        ASSERT_TRUE(now);
        ASSERT_TRUE(step([&] { session->click(kBusToggle.x, kBusToggle.y); })) << "the buses hide";
    }
    std::size_t editorsOpen(const std::function<bool(const ProgramWindow&)>& isEditor)
    {
        std::size_t count = 0;
        for (const ProgramWindow& w : session->windows())
            count += isEditor(w) ? 1 : 0;
        return count;
    }
    testing::AssertionResult step(const std::function<void()>& input)
    {
        return program_tests::stepPicture(*session, now, input);
    }
    testing::AssertionResult looksLikeGolden(const char* golden, const test_support::PixelTolerance& tolerance,
                                             platform::gfx::RasterSurface& twin)
    {
        std::unique_ptr<platform::gfx::RasterSurface> shown;
        auto result = program_tests::showsGolden(*session, golden, tolerance, twin, &shown);
        if (shown)
            now = std::move(shown);
        return result;
    }
    bool logShows(const std::string& pattern) { return program_tests::logShows(*session, pattern); }
    // Ctrl+S in the score window, then the slot's "Plugin setting" packet
    // as scrivo-dump shows it once the file was rewritten.
    std::string savedSlot(std::uint32_t main, int track, int slot)
    {
        const fs::path path = session->scorePath();
        std::error_code error;
        const auto written = fs::last_write_time(path, error);
        // No window manager gives the score window the keyboard: with no
        // window focused, keys go to the one under the pointer.
        session->useWindow(main);
        session->moveTo(kScoreCorner.x, kScoreCorner.y);
        session->key('s', win::kControl);
        EXPECT_TRUE(test_support::waitUntil([&] { return fs::last_write_time(path, error) != written; }))
            << "the save rewrote the file; " << session->errorOutput();
        const std::string dump = program_tests::dumpScore(path);
        const std::string head = "  Plugin setting packet\n    Track reference: " + std::to_string(track) +
                                 "\n    Plugin slot: " + std::to_string(slot) + "\n";
        const std::size_t at = dump.find(head);
        if (at == std::string::npos)
            return "no such slot in: " + dump.substr(0, 2000);
        std::size_t end = at + head.size() - 1;
        while ((end = dump.find("\n  ", end + 1)) != std::string::npos && dump.compare(end, 5, "\n    ") == 0) {
        }
        return dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    std::size_t windowsTitled(const std::string& title)
    {
        std::size_t count = 0;
        for (const ProgramWindow& w : session->windows())
            count += w.title == title ? 1 : 0;
        return count;
    }

    fs::path config;
    std::uint32_t mixerId = 0;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

// The reverb put into the master's second insert slot through the
// console's menu opens its window; Dry/Wet dragged ten points up shows
// 55.0 and Pre-delay typed 80 shows 80.0 ms. The saved slot holds both and
// the host queued both for the running effect.
TEST_F(ProgramMixerSlots, AMasterReverbDraggedAndTypedIsSavedAndQueued)
{
    const std::uint32_t main = session->window();
    openConsoleWithTheMaster();
    ASSERT_TRUE(program_tests::openPopupMenuAt(*session, kMasterSlot2))
        << "the slot's insert menu opens; " << session->errorOutput();
    // None, the three dynamics and equaliser effects, then the reverb.
    ASSERT_TRUE(program_tests::choosePopupMenuRow(*session, 5)) << "the row chosen, the menu closes";
    const auto reverb = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Reverb"; });
    ASSERT_TRUE(reverb) << "the reverb's effect window opens; " << session->errorOutput();
    // Over the score view, clear of the score window's menu bar and toolbar.
    session->useWindow(main);
    EXPECT_GE(reverb->frame.y, session->frame().y + CCommandBarXPCtrl::kBarHeight + program_tests::kToolbarStrip)
        << "the reverb's window covers the menu bar";
    session->useWindow(reverb->id);
    const program_tests::Picture console = now;
    ASSERT_TRUE(looksLikeGolden("program_mixer_reverb_window.png", kReverbWindowTolerance, *console))
        << "the reverb's panel at the effect's defaults";
    const program_tests::Picture opened = now;

    ASSERT_TRUE(step([&] {
        session->drag(kDryWetKnob, {kDryWetKnob.x, kDryWetKnob.y - 10}, win::Button::left, 10);
    })) << "the knob turns";
    EXPECT_TRUE(looksLikeGolden("program_mixer_reverb_dry_wet.png", kReverbWindowTolerance, *opened))
        << "Dry/Wet at 55.0";
    const program_tests::Picture turned = now;
    ASSERT_TRUE(step([&] { session->doubleClick(kPreDelayKnob.x, kPreDelayKnob.y); })) << "the value box opens";
    ASSERT_TRUE(session->type(U"80"));
    ASSERT_TRUE(session->key(win::kKeyReturn));
    EXPECT_TRUE(looksLikeGolden("program_mixer_reverb_pre_delay.png", kReverbWindowTolerance, *turned))
        << "Pre-delay at 80.0 ms";

    // Closed by its close box, the window opens again from a click on the
    // filled slot, built from the packet.
    session->requestClose();
    ASSERT_TRUE(test_support::waitUntil([&] { return windowsTitled("Reverb") == 0; })) << "the close box closes it";
    session->useWindow(mixerId);
    session->click(kMasterSlot2.x, kMasterSlot2.y);
    const auto again = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Reverb"; });
    ASSERT_TRUE(again) << "a click on the filled slot opens its window; " << session->errorOutput();
    session->useWindow(again->id);
    EXPECT_TRUE(looksLikeGolden("program_mixer_reverb_pre_delay.png", kReverbWindowTolerance, *opened))
        << "the values read back: 55.0 and 80.0 ms";
    EXPECT_EQ(program_tests::popupMenusOpen(*session), 0u) << "a filled slot opens no menu";

    // Saved from the score window: the slot holds the reverb with both.
    const std::string slot = savedSlot(main, 100, 2);
    EXPECT_NE(slot.find("Builtin effect: revb"), std::string::npos) << slot;
    EXPECT_NE(slot.find("Effect keys: 100 101 102 103"), std::string::npos) << slot;
    EXPECT_TRUE(std::regex_search(slot, std::regex("Effect values: 0\\.55[0-9]* 80 "))) << slot;
    // What the host queued for the running effect, last the typed value.
    EXPECT_TRUE(logShows("Built-in effect of track 100 slot 2 queued: 100=0\\.55 101=25 ")) << session->errorOutput();
    EXPECT_TRUE(logShows("Built-in effect of track 100 slot 2 queued: 100=0\\.55 101=80 ")) << session->errorOutput();
}

// The test plug-in (found on VST_PATH) put into the master's third slot
// through the console's menu: its editor window opens at the size it asks
// for, titled with its name; Escape closes it; a click on the filled slot
// opens it again, one window. The saved slot names the plug-in.
TEST_F(ProgramMixerSlots, ATestPlugInInAMasterSlotOpensItsEditor)
{
    const std::uint32_t main = session->window();
    openConsoleWithTheMaster();
    const std::uint32_t console = mixerId;
    const program_tests::Picture bare = now;
    ASSERT_TRUE(program_tests::openPopupMenuAt(*session, kMasterSlot3))
        << "the slot's insert menu opens; " << session->errorOutput();
    // None, the three dynamics and equaliser effects, the reverb, the
    // built-in plug-in, then the one found.
    ASSERT_TRUE(program_tests::choosePopupMenuRow(*session, 7)) << "the row chosen, the menu closes";
    const auto isEditor = [](const ProgramWindow& w) { return w.title == "VST Chunky - Scrivo"; };
    const auto editor = session->waitForWindow(isEditor);
    ASSERT_TRUE(editor) << "the plug-in's editor opens; " << session->errorOutput();
    EXPECT_EQ(editor->frame.width, kEditorWidth);
    EXPECT_EQ(editor->frame.height, kEditorHeight);
    // The console's slot names the plug-in.
    session->useWindow(console);
    EXPECT_TRUE(looksLikeGolden("program_mixer_master_plugin_slot.png", kSlotTolerance, *bare))
        << "the master's third slot shows Chunky";
    session->useWindow(console);

    // Escape in the editor closes it.
    session->useWindow(editor->id);
    ASSERT_TRUE(session->waitForFocus(editor->id)) << "the editor has the keyboard";
    ASSERT_TRUE(session->key(win::kKeyEscape));
    EXPECT_TRUE(test_support::waitUntil([&] { return editorsOpen(isEditor) == 0; })) << "Escape closes the editor";

    // A click on the filled slot opens it again, once.
    session->useWindow(console);
    session->click(kMasterSlot3.x, kMasterSlot3.y);
    ASSERT_TRUE(session->waitForWindow(isEditor)) << "the slot's click opens the editor; " << session->errorOutput();
    session->click(kMasterSlot3.x, kMasterSlot3.y);
    ASSERT_TRUE(session->settledPicture());
    EXPECT_EQ(editorsOpen(isEditor), 1u) << "the same slot again raises the one editor";
    EXPECT_EQ(program_tests::popupMenusOpen(*session), 0u) << "a filled slot opens no menu";
    // The editor keeps the keyboard, and takes Escape alone.
    const auto reopened = session->waitForWindow(isEditor);
    ASSERT_TRUE(reopened);
    session->useWindow(reopened->id);
    ASSERT_TRUE(session->key(win::kKeyEscape));
    EXPECT_TRUE(test_support::waitUntil([&] { return editorsOpen(isEditor) == 0; })) << "Escape closes it again";

    const std::string slot = savedSlot(main, 100, 3);
    EXPECT_NE(slot.find("Plugin enabled: True"), std::string::npos) << slot;
    // The test plug-in's id, "Tfxc".
    EXPECT_NE(slot.find("Plugin ID: 1416001635"), std::string::npos) << slot;
    EXPECT_EQ(slot.find("Builtin effect"), std::string::npos) << slot;
}

}  // namespace
