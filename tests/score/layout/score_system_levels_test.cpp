// Object level stacking: texts moved clear of lower levels, lined-up levels
// sharing one offset, connectors clearing what lies under their ends and
// outline, and the continuous strip's stored offsets.
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

#include "tests/score/layout/level_test_items.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using level_test::Line_item;
using level_test::Obstacle;
using level_test::Text_item;

constexpr std::int32_t kAbove = 2;
constexpr std::int32_t kBelow = 3;
constexpr std::int32_t kNoteLevel = 50;
// Away from 0, so that a mix of page and staff-relative y shows.
constexpr float kCenter = -30.0f;
// Page units per staff space, for the staff and the layout alike.
constexpr float kSpace = 2.0f;
constexpr float kFrameWidth = 20.0f;
constexpr float kFirstFrameX = 10.0f;

// One five-line staff centred at kCenter, frames of kFrameWidth from
// kFirstFrameX.
struct Level_fixture {
    Score_layout layout;
    Score_system system;

    explicit Level_fixture(std::size_t frames)
    {
        layout.m_space_height = kSpace;
        Score_sys_staff staff;
        staff.m_part_id = 1;
        staff.m_staff_num = 1;
        staff.setLineCount(5);
        staff.m_spc = kSpace;
        staff.m_center = kCenter;
        system.appendStaff(staff);
        for (std::size_t i = 0; i < frames; ++i) {
            Score_frame frame;
            frame.m_width = kFrameWidth;
            frame.m_x = kFirstFrameX + kFrameWidth * static_cast<float>(i);
            frame.resizeBoxes(1);
            system.m_frames.push_back(std::move(frame));
        }
    }

    template <typename T>
    T* add(std::size_t frame, std::unique_ptr<T> object)
    {
        T* raw = object.get();
        system.m_frames[frame].m_boxes[0].m_objects.push_back(std::move(object));
        return raw;
    }

    Line_item* addLine(std::unique_ptr<Line_item> line)
    {
        Line_item* raw = line.get();
        system.m_connectors.push_back(std::move(line));
        return raw;
    }

    void stack(bool continuous_pass) { system.stackLevels(nullptr, layout, continuous_pass); }
};

// A text below the staff whose own place is 5 to 7 units under the centre.
std::unique_ptr<Text_item> textBelow(std::int32_t level)
{
    return std::make_unique<Text_item>(level, kBelow, TBounds{1.0f, 5.0f, -5.0f, -7.0f}, -5.0f);
}

// A note that reaches 9 units under the centre: a text below it must go 4
// units (2 spaces) down.
std::unique_ptr<Obstacle> deepNote()
{
    return std::make_unique<Obstacle>(kNoteLevel, TBounds{0.0f, 6.0f, -6.0f, -9.0f});
}

TEST(LevelStacking, OnlyLevelsAboveTheBaseMove)
{
    struct Case {
        const char* what;
        std::int32_t level;
        bool obstacle;
        float offset;
    };
    // The text rests on its default line 3 units above the centre; the
    // obstacle reaches 8.
    const Case cases[] = {
        {"the default level stays", 47, true, 0.5f},
        {"the base level stays", 100, true, 0.5f},
        {"the first level above the base clears the obstacle", 101, true, 5.0f},
        {"nothing underneath: no offset", 101, false, 0.0f},
    };
    for (const Case& c : cases) {
        Level_fixture f(1);
        if (c.obstacle)
            f.add(0, std::make_unique<Obstacle>(40, TBounds{0.0f, 6.0f, 8.0f, 2.0f}));
        Text_item* text = f.add(0, std::make_unique<Text_item>(c.level, kAbove, TBounds{1.0f, 5.0f, 5.0f, 3.0f}, 3.0f));
        text->m_y_offset = 0.5f;
        f.stack(false);
        EXPECT_EQ(text->m_y_offset, c.offset) << c.what;
    }
}

TEST(LevelStacking, PaddingAndDefaultLineDecideTheShift)
{
    struct Case {
        const char* what;
        std::int32_t side;
        float padding;
        float default_distance;
        float offset;
    };
    // Above: bounds 3..5 over an obstacle topping at 8. Below: bounds -5..-7
    // over one bottoming at -9.
    const Case cases[] = {
        {"above, bottom padding of 1 space", kAbove, 1.0f, 4.0f, 7.0f},
        {"above, default line beyond the obstacle", kAbove, 0.0f, 12.0f, 9.0f},
        {"below, top padding of 1 space", kBelow, 1.0f, -5.0f, -6.0f},
        {"below, default line beyond the obstacle", kBelow, 0.0f, -12.0f, -7.0f},
    };
    for (const Case& c : cases) {
        Level_fixture f(1);
        f.add(0, std::make_unique<Obstacle>(kNoteLevel, TBounds{0.0f, 6.0f, 8.0f, -9.0f}));
        const TBounds bounds = c.side == kAbove ? TBounds{1.0f, 5.0f, 5.0f, 3.0f} : TBounds{1.0f, 5.0f, -5.0f, -7.0f};
        Text_item* text = f.add(0, std::make_unique<Text_item>(7300, c.side, bounds, c.default_distance));
        text->m_padding_top = c.padding;
        text->m_padding_bottom = c.padding;
        f.stack(false);
        EXPECT_EQ(text->m_y_offset, c.offset) << c.what;
        EXPECT_EQ(text->m_min_y_offset, c.offset) << c.what;
    }
}

