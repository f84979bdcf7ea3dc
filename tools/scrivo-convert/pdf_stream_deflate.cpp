/*
 * Buffers a stream's input across calls, compresses it in one go at the first Z_FINISH, then hands
 * the result out in pieces as large as the caller's output space. The state is a heap object hung
 * on the z_stream, owned by it from wholeStreamInit to wholeStreamEnd. Every call after the first
 * recognises the stream by its allocator pointer before it casts the state. The compressor is
 * shared by a thread's streams, while input and output belong to each stream.
 */
#include "tools/scrivo-convert/pdf_stream_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Where zlib keeps the address of the stream, a value no address has: zlib's
// other calls (deflateParams, deflateReset ...) find the state is not theirs
// and refuse it.
constexpr std::uint64_t kStateMark = 0xffff'5768'6f6c'6553ull;

struct Whole_stream {
    // Must stay the first member, since that is the place zlib's own state check reads.
    std::uint64_t m_mark = kStateMark;
    std::vector<unsigned char> m_input;
    std::vector<unsigned char> m_output;
    std::size_t m_handed = 0;  // of m_output
    bool m_finished = false;  // compressed: the input is complete
};

// Stands in zlib's allocator slot of a whole stream, so that the stream is
// known by it; never called.
voidpf markAlloc(voidpf, uInt, uInt)
{
    return Z_NULL;
}
void markFree(voidpf, voidpf) {}

Whole_stream* stateOf(z_streamp strm)
{
    return reinterpret_cast<Whole_stream*>(strm->state);
}

struct Compressor_free {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor a thread, kept for its later streams.
libdeflate_compressor* threadCompressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, Compressor_free> compressor(
        libdeflate_alloc_compressor(kPdfDeflateLevel));
    return compressor.get();
}

bool compressWhole(z_streamp strm, Whole_stream& whole)
{
    libdeflate_compressor* compressor = threadCompressor();
    if (compressor == nullptr)
        return false;
    // Sized for the worst case, so the compressor has room whatever the input; a failed allocation
    // here is caught in wholeStreamDeflate.
    whole.m_output.resize(libdeflate_zlib_compress_bound(compressor, whole.m_input.size()));
    const std::size_t length = libdeflate_zlib_compress(compressor, whole.m_input.data(), whole.m_input.size(),
                                                        whole.m_output.data(), whole.m_output.size());
    if (length == 0)
        return false;
    whole.m_output.resize(length);
    strm->adler = libdeflate_adler32(1, whole.m_input.data(), whole.m_input.size());
    // Released only after the checksum has read it and the compression has succeeded; after a
    // failure the input is still there for another Z_FINISH.
    whole.m_input = std::vector<unsigned char>();
    whole.m_finished = true;
    return true;
}

}  // namespace

int wholeStreamInit(z_streamp strm)
{
    if (strm == Z_NULL)
        return Z_STREAM_ERROR;
    Whole_stream* whole = new (std::nothrow) Whole_stream;
    if (whole == nullptr)
        return Z_MEM_ERROR;
    strm->total_in = 0;
    strm->total_out = 0;
    strm->msg = Z_NULL;
    strm->adler = 1;
    // Overwrites any allocator the caller set, because isWholeStream tests this pointer.
    strm->zalloc = &markAlloc;
    strm->zfree = &markFree;
    strm->state = reinterpret_cast<internal_state*>(whole);
    return Z_OK;
}

bool isWholeStream(const z_stream* strm)
{
    return strm != Z_NULL && strm->zalloc == &markAlloc && strm->state != Z_NULL;
}

int wholeStreamDeflate(z_streamp strm, int flush)
{
    if (!isWholeStream(strm) || (flush != Z_NO_FLUSH && flush != Z_FINISH))
        return Z_STREAM_ERROR;
    Whole_stream& whole = *stateOf(strm);
    if (strm->next_out == Z_NULL || (strm->avail_in != 0 && strm->next_in == Z_NULL) ||
        (whole.m_finished && flush != Z_FINISH))
        return Z_STREAM_ERROR;
    if (strm->avail_out == 0)
        return Z_BUF_ERROR;
    if (strm->avail_in != 0) {
        if (whole.m_finished)
            return Z_BUF_ERROR;
        try {
            whole.m_input.insert(whole.m_input.end(), strm->next_in, strm->next_in + strm->avail_in);
        } catch (const std::bad_alloc&) {
            return Z_MEM_ERROR;
        }
        // Counters move only once the bytes are copied, so a failed allocation reports none of
        // them as consumed.
        strm->total_in += strm->avail_in;
        strm->next_in += strm->avail_in;
        strm->avail_in = 0;
    }
    if (flush == Z_NO_FLUSH)
        return Z_OK;
    try {
        if (!whole.m_finished && !compressWhole(strm, whole))
            return Z_MEM_ERROR;
    } catch (const std::bad_alloc&) {
        return Z_MEM_ERROR;
    }
    // With 10000 compressed bytes and 4096 of space a call, three Z_FINISH calls hand out 4096,
    // 4096 and 1808; the first two return Z_OK and the last Z_STREAM_END.
    const std::size_t left = whole.m_output.size() - whole.m_handed;
    const std::size_t step = std::min<std::size_t>(left, strm->avail_out);
    std::memcpy(strm->next_out, whole.m_output.data() + whole.m_handed, step);
    whole.m_handed += step;
    strm->next_out += step;
    strm->avail_out -= static_cast<uInt>(step);
    strm->total_out += step;
    return whole.m_handed == whole.m_output.size() ? Z_STREAM_END : Z_OK;
}

int wholeStreamEnd(z_streamp strm)
{
    if (!isWholeStream(strm))
        return Z_STREAM_ERROR;
    Whole_stream* whole = stateOf(strm);
    const bool ended = whole->m_finished && whole->m_handed == whole->m_output.size();
    delete whole;
    // Makes isWholeStream false from here on, although the marker allocator stays in place.
    strm->state = Z_NULL;
    return ended ? Z_OK : Z_DATA_ERROR;
}
