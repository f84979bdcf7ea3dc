// cairo's PDF streams compressed whole: zlib's answers to the calls cairo
// makes, a zlib stream that inflates to the input, and the same bytes as one
// libdeflate call.
#include "tools/scrivo-convert/pdf_stream_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Text and binary runs, as a page's content and a font program mix them.
Bytes sample(std::size_t size)
{
    // The generator starts from a fixed state and its 32-bit arithmetic wraps, so one size gives
    // the same bytes on each call. The tests count on that when they compare compressed results
    // byte for byte.
    Bytes data;
    std::uint32_t state = 12345;
    while (data.size() < size) {
        const std::string line = "0.5 0 0 0.5 " + std::to_string(data.size() % 997) + " 36 cm /f-0-0 1 Tf\n";
        data.insert(data.end(), line.begin(), line.end());
        for (int i = 0; i < 40; ++i) {
            state = state * 1103515245u + 12345u;
            data.push_back(static_cast<unsigned char>(state >> 24));
        }
    }
    // The loop adds whole blocks and overshoots, so the tail is cut to the exact size. For size 0
    // the loop never runs and the result is empty.
    data.resize(size);
    return data;
}

// As cairo's deflate stream: input in pieces of in_step, output taken out
// whenever its buffer of out_step bytes fills, then Z_FINISH until the end.
Bytes deflateAsCairo(const Bytes& input, std::size_t in_step, std::size_t out_step, z_stream& stream)
{
    Bytes out;
    Bytes buffer(out_step);
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(out_step);
    const auto take = [&] {
        // What has been written since the last emptying is out_step less the room left. The copy
        // has to come before avail_out is reset, or that count would be lost.
        out.insert(out.end(), buffer.data(), buffer.data() + (out_step - stream.avail_out));
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(out_step);
    };
    for (std::size_t at = 0; at < input.size(); at += in_step) {
        stream.next_in = const_cast<unsigned char*>(input.data() + at);
        // The last piece may be shorter: 5000 bytes in steps of 7 make 714 full pieces and one of
        // 2.
        stream.avail_in = static_cast<uInt>(std::min(in_step, input.size() - at));
        EXPECT_EQ(wholeStreamDeflate(&stream, Z_NO_FLUSH), Z_OK);
        EXPECT_EQ(stream.avail_in, 0u);
        // A call with no room left is answered with Z_BUF_ERROR, so a full buffer must be emptied
        // before the next piece goes in.
        if (stream.avail_out == 0)
            take();
    }
    int status = Z_OK;
    // Z_OK means that more output is waiting. The cap on calls ends the loop if Z_STREAM_END never
    // comes; status is then still Z_OK and the check below fails. It must stay well above the
    // compressed size, as a one-byte buffer yields at most one byte a call.
    for (int calls = 0; status == Z_OK && calls < 100000; ++calls) {
        status = wholeStreamDeflate(&stream, Z_FINISH);
        take();
    }
    EXPECT_EQ(status, Z_STREAM_END);
    return out;
}

Bytes inflated(const Bytes& compressed, std::size_t size)
{
    // The spare byte keeps the buffer from being empty for size 0, and leaves room for a stream
    // that inflates to one byte too many to show up as a longer result.
    Bytes out(size + 1);
    // Goes in as the room in out and comes back as the number of bytes inflated.
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
    out.resize(length);
    return out;
}

