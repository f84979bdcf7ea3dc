#pragma once
// QelBaseInterfaceView: a window that hosts one drawn panel outside the score
// view. It turns the window's pointer, size, wheel and timer events into the
// panel's operations in panel units, paints the panel through one raster
// canvas per paint, keeps the scroll window, a zoom and a display scale, and
// after every event services the panel's requests. The window it draws on
// and the score window that owns it are reached through the two interfaces
// below. Interface thread only: the thread of its window.

#include "graphics/canvas_resources.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_pointer_event.h"
#include "ui-interface/ui_scroll_window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Canvas_skia_win;
class QelBaseInterfaceView;

// Modifier keys as the window reports them at a press.
struct UI_modifier_keys {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool caps_lock = false;
};

// The font of a native single-line edit field, in pixels.
struct UI_edit_field_font {
    std::int32_t ascent = 0;
    std::int32_t line_height = 0;
};

// What the view needs of the window that shows it (pixels, y down).
class UI_view_window {
public:
    virtual ~UI_view_window() = default;
    virtual void invalidateRect(const UI_pixel_rect& rect) = 0;
    virtual void invalidateAll() = 0;
    // All pointer input to this window until released.
    virtual void captureMouse(bool on) = 0;
    // One notice when the pointer leaves the window.
    virtual void trackLeave() = 0;
    // Draws into the window at once, outside a paint, on a canvas whose
    // device is the client area's pixels.
    virtual void drawNow(const std::function<void(platform::gfx::Canvas&)>& draw) = 0;
    virtual UI_edit_field_font editFieldFont() const = 0;
    // A native single-line edit field with the whole text selected and the focus.
    virtual void openEditField(const UI_pixel_rect& box, const ustring& text, bool rightAligned) = 0;
    virtual bool editFieldOpen() const = 0;
    virtual ustring editFieldText() const = 0;
    // Destroys the field and gives the focus back to the view.
    virtual void closeEditField() = 0;
    // A repeating timer of the view's own (not the interface timer); the
    // view hears it through onViewTimer.
    virtual void setTimer(std::uint32_t timerId, std::uint32_t intervalMs)
    {
        (void)timerId;
        (void)intervalMs;
    }
    virtual void killTimer(std::uint32_t timerId) { (void)timerId; }
    // The window's number on its display; 0 before it exists.
    virtual std::uint32_t windowId() const { return 0; }
    // The one-finger pan the window may make of a touch: off, or on along
    // the axes named.
    virtual void configurePan(bool on, bool horizontal, bool vertical)
    {
        (void)on;
        (void)horizontal;
        (void)vertical;
    }
};

// What the view asks of the application object.
class UI_view_application {
public:
    virtual ~UI_view_application() = default;
    // The display scale of a window (1 at 96 dots an inch).
    virtual float dpiScaleForWindow(std::uint32_t windowId) const = 0;
    // The machine has a pen digitizer.
    virtual bool hasIntegratedPen() const = 0;
    // The preference "SingleTouchEntry": a finger writes on pen-only views.
    virtual bool singleTouchEntry() const = 0;
};

// One gesture notice of the window (pan, begin and end flags).
inline constexpr std::int32_t kGestureBegin = 1;
inline constexpr std::int32_t kGestureEnd = 2;
inline constexpr std::int32_t kGestureZoom = 3;
inline constexpr std::int32_t kGesturePan = 4;
inline constexpr std::int32_t kGestureRotate = 5;
inline constexpr std::int32_t kGestureTwoFingerTap = 6;
inline constexpr std::int32_t kGesturePressAndTap = 7;
inline constexpr std::uint32_t kGestureFlagBegin = 1;
inline constexpr std::uint32_t kGestureFlagInertia = 2;
inline constexpr std::uint32_t kGestureFlagEnd = 4;

struct UI_gesture_event {
    std::int32_t id = 0;
    std::uint32_t flags = 0;
    // Screen pixels.
    std::int32_t x = 0, y = 0;
    std::uint64_t argument = 0;
};

// The log line's names of a gesture and of its flags.
const char16_t* gestureName(std::int32_t id);
const char16_t* gestureFlagsName(std::uint32_t flags);

// A key message's flags: the window layer's modifiers and locks held,
// with this bit for a press the keyboard's auto-repeat made.
inline constexpr std::uint32_t kViewKeyRepeat = 1u << 31;

