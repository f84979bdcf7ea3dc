#include "cloud/system/virtual_file_system.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object_list.h"
#include "cloud/base/system_information.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/system/deferred_write_stream.h"
#include "cloud/system/native_file_system.h"
#include "platform/module_resources.h"
#include "text/text_convert.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace Zyn {

namespace {

constexpr Iid kIidFileSystemFirst = iidFromText("{3E510860-30AD-4F70-A933-6B0C1DC41328}");
constexpr Iid kIidFileSystemSecond = iidFromText("{F39998FF-073D-4EA9-B0FF-71260D5923F0}");
constexpr Iid kIidFileSystemThird = iidFromText("{C611AA38-A736-41A0-9656-A4155C24C5C2}");

bool isFileSystemId(const Iid& iid)
{
    return iid == kIidFileSystem || iid == kIidFileSystemFirst || iid == kIidFileSystemSecond ||
           iid == kIidFileSystemThird;
}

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

// A memory stream holding a copy of the bytes, at position 0.
IStream* streamOver(const void* bytes, std::size_t size)
{
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream == nullptr)
        return nullptr;
    if (size > 0)
        stream->write(bytes, static_cast<std::int32_t>(size));
    stream->seek(0, kSeekSet);
    return stream;
}

// Folders and files as paths to bytes; what a write stream collects is
// stored when it is released.
class MemoryFileSystem final : public IFileSystem {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (!isFileSystemId(iid) && iid != kIidUnknown) {
            *object = nullptr;
            return kResultNoInterface;
        }
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown*) override
    {
        const std::string path = utf8(url.getPath());
        if ((mode & kOpenWrite) != 0) {
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                m_files[path] = std::make_shared<std::string>();
            }
            auto* target = new (std::nothrow) Storer(*this, path);
            if (target == nullptr)
                return nullptr;
            auto* stream = new (std::nothrow) DeferredWriteStream(*target);
            target->release();
            return stream;
        }
        const std::lock_guard<std::mutex> hold(m_lock);
        const auto found = m_files.find(path);
        return found == m_files.end() ? nullptr : streamOver(found->second->data(), found->second->size());
    }
    bool fileExists(const IUrl& url) override
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_files.count(utf8(url.getPath())) != 0;
    }
    bool removeFile(const IUrl& url, std::int32_t) override
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_files.erase(utf8(url.getPath())) != 0;
    }
    IUnknownIterator* newIterator(const IUrl& folder, std::int32_t mode) override
    {
        if ((mode & kIterateFiles) == 0)
            return nullptr;
        AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
        if (!list)
            return nullptr;
        list->setOwnsObjects(true);
        std::string prefix = utf8(folder.getPath());
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        const std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& [path, bytes] : m_files) {
            if (path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos)
                continue;
            auto* entry = new (std::nothrow) Url(folder);
            if (entry == nullptr)
                continue;
            const std::u16string name = utf8StringToWide(path.substr(prefix.size()));
            String text;
            text.append(name.data(), static_cast<std::int32_t>(name.size()));
            entry->descend(text, kUrlFile);
            list->add(entry);
        }
        HoldingIterator* iterator = HoldingIterator::create(*list.get());
        return iterator != nullptr ? static_cast<IUnknownIterator*>(iterator) : nullptr;
    }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }
    bool createFolder(const IUrl&) override { return true; }

private:
    // The stream a deferred write hands its block to.
    class Storer final : public Unknown, public IStream {
    public:
        Storer(MemoryFileSystem& owner, const std::string& path) : m_owner(owner), m_path(path) {}
        Result queryInterface(const Iid& iid, void** object) override
        {
            if (object == nullptr || (iid != kIidStream && iid != kIidUnknown))
                return kResultNoInterface;
            retain();
            *object = static_cast<IStream*>(this);
            return kResultOk;
        }
        std::uint32_t retain() override { return retainCount(); }
        std::uint32_t release() override { return releaseCount(); }
        std::int32_t read(void*, std::int32_t) override { return -1; }
        std::int32_t write(const void* buffer, std::int32_t size) override
        {
            const std::lock_guard<std::mutex> hold(m_owner.m_lock);
            auto bytes = std::make_shared<std::string>();
            if (size > 0)
                bytes->assign(static_cast<const char*>(buffer), static_cast<std::size_t>(size));
            m_owner.m_files[m_path] = bytes;
            return size;
        }
        std::int64_t tell() override { return 0; }
        bool isSeekable() override { return false; }
        std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    private:
        MemoryFileSystem& m_owner;
        std::string m_path;
    };

    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<std::string>> m_files;
};

