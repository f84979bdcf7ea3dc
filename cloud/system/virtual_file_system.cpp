/*
 * Routes file operations to the file system that serves a url's protocol. VirtualFileSystem keeps
 * a locked list of protocol handlers; its url-based calls mostly look up the handler, ask it for a
 * file system by host name and pass the url on, while calls about process-wide state go straight
 * to the native file system. Two file systems work by rewriting urls: LocalFileSystem resolves
 * placeholder locations and calls back into VirtualFileSystem, and RelativeFileSystem joins a url
 * to its root and calls the file system it wraps. Both first ask pathLeavesItsRoot whether the
 * path climbs too far. MountProtocolHandler keeps named file systems of its own, and ShellSearch
 * walks a folder through the same routing.
 */
#include "cloud/system/virtual_file_system.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/framework_thread.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object_list.h"
#include "cloud/base/system_information.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/system/file_system_base.h"
#include "cloud/system/memory_file_system.h"
#include "cloud/system/native_file_system.h"
#include "cloud/system/platform_runtime.h"
#include "cloud/system/resource_file_system.h"
#include "platform/module_resources.h"
#include "text/text_convert.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace Zyn {

namespace {

// Hands out one shared String per built-in protocol. A name not compared here yields "file", so a
// new built-in protocol needs its own string and its own comparison as well as an entry in the
// VirtualFileSystem constructor.
const String& protocolName(const char* name)
{
    static const String file("file");
    static const String resource("resource");
    static const String local("local");
    static const String memory("memory");
    const std::string wanted(name);
    return wanted == "resource" ? resource : wanted == "local" ? local : wanted == "memory" ? memory : file;
}

std::string utf8(const String& text)
{
    return toUtf8(text.view());
}

// Placeholder locations ("local://$APPSETTINGS/..."), resolved before each
// operation; a path that climbs out of its location is refused.
class LocalFileSystem final : public IFileSystem {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (!isFileSystemIid(iid) && iid != kIidUnknown) {
            *object = nullptr;
            return kResultNoInterface;
        }
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    // The one object is a static in the VirtualFileSystem constructor, so references aren't
    // counted; the constant 1 means a release can never delete it.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override
    {
        Url real;
        // The resolved url goes back through the router, which picks the handler by the new url's
        // protocol. When resolving fails nothing is opened.
        return resolve(real, url) ? VirtualFileSystem::instance().openStream(real, mode, context) : nullptr;
    }
    bool fileExists(const IUrl& url) override
    {
        Url real;
        return resolve(real, url) && VirtualFileSystem::instance().fileExists(real);
    }
    bool getFileInfo(FileInfo& info, const IUrl& url) override
    {
        Url real;
        return resolve(real, url) && VirtualFileSystem::instance().getFileInfo(info, real);
    }
    bool removeFile(const IUrl& url, std::int32_t flags) override
    {
        Url real;
        return resolve(real, url) && VirtualFileSystem::instance().removeFile(real, flags);
    }
    IUnknownIterator* newIterator(const IUrl& url, std::int32_t mode) override
    {
        Url real;
        return resolve(real, url) ? VirtualFileSystem::instance().newIterator(real, mode) : nullptr;
    }
    bool removeFolder(const IUrl& url, std::int32_t flags) override
    {
        Url real;
        return resolve(real, url) && VirtualFileSystem::instance().removeFolder(real, flags);
    }
    // Renaming, moving and copying are refused for placeholder urls. VirtualFileSystem::copyFile
    // can still copy to or from one, since it works through openStream unless both sides are
    // "file".
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }

private:
    // Fills real only from a path that stays inside its location. The test runs on the url as
    // given, before the location's own folders are put in front, where a ".." could no longer be
    // told from one that leaves.
    static bool resolve(Url& real, const IUrl& url)
    {
        ISystemInformation* system = getSystemInformation();
        if (system == nullptr || pathLeavesItsRoot(url.getPath()))
            return false;
        return system->resolveLocation(real, url);
    }
};

