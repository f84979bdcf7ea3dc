#include "cloud/system/package_handler.h"

#include "cloud/base/atom.h"
#include "cloud/base/container.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/package_info.h"
#include "cloud/io/storable_object.h"

#include <atomic>
#include <cstring>
#include <string>

namespace Zyn {

namespace {

const SignalSource gPackagesChannel("Zyn.PackageHandler");

// The package as the one object argument of the message.
void announcePackage(const char* name, Object* package)
{
    Variant argument;
    argument.setObject(package);
    Subject::announce(gPackagesChannel, new Message(name, argument));
}

std::atomic<PackageHandler*> gPackageHandler{nullptr};

void reportPackageWarning(const char* text)
{
    reportWarning("%s", text);
}

std::atomic<PackageHandler::WarningSink> gPackageWarningSink{&reportPackageWarning};

const String& packageProtocol()
{
    static const String protocol("package");
    return protocol;
}

// Folder urls of the mounted packages, one per mount point.
class UrlIterator final : public Unknown, public IUnknownIterator {
public:
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    ~UrlIterator() override
    {
        for (Url* url : m_urls)
            url->release();
    }
    bool done() override { return m_next >= m_urls.size(); }
    IUnknown* nextUnknown() override
    {
        if (done())
            return nullptr;
        return static_cast<IUrl*>(m_urls[m_next++]);
    }
    std::vector<Url*> m_urls;
    std::size_t m_next = 0;
};

// The folder a mounted package's files are in: its root location (a folder
// package's data folder, else the package's url).
Url mountedFolder(const PackageProtocolHandler::Mounted& entry)
{
    Url root;
    entry.resource->getRootLocation(root);
    return root;
}

class PackageRootFileSystem final : public IFileSystem {
public:
    explicit PackageRootFileSystem(PackageProtocolHandler& handler) : m_handler(handler) {}
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid != kIidUnknown && iid != kIidFileSystem) {
            *object = nullptr;
            return kResultNoInterface;
        }
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    IStream* openStream(const IUrl&, std::int32_t, IUnknown*) override { return nullptr; }
    bool fileExists(const IUrl&) override { return false; }
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override
    {
        if ((mode & kIterateFolders) == 0 || !folder.isRootPath())
            return nullptr;
        auto* entries = new UrlIterator;
        m_handler.forEach([&](const PackageProtocolHandler::Mounted& entry) {
            if ((mode & kIterateSkipHidden) != 0 && (entry.flags & kMountHidden) != 0)
                return;
            auto* url = new Url;
            url->setProtocol(packageProtocol());
            url->setHostName(entry.id);
            url->setPath(String(), kUrlFolder);
            entries->m_urls.push_back(url);
        });
        return entries;
    }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }
    bool isWriteProtected(const IUrl& url) override
    {
        Url folder;
        bool found = false;
        m_handler.forEach([&](const PackageProtocolHandler::Mounted& entry) {
            if (!found && entry.id.compare(url.getHostName()) == 0) {
                folder = mountedFolder(entry);
                found = true;
            }
        });
        if (!found || folder.getType() != kUrlFolder)
            return true;
        Url inside(folder);
        if (!url.getPath().isEmpty())
            inside.descend(url.getPath(), url.getType());
        return VirtualFileSystem::instance().isWriteProtected(inside);
    }

private:
    PackageProtocolHandler& m_handler;
};

}  // namespace

// PackageProtocolHandler

PackageProtocolHandler::PackageProtocolHandler()
    : MountProtocolHandler(packageProtocol()), m_root(new PackageRootFileSystem(*this))
{}

PackageMountPoint::PackageMountPoint(const String& id, std::int32_t flags, Object& package, IFileResource& resource)
    : m_id(id), m_flags(flags), m_package(package), m_resource(resource)
{
    m_package.retain();
}

PackageMountPoint::~PackageMountPoint()
{
    m_package.release();
}

