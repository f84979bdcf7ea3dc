/*
 * Runs a drawn panel made of a main layout, a list of panes and a set of tooltips. A press is
 * recorded by onPointerDown, dragged by onPointerMove and resolved to a command by onPointerUp,
 * while onTimer replays the last position to drive tooltips. Handlers mark areas invalidated, and
 * the flush methods turn those marks into dirty rectangles. Commands the panel does not handle
 * itself, like layout and resize wishes, become request fields that last until clearRequests. The
 * pressed, focus and hover pointers refer to areas without owning them, so they are reset together
 * with the layouts.
 */
#include "ui-interface/ui_interface.h"

#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_text_editing.h"
#include "util/system_clock.h"

#include <algorithm>

namespace {

constexpr std::int32_t kPanelGlyphset = 2;

// Without a canvas there is no pixel grid to snap to, so the value passes through unchanged.
float panelSnap(const Canvas_output* canvas, float v)
{
    return canvas ? canvas->snapToPixel(v) : v;
}

float endImageHeight(const UI_interface_layout& layout, UI_image_ref image)
{
    return image ? image->m_height * layout.m_end_image_scale : 0.0f;
}

}  // namespace

// These three hooks are static, so replacing one affects all panels at once. A null writer turns
// applyToState into a no-op.
UI_control_writer UI_interface::s_control_writer = writeControlToModel;
// Called without a null check in onPointerMove, so it must point to a function whenever pointer or
// timer events arrive.
double (*UI_interface::s_clock)() = currentTimeSeconds;
// Read only in the constructor: a loader installed later does not reach panels that already exist.
UI_glyphset_loader UI_interface::s_glyphset_loader = nullptr;

UI_interface::UI_interface(bool panesHorizontal) : m_panes_horizontal(panesHorizontal)
{
    initGlyphset(m_glyphs);
    if (s_glyphset_loader)
        s_glyphset_loader(kPanelGlyphset, m_glyph_packets);
    reset();
}

UI_interface::~UI_interface()
{
    // Areas go while the panel is whole: a text box drops m_text_edit.
    m_tooltips.clear();
    // Left to implicit destruction, the members would go in reverse order of declaration, and an
    // area could outlive the edit it still has to drop.
    m_panes.clear();
    m_layout = UI_interface_layout();
    m_text_edit.reset();
}

// Returns the contents and the pointer state to the start. The frame, the glyphs, the pending
// requests and m_selected_commands are left alone, so a rebuilt panel can get its selection back
// through reapplySelectedCommands.
void UI_interface::reset()
{
    // The edit's area dies with the layout; the host closes its field.
    m_text_edit.reset();
    m_layout = UI_interface_layout();
    m_background_area.reset();
    m_panes.clear();
    // These pointers refer to areas released just above and would dangle if they kept their
    // values.
    m_pressed_area = nullptr;
    m_focus_area = nullptr;
    m_hover_area = nullptr;
    m_edge_fraction = {};
    m_edge_offset = {};
    m_draw_offset_x = m_draw_offset_y = 0;
    m_pointer_dx = m_pointer_dy = 0;
    m_pointer_time = m_pointer_dwell = 0;
    m_still_ticks = 0;
    m_tooltip_ticks = 0;
    m_pointer_down = m_press_active = false;
    m_shift_down = m_control_down = m_alt_down = false;
    m_modifier_count = 0;
    m_caps_lock = false;
    m_release_deselect = 0;
    m_tooltip_shown = false;
    m_track_hover = false;
    // -1 means that no pointer position is known; onTimer tests for it before doing any hover or
    // tooltip work.
    m_pointer_x = m_pointer_y = -1;
    m_tick_x = m_tick_y = -1;
    m_exclusive_select = true;
    m_tooltips_above = true;
    m_tooltip_suppressed = kCommandNone;
    m_tooltips.clear();
}

