// Cipher settings and their keys from the key store.
#include "cloud/base/meta_class.h"
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_key_store.h"
#include "cloud/crypto/crypto_service.h"
#include "crypto_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace cipher_test {

using namespace Zyn;

// The length goes beside the pointer, so a zero byte inside the text reaches the Material like the
// others; the storage test's key begins with one.
Material bytesOf(const std::string& text)
{
    return Material(text.data(), static_cast<std::int32_t>(text.size()));
}

// Built from pointer and size, not up to the first zero byte, so a comparison also catches a
// Material that is too long or too short.
std::string textOf(const Material& material)
{
    return std::string(reinterpret_cast<const char*>(material.bytes()), static_cast<std::size_t>(material.size()));
}

class CloudCipher : public testing::Test {
protected:
    // The key store is one object for the whole process and refuses a second key of the same name
    // and kind. Clearing it after each test of this fixture keeps one test's names from blocking
    // or feeding the next.
    ~CloudCipher() override { CryptoKeyStore::instance().removeAll(); }
};

// A load succeeds when both the vector and the key are found under the name. One Cipher goes
// through three loads in a row, so each failed load also shows what becomes of the values loaded
// before it.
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
    // A failed load is not rolled back: the vector it found has replaced "vector-1", while the key
    // is emptied. A caller that ignores the false result holds half a cipher.
    EXPECT_EQ(textOf(cipher.initialVector), "vector-2");
    EXPECT_EQ(cipher.secretKey.size(), 0);

    EXPECT_FALSE(cipher.loadFromKeyStore(String("absent")));
    EXPECT_EQ(cipher.initialVector.size(), 0);
    EXPECT_EQ(cipher.secretKey.size(), 0);
}

// The identifier alone can't tell these two names apart, so the store has to compare the names as
// well; otherwise a load for one name would hand out the other's key.
TEST_F(CloudCipher, NamesOfOneHashNeverShareAKey)
{
    // Found by a search over short names: their hashes differ only in the
    // top bit, which the identifier clears.
    const std::string first = "MiJm";
    const std::string second = "abxok";
    // The XOR leaves just the bits in which the two hashes differ. This check and the next guard
    // the premise: if the hash function changed, the rest could pass without testing a collision.
    ASSERT_EQ(hashClassName(first.c_str()) ^ hashClassName(second.c_str()), 0x80000000u);
    ASSERT_EQ(CryptoKeyStore::keyIdentifier(first.c_str()), CryptoKeyStore::keyIdentifier(second.c_str()));

    CryptoKeyStore& store = CryptoKeyStore::instance();
    store.addKey(first.c_str(), kKeyKindInitialVector, bytesOf("first vector"));
    store.addKey(first.c_str(), kKeyKindSecretKey, bytesOf("first key"));
    Cipher cipher;
    // Only the first name has keys yet, so finding one here would mean a match by identifier.
    EXPECT_FALSE(cipher.loadFromKeyStore(String(second.c_str())));
    EXPECT_EQ(cipher.secretKey.size(), 0);

    // Neither add may count as a duplicate of the first name's entry of the same kind. The key
    // goes in before the vector, the reverse of the first name's order.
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

    // Checked after the copy was changed and released, so buffers shared between the two would
    // show here as changed or freed bytes.
    EXPECT_EQ(cipher.algorithm, 3);
    EXPECT_EQ(textOf(cipher.secretKey), "key");
    EXPECT_EQ(textOf(cipher.initialVector), "vector");
}

using crypto_test::Bytes;

// A cipher of the algorithm with a key and vector of the given lengths.
Cipher cipherOf(std::int32_t algorithm, std::int32_t mode, std::size_t vectorLength, std::size_t keyLength = 16)
{
    Cipher cipher;
    cipher.algorithm = algorithm;
    cipher.mode = mode;
    cipher.initialVector.assignBytes(bytesOf(std::string(vectorLength, 'v')));
    // The fill letters are fixed, so two calls with the same arguments give ciphers that can undo
    // each other's work; a test that needs another key overwrites it afterwards.
    cipher.secretKey.assignBytes(bytesOf(std::string(keyLength, 'k')));
    return cipher;
}

// Fails the test on any call but the three root ones.
class UntouchableStream final : public IStream {
public:
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // The stream lives on the test's stack, so the counts are constants and release() deletes
    // nothing.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    std::int32_t read(void*, std::int32_t) override { return touched(); }
    std::int32_t write(const void*, std::int32_t) override { return touched(); }
    std::int64_t tell() override { return touched(); }
    bool isSeekable() override { return touched() != 0; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return touched(); }

private:
    static int touched()
    {
        // ADD_FAILURE records the failure without leaving the function, so callers still need a
        // value: -1 goes out through read, write, tell and seek, and makes isSeekable() true.
        ADD_FAILURE() << "stream touched";
        return -1;
    }
};