Result PackageMountPoint::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid != kIidMountPoint)
        return Object::queryInterface(iid, object);
    retain();
    *object = static_cast<IMountPoint*>(this);
    return kResultOk;
}

namespace {

bool inheritsFromNamed(const MetaClass* metaClass, const char* name)
{
    for (; metaClass != nullptr; metaClass = metaClass->parent)
        if (metaClass->className != nullptr && std::strcmp(metaClass->className, name) == 0)
            return true;
    return false;
}

}  // namespace

std::int32_t PackageMountPoint::countOpenStreams() const
{
    const MetaClass* metaClass = &m_package.getMetaClass();
    if (inheritsFromNamed(metaClass, "FileArchive") || inheritsFromNamed(metaClass, "FolderPackage"))
        return m_resource.countOpenStreams();
    return 0;
}

PackageProtocolHandler::~PackageProtocolHandler()
{
    for (Mounted& entry : m_mounted) {
        entry.point->release();
        entry.package->release();
    }
    delete static_cast<PackageRootFileSystem*>(m_root);
}

const MetaClass& PackageProtocolHandler::metaClass()
{
    static MetaClass record(&MountProtocolHandler::metaClass(), nullptr, "PackageProtocolHandler", nullptr);
    return record;
}

const MetaClass& PackageProtocolHandler::getMetaClass() const
{
    return metaClass();
}

IFileSystem* PackageProtocolHandler::getFileSystem(const String& host)
{
    if (host.isEmpty())
        return m_root;
    return getMountedFileSystem(host);
}

// PackageHandler

PackageHandler& PackageHandler::instance()
{
    PackageHandler* current = gPackageHandler.load();
    if (current != nullptr)
        return *current;
    auto* made = new PackageHandler;
    gPackageHandler.store(made);
    Kernel::instance().addObjectToRelease(made, true);
    return *made;
}

PackageHandler* PackageHandler::existing()
{
    return gPackageHandler.load();
}

PackageHandler::PackageHandler() : m_protocol(new PackageProtocolHandler)
{
    VirtualFileSystem::instance().addProtocolHandler(m_protocol);
}

PackageHandler::~PackageHandler()
{
    // At process exit the file system may be gone already, with its hold on the handler.
    if (VirtualFileSystem::isAlive())
        VirtualFileSystem::instance().removeProtocolHandler(m_protocol);
    unmountAll();
    m_protocol->release();
    PackageHandler* self = this;
    gPackageHandler.compare_exchange_strong(self, nullptr);
}

const MetaClass& PackageHandler::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "PackageHandler", nullptr);
    return record;
}

const MetaClass& PackageHandler::getMetaClass() const
{
    return metaClass();
}

void PackageHandler::setWarningSink(WarningSink sink)
{
    gPackageWarningSink.store(sink != nullptr ? sink : &reportPackageWarning);
}

bool PackageHandler::isPackage(const IUrl& url) const
{
    if (url.getType() == kUrlFolder) {
        Url description(url);
        description.descend(String("metainfo.xml"), kUrlFile);
        return VirtualFileSystem::instance().fileExists(description);
    }
    String extension;
    url.getExtension(extension);
    if (extension.compare(String("package"), kCompareIgnoreCase) == 0 ||
        extension.compare(String("zip"), kCompareIgnoreCase) == 0)
        return true;
    String name;
    url.getName(name, true);
    return name.compare(String("metainfo.xml")) == 0;
}

FolderPackage* PackageHandler::openPackage(const IUrl& url) const
{
    const Url folder = folderPackageRoot(url);
    Url description(folder);
    description.descend(String("metainfo.xml"), kUrlFile);
    if (!VirtualFileSystem::instance().fileExists(description))
        return nullptr;
    auto* package = new FolderPackage(folder);
    if (package->open(0))
        return package;
    package->release();
    return nullptr;
}

