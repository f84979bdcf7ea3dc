/*
 * Runs one media session at a time and turns its callbacks into player states and window messages.
 * openUrl closes the previous session, makes a new one through the factory and starts it opening;
 * the session's threads then report through onOpened and onEvent, which pass events to the
 * features and move the state on. m_mutex guards the session, the features and the state changes,
 * while m_close_mutex guards just the close confirmation, so that it can arrive while m_mutex is
 * held elsewhere. Closing gives up m_mutex while it waits, because the session's handlers need it.
 */
#include "playback/video/mf_player.h"

#include "text/text_convert.h"

#include <new>

namespace video {

namespace ev = platform::media::event;

// The options are copied into the factory, so the caller's object may go away and each open gets
// the same ones.
SessionFactory mediaSessionFactory(const platform::media::SessionOptions& options)
{
    return [options](platform::media::SessionListener& listener) {
        return platform::media::createMediaSession(listener, options);
    };
}

// A number that is no FeatureKind falls out of the switch and gives kInvalidArgument, with *out
// left as it was.
Result createFeature(int kind, std::unique_ptr<IPlayerFeature>* out)
{
    if (!out)
        return kNotImplemented;
    try {
        switch (static_cast<FeatureKind>(kind)) {
        case FeatureKind::audio:
            *out = std::make_unique<PlayerAudio>();
            return kOk;
        case FeatureKind::video:
            *out = std::make_unique<PlayerVideo>();
            return kOk;
        case FeatureKind::seeking:
            *out = std::make_unique<PlayerSeeking>();
            return kOk;
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return kInvalidArgument;
}

MFPlayer::MFPlayer(PlayerWindow* window, SessionFactory factory) : m_factory(std::move(factory)), m_window(window) {}

Result MFPlayer::createPlayer(PlayerWindow* window, std::unique_ptr<MFPlayer>* out, SessionFactory factory)
{
    if (!out)
        return kPointerRequired;
    std::unique_ptr<MFPlayer> player;
    try {
        // The constructor is private, so std::make_unique could not call it.
        player.reset(new MFPlayer(window, std::move(factory)));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    // Each feature goes into the slot of its kind. play() and pause() cast slot 2 to PlayerSeeking
    // without a check, so this order must hold. If one fails, the half-built player is destroyed
    // and *out stays untouched.
    for (int kind = 0; kind < 3; ++kind) {
        const Result result = createFeature(kind, &player->m_features[static_cast<std::size_t>(kind)]);
        if (failed(result))
            return result;
    }
    *out = std::move(player);
    return kOk;
}

MFPlayer::~MFPlayer()
{
    if (m_state.load() != PlayerState::shut_down)
        shutdown();
}

void MFPlayer::post(std::uint32_t message, std::intptr_t first, std::intptr_t second)
{
    if (m_window)
        m_window->post(message, first, second);
}

// The state is stored before the message is posted, so a window that reacts by asking finds this
// state or a later one.
void MFPlayer::setState(PlayerState state, bool notify)
{
    m_state.store(state);
    if (notify)
        post(kStateMessage, static_cast<std::intptr_t>(state), 0);
}

// Sets the state to closed but leaves m_session in place; the next openUrl or shutdown closes it.
// The window gets the error message and no state message.
void MFPlayer::fail(Result result)
{
    m_state.store(PlayerState::closed);
    post(kErrorMessage, static_cast<std::intptr_t>(result), 0);
}

// Success means that opening has begun, not that the film can play: the ready state comes later
// through onEvent.
Result MFPlayer::openUrl(const char16_t* url)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    if (m_state.load() == PlayerState::shut_down)
        return kShutDown;
    if (!url)
        return kPointerRequired;
    if (m_state.load() == PlayerState::opening) {
        cancelOpenLocked();
        m_state.store(PlayerState::closed);
    }
    Result result = closeSession(lock);
    if (failed(result))
        return result;
    std::string path;
    const char16_t* end = url;
    while (*end)
        ++end;
    if (!utf16ToUtf8(url, end, path))
        return kInvalidArgument;
    try {
        // Stored before open() is called, because the handlers recognise the current session by
        // comparing its address with m_session.
        m_session = m_factory(*this);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (!m_session)
        return kFail;
    // The lock is held until the state is set, so a handler on a session thread cannot change the
    // state first and have it overwritten with opening.
    result = m_session->open(path);
    if (succeeded(result))
        m_state.store(PlayerState::opening);
    return result;
}

Result MFPlayer::cancelOpen()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return cancelOpenLocked();
}

// The caller holds m_mutex. Does nothing unless an open is under way, and returns kOk either way.
Result MFPlayer::cancelOpenLocked()
{
    if (m_state.load() == PlayerState::opening && m_session) {
        m_session->cancelOpen();
        m_state.store(PlayerState::closed);
    }
    return kOk;
}

Result MFPlayer::play()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // After a shutdown the feature slots are empty, so this test has to come before slot 2 is
    // used.
    if (m_state.load() == PlayerState::shut_down)
        return kShutDown;
    auto* seeking = static_cast<PlayerSeeking*>(m_features[2].get());
    const Result result = seeking->start();
    // No state message is posted for a direct call; the caller has the result.
    if (succeeded(result))
        m_state.store(PlayerState::started);
    return result;
}

Result MFPlayer::pause()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_state.load() == PlayerState::shut_down)
        return kShutDown;
    auto* seeking = static_cast<PlayerSeeking*>(m_features[2].get());
    const Result result = seeking->pause();
    if (succeeded(result))
        m_state.store(PlayerState::paused);
    return result;
}

