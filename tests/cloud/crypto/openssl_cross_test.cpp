// The crypto service against a second library: OpenSSL reads our DER keys,
// verifies our signatures, decrypts our OAEP and symmetric ciphertext, and
// we verify, decrypt and use what it makes.
#include "cloud/crypto/crypto_service.h"
#include "crypto_bytes.h"

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace openssl_cross_test {

using namespace Zyn;
using crypto_test::blockOf;
using crypto_test::Bytes;

ICryptoService& service()
{
    return *CryptoService::instance();
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

struct ContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, ContextFree>;

Key privateKeyOf(const std::string& der)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return Key(d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(der.size())));
}

Key publicKeyOf(const std::string& der)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    return Key(d2i_PUBKEY(nullptr, &bytes, static_cast<long>(der.size())));
}

std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    service().generateRandom(blockOf(bytes));
    return bytes;
}

std::string opensslSign(EVP_PKEY* key, const std::string& message, const EVP_MD* digest)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::string signature;
    std::size_t length = 0;
    if (EVP_DigestSignInit(context, nullptr, digest, nullptr, key) == 1 &&
        EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) == 1) {
        signature.resize(length);
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                           reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1)
            signature.resize(length);
        else
            signature.clear();
    }
    EVP_MD_CTX_free(context);
    return signature;
}

bool opensslVerify(EVP_PKEY* key, const std::string& message, const std::string& signature, const EVP_MD* digest)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool valid =
        EVP_DigestVerifyInit(context, nullptr, digest, nullptr, key) == 1 &&
        EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(context);
    return valid;
}

// OAEP with SHA-1 and MGF1-SHA-1, OpenSSL's defaults for that padding.
std::string opensslOaep(EVP_PKEY* key, const std::string& input, bool encrypt)
{
    KeyContext context(EVP_PKEY_CTX_new(key, nullptr));
    const int ready = encrypt ? EVP_PKEY_encrypt_init(context.get()) : EVP_PKEY_decrypt_init(context.get());
    if (ready != 1 || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1)
        return "(refused)";
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t length = 0;
    auto run = [&](unsigned char* out) {
        return encrypt ? EVP_PKEY_encrypt(context.get(), out, &length, in, input.size())
                       : EVP_PKEY_decrypt(context.get(), out, &length, in, input.size());
    };
    if (run(nullptr) != 1)
        return "(refused)";
    std::string output(length, '\0');
    if (run(reinterpret_cast<unsigned char*>(output.data())) != 1)
        return "(refused)";
    output.resize(length);
    return output;
}

class CryptoServiceAgainstOpenSsl : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Bytes privateKey;
        Bytes publicKey;
        std::string seed;
        ASSERT_EQ(service().generateRSAKeyPair(privateKey.get(), publicKey.get(), 2048, blockOf(seed)), kResultOk);
        s_private = privateKey.bytes();
        s_public = publicKey.bytes();
    }

    static inline std::string s_private;
    static inline std::string s_public;
};

TEST_F(CryptoServiceAgainstOpenSsl, OurKeysParseWithExponentSeventeen)
{
    const Key privateKey = privateKeyOf(s_private);
    const Key publicKey = publicKeyOf(s_public);
    ASSERT_NE(privateKey, nullptr);
    ASSERT_NE(publicKey, nullptr);
    EXPECT_EQ(EVP_PKEY_get_base_id(publicKey.get()), EVP_PKEY_RSA);
    EXPECT_EQ(EVP_PKEY_get_bits(publicKey.get()), 2048);
    BIGNUM* exponent = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(publicKey.get(), OSSL_PKEY_PARAM_RSA_E, &exponent), 1);
    EXPECT_EQ(BN_get_word(exponent), 17u);
    BN_free(exponent);
    // The private key holds the same public half.
    EXPECT_EQ(EVP_PKEY_eq(privateKey.get(), publicKey.get()), 1);
    // Our private key is PKCS #8: the PKCS #8 reader takes it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(s_private.data());
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &bytes, static_cast<long>(s_private.size()));
    EXPECT_NE(info, nullptr);
    PKCS8_PRIV_KEY_INFO_free(info);
}

