// The dispatcher's own rules and actions: the allowed test, the result
// rule, the notehead cycle, the mode dispatcher, entry tools and values
// placed at once, opening signatures, and the selection, position and view
// actions.
#include "tests/ui/actions/ui_action_support.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Yields an empty list when the packet has no head symbols, which is also how standard heads are
// expected to read.
std::vector<std::uint8_t> symbolsOf(const Core_packet& packet)
{
    std::vector<std::uint8_t> symbols;
    packet.getUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
    return symbols;
}

// The chord has two notes, so the lists used with it hold two symbols, one for each note.
Core_packet headed(const std::vector<std::uint8_t>& symbols)
{
    Core_packet packet = chord(1, 4, {u"C4", u"E4"});
    packet.setUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
    return packet;
}

TEST(ActionDispatcher, NoteheadCycleFollowsTheSelectedHeads)
{
    // Equal heads move one step on: 3 becomes 4, 1 becomes 5, and 4 returns to standard, which is
    // stored as an empty list and not as zeros. Heads that differ, such as 1 and 2, are first
    // brought together as 1.
    const struct {
        const char* what;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    } cases[] = {
        {"only circle-x heads go back to standard", {4, 4}, {}},
        {"mixed heads become x", {1, 2}, {1, 1}},
        {"slashed heads become circle-x", {3, 3}, {4, 4}},
        {"x heads become diamonds", {1, 1}, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window window({{headed(c.before)}});
        window.selectObject(PACKET_NOTES);
        EXPECT_TRUE(window.perform(101));
        EXPECT_EQ(symbolsOf(packetOf(window.part(), PACKET_NOTES)), c.after);
    }
}

// The action answers false and leaves no undo step when it gets no view, even with a dynamic
// selected and a delta set. The same state then works through the window.
TEST(ActionDispatcher, ChangeDynamicsStepsByTheDeltaAndNeedsAView)
{
    Core_packet dynamic = placed(PACKET_DYNAMIC, 0, 1);
    dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_MP);
    Window window({{dynamic, chord(1, 1, {u"C4"})}});
    window.selectObject(PACKET_DYNAMIC);
    // A delta of 1 moves the level one step up, here from mp to mf.
    window.state.entry().setChangeDynDelta(1.0f);
    EXPECT_FALSE(performAction(*window.model, nullptr, window.state, nullptr, 63));
    EXPECT_EQ(window.model->undoCount(), 0u);
    EXPECT_TRUE(window.perform(63));
    std::uint16_t level = 0;
    packetOf(window.part(), PACKET_DYNAMIC).getEnumCode(PROP_DYNAMIC, level);
    EXPECT_EQ(level, ENUM_DYNAMIC_MF);
}

TEST(ActionDispatcher, PaletteRhythmSlashesNeedASelection)
{
    Window window({{chord(1, 4, {u"C4"}), rest(3, 4)}});
    // Without a selection there is nothing to turn into slashes, so the score stays as it was.
    // Once the chord is selected, the same action makes one undo step.
    EXPECT_FALSE(window.perform(1067));
    EXPECT_EQ(window.model->undoCount(), 0u);
    window.selectObject(PACKET_NOTES);
    EXPECT_TRUE(window.perform(1067));
    EXPECT_EQ(window.model->undoCount(), 1u);
}

TEST(ActionDispatcher, DisplayTogglesCountAsChangesAndFlipBack)
{
    Window window({{chord(1, 4, {u"C4"})}});
    // The getters stand in the order of their action numbers, 84, 85 and 86, since the index is
    // action - 84. A toggle added to the loop needs its getter at the matching place.
    bool (UI_modes::*const flags[])()
        const = {&UI_modes::showVoiceColors, &UI_modes::showOutOfRangeColors, &UI_modes::showDragHandles};
    for (std::uint32_t action = 84; action <= 86; ++action) {
        const auto flag = flags[action - 84];
        // Switching on and switching back both answer true, so true here does not mean the score
        // changed: the undo count below stays 0.
        EXPECT_TRUE(window.perform(action)) << action;
        EXPECT_TRUE((window.state.modes().*flag)());
        EXPECT_TRUE(window.perform(action));
        EXPECT_FALSE((window.state.modes().*flag)());
    }
    EXPECT_EQ(window.model->undoCount(), 0u);
}

