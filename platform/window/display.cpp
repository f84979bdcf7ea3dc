/*
 * Opens an X connection and runs the event loop of the thread that uses it. One pass of dispatch
 * handles the X events, then posted messages, then due timers, then paints, and sleeps only when
 * none of the first three had work. Other threads reach the loop through a shared port, whose
 * queue is guarded by a mutex and whose eventfd ends the sleep. The normal, modal and conditional
 * loops are all built on that single pass and differ in when they stop and whether they run idle
 * work. Handlers may change windows, idle handlers and modal levels while a pass runs, so lists
 * are copied first and their entries looked up again.
 */
#include "platform/window/window_internal.h"

#include "platform/threads.h"
#include "platform/window/window_shared_image.h"

#include <xcb/randr.h>
#include <xcb/xcb_cursor.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::window {

namespace {

// How often the loop asks again for a grab the server refused.
constexpr std::uint32_t kGrabRetryMs = 10;

// The position of a name is its AtomName value, so both lists must keep the same order. The
// assertion below compares only their lengths.
constexpr const char* kAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_MOTIF_WM_HINTS",
    "_NET_WM_PID",
    "XdndAware",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndLeave",
    "XdndDrop",
    "XdndFinished",
    "XdndSelection",
    "XdndTypeList",
    "XdndActionCopy",
    "text/uri-list",
};
static_assert(std::size(kAtomNames) == static_cast<std::size_t>(AtomName::count));

const char* connectionErrorText(int code)
{
    switch (code) {
    case XCB_CONN_ERROR:
        return "the connection failed (no server listening, or it went away)";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return "an extension the connection needs is missing";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
        return "a request was too long";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the display name could not be parsed";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "the display has no such screen";
    default:
        return "unknown connection error";
    }
}

// Finds the visual whose id the screen gives for its root window by walking the visuals of each
// depth. Null when none matches, which makes opening the display fail.
xcb_visualtype_t* findVisual(xcb_screen_t* screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

}  // namespace

bool PortShared::post(WindowId window, const Message& message)
{
    // The lock covers the test and the write together, so the display cannot close the descriptor
    // between them. Once it has closed, wake_fd is -1 and posting answers false.
    std::lock_guard lock(mutex);
    if (wake_fd < 0)
        return false;
    queue.emplace_back(window, message);
    const std::uint64_t one = 1;
    return ::write(wake_fd, &one, sizeof one) == sizeof one;
}

// Ends a sleeping poll without queueing anything, for a change of state that the loop must notice.
bool PortShared::wake()
{
    std::lock_guard lock(mutex);
    if (wake_fd < 0)
        return false;
    const std::uint64_t one = 1;
    return ::write(wake_fd, &one, sizeof one) == sizeof one;
}

Display::Impl::~Impl()
{
    {
        // The port is shared and may outlive the display. Closing the descriptor and marking it -1
        // under the lock turns later posts into plain failures, rather than writes to a number the
        // system may have given to another file.
        std::lock_guard lock(port->mutex);
        ::close(port->wake_fd);
        port->wake_fd = -1;
        port->queue.clear();
    }
    for (auto& [shape, cursor] : cursors) {
        if (cursor)
            xcb_free_cursor(conn, cursor);
    }
    if (cursor_ctx)
        xcb_cursor_context_free(cursor_ctx);
    if (xkb)
        xkb_state_unref(xkb);
    if (keymap)
        xkb_keymap_unref(keymap);
    if (xkb_ctx)
        xkb_context_unref(xkb_ctx);
    // The cairo device and the cursors still use the connection, so the disconnect comes last.
    if (cairo_device) {
        cairo_device_finish(cairo_device);
        cairo_device_destroy(cairo_device);
    }
    if (conn)
        xcb_disconnect(conn);
}

