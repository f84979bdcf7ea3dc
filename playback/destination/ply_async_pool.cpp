/*
 * Runs blocking file reads on a small set of threads. submit puts a pointer to the caller's job on
 * one queue, a thread in serve takes it and reads with no lock held, and settle takes the job back
 * from whichever stage it has reached. One mutex covers the queue, the thread list, the stop flag,
 * the hooks pointer and the state changes, so a job is either still in the queue or already taken.
 */
#include "playback/destination/ply_async_pool.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include <pthread.h>
#include <unistd.h>

namespace {

// Reads the whole job, or up to the end of the file; the rest of the buffer
// is zeroed after a short read. Reader threads.
void readJob(Ply_read_job& job)
{
    std::size_t got = 0;
    int error = 0;
    // Say 4096 bytes are wanted at position 8192 of a 9192-byte file: one pread gives 1000, the
    // next, at 9192, gives 0. The other 3096 bytes are zeroed and the job ends with got 1000 and
    // no error, so it counts as done.
    while (got < job.bytes) {
        const ssize_t n = ::pread(job.fd, job.buffer + got, job.bytes - got, static_cast<off_t>(job.position + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (error == 0 && got < job.bytes)
        std::memset(job.buffer + got, 0, job.bytes - got);
    job.got = got;
    job.error = error;
}

}  // namespace

std::shared_ptr<Ply_read_pool> asyncReadPool()
{
    static const std::shared_ptr<Ply_read_pool> pool = std::make_shared<Ply_read_pool>();
    return pool;
}

Ply_read_pool::~Ply_read_pool()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

// Runs under submit's lock, so new threads block in serve until submit releases it. A partial
// start counts as success, and since submit calls this only while the list is empty, the pool then
// keeps that size.
int Ply_read_pool::startThreads()
{
    try {
        m_threads.reserve(kAsyncReadThreads);
        while (m_threads.size() < static_cast<std::size_t>(kAsyncReadThreads))
            m_threads.emplace_back([this] { serve(); });
    } catch (const std::system_error& error) {
        // Fewer threads still serve every read.
        return m_threads.empty() ? error.code().value() : 0;
    } catch (const std::bad_alloc&) {
        return m_threads.empty() ? ENOMEM : 0;
    }
    return 0;
}

int Ply_read_pool::submit(Ply_read_job& job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_threads.empty()) {
        if (const int error = startThreads(); error != 0)
            return error;
    }
    try {
        m_queue.push_back(&job);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    job.state.store(Ply_read_state::queued, std::memory_order_relaxed);
    m_queued.notify_one();
    return 0;
}

void Ply_read_pool::settle(Ply_read_job& job)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // While queued, no reader has seen the job, so erasing its pointer under the lock is enough
    // and nothing needs waiting for.
    if (job.state.load(std::memory_order_relaxed) == Ply_read_state::queued) {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (*it == &job) {
                m_queue.erase(it);
                break;
            }
        }
        job.state.store(Ply_read_state::idle, std::memory_order_relaxed);
        return;
    }
    if (job.state.load(std::memory_order_relaxed) != Ply_read_state::running)
        return;
    if (m_hooks != nullptr && m_hooks->settle_waits)
        m_hooks->settle_waits();
    m_ended.wait(lock, [&job] { return job.state.load(std::memory_order_relaxed) != Ply_read_state::running; });
}

void Ply_read_pool::setHooks(const Ply_read_hooks* hooks)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_hooks = hooks;
}

void Ply_read_pool::serve()
{
    pthread_setname_np(pthread_self(), kAsyncReadThreadName);
    for (;;) {
        Ply_read_job* job = nullptr;
        const Ply_read_hooks* hooks = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Tests the queue and not the stop flag, so reads still queued at shutdown are served
            // before the thread leaves.
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
            job->state.store(Ply_read_state::running, std::memory_order_relaxed);
            // Copied under the lock but called outside it: a before_read that blocks holds up one
            // reader, not submit or settle.
            hooks = m_hooks;
        }
        if (hooks != nullptr && hooks->before_read)
            hooks->before_read(*job);
        readJob(*job);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The last touch of the job: its context may free it as soon as
            // it sees the new state.
            job->state.store(job->error == 0 ? Ply_read_state::done : Ply_read_state::failed,
                             std::memory_order_release);
        }
        m_ended.notify_all();
    }
}