// The score window that owns the view.
class UI_view_owner {
public:
    virtual ~UI_view_owner() = default;
    virtual UI_state* editingState() = 0;
    virtual Score_document* document() = 0;
    virtual Score_part* currentPartStream() = 0;
    // The interface preferences held by the editing state; after a panel
    // wrote them the owner copies them into the program-wide record.
    virtual UI_preferences* interfacePreferences() = 0;
    virtual void publishInterfacePreferences() = 0;
    // What the next command reads as its argument.
    virtual void setCommandArgument(std::int32_t value) = 0;
    virtual void performAction(std::int32_t command, std::int32_t argument) = 0;
    virtual void forwardKeyDown(std::uint32_t key, std::uint32_t repeats, std::uint32_t flags) = 0;
    virtual void forwardKeyUp(std::uint32_t key) = 0;
    virtual void forwardChar(char32_t character, std::uint32_t repeats, std::uint32_t flags) = 0;
    // Command 870: close the view's window after this event.
    virtual void closeView(QelBaseInterfaceView* view) = 0;
    // The view's window was closed.
    virtual void viewClosed(QelBaseInterfaceView* view) = 0;
    // Command 872: a warning message box.
    virtual void showPanelMessage(const ustring& caption, const ustring& text) = 0;
    // Command 871: the path chosen for the panel's file target, or empty.
    virtual ustring chooseFileTarget(const UI_interface& panel) = 0;
    // The interface settings handed to rebuild.
    virtual const void* interfaceSettings() = 0;
    // Loads the theme named in the preferences into the view's drawing resources.
    virtual void loadInterfaceTheme(Canvas_resources& resources) = 0;
    // "Flash Screen Updates": repainted areas show yellow first.
    virtual bool flashScreenUpdates() const = 0;
    virtual void updateFromState() = 0;
    // The application object; null answers scale 1, no pen.
    virtual UI_view_application* application() { return nullptr; }
};

class QelBaseInterfaceView {
public:
    explicit QelBaseInterfaceView(std::unique_ptr<UI_interface> panel);
    virtual ~QelBaseInterfaceView();
    QelBaseInterfaceView(const QelBaseInterfaceView&) = delete;
    QelBaseInterfaceView& operator=(const QelBaseInterfaceView&) = delete;

    void setOwner(UI_view_owner* owner) { m_owner = owner; }
    void setWindow(UI_view_window* window) { m_window = window; }
    UI_view_window* window() const { return m_window; }
    void setScrollFlags(bool horizontal, bool vertical);
    void setZoom(float zoom) { m_zoom = zoom; }
    void setDisplayScale(float scale) { m_display_scale = scale; }
    float scale() const { return m_zoom * m_display_scale; }
    void setMinTrackSize(std::int32_t width, std::int32_t height);
    void setMaxTrackSize(std::int32_t width, std::int32_t height);
    UI_pixel_rect minTrackSize() const { return {0, 0, m_min_track_width, m_min_track_height}; }
    UI_pixel_rect maxTrackSize() const { return {0, 0, m_max_track_width, m_max_track_height}; }

    UI_interface* panel() const { return m_panel.get(); }
    UI_scroll_window& scrollWindow() { return m_scroll; }
    Canvas_resources& resources() { return m_resources; }
    // The record the second kind of canvas draws with.
    Canvas_resources& gdiplusResources() { return m_gdiplus_resources; }
    float zoom() const { return m_zoom; }
    float displayScale() const { return m_display_scale; }
    bool penDigitizer() const { return m_pen_digitizer; }
    void setPenOnly(bool on) { m_pen_only = on; }
    bool penOnly() const { return m_pen_only; }

    // The score view's theme into both records; nothing for null.
    void setInterfaceInfo(const Canvas_resources* resources);

    // Client pixels to panel units and back.
    UI_point toUnits(float px, float py) const;
    UI_pixel_rect toPixels(const UI_rect& rect) const;

