#include "cloud/base/boxed.h"

#include "cloud/base/attributes.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object_hash_table.h"

#include <cstring>
#include <new>

namespace Zyn::Boxed {

namespace {

bool isName(const char* name, const char* wanted)
{
    return name != nullptr && std::strcmp(name, wanted) == 0;
}

// The framework object a variant holds, or null.
Object* objectIn(const ::Zyn::Variant& value)
{
    return value.kind() == ::Zyn::Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
}

void setStringResult(::Zyn::Variant& result, const ::Zyn::String& text)
{
    result.setString(text);
    result.share();
}

int sign(std::int64_t difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

template <typename Interface, typename Box>
Result answer(Box* box, const Iid& iid, const Iid& own, void** object)
{
    if (object != nullptr && iid == own) {
        box->retain();
        *object = static_cast<Interface*>(box);
        return kResultOk;
    }
    return box->Object::queryInterface(iid, object);
}

}  // namespace

// UID --------------------------------------------------------------------

Object* newUID()
{
    return new (std::nothrow) UID;
}

MetaClass& UID::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newUID, "Boxed::UID", "UID");
    return record;
}

const MetaClass& UID::metaClass()
{
    return metaClassRecord();
}

const MetaClass& UID::getMetaClass() const
{
    return metaClassRecord();
}

Result UID::queryInterface(const Iid& iid, void** object)
{
    return answer<IBoxedUID>(this, iid, kIidBoxedUID, object);
}

Object* UID::clone() const
{
    return new (std::nothrow) UID(m_value);
}

bool UID::equals(const Object& other) const
{
    const auto* uid = dynamic_cast<const UID*>(&other);
    return uid != nullptr ? uid->m_value == m_value : this == &other;
}

bool UID::load(Storage& storage)
{
    ::Zyn::String text;
    storage.attributes().getString("uid", text);
    return m_value.fromString(text);
}

bool UID::save(Storage& storage) const
{
    ::Zyn::String text;
    m_value.toString(text);
    storage.attributes().setString("uid", text);
    return true;
}

bool UID::toString(::Zyn::String& text, std::int32_t) const
{
    m_value.toString(text);
    return true;
}

std::uint32_t UID::getHashCode(std::uint32_t size) const
{
    if (size == 0)
        return 0;
    static_assert(sizeof(::Zyn::UID) == 16);
    unsigned char bytes[16];
    std::memcpy(bytes, &m_value, sizeof bytes);
    return (hashBytes(bytes, sizeof bytes) & 0x7FFFFFFFu) % size;
}

bool UID::invokeMethod(::Zyn::Variant& result, Message& message)
{
    if (!isName(message.identifier(), "equals"))
        return Object::invokeMethod(result, message);
    const ::Zyn::Variant& argument = message.arg(0);
    if (argument.kind() == ::Zyn::Variant::kObject) {
        const Object* other = objectIn(argument);
        const auto* uid = dynamic_cast<const UID*>(other);
        result.setBool(other == this || (uid != nullptr && uid->m_value == m_value));
        return true;
    }
    if (argument.kind() == ::Zyn::Variant::kString) {
        ::Zyn::UID parsed;
        result.setBool(parsed.fromString(argument.asString()) && parsed == m_value);
        return true;
    }
    return false;
}

// Variant ----------------------------------------------------------------

Object* newVariant()
{
    return new (std::nothrow) Variant;
}

MetaClass& Variant::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newVariant, "Boxed::Variant", "Variant");
    return record;
}

const MetaClass& Variant::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Variant::getMetaClass() const
{
    return metaClassRecord();
}

Result Variant::queryInterface(const Iid& iid, void** object)
{
    return answer<IBoxedVariant>(this, iid, kIidBoxedVariant, object);
}

Object* Variant::clone() const
{
    return new (std::nothrow) Variant(m_value);
}