// Visits the panel's own areas first, then those of the panes in the chosen direction, and tells f
// whether an area belongs to a pane. Overlay areas are not visited. The loops walk the live lists,
// so f must not add or remove areas or panes.
template <class F>
void UI_interface::forEachArea(bool visiblePanesOnly, bool panesLastFirst, F&& f)
{
    for (auto& area : m_layout.m_areas)
        f(*area, false);
    const auto pane = [&](UI_interface_layout& layout) {
        if (visiblePanesOnly && layout.m_hidden)
            return;
        for (auto& area : layout.m_areas)
            f(*area, true);
    };
    if (panesLastFirst)
        std::for_each(m_panes.rbegin(), m_panes.rend(), pane);
    else
        std::for_each(m_panes.begin(), m_panes.end(), pane);
}

// ---- layout

void UI_interface::placeFloatingPane(UI_interface_layout& pane, float availableHeight, Canvas_output* canvas)
{
    const auto snap = [canvas](float v) { return panelSnap(canvas, v); };
    // The floating position and size are fractions of the panel, with lower bounds in x and width.
    // With m_float_x 0.25, a panel width of 400 and m_float_min_x 120, x becomes 120 rather than
    // 100.
    float x = snap(std::max(pane.m_float_min_x, pane.m_float_x * m_width));
    float width = std::max(pane.m_float_min_width, pane.m_float_width * m_width);
    if (pane.m_has_width_limits || pane.m_fixed_width) {
        const float slot = width;
        // A fixed width wins over the limits. Otherwise std::clamp needs the minimum to be no
        // greater than the maximum.
        width = pane.m_fixed_width ? pane.m_natural_width : std::clamp(width, pane.m_min_width, pane.m_max_width);
        // When the limits make the pane narrower than its slot, the alignment spends the leftover.
        // For a slot of 200 and a width of 120, alignment 3 adds the full 80 to x, alignment 2
        // adds a fraction of it, and other values keep the left edge.
        if (width < slot) {
            if (pane.m_float_align_x == 2)
                x += snap((slot - width) * pane.m_float_align_x_fraction);
            else if (pane.m_float_align_x == 3)
                x += slot - width;
        }
    }
    // Works in panel coordinates; the origin is added only in setFrame at the end, which is why
    // the right edge is compared with m_width alone.
    if (pane.m_keep_inside && x + width > m_width)
        x = m_width - width - snap(pane.m_shift_x) - snap(pane.m_outset_right);
    float y = snap(pane.m_float_y * availableHeight);
    float height = snap(pane.m_float_height * availableHeight);
    if (pane.m_has_height_limits || pane.m_fixed_height) {
        const float slot = height;
        height = pane.m_fixed_height ? pane.m_natural_height : std::clamp(height, pane.m_min_height, pane.m_max_height);
        if (height < slot) {
            // y grows upward here, so alignment 1 moves a shorter pane to the top of its slot.
            if (pane.m_float_align_y == 1)
                y += slot - height;
            else if (pane.m_float_align_y == 2)
                y += snap((slot - height) * pane.m_float_align_y_fraction);
        }
    }
    pane.setFrame(x + m_origin_x, y + m_origin_y, width, height);
}

