#pragma once
// Zyn::Cipher: the storable settings of a symmetric cipher: algorithm and
// mode codes, the initial vector and the secret key, which can be filled
// from the key store by name. One thread at a time per object.

#include "cloud/io/material.h"
#include "cloud/io/storable_object.h"

#include <cstdint>

namespace Zyn {

class String;

// Kinds of key store entries.
inline constexpr std::int32_t kKeyKindInitialVector = 1;
inline constexpr std::int32_t kKeyKindSecretKey = 2;

class Cipher : public StorableObject {
public:
    Cipher() = default;
    // The same codes and copies of both materials.
    Cipher(const Cipher& other);

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // Empties both materials, then fills each from the store's entry of the
    // name (kind 1 the vector, kind 2 the key); true only when both were
    // found. A missing entry leaves its material empty.
    bool loadFromKeyStore(const String& id);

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
