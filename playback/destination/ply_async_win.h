#pragma once
// The read context over POSIX asynchronous I/O (aio_read, polled with
// aio_error): the loader thread starts a read and goes on; the kernel or
// glibc's helper threads fill the buffer meanwhile.

#include "playback/destination/ply_async.h"

#include <aio.h>

class Ply_async_win final : public Ply_async {
public:
    explicit Ply_async_win(std::uint32_t id) : m_id(id) {}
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
    // Waits for a read still in flight, so that its buffer and file may go.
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
    aiocb m_control{};
};

// How many files a shared file id has opened (tests).
std::size_t sharedAsyncFileCount();
