/*
 * Checks percent encoding and decoding of texts and paths, and the parameter list that works with
 * it. Tables of input and expected output drive the encoder cases, with wide literals turned into
 * String by a helper. The parameter tests parse query texts into one list, read it back entry by
 * entry, and encode another list into a query.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/zyn_string.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace url_encoder_test {

using namespace Zyn;

String text(const std::u16string& units)
{
    String result;
    result.append(units.c_str());
    return result;
}

using cloud_test::narrow;

TEST(UrlEncoder, EncodesByMode)
{
    const UrlEncoder url;
    // Form mode writes a blank as '+' and also escapes ~ - . and _, which the default mode leaves
    // alone.
    const UrlEncoder form(UrlEncoder::kFormMode);
    struct Case {
        std::u16string text;
        std::u16string urlForm;
        std::u16string formForm;
    };
    const Case cases[] = {
        {u"a b", u"a%20b", u"a+b"},
        {u"~-._", u"~-._", u"%7E%2D%2E%5F"},
        {u"Az09", u"Az09", u"Az09"},
        {u"/?&=+%", u"%2F%3F%26%3D%2B%25", u"%2F%3F%26%3D%2B%25"},
        {u"\u00E9\u20AC", u"%C3%A9%E2%82%AC", u"%C3%A9%E2%82%AC"},  // UTF-8 bytes
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(text(c.urlForm)));
        EXPECT_EQ(url.encode(text(c.text)).view(), c.urlForm);
        EXPECT_EQ(form.encode(text(c.text)).view(), c.formForm);
        EXPECT_EQ(url.decode(text(c.urlForm)).view(), c.text);
        EXPECT_EQ(form.decode(text(c.formForm)).view(), c.text);
    }
    EXPECT_STREQ(url.encode(CString("a b\xC3\xA9")).chars(), "a%20b%C3%A9");
    // A '+' decodes to a blank in the default mode too, although that mode encodes a blank as %20.
    // A real plus sign survives because both modes write it as %2B.
    EXPECT_STREQ(url.decode(CString("a%20b%C3%A9+")).chars(), "a b\xC3\xA9 ");
}

TEST(UrlEncoder, DecodingCountsOnlyUpperCaseDigits)
{
    const UrlEncoder url;
    struct Case {
        const char* encoded;
        const char* decoded;
    };
    // An escape is 16 * first digit + second, where a character such as 'a' or 'z' counts 0: %4a
    // is 0x40, '@', and %Az is 0xA0. An escape cut off by the end of the text is dropped.
    const Case cases[] = {
        {"%2F", "/"},       {"%2f", " "},  // a lower-case 'f' counts as 0: 0x20
        {"a%41%4a", "aA@"}, {"ab%", "ab"}, {"ab%4", "ab"}, {"%Az!", "\xA0!"}, {"a+b", "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_STREQ(url.decode(CString(c.encoded)).chars(), c.decoded);
    }
}

TEST(UrlEncoder, LongTextsPassTheWorkBufferWhole)
{
    const UrlEncoder url;
    const std::u16string spaces(2000, u' ');
    const String encoded = url.encode(text(spaces + u"end"));
    std::u16string expected;
    for (int i = 0; i < 2000; ++i)
        expected += u"%20";
    EXPECT_EQ(encoded.view(), expected + u"end");
    EXPECT_EQ(url.decode(encoded).view(), spaces + u"end");
}

TEST(UrlEncoder, PathsKeepTheirEndsAndCollapseSlashes)
{
    const UrlEncoder url;
    struct Case {
        std::u16string path;
        std::u16string encoded;
    };
    const Case cases[] = {
        {u"/a//b/", u"/a/b/"}, {u"a b/c\u00E9", u"a%20b/c%C3%A9"}, {u"/", u"/"}, {u"dir/", u"dir/"}, {u"", u""},
        {u"//x", u"/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(text(c.encoded)));
        EXPECT_EQ(url.encodePath(text(c.path)).view(), c.encoded);
    }
    // An escaped slash inside a name comes out as a plain one, so the decoded path has one piece
    // more and encoding it again would not restore %2F.
    EXPECT_EQ(url.decodePath(text(u"/a%20b//c%2Fd/")).view(), u"/a b/c/d/");
}

std::vector<std::pair<std::u16string, std::u16string>> entriesOf(const IUrlParameters& list)
{
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    for (std::int32_t i = 0; i < list.countEntries(); ++i)
        entries.emplace_back(std::u16string(list.getKeyAt(i).view()), std::u16string(list.getValueAt(i).view()));
    return entries;
}

TEST(UrlParameters, ParseTakesPiecesByDelimiter)
{
    using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
    struct Case {
        std::u16string query;
        Entries entries;
    };
    // Pieces are split before they are decoded, so %26 stays part of its value. With x=y=z the
    // second '=' makes y the key and x is lost; the empty piece in a==1 does not replace the key.
    // A key with '=' and nothing after it, as in last=, gives no entry, while a bare b gives an
    // empty value.
    const Case cases[] = {
        {u"a=1&b;c=3", {{u"a", u"1"}, {u"b", u""}, {u"c", u"3"}}},
        {u"x=y=z&", {{u"y", u"z"}}},
        {u"k%20y=v%26w+x", {{u"k y", u"v&w x"}}},
        {u"&&a==1", {{u"a", u"1"}}},
        {u"last=", {}},
        {u"", {}},
    };
    AutoPtr<IUrlParameters> list(UrlParameters::create());
    ASSERT_TRUE(list);
    // parse has to empty the list first: this entry, and later those of the round before, must not
    // show up.
    list->append(text(u"old"), text(u"entry"));
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(text(c.query)));
        UrlParameters::parse(*list.get(), text(c.query), UrlEncoder());
        EXPECT_EQ(entriesOf(*list.get()), c.entries);
    }
}

TEST(UrlParameters, ListLooksUpAndEncodes)
{
    AutoPtr<IUrlParameters> list(UrlParameters::create());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isCaseSensitive());
    list->append(text(u"key"), text(u"1"));
    list->append(text(u"key"), text(u"2"));
    list->append(text(u"empty"), String());
    list->append(text(u"a b"), text(u"\u00E9&"));
    EXPECT_TRUE(list->lookup(text(u"KEY")).isEmpty());
    list->setCaseSensitive(0);
    // With two entries for the key, the first one answers.
    EXPECT_EQ(list->lookup(text(u"KEY")).view(), u"1");
    EXPECT_TRUE(list->getKeyAt(-1).isEmpty());
    EXPECT_TRUE(list->getKeyAt(list->countEntries()).isEmpty());
    // An entry with an empty value is written without '='.
    EXPECT_EQ(UrlEncoder().encodeParameters(*list.get()).view(), u"key=1&key=2&empty&a%20b=%C3%A9%26");

    // Drops just the first match, so key=2 stays. set then replaces a value in place, or appends
    // when the key is new.
    list->remove(text(u"key"));
    list->set(text(u"empty"), text(u"now"));
    list->set(text(u"new"), text(u"x"));
    using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
    EXPECT_EQ(entriesOf(*list.get()),
              (Entries{{u"key", u"2"}, {u"empty", u"now"}, {u"a b", u"\u00E9&"}, {u"new", u"x"}}));
    list->removeAll();
    list->removeAll();
    EXPECT_EQ(list->countEntries(), 0);
}

}  // namespace url_encoder_test
