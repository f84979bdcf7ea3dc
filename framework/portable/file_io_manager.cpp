/*
 * Requests from the owner's thread become tasks for one worker, which doubles as the storage
 * context those tasks read and write through. A task and its notify entry are tied together by the
 * entry's address, used as the task's cookie. The worker finishes an entry by setting its done
 * flag, and the owner must call dispatchNotifications regularly to have handlers called and
 * entries freed. Until then an entry stays in the list, so the pointers handed out by the load and
 * save calls are valid only up to its delivery or to terminate.
 */
#include "framework/portable/file_io_manager.h"

namespace Core::Portable {

void FileIOCompletionHandler::onSaveCompleted(const char*) {}
void FileIOCompletionHandler::onLoadCompleted(IO::MemoryStream*, const char*) {}
void FileIOCompletionHandler::onLoadedInBackground(IO::MemoryStream*, const char*) {}
void FileIOCompletionHandler::onCancelled() {}

// The worker thread and the storage context its tasks use.
class FileIOManager::Worker : public BackgroundWorker, public FileStorageContext::Implementation {
public:
    Worker() : Implementation(kDefaultZlibLevel, kZlibWindowBits) {}
    // Stopped here, before the storage context that running tasks use goes.
    ~Worker() { stop(); }
};

namespace {

// The framework's lowest thread priority level.
constexpr std::int32_t kWorkerPriority = 0;

// Holds the entry by reference because loadFile makes one for every load. The entry has to outlive
// the task, which is why dispatchNotifications keeps a load cancelled in mid-run until done is
// set.
class LoadTask : public BackgroundTask {
public:
    LoadTask(FileStorageContext& context, std::int32_t transform, FileIOManager::NotifyEntry& entry)
        : m_context(context), m_transform(transform), m_entry(entry)
    {
        // FileIOManager::cancel finds the task by this address.
        setNotifyCookie(&entry);
    }

    void perform() override
    {
        m_entry.result = m_context.loadFile(m_entry.path.c_str(), m_transform, 0);
        // Called before done is set, while the owner cannot yet free the entry or its stream. A
        // null result is passed on too, so the handler must test for it.
        if (m_entry.handler)
            m_entry.handler->onLoadedInBackground(m_entry.result.get(), m_entry.path.c_str());
        // Must be the last access to the entry: once the owner sees done it may delete it. Release
        // order, paired with the acquire in isDone, makes the result visible to the owner first.
        m_entry.done.store(true, std::memory_order_release);
    }

private:
    FileStorageContext& m_context;
    std::int32_t m_transform;
    FileIOManager::NotifyEntry& m_entry;
};

// Keeps its own path because a save without a handler has no entry to read it from.
class SaveTask : public BackgroundTask {
public:
    SaveTask(FileStorageContext& context, const char* path, std::int32_t transform, FileIOManager::NotifyEntry* entry)
        : m_context(context), m_path(path), m_transform(transform), m_entry(entry)
    {
        setNotifyCookie(entry);
    }

protected:
    void save(IO::MemoryStream* stream)
    {
        // A null stream writes nothing but still counts as finished, so the entry is delivered and
        // not left in the list.
        if (stream != nullptr)
            m_context.saveFile(m_path.c_str(), *stream, m_transform);
        if (m_entry != nullptr)
            m_entry->done.store(true, std::memory_order_release);
    }

private:
    FileStorageContext& m_context;
    CString256 m_path;
    std::int32_t m_transform;
    FileIOManager::NotifyEntry* m_entry;
};

// Owns the stream, so the bytes stay alive until the worker has written them.
class DataSaveTask : public SaveTask {
public:
    DataSaveTask(FileStorageContext& context, const char* path, std::int32_t transform,
                 FileIOManager::NotifyEntry* entry, std::unique_ptr<IO::MemoryStream> stream)
        : SaveTask(context, path, transform, entry), m_stream(std::move(stream))
    {}

    void perform() override { save(m_stream.get()); }

private:
    std::unique_ptr<IO::MemoryStream> m_stream;
};

class PromiseSaveTask : public SaveTask {
public:
    PromiseSaveTask(FileStorageContext& context, const char* path, std::int32_t transform,
                    FileIOManager::NotifyEntry* entry, std::unique_ptr<FileDataPromise> promise)
        : SaveTask(context, path, transform, entry), m_promise(std::move(promise))
    {}

    // The bytes are made only when the worker reaches this task, so they reflect the state at that
    // time and not at the time of the request. The promise must therefore cope with running on the
    // worker thread.
    void perform() override
    {
        std::unique_ptr<IO::MemoryStream> stream = m_promise ? m_promise->createData() : nullptr;
        save(stream.get());
    }

private:
    std::unique_ptr<FileDataPromise> m_promise;
};

class ExternalTask : public BackgroundTask {
public:
    ExternalTask(std::unique_ptr<BackgroundTask> task, FileIOManager::NotifyEntry* entry)
        : m_task(std::move(task)), m_entry(entry)
    {
        setNotifyCookie(entry);
    }

    // Only passes the request on; the wrapped task has to notice it in its own perform, as nothing
    // here cuts that short.
    void cancel() override
    {
        if (m_task)
            m_task->cancel();
    }

