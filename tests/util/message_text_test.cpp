// The safe form of file text inside messages.
#include "util/message_text.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageText, EscapesControlsAndReplacesBrokenUnits)
{
    const struct {
        const char* what;
        ustring in;
        ustring out;
    } cases[] = {
        {"plain text stays", u"MusicXML: part P1 (Oboe)", u"MusicXML: part P1 (Oboe)"},
        {"a title and a colour sequence", u"tag: 'x \x1b]0;TITLE\x07 \x1b[31m RED'",
         u"tag: 'x \\x1b]0;TITLE\\x07 \\x1b[31m RED'"},
        {"line breaks, tabs, DEL and a C1 control",
         u"a\nb\tc\x7f"
         u"d\u009be",
         u"a\\x0ab\\x09c\\x7fd\\x9be"},
        {"a zero unit", ustring(u"a\0b", 3), u"a\\x00b"},
        {"a lone high and a lone low surrogate", ustring(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00),
         u"x\uFFFDy\uFFFD"},
        {"a pair stays", u"clef \U0001D11E", u"clef \U0001D11E"},
        {"apostrophes are no quotations", u"the part's name isn't read", u"the part's name isn't read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(messageText(c.in), c.out);
        EXPECT_EQ(messageText(c.out), c.out) << "a second pass changes nothing";
    }
}

TEST(MessageText, ShortensLongQuotationsOnly)
{
    const ustring long_tag(500, u'q');
    const ustring cut = ustring(kMessageQuoteMaxUnits - 3, u'q') + u"...";
    EXPECT_EQ(messageText(u"unrecognized tag: '" + long_tag + u"' in part 'P1'"),
              u"unrecognized tag: '" + cut + u"' in part 'P1'");
    EXPECT_EQ(messageText(u"key \"" + long_tag + u"\""), u"key \"" + cut + u"\"");
    // Escapes count at their printed width and are never split.
    const ustring controls(100, u'\x1b');
    const ustring shown = messageText(u"'" + controls + u"'");
    EXPECT_EQ(shown.size(), 2 + (kMessageQuoteMaxUnits - 3) / 4 * 4 + 3);
    EXPECT_EQ(shown.substr(shown.size() - 4), u"...'");
    EXPECT_EQ(shown.substr(1, 4), u"\\x1b");
    EXPECT_EQ(messageText(shown), shown);
    // A quotation just at the limit stays whole; text outside quotations is never cut.
    const ustring at_limit = u"'" + ustring(kMessageQuoteMaxUnits, u'a') + u"'";
    EXPECT_EQ(messageText(at_limit), at_limit);
    EXPECT_EQ(messageText(long_tag), long_tag);
    // The dump's form keeps every quotation whole, its controls escaped.
    EXPECT_EQ(escapedText(u"'" + long_tag + u"\x1b'"), u"'" + long_tag + u"\\x1b'");
}

TEST(MessageText, BufferFormCutsWholeEscapes)
{
    char16_t out[8] = {};
    const ustring in = u"ab\x1b\x1b";
    // "ab\x1b" is 6 units; the second escape does not fit in 7.
    EXPECT_EQ(messageTextInto(in.data(), in.size(), out, 8), 6u);
    EXPECT_EQ(ustring(out), u"ab\\x1b");
    EXPECT_EQ(messageTextInto(in.data(), in.size(), out, 0), 0u);
}

}  // namespace
