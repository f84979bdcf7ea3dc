// The X selections between clients of one private server: our display as
// owner and as requester, against a second display on its own thread and
// against raw xcb peers that answer wrongly, partly or not at all.
#include "platform/window/window_selection.h"
#include "tests/platform/window/selection_owner.h"
#include "tests/platform/window/window_test_fixture.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <poll.h>
#include <thread>

namespace window_tests {
namespace {

// Upper bound for the loop in RawPeer::serve(), counted as 10 per round: 20000 / 10 gives at most
// 2000 rounds. A round that an event wakes early counts in full, so the peer can end sooner than
// the figure in real time.
constexpr std::uint32_t kPeerLifeMs = 20000;
// Read timeout for the misbehaving peers. The silent and stalled cases have to run into it, so it
// is short.
constexpr std::uint32_t kShortReadMs = 600;

// Creates the atom when the server does not have it yet and blocks for the reply; XCB_NONE means
// there was none.
xcb_atom_t internAtom(xcb_connection_t* conn, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// Each value picks one branch of RawPeer::answer(). stalled_incr also relies on serve(), which
// sends its single piece.
enum class PeerAnswer {
    silent,  // owns the selection and never answers
    latin1_only,  // refuses UTF8_STRING, sends STRING
    wrong_format,  // UTF8_STRING in 32-bit units
    stalled_incr,  // announces INCR, sends one piece, then nothing
    oversized,  // one property far beyond the reader's limit
};

// A raw client that owns CLIPBOARD and answers requests its own way.
class RawPeer {
public:
    // All setup runs on the test's thread before serve() starts. The new thread therefore sees the
    // window, the atoms and m_owned complete, without a lock.
    RawPeer(const std::string& display_name, PeerAnswer answer) : m_answer(answer)
    {
        m_conn = xcb_connect(display_name.c_str(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        m_window = xcb_generate_id(m_conn);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        m_clipboard = internAtom(m_conn, "CLIPBOARD");
        m_utf8 = internAtom(m_conn, "UTF8_STRING");
        m_incr = internAtom(m_conn, "INCR");
        xcb_set_selection_owner(m_conn, m_window, m_clipboard, XCB_CURRENT_TIME);
        // Waiting for this reply also pushes the queued requests out and proves that the server
        // has handled them. Once the constructor returns, a reader already finds this peer as the
        // owner.
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, m_clipboard), nullptr);
        m_owned = owner && owner->owner == m_window;
        std::free(owner);
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: serve() uses the connection until it returns, so the thread is stopped
    // and joined before the disconnect. The loop notices the flag after its current poll, which
    // lasts 10 ms at most.
    ~RawPeer()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_conn);
    }
    bool owned() const { return m_owned; }

private:
    // A property of XCB_NONE tells the requestor that the conversion was refused; otherwise it
    // names where the data lies. The data must be written before this call, because the requestor
    // may read as soon as the event arrives.
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t event{};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.requestor = request.requestor;
        event.selection = request.selection;
        event.target = request.target;
        event.property = property;
        // With an empty event mask the server delivers to the client that created the window, so
        // the requestor need not select anything for it.
        xcb_send_event(m_conn, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }

    void answer(const xcb_selection_request_event_t& r)
    {
        switch (m_answer) {
        case PeerAnswer::silent:
            return;
        case PeerAnswer::latin1_only: {
            // Everything but STRING is refused, so the reader gets its text only by asking a
            // second time with that target.
            if (r.target != XCB_ATOM_STRING) {
                notify(r, XCB_NONE);
                return;
            }
            const char text[] = "caf\xe9 cr\xe8me";
            // The length leaves out the terminating zero: 10 bytes go out, one for each Latin-1
            // character. The reader must turn e9 into c3 a9 and e8 into c3 a8.
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, r.requestor, r.property, XCB_ATOM_STRING, 8,
                                sizeof text - 1, text);
            notify(r, r.property);
            return;
        }
        case PeerAnswer::wrong_format: {
            // The type is the expected one and only the format is off. The 8 bytes would look like
            // "AAAABBBB" if the reader ignored the format, but the test wants the read to fail.
            const std::uint32_t units[] = {0x41414141u, 0x42424242u};
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, r.requestor, r.property, m_utf8, 32, 2, units);
            notify(r, r.property);
            return;
        }
        case PeerAnswer::stalled_incr: {
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Selected before the announcement goes out, because the reader's deletion of the INCR
            // property is the signal to send the first piece. Event masks are kept per client, so
            // the reader's own selection on its window stays as it was.
            xcb_change_window_attributes(m_conn, r.requestor, XCB_CW_EVENT_MASK, &mask);
            // Announces 1048576 bytes, of which 1000 are sent. The empty property that ends an
            // INCR transfer never follows, so the reader has to give up by itself.
            const std::uint32_t size = 1u << 20;
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, r.requestor, r.property, m_incr, 32, 1, &size);
            m_incr_requestor = r.requestor;
            m_incr_property = r.property;
            notify(r, r.property);
            return;
        }
        case PeerAnswer::oversized: {
            // Large against the 4096 bytes the test allows, yet small enough for one core X
            // request, which holds at most 262140 bytes. No INCR is needed, so the cut is tested
            // on a plain property.
            const std::string text(200000, 'x');
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, r.requestor, r.property, m_utf8, 8,
                                static_cast<std::uint32_t>(text.size()), text.data());
            notify(r, r.property);
            return;
        }
        }
    }

    // After construction this is the only user of the connection until the destructor has joined
    // the thread. Each round drains the waiting events, flushes the answers and sleeps until more
    // input or 10 ms have passed.
    void serve()
    {
        const int fd = xcb_get_file_descriptor(m_conn);
        for (int waited = 0; !m_stop && waited < static_cast<int>(kPeerLifeMs); waited += 10) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                // The top bit only marks events that came through SendEvent, so it is masked off
                // before comparing.
                const std::uint8_t type = event->response_type & 0x7F;
                if (type == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                if (type == XCB_PROPERTY_NOTIFY) {
                    // The peer's own writes to the property raise this event too, with the state
                    // for a new value. Without the test for a deletion they would count as the
                    // reader's go-ahead.
                    const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
                    // The first deletion gets one piece; later ones nothing.
                    if (e->window == m_incr_requestor && e->atom == m_incr_property &&
                        e->state == XCB_PROPERTY_DELETE && !m_piece_sent) {
                        m_piece_sent = true;
                        const std::string piece(1000, 'y');
                        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, e->window, e->atom, m_utf8, 8,
                                            static_cast<std::uint32_t>(piece.size()), piece.data());
                    }
                }
                std::free(event);
            }
            // Answers are only queued in xcb's buffer up to here. Polling without the flush would
            // leave the requestor waiting for data that never left.
            xcb_flush(m_conn);
            pollfd pfd{fd, POLLIN, 0};
            ::poll(&pfd, 1, 10);
        }
    }

    PeerAnswer m_answer;
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_utf8 = 0, m_incr = 0;
    // Both stay 0 until an INCR transfer is announced, so no property event can match earlier.
    // Only the serving thread touches them and m_piece_sent.
    xcb_window_t m_incr_requestor = 0;
    xcb_atom_t m_incr_property = 0;
    bool m_piece_sent = false;
    bool m_owned = false;
    // Atomic because the test's thread sets it while serve() reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

