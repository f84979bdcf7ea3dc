/*
 * Carries window events to the view and the view's requests back to the window. The event
 * callbacks do their work inside runEvent, so a subclass can guard all of it in one place, and
 * buttons, modifiers, contacts and pans are translated into the view's own types on the way. The
 * constructor registers the host with the view, open creates the window and builds the panel, and
 * the destructor unregisters. Requests that need the window do nothing while m_window is null. The
 * edit field is kept here as plain state that the view opens, reads and closes.
 */
#include "ui-interface/ui_view_host.h"

#include <cmath>

namespace win = platform::window;

namespace {

constexpr std::int32_t kEditFieldAscent = 11;
constexpr std::int32_t kEditFieldLineHeight = 15;

// Left, middle and right become 1, 2 and 3. Other buttons become 0 and are still forwarded, so the
// view has to cope with that number.
std::int32_t buttonNumber(win::Button button)
{
    switch (button) {
    case win::Button::left:
        return 1;
    case win::Button::middle:
        return 2;
    case win::Button::right:
        return 3;
    default:
        return 0;
    }
}

UI_modifier_keys keysOf(win::Modifiers modifiers)
{
    UI_modifier_keys keys;
    keys.shift = (modifiers & win::kShift) != 0;
    keys.control = (modifiers & win::kControl) != 0;
    keys.alt = (modifiers & win::kAlt) != 0;
    keys.caps_lock = (modifiers & win::kCapsLock) != 0;
    return keys;
}

}  // namespace

UI_view_host::UI_view_host(QelBaseInterfaceView& view) : m_view(view)
{
    m_view.setWindow(this);
}

// The view is held by reference and must still exist here. Clearing its window pointer keeps it
// from calling into a destroyed host.
UI_view_host::~UI_view_host()
{
    m_view.setWindow(nullptr);
}

// The caller owns the returned window, while m_window is only a raw pointer to it. If the window
// goes before the host, setWindow(nullptr) must follow, or later requests would use a dangling
// pointer.
std::unique_ptr<win::Window> UI_view_host::open(win::Display& display, const win::WindowOptions& options,
                                                const Canvas_resources* interfaceInfo)
{
    win::WindowOptions sized = options;
    const float s = m_view.scale();
    if (UI_interface* panel = m_view.panel()) {
        // Panel sizes are unscaled and window sizes are whole pixels: a preferred width of 301 at
        // scale 1.5 is 451.5, which lround takes to 452. Without a panel the frame and limits of
        // the options stand unchanged.
        sized.frame.width = std::int32_t(std::lround(panel->preferredWidth() * s));
        sized.frame.height = std::int32_t(std::lround(panel->preferredHeight() * s));
        sized.min_size = {std::int32_t(std::lround(panel->minWidth() * s)),
                          std::int32_t(std::lround(panel->minHeight() * s))};
        sized.max_size = {std::int32_t(std::lround(panel->maxWidth() * s)),
                          std::int32_t(std::lround(panel->maxHeight() * s))};
        m_view.setMinTrackSize(sized.min_size.width, sized.min_size.height);
        m_view.setMaxTrackSize(sized.max_size.width, sized.max_size.height);
        m_view.setScrollFlags(panel->isResizableX(), panel->isResizableY());
    }
    auto window = display.createWindow(sized, this);
    // Must be set before onCreate and buildPanel, since a timer, repaint or pan setting that the
    // view asks for during them would be dropped while the pointer is null.
    m_window = window.get();
    m_window->setContactInput(true);
    m_view.onCreate();
    m_view.setInterfaceInfo(interfaceInfo);
    m_view.buildPanel();
    // Gives the view its first size directly, after the build, so that the new panel receives it.
    m_view.onSize(sized.frame.width, sized.frame.height);
    // The hover and click ticks follow input: none while the display rests.
    m_window->setRestingTimer(kInterfaceTimer, kInterfaceTimerMs);
    return window;
}

void UI_view_host::onPaint(win::Window&, win::PaintContext& paint)
{
    runEvent([&] { onPaintNow(paint); });
}

void UI_view_host::onPaintNow(win::PaintContext& paint)
{
    // The damage is an origin with a size, but the view takes four edges: x 10 with width 20 is
    // passed as left 10 and right 30.
    const win::Rect& d = paint.damage;
    m_view.paint(paint.canvas, {d.x, d.y, d.right(), d.bottom()});
}

void UI_view_host::onResize(win::Window&, win::Size size)
{
    runEvent([&] { m_view.onSize(size.width, size.height); });
}

void UI_view_host::onPointer(win::Window&, const win::PointerEvent& event)
{
    runEvent([&] { onPointerNow(event); });
}

void UI_view_host::onPointerNow(const win::PointerEvent& event)
{
    switch (event.action) {
    case win::PointerAction::down:
        m_view.onButtonDown(event.x, event.y, buttonNumber(event.button), event.clicks, keysOf(event.modifiers));
        break;
    case win::PointerAction::up:
        m_view.onButtonUp(event.x, event.y, buttonNumber(event.button));
        break;
    case win::PointerAction::move:
        m_view.onMotion(event.x, event.y);
        break;
    case win::PointerAction::leave:
        m_view.onLeave();
        break;
    case win::PointerAction::enter:
        break;
    }
}

