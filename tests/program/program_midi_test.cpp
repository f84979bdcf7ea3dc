// The built program on the demo, on a private X server, with its MIDI input
// read from a pipe the test writes raw MIDI bytes into: Ctrl+E and notes
// played step-enter into the flute; Ctrl+R, Space and a held note record a
// take that one undo takes back; a note learned in the MIDI Device Commands
// panel runs its command; where the machine has a sequencer, a chord from a
// keyboard port of ours step-enters too. Checked on the pictures and the
// saved score.
#include "platform/midi/midi_sequencer.h"
#include "platform/registry.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>

namespace program_midi_test {

namespace fs = std::filesystem;
namespace win = platform::window;
using test_support::ProgramSession;

// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kSame = program_tests::atMost(10, 8);
// Measured at channel 24: the entered measure differs from the picture
// before it in 16,639 pixels, and the chord from the three notes before it
// in 639; the golden allows under a third of the smaller change.
const test_support::PixelTolerance kStepEntered = program_tests::atMost(200);
// A take of one held note draws at least a note head and its stem anew.
constexpr std::size_t kTakeLeast = 100;
// Still for longer than a beat of the demo lasts: playback has stopped.
constexpr int kStillMs = 1500;

// Window pixels of the File menu's title and its "MIDI Device Commands...";
// panel pixels of the first row's REC button and of Close.
constexpr win::Point kFileTitle{16, 10};
constexpr win::Point kDeviceCommandsItem{100, 497};
constexpr win::Point kStopRec{47, 51};
constexpr win::Point kCloseButton{402, 546};
constexpr win::Point kBesideThePage{800, 400};
// Measured at channel 24: the panel with D4 learned differs from the panel
// as it opened (its "None") in 669 pixels, and from the panel learning in
// 6,890; the golden allows under a third of the smaller change.
const test_support::PixelTolerance kLearned = program_tests::atMost(200, 24, 721.0 * 580.0);

class ProgramMidi : public testing::Test {
protected:
    void SetUp() override { startProgram(u""); }
    // The program on the demo, its MIDI input the session's pipe, or with a
    // source port name the sequencer's port of that name.
    void startProgram(const std::u16string& source)
    {
        config = fs::temp_directory_path() / ("scrivo-midi-test-" + std::to_string(::getpid())) / "config";
        fs::remove_all(config.parent_path());
        fs::create_directories(config / "Scrivo Music");
        platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
        const char16_t* const preferences = u"Software/Scrivo Music/Scrivo 0/Preferences";
        ASSERT_TRUE(hive.setDword(preferences, u"AppLogMask", 1 | 256 | 512));
        // Notes on channel 1 tap tempo and run the performance commands.
        ASSERT_TRUE(hive.setDword(preferences, u"STempoChannel", 1));
        if (!source.empty()) {
            ASSERT_TRUE(hive.setText(preferences, u"MIDIInputA", source));
        }
        ASSERT_TRUE(hive.save());
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        options.environment["XDG_CONFIG_HOME"] = config.string();
        options.midi_pipe = source.empty();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }
    void TearDown() override
    {
        if (!session)
            return;
        session.reset();
        std::error_code ignored;
        fs::remove_all(config.parent_path(), ignored);
    }
    bool logShows(const std::string& pattern) { return program_tests::logShows(*session, pattern); }
    // The window matches the golden, which its twin does not; `now`
    // becomes the picture shown.
    testing::AssertionResult looksLikeGolden(const char* golden, const test_support::PixelTolerance& tolerance,
                                             platform::gfx::RasterSurface& twin)
    {
        std::unique_ptr<platform::gfx::RasterSurface> shown;
        auto result = program_tests::showsGolden(*session, golden, tolerance, twin, &shown);
        if (shown)
            now = std::move(shown);
        return result;
    }
    // Ctrl+S, then the notes and rests of the score as saved, in order.
    std::string savedMusic()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
        return itemsOf(program_tests::dumpScore(session->scorePath()));
    }
    static std::string itemsOf(const std::string& dump)
    {
        static const std::regex item(R"(\[(Notes|Rest)[^\]]*\])");
        std::string out;
        for (auto it = std::sregex_iterator(dump.begin(), dump.end(), item); it != std::sregex_iterator(); ++it)
            out += it->str();
        return out;
    }

    testing::AssertionResult step(const std::function<void()>& input)
    {
        return program_tests::stepPicture(*session, now, input);
    }