TEST(LevelStacking, LinedUpLevelsTakeTheFarthestOffsetOfTheStaff)
{
    struct Case {
        std::int32_t level;
        float second;
    };
    // The first text needs 2 spaces down, the second none.
    const Case cases[] = {
        {7150, -2.0f * kSpace}, {7199, -2.0f * kSpace}, {7240, -2.0f * kSpace}, {7200, 0.0f}, {7300, 0.0f},
    };
    for (const Case& c : cases) {
        Level_fixture f(2);
        f.add(0, deepNote());
        Text_item* first = f.add(0, textBelow(c.level));
        Text_item* second = f.add(1, textBelow(c.level));
        f.stack(false);
        EXPECT_EQ(first->m_y_offset, -2.0f * kSpace) << c.level;
        EXPECT_EQ(second->m_y_offset, c.second) << c.level;
        // What each needed alone is kept for the continuous strip.
        EXPECT_EQ(first->m_min_y_offset, -2.0f * kSpace) << c.level;
        EXPECT_EQ(second->m_min_y_offset, 0.0f) << c.level;
    }
}

TEST(LevelStacking, FixedStaffDistanceKeepsItsOffsetUnlessLinedUp)
{
    struct Case {
        const char* what;
        std::int32_t level;
        float offset;
    };
    const Case cases[] = {
        {"not lined up: kept", 7300, 1.5f},
        {"lined up with the text that moved", 7150, -2.0f * kSpace},
    };
    for (const Case& c : cases) {
        Level_fixture f(2);
        f.add(0, deepNote());
        f.add(0, textBelow(c.level));
        Text_item* fixed = f.add(1, textBelow(c.level));
        fixed->m_fixed_staff_dis = true;
        fixed->m_y_offset = 1.5f;
        f.add(1, deepNote());
        f.stack(false);
        EXPECT_EQ(fixed->m_y_offset, c.offset) << c.what;
    }
}

TEST(LevelStacking, LevelsStackInOrderOnEachStaffAlone)
{
    Level_fixture f(1);
    Score_sys_staff other = f.system.m_staves[0];
    other.m_part_id = 2;
    other.m_center = kCenter - 40.0f;
    f.system.appendStaff(other);
    f.system.m_frames[0].resizeBoxes(2);
    f.add(0, deepNote());
    // The lower text moves 4 down; the higher one then clears it too.
    Text_item* lower = f.add(0, textBelow(7300));
    Text_item* higher = f.add(0, textBelow(7400));
    // Alone on the second staff: the note of the first does not push it.
    auto alone = textBelow(7300);
    Text_item* unpushed = alone.get();
    f.system.m_frames[0].m_boxes[1].m_objects.push_back(std::move(alone));
    f.stack(false);
    EXPECT_EQ(lower->m_y_offset, -4.0f);
    // Its top at -5 must reach the lower text's bottom at -11.
    EXPECT_EQ(higher->m_y_offset, -6.0f);
    EXPECT_EQ(unpushed->m_y_offset, 0.0f);
}