using WindowSelection = XvfbTest;

}  // namespace

TEST_F(WindowSelection, ReadsTheTextASecondClientOwns)
{
    struct Case {
        const char* what;
        SelectionName name;
        std::string text;
        bool incremental;
    };
    // The 26-letter cycle makes lost or swapped pieces visible: a missing 65536-byte piece would
    // shift the letters after it by 16, since 65536 % 26 is 16.
    std::string mib(1u << 20, '\0');
    for (std::size_t i = 0; i < mib.size(); ++i)
        mib[i] = static_cast<char>('a' + i % 26);
    const Case cases[] = {
        {"a short text on CLIPBOARD", SelectionName::clipboard, "la-la \xe2\x98\x83 lo", false},
        {"PRIMARY apart from CLIPBOARD", SelectionName::primary, "primary text", false},
        {"1 MiB takes the INCR road", SelectionName::clipboard, mib, true},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so each case starts with a new owner on a thread that
        // can answer while the read below blocks this one.
        OwnerThread owner(server->displayName(), c.name, c.text);
        ASSERT_TRUE(owner.owned()) << c.what;
        SelectionText got;
        std::string error;
        ASSERT_TRUE(readSelectionText(*display, c.name, got, error)) << c.what << ": " << error;
        // Compared inside EXPECT_TRUE so that a mismatch reports the size and does not print a
        // mebibyte of text.
        EXPECT_TRUE(got.utf8 == c.text) << c.what << ": " << got.utf8.size() << " bytes";
        EXPECT_EQ(got.incremental, c.incremental) << c.what;
        EXPECT_FALSE(got.truncated) << c.what;
        EXPECT_FALSE(got.from_latin1) << c.what;
    }
}