// The session goes before the features, since its threads call them. A second call finds the state
// shut_down and returns kOk; a failed close is still returned, after everything has been released.
Result MFPlayer::shutdown()
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    if (m_state.load() == PlayerState::shut_down)
        return kOk;
    cancelOpenLocked();
    const Result result = closeSession(lock);
    // Set before the lock may be released below, so that calls arriving in between are refused.
    m_state.store(PlayerState::shut_down);
    if (m_session) {
        // The close failed: the session still ends before the features it
        // calls go away, its threads joined outside the lock.
        std::unique_ptr<MediaSession> left = std::move(m_session);
        lock.unlock();
        left.reset();
        lock.lock();
    }
    for (std::unique_ptr<IPlayerFeature>& feature : m_features)
        feature.reset();
    return result;
}

Result MFPlayer::getState(int* state)
{
    if (!state)
        return kPointerRequired;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    *state = static_cast<int>(m_state.load());
    return kOk;
}

// lock must be this thread's one hold on the recursive mutex: unlock() gives up a single level,
// and a second would keep the session's handlers out during the wait. Members can change while it
// is released.
Result MFPlayer::closeSession(std::unique_lock<std::recursive_mutex>& lock)
{
    // The features let go of the session first, as PlayerAudio keeps plain pointers to it.
    for (std::unique_ptr<IPlayerFeature>& feature : m_features) {
        if (!feature)
            continue;
        const Result result = feature->reset();
        if (failed(result))
            return result;
    }
    if (!m_session)
        return kOk;
    {
        // Cleared before close() is called, since the confirmation may come at once from another
        // thread.
        std::lock_guard<std::mutex> close(m_close_mutex);
        m_close_signalled = false;
    }
    // On failure the session stays in m_session, where shutdown() picks it up.
    const Result result = m_session->close();
    if (failed(result))
        return result;
    // With m_session empty, onEvent ignores further events of the old session apart from the close
    // signal. m_closing lets onOpened still recognise it, and is used for comparing addresses, not
    // for calls.
    std::unique_ptr<MediaSession> closing = std::move(m_session);
    m_closing = closing.get();
    // The session's handler needs the lock to confirm the close; the
    // session's own threads end with it, outside the lock too.
    lock.unlock();
    {
        std::unique_lock<std::mutex> close(m_close_mutex);
        // The flag makes this return at once if the confirmation came first, and guards against
        // spurious wake-ups. When the time runs out the session is destroyed all the same.
        m_close_event.wait_for(close, kCloseWait, [this] { return m_close_signalled; });
    }
    closing.reset();
    lock.lock();
    m_closing = nullptr;
    return kOk;
}

