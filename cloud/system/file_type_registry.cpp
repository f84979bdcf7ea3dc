#include "cloud/system/file_type_registry.h"

#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/file.h"

#include <algorithm>
#include <new>

namespace Zyn {

namespace {

bool sameExtension(const String& a, const String& b)
{
    return a.compare(b, kCompareIgnoreCase) == 0;
}

}  // namespace

FileTypeRegistry& FileTypeRegistry::instance()
{
    static FileTypeRegistry registry;
    return registry;
}

FileTypeRegistry::FileTypeRegistry() : m_combined(*this) {}

FileTypeRegistry::~FileTypeRegistry()
{
    for (IFileHandler* handler : m_handlers)
        handler->release();
}

Result FileTypeRegistry::registerFileType(const FileType& type)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (sameExtension(known.extension, type.extension))
            return kResultFileTypeExists;
    }
    m_types.push_back(type);
    return kResultOk;
}

Result FileTypeRegistry::unregisterFileType(const FileType& type)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto found = std::find_if(m_types.begin(), m_types.end(),
                                    [&type](const FileType& known) { return sameExtension(known.extension, type.extension); });
    if (found == m_types.end())
        return kResultFailed;
    m_types.erase(found);
    return kResultOk;
}

Result FileTypeRegistry::updateFileType(const FileType& type)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (FileType& known : m_types) {
        if (sameExtension(known.extension, type.extension)) {
            known.description = type.description;
            return kResultOk;
        }
    }
    return kResultFailed;
}

FileType FileTypeRegistry::getFileType(std::int32_t number) const
{
    FileType builtIn = makeBuiltInFileType(number);
    if (builtIn.isEmpty())
        return builtIn;
    // The registered entry's description, so that a translation set since shows.
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (known.extension.compare(builtIn.extension) == 0) {
            builtIn.description = known.description;
            break;
        }
    }
    return builtIn;
}

bool FileTypeRegistry::findFileTypeByExtension(const String& extension, FileType& type)
{
    if (extension.isEmpty())
        return false;
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (known.extension.compare(extension) == 0) {
            type = known;
            return true;
        }
    }
    return false;
}

bool FileTypeRegistry::findFileTypeByUrl(const IUrl& url, FileType& type)
{
    String extension;
    return url.getExtension(extension) && findFileTypeByExtension(extension, type);
}

bool FileTypeRegistry::findFileTypeByMimeType(const String& mimeType, FileType& type)
{
    if (mimeType.isEmpty())
        return false;
    const std::lock_guard<std::mutex> hold(m_lock);
    for (const FileType& known : m_types) {
        if (known.mimeType.compare(mimeType) == 0) {
            type = known;
            return true;
        }
    }
    return false;
}

std::vector<FileType> FileTypeRegistry::registeredFileTypes() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_types;
}

Result FileTypeRegistry::addHandler(IFileHandler* handler)
{
    if (handler == nullptr)
        return kResultInvalidArgument;
    const std::lock_guard<std::mutex> hold(m_lock);
    m_handlers.push_back(handler);
    return kResultOk;
}

Result FileTypeRegistry::removeHandler(IFileHandler* handler)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto found = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (found != m_handlers.end())
        m_handlers.erase(found);
    return kResultOk;
}

std::int32_t FileTypeRegistry::handlerCount() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<std::int32_t>(m_handlers.size());
}

std::vector<IFileHandler*> FileTypeRegistry::heldHandlers() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    for (IFileHandler* handler : m_handlers)
        handler->retain();
    return m_handlers;
}

Result FileTypeRegistry::registerHandler(const FileType& type, const IUrl* location, IObserver* observer)
{
    auto* handler = new (std::nothrow) SimpleFileHandler(type, location, observer);
    return handler != nullptr ? addHandler(handler) : kResultFailed;
}

