// The commit of a dropped object: the properties a drag set, written as
// one undo step, and never a deletion.
#include "core/core_enum_codes.h"
#include "score/queries/score_part_queries.h"
#include "score/records/pitch_list_packets.h"
#include "tests/ui/actions/ui_action_support.h"
#include "ui/actions/ui_action_click.h"

#include <gtest/gtest.h>

namespace {

using namespace action_test;

// Runs a drop against a live model. oneMeasure supplies the score, objectOf turns its chord into a
// selection, and the selection's object number gives the packet index that the drop carries. The
// chord is then read back from the part after the commit and again after the undo.
std::vector<std::vector<Core_packet>> oneMeasure()
{
    Core_packet text(PACKET_TEXT);
    text.setUInt32(PROP_RHYTHMIC_COUNT, 0);
    text.setString(PROP_SCORE_TEXT, u"dolce");
    return {{chord(1, 4, {u"C5"}), text}};
}

Score_selection objectOf(Score_part& part, std::int32_t type)
{
    Score_selection s;
    s.m_sel_type = 1;
    s.m_part_id = 1;
    s.m_staff_num = 1;
    packetOf(part, type, 0).getUInt32(PROP_SCORE_OBJNUM, s.m_packet_objnum);
    return s;
}

TEST(DropCommit, WritesWhatTheDragSetAsOneStepAndDeletesNothing)
{
    Window w(oneMeasure());
    Score_part& part = w.part();
    const Score_selection notes = objectOf(part, PACKET_NOTES);
    std::size_t index = 0;
    ASSERT_TRUE(indexOfObjnum(part, notes.m_packet_objnum, index));
    // Held by value, because the commit changes the packet in the part; this copy is both the
    // drop's "before" side and the yardstick for the undo.
    const Core_packet initial = packetOf(part, PACKET_NOTES, 0);
    // A chord's drop leaves its durations out of the edited packet.
    Core_packet edited = initial;
    writePitchList({Score_pitch(8, 0, 0)}, edited, PROP_PITCHES);
    edited.removeProperty(PROP_DURATION_COUNT);
    edited.removeProperty(PROP_DURATION_DIVIS);

    UI_drag_packets drop;
    drop.part_id = 1;
    drop.index = index;
    drop.initial = &initial;
    drop.edited = &edited;
    const std::size_t undo = w.model->undoCount();
    ASSERT_TRUE(commitDrag(*w.model, drop));
    EXPECT_EQ(w.model->undoCount(), undo + 1);
    const Core_packet& after = packetOf(part, PACKET_NOTES, 0);
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, after, PROP_PITCHES);
    ASSERT_EQ(pitches.size(), 1u);
    EXPECT_EQ(pitches.front().m_diatone, 8);
    // The edited packet lacks both durations while the initial one has them, so the commit has to
    // read a missing property as "unchanged".
    EXPECT_TRUE(after.hasProperty(PROP_DURATION_COUNT)) << "the drop deletes no property";
    EXPECT_TRUE(after.hasProperty(PROP_DURATION_DIVIS));

    ASSERT_TRUE(w.model->undo());
    EXPECT_TRUE(packetOf(part, PACKET_NOTES, 0) == initial);
    EXPECT_FALSE(commitDrag(*w.model, UI_drag_packets{1, false, index, &initial, &initial}))
        << "nothing differs, nothing written";
    // The undo brought the count back to its starting value, so an equal count here means the
    // refused commit added no step.
    EXPECT_EQ(w.model->undoCount(), undo);
}

}  // namespace
