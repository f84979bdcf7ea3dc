// Tremolos at the pointer: slashes on the chord alone, beams with the next
// chord of equal duration, and the refusals that leave the score as it was.
#include "tests/ui/actions/ui_action_support.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "ui/actions/ui_action_tremolo.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// The getter's result is ignored, so a chord that carries no type reads as ENUM_TREMOLO_TYPE_NONE,
// just like one that stores it.
std::uint16_t tremoloOf(const Core_packet& chord)
{
    std::uint16_t code = ENUM_TREMOLO_TYPE_NONE;
    chord.getEnumCode(PROP_TREMOLO_TYPE, code);
    return code;
}

// Reads 0 for a chord that has no stroke count, so a count taken off and one never set compare
// equal.
std::int32_t strokesOf(const Core_packet& chord)
{
    std::int32_t number = 0;
    chord.getInt(PROP_TREMOLO_NUMBER, number);
    return number;
}

// Works on its own copy of the chord. A type of 0 is not written at all, so the result can carry a
// stroke count with no tremolo type, as D4 in measure 1 does with 3 strokes.
Core_packet withTremolo(Core_packet chord, std::uint16_t type, std::uint8_t number)
{
    if (type != 0)
        chord.setEnumCode(PROP_TREMOLO_TYPE, type);
    chord.setUInt8(PROP_TREMOLO_NUMBER, number);
    return chord;
}

