// The built program on the demo, on a private X server: Edit > Cut of the
// last beat of a measure on both staves and of a double-clicked note, and
// Edit > Paste of a copied measure at the caret after the last measure's
// music. Each is checked on the window and on the score as saved: the music
// of every measure of every part, measure by measure.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace program_cut_paste_test {

namespace win = platform::window;

// Window pixels on the demo at the program's start.
constexpr win::Point kFluteBeforeLastBeat3 = program_tests::inScoreView(415, 205);
constexpr win::Point kCelloBeforeLastBeat3 = program_tests::inScoreView(415, 245);
constexpr win::Point kFluteMeasure2 = program_tests::inScoreView(331, 205);
constexpr win::Point kFluteB4Measure3 = program_tests::inScoreView(378, 205);
constexpr win::Point kCelloMeasure2 = program_tests::inScoreView(291, 245);
constexpr win::Point kFluteAfterLastMusic = program_tests::inScoreView(522, 205);
constexpr win::Point kPageBelowSystems = program_tests::inScoreView(300, 500);
constexpr win::Point kEditTitle{50, 10};
constexpr win::Point kCutItem{74, 79};
constexpr win::Point kPasteItem{80, 123};
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kFillWithRestsItem{170, 57};
constexpr std::uint32_t kKeyRight = 0xff53;

// Measured at channel 24 against the picture without the change (the twin):
// the G4 cut to a quarter rest differs in 57 pixels, the B4 cut to one in
// 623; each golden allows under a third of that.
const test_support::PixelTolerance kLastBeatCut = program_tests::atMost(16);
const test_support::PixelTolerance kNoteCut = program_tests::atMost(160);
const test_support::PixelTolerance kMeasureAppended = program_tests::atMost(3200);
// The same program drawing the same score: a few pixels at most.
const test_support::PixelTolerance kCutPasteSamePicture = program_tests::atMost(10, 8);

// A duration in whole notes, in lowest terms.
struct Length {
    std::int64_t count = 0;
    std::int64_t divis = 1;

    Length& operator+=(const Length& other)
    {
        count = count * other.divis + other.count * divis;
        divis *= other.divis;
        const std::int64_t g = std::gcd(count, divis);
        if (g > 1) {
            count /= g;
            divis /= g;
        }
        return *this;
    }
    std::string text() const { return std::to_string(count) + "/" + std::to_string(divis); }
};

// The saved score as scrivo-dump shows it: the metapart's measures and
// meter, and each part's notes and rests measure by measure.
struct Saved_score {
    // The metapart's "Marker point" packets (counted: the dump may not show
    // their values), and the markers the parts hold.
    std::size_t metapart_measures = 0;
    std::vector<std::uint32_t> measures;
    Length meter;
    std::size_t meters = 0;
    // part name -> marker -> "Notes v1 1/4 B4", "Rest v1 1/2", ...
    std::map<std::string, std::map<std::uint32_t, std::vector<std::string>>> music;

    // The notes and rests of a part's measure; none when it lacks it.
    std::vector<std::string> itemsOf(const std::string& part, std::uint32_t marker) const
    {
        const auto of_part = music.find(part);
        if (of_part == music.end())
            return {};
        const auto found = of_part->second.find(marker);
        return found == of_part->second.end() ? std::vector<std::string>{} : found->second;
    }

    // Each part's length of every voice of every measure that differs from
    // the meter, as "Flute 3 v1 3/4"; a measure a part lacks counts as empty.
    std::vector<std::string> measuresOffTheMeter() const
    {
        std::vector<std::string> off;
        for (const auto& [part, measures_of_part] : music) {
            for (const std::uint32_t marker : measures) {
                std::map<std::string, Length> voices{{"v1", Length{}}};
                const auto found = measures_of_part.find(marker);
                if (found != measures_of_part.end())
                    for (const std::string& item : found->second) {
                        std::istringstream words(item);
                        std::string type, voice, length;
                        words >> type >> voice >> length;
                        const std::size_t slash = length.find('/');
                        voices[voice] += Length{std::stoll(length.substr(0, slash)),
                                                slash == std::string::npos ? 1 : std::stoll(length.substr(slash + 1))};
                    }
                for (const auto& [voice, length] : voices)
                    if (length.count * meter.divis != meter.count * length.divis)
                        off.push_back(part + " " + std::to_string(marker) + " " + voice + " " + length.text());
            }
        }
        return off;
    }
};

