#pragma once
// Runs scrivo-convert (or another program) as a child process with an
// argument vector (no shell) and extra environment variables, and keeps its
// exit status and stderr.
// With unprivileged, a child started as root runs as nobody, so that a
// folder without write permission refuses it as it refuses a user.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct Convert_run {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string errors;
};

Convert_run runProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       bool unprivileged = false);

Convert_run runConvertTool(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           bool unprivileged = false);

// Root's child runs as this user.
inline constexpr unsigned kNobodyId = 65534;
