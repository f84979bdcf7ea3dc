/*
 * Drives a score model through edits, undos, redos and merges, and checks the state id, the depth
 * of both stacks and the packets of part 1 after them. Each test starts with part 1 holding item 1
 * at state id 1. An edit applies a delta, which fills in its inverse, and that inverse is what
 * goes on the undo stack.
 */
#include "score/model/score_model.h"
#include "score_delta_support.h"

#include <gtest/gtest.h>

using namespace delta_test;

namespace {

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override { model.addPart(1)->packetList().pushBack(item(1)); }

    // Inserts a packet at the front of part 1 and records undo.
    void edit(std::uint32_t objnum, bool merge = false)
    {
        Core_packet_list inverse;
        model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 1), item(objnum)}), inverse, true);
        // A push makes a new step and empties the redo stack; a merge joins the step on top and
        // leaves redo alone.
        merge ? model.mergeUndo(inverse) : model.pushUndo(inverse);
    }

    Core_packet_list& list() { return model.findPart(1)->packetList(); }

    Score_model model;
};

TEST_F(UndoTest, EditUndoRedoRunsStateIdsOneTwoOneTwo)
{
    EXPECT_EQ(model.currentStateId(), 1);
    edit(5);
    EXPECT_EQ(model.currentStateId(), 2);
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.currentStateId(), 1);
    EXPECT_EQ(list(), packetListOf({item(1)}));
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(model.currentStateId(), 2);
    EXPECT_EQ(list(), packetListOf({item(5), item(1)}));
    EXPECT_EQ(model.undoCount(), 1u);
    EXPECT_EQ(model.redoCount(), 0u);
}

TEST_F(UndoTest, NewEditAfterUndoEmptiesRedo)
{
    edit(5);
    ASSERT_TRUE(model.undo());
    edit(6);
    EXPECT_FALSE(model.redo());
    // The undone edit had id 2; going back to 1 does not free it, so the new edit gets 3.
    EXPECT_EQ(model.currentStateId(), 3);
}

TEST_F(UndoTest, EmptyStacksChangeNothing)
{
    EXPECT_FALSE(model.undo());
    EXPECT_FALSE(model.redo());
    EXPECT_EQ(model.currentStateId(), 1);
    EXPECT_EQ(model.nextDeltaFileNumber(), 0);
}

// The second edit changes what the first inserted, so its inverse must run
// first.
TEST_F(UndoTest, MergedStepUndoesSecondEditFirst)
{
    edit(5);
    Core_packet changed = item(6);
    Core_packet_list inverse;
    // The propset lands on the first packet, item 5, and turns it into item 6; run after the
    // deletion, its inverse would land on item 1.
    model.applyDelta(packetListOf({control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_PROPSET, 1), changed}), inverse,
                     true);
    model.mergeUndo(inverse);
    EXPECT_EQ(model.undoCount(), 1u);
    EXPECT_EQ(model.currentStateId(), 2);
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(list(), packetListOf({item(1)}));
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(list(), packetListOf({item(6), item(1)}));
}

TEST_F(UndoTest, MergeOnEmptyUndoStackKeepsRedoStep)
{
    edit(5);
    ASSERT_TRUE(model.undo());
    edit(7, true);
    // With no step to join, the merged inverse becomes a step of its own.
    EXPECT_EQ(model.undoCount(), 1u);
    EXPECT_EQ(model.redoCount(), 1u);
}

TEST_F(UndoTest, RestoredRedoStackHoldsWhatItHeldBeforeTheTrial)
{
    edit(5);
    ASSERT_TRUE(model.undo());
    const std::vector<Core_packet_list> redo_before = model.redoStack();
    model.saveRedoStack();
    // The trial empties the redo stack, and its undo then puts the step for item 6 there.
    edit(6);
    ASSERT_TRUE(model.undo());
    model.restoreRedoStack();
    EXPECT_EQ(model.redoStack(), redo_before);
    EXPECT_EQ(model.savedRedoCount(), 0u);
}

// A step whose delta fails stays where it was, and so do the state ids.
TEST_F(UndoTest, FailingStepLeavesStacksAndStateIds)
{
    edit(5);
    Core_packet wrong(PACKET_NOTES);
    wrong.setUInt32(PROP_DURATION_DIVIS, 4);
    // Undo would delete item 5 and then set a property that "Text" lacks.
    model.mergeUndo(packetListOf(
        {control(PROP_DELTA_EDIT_PART, 1), control(PROP_DELTA_MOVE, 1), control(PROP_DELTA_PROPSET, 1), wrong}));
    // Copied after the merge, so a delta applied only in part would show as a difference.
    const Score_model before = model;
    EXPECT_THROW(model.undo(), Core_packet_error);
    EXPECT_EQ(model.undoCount(), 1u);
    EXPECT_EQ(model.redoCount(), 0u);
    EXPECT_EQ(model.currentStateId(), 2);
    EXPECT_TRUE(documentsEqual(model, before));

    model.clearUndoHistory();
    EXPECT_EQ(model.currentStateId(), 1);
    EXPECT_FALSE(model.undo());
}

}  // namespace
