#pragma once
// Zyn::PackageHandler: recognises and opens packages (folders with a
// "metainfo.xml", package files and zip files, the last two made through the
// class registry by class identifier) and mounts an open package (any
// object answering Zyn::IFileResource) under its package ID, so that
// its files are reachable as "package://<id>/<path>" through the virtual
// file system. The process-wide instance is made on first use and released
// with the kernel's objects. Any thread: the mount list has its own lock.

#include "cloud/base/meta_class.h"
#include "cloud/base/object.h"
#include "cloud/io/file_resource.h"
#include "cloud/io/url.h"
#include "cloud/system/folder_package.h"
#include "cloud/system/virtual_file_system.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Zyn {

inline constexpr Result kResultPackageExists = static_cast<Result>(0x80075010u);

// The classes the handler makes packages of.
inline constexpr ClassId kClassIdFolderPackage = iidFromText("{B94DD3D1-7FC7-40C3-B5F3-ABC0664B0B58}");
inline constexpr ClassId kClassIdPackageFile = iidFromText("{6B4597CD-D7F6-422A-88CC-5CA1CA923A89}");
inline constexpr ClassId kClassIdZipFile = iidFromText("{706B59B6-0EC0-4243-907D-0945BC5A7B69}");

// Mount flag: left out of root listings that ask for it (iterator flag 8).
inline constexpr std::int32_t kMountHidden = 1;

class PackageHandler;

inline constexpr Iid kIidMountPoint = iidFromText("{8560551F-BAA2-4EF7-ABC4-6AC68202F46F}");

// A mounted package as others see it.
class IMountPoint : public IUnknown {
public:
    // kMountHidden and the rest as mounted.
    virtual std::int32_t getFlags() const = 0;
    // Borrowed: the mount point holds it.
    virtual Object* getPackage() const = 0;
    // The streams a file archive or a folder package counts open; 0 for any other package.
    virtual std::int32_t countOpenStreams() const = 0;

protected:
    ~IMountPoint() = default;
};

// A package held under its ID while mounted (and while anyone holds the
// mount point). Any thread.
class PackageMountPoint final : public Object, public IMountPoint {
public:
    PackageMountPoint(const String& id, std::int32_t flags, Object& package, IFileResource& resource);
    ~PackageMountPoint() override;
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const String& id() const { return m_id; }
    IFileResource& resource() const { return m_resource; }
    std::int32_t getFlags() const override { return m_flags; }
    Object* getPackage() const override { return &m_package; }
    std::int32_t countOpenStreams() const override;

private:
    String m_id;
    std::int32_t m_flags;
    Object& m_package;
    IFileResource& m_resource;
};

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
        // Held while mounted.
        Object* package;
        // The package's own interface, borrowed from it.
        IFileResource* resource;
        // Held while mounted.
        PackageMountPoint* point;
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
    // The opened folder package of the url (a "metainfo.xml" names its
    // folder), with a reference for the caller; null when the folder has no
    // "metainfo.xml".
    FolderPackage* openPackage(const IUrl& url) const;
    // A new, closed package for the url, with a reference for the caller:
    // a folder package (on a folder or a marker file), a package file or a
    // zip file by class identifier;
    // for the null identifier the folder package the url yields (a folder,
    // its "metainfo.xml" or a marker file), else a package file. Null for any other identifier or a failed factory.
    Object* createPackage(const IUrl& url, const ClassId& classId) const;
    // The opened package of the url, with a reference for the caller: a file
    // url is tried as a package file, then as a zip file, then as a marker
    // file (the folder package on its data folder); failing all, or for any
    // other url, the folder package of a "metainfo.xml". Null when nothing opens.
    Object* openAnyPackage(const IUrl& url) const;
    // A package read from the stream, with a reference for the caller: for
    // the null or the zip-file identifier a zip file is tried first; then
    // (for any identifier) a package file from the stream's start. Null when
    // neither reads.
    Object* openPackage(IStream& stream, const ClassId& classId) const;
    // A new package file or zip file (by identifier) that each flush writes
    // into the seekable stream, counted as open, with a reference for the
    // caller; null for any other identifier or a stream it cannot write.
    Object* createPackage(IStream& stream, const ClassId& classId) const;
    // kResultInvalidArgument for none, a package that answers no open
    // IFileResource, or an empty ID; kResultPackageExists (and the warning
    // "A package with the same ID already exists: <id>\n") when the ID is taken.
    Result mountPackage(Object* package, const String& id, std::int32_t flags);
    // 0 also when it was not mounted.
    Result unmountPackage(Object* package);
    // The mount point of the ID (case-sensitive), with a reference for the caller; null when none.
    IMountPoint* findMountPoint(const String& id);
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