TEST_F(CryptoServiceAgainstOpenSsl, SignaturesVerifyBothWays)
{
    const Key privateKey = privateKeyOf(s_private);
    const Key publicKey = publicKeyOf(s_public);
    ASSERT_NE(privateKey, nullptr);
    // Longer than the pieces the service moves its source on in.
    const std::string message = randomBytes(150000);
    struct Case {
        std::int32_t kind;
        const EVP_MD* digest;
    };
    for (const Case& c : {Case{kDigestSHA1, EVP_sha1()}, Case{kDigestSHA256, EVP_sha256()}}) {
        SCOPED_TRACE(c.kind);
        Bytes key(s_private);
        Bytes source(message);
        Bytes ours;
        ASSERT_EQ(service().sign(ours.get(), key.get(), source.get(), c.kind), kResultOk);
        EXPECT_TRUE(opensslVerify(publicKey.get(), message, ours.bytes(), c.digest));
        EXPECT_FALSE(opensslVerify(publicKey.get(), message + "x", ours.bytes(), c.digest));
        // PKCS #1 v1.5 is deterministic: both libraries sign alike.
        const std::string theirs = opensslSign(privateKey.get(), message, c.digest);
        EXPECT_EQ(theirs, ours.bytes());

        Bytes publicStream(s_public);
        Bytes signature(theirs);
        source.rewind();
        EXPECT_EQ(service().verify(source.get(), publicStream.get(), signature.get(), c.kind), kResultOk);
    }
}

TEST_F(CryptoServiceAgainstOpenSsl, OaepCiphertextDecryptsBothWays)
{
    const Key privateKey = privateKeyOf(s_private);
    const Key publicKey = publicKeyOf(s_public);
    ASSERT_NE(privateKey, nullptr);
    const std::string secret = randomBytes(100);

    Bytes key(s_public);
    Bytes plain(secret);
    Bytes ours;
    std::string seed = randomBytes(16);
    ASSERT_EQ(service().encryptRSA(ours.get(), key.get(), blockOf(seed), plain.get()), kResultOk);
    EXPECT_EQ(opensslOaep(privateKey.get(), ours.bytes(), false), secret);

    Bytes theirs(opensslOaep(publicKey.get(), secret, true));
    ASSERT_EQ(theirs->getSize(), 256);
    Bytes privateStream(s_private);
    Bytes back;
    ASSERT_EQ(service().decryptRSA(back.get(), privateStream.get(), theirs.get()), kResultOk);
    EXPECT_EQ(back.bytes(), secret);
}

TEST(CryptoServiceOpenSslKeys, KeysOpenSslMakesServeTheService)
{
    KeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    ASSERT_EQ(EVP_PKEY_keygen_init(context.get()), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), 1024), 1);
    EVP_PKEY* made = nullptr;
    ASSERT_EQ(EVP_PKEY_keygen(context.get(), &made), 1);
    const Key key(made);
    // PKCS #8 and SubjectPublicKeyInfo, as the service reads them.
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key.get());
    unsigned char* der = nullptr;
    const int privateLength = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
    const std::string privateDer(reinterpret_cast<const char*>(der), static_cast<std::size_t>(privateLength));
    OPENSSL_free(der);
    PKCS8_PRIV_KEY_INFO_free(info);
    der = nullptr;
    const int publicLength = i2d_PUBKEY(key.get(), &der);
    const std::string publicDer(reinterpret_cast<const char*>(der), static_cast<std::size_t>(publicLength));
    OPENSSL_free(der);

    const std::string message = "signed by the service with a foreign key";
    Bytes privateStream(privateDer);
    Bytes source(message);
    Bytes signature;
    ASSERT_EQ(service().sign(signature.get(), privateStream.get(), source.get(), kDigestSHA256), kResultOk);
    EXPECT_TRUE(opensslVerify(key.get(), message, signature.bytes(), EVP_sha256()));

    Bytes publicStream(publicDer);
    Bytes plain("sealed");
    Bytes sealed;
    std::string seed;
    ASSERT_EQ(service().encryptRSA(sealed.get(), publicStream.get(), blockOf(seed), plain.get()), kResultOk);
    EXPECT_EQ(opensslOaep(key.get(), sealed.bytes(), false), "sealed");
}

