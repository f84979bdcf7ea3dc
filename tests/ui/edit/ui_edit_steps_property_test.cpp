// Random step lists written by the edit helpers (property differences,
// deletions by index, missing measures) applied to random documents as one
// undo step and undone: every packet list comes back as it was.
#include "ui/edit/ui_edit_deltas.h"

#include "tests/ui/ui_edit_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace edit_test;

// A copy of packet with some of its uint32 properties changed or removed.
Core_packet variantOf(const Core_packet& packet, std::mt19937& rng)
{
    Core_packet variant = packet;
    const std::vector<std::int32_t> ids = delta_test::uint32Properties(packet.type());
    const int changes = static_cast<int>(rng() % 3);
    for (int i = 0; i < changes && !ids.empty(); ++i) {
        const std::int32_t id = ids[rng() % ids.size()];
        if (rng() % 3 == 0)
            variant.removeProperty(id);
        else
            variant.setUInt32(id, rng() % 1000);
    }
    return variant;
}

// One part's steps: ascending indices, each either brought to a variant or
// deleted, so diff steps and deletions share the running cursor.
void appendPartSteps(const Score_part& part, std::mt19937& rng, Core_packet_list& delta)
{
    delta.pushBack(control(PROP_DELTA_EDIT_PART, part.partId()));
    std::uint32_t at = 0;
    std::uint32_t index = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next, ++index) {
        const unsigned choice = rng() % 4;
        // Measure points stay: the steps of later parts count on them.
        if (choice == 0 || node->m_packet.type() == PACKET_MARKER_POINT)
            continue;
        if (choice == 1) {
            appendPacketDeletions(std::set<std::uint32_t>{index}, at, delta);
            at = index + 1;
            continue;
        }
        Core_packet_list steps;
        if (node->m_packet.appendDiffSteps(variantOf(node->m_packet, rng), steps)) {
            if (index > at)
                delta.pushBack(control(PROP_DELTA_MOVE, index - at));
            at = index;
            delta.appendList(steps);
        }
    }
}

TEST(EditStepsProperty, RandomStepsThenUndoRestoreThePacketLists)
{
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        Score_model model;
        delta_test::fillDocument(model, 1 + rng() % 2, 1 + rng() % 4, rng() % 5, rng);
        delta_test::settleDocument(model);
        const Score_document before = model;
        Core_packet_list delta;
        for (std::size_t p = 0; p < model.partCount(); ++p)
            appendPartSteps(*model.partAt(p), rng, delta);
        Core_packet_list inverse;
        ASSERT_NO_THROW(model.applyDelta(delta, inverse, true)) << "seed " << seed;
        model.pushUndo(inverse);
        if (rng() % 2 == 0) {
            // Markers the first part may now lack, ascending, in a delta of
            // its own merged into the same undo step.
            std::vector<std::uint32_t> markers;
            for (std::uint32_t m = 1; m <= 6; ++m)
                if (rng() % 2 == 0)
                    markers.push_back(m);
            Core_packet_list more;
            model.partAt(0)->appendMissingMarkerPoints(markers, more);
            Core_packet_list more_inverse;
            ASSERT_NO_THROW(model.applyDelta(more, more_inverse, true)) << "seed " << seed;
            model.mergeUndo(more_inverse);
        }
        ASSERT_EQ(model.undoCount(), 1u);
        ASSERT_TRUE(model.undo()) << "seed " << seed;
        ASSERT_TRUE(delta_test::documentsEqual(before, model))
            << "seed " << seed << " " << describeDifference(before, model);
    }
}

}  // namespace