// A list iterator over urls that hands out the listed folder's relative
// url descended into each name.
IUnknownIterator* relativeEntries(IUnknownIterator* absolute, const IUrl& relativeFolder)
{
    // The absolute iterator belongs to this function from the call on: it is released on the
    // failure path here and after the loop, so the caller must not touch it again.
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!list) {
        absolute->release();
        return nullptr;
    }
    // Set before the first add: the urls made below then belong to the list, and nothing here has
    // to release them.
    list->setOwnsObjects(true);
    while (IUnknown* item = absolute->nextUnknown()) {
        IUrl* entry = nullptr;
        if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
            continue;
        String name;
        entry->getName(name, true);
        // Starts as a copy of the listed folder's relative url. If memory runs out the entry is
        // left out and the listing goes on.
        auto* relative = new (std::nothrow) Url(relativeFolder);
        if (relative != nullptr) {
            const String path = relative->getPath();
            // Marks the copy as a folder before descending, since the caller's url may not carry
            // that type. For the folder "docs" an entry "a.txt" becomes "docs/a.txt", typed like
            // the entry itself.
            relative->setPath(path, kUrlFolder);
            relative->descend(name, entry->getType());
            list->add(relative);
        }
        // Balances the queryInterface above; the new url has taken the name and type it needs.
        entry->release();
    }
    absolute->release();
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    return iterator != nullptr ? static_cast<IUnknownIterator*>(iterator) : nullptr;
}

}  // namespace

// Walks the segments and keeps the depth below the root; the answer is true as soon as the depth
// drops under zero. "a/b/../c" runs 1, 2, 1, 2 and stays inside, while "a/../../b" runs 1, 0, -1
// and leaves. "../a" is refused too, although it would end at depth 0. Empty segments and "."
// don't count, so leading or doubled slashes change nothing.
bool pathLeavesItsRoot(const String& path)
{
    const std::string text = utf8(path);
    std::int32_t depth = 0;
    std::size_t start = 0;
    // With <= an empty path and the part after a final slash are still read as one empty segment.
    // The last round sets start to size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string segment = text.substr(start, end - start);
        if (segment == "..") {
            if (--depth < 0)
                return true;
        } else if (!segment.empty() && segment != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

// ---- ProtocolHandler ------------------------------------------------------------

ProtocolHandler::ProtocolHandler(const String& protocol, IFileSystem* fileSystem)
    : m_protocol(protocol), m_fileSystem(fileSystem)
{}

const MetaClass& ProtocolHandler::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "ProtocolHandler", nullptr);
    return record;
}

const MetaClass& ProtocolHandler::getMetaClass() const
{
    return metaClass();
}

Result ProtocolHandler::queryInterface(const Iid& iid, void** object)
{
    // Only this one interface is answered here, with a reference for the caller; other ids and a
    // null object pointer go on to Object.
    if (object != nullptr && iid == kIidProtocolHandler) {
        retain();
        *object = static_cast<IProtocolHandler*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// ---- Mount points ---------------------------------------------------------------

MountPoint::MountPoint(const String& name, IFileSystem* fileSystem) : m_name(name), m_fileSystem(fileSystem)
{
    // The mount holds a reference for as long as it lives, given back in the destructor. A null
    // file system is allowed, which newMountPoint relies on.
    if (m_fileSystem != nullptr)
        m_fileSystem->retain();
}

MountPoint::~MountPoint()
{
    if (m_fileSystem != nullptr)
        m_fileSystem->release();
}

Object* newMountPoint()
{
    return new (std::nothrow) MountPoint(String(), nullptr);
}

MetaClass& MountPoint::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newMountPoint, "MountPoint", nullptr);
    return record;
}

const MetaClass& MountPoint::metaClass()
{
    return metaClassRecord();
}

const MetaClass& MountPoint::getMetaClass() const
{
    return metaClass();
}

// Two mount points are equal when their names are; the file systems behind them aren't compared,
// and an object of another class is never equal.
bool MountPoint::equals(const Object& other) const
{
    const auto* point = dynamic_cast<const MountPoint*>(&other);
    return point != nullptr && point->m_name.compare(m_name) == 0;
}

MountProtocolHandler::~MountProtocolHandler()
{
    // The list owns the reference each mount point was created with, so one release per entry
    // balances mount().
    for (MountPoint* point : m_mounts)
        point->release();
}

const MetaClass& MountProtocolHandler::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "MountProtocolHandler", nullptr);
    return record;
}

const MetaClass& MountProtocolHandler::getMetaClass() const
{
    return metaClass();
}

