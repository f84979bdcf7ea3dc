#pragma once
// The crash reporter's application log: an in-process store of the last
// entries with their level and time stamp, echoed to stderr when asked and
// written to its log file. Any thread may add entries; adding never allocates.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class LogLevel : std::uint8_t { error = 1, warning = 2 };

struct CrashLogEntry {
    LogLevel level = LogLevel::warning;
    std::int64_t unixMillis = 0;  // wall-clock time stamp
    std::u16string text;
};

class CrashLog {
public:
    static constexpr std::size_t kDefaultCapacity = 2000;
    static constexpr std::size_t kMaxEntryUnits = 399;

    // The process-wide log.
    static CrashLog& instance();

    CrashLog();
    ~CrashLog();
    CrashLog(const CrashLog&) = delete;
    CrashLog& operator=(const CrashLog&) = delete;

    // Names the log file and creates it (empty). False when it cannot be
    // created; the store keeps working without a file.
    bool openFile(const std::filesystem::path& path);
    // Keeps the newest n entries (1..kDefaultCapacity); older ones are dropped.
    void setCapacity(std::size_t n);
    void setEchoToStderr(bool on);

    // Any thread. Text beyond kMaxEntryUnits units is cut. An entry added
    // with echoed false is kept and written to the file but never echoed: a
    // library's or driver's own words, which the program reports in its own.
    void add(LogLevel level, const char16_t* text, std::size_t length, bool echoed = true) noexcept;

    // Oldest first.
    std::vector<CrashLogEntry> entries() const;

    // Rewrites the log file with the stored entries (through a temporary file
    // and a rename). False when no file is open or the write failed.
    bool writeFile() const;

private:
    friend struct CrashLog_test_access;
    struct Impl;
    Impl* m_impl;
};

}  // namespace platform