Result FileTypeRegistry::unregisterHandler(const FileType& type)
{
    IFileHandler* removed = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            auto* simple = dynamic_cast<SimpleFileHandler*>(*it);
            if (simple != nullptr && sameExtension(simple->fileType().extension, type.extension)) {
                removed = *it;
                m_handlers.erase(it);
                break;
            }
        }
    }
    if (removed == nullptr)
        return kResultFailed;
    removed->release();
    return kResultOk;
}

// ---- the combined handler -------------------------------------------------------

Result FileTypeRegistry::CombinedHandler::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr || (iid != kIidFileHandler && iid != kIidUnknown))
        return kResultNoInterface;
    *object = static_cast<IFileHandler*>(this);
    return kResultOk;
}

bool FileTypeRegistry::CombinedHandler::openFile(const IUrl& url)
{
    bool opened = false;
    for (IFileHandler* handler : m_registry.heldHandlers()) {
        if (!opened)
            opened = handler->openFile(url);
        handler->release();
    }
    return opened;
}

std::int32_t FileTypeRegistry::CombinedHandler::getFileState(const IFileDescriptor& file)
{
    std::int32_t state = kFileStateOther;
    for (IFileHandler* handler : m_registry.heldHandlers()) {
        if (state == kFileStateOther)
            state = handler->getFileState(file);
        handler->release();
    }
    return state;
}

bool FileTypeRegistry::CombinedHandler::getDefaultLocation(IUrl& location, const IFileDescriptor& file)
{
    bool found = false;
    for (IFileHandler* handler : m_registry.heldHandlers()) {
        if (!found)
            found = handler->getDefaultLocation(location, file);
        handler->release();
    }
    return found;
}

// ---- SimpleFileHandler ----------------------------------------------------------

SimpleFileHandler::SimpleFileHandler(const FileType& type, const IUrl* location, IObserver* observer)
    : m_type(type), m_observer(observer)
{
    if (location != nullptr) {
        m_location = Url(*location);
        m_hasLocation = true;
    }
    if (m_observer != nullptr)
        m_observer->retain();
}

SimpleFileHandler::~SimpleFileHandler()
{
    if (m_observer != nullptr)
        m_observer->release();
}

const MetaClass& SimpleFileHandler::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "SimpleFileHandler", nullptr);
    return record;
}

const MetaClass& SimpleFileHandler::getMetaClass() const
{
    return metaClass();
}

Result SimpleFileHandler::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidFileHandler) {
        retain();
        *object = static_cast<IFileHandler*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

bool SimpleFileHandler::openFile(const IUrl& url)
{
    String extension;
    if (m_observer == nullptr || !url.getExtension(extension) || !sameExtension(extension, m_type.extension))
        return false;
    auto* copy = new (std::nothrow) Url(url);
    if (copy == nullptr)
        return false;
    Variant argument;
    argument.setObject(static_cast<IScriptObject*>(copy));
    auto* message = new (std::nothrow) Message("openFile", argument);
    if (message != nullptr) {
        m_observer->notify(nullptr, message);
        message->release();
    }
    copy->release();
    return true;
}

std::int32_t SimpleFileHandler::getFileState(const IFileDescriptor& file)
{
    FileType type;
    if (!file.getFileType(type) || !sameExtension(type.extension, m_type.extension))
        return kFileStateOther;
    if (!m_hasLocation)
        return kFileStateOwnType;
    String name;
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem == nullptr || !file.getFileName(name))
        return kFileStateOwnType;
    Url inPlace(m_location);
    inPlace.descend(name, kUrlFile);
    return fileSystem->fileExists(inPlace) ? kFileStateInPlace : kFileStateOwnType;
}

bool SimpleFileHandler::getDefaultLocation(IUrl& location, const IFileDescriptor& file)
{
    FileType type;
    if (!m_hasLocation || !file.getFileType(type) || !sameExtension(type.extension, m_type.extension))
        return false;
    location.assign(m_location);
    return true;
}

}  // namespace Zyn
