// Repeat endings: the number text, what the builder reads from a region,
// the bracket's drawing and outline, the id that pick mode paints, the
// vertical drag and the archived form.
#include "score_obj/score_con_ending.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/document/score_document.h"
#include "score/layout/score_drag_info.h"
#include "score_obj/score_connectors_archive.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/score_log_capture.h"
#include "tests/score_obj/endings_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace endings_test;

// Ending regions as the repeat-ending list gives them: a start, and the end
// of the measure before the closing repeat.
class Ending_bench : public Endings_bench {
public:
    // Builds the packet pair for one bracket on top of region(). The object number 61 is fixed so
    // that the build tests can recognise it in m_score_objnum. The setters return 0 on success.
    // The checks are EXPECT because an ASSERT returns without a value, which does not compile in a
    // function that returns one.
    TRegion_pair endingRegion(Score_pos start, Score_pos end, std::int32_t repeats = 2) const
    {
        TRegion_pair r = region(PACKET_SECTION_REPEAT, start, end);
        EXPECT_EQ(r.m_start_pkt.setUInt32(PROP_SCORE_OBJNUM, 61), 0);
        EXPECT_EQ(r.m_start_pkt.setUInt32(PROP_NUMBER_OF_REPEATS, static_cast<std::uint32_t>(repeats)), 0);
        return r;
    }
    // Always builds on the first staff of the bench's system and hands a null result on, so a
    // caller has to test the pointer before it uses the ending.
    std::unique_ptr<Score_con_ending> build(const TRegion_pair& r) const
    {
        return Score_con_ending::build(document, layout, system, system.m_staves[0], r);
    }
    Score_document document;
};

// The last position of a measure: kMeasureEndCount as the count, over a divisor of 1. A start at
// count 0 together with this end covers the whole measure and builds a first ending, whereas a
// start and end that are equal build an end ending.
Score_pos measureEnd(std::uint32_t marker)
{
    return Score_pos(marker, kMeasureEndCount, 1, 0);
}

