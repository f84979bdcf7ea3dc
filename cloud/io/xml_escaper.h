#pragma once
// Zyn::XmlEscaper: text to XML-safe text and back, with the framework's
// extra entities (nbsp, euro, heart, ...) besides XML's five. No state: any
// thread, any number of conversions at once.

#include "cloud/base/cstring.h"
#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>
#include <span>

namespace Zyn {

struct XmlEntity {
    char16_t character;
    const char* name;
};

class XmlEscaper : public Unknown {
public:
    XmlEscaper() = default;

    // For an attribute value or element content: references for the table
    // characters, other controls and 0 dropped, the rest unchanged.
    virtual void encode(String& out, const String& text) const;
    // The same as pure ASCII: every other character outside 32..126 as "&#N;".
    virtual void encodeAscii(CString& out, const String& text) const;
    // Entity and decimal character references to characters; unknown ones dropped.
    virtual void decode(String& out, const String& text) const;

    // The five entities XML predefines.
    static std::span<const XmlEntity> xmlEntities();
    // Line feed, carriage return and tab as decimal references.
    static std::span<const XmlEntity> lineBreakReferences();
    // The framework's entities that plain XML does not define.
    static std::span<const XmlEntity> extraEntities();
};

}  // namespace Zyn
