// The docked drum pad in the built program, its pads read through the test
// hook that lists them: on the demo (flute and cello, no percussion) the
// pads are blank under a hint that says where drums come from; on the
// second demo with the oboe edited, the pads offer the drum set's drums,
// and a pad clicked in step entry on the oboe writes into the drum set.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace program_drum_pad_test {
namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using program_tests::Picture;
using test_support::ProgramSession;

// Window pixels: the Window menu's title and its Show Drum Library item;
// the menu bar's height above the toolbar's strip.
constexpr win::Point kWindowTitle{224, 10};
constexpr win::Point kShowDrumLibrary{270, 167};
constexpr int kMenuBar = 22;
constexpr int kPadCount = 10;
constexpr int kDrumClick = 295;
constexpr int kNoCommand = 1;

// Measured at channel 24: the hint's two lines take some 2,200 pixels of its
// pane (which covers some 22,000 of the blank pads), the drum set's ten
// labels some 2,300 of the pads; each golden allows 300.
const test_support::PixelTolerance kPadsShown = program_tests::atMost(300);

// A pad as the hook lists it: index, command, command value (the drum's
// written pitch), centre in window pixels, label.
struct Listed_pad {
    int index = 0;
    int command = 0;
    int value = 0;
    win::Point centre;
    std::string label;
};

struct Listed_drum_pad {
    std::vector<Listed_pad> pads;
    std::vector<std::string> hint;
};

Listed_drum_pad readDrumPad(const fs::path& file)
{
    Listed_drum_pad out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::string rest;
        if (kind == "hint") {
            std::getline(fields, rest);
            out.hint.push_back(rest.empty() ? rest : rest.substr(1));
            continue;
        }
        Listed_pad pad;
        float x = 0, y = 0;
        if (kind != "pad" || !(fields >> pad.index >> pad.command >> pad.value >> x >> y))
            continue;
        std::getline(fields, rest);
        pad.label = rest.empty() ? rest : rest.substr(1);
        pad.centre = {int(x + 0.5F), int(y + 0.5F) + kMenuBar + program_tests::kToolbarStrip};
        out.pads.push_back(pad);
    }
    return out;
}

void keepShot(platform::gfx::RasterSurface& picture, const std::string& name)
{
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
        picture.writePng(fs::path(shots) / ("drum-pad-" + name + ".png"));
}

class ProgramDrumPad : public testing::Test {
protected:
    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        if (!m_folder.empty())
            fs::remove_all(m_folder, ignored);
    }

    // The program on the score, the drum pad listed into a file of the test's.
    void start(const fs::path& score)
    {
        session.reset();
        if (m_folder.empty()) {
            char folder[] = "/tmp/drum-pad-XXXXXX";
            ASSERT_NE(mkdtemp(folder), nullptr);
            m_folder = folder;
        }
        m_pads_file = m_folder / (score.stem().string() + "-pads.txt");
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {score};
        options.environment["SCRIVO_DRUM_PADS"] = m_pads_file.string();
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }

    // Window > Show Drum Library; true once the pads are listed as `wanted`
    // says and the picture holds still.
    testing::AssertionResult showDrumPad(const std::function<bool(const Listed_drum_pad&)>& wanted)
    {
        session->click(kWindowTitle.x, kWindowTitle.y);
        auto menu = session->waitForChange(*now);
        if (!menu)
            return testing::AssertionFailure() << "the Window menu did not open";
        session->click(kShowDrumLibrary.x, kShowDrumLibrary.y);
        if (!test_support::waitUntil([&] {
                listed = readDrumPad(m_pads_file);
                return listed.pads.size() == std::size_t(kPadCount) && wanted(listed);
            }))
            return testing::AssertionFailure() << "the pads as listed: " << describe(listed);
        now = session->settledPicture();
        return now ? testing::AssertionSuccess() : testing::AssertionFailure() << "no settled picture";
    }

    static std::string describe(const Listed_drum_pad& pad)
    {
        std::string out;
        for (const Listed_pad& p : pad.pads)
            out += "[" + std::to_string(p.index) + " " + std::to_string(p.command) + " '" + p.label + "'] ";
        for (const std::string& line : pad.hint)
            out += "hint '" + line + "' ";
        return out;
    }

    // The notes and rests of the part in a score's dump.
    static std::vector<std::string> itemsOf(const std::string& dump, const std::string& title)
    {
        const std::size_t from = dump.find("\"" + title + "\"", dump.find("\nPart "));
        std::vector<std::string> items;
        if (from == std::string::npos)
            return items;
        const std::size_t end = dump.find("\nPart ", from);
        const std::string part = dump.substr(from, end == std::string::npos ? std::string::npos : end - from);
        static const std::regex item(R"(\[(Notes|Rest)[^\]]*\])");
        for (auto it = std::sregex_iterator(part.begin(), part.end(), item); it != std::sregex_iterator(); ++it)
            items.push_back(it->str());
        return items;
    }

    fs::path m_folder;
    fs::path m_pads_file;
    std::unique_ptr<ProgramSession> session;
    Picture now;
    Listed_drum_pad listed;
};

