// The escape key and the palette arrow leave every tool; the note at the
// pointer sounds while inserting. Against a recording control interface.
#include "tests/playback/quiet_control.h"
#include "tests/ui/actions/ui_action_place_support.h"
#include "tests/ui/ui_geometry_fixture.h"
#include "ui/actions/ui_action_audition.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/actions/ui_panel_set.h"

#include <string>

using namespace place_test;

namespace {

// Checks how the escape action, 6, and the palette arrow, 863, end the active tool, and when a
// note sounds during insertion. Escape_control registers itself as the dispatcher for its lifetime
// and appends the requests it gets to one string, so a test compares both the requests and their
// order; it is declared before the window and therefore outlives it. Escape_window fills the state
// with things that leaving must clear or keep, expectLeft runs one table row against it, and
// Audition_window sets up the pointer for the sounding tests.
class Escape_control final : public Quiet_control {
public:
    Escape_control() { registerDispatcher(this); }
    ~Escape_control() override { registerDispatcher(nullptr); }
    void requestAllNotesOff() override { log += "notes-off "; }
    void requestReset() override { log += "reset "; }
    void requestStop() override { log += "stop "; }
    void jump(std::int32_t kind) override { log += "jump" + std::to_string(kind) + " "; }
    bool isPlaying() const override { return playing; }
    std::int32_t startPitch(const Ply_play_event& event) override
    {
        // The id is logged before it is counted up, so the first sound reads "start1@" and its
        // stop, given the returned id, "end1".
        log += "start" + std::to_string(next_id) + "@" + std::to_string(event.pitch.m_diatone) + " ";
        return next_id++;
    }
    void stopPitch(std::int32_t id) override { log += "end" + std::to_string(id) + " "; }
    std::string log;
    bool playing = false;
    std::int32_t next_id = 1;
};

// Step entry whose held notes flush with a set answer.
class Flushing_step_entry final : public Step_entry_double {
public:
    bool flushStepChord(Score_model&, UI_state& state) override
    {
        // Counting the calls shows a flush even when the set answer is false.
        ++flushes;
        mode_at_flush = state.modes().mode();
        return flush_result;
    }
    int flushes = 0;
    std::uint32_t mode_at_flush = 0;
    bool flush_result = false;
};

struct Escape_window : Window {
    Escape_window() : Window({{rest(1, 1)}, {rest(1, 1)}})
    {
        auto input = std::make_unique<Flushing_step_entry>();
        // The raw pointer is taken before the move, since input is null afterwards; the state's
        // modes own the object, and step is valid only as long as they hold it.
        step = input.get();
        state.modes().setMidiInput(std::move(input));
        Core_packet held(PACKET_NOTES);
        held.setUInt16Vector(PROP_PITCHES, {5000});
        step->m_pending = held;
        // Symbol 5 and ghost entry on are not the values that leaving restores, so the checks for
        // 0 and false in expectLeft can fail if nothing is reset.
        state.entry().setNoteSymbol(5);
        state.setGhostEntry(true);
        state.keys().setSequence(u"ab");
        state.keys().setKeepKeys(true);
    }
    // A range of measure 1 and a half-drawn stroke.
    void selectAndDraw()
    {
        selectRange(1, 1);
        state.pointer().gestureForUpdate().addPoint(1.0f, 2.0f);
    }
    Flushing_step_entry* step = nullptr;
};

// One row of a table: the first three fields set the scene, the rest are expected. flushes is the
// answer the step entry gives, not a count, and requests is the whole log with its trailing space.
struct Leave_case {
    std::uint32_t mode;
    bool playing;
    bool flushes;
    const char* requests;
    bool result;
    std::uint32_t mode_after;
    bool selection_after;
    bool gesture_after;
    bool keys_after;
};

void expectLeft(const Leave_case& c, std::uint32_t action)
{
    SCOPED_TRACE(std::to_string(c.mode) + (c.playing ? " playing" : "") + " action " + std::to_string(action));
    Escape_control control;
    Escape_window window;
    window.state.setUIMode(c.mode);
    window.selectAndDraw();
    window.step->flush_result = c.flushes;
    control.playing = c.playing;
    // Playing is known both to the control interface and to the state, so both are set to agree.
    window.state.modes().setPlaying(c.playing);
    // The palette arrow is not offered while playing or recording; the
    // dispatcher runs it directly before a waiting action.
    const bool result =
        action == 6 ? window.perform(action) : leavePaletteTool(*window.model, &window.layout, window.state, nullptr);
    EXPECT_EQ(result, c.result);
    // The routine run alone leaves its changes recorded.
    window.changes.add(window.state.takeChanges());
    EXPECT_EQ(control.log, c.requests);
    EXPECT_EQ(window.state.modes().mode(), c.mode_after);
    EXPECT_EQ(window.state.selection().hasRangeSelection(), c.selection_after);
    EXPECT_EQ(!window.state.pointer().gesture().isEmpty(), c.gesture_after);
    EXPECT_EQ(!window.state.keys().sequence().empty(), c.keys_after);
    // Step mode flushes exactly once, whatever the answer and whether or not it was playing; other
    // modes must not flush.
    EXPECT_EQ(window.step->flushes, c.mode == kModeStep ? 1 : 0);
    // Every way out: plain heads, no ghost entry, the cursor redrawn.
    EXPECT_EQ(window.state.entry().noteSymbol(), 0);
    EXPECT_FALSE(window.state.entry().ghostNoteEntry());
    EXPECT_TRUE(window.changes.has(UI_change::cursor));
    EXPECT_TRUE(window.changes.has(UI_change::redraw));
}

}  // namespace

