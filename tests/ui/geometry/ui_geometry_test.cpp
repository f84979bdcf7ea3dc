// The bar, cursor and playback geometry and the pointer updates of the
// editing state, on the layout made by hand in ui_geometry_fixture.h.
#include "ui/geometry/ui_geometry.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include "playback/dispatcher/ply_display.h"
#include "score/document/score_document.h"
#include "tests/ui/ui_geometry_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace geometry_fixture;

TEST(UiGeometry, BarBoundsFollowThePosition)
{
    const Score_layout empty;
    const TRect none = getBarBounds(empty, Score_pos(1, 0, 4), false, {0, 0}, false);
    EXPECT_EQ(none.width, 0.0f);
    EXPECT_EQ(none.height, 0.0f);

    const auto layout = makeLayout();
    // Measure 4 lies in no system.
    const TRect missing = getBarBounds(*layout, Score_pos(4, 0, 4), false, {0, 0}, false);
    EXPECT_EQ(missing.width, 0.0f);

    // At the measure's end the bar stands 1.4 space before the frame's end
    // (x 100); it runs from 0.6 space left of its x to 1.8 space right.
    float left = 0.0f, width = 0.0f;
    barCursorExtent(nullptr, *layout, Score_pos(1, 4, 4), false, left, width);
    EXPECT_FLOAT_EQ(left + 0.6f * kSpace, 100.0f - 1.4f * kSpace);
    EXPECT_FLOAT_EQ(width, 2.4f * kSpace);

    struct Case {
        std::uint32_t count;
        float shift_spaces;
    } cases[] = {{0, 5.0f}, {1, 2.0f}, {2, 2.0f}};
    for (const Case& c : cases) {
        float plain = 0.0f, shifted = 0.0f, w = 0.0f;
        barCursorExtent(nullptr, *layout, Score_pos(1, c.count, 4), false, plain, w);
        barCursorExtent(nullptr, *layout, Score_pos(1, c.count, 4), true, shifted, w);
        EXPECT_FLOAT_EQ(plain - shifted, c.shift_spaces * kSpace) << c.count;
    }

    // Full system height without a staff, grown by half a space.
    const TRect full = getBarBounds(*layout, Score_pos(1, 1, 4), false, {0, 0}, false);
    EXPECT_FLOAT_EQ(full.y, -100.0f - 0.5f * kSpace);
    EXPECT_FLOAT_EQ(full.height, 100.0f + kSpace);
}

TEST(UiGeometry, InsertionBarStandsWherePlaybackStopped)
{
    const auto layout = makeLayout();
    const auto barX = [&](const Score_pos& p) { return getBarBounds(*layout, p, false, {0, 0}, false).x; };
    UI_state state;
    state.modes().setPlayPos(Score_pos(1, 0, 4, 1));
    state.selection().setStart(state.modes().playPos());
    state.selection().setEnd(state.modes().playPos());
    EXPECT_FLOAT_EQ(getBarBounds(*layout, state).x, barX(Score_pos(1, 0, 4, 1)));

    Ply_display playing;
    playing.playing = true;
    playing.display_position = Score_pos(2, 1, 2);
    state.applyPlaybackStatus(playing);
    EXPECT_FLOAT_EQ(getBarBounds(*layout, state).x, barX(Score_pos(2, 1, 2)));

    // Stopped: the bar stays at the stop position, not at the selection start.
    Ply_display stopped;
    stopped.stop_position = Score_pos(2, 1, 2);
    state.applyPlaybackStatus(stopped);
    ASSERT_FALSE(state.modes().isPlaying());
    EXPECT_FLOAT_EQ(getBarBounds(*layout, state).x, barX(Score_pos(2, 1, 2)));
    EXPECT_NE(barX(Score_pos(2, 1, 2)), barX(Score_pos(1, 0, 4, 1)));

    // With a range selected it goes back to the range's start.
    state.applyPlaybackStatus(playing);
    state.selection().setStart(Score_pos(1, 2, 4));
    state.selection().setEnd(Score_pos(2, 0, 2));
    state.applyPlaybackStatus(stopped);
    EXPECT_FLOAT_EQ(getBarBounds(*layout, state).x, barX(Score_pos(1, 2, 4)));
}

