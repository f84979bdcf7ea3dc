/*
 * Starts the panel application as a process that the host never has to reap. launchPanelApp checks
 * the module's file name, takes its folder and passes the paths to spawnDetachedProgram, which
 * forks a short-lived child. That child spawns the program and exits at once, so the program is
 * orphaned and reaped elsewhere. The spawn's error code travels back as the child's exit status.
 */
#include "rewire-device/rewire_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// What the intermediate child reports when posix_spawn gave no error code.
constexpr int kUnknownFailure = 125;

// Owns the spawn attributes and file actions. The result of each init is kept, so the destructor
// destroys just what was initialised; a copy would destroy it twice.
class Spawn_setup {
public:
    Spawn_setup()
        : m_attr_ok(posix_spawnattr_init(&m_attr) == 0), m_actions_ok(posix_spawn_file_actions_init(&m_actions) == 0)
    {}
    ~Spawn_setup()
    {
        if (m_attr_ok)
            posix_spawnattr_destroy(&m_attr);
        if (m_actions_ok)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    Spawn_setup(const Spawn_setup&) = delete;
    Spawn_setup& operator=(const Spawn_setup&) = delete;

    // 0 or the errno of the step that failed.
    int prepare(const char* folder)
    {
        if (!m_attr_ok || !m_actions_ok)
            return ENOMEM;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // Each step runs only while result is 0, so the first error is returned. The empty mask
        // and default actions undo signal settings the program would inherit from the host.
        int result =
            posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // Group 0 means a new process group led by the program, apart from the host's.
        if (result == 0)
            result = posix_spawnattr_setpgroup(&m_attr, 0);
        if (result == 0)
            result = posix_spawnattr_setsigmask(&m_attr, &none);
        if (result == 0)
            result = posix_spawnattr_setsigdefault(&m_attr, &all);
        if (result == 0)
            result = posix_spawn_file_actions_addchdir_np(&m_actions, folder);
        if (result == 0)
            result = posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        // Descriptors 1 and 2 stay the host's; closing the rest keeps its files and sockets out of
        // the program.
        if (result == 0)
            result = posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
        return result;
    }

    posix_spawnattr_t m_attr;
    posix_spawn_file_actions_t m_actions;

private:
    bool m_attr_ok;
    bool m_actions_ok;
};

}  // namespace

int spawnDetachedProgram(const std::filesystem::path& program, const std::filesystem::path& folder)
{
    Spawn_setup setup;
    if (const int failed = setup.prepare(folder.c_str()); failed != 0)
        return failed;
    // Everything the intermediate child needs is ready before the fork: it
    // only calls posix_spawn and _exit.
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const pid_t middle = fork();
    if (middle < 0)
        return errno;
    if (middle == 0) {
        pid_t child = 0;
        const int result = posix_spawn(&child, program.c_str(), &setup.m_actions, &setup.m_attr, argv, environ);
        // The exit status has room for 8 bits and 0 means success: ENOENT (2) passes as 2, a code
        // of 125 or more becomes kUnknownFailure. _exit skips the host's atexit handlers and stdio
        // flushes.
        _exit(result == 0 ? 0 : (result > 0 && result < 125 ? result : kUnknownFailure));
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0) {
        if (errno == EINTR)
            continue;
        // A host that ignores SIGCHLD has had the child reaped already: its
        // answer is lost, and the start is taken as done.
        return errno == ECHILD ? 0 : errno;
    }
    // A child ended by a signal has no exit status to pass on.
    if (!WIFEXITED(status))
        return kUnknownFailure;
    return WEXITSTATUS(status);
}

std::int32_t Rewire_device::launchPanelApp(const std::filesystem::path& modulePath)
{
    if (modulePath.filename() != kRewireAdapterFileName) {
        writeRewireDebug("RWDEFLaunchPanelApp: could not get module from GetModuleHandle()", 0);
        return kRewireDeviceLaunchFailed;
    }
    std::error_code failed;
    const auto absolute = std::filesystem::absolute(modulePath, failed);
    if (failed || !absolute.has_parent_path() || absolute.parent_path() == absolute) {
        writeRewireDebug("RWDEFLaunchPanelApp: could not get final slash", 0);
        return kRewireDeviceLaunchFailed;
    }
    const std::filesystem::path folder = absolute.parent_path();
    const int error = spawnDetachedProgram(folder / kRewirePanelProgram, folder);
    if (error != 0) {
        writeRewireDebug("RWDEFLaunchPanelApp: could not start process", error);
        return kRewireDeviceLaunchFailed;
    }
    return kRewireDeviceOk;
}