Result MountProtocolHandler::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidProtocolHandler) {
        retain();
        *object = static_cast<IProtocolHandler*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Returns false only when memory runs out. A name already in use is accepted: the earlier mount
// keeps answering lookups, and the later one is found once the earlier is unmounted.
bool MountProtocolHandler::mount(const String& name, IFileSystem* fileSystem)
{
    // Made before the lock is taken, so the call to the file system's retain() doesn't run with
    // the mutex held.
    auto* point = new (std::nothrow) MountPoint(name, fileSystem);
    if (point == nullptr)
        return false;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_mounts.push_back(point);
    return true;
}

bool MountProtocolHandler::unmount(const String& name)
{
    // Carries the entry out of the locked block. The release can destroy the mount point and with
    // it drop the file system, and that code must be free to call back here without meeting a
    // mutex this thread already holds.
    MountPoint* removed = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const auto found = std::find_if(m_mounts.begin(), m_mounts.end(),
                                        [&name](const MountPoint* point) { return point->name().compare(name) == 0; });
        if (found == m_mounts.end())
            return false;
        removed = *found;
        m_mounts.erase(found);
    }
    removed->release();
    return true;
}

// Returns the first mount of that name, or null. No reference is added here, so the pointer is to
// be used while the mount stays in place.
IFileSystem* MountProtocolHandler::getMountedFileSystem(const String& name)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const MountPoint* point : m_mounts) {
        if (point->name().compare(name) == 0)
            return point->fileSystem();
    }
    return nullptr;
}

// ---- VirtualFileSystem ----------------------------------------------------------

namespace {

// Trivially destructible, so it still answers after the object is gone.
constinit std::atomic<bool> gVirtualFileSystemAlive{false};

}  // namespace

// Lets code that runs late in shutdown ask before it calls instance(). It doesn't create the
// object, so the answer is also false before the first use.
bool VirtualFileSystem::isAlive()
{
    return gVirtualFileSystemAlive.load();
}

VirtualFileSystem& VirtualFileSystem::instance()
{
    // Built on the first call, and the language makes that thread-safe. The constructor must not
    // call instance() itself, directly or through a handler, because the object is still being
    // made.
    static VirtualFileSystem fileSystem;
    return fileSystem;
}

// There is one: made by name, it is the process-wide object.
Object* newVirtualFileSystem()
{
    return &VirtualFileSystem::instance();
}

MetaClass& VirtualFileSystem::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newVirtualFileSystem, "VirtualFileSystem", nullptr);
    return record;
}

const MetaClass& VirtualFileSystem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& VirtualFileSystem::getMetaClass() const
{
    return metaClass();
}

VirtualFileSystem::VirtualFileSystem()
{
    // This object and the local one below finish construction before the enclosing
    // VirtualFileSystem does, so at exit they are destroyed after it. The handlers can thus be
    // released while these two still exist.
    static MemoryFileSystem memory;
    ResourceFileSystem& resources = ResourceFileSystem::instance();
    static LocalFileSystem local;
    const struct {
        const char* name;
        IFileSystem* fileSystem;
    } builtIn[] = {
        {"file", &NativeFileSystem::instance()}, {"resource", &resources}, {"local", &local}, {"memory", &memory}};
    // The order matters: the first handler made becomes the default, normally "file". One that
    // can't be allocated is skipped, and the rest still register.
    for (const auto& entry : builtIn) {
        auto* handler = new (std::nothrow) ProtocolHandler(protocolName(entry.name), entry.fileSystem);
        if (handler == nullptr)
            continue;
        // The list takes over the creation reference, so there is no retain() here, unlike in
        // addProtocolHandler, where the caller keeps its own.
        m_handlers.push_back(handler);
        if (m_default == nullptr)
            m_default = handler;
    }
    // Set last, once the handlers are in place, so isAlive() doesn't report an object that is
    // still being built.
    gVirtualFileSystemAlive.store(true);
}

VirtualFileSystem::~VirtualFileSystem()
{
    // Cleared first, so that code reached by the releases below already sees the object as gone.
    gVirtualFileSystemAlive.store(false);
    for (IProtocolHandler* handler : m_handlers)
        handler->release();
}

