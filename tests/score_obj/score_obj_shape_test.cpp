// Shapes: where the paths' points stand and the bounds they give, what each
// path kind draws (closing, painting, colours, the power curve), the point
// handles, the body and point drags with envelope pinning, half points at
// the end of a list, and the archived form.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/archive/score_archive.h"
#include "score/archive/score_archive_classes.h"
#include "score/layout/score_box.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_archive.h"
#include "score_obj/score_obj_shape.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score/archive/archive_saved.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using notes_test::Chord_bench;
using notes_test::kSpace;

// The count of the shapes here. It also goes into Specific count, so a positioned shape stands at
// the column of its own count.
constexpr std::int32_t kCount = 4;

// Describes one shape. An unset optional or an empty list leaves its property out of the packet,
// which is how the tests reach the behaviour for missing values; distance and shift are always
// written, as 0 if not set.
struct Shape_case {
    std::optional<std::uint16_t> units;
    float distance = 0.0f;
    float shift = 0.0f;
    bool positioned = false;
    std::optional<std::uint16_t> limits;
    // Per path: type (nullopt: absent) and data (empty: absent).
    std::optional<std::uint16_t> types[3];
    std::vector<float> data[3];
    std::vector<float> stroke_colour;
    std::vector<float> fill_colour;
    std::optional<float> power;
    std::optional<float> thickness;
};

// Turns a case into the packet that a shape is processed from.
Core_packet shapePacket(const Shape_case& shape_case)
{
    Core_packet packet(PACKET_SHAPE);
    // A status that is not Ok fails the test here. Otherwise a refused property would only show
    // later as a shape that behaves oddly.
    const auto set = [](std::int32_t status) { EXPECT_EQ(status, kPacketOk); };
    set(packet.setUInt32(PROP_SCORE_OBJNUM, 77));
    set(packet.setUInt32(PROP_RHYTHMIC_COUNT, kCount));
    if (shape_case.units)
        set(packet.setEnumCode(PROP_PATH_UNITS, *shape_case.units));
    set(packet.setFloat(PROP_STAFF_DISTANCE, shape_case.distance));
    set(packet.setFloat(PROP_STAFF_SHIFT, shape_case.shift));
    // The presence of this property makes the shape positioned.
    if (shape_case.positioned)
        set(packet.setUInt32(PROP_SPECIFIC_COUNT, kCount));
    if (shape_case.limits)
        set(packet.setEnumCode(PROP_SHAPE_LIMITS, *shape_case.limits));
    // The type and data properties of the three paths alternate, so each path is 2 ids further on:
    // the data of path 3 is PROP_PATH_1_DATA + 4.
    for (std::int32_t path = 0; path < 3; ++path) {
        // A code without a table row, as a file may hold it, is stored raw.
        if (shape_case.types[path] && *shape_case.types[path] > ENUM_PATH_1_TYPE_INTERPOLATOR)
            set(packet.setRaw(PROP_PATH_1_TYPE + 2 * path, &*shape_case.types[path], 1));
        else if (shape_case.types[path])
            set(packet.setEnumCode(PROP_PATH_1_TYPE + 2 * path, *shape_case.types[path]));
        if (!shape_case.data[path].empty())
            set(packet.setFloatVector(PROP_PATH_1_DATA + 2 * path, shape_case.data[path]));
    }
    if (!shape_case.stroke_colour.empty())
        set(packet.setFloatVector(PROP_PATH_STROKE_COLOR, shape_case.stroke_colour));
    if (!shape_case.fill_colour.empty())
        set(packet.setFloatVector(PROP_PATH_FILL_COLOR, shape_case.fill_colour));
    if (shape_case.power)
        set(packet.setFloat(PROP_CURVE_POWER, *shape_case.power));
    if (shape_case.thickness)
        set(packet.setFloat(PROP_STROKE_THICKNESS, *shape_case.thickness));
    return packet;
}