TEST(ActionDispatcher, DisallowedActionsAnswerFalseAndChangeNothing)
{
    Window window({{chord(1, 4, {u"C4"})}});
    // An empty score blocks even a display toggle, the same action 84 that answers true in the
    // test above.
    window.state.modes().setScoreEmpty(true);
    EXPECT_FALSE(window.perform(84));
    EXPECT_FALSE(window.state.modes().showVoiceColors());

    // Waiting to play in performance mode.
    window.state.modes().setScoreEmpty(false);
    window.state.modes().setMode(kModePerform);
    window.state.modes().setPlaying(true);
    window.state.modes().setPlayWaiting(true);
    EXPECT_FALSE(window.perform(84));
    EXPECT_FALSE(window.perform(1013));
    EXPECT_FALSE(window.state.modes().showVoiceColors());
    // The duration is still at its starting count of 0. Had 1013 run, it would be a quarter with a
    // count of 1.
    EXPECT_EQ(window.state.entry().duration().m_count, 0u);
}

TEST(ActionDispatcher, NotationPlusSequenceAnswersTrueWithOrWithoutItsPacket)
{
    Window without({{chord(1, 4, {u"C4"})}});
    // No layout packet exists for index 7, so the mode can change in the layout alone, and the
    // action still answers true both ways.
    without.layout.m_layout_index = 7;
    without.layout.m_notation_mode = ENUM_NOTATION_MODE_NOTATION;
    EXPECT_TRUE(without.perform(272));
    EXPECT_EQ(without.layout.m_notation_mode, ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE);
    EXPECT_TRUE(without.perform(272));
    EXPECT_EQ(without.layout.m_notation_mode, ENUM_NOTATION_MODE_NOTATION);

    Window with({{chord(1, 4, {u"C4"})}});
    // Gives layout 0 a control packet in the header, so that the mode has a place in the document
    // to be written to.
    with.model->headerPackets().pushBack(Core_packet(PACKET_LAYOUT_CONTROL));
    const Core_packet* control = with.model->layoutControlPacket(0);
    // An ASSERT, because the checks below dereference the packet.
    ASSERT_NE(control, nullptr);
    with.layout.m_layout_index = 0;
    with.layout.m_notation_mode = ENUM_NOTATION_MODE_NOTATION;
    EXPECT_TRUE(with.perform(272));
    std::uint16_t code = 0;
    // The packet is looked up again after the action, so the check does not rely on the earlier
    // pointer still being good.
    EXPECT_EQ(with.model->layoutControlPacket(0)->getEnumCode(PROP_NOTATION_MODE, code), kPacketOk);
    EXPECT_EQ(code, ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE);
}

TEST(ActionDispatcher, SelectCurrentMeasureSelectsButAnswersFalse)
{
    Window window({{chord(1, 4, {u"C4"})}, {chord(1, 4, {u"D4"})}});
    // The cursor is inside measure 2, yet the selection must cover the whole measure and not start
    // at 1/4.
    window.state.modes().setPlayPos(Score_pos(2, 1, 4, 0));
    EXPECT_FALSE(window.perform(16));
    EXPECT_EQ(text(window.state.selection().start()), text(Score_pos(2, 0, 1, 1)));
    // The end is given by kMeasureEndCount, a marker for the end of a measure, and not by the
    // measure's length.
    EXPECT_EQ(text(window.state.selection().end()), text(Score_pos(2, kMeasureEndCount, 1, 0)));
    EXPECT_TRUE(window.state.selection().isStaffSelected(1, 1));
    EXPECT_TRUE(window.changes.has(UI_change::selection));
    EXPECT_TRUE(window.changes.has(UI_change::redraw));
    // The changes were moved out of the state into the result, so they cannot be reported a second
    // time by the next action.
    EXPECT_TRUE(window.state.pendingChanges().empty()) << "the result took the record";
}