TEST(UiGeometry, CursorBoundsByMode)
{
    UI_state state;
    state.setUIMode(kModeNote);
    state.pointer().setPointerX(50.0f);
    state.pointer().setPointerY(-20.0f);
    Score_layout no_systems;
    EXPECT_EQ(getCursorBounds(nullptr, no_systems, state).width, 0.0f);

    const auto layout = makeLayout();
    state.setUIMode(kModeSelect);
    EXPECT_EQ(getCursorBounds(nullptr, *layout, state).width, 0.0f);

    // Off every system in 'endg': 3 space above and below the pointer and
    // 13.25 space to its right, 1.75 to its left.
    state.setUIMode(kModeEnding);
    state.pointer().setPointerY(-115.0f);
    TRect r = getCursorBounds(nullptr, *layout, state);
    EXPECT_FLOAT_EQ(r.x, 50.0f - 1.75f * kSpace);
    EXPECT_FLOAT_EQ(r.x + r.width, 50.0f + 13.25f * kSpace);
    EXPECT_FLOAT_EQ(r.y, -115.0f - 3.0f * kSpace);
    EXPECT_FLOAT_EQ(r.y + r.height, -115.0f + 3.0f * kSpace);

    // On the system in note mode: the system's height and 1.25 space more.
    state.setUIMode(kModeNote);
    state.pointer().setPointerY(-20.0f);
    r = getCursorBounds(nullptr, *layout, state);
    EXPECT_FLOAT_EQ(r.y, -100.0f - 1.25f * kSpace);
    EXPECT_FLOAT_EQ(r.y + r.height, 0.0f + 1.25f * kSpace);
    EXPECT_FLOAT_EQ(r.x + r.width, 50.0f + 3.75f * kSpace);

    // A label beside the pointer widens it 15 space and raises it.
    state.setUIMode(kModeTextBox);
    r = getCursorBounds(nullptr, *layout, state);
    EXPECT_FLOAT_EQ(r.x + r.width, 50.0f + 18.75f * kSpace);
    EXPECT_FLOAT_EQ(r.y + r.height, 5.0f * kSpace);
}

TEST(UiGeometry, WideCursorInSecondHairpinClickOnlyWithoutText)
{
    UI_state state;
    state.setUIMode(kModeHairpinSecond);
    state.entry().setHairpinAsText(false);
    EXPECT_TRUE(state.hasWideCursor());
    state.entry().setHairpinAsText(true);
    EXPECT_FALSE(state.hasWideCursor());
    state.setUIMode(kModeNote);
    EXPECT_FALSE(state.hasWideCursor());
    state.setUIMode(kModeTabNote);
    EXPECT_TRUE(state.hasWideCursor());
}

TEST(UiGeometry, PlaybackRepositionSignsAndDownMode)
{
    auto layout = makeLayout();
    Score_page page;
    page.m_left = 0.0f;
    page.m_right = 220.0f;
    page.m_top = 10.0f;
    page.m_bottom = -300.0f;
    page.m_systems = {Score_page_system_info{0}, Score_page_system_info{1}};
    layout->m_pages.push_back(page);
    UI_state state;
    TPoint origin;
    EXPECT_FALSE(getPlaybackReposition(Score_layout(), state, 0, {7, 1}, false, origin));

    const TRect visible[] = {{0, -60, 100, 60}, {150, -400, 30, 20}, {-50, 50, 500, 500}, {0, -230, 200, 230}};
    const std::uint32_t modes[] = {0, kPageModeDown, kPageModeAcross};
    for (const std::uint32_t mode : modes) {
        layout->m_page_mode = mode;
        for (const TRect& v : visible) {
            for (const std::uint32_t marker : {1u, 2u, 3u}) {
                state.pointer().setVisibleRect(v);
                state.modes().setPlayPos(Score_pos(marker, 1, 4));
                TPoint out{-1.0f, 1.0f};
                getPlaybackReposition(*layout, state, 0, {7, 1}, marker == 2, out);
                EXPECT_LE(out.y, 0.0f) << mode << " " << marker;
                EXPECT_GE(out.x, 0.0f) << mode << " " << marker;
            }
        }
    }

    // Pages down, a position in a system's first measure: 12 space left of
    // the system (moved right so that the target is not clamped).
    layout->m_page_mode = kPageModeDown;
    layout->m_systems[0].m_bounds.left = 100.0f;
    state.pointer().setVisibleRect(TRect{0, -100, 50, 100});
    state.modes().setPlayPos(Score_pos(1, 2, 4));
    getPlaybackReposition(*layout, state, 0, {7, 1}, false, origin);
    EXPECT_FLOAT_EQ(origin.x, 100.0f - 12.0f * kSpace);
}