// CBC pads even an empty source: it becomes one block of pure padding, 16 bytes for AES and 8 for
// Blowfish, which the decryption must strip down to nothing again. CTR adds no padding, so 0 bytes
// stay 0.
TEST(CloudCipherTransform, AnEmptySourceGivesNothingInCtrAndOneBlockInCbc)
{
    struct Case {
        std::int32_t algorithm;
        std::int32_t mode;
        std::size_t vector;
        std::int32_t written;
    };
    const Case cases[] = {
        {kCipherAES, kCipherModeCTR, 16, 0},
        {kCipherAES, kCipherModeCBC, 16, 16},
        {kCipherBlowfish, kCipherModeCTR, 8, 0},
        {kCipherBlowfish, kCipherModeCBC, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.algorithm << " " << c.mode);
        const Cipher cipher = cipherOf(c.algorithm, c.mode, c.vector);
        Bytes empty;
        Bytes target;
        EXPECT_TRUE(cipher.encrypt(*target, *empty));
        EXPECT_EQ(target->getSize(), c.written);
        Bytes back;
        target.rewind();
        EXPECT_TRUE(cipher.decrypt(*back, *target));
        EXPECT_EQ(back->getSize(), 0);
    }
}

TEST(CloudCipherTransform, SixteenBytesOfAesCbcBecomeThirtyTwoAndComeBack)
{
    const Cipher cipher = cipherOf(kCipherAES, kCipherModeCBC, 16);
    Bytes plain("sixteen bytes!!!");
    // Right after writing the source stands at its end: it is read from its start.
    plain->seek(0, kSeekEnd);
    Bytes encrypted;
    ASSERT_TRUE(cipher.encrypt(*encrypted, *plain));
    // The text fills exactly one block, so the padding takes another whole one: (16 / 16 + 1) * 16
    // = 32.
    EXPECT_EQ(encrypted->getSize(), 32);
    EXPECT_NE(encrypted.bytes().substr(0, 16), "sixteen bytes!!!");
    Bytes back;
    ASSERT_TRUE(cipher.decrypt(*back, *encrypted));
    EXPECT_EQ(back.bytes(), "sixteen bytes!!!");

    // The other key does not undo it: its padding comes out wrong (or, once
    // in 256 times, right with other bytes).
    Cipher other = cipherOf(kCipherAES, kCipherModeCBC, 16);
    other.secretKey.assignBytes(bytesOf(std::string(16, 'o')));
    Bytes wrong;
    EXPECT_FALSE(other.decrypt(*wrong, *encrypted) && wrong.bytes() == "sixteen bytes!!!");
}

// Each row breaks one rule: the vector is one block long (16 bytes for AES, 8 for Blowfish), the
// key has 16 bytes, and the mode is CTR or CBC.
TEST(CloudCipherTransform, WrongLengthsAndAlgorithmsAreRefusedWithNothingWritten)
{
    struct Case {
        std::int32_t algorithm;
        std::int32_t mode;
        std::size_t vector;
        std::size_t key;
    };
    const Case cases[] = {
        {kCipherAES, kCipherModeCBC, 8, 16},
        {kCipherBlowfish, kCipherModeCBC, 16, 16},
        {kCipherAES, kCipherModeCTR, 16, 32},
        {kCipherBlowfish, kCipherModeCTR, 8, 32},
        {kCipherAES, 2, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.algorithm << " " << c.mode << " " << c.vector << " " << c.key);
        const Cipher cipher = cipherOf(c.algorithm, c.mode, c.vector, c.key);
        // Sixteen bytes are whole blocks for either algorithm, so no decryption is refused merely
        // for the length of its source.
        Bytes plain("some plain bytes");
        Bytes target;
        EXPECT_FALSE(cipher.encrypt(*target, *plain));
        EXPECT_FALSE(cipher.decrypt(*target, *plain));
        EXPECT_EQ(target->getSize(), 0);
    }
    // Algorithm 2 reads and writes nothing at all.
    const Cipher unknown = cipherOf(2, kCipherModeCBC, 16);
    // An empty target would not reveal that the source was read or moved; these streams report
    // that too.
    UntouchableStream source;
    UntouchableStream destination;
    EXPECT_FALSE(unknown.encrypt(destination, source));
    EXPECT_FALSE(unknown.decrypt(destination, source));
}

