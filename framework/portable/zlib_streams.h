#pragma once
// Compressed streams over zlib. Window bits follow zlib: 15 is the zlib
// format (header and Adler-32 trailer), -15 raw deflate data. Levels are
// fractions from 0 to 1 (zlibLevelFromFraction). Streams and codec records
// belong to one thread at a time; failures show only in results.

#include "framework/io/buffer.h"
#include "framework/io/memory_stream.h"
#include "framework/io/stream.h"

#include <cstdint>
#include <memory>

namespace Core::Portable {

inline constexpr std::int32_t kZlibWindowBits = 15;
inline constexpr std::int32_t kRawDeflateWindowBits = -15;
inline constexpr float kDefaultZlibLevel = 0.1f;  // zlib level 1
inline constexpr std::int32_t kZlibOutputChunk = 32768;

// 9 x fraction rounded to the nearest integer, halves away from zero,
// limited to zlib's 0..9.
int zlibLevelFromFraction(float fraction);

// A write-only stream that pushes every written byte through deflate or
// inflate into a target stream.
class ZlibTransformStream : public IO::Stream {
public:
    ~ZlibTransformStream() override;
    ZlibTransformStream(const ZlibTransformStream&) = delete;
    ZlibTransformStream& operator=(const ZlibTransformStream&) = delete;

    void setTarget(IO::Stream* target) { m_target = target; }
    IO::Stream* getTarget() const { return m_target; }

    // Both answer the number of bytes accepted; the stream cannot seek.
    std::int64_t getPosition() override { return m_byteCount; }
    std::int64_t setPosition(std::int64_t, std::int32_t) override { return m_byteCount; }
    std::int32_t readBytes(void*, std::int32_t) override { return -1; }
    // count, or -1 on a codec error or a rejected target write.
    std::int32_t writeBytes(const void* data, std::int32_t count) override;

    // Ends the compressed stream, writing all output to the target.
    bool finish();
    bool process(const void* data, std::int32_t count, bool finish);
    // Starts a new stream with the same settings.
    virtual void reset() = 0;

protected:
    ZlibTransformStream(IO::Stream* target, bool deflating);
    // Releases the codec; derived destructors call it after finish().
    void endCodec();

    struct Codec;
    std::unique_ptr<Codec> m_codec;
    IO::Stream* m_target;
    std::int64_t m_byteCount = 0;

private:
    // Runs codec steps over the input with the zlib flush mode; see the source.
    bool transform(const void* data, std::int32_t count, int flush);

    bool m_deflating;
};

class ZlibCompressorStream : public ZlibTransformStream {
public:
    ZlibCompressorStream(IO::Stream* target, float level, std::int32_t windowBits);
    ~ZlibCompressorStream() override;
    void reset() override;
};

class ZlibDecompressorStream : public ZlibTransformStream {
public:
    ZlibDecompressorStream(IO::Stream* target, std::int32_t windowBits);
    ~ZlibDecompressorStream() override;
    void reset() override;
};

// Inflates a whole compressed block into memory on first use. A corrupt or
// truncated block is an error: reads then answer -1 and nothing of the
// partial output is delivered.
class ZlibReadStream : public IO::Stream, public IO::BufferProvider {
public:
    explicit ZlibReadStream(std::int32_t windowBits);

    // Borrows the caller's bytes, which must stay valid until the first read.
    void setData(const void* data, std::uint32_t size);
    // Expected decompressed size, 0 when unknown; set before the first read.
    void setExpectedSize(std::int32_t size) { m_expectedSize = size; }
    // False once decoding failed (decodes first when needed).
    bool isValid();

    std::int64_t getPosition() override;
    std::int64_t setPosition(std::int64_t offset, std::int32_t mode) override;
    std::int32_t readBytes(void* buffer, std::int32_t count) override;
    std::int32_t writeBytes(const void*, std::int32_t) override { return -1; }
    IO::BufferProvider* getBufferProvider() override { return this; }
    // An empty buffer after a failed decode.
    void takeBuffer(IO::Buffer& buffer) override;

private:
    void decode();

    std::int32_t m_expectedSize = 0;
    std::int32_t m_windowBits;
    IO::Buffer m_compressed;
    IO::MemoryStream m_decoded;
    bool m_isDecoded = false;
    bool m_failed = false;
};

// A compressor and a decompressor with fixed settings, created on first use
// and reused.
class ZlibCodec {
public:
    ZlibCodec() = default;
    ZlibCodec(float level, std::int32_t windowBits) { init(level, windowBits); }
    ZlibCodec(const ZlibCodec&) = delete;
    ZlibCodec& operator=(const ZlibCodec&) = delete;
    ~ZlibCodec();

    // Drops any streams made with the old settings.
    void init(float level, std::int32_t windowBits);
    float getLevel() const { return m_level; }
    std::int32_t getWindowBits() const { return m_windowBits; }
    ZlibCompressorStream& getCompressor();
    ZlibDecompressorStream& getDecompressor();

    // Writes the whole block through the codec into target, which is then
    // set to its start. True when writing and finishing succeeded.
    bool compress(IO::Stream& target, const void* data, std::int32_t size);
    bool decompress(IO::Stream& target, const void* data, std::int32_t size);

private:
    float m_level = kDefaultZlibLevel;
    std::int32_t m_windowBits = kZlibWindowBits;
    std::unique_ptr<ZlibCompressorStream> m_compressor;
    std::unique_ptr<ZlibDecompressorStream> m_decompressor;
};

// Block functions, any thread: the start-up thread reuses cached codecs for
// window bits 15 and -15, other threads get temporary ones. On success the
// target holds the whole result and is set to its start.
bool zlibCompress(IO::Stream& target, const void* data, std::int32_t size, std::int32_t windowBits);
bool zlibDecompress(IO::Stream& target, const void* data, std::int32_t size, std::int32_t windowBits);

}  // namespace Core::Portable
