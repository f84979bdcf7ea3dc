#include "cloud/io/file.h"

#include "cloud/io/text_units.h"

#include "cloud/base/attributes.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object_list.h"
#include "cloud/base/regular_expression.h"
#include "cloud/base/stream.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_utilities.h"

#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

using Text = std::u16string;

// The url behind a script value, or null.
IUrl* urlOf(const Variant& value)
{
    if (value.kind() != Variant::kObject || value.objectValue() == nullptr)
        return nullptr;
    void* found = nullptr;
    if (value.objectValue()->queryInterface(kIidUrl, &found) != kResultOk || found == nullptr)
        return nullptr;
    auto* url = static_cast<IUrl*>(found);
    // The variant's object keeps the url alive for the call.
    url->release();
    return url;
}

bool truthOf(const Variant& value)
{
    if (value.kind() == Variant::kInt)
        return value.intValue() != 0;
    if (value.kind() == Variant::kFloat)
        return value.floatValue() != 0.0;
    return false;
}

constexpr ScriptMember kFileMethods[] = {{"exists", nullptr, nullptr},   {"remove", "bool, bool", nullptr},
                                         {"rename", "newName", nullptr}, {"moveTo", "dstPath", nullptr},
                                         {"copyTo", "dstPath", nullptr}, {nullptr, nullptr, nullptr}};
constexpr ScriptMember kFileProperties[] = {{"path", nullptr, nullptr}, {nullptr, nullptr, nullptr}};

}  // namespace

// FileDescriptor ---------------------------------------------------------

const MetaClass& FileDescriptor::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "FileDescriptor", nullptr);
    return record;
}

const MetaClass& FileDescriptor::getMetaClass() const
{
    return metaClass();
}

FileDescriptor::~FileDescriptor()
{
    if (m_metaInfo != nullptr)
        m_metaInfo->release();
}

Result FileDescriptor::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidFileDescriptor) {
        retain();
        *object = static_cast<IFileDescriptor*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* FileDescriptor::clone() const
{
    auto* copy = new (std::nothrow) FileDescriptor;
    if (copy == nullptr)
        return nullptr;
    copy->m_name = m_name;
    copy->m_size = m_size;
    copy->m_time = m_time;
    copy->setMetaInfo(m_metaInfo);
    return copy;
}

void FileDescriptor::setMetaInfo(Attributes* info)
{
    if (info != nullptr)
        info->retain();
    if (m_metaInfo != nullptr)
        m_metaInfo->release();
    m_metaInfo = info;
}

bool FileDescriptor::getTitle(String& title) const
{
    Text name = unitsOf(m_name);
    const std::size_t dot = name.rfind(u'.');
    if (dot != Text::npos && dot != 0)
        name.resize(dot);
    title = stringOfUnits(name);
    return !title.isEmpty();
}

bool FileDescriptor::getFileName(String& name) const
{
    name = m_name;
    return true;
}

bool FileDescriptor::getFileType(FileType& type) const
{
    const Text name = unitsOf(m_name);
    const std::size_t dot = name.rfind(u'.');
    if (dot == Text::npos || dot + 1 == name.size())
        return false;
    const String extension = stringOfUnits(name.substr(dot + 1));
    IFileTypeLookup* registry = getFileTypeRegistry();
    FileType found;
    if (registry != nullptr && registry->findFileTypeByExtension(extension, found)) {
        type = found;
        return true;
    }
    type.clear();
    type.extension = extension;
    return true;
}

bool FileDescriptor::getFileSize(std::int64_t& size) const
{
    if (m_size < 0)
        return false;
    size = m_size;
    return true;
}

bool FileDescriptor::getFileTime(DateTime& time) const
{
    time = m_time;
    const DateTime unset;
    return !(m_time.year == unset.year && m_time.month == unset.month && m_time.day == unset.day &&
             m_time.hour == unset.hour && m_time.minute == unset.minute && m_time.second == unset.second);
}

bool FileDescriptor::getMetaInfo(Attributes& info) const
{
    if (m_metaInfo == nullptr)
        return false;
    info.removeAll();
    info.copyFrom(m_metaInfo->asUnknown());
    return true;
}

// UrlFilter --------------------------------------------------------------

UrlFilter::UrlFilter(const IUrl& folder, const String& pattern) : m_folder(folder), m_pattern(pattern) {}

UrlFilter::~UrlFilter()
{
    releaseInterface(m_expression);
}

Result UrlFilter::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidUrlFilter || iid == kIidUnknown) {
        retain();
        *object = static_cast<IUrlFilter*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

String UrlFilter::wildcardExpression(const String& pattern)
{
    static const Text kEscaped = u"$()+.?[\\^|";
    Text expression;
    for (const char16_t c : unitsOf(pattern)) {
        if (c == u'*') {
            expression += u".*";
            continue;
        }
        if (kEscaped.find(c) != Text::npos)
            expression += u'\\';
        expression += c;
    }
    return stringOfUnits(expression);
}

UrlFilter* UrlFilter::create(const IUrl& folder, const String& pattern)
{
    auto* filter = new (std::nothrow) UrlFilter(folder, pattern);
    if (filter == nullptr || unitsOf(pattern).find(u'*') == Text::npos)
        return filter;
    IRegularExpression* expression = createRegularExpression();
    if (expression != nullptr && expression->compile(wildcardExpression(pattern), kRegexIgnoreCase) == kResultOk)
        filter->m_expression = expression;
    else
        releaseInterface(expression);
    return filter;
}

bool UrlFilter::matches(const String& name) const
{
    if (m_expression != nullptr)
        return m_expression->match(name);
    const std::int32_t flags = (m_flags & kFilterCaseSensitive) != 0 ? 0 : kCompareIgnoreCase;
    if ((m_flags & kFilterWholeName) != 0)
        return name.compare(m_pattern, flags) == 0;
    // Every name contains the empty pattern.
    return m_pattern.isEmpty() || name.indexOf(m_pattern, flags) >= 0;
}

// File -------------------------------------------------------------------

const MetaClass& File::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "File", nullptr);
    static const bool filled = (record.methodTable = kFileMethods, record.propertyTable = kFileProperties, true);
    (void)filled;
    return record;
}