// The axes are handled apart, so a diagonal event makes two calls. The horizontal amount changes
// sign on the way: a dx of 2 reaches the view as -2 with the flag true.
void UI_view_host::onWheel(win::Window&, const win::WheelEvent& event)
{
    runEvent([&] {
        if (event.dy != 0)
            m_view.onWheel(event.dy, false);
        if (event.dx != 0)
            m_view.onWheel(-event.dx, true);
    });
}

void UI_view_host::onKey(win::Window&, const win::KeyEvent& event)
{
    runEvent([&] { onKeyNow(event); });
}

// A release sends onKeyUp alone. A press sends onKeyDown first and then, when the key yields a
// character, onChar with the same flags; a held key repeats both.
void UI_view_host::onKeyNow(const win::KeyEvent& event)
{
    if (!event.down) {
        m_view.onKeyUp(event.keysym);
        return;
    }
    // The repeat mark shares one word with the modifier bits, so kViewKeyRepeat must not overlap
    // them.
    const std::uint32_t flags = event.modifiers | (event.repeat ? kViewKeyRepeat : 0u);
    m_view.onKeyDown(event.keysym, 1, flags);
    if (event.character != 0)
        m_view.onChar(event.character, 1, flags);
}

void UI_view_host::onCloseRequest(win::Window&)
{
    runEvent([&] { m_view.onClose(); });
}

// The id kInterfaceTimer is reserved for the view's tick. A view timer set under that id would
// arrive as a tick and never reach onViewTimer.
void UI_view_host::onTimer(win::Window&, std::uint32_t timerId)
{
    if (timerId == kInterfaceTimer)
        runEvent([&] { m_view.tick(); });
    else
        runEvent([&] { m_view.onViewTimer(timerId); });
}

void UI_view_host::setTimer(std::uint32_t timerId, std::uint32_t intervalMs)
{
    if (m_window)
        m_window->setTimer(timerId, intervalMs);
}

void UI_view_host::killTimer(std::uint32_t timerId)
{
    if (m_window)
        m_window->killTimer(timerId);
}

void UI_view_host::onContact(win::Window&, const win::ContactEvent& event)
{
    runEvent([&] { onContactNow(event); });
}

void UI_view_host::onContactNow(const win::ContactEvent& event)
{
    // Whatever is not a pen is reported as touch.
    const std::int32_t kind = event.kind == win::ContactKind::pen ? kPointerPen : kPointerTouch;
    const TPointer_event pointer =
        m_view.readPointer(kind, std::int32_t(event.id), float(event.x), float(event.y), event.barrel, event.eraser);
    switch (event.action) {
    case win::PointerAction::down:
        m_view.onContactDown(pointer);
        break;
    case win::PointerAction::move:
        m_view.onContactUpdate(pointer);
        break;
    case win::PointerAction::up:
        m_view.onContactUp(pointer);
        break;
    // Enter and leave have no contact call in the view and are dropped.
    default:
        break;
    }
}

void UI_view_host::onGestureNotify(win::Window&)
{
    runEvent([&] { m_view.onGestureNotify(); });
}

void UI_view_host::onPan(win::Window&, const win::PanGesture& pan)
{
    UI_gesture_event gesture;
    gesture.id = kGesturePan;
    // The two flags are independent: a pan step in the middle carries neither, and a pan that
    // begins and ends in one event carries both.
    gesture.flags = (pan.begin ? kGestureFlagBegin : 0u) | (pan.end ? kGestureFlagEnd : 0u);
    gesture.x = pan.root_x;
    gesture.y = pan.root_y;
    runEvent([&] { m_view.onGesture(gesture); });
}

void UI_view_host::onScreensChanged(win::Window&)
{
    runEvent([&] { m_view.onDpiChanged(); });
}

// An id of 0 means that there is no window.
std::uint32_t UI_view_host::windowId() const
{
    return m_window ? m_window->id() : 0;
}

void UI_view_host::configurePan(bool on, bool horizontal, bool vertical)
{
    if (m_window)
        m_window->setPanConfig(on, horizontal, vertical);
}

void UI_view_host::invalidateRect(const UI_pixel_rect& rect)
{
    if (m_window)
        m_window->invalidate({rect.left, rect.top, rect.width(), rect.height()});
}

void UI_view_host::invalidateAll()
{
    if (m_window)
        m_window->invalidateAll();
}

// Presses grab the pointer for the window until the last button is released.
void UI_view_host::captureMouse(bool) {}

// Without a window the function is not called at all, so callers must not rely on its side
// effects.
void UI_view_host::drawNow(const std::function<void(platform::gfx::Canvas&)>& draw)
{
    if (m_window)
        m_window->drawNow(draw);
}

UI_edit_field_font UI_view_host::editFieldFont() const
{
    return {kEditFieldAscent, kEditFieldLineHeight};
}

// Opening again replaces the box and text of a field that is still open. The alignment is not
// kept.
void UI_view_host::openEditField(const UI_pixel_rect& box, const ustring& text, bool)
{
    m_edit_open = true;
    m_edit_box = box;
    m_edit_text = text;
}

// The text is cleared here, so the view must read editFieldText before it closes the field.
void UI_view_host::closeEditField()
{
    m_edit_open = false;
    m_edit_text.clear();
}
