#pragma once
// Zyn::CryptoService: the framework's one door to cryptography: random
// bytes, digests of streams, HMAC, AES-128 and Blowfish in CTR or CBC mode,
// RSA key pairs, RSA-OAEP and PKCS #1 v1.5 signatures. Callers pass
// framework streams, byte blocks and codes and get result codes; no library
// type or exception leaves it. Transforms read their source from its first
// byte and write at the destination's position; digests read from the
// source's position. Any thread; random bytes, RSA decryption and signing
// share one pool, taken in turn.

#include "cloud/base/object.h"
#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class IProgressNotify;
class IStream;

inline constexpr Iid kIidCryptoService = iidFromText("{B7EC4A26-344C-479D-B3DD-B9820D6D093A}");

// Chaining modes.
inline constexpr std::int32_t kCipherModeCTR = 0;
inline constexpr std::int32_t kCipherModeCBC = 1;

// Digest kinds of signatures.
inline constexpr std::int32_t kDigestSHA1 = 0;
inline constexpr std::int32_t kDigestSHA256 = 1;

// A view of bytes the caller owns: read for keys, vectors and seeds,
// written for random bytes and digests (which need the exact length).
struct CryptoBlock {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
};

// The service's operations, in their slot order. Wrong lengths, modes and
// digest kinds: kResultInvalidArgument, nothing written; any failure of the
// transform (a key that does not decode, bad padding, a stream that fails):
// kResultFailed, with what was written before it left in the destination.
class ICryptoService : public IUnknown {
public:
    virtual Result generateRandom(CryptoBlock output) = 0;
    // The digest of the source from its position to its end. With a
    // progress interface, every 65,536 bytes or so: progress -1 and the
    // question whether to stop (kResultAborted, 0x80004004, of the virtual
    // file system; the digest not written).
    virtual Result md5(CryptoBlock digest, IStream* source, IProgressNotify* progress) = 0;
    virtual Result sha1(CryptoBlock digest, IStream* source, IProgressNotify* progress) = 0;
    virtual Result sha256(CryptoBlock digest, IStream* source, IProgressNotify* progress) = 0;
    // The raw 20- or 32-byte MAC, keyed with the whole key block.
    virtual Result hmacSha1(IStream* destination, CryptoBlock key, IStream* source) = 0;
    virtual Result hmacSha256(IStream* destination, CryptoBlock key, IStream* source) = 0;
    // Key 16 bytes, vector 16; CBC pads by PKCS #7.
    virtual Result encryptAES(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                              std::int32_t mode) = 0;
    virtual Result decryptAES(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                              std::int32_t mode) = 0;
    // Key 16 bytes, vector 8.
    virtual Result encryptBlowfish(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                                   std::int32_t mode) = 0;
    virtual Result decryptBlowfish(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                                   std::int32_t mode) = 0;
    // Public exponent 17; the private key as DER PKCS #8, the public key as
    // DER X.509 SubjectPublicKeyInfo. The seed is mixed into a fresh pool.
    virtual Result generateRSAKeyPair(IStream* privateKey, IStream* publicKey, std::int32_t modulusBits,
                                      CryptoBlock seed) = 0;
    // RSAES-OAEP with SHA-1 and MGF1.
    virtual Result encryptRSA(IStream* destination, IStream* publicKey, CryptoBlock seed, IStream* source) = 0;
    virtual Result decryptRSA(IStream* destination, IStream* privateKey, IStream* source) = 0;
    // RSASSA-PKCS1-v1_5 over SHA-1 (kDigestSHA1) or SHA-256 (kDigestSHA256).
    virtual Result sign(IStream* signature, IStream* privateKey, IStream* message, std::int32_t digestKind) = 0;
    // kResultOk valid, kResultFalse not; a signature stream that does not
    // hold exactly the modulus length: kResultInvalidArgument.
    virtual Result verify(IStream* message, IStream* publicKey, IStream* signature, std::int32_t digestKind) = 0;

protected:
    ~ICryptoService() = default;
};

class CryptoService final : public Object, public ICryptoService {
public:
    CryptoService() = default;

    // The process-wide service, made on first use; not retained, never null.
    static ICryptoService* instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    Object* clone() const override;
    static const MetaClass& metaClass();

    Result generateRandom(CryptoBlock output) override;
    Result md5(CryptoBlock digest, IStream* source, IProgressNotify* progress) override;
    Result sha1(CryptoBlock digest, IStream* source, IProgressNotify* progress) override;
    Result sha256(CryptoBlock digest, IStream* source, IProgressNotify* progress) override;
    Result hmacSha1(IStream* destination, CryptoBlock key, IStream* source) override;
    Result hmacSha256(IStream* destination, CryptoBlock key, IStream* source) override;
    Result encryptAES(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                      std::int32_t mode) override;
    Result decryptAES(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                      std::int32_t mode) override;
    Result encryptBlowfish(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                           std::int32_t mode) override;
    Result decryptBlowfish(IStream* destination, CryptoBlock key, CryptoBlock initialVector, IStream* source,
                           std::int32_t mode) override;
    Result generateRSAKeyPair(IStream* privateKey, IStream* publicKey, std::int32_t modulusBits,
                              CryptoBlock seed) override;
    Result encryptRSA(IStream* destination, IStream* publicKey, CryptoBlock seed, IStream* source) override;
    Result decryptRSA(IStream* destination, IStream* privateKey, IStream* source) override;
    Result sign(IStream* signature, IStream* privateKey, IStream* message, std::int32_t digestKind) override;
    Result verify(IStream* message, IStream* publicKey, IStream* signature, std::int32_t digestKind) override;
};

Object* newCryptoService();

}  // namespace Zyn