struct Shape_bench : Chord_bench {
    // Processes a new shape against the bench's context. The position is cleared first, so the
    // spacing read afterwards belongs to this shape alone.
    std::unique_ptr<Score_obj_shape> shape(const Shape_case& shape_case)
    {
        auto object = std::make_unique<Score_obj_shape>();
        object->m_rh_count = kCount;
        position = TPosition_info{};
        object->process(ctx, shapePacket(shape_case), position);
        return object;
    }
    // The x a positioned shape is moved by; a shape without Specific count ignores it.
    float columnX() { return frame().xForPosition(kCount, 0, 0); }
    // Draws the shape into a text dump, for the page or, with pick set, for the hit map. The
    // context's canvas is set to null afterwards, because the surface belongs to dumpDrawing.
    std::string dump(Score_obj_shape& object, const Score_draw_opts& options = {}, bool pick = false)
    {
        return dumpDrawing([&](Canvas_output& surface) {
            surface.setPickMode(pick);
            ctx.m_canvas = &surface;
            object.draw(ctx, options);
            ctx.m_canvas = nullptr;
        });
    }
};

// Matches part of a line, so "stroke" would also find "fillstroke". Where that matters the tests
// compare whole lines instead.
std::vector<std::string> linesWith(const std::string& dump, const std::string& word)
{
    std::vector<std::string> found;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find(word) != std::string::npos)
            found.push_back(line);
    return found;
}

// Builds a line as the dump writes it for an operation inside a path, with its two leading spaces.
// %g drops trailing zeros, so 10.0 becomes "10"; the braces widen the floats without narrowing.
std::string point(const char* op, float x, float y)
{
    char text[96];
    std::snprintf(text, sizeof text, "  %s (x=%g,y=%g)", op, double{x}, double{y});
    return text;
}

}  // namespace

