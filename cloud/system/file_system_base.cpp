#include "cloud/system/file_system_base.h"

#include "cloud/base/container.h"
#include "cloud/base/object_list.h"
#include "cloud/base/stream.h"
#include "cloud/base/translated_texts.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/url.h"
#include "cloud/system/error_handler.h"
#include "cloud/system/virtual_file_system.h"

#include <memory>
#include <new>

#include <sys/stat.h>

namespace Zyn {

namespace {

// Destroyed with its thread, releasing an open batch.
thread_local std::unique_ptr<ThreadFileContext> tFileContext;

// Walks a copy up to the nearest folder that exists, or a root.
bool nearestExistingFolder(IFileSystem& fileSystem, Url& url)
{
    if (url.getType() != kUrlFolder && !url.ascend())
        return false;
    while (!fileSystem.fileExists(url)) {
        if (url.isRootPath() || url.getPath().isEmpty() || !url.ascend())
            return fileSystem.fileExists(url);
    }
    return true;
}

}  // namespace

ThreadFileContext& ThreadFileContext::forCurrentThread()
{
    if (tFileContext == nullptr)
        tFileContext = std::make_unique<ThreadFileContext>();
    return *tFileContext;
}

ThreadFileContext::~ThreadFileContext()
{
    if (batch != nullptr)
        batch->release();
}

String FileSystemBase::errorText(std::int32_t code)
{
    switch (code) {
    case kFileErrorInUse:
        return Texts::fileErrorInUse.get();
    case kFileErrorExists:
        return Texts::fileErrorExists.get();
    case kFileErrorNotFound:
        return Texts::fileErrorNotFound.get();
    case kFileErrorWriteProtected:
        return Texts::fileErrorWriteProtected.get();
    case kFileErrorAccessDenied:
        return Texts::fileErrorAccessDenied.get();
    case kFileErrorInvalidArgument:
        return Texts::fileErrorInvalidArgument.get();
    case kFileErrorTooManyOpenFiles:
        return Texts::fileErrorTooManyOpenFiles.get();
    case kFileErrorDiskFull:
        return Texts::fileErrorDiskFull.get();
    default:
        return Texts::fileErrorUnknown.get();
    }
}

void FileSystemBase::reportFileError(std::int32_t code, const IUrl* url)
{
    ThreadFileContext& context = ThreadFileContext::forCurrentThread();
    if (context.lastError == 0)
        context.lastError = code;
    String text = errorText(code);
    if (url != nullptr) {
        String urlText;
        url->getUrl(urlText, false);
        text.append(String(" ("));
        text.append(urlText);
        text.append(String(")"));
    }
    reportError(text, kResultFailed);
}

IStream* FileSystemBase::openStream(const IUrl& url, std::int32_t mode, IUnknown*)
{
    if ((mode & kOpenWrite) != 0)
        createFolder(url);
    return open(url, mode);
}

bool FileSystemBase::createFolder(const IUrl& url)
{
    Url folder(url);
    if (folder.getType() != kUrlFolder) {
        if (!folder.ascend())
            return false;
        return createFolder(folder);
    }
    if (fileExists(folder))
        return true;
    Url parent(folder);
    if (!parent.ascend() || !createFolder(parent))
        return false;
    return createOneFolder(folder);
}

bool FileSystemBase::removeFolder(const IUrl& url, std::int32_t flags)
{
    if ((flags & kRemoveRecursive) != 0) {
        if (IUnknownIterator* entries = newIterator(url, kIterateAll)) {
            while (IUnknown* item = entries->nextUnknown()) {
                IUrl* entry = nullptr;
                if (item->queryInterface(kIidUrl, reinterpret_cast<void**>(&entry)) != kResultOk || entry == nullptr)
                    continue;
                if (entry->getType() == kUrlFolder)
                    removeFolder(*entry, flags);
                else
                    removeFile(*entry, flags & ~kRemoveRecursive);
                entry->release();
            }
            entries->release();
        }
    }
    return removeOneFolder(url, flags & ~kRemoveRecursive);
}

bool FileSystemBase::isWriteProtected(const IUrl& url)
{
    if (url.getProtocol().isEmpty() && url.getHostName().isEmpty() && url.getPath().isEmpty())
        return false;
    Url probe(url);
    if (!nearestExistingFolder(*this, probe))
        return true;
    probe.descend(String("tmp"), kUrlFile);
    makeUniqueUrl(*this, probe, false);
    createFolder(probe);
    IStream* stream = open(probe, kOpenWrite | kOpenRead | kOpenCreate);
    if (stream == nullptr)
        return true;
    stream->release();
    removeFile(probe, 0);
    return false;
}

bool FileSystemBase::renameFile(const IUrl& url, const String& newName, std::int32_t flags)
{
    Url target(url);
    const std::int32_t type = target.getType();
    if (!target.ascend() || !target.descend(newName, type))
        return false;
    return moveFile(target, url, flags, nullptr);
}

bool FileSystemBase::getLastError(std::int32_t& code)
{
    ThreadFileContext& context = ThreadFileContext::forCurrentThread();
    if (context.lastError == 0)
        return false;
    code = context.lastError;
    context.lastError = 0;
    return true;
}

namespace {

// A link on the native file system: its target is not walked.
bool isNativeLink(const IUrl& url)
{
    if (url.getProtocol().compare(String("file"), kCompareIgnoreCase) != 0)
        return false;
    char path[4096];
    struct stat info {};
    return url.toPosixPath(path, static_cast<std::int32_t>(sizeof path)) && ::lstat(path, &info) == 0 &&
           S_ISLNK(info.st_mode);
}

}  // namespace

Result FileSystemBase::searchNames(IFileSystem& fileSystem, const IUrl& folder, const String& text, ObjectList& results,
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
        entry->getName(name, true);
        if (name.indexOf(text, kCompareIgnoreCase) >= 0) {
            if (auto* copy = new (std::nothrow) Url(*entry))
                results.add(copy);
        }
        if (entry->getType() == kUrlFolder && !isNativeLink(*entry))
            result = searchNames(fileSystem, *entry, text, results, progress);
        entry->release();
        if (result != kResultOk)
            break;
    }
    entries->release();
    return result;
}

}  // namespace Zyn
