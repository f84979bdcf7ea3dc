// The records' own drawing through the text-dump surface: left barlines,
// tab gridlines and the diagnostics that the view flags switch on.
#include "score/layout/score_layout_diagnostics.h"

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The same 32 bits read as a signed number are -2, which is how the position list test below
// writes the measure end in m_count.
constexpr std::uint32_t kDiagnosticsEnd = 0xFFFFFFFEu;

// The dump surface names each element colour it is given on screen.
class Element_dump : public Canvas_output_tsk {
public:
    using Canvas_output_tsk::Canvas_output_tsk;
    // Without this override the element choice could not be searched for in the dump. Here element
    // 17 becomes the text "element 17" that the tests count.
    void setScreenColor(std::int32_t element) override
    {
        markSectionNumber("element", static_cast<std::uint32_t>(element));
    }
};

// Runs draw against a fresh dump surface and returns the text it wrote. The screen mode is set
// before draw runs, since several diagnostics depend on it. If the memory stream cannot be opened
// the result is an empty string.
std::string drawn(bool screen, const std::function<void(Canvas_output&)>& draw)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (file == nullptr)
        return {};
    {
        // The inner scope destroys the surface, and then the resources it points to, while the
        // stream is still open. Closing the file first would leave the surface holding a dead FILE
        // pointer.
        Canvas_resources resources;
        Element_dump surface(&resources, file);
        surface.setScreenMode(screen);
        draw(surface);
    }
    // Closing flushes the stream and settles buffer and size, so neither may be read for the
    // result before this.
    std::fclose(file);
    std::string text(buffer, size);
    // open_memstream allocates the buffer and leaves it to the caller to free, after the text has
    // been copied out.
    std::free(buffer);
    return text;
}

// Splits at newlines and drops them. An empty dump gives an empty vector, and a final newline adds
// no empty last line.
std::vector<std::string> lines(const std::string& dump)
{
    std::vector<std::string> result;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The drawn lines of a dump as "x0,y0 x1,y1".
std::vector<std::string> strokes(const std::string& dump)
{
    std::vector<std::string> result;
    // The start point outlives one pass of the loop because moveTo and lineTo stand on separate
    // dump lines. A lineTo does not advance it, so two in a row would both report the last moveTo
    // as their start.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const std::string& line : lines(dump)) {
        // sscanf returns 2 when both coordinates were read, so lines with other commands fall
        // through both tests. The leading blank in the format matches any run of white space, even
        // none.
        if (std::sscanf(line.c_str(), " moveTo (x=%f,y=%f)", &x0, &y0) == 2)
            continue;
        if (std::sscanf(line.c_str(), " lineTo (x=%f,y=%f)", &x1, &y1) == 2) {
            char text[96];
            // %g drops trailing zeros and keeps six significant digits, so 100.2f plus a half
            // compares as "100.7" without float noise.
            std::snprintf(text, sizeof text, "%g,%g %g,%g", double{x0}, double{y0}, double{x1}, double{y1});
            result.push_back(text);
        }
    }
    return result;
}

// Counts plain substrings, overlapping ones included, as the search resumes one character further
// on. A number therefore needs a closing blank, as in "element 7 ", where a longer number starting
// with the same digit must not match.
std::size_t occurrences(const std::string& dump, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = dump.find(what); at != std::string::npos; at = dump.find(what, at + 1))
        ++count;
    return count;
}