namespace {

// A new package of the class registered under the identifier, and its
// resource interface (borrowed from it); null when no class with a factory
// is registered or it answers no resource interface.
Object* newRegisteredPackage(const ClassId& classId, IFileResource*& resource)
{
    resource = nullptr;
    const MetaClass* metaClass = Kernel::instance().classList().findMetaClass(classId);
    Object* package = metaClass != nullptr ? metaClass->createObject() : nullptr;
    if (package == nullptr)
        return nullptr;
    if (package->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk) {
        package->release();
        return nullptr;
    }
    resource->release();
    return package;
}

}  // namespace

Object* PackageHandler::createPackage(const IUrl& url, const ClassId& classId) const
{
    if (classId == kClassIdFolderPackage) {
        // A folder, or a marker file to be read or made; a description names its folder.
        String name;
        url.getName(name, true);
        const bool description = url.getType() == kUrlFile && name.compare(String("metainfo.xml")) == 0;
        return new FolderPackage(description ? folderPackageRoot(url) : Url(url));
    }
    ClassId made = classId;
    if (classId == ClassId{}) {
        if (FolderPackage* folder = FolderPackage::fromUrl(url))
            return folder;
        made = kClassIdPackageFile;
    } else if (classId != kClassIdPackageFile && classId != kClassIdZipFile) {
        return nullptr;
    }
    IFileResource* resource = nullptr;
    Object* package = newRegisteredPackage(made, resource);
    if (package != nullptr && !resource->setUrl(url)) {
        package->release();
        return nullptr;
    }
    return package;
}

Object* PackageHandler::openAnyPackage(const IUrl& url) const
{
    if (url.getType() == kUrlFile) {
        for (const ClassId& classId : {kClassIdPackageFile, kClassIdZipFile}) {
            IFileResource* resource = nullptr;
            Object* package = newRegisteredPackage(classId, resource);
            if (package == nullptr)
                continue;
            if (resource->setUrl(url) && resource->open(0))
                return package;
            package->release();
        }
    }
    // A marker file opens the folder form on its data folder.
    String name;
    url.getName(name, true);
    if (url.getType() == kUrlFile && name.compare(String("metainfo.xml")) != 0) {
        if (FolderPackage* marked = FolderPackage::fromUrl(url)) {
            if (marked->open(0) && VirtualFileSystem::instance().fileExists(marked->dataFolder()))
                return marked;
            marked->release();
            return nullptr;
        }
    }
    return openPackage(url);
}

Object* PackageHandler::openPackage(IStream& stream, const ClassId& classId) const
{
    std::vector<ClassId> tried;
    if (classId == ClassId{} || classId == kClassIdZipFile)
        tried.push_back(kClassIdZipFile);
    tried.push_back(kClassIdPackageFile);
    for (const ClassId& made : tried) {
        IFileResource* resource = nullptr;
        Object* package = newRegisteredPackage(made, resource);
        if (package == nullptr)
            continue;
        if (resource->openOnStream(stream))
            return package;
        package->release();
    }
    return nullptr;
}

Object* PackageHandler::createPackage(IStream& stream, const ClassId& classId) const
{
    if (classId != kClassIdPackageFile && classId != kClassIdZipFile)
        return nullptr;
    IFileResource* resource = nullptr;
    Object* package = newRegisteredPackage(classId, resource);
    if (package != nullptr && !resource->createOnStream(stream)) {
        package->release();
        return nullptr;
    }
    return package;
}

