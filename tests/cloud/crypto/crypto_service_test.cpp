// The crypto service: published vectors, the length and mode refusals,
// where each operation starts reading, progress and cancel, and RSA keys,
// signatures and OAEP within the service.
#include "cloud/base/file_system.h"
#include "cloud/base/meta_class.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/system/virtual_file_system.h"
#include "crypto_bytes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace crypto_service_test {

using namespace Zyn;
using crypto_test::blockOf;
using crypto_test::Bytes;
using crypto_test::fromHex;
using crypto_test::toHex;

// The tests work through the interface of the one shared instance, which they don't own and so
// never release.
ICryptoService& service()
{
    return *CryptoService::instance();
}

// Counts reports and answers "cancelled" from the report given on.
class CountingProgress final : public IProgressNotify {
public:
    // With 0 it never cancels; with n, isCanceled() is true from the n-th report on.
    // CountingProgress(1) therefore lets one report through before the operation is told to stop.
    explicit CountingProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    Result queryInterface(const Iid&, void**) override { return kResultNoInterface; }
    // Instances live on a test's stack, so the counts are constants and release() frees nothing.
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
    void beginProgress() override {}
    void endProgress() override {}
    void setProgress(double fraction) override
    {
        ++reports;
        lastFraction = fraction;
    }
    bool isCanceled() override { return m_cancelAt != 0 && reports >= m_cancelAt; }

    int reports = 0;
    double lastFraction = 0;

private:
    int m_cancelAt;
};

enum class Hash { kMd5, kSha1, kSha256 };

// Sizes the block exactly, to 16, 20 or 32 bytes, because the service refuses other lengths. The
// text is returned whether or not the call succeeded, so a caller that needs to know passes a
// result pointer.
std::string digestOf(Hash hash, const std::string& message, Result* result = nullptr)
{
    Bytes source(message);
    std::string digest(hash == Hash::kMd5 ? 16 : hash == Hash::kSha1 ? 20 : 32, '\0');
    Result answer = kResultFailed;
    switch (hash) {
    case Hash::kMd5:
        answer = service().md5(blockOf(digest), source.get(), nullptr);
        break;
    case Hash::kSha1:
        answer = service().sha1(blockOf(digest), source.get(), nullptr);
        break;
    case Hash::kSha256:
        answer = service().sha256(blockOf(digest), source.get(), nullptr);
        break;
    }
    if (result != nullptr)
        *result = answer;
    return toHex(digest);
}

