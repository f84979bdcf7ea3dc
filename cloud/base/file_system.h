#pragma once
// Zyn::IFileSystem: the framework's file system service, one process-wide
// interface set at start-up; every operation takes framework urls. Also the
// host module's handle recorded when the cloud library manager starts.

#include "cloud/base/date_time.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IUrl;
class IStream;
class IUnknownIterator;
class FileType;

inline constexpr Iid kIidProgressNotify = iidFromText("{4E6C1D5A-94B7-4C1E-8F0A-2B7D3E9C6A15}");

// The progress sink of a long operation.
class IProgressNotify : public IUnknown {
public:
    virtual void beginProgress() = 0;
    virtual void endProgress() = 0;
    // The done fraction 0..1; -1 when the total is not known.
    virtual void setProgress(double fraction) = 0;
    virtual bool isCanceled() = 0;
    // The text shown with the progress (what is being done); ignored unless
    // the sink shows one.
    virtual void setProgressText(const String&) {}

protected:
    ~IProgressNotify() = default;
};

// A file's size and times (local time, milliseconds 0).
struct FileInfo {
    std::int64_t size = 0;
    DateTime created;
    DateTime modified;
    DateTime accessed;
};

// Volume types.
inline constexpr std::int32_t kVolumeOther = 0;
inline constexpr std::int32_t kVolumeLocal = 1;
inline constexpr std::int32_t kVolumeRemote = 2;
inline constexpr std::int32_t kVolumeOptical = 3;
inline constexpr std::int32_t kVolumeRemovable = 4;
inline constexpr std::int32_t kVolumePackage = 5;
// Request bit in the third byte of the type on input: no label or free
// space for volumes that are not fixed disks.
inline constexpr std::int32_t kVolumeSkipSlowDetails = 1 << 16;

struct VolumeInfo {
    std::int32_t type = kVolumeOther;
    String displayName;
    String label;
    String serialNumber;
    std::int64_t totalBytes = 0;
    std::int64_t freeBytes = 0;
};

// File error codes.
inline constexpr std::int32_t kFileErrorUnknown = 1;
inline constexpr std::int32_t kFileErrorInUse = 2;
inline constexpr std::int32_t kFileErrorExists = 3;
inline constexpr std::int32_t kFileErrorNotFound = 4;
inline constexpr std::int32_t kFileErrorWriteProtected = 5;
inline constexpr std::int32_t kFileErrorAccessDenied = 6;
inline constexpr std::int32_t kFileErrorInvalidArgument = 9;
inline constexpr std::int32_t kFileErrorTooManyOpenFiles = 10;
inline constexpr std::int32_t kFileErrorDiskFull = 11;

// Entry types of getChildType.
inline constexpr std::int32_t kChildFile = 1;
inline constexpr std::int32_t kChildFolder = 2;

// Flags of moveFile and copyFile.
inline constexpr std::int32_t kTransferNoReplace = 1;
inline constexpr std::int32_t kTransferSameVolume = 2;
inline constexpr std::int32_t kTransferClearReadOnly = 4;

// Modes of endTransaction.
inline constexpr std::int32_t kTransactionToTrash = 2;
inline constexpr std::int32_t kTransactionDiscard = 3;

inline constexpr Iid kIidFileSystem = iidFromText("{1B8B1E1F-6A2C-4F64-9B52-3C0E6C5B7D21}");
// The earlier identifiers a file system also answers.
inline constexpr Iid kIidFileSystemFirst = iidFromText("{3E510860-30AD-4F70-A933-6B0C1DC41328}");
inline constexpr Iid kIidFileSystemSecond = iidFromText("{F39998FF-073D-4EA9-B0FF-71260D5923F0}");
inline constexpr Iid kIidFileSystemThird = iidFromText("{C611AA38-A736-41A0-9656-A4155C24C5C2}");

inline bool isFileSystemIid(const Iid& iid)
{
    return iid == kIidFileSystem || iid == kIidFileSystemFirst || iid == kIidFileSystemSecond ||
           iid == kIidFileSystemThird;
}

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
inline constexpr std::int32_t kIterateSkipHidden = 8;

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

    // A file system answers false (or null) for what it cannot do; the
    // file-system base gives the shared forms.
    virtual bool getFileInfo(FileInfo&, const IUrl&) { return false; }
    // Creates the folder with every missing parent.
    virtual bool createFolder(const IUrl&) { return false; }
    virtual bool getVolumeInfo(VolumeInfo&, const IUrl&) { return false; }
    virtual bool isHiddenFile(const IUrl&) { return false; }
    virtual bool isWriteProtected(const IUrl&) { return false; }
    // kChildFile or kChildFolder for an existing entry of the folder.
    virtual bool getChildType(std::int32_t&, const IUrl&, const String&) { return false; }
    // The modification time, local time.
    virtual bool setFileTime(const IUrl&, const DateTime&) { return false; }
    virtual bool getWorkingDirectory(IUrl&) { return false; }
    virtual bool setWorkingDirectory(const IUrl&) { return false; }
    // The thread's first file error since the last call, cleared; false when none.
    virtual bool getLastError(std::int32_t&) { return false; }
    virtual void getErrorText(String& text, std::int32_t) { text = String("Unknown Error"); }
    // A batch of removals, run at endTransaction; false when one is open already.
    virtual bool beginTransaction() { return false; }
    virtual bool endTransaction(std::int32_t, IProgressNotify*) { return false; }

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
class IFileTypeLookup {
public:
    // The registered type matching the url's extension; false when none does.
    virtual bool findFileTypeByUrl(const IUrl& url, FileType& type) = 0;
    virtual bool findFileTypeByExtension(const String& extension, FileType& type) = 0;

protected:
    ~IFileTypeLookup() = default;
};

// The process-wide registry (borrowed), or null before one is set.
IFileTypeLookup* getFileTypeRegistry();
void setFileTypeRegistry(IFileTypeLookup* registry);

// The instance handle of the host module, recorded at initialisation.
std::uint64_t getHostModuleHandle();
void setHostModuleHandle(std::uint64_t handle);

}  // namespace Zyn