TEST(LevelStacking, TextsEndingPastTheSystemMoveInsideItAndClearWhatTheyMeetThere)
{
    // Two frames: the system runs from 10 to 50. A high head stands at 40..44
    // of the last frame; a text above that starts after it ends past the
    // system, and moved back inside it meets the head.
    struct Case {
        const char* what;
        TBounds bounds;  // of the text, from its frame's x
        bool follows = true;
        bool strip = false;
        float shift;
        float offset;
    };
    const Case cases[] = {
        {"inside the system: left alone", {15.0f, 19.0f, 5.0f, 3.0f}, true, false, 0.0f, 0.0f},
        {"past the end: ends at it, over the head", {15.0f, 26.0f, 5.0f, 3.0f}, true, false, -6.0f, 5.0f},
        {"wider than the system: starts at its start", {-10.0f, 34.0f, 5.0f, 3.0f}, true, false, -10.0f, 5.0f},
        {"a place that ignores the shift keeps none", {15.0f, 26.0f, 5.0f, 3.0f}, false, false, 0.0f, 0.0f},
        {"a strip has no end", {15.0f, 26.0f, 5.0f, 3.0f}, true, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level_fixture f(2);
        f.layout.m_page_mode = c.strip ? kPageModeContinuous : kPageModeDown;
        f.add(1, std::make_unique<Obstacle>(kNoteLevel, TBounds{10.0f, 14.0f, 8.0f, 2.0f}));
        Text_item* text = f.add(1, std::make_unique<Text_item>(7300, kAbove, c.bounds, 3.0f));
        text->m_follows_x_shift = c.follows;
        f.stack(false);
        EXPECT_EQ(text->m_x_shift, c.shift);
        EXPECT_EQ(text->m_y_offset, c.offset);
    }
}

TEST(LevelStacking, ArrangeGrowsTheBoxesByWhatTheStackingPlaced)
{
    Level_fixture f(1);
    f.add(0, deepNote());
    Text_item* text = f.add(0, textBelow(7300));
    f.system.arrange(nullptr, f.layout);
    EXPECT_EQ(text->m_y_offset, -4.0f);
    // The text's bottom, 7 under the centre, moved 4 further down.
    EXPECT_EQ(f.system.m_frames[0].m_boxes[0].m_below, -11.0f);
}

TEST(LevelStacking, HiddenStavesAreLeftAlone)
{
    Level_fixture f(1);
    f.system.m_staves[0].m_is_hidden = true;
    f.add(0, deepNote());
    Text_item* text = f.add(0, textBelow(7300));
    text->m_y_offset = 0.25f;
    f.stack(false);
    EXPECT_EQ(text->m_y_offset, 0.25f);
}

TEST(LevelStacking, ProfilesHoldPartRectanglesAndConnectorOutlines)
{
    Level_fixture f(2);
    Obstacle* note = f.add(1, std::make_unique<Obstacle>(kNoteLevel, TBounds{0.0f, 10.0f, 20.0f, -20.0f}));
    note->m_has_parts = true;
    note->m_head = TBounds{0.0f, 2.0f, 1.0f, -1.0f};
    note->m_stem = TBounds{1.0f, 2.0f, 7.0f, 1.0f};
    // Drawn right to left: stored left to right.
    f.addLine(std::make_unique<Line_item>(5, 60, 0, true, std::vector<TPoint>{{40.0f, 3.0f}, {35.0f, 4.0f}}));
    // Not below the level, or on another staff: left out.
    f.add(1, std::make_unique<Obstacle>(7300, TBounds{0.0f, 1.0f, 50.0f, -50.0f}));
    f.addLine(std::make_unique<Line_item>(6, 7300, 0, true, std::vector<TPoint>{{0.0f, 50.0f}, {1.0f, 50.0f}}));
    f.addLine(std::make_unique<Line_item>(7, 60, 3, true, std::vector<TPoint>{{0.0f, 50.0f}, {1.0f, 50.0f}}));

    std::vector<TSegment> upper;
    std::vector<TSegment> lower;
    f.system.collectLevelProfiles(nullptr, f.layout, 0, 7300, upper, lower);
    const float x = kFirstFrameX + kFrameWidth;
    const std::vector<TSegment> expected_upper = {
        {x, kCenter + 1.0f, x + 2.0f, kCenter + 1.0f},
        {x + 1.0f, kCenter + 7.0f, x + 2.0f, kCenter + 7.0f},
        {35.0f, 4.0f, 40.0f, 3.0f},
    };
    const std::vector<TSegment> expected_lower = {
        {x, kCenter - 1.0f, x + 2.0f, kCenter - 1.0f},
        {x + 1.0f, kCenter + 1.0f, x + 2.0f, kCenter + 1.0f},
        {35.0f, 4.0f, 40.0f, 3.0f},
    };
    const auto same = [](const std::vector<TSegment>& a, const std::vector<TSegment>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].x0 != b[i].x0 || a[i].y0 != b[i].y0 || a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(same(upper, expected_upper));
    EXPECT_TRUE(same(lower, expected_lower));
}

TEST(LevelStacking, SlurEndsSitHalfASpaceBeyondTheNotesNearThem)
{
    struct Case {
        bool above;
        float start;
        float end;
    };
    // Zero-width notes at each end of the slur reach 6 from the centre at
    // x 10 and 3 at x 50; the slur lies at 5, on the same side. Its ends go
    // to 6 + 1 and 3 + 1, and the outline then clears both notes by half a
    // space, so it is not moved as a whole.
    const Case cases[] = {{true, 2.0f, -1.0f}, {false, -2.0f, 1.0f}};
    for (const Case& c : cases) {
        const float side = c.above ? 1.0f : -1.0f;
        Level_fixture f(2);
        f.add(0, std::make_unique<Obstacle>(kNoteLevel, TBounds{0.0f, 0.0f, side * 6.0f, side * 6.0f}));
        f.add(1, std::make_unique<Obstacle>(kNoteLevel, TBounds{20.0f, 20.0f, side * 3.0f, side * 3.0f}));
        const float y = kCenter + side * 5.0f;
        Line_item* slur = f.addLine(
            std::make_unique<Line_item>(9, 3000, 0, c.above, std::vector<TPoint>{{10.0f, y}, {30.0f, y}, {50.0f, y}}));
        slur->m_moves_ends = true;
        slur->m_adjust_y = 8.0f;
        f.stack(false);
        EXPECT_EQ(slur->m_start_adjust, c.start) << c.above;
        EXPECT_EQ(slur->m_end_adjust, c.end) << c.above;
        EXPECT_EQ(slur->m_adjust_y, 0.0f) << c.above;
    }
}

// A wedge below the staff between x0 and x1, 6 to 8 units under the centre.
std::unique_ptr<Line_item> wedgeBelow(std::int32_t objnum, std::int32_t level, float x0, float x1)
{
    const float top = kCenter - 6.0f;
    const float bottom = kCenter - 8.0f;
    return std::make_unique<Line_item>(
        objnum, level, 0, false, std::vector<TPoint>{{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}, {x0, top}});
}

// The same wedge above the staff, 6 to 8 units over the centre.
std::unique_ptr<Line_item> wedgeAbove(std::int32_t objnum, std::int32_t level, float x0, float x1)
{
    auto wedge = wedgeBelow(objnum, level, x0, x1);
    wedge->m_conn_above = true;
    for (TPoint& point : wedge->m_points)
        point.y = 2.0f * kCenter - point.y;
    return wedge;
}

TEST(LevelStacking, LinkedHairpinsMoveTogether)
{
    struct Case {
        const char* what;
        bool above;
        bool linked;
        float first;
        float second;
    };
    // Only the second wedge lies by a note reaching 12 from the centre on
    // its side: it must move 6 and half a space more.
    const Case cases[] = {
        {"below, linked: the first follows its partner", false, true, -7.0f, -7.0f},
        {"below, unlinked: only the second moves", false, false, 0.0f, -7.0f},
        {"above, linked: the first follows its partner", true, true, 7.0f, 7.0f},
        {"above, unlinked: only the second moves", true, false, 0.0f, 7.0f},
    };
    for (const Case& c : cases) {
        Level_fixture f(2);
        const TBounds note = c.above ? TBounds{2.0f, 8.0f, 12.0f, 10.0f} : TBounds{2.0f, 8.0f, -10.0f, -12.0f};
        f.add(1, std::make_unique<Obstacle>(kNoteLevel, note));
        Line_item* first = f.addLine(c.above ? wedgeAbove(21, 6300, 12.0f, 28.0f) : wedgeBelow(21, 6300, 12.0f, 28.0f));
        Line_item* second =
            f.addLine(c.above ? wedgeAbove(22, 6300, 30.0f, 40.0f) : wedgeBelow(22, 6300, 30.0f, 40.0f));
        first->m_link = c.linked ? 22 : 0;
        first->m_adjust_y = 5.0f;
        f.stack(false);
        EXPECT_EQ(first->m_adjust_y, c.first) << c.what;
        EXPECT_EQ(second->m_adjust_y, c.second) << c.what;
    }
}

// An obstacle and a line that count how often the stacking measures them.
class Counted_obstacle : public Obstacle {
public:
    using Obstacle::Obstacle;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative) override
    {
        ++m_asked;
        Obstacle::getBounds(ctx, bounds, relative);
    }
    int m_asked = 0;
};

