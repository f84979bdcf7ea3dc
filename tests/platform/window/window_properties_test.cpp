// What a window manager reads of our windows, read back by a second client
// of the server: title, size limits, close protocol, transient owner and the
// pop-up's override-redirect.

#include "window_test_fixture.h"

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace window_tests {

namespace {

// Reads window properties over a connection of its own, so the test checks what reached the server
// and not what the library remembers. Each reader sends one request, blocks for the reply and
// frees it. The server promises no order between requests of two connections, which is why the
// test calls display->sync() before it reads anything here.
class WindowManagerView {
public:
    // xcb_connect hands back an object even when it fails, so the pointer is never null.
    // connected() has to be asked first, and the destructor must disconnect in both cases.
    explicit WindowManagerView(const std::string& name) : m_conn(xcb_connect(name.c_str(), nullptr)) {}
    ~WindowManagerView() { xcb_disconnect(m_conn); }
    bool connected() const { return !xcb_connection_has_error(m_conn); }

    // The 0 lets the server create an atom it does not know, so an unused name still yields a
    // valid atom. XCB_NONE means that no reply came.
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return result;
    }

    // Any property type is accepted, so the same reader serves the title, WM_CLASS and the binary
    // pid, all as raw bytes. The 1024 counts 4-byte units, so at most 4096 bytes come back. An
    // absent property and an empty one both give an empty string.
    std::string text(WindowId window, const char* property)
    {
        auto* reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::string result;
        if (reply) {
            result.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return result;
    }

    // Asks for type ATOM: a property of another type comes back without a value and gives an empty
    // list. The value length is in bytes, so one atom is 4 / 4 = 1 entry.
    std::vector<xcb_atom_t> atoms(WindowId window, const char* property)
    {
        auto* reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, atom(property), XCB_ATOM_ATOM, 0, 64), nullptr);
        std::vector<xcb_atom_t> result;
        if (reply) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            result.assign(values, values + xcb_get_property_value_length(reply) / 4);
            std::free(reply);
        }
        return result;
    }

    // The hints may be read only after a true result, which is why the test asserts on it.
    bool sizeHints(WindowId window, xcb_size_hints_t& hints)
    {
        return xcb_icccm_get_wm_normal_hints_reply(m_conn, xcb_icccm_get_wm_normal_hints(m_conn, window), &hints,
                                                   nullptr) != 0;
    }

    xcb_window_t transientFor(WindowId window)
    {
        xcb_window_t owner = XCB_NONE;
        if (!xcb_icccm_get_wm_transient_for_reply(m_conn, xcb_icccm_get_wm_transient_for(m_conn, window), &owner,
                                                  nullptr))
            return XCB_NONE;
        return owner;
    }

    bool overrideRedirect(WindowId window)
    {
        auto* reply = xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, window), nullptr);
        const bool result = reply && reply->override_redirect;
        std::free(reply);
        return result;
    }

private:
    xcb_connection_t* m_conn;
};

}  // namespace

TEST_F(XvfbTest, WindowManagerSeesTitleLimitsProtocolsAndKinds)
{
    Recorder recorder;
    WindowOptions options;
    options.title = "Partitur \xC3\xBC";  // UTF-8
    options.frame = {10, 10, 300, 200};
    options.min_size = {120, 80};
    options.max_size = {640, 0};
    // The children get a raw pointer to this window. Locals are destroyed in reverse order, so the
    // children go first, and the recorder goes after all three windows.
    auto main = display->createWindow(options, &recorder);
    auto dialog = openWindow(recorder, {50, 50, 100, 100}, WindowKind::transient, main.get());
    auto popup = openWindow(recorder, {60, 60, 40, 40}, WindowKind::popup, main.get());
    display->sync();

    WindowManagerView wm(server->displayName());
    ASSERT_TRUE(wm.connected());
    EXPECT_EQ(wm.text(main->id(), "_NET_WM_NAME"), "Partitur \xC3\xBC");
    xcb_size_hints_t hints{};
    ASSERT_TRUE(wm.sizeHints(main->id(), hints));
    EXPECT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE);
    EXPECT_EQ(hints.min_width, 120);
    EXPECT_EQ(hints.min_height, 80);
    EXPECT_TRUE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE);
    EXPECT_EQ(hints.max_width, 640);
    EXPECT_EQ(hints.max_height, 32767);  // no limit on that axis
    const auto protocols = wm.atoms(main->id(), "WM_PROTOCOLS");
    ASSERT_EQ(protocols.size(), 1u);
    EXPECT_EQ(protocols[0], wm.atom("WM_DELETE_WINDOW"));

    main->setTitle("renamed");
    // An empty maximum has to take the flag away again, not just leave the old 640 in place.
    main->setSizeLimits({10, 10}, {});
    display->sync();
    EXPECT_EQ(wm.text(main->id(), "_NET_WM_NAME"), "renamed");
    ASSERT_TRUE(wm.sizeHints(main->id(), hints));
    EXPECT_EQ(hints.min_width, 10);
    EXPECT_FALSE(hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE);

    EXPECT_EQ(wm.transientFor(dialog->id()), main->id());
    EXPECT_EQ(wm.atoms(dialog->id(), "_NET_WM_WINDOW_TYPE"),
              std::vector<xcb_atom_t>{wm.atom("_NET_WM_WINDOW_TYPE_DIALOG")});
    EXPECT_FALSE(wm.overrideRedirect(main->id()));
    EXPECT_FALSE(wm.overrideRedirect(dialog->id()));
    EXPECT_TRUE(wm.overrideRedirect(popup->id()));

    // Who owns each window: our pid, and the program's name as instance and class.
    const std::string name = program_invocation_short_name;
    // For a program called "tests" the property must read "tests", a zero byte, "Tests", a zero
    // byte.
    std::string className = name;
    className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
    for (WindowId id : {main->id(), dialog->id(), popup->id()}) {
        const std::string pid = wm.text(id, "_NET_WM_PID");
        // The pid is one 32-bit value, so exactly 4 bytes; checking this first keeps the memcpy
        // inside the string.
        ASSERT_EQ(pid.size(), 4u);
        std::uint32_t value = 0;
        std::memcpy(&value, pid.data(), 4);
        EXPECT_EQ(value, static_cast<std::uint32_t>(getpid()));
        EXPECT_EQ(wm.text(id, "WM_CLASS"), name + '\0' + className + '\0');
        EXPECT_FALSE(wm.text(id, "WM_CLIENT_MACHINE").empty());
    }
}

}  // namespace window_tests
