#include "cloud/crypto/cipher.h"

#include "cloud/base/attributes.h"
#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/crypto/crypto_key_store.h"
#include "cloud/crypto/crypto_service.h"

#include <new>

namespace Zyn {

Cipher::Cipher(const Cipher& other)
    : StorableObject(), algorithm(other.algorithm), mode(other.mode), initialVector(other.initialVector),
      secretKey(other.secretKey)
{}

Cipher::~Cipher()
{
    CryptoKeyStore::zeroBytes(secretKey);
}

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

namespace {

// The service reads the material's bytes in place and never writes them.
CryptoBlock blockOf(const Material& material)
{
    return CryptoBlock{const_cast<std::uint8_t*>(material.bytes()), static_cast<std::uint32_t>(material.size())};
}

}  // namespace

bool Cipher::encrypt(IStream& destination, IStream& source) const
{
    if (algorithm != kCipherAES && algorithm != kCipherBlowfish)
        return false;
    ICryptoService* service = CryptoService::instance();
    const CryptoBlock key = blockOf(secretKey);
    const CryptoBlock vector = blockOf(initialVector);
    const Result result = algorithm == kCipherAES ? service->encryptAES(&destination, key, vector, &source, mode)
                                                  : service->encryptBlowfish(&destination, key, vector, &source, mode);
    return result == kResultOk;
}

bool Cipher::decrypt(IStream& destination, IStream& source) const
{
    if (algorithm != kCipherAES && algorithm != kCipherBlowfish)
        return false;
    ICryptoService* service = CryptoService::instance();
    const CryptoBlock key = blockOf(secretKey);
    const CryptoBlock vector = blockOf(initialVector);
    const Result result = algorithm == kCipherAES ? service->decryptAES(&destination, key, vector, &source, mode)
                                                  : service->decryptBlowfish(&destination, key, vector, &source, mode);
    return result == kResultOk;
}

bool Cipher::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    algorithm = attributes.getInt("algorithm");
    mode = attributes.getInt("mode");
    attributes.restoreObject("initialVector", initialVector);
    attributes.restoreObject("secretKey", secretKey);
    return true;
}

bool Cipher::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    attributes.setInt("algorithm", algorithm);
    attributes.setInt("mode", mode);
    attributes.storeObject("initialVector", const_cast<Material*>(&initialVector), false);
    attributes.storeObject("secretKey", const_cast<Material*>(&secretKey), false);
    return true;
}

Object* newCipher()
{
    return new (std::nothrow) Cipher;
}

}  // namespace Zyn
