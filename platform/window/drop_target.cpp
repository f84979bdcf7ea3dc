// The receiving side of drag and drop between programs (the XDND protocol,
// versions 3 to 5): a window that accepts file drops says so in XdndAware,
// answers the source's positions, asks for the dropped text/uri-list and
// hands the local files it names to the listener.
#include "platform/window/uri_list.h"
#include "platform/window/window_internal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::window {

namespace {

constexpr std::uint32_t kOurXdndVersion = 5;
constexpr std::uint32_t kOldestXdndVersion = 3;
// A type list longer than this is read no further.
constexpr std::uint32_t kMaxOfferedTypes = 256;
// Dropped data beyond this is refused whole (4-byte units for GetProperty).
constexpr std::uint32_t kMaxDropDataWords = 256 * 1024;

}  // namespace

void WindowListener::onFileDrop(Window&, const FileDrop&) {}

void Window::acceptFileDrops(bool accept)
{
    if (!m_impl->owner || m_impl->kind == WindowKind::child)
        return;
    Display::Impl& d = *m_impl->owner;
    m_impl->accepts_drops = accept;
    if (accept)
        xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, m_impl->id, d.atom(AtomName::xdnd_aware), XCB_ATOM_ATOM, 32,
                            1, &kOurXdndVersion);
    else
        xcb_delete_property(d.conn, m_impl->id, d.atom(AtomName::xdnd_aware));
    xcb_flush(d.conn);
}

void Display::Impl::sendDropReply(AtomName type, bool accepted)
{
    xcb_client_message_event_t reply{};
    reply.response_type = XCB_CLIENT_MESSAGE;
    reply.format = 32;
    reply.window = drop.source;
    reply.type = atom(type);
    reply.data.data32[0] = drop.target;
    reply.data.data32[1] = accepted ? 1 : 0;
    const xcb_atom_t action = accepted ? atom(AtomName::xdnd_action_copy) : xcb_atom_t{XCB_ATOM_NONE};
    // Status: an empty rectangle (positions wanted everywhere), then the action.
    reply.data.data32[type == AtomName::xdnd_status ? 4 : 2] = action;
    xcb_send_event(conn, 0, drop.source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&reply));
    xcb_flush(conn);
}

bool Display::Impl::handleDropMessage(const xcb_client_message_event_t& e)
{
    const xcb_atom_t type = e.type;
    const bool enter = type == atom(AtomName::xdnd_enter), position = type == atom(AtomName::xdnd_position),
               leave = type == atom(AtomName::xdnd_leave), dropped = type == atom(AtomName::xdnd_drop);
    if (!enter && !position && !leave && !dropped)
        return false;
    if (e.format != 32)
        return true;
    const xcb_window_t source = e.data.data32[0];
    Window* target = windowOf(e.window);
    if (enter) {
        drop = DropState{};
        const std::uint32_t version = e.data.data32[1] >> 24;
        if (!target || !target->impl().accepts_drops || version < kOldestXdndVersion)
            return true;
        drop.source = source;
        drop.target = e.window;
        drop.version = std::min(version, kOurXdndVersion);
        std::vector<xcb_atom_t> offered(e.data.data32 + 2, e.data.data32 + 5);
        if ((e.data.data32[1] & 1) != 0) {
            // More than three types: the source lists them on its window.
            offered.clear();
            auto* list = xcb_get_property_reply(
                conn,
                xcb_get_property(conn, 0, source, atom(AtomName::xdnd_type_list), XCB_ATOM_ATOM, 0, kMaxOfferedTypes),
                nullptr);
            if (list) {
                if (list->format == 32) {
                    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list));
                    offered.assign(atoms, atoms + xcb_get_property_value_length(list) / 4);
                }
                std::free(list);
            }
        }
        drop.offers_files = std::find(offered.begin(), offered.end(), atom(AtomName::text_uri_list)) != offered.end();
        return true;
    }
    // Messages of another drag, or for another window, are no part of this one.
    if (drop.source == 0 || source != drop.source || e.window != drop.target)
        return true;
    if (leave) {
        if (!drop.awaiting_data)
            drop = DropState{};
        return true;
    }
    if (position) {
        const int rootX = static_cast<std::int16_t>(e.data.data32[2] >> 16);
        const int rootY = static_cast<std::int16_t>(e.data.data32[2] & 0xFFFF);
        const Point origin = target ? target->positionOnRoot() : Point{};
        drop.at = {rootX - origin.x, rootY - origin.y};
        drop.accepted = target && target->impl().accepts_drops && target->listener() && drop.offers_files &&
                        inputAllowed(target) && !drop.awaiting_data;
        sendDropReply(AtomName::xdnd_status, drop.accepted);
        return true;
    }
    // The drop.
    if (!drop.accepted || drop.awaiting_data || !target) {
        sendDropReply(AtomName::xdnd_finished, false);
        drop = DropState{};
        return true;
    }
    const xcb_timestamp_t time = e.data.data32[2];
    xcb_convert_selection(conn, drop.target, atom(AtomName::xdnd_selection), atom(AtomName::text_uri_list),
                          atom(AtomName::xdnd_selection), time);
    xcb_flush(conn);
    drop.awaiting_data = true;
    return true;
}

void Display::Impl::handleDropData(const xcb_selection_notify_event_t& e)
{
    if (!drop.awaiting_data || e.requestor != drop.target)
        return;
    std::string text;
    bool read = false;
    if (e.property != XCB_ATOM_NONE) {
        auto* reply = xcb_get_property_reply(
            conn, xcb_get_property(conn, 1, drop.target, e.property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxDropDataWords),
            nullptr);
        if (reply) {
            // Data sent in pieces (INCR) or longer than the limit is refused.
            if (reply->format == 8 && reply->bytes_after == 0 && reply->type == atom(AtomName::text_uri_list)) {
                text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                            static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                read = true;
            }
            std::free(reply);
        }
    }
    FileDrop files;
    files.at = drop.at;
    if (read) {
        DroppedFiles parsed = parseUriList(text, hostName().value_or(std::string()));
        files.paths = std::move(parsed.paths);
        files.passed_over = parsed.passed_over;
    } else {
        files.passed_over = 1;
    }
    const xcb_window_t target = drop.target;
    sendDropReply(AtomName::xdnd_finished, !files.paths.empty());
    drop = DropState{};
    // The source has its answer before the listener runs, which may take
    // long. A drop of nothing usable still reaches it, to say so.
    if (files.paths.empty() && files.passed_over == 0)
        return;
    if (Window* w = windowOf(target); w && w->listener())
        w->listener()->onFileDrop(*w, files);
}

}  // namespace platform::window