class Counted_line : public Line_item {
public:
    using Line_item::Line_item;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override
    {
        ++m_drawn;
        Line_item::draw(ctx, options);
    }
    int m_drawn = 0;
};

TEST(LevelStacking, WhatNoLevelMovesIsMeasuredOnceAndAMovedPartnerEachTime)
{
    struct Case {
        const char* what;
        bool linked;
        float wedge;
        float text;
        int drawn;
    };
    // A wedge below the base level under the first frame, a hairpin of a
    // level above it by a note reaching 12 under the centre in the second,
    // and a text of a higher level over the wedge. Linked, the wedge moves
    // with the hairpin and the text must clear it where it went.
    const Case cases[] = {
        {"unlinked: the wedge stays and is drawn once", false, 0.0f, -1.0f, 1},
        {"linked: the text clears the wedge where the hairpin took it", true, -7.0f, -8.0f, 4},
    };
    for (const Case& c : cases) {
        Level_fixture f(2);
        auto* note = f.add(1, std::make_unique<Counted_obstacle>(kNoteLevel, TBounds{2.0f, 8.0f, -10.0f, -12.0f}));
        auto* wedge = static_cast<Counted_line*>(f.addLine(std::make_unique<Counted_line>(
            21, 60, 0, false,
            std::vector<TPoint>{{12.0f, kCenter - 6.0f}, {28.0f, kCenter - 6.0f}, {28.0f, kCenter - 8.0f}})));
        Line_item* hairpin = f.addLine(wedgeBelow(22, 6300, 30.0f, 40.0f));
        hairpin->m_link = c.linked ? 21 : 0;
        Text_item* text = f.add(0, textBelow(7400));
        f.stack(false);
        EXPECT_EQ(wedge->m_adjust_y, c.wedge) << c.what;
        EXPECT_EQ(text->m_y_offset, c.text) << c.what;
        EXPECT_EQ(wedge->m_drawn, c.drawn) << c.what;
        // Two levels look at the note: it is measured for the first only.
        EXPECT_EQ(note->m_asked, 1) << c.what;
    }
}