// Modules' data resources, read only: the host is a module handle in
// decimal, empty for the host program; the path names the resource.
class ResourceFileSystem final : public IFileSystem {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (!isFileSystemId(iid) && iid != kIidUnknown) {
            *object = nullptr;
            return kResultNoInterface;
        }
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown*) override
    {
        if ((mode & kOpenWrite) != 0)
            return nullptr;
        const platform::ModuleResource* resource = find(url);
        return resource != nullptr ? streamOver(resource->bytes, resource->size) : nullptr;
    }
    bool fileExists(const IUrl& url) override { return find(url) != nullptr; }
    bool removeFile(const IUrl&, std::int32_t) override { return false; }
    IUnknownIterator* newIterator(const IUrl&, std::int32_t) override { return nullptr; }
    bool removeFolder(const IUrl&, std::int32_t) override { return false; }
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }
    bool isWriteProtected(const IUrl&) override { return true; }

private:
    static const platform::ModuleResource* find(const IUrl& url)
    {
        const std::string host = utf8(url.getHostName());
        std::uintptr_t module = 0;
        if (!host.empty()) {
            char* end = nullptr;
            module = static_cast<std::uintptr_t>(std::strtoull(host.c_str(), &end, 10));
            if (end == nullptr || *end != '\0' || module == 0)
                return nullptr;
        }
        std::string name = utf8(url.getPath());
        while (!name.empty() && name.front() == '/')
            name.erase(0, 1);
        return platform::findModuleResource(module, name);
    }
};

// Placeholder locations ("local://$APPSETTINGS/..."), resolved before each
// operation; a path that climbs out of its location is refused.
class LocalFileSystem final : public IFileSystem {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (!isFileSystemId(iid) && iid != kIidUnknown) {
            *object = nullptr;
            return kResultNoInterface;
        }
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    IStream* openStream(const IUrl& url, std::int32_t mode, IUnknown* context) override
    {
        Url real;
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
    bool renameFile(const IUrl&, const String&, std::int32_t) override { return false; }
    bool moveFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool copyFile(const IUrl&, const IUrl&, std::int32_t, IUnknown*) override { return false; }
    bool isCaseSensitive() override { return true; }

private:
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
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!list) {
        absolute->release();
        return nullptr;
    }
    list->setOwnsObjects(true);
    while (IUnknown* item = absolute->nextUnknown()) {
        IUrl* entry = nullptr;
        if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
            continue;
        String name;
        entry->getName(name, true);
        auto* relative = new (std::nothrow) Url(relativeFolder);
        if (relative != nullptr) {
            const String path = relative->getPath();
            relative->setPath(path, kUrlFolder);
            relative->descend(name, entry->getType());
            list->add(relative);
        }
        entry->release();
    }
    absolute->release();
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    return iterator != nullptr ? static_cast<IUnknownIterator*>(iterator) : nullptr;
}

}  // namespace

bool pathLeavesItsRoot(const String& path)
{
    const std::string text = utf8(path);
    std::int32_t depth = 0;
    std::size_t start = 0;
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
{
}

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
    if (m_fileSystem != nullptr)
        m_fileSystem->retain();
}

MountPoint::~MountPoint()
{
    if (m_fileSystem != nullptr)
        m_fileSystem->release();
}

const MetaClass& MountPoint::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "MountPoint", nullptr);
    return record;
}

const MetaClass& MountPoint::getMetaClass() const
{
    return metaClass();
}

bool MountPoint::equals(const Object& other) const
{
    const auto* point = dynamic_cast<const MountPoint*>(&other);
    return point != nullptr && point->m_name.compare(m_name) == 0;
}