TEST(UiGeometry, VisibleMeasuresAndStaves)
{
    const auto layout = makeLayout();
    UI_state state;
    state.pointer().setVisibleRect(TRect{30, -60, 60, 60});
    visibleMeasureRange(*layout, state);
    EXPECT_EQ(state.pointer().firstVisibleMarker(), 1u);
    EXPECT_EQ(state.pointer().lastVisibleMarker(), 1u);
    state.pointer().setVisibleRect(TRect{0, -300, 300, 300});
    visibleMeasureRange(*layout, state);
    EXPECT_EQ(state.pointer().firstVisibleMarker(), 1u);
    EXPECT_EQ(state.pointer().lastVisibleMarker(), 3u);

    // The upper system fills most of the rectangle; its first staff whose
    // centre lies below the visible top (-40) is the lower staff of part 7.
    state.pointer().setVisibleRect(TRect{0, -120, 200, 80});
    EXPECT_EQ(staffOfVisibleArea(*layout, state), (UI_staff_id{7, 2}));
    std::int32_t index = -1;
    UI_staff_id staff;
    EXPECT_TRUE(systemAtRect(*layout, TRect{0, -300, 200, 200}, 3, index, staff));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(systemAtRect(*layout, TRect{0, -20, 200, 20}, 3, index, staff));
}

TEST(UiPointer, CursorChangesOnlyWhenThePlaceDoes)
{
    const auto layout = makeLayout();
    Score_document document;
    UI_state state;
    // Select mode: moving within measure 1 keeps the cursor; crossing into
    // measure 2 moves it.
    setCursorInfo(state, &document, layout.get(), 30.0f, -20.0f);
    state.clearChange(UI_change::cursor);
    setCursorInfo(state, &document, layout.get(), 80.0f, -22.0f);
    EXPECT_FALSE(state.pendingChanges().has(UI_change::cursor));
    setCursorInfo(state, &document, layout.get(), 150.0f, -22.0f);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::cursor));
    EXPECT_TRUE(state.pointer().hasPointerInfo());

    // Note mode: one staff degree up at the same position moves it.
    state.setUIMode(kModeNote);
    setCursorInfo(state, &document, layout.get(), 50.0f, -20.0f);
    state.clearChange(UI_change::cursor);
    setCursorInfo(state, &document, layout.get(), 50.0f, -20.0f);
    EXPECT_FALSE(state.pendingChanges().has(UI_change::cursor));
    setCursorInfo(state, &document, layout.get(), 50.0f, -17.5f);
    EXPECT_TRUE(state.pendingChanges().has(UI_change::cursor));

    // Without a layout nothing changes.
    setCursorInfo(state, &document, nullptr, 10.0f, 10.0f);
    EXPECT_EQ(state.pointer().pointerX(), 50.0f);

    // A rebuilt layout invalidates what was found.
    state.pointer().invalidatePointerInfo();
    EXPECT_TRUE(state.pointer().infoFound());
    EXPECT_FALSE(state.pointer().hasPointerInfo());
    setCursorInfo(state, &document, layout.get(), 50.0f, -20.0f);
    EXPECT_TRUE(state.pointer().hasPointerInfo());

    EXPECT_TRUE(updatePointInfo(state, *layout, 150.0f, -20.0f));
    EXPECT_EQ(state.pointer().contextInfo().m_bound_pos.m_marker, 2u);
    EXPECT_FALSE(updatePointInfo(state, *layout, 150.0f, -115.0f));
    EXPECT_FALSE(state.pointer().contextFound());
}

