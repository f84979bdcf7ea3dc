#pragma once
// What the shell's tests share: a private temporary folder, scoped
// environment variables, and running the program with its own environment
// and its output caught.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell_test {

namespace fs = std::filesystem;

// A fresh folder named after the running test, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }
    // A new sub-folder, mode 0700.
    fs::path make(const std::string& name) const;

private:
    fs::path m_path;
};

// Sets (or, with nullopt, unsets) a variable and restores it at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The XDG folders of one private session below a temporary folder, and the
// environment the program runs with (PATH, HOME and these only).
struct Session {
    explicit Session(const TempFolder& temp);
    fs::path home, dataHome, configHome, runtime, configDirs, dataDirs;
    std::map<std::string, std::string> environment() const;
    // The same folders for this process while the object lives.
    std::vector<std::unique_ptr<ScopedEnv>> applyHere() const;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program (no shell) with exactly env, in folder, and waits at most
// timeoutMs; a program still running then is killed (exit code -1).
RunResult runProgram(const fs::path& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const fs::path& folder, int timeoutMs = 20000);

fs::path scrivoProgram();
std::string readFile(const fs::path& path);
// A file of the data folder with "@PROGRAM@" replaced.
std::string goldenText(const std::string& name, const std::string& program = {});

// A program started without waiting for it; killed if the test leaves it.
class Running_program {
public:
    Running_program(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                    const fs::path& folder, const fs::path& out, const fs::path& err);
    ~Running_program();
    Running_program(const Running_program&) = delete;
    Running_program& operator=(const Running_program&) = delete;
    bool started() const { return m_pid != 0; }
    // The exit code once it ended within timeoutMs; -1 when it did not.
    int waitForExit(int timeoutMs);

private:
    int m_pid = 0;
    bool m_ended = false;
};

// How long the window tests wait for a window or a process.
inline constexpr int kWaitMs = 20000;

struct Top_window {
    std::uint32_t id = 0;
    std::string title;
    int width = 0, height = 0;
};

// The mapped top-level windows of the server with their WM_NAME, read on a
// connection of our own.
std::vector<Top_window> topWindows(const std::string& displayName);
// Waits (at most kWaitMs) until the mapped windows' titles are exactly these.
// Boxes (the set-up's progress box) are left out: only windows of at least
// 500 x 300, the smallest a score window opens at, count.
bool waitForTitles(const std::string& displayName, std::vector<std::string> titles, std::vector<Top_window>& found);

}  // namespace shell_test