TEST(CryptoServiceOpenSslMacs, HmacOfALongStreamAgrees)
{
    const std::string message = randomBytes(200001);
    std::string key = randomBytes(40);
    for (const bool sha256 : {false, true}) {
        SCOPED_TRACE(sha256);
        Bytes source(message);
        Bytes mac;
        ASSERT_EQ(sha256 ? service().hmacSha256(mac.get(), blockOf(key), source.get())
                         : service().hmacSha1(mac.get(), blockOf(key), source.get()),
                  kResultOk);
        unsigned char expected[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(sha256 ? EVP_sha256() : EVP_sha1(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), expected, &length);
        EXPECT_EQ(mac.bytes(), std::string(reinterpret_cast<const char*>(expected), length));
    }
}

std::string opensslCipher(const EVP_CIPHER* cipher, const std::string& key, const std::string& vector,
                          const std::string& input, bool encrypt)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    std::string output(input.size() + 32, '\0');
    int length = 0;
    int tail = 0;
    const bool done =
        EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) == 1 &&
        EVP_CipherInit_ex(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(vector.data()), encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(output.data()), &length,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(output.data()) + length, &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!done)
        return "(refused)";
    output.resize(static_cast<std::size_t>(length + tail));
    return output;
}

TEST(CryptoServiceOpenSslCiphers, AesAndBlowfishAgreeInBothModes)
{
    // Blowfish lives in OpenSSL's legacy provider.
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    ASSERT_NE(legacy, nullptr);
    struct Case {
        bool blowfish;
        std::int32_t mode;
        const EVP_CIPHER* cipher;
    };
    const Case cases[] = {
        {false, kCipherModeCBC, EVP_aes_128_cbc()},
        {false, kCipherModeCTR, EVP_aes_128_ctr()},
        {true, kCipherModeCBC, EVP_bf_cbc()},
    };
    for (const Case& c : cases) {
        for (const std::size_t length : {0u, 5u, 64u, 1000u, 200001u}) {
            SCOPED_TRACE(testing::Message() << c.blowfish << " " << c.mode << " " << length);
            std::string key = randomBytes(16);
            std::string vector = randomBytes(c.blowfish ? 8 : 16);
            const std::string plain = randomBytes(length);
            Bytes source(plain);
            Bytes cipher;
            const Result result =
                c.blowfish
                    ? service().encryptBlowfish(cipher.get(), blockOf(key), blockOf(vector), source.get(), c.mode)
                    : service().encryptAES(cipher.get(), blockOf(key), blockOf(vector), source.get(), c.mode);
            ASSERT_EQ(result, kResultOk);
            EXPECT_EQ(cipher.bytes(), opensslCipher(c.cipher, key, vector, plain, true));
            EXPECT_EQ(opensslCipher(c.cipher, key, vector, cipher.bytes(), false), plain);
        }
    }
    // Blowfish in CTR: OpenSSL has no such mode, so its counter blocks are
    // enciphered one by one (big-endian increment over the whole block).
    std::string key = randomBytes(16);
    std::string vector = std::string(7, '\0') + "\xfe";
    const std::string plain = randomBytes(20);
    Bytes source(plain);
    Bytes cipher;
    ASSERT_EQ(service().encryptBlowfish(cipher.get(), blockOf(key), blockOf(vector), source.get(), kCipherModeCTR),
              kResultOk);
    std::string counters = vector + std::string(7, '\0') + "\xff" + std::string(6, '\0') + std::string("\x01\x00", 2);
    const std::string stream = opensslCipher(EVP_bf_ecb(), key, std::string(), counters, true).substr(0, 24);
    std::string expected = plain;
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>(expected[i] ^ stream[i]);
    EXPECT_EQ(cipher.bytes(), expected);
    OSSL_PROVIDER_unload(standard);
    OSSL_PROVIDER_unload(legacy);
}

}  // namespace openssl_cross_test
