#pragma once
// The library's load-time work, in one fixed order: the class registrations
// (one list, never the static order of files). Loading thread only.

namespace Korvanta {

// Runs once; later calls do nothing.
void loadCloudLibrary();

}  // namespace Korvanta
