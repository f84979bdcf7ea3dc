/*
 * Creates X windows and turns calls on them into server requests. A Window holds an Impl and is
 * registered by id in its display's table, through which painting finds it again. moveTo and
 * resize ask the server and leave the recorded size alone. invalidate gathers damage into one
 * rectangle; Impl::paint later hands it to the listener on a canvas over the window or a shared
 * image. Grabs and timers live in the display, shared by its windows, so a dying window takes its
 * own out. Without an owner there is no connection, and public calls that need one do nothing or
 * give an empty result.
 */
#include "platform/window/window_internal.h"

#include "platform/graphics/gfx_internal.h"
#include "platform/graphics/gfx_surfaces.h"
#include "platform/threads.h"
#include "platform/window/window_shared_image.h"

#include <cairo-xcb.h>
#include <xcb/shm.h>
#include <xcb/xcb_icccm.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::window {

namespace {

// Other events selected by mask do not arrive. Client messages and selection notices need no mask,
// so close requests and drops work without an entry here.
constexpr std::uint32_t kEventMask =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEY_PRESS |
    XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
    XCB_EVENT_MASK_PROPERTY_CHANGE;

// X refuses a side of 0, and coordinates inside a window are signed 16-bit, so 0 becomes 1 and
// 40000 becomes 32767.
std::uint16_t clampSide(int side)
{
    return static_cast<std::uint16_t>(std::clamp(side, 1, 32767));
}

// Protocol coordinates are signed 16-bit: unclamped, 40000 would wrap to -25536 and put the window
// on the other side.
std::int16_t clampCoordinate(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// The whole WM_NORMAL_HINTS property is replaced, so hints from an earlier call do not survive. A
// limit of 0 or less means none in that direction, but a pair is sent as one: a maximum of {800,
// 0} goes out as 800 by 32767.
void writeSizeHints(xcb_connection_t* conn, xcb_window_t id, Size minimum, Size maximum, const Rect* position)
{
    xcb_size_hints_t hints{};
    if (position) {
        // The 0 marks position and size as the program's choice, not the user's, which leaves the
        // window manager free to place the window.
        xcb_icccm_size_hints_set_position(&hints, 0, position->x, position->y);
        xcb_icccm_size_hints_set_size(&hints, 0, position->width, position->height);
    }
    if (minimum.width > 0 || minimum.height > 0)
        xcb_icccm_size_hints_set_min_size(&hints, std::max(minimum.width, 1), std::max(minimum.height, 1));
    if (maximum.width > 0 || maximum.height > 0)
        xcb_icccm_size_hints_set_max_size(&hints, maximum.width > 0 ? maximum.width : 32767,
                                          maximum.height > 0 ? maximum.height : 32767);
    xcb_icccm_set_wm_normal_hints(conn, id, &hints);
}

// Who owns the window, for window managers and tools: the process id with
// the machine it runs on, and the program's name as its class.
void writeClientIdentity(Display::Impl& d, xcb_window_t id)
{
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, id, d.atom(AtomName::net_wm_pid), XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    if (const std::optional<std::string> host = hostName())
        xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(host->size()), host->c_str());
    // WM_CLASS is the instance name and the class name, each ending in a 0.
    std::string instance = program_invocation_short_name;
    // The NUL must be added as a character; the literal "\0" would count as an empty string. For a
    // program named paint the property holds paint, NUL, Paint, NUL: 12 bytes.
    std::string names = instance + '\0';
    if (!instance.empty())
        instance[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(instance[0])));
    names += instance + '\0';
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(names.size()), names.data());
}

}  // namespace

std::optional<std::string> hostName()
{
    // The buffer starts zeroed and its last byte is kept from gethostname, so the name is
    // terminated even when it was cut to fit.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::nullopt;
    return std::string(name);
}

