/*
 * Joins a panel, which works in units with y growing upward from a top edge at 0, to a scrolling
 * window that counts pixels downward. Mouse, pen, touch and timer events are converted and passed
 * to the panel, which records what it wants done; processRequests then carries that out, so these
 * paths end by calling it. Painting renders a clip box on a raster canvas and copies it into the
 * window. Text edits run in a field of the window whose text is committed to the panel's edit. Key
 * events go to the owner instead.
 */
#include "ui-interface/ui_interface_view.h"

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_path.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-interface/ui_text_editing.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Canvases made for measuring, layout and colours have no target to draw into, so a small square
// of pixels is enough.
constexpr std::int32_t kMeasuringCanvasSize = 40;
constexpr std::int32_t kButtonLeft = 1;
constexpr std::int32_t kButtonRight = 3;
// The second kind of canvas measures at this share of the zoom.
constexpr float kGdiplusZoomFactor = 0.75f;
// A held-back finger goes to the panel once it has moved this far up or down.
constexpr float kTouchVerticalUnits = 10.0f;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t nearestPixel(float v)
{
    return std::int32_t(std::lround(v));
}

// Pixels to the raster canvas's device rectangle.
Canvas_device_rect deviceRectOf(const UI_pixel_rect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

// The view takes ownership of the panel. Both resource sets read images from the same folder.
QelBaseInterfaceView::QelBaseInterfaceView(std::unique_ptr<UI_interface> panel) : m_panel(std::move(panel))
{
    m_resources.setImageFolder(utf8StringToWide(graphicsDataFolder().string()));
    m_gdiplus_resources.setImageFolder(m_resources.imageFolder());
}

QelBaseInterfaceView::~QelBaseInterfaceView() = default;

// The flags are only stored here. onCreate hands them to the scroll bars, so they must be set
// before the window is created; onGestureNotify reads them later for panning.
void QelBaseInterfaceView::setScrollFlags(bool horizontal, bool vertical)
{
    m_horizontal_scroll = horizontal;
    m_vertical_scroll = vertical;
}

void QelBaseInterfaceView::setMinTrackSize(std::int32_t width, std::int32_t height)
{
    m_min_track_width = width;
    m_min_track_height = height;
}

void QelBaseInterfaceView::setMaxTrackSize(std::int32_t width, std::int32_t height)
{
    m_max_track_width = width;
    m_max_track_height = height;
}

// The scroll offset is added before scaling because the panel's units refer to the whole content,
// not to the visible part. At scale 2, scrolled down by 30, window y 70 becomes -(70 + 30) / 2 =
// -50.
UI_point QelBaseInterfaceView::toUnits(float px, float py) const
{
    const float s = scale();
    return {(px + float(m_scroll.offsetX())) / s, -(py + float(m_scroll.offsetY())) / s};
}

// The inverse of toUnits for a rectangle, whose y is its lower edge. At scale 2 without scrolling,
// x 10, y -50, width 20, height 10 gives left 20, bottom 100, top 80, right 60. Width and height
// are rounded apart from the position, so a rectangle keeps its pixel size wherever it lies.
UI_pixel_rect QelBaseInterfaceView::toPixels(const UI_rect& rect) const
{
    const float s = scale();
    const std::int32_t left = nearestPixel(rect.x * s) - m_scroll.offsetX();
    const std::int32_t bottom = nearestPixel(-rect.y * s) - m_scroll.offsetY();
    return {left, bottom - nearestPixel(rect.height * s), left + nearestPixel(rect.width * s), bottom};
}

// The canvas points at m_resources, so it must not outlive the view. The device pixel is given in
// units: at scale 2 it is 0.5.
std::unique_ptr<Canvas_skia_win> QelBaseInterfaceView::makeRasterCanvas()
{
    auto canvas = std::make_unique<Canvas_skia_win>(
        &m_resources, nullptr, Canvas_device_rect{0, 0, kMeasuringCanvasSize, kMeasuringCanvasSize}, scale());
    canvas->setDevicePixel(1.0f / scale());
    return canvas;
}

std::unique_ptr<Canvas_skia_win> QelBaseInterfaceView::makeGdiplusCanvas()
{
    // Based on the zoom alone, not on scale(): zoom 2 gives 1.5 here.
    const float s = m_zoom * kGdiplusZoomFactor;
    auto canvas = std::make_unique<Canvas_skia_win>(
        &m_gdiplus_resources, nullptr, Canvas_device_rect{0, 0, kMeasuringCanvasSize, kMeasuringCanvasSize}, s);
    canvas->setDevicePixel(1.0f / s);
    return canvas;
}

void QelBaseInterfaceView::setInterfaceInfo(const Canvas_resources* resources)
{
    if (resources == nullptr)
        return;
    // The theme is copied first, since the colour reset has to work from the new theme. The
    // canvases last only for the reset; what remains of it is in the resource sets they were made
    // on.
    m_resources.copyThemeFrom(*resources);
    m_gdiplus_resources.copyThemeFrom(*resources);
    makeRasterCanvas()->resetOutelemColors();
    makeGdiplusCanvas()->resetOutelemColors();
}

// ---- window events

float QelBaseInterfaceView::dpiScaleOfWindow() const
{
    UI_view_application* app = m_owner ? m_owner->application() : nullptr;
    const float s = app ? app->dpiScaleForWindow(m_window ? m_window->windowId() : 0) : 1.0f;
    // Falls back to 1 for zero, negative, infinite and NaN values (NaN fails the first
    // comparison), because coordinates are later divided by the scale.
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

void QelBaseInterfaceView::onCreate()
{
    m_scroll.setBars(m_horizontal_scroll, m_vertical_scroll);
    m_display_scale = dpiScaleOfWindow();
    UI_view_application* app = m_owner ? m_owner->application() : nullptr;
    // Read once at creation; onContactDown uses it to decide whether fingers are refused in favour
    // of the pen.
    m_pen_digitizer = app && app->hasIntegratedPen();
    // Both sets need the theme before their colours are reset below.
    if (m_owner) {
        m_owner->loadInterfaceTheme(m_resources);
        m_owner->loadInterfaceTheme(m_gdiplus_resources);
    }
    makeRasterCanvas()->resetOutelemColors();
    makeGdiplusCanvas()->resetOutelemColors();
}

void QelBaseInterfaceView::onDestroy()
{
    makeRasterCanvas()->releaseStyleRefs();
    makeGdiplusCanvas()->releaseStyleRefs();
}

void QelBaseInterfaceView::onDpiChanged()
{
    // Must come before frameToClient, which divides the client size by the scale.
    m_display_scale = dpiScaleOfWindow();
    // The frame is in units of the scale: framed again as a resize does.
    frameToClient();
    if (m_window)
        m_window->invalidateAll();
}

// Both canvases are prepared, but rebuild and layout run on the raster one. The panel must exist;
// both callers check that.
void QelBaseInterfaceView::rebuildWithCanvases()
{
    auto raster = makeRasterCanvas();
    auto gdiplus = makeGdiplusCanvas();
    m_panel->prepareCanvas(raster.get());
    m_panel->prepareCanvas(gdiplus.get());
    m_panel->rebuild(m_owner ? m_owner->interfaceSettings() : nullptr, raster.get());
    m_panel->layout(raster.get());
    // The rebuild may have dropped the panel's text edit, which would leave the window's field
    // open with nothing to commit to.
    closeOrphanedEditField();
}

void QelBaseInterfaceView::buildPanel()
{
    if (!m_panel)
        return;
    const float width = m_panel->preferredWidth(), height = m_panel->preferredHeight();
    // The top edge lies at 0 and the panel extends downward into negative y: a height of 300 spans
    // -300 to 0.
    m_panel->setFrame(0, -height, width, height);
    rebuildWithCanvases();
    processRequests();
}

// Leaves out processRequests, unlike buildPanel, because processRequests itself calls this and
// would be entered again halfway through its steps.
void QelBaseInterfaceView::rebuildPanel()
{
    if (!m_panel)
        return;
    rebuildWithCanvases();
}

void QelBaseInterfaceView::onSize(std::int32_t width, std::int32_t height)
{
    // Keeps the last usable size when the window has no client area.
    if (width <= 0 || height <= 0)
        return;
    m_scroll.setClientSize(width, height);
    // The content grows to fill the client area but doesn't shrink here: content 800 by 600 in a
    // client of 1000 by 500 becomes 1000 by 600.
    if (m_scroll.contentWidth() < width || m_scroll.contentHeight() < height)
        m_scroll.setContentSize(std::max(m_scroll.contentWidth(), width), std::max(m_scroll.contentHeight(), height));
    frameToClient();
}

void QelBaseInterfaceView::frameToClient()
{
    const std::int32_t width = m_scroll.clientWidth(), height = m_scroll.clientHeight();
    if (!m_panel || width <= 0 || height <= 0)
        return;
    const float s = scale();
    // The width is rounded up to a whole unit so that no strip stays uncovered at the right: 401
    // pixels at scale 2 give 201 units. The height stays exact, which keeps the lower edge at the
    // client's bottom.
    m_panel->setFrame(0, -float(height) / s, std::ceil(float(width) / s), float(height) / s);
    m_panel->requestLayout();
    processRequests();
}

void QelBaseInterfaceView::onButtonDown(std::int32_t px, std::int32_t py, std::int32_t button, std::int32_t clicks,
                                        const UI_modifier_keys& keys)
{
    // The scroll bars get the press first. From then until the release, m_scroll_pressed sends
    // motion to them as well, and the panel sees none of that drag.
    if (m_scroll.pressAt(px, py)) {
        m_scroll_pressed = true;
        if (m_window)
            m_window->invalidateAll();
        return;
    }
    if (!m_panel || (button != kButtonLeft && button != kButtonRight))
        return;
    // The key state is stored before the press is passed on, so the panel can consult it while
    // handling the press.
    m_panel->m_shift_down = keys.shift;
    m_panel->m_control_down = keys.control;
    m_panel->m_alt_down = keys.alt;
    // Counts Shift, Control and Alt but not Caps Lock: Shift with Control gives 2.
    m_panel->m_modifier_count = std::uint32_t(keys.shift) + std::uint32_t(keys.control) + std::uint32_t(keys.alt);
    m_panel->m_caps_lock = keys.caps_lock;
    const UI_point p = toUnits(float(px), float(py));
    if (button == kButtonLeft) {
        // Only a count of exactly 2 is a double click; a third click counts as a single one again.
        // The last argument is 0 for the left button and 1 for the right.
        m_panel->onPointerDown(p.x, p.y, clicks == 2 ? 2 : 1, 0);
        // Capturing the mouse brings the release here even when it happens outside the window;
        // onButtonUp ends the capture.
        if (m_window)
            m_window->captureMouse(true);
    } else {
        m_panel->onPointerDown(p.x, p.y, 1, 1);
    }
    processRequests();
}

void QelBaseInterfaceView::onButtonUp(std::int32_t px, std::int32_t py, std::int32_t)
{
    // The panel never saw this press, so it must not see the release.
    if (m_scroll_pressed) {
        m_scroll_pressed = false;
        m_scroll.release();
        return;
    }
    if (!m_panel)
        return;
    const UI_point p = toUnits(float(px), float(py));
    m_panel->onPointerUp(p.x, p.y, scale());
    if (m_window)
        m_window->captureMouse(false);
    processRequests();
}

void QelBaseInterfaceView::onMotion(std::int32_t px, std::int32_t py)
{
    if (m_scroll_pressed) {
        if (m_scroll.dragTo(px, py) && m_window)
            m_window->invalidateAll();
        return;
    }
    if (!m_panel)
        return;
    const UI_point p = toUnits(float(px), float(py));
    m_panel->onPointerMove(p.x, p.y, scale());
    processRequests();
    if (m_owner)
        m_owner->updateFromState();
    // A leave notice is asked for once and not at every motion: onLeave sets the flag again, and
    // the next motion renews the request.
    if (m_leave_tracking && m_window) {
        m_window->trackLeave();
        m_leave_tracking = false;
    }
}

// There is no real position after leaving, so the panel is given a move to 0, 0, its top left
// corner.
void QelBaseInterfaceView::onLeave()
{
    if (m_panel) {
        m_panel->onPointerMove(0, 0, scale());
        processRequests();
    }
    m_leave_tracking = true;
}

void QelBaseInterfaceView::onWheel(std::int32_t delta, bool horizontal)
{
    if (m_scroll.wheel(delta, horizontal) && m_window)
        m_window->invalidateAll();
}

void QelBaseInterfaceView::onKeyDown(std::uint32_t key, std::uint32_t repeats, std::uint32_t flags)
{
    if (m_owner)
        m_owner->forwardKeyDown(key, repeats, flags);
}

void QelBaseInterfaceView::onKeyUp(std::uint32_t key)
{
    if (m_owner)
        m_owner->forwardKeyUp(key);
}

void QelBaseInterfaceView::onChar(char32_t character, std::uint32_t repeats, std::uint32_t flags)
{
    if (m_owner)
        m_owner->forwardChar(character, repeats, flags);
}

void QelBaseInterfaceView::onClose()
{
    if (m_owner)
        m_owner->viewClosed(this);
}

void QelBaseInterfaceView::tick()
{
    if (!m_panel)
        return;
    // Requests raised by the timer are carried out within the same tick.
    m_panel->onTimer();
    processRequests();
}

void QelBaseInterfaceView::refreshPanel()
{
    if (!m_panel)
        return;
    m_panel->refresh();
    processRequests();
}

// ---- painting

void QelBaseInterfaceView::paint(platform::gfx::Canvas& target, const UI_pixel_rect& clip)
{
    if (clip.empty())
        return;
    // Overlays are left out of this pass. The bars come last, since the copied raster would cover
    // them.
    render(target, clip, false);
    m_scroll.drawBars(target);
}

// Draws one box of the window. The clip is in window pixels, while the canvas works in content
// pixels, so with a scroll offset of 50 the columns 10 to 110 are drawn as 60 to 160 and copied
// back to 10.
void QelBaseInterfaceView::render(platform::gfx::Canvas& target, const UI_pixel_rect& clip, bool withOverlays)
{
    const std::int32_t sx = m_scroll.offsetX(), sy = m_scroll.offsetY();
    // The clip box in content pixels (the scroll offset added).
    const UI_pixel_rect content{clip.left + sx, clip.top + sy, clip.right + sx, clip.bottom + sy};
    const float s = scale();
    Canvas_skia_win canvas(&m_resources, &target, deviceRectOf(content), s);
    canvas.setDevicePixel(1.0f / s);
    if (m_owner && m_owner->flashScreenUpdates()) {
        // Every repainted box shows yellow for a moment.
        platform::gfx::Path box;
        box.addRect(clip.left, clip.top, clip.width(), clip.height());
        platform::gfx::Paint yellow;
        yellow.color = 0xFFFFFF00u;
        // Painted straight on the target, so it is visible only until the finished raster is
        // copied over it at the end.
        target.drawPath(box, yellow, platform::gfx::PaintStyle::fill);
    }
    canvas.clearToColor(0, 0, 0);
    if (m_panel) {
        // The lower edge gives y: content rows 100 to 200 at scale 2 become y -100 with height 50.
        const UI_rect units{float(content.left) / s, -float(content.bottom) / s, float(content.width()) / s,
                            float(content.height()) / s};
        m_panel->draw(&canvas, units, false);
        // The overlay pass must follow the normal one on the same canvas, so that overlay areas
        // lie on top.
        if (withOverlays)
            m_panel->draw(&canvas, units, true);
    }
    // The raster covers the clip box, which lies at clip's corner of the window.
    canvas.raster().copyInto(target, clip.left, clip.top);
}

void QelBaseInterfaceView::drawOverlays(const std::vector<UI_rect>& rects)
{
    if (!m_window || !m_panel)
        return;
    // Each rectangle is drawn at once, without waiting for a paint: the
    // panel's normal pass under its overlay pass on one raster canvas, so the
    // copy into the window keeps what lies under the overlay areas.
    m_window->drawNow([&](platform::gfx::Canvas& target) {
        for (const UI_rect& rect : rects) {
            const UI_pixel_rect px = toPixels(rect);
            if (!px.empty())
                render(target, px, true);
        }
    });
}

// ---- requests

void QelBaseInterfaceView::processRequests()
{
    // Carries out what the panel has recorded. The flags are tested one after another and not read
    // in advance, so a step can raise a flag that a later step handles in the same call, such as
    // an edit that asks for a new layout.
    if (!m_panel || !m_owner)
        return;
    // The reference stays valid throughout, because rebuildPanel rebuilds this same object and
    // doesn't replace it.
    UI_interface& panel = *m_panel;
    UI_state* state = m_owner->editingState();
    if (panel.m_want_edit)
        panel.performEdit(m_owner->document(), m_owner->currentPartStream(), state);
    if (panel.m_want_host_relayout)
        rebuildPanel();
    if (panel.m_want_area_update)
        panel.updateAreas(makeRasterCanvas().get());
    if (panel.m_want_state_sync)
        panel.syncFromState(state);
    if (panel.m_want_layout)
        panel.layout(makeRasterCanvas().get());
    if (panel.m_want_resize) {
        const float s = scale();
        // The content is never smaller than the client area: a minimum of 300 units at scale 2
        // needs 600 pixels, but a client width of 800 gives 800. The frame is then set from the
        // same numbers, so panel and scroll range agree.
        const std::int32_t width = std::max(m_scroll.clientWidth(), nearestPixel(panel.m_min_width * s));
        const std::int32_t height = std::max(m_scroll.clientHeight(), nearestPixel(panel.m_min_height * s));
        m_scroll.setContentSize(width, height);
        panel.setFrame(0, -float(height) / s, float(width) / s, float(height) / s);
        if (m_window)
            m_window->invalidateAll();
    }
    if (panel.m_want_apply_state) {
        UI_preferences* preferences = m_owner->interfacePreferences();
        panel.applyToState(state, preferences);
        m_owner->publishInterfacePreferences();
    }
    // Set before the command is dispatched below, so that the action finds its argument.
    if (panel.m_command_has_value)
        m_owner->setCommandArgument(panel.m_command_value);

    // The requests are copied and cleared before the command runs. Handlers can raise new requests
    // or lead back into this method; clearing afterwards would lose the new ones, and not clearing
    // would start the same command again.
    const UI_request_record requests = panel.m_requests;
    const bool fullRedraw = panel.m_full_redraw;
    const std::int32_t command = panel.m_requested_command;
    panel.clearRequests();

    switch (command) {
    // These commands need nothing from the window or the owner; any repainting they asked for
    // still follows below.
    case kCommandNone:
    case kCommandControlClick:
    case kCommandControlCancel:
    case kCommandControlOk:
        break;
    case kCommandEditBoxStart:
        openEditField();
        break;
    case kCommandEditBoxQuit:
        acceptEditField();
        break;
    case kCommandControlPopupClick:
        showChoiceMenu();
        break;
    case kCommandCloseWindow:
        m_owner->closeView(this);
        break;
    case kCommandRetrievePath: {
        // A cancelled chooser hands over an empty path: the panel decides.
        panel.setFileTargetPath(m_owner->chooseFileTarget(panel));
        break;
    }
    case kCommandAlertPopup:
        m_owner->showPanelMessage(panel.m_alert_caption, panel.m_alert_text);
        break;
    default:
        m_owner->performAction(command, 1);
        break;
    }

    if (m_window) {
        if (requests.m_dirty)
            for (const UI_rect& rect : requests.m_dirty_rects) {
                // A rectangle can round to nothing in pixels and is then skipped.
                const UI_pixel_rect px = toPixels(rect);
                if (!px.empty())
                    m_window->invalidateRect(px);
            }
        if (fullRedraw)
            m_window->invalidateAll();
    }
    // Uses the copied list, as the panel's own was cleared above.
    if (requests.m_overlay_dirty && !requests.m_overlay_rects.empty())
        drawOverlays(requests.m_overlay_rects);
}

// ---- in-place editing

void QelBaseInterfaceView::openEditField()
{
    if (!m_window || !m_panel || !m_panel->m_text_edit)
        return;
    // The window has one field at a time. An open one is closed without committing its text.
    if (m_window->editFieldOpen())
        m_window->closeEditField();
    const UI_text_editing& edit = *m_panel->m_text_edit;
    const float s = scale();
    const UI_edit_field_font font = m_window->editFieldFont();
    const float p = edit.m_x * s - float(m_scroll.offsetX());
    const std::int32_t left = nearestPixel(p) - 3;
    // The edit's y is taken as the text's baseline, so the field starts the font's ascent and one
    // pixel above it: y -50 at scale 2 without scrolling, with ascent 12, gives 100 - 13 = 87.
    const std::int32_t top = nearestPixel(-edit.m_y * s - float(m_scroll.offsetY())) - (font.ascent + 1);
    // Allows 7.5 units for each character of the suffix and 30 more: three characters at scale 2
    // come to (22.5 + 30) * 2 = 105 pixels.
    const float suffixWidth = (7.5f * float(edit.m_unit_suffix.size()) + 30.0f) * s;
    const std::int32_t width = 3 + nearestPixel(std::max(edit.m_height - p, suffixWidth));
    ustring text;
    // Numbers are formatted afresh from the stored value. 3 shows as "3.0" with the suffix after
    // it, or "+3.0" where the sign is wanted; a whole number shows as "3" without suffix.
    if (edit.m_kind == kEditNumber || edit.m_kind == kEditWholeNumber) {
        char number[64];
        if (edit.m_kind == kEditNumber)
            std::snprintf(number, sizeof number, edit.m_show_sign ? "%+.1f" : "%.1f", double(edit.m_float_value));
        else
            std::snprintf(number, sizeof number, "%d", edit.m_int_value);
        text = utf8StringToWide(number);
        if (edit.m_kind == kEditNumber)
            text += edit.m_unit_suffix;
    } else {
        text = edit.m_text;
    }
    m_window->openEditField({left, top, left + width, top + font.line_height + 1}, text,
                            edit.m_kind == kEditWholeNumber || edit.m_kind == kEditNumber);
}

void QelBaseInterfaceView::closeOrphanedEditField()
{
    // Closes the field only if the panel has no edit left; a rebuild that kept its edit leaves the
    // field and the typed text alone.
    if (m_window && m_panel && !m_panel->m_text_edit && m_window->editFieldOpen())
        m_window->closeEditField();
}

void QelBaseInterfaceView::acceptEditField()
{
    if (!m_window || !m_window->editFieldOpen())
        return;
    // Read before the commit, because the commit can lead to a rebuild that closes the field. If
    // the panel has no edit, the text is dropped and the field just closes.
    const ustring text = m_window->editFieldText();
    // Held here: the commit's panel call may rebuild and drop the panel's edit.
    if (const std::shared_ptr<UI_text_editing> edit = m_panel ? m_panel->m_text_edit : nullptr)
        edit->commit(text);
    m_window->closeEditField();
}

// ---- pen, touch and gestures

namespace {

using Contacts = std::vector<TPointer_event>;

// Returns end() for an unknown id. Erasing invalidates the iterator, so callers copy what they
// need from the contact first.
Contacts::iterator findContact(Contacts& list, std::int32_t id)
{
    return std::find_if(list.begin(), list.end(), [id](const TPointer_event& e) { return e.pointer_id == id; });
}

}  // namespace

const char16_t* gestureName(std::int32_t id)
{
    switch (id) {
    case kGestureBegin:
        return u"GID_BEGIN";
    case kGestureEnd:
        return u"GID_END";
    case kGestureZoom:
        return u"GID_ZOOM";
    case kGesturePan:
        return u"GID_PAN";
    case kGestureRotate:
        return u"GID_ROTATE";
    case kGestureTwoFingerTap:
        return u"GID_TWOFINGERTAP";
    case kGesturePressAndTap:
        return u"GID_PRESSANDTAP";
    default:
        return u"GID_???";
    }
}

const char16_t* gestureFlagsName(std::uint32_t flags)
{
    // Compares the whole value, not single bits: a combination such as inertia with end is logged
    // as unknown, though onGesture still acts on each bit.
    switch (flags) {
    case 0:
        return u"GF_NONE";
    case kGestureFlagBegin:
        return u"GF_BEGIN";
    case kGestureFlagInertia:
        return u"GF_INERTIA";
    case kGestureFlagEnd:
        return u"GF_END";
    default:
        return u"GF_???";
    }
}

TPointer_event QelBaseInterfaceView::readPointer(std::int32_t kind, std::int32_t pointerId, float px, float py,
                                                 bool secondary, bool inverted) const
{
    TPointer_event event;
    // A kind outside the known range is treated as a generic pointer, and so is not held back as a
    // touch would be.
    event.kind = kind >= kPointerGeneric && kind <= kPointerTouchpad ? kind : kPointerGeneric;
    event.pointer_id = pointerId;
    const UI_point p = toUnits(px, py);
    event.x = p.x;
    event.y = p.y;
    event.click_count = 1;
    event.secondary = secondary;
    event.inverted = inverted;
    return event;
}

void QelBaseInterfaceView::pointerDownToPanel(const TPointer_event& event)
{
    if (!m_panel)
        return;
    // Contacts carry no key state: the snapshot is cleared.
    m_panel->m_shift_down = m_panel->m_control_down = m_panel->m_alt_down = false;
    m_panel->m_modifier_count = 0;
    m_panel->m_caps_lock = false;
    // A secondary contact is passed on as the right mouse button is, with 1 as last argument.
    m_panel->onPointerDown(event.x, event.y, event.click_count, event.secondary ? 1 : 0);
    processRequests();
}

// Pens and other non-touch pointers press at once. A finger is held in m_pending_touches, because
// it may turn out to be a tap, a vertical drag or the start of a gesture.
void QelBaseInterfaceView::onContactDown(const TPointer_event& event)
{
    m_last_pointer = event;
    if (event.kind == kPointerTouch) {
        UI_view_application* app = m_owner ? m_owner->application() : nullptr;
        // Fingers are refused only if all three hold: pen-only mode is on, a pen digitizer is
        // present, and the application doesn't allow entry with a single touch. A refused finger
        // is in neither list, so its later updates and its release do nothing.
        const bool touchRefused = m_pen_only && m_pen_digitizer && !(app && app->singleTouchEntry());
        if (m_gesture_active || touchRefused)
            return;
        m_pending_touches.push_back(event);
        return;
    }
    pointerDownToPanel(event);
    m_active_contacts.push_back(event);
}

void QelBaseInterfaceView::onContactUpdate(const TPointer_event& event)
{
    if (auto pending = findContact(m_pending_touches, event.pointer_id); pending != m_pending_touches.end()) {
        // Only vertical movement counts, in panel units. A finger down at y -40 is still held at
        // -50, a distance of exactly 10, and is released to the panel at -51.
        if (std::fabs(event.y - pending->y) > kTouchVerticalUnits) {
            TPointer_event first = *pending;
            m_pending_touches.erase(pending);
            first.promoted = true;
            // The press is reported where the finger first touched, not where it is now. The
            // contact is then active, so the code below adds the move to the present position in
            // the same event.
            pointerDownToPanel(first);
            m_active_contacts.push_back(first);
        }
    }
    if (findContact(m_active_contacts, event.pointer_id) != m_active_contacts.end() && m_panel) {
        m_panel->onPointerMove(event.x, event.y, scale());
        processRequests();
        if (m_owner)
            m_owner->updateFromState();
    }
}

void QelBaseInterfaceView::onContactUp(const TPointer_event& event)
{
    // A finger still pending at its release was a tap, so the panel gets press and release
    // together. Click count and secondary state come from the original contact.
    if (auto pending = findContact(m_pending_touches, event.pointer_id); pending != m_pending_touches.end()) {
        // A tap: down and up where the finger lifted.
        TPointer_event tap = event;
        tap.click_count = pending->click_count;
        tap.secondary = pending->secondary;
        m_pending_touches.erase(pending);
        pointerDownToPanel(tap);
        if (m_panel) {
            m_panel->onPointerUp(tap.x, tap.y, scale());
            processRequests();
        }
        return;
    }
    // Contacts found in neither list, such as a touch dropped when a gesture began, end here
    // without reaching the panel.
    if (auto active = findContact(m_active_contacts, event.pointer_id); active != m_active_contacts.end()) {
        m_active_contacts.erase(active);
        if (m_panel) {
            m_panel->onPointerUp(event.x, event.y, scale());
            processRequests();
        }
    }
}

void QelBaseInterfaceView::logGesture(const ustring& line)
{
    // The line is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    logMessage(0, u"%s", line.c_str());
}

void QelBaseInterfaceView::onGestureNotify()
{
    // A finger pans along the axes the view scrolls; a pen never pans.
    if (m_window)
        m_window->configurePan(m_last_pointer.kind != kPointerPen, m_horizontal_scroll, m_vertical_scroll);
}

// Returns true only for the steps of a pan after its first; the beginning of a pan and all other
// gestures return false.
bool QelBaseInterfaceView::onGesture(const UI_gesture_event& gesture)
{
    logGesture(formatWideString(u"Gesture %s %s (%d,%d %d)", gestureName(gesture.id), gestureFlagsName(gesture.flags),
                                gesture.x, gesture.y, std::int32_t(std::uint32_t(gesture.argument))));
    // Both flags are handled before the pan test, so any kind of gesture blocks new touches while
    // it lasts. A message carrying both flags leaves no gesture active.
    if (gesture.flags & kGestureFlagBegin) {
        m_gesture_active = true;
        // A touch that began a gesture never reaches the panel.
        m_pending_touches.clear();
    }
    if (gesture.flags & kGestureFlagEnd)
        m_gesture_active = false;
    if (gesture.id != kGesturePan)
        return false;
    if (m_panel)
        m_panel->mouseLeave();
    if (gesture.flags & kGestureFlagBegin) {
        // Finger position and scroll offset are remembered together as the fixed reference for the
        // whole pan.
        m_pan_x = gesture.x;
        m_pan_y = gesture.y;
        m_pan_scroll_x = m_scroll.offsetX();
        m_pan_scroll_y = m_scroll.offsetY();
        return false;
    }
    // Measured from the start of the pan and not from the previous step, so no error builds up,
    // and the content follows the finger: offset 100, start at y 300 and finger now at 260 give
    // 100 + 300 - 260 = 140.
    if (m_scroll.scrollTo(m_pan_scroll_x + m_pan_x - gesture.x, m_pan_scroll_y + m_pan_y - gesture.y) && m_window)
        m_window->invalidateAll();
    return true;
}