TEST(EscapeKey, LeavesEachModeItsOwnWay)
{
    // Read the first row as: gesture mode, not playing, flush answers false; expected are two
    // requests, result false, the mode and the range kept, the gesture gone and the typed keys
    // kept.
    const Leave_case cases[] = {
        // A half-drawn gesture goes first, and the mode stays.
        {kModeGesture, false, false, "notes-off reset ", false, kModeGesture, true, false, true},
        // In selection mode the selection, the gesture and the typed keys go.
        {kModeSelect, false, false, "notes-off reset ", false, kModeSelect, false, false, false},
        // A tool returns to selection mode.
        {kModeHairpinFirst, false, false, "notes-off reset ", false, kModeSelect, true, true, true},
        {kModeAccidental, false, false, "notes-off reset ", false, kModeSelect, true, true, true},
        // Step entry flushes the held notes and answers whether it inserted.
        {kModeStep, false, true, "notes-off reset ", true, kModeSelect, true, true, true},
        // Playing or recording ends through 169; nothing else changes.
        {kModeSelect, true, false, "notes-off stop ", false, kModeSelect, true, true, true},
        {kModeRecord, false, false, "notes-off reset stop ", false, kModeRecord, true, true, true},
        {kModePerform, true, false, "notes-off jump1 ", false, kModePerform, true, true, true},
    };
    for (const Leave_case& c : cases)
        expectLeft(c, 6);
}

TEST(EscapeKey, SecondEscapeLeavesGestureModeAndPendingChordEmpties)
{
    Escape_control control;
    Escape_window window;
    window.state.setUIMode(kModeGesture);
    window.state.pointer().gestureForUpdate().addPoint(1.0f, 2.0f);
    // Clears what the set-up may have recorded, so that the check at the end can only be met by
    // the escapes.
    window.state.clearChange(UI_change::instrument_panels);
    EXPECT_FALSE(window.perform(6));
    EXPECT_EQ(window.state.modes().mode(), kModeGesture);
    EXPECT_TRUE(window.state.pointer().gesture().isEmpty());
    EXPECT_FALSE(window.perform(6));
    EXPECT_EQ(window.state.modes().mode(), kModeSelect);
    EXPECT_EQ(window.step->m_pending.type(), PACKET_NOTES);
    EXPECT_FALSE(window.step->m_pending.hasProperty(PROP_PITCHES)) << "the step-entry chord is emptied";
    EXPECT_TRUE(window.changes.has(UI_change::instrument_panels));
}

