#include "cloud/io/material.h"

#include "cloud/base/attributes.h"
#include "cloud/base/byte_hash.h"
#include "cloud/base/meta_class.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/stream_filter.h"

#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

// The source bytes through the coder (direction 1 encodes, 0 decodes) into the target.
bool transform(const Iid& coderClass, std::int32_t direction, const void* bytes, std::int32_t length, IStream& target)
{
    IDataTransformer* transformer = createStreamFilter(coderClass, direction);
    if (transformer == nullptr)
        return false;
    auto* stream = new (std::nothrow) TransformWriteStream;
    if (stream == nullptr) {
        transformer->release();
        return false;
    }
    const bool attached = stream->attach(transformer, &target) == kResultOk;
    transformer->release();
    bool written = false;
    if (attached) {
        written = length == 0 || stream->write(bytes, length) == length;
        stream->finish();
    }
    stream->release();
    return attached && written;
}

}  // namespace

Material::Material(std::int32_t size)
{
    if (size > 0 && m_stream->allocate(size)) {
        std::memset(m_stream->getMemory(), 0, static_cast<std::size_t>(size));
        m_stream->setSize(size);
    }
}

Material::Material(const void* bytes, std::int32_t length)
{
    assign(bytes, length);
}

Material::Material(const Material& other) : StorableObject()
{
    assign(other.bytes(), other.size());
}

Material::~Material()
{
    m_stream->release();
}

void Material::assign(const void* bytes, std::int32_t length)
{
    m_stream->seek(0, kSeekSet);
    m_stream->setSize(0);
    if (length > 0 && bytes != nullptr)
        m_stream->write(bytes, length);
}

MetaClass& Material::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newMaterial, "Material", "CryptoMaterial");
    return record;
}

const MetaClass& Material::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Material::getMetaClass() const
{
    return metaClass();
}

Object* Material::clone() const
{
    return new (std::nothrow) Material(*this);
}

const std::uint8_t* Material::bytes() const
{
    return static_cast<const std::uint8_t*>(m_stream->getMemory());
}

std::int32_t Material::size() const
{
    return m_stream->getSize();
}

bool Material::equals(const Object& other) const
{
    if (!other.canCast(Material::metaClass()))
        return this == &other;
    const auto& material = static_cast<const Material&>(other);
    if (size() != material.size())
        return false;
    return size() == 0 || std::memcmp(bytes(), material.bytes(), static_cast<std::size_t>(size())) == 0;
}

bool Material::load(Storage& storage)
{
    assignString(storage.attributes().getString("material"));
    return true;
}

bool Material::save(Storage& storage) const
{
    storage.attributes().setString("material", asString());
    return true;
}

bool Material::toString(String& text, std::int32_t) const
{
    const CString hex = encodeToText(kClassHexCoder);
    text = String(hex.chars(), kEncodingAscii);
    return true;
}

std::uint32_t Material::getHashCode(std::uint32_t size) const
{
    if (size == 0)
        return 0;
    return (hashBytes(bytes(), static_cast<std::size_t>(this->size()), 0) & 0x7FFFFFFFu) % size;
}

CString Material::encodeToText(const Iid& coderClass) const
{
    // No bytes, no text: the coders are not run on an empty input.
    if (size() == 0)
        return CString();
    auto* target = new (std::nothrow) MemoryStream;
    if (target == nullptr)
        return CString();
    CString text;
    if (transform(coderClass, 1, bytes(), size(), *target)) {
        const std::string encoded(static_cast<const char*>(target->getMemory()),
                                  static_cast<std::size_t>(target->getSize()));
        text = CString(encoded.c_str());
    }
    target->release();
    return text;
}

void Material::decodeBase64(const char* text)
{
    const std::int32_t length = text != nullptr ? static_cast<std::int32_t>(std::strlen(text)) : 0;
    IDataTransformer* probe = createStreamFilter(kClassBase64Coder, 0);
    if (probe == nullptr)
        return;
    probe->release();
    m_stream->seek(0, kSeekSet);
    m_stream->setSize(0);
    transform(kClassBase64Coder, 0, text, length, *m_stream);
}

void Material::decodeBase64Url(const char* text)
{
    std::string copy = text != nullptr ? text : "";
    for (char& c : copy) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    if (copy.size() % 4 == 2)
        copy += "==";
    else if (copy.size() % 4 == 3)
        copy += "=";
    decodeBase64(copy.c_str());
}

bool Material::copyTo(IMemoryStream& target) const
{
    return copyTo(target, 0, size());
}

bool Material::copyTo(IMemoryStream& target, std::int32_t offset, std::int32_t length) const
{
    if (offset < 0 || length < 0 || static_cast<std::int64_t>(offset) + length > size())
        return false;
    target.seek(0, kSeekSet);
    target.setSize(0);
    return length == 0 || target.write(bytes() + offset, length) == length;
}

bool Material::readFrom(IStream& source)
{
    m_stream->seek(0, kSeekSet);
    m_stream->setSize(0);
    char buffer[8192];
    for (;;) {
        const std::int32_t got = source.read(buffer, sizeof buffer);
        if (got <= 0)
            return got == 0;
        if (m_stream->write(buffer, got) != got)
            return false;
    }
}

String Material::asString() const
{
    const CString text = encodeToText(kClassBase64Coder);
    return String(text.chars(), kEncodingAscii);
}

Material& Material::assignString(const String& text)
{
    CString ascii;
    ascii.assign(text);
    decodeBase64(ascii.chars());
    return *this;
}

// ---- RawMaterial ----------------------------------------------------------------

MetaClass& RawMaterial::metaClassRecord()
{
    static MetaClass record(&Material::metaClass(), &newRawMaterial, "RawMaterial", nullptr);
    return record;
}

const MetaClass& RawMaterial::metaClass()
{
    return metaClassRecord();
}

const MetaClass& RawMaterial::getMetaClass() const
{
    return metaClass();
}

Object* RawMaterial::clone() const
{
    return new (std::nothrow) RawMaterial(bytes(), size());
}

bool RawMaterial::saveTo(IStream& stream) const
{
    return size() == 0 || stream.write(bytes(), size()) == size();
}

bool RawMaterial::loadFrom(IStream& stream)
{
    readFrom(stream);
    return true;
}

Object* newMaterial()
{
    return new (std::nothrow) Material;
}

Object* newRawMaterial()
{
    return new (std::nothrow) RawMaterial;
}

}  // namespace Zyn
