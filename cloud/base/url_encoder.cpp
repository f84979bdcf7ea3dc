#include "cloud/base/url_encoder.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/url_parameters.h"

#include <string>

namespace Zyn {

namespace {

// Output is gathered in a work buffer of this size and moved on when full.
constexpr std::size_t kWorkBufferBytes = 4096;
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

class WorkBuffer {
public:
    void put(char c)
    {
        if (m_used == kWorkBufferBytes)
            flush();
        m_buffer[m_used++] = c;
    }
    const std::string& finish()
    {
        flush();
        return m_text;
    }

private:
    void flush()
    {
        m_text.append(m_buffer, m_used);
        m_used = 0;
    }

    char m_buffer[kWorkBufferBytes];
    std::size_t m_used = 0;
    std::string m_text;
};

bool isAsciiAlphanumeric(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The decoder's digit values: lower-case letters count as 0, as stored urls expect.
int decodeDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

std::string encodeBytes(const char* text, std::int32_t mode)
{
    WorkBuffer out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const bool kept = isAsciiAlphanumeric(byte) ||
                          (mode == UrlEncoder::kUrlMode && (byte == '-' || byte == '.' || byte == '_' || byte == '~'));
        if (kept) {
            out.put(static_cast<char>(byte));
        } else if (mode == UrlEncoder::kFormMode && byte == ' ') {
            out.put('+');
        } else {
            out.put('%');
            out.put(kUpperHexDigits[byte >> 4]);
            out.put(kUpperHexDigits[byte & 15]);
        }
    }
    return out.finish();
}

std::string decodeBytes(const char* text)
{
    WorkBuffer out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '%') {
            if (p[1] == '\0' || p[2] == '\0')
                break;
            out.put(static_cast<char>(decodeDigit(p[1]) * 16 + decodeDigit(p[2])));
            p += 2;
        } else if (*p == '+') {
            out.put(' ');
        } else {
            out.put(*p);
        }
    }
    return out.finish();
}

// A copy in a buffer of its own (a CString of an empty text would point at it).
CString ownedCopy(const std::string& bytes)
{
    CString copy;
    if (!bytes.empty())
        copy.append(bytes.c_str(), static_cast<std::int32_t>(bytes.size()));
    return copy;
}

}  // namespace

CString UrlEncoder::encode(const CString& text) const
{
    return ownedCopy(encodeBytes(text.chars(), m_mode));
}

CString UrlEncoder::decode(const CString& text) const
{
    return ownedCopy(decodeBytes(text.chars()));
}

String UrlEncoder::encode(const String& text) const
{
    if (text.isEmpty())
        return String();
    CString bytes;
    bytes.appendString(text, m_encoding);
    return String(encodeBytes(bytes.chars(), m_mode).c_str(), kEncodingAscii);
}

String UrlEncoder::decode(const String& text) const
{
    if (text.isEmpty())
        return String();
    CString ascii;
    ascii.appendString(text, kEncodingAscii);
    const std::string bytes = decodeBytes(ascii.chars());
    String result;
    result.appendCString(m_encoding, bytes.c_str(), static_cast<std::int32_t>(bytes.size()));
    return result;
}

String UrlEncoder::convertPath(const String& path, bool encoding) const
{
    String result;
    const ustring_view units = path.view();
    if (!units.empty() && units.front() == u'/')
        result.append(u"/", 1);
    const String slash("/");
    AutoPtr<IStringTokenizer> segments(path.text()->tokenize(slash.text(), 0));
    bool first = true;
    while (segments && !segments->isDone()) {
        const String& segment = segments->nextToken(nullptr);
        if (!first)
            result.append(u"/", 1);
        first = false;
        result.append(encoding ? encode(segment) : decode(segment));
    }
    if (units.size() > 1 && units.back() == u'/')
        result.append(u"/", 1);
    return result;
}

String UrlEncoder::encodePath(const String& path) const
{
    return convertPath(path, true);
}

String UrlEncoder::decodePath(const String& path) const
{
    return convertPath(path, false);
}

String UrlEncoder::encodeParameters(const IUrlParameters& parameters) const
{
    String result;
    const std::int32_t count = parameters.countEntries();
    for (std::int32_t i = 0; i < count; ++i) {
        if (i > 0)
            result.append(u"&", 1);
        result.append(encode(parameters.getKeyAt(i)));
        const String value = encode(parameters.getValueAt(i));
        if (!value.isEmpty()) {
            result.append(u"=", 1);
            result.append(value);
        }
    }
    return result;
}

}  // namespace Zyn
