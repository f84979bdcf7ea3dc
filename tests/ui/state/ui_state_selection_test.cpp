// Selection queries of the editing state: the start of a document's
// selection, the choice of the current staff against what the layout shows,
// the range test and the caches built from the selected items.
#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/queries/score_marker_queries.h"
#include "score_tools/score_chord_entry.h"
#include "tests/support/score_packets_builder.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

// The same layout is used twice, first with the second part visible and then with it hidden, to
// show when initSelection keeps the current part and when it replaces it.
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
    // Indexes 0 and 1 of the part list are used below, so the test stops here if the demo shows
    // fewer than two parts.
    ASSERT_GE(layout.m_part_list.size(), 2u);
    const std::uint32_t first = model.metapart().firstMarker();
    ASSERT_NE(first, 0u);

    UI_state state;
    // The second part is chosen because the fallback is the first: a part that was kept can then
    // be told from one that was replaced.
    state.selection().setPartId(layout.m_part_list[1]);
    state.initSelection(model, layout);
    // Play position, return position, start and end must all land on the same spot: the first
    // measure, offset 0/1, grace number 1.
    for (const Score_pos* pos :
         std::initializer_list<const Score_pos*>{&state.modes().mutablePlayPos(), &state.selection().returnPos(),
                                                 &state.selection().start(), &state.selection().end()}) {
        EXPECT_EQ(pos->m_marker, first);
        EXPECT_EQ(pos->m_count, 0u);
        EXPECT_EQ(pos->m_divis, 1u);
        EXPECT_EQ(pos->m_grace_num, 1u);
    }
    // The second part is shown at the first measure: it stays current.
    EXPECT_EQ(state.selection().partId(), layout.m_part_list[1]);
    EXPECT_FALSE(state.pendingChanges().has(UI_change::part_voice));

    // Hidden there, it is not kept: the first shown part takes over.
    Score_system* system = layout.findSystemWithMeasure(static_cast<std::int32_t>(first));
    ASSERT_NE(system, nullptr);
    Score_sys_staff* staff = system->findStaff(layout.m_part_list[1], 1);
    ASSERT_NE(staff, nullptr);
    // The pointer leads into the layout itself, so the next initSelection sees the hidden staff
    // without any copying back.
    staff->m_is_hidden = true;
    state.initSelection(model, layout);
    EXPECT_EQ(state.selection().partId(), layout.m_part_list[0]);
    EXPECT_EQ(state.selection().staffNum(), 1);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::part_voice));
}

// A layout of parts 1, 2 and 3 with one system over measures 10 to 13;
// part 2 has two staves.
void shownParts(Score_layout& layout)
{
    layout.m_part_list = {1, 2, 3};
    Score_system system;
    // Both ends belong to the system: marker 11 finds it, while marker 20 in a later case finds
    // none.
    system.m_first_marker = 10;
    system.m_last_marker = 13;
    const TStaff_ident staves[] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}};
    for (const TStaff_ident& ident : staves) {
        Score_sys_staff staff;
        staff.m_part_id = ident.m_part_id;
        staff.m_staff_num = ident.m_staff_num;
        system.appendStaff(staff);
    }
    // The system is moved in as the first element, which is where hideStaff looks for it.
    layout.m_systems.push_back(std::move(system));
}

// Changes the first system only, and uses the result of findStaff unchecked, so callers must name
// one of the four staves that shownParts creates.
void hideStaff(Score_layout& layout, std::int32_t part, std::int32_t staff_num)
{
    layout.m_systems[0].findStaff(part, staff_num)->m_is_hidden = true;
}

