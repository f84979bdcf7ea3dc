#include "cloud/crypto/cipher.h"

#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/crypto/crypto_key_store.h"

#include <new>

namespace Zyn {

Cipher::Cipher(const Cipher& other)
    : StorableObject(), algorithm(other.algorithm), mode(other.mode), initialVector(other.initialVector),
      secretKey(other.secretKey)
{}

MetaClass& Cipher::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newCipher, "Cipher", nullptr);
    return record;
}

const MetaClass& Cipher::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Cipher::getMetaClass() const
{
    return metaClass();
}

Object* Cipher::clone() const
{
    return new (std::nothrow) Cipher(*this);
}

bool Cipher::loadFromKeyStore(const String& id)
{
    CryptoKeyStore& store = CryptoKeyStore::instance();
    CString name;
    name.assign(id);
    initialVector.empty();
    const bool vectorFound = store.findKey(name.chars(), kKeyKindInitialVector, initialVector);
    secretKey.empty();
    const bool keyFound = store.findKey(name.chars(), kKeyKindSecretKey, secretKey);
    return vectorFound && keyFound;
}

Object* newCipher()
{
    return new (std::nothrow) Cipher;
}

}  // namespace Zyn
