// Shapes: placement of path points, bounds, the ten path kinds, point
// handles and the body and point drags.
#include "score_obj/score_obj_shape.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr std::int32_t kPathCount = 3;
constexpr float kDefaultLineWidth = 2.0f;
// Stips divide a staff space into 256, so a path value of 128 reaches half a space.
constexpr float kStipsPerSpace = 256.0f;
// Every path pass adds this much above and below its points.
constexpr float kBoundsMargin = 2.0f;
constexpr float kHandleSize = 4.0f;
constexpr std::int32_t kInterpolatorSteps = 50;
constexpr std::size_t kColourValues = 4;
// "Output element" "Select handle".
constexpr std::int32_t kElementSelectHandle = ENUM_OUTPUT_ELEMENT_SLHN;
// Envelope end points: x of the first and the last, |y| of both.
constexpr float kEnvelopeFirstX = 0.0f;
constexpr float kEnvelopeLastX = 4.0f;
constexpr float kEnvelopeY = 1.0f;
// A point's objsub keeps its element index in the low byte.
constexpr std::int32_t kObjsubIndexMask = 0xFF;
// The drag reads the part from bits 8 to 11: 1 is the body, 2 to 4 are the points of the three
// paths. An objsub of 0x304 is thus element 4 of the second path.
constexpr std::int32_t kObjsubPartShift = 8;
constexpr std::int32_t kObjsubPartMask = 0xF;
constexpr std::int32_t kPartBody = 1;
constexpr std::int32_t kPartPath1 = 2;
// A Bezier chain's end points lie every three points (six elements).
constexpr std::size_t kBezierStride = 6;

// Type and data ids advance by two per path, so paths 0, 1 and 2 lie 0, 2 and 4 after the first
// id. drawHandles divides this spacing out again, so the two must change together.
constexpr std::int32_t typeProperty(std::int32_t path)
{
    return PROP_PATH_1_TYPE + 2 * path;
}

constexpr std::int32_t dataProperty(std::int32_t path)
{
    return PROP_PATH_1_DATA + 2 * path;
}

// A property the packet cannot hold, or a read that fails, gives an empty list, which callers
// treat as a path without points.
std::vector<float> floatList(const Core_packet& packet, std::int32_t property_id)
{
    std::vector<float> values;
    if (packet.canHaveProperty(property_id) && packet.getFloatVector(property_id, values) != kPacketOk)
        values.clear();
    return values;
}

// Elements that make whole (x, y) points.
std::size_t wholeLength(const std::vector<float>& data)
{
    // A trailing x without its y is left out: 7 elements give 6, which is three points.
    return data.size() - data.size() % 2;
}

float readFloat(const Core_packet& packet, std::int32_t property_id, float fallback)
{
    return readPacketFloat(packet, property_id).value_or(fallback);
}

// Selects the kinds whose end points take their neighbouring control points along in a drag. Open
// Beziers and the debug kind are not among them, so their points move singly.
bool isClosedBezier(std::int32_t kind)
{
    return kind == ENUM_PATH_1_TYPE_POLYBEZIER || kind == ENUM_PATH_1_TYPE_POLYBEZIER_STROKE ||
           kind == ENUM_PATH_1_TYPE_POLYBEZIER_FILL;
}

// Halves round upwards, also below zero: 0.125 becomes 0.13 and -0.125 becomes -0.12.
float roundHundredths(float value)
{
    return static_cast<float>(std::floor(static_cast<double>(value) * 100.0 + 0.5) / 100.0);
}

// Snaps to one of two levels: 0.2 gives 1, while 0 and everything below it give -1.
float envelopeY(float y)
{
    return y > 0.0f ? kEnvelopeY : -kEnvelopeY;
}

struct Origin {
    float x = 0.0f;
    float y = 0.0f;
};

enum class Paint { Stroke, Fill, FillStroke };

void paint(Canvas_output& canvas, Paint how)
{
    switch (how) {
    case Paint::Stroke:
        canvas.stroke();
        break;
    case Paint::Fill:
        canvas.fill();
        break;
    case Paint::FillStroke:
        canvas.fillstroke();
        break;
    }
}

}  // namespace

Score_obj_shape* Score_obj_shape::clone() const
{
    return new Score_obj_shape(*this);
}

const char* Score_obj_shape::typeName() const
{
    return "shape";
}

