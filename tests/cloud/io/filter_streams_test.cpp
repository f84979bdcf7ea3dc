#include "cloud/base/auto_ptr.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/stream_filter.h"
#include "cloud/io/zlib_transformer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace filter_streams_test {

using namespace Zyn;

using Bytes = std::vector<std::uint8_t>;

Bytes sampleBytes(std::size_t count)
{
    Bytes bytes(count);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        // Mostly a small alphabet, so the data compresses but not trivially.
        bytes[i] = static_cast<std::uint8_t>((state >> 16) % 7 == 0 ? state >> 24 : 'a' + (state >> 20) % 6);
    }
    return bytes;
}

Bytes contents(MemoryStream& stream)
{
    const auto* begin = static_cast<const std::uint8_t*>(stream.getMemory());
    return Bytes(begin, begin + stream.getSize());
}

MemoryStream* memoryWith(const Bytes& bytes)
{
    auto* stream = new MemoryStream;
    if (!bytes.empty())
        stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, kSeekSet);
    return stream;
}

// Compresses through a write stream; level < 0 keeps the default.
Bytes compress(const Bytes& data, float level = -1, std::int32_t windowBits = 15)
{
    AutoPtr<ZlibCompressor> compressor(new ZlibCompressor);
    if (level >= 0)
        compressor->setLevel(level);
    compressor->setWindowBits(windowBits);
    AutoPtr<MemoryStream> target(new MemoryStream);
    {
        AutoPtr<TransformWriteStream> stream(new TransformWriteStream);
        EXPECT_EQ(stream->attach(compressor.get(), target.get()), kResultOk);
        // Uneven pieces cross the transformer's buffer edges.
        std::size_t done = 0;
        for (std::size_t piece = 1; done < data.size(); piece = piece * 3 + 1) {
            const std::size_t count = std::min(piece, data.size() - done);
            EXPECT_EQ(stream->write(data.data() + done, static_cast<std::int32_t>(count)),
                      static_cast<std::int32_t>(count));
            done += count;
        }
        EXPECT_EQ(stream->tell(), static_cast<std::int64_t>(data.size()));
        stream->finish();
    }
    return contents(*target.get());
}

// Everything a read stream delivers, or -1 in the last element's place.
struct ReadResult {
    Bytes bytes;
    std::int32_t last = 0;
};

ReadResult decompress(const Bytes& packed, std::int32_t windowBits = 15, std::int32_t chunk = 1000)
{
    AutoPtr<ZlibDecompressor> decompressor(new ZlibDecompressor);
    decompressor->setWindowBits(windowBits);
    AutoPtr<MemoryStream> source(memoryWith(packed));
    AutoPtr<TransformReadStream> stream(new TransformReadStream);
    ReadResult result;
    if (stream->attach(decompressor.get(), source.get()) != kResultOk) {
        result.last = -2;
        return result;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(chunk));
    for (;;) {
        result.last = stream->read(buffer.data(), chunk);
        if (result.last <= 0)
            break;
        result.bytes.insert(result.bytes.end(), buffer.begin(), buffer.begin() + result.last);
    }
    EXPECT_EQ(stream->tell(), static_cast<std::int64_t>(result.bytes.size()));
    return result;
}

Bytes plainCompress(const Bytes& data, int level)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

TEST(ZlibTransformStreams, RoundTripInTheZlibFormat)
{
    const Bytes data = sampleBytes(100000);
    const Bytes packed = compress(data);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);
    EXPECT_EQ(packed[1], 0xDA);
    EXPECT_LT(packed.size(), data.size());
    EXPECT_EQ(packed, plainCompress(data, 9));
    for (const std::int32_t chunk : {1, 7, 40000}) {
        const ReadResult back = decompress(packed, 15, chunk);
        EXPECT_EQ(back.last, 0) << chunk;
        EXPECT_EQ(back.bytes, data) << chunk;
    }
}