std::unique_ptr<Display> Display::open(const char* name, std::string& error)
{
    const char* shown = name ? name : std::getenv("DISPLAY");
    if (!shown || !*shown) {
        error = "No X display: DISPLAY is not set";
        return nullptr;
    }
    int screen_number = 0;
    xcb_connection_t* conn = nullptr;
    {
        // The authorisation lookup (libXau) keeps the authority file's name in
        // a static buffer: window threads connect one at a time.
        static std::mutex connect_lock;
        std::lock_guard<std::mutex> guard(connect_lock);
        conn = xcb_connect(name, &screen_number);
    }
    // xcb_connect returns an object even when it fails; the error is asked for separately, and the
    // object must still be disconnected.
    if (const int code = xcb_connection_has_error(conn)) {
        error = std::string("Cannot open the X display \"") + shown + "\": " + connectionErrorText(code);
        xcb_disconnect(conn);
        return nullptr;
    }
    // From here on the Impl owns the connection, so the early returns below release it through the
    // destructor.
    auto impl = std::make_unique<Impl>();
    impl->last_activity = millisecondClock();
    impl->conn = conn;
    impl->port = std::make_shared<PortShared>();
    impl->port->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The screen number comes from the display name, and the screens form a list that has to be
    // walked: number 1 takes one step. Running off the end leaves no screen.
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screen_number && roots.rem; ++i)
        xcb_screen_next(&roots);
    impl->screen = roots.rem ? roots.data : nullptr;
    impl->visual = impl->screen ? findVisual(impl->screen) : nullptr;
    if (!impl->screen || !impl->visual || impl->port->wake_fd < 0) {
        error = std::string("Cannot use the X display \"") + shown + "\": no screen with a usable visual";
        return nullptr;
    }

    internAtoms(conn, kAtomNames, impl->atoms);
    if (!impl->setUpKeyboard()) {
        error = std::string("Cannot use the X display \"") + shown + "\": its keyboard extension is missing";
        return nullptr;
    }
    // Failing to get a cursor context is not fatal: named cursors then come out as XCB_NONE.
    if (xcb_cursor_context_new(conn, impl->screen, &impl->cursor_ctx) < 0)
        impl->cursor_ctx = nullptr;
    impl->setUpInputExtension();
    impl->selectScreenChanges();
    return std::unique_ptr<Display>(new Display(std::move(impl)));
}

