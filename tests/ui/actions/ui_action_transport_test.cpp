// The transport actions as dispatcher requests, each test asserting the
// whole sequence a recording control interface was handed.
#include "ui/actions/ui_action_transport.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/actions/ui_recording_control.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/actions/ui_actions.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Three measures; part 1 with two staves, part 2 with one.
std::unique_ptr<Score_model> twoParts()
{
    Score_packets_builder builder(nullptr);
    for (int m = 0; m < 3; ++m)
        builder.measure();
    const std::vector<std::vector<Core_packet>> rests = {
        {edit_test::rest(1, 1)}, {edit_test::rest(1, 1)}, {edit_test::rest(1, 1)}};
    builder.addPart(u"Piano", rests, 2, {});
    builder.addPart(u"Flute", rests, 1, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

// What every play request of the document sends before it is posted.
Calls playPreamble(std::int32_t document, bool perform, bool trigger)
{
    return {"resetPlayOptions", "setTriggerOptions " + std::to_string(trigger) + " 0 0 1 0",
            "setMetronome 0",   perform ? "setEndMode 1 0" : "setEndMode 2 0",
            "compileScore",     "setTempoFactor " + std::to_string(document) + " 1"};
}

Calls concat(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TransportTest : public testing::Test {
protected:
    void SetUp() override
    {
        model = twoParts();
        state.modes().setScoreEmpty(false);
        state.selection().setPartId(1);
        state.selection().setStaffNum(1);
        state.modes().setPlayPos(Score_pos(2, 0, 1, 1));
        state.selection().setStart(state.modes().playPos());
        state.selection().setEnd(state.modes().playPos());
        layout.m_part_list = {1, 2};
        control.playing_document = model->documentId();
    }
    bool perform(std::uint32_t action) { return performTransportAction(*model, &layout, state, nullptr, action); }

    Recording_control control;
    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
};

TEST_F(TransportTest, PlayStopAndResetFollowThePlayState)
{
    struct Case {
        std::uint32_t action;
        bool playing;
        std::uint32_t mode;
        bool vamping;
        Calls calls;
    };
    const std::int32_t id = model->documentId();
    const Calls request = {"setReturnPosition 2/0/1/1", "requestPlay 2/0/1/1 0/0/1/0"};
    // The trigger flag stays as it was, except for the keys that start
    // untriggered.
    const Calls play = concat(playPreamble(id, false, true), request);
    const Calls play_perform = concat(playPreamble(id, true, false), request);
    const Case cases[] = {
        {ENUM_UI_COMMAND_STRP, false, kModeSelect, false, play},
        // Started from the keys, playback runs untriggered, in 'perf' too.
        {ENUM_UI_COMMAND_PLSP, false, kModePerform, false, play_perform},
        {ENUM_UI_COMMAND_PLSP, true, kModeSelect, false, {"requestStop"}},
        {ENUM_UI_COMMAND_PLSP, true, kModePerform, false, {"jump 1"}},
        {ENUM_UI_COMMAND_PLSP, true, kModePerform, true, {"releaseHold"}},
        {ENUM_UI_COMMAND_STPP, true, kModePerform, false, {"requestStop"}},
        {ENUM_UI_COMMAND_STOP, true, kModePerform, false, {"jump 1"}},
        {ENUM_UI_COMMAND_STOP, true, kModeSelect, false, {"requestStop"}},
        // "Playback layout reset": nothing while stopped; while playing this
        // document it is silenced and started again from the play position.
        {ENUM_UI_COMMAND_PLLY, false, kModeSelect, false, {}},
        {ENUM_UI_COMMAND_PLLY, true, kModeSelect, false, concat({"silenceNow"}, play)},
        {ENUM_UI_COMMAND_STRT, true, kModeSelect, false, {"trigger 4 -1 0"}},
        {ENUM_UI_COMMAND_TREN, false, kModeSelect, false, play},
        // Stopping a take while recording.
        {ENUM_UI_COMMAND_STOP, true, kModeRecord, false, {"requestStop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        control.calls.clear();
        control.playing = c.playing;
        state.setUIMode(c.mode);
        state.modes().setTriggerActive(c.action != ENUM_UI_COMMAND_TREN);
        state.modes().setVamping(c.vamping);
        EXPECT_FALSE(perform(c.action));
        EXPECT_EQ(control.calls, c.calls) << c.mode << " playing " << c.playing;
    }
}

TEST_F(TransportTest, AnotherDocumentPlayingIsHaltedBeforeThePlayRequest)
{
    control.playing = true;
    control.playing_document = 7;
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_STRP));
    ASSERT_FALSE(control.calls.empty());
    EXPECT_EQ(control.calls.front(), "stopNow");
}

TEST_F(TransportTest, ReturnPlaybackTwiceGoesToTheReturnPositionThenTheScoreStart)
{
    state.selection().setReturnPos(Score_pos(2, 1, 4, 0));
    state.modes().setPlayPos(Score_pos(3, 0, 1, 1));
    control.playing = true;
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_PLRT));
    EXPECT_EQ(control.calls, Calls{"requestStop"});
    EXPECT_EQ(Recording_control::pos(state.modes().playPos()), "2/1/4/0");
    EXPECT_EQ(Recording_control::pos(state.selection().start()), "2/1/4/0");
    EXPECT_EQ(Recording_control::pos(state.selection().end()), "2/1/4/0");
    EXPECT_EQ(Recording_control::pos(state.selection().movePos()), "2/1/4/0");
    EXPECT_TRUE(state.pendingChanges().has(UI_change::redraw));

    control.playing = false;
    control.calls.clear();
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_PLRT));
    EXPECT_TRUE(control.calls.empty());
    EXPECT_EQ(Recording_control::pos(state.modes().playPos()), "1/0/1/1");
    EXPECT_EQ(Recording_control::pos(state.selection().returnPos()), "1/0/1/1");

    // In performance mode it is the dispatcher's "Jump return".
    control.calls.clear();
    state.setUIMode(kModePerform);
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_PLRT));
    EXPECT_EQ(control.calls, Calls{"jump 3"});
}

