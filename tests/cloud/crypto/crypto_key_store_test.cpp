/*
 * Exercises the process-wide key store through additions, lookups and removals of entries
 * addressed by a name and a kind number. The fixture's tests share that one store and empty it
 * when they end, so names can be reused. Results tell the refusals apart: failed for a duplicate
 * or a missing key, invalid argument for null data with a length, and false for a removal that
 * found nothing.
 */
#include "cloud/crypto/crypto_key_store.h"

#include <gtest/gtest.h>

#include <string>

namespace crypto_key_store_test {

using namespace Zyn;

Material bytesOf(const std::string& text)
{
    return Material(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string textOf(const Material& material)
{
    return std::string(reinterpret_cast<const char*>(material.bytes()), static_cast<std::size_t>(material.size()));
}

class KeyStore : public testing::Test {
protected:
    // Runs even after a failed ASSERT, so a key left behind can't turn a later test's addKey into
    // a duplicate.
    ~KeyStore() override { store.removeAll(); }
    CryptoKeyStore& store = CryptoKeyStore::instance();
};

TEST_F(KeyStore, ADuplicateIsRefusedAndTheFirstBytesKept)
{
    EXPECT_EQ(store.addKey("service", 1, bytesOf("first")), kResultOk);
    EXPECT_EQ(store.addKeyData("service", 1, "second", 6), kResultFailed);
    EXPECT_EQ(store.addKeyData("service", 2, "other", 5), kResultOk);
    // Filled beforehand: a successful lookup must replace the contents, while the failed one for
    // kind 3 below must leave them alone.
    Material found = bytesOf("untouched");
    ASSERT_EQ(store.getKey(found, "service", 1), kResultOk);
    EXPECT_EQ(textOf(found), "first");
    ASSERT_EQ(store.getKey(found, "service", 2), kResultOk);
    EXPECT_EQ(textOf(found), "other");

    Material missing = bytesOf("untouched");
    EXPECT_EQ(store.getKey(missing, "service", 3), kResultFailed);
    EXPECT_EQ(textOf(missing), "untouched");
    EXPECT_EQ(store.addKeyData("bad", 1, nullptr, 4), kResultInvalidArgument);
}

TEST_F(KeyStore, RemoveKeysTakesEveryKindOfTheNameOnly)
{
    store.addKey("client", 1, bytesOf("vector"));
    store.addKey("client", 2, bytesOf("key"));
    store.addKey("neighbour", 1, bytesOf("kept"));
    EXPECT_EQ(store.removeKeys("client"), kResultOk);
    EXPECT_EQ(store.removeKeys("client"), kResultFalse);
    Material found;
    EXPECT_EQ(store.getKey(found, "client", 1), kResultFailed);
    EXPECT_EQ(store.getKey(found, "client", 2), kResultFailed);
    ASSERT_EQ(store.getKey(found, "neighbour", 1), kResultOk);
    EXPECT_EQ(textOf(found), "kept");

    EXPECT_EQ(store.removeKey("neighbour", 2), kResultFalse);
    EXPECT_EQ(store.removeKey("neighbour", 1), kResultOk);
    EXPECT_EQ(store.removeKey("neighbour", 1), kResultFalse);
    // A removed key can be added again.
    EXPECT_EQ(store.addKey("client", 1, bytesOf("new")), kResultOk);
}

TEST_F(KeyStore, NamesDifferInCase)
{
    store.addKey("a", 1, bytesOf("lower"));
    EXPECT_EQ(store.addKey("A", 1, bytesOf("upper")), kResultOk);
    Material found;
    ASSERT_EQ(store.getKey(found, "A", 1), kResultOk);
    EXPECT_EQ(textOf(found), "upper");
    ASSERT_EQ(store.getKey(found, "a", 1), kResultOk);
    EXPECT_EQ(textOf(found), "lower");
}

TEST(KeyBytes, ZeroingClearsEveryByteInPlace)
{
    Material material = bytesOf("secret key bytes");
    const std::uint8_t* before = material.bytes();
    CryptoKeyStore::zeroBytes(material);
    // The same address means the secret itself was overwritten, not swapped for a zeroed buffer
    // while the old bytes stay in memory.
    EXPECT_EQ(material.bytes(), before);
    EXPECT_EQ(textOf(material), std::string(16, '\0'));
    // Zeroing an empty material is allowed and leaves it empty.
    Material empty;
    CryptoKeyStore::zeroBytes(empty);
    EXPECT_EQ(empty.size(), 0);
}

}  // namespace crypto_key_store_test
