#pragma once
// What the shell's tests share: a private temporary folder, scoped
// environment variables, and running the program with its own environment
// and its output caught.

#include <gtest/gtest.h>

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
                     const std::map<std::string, std::string>& env, const fs::path& folder,
                     int timeoutMs = 20000);

fs::path scrivoProgram();
std::string readFile(const fs::path& path);
// A file of the data folder with "@PROGRAM@" replaced.
std::string goldenText(const std::string& name, const std::string& program = {});

}  // namespace shell_test
