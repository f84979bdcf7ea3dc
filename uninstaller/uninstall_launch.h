#pragma once
// The uninstaller's one job: start the uninstall program that lies beside
// it. The Windows program's manifest (elevation), icons and version block
// have no counterpart here; nothing prompts and nothing is printed.

#include <filesystem>

inline constexpr char kUninstallProgram[] = "Uninstall";

// The program beside selfPath that would be started, links followed: a
// regular file inside selfPath's folder. Empty when there is none, or when
// a link leads out of the folder.
std::filesystem::path uninstallProgramBeside(const std::filesystem::path& selfPath);

// Starts the uninstall program beside selfPath (no arguments, our working
// folder) and does not wait for it. False when nothing was started.
bool launchUninstaller(const std::filesystem::path& selfPath);
