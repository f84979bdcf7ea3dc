/*
 * Keeps the session and window that show the picture, works out which part of it is visible, and
 * paints the latest frame. Placing the picture just computes the source rectangle and invalidates
 * the window; drawing happens later in paintFrame. One non-recursive mutex guards the fields, so a
 * method holding it must not call another that locks. The window and zoom outlive reset and apply
 * again to the next topology.
 */
#include "playback/video/player_video.h"

#include "platform/graphics/gfx_canvas.h"

#include <cmath>

namespace video {

namespace {

constexpr platform::gfx::Argb kBorderColour = platform::gfx::kOpaqueBlack;

}  // namespace

Result PlayerVideo::addBranch(StreamKind kind, Branch& branch)
{
    if (kind != StreamKind::video)
        return kInvalidMediaType;
    // The renderer class identifiers choose nothing here: the branch is ours.
    branch = Branch::video;
    return kOk;
}

Result PlayerVideo::onTopologyReady(MediaSession& session)
{
    // Called before locking, because reset takes the same mutex and would deadlock under it.
    reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (session.hasVideo())
        m_display = &session;
    if (m_display && m_window)
        placePicture();
    return kOk;
}

Result PlayerVideo::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_display = nullptr;
    return kOk;
}

Result PlayerVideo::hasVideo(bool* has)
{
    if (!has)
        return kPointerRequired;
    std::lock_guard<std::mutex> lock(m_mutex);
    *has = m_display != nullptr;
    return kOk;
}

Result PlayerVideo::setVideoWindow(PlayerWindow* window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = window;
    if (m_display && m_window)
        placePicture();
    return kOk;
}

Result PlayerVideo::setZoom(float zoom)
{
    // Written as a negation so that NaN is refused along with values below 1.
    if (!(zoom >= 1.0f))
        return kInvalidArgument;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoom = zoom;
    placePicture();
    return kOk;
}

void PlayerVideo::placePicture()
{
    if (!m_display || !m_window)
        return;
    if (m_zoom == 1.0f) {
        m_source = NormalisedRect{};
    } else {
        const float border = 0.5f - 0.5f / m_zoom;
        m_source = NormalisedRect{border, border, 1 - border, 1 - border};
    }
    // Runs under the lock, so the window must not paint from inside this call: paintFrame takes
    // the same mutex.
    m_window->invalidate();
}

Result PlayerVideo::repaint()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_display && m_window)
        m_window->invalidate();
    return kOk;
}

Result PlayerVideo::setRendererClassA(const RendererClass& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_class_a = id;
    return kOk;
}

Result PlayerVideo::setRendererClassB(const RendererClass& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_class_b = id;
    return kOk;
}

Result PlayerVideo::getNativeVideoSize(PictureSize* size, PictureSize* aspect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_display || !m_window)
        return kOk;
    platform::media::VideoFrame frame;
    // With no frame yet the result is still kOk and the outputs stay untouched, so callers should
    // initialise them.
    if (!m_display->lastFrame(frame))
        return kOk;
    if (size)
        *size = PictureSize{frame.width, frame.height};
    // Just the ratio of these two numbers matters: 720x576 with pixel aspect 16:15 gives
    // 11520x8640, which is 4:3.
    if (aspect)
        *aspect = PictureSize{frame.width * frame.aspect_numerator, frame.height * frame.aspect_denominator};
    return kOk;
}

NormalisedRect PlayerVideo::sourceRect() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source;
}

bool PlayerVideo::paintFrame(platform::gfx::Canvas& canvas, int width, int height)
{
    platform::media::VideoFrame frame;
    NormalisedRect source;
    {
        // Frame and source are taken together under the lock; the slower drawing then runs without
        // it and doesn't hold up other threads.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_display || !m_display->lastFrame(frame))
            return false;
        source = m_source;
    }
    if (width <= 0 || height <= 0)
        return false;
    canvas.save();
    canvas.clipRect(0, 0, width, height);
    canvas.clear(kBorderColour);
    // Opaque words for the canvas: the frame's x bytes become alpha 255.
    for (std::uint32_t& pixel : frame.pixels)
        pixel |= 0xFF000000u;
    const auto image = platform::gfx::Image::fromPixels(frame.width, frame.height, std::move(frame.pixels));
    if (!image) {
        // Balances the save above, so that a failure leaves the canvas state as it was.
        canvas.restore();
        return false;
    }
    // The shown part's size in square pixels, fitted into the window.
    const double partWidth = (source.right - source.left) * frame.width * frame.aspect_numerator /
                             static_cast<double>(frame.aspect_denominator);
    const double partHeight = (source.bottom - source.top) * frame.height;
    // The smaller scale fits both sides. A 640x480 frame with square pixels in a 1280x720 window
    // gets min(2, 1.5) = 1.5, so 960x720 at x 160, y 0.
    const double fit = std::min(width / partWidth, height / partHeight);
    const double shownWidth = partWidth * fit;
    const double shownHeight = partHeight * fit;
    const double x = (width - shownWidth) / 2;
    const double y = (height - shownHeight) / 2;
    canvas.clipRect(x, y, shownWidth, shownHeight);
    // The whole picture, placed so that its shown part covers the rectangle.
    const double wholeWidth = shownWidth / (source.right - source.left);
    // At zoom 2 that example has a whole picture of 1920x1440 drawn at -320, -360; the clip cuts
    // off what lies outside the shown rectangle.
    const double wholeHeight = shownHeight / (source.bottom - source.top);
    // Reduced, the smoothing filter costs ten times the nearest pixel (a
    // 1080p frame into 720p: 46 ms against 5 ms), more than a frame lasts.
    const bool reduced = wholeWidth < frame.width || wholeHeight < frame.height;
    canvas.drawImage(*image, x - source.left * wholeWidth, y - source.top * wholeHeight, wholeWidth, wholeHeight,
                     reduced ? platform::gfx::Filter::fast : platform::gfx::Filter::good);
    canvas.restore();
    return true;
}

}  // namespace video
