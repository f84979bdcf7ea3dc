#include "cloud/base/warning_output.h"

#include "cloud/base/alert_event.h"
#include "cloud/base/file_system.h"
#include "cloud/base/log_event_broadcaster.h"
#include "platform/debug_output.h"
#include "platform/system_library.h"
#include "text/format.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>

namespace Zyn {

namespace {

constexpr std::size_t kOutputBufferBytes = 4096;

// A bad format gives what was written before it, or nothing.
void formatInto(char (&buffer)[kOutputBufferBytes], const char* format, std::va_list args)
{
    buffer[0] = '\0';
    if (format != nullptr)
        vformatNarrow(buffer, sizeof buffer, format, args);
    buffer[kOutputBufferBytes - 1] = '\0';
}

// The host module's file name without extension; the handle is an address
// inside the host module.
String hostModuleName()
{
    const std::uint64_t handle = getHostModuleHandle();
    if (handle == 0)
        return String();
    const std::string path = platform::moduleFilePath(reinterpret_cast<const void*>(handle));
    if (path.empty())
        return String();
    return String(std::filesystem::path(path).stem().string().c_str(), kEncodingUtf8);
}

}  // namespace

void debugPrint(const char* format, ...)
{
    char buffer[kOutputBufferBytes];
    std::va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    platform::writeDebugOutput(buffer);
}

Result reportWarning(const char* format, ...)
{
    char message[kOutputBufferBytes];
    std::va_list args;
    va_start(args, format);
    formatInto(message, format, args);
    va_end(args);
    debugPrint("### Warning: %s", message);
    std::size_t length = std::strlen(message);
    while (length > 0 && message[length - 1] == '\n')
        message[--length] = '\0';
    return reportText(message);
}

Result reportText(const char* text)
{
    AlertEvent event(String(text != nullptr ? text : "", kEncodingAscii), AlertSeverity::warning);
    event.module = hostModuleName();
    return getLogEventBroadcaster()->reportEvent(event);
}

}  // namespace Zyn
