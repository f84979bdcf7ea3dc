// Feeds arbitrary bytes to AES and Blowfish CBC decryption; what decrypts
// must encrypt back to the very input.
#include "cloud/crypto/crypto_service.h"
#include "cloud/io/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Aborts so that the fuzzer records the input as a crash. Unlike assert, it also works in builds
// with NDEBUG.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Returns a stream the caller must release, rewound because writing leaves the position at the
// end. Empty input gives an empty stream without a write.
Zyn::MemoryStream* streamOf(const void* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

void roundTrip(const std::uint8_t* data, std::size_t size, bool blowfish)
{
    Zyn::ICryptoService& service = *Zyn::CryptoService::instance();
    // The key of the seeds made for this target; no secret.
    std::string key = "0123456789abcdef";
    // The initialization vector is one cipher block long: 8 bytes for Blowfish, 16 for AES.
    std::string vector = blowfish ? "fedcba98" : "fedcba9876543210";
    const Zyn::CryptoBlock keyBlock{reinterpret_cast<std::uint8_t*>(key.data()), 16};
    const Zyn::CryptoBlock vectorBlock{reinterpret_cast<std::uint8_t*>(vector.data()),
                                       static_cast<std::uint32_t>(vector.size())};
    Zyn::MemoryStream* input = streamOf(data, size);
    auto* plain = new Zyn::MemoryStream;
    const Zyn::Result result = blowfish
                                   ? service.decryptBlowfish(plain, keyBlock, vectorBlock, input, Zyn::kCipherModeCBC)
                                   : service.decryptAES(plain, keyBlock, vectorBlock, input, Zyn::kCipherModeCBC);
    const std::size_t block = blowfish ? 8 : 16;
    check(result == Zyn::kResultOk || result == Zyn::kResultFailed);
    // CBC ciphertext is whole blocks, and padding makes even an empty message one block, so empty
    // or uneven input must be refused.
    if (size % block != 0 || size == 0)
        check(result == Zyn::kResultFailed);
    if (result == Zyn::kResultOk) {
        // Padding takes at least one byte, so 16 bytes of AES input give at most 15 of plain text.
        check(static_cast<std::size_t>(plain->getSize()) < size);
        plain->seek(0, Zyn::kSeekSet);
        auto* again = new Zyn::MemoryStream;
        // With key, vector and plain text fixed, the output can equal the input only if decryption
        // accepted nothing but the padding that encryption writes.
        check((blowfish
                   ? service.encryptBlowfish(again, keyBlock, vectorBlock, plain, Zyn::kCipherModeCBC)
                   : service.encryptAES(again, keyBlock, vectorBlock, plain, Zyn::kCipherModeCBC)) == Zyn::kResultOk);
        // The sizes are compared first, so memcmp never reads past the shorter buffer.
        check(static_cast<std::size_t>(again->getSize()) == size && std::memcmp(again->getMemory(), data, size) == 0);
        again->release();
    }
    plain->release();
    input->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs above 1 MiB are skipped, which bounds the time of a run and keeps the casts to 32-bit
    // sizes in range.
    if (size > (1u << 20))
        return 0;
    roundTrip(data, size, false);
    roundTrip(data, size, true);
    return 0;
}
