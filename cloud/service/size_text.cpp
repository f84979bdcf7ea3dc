#include "cloud/service/size_text.h"

#include "cloud/base/cstring.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Zyn {

bool parseSizeText(const String& text, double& bytes)
{
    bytes = 0;
    CString ascii;
    ascii.appendString(text, kEncodingAscii);
    std::string chars = ascii.chars() != nullptr ? ascii.chars() : "";
    const std::size_t comma = chars.find(',');
    if (comma != std::string::npos)
        chars[comma] = '.';
    double value = 0;
    if (std::sscanf(chars.c_str(), "%lf", &value) != 1)
        return false;
    if (chars.find("KB") != std::string::npos)
        value *= 1024;
    else if (chars.find("MB") != std::string::npos)
        value *= 1048576;
    else if (chars.find("GB") != std::string::npos)
        value *= 1073741824;
    bytes = value;
    return true;
}

String formatSizeText(double bytes)
{
    static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    int divisions = 0;
    while (bytes > 1024 && divisions < 4) {
        bytes /= 1024;
        ++divisions;
    }
    char buffer[400];
    if (divisions > 0)
        std::snprintf(buffer, sizeof buffer, "%.2f %s", bytes, kUnits[divisions]);
    else
        std::snprintf(buffer, sizeof buffer, "%d %s",
                      std::isfinite(bytes) && std::fabs(bytes) < 2.0e9 ? static_cast<int>(bytes) : 0,
                      kUnits[divisions]);
    return String(buffer);
}

}  // namespace Zyn