TEST_F(TransportTest, RewindAndForwardGoToTheScoreEnds)
{
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_FPTE));
    EXPECT_EQ(Recording_control::pos(state.modes().playPos()), "3/-2/1/0");
    EXPECT_EQ(Recording_control::pos(state.selection().end()), "3/-2/1/0");
    control.playing = true;
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_PLRW));
    EXPECT_EQ(control.calls, Calls{"requestStop"});
    EXPECT_EQ(Recording_control::pos(state.selection().movePos()), "1/0/1/1");
}

TEST_F(TransportTest, RangePlaysToItsEndWithOnlyTheSelectedStaves)
{
    state.selection().setStart(Score_pos(2, 0, 1, 1));
    state.selection().setEnd(Score_pos(3, 0, 1, 1));
    state.selection().addSelectedStaff(1, 2);
    state.entry().setTempoChangeFactor(0.5);
    layout.m_trigger_part = 2;
    layout.m_perform_part = 1;
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_STRP));
    const Calls expected = {"resetPlayOptions",
                            "setTriggerOptions 0 2 0 1 0",
                            "setMetronome 0",
                            "setEndMode 2 0",
                            "compileScore",
                            "setTempoFactor " + std::to_string(model->documentId()) + " 0.5",
                            "addSilencedStaff 1 1",
                            "addSilencedStaff 2 1",
                            "setReturnPosition 2/0/1/1",
                            "requestPlay 2/0/1/1 3/0/1/1"};
    EXPECT_EQ(control.calls, expected);
    EXPECT_EQ(state.modes().performPartId(), 1u);
    EXPECT_TRUE(state.selection().hasRangeSelection()) << "the selection stays";
}

TEST_F(TransportTest, RequestedStartAndShownPartsOnly)
{
    control.has_requested_start = true;
    control.requested_start = Score_pos(3, 1, 2, 0);
    state.selection().setEnd(Score_pos(3, 0, 1, 1));
    model->setPlaysShownPartsOnly(true);
    layout.m_part_list = {2};
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_STRP));
    const Calls tail = {"addSilencedPart 1", "setReturnPosition 3/1/2/0", "requestPlay 3/1/2/0 0/0/1/0"};
    ASSERT_GE(control.calls.size(), tail.size());
    EXPECT_EQ(Calls(control.calls.end() - 3, control.calls.end()), tail);
    EXPECT_EQ(Recording_control::pos(state.selection().returnPos()), "3/1/2/0");
}

