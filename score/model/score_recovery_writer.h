#pragma once
// The recovery files of one Score_model, written in order by one background
// thread, so that the editing thread never waits for a file system sync.
// The model serialises each delta before it queues it, so later edits cannot
// change what is written; each file replaces its name atomically and is
// synced with its folder as before. A failed write stops the model's
// recovery at that number: the stop file is written, the files queued after
// it are dropped. finish waits until the queue is empty; the folder's files
// are removed or read only after it.
//
// Every function but stopped runs on the model's interface thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Score_recovery_writer {
public:
    // Files queued at most; a further one waits for room, which keeps the
    // memory bounded when the disk falls far behind.
    static constexpr std::size_t kMaxQueuedFiles = 256;

    Score_recovery_writer();
    // A copy starts with nothing queued and the source's stop.
    Score_recovery_writer(const Score_recovery_writer& other);
    // Waits for this writer's queued files first.
    Score_recovery_writer& operator=(const Score_recovery_writer& other);
    // Waits for every queued file, then ends the thread.
    ~Score_recovery_writer();

    // Queues bytes as delta file number in folder.
    void write(const ustring& folder, std::int32_t number, std::string bytes);
    // Queues the failure of delta number, whose bytes could not be made:
    // once the files before it are written, recovery stops there.
    void fail(const ustring& folder, std::int32_t number, ustring reason);
    // Returns once every queued file has been written or refused.
    void finish();
    // Any thread: a write has failed; nothing more is written until
    // clearStop.
    bool stopped() const;
    // Waits for the queue, then lets writes start again.
    void clearStop();

private:
    struct Queue;
    std::unique_ptr<Queue> m_queue;
};
