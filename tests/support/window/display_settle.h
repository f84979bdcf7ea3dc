#pragma once
// Brings a display and its server level without waiting on the clock: the
// server has handled every request sent, the loop every event that came
// back and its idle work, with the paints those asked for drawn. Window
// thread of the display only, outside a modal loop (which runs no idle work)
// and outside the display's own handlers.

#include "platform/window/window.h"

namespace test_support {

inline void settle(platform::window::Display& display)
{
    // Idle work and paints may ask for more (a size taken from the first
    // paint, a bar brought up to date): a few rounds cover what they bring.
    for (int round = 0; round < 3; ++round) {
        display.sync();
        display.dispatch(0);
        bool idled = false;
        // Adding a handler makes idle work due: the loop runs every handler
        // before it would wait.
        const std::uint32_t id = display.addIdleHandler([&] {
            idled = true;
            return false;
        });
        display.runUntil([&] { return idled; }, 20000);
        display.removeIdleHandler(id);
        display.dispatch(0);
    }
    display.sync();
}

}  // namespace test_support
