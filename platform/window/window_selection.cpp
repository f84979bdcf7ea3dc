// X selections over xcb: ownership with TARGETS, UTF8_STRING, STRING and
// INCR answers, and the requester's conversion with its INCR reading.
#include "platform/window/window_selection.h"

#include "platform/threads.h"
#include "platform/window/window_internal.h"
#include "text/text_convert.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::window {

namespace {

// Reads take turns over the transfer properties, so that a piece a stalled
// owner sends late never lands in the next read.
enum class SelAtom : std::uint8_t {
    // The order must match kSelectionAtomNames: internAtoms writes the atoms by position, and
    // atom() reads them back by this value.
    clipboard,
    utf8_string,
    targets,
    incr,
    timestamp,
    text,
    // The four transfer names must stay next to each other, because requestFromOwner reaches them
    // by adding 0 to 3 to transfer0.
    transfer0,
    transfer1,
    transfer2,
    transfer3,
    count
};
// Must equal the number of transfer entries above; a larger value would run past them to the wrong
// atom.
constexpr std::size_t kTransferProperties = 4;

// In the order of SelAtom.
constexpr const char* kSelectionAtomNames[] = {
    "CLIPBOARD",          "UTF8_STRING",        "TARGETS",           "INCR", "TIMESTAMP", "TEXT", "SCRIVO_SELECTION_0",
    "SCRIVO_SELECTION_1", "SCRIVO_SELECTION_2", "SCRIVO_SELECTION_3"};
// Catches a name missing or left over, but not two names swapped.
static_assert(std::size(kSelectionAtomNames) == static_cast<std::size_t>(SelAtom::count));

// Property reads go in pieces of this many 32-bit units.
constexpr std::uint32_t kSelectionReadUnits = 64u * 1024u;

// Latin-1 bytes as UTF-8.
std::string latin1ToUtf8(std::string_view bytes)
{
    // Latin-1 codes equal the first 256 Unicode code points, so each byte becomes one unit. The
    // step through unsigned char matters where char is signed: 0xE9 would otherwise widen to
    // 0xFFE9.
    ustring units;
    units.reserve(bytes.size());
    for (const char c : bytes)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    std::string out;
    // Bytes from 0x80 up take two bytes in UTF-8, so the result can be twice as long as the input;
    // readSelectionText cuts it a second time for that reason.
    wideToUtf8Checked(units, out);
    return out;
}

// UTF-8 as Latin-1; characters beyond it become "?".
std::string utf8ToLatin1(std::string_view utf8)
{
    ustring units;
    utf8ToWideTolerant(utf8, units);
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A surrogate pair is one character and gives one question mark, so its second half is
        // skipped. A lone surrogate is also above 0xFF and gives one of its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        out.push_back(u <= 0xFF ? static_cast<char>(u) : '?');
    }
    return out;
}

// The longest prefix of at most limit bytes that ends between characters.
std::size_t utf8Cut(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t cut = limit;
    // Steps back while the first byte left out is a continuation byte. "a€" is 61 E2 82 AC; with a
    // limit of 3 the cut moves from AC over 82 to E2, and 1 byte remains. The index is in range
    // because the text is longer than the limit here.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// What we offer for one selection. While owned is false the text and the named data are empty:
// setSelectionData, clearSelection and the clear event all keep it so.
struct Owned {
    bool owned = false;
    // Serves UTF8_STRING and TEXT as it stands, and STRING after conversion to Latin-1.
    std::string utf8;
    // Further targets, each answered with its bytes as its own type.
    std::vector<std::pair<xcb_atom_t, std::string>> named;
};

// One INCR transfer to a requester.
struct Outgoing {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0;
    xcb_atom_t type = 0;
    // A copy of its own, so a transfer under way goes on unchanged when the selection gets new
    // text or is lost.
    std::string data;
    // Bytes already written, from 0 to data.size(); the next piece starts here.
    std::size_t sent = 0;
    // A millisecondClock reading, renewed with each piece, from which dropStaleTransfers tells a
    // requester that has stopped.
    std::uint32_t last_progress = 0;
    // Set once the empty last piece is written. The entry itself goes later, in
    // dropStaleTransfers, so that it is not erased under the loop in handle().
    bool finished = false;
};

// The one read that can run at a time. requestFromOwner fills in the request and waits;
// receiveNotify and receivePiece add the data and set done, either at once or after the pieces of
// an INCR transfer.
struct Incoming {
    // True for as long as requestFromOwner waits; events that come at other times are ignored.
    bool active = false;
    bool done = false;
    bool ok = false;
    // The owner has announced an INCR transfer, so new values of the property are pieces to
    // collect.
    bool incremental = false;
    xcb_atom_t selection = 0;
    xcb_atom_t target = 0;
    xcb_atom_t property = 0;
    // The most bytes the caller wants. data may run past it, and the read functions cut it back.
    std::size_t limit = 0;
    // A named target: only data of that type, no Latin-1 retry.
    bool raw = false;
    std::string data;
    // The type of the latest data that arrived, by which readSelectionText knows Latin-1 from
    // UTF-8.
    xcb_atom_t type = 0;
    bool truncated = false;
    std::string error;
};

}  // namespace