// The file system and registry interfaces are handed out without a retain, since this static
// object isn't kept alive by references. Other ids go to Object.
Result VirtualFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (isFileSystemIid(iid) || iid == kIidUnknown) {
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    if (iid == kIidProtocolHandlerRegistry) {
        *object = static_cast<IProtocolHandlerRegistry*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Each protocol has at most one handler: a second one for the same protocol fails and isn't
// retained. On success the list holds its own reference until removal or destruction.
Result VirtualFileSystem::addProtocolHandler(IProtocolHandler* handler)
{
    if (handler == nullptr)
        return kResultInvalidArgument;
    const std::lock_guard<std::mutex> hold(m_lock);
    for (IProtocolHandler* known : m_handlers) {
        if (known->getProtocol().compare(handler->getProtocol()) == 0)
            return kResultFailed;
    }
    handler->retain();
    m_handlers.push_back(handler);
    return kResultOk;
}

Result VirtualFileSystem::removeProtocolHandler(IProtocolHandler* handler)
{
    IProtocolHandler* removed = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const auto found = std::find(m_handlers.begin(), m_handlers.end(), handler);
        // The default handler can't be removed, because m_default points at it without a reference
        // of its own and urls without a protocol depend on it. An unknown handler gives the same
        // kResultFalse.
        if (found == m_handlers.end() || handler == m_default)
            return kResultFalse;
        removed = *found;
        m_handlers.erase(found);
    }
    // Released after the lock is gone, since this may destroy the handler and its destructor must
    // not run under a mutex it might need.
    removed->release();
    return kResultOk;
}

IProtocolHandler* VirtualFileSystem::findProtocolHandler(const String& protocol)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (IProtocolHandler* handler : m_handlers) {
        if (handler->getProtocol().compare(protocol) == 0)
            return handler;
    }
    // An empty protocol falls back to the default handler, so a plain path works like a "file"
    // url; an unknown non-empty protocol gives null. The returned pointer carries no added
    // reference.
    return protocol.isEmpty() ? m_default : nullptr;
}

// Passes the host name to the handler, which may use it to choose among several file systems. Null
// means either no handler or no file system for that host.
IFileSystem* VirtualFileSystem::fileSystemOf(const IUrl& url)
{
    IProtocolHandler* handler = findProtocolHandler(url.getProtocol());
    return handler != nullptr ? handler->getFileSystem(url.getHostName()) : nullptr;
}

// The pattern of the forwarding calls below: the url is passed on unchanged, and a url nobody
// serves ends in null or false rather than in an error code.
IStream* VirtualFileSystem::openStream(const IUrl& url, std::int32_t mode, IUnknown* context)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr ? fileSystem->openStream(url, mode, context) : nullptr;
}

bool VirtualFileSystem::fileExists(const IUrl& url)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->fileExists(url);
}

bool VirtualFileSystem::removeFile(const IUrl& url, std::int32_t flags)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->removeFile(url, flags);
}

IUnknownIterator* VirtualFileSystem::newIterator(const IUrl& folder, std::int32_t mode)
{
    IFileSystem* fileSystem = fileSystemOf(folder);
    return fileSystem != nullptr ? fileSystem->newIterator(folder, mode) : nullptr;
}

bool VirtualFileSystem::removeFolder(const IUrl& url, std::int32_t flags)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->removeFolder(url, flags);
}

bool VirtualFileSystem::renameFile(const IUrl& url, const String& newName, std::int32_t flags)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->renameFile(url, newName, flags);
}

// The destination's protocol picks the file system, which also receives the source. There is no
// fallback by streams as in copyFile.
bool VirtualFileSystem::moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress)
{
    IFileSystem* fileSystem = fileSystemOf(destination);
    return fileSystem != nullptr && fileSystem->moveFile(destination, source, flags, progress);
}

bool VirtualFileSystem::copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress)
{
    const String file("file");
    // Two "file" urls go to one file system, which can copy natively. Any other pair, even two
    // "memory" urls, is copied through streams below.
    if (destination.getProtocol().compare(file) == 0 && source.getProtocol().compare(file) == 0) {
        IFileSystem* fileSystem = fileSystemOf(destination);
        return fileSystem != nullptr && fileSystem->copyFile(destination, source, flags, progress);
    }
    IFileSystem* from = fileSystemOf(source);
    IFileSystem* to = fileSystemOf(destination);
    if (from == nullptr || to == nullptr)
        return false;
    // The source is opened before the destination is created, so a missing source leaves no new
    // empty file behind. AutoPtr releases the streams on every return.
    AutoPtr<IStream> input(from->openStream(source, kOpenRead | kOpenShareRead, nullptr));
    if (!input)
        return false;
    AutoPtr<IStream> output(to->openStream(destination, kOpenWrite | kOpenRead | kOpenCreate, nullptr));
    if (!output)
        return false;
    // Progress is optional: a null object, or one that doesn't answer IProgressNotify, leaves sink
    // null and the copy runs without reports. A sink obtained here is released after the copy.
    IProgressNotify* sink = nullptr;
    if (progress != nullptr &&
        progress->queryInterface(kIidProgressNotify, reinterpret_cast<void**>(&sink)) != kResultOk)
        sink = nullptr;
    const bool copied = FileUtilities::instance().copyStream(*output.get(), *input.get(), sink, -1);
    if (sink != nullptr)
        sink->release();
    return copied;
}

