/*
 * Turns the build's version macros into numbers and the numbers into the strings of
 * AppVersionInfo. readAppVersionInfo chains the two steps, while fillAppVersionInfo also accepts
 * numbers from elsewhere.
 */
#include "ui-products/app_version_info.h"

#include "text/format.h"

#ifndef SCRIVO_PRODUCT_NAME
#error "the build names the product"
#endif

AppVersionNumbers buildVersionNumbers()
{
    AppVersionNumbers numbers;
    // The empty u"" joins with the macro's literal and makes it UTF-16, so the macro must expand
    // to a string literal.
    numbers.productName = u"" SCRIVO_PRODUCT_NAME;
    numbers.copyright = u"" SCRIVO_COPYRIGHT;
    numbers.productVersion = {SCRIVO_VERSION_MAJOR, SCRIVO_VERSION_MINOR, SCRIVO_VERSION_PATCH, SCRIVO_VERSION_TWEAK};
    numbers.fileVersion = {SCRIVO_BUILD_NUMBER, 0, 0, 0};
    return numbers;
}

void fillAppVersionInfo(const AppVersionNumbers& numbers, AppVersionInfo& out)
{
    out = AppVersionInfo();
    const auto& product = numbers.productVersion;
    const auto& file = numbers.fileVersion;
    out.majorVersion = formatWideString(u"%d", int(product[0]));
    out.minorVersion = formatWideString(u"%d", int(product[1]));
    out.version = formatWideString(u"%d.%d", int(product[0]), int(product[1]));
    if (product[2] != 0)
        out.version += formatWideString(u".%d", int(product[2]));
    if (product[3] != 0)
        out.version += formatWideString(u".%d", int(product[3]));
    out.build = formatWideString(u"%d", int(file[0]));
    out.fileMajor = out.build;
    out.fileMinor = formatWideString(u"%d", int(file[1]));
    out.fullVersion = formatWideString(u"%s.%s", out.version.c_str(), out.build.c_str());
    out.productName = numbers.productName;
    out.copyright = numbers.copyright;
}

void readAppVersionInfo(AppVersionInfo& out)
{
    fillAppVersionInfo(buildVersionNumbers(), out);
}