TEST(ZlibTransformStreams, LevelIsAFractionOfNine)
{
    const Bytes data = sampleBytes(20000);
    struct Case {
        float level;
        int zlibLevel;
    };
    for (const Case c : {Case{2.0f, 9}, Case{1.0f, 9}, Case{0.0f, 0}, Case{-1.0f, 0}, Case{0.5f, 5}, Case{0.45f, 4}}) {
        AutoPtr<ZlibCompressor> compressor(new ZlibCompressor);
        EXPECT_EQ(compressor->setLevel(c.level), kResultOk);
        AutoPtr<MemoryStream> target(new MemoryStream);
        {
            AutoPtr<TransformWriteStream> stream(new TransformWriteStream);
            ASSERT_EQ(stream->attach(compressor.get(), target.get()), kResultOk);
            stream->write(data.data(), static_cast<std::int32_t>(data.size()));
        }
        EXPECT_EQ(contents(*target.get()), plainCompress(data, c.zlibLevel)) << c.level;
    }
    // Level 4 and 5 share a header; their output differs.
    ASSERT_NE(plainCompress(data, 4), plainCompress(data, 5));
}

TEST(ZlibTransformStreams, RawDeflateWithNegativeWindowBits)
{
    const Bytes data = sampleBytes(5000);
    AutoPtr<ZlibCompressor> compressor(new ZlibCompressor);
    EXPECT_EQ(compressor->getMaxWindowBits(), 15);
    const Bytes raw = compress(data, -1, -compressor->getMaxWindowBits());
    const Bytes wrapped = compress(data);
    // Without the two-byte header and the four-byte Adler-32.
    ASSERT_EQ(raw.size() + 6, wrapped.size());
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), wrapped.begin() + 2));
    EXPECT_EQ(decompress(raw, -15).bytes, data);
    EXPECT_EQ(decompress(raw, 15).last, -1);
}

TEST(ZlibTransformStreams, ReleasedWithoutFinishIsComplete)
{
    const Bytes data = sampleBytes(70000);
    AutoPtr<MemoryStream> target(new MemoryStream);
    {
        AutoPtr<IDataTransformer> compressor(createStreamFilter(kClassZlibFilter, kFilterEncode));
        ASSERT_TRUE(compressor);
        AutoPtr<TransformWriteStream> stream(new TransformWriteStream);
        ASSERT_EQ(stream->attach(compressor.get(), target.get()), kResultOk);
        ASSERT_EQ(stream->write(data.data(), static_cast<std::int32_t>(data.size())), 70000);
    }
    const Bytes packed = contents(*target.get());
    Bytes back(data.size());
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    EXPECT_EQ(back, data);
    EXPECT_EQ(target->referenceCount(), 1);
}

TEST(ZlibTransformStreams, StackedWritersFlushToTheBottom)
{
    // Compressed, then base64-encoded: releasing the top finishes both.
    const Bytes data = sampleBytes(3000);
    AutoPtr<MemoryStream> target(new MemoryStream);
    {
        AutoPtr<IDataTransformer> encoder(createStreamFilter(kClassBase64Coder, kFilterEncode));
        AutoPtr<TransformWriteStream> bottom(new TransformWriteStream);
        ASSERT_EQ(bottom->attach(encoder.get(), target.get()), kResultOk);
        AutoPtr<IDataTransformer> compressor(createStreamFilter(kClassZlibFilter, kFilterEncode));
        AutoPtr<TransformWriteStream> top(new TransformWriteStream);
        ASSERT_EQ(top->attach(compressor.get(), bottom.get()), kResultOk);
        top->write(data.data(), static_cast<std::int32_t>(data.size()));
        top.reset();
        const Bytes text = contents(*target.get());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.size() % 4, 0u) << "the last partial block was written";
    }
    // Read back through the same two filters the other way.
    AutoPtr<IDataTransformer> decoder(createStreamFilter(kClassBase64Coder, kFilterDecode));
    AutoPtr<TransformReadStream> unbase(new TransformReadStream);
    target->seek(0, kSeekSet);
    ASSERT_EQ(unbase->attach(decoder.get(), target.get()), kResultOk);
    AutoPtr<IDataTransformer> decompressor(createStreamFilter(kClassZlibFilter, kFilterDecode));
    AutoPtr<TransformReadStream> inflate(new TransformReadStream);
    ASSERT_EQ(inflate->attach(decompressor.get(), unbase.get()), kResultOk);
    Bytes back(data.size() + 10);
    EXPECT_EQ(inflate->read(back.data(), static_cast<std::int32_t>(back.size())), 3000);
    back.resize(3000);
    EXPECT_EQ(back, data);
}