// Places everything from the current frame. Panes that share the free length get it by weight,
// with corrections for limited ones; floating panes are placed on their own. It also computes the
// minimum size the sharing panes ask for, and ends by asking for a full redraw.
void UI_interface::layout(Canvas_output* canvas)
{
    const auto snap = [canvas](float v) { return panelSnap(canvas, v); };
    m_origin_x = snap(m_origin_x);
    m_origin_y = snap(m_origin_y);
    m_width = snap(m_width);
    m_height = snap(m_height);
    m_min_width = m_min_height = 0;

    m_layout.setFrame(m_origin_x, m_origin_y, m_width, m_height);
    m_layout.scaleAndPlace(canvas);
    // Panes are scaled here before their limits and natural sizes are read below, and again once
    // their frames are set. Hidden panes that do not float are skipped both times.
    for (auto& pane : m_panes)
        if (!pane.m_hidden || pane.m_floating)
            pane.scaleAndPlace(canvas);

    const float available =
        m_height - endImageHeight(m_layout, m_layout.m_top_image) - endImageHeight(m_layout, m_layout.m_bottom_image);
    // Edges are indexed left, top, right, bottom, each a fraction of the panel plus an offset. A
    // fraction of 0.1 with offset 4 in a width of 300 gives a left edge of 34.
    const float left = snap(m_edge_fraction[0] * m_width + m_edge_offset[0]);
    const float right = snap(m_edge_fraction[2] * m_width + m_edge_offset[2]);
    const float top = snap(m_edge_fraction[1] * available + m_edge_offset[1]);
    const float bottom = snap(m_edge_fraction[3] * available + m_edge_offset[3]);

    if (!m_panes.empty()) {
        const float freeWidth = m_width - left - right;
        const float freeHeight = available - top - bottom;
        const float freeLength = m_panes_horizontal ? freeWidth : freeHeight;
        const auto shares = [](const UI_interface_layout& p) { return !p.m_hidden && !p.m_floating; };
        float weights = 0;
        for (const auto& pane : m_panes)
            if (shares(pane))
                weights += pane.m_weight;
        // One description for both directions: the plain members run along the stacking axis and
        // the cross members across it, so the sharing code below need not know whether panes lie
        // side by side or on top of each other.
        struct Axis {
            bool limited;
            float min, max, natural, crossMin, crossNatural;
            bool fixed;
        };
        const auto axisOf = [this](const UI_interface_layout& p) {
            return m_panes_horizontal ? Axis{p.m_has_width_limits,
                                             p.m_min_width,
                                             p.m_max_width,
                                             p.m_natural_width,
                                             p.m_has_height_limits ? p.m_min_height : 0.0f,
                                             p.m_natural_height,
                                             p.m_fixed_width}
                                      : Axis{p.m_has_height_limits,
                                             p.m_min_height,
                                             p.m_max_height,
                                             p.m_natural_height,
                                             p.m_has_width_limits ? p.m_min_width : 0.0f,
                                             p.m_natural_width,
                                             p.m_fixed_height};
        };
        float surplus = 0, unlimitedWeights = 0, along = 0, across = 0;
        for (const auto& pane : m_panes) {
            if (!shares(pane))
                continue;
            const Axis a = axisOf(pane);
            const float share = weights > 0 ? snap(pane.m_weight / weights * freeLength) : 0.0f;
            // Sums what limited panes leave over or take beyond their share. With three panes of
            // weight 1 in 300, each share is 100; a maximum of 60 on the first gives a surplus of
            // 40, while a minimum of 140 gives -40.
            if (a.limited) {
                if (share > a.max)
                    surplus += share - snap(a.max);
                if (share < a.min)
                    surplus -= snap(a.min) - share;
            } else {
                unlimitedWeights += pane.m_weight;
            }
            // The minimum size adds up along the stacking axis, but across it the largest single
            // demand decides.
            along += std::max(a.limited ? a.min : 0.0f, a.natural);
            across = std::max(across, std::max(a.crossNatural, a.crossMin));
        }
        (m_panes_horizontal ? m_min_width : m_min_height) = along;
        (m_panes_horizontal ? m_min_height : m_min_width) = across;

        // Indexed in step with m_panes; hidden and floating panes keep the length 0.
        std::vector<float> lengths(m_panes.size(), 0.0f);
        for (std::size_t i = 0; i < m_panes.size(); ++i) {
            const auto& pane = m_panes[i];
            if (!shares(pane))
                continue;
            const Axis a = axisOf(pane);
            float length = weights > 0 ? snap(pane.m_weight / weights * freeLength) : 0.0f;
            if (a.limited)
                length = std::clamp(length, a.min, std::max(a.min, a.max));
            else if (a.fixed)
                length = a.natural;
            else if (surplus != 0 && unlimitedWeights > 0)
                length += snap(surplus * pane.m_weight / unlimitedWeights);
            // Applies to panes with limits too: the clamped length above is discarded in favour of
            // the natural one.
            if (a.fixed)
                length = a.natural;
            lengths[i] = length;
        }

        // Stacked panes start at the upper edge and work down, so the first in m_panes has the
        // highest y. Side by side, they run from the left.
        const float paneTop = m_origin_y + available - top;
        float runningX = m_origin_x + left, lowerEdge = paneTop;
        for (std::size_t i = 0; i < m_panes.size(); ++i) {
            auto& pane = m_panes[i];
            // Tested before m_hidden, so a hidden floating pane still gets a frame.
            if (pane.m_floating) {
                placeFloatingPane(pane, available, canvas);
            } else if (pane.m_hidden) {
                continue;
            } else if (m_panes_horizontal) {
                pane.setFrame(runningX, paneTop - freeHeight, lengths[i], freeHeight);
                runningX += lengths[i];
            } else {
                pane.setFrame(m_origin_x + left, lowerEdge - lengths[i], freeWidth, lengths[i]);
                lowerEdge -= lengths[i];
            }
            pane.scaleAndPlace(canvas);
        }
    }
    for (auto& [command, tooltip] : m_tooltips)
        tooltip.scaleAndPlace(canvas);
    invalidate();
}

