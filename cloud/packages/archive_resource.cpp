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

// The record is a function-local static, built on first use, so the FileResource class it names as
// parent exists by then whatever the order of static initialisation.
MetaClass& FileArchive::metaClassRecord()
{
    static MetaClass record(&FileResource::metaClass(), nullptr, "FileArchive", nullptr);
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
    // Each cast picks the base subobject the caller expects; a plain this stored in the void
    // pointer could be the wrong address.
    if (iid == kIidPackageFile)
        answer = static_cast<IPackageFile*>(this);
    else if (iid == kIidPackageFileSystem)
        answer = static_cast<IPackageFileSystem*>(this);
    else if (iid == kIidFileSystem)
        answer = static_cast<IFileSystem*>(m_view.get());
    if (answer == nullptr)
        return FileResource::queryInterface(iid, object);
    // Counts the reference handed out here; ids passed on to FileResource have left already. The
    // view forwards its counts to the archive, so this one retain serves it too.
    retain();
    *object = answer;
    return kResultOk;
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

bool FileArchive::openResource(std::int32_t)
{
    if (resourceUrl().isEmpty())
        return false;
    // A file url goes through openFile, which keeps the path for reopening; other urls are read
    // from a stream of the virtual file system.
    const fs::path file = nativeFile(resourceUrl());
    if (!file.empty())
        return openFile(file);
    IStream* stream = VirtualFileSystem::instance().openStream(resourceUrl(), kOpenRead | kOpenShareRead, nullptr);
    if (stream == nullptr)
        return false;
    const bool opened = readFromStream(*stream);
    // readFromStream took its own reference if it succeeded, so the one from openStream is given
    // back in both cases.
    stream->release();
    return opened;
}

bool FileArchive::openOnStream(IStream& stream)
{
    // The tests run left to right, so readFromStream does not touch the tree of an archive that is
    // open or has a url.
    if (isOpen() || !resourceUrl().isEmpty() || !readFromStream(stream))
        return false;
    markOpen();
    return true;
}

bool FileArchive::readFromStream(IStream& stream)
{
    // Parsing may have added items before it failed, so the tree is emptied again. The stream is
    // not yet retained here and stays the caller's.
    if (stream.seek(0, kSeekSet) != 0 || !readContents(stream)) {
        m_root.removeAll();
        m_readOnly = true;
        return false;
    }
    stream.retain();
    m_stream = &stream;
    // An empty m_file makes reopenArchiveStream go by the url.
    m_file.clear();
    m_readOnly = true;
    m_created = false;
    return true;
}

bool FileArchive::createOnStream(IStream& stream)
{
    // flushIntoStream seeks to both ends of the target, so a stream that cannot seek is refused at
    // once.
    if (isOpen() || !resourceUrl().isEmpty() || !stream.isSeekable())
        return false;
    m_root.removeAll();
    stream.retain();
    m_target = &stream;
    m_file.clear();
    markOpen();
    m_readOnly = false;
    m_created = true;
    return true;
}

bool FileArchive::createResource(std::int32_t)
{
    // Flush writes through a temporary file beside the target: a native file only.
    const fs::path file = nativeFile(resourceUrl());
    if (file.empty())
        return false;
    m_root.removeAll();
    m_file = file;
    m_readOnly = false;
    // flush refuses to write without this mark; until then the target file is untouched.
    m_created = true;
    return true;
}

IFileSystem* FileArchive::getRootFileSystem()
{
    // The view is lent without a retain: it lives as long as the archive.
    return isOpen() ? m_view.get() : nullptr;
}

IStream* FileArchive::openStream(const IUrl& url, std::int32_t mode)
{
    return isOpen() ? m_view->openStream(url, mode, nullptr) : nullptr;
}

bool FileArchive::invokeMethod(Variant& result, Message& message)
{
    // Gives null for an argument the script left out, so each use below tests for that.
    auto argument = [&message](std::int32_t index) -> const Variant* {
        return index < message.argCount() ? &message.arg(index) : nullptr;
    };
    if (message.matches("setOption")) {
        const Variant* name = argument(0);
        const Variant* value = argument(1);
        CString option;
        if (name != nullptr)
            option.fromString(name->asString(), kEncodingAscii);
        // A missing value, or one that is neither integer nor float, counts as 0, so setOption
        // with just "compressed" turns compression off.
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
            // -1 means that no url object was given; a url that is not a native file gives 0.
            result.setInt(-1);
            return true;
        }
        const fs::path folder = nativeFile(*url);
        // queryInterface returned a counted url, and its path has been copied out by now.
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