bool Score_obj_shape::isEnvelope() const
{
    return m_limits == ENUM_SHAPE_LIMITS_ENVELOPE;
}

// Drawing, bounds and drags read the paths from m_packet later, so this must run before them.
// Within it, m_packet and m_unit_scale have to be set before the getBounds call at the end, which
// uses both.
void Score_obj_shape::process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position)
{
    if (const auto objnum = readPacketUInt32(packet, PROP_SCORE_OBJNUM))
        m_score_objnum = static_cast<std::int32_t>(*objnum);
    m_packet = packet;

    const float space = contextStaff(ctx).m_spc;
    // With a staff space of 8 units, a path value of 64 becomes 512 units in space heights, 2 in
    // stips and stays 64 in points, the default.
    switch (readPacketEnumCode(packet, PROP_PATH_UNITS).value_or(ENUM_PATH_UNITS_POINTS)) {
    case ENUM_PATH_UNITS_SPACE_HEIGHT:
        m_unit_scale = space;
        break;
    case ENUM_PATH_UNITS_STIPS:
        m_unit_scale = space / kStipsPerSpace;
        break;
    default:
        m_unit_scale = 1.0f;
        break;
    }

    m_suborder = 0;
    position.m_suborder = 0;
    // Only the presence of the property counts here, not its value. A positioned shape takes its
    // column x from the frame and does not move sideways when dragged.
    m_positioned = packet.canHaveProperty(PROP_SPECIFIC_COUNT) && packet.hasProperty(PROP_SPECIFIC_COUNT);
    m_limits = readPacketEnumCode(packet, PROP_SHAPE_LIMITS).value_or(ENUM_SHAPE_LIMITS_NONE);

    TBounds bounds;
    // Measured from the column, without the column's own x. The left space is the reach to the
    // left as a positive number: a left bound of -6 gives 6, and a shape wholly to the right gives
    // a negative one.
    getBounds(ctx, bounds, true);
    position.m_right_space = bounds.right;
    position.m_left_space = -bounds.left;
}

void Score_obj_shape::getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column)
{
    bounds = TBounds{};
    // The order matters: the first path starts the rectangle afresh and the later two grow what
    // they find in it.
    for (std::int32_t path = 0; path < kPathCount; ++path)
        pathBounds(ctx, bounds, !relative_to_column, typeProperty(path), dataProperty(path));
}

namespace {

// Distance and shift are in staff spaces whatever the path units are, so they are scaled by the
// space and not by m_unit_scale. The column x is added only on request, for a positioned shape and
// with a frame at hand.
Origin shapeOrigin(Score_pasteup_ctx& ctx, const Score_obj_shape& shape, bool add_column)
{
    const float space = contextStaff(ctx).m_spc;
    Origin origin;
    origin.y = readFloat(shape.m_packet, PROP_STAFF_DISTANCE, 0.0f) * space;
    origin.x = readFloat(shape.m_packet, PROP_STAFF_SHIFT, 0.0f) * space;
    if (add_column && shape.m_positioned && ctx.m_frame != nullptr)
        origin.x +=
            ctx.m_frame->xForPosition(static_cast<std::uint32_t>(shape.m_rh_count), shape.m_suborder, ctx.m_staff_idx);
    return origin;
}

}  // namespace

void Score_obj_shape::pathBounds(Score_pasteup_ctx& ctx, TBounds& rect, bool add_column, std::int32_t,
                                 std::int32_t data_property)
{
    const Origin origin = shapeOrigin(ctx, *this, add_column);
    std::optional<float> left;
    std::optional<float> right;
    std::optional<float> top;
    std::optional<float> bottom;
    // The later paths start from the box so far, margin included, so margins add up: one point at
    // y 0 in the first path and no other data gives -2 to 2, then -4 to 4, then -6 to 6.
    if (data_property != PROP_PATH_1_DATA) {
        left = std::min(rect.left, rect.right);
        right = std::max(rect.left, rect.right);
        bottom = std::min(rect.below, rect.above);
        top = std::max(rect.below, rect.above);
    }
    const std::vector<float> data = floatList(m_packet, data_property);
    // Bezier control points count like end points. The box therefore encloses the curve but can be
    // larger than it.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const float x = m_unit_scale * data[i] + origin.x;
        const float y = m_unit_scale * data[i + 1] + origin.y;
        left = std::min(left.value_or(x), x);
        right = std::max(right.value_or(x), x);
        bottom = std::min(bottom.value_or(y), y);
        top = std::max(top.value_or(y), y);
    }
    // With no points at all the box shrinks to the origin's x and has only the margins as its
    // height.
    rect.left = left.value_or(origin.x);
    rect.right = right.value_or(origin.x);
    rect.below = bottom.value_or(origin.y) - kBoundsMargin;
    rect.above = top.value_or(origin.y) + kBoundsMargin;
}

