#pragma once
// A second display on its own thread that owns a selection with a text (and
// any further named targets) and serves it from its loop until the object
// goes (at most 20 s).

#include "platform/window/window.h"
#include "platform/window/window_selection.h"

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace window_tests {

inline constexpr std::uint32_t kOwnerLifeMs = 20000;

class OwnerThread {
public:
    OwnerThread(const std::string& display_name, platform::window::SelectionName name, std::string text,
                std::vector<platform::window::SelectionTarget> targets = {})
    {
        std::promise<bool> ready;
        std::future<bool> owned = ready.get_future();
        m_thread = std::thread(
            [this, display_name, name, text = std::move(text), targets = std::move(targets), &ready]() mutable {
                std::string error;
                std::unique_ptr<platform::window::Display> display =
                    platform::window::Display::open(display_name.c_str(), error);
                if (!display) {
                    ready.set_value(false);
                    return;
                }
                ready.set_value(platform::window::setSelectionData(*display, name, text, targets));
                display->runUntil([this] { return m_stop.load(); }, kOwnerLifeMs);
            });
        m_owned = owned.get();
    }
    ~OwnerThread()
    {
        m_stop = true;
        m_thread.join();
    }
    bool owned() const { return m_owned; }

private:
    std::atomic<bool> m_stop{false};
    bool m_owned = false;
    std::thread m_thread;
};

}  // namespace window_tests