    fs::path config;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

// Ctrl+E at the caret (the score's start, on the flute): C, D and E each
// pressed and released, then G, B and D together: the flute's first
// measure becomes C4 D4 E4 and the chord, each taking the duration of the
// note it replaces; Ctrl+E leaves entry and the saved score holds them.
TEST_F(ProgramMidi, CtrlEThenThreeNotesAndAChordAreStepEntered)
{
    ASSERT_TRUE(logShows("Opened MIDI input device 0x[0-9a-f]+: MIDI pipe")) << session->errorOutput();
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry shows its cursor";
    const program_tests::Picture engaged = now;
    // Each note down and up in one write, so held 0 ms (kept; 1 to 59 ms
    // would be dropped); each is written and moves entry on.
    for (const std::uint8_t key : {60, 62, 64})
        ASSERT_TRUE(step([&] { session->sendMidi({0x90, key, 100, 0x80, key, 0}); })) << int(key);
    const program_tests::Picture three = now;
    ASSERT_TRUE(step([&] { session->sendMidi({0x90, 67, 100, 71, 100, 74, 100, 0x80, 67, 0, 71, 0, 74, 0}); }));
    EXPECT_TRUE(looksLikeGolden("program_midi_step_entered.png", kStepEntered, *engaged))
        << "three notes and the chord";
    EXPECT_TRUE(
        test_support::differsFromGolden(*three, testDataFolder() / "program_midi_step_entered.png", kStepEntered))
        << "the chord is more than the three notes";

    session->key('e', win::kControl);
    const std::string saved = savedMusic();
    EXPECT_NE(saved.find("[Notes v1 1/4 C4][Notes v1 1/4 D4][Notes v1 1/4 E4][Notes v1 1/4 G4 B4 D5]"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("[Notes v1 1/4 G4][Notes v1 1/4 A4]"), std::string::npos) << "the old notes are gone";
}

// Ctrl+R engages recording at the caret (the score's start, on the flute)
// and Space starts it; a D5 pressed once the take runs is held until the
// score's end, where playback stops and the take is written into the
// flute; one Ctrl+Z takes the whole take back.
TEST_F(ProgramMidi, CtrlRSpaceAndAHeldNoteAreRecordedUntilTheEndThenUndone)
{
    ASSERT_TRUE(logShows("Opened MIDI input device 0x[0-9a-f]+: MIDI pipe")) << session->errorOutput();
    const program_tests::Picture before = now;
    const std::string demo = itemsOf(program_tests::dumpScore(session->scorePath()));
    ASSERT_EQ(demo.find("[Notes v1 1/1 D5]"), std::string::npos) << demo;
    session->key('r', win::kControl);
    session->key(' ');
    // Space left the still picture: the take runs (a count-in first).
    ASSERT_TRUE(session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        return !test_support::pixelsMatch(shot.pixels(), before->pixels(), shot.width(), shot.height(), kSame);
    })) << "recording did not start; "
        << session->errorOutput();
    ASSERT_TRUE(session->sendMidi({0x90, 74, 100}));
    EXPECT_TRUE(logShows("Received at")) << "the note is taken while recording; " << session->errorOutput();
    // Stopped at the end, the take is written and recording is left.
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->errorOutput();
    ASSERT_TRUE(session->holdsStill(kStillMs)) << "playback did not stop at the end";
    const program_tests::Picture take = session->settledPicture();
    ASSERT_TRUE(take);
    EXPECT_GT(test_support::differingPixels(*take, *before, 24), kTakeLeast) << "the take is drawn";
    const std::string recorded = savedMusic();
    EXPECT_NE(recorded.find("[Notes v1 1/1 D5]"), std::string::npos) << "the held D5 is written; " << recorded;
    EXPECT_NE(recorded.find("[Notes v1 1/2 G2]"), std::string::npos) << "the cello keeps its notes; " << recorded;

    session->key('z', win::kControl);
    EXPECT_TRUE(program_tests::showsPicture(*session, *before, kSame)) << "one Ctrl+Z takes the whole take back";
    EXPECT_EQ(savedMusic(), demo);
}