    // ---- what the window forwards
    // The window exists: theme, permanent bars.
    virtual void onCreate();
    // A zero width or height is ignored.
    virtual void onSize(std::int32_t width, std::int32_t height);
    // button 1 left, 3 right; clicks 2 for a double click.
    virtual void onButtonDown(std::int32_t px, std::int32_t py, std::int32_t button, std::int32_t clicks,
                              const UI_modifier_keys& keys);
    virtual void onButtonUp(std::int32_t px, std::int32_t py, std::int32_t button);
    virtual void onMotion(std::int32_t px, std::int32_t py);
    virtual void onLeave();
    // 120 a notch; positive scrolls back.
    virtual void onWheel(std::int32_t delta, bool horizontal);
    virtual void onKeyDown(std::uint32_t key, std::uint32_t repeats, std::uint32_t flags);
    virtual void onKeyUp(std::uint32_t key);
    virtual void onChar(char32_t character, std::uint32_t repeats, std::uint32_t flags);
    virtual void onClose();
    // The window goes: both records' style references are released.
    virtual void onDestroy();
    // The display scale is taken again; the panel is framed anew from the
    // client size and the whole window redrawn.
    virtual void onDpiChanged();

    // ---- pen, touch and gestures (records in panel units)
    // A contact's record from client pixels.
    TPointer_event readPointer(std::int32_t kind, std::int32_t pointerId, float px, float py, bool secondary,
                               bool inverted) const;
    virtual void onContactDown(const TPointer_event& event);
    virtual void onContactUpdate(const TPointer_event& event);
    virtual void onContactUp(const TPointer_event& event);
    // Before a touch gesture can start: the pan the window may make.
    virtual void onGestureNotify();
    // False when the gesture was left to the window (not handled here).
    virtual bool onGesture(const UI_gesture_event& gesture);
    const std::vector<TPointer_event>& pendingTouches() const { return m_pending_touches; }
    const std::vector<TPointer_event>& activeContacts() const { return m_active_contacts; }
    bool gestureActive() const { return m_gesture_active; }
    // The window's clip box in client pixels, drawn into the target.
    virtual void paint(platform::gfx::Canvas& target, const UI_pixel_rect& clip);

    // A timer the view set on its window itself.
    virtual void onViewTimer(std::uint32_t timerId) { (void)timerId; }
    // The panel's timer, then the requests.
    void tick();
    void refreshPanel();
    // Rebuilds and lays out the panel with a fresh canvas.
    virtual void rebuildPanel();
    // The first build: frame at the preferred size, rebuild, layout, requests.
    void buildPanel();
    // The update step after every forwarded event.
    void processRequests();
    // A measuring canvas (40 by 40 pixels at the view's scale).
    std::unique_ptr<Canvas_skia_win> makeRasterCanvas();
    // The second measuring canvas, on its own record, at zoom x 0.75.
    std::unique_ptr<Canvas_skia_win> makeGdiplusCanvas();

protected:
    // One line a gesture, at category 0 of the log.
    virtual void logGesture(const ustring& line);
    // Command 867: the pop-up list of the focus area; the controls' layer
    // provides it.
    virtual void showChoiceMenu() {}
    void openEditField();
    void acceptEditField();
    // A rebuild dropped the panel's edit: its field goes too.
    void closeOrphanedEditField();

private:
    void drawOverlays(const std::vector<UI_rect>& rects);
    // One raster canvas over the clip box, copied into the target.
    void render(platform::gfx::Canvas& target, const UI_pixel_rect& clip, bool withOverlays);
    // Both canvases to the panel's prepareCanvas, rebuild and layout.
    void rebuildWithCanvases();
    void frameToClient();
    void pointerDownToPanel(const TPointer_event& event);
    float dpiScaleOfWindow() const;

    std::unique_ptr<UI_interface> m_panel;
    UI_view_owner* m_owner = nullptr;
    UI_view_window* m_window = nullptr;
    UI_scroll_window m_scroll;
    float m_zoom = 1.0f;
    float m_display_scale = 1.0f;
    std::int32_t m_min_track_width = 0, m_min_track_height = 0;
    std::int32_t m_max_track_width = 0, m_max_track_height = 0;
    bool m_horizontal_scroll = false, m_vertical_scroll = false;
    bool m_leave_tracking = true;
    bool m_scroll_pressed = false;
    Canvas_resources m_resources;
    Canvas_resources m_gdiplus_resources;
    bool m_pen_only = false;
    bool m_pen_digitizer = false;
    bool m_gesture_active = false;
    // The pan's start: the point (screen pixels) and the scroll offset.
    std::int32_t m_pan_x = 0, m_pan_y = 0, m_pan_scroll_x = 0, m_pan_scroll_y = 0;
    TPointer_event m_last_pointer;
    std::vector<TPointer_event> m_pending_touches;
    std::vector<TPointer_event> m_active_contacts;
};