TEST(ActionDispatcher, RangeKeysInASequenceViewChangeVelocity)
{
    // 19 behaves as 23, the others as 24, and the answer stays false.
    const struct {
        std::uint32_t action;
        std::uint32_t velocity_action;
    } cases[] = {{19, 23}, {17, 24}, {18, 24}, {20, 24}};
    // Runs the four pairs in both views that count as sequence views.
    for (const std::uint32_t mode : {ENUM_NOTATION_MODE_SEQUENCE, ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.action) + " in notation mode " + std::to_string(mode));
            // Two windows with the same score, view and selection run the two actions, so any
            // difference at the end comes from the actions.
            Window by_range({{chord(1, 4, {u"C4"})}});
            Window by_velocity({{chord(1, 4, {u"C4"})}});
            for (Window* w : {&by_range, &by_velocity}) {
                w->layout.m_notation_mode = mode;
                w->selectObject(PACKET_NOTES);
            }
            // The range key answers false even in the view where it does change the velocity and
            // adds an undo step.
            EXPECT_FALSE(by_range.perform(c.action));
            by_velocity.perform(c.velocity_action);
            // Velocities change only where the view shows the sequence.
            const std::size_t steps = mode == ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE ? 1u : 0u;
            EXPECT_EQ(by_range.model->undoCount(), steps);
            EXPECT_EQ(by_velocity.model->undoCount(), steps);
            EXPECT_TRUE(delta_test::documentsEqual(*by_range.model, *by_velocity.model))
                << describeDifference(*by_range.model, *by_velocity.model);
            // The action run inside the other leaves its changes to the outer result.
            EXPECT_EQ(by_range.changes, by_velocity.changes);
            // Two empty records would also be equal, so this shows that the comparison above had
            // something to compare.
            EXPECT_FALSE(by_range.changes.empty());
        }
    }
    // In plain notation the key is not turned into a velocity change, and the document gets no
    // undo step.
    Window notation({{chord(1, 4, {u"C4"})}});
    notation.layout.m_notation_mode = ENUM_NOTATION_MODE_NOTATION;
    notation.selectObject(PACKET_NOTES);
    EXPECT_FALSE(notation.perform(19));
    EXPECT_EQ(notation.model->undoCount(), 0u);
}

TEST(ActionDispatcher, MeasureBackGoesToTheMeasureStartThenThePreviousMeasure)
{
    Window window({{rest(1, 1)}, {rest(1, 1)}, {rest(1, 1)}});
    // From 1/4 of measure 2 the steps back go to the start of measure 2, then to measure 1, where
    // a further step stays put. One step forward then reaches measure 2 again.
    window.state.modes().setPlayPos(Score_pos(2, 1, 4, 0));
    EXPECT_FALSE(window.perform(215));
    EXPECT_EQ(text(window.state.modes().playPos()), text(Score_pos(2, 0, 1, 1)));
    // The selection follows the cursor, so its start and move position are checked along with the
    // play position.
    EXPECT_EQ(text(window.state.selection().start()), text(Score_pos(2, 0, 1, 1)));
    EXPECT_EQ(text(window.state.selection().movePos()), text(Score_pos(2, 0, 1, 1)));
    EXPECT_FALSE(window.perform(215));
    EXPECT_EQ(text(window.state.modes().playPos()), text(Score_pos(1, 0, 1, 1)));
    EXPECT_FALSE(window.perform(215));
    EXPECT_EQ(text(window.state.modes().playPos()), text(Score_pos(1, 0, 1, 1)));
    EXPECT_FALSE(window.perform(216));
    EXPECT_EQ(text(window.state.modes().playPos()), text(Score_pos(2, 0, 1, 1)));
}

TEST(ActionDispatcher, RehearsalKeysWithoutMarksGoToTheFirstMeasureOrTheEnd)
{
    // 211 and 213 go back and 212 and 214 go forward, and with no marks in the score each pair
    // falls back to its own end.
    for (const std::uint32_t action : {211u, 212u, 213u, 214u}) {
        SCOPED_TRACE(action);
        Window window({{rest(1, 1)}, {rest(1, 1)}, {rest(1, 1)}});
        window.state.modes().setPlayPos(Score_pos(2, 1, 4, 0));
        EXPECT_FALSE(window.perform(action));
        const bool back = action == 211 || action == 213;
        // The expected measure is taken from the metapart and not written as a number, so the test
        // holds for a score of another length.
        const std::uint32_t marker =
            back ? window.model->metapart().firstMarker() : endPos(window.model->metapart()).m_marker;
        // The last field is 0 here, while the measure keys land on positions where it is 1, so the
        // two kinds of step do not give equal positions.
        EXPECT_EQ(text(window.state.modes().playPos()), text(Score_pos(marker, 0, 1, 0)));
        EXPECT_EQ(text(window.state.selection().end()), text(Score_pos(marker, 0, 1, 0)));
    }
    Window no_position({{rest(1, 1)}});
    // With a default position there is nowhere to step from, and the action must leave it as it
    // is.
    no_position.state.modes().setPlayPos(Score_pos());
    EXPECT_FALSE(no_position.perform(212));
    EXPECT_EQ(text(no_position.state.modes().playPos()), text(Score_pos()));
}

