/*
 * Compresses or inflates a whole vector through one stack buffer, the direction fixed at compile
 * time, and returns the output's size.
 */
#pragma once
// The benchmarks' baseline: plain zlib, chunk by chunk into a growing buffer,
// as the stream classes go.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

template <bool Deflate, std::size_t Chunk>
std::size_t plainZlib(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& out)
{
    z_stream zs{};
    if (Deflate)
        deflateInit2(&zs, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    else
        inflateInit2(&zs, 15);
    zs.next_in = const_cast<Bytef*>(source.data());
    zs.avail_in = uInt(source.size());
    std::uint8_t chunk[Chunk];
    out.clear();
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        // A full chunk ends a call early: deflate then returns Z_OK and inflate Z_BUF_ERROR, so
        // neither stops the loop and the next pass offers fresh room.
        result = Deflate ? deflate(&zs, Z_FINISH) : inflate(&zs, Z_FINISH);
        if (result < 0 && result != Z_BUF_ERROR)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    if (Deflate)
        deflateEnd(&zs);
    else
        inflateEnd(&zs);
    return out.size();
}
