/*
 * Chooses where a settings document lives, loads it, and saves it either at once or on the file
 * I/O worker. setLocation must run first: it fills two paths, and the handler's loads and saves go
 * to the one getCurrentPath names at that moment. A background save has two halves: a SaveTask
 * writes on the worker and leaves its outcome in a shared atomic flag, then a SaveCompletion on
 * the owner's thread reads that flag and flips the current file. The completion reaches its owner
 * through a shared cell that the owner's destructor clears, so the owner may go while saves are
 * still queued.
 */
#include "framework/portable/settings_file.h"

#include "framework/platform/file_system.h"
#include "framework/portable/attributes_builder.h"
#include "framework/portable/file_storage_context.h"

#include <atomic>
#include <cstring>
#include <sys/stat.h>

namespace Core::Portable {

namespace {

// Appends a path component and answers whether all of it fitted.
bool appendComponent(CString256& path, const char* name)
{
    // The length is worked out beforehand because a fixed string cannot hold more than its
    // capacity: "/data" and "app" should give 5 + 1 + 3 = 9. Any other length means the path was
    // cut and could name a different file.
    const bool separator = path.lastChar() != kPathSeparator;
    const int expected = path.length() + (separator ? 1 : 0) + int(std::strlen(name));
    path.appendPathComponent(name);
    return path.length() == expected;
}

bool appendText(CString256& path, const char* text)
{
    const int expected = path.length() + int(std::strlen(text));
    path.append(text);
    return path.length() == expected;
}

// Modification time in nanoseconds: two saves within one second must still
// tell which is newer. 0 when the path cannot be examined.
std::int64_t modifiedTime(const char* path)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        return 0;
    return std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as present
// and removeFiles goes on to remove it.
bool pathExists(const char* path)
{
    struct stat info {};
    return lstat(path, &info) == 0;
}

}  // namespace

// Saves one document on the manager's worker and records whether the file
// was written; the manager itself does not pass a save's outcome on.
class SettingFileHandler::SaveTask : public BackgroundTask {
public:
    // Path and transform are fixed when the save is queued, so a later flip of the current file
    // does not redirect a waiting task.
    SaveTask(const char* path, std::int32_t transform) : m_path(path), m_transform(transform) {}

    void setData(std::unique_ptr<IO::MemoryStream> stream) { m_stream = std::move(stream); }
    void setPromise(std::unique_ptr<ArchiveUtils::AttributesPromise> promise, Archiver::Format format,
                    std::int32_t sizeHint)
    {
        m_promise = std::move(promise);
        m_format = format;
        m_sizeHint = sizeHint;
    }
    const char* path() const { return m_path.c_str(); }
    std::shared_ptr<std::atomic<bool>> outcome() const { return m_saved; }

    // Any thread; a task that has not started yet saves nothing.
    void cancel() override { m_cancelled.store(true); }

    // Worker thread.
    void perform() override
    {
        // Returning here leaves the outcome at its initial false, so a cancelled save cannot flip
        // the current file. The check is made once; a cancel that comes later does not stop the
        // write.
        if (m_cancelled.load())
            return;
        std::unique_ptr<IO::MemoryStream> stream = m_promise ? documentFromPromise() : std::move(m_stream);
        const bool saved = stream != nullptr && m_context.saveFile(m_path.c_str(), *stream, m_transform);
        // Pairs with the acquire load in onSaveCompleted, which runs on another thread.
        m_saved->store(saved, std::memory_order_release);
    }

private:
    // The promise's events build a tree, which the archiver writes as the
    // file's document.
    std::unique_ptr<IO::MemoryStream> documentFromPromise()
    {
        // The document is complete in memory before perform calls saveFile, so a promise or
        // archiver that fails midway leaves the file on disk as it was.
        Attributes tree;
        AttributesBuilder builder(tree, true);
        if (!m_promise->write(builder))
            return nullptr;
        auto stream = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
        if (!ArchiveUtils::writeToStream(*stream, tree, m_format, m_sizeHint))
            return nullptr;
        return stream;
    }

    CString256 m_path;
    std::int32_t m_transform;
    std::unique_ptr<IO::MemoryStream> m_stream;
    std::unique_ptr<ArchiveUtils::AttributesPromise> m_promise;
    Archiver::Format m_format = Archiver::Format::kJsonFormat;
    std::int32_t m_sizeHint = 0;
    // The worker's own codec: tasks run one after another on one thread.
    FileStorageContext::Implementation m_context;
    std::atomic<bool> m_cancelled{false};
    std::shared_ptr<std::atomic<bool>> m_saved = std::make_shared<std::atomic<bool>>(false);
};

// Passes the results on to the caller's handler and flips the current file
// after a save that succeeded. Owner's thread (dispatchNotifications).
class SettingFileHandler::SaveCompletion : public FileIOCompletionHandler {
public:
    SaveCompletion(std::shared_ptr<SettingFileHandler*> owner, std::shared_ptr<std::atomic<bool>> saved,
                   std::unique_ptr<FileIOCompletionHandler> handler)
        : m_owner(std::move(owner)), m_saved(std::move(saved)), m_handler(std::move(handler))
    {}

