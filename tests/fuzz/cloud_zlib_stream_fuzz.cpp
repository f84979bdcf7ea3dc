// Feeds arbitrary bytes to the zlib decompressor through the framework's
// read stream: the first byte picks the window bits (zlib format or raw
// deflate) and the read size, the rest is the compressed input. The stream
// must end with 0 or -1, never hang, and never deliver more than it says.
#include "cloud/base/auto_ptr.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/zlib_transformer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::uint8_t control = data[0];
    Zyn::AutoPtr<Zyn::ZlibDecompressor> decompressor(new Zyn::ZlibDecompressor);
    decompressor->setWindowBits((control & 1) != 0 ? -15 : 15);
    Zyn::AutoPtr<Zyn::MemoryStream> source(new Zyn::MemoryStream);
    if (size > 1)
        source->write(data + 1, static_cast<std::int32_t>(size - 1));
    source->seek(0, Zyn::kSeekSet);
    Zyn::AutoPtr<Zyn::TransformReadStream> stream(new Zyn::TransformReadStream);
    if (stream->attach(decompressor.get(), source.get()) != Zyn::kResultOk)
        std::abort();
    const std::int32_t chunk = 1 + (control >> 1) * 97;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(chunk));
    std::int64_t total = 0;
    // Inflating cannot give more than about 1032 bytes per input byte.
    const std::int64_t limit = static_cast<std::int64_t>(size) * 1100 + 1024;
    for (;;) {
        const std::int32_t got = stream->read(buffer.data(), chunk);
        if (got < -1 || got > chunk)
            std::abort();
        if (got <= 0)
            break;
        total += got;
        if (total > limit || stream->tell() != total)
            std::abort();
    }
    return 0;
}