// Both sides of the exchange share one hidden window: it owns the selections we offer and is the
// requester of the ones we read. Events reach handle() from Display::Impl::handleEvent, and what
// is sent in answer depends on the state kept here.
struct Selections {
    xcb_connection_t* conn = nullptr;
    xcb_window_t window = 0;
    std::array<xcb_atom_t, static_cast<std::size_t>(SelAtom::count)> atoms{};
    // Index 0 is the clipboard and 1 the primary selection; ownedFor and the functions that take a
    // SelectionName all rely on this.
    std::array<Owned, 2> owned;
    std::vector<Outgoing> outgoing;
    Incoming incoming;
    // The most bytes written to a property in one request. Data up to this size goes whole, and
    // longer data goes by INCR.
    std::size_t piece = kSelectionPieceBytes;
    // Counts the reads begun; its remainder by 4 picks the transfer property.
    std::size_t reads = 0;

    xcb_atom_t atom(SelAtom a) const { return atoms[static_cast<std::size_t>(a)]; }
    xcb_atom_t selectionAtom(SelectionName name) const
    {
        return name == SelectionName::clipboard ? atom(SelAtom::clipboard) : xcb_atom_t{XCB_ATOM_PRIMARY};
    }
    // Null for a selection we never offer, which answerRequest turns into a refusal.
    Owned* ownedFor(xcb_atom_t selection)
    {
        if (selection == atom(SelAtom::clipboard))
            return &owned[0];
        if (selection == XCB_ATOM_PRIMARY)
            return &owned[1];
        return nullptr;
    }

    void answerRequest(const xcb_selection_request_event_t& request);
    void sendNotify(const xcb_selection_request_event_t& request, xcb_atom_t property);
    void continueTransfer(Outgoing& transfer);
    void dropStaleTransfers();
    void receiveNotify(const xcb_selection_notify_event_t& notify);
    void receivePiece();
    // Reads and deletes the transfer property of the hidden window; false
    // when it is missing or holds no 8-bit data.
    bool takeProperty(std::string& bytes, xcb_atom_t& type, std::uint32_t& incr_size);
    void finishRead(bool ok, std::string error = {});
    bool handle(xcb_generic_event_t* event);
};

namespace {

// Creates the state on first use and returns the same one from then on. The header only declares
// Selections; a shared_ptr made here, where the type is complete, can still destroy it properly
// from there.
Selections& selectionsOf(Display& display)
{
    Display::Impl& d = display.impl();
    if (d.selections)
        return *d.selections;
    auto s = std::make_shared<Selections>();
    s->conn = d.conn;
    internAtoms(d.conn, kSelectionAtomNames, s->atoms.data());
    // Room for the request header and the property's own fields.
    const std::size_t max_request = std::size_t{xcb_get_maximum_request_length(d.conn)} * 4u;
    // The server counts its longest request in 4-byte units: 65535 units are 262140 bytes, which
    // leaves 261628 for data after the 512 set aside. The smaller of that and kSelectionPieceBytes
    // is used.
    if (max_request > 1024)
        s->piece = std::min(kSelectionPieceBytes, max_request - 512);
    s->window = xcb_generate_id(d.conn);
    // INCR reading hangs on this: each piece makes itself known by a property event on the hidden
    // window alone.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Input-only and never mapped here: the window exists to be named as owner and requester, and
    // nothing is drawn in it.
    xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, s->window, d.screen->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    d.selections = s;
    return *s;
}

}  // namespace

