// Barlines: the runs of each "Show barlines" setting, the lines of each
// kind, the repeat text, the measure handle and its drag, the widths the
// barline frames take, and pick mode's ids.
#include "score_obj/score_con_barline.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/staff_space.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using score_obj_test::kSpace;
// Glyph-set metrics of the bench: barline, thick line, gap, dot gap.
constexpr float kThin = 0.5f;
constexpr float kThick = 2.0f;
constexpr float kGap = 1.0f;
constexpr float kDotGap = 1.5f;
// A five-line staff is 20 units high at space 5, so staves 60 apart leave a 40 unit gap. A line
// that joins two staves therefore always differs in length from one that stops at a single staff.
constexpr float kStaffStep = 60.0f;

// A staff of the bench: its part and how many staves the part has.
struct Staff_row {
    // The part's staff count is repeated on each of its rows: the two piano staves are {1, 2} and
    // {1, 2}. Rows of one part must stand next to each other, as in kEnsemble, to be expected as
    // one run.
    std::int32_t part;
    std::int32_t staff_count;
    // Zero means the staff is in no group; rows that share a nonzero number form one. The same
    // holds for mensurstrich_group below, which is kept apart from this one.
    std::int16_t barline_group = 0;
    bool hidden = false;
    std::int16_t mensurstrich_group = 0;
};

// Five-line staves 60 units apart from y 0 down, a measure frame (x 10,
// 100 wide), a barline frame (x 110, 10 wide) and a second measure.
class Barline_bench {
public:
    // The setting goes into the layout, where draw can find it. Cases that call barlineRuns
    // directly must pass the same value again, or the runs they compare would belong to another
    // setting than the lines drawn.
    explicit Barline_bench(const std::vector<Staff_row>& staves, std::uint32_t show = ENUM_SHOW_BARLINES_PARTS)
    {
        Canvas_glyphset& set = layout.m_glyphset;
        set.m_barline_thickness = kThin;
        set.m_thickline_thickness = kThick;
        set.m_thickline_gap = kGap;
        set.m_repeat_dot_gap = kDotGap;
        set.m_repeat_dot_thickness = 1.0f;
        // The notch counts in staff spaces: 2 x 5 = 10 units, which puts a repeat text at y 20
        // over a top line at y 10.
        set.m_ending_notch = 2.0f;
        layout.m_space_height = kSpace;
        layout.m_show_barlines = show;
        float center = 0.0f;
        for (const Staff_row& row : staves) {
            Score_sys_staff staff;
            staff.reset();
            staff.setLineCount(5);
            staff.m_part_id = row.part;
            // Also the piano's second staff gets number 1, so the cases tell staves apart by part
            // id, staff count and group numbers, not by this field.
            staff.m_staff_num = 1;
            staff.m_staff_count = row.staff_count;
            staff.m_barline_group = row.barline_group;
            staff.m_mensurstrich_group = row.mensurstrich_group;
            staff.m_is_hidden = row.hidden;
            staff.m_spc = kSpace;
            staff.m_line_spc = kSpace;
            staff.m_center = center;
            system.appendStaff(staff);
            // Page y grows upward, so going down the system means subtracting: the centres are 0,
            // -60, -120 and so on.
            center -= kStaffStep;
        }
        // The frames touch: 10 to 110, 110 to 120, 120 to 220. So x 110 is both the right edge of
        // measure frame 0 and the left edge of barline frame 1, and expected positions in both
        // kinds of case are counted from it.
        for (const auto& [x, width] : {std::pair{10.0f, 100.0f}, std::pair{110.0f, 10.0f}, std::pair{120.0f, 100.0f}}) {
            Score_frame frame;
            frame.m_x = x;
            frame.m_width = width;
            // One box per staff, hidden ones included, so that a staff index is also valid as a
            // box index.
            frame.resizeBoxes(staves.size());
            system.m_frames.push_back(std::move(frame));
        }
        // The context points at members of this same bench. A copy of the bench would carry
        // pointers to the first one's layout and system, so each case builds its bench in place
        // and keeps it there.
        ctx.m_layout = &layout;
        ctx.m_system = &system;
    }

