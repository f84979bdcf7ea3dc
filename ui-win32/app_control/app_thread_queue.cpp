/*
 * Two queues under one lock. Only post() sets the signal, so a handed-over path must be pushed
 * before the message that stands for it is posted.
 */
#include "ui-win32/app_control/app_thread_queue.h"

#include <utility>

void App_thread_queue::post(const QelThreadMessage& message)
{
    {
        std::lock_guard lock(m_lock);
        m_messages.push_back(message);
    }
    // Several posts may leave the event set once, so a woken loop has to take until nothing is
    // left.
    m_signal.set();
}

void App_thread_queue::pushHandedPath(ustring path)
{
    std::lock_guard lock(m_lock);
    m_handed_paths.push_back(std::move(path));
}

bool App_thread_queue::take(QelThreadMessage& out)
{
    std::lock_guard lock(m_lock);
    if (m_messages.empty())
        return false;
    out = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

ustring App_thread_queue::takeHandedPath()
{
    std::lock_guard lock(m_lock);
    if (m_handed_paths.empty())
        return {};
    ustring path = std::move(m_handed_paths.front());
    m_handed_paths.pop_front();
    return path;
}