TEST_F(WindowSelection, OwnsAndServesItsOwnTextUntilAnotherClientTakesIt)
{
    ASSERT_TRUE(setSelectionText(*display, SelectionName::clipboard, "ours"));
    EXPECT_TRUE(ownsSelection(*display, SelectionName::clipboard));
    SelectionText got;
    std::string error;
    // Owner and reader share one thread here, so the read must succeed without anyone else running
    // the display's loop.
    ASSERT_TRUE(readSelectionText(*display, SelectionName::clipboard, got, error)) << error;
    EXPECT_EQ(got.utf8, "ours");

    // Another client takes it: ours is gone, theirs is read.
    OwnerThread other(server->displayName(), SelectionName::clipboard, "theirs");
    ASSERT_TRUE(other.owned());
    // The server tells the old owner of its loss by an event, so the loop has to run before
    // ownsSelection() can be expected to turn false.
    ASSERT_TRUE(display->runUntil([&] { return !ownsSelection(*display, SelectionName::clipboard); }, 5000));
    ASSERT_TRUE(readSelectionText(*display, SelectionName::clipboard, got, error)) << error;
    EXPECT_EQ(got.utf8, "theirs");

    // With PRIMARY unowned a read has to fail and give a reason, not succeed with empty text.
    clearSelection(*display, SelectionName::primary);
    EXPECT_FALSE(readSelectionText(*display, SelectionName::primary, got, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(WindowSelection, NamedTargetsGoAsTheirOwnTypeBesideTheText)
{
    // Bytes with zeros in them, long enough for the INCR road.
    std::string block(200000, '\0');
    for (std::size_t i = 0; i < block.size(); i += 3)
        block[i] = static_cast<char>(i % 251);
    OwnerThread owner(server->displayName(), SelectionName::clipboard, "<packetlist/>", {{"ScrivoTestBlock", block}});
    ASSERT_TRUE(owner.owned());
    SelectionData data;
    std::string error;
    ASSERT_TRUE(readSelectionTarget(*display, SelectionName::clipboard, "ScrivoTestBlock", data, error)) << error;
    EXPECT_TRUE(data.bytes == block) << data.bytes.size() << " bytes";
    EXPECT_TRUE(data.incremental);
    EXPECT_FALSE(data.truncated);

    // Reads the same 200000 bytes with a limit of 100. The result object is reused, so old bytes
    // must be replaced, not added to, and truncated must change from false to true.
    ASSERT_TRUE(readSelectionTarget(*display, SelectionName::clipboard, "ScrivoTestBlock", data, error,
                                    kSelectionReadTimeoutMs, 100))
        << error;
    EXPECT_EQ(data.bytes.size(), 100u);
    EXPECT_TRUE(data.truncated) << "more than the limit is told, not kept";

    EXPECT_FALSE(readSelectionTarget(*display, SelectionName::clipboard, "ScrivoOtherBlock", data, error));
    EXPECT_FALSE(error.empty()) << "a target the owner does not offer";
    // The refused target must not spoil the selection: the text beside it can still be read.
    SelectionText text;
    ASSERT_TRUE(readSelectionText(*display, SelectionName::clipboard, text, error)) << error;
    EXPECT_EQ(text.utf8, "<packetlist/>");

    // Owned here: the own bytes, without a round trip.
    ASSERT_TRUE(setSelectionData(*display, SelectionName::clipboard, "t", {{"ScrivoTestBlock", "abc"}}));
    ASSERT_TRUE(readSelectionTarget(*display, SelectionName::clipboard, "ScrivoTestBlock", data, error)) << error;
    EXPECT_EQ(data.bytes, "abc");
}

TEST_F(WindowSelection, BadPeersCostATimeoutOrACutNeverAHang)
{
    struct Case {
        const char* what;
        PeerAnswer answer;
        bool read;
        std::string text;
        bool truncated;
        bool from_latin1;
    };
    const Case cases[] = {
        {"a silent owner", PeerAnswer::silent, false, "", false, false},
        {"STRING only: Latin-1 becomes UTF-8", PeerAnswer::latin1_only, true, "caf\xc3\xa9 cr\xc3\xa8me", false, true},
        {"text in 32-bit units", PeerAnswer::wrong_format, false, "", false, false},
        {"an INCR transfer that stalls", PeerAnswer::stalled_incr, false, "", false, false},
        {"more than the limit", PeerAnswer::oversized, true, std::string(4096, 'x'), true, false},
    };
    for (const Case& c : cases) {
        // Destroyed at the end of each round, also on continue, so a peer is joined and
        // disconnected before the next one claims CLIPBOARD.
        RawPeer peer(server->displayName(), c.answer);
        ASSERT_TRUE(peer.owned()) << c.what;
        SelectionText got;
        std::string error;
        // The last two arguments are the timeout in milliseconds and the limit in bytes. Of the
        // 200000 bytes from the oversized peer exactly 4096 must remain.
        EXPECT_EQ(readSelectionText(*display, SelectionName::clipboard, got, error, kShortReadMs, 4096), c.read)
            << c.what << ": " << error;
        if (!c.read) {
            EXPECT_FALSE(error.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(got.utf8, c.text) << c.what;
        EXPECT_EQ(got.truncated, c.truncated) << c.what;
        EXPECT_EQ(got.from_latin1, c.from_latin1) << c.what;
    }
}

TEST_F(WindowSelection, AnswersTargetsAndStringRequestsOfARawClient)
{
    ASSERT_TRUE(setSelectionText(*display, SelectionName::clipboard, "caf\xc3\xa9 \xe2\x98\x83"));
    // Only this flag is shared while both threads run. The two strings are written by the
    // requester and read after the join, so they need no lock.
    std::atomic<bool> done{false};
    std::string targets_seen;
    std::string latin1;
    std::thread requester([&] {
        xcb_connection_t* conn = xcb_connect(server->displayName().c_str(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        const xcb_window_t window = xcb_generate_id(conn);
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t clipboard = internAtom(conn, "CLIPBOARD");
        const xcb_atom_t property = internAtom(conn, "TEST_PROP");
        // Both requests use the same property one after the other, so each answer has to be
        // fetched and removed before the next request.
        for (const xcb_atom_t target : {internAtom(conn, "TARGETS"), xcb_atom_t{XCB_ATOM_STRING}}) {
            xcb_convert_selection(conn, window, clipboard, target, property, XCB_CURRENT_TIME);
            xcb_flush(conn);
            bool answered = false;
            // At most 500 rounds of 10 ms for each target. Two targets make about 10 s, which
            // stays below the 15 s the main thread grants.
            for (int waited = 0; !answered && waited < 5000; waited += 10) {
                while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
                    if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
                        answered = true;
                    std::free(event);
                }
                if (!answered) {
                    pollfd pfd{xcb_get_file_descriptor(conn), POLLIN, 0};
                    ::poll(&pfd, 1, 10);
                }
            }
            // The 1 deletes the property once it is read in full, so the STRING pass cannot pick
            // up the old TARGETS list. After a refusal the value is simply empty.
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                conn, xcb_get_property(conn, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
            if (reply != nullptr) {
                const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
                const int length = xcb_get_property_value_length(reply);
                if (target == XCB_ATOM_STRING) {
                    latin1.assign(value, static_cast<std::size_t>(length));
                } else {
                    // The TARGETS value is an array of 32-bit atoms: the five expected names take
                    // 20 bytes. The bound i + 4 <= length ignores an incomplete tail.
                    for (int i = 0; i + 4 <= length; i += 4) {
                        xcb_atom_t atom = 0;
                        std::memcpy(&atom, value + i, 4);
                        xcb_get_atom_name_reply_t* name =
                            xcb_get_atom_name_reply(conn, xcb_get_atom_name(conn, atom), nullptr);
                        if (name != nullptr) {
                            // The name in the reply has no terminating zero, so its length must be
                            // passed along.
                            targets_seen.append(xcb_get_atom_name_name(name),
                                                static_cast<std::size_t>(xcb_get_atom_name_name_length(name)));
                            targets_seen += ' ';
                            std::free(name);
                        }
                    }
                }
                std::free(reply);
            }
        }
        xcb_disconnect(conn);
        done = true;
    });
    // Running the loop is what lets our display answer the requester. This is EXPECT and not
    // ASSERT because an early return would destroy a joinable thread, which ends the program.
    EXPECT_TRUE(display->runUntil([&] { return done.load(); }, 15000));
    requester.join();
    // Order counts here, and the space at the end comes from the loop, which adds one after each
    // name.
    EXPECT_EQ(targets_seen, "TARGETS TIMESTAMP UTF8_STRING STRING TEXT ");
    // U+00E9 fits Latin-1 and becomes the single byte e9; U+2603 does not, so a question mark
    // takes its place.
    EXPECT_EQ(latin1, "caf\xe9 ?");
}

}  // namespace window_tests
