/*
 * Holds the process-wide file system, file-type registry and host module handle, each in its own
 * atomic, so one thread may read while another replaces a value.
 */
#include "cloud/base/file_system.h"

#include <atomic>

namespace Zyn {

namespace {

std::atomic<IFileSystem*> gFileSystem{nullptr};
std::atomic<std::uint64_t> gHostModule{0};
std::atomic<IFileTypeLookup*> gFileTypes{nullptr};

}  // namespace

IFileSystem* getFileSystem()
{
    return gFileSystem.load();
}

void setFileSystem(IFileSystem* fileSystem)
{
    gFileSystem.store(fileSystem);
}

bool fileSystemIsCaseSensitive()
{
    // Loaded once, so the null test and the call use the same pointer even when another thread
    // replaces it in between.
    IFileSystem* fileSystem = gFileSystem.load();
    return fileSystem == nullptr || fileSystem->isCaseSensitive();
}

IFileTypeLookup* getFileTypeRegistry()
{
    return gFileTypes.load();
}

void setFileTypeRegistry(IFileTypeLookup* registry)
{
    gFileTypes.store(registry);
}

std::uint64_t getHostModuleHandle()
{
    return gHostModule.load();
}

void setHostModuleHandle(std::uint64_t handle)
{
    gHostModule.store(handle);
}

}  // namespace Zyn