// Each row gives the current staff and the play position, changes the layout, and states which
// staff validateSelectedStaff must leave current. The staff is kept when there is no system or no
// part list to judge by, or when its part is shown and the staff itself is not hidden.
TEST(UiStateSelection, CurrentStaffFollowsWhatTheLayoutShows)
{
    const struct {
        const char* what;
        std::int32_t part;
        std::uint8_t staff;
        std::uint32_t marker;
        std::function<void(Score_layout&)> change;
        std::int32_t part_after;
        // A replacement comes out as staff 1 even if the search used another number. For part 9,
        // staff 2, the walk passes part 1, which has no staff 2, stops at part 2, which has one,
        // and the result is part 2, staff 1.
        std::uint8_t staff_after;
        // Stands for both selected_part and part_voice, which are raised together and only when
        // the staff was replaced.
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
             // Part 1 is kept apart and staff 1 of parts 2 and 3 is hidden, so the walk for staff
             // 1 finds nothing. The fallback is the second list entry, part 2, even though its
             // staff 1 is hidden.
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
        // Runs after shownParts has filled the layout and before the state looks at it, since
        // hideStaff needs the staves to exist.
        c.change(layout);
        UI_state state;
        // The system is looked up by this position, not by the selection start, which the test
        // leaves unset.
        state.modes().setPlayPos(Score_pos(c.marker, 0, 1, 1));
        state.selection().setPartId(c.part);
        state.selection().setStaffNum(c.staff);
        state.validateSelectedStaff(layout);
        EXPECT_EQ(state.selection().partId(), c.part_after);
        EXPECT_EQ(state.selection().staffNum(), c.staff_after);
        EXPECT_EQ(state.pendingChanges().has(UI_change::selected_part), c.changed);
        EXPECT_EQ(state.pendingChanges().has(UI_change::part_voice), c.changed);
    }
}

// The end must lie strictly after the start in musical time. Offsets are compared as fractions, so
// 1/4 and 2/8 are the same place and give no range.
TEST(UiStateSelection, RangeNeedsTheEndAfterTheStart)
{
    const struct {
        const char* what;
        // The values are marker, count, divis and, where given, the grace number. A grace note
        // sorts before the beat it belongs to, so {3, 1, 4, 1} to {3, 1, 4} is a range and the
        // reverse is not. Marker 0 means the position is unset.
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
        state.selection().setStart(c.start);
        state.selection().setEnd(c.end);
        EXPECT_EQ(state.selection().hasRangeSelection(), c.range);
    }
}

// Four records of different kinds go through the caches. Kinds 1 and 2 are found by object number,
// kind 4 by its measure, and kind 3 is left out altogether.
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
    // Shares screen number 10 with the first record but has packet number 30. After the rebuild
    // both 10 and 30 count as selected, so the cache takes in screen and packet numbers alike.
    mapped.m_screen_objnum = 10;
    mapped.m_screen_objsub = 1002;
    mapped.m_packet_objnum = 30;
    mapped.m_packet_objsub = 1;
    Score_selection barline;
    barline.m_sel_type = 4;
    // A barline is known by the marker of its start, here 7. Its screen number 40 must not turn up
    // among the selected objects.
    barline.m_from_pos = Score_pos(7, 0, 1);
    barline.m_screen_objnum = 40;
    Score_selection other = note;
    // Has the same shape as the first record apart from its kind and number, so only the kind can
    // explain why 50 is not found.
    other.m_sel_type = 3;
    other.m_screen_objnum = 50;
    other.m_packet_objnum = 50;
    state.selection().setObjects({note, mapped, barline, other});
    // Changing the list alone leaves the caches as they were.
    EXPECT_FALSE(state.selection().isObjectNumberSelected(10));
    // Already true before the rebuild, so this query reads the list and not the caches.
    EXPECT_TRUE(state.selection().hasSelectedObjects());

    state.selection().rebuildSelectionCaches();
    EXPECT_TRUE(state.selection().isObjectNumberSelected(10));
    EXPECT_TRUE(state.selection().isObjectNumberSelected(30));
    EXPECT_FALSE(state.selection().isObjectNumberSelected(40));
    EXPECT_FALSE(state.selection().isObjectNumberSelected(50));
    EXPECT_TRUE(state.selection().isBarlineSelected(7));
    EXPECT_FALSE(state.selection().isBarlineSelected(40));
    // The value 99 shows that the result replaces what the vector held. Number 10 yields 1 from
    // the first record and 1002 from the mapped one, whose screen subnumber is used.
    std::vector<std::uint16_t> subs = {99};
    state.selection().selectedSubobjects(10, subs);
    EXPECT_EQ(subs, (std::vector<std::uint16_t>{1, 1002}));
    // An uncached number empties the vector, so a caller never keeps the result of an earlier
    // query.
    state.selection().selectedSubobjects(50, subs);
    EXPECT_TRUE(subs.empty());

    state.selection().clearObjects();
    // The caches need a rebuild after clearing too, or they could go on answering for objects no
    // longer in the list.
    state.selection().rebuildSelectionCaches();
    EXPECT_FALSE(state.selection().isObjectNumberSelected(10));
    EXPECT_FALSE(state.selection().isBarlineSelected(7));
    EXPECT_FALSE(state.selection().hasSelectedObjects());
}

}  // namespace

