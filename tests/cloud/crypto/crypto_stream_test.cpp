#include "cloud/crypto/crypto_stream.h"
#include "cloud/io/memory_stream.h"

#include <gtest/gtest.h>

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <string>

namespace crypto_stream_test {

using namespace Zyn;

MemoryStream* streamOf(const std::string& text)
{
    auto* stream = new MemoryStream;
    if (!text.empty())
        stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    stream->seek(0, kSeekSet);
    return stream;
}

std::string bytesOf(MemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// Takes half of every write.
class HalfTaking final : public IStream {
public:
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    std::int32_t read(void*, std::int32_t) override { return -1; }
    std::int32_t write(const void*, std::int32_t size) override { return size / 2; }
    std::int64_t tell() override { return 0; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }
};

TEST(CryptoStreamSource, AnEmptyStreamRetrievesNothing)
{
    MemoryStream* empty = streamOf("");
    CryptoStreamSource source(empty);
    EXPECT_EQ(source.MaxRetrievable(), 0u);
    std::string out;
    CryptoPP::StringSink sink(out);
    EXPECT_EQ(source.TransferTo(sink), 0u);
    EXPECT_TRUE(out.empty());
    empty->release();
}

TEST(CryptoStreamSource, RangesCopyWithoutMovingAndTransfersAdvance)
{
    MemoryStream* stream = streamOf("0123456789");
    CryptoStreamSource source(stream);
    EXPECT_EQ(source.MaxRetrievable(), 10u);

    std::string out;
    CryptoPP::StringSink sink(out);
    CryptoPP::lword begin = 2;
    EXPECT_EQ(source.CopyRangeTo2(sink, begin, 5), 0u);
    EXPECT_EQ(out, "234");
    EXPECT_EQ(begin, 5u);

    // Past the end: nothing, and begin stays.
    out.clear();
    begin = 12;
    EXPECT_EQ(source.CopyRangeTo2(sink, begin, 20), 0u);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(begin, 12u);
    // A range running over the end stops at it.
    begin = 8;
    source.CopyRangeTo2(sink, begin, 100);
    EXPECT_EQ(out, "89");

    out.clear();
    CryptoPP::lword wanted = 4;
    source.TransferTo2(sink, wanted);
    EXPECT_EQ(wanted, 4u);
    EXPECT_EQ(out, "0123");
    EXPECT_EQ(source.Skip(2), 2u);
    out.clear();
    EXPECT_EQ(source.TransferTo(sink), 4u);
    EXPECT_EQ(out, "6789");
    EXPECT_EQ(source.MaxRetrievable(), 0u);
    stream->release();
}

TEST(CryptoStreamSink, AStreamThatTakesPartOfAWriteThrows)
{
    HalfTaking half;
    CryptoStreamSink sink(&half);
    try {
        sink.Put(reinterpret_cast<const CryptoPP::byte*>("abcd"), 4);
        FAIL() << "no exception";
    } catch (const CryptoPP::Exception& error) {
        EXPECT_EQ(error.GetErrorType(), CryptoPP::Exception::IO_ERROR);
        EXPECT_EQ(error.GetWhat(), "IStream write failed!");
    }
}

TEST(CryptoStreams, Sha256OfAbcRunsFromSourceToSink)
{
    MemoryStream* input = streamOf("abc");
    MemoryStream* output = streamOf("");
    CryptoPP::SHA256 hash;
    CryptoStreamSource source(input);
    CryptoPP::HashFilter filter(hash, new CryptoPP::HexEncoder(new CryptoStreamSink(output), false));
    // Ends the message, so the filter writes the digest.
    source.TransferAllTo(filter);
    EXPECT_EQ(bytesOf(*output), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    input->release();
    output->release();
}

}  // namespace crypto_stream_test