    // Draws the barline once and returns the canvas calls as text. Set the barline's fields before
    // calling; the bench can be dumped again after a change.
    std::string dump(Score_draw_opts& options)
    {
        return dumpDrawing([&](Canvas_output& surface) {
            // The surface is lent for the length of this callback, so the context's pointer is set
            // just before the draw and cleared right after it.
            ctx.m_canvas = &surface;
            barline.draw(ctx, options);
            ctx.m_canvas = nullptr;
        });
    }

    Score_layout layout;
    Score_system system;
    Score_pasteup_ctx ctx;
    Score_con_barline barline;
};

// One x is enough because barlines are vertical. y0 is where the pen starts and y1 where it ends;
// the cases expect the upper end first, for dashes too.
struct Line {
    float x = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    float width = 0.0f;
};

// The stroked two-point paths of a dump with the line width in force.
std::vector<Line> strokedLines(const std::string& dump)
{
    // Lines come back in drawing order, and the cases index them by that order, so a change in the
    // order of strokes shows up as a failure even when the picture stays the same.
    std::vector<Line> lines;
    std::vector<std::pair<float, float>> points;
    // Kept outside the loop because a line width holds for later paths until another one is set,
    // whereas the points start afresh at each beginPath.
    float width = 0.0f;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        // Nested calls are indented in the dump; cutting the indent lets the exact comparisons and
        // the scan patterns start at the call's name.
        const std::string call = line.substr(line.find_first_not_of(' '));
        float x = 0.0f;
        float y = 0.0f;
        if (call == "beginPath")
            points.clear();
        else if (std::sscanf(call.c_str(), "setLineWidth (w=%f)", &width) == 1)
            continue;
        else if (std::sscanf(call.c_str(), "moveTo (x=%f,y=%f)", &x, &y) == 2 ||
                 std::sscanf(call.c_str(), "lineTo (x=%f,y=%f)", &x, &y) == 2)
            points.emplace_back(x, y);
        else if (std::sscanf(call.c_str(), "lineRel (x=%f,y=%f)", &x, &y) == 2 && !points.empty())
            points.emplace_back(points.back().first + x, points.back().second + y);
        else if (call == "stroke" && points.size() == 2)
            lines.push_back(Line{points[0].first, points[0].second, points[1].second, width});
    }
    // A path is kept only if it has exactly two points when stroked, so polygons, filled shapes
    // and text leave no entry here.
    return lines;
}

// A violin alone.
const std::vector<Staff_row> kOneStaff = {{2, 1}};
// A piano, a violin, and a flute and an oboe in barline group 1.
const std::vector<Staff_row> kEnsemble = {{1, 2}, {1, 2}, {2, 1}, {3, 1, 1}, {4, 1, 1}};

