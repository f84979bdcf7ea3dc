// The cursor object built for the placement modes on the layout made by
// hand in ui_geometry_fixture.h.
#include "ui/ui_cursor_object.h"
#include "ui/ui_pointer.h"
#include "ui/ui_state.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_segment_map.h"
#include "score_obj/score_obj_basic.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_rest.h"
#include "ui_geometry_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace geometry_fixture;

// These tests build the preview object shown at the cursor and check its type, its contents, or
// that none is made. The fixture gives each test a fresh layout, document and state; build sets
// the mode, then the cursor position, then makes the object, so a test sets any other state fields
// before calling it. The plain tests at the end need no layout and check property setting and map
// lookup.
struct Cursor_case : testing::Test {
    std::unique_ptr<Score_layout> layout = makeLayout();
    Score_document document;
    UI_state state;

    // The array reference accepts only four-character literals plus the terminator. The default
    // point is on the centre line of the upper standard staff, at count 1 of measure 1: 20 + 15 *
    // 80 / 40 = 50.
    Score_object* build(const char (&mode)[5], float x = 50.0f, float y = -20.0f)
    {
        state.setUIMode(uiModeCode(mode));
        setCursorInfo(state, &document, layout.get(), x, y);
        makeCursorObject(nullptr, *layout, state, &document);
        // The state keeps ownership, so a returned pointer must not be used after the next build;
        // it is null when the mode shows nothing.
        return state.m_cursor_object.get();
    }
};

TEST_F(Cursor_case, NoteModeBuildsANoteAndShiftARest)
{
    state.m_entry_duration = Score_dur(1, 4);
    Score_object* note = build("note");
    ASSERT_NE(note, nullptr);
    EXPECT_NE(dynamic_cast<Score_obj_notes*>(note), nullptr);
    EXPECT_FALSE(state.m_cursor_changed);
    // A second build replaces the first.
    makeCursorObject(nullptr, *layout, state, &document);
    EXPECT_TRUE(state.hasCursorObject());

    state.m_keymod_shift = true;
    Score_object* rest = build("note");
    EXPECT_NE(dynamic_cast<Score_obj_rest*>(rest), nullptr);
}

TEST_F(Cursor_case, TopTablatureLineGivesStepSix)
{
    // The tablature staff (five lines, centre -80): its top line at y -70.
    auto* notes = dynamic_cast<Score_obj_notes*>(build("note", 50.0f, -70.0f));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->m_notes.size(), 1u);
    EXPECT_EQ(notes->m_notes.front().m_written_pitch.m_diatone, 6);
}

TEST_F(Cursor_case, EmptyExpressionBufferReadsPlaceholder)
{
    state.m_xp_valid = false;
    state.m_xp_buffer.clear();
    auto* expression = dynamic_cast<Score_obj_basic*>(build("exss"));
    ASSERT_NE(expression, nullptr);
    EXPECT_EQ(expression->m_text, u"[x]");
}

TEST_F(Cursor_case, DraggedSlurBuildsNothingAndHiddenModesNone)
{
    Core_packet slur(PACKET_SLUR);
    state.m_in_drag = true;
    state.m_drag_packet = &slur;
    // Note mode yields an object in the tests above, so the null here comes from the drag.
    EXPECT_EQ(build("note"), nullptr);
    state.m_in_drag = false;
    state.m_drag_packet = nullptr;
    EXPECT_EQ(build("selc"), nullptr);
    state.setHasFocus(false);
    EXPECT_EQ(build("dyna"), nullptr);
}

TEST_F(Cursor_case, SwingPreviewKeepsTheUsersPercentage)
{
    state.m_entry_swing_div = 2;
    state.m_entry_swing_percent = 58.0f;
    auto* text = dynamic_cast<Score_obj_basic*>(build("swng"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_text, u"Swing (staff)");
    // Building the preview must leave the entry setting as it was.
    EXPECT_EQ(state.m_entry_swing_percent, 58.0f);
}

TEST(UiCursorObject, EnumPropertyStatuses)
{
    Core_packet dynamic(PACKET_DYNAMIC);
    EXPECT_EQ(setEnumProperty(dynamic, PROP_DYNAMIC, 3), kPacketOk);
    // The property is known but 999 has no enum translation, unlike the next case, where a text
    // property is given an enum value.
    EXPECT_EQ(setEnumProperty(dynamic, PROP_DYNAMIC, 999), kPacketBadIdTranslation);
    EXPECT_EQ(setEnumProperty(dynamic, PROP_SCORE_TEXT, 1), kPacketTypeMismatch);
    EXPECT_NE(setEnumProperty(dynamic, 99999, 1), kPacketOk);
    EXPECT_EQ(setTextProperty(dynamic, PROP_SCORE_TEXT, u"ff"), kPacketOk);
}

TEST(UiCursorObject, MapEntryInEffectAtAPosition)
{
    Score_segment_map<int> map;
    int out = 0;
    EXPECT_FALSE(findMapEntryAt(map, Score_pos(1, 0, 1), out));
    map.setValue(Score_pos(2, 0, 1), 20);
    map.setValue(Score_pos(4, 1, 2), 40);
    // A position before the first entry has nothing in effect, just like an empty map.
    EXPECT_FALSE(findMapEntryAt(map, Score_pos(1, 0, 1), out));
    // 1/4 into measure 4 is before the entry at 1/2, so the value from measure 2 still holds.
    EXPECT_TRUE(findMapEntryAt(map, Score_pos(4, 1, 4), out));
    EXPECT_EQ(out, 20);
    // 2/4 equals 1/2, so an entry takes effect at its own position, however the fraction is
    // written.
    EXPECT_TRUE(findMapEntryAt(map, Score_pos(4, 2, 4), out));
    EXPECT_EQ(out, 40);
}

}  // namespace