Display::Display(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Runs before the Impl is destroyed, so the surfaces are finished while the cairo device and the
// connection still exist. Clearing the owner cuts each window's way back to this display.
Display::~Display()
{
    // Windows that outlive their display become inert.
    for (auto& [id, window] : m_impl->windows) {
        Window::Impl& w = window->impl();
        w.shared.reset();
        if (w.surface) {
            cairo_surface_finish(w.surface);
            cairo_surface_destroy(w.surface);
            w.surface = nullptr;
        }
        w.owner = nullptr;
    }
}

Window* Display::findWindow(WindowId id) const
{
    return m_impl->windowOf(id);
}

Window* Display::Impl::windowOf(xcb_window_t id) const
{
    const auto found = windows.find(id);
    return found == windows.end() ? nullptr : found->second;
}

std::shared_ptr<MessagePort> Display::messagePort()
{
    return m_impl->port;
}

void Display::setThreadMessageHandler(std::function<void(const Message&)> handler)
{
    m_impl->thread_handler = std::move(handler);
}

bool Display::Impl::deliverMessages()
{
    // One batch at a time, so that a handler posting more does not starve the
    // rest of the loop; order is kept because the batch is taken whole.
    std::deque<std::pair<WindowId, Message>> batch;
    {
        std::lock_guard lock(port->mutex);
        batch.swap(port->queue);
        // Reading resets the eventfd's counter, however many posts raised it. It happens under the
        // same lock as the swap, so a later post raises it again and its wake is not lost.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto ignored = ::read(port->wake_fd, &count, sizeof count);
    }
    for (const auto& [target, message] : batch) {
        // Target 0 addresses the thread instead of a window. Messages for a window that has gone,
        // or that has no listener, are dropped.
        if (target == 0) {
            if (thread_handler)
                thread_handler(message);
        } else if (Window* window = windowOf(target)) {
            if (auto* listener = window->listener())
                listener->onMessage(*window, message);
        }
    }
    return !batch.empty();
}

// At rest means that enough time has passed since the last activity and that no button or key is
// held. The unsigned difference survives the clock's wrap: from 0xFFFFFF00 to 0x00000100 it is
// 0x200, or 512 ms.
bool Display::Impl::atRest(std::uint32_t now) const
{
    return static_cast<std::int32_t>(now - last_activity) >= static_cast<std::int32_t>(Window::kTimerRestAfterMs) &&
           buttons_down.none() && keys_down.none();
}

// Gives the shortest time to a timer that may fire now, 0 for an overdue one, or kWaitForever when
// there is none. Resting timers are left out, as they would otherwise wake the loop for nothing.
std::uint32_t Display::Impl::nextTimerDelay() const
{
    std::uint32_t best = kWaitForever;
    const std::uint32_t now = millisecondClock();
    const bool resting = atRest(now);
    for (const auto& timer : timers) {
        if (resting && timer.rests)
            continue;
        // The signed difference works across the wrap: due 0x10 at now 0xFFFFFFF0 leaves 0x20, or
        // 32 ms, while a timer already past gives a negative number.
        const auto left = static_cast<std::int32_t>(timer.due - now);
        const std::uint32_t delay = left <= 0 ? 0 : static_cast<std::uint32_t>(left);
        if (delay < best)
            best = delay;
    }
    return best;
}

bool Display::Impl::fireTimers()
{
    const std::uint32_t now = millisecondClock();
    const bool resting = atRest(now);
    // Due timers are gathered before any listener runs, because a listener may change the timer
    // list and upset the loop over it. Each window is then looked up again in case an earlier
    // listener closed it.
    std::vector<std::pair<WindowId, std::uint32_t>> due;
    for (auto& timer : timers) {
        if (resting && timer.rests)
            continue;
        if (static_cast<std::int32_t>(timer.due - now) <= 0) {
            due.emplace_back(timer.window, timer.id);
            // A late loop fires once, then keeps the interval from now.
            timer.due = now + timer.interval;
        }
    }
    for (const auto& [target, id] : due) {
        Window* window = windowOf(target);
        if (!window || !window->listener())
            continue;
        window->listener()->onTimer(*window, id);
    }
    return !due.empty();
}

void Display::Impl::paintPending()
{
    // Collects the ids first, since painting may run code that adds or removes windows while the
    // map is being walked.
    std::vector<WindowId> ids;
    for (const auto& [id, window] : windows) {
        if (!window->impl().damage.empty())
            ids.push_back(id);
    }
    for (const WindowId id : ids) {
        if (Window* window = windowOf(id))
            window->impl().paint();
    }
}

// One pass of the loop. False means only that the connection is lost; a pass that did work, timed
// out or was woken answers true, so callers test their own condition and call again.
bool Display::dispatch(std::uint32_t timeoutMs)
{
    Impl& d = *m_impl;
    if (d.connection_failed)
        return false;
    bool handled = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(d.conn)) {
        d.handleEvent(event);
        std::free(event);
        handled = true;
    }
    // Tested after the queue is drained, so events that arrived before the connection broke are
    // still handled. The flag makes later calls fail at once.
    if (xcb_connection_has_error(d.conn)) {
        d.connection_failed = true;
        return false;
    }
    // What ran here is handled work too: the caller's loop looks again (its
    // idle work may be due) before anything waits.
    handled = d.deliverMessages() || handled;
    if (handled)
        d.last_activity = millisecondClock();
    // Timers run after last_activity is updated and do not move it themselves; otherwise a
    // repeating timer would keep the loop from ever coming to rest.
    handled = d.fireTimers() || handled;
    // Paints come after the events that arrived with them, as a window
    // system's paint message does.
    d.paintPending();
    // xcb buffers requests, so without the flush the server might not see the paints before this
    // thread sleeps.
    xcb_flush(d.conn);
    if (handled)
        d.idle_due = true;
    if (handled || timeoutMs == 0)
        return true;
    // Events that a reply brought in while handlers ran are already read
    // from the socket, so the poll below would not see them.
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(d.conn)) {
        d.handleEvent(event);
        std::free(event);
        d.last_activity = millisecondClock();
        d.idle_due = true;
        return true;
    }

    // A refused grab is asked for again as the loop runs; no event need
    // come first (the held button may belong to another client).
    if (d.grabMissing())
        d.takeGrabs();
    std::uint32_t wait = std::min(timeoutMs, d.nextTimerDelay());
    if (d.grabMissing())
        wait = std::min(wait, kGrabRetryMs);
    // Watches the X socket and the port together. What arrives is not handled here but by the next
    // pass.
    pollfd fds[2] = {{xcb_get_file_descriptor(d.conn), POLLIN, 0}, {d.port->wake_fd, POLLIN, 0}};
    // poll takes a signed int, where -1 means no limit. Other waits are capped at 2^30 ms, about
    // 12 days, after which the loop simply comes round again.
    const int pollTimeout = wait == kWaitForever ? -1 : static_cast<int>(std::min<std::uint32_t>(wait, 1u << 30));
    ::poll(fds, 2, pollTimeout);
    return true;
}

