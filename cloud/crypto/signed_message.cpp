/*
 * Keeps signed data, its signature and the keys as framework objects that can be written to and
 * read from streams. SignedXmlMessage stores data and signature as two elements under a named
 * root; with a cipher set, the document passes through a memory stream and is encrypted on saving
 * and decrypted before parsing. Signer and Verifier hold their keys as Material and share the same
 * helpers for raw key bytes. Verifier hands its key, as a temporary stream, to CryptoService for
 * the actual check.
 */
#include "cloud/crypto/signed_message.h"

#include "cloud/base/attributes.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/stream.h"
#include "cloud/base/text_encoding.h"
#include "cloud/crypto/cipher.h"
#include "cloud/crypto/crypto_key_store.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_tree.h"
#include "cloud/io/xml_writer.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// Stands in when the constructor is given an empty root name.
constexpr const char* kDefaultRoot = "Signature";
// Both element names are used for writing and for lookup in loadFrom, so changing one makes
// documents already saved unreadable.
constexpr const char* kDataElement = "SignedData";
constexpr const char* kSignatureElement = "SignatureValue";
// The writer's option word for the document (3: line feeds).
constexpr std::int32_t kDocumentLineFormat = kLineEndLf;

String nameText(const char* name)
{
    return String(name, kEncodingUtf8);
}

// The document through the framework's XML writer.
bool writeDocument(IStream& stream, const String& root, const Material& data, const Material& signature)
{
    auto* writer = new (std::nothrow) XmlWriter;
    if (writer == nullptr)
        return false;
    writer->setLineFormat(kDocumentLineFormat);
    // The chain stops at the first step that fails, and the document is still ended below before
    // the writer is released.
    const bool written = writer->beginDocument(&stream, kEncodingUtf8) == kResultOk &&
                         writer->startElement(root, nullptr, false) == kResultOk &&
                         writer->writeElement(nameText(kDataElement), data.asString()) == kResultOk &&
                         writer->writeElement(nameText(kSignatureElement), signature.asString()) == kResultOk &&
                         writer->endElement(root) == kResultOk;
    const bool ended = writer->endDocument() == kResultOk;
    writer->release();
    return written && ended;
}

// The key's bytes as a stream of their own, position 0; null when memory runs out.
MemoryStream* streamOf(const Material& key)
{
    // The caller owns the returned stream and has to release it.
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream != nullptr && !key.copyTo(*stream)) {
        stream->release();
        return nullptr;
    }
    if (stream != nullptr)
        stream->seek(0, kSeekSet);
    return stream;
}

// Zeroes a stream that held key bytes, then releases it.
void wipe(IMemoryStream* stream)
{
    if (stream == nullptr)
        return;
    // Has to happen before the release, which may free the memory. An empty stream is not asked
    // for its memory.
    if (stream->getSize() > 0)
        std::memset(stream->getMemory(), 0, static_cast<std::size_t>(stream->getSize()));
    stream->release();
}

bool writeKey(IStream& stream, const Material& key)
{
    // An empty key writes nothing and counts as success; a short write does not.
    return key.size() == 0 || stream.write(key.bytes(), key.size()) == key.size();
}

// The key replaced by the whole stream through the file utilities.
bool readKey(IStream& stream, Material& key)
{
    // Zeroed before being emptied, because zeroBytes works on the material's current size. The old
    // key is therefore gone even when the load then fails.
    CryptoKeyStore::zeroBytes(key);
    key.empty();
    IMemoryStream* copy = FileUtilities::instance().copyToMemoryStream(stream, nullptr);
    if (copy == nullptr)
        return false;
    key.readFrom(*copy);
    wipe(copy);
    // An empty stream leaves the key empty and answers false.
    return key.size() > 0;
}

}  // namespace

// ---- SignedMessage -------------------------------------------------------------

SignedMessage::SignedMessage(const SignedMessage& other)
    : StorableObject(), data(other.data), signature(other.signature)
{}

