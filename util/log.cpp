#include "util/log.h"
#include "util/message_text.h"

#include "platform/crash_log.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <ctime>

namespace {

// Read without ordering: a concurrent entry may see the old or the new mask.
std::atomic<std::int32_t> g_categoryMask{kDefaultLogCategoryMask};
std::atomic<bool> g_logOpen{false};

constexpr std::size_t kCrashLogEntries = 2000;

void writeCrashLogAtExit()
{
    platform::CrashLog::instance().writeFile();
}

}  // namespace

void setLogCategoryMask(std::int32_t mask)
{
    g_categoryMask.store(mask, std::memory_order_relaxed);
}

bool isLogCategoryEnabled(std::int32_t category)
{
    return category == kLogErrors || (category & g_categoryMask.load(std::memory_order_relaxed)) != 0;
}

void openCrashLog(const char16_t* path)
{
    if (!path)
        return;
    platform::CrashLog& log = platform::CrashLog::instance();
    if (!log.openFile(toUtf8(path)))
        return;  // no file: entries are still kept in memory
    log.setCapacity(kCrashLogEntries);
    log.setEchoToStderr(true);
    if (!g_logOpen.exchange(true))
        std::atexit(writeCrashLogAtExit);
}

namespace {

void logEntry(std::int32_t category, bool echoed, const char16_t* format, std::va_list args)
{
    char16_t formatted[kLogEntryMaxUnits + 1] = {};
    vformatWide(formatted, sizeof formatted / sizeof formatted[0], kLogEntryMaxUnits, format, args);
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(kLogEntryMaxUnits) && formatted[length])
        ++length;
    // An entry is one line: the line breaks of a message (the program's own
    // paragraphs, or a file's text) become one space each run.
    std::size_t joined = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (formatted[i] == u'\n' || formatted[i] == u'\r') {
            pendingSpace = joined > 0;
            continue;
        }
        if (pendingSpace && formatted[joined - 1] != u' ')
            formatted[joined++] = u' ';
        pendingSpace = false;
        formatted[joined++] = formatted[i];
    }
    length = joined;
    // Arguments often quote a file: the entry reaches stderr and the log
    // file in its safe form, still within the entry's length.
    char16_t text[kLogEntryMaxUnits + 1] = {};
    length = messageTextInto(formatted, length, text, sizeof text / sizeof text[0]);
    platform::CrashLog::instance().add(category == kLogErrors ? platform::LogLevel::error : platform::LogLevel::warning,
                                       text, length, echoed);
}

}  // namespace

void logMessage(std::int32_t category, const char16_t* format, ...)
{
    if (!isLogCategoryEnabled(category) || !format)
        return;
    std::va_list args;
    va_start(args, format);
    logEntry(category, true, format, args);
    va_end(args);
}

void logQuietly(std::int32_t category, const char16_t* format, ...)
{
    if (!isLogCategoryEnabled(category) || !format)
        return;
    std::va_list args;
    va_start(args, format);
    logEntry(category, false, format, args);
    va_end(args);
}

void flushLogEcho() {}

void currentDateTimeText(ustring& out)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    out = utf8StringToWide(text);
}