// A property of XCB_NONE tells the requester that it was refused. For a successful answer the
// property must be written before this call, because the requester reads it as soon as it hears.
// The caller flushes.
void Selections::sendNotify(const xcb_selection_request_event_t& request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(conn, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

// Every path ends in exactly one sendNotify, since a requester without an answer would wait until
// it gives up. The fixed targets are tried first, then the named ones, so a named entry with the
// atom of a fixed target is not reached from here.
void Selections::answerRequest(const xcb_selection_request_event_t& request)
{
    Owned* own = ownedFor(request.selection);
    // An obsolete requester names no property: the target is the property.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    if (own == nullptr || !own->owned || request.owner != window || property == XCB_NONE) {
        sendNotify(request, XCB_NONE);
        return;
    }
    const xcb_atom_t target = request.target;
    if (target == atom(SelAtom::targets)) {
        // The fixed targets are listed whether or not there is text; the named ones follow in the
        // order they were given.
        std::vector<xcb_atom_t> offered{atom(SelAtom::targets), atom(SelAtom::timestamp), atom(SelAtom::utf8_string),
                                        XCB_ATOM_STRING, atom(SelAtom::text)};
        for (const auto& [name, bytes] : own->named)
            offered.push_back(name);
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(offered.size()), offered.data());
        sendNotify(request, property);
        return;
    }
    if (target == atom(SelAtom::timestamp)) {
        const std::uint32_t time = XCB_CURRENT_TIME;
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32, 1, &time);
        sendNotify(request, property);
        return;
    }
    std::string data;
    xcb_atom_t type = 0;
    // A request for TEXT leaves the choice of encoding to the owner, and the type written says
    // which it was: UTF8_STRING.
    if (target == atom(SelAtom::utf8_string) || target == atom(SelAtom::text)) {
        data = own->utf8;
        type = atom(SelAtom::utf8_string);
    } else if (target == XCB_ATOM_STRING) {
        // Characters beyond Latin-1 are lost here, so this form is for requesters that ask for
        // nothing better.
        data = utf8ToLatin1(own->utf8);
        type = XCB_ATOM_STRING;
    } else {
        const auto named = std::find_if(own->named.begin(), own->named.end(),
                                        [&](const auto& entry) { return entry.first == target; });
        if (named == own->named.end()) {
            sendNotify(request, XCB_NONE);
            return;
        }
        data = named->second;
        type = target;
    }
    // Data of exactly piece bytes still goes whole, and so does empty data.
    if (data.size() <= piece) {
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                            static_cast<std::uint32_t>(data.size()), data.data());
        sendNotify(request, property);
        return;
    }
    // Cleared out first, so that finished or abandoned transfers do not use up the places counted
    // next.
    dropStaleTransfers();
    if (outgoing.size() >= kMaxSelectionTransfers) {
        sendNotify(request, XCB_NONE);
        return;
    }
    // INCR: the size first; each deletion of the property by the requester
    // asks for the next piece, and an empty piece ends the transfer.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The property lies on the requester's window, and its deletions are reported to us only when
    // we select for them there. X keeps an event mask for each client, so the requester's own
    // choice is untouched.
    xcb_change_window_attributes(conn, request.requestor, XCB_CW_EVENT_MASK, &mask);
    // Held to what 32 bits can carry; the requester learns the true end from the empty piece, not
    // from this number.
    const std::uint32_t size = static_cast<std::uint32_t>(std::min<std::size_t>(data.size(), 0xFFFFFFFFu));
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request.requestor, property, atom(SelAtom::incr), 32, 1, &size);
    Outgoing transfer;
    transfer.requestor = request.requestor;
    transfer.property = property;
    transfer.type = type;
    transfer.data = std::move(data);
    transfer.last_progress = millisecondClock();
    outgoing.push_back(std::move(transfer));
    sendNotify(request, property);
}

