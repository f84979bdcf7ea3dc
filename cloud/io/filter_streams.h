#pragma once
// Streams stacked over framework streams: the two that run a byte filter
// while writing or reading, a buffered view, a forwarding wrapper, a window
// ("section") over another stream and a stream keeping a CRC-32 of what
// passes. None of them lock: each stack is used by one thread at a time.

#include "cloud/base/stream.h"
#include "cloud/io/data_transformer.h"

#include <cstdint>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidTransformStream = iidFromText("{D3272BCD-7637-41BD-8C54-B6BD3457F8F5}");

class ITransformStream : public IStream {
public:
    // Replaces the target, retaining the new one.
    virtual void setTarget(IStream* stream) = 0;
    // Runs the final steps, writing all remaining output to the target.
    virtual void finish() = 0;

protected:
    ~ITransformStream() = default;
};

// Written bytes go through the transformer into the target. Released with a
// transformer and a target attached, it finishes, closes the transformer
// and finishes a target that is itself a transform stream.
class TransformWriteStream final : public Unknown, public ITransformStream {
public:
    TransformWriteStream() = default;
    ~TransformWriteStream() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // Retains both and opens the transformer: 0, or 1 with both released.
    Result attach(IDataTransformer* transformer, IStream* target);

    std::int32_t read(void*, std::int32_t) override { return -1; }
    // The bytes the transformer took: fewer than asked when it stalls.
    std::int32_t write(const void* buffer, std::int32_t size) override;
    // The bytes taken so far.
    std::int64_t tell() override { return m_taken; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

    void setTarget(IStream* stream) override;
    void finish() override;

private:
    bool writeOutput(std::int32_t produced);
    void detachAll();

    IDataTransformer* m_transformer = nullptr;
    IStream* m_target = nullptr;
    std::int64_t m_taken = 0;
    TransformDescriptor m_step;
    std::vector<std::uint8_t> m_output;
};

// Reads from the source and answers the transformer's output.
class TransformReadStream final : public Unknown, public IStream {
public:
    TransformReadStream() = default;
    ~TransformReadStream() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result attach(IDataTransformer* transformer, IStream* source);

    // 0 at the end, -1 when the transformer fails (corrupt or truncated data).
    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void*, std::int32_t) override { return -1; }
    std::int64_t tell() override { return m_delivered; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }

private:
    void detachAll();

    IDataTransformer* m_transformer = nullptr;
    IStream* m_source = nullptr;
    std::int64_t m_delivered = 0;
    TransformDescriptor m_step;
    std::vector<std::uint8_t> m_input;
    std::int32_t m_held = 0;
    // The source has given something at all: an empty source ends at once.
    bool m_sourceGaveBytes = false;
};

// A seekable buffered view; reads and writes of at least one buffer go
// straight to the inner stream.
class BufferedStream final : public Unknown, public IStream {
public:
    // Null when memory runs out or the inner stream is null.
    static BufferedStream* create(IStream* inner, std::int32_t bufferSize);
    ~BufferedStream() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void* buffer, std::int32_t size) override;
    std::int64_t tell() override { return m_bufferPosition + m_offset; }
    bool isSeekable() override { return true; }
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;

    // Writes the changed bytes to the inner stream; false when it refused them.
    bool flush();

private:
    BufferedStream(IStream* inner, std::int32_t bufferSize);
    bool moveInner(std::int64_t position);
    void emptyAt(std::int64_t position);
    std::int32_t bufferSize() const { return static_cast<std::int32_t>(m_buffer.size()); }

    IStream* m_inner;
    std::vector<std::uint8_t> m_buffer;
    std::int64_t m_bufferPosition = 0;
    std::int64_t m_innerPosition = 0;
    std::int32_t m_valid = 0;
    std::int32_t m_offset = 0;
    std::int32_t m_changedFirst = 0;
    std::int32_t m_changedEnd = 0;
};

// Forwards the five stream operations to an inner stream it retains.
class StreamWrapper : public Unknown, public IStream {
public:
    explicit StreamWrapper(IStream* inner);
    ~StreamWrapper() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void* buffer, std::int32_t size) override;
    std::int64_t tell() override;
    bool isSeekable() override;
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;

protected:
    IStream* m_inner;
};

// A window of size bytes from start in the inner stream.
class SectionStream final : public StreamWrapper {
public:
    static constexpr std::int32_t kReadWrite = 1;
    static constexpr std::int32_t kReadOnly = 2;

    SectionStream(IStream* inner, std::int64_t start, std::int64_t size, bool writable);

    // 0 past the end; write on a read-only section -1.
    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void* buffer, std::int32_t size) override;
    std::int64_t tell() override { return m_position; }
    // Clamped to 0..size.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;

private:
    std::int32_t limit(std::int32_t count) const;
    bool placeInner();

    std::int64_t m_start;
    std::int64_t m_size;
    std::int32_t m_mode;
    std::int64_t m_position = 0;
};

// Keeps zlib's CRC-32 of what is written (mode 1) or read (mode 2).
class ChecksumStream final : public StreamWrapper {
public:
    static constexpr std::int32_t kSumWritten = 1;
    static constexpr std::int32_t kSumRead = 2;

    ChecksumStream(IStream* inner, std::int32_t mode);

    std::int32_t read(void* buffer, std::int32_t size) override;
    std::int32_t write(const void* buffer, std::int32_t size) override;
    bool isSeekable() override { return false; }
    // Only answers the inner stream's position.
    std::int64_t seek(std::int64_t offset, std::int32_t mode) override;

    std::uint32_t checksum() const { return m_crc; }

private:
    std::uint32_t m_crc;
    std::int32_t m_mode;
};

}  // namespace Zyn
