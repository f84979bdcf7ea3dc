// A short piano piece written from nothing in the built program: File > New
// on the launch screen, a piano from Score Setup's Keyboards fly-out, its two
// staves entered and marked the way the program offers it, each palette cell
// found by its tooltip; the saved score, the exported MusicXML item by item
// and the export of the reopened score hold what was entered.
#include "tests/program/program_score_from_nothing.h"
#include "tests/support/pixel_at.h"

namespace program_score_from_nothing_test {
namespace {

// In Score Setup the instrument palette's Keyboards header, the way left
// into its fly-out and the piano's cell.
const Setup_instrument kSetupPiano{{824, 241}, {600, 244}, {483, 245}, "keyboards", "piano"};
constexpr win::Point kLeftHandFirst{180, 274};

// The four measures as entered, at the new score's zoom: the columns of
// measure 1's notes, of measure 2's first and fourth notes and of the
// whole notes of measures 3 and 4 (the left hand's notes stand in the same
// columns); the right hand's bottom line (E4) and the rows of its staff
// degrees; rows under each staff and the left hand's middle line.
constexpr int kM1Notes[] = {137, 152, 167, 183};
constexpr int kE4 = 0;
constexpr int kM1Pitches[] = {-2, -1, 0, 1};
constexpr int kM2First = 209;
constexpr int kM2F = 239;
constexpr int kM3Note = 286;
constexpr int kM4Note = 323;
constexpr int kRightHandBottom = 243;
constexpr double kDegree = 2.25;
constexpr int kUnderRightHand = 254;
constexpr int kUnderLeftHand = 292;
constexpr int kLeftHandMiddle = 274;
// The menu bar's Tools and, in it, Fill With Rests.
constexpr win::Point kToolsMenu{128, 10};
constexpr win::Point kEditMenu{49, 10};
constexpr int kMenuItemX = 170;
constexpr int kFillWithRestsY = 57;
// The Edit menu's Delete.
constexpr int kDeleteY = 189;
// The first note's column right of a barline; a column on the left half of
// a whole note's head, which spans 5 to 12 pixels right of its barline (a
// grace note or a clef clicked there goes before the note).
constexpr int kIntoMeasure = 10;
constexpr int kOnTheHeadsLeft = 6;

// The row of the right hand's staff degree (steps above E4).
int rightHandY(int degree)
{
    return int(kRightHandBottom - degree * kDegree + 0.5);
}

// The grand staff as the picture draws it: the rows of its ten lines (a
// line drawn between two pixel rows counts once) and the columns of its
// barlines, the system's opening line first.
struct Grand_staff {
    std::vector<int> lines;
    std::vector<int> barlines;
    int rightHandY(int degree) const { return int(lines[4] - degree * (lines[4] - lines[0]) / 8.0 + 0.5); }
    int leftHandMiddle() const { return lines[7]; }
    // A column inside measure m (from 1), `into` pixels right of its barline.
    int inMeasure(int m, int into) const { return barlines[std::size_t(m - 1)] + into; }
};

// Rows above the first and second systems, and the rows searched below them.
constexpr int kFirstSystemTop = 150;
constexpr int kSecondSystemTop = 330;
constexpr int kSystemSearch = 250;
constexpr int kSystemLeft = 90;
constexpr int kSystemRight = 600;
constexpr int kLineSearchLeft = 150;
constexpr int kLineSearchWidth = 40;
// Columns this close make one barline (a final barline's two strokes).
constexpr int kBarlineGroup = 4;

Grand_staff grandStaffOf(Surface& picture, int fromY = kFirstSystemTop)
{
    Grand_staff staff;
    int previous = -2;
    for (int y = fromY; y < fromY + kSystemSearch && staff.lines.size() < 10; ++y) {
        int grey = 0;
        for (int x = kLineSearchLeft; x < kLineSearchLeft + kLineSearchWidth; ++x)
            grey += brightness(test_support::pixelAt(picture, x, y)) < 600;
        if (grey == kLineSearchWidth) {
            if (y != previous + 1)
                staff.lines.push_back(y);
            previous = y;
        }
    }
    if (staff.lines.size() < 10)
        return staff;
    int last = -10;
    for (int x = kSystemLeft; x < kSystemRight; ++x) {
        bool full = true;
        for (int y = staff.lines[0] + 1; y < staff.lines[9] && full; ++y)
            full = brightness(test_support::pixelAt(picture, x, y)) < 400;
        if (full && x > last + kBarlineGroup)
            staff.barlines.push_back(x);
        if (full)
            last = x;
    }
    return staff;
}

// The measures a printed page holds: each system's two staves found from
// the top, the barlines through both of them, the system's opening line
// left out.
std::size_t measuresOnPianoPage(Surface& page)
{
    std::size_t measures = 0;
    for (int y = 0;;) {
        // Columns that a short last system's staves cross as well.
        Staff_lines right = staffBelow(page, y, page.width() / 6, page.width() * 3 / 8);
        if (right.top < 0)
            return measures;
        const Staff_lines left = staffBelow(page, right.bottom + 1, page.width() / 6, page.width() * 3 / 8);
        if (left.top < 0)
            return measures;
        const auto run = longestInkRun(page, right.top, 0, page.width());
        right.left = run.first;
        right.right = run.second;
        for (const auto& [first, last] : barlinesOf(page, right, right.top, left.bottom))
            measures += first > right.left + kBarlineStrokes;
        y = left.bottom + 1;
    }
}

// The notes and rests as entered: the chord, the triplet, the grace note,
// the second voice with the rests that Fill With Rests gave it, the left
// hand (voice 5) in each measure.
const std::string kEntered =
    "[Notes 1/4 C4 E4][Notes 1/4 D4][Notes 1/4 E4][Notes 1/4 F4][Notes v5 1/1 C3]"
    "[Notes 1/12 C4][Notes 1/12 D4][Notes 1/12 E4][Notes 1/4 F4][Notes 1/2 G4][Notes v5 1/1 G2]"
    "[Notes-g 1/8 D4][Notes 1/1 E4][Notes v5 1/1 C3]"
    "[Notes 1/1 C4][Notes v2 1/4 G4][Rest v2 1/4][Rest v2 1/2][Notes v5 1/1 G2]";

// Each mark of a dump with its measure, position in whole notes and staff,
// and the right hand's top note standing there, in order.
std::string marksIn(const std::string& dump)
{
    const std::vector<Dumped_packet> packets = packetsOf(dump);
    std::string out;
    for (const Dumped_packet& packet : packets) {
        const auto property = [&](const char* name) {
            const auto found = packet.properties.find(name);
            return found == packet.properties.end() ? std::string() : found->second;
        };
        std::string mark;
        if (packet.heading == "Dynamic packet")
            mark = property("Dynamic");
        else if (packet.heading == "Expression packet")
            mark = property("Expression ident");
        else if (packet.heading.rfind("Hairpin packet", 0) == 0)
            mark = "hairpin " + property("Start or end");
        else if (packet.heading.rfind("Slur packet", 0) == 0)
            mark = "slur " + property("Start or end");
        else if (packet.heading == "Clef packet" && !property("Rhythmic count").empty())
            mark = "clef " + property("Clef type");
        else if (!property("Articulation").empty())
            mark = property("Articulation");
        else
            continue;
        const std::string staff = property("Staff").empty() ? "1" : property("Staff");
        std::ostringstream at;
        at << packet.position;
        out += (out.empty() ? "" : ", ") + mark + " " + packet.measure + " at " + at.str() + " staff " + staff +
               " on " + notesAt(packets, packet);
    }
    return out;
}

const std::string kMarks = "pddn [Marker 100] at 0 staff 2 on E4, dy1p [Marker 100] at 0 staff 1 on E4, "
                           "slur strt [Marker 100] at 0.25 staff 1 on D4, stac [Marker 100] at 0.25 staff 1 on D4, "
                           "stac [Marker 100] at 0.5 staff 1 on E4, slur end [Marker 100] at 0.75 staff 1 on F4, "
                           "pdup [Marker 120] at 0 staff 2 on C4, dymf [Marker 120] at 0 staff 1 on C4, "
                           "hairpin strt [Marker 120] at 0.25 staff 1 on F4, clef tr [Marker 140] at 0 staff 2 on E4, "
                           "hairpin end [Marker 140] at 0 staff 1 on E4, dy1f [Marker 140] at 0 staff 1 on E4, "
                           "clef bs [Marker 160] at 0 staff 2 on C4";

// The text with each part's marker name ("[Marker 120]") given as its
// measure's number ("m2"), as the dump's metapart names them.
std::string withMeasureNumbers(const std::string& dump, const std::string& text)
{
    static const std::regex named(R"(Marker point packet \[Marker (\d+) (m\d+)\])");
    std::map<std::string, std::string> measures;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), named); it != std::sregex_iterator(); ++it)
        measures["[Marker " + (*it)[1].str() + "]"] = (*it)[2].str();
    static const std::regex marker(R"(\[Marker \d+\])");
    std::string out;
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
        out += text.substr(at, std::size_t(it->position()) - at);
        const auto found = measures.find(it->str());
        out += found == measures.end() ? it->str() : found->second;
        at = std::size_t(it->position() + it->length());
    }
    return out + text.substr(at);
}