TEST(ModeDispatcher, InsertClearsTheSelectionAndRunsTheModesRoutine)
{
    Window window({{chord(1, 4, {u"C4"})}});
    window.selectObject(PACKET_NOTES);
    // A range type and a tab time are left over on purpose, so that the insert can be seen to
    // reset them together with the selection.
    window.state.entry().mutableRange().m_sel_type = 3;
    window.state.entry().setTabTime(5.0);
    // 'selc' places nothing, but the selection is cleared.
    EXPECT_FALSE(window.perform(3));
    EXPECT_FALSE(window.state.selection().hasSelectedObjects());
    EXPECT_EQ(window.state.entry().range().m_sel_type, 0);
    EXPECT_EQ(window.state.entry().tabTime(), 0.0);

    // 'endg' and 'rpet' are two modes that take a routine each.
    for (const std::uint32_t mode : {kModeEnding, kModeRepeat, kModeNote, kModeTabNote}) {
        SCOPED_TRACE(mode);
        // Made anew on each turn of the loop for one mode, so the count starts over and a call for
        // another mode would not be counted.
        Recording_placement placement(mode, true);
        window.state.modes().setMode(mode);
        // Action 3 hands on the routine's own answer, which is true for this placement.
        EXPECT_TRUE(window.perform(3));
        EXPECT_EQ(placement.m_calls, 1);
    }
    // The selection tool takes no routine, so registering one for it is refused, and kModePerform
    // is not a placement mode either.
    EXPECT_FALSE(registerPlacementRoutine(kModeSelect, &Recording_placement::place));
    EXPECT_FALSE(isPlacementMode(kModePerform));
}

TEST(EntryTools, ChooseTheToolAndPlaceNothing)
{
    Window window({{chord(1, 4, {u"C4"})}});
    // The routine is registered before the tool is chosen, so a count of 0 after the choice shows
    // that choosing does not place. Only the insert, action 3, runs it.
    Recording_placement placement(kModeJazzBend, true);
    EXPECT_FALSE(window.perform(725));
    EXPECT_EQ(window.state.modes().mode(), kModeJazzBend);
    EXPECT_EQ(window.state.entry().jazzBendEntry(), 3);
    EXPECT_EQ(placement.m_calls, 0);
    EXPECT_TRUE(window.perform(3));
    EXPECT_EQ(placement.m_calls, 1);

    // One action for each tool, with the mode it must lead to.
    const struct {
        std::uint32_t action;
        std::uint32_t mode;
    } tools[] = {
        {305, kModeGesture},      {310, kModeBarline},        {315, kModeEnding},
        {313, kModeRepeat},       {377, kModeTempoChange},    {389, kModeAccidental},
        {431, kModeGrace},        {454, kModeTremolo},        {471, kModeClef},
        {486, kModeLyric},        {496, kModeRehearsal},      {499, kModeHairpinFirst},
        {503, kModeOctaveFirst},  {514, kModeGlissandoFirst}, {516, kModeDynamic},
        {528, kModeArticulation}, {555, kModeTrillFirst},     {733, kModeGuitarTechniqueFirst},
        {747, kModeBend},         {764, kModeAdjustPitch},    {767, kModeAdjustVolume},
        {770, kModeAdjustTempo},
    };
    // The same window is used throughout, so a tool must replace whatever mode the one before it
    // left.
    for (const auto& t : tools) {
        SCOPED_TRACE(t.action);
        EXPECT_FALSE(window.perform(t.action));
        EXPECT_EQ(window.state.modes().mode(), t.mode);
    }
}

