/*
 * Wraps a player in a session interface that works in seconds, UTF-8 paths and plain success
 * flags, and keeps the one global engine that creates such sessions. attachWindow creates the
 * player and fetches its video, audio and seeking features, so it has to precede openFile.
 * Playback calls first pass through readyPlayerState, then drive the seeking feature and the
 * player. close drops the features before it shuts the player down.
 */
#include "playback/video/video_engine.h"

#include "platform/graphics/gfx_canvas.h"
#include "text/text_convert.h"

#include <array>
#include <cmath>
#include <cstring>

namespace video {

namespace {

std::unique_ptr<VideoEngine> g_engine;

}  // namespace

void VideoSession::paint(platform::gfx::Canvas& canvas, int width, int height)
{
    (void)canvas;
    (void)width;
    (void)height;
}

void VideoSession::resize(int width, int height)
{
    (void)width;
    (void)height;
}

void VideoSession::hookA() {}

VideoSessionMMF::VideoSessionMMF(SessionFactory factory) : m_factory(std::move(factory)) {}

VideoSessionMMF::~VideoSessionMMF() = default;

bool VideoSessionMMF::openFile(const char* path)
{
    if (!path || !*path || !m_player)
        return false;
    ustring wide;
    if (!utf8ToWide(std::string_view(path, std::strlen(path)), wide))
        return false;
    // Too long a path is refused rather than cut. The zeroed buffer has one unit more than the
    // limit, so the copy stays terminated.
    if (wide.size() > kMaxPathUnits)
        return false;
    std::array<char16_t, kMaxPathUnits + 1> buffer{};
    std::copy(wide.begin(), wide.end(), buffer.begin());
    return succeeded(m_player->openUrl(buffer.data()));
}

bool VideoSessionMMF::attachWindow(PlayerWindow* window)
{
    if (failed(MFPlayer::createPlayer(window, &m_player, m_factory)))
        return false;
    if (failed(m_player->getFeature(&m_video)) || failed(m_player->getFeature(&m_audio)) ||
        failed(m_player->getFeature(&m_seeking)))
        return false;
    if (failed(m_video->setVideoWindow(window)))
        return false;
    // Set after every step has succeeded; paint draws nothing while the paint window is null.
    m_attached_window = window;
    m_paint_window = window;
    return true;
}

bool VideoSessionMMF::close()
{
    if (!m_player)
        return false;
    // The features come from the player, so their pointers go before it does. The other methods
    // test them for null and then report failure or 0.
    m_video = nullptr;
    m_audio = nullptr;
    m_seeking = nullptr;
    if (failed(m_player->shutdown()))
        return false;
    m_player.reset();
    return true;
}

int VideoSessionMMF::getState()
{
    if (!m_player)
        return static_cast<int>(SessionState::closed);
    int state = 0;
    if (failed(m_player->getState(&state)))
        return static_cast<int>(SessionState::closed);
    // Session states are numbered one above the player's, so player state 2 is reported as 3.
    return state + 1;
}

// Gives the player state from ready to ended, otherwise -1, relying on the order of the
// enumerators. A result of 0 or more also guarantees that the player and seeking pointers are set,
// which the callers use without testing again.
int VideoSessionMMF::readyPlayerState()
{
    if (!m_player || !m_seeking)
        return -1;
    int state = 0;
    if (failed(m_player->getState(&state)))
        return -1;
    if (state < static_cast<int>(PlayerState::ready) || state > static_cast<int>(PlayerState::ended))
        return -1;
    return state;
}

void VideoSessionMMF::paint(platform::gfx::Canvas& canvas, int width, int height)
{
    if (!m_paint_window)
        return;
    const int state = getState();
    if (state == static_cast<int>(SessionState::opening) || state == static_cast<int>(SessionState::shut_down)) {
        canvas.save();
        canvas.clipRect(0, 0, width, height);
        canvas.clear(kOpeningFill);
        canvas.restore();
        return;
    }
    // paintFrame belongs to the concrete class and not to the feature interface, hence the cast.
    // After close the pointer is null and nothing is drawn.
    if (auto* video = dynamic_cast<PlayerVideo*>(m_video))
        video->paintFrame(canvas, width, height);
}

void VideoSessionMMF::resize(int width, int height)
{
    (void)width;
    (void)height;
    // The new size isn't needed, since paint receives it each time. Setting the zoom to 1 shows
    // the whole picture again and asks for a repaint.
    if (m_video)
        m_video->setZoom(1.0f);
}

int VideoSessionMMF::naturalWidth()
{
    PictureSize size;
    PictureSize aspect;
    if (!m_video || failed(m_video->getNativeVideoSize(&size, &aspect)))
        return 0;
    // Stays 0 until a frame has arrived, because the call succeeds without writing the size.
    return size.width;
}

int VideoSessionMMF::naturalHeight()
{
    PictureSize size;
    PictureSize aspect;
    if (!m_video || failed(m_video->getNativeVideoSize(&size, &aspect)))
        return 0;
    return size.height;
}

bool VideoSessionMMF::setStateCallback(StateCallback callback, void* context)
{
    (void)callback;
    (void)context;
    return true;
}

bool VideoSessionMMF::setVolume(float volume)
{
    return m_audio && succeeded(m_audio->setChannelVolume(volume));
}

// Converts seconds to units of 100 nanoseconds, cutting off fractions: 1.5 becomes 15000000.
std::int64_t VideoSessionMMF::toUnits(double seconds)
{
    const double units = std::trunc(seconds * 10'000'000.0);
    // NaN fails both comparisons and gives 0, as do values near or beyond the 64-bit range, whose
    // conversion would be undefined.
    if (!(units > -9.2e18 && units < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(units);
}

bool VideoSessionMMF::seekTo(double seconds)
{
    const int state = readyPlayerState();
    if (state < 0)
        return false;
    std::int64_t position = 0;
    m_seeking->getCurrentPosition(&position);
    if (failed(m_seeking->setPosition(toUnits(seconds))))
        return false;
    // The seek starts the session, so when it wasn't playing before, rate 0 holds it at the new
    // position. The state therefore has to be read before the seek.
    if (state != static_cast<int>(PlayerState::started))
        return succeeded(m_seeking->setRate(0.0f));
    return true;
}

bool VideoSessionMMF::playFrom(double seconds, std::int64_t stamp)
{
    (void)stamp;
    if (readyPlayerState() < 0)
        return false;
    // Rate 1 is set again because an earlier seekTo may have left it at 0. A failing step skips
    // the ones after it.
    return succeeded(m_seeking->setPosition(toUnits(seconds))) && succeeded(m_seeking->setRate(1.0f)) &&
           succeeded(m_player->play());
}

bool VideoSessionMMF::play()
{
    if (readyPlayerState() < 0)
        return false;
    return succeeded(m_seeking->setRate(1.0f)) && succeeded(m_player->play());
}

bool VideoSessionMMF::pause()
{
    if (readyPlayerState() < 0)
        return false;
    m_player->pause();
    return true;
}

VideoEngineMMF::VideoEngineMMF(SessionFactory factory) : m_factory(std::move(factory)) {}

std::unique_ptr<VideoSession> VideoEngineMMF::createSession()
{
    // The session gets its own copy of the factory and so doesn't depend on the engine staying
    // alive.
    return std::make_unique<VideoSessionMMF>(m_factory);
}

void createVideoEngine()
{
    // A repeated call keeps the existing engine, so pointers from videoEngine stay valid until
    // destroyVideoEngine.
    if (!g_engine)
        g_engine = std::make_unique<VideoEngineMMF>();
}

void destroyVideoEngine()
{
    g_engine.reset();
}

// The caller borrows the pointer; it is null before creation and after destruction.
VideoEngine* videoEngine()
{
    return g_engine.get();
}

}  // namespace video