// Five-line staves of space 2 (barlines 4 above and below the centre)
// centred at -20 and -60; a 40-wide measure frame at x 100 whose counts
// 0..3 of 4 lie 10 apart; bounds 0..200 x -80..0.
struct Records {
    Records()
    {
        layout.m_glyphset.m_barline_thickness = 1.0f;
        layout.m_glyphset.m_tabline_thickness = 0.25f;
        for (std::int32_t k = 0; k < 2; ++k) {
            Score_sys_staff staff;
            staff.setLineCount(5);
            // Five lines enclose four gaps of 2, so a staff is 8 high: the first runs from -16 to
            // -24, the second from -56 to -64.
            staff.m_spc = staff.m_line_spc = 2.0f;
            staff.m_center = -20.0f - 40.0f * static_cast<float>(k);
            system.m_staves.push_back(staff);
        }
        Score_frame& frame = system.m_frames.emplace_back();
        frame.m_marker = 1;
        frame.m_is_measure = true;
        frame.m_x = 100.0f;
        frame.m_width = 40.0f;
        // Equal to the width, so nothing is stretched and the page x of a count is 100 plus its
        // xmap value: count 1 stands at 110, the end at 140.
        frame.m_natural_width = 40.0f;
        frame.m_rhythmic_lcm = 4;
        frame.m_rhythmic_bound = 4;
        frame.m_xmap = {{0, 0.0f}, {1, 10.0f}, {2, 20.0f}, {3, 30.0f}, {kDiagnosticsEnd, 40.0f}};
        // One box per staff, with box i belonging to staff i. The boxes must exist before the loop
        // below fills them.
        frame.resizeBoxes(2);
        for (Score_box& box : frame.m_boxes) {
            box.m_width = 40.0f;
            box.m_above = 10.0f;
            box.m_below = -10.0f;
        }
        // The order is left, right, top, bottom, with y growing upwards. The full bounds differ on
        // all four sides, so a dump shows which of the two was drawn.
        system.m_bounds = Score_rect_bounds{0.0f, 200.0f, 0.0f, -80.0f};
        system.m_full_bounds = Score_rect_bounds{-5.0f, 205.0f, 10.0f, -90.0f};
    }

    // The context holds pointers into this object and the canvas, so both must outlive it. It
    // starts at the first frame and the first staff's box.
    Score_pasteup_ctx context(Canvas_output& canvas)
    {
        Score_pasteup_ctx ctx;
        ctx.m_canvas = &canvas;
        ctx.m_layout = &layout;
        ctx.m_system = &system;
        ctx.m_frame = &system.m_frames[0];
        ctx.m_box = &system.m_frames[0].m_boxes[0];
        return ctx;
    }

    Score_frame& frame() { return system.m_frames[0]; }

    Score_layout layout;
    Score_system system;
};