TEST(PaletteArrow, AlwaysEndsInSelectionMode)
{
    // Unlike escape, the arrow leaves gesture mode and recording at the first call and drops the
    // gesture and the keys in each row, but in selection mode it keeps the range.
    const Leave_case cases[] = {
        {kModeGesture, false, false, "notes-off reset ", false, kModeSelect, true, false, false},
        // The selection stays; the gesture and the typed keys go.
        {kModeSelect, false, false, "notes-off reset ", false, kModeSelect, true, false, false},
        {kModeHairpinFirst, false, false, "notes-off reset ", false, kModeSelect, true, false, false},
        {kModeStep, false, true, "notes-off reset ", true, kModeSelect, true, false, false},
        {kModeStep, false, false, "notes-off reset ", false, kModeSelect, true, false, false},
        // Playing in step entry: stopped, which ends entry at the caret,
        // flushed, and still 'selc'.
        {kModeStep, true, true, "notes-off stop ", true, kModeSelect, false, false, false},
        {kModeRecord, false, false, "notes-off reset stop ", false, kModeSelect, true, false, false},
    };
    for (const Leave_case& c : cases)
        expectLeft(c, 863);
}

TEST(PaletteArrow, IsTheDispatchersAction)
{
    Escape_control control;
    Escape_window window;
    window.state.setUIMode(kModeHairpinFirst);
    // Goes through the dispatcher, whereas expectLeft calls leavePaletteTool directly for this
    // action; the requests must be the same.
    EXPECT_FALSE(window.perform(863));
    EXPECT_EQ(window.state.modes().mode(), kModeSelect);
    EXPECT_EQ(control.log, "notes-off reset ");
}

TEST(EscapeKey, WithoutStepEntryOrDispatcherStillLeaves)
{
    Window window({{rest(1, 1)}, {rest(1, 1)}});
    window.state.setUIMode(kModeStep);
    // No control interface is registered and both the layout and the panels are null; the mode has
    // to change all the same.
    EXPECT_FALSE(escapeTool(*window.model, nullptr, window.state, nullptr));
    EXPECT_EQ(window.state.modes().mode(), kModeSelect);
    // The first call has already gone to selection mode, so step mode is set again for the second.
    window.state.setUIMode(kModeStep);
    EXPECT_FALSE(leavePaletteTool(*window.model, &window.layout, window.state, nullptr));
    EXPECT_EQ(window.state.modes().mode(), kModeSelect);
}

namespace {

// Notes what the escape asks of the panels.
class Releasing_panels final : public UI_panel_set {
public:
    // The three overrides share one log, so the comparison also fixes their order: bar, keys,
    // pads.
    void hideTextFormatBar() override { log += "hide-bar "; }
    void releaseAllKeys() override { log += "keys "; }
    void releaseAllPads() override { log += "pads "; }
    std::string log;
};

}  // namespace

TEST(EscapeKey, HidesTheTextBarAndReleasesHeldKeysAndPadsBeforeLeaving)
{
    Escape_control control;
    Escape_window window;
    Releasing_panels panels;
    window.state.setUIMode(kModeStep);
    escapeTool(*window.model, &window.layout, window.state, &panels);
    EXPECT_EQ(panels.log, "hide-bar keys pads ");
    EXPECT_EQ(window.step->flushes, 1);
    // The arrow leaves the panels as they are.
    panels.log.clear();
    leavePaletteTool(*window.model, &window.layout, window.state, &panels);
    EXPECT_EQ(panels.log, "");
}

namespace {

Core_packet trebleClefForAudition()
{
    Core_packet clef(PACKET_CLEF);
    clef.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_TREBLE);
    return clef;
}

