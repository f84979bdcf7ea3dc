// Dragging key and time signatures: only the space before them moves, it
// never goes below 0, the frame's columns of the signature's suborder take
// it at once, and nothing moves in the header or trailer or before the
// pointer has moved 3 units.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/layout/score_drag_info.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_timesig.h"
#include "tests/score_obj/signs_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using signs_test::Signs_bench;

// Both tests loop over these rows, so a rule checked here holds for each of the two classes. The
// suborder has two uses: it marks the frame column that the drag must update, and it picks the
// packet type, where -1000 means PACKET_TIME_SIGNATURE and any other value PACKET_KEY_SIGNATURE. A
// row for a third class would need that choice extended in both tests.
struct Signature {
    const char* name;
    std::int16_t suborder;
    // Builds a new object for each case, because a drag may change the object and the next case
    // must start from 1 space again.
    std::function<std::unique_ptr<Score_object>()> make;
};

const Signature kSignatures[] = {
    {"time signature", -1000,
     [] {
         auto timesig = std::make_unique<Score_obj_timesig>();
         timesig->m_left_extent_spaces = 1.0f;
         return timesig;
     }},
    {"key signature", -1001,
     [] {
         auto keysig = std::make_unique<Score_obj_keysig>();
         keysig->m_left_extent_spaces = 1.0f;
         return keysig;
     }},
};

TEST(SignatureDrag, MovesOnlyTheSpaceBefore)
{
    // Staff space 5; the signature starts with 1 space before it.
    struct Case {
        const char* what;
        float dx;
        float screen_dx;
        bool started;
        bool header;
        bool trailer;
        bool changed;
        float stored;
    };
    // The expected value is 1 + dx / 5, held at 0: 2 units give 1.4, 10 give 3, and -40 would give
    // -7 and so stores 0. The header and trailer rows are already started and move 10 units, so
    // the movement threshold cannot be what stops them.
    const Case cases[] = {
        {"a 2-unit movement is not yet a drag", 2, 2, false, false, false, false, 0},
        {"once under way a small movement counts", 2, 2, true, false, false, true, 1.4f},
        {"10 to the right adds two spaces", 10, 10, false, false, false, true, 3},
        {"far to the left stores 0, never less", -40, -40, false, false, false, true, 0},
        {"nothing in the system header", 10, 10, true, true, false, false, 0},
        {"nothing in the system trailer", 10, 10, true, false, true, false, 0},
    };
    for (const Signature& sig : kSignatures) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sig.name) + ": " + c.what);
            Signs_bench bench;
            bench.setHeader(c.header);
            bench.setTrailer(c.trailer);
            TPosition_info column;
            column.m_suborder = sig.suborder;
            // No case yields 99 (the changed columns end at 7, 15 or 0), so a column still at 99
            // was not written.
            column.m_left_space = 99.0f;
            bench.frame().m_positions.push_back(column);
            TPosition_info other;
            other.m_left_space = 99.0f;
            bench.frame().m_positions.push_back(other);

            const auto object = sig.make();
            Score_drag_info drag;
            drag.m_dx = c.dx;
            drag.m_screen_dx = c.screen_dx;
            drag.m_started = c.started;
            drag.m_edited_packet = Core_packet(sig.suborder == -1000 ? PACKET_TIME_SIGNATURE : PACKET_KEY_SIGNATURE);
            object->dragpointDrag(bench.ctx, drag);

            EXPECT_EQ(drag.m_changed, c.changed);
            EXPECT_EQ(drag.m_layout_changed, c.changed);
            float stored = -1.0f;
            // The packet starts without this property, so a successful read proves that the drag
            // wrote it.
            const bool has = drag.m_edited_packet.getFloat(PROP_LEFT_EXTENT_SPACES, stored) == kPacketOk;
            EXPECT_EQ(has, c.changed);
            if (!c.changed) {
                EXPECT_EQ(bench.frame().m_positions[0].m_left_space, 99.0f);
                continue;
            }
            EXPECT_TRUE(drag.m_started);
            EXPECT_FLOAT_EQ(stored, c.stored);
            // The packet holds staff spaces and the column holds units: 1.4 spaces become 7, 3
            // become 15.
            EXPECT_FLOAT_EQ(bench.frame().m_positions[0].m_left_space, c.stored * 5.0f);
            EXPECT_EQ(bench.frame().m_positions[1].m_left_space, 99.0f) << "other columns keep theirs";
        }
    }
}

TEST(SignatureDrag, DropDoesWhatTheDragDoes)
{
    for (const Signature& sig : kSignatures) {
        SCOPED_TRACE(sig.name);
        Signs_bench bench;
        const auto object = sig.make();
        Score_drag_info drag;
        drag.m_dx = 5.0f;
        drag.m_screen_dx = 5.0f;
        drag.m_edited_packet = Core_packet(sig.suborder == -1000 ? PACKET_TIME_SIGNATURE : PACKET_KEY_SIGNATURE);
        // No dragpointDrag call comes first, so the drop has to work out the space itself: 1 + 5 /
        // 5 = 2.
        object->dragpointDrop(bench.ctx, drag);
        float stored = 0.0f;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_LEFT_EXTENT_SPACES, stored), kPacketOk);
        EXPECT_FLOAT_EQ(stored, 2.0f);
    }
}

}  // namespace
