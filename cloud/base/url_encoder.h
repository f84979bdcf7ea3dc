#pragma once
// Zyn::UrlEncoder: percent-encoding and decoding of url paths, query
// parameters and form fields. Any thread (a plain value).

#include "cloud/base/cstring.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IUrlParameters;

class UrlEncoder {
public:
    // URL mode keeps letters, digits and "-._~"; form mode keeps letters and
    // digits and writes a space as '+'. Every other byte becomes "%XX".
    static constexpr std::int32_t kUrlMode = 0;
    static constexpr std::int32_t kFormMode = 1;

    explicit UrlEncoder(std::int32_t mode = kUrlMode, TextEncoding encoding = kEncodingUtf8)
        : m_mode(mode), m_encoding(encoding)
    {}

    // Decoding, in both modes: "%XX" gives one byte, counting only '0'-'9'
    // and 'A'-'F' (any other digit counts 0); a '%' without two characters
    // after it ends the text; '+' gives a space.
    CString encode(const CString& text) const;
    CString decode(const CString& text) const;
    // Through bytes in the encoder's text encoding.
    String encode(const String& text) const;
    String decode(const String& text) const;

    // Segment by segment: repeated slashes collapse to one, a leading and a
    // trailing slash are kept.
    String encodePath(const String& path) const;
    String decodePath(const String& path) const;

    // "key=value" entries joined by '&'; a key alone when its value encodes empty.
    String encodeParameters(const IUrlParameters& parameters) const;

    std::int32_t mode() const { return m_mode; }
    TextEncoding encoding() const { return m_encoding; }

private:
    String convertPath(const String& path, bool encoding) const;

    std::int32_t m_mode;
    TextEncoding m_encoding;
};

}  // namespace Zyn