void Score_obj_shape::draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options)
{
    Canvas_output* canvas = ctx.m_canvas;
    if (canvas == nullptr)
        return;
    // The thickness goes to the canvas as it stands, so the path units do not affect it.
    canvas->setLineWidth(readFloat(m_packet, PROP_STROKE_THICKNESS, kDefaultLineWidth));
    for (std::int32_t path = 0; path < kPathCount; ++path)
        drawPath(*canvas, ctx, options, typeProperty(path), dataProperty(path));
    // Handles come in a second loop so that they lie on top of all three paths; drawn along with
    // each path, a later fill could cover them.
    if (options.m_has_selected_parts)
        for (std::int32_t path = 0; path < kPathCount; ++path)
            drawHandles(*canvas, ctx, options, typeProperty(path), dataProperty(path));
}

void Score_obj_shape::drawPath(Canvas_output& canvas, Score_pasteup_ctx& ctx, const Score_draw_opts& options,
                               std::int32_t type_property, std::int32_t data_property)
{
    // A path without a type code is not drawn, even when it has points.
    const std::optional<std::uint16_t> kind = readPacketEnumCode(m_packet, type_property);
    if (!kind)
        return;

    // In pick mode the colour carries the objsub, the same for all three paths. The packet's
    // colours are left out there because they would overwrite it.
    if (canvas.pickMode()) {
        canvas.setColorRGB24(static_cast<std::uint32_t>(kObjsubBody));
    } else {
        canvas.colorInit(options);
        const std::vector<float> stroke = floatList(m_packet, PROP_PATH_STROKE_COLOR);
        const std::vector<float> fill = floatList(m_packet, PROP_PATH_FILL_COLOR);
        // Both colours need four values each; if either list is short, both colours stay as
        // colorInit set them. A selected shape keeps its stroke colour from colorInit and takes
        // only the fill from the packet.
        if (stroke.size() == kColourValues && fill.size() == kColourValues) {
            if (!options.selected)
                canvas.setStrokeColor(stroke[0], stroke[1], stroke[2], stroke[3]);
            canvas.setFillColor(fill[0], fill[1], fill[2], fill[3]);
        }
    }

    const Origin origin = shapeOrigin(ctx, *this, !options.m_detached);
    const std::vector<float> data = floatList(m_packet, data_property);
    const std::size_t points = wholeLength(data) / 2;
    const auto at = [&](std::size_t point) {
        return TPoint{m_unit_scale * data[2 * point] + origin.x, m_unit_scale * data[2 * point + 1] + origin.y};
    };
    // Starts at point 1 because moveTo has already placed the pen on point 0.
    const auto lines = [&] {
        for (std::size_t p = 1; p < points; ++p)
            canvas.lineTo(at(p).x, at(p).y);
    };
    // Each curve takes two control points and an end point, and begins where the last one ended.
    // Seven points make two curves, from points 1 to 3 and 4 to 6; with six points only the first
    // is drawn and the rest are ignored.
    const auto curves = [&] {
        for (std::size_t p = 1; p + 2 < points; p += 3) {
            const TPoint c1 = at(p);
            const TPoint c2 = at(p + 1);
            const TPoint end = at(p + 2);
            canvas.bezier(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        }
    };

    canvas.setOption(kOptionButtCaps);
    canvas.setOption(kOptionMiterJoins);
    canvas.beginPath();
    if (points > 0)
        canvas.moveTo(at(0).x, at(0).y);

    bool closed = false;
    Paint how = Paint::Stroke;
    switch (*kind) {
    case ENUM_PATH_1_TYPE_LINE_SEGMENTS:
        lines();
        break;
    case ENUM_PATH_1_TYPE_POLYGON:
    case ENUM_PATH_1_TYPE_POLYGON_STROKE:
    case ENUM_PATH_1_TYPE_POLYGON_FILL:
        lines();
        closed = true;
        how = *kind == ENUM_PATH_1_TYPE_POLYGON          ? Paint::FillStroke
              : *kind == ENUM_PATH_1_TYPE_POLYGON_STROKE ? Paint::Stroke
                                                         : Paint::Fill;
        break;
    case ENUM_PATH_1_TYPE_BEZIERS:
        curves();
        break;
    case ENUM_PATH_1_TYPE_POLYBEZIER:
    case ENUM_PATH_1_TYPE_POLYBEZIER_STROKE:
    case ENUM_PATH_1_TYPE_POLYBEZIER_FILL:
        curves();
        closed = true;
        how = *kind == ENUM_PATH_1_TYPE_POLYBEZIER          ? Paint::FillStroke
              : *kind == ENUM_PATH_1_TYPE_POLYBEZIER_STROKE ? Paint::Stroke
                                                            : Paint::Fill;
        break;
    case ENUM_PATH_1_TYPE_POLYBEZIER_DEBUG:
        curves();
        // The curve has to be stroked before beginPath starts the next path. The control polygon
        // is then stroked by the common paint call at the end.
        canvas.stroke();
        // The control polygon as a second path.
        canvas.beginPath();
        if (points > 0)
            canvas.moveTo(at(0).x, at(0).y);
        for (std::size_t p = 1; p + 2 < points; p += 3)
            for (std::size_t q = p; q < p + 3; ++q)
                canvas.lineTo(at(q).x, at(q).y);
        break;
    case ENUM_PATH_1_TYPE_INTERPOLATOR:
        // Needs exactly two points; with any other count no curve is added. x runs evenly while y
        // follows t to the given power: from (0, 0) to (4, 8) with power 2, step 25 of 50 lies at
        // (2, 2). A power of zero or less counts as 1, a straight line.
        if (points == 2) {
            const TPoint p0 = at(0);
            const TPoint p1 = at(1);
            const float power = readFloat(m_packet, PROP_CURVE_POWER, 1.0f);
            const double c = power > 0.0f ? power : 1.0;
            for (std::int32_t k = 0; k <= kInterpolatorSteps; ++k) {
                const double t = static_cast<double>(k) / kInterpolatorSteps;
                const double x = p0.x + t * (p1.x - p0.x);
                const double y = p0.y + std::pow(t, c) * (p1.y - p0.y);
                canvas.lineTo(static_cast<float>(x), static_cast<float>(y));
            }
        }
        break;
    // An unknown code still reaches the paint call, but with no more than the first point in the
    // path.
    default:
        break;
    }
    // Closing comes before painting so that the stroke includes the edge back to the first point.
    if (closed)
        canvas.closePath();
    paint(canvas, how);
}

void Score_obj_shape::drawHandles(Canvas_output& canvas, Score_pasteup_ctx& ctx, const Score_draw_opts& options,
                                  std::int32_t, std::int32_t data_property)
{
    const bool pick = canvas.pickMode();
    if (!pick)
        canvas.setElementColor(kElementSelectHandle);
    // Undoes dataProperty to get the path number, which then goes into the part bits of the
    // objsub.
    const std::int32_t path = (data_property - PROP_PATH_1_DATA) / 2;
    const std::int32_t base = kObjsubPath1 + (path << kObjsubPartShift);
    const Origin origin = shapeOrigin(ctx, *this, !options.m_detached);
    const std::vector<float> data = floatList(m_packet, data_property);
    const std::size_t length = wholeLength(data);
    // i is the element index of a point's x, so handle indices are even; dragpointDrag relies on
    // that when it rejects odd ones.
    for (std::size_t i = 0; i < length; i += 2) {
        if (pick) {
            // An index beyond the low byte would read back as another
            // path's point: such a handle is shown but cannot be picked.
            if (i > static_cast<std::size_t>(kObjsubIndexMask))
                continue;
            canvas.setColorRGB24(static_cast<std::uint32_t>(base + static_cast<std::int32_t>(i)));
        }
        const float x = m_unit_scale * data[i] + origin.x;
        const float y = m_unit_scale * data[i + 1] + origin.y;
        // The square is centred on the point and keeps its size whatever the path units are.
        canvas.fillRect(x - kHandleSize / 2.0f, y - kHandleSize / 2.0f, kHandleSize, kHandleSize);
    }
}

// m_dx and m_dy are the whole movement since the drag began, not the step since the last call, as
// each call works from the starting state. Results go both to m_packet, which the shape draws
// from, and to the drag's edited packet.
void Score_obj_shape::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    const std::int32_t part = (drag.m_drag_point >> kObjsubPartShift) & kObjsubPartMask;
    const bool envelope = isEnvelope();
    if (part == kPartBody) {
        const float space = contextStaff(ctx).m_spc;
        // The body of an envelope stays; a staff without a space cannot turn
        // the movement into spaces.
        if (envelope || !(space > 0.0f))
            return;
        // Captured once, before m_packet is overwritten below; read again on each call, the whole
        // movement would be added repeatedly. With a space of 8, a distance of 2 starts at 16
        // units, and a dy of 4 gives 20 / 8 = 2.5 spaces.
        if (!drag.m_started) {
            drag.m_start_values[0] = readFloat(m_packet, PROP_STAFF_DISTANCE, 0.0f) * space;
            drag.m_start_values[1] = readFloat(m_packet, PROP_STAFF_SHIFT, 0.0f) * space;
            drag.m_started = true;
        }
        const float distance = (drag.m_start_values[0] + drag.m_dy) / space;
        m_packet.setFloat(PROP_STAFF_DISTANCE, distance);
        drag.m_edited_packet.setFloat(PROP_STAFF_DISTANCE, distance);
        if (!m_positioned) {
            const float shift = (drag.m_start_values[1] + drag.m_dx) / space;
            m_packet.setFloat(PROP_STAFF_SHIFT, shift);
            drag.m_edited_packet.setFloat(PROP_STAFF_SHIFT, shift);
        }
        drag.m_changed = true;
        return;
    }
    if (part < kPartPath1 || part >= kPartPath1 + kPathCount)
        return;
    // The movement is divided by this scale below, so zero or a non-finite value ends the drag
    // without a change.
    if (!std::isfinite(m_unit_scale) || m_unit_scale == 0.0f)
        return;

    const std::int32_t path = part - kPartPath1;
    const auto i = static_cast<std::size_t>(drag.m_drag_point & kObjsubIndexMask);
    // Read from the initial packet and not from m_packet, which already holds the points moved by
    // earlier calls.
    std::vector<float> data = floatList(drag.m_initial_packet, dataProperty(path));
    const std::int32_t kind =
        readPacketEnumCode(drag.m_initial_packet, typeProperty(path)).value_or(ENUM_PATH_1_TYPE_POLYGON);
    const std::size_t length = wholeLength(data);
    // Handles name the x of a whole point; the first point is fixed outside
    // envelope mode.
    if (i % 2 != 0 || i + 1 >= length || (!envelope && i == 0))
        return;

    // Converts canvas units to path units: at a scale of 2, a dx of 6 moves the stored x by 3.
    const float dx = drag.m_dx / m_unit_scale;
    const float dy = drag.m_dy / m_unit_scale;
    const auto move = [&](std::size_t x_index) {
        data[x_index] += dx;
        data[x_index + 1] += dy;
    };
    move(i);
    // An end point takes the control points on both sides along, which keeps the curve's shape
    // around it. Dragging element 6 also moves the points at 4 and 8; element 0 has none before
    // it, and element 12 of 14 has none after it.
    if (isClosedBezier(kind) && i % kBezierStride == 0) {
        if (i > 0)
            move(i - 2);
        if (i + 3 < length)
            move(i + 2);
    }
    // Runs after the move, so it overrides any sideways drag of the first and last points and
    // leaves them only a choice between the two levels. Only the dragged point is rounded.
    if (envelope) {
        data[0] = kEnvelopeFirstX;
        data[1] = envelopeY(data[1]);
        // A lone point is the first one and keeps x 0.
        if (length >= 4) {
            data[length - 2] = kEnvelopeLastX;
            data[length - 1] = envelopeY(data[length - 1]);
        }
        data[i] = roundHundredths(data[i]);
        data[i + 1] = roundHundredths(data[i + 1]);
    }
    drag.m_edited_packet.setFloatVector(dataProperty(path), data);
    m_packet.setFloatVector(dataProperty(path), data);
    drag.m_changed = true;
}

void Score_obj_shape::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // Repeating the drag with the final movement adds nothing twice, because the result is worked
    // out from the starting values.
    dragpointDrag(ctx, drag);
}
