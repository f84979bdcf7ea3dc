#pragma once
// Zyn::Boxed: plain values wrapped in framework objects so that they can sit
// in containers, be compared and hashed, be stored and be used from scripts.
// One thread at a time.

#include "cloud/base/date_time.h"
#include "cloud/base/formatter.h"
#include "cloud/base/object.h"
#include "cloud/base/uid.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

inline constexpr Iid kIidBoxedUID = iidFromText("{CE2D68EA-63F6-4587-A680-5F9EBA2EF0B4}");
inline constexpr Iid kIidBoxedVariant = iidFromText("{BC561730-096D-4FB9-B6C1-F152A98EEE7C}");
inline constexpr Iid kIidBoxedDateTime = iidFromText("{1BB2EF84-F2FC-4C79-B219-C6E7E8A2552F}");

class IBoxedUID : public IUnknown {
public:
    virtual void set(const UID& value) = 0;
    virtual void get(UID& value) const = 0;

protected:
    ~IBoxedUID() = default;
};

class IBoxedVariant : public IUnknown {
public:
    virtual void set(const Variant& value) = 0;
    virtual void get(Variant& value) const = 0;

protected:
    ~IBoxedVariant() = default;
};

class IBoxedDateTime : public IUnknown {
public:
    virtual void set(const DateTime& value) = 0;
    virtual void get(DateTime& value) const = 0;

protected:
    ~IBoxedDateTime() = default;
};

namespace Boxed {

class UID final : public Object, public IBoxedUID {
public:
    UID() = default;
    explicit UID(const ::Zyn::UID& value) : m_value(value) {}
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    Result queryInterface(const Iid& iid, void** object) override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    void set(const ::Zyn::UID& value) override { m_value = value; }
    void get(::Zyn::UID& value) const override { value = m_value; }
    const ::Zyn::UID& value() const { return m_value; }

    // The same 16 bytes in another Boxed::UID, else identity.
    bool equals(const Object& other) const override;
    // "uid": the text form; load is the parse result.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    bool toString(::Zyn::String& text, std::int32_t flags) const override;
    std::uint32_t getHashCode(std::uint32_t size) const override;
    // "equals" (a Boxed::UID object or UID text).
    bool invokeMethod(::Zyn::Variant& result, Message& message) override;

private:
    ::Zyn::UID m_value;
};

class Variant final : public Object, public IBoxedVariant {
public:
    Variant() { m_value.setInt(0); }
    // Keeps the type and the holds-a-reference bit.
    explicit Variant(const ::Zyn::Variant& value) : m_value(value) {}
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    Result queryInterface(const Iid& iid, void** object) override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    void set(const ::Zyn::Variant& value) override { m_value = value; }
    void get(::Zyn::Variant& value) const override { value = m_value; }
    const ::Zyn::Variant& value() const { return m_value; }

    // Two held objects compare by their equals; else variant equality.
    bool equals(const Object& other) const override;
    int compare(const Object& other) const override;
    // The held object's text, or the variant's.
    bool toString(::Zyn::String& text, std::int32_t flags) const override;

private:
    ::Zyn::Variant m_value;
};

class String final : public Object {
public:
    String() = default;
    explicit String(const ::Zyn::String& value) : m_value(value) {}
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    Result queryInterface(const Iid& iid, void** object) override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    const ::Zyn::String& value() const { return m_value; }
    void set(const ::Zyn::String& value) { m_value = value; }

    // Exact text comparison with a Boxed::String or a Boxed::Variant's text.
    bool equals(const Object& other) const override;
    int compare(const Object& other) const override;
    // "text".
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    bool toString(::Zyn::String& text, std::int32_t flags) const override;
    std::uint32_t getHashCode(std::uint32_t size) const override;

private:
    ::Zyn::String m_value;
};

class DateTime final : public Object, public IBoxedDateTime {
public:
    DateTime() = default;
    explicit DateTime(const ::Zyn::DateTime& value) : m_value(value) {}
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    Result queryInterface(const Iid& iid, void** object) override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    void set(const ::Zyn::DateTime& value) override { m_value = value; }
    void get(::Zyn::DateTime& value) const override { value = m_value; }
    const ::Zyn::DateTime& value() const { return m_value; }

    // By the ordering key of DateTime::toSeconds.
    bool equals(const Object& other) const override;
    int compare(const Object& other) const override;
    // "time": the text form.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // year, month, day, hour, minute, second, ms.
    bool getProperty(::Zyn::Variant& value, const char* name) override;
    bool setProperty(const char* name, const ::Zyn::Variant& value) override;
    // "toSeconds".
    bool invokeMethod(::Zyn::Variant& result, Message& message) override;

private:
    ::Zyn::DateTime m_value;
};

// Forwards IFormatter to the held formatter; without one, prints "" and
// scans an empty value, both false.
class Formatter final : public Object, public IFormatter {
public:
    Formatter() = default;
    // Retains the formatter (null allowed).
    explicit Formatter(IFormatter* formatter);
    ~Formatter() override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    Result queryInterface(const Iid& iid, void** object) override;
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    std::uint32_t getFlags() const override;
    bool print(::Zyn::String& text, const ::Zyn::Variant& value) override;
    bool scan(::Zyn::Variant& value, const ::Zyn::String& text) override;
    const char* getName() const override;
    IFormatter* formatter() const { return m_formatter; }

    // "print" (value) and "scan" (text).
    bool invokeMethod(::Zyn::Variant& result, Message& message) override;

private:
    IFormatter* m_formatter = nullptr;
};

Object* newUID();
Object* newVariant();
Object* newString();
Object* newDateTime();
Object* newFormatter();

}  // namespace Boxed

}  // namespace Zyn
