// Signed messages: the XML document and its refusals, a cipher over the
// whole document, shared ciphers, and signers and verifiers.
#include "cloud/base/attributes.h"
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/crypto/signed_message.h"
#include "crypto_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace signed_message_test {

using namespace Zyn;
using crypto_test::blockOf;
using crypto_test::Bytes;

std::string textOf(const Material& material)
{
    return std::string(reinterpret_cast<const char*>(material.bytes()), static_cast<std::size_t>(material.size()));
}

Material materialOf(const std::string& text)
{
    return Material(text.data(), static_cast<std::int32_t>(text.size()));
}

// The document without the byte-order mark the writer puts first.
std::string withoutMark(const std::string& document)
{
    return document.rfind("\xEF\xBB\xBF", 0) == 0 ? document.substr(3) : document;
}

Cipher* newAesCipher()
{
    auto* cipher = static_cast<Cipher*>(newCipher());
    cipher->algorithm = kCipherAES;
    cipher->mode = kCipherModeCBC;
    cipher->initialVector.assignBytes(materialOf(std::string(16, 'i')));
    cipher->secretKey.assignBytes(materialOf(std::string(16, 's')));
    return cipher;
}

TEST(SignedXmlMessage, AbcSavesUnderSignatureWithItsBase64)
{
    auto* message = static_cast<SignedXmlMessage*>(newSignedXmlMessage());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message->rootName().chars()), "Signature");
    message->data.assignBytes(materialOf("abc"));
    Bytes document;
    ASSERT_TRUE(message->save(document.get()));
    EXPECT_EQ(withoutMark(document.bytes()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<Signature>\n"
                                             "\t<SignedData>YWJj</SignedData>\n"
                                             "\t<SignatureValue></SignatureValue>\n"
                                             "</Signature>\n");

    // A message of another root refuses it and keeps its bytes; a default one takes it.
    SignedXmlMessage envelope{CString("Envelope")};
    envelope.data.assignBytes(materialOf("kept"));
    document.rewind();
    EXPECT_FALSE(envelope.load(document.get()));
    EXPECT_EQ(textOf(envelope.data), "kept");

    SignedXmlMessage loaded;
    loaded.signature.assignBytes(materialOf("old"));
    document.rewind();
    ASSERT_TRUE(loaded.load(document.get()));
    EXPECT_EQ(textOf(loaded.data), "abc");
    EXPECT_EQ(loaded.signature.size(), 0);
    message->release();
}

