#pragma once
// The framework's file system and folder iteration. Paths are 8-bit UTF-8
// texts. Failures show only in results; nothing is logged or thrown.

#include "framework/fixed_strings.h"

#include <cstdint>

namespace Core::Platform {

enum class FolderType : std::int32_t {
    kTempFolder = 0,
    kUserDataFolder = 1,
    kSharedDataFolder = 2,
    kUserApplicationsFolder = 3,
    kApplicationsFolder = 4,
    kAppFolder = 5,
    kCommonFilesFolder = 6,
    kUserHomeFolder = 7,
    kWorkingFolder = 8,
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // Writes the folder's path; an unknown type leaves path unchanged.
    virtual void getLocation(CString256& path, FolderType type) = 0;
    // Creates one folder; its parent must exist.
    virtual bool makeDirectory(const char* path) = 0;
    // True when the file can be opened for reading.
    virtual bool fileExists(const char* path) = 0;
    virtual bool isDirectory(const char* path) = 0;
    // Seconds since 1970; 0 when the path cannot be examined.
    virtual std::int64_t getModifiedTime(const char* path) = 0;
    virtual bool removeFile(const char* path) = 0;
    // Removes an empty folder.
    virtual bool removeDirectory(const char* path) = 0;
    virtual bool renameFile(const char* from, const char* to) = 0;
    // Lengthens or shortens an existing file; sizes of 0 or below are refused.
    virtual bool setFileSize(const char* path, std::int64_t size) = 0;
    // Not implemented by any file system: answers false.
    virtual bool discardFile(const char* path) = 0;
    virtual bool reservedQuery() = 0;
};

// The file system of this platform. Standard folders follow the XDG base
// directories (see getLocation in the source for the table).
class PosixFileSystem : public IFileSystem {
public:
    void getLocation(CString256& path, FolderType type) override;
    bool makeDirectory(const char* path) override;
    bool fileExists(const char* path) override;
    bool isDirectory(const char* path) override;
    std::int64_t getModifiedTime(const char* path) override;
    bool removeFile(const char* path) override;
    bool removeDirectory(const char* path) override;
    bool renameFile(const char* from, const char* to) override;
    bool setFileSize(const char* path, std::int64_t size) override;
    bool discardFile(const char* path) override;
    bool reservedQuery() override;
};

// The process-wide file system, created on first use (any thread).
IFileSystem& getFileSystem();

struct FileIteratorEntry {
    CString256 name;  // name only, no folder
    bool isDirectory = false;
    bool isHidden = false;
};

class IFileIterator {
public:
    virtual ~IFileIterator() = default;
    // The next entry of the folder, "." and ".." included; false at the end
    // or when the folder cannot be read.
    virtual bool next(FileIteratorEntry& entry) = 0;
};

class FileIteratorBase : public IFileIterator {
public:
    explicit FileIteratorBase(const char* folder) : m_folder(folder) {}

protected:
    CString256 m_folder;
    CString256 m_reservedPath;  // unused; stays empty
    std::int32_t m_reserved = 0;  // unused; stays 0
    void* m_handle = nullptr;  // the search, from the first next() on
};

// Walks a folder with opendir/readdir; a name beginning with '.' is hidden.
class PosixFileIterator : public FileIteratorBase {
public:
    explicit PosixFileIterator(const char* folder) : FileIteratorBase(folder) {}
    ~PosixFileIterator() override;
    PosixFileIterator(const PosixFileIterator&) = delete;
    PosixFileIterator& operator=(const PosixFileIterator&) = delete;

    bool next(FileIteratorEntry& entry) override;

private:
    bool m_started = false;
};

// Seconds for a count of performance-counter ticks (readPerformanceCounter).
double ticksToSeconds(std::int64_t ticks);
// The monotonic performance counter (any thread).
std::int64_t readPerformanceCounter();

}  // namespace Core::Platform
