// The built program with a damaged instrument preset in the user's data
// folder: the preset report of the window's set-up goes to stderr in a
// screenshot run, and stands in a box titled with the product's name before
// the score window shows otherwise.
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::ProgramSession;

class Preset_data {
public:
    Preset_data()
    {
        std::string pattern = (fs::temp_directory_path() / "scrivo-presets-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        preset = root / "Scrivo Music" / "Presets" / "Broken";
        fs::create_directories(preset / "Instruments");
        std::ofstream(preset / "Preset.xml") << "<preset><name>Broken</name></preset>";
    }
    ~Preset_data()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string reportLine() const
    {
        return "The preset does not have an identifier. (" + (preset / "Preset.xml").string() + ")";
    }

    fs::path root;
    fs::path preset;
};

TEST(ProgramPresets, ASetUpReportIsLoggedInAScreenshotRun)
{
    Preset_data data;
    const fs::path png = data.root / "shot.png";
    test_support::ProgramOptions options;
    options.arguments = {"--screenshot", png.string()};
    options.scores = {test_support::demoScore()};
    options.environment = {{"XDG_DATA_HOME", data.root.string()}};
    options.wait_for_window = false;
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    ASSERT_EQ(session->waitForExit(), 0) << session->errorOutput();
    EXPECT_TRUE(fs::exists(png));
    EXPECT_NE(session->errorOutput().find(data.reportLine()), std::string::npos) << session->errorOutput();
    // Reading changed nothing of the preset.
    std::ifstream in(data.preset / "Preset.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<preset><name>Broken</name></preset>");
}

TEST(ProgramPresets, ASetUpReportShowsInABoxBeforeTheScore)
{
    Preset_data data;
    test_support::ProgramOptions options;
    options.scores = {test_support::demoScore()};
    options.environment = {{"XDG_DATA_HOME", data.root.string()}};
    options.wait_for_window = false;
    std::string error;
    auto session = ProgramSession::start(options, error);
    ASSERT_TRUE(session) << error;
    // The report's box stands over the progress box that names the step.
    std::optional<test_support::ProgramWindow> box;
    ASSERT_TRUE(test_support::waitUntil([&] {
        const std::vector<test_support::ProgramWindow> shown = session->windows();
        if (shown.size() < 2)
            return false;
        box = shown.back();
        return true;
    })) << session->errorOutput();
    EXPECT_EQ(box->title, "Scrivo");
    session->useWindow(box->id);
    ASSERT_TRUE(session->waitForFocus(box->id));
    session->key(0xff0d);  // Return: the box's OK
    const auto score = session->waitForWindow([](const test_support::ProgramWindow& w) {
        return w.normal && w.title.find("etude-for-two") != std::string::npos;
    });
    EXPECT_TRUE(score) << session->errorOutput();
}

}  // namespace