Bytes oneCall(const Bytes& input)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kPdfDeflateLevel);
    Bytes out(libdeflate_zlib_compress_bound(compressor, input.size()));
    // The bound makes the buffer large enough for any result of this input size. The call is
    // evaluated before the resize, so it still sees the full buffer.
    out.resize(libdeflate_zlib_compress(compressor, input.data(), input.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

}  // namespace

TEST(PdfStreamDeflate, MakesTheZlibStreamOfItsWholeInput)
{
    struct Case {
        std::size_t size;
        std::size_t in_step;
        std::size_t out_step;
    };
    // cairo's steps (16 KB), an output buffer of one byte, no input at all.
    for (const Case c : {Case{200000, 16384, 16384}, Case{5000, 7, 1}, Case{0, 1, 16}}) {
        SCOPED_TRACE(c.size);
        const Bytes input = sample(c.size);
        z_stream stream{};
        ASSERT_EQ(wholeStreamInit(&stream), Z_OK);
        EXPECT_TRUE(isWholeStream(&stream));
        const Bytes out = deflateAsCairo(input, c.in_step, c.out_step, stream);
        EXPECT_EQ(inflated(out, input.size()), input);
        // How the input was cut up must leave no trace: 200000 bytes arrive here in 13 calls and
        // in oneCall as one block.
        EXPECT_EQ(out, oneCall(input));
        EXPECT_EQ(stream.total_in, input.size());
        EXPECT_EQ(stream.total_out, out.size());
        // As in zlib, the checksum is over the uncompressed input and starts from 1, so the empty
        // case expects 1.
        EXPECT_EQ(stream.adler, adler32(1, input.data(), static_cast<uInt>(input.size())));
        // Finished, it answers Z_FINISH with its end again, and takes no more input.
        unsigned char more[4] = {1, 2, 3, 4};
        unsigned char room[16];
        stream.next_out = room;
        stream.avail_out = sizeof room;
        // All input has been taken by now, so avail_in is 0 and this repeats the finish with
        // nothing new. The untouched avail_out shows that no bytes are written a second time.
        EXPECT_EQ(wholeStreamDeflate(&stream, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(stream.avail_out, sizeof room);
        EXPECT_EQ(wholeStreamDeflate(&stream, Z_NO_FLUSH), Z_STREAM_ERROR);
        stream.next_in = more;
        stream.avail_in = sizeof more;
        EXPECT_EQ(wholeStreamDeflate(&stream, Z_FINISH), Z_BUF_ERROR);
        // Z_OK depends on the stream having reached its end; ending one with input still pending
        // gives Z_DATA_ERROR, as the next test checks.
        EXPECT_EQ(wholeStreamEnd(&stream), Z_OK);
        EXPECT_FALSE(isWholeStream(&stream));
    }
}

TEST(PdfStreamDeflate, RefusesWhatZlibRefusesAndWhatNeedsOutputEarly)
{
    z_stream stream{};
    ASSERT_EQ(wholeStreamInit(&stream), Z_OK);
    unsigned char input[8] = {};
    unsigned char room[64];
    stream.next_in = input;
    stream.avail_in = sizeof input;
    stream.next_out = Z_NULL;
    stream.avail_out = sizeof room;
    EXPECT_EQ(wholeStreamDeflate(&stream, Z_NO_FLUSH), Z_STREAM_ERROR) << "no output buffer";
    stream.next_out = room;
    stream.avail_out = 0;
    EXPECT_EQ(wholeStreamDeflate(&stream, Z_NO_FLUSH), Z_BUF_ERROR) << "no room";
    stream.avail_out = sizeof room;
    // Each of these modes asks for output in the middle of the stream, which cannot be had when
    // the input is compressed in one go at the end.
    for (const int flush : {Z_PARTIAL_FLUSH, Z_SYNC_FLUSH, Z_FULL_FLUSH, Z_BLOCK, Z_TREES})
        EXPECT_EQ(wholeStreamDeflate(&stream, flush), Z_STREAM_ERROR) << flush;
    EXPECT_EQ(stream.avail_in, sizeof input) << "a refused call takes nothing";
    // The same eight bytes are accepted now, so the refusals above did not spoil the stream. It
    // also leaves input pending for the early end below.
    EXPECT_EQ(wholeStreamDeflate(&stream, Z_NO_FLUSH), Z_OK);
    // zlib's own calls find the state is not theirs.
    EXPECT_EQ(deflateParams(&stream, 9, Z_DEFAULT_STRATEGY), Z_STREAM_ERROR);
    EXPECT_EQ(deflateReset(&stream), Z_STREAM_ERROR);
    // Ended before its end, as zlib answers.
    EXPECT_EQ(wholeStreamEnd(&stream), Z_DATA_ERROR);

    // The other way round: a stream that zlib itself set up must be turned away by these
    // functions.
    z_stream zlib_stream{};
    ASSERT_EQ(deflateInit(&zlib_stream, Z_DEFAULT_COMPRESSION), Z_OK);
    EXPECT_FALSE(isWholeStream(&zlib_stream));
    EXPECT_EQ(wholeStreamDeflate(&zlib_stream, Z_FINISH), Z_STREAM_ERROR);
    EXPECT_EQ(wholeStreamEnd(&zlib_stream), Z_STREAM_ERROR);
    // Z_OK here shows that the refused calls neither freed zlib's state nor started its
    // compression; deflateEnd would report an error in either case.
    EXPECT_EQ(deflateEnd(&zlib_stream), Z_OK);
    EXPECT_FALSE(isWholeStream(nullptr));
    EXPECT_EQ(wholeStreamInit(nullptr), Z_STREAM_ERROR);
}

TEST(PdfStreamDeflate, ThreadsCompressTheirStreamsAlike)
{
    const Bytes input = sample(100000);
    const Bytes expected = oneCall(input);
    // Sized before any thread starts and not resized after, because each thread holds a reference
    // to its own element.
    std::vector<Bytes> outs(4);
    std::vector<std::thread> threads;
    for (Bytes& out : outs)
        threads.emplace_back([&input, &out] {
            // Repeating on one thread also covers a stream begun after an earlier one has ended.
            // Each round overwrites out, so the last one is compared.
            for (int round = 0; round < 3; ++round) {
                z_stream stream{};
                // Leaving early keeps out empty or from an earlier round.
                if (wholeStreamInit(&stream) != Z_OK)
                    return;
                out = deflateAsCairo(input, 16384, 16384, stream);
                wholeStreamEnd(&stream);
            }
        });
    // The results may be read only after the joins, and a thread still joinable when destroyed
    // would terminate the program.
    for (std::thread& thread : threads)
        thread.join();
    for (const Bytes& out : outs)
        EXPECT_EQ(out, expected);
}
