/*
 * Carries out random generation, digests, MACs, symmetric ciphers and RSA by building short
 * Crypto++ pipelines over framework streams. A public method checks its arguments first and then
 * works inside guarded, which turns library exceptions into result codes. Transforms run through
 * runChain: StreamSource rewinds the source and feeds a filter, whose output a CryptoStreamSink
 * writes to the destination, while digestOf reads its source directly from where it stands. RSA
 * operations on an existing key decode it with loadKey before touching the data. Random output,
 * RSA decryption and signing take the one shared pool under its mutex; key generation and RSA
 * encryption seed a pool of their own per call.
 */
#include "cloud/crypto/crypto_service.h"

#include "cloud/base/file_system.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/stream.h"
#include "cloud/crypto/crypto_stream.h"
#include "cloud/system/virtual_file_system.h"

// Has to stand before md5.h, which offers the CryptoPP::Weak name used by md5 below only when this
// is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/algparam.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/filters.h>
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/oaep.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pkcspad.h>
#include <cryptopp/randpool.h>
#include <cryptopp/rsa.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <exception>
#include <mutex>
#include <new>

namespace Zyn {

namespace {

// Digests read in pieces that divide 65,536, so progress falls where it
// would with reads of one hash block.
constexpr std::int32_t kDigestChunk = 16384;
// Compared with >=, so four full reads (65,536 bytes) pass it and three (49,152) do not.
constexpr std::uint32_t kProgressStep = 65535;

// Keys from outside are untrusted: a larger one is refused before it is
// decoded, and so is a modulus whose private operation would run for minutes.
constexpr std::int64_t kMaxKeyBytes = 65536;
constexpr unsigned kMaxModulusBits = 16384;

// Demanded of both ciphers. Blowfish itself would take other lengths, but symmetric refuses them.
constexpr std::uint32_t kKeyLength = 16;
constexpr long kPublicExponent = 17;
// Operating-system bytes mixed into every per-call pool beside the caller's seed.
constexpr std::size_t kFreshEntropy = 32;

// The transforms move their source on in pieces of this size, so that
// neither the adaptor nor a filter holds the whole input at once.
constexpr CryptoPP::lword kPumpPiece = 65536;

// The framework-stream source: the store over the stream, which it reads
// from its first byte; with pumpAll the whole stream goes through the
// attachment at construction, else it waits for pumpInPieces. Without an
// attachment the bytes wait in the default queue.
class StreamSource final : public CryptoPP::SourceTemplate<CryptoStreamSource> {
public:
    StreamSource(IStream* stream, bool pumpAll, CryptoPP::BufferedTransformation* attachment)
        : CryptoPP::SourceTemplate<CryptoStreamSource>(attachment)
    {
        // The stream travels as a named parameter to CryptoStreamSource::StoreInitialize, which
        // rewinds it. This happens in the body because the base, with the store inside it, has to
        // exist first.
        SourceInitialize(pumpAll, CryptoPP::MakeParameters(kCryptoStreamParameter, stream));
    }

