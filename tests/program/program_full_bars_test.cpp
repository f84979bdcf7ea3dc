// The built program on a small score of the test's own, on a private X
// server: Delete, Backspace, Cut, a shorter value on a selected note and a
// note clicked into a longer rest each leave every measure its full length,
// and Fill With Rests completes the short bars of an imported score; each
// checked in the saved score's dump and, measure by measure, in its MusicXML.
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace program_full_bars_test {

namespace win = platform::window;
using test_support::ProgramSession;

// 4/4 on one treble staff, a measure for each edit:
// 1 C5 D5 E5 F5, 2 C5 D5 E5 F5, 3 two half G4s, 4 a half rest and a half B4,
// 5 a whole A4, 6 a whole chord C5 E5.
constexpr char kScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>
      </attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
    </measure>
    <measure number="3">
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
    </measure>
    <measure number="4">
      <note><rest/><duration>2</duration><voice>1</voice><type>half</type></note>
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
    </measure>
    <measure number="5">
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
    </measure>
    <measure number="6">
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
      <note><chord/><pitch><step>E</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice>
        <type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

// 4/4 as another program may leave it: measure 1 holds a whole note (a
// short first measure would read as a pickup), measure 2 three quarters,
// measure 3 a half note.
constexpr char kShortBarsScore[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>
      </attributes>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>
    </measure>
    <measure number="3">
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>
    </measure>
  </part>
</score-partwise>
)";

constexpr win::Point kAwayFromThePage{800, 400};
// Screen pixels of what each click below aims at, where it stands when the
// edits before it are done: measure 2's D5 and E5 (the score as it opens),
// the head of measure 3's first G4, measure 4's half rest at the B4 line,
// measure 5's A4, the E5 of measure 6's chord and the head of measure 1's D5
// (a click on a head selects the head, not the whole note).
constexpr win::Point kSecondD5{250, 239}, kSecondE5{271, 237};
constexpr win::Point kFirstG4{317, 249};
constexpr win::Point kRestB4{391, 244};
constexpr win::Point kWholeA4{463, 247};
constexpr win::Point kChordE5{511, 237};
constexpr win::Point kFirstD5{159, 240};

// The short-bars score: measure 3's G4, an empty spot of measure 2 after
// its E5 (screen pixels); the Tools menu and its Fill With Rests item
// (window pixels).
constexpr win::Point kShortG4{231, 249};
constexpr win::Point kShortMeasure2{217, 246};
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kFillWithRestsItem{170, 57};

// A measure of a MusicXML file: its number and each voice's summed duration
// (in the file's divisions), chord notes and grace notes counted once.
struct Xml_measure {
    std::string number;
    std::map<std::string, long> voices;
};

long valueOf(const std::string& element, const std::string& name, long fallback)
{
    std::smatch match;
    if (std::regex_search(element, match, std::regex("<" + name + ">\\s*([0-9]+)\\s*</" + name + ">")))
        return std::stol(match[1].str());
    return fallback;
}

std::vector<Xml_measure> xmlMeasures(const std::string& xml, long& measure_length)
{
    std::vector<Xml_measure> measures;
    long divisions = 1;
    long beats = 4;
    long beat_type = 4;
    const std::regex measure_pattern("<measure[^>]*number=[\"']([^\"']*)[\"'][^>]*>([\\s\\S]*?)</measure>");
    const std::regex item_pattern("<(note|backup|forward)[\\s>][\\s\\S]*?</\\1>");
    for (auto m = std::sregex_iterator(xml.begin(), xml.end(), measure_pattern); m != std::sregex_iterator(); ++m) {
        const std::string body = (*m)[2].str();
        divisions = valueOf(body, "divisions", divisions);
        beats = valueOf(body, "beats", beats);
        beat_type = valueOf(body, "beat-type", beat_type);
        Xml_measure measure{(*m)[1].str(), {}};
        for (auto i = std::sregex_iterator(body.begin(), body.end(), item_pattern); i != std::sregex_iterator(); ++i) {
            const std::string item = (*i).str();
            if ((*i)[1].str() != "note" || item.find("<chord") != std::string::npos ||
                item.find("<grace") != std::string::npos)
                continue;
            std::smatch voice;
            const std::string name =
                std::regex_search(item, voice, std::regex("<voice>([^<]*)</voice>")) ? voice[1].str() : "1";
            measure.voices[name] += valueOf(item, "duration", 0);
        }
        measures.push_back(measure);
    }
    measure_length = beat_type == 0 ? 0 : divisions * 4 * beats / beat_type;
    return measures;
}

// The part's measures in a dump: each measure's packet names, the notes and
// rests ("Notes 1/4 C5, Rest 1/4"), voice 1 written or not alike.
std::vector<std::string> partMeasures(const std::string& dump)
{
    std::vector<std::string> measures;
    const std::size_t part = dump.find("\nPart 1 ");
    if (part == std::string::npos)
        return {"no part 1 in the dump"};
    std::istringstream lines(dump.substr(part + 1));
    std::string line;
    std::getline(lines, line);
    const std::regex named("^  (Notes|Rest|Marker point) packet \\[([^\\]]*)\\]");
    while (std::getline(lines, line) && !line.empty() && line[0] == ' ') {
        std::smatch match;
        if (!std::regex_search(line, match, named))
            continue;
        if (match[1].str() == "Marker point") {
            measures.emplace_back();
            continue;
        }
        if (measures.empty())
            measures.emplace_back();
        measures.back() += (measures.back().empty() ? "" : ", ") +
                           std::regex_replace(match[2].str(), std::regex("^(\\w+) v1 "), "$1 ");
    }
    return measures;
}

class ProgramFullBars : public testing::Test {
protected:
    // The score as the program opens it, converted from MusicXML.
    void open(const char* xml)
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-full-bars-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "bars.musicxml") << xml;
        std::string output;
        ASSERT_TRUE(runTool(
            {SCRIVO_CONVERT_TOOL, (folder / "bars.musicxml").string(), (folder / "bars.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "bars.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
        now = session->settledPicture();
        ASSERT_TRUE(now);
    }

    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    testing::AssertionResult step(const std::function<void()>& input)
    {
        return program_tests::stepPicture(*session, now, input);
    }
    // A click that selects, then the pointer off the page.
    testing::AssertionResult select(win::Point p, win::Modifiers modifiers = 0)
    {
        session->outlastDoubleClick();
        auto done = step([&] {
            session->click(p.x, p.y, win::Button::left, modifiers);
            session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
        });
        return done;
    }
    // A point of the screen's picture in the window's pixels, where the
    // session clicks.
    win::Point onScreen(win::Point p)
    {
        const win::Rect score = session->frame();
        return {p.x - score.x, p.y - score.y};
    }
    std::string saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("bars - Scrivo")) << session->title() << session->errorOutput();
        return program_tests::dumpScore(session->scorePath());
    }
    // The MusicXML the program's converter writes of the saved score: every
    // voice of every measure fills the time signature.
    void expectFullMeasuresInMusicXml(std::size_t count)
    {
        const std::filesystem::path xml = folder / "bars-saved.musicxml";
        std::string output;
        ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, session->scorePath().string(), xml.string()}, output)) << output;
        std::ifstream in(xml);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        long length = 0;
        const std::vector<Xml_measure> measures = xmlMeasures(text, length);
        ASSERT_EQ(measures.size(), count) << text;
        ASSERT_GT(length, 0) << text;
        for (const Xml_measure& measure : measures) {
            EXPECT_EQ(measure.voices.count("1"), 1u) << "measure " << measure.number << " has no voice 1";
            for (const auto& [voice, total] : measure.voices)
                EXPECT_EQ(total, length) << "measure " << measure.number << ", voice " << voice;
        }
    }
    void keepPicture(const std::string& name)
    {
        if (const char* shots = std::getenv("SCRIVO_SHOTS_FOLDER"); shots != nullptr && *shots != 0)
            if (auto shot = session->screenshotScreen())
                shot->writePng(std::filesystem::path(shots) / ("full-bars-" + name + ".png"));
    }

    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture now;
};

