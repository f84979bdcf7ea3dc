#include "platform/recovery_folder.h"

#include "platform/known_folders.h"

namespace platform {

std::filesystem::path recoveryFolder()
{
    const std::filesystem::path data = userDataFolder();
    return data.empty() ? data : data / kRecoveryFolderName;
}

}  // namespace platform