TEST(ObjShape, BoundsFromThePathsWithTheirMargins)
{
    // Staff distance 2 and shift 1 at space 5: Y0 10, X0 5.
    struct Case {
        const char* what;
        Shape_case shape_case;
        // In the order left, right, above, below.
        TBounds expected;
    };
    Shape_case none;
    none.distance = 2.0f;
    none.shift = 1.0f;
    Shape_case line = none;
    line.types[0] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    line.data[0] = {0, 0, 4, 2};
    Shape_case spaces = line;
    spaces.units = ENUM_PATH_UNITS_SPACE_HEIGHT;
    Shape_case stips = line;
    // At 256 stips to a space of 5, the x of 512 becomes 10 and the y of -256 becomes -5. The
    // right edge is 5 + 10 = 15, and the lower edge is 10 - 5 - 6 = -1.
    stips.units = ENUM_PATH_UNITS_STIPS;
    stips.data[0] = {0, 0, 512, -256};
    Shape_case half = line;
    half.data[0] = {0, 0, 4, 2, 90};
    // The margin is added after each path, so a point counts only the passes from its own path on.
    // Path 1 gives 10 to 12, widened to 8 to 14. The second path's point at 10 - 8 = 2 lowers that
    // to 2, and two widenings make it -2, not -4. Its x is 5 - 3 = 2, as the sides get no margin.
    Shape_case second = line;
    second.types[1] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    second.data[1] = {-3, -8};
    const Case cases[] = {
        {"no path data: zero width at X0, Y0 - 6 to Y0 + 6", none, {5, 5, 16, 4}},
        {"points in points: 2 added by each of the three passes", line, {5, 9, 18, 4}},
        {"space heights scale by the staff space", spaces, {5, 25, 26, 4}},
        {"256 stips make a space", stips, {5, 15, 16, -1}},
        {"a half point at the end is ignored", half, {5, 9, 18, 4}},
        {"the second path widens the first's box", second, {2, 9, 18, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape_bench bench;
        const auto shape = bench.shape(c.shape_case);
        TBounds bounds;
        shape->getBounds(bench.ctx, bounds, false);
        EXPECT_FLOAT_EQ(bounds.left, c.expected.left);
        EXPECT_FLOAT_EQ(bounds.right, c.expected.right);
        EXPECT_FLOAT_EQ(bounds.above, c.expected.above);
        EXPECT_FLOAT_EQ(bounds.below, c.expected.below);
        EXPECT_FLOAT_EQ(bench.position.m_right_space, c.expected.right);
        // Left space counts to the left, so a shape that begins 5 to the right of its origin has
        // -5.
        EXPECT_FLOAT_EQ(bench.position.m_left_space, -c.expected.left);
        EXPECT_EQ(shape->m_score_objnum, 77);
    }
}

TEST(ObjShape, PositionedShapeStandsAtItsColumn)
{
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.positioned = true;
    shape_case.types[0] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    shape_case.data[0] = {0, 0, 4, 2};
    const auto shape = bench.shape(shape_case);
    ASSERT_TRUE(shape->m_positioned);
    const float column = bench.columnX();
    // With a column at 0 the placed and the relative bounds would be equal, and the checks below
    // could not tell them apart.
    ASSERT_GT(column, 0.0f);
    TBounds placed;
    shape->getBounds(bench.ctx, placed, false);
    EXPECT_FLOAT_EQ(placed.left, column);
    EXPECT_FLOAT_EQ(placed.right, column + 4);
    TBounds relative;
    // The last argument asks for bounds relative to the column, which takes the column's x out
    // again.
    shape->getBounds(bench.ctx, relative, true);
    EXPECT_FLOAT_EQ(relative.left, 0.0f);
    EXPECT_FLOAT_EQ(bench.position.m_right_space, 4.0f) << "spacing extents are around the column";
    EXPECT_EQ(linesWith(bench.dump(*shape), "moveTo").front(), point("moveTo", column, 0));

    // The same shape once more with only Specific count missing.
    shape_case.positioned = false;
    const auto free = bench.shape(shape_case);
    free->getBounds(bench.ctx, placed, false);
    EXPECT_FLOAT_EQ(placed.left, 0.0f) << "without Specific count the column is not added";
}

TEST(ObjShape, EachKindClosesAndPaintsItsWay)
{
    struct Case {
        std::optional<std::uint16_t> kind;
        bool closed;
        // The last painting operation; empty: nothing drawn at all.
        const char* paint;
        std::size_t curves;
        std::size_t lines;
    };
    // Seven points: two full Bezier groups after the first point.
    const Case cases[] = {
        {ENUM_PATH_1_TYPE_LINE_SEGMENTS, false, " stroke", 0, 6},
        {ENUM_PATH_1_TYPE_POLYGON, true, " fillstroke", 0, 6},
        {ENUM_PATH_1_TYPE_POLYGON_STROKE, true, " stroke", 0, 6},
        {ENUM_PATH_1_TYPE_POLYGON_FILL, true, " fill", 0, 6},
        {ENUM_PATH_1_TYPE_BEZIERS, false, " stroke", 2, 0},
        {ENUM_PATH_1_TYPE_POLYBEZIER, true, " fillstroke", 2, 0},
        {ENUM_PATH_1_TYPE_POLYBEZIER_STROKE, true, " stroke", 2, 0},
        {ENUM_PATH_1_TYPE_POLYBEZIER_FILL, true, " fill", 2, 0},
        {ENUM_PATH_1_TYPE_POLYBEZIER_DEBUG, false, " stroke", 2, 6},
        {ENUM_PATH_1_TYPE_INTERPOLATOR, false, " stroke", 0, 0},
        {11, false, " stroke", 0, 0},
        {std::nullopt, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.value_or(0));
        Shape_bench bench;
        Shape_case shape_case;
        shape_case.types[0] = c.kind;
        shape_case.data[0] = {0, 0, 1, 1, 2, 1, 3, 0, 4, 1, 5, 1, 6, 0};
        const auto shape = bench.shape(shape_case);
        const std::string dump = bench.dump(*shape);
        // The empty string marks the row without a type, where even beginPath must be missing.
        if (*c.paint == '\0') {
            EXPECT_TRUE(linesWith(dump, "beginPath").empty()) << "an unreadable type leaves the path undrawn";
            continue;
        }
        EXPECT_EQ(linesWith(dump, "moveTo").size(), c.kind == ENUM_PATH_1_TYPE_POLYBEZIER_DEBUG ? 2u : 1u);
        EXPECT_EQ(linesWith(dump, "closePath").size(), c.closed ? 1u : 0u);
        EXPECT_EQ(linesWith(dump, "bezier").size(), c.curves);
        EXPECT_EQ(linesWith(dump, "lineTo").size(), c.lines);
        // Collects the painting operations in drawing order. Whole lines are compared, so that
        // "fillstroke" does not count as a fill or a stroke too.
        std::vector<std::string> paints;
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);)
            if (line == " stroke" || line == " fill" || line == " fillstroke")
                paints.push_back(line);
        std::vector<std::string> expected = {c.paint};
        if (c.kind == ENUM_PATH_1_TYPE_POLYBEZIER_DEBUG)
            expected.insert(expected.begin(), " stroke");
        EXPECT_EQ(paints, expected);
    }
}