const MetaClass& File::getMetaClass() const
{
    return metaClass();
}

Object* File::clone() const
{
    return new (std::nothrow) File(m_url);
}

bool File::getProperty(Variant& value, const char* name)
{
    if (std::strcmp(name, "path") != 0)
        return false;
    auto* copy = new (std::nothrow) Url(static_cast<const IUrl&>(m_url));
    value.takeObject(copy);
    if (copy != nullptr)
        copy->release();
    return true;
}

bool File::setProperty(const char* name, const Variant& value)
{
    if (std::strcmp(name, "path") != 0)
        return false;
    if (IUrl* url = urlOf(value))
        m_url.assign(*url);
    else
        m_url.assign(Url());
    return true;
}

bool File::invokeMethod(Variant& result, Message& message)
{
    IFileSystem* fileSystem = getFileSystem();
    if (message.matches("exists")) {
        result.setInt(fileSystem != nullptr && fileSystem->fileExists(m_url) ? 1 : 0);
        return true;
    }
    if (message.matches("remove")) {
        const std::int32_t count = message.argCount();
        std::int32_t flags = 0;
        if (count == 0 || truthOf(message.arg(0)))
            flags |= kRemoveToTrash;
        if (m_url.isFolder() && (count < 2 || truthOf(message.arg(1))))
            flags |= kRemoveRecursive;
        result.setInt(FileSystem::removeUrl(m_url, flags) ? 1 : 0);
        return true;
    }
    if (message.matches("rename")) {
        String name;
        message.arg(0).toString(name);
        const bool renamed = fileSystem != nullptr && fileSystem->renameFile(m_url, name, 0);
        if (renamed)
            m_url.setName(name, kUrlKeepType);
        result.setInt(renamed ? 1 : 0);
        return true;
    }
    if (message.matches("moveTo") || message.matches("copyTo")) {
        const bool move = message.matches("moveTo");
        IUrl* destination = urlOf(message.arg(0));
        bool done = false;
        if (destination != nullptr && fileSystem != nullptr) {
            done = move ? fileSystem->moveFile(*destination, m_url, 0, nullptr)
                        : fileSystem->copyFile(*destination, m_url, 0, nullptr);
            if (done && move)
                m_url.assign(*destination);
        }
        result.setInt(done ? 1 : 0);
        return true;
    }
    return false;
}

// Helpers ----------------------------------------------------------------

namespace FileSystem {

bool removeUrl(const IUrl& url, std::int32_t flags)
{
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem == nullptr)
        return false;
    if (url.getType() == kUrlFile)
        return fileSystem->removeFile(url, flags);
    return fileSystem->removeFolder(url, flags);
}

IItemIterator* newObjectArray(const IUrl& folder, const String& pattern, std::int32_t flags)
{
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem == nullptr)
        return nullptr;
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!list)
        return nullptr;
    list->setOwnsObjects(true);
    AutoPtr<UrlFilter> filter(UrlFilter::create(folder, pattern));
    AutoPtr<IUnknownIterator> entries(fileSystem->newIterator(folder, kIterateAll));
    if (!filter || !entries)
        return nullptr;
    while (!entries->done()) {
        IUnknown* entry = entries->nextUnknown();
        if (entry == nullptr)
            break;
        void* found = nullptr;
        if (entry->queryInterface(kIidUrl, &found) != kResultOk || found == nullptr)
            continue;
        AutoPtr<IUrl> url(static_cast<IUrl*>(found));
        const std::int32_t type = url->getType();
        if ((type == kUrlFile && (flags & kListFiles) == 0) || (type == kUrlFolder && (flags & kListFolders) == 0))
            continue;
        String name;
        url->getName(name, true);
        if (!filter->matches(name))
            continue;
        if (auto* copy = new (std::nothrow) Url(*url.get()))
            list->add(copy);
    }
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    if (iterator == nullptr)
        return nullptr;
    iterator->setItemInterface(kIidUrl);
    return iterator;
}

Object* loadObject(const IUrl& url)
{
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem == nullptr)
        return nullptr;
    AutoPtr<IStream> stream(fileSystem->openStream(url, kOpenRead | kOpenShareRead, nullptr));
    if (!stream)
        return nullptr;
    return FileUtilities::instance().readObject(*stream.get(), nullptr);
}

}  // namespace FileSystem

}  // namespace Zyn
