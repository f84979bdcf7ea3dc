/*
 * Holds the window threads' slots, which have no lock and belong to the main thread, and the
 * windows' links, which have one.
 */
#include "ui-win32/app_control/app_window_threads.h"

#include "ui-win32/app_control/qelappctl_windows.h"

#include <utility>

App_window_threads::App_window_threads() = default;
App_window_threads::~App_window_threads() = default;

void App_window_threads::add(Window_thread_slot slot)
{
    m_slots.push_back(std::move(slot));
}

void App_window_threads::appendEndEvents(std::vector<platform::Event*>& out) const
{
    for (const Window_thread_slot& slot : m_slots)
        out.push_back(slot.ended.get());
}

void App_window_threads::removeEnded(std::size_t index)
{
    m_slots[index].thread->join(platform::kWaitForever);
    // Moves the last slot into the gap, so an event list built earlier no longer matches the
    // slots: with three of them, removing 0 puts slot 2 there.
    m_slots[index] = std::move(m_slots.back());
    m_slots.pop_back();
}

void App_window_threads::joinAll()
{
    for (Window_thread_slot& slot : m_slots)
        slot.thread->join(platform::kWaitForever);
    m_slots.clear();
}

void App_window_threads::keepLink(std::unique_ptr<Score_window_link> link)
{
    std::lock_guard lock(m_links_lock);
    m_links.push_back(std::move(link));
}

Score_window_link* App_window_threads::ownLink() const
{
    Score_window_link* own = nullptr;
    std::lock_guard lock(m_links_lock);
    // Goes through to the end, so the link kept last wins when several match this thread.
    for (const auto& link : m_links)
        if (link->onWindowThread())
            own = link.get();
    return own;
}