TEST(ObjShape, BezierChainsUseOnlyFullGroupsOfThree)
{
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.types[0] = ENUM_PATH_1_TYPE_BEZIERS;
    // One full group and two points of an unfinished one.
    shape_case.data[0] = {0, 0, 1, 2, 3, 2, 4, 0, 5, 1, 6, 1};
    const auto shape = bench.shape(shape_case);
    const std::vector<std::string> curves = linesWith(bench.dump(*shape), "bezier");
    ASSERT_EQ(curves.size(), 1u);
    // The second and third points are the control points and the fourth is the end. The last two
    // points have no end point to go with them and are dropped, so the path stops at (4, 0).
    EXPECT_EQ(curves[0], "  bezier (cp1x=1,cp1y=2,cp2x=3,cp2y=2,x=4,y=0)");
}

TEST(ObjShape, PowerCurveThroughItsMidStep)
{
    // P0 (0, 0), P1 (20, 40) in points: at k = 25, t = 1/2.
    struct Case {
        const char* what;
        std::optional<float> power;
        float y_at_middle;
    };
    const Case cases[] = {
        {"c = 2: a quarter of the way up", 2.0f, 10.0f},
        {"c = 3: an eighth", 3.0f, 5.0f},
        {"no power: a straight line", std::nullopt, 20.0f},
        {"c = 0 counts as 1", 0.0f, 20.0f},
        {"c below 0 counts as 1", -2.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape_bench bench;
        Shape_case shape_case;
        shape_case.types[0] = ENUM_PATH_1_TYPE_INTERPOLATOR;
        shape_case.data[0] = {0, 0, 20, 40};
        shape_case.power = c.power;
        const auto shape = bench.shape(shape_case);
        const std::vector<std::string> lines = linesWith(bench.dump(*shape), "lineTo");
        // Fifty steps give 51 points, the first of them P0 itself. The test stops here on another
        // count, because the next line reads entry 25.
        ASSERT_EQ(lines.size(), 51u) << "k = 0 .. 50";
        EXPECT_EQ(lines[25], point("lineTo", 10, c.y_at_middle));
        EXPECT_EQ(lines.front(), point("lineTo", 0, 0));
        EXPECT_EQ(lines.back(), point("lineTo", 20, 40));
    }

    Shape_bench bench;
    Shape_case three;
    three.types[0] = ENUM_PATH_1_TYPE_INTERPOLATOR;
    three.data[0] = {0, 0, 20, 40, 30, 0};
    EXPECT_TRUE(linesWith(bench.dump(*bench.shape(three)), "lineTo").empty()) << "the curve needs exactly two points";
}

TEST(ObjShape, ColoursOnlyFromTwoListsOfFourValues)
{
    struct Case {
        const char* what;
        std::vector<float> stroke;
        std::vector<float> fill;
        bool selected;
        bool sets_stroke;
        bool sets_fill;
    };
    const std::vector<float> red = {1, 0, 0, 1};
    const std::vector<float> blue = {0, 0, 1, 0.5f};
    // The two lists are taken together or not at all: a fill of three values also drops the good
    // stroke list, and a missing stroke list also drops the good fill.
    const Case cases[] = {
        {"both lists of four", red, blue, false, true, true},
        {"a fill of three values", red, {0, 0, 1}, false, false, false},
        {"no stroke list", {}, blue, false, false, false},
        {"selected: the selection stroke stays, the fill applies", red, blue, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape_bench bench;
        Shape_case shape_case;
        // This kind both fills and strokes, so both colours have a use.
        shape_case.types[0] = ENUM_PATH_1_TYPE_POLYGON;
        shape_case.data[0] = {0, 0, 4, 0, 4, 4};
        shape_case.stroke_colour = c.stroke;
        shape_case.fill_colour = c.fill;
        const auto shape = bench.shape(shape_case);
        Score_draw_opts options;
        options.selected = c.selected;
        const std::string dump = bench.dump(*shape, options);
        EXPECT_EQ(linesWith(dump, "setStrokeColor (r=1,g=0,b=0,a=1)").size(), c.sets_stroke ? 1u : 0u);
        EXPECT_EQ(linesWith(dump, "setFillColor (r=0,g=0,b=1,a=0.5)").size(), c.sets_fill ? 1u : 0u);
    }
}

// One dump over several features at once: scaling by the staff space, two paths of different
// kinds, both colours, a stroke thickness and the handles of the points.
TEST(ObjShape, SelectedPolybezierWithColoursAndHandles)
{
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.units = ENUM_PATH_UNITS_SPACE_HEIGHT;
    shape_case.distance = 1.0f;
    shape_case.types[0] = ENUM_PATH_1_TYPE_POLYBEZIER;
    shape_case.data[0] = {0, 0, 1, 2, 3, 2, 4, 0};
    shape_case.types[1] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    // Ends in half a point, so the dump also covers a list of odd length.
    shape_case.data[1] = {0, -1, 4, -1, 9};
    shape_case.stroke_colour = {0, 0.5f, 0, 1};
    shape_case.fill_colour = {1, 1, 0, 0.25f};
    shape_case.thickness = 0.75f;
    const auto shape = bench.shape(shape_case);
    Score_draw_opts options;
    // Selected parts bring out the handles; selecting the whole shape is a separate option, used
    // in the colour test above.
    options.m_has_selected_parts = true;
    EXPECT_TRUE(matchesGolden("shape_polybezier_handles", bench.dump(*shape, options)));
}

TEST(ObjShape, HandlesInTheHitMapCarryTheirPointObjsubs)
{
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.types[0] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    shape_case.data[0] = {0, 0, 4, 2};
    // Path 2 is left out on purpose. Path 3 must still use its own objsub range, which starts at
    // 1024, and not move up into the gap.
    shape_case.types[2] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    shape_case.data[2] = {1, 1};
    const auto shape = bench.shape(shape_case);
    Score_draw_opts options;
    options.m_has_selected_parts = true;
    EXPECT_TRUE(matchesGolden("shape_handles_hit_map", bench.dump(*shape, options, true)));
}

TEST(ObjShape, HandlesBeyondTheLowByteAreNotPicked)
{
    // 130 points: the x of point 128 is element 256, whose objsub 512 + 256
    // would read back as the first point of path 2.
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.types[0] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    for (int p = 0; p < 130; ++p)
        shape_case.data[0].insert(shape_case.data[0].end(), {static_cast<float>(p), 0.0f});
    const auto shape = bench.shape(shape_case);
    Score_draw_opts options;
    options.m_has_selected_parts = true;
    // Each path has 256 objsubs and a point uses two elements, so points 0 to 127 can be picked.
    // The x of point 127 is element 254, objsub 766.
    EXPECT_EQ(linesWith(bench.dump(*shape, options, true), "fillRect").size(), 128u);
    EXPECT_EQ(linesWith(bench.dump(*shape, options, false), "fillRect").size(), 130u) << "all are shown";
}

TEST(ObjShape, BodyDragMovesTheShapeUnlessEnvelope)
{
    struct Case {
        const char* what;
        bool positioned;
        bool envelope;
        std::optional<float> distance;
        std::optional<float> shift;
    };
    // Start at distance 2, shift 1; moved by (10, 5) page units at space 5.
    const Case cases[] = {
        {"free: both", false, false, 3.0f, 3.0f},
        {"positioned: only the distance", true, false, 3.0f, std::nullopt},
        {"envelope: the body stays", false, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape_bench bench;
        Shape_case shape_case;
        shape_case.distance = 2.0f;
        shape_case.shift = 1.0f;
        shape_case.positioned = c.positioned;
        if (c.envelope)
            shape_case.limits = ENUM_SHAPE_LIMITS_ENVELOPE;
        const auto shape = bench.shape(shape_case);
        Score_drag_info drag;
        drag.m_drag_point = Score_obj_shape::kObjsubBody;
        // The start of the gesture, which each move is measured from.
        drag.m_initial_packet = shape->m_packet;
        // Empty at first, so hasProperty tells exactly which properties the drag wrote.
        drag.m_edited_packet = Core_packet(PACKET_SHAPE);
        // Two moves: the second counts from the saved start, not from the first.
        for (float step : {0.5f, 1.0f}) {
            drag.m_dx = 10.0f * step;
            drag.m_dy = 5.0f * step;
            shape->dragpointDrag(bench.ctx, drag);
        }
        // In these cases a drag that changes something always changes the distance, so its
        // presence stands for the whole.
        EXPECT_EQ(drag.m_changed, c.distance.has_value());
        float value = 0.0f;
        EXPECT_EQ(drag.m_edited_packet.hasProperty(PROP_STAFF_DISTANCE), c.distance.has_value());
        if (c.distance) {
            ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_STAFF_DISTANCE, value), kPacketOk);
            EXPECT_FLOAT_EQ(value, *c.distance);
            ASSERT_EQ(shape->m_packet.getFloat(PROP_STAFF_DISTANCE, value), kPacketOk);
            EXPECT_FLOAT_EQ(value, *c.distance) << "the object's copy follows";
        }
        EXPECT_EQ(drag.m_edited_packet.hasProperty(PROP_STAFF_SHIFT), c.shift.has_value());
        if (c.shift) {
            ASSERT_EQ(drag.m_edited_packet.getFloat(PROP_STAFF_SHIFT, value), kPacketOk);
            EXPECT_FLOAT_EQ(value, *c.shift);
        }
    }
}

TEST(ObjShape, PointDragsByKindAndLimits)
{
    struct Case {
        const char* what;
        std::uint16_t kind;
        bool envelope;
        // 512 + 256 x path + the index of the point's x in the data, with path counted from 0. So
        // 518 is element 6 of path 1, its fourth point, and 1026 is element 2 of path 3. From 1280
        // on no path is meant.
        std::int32_t objsub;
        float dx;
        float dy;
        std::vector<float> data;
        // Empty: nothing written, the drag not changed.
        std::vector<float> expected;
        // Last and with a default, so that rows for path 1 can leave it out.
        std::int32_t path = 0;
    };
    // Point 3 at (3, 0) ends the first curve, with its control points at (2, 1) and (4, 1).
    // Dragged by (1, 1) in a Polybezier kind, all three move, which keeps the join's shape; in
    // plain Beziers the neighbours stay. The end point of the last curve takes along only the
    // control point before it.
    const std::vector<float> chain = {0, 0, 1, 1, 2, 1, 3, 0, 4, 1, 5, 1, 6, 0};
    // The end points keep their x, and their y snaps to 1 or -1. For the first point, -1 + 1.5 =
    // 0.5 becomes 1, while -1 + 1 = 0 becomes -1. For the last, 1 - 3 = -2 becomes -1. A point in
    // between moves freely and is rounded: 2.125 to 2.13 and 0.504 to 0.5.
    const std::vector<float> envelope = {0, -1, 2, 0.5f, 4, 1};
    const auto lines = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    // clang-format off
    const Case cases[] = {
        {"the first point is fixed outside envelope mode", lines, false, 512, 1, 1, {0, 0, 4, 2}, {}},
        {"another point moves", lines, false, 514, 1, -2, {0, 0, 4, 2}, {0, 0, 5, 0}},
        {"a Polybezier stroke end point takes its control points along", ENUM_PATH_1_TYPE_POLYBEZIER_STROKE, false,
         518, 1, 1, chain, {0, 0, 1, 1, 3, 2, 4, 1, 5, 2, 5, 1, 6, 0}},
        {"a Beziers end point moves alone", ENUM_PATH_1_TYPE_BEZIERS, false, 518, 1, 1, chain,
         {0, 0, 1, 1, 2, 1, 4, 1, 4, 1, 5, 1, 6, 0}},
        {"a Polybezier's last end point has no control point after it", ENUM_PATH_1_TYPE_POLYBEZIER, false, 524,
         1, 1, chain, {0, 0, 1, 1, 2, 1, 3, 0, 4, 1, 6, 2, 7, 1}},
        {"envelope: the first point keeps x 0 and takes the sign of its y", lines, true, 512, 3, 1.5f, envelope,
         {0, 1, 2, 0.5f, 4, 1}},
        {"envelope: y 0 counts as below", lines, true, 512, 3, 1, envelope, {0, -1, 2, 0.5f, 4, 1}},
        {"envelope: the last point stays at x 4", lines, true, 516, -1, -3, envelope, {0, -1, 2, 0.5f, 4, -1}},
        {"envelope: the dragged point rounds to hundredths, half up", lines, true, 514, 0.125f, 0.004f, envelope,
         {0, -1, 2.13f, 0.5f, 4, 1}},
        {"a half point at the end cannot be dragged", lines, false, 516, 1, 1, {0, 0, 4, 2, 9}, {}},
        {"a half point at the end is kept as it was", lines, false, 514, 1, 1, {0, 0, 4, 2, 9}, {0, 0, 5, 3, 9}},
        {"an odd index names no point", lines, false, 515, 1, 1, {0, 0, 4, 2}, {}},
        {"path 3 by its own range", lines, false, 1026, 2, 0, {0, 0, 4, 2}, {0, 0, 6, 2}, 2},
        {"an objsub of no part", lines, false, 1282, 2, 0, {0, 0, 4, 2}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape_bench bench;
        Shape_case shape_case;
        shape_case.types[c.path] = c.kind;
        shape_case.data[c.path] = c.data;
        if (c.envelope)
            shape_case.limits = ENUM_SHAPE_LIMITS_ENVELOPE;
        const auto shape = bench.shape(shape_case);
        Score_drag_info drag;
        drag.m_drag_point = c.objsub;
        drag.m_initial_packet = shape->m_packet;
        // Starts without data, so a refused drag can be recognised by the property still being
        // absent.
        drag.m_edited_packet = Core_packet(PACKET_SHAPE);
        // An earlier move of the same gesture: the data is read from the
        // unchanged packet, so only the last movement counts.
        drag.m_dx = 7.0f;
        // Large enough to spoil the expected values if it were added to the movement that follows.
        drag.m_dy = 7.0f;
        shape->dragpointDrag(bench.ctx, drag);
        drag.m_dx = c.dx;
        drag.m_dy = c.dy;
        // The drop applies the final movement itself, so the values set just before it must arrive
        // in the data.
        shape->dragpointDrop(bench.ctx, drag);
        const std::int32_t property = PROP_PATH_1_DATA + 2 * c.path;
        // Both calls count here: a refused point must not mark the drag as changed in the earlier
        // move either.
        EXPECT_EQ(drag.m_changed, !c.expected.empty());
        std::vector<float> edited;
        if (c.expected.empty()) {
            EXPECT_FALSE(drag.m_edited_packet.hasProperty(property));
            continue;
        }
        ASSERT_EQ(drag.m_edited_packet.getFloatVector(property, edited), kPacketOk);
        // Half a point at the end has to survive the edit, so the length is compared before the
        // elements.
        ASSERT_EQ(edited.size(), c.expected.size());
        for (std::size_t i = 0; i < edited.size(); ++i)
            EXPECT_FLOAT_EQ(edited[i], c.expected[i]) << "element " << i;
        std::vector<float> own;
        ASSERT_EQ(shape->m_packet.getFloatVector(property, own), kPacketOk);
        EXPECT_EQ(own, edited) << "the object's copy follows";
    }
}

TEST(ObjShape, PointDragInSpaceUnitsTurnsPageUnitsIntoSpaces)
{
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.units = ENUM_PATH_UNITS_SPACE_HEIGHT;
    shape_case.types[0] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    shape_case.data[0] = {0, 0, 1, 1};
    const auto shape = bench.shape(shape_case);
    Score_drag_info drag;
    drag.m_drag_point = 514;
    drag.m_initial_packet = shape->m_packet;
    drag.m_edited_packet = shape->m_packet;
    // Two spaces to the right and one down, in page units. Divided by the space they are 2 and -1,
    // which takes the point from (1, 1) to (3, 0).
    drag.m_dx = 2.0f * kSpace;
    drag.m_dy = -kSpace;
    shape->dragpointDrag(bench.ctx, drag);
    std::vector<float> edited;
    ASSERT_EQ(drag.m_edited_packet.getFloatVector(PROP_PATH_1_DATA, edited), kPacketOk);
    EXPECT_EQ(edited, (std::vector<float>{0, 0, 3, 0}));

    // A staff without a space gives a scale of 0: the drag does nothing.
    bench.staff().m_spc = 0.0f;
    const auto flat = bench.shape(shape_case);
    Score_drag_info none;
    none.m_drag_point = 514;
    none.m_initial_packet = flat->m_packet;
    none.m_edited_packet = flat->m_packet;
    none.m_dx = 1.0f;
    flat->dragpointDrag(bench.ctx, none);
    EXPECT_FALSE(none.m_changed);
    // The body drag divides by the same space and has to stop as well.
    none.m_drag_point = Score_obj_shape::kObjsubBody;
    flat->dragpointDrag(bench.ctx, none);
    EXPECT_FALSE(none.m_changed);
}

namespace {

class ShapeArchive : public testing::Test {
protected:
    // Runs once before the tests of this suite. The classes must be registered before a box is
    // saved or loaded, because the loader has to create the objects from what the archive names.
    static void SetUpTestSuite()
    {
        registerArchiveBaseClasses();
        registerScoreObjArchiveClasses();
    }
};

}  // namespace

TEST_F(ShapeArchive, RoundTripsAsItsBasePartInABox)
{
    Shape_bench bench;
    Shape_case shape_case;
    shape_case.positioned = true;
    shape_case.types[0] = ENUM_PATH_1_TYPE_LINE_SEGMENTS;
    shape_case.data[0] = {0, 0, 4, 2};
    auto shape = bench.shape(shape_case);
    // Differs from a new object's value, so finding it after loading proves that it came from the
    // archive.
    shape->m_object_visible = false;
    Score_box box;
    // The box owns the shape from here on, so the rest of the test reaches it through m_objects.
    box.m_objects.push_back(std::move(shape));
    const Bytes bytes = saved(box);

    Score_box loaded;
    std::string error;
    ASSERT_TRUE(loadArchiveRecord(std::span<const std::uint8_t>(bytes), loaded, error)) << error;
    ASSERT_EQ(loaded.m_objects.size(), 1u);
    // Checks that the loader made a shape and not just some object of the base class.
    const auto* back = dynamic_cast<const Score_obj_shape*>(loaded.m_objects[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_score_objnum, 77);
    EXPECT_EQ(back->m_rh_count, kCount);
    EXPECT_FALSE(back->m_object_visible);
    EXPECT_FALSE(back->m_positioned) << "the shape's own fields are not archived";
    // Type 0 is that of a packet nothing was put into: a loaded shape has no packet until it is
    // processed again.
    EXPECT_EQ(back->m_packet.type(), 0);
    // Saving the loaded box must give the same bytes, which also covers the fields not checked one
    // by one.
    EXPECT_EQ(saved(loaded), bytes);

    // Unlike the archive, clone keeps the shape's own fields and its packet. The caller owns the
    // returned object, so it goes straight into a unique_ptr.
    std::unique_ptr<Score_object> copy(box.m_objects[0]->clone());
    const auto& shape_copy = dynamic_cast<const Score_obj_shape&>(*copy);
    EXPECT_TRUE(shape_copy.m_positioned);
    EXPECT_EQ(shape_copy.m_packet, dynamic_cast<const Score_obj_shape&>(*box.m_objects[0]).m_packet);
}