// File > MIDI Device Commands... opens the panel; REC on "Stop", D played,
// REC again binds D to it; Close; then, while the score plays, D on the
// tempo-tapping channel runs "Stop", which holds the play cursor.
TEST_F(ProgramMidi, ALearnedNoteRunsItsCommandOnceThePanelIsClosed)
{
    ASSERT_TRUE(logShows("Opened MIDI input device 0x[0-9a-f]+: MIDI pipe")) << session->errorOutput();
    ASSERT_TRUE(step([&] { session->click(kFileTitle.x, kFileTitle.y); })) << "the File menu";
    session->click(kDeviceCommandsItem.x, kDeviceCommandsItem.y);
    // Mapped, and titled once the panel is set up.
    const auto panel = session->waitForWindow(
        [](const test_support::ProgramWindow& w) { return !w.normal && w.title == "MIDI Device Commands"; });
    ASSERT_TRUE(panel) << "the panel did not open";
    const std::uint32_t score = session->window();
    session->useWindow(panel->id);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    const program_tests::Picture opened = now;
    // While learning, played notes go to the panel and run nothing.
    ASSERT_TRUE(step([&] { session->click(kStopRec.x, kStopRec.y); })) << "REC on the first row";
    const program_tests::Picture learning = now;
    ASSERT_TRUE(step([&] { session->sendMidi({0x90, 62, 100}); })) << "the held note shows";
    // The release reaches the panel through the dispatcher: waited for, so
    // that ending learning lays the panel out after it, as in the golden.
    ASSERT_TRUE(step([&] { session->sendMidi({0x80, 62, 0}); })) << "the released note leaves the header";
    ASSERT_TRUE(step([&] { session->click(kStopRec.x, kStopRec.y); })) << "REC again ends learning";
    EXPECT_TRUE(looksLikeGolden("program_midi_commands_learned.png", kLearned, *opened)) << "D (62) bound to Stop";
    EXPECT_TRUE(
        test_support::differsFromGolden(*learning, testDataFolder() / "program_midi_commands_learned.png", kLearned));

    session->click(kCloseButton.x, kCloseButton.y);
    EXPECT_TRUE(test_support::waitUntil([&] {
        for (const test_support::ProgramWindow& w : session->windows())
            if (w.id == panel->id)
                return false;
        return true;
    })) << "Close closes the panel";
    session->useWindow(score);
    session->click(kBesideThePage.x, kBesideThePage.y);
    now = session->settledPicture();
    ASSERT_TRUE(now);
    session->key(' ');
    ASSERT_TRUE(session->waitForFirstPicture([&](platform::gfx::RasterSurface& shot) {
        return !test_support::pixelsMatch(shot.pixels(), now->pixels(), shot.width(), shot.height(), kSame);
    })) << "playback did not start; "
        << session->errorOutput();
    ASSERT_TRUE(session->sendMidi({0x90, 62, 127, 0x80, 62, 0}));
    // "Stop" in performance mode holds the cursor where it was: the
    // picture holds still long before the end, which is never reached.
    EXPECT_TRUE(session->holdsStill(kStillMs)) << session->errorOutput();
    EXPECT_EQ(session->errorOutput().find("Reached end position"), std::string::npos) << session->errorOutput();
}

// The program's input on the system's sequencer: a client of ours with a
// source port, the virtual keyboard, named in "MIDIInputA" before the
// start. Only where the machine has a sequencer.
class ProgramMidiKeyboardPort : public ProgramMidi {
protected:
    void SetUp() override
    {
        if (!platform::hasSystemSequencer())
            GTEST_SKIP() << "No ALSA sequencer here (/dev/snd/seq is missing or closed to us): the virtual "
                            "keyboard port case needs one; the MIDI pipe cases cover the program's input";
        keyboard = platform::makeAlsaSequencer();
        ASSERT_TRUE(keyboard);
        ASSERT_TRUE(keyboard->open("Scrivo test keyboard")) << keyboard->errorText();
        startProgram(u"Out");
    }
    void TearDown() override
    {
        ProgramMidi::TearDown();
        if (keyboard)
            keyboard->close();
    }
    // Each message as status | data1 << 8 | data2 << 16.
    bool play(std::initializer_list<std::uint32_t> messages)
    {
        for (const std::uint32_t m : messages)
            if (!keyboard->sendShort(m))
                return false;
        return true;
    }
    static constexpr std::uint32_t message(std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
    {
        return status | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
    }

    std::unique_ptr<platform::MidiSequencer> keyboard;
};

// Ctrl+E and a G-B-D chord from the keyboard port step-enter the chord in
// place of the flute's first note, as through the pipe.
TEST_F(ProgramMidiKeyboardPort, CtrlEAndAChordFromTheKeyboardPortAreStepEntered)
{
    ASSERT_TRUE(logShows("Opened MIDI input device 0x[0-9a-f]+: Out")) << session->errorOutput();
    ASSERT_TRUE(step([&] { session->key('e', win::kControl); })) << "step entry shows its cursor";
    ASSERT_TRUE(step([&] {
        play({message(0x90, 67, 100), message(0x90, 71, 100), message(0x90, 74, 100), message(0x80, 67, 0),
              message(0x80, 71, 0), message(0x80, 74, 0)});
    })) << "the chord drawn";
    session->key('e', win::kControl);
    const std::string saved = savedMusic();
    EXPECT_NE(saved.find("[Notes v1 1/4 G4 B4 D5]"), std::string::npos) << saved;
}

}  // namespace program_midi_test
