#include "ui-win32/video/qelvideoview.h"

#include "platform/graphics/gfx_canvas.h"
#include "playback/video/player_codes.h"
#include "playback/video/video_engine.h"

namespace win = platform::window;

namespace {

// Posted to the view when the player has a new frame.
constexpr std::uint32_t kMsgRepaintVideo = win::kUserMessage + 63;
constexpr int kViewStateClosed = int(video::SessionState::closed);
constexpr int kViewStateOpening = int(video::SessionState::opening);
constexpr int kViewStateReady = int(video::SessionState::ready);

void ignoreVideoState(void*, int) {}

}  // namespace

QelVideoView::QelVideoView(std::function<void()> onReady) : m_on_ready(std::move(onReady)) {}

QelVideoView::~QelVideoView()
{
    destroy();
}

bool QelVideoView::create(win::Window& parent, const win::Rect& frame, std::function<void(const win::KeyEvent&)> keys)
{
    m_keys = std::move(keys);
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = &parent;
    options.title = "video-view";
    options.frame = frame;
    m_window = parent.display().createWindow(options, this);
    if (!m_window)
        return false;
    m_port = parent.display().messagePort();
    m_id = m_window->id();
    if (!m_session)
        if (video::VideoEngine* engine = video::videoEngine())
            m_session = engine->createSession();
    if (m_session) {
        m_session->attachWindow(this);
        m_session->setStateCallback(&ignoreVideoState, nullptr);
        m_last_state = m_session->getState();
    }
    return true;
}

void QelVideoView::destroy()
{
    // The session first: its player stops posting to a window that goes.
    if (std::unique_ptr<video::VideoSession> session = std::move(m_session))
        session->close();
    m_window.reset();
    m_port.reset();
}

bool QelVideoView::post(std::uint32_t message, std::intptr_t first, std::intptr_t second)
{
    const std::shared_ptr<win::MessagePort> port = m_port;
    return port && port->post(m_id, {message, first, second});
}

void QelVideoView::invalidate()
{
    post(kMsgRepaintVideo, 0, 0);
}

void QelVideoView::onPaint(win::Window& window, win::PaintContext& paint)
{
    const win::Size size = window.size();
    // Black where no frame lies: no film yet, or the bars beside one of
    // another shape; an unpainted child would show what lay under it.
    paint.canvas.clear(platform::gfx::kOpaqueBlack);
    if (m_session)
        m_session->paint(paint.canvas, size.width, size.height);
}

void QelVideoView::onResize(win::Window& window, win::Size size)
{
    if (!m_session)
        return;
    m_session->naturalWidth();
    m_session->naturalHeight();
    m_session->resize(size.width, size.height);
    window.invalidateAll();
}

void QelVideoView::onKey(win::Window&, const win::KeyEvent& event)
{
    if (m_keys)
        m_keys(event);
}

void QelVideoView::onMessage(win::Window& window, const win::Message& message)
{
    if (message.number == kMsgRepaintVideo) {
        window.invalidateAll();
        return;
    }
    if (message.number != video::kStateMessage || !m_session)
        return;
    // The error and note messages are taken and have no effect.
    const int state = m_session->getState();
    // Opening may be seen on the way from closed to ready.
    const bool opened =
        (m_last_state == kViewStateClosed || m_last_state == kViewStateOpening) && state == kViewStateReady;
    m_last_state = state;
    window.invalidateAll();
    if (opened && m_on_ready)
        m_on_ready();
}
