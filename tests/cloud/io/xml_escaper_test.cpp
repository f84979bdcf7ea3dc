/*
 * Turns text into XML character references and back, and checks both directions of XmlEscaper.
 * encode produces UTF-16 and keeps characters that have no named entity, while encodeAscii writes
 * those as decimal references. The helpers convert between String and std::u16string so that
 * results are compared unit by unit.
 */
#include "cloud/io/xml_escaper.h"

#include <gtest/gtest.h>

#include <string>

namespace xml_escaper_test {

using namespace Zyn;

String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str(), static_cast<std::int32_t>(units.size()));
    return result;
}

std::u16string units(const String& value)
{
    return std::u16string(value.view().begin(), value.view().end());
}

TEST(XmlEscaper, EncodesByTable)
{
    const XmlEscaper escaper;
    struct Case {
        std::u16string text;
        std::u16string encoded;
        const char* ascii;
    };
    // U+00E9 has no name in the table: encode keeps it and encodeAscii writes &#233;. The control
    // character U+0001 is dropped by encode but written as &#1; by encodeAscii. Line feed,
    // carriage return and tab become decimal references in both forms.
    const Case cases[] = {
        {u"a<b & \"c\"\n", u"a&lt;b &amp; &quot;c&quot;&#10;", "a&lt;b &amp; &quot;c&quot;&#10;"},
        {u"\u20AC", u"&euro;", "&euro;"},
        {u"\u00E9", u"\u00E9", "&#233;"},
        {u"x\u0001y", u"xy", "x&#1;y"},
        {u"'\r\t>", u"&apos;&#13;&#9;&gt;", "&apos;&#13;&#9;&gt;"},
        {u"\u00A0\u00A9\u00AE\u2122\u2764", u"&nbsp;&copy;&reg;&trade;&heart;", "&nbsp;&copy;&reg;&trade;&heart;"},
        {u"\u4E2D", u"\u4E2D", "&#20013;"},
        {u"", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascii);
        String out;
        escaper.encode(out, text(c.text));
        EXPECT_EQ(units(out), c.encoded);
        CString ascii;
        escaper.encodeAscii(ascii, text(c.text));
        EXPECT_STREQ(ascii.chars(), c.ascii);
    }
}

TEST(XmlEscaper, DecodesReferences)
{
    const XmlEscaper escaper;
    struct Case {
        std::u16string encoded;
        std::u16string decoded;
    };
    // A name at the end of the text is decoded even without its semicolon, as with &heart, and an
    // unknown name leaves nothing behind. Numbers keep their low 16 bits, so -1 gives U+FFFF and
    // 65601 - 65536 gives 65, the letter A.
    const Case cases[] = {
        {u"&lt;&unknown;&#65;&#x41;&heart", u"<A\u2764"},
        {u"a&amp;b&quot;&apos;&gt;", u"a&b\"'>"},
        {u"&nbsp;&euro;&tab;&nl;&cr;", u"\u00A0\u20AC\t\n\r"},
        {u"&#10;&#9;&#13;&#-1;", u"\n\t\r\uFFFF"},
        {u"&LT;x&", u"x"},  // case-sensitive; a bare '&' at the end is dropped
        {u"&#65536;&#65601;", u"A"},  // low 16 bits: 0 dropped, 65601 -> 65
        {u"&l\u0100t;", u""},  // a character above 255 in a name becomes '?'
        {u"plain", u"plain"},
    };
    for (const Case& c : cases) {
        String out;
        escaper.decode(out, text(c.encoded));
        EXPECT_EQ(units(out), c.decoded);
    }
}

TEST(XmlEscaper, DecodeReadsBackEncodeExceptDroppedControls)
{
    const XmlEscaper escaper;
    const std::u16string original = u"<tag attr=\"v\">\u0002 & \u20AC\u00E9\u2764\r\n\t'x'</tag>";
    String encoded;
    escaper.encode(encoded, text(original));
    String decoded;
    escaper.decode(decoded, encoded);
    std::u16string expected = original;
    // encode drops U+0002, so it is taken out of the expected text.
    expected.erase(expected.find(u'\u0002'), 1);
    EXPECT_EQ(units(decoded), expected);

    CString ascii;
    escaper.encodeAscii(ascii, text(original));
    String fromAscii;
    escaper.decode(fromAscii, String(ascii.chars()));
    // The ASCII form wrote the control character as a reference, so here the full original
    // returns.
    EXPECT_EQ(units(fromAscii), original);
}

}  // namespace xml_escaper_test
