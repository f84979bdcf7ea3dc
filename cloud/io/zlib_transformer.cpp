/*
 * Runs zlib's deflate and inflate behind one byte filter interface. The shared base keeps the
 * z_stream and the open flag and decides when a codec is started, ended or rewound; the two
 * subclasses supply those steps and the transform that moves bytes between the caller's buffers.
 * Window bits and level are read while opening, so they have to be set before open, and transform
 * refuses work until open has succeeded.
 */
#include "cloud/io/zlib_transformer.h"

#include "framework/portable/zlib_streams.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Zyn {

namespace {

voidpf allocateBlock(voidpf, uInt count, uInt size)
{
    return std::calloc(count, size);
}

void freeBlock(voidpf, voidpf address)
{
    std::free(address);
}

}  // namespace

struct ZlibTransformer::State {
    z_stream stream{};
};

ZlibTransformer::ZlibTransformer() : m_state(std::make_unique<State>()) {}

ZlibTransformer::~ZlibTransformer() = default;

Result ZlibTransformer::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // A request for IUnknown gets the IDataTransformer face, the same pointer each time, so two
    // such pointers can be compared to tell whether they are one object.
    if (iid == kIidDataTransformer || iid == kIidUnknown) {
        retain();
        *object = static_cast<IDataTransformer*>(this);
        return kResultOk;
    }
    if (iid == kIidZlibOptions) {
        retain();
        *object = static_cast<IZlibOptions*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

Result ZlibTransformer::getBufferSizes(std::int32_t& inputSize, std::int32_t& outputSize)
{
    inputSize = 32768;
    outputSize = 16384;
    return kResultOk;
}

Result ZlibTransformer::open(std::int32_t, std::int32_t)
{
    // A second init would overwrite the stream's pointer to zlib's internal state and leak it, so
    // a running codec is ended first.
    if (m_open)
        close();
    m_state->stream = z_stream{};
    m_state->stream.zalloc = allocateBlock;
    m_state->stream.zfree = freeBlock;
    // After a failed init m_open stays false, so close and the destructors do not end a codec that
    // never started.
    m_open = initCodec();
    return m_open ? kResultOk : kResultFalse;
}

Result ZlibTransformer::close()
{
    if (m_open)
        endCodec();
    m_open = false;
    return kResultOk;
}

Result ZlibTransformer::reset()
{
    if (m_open)
        resetCodec();
    return kResultOk;
}

Result ZlibTransformer::setWindowBits(std::int32_t bits)
{
    m_windowBits = bits;
    return kResultOk;
}

ZlibCompressor::~ZlibCompressor()
{
    // Has to happen here: once the base destructor runs, the endCodec override is gone and the
    // call would reach a pure virtual.
    close();
}

Result ZlibCompressor::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidCompressionLevel) {
        retain();
        *object = static_cast<ICompressionLevel*>(this);
        return kResultOk;
    }
    return ZlibTransformer::queryInterface(iid, object);
}

Result ZlibCompressor::setLevel(float level)
{
    m_level = std::clamp(level, 0.0f, 1.0f);
    return kResultOk;
}

bool ZlibCompressor::initCodec()
{
    const int level = Core::Portable::zlibLevelFromFraction(m_level);
    return deflateInit2_(&m_state->stream, level, Z_DEFLATED, m_windowBits, 8, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                         static_cast<int>(sizeof(z_stream))) == Z_OK;
}

void ZlibCompressor::endCodec()
{
    deflateEnd(&m_state->stream);
}

void ZlibCompressor::resetCodec()
{
    deflateReset(&m_state->stream);
}

Result ZlibCompressor::transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced)
{
    if (!m_open)
        return kResultFailed;
    z_stream& stream = m_state->stream;
    stream.next_in = const_cast<Bytef*>(step.input);
    // A negative length counts as 0; cast straight to uInt, -1 would become 4294967295 bytes.
    stream.avail_in = static_cast<uInt>(std::max(step.inputLength, 0));
    stream.next_out = step.output;
    stream.avail_out = static_cast<uInt>(std::max(step.outputCapacity, 0));
    const int result = deflate(&stream, step.final ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR is negative as well, so a step that can make no progress fails and leaves both
    // counts as they were.
    if (result < 0)
        return kResultFailed;
    // Added to the caller's totals, not assigned: 100 bytes offered with 30 left in avail_in raise
    // consumed by 70.
    consumed += std::max(step.inputLength, 0) - static_cast<std::int32_t>(stream.avail_in);
    produced += std::max(step.outputCapacity, 0) - static_cast<std::int32_t>(stream.avail_out);
    return kResultOk;
}

ZlibDecompressor::~ZlibDecompressor()
{
    close();
}

bool ZlibDecompressor::initCodec()
{
    return inflateInit2_(&m_state->stream, m_windowBits, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
}

void ZlibDecompressor::endCodec()
{
    inflateEnd(&m_state->stream);
}

void ZlibDecompressor::resetCodec()
{
    inflateReset(&m_state->stream);
}

Result ZlibDecompressor::transform(const TransformDescriptor& step, std::int32_t& consumed, std::int32_t& produced)
{
    if (!m_open)
        return kResultFalse;
    z_stream& stream = m_state->stream;
    stream.next_in = const_cast<Bytef*>(step.input);
    stream.avail_in = static_cast<uInt>(std::max(step.inputLength, 0));
    stream.next_out = step.output;
    stream.avail_out = static_cast<uInt>(std::max(step.outputCapacity, 0));
    const int result = inflate(&stream, Z_NO_FLUSH);
    // Counted before the result is judged, so bytes handled ahead of an error are still reported.
    consumed += std::max(step.inputLength, 0) - static_cast<std::int32_t>(stream.avail_in);
    produced += std::max(step.outputCapacity, 0) - static_cast<std::int32_t>(stream.avail_out);
    return result == Z_OK || result == Z_STREAM_END ? kResultOk : kResultFalse;
}

}  // namespace Zyn
