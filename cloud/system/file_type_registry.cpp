#include "cloud/system/file_type_registry.h"

#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/file.h"

#include <algorithm>
#include <cstring>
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
    if (m_delegate != nullptr)
        m_delegate->release();
}

Result FileTypeRegistry::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidFileTypeRegistry) {
        *object = static_cast<IFileTypeRegistry*>(this);
        return kResultOk;
    }
    if (iid == kIidFileTypeDelegate) {
        *object = static_cast<IFileTypeDelegate*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

namespace {

// Walks boxed copies it owns.
class OwningIterator final : public IteratorWrapper {
public:
    explicit OwningIterator(ObjectArray* items) : IteratorWrapper(items->newIterator()), m_items(items) {}
    ~OwningIterator() override
    {
        m_inner->release();
        m_inner = nullptr;
        m_items->release();
    }
    OwningIterator(const OwningIterator&) = delete;
    OwningIterator& operator=(const OwningIterator&) = delete;

private:
    ObjectArray* m_items;
};

// Walks a snapshot of handlers, each retained until the iterator goes.
class HandlerIterator final : public Unknown, public IUnknownIterator {
public:
    explicit HandlerIterator(std::vector<IFileHandler*> handlers) : m_handlers(std::move(handlers)) {}
    ~HandlerIterator() override
    {
        for (IFileHandler* handler : m_handlers)
            handler->release();
    }
    HandlerIterator(const HandlerIterator&) = delete;
    HandlerIterator& operator=(const HandlerIterator&) = delete;

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidUnknownIterator || iid == kIidUnknown) {
            retain();
            *object = static_cast<IUnknownIterator*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    bool done() override { return m_next >= m_handlers.size(); }
    IUnknown* nextUnknown() override { return done() ? nullptr : m_handlers[m_next++]; }

private:
    std::vector<IFileHandler*> m_handlers;
    std::size_t m_next = 0;
};

}  // namespace

Iterator* FileTypeRegistry::newFileTypeIterator()
{
    auto* items = new (std::nothrow) ObjectArray;
    if (items == nullptr)
        return nullptr;
    items->setOwnsObjects(true);
    for (const FileType& type : registeredFileTypes())
        items->add(new Boxed::FileType(type));
    return new (std::nothrow) OwningIterator(items);
}

IUnknownIterator* FileTypeRegistry::newHandlerIterator()
{
    return new (std::nothrow) HandlerIterator(heldHandlers());
}

void FileTypeRegistry::setDelegate(IUnknown* delegate)
{
    if (delegate != nullptr)
        delegate->retain();
    IUnknown* old = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        old = m_delegate;
        m_delegate = delegate;
    }
    if (old != nullptr)
        old->release();
}

bool FileTypeRegistry::delegateRequest(IUnknown* subject)
{
    IFileTypeDelegate* delegate = nullptr;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_delegate == nullptr ||
            m_delegate->queryInterface(kIidFileTypeDelegate, reinterpret_cast<void**>(&delegate)) != kResultOk)
            return false;
    }
    const bool answer = delegate->delegateRequest(subject);
    delegate->release();
    return answer;
}

bool FileTypeRegistry::invokeMethod(Variant& result, Message& message)
{
    const char* method = message.identifier();
    const bool registering = std::strcmp(method, "registerFileType") == 0;
    const bool adding = std::strcmp(method, "registerHandler") == 0;
    const bool removing = std::strcmp(method, "unregisterHandler") == 0;
    if (!registering && !adding && !removing)
        return false;
    // A boxed file type as it is; any other script object by its properties,
    // a text as the extension.
    Boxed::FileType boxed;
    const Variant& first = message.arg(0);
    Object* given = first.kind() == Variant::kObject ? objectFrom(first.objectValue()) : nullptr;
    if (const auto* known = dynamic_cast<const Boxed::FileType*>(given))
        boxed.record() = known->record();
    else
        boxed.assignVariant(first);
    const FileType& type = boxed.record();
    if (registering) {
        result.setInt(registerFileType(type));
        return true;
    }
    if (removing) {
        result.setInt(unregisterHandler(type));
        return true;
    }
    IScriptObject* second = message.arg(1).kind() == Variant::kObject ? message.arg(1).objectValue() : nullptr;
    IScriptObject* third = message.arg(2).kind() == Variant::kObject ? message.arg(2).objectValue() : nullptr;
    IUrl* location = nullptr;
    if (second == nullptr || second->queryInterface(kIidUrl, reinterpret_cast<void**>(&location)) != kResultOk)
        location = nullptr;
    IObserver* observer = nullptr;
    if (third == nullptr || third->queryInterface(kIidObserver, reinterpret_cast<void**>(&observer)) != kResultOk)
        observer = nullptr;
    result.setInt(registerHandler(type, location, observer));
    if (location != nullptr)
        location->release();
    if (observer != nullptr)
        observer->release();
    return true;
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
    const auto found = std::find_if(m_types.begin(), m_types.end(), [&type](const FileType& known) {
        return sameExtension(known.extension, type.extension);
    });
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

bool FileTypeRegistry::getFileTypeByExtension(const String& extension, FileType& type)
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

bool FileTypeRegistry::getFileTypeByUrl(const IUrl& url, FileType& type)
{
    String extension;
    return url.getExtension(extension) && findFileTypeByExtension(extension, type);
}

bool FileTypeRegistry::getFileTypeByMimeType(const String& mimeType, FileType& type)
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
