// Renderings through the dispatcher, against a recording control interface.
#include "ui/actions/ui_action_render.h"

#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "tests/support/score_packets_builder.h"
#include "tests/ui/actions/ui_recording_control.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A score of three measures with a two-staff piano as part 1 and a one-staff flute as part 2. The
// tests compare the text lines that the control records, so the order of the calls is checked as
// well as their values.
class RenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        Score_packets_builder builder(nullptr);
        for (int m = 0; m < 3; ++m)
            builder.measure();
        const std::vector<std::vector<Core_packet>> rests = {
            {edit_test::rest(1, 1)}, {edit_test::rest(1, 1)}, {edit_test::rest(1, 1)}};
        builder.addPart(u"Piano", rests, 2, {});
        builder.addPart(u"Flute", rests, 1, {});
        model = std::make_unique<Score_model>();
        // Assigns only the document base of the model; what Score_model adds to it stays as
        // constructed.
        static_cast<Score_document&>(*model) = builder.finish();
        state.selection().setPartId(1);
        state.modes().setPlayPos(Score_pos(1, 0, 1, 1));
        // Start and end both equal the play position, so the tests begin with an empty selection.
        state.selection().setStart(state.modes().playPos());
        state.selection().setEnd(state.modes().playPos());
        layout.m_part_list = {1, 2};
        layout.m_trigger_part = 2;
    }

    // Declared first, so it is built before the model and the state and outlives them.
    Recording_control control;
    std::unique_ptr<Score_model> model;
    Score_layout layout;
    UI_state state;
};

TEST_F(RenderTest, RangeRendersOnlyItsStavesAfterHaltingPlayback)
{
    control.playing = true;
    state.selection().setStart(Score_pos(2, 0, 1, 1));
    state.selection().setEnd(Score_pos(3, 0, 1, 1));
    // Only staff 1 of part 2 is selected, so both piano staves must be silenced.
    state.selection().addSelectedStaff(2, 1);
    // Trigger and damper are switched on, yet the trigger options expected below equal those of
    // the file test, which sets neither.
    state.modes().setTriggerActive(true);
    state.modes().setDamperActive(true);
    renderPlayback(*model, &layout, state, 1, 7, 1, {Ply_render_item{u"/tmp/a.wav", 3}});
    const Calls expected = {"stopNow",
                            "resetPlayOptions",
                            "setTriggerOptions 0 2 0 1 0",
                            "setEndMode 3 1",
                            "compileScore",
                            "addSilencedStaff 1 1",
                            "addSilencedStaff 1 2",
                            "requestRender 2/0/1/1 3/0/1/1 1 7 1 /tmp/a.wav:3"};
    EXPECT_EQ(control.calls, expected);
    // The return position is the start of the rendered range.
    EXPECT_EQ(Recording_control::pos(state.selection().returnPos()), "2/0/1/1");
}

TEST_F(RenderTest, FileRenderingsRaiseTheRevisionTwiceAndTurnOnTheRenderSwitches)
{
    // With only part 1 in the layout's list, part 2 is silenced as a whole and not staff by staff.
    model->setPlaysShownPartsOnly(true);
    layout.m_part_list = {1};
    for (const std::int32_t mode : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        control.calls.clear();
        const std::int32_t before = model->documentRevision();
        renderPlayback(*model, &layout, state, mode, 1, 2, {});
        // Modes 2, 4 and 5 raise the revision by two and turn on both switches; 1 and 3 do
        // neither.
        const bool file = mode == 2 || mode == 4 || mode == 5;
        EXPECT_EQ(model->documentRevision(), before + (file ? 2 : 0));
        Calls expected = {"resetPlayOptions", "setTriggerOptions 0 2 0 1 0"};
        if (file) {
            expected.push_back("setStandardDrumMap 1");
            expected.push_back("setMidiExportRouting 1");
        }
        for (const char* call : {"setEndMode 3 1", "compileScore", "addSilencedPart 2"})
            expected.push_back(call);
        // The empty selection is sent as two zero positions, which ask for the whole score.
        expected.push_back("requestRender 0/0/1/0 0/0/1/0 " + std::to_string(mode) + " 1 2");
        EXPECT_EQ(control.calls, expected);
    }
}

TEST_F(RenderTest, MidiExportRendersTheWholeScoreToTheChosenFile)
{
    exportMidiFile(*model, &layout, state, u"/tmp/out.mid");
    // Stops the test here if nothing was recorded, since back() needs an entry.
    ASSERT_FALSE(control.calls.empty());
    EXPECT_EQ(control.calls.back(), "requestRender 0/0/1/0 0/0/1/0 2 1 2 /tmp/out.mid:100");
    // No render of a score that does not compile.
    control.calls.clear();
    // A failed compile must end the export before any render request.
    control.compiles = false;
    exportMidiFile(*model, &layout, state, u"/tmp/out.mid");
    EXPECT_TRUE(control.callsStartingWith("requestRender").empty());
}

// There is no fixture, hence no control, and the layout is null. The revision must stay put,
// though a file rendering would raise it.
TEST(RenderActionTest, NothingBeforeTheEngineStarts)
{
    Score_model document;
    UI_state state;
    const std::int32_t before = document.documentRevision();
    exportMidiFile(document, nullptr, state, u"/tmp/out.mid");
    EXPECT_EQ(document.documentRevision(), before);
}

}  // namespace
