// Cipher settings and their keys from the key store.
#include "cloud/base/meta_class.h"
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_key_store.h"

#include <gtest/gtest.h>

#include <string>

namespace cipher_test {

using namespace Zyn;

Material bytesOf(const std::string& text)
{
    return Material(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string textOf(const Material& material)
{
    return std::string(reinterpret_cast<const char*>(material.bytes()), static_cast<std::size_t>(material.size()));
}

class CloudCipher : public testing::Test {
protected:
    ~CloudCipher() override { CryptoKeyStore::instance().removeAll(); }
};

TEST_F(CloudCipher, LoadsBothMaterialsOrSaysWhichIsMissing)
{
    CryptoKeyStore& store = CryptoKeyStore::instance();
    store.addKey("complete", kKeyKindInitialVector, bytesOf("vector-1"));
    store.addKey("complete", kKeyKindSecretKey, bytesOf("key-1"));
    store.addKey("vector only", kKeyKindInitialVector, bytesOf("vector-2"));

    Cipher cipher;
    EXPECT_TRUE(cipher.loadFromKeyStore(String("complete")));
    EXPECT_EQ(textOf(cipher.initialVector), "vector-1");
    EXPECT_EQ(textOf(cipher.secretKey), "key-1");

    // The old key does not survive a load that finds none.
    EXPECT_FALSE(cipher.loadFromKeyStore(String("vector only")));
    EXPECT_EQ(textOf(cipher.initialVector), "vector-2");
    EXPECT_EQ(cipher.secretKey.size(), 0);

    EXPECT_FALSE(cipher.loadFromKeyStore(String("absent")));
    EXPECT_EQ(cipher.initialVector.size(), 0);
    EXPECT_EQ(cipher.secretKey.size(), 0);
}

TEST_F(CloudCipher, NamesOfOneHashNeverShareAKey)
{
    // Found by a search over short names: their hashes differ only in the
    // top bit, which the identifier clears.
    const std::string first = "MiJm";
    const std::string second = "abxok";
    ASSERT_EQ(hashClassName(first.c_str()) ^ hashClassName(second.c_str()), 0x80000000u);
    ASSERT_EQ(CryptoKeyStore::keyIdentifier(first.c_str()), CryptoKeyStore::keyIdentifier(second.c_str()));

    CryptoKeyStore& store = CryptoKeyStore::instance();
    store.addKey(first.c_str(), kKeyKindInitialVector, bytesOf("first vector"));
    store.addKey(first.c_str(), kKeyKindSecretKey, bytesOf("first key"));
    Cipher cipher;
    EXPECT_FALSE(cipher.loadFromKeyStore(String(second.c_str())));
    EXPECT_EQ(cipher.secretKey.size(), 0);

    store.addKey(second.c_str(), kKeyKindSecretKey, bytesOf("second key"));
    store.addKey(second.c_str(), kKeyKindInitialVector, bytesOf("second vector"));
    EXPECT_TRUE(cipher.loadFromKeyStore(String(second.c_str())));
    EXPECT_EQ(textOf(cipher.secretKey), "second key");
    EXPECT_TRUE(cipher.loadFromKeyStore(String(first.c_str())));
    EXPECT_EQ(textOf(cipher.secretKey), "first key");
}

TEST_F(CloudCipher, AChangedCloneLeavesTheOriginal)
{
    Cipher cipher;
    cipher.algorithm = 3;
    cipher.mode = 2;
    cipher.initialVector.assignBytes(bytesOf("vector"));
    cipher.secretKey.assignBytes(bytesOf("key"));

    auto* copy = static_cast<Cipher*>(cipher.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isClass(Cipher::metaClass()));
    EXPECT_EQ(copy->algorithm, 3);
    EXPECT_EQ(copy->mode, 2);
    EXPECT_EQ(textOf(copy->secretKey), "key");
    copy->algorithm = 9;
    copy->secretKey.assignBytes(bytesOf("changed"));
    copy->initialVector.empty();
    copy->release();

    EXPECT_EQ(cipher.algorithm, 3);
    EXPECT_EQ(textOf(cipher.secretKey), "key");
    EXPECT_EQ(textOf(cipher.initialVector), "vector");
}

}  // namespace cipher_test