TEST_F(ProgramDrumPad, BlankPadsSayWhereDrumsComeFromAndAScoresDrumSetIsOffered)
{
    // The demo has no percussion: ten blank pads that post nothing, and the
    // hint over them.
    ASSERT_NO_FATAL_FAILURE(start(test_support::demoScore()));
    Picture before = now;
    ASSERT_TRUE(showDrumPad([](const Listed_drum_pad& p) { return !p.hint.empty(); })) << session->errorOutput();
    for (const Listed_pad& pad : listed.pads) {
        EXPECT_EQ(pad.label, "") << "pad " << pad.index;
        EXPECT_EQ(pad.command, kNoCommand) << "pad " << pad.index;
    }
    EXPECT_EQ(listed.hint, (std::vector<std::string>{"The pads enter notes on a percussion staff.",
                                                     "Add a drum set in Score Setup."}));
    keepShot(*now, "1-hint");
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_drum_pad_hint.png", kPadsShown, *before))
        << "the hint in the pad pane";

    // The second demo with the caret on the oboe: the drum set's drums.
    ASSERT_NO_FATAL_FAILURE(start(test_support::demoScore("evening-promenade.scrivo")));
    before = now;
    ASSERT_TRUE(showDrumPad([](const Listed_drum_pad& p) { return p.pads[0].label == "Kick"; }))
        << session->errorOutput();
    const char* drums[] = {"Kick",  "Snare", "Hi-Hat", "Ride ", "Crash 1",
                           "Tom 1", "Tom 2", "Tom 3",  "Tom 4", "Crash 2"};
    const int pitches[] = {65, 72, 79, 77, 81, 76, 74, 69, 67, 83};
    for (int i = 0; i < kPadCount; ++i) {
        const Listed_pad& pad = listed.pads[std::size_t(i)];
        EXPECT_EQ(pad.label, drums[i]) << "pad " << pad.index;
        EXPECT_EQ(pad.command, kDrumClick) << "pad " << pad.index;
        EXPECT_EQ(pad.value, pitches[i]) << "pad " << pad.index;
    }
    EXPECT_TRUE(listed.hint.empty());
    keepShot(*now, "2-score-drums");
    EXPECT_TRUE(program_tests::showsGolden(*session, "program_drum_pad_score_drums.png", kPadsShown, *before))
        << "the drum set's names on the pads";

    // Step entry at the caret on the oboe, then the kick: it takes the place
    // of the drum set's first rest, and the oboe keeps its own.
    const Picture shown = now;
    session->key('e', win::kControl);
    ASSERT_TRUE(session->waitForChange(*shown)) << "step entry engaged";
    now = session->settledPicture();
    ASSERT_TRUE(now);
    const Picture engaged = now;
    const win::Point kick = listed.pads[0].centre;
    session->click(kick.x, kick.y);
    ASSERT_TRUE(session->waitForChange(*engaged)) << "the kick's note drawn; " << session->errorOutput();
    now = session->settledPicture();
    ASSERT_TRUE(now);
    keepShot(*now, "3-kick-entered");
    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("evening-promenade - Scrivo")) << session->errorOutput();
    const std::string dump = program_tests::dumpScore(session->scorePath());
    const std::vector<std::string> drumSet = itemsOf(dump, "Drum Set");
    ASSERT_FALSE(drumSet.empty()) << dump;
    EXPECT_EQ(drumSet[0], "[Notes 1/1 F4]") << "the kick in place of the drum set's first rest";
    const std::vector<std::string> oboe = itemsOf(dump, "Oboe");
    ASSERT_FALSE(oboe.empty());
    EXPECT_EQ(oboe[0], "[Rest v1 1/1]") << "the oboe keeps its rest";
}

}  // namespace
}  // namespace program_drum_pad_test
