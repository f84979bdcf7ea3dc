#pragma once
// Zyn::Material: the framework's byte blob (keys, digests, signatures),
// stored as base64 text in the attribute "material"; Zyn::RawMaterial keeps
// the raw bytes as its stored form. One thread at a time per blob.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"

#include <cstdint>

namespace Zyn {

class Material : public StorableObject {
public:
    Material() = default;
    // n zero bytes.
    explicit Material(std::int32_t size);
    Material(const void* bytes, std::int32_t length);
    Material(const Material& other);
    ~Material() override;

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;
    // Same bytes for any Material (RawMaterial included); identity for other objects.
    bool equals(const Object& other) const override;
    using StorableObject::load;
    using StorableObject::save;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // The bytes as hexadecimal text.
    bool toString(String& text, std::int32_t flags) const override;
    std::uint32_t getHashCode(std::uint32_t size) const override;

    const std::uint8_t* bytes() const;
    std::int32_t size() const;

    // The bytes through the encoder of a text coder class; empty for an unknown class.
    CString encodeToText(const Iid& coderClass) const;
    // Replaces the bytes with the decoding of the text.
    void decodeBase64(const char* text);
    // The URL-safe alphabet ('-', '_') without padding.
    void decodeBase64Url(const char* text);
    // All bytes, or the range when it lies within the blob (else the target is left alone).
    bool copyTo(IMemoryStream& target) const;
    bool copyTo(IMemoryStream& target, std::int32_t offset, std::int32_t length) const;
    // Replaces the bytes with everything the source still holds.
    bool readFrom(IStream& source);

    String asString() const;
    Material& assignString(const String& text);
    // The other blob's bytes in place of these; empty() leaves none.
    void assignBytes(const Material& other) { assign(other.bytes(), other.size()); }
    void empty() { assign(nullptr, 0); }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

protected:
    void assign(const void* bytes, std::int32_t length);

    MemoryStream* m_stream = new MemoryStream;
};

class RawMaterial : public Material {
public:
    using Material::Material;

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // The stored form: the bytes themselves. True only when the stream took every byte.
    bool saveTo(IStream& stream) const override;
    bool loadFrom(IStream& stream) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

Object* newMaterial();
Object* newRawMaterial();

}  // namespace Zyn