// The text with each measure's number ("m2") moved on by `by`.
std::string measuresMovedOn(const std::string& text, int by)
{
    static const std::regex measure(R"( m(\d+) )");
    std::string out;
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), measure); it != std::sregex_iterator(); ++it) {
        out +=
            text.substr(at, std::size_t(it->position()) - at) + " m" + std::to_string(std::stoi((*it)[1]) + by) + " ";
        at = std::size_t(it->position() + it->length());
    }
    return out + text.substr(at);
}

// Each key signature of a dump: its tonic, mode and measure.
std::string keysIn(const std::string& dump)
{
    std::string out;
    for (const Dumped_packet& packet : packetsOf(dump)) {
        if (packet.heading != "Key signature packet")
            continue;
        const auto property = [&](const char* name) {
            const auto found = packet.properties.find(name);
            return found == packet.properties.end() ? std::string() : found->second;
        };
        const std::size_t number = packet.measure.rfind(' ');
        const std::string measure = number == std::string::npos
                                        ? packet.measure
                                        : packet.measure.substr(number + 1, packet.measure.size() - number - 2);
        out += (out.empty() ? "" : ", ") + property("Tonic") + " " + property("Tonic mode") + " " + measure;
    }
    return out;
}

// Marks as marksIn gives them, as a musician reads them, sorted: a clef the
// staff already has left out (the staves open with the treble and the bass
// clef), the pedal marks too without `pedals`.
std::vector<std::string> marksRead(const std::string& marks, bool pedals)
{
    std::map<std::string, std::string> clefs{{"1", "tr"}, {"2", "bs"}};
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < marks.size()) {
        std::size_t end = marks.find(", ", at);
        end = end == std::string::npos ? marks.size() : end;
        const std::string entry = marks.substr(at, end - at);
        at = end + 2;
        std::istringstream words(entry);
        std::string mark, kind;
        words >> mark >> kind;
        if (!pedals && (mark == "pddn" || mark == "pdup"))
            continue;
        if (mark == "clef") {
            const std::size_t staff = entry.find(" staff ");
            const std::string number = staff == std::string::npos ? "" : entry.substr(staff + 7, 1);
            if (clefs[number] == kind)
                continue;
            clefs[number] = kind;
        }
        out.push_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The exported MusicXML as musicXmlItems reads it: the four measures twice
// with their marks, the staves' clefs first, the left hand's treble clef in
// the third measure and its bass clef back in the fourth, and so again in the
// copy's seventh and eighth, D major from measure 5, the final barline.
std::string pianoXml()
{
    const std::string bars[] = {
        "pedal type=start, C4 quarter p, E4 quarter chord, D4 quarter staccato slur-start, E4 quarter staccato, "
        "F4 quarter slur-stop, backup, C3 whole staff2 voice5,",
        "pedal type=stop, C4 eighth mf 3:2 tuplet-start, D4 eighth 3:2, E4 eighth 3:2 tuplet-stop, "
        "wedge type=crescendo, F4 quarter, G4 half, backup, G2 whole staff2 voice5,",
        "wedge type=stop, D4 eighth grace-slashed f, E4 whole, backup, C3 whole staff2 voice5,",
        "C4 whole, backup, G4 quarter voice2, rest quarter voice2, rest half voice2, backup, G2 whole staff2 voice5,"};
    std::string out = "title Piano Piece\n";
    for (int m = 1; m <= 8; ++m) {
        out += "m" + std::to_string(m) + ":";
        if (m == 1)
            out += " time 4/4, clef G2 staff1, clef F4 staff2,";
        if (m == 3 || m == 7)
            out += " clef G2 staff2,";
        if (m == 4 || m == 8)
            out += " clef F4 staff2,";
        if (m == 5)
            out += " key 2 major,";
        out += " " + bars[(m - 1) % 4] + (m == 8 ? " barline light-heavy," : "") + "\n";
    }
    return out;
}

}  // namespace