TEST(ZlibTransformStreams, EmptyCorruptAndTruncatedSources)
{
    EXPECT_EQ(decompress({}).last, 0);
    EXPECT_TRUE(decompress({}).bytes.empty());

    const Bytes data = sampleBytes(50000);
    Bytes packed = compress(data);
    Bytes truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    EXPECT_EQ(decompress(truncated).last, -1);
    // Without only the trailer the data is still unfinished.
    Bytes noTrailer(packed.begin(), packed.end() - 4);
    EXPECT_EQ(decompress(noTrailer).last, -1);

    Bytes corrupt = packed;
    corrupt[0] = 0x12;
    EXPECT_EQ(decompress(corrupt).last, -1);
    Bytes badChecksum = packed;
    badChecksum.back() ^= 0xFF;
    EXPECT_EQ(decompress(badChecksum).last, -1);
}

TEST(ZlibTransformStreams, AttachFailsAndReleasesForBadWindowBits)
{
    AutoPtr<ZlibCompressor> compressor(new ZlibCompressor);
    compressor->setWindowBits(99);
    AutoPtr<MemoryStream> target(new MemoryStream);
    AutoPtr<TransformWriteStream> writer(new TransformWriteStream);
    EXPECT_EQ(writer->attach(compressor.get(), target.get()), kResultFalse);
    EXPECT_FALSE(compressor->isOpen());
    EXPECT_EQ(compressor->referenceCount(), 1);
    EXPECT_EQ(target->referenceCount(), 1);
    EXPECT_EQ(writer->write("x", 1), -1);
    EXPECT_EQ(writer->attach(nullptr, target.get()), kResultFalse);
    EXPECT_EQ(target->referenceCount(), 1);

    AutoPtr<ZlibDecompressor> decompressor(new ZlibDecompressor);
    decompressor->setWindowBits(99);
    AutoPtr<TransformReadStream> reader(new TransformReadStream);
    EXPECT_EQ(reader->attach(decompressor.get(), target.get()), kResultFalse);
    EXPECT_EQ(decompressor->referenceCount(), 1);
    char byte = 0;
    EXPECT_EQ(reader->read(&byte, 1), -1);
}

TEST(ZlibTransformer, InterfacesAndSizes)
{
    AutoPtr<ZlibCompressor> compressor(new ZlibCompressor);
    std::int32_t input = 16384;
    std::int32_t output = 16384;
    compressor->getBufferSizes(input, output);
    EXPECT_EQ(input, 32768);
    EXPECT_EQ(output, 16384);
    void* found = nullptr;
    ASSERT_EQ(compressor->queryInterface(kIidCompressionLevel, &found), kResultOk);
    static_cast<ICompressionLevel*>(found)->release();
    ASSERT_EQ(compressor->queryInterface(kIidZlibOptions, &found), kResultOk);
    static_cast<IZlibOptions*>(found)->release();
    AutoPtr<ZlibDecompressor> decompressor(new ZlibDecompressor);
    EXPECT_EQ(decompressor->queryInterface(kIidCompressionLevel, &found), kResultNoInterface);
    EXPECT_EQ(found, nullptr);
    // A second open closes the first run.
    EXPECT_EQ(decompressor->open(1, 1), kResultOk);
    EXPECT_EQ(decompressor->open(1, 1), kResultOk);
    EXPECT_TRUE(decompressor->isOpen());
    decompressor->close();
    EXPECT_FALSE(decompressor->isOpen());
}

