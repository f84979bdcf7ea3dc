// Paste destinations: which staff of the system at the caret receives which
// copied staff.
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "tests/ui/ui_edit_support.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The staff number is the staff's place in its part; the data staff is the one whose music it
// shows. They differ for a tablature staff, which may be staff 2 while showing the music of staff
// 1.
struct Shown {
    std::int32_t part_id;
    std::uint8_t staff;
    std::uint8_t data_staff;
};

// One system over measures 1..4 showing the staves in order.
void showStaves(Score_layout& layout, const std::vector<Shown>& staves)
{
    // The system is put together by hand, so the tests fix which staves are visible and in what
    // order without running a layout.
    Score_system system;
    // The marker range decides whether a caret is in this system: measure 2 is, measure 9 is not.
    system.m_first_marker = 1;
    system.m_last_marker = 4;
    for (const Shown& shown : staves) {
        Score_sys_staff staff;
        staff.m_part_id = shown.part_id;
        staff.m_staff_num = shown.staff;
        staff.m_data_staff_num = shown.data_staff;
        system.appendStaff(staff);
    }
    layout.m_systems.push_back(system);
}

// Source and destination start out the same, so a destination that differs afterwards was set by
// the assignment. The ordinal gives the staff's place among the copied staves.
UI_clipboard_staff copied(std::int32_t part, std::uint8_t staff, std::uint32_t ordinal, std::uint8_t data_staves = 1)
{
    UI_clipboard_staff entry;
    entry.m_source = entry.m_dest = TStaff_ident(part, staff);
    entry.m_staff_ordinal = ordinal;
    entry.m_data_staff_count = data_staves;
    return entry;
}

// The caret is placed in measure 2, inside the range of the system showStaves() builds.
void caretOn(UI_state& state, std::int32_t part, std::uint8_t staff)
{
    state.selection().setStart(Score_pos(2, 0, 1, 0));
    state.selection().setPartId(part);
    state.selection().setStaffNum(staff);
}

// A staff that is not to be pasted is reported as {-1, 0}. Without this its unused destination
// would look like a real one.
std::vector<TStaff_ident> destinations(const UI_clipboard_set& set)
{
    std::vector<TStaff_ident> out;
    for (const UI_clipboard_staff& staff : set.m_staves)
        out.push_back(staff.m_paste ? staff.m_dest : TStaff_ident(-1, 0));
    return out;
}

// A document with parts 1 .. count of `staves` staves each.
std::unique_ptr<Score_model> partsOf(std::size_t count, std::uint8_t staves)
{
    // The four measures match markers 1 to 4 of the shown system.
    Score_packets_builder builder(nullptr);
    for (int m = 0; m < 4; ++m)
        builder.measure();
    for (std::size_t i = 0; i < count; ++i)
        builder.addPart(u"Part", {}, staves, {});
    auto model = std::make_unique<Score_model>();
    static_cast<Score_document&>(*model) = builder.finish();
    return model;
}

TEST(UIPasteDestinations, PianoStavesGoStaffForStaffOntoAnotherTwoStaffPart)
{
    auto model = partsOf(2, 2);
    const std::int32_t a = static_cast<std::int32_t>(model->partAt(0)->partId());
    const std::int32_t b = static_cast<std::int32_t>(model->partAt(1)->partId());
    Score_layout layout;
    showStaves(layout, {{a, 1, 1}, {a, 2, 2}, {b, 1, 1}, {b, 2, 2}});
    UI_clipboard_set set;
    set.addStaff(copied(a, 1, 0, 2));
    set.addStaff(copied(a, 2, 1, 2));
    // The caret on the second staff of part b: still staff 1 to staff 1.
    UI_state state;
    // A block that started at the caret's own staff would have no room for the second copied
    // staff. The pair is matched by staff number within part b instead.
    caretOn(state, b, 2);
    set.assignPasteTargets(*model, layout, state);
    EXPECT_EQ(destinations(set), (std::vector<TStaff_ident>{{b, 1}, {b, 2}}));
    // The layout staff counts from 0 over the whole system, so the second staff of the second part
    // is 3.
    EXPECT_EQ(set.m_staves.back().m_dest_layout_staff, 3u);
}