bool Variant::equals(const Object& other) const
{
    const auto* boxed = dynamic_cast<const Variant*>(&other);
    if (boxed == nullptr)
        return this == &other;
    if (m_value.kind() == ::Zyn::Variant::kObject && boxed->m_value.kind() == ::Zyn::Variant::kObject) {
        const Object* first = objectIn(m_value);
        const Object* second = objectIn(boxed->m_value);
        if (first != nullptr && second != nullptr)
            return first->equals(*second);
    }
    return m_value == boxed->m_value;
}

int Variant::compare(const Object& other) const
{
    const auto* boxed = dynamic_cast<const Variant*>(&other);
    if (boxed == nullptr)
        return Object::compare(other);
    if (m_value == boxed->m_value)
        return 0;
    return m_value > boxed->m_value ? 1 : -1;
}

bool Variant::toString(::Zyn::String& text, std::int32_t flags) const
{
    if (const Object* held = objectIn(m_value))
        return held->toString(text, flags);
    return m_value.toString(text);
}

// String -----------------------------------------------------------------

Object* newString()
{
    return new (std::nothrow) String;
}

MetaClass& String::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newString, "Boxed::String", "String");
    return record;
}

const MetaClass& String::metaClass()
{
    return metaClassRecord();
}

const MetaClass& String::getMetaClass() const
{
    return metaClassRecord();
}

Result String::queryInterface(const Iid& iid, void** object)
{
    return Object::queryInterface(iid, object);
}

Object* String::clone() const
{
    return new (std::nothrow) String(m_value);
}

bool String::equals(const Object& other) const
{
    if (dynamic_cast<const String*>(&other) != nullptr || dynamic_cast<const Variant*>(&other) != nullptr)
        return compare(other) == 0;
    return this == &other;
}

int String::compare(const Object& other) const
{
    if (const auto* text = dynamic_cast<const String*>(&other))
        return m_value.compare(text->m_value, 0);
    if (const auto* variant = dynamic_cast<const Variant*>(&other)) {
        ::Zyn::String form;
        variant->value().toString(form);
        return m_value.compare(form, 0);
    }
    return Object::compare(other);
}

bool String::load(Storage& storage)
{
    m_value = ::Zyn::String();
    storage.attributes().getString("text", m_value);
    return true;
}

bool String::save(Storage& storage) const
{
    storage.attributes().setString("text", m_value);
    return true;
}

bool String::toString(::Zyn::String& text, std::int32_t) const
{
    text = m_value;
    return true;
}

std::uint32_t String::getHashCode(std::uint32_t size) const
{
    return size == 0 ? 0 : (m_value.hashCode() & 0x7FFFFFFFu) % size;
}

// DateTime ---------------------------------------------------------------

namespace {

using Time = ::Zyn::DateTime;

std::int32_t* fieldOf(Time& time, const char* name)
{
    struct Field {
        const char* name;
        std::int32_t Time::*member;
    };
    static constexpr Field kFields[] = {
        {"year", &Time::year},     {"month", &Time::month},   {"day", &Time::day},        {"hour", &Time::hour},
        {"minute", &Time::minute}, {"second", &Time::second}, {"ms", &Time::millisecond},
    };
    for (const Field& field : kFields) {
        if (isName(name, field.name))
            return &(time.*field.member);
    }
    return nullptr;
}

}  // namespace

Object* newDateTime()
{
    return new (std::nothrow) DateTime;
}

MetaClass& DateTime::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newDateTime, "Boxed::DateTime", "DateTime");
    return record;
}

const MetaClass& DateTime::metaClass()
{
    return metaClassRecord();
}

const MetaClass& DateTime::getMetaClass() const
{
    return metaClassRecord();
}

Result DateTime::queryInterface(const Iid& iid, void** object)
{
    return answer<IBoxedDateTime>(this, iid, kIidBoxedDateTime, object);
}

Object* DateTime::clone() const
{
    return new (std::nothrow) DateTime(m_value);
}