// Empty defaults let a listener override just the events it wants.
void WindowListener::onPaint(Window&, PaintContext&) {}
void WindowListener::onResize(Window&, Size) {}
void WindowListener::onFocus(Window&, bool) {}
void WindowListener::onPointer(Window&, const PointerEvent&) {}
void WindowListener::onWheel(Window&, const WheelEvent&) {}
void WindowListener::onKey(Window&, const KeyEvent&) {}
void WindowListener::onCloseRequest(Window&) {}
void WindowListener::onTimer(Window&, std::uint32_t) {}
void WindowListener::onMessage(Window&, const Message&) {}

// An empty rectangle is dropped first, as its x and y would otherwise stretch the result. The
// union also covers the gap: {0, 0, 10, 10} with {90, 90, 10, 10} gives {0, 0, 100, 100}, so two
// small damages far apart repaint a large area.
Rect unite(const Rect& a, const Rect& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

// Rectangles that merely touch share nothing: {0, 0, 10, 10} and {10, 0, 5, 10} have right equal
// to left and give an empty Rect.
Rect intersect(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.right(), b.right());
    const int bottom = std::min(a.bottom(), b.bottom());
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// The caller owns the window; the display's table holds a bare pointer that the destructor
// removes. The listener is a bare pointer too and must stay valid while the window can call it.
// Null comes back for a child without a parent, and for a child or transient whose parent belongs
// to another display; a transient may do without one.
std::unique_ptr<Window> Display::createWindow(const WindowOptions& options, WindowListener* listener)
{
    Impl& d = *m_impl;
    if (options.kind == WindowKind::child && !options.parent)
        return nullptr;
    if ((options.kind == WindowKind::child || options.kind == WindowKind::transient) && options.parent &&
        &options.parent->display() != this)
        return nullptr;

    auto impl = std::make_unique<Window::Impl>();
    impl->display = this;
    impl->owner = &d;
    impl->listener = listener;
    impl->kind = options.kind;
    impl->parent = options.parent;
    // The clamped size is recorded, so the record and the cairo surface agree with what the server
    // is asked for.
    impl->size = {clampSide(options.frame.width), clampSide(options.frame.height)};
    // The id is made on the client side, so the requests below can name the window without waiting
    // for the server.
    impl->id = xcb_generate_id(d.conn);

    const xcb_window_t parentId = options.kind == WindowKind::child ? options.parent->id() : d.screen->root;
    // No background: what a paint does not cover keeps what was there, and
    // nothing flickers between the server's clearing and our paint.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, d.screen->black_pixel,
                                    options.kind == WindowKind::popup ? 1u : 0u, kEventMask};
    // The server reads the values in rising order of their mask bits. A new attribute must go into
    // the array at its bit's place, not simply at the end.
    xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, impl->id, parentId, clampCoordinate(options.frame.x),
                      clampCoordinate(options.frame.y), static_cast<std::uint16_t>(impl->size.width),
                      static_cast<std::uint16_t>(impl->size.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      d.screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);

    if (options.kind != WindowKind::child) {
        // With this protocol listed, a window manager asks the window to close by a message
        // instead of cutting the program's connection.
        const xcb_atom_t deleteAtom = d.atom(AtomName::wm_delete_window);
        xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, impl->id, d.atom(AtomName::wm_protocols), XCB_ATOM_ATOM, 32,
                            1, &deleteAtom);
        const AtomName type = options.kind == WindowKind::popup       ? AtomName::net_wm_window_type_popup_menu
                              : options.kind == WindowKind::transient ? AtomName::net_wm_window_type_dialog
                                                                      : AtomName::net_wm_window_type_normal;
        const xcb_atom_t typeAtom = d.atom(type);
        xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, impl->id, d.atom(AtomName::net_wm_window_type),
                            XCB_ATOM_ATOM, 32, 1, &typeAtom);
        if (options.parent && options.kind != WindowKind::normal) {
            const xcb_window_t owner = options.parent->id();
            xcb_icccm_set_wm_transient_for(d.conn, impl->id, owner);
        }
        writeSizeHints(d.conn, impl->id, options.min_size, options.max_size, &options.frame);
        writeClientIdentity(d, impl->id);
    }
    // Cairo does not follow the size of an X window by itself; the surface has to be told when it
    // changes.
    impl->surface = cairo_xcb_surface_create(d.conn, impl->id, d.visual, impl->size.width, impl->size.height);
    // The first surface supplies the display's cairo device. The extra reference keeps the device
    // alive after that window is gone.
    if (!d.cairo_device && cairo_surface_get_device(impl->surface))
        d.cairo_device = cairo_device_reference(cairo_surface_get_device(impl->surface));

    auto window = std::make_unique<Window>(std::move(impl));
    // Painting looks the window up by id, so the entry must exist before the window can be
    // painted.
    d.windows[window->id()] = window.get();
    window->setTitle(options.title);
    if (options.visible)
        window->show();
    xcb_flush(d.conn);
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Without an owner there is no connection to clean up on, and the surface is left to ~Impl.
// Otherwise the window first leaves the display's shared state, then releases its drawing
// resources, and the X window goes last, since the surface draws on it.
Window::~Window()
{
    Impl& w = *m_impl;
    if (!w.owner)
        return;
    Display::Impl& d = *w.owner;
    if (d.grab_window == this)
        d.dropGrabs();
    // From here on a lookup by id finds nothing, which is how a paint still running further up the
    // stack learns that the window is gone.
    d.windows.erase(w.id);
    std::erase_if(d.timers, [&](const TimerEntry& t) { return t.window == w.id; });
    // Other windows hold a bare pointer to their parent, which would dangle once this object is
    // gone.
    for (auto& [id, other] : d.windows) {
        if (other->impl().parent == this)
            other->impl().parent = nullptr;
    }
    w.shared.reset();
    if (w.surface) {
        // finish makes cairo let go of the drawable now, even if a running paint still holds a
        // reference; destroy gives up just our own.
        cairo_surface_finish(w.surface);
        cairo_surface_destroy(w.surface);
        // Cleared so that ~Impl does not destroy the surface a second time.
        w.surface = nullptr;
    }
    xcb_destroy_window(d.conn, w.id);
    xcb_flush(d.conn);
}

