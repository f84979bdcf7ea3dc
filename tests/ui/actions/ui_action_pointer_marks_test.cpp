// Accidentals, articulations, ties and beams at the pointer, each hit-tested
// over a laid-out measure: cautionary and carried accidentals with the
// notes tied on, ties to the next chord's shared pitches and across the
// barline, Shift on one note, and the beam override from the voice's
// rhythm. Each change is one undo step back to the original.
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/actions/ui_mark_reads.h"
#include "tests/ui/actions/ui_quarters_layout.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_pointer_marks.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace action_test;
using quarters_layout::columnX;
using quarters_layout::degreeY;

// Treble clef staff degrees (0 the middle line, B4).
constexpr std::int32_t kDegreeC4 = -6;
constexpr std::int32_t kDegreeE4 = -4;
constexpr std::int32_t kDegreeF4 = -3;
constexpr std::int32_t kDegreeG4 = -2;

// The pointer at x, y with the hit test's record.
void pointAt(Window& window, float x, float y)
{
    window.state.pointer().setPointerX(x);
    window.state.pointer().setPointerY(y);
    window.state.pointer().setInfoFound(
        getPointInfo(window.layout, x, y, 0, window.state.pointer().pointerInfoForUpdate()));
}

std::vector<std::string> namesOf(const Core_packet& chord)
{
    std::vector<std::string> names;
    for (const std::uint16_t code : pitchesOf(chord)) {
        Score_pitch pitch;
        pitch.fromCode(code);
        names.push_back(toUtf8(pitch.toString()));
    }
    return names;
}

std::vector<std::uint8_t> cautionaryOf(const Core_packet& chord)
{
    std::vector<std::uint8_t> flags;
    chord.getUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, flags);
    return flags;
}

// The ties of the part as "count/divis pitch", sorted.
std::vector<std::string> tiesOf(const Score_part& part)
{
    std::vector<std::string> ties;
    for (const Core_packet* tie : mark_reads::packetsOfType(part, PACKET_TIE)) {
        Score_pitch pitch;
        pitch.fromCode(static_cast<std::uint16_t>(mark_reads::intOf(*tie, PROP_ATTACHED_PITCH)));
        ties.push_back(mark_reads::placeOf(*tie) + " " + toUtf8(pitch.toString()));
    }
    std::sort(ties.begin(), ties.end());
    return ties;
}

void undoAllAndCompare(Window& window, const Score_model& original)
{
    while (window.model->undo()) {
    }
    EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
}

