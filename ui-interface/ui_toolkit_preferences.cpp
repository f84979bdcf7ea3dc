/*
 * Keeps flags and integers in separate maps, so one id can hold both independently.
 */
#include "ui-interface/ui_toolkit_preferences.h"

bool UI_preferences::flag(std::int32_t id) const
{
    // Using find instead of [] keeps a read from inserting an entry, which would affect equality.
    const auto it = m_flags.find(id);
    return it != m_flags.end() && it->second;
}

void UI_preferences::setFlag(std::int32_t id, bool value)
{
    m_flags[id] = value;
}

std::int32_t UI_preferences::integer(std::int32_t id) const
{
    const auto it = m_integers.find(id);
    return it != m_integers.end() ? it->second : 0;
}

void UI_preferences::setInteger(std::int32_t id, std::int32_t value)
{
    m_integers[id] = value;
}

void UI_preferences::clear()
{
    m_flags.clear();
    m_integers.clear();
}
