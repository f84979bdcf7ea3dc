#pragma once
// Zyn::CryptoStreamSource and Zyn::CryptoStreamSink: Crypto++ pipeline ends
// over framework streams. Stream failures throw Crypto++ IO errors
// ("IStream read failed!", "IStream write failed!"). This header brings in
// Crypto++'s: include it from .cpp files only.

#include <cryptopp/cryptlib.h>
#include <cryptopp/simple.h>

#include <cstdint>
#include <vector>

namespace Zyn {

class IStream;

// The parameter under which the source takes its stream (an IStream*).
inline constexpr const char* kCryptoStreamParameter = "zynstream";

class CryptoStreamSource final : public CryptoPP::Store {
public:
    CryptoStreamSource() = default;
    // Initialised with the stream (not retained; it must outlive the source).
    explicit CryptoStreamSource(IStream* stream);
    ~CryptoStreamSource() override;

    CryptoPP::lword MaxRetrievable() const override;
    bool AnyRetrievable() const override { return MaxRetrievable() != 0; }
    size_t TransferTo2(CryptoPP::BufferedTransformation& target, CryptoPP::lword& transferBytes,
                       const std::string& channel = CryptoPP::DEFAULT_CHANNEL, bool blocking = true) override;
    size_t CopyRangeTo2(CryptoPP::BufferedTransformation& target, CryptoPP::lword& begin,
                        CryptoPP::lword end = CryptoPP::LWORD_MAX,
                        const std::string& channel = CryptoPP::DEFAULT_CHANNEL, bool blocking = true) const override;
    CryptoPP::lword Skip(CryptoPP::lword skipMax = CryptoPP::LWORD_MAX) override;

private:
    void StoreInitialize(const CryptoPP::NameValuePairs& parameters) override;

    IStream* m_stream = nullptr;
    std::int64_t m_length = 0;
    std::int64_t m_position = 0;
    mutable std::vector<CryptoPP::byte> m_buffer;
};

class CryptoStreamSink final : public CryptoPP::Bufferless<CryptoPP::Sink> {
public:
    // Not retained; it must outlive the sink.
    explicit CryptoStreamSink(IStream* stream) : m_stream(stream) {}

    size_t Put2(const CryptoPP::byte* bytes, size_t length, int messageEnd, bool blocking) override;

private:
    IStream* m_stream;
};

}  // namespace Zyn