TEST(UiActionPointerMarks, SharpOnAShownSharpIsCautionaryElseCarriedThroughTheMeasureAndTies)
{
    // Measure 1: F4, F#4, F4, F4 tied into measure 2's F4; then F4.
    std::vector<Core_packet> first = {chord(1, 4, {u"F4"}), chord(1, 4, {u"F#4"}), chord(1, 4, {u"F4"}),
                                      chord(1, 4, {u"F4"}), onPitch(PACKET_TIE, 3, 4, u"F4")};
    std::vector<Core_packet> second = {chord(1, 4, {u"F4"}), chord(1, 4, {u"F4"}), chord(1, 2, {u"C4"})};
    Window window({first, second});
    quarters_layout::layOutQuarters(window.layout, 2);
    const Score_model original = *window.model;
    registerActionPlacements();
    window.state.entry().setAccidental(1);

    // Onto the F sharp: its sharp becomes cautionary.
    pointAt(window, columnX(1, 1), degreeY(kDegreeF4));
    ASSERT_TRUE(placementRoutine(kModeAccidental)(*window.model, window.layout, window.state));
    EXPECT_EQ(cautionaryOf(packetOf(window.part(), PACKET_NOTES, 1)), (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(namesOf(packetOf(window.part(), PACKET_NOTES, 0)), (std::vector<std::string>{"F4"}));
    undoAllAndCompare(window, original);

    // Onto the first F natural: every F of the measure from there, and the
    // F tied on into measure 2; not the F after it.
    pointAt(window, columnX(1, 0), degreeY(kDegreeF4));
    ASSERT_TRUE(placementRoutine(kModeAccidental)(*window.model, window.layout, window.state));
    std::vector<std::string> names;
    for (std::uint32_t n = 0; n < 6; ++n)
        names.push_back(namesOf(packetOf(window.part(), PACKET_NOTES, n)).front());
    EXPECT_EQ(names, (std::vector<std::string>{"F#4", "F#4", "F#4", "F#4", "F#4", "F4"}));
    EXPECT_EQ(tiesOf(window.part()), (std::vector<std::string>{"3/4 F#4"}));
    EXPECT_EQ(window.model->undoCount(), 1u);
    undoAllAndCompare(window, original);

    // On the right half of the third F's head, past the plain column's half
    // width: that F (not the next one) and the F after it.
    pointAt(window, columnX(1, 2, 7.0f), degreeY(kDegreeF4));
    ASSERT_TRUE(placementRoutine(kModeAccidental)(*window.model, window.layout, window.state));
    names.clear();
    for (std::uint32_t n = 0; n < 6; ++n)
        names.push_back(namesOf(packetOf(window.part(), PACKET_NOTES, n)).front());
    EXPECT_EQ(names, (std::vector<std::string>{"F4", "F#4", "F#4", "F#4", "F#4", "F4"}));
    undoAllAndCompare(window, original);

    // Off any note's line: nothing.
    pointAt(window, columnX(1, 0), degreeY(kDegreeC4 - 2));
    EXPECT_FALSE(placementRoutine(kModeAccidental)(*window.model, window.layout, window.state));
    EXPECT_EQ(window.model->undoCount(), 0u);
}

TEST(UiActionPointerMarks, AccidentalOnATablatureStaffDoesNothing)
{
    Window window({{chord(1, 4, {u"F4"}), chord(3, 4, {u"G4"})}});
    quarters_layout::layOutQuarters(window.layout, 1, kStaffTypeTablature);
    registerActionPlacements();
    window.state.entry().setAccidental(1);
    pointAt(window, columnX(1, 0), degreeY(kDegreeF4));
    EXPECT_FALSE(placementRoutine(kModeAccidental)(*window.model, window.layout, window.state));
    EXPECT_EQ(window.model->undoCount(), 0u);
}

TEST(UiActionPointerMarks, ArticulationGoesOnTheChordUnderThePointer)
{
    Window window({{chord(1, 4, {u"C4"}), chord(1, 4, {u"E4"}), chord(1, 2, {u"G4"})}});
    quarters_layout::layOutQuarters(window.layout, 1);
    const Score_model original = *window.model;
    registerActionPlacements();
    window.state.entry().setArticulation(ENUM_ARTICULATION_STACCATO);
    pointAt(window, columnX(1, 1), degreeY(kDegreeE4));
    ASSERT_TRUE(placementRoutine(kModeArticulation)(*window.model, window.layout, window.state));
    const Core_packet& chord = packetOf(window.part(), PACKET_NOTES, 1);
    EXPECT_EQ(mark_reads::enumOf(chord, PROP_ARTICULATION), ENUM_ARTICULATION_STACCATO);
    bool hidden = true;
    chord.getBool(PROP_HIDE_ARTICULATION, hidden);
    EXPECT_FALSE(hidden);
    undoAllAndCompare(window, original);
    // On the head's right half, past the plain column's half width: still
    // that chord.
    pointAt(window, columnX(1, 1, 7.0f), degreeY(kDegreeE4));
    ASSERT_TRUE(placementRoutine(kModeArticulation)(*window.model, window.layout, window.state));
    EXPECT_EQ(mark_reads::enumOf(packetOf(window.part(), PACKET_NOTES, 1), PROP_ARTICULATION),
              ENUM_ARTICULATION_STACCATO);
    undoAllAndCompare(window, original);
    // Between columns: no chord.
    pointAt(window, columnX(1, 1, 9.0f), degreeY(kDegreeE4));
    EXPECT_FALSE(placementRoutine(kModeArticulation)(*window.model, window.layout, window.state));
}

TEST(UiActionPointerMarks, TiesJoinTheSharedPitchesAndTheSameClickRemovesThem)
{
    // C-E-G, C-E-A, D, C-E | C-E, half rest, quarter.
    const std::vector<std::vector<Core_packet>> measures = {
        {chord(1, 4, {u"C4", u"E4", u"G4"}), chord(1, 4, {u"C4", u"E4", u"A4"}), chord(1, 4, {u"D4"}),
         chord(1, 4, {u"C4", u"E4"})},
        {chord(1, 4, {u"C4", u"E4"}), rest(1, 2), chord(1, 4, {u"F4"})}};
    struct Case {
        const char* name;
        float x;
        std::int32_t degree;
        bool shift;
        std::vector<std::string> ties;
    };
    const Case cases[] = {
        {"C-E-G to C-E-A: C and E", columnX(1, 0), kDegreeE4, false, {"0/4 C4", "0/4 E4"}},
        {"across the barline", columnX(1, 3, 7.0f), kDegreeC4, false, {"3/4 C4", "3/4 E4"}},
        {"Shift: the nearest note only", columnX(1, 0), kDegreeG4, true, {"0/4 G4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(measures);
        quarters_layout::layOutQuarters(window.layout, 2);
        const Score_model original = *window.model;
        registerActionPlacements();
        window.state.keys().setShift(c.shift);
        pointAt(window, c.x, degreeY(c.degree));
        ASSERT_TRUE(placementRoutine(kModeTieTool)(*window.model, window.layout, window.state));
        EXPECT_EQ(tiesOf(window.part()), c.ties);
        EXPECT_EQ(window.model->undoCount(), 1u);
        // The same click again takes them off.
        ASSERT_TRUE(placementRoutine(kModeTieTool)(*window.model, window.layout, window.state));
        EXPECT_TRUE(tiesOf(window.part()).empty());
        undoAllAndCompare(window, original);
    }
}

TEST(UiActionPointerMarks, TieToolAtOnceTiesAtThePointer)
{
    Window window({{chord(1, 4, {u"C4"}), chord(1, 4, {u"C4"}), chord(1, 2, {u"D4"})}});
    quarters_layout::layOutQuarters(window.layout, 1);
    pointAt(window, columnX(1, 0), degreeY(kDegreeC4));
    // The result is dropped; the tie is there.
    EXPECT_FALSE(window.perform(964));
    EXPECT_EQ(tiesOf(window.part()), (std::vector<std::string>{"0/4 C4"}));
}

TEST(UiActionPointerMarks, BeamOverrideFollowsTheVoicesRhythm)
{
    // Two eighths, a quarter, then an eighth and a dotted quarter; no
    // meter, so nothing is beamed by the beat.
    const std::vector<std::vector<Core_packet>> measures = {
        {chord(1, 8, {u"C4"}), chord(1, 8, {u"D4"}), chord(1, 4, {u"E4"}), chord(1, 8, {u"F4"}), chord(3, 8, {u"G4"})}};
    struct Case {
        const char* name;
        std::int32_t column;
        float dx;
        bool placed;
        std::int32_t override_value;
    };
    // The hand layout's columns stand at quarters: column 0 is the first
    // eighth, column 1 (1/4) the quarter.
    const Case cases[] = {
        {"an eighth before an eighth joins them", 0, 0.0f, true, 1},
        {"a quarter before an eighth", 1, 0.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(measures);
        quarters_layout::layOutQuarters(window.layout, 1);
        const Score_model original = *window.model;
        registerActionPlacements();
        pointAt(window, columnX(1, c.column, c.dx), degreeY(kDegreeE4));
        EXPECT_EQ(placementRoutine(kModeBeamTool)(*window.model, window.layout, window.state), c.placed);
        if (!c.placed) {
            EXPECT_EQ(window.model->undoCount(), 0u);
            continue;
        }
        std::int32_t value = 0;
        packetOf(window.part(), PACKET_NOTES, static_cast<std::uint32_t>(c.column)).getInt(PROP_BEAM_OVERRIDES, value);
        EXPECT_EQ(value, c.override_value);
        undoAllAndCompare(window, original);
    }
}

}  // namespace

namespace {

TEST(UiActionPointerMarks, StartUpRegistersEveryLineAndPointerMode)
{
    registerActionPlacements();
    for (const std::uint32_t mode :
         {kModeSlurFirst, kModeSlurSecond, kModeTrillFirst, kModeTrillSecond, kModeGlissandoFirst, kModeGlissandoSecond,
          kModeGlissando, kModeSlide, kModeJazzBend, kModeArpeggio, kModeAccidental, kModeArticulation, kModeTieTool,
          kModeBeamTool})
        EXPECT_NE(placementRoutine(mode), nullptr) << mode;
}

}  // namespace