void Selections::continueTransfer(Outgoing& transfer)
{
    const std::size_t count = std::min(piece, transfer.data.size() - transfer.sent);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                        static_cast<std::uint32_t>(count), transfer.data.data() + transfer.sent);
    transfer.sent += count;
    // Each piece gives the requester the full timeout again, so a long transfer may last as long
    // as it keeps moving.
    transfer.last_progress = millisecondClock();
    // The empty piece has gone: nothing more to send.
    if (count == 0)
        transfer.finished = true;
}

// Runs when a new INCR transfer is wanted and after property events. It erases from outgoing, so
// no reference into that vector may be used after it.
void Selections::dropStaleTransfers()
{
    const std::uint32_t now = millisecondClock();
    // The unsigned difference stays right when the millisecond clock wraps.
    std::erase_if(outgoing,
                  [&](const Outgoing& t) { return t.finished || now - t.last_progress > kSelectionTransferTimeoutMs; });
}

// True with empty bytes is a valid result: an INCR announcement, told by type, or an empty
// property. The two callers give these different meanings.
bool Selections::takeProperty(std::string& bytes, xcb_atom_t& type, std::uint32_t& incr_size)
{
    bytes.clear();
    type = XCB_NONE;
    incr_size = 0;
    const xcb_atom_t property = incoming.property;
    std::uint32_t offset = 0;
    bool ok = true;
    for (;;) {
        // Reads without deleting, so that a long property can be fetched in several steps from the
        // same value. The offset and length count 4-byte units, so one step brings at most 256
        // KiB.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, kSelectionReadUnits),
            nullptr);
        if (reply == nullptr) {
            ok = false;
            break;
        }
        type = reply->type;
        const int length = xcb_get_property_value_length(reply);
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
        // The announcement carries a size and no text, so bytes stays empty and type tells the
        // caller what came.
        if (reply->type == atom(SelAtom::incr)) {
            if (reply->format == 32 && length >= 4)
                std::memcpy(&incr_size, value, 4);
            std::free(reply);
            break;
        }
        if (reply->type == XCB_NONE || reply->format != 8 || length < 0) {
            // An empty property of any type and format is readable, as the piece that ends an INCR
            // transfer has no data to give a format to. Type None means that there is no property
            // at all.
            ok = reply->type != XCB_NONE && length == 0;
            std::free(reply);
            break;
        }
        // Bytes past the limit (a few kept to tell a cut) are not fetched.
        const std::size_t keep = incoming.limit + 4;
        // With a limit of 10, up to 14 bytes are kept. A property of 20 bytes gives 14, which is
        // more than 10, so the caller can see that something was cut.
        const std::size_t room = keep > bytes.size() ? keep - bytes.size() : 0;
        const auto got = static_cast<std::size_t>(length);
        bytes.append(value, std::min(got, room));
        const std::uint32_t after = reply->bytes_after;
        std::free(reply);
        // The offset can only advance by whole 4-byte units, so a length that is no multiple of 4
        // cannot be continued. An empty step ends the loop, which would otherwise ask for the same
        // place again.
        if (after == 0 || got == 0 || got >= room || got % 4 != 0)
            break;
        offset += static_cast<std::uint32_t>(got / 4);
    }
    // Deleted after failures as well. During an INCR transfer this deletion is the signal for the
    // owner to write the next piece, so it must come after the last read.
    xcb_delete_property(conn, window, property);
    xcb_flush(conn);
    return ok;
}

// Only records the outcome; the wait in requestFromOwner ends when it next looks at done.
void Selections::finishRead(bool ok, std::string error)
{
    incoming.done = true;
    incoming.ok = ok;
    incoming.error = std::move(error);
}