// A connector that answers to a kind (a slur or a beam) or not, counts its
// drawings, and leaves the context as a slur's drawing does: its staff
// index, and the frame of an end it finds a note for (the start's, then the
// end's). It reads nothing of the context.
class Kind_line : public Line_item {
public:
    Kind_line(std::int32_t objnum, std::int32_t level, bool above, std::vector<TPoint> points)
        : Line_item(objnum, level, 0, above, std::move(points))
    {}
    Score_connector* clone() const override { return new Kind_line(*this); }
    bool isSlur() const override { return m_kind == 1; }
    bool isBeam() const override { return m_kind == 2; }
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override
    {
        ++m_drawn;
        ctx.m_staff_idx = m_staff_idx;
        for (const Pos* end : {&m_start, &m_end}) {
            if (startObject(*ctx.m_system) != nullptr && end == &m_start)
                ctx.m_frame = ctx.m_system->getFrame(end->cp_nframe);
            if (endObject(*ctx.m_system) != nullptr && end == &m_end)
                ctx.m_frame = ctx.m_system->getFrame(end->cp_nframe);
        }
        Line_item::draw(ctx, options);
    }
    // 1: a slur, 2: a beam, 0: neither.
    int m_kind = 0;
    int m_drawn = 0;
};

// A connector that notes the context's frame and staff index each time it
// is drawn: what the connectors drawn before it left there.
class Context_reader : public Line_item {
public:
    using Line_item::Line_item;
    Score_connector* clone() const override { return new Context_reader(*this); }
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override
    {
        m_seen.emplace_back(ctx.m_frame, ctx.m_staff_idx);
        Line_item::draw(ctx, options);
    }
    std::vector<std::pair<const Score_frame*, std::uint32_t>> m_seen;
};

// Three frames of one staff: a note in each, a beam under the base level,
// slurs at level 3000 (one left where it is, one that must move clear of a
// deep note, one whose end has no note), a connector of level 5000 drawn
// after the slur that stays, and texts of two higher levels.
struct Kept_fixture : Level_fixture {
    Kind_line* beam;
    Kind_line* still;
    Kind_line* moved;
    Kind_line* free_end;
    Context_reader* reader;
    Text_item* low_text;
    Text_item* high_text;

    explicit Kept_fixture(bool kinds) : Level_fixture(3)
    {
        add(0, std::make_unique<Obstacle>(kNoteLevel, TBounds{2.0f, 4.0f, 3.0f, -3.0f}));
        add(1, std::make_unique<Obstacle>(kNoteLevel, TBounds{2.0f, 4.0f, 3.0f, -12.0f}));
        add(2, std::make_unique<Obstacle>(kNoteLevel, TBounds{2.0f, 4.0f, 3.0f, -3.0f}));
        const auto anchored = [&](Kind_line* line, std::uint16_t from, std::uint16_t to) {
            line->m_start = Score_connector::Pos{from, 0, 0, Score_pos{0, 0, 1, 0}};
            line->m_end = Score_connector::Pos{to, 0, 0, Score_pos{0, 0, 1, 0}};
            return line;
        };
        const auto line = [&](std::int32_t objnum, std::int32_t level, bool above, std::vector<TPoint> points) {
            return static_cast<Kind_line*>(
                addLine(std::make_unique<Kind_line>(objnum, level, above, std::move(points))));
        };
        // Under the staff from the first note to the deep one.
        beam = anchored(line(1, 60, false, {{12.0f, kCenter - 8.0f}, {32.0f, kCenter - 9.0f}}), 0, 1);
        free_end = line(2, 3000, false, {{30.0f, kCenter - 9.0f}, {45.0f, kCenter - 10.0f}, {60.0f, kCenter - 9.0f}});
        free_end->m_start = Score_connector::Pos{1, 0, 0, Score_pos{0, 0, 1, 0}};
        // Over the notes, its ends half a space above the outer ones.
        still = anchored(
            line(3, 3000, true, {{12.0f, kCenter + 4.0f}, {33.0f, kCenter + 5.0f}, {54.0f, kCenter + 4.0f}}), 0, 2);
        reader = static_cast<Context_reader*>(addLine(std::make_unique<Context_reader>(
            4, 5000, 0, true, std::vector<TPoint>{{14.0f, kCenter + 20.0f}, {20.0f, kCenter + 20.0f}})));
        // Under the notes, across the deep one.
        moved = anchored(
            line(5, 3000, false, {{12.0f, kCenter - 4.0f}, {33.0f, kCenter - 5.0f}, {54.0f, kCenter - 4.0f}}), 0, 2);
        for (const auto& connector : system.m_connectors) {
            connector->m_part_id = 1;
            connector->m_staff_num = 1;
        }
        for (Kind_line* each : {still, moved, free_end})
            each->m_moves_ends = true;
        if (kinds) {
            beam->m_kind = 2;
            for (Kind_line* each : {still, moved, free_end})
                each->m_kind = 1;
        }
        low_text = add(1, textBelow(7300));
        high_text = add(1, std::make_unique<Text_item>(7400, kAbove, TBounds{1.0f, 5.0f, 5.0f, 3.0f}, 3.0f));
    }
};