const MetaClass& SignedMessage::metaClass()
{
    static const MetaClass record(&StorableObject::metaClass(), &newSignedMessage, "SignedMessage", nullptr);
    return record;
}

const MetaClass& SignedMessage::getMetaClass() const
{
    return metaClass();
}

Object* SignedMessage::clone() const
{
    return new (std::nothrow) SignedMessage(*this);
}

bool SignedMessage::load(Storage&)
{
    // Takes nothing from the storage and leaves data and signature as they are; the XML form goes
    // through saveTo and loadFrom.
    return true;
}

bool SignedMessage::save(Storage&) const
{
    return true;
}

// ---- SignedXmlMessage ----------------------------------------------------------

SignedXmlMessage::SignedXmlMessage(const CString& rootName)
    : m_rootName(rootName.chars()[0] != '\0' ? rootName : CString(kDefaultRoot))
{}

SignedXmlMessage::SignedXmlMessage(const SignedXmlMessage& other)
    : SignedMessage(other), m_rootName(other.m_rootName), m_cipher(other.m_cipher)
{
    // The copy shares the same cipher object, so it needs a reference of its own to match the
    // release in the destructor.
    if (m_cipher != nullptr)
        m_cipher->retain();
}

SignedXmlMessage::~SignedXmlMessage()
{
    if (m_cipher != nullptr)
        m_cipher->release();
}

const MetaClass& SignedXmlMessage::metaClass()
{
    static const MetaClass record(&SignedMessage::metaClass(), &newSignedXmlMessage, "SignedXmlMessage", nullptr);
    return record;
}

const MetaClass& SignedXmlMessage::getMetaClass() const
{
    return metaClass();
}

Object* SignedXmlMessage::clone() const
{
    return new (std::nothrow) SignedXmlMessage(*this);
}

void SignedXmlMessage::setCipher(Cipher* cipher)
{
    // The new cipher is retained before the old one is released, so setting the same cipher again
    // cannot destroy it in between. Null removes the cipher.
    if (cipher != nullptr)
        cipher->retain();
    if (m_cipher != nullptr)
        m_cipher->release();
    m_cipher = cipher;
}

bool SignedXmlMessage::saveTo(IStream& stream) const
{
    const String root = nameText(m_rootName.chars());
    if (m_cipher == nullptr)
        return writeDocument(stream, root, data, signature);
    auto* plain = new (std::nothrow) MemoryStream;
    if (plain == nullptr)
        return false;
    // Built completely in memory first, so a document that cannot be written never reaches the
    // target stream in part. Without a cipher, the writer works on the target directly.
    bool saved = writeDocument(*plain, root, data, signature);
    if (saved) {
        plain->seek(0, kSeekSet);
        saved = m_cipher->encrypt(stream, *plain);
    }
    plain->release();
    return saved;
}

bool SignedXmlMessage::loadFrom(IStream& stream)
{
    IStream* input = &stream;
    MemoryStream* plain = nullptr;
    if (m_cipher != nullptr) {
        plain = new (std::nothrow) MemoryStream;
        if (plain == nullptr)
            return false;
        // The destination comes first, as in encrypt.
        if (!m_cipher->decrypt(*plain, stream)) {
            plain->release();
            return false;
        }
        plain->seek(0, kSeekSet);
        input = plain;
    }
    XmlTreeBuilder builder(true, true);
    builder.parser().setQuiet(true);
    const bool parsed = builder.parser().parse(input) == kResultOk;
    // Released right after parsing, so that the exits below need not deal with it.
    if (plain != nullptr)
        plain->release();
    XmlNode* root = parsed ? builder.takeRoot() : nullptr;
    if (root == nullptr)
        return false;
    bool loaded = false;
    // The root has to carry the name this message was made with, so a document saved under another
    // root name is refused.
    if (root->getName().compare(nameText(m_rootName.chars())) == 0) {
        // A missing child gives null, and so does one that is not an XmlNode, so a single test
        // covers both.
        const auto* dataNode = dynamic_cast<const XmlNode*>(root->findChild(nameText(kDataElement)));
        const auto* signatureNode = dynamic_cast<const XmlNode*>(root->findChild(nameText(kSignatureElement)));
        // Both elements are required before either field is assigned, so a document lacking one
        // leaves the message as it was. True means only that the document was read; the signature
        // is not checked here.
        if (dataNode != nullptr && signatureNode != nullptr) {
            data.assignString(dataNode->getText());
            signature.assignString(signatureNode->getText());
            loaded = true;
        }
    }
    // takeRoot passed the tree to this method, so it is released whether or not the fields were
    // found.
    root->release();
    return loaded;
}

