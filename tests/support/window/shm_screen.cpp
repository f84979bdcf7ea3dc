/*
 * Copies a rectangle of the X server's screen into a System V segment that server and process both
 * map, and can sleep until the server reports drawing. Opening connects, cuts the rectangle to the
 * screen, creates the segment and has the server attach it; a failed step returns null, and the
 * Impl destructor undoes what was done so far. A caller that wants to sleep starts the watch
 * first, then alternates waiting and reading. Each read overwrites the same memory, so the pixel
 * pointer stays the same while its contents change.
 */
#include "tests/support/window/shm_screen.h"

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace test_support {

namespace win = platform::window;

struct ShmScreen::Impl {
    ~Impl()
    {
        // Set even after a failed connect, because xcb_connect returns an object in that case too,
        // and it must be disconnected. The members below it tell which later steps of open()
        // succeeded.
        if (conn != nullptr) {
            if (damage != 0)
                xcb_damage_destroy(conn, damage);
            if (attached)
                xcb_shm_detach(conn, segment);
            xcb_disconnect(conn);
        }
        if (memory != nullptr)
            ::shmdt(memory);
    }

    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    win::Rect area;
    std::size_t bytes = 0;
    void* memory = nullptr;
    xcb_shm_seg_t segment = 0;
    bool attached = false;
    xcb_damage_damage_t damage = 0;
    std::uint8_t damage_notify = 0;
};

std::unique_ptr<ShmScreen> ShmScreen::open(const std::string& displayName, const win::Rect& area, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->conn = xcb_connect(displayName.c_str(), nullptr);
    if (xcb_connection_has_error(impl->conn) != 0) {
        error = "cannot connect to the X server " + displayName;
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(impl->conn)).data;
    impl->root = screen->root;
    // Only what lies on the screen can be read.
    impl->area = win::intersect(area, {0, 0, screen->width_in_pixels, screen->height_in_pixels});
    // On an 800 by 600 screen, a 200 by 200 area at 700, 500 has become 100 by 100 here, and
    // area() reports that cut rectangle.
    if (impl->area.empty()) {
        error = "no area of the screen to read";
        return nullptr;
    }
    auto* version = xcb_shm_query_version_reply(impl->conn, xcb_shm_query_version(impl->conn), nullptr);
    if (version == nullptr) {
        error = "the X server lacks the shared memory extension";
        return nullptr;
    }
    std::free(version);
    // Four bytes a pixel: 100 by 100 pixels take 40000 bytes.
    impl->bytes = static_cast<std::size_t>(impl->area.width) * static_cast<std::size_t>(impl->area.height) * 4;
    const int id = ::shmget(IPC_PRIVATE, impl->bytes, IPC_CREAT | 0600);
    if (id < 0) {
        error = std::string("shmget: ") + std::strerror(errno);
        return nullptr;
    }
    impl->memory = ::shmat(id, nullptr, 0);
    if (impl->memory == reinterpret_cast<void*>(-1)) {
        // shmat reports failure as -1, not null; the reset keeps the destructor from detaching an
        // address that was never attached.
        impl->memory = nullptr;
        ::shmctl(id, IPC_RMID, nullptr);
        error = std::string("shmat: ") + std::strerror(errno);
        return nullptr;
    }
    impl->segment = xcb_generate_id(impl->conn);
    // The checked request waits for the server's answer, so the removal below comes only after the
    // server has tried to attach.
    xcb_generic_error_t* failed = xcb_request_check(
        impl->conn, xcb_shm_attach_checked(impl->conn, impl->segment, static_cast<std::uint32_t>(id), 0));
    // Once both sides hold it the segment is marked for removal: it goes
    // when the last of them lets go, however this process ends.
    ::shmctl(id, IPC_RMID, nullptr);
    if (failed != nullptr) {
        std::free(failed);
        error = "the X server cannot attach the shared segment";
        return nullptr;
    }
    impl->attached = true;
    return std::unique_ptr<ShmScreen>(new ShmScreen(std::move(impl)));
}

ShmScreen::ShmScreen(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ShmScreen::~ShmScreen() = default;

// Blocks until the server has answered. The reply holds only depth and size, while the pixels are
// already in the segment. A depth other than 24 or too few bytes counts as failure.
bool ShmScreen::read()
{
    Impl& d = *m_impl;
    auto* reply = xcb_shm_get_image_reply(
        d.conn,
        xcb_shm_get_image(d.conn, d.root, static_cast<std::int16_t>(d.area.x), static_cast<std::int16_t>(d.area.y),
                          static_cast<std::uint16_t>(d.area.width), static_cast<std::uint16_t>(d.area.height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, d.segment, 0),
        nullptr);
    if (reply == nullptr)
        return false;
    const bool whole = reply->depth == 24 && reply->size >= d.bytes;
    std::free(reply);
    return whole;
}

bool ShmScreen::watchDrawing()
{
    Impl& d = *m_impl;
    // A second call keeps the watch that is already running.
    if (d.damage != 0)
        return true;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(d.conn, &xcb_damage_id);
    if (ext == nullptr || !ext->present)
        return false;
    // The DAMAGE protocol wants the version agreed before its other requests.
    auto* version = xcb_damage_query_version_reply(
        d.conn, xcb_damage_query_version(d.conn, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    if (version == nullptr)
        return false;
    std::free(version);
    d.damage = xcb_generate_id(d.conn);
    // A report for each drawing: none needs to be acknowledged.
    xcb_generic_error_t* failed = xcb_request_check(
        d.conn, xcb_damage_create_checked(d.conn, d.damage, d.root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
    if (failed != nullptr) {
        std::free(failed);
        // Zero stands for "no watch", both to waitForDrawing and to the destructor.
        d.damage = 0;
        return false;
    }
    // Extension events are numbered from a base the server assigns, so the number to look for is
    // known only at run time.
    d.damage_notify = static_cast<std::uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
    return true;
}

bool ShmScreen::waitForDrawing(int timeoutMs)
{
    Impl& d = *m_impl;
    if (d.damage == 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool drawn = false;
        // Empties the queue before any sleep: events may have been read from the socket along with
        // an earlier reply, and poll would not wake for those. A burst of reports thus counts as
        // one drawing.
        while (xcb_generic_event_t* event = xcb_poll_for_event(d.conn)) {
            // The mask drops the top bit, which marks events sent by another client.
            drawn = drawn || (event->response_type & 0x7f) == d.damage_notify;
            std::free(event);
        }
        if (drawn)
            return true;
        if (xcb_connection_has_error(d.conn) != 0)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Rounds the wait up: with 12.7 ms left, count() is 12 and poll gets 13. Waking early or
        // for something else only leads to another turn of the loop.
        pollfd fd{xcb_get_file_descriptor(d.conn), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()) + 1);
    }
}

// Points into the shared segment, so it is valid only as long as this object and changes with the
// next read().
const std::uint8_t* ShmScreen::pixels() const
{
    return static_cast<const std::uint8_t*>(m_impl->memory);
}

std::size_t ShmScreen::byteCount() const
{
    return m_impl->bytes;
}

const win::Rect& ShmScreen::area() const
{
    return m_impl->area;
}

}  // namespace test_support
