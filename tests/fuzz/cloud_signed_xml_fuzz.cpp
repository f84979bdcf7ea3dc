// Feeds arbitrary bytes to the signed XML message's loader, plain and
// through a cipher; whatever loads must save and load again to the same
// data and signature.
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/crypto/signed_message.h"
#include "cloud/io/memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The key of the seeds made for this target; no secret.
Zyn::Cipher* seedCipher()
{
    auto* cipher = static_cast<Zyn::Cipher*>(Zyn::newCipher());
    cipher->algorithm = Zyn::kCipherAES;
    cipher->mode = Zyn::kCipherModeCBC;
    const std::string key = "0123456789abcdef";
    const std::string vector = "fedcba9876543210";
    cipher->secretKey.assignBytes(Zyn::Material(key.data(), 16));
    cipher->initialVector.assignBytes(Zyn::Material(vector.data(), 16));
    return cipher;
}

void loadAndRoundTrip(const std::uint8_t* data, std::size_t size, Zyn::Cipher* cipher)
{
    auto* input = new Zyn::MemoryStream;
    if (size > 0)
        input->write(data, static_cast<std::int32_t>(size));
    input->seek(0, Zyn::kSeekSet);
    Zyn::SignedXmlMessage message;
    message.setCipher(cipher);
    message.data.assignBytes(Zyn::Material("before", 6));
    const bool loaded = message.load(input);
    input->release();
    if (!loaded) {
        check(message.data.size() == 6 && message.signature.size() == 0);
        return;
    }
    auto* saved = new Zyn::MemoryStream;
    check(message.save(saved));
    saved->seek(0, Zyn::kSeekSet);
    Zyn::SignedXmlMessage again;
    again.setCipher(cipher);
    check(again.load(saved));
    saved->release();
    check(again.data.equals(message.data));
    check(again.signature.equals(message.signature));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    static Zyn::Cipher* const cipher = seedCipher();
    loadAndRoundTrip(data, size, nullptr);
    loadAndRoundTrip(data, size, cipher);
    return 0;
}
