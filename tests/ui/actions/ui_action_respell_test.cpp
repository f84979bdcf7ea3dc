// The enharmonic tool on the navigation window (ui_action_nav_fixture.h):
// one head of a D major chord respelled with its tie, a click off every
// head, staves that refuse it; and the letter and bump keys without a MIDI
// controller.
#include "ui/actions/ui_action_respell.h"

#include "tests/ui/actions/ui_action_nav_fixture.h"

#include "core/core_property_ids.h"
#include "ui/geometry/ui_point_hit.h"

#include <gtest/gtest.h>

namespace {

using namespace nav_test;

// A tied D major chord in measure 1, tied into measure 2's.
std::vector<std::vector<Core_packet>> tiedChord()
{
    // The tie hangs on the middle head alone; D4 and A4 carry none. A respelling that took in the
    // whole chord would therefore show up in the pitches, and one that forgot the tie would show
    // up in its attached pitch.
    return {
        {chord(1, 1, {u"D4", u"F#4", u"A4"}), onPitch(PACKET_TIE, 0, 1, u"F#4")},
        {chord(1, 1, {u"D4", u"F#4", u"A4"})},
    };
}

struct Respell_window : Nav_window {
    Respell_window() : Nav_window(tiedChord()) {}

    // The pointer over measure 1's chord at the staff degree.
    void pointAt(std::int8_t degree)
    {
        // A degree is half a staff space and y grows upwards: degree -3 puts the pointer 1.5 *
        // kSpace below the staff's centre.
        state.pointer().setPointerX(xOf(1, 0));
        state.pointer().setPointerY(kCentres[0][0] + degree * kSpace * 0.5f);
        // The coordinates must be stored before this call, which reads them back for the hit test.
        // The hit test also gets the pointer info to write to, and its result decides whether the
        // pointer counts as being over something.
        state.pointer().setInfoFound(getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), 0,
                                                  state.pointer().pointerInfoForUpdate()));
        // Written after the hit test because both use the same info; set earlier, the degree could
        // be overwritten. The cases thus rest on the exact degree they name.
        state.pointer().pointerInfoForUpdate().m_staff_deg = degree;
    }

    std::vector<std::uint16_t> chordPitches() { return pitchesOf(packetOf(part(), PACKET_NOTES, 0)); }
    std::uint16_t tiePitch()
    {
        // The attached pitch is read as a 32-bit integer and narrowed to 16 bits, the width in
        // which chordPitches() and pitchCode() are compared.
        std::int32_t code = 0;
        packetOf(part(), PACKET_TIE, 0).getInt(PROP_ATTACHED_PITCH, code);
        return static_cast<std::uint16_t>(code);
    }
};

// F#4 lies three steps below the treble staff's middle line.
constexpr std::int8_t kFSharpDegree = -3;

TEST(UiActionRespell, OnlyThePointedHeadIsRespelledAndItsTieFollows)
{
    Respell_window w;
    w.pointAt(kFSharpDegree);
    // Without pointer info the respelling would have no head to work on, so the test stops here
    // instead of reporting misleading pitch failures.
    ASSERT_TRUE(w.state.pointer().hasPointerInfo());
    const std::size_t undo = w.model->undoCount();
    EXPECT_TRUE(respellNoteAtPointer(*w.model, w.layout, w.state));
    EXPECT_EQ(w.chordPitches(), codesOf({u"D4", u"Gb4", u"A4"}));
    // A tie names its head by pitch. If it still said F#4 after the head became Gb4, it would
    // point at a note the chord no longer has.
    EXPECT_EQ(w.tiePitch(), pitchCode(u"Gb4")) << "the tie keeps its note";
    EXPECT_EQ(w.model->undoCount(), undo + 1) << "one undo step";
    // Head and tie change in the same undo step, so a single undo has to bring both spellings back
    // together.
    ASSERT_TRUE(w.model->undo());
    EXPECT_EQ(w.chordPitches(), codesOf({u"D4", u"F#4", u"A4"}));
    EXPECT_EQ(w.tiePitch(), pitchCode(u"F#4"));
}

TEST(UiActionRespell, NothingChangesOffAHeadOrOnStavesThatRefuseIt)
{
    // Degree -2 is G4, the gap between the heads F#4 at -3 and A4 at -1. The other three cases
    // point at a real head, so their refusal can come from the staff type alone.
    struct Case {
        const char* name;
        std::int8_t degree;
        std::int32_t staff_type;
    } cases[] = {
        {"between the heads", -2, ENUM_STAFF_TYPE_STANDARD},
        {"tablature", kFSharpDegree, ENUM_STAFF_TYPE_TABLATURE},
        {"percussion", kFSharpDegree, ENUM_STAFF_TYPE_PERCUSSION},
        {"drum set", kFSharpDegree, ENUM_STAFF_TYPE_DRUM_SET},
    };
    for (const Case& c : cases) {
        Respell_window w;
        w.pointAt(c.degree);
        // Set after pointAt(), whose hit test works on this same info and could replace the type.
        w.state.pointer().pointerInfoForUpdate().m_staff_type = c.staff_type;
        const std::size_t undo = w.model->undoCount();
        EXPECT_FALSE(respellNoteAtPointer(*w.model, w.layout, w.state)) << c.name;
        EXPECT_EQ(w.chordPitches(), codesOf({u"D4", u"F#4", u"A4"})) << c.name;
        EXPECT_EQ(w.model->undoCount(), undo) << c.name << ": no empty undo step";
    }
}