// A first ending lists the repeats from 1 to n - 1 and an end ending just n, so 3 repeats give "1,
// 2." and "3.". With 1 repeat or fewer a first ending has nothing to list and the closing full
// stop remains alone.
TEST(EndingText, NumbersForTheRepeats)
{
    struct Case {
        std::int32_t repeats;
        bool end_ending;
        const char16_t* text;
    };
    const Case cases[] = {
        {2, false, u"1."},
        {2, true, u"2."},
        {3, false, u"1, 2."},
        {3, true, u"3."},
        // Seven numbers still fit; an eighth cuts the list after the 7.
        {8, false, u"1, 2, 3, 4, 5, 6, 7."},
        {9, false, u"1, 2, 3, 4, 5, 6, 7, ..."},
        {10, false, u"1, 2, 3, 4, 5, 6, 7, ..."},
        {1, false, u"."},
        {0, false, u"."},
        {-4, false, u"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << (c.end_ending ? " end" : " first"));
        EXPECT_EQ(Score_con_ending::endingText(c.repeats, c.end_ending), c.text);
    }
}

// Frames are indices into the system's measures 11, 12 and 13, so measure 12 is frame 1. A region
// that reaches outside is cut to the nearest frame and a flag remembers the cut: from measure 9 to
// the end of 11 gives frames 0 and 0 with m_extends_before_system set.
TEST(EndingBuild, ReadsTheRegion)
{
    struct Case {
        const char* shows;
        Score_pos start;
        Score_pos end;
        std::int32_t repeats;
        bool ending_end;
        // Opposite to before in each row. The measure alone does not decide it: the grace row
        // starts in measure 11 and gets frame 0, yet counts as coming from before the system.
        bool starts_in;
        bool before;
        bool after;
        std::uint16_t start_frame;
        std::uint16_t end_frame;
        const char16_t* text;
    };
    const Case cases[] = {
        {"a first ending over measure 11", Score_pos(11, 0, 1), measureEnd(11), 2, false, true, false, false, 0, 0,
         u"1."},
        {"start and end on one position make an end ending over that measure", Score_pos(12, 0, 1), Score_pos(12, 0, 1),
         2, true, true, false, false, 1, 1, u"2."},
        {"from an earlier system: the first measure frame", Score_pos(9, 0, 1), measureEnd(11), 3, false, false, true,
         false, 0, 0, u"1, 2."},
        {"into a later system: the last measure frame", Score_pos(13, 0, 1), measureEnd(15), 10, false, true, false,
         true, 2, 2, u"1, 2, 3, 4, 5, 6, 7, ..."},
        {"a grace position ahead of the first beat counts as before", Score_pos(11, 0, 1, 1), measureEnd(12), 2, false,
         false, true, false, 0, 1, u"1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // A fresh bench for each row, so that no row depends on what an earlier build left behind.
        Ending_bench bench;
        const auto e = bench.build(bench.endingRegion(c.start, c.end, c.repeats));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_ending_end, c.ending_end);
        EXPECT_EQ(e->m_starts_in_system, c.starts_in);
        EXPECT_EQ(e->m_extends_before_system, c.before);
        EXPECT_EQ(e->m_extends_after_system, c.after);
        EXPECT_EQ(e->m_start.cp_nframe, c.start_frame);
        EXPECT_EQ(e->m_end.cp_nframe, c.end_frame);
        EXPECT_EQ(e->m_ending_text, c.text);
        // A first ending marks the playback flow even where only a part of it lies in this system;
        // an end ending does not.
        EXPECT_EQ(e->marksPlaybackFlow(), !c.ending_end);
        // From here on the expected values are the same for each row. 61 comes from
        // endingRegion(), which sets no staff distance, so the bracket gets 4 spaces and the
        // distance does not count as fixed.
        EXPECT_EQ(e->m_score_objnum, 61);
        EXPECT_TRUE(e->m_conn_above);
        EXPECT_EQ(e->m_part_id, 1);
        EXPECT_EQ(e->m_staff_num, 1);
        EXPECT_EQ(e->m_staff_idx, 0);
        EXPECT_TRUE(e->isLevelInRange(11, 0));
        EXPECT_TRUE(e->isSystemWide());
        EXPECT_STREQ(e->typeName(), "ending");
        EXPECT_FLOAT_EQ(e->m_staff_dis, 4.0f);
        EXPECT_FLOAT_EQ(e->m_fixed_staff_dis, 0.0f);
    }
    // An end ending's end is the end of its measure.
    Ending_bench bench;
    const auto e = bench.build(bench.endingRegion(Score_pos(12, 0, 1), Score_pos(12, 0, 1)));
    ASSERT_NE(e, nullptr);
    // The region ended at count 0 of measure 12, so build() has to replace the end. Kept as given,
    // the bracket would start and end on one position.
    EXPECT_TRUE(positionsEqual(e->m_end.cp_pos, measureEnd(12)));
}

// Does not use endingRegion(), which would set the two properties whose absence is tested here. A
// distance in the packet also turns m_fixed_staff_dis from 0 to 1, and that makes draw() ignore
// m_adjust_y.
TEST(EndingBuild, DefaultsAndStaffDistanceFromThePacket)
{
    Ending_bench bench;
    TRegion_pair r = bench.region(PACKET_SECTION_REPEAT, Score_pos(11, 0, 1), measureEnd(11));
    ASSERT_EQ(r.m_start_pkt.setFloat(PROP_STAFF_DISTANCE, 6.5f), 0);
    const auto e = bench.build(r);
    ASSERT_NE(e, nullptr);
    // Without "Number of repeats" two are assumed; without "Score objnum" 0.
    EXPECT_EQ(e->m_ending_text, u"1.");
    EXPECT_EQ(e->m_score_objnum, 0);
    EXPECT_FLOAT_EQ(e->m_staff_dis, 6.5f);
    EXPECT_FLOAT_EQ(e->m_fixed_staff_dis, 1.0f);
}

// In both cases build() returns null instead of a half-filled ending, so null is a regular result
// that callers have to expect.
TEST(EndingBuild, RefusesASystemWithoutMeasuresAndADivisorOfZero)
{
    Ending_bench bench;
    Score_system empty;
    Score_sys_staff staff;
    EXPECT_EQ(Score_con_ending::build(bench.document, bench.layout, empty, staff,
                                      bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11))),
              nullptr);
    // The capture starts after the refusal of the empty system, so the single text counted below
    // belongs to the zero divisor alone.
    const Score_log_capture log;
    EXPECT_EQ(bench.build(bench.endingRegion(Score_pos(11, 1, 0), measureEnd(11))), nullptr);
    EXPECT_EQ(log.texts().size(), 1u);
}

