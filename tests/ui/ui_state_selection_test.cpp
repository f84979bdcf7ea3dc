// Selection queries of the editing state: the start of a document's
// selection, the choice of the current staff against what the layout shows,
// the range test and the caches built from the selected items.
#include "ui/ui_state.h"

#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

TEST(UiStateSelection, InitSelectionOnTheDemoStartsAtItsFirstMeasure)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    Score_model model;
    Core_storage context;
    const ustring path = utf8StringToWide(SCRIVO_DEMO_FOLDER "/etude-for-two.scrivo");
    ASSERT_TRUE(openScoreModel(context, path, model, nullptr)) << toUtf8(context.errorText());
    const std::int32_t view = firstPageView(model);
    ASSERT_GE(view, 0);
    ustring error;
    ASSERT_TRUE(pasteupViewOnDumpSurface(model, static_cast<std::uint32_t>(view), error)) << toUtf8(error);
    Score_layout& layout = *model.layoutAt(static_cast<std::uint32_t>(view));
    ASSERT_GE(layout.m_part_list.size(), 2u);
    const std::uint32_t first = model.metapart().firstMarker();
    ASSERT_NE(first, 0u);

    UI_state state;
    state.m_sel_part_id = layout.m_part_list[1];
    state.initSelection(model, layout);
    for (const Score_pos* pos : {&state.m_play_pos, &state.m_return_pos, &state.m_sel_start, &state.m_sel_end}) {
        EXPECT_EQ(pos->m_marker, first);
        EXPECT_EQ(pos->m_count, 0u);
        EXPECT_EQ(pos->m_divis, 1u);
        EXPECT_EQ(pos->m_grace_num, 1u);
    }
    // The second part is shown at the first measure: it stays current.
    EXPECT_EQ(state.m_sel_part_id, layout.m_part_list[1]);
    EXPECT_FALSE(state.m_needs_sel_part_voice_update);

    // Hidden there, it is not kept: the first shown part takes over.
    Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(first));
    ASSERT_NE(system, nullptr);
    Score_sys_staff* staff = system->findStaff(layout.m_part_list[1], 1);
    ASSERT_NE(staff, nullptr);
    staff->m_is_hidden = true;
    state.initSelection(model, layout);
    EXPECT_EQ(state.m_sel_part_id, layout.m_part_list[0]);
    EXPECT_EQ(state.m_sel_staff_num, 1);
    EXPECT_TRUE(state.m_needs_sel_part_voice_update);
}

// A layout of parts 1, 2 and 3 with one system over measures 10 to 13;
// part 2 has two staves.
void shownParts(Score_layout& layout)
{
    layout.m_part_list = {1, 2, 3};
    Score_system system;
    system.m_first_marker = 10;
    system.m_last_marker = 13;
    const TStaff_ident staves[] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}};
    for (const TStaff_ident& ident : staves) {
        Score_sys_staff staff;
        staff.m_part_id = ident.m_part_id;
        staff.m_staff_num = ident.m_staff_num;
        system.appendStaff(staff);
    }
    layout.m_systems.push_back(std::move(system));
}

void hideStaff(Score_layout& layout, std::int32_t part, std::int32_t staff_num)
{
    layout.m_systems[0].findStaff(part, staff_num)->m_is_hidden = true;
}

