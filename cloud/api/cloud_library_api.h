#pragma once
// The one public header of KorvantaCloud: the program loads the library at
// run time and reaches it only through this entry point.

namespace Korvanta {
class ICloudLibraryManager;
}

// The process-wide cloud library manager, or null when the library has none.
extern "C" Korvanta::ICloudLibraryManager* GetCloudLibraryManager();

// The entry point's name, for the dynamic loader.
extern const char kCloudLibraryManagerEntry[];