TEST(CloudCipherTransform, BadPaddingIsRefused)
{
    const Cipher cipher = cipherOf(kCipherBlowfish, kCipherModeCBC, 8);
    // Eight plain bytes ending in 9: a pad count above the block length.
    Cipher raw = cipherOf(kCipherBlowfish, kCipherModeCBC, 8);
    Bytes plain(std::string(7, 'p') + "\x09");
    Bytes padded;
    ASSERT_TRUE(raw.encrypt(*padded, *plain));
    ASSERT_EQ(padded->getSize(), 16);
    // CBC deciphers a block from itself and the one before it, so the first 8 bytes remain
    // readable alone. They give seven 'p' and a 9, which now stands where the pad count is read,
    // and 9 exceeds the block's 8 bytes.
    Bytes cut(padded.bytes().substr(0, 8));
    Bytes target;
    EXPECT_FALSE(cipher.decrypt(*target, *cut));
}

TEST(CloudCipherStorage, SaveAndLoadKeepAllFourFields)
{
    Cipher cipher = cipherOf(kCipherBlowfish, kCipherModeCBC, 8);
    // The first byte is 0, so the literal needs its length of 4, or the string would be empty.
    // With the 12 bytes of text the key has the required 16, and it must survive storage as bytes,
    // not as text.
    cipher.secretKey.assignBytes(bytesOf(std::string("\x00\x01\xfe\xff", 4) + "key bytes!!!"));
    Attributes list;
    Storage storage(list);
    ASSERT_TRUE(cipher.save(storage));
    EXPECT_EQ(list.getInt("algorithm"), kCipherBlowfish);
    EXPECT_EQ(list.getInt("mode"), kCipherModeCBC);
    EXPECT_TRUE(list.contains("initialVector"));
    EXPECT_TRUE(list.contains("secretKey"));

    Cipher loaded;
    ASSERT_TRUE(loaded.load(storage));
    EXPECT_EQ(loaded.algorithm, kCipherBlowfish);
    EXPECT_EQ(loaded.mode, kCipherModeCBC);
    EXPECT_TRUE(loaded.initialVector.equals(cipher.initialVector));
    EXPECT_TRUE(loaded.secretKey.equals(cipher.secretKey));
    EXPECT_EQ(loaded.secretKey.size(), 16);

    // The loaded cipher works like the saved one.
    Bytes plain("round trip");
    Bytes encrypted;
    ASSERT_TRUE(cipher.encrypt(*encrypted, *plain));
    Bytes back;
    ASSERT_TRUE(loaded.decrypt(*back, *encrypted));
    EXPECT_EQ(back.bytes(), "round trip");
}

TEST(CloudCipherStorage, AnEmptyListLeavesTheDefaultsAndMissingMaterialsStay)
{
    Attributes empty;
    Storage storage(empty);
    Cipher fresh;
    EXPECT_TRUE(fresh.load(storage));
    EXPECT_EQ(fresh.algorithm, 0);
    EXPECT_EQ(fresh.mode, 0);
    EXPECT_EQ(fresh.secretKey.size(), 0);

    Cipher held = cipherOf(kCipherBlowfish, kCipherModeCBC, 8);
    Attributes numbers;
    numbers.setInt("mode", 0);
    // The held cipher starts as Blowfish. An algorithm stored as text that is no number becomes 0
    // instead of leaving the old value, and load() still returns true; the materials, absent from
    // the list, keep their bytes.
    numbers.setString("algorithm", String("not a number"));
    Storage partial(numbers);
    EXPECT_TRUE(held.load(partial));
    EXPECT_EQ(held.algorithm, 0);
    EXPECT_EQ(textOf(held.secretKey), std::string(16, 'k'));
    EXPECT_EQ(textOf(held.initialVector), std::string(8, 'v'));
}

TEST_F(CloudCipher, KeysFromTheStoreEncrypt)
{
    CryptoKeyStore& store = CryptoKeyStore::instance();
    store.addKey("service key", kKeyKindInitialVector, bytesOf(std::string(16, 'i')));
    store.addKey("service key", kKeyKindSecretKey, bytesOf(std::string(16, 's')));
    Cipher cipher;
    ASSERT_TRUE(cipher.loadFromKeyStore(String("service key")));
    Bytes plain("from the store");
    Bytes encrypted;
    ASSERT_TRUE(cipher.encrypt(*encrypted, *plain));
    // Nothing here sets an algorithm or mode. The 14 characters give 14 bytes, as CTR does; CBC
    // would give 16.
    EXPECT_EQ(encrypted->getSize(), 14);
    // The same key and vector under an explicit AES and CTR must give the same bytes. The empty
    // vector is replaced before use.
    const Cipher direct = cipherOf(kCipherAES, kCipherModeCTR, 0);
    Cipher same = direct;
    same.initialVector.assignBytes(bytesOf(std::string(16, 'i')));
    same.secretKey.assignBytes(bytesOf(std::string(16, 's')));
    Bytes again;
    plain.rewind();
    ASSERT_TRUE(same.encrypt(*again, *plain));
    EXPECT_EQ(again.bytes(), encrypted.bytes());
}

}  // namespace cipher_test