TEST(SignedXmlMessage, ChildrenInEitherOrderAndOthersIgnored)
{
    struct Case {
        const char* document;
        bool loads;
    };
    const Case cases[] = {
        {"<Signature><SignatureValue>c2ln</SignatureValue><SignedData>ZGF0YQ==</SignedData></Signature>", true},
        {"<Signature><Extra a='1'>x</Extra><SignedData>ZGF0YQ==</SignedData><SignatureValue>c2ln</SignatureValue>"
         "</Signature>",
         true},
        {"<Signature>\n  <SignedData>\n    ZGF0YQ==\n  </SignedData>\n  <SignatureValue>c2ln</SignatureValue>\n"
         "</Signature>",
         true},
        {"<Signature><SignedData>ZGF0YQ==</SignedData></Signature>", false},
        {"<Signature><SignatureValue>c2ln</SignatureValue></Signature>", false},
        {"<signature><SignedData>ZGF0YQ==</SignedData><SignatureValue>c2ln</SignatureValue></signature>", false},
        {"<Signature><SignedData>ZGF0YQ==</SignedData><SignatureValue>c2ln</SignatureValue>", false},
        {"<Signature><Inner><SignedData>ZGF0YQ==</SignedData><SignatureValue>c2ln</SignatureValue></Inner>"
         "</Signature>",
         false},
        {"", false},
        {"not xml at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        SignedXmlMessage message;
        message.data.assignBytes(materialOf("before"));
        Bytes document(c.document);
        EXPECT_EQ(message.load(document.get()), c.loads);
        EXPECT_EQ(textOf(message.data), c.loads ? "data" : "before");
        EXPECT_EQ(textOf(message.signature), c.loads ? "sig" : "");
    }
}

TEST(SignedXmlMessage, ACipherEncryptsTheWholeDocument)
{
    Cipher* cipher = newAesCipher();
    SignedXmlMessage message;
    message.data.assignBytes(materialOf("payload"));
    message.signature.assignBytes(materialOf("signature bytes"));
    message.setCipher(cipher);
    Bytes sealed;
    ASSERT_TRUE(message.save(sealed.get()));

    SignedXmlMessage plainMessage;
    plainMessage.data.assignBytes(message.data);
    plainMessage.signature.assignBytes(message.signature);
    Bytes plain;
    ASSERT_TRUE(plainMessage.save(plain.get()));
    EXPECT_EQ(sealed->getSize() % 16, 0);
    EXPECT_EQ(sealed.bytes().find("SignedData"), std::string::npos);
    Bytes decrypted;
    ASSERT_TRUE(cipher->decrypt(*decrypted, *sealed));
    EXPECT_EQ(decrypted.bytes(), plain.bytes());

    // Without the cipher the bytes are no document.
    SignedXmlMessage cipherless;
    sealed.rewind();
    EXPECT_FALSE(cipherless.load(sealed.get()));
    EXPECT_EQ(cipherless.data.size(), 0);

    SignedXmlMessage withCipher;
    withCipher.setCipher(cipher);
    ASSERT_TRUE(withCipher.load(sealed.get()));
    EXPECT_EQ(textOf(withCipher.data), "payload");
    EXPECT_EQ(textOf(withCipher.signature), "signature bytes");

    // A plain document does not decrypt.
    SignedXmlMessage refuses;
    refuses.setCipher(cipher);
    EXPECT_FALSE(refuses.load(plain.get()));
    cipher->release();
}

TEST(SignedXmlMessage, ACipherOfBadLengthsSavesNothing)
{
    Cipher* cipher = newAesCipher();
    cipher->initialVector.assignBytes(materialOf("short"));
    SignedXmlMessage message;
    message.setCipher(cipher);
    cipher->release();
    Bytes target;
    EXPECT_FALSE(message.save(target.get()));
    EXPECT_EQ(target->getSize(), 0);
}

TEST(SignedXmlMessage, CopiesShareTheCipher)
{
    Cipher* cipher = newAesCipher();
    SignedXmlMessage message{CString("Envelope")};
    message.data.assignBytes(materialOf("shared"));
    message.setCipher(cipher);
    cipher->release();
    auto* copy = static_cast<SignedXmlMessage*>(message.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cipher(), message.cipher());
    EXPECT_EQ(std::string(copy->rootName().chars()), "Envelope");
    EXPECT_EQ(textOf(copy->data), "shared");

    // A key changed through one is the key of both.
    Bytes before;
    ASSERT_TRUE(copy->save(before.get()));
    message.cipher()->secretKey.assignBytes(materialOf(std::string(16, 'n')));
    Bytes after;
    ASSERT_TRUE(copy->save(after.get()));
    EXPECT_NE(after.bytes(), before.bytes());
    SignedXmlMessage reader{CString("Envelope")};
    reader.setCipher(message.cipher());
    ASSERT_TRUE(reader.load(after.get()));
    EXPECT_EQ(textOf(reader.data), "shared");
    copy->release();
}

class SignerAndVerifier : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Bytes privateKey;
        Bytes publicKey;
        std::string seed;
        ASSERT_EQ(CryptoService::instance()->generateRSAKeyPair(privateKey.get(), publicKey.get(), 1024, blockOf(seed)),
                  kResultOk);
        s_private = privateKey.bytes();
        s_public = publicKey.bytes();
    }

    static std::string signatureOf(const std::string& message, std::int32_t kind)
    {
        Signer signer;
        signer.digestKind = kind;
        Bytes key(s_private);
        EXPECT_TRUE(signer.load(key.get()));
        Bytes keyStream;
        EXPECT_TRUE(signer.save(keyStream.get()));
        keyStream.rewind();
        Bytes source(message);
        Bytes signature;
        EXPECT_EQ(CryptoService::instance()->sign(signature.get(), keyStream.get(), source.get(), signer.digestKind),
                  kResultOk);
        return signature.bytes();
    }

    static inline std::string s_private;
    static inline std::string s_public;
};