// The surface is still set here when ~Window returned early for want of an owner.
Window::Impl::~Impl()
{
    if (surface)
        cairo_surface_destroy(surface);
}

WindowId Window::id() const
{
    return m_impl->id;
}

Display& Window::display() const
{
    return *m_impl->display;
}

WindowListener* Window::listener() const
{
    return m_impl->listener;
}

WindowKind Window::kind() const
{
    return m_impl->kind;
}

// The UTF-8 title goes to _NET_WM_NAME; the same bytes go to the older WM_NAME for programs that
// read no other.
void Window::setTitle(std::string_view utf8)
{
    if (!m_impl->owner)
        return;
    Display::Impl& d = *m_impl->owner;
    const auto length = static_cast<std::uint32_t>(utf8.size());
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, m_impl->id, d.atom(AtomName::net_wm_name),
                        d.atom(AtomName::utf8_string), 8, length, utf8.data());
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, m_impl->id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length,
                        utf8.data());
    xcb_flush(d.conn);
}

void Window::setSizeLimits(Size minimum, Size maximum)
{
    if (!m_impl->owner)
        return;
    if (m_impl->kind == WindowKind::child)
        return;
    writeSizeHints(m_impl->owner->conn, m_impl->id, minimum, maximum, nullptr);
    xcb_flush(m_impl->owner->conn);
}

// Replaces the same property as setSizeLimits, maximum included, so the later of the two calls
// decides. Lowest and highest ratio are equal, which pins the shape: 16 and 9 allow 16:9 alone.
// The base size is taken off before the ratio is measured, so with a base of {0, 40} a 40-pixel
// bar does not count and 1600 by 940 fits.
void Window::setAspectHints(Size minimum, int aspectWidth, int aspectHeight, Size base)
{
    if (!m_impl->owner || m_impl->kind == WindowKind::child || aspectWidth <= 0 || aspectHeight <= 0)
        return;
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_min_size(&hints, std::max(minimum.width, 1), std::max(minimum.height, 1));
    xcb_icccm_size_hints_set_base_size(&hints, std::max(base.width, 0), std::max(base.height, 0));
    xcb_icccm_size_hints_set_aspect(&hints, aspectWidth, aspectHeight, aspectWidth, aspectHeight);
    xcb_icccm_set_wm_normal_hints(m_impl->owner->conn, m_impl->id, &hints);
    xcb_flush(m_impl->owner->conn);
}

