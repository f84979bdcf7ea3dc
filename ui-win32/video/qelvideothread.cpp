/*
 * Runs one thread that makes, serves and destroys the video windows, so their display connection
 * is used from that thread's loop. Another thread first puts a window object in the shared map
 * with offerVideoWindow, then posts its address; the listener trades the address for the owning
 * pointer and creates the window. Start waits until the message port is published or the display
 * has failed to open, and the port under m_lock is what post and running go by. Stopping posts an
 * end message, which closes the windows before the loop quits, and then joins the thread.
 */
#include "ui-win32/video/qelvideothread.h"

#include "ui-win32/video/qelvideowindow.h"
#include "util/log.h"

#include <algorithm>
#include <map>
#include <string>

namespace win = platform::window;

namespace {

// Ends the thread's loop once its windows are closed.
constexpr std::uint32_t kMsgEndVideoThread = win::kUserMessage + 66;
constexpr std::uint32_t kVideoStopWaitMs = 10000;
constexpr std::int32_t kLogVideoThread = 2;

std::mutex& offerLock()
{
    static std::mutex lock;
    return lock;
}

// Keyed by address, with the owning pointer as the value: while an entry exists its object lives,
// so no other object can come to have the same address.
std::map<const QelVideoWindow*, std::shared_ptr<QelVideoWindow>>& offered()
{
    static std::map<const QelVideoWindow*, std::shared_ptr<QelVideoWindow>> windows;
    return windows;
}

// An offer can be taken once. A second message with the same address, or one that arrives after a
// withdrawal, gets null.
std::shared_ptr<QelVideoWindow> takeOffered(std::intptr_t address)
{
    std::lock_guard hold(offerLock());
    auto& windows = offered();
    const auto it = windows.find(reinterpret_cast<const QelVideoWindow*>(address));
    if (it == windows.end())
        return nullptr;
    std::shared_ptr<QelVideoWindow> window = std::move(it->second);
    windows.erase(it);
    return window;
}

}  // namespace

// Has to come before the create message is posted, or the thread may look up the address and find
// nothing.
void offerVideoWindow(const std::shared_ptr<QelVideoWindow>& window)
{
    std::lock_guard hold(offerLock());
    offered()[window.get()] = window;
}

void withdrawVideoWindow(const QelVideoWindow* window)
{
    std::lock_guard hold(offerLock());
    offered().erase(window);
}

QelVideoThreadListener::~QelVideoThreadListener()
{
    closeAll();
}

bool QelVideoThreadListener::filterMessage(const win::Message& message)
{
    if (message.number == kMsgCreateVideoWindow) {
        // Only an object offered and not withdrawn: the address alone is
        // never trusted.
        std::shared_ptr<QelVideoWindow> window = takeOffered(message.second);
        // A window that could not be created is not kept; the pointer taken from the map is
        // dropped when this branch ends.
        if (window && window->createOn(m_display))
            m_windows.push_back(std::move(window));
        return true;
    }
    if (message.number == kMsgDestroyVideoWindow) {
        // The address is only compared with the windows in the list and not followed, so a second
        // destroy message for the same window does nothing.
        const auto it = std::find_if(m_windows.begin(), m_windows.end(), [&](const auto& window) {
            return reinterpret_cast<std::intptr_t>(window.get()) == message.second;
        });
        if (it != m_windows.end()) {
            // Moved out before the erase so that the object lives until destroyOnThread has
            // returned.
            std::shared_ptr<QelVideoWindow> window = std::move(*it);
            m_windows.erase(it);
            window->destroyOnThread();
        }
        return true;
    }
    return false;
}

void QelVideoThreadListener::closeAll()
{
    // The list is emptied before any window is destroyed, so a further call, such as the one from
    // the destructor, finds nothing left to do.
    std::vector<std::shared_ptr<QelVideoWindow>> windows = std::move(m_windows);
    m_windows.clear();
    for (const auto& window : windows)
        window->destroyOnThread();
}

QelVideoThread::~QelVideoThread()
{
    stop();
}

bool QelVideoThread::start(const char* displayName)
{
    if (running())
        return true;
    m_started.reset();
    m_start_failed = false;
    // Copied because the thread reads the name on its own time. A null and an empty name both
    // reach the thread as null.
    const std::string name = displayName != nullptr ? displayName : "";
    const bool started =
        m_thread.start("Video", [this, name] { return videoThreadMain(name.empty() ? nullptr : name.c_str()); });
    if (!started)
        return false;
    // The thread sets this event on success and on failure alike, so the wait ends either way and
    // the flag tells which it was.
    m_started.wait();
    std::lock_guard hold(m_lock);
    return !m_start_failed;
}

std::uint32_t QelVideoThread::videoThreadMain(const char* displayName)
{
    std::string error;
    std::unique_ptr<win::Display> display = win::Display::open(displayName, error);
    if (!display) {
        logMessage(1, u"Video thread: no display: %S", error.c_str());
        {
            std::lock_guard hold(m_lock);
            m_start_failed = true;
        }
        m_started.set();
        return 1;
    }
    // Declared after the display and so destroyed before it: the windows go while their connection
    // is still open.
    QelVideoThreadListener listener(*display);
    display->setThreadMessageHandler([&](const win::Message& message) {
        if (message.number == kMsgEndVideoThread) {
            listener.closeAll();
            display->quit(0);
            return;
        }
        listener.filterMessage(message);
    });
    {
        std::lock_guard hold(m_lock);
        // The port is published before the event is set, so a post made right after a successful
        // start finds it.
        m_port = display->messagePort();
    }
    m_started.set();
    logMessage(kLogVideoThread, u"Video thread: running");
    const int code = display->run();
    // Covers a loop that ended in some other way than through the end message.
    listener.closeAll();
    {
        std::lock_guard hold(m_lock);
        m_port.reset();
    }
    logMessage(kLogVideoThread, u"Video thread: ended");
    return std::uint32_t(code);
}

bool QelVideoThread::post(std::uint32_t message, std::intptr_t first, std::intptr_t second)
{
    std::shared_ptr<win::MessagePort> port;
    {
        std::lock_guard hold(m_lock);
        // The port is copied under the lock and used outside it; the shared pointer keeps it alive
        // even if the thread drops its own meanwhile. Window id 0 addresses the thread, not a
        // window.
        port = m_port;
    }
    return port && port->post(0, {message, first, second});
}

void QelVideoThread::stop()
{
    if (!m_thread.isStarted() || m_thread.hasEnded()) {
        // A thread that has already ended by itself still has to be joined.
        if (m_thread.isStarted())
            m_thread.join(0);
        return;
    }
    post(kMsgEndVideoThread, 0, 0);
    // After ten seconds the thread is let go, so that a stuck player cannot hold up the shut-down
    // for ever.
    if (!m_thread.join(kVideoStopWaitMs)) {
        logMessage(1, u"Video thread: did not end in time");
        m_thread.detach();
    }
}

bool QelVideoThread::running() const
{
    std::lock_guard hold(m_lock);
    return m_port != nullptr;
}