class ProgramPianoPiece : public ProgramScoreFromNothing {
protected:
    // File > Save As (Ctrl+Shift+S) into the session's folder; empty when
    // the file is not written.
    fs::path saveAs(const std::string& name)
    {
        const std::uint32_t main = session->window();
        session->key('s', win::kControl | win::kShift);
        auto box = session->waitForWindow(
            [](const test_support::ProgramWindow& w) { return !w.normal && w.title == "Save As"; });
        if (!box || (session->useWindow(box->id), !session->waitForFocus(box->id)))
            return {};
        const fs::path saved = session->folder() / (name + ".scrivo");
        if (!session->type(saved.u32string()))
            return {};
        session->key(win::kKeyReturn);
        session->useWindow(main);
        if (!test_support::waitUntil([&] { return fs::exists(saved); }))
            return {};
        return saved;
    }
};

TEST_F(ProgramPianoPiece, OnTheGrandStaff)
{
    ASSERT_TRUE(newScoreWith(kSetupPiano, "piano-", true));
    ASSERT_TRUE(session->key(';', win::kControl));
    now = session->waitForPicture([](Surface& s) { return paletteCorner(s).x >= 0; });
    ASSERT_TRUE(now) << "no palette";
    keepPicture(*now, "piano-05-palette");
    ASSERT_TRUE(step("piano-06-step-entry", [&] { session->key('e', win::kControl); }));
    // The right hand: quarters; a triplet of eighths by the tuplet cell (the
    // eighth chosen after it), which ends once its three eighths fill it; a
    // grace note by its cell before a whole note; a whole note.
    ASSERT_TRUE(step("piano-07-m1", [&] { ASSERT_TRUE(session->type(U"3cdef")); }));
    ASSERT_TRUE(chooseCell("Triplet", "piano-07-m2-tuplet-on"));
    ASSERT_TRUE(step("piano-07-m2-triplet", [&] { ASSERT_TRUE(session->type(U"4cde")); }));
    ASSERT_TRUE(step("piano-07-m2", [&] { ASSERT_TRUE(session->type(U"3f2g")); }));
    ASSERT_TRUE(step("piano-07-m3", [&] { ASSERT_TRUE(session->type(U"1e")); }));
    ASSERT_TRUE(step("piano-07-m4", [&] { ASSERT_TRUE(session->type(U"1c")); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    shot("piano-08-entered");
    session->click(kLeftHandFirst.x, kLeftHandFirst.y);
    shot("piano-09-left-hand-clicked");
    ASSERT_TRUE(step("piano-10-step-entry", [&] { session->key('e', win::kControl); }));
    // Whole notes C3, G2, C3, G2: the first C in the bass staff's middle
    // octave, each G the nearest below.
    ASSERT_TRUE(step("piano-11-left-hand", [&] { ASSERT_TRUE(session->type(U"1c1g1c1g")); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    shot("piano-12-entered");
    // Out of step entry's note tool to the pointer.
    session->key(win::kKeyEscape);
    shot("piano-13-pointer");

    // A chord by pointer: the quarter note tool, a click on the first
    // note's column an E above it.
    ASSERT_TRUE(chooseCell("Quarter note", "piano-14-note-tool"));
    ASSERT_TRUE(step("piano-15-chord", [&] { session->click(kM1Notes[0], rightHandY(kE4)); }));
    // Staccatos on the second and third notes, a slur from the second to
    // the fourth.
    ASSERT_TRUE(chooseCell("Staccato", "piano-16-staccato-tool"));
    for (int note : {1, 2})
        ASSERT_TRUE(step("piano-17-staccato", [&] { session->click(kM1Notes[note], rightHandY(kM1Pitches[note])); }));
    ASSERT_TRUE(chooseCell("Slur", "piano-18-slur-tool"));
    ASSERT_TRUE(step("piano-19-slur-start", [&] { session->click(kM1Notes[1], rightHandY(kM1Pitches[1])); }));
    ASSERT_TRUE(step("piano-19-slur", [&] { session->click(kM1Notes[3], rightHandY(kM1Pitches[3])); }));
    // Dynamics under the right hand: p, mf, f on the first notes of
    // measures 1 to 3; a crescendo hairpin from measure 2's F to measure 3.
    const std::pair<const char*, int> dynamics[] = {{"p", kM1Notes[0]}, {"mf", kM2First}, {"f", kM3Note}};
    for (const auto& [cell, x] : dynamics) {
        ASSERT_TRUE(chooseCell(cell, "piano-20-dynamic-tool"));
        ASSERT_TRUE(step("piano-21-dynamic", [&] { session->click(x, kUnderRightHand); }));
    }
    ASSERT_TRUE(chooseCell("Crescendo hairpin", "piano-22-hairpin-tool"));
    ASSERT_TRUE(step("piano-23-hairpin-start", [&] { session->click(kM2F, kUnderRightHand); }));
    ASSERT_TRUE(step("piano-23-hairpin", [&] { session->click(kM3Note, kUnderRightHand); }));
    // Pedal down under the left hand's first note, up under its second.
    ASSERT_TRUE(chooseCell("Pedal down", "piano-24-pedal-tool"));
    ASSERT_TRUE(step("piano-25-pedal-down", [&] { session->click(kM1Notes[0], kUnderLeftHand); }));
    ASSERT_TRUE(chooseCell("Pedal up", "piano-26-pedal-up-tool"));
    ASSERT_TRUE(step("piano-27-pedal-up", [&] { session->click(kM2First, kUnderLeftHand); }));
    // A grace note D before measure 3's E.
    ASSERT_TRUE(chooseCell("Acciaccatura (eighth grace note)", "piano-28-grace-tool"));
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(staff.barlines.size(), 5u) << "the opening line and four barlines";
        ASSERT_TRUE(step("piano-29-grace",
                         [&] { session->click(staff.inMeasure(3, kOnTheHeadsLeft), staff.rightHandY(kE4 - 1)); }));
    }
    // A treble clef in the left hand's measure 3.
    ASSERT_TRUE(chooseCell("Treble clef", "piano-30-clef-tool"));
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(staff.barlines.size(), 5u);
        ASSERT_TRUE(step("piano-31-clef",
                         [&] { session->click(staff.inMeasure(3, kOnTheHeadsLeft), staff.leftHandMiddle()); }));
    }
    // The bass clef back in its measure 4, so that its last G2 stands on
    // the bass staff again instead of below four ledger lines.
    ASSERT_TRUE(chooseCell("Bass clef", "piano-31-bass-clef-tool"));
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(staff.barlines.size(), 5u);
        ASSERT_TRUE(step("piano-31-bass-clef",
                         [&] { session->click(staff.inMeasure(4, kOnTheHeadsLeft), staff.leftHandMiddle()); }));
    }
    // A second voice in the right hand's measure 4: a quarter G.
    ASSERT_TRUE(chooseCell("Quarter note", "piano-32-note-tool"));
    ASSERT_TRUE(chooseCell("Voice 2", "piano-33-voice-2"));
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(staff.lines.size(), 10u);
        ASSERT_EQ(staff.barlines.size(), 5u) << "the opening line and four barlines";
        ASSERT_TRUE(step("piano-34-voice-2-note",
                         [&] { session->click(staff.inMeasure(4, kIntoMeasure), staff.rightHandY(kE4 + 2)); }));
    }
    session->key(win::kKeyEscape);
    session->key(win::kKeyEscape);
    shot("piano-35-pointer");
    // Tools > Fill With Rests on everything: the second voice's short
    // measure is filled.
    ASSERT_TRUE(step("piano-36-all-selected", [&] { session->key('a', win::kControl); }));
    session->click(kToolsMenu.x, kToolsMenu.y);
    ASSERT_TRUE(session->waitForWindow([](const test_support::ProgramWindow& w) {
        return !w.normal && w.title.empty();
    })) << "no Tools menu";
    shot("piano-37-tools-menu");
    ASSERT_TRUE(step("piano-38-filled", [&] { session->click(kMenuItemX, kFillWithRestsY); }));
    ASSERT_TRUE(step("piano-38-nothing-selected", [&] { session->key(win::kKeyEscape); }));
    const fs::path saved = saveAs("Four Measures");
    ASSERT_FALSE(saved.empty());
    const std::string dump = program_tests::dumpScore(saved);
    EXPECT_EQ(occurrences(dump, "\nPart "), 1u) << dump;
    EXPECT_EQ(occurrences(dump, "Number of staffs: 2\n"), 1u);
    EXPECT_EQ(occurrences(dump, "Marker point packet [Marker "), 2u * 4u) << "four measures";
    EXPECT_EQ(itemsOf(dump), kEntered);
    EXPECT_EQ(marksIn(dump), kMarks);

    // Eight measures: the four, all selected, duplicated after themselves.
    ASSERT_TRUE(step("piano-41-all-selected", [&] { session->key('a', win::kControl); }));
    ASSERT_TRUE(step("piano-42-eight-measures", [&] { session->key('d', win::kControl); }));
    session->key(win::kKeyEscape);
    shot("piano-44-pointer");
    // The measures of the first system; the rest stand on the second.
    const Grand_staff first = grandStaffOf(*now);
    ASSERT_EQ(first.lines.size(), 10u);
    const int onFirst = int(first.barlines.size()) - 1;
    ASSERT_TRUE(onFirst >= 4 && onFirst < 8) << onFirst << " measures on the first system";
    const Grand_staff second = grandStaffOf(*now, kSecondSystemTop);
    ASSERT_EQ(second.lines.size(), 10u) << "no second system";
    ASSERT_EQ(int(second.barlines.size()), 8 - onFirst + 1) << "the other measures on the second system";
    // Measure 8 double-clicked in its empty space, duplicated; the copy
    // double-clicked and deleted.
    ASSERT_TRUE(step("piano-45-measure-selected", [&] {
        session->doubleClick(second.inMeasure(8 - onFirst, kIntoMeasure / 2), second.rightHandY(7));
    }));
    ASSERT_TRUE(step("piano-46-nine-measures", [&] { session->key('d', win::kControl); }));
    session->key(win::kKeyEscape);
    {
        const Grand_staff after = grandStaffOf(*now, kSecondSystemTop);
        ASSERT_EQ(int(after.barlines.size()), 9 - onFirst + 1);
        ASSERT_TRUE(step("piano-47-copy-selected", [&] {
            session->doubleClick(after.inMeasure(9 - onFirst, kIntoMeasure / 2), after.rightHandY(7));
        }));
        ASSERT_TRUE(step("piano-47-copy-selected-both", [&] {
            session->click(after.inMeasure(9 - onFirst, kIntoMeasure / 2), after.leftHandMiddle() + 2,
                           win::Button::left, win::kShift);
        }));
    }
    session->click(kEditMenu.x, kEditMenu.y);
    ASSERT_TRUE(session->waitForWindow(isPopup)) << "no Edit menu";
    shot("piano-49-edit-menu");
    ASSERT_TRUE(step("piano-50-eight-again", [&] { session->click(kMenuItemX, kDeleteY); }));
    session->key(win::kKeyEscape);
    shot("piano-51-pointer");
    // D major from measure 5: the key cell's dialog, D chosen, measure 5
    // (on the first system) clicked.
    ASSERT_TRUE(cellDialog("Key signature...", "Key Signature"));
    for (int i = 0; i < kTonicDDowns; ++i)
        session->key(win::kKeyDown);
    session->key(win::kKeyReturn);
    ASSERT_TRUE(backToScore());
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(int(staff.barlines.size()), onFirst + 1);
        ASSERT_TRUE(
            step("piano-52-key", [&] { session->click(staff.inMeasure(5, kIntoMeasure / 2), staff.rightHandY(3)); }));
    }
    session->key(win::kKeyEscape);
    ASSERT_TRUE(addPageText(0, U"Piano Piece", "piano-53-title"));
    session->key(win::kKeyEscape);
    const fs::path eight = saveAs("Piano Piece");
    ASSERT_FALSE(eight.empty());
    ASSERT_TRUE(session->waitForTitle("Piano Piece - Scrivo")) << session->title();
    shot("piano-54-saved");

    Finishing how;
    how.title = "Piano Piece";
    how.saved = eight;
    how.playMeasure = 2;
    how.measureToPlay = [](Surface& picture, Measure_to_play& play) {
        const Grand_staff staff = grandStaffOf(picture, kScoreViewTop);
        if (staff.lines.size() < 10 || staff.barlines.size() < 3)
            return false;
        // Measure 2's top space, just right of its barline.
        play.at = {staff.inMeasure(2, kIntoMeasure / 2), staff.rightHandY(7)};
        play.stays = {kViewLeft, staff.lines[0] - kAroundStaff, staff.barlines[1] - 1, staff.lines[9] + kAroundStaff};
        return true;
    };
    how.measuresOnPage = measuresOnPianoPage;
    how.measures = 8;
    fs::path readBack;
    ASSERT_NO_FATAL_FAILURE(finish(how, "piano", readBack));
    // The export, item by item as a musician reads it.
    fs::path exportedXml = eight;
    exportedXml.replace_extension(".xml");
    EXPECT_EQ(musicXmlItems(fileText(exportedXml)), pianoXml());

    // The saved score, and the export as the program's own reader reads it
    // back: the four measures twice with their marks (the left hand's two
    // clef changes in both), the key change at measure 5, the title. The
    // export read back carries no pedal marks.
    const std::string fourMarks = withMeasureNumbers(dump, kMarks);
    const std::string eightMarks = fourMarks + ", " + measuresMovedOn(fourMarks, 4);
    for (const fs::path& file : {eight, readBack}) {
        SCOPED_TRACE(file.filename().string());
        const std::string held = program_tests::dumpScore(file);
        EXPECT_EQ(occurrences(held, "\nPart "), 1u) << held;
        EXPECT_EQ(occurrences(held, "Number of staffs: 2\n"), 1u);
        EXPECT_GE(occurrences(held, "Page text: Piano Piece\n"), 1u);
        EXPECT_EQ(occurrences(held, "Marker point packet [Marker "), 2u * 8u) << "eight measures";
        EXPECT_EQ(occurrences(held, "Meter counts: 4\n    Meter divisors: 4\n"), 1u);
        EXPECT_EQ(keysIn(held), "d maj m5");
        EXPECT_EQ(itemsOf(held), repeated(kEntered, 2));
        const bool fromTheExport = file == readBack;
        EXPECT_EQ(marksRead(withMeasureNumbers(held, marksIn(held)), !fromTheExport),
                  marksRead(eightMarks, !fromTheExport));
    }
}

}  // namespace program_score_from_nothing_test