// ---- hit tests

bool UI_interface::hitTest(float x, float y)
{
    if (m_hidden)
        return false;
    for (auto it = m_panes.rbegin(); it != m_panes.rend(); ++it)
        if (!it->m_hidden && it->contains(x, y))
            return true;
    return m_layout.contains(x, y);
}

// Stricter than hitTest: a point inside a pane or the panel counts only if it also hits one of the
// areas.
bool UI_interface::hitTestAreas(float x, float y)
{
    if (m_hidden)
        return false;
    for (auto it = m_panes.rbegin(); it != m_panes.rend(); ++it)
        if (!it->m_hidden && it->hitAnyArea(x, y))
            return true;
    return m_layout.hitAnyArea(x, y);
}

// Finds the area whose tooltip onTimer may show. The panel's own areas are asked before the panes,
// and an area without a command does not end the search.
UI_interface_area* UI_interface::commandAreaAt(float x, float y) const
{
    UI_interface_area* area = m_layout.areaAt(x, y);
    if (area && area->m_uicmd != kCommandNone)
        return area;
    for (const auto& pane : m_panes) {
        if (pane.m_hidden || !pane.contains(x, y))
            continue;
        UI_interface_area* found = pane.areaAt(x, y);
        if (found && found->m_uicmd != kCommandNone)
            return found;
    }
    return nullptr;
}

// ---- requests

void UI_interface::setFrame(float x, float y, float width, float height)
{
    // Only stores the values and asks for a state sync; snapping and placing wait for layout.
    m_origin_x = x;
    m_origin_y = y;
    m_width = width;
    m_height = height;
    requestStateSync();
}

// Asks for the whole panel, whereas invalidateRect adds one rectangle and leaves m_full_redraw as
// it is.
void UI_interface::invalidate()
{
    m_requests.m_dirty = true;
    m_full_redraw = true;
}

void UI_interface::invalidateRect(const UI_rect& rect)
{
    m_requests.m_dirty = true;
    m_requests.m_dirty_rects.push_back(rect);
}

void UI_interface::invalidateOverlayRect(const UI_rect& rect)
{
    m_requests.m_overlay_dirty = true;
    m_requests.m_overlay_rects.push_back(rect);
}

void UI_interface::requestLayout()
{
    m_want_layout = true;
    invalidate();
}

void UI_interface::requestResize()
{
    m_want_resize = true;
    invalidate();
}

void UI_interface::requestCommandWithValue(std::int32_t command, std::int32_t value)
{
    requestCommand(command);
    // Stored after requestCommand, so the value given here is the one that stands.
    m_command_value = value;
    m_command_has_value = true;
}