std::uint32_t bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// An arrange keeps the outlines of slurs and beams, which nothing moves once
// their own level is stacked, for the levels above and for the boxes'
// growth; its results are those of drawing them every time, to the bit.
TEST(LevelStacking, ArrangeDrawsAKeptSlurOrBeamOnceAndPlacesAllAsEver)
{
    Kept_fixture kept(true);
    Kept_fixture drawn(false);
    kept.system.arrange(nullptr, kept.layout);
    drawn.system.arrange(nullptr, drawn.layout);

    // The stacking's results.
    EXPECT_EQ(bits(kept.low_text->m_y_offset), bits(drawn.low_text->m_y_offset));
    EXPECT_EQ(bits(kept.high_text->m_y_offset), bits(drawn.high_text->m_y_offset));
    EXPECT_NE(drawn.moved->m_adjust_y, 0.0f) << "the fixture's moved slur moves as a whole";
    EXPECT_EQ(drawn.still->m_adjust_y, 0.0f) << "the fixture's other slur does not";
    const std::pair<Kind_line*, Kind_line*> lines[] = {
        {kept.beam, drawn.beam}, {kept.still, drawn.still}, {kept.moved, drawn.moved}, {kept.free_end, drawn.free_end}};
    for (const auto& [a, b] : lines) {
        EXPECT_EQ(bits(a->m_adjust_y), bits(b->m_adjust_y)) << a->m_score_objnum;
        EXPECT_EQ(bits(a->m_start_adjust), bits(b->m_start_adjust)) << a->m_score_objnum;
        EXPECT_EQ(bits(a->m_end_adjust), bits(b->m_end_adjust)) << a->m_score_objnum;
    }
    // The boxes' growth, and the staves' stacking after it.
    for (std::size_t f = 0; f < kept.system.m_frames.size(); ++f) {
        const Score_box& a = kept.system.m_frames[f].m_boxes[0];
        const Score_box& b = drawn.system.m_frames[f].m_boxes[0];
        EXPECT_EQ(bits(a.m_above), bits(b.m_above)) << "frame " << f;
        EXPECT_EQ(bits(a.m_below), bits(b.m_below)) << "frame " << f;
    }
    EXPECT_EQ(bits(kept.system.m_staves[0].m_center), bits(drawn.system.m_staves[0].m_center));
    // The connector drawn after the kept slur finds the context as the
    // slur's drawing would have left it.
    ASSERT_EQ(kept.reader->m_seen.size(), drawn.reader->m_seen.size());
    for (std::size_t i = 0; i < kept.reader->m_seen.size(); ++i) {
        const auto frameIndex = [](const Level_fixture& f, const Score_frame* frame) {
            return frame == nullptr ? -1 : static_cast<int>(frame - f.system.m_frames.data());
        };
        EXPECT_EQ(frameIndex(kept, kept.reader->m_seen[i].first), frameIndex(drawn, drawn.reader->m_seen[i].first))
            << "drawing " << i;
        EXPECT_EQ(kept.reader->m_seen[i].second, drawn.reader->m_seen[i].second) << "drawing " << i;
    }

    // Drawn every time: the beam for the first level above it and for the
    // boxes; each slur for its own level (twice), for the three levels above
    // it and for the boxes.
    EXPECT_EQ(drawn.beam->m_drawn, 2);
    EXPECT_EQ(drawn.still->m_drawn, 6);
    EXPECT_EQ(drawn.moved->m_drawn, 6);
    // Kept: the beam once; the slur left where its own level placed it
    // twice; the moved one once more, at the first level above it; the one
    // whose end has no note moves its own adjustment as it draws, and is
    // drawn every time.
    EXPECT_EQ(kept.beam->m_drawn, 1);
    EXPECT_EQ(kept.still->m_drawn, 2);
    EXPECT_EQ(kept.moved->m_drawn, 3);
    EXPECT_EQ(kept.free_end->m_drawn, drawn.free_end->m_drawn);
}

// Outside an arrange the stacking keeps nothing for later: a second
// stacking and the boxes' growth draw again.
TEST(LevelStacking, StackingAloneKeepsNoOutlineForLater)
{
    Kept_fixture f(true);
    f.system.stackLevels(nullptr, f.layout, false);
    const int beam = f.beam->m_drawn;
    const int slur = f.still->m_drawn;
    f.system.growBoxesByConnectors(nullptr, f.layout);
    EXPECT_EQ(f.beam->m_drawn, beam + 1);
    EXPECT_EQ(f.still->m_drawn, slur + 1);
    f.system.stackLevels(nullptr, f.layout, false);
    EXPECT_EQ(f.still->m_drawn, slur + 1 + slur);
}

