/*
 * Runs Xvfb as a child process and learns its display number through a pipe. start forks, the
 * child becomes the server, and the parent reads the pipe until a newline, end of file or the
 * deadline. From then on the pid either belongs to an XvfbServer, whose destructor ends the child,
 * or start ends it before returning null.
 */
#include "tests/support/window/xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

constexpr int kDisplayFd = 3;
constexpr int kStartTimeoutMs = 60000;
constexpr int kStopTimeoutMs = 5000;

// Waits on the child's process descriptor, which turns readable when it
// ends; reaps it.
bool waitForChild(int pid, int timeoutMs)
{
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0)
        return errno == ESRCH;  // reaped already
    pollfd fd{process, POLLIN, 0};
    const bool ended = ::poll(&fd, 1, timeoutMs) == 1;
    ::close(process);
    if (!ended)
        return false;
    const int done = ::waitpid(pid, nullptr, 0);
    // ECHILD means no child is left to reap, which counts as ended too.
    return done == pid || (done < 0 && errno == ECHILD);
}

// Gives the server time to shut down by itself before killing it; the two waits can block for 10
// seconds together.
void endChild(int pid)
{
    ::kill(pid, SIGTERM);
    if (!waitForChild(pid, kStopTimeoutMs)) {
        ::kill(pid, SIGKILL);
        waitForChild(pid, kStopTimeoutMs);
    }
}

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(std::string& error, int width, int height)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fdText = std::to_string(kDisplayFd);
    const char* argv[] = {"Xvfb",    "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-noreset",
                          "-screen", "0",          screen.c_str(), nullptr};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return nullptr;
    }
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If it died between fork and
        // prctl, the child already has another parent and must leave by itself.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(fds[1], kDisplayFd);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        // The signal mask survives exec, so a SIGTERM blocked in the test's thread would otherwise
        // stay blocked in the server.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execvp("Xvfb", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);

    std::string text;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    // The number may come in pieces. The parent has closed its write end, so a server that exits
    // early ends the loop with a read of 0.
    while (text.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[32];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    const std::size_t end = text.find('\n');
    // For "99\n" end is 2 and the first non-digit is at 2, so the name is ":99". "9x\n" has one at
    // 1 and is refused, as is an empty line.
    if (end == std::string::npos || end == 0 || text.find_first_not_of("0123456789") < end) {
        error = "Xvfb did not name its display (is the xvfb package installed?)";
        endChild(pid);
        return nullptr;
    }
    return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + text.substr(0, end)));
}

XvfbServer::~XvfbServer()
{
    endChild(m_pid);
}

}  // namespace test_support
