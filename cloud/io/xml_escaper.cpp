#include "cloud/io/xml_escaper.h"

#include <string>

namespace Zyn {

namespace {

constexpr XmlEntity kXmlEntities[] = {
    {34, "quot"}, {38, "amp"}, {39, "apos"}, {60, "lt"}, {62, "gt"},
};

constexpr XmlEntity kLineBreakReferences[] = {
    {10, "#10"},
    {13, "#13"},
    {9, "#9"},
};

constexpr XmlEntity kExtraEntities[] = {
    {9, "tab"},   {10, "nl"},     {13, "cr"},      {160, "nbsp"},    {169, "copy"},
    {174, "reg"}, {8364, "euro"}, {8482, "trade"}, {10084, "heart"},
};

// The entity name of a character, tables tried in order; null when none holds it.
const char* entityNameOf(char16_t c)
{
    for (const auto& table :
         {std::span<const XmlEntity>(kXmlEntities), std::span<const XmlEntity>(kLineBreakReferences),
          std::span<const XmlEntity>(kExtraEntities)}) {
        for (const XmlEntity& entity : table) {
            if (entity.character == c)
                return entity.name;
        }
    }
    return nullptr;
}

bool lookUpEntity(const std::u16string& name, char16_t& c)
{
    for (const auto& table : {std::span<const XmlEntity>(kXmlEntities), std::span<const XmlEntity>(kExtraEntities)}) {
        for (const XmlEntity& entity : table) {
            if (name == std::u16string(entity.name, entity.name + std::char_traits<char>::length(entity.name))) {
                c = entity.character;
                return true;
            }
        }
    }
    return false;
}

// "%d" after the '#': optional blanks and sign, then decimal digits; false without a digit.
bool readDecimalReference(const std::u16string& text, std::size_t at, std::uint32_t& value)
{
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    bool any = false;
    value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10u + static_cast<std::uint32_t>(text[at] - u'0');
        any = true;
    }
    if (negative)
        value = 0u - value;
    return any;
}

void appendEntity(std::u16string& out, const char* name)
{
    out += u'&';
    for (const char* p = name; *p != '\0'; ++p)
        out += static_cast<char16_t>(*p);
    out += u';';
}

std::u16string_view escaperUnits(const String& text)
{
    const char16_t* chars = text.chars();
    return chars != nullptr ? std::u16string_view(chars) : std::u16string_view();
}

}  // namespace

std::span<const XmlEntity> XmlEscaper::xmlEntities()
{
    return kXmlEntities;
}

std::span<const XmlEntity> XmlEscaper::lineBreakReferences()
{
    return kLineBreakReferences;
}

std::span<const XmlEntity> XmlEscaper::extraEntities()
{
    return kExtraEntities;
}

void XmlEscaper::encode(String& out, const String& text) const
{
    std::u16string result;
    for (char16_t c : escaperUnits(text)) {
        if (const char* name = entityNameOf(c))
            appendEntity(result, name);
        else if (c >= 32)
            result += c;
    }
    out.clear();
    out.append(result.c_str(), static_cast<std::int32_t>(result.size()));
}

void XmlEscaper::encodeAscii(CString& out, const String& text) const
{
    std::string result;
    for (char16_t c : escaperUnits(text)) {
        if (const char* name = entityNameOf(c)) {
            result += '&';
            result += name;
            result += ';';
        } else if (c >= 32 && c <= 126) {
            result += static_cast<char>(c);
        } else {
            result += "&#" + std::to_string(static_cast<int>(c)) + ';';
        }
    }
    out = CString(result.c_str());
}

void XmlEscaper::decode(String& out, const String& text) const
{
    const std::u16string_view units = escaperUnits(text);
    std::u16string result;
    std::size_t i = 0;
    while (i < units.size()) {
        if (units[i] != u'&') {
            result += units[i++];
            continue;
        }
        std::u16string name;
        for (++i; i < units.size() && units[i] != u';'; ++i)
            name += units[i] > 255 ? u'?' : units[i];
        if (i < units.size())
            ++i;  // the ';'
        char16_t c = 0;
        if (!name.empty() && name[0] == u'#') {
            std::uint32_t value = 0;
            if (readDecimalReference(name, 1, value))
                c = static_cast<char16_t>(value & 0xFFFFu);
        } else {
            lookUpEntity(name, c);
        }
        // A 0 character cannot stand in a String: it is dropped with the reference.
        if (c != 0)
            result += c;
    }
    out.clear();
    out.append(result.c_str(), static_cast<std::int32_t>(result.size()));
}

}  // namespace Zyn
