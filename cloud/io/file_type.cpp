/*
 * Holds a file's type as plain strings and codes, and wraps that record in an object that can be
 * cloned, compared, hashed, stored and filled from a script value. Equality rests on the extension
 * alone: equals and getHashCode both ignore its letter case, so the two must change together. save
 * leaves out unset fields, which works because load overwrites the whole record.
 */
#include "cloud/io/file_type.h"

#include "cloud/base/attributes.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"

#include <new>

namespace Zyn {

FileType::FileType(const String& extension_, const String& mimeType_, const String& description_,
                   std::uint32_t macType_, std::uint32_t macCreator_)
    : description(description_), extension(extension_), mimeType(mimeType_), macType(macType_), macCreator(macCreator_)
{}

void FileType::clear()
{
    description = String();
    extension = String();
    mimeType = String();
    macType = 0;
    macCreator = 0;
}

bool FileType::isEmpty() const
{
    // A record with only a description or a creator code still counts as empty.
    return extension.isEmpty() && mimeType.isEmpty() && macType == 0;
}

namespace Boxed {

Object* newFileType()
{
    return new (std::nothrow) FileType;
}

MetaClass& FileType::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newFileType, "Boxed::FileType", "FileType");
    return record;
}

const MetaClass& FileType::metaClass()
{
    return metaClassRecord();
}

const MetaClass& FileType::getMetaClass() const
{
    return metaClass();
}

Object* FileType::clone() const
{
    return new (std::nothrow) FileType(m_record);
}

bool FileType::equals(const Object& other) const
{
    if (!other.canCast(metaClass()))
        return &other == this;
    const auto& boxed = static_cast<const FileType&>(other);
    return m_record.extension.text()->compare(boxed.m_record.extension.text(), kCompareIgnoreCase) == 0;
}

bool FileType::load(Storage& storage)
{
    const Attributes& list = storage.attributes();
    m_record.description = list.getString("description");
    m_record.extension = list.getString("extension");
    m_record.mimeType = list.getString("mimeType");
    m_record.macType = static_cast<std::uint32_t>(list.getInt("macType"));
    m_record.macCreator = static_cast<std::uint32_t>(list.getInt("macCreator"));
    return true;
}

bool FileType::save(Storage& storage) const
{
    Attributes& list = storage.attributes();
    if (!m_record.description.isEmpty())
        list.setString("description", m_record.description);
    if (!m_record.extension.isEmpty())
        list.setString("extension", m_record.extension);
    if (!m_record.mimeType.isEmpty())
        list.setString("mimeType", m_record.mimeType);
    // The codes travel as signed numbers: 0x80000000 is saved as -2147483648, and the cast in load
    // turns it back into the same code.
    if (m_record.macType != 0)
        list.setInt("macType", static_cast<std::int32_t>(m_record.macType));
    if (m_record.macCreator != 0)
        list.setInt("macCreator", static_cast<std::int32_t>(m_record.macCreator));
    return true;
}

bool FileType::toString(Zyn::String& text, std::int32_t) const
{
    text = m_record.description;
    return true;
}

std::uint32_t FileType::getHashCode(std::uint32_t size) const
{
    // Folded like equals, so that equal types share a bucket.
    Zyn::String folded = m_record.extension;
    folded.toLowercase();
    // The top bit is dropped, so the hash fits in 31 bits; size 0 asks for it whole. With size 10,
    // hash 123 gives bucket 3.
    const std::uint32_t hash = folded.text()->hashCode() & 0x7FFFFFFFu;
    return size == 0 ? hash : hash % size;
}

void FileType::assignVariant(const Zyn::Variant& value)
{
    // An object value with no object behind it is treated like text. In that branch the other
    // fields keep their old values.
    IScriptObject* script = value.kind() == Zyn::Variant::kObject ? value.objectValue() : nullptr;
    if (script == nullptr) {
        m_record.extension = value.asString();
        return;
    }
    // A property the script object does not answer gives an empty string, so the old text is still
    // replaced. The Mac codes stay as they were.
    auto textOf = [script](const char* name) {
        Zyn::Variant property;
        Zyn::String text;
        if (script->getProperty(property, name))
            property.toString(text);
        return text;
    };
    m_record.description = textOf("description");
    m_record.extension = textOf("extension");
    m_record.mimeType = textOf("mimetype");
}

}  // namespace Boxed

}  // namespace Zyn
