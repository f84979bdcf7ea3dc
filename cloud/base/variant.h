#pragma once
// Zyn::Variant: the framework's small tagged value: nothing, a 64-bit
// integer, a double, a text or a scripting object. A string or object is
// borrowed unless the kShared bit says the variant holds a reference of its
// own. A variant is used by one thread at a time; it carries no lock.

#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IScriptObject;

class Variant {
public:
    // The kinds: the low four bits of the type word.
    static constexpr std::uint16_t kEmpty = 0;
    static constexpr std::uint16_t kInt = 1;
    static constexpr std::uint16_t kFloat = 2;
    static constexpr std::uint16_t kString = 3;
    static constexpr std::uint16_t kObject = 4;
    static constexpr std::uint16_t kKindMask = 0x0F;
    // The variant owns one reference to its string or object.
    static constexpr std::uint16_t kShared = 0x10;
    // Bits 5-7, cleared by a copy.
    static constexpr std::uint16_t kUnusedBits = 0xE0;
    static constexpr std::uint16_t kUpperByteMask = 0xFF00;

    Variant() = default;
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant() { clear(); }

    // Releases an owned string or object; type word and value become 0.
    void clear();
    void setInt(std::int32_t value);
    void setInt64(std::int64_t value);
    void setFloat(double value);
    void setBool(bool value);
    // Borrowed: the text object must outlive the variant.
    void setString(const String& text);
    void setObject(IScriptObject* object);
    // Retains the object (null allowed) and owns that reference.
    void takeObject(IScriptObject* object);
    // A borrowed string or object becomes owned; sets kShared on any kind.
    void share();

    // Sets the upper byte of the type word, which equality looks at.
    void setUpperByte(std::uint8_t value);

    std::uint16_t type() const { return m_type; }
    std::uint16_t kind() const { return m_type & kKindMask; }
    bool isShared() const { return (m_type & kShared) != 0; }
    std::uint8_t upperByte() const { return static_cast<std::uint8_t>(m_type >> 8); }

    // The raw value field read as each kind.
    std::int64_t intValue() const { return m_value.integer; }
    double floatValue() const { return m_value.real; }
    IString* stringValue() const { return m_value.text; }
    IScriptObject* objectValue() const { return m_value.object; }

    // kInt not 0; kFloat truncated toward zero not 0; every other kind false.
    bool isTrue() const;
    // The text of kString (empty for a null text); the empty string for other kinds.
    String asString() const;
    // The textual form: "%I64d", "%.50g", the text, "[OBJECT]", or empty. Always true.
    bool toString(String& out) const;
    // kInt itself, kFloat truncated; else the textual form parsed, 0 when it fails.
    std::int64_t toInt() const;
    // An integer text gives kInt, a floating one kFloat, anything else a
    // borrowed kString of the text's object.
    void fromString(const String& text);
    // fromString, then share: a string result owns its text.
    void assignText(const String& text);

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }
    bool operator>(const Variant& other) const;

private:
    void releaseOwned();
    void setKind(std::uint16_t kind);

    std::uint16_t m_type = kEmpty;
    union Value {
        std::int64_t integer;
        double real;
        IString* text;
        IScriptObject* object;
    } m_value{0};
};

}  // namespace Zyn
