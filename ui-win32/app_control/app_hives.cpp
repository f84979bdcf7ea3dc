/*
 * Loads both hives, the user's one under the lock withUser() takes.
 */
#include "ui-win32/app_control/app_hives.h"

void App_hives::open()
{
    m_machine = platform::RegistryHive::machine();
    std::lock_guard lock(m_user_lock);
    m_user = platform::RegistryHive::user();
}
