// The built program on the demo, on a private X server: Edit > Insert
// Measure (Ctrl+Shift+B) puts an empty measure before the selected one,
// Edit > Add Measure (Ctrl+B) one after the last, and Duplicate (Ctrl+D) of
// the last measure adds its copy behind it; the saved score holds the
// measures in that order.
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace win = platform::window;

// Window pixels: empty staff space in the flute's second measure, and a
// place away from the page for the pointer.
constexpr win::Point kFluteMeasure2 = program_tests::inScoreView(276, 211);
constexpr win::Point kPointerOffThePage{800, 400};

void keepShot(test_support::ProgramSession& session, const char* name)
{
    if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr)
        if (auto shot = session.settledPicture())
            shot->writePng(fs::path(shots) / (std::string(name) + ".png"));
}

// The markers of the score's measures in order: the metapart's marker points.
std::vector<std::string> scoreMarkers(const std::string& dump)
{
    static const std::regex point("Marker point packet \\[Marker ([0-9]+)");
    const std::string meta = dump.substr(0, dump.find("Part 1 \"Flute\""));
    std::vector<std::string> markers;
    for (std::sregex_iterator it(meta.begin(), meta.end(), point), end; it != end; ++it)
        markers.push_back((*it)[1]);
    return markers;
}

// The flute's measures in score order, each as its notes' "Pitches" codes
// joined by spaces ("-" for a measure without notes).
std::vector<std::string> fluteMeasures(const std::string& dump)
{
    std::map<std::string, std::string> byMarker;
    const std::size_t flute = dump.find("Part 1 \"Flute\"");
    if (flute == std::string::npos)
        return {};
    const std::size_t next = dump.find("\nPart 2", flute);
    std::istringstream lines(dump.substr(flute, next == std::string::npos ? std::string::npos : next - flute));
    static const std::regex point("Marker point packet \\[Marker ([0-9]+)");
    std::string marker;
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, point))
            marker = found[1];
        else if (const std::size_t at = line.find("Pitches: "); at != std::string::npos && !marker.empty())
            byMarker[marker] += (byMarker[marker].empty() ? "" : " ") + line.substr(at + 9);
    }
    std::vector<std::string> measures;
    for (const std::string& m : scoreMarkers(dump))
        measures.push_back(byMarker[m].empty() ? "-" : byMarker[m]);
    return measures;
}

class ProgramMeasureCommands : public program_tests::ProgramOnTheDemo {};

TEST_F(ProgramMeasureCommands, InsertAddAndDuplicateMeasures)
{
    const std::string demo = program_tests::dumpScore(session->scorePath());
    const std::vector<std::string> before = fluteMeasures(demo);
    ASSERT_EQ(before.size(), 4u) << demo;

    session->moveTo(kPointerOffThePage.x, kPointerOffThePage.y);
    ASSERT_TRUE(step([&] { session->doubleClick(kFluteMeasure2.x, kFluteMeasure2.y); }));
    ASSERT_TRUE(step([&] { session->key('b', win::kControl | win::kShift); })) << "Insert Measure";
    keepShot(*session, "measures-1-inserted");
    ASSERT_TRUE(step([&] { session->key('b', win::kControl); })) << "Add Measure";
    keepShot(*session, "measures-2-added");
    ASSERT_TRUE(step([&] { session->key('d', win::kControl); })) << "Duplicate of the added measure";
    keepShot(*session, "measures-3-duplicated");

    session->key('s', win::kControl);
    ASSERT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
    const std::string saved = program_tests::dumpScore(session->scorePath());
    const std::vector<std::string> after = fluteMeasures(saved);
    ASSERT_EQ(after.size(), 7u) << "four, one inserted, one added, its copy; " << saved;
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], "-") << "the inserted measure is empty";
    EXPECT_EQ(std::vector<std::string>(after.begin() + 2, after.begin() + 5),
              std::vector<std::string>(before.begin() + 1, before.end()))
        << "the selected measure and those after it moved one on";
    for (std::size_t m = 5; m < after.size(); ++m)
        EXPECT_EQ(after[m], "-") << "measure " << m + 1;
}

}  // namespace
