#include "ui-products/app_version_info.h"

#include "scrivo_source_commit.h"
#include "text/text_convert.h"

std::string versionLine(std::string_view program)
{
    AppVersionInfo version;
    readAppVersionInfo(version);
    return std::string(program) + " (" + toUtf8(version.productName) + ") " + toUtf8(version.fullVersion) +
           " (commit " SCRIVO_SOURCE_COMMIT ")\n";
}
