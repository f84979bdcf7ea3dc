// A short piano piece written from nothing in the built program: the launch
// screen's New Score, a piano from Score Setup's Keyboards fly-out, its two
// staves entered and marked the way the program offers it; the saved score
// holds what was entered.
#include "tests/ui-products/program_score_from_nothing.h"

namespace program_score_from_nothing_test {
namespace {

// In Score Setup the instrument palette's Keyboards header and the way left
// into its fly-out.
constexpr win::Point kKeyboards{824, 241};
constexpr win::Point kIntoKeyboards{600, 244};
constexpr win::Point kPiano{483, 245};
constexpr win::Point kLeftHandFirst{180, 274};

// The durations' popup rows above the palette bar's corner and, on the
// upper row, the triplet and the eighth grace cells.
constexpr int kLowerRow = 66;
constexpr int kUpperRow = 99;
constexpr int kTupletCellX = 368;
constexpr int kGraceCellX = 461;

// The palette's articulations, dynamics, pedal and clef icons and their
// cells: the slur and the staccato; p, mf, f and the crescendo hairpin;
// pedal down and up (upper row); the treble clef. On the durations' popup
// the quarter note and the second voice.
constexpr int kArticulationsIcon = 3;
constexpr int kSlurCellX = 299;
constexpr int kStaccatoCellX = 352;
constexpr int kDynamicsIcon = 4;
constexpr int kPianoCellX = 337;
constexpr int kMezzoForteCellX = 483;
constexpr int kForteCellX = 513;
constexpr int kCrescendoCellX = 410;
constexpr int kPedalIcon = 5;
constexpr int kPedalDownCellX = 480;
constexpr int kPedalUpCellX = 500;
constexpr int kClefIcon = 8;
constexpr int kTrebleCellX = 511;
constexpr int kQuarterCellX = 264;
constexpr int kVoice2CellX = 574;

// The four measures as entered, at the new score's zoom: the columns of
// measure 1's notes, of measure 2's first and fourth notes and of the
// whole notes of measures 3 and 4 (the left hand's notes stand in the same
// columns); the right hand's bottom line (E4) and the rows of its staff
// degrees; rows under each staff and the left hand's middle line.
constexpr int kM1Notes[] = {137, 152, 167, 183};
constexpr int kE4 = 0;
constexpr int kM1Pitches[] = {-2, -1, 0, 1};
constexpr int kM2First = 209;
constexpr int kM2F = 254;
constexpr int kM3Note = 306;
constexpr int kM4Note = 341;
constexpr int kRightHandBottom = 243;
constexpr double kDegree = 2.25;
constexpr int kUnderRightHand = 254;
constexpr int kUnderLeftHand = 292;
constexpr int kLeftHandMiddle = 274;
// The menu bar's Tools and, in it, Fill With Rests.
constexpr win::Point kToolsMenu{128, 10};
constexpr int kMenuItemX = 170;
constexpr int kFillWithRestsY = 57;
// The first note's column right of a barline.
constexpr int kIntoMeasure = 10;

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

constexpr int kSystemLeft = 90;
constexpr int kSystemRight = 600;
constexpr int kLineSearchLeft = 150;
constexpr int kLineSearchWidth = 40;
// Columns this close make one barline (a final barline's two strokes).
constexpr int kBarlineGroup = 4;

Grand_staff grandStaffOf(Surface& picture)
{
    Grand_staff staff;
    int previous = -2;
    for (int y = 150; y < 400 && staff.lines.size() < 10; ++y) {
        int grey = 0;
        for (int x = kLineSearchLeft; x < kLineSearchLeft + kLineSearchWidth; ++x)
            grey += brightness(picture.pixelAt(x, y)) < 600;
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
            full = brightness(picture.pixelAt(x, y)) < 400;
        if (full && x > last + kBarlineGroup)
            staff.barlines.push_back(x);
        if (full)
            last = x;
    }
    return staff;
}

// The notes and rests as entered: the chord, the triplet, the grace note,
// the second voice with the rests that Fill With Rests gave it, the left
// hand (voice 5) in each measure.
const std::string kEntered =
    "[Notes 1/4 C4 E4][Notes 1/4 D4][Notes 1/4 E4][Notes 1/4 F4][Notes v5 1/1 C4]"
    "[Notes 1/12 C4][Notes 1/12 D4][Notes 1/12 E4][Notes 1/4 F4][Notes 1/2 G4][Notes v5 1/1 G3]"
    "[Notes-g 1/8 D4][Notes 1/1 E4][Notes v5 1/1 C4]"
    "[Notes 1/1 C4][Notes v2 1/4 G4][Rest v2 1/4][Rest v2 1/2][Notes v5 1/1 G3]";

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

const std::string kMarks =
    "pddn [Marker 100] at 0 staff 2 on E4, dy1p [Marker 100] at 0 staff 1 on E4, "
    "slur strt [Marker 100] at 0.25 staff 1 on D4, stac [Marker 100] at 0.25 staff 1 on D4, "
    "stac [Marker 100] at 0.5 staff 1 on E4, slur end [Marker 100] at 0.75 staff 1 on F4, "
    "pdup [Marker 120] at 0 staff 2 on C4, dymf [Marker 120] at 0 staff 1 on C4, "
    "hairpin strt [Marker 120] at 0.25 staff 1 on F4, clef tr [Marker 140] at 0 staff 2 on E4, "
    "hairpin end [Marker 140] at 0 staff 1 on E4, dy1f [Marker 140] at 0 staff 1 on E4";

}  // namespace

class ProgramPianoPiece : public ProgramScoreFromNothing {
protected:
    // A click on the cell at x on a row of the open popup.
    void clickCell(int x, int row)
    {
        session->moveTo(x, corner.y - row);
        session->click(x, corner.y - row);
    }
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
    // The palette icon's popup opened under the pointer, the cell at x on
    // its row chosen.
    testing::AssertionResult pick(const std::string& name, int icon, int cellX, int row)
    {
        const int iconX = corner.x + icon * 57 + 28;
        session->moveTo(iconX, corner.y - 20);
        session->moveTo(iconX, corner.y - row);
        session->moveTo(cellX, corner.y - row);
        return step(name, [&] { session->click(cellX, corner.y - row); });
    }
    win::Point corner{-1, -1};
};

TEST_F(ProgramPianoPiece, OnTheGrandStaff)
{
    shot("piano-00-launch-screen");
    ASSERT_TRUE(step("piano-01-score-setup", [&] { session->click(kNewScore.x, kNewScore.y); }));
    ASSERT_TRUE(step("piano-02-keyboards", [&] { session->moveTo(kKeyboards.x, kKeyboards.y); }));
    session->moveTo(kIntoKeyboards.x, kIntoKeyboards.y);
    ASSERT_TRUE(step("piano-03-piano", [&] {
        session->moveTo(kPiano.x, kPiano.y);
        session->click(kPiano.x, kPiano.y);
    }));
    ASSERT_TRUE(step("piano-04-setup-left", [&] { session->click(kExitSetup.x, kExitSetup.y); }));
    ASSERT_TRUE(session->key(';', win::kControl));
    now = session->waitForPicture([](Surface& s) { return paletteCorner(s).x >= 0; });
    ASSERT_TRUE(now) << "no palette";
    keepPicture(*now, "piano-05-palette");
    corner = paletteCorner(*now);
    ASSERT_TRUE(step("piano-06-step-entry", [&] { session->key('e', win::kControl); }));
    // The right hand: quarters; a triplet of eighths by the tuplet cell; a
    // grace note by its cell before a whole note; a whole note.
    ASSERT_TRUE(step("piano-07-m1", [&] { ASSERT_TRUE(session->type(U"3cdef")); }));
    ASSERT_TRUE(step("piano-07-m2-tuplet-on", [&] { clickCell(kTupletCellX, kUpperRow); }));
    ASSERT_TRUE(step("piano-07-m2-triplet", [&] { ASSERT_TRUE(session->type(U"4cde")); }));
    clickCell(kTupletCellX, kUpperRow);
    shot("piano-07-m2-tuplet-off");
    ASSERT_TRUE(step("piano-07-m2", [&] { ASSERT_TRUE(session->type(U"3f2g")); }));
    ASSERT_TRUE(step("piano-07-m3", [&] { ASSERT_TRUE(session->type(U"1e")); }));
    ASSERT_TRUE(step("piano-07-m4", [&] { ASSERT_TRUE(session->type(U"1c")); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    shot("piano-08-entered");
    session->click(kLeftHandFirst.x, kLeftHandFirst.y);
    shot("piano-09-left-hand-clicked");
    ASSERT_TRUE(step("piano-10-step-entry", [&] { session->key('e', win::kControl); }));
    ASSERT_TRUE(step("piano-11-left-hand", [&] { ASSERT_TRUE(session->type(U"1c1g1c1g")); }));
    session->key('e', win::kControl);
    session->key(win::kKeyEscape);
    shot("piano-12-entered");
    // Out of step entry's note tool to the pointer.
    session->key(win::kKeyEscape);
    shot("piano-13-pointer");

    // A chord by pointer: the quarter note tool, a click on the first
    // note's column an E above it.
    ASSERT_TRUE(pick("piano-14-note-tool", kDurationsIcon, kQuarterCellX, kLowerRow));
    ASSERT_TRUE(step("piano-15-chord", [&] { session->click(kM1Notes[0], rightHandY(kE4)); }));
    // Staccatos on the second and third notes, a slur from the second to
    // the fourth.
    ASSERT_TRUE(pick("piano-16-staccato-tool", kArticulationsIcon, kStaccatoCellX, kLowerRow));
    for (int note : {1, 2})
        ASSERT_TRUE(step("piano-17-staccato", [&] { session->click(kM1Notes[note], rightHandY(kM1Pitches[note])); }));
    ASSERT_TRUE(pick("piano-18-slur-tool", kArticulationsIcon, kSlurCellX, kLowerRow));
    ASSERT_TRUE(step("piano-19-slur-start", [&] { session->click(kM1Notes[1], rightHandY(kM1Pitches[1])); }));
    ASSERT_TRUE(step("piano-19-slur", [&] { session->click(kM1Notes[3], rightHandY(kM1Pitches[3])); }));
    // Dynamics under the right hand: p, mf, f on the first notes of
    // measures 1 to 3; a crescendo hairpin from measure 2's F to measure 3.
    const std::pair<int, int> dynamics[] = {{kPianoCellX, kM1Notes[0]}, {kMezzoForteCellX, kM2First}, {kForteCellX, kM3Note}};
    for (const auto& [cell, x] : dynamics) {
        ASSERT_TRUE(pick("piano-20-dynamic-tool", kDynamicsIcon, cell, kLowerRow));
        ASSERT_TRUE(step("piano-21-dynamic", [&] { session->click(x, kUnderRightHand); }));
    }
    ASSERT_TRUE(pick("piano-22-hairpin-tool", kDynamicsIcon, kCrescendoCellX, kLowerRow));
    ASSERT_TRUE(step("piano-23-hairpin-start", [&] { session->click(kM2F, kUnderRightHand); }));
    ASSERT_TRUE(step("piano-23-hairpin", [&] { session->click(kM3Note, kUnderRightHand); }));
    // Pedal down under the left hand's first note, up under its second.
    ASSERT_TRUE(pick("piano-24-pedal-tool", kPedalIcon, kPedalDownCellX, kUpperRow));
    ASSERT_TRUE(step("piano-25-pedal-down", [&] { session->click(kM1Notes[0], kUnderLeftHand); }));
    ASSERT_TRUE(pick("piano-26-pedal-up-tool", kPedalIcon, kPedalUpCellX, kUpperRow));
    ASSERT_TRUE(step("piano-27-pedal-up", [&] { session->click(kM2First, kUnderLeftHand); }));
    // A grace note D before measure 3's E.
    ASSERT_TRUE(pick("piano-28-grace-tool", kDurationsIcon, kGraceCellX, kUpperRow));
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(staff.barlines.size(), 5u) << "the opening line and four barlines";
        ASSERT_TRUE(step("piano-29-grace",
                         [&] { session->click(staff.inMeasure(3, kIntoMeasure), staff.rightHandY(kE4 - 1)); }));
    }
    // A treble clef in the left hand's measure 3.
    ASSERT_TRUE(pick("piano-30-clef-tool", kClefIcon, kTrebleCellX, kLowerRow));
    {
        const Grand_staff staff = grandStaffOf(*now);
        ASSERT_EQ(staff.barlines.size(), 5u);
        ASSERT_TRUE(step("piano-31-clef",
                         [&] { session->click(staff.inMeasure(3, kIntoMeasure), staff.leftHandMiddle()); }));
    }
    // A second voice in the right hand's measure 4: a quarter G.
    ASSERT_TRUE(pick("piano-32-note-tool", kDurationsIcon, kQuarterCellX, kLowerRow));
    ASSERT_TRUE(pick("piano-33-voice-2", kDurationsIcon, kVoice2CellX, kLowerRow));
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
    ASSERT_TRUE(session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal && w.title.empty(); }))
        << "no Tools menu";
    shot("piano-37-tools-menu");
    ASSERT_TRUE(step("piano-38-filled", [&] { session->click(kMenuItemX, kFillWithRestsY); }));
    ASSERT_TRUE(step("piano-38-nothing-selected", [&] { session->key(win::kKeyEscape); }));
    const fs::path saved = saveAs("Piano Piece");
    ASSERT_FALSE(saved.empty());
    const std::string dump = program_tests::dumpScore(saved);
    EXPECT_EQ(occurrences(dump, "\nPart "), 1u) << dump;
    EXPECT_EQ(occurrences(dump, "Number of staffs: 2\n"), 1u);
    EXPECT_EQ(occurrences(dump, "Marker point packet [Marker "), 2u * 4u) << "four measures";
    EXPECT_EQ(itemsOf(dump), kEntered);
    EXPECT_EQ(marksIn(dump), kMarks);
}

}  // namespace program_score_from_nothing_test