std::uint32_t Display::addIdleHandler(std::function<bool()> handler)
{
    Impl& d = *m_impl;
    const std::uint32_t id = d.next_idle_id++;
    // The counter skips 0 when it wraps.
    if (d.next_idle_id == 0)
        d.next_idle_id = 1;
    d.idle_handlers.emplace_back(id, std::move(handler));
    d.idle_due = true;
    return id;
}

void Display::removeIdleHandler(std::uint32_t id)
{
    auto& handlers = m_impl->idle_handlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [id](const auto& h) { return h.first == id; }),
                   handlers.end());
}

bool Display::Impl::runIdle()
{
    // Idle work needs a reason to run, does not nest inside an idle handler and is held back while
    // a modal level is open. In that last case idle_due stays set, so the work runs once the level
    // has closed.
    if (!idle_due || in_idle || !modal.empty())
        return false;
    in_idle = true;
    // Cleared before the handlers run, so that a request made during them is kept.
    idle_due = false;
    bool more = false;
    // Handlers may add or remove handlers, their own too: each runs from a
    // copy, and only while it is still registered.
    std::vector<std::uint32_t> ids;
    for (const auto& h : idle_handlers)
        ids.push_back(h.first);
    for (const std::uint32_t id : ids) {
        const auto found =
            std::find_if(idle_handlers.begin(), idle_handlers.end(), [id](const auto& h) { return h.first == id; });
        if (found == idle_handlers.end())
            continue;
        const std::function<bool()> handler = found->second;
        more = handler() || more;
    }
    in_idle = false;
    // What a handler's own modal loop handled makes idle work due again.
    idle_due = idle_due || more;
    return more;
}

int Display::run()
{
    Impl& d = *m_impl;
    ++d.run_depth;
    while (!d.quit_requested) {
        // While a handler reports more work, the pass in between only looks, without sleeping.
        // Once none does, dispatch may sleep until something happens.
        if (d.runIdle()) {
            if (!dispatch(0))
                break;
            continue;
        }
        if (d.quit_requested || !dispatch(kWaitForever))
            break;
    }
    --d.run_depth;
    // Cleared so that a later run does not end at once; the exit code stays for the return.
    d.quit_requested = false;
    return d.quit_code;
}

void Display::quit(int code)
{
    m_impl->quit_requested = true;
    m_impl->quit_code = code;
    // Marks the open modal levels done as well, since their loops test their own flag and not
    // quit_requested. Their results stay as they were.
    for (auto& level : m_impl->modal)
        level.done = true;
    m_impl->port->wake();
}

int Display::runModal(Window* modal)
{
    Impl& d = *m_impl;
    d.modal.push_back({modal});
    // The level is kept as an index, because a nested modal loop may grow the list and move its
    // elements. Levels close in reverse order, so the resize removes this one and whatever lies
    // above it.
    const std::size_t level = d.modal.size() - 1;
    while (!d.modal[level].done && dispatch(kWaitForever)) {
    }
    const int result = d.modal[level].result;
    d.modal.resize(level);
    return result;
}

void Display::endModal(int result)
{
    // Closes the innermost level that is still open. A level already marked done may still be
    // unwinding and is skipped, so two calls in a row end two levels.
    for (auto level = m_impl->modal.rbegin(); level != m_impl->modal.rend(); ++level) {
        if (!level->done) {
            level->done = true;
            level->result = result;
            break;
        }
    }
    m_impl->port->wake();
}

// The innermost open level decides. Its own window and the windows below it in the parent chain
// get input, and so does a popup or a child of one. A level without a window blocks nothing, and
// neither does an empty list.
bool Display::Impl::inputAllowed(Window* window) const
{
    for (auto level = modal.rbegin(); level != modal.rend(); ++level) {
        if (level->done)
            continue;
        if (!level->window)
            return true;
        for (Window* w = window; w; w = w->impl().parent) {
            if (w == level->window || w->kind() == WindowKind::popup)
                return true;
        }
        return false;
    }
    return true;
}

bool Display::runUntil(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    const std::int64_t start = performanceCounter();
    // Converts milliseconds to counter ticks: at a nanosecond rate 250 ms become 250,000,000.
    // kWaitForever has no special meaning here and counts as some 49.7 days.
    const std::int64_t limit = static_cast<std::int64_t>(timeoutMs) * (performanceFrequency() / 1000);
    Impl& d = *m_impl;
    while (!done()) {
        const std::int64_t spent = performanceCounter() - start;
        const bool more = d.runIdle();
        if (done())
            return true;
        // Sleeps at most 10 ms at a time, because the condition can become true without any event
        // to wake the loop. At the limit, or on a lost connection, the condition has the last
        // word.
        if (spent >= limit || !dispatch(more ? 0 : 10))
            return done();
    }
    return true;
}

