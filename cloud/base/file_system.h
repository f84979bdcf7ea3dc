#pragma once
// Zyn::IFileSystem: the framework's file system service, one process-wide
// interface set at start-up; every operation takes framework urls. Also the
// host module's handle recorded when the cloud library manager starts.

#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class IUrl;
class IStream;
class IUnknownIterator;
class String;
class FileType;

inline constexpr Iid kIidFileSystem = iidFromText("{1B8B1E1F-6A2C-4F64-9B52-3C0E6C5B7D21}");

// Mode bits of openStream.
inline constexpr std::int32_t kOpenWrite = 0x01;
inline constexpr std::int32_t kOpenRead = 0x02;
inline constexpr std::int32_t kOpenShareRead = 0x04;
inline constexpr std::int32_t kOpenShareWrite = 0x08;
inline constexpr std::int32_t kOpenCreate = 0x10;

// Modes of newIterator.
inline constexpr std::int32_t kIterateFiles = 1;
inline constexpr std::int32_t kIterateFolders = 2;
inline constexpr std::int32_t kIterateAll = 3;

// Flags of removeFile and removeFolder.
inline constexpr std::int32_t kRemoveRecursive = 1;
inline constexpr std::int32_t kRemoveToTrash = 2;

class IFileSystem : public IUnknown {
public:
    // A stream owned by the caller, or null.
    virtual IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) = 0;
    virtual bool fileExists(const IUrl& url) = 0;
    virtual bool removeFile(const IUrl& url, std::int32_t flags) = 0;
    // An iterator over the entry urls of the folder, owned by the caller, or null.
    virtual IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) = 0;
    virtual bool removeFolder(const IUrl& url, std::int32_t flags) = 0;
    virtual bool renameFile(const IUrl& url, const String& newName, std::int32_t flags) = 0;
    virtual bool moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) = 0;
    virtual bool copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) = 0;
    // False where file urls fold letter case in comparisons.
    virtual bool isCaseSensitive() = 0;

protected:
    ~IFileSystem() = default;
};

// The process-wide file system (not retained), or null before one is set.
IFileSystem* getFileSystem();
// Installs the file system (borrowed: it must outlive its use; null removes it).
void setFileSystem(IFileSystem* fileSystem);
// Whether file urls compare names exactly: the installed file system's
// answer, true when none is installed.
bool fileSystemIsCaseSensitive();

// The file-type registry as urls and listings reach it.
class IFileTypeRegistry {
public:
    // The registered type matching the url's extension; false when none does.
    virtual bool findFileTypeByUrl(const IUrl& url, FileType& type) = 0;
    virtual bool findFileTypeByExtension(const String& extension, FileType& type) = 0;

protected:
    ~IFileTypeRegistry() = default;
};

// The process-wide registry (borrowed), or null before one is set.
IFileTypeRegistry* getFileTypeRegistry();
void setFileTypeRegistry(IFileTypeRegistry* registry);

// The instance handle of the host module, recorded at initialisation.
std::uint64_t getHostModuleHandle();
void setHostModuleHandle(std::uint64_t handle);

}  // namespace Zyn