    // The whole stream through the attachment, then the message's end.
    void pumpInPieces()
    {
        // Pump answers the bytes it moved, so the loop ends at the first empty piece: 150,000
        // bytes go as 65,536, 65,536, 18,928 and then 0.
        while (Pump(kPumpPiece) != 0) {
        }
        // Pump moves bytes without ending the message. The filters write their last output
        // (padding block, MAC, signature, RSA result) only at that end, so without this call it
        // would be lost.
        PumpAll();
    }
};

// The source stream through the filter (which the chain owns) from its
// first byte to its end.
void runChain(IStream* source, CryptoPP::BufferedTransformation* filter)
{
    // Not pumped at construction, so that the input goes in pieces. The filter is destroyed with
    // pump, on return or on a throw; ciphers, hashes and pools it refers to belong to the caller
    // and have to outlive this call.
    StreamSource pump(source, false, filter);
    pump.pumpInPieces();
}

// The shared pool of random bytes, RSA decryption and signing; not safe for
// two threads at once, so taken under its lock.
struct SharedPool {
    std::mutex lock;
    CryptoPP::AutoSeededRandomPool pool;
};

SharedPool& sharedPool()
{
    // Built and seeded from the operating system on first use, which the language makes
    // thread-safe. Seeding can throw, so call this inside guarded; a construction that threw is
    // tried again at the next call.
    static SharedPool shared;
    return shared;
}

// No library exception leaves the service.
template <typename Body>
Result guarded(Body&& body)
{
    // The body's locals, a held pool lock among them, are unwound before the handler answers, so a
    // failure never leaves the pool locked.
    try {
        return body();
    } catch (const std::exception&) {
        // Crypto++ exceptions derive from std::exception, as does std::bad_alloc, so rejected
        // padding, a failed stream and lack of memory all give the same code.
        return kResultFailed;
    }
}

bool holdsBytes(const CryptoBlock& block)
{
    // A null pointer is fine for an empty block and refused for any other length.
    return block.length == 0 || block.bytes != nullptr;
}

// The stream's length, its position kept; -1 when it cannot seek.
std::int64_t streamLength(IStream& stream)
{
    const std::int64_t here = stream.tell();
    // seek answers the position it reached, so seeking to the end yields the length.
    const std::int64_t end = stream.seek(0, kSeekEnd);
    stream.seek(here, kSeekSet);
    return end;
}

// A fresh pool for one call: the caller's seed and bytes of the operating
// system, so that a repeated or empty seed never repeats a key or a padding.
void seedFreshPool(CryptoPP::RandomPool& pool, const CryptoBlock& seed)
{
    CryptoPP::SecByteBlock fresh(kFreshEntropy);
    // False asks for the non-blocking system source. A failure throws, so no key or padding is
    // made from the caller's seed alone.
    CryptoPP::OS_GenerateRandomBlock(false, fresh, fresh.size());
    pool.IncorporateEntropy(fresh, fresh.size());
    // An empty seed may carry a null pointer, which holdsBytes lets through.
    if (seed.length > 0)
        pool.IncorporateEntropy(seed.bytes, seed.length);
}

[[noreturn]] void refuseKey()
{
    // Thrown rather than returned, so that a refused size takes the same way out as a failed
    // decode: through guarded, as kResultFailed. Callers therefore have to run inside guarded.
    throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT, "unusable key");
}

// A DER key of the stream: X.509 SubjectPublicKeyInfo for a public key,
// PKCS #8 PrivateKeyInfo for a private one. Throws when it does not decode.
template <typename Key>
void loadKey(Key& key, IStream* stream)
{
    const std::int64_t length = streamLength(*stream);
    // Checked before the next step copies the whole stream into memory. An empty stream and a
    // negative length from a failed seek are refused here too.
    if (length <= 0 || length > kMaxKeyBytes)
        refuseKey();
    StreamSource source(stream, true, nullptr);
    // Decodes from the source's default queue, which already holds the whole key, so where the
    // caller left the stream does not matter.
    key.BERDecode(source);
    // The modulus is known only after decoding: 16,384 bits pass, 16,385 do not.
    if (key.GetModulus().BitCount() > kMaxModulusBits)
        refuseKey();
}

template <typename Hash>
Result digestOf(CryptoBlock digest, IStream* source, IProgressNotify* progress)
{
    // The block has to match the hash exactly: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256. A
    // longer one is refused, not partly filled.
    if (digest.length != Hash::DIGESTSIZE || digest.bytes == nullptr || source == nullptr)
        return kResultInvalidArgument;
    return guarded([&] {
        Hash hash;
        CryptoPP::SecByteBlock buffer(kDigestChunk);
        std::uint32_t counted = 0;
        for (;;) {
            // Nothing rewinds the source, so a caller can digest the rest of a stream from a
            // chosen position. Short reads are fine; only 0 means the end.
            const std::int32_t got = source->read(buffer, kDigestChunk);
            if (got == 0)
                break;
            // Has to come before the cast below, which would turn a negative count into a huge
            // length.
            if (got < 0)
                return kResultFailed;
            hash.Update(buffer, static_cast<std::size_t>(got));
            if (progress == nullptr)
                continue;
            counted += static_cast<std::uint32_t>(got);
            // The count starts again from 0 and the excess is dropped: with reads of 10,000 bytes
            // the calls come at 70,000 and 140,000. A source shorter than the step never reports
            // and never asks about cancelling.
            if (counted >= kProgressStep) {
                progress->setProgress(-1.0);
                counted = 0;
                if (progress->isCanceled())
                    return kResultAborted;
            }
        }
        // Reached only at the stream's end, so a failed or cancelled run leaves the caller's
        // digest bytes untouched.
        hash.Final(digest.bytes);
        return kResultOk;
    });
}

template <typename Hash>
Result hmacOf(IStream* destination, CryptoBlock key, IStream* source)
{
    if (destination == nullptr || source == nullptr || !holdsBytes(key))
        return kResultInvalidArgument;
    return guarded([&] {
        static const CryptoPP::byte kNoKey = 0;
        // An empty key is allowed and may come with a null pointer, so the static byte gives the
        // MAC a valid address from which zero bytes are taken.
        CryptoPP::HMAC<Hash> mac(key.length > 0 ? key.bytes : &kNoKey, key.length);
        // The MAC is put out once, at the message's end, so a source that fails while being read
        // leaves the destination without any of it.
        runChain(source, new CryptoPP::HashFilter(mac, new CryptoStreamSink(destination)));
        return kResultOk;
    });
}

Result runTransformation(CryptoPP::StreamTransformation& transformation, IStream* destination, IStream* source)
{
    // The filter's default padding follows the mode: PKCS #7 for CBC, none for CTR. With AES, 20
    // bytes become 32 in CBC and stay 20 in CTR, and 16 bytes become 32 in CBC because a full
    // block of padding is added. Bad padding on decryption throws at the end, after earlier blocks
    // may have been written.
    runChain(source, new CryptoPP::StreamTransformationFilter(transformation, new CryptoStreamSink(destination)));
    return kResultOk;
}

// Block cipher in CTR (one transform both ways) or CBC with PKCS #7 padding.
template <typename BlockCipher>
Result symmetric(bool encrypt, IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                 std::int32_t mode)
{
    // The vector is one cipher block: 16 bytes for AES, 8 for Blowfish.
    if (key.length != kKeyLength || initialVector.length != BlockCipher::BLOCKSIZE || key.bytes == nullptr ||
        initialVector.bytes == nullptr)
        return kResultInvalidArgument;
    if (mode != kCipherModeCTR && mode != kCipherModeCBC)
        return kResultInvalidArgument;
    if (destination == nullptr || source == nullptr)
        return kResultInvalidArgument;
    return guarded([&] {
        if (mode == kCipherModeCTR) {
            // CTR combines the data with a key stream by XOR, so the same object encrypts and
            // decrypts, and the encrypt flag plays no part in this branch.
            typename CryptoPP::CTR_Mode<BlockCipher>::Encryption counter;
            counter.SetKeyWithIV(key.bytes, key.length, initialVector.bytes, initialVector.length);
            return runTransformation(counter, destination, source);
        }
        if (encrypt) {
            typename CryptoPP::CBC_Mode<BlockCipher>::Encryption chain;
            chain.SetKeyWithIV(key.bytes, key.length, initialVector.bytes, initialVector.length);
            return runTransformation(chain, destination, source);
        }
        // CBC needs a type of its own for this direction, because it runs the block cipher's
        // inverse and then removes the padding.
        typename CryptoPP::CBC_Mode<BlockCipher>::Decryption chain;
        chain.SetKeyWithIV(key.bytes, key.length, initialVector.bytes, initialVector.length);
        return runTransformation(chain, destination, source);
    });
}

template <typename Hash>
Result signWith(IStream* signature, IStream* privateKey, IStream* message)
{
    CryptoPP::RSA::PrivateKey key;
    // Decoded before the lock is taken, so a slow or broken key stream does not hold up other
    // users of the pool.
    loadKey(key, privateKey);
    typename CryptoPP::RSASS<CryptoPP::PKCS1v15, Hash>::Signer signer(key);
    SharedPool& shared = sharedPool();
    const std::lock_guard<std::mutex> hold(shared.lock);
    // The lock is held while the message is read as well, so other users of the pool wait for the
    // whole run, and the two streams must not call back into a pool operation on this thread. PKCS
    // #1 v1.5 signatures are deterministic; the library draws random bytes to blind the private
    // operation.
    runChain(message, new CryptoPP::SignerFilter(shared.pool, signer, new CryptoStreamSink(signature)));
    return kResultOk;
}

template <typename Hash>
Result verifyWith(IStream* message, IStream* publicKey, IStream* signature)
{
    CryptoPP::RSA::PublicKey key;
    loadKey(key, publicKey);
    typename CryptoPP::RSASS<CryptoPP::PKCS1v15, Hash>::Verifier verifier(key);
    StreamSource signatureSource(signature, true, nullptr);
    const std::size_t length = verifier.SignatureLength();
    // The signature was read whole into the source's queue, so this is its real size. A 2048-bit
    // key asks for exactly 256 bytes.
    if (signatureSource.MaxRetrievable() != length)
        return kResultInvalidArgument;
    CryptoPP::SecByteBlock bytes(length);
    if (signatureSource.Get(bytes, length) != length)
        return kResultFailed;
    // Without the flag for throwing, a mismatch becomes a result to ask for instead of an
    // exception, which guarded would report as kResultFailed.
    auto* filter = new CryptoPP::SignatureVerificationFilter(verifier, nullptr,
                                                             CryptoPP::SignatureVerificationFilter::SIGNATURE_AT_BEGIN);
    StreamSource pump(message, false, filter);
    // SIGNATURE_AT_BEGIN makes the filter take its first bytes as the signature, so these have to
    // go in before any of the message is pumped.
    filter->Put(bytes, length);
    pump.pumpInPieces();
    // The result is settled only by the message's end, and pump owns the filter, so it is read
    // after pumpInPieces and before pump goes out of scope.
    return filter->GetLastResult() ? kResultOk : kResultFalse;
}

}  // namespace

