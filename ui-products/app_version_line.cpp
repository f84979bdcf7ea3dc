#include "ui-products/app_version_info.h"

#include "text/text_convert.h"

// Written by the build (cmake/ScrivoSourceCommit.cmake), not in the tree.
#include <scrivo_source_commit.h>

std::string versionLine(std::string_view program)
{
    AppVersionInfo version;
    readAppVersionInfo(version);
    return std::string(program) + " (" + toUtf8(version.productName) + ") " + toUtf8(version.fullVersion) +
           " (commit " SCRIVO_SOURCE_COMMIT ")\n";
}
