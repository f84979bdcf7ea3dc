#pragma once
// The request queue of a worker thread: any thread posts fixed-size records
// by value under a short lock; the worker takes the whole batch at once. The
// lock is held only for one append or one swap, so a poster never waits for
// the worker's handling. Both vectors keep their capacity, so a steady stream
// of requests does not allocate beyond what the records themselves hold.

#include "platform/threads.h"

#include <cstddef>
#include <vector>

template <class Msg>
class App_msg_queue {
public:
    static constexpr std::size_t kInitialCapacity = 10;

    App_msg_queue() { m_pending.reserve(kInitialCapacity); }
    App_msg_queue(const App_msg_queue&) = delete;
    App_msg_queue& operator=(const App_msg_queue&) = delete;
    virtual ~App_msg_queue() = default;

    // Any thread: appends a copy of msg. The caller wakes the worker.
    void postMessage(const Msg& msg)
    {
        m_queue_lock.lock();
        m_pending.push_back(msg);
        m_queue_lock.unlock();
    }

    // Worker thread: empties work, moves every pending record into it in
    // posting order and leaves the queue empty. Records posted afterwards
    // wait for the next call.
    void takePending(std::vector<Msg>& work)
    {
        work.clear();
        m_queue_lock.lock();
        work.swap(m_pending);
        m_queue_lock.unlock();
        // The emptied batch vector keeps its room for the next posts; the
        // queue's own room moved to the worker with the swap.
    }

    // Any thread: how many records wait (a snapshot).
    std::size_t pendingCount()
    {
        m_queue_lock.lock();
        const std::size_t n = m_pending.size();
        m_queue_lock.unlock();
        return n;
    }

protected:
    // Guards m_pending only. A worker that holds another lock takes it after
    // that one, never before.
    platform::CriticalSection m_queue_lock;
    std::vector<Msg> m_pending;
};