    void onSaveCompleted(const char* path) override
    {
        // The caller's handler runs before this save's flip. The owner cell is read only
        // afterwards, because the handler itself may destroy the owner.
        if (m_handler)
            m_handler->onSaveCompleted(path);
        if (m_saved->load(std::memory_order_acquire) && *m_owner != nullptr)
            (*m_owner)->fileSaved(path);
    }

    void onCancelled() override
    {
        if (m_handler)
            m_handler->onCancelled();
    }

private:
    std::shared_ptr<SettingFileHandler*> m_owner;
    std::shared_ptr<std::atomic<bool>> m_saved;
    std::unique_ptr<FileIOCompletionHandler> m_handler;
};

SettingFileHandler::~SettingFileHandler()
{
    // The cell exists only once a background save was queued. It is cleared without a lock, which
    // relies on completions being delivered on this same thread.
    if (m_self)
        *m_self = nullptr;
}

std::shared_ptr<SettingFileHandler*> SettingFileHandler::selfLink()
{
    if (!m_self)
        m_self = std::make_shared<SettingFileHandler*>(this);
    return m_self;
}

void SettingFileHandler::setLocation(const char* folder, const char* subfolder, const char* fileName,
                                     Archiver::Format format, std::int32_t flags)
{
    m_flags = flags;
    m_format = format;
    // Emptied first, so an early return below does not leave the paths of an earlier location in
    // use.
    m_primaryPath.clear();
    m_alternatePath.clear();

    Platform::IFileSystem& fileSystem = Platform::getFileSystem();
    CString256 path;
    fileSystem.getLocation(path, Platform::FolderType::kUserDataFolder);
    // Without a data folder the files would land at the root.
    if (path.isEmpty())
        return;
    const char* name = fileName != nullptr && fileName[0] != 0 ? fileName : subfolder;
    if (!appendComponent(path, folder != nullptr ? folder : ""))
        return;
    fileSystem.makeDirectory(path.c_str());
    if (!appendComponent(path, subfolder != nullptr ? subfolder : ""))
        return;
    fileSystem.makeDirectory(path.c_str());
    if (!appendComponent(path, name != nullptr ? name : ""))
        return;

    // The alternate branches off before the extensions: for compressed JSON, "editor" becomes
    // "editor.settings.zz" and "editor_alt.settings.zz".
    CString256 alternate(path.c_str());
    const char* extension = format == Archiver::Format::kBinaryFormat ? kBinaryExtension : kTextExtension;
    const bool compressed = (flags & kCompressed) != 0;
    if (!appendText(alternate, kAlternateSuffix) || !appendText(path, extension) || !appendText(alternate, extension) ||
        (compressed && (!appendText(path, kCompressedExtension) || !appendText(alternate, kCompressedExtension))))
        return;
    // Assigned only after both names fitted, so the two paths are set together or not at all.
    m_primaryPath.assign(path.c_str());
    m_alternatePath.assign(alternate.c_str());

    if ((m_flags & kAlternatingFiles) != 0) {
        // The alternate must be strictly newer: with equal times, or with neither file present (0
        // < 0 is false), the primary becomes current. A kAlternateIsCurrent bit passed in by the
        // caller is overwritten here.
        if (modifiedTime(m_primaryPath.c_str()) < modifiedTime(m_alternatePath.c_str()))
            m_flags |= kAlternateIsCurrent;
        else
            m_flags &= ~kAlternateIsCurrent;
    }
}

const char* SettingFileHandler::getCurrentPath() const
{
    // The mask is 2 | 8 = 10, so flags of 11 select the alternate, while 8 without
    // kAlternatingFiles still selects the primary.
    const std::int32_t both = kAlternatingFiles | kAlternateIsCurrent;
    return (m_flags & both) == both ? m_alternatePath.c_str() : m_primaryPath.c_str();
}

bool SettingFileHandler::switchFiles()
{
    if ((m_flags & kAlternatingFiles) == 0)
        return false;
    m_flags ^= kAlternateIsCurrent;
    return true;
}

std::int32_t SettingFileHandler::getStorageTransform(bool saving) const
{
    if ((m_flags & kCompressed) == 0)
        return kTransformNone;
    return saving ? kTransformCompress : kTransformDecompress;
}

void SettingFileHandler::fileSaved(const char* path)
{
    // Take two saves queued for A before either result arrives: the first result flips to B, and
    // the second, still carrying A, no longer matches. Without the comparison it would flip back
    // to A, the file just written.
    if ((m_flags & kAlternatingFiles) != 0 && std::strcmp(path, getCurrentPath()) == 0)
        switchFiles();
}

bool SettingFileHandler::loadAttributes(Attributes& attributes, bool inPlace)
{
    FileStorageContext* context = (m_flags & kCompressed) != 0 ? &FileStorageContext::instance() : nullptr;
    const auto readCurrent = [&] {
        // Emptied before each try, so leftovers of a failed first read cannot mix with the second
        // file's attributes.
        attributes.removeAll();
        return ArchiveUtils::loadFromFile(attributes, getCurrentPath(), m_format, context, m_sizeHint, inPlace);
    };
    const bool alternating = (m_flags & kAlternatingFiles) != 0;
    bool loaded = readCurrent();
    // After a load the current path names the next save's target, not the file that was read. Say
    // A is current: if A loads, this flip leaves B. If A fails, the flip leads to B for the second
    // try and the later flip returns to A, so the next save overwrites the unreadable A and spares
    // B.
    if (alternating)
        switchFiles();
    if (loaded || !alternating)
        return loaded;
    loaded = readCurrent();
    switchFiles();
    return loaded;
}

bool SettingFileHandler::saveNow(IO::MemoryStream& stream)
{
    const char* path = getCurrentPath();
    const bool saved = (m_flags & kCompressed) != 0
                           ? FileStorageContext::instance().saveFile(path, stream, kTransformCompress)
                           : FileStorageContext::saveMemoryToFile(path, stream);
    if (saved)
        fileSaved(path);
    return saved;
}

FileIOManager::NotifyEntry* SettingFileHandler::queueSave(std::unique_ptr<SaveTask> task,
                                                          std::unique_ptr<FileIOCompletionHandler> handler)
{
    // Copied because task->path() points into the task, which is moved away in the same call that
    // takes the path.
    CString256 path(task->path());
    auto completion = std::make_unique<SaveCompletion>(selfLink(), task->outcome(), std::move(handler));
    return FileIOManager::instance().runExternal(std::move(task), path.c_str(), std::move(completion),
                                                 FileIOManager::kSaveKind);
}

FileIOManager::NotifyEntry* SettingFileHandler::saveStreamInBackground(std::unique_ptr<IO::MemoryStream> stream,
                                                                       std::unique_ptr<FileIOCompletionHandler> handler)
{
    // The target is chosen now, not when the worker runs: until a result is dispatched, further
    // saves go to the same file.
    auto task = std::make_unique<SaveTask>(getCurrentPath(), getStorageTransform(true));
    task->setData(std::move(stream));
    return queueSave(std::move(task), std::move(handler));
}

FileIOManager::NotifyEntry*
SettingFileHandler::saveInBackground(std::unique_ptr<ArchiveUtils::AttributesPromise> promise,
                                     std::unique_ptr<FileIOCompletionHandler> handler)
{
    // The promise runs later on the worker, so whatever it refers to must live until then and be
    // usable from that thread.
    auto task = std::make_unique<SaveTask>(getCurrentPath(), getStorageTransform(true));
    task->setPromise(std::move(promise), m_format, m_sizeHint);
    return queueSave(std::move(task), std::move(handler));
}

bool SettingFileHandler::removeFiles()
{
    Platform::IFileSystem& fileSystem = Platform::getFileSystem();
    bool removed = true;
    for (const CString256* path : {&m_primaryPath, &m_alternatePath}) {
        // A path never set or a file already absent counts as removed. A failure is remembered but
        // does not end the loop, so the other file is still tried.
        if (path->isEmpty() || !pathExists(path->c_str()))
            continue;
        if (!fileSystem.removeFile(path->c_str()))
            removed = false;
    }
    return removed;
}

bool SettingFile::store()
{
    IO::MemoryStream stream(IO::kDefaultMemoryBlockSize);
    // Serialising into memory first means that a tree which cannot be written leaves the file
    // untouched.
    if (!ArchiveUtils::writeToStream(stream, *this, getFormat(), getSizeHint()))
        return false;
    return saveNow(stream);
}

bool SettingFile::storeInBackground(std::unique_ptr<FileIOCompletionHandler> handler)
{
    auto stream = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    // The tree is read here on the caller's thread, so it may change once this returns without
    // altering the queued document. On failure the handler is destroyed without being called.
    if (!ArchiveUtils::writeToStream(*stream, *this, getFormat(), getSizeHint()))
        return false;
    saveStreamInBackground(std::move(stream), std::move(handler));
    // Says only that the save was handed on; whether the file gets written is settled later on the
    // worker.
    return true;
}

bool DevelopmentSettings::restore()
{
    CString256 path;
    Platform::getFileSystem().getLocation(path, Platform::FolderType::kUserHomeFolder);
    if (path.isEmpty())
        return false;
    path.appendPathComponent(kFileName);
    // Up to here a failure returns before the tree is touched.
    std::unique_ptr<IO::MemoryStream> stream = FileStorageContext::loadFileToMemory(path.c_str());
    if (stream == nullptr)
        return false;
    return Archiver(*stream, Archiver::Format::kJsonFormat).readAttributes(*this);
}

bool DevelopmentSettings::getPath(const char* name, CString256& path) const
{
    path.assign(getString(name));
    if (path.isEmpty())
        return false;
    // An absolute path is returned as stored; with a home of "/home/u", "data/maps" becomes
    // "/home/u/data/maps".
    if (path.isRelativePath()) {
        CString256 home;
        Platform::getFileSystem().getLocation(home, Platform::FolderType::kUserHomeFolder);
        path.prependFolder(home.c_str());
    }
    return true;
}

}  // namespace Core::Portable