// Reads the dump's lines: "Part 1 "Flute": ..." opens a part, "Metapart:"
// the metapart; "[Marker 3]" opens a measure; "[Notes v1 1/4 B4]" and
// "[Rest v1 1/2]" are its music.
Saved_score readSaved(const std::string& dump)
{
    Saved_score saved;
    std::istringstream lines(dump);
    std::string line;
    std::string section;
    std::uint32_t marker = 0;
    std::string meter_count;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != ' ') {
            const std::size_t quote = line.find('"');
            section = line.rfind("Metapart", 0) == 0 ? ""
                      : quote == std::string::npos   ? "-"
                                                     : line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
            marker = 0;
            continue;
        }
        const std::size_t open = line.find(" packet [");
        const std::string item =
            open == std::string::npos ? "" : line.substr(open + 9, line.find(']', open) - open - 9);
        if (section.empty() && line.rfind("  Marker point packet", 0) == 0)
            ++saved.metapart_measures;
        if (item.rfind("Marker ", 0) == 0 && !section.empty() && section != "-") {
            marker = static_cast<std::uint32_t>(std::stoul(item.substr(7)));
            saved.music[section][marker];
        } else if ((item.rfind("Notes ", 0) == 0 || item.rfind("Rest ", 0) == 0) && !section.empty() &&
                   section != "-") {
            saved.music[section][marker].push_back(item);
        } else if (section.empty() && line.find("Meter counts: ") != std::string::npos) {
            meter_count = line.substr(line.find(": ") + 2);
        } else if (section.empty() && line.find("Meter divisors: ") != std::string::npos) {
            saved.meter = Length{std::stoll(meter_count), std::stoll(line.substr(line.find(": ") + 2))};
            ++saved.meters;
        }
    }
    // The measures every part holds; a part that lacks one shows as empty there.
    std::set<std::uint32_t> markers;
    for (const auto& [part, measures] : saved.music)
        for (const auto& [m, items] : measures)
            markers.insert(m);
    saved.measures.assign(markers.begin(), markers.end());
    return saved;
}

class ProgramCutPaste : public program_tests::ProgramOnTheDemo {
protected:
    testing::AssertionResult click(win::Point p, win::Modifiers modifiers = 0)
    {
        return step([&] { session->click(p.x, p.y, win::Button::left, modifiers); });
    }

    testing::AssertionResult doubleClick(win::Point p)
    {
        return step([&] { session->doubleClick(p.x, p.y); });
    }

    testing::AssertionResult menuItem(win::Point title, win::Point item)
    {
        if (auto opened = click(title); !opened)
            return opened << " (the menu did not open)";
        return click(item);
    }

    // The caret before the flute's last quarter of measure 3 (kept in
    // caret), Shift+Right to the measure's end, a shift click on the cello.
    testing::AssertionResult selectLastBeat3()
    {
        if (auto placed = click(kFluteBeforeLastBeat3); !placed)
            return placed << " (the caret)";
        caret = now;
        if (auto extended = step([&] { session->key(kKeyRight, win::kShift); }); !extended)
            return extended << " (the range to the measure's end)";
        return click(kCelloBeforeLastBeat3, win::kShift) << " (the cello's staff)";
    }

    program_tests::Picture caret;

    // Ctrl+S, then the score as saved.
    Saved_score saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("etude-for-two - Scrivo")) << session->errorOutput();
        return readSaved(program_tests::dumpScore(session->scorePath()));
    }
};

