#pragma once
// The library's load-time work, in one fixed order: the class registrations
// (one list, never the static order of files), then the native file system
// and the file-type registry are installed. Loading thread only.

namespace Korvanta {

// Runs once; later calls do nothing.
void loadCloudLibrary();

}  // namespace Korvanta
