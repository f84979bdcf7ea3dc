#pragma once
// Zyn::ArchiveHandler: reads framework objects from files inside one
// package, as the framework's XML attribute archive or through the object's
// own stream loader. Made on the stack by its users; one thread at a time.
// Zyn::IPackageFileSystem is a package's file access, Zyn::IPackageFile an
// opened package (a package file or a folder).

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zyn {

class IStream;
class IUrl;
class Object;

inline constexpr Iid kIidPackageFileSystem = iidFromText("{3E510860-30AD-4F70-A933-6B0C1DC41328}");
inline constexpr Iid kIidPackageFile = iidFromText("{517B0B64-FB19-401B-A3EA-ED001F91F712}");

class IPackageFileSystem : public IUnknown {
public:
    // A stream owned by the caller for a url inside the package, or null.
    virtual IStream* openStream(const IUrl& url, std::int32_t mode) = 0;

protected:
    ~IPackageFileSystem() = default;
};

class IPackageFile : public IUnknown {
public:
    // The package's file access (borrowed), or null when it has none.
    virtual IPackageFileSystem* getFileSystem() = 0;

protected:
    ~IPackageFile() = default;
};

class ArchiveHandler {
public:
    // Retains the package's file access.
    ArchiveHandler(IPackageFileSystem* package, const char* basePath);
    ~ArchiveHandler();
    ArchiveHandler(const ArchiveHandler&) = delete;
    ArchiveHandler& operator=(const ArchiveHandler&) = delete;

    // Opened for reading, others may read; null when the package has no such file.
    IStream* openFile(const char* path);
    // The object's load slot over the attribute list the archive reads under the root name.
    bool loadObject(const char* path, const char* rootName, Object& object);
    // The same, making only objects of the named classes (untrusted files).
    bool loadObject(const char* path, const char* rootName, Object& object,
                    const std::vector<std::string>* allowedClasses);
    // The object reads itself from the stream (a storable object's loadFrom).
    bool loadFromStream(const char* path, Object& object);

    // Where "Failed to load "<path>" from package!\n" goes when a file opens
    // but does not read; none: the framework's warning output. Any thread.
    using WarningSink = void (*)(const char* text);
    static void setWarningSink(WarningSink sink);

private:
    void warnFailed(const char* path) const;

    IPackageFileSystem* m_package;
    CString m_basePath;
};

}  // namespace Zyn
