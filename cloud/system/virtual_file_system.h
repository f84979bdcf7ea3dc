#pragma once
// Zyn::VirtualFileSystem: the process-wide file system that hands each url
// to the file system its protocol's handler serves for the url's host:
// "file" (the native one, also for urls without a protocol), "resource"
// (modules' data, read only), "local" (placeholder locations such as
// "$APPSETTINGS", resolved first) and "memory"; more handlers are mounted at
// run time. Zyn::RelativeFileSystem serves paths below a root on another
// file system and refuses any that leave it. Any thread.

#include "cloud/base/file_system.h"
#include "cloud/base/object.h"
#include "cloud/io/url.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Zyn {

class ObjectList;

inline constexpr Result kResultAborted = static_cast<Result>(0x80004004u);

inline constexpr Iid kIidProtocolHandler = iidFromText("{538D3947-4BC2-4CA4-A296-0420BB06F305}");
inline constexpr Iid kIidProtocolHandlerRegistry = iidFromText("{1A4A8EE1-B464-468F-98CD-CC30488B18BA}");

class IProtocolHandler : public IUnknown {
public:
    virtual const String& getProtocol() const = 0;
    // The file system serving the host (not retained), or null.
    virtual IFileSystem* getFileSystem(const String& host) = 0;

protected:
    ~IProtocolHandler() = default;
};

class IProtocolHandlerRegistry : public IUnknown {
public:
    // kResultFailed when the protocol has a handler already.
    virtual Result addProtocolHandler(IProtocolHandler* handler) = 0;
    // kResultFalse when that handler is not registered.
    virtual Result removeProtocolHandler(IProtocolHandler* handler) = 0;
    // Exact protocol names; an empty protocol finds "file". Not retained.
    virtual IProtocolHandler* findProtocolHandler(const String& protocol) = 0;

protected:
    ~IProtocolHandlerRegistry() = default;
};

// A handler that serves one file system for every host.
class ProtocolHandler : public Object, public IProtocolHandler {
public:
    // The file system is borrowed: it must outlive the handler.
    ProtocolHandler(const String& protocol, IFileSystem* fileSystem);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    const String& getProtocol() const override { return m_protocol; }
    IFileSystem* getFileSystem(const String&) override { return m_fileSystem; }

private:
    String m_protocol;
    IFileSystem* m_fileSystem;
};

// A name and the file system mounted under it (held).
class MountPoint final : public Object {
public:
    MountPoint(const String& name, IFileSystem* fileSystem);
    ~MountPoint() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // Equal names, compared exactly.
    bool equals(const Object& other) const override;

    const String& name() const { return m_name; }
    IFileSystem* fileSystem() const { return m_fileSystem; }

private:
    String m_name;
    IFileSystem* m_fileSystem;
};

// A handler that serves, for each host, the file system mounted under that
// name. Any thread.
class MountProtocolHandler : public Object, public IProtocolHandler {
public:
    explicit MountProtocolHandler(const String& protocol) : m_protocol(protocol) {}
    ~MountProtocolHandler() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    const String& getProtocol() const override { return m_protocol; }
    IFileSystem* getFileSystem(const String& host) override { return getMountedFileSystem(host); }

    // Always true; the file system is held until unmounted.
    bool mount(const String& name, IFileSystem* fileSystem);
    // False when nothing is mounted under the name.
    bool unmount(const String& name);
    IFileSystem* getMountedFileSystem(const String& name);

private:
    String m_protocol;
    std::mutex m_lock;
    std::vector<MountPoint*> m_mounts;
};

inline constexpr Iid kIidSearchDescription = iidFromText("{5B0E7C21-3D4A-4F86-9E1B-7A2C6D8F0B43}");
inline constexpr Iid kIidSearcher = iidFromText("{84421A01-0422-46FE-B464-04F4ECFF7DAB}");

// What a search looks for: where to start and which names match.
class ISearchDescription : public IUnknown {
public:
    virtual const IUrl& getStartPoint() const = 0;
    virtual bool matchesName(const String& name) const = 0;

protected:
    ~ISearchDescription() = default;
};

// One search; each match goes into the results as a url object.
class ISearcher : public IUnknown {
public:
    virtual Result find(ObjectList& results, IProgressNotify* progress) = 0;

protected:
    ~ISearcher() = default;
};

