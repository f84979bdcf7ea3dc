#pragma once
// Zyn::Cipher: a symmetric cipher as a storable value: algorithm and mode
// codes, the initial vector and the secret key, which can be filled from the
// key store by name. Encrypting and decrypting go through the crypto
// service, a fresh transform each call. One thread at a time per object.

#include "cloud/io/material.h"
#include "cloud/io/storable_object.h"

#include <cstdint>

namespace Zyn {

class IStream;
class String;

// Algorithm codes.
inline constexpr std::int32_t kCipherAES = 0;
inline constexpr std::int32_t kCipherBlowfish = 1;

// Kinds of key store entries.
inline constexpr std::int32_t kKeyKindInitialVector = 1;
inline constexpr std::int32_t kKeyKindSecretKey = 2;

class Cipher : public StorableObject {
public:
    Cipher() = default;
    // The same codes and copies of both materials.
    Cipher(const Cipher& other);
    // The key's bytes are zeroed.
    ~Cipher() override;

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // Empties both materials, then fills each from the store's entry of the
    // name (kind 1 the vector, kind 2 the key); true only when both were
    // found. A missing entry leaves its material empty.
    bool loadFromKeyStore(const String& id);

    // The whole source (from its first byte) into the destination at its
    // position; true when the service answered kResultOk. An unknown
    // algorithm: false, neither stream touched. On false the destination
    // may hold part of the output, which the caller discards.
    bool encrypt(IStream& destination, IStream& source) const;
    bool decrypt(IStream& destination, IStream& source) const;

    // "algorithm", "mode" and the two materials as nested lists
    // ("initialVector", "secretKey"); a missing material is left as it was.
    // Both always succeed.
    using StorableObject::load;
    using StorableObject::save;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    std::int32_t algorithm = 0;
    std::int32_t mode = 0;
    // Declared in this order so that the secret key is destroyed first.
    Material initialVector;
    Material secretKey;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

Object* newCipher();

}  // namespace Zyn