TEST_F(ProgramFullBars, EditsThatTakeTimeOutOfAMeasureLeaveRestsInIt)
{
    ASSERT_NO_FATAL_FAILURE(open(kScore));
    // Measure 1 last: a measure left short is spaced anew and moves the
    // ones after it.
    keepPicture("start");
    ASSERT_TRUE(select(onScreen(kSecondD5))) << "the D5 of measure 2 selected";
    ASSERT_TRUE(select(onScreen(kSecondE5), win::kShift)) << "D5 to E5 of measure 2 selected";
    ASSERT_TRUE(step([&] { session->key('x', win::kControl); })) << "the range cut";
    ASSERT_TRUE(select(onScreen(kFirstG4))) << "the first G4 of measure 3 selected";
    ASSERT_TRUE(step([&] { session->key('3'); })) << "the G4 made a quarter";
    keepPicture("shortened");
    ASSERT_TRUE(step([&] { session->key(win::kKeyEscape); })) << "the selection gone";
    ASSERT_TRUE(step([&] { session->key('3'); })) << "the quarter-note tool chosen";
    const win::Point rest = onScreen(kRestB4);
    ASSERT_TRUE(step([&] { session->moveTo(rest.x, rest.y); })) << "the tool's note over the half rest";
    ASSERT_TRUE(step([&] { session->click(rest.x, rest.y); })) << "a B4 entered";
    session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    ASSERT_TRUE(step([&] { session->key(win::kKeyEscape); })) << "the tool left";
    keepPicture("entered");
    ASSERT_TRUE(select(onScreen(kWholeA4))) << "the A4 of measure 5 selected";
    ASSERT_TRUE(step([&] { session->key(win::kKeyBackSpace); })) << "the A4 cleared";
    ASSERT_TRUE(select(onScreen(kChordE5))) << "the E5 of the chord selected";
    ASSERT_TRUE(step([&] { session->key(win::kKeyDelete); })) << "the E5 deleted";
    ASSERT_TRUE(select(onScreen(kFirstD5))) << "the head of measure 1's D5 selected";
    ASSERT_TRUE(step([&] { session->key(win::kKeyDelete); })) << "the D5 deleted";
    keepPicture("all-done");
    const std::string dump = saved();
    EXPECT_EQ(partMeasures(dump), (std::vector<std::string>{
                                      "Notes 1/4 C5, Rest 1/4, Notes 1/4 E5, Notes 1/4 F5",
                                      "Notes 1/4 C5, Rest 1/2, Notes 1/4 F5",
                                      "Notes 1/4 G4, Rest 1/4, Notes 1/2 G4",
                                      "Notes 1/4 B4, Rest 1/4, Notes 1/2 B4",
                                      "Rest 1/1",
                                      "Notes 1/1 C5",
                                  }))
        << "Delete by the D5's head, Cut of D5-E5, the G4 made a quarter, a B4 clicked into the half rest, "
           "Backspace on the A4, Delete of the chord's E5";
    expectFullMeasuresInMusicXml(6);
}

