/*
 * Holds the loader's names, spelled exactly as the extern "C" functions.
 */
#include "cloud/api/cloud_library_api.h"

// The header's extern declarations give these const arrays external linkage.
const char kCloudLibraryManagerEntry[] = "GetCloudLibraryManager";
const char kCloudLibraryIdleRequestEntry[] = "SetCloudLibraryIdleRequest";