bool DateTime::equals(const Object& other) const
{
    const auto* time = dynamic_cast<const DateTime*>(&other);
    if (time == nullptr)
        return this == &other;
    return ::Zyn::DateTime::toSeconds(m_value) == ::Zyn::DateTime::toSeconds(time->m_value);
}

int DateTime::compare(const Object& other) const
{
    const auto* time = dynamic_cast<const DateTime*>(&other);
    if (time == nullptr)
        return Object::compare(other);
    return sign(::Zyn::DateTime::toSeconds(m_value) - ::Zyn::DateTime::toSeconds(time->m_value));
}

bool DateTime::load(Storage& storage)
{
    ::Zyn::String text;
    storage.attributes().getString("time", text);
    ::Zyn::DateTime::fromString(text, m_value);
    return true;
}

bool DateTime::save(Storage& storage) const
{
    storage.attributes().setString("time", ::Zyn::DateTime::toString(m_value));
    return true;
}

bool DateTime::getProperty(::Zyn::Variant& value, const char* name)
{
    if (std::int32_t* field = fieldOf(m_value, name)) {
        value.setInt(*field);
        return true;
    }
    return Object::getProperty(value, name);
}

bool DateTime::setProperty(const char* name, const ::Zyn::Variant& value)
{
    std::int32_t* field = fieldOf(m_value, name);
    if (field == nullptr)
        return Object::setProperty(name, value);
    if (value.kind() == ::Zyn::Variant::kInt)
        *field = static_cast<std::int32_t>(value.intValue());
    else if (value.kind() == ::Zyn::Variant::kFloat)
        *field = static_cast<std::int32_t>(value.floatValue());
    else
        *field = 0;
    return true;
}

bool DateTime::invokeMethod(::Zyn::Variant& result, Message& message)
{
    if (!isName(message.identifier(), "toSeconds"))
        return Object::invokeMethod(result, message);
    result.setInt64(::Zyn::DateTime::toSeconds(m_value));
    return true;
}

// Formatter --------------------------------------------------------------

Object* newFormatter()
{
    return new (std::nothrow) Formatter;
}

Formatter::Formatter(IFormatter* formatter) : m_formatter(formatter)
{
    if (m_formatter != nullptr)
        m_formatter->retain();
}

Formatter::~Formatter()
{
    if (m_formatter != nullptr)
        m_formatter->release();
}

MetaClass& Formatter::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newFormatter, "Boxed::Formatter", nullptr);
    return record;
}

const MetaClass& Formatter::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Formatter::getMetaClass() const
{
    return metaClassRecord();
}

Result Formatter::queryInterface(const Iid& iid, void** object)
{
    return answer<IFormatter>(this, iid, kIidFormatter, object);
}

Object* Formatter::clone() const
{
    return new (std::nothrow) Formatter(m_formatter);
}

std::uint32_t Formatter::getFlags() const
{
    return m_formatter != nullptr ? m_formatter->getFlags() : 0;
}

bool Formatter::print(::Zyn::String& text, const ::Zyn::Variant& value)
{
    return m_formatter != nullptr && m_formatter->print(text, value);
}

bool Formatter::scan(::Zyn::Variant& value, const ::Zyn::String& text)
{
    return m_formatter != nullptr && m_formatter->scan(value, text);
}

const char* Formatter::getName() const
{
    return m_formatter != nullptr ? m_formatter->getName() : "";
}

bool Formatter::invokeMethod(::Zyn::Variant& result, Message& message)
{
    const char* method = message.identifier();
    if (isName(method, "print")) {
        ::Zyn::String text;
        print(text, message.arg(0));
        setStringResult(result, text);
        return true;
    }
    if (isName(method, "scan")) {
        ::Zyn::String text;
        message.arg(0).toString(text);
        ::Zyn::Variant value;
        scan(value, text);
        result = value;
        result.share();
        return true;
    }
    return Object::invokeMethod(result, message);
}

}  // namespace Zyn::Boxed