namespace {

// Builds a record that depends only on the arguments, so two calls with the same arguments give
// equal records and a different objnum gives a different one. The tests for duplicates and
// toggling rely on this. The offset also follows objnum: 10 gives 2/4 and 11 gives 3/4.
Score_selection item(std::int32_t kind, std::uint32_t objnum, std::int32_t part = 1, std::uint8_t staff = 1)
{
    Score_selection record;
    record.m_sel_type = kind;
    record.m_part_id = part;
    record.m_staff_num = staff;
    record.m_data_staff_num = staff;
    record.m_from_pos = Score_pos(2, objnum % 4, 4);
    record.m_packet_objnum = objnum;
    record.m_screen_objnum = objnum;
    record.m_packet_objsub = 1;
    record.m_screen_objsub = 1;
    return record;
}

// Kinds 1, 2, 4 and 5 count as a single selection when alone, while kind 3 does not. Only kinds 1
// and 5 count as a single object. The kind 2 test accepts several items, but not an empty list.
TEST(UiStateSelection, SingleItemTestsLookAtCountAndKind)
{
    const struct {
        const char* what;
        std::vector<std::int32_t> kinds;
        bool single_kind;
        bool single_object;
        bool single_barline;
        bool single_kind2;
        bool all_kind2;
    } cases[] = {
        {"nothing", {}, false, false, false, false, false},
        {"one object", {1}, true, true, false, false, false},
        {"one indexed object", {2}, true, false, false, true, true},
        {"one other object", {3}, false, false, false, false, false},
        {"one barline", {4}, true, false, true, false, false},
        {"one measure", {5}, true, true, false, false, false},
        {"two objects", {1, 1}, false, false, false, false, false},
        {"two indexed objects", {2, 2}, false, false, false, false, true},
        {"indexed and other", {2, 1}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        // Counts up per item, so the records in a row differ and the first one has number 10.
        std::uint32_t objnum = 10;
        for (const std::int32_t kind : c.kinds)
            state.selection().appendObject(item(kind, objnum++));
        EXPECT_EQ(state.selection().singleSelectionKind(), c.single_kind);
        EXPECT_EQ(state.selection().isSingleObjectSelection(), c.single_object);
        EXPECT_EQ(state.selection().allSelectedOfKind2(), c.all_kind2);
        // Gives the record only where singleSelectionKind is true. One item of kind 3 therefore
        // yields the empty record, just as an empty list or two items do.
        const Score_selection single = state.selection().singleSelectedObject();
        if (c.single_kind) {
            EXPECT_EQ(single.m_packet_objnum, 10u);
            EXPECT_EQ(single.m_sel_type, c.kinds.front());
        } else {
            // The empty record.
            EXPECT_EQ(single.m_sel_type, 0);
            EXPECT_EQ(single.m_packet_objnum, 0u);
            EXPECT_EQ(single.m_part_id, 0);
            EXPECT_EQ(single.m_from_pos.m_marker, 0u);
        }
    }
}

// Follows the list through adding and toggling. Ordinary objects gather in order, a barline drives
// out everything else, and an equal record is not stored twice.
TEST(UiStateSelection, BarlineReplacesTheListAndEqualRecordsStayOnce)
{
    UI_state state;
    state.addSelectedObject(item(1, 10));
    state.addSelectedObject(item(1, 11));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::instrument_panels));
    // An equal record is found, not added.
    const Score_selection& found = state.addSelectedObject(item(1, 10));
    // Compares addresses: the call must return the element already in the list, not a copy. The
    // reference is used before the list changes again.
    EXPECT_EQ(&found, &state.selection().objects()[0]);
    ASSERT_EQ(state.selection().objects().size(), 2u);
    EXPECT_TRUE(state.selection().isObjectSelected(item(1, 11)));
    EXPECT_FALSE(state.selection().isObjectSelected(item(1, 12)));

