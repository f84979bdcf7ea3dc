#include "platform/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Poll interval of waitForExit; children that end at once are seen at once.
constexpr std::chrono::milliseconds kExitPollInterval{2};

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The spawn attributes and file actions, released on every path.
struct Spawn_setup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    bool attributesReady = false;
    bool actionsReady = false;

    ~Spawn_setup()
    {
        if (actionsReady)
            posix_spawn_file_actions_destroy(&actions);
        if (attributesReady)
            posix_spawnattr_destroy(&attributes);
    }

    int prepare(const std::filesystem::path& workingFolder, int outputDescriptor)
    {
        int error = posix_spawnattr_init(&attributes);
        if (error != 0)
            return error;
        attributesReady = true;
        error = posix_spawn_file_actions_init(&actions);
        if (error != 0)
            return error;
        actionsReady = true;

        sigset_t noSignals;
        sigemptyset(&noSignals);
        sigset_t allSignals;
        sigfillset(&allSignals);
        if ((error = posix_spawnattr_setsigmask(&attributes, &noSignals)) != 0 ||
            (error = posix_spawnattr_setsigdefault(&attributes, &allSignals)) != 0 ||
            (error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)) != 0)
            return error;
        if ((error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)) != 0)
            return error;
        if (outputDescriptor >= 0 &&
            ((error = posix_spawn_file_actions_adddup2(&actions, outputDescriptor, STDOUT_FILENO)) != 0 ||
             (error = posix_spawn_file_actions_adddup2(&actions, outputDescriptor, STDERR_FILENO)) != 0))
            return error;
        if ((error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1)) != 0)
            return error;
        if (!workingFolder.empty())
            error = posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        return error;
    }
};

}  // namespace

std::unique_ptr<Child_process> Child_process::start(const std::string& program,
                                                    const std::vector<std::string>& arguments,
                                                    const std::filesystem::path& workingFolder, int& error,
                                                    int outputDescriptor)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Spawn_setup setup;
    error = setup.prepare(workingFolder, outputDescriptor);
    if (error != 0)
        return nullptr;
    pid_t pid = 0;
    error = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0)
        return nullptr;
    return std::unique_ptr<Child_process>(new Child_process(pid));
}

Child_process::~Child_process()
{
    if (m_ended)
        return;
    const pid_t pid = pid_t(m_pid);
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool Child_process::waitForExit(std::uint32_t timeoutMillis, int& exitCode)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    while (!m_ended) {
        int status = 0;
        const pid_t result = waitpid(pid_t(m_pid), &status, WNOHANG);
        if (result == pid_t(m_pid)) {
            m_ended = true;
            m_exit_code = exitCodeOf(status);
            break;
        }
        if (result < 0 && errno != EINTR) {
            // Someone else reaped it: it has ended, with a status nobody can know.
            m_ended = true;
            m_exit_code = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kExitPollInterval);
    }
    exitCode = m_exit_code;
    return true;
}

bool Child_process::kill(std::int64_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), SIGKILL) == 0;
}

std::filesystem::path Child_process::executablePath(std::int64_t pid)
{
    if (pid <= 0)
        return {};
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::filesystem::path() : path;
}

}  // namespace platform
