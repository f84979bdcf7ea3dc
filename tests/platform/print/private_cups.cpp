/*
 * Runs a cupsd for one test and points this process's CUPS client at it. The constructor takes
 * fixed steps: temporary folder, port, configuration files, daemon, environment. A step that fails
 * puts its reason in m_error and ends the constructor there. The files come before the daemon,
 * which is handed their paths on its command line, and the environment comes last, so a failed
 * start leaves the client's settings alone. The destructor undoes what was done, judging by
 * m_savedEnvironment, m_cupsd and m_folder.
 */
#include "tests/platform/print/private_cups.h"

#include "tests/support/wait_until.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

extern char** environ;

namespace test_print {

namespace {

namespace fs = std::filesystem;

// A full path, since posix_spawn does not search PATH; start() checks and spawns this same file.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
// How long the destructor waits after SIGTERM before it turns to SIGKILL.
constexpr double kStopSeconds = 10.0;

// A port of localhost that no one listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // The port stays zero here, which makes bind choose an unused one; getsockname then reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Stays -1 when bind or getsockname fails; the constructor takes any value of zero or less as
    // a failure. The socket is closed before the return so that cupsd can bind the port itself.
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Tells whether something listens on the port by connecting to it and hanging up without sending a
// byte. A refused connection is just false, so start() can ask again and again while cupsd comes
// up.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The number fits 16 bits because it came out of ntohs in freePort(). The address wants it
    // high byte first: 8631, or 0x21B7, is stored as 21 B7.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream that could not open its file stays failed through the insertion, so a missing
    // folder or a refused path comes out as false.
    return static_cast<bool>(out);
}

// The queue's description: a PDF printer of two papers whose one filter is ours.
std::string describeQueue(const fs::path& filter)
{
    // The cupsFilter line names the format the queue takes, a cost of 0 and the program to run.
    // Sizes are in points of 1/72 inch: Letter is 8.5 by 11 inches, so 612 by 792. A paper stands
    // in four places, PageSize, PageRegion, ImageableArea and PaperDimension, and a change or a
    // new paper has to go into all of them. The imageable areas cover the whole sheet, so there
    // are no margins.
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"SCRIVO.PPD\"\n"
           "*Manufacturer: \"Scrivo\"\n"
           "*Product: \"(Test printer)\"\n"
           "*ModelName: \"Scrivo test printer\"\n"
           "*ShortNickName: \"Scrivo test printer\"\n"
           "*NickName: \"Scrivo test printer\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: False\n"
           "*DefaultColorSpace: Gray\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n"
           "*TTRasterizer: Type42\n"
           "*cupsFilter: \"application/pdf 0 " +
           filter.string() +
           "\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: A4\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion/Media Size: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: A4\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*PageRegion Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: A4\n"
           "*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*ImageableArea Letter/Letter: \"0 0 612 792\"\n"
           "*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595 842\"\n"
           "*PaperDimension Letter/Letter: \"612 792\"\n";
}

}  // namespace