// Bars left short by another program: Tools > Fill With Rests completes the
// measure of a selected note and a measure selected whole; the MusicXML
// written then has full bars.
TEST_F(ProgramFullBars, FillWithRestsCompletesShortBarsOfAnImportedScore)
{
    ASSERT_NO_FATAL_FAILURE(open(kShortBarsScore));
    keepPicture("short-start");
    const auto fillWithRests = [&] {
        EXPECT_TRUE(step([&] { session->click(kToolsTitle.x, kToolsTitle.y); })) << "the menu opens";
        EXPECT_TRUE(step([&] { session->click(kFillWithRestsItem.x, kFillWithRestsItem.y); })) << "rests filled in";
        session->moveTo(kAwayFromThePage.x, kAwayFromThePage.y);
    };
    ASSERT_TRUE(select(onScreen(kShortG4))) << "the G4 of measure 3 selected";
    fillWithRests();
    keepPicture("short-filled-at-note");
    const win::Point measure2 = onScreen(kShortMeasure2);
    session->outlastDoubleClick();
    ASSERT_TRUE(step([&] { session->doubleClick(measure2.x, measure2.y); })) << "measure 2 selected";
    fillWithRests();
    keepPicture("short-filled");

    EXPECT_EQ(partMeasures(saved()),
              (std::vector<std::string>{"Notes 1/1 A4", "Notes 1/4 C5, Notes 1/4 D5, Notes 1/4 E5, Rest 1/4",
                                        "Notes 1/2 G4, Rest 1/2"}));
    expectFullMeasuresInMusicXml(3);
}

}  // namespace program_full_bars_test