struct Audition_window : Place_window {
    Audition_window() : Place_window(twoMeasures({trebleClefForAudition()})), view(geometry_fixture::makeLayout())
    {
        // Note mode and echo are both needed for a sound; SilentWhereNothingWouldSound takes them
        // away one at a time.
        state.setUIMode(kModeNote);
        state.entry().setEchoEntry(true);
    }
    // Over the first beat of measure 1 on the fixture's upper staff.
    void at(std::int8_t degree)
    {
        pointAt(1, Score_pos(1, 0, 4, 0), Score_pos());
        // Degrees count from the middle line, 0 being B4 under the treble clef; 1 is the next note
        // up and logs as 7 instead of 6.
        state.pointer().pointerInfoForUpdate().m_staff_deg = degree;
        state.pointer().pointerInfoForUpdate().m_lox.m_staff_idx = 0;
    }
    // Uses view, the fixture's layout, and hands back only the changed flag of the result.
    bool perform(std::uint32_t action) { return performAction(*model, view.get(), state, nullptr, action).changed; }
    std::unique_ptr<Score_layout> view;
};

}  // namespace

TEST(InsertAudition, OnePitchSoundsOnceAndAnotherReplacesIt)
{
    Escape_control control;
    Audition_window window;
    window.at(0);
    // Action 4 is the press and 5 the release: insertHeld is true between them. Neither counts as
    // a change, so both answer false.
    EXPECT_FALSE(window.perform(4));
    EXPECT_TRUE(window.state.entry().insertHeld());
    EXPECT_EQ(control.log, "start1@6 ") << "B4, the middle line of the treble staff";
    // Moving within the pitch sounds nothing new; another pitch ends the first.
    auditionWhileInserting(*window.model, *window.view, window.state);
    EXPECT_EQ(control.log, "start1@6 ");
    window.at(1);
    auditionWhileInserting(*window.model, *window.view, window.state);
    // The old sound ends before the new one starts, and it is ended by its own id, 1.
    EXPECT_EQ(control.log, "start1@6 end1 start2@7 ");
    EXPECT_FALSE(window.perform(5));
    EXPECT_FALSE(window.state.entry().insertHeld());
    EXPECT_EQ(control.log, "start1@6 end1 start2@7 end2 ");
    EXPECT_TRUE(window.state.entry().echoPlaying().empty());
    // Forgotten: the same pitch sounds again.
    window.perform(4);
    EXPECT_EQ(control.log, "start1@6 end1 start2@7 end2 start3@7 ");
}

TEST(InsertAudition, SilentWhereNothingWouldSound)
{
    struct Case {
        const char* what;
        std::uint32_t mode;
        bool echo;
        bool shift;
        bool has_info;
    };
    // Each row spoils one condition and leaves the others as they are when a note sounds.
    const Case cases[] = {
        {"echo off", kModeNote, false, false, true},
        {"a rest is entered", kModeNote, true, true, true},
        {"no point information", kModeNote, true, false, false},
        {"not a note mode", kModeHairpinFirst, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Escape_control control;
        Audition_window window;
        window.state.setUIMode(c.mode);
        window.state.entry().setEchoEntry(c.echo);
        window.at(0);
        window.state.keys().setShift(c.shift);
        // Comes after at(), so that the row's value is the one in force when action 4 runs.
        window.state.pointer().setInfoFound(c.has_info);
        window.perform(4);
        EXPECT_EQ(control.log, "");
    }
}

TEST(InsertAudition, EscapeForgetsThePitchSoTheNextAuditionSounds)
{
    Escape_control control;
    Audition_window window;
    window.at(0);
    window.perform(4);
    window.state.modes().setScoreEmpty(false);
    escapeTool(*window.model, window.view.get(), window.state, nullptr);
    // Escape has left note mode, and the audition needs it again.
    window.state.setUIMode(kModeNote);
    window.perform(4);
    // There is no end1: escape silences through notes-off. Had the pitch been remembered, the
    // second press at the same B4 would have added nothing after the reset.
    EXPECT_EQ(control.log, "start1@6 notes-off reset start2@6 ");
}