// Checks each setting twice: barlineRuns must return the expected staves, and a drawn single
// barline must produce one line per run with the same ends. The two checks together tie the
// drawing to the computed runs.
TEST(BarlineRuns, EachShowBarlinesSettingJoinsItsStaves)
{
    struct Case {
        const char* shows;
        std::uint32_t show;
        std::vector<Staff_row> staves;
        // First and last staff of each run, zero-based and both included, so {2, 2} is a run of
        // one staff.
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;
    };
    // In kEnsemble staves 0 and 1 are the piano, 2 the violin, 3 and 4 flute and oboe. "Single"
    // gives {2, 4} because it joins neighbours whose part has one staff and pays no heed to
    // barline group 1.
    const Case cases[] = {
        {"\"Parts\": the piano's two staves joined, every other part on its own",
         ENUM_SHOW_BARLINES_PARTS,
         kEnsemble,
         {{0, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"\"Single\": the one-staff parts joined, the piano on its own",
         ENUM_SHOW_BARLINES_SINGLE,
         kEnsemble,
         {{0, 1}, {2, 4}}},
        {"\"Groups\": flute and oboe joined by their group, violin and piano on their own",
         ENUM_SHOW_BARLINES_GROUPS,
         kEnsemble,
         {{0, 1}, {2, 2}, {3, 4}}},
        {"a hidden staff between two of a run is passed over",
         ENUM_SHOW_BARLINES_SINGLE,
         {{2, 1}, {3, 1, 0, true}, {4, 1}},
         {{0, 2}}},
        {"every staff hidden: no runs", ENUM_SHOW_BARLINES_PARTS, {{2, 1, 0, true}}, {}},
        {"a setting none of the three: no runs", 0, kEnsemble, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Barline_bench bench(c.staves, c.show);
        const std::vector<Barline_run> runs = barlineRuns(bench.system, c.show);
        // Fatal on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first_staff, c.runs[i].first);
            EXPECT_EQ(runs[i].last_staff, c.runs[i].second);
            // A run reaches from the top of its first staff to the bottom of its last. For {0, 1}
            // that is 60 + 20 = 80 units, against 20 for a single staff.
            EXPECT_FLOAT_EQ(runs[i].top, bench.system.barlineTopY(c.runs[i].first));
            EXPECT_FLOAT_EQ(runs[i].bottom, bench.system.barlineBottomY(c.runs[i].second));
        }

        // A single barline draws one line per run at the measure's right edge.
        bench.barline.m_single_bar = true;
        Score_draw_opts options;
        const std::vector<Line> lines = strokedLines(bench.dump(options));
        // Where no run is expected this demands an empty drawing, so a hidden system or an unknown
        // setting must not fall back to some default line.
        ASSERT_EQ(lines.size(), runs.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The line lies inside the measure: its centre is half its thickness left of the edge,
            // at 110 - 0.25 = 109.75, so its right side is flush with x 110.
            EXPECT_FLOAT_EQ(lines[i].x, 110.0f - kThin / 2.0f);
            EXPECT_FLOAT_EQ(lines[i].y0, runs[i].top);
            EXPECT_FLOAT_EQ(lines[i].y1, runs[i].bottom);
        }
    }
}

// A Mensurstrich group (under "Groups") is one run whose single barline
// stands only in the gaps between its shown staves, a hidden one passed
// over; its other kinds still cross the staves, and a group of one shown
// staff, or other settings, draw the plain line.
TEST(BarlineDraw, MensurstrichStandsOnlyBetweenTheGroupsStaves)
{
    // A piece of line between two shown staves, from the bottom of the upper one to the top of the
    // lower one.
    struct Gap {
        std::int32_t above;
        std::int32_t below;
    };
    struct Case {
        const char* shows;
        std::uint32_t show;
        std::vector<Staff_row> staves;
        std::vector<Gap> gaps;  // above < 0: the whole run of that staff
    };
    // The last value of a row is the Mensurstrich group. In the second case staff 1 is hidden, so
    // the single gap {0, 2} runs from staff 0 straight to staff 2.
    const Case cases[] = {
        {"three staves in the group, a fourth outside",
         ENUM_SHOW_BARLINES_GROUPS,
         {{1, 1, 0, false, 7}, {2, 1, 0, false, 7}, {3, 1, 0, false, 7}, {4, 1}},
         {{0, 1}, {1, 2}, {-1, 3}}},
        {"a hidden staff inside the group",
         ENUM_SHOW_BARLINES_GROUPS,
         {{1, 1, 0, false, 7}, {2, 1, 0, true, 7}, {3, 1, 0, false, 7}},
         {{0, 2}}},
        {"one shown staff in the group", ENUM_SHOW_BARLINES_GROUPS, {{1, 1, 0, false, 7}, {2, 1}}, {{-1, 0}, {-1, 1}}},
        {"\"Parts\" leaves the group out",
         ENUM_SHOW_BARLINES_PARTS,
         {{1, 1, 0, false, 7}, {2, 1, 0, false, 7}},
         {{-1, 0}, {-1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Barline_bench bench(c.staves, c.show);
        bench.barline.m_single_bar = true;
        Score_draw_opts options;
        const std::vector<Line> lines = strokedLines(bench.dump(options));
        ASSERT_EQ(lines.size(), c.gaps.size());
        const Score_system& system = bench.system;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Gap& gap = c.gaps[i];
            // For gap {0, 1} the line starts at the bottom of staff 0, y -10, and ends at the top
            // of staff 1, y -50: 40 units. With a negative above it covers the staff itself
            // instead, 20 units.
            const float top = gap.above < 0 ? system.barlineTopY(gap.below) : system.barlineBottomY(gap.above);
            EXPECT_FLOAT_EQ(lines[i].y0, top) << i;
            const float bottom = gap.above < 0 ? system.barlineBottomY(gap.below) : system.barlineTopY(gap.below);
            EXPECT_FLOAT_EQ(lines[i].y1, bottom) << i;
        }
    }

    // A final bar over the group crosses its three staves in one run.
    Barline_bench bench({{1, 1, 0, false, 7}, {2, 1, 0, false, 7}, {3, 1, 0, false, 7}}, ENUM_SHOW_BARLINES_GROUPS);
    // Repeats and final bars are drawn inside the barline frame, index 1, whereas the single
    // barline above belongs to the measure frame's right edge.
    bench.barline.m_frame_idx = 1;
    bench.barline.m_finalbar = true;
    Score_draw_opts options;
    const std::vector<Line> lines = strokedLines(bench.dump(options));
    // A final bar is a thin and a thick line. Both must cover the whole group, 2 x 60 + 20 = 140
    // units, with no break between the staves.
    ASSERT_EQ(lines.size(), 2u);
    for (const Line& line : lines) {
        EXPECT_FLOAT_EQ(line.y0, bench.system.barlineTopY(0));
        EXPECT_FLOAT_EQ(line.y1, bench.system.barlineBottomY(2));
    }
}

TEST(BarlineDraw, EndRepeatShowsItsCountFollowedByX)
{
    struct Case {
        const char16_t* text;
        const char* shown;
    };
    // The x is added by the drawing, not stored in the text. An empty text must draw nothing at
    // all, not a lone x.
    for (const Case& c : {Case{u"3", "showText ('3x')"}, Case{u"", nullptr}}) {
        Barline_bench bench(kOneStaff);
        bench.barline.m_frame_idx = 1;
        bench.barline.m_repeat_end = true;
        bench.barline.m_repeat_text = ustring(c.text);
        Score_draw_opts options;
        const std::string dump = bench.dump(options);
        if (c.shown == nullptr) {
            EXPECT_EQ(dump.find("showText"), std::string::npos);
            continue;
        }
        EXPECT_NE(dump.find(c.shown), std::string::npos) << dump;
        // Over the frame's left edge, the ending notch above the top line.
        char pos[64];
        // With the bench's metrics this is x 110 - 0.5 + 1.5 = 111 and y 10 + 10 = 20. The %g
        // format drops trailing zeros, so the string to look for is "textPos
        // (x=111,y=20,scale=1)".
        std::snprintf(pos, sizeof pos, "textPos (x=%g,y=%g,scale=1)", double{110.0f - 0.5f + kDotGap},
                      double{2.0f * kSpace + 2.0f * kSpace});
        EXPECT_NE(dump.find(pos), std::string::npos) << dump;
    }
}

TEST(BarlineDraw, RepeatLinesAndAStartAfterTheHeaderOneSpaceRight)
{
    struct Case {
        const char* shows;
        bool start;
        bool after_header;
        // Centres of the two lines, counted from the barline frame's left edge at x 110.
        float thick_x;
        float thin_x;
    };
    // a is the right side of a start repeat's thick line: the thick centre lies at 1, the thin one
    // at 2 + 1 + 0.25 = 3.25. After the header both move 5 to the right, to 6 and 8.25.
    const float a = kThick;
    // b is the left side of an end repeat's thick line: two dot gaps, the thin line and the gap, 3
    // + 0.5 + 1 = 4.5. The thick centre is then 5.5 and the thin one 4.5 - 1 - 0.25 = 3.25.
    const float b = 2.0f * kDotGap + kThin + kGap;
    const Case cases[] = {
        {"a start repeat: thick line first, then the thin line and the dots", true, false, a - kThick / 2.0f,
         a + kGap + kThin / 2.0f},
        {"a start repeat after the header: everything one space further right", true, true, a + kSpace - kThick / 2.0f,
         a + kSpace + kGap + kThin / 2.0f},
        {"an end repeat: dots, thin line, thick line last", false, false, b + kThick / 2.0f, b - kGap - kThin / 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Barline_bench bench(kOneStaff);
        bench.barline.m_frame_idx = 1;
        bench.barline.m_repeat_start = c.start;
        bench.barline.m_repeat_end = !c.start;
        bench.barline.m_after_header = c.after_header;
        Score_draw_opts options;
        const std::vector<Line> lines = strokedLines(bench.dump(options));
        // Thick, thin, and two dots of length 0.01.
        ASSERT_EQ(lines.size(), 4u);
        // The thick line is stroked first in both kinds, although in an end repeat it stands last
        // from left to right.
        EXPECT_FLOAT_EQ(lines[0].x, 110.0f + c.thick_x);
        EXPECT_FLOAT_EQ(lines[0].width, kThick);
        EXPECT_FLOAT_EQ(lines[1].x, 110.0f + c.thin_x);
        EXPECT_FLOAT_EQ(lines[1].width, kThin);
        // Dots stand one dot gap from the thin line's side that faces the repeated music: 3.25 +
        // 0.25 + 1.5 = 5 for a start, 3.25 - 0.25 - 1.5 = 1.5 for an end.
        const float dots = c.start ? c.thin_x + kThin / 2.0f + kDotGap : c.thin_x - kThin / 2.0f - kDotGap;
        EXPECT_FLOAT_EQ(lines[2].x, 110.0f + dots);
        // Dots in the two middle spaces of a five-line staff.
        EXPECT_FLOAT_EQ(lines[2].y0, kSpace / 2.0f);
        EXPECT_FLOAT_EQ(lines[3].y0, -kSpace / 2.0f);
    }
}

TEST(BarlineDraw, DashedBarlineOverOneStaffHasTwoPeriods)
{
    Barline_bench bench(kOneStaff);
    bench.barline.m_frame_idx = 0;
    bench.barline.m_dashedbar = true;
    Score_draw_opts options;
    const std::vector<Line> lines = strokedLines(bench.dump(options));
    // h = 4 spaces = 20, n = 2, the period h / 1.625, dashes 0.625 of it.
    const float y1 = bench.system.barlineBottomY(0);
    const float h = bench.system.barlineTopY(0) - y1;
    ASSERT_FLOAT_EQ(h, 20.0f);
    // Two dashes and the gap between them make 1 + 0.625 = 1.625 periods, so this period fills the
    // height exactly. Here it is 12.31 with dashes of 7.69: from -10 to -2.31 and from 2.31 to 10.
    const float period = h / 1.625f;
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Dashes are laid from the bottom upward, though each is stroked from its upper end down.
        const float from = y1 + static_cast<float>(i) * period;
        EXPECT_FLOAT_EQ(lines[i].x, 110.0f - kThin / 2.0f);
        EXPECT_NEAR(lines[i].y1, from, 1e-4f);
        EXPECT_NEAR(lines[i].y0, from + 0.625f * period, 1e-4f);
    }
}

TEST(BarlineWidth, EachKindTakesItsWidth)
{
    struct Case {
        const char* kind;
        // The flags stand in the order of barlineWidth's parameters, so a row can be read as the
        // call it makes.
        bool end, start, doublebar, finalbar, after_header;
        float width;
    };
    // 3 + 0.5 + 1 + 2 = 6.5 units, the same sum as b plus the thick line in the drawing test. With
    // both repeats the halves share one thick line, so the width is 2 x 4.5 + 2 = 11, not 13.
    const float repeat = 2.0f * kDotGap + kThin + kGap + kThick;
    const Case cases[] = {
        {"plain", false, false, false, false, false, kThin},
        {"double", false, false, true, false, false, kGap + 2.0f * kThin},
        {"final", false, false, false, true, false, kThin + kGap + kThick},
        {"end repeat", true, false, false, false, false, repeat},
        {"start repeat after the header", false, true, false, false, true, repeat + kSpace},
        {"both repeats", true, true, false, false, false, 2.0f * (2.0f * kDotGap + kThin + kGap + kThick / 2.0f)},
    };
    // One bench serves all the cases because the static function gets its flags as arguments and
    // needs only the layout.
    Barline_bench bench(kOneStaff);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_FLOAT_EQ(Score_con_barline::barlineWidth(bench.layout, c.end, c.start, c.doublebar, c.finalbar,
                                                        c.after_header, nullptr, nullptr),
                        c.width);
    }
}

TEST(BarlineDrag, MeasureWidthIsStoredOnceTheDragCounts)
{
    struct Case {
        const char* shows;
        float frame_width;
        float dx;
        // Whether the drop takes effect. The packet's width, m_changed and m_started must agree on
        // it; a drop that is ignored leaves all three untouched and the scale at 1.
        bool stored;
        float scale;
    };
    // The scale is the new width over the old: 106 / 100 = 1.06 and 90 / 100 = 0.9. A width of 0
    // would divide by zero, hence the last case.
    const Case cases[] = {
        {"a first move of 2 units does nothing", 100.0f, 2.0f, false, 1.0f},
        {"a move of 6 units widens the measure to 106 units, 21.2 spaces", 100.0f, 6.0f, true, 1.06f},
        {"a narrowing move", 100.0f, -10.0f, true, 0.9f},
        {"a measure of width 0 cannot be scaled: nothing changes", 0.0f, 6.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Barline_bench bench(kOneStaff);
        bench.system.m_frames[0].m_width = c.frame_width;
        bench.barline.m_frame_idx = 0;
        bench.barline.m_single_bar = true;
        Score_drag_info drag;
        // The packet starts without a width property, so finding one after the drop proves that
        // the drop wrote it.
        drag.m_edited_packet = Core_packet(PACKET_MARKER_WIDTH);
        drag.m_drag_point = kBarlineMeasureHandleId;
        drag.m_dx = c.dx;
        bench.barline.dragpointDrop(bench.ctx, drag, 0);
        float width = 0.0f;
        EXPECT_EQ(drag.m_edited_packet.getFloat(PROP_MARKER_WIDTH, width) == kPacketOk, c.stored);
        EXPECT_EQ(drag.m_changed, c.stored);
        EXPECT_EQ(drag.m_started, c.stored);
        EXPECT_FLOAT_EQ(bench.system.m_frames[0].m_scale, c.scale);
        if (c.stored) {
            // Stored in staff spaces, not page units, so it doesn't depend on the staff size: 106
            // / 5 = 21.2 and 90 / 5 = 18.
            EXPECT_FLOAT_EQ(width, (c.frame_width + c.dx) / kSpace);
        }
    }
}

TEST(BarlineDraw, PickModePaintsTheHandleAndTheAreaAboveAnEndRepeat)
{
    Barline_bench bench(kOneStaff);
    bench.barline.m_frame_idx = 1;
    bench.barline.m_repeat_end = true;
    bench.barline.m_repeat_text = ustring(u"2");
    constexpr float kPixels = 4.0f;
    Canvas_resources resources;
    // Device y counts downward in pixels while page y grows upward. At 4 pixels per unit, -160 to
    // 240 covers page y from 40 down to -60, and x runs from 0 to 140.
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-40 * kPixels),
                                               static_cast<std::int32_t>(140 * kPixels),
                                               static_cast<std::int32_t>(60 * kPixels)},
                            kPixels);
    surface.setPickMode(true);
    // White stands for no object: a point that nothing paints reads back as id 0, which the last
    // check relies on.
    surface.clearToColor(255, 255, 255);
    bench.ctx.m_canvas = &surface;
    Score_draw_opts options;
    options.m_show_handles = true;
    bench.barline.draw(bench.ctx, options);
    bench.ctx.m_canvas = nullptr;
    // The handle of the measure before the barline frame: centred on its
    // right edge (x 110), one half space over the barline top; the pick
    // area of the repeat text, drawn after it, covers its right half.
    const float top = bench.system.barlineTopY(0);
    // x 108.5 is in the handle's left half. A probe right of 110 would hit the repeat text's pick
    // area, which is painted over the handle.
    EXPECT_EQ(surface.pickIdAt(108.5f, top + kSpace), kBarlineMeasureHandleId);
    // Above the barline, where the repeat text stands.
    EXPECT_EQ(surface.pickIdAt(111.0f, top + 12.0f), 1);
    // The same height as the text but in the middle of the measure, so the pick area must not
    // spread left over the music.
    EXPECT_EQ(surface.pickIdAt(60.0f, top + 12.0f), 0);
}

}  // namespace
