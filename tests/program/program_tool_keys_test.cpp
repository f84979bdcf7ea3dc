// The built program on a small score of ours that holds each kind of note
// (plain, beamed, in a chord, grace, tied, in a tuplet), on a private X
// server: every pointer tool of the shipped keyboard map is chosen by its
// key with nothing selected and clicked once on each kind of note (the line
// tools twice, on the note and the next one). Each click must change the
// score as the tool does, in one undo step that Ctrl+Z takes back whole.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace program_tool_keys_test {

namespace win = platform::window;
using test_support::ProgramSession;
using win::Point;

// One flute staff: measure 1 a quarter A4, beamed eighths A4 A4, a chord
// F4 A4 C5, a grace A4 before a quarter A4; measure 2 a G4 tied to a G4,
// triplet eighths G4 G4 A4, a quarter F4. Each kind is followed by a note of
// its pitch, so that the tie tool has a note to tie it to. The staff's
// bracket group gives it the room before the staff that the click points
// below were measured with.
constexpr char kKindsOfNotes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.0">
  <defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling>
    <page-layout><page-height>1500</page-height><page-width>1160</page-width></page-layout></defaults>
  <part-list><part-group number="1" type="start"><group-symbol>bracket</group-symbol></part-group>
    <score-part id="P1"><part-name>Flute</part-name></score-part><part-group number="1" type="stop"/></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>6</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>6</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>3</duration><voice>1</voice><type>eighth</type><beam number="1">begin</beam></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>3</duration><voice>1</voice><type>eighth</type><beam number="1">end</beam></note>
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>6</duration><voice>1</voice><type>quarter</type></note>
      <note><chord/><pitch><step>A</step><octave>4</octave></pitch><duration>6</duration><voice>1</voice><type>quarter</type></note>
      <note><chord/><pitch><step>C</step><octave>5</octave></pitch><duration>6</duration><voice>1</voice><type>quarter</type></note>
      <note><grace/><pitch><step>A</step><octave>4</octave></pitch><voice>1</voice><type>eighth</type></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>6</duration><voice>1</voice><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>6</duration><tie type="start"/><voice>1</voice><type>quarter</type><notations><tied type="start"/></notations></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>6</duration><tie type="stop"/><voice>1</voice><type>quarter</type><notations><tied type="stop"/></notations></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><beam number="1">begin</beam><notations><tuplet type="start"/></notations></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><beam number="1">continue</beam></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification><beam number="1">end</beam><notations><tuplet type="stop"/></notations></note>
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>6</duration><voice>1</voice><type>quarter</type></note>
    </measure>
  </part>
</score-partwise>
)";

// A kind of note: the point clicked, in score-view pixels under the menu
// bar at the program's start (staff lines at y 187, 191, 196, 200 and 205), right of the head's
// middle, where a column's plain hit test no longer reaches; the next note,
// where the line tools end; what the tools make of it.
struct Note_kind {
    const char* name;
    Point head;
    Point next;
    const char* sharpened;  // its packet as the sharp leaves it
    const char* flattened;  // and the flat
    const char* cautionary;  // the natural makes its natural cautionary
    bool flagged;  // an eighth: the beam tool has beams to change
    bool tied;  // the tie tool takes its tie away
};
const Note_kind kKinds[] = {
    {"plain quarter A4",
     {135, 198},
     {151, 198},
     "[Notes 1/4 A#4]",
     "[Notes 1/4 Ab4]",
     "Cautionary accidentals: 2",
     false,
     false},
    {"beamed eighth A4",
     {152, 198},
     {162, 198},
     "[Notes 1/8 A#4]",
     "[Notes 1/8 Ab4]",
     "Cautionary accidentals: 2",
     true,
     false},
    {"chord's A4",
     {174, 198},
     {196, 198},
     "[Notes 1/4 F4 A#4 C5]",
     "[Notes 1/4 F4 Ab4 C5]",
     "Cautionary accidentals: 0 2 0",
     false,
     false},
    {"grace A4",
     {184, 198},
     {196, 198},
     "[Notes-g 1/8 A#4]",
     "[Notes-g 1/8 Ab4]",
     "Cautionary accidentals: 2",
     false,
     false},
    {"tied G4", {219, 200}, {234, 200}, "[Notes 1/4 G#4]", "[Notes 1/4 Gb4]", "Cautionary accidentals: 2", false, true},
    {"triplet eighth G4",
     {251, 200},
     {264, 200},
     "[Notes 1/12 G#4]",
     "[Notes 1/12 Gb4]",
     "Cautionary accidentals: 2",
     true,
     false},
};

