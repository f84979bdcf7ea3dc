#include "cloud/base/variant.h"

#include "cloud/base/object.h"
#include "cloud/base/unicode_text.h"

namespace Zyn {

namespace {

IUnknown* pointerOf(std::uint16_t kind, IString* text, IScriptObject* object)
{
    if (kind == Variant::kString)
        return text;
    if (kind == Variant::kObject)
        return object;
    return nullptr;
}

// A null text counts as the empty one.
IString* textOrEmpty(IString* text)
{
    return text != nullptr ? text : static_cast<IString*>(&UnicodeText::sharedEmpty());
}

double asDouble(const Variant& value)
{
    if (value.kind() == Variant::kFloat)
        return value.floatValue();
    if (value.kind() == Variant::kInt)
        return static_cast<double>(value.intValue());
    return 0.0;
}

}  // namespace

Variant::Variant(const Variant& other)
{
    *this = other;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this == &other)
        return *this;
    // Retain before releasing, in case both share the object.
    const std::uint16_t kind = other.kind();
    IUnknown* held = other.isShared() ? pointerOf(kind, other.m_value.text, other.m_value.object) : nullptr;
    if (held != nullptr)
        held->retain();
    clear();
    m_type = static_cast<std::uint16_t>(other.m_type & ~(kShared | kUnusedBits));
    if (other.isShared())
        m_type |= kShared;
    m_value = other.m_value;
    return *this;
}

void Variant::releaseOwned()
{
    if (!isShared())
        return;
    IUnknown* held = pointerOf(kind(), m_value.text, m_value.object);
    if (held != nullptr)
        held->release();
}

void Variant::clear()
{
    releaseOwned();
    m_type = kEmpty;
    m_value.integer = 0;
}

void Variant::setKind(std::uint16_t kind)
{
    releaseOwned();
    m_type = kind;
}

void Variant::setInt(std::int32_t value)
{
    setInt64(value);
}

void Variant::setInt64(std::int64_t value)
{
    setKind(kInt);
    m_value.integer = value;
}

void Variant::setFloat(double value)
{
    setKind(kFloat);
    m_value.real = value;
}

void Variant::setBool(bool value)
{
    setInt64(value ? 1 : 0);
}

void Variant::setString(const String& text)
{
    IString* pointer = text.text();
    setKind(kString);
    m_value.text = pointer;
}

void Variant::setObject(IScriptObject* object)
{
    setKind(kObject);
    m_value.object = object;
}

void Variant::takeObject(IScriptObject* object)
{
    if (object != nullptr)
        object->retain();
    setKind(kObject | kShared);
    m_value.object = object;
}

void Variant::share()
{
    if (isShared())
        return;
    IUnknown* held = pointerOf(kind(), m_value.text, m_value.object);
    if (held != nullptr)
        held->retain();
    m_type |= kShared;
}

void Variant::setUpperByte(std::uint8_t value)
{
    m_type = static_cast<std::uint16_t>((m_type & ~kUpperByteMask) | (value << 8));
}

bool Variant::isTrue() const
{
    if (kind() == kInt)
        return m_value.integer != 0;
    if (kind() == kFloat)
        return static_cast<std::int64_t>(m_value.real) != 0;
    return false;
}

String Variant::asString() const
{
    if (kind() != kString || m_value.text == nullptr)
        return String();
    m_value.text->retain();
    return String::adopt(m_value.text);
}

bool Variant::toString(String& out) const
{
    switch (kind()) {
    case kInt:
        out.clear();
        out.appendNumber(m_value.integer);
        break;
    case kFloat:
        out.clear();
        out.appendFloat(m_value.real, -1);
        break;
    case kString:
        out = asString();
        break;
    case kObject:
        out = String::getConstant("[OBJECT]");
        break;
    default:
        out.clear();
        break;
    }
    return true;
}

std::int64_t Variant::toInt() const
{
    if (kind() == kInt)
        return m_value.integer;
    if (kind() == kFloat)
        return static_cast<std::int64_t>(m_value.real);
    String text;
    toString(text);
    std::int64_t value = 0;
    return text.toInt(value) ? value : 0;
}

void Variant::fromString(const String& text)
{
    clear();
    const ustring_view units = text.view();
    bool floating = false;
    bool plainNumber = !units.empty();
    int signs = 0;
    int points = 0;
    for (const char16_t unit : units) {
        if (unit >= u'0' && unit <= u'9')
            continue;
        if (unit == u'+' || unit == u'-') {
            if (++signs > 2)
                plainNumber = false;
        } else if (unit == u'.') {
            floating = true;
            if (++points > 1)
                plainNumber = false;
        } else if (unit == u'E' || unit == u'e') {
            floating = true;
        } else {
            plainNumber = false;
        }
        if (!plainNumber)
            break;
    }
    if (plainNumber) {
        if (floating) {
            double value = 0;
            if (text.toFloat(value)) {
                setFloat(value);
                return;
            }
        } else {
            std::int64_t value = 0;
            if (text.toInt(value)) {
                setInt64(value);
                return;
            }
        }
    }
    setString(text);
}

void Variant::assignText(const String& text)
{
    fromString(text);
    share();
}

bool Variant::operator==(const Variant& other) const
{
    if ((m_type & kUpperByteMask) != (other.m_type & kUpperByteMask))
        return false;
    const std::uint16_t left = kind();
    const std::uint16_t right = other.kind();
    if (left != right) {
        const bool numeric = (left == kInt || left == kFloat) && (right == kInt || right == kFloat);
        // Across kinds numbers meet in single precision.
        return numeric && static_cast<float>(asDouble(*this)) == static_cast<float>(asDouble(other));
    }
    if (left == kFloat)
        return m_value.real == other.m_value.real;
    if (left == kString)
        return textOrEmpty(m_value.text)->compare(textOrEmpty(other.m_value.text), 0) == 0;
    return m_value.integer == other.m_value.integer;
}

bool Variant::operator>(const Variant& other) const
{
    const std::uint16_t left = kind();
    const std::uint16_t right = other.kind();
    if (left == right) {
        switch (left) {
        case kFloat:
            return m_value.real > other.m_value.real;
        case kString:
            return textOrEmpty(m_value.text)->compare(textOrEmpty(other.m_value.text), 0) == 1;
        case kObject:
            return reinterpret_cast<std::uintptr_t>(m_value.object) >
                   reinterpret_cast<std::uintptr_t>(other.m_value.object);
        default:
            return m_value.integer > other.m_value.integer;
        }
    }
    if (left == kFloat || right == kFloat)
        return asDouble(*this) > asDouble(other);
    if (left == kString || right == kString) {
        const String mine = asString();
        const String theirs = other.asString();
        return mine.compare(theirs, 0) == 1;
    }
    return m_value.integer > other.m_value.integer;
}

}  // namespace Zyn