ICryptoService* CryptoService::instance()
{
    static CryptoService service;
    return &service;
}

Result CryptoService::queryInterface(const Iid& iid, void** object)
{
    // The cast below matters: the class has two bases, and the caller has to receive the address
    // of the ICryptoService part. Other identifiers are left to Object.
    if (object != nullptr && iid == kIidCryptoService) {
        retain();
        *object = static_cast<ICryptoService*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

const MetaClass& CryptoService::metaClass()
{
    // Naming the parent's record here makes sure it is built before this one.
    static const MetaClass record(&Object::metaClass(), &newCryptoService, "CryptoService", nullptr);
    return record;
}

const MetaClass& CryptoService::getMetaClass() const
{
    return metaClass();
}

Object* CryptoService::clone() const
{
    // The service has no fields of its own, so a new instance is a full copy. Null when memory
    // runs out.
    return newCryptoService();
}

Result CryptoService::generateRandom(CryptoBlock output)
{
    if (!holdsBytes(output))
        return kResultInvalidArgument;
    // Nothing to fill counts as success and does not touch the pool or its lock.
    if (output.length == 0)
        return kResultOk;
    return guarded([&] {
        SharedPool& shared = sharedPool();
        const std::lock_guard<std::mutex> hold(shared.lock);
        shared.pool.GenerateBlock(output.bytes, output.length);
        return kResultOk;
    });
}

Result CryptoService::md5(CryptoBlock digest, IStream* source, IProgressNotify* progress)
{
    return digestOf<CryptoPP::Weak::MD5>(digest, source, progress);
}

Result CryptoService::sha1(CryptoBlock digest, IStream* source, IProgressNotify* progress)
{
    return digestOf<CryptoPP::SHA1>(digest, source, progress);
}

Result CryptoService::sha256(CryptoBlock digest, IStream* source, IProgressNotify* progress)
{
    return digestOf<CryptoPP::SHA256>(digest, source, progress);
}

Result CryptoService::hmacSha1(IStream* destination, CryptoBlock key, IStream* source)
{
    return hmacOf<CryptoPP::SHA1>(destination, key, source);
}

Result CryptoService::hmacSha256(IStream* destination, CryptoBlock key, IStream* source)
{
    return hmacOf<CryptoPP::SHA256>(destination, key, source);
}

Result CryptoService::encryptAES(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                                 std::int32_t mode)
{
    return symmetric<CryptoPP::AES>(true, destination, key, initialVector, source, mode);
}

Result CryptoService::decryptAES(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                                 std::int32_t mode)
{
    return symmetric<CryptoPP::AES>(false, destination, key, initialVector, source, mode);
}

Result CryptoService::encryptBlowfish(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                                      std::int32_t mode)
{
    return symmetric<CryptoPP::Blowfish>(true, destination, key, initialVector, source, mode);
}

Result CryptoService::decryptBlowfish(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                                      std::int32_t mode)
{
    return symmetric<CryptoPP::Blowfish>(false, destination, key, initialVector, source, mode);
}

Result CryptoService::generateRSAKeyPair(IStream* privateKey, IStream* publicKey, std::int32_t modulusBits,
                                         CryptoBlock seed)
{
    if (privateKey == nullptr || publicKey == nullptr || !holdsBytes(seed))
        return kResultInvalidArgument;
    // Sizes the library would refuse, or spend minutes on.
    if (modulusBits <= 0 || static_cast<unsigned>(modulusBits) > kMaxModulusBits)
        return kResultFailed;
    return guarded([&] {
        CryptoPP::RandomPool pool;
        seedFreshPool(pool, seed);
        CryptoPP::RSA::PrivateKey key;
        // Finds the primes with the pool just seeded. A size too small for the library throws and
        // ends as kResultFailed, with neither stream written.
        key.Initialize(pool, static_cast<unsigned>(modulusBits), CryptoPP::Integer(kPublicExponent));
        CryptoStreamSink privateSink(privateKey);
        // The private key goes out first, so if writing the public key fails, the private one is
        // already in its stream.
        key.DEREncode(privateSink);
        // Copies just the modulus and the public exponent out of the private key. Encoding key
        // itself again would write the private form.
        const CryptoPP::RSA::PublicKey derived(key);
        CryptoStreamSink publicSink(publicKey);
        derived.DEREncode(publicSink);
        return kResultOk;
    });
}

Result CryptoService::encryptRSA(IStream* destination, IStream* publicKey, CryptoBlock seed, IStream* source)
{
    if (destination == nullptr || publicKey == nullptr || source == nullptr || !holdsBytes(seed))
        return kResultInvalidArgument;
    return guarded([&] {
        CryptoPP::RSA::PublicKey key;
        loadKey(key, publicKey);
        CryptoPP::RandomPool pool;
        seedFreshPool(pool, seed);
        CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor(key);
        // The filter gathers the whole source and encrypts it as one block at the end. OAEP with
        // SHA-1 takes 42 bytes of the modulus length, so a 2048-bit key carries at most 214 bytes;
        // a longer source throws and gives kResultFailed.
        runChain(source, new CryptoPP::PK_EncryptorFilter(pool, encryptor, new CryptoStreamSink(destination)));
        return kResultOk;
    });
}

Result CryptoService::decryptRSA(IStream* destination, IStream* privateKey, IStream* source)
{
    if (destination == nullptr || privateKey == nullptr || source == nullptr)
        return kResultInvalidArgument;
    return guarded([&] {
        CryptoPP::RSA::PrivateKey key;
        loadKey(key, privateKey);
        CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(key);
        // A ciphertext is exactly one modulus long.
        if (streamLength(*source) != static_cast<std::int64_t>(decryptor.FixedCiphertextLength()))
            return kResultFailed;
        SharedPool& shared = sharedPool();
        const std::lock_guard<std::mutex> hold(shared.lock);
        // The plaintext reaches the destination only after the whole block is decrypted and its
        // padding accepted, so a rejected ciphertext writes nothing.
        runChain(source, new CryptoPP::PK_DecryptorFilter(shared.pool, decryptor, new CryptoStreamSink(destination)));
        return kResultOk;
    });
}

Result CryptoService::sign(IStream* signature, IStream* privateKey, IStream* message, std::int32_t digestKind)
{
    if (digestKind != kDigestSHA1 && digestKind != kDigestSHA256)
        return kResultInvalidArgument;
    if (signature == nullptr || privateKey == nullptr || message == nullptr)
        return kResultInvalidArgument;
    return guarded([&] {
        // The hash is a template argument of the signer, so the run-time code picks between two
        // instantiations. The check above leaves just these two values.
        return digestKind == kDigestSHA1 ? signWith<CryptoPP::SHA1>(signature, privateKey, message)
                                         : signWith<CryptoPP::SHA256>(signature, privateKey, message);
    });
}

Result CryptoService::verify(IStream* message, IStream* publicKey, IStream* signature, std::int32_t digestKind)
{
    if (digestKind != kDigestSHA1 && digestKind != kDigestSHA256)
        return kResultInvalidArgument;
    if (message == nullptr || publicKey == nullptr || signature == nullptr)
        return kResultInvalidArgument;
    return guarded([&] {
        return digestKind == kDigestSHA1 ? verifyWith<CryptoPP::SHA1>(message, publicKey, signature)
                                         : verifyWith<CryptoPP::SHA256>(message, publicKey, signature);
    });
}

Object* newCryptoService()
{
    return new (std::nothrow) CryptoService;
}

}  // namespace Zyn
