/*
 * Wraps zlib as streams that push their output into a target, and builds whole-block compression
 * on top of them. Both directions share transform, which steps the codec and forwards each output
 * chunk; the derived classes set the codec up, reset it and tear it down. ZlibReadStream works the
 * other way round, inflating its whole block on first access and then serving it from memory. The
 * block functions reuse a cached codec on the thread that owns the cache and build a temporary one
 * elsewhere.
 */
#include "framework/portable/zlib_streams.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace Core::Portable {

namespace {

constexpr int kMemoryLevel = 8;

}  // namespace

// Maps 0..1 to zlib's levels 0..9, with halves rounded away from zero: 0.5 gives 4.5 and so level
// 5. The clamp also keeps out -1, which zlib takes as its default level.
int zlibLevelFromFraction(float fraction)
{
    const long level = std::lround(9.0 * double(fraction));
    return int(std::clamp(level, 0L, 9L));
}

// Held by pointer, so its address stays fixed; zlib's internal state refers back to the z_stream.
// The zeroed stream selects zlib's default allocators.
struct ZlibTransformStream::Codec {
    z_stream stream{};
    bool ready = false;  // init succeeded
    Bytef output[kZlibOutputChunk];
};

ZlibTransformStream::ZlibTransformStream(IO::Stream* target, bool deflating)
    : m_codec(std::make_unique<Codec>()), m_target(target), m_deflating(deflating)
{}

ZlibTransformStream::~ZlibTransformStream() = default;

// The base destructor does not call this, so each derived destructor must, or zlib's state leaks.
// Clearing ready makes a second call harmless and later transforms fail.
void ZlibTransformStream::endCodec()
{
    if (m_codec->ready) {
        if (m_deflating)
            deflateEnd(&m_codec->stream);
        else
            inflateEnd(&m_codec->stream);
        m_codec->ready = false;
    }
}

// One codec step after another into the output chunk, each chunk written to
// the target. Without Z_FINISH the run ends when the input is consumed and
// the codec has no output left; with it, at the end of the stream. Input
// after the end of a stream is not consumed and not an error.
bool ZlibTransformStream::transform(const void* data, std::int32_t count, int flush)
{
    // A negative count would turn into a huge avail_in in the cast below.
    if (!m_codec->ready || count < 0)
        return false;
    z_stream& zs = m_codec->stream;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = data != nullptr ? uInt(count) : 0;
    for (;;) {
        zs.next_out = m_codec->output;
        zs.avail_out = kZlibOutputChunk;
        const int result = m_deflating ? deflate(&zs, flush) : inflate(&zs, flush);
        const auto produced = std::int32_t(kZlibOutputChunk - zs.avail_out);
        // Arises when the previous step filled the chunk exactly and left nothing pending. It must
        // be tested before the general check, which would report it as a failure.
        if (result == Z_BUF_ERROR && flush == Z_NO_FLUSH && zs.avail_in == 0 && produced == 0)
            break;  // nothing left to do
        if (result != Z_OK && result != Z_STREAM_END)
            return false;  // Z_NEED_DICT, data and stream errors, no progress at the end
        // The chunk is reused by the next step, so it must be written out now. Without a target
        // the output is dropped and the run still succeeds.
        if (produced > 0 && m_target != nullptr && m_target->writeBytes(m_codec->output, produced) != produced)
            return false;
        if (result == Z_STREAM_END)
            break;
        // A full chunk may mean that more output waits inside the codec, so only a chunk with room
        // left ends the run.
        if (flush == Z_NO_FLUSH && zs.avail_in == 0 && zs.avail_out != 0)
            break;
    }
    return true;
}

// Answers count or -1, never a partial count; on -1 the target may already hold some output. The
// byte count is of input handed in, including any after the end of a compressed stream.
std::int32_t ZlibTransformStream::writeBytes(const void* data, std::int32_t count)
{
    if (!transform(data, count, Z_NO_FLUSH))
        return -1;
    m_byteCount += count;
    return count;
}

