#pragma once
// File packages: named collections of read-only files that can be tested for
// and opened as streams, whatever holds them (a folder, a sub-folder of
// another package, a zip archive). Names are relative paths with '/' as
// separator; a name that is empty, absolute or holds a ".." component names
// nothing in any package, so no name reaches outside its package. One thread
// at a time per package.

#include "framework/fixed_strings.h"
#include "framework/io/stream.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

class FilePackage {
public:
    virtual ~FilePackage() = default;
    virtual bool exists(const char* name) = 0;
    // A new stream that the caller owns, or null.
    virtual std::unique_ptr<IO::Stream> openStream(const char* name) = 0;

    // False for an empty or absolute name and for one with a ".." component
    // ('/' and '\' both separate components).
    static bool isValidName(const char* name);
};

// The files of a folder on disk.
class FolderPackage : public FilePackage {
public:
    // Mode: each opened file is read whole into a memory stream.
    static constexpr std::int32_t kLoadIntoMemory = 1;

    // Any mode other than kLoadIntoMemory opens files as file streams.
    FolderPackage(const char* folderPath, std::int32_t mode);

    bool exists(const char* name) override;
    std::unique_ptr<IO::Stream> openStream(const char* name) override;

private:
    // False for an invalid name and when the joined path would not fit.
    bool joinPath(const char* name, CString256& path) const;

    CString256 m_folderPath;
    std::int32_t m_mode;
};

// The files below a prefix inside another package.
class SubPackage : public FilePackage {
public:
    // The parent is not owned and must outlive this package. A prefix that
    // is absolute or holds a ".." component makes a package with no files.
    SubPackage(FilePackage& parent, const char* prefix);

    bool exists(const char* name) override;
    std::unique_ptr<IO::Stream> openStream(const char* name) override;

private:
    bool joinName(const char* name, CString256& joined) const;

    FilePackage& m_parent;
    CString256 m_prefix;
    bool m_validPrefix;
};

}  // namespace Core::Portable