    Score_selection barline = item(4, 40);
    // The two objects are dropped, leaving the barline alone. Adding it once more still leaves one
    // entry.
    state.addSelectedObject(barline);
    ASSERT_EQ(state.selection().objects().size(), 1u);
    EXPECT_EQ(state.selection().objects()[0].m_packet_objnum, 40u);
    state.addSelectedObject(barline);
    EXPECT_EQ(state.selection().objects().size(), 1u);

    // Toggling: a barline empties the list first, so toggling one that is
    // selected with others leaves it alone in the list.
    state.selection().setObjects({item(1, 10), barline});
    state.toggleSelectedObject(barline);
    ASSERT_EQ(state.selection().objects().size(), 1u);
    EXPECT_EQ(state.selection().objects()[0].m_sel_type, 4);

    state.selection().setObjects({item(1, 10), item(1, 11), item(1, 12)});
    // The earlier additions raised this flag, so it is cleared to show that toggling raises it as
    // well.
    state.clearChange(UI_change::instrument_panels);
    // Taking 11 out of 10, 11, 12 closes the gap, so 12 moves to index 1. Toggling 11 again
    // appends it at index 2 and does not restore its old place.
    state.toggleSelectedObject(item(1, 11));
    EXPECT_TRUE(state.pendingChanges().has(UI_change::instrument_panels));
    ASSERT_EQ(state.selection().objects().size(), 2u);
    EXPECT_EQ(state.selection().objects()[1].m_packet_objnum, 12u);
    state.toggleSelectedObject(item(1, 11));
    ASSERT_EQ(state.selection().objects().size(), 3u);
    EXPECT_EQ(state.selection().objects()[2].m_packet_objnum, 11u);
}

// Raising the change flag also marks the summary as out of date, while passing false only
// withdraws the flag and leaves a valid summary valid.
TEST(UiStateSelection, SelectionChangeInvalidatesTheSummary)
{
    UI_state state;
    state.selection().setInfoValid(true);
    state.setSelectionChanged(false);
    EXPECT_TRUE(state.selection().isInfoValid());
    state.setSelectionChanged(true);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::selection));
    EXPECT_FALSE(state.selection().isInfoValid());
    state.setSelectionChanged(false);
    EXPECT_FALSE(state.pendingChanges().has(UI_change::selection));
}

// The third argument is the number of staves that must remain. Toggling adds a staff that is
// missing, and removes a selected one only if enough others are left.
TEST(UiStateSelection, StaffToggleKeepsTheMinimum)
{
    UI_state state;
    state.selection().toggleSelectedStaff(2, 1, 1);
    EXPECT_TRUE(state.selection().isStaffSelected(2, 1));
    // The only staff with minimum 1 stays.
    state.selection().toggleSelectedStaff(2, 1, 1);
    EXPECT_TRUE(state.selection().isStaffSelected(2, 1));
    // With staff (3, 1) added there are two, so removing (2, 1) still leaves the required one.
    state.selection().toggleSelectedStaff(3, 1, 1);
    state.selection().toggleSelectedStaff(2, 1, 1);
    EXPECT_FALSE(state.selection().isStaffSelected(2, 1));
    // A minimum of 0 lets the last staff go and the set become empty.
    state.selection().toggleSelectedStaff(3, 1, 0);
    EXPECT_TRUE(state.selection().staffs().empty());
    const TStaff_ident& added = state.selection().addSelectedStaff(4, 2);
    // The returned reference is the element inside the set. Adding the same staff again does not
    // make the set grow.
    EXPECT_EQ(&added, &*state.selection().staffs().begin());
    state.selection().addSelectedStaff(4, 2);
    EXPECT_EQ(state.selection().staffs().size(), 1u);
}