TEST(SectionStream, IsAWindowOfTheInnerStream)
{
    Bytes bytes(200);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    AutoPtr<MemoryStream> inner(memoryWith(bytes));
    AutoPtr<SectionStream> section(new SectionStream(inner.get(), 100, 10, false));
    EXPECT_EQ(section->seek(5, kSeekEnd), 10);
    EXPECT_EQ(section->seek(-3, kSeekSet), 0);
    EXPECT_EQ(section->seek(8, kSeekSet), 8);
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(section->read(buffer, 4), 2);
    EXPECT_EQ(buffer[0], 108);
    EXPECT_EQ(buffer[1], 109);
    EXPECT_EQ(section->tell(), 10);
    EXPECT_EQ(section->read(buffer, 4), 0);
    EXPECT_TRUE(section->isSeekable());
    section->seek(0, kSeekSet);
    EXPECT_EQ(section->write("zz", 2), -1);
    EXPECT_EQ(bytes[100], contents(*inner.get())[100]);

    AutoPtr<SectionStream> writable(new SectionStream(inner.get(), 50, 3, true));
    EXPECT_EQ(writable->write("wxyz", 4), 3);
    EXPECT_EQ(writable->write("q", 1), 0);
    const Bytes after = contents(*inner.get());
    EXPECT_EQ(std::string(after.begin() + 50, after.begin() + 53), "wxy");
    EXPECT_EQ(after[53], 53);
}

TEST(ChecksumStream, SumsWhatPassesInItsDirection)
{
    AutoPtr<MemoryStream> inner(new MemoryStream);
    AutoPtr<ChecksumStream> writing(new ChecksumStream(inner.get(), ChecksumStream::kSumWritten));
    EXPECT_EQ(writing->checksum(), 0u);
    EXPECT_EQ(writing->write("abc", 3), 3);
    EXPECT_EQ(writing->checksum(), 0x352441C2u);
    EXPECT_EQ(writing->seek(0, kSeekSet), 3) << "only answers the position";
    EXPECT_FALSE(writing->isSeekable());

    inner->seek(0, kSeekSet);
    AutoPtr<ChecksumStream> reading(new ChecksumStream(inner.get(), ChecksumStream::kSumRead));
    char buffer[8] = {};
    EXPECT_EQ(reading->read(buffer, 8), 3);
    EXPECT_EQ(reading->checksum(), 0x352441C2u);
    EXPECT_EQ(reading->write("d", 1), 1);
    EXPECT_EQ(reading->checksum(), 0x352441C2u);
}

// A memory stream that records the size of each write and seek reaching it.
class RecordingStream final : public StreamWrapper {
public:
    explicit RecordingStream(IStream* inner) : StreamWrapper(inner) {}
    std::int32_t write(const void* buffer, std::int32_t size) override
    {
        writes.push_back(size);
        return StreamWrapper::write(buffer, size);
    }
    std::int32_t read(void* buffer, std::int32_t size) override
    {
        reads.push_back(size);
        return StreamWrapper::read(buffer, size);
    }
    std::vector<std::int32_t> writes;
    std::vector<std::int32_t> reads;
};

TEST(BufferedStream, LargeTransfersGoStraightThrough)
{
    AutoPtr<MemoryStream> memory(new MemoryStream);
    AutoPtr<RecordingStream> inner(new RecordingStream(memory.get()));
    AutoPtr<BufferedStream> buffered(BufferedStream::create(inner.get(), 4096));
    ASSERT_TRUE(buffered);
    const Bytes data = sampleBytes(10000);
    EXPECT_EQ(buffered->write(data.data(), 10000), 10000);
    EXPECT_EQ(inner->writes, std::vector<std::int32_t>{10000});
    EXPECT_EQ(buffered->tell(), 10000);

    buffered->seek(100, kSeekSet);
    const std::int64_t innerBefore = inner->tell();
    EXPECT_EQ(buffered->seek(0, kSeekEnd), 10000);
    EXPECT_EQ(inner->tell(), innerBefore);

    buffered->seek(0, kSeekSet);
    Bytes back(10000);
    inner->reads.clear();
    EXPECT_EQ(buffered->read(back.data(), 10000), 10000);
    EXPECT_EQ(inner->reads, std::vector<std::int32_t>{10000});
    EXPECT_EQ(back, data);
    EXPECT_EQ(BufferedStream::create(nullptr, 4096), nullptr);
}