// Drops everything pending without carrying it out, so the requests have to be read first. The
// alert texts are kept.
void UI_interface::clearRequests()
{
    m_requests = UI_request_record();
    m_full_redraw = false;
    m_want_layout = m_want_resize = m_want_host_relayout = m_want_apply_state = false;
    m_want_state_sync = m_want_area_update = m_want_edit = false;
    m_requested_command = kCommandNone;
    m_command_has_value = false;
    m_command_value = 0;
}

void UI_interface::applyToState(UI_state*, UI_preferences* preferences)
{
    // onPointerUp sets m_focus_area before it requests this step, so the control written is the
    // one just released. A null focus makes the cast give null and nothing is written.
    auto* area = dynamic_cast<UI_interface_area*>(m_focus_area);
    if (!area || !preferences || !s_control_writer)
        return;
    if (area->m_uicmd == kCommandControlClick || area->m_uicmd == kCommandControlPopupClick)
        s_control_writer(*area, *preferences);
}

void UI_interface::updateAreas(Canvas_output* canvas)
{
    for (auto& area : m_layout.m_areas)
        area->update(canvas);
    for (auto& pane : m_panes)
        for (auto& area : pane.m_areas)
            area->update(canvas);
}

void UI_interface::setBackgroundArea(std::shared_ptr<UI_interface_area> area)
{
    auto& areas = m_layout.m_areas;
    // The previous background leaves the list before the pointer is overwritten, since that
    // pointer is the only way to find it there. Passing null therefore just removes it.
    if (m_background_area)
        areas.erase(std::remove(areas.begin(), areas.end(), m_background_area), areas.end());
    m_background_area = std::move(area);
    if (!m_background_area)
        return;
    m_background_area->m_use_grp_bounds = true;
    // At the front of the list, so loops over the areas meet the background first.
    areas.insert(areas.begin(), m_background_area);
}

void UI_interface::flushAreaInvalidations()
{
    const auto flush = [this](UI_interface_layout& layout) {
        for (auto& area : layout.m_areas) {
            if (!area->isInvalidated())
                continue;
            UI_rect r;
            area->getBounds(r);
            // The rectangle comes from the bounds at flush time, and clearing the mark afterwards
            // keeps the same change from being reported twice.
            invalidateRect(r);
            area->setInvalidated(false);
        }
    };
    flush(m_layout);
    // Areas in hidden panes keep their marks and are reported by a flush after the pane is shown.
    for (auto& pane : m_panes)
        if (!pane.m_hidden)
            flush(pane);
}

void UI_interface::flushOverlayInvalidations()
{
    const auto flush = [this](UI_interface_layout& layout) {
        for (auto& area : layout.m_overlay_areas) {
            if (!area->isInvalidated())
                continue;
            UI_rect r;
            area->getBounds(r);
            invalidateOverlayRect(r);
            area->setInvalidated(false);
        }
    };
    flush(m_layout);
    for (auto& pane : m_panes)
        if (!pane.m_hidden)
            flush(pane);
}

// Makes the selection match the list. With areas for commands 5 and 7 selected and only 5 listed,
// 7 ends deselected, while 5 is deselected and selected again. Sticky areas in panes keep their
// state.
void UI_interface::applySelectedCommands(const std::vector<std::int32_t>& commandIds)
{
    m_selected_commands = commandIds;
    const auto listed = [&](std::int32_t command) {
        return std::find(commandIds.begin(), commandIds.end(), command) != commandIds.end();
    };
    forEachArea(false, false, [&](UI_interface_area& area, bool inPane) {
        if (!area.isSelectable())
            return;
        if (inPane && area.m_is_sticky)
            return;
        if (area.isSelected() && area.m_uicmd != kCommandNone) {
            area.deselectAll();
            area.setInvalidated(true);
        }
        if (listed(area.m_uicmd)) {
            area.selectAll();
            area.setInvalidated(true);
        }
    });
    flushAreaInvalidations();
}

void UI_interface::reapplySelectedCommands()
{
    // The copy keeps the argument separate from the member that applySelectedCommands assigns to.
    const std::vector<std::int32_t> commands = m_selected_commands;
    applySelectedCommands(commands);
}