TEST(UiPointer, VisibleRectAndPlacement)
{
    UI_state state;
    state.pointer().setVisibleRect(TRect{});
    state.pointer().setPointerX(-1000.0f);
    state.pointer().setPointerY(1000.0f);
    EXPECT_TRUE(state.pointer().isPointerInVisibleRect());
    state.pointer().setVisibleRect(TRect{0, -50, 100, 50});
    EXPECT_FALSE(state.pointer().isPointerInVisibleRect());
    state.pointer().setPointerX(100.0f);
    state.pointer().setPointerY(-50.0f);
    EXPECT_TRUE(state.pointer().isPointerInVisibleRect());

    auto layout = makeLayout();
    Score_document document;
    layout->m_systems[0].m_staves[0].m_is_sequence = true;
    state.setUIMode(kModeDynamic);
    setCursorInfo(state, &document, layout.get(), 50.0f, -20.0f);
    EXPECT_FALSE(isPlacementAllowed(state, *layout));
    state.setUIMode(kModeUseInstrument);
    EXPECT_TRUE(isPlacementAllowed(state, *layout));
    state.setUIMode(kModeTimeSignature);
    EXPECT_TRUE(isPlacementAllowed(state, *layout));
    state.pointer().invalidatePointerInfo();
    state.setUIMode(kModeDynamic);
    EXPECT_TRUE(isPlacementAllowed(state, *layout));
}

TEST(UiPointer, BackwardsTwoClickRangeEqualsTheForwardOne)
{
    const auto layout = makeLayout();
    Score_document document;
    UI_state state;
    state.setUIMode(kModeSlurSecond);
    const auto rangeOf = [&](float first_x, float second_x) {
        setCursorInfo(state, &document, layout.get(), first_x, -20.0f);
        state.entry().setStretchStart(state.pointer().pointerInfo());
        setCursorInfo(state, &document, layout.get(), second_x, -20.0f);
        state.modes().setScreenBreak(true);
        Score_pos start, end;
        state.twoClickRange(start, end);
        EXPECT_FALSE(state.modes().screenBreak());
        return std::pair{start, end};
    };
    const auto forward = rangeOf(50.0f, 150.0f);
    const auto backward = rangeOf(150.0f, 50.0f);
    EXPECT_TRUE(positionsEqual(forward.first, backward.first));
    EXPECT_TRUE(positionsEqual(forward.second, backward.second));
    EXPECT_EQ(forward.first.m_marker, 1u);
    EXPECT_EQ(forward.first.m_count, 1u);
    EXPECT_EQ(forward.second.m_marker, 2u);
}

