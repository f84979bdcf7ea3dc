#pragma once
// The score windows the application object knows, and which of them is the
// main window. Any thread: the set has its own lock.

#include "util/app_services.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <vector>

class QelAppWindow;

class App_window_set {
public:
    // Null is ignored. True when the window was added.
    bool add(QelAppWindow* window);
    void remove(QelAppWindow* window);
    std::size_t size() const;
    // A copy of the set, taken under its lock, in set order.
    std::vector<QelAppWindow*> snapshot() const;

    void setMainWindow(Window_handle window);
    // The main window while it is still registered, else kNoWindow.
    Window_handle mainWindow() const;
    // The registered window whose frame is the main window, else the first.
    QelAppWindow* mainEntry() const;

private:
    std::atomic<Window_handle> m_main_window{kNoWindow};
    // Ordered by address.
    std::set<QelAppWindow*> m_windows;
    mutable std::mutex m_lock;
};
