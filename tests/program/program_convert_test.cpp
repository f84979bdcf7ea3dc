// The built program on a private X server with a generated MIDI file: opened
// as the import makes it, the performance is quantized into notes; imported
// with sequencer staves it stays a timeline until Tools > Convert To
// Notation turns the part into notes, which one undo takes back.
#include "platform/registry.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using test_support::ProgramSession;

// Window pixels: the menu bar's Tools title, the item "Convert To Notation"
// of its menu, and a spot of the first measure's staff (the caret goes
// there; the part becomes the current one).
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kConvertToNotation{190, 277};
constexpr win::Point kFirstMeasure = program_tests::inScoreView(170, 208);

// The notes replace a timeline of four bars of colour: some thousand
// pixels change. Each golden allows a few hundred.
const test_support::PixelTolerance kScoreShown = program_tests::atMost(300);

// A type 0 file at 480 ticks a quarter in 4/4 at 120: C4 D4 E4 F4 in
// quarters, each let go a little early, then G4 for a half note.
fs::path writeMelody(const fs::path& path)
{
    std::string track = {0x00,       char(0xFF), 0x51, 0x03, 0x07, char(0xA1), 0x20, 0x00,
                         char(0xFF), 0x58,       0x04, 0x04, 0x02, 0x18,       0x08};
    char gap = 0;
    for (const char key : {60, 62, 64, 65}) {
        track += {gap, char(0x90), key, 0x64};
        track += {char(0x83), 0x56, char(0x80), key, 0x40};  // 470 ticks later
        gap = 10;
    }
    track += {gap, char(0x90), 67, 0x64, char(0x87), 0x40, char(0x80), 67, 0x40};  // 960 ticks
    track += {0x00, char(0xFF), 0x2F, 0x00};
    std::string file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, char(0xE0), 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (const int shift : {24, 16, 8, 0})
        file += char((size >> shift) & 0xFF);
    std::ofstream(path, std::ios::binary) << file + track;
    return path;
}

// The preferences with "ImportUseSequencerStaff" on, in the hive the
// program reads from config.
void useSequencerStaves(const fs::path& config)
{
    platform::RegistryHive hive = platform::RegistryHive::fromFile(config / "Scrivo Music" / "registry", false);
    ASSERT_TRUE(hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"ImportUseSequencerStaff", 1));
    ASSERT_TRUE(hive.save());
}

std::unique_ptr<ProgramSession> startOn(const fs::path& midi, const std::map<std::string, std::string>& environment)
{
    test_support::ProgramOptions options;
    options.scores = {midi};
    options.environment = environment;
    std::string error;
    auto session = ProgramSession::start(options, error);
    EXPECT_TRUE(session) << error;
    return session;
}

class TempFolder {
public:
    TempFolder()
    {
        m_path = fs::temp_directory_path() / ("scrivo-convert-test-" + std::to_string(::getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

TEST(ProgramConvert, AMidiFileOpensAsNotesAndSequencerStavesConvertFromTheToolsMenu)
{
    TempFolder temp;
    const fs::path midi = writeMelody(temp.path() / "melody.mid");

    // Imported with sequencer staves: the timeline's bars, until the Tools
    // menu converts the part.
    fs::create_directories(temp.path() / "config");
    useSequencerStaves(temp.path() / "config");
    program_tests::Picture timeline;
    {
        auto session = startOn(midi, {{"XDG_CONFIG_HOME", (temp.path() / "config").string()}});
        ASSERT_TRUE(session);
        ASSERT_TRUE(session->waitForTitle("melody* - Scrivo")) << session->title();
        timeline = session->settledPicture();
        ASSERT_TRUE(timeline);
        session->click(kFirstMeasure.x, kFirstMeasure.y);
        program_tests::Picture selected = session->waitForChange(*timeline);
        ASSERT_TRUE(selected) << "the measure is selected";
        session->click(kToolsTitle.x, kToolsTitle.y);
        program_tests::Picture menu = session->waitForChange(*selected);
        ASSERT_TRUE(menu) << "the Tools menu opens";
        session->click(kConvertToNotation.x, kConvertToNotation.y);
        // The notes of the plain import below, the measure still selected.
        EXPECT_TRUE(program_tests::showsGolden(*session, "program_midi_converted.png", kScoreShown, *selected));

        // One undo step: Ctrl+Z brings the timeline back.
        ASSERT_TRUE(session->key('z', win::kControl));
        EXPECT_TRUE(program_tests::showsPicture(*session, *selected, program_tests::atMost(40)))
            << "the undo shows the timeline again";
    }

    // Opened as the import makes it: the quantized notes on the staves,
    // quarters C D E F, then a half note G and a half rest.
    auto session = startOn(midi, {});
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->waitForTitle("melody* - Scrivo")) << session->title();
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_midi_notes.png", kScoreShown, *timeline));
}
