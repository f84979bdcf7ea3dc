#pragma once
// The file I/O manager loads and saves whole files on a background worker
// thread and keeps a list of notify entries through which the results come
// back. The notify list belongs to the owner's thread: every operation here
// except the handlers' onLoadedInBackground runs on it.

#include "framework/fixed_strings.h"
#include "framework/io/memory_stream.h"
#include "framework/portable/file_storage_context.h"
#include "framework/threads/background_worker.h"
#include "framework/threads/lists.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Core::Portable {

// Implemented by the user; every operation does nothing by default. The
// stream is null when the load failed.
class FileIOCompletionHandler {
public:
    virtual ~FileIOCompletionHandler() = default;
    // Owner's thread (dispatchNotifications), whether or not the file was written.
    virtual void onSaveCompleted(const char* path);
    // Owner's thread (dispatchNotifications).
    virtual void onLoadCompleted(IO::MemoryStream* stream, const char* path);
    // Worker thread, as soon as the load has finished.
    virtual void onLoadedInBackground(IO::MemoryStream* stream, const char* path);
    // Owner's thread (dispatchNotifications).
    virtual void onCancelled();
};

// Makes the bytes to save, on the worker thread; null for nothing to save.
class FileDataPromise {
public:
    virtual ~FileDataPromise() = default;
    virtual std::unique_ptr<IO::MemoryStream> createData() = 0;
};

class FileIOManager {
public:
    static constexpr std::int32_t kLoadKind = 0;
    static constexpr std::int32_t kSaveKind = 1;

    // One queued operation. The worker writes only the result and then done
    // (release order); everything else changes on the owner's thread.
    class NotifyEntry : public IntrusiveLink<NotifyEntry> {
    public:
        std::int32_t kind = kLoadKind;
        CString256 path;
        std::unique_ptr<FileIOCompletionHandler> handler;
        std::unique_ptr<IO::MemoryStream> result;
        std::atomic<bool> done{false};
        bool cancelled = false;
        // Cancelled while its task was running: delivered once the task is done.
        bool cancelledWhileRunning = false;

        bool isDone() const { return done.load(std::memory_order_acquire); }
    };

    class Worker;

    // The manager's worker runs at the lowest priority with a codec at
    // zlib level 1 and window bits 15.
    FileIOManager();
    // Stops the worker and frees the entries.
    ~FileIOManager();
    FileIOManager(const FileIOManager&) = delete;
    FileIOManager& operator=(const FileIOManager&) = delete;

    // The process-wide manager, created on first use.
    static FileIOManager& instance();

    // Always adds an entry, even without a handler.
    NotifyEntry* loadFile(const char* path, std::unique_ptr<FileIOCompletionHandler> handler, std::int32_t transform);
    // An entry only with a handler; the file is written either way.
    NotifyEntry* saveData(const char* path, std::unique_ptr<IO::MemoryStream> stream,
                          std::unique_ptr<FileIOCompletionHandler> handler, std::int32_t transform);
    NotifyEntry* savePromise(const char* path, std::unique_ptr<FileDataPromise> promise,
                             std::unique_ptr<FileIOCompletionHandler> handler, std::int32_t transform);
    // Runs the caller's task on the worker; an entry of the given kind only with a handler.
    NotifyEntry* runExternal(std::unique_ptr<BackgroundTask> task, const char* path,
                             std::unique_ptr<FileIOCompletionHandler> handler, std::int32_t kind);

    // A queued task is never performed; a running one is told to cancel
    // and runs to its end. Either way the handler gets onCancelled.
    void cancel(NotifyEntry* entry);
    // Delivers and frees the finished and cancelled entries, in queue order.
    void dispatchNotifications();
    // Stops the worker and frees every entry with its result and handler.
    void terminate();

    NotifyEntry* addNotifyEntry(std::int32_t kind, const char* path, std::unique_ptr<FileIOCompletionHandler> handler);
    bool hasNotifyEntries() const { return !m_entries.isEmpty(); }

private:
    void freeEntries();

    std::unique_ptr<Worker> m_worker;
    IntrusiveLinkedList<NotifyEntry> m_entries;
};

}  // namespace Core::Portable
