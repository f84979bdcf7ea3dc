#pragma once
// A reference-counted message with an 8-bit identifier. Its arguments
// (variants) come with the variant type.

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"

namespace Zyn {

class Message : public Unknown {
public:
    explicit Message(const char* identifier) : m_identifier(identifier) {}

    const char* identifier() const { return m_identifier.chars(); }
    // The identifier equals text byte for byte.
    bool matches(const char* text) const;

private:
    CString m_identifier;
};

}  // namespace Zyn