// A start url and a text that matching names contain, ignoring case (an
// empty text matches every name).
class SearchDescription final : public Object, public ISearchDescription {
public:
    SearchDescription(const IUrl& startPoint, const String& searchText) : m_start(startPoint), m_text(searchText) {}

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    const IUrl& getStartPoint() const override { return m_start; }
    bool matchesName(const String& name) const override;
    const String& searchText() const { return m_text; }

private:
    Url m_start;
    String m_text;
};

// A depth-first search below a folder, through the virtual file system,
// for entries whose names hold a text, ignoring case; links to folders are
// not followed.
class ShellSearch final : public Object, public ISearcher {
public:
    ShellSearch(const IUrl& folder, const String& searchText) : m_folder(folder), m_text(searchText) {}

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // Hands a copy of each matching url to the list; kResultAborted (with
    // what was found so far) when the progress asks to stop.
    Result run(ObjectList& results, IProgressNotify* progress);
    Result find(ObjectList& results, IProgressNotify* progress) override { return run(results, progress); }

private:
    Url m_folder;
    String m_text;
};

// A new search, count 1; null when the folder does not exist.
ShellSearch* createShellSearch(const IUrl& folder, const String& searchText);

class VirtualFileSystem final : public Object, public IFileSystem, public IProtocolHandlerRegistry {
public:
    static VirtualFileSystem& instance();
    // False before the first instance call and once the object is destroyed
    // (process exit); any time.
    static bool isAlive();

    // A static object: counting does nothing.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    Result addProtocolHandler(IProtocolHandler* handler) override;
    Result removeProtocolHandler(IProtocolHandler* handler) override;
    IProtocolHandler* findProtocolHandler(const String& protocol) override;
    // The file system of the url's protocol and host, or null.
    IFileSystem* fileSystemOf(const IUrl& url);

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override;
    bool fileExists(const IUrl& url) override;
    bool removeFile(const IUrl& url, std::int32_t flags) override;
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    bool removeFolder(const IUrl& url, std::int32_t flags) override;
    bool renameFile(const IUrl& url, const String& newName, std::int32_t flags) override;
    bool moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override;
    // Between two file urls natively, else through streams.
    bool copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress) override;
    bool isCaseSensitive() override;
    bool getFileInfo(FileInfo& info, const IUrl& url) override;
    bool createFolder(const IUrl& url) override;
    bool getVolumeInfo(VolumeInfo& info, const IUrl& url) override;
    bool isHiddenFile(const IUrl& url) override;
    bool isWriteProtected(const IUrl& url) override;
    bool getChildType(std::int32_t& type, const IUrl& folder, const String& name) override;
    bool setFileTime(const IUrl& url, const DateTime& modified) override;
    bool getWorkingDirectory(IUrl& url) override;
    bool setWorkingDirectory(const IUrl& url) override;
    bool getLastError(std::int32_t& code) override;
    void getErrorText(String& text, std::int32_t code) override;
    bool beginTransaction() override;
    bool endTransaction(std::int32_t mode, IProgressNotify* progress) override;

private:
    VirtualFileSystem();
    ~VirtualFileSystem();

    std::mutex m_lock;
    std::vector<IProtocolHandler*> m_handlers;
    IProtocolHandler* m_default = nullptr;
};

// Serves urls relative to a root url on another file system.
class RelativeFileSystem final : public Object, public IFileSystem {
public:
    // The inner file system is borrowed.
    RelativeFileSystem(IFileSystem& inner, const IUrl& root);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // The url below the root; false (nothing done) when it leaves the root.
    bool absoluteUrl(Url& absolute, const IUrl& url) const;

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override;
    bool fileExists(const IUrl& url) override;
    bool removeFile(const IUrl& url, std::int32_t flags) override;
    // Entries as the listed folder's relative url descended into each name.
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override;
    bool removeFolder(const IUrl& url, std::int32_t flags) override;
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return m_inner.isCaseSensitive(); }
    bool getFileInfo(FileInfo& info, const IUrl& url) override;
    bool createFolder(const IUrl& url) override;
    // True for a url that leaves the root.
    bool isWriteProtected(const IUrl& url) override;

private:
    IFileSystem& m_inner;
    Url m_root;
};

// The factories of the registered classes: the process-wide virtual file
// system (counting does nothing), an unnamed mount point with no file
// system, and a relative file system over the virtual one with an empty root.
Object* newVirtualFileSystem();
Object* newMountPoint();
Object* newRelativeFileSystem();

// Whether a "/"-separated path climbs above where it starts with "..".
bool pathLeavesItsRoot(const String& path);

}  // namespace Zyn