TEST(UiActionTremolo, PlacesOrRefusesByTheChordsAroundThePointer)
{
    // Measure 1: quarters C D E F; measure 2: a quarter, an eighth, a
    // pair already beamed (G, A), an eighth B.
    const std::vector<std::vector<Core_packet>> measures = {
        {chord(1, 4, {u"C4"}), withTremolo(chord(1, 4, {u"D4"}), 0, 3), chord(1, 4, {u"E4"}), chord(1, 4, {u"F4"})},
        {chord(1, 4, {u"C4"}), chord(1, 8, {u"D4"}), withTremolo(chord(1, 8, {u"G4"}), ENUM_TREMOLO_TYPE_BEAMS, 2),
         chord(1, 8, {u"A4"}), chord(1, 8, {u"B4"}), rest(1, 4)},
    };
    // One pointer position with its expected outcome. A case with changed at -1 is a refusal.
    struct Case {
        const char* name;
        std::int32_t type;
        // The column the pointer is on; prev is the column just before a pointer that stands
        // between two.
        Score_pos over;
        Score_pos prev;
        // (measure, chord n) of the chords expected changed, or none.
        std::int32_t changed;
        // The partner chord of a beamed pair, whose own type and stroke count must read as none
        // afterwards; -1 when no partner is involved.
        std::int32_t cleared;
    };
    // Measures count from 1 here, so measure 0 stands for no position.
    const Score_pos none(0, 0, 1, 0);
    // The beam refusals differ in reason. F4 at 3/4 of measure 1 is followed by a quarter, but
    // across the barline. C4 in measure 2 is a quarter before an eighth. A4 at 1/2 of measure 2
    // has an equal eighth after it, yet G4 at 3/8 is already beamed to it.
    const Case cases[] = {
        {"slashes on one chord", ENUM_TREMOLO_TYPE_SLASHES, Score_pos(1, 1, 4, 0), none, 1, -1},
        {"slashes between columns", ENUM_TREMOLO_TYPE_SLASHES, none, Score_pos(1, 0, 1, 0), -1, -1},
        {"beams on two quarters", ENUM_TREMOLO_TYPE_BEAMS, Score_pos(1, 0, 1, 0), none, 0, 1},
        {"beams between columns", ENUM_TREMOLO_TYPE_BEAMS, none, Score_pos(1, 0, 1, 0), 0, 1},
        {"beams on the last chord", ENUM_TREMOLO_TYPE_BEAMS, Score_pos(1, 3, 4, 0), none, -1, -1},
        {"beams on a quarter and an eighth", ENUM_TREMOLO_TYPE_BEAMS, Score_pos(2, 0, 1, 0), none, -1, -1},
        {"beams on the second of a pair", ENUM_TREMOLO_TYPE_BEAMS, Score_pos(2, 1, 2, 0), none, -1, -1},
        {"no tremolo chosen", ENUM_TREMOLO_TYPE_NONE, Score_pos(1, 0, 1, 0), none, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(measures);
        // Copied before the placement, so that both the refusal and the undo can be compared with
        // the untouched score.
        const Score_model original = *window.model;
        window.state.entry().setTremoloType(c.type);
        // Two strokes, unlike the 3 left on D4, so an old count that stayed behind would show.
        window.state.entry().setTremoloNumber(2);
        window.state.pointer().setInfoFound(true);
        window.state.pointer().pointerInfoForUpdate().m_part_id = 1;
        window.state.pointer().pointerInfoForUpdate().m_over_pos = c.over;
        window.state.pointer().pointerInfoForUpdate().m_prev_pos = c.prev;
        const bool placed = placeTremolo(*window.model, window.layout, window.state);
        EXPECT_EQ(placed, c.changed >= 0);
        // A refusal must leave no trace in the document, and there is nothing to undo, so the case
        // ends here.
        if (!placed) {
            EXPECT_TRUE(delta_test::documentsEqual(original, *window.model));
            continue;
        }
        // The cases that place something all point into measure 1, so its four chords, n 0 to 3,
        // are the ones to look at.
        for (std::uint32_t n = 0; n < 4; ++n) {
            const Core_packet& chord = packetOf(window.part(), PACKET_NOTES, n);
            // Compared as signed numbers, so an index of -1 matches no chord.
            if (static_cast<std::int32_t>(n) == c.changed) {
                EXPECT_EQ(tremoloOf(chord), c.type) << n;
                EXPECT_EQ(strokesOf(chord), 2) << n;
            } else if (static_cast<std::int32_t>(n) == c.cleared) {
                EXPECT_EQ(tremoloOf(chord), ENUM_TREMOLO_TYPE_NONE) << n;
                EXPECT_EQ(strokesOf(chord), 0) << n;
            } else {
                EXPECT_EQ(tremoloOf(chord), ENUM_TREMOLO_TYPE_NONE) << n;
            }
        }
        // A beamed pair alters two chords, yet a single undo has to bring both back, D4's 3
        // strokes included.
        EXPECT_EQ(window.model->undoCount(), 1u);
        ASSERT_TRUE(window.model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
    }
}

TEST(UiActionTremolo, ArpeggioSetsChangesOrTakesOffTheSign)
{
    // The second chord starts with an up sign, which lets the cases cover both taking a sign off
    // and replacing it.
    Core_packet up = chord(1, 4, {u"E4", u"G4"});
    up.setEnumCode(PROP_ARPEGGIO, ENUM_ARPEGGIO_UP);
    const std::vector<std::vector<Core_packet>> measures = {
        {chord(1, 4, {u"C4", u"E4"}), up, chord(1, 2, {u"G4", u"C5"})}};
    struct Case {
        const char* name;
        std::int32_t entry;
        Score_pos over;
        // The chord changed and its sign afterwards (0: taken off).
        std::int32_t changed;
        std::uint16_t sign;
    };
    const Score_pos none(0, 0, 1, 0);
    // The third chord is a half from 1/2 to the barline, so it still sounds at 3/4, but no chord
    // begins there and the click is refused. At 1/4 the up sign is met by up, which clears it, or
    // by down, which replaces it.
    const Case cases[] = {
        {"up on a plain chord", ENUM_ARPEGGIO_UP, Score_pos(1, 0, 1, 0), 0, ENUM_ARPEGGIO_UP},
        {"up again takes it off", ENUM_ARPEGGIO_UP, Score_pos(1, 1, 4, 0), 1, 0},
        {"down on an up chord", ENUM_ARPEGGIO_DOWN, Score_pos(1, 1, 4, 0), 1, ENUM_ARPEGGIO_DOWN},
        {"between columns", ENUM_ARPEGGIO_UP, none, -1, 0},
        {"no chord there", ENUM_ARPEGGIO_UP, Score_pos(1, 3, 4, 0), -1, 0},
        {"no sign chosen", ENUM_ARPEGGIO_NONE, Score_pos(1, 0, 1, 0), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(measures);
        const Score_model original = *window.model;
        window.state.entry().setArpeggio(c.entry);
        window.state.pointer().setInfoFound(true);
        window.state.pointer().pointerInfoForUpdate().m_part_id = 1;
        window.state.pointer().pointerInfoForUpdate().m_staff_num = 1;
        window.state.pointer().pointerInfoForUpdate().m_over_pos = c.over;
        // The bound position names the first column in all cases. The one between columns is still
        // refused, so this position alone does not pick a chord.
        window.state.pointer().pointerInfoForUpdate().m_bound_pos = Score_pos(1, 0, 1, 1);
        // The routine is looked up by its mode in the next step, so the registration has to come
        // first.
        registerActionPlacements();
        const bool placed = placementRoutine(kModeArpeggio)(*window.model, window.layout, window.state);
        EXPECT_EQ(placed, c.changed >= 0);
        if (!placed) {
            EXPECT_TRUE(delta_test::documentsEqual(original, *window.model));
            continue;
        }
        const Core_packet& target = packetOf(window.part(), PACKET_NOTES, static_cast<std::uint32_t>(c.changed));
        // Starts at 0, the value the table uses for a sign taken off.
        std::uint16_t sign = 0;
        target.getEnumCode(PROP_ARPEGGIO, sign);
        EXPECT_EQ(sign, c.sign);
        EXPECT_EQ(window.model->undoCount(), 1u);
        ASSERT_TRUE(window.model->undo());
        EXPECT_TRUE(delta_test::documentsEqual(original, *window.model)) << describeDifference(original, *window.model);
    }
}

}  // namespace
