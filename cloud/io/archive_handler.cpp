#include "cloud/io/archive_handler.h"

#include "cloud/base/attributes.h"
#include "cloud/base/file_system.h"
#include "cloud/base/stream.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/url.h"

#include <atomic>
#include <new>

namespace Zyn {

namespace {

void reportAsWarning(const char* text)
{
    reportWarning("%s", text);
}

std::atomic<ArchiveHandler::WarningSink> gWarningSink{&reportAsWarning};

}  // namespace

ArchiveHandler::ArchiveHandler(IPackageFileSystem* package, const char* basePath)
    : m_package(package), m_basePath(basePath != nullptr ? basePath : "")
{
    if (m_package != nullptr)
        m_package->retain();
}

ArchiveHandler::~ArchiveHandler()
{
    releaseInterface(m_package);
}

void ArchiveHandler::setWarningSink(WarningSink sink)
{
    gWarningSink.store(sink != nullptr ? sink : &reportAsWarning);
}

IStream* ArchiveHandler::openFile(const char* path)
{
    if (m_package == nullptr || path == nullptr)
        return nullptr;
    // A path relative to the package's root.
    Url url;
    url.setPath(String(path, kEncodingAscii), kUrlFile);
    return m_package->openStream(url, kOpenRead | kOpenShareRead);
}

bool ArchiveHandler::loadObject(const char* path, const char* rootName, Object& object)
{
    return loadObject(path, rootName, object, nullptr);
}

bool ArchiveHandler::loadObject(const char* path, const char* rootName, Object& object,
                                const std::vector<std::string>* allowedClasses)
{
    IStream* stream = openFile(path);
    if (stream == nullptr)
        return false;
    bool loaded = false;
    if (auto* attributes = new (std::nothrow) Attributes) {
        XmlArchive archive(*stream);
        if (allowedClasses != nullptr)
            archive.allowClasses(*allowedClasses);
        if (archive.loadAttributes(rootName, *attributes)) {
            Storage storage(*attributes);
            loaded = object.load(storage);
        }
        attributes->release();
    }
    stream->release();
    if (!loaded)
        warnFailed(path);
    return loaded;
}

bool ArchiveHandler::loadFromStream(const char* path, Object& object)
{
    IStream* stream = openFile(path);
    if (stream == nullptr)
        return false;
    auto* storable = dynamic_cast<StorableObject*>(&object);
    const bool loaded = storable != nullptr && storable->loadFrom(*stream);
    stream->release();
    if (!loaded)
        warnFailed(path);
    return loaded;
}

void ArchiveHandler::warnFailed(const char* path) const
{
    const WarningSink sink = gWarningSink.load();
    CString text;
    text.append("Failed to load \"").append(path).append("\" from package!\n");
    sink(text.chars());
}

}  // namespace Zyn