// Beside the page, where no tool draws its mark.
constexpr Point kOffScore{800, 400};
constexpr int kMarkMs = 3000;

class ProgramToolKeys : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::path(testing::TempDir()) / ("scrivo-tool-keys-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::filesystem::path xml = folder / "tool-keys.musicxml";
        std::ofstream(xml) << kKindsOfNotes;
        std::string output;
        ASSERT_TRUE(runTool({SCRIVO_CONVERT_TOOL, xml.string(), (folder / "tool-keys.scrivo").string()}, output))
            << output;
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {folder / "tool-keys.scrivo"};
        session = ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        session->moveTo(kOffScore.x, kOffScore.y);
        start = session->settledPicture();
        ASSERT_TRUE(start);
        original = program_tests::scoreMusic(program_tests::dumpScore(session->scorePath()));
    }

    void TearDown() override
    {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A tool's click where its mark follows the pointer: the pointer there,
    // the click once the mark is drawn, the pointer left there until the
    // click is handled: until the document holds the edit when the click
    // makes one (a loaded machine can take longer than any fixed wait, and
    // a pointer moved away first turns the click into a drag).
    void toolClick(Point atStart, bool edits)
    {
        const Point p = program_tests::inScoreView(atStart.x, atStart.y);
        auto now = session->settledPicture();
        session->moveTo(p.x, p.y);
        if (now)
            if (auto hovered = session->waitForChange(*now, kMarkMs))
                now = std::move(hovered);
        session->click(p.x, p.y);
        if (edits)
            session->waitForTitle("tool-keys* - Scrivo");
        else if (now)
            session->waitForChange(*now, kMarkMs);
    }

    // Ctrl+S and the music of the score file as saved.
    std::string saved()
    {
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle("tool-keys - Scrivo"))
            << session->title() << "; " << session->windows().size() << " windows; " << session->errorOutput();
        return program_tests::scoreMusic(program_tests::dumpScore(session->scorePath()));
    }

    std::filesystem::path folder;
    std::unique_ptr<ProgramSession> session;
    program_tests::Picture start;
    std::string original;
};

// The packets of the dump's part lists that differ from the original's,
// "-" the original's, "+" the new ones, in order.
std::string changedLines(const std::string& before, const std::string& after)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    };
    const std::vector<std::string> a = lines(before);
    const std::vector<std::string> b = lines(after);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::string out;
    for (std::size_t i = head; i + tail < a.size(); ++i)
        out += "-" + a[i] + "\n";
    for (std::size_t i = head; i + tail < b.size(); ++i)
        out += "+" + b[i] + "\n";
    return out;
}

// What a tool's click must leave in the changed lines of the saved score.
enum class Mark { sharp, flat, natural, tie, beam, packet };