// The server handles a client's requests in order, so the reply to this cheap query shows that the
// earlier ones were processed. The reply itself is of no interest.
void Display::sync()
{
    std::free(xcb_get_input_focus_reply(m_impl->conn, xcb_get_input_focus(m_impl->conn), nullptr));
}

Size Display::rootSize() const
{
    return {m_impl->screen->width_in_pixels, m_impl->screen->height_in_pixels};
}

std::vector<ScreenInfo> Display::screens() const
{
    Impl& d = *m_impl;
    std::vector<ScreenInfo> result;
    const auto* ext = xcb_get_extension_data(d.conn, &xcb_randr_id);
    if (ext && ext->present) {
        // The last argument asks for active monitors only. Replies are allocated by xcb and have
        // to be freed here.
        auto* reply = xcb_randr_get_monitors_reply(d.conn, xcb_randr_get_monitors(d.conn, d.screen->root, 1), nullptr);
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
                const auto* m = it.data;
                ScreenInfo info;
                info.bounds = {m->x, m->y, m->width, m->height};
                info.width_mm = static_cast<int>(m->width_in_millimeters);
                info.height_mm = static_cast<int>(m->height_in_millimeters);
                info.primary = m->primary != 0;
                if (auto* name = xcb_get_atom_name_reply(d.conn, xcb_get_atom_name(d.conn, m->name), nullptr)) {
                    info.name.assign(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
                    std::free(name);
                }
                result.push_back(std::move(info));
            }
            std::free(reply);
        }
    }
    // Without the extension, or with no monitor reported, the whole X screen stands in as one
    // primary monitor, so the list is not empty.
    if (result.empty()) {
        ScreenInfo whole;
        whole.bounds = {0, 0, d.screen->width_in_pixels, d.screen->height_in_pixels};
        whole.width_mm = d.screen->width_in_millimeters;
        whole.height_mm = d.screen->height_in_millimeters;
        whole.primary = true;
        result.push_back(whole);
    }
    return result;
}

// Asks the server with a round trip. When the query fails, the default point is returned.
Point Display::pointerOnRoot() const
{
    Point point;
    if (auto* reply =
            xcb_query_pointer_reply(m_impl->conn, xcb_query_pointer(m_impl->conn, m_impl->screen->root), nullptr)) {
        point = {reply->root_x, reply->root_y};
        std::free(reply);
    }
    return point;
}

Modifiers Display::modifiersNow() const
{
    Modifiers modifiers = 0;
    if (auto* reply =
            xcb_query_pointer_reply(m_impl->conn, xcb_query_pointer(m_impl->conn, m_impl->screen->root), nullptr)) {
        modifiers = modifiersOfState(reply->mask);
        std::free(reply);
    }
    return modifiers;
}

// Creates each shape once and keeps it until the display closes. A result of XCB_NONE is kept too,
// so a shape that could not be loaded is not tried again.
std::uint32_t Display::Impl::cursorFor(Cursor shape)
{
    const auto found = cursors.find(shape);
    if (found != cursors.end())
        return found->second;
    std::uint32_t cursor = XCB_NONE;
    if (shape == Cursor::hidden) {
        // A cursor of an empty one-pixel pixmap.
        const xcb_pixmap_t pixmap = xcb_generate_id(conn);
        xcb_create_pixmap(conn, 1, pixmap, screen->root, 1, 1);
        cursor = xcb_generate_id(conn);
        xcb_create_cursor(conn, cursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
        // The cursor does not need its pixmap after creation, so the pixmap can go at once.
        xcb_free_pixmap(conn, pixmap);
    } else if (cursor_ctx) {
        // Indexed by the value of the shape, so the names must follow the order of Cursor. The
        // hidden shape has no entry and is dealt with above.
        static constexpr const char* kCursorNames[] = {
            "left_ptr", "xterm", "hand2", "crosshair", "watch", "sb_h_double_arrow", "sb_v_double_arrow", "fleur"};
        cursor = xcb_cursor_load_cursor(cursor_ctx, kCursorNames[static_cast<int>(shape)]);
    }
    cursors[shape] = cursor;
    return cursor;
}

}  // namespace platform::window
