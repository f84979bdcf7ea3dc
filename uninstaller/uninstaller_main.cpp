// The uninstaller program: no command line is read, and it ends with 0
// whatever happened.

#include "uninstaller/uninstall_launch.h"

#include <system_error>

int main()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed)
        launchUninstaller(self);
    return 0;
}
