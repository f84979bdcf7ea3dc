/*
 * Backs a cairo surface with a System V memory segment that the X server has attached too. The
 * factory checks pixel layout and extension first, then builds the object step by step, so an
 * early return leaves the destructor to release just what was obtained. Two counters tie drawing
 * to the server's progress: put raises m_puts, and m_puts_read catches up by completion events or
 * by a round trip.
 */
#include "platform/window/window_shared_image.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace platform::window {

namespace {

// The server keeps pixels of this depth as 32-bit words, rows unpadded
// beyond them: the layout of cairo's RGB24.
bool storesWords(xcb_connection_t* conn, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(conn);
    // Cairo's RGB24 pixel is a native-endian word, so on a little-endian host the bytes agree only
    // with a server that reads the least significant byte first.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem != 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

// The masks must match cairo's layout: the word 0xff8000 is red 255, green 128, blue 0 to both
// sides.
bool isRgb24(const xcb_screen_t& screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem != 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen.root_visual)
                return depths.data->depth == 24 && visuals.data->red_mask == 0xff0000u &&
                       visuals.data->green_mask == 0x00ff00u && visuals.data->blue_mask == 0x0000ffu;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<SharedImage> SharedImage::create(xcb_connection_t* conn, const xcb_screen_t& screen, Size size)
{
    if (size.width <= 0 || size.height <= 0 || !isRgb24(screen) || !storesWords(conn, 24))
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(conn, &xcb_shm_id);
    if (shm == nullptr || !shm->present)
        return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, size.width);
    // The put request carries a width in pixels and no stride, so padded rows would skew the
    // picture. A width of 100 must give 400.
    if (stride != size.width * 4)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height);
    const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    std::unique_ptr<SharedImage> image(new SharedImage);
    image->m_conn = conn;
    image->m_depth = 24;
    image->m_size = size;
    image->m_memory = ::shmat(id, nullptr, 0);
    // shmat reports failure as -1, not null; the reset keeps the destructor from detaching that
    // address.
    if (image->m_memory == reinterpret_cast<void*>(-1)) {
        image->m_memory = nullptr;
        ::shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    const std::uint32_t segment = xcb_generate_id(conn);
    // The check waits for the server's answer, so the segment is not marked for removal before the
    // server has tried to attach it.
    xcb_generic_error_t* failed =
        xcb_request_check(conn, xcb_shm_attach_checked(conn, segment, static_cast<std::uint32_t>(id), 0));
    // Once both sides hold it the segment is marked for removal: it goes
    // when the last of them lets go, however this process ends.
    ::shmctl(id, IPC_RMID, nullptr);
    if (failed != nullptr) {
        std::free(failed);
        return nullptr;
    }
    // Set only after a successful attach, since the destructor sends a detach for any nonzero
    // segment.
    image->m_segment = segment;
    image->m_surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(image->m_memory),
                                                           CAIRO_FORMAT_RGB24, size.width, size.height, stride);
    if (cairo_surface_status(image->m_surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return image;
}

SharedImage::~SharedImage()
{
    if (m_surface != nullptr) {
        // Finishing ends cairo's use of the pixels even if another reference to the surface
        // remains, so it must precede shmdt.
        cairo_surface_finish(m_surface);
        cairo_surface_destroy(m_surface);
    }
    // The server handles the requests in order: what was put is read
    // before the segment goes.
    if (m_gc != 0)
        xcb_free_gc(m_conn, m_gc);
    if (m_segment != 0)
        xcb_shm_detach(m_conn, m_segment);
    if (m_gc != 0 || m_segment != 0)
        xcb_flush(m_conn);
    if (m_memory != nullptr)
        ::shmdt(m_memory);
}

void SharedImage::waitUntilRead()
{
    // Equal counters spare the round trip.
    if (m_puts_read == m_puts)
        return;
    // Any reply comes after the puts before it were handled.
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    m_puts_read = m_puts;
}

bool SharedImage::takeCompletion(std::uint32_t segment)
{
    if (segment != m_segment)
        return false;
    // Completions come in the order of the puts.
    if (m_puts_read < m_puts)
        ++m_puts_read;
    return true;
}

void SharedImage::put(xcb_drawable_t drawable, const Rect& area)
{
    // Clipping keeps the coordinates non-negative for the unsigned casts below: x -10 with width
    // 50 becomes x 0 with width 40.
    const Rect part = intersect(area, Rect{0, 0, m_size.width, m_size.height});
    if (part.empty())
        return;
    // A GC fits only drawables of the same root and depth, so a change of drawable makes a new
    // one.
    if (m_gc == 0 || m_gc_drawable != drawable) {
        if (m_gc != 0)
            xcb_free_gc(m_conn, m_gc);
        m_gc = xcb_generate_id(m_conn);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(m_conn, m_gc, drawable, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_gc_drawable = drawable;
    }
    // Cairo may hold back drawing; the flush brings it into the memory before the server reads.
    cairo_surface_flush(m_surface);
    // The request is only queued here, not flushed. The 1 asks for the completion event.
    xcb_shm_put_image(m_conn, drawable, m_gc, static_cast<std::uint16_t>(m_size.width),
                      static_cast<std::uint16_t>(m_size.height), static_cast<std::uint16_t>(part.x),
                      static_cast<std::uint16_t>(part.y), static_cast<std::uint16_t>(part.width),
                      static_cast<std::uint16_t>(part.height), static_cast<std::int16_t>(part.x),
                      static_cast<std::int16_t>(part.y), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, m_segment, 0);
    ++m_puts;
}

}  // namespace platform::window
