#pragma once
// A CUPS scheduler of one test's own: cupsd with its configuration, spool and
// logs in a temporary folder, listening on a free port of localhost, with one
// queue whose description offers A4 and Letter and whose filter copies the
// PDF it is sent into a file. While it runs, this process's CUPS client talks
// to it alone (CUPS_SERVER).

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_print {

class PrivateCupsScheduler {
public:
    static constexpr const char* kQueue = "Scrivo_test";

    // Starts cupsd and waits until it takes connections; error() says why not.
    PrivateCupsScheduler();
    // Stops cupsd, puts the client's settings back and removes the folder.
    ~PrivateCupsScheduler();
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;

    const std::string& error() const { return m_error; }
    // The file the queue prints into.
    std::filesystem::path printed() const { return m_folder / "printed.pdf"; }
    // The end of the scheduler's own log, for a failure's message.
    std::string logTail() const;

private:
    bool writeConfiguration(int port);
    bool start(int port);

    std::filesystem::path m_folder;
    std::string m_error;
    pid_t m_cupsd = -1;
    // The client's variables as they were: CUPS_SERVER, and PRINTER and LPDEST,
    // which would name another default queue.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnvironment;
};

}  // namespace test_print