TEST(UIPasteDestinations, BlocksMoveUpOrLoseWhatDoesNotFit)
{
    auto model = partsOf(4, 1);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < 4; ++i)
        ids.push_back(static_cast<std::int32_t>(model->partAt(i)->partId()));
    struct Case {
        const char* what;
        // This can be less than the four parts in the document, since a block can only land on
        // staves the system shows.
        std::size_t shown;  // parts shown in the system
        std::size_t caret;  // index of the caret's part
        std::vector<std::int32_t> expected;  // part ids; -1 not pasted
    };
    const Case cases[] = {
        {"room below the caret", 4, 0, {ids[0], ids[1], ids[2]}},
        {"caret on the second to last: the block ends at the last", 4, 2, {ids[1], ids[2], ids[3]}},
        {"three into two: from the first, the third left out", 2, 1, {ids[0], ids[1], -1}},
    };
    for (const Case& c : cases) {
        std::vector<Shown> shown;
        for (std::size_t i = 0; i < c.shown; ++i)
            shown.push_back({ids[i], 1, 1});
        Score_layout layout;
        showStaves(layout, shown);
        UI_clipboard_set set;
        // Copied from the middle of a score: ordinals 5, 6, 7.
        for (std::uint32_t k = 0; k < 3; ++k)
            set.addStaff(copied(ids[k], 1, 5 + k));
        UI_state state;
        caretOn(state, ids[c.caret], 1);
        // With the caret at index 2 of four staves, three copied staves would run past the end, so
        // the block starts at 4 - 3 = 1. With two staves shown it starts at 0 and the third copied
        // staff is left out.
        set.assignPasteTargets(*model, layout, state);
        std::vector<std::int32_t> got;
        for (const TStaff_ident& dest : destinations(set))
            got.push_back(dest.m_part_id);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(UIPasteDestinations, ATablatureStaffSharesTheOrdinalOfItsNotation)
{
    auto model = partsOf(2, 2);
    const std::int32_t a = static_cast<std::int32_t>(model->partAt(0)->partId());
    const std::int32_t b = static_cast<std::int32_t>(model->partAt(1)->partId());
    // Each part: a notation staff and a tablature staff showing staff 1's data.
    Score_layout layout;
    showStaves(layout, {{a, 1, 1}, {a, 2, 1}, {b, 1, 1}, {b, 2, 1}});
    UI_clipboard_set set;
    // Both entries have ordinal 0, so both go to staff 1 of part b, which holds the data. Counting
    // them as separate staves would send the second one to staff 2.
    set.addStaff(copied(a, 1, 0));
    set.addStaff(copied(a, 2, 0));
    set.addStaff(copied(0, 0, 0));  // a metapart entry keeps its source
    UI_state state;
    caretOn(state, b, 1);
    set.assignPasteTargets(*model, layout, state);
    // The metapart entry comes out as {0, 0} and not {-1, 0}, so it is still marked for pasting
    // although no shown staff matches it.
    EXPECT_EQ(destinations(set), (std::vector<TStaff_ident>{{b, 1}, {b, 1}, {0, 0}}));
    // A caret outside every system changes nothing.
    UI_state outside;
    caretOn(outside, b, 1);
    // Measure 9 lies beyond the system's last marker, although part and staff are valid, so the
    // position alone rules this caret out.
    outside.selection().setStart(Score_pos(9, 0, 1, 0));
    UI_clipboard_set other;
    other.addStaff(copied(a, 1, 0));
    other.assignPasteTargets(*model, layout, outside);
    // The entry is left without its paste flag, so no destination is offered for it.
    EXPECT_FALSE(other.m_staves.front().m_paste);
}

}  // namespace
