#pragma once
// Runs scrivo-convert (or another program) as a child process with an
// argument vector (no shell) and extra environment variables, and keeps its
// exit status, stderr and stdout.
// With unprivileged, a child started as root loses the capabilities that
// pass over file modes, so that a folder it does not own and may not write
// refuses it as it refuses a user. It stays root otherwise, so it still reads
// a build in a folder only root may enter (a fresh clone in a private
// temporary folder).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct Convert_run {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string errors;
    std::string output;  // stdout
};

Convert_run runProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       bool unprivileged = false);

Convert_run runConvertTool(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           bool unprivileged = false);

// The owner a test gives a folder that root's unprivileged child may not write.
inline constexpr unsigned kNobodyId = 65534;