TEST_F(TransportTest, StepEntryEndsAtTheCaretForEveryTransportKeyButEngageStep)
{
    struct Counting_input final : UI_midi_ctl {
        bool startStepEntry(Score_document&, UI_state& s, std::int32_t, std::vector<std::uint8_t>, std::uint8_t,
                            const Score_pos&) override
        {
            ++starts;
            s.setUIMode(kModeStep);
            return true;
        }
        int starts = 0;
    };
    auto input = std::make_unique<Counting_input>();
    Counting_input* entry = input.get();
    state.modes().setMidiInput(std::move(input));

    state.setUIMode(kModeStep);
    state.selection().setStart(Score_pos(2, 1, 4, 0));
    state.selection().setEnd(Score_pos(3, 0, 1, 1));
    state.modes().setPlayPos(Score_pos(3, 0, 1, 1));
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_NGFS));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_EQ(Recording_control::pos(state.selection().end()), "2/1/4/0");
    EXPECT_EQ(Recording_control::pos(state.modes().playPos()), "2/1/4/0");
    EXPECT_EQ(control.calls, Calls{"setSpeed 1.03"});

    // "Engage step" enters step entry and leaves it again, the caret kept.
    control.calls.clear();
    state.selection().setEnd(Score_pos(3, 0, 1, 1));
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_ENGE));
    EXPECT_EQ(entry->starts, 1);
    EXPECT_EQ(state.modes().mode(), kModeStep);
    EXPECT_EQ(Recording_control::pos(state.selection().end()), "3/0/1/1");
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_ENGE));
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_EQ(Recording_control::pos(state.selection().end()), "3/0/1/1");
    EXPECT_TRUE(control.calls.empty());
}

TEST_F(TransportTest, JumpsOutsidePerformanceModeOnlyJump)
{
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_JRBK));
    EXPECT_EQ(control.calls, Calls{"jump 7"});
    EXPECT_EQ(state.modes().mode(), kModeSelect);
    EXPECT_EQ(Recording_control::pos(state.modes().playPos()), "2/0/1/1");
}

TEST_F(TransportTest, TriggersFadesVampsNudgesAndJumpsSendTheirCodes)
{
    state.entry().setTriggerIntensity(0.5f);
    struct Case {
        std::uint32_t action;
        const char* call;
    };
    const Case cases[] = {
        {176, "trigger 2 0.5 0"},  {177, "trigger 3 0.5 0"},  {178, "trigger 4 0.5 0"},  {179, "trigger 5 0.5 0"},
        {180, "trigger 6 0.5 0"},  {181, "trigger 7 0.5 0"},  {182, "trigger 8 0.5 6"},  {183, "trigger 8 0.5 1"},
        {184, "trigger 9 0.5 6"},  {185, "releaseNotes"},     {186, "trigger 10 0.5 1"}, {187, "trigger 10 0.5 2"},
        {188, "trigger 10 0.5 3"}, {189, "trigger 10 0.5 4"}, {190, "trigger 10 0.5 5"}, {191, "trigger 10 0.5 6"},
        {192, "trigger 10 0.5 7"}, {193, "trigger 10 0.5 8"}, {194, "trigger 10 0.5 0"}, {195, "toggleHold"},
        {196, "setSpeed 1.03"},    {197, "setSpeed 0.97"},    {198, "jump 1"},           {199, "jump 2"},
        {200, "jump 3"},           {201, "jump 5"},           {202, "jump 6"},           {203, "jump 7"},
        {204, "jump 8"},           {206, "jump 9"},           {207, "jump 10"},          {208, "jump 11"},
        {209, "jump 12"},          {210, "nextPass"},         {174, "toggleHold"},       {175, "releaseHold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        control.calls.clear();
        EXPECT_FALSE(perform(c.action));
        EXPECT_EQ(control.calls, Calls{c.call});
        EXPECT_TRUE(isActionBound(c.action));
    }
    // "Vamp playback" while triggering is the trigger's vamp.
    control.calls.clear();
    state.modes().setTriggering(true);
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_PLVM));
    EXPECT_EQ(control.calls, Calls{"trigger 5 0.5 0"});
}

TEST_F(TransportTest, MetronomeTogglesFlipTheirFlagsOnly)
{
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_TGMP));
    EXPECT_TRUE(state.modes().metronomeInPlayback());
    EXPECT_FALSE(state.modes().metronomeInRecord());
    EXPECT_TRUE(state.pendingChanges().has(UI_change::timeline_gauge));
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_TGMR));
    EXPECT_TRUE(state.modes().metronomeInRecord());
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_TGMP));
    EXPECT_FALSE(state.modes().metronomeInPlayback());
    EXPECT_TRUE(control.calls.empty());
    // The metronome flag goes with the next play request.
    state.modes().setMetronomeInPlayback(true);
    EXPECT_FALSE(perform(ENUM_UI_COMMAND_STRP));
    EXPECT_EQ(control.calls[2], "setMetronome 1");
}

TEST(TransportActionTest, NothingBeforeTheEngineStarts)
{
    Score_model document;
    UI_state state;
    EXPECT_FALSE(performTransportAction(document, nullptr, state, nullptr, ENUM_UI_COMMAND_STRP));
    EXPECT_EQ(state.selection().returnPos().m_marker, 0u);
    EXPECT_FALSE(performTransportAction(document, nullptr, state, nullptr, ENUM_UI_COMMAND_TGMP));
    EXPECT_FALSE(state.modes().metronomeInPlayback());
}

}  // namespace