// The heights of an object that no level moves, measured for the stacking,
// grow its box too: it is measured once in an arrange.
TEST(LevelStacking, ArrangeGrowsTheBoxesByTheBoundsTheStackingMeasured)
{
    Level_fixture f(1);
    auto* note = f.add(0, std::make_unique<Counted_obstacle>(kNoteLevel, TBounds{0.0f, 6.0f, 14.0f, -9.0f}));
    f.add(0, textBelow(7300));
    f.system.arrange(nullptr, f.layout);
    EXPECT_EQ(note->m_asked, 1);
    EXPECT_EQ(f.system.m_frames[0].m_boxes[0].m_above, 14.0f);
    EXPECT_EQ(f.system.m_frames[0].m_boxes[0].m_below, -11.0f);
    // Grown alone, the boxes ask the object again.
    f.system.growBoxesByObjects(nullptr, f.layout);
    EXPECT_EQ(note->m_asked, 2);
}

TEST(LevelStacking, ContinuousPassLeavesConnectorsBelowTheLinedUpLevels)
{
    struct Case {
        const char* what;
        std::int32_t level;
        bool continuous_pass;
        float adjust;
    };
    const Case cases[] = {
        {"continuous pass, level 6300: untouched", 6300, true, 3.0f},
        {"first pass, level 6300: moved", 6300, false, -7.0f},
        {"continuous pass, level 7150: moved", 7150, true, -7.0f},
        {"continuous pass, level 7160: moved", 7160, true, -7.0f},
    };
    for (const Case& c : cases) {
        Level_fixture f(1);
        f.layout.m_page_mode = kPageModeContinuous;
        f.add(0, std::make_unique<Obstacle>(kNoteLevel, TBounds{2.0f, 8.0f, -10.0f, -12.0f}));
        Line_item* wedge = f.addLine(wedgeBelow(21, c.level, 10.0f, 30.0f));
        wedge->m_adjust_y = 3.0f;
        f.stack(c.continuous_pass);
        EXPECT_EQ(wedge->m_adjust_y, c.adjust) << c.what;
    }
}

TEST(LevelStacking, FirstPassClearsTheDynamicsLinesOfLevel6300)
{
    struct Case {
        bool continuous_pass;
        std::int32_t level;
        bool cleared;
    };
    const Case cases[] = {{false, 6300, true}, {true, 6300, false}, {false, 6301, false}};
    for (const Case& c : cases) {
        Level_fixture f(1);
        Line_item* wedge = f.addLine(wedgeBelow(21, c.level, 10.0f, 30.0f));
        wedge->m_line = 4;
        wedge->m_squeeze_start = 9.0f;
        wedge->m_squeeze_end = 8.0f;
        Text_item* dynamic = f.add(0, textBelow(c.level));
        dynamic->m_line = 4;
        f.stack(c.continuous_pass);
        EXPECT_EQ(wedge->m_line, c.cleared ? 0 : 4) << c.level << c.continuous_pass;
        EXPECT_EQ(wedge->m_squeeze_start, c.cleared ? 0.0f : 9.0f) << c.level << c.continuous_pass;
        EXPECT_EQ(wedge->m_squeeze_end, c.cleared ? 0.0f : 8.0f) << c.level << c.continuous_pass;
        EXPECT_EQ(dynamic->m_line, c.cleared ? 0 : 4) << c.level << c.continuous_pass;
    }
}

TEST(LevelStacking, ContinuousStripLinesUpAcrossChunks)
{
    struct Case {
        const char* what;
        bool row_valid;
        float offset;
    };
    const Case cases[] = {
        {"an invalid row takes the strip's farthest offset", false, -4.0f},
        {"a valid row is left as the first pass placed it", true, 0.0f},
    };
    for (const Case& c : cases) {
        Level_fixture first(1);
        first.layout.m_page_mode = kPageModeContinuous;
        first.add(0, deepNote());
        first.add(0, textBelow(7150));
        first.stack(false);
        first.system.recordContinuousLevels(nullptr, first.layout);
        // The row the first chunk made stays open for the others.
        ASSERT_TRUE(first.layout.isContinuousMapInvalid(0)) << c.what;

        // The second chunk of the strip, laid out with the first's layout.
        Level_fixture second(1);
        Text_item* text = second.add(0, textBelow(7150));
        second.system.stackLevels(nullptr, first.layout, false);
        second.system.recordContinuousLevels(nullptr, first.layout);
        float stored = 0.0f;
        ASSERT_TRUE(first.layout.continuousExtent(0, kBelow, 7150, stored));
        EXPECT_EQ(stored, -4.0f) << c.what;
        if (c.row_valid)
            first.layout.markContinuousMapsValid();
        second.system.stackLevels(nullptr, first.layout, true);
        EXPECT_EQ(text->m_y_offset, c.offset) << c.what;
    }
}