void Window::show()
{
    if (!m_impl->owner)
        return;
    m_impl->mapped_wanted = true;
    xcb_map_window(m_impl->owner->conn, m_impl->id);
    xcb_flush(m_impl->owner->conn);
}

void Window::hide()
{
    if (!m_impl->owner)
        return;
    m_impl->mapped_wanted = false;
    // X ends a grab by itself once the window is no longer viewable, but the recorded flags would
    // go on saying it is held.
    if (m_impl->owner->grab_window == this)
        m_impl->owner->dropGrabs();
    xcb_unmap_window(m_impl->owner->conn, m_impl->id);
    xcb_flush(m_impl->owner->conn);
}

// Answers from what show and hide last recorded, which they do before the server has acted.
bool Window::visible() const
{
    return m_impl->mapped_wanted;
}

void Window::raise()
{
    if (!m_impl->owner)
        return;
    const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_impl->owner->conn, m_impl->id, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(m_impl->owner->conn);
}

void Window::moveTo(int x, int y)
{
    if (!m_impl->owner)
        return;
    // The remembered pointer position counts from the window's corner, so it no longer fits once
    // the window moves under a resting pointer.
    m_impl->owner->forgetPointer();
    // A negative coordinate is widened with its sign: -5 goes out as 0xFFFFFFFB, of which the
    // server reads the low 16 bits.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(clampCoordinate(x)),
                                    static_cast<std::uint32_t>(clampCoordinate(y))};
    xcb_configure_window(m_impl->owner->conn, m_impl->id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_impl->owner->conn);
}

