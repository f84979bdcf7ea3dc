/*
 * Plays the source side of an XDND drag over an X connection of its own. connect opens the
 * connection and makes a small window that names the source in each message. enter picks the
 * target and the offered types, and position, leave and drop then send to that target, so enter
 * has to come first. Answers arrive as events that serve alone reads: it hands out the data and
 * turns status and finished messages into the public counters and flags. The two waits run serve
 * in a loop, sleeping on the connection between rounds.
 */
#include "tests/support/window/xdnd_source.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <poll.h>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

std::unique_ptr<XdndSource> XdndSource::connect(const std::string& displayName, std::string& error)
{
    xcb_connection_t* conn = xcb_connect(displayName.c_str(), nullptr);
    // xcb_connect reports a failure through the connection's error state, and even a failed
    // connection has to be released with xcb_disconnect.
    if (conn == nullptr || xcb_connection_has_error(conn) != 0) {
        if (conn != nullptr)
            xcb_disconnect(conn);
        error = "the drag source cannot connect to " + displayName;
        return nullptr;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t window = xcb_generate_id(conn);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is never mapped; it only identifies the source and owns the selection. Input-only
    // windows must have border width 0.
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);
    return std::unique_ptr<XdndSource>(new XdndSource(conn, screen->root, window));
}

XdndSource::XdndSource(xcb_connection_t* conn, std::uint32_t root, std::uint32_t window)
    : m_conn(conn), m_root(root), m_window(window)
{}

XdndSource::~XdndSource()
{
    xcb_destroy_window(m_conn, m_window);
    xcb_disconnect(m_conn);
}

// Costs a round trip on each call and creates the atom if the server does not know it yet. A
// failed request gives 0, the value of XCB_ATOM_NONE.
std::uint32_t XdndSource::atom(const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        m_conn, xcb_intern_atom(m_conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const std::uint32_t value = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return value;
}

std::uint32_t XdndSource::awareWindowAt(int rootX, int rootY)
{
    std::uint32_t found = 0;
    const xcb_atom_t aware = atom("XdndAware");
    // Only direct children of the root are looked at, so a window nested in another one is not
    // found.
    auto* tree = xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr);
    if (tree == nullptr)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Stacking order is bottom first: the last match is on top.
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attributes =
            xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, children[i]), nullptr);
        const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        auto* geometry =
            mapped ? xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, children[i]), nullptr) : nullptr;
        // Geometry is relative to the parent, here the root, so it compares directly with the root
        // point. The far edges are outside: x 100 with width 50 covers 100 to 149.
        const bool inside = geometry != nullptr && rootX >= geometry->x && rootY >= geometry->y &&
                            rootX < geometry->x + geometry->width && rootY < geometry->y + geometry->height;
        std::free(geometry);
        if (!inside)
            continue;
        // Reads at most one 32-bit item. The length is in bytes, so 4 means the property holds an
        // atom; a missing property or one of another type gives 0.
        auto* property = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, children[i], aware, XCB_ATOM_ATOM, 0, 1), nullptr);
        if (property != nullptr && xcb_get_property_value_length(property) == 4)
            found = children[i];
        std::free(property);
    }
    std::free(tree);
    return found;
}

void XdndSource::send(const char* type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3, std::uint32_t d4)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_target;
    event.type = atom(type);
    event.data.data32[0] = m_window;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    // With an empty event mask the server delivers to the client that created the target window,
    // whatever events that client selected.
    xcb_send_event(m_conn, 0, m_target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_conn);
}

void XdndSource::enter(std::uint32_t target, const std::vector<std::string>& types, std::uint32_t version)
{
    m_target = target;
    // Cleared for each drag, or waitForFinished would return at once on the finished flag of the
    // drag before.
    statuses = 0;
    accepted = finished = succeeded = false;
    data_requests = 0;
    std::vector<xcb_atom_t> atoms;
    for (const std::string& type : types)
        atoms.push_back(atom(type.c_str()));
    m_data_type = atoms.empty() ? 0 : atoms.front();
    // As owner of the selection this window receives the target's requests for the data, which
    // serve answers.
    xcb_set_selection_owner(m_conn, m_window, atom("XdndSelection"), XCB_CURRENT_TIME);
    // With four types and version 5 the first value is 0x05000001 and the three slots are 0; with
    // two types it is 0x05000000 and the slots hold both atoms and a 0.
    const bool listed = atoms.size() > 3;
    if (listed)
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("XdndTypeList"), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    // Has to follow the property write, because it drops the atoms after the third. It also pads a
    // short list so that the three reads below are valid.
    atoms.resize(3, 0);
    send("XdndEnter", (version << 24) | (listed ? 1u : 0u), listed ? 0 : atoms[0], listed ? 0 : atoms[1],
         listed ? 0 : atoms[2]);
}

void XdndSource::position(int rootX, int rootY)
{
    // Packs x into the high half and y into the low half: 300, 200 becomes 0x012C00C8. The mask
    // keeps the sign bits of a negative y out of x.
    send("XdndPosition", 0, (std::uint32_t(rootX) << 16) | (std::uint32_t(rootY) & 0xFFFF), XCB_CURRENT_TIME,
         atom("XdndActionCopy"));
}

void XdndSource::leave()
{
    send("XdndLeave", 0, 0, 0, 0);
}

void XdndSource::drop()
{
    send("XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
}

void XdndSource::serve()
{
    const xcb_atom_t status = atom("XdndStatus"), done = atom("XdndFinished");
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
        // The top bit marks events that another client sent with SendEvent, as the target's
        // messages are; it must go before the type is compared.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST) {
            const auto* e = reinterpret_cast<xcb_selection_request_event_t*>(event);
            ++data_requests;
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = e->time;
            notify.requestor = e->requestor;
            notify.selection = e->selection;
            notify.target = e->target;
            // None tells the requestor it was refused. It stays for types other than the first
            // offered one, so the requestor still gets an answer.
            notify.property = XCB_ATOM_NONE;
            if (e->target == m_data_type && e->property != XCB_ATOM_NONE) {
                // The data must be stored before the notify goes out, since the requestor reads
                // the property when told.
                xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, e->requestor, e->property, m_data_type, 8,
                                    static_cast<std::uint32_t>(m_data.size()), m_data.data());
                notify.property = e->property;
            }
            xcb_send_event(m_conn, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            xcb_flush(m_conn);
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (e->type == status) {
                ++statuses;
                accepted = (e->data.data32[1] & 1) != 0;
            } else if (e->type == done) {
                finished = true;
                succeeded = (e->data.data32[1] & 1) != 0;
            }
        }
        std::free(event);
    }
}

void XdndSource::sync()
{
    // The reply itself is unused: the server handles a client's requests in order, so its arrival
    // proves the earlier ones are done.
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
}

bool XdndSource::serveUntil(const std::function<bool()>& done, int timeoutMs)
{
    // The deadline is fixed once, so a stream of other events cannot extend the wait.
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Serving comes before the poll because xcb may already hold queued events, which the
        // socket would not show. It also gives a timeout of 0 one full round.
        serve();
        if (done())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(m_conn) != 0)
            return false;
        // Until the target's next message, or a request of its, arrives.
        pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
    }
}

bool XdndSource::waitForStatus(int timeoutMs)
{
    // Only a status that serve counts after this point ends the wait; one counted earlier does
    // not.
    const int before = statuses;
    return serveUntil([&] { return statuses != before; }, timeoutMs);
}

bool XdndSource::waitForFinished(int timeoutMs)
{
    return serveUntil([&] { return finished; }, timeoutMs);
}

}  // namespace test_support