TEST(EntryTools, ValuesStoredByTheTools)
{
    // All the actions run on one window in a fixed order, and a later check can rest on the mode
    // an earlier action set.
    Window window({{chord(1, 4, {u"C4"})}});
    UI_state& state = window.state;
    window.perform(501);
    EXPECT_EQ(state.entry().hairpinDir(), 1);
    EXPECT_TRUE(state.entry().hairpinAsText());
    // One action fills two values, the type and the number of strokes.
    window.perform(458);
    EXPECT_EQ(state.entry().tremoloType(), 3);
    EXPECT_EQ(state.entry().tremoloNumber(), 2);
    window.perform(558);
    EXPECT_EQ(state.entry().trillAccidental(), 3);
    // The tempo action stores the speed, its text and the beat unit together: 184 quarters a
    // minute, marked Presto.
    window.perform(388);
    EXPECT_EQ(state.entry().tempoBpm(), 184.0);
    EXPECT_EQ(toUtf8(state.entry().tempoText()), "Presto");
    EXPECT_EQ(state.entry().tempoBeatDivis(), 4u);
    // This sets the accidental and the quarter-tone step at once. The mode check needs action 388
    // to have run before, since that is what chose the tempo tool.
    window.perform(408);
    EXPECT_EQ(state.entry().accidental(), -1);
    EXPECT_EQ(state.entry().accdQuarter(), -1);
    EXPECT_EQ(state.modes().mode(), kModeTempo) << "400-410 keep the mode";
    window.perform(553);
    EXPECT_EQ(state.entry().articulation(), 14);
    window.perform(485);
    EXPECT_EQ(state.modes().mode(), kModeChordDiagramTypeIn);
    // An ASSERT, since front and back may only be read from a list that is not empty. The strings
    // run from string 6, the low E2, to the high E4.
    ASSERT_EQ(state.entry().chord().m_diagram_strings.size(), 6u);
    EXPECT_EQ(state.entry().chord().m_diagram_strings.front().m_tabstring, 6);
    EXPECT_EQ(state.entry().chord().m_diagram_strings.front().m_pitch, pitchCode(u"E2"));
    EXPECT_EQ(state.entry().chord().m_diagram_strings.back().m_pitch, pitchCode(u"E4"));
    window.perform(766);
    EXPECT_TRUE(state.entry().pitchAdjustEnd());
    EXPECT_EQ(toUtf8(state.entry().pitchAdjustLabel()), "end transpose");
}

TEST(EntryTools, PaletteDotsToggleAndApplyToTheSelection)
{
    Window window({{chord(1, 2, {u"C4"})}});
    window.state.modes().setMode(kModeNote);
    // The entry value is a quarter while the note in the score is a half, so the dotted result
    // shows which of the two the dot was added to.
    window.state.entry().setDuration(Score_dur(1, 4));
    EXPECT_FALSE(window.perform(1035));
    EXPECT_EQ(window.state.entry().dots(), 1);
    EXPECT_FALSE(window.perform(1035));
    EXPECT_EQ(window.state.entry().dots(), 0);
    EXPECT_EQ(window.model->undoCount(), 0u) << "nothing selected in the note tool";

    window.state.modes().setMode(kModeSelect);
    window.selectObject(PACKET_NOTES);
    // The entry value and its dot replace the note's length: 1/4 * 3/2 = 3/8, and not the half's
    // dotted 3/4. The action answers false although the note has changed.
    EXPECT_FALSE(window.perform(1035));
    std::uint32_t count = 0;
    std::uint32_t divis = 0;
    packetOf(window.part(), PACKET_NOTES).getUInt32(PROP_DURATION_COUNT, count);
    packetOf(window.part(), PACKET_NOTES).getUInt32(PROP_DURATION_DIVIS, divis);
    // Cross-multiplied, so that 3/8 passes and an unreduced 6/16 would as well.
    EXPECT_EQ(count * 8, divis * 3) << "a dotted quarter";
}

TEST(EntryTools, PaletteTupletMakesTheRangeATupletOrTogglesTheEntry)
{
    Window entry({{chord(1, 4, {u"C4"})}});
    // With no range selected the cell works on the entry state: the first click sets 3 in 2, the
    // second sets it back to 0.
    EXPECT_FALSE(entry.perform(1041));
    EXPECT_EQ(entry.state.entry().tupletFits(), 3u);
    EXPECT_EQ(entry.state.entry().tupletInto(), 2u);
    EXPECT_FALSE(entry.perform(1041));
    EXPECT_EQ(entry.state.entry().tupletFits(), 0u);

    Window range({{chord(1, 8, {u"C4"}), chord(1, 8, {u"D4"}), chord(1, 8, {u"E4"}), rest(3, 8)}});
    range.selectRange(1, 1);
    // Ends the range after the third eighth, so that the rest behind the notes stays out of the
    // tuplet.
    range.state.selection().setEnd(Score_pos(1, 3, 8, 0));
    EXPECT_TRUE(range.perform(1041));
    std::uint32_t fits = 0;
    packetOf(range.part(), PACKET_NOTES).getUInt32(PROP_TUPLET_FITS, fits);
    EXPECT_EQ(fits, 3u);
}

