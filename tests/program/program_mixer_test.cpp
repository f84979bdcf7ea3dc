// The built program on the demo, on a private X server: Ctrl+Shift+M opens
// the "Mixer" window; a fader dragged up and a mute clicked through the
// server change the flute's track packet (the saved score shows it, and
// Ctrl+Z takes nothing back); Ctrl+/ hides the window.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/window_read_back.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace win = platform::window;
using test_support::ProgramWindow;

// In the console's window: the first strip (the flute) stands right of the
// 106-point group column and a 10-point spacer; the demo has no buses, so
// no send knobs stand above its solo and mute buttons. A press anywhere on
// the fader drags it.
constexpr win::Point kFluteFader{166, 400};
constexpr win::Point kFluteFaderRaised{166, 380};
constexpr win::Point kFluteMute{158, 143};
constexpr win::Point kFluteSolo{158, 127};
constexpr win::Point kCelloSolo{243, 127};
// The flute's first insert slot, under its name.
constexpr win::Point kFluteSlot1{158, 51};

// The console's window is 800 x 750 pixels. A fader moved twenty points
// repaints its handle (some 24 x 40 pixels) twice over; a lit mute button
// some 60 x 16. Each golden allows a fifth of the smaller change.
constexpr double kConsolePixels = 800.0 * 750.0;
const test_support::PixelTolerance kConsoleTolerance = program_tests::atMost(190, 24, kConsolePixels);

// The reverb's window is 575 x 200 pixels; it differs wholly from the
// console's picture, its twin. A knob's ring of a step is some ten pixels.
const test_support::PixelTolerance kReverbTolerance = program_tests::atMost(6, 24, 575.0 * 200.0);

class ProgramMixer : public program_tests::ProgramOnTheDemo {
protected:
    // The flute's instrument packet as scrivo-dump shows it, once a save
    // has rewritten the file (the title shows no change to wait on: the
    // mixer's changes are settings).
    std::string savedFlute(std::uint32_t main)
    {
        namespace fs = std::filesystem;
        const fs::path path = session->scorePath();
        std::error_code error;
        const auto written = fs::last_write_time(path, error);
        session->useWindow(main);
        session->key('s', win::kControl);
        EXPECT_TRUE(test_support::waitUntil([&] { return fs::last_write_time(path, error) != written; }))
            << "the save rewrote the file";
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->title();
        return instrumentPacket(program_tests::dumpScore(path), "Flute");
    }
    static std::string instrumentPacket(const std::string& dump, const std::string& name)
    {
        std::size_t at = dump.find("Track name: " + name);
        if (at == std::string::npos)
            at = dump.find(name);
        if (at == std::string::npos)
            return std::string();
        const std::size_t begin = dump.rfind("Instrument", at);
        const std::size_t end = dump.find("\n\n", at);
        return dump.substr(begin == std::string::npos ? at : begin,
                           end == std::string::npos ? std::string::npos : end - begin);
    }
    bool mixerShown()
    {
        for (const ProgramWindow& w : session->windows())
            if (w.title == "Mixer")
                return true;
        return false;
    }
    // Polls the program's windows until the mixer's is gone.
    bool waitForMixerGone()
    {
        return test_support::waitUntil([&] { return !mixerShown(); });
    }
};

TEST_F(ProgramMixer, ShortcutOpensTheConsoleAFaderAndAMuteChangeTheTrackAndCtrlSlashHidesIt)
{
    const std::uint32_t main = session->window();
    const std::string before = savedFlute(main);
    ASSERT_FALSE(before.empty()) << "the demo's flute in the dump";

    ASSERT_TRUE(session->key('m', win::kControl | win::kShift));
    const auto mixer = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Mixer"; });
    ASSERT_TRUE(mixer) << "Ctrl+Shift+M opens the mixer; " << session->errorOutput();
    session->useWindow(mixer->id);
    const program_tests::Picture scoreWindow = now;
    now = session->settledPicture();
    ASSERT_TRUE(now);
    EXPECT_TRUE(looksLikeGolden("program_mixer_console.png", kConsoleTolerance, *scoreWindow))
        << "the flute's and the cello's strips beside the group column";
    const program_tests::Picture opened = now;

    ASSERT_TRUE(step([&] { session->drag(kFluteFader, kFluteFaderRaised); })) << "the fader moves";
    EXPECT_TRUE(looksLikeGolden("program_mixer_fader_raised.png", kConsoleTolerance, *opened))
        << "the flute's fader stands higher";
    const program_tests::Picture raised = now;
    ASSERT_TRUE(step([&] { session->click(kFluteMute.x, kFluteMute.y); })) << "the mute lights";
    EXPECT_TRUE(looksLikeGolden("program_mixer_muted.png", kConsoleTolerance, *raised)) << "the flute's mute is lit";

    const std::string changed = savedFlute(main);
    EXPECT_NE(changed, before) << "the track packet changed";
    EXPECT_NE(changed.find("Track mute"), std::string::npos) << changed;
    EXPECT_NE(changed.find("Track gain"), std::string::npos) << changed;

    // No undo step: Ctrl+Z in the score takes neither back.
    ASSERT_TRUE(session->key('z', win::kControl));
    EXPECT_EQ(savedFlute(main), changed);

    // Ctrl+/ hides the console.
    session->useWindow(main);
    ASSERT_TRUE(session->key('/', win::kControl));
    EXPECT_TRUE(waitForMixerGone()) << "Ctrl+/ hides the mixer";
}

