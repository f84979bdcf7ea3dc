// The built program on the demo, on a private X server, laying marks over
// what the user selected with the keys of the shipped keyboard map: "s" a
// slur over the notes a rubber band took or between two notes clicked, "t" a
// trill on the note clicked, "<" a crescendo over the staff a rubber band
// took, above it and then, pressed again, below. Each case is checked on the screen and, after the
// window saved its copy on closing, in the score's packets.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace program_selection_marks_test {

namespace win = platform::window;
using win::Point;

// Window pixels on the demo at the program's start (barlines at x 238, 344,
// 451 and 535; the flute's staff from y 196 to 214, the cello's from 237 to
// 255). The flute's measure 2 holds a quarter A at x 285; its measure 3 a
// rest (x 354) and the quarters B, A, G (378, 403, 427); its measure 4 a
// whole note (463). The cello's measure 2 holds a whole note, measure 3 two
// halves, measure 4 a half (462) and a rest. Each band ends just past the
// barline after measure 3, left of measure 4's first note, so the range's
// end is that note's position.
constexpr Point kFluteBandStart = program_tests::inScoreView(366, 186);
constexpr Point kFluteBandEnd = program_tests::inScoreView(455, 224);
constexpr Point kFluteMeasure2Quarter = program_tests::inScoreView(285, 207);
constexpr Point kFluteMeasure3B = program_tests::inScoreView(378, 205);
constexpr Point kCelloBandStart = program_tests::inScoreView(245, 230);
constexpr Point kCelloBandEnd = program_tests::inScoreView(455, 266);
constexpr Point kOutsideThePage{800, 400};

// Measured at channel 24: each golden differs from its twin, the picture
// before the key, and from the picture of the mark laid on the wrong notes
// (slur 431 and 542 pixels, trill 43 and 6,176, hairpin above 1,853 and 600,
// below 3,918 and 1,407; the slur between two notes 149, where nothing was
// laid); each allows a third of the smaller at most.
const test_support::PixelTolerance kSlurLaid = program_tests::atMost(143);
const test_support::PixelTolerance kTrillPlaced = program_tests::atMost(14);
const test_support::PixelTolerance kSlurBetweenNotes = program_tests::atMost(49);
const test_support::PixelTolerance kHairpinAbove = program_tests::atMost(200);
const test_support::PixelTolerance kHairpinBelow = program_tests::atMost(469);

// One packet of a part as scrivo-dump shows it: its type, the measure
// (marker) it stands in and its properties by name.
struct Dumped_packet {
    std::string type;
    std::string marker;
    std::map<std::string, std::string> properties;

    std::string value(const std::string& name) const
    {
        const auto found = properties.find(name);
        return found == properties.end() ? std::string() : found->second;
    }
};

// The packets of the part whose section title starts with `title` ("Part 2").
std::vector<Dumped_packet> partPackets(const std::string& dump, const std::string& title)
{
    std::vector<Dumped_packet> packets;
    std::istringstream in(dump);
    std::string line;
    bool inside = false;
    std::string marker;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            inside = line.rfind(title + " ", 0) == 0;
            marker.clear();
            continue;
        }
        if (!inside)
            continue;
        if (line.rfind("    ", 0) == 0) {
            if (packets.empty())
                continue;
            const std::size_t colon = line.find(": ");
            if (colon == std::string::npos)
                continue;
            const std::string name = line.substr(4, colon - 4);
            const std::string value = line.substr(colon + 2);
            packets.back().properties[name] = value;
            if (packets.back().type == "Marker point" && name == "Marker") {
                marker = value;
                packets.back().marker = value;
            }
            continue;
        }
        Dumped_packet packet;
        packet.type = line.substr(2, line.find(" packet") - 2);
        packet.marker = marker;
        packets.push_back(packet);
    }
    return packets;
}

// The begin and end packets of the one line of `type` in the part; a
// failure when the part holds none or more than one.
testing::AssertionResult onlyLine(const std::vector<Dumped_packet>& packets, const std::string& type,
                                  Dumped_packet& begin, Dumped_packet& end)
{
    int begins = 0;
    int ends = 0;
    for (const Dumped_packet& packet : packets) {
        if (packet.type != type)
            continue;
        if (packet.value("Start or end") == "end") {
            end = packet;
            ++ends;
        } else {
            begin = packet;
            ++begins;
        }
    }
    if (begins != 1 || ends != 1)
        return testing::AssertionFailure() << begins << " begin and " << ends << " end packets of " << type;
    return testing::AssertionSuccess();
}

