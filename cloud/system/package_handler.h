#pragma once
// Zyn::PackageHandler: recognises and opens packages (here: folders with a
// "metainfo.xml") and mounts an open package under its package ID, so that
// its files are reachable as "package://<id>/<path>" through the virtual
// file system. The process-wide instance is made on first use and released
// with the kernel's objects. Any thread: the mount list has its own lock.

#include "cloud/base/object.h"
#include "cloud/io/url.h"
#include "cloud/system/virtual_file_system.h"

#include <mutex>
#include <vector>

namespace Zyn {

inline constexpr Result kResultPackageExists = static_cast<Result>(0x80075010u);

// The folder of a folder package: the url itself, or the folder of its "metainfo.xml".
Url folderPackageRoot(const IUrl& url);
// Mount flag: left out of root listings that ask for it (iterator flag 8).
inline constexpr std::int32_t kMountHidden = 1;

// A folder with a package description; its root file system serves the
// folder's files by path.
class FolderPackage final : public Object {
public:
    explicit FolderPackage(const IUrl& folder);
    ~FolderPackage() override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    const Url& url() const { return m_url; }
    IFileSystem& rootFileSystem() { return *m_root; }

private:
    Url m_url;
    RelativeFileSystem* m_root;
};

class PackageHandler;

// The "package" protocol: the mounted packages by ID (case-sensitive), and
// for an empty host the listing of them.
class PackageProtocolHandler final : public MountProtocolHandler {
public:
    PackageProtocolHandler();
    ~PackageProtocolHandler() override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    IFileSystem* getFileSystem(const String& host) override;

    struct Mounted {
        String id;
        std::int32_t flags;
        FolderPackage* package;
    };
    // Under the mount lock.
    template <typename Visit>
    void forEach(Visit visit)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (const Mounted& entry : m_mounted)
            visit(entry);
    }

private:
    friend class PackageHandler;
    std::mutex m_lock;
    std::vector<Mounted> m_mounted;
    IFileSystem* m_root;
};

class PackageHandler final : public Object {
public:
    static PackageHandler& instance();
    // The instance when it exists (null before the first use and after its
    // release); never makes one.
    static PackageHandler* existing();
    PackageHandler();
    ~PackageHandler() override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // A folder holding "metainfo.xml"; a file named "metainfo.xml"; a file
    // with the extension "package" or "zip" (any case).
    bool isPackage(const IUrl& url) const;
    // The folder package of the url (a "metainfo.xml" names its folder),
    // with a reference for the caller; null when it is none.
    FolderPackage* openPackage(const IUrl& url) const;
    // kResultInvalidArgument for none or an empty ID; kResultPackageExists
    // (and the warning "A package with the same ID already exists: <id>\n")
    // when the ID is taken.
    Result mountPackage(FolderPackage* package, const String& id, std::int32_t flags);
    // 0 also when it was not mounted.
    Result unmountPackage(FolderPackage* package);
    bool isMountedLocation(const IUrl& url);
    void unmountAll();

    // A file url inside a mounted folder package as that package's url
    // (the innermost package); null otherwise.
    Url* getPackageUrl(const IUrl& url);

    PackageProtocolHandler& protocolHandler() { return *m_protocol; }

    // Where the duplicate warning goes; none: the framework's warning output.
    using WarningSink = void (*)(const char* text);
    static void setWarningSink(WarningSink sink);

private:
    PackageProtocolHandler* m_protocol;
};

}  // namespace Zyn
