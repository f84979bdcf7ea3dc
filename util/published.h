#pragma once
// A table that real-time threads read while another thread replaces it. The
// writer builds the next table apart, publishes it with one atomic exchange
// and frees the old one once no reader can still see it. Readers take no lock
// and never wait; only the writer waits, and only for readers that started
// before its exchange: readers count themselves in one of two epochs, and the
// writer turns the epoch over before it waits for the old one to empty, so a
// steady stream of new readers cannot hold it up.
//
// Writers are not serialised here: the owner keeps them apart with a lock of
// its own that no reader takes, held over the whole publish.

#include "platform/threads.h"

#include <atomic>
#include <memory>

template <class T>
class Published {
public:
    explicit Published(std::unique_ptr<T> initial) : m_current(initial.release()) {}
    ~Published() { delete m_current.load(std::memory_order_acquire); }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // Any thread, real-time ones included. While a Reader lives, every table
    // loaded through peek() on this object stays valid.
    class Reader {
    public:
        explicit Reader(const Published& owner) noexcept : m_owner(owner)
        {
            for (;;) {
                m_epoch = m_owner.m_epoch.load(std::memory_order_seq_cst);
                m_owner.m_readers[m_epoch].fetch_add(1, std::memory_order_seq_cst);
                if (m_owner.m_epoch.load(std::memory_order_seq_cst) == m_epoch)
                    break;
                // A writer turned the epoch over meanwhile: count in the new one.
                m_owner.m_readers[m_epoch].fetch_sub(1, std::memory_order_seq_cst);
            }
        }
        ~Reader() { m_owner.m_readers[m_epoch].fetch_sub(1, std::memory_order_seq_cst); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        const T& operator*() const noexcept { return *m_owner.peek(); }
        const T* operator->() const noexcept { return m_owner.peek(); }

    private:
        const Published& m_owner;
        int m_epoch = 0;
    };

    // The current table. Only inside a Reader, or on the writer's thread
    // (which alone frees tables).
    const T* peek() const noexcept { return m_current.load(std::memory_order_seq_cst); }

    // Writer thread. next becomes the current table; returns once the old one
    // is freed.
    void publish(std::unique_ptr<T> next)
    {
        T* old = m_current.exchange(next.release(), std::memory_order_seq_cst);
        const int epoch = m_epoch.load(std::memory_order_seq_cst);
        m_epoch.store(epoch ^ 1, std::memory_order_seq_cst);
        // Readers of the other epoch joined after the previous publish had
        // emptied it, and so after that publish's exchange; every reader that
        // may still hold old counts in this one.
        while (m_readers[epoch].load(std::memory_order_seq_cst) != 0)
            platform::yieldThread();
        delete old;
    }

private:
    std::atomic<T*> m_current;
    mutable std::atomic<int> m_epoch{0};
    mutable std::atomic<int> m_readers[2] = {0, 0};
};