    void perform() override
    {
        if (m_task)
            m_task->perform();
        if (m_entry != nullptr)
            m_entry->done.store(true, std::memory_order_release);
    }

private:
    std::unique_ptr<BackgroundTask> m_task;
    FileIOManager::NotifyEntry* m_entry;
};

}  // namespace

FileIOManager::FileIOManager() : m_worker(std::make_unique<Worker>())
{
    m_worker->setPriority(kWorkerPriority);
}

FileIOManager::~FileIOManager()
{
    // The worker has to stop before the entries go, since a running task may still write into one.
    terminate();
}

FileIOManager& FileIOManager::instance()
{
    // Initialisation of a local static is thread-safe in C++, and its destructor stops the worker
    // at program exit.
    static FileIOManager manager;
    return manager;
}

FileIOManager::NotifyEntry* FileIOManager::addNotifyEntry(std::int32_t kind, const char* path,
                                                          std::unique_ptr<FileIOCompletionHandler> handler)
{
    auto* entry = new NotifyEntry();
    entry->kind = kind;
    entry->path.assign(path);
    entry->handler = std::move(handler);
    m_entries.append(entry);
    return entry;
}

FileIOManager::NotifyEntry* FileIOManager::loadFile(const char* path, std::unique_ptr<FileIOCompletionHandler> handler,
                                                    std::int32_t transform)
{
    // The entry is complete before the task is queued, because the worker may start at once and
    // reads its path and handler.
    NotifyEntry* entry = addNotifyEntry(kLoadKind, path, std::move(handler));
    m_worker->addTask(new LoadTask(*m_worker, transform, *entry));
    return entry;
}

FileIOManager::NotifyEntry* FileIOManager::saveData(const char* path, std::unique_ptr<IO::MemoryStream> stream,
                                                    std::unique_ptr<FileIOCompletionHandler> handler,
                                                    std::int32_t transform)
{
    // Without a handler the caller gets null, which cancel ignores, so such a save cannot be
    // cancelled through the manager.
    NotifyEntry* entry = handler ? addNotifyEntry(kSaveKind, path, std::move(handler)) : nullptr;
    m_worker->addTask(new DataSaveTask(*m_worker, path, transform, entry, std::move(stream)));
    return entry;
}

FileIOManager::NotifyEntry* FileIOManager::savePromise(const char* path, std::unique_ptr<FileDataPromise> promise,
                                                       std::unique_ptr<FileIOCompletionHandler> handler,
                                                       std::int32_t transform)
{
    NotifyEntry* entry = handler ? addNotifyEntry(kSaveKind, path, std::move(handler)) : nullptr;
    m_worker->addTask(new PromiseSaveTask(*m_worker, path, transform, entry, std::move(promise)));
    return entry;
}

FileIOManager::NotifyEntry* FileIOManager::runExternal(std::unique_ptr<BackgroundTask> task, const char* path,
                                                       std::unique_ptr<FileIOCompletionHandler> handler,
                                                       std::int32_t kind)
{
    // The kind selects the callback on delivery. kLoadKind gives onLoadCompleted with a null
    // stream unless the result was filled in elsewhere, and a kind that is neither load nor save
    // gives no completion callback, only onCancelled.
    NotifyEntry* entry = handler ? addNotifyEntry(kind, path, std::move(handler)) : nullptr;
    m_worker->addTask(new ExternalTask(std::move(task), entry));
    return entry;
}

void FileIOManager::cancel(NotifyEntry* entry)
{
    if (entry == nullptr)
        return;
    const std::int32_t found = m_worker->cancelTask(entry);
    // The entry stays unmarked when no task was cancelled, so work that has already finished is
    // still delivered as completed.
    if (found == BackgroundWorker::kNoTaskCancelled)
        return;
    entry->cancelled = true;
    // The running task still writes into the entry until it is done.
    entry->cancelledWhileRunning = found == BackgroundWorker::kRunningTaskCancelled;
}

void FileIOManager::dispatchNotifications()
{
    NotifyEntry* entry = m_entries.getFirst();
    while (entry != nullptr) {
        // Read first, because the entry may be deleted below.
        NotifyEntry* next = entry->getNext();
        const bool done = entry->isDone();
        // A task cancelled in the queue never sets done, so its flag alone is enough. One
        // cancelled while running has cancelled and cancelledWhileRunning true but done false, and
        // waits; a later call finds done true and delivers it.
        const bool deliverable = done || (entry->cancelled && !entry->cancelledWhileRunning);
        if (deliverable) {
            if (entry->handler) {
                // Tested before the kind, so a load that ran to its end after being cancelled
                // reports only the cancellation.
                if (entry->cancelled)
                    entry->handler->onCancelled();
                else if (entry->kind == kLoadKind)
                    entry->handler->onLoadCompleted(entry->result.get(), entry->path.c_str());
                else if (entry->kind == kSaveKind)
                    entry->handler->onSaveCompleted(entry->path.c_str());
            }
            // Deleting the entry also frees its result and handler, so a stream passed to
            // onLoadCompleted is valid only during that call.
            m_entries.remove(entry);
            delete entry;
        }
        entry = next;
    }
}

void FileIOManager::freeEntries()
{
    while (NotifyEntry* entry = m_entries.removeFirst())
        delete entry;
}

void FileIOManager::terminate()
{
    if (m_worker)
        m_worker->stop();
    // Handlers of entries still listed are destroyed without being called.
    freeEntries();
}

}  // namespace Core::Portable