// The first feature that accepts the kind of stream decides its branch; none is returned when no
// feature wants it.
platform::media::Branch MFPlayer::onStream(MediaSession& session, const platform::media::StreamOffer& offer)
{
    (void)session;
    // The features' branch choice reads nothing that changes: no lock.
    for (const std::unique_ptr<IPlayerFeature>& feature : m_features) {
        platform::media::Branch branch = platform::media::Branch::none;
        if (feature && succeeded(feature->addBranch(offer.kind, branch)))
            return branch;
    }
    return platform::media::Branch::none;
}

void MFPlayer::onOpened(MediaSession& session, Result status)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A cancelled open reports from the session being closed too; the
    // state is then already that of the next open.
    const bool current = &session == m_session.get();
    if (status == kAborted && (current || &session == m_closing)) {
        post(kNoteMessage, kNoteCancelled, 0);
        if (current)
            m_state.store(PlayerState::closed);
        post(kStateMessage, static_cast<std::intptr_t>(PlayerState::closed), 0);
        return;
    }
    if (!current)
        return;
    // A successful open changes nothing here, as the state waits for the topology to be ready.
    if (failed(status)) {
        fail(status);
    }
}

void MFPlayer::onEvent(MediaSession& session, const SessionEvent& event)
{
    // Signalled before m_mutex is taken and before the session is checked: by then closeSession
    // may have emptied m_session, and the check would drop the event it is waiting for.
    if (event.type == ev::kClosed) {
        std::lock_guard<std::mutex> close(m_close_mutex);
        m_close_signalled = true;
        m_close_event.notify_all();
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (&session != m_session.get() || m_state.load() == PlayerState::shut_down)
        return;
    Result result = event.status;
    // Every feature sees the event, even one with a failed status. The first failure is kept: the
    // event's own status, or else the earliest failing answer.
    for (const std::unique_ptr<IPlayerFeature>& feature : m_features) {
        const Result answer = feature->onSessionEvent(event.type, event.status, event);
        if (failed(answer) && succeeded(result))
            result = answer;
    }
    if (succeeded(event.status)) {
        switch (event.type) {
        case ev::kEnded:
            setState(PlayerState::ended, true);
            break;
        case ev::kTopologyStatus:
            if (static_cast<std::uint32_t>(event.value) == platform::media::kTopologyReady) {
                // The features attach to the session here. Ready is announced just when all of
                // them, and the event handling before, succeeded.
                for (const std::unique_ptr<IPlayerFeature>& feature : m_features) {
                    const Result answer = feature->onTopologyReady(session);
                    if (failed(answer) && succeeded(result))
                        result = answer;
                }
                if (succeeded(result))
                    setState(PlayerState::ready, true);
            }
            break;
        case ev::kBufferingStarted:
            setState(PlayerState::buffering, true);
            break;
        case ev::kBufferingStopped:
            setState(PlayerState::started, true);
            break;
        case kVolumeChangedEvent:
            post(kNoteMessage, kNoteVolume, 0);
            break;
        default:
            break;
        }
    }
    // Runs after the switch, so an ended event with a failing feature posts the ended state first,
    // then the error, and leaves the state closed.
    if (failed(result))
        fail(result);
}

// Takes no lock: m_window is set by the constructor and not changed afterwards.
void MFPlayer::onFrame(MediaSession& session)
{
    (void)session;
    if (m_window)
        m_window->invalidate();
}

}  // namespace video