namespace {

void deactivateArea(UI_interface_area& area)
{
    if (area.isHighlighted()) {
        area.unhighlightAll();
        area.setInvalidated(true);
    }
    // Groups are followed to any depth, and empty slots in them are skipped.
    if (auto* group = dynamic_cast<UI_interface_area_grp*>(&area))
        for (auto& inner : group->m_areas)
            if (inner)
                deactivateArea(*inner);
}

}  // namespace

void UI_interface::deactivateAreas()
{
    forEachArea(false, false, [](UI_interface_area& area, bool) { deactivateArea(area); });
    m_hover_area = nullptr;
    flushAreaInvalidations();
}

void UI_interface::hideTooltips()
{
    m_tooltip_shown = false;
    m_tooltip_ticks = 0;
    for (auto& [command, tooltip] : m_tooltips)
        tooltip.m_hidden = true;
    invalidate();
}

void UI_interface::showAlert(const ustring& text, const ustring& caption, const ustring& extra)
{
    m_alert_text = text;
    m_alert_caption = caption;
    m_alert_extra = extra;
    requestCommand(kCommandAlertPopup);
}

// ---- pointer

void UI_interface::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    m_pointer_down = true;
    m_pointer_x = x;
    m_pointer_y = y;
    UI_interface_area* area = nullptr;
    // Only mode 0 looks into the panes, last one first; other modes go straight to the panel's own
    // areas. A pane area without a command does not stop the search.
    if (mode == 0) {
        for (auto it = m_panes.rbegin(); it != m_panes.rend() && !area; ++it) {
            if (it->m_hidden || !it->hitAnyArea(x, y))
                continue;
            UI_interface_area* found = it->areaAt(x, y);
            if (found && found->m_uicmd != kCommandNone)
                area = found;
        }
    }
    if (!area)
        area = m_layout.areaAt(x, y);
    if (!area)
        return;
    m_pressed_area = area;
    m_press_active = true;
    // Keeps the tooltip of the pressed command from appearing until onTimer sees the pointer over
    // something else.
    m_tooltip_suppressed = area->m_uicmd;
    // Clears the old selection first, the pressed area's included; selectWith then selects that
    // area again if it qualifies. Sticky areas and those in hidden panes are not touched.
    if (m_exclusive_select) {
        forEachArea(true, true, [](UI_interface_area& a, bool) {
            if (a.isSelectable() && a.isSelected() && a.m_uicmd != kCommandNone && !a.m_is_sticky) {
                a.deselectAll();
                a.setInvalidated(true);
            }
        });
    }
    // Selects all visible selectable areas that share the pressed area's key, so a command offered
    // in several places lights up in each. Mode 1 uses m_group_command as the key, other modes
    // m_uicmd.
    const auto selectWith = [&](auto key) {
        forEachArea(true, true, [&](UI_interface_area& a, bool) {
            if (&a != area && a.isSelectable() && key(a) == key(*area)) {
                a.selectAll();
                a.setInvalidated(true);
            }
        });
        area->selectAll();
        area->setInvalidated(true);
    };
    if (mode == 1) {
        if (area->m_group_command != kCommandNone && area->isSelectable())
            selectWith([](const UI_interface_area& a) { return a.m_group_command; });
    } else if (area->m_uicmd != kCommandNone && area->isSelectable()) {
        selectWith([](const UI_interface_area& a) { return a.m_uicmd; });
    }
    if (clicks == 2) {
        // Ends dragging before the double click is handled. m_pressed_area stays set, so the
        // release that follows can still resolve a command.
        m_press_active = false;
        area->onDoubleClick(x, y);
    }
    flushAreaInvalidations();
}