// Answers for the native file system whatever protocols are registered, as the call has no url to
// choose by; LocalFileSystem, for one, gives its own fixed answer.
bool VirtualFileSystem::isCaseSensitive()
{
    return NativeFileSystem::instance().isCaseSensitive();
}

bool VirtualFileSystem::getFileInfo(FileInfo& info, const IUrl& url)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->getFileInfo(info, url);
}

bool VirtualFileSystem::createFolder(const IUrl& url)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->createFolder(url);
}

bool VirtualFileSystem::getVolumeInfo(VolumeInfo& info, const IUrl& url)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->getVolumeInfo(info, url);
}

bool VirtualFileSystem::isHiddenFile(const IUrl& url)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->isHiddenFile(url);
}

bool VirtualFileSystem::isWriteProtected(const IUrl& url)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->isWriteProtected(url);
}

bool VirtualFileSystem::getChildType(std::int32_t& type, const IUrl& folder, const String& name)
{
    IFileSystem* fileSystem = fileSystemOf(folder);
    return fileSystem != nullptr && fileSystem->getChildType(type, folder, name);
}

bool VirtualFileSystem::setFileTime(const IUrl& url, const DateTime& modified)
{
    IFileSystem* fileSystem = fileSystemOf(url);
    return fileSystem != nullptr && fileSystem->setFileTime(url, modified);
}

bool VirtualFileSystem::getWorkingDirectory(IUrl& url)
{
    return NativeFileSystem::instance().getWorkingDirectory(url);
}

// Like the other calls from getWorkingDirectory on, this one skips the handlers: the url's
// protocol isn't looked at here, and the native file system decides.
bool VirtualFileSystem::setWorkingDirectory(const IUrl& url)
{
    return NativeFileSystem::instance().setWorkingDirectory(url);
}

// The code is the native file system's, whichever protocol the failed operation used; getErrorText
// turns it into text from the same source.
bool VirtualFileSystem::getLastError(std::int32_t& code)
{
    return NativeFileSystem::instance().getLastError(code);
}

void VirtualFileSystem::getErrorText(String& text, std::int32_t code)
{
    NativeFileSystem::instance().getErrorText(text, code);
}

bool VirtualFileSystem::beginTransaction()
{
    return NativeFileSystem::instance().beginTransaction();
}

bool VirtualFileSystem::endTransaction(std::int32_t mode, IProgressNotify* progress)
{
    return NativeFileSystem::instance().endTransaction(mode, progress);
}

// ---- SearchDescription ------------------------------------------------------

Result SearchDescription::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidSearchDescription) {
        retain();
        *object = static_cast<ISearchDescription*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

const MetaClass& SearchDescription::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "SearchDescription", nullptr);
    return record;
}

const MetaClass& SearchDescription::getMetaClass() const
{
    return metaClass();
}

// An empty search text matches every name. Otherwise the text may stand anywhere in the name in
// any letter case, so "read" matches "README.txt".
bool SearchDescription::matchesName(const String& name) const
{
    if (m_text.isEmpty())
        return true;
    return name.indexOf(m_text, kCompareIgnoreCase) >= 0;
}

Result ShellSearch::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidSearcher) {
        retain();
        *object = static_cast<ISearcher*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

const MetaClass& ShellSearch::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "ShellSearch", nullptr);
    return record;
}

const MetaClass& ShellSearch::getMetaClass() const
{
    return metaClass();
}

Result ShellSearch::run(ObjectList& results, IProgressNotify* progress)
{
    // The platform runtime is brought up for worker threads around the walk.
    const bool worker = !isMainThread();
    if (worker)
        platformRuntime().initialize();
    // The result is kept in a local so that the runtime is shut down on a worker thread only after
    // the walk, whether it succeeded or not. The two tests use the same flag, which keeps the
    // calls paired.
    const Result result =
        FileSystemBase::searchNames(VirtualFileSystem::instance(), m_folder, m_text, results, progress);
    if (worker)
        platformRuntime().uninitialize();
    return result;
}