TEST(UiPointer, StretchFromSelectionEndsOnTheLastObjectOfTheStaff)
{
    const auto layout = makeLayout();
    Score_document document;
    UI_state state;
    state.setUIMode(kModeSlurSecond);
    state.selection().setPartId(7);
    state.selection().setStaffNum(1);
    state.selection().setStart(Score_pos(1, 1, 4, 0));
    struct Case {
        const char* name;
        Score_pos end;
        std::vector<Score_pos> objects;
        bool mark_above;
        Score_pos expected_end;
    };
    const std::vector<Case> cases = {
        // Measure 2's last entry is a rest: the object ends on its first.
        {"rest after the last note",
         Score_pos(2, kMeasureEndCount, 2, 0),
         {Score_pos(1, 1, 4, 0), Score_pos(2, 0, 2, 0)},
         true,
         Score_pos(2, 0, 2, 0)},
        {"note at the end",
         Score_pos(2, kMeasureEndCount, 2, 0),
         {Score_pos(2, 1, 2, 0)},
         false,
         Score_pos(2, 1, 2, 0)},
        // The walk starts at the selection's own entry.
        {"end on an entry",
         Score_pos(1, 3, 4, 0),
         {Score_pos(1, 2, 4, 0), Score_pos(2, 0, 2, 0)},
         false,
         Score_pos(1, 2, 4, 0)},
        // A range's end is the first position past it: the object standing
        // there lies outside.
        {"object at the range's end",
         Score_pos(2, 0, 2, 0),
         {Score_pos(1, 2, 4, 0), Score_pos(2, 0, 2, 0)},
         true,
         Score_pos(1, 2, 4, 0)},
        // Nothing of the staff in the range: the walk stops at the start.
        {"no objects", Score_pos(2, kMeasureEndCount, 2, 0), {}, false, Score_pos(1, 1, 4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.selection().setEnd(c.end);
        std::vector<std::pair<std::int32_t, std::int32_t>> asked;
        const auto object_at = [&](std::int32_t part, std::int32_t staff, const Score_pos& position) {
            asked.emplace_back(part, staff);
            for (const Score_pos& p : c.objects)
                if (positionsEqual(p, position))
                    return true;
            return false;
        };
        ASSERT_TRUE(placeStretchFromSelection(state, &document, *layout, c.mark_above, object_at));
        // The first click sits on the selection's start, on the top line of
        // the current staff.
        EXPECT_TRUE(positionsEqual(state.entry().stretchStart().m_over_pos, Score_pos(1, 1, 4, 0)));
        EXPECT_EQ(state.entry().stretchStart().m_part_id, 7u);
        EXPECT_EQ(state.entry().stretchStart().m_staff_deg, c.mark_above ? 100 : 0);
        EXPECT_FLOAT_EQ(state.pointer().pointerY(), -10.0f);
        EXPECT_TRUE(positionsEqual(state.pointer().pointerInfo().m_over_pos, c.expected_end))
            << state.pointer().pointerInfo().m_over_pos.m_marker << "/"
            << state.pointer().pointerInfo().m_over_pos.m_count << " x " << state.pointer().pointerX();
        ASSERT_FALSE(asked.empty());
        for (const auto& a : asked)
            EXPECT_EQ(a, std::make_pair(7, 1));
    }

    // The span of selected objects ends on its last object; one object
    // puts both clicks on it.
    const auto on = [](const std::vector<Score_pos>& objects) {
        return [objects](std::int32_t, std::int32_t, const Score_pos& position) {
            for (const Score_pos& p : objects)
                if (positionsEqual(p, position))
                    return true;
            return false;
        };
    };
    UI_selection_span span;
    span.part_id = 7;
    span.staff_num = 1;
    span.start = Score_pos(1, 1, 4, 0);
    span.end = Score_pos(2, 0, 2, 0);
    ASSERT_TRUE(placeStretchOverSpan(state, &document, *layout, span, true, on({span.start, span.end})));
    EXPECT_TRUE(positionsEqual(state.pointer().pointerInfo().m_over_pos, span.end));
    span.start = Score_pos(1, 2, 4, 0);
    span.end = span.start;
    ASSERT_TRUE(placeStretchOverSpan(state, &document, *layout, span, true, on({span.start})));
    EXPECT_TRUE(positionsEqual(state.entry().stretchStart().m_over_pos, span.start));
    EXPECT_TRUE(positionsEqual(state.pointer().pointerInfo().m_over_pos, span.start));

    // A range ending in a measure that no system shows places nothing more.
    state.selection().setEnd(Score_pos(9, 0, 1, 0));
    EXPECT_FALSE(placeStretchFromSelection(state, &document, *layout, false, nullptr));
    state.selection().setStart(Score_pos(9, 0, 1, 0));
    EXPECT_FALSE(placeStretchFromSelection(state, &document, *layout, false, nullptr));
}

}  // namespace