struct Tool_key {
    const char32_t* key;
    const char* tool;
    bool two_clicks;
    Mark mark;
    const char* packet = nullptr;  // a line its change holds (Mark::packet)
    // The change shows at once. The beam tool's first click on a note of
    // the fixture turns its stored override into the automatic one, which
    // draws the same beam.
    bool drawn = true;
};
const Tool_key kTools[] = {
    {U"#", "sharp", false, Mark::sharp},
    {U"-", "flat", false, Mark::flat},
    {U"n", "natural", false, Mark::natural},
    {U"+", "tie", false, Mark::tie},
    {U"b", "beam", false, Mark::beam, nullptr, false},
    {U"a", "arpeggio", false, Mark::packet, "+    Arpeggio: norm"},
    {U"|", "barline", false, Mark::packet, "+  Marker point packet [Marker 1"},
    {U"s", "slur", true, Mark::packet, "+  Slur packet [Slur"},
    {U"t", "trill", true, Mark::packet, "+  Trill packet [Trill"},
    {U"<", "crescendo", true, Mark::packet, "+    Hairpin direction: cres"},
    {U">", "diminuendo", true, Mark::packet, "+    Hairpin direction: dimi"},
    {U"g", "glissando", true, Mark::packet, "+  Gliss packet"},
};

// A line the change must hold; empty where the tool leaves the note as it
// is: the beam tool changes only a note that has beams to its next one.
std::string expectedLine(const Tool_key& tool, const Note_kind& kind)
{
    switch (tool.mark) {
    case Mark::sharp:
        return std::string("+  Notes packet ") + kind.sharpened;
    case Mark::flat:
        return std::string("+  Notes packet ") + kind.flattened;
    case Mark::natural:
        return std::string("+    ") + kind.cautionary;
    case Mark::tie:
        return kind.tied ? "-  Tie packet" : "+  Tie packet";
    case Mark::beam:
        return kind.flagged ? "+    Beam overrides" : "";
    case Mark::packet:
        return tool.packet;
    }
    return "";
}

// The lines of a change that name a packet or a property: what the change
// shows in a failure.
std::string firstLines(const std::string& change)
{
    return change.substr(0, std::min<std::size_t>(change.size(), 1200));
}

const test_support::PixelTolerance kSamePicture = program_tests::atMost(10, 8);

// One case per tool, each on a program of its own, so that a parallel run
// overlaps them.
class ProgramToolKey : public ProgramToolKeys, public testing::WithParamInterface<std::size_t> {};

TEST_P(ProgramToolKey, OnEachKindOfNoteChangesItInOneUndoStep)
{
    const Tool_key& tool = kTools[GetParam()];
    for (const Note_kind& kind : kKinds) {
        SCOPED_TRACE(std::string(tool.tool) + " on the " + kind.name);
        const std::string wanted = expectedLine(tool, kind);
        ASSERT_TRUE(session->type(tool.key));
        toolClick(kind.head, !tool.two_clicks && !wanted.empty());
        if (tool.two_clicks)
            toolClick(kind.next, !wanted.empty());
        session->moveTo(kOffScore.x, kOffScore.y);
        session->key(win::kKeyEscape);
        if (wanted.empty()) {
            EXPECT_TRUE(program_tests::showsPicture(*session, *start, kSamePicture)) << "the score as it was";
            EXPECT_EQ(session->title(), "tool-keys - Scrivo") << "no change";
            continue;
        }
        if (!session->waitForTitle("tool-keys* - Scrivo")) {
            ADD_FAILURE() << "the click changed nothing; " << session->errorOutput();
            continue;
        }
        const std::string change = changedLines(original, saved());
        EXPECT_NE(change.find(wanted), std::string::npos) << "wanted " << wanted << " in\n" << firstLines(change);
        if (tool.drawn) {
            EXPECT_TRUE(session->waitForPicture([&](platform::gfx::RasterSurface& shot) {
                return test_support::differingPixels(shot, *start, 24) > 0;
            })) << "the change drawn";
        }
        session->key('z', win::kControl);
        EXPECT_TRUE(session->waitForTitle("tool-keys* - Scrivo"));
        EXPECT_EQ(changedLines(original, saved()), "") << "one Ctrl+Z takes the change back whole";
        EXPECT_TRUE(program_tests::showsPicture(*session, *start, kSamePicture)) << "the score drawn as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryToolKey, ProgramToolKey, testing::Range<std::size_t>(0, std::size(kTools)),
                         [](const testing::TestParamInfo<std::size_t>& info) { return kTools[info.param].tool; });

}  // namespace program_tool_keys_test