// The note of the part's staff that a line's packet stands at, as at()
// names it; empty when no note stands there.
std::string noteAt(const std::vector<Dumped_packet>& packets, const Dumped_packet& mark)
{
    const std::string staff = mark.value("Staff").empty() ? "1" : mark.value("Staff");
    for (const Dumped_packet& packet : packets) {
        if (packet.type != "Notes" || packet.marker != mark.marker)
            continue;
        if ((packet.value("Staff").empty() ? "1" : packet.value("Staff")) != staff)
            continue;
        if (packet.value("Rhythmic count") == mark.value("Rhythmic count"))
            return "measure " + packet.marker + " count " + packet.value("Rhythmic count") + " pitch " +
                   packet.value("Pitches");
    }
    return std::string();
}

// A note by its measure (marker), its count of the measure's LCM and its
// pitch code.
std::string at(const std::string& marker, const std::string& count, const std::string& pitch)
{
    return "measure " + marker + " count " + count + " pitch " + pitch;
}

class ProgramSelectionMarks : public program_tests::ProgramOnTheDemo {
protected:
    // The window matches the golden, the picture before the key its twin.
    testing::AssertionResult shows(const char* golden, const test_support::PixelTolerance& tolerance,
                                   const program_tests::Picture& before)
    {
        session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
        return looksLikeGolden(golden, tolerance, *before);
    }

    // Input that selects: the settled picture after it.
    program_tests::Picture selected(const std::function<void()>& input)
    {
        EXPECT_TRUE(step([&] {
            input();
            session->moveTo(kOutsideThePage.x, kOutsideThePage.y);
        }));
        return now;
    }

    // Closing asks about the changes; Return saves the session's copy, whose
    // dump comes back.
    std::string savedOnClose()
    {
        session->requestClose();
        const auto question = session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
        if (!question || !session->waitForFocus(question->id))
            return "no question on closing";
        session->key(win::kKeyReturn);
        EXPECT_EQ(session->waitForExit(), 0) << session->errorOutput();
        return program_tests::dumpScore(session->scorePath());
    }
};

TEST_F(ProgramSelectionMarks, SlurOverBandedNotesEndsOnTheLastOfThem)
{
    // The band over the flute's measure 3 from its B to the barline after
    // its G.
    const program_tests::Picture band =
        selected([&] { session->drag(kFluteBandStart, kFluteBandEnd, win::Button::left, 10); });
    ASSERT_TRUE(session->type(U"s"));
    // A slur from the B to the G, inside measure 3.
    EXPECT_TRUE(shows("program_marks_slur_band.png", kSlurLaid, band)) << "the slur laid";

    const std::string dump = savedOnClose();
    const std::vector<Dumped_packet> flute = partPackets(dump, "Part 1");
    // The demo's own slur over measure 1 stays; the new one is the other.
    std::vector<Dumped_packet> first;
    std::vector<Dumped_packet> later;
    for (const Dumped_packet& packet : flute)
        (packet.marker == "1" ? first : later).push_back(packet);
    Dumped_packet begin;
    Dumped_packet end;
    EXPECT_TRUE(onlyLine(first, "Slur", begin, end)) << dump;
    ASSERT_TRUE(onlyLine(later, "Slur", begin, end)) << dump;
    EXPECT_EQ(noteAt(flute, begin), at("3", "2", "5600")) << "the slur starts on the B";
    EXPECT_EQ(noteAt(flute, end), at("3", "6", "5400")) << "the slur ends on the G, not on measure 4's note";
}