TEST(EntryTools, TripletWhileEnteringStartsAtTheCaretAndLeavesTheRange)
{
    // A range left selected from before: in step entry and with the note
    // tool the cell (1041) and the command (444) start a triplet; only the
    // selection tool makes the range one.
    const struct {
        const char* name;
        std::uint16_t action;
        std::uint32_t mode;
        bool tuplet_made;
    } cases[] = {
        {"cell, note tool", 1041, kModeNote, false},
        {"command, note tool", 444, kModeNote, false},
        {"command, step entry", 444, kModeStep, false},
        {"cell, selection tool", 1041, kModeSelect, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window window({{chord(1, 8, {u"C4"}), chord(1, 8, {u"D4"}), chord(1, 8, {u"E4"}), rest(3, 8)}});
        window.selectRange(1, 1);
        window.state.selection().setEnd(Score_pos(1, 3, 8, 0));
        window.state.modes().setMode(c.mode);
        // The answer is true only where the score itself was changed, which is the case with the
        // selection tool.
        EXPECT_EQ(window.perform(c.action), c.tuplet_made);
        std::uint32_t fits = 0;
        packetOf(window.part(), PACKET_NOTES).getUInt32(PROP_TUPLET_FITS, fits);
        // The triplet ends up in one place only, either on the notes or in the entry state, so the
        // two expected values mirror each other.
        EXPECT_EQ(fits, c.tuplet_made ? 3u : 0u);
        EXPECT_EQ(window.state.entry().tupletFits(), c.tuplet_made ? 0u : 3u);
    }
}

TEST(PlacedAtOnce, PaletteClefAnswersTrueOncePlacementLands)
{
    Window window({{chord(1, 4, {u"C4"})}});
    EXPECT_FALSE(window.perform(1069)) << "nothing placed: the pointer is on no staff";
    // The clef tool is chosen even though the placement did not succeed.
    EXPECT_EQ(window.state.modes().mode(), kModeClef);
    Recording_placement placement(kModeClef, true);
    // The answer now comes from a routine that reports success, and the clef type is already
    // stored.
    EXPECT_TRUE(window.perform(1070));
    EXPECT_EQ(window.state.entry().clefType(), 2);
    EXPECT_EQ(placement.m_calls, 1);
}

// Places a dynamic as the placement routine will: one applied delta pushed
// as an undo step.
bool placeDynamic(Score_model& document, Score_layout& /*layout*/, UI_state& /*state*/)
{
    // The control packets come first, as they say where and how the dynamic after them is to be
    // applied: in part 1, as a move.
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, 1));
    Core_packet dynamic = placed(PACKET_DYNAMIC, 0, 1);
    dynamic.setEnumCode(PROP_DYNAMIC, ENUM_DYNAMIC_MP);
    delta.pushBack(dynamic);
    // Applying the delta fills this list with the steps that take it back, so it can be pushed as
    // an undo step only afterwards.
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

TEST(PlacedAtOnce, PaletteDynamicAnswersFalseYetLeavesTheDocumentModified)
{
    Window window({{chord(1, 4, {u"C4"})}});
    // Registered by hand and not through a scoped helper, so it is taken out again right after the
    // action, before the checks, and later tests do not meet it.
    registerPlacementRoutine(kModeDynamic, &placeDynamic);
    const std::int32_t state_id = window.model->currentStateId();
    // The routine returns true, yet the palette action answers false. A caller must look at the
    // state id, not at the answer, to see that the document was modified.
    EXPECT_FALSE(window.perform(1113));
    registerPlacementRoutine(kModeDynamic, nullptr);
    EXPECT_EQ(window.state.entry().dynamic(), 7);
    EXPECT_NE(window.model->currentStateId(), state_id) << "the undo state moved, so the document counts as modified";
    EXPECT_EQ(window.model->undoCount(), 1u);
}

// Records the meter the opening time signature receives.
struct Opening_meter {
    // Copies the meter out of the entry state during the call, which shows that the action stored
    // it before running the routine.
    static bool place(Score_model& /*document*/, Score_layout& /*layout*/, UI_state& state)
    {
        counts = state.entry().meterCounts();
        divisors = state.entry().meterDivisors();
        ++calls;
        return true;
    }
    // Static because the routine is registered as a plain function pointer and has no object to
    // write to. The values outlast a test, so the counter is set back before each use.
    static inline std::vector<std::uint32_t> counts;
    static inline std::vector<std::uint32_t> divisors;
    static inline int calls = 0;
};

