#pragma once
// The marker file of the folder form of a package: a small file beside the
// package's data folder ("Strings.package" beside "Strings.data").

#include "cloud/base/stream.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

// The marker file of the folder form: FF FE, the fixed text as UTF-16LE
// units and a zero unit.
bool writeFolderPackageMarker(IStream& stream);
// True for a marker in either byte order (at most its first 1024 bytes read).
bool readFolderPackageMarker(IStream& stream);
// The data folder's name for a marker's file name: "Strings.package" gives
// "Strings.data".
String folderPackageDataName(const String& markerName);

}  // namespace Zyn