// The caret before the flute's last quarter of measure 3, Shift+Right to
// the measure's end, a shift click on the cello: the last beat of the
// measure on both staves. Cut takes the flute's G4 out and leaves a quarter
// rest in its place (the cello's D3 began before the range and stays), so
// every measure stays full; measure 4 stays a measure of its own. Fill With
// Rests then finds nothing to fill. Pictures compared across undo have the
// caret put in measure 2 first.
TEST_F(ProgramCutPaste, CutOfTheLastBeatLeavesTheNextMeasureInPlace)
{
    const Saved_score demo = readSaved(program_tests::dumpScore(session->scorePath()));
    ASSERT_EQ(demo.measures, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    ASSERT_EQ(demo.metapart_measures, 4u);
    ASSERT_EQ(demo.meters, 1u);
    ASSERT_EQ(demo.meter.text(), "4/4");
    ASSERT_EQ(demo.measuresOffTheMeter(), std::vector<std::string>{}) << "the demo's measures are full";
    // The range copied first: a caret marks the staves a paste would fill,
    // so the demo's picture is taken with the same copy held.
    ASSERT_TRUE(selectLastBeat3());
    ASSERT_TRUE(session->key('c', win::kControl));
    ASSERT_TRUE(click(kFluteMeasure2));
    const program_tests::Picture start = now;

    ASSERT_TRUE(selectLastBeat3());
    ASSERT_TRUE(menuItem(kEditTitle, kCutItem));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    // Measure 3's flute ends with a quarter rest where the G4 stood;
    // measure 4 keeps its whole note.
    EXPECT_TRUE(looksLikeGolden("program_cut_last_beat.png", kLastBeatCut, *caret)) << "the G4 cut";
    ASSERT_TRUE(click(kFluteMeasure2));
    const program_tests::Picture cut = now;

    const Saved_score after_cut = saved();
    EXPECT_EQ(after_cut.measures, demo.measures) << "no measure joined another";
    EXPECT_EQ(after_cut.metapart_measures, 4u);
    EXPECT_EQ(after_cut.measuresOffTheMeter(), std::vector<std::string>{}) << "the cut beat left as a rest";
    EXPECT_EQ(after_cut.itemsOf("Flute", 3),
              (std::vector<std::string>{"Rest v1 1/4", "Notes v1 1/4 B4", "Notes v1 1/4 A4", "Rest v1 1/4"}));
    EXPECT_EQ(after_cut.itemsOf("Flute", 4), (std::vector<std::string>{"Notes v1 1/1 G4"}));
    EXPECT_EQ(after_cut.itemsOf("Cello", 3), (std::vector<std::string>{"Notes v1 1/2 C3", "Notes v1 1/2 D3"}));
    EXPECT_EQ(after_cut.itemsOf("Cello", 4), (std::vector<std::string>{"Notes v1 1/2 G2", "Rest v1 1/2"}));

    // Tools > Fill With Rests on the flute's measure 3: nothing to add.
    ASSERT_TRUE(doubleClick(kFluteBeforeLastBeat3));
    ASSERT_TRUE(menuItem(kToolsTitle, kFillWithRestsItem));
    ASSERT_TRUE(click(kFluteMeasure2));
    const Saved_score full = saved();
    EXPECT_EQ(full.measures, demo.measures);
    EXPECT_EQ(full.measuresOffTheMeter(), std::vector<std::string>{});
    EXPECT_EQ(full.itemsOf("Flute", 3),
              (std::vector<std::string>{"Rest v1 1/4", "Notes v1 1/4 B4", "Notes v1 1/4 A4", "Rest v1 1/4"}));

    // One undo step brings the demo back: the fill made none.
    session->key('z', win::kControl);
    session->click(kFluteMeasure2.x, kFluteMeasure2.y);
    EXPECT_TRUE(looksLikeAgain(*start, *cut, kCutPasteSamePicture)) << "the cut undone";
}

// A double click on the flute's B4 of measure 3 selects the note as a
// whole; Edit > Cut takes it out and leaves a quarter rest in its place,
// so A4 and G4 keep their beats.
TEST_F(ProgramCutPaste, CutOfADoubleClickedNoteTakesItOut)
{
    ASSERT_TRUE(doubleClick(kFluteB4Measure3));
    const program_tests::Picture selected = now;
    ASSERT_TRUE(menuItem(kEditTitle, kCutItem));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    // Measure 3's flute: two quarter rests, A4 and G4.
    EXPECT_TRUE(looksLikeGolden("program_cut_note.png", kNoteCut, *selected)) << "the B4 cut";

    const Saved_score score = saved();
    EXPECT_EQ(score.measures, (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(score.measuresOffTheMeter(), std::vector<std::string>{}) << "the cut note left as a rest";
    EXPECT_EQ(score.itemsOf("Flute", 3),
              (std::vector<std::string>{"Rest v1 1/4", "Rest v1 1/4", "Notes v1 1/4 A4", "Notes v1 1/4 G4"}));
}

// Measure 2 of both staves copied; the caret after the rest that ends the
// last measure; Edit > Paste. The copy goes into a fifth measure appended
// for it, the flute's notes in the flute's and the cello's whole note in
// the cello's; one undo step takes the measure away again.
TEST_F(ProgramCutPaste, PasteAfterTheLastMeasureAppendsAMeasure)
{
    ASSERT_TRUE(doubleClick(kFluteMeasure2));
    ASSERT_TRUE(click(kCelloMeasure2, win::kShift));
    ASSERT_TRUE(session->key('c', win::kControl));
    ASSERT_TRUE(click(kFluteAfterLastMusic)) << "the caret after the last measure's music";
    const program_tests::Picture before = now;

    ASSERT_TRUE(menuItem(kEditTitle, kPasteItem));
    EXPECT_TRUE(session->waitForTitle("etude-for-two* - Scrivo"));
    ASSERT_TRUE(click(kPageBelowSystems));
    // Five measures: the last one holds measure 2's music on both staves.
    EXPECT_TRUE(looksLikeGolden("program_paste_after_last.png", kMeasureAppended, *before)) << "measure 5 pasted";
    const program_tests::Picture pasted = now;

    const Saved_score score = saved();
    EXPECT_EQ(score.measures, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(score.metapart_measures, 5u);
    EXPECT_EQ(score.measuresOffTheMeter(), std::vector<std::string>{}) << "every measure of every part is full";
    EXPECT_EQ(score.itemsOf("Flute", 5),
              (std::vector<std::string>{"Notes v1 1/8 C5", "Notes v1 1/8 B4", "Notes v1 1/4 A4", "Notes v1 1/2 G4"}))
        << "the flute's copy in the flute's new measure";
    EXPECT_EQ(score.itemsOf("Cello", 5), (std::vector<std::string>{"Notes v1 1/1 G2"}))
        << "the cello's copy in the cello's";
    EXPECT_EQ(score.itemsOf("Flute", 4), (std::vector<std::string>{"Notes v1 1/1 G4"}));
    EXPECT_EQ(score.itemsOf("Cello", 4), (std::vector<std::string>{"Notes v1 1/2 G2", "Rest v1 1/2"}));

    session->key('z', win::kControl);
    session->click(kFluteAfterLastMusic.x, kFluteAfterLastMusic.y);
    EXPECT_TRUE(looksLikeAgain(*before, *pasted, kCutPasteSamePicture)) << "one undo step takes the paste back";
}

}  // namespace program_cut_paste_test
