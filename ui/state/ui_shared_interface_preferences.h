#pragma once
// The process-wide interface preferences and the one lock that every copy to
// or from them holds: the start-up load, the shut-down save and the copies
// of the editing states. Any thread.

#include "ui-interface/ui_toolkit_preferences.h"

#include <functional>

// Runs use with the process-wide copy, holding the lock throughout.
void withSharedInterfacePreferences(const std::function<void(UI_preferences&)>& use);
