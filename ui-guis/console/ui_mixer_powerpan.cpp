/*
 * Places three pan handles on one shared arc, hit-tests them and paints the fan between them. Each
 * dot turns its value into a point in dotPosition, and the dot's hit test, its image and the
 * group's fan all start from that point, so they stay together. The group creates the dots from
 * the strip's track, decides which dot a press belongs to, and draws the fan before the dots.
 * Positions depend on the bounds and inner origin, so those must be set before a hit test or draw.
 */
#include "ui-guis/console/ui_mixer_powerpan.h"

#include "graphics/canvas_resources.h"
#include "ui-guis/console/ui_mixer_strips.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t kPanDecal[] = u"Mixer/mixer_pan_decal.png";
constexpr float kDotReach = 7.0f;
constexpr float kHandleAlpha = 0.7f;
// The arc the handles run on: its height at the ends and its rise in the middle.
constexpr float kArcFoot = 27.0f;
constexpr float kArcRise = 11.0f;
// At a value of -1 or 1 the cosine is almost zero, so the arc's ends stand at 27 to within a
// thousandth, while a value of 0 gives 27 + 11 = 38.
constexpr float kArcHalfPi = 3.1415f / 2;
// Theme entry of the fan.
constexpr std::int32_t kPanTheme = 106;
constexpr const char* kSourceFile = "ui-interface/ui_mixer";

std::shared_ptr<UI_item_image> panImageItem(Canvas_output* canvas, const char16_t* name)
{
    auto item = std::make_shared<UI_item_image>(canvas);
    item->m_no_auto_scale = true;
    item->m_selected_box_stroke = false;
    item->m_selected_box_fill = false;
    // A null canvas or name still yields an item, only without an image, so an unknown dot kind
    // needs no special case in the constructor.
    item->setImage(canvas && name ? canvas->imageNamed(ustring(name)) : nullptr);
    return item;
}

const char16_t* handleImageName(std::int32_t kind)
{
    switch (kind) {
    case kPanDotCentre:
        return u"Mixer/mixer_pan_handle_center.png";
    case kPanDotLeft:
        return u"Mixer/mixer_pan_handle_left.png";
    case kPanDotRight:
        return u"Mixer/mixer_pan_handle_right.png";
    default:
        return nullptr;
    }
}

// The item's whole extent, margins and paddings included, on its grid and scaled.
UI_point fullSize(const UI_item& item)
{
    const float w =
        item.m_margin_left + item.m_width + item.m_margin_right + item.m_padding_left + item.m_padding_right;
    const float h =
        item.m_margin_top + item.m_height + item.m_margin_bottom + item.m_padding_top + item.m_padding_bottom;
    const float s = item.effectiveScale();
    // The sum is snapped before scaling and again after it, because scaling can take a snapped
    // size off the grid.
    return {item.snap(item.snap(w) * s), item.snap(item.snap(h) * s)};
}

}  // namespace

UI_mixer_powerpan_dot::UI_mixer_powerpan_dot(Canvas_output* canvas, std::int32_t kind)
    : UI_interface_area(canvas), m_dot_kind(kind)
{
    // The handle is kept out of m_ui_items, which is why setAlpha and draw treat it separately
    // from the dot's other items.
    m_handle_image = panImageItem(canvas, handleImageName(kind));
    m_handle_image->m_alpha = kHandleAlpha;
    auto decal = panImageItem(canvas, kPanDecal);
    decal->hide();
    addItem(decal);
    setClickableHorzPadding(10);
    m_draw_border = false;
    m_draw_background = false;
    m_uicmd = kCommandNone;
    m_no_auto_scale = true;
}

void UI_mixer_powerpan_dot::setAlpha(float alpha)
{
    // This replaces the starting alpha of 0.7 rather than multiplying it.
    m_handle_image->m_alpha = alpha;
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (auto& item : m_ui_items)
        item->m_alpha = m_alpha;
}

UI_point UI_mixer_powerpan_dot::dotPosition() const
{
    const float v = m_value;
    // With a width of 60 and an inner origin of 0, values -1, 0 and 1 give x = -1, 29.75 and 60.5,
    // so the end handles reach slightly past the bounds.
    return {(m_bounds.width + 1.5f) * (v + 1) / 2 + m_internal_loc.x - 1,
            m_internal_loc.y + kArcFoot + kArcRise * std::cos(v * kArcHalfPi)};
}

bool UI_mixer_powerpan_dot::hitTest(float x, float y, UI_interface_area** outArea)
{
    const UI_point at = dotPosition();
    if (std::abs(x - at.x) > kDotReach || std::abs(y - at.y) > kDotReach)
        return false;
    if (outArea)
        *outArea = this;
    return true;
}

