/*
 * Keeps one replaceable update check behind a mutex and runs it on request, or fails with a
 * translated message when none is set.
 */
#include "util/sound_updates.h"

#include "util/util_localization.h"

#include <mutex>

namespace {

std::mutex g_check_lock;
Sound_update_check g_check;

}  // namespace

void setSoundUpdateCheck(Sound_update_check check)
{
    std::lock_guard lock(g_check_lock);
    g_check = std::move(check);
}

bool fetchSoundUpdates(bool& available, ustring& message, ustring& error)
{
    available = false;
    Sound_update_check check;
    {
        // Copied out so that the check runs without the lock held.
        std::lock_guard lock(g_check_lock);
        check = g_check;
    }
    if (check)
        return check(available, message, error);
    error = translate(u"The sound updates could not be checked.", "sound_updates");
    return false;
}
