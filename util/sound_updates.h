#pragma once
// The sound-update check of the connected services: whether newer sound
// packs are available, with a message for the user. The services register
// their check at start-up; until then the check answers a plain failure.
//
// Threads: setSoundUpdateCheck runs at start-up before any window thread
// exists; fetchSoundUpdates may be called from any thread after that.

#include "text/ustring.h"

#include <functional>

// True with available and message set; false with error set.
using Sound_update_check = std::function<bool(bool& available, ustring& message, ustring& error)>;

// An empty function restores the stand-in.
void setSoundUpdateCheck(Sound_update_check check);
bool fetchSoundUpdates(bool& available, ustring& message, ustring& error);