// The owner's answer to our request has three outcomes: a refusal, which may lead to a second
// request, the whole data, or the start of an INCR transfer that receivePiece carries on.
void Selections::receiveNotify(const xcb_selection_notify_event_t& notify)
{
    if (!incoming.active || incoming.done || notify.selection != incoming.selection)
        return;
    if (notify.property == XCB_NONE) {
        if (incoming.raw) {
            finishRead(false, "The selection's owner does not offer that target");
            return;
        }
        // No UTF8_STRING: ask once more for Latin-1.
        if (incoming.target == atom(SelAtom::utf8_string)) {
            // Changing the target first makes a second refusal fall through to the error below
            // instead of asking for ever.
            incoming.target = XCB_ATOM_STRING;
            xcb_convert_selection(conn, window, incoming.selection, XCB_ATOM_STRING, incoming.property,
                                  XCB_CURRENT_TIME);
            xcb_flush(conn);
            return;
        }
        finishRead(false, "The selection's owner has no text to give");
        return;
    }
    std::string bytes;
    xcb_atom_t type = XCB_NONE;
    std::uint32_t incr_size = 0;
    if (!takeProperty(bytes, type, incr_size)) {
        finishRead(false, "The selection's owner sent no readable text");
        return;
    }
    if (type == atom(SelAtom::incr)) {
        // The deletion above asked for the first piece.
        incoming.incremental = true;
        // done stays false, so the wait goes on while the pieces come in.
        incoming.type = XCB_NONE;
        return;
    }
    if (incoming.raw ? type != incoming.target
                     : type != atom(SelAtom::utf8_string) && type != XCB_ATOM_STRING && type != atom(SelAtom::text)) {
        // A text read takes any of the three text types, whichever was asked for; a raw read takes
        // nothing but its own target.
        finishRead(false, "The selection's owner sent data of another type");
        return;
    }
    incoming.type = type;
    // takeProperty kept up to 4 bytes beyond the limit, and those show here that the text was
    // longer.
    incoming.truncated = bytes.size() > incoming.limit;
    incoming.data = std::move(bytes);
    finishRead(true);
}

// Adds one piece of an INCR transfer. takeProperty has deleted the property by the time the piece
// is judged, so the owner may already be writing the next one.
void Selections::receivePiece()
{
    std::string bytes;
    xcb_atom_t type = XCB_NONE;
    std::uint32_t incr_size = 0;
    if (!takeProperty(bytes, type, incr_size)) {
        finishRead(false, "A piece of the selection's text could not be read");
        return;
    }
    // Tested before the type, since the empty last piece carries no data whose type would matter.
    if (bytes.empty()) {
        finishRead(true);
        return;
    }
    if (incoming.raw ? type != incoming.target
                     : type != atom(SelAtom::utf8_string) && type != XCB_ATOM_STRING && type != atom(SelAtom::text)) {
        finishRead(false, "The selection's owner sent a piece of another type");
        return;
    }
    incoming.type = type;
    incoming.data += bytes;
    // The limit is checked after the whole piece is added. With a limit of 10, 10 bytes held and
    // 14 kept from a piece make 24; the read functions cut the rest away.
    if (incoming.data.size() > incoming.limit) {
        // Enough: the owner's transfer runs out on its own clock.
        incoming.truncated = true;
        finishRead(true);
    }
}

// True keeps the event from the rest of handleEvent. Requests, clears and answers are taken only
// for the hidden window, so the answer to a drop on a visible window passes through.
bool Selections::handle(xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST: {
        const auto* e = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (e->owner != window)
            return false;
        answerRequest(*e);
        xcb_flush(conn);
        return true;
    }
    case XCB_SELECTION_CLEAR: {
        const auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (e->owner != window)
            return false;
        // Another program has taken the selection. Emptying the entry makes later reads ask that
        // program instead of returning our old text.
        if (Owned* own = ownedFor(e->selection)) {
            own->owned = false;
            own->utf8.clear();
            own->named.clear();
        }
        return true;
    }
    case XCB_SELECTION_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (e->requestor != window)
            return false;
        receiveNotify(*e);
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window == window) {
            // Our own deletions are reported here too and must not count as pieces. The INCR
            // announcement is also a new value, but it comes before the owner's notification,
            // while incremental is still false, and is left for receiveNotify.
            if (e->atom == incoming.property && e->state == XCB_PROPERTY_NEW_VALUE && incoming.active &&
                !incoming.done && incoming.incremental)
                receivePiece();
            return true;
        }
        bool ours = false;
        for (Outgoing& transfer : outgoing) {
            if (transfer.requestor != e->window || transfer.property != e->atom)
                continue;
            ours = true;
            // Our own writes come back as new values; only a deletion means the requester has
            // taken a piece.
            if (e->state == XCB_PROPERTY_DELETE && !transfer.finished)
                continueTransfer(transfer);
        }
        // Must stay after the loop, because it erases from the vector being walked.
        dropStaleTransfers();
        if (ours)
            xcb_flush(conn);
        // False lets handleEvent see property changes of our visible windows, such as their
        // maximised state.
        return ours;
    }
    default:
        return false;
    }
}

