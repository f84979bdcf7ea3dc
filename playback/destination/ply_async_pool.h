#pragma once
// The reader threads behind the read contexts: kAsyncReadThreads threads,
// started on the first read, take reads from one queue and pread each into
// its context's buffer. A read's end is published under the pool's lock and
// through its state (release), which the context loads with acquire.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The same count in every build, the thread build included.
inline constexpr int kAsyncReadThreads = 8;
// Their system name (at most 15 bytes).
inline constexpr char kAsyncReadThreadName[] = "Sample reader";

enum class Ply_read_state : std::uint8_t { idle, queued, running, done, failed };

// One read, owned by its context. The pool refers to it from submit until it
// has ended or settle has withdrawn it; meanwhile only the reader thread that
// took it writes into the buffer, and the context leaves the fields alone.
struct Ply_read_job {
    int fd = -1;
    std::uint8_t* buffer = nullptr;
    std::size_t bytes = 0;
    std::uint64_t position = 0;
    // Set by the reader thread before the state leaves running.
    std::size_t got = 0;
    int error = 0;
    std::atomic<Ply_read_state> state{Ply_read_state::idle};
};

// Tests only: before_read runs on a reader thread with the read it has
// taken, before it reads; settle_waits on the settling thread, under the pool's
// lock, as settle starts to wait for a running read.
struct Ply_read_hooks {
    std::function<void(const Ply_read_job&)> before_read;
    std::function<void()> settle_waits;
};

class Ply_read_pool {
public:
    Ply_read_pool() = default;
    // Joins the reader threads; no read is queued or running by then, as
    // every context holds the pool and settles before it goes.
    ~Ply_read_pool();
    Ply_read_pool(const Ply_read_pool&) = delete;
    Ply_read_pool& operator=(const Ply_read_pool&) = delete;

    // Queues the read, starting the threads on first use. 0, or the error
    // number when it could not be queued. Any thread.
    int submit(Ply_read_job& job);
    // Withdraws the read if no thread has taken it yet, else waits for it to
    // end; afterwards the pool no longer touches the job. Any thread.
    void settle(Ply_read_job& job);
    // Tests only; the hooks outlive every read made while they are set.
    void setHooks(const Ply_read_hooks* hooks);

private:
    void serve();
    int startThreads();

    std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_ended;
    std::deque<Ply_read_job*> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
    const Ply_read_hooks* m_hooks = nullptr;
};

// The program's pool. Each context keeps a reference, so the threads are
// joined at exit, or when the last context goes if that is later.
std::shared_ptr<Ply_read_pool> asyncReadPool();