// The steps build on one layout and one state, so their order matters: each hides or shows staves
// for the next one.
TEST(UiStateSelection, StaffOperationsWorkInTheSystemOfTheStart)
{
    // Staves in system order: (1,1) (2,1) (2,2) (3,1).
    Score_layout layout;
    shownParts(layout);
    UI_state state;
    // Measure 11 lies in the only system, 10 to 13, so that system supplies the staves.
    state.selection().setStart(Score_pos(11, 0, 1, 1));
    state.selection().setEnd(Score_pos(12, 0, 1, 1));

    hideStaff(layout, 2, 1);
    state.selection().selectAllShownStaves(layout);
    EXPECT_EQ(state.selection().staffs(), (std::set<TStaff_ident>{{1, 1}, {2, 2}, {3, 1}}));

    // The first and last selected shown staves bound the fill; hidden ones
    // are left out.
    state.selection().setStaffs({{1, 1}, {3, 1}});
    state.selection().fillStaffRange(layout);
    EXPECT_EQ(state.selection().staffs(), (std::set<TStaff_ident>{{1, 1}, {2, 2}, {3, 1}}));
    layout.m_systems[0].findStaff(2, 1)->m_is_hidden = false;
    // Neighbouring staves have nothing between them, so the fill changes nothing and does not
    // reach out to (1, 1) or (3, 1).
    state.selection().setStaffs({{2, 1}, {2, 2}});
    state.selection().fillStaffRange(layout);
    EXPECT_EQ(state.selection().staffs(), (std::set<TStaff_ident>{{2, 1}, {2, 2}}));
    // A staff hidden in another system inside the range is not filled in.
    Score_system later = layout.m_systems[0];
    // The second system is a copy that follows directly after measure 13, with (2, 1) hidden only
    // there.
    later.m_first_marker = 14;
    later.m_last_marker = 15;
    later.findStaff(2, 1)->m_is_hidden = true;
    layout.m_systems.push_back(later);
    // Moves the end into the second system. The fill then leaves out (2, 1) although the first
    // system shows it, because a staff must be visible in each system the range touches.
    state.selection().setEnd(Score_pos(14, 1, 4));
    state.selection().setStaffs({{1, 1}, {3, 1}});
    state.selection().fillStaffRange(layout);
    EXPECT_EQ(state.selection().staffs(), (std::set<TStaff_ident>{{1, 1}, {2, 2}, {3, 1}}));

    // The first selected shown staff becomes the current one.
    hideStaff(layout, 1, 1);
    // The set sorts its entries, so the order written here has no effect. Staff (1, 1) is hidden,
    // which makes (2, 2) the first shown one.
    state.selection().setStaffs({{1, 1}, {3, 1}, {2, 2}});
    // Starts from a different part, so that the move to part 2 is a real change and raises
    // part_voice.
    state.selection().setPartId(3);
    state.clearChange(UI_change::part_voice);
    state.syncCurrentStaff(layout);
    EXPECT_EQ(state.selection().partId(), 2);
    EXPECT_EQ(state.selection().staffNum(), 2);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::part_voice));

    // Not in any system: nothing changes.
    state.selection().setStart(Score_pos(30, 0, 1, 1));
    // Emptied first, so any staff added by the two calls below would show.
    state.selection().clearStaffs();
    state.selection().selectAllShownStaves(layout);
    state.selection().fillStaffRange(layout);
    EXPECT_TRUE(state.selection().staffs().empty());
}

