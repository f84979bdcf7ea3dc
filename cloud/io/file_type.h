#pragma once
// Zyn::FileType: what kind of document a file is (description, extension,
// MIME type, Mac type and creator codes), and Zyn::Boxed::FileType, the
// same record as a storable, comparable framework object.

#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class FileType {
public:
    FileType() = default;
    FileType(const String& extension, const String& mimeType, const String& description = String(),
             std::uint32_t macType = 0, std::uint32_t macCreator = 0);

    // Three fresh empty strings and both codes 0.
    void clear();
    // No extension, no MIME type and Mac type 0.
    bool isEmpty() const;

    String description;
    String extension;
    String mimeType;
    std::uint32_t macType = 0;
    std::uint32_t macCreator = 0;
};

namespace Boxed {

class FileType final : public Object {
public:
    FileType() = default;
    explicit FileType(const Zyn::FileType& record) : m_record(record) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    Object* clone() const override;
    // Equal extensions regardless of case; any other class: identity.
    bool equals(const Object& other) const override;
    // Every field is overwritten; absent ones become empty or 0.
    bool load(Storage& storage) override;
    // Only the fields that are set.
    bool save(Storage& storage) const override;
    // The description.
    bool toString(Zyn::String& text, std::int32_t flags) const override;
    std::uint32_t getHashCode(std::uint32_t size) const override;

    // A script object's "description", "extension" and "mimetype"; any other
    // value sets only the extension, to its string.
    void assignVariant(const Zyn::Variant& value);

    const Zyn::FileType& record() const { return m_record; }
    Zyn::FileType& record() { return m_record; }

private:
    Zyn::FileType m_record;
};

Object* newFileType();

}  // namespace Boxed

}  // namespace Zyn
