// Dragging a fret number to another line of a tablature staff: the string
// under the pointer (limited to the tuning's strings) goes into the packet
// and the object shows it at once; a drop onto a taken string raises the
// conflict flag.
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/tabnote_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tabnote_test::Tab_bench;
using tabnote_test::Tab_note;

std::vector<std::uint8_t> stringsOf(const Core_packet& packet)
{
    std::vector<std::uint8_t> strings;
    packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
    return strings;
}

Score_drag_info dragOf(const Core_packet& packet, std::int32_t objsub, float y)
{
    Score_drag_info drag;
    drag.m_drag_point = objsub;
    drag.m_initial_packet = packet;
    drag.m_edited_packet = packet;
    drag.m_y = y;
    return drag;
}

}  // namespace

TEST(TabnoteDrag, NumberLandsOnTheStringUnderThePointer)
{
    // The staff's barline top is 2.5 spaces of 5 above its centre (y 0); the
    // string is round((12.5 - y) / 6) + 1 within 1..6.
    struct Case {
        const char* what;
        float y;
        std::vector<std::uint8_t> strings;
        float place;
    };
    const Case cases[] = {
        {"far above the top string: string 1", 60.0f, {1, 5}, 2.5f},
        {"just above the top line: string 1", 16.0f, {1, 5}, 2.5f},
        {"on the third line", 3.0f, {3, 5}, 0.5f},
        {"halfway between lines 3 and 4 rounds away from zero", 12.5f - 2.5f * 6.0f, {4, 5}, -0.5f},
        {"far below the last string: string 6", -60.0f, {6, 5}, -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        const Score_rhythm_item& item = bench.addChord(4, 1, 4, {{2, 3}, {5, 2}});
        const Core_packet packet = bench.packetOf(item);
        auto tabnote = bench.process(item);
        Score_drag_info drag = dragOf(packet, 1000, c.y);
        tabnote->dragpointDrag(bench.ctx, drag);
        EXPECT_TRUE(drag.m_changed);
        EXPECT_EQ(stringsOf(drag.m_edited_packet), c.strings);
        EXPECT_EQ(stringsOf(drag.m_initial_packet), (std::vector<std::uint8_t>{2, 5})) << "the unchanged packet stays";
        ASSERT_EQ(tabnote->m_items.size(), 2u);
        EXPECT_FLOAT_EQ(tabnote->m_items[0].m_staff_pos, c.place) << "shown on the new line";
        EXPECT_FLOAT_EQ(tabnote->m_items[1].m_staff_pos, -1.5f) << "the other note stays";
        EXPECT_EQ(bench.table.m_items.front().m_notes[0].m_tab_string, 2) << "the measure's table is not changed";
    }
}

TEST(TabnoteDrag, DropOntoATakenStringRaisesTheConflictFlag)
{
    struct Case {
        const char* what;
        std::vector<Tab_note> notes;
        float y;
        bool conflict;
    };
    const Case cases[] = {
        {"onto the other note's string", {{1, 3}, {3, 2}}, 3.0f, true},
        {"onto a free string", {{1, 3}, {3, 2}}, 9.0f, false},
        {"onto a taken string in a chord of four notes", {{1, 3}, {3, 2}, {4, 2}, {5, 0}}, 3.0f, false},
        {"a diamond may share its string with a stopped note", {{1, 14, 5}, {3, 2}}, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        Score_rhythm_item& item = bench.addChord(4, 1, 4, {});
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            Score_rhythm_note note;
            note.m_note_id = static_cast<std::int16_t>(1000 + i);
            note.m_tab_string = c.notes[i].string;
            note.m_note_symbol = c.notes[i].symbol;
            note.m_fret = static_cast<std::uint8_t>(c.notes[i].fret);
            note.m_written_pitch = bench.tuning.fretPitch(c.notes[i].fret, c.notes[i].string, 0, true, ENUM_TONIC_C,
                                                          ENUM_TONIC_MODE_MAJOR);
            item.m_notes.push_back(note);
        }
        const Core_packet packet = bench.packetOf(item);
        auto tabnote = bench.process(item);
        Score_drag_info drag = dragOf(packet, 1000, c.y);
        tabnote->dragpointDrop(bench.ctx, drag);
        EXPECT_TRUE(drag.m_changed);
        EXPECT_EQ(drag.m_string_conflict, c.conflict);
    }
}

TEST(TabnoteDrag, WhatCannotBeDraggedIsLeftAlone)
{
    struct Case {
        const char* what;
        std::int32_t objsub;
        bool lose_item;
        const char16_t* logged;
    };
    const Case cases[] = {
        {"a flag", 1, false, nullptr},
        {"an objsub without a note", 1005, false, nullptr},
        {"the chord's rhythm item is gone", 1000, true, u"Score_obj_tabnote::dragpointDrag() note info not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_bench bench;
        const Score_rhythm_item& item = bench.addChord(4, 1, 8, {{2, 3}});
        const Core_packet packet = bench.packetOf(item);
        auto tabnote = bench.process(item);
        if (c.lose_item)
            bench.table.m_items.clear();
        Score_log_capture log;
        Score_drag_info drag = dragOf(packet, c.objsub, -60.0f);
        tabnote->dragpointDrag(bench.ctx, drag);
        EXPECT_FALSE(drag.m_changed);
        EXPECT_EQ(stringsOf(drag.m_edited_packet), (std::vector<std::uint8_t>{2}));
        if (c.logged != nullptr) {
            ASSERT_EQ(log.texts().size(), 1u);
            EXPECT_EQ(log.texts()[0], c.logged);
        } else {
            EXPECT_TRUE(log.texts().empty());
        }
    }
}