// The answer is true only when each staff shown in the system under the pointer is selected;
// hidden staves do not count against it.
TEST(UiStateSelection, StaffRangeCoversEveryShownStaffUnderThePointer)
{
    Score_layout layout;
    shownParts(layout);
    Score_document document;
    UI_state state;
    // The system is taken from the stored pointer location, so index and validity are set by hand
    // in place of a mouse move.
    state.pointer().pointerInfoForUpdate().m_lox.m_system_idx = 0;
    state.pointer().pointerInfoForUpdate().m_lox.m_is_valid = true;
    state.selection().setStaffs({{1, 1}, {2, 1}, {3, 1}});
    // Staff (2, 2) is shown but not selected. Once it is hidden, the same three selected staves
    // cover the system.
    EXPECT_FALSE(state.isInStaffRange(&document, &layout));
    hideStaff(layout, 2, 2);
    EXPECT_TRUE(state.isInStaffRange(&document, &layout));
    EXPECT_FALSE(state.isInStaffRange(nullptr, &layout));
    EXPECT_FALSE(state.isInStaffRange(&document, nullptr));
    // The layout has one system, so index 1 is out of range and must give false, not a read past
    // the end.
    state.pointer().pointerInfoForUpdate().m_lox.m_system_idx = 1;
    EXPECT_FALSE(state.isInStaffRange(&document, &layout));
}

// A metapart with these measure markers, and its marker cache.
void measuresWithMarkers(Score_document& document, std::initializer_list<std::uint32_t> markers)
{
    // The packets are appended in the order given, so callers list the markers in score order.
    for (const std::uint32_t marker : markers) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, marker);
        document.metapart().packetList().pushBack(point);
    }
    document.metapart().packetList().pushBack(Core_packet(PACKET_END_MARKER));
    // The packets went straight into the list, so the cache is rebuilt last, once the end packet
    // is in place too.
    document.metapart().rebuildMarkerCache();
}

// Play position, start and end are given the same value in each row and must all be repaired
// alike.
TEST(UiStateSelection, PositionsInDeletedMeasuresMoveToAnEarlierOne)
{
    // Measures 3 and 1 were deleted from 1, 2, 3, 4, 5.
    Score_document document;
    measuresWithMarkers(document, {2, 4, 5});
    const struct {
        const char* what;
        Score_pos before;
        std::uint32_t marker_after;
        // A moved position goes to the start of its new measure: offset 0/1 with grace number 1.
        // One that stays keeps its count, divis and grace number.
        bool moved;
    } cases[] = {
        {"a deleted measure goes to the previous one", {3, 3, 8, 0}, 2, true},
        {"the first measure deleted goes to the new first", {1, 1, 4, 0}, 2, true},
        {"a surviving measure stays", {4, 3, 8, 0}, 4, false},
        {"marker 0 stays", {0, 3, 8, 0}, 0, false},
        {"past every measure goes to the last", {9, 1, 2, 0}, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.modes().setPlayPos(c.before);
        state.selection().setStart(c.before);
        state.selection().setEnd(c.before);
        // With 2, 4 and 5 left, marker 3 goes to 2 and marker 9 to 5. Marker 1 has nothing before
        // it and takes the first measure, 2. Marker 0 is left alone.
        state.repairPositions(document);
        for (const Score_pos* pos : std::initializer_list<const Score_pos*>{
                 &state.modes().mutablePlayPos(), &state.selection().start(), &state.selection().end()}) {
            EXPECT_EQ(pos->m_marker, c.marker_after);
            EXPECT_EQ(pos->m_count, c.moved ? 0u : c.before.m_count);
            EXPECT_EQ(pos->m_divis, c.moved ? 1u : c.before.m_divis);
            EXPECT_EQ(pos->m_grace_num, c.moved ? 1u : 0u);
        }
    }
    // One selected object keeps every position.
    UI_state state;
    // Measure 3 no longer exists, yet the position is kept while exactly one object is selected.
    // With a second object the same call moves it to 2.
    state.selection().setStart(Score_pos(3, 3, 8));
    state.selection().setObjects({item(1, 10)});
    state.repairPositions(document);
    EXPECT_EQ(state.selection().start().m_marker, 3u);
    // Two do not.
    state.selection().appendObject(item(1, 11));
    state.repairPositions(document);
    EXPECT_EQ(state.selection().start().m_marker, 2u);
}

}  // namespace
