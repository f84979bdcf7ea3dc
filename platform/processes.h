#pragma once
// Child processes started with posix_spawn from an argument vector. No shell
// sees the arguments: blanks, quotes, ";" and "$(...)" reach the program as
// they were given. Nothing here logs; failures come back as errno values.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Child_process {
public:
    // Starts program with arguments as its argv[1...] (argv[0] is program);
    // a program without a slash is looked up on PATH. The child reads its
    // standard input from /dev/null, shares our standard output and error,
    // inherits no other descriptor, starts with an empty signal mask and
    // default signal actions, and runs in workingFolder (ours when empty).
    // With an output descriptor of 0 or more, the child's standard output
    // and error both write to it instead.
    // Null, with error set, when the program could not be started.
    static std::unique_ptr<Child_process> start(const std::string& program, const std::vector<std::string>& arguments,
                                                const std::filesystem::path& workingFolder, int& error,
                                                int outputDescriptor = -1);

    // A child that has not ended yet is left to a thread that waits for it,
    // so that it never stays behind as a zombie.
    ~Child_process();
    Child_process(const Child_process&) = delete;
    Child_process& operator=(const Child_process&) = delete;

    // Waits at most timeoutMillis for the child to end. True once it has
    // ended; exitCode is then its exit status, or 128 plus the number of the
    // signal that ended it.
    bool waitForExit(std::uint32_t timeoutMillis, int& exitCode);

    std::int64_t pid() const { return m_pid; }

    // Sends SIGKILL to the process of pid; false when there is none to end.
    static bool kill(std::int64_t pid);
    // The file of the process's executable (/proc/<pid>/exe); empty when it
    // cannot be read.
    static std::filesystem::path executablePath(std::int64_t pid);

private:
    explicit Child_process(std::int64_t pid) : m_pid(pid) {}

    std::int64_t m_pid;
    bool m_ended = false;
    int m_exit_code = 0;
};

}  // namespace platform
