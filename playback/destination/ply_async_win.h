#pragma once
// The read context over the program's own reader threads (ply_async_pool.h):
// the loader thread queues a read and goes on; one of the kAsyncReadThreads
// threads (eight, in every build) preads into the buffer meanwhile, and poll() looks at the read's state
// without waiting. A read still queued when the context settles is withdrawn,
// one running is waited for.

#include "playback/destination/ply_async.h"
#include "playback/destination/ply_async_pool.h"

#include <memory>

class Ply_async_win final : public Ply_async {
public:
    explicit Ply_async_win(std::uint32_t id);
    ~Ply_async_win() override;
    Ply_async_win(const Ply_async_win&) = delete;
    Ply_async_win& operator=(const Ply_async_win&) = delete;

    std::uint32_t id() const override { return m_id; }
    std::uint32_t tag() const override { return m_tag; }
    bool isPending() const override { return m_pending; }
    bool isDone() const override { return m_done; }
    bool hasFailed() const override { return m_failed; }
    std::size_t capacity() const override { return kCapacity; }
    std::uint32_t offset() const override { return m_offset; }
    std::uint64_t length() const override { return m_length; }
    std::uint8_t* buffer() override { return m_buffer; }
    bool allocate() override;
    void clearBuffer() override;
    void reset() override;
    bool prepare(const Ply_async_request& request, std::uint32_t start, std::uint32_t end) override;
    bool openFile(const Ply_async_request& request) override;
    void closeFile() override;
    void startRead() override;
    void poll() override;

    // The file position the prepared read starts at.
    std::uint64_t filePosition() const { return m_position; }

private:
    // Withdraws or waits for a read still in flight, so that its buffer and
    // file may go.
    void settle();

    std::uint32_t m_id;
    std::uint8_t* m_buffer = nullptr;
    std::uint32_t m_tag = 0;
    std::uint32_t m_offset = 0;
    bool m_shared = false;
    std::uint64_t m_length = 0;
    int m_fd = -1;
    bool m_pending = false;
    bool m_done = false;
    bool m_failed = false;
    bool m_in_flight = false;
    std::uint64_t m_position = 0;
    std::shared_ptr<Ply_read_pool> m_pool;
    Ply_read_job m_job;
};

// How many files a shared file id has opened (tests).
std::size_t sharedAsyncFileCount();
// Sets or, with nullptr, clears the reader threads' hooks (tests).
void setAsyncReadHooks(const Ply_read_hooks* hooks);
