/*
 * Keeps the latest log entries in a fixed ring of slots and turns them into time-stamped UTF-8
 * lines for stderr and the log file. add copies text into a slot under the lock, and entries
 * copies the slots out in order. writeFile formats that copy and replaces the file named earlier
 * by openFile, so entries reach the disk when it is called, not as they are added. One mutex
 * guards the ring, the path and the echo flag.
 */
#include "platform/crash_log.h"
#include "platform/crash_log_store.h"

#include "platform/private_files.h"
#include "platform/safe_file.h"
#include "text/text_convert.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Local time with milliseconds: a stamp ending in 123 ends the text in ".123". The text is 23
// characters for a four-digit year, well within the buffer. localtime_r fills the caller's own
// struct, so threads do not share a result.
std::string timeStampText(std::int64_t unixMillis)
{
    std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(unixMillis % 1000));
    return text;
}

std::string entryLine(LogLevel level, std::int64_t unixMillis, const char16_t* text, std::size_t length)
{
    std::string line = timeStampText(unixMillis);
    line += level == LogLevel::error ? " error: " : " warning: ";
    line += toUtf8(ustring_view(text, length));
    line += '\n';
    return line;
}

}  // namespace

// Built on first use; the language makes that initialisation happen once even when threads race
// for it.
CrashLog& CrashLog::instance()
{
    static CrashLog log;
    return log;
}

CrashLog::CrashLog() : m_impl(new Impl) {}

CrashLog::~CrashLog()
{
    delete m_impl;
}

bool CrashLog::openFile(const std::filesystem::path& path)
{
    // Owner-only in an owner-only folder: the log names the user's files.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, newFileMode(path.parent_path()));
    if (fd < 0)
        return false;
    ::close(fd);
    // The path is stored after the file could be created, so a failed call leaves an earlier path
    // in use.
    std::lock_guard guard(m_impl->lock);
    m_impl->file = path;
    return true;
}

void CrashLog::setCapacity(std::size_t n)
{
    // At least 1, because the slot indices are taken modulo the capacity.
    n = std::clamp<std::size_t>(n, 1, kDefaultCapacity);
    std::lock_guard guard(m_impl->lock);
    // Keep the newest entries, re-based at slot 0.
    std::size_t keep = std::min(m_impl->count, n);
    // The array keeps its full size whatever the capacity; just the modulus changes.
    std::unique_ptr<Crash_log_slot[]> slots(new Crash_log_slot[kDefaultCapacity]);
    // With capacity 5, first 3, count 5 and a new size of 2, slots 1 and 2 are copied, the two
    // newest.
    for (std::size_t i = 0; i < keep; ++i)
        slots[i] = m_impl->slots[(m_impl->first + m_impl->count - keep + i) % m_impl->capacity];
    m_impl->slots = std::move(slots);
    m_impl->first = 0;
    m_impl->count = keep;
    m_impl->capacity = n;
}

void CrashLog::setEchoToStderr(bool on)
{
    std::lock_guard guard(m_impl->lock);
    m_impl->echo = on;
}

void CrashLog::add(LogLevel level, const char16_t* text, std::size_t length, bool echoed) noexcept
{
    // A null text is stored as an empty entry.
    if (!text)
        length = 0;
    length = std::min(length, kMaxEntryUnits);
    std::int64_t stamp = nowMillis();
    bool echo;
    {
        std::lock_guard guard(m_impl->lock);
        Impl& d = *m_impl;
        std::size_t index;
        if (d.count < d.capacity) {
            index = (d.first + d.count) % d.capacity;
            ++d.count;
        } else {
            // Full: the oldest slot is overwritten and the next becomes the oldest. With capacity
            // 3 and first 2, slot 2 is reused and first wraps to 0.
            index = d.first;
            d.first = (d.first + 1) % d.capacity;
        }
        Crash_log_slot& slot = d.slots[index];
        slot.level = level;
        slot.unixMillis = stamp;
        slot.length = static_cast<std::uint16_t>(length);
        std::copy(text, text + length, slot.text);
        echo = d.echo && echoed;
    }
    // Done outside the lock, from the caller's text, so a slow stderr does not hold up other
    // threads. Formatting allocates and may throw, which must not leave a noexcept function.
    if (echo) {
        try {
            std::string line = entryLine(level, stamp, text, length);
            std::fwrite(line.data(), 1, line.size(), stderr);
        } catch (...) {
            // Echo is best effort; the entry is stored.
        }
    }
}

std::vector<CrashLogEntry> CrashLog::entries() const
{
    std::lock_guard guard(m_impl->lock);
    std::vector<CrashLogEntry> result;
    result.reserve(m_impl->count);
    for (std::size_t i = 0; i < m_impl->count; ++i) {
        const Crash_log_slot& slot = m_impl->slots[(m_impl->first + i) % m_impl->capacity];
        result.push_back({slot.level, slot.unixMillis, std::u16string(slot.text, slot.length)});
    }
    return result;
}

bool CrashLog::writeFile() const
{
    // The path is copied in a scope of its own because entries takes the same mutex, which cannot
    // be locked twice by one thread.
    std::filesystem::path target;
    {
        std::lock_guard guard(m_impl->lock);
        target = m_impl->file;
    }
    if (target.empty())
        return false;
    std::string text;
    for (const CrashLogEntry& entry : entries())
        text += entryLine(entry.level, entry.unixMillis, entry.text.data(), entry.text.size());
    return replaceFileContents(target, text.data(), text.size());
}

}  // namespace platform