// An empty error() afterwards means that cupsd takes connections and the environment points to it;
// a test has to look at it before it prints.
PrivateCupsScheduler::PrivateCupsScheduler()
{
    std::error_code ignored;
    std::string pattern = (fs::temp_directory_path(ignored) / "scrivo-cups-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's, so it needs the string's own buffer.
    // m_folder is set only after it succeeds and otherwise stays empty, which tells the destructor
    // that there is nothing to remove.
    if (::mkdtemp(pattern.data()) == nullptr) {
        m_error = "no temporary folder for the scheduler";
        return;
    }
    m_folder = pattern;
    // As root, cupsd runs the filter as its user lp, which must reach it.
    fs::permissions(m_folder,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ignored);
    const int port = freePort();
    if (port <= 0) {
        m_error = "no free port on localhost";
        return;
    }
    if (!writeConfiguration(port) || !start(port))
        return;

    const std::string server = "localhost:" + std::to_string(port);
    for (const char* name : {"CUPS_SERVER", "PRINTER", "LPDEST"}) {
        const char* value = std::getenv(name);
        // The value is copied before unsetenv, after which getenv's pointer may no longer hold. An
        // unset variable is kept as nullopt and an empty one as an empty string, so that the
        // destructor can tell the two apart.
        m_savedEnvironment.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    // The host name, not the address: the client takes a job's connection
    // for the scheduler's own only when it names the server as the queue's
    // address does.
    ::setenv("CUPS_SERVER", server.c_str(), 1);
}

bool PrivateCupsScheduler::writeConfiguration(int port)
{
    const std::string folder = m_folder.string();
    // A folder that cannot be made is not reported here; without "ppd", for instance, the write of
    // the queue's description below fails and sets the error.
    for (const char* sub : {"spool", "cache", "state", "temp", "log", "ppd"}) {
        std::error_code error;
        fs::create_directory(m_folder / sub, error);
    }
    const fs::path filter = m_folder / "copy-filter";
    const bool written =
        writeText(m_folder / "cupsd.conf", "Listen localhost:" + std::to_string(port) +
                                               "\n"
                                               "LogLevel info\n"
                                               "Browsing No\n"
                                               "WebInterface No\n"
                                               "DefaultAuthType None\n"
                                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                               "  </Limit>\n</Policy>\n") &&
        writeText(m_folder / "cups-files.conf",
                  "ServerRoot " + folder + "\nRequestRoot " + folder + "/spool\nCacheDir " + folder +
                      "/cache\nStateDir " + folder + "/state\nTempDir " + folder + "/temp\nAccessLog " + folder +
                      "/log/access_log\nErrorLog " + folder + "/log/error_log\nPageLog " + folder +
                      "/log/page_log\nPrintcap " + folder + "/printcap\nFileDevice Yes\nSandboxing Relaxed\n") &&
        writeText(m_folder / "printers.conf", std::string("<DefaultPrinter ") + kQueue + ">\nDeviceURI file://" +
                                                  printed().string() +
                                                  "\nState Idle\nAccepting Yes\n</DefaultPrinter>\n") &&
        writeText(m_folder / "ppd" / (std::string(kQueue) + ".ppd"), describeQueue(filter)) &&
        // A filter's sixth argument is the file to print; without one, its input.
        writeText(filter, "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n");
    if (!written) {
        m_error = "could not write the scheduler's configuration in " + folder;
        return false;
    }
    std::error_code error;
    // A file written through a stream has no execute bit, and cupsd could not run the filter
    // without one. Others get read and execute for the same reason as on the folder.
    fs::permissions(filter,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    error);
    return true;
}

bool PrivateCupsScheduler::start(int port)
{
    // Looked at beforehand so that a machine without cupsd gets a message that says what to
    // install.
    if (::access(kCupsd, X_OK) != 0) {
        m_error = std::string("no ") + kCupsd + ": tools/setup installs cups-daemon";
        return false;
    }
    const std::string configuration = (m_folder / "cupsd.conf").string();
    const std::string files = (m_folder / "cups-files.conf").string();
    const std::string output = (m_folder / "log" / "cupsd.out").string();
    // With -f cupsd stays in the foreground and remains our direct child; if it went to the
    // background, the pid we hold would end at once and waitpid would take that for a crash. The
    // pointers lead into the three strings above, which must live until the spawn.
    const char* argv[] = {kCupsd, "-f", "-c", configuration.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the opening of standard output: it copies whatever that descriptor is at this
    // moment, so both streams end up in cupsd.out.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = ::posix_spawn(&m_cupsd, kCupsd, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error and may leave the pid undefined on failure, so m_cupsd is set
    // back to -1 for the destructor.
    if (spawned != 0) {
        m_cupsd = -1;
        m_error = "cupsd could not be started";
        return false;
    }
    bool ended = false;
    // The wait stops for two reasons, and `ended` tells them apart. waitpid with WNOHANG gives 0
    // while cupsd runs and its pid once it has ended, so a daemon that quits over its
    // configuration is noticed at the next look and not after the full wait.
    const bool ready = test_support::waitUntil([&] {
        int status = 0;
        if (::waitpid(m_cupsd, &status, WNOHANG) == m_cupsd) {
            ended = true;
            return true;
        }
        return accepts(port);
    });
    // That waitpid has already reaped the child, and its pid may be given to another process; the
    // destructor must not signal it. A cupsd that runs but takes no connection keeps its pid here
    // and is stopped by the destructor.
    if (ended)
        m_cupsd = -1;
    if (!ready || ended) {
        m_error = std::string(ended ? "cupsd ended" : "cupsd took no connection") + " on port " + std::to_string(port) +
                  ":\n" + logTail();
        return false;
    }
    return true;
}

PrivateCupsScheduler::~PrivateCupsScheduler()
{
    // Empty when the constructor stopped early, and then the environment is not touched.
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // The test matters: kill with a pid of -1 would signal every process this user may signal.
    if (m_cupsd > 0) {
        ::kill(m_cupsd, SIGTERM);
        int status = 0;
        // Waits for the end as well as asking for it, so that cupsd is reaped and no longer writes
        // into the folder when it is removed below. After SIGKILL the wait can block, since that
        // signal cannot be ignored.
        if (!test_support::waitUntil([&] { return ::waitpid(m_cupsd, &status, WNOHANG) == m_cupsd; }, kStopSeconds)) {
            ::kill(m_cupsd, SIGKILL);
            ::waitpid(m_cupsd, &status, 0);
        }
    }
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

std::string PrivateCupsScheduler::logTail() const
{
    constexpr std::size_t kTail = 4000;
    std::string text;
    // cupsd.out holds what the daemon printed, such as complaints from before its log was open;
    // error_log is the file named in cups-files.conf. One that does not exist adds nothing.
    for (const char* name : {"cupsd.out", "error_log"}) {
        std::ifstream in(m_folder / "log" / name, std::ios::binary);
        const std::string part{std::istreambuf_iterator<char>(in), {}};
        // The limit counts for each file: of a log of 10000 bytes the last 4000 are kept, from
        // offset 6000 on, so the result has at most 8000.
        text += part.size() > kTail ? part.substr(part.size() - kTail) : part;
    }
    return text;
}

}  // namespace test_print
