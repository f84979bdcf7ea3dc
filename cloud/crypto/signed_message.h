#pragma once
// RSA-signed data: Zyn::SignedMessage (bytes and their signature),
// Zyn::SignedXmlMessage (the pair as a small XML document, optionally
// encrypted whole by a cipher), Zyn::Signer (a DER PKCS #8 private key) and
// Zyn::Verifier (a DER X.509 public key that checks signatures). The
// cryptography is the crypto service's. One thread at a time per object.

#include "cloud/base/cstring.h"
#include "cloud/io/material.h"
#include "cloud/io/storable_object.h"

#include <cstdint>

namespace Zyn {

class Cipher;
class IStream;

class SignedMessage : public StorableObject {
public:
    SignedMessage() = default;
    SignedMessage(const SignedMessage& other);

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;
    // No attribute state: both succeed and store nothing.
    using StorableObject::load;
    using StorableObject::save;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    Material data;
    Material signature;

    static const MetaClass& metaClass();
};

// The document: root R (default "Signature") holding "SignedData" and
// "SignatureValue", each the Base64 text of its bytes.
class SignedXmlMessage : public SignedMessage {
public:
    // An empty name gives "Signature".
    explicit SignedXmlMessage(const CString& rootName = CString());
    // Data, signature and root name copied; the cipher shared.
    SignedXmlMessage(const SignedXmlMessage& other);
    ~SignedXmlMessage() override;
    SignedXmlMessage& operator=(const SignedXmlMessage&) = delete;

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    const CString& rootName() const { return m_rootName; }
    Cipher* cipher() const { return m_cipher; }
    // Retains the new cipher and releases the old; null for none.
    void setCipher(Cipher* cipher);

    // The document, or with a cipher only its ciphertext; false when the
    // writer or the cipher failed.
    bool saveTo(IStream& stream) const override;
    // False, the message unchanged, for a document that does not decrypt,
    // parse, carry this root name or hold both children (in any order;
    // others are ignored).
    bool loadFrom(IStream& stream) override;

    static const MetaClass& metaClass();

private:
    CString m_rootName;
    Cipher* m_cipher = nullptr;
};

class Signer : public StorableObject {
public:
    Signer() = default;
    Signer(const Signer& other);
    // The key's bytes are zeroed.
    ~Signer() override;

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;
    // "privateKey": the key material as a nested list.
    using StorableObject::load;
    using StorableObject::save;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // The raw DER bytes; true when every byte was written.
    bool saveTo(IStream& stream) const override;
    // The key replaced by the whole stream (from its first byte when it
    // seeks); true when the key is not empty afterwards.
    bool loadFrom(IStream& stream) override;

    // kDigestSHA1 or kDigestSHA256.
    std::int32_t digestKind = 0;
    Material privateKey;

    static const MetaClass& metaClass();
};

class Verifier : public StorableObject {
public:
    explicit Verifier(std::int32_t kind = 0) : digestKind(kind) {}
    Verifier(const Verifier& other);

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;
    // "publicKey": the key material as a nested list.
    using StorableObject::load;
    using StorableObject::save;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    bool saveTo(IStream& stream) const override;
    bool loadFrom(IStream& stream) override;

    // True when the signature is valid for the whole message under the
    // public key and digest kind; false for a key that does not decode, a
    // signature of the wrong length or an unknown digest kind.
    bool verify(IStream& message, IStream& signature) const;

    std::int32_t digestKind = 0;
    Material publicKey;

    static const MetaClass& metaClass();
};

Object* newSignedMessage();
Object* newSignedXmlMessage();
Object* newSigner();
Object* newVerifier();

}  // namespace Zyn
