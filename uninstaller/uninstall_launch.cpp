/*
 * Finds the uninstall program in the caller's own folder and starts it without waiting, reporting
 * failure through an empty path or false.
 */
#include "uninstaller/uninstall_launch.h"

#include "platform/processes.h"

#include <string>
#include <vector>

std::filesystem::path uninstallProgramBeside(const std::filesystem::path& selfPath)
{
    namespace fs = std::filesystem;
    // A relative path is refused, since it would be resolved against the working folder.
    if (!selfPath.is_absolute() || !selfPath.has_parent_path())
        return fs::path();
    const fs::path folder = selfPath.parent_path();
    const fs::path program = folder / kUninstallProgram;
    std::error_code failed;
    const fs::path realFolder = fs::canonical(folder, failed);
    if (failed)
        return fs::path();
    const fs::path realProgram = fs::canonical(program, failed);
    // Both sides are canonical, so a linked folder still matches while a program link leading
    // elsewhere does not.
    if (failed || realProgram.parent_path() != realFolder || !fs::is_regular_file(realProgram, failed))
        return fs::path();
    return realProgram;
}

bool launchUninstaller(const std::filesystem::path& selfPath)
{
    const std::filesystem::path program = uninstallProgramBeside(selfPath);
    if (program.empty())
        return false;
    int error = 0;
    auto child = platform::Child_process::start(program.string(), {}, std::filesystem::path(), error);
    return child != nullptr;
}