TEST(UiActionRespell, TheEnharmonicModePlacesThroughTheModeDispatcher)
{
    // Registration is not tied to a window: the routine is filed under the mode and outlives this
    // test's window. That is why the last line of the test takes it out again with nullptr,
    // leaving later tests an empty slot.
    registerEnharmonicPlacement();
    Respell_window w;
    w.state.setUIMode(kModeEnharmonicTool);
    w.pointAt(kFSharpDegree);
    EXPECT_TRUE(w.perform(3));
    EXPECT_EQ(w.chordPitches(), codesOf({u"D4", u"Gb4", u"A4"}));
    registerPlacementRoutine(kModeEnharmonicTool, nullptr);
}

TEST(UiActionRespell, LetterAndBumpKeysWithoutAControllerAnswerFalse)
{
    // Step mode is on for all nine actions, so the false answers come from the absent controller
    // and not from the mode.
    for (std::uint32_t action = 238; action <= 246; ++action) {
        Respell_window w;
        w.state.setUIMode(kModeStep);
        EXPECT_FALSE(w.perform(action)) << action;
        EXPECT_EQ(w.chordPitches(), codesOf({u"D4", u"F#4", u"A4"})) << action;
    }
    Respell_window w;
    w.state.modes().setMidiInput(std::make_unique<Step_entry_double>());
    EXPECT_FALSE(stepEntryPitchLetter(*w.model, w.layout, w.state, 240)) << "a controller that enters nothing";
    EXPECT_FALSE(stepEntryBump(*w.model, w.layout, w.state, 245)) << "no chord entered yet";
}

TEST(UiActionRespell, StepRestTieAndDeleteReachTheController)
{
    Respell_window w;
    auto double_entry = std::make_unique<Step_entry_double>();
    // The reference is taken before the pointer is moved into the window's state. The double stays
    // at the same heap address, so its counters can still be read while the window owns it.
    Step_entry_double& entry = *double_entry;
    w.state.modes().setMidiInput(std::move(double_entry));
    w.state.entry().setDuration({1, 8});
    w.state.entry().setDots(1);
    // Outside step entry only the tie command reaches it.
    EXPECT_FALSE(w.perform(ENUM_UI_COMMAND_MREN));
    EXPECT_FALSE(w.perform(ENUM_UI_COMMAND_DLEN));
    EXPECT_TRUE(w.perform(ENUM_UI_COMMAND_STEN));
    EXPECT_EQ(entry.m_ties, 1);
    EXPECT_TRUE(entry.m_rests.empty());
    EXPECT_EQ(entry.m_deletes, 0);

    // The same two commands that were refused above now go through; the mode is the one thing that
    // changed.
    w.state.setUIMode(kModeStep);
    EXPECT_TRUE(w.perform(ENUM_UI_COMMAND_MREN));
    ASSERT_EQ(entry.m_rests.size(), 1u);
    // An eighth with one dot is 1/8 + 1/16 = 3/16, so the controller receives the finished length
    // and need not know about dots.
    EXPECT_EQ(text(entry.m_rests[0]), "3/16") << "the entry value with its dot";
    EXPECT_TRUE(w.perform(ENUM_UI_COMMAND_DLEN));
    EXPECT_EQ(entry.m_deletes, 1);
}

TEST(UiActionRespell, EngageStepStartsEntryAtTheCaretAndAgainLeavesIt)
{
    Respell_window w;
    auto double_entry = std::make_unique<Step_entry_double>();
    Step_entry_double& entry = *double_entry;
    w.state.modes().setMidiInput(std::move(double_entry));
    // The command toggles on the mode: outside step mode it starts the controller with the
    // selection's part and start position, inside it flushes the controller and returns to select
    // mode.
    w.perform(ENUM_UI_COMMAND_ENGE);
    EXPECT_EQ(entry.m_starts, 1);
    EXPECT_EQ(entry.m_part_id, w.state.selection().partId());
    EXPECT_TRUE(positionsEqual(entry.m_position, w.state.selection().start()));
    EXPECT_TRUE(w.state.modes().isStepMode());
    w.perform(ENUM_UI_COMMAND_ENGE);
    EXPECT_EQ(entry.m_flushes, 1) << "the gathered chord is written first";
    EXPECT_EQ(w.state.modes().mode(), kModeSelect);
    // Still 1: leaving step entry must not start it a second time.
    EXPECT_EQ(entry.m_starts, 1);
}

}  // namespace