// The empty message is a case of its own: the digest has to be finished and written even though
// the source yields no byte.
TEST(CryptoServiceVectors, DigestsOfTheEmptyMessageAndAbc)
{
    struct Case {
        Hash hash;
        const char* message;
        const char* digest;
    };
    // RFC 1321 (MD5) and FIPS 180-2 (SHA-1, SHA-256).
    const Case cases[] = {
        {Hash::kMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {Hash::kMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {Hash::kSha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Hash::kSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Hash::kSha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Hash::kSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digest);
        Result result = kResultFailed;
        EXPECT_EQ(digestOf(c.hash, c.message, &result), c.digest);
        EXPECT_EQ(result, kResultOk);
    }
}

// HMAC pads a key shorter than the 64-byte block with zeros and hashes a longer one first. The
// keys of 4 and 20 bytes take the first way, those of 80 and 131 bytes the second.
TEST(CryptoServiceVectors, HmacOfRfc2202AndRfc4231)
{
    struct Case {
        bool sha256;
        std::string key;
        const char* message;
        const char* mac;
    };
    const std::string larger = "Test Using Larger Than Block-Size Key - Hash Key First";
    const Case cases[] = {
        // RFC 2202 cases 1, 2 and 6.
        {false, std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {false, "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {false, std::string(80, '\xaa'), larger.c_str(), "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        // RFC 4231 cases 1, 2 and 6.
        {true, std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {true, "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {true, std::string(131, '\xaa'), larger.c_str(),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        // blockOf() points into a string that it takes as writable, and the table is const, so
        // each case works on a copy that lives past the call.
        std::string key = c.key;
        Bytes source(c.message);
        // A digest fills a block of fixed size, but a MAC is written to a stream, so the
        // comparison below also checks its length: 20 or 32 bytes.
        Bytes mac;
        const Result result = c.sha256 ? service().hmacSha256(mac.get(), blockOf(key), source.get())
                                       : service().hmacSha1(mac.get(), blockOf(key), source.get());
        EXPECT_EQ(result, kResultOk);
        EXPECT_EQ(toHex(mac.bytes()), c.mac);
    }
}

// NIST SP 800-38A, F.2.1 and F.5.1: AES-128 CBC and CTR over four blocks.
const std::string kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
// 128 hexadecimal digits, that is 64 bytes or four AES blocks of 16.
const std::string kNistPlain = "6bc1bee22e409f96e93d7e117393172a"
                               "ae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52ef"
                               "f69f2445df4f9b17ad2b417be66c3710";

TEST(CryptoServiceVectors, AesCbcAndCtrOfSp80038a)
{
    struct Case {
        std::int32_t mode;
        const char* vector;
        const char* cipher;
    };
    const Case cases[] = {
        {kCipherModeCBC, "000102030405060708090a0b0c0d0e0f",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {kCipherModeCTR, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
         "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"
         "5ae4df3edbd5d35e5b4f09020db03eab1e031dda2fbe03d1792170a0f3009cee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string key = fromHex(kNistKey);
        std::string vector = fromHex(c.vector);
        Bytes plain(fromHex(kNistPlain));
        Bytes cipher;
        ASSERT_EQ(service().encryptAES(cipher.get(), blockOf(key), blockOf(vector), plain.get(), c.mode), kResultOk);
        // CBC adds one whole block of padding to the four.
        const std::string encrypted = toHex(cipher.bytes());
        // The published values have no padding, so only their 64 bytes, or 128 digits, are
        // compared. The fifth CBC block shows in the size alone: 80 bytes, or 160 digits.
        EXPECT_EQ(encrypted.substr(0, 128), c.cipher);
        EXPECT_EQ(encrypted.size(), c.mode == kCipherModeCBC ? 160u : 128u);
        Bytes back;
        // The cipher stream is not rewound after being written: a decryption starts at the
        // beginning of its source by itself.
        ASSERT_EQ(service().decryptAES(back.get(), blockOf(key), blockOf(vector), cipher.get(), c.mode), kResultOk);
        EXPECT_EQ(toHex(back.bytes()), kNistPlain);
    }
}

TEST(CryptoServiceVectors, BlowfishWithASixteenByteKey)
{
    // The variable-key-length table of the reference implementation: the
    // 16-byte key; CBC with a zero vector enciphers the first block alone.
    std::string key = fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
    std::string vector(8, '\0');
    Bytes plain(fromHex("fedcba9876543210"));
    Bytes cipher;
    ASSERT_EQ(service().encryptBlowfish(cipher.get(), blockOf(key), blockOf(vector), plain.get(), kCipherModeCBC),
              kResultOk);
    EXPECT_EQ(toHex(cipher.bytes()).substr(0, 16), "93142887ee3be15c");
    // The 8 plain bytes fill one block, so a whole block of padding follows. The published value
    // covers the first 8 bytes, hence the 16 digits above.
    EXPECT_EQ(cipher->getSize(), 16);
    Bytes back;
    ASSERT_EQ(service().decryptBlowfish(back.get(), blockOf(key), blockOf(vector), cipher.get(), kCipherModeCBC),
              kResultOk);
    EXPECT_EQ(toHex(back.bytes()), "fedcba9876543210");
}

// The block's length is checked before the source is read, so the position stays 0 and the block
// keeps its zeros. A digest is neither cut to fit a short block nor put at the front of a long
// one: MD5 refuses 20 bytes and SHA-256 refuses 16.
TEST(CryptoServiceDigests, AWrongBlockLengthIsRefusedUnread)
{
    Bytes source("abc");
    std::string twenty(20, '\0');
    EXPECT_EQ(service().md5(blockOf(twenty), source.get(), nullptr), kResultInvalidArgument);
    std::string sixteen(16, '\0');
    EXPECT_EQ(service().sha256(blockOf(sixteen), source.get(), nullptr), kResultInvalidArgument);
    EXPECT_EQ(source->tell(), 0);
    EXPECT_EQ(twenty, std::string(20, '\0'));
}

// A digest runs from the stream's current position to its end: from 6 it covers the ten bytes
// "6789abcdef". HMAC, encryption and decryption go back to the start first. So a caller that
// digests a stream it has just written must rewind it, or it gets the digest of nothing.
TEST(CryptoServiceStreams, ADigestCoversTheRestWhereTransformsCoverTheWhole)
{
    const std::string text = "0123456789abcdef";
    Bytes source(text);
    source->seek(6, kSeekSet);
    std::string digest(32, '\0');
    ASSERT_EQ(service().sha256(blockOf(digest), source.get(), nullptr), kResultOk);
    EXPECT_EQ(toHex(digest), digestOf(Hash::kSha256, text.substr(6)));

    std::string key = "key";
    Bytes wholeSource(text);
    Bytes wholeMac;
    ASSERT_EQ(service().hmacSha256(wholeMac.get(), blockOf(key), wholeSource.get()), kResultOk);
    Bytes mac;
    // The digest has read the source to its end. Position 6 is set again so that a MAC over the
    // rest alone would differ from the one over the whole.
    source->seek(6, kSeekSet);
    ASSERT_EQ(service().hmacSha256(mac.get(), blockOf(key), source.get()), kResultOk);
    EXPECT_EQ(mac.bytes(), wholeMac.bytes());

    std::string aesKey(16, 'k');
    std::string vector(16, 'v');
    Bytes cipher;
    // An encryption that kept this position would write 0 bytes, not 16.
    source->seek(0, kSeekEnd);
    ASSERT_EQ(service().encryptAES(cipher.get(), blockOf(aesKey), blockOf(vector), source.get(), kCipherModeCTR),
              kResultOk);
    EXPECT_EQ(cipher->getSize(), 16);
    Bytes back;
    // Starting here would give only 8 bytes, and those combined with the wrong part of the CTR key
    // stream.
    cipher->seek(8, kSeekSet);
    ASSERT_EQ(service().decryptAES(back.get(), blockOf(aesKey), blockOf(vector), cipher.get(), kCipherModeCTR),
              kResultOk);
    EXPECT_EQ(back.bytes(), text);
}

TEST(CryptoServiceStreams, OutputGoesAtTheDestinationsPosition)
{
    std::string key = "key";
    Bytes source("message");
    Bytes mac("head");
    // Bytes leaves its stream at position 0, where the MAC would overwrite "head". From the end it
    // is appended, 4 + 20 = 24 bytes, so the service neither rewinds nor truncates its
    // destination.
    mac->seek(0, kSeekEnd);
    ASSERT_EQ(service().hmacSha1(mac.get(), blockOf(key), source.get()), kResultOk);
    EXPECT_EQ(mac->getSize(), 4 + 20);
    EXPECT_EQ(mac.bytes().substr(0, 4), "head");
}

TEST(CryptoServiceDigests, ProgressEverySixtyFourKibibytesAndACancel)
{
    const std::string big(200000, 'x');
    {
        Bytes source(big);
        CountingProgress progress;
        std::string digest(20, '\0');
        ASSERT_EQ(service().sha1(blockOf(digest), source.get(), &progress), kResultOk);
        // 200000 bytes hold three whole steps of 65536, together 196608; the remaining 3392 bytes
        // bring no further report.
        EXPECT_EQ(progress.reports, 3);
        // The fraction is -1 and not a share of the length, so a receiver can't show it as a
        // percentage.
        EXPECT_EQ(progress.lastFraction, -1.0);
        EXPECT_EQ(toHex(digest), digestOf(Hash::kSha1, big));
    }
    {
        Bytes source(big);
        // The operation stops at the first report, long before the end of the source. The block
        // must keep its 0x5a filling, so that no partial digest is taken for a result.
        CountingProgress progress(1);
        std::string digest(16, '\x5a');
        EXPECT_EQ(service().md5(blockOf(digest), source.get(), &progress), kResultAborted);
        EXPECT_EQ(static_cast<std::uint32_t>(kResultAborted), 0x80004004u);
        EXPECT_EQ(progress.reports, 1);
        EXPECT_EQ(digest, std::string(16, '\x5a'));
    }
}

// A row passes only with a 16-byte key, a vector of one block (16 bytes for AES, 8 for Blowfish)
// and the CTR or CBC mode. Apart from the two accepted rows, each breaks one of these rules, so
// its refusal has a single cause.
TEST(CryptoServiceCiphers, LengthsAndModesAreCheckedBeforeAnythingIsWritten)
{
    struct Case {
        bool blowfish;
        std::size_t key;
        std::size_t vector;
        std::int32_t mode;
        Result expected;
    };
    const Case cases[] = {
        {false, 16, 16, kCipherModeCBC, kResultOk},
        {false, 32, 16, kCipherModeCBC, kResultInvalidArgument},  // no AES-256
        {false, 24, 16, kCipherModeCTR, kResultInvalidArgument},
        {false, 16, 8, kCipherModeCBC, kResultInvalidArgument},
        {false, 16, 16, 2, kResultInvalidArgument},
        {false, 16, 16, -1, kResultInvalidArgument},
        {true, 16, 8, kCipherModeCTR, kResultOk},
        {true, 32, 8, kCipherModeCTR, kResultInvalidArgument},
        {true, 16, 16, kCipherModeCBC, kResultInvalidArgument},
        {true, 16, 8, 2, kResultInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blowfish << " " << c.key << " " << c.vector << " " << c.mode);
        std::string key(c.key, 'k');
        std::string vector(c.vector, 'v');
        for (const bool encrypt : {true, false}) {
            // 32 bytes are whole blocks for both ciphers, so the length of the source is no reason
            // for a decryption to fail.
            Bytes source(std::string(32, 'p'));
            Bytes target;
            Result result;
            if (c.blowfish)
                result =
                    encrypt
                        ? service().encryptBlowfish(target.get(), blockOf(key), blockOf(vector), source.get(), c.mode)
                        : service().decryptBlowfish(target.get(), blockOf(key), blockOf(vector), source.get(), c.mode);
            else
                result = encrypt
                             ? service().encryptAES(target.get(), blockOf(key), blockOf(vector), source.get(), c.mode)
                             : service().decryptAES(target.get(), blockOf(key), blockOf(vector), source.get(), c.mode);
            // A decryption of plain bytes in CBC fails on their padding.
            const bool badPadding = !encrypt && c.expected == kResultOk && c.mode == kCipherModeCBC;
            // The result separates the causes: kResultInvalidArgument for a wrong key length,
            // vector length or mode, and kResultFailed for data whose padding is wrong.
            EXPECT_EQ(result, badPadding ? kResultFailed : c.expected);
            // An empty target is demanded only where the arguments were refused; what a padding
            // failure leaves in it is not checked here.
            if (c.expected != kResultOk) {
                EXPECT_EQ(target->getSize(), 0);
            }
        }
    }
}

TEST(CryptoServiceCiphers, CtrKeepsTheLengthAndCbcRoundsUpToTheNextBlock)
{
    std::string key(16, 'k');
    std::string vector(16, 'v');
    for (const std::size_t length : {0u, 1u, 15u, 16u, 37u, 48u}) {
        SCOPED_TRACE(length);
        for (const std::int32_t mode : {kCipherModeCTR, kCipherModeCBC}) {
            Bytes source(std::string(length, 'p'));
            Bytes cipher;
            ASSERT_EQ(service().encryptAES(cipher.get(), blockOf(key), blockOf(vector), source.get(), mode), kResultOk);
            // CBC adds 1 to 16 bytes of padding, never none: 15 bytes become (0 + 1) * 16 = 16, 16
            // become 32, 37 become (2 + 1) * 16 = 48, and 0 become 16.
            const std::size_t expected = mode == kCipherModeCTR ? length : (length / 16 + 1) * 16;
            EXPECT_EQ(static_cast<std::size_t>(cipher->getSize()), expected);
        }
    }
}

TEST(CryptoServiceCiphers, BadCbcInputFails)
{
    std::string key(16, 'k');
    std::string vector(8, 'v');
    // 12 is no multiple of Blowfish's 8-byte block, so the last 4 bytes can't be deciphered in
    // CBC.
    Bytes twelve(std::string(12, 'c'));
    Bytes target;
    EXPECT_EQ(service().decryptBlowfish(target.get(), blockOf(key), blockOf(vector), twelve.get(), kCipherModeCBC),
              kResultFailed);

    // A last block whose padding byte is 0.
    std::string aesVector(16, 'v');
    // These 32 bytes encrypt to 48, since the service adds a third block of real padding.
    Bytes plain(std::string(16, 'p') + std::string(16, '\0'));
    Bytes raw;
    ASSERT_EQ(service().encryptAES(raw.get(), blockOf(key), blockOf(aesVector), plain.get(), kCipherModeCBC),
              kResultOk);
    // The first 32 bytes alone: a full block of zero padding that is no padding.
    Bytes cut(raw.bytes().substr(0, 32));
    Bytes back;
    EXPECT_EQ(service().decryptAES(back.get(), blockOf(key), blockOf(aesVector), cut.get(), kCipherModeCBC),
              kResultFailed);
}

TEST(CryptoServiceRandom, FillsTheBlockFromThePool)
{
    std::string first(32, '\0');
    std::string second(32, '\0');
    EXPECT_EQ(service().generateRandom(blockOf(first)), kResultOk);
    EXPECT_EQ(service().generateRandom(blockOf(second)), kResultOk);
    // That 32 random bytes are all zero, or equal to an earlier draw, has a chance of 1 in 2^256,
    // so either would mean that the block was not filled.
    EXPECT_NE(first, std::string(32, '\0'));
    EXPECT_NE(first, second);
    EXPECT_EQ(service().generateRandom(CryptoBlock{nullptr, 4}), kResultInvalidArgument);
}

TEST(CryptoServiceRandom, ThreadsShareThePoolInTurn)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 500;
    // One list for each thread, made before the threads start. A thread appends only to its own,
    // so the test needs no lock that could hide missing locking in the service.
    std::vector<std::vector<std::string>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kDraws; ++i) {
                std::string bytes(16, '\0');
                service().generateRandom(blockOf(bytes));
                drawn[static_cast<std::size_t>(t)].push_back(bytes);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> distinct;
    for (const auto& list : drawn)
        distinct.insert(list.begin(), list.end());
    // 4 * 500 = 2000 draws of 16 bytes must all differ. Threads that read the pool in the same
    // state would draw the same bytes, which the set holds only once.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kDraws));
}

// One key pair for the suite: generating one takes a moment.
class CryptoServiceRsa : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The pair is kept as encoded bytes and not as
    // streams, so each test wraps it in streams of its own that start at position 0.
    static void SetUpTestSuite()
    {
        Bytes privateKey;
        Bytes publicKey;
        std::string seed = "seed bytes";
        ASSERT_EQ(service().generateRSAKeyPair(privateKey.get(), publicKey.get(), 1024, blockOf(seed)), kResultOk);
        s_private = privateKey.bytes();
        s_public = publicKey.bytes();
    }

    static std::string signatureOf(const std::string& message, std::int32_t kind)
    {
        Bytes key(s_private);
        Bytes source(message);
        Bytes signature;
        // EXPECT and not ASSERT, because ASSERT leaves the function without a value, which one
        // that returns a string does not allow.
        EXPECT_EQ(service().sign(signature.get(), key.get(), source.get(), kind), kResultOk);
        return signature.bytes();
    }

    // Hands on the service's result unjudged, because the tests await different ones: ok for a
    // match, false for a signature of the right length that doesn't match, invalid argument for a
    // wrong length or digest kind, and failed for a key that doesn't decode.
    static Result verified(const std::string& message, const std::string& signature, std::int32_t kind,
                           const std::string& publicKey = s_public)
    {
        Bytes key(publicKey);
        Bytes source(message);
        Bytes value(signature);
        return service().verify(source.get(), key.get(), value.get(), kind);
    }

    // Static, because the framework makes a new fixture object for each test while the pair has to
    // last for the whole suite.
    static inline std::string s_private;
    static inline std::string s_public;
};

TEST_F(CryptoServiceRsa, SignaturesOfBothDigestsVerifyAndAChangedByteDoesNot)
{
    const std::string message = "signed message";
    for (const std::int32_t kind : {kDigestSHA1, kDigestSHA256}) {
        SCOPED_TRACE(kind);
        const std::string signature = signatureOf(message, kind);
        // A signature is as long as the modulus, 1024 / 8 = 128 bytes, whichever digest is signed.
        EXPECT_EQ(signature.size(), 128u);
        EXPECT_EQ(verified(message, signature, kind), kResultOk);
        std::string changed = message;
        // Flips the lowest bit of the 'n' in "signed", making it 'o': the length stays and one bit
        // differs.
        changed[3] ^= 1;
        EXPECT_EQ(verified(changed, signature, kind), kResultFalse);
        std::string forged = signature;
        forged[100] ^= 1;
        EXPECT_EQ(verified(message, forged, kind), kResultFalse);
        // The genuine signature must also fail under the other digest kind, so the kind has to be
        // kept along with it.
        EXPECT_EQ(verified(message, signature, kind == kDigestSHA1 ? kDigestSHA256 : kDigestSHA1), kResultFalse);
    }
}

TEST_F(CryptoServiceRsa, SignatureLengthsAndDigestKindsAreChecked)
{
    const std::string signature = signatureOf("m", kDigestSHA256);
    // One byte short, one too long and empty: against a 128-byte modulus these are wrong arguments
    // and not mismatches. A caller must therefore take only kResultOk as verified and not test for
    // kResultFalse alone.
    EXPECT_EQ(verified("m", signature.substr(0, 127), kDigestSHA256), kResultInvalidArgument);
    EXPECT_EQ(verified("m", signature + "x", kDigestSHA256), kResultInvalidArgument);
    EXPECT_EQ(verified("m", "", kDigestSHA256), kResultInvalidArgument);
    EXPECT_EQ(verified("m", signature, 2), kResultInvalidArgument);

    Bytes key(s_private);
    Bytes source("m");
    Bytes target;
    EXPECT_EQ(service().sign(target.get(), key.get(), source.get(), 2), kResultInvalidArgument);
    EXPECT_EQ(service().sign(target.get(), key.get(), source.get(), -1), kResultInvalidArgument);
    EXPECT_EQ(target->getSize(), 0);
}

TEST_F(CryptoServiceRsa, OaepRoundTripsAndRefusesWhatDoesNotFit)
{
    std::string seed = "oaep seed";
    Bytes publicKey(s_public);
    Bytes plain("a secret of some bytes");
    Bytes cipher;
    ASSERT_EQ(service().encryptRSA(cipher.get(), publicKey.get(), blockOf(seed), plain.get()), kResultOk);
    // The ciphertext fills the modulus, 128 bytes, although the plain text has just 22.
    EXPECT_EQ(cipher->getSize(), 128);
    // The seed is mixed into fresh randomness: the same seed encrypts differently.
    Bytes again;
    publicKey.rewind();
    ASSERT_EQ(service().encryptRSA(again.get(), publicKey.get(), blockOf(seed), plain.get()), kResultOk);
    EXPECT_NE(again.bytes(), cipher.bytes());

    Bytes privateKey(s_private);
    Bytes back;
    ASSERT_EQ(service().decryptRSA(back.get(), privateKey.get(), cipher.get()), kResultOk);
    EXPECT_EQ(back.bytes(), "a secret of some bytes");

    // 1024-bit OAEP with SHA-1 carries at most 128 - 42 = 86 bytes.
    Bytes tooLong(std::string(87, 'x'));
    Bytes refused;
    EXPECT_EQ(service().encryptRSA(refused.get(), publicKey.get(), blockOf(seed), tooLong.get()), kResultFailed);
    Bytes fits(std::string(86, 'x'));
    // The key stream has not been rewound since the second encryption, so the key has to be found
    // whatever position the earlier calls left.
    EXPECT_EQ(service().encryptRSA(refused.get(), publicKey.get(), blockOf(seed), fits.get()), kResultOk);

    // Changed, short and long ciphertexts fail.
    std::string changed = cipher.bytes();
    changed[60] ^= 1;
    // The four have 128, 127, 129 and 0 bytes. The first has the right length and is caught by the
    // OAEP check alone; all give the same kResultFailed and write nothing.
    for (const std::string& bad : {changed, cipher.bytes().substr(1), cipher.bytes() + "x", std::string()}) {
        Bytes source(bad);
        Bytes target;
        EXPECT_EQ(service().decryptRSA(target.get(), privateKey.get(), source.get()), kResultFailed);
        EXPECT_EQ(target->getSize(), 0);
    }
}

TEST_F(CryptoServiceRsa, KeysThatDoNotDecodeGiveAResult)
{
    std::string seed;
    // Two of the entries are real keys cut short, one by half and one by a single byte, so a key
    // that merely begins well must be refused too.
    const std::string garbage[] = {
        std::string(),
        "not a key",
        s_public.substr(0, s_public.size() / 2),
        s_private.substr(0, s_private.size() - 1),
        std::string("\x30\x84\x7f\xff\xff\xff", 6),
        std::string(70000, '\x30'),
    };
    for (const std::string& bad : garbage) {
        // The size names the failing entry, since the bytes of some can't be printed.
        SCOPED_TRACE(bad.size());
        Bytes key(bad);
        Bytes message("m");
        Bytes target;
        EXPECT_EQ(service().sign(target.get(), key.get(), message.get(), kDigestSHA1), kResultFailed);
        key.rewind();
        EXPECT_EQ(service().encryptRSA(target.get(), key.get(), blockOf(seed), message.get()), kResultFailed);
        // 128 bytes is the right signature length for a 1024-bit key, so it is the key that fails
        // here, with kResultFailed and not kResultInvalidArgument.
        EXPECT_EQ(verified("m", std::string(128, 's'), kDigestSHA1, bad), kResultFailed);
        EXPECT_EQ(target->getSize(), 0);
    }
    // A private key is no public key and the other way round.
    EXPECT_EQ(verified("m", signatureOf("m", kDigestSHA1), kDigestSHA1, s_private), kResultFailed);
    Bytes publicAsPrivate(s_public);
    Bytes message("m");
    Bytes target;
    EXPECT_EQ(service().sign(target.get(), publicAsPrivate.get(), message.get(), kDigestSHA1), kResultFailed);
}

// Zero, negative, far too small and far too large sizes each have to come back as kResultFailed;
// an exception leaving the service would fail the test.
TEST(CryptoServiceRsaSizes, ModulusSizesTheLibraryRefusesFail)
{
    std::string seed;
    for (const std::int32_t bits : {0, -1024, 8, 100000}) {
        SCOPED_TRACE(bits);
        Bytes privateKey;
        Bytes publicKey;
        EXPECT_EQ(service().generateRSAKeyPair(privateKey.get(), publicKey.get(), bits, blockOf(seed)), kResultFailed);
    }
}

TEST(CryptoServiceObject, AnswersItsInterfaceAndMakesFreshObjects)
{
    // A separate object and not the shared instance: the test holds its reference and gives it
    // back near the end.
    auto* object = static_cast<CryptoService*>(newCryptoService());
    void* found = nullptr;
    ASSERT_EQ(object->queryInterface(kIidCryptoService, &found), kResultOk);
    // An interface pointer can differ from the address of the object, so both sides are compared
    // as ICryptoService. The query added a reference, which the next line returns through the same
    // type that was stored in the void pointer.
    EXPECT_EQ(found, static_cast<ICryptoService*>(object));
    static_cast<ICryptoService*>(found)->release();
    EXPECT_EQ(std::string(object->getMetaClass().getClassName()), "CryptoService");
    // The clone has a reference of its own and is released apart from the object it came from.
    Object* copy = object->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isClass(CryptoService::metaClass()));
    copy->release();
    object->release();
    // Repeated calls must give the same object, since callers share its state.
    EXPECT_EQ(CryptoService::instance(), CryptoService::instance());
}

}  // namespace crypto_service_test
