/*
 * Keeps the registered windows in a locked set and the main window's handle in an atomic beside
 * it. The two are not updated together, so mainWindow() and mainEntry() check the handle against a
 * snapshot of the set before they answer.
 */
#include "ui-win32/app_control/app_window_set.h"

#include "ui-win32/application/app_window.h"

bool App_window_set::add(QelAppWindow* window)
{
    if (window == nullptr)
        return false;
    std::lock_guard lock(m_lock);
    // Adding a window twice keeps one entry and still answers true.
    m_windows.insert(window);
    return true;
}

void App_window_set::remove(QelAppWindow* window)
{
    std::lock_guard lock(m_lock);
    m_windows.erase(window);
}

std::size_t App_window_set::size() const
{
    std::lock_guard lock(m_lock);
    return m_windows.size();
}

std::vector<QelAppWindow*> App_window_set::snapshot() const
{
    std::lock_guard lock(m_lock);
    return {m_windows.begin(), m_windows.end()};
}

void App_window_set::setMainWindow(Window_handle window)
{
    m_main_window.store(window);
}

Window_handle App_window_set::mainWindow() const
{
    const Window_handle main = m_main_window.load();
    if (main == kNoWindow)
        return kNoWindow;
    // Only a window that is still registered is still a window.
    for (QelAppWindow* window : snapshot())
        if (window->frameWindow() == main)
            return main;
    return kNoWindow;
}

QelAppWindow* App_window_set::mainEntry() const
{
    const std::vector<QelAppWindow*> windows = snapshot();
    const Window_handle main = m_main_window.load();
    for (QelAppWindow* window : windows)
        if (main != kNoWindow && window->frameWindow() == main)
            return window;
    // The first in set order has the lowest address; it need not be the oldest window.
    return windows.empty() ? nullptr : windows.front();
}
