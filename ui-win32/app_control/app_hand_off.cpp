/*
 * Owns the listener and the thread that waits on it. The thread uses the listener without a lock,
 * so publish() must come before startThread(), and the listener may go only after stopThread() has
 * joined the thread.
 */
#include "ui-win32/app_control/app_hand_off.h"

#include <utility>

App_hand_off::~App_hand_off()
{
    stopThread();
}

bool App_hand_off::publish(ustring_view product, ustring_view major)
{
    m_listener = Hand_off_listener::publish(product, major);
    return m_listener != nullptr;
}

void App_hand_off::poll(const std::function<void(Hand_off_message&&)>& received)
{
    if (m_listener)
        m_listener->poll(received);
}

void App_hand_off::startThread(std::function<void()> activity)
{
    if (!m_listener || m_thread.isStarted())
        return;
    m_thread.start("HandOff", [this, activity = std::move(activity)]() -> std::uint32_t {
        while (m_listener->waitForActivity())
            activity();
        return 0;
    });
}

void App_hand_off::stopThread()
{
    // close() stops the thread before the listener goes.
    if (!m_listener || !m_thread.isStarted())
        return;
    // Ends the wait first; joining a thread still asleep in waitForActivity() would never return.
    m_listener->stopWaiting();
    m_thread.join(platform::kWaitForever);
}

void App_hand_off::close()
{
    stopThread();
    m_listener.reset();
}
