#pragma once
// Small ordered sets of text key/value pairs: UTF-16 (StringDictionary) and
// 8-bit (CStringDictionary). Keys are not unique; every search takes the
// first match. Both persist as a queue of Association objects.
// One thread at a time; no locks.

#include "cloud/base/cstring.h"
#include "cloud/base/object.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <string_view>

namespace Zyn {

class CStringPairs;
class ICStringDictionary;

inline constexpr Iid kIidStringDictionary = iidFromText("{EA3B3F22-9F08-45D2-A780-4B0BF61E0787}");
inline constexpr Iid kIidCStringDictionary = iidFromText("{F60D4B7B-5FF3-4213-8BDF-D9656064B892}");

class IStringDictionary : public IUnknown {
public:
    virtual bool isCaseSensitive() const = 0;
    virtual void setCaseSensitive(bool caseSensitive) = 0;
    virtual std::int32_t count() const = 0;
    // The empty text outside 0..count-1.
    virtual String keyAt(std::int32_t index) const = 0;
    virtual String valueAt(std::int32_t index) const = 0;
    // The first match's value, or the empty text.
    virtual String lookup(const String& key) const = 0;
    // Replaces the first match's value in place, else appends.
    virtual void set(const String& key, const String& value) = 0;
    virtual void append(const String& key, const String& value) = 0;
    // The first match; nothing when none.
    virtual void remove(const String& key) = 0;
    virtual void removeAll() = 0;
    virtual void copyFrom(const IStringDictionary& other) = 0;
    // Empties the target, then appends every pair converted with the encoding.
    virtual void convertTo(ICStringDictionary& target, TextEncoding encoding) const = 0;

protected:
    ~IStringDictionary() = default;
};

class ICStringDictionary : public IUnknown {
public:
    virtual bool isCaseSensitive() const = 0;
    // Cleared: keys compare without regard to ASCII case.
    virtual void setCaseSensitive(bool caseSensitive) = 0;
    virtual std::int32_t count() const = 0;
    virtual CString keyAt(std::int32_t index) const = 0;
    virtual CString valueAt(std::int32_t index) const = 0;
    virtual CString lookup(const char* key) const = 0;
    virtual void set(const char* key, const char* value) = 0;
    virtual void append(const char* key, const char* value) = 0;
    virtual void remove(const char* key) = 0;
    virtual void removeAll() = 0;
    virtual void copyFrom(const ICStringDictionary& other) = 0;
    virtual void convertTo(IStringDictionary& target, TextEncoding encoding) const = 0;

protected:
    ~ICStringDictionary() = default;
};

// New empty implementations (count 1, case-sensitive), or null when memory runs out.
IStringDictionary* createStringDictionary();
ICStringDictionary* createCStringDictionary();

class StringDictionary : public Object, public IStringDictionary {
public:
    StringDictionary();
    StringDictionary(const StringDictionary& other);
    ~StringDictionary() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // Same class: same pairs in the same order (the case flag is ignored).
    bool equals(const Object& other) const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    bool isCaseSensitive() const override;
    void setCaseSensitive(bool caseSensitive) override;
    std::int32_t count() const override;
    String keyAt(std::int32_t index) const override;
    String valueAt(std::int32_t index) const override;
    String lookup(const String& key) const override;
    void set(const String& key, const String& value) override;
    void append(const String& key, const String& value) override;
    void remove(const String& key) override;
    void removeAll() override;
    void copyFrom(const IStringDictionary& other) override;
    void convertTo(ICStringDictionary& target, TextEncoding encoding) const override;

private:
    IStringDictionary* m_implementation;
};

class CStringDictionary : public Object, public ICStringDictionary {
public:
    CStringDictionary();
    CStringDictionary(const CStringDictionary& other);
    ~CStringDictionary() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    bool equals(const Object& other) const override;
    // Texts pass through the ASCI conversion: bytes above 7Fh do not come back.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    bool isCaseSensitive() const override;
    void setCaseSensitive(bool caseSensitive) override;
    std::int32_t count() const override;
    CString keyAt(std::int32_t index) const override;
    CString valueAt(std::int32_t index) const override;
    CString lookup(const char* key) const override;
    void set(const char* key, const char* value) override;
    void append(const char* key, const char* value) override;
    void remove(const char* key) override;
    void removeAll() override;
    void copyFrom(const ICStringDictionary& other) override;
    void convertTo(IStringDictionary& target, TextEncoding encoding) const override;

    // set of byte runs that hold no NUL, without C strings made on the way.
    void setBytes(std::string_view key, std::string_view value);
    // The stored texts, valid until the next change; empty outside 0..count-1.
    std::string_view keyBytes(std::int32_t index) const;
    std::string_view valueBytes(std::int32_t index) const;

private:
    CStringPairs* m_implementation;
};

// One stored pair: "key" and "value".
class Association : public Object {
public:
    Association() = default;
    Association(const String& key, const String& value) : m_key(key), m_value(value) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& key() const { return m_key; }
    const String& value() const { return m_value; }

private:
    String m_key;
    String m_value;
};

Object* newStringDictionary();
Object* newCStringDictionary();
Object* newAssociation();

}  // namespace Zyn