TEST_F(ProgramSelectionMarks, TrillOnTheClickedNote)
{
    // The flute's quarter A of measure 2 selected; the insertion bar stays
    // at the start of the score.
    const program_tests::Picture note =
        selected([&] { session->click(kFluteMeasure2Quarter.x, kFluteMeasure2Quarter.y); });
    ASSERT_TRUE(session->type(U"t"));
    // A trill over the A.
    EXPECT_TRUE(shows("program_marks_trill_note.png", kTrillPlaced, note)) << "the trill placed";

    const std::string dump = savedOnClose();
    const std::vector<Dumped_packet> flute = partPackets(dump, "Part 1");
    Dumped_packet begin;
    Dumped_packet end;
    ASSERT_TRUE(onlyLine(flute, "Trill", begin, end)) << dump;
    EXPECT_EQ(noteAt(flute, begin), at("2", "2", "5500")) << "the trill starts on the A";
    EXPECT_EQ(noteAt(flute, end), at("2", "2", "5500")) << "and ends there";
    Dumped_packet cello_begin;
    Dumped_packet cello_end;
    EXPECT_FALSE(onlyLine(partPackets(dump, "Part 2"), "Trill", cello_begin, cello_end)) << "none in the cello";
}

TEST_F(ProgramSelectionMarks, SlurBetweenTwoSelectedNotes)
{
    // The flute's A of measure 2, and with Ctrl its B of measure 3.
    selected([&] { session->click(kFluteMeasure2Quarter.x, kFluteMeasure2Quarter.y); });
    const program_tests::Picture notes =
        selected([&] { session->click(kFluteMeasure3B.x, kFluteMeasure3B.y, win::Button::left, win::kControl); });
    ASSERT_TRUE(session->type(U"s"));
    // A slur from the A over the barline to the B.
    EXPECT_TRUE(shows("program_marks_slur_notes.png", kSlurBetweenNotes, notes)) << "the slur laid";

    const std::string dump = savedOnClose();
    const std::vector<Dumped_packet> flute = partPackets(dump, "Part 1");
    std::vector<Dumped_packet> later;
    for (const Dumped_packet& packet : flute)
        if (packet.marker != "1")
            later.push_back(packet);
    Dumped_packet begin;
    Dumped_packet end;
    ASSERT_TRUE(onlyLine(later, "Slur", begin, end)) << dump;
    EXPECT_EQ(noteAt(flute, begin), at("2", "2", "5500")) << "the slur starts on the A";
    EXPECT_EQ(noteAt(flute, end), at("3", "2", "5600")) << "the slur ends on the B";
}

TEST_F(ProgramSelectionMarks, HairpinOverBandedCelloMeasuresBelowThenAbove)
{
    // The band over the cello's measures 2 and 3, below the flute's staff,
    // to the barline after measure 3.
    const program_tests::Picture band =
        selected([&] { session->drag(kCelloBandStart, kCelloBandEnd, win::Button::left, 10); });
    // The first "<" over a selection lays the crescendo where the cello's
    // dynamics go, under its staff, from its whole note to its second half.
    ASSERT_TRUE(session->type(U"<"));
    EXPECT_TRUE(shows("program_marks_hairpin_below.png", kHairpinBelow, band)) << "the hairpin below";
    const program_tests::Picture below = now;
    // The second replaces it by one above the cello's staff, between the staves.
    ASSERT_TRUE(session->type(U"<"));
    EXPECT_TRUE(shows("program_marks_hairpin_above.png", kHairpinAbove, below)) << "the hairpin above";

    const std::string dump = savedOnClose();
    const std::vector<Dumped_packet> cello = partPackets(dump, "Part 2");
    Dumped_packet begin;
    Dumped_packet end;
    ASSERT_TRUE(onlyLine(cello, "Hairpin", begin, end)) << dump;
    EXPECT_EQ(begin.value("Staff"), "1");
    EXPECT_EQ(end.value("Staff"), "1");
    EXPECT_EQ(begin.value("Staff side"), "abov") << "over the cello";
    EXPECT_EQ(noteAt(cello, begin), at("2", "0", "4000")) << "the hairpin starts on the whole note";
    EXPECT_EQ(noteAt(cello, end), at("3", "4", "4400")) << "and ends on measure 3's D, not on measure 4's G";
    Dumped_packet flute_begin;
    Dumped_packet flute_end;
    EXPECT_FALSE(onlyLine(partPackets(dump, "Part 1"), "Hairpin", flute_begin, flute_end)) << "none in the flute";
}

}  // namespace program_selection_marks_test