TEST(UiStateSelection, CurrentStaffFollowsWhatTheLayoutShows)
{
    const struct {
        const char* what;
        std::int32_t part;
        std::uint8_t staff;
        std::uint32_t marker;
        std::function<void(Score_layout&)> change;
        std::int32_t part_after;
        std::uint8_t staff_after;
        bool changed;
    } cases[] = {
        {"a shown staff stays", 2, 2, 11, [](Score_layout&) {}, 2, 2, false},
        {"a staff the system lacks stays", 3, 2, 11, [](Score_layout&) {}, 3, 2, false},
        {"no system at the play position", 7, 1, 20, [](Score_layout&) {}, 7, 1, false},
        {"no parts shown", 7, 1, 11, [](Score_layout& l) { l.m_part_list.clear(); }, 7, 1, false},
        {"a part not shown gives the first", 7, 1, 11, [](Score_layout&) {}, 1, 1, true},
        {"a hidden staff gives the first shown part", 2, 1, 11, [](Score_layout& l) { hideStaff(l, 2, 1); }, 1, 1,
         true},
        {"the walk passes over hidden staves", 9, 1, 11, [](Score_layout& l) { hideStaff(l, 1, 1); }, 2, 1, true},
        {"the walk takes the old staff number", 9, 2, 11, [](Score_layout&) {}, 2, 1, true},
        {"the part kept apart is passed over", 9, 1, 11, [](Score_layout& l) { l.m_trigger_part = 1; }, 2, 1, true},
        {"nothing suitable: the second of the list when the first is kept apart", 9, 1, 11,
         [](Score_layout& l) {
             l.m_trigger_part = 1;
             hideStaff(l, 2, 1);
             hideStaff(l, 3, 1);
         },
         2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_layout layout;
        shownParts(layout);
        c.change(layout);
        UI_state state;
        state.m_play_pos = Score_pos(c.marker, 0, 1, 1);
        state.m_sel_part_id = c.part;
        state.m_sel_staff_num = c.staff;
        state.validateSelectedStaff(layout);
        EXPECT_EQ(state.m_sel_part_id, c.part_after);
        EXPECT_EQ(state.m_sel_staff_num, c.staff_after);
        EXPECT_EQ(state.m_sel_part_changed, c.changed);
        EXPECT_EQ(state.m_needs_sel_part_voice_update, c.changed);
    }
}

TEST(UiStateSelection, RangeNeedsTheEndAfterTheStart)
{
    const struct {
        const char* what;
        Score_pos start;
        Score_pos end;
        bool range;
    } cases[] = {
        {"a later offset", {3, 0, 1}, {3, 1, 4}, true},
        {"equal offsets written otherwise", {3, 1, 4}, {3, 2, 8}, false},
        {"end before start", {4, 0, 1}, {3, 0, 1}, false},
        {"a grace note before its beat", {3, 1, 4, 1}, {3, 1, 4}, true},
        {"the beat before its grace note", {3, 1, 4}, {3, 1, 4, 1}, false},
        {"an unset start", {0, 0, 1}, {3, 0, 1}, false},
        {"the measure end", {3, 0, 1, 1}, {3, kMeasureEndCount, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.m_sel_start = c.start;
        state.m_sel_end = c.end;
        EXPECT_EQ(state.hasRangeSelection(), c.range);
    }
}

TEST(UiStateSelection, CachesHoldTheSelectedNumbersAndBarlines)
{
    UI_state state;
    Score_selection note;
    note.m_sel_type = 1;
    note.m_screen_objnum = 10;
    note.m_screen_objsub = 1;
    note.m_packet_objnum = 10;
    note.m_packet_objsub = 1;
    Score_selection mapped = note;
    mapped.m_sel_type = 2;
    mapped.m_screen_objnum = 10;
    mapped.m_screen_objsub = 1002;
    mapped.m_packet_objnum = 30;
    mapped.m_packet_objsub = 1;
    Score_selection barline;
    barline.m_sel_type = 4;
    barline.m_from_pos = Score_pos(7, 0, 1);
    barline.m_screen_objnum = 40;
    Score_selection other = note;
    other.m_sel_type = 3;
    other.m_screen_objnum = 50;
    other.m_packet_objnum = 50;
    state.m_sel_objects = {note, mapped, barline, other};
    // Changing the list alone leaves the caches as they were.
    EXPECT_FALSE(state.isObjectNumberSelected(10));
    EXPECT_TRUE(state.hasSelectedObjects());

    state.rebuildSelectionCaches();
    EXPECT_TRUE(state.isObjectNumberSelected(10));
    EXPECT_TRUE(state.isObjectNumberSelected(30));
    EXPECT_FALSE(state.isObjectNumberSelected(40));
    EXPECT_FALSE(state.isObjectNumberSelected(50));
    EXPECT_TRUE(state.isBarlineSelected(7));
    EXPECT_FALSE(state.isBarlineSelected(40));
    std::vector<std::uint16_t> subs = {99};
    state.selectedSubobjects(10, subs);
    EXPECT_EQ(subs, (std::vector<std::uint16_t>{1, 1002}));
    state.selectedSubobjects(50, subs);
    EXPECT_TRUE(subs.empty());

    state.m_sel_objects.clear();
    state.rebuildSelectionCaches();
    EXPECT_FALSE(state.isObjectNumberSelected(10));
    EXPECT_FALSE(state.isBarlineSelected(7));
    EXPECT_FALSE(state.hasSelectedObjects());
}

}  // namespace