void UI_interface::onPointerMove(float x, float y, float)
{
    if (m_press_active && m_pressed_area) {
        // Needs the previous position, so it runs before m_pointer_x and m_pointer_y are updated
        // below.
        m_pressed_area->dragBy(m_pointer_x, m_pointer_y, x, y);
        m_pressed_area->setInvalidated(true);
        flushAreaInvalidations();
    }
    const bool moved = x != m_pointer_x || y != m_pointer_y;
    m_pointer_dx = x - m_pointer_x;
    m_pointer_dy = y - m_pointer_y;
    const double now = s_clock();
    // Dwell restarts on movement and adds up at rest. If a move 0.1 seconds after the last call is
    // followed by two unmoved calls 0.5 seconds apart, it goes 0.1, 0.6, 1.1.
    if (moved)
        m_pointer_dwell = now - m_pointer_time;
    else
        m_pointer_dwell += now - m_pointer_time;
    m_pointer_time = now;
    m_pointer_x = x;
    m_pointer_y = y;
    // onTimer passes the stored position, so its calls update the dwell time and stop here without
    // searching for a hover area.
    if (!moved || !m_track_hover)
        return;
    UI_interface_area* answer = nullptr;
    for (auto it = m_panes.rbegin(); it != m_panes.rend(); ++it) {
        if (it->m_hidden)
            continue;
        answer = it->areaAt(x, y);
        if (answer && answer->m_uicmd != kCommandNone)
            break;
    }
    // An area with a command ends the walk above. Otherwise answer holds what the last visible
    // pane visited gave, and a null there hands the question to the panel's own layout.
    UI_interface_area* hover = answer ? answer : m_layout.areaAt(x, y);
    if (hover == m_hover_area)
        return;
    m_hover_area = hover;
    // Highlights are cleared in hidden panes too, so none is left over when such a pane is shown
    // again.
    forEachArea(false, true, [](UI_interface_area& a, bool) {
        if (a.isHighlighted()) {
            a.unhighlightAll();
            a.setInvalidated(true);
        }
    });
    if (hover && hover->m_uicmd != kCommandNone) {
        hover->m_highlighted = true;
        for (auto& item : hover->m_ui_items)
            item->highlight();
        hover->setInvalidated(true);
    }
    flushAreaInvalidations();
}

void UI_interface::onPointerUp(float x, float y, float)
{
    if (m_press_active && m_pressed_area) {
        m_pressed_area->endDrag();
        m_pressed_area->setInvalidated(true);
        flushAreaInvalidations();
    }
    m_pointer_x = x;
    m_pointer_y = y;
    m_pointer_down = false;
    m_press_active = false;
    UI_interface_area* area = m_pressed_area;
    std::int32_t command = kCommandNone, value = 0;
    // The release must still be over the pressed area; sliding off before letting go cancels the
    // command.
    if (area && area->hitTest(x, y, nullptr)) {
        command = area->m_uicmd;
        value = command == kCommandNone ? 0 : area->m_uicmd_value;
        const std::int32_t at = area->commandAt(x, y);
        // A command for the exact spot replaces the area's own, but the value stays. If the area
        // has command 40 with value 3 and the spot gives 41, the request is 41 with 3.
        if (at != kCommandNone)
            command = at;
    }
    if (m_release_deselect != 0) {
        forEachArea(true, false, [this](UI_interface_area& a, bool inPane) {
            if (inPane && !m_exclusive_select)
                return;
            if (a.isSelectable() && a.isSelected() && a.m_uicmd != kCommandNone && !a.m_is_sticky) {
                a.deselectAll();
                a.setInvalidated(true);
            }
        });
    }
    // Set before the handlers below, since applyToState reads it. A release without a pressed area
    // clears the focus.
    m_focus_area = area;
    m_pressed_area = nullptr;
    if (command == kCommandNone) {
        // With no command to run, the selection shown by the press is put back to the stored list.
        applySelectedCommands(m_selected_commands);
        return;
    }
    // Area is not null here, because a null one leaves command at kCommandNone. The branch follows
    // the area's own command, not the one commandAt gave; these cases are handled inside the panel
    // and request no command.
    switch (area->m_uicmd) {
    case kCommandControlClick:
        if (auto* control = dynamic_cast<UI_control*>(area))
            control->onClick();
        requestApplyToState();
        flushAreaInvalidations();
        return;
    case kCommandControlCancel:
        onCancelClick(area, x, y);
        flushAreaInvalidations();
        return;
    case kCommandControlOk:
        onOkClick(area, x, y);
        flushAreaInvalidations();
        return;
    case kCommandFormClick:
        onFormClick(area->m_uicmd_value);
        flushAreaInvalidations();
        return;
    default:
        break;
    }
    requestCommandWithValue(command, value);
    flushAreaInvalidations();
}

