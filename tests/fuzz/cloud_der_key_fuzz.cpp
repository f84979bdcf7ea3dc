// Feeds arbitrary bytes to the crypto service as DER keys: a public key for
// verification and OAEP encryption, a private key for signing and OAEP
// decryption. Each call answers a result code and never crashes.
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

Zyn::MemoryStream* streamOf(const void* data, std::size_t size)
{
    auto* stream = new Zyn::MemoryStream;
    // An empty input skips the write, so its possibly null data pointer is not passed on.
    if (size > 0)
        stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

bool oneOf(Zyn::Result result, std::initializer_list<Zyn::Result> allowed)
{
    for (const Zyn::Result each : allowed)
        if (result == each)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The limit also keeps the size cast in streamOf within 32 bits.
    if (size > 70000)
        return 0;
    Zyn::ICryptoService& service = *Zyn::CryptoService::instance();
    const std::string text = "message";
    Zyn::MemoryStream* key = streamOf(data, size);
    Zyn::MemoryStream* message = streamOf(text.data(), text.size());
    // These made-up bytes serve twice: as the signature to verify and, further down, as the
    // ciphertext to decrypt.
    Zyn::MemoryStream* signature = streamOf(std::string(128, 's').data(), 128);
    Zyn::MemoryStream* output = new Zyn::MemoryStream;
    std::string seed = "seed";
    // The block is built from a pointer into seed, so seed is a named local that outlives the
    // calls; 4 is its length.
    const Zyn::CryptoBlock seedBlock{reinterpret_cast<std::uint8_t*>(seed.data()), 4};

    // kResultOk is left out on purpose: the made-up signature must not verify under any key the
    // input yields.
    check(oneOf(service.verify(message, key, signature, Zyn::kDigestSHA256),
                {Zyn::kResultFalse, Zyn::kResultFailed, Zyn::kResultInvalidArgument}));
    check(oneOf(service.encryptRSA(output, key, seedBlock, message), {Zyn::kResultOk, Zyn::kResultFailed}));
    // The output stream is shared, so it is emptied before each further operation writes to it.
    output->setSize(0);
    check(oneOf(service.sign(output, key, message, Zyn::kDigestSHA1), {Zyn::kResultOk, Zyn::kResultFailed}));
    output->setSize(0);
    check(oneOf(service.decryptRSA(output, key, signature), {Zyn::kResultOk, Zyn::kResultFailed}));

    Zyn::Verifier verifier(Zyn::kDigestSHA1);
    // The outcome of loading is ignored, because verify must answer false whether or not a key was
    // accepted.
    verifier.load(key);
    // Earlier calls were handed this stream too, so it is put back to its start.
    message->seek(0, Zyn::kSeekSet);
    check(!verifier.verify(*message, *signature));

    key->release();
    message->release();
    signature->release();
    output->release();
    return 0;
}