Result PackageHandler::mountPackage(Object* package, const String& id, std::int32_t flags)
{
    if (package == nullptr || id.isEmpty())
        return kResultInvalidArgument;
    IFileResource* resource = nullptr;
    if (package->queryInterface(kIidFileResource, reinterpret_cast<void**>(&resource)) != kResultOk)
        return kResultInvalidArgument;
    // Borrowed: the package is held while mounted.
    resource->release();
    IFileSystem* files = resource->getRootFileSystem();
    if (files == nullptr)
        return kResultInvalidArgument;
    bool taken = false;
    {
        const std::lock_guard<std::mutex> hold(m_protocol->m_lock);
        for (const PackageProtocolHandler::Mounted& entry : m_protocol->m_mounted)
            taken = taken || entry.id.compare(id) == 0;
        if (!taken) {
            package->retain();
            m_protocol->m_mounted.push_back(
                {id, flags, package, resource, new PackageMountPoint(id, flags, *package, *resource)});
            m_protocol->mount(id, files);
        }
    }
    if (!taken) {
        announcePackage("PackageMounted", package);
        return kResultOk;
    }
    CString text;
    text.append("A package with the same ID already exists: ").appendString(id, kEncodingAscii).append("\n");
    gPackageWarningSink.load()(text.chars());
    return kResultPackageExists;
}

Result PackageHandler::unmountPackage(Object* package)
{
    if (package == nullptr)
        return kResultInvalidArgument;
    // Told before the mount point goes, also for a package not mounted.
    announcePackage("PackageUnmounted", package);
    Object* released = nullptr;
    PackageMountPoint* point = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_protocol->m_lock);
        auto& mounted = m_protocol->m_mounted;
        for (auto at = mounted.begin(); at != mounted.end(); ++at)
            if (at->package == package) {
                m_protocol->unmount(at->id);
                released = at->package;
                point = at->point;
                mounted.erase(at);
                break;
            }
    }
    if (released != nullptr) {
        point->release();
        released->release();
    }
    return kResultOk;
}

IMountPoint* PackageHandler::findMountPoint(const String& id)
{
    IMountPoint* found = nullptr;
    m_protocol->forEach([&](const PackageProtocolHandler::Mounted& entry) {
        if (found == nullptr && entry.id.compare(id) == 0) {
            entry.point->retain();
            found = entry.point;
        }
    });
    return found;
}

bool PackageHandler::isMountedLocation(const IUrl& url)
{
    bool found = false;
    m_protocol->forEach([&](const PackageProtocolHandler::Mounted& entry) {
        found = found || entry.resource->getUrl().isEqualUrl(url, true);
    });
    return found;
}

void PackageHandler::unmountAll()
{
    std::vector<Object*> released;
    {
        const std::lock_guard<std::mutex> hold(m_protocol->m_lock);
        for (const PackageProtocolHandler::Mounted& entry : m_protocol->m_mounted) {
            m_protocol->unmount(entry.id);
            released.push_back(entry.point);
            released.push_back(entry.package);
        }
        m_protocol->m_mounted.clear();
    }
    for (Object* object : released)
        object->release();
}

Url* PackageHandler::getPackageUrl(const IUrl& url)
{
    if (url.getProtocol().compare(String("file")) != 0)
        return nullptr;
    Url folder(url);
    folder.ascend();
    while (!folder.isRootPath()) {
        bool mounted = false;
        m_protocol->forEach([&](const PackageProtocolHandler::Mounted& entry) {
            mounted = mounted || mountedFolder(entry).isEqualUrl(folder, true);
        });
        if (mounted) {
            PackageInfo description;
            Url metaInfo(folder);
            metaInfo.descend(String("metainfo.xml"), kUrlFile);
            if (IStream* stream = VirtualFileSystem::instance().openStream(metaInfo, kOpenRead, nullptr)) {
                XmlArchive archive(*stream, kXmlArchiveQuietErrors);
                Attributes read;
                const bool loaded = archive.loadAttributes("MetaInformation", read);
                stream->release();
                const String id = loaded ? read.getString("Package:ID") : String();
                if (!id.isEmpty()) {
                    auto* result = new Url(url);
                    result->makeRelative(folder);
                    Url base;
                    base.setProtocol(packageProtocol());
                    base.setHostName(id);
                    base.setPath(String(), kUrlFolder);
                    result->makeAbsolute(base);
                    return result;
                }
            }
        }
        if (!folder.ascend())
            break;
    }
    return nullptr;
}

}  // namespace Zyn
