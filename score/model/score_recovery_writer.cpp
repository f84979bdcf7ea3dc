/*
 * Moves recovery files to disk on a background thread, in the order they were queued. The public
 * methods forward to a Queue, whose push starts the thread at the first job and whose run takes
 * one job at a time and performs it. The first failure raises an atomic stop flag and writes the
 * stop file; later jobs still pass through the queue but are dropped. Assignment and clearStop
 * drain the queue before they touch that flag.
 */
#include "score/model/score_recovery_writer.h"

#include "platform/safe_file.h"
#include "platform/threads.h"
#include "score/model/score_recovery.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr char kWriterThreadName[] = "Recovery writer";

struct Recovery_job {
    ustring m_folder;
    std::int32_t m_number = 0;
    std::string m_bytes;
    // Not empty: the bytes could not be made; the job records the failure.
    ustring m_failure;
};

}  // namespace

struct Score_recovery_writer::Queue {
    ~Queue()
    {
        // Drains before quitting. Without a started thread there is nothing to join, and finish
        // returns at once because the queue stayed empty.
        finish();
        if (!m_started)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join(platform::kWaitForever);
    }

    // Interface thread.
    void push(Recovery_job job)
    {
        // A failed start is remembered and not tried again; from then on each job is performed on
        // the calling thread.
        if (!m_started && !m_start_failed) {
            m_started = m_thread.start(kWriterThreadName, [this]() { return run(); });
            if (!m_started) {
                m_start_failed = true;
                logMessage(1,
                           u"The recovery writer thread could not start (error %d); recovery files are written "
                           u"as each change is made",
                           m_thread.startError());
            }
        }
        if (!m_started) {
            perform(job);
            return;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The queue holds 256 jobs, so a push that finds it full blocks until the writer has
            // finished one.
            m_changed.wait(lock, [this]() { return m_jobs.size() < kMaxQueuedFiles; });
            m_jobs.push_back(std::move(job));
        }
        m_changed.notify_all();
    }

    void finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this]() { return m_jobs.empty() && !m_busy; });
    }

    // Writer thread.
    std::uint32_t run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this]() { return m_quit || !m_jobs.empty(); });
            // Quit alone does not end the loop; jobs still queued are performed first.
            if (m_jobs.empty())
                return 0;
            Recovery_job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop, so finish cannot see an empty queue while this
            // job's file is still being written.
            m_busy = true;
            // The lock is released during the disk work, so that push can go on queueing.
            lock.unlock();
            perform(job);
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    // Writer thread, or the interface thread when the writer could not start.
    void perform(const Recovery_job& job) noexcept
    {
        // Jobs queued behind a failed one end here, which keeps files from appearing after the
        // gap.
        if (m_stopped.load(std::memory_order_acquire))
            return;
        try {
            const ustring path = joinRecoveryPath(job.m_folder, recoveryDeltaFileName(job.m_number));
            ustring reason = job.m_failure;
            if (reason.empty()) {
                std::string target;
                int error = 0;
                if (!wideToUtf8Checked(path, target) || target.empty())
                    error = EINVAL;
                else if (platform::replaceFileContents(target, job.m_bytes.data(), job.m_bytes.size(), &error))
                    return;
                reason = utf8StringToWide(std::generic_category().message(error));
            }
            // Later deltas would apply to a base that misses this one: stop
            // here and tell the replay where.
            m_stopped.store(true, std::memory_order_release);
            writeRecoveryStop(job.m_folder, job.m_number);
            logMessage(1, u"Recovery delta %s could not be written (%s); no further recovery files for this document",
                       path.c_str(), reason.c_str());
        } catch (const std::exception&) {
            // An exception must not leave this noexcept function, as that would end the program;
            // it counts as a stop.
            m_stopped.store(true, std::memory_order_release);
        }
    }

    // Guards m_jobs, m_busy and m_quit. The stop flag is atomic because stopped reads it without
    // this lock.
    std::mutex m_mutex;
    // Signals a job queued, taken or done, and the quit.
    std::condition_variable m_changed;
    std::deque<Recovery_job> m_jobs;
    bool m_busy = false;
    bool m_quit = false;
    std::atomic<bool> m_stopped{false};
    // Interface thread only.
    bool m_started = false;
    bool m_start_failed = false;
    platform::Thread m_thread;
};

Score_recovery_writer::Score_recovery_writer() : m_queue(std::make_unique<Queue>()) {}

Score_recovery_writer::Score_recovery_writer(const Score_recovery_writer& other) : m_queue(std::make_unique<Queue>())
{
    // Relaxed is enough: the new queue has no thread yet. The source is not drained, so this is
    // its stop as of now.
    m_queue->m_stopped.store(other.stopped(), std::memory_order_relaxed);
}

Score_recovery_writer& Score_recovery_writer::operator=(const Score_recovery_writer& other)
{
    if (this != &other) {
        // A job still queued here could otherwise raise the flag after the copied value was
        // stored.
        finish();
        m_queue->m_stopped.store(other.stopped(), std::memory_order_release);
    }
    return *this;
}

// Defined here because unique_ptr needs the complete Queue to destroy it.
Score_recovery_writer::~Score_recovery_writer() = default;

void Score_recovery_writer::write(const ustring& folder, std::int32_t number, std::string bytes)
{
    m_queue->push({folder, number, std::move(bytes), {}});
}

void Score_recovery_writer::fail(const ustring& folder, std::int32_t number, ustring reason)
{
    // The reason must not be empty: perform would take the job for a delta with no bytes and write
    // an empty file.
    m_queue->push({folder, number, {}, std::move(reason)});
}

void Score_recovery_writer::finish()
{
    m_queue->finish();
}

bool Score_recovery_writer::stopped() const
{
    // The writes report no result of their own; a failure shows here once the thread has reached
    // that job.
    return m_queue->m_stopped.load(std::memory_order_acquire);
}

void Score_recovery_writer::clearStop()
{
    // Jobs behind a failure must be dropped while the flag is still up. The stop file stays;
    // clearRecoveryStop removes it.
    finish();
    m_queue->m_stopped.store(false, std::memory_order_release);
}
