#pragma once
// Background reads of sample data for the sampler's loader: a reusable read
// context with a 512-KiB buffer that starts a read and is polled, without
// waiting, until the read has completed. The loader keeps a pool of them.
// A context is used by one thread at a time (the loader's).

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// What a context needs of the item it reads.
struct Ply_async_request {
    ustring path;
    // Non-zero for a file shared by many items (a sound pack): opened once,
    // its handle kept for the rest of the run.
    std::uint32_t file_id = 0;
    // Byte offset of the item's data in the file; 64-bit, so files past
    // 4 GiB can be read.
    std::uint64_t data_start = 0;
    std::uint32_t data_size = 0;
    // Handed back unchanged (the loader passes the sample ID).
    std::uint32_t tag = 0;
};

class Ply_async {
public:
    static constexpr std::size_t kCapacity = 524288;

    virtual ~Ply_async() = default;
    virtual std::uint32_t id() const = 0;
    virtual std::uint32_t tag() const = 0;
    virtual bool isPending() const = 0;
    virtual bool isDone() const = 0;
    virtual bool hasFailed() const = 0;
    virtual std::size_t capacity() const = 0;
    virtual std::uint32_t offset() const = 0;
    virtual std::uint64_t length() const = 0;
    virtual std::uint8_t* buffer() = 0;
    // Reserves and zeroes the buffer; false when the memory is not there.
    virtual bool allocate() = 0;
    // Zeroes the first length() bytes of the buffer.
    virtual void clearBuffer() = 0;
    // Forgets the last read (waiting for one still in flight to settle).
    virtual void reset() = 0;
    // Sets up a read of the item's bytes from start up to end, at most the
    // capacity. True.
    virtual bool prepare(const Ply_async_request& request, std::uint32_t start, std::uint32_t end) = 0;
    virtual bool openFile(const Ply_async_request& request) = 0;
    // Closes the file unless it is shared, and forgets it.
    virtual void closeFile() = 0;
    virtual void startRead() = 0;
    // Checks the read without waiting.
    virtual void poll() = 0;
};

// A new context with the next program-wide id (from 1) and no buffer yet.
std::shared_ptr<Ply_async> makeAsyncReader();