// ---- timer

void UI_interface::onTimer()
{
    const auto hideIfShownLong = [this] {
        // The tick count must pass 1, so a tooltip outlasts at least the first tick after it
        // appears.
        if (m_tooltip_shown && m_tooltip_ticks > 1)
            hideTooltips();
    };
    if (m_pointer_x == -1 || m_pointer_y == -1) {
        hideIfShownLong();
        return;
    }
    onPointerMove(m_pointer_x, m_pointer_y, 1.0f);
    if (m_tooltip_shown)
        ++m_tooltip_ticks;
    UI_interface_area* area = commandAreaAt(m_pointer_x, m_pointer_y);
    const std::int32_t command = area ? area->m_uicmd : kCommandNone;
    // With nothing suppressed both sides are kCommandNone when the pointer is over no command, so
    // this branch also hides a tooltip once the pointer has left its area.
    if (command == m_tooltip_suppressed) {
        hideIfShownLong();
    } else {
        m_tooltip_suppressed = kCommandNone;
        if (m_pointer_x != m_tick_x || m_pointer_y != m_tick_y) {
            hideIfShownLong();
            m_still_ticks = 0;
        } else if (++m_still_ticks == 2) {
            auto found = m_tooltips.find(command);
            if (area && found != m_tooltips.end()) {
                UI_interface_layout& tip = found->second;
                const float width = tip.m_natural_width, height = tip.m_natural_height;
                float x = m_pointer_x;
                // With the pointer at x 200 and a tooltip 80 wide, 0 places it at 210 and 1 at
                // 115; other values start it at the pointer.
                if (area->m_tooltip_left == 0)
                    x = m_pointer_x + 10;
                else if (area->m_tooltip_left == 1)
                    x = m_pointer_x - (width + 5);
                const bool above = m_tooltips_above && area->m_tooltip_below != 1;
                const float y = above ? m_pointer_y : m_pointer_y - 20;
                tip.setFrame(x, y, width, height);
                requestLayout();
                tip.m_hidden = false;
                tip.invalidateAreas();
                m_tooltip_shown = true;
                invalidate();
            }
        }
    }
    // Kept apart from m_pointer_x, which pointer moves change between ticks, so that one tick can
    // be compared with the next.
    m_tick_x = m_pointer_x;
    m_tick_y = m_pointer_y;
}

// ---- drawing

void UI_interface::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    if (m_hidden || !canvas)
        return;
    canvas->saveState();
    // The clip is set before the origin moves, so rect is taken in coordinates without the draw
    // offset.
    canvas->setClippingRect({canvas->snapToPixel(rect.x), canvas->snapToPixel(rect.y),
                             canvas->snapToPixelEnd(rect.width), canvas->snapToPixelEnd(rect.height)});
    canvas->translateOrigin(m_draw_offset_x, m_draw_offset_y);
    // Later layers cover earlier ones: the panel, then the panes in list order, then the tooltips.
    m_layout.draw(canvas, rect, overlayPass);
    for (auto& pane : m_panes)
        if (!pane.m_hidden)
            pane.draw(canvas, rect, overlayPass);
    for (auto& [command, tooltip] : m_tooltips)
        if (!tooltip.m_hidden)
            tooltip.draw(canvas, rect, overlayPass);
    canvas->restoreState();
}

void UI_interface::rebuild(const void* context, Canvas_output* canvas)
{
    // The old areas and the pointers to them must go before buildContents adds new ones, and
    // layout comes last because it places what was built.
    reset();
    buildContents(context, canvas);
    layout(canvas);
}