TEST(PlacedAtOnce, OpeningTimeSignaturesHandOnTheirMeters)
{
    UI_opening_routines routines;
    // Only the time signature routine is filled in; the other members keep their defaults.
    routines.m_time_signature = &Opening_meter::place;
    registerOpeningRoutines(routines);
    // The expected lists hold one count and one divisor for an action, so 353 must give {12} and
    // {8}, not a meter broken into groups.
    const struct {
        std::uint32_t action;
        std::uint32_t count;
        std::uint32_t divisor;
    } cases[] = {{348, 3, 4}, {350, 6, 4}, {353, 12, 8}, {346, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Window window({{chord(1, 4, {u"C4"})}});
        Opening_meter::calls = 0;
        // False is expected even though the routine ran and returned true; the counter is what
        // proves the call.
        EXPECT_FALSE(window.perform(c.action));
        EXPECT_EQ(Opening_meter::calls, 1);
        EXPECT_EQ(Opening_meter::counts, std::vector<std::uint32_t>{c.count});
        EXPECT_EQ(Opening_meter::divisors, std::vector<std::uint32_t>{c.divisor});
    }
    Window refused({{chord(1, 4, {u"C4"})}});
    Opening_meter::calls = 0;
    // This action carries the meter 0/0. The entry refuses it, so the opening routine must not be
    // reached at all.
    EXPECT_FALSE(refused.perform(344));
    EXPECT_EQ(Opening_meter::calls, 0) << "0/0 is refused by the meter entry";
    // Puts an empty set of routines back, so that Opening_meter is not called from another test.
    registerOpeningRoutines(UI_opening_routines{});
}

TEST(PlacedAtOnce, OpeningKeySignatureSetsTheKeyForAllStavesInConcert)
{
    Window window({{chord(1, 4, {u"C4"})}});
    // Switched on beforehand, so the last check proves that the action turns it off.
    window.state.entry().setKeyShowCautionaryNaturals(true);
    // The action answers false, so its effect is read from the entry state.
    EXPECT_FALSE(window.perform(375));
    EXPECT_EQ(window.state.entry().keyTonic(), 1);
    EXPECT_EQ(window.state.entry().keyMode(), 1);
    EXPECT_TRUE(window.state.entry().keyAllStaffs());
    EXPECT_TRUE(window.state.entry().keyConcert());
    EXPECT_FALSE(window.state.entry().keyShowCautionaryNaturals());
}

TEST(ViewActions, PanelsHideEachOtherAndLeaveHandwriting)
{
    Window window({{chord(1, 4, {u"C4"})}});
    UI_state& state = window.state;
    // Starts in handwriting with the drum pad and the handwriting panel both shown, so opening the
    // piano has to close two panels and leave the mode.
    state.modes().setMode(kModeHandwriting);
    state.modes().setShowDockedDrumpad(true);
    state.modes().setShowHandwritingPanel(true);
    EXPECT_FALSE(window.perform(277));
    EXPECT_TRUE(state.modes().showDockedPiano());
    EXPECT_FALSE(state.modes().showDockedDrumpad());
    EXPECT_FALSE(state.modes().showHandwritingPanel());
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_TRUE(state.modes().interfacesToggled());
    // The same action again only hides the piano; the panels it closed are not part of this step.
    EXPECT_FALSE(window.perform(277));
    EXPECT_FALSE(state.modes().showDockedPiano());

    // 273 switches the handwriting mode itself, so a second call goes back to the selection tool.
    EXPECT_FALSE(window.perform(273));
    EXPECT_EQ(state.modes().mode(), kModeHandwriting);
    EXPECT_FALSE(window.perform(273));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_FALSE(window.perform(274));
    EXPECT_TRUE(state.modes().showHandwritingPanel());
    EXPECT_TRUE(state.modes().handwritingView());
    // 274 switches the panel. Hiding it leaves the handwriting mode on, unlike the second call of
    // 273 above.
    EXPECT_FALSE(window.perform(274));
    EXPECT_FALSE(state.modes().showHandwritingPanel());
    EXPECT_EQ(state.modes().mode(), kModeHandwriting);
}

}  // namespace
