#pragma once
// Finding the installed audio workstation from the entries its installer
// leaves under the machine hive's Uninstall key, and starting it.

#include "text/ustring.h"

#include <functional>

namespace platform {
class RegistryHive;
}

// The version both callers ask for at least.
inline constexpr char16_t kArrangioMinimumVersion[] = u"3.3.0";

// What the search reads and does; tests give their own.
struct Arrangio_search {
    // The hive holding the Uninstall keys; null reads the machine hive.
    const platform::RegistryHive* machine = nullptr;
    // Whether a program file exists; null asks the file system.
    std::function<bool(const ustring& path)> exists;
    // Starts the program file, not waited for; null starts a child process.
    std::function<void(const ustring& path)> start;
};

// The full path of the newest qualifying workstation's program file, or
// empty text when none qualifies.
ustring findArrangioExecutable(ustring_view minimum, const Arrangio_search& search = {});
bool isArrangioInstalled(const Arrangio_search& search = {});
// Starts the program found, or nothing; nothing is shown or reported.
void launchArrangio(const Arrangio_search& search = {});