// Returns null when the folder doesn't exist or memory runs out. The path is marked as a folder
// first, so the existence test asks about a folder even when the caller's url was typed as a file.
ShellSearch* createShellSearch(const IUrl& folder, const String& searchText)
{
    Url where(folder);
    where.setPath(folder.getPath(), kUrlFolder);
    if (!VirtualFileSystem::instance().fileExists(where))
        return nullptr;
    return new (std::nothrow) ShellSearch(where, searchText);
}

// ---- RelativeFileSystem ---------------------------------------------------------

RelativeFileSystem::RelativeFileSystem(IFileSystem& inner, const IUrl& root) : m_inner(inner), m_root(root)
{
    // The wrapped file system is held by reference and not retained, so it must outlive this
    // object. The root is marked as a folder, which makes joined paths go below it rather than
    // beside it.
    const String path = m_root.getPath();
    m_root.setPath(path, kUrlFolder);
}

Object* newRelativeFileSystem()
{
    // Made without arguments, it wraps the process-wide VirtualFileSystem with an empty root.
    return new (std::nothrow) RelativeFileSystem(VirtualFileSystem::instance(), Url());
}

MetaClass& RelativeFileSystem::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newRelativeFileSystem, "RelativeFileSystem", nullptr);
    return record;
}

const MetaClass& RelativeFileSystem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& RelativeFileSystem::getMetaClass() const
{
    return metaClass();
}

Result RelativeFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && isFileSystemIid(iid)) {
        retain();
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Turns a caller's url into one under m_root. The climb test has to come before the join, while
// the path is still relative to the root. Protocol and host are taken from the root, so those in
// the caller's url can't lead to another file system. On false, the methods here never call the
// inner file system.
bool RelativeFileSystem::absoluteUrl(Url& absolute, const IUrl& url) const
{
    if (pathLeavesItsRoot(url.getPath()))
        return false;
    absolute = Url(url);
    absolute.setProtocol(m_root.getProtocol());
    absolute.setHostName(m_root.getHostName());
    return absolute.makeAbsolute(m_root);
}

IStream* RelativeFileSystem::openStream(const IUrl& url, std::int32_t mode, IUnknown* context)
{
    Url absolute;
    return absoluteUrl(absolute, url) ? m_inner.openStream(absolute, mode, context) : nullptr;
}

bool RelativeFileSystem::fileExists(const IUrl& url)
{
    Url absolute;
    return absoluteUrl(absolute, url) && m_inner.fileExists(absolute);
}

bool RelativeFileSystem::isWriteProtected(const IUrl& url)
{
    Url absolute;
    // A refused path counts as write-protected, the cautious answer, where the other queries
    // answer false.
    return !absoluteUrl(absolute, url) || m_inner.isWriteProtected(absolute);
}

bool RelativeFileSystem::removeFile(const IUrl& url, std::int32_t flags)
{
    Url absolute;
    return absoluteUrl(absolute, url) && m_inner.removeFile(absolute, flags);
}

IUnknownIterator* RelativeFileSystem::newIterator(const IUrl& folder, std::int32_t mode)
{
    Url absolute;
    if (!absoluteUrl(absolute, folder))
        return nullptr;
    const String path = absolute.getPath();
    absolute.setPath(path, kUrlFolder);
    IUnknownIterator* entries = m_inner.newIterator(absolute, mode);
    // The inner entries are absolute urls. They are rebuilt below the folder the caller named, so
    // each can be passed straight back to this object; relativeEntries takes over and releases the
    // inner iterator.
    return entries != nullptr ? relativeEntries(entries, folder) : nullptr;
}

bool RelativeFileSystem::removeFolder(const IUrl& url, std::int32_t flags)
{
    Url absolute;
    return absoluteUrl(absolute, url) && m_inner.removeFolder(absolute, flags);
}

bool RelativeFileSystem::getFileInfo(FileInfo& info, const IUrl& url)
{
    Url absolute;
    return absoluteUrl(absolute, url) && m_inner.getFileInfo(info, absolute);
}

bool RelativeFileSystem::createFolder(const IUrl& url)
{
    Url absolute;
    // With the root "/data", creating "a/b" reaches the inner file system as "/data/a/b", while
    // "../b" is refused before it gets there.
    return absoluteUrl(absolute, url) && m_inner.createFolder(absolute);
}

}  // namespace Zyn
