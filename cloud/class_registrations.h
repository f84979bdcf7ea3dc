#pragma once
// The library's load-time work in one fixed order: class registrations,
// named constants, translated texts, built-in file types, the installed
// services, then the start hooks with the thread slots and the library's
// texts; the unload undoes each step in reverse. Loading thread only.

namespace Korvanta {

// Runs once until the next unload; later calls do nothing.
void loadCloudLibrary();
// The module's unload (the library's destructor); tests call it too.
void unloadCloudLibrary();

}  // namespace Korvanta