// The effect windows' test left open: a reverb put into an insert slot
// through the console's menu opens its window, titled with the effect.
TEST_F(ProgramMixer, AReverbChosenForAnInsertSlotOpensItsEffectWindow)
{
    ASSERT_TRUE(session->key('m', win::kControl | win::kShift));
    const auto mixer = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Mixer"; });
    ASSERT_TRUE(mixer) << session->errorOutput();
    session->useWindow(mixer->id);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    ASSERT_TRUE(program_tests::openPopupMenuAt(*session, kFluteSlot1))
        << "the slot's insert menu opens; " << session->errorOutput();
    // None, the three dynamics and equaliser effects, then the reverb.
    ASSERT_TRUE(program_tests::choosePopupMenuRow(*session, 5)) << "the row chosen, the menu closes";
    const auto reverb = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Reverb"; });
    ASSERT_TRUE(reverb) << "the reverb's effect window opens; " << session->errorOutput();
    session->useWindow(reverb->id);
    EXPECT_TRUE(looksLikeGolden("program_mixer_reverb_window.png", kReverbTolerance, *now))
        << "the reverb's panel at the effect's defaults";
}

// With the input extension on the server, the console's window takes its
// pointer through it: a fader dragged twenty points and a mute clicked once
// each arrive once (a second delivery would mute and unmute again); the
// saved track shows both; a pen's Shift-tap solos as a pen's does. Closing the console by its close box leaves the
// program running, and it exits cleanly.
TEST_F(ProgramMixer, ThroughTheInputExtensionADragAndAMuteArriveOnceAndTheConsoleClosesCleanly)
{
    std::string error;
    const auto display = win::Display::open(session->displayName().c_str(), error);
    ASSERT_TRUE(display) << error;
    ASSERT_TRUE(test_support::hasInputExtension(*display))
        << "the server has XInput 2.2, so the console's window selects it";

    const std::uint32_t main = session->window();
    const std::string before = savedFlute(main);
    ASSERT_NE(before.find("Track mute: False"), std::string::npos) << before;
    ASSERT_NE(before.find("Track gain: 0\n"), std::string::npos) << before;

    ASSERT_TRUE(session->key('m', win::kControl | win::kShift));
    const auto mixer = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Mixer"; });
    ASSERT_TRUE(mixer) << session->errorOutput();
    session->useWindow(mixer->id);
    const program_tests::Picture scoreWindow = now;
    ASSERT_TRUE(looksLikeGolden("program_mixer_console.png", kConsoleTolerance, *scoreWindow));
    const program_tests::Picture opened = now;
    ASSERT_TRUE(step([&] { session->drag(kFluteFader, kFluteFaderRaised); })) << "the fader moves";
    EXPECT_TRUE(looksLikeGolden("program_mixer_fader_raised.png", kConsoleTolerance, *opened));
    const program_tests::Picture raised = now;
    ASSERT_TRUE(step([&] { session->click(kFluteMute.x, kFluteMute.y); })) << "the mute lights";
    EXPECT_TRUE(looksLikeGolden("program_mixer_muted.png", kConsoleTolerance, *raised));

    const std::string changed = savedFlute(main);
    EXPECT_NE(changed.find("Track mute: True"), std::string::npos) << "toggled once: " << changed;
    // Twenty points of 0.005 move the fader from 0 dB (at 0.747 of its
    // travel) to 0.847, 0.1 / 0.131 of the way to +5 dB (at 0.878): 3.82 dB.
    // Twice would reach 0.947, some 7.9 dB.
    EXPECT_NE(changed.find("Track gain: 3.816"), std::string::npos) << "twenty points once: " << changed;

    // A pen's tap comes through the input extension alone: a second pointer
    // pair named "Pen" sends it, whose test pointer the program takes for a
    // pen. A pen's contact carries no keys, so with Shift held its tap on
    // the cello's Solo, the flute soloed, solos the cello beside the flute;
    // the same press as a mouse's (the core protocol's) with Shift solos the
    // cello alone.
    session->useWindow(mixer->id);
    ASSERT_TRUE(step([&] { session->click(kFluteSolo.x, kFluteSolo.y); })) << "the flute's solo lights";
    auto pen = test_support::TestInput::create(*display, error);
    ASSERT_TRUE(pen) << error;
    ASSERT_TRUE(pen->useOwnDevicePair("Pen", error)) << error;
    const win::Rect console = session->frame();
    ASSERT_TRUE(step([&] {
        pen->moveTo(console.x + kCelloSolo.x, console.y + kCelloSolo.y);
        pen->key(win::kKeyShiftL, true);
        pen->click(win::Button::left);
        pen->key(win::kKeyShiftL, false);
    })) << "the cello's solo lights";
    savedFlute(main);
    const std::string dump = program_tests::dumpScore(session->scorePath());
    // The solo line of the named track's packet.
    const auto soloOf = [&](const std::string& name) {
        const std::size_t at = dump.find("Track solo: ", dump.find("Track name: " + name));
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    EXPECT_EQ(soloOf("Flute"), "Track solo: True") << "the pen's tap is not exclusive";
    EXPECT_EQ(soloOf("Cello"), "Track solo: True");

    // The console's close box: its window goes, the program runs on.
    session->useWindow(mixer->id);
    session->requestClose();
    EXPECT_TRUE(waitForMixerGone()) << "the close box closes the console";
    EXPECT_TRUE(session->running()) << session->errorOutput();
    session->useWindow(main);
    session->requestClose();
    EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
}

// The other four panels in their windows, each chosen for one of the
// flute's insert slots through the slot's menu and closed by its close box
// before the next: the equaliser, the compressor, the limiter and the amp
// simulator (an instrument's slot offers it) at the effect's defaults.
TEST_F(ProgramMixer, EveryEffectPanelOpensFromAnInsertSlotAtItsDefaults)
{
    ASSERT_TRUE(session->key('m', win::kControl | win::kShift));
    const auto mixer = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Mixer"; });
    ASSERT_TRUE(mixer) << session->errorOutput();
    session->useWindow(mixer->id);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    // The menu's rows: None, the equaliser, compressor and limiter, the
    // reverb, the distortion, the amp simulator.
    const struct {
        int slotY, downs;
        const char* title;
        const char* golden;
    } effects[] = {{51, 2, "EQ", "program_mixer_equaliser_window.png"},
                   {64, 3, "Compressor", "program_mixer_compressor_window.png"},
                   {77, 4, "Limiter", "program_mixer_limiter_window.png"},
                   {90, 7, "Amp Simulator", "program_mixer_amp_simulator_window.png"}};
    program_tests::Picture twin = now;
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.title);
        session->useWindow(mixer->id);
        ASSERT_TRUE(program_tests::openPopupMenuAt(*session, {kFluteSlot1.x, effect.slotY}))
            << "the slot's insert menu opens; " << session->errorOutput();
        ASSERT_TRUE(program_tests::choosePopupMenuRow(*session, effect.downs)) << "the row chosen, the menu closes";
        const std::string title = effect.title;
        const auto window = session->waitForWindow([&](const ProgramWindow& w) { return w.title == title; });
        ASSERT_TRUE(window) << "the effect window opens; " << session->errorOutput();
        session->useWindow(window->id);
        // A knob's ring of a step and a digit: at most six pixels of the panel.
        const double pixels = double(window->frame.width) * double(window->frame.height);
        EXPECT_TRUE(looksLikeGolden(effect.golden, program_tests::atMost(6, 24, pixels), *twin)) << effect.golden;
        twin = now;
        session->requestClose();
        EXPECT_TRUE(test_support::waitUntil([&] {
            for (const ProgramWindow& w : session->windows())
                if (w.title == title)
                    return false;
            return true;
        })) << "its close box closes it";
    }
}

}  // namespace
