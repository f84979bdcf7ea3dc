#pragma once
// A reference-counted message: an 8-bit identifier and up to eight variant
// arguments, which the message owns as each variant says.

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"
#include "cloud/base/variant.h"

#include <cstdint>

namespace Zyn {

class Message : public Unknown {
public:
    static constexpr std::int32_t kMaxArguments = 8;

    explicit Message(const char* identifier) : m_identifier(identifier) {}
    Message(const char* identifier, const Variant& first);
    Message(const char* identifier, const Variant& first, const Variant& second);

    const char* identifier() const { return m_identifier.chars(); }
    // The identifier equals text byte for byte.
    bool matches(const char* text) const;

    std::int32_t argCount() const { return m_count; }
    // The argument at the index; a shared empty variant outside 0..argCount-1.
    const Variant& arg(std::int32_t index) const;
    // Appends a copy; false when eight are held.
    bool addArgument(const Variant& value);

private:
    CString m_identifier;
    Variant m_arguments[kMaxArguments];
    std::int32_t m_count = 0;
};

// Identifiers compare as 8-bit text; two absent messages are equal.
bool sameIdentifier(const Message* first, const Message* second);

}  // namespace Zyn