TEST(LevelStacking, RecordsOnlyLinedUpLevelsOfInvalidShownRows)
{
    Level_fixture f(1);
    f.layout.m_page_mode = kPageModeContinuous;
    Text_item* lined = f.add(0, textBelow(7150));
    Text_item* other = f.add(0, textBelow(7300));
    lined->m_min_y_offset = -3.0f;
    other->m_min_y_offset = -5.0f;
    f.system.recordContinuousLevels(nullptr, f.layout);
    float y = 0.0f;
    EXPECT_TRUE(f.layout.continuousExtent(0, kBelow, 7150, y));
    EXPECT_EQ(y, -3.0f);
    EXPECT_FALSE(f.layout.continuousExtent(0, kBelow, 7300, y));

    // A valid row keeps what it holds.
    f.layout.markContinuousMapsValid();
    lined->m_min_y_offset = -9.0f;
    f.system.recordContinuousLevels(nullptr, f.layout);
    EXPECT_TRUE(f.layout.continuousExtent(0, kBelow, 7150, y));
    EXPECT_EQ(y, -3.0f);
}

}  // namespace

// The connectors listed for each staff are those connectorOnStaff puts on
// it, in their order: by staff index, by part and staff number (the first
// such staff), by both on two staves, on none.
TEST(LevelStacking, ConnectorsByStaffMatchConnectorOnStaff)
{
    Score_system system;
    for (const std::int32_t part : {1, 2, 2}) {
        Score_sys_staff staff;
        staff.m_part_id = part;
        staff.m_staff_num = 1;
        system.appendStaff(staff);
    }
    const auto line = [&system](std::int32_t objnum, std::uint16_t staff_idx, std::int32_t part_id) {
        auto item = std::make_unique<Line_item>(objnum, 60, staff_idx, true, std::vector<TPoint>{});
        item->m_part_id = part_id;
        item->m_staff_num = 1;
        system.m_connectors.push_back(std::move(item));
    };
    line(1, 2, 1);
    line(2, Score_connector::kNoStaff, 2);
    system.m_connectors.push_back(nullptr);
    line(3, 9, 7);
    line(4, 0, 1);
    line(5, 1, 2);

    const std::vector<std::vector<Score_connector*>> by_staff = system.connectorsByStaff();
    ASSERT_EQ(by_staff.size(), 3u);
    for (std::int32_t staff = 0; staff < 3; ++staff) {
        std::vector<Score_connector*> expected;
        for (const auto& connector : system.m_connectors)
            if (connector && system.connectorOnStaff(*connector, staff))
                expected.push_back(connector.get());
        EXPECT_EQ(by_staff[static_cast<std::size_t>(staff)], expected) << "staff " << staff;
    }
    const auto objnums = [](const std::vector<Score_connector*>& list) {
        std::vector<std::int32_t> numbers;
        for (const Score_connector* connector : list)
            numbers.push_back(connector->m_score_objnum);
        return numbers;
    };
    EXPECT_EQ(objnums(by_staff[0]), (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(objnums(by_staff[1]), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(objnums(by_staff[2]), (std::vector<std::int32_t>{1}));
}

// A system of more staves than a byte counts: a connector on staff 299 is
// listed on it alone, not also on staff 43 (299 less 256); an index from
// kNoStaff on is none.
TEST(LevelStacking, ConnectorsKeepStaffIndexesPastAByte)
{
    Score_system system;
    for (std::int32_t part = 1; part <= 300; ++part) {
        Score_sys_staff staff;
        staff.m_part_id = part;
        staff.m_staff_num = 1;
        system.appendStaff(staff);
    }
    for (const std::int32_t staff_idx : {43, 255, 299}) {
        auto item = std::make_unique<Line_item>(staff_idx, 60, Score_connector::staffIndexOf(staff_idx), true,
                                                std::vector<TPoint>{});
        item->m_part_id = staff_idx + 1;
        item->m_staff_num = 1;
        system.m_connectors.push_back(std::move(item));
    }
    const std::vector<std::vector<Score_connector*>> by_staff = system.connectorsByStaff();
    ASSERT_EQ(by_staff.size(), 300u);
    for (std::size_t staff = 0; staff < by_staff.size(); ++staff) {
        const bool has = staff == 43 || staff == 255 || staff == 299;
        ASSERT_EQ(by_staff[staff].size(), has ? 1u : 0u) << "staff " << staff;
        if (has) {
            EXPECT_EQ(by_staff[staff][0]->m_score_objnum, static_cast<std::int32_t>(staff));
        }
    }
    struct Case {
        std::int32_t index;
        std::uint16_t held;
    };
    for (const Case& c :
         {Case{-1, Score_connector::kNoStaff}, Case{0, 0}, Case{255, 255}, Case{299, 299}, Case{0xFFFE, 0xFFFE},
          Case{0xFFFF, Score_connector::kNoStaff}, Case{70000, Score_connector::kNoStaff}}) {
        EXPECT_EQ(Score_connector::staffIndexOf(c.index), c.held) << c.index;
    }
}