// Once a compressor has finished, it refuses more input until reset. For a decompressor, false
// means that the compressed stream was incomplete or damaged.
bool ZlibTransformStream::finish()
{
    return m_target != nullptr && transform(nullptr, 0, Z_FINISH);
}

// Unlike finish, this also runs without a target.
bool ZlibTransformStream::process(const void* data, std::int32_t count, bool finishStream)
{
    if (!transform(data, count, finishStream ? Z_FINISH : Z_NO_FLUSH))
        return false;
    m_byteCount += count;
    return true;
}

ZlibCompressorStream::ZlibCompressorStream(IO::Stream* target, float level, std::int32_t windowBits)
    : ZlibTransformStream(target, true)
{
    // A failed init shows only in ready: every later transform then answers false.
    m_codec->ready = deflateInit2(&m_codec->stream, zlibLevelFromFraction(level), Z_DEFLATED, windowBits, kMemoryLevel,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
}

ZlibCompressorStream::~ZlibCompressorStream()
{
    // May still write the stream's tail, so the target must outlive this object or be detached
    // first. It has to precede endCodec, which discards the state.
    finish();
    endCodec();
}

void ZlibCompressorStream::reset()
{
    // Keeps zlib's memory, level and window, but drops output not yet written; call finish first
    // if it is wanted.
    if (m_codec->ready)
        deflateReset(&m_codec->stream);
    m_byteCount = 0;
}

ZlibDecompressorStream::ZlibDecompressorStream(IO::Stream* target, std::int32_t windowBits)
    : ZlibTransformStream(target, false)
{
    m_codec->ready = inflateInit2(&m_codec->stream, windowBits) == Z_OK;
}

ZlibDecompressorStream::~ZlibDecompressorStream()
{
    finish();
    endCodec();
}

void ZlibDecompressorStream::reset()
{
    if (m_codec->ready)
        inflateReset(&m_codec->stream);
    m_byteCount = 0;
}

ZlibReadStream::ZlibReadStream(std::int32_t windowBits)
    : m_windowBits(windowBits), m_decoded(IO::kDefaultMemoryBlockSize)
{}

// Must come before the first access: decode runs once, and this does not clear m_isDecoded.
void ZlibReadStream::setData(const void* data, std::uint32_t size)
{
    IO::Buffer view(data, size, false);
    m_compressed.take(view);
}

void ZlibReadStream::decode()
{
    if (m_isDecoded)
        return;
    // Set before the work, so a failed block is not tried again.
    m_isDecoded = true;
    if (m_expectedSize > 0)
        m_decoded.allocate(std::uint32_t(m_expectedSize));
    // The size check comes first because zlibDecompress takes a signed 32-bit size. An empty block
    // fails as well, as finish finds no end of stream.
    const bool ok = m_compressed.size() <= std::uint32_t(INT32_MAX) &&
                    zlibDecompress(m_decoded, m_compressed.data(), std::int32_t(m_compressed.size()), m_windowBits);
    m_compressed.resize(0);
    if (!ok) {
        // Partial output of a corrupt block is never delivered.
        m_failed = true;
        m_decoded.allocate(0);
    }
}

bool ZlibReadStream::isValid()
{
    decode();
    return !m_failed;
}

std::int64_t ZlibReadStream::getPosition()
{
    decode();
    return m_decoded.getPosition();
}

std::int64_t ZlibReadStream::setPosition(std::int64_t offset, std::int32_t mode)
{
    decode();
    return m_decoded.setPosition(offset, mode);
}

std::int32_t ZlibReadStream::readBytes(void* buffer, std::int32_t count)
{
    decode();
    // A failed block gives -1 rather than the 0 bytes that could pass for an ordinary end.
    return m_failed ? -1 : m_decoded.readBytes(buffer, count);
}

void ZlibReadStream::takeBuffer(IO::Buffer& buffer)
{
    decode();
    m_decoded.takeBuffer(buffer);
}

ZlibCodec::~ZlibCodec() = default;

// Level and window are fixed when a codec is built, so both are dropped and made again on demand.
// References from the getters are invalid afterwards.
void ZlibCodec::init(float level, std::int32_t windowBits)
{
    m_level = level;
    m_windowBits = windowBits;
    m_compressor.reset();
    m_decompressor.reset();
}

ZlibCompressorStream& ZlibCodec::getCompressor()
{
    if (!m_compressor)
        m_compressor = std::make_unique<ZlibCompressorStream>(nullptr, m_level, m_windowBits);
    return *m_compressor;
}

ZlibDecompressorStream& ZlibCodec::getDecompressor()
{
    if (!m_decompressor)
        m_decompressor = std::make_unique<ZlibDecompressorStream>(nullptr, m_windowBits);
    return *m_decompressor;
}

namespace {

bool runReusable(ZlibTransformStream& codec, IO::Stream& target, const void* data, std::int32_t size)
{
    codec.setTarget(&target);
    const bool written = codec.writeBytes(data, size) == size;
    const bool finished = written && codec.finish();
    // Done after failures too, so that a damaged block does not affect the next. It must follow
    // finish, whose output it would otherwise discard.
    codec.reset();
    codec.setTarget(nullptr);
    target.setPosition(0, IO::kSeekFromStart);
    return written && finished;
}

bool runTemporary(ZlibTransformStream& codec, IO::Stream& target, const void* data, std::int32_t size)
{
    const bool ok = codec.writeBytes(data, size) == size && codec.finish();
    // Detached so that the destructor's finish adds nothing after a failure.
    codec.setTarget(nullptr);
    return ok && target.setPosition(0, IO::kSeekFromStart) == 0;
}

// The codecs that the start-up thread reuses; made during static
// initialisation, so the thread that runs it becomes the owner.
struct BlockCodecs {
    std::thread::id owner = std::this_thread::get_id();
    ZlibCodec zlib{kDefaultZlibLevel, kZlibWindowBits};
    ZlibCodec raw{kDefaultZlibLevel, kRawDeflateWindowBits};

    ZlibCodec* forCaller(std::int32_t windowBits)
    {
        // Checked before anything else: the cached codecs have no lock and belong to one thread.
        // Null sends the caller to a temporary codec.
        if (std::this_thread::get_id() != owner)
            return nullptr;
        if (windowBits == kZlibWindowBits)
            return &zlib;
        if (windowBits == kRawDeflateWindowBits)
            return &raw;
        return nullptr;
    }
};

BlockCodecs& blockCodecs()
{
    static BlockCodecs codecs;
    return codecs;
}

// Makes the record during static initialisation rather than on first use.
[[maybe_unused]] const BlockCodecs& gStartupCodecs = blockCodecs();

}  // namespace

bool ZlibCodec::compress(IO::Stream& target, const void* data, std::int32_t size)
{
    return runReusable(getCompressor(), target, data, size);
}

bool ZlibCodec::decompress(IO::Stream& target, const void* data, std::int32_t size)
{
    return runReusable(getDecompressor(), target, data, size);
}

bool zlibCompress(IO::Stream& target, const void* data, std::int32_t size, std::int32_t windowBits)
{
    if (ZlibCodec* cached = blockCodecs().forCaller(windowBits))
        return cached->compress(target, data, size);
    // Takes the cached codec's level, so blocks are compressed at the same level on every thread.
    ZlibCompressorStream codec(&target, blockCodecs().zlib.getLevel(), windowBits);
    return runTemporary(codec, target, data, size);
}

bool zlibDecompress(IO::Stream& target, const void* data, std::int32_t size, std::int32_t windowBits)
{
    if (ZlibCodec* cached = blockCodecs().forCaller(windowBits))
        return cached->decompress(target, data, size);
    ZlibDecompressorStream codec(&target, windowBits);
    return runTemporary(codec, target, data, size);
}

}  // namespace Core::Portable