// The x is the frame's left edge plus half the thickness of 1, so 100 gives 100.5. The line runs
// from the first shown staff's top, -20 + 4 = -16, to the last one's bottom, -60 - 4 = -64.
TEST(LeftBarline, RunsFromTheFirstShownStaffToTheLastOne)
{
    struct Case {
        const char* what;
        bool left_edge;
        bool hide_first;
        bool screen;
        float frame_x;
        std::vector<std::string> strokes;
    };
    const Case cases[] = {
        {"across both staves, half its width in", true, false, false, 100.0f, {"100.5,-16 100.5,-64"}},
        {"no left edge, no barline", false, false, false, 100.0f, {}},
        {"from the second staff when the first is hidden", true, true, false, 100.0f, {"100.5,-56 100.5,-64"}},
        // On screen the line sits on a device pixel's centre.
        {"snapped on screen", true, false, true, 100.2f, {"100.5,-16 100.5,-64"}},
        {"not snapped on paper", true, false, false, 100.2f, {"100.7,-16 100.7,-64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records records;
        records.frame().m_draw_left_edge = c.left_edge;
        records.frame().m_x = c.frame_x;
        records.system.m_staves[0].m_is_hidden = c.hide_first;
        const std::string dump = drawn(c.screen, [&](Canvas_output& canvas) {
            // With pixels one unit wide, centres lie at the halves: 100.2 + 0.5 = 100.7 moves to
            // 100.5 on screen. The paper case sets the same pixel and keeps 100.7.
            canvas.setDevicePixel(1.0f);
            Score_pasteup_ctx ctx = records.context(canvas);
            records.frame().drawLeftBarline(ctx);
        });
        EXPECT_EQ(strokes(dump), c.strokes);
        if (!c.strokes.empty()) {
            EXPECT_EQ(occurrences(dump, "*** barlines ***"), 1u);
            EXPECT_EQ(occurrences(dump, " setLineWidth (w=1)"), 1u);
            EXPECT_EQ(occurrences(dump, " setOption (opt=0)"), 1u);
        }
    }
    // Every staff hidden: from the system's top down to y 0.
    Records records;
    records.frame().m_draw_left_edge = true;
    // The default top is 0, which would make the expected line start and end at the same y.
    records.system.m_bounds.top = 30.0f;
    for (Score_sys_staff& staff : records.system.m_staves)
        staff.m_is_hidden = true;
    const std::string dump = drawn(false, [&](Canvas_output& canvas) {
        Score_pasteup_ctx ctx = records.context(canvas);
        records.frame().drawLeftBarline(ctx);
    });
    EXPECT_EQ(strokes(dump), std::vector<std::string>{"100.5,30 100.5,0"});
}

TEST(RhythmicLines, OneLinePerCountOnScreenOnly)
{
    struct Case {
        const char* what;
        bool screen;
        std::int32_t marker;
        std::int32_t bound;
        std::vector<std::string> strokes;
    };
    // Each x is 100 plus ten times the count, and each y pair is the centre passed in, -20, plus
    // and minus 4. The bound itself is excluded: the end placed at 140 gets no line.
    const std::vector<std::string> four = {"100,-16 100,-24", "110,-16 110,-24", "120,-16 120,-24", "130,-16 130,-24"};
    const Case cases[] = {
        {"a 4/4 measure of LCM 4: counts 0 to 3", true, 1, 4, four},
        {"none on paper", false, 1, 4, {}},
        {"none in a frame without a marker", true, 0, 4, {}},
        {"a bound of 0 has no counts", true, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records records;
        records.frame().m_marker = c.marker;
        records.frame().m_rhythmic_bound = c.bound;
        const std::string dump = drawn(c.screen, [&](Canvas_output& canvas) {
            Score_pasteup_ctx ctx = records.context(canvas);
            records.frame().m_boxes[0].drawRhythmicLines(ctx, -20.0f);
        });
        EXPECT_EQ(strokes(dump), c.strokes);
        if (!c.strokes.empty()) {
            EXPECT_EQ(occurrences(dump, "*** rhythmic lines ***"), 1u);
            EXPECT_EQ(occurrences(dump, "*** element 17 ***"), 1u);
            EXPECT_EQ(occurrences(dump, " setLineWidth (w=0.25)"), 1u);
        } else {
            // Comparing the whole dump also rules out a section mark, colour or line width written
            // without any stroke.
            EXPECT_EQ(dump, "");
        }
    }
}

TEST(SystemRecords, EachViewFlagDrawsItsDiagnostic)
{
    struct Case {
        const char* what;
        std::uint32_t mask;
        bool gridlines;
        // What the dump must hold (each once unless a count is given).
        std::vector<std::pair<std::string, std::size_t>> holds;
        std::vector<std::string> lacks;
    };
    const std::vector<std::string> diagnostics = {"element 7 ",  "element 127",    "element 128",    "element 129",
                                                  "element 130", "debug pos list", "rhythmic lines", "showText"};
    // The outline is the frame's 100..140 by -80..0 drawn one unit inside, hence 38 by 78. Both
    // bounds are drawn half a unit outside: -5..205 becomes x -5.5 and width 211. Box rectangles
    // are relative to the translated origin, so -10..10 gives y -10 and height 20.
    const Case cases[] = {
        {"no flags: the left barline alone", 0, false, {{"*** barlines ***", 1}}, diagnostics},
        {"the layout's gridlines: one set per shown staff", 0, true, {{"*** rhythmic lines ***", 2}}, {"element 128"}},
        {"flag 2: box extents, staves told apart",
         1u << 2,
         false,
         {{" translateOrigin (x=100,y=-20)", 1},
          {" translateOrigin (x=100,y=-60)", 1},
          {"element 128", 1},
          {"element 129", 1},
          {"element 7 ", 2},
          {"  rectangle (x=0,y=-10,w=40,h=20)", 2}},
         {"debug pos list"}},
        {"flag 4: the frame's outline", 1u << 4, false, {{"  rectangle (x=101,y=-79,w=38,h=78)", 1}}, {"element 129"}},
        {"flag 6: full bounds and bounds",
         1u << 6,
         false,
         {{"  rectangle (x=-5.5,y=-90.5,w=211,h=101)", 1}, {"  rectangle (x=-0.5,y=-80.5,w=201,h=81)", 1}},
         {"debug pos list"}},
        {"flag 8: the marker number",
         1u << 8,
         false,
         {{" showText ('1')", 1}, {" textPos (x=101,y=-16,scale=1)", 1}},
         {"element 128"}},
        {"flag 10: the position list",
         1u << 10,
         false,
         {{"*** debug pos list ***", 1}, {"element 130", 1}, {"element 131", 1}},
         {"element 128"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records records;
        records.frame().m_draw_left_edge = true;
        records.layout.m_show_tab_gridlines = c.gridlines;
        // Gives the position list an entry to draw in the flag 10 case; the other cases carry it
        // too and must not show it.
        TPosition_info entry;
        entry.m_count = 1;
        records.frame().m_positions = {entry};
        // Drawn in screen mode, since the gridlines leave no trace on paper.
        const std::string dump = drawn(true, [&](Canvas_output& canvas) {
            Score_pasteup_ctx ctx = records.context(canvas);
            drawSystemRecords(ctx, viewFlagsFromMask(c.mask));
        });
        for (const auto& [what, count] : c.holds)
            EXPECT_EQ(occurrences(dump, what), count) << what;
        for (const std::string& what : c.lacks)
            EXPECT_EQ(occurrences(dump, what), 0u) << what;
    }
}

TEST(SystemRecords, PositionListRowsPerStaffBelowTheSystem)
{
    Records records;
    // Count 1 (x 110) on staff 0 with 3 left and 4 right of room and 2 of
    // reach; the measure end (x 140) on staff 1.
    TPosition_info first;
    first.m_count = 1;
    first.m_left_space = 3.0f;
    first.m_right_space = 4.0f;
    first.left_reaching = 2.0f;
    TPosition_info end;
    end.m_count = -2;
    end.m_staff_idx = 1;
    // The tick runs from 1 above the row to 3 below it. The room spans 110 - 3 = 107 to 110 + 4 =
    // 114 on the row, and the reach runs 1 lower from 110 back to 108. The second entry sets no
    // spaces, so its room and reach shrink to points at 140.
    records.frame().m_positions = {first, end};
    const std::string dump = drawn(true, [&](Canvas_output& canvas) {
        Score_pasteup_ctx ctx = records.context(canvas);
        records.frame().drawPositionList(ctx);
    });
    // Staff 0's row at y -82, staff 1's 6 lower at -88: tick, room, reach
    // (entries without a length have no duration line).
    const std::vector<std::string> expected = {"110,-81 110,-85", "107,-82 114,-82", "110,-83 108,-83",
                                               "140,-87 140,-91", "140,-88 140,-88", "140,-89 140,-89"};
    EXPECT_EQ(strokes(dump), expected);
    // Two entries on two staves still give one setting of each width and option, so these are not
    // repeated per entry.
    EXPECT_EQ(occurrences(dump, " setLineWidth (w=0.5)"), 1u);
    EXPECT_EQ(occurrences(dump, " setLineWidth (w=0.25)"), 1u);
    EXPECT_EQ(occurrences(dump, " setOption (opt=2)"), 1u);
    EXPECT_EQ(occurrences(dump, " setOption (opt=4)"), 1u);
}

TEST(SystemRecords, BoxExtentsDrawSoundRectangles)
{
    Records records;
    // The box keeps its own extents of -10..10 from Records. The hit-test area is made wider and
    // shifted up, so that the three rectangles all differ.
    Score_box& box = records.frame().m_boxes[0];
    box.m_left = 0.0f;
    box.m_right = 40.0f;
    box.m_left_hittest = -3.0f;
    box.m_right_hittest = 45.0f;
    box.m_above_hittest = 14.0f;
    box.m_below_hittest = -6.0f;
    const std::string dump = drawn(true, [&](Canvas_output& canvas) {
        Score_pasteup_ctx ctx = records.context(canvas);
        box.drawExtents(ctx, 1, 0);
    });
    // An odd row counts as an odd staff.
    EXPECT_EQ(occurrences(dump, "element 129"), 1u);
    EXPECT_EQ(occurrences(dump, "  rectangle (x=0,y=-10,w=40,h=20)"), 1u);
    // The hit-test area spans its own left to right edge; the joint extents
    // both sets.
    EXPECT_EQ(occurrences(dump, "  rectangle (x=-3,y=-6,w=48,h=20)"), 1u);
    // The joint rectangle takes the outermost edge on each side: left -3, right 45, bottom -10
    // from the box and top 14 from the hit-test area, hence 48 by 24.
    EXPECT_EQ(occurrences(dump, "  rectangle (x=-3,y=-10,w=48,h=24)"), 1u);
}

}  // namespace
