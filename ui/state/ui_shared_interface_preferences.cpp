/*
 * Lends the one preferences object to a caller's function under its mutex, building it on first
 * use.
 */
#include "ui/state/ui_shared_interface_preferences.h"

#include <mutex>

namespace {

struct Shared_interface_preferences {
    std::mutex lock;
    UI_preferences preferences;
};

Shared_interface_preferences& sharedInterfacePreferences()
{
    static Shared_interface_preferences shared;
    return shared;
}

}  // namespace

void withSharedInterfacePreferences(const std::function<void(UI_preferences&)>& use)
{
    Shared_interface_preferences& shared = sharedInterfacePreferences();
    const std::lock_guard<std::mutex> hold(shared.lock);
    // The function passed in must not call back into this one: the mutex is not recursive.
    use(shared.preferences);
}