// The recorded size is not touched, so size() right after this call still gives the old one.
void Window::resize(int width, int height)
{
    if (!m_impl->owner)
        return;
    m_impl->owner->forgetPointer();
    const std::uint32_t values[] = {clampSide(width), clampSide(height)};
    xcb_configure_window(m_impl->owner->conn, m_impl->id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(m_impl->owner->conn);
}

Size Window::size() const
{
    return m_impl->size;
}

namespace {

// The monitor under the window's centre, or the whole root window.
Rect monitorUnder(Display& display, Point at, Size size)
{
    const Size root = display.rootSize();
    Rect target{0, 0, root.width, root.height};
    // The centre decides: a window 800 wide at x 1600 has its centre at 2000 and belongs to a
    // monitor that starts at 1920, though 320 of its columns lie left of it. The right and bottom
    // bounds are exclusive, so neighbours do not both claim an edge; where monitors overlap, the
    // last in the list wins.
    const Point centre{at.x + size.width / 2, at.y + size.height / 2};
    for (const ScreenInfo& screen : display.screens())
        if (centre.x >= screen.bounds.x && centre.x < screen.bounds.right() && centre.y >= screen.bounds.y &&
            centre.y < screen.bounds.bottom())
            target = screen.bounds;
    return target;
}

}  // namespace

// The caller must have checked owner. first and second are state atoms changed together by one
// message; a second of 0 means there is none.
void Window::changeWmState(bool on, std::uint32_t first, std::uint32_t second, const Rect& target)
{
    Display::Impl& d = *m_impl->owner;
    // _NET_WM_STATE_REMOVE 0, _NET_WM_STATE_ADD 1: to the root window, as
    // the window manager expects for a mapped window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_impl->id;
    event.type = d.atom(AtomName::net_wm_state);
    event.data.data32[0] = on ? 1 : 0;
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    // The source field: 1 says that an ordinary application asks.
    event.data.data32[3] = 1;
    // These two masks are what carries the message to the window manager, which selects for them
    // on the root window.
    xcb_send_event(d.conn, 0, d.screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Without a window manager the geometry is ours to set.
    moveTo(target.x, target.y);
    // Under a window manager this and the move arrive as configure requests, which it may
    // overrule.
    resize(target.width, target.height);
}

// Entering from 800 by 600 at 100, 50 stores {100, 50, 800, 600} and aims for the monitor's
// bounds; leaving aims for the stored frame, or for the monitor again if the window is maximised.
// The test for an unchanged state matters: a second call with true would store the full-screen
// frame over the real one.
void Window::setFullScreen(bool on)
{
    if (!m_impl->owner || m_impl->kind != WindowKind::normal || on == m_impl->full_screen)
        return;
    Rect target = m_impl->restore_frame;
    const Point at = positionOnRoot();
    // A maximised window keeps its frame from before; it comes back maximised.
    if (on && !m_impl->maximized)
        m_impl->restore_frame = {at.x, at.y, m_impl->size.width, m_impl->size.height};
    if (on || m_impl->maximized)
        target = monitorUnder(*m_impl->display, at, m_impl->size);
    m_impl->full_screen = on;
    changeWmState(on, m_impl->owner->atom(AtomName::net_wm_state_fullscreen), 0, target);
}

bool Window::isMaximized() const
{
    return m_impl->maximized;
}

void Window::setMinimizable(bool on)
{
    if (!m_impl->owner || m_impl->kind == WindowKind::child || m_impl->kind == WindowKind::popup ||
        on == m_impl->minimizable)
        return;
    m_impl->minimizable = on;
    Display::Impl& d = *m_impl->owner;
    const xcb_atom_t hints = d.atom(AtomName::motif_wm_hints);
    if (on) {
        // Without the property the window manager's own defaults apply again.
        xcb_delete_property(d.conn, m_impl->id, hints);
    } else {
        // Flags: functions and decorations given. Functions: all but
        // minimise (1 | 8); decorations: all but the minimise box (1 | 0x20).
        const std::uint32_t values[5] = {3, 1 | 8, 1 | 0x20, 0, 0};
        // The property uses its own atom as its type, hence hints twice. Bit 1 stands for all and
        // turns the other bits into exceptions, so a functions value of 9 means everything but
        // minimise.
        xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, m_impl->id, hints, hints, 32, 5, values);
    }
    xcb_flush(d.conn);
}

// Takes effect at the next paint with damage, where sharedImage makes or drops the image.
void Window::setPaintsInSharedMemory(bool on)
{
    m_impl->shared_wanted = on;
}

// Answers from the display's record without asking the server; client is left untouched when the
// pointer is not known to be in this window.
bool Window::knownPointer(Point& client) const
{
    if (!m_impl->owner || m_impl->owner->pointer_window != m_impl->id)
        return false;
    client = m_impl->owner->pointer_at;
    return true;
}

// Waits for the server, since a window manager may have put the window inside a frame of its own
// and the requested position would then be wrong. A failed request gives a default Point and no
// other sign.
Point Window::positionOnRoot() const
{
    if (!m_impl->owner)
        return {};
    Display::Impl& d = *m_impl->owner;
    Point point;
    if (auto* reply = xcb_translate_coordinates_reply(
            d.conn, xcb_translate_coordinates(d.conn, m_impl->id, d.screen->root, 0, 0), nullptr)) {
        point = {reply->dst_x, reply->dst_y};
        std::free(reply);
    }
    return point;
}

void Window::focus()
{
    if (!m_impl->owner)
        return;
    // The window must be viewable when this arrives, or the server answers with an error. If it
    // stops being viewable later, the focus passes to its nearest viewable ancestor.
    xcb_set_input_focus(m_impl->owner->conn, XCB_INPUT_FOCUS_PARENT, m_impl->id, XCB_CURRENT_TIME);
    xcb_flush(m_impl->owner->conn);
}

void Window::setCursor(Cursor cursor)
{
    if (!m_impl->owner)
        return;
    Display::Impl& d = *m_impl->owner;
    m_impl->cursor = cursor;
    const std::uint32_t value = d.cursorFor(cursor);
    xcb_change_window_attributes(d.conn, m_impl->id, XCB_CW_CURSOR, &value);
    xcb_flush(d.conn);
}

// Paints nothing itself. What lies outside the window is cut away, so a rectangle wholly outside
// adds no damage.
void Window::invalidate(const Rect& rect)
{
    const Rect clipped = intersect(rect, {0, 0, m_impl->size.width, m_impl->size.height});
    m_impl->damage = unite(m_impl->damage, clipped);
}

void Window::invalidateAll()
{
    invalidate({0, 0, m_impl->size.width, m_impl->size.height});
}

void Window::update()
{
    if (!m_impl->owner)
        return;
    m_impl->paint();
    xcb_flush(m_impl->owner->conn);
}

// The caller must destroy the context. The negative offset scrolls: with paint_dx 5, drawing at x
// 5 lands on pixel column 0.
cairo_t* Window::Impl::makeContext()
{
    // The device offset is taken when a context is made, so it is set first.
    cairo_surface_set_device_offset(surface, -paint_dx, -paint_dy);
    return cairo_create(surface);
}

// Gives the image to paint into, or null when painting should go straight to the window. The image
// stays owned by this record, and one of another size is dropped first, since it no longer matches
// the window.
SharedImage* Window::Impl::sharedImage()
{
    if (shared && (shared->size().width != size.width || shared->size().height != size.height))
        shared.reset();
    if (!shared_wanted) {
        shared.reset();
        return nullptr;
    }
    // The server picks the number at which an extension's events start, so it is looked up once an
    // image exists. A failure at an empty size does not count as a refusal, and creation is tried
    // again later.
    if (!shared && !shared_refused && owner) {
        shared = SharedImage::create(owner->conn, *owner->screen, size);
        if (shared)
            owner->shm_first_event = xcb_get_extension_data(owner->conn, &xcb_shm_id)->first_event;
        // Refused once, refused for good (the server or the screen cannot).
        shared_refused = !shared && size.width > 0 && size.height > 0;
    }
    return shared.get();
}

void Window::Impl::paint()
{
    // Damage is taken and cleared before the listener runs, so what it invalidates while painting
    // is kept for the next paint instead of being wiped afterwards.
    const Rect area = damage;
    damage = {};
    if (area.empty() || !listener || in_paint || !surface)
        return;
    // Stops a nested paint, which the listener would start by calling update.
    in_paint = true;
    // The listener may destroy the window while it paints: what is needed
    // afterwards is held here, not in this record.
    Display::Impl* const d = owner;
    const WindowId window = id;
    cairo_surface_t* const target = cairo_surface_reference(surface);
    // The shared image, when there is one, is drawn and its damage put to
    // the window; it is held here should the listener destroy the window.
    std::unique_ptr<SharedImage> image = sharedImage() != nullptr ? std::move(shared) : nullptr;
    cairo_t* cr = nullptr;
    if (image) {
        // The server may still be reading the previous frame from this memory; drawing now could
        // change it half way through.
        image->waitUntilRead();
        cairo_surface_set_device_offset(image->surface(), -paint_dx, -paint_dy);
        cr = cairo_create(image->surface());
    } else {
        cr = makeContext();
    }
    // The clip is given in the listener's coordinates: damage at x 20 with paint_dx 100 clips at
    // 120, which the device offset brings back to pixel 20.
    cairo_rectangle(cr, area.x + paint_dx, area.y + paint_dy, area.width, area.height);
    cairo_clip(cr);
    {
        // The inner block ends the canvas before the context it draws on is destroyed.
        const auto canvas = gfx::makeCanvas(cr);
        PaintContext context{*canvas, area};
        listener->onPaint(*d->windowOf(window), context);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    if (image) {
        cairo_surface_set_device_offset(image->surface(), 0, 0);
        // If the listener destroyed the window there is nothing to put, and the image is freed
        // when this function returns.
        if (Window* still = d->windowOf(window)) {
            image->put(window, area);
            // The put went past cairo, which must be told that these pixels changed, or it may go
            // on using what it knew of them.
            cairo_surface_mark_dirty_rectangle(target, area.x, area.y, area.width, area.height);
            // Handed back for the next paint to reuse.
            still->impl().shared = std::move(image);
        }
    }
    cairo_surface_destroy(target);
    // Looked up again because this record may be gone; writing in_paint directly would then touch
    // freed memory.
    if (Window* still = d->windowOf(window))
        still->impl().in_paint = false;
}

// Draws on the window outside the damage cycle, neither clipped to damage nor passed to the
// listener. It also bypasses the shared image, so a later paint of the same area covers what was
// drawn here.
void Window::drawNow(const std::function<void(gfx::Canvas&)>& draw)
{
    if (!m_impl->owner)
        return;
    if (!m_impl->surface)
        return;
    cairo_t* cr = m_impl->makeContext();
    {
        const auto canvas = gfx::makeCanvas(cr);
        draw(*canvas);
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_impl->surface);
    xcb_flush(m_impl->owner->conn);
}

// Counts from the next context on; one already made keeps its offset. Nothing is invalidated, so
// the caller must ask for the repaint.
void Window::setPaintOffset(int dx, int dy)
{
    m_impl->paint_dx = dx;
    m_impl->paint_dy = dy;
}

void Window::setTimer(std::uint32_t timerId, std::uint32_t intervalMs)
{
    addTimer(timerId, intervalMs, false);
}

void Window::setRestingTimer(std::uint32_t timerId, std::uint32_t intervalMs)
{
    addTimer(timerId, intervalMs, true);
}

// A window has one entry per timer id: setting it again restarts that entry with the new interval
// and kind instead of adding a second.
void Window::addTimer(std::uint32_t timerId, std::uint32_t intervalMs, bool rests)
{
    if (!m_impl->owner)
        return;
    auto& timers = m_impl->owner->timers;
    intervalMs = std::max(intervalMs, kMinTimerIntervalMs);
    // A 32-bit count of milliseconds wraps after about 49.7 days, so due can be a smaller number
    // than the present time. Compare the two by their difference, not by size.
    const std::uint32_t due = millisecondClock() + intervalMs;
    for (auto& timer : timers) {
        if (timer.window == m_impl->id && timer.id == timerId) {
            timer.interval = intervalMs;
            timer.due = due;
            timer.rests = rests;
            return;
        }
    }
    timers.push_back({m_impl->id, timerId, intervalMs, due, rests});
}

// The mark belongs to the display, so one window's call speaks for its other windows too.
void Window::keepTimersAwake()
{
    if (m_impl->owner)
        m_impl->owner->last_activity = millisecondClock();
}

void Window::killTimer(std::uint32_t timerId)
{
    if (!m_impl->owner)
        return;
    // Erasing shifts later entries, so a loop over the timers must not hold an iterator or
    // reference across a listener call that may end up here. An unknown id changes nothing.
    std::erase_if(m_impl->owner->timers,
                  [&](const TimerEntry& t) { return t.window == m_impl->id && t.id == timerId; });
}

// Asks for what the wanted window still lacks and returns true once both grabs are held. They are
// tracked apart: if the pointer was granted and the keyboard refused, the next call asks for the
// keyboard alone. Refusals are normal, for instance while another program holds a grab or the
// window is not yet viewable.
bool Display::Impl::takeGrabs()
{
    if (!grab_window)
        return false;
    const xcb_window_t id = grab_window->impl().id;
    if (!pointer_grabbed) {
        // The 0 passed ahead of the window id has pointer events reported to the grabbing window,
        // in its coordinates, even over this program's other windows.
        const std::uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                   XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                   XCB_EVENT_MASK_LEAVE_WINDOW;
        auto* pointer =
            xcb_grab_pointer_reply(conn,
                                   xcb_grab_pointer(conn, 0, id, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        // A missing reply counts as a refusal, and free accepts the null.
        pointer_grabbed = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(pointer);
    }
    if (!keyboard_grabbed) {
        auto* keyboard = xcb_grab_keyboard_reply(
            conn, xcb_grab_keyboard(conn, 0, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        keyboard_grabbed = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(keyboard);
    }
    return pointer_grabbed && keyboard_grabbed;
}

// Forgets the wanted window too, so takeGrabs asks for nothing until grabInput is called again.
// Ungrabbing what this client does not hold has no effect, so a half-granted grab needs no
// separate case.
void Display::Impl::dropGrabs()
{
    grab_window = nullptr;
    pointer_grabbed = false;
    keyboard_grabbed = false;
    xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
    xcb_flush(conn);
}

// A false result means not yet, since the wish is kept. Taking over from another window needs no
// release, as the server lets a client replace its own grab, but the flags must be cleared or
// takeGrabs would think the new window already holds it.
bool Window::grabInput()
{
    if (!m_impl->owner)
        return false;
    Display::Impl& d = *m_impl->owner;
    if (d.grab_window != this) {
        d.grab_window = this;
        d.pointer_grabbed = false;
        d.keyboard_grabbed = false;
    }
    // What was refused stays wanted: the loop asks again.
    return d.takeGrabs();
}

void Window::releaseInput()
{
    if (!m_impl->owner)
        return;
    Display::Impl& d = *m_impl->owner;
    // Another pop-up's grab stays with it.
    if (d.grab_window && d.grab_window != this)
        return;
    d.dropGrabs();
}

void Window::warpPointer(int x, int y)
{
    if (!m_impl->owner)
        return;
    // With no source window given, the pointer jumps from wherever it is; x and y count from this
    // window's corner.
    xcb_warp_pointer(m_impl->owner->conn, XCB_NONE, m_impl->id, 0, 0, 0, 0, clampCoordinate(x), clampCoordinate(y));
    xcb_flush(m_impl->owner->conn);
}

// Copies the drawable from its top left corner and blocks until the server replies. For a window,
// the server refuses unless it is viewable and the area lies wholly on the screen; that, like an
// unexpected layout, gives null.
std::unique_ptr<gfx::RasterSurface> readDrawablePixels(Display::Impl& d, xcb_drawable_t drawable, Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    auto* reply = xcb_get_image_reply(d.conn,
                                      xcb_get_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0,
                                                    static_cast<std::uint16_t>(size.width),
                                                    static_cast<std::uint16_t>(size.height), ~0u),
                                      nullptr);
    if (!reply)
        return nullptr;
    // Widened before multiplying, so a large size does not overflow int.
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    const int length = xcb_get_image_data_length(reply);
    // Depth 24 in 32-bit units is the only layout the server is asked for.
    if (reply->depth != 24 || static_cast<std::size_t>(length) < count * 4) {
        std::free(reply);
        return nullptr;
    }
    const std::uint8_t* data = xcb_get_image_data(reply);
    // The order of the bytes is the server's, which may run on another kind of machine. Least
    // significant first, the bytes 30 20 10 00 (hex) read as r 10, g 20, b 30 and become
    // 0xFF102030.
    const bool msbFirst = xcb_get_setup(d.conn)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    std::vector<std::uint32_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * 4;
        const std::uint32_t r = msbFirst ? p[1] : p[2];
        const std::uint32_t g = msbFirst ? p[2] : p[1];
        const std::uint32_t b = msbFirst ? p[3] : p[0];
        // Depth 24 carries no alpha, so the top byte is set to opaque; left at 0 the pixels would
        // count as transparent.
        pixels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    std::free(reply);
    auto image = gfx::Image::fromPixels(size.width, size.height, std::move(pixels));
    auto surface = gfx::RasterSurface::create(size.width, size.height);
    if (!image || !surface)
        return nullptr;
    surface->canvas().drawImage(*image, 0, 0, size.width, size.height, gfx::Filter::fast);
    return surface;
}

std::unique_ptr<gfx::RasterSurface> Window::readPixels()
{
    if (!m_impl->owner)
        return nullptr;
    // Goes by the recorded size: if the server's window has already become smaller, the area
    // reaches past it and the result may be null.
    return readDrawablePixels(*m_impl->owner, m_impl->id, m_impl->size);
}

}  // namespace platform::window
