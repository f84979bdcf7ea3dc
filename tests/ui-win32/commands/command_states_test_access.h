#pragma once
// The kept state of one command, as the menus are given it.
#include "ui-win32/commands/qelscorewindow_menus.h"

#include <cstdint>

struct Command_states_test_access {
    // A command without a kept state is enabled.
    static bool enabled(const Command_states& states, std::int32_t id)
    {
        const auto it = states.m_states.find(id);
        return it == states.m_states.end() || it->second.enabled;
    }
    static bool checked(const Command_states& states, std::int32_t id)
    {
        const auto it = states.m_states.find(id);
        return it != states.m_states.end() && it->second.checked;
    }
};