MountProtocolHandler::~MountProtocolHandler()
{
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

bool MountProtocolHandler::mount(const String& name, IFileSystem* fileSystem)
{
    auto* point = new (std::nothrow) MountPoint(name, fileSystem);
    if (point == nullptr)
        return false;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_mounts.push_back(point);
    return true;
}

bool MountProtocolHandler::unmount(const String& name)
{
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

bool VirtualFileSystem::isAlive()
{
    return gVirtualFileSystemAlive.load();
}

VirtualFileSystem& VirtualFileSystem::instance()
{
    static VirtualFileSystem fileSystem;
    return fileSystem;
}

VirtualFileSystem::VirtualFileSystem()
{
    static MemoryFileSystem memory;
    static ResourceFileSystem resources;
    static LocalFileSystem local;
    const struct {
        const char* name;
        IFileSystem* fileSystem;
    } builtIn[] = {{"file", &NativeFileSystem::instance()},
                   {"resource", &resources},
                   {"local", &local},
                   {"memory", &memory}};
    for (const auto& entry : builtIn) {
        auto* handler = new (std::nothrow) ProtocolHandler(protocolName(entry.name), entry.fileSystem);
        if (handler == nullptr)
            continue;
        m_handlers.push_back(handler);
        if (m_default == nullptr)
            m_default = handler;
    }
    gVirtualFileSystemAlive.store(true);
}

VirtualFileSystem::~VirtualFileSystem()
{
    gVirtualFileSystemAlive.store(false);
    for (IProtocolHandler* handler : m_handlers)
        handler->release();
}

Result VirtualFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (isFileSystemId(iid) || iid == kIidUnknown) {
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    if (iid == kIidProtocolHandlerRegistry) {
        *object = static_cast<IProtocolHandlerRegistry*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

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
        if (found == m_handlers.end() || handler == m_default)
            return kResultFalse;
        removed = *found;
        m_handlers.erase(found);
    }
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
    return protocol.isEmpty() ? m_default : nullptr;
}

IFileSystem* VirtualFileSystem::fileSystemOf(const IUrl& url)
{
    IProtocolHandler* handler = findProtocolHandler(url.getProtocol());
    return handler != nullptr ? handler->getFileSystem(url.getHostName()) : nullptr;
}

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

bool VirtualFileSystem::moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress)
{
    IFileSystem* fileSystem = fileSystemOf(destination);
    return fileSystem != nullptr && fileSystem->moveFile(destination, source, flags, progress);
}

bool VirtualFileSystem::copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress)
{
    const String file("file");
    if (destination.getProtocol().compare(file) == 0 && source.getProtocol().compare(file) == 0) {
        IFileSystem* fileSystem = fileSystemOf(destination);
        return fileSystem != nullptr && fileSystem->copyFile(destination, source, flags, progress);
    }
    IFileSystem* from = fileSystemOf(source);
    IFileSystem* to = fileSystemOf(destination);
    if (from == nullptr || to == nullptr)
        return false;
    AutoPtr<IStream> input(from->openStream(source, kOpenRead | kOpenShareRead, nullptr));
    if (!input)
        return false;
    AutoPtr<IStream> output(to->openStream(destination, kOpenWrite | kOpenRead | kOpenCreate, nullptr));
    if (!output)
        return false;
    IProgressNotify* sink = nullptr;
    if (progress != nullptr &&
        progress->queryInterface(kIidProgressNotify, reinterpret_cast<void**>(&sink)) != kResultOk)
        sink = nullptr;
    const bool copied = FileUtilities::instance().copyStream(*output.get(), *input.get(), sink, -1);
    if (sink != nullptr)
        sink->release();
    return copied;
}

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

bool VirtualFileSystem::setWorkingDirectory(const IUrl& url)
{
    return NativeFileSystem::instance().setWorkingDirectory(url);
}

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

namespace {

Result searchFolder(IFileSystem& fileSystem, const IUrl& folder, const String& wanted, ObjectList& results,
                    IProgressNotify* progress)
{
    IUnknownIterator* entries = fileSystem.newIterator(folder, kIterateAll);
    if (entries == nullptr)
        return kResultOk;
    Result result = kResultOk;
    while (IUnknown* item = entries->nextUnknown()) {
        if (progress != nullptr && progress->isCanceled()) {
            result = kResultAborted;
            break;
        }
        IUrl* entry = nullptr;
        if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
            continue;
        String name;
        entry->getName(name, false);
        if (name.indexOf(wanted, kCompareIgnoreCase) >= 0) {
            if (auto* copy = new (std::nothrow) Url(*entry))
                results.add(copy);
        }
        if (entry->getType() == kUrlFolder)
            result = searchFolder(fileSystem, *entry, wanted, results, progress);
        entry->release();
        if (result != kResultOk)
            break;
    }
    entries->release();
    return result;
}

}  // namespace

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
    return searchFolder(VirtualFileSystem::instance(), m_folder, m_text, results, progress);
}

ShellSearch* createShellSearch(const IUrl& folder, const String& searchText)
{
    return new (std::nothrow) ShellSearch(folder, searchText);
}

// ---- RelativeFileSystem ---------------------------------------------------------

RelativeFileSystem::RelativeFileSystem(IFileSystem& inner, const IUrl& root) : m_inner(inner), m_root(root)
{
    const String path = m_root.getPath();
    m_root.setPath(path, kUrlFolder);
}

const MetaClass& RelativeFileSystem::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "RelativeFileSystem", nullptr);
    return record;
}

const MetaClass& RelativeFileSystem::getMetaClass() const
{
    return metaClass();
}

Result RelativeFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && isFileSystemId(iid)) {
        retain();
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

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
    return absoluteUrl(absolute, url) && m_inner.createFolder(absolute);
}

}  // namespace Zyn