TEST_F(SignerAndVerifier, AVerifierChecksItsDigestKind)
{
    const std::string message = "the signed data";
    const std::string sha1 = signatureOf(message, kDigestSHA1);
    Verifier verifier(kDigestSHA1);
    Bytes key(s_public);
    key->seek(0, kSeekEnd);
    ASSERT_TRUE(verifier.load(key.get()));
    EXPECT_EQ(textOf(verifier.publicKey), s_public);

    Bytes source(message);
    Bytes signature(sha1);
    EXPECT_TRUE(verifier.verify(*source, *signature));
    Verifier sha256(kDigestSHA256);
    sha256.publicKey.assignBytes(verifier.publicKey);
    EXPECT_FALSE(sha256.verify(*source, *signature));
    Bytes sha256Signature(signatureOf(message, kDigestSHA256));
    EXPECT_TRUE(sha256.verify(*source, *sha256Signature));

    Bytes changed("the signed datA");
    EXPECT_FALSE(verifier.verify(*changed, *signature));
    Bytes shortSignature(sha1.substr(1));
    EXPECT_FALSE(verifier.verify(*source, *shortSignature));
    Verifier unknown(2);
    unknown.publicKey.assignBytes(verifier.publicKey);
    EXPECT_FALSE(unknown.verify(*source, *signature));
    Verifier garbage(kDigestSHA1);
    garbage.publicKey.assignBytes(materialOf("garbage"));
    EXPECT_FALSE(garbage.verify(*source, *signature));
}

TEST_F(SignerAndVerifier, KeysKeepTheirBytesThroughStreamsListsAndCopies)
{
    Signer signer;
    Bytes empty;
    EXPECT_FALSE(signer.load(empty.get()));
    EXPECT_EQ(signer.privateKey.size(), 0);
    Bytes key(s_private);
    ASSERT_TRUE(signer.load(key.get()));
    signer.digestKind = kDigestSHA256;

    Attributes list;
    Storage storage(list);
    ASSERT_TRUE(signer.save(storage));
    EXPECT_TRUE(list.contains("privateKey"));
    Signer restored;
    ASSERT_TRUE(restored.load(storage));
    EXPECT_EQ(textOf(restored.privateKey), s_private);

    Attributes none;
    Storage noStorage(none);
    EXPECT_FALSE(restored.load(noStorage));

    auto* copy = static_cast<Signer*>(signer.clone());
    EXPECT_EQ(copy->digestKind, kDigestSHA256);
    EXPECT_EQ(textOf(copy->privateKey), s_private);
    copy->release();

    Verifier verifier(kDigestSHA256);
    verifier.publicKey.assignBytes(materialOf(s_public));
    Attributes verifierList;
    Storage verifierStorage(verifierList);
    ASSERT_TRUE(verifier.save(verifierStorage));
    EXPECT_TRUE(verifierList.contains("publicKey"));
    auto* verifierCopy = static_cast<Verifier*>(verifier.clone());
    EXPECT_EQ(verifierCopy->digestKind, kDigestSHA256);
    Verifier fromList;
    ASSERT_TRUE(fromList.load(verifierStorage));
    EXPECT_TRUE(fromList.publicKey.equals(verifierCopy->publicKey));
    verifierCopy->release();
}

TEST(SignedMessageClasses, NamesParentsAndFactories)
{
    struct Case {
        const MetaClass& metaClass;
        const char* name;
        const MetaClass& parent;
    };
    const Case cases[] = {
        {SignedMessage::metaClass(), "SignedMessage", StorableObject::metaClass()},
        {SignedXmlMessage::metaClass(), "SignedXmlMessage", SignedMessage::metaClass()},
        {Signer::metaClass(), "Signer", StorableObject::metaClass()},
        {Verifier::metaClass(), "Verifier", StorableObject::metaClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.metaClass.getClassName()), c.name);
        EXPECT_EQ(c.metaClass.parent, &c.parent);
        Object* made = c.metaClass.createObject();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isClass(c.metaClass));
        made->release();
    }
    // The plain message keeps the storable form: its root and no content.
    SignedMessage message;
    message.data.assignBytes(materialOf("not stored"));
    Bytes document;
    ASSERT_TRUE(message.save(document.get()));
    EXPECT_NE(document.bytes().find("SignedMessage"), std::string::npos);
    EXPECT_EQ(document.bytes().find("not stored"), std::string::npos);
    auto* copy = static_cast<SignedMessage*>(message.clone());
    EXPECT_EQ(textOf(copy->data), "not stored");
    copy->release();
}

}  // namespace signed_message_test