bool handleSelectionEvent(Selections& selections, xcb_generic_event_t* event)
{
    return selections.handle(event);
}

bool setSelectionText(Display& display, SelectionName name, std::string_view utf8)
{
    // The empty list also drops the named targets of whatever was held before.
    return setSelectionData(display, name, utf8, {});
}

namespace {

// Makes the atom if the server does not know the name yet, and waits for the answer. XCB_NONE when
// no reply comes.
xcb_atom_t internAtom(xcb_connection_t* conn, std::string_view name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

bool setSelectionData(Display& display, SelectionName name, std::string_view utf8,
                      const std::vector<SelectionTarget>& targets)
{
    Selections& s = selectionsOf(display);
    std::vector<std::pair<xcb_atom_t, std::string>> named;
    // A target whose name gets no atom is left out, and the others are still offered.
    for (const SelectionTarget& target : targets)
        if (const xcb_atom_t atom = internAtom(s.conn, target.name); atom != XCB_NONE)
            named.emplace_back(atom, target.bytes);
    const xcb_atom_t selection = s.selectionAtom(name);
    xcb_set_selection_owner(s.conn, s.window, selection, XCB_CURRENT_TIME);
    // Taking the selection brings no answer of its own, so the server is asked who owns it now.
    // The question also sends off the request queued before it.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(s.conn, xcb_get_selection_owner(s.conn, selection), nullptr);
    const bool owner = reply != nullptr && reply->owner == s.window;
    std::free(reply);
    Owned& own = s.owned[name == SelectionName::clipboard ? 0 : 1];
    own.owned = owner;
    // When the selection could not be taken, the old content goes too: what is stored always
    // belongs to a selection we own.
    own.utf8 = owner ? std::string(utf8) : std::string();
    own.named = owner ? std::move(named) : decltype(named){};
    return owner;
}

void clearSelection(Display& display, SelectionName name)
{
    Selections& s = selectionsOf(display);
    Owned& own = s.owned[name == SelectionName::clipboard ? 0 : 1];
    // Only given up when it is ours; otherwise this would take the selection away from another
    // program.
    if (own.owned)
        xcb_set_selection_owner(s.conn, XCB_NONE, s.selectionAtom(name), XCB_CURRENT_TIME);
    own.owned = false;
    own.utf8.clear();
    own.named.clear();
    xcb_flush(s.conn);
}

bool ownsSelection(Display& display, SelectionName name)
{
    // Answers from the local flag, which the server's clear event resets, so a loss shows only
    // once that event has been handled.
    return selectionsOf(display).owned[name == SelectionName::clipboard ? 0 : 1].owned;
}

namespace {

// Asks the selection's owner for the target and waits for all of it; false
// with the error when no program holds it, it does not answer or it fails.
bool requestFromOwner(Display& display, Selections& s, SelectionName name, xcb_atom_t target, bool raw,
                      std::size_t limit, std::uint32_t timeoutMs, Incoming& result, std::string& error)
{
    // The wait below runs the event loop, so a handler called from it can end up here again. There
    // is only one Incoming, and a second read would overwrite the first.
    if (s.incoming.active) {
        error = "A selection read is already running";
        return false;
    }
    const xcb_atom_t selection = s.selectionAtom(name);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(s.conn, xcb_get_selection_owner(s.conn, selection), nullptr);
    const bool has_owner = reply != nullptr && reply->owner != XCB_NONE;
    std::free(reply);
    if (!has_owner) {
        error = "No program holds the selection";
        return false;
    }
    s.incoming = Incoming{};
    s.incoming.active = true;
    s.incoming.raw = raw;
    s.incoming.selection = selection;
    s.incoming.target = target;
    s.incoming.limit = limit;
    // The first five reads use transfer properties 0, 1, 2, 3 and 0.
    s.incoming.property =
        s.atom(static_cast<SelAtom>(static_cast<std::size_t>(SelAtom::transfer0) + s.reads++ % kTransferProperties));
    // Removes what an earlier read may have left there, so that it cannot be taken for the new
    // answer.
    xcb_delete_property(s.conn, s.window, s.incoming.property);
    xcb_convert_selection(s.conn, s.window, selection, target, s.incoming.property, XCB_CURRENT_TIME);
    xcb_flush(s.conn);
    const bool finished = display.runUntil([&] { return s.incoming.done; }, timeoutMs);
    // Taken out and reset before any return below, so that the next read can start and late events
    // find active false.
    result = std::move(s.incoming);
    s.incoming = Incoming{};
    if (!finished) {
        // Tells an owner that began an INCR transfer and fell silent from one that never answered.
        error = result.incremental ? "The selection's owner stopped sending its text"
                                   : "The selection's owner did not answer";
        return false;
    }
    if (!result.ok) {
        error = result.error;
        return false;
    }
    return true;
}

}  // namespace

// Gives at most limit bytes of UTF-8, cut between characters, whichever encoding the owner sent.
// On failure out stays empty and error says why.
bool readSelectionText(Display& display, SelectionName name, SelectionText& out, std::string& error,
                       std::uint32_t timeoutMs, std::size_t limit)
{
    out = SelectionText{};
    limit = std::min(limit, kMaxSelectionBytes);
    Selections& s = selectionsOf(display);
    const Owned& own = s.owned[name == SelectionName::clipboard ? 0 : 1];
    // Our own text is returned directly, without a request to ourselves through the server.
    if (own.owned) {
        const std::size_t cut = utf8Cut(own.utf8, limit);
        out.utf8 = own.utf8.substr(0, cut);
        out.truncated = cut < own.utf8.size();
        return true;
    }
    Incoming result;
    if (!requestFromOwner(display, s, name, s.atom(SelAtom::utf8_string), false, limit, timeoutMs, result, error))
        return false;
    out.incremental = result.incremental;
    out.from_latin1 = result.type == XCB_ATOM_STRING;
    if (out.from_latin1) {
        // The first cut counts Latin-1 bytes and the second UTF-8 bytes, because the text grows on
        // the way. With a limit of 5, five "é" become 10 bytes; the cut falls back from 5 to 4,
        // two characters remain, and truncated is set.
        out.truncated = result.truncated || result.data.size() > limit;
        out.utf8 = latin1ToUtf8(std::string_view(result.data).substr(0, std::min(result.data.size(), limit)));
        const std::size_t cut = utf8Cut(out.utf8, limit);
        out.truncated = out.truncated || cut < out.utf8.size();
        out.utf8.resize(cut);
    } else {
        // The data may still hold the few bytes kept beyond the limit; utf8Cut looks at the first
        // of them to see whether a character would be split.
        const std::size_t cut = utf8Cut(result.data, limit);
        out.truncated = result.truncated || cut < result.data.size();
        result.data.resize(cut);
        out.utf8 = std::move(result.data);
    }
    return true;
}

bool readSelectionTarget(Display& display, SelectionName name, std::string_view target, SelectionData& out,
                         std::string& error, std::uint32_t timeoutMs, std::size_t limit)
{
    out = SelectionData{};
    limit = std::min(limit, kMaxSelectionBytes);
    Selections& s = selectionsOf(display);
    const xcb_atom_t atom = internAtom(s.conn, target);
    if (atom == XCB_NONE) {
        error = "The target has no atom";
        return false;
    }
    const Owned& own = s.owned[name == SelectionName::clipboard ? 0 : 1];
    if (own.owned) {
        // Only the named targets are searched, so text held for UTF8_STRING is not found this way.
        for (const auto& [held, bytes] : own.named)
            if (held == atom) {
                out.truncated = bytes.size() > limit;
                // The bytes may be of any kind, so they are cut exactly at the limit and not
                // between characters.
                out.bytes = bytes.substr(0, std::min(bytes.size(), limit));
                return true;
            }
        error = "The selection does not hold that target";
        return false;
    }
    Incoming result;
    // The true asks for a raw read, in which a refusal is final and the type must match the
    // target.
    if (!requestFromOwner(display, s, name, atom, true, limit, timeoutMs, result, error))
        return false;
    out.incremental = result.incremental;
    out.truncated = result.truncated || result.data.size() > limit;
    result.data.resize(std::min(result.data.size(), limit));
    out.bytes = std::move(result.data);
    return true;
}

}  // namespace platform::window