// A row's name is the trace label and also the name handed to matchesGolden(), so a row and its
// stored dump have to be renamed together. The rows cover a bracket that lies wholly in the
// system, an end ending, and a bracket cut at either side.
TEST(EndingDraw, GoldenDumps)
{
    struct Case {
        const char* name;
        Score_pos start;
        Score_pos end;
        std::int32_t repeats;
    };
    const Case cases[] = {
        {"ending_first_of_two", Score_pos(11, 0, 1), measureEnd(11), 2},
        {"ending_end_without_right_hook", Score_pos(12, 0, 1), Score_pos(12, 0, 1), 2},
        {"ending_continued_from_earlier_system", Score_pos(9, 0, 1), measureEnd(11), 3},
        {"ending_into_later_system", Score_pos(13, 0, 1), measureEnd(15), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ending_bench bench;
        const auto e = bench.build(bench.endingRegion(c.start, c.end, c.repeats));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(matchesGolden(c.name, bench.drawn(*e)));
    }
}

// The outline is a closed path of five points: bottom left, bottom right, top right, top left and
// the first again. Its right edge is 110 + 2 * 1 + 0.25 = 112.25. The compact form starts at 10 +
// 2.5 = 12.5 and ends two spaces of 5 further on, at 22.5.
TEST(EndingDraw, OutlineFullAndCompact)
{
    struct Case {
        const char* shows;
        bool compact;
        float x0;
        float x1;
    };
    // The first ending of two over measure 11: 10 to 110 and the room for a
    // repeat barline (2 dot gaps of 1 and half a 0.5 barline).
    const Case cases[] = {
        {"the whole bracket", false, 10.0f, 112.25f},
        {"compact: two spaces from half a space in", true, 12.5f, 22.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Ending_bench bench;
        const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
        ASSERT_NE(e, nullptr);
        Score_draw_opts options;
        options.m_outline_only = true;
        options.m_compact_outline = c.compact;
        e->draw(bench.ctx, options);
        // Line 4 spaces over the top line (y 10), hooks 2 spaces down.
        const TPoint expected[] = {{c.x0, 20.0f}, {c.x1, 20.0f}, {c.x1, 30.5f}, {c.x0, 30.5f}, {c.x0, 20.0f}};
        // The heights follow from a space of 5: the line is at 10 + 4 * 5 = 30, the hooks end at
        // 30 - 2 * 5 = 20, and the outline goes 0.5 above the line. The size is asserted first
        // because the loop indexes the points without a bounds check.
        ASSERT_EQ(options.m_outline.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(options.m_outline[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(options.m_outline[i].y, expected[i].y) << i;
        }
    }
}

TEST(EndingDraw, MissingFrames)
{
    Ending_bench bench;
    const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
    ASSERT_NE(e, nullptr);
    // Each call uses new options, so points left by an earlier draw cannot be taken for the result
    // of this one.
    const auto outline = [&]() {
        Score_draw_opts options;
        options.m_outline_only = true;
        e->draw(bench.ctx, options);
        return options.m_outline;
    };
    // Without an end frame the bracket runs to the end of the last marked
    // frame, which is the system's last: no room for a repeat barline.
    e->m_end.cp_nframe = Score_connector::Pos::kNoFrame;
    const std::vector<TPoint> to_last = outline();
    ASSERT_EQ(to_last.size(), 5u);
    // 310 is the right edge of measure 13. With the room for a repeat barline the value would be
    // 312.25.
    EXPECT_FLOAT_EQ(to_last[1].x, 310.0f);
    // Without a start frame nothing is drawn or outlined.
    e->m_start.cp_nframe = 7;
    // Index 7 lies beyond the system's three measure frames, so an index that matches no frame is
    // treated as a missing one. The drawing is checked as well, since an empty outline alone would
    // not show that no stroke is issued.
    EXPECT_TRUE(outline().empty());
    EXPECT_EQ(bench.drawn(*e).find("stroke"), std::string::npos);
}

// The adjustment is in units and comes on top of the distance: 10 + 4 * 5 + 3 = 33. Beside a fixed
// distance it is ignored but stays stored. The fixed state is therefore taken back before
// resetAdjustY(), so that the final 30 is due to the reset.
TEST(EndingDraw, AdjustmentCountsOnlyWithoutAFixedDistance)
{
    Ending_bench bench;
    const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
    ASSERT_NE(e, nullptr);
    e->adjustY(3.0f);
    const auto lineY = [&]() {
        Score_draw_opts options;
        options.m_outline_only = true;
        e->draw(bench.ctx, options);
        // Point 2 is the top right corner, half a unit above the line. at() throws on an empty
        // outline, so a bracket that is not outlined fails here instead of being read past its
        // end.
        return options.m_outline.at(2).y - 0.5f;
    };
    EXPECT_FLOAT_EQ(lineY(), 33.0f);
    e->m_fixed_staff_dis = 1.0f;
    EXPECT_FLOAT_EQ(lineY(), 30.0f);
    e->m_fixed_staff_dis = 0.0f;
    e->resetAdjustY();
    EXPECT_FLOAT_EQ(lineY(), 30.0f);
}

// A screen surface that keeps the output elements it is given.
class Element_recorder : public Canvas_output_tsk {
public:
    Element_recorder(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}
    // Notes the element and then passes it on, so the surface still sets its colour as usual. The
    // order in m_elements is the order of the calls.
    void setScreenColor(std::int32_t element) override
    {
        m_elements.push_back(element);
        Canvas_output_tsk::setScreenColor(element);
    }
    std::vector<std::int32_t> m_elements;
};

// The lists are compared whole and in order. A plain bracket sets its colour twice, and the second
// call, the barline colour, is the one that stays in force. For a selected or revealed bracket a
// second call would replace the colour that shows its state, so just one is allowed.
TEST(EndingDraw, BarlineColourOnlyInAPlainDrawing)
{
    struct Case {
        const char* shows;
        bool revealed;
        bool selected;
        std::vector<std::int32_t> elements;
    };
    // Barline 2, selected 26, revealed hidden 19.
    const Case cases[] = {
        {"plain: the default, then the barline colour", false, false, {kElementDefault, 2}},
        {"revealed hidden: that colour stays", true, false, {kElementRevealedHidden}},
        {"selected: that colour stays", false, true, {kElementSelectItem}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Ending_bench bench;
        const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
        ASSERT_NE(e, nullptr);
        e->setRevealed(c.revealed);
        Canvas_resources resources;
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            // The inner block ends the surface before its file is closed, and the context's canvas
            // pointer is cleared while the surface still exists, so nothing is left pointing at an
            // object that is gone.
            Element_recorder surface(&resources, file);
            bench.ctx.m_canvas = &surface;
            Score_draw_opts options;
            options.selected = c.selected;
            e->draw(bench.ctx, options);
            bench.ctx.m_canvas = nullptr;
            EXPECT_EQ(surface.m_elements, c.elements);
        }
        std::fclose(file);
    }
}

// A raster over the system: x 0..320, y -60..60, 4 pixels per unit.
constexpr float kPixels = 4.0f;
// In device pixels: 1280 wide and 480 high, with y from -240 to 240. The surface also gets the
// scale, which lets the probes below use the drawing's own units.
const Canvas_device_rect kPickRect{0, static_cast<std::int32_t>(-60 * kPixels),
                                   static_cast<std::int32_t>(320 * kPixels), static_cast<std::int32_t>(60 * kPixels)};

// The raster is cleared before the bracket is drawn, and a pixel that the bracket does not touch
// has to read back as id 0. The one bracket painted here is expected as id 1.
TEST(EndingDraw, PickModeReadsBackItsId)
{
    Ending_bench bench;
    const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
    ASSERT_NE(e, nullptr);
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, kPickRect, kPixels);
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    e->draw(bench.ctx, options);
    bench.ctx.m_canvas = nullptr;
    struct Probe {
        const char* part;
        float x;
        float y;
        std::uint16_t id;
    };
    // The hooks reach from y 20 to 30, so a probe at 24 hits them but finds nothing at x 60
    // between them. It is the strokes that can be picked, not the box around them.
    const Probe probes[] = {
        {"line", 60.0f, 30.0f, 1},
        {"left hook", 10.0f, 24.0f, 1},
        {"right hook", 112.25f, 24.0f, 1},
        {"under the line", 60.0f, 24.0f, 0},
        {"beyond the bracket", 200.0f, 30.0f, 0},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(surface.pickIdAt(p.x, p.y), p.id) << p.part;
}

// The new distance is (20 + adjustment + dy) / 5, held between 0 and 40. An adjustment of 5 and a
// move of 10 give 35 / 5 = 7; beside a fixed distance the 5 is left out and the result is 6. A
// move of -30 would give -2 and stops at 0.
TEST(EndingDrag, VerticalDistanceStopsAtZeroAndForty)
{
    struct Case {
        const char* shows;
        float adjust;
        bool fixed;
        float dy;
        float distance;
    };
    // The bracket starts 4 spaces (20 units) over the top line.
    const Case cases[] = {
        {"two spaces up", 0.0f, false, 10.0f, 6.0f},
        {"dragged below the staff stops at 0", 0.0f, false, -30.0f, 0.0f},
        {"dragged 60 spaces up stores 40", 0.0f, false, 300.0f, 40.0f},
        {"the grab includes the adjustment", 5.0f, false, 10.0f, 7.0f},
        {"but not beside a fixed distance", 5.0f, true, 10.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Ending_bench bench;
        const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
        ASSERT_NE(e, nullptr);
        e->adjustY(c.adjust);
        e->m_fixed_staff_dis = c.fixed ? 1.0f : 0.0f;
        Score_drag_info drag;
        drag.m_edited_packet = Core_packet(PACKET_SECTION_REPEAT);
        drag.m_dy = c.dy;
        e->dragpointDrop(bench.ctx, drag, 0);
        // After the drop the ending and the edited packet hold the same distance. It counts as
        // fixed whatever it was before, and no adjustment remains beside it.
        EXPECT_FLOAT_EQ(e->m_staff_dis, c.distance);
        EXPECT_FLOAT_EQ(e->m_fixed_staff_dis, 1.0f);
        EXPECT_FLOAT_EQ(e->m_adjust_y, 0.0f);
        // -1 lies outside the range of 0 to 40, so the row that expects 0 cannot pass on a
        // variable that was never written.
        float stored = -1.0f;
        ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_STAFF_DISTANCE, stored), 0);
        EXPECT_FLOAT_EQ(stored, c.distance);
        EXPECT_TRUE(drag.m_started);
        EXPECT_TRUE(drag.m_handled);
        EXPECT_TRUE(drag.m_changed);
    }
}

// A first move of 2 units is too small to start the drag, so the packet gets no distance and the
// ending keeps its 4 spaces. The move of 10 starts it and gives (20 + 10) / 5 = 6.
TEST(EndingDrag, SmallFirstMoveWaitsAndLaterMovesStartFromTheGrab)
{
    Ending_bench bench;
    const auto e = bench.build(bench.endingRegion(Score_pos(11, 0, 1), measureEnd(11)));
    ASSERT_NE(e, nullptr);
    Score_drag_info drag;
    drag.m_edited_packet = Core_packet(PACKET_SECTION_REPEAT);
    drag.m_dy = 2.0f;
    e->dragpointDrag(bench.ctx, drag);
    EXPECT_FALSE(drag.m_started);
    EXPECT_FALSE(drag.m_edited_packet.hasProperty(PROP_STAFF_DISTANCE));
    EXPECT_FLOAT_EQ(e->m_staff_dis, 4.0f);

    drag.m_dy = 10.0f;
    e->dragpointDrag(bench.ctx, drag);
    EXPECT_FLOAT_EQ(e->m_staff_dis, 6.0f);
    // Each move counts from where the gesture began, not from the last move.
    drag.m_dy = 15.0f;
    e->dragpointDrag(bench.ctx, drag);
    // (20 + 15) / 5 = 7. Counted from the height of 30 that the move before had reached, it would
    // be 45 / 5 = 9.
    EXPECT_FLOAT_EQ(e->m_staff_dis, 7.0f);
}

class EndingArchive : public testing::Test {
protected:
    // Runs once, before the first test of the suite, so the classes are registered by the time an
    // ending is saved and loaded through a pointer to its base class.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreConnectorArchiveClasses();
    }
};

TEST_F(EndingArchive, RoundTripsAsAPolymorphicPointer)
{
    auto e = std::make_unique<Score_con_ending>();
    e->m_score_objnum = 61;
    e->m_end = Score_connector::Pos{2, 0, 0, measureEnd(13)};
    e->m_ending_end = true;
    e->m_starts_in_system = true;
    // Three of the four flags are set and m_extends_before_system is not, so a flag that is stored
    // or read in the wrong place shows up after loading.
    e->m_extends_after_system = true;
    e->m_ending_text = u"1, 2.";
    e->m_staff_dis = 5.5f;
    e->m_fixed_staff_dis = 1.0f;
    e->m_adjust_y = -2.25f;
    Score_system system;
    system.m_connectors.push_back(std::move(e));

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(saveArchiveRecord(system, bytes, error)) << error;
    // The three floats end the archive, in member order.
    const float tail[] = {5.5f, 1.0f, -2.25f};
    ASSERT_GE(bytes.size(), sizeof tail);
    // Compares raw bytes and so pins the stored form, not just the values. If saving and loading
    // both changed the order of these floats, the round trip would still succeed but this check
    // would fail.
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof tail, tail, sizeof tail), 0);
    Score_system loaded;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_connectors.size(), 1u);
    // The list holds pointers to the base class, so the cast proves that loading created the
    // derived type again.
    const auto* back = dynamic_cast<const Score_con_ending*>(loaded.m_connectors[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 61);
    EXPECT_EQ(back->m_end.cp_nframe, 2);
    EXPECT_TRUE(back->m_ending_end);
    EXPECT_TRUE(back->m_starts_in_system);
    EXPECT_FALSE(back->m_extends_before_system);
    EXPECT_TRUE(back->m_extends_after_system);
    EXPECT_EQ(back->m_ending_text, u"1, 2.");
    EXPECT_FLOAT_EQ(back->m_staff_dis, 5.5f);
    EXPECT_FLOAT_EQ(back->m_fixed_staff_dis, 1.0f);
    EXPECT_FLOAT_EQ(back->m_adjust_y, -2.25f);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(saveArchiveRecord(loaded, again, error)) << error;
    // The second save has to match the first byte for byte, which also covers stored members that
    // the checks above do not name.
    EXPECT_EQ(again, bytes);
}

// The copy is held through the base class, as in a system's connector list. The cast gives null if
// clone() made anything other than an ending, and the compared values include members of the
// derived class as well as the shared ones.
TEST(EndingClone, CopiesEveryMember)
{
    Score_con_ending e;
    e.m_score_objnum = 9;
    e.m_ending_end = true;
    e.m_extends_before_system = true;
    e.m_ending_text = u"3.";
    e.m_staff_dis = 2.0f;
    e.m_adjust_y = 1.5f;
    const std::unique_ptr<Score_connector> copy(e.clone());
    const auto* c = dynamic_cast<const Score_con_ending*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_score_objnum, 9);
    EXPECT_TRUE(c->m_ending_end);
    EXPECT_TRUE(c->m_extends_before_system);
    EXPECT_EQ(c->m_ending_text, u"3.");
    EXPECT_FLOAT_EQ(c->m_staff_dis, 2.0f);
    EXPECT_FLOAT_EQ(c->m_adjust_y, 1.5f);
}

}  // namespace
