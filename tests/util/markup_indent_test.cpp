#include "util/util_markup.h"

#include <gtest/gtest.h>

namespace {

struct Indent_case {
    const char16_t* text;
    const char16_t* expected;
};

class IndentMarkupText : public testing::TestWithParam<Indent_case> {};

TEST_P(IndentMarkupText, IndentsByOpenElements)
{
    EXPECT_EQ(indentMarkupText(GetParam().text), ustring(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IndentMarkupText,
    testing::Values(Indent_case{u"", u""},
                    // CR LF is one break; empty lines go.
                    Indent_case{u"<a>\r\n<b/>\r\n\r\n</a>", u"<a>\n\t<b/>\n</a>\n"},
                    Indent_case{u"<?xml version=\"1.0\"?>\n<a>\n<b>\n<c x=\"1\"/>\n</b>\n</a>\n",
                                u"<?xml version=\"1.0\"?>\n<a>\n\t<b>\n\t\t<c x=\"1\"/>\n\t</b>\n</a>\n"},
                    // A line that opens and closes stays at its depth; one that closes
                    // two stands at the depth after them.
                    Indent_case{u"<a>\n<b>\n<c></c>\n</b></a>\n<d/>", u"<a>\n\t<b>\n\t\t<c></c>\n</b></a>\n<d/>\n"},
                    // Comments count for nothing; stray closings never indent below 0.
                    Indent_case{u"<!-- x -->\n</a>\n</b>\n<c/>", u"<!-- x -->\n</a>\n</b>\n<c/>\n"},
                    // A tag cut off at the end of its line opens its element.
                    Indent_case{u"<a x=\"1\"\ny=\"2\">\n<b/>", u"<a x=\"1\"\n\ty=\"2\">\n\t<b/>\n"}));

TEST(IndentMarkupText, IndentsWhatTheMarkupWriterBuilds)
{
    Util_markup markup;
    markup.addElem(u"rule-set");
    markup.setAttribIntAt(markup.currentElem(), u"version", 1);
    markup.intoElem();
    markup.addElem(u"rules");
    markup.intoElem();
    markup.addElem(u"rule");
    markup.intoElem();
    markup.addElem(u"if");
    markup.setAttribAt(markup.currentElem(), u"flag", u"ab");
    markup.outOfElem();
    markup.outOfElem();
    markup.outOfElem();
    EXPECT_EQ(indentMarkupText(markup.docText()),
              u"<rule-set version=\"1\">\n\t<rules>\n\t\t<rule>\n\t\t\t<if flag=\"ab\"/>\n\t\t</rule>\n\t</rules>\n"
              u"</rule-set>\n");
}

}  // namespace