void UI_mixer_powerpan_dot::draw(Canvas_output* canvas)
{
    if (!canvas)
        return;
    UI_interface_area::draw(canvas);
    const UI_point at = dotPosition();
    const UI_point size = fullSize(*m_handle_image);
    // The offset is the image's corner, so half its full size is taken off to centre it on the arc
    // point.
    m_handle_image->setOffset(at.x - size.x / 2, at.y - size.y / 2);
    m_handle_image->draw(canvas);
}

UI_mixer_powerpan::UI_mixer_powerpan(Canvas_output* canvas, UI_interface* console, const UI_mixer_strip& strip)
    : UI_interface_area_grp(canvas), m_strip_kind(strip.m_kind)
{
    auto decal = panImageItem(canvas, kPanDecal);
    decal->m_margin_top = 10;
    decal->m_margin_bottom = 10;
    addItem(decal);
    setClickableVertPadding(0);
    setClickableHorzPadding(10);
    m_draw_border = false;
    m_draw_background = false;
    m_no_auto_scale = true;
    m_uicmd = kCommandNone;
    m_layout_mode = kAreaStacked;
    m_layout_align = 2;
    const Score_track& track = strip.m_track;
    const auto makeDot = [&](std::int32_t kind, const char16_t* suffix, float value) {
        auto dot = std::make_shared<UI_mixer_powerpan_dot>(canvas, kind);
        dot->m_uicmd = kPanHandleCommand;
        dot->configureRange(-1, 1, 0.01f);
        dot->m_value_axis = 2;
        dot->setEditable(console, translate(ustring(suffix), kSourceFile));
        dot->setValue(value);
        return dot;
    };
    m_left_dot = makeDot(kPanDotLeft, u" pan L", track.m_track_panL);
    m_right_dot = makeDot(kPanDotRight, u" pan R", track.m_track_panR);
    // The centre starts at the mean: a left pan of -0.5 and a right pan of 1 put it at 0.25.
    m_centre_dot = makeDot(kPanDotCentre, u" pan C", (track.m_track_panL + track.m_track_panR) / 2);
    m_areas = {m_left_dot, m_right_dot, m_centre_dot};
}

bool UI_mixer_powerpan::hitTest(float x, float y, UI_interface_area** outArea)
{
    UI_interface_area* ignored = nullptr;
    // The base test is named explicitly to learn only whether the point is on the control itself;
    // the dots are asked one by one below. A side dot can be hit even where this test fails.
    const bool a = UI_interface_area::hitTest(x, y, &ignored);
    const bool l = m_left_dot->hitTest(x, y, &ignored);
    const bool r = m_right_dot->hitTest(x, y, &ignored);
    UI_interface_area* hit = nullptr;
    // With both side dots piled up at 1, the left one is given, and dragging it leftwards widens
    // the image without crossing the dots. At -1 the right one is given for the same reason.
    if (a && l && r)
        hit = m_centre_dot->value() > 0 ? m_left_dot.get() : m_right_dot.get();
    else if (l)
        hit = m_left_dot.get();
    else if (r)
        hit = m_right_dot.get();
    else if (a)
        hit = m_centre_dot.get();
    if (!hit)
        return false;
    if (outArea)
        *outArea = hit;
    return true;
}

void UI_mixer_powerpan::draw(Canvas_output* canvas)
{
    if (!canvas)
        return;
    UI_interface_area::draw(canvas);
    // A left pan greater than the right one means the channels are crossed, and the fan turns
    // reddish to show it.
    if (m_left_dot->value() > m_right_dot->value()) {
        canvas->setStrokeColor(0.78f, 0.6f, 0.6f, 0.7f);
        canvas->setFillColor(0.88f, 0.7f, 0.7f, 0.6f);
    } else {
        const Canvas_theme_colors& theme = canvas->themeColorsForId(kPanTheme);
        canvas->setStrokeColorRGBA(theme.m_stroke);
        canvas->setFillColorRGBA(theme.m_fill);
    }
    const UI_point left = m_left_dot->dotPosition(), centre = m_centre_dot->dotPosition(),
                   right = m_right_dot->dotPosition();
    const float c = m_centre_dot->value();
    canvas->beginPath();
    canvas->moveTo(m_internal_loc.x + m_bounds.width / 2 - 1, m_internal_loc.y + 10);
    canvas->lineTo(left.x, left.y);
    // The curve's control point sits 6 above the centre dot when c is 0. At c = 1 it is level with
    // the dot and 6 to its left, at c = -1 level and 6 to its right.
    canvas->bezierQuad(centre.x - 6 * c, centre.y + 6 - 6 * std::abs(c), right.x, right.y);
    canvas->closePath();
    canvas->fillstroke();
    // The dots come after the fan so that its fill does not cover them, and the centre dot comes
    // last, on top of the side dots.
    m_left_dot->draw(canvas);
    m_right_dot->draw(canvas);
    m_centre_dot->draw(canvas);
}