// ---- Signer --------------------------------------------------------------------

Signer::Signer(const Signer& other) : StorableObject(), digestKind(other.digestKind), privateKey(other.privateKey) {}

Signer::~Signer()
{
    // Runs before the member itself is destroyed, while its bytes are still there. A clone holds
    // its own key and does the same for it.
    CryptoKeyStore::zeroBytes(privateKey);
}

const MetaClass& Signer::metaClass()
{
    static const MetaClass record(&StorableObject::metaClass(), &newSigner, "Signer", nullptr);
    return record;
}

const MetaClass& Signer::getMetaClass() const
{
    return metaClass();
}

Object* Signer::clone() const
{
    return new (std::nothrow) Signer(*this);
}

bool Signer::load(Storage& storage)
{
    // The attribute name has to equal the one in save.
    return storage.attributes().restoreObject("privateKey", privateKey);
}

bool Signer::save(Storage& storage) const
{
    // The cast only satisfies storeObject's parameter type, since this method is const.
    return storage.attributes().storeObject("privateKey", const_cast<Material*>(&privateKey), false);
}

bool Signer::saveTo(IStream& stream) const
{
    return writeKey(stream, privateKey);
}

bool Signer::loadFrom(IStream& stream)
{
    return readKey(stream, privateKey);
}

// ---- Verifier ------------------------------------------------------------------

Verifier::Verifier(const Verifier& other) : StorableObject(), digestKind(other.digestKind), publicKey(other.publicKey)
{}

const MetaClass& Verifier::metaClass()
{
    static const MetaClass record(&StorableObject::metaClass(), &newVerifier, "Verifier", nullptr);
    return record;
}

const MetaClass& Verifier::getMetaClass() const
{
    return metaClass();
}

Object* Verifier::clone() const
{
    return new (std::nothrow) Verifier(*this);
}

bool Verifier::load(Storage& storage)
{
    return storage.attributes().restoreObject("publicKey", publicKey);
}

bool Verifier::save(Storage& storage) const
{
    return storage.attributes().storeObject("publicKey", const_cast<Material*>(&publicKey), false);
}

bool Verifier::saveTo(IStream& stream) const
{
    return writeKey(stream, publicKey);
}

bool Verifier::loadFrom(IStream& stream)
{
    return readKey(stream, publicKey);
}

bool Verifier::verify(IStream& message, IStream& signature) const
{
    // Refused early, before the key is copied into a stream.
    if (digestKind != kDigestSHA1 && digestKind != kDigestSHA256)
        return false;
    MemoryStream* key = streamOf(publicKey);
    if (key == nullptr)
        return false;
    // Compared with kResultOk itself, so a wrong signature (kResultFalse), one of the wrong length
    // and a key that does not decode all answer false. Callers cannot tell these apart.
    const bool valid = CryptoService::instance()->verify(&message, key, &signature, digestKind) == kResultOk;
    key->release();
    return valid;
}

// ---- factories -----------------------------------------------------------------

Object* newSignedMessage()
{
    // Like the other factories below, gives null when memory runs out instead of throwing.
    return new (std::nothrow) SignedMessage;
}

Object* newSignedXmlMessage()
{
    return new (std::nothrow) SignedXmlMessage;
}

Object* newSigner()
{
    return new (std::nothrow) Signer;
}

Object* newVerifier()
{
    return new (std::nothrow) Verifier;
}

}  // namespace Zyn
