// The archive as a framework object: its classes, interfaces, url, opening
// through the file systems and the script method handler.
#include "cloud/base/cstring.h"
#include "cloud/base/message.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/variant.h"
#include "cloud/packages/archive_file_system.h"
#include "cloud/system/virtual_file_system.h"

#include <filesystem>

namespace Zyn {

namespace fs = std::filesystem;

const MetaClass& fileResourceMetaClass()
{
    static const MetaClass record(&Object::metaClass(), nullptr, "FileResource", nullptr);
    return record;
}

MetaClass& FileArchive::metaClassRecord()
{
    static MetaClass record(&fileResourceMetaClass(), nullptr, "FileArchive", nullptr);
    return record;
}

const MetaClass& FileArchive::metaClass()
{
    return metaClassRecord();
}

const MetaClass& FileArchive::getMetaClass() const
{
    return metaClass();
}

Result FileArchive::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    void* answer = nullptr;
    if (iid == kIidFileResource)
        answer = static_cast<IFileResource*>(this);
    else if (iid == kIidPackageFile)
        answer = static_cast<IPackageFile*>(this);
    else if (iid == kIidPackageFileSystem)
        answer = static_cast<IPackageFileSystem*>(this);
    else if (iid == kIidFileSystem)
        answer = static_cast<IFileSystem*>(m_view.get());
    if (answer == nullptr)
        return Object::queryInterface(iid, object);
    retain();
    *object = answer;
    return kResultOk;
}

bool FileArchive::setUrl(const IUrl& url)
{
    if (m_open)
        return false;
    m_url.assign(url);
    return true;
}

namespace {

// The native path of a file url; empty for any other url.
fs::path nativeFile(const IUrl& url)
{
    if (url.isEmpty() || url.getProtocol().compare(String("file")) != 0)
        return {};
    return fs::path(Url(url).getPosixPathString());
}

}  // namespace

bool FileArchive::open(std::int32_t)
{
    if (m_open) {
        ++m_openCount;
        return true;
    }
    if (m_url.isEmpty())
        return false;
    const fs::path file = nativeFile(m_url);
    if (!file.empty())
        return open(file);
    IStream* stream = VirtualFileSystem::instance().openStream(m_url, kOpenRead | kOpenShareRead, nullptr);
    if (stream == nullptr)
        return false;
    const bool opened = readFromStream(*stream);
    stream->release();
    return opened;
}

bool FileArchive::openOnStream(IStream& stream)
{
    return !m_open && m_url.isEmpty() && readFromStream(stream);
}

bool FileArchive::readFromStream(IStream& stream)
{
    if (stream.seek(0, kSeekSet) != 0 || !readContents(stream)) {
        m_root.removeAll();
        m_readOnly = true;
        return false;
    }
    stream.retain();
    m_stream = &stream;
    m_file.clear();
    m_open = true;
    m_openCount = 1;
    m_readOnly = true;
    m_created = false;
    return true;
}

bool FileArchive::createOnStream(IStream& stream)
{
    if (m_open || !m_url.isEmpty() || !stream.isSeekable())
        return false;
    m_root.removeAll();
    stream.retain();
    m_target = &stream;
    m_file.clear();
    m_open = true;
    m_openCount = 1;
    m_readOnly = false;
    m_created = true;
    return true;
}

bool FileArchive::create(std::int32_t)
{
    if (m_open)
        return false;
    // Flush writes through a temporary file beside the target: a native file only.
    const fs::path file = nativeFile(m_url);
    return !file.empty() && create(file);
}

IFileSystem* FileArchive::getRootFileSystem()
{
    return m_open ? m_view.get() : nullptr;
}

IStream* FileArchive::openStream(const IUrl& url, std::int32_t mode)
{
    return m_open ? m_view->openStream(url, mode, nullptr) : nullptr;
}

bool FileArchive::invokeMethod(Variant& result, Message& message)
{
    auto argument = [&message](std::int32_t index) -> const Variant* {
        return index < message.argCount() ? &message.arg(index) : nullptr;
    };
    if (message.matches("setOption")) {
        const Variant* name = argument(0);
        const Variant* value = argument(1);
        CString option;
        if (name != nullptr)
            option.fromString(name->asString(), kEncodingAscii);
        double number = 0.0;
        if (value != nullptr && value->kind() == Variant::kInt)
            number = static_cast<double>(value->intValue());
        else if (value != nullptr && value->kind() == Variant::kFloat)
            number = value->floatValue();
        result.setInt(static_cast<std::int32_t>(setOption(option.chars(), number)));
        return true;
    }
    if (message.matches("create")) {
        result.setBool(create(0));
        return true;
    }
    const bool embedd = message.matches("embedd");
    if (embedd || message.matches("extract") || message.matches("extractAll")) {
        const Variant* first = argument(0);
        IUrl* url = nullptr;
        if (first == nullptr || first->kind() != Variant::kObject || first->objectValue() == nullptr ||
            first->objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) != kResultOk) {
            result.setInt(-1);
            return true;
        }
        const fs::path folder = nativeFile(*url);
        url->release();
        const bool recursive = argument(1) != nullptr && argument(1)->isTrue();
        std::int32_t count = 0;
        if (!folder.empty())
            count = embedd ? addFolder(folder, recursive) : extractAll(folder, recursive);
        result.setInt(count);
        return true;
    }
    if (message.matches("flush")) {
        result.setBool(flush());
        return true;
    }
    if (message.matches("close")) {
        result.setBool(close());
        return true;
    }
    return Object::invokeMethod(result, message);
}

}  // namespace Zyn