TEST(BufferedStream, MixedOperationsMatchTheUnbufferedStream)
{
    AutoPtr<MemoryStream> model(new MemoryStream);
    AutoPtr<MemoryStream> memory(new MemoryStream);
    const Bytes start = sampleBytes(3000);
    model->write(start.data(), 3000);
    memory->write(start.data(), 3000);
    model->seek(0, kSeekSet);
    memory->seek(0, kSeekSet);
    {
        AutoPtr<BufferedStream> buffered(BufferedStream::create(memory.get(), 64));
        std::uint32_t state = 99;
        auto next = [&state](std::uint32_t below) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % below;
        };
        for (int step = 0; step < 3000; ++step) {
            const std::uint32_t action = next(3);
            const auto count = static_cast<std::int32_t>(next(3) == 0 ? next(200) : next(40));
            if (action == 0) {
                Bytes expected(static_cast<std::size_t>(count));
                Bytes actual(static_cast<std::size_t>(count));
                const std::int32_t want = model->read(expected.data(), count);
                ASSERT_EQ(buffered->read(actual.data(), count), want) << step;
                ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + want, actual.begin())) << step;
            } else if (action == 1) {
                const Bytes data = sampleBytes(static_cast<std::size_t>(count) + 1);
                ASSERT_EQ(buffered->write(data.data(), count), model->write(data.data(), count)) << step;
            } else {
                const auto mode = static_cast<std::int32_t>(next(3));
                const std::int64_t offset = static_cast<std::int64_t>(next(400)) - (mode == kSeekSet ? 0 : 200);
                const std::int64_t expected = model->seek(offset, mode);
                ASSERT_EQ(buffered->seek(expected, kSeekSet), expected) << step;
            }
            ASSERT_EQ(buffered->tell(), model->tell()) << step;
        }
    }
    EXPECT_EQ(contents(*memory.get()), contents(*model.get()));
}

TEST(CoderTransformStreams, NothingWrittenEncodesToNothing)
{
    // A finished write stream that took no bytes leaves its target empty.
    for (const Iid* coder : {&kClassHexCoder, &kClassBase32Coder, &kClassBase64Coder}) {
        IDataTransformer* encoder = createStreamFilter(*coder, kFilterEncode);
        ASSERT_NE(encoder, nullptr);
        AutoPtr<MemoryStream> target(new MemoryStream);
        {
            AutoPtr<TransformWriteStream> stream(new TransformWriteStream);
            EXPECT_EQ(stream->attach(encoder, target.get()), kResultOk);
            stream->finish();
        }
        encoder->release();
        EXPECT_EQ(filter_streams_test::contents(*target.get()), filter_streams_test::Bytes());
    }
}

}  // namespace filter_streams_test

namespace filter_factory_test {

using namespace Zyn;

// What the filter makes of the text when written through it.
std::string through(IDataTransformer* filter, const std::string& text)
{
    AutoPtr<MemoryStream> target(new MemoryStream);
    {
        AutoPtr<TransformWriteStream> stream(new TransformWriteStream);
        if (stream->attach(filter, target.get()) != kResultOk)
            return "<refused>";
        stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    }
    return std::string(static_cast<const char*>(target->getMemory()), static_cast<std::size_t>(target->getSize()));
}

TEST(StreamFilterFactory, EachClassBothWaysAndNothingElse)
{
    EXPECT_EQ(createStreamFilter(kClassZlibFilter, 2), nullptr);
    EXPECT_EQ(createStreamFilter(kClassBase64Coder, -1), nullptr);
    const Iid unknown = iidFromText("{00000000-1111-2222-3333-444444444444}");
    EXPECT_EQ(createStreamFilter(unknown, kFilterEncode), nullptr);
    EXPECT_EQ(createStreamFilter(unknown, kFilterDecode), nullptr);
    const struct {
        Iid classId;
        std::int32_t direction;
        const char* in;
        const char* out;
    } cases[] = {
        {kClassBase64Coder, kFilterEncode, "ABC", "QUJD"},   {kClassBase64Coder, kFilterDecode, "QUJD", "ABC"},
        {kClassHexCoder, kFilterEncode, "\x01\xAB", "01AB"}, {kClassHexCoder, kFilterDecode, "01AB", "\x01\xAB"},
        {kClassBase32Coder, kFilterEncode, "f", "MY======"}, {kClassBase32Coder, kFilterDecode, "MY======", "f"},
    };
    for (const auto& entry : cases) {
        AutoPtr<IDataTransformer> filter(createStreamFilter(entry.classId, entry.direction));
        ASSERT_TRUE(filter) << entry.in;
        EXPECT_EQ(through(filter.get(), entry.in), entry.out) << entry.in;
    }
}

}  // namespace filter_factory_test
