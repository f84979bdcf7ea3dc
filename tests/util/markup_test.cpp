// The markup reader: parse results and limits, navigation, names, leaf data,
// attributes, entities and result messages.
#include "util/util_markup.h"

#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns markup text into UTF-8 so that it can be compared with narrow literals; several checks
// convert both sides, which also keeps failure output readable.
std::string u8(const ustring& text)
{
    return toUtf8(text);
}

// Widens a UTF-8 literal for setDoc, which takes UTF-16. Offsets in the results therefore count
// UTF-16 units: the three bytes EF BB BF of a byte order mark become one unit.
ustring w(const char* utf8)
{
    return utf8StringToWide(utf8);
}

// ---------------------------------------------------------------------------
// Parse results: the result document, offset for offset.

struct ParseCase {
    // Used as the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits or underscores, as GoogleTest requires.
    const char* name;
    const char* text;
    // The expected return value of setDoc. It is not the same as having no results:
    // DoctypeBadDeclaration is accepted and still leaves a result element, while EmptyText is
    // refused with none.
    bool wellFormed;
    // The whole result text, one empty element per problem, in the order the problems are
    // reported.
    const char* results;
};

// For an unended start tag, offset is where that tag begins and offset2 where the parser noticed.
// When an enclosing end tag reveals it, offset2 is one past that tag's '<': in "<a><b>x</a>" the
// end tag starts at 7, so offset2 is 8. When the text runs out, offset2 is the text length, as in
// "<r>" with 3.
const ParseCase kParseCases[] = {
    {"LoneEndTag", "<a>x</b></a>", false, "<lone_end_tag tagname=\"b\" offset=\"4\"/>"},
    {"RootWithSibling", "<a/><b/>", false, "<root_has_sibling/>"},
    {"EmptyText", "", false, ""},
    {"TextOnly", "just text", false, "<no_root_element/>"},
    {"DigitAfterLt", "<1a>", false, "<first_tag_syntax offset=\"0\"/><no_root_element/>"},
    {"UnendedInsideClosed", "<a><b>x</a>", false, "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"8\"/>"},
    {"UnendedAtEnd", "<r>", false, "<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"3\"/>"},
    {"UnendedChildBecomesSibling", "<r><b><c/></r>", false,
     "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"11\"/>"},
    {"ShortestComment", "<r><!--></r>", true, ""},
    {"ShortestProcessingInstruction", "<r><?></r>", true, ""},
    {"CommentWithMarkup", "<r><!-- <a> --></r>", true, ""},
    {"CdataWithMarkup", "<r><![CDATA[<a>]]></r>", true, ""},
    {"CdataSyntax", "<![X", false,
     "<cdata_section_syntax offset=\"0\"/><unterminated_tag_syntax type=\"tag\" offset=\"0\"/><no_root_element/>"},
    {"ExclamationSyntax", "<r><!x></r>", false, "<exclamation_tag_syntax offset=\"3\"/>"},
    {"CommentSyntax", "<r><!-x></r>", false, "<comment_tag_syntax offset=\"3\"/>"},
    {"SyntaxErrorEndsBeforeLt", "<r>< <a/></r>", false, "<first_tag_syntax offset=\"3\"/>"},
    {"UnterminatedStartTag", "<r><a", false,
     "<unterminated_tag_syntax type=\"start_tag\" offset=\"3\"/>"
     "<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"5\"/>"},
    {"UnterminatedEndTag", "<r></r", false,
     "<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>"
     "<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"6\"/>"},
    {"UnterminatedComment", "<r/><!-- x", false, "<unterminated_tag_syntax type=\"comment\" offset=\"4\"/>"},
    {"UnterminatedCdata", "<r/><![CDATA[x", false, "<unterminated_tag_syntax type=\"cdata_section\" offset=\"4\"/>"},
    {"UnterminatedProcessingInstruction", "<r/><?pi x", false,
     "<unterminated_tag_syntax type=\"processing_instruction\" offset=\"4\"/>"},
    {"LoneLtAtEnd", "<r/><", false, "<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>"},
    {"Doctype", "<!DOCTYPE r [<!ENTITY x \"a>b\"><!-- > --><?p > ?>]><r/>", true, ""},
    {"DoctypeBadDeclaration", "<!DOCTYPE r [<!X>]><r/>", true, "<doctype_tag_syntax offset=\"13\"/>"},
    {"UnterminatedDoctype", "<!DOCTYPE r [<!ENTITY x \"a", false,
     "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/><no_root_element/>"},
    {"QuotedGreaterThan", "<a b='x>y'>t</a>", true, ""},
    {"UnquotedValueEndingInSlash", "<a href=x/>", false,
     "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"11\"/>"},
    {"SlashAfterQuoteIsEmpty", "<a b=\"x\"/>", true, ""},
    {"EndTagWithSpace", "<a></a >", true, ""},
    {"EndTagMatchesBracketedName", "<a[1]>x</a>", true, ""},
    {"NamesAreCaseSensitive", "<A></a>", false,
     "<lone_end_tag tagname=\"a\" offset=\"3\"/><unended_start_tag tagname=\"A\" offset=\"0\" offset2=\"7\"/>"},
    {"HtmlBreakIsUnended", "<p>a<br>b</p>", false, "<unended_start_tag tagname=\"br\" offset=\"4\" offset2=\"10\"/>"},
    {"WhitespaceAroundRoot", " \r\n<r/>\r\n", true, ""},
    {"ByteOrderMarkBeforeRoot", "\xEF\xBB\xBF<r/>", true, ""},
};

// Adds nothing to the GoogleTest base; it exists so that each row of the table runs and fails as a
// test of its own.
class ParseResults : public testing::TestWithParam<ParseCase> {};

// Checks the return value and the result text separately, since a row may be accepted and still
// carry a result.
TEST_P(ParseResults, GivesResultsAndOffsets)
{
    const ParseCase& c = GetParam();
    Util_markup m;
    const ustring text = w(c.text);
    EXPECT_EQ(m.setDoc(text.c_str()), c.wellFormed);
    EXPECT_EQ(u8(m.resultText()), c.results);
}

// The lambda replaces the default numeric suffix by the row's name, so a failing row can be found,
// or filtered for, by name.
INSTANTIATE_TEST_SUITE_P(Markup, ParseResults, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// An object that was never given a document must act like an empty one: finds fail, reading a
// record that does not exist gives empty text, and adding an element creates the root.
TEST(MarkupParse, FreshObjectIsAnEmptyDocument)
{
    Util_markup m;
    EXPECT_FALSE(m.findElem());
    EXPECT_FALSE(m.findChildElem());
    EXPECT_TRUE(m.dataAt(1).empty());
    EXPECT_TRUE(m.describeResults().empty());
    EXPECT_TRUE(m.addElem(u"root"));
    EXPECT_EQ(m.docText(), u"<root/>\r\n");

    // A decode that refuses its input must leave the target usable too, so that a caller who goes
    // on to navigate it finds nothing instead of failing.
    Util_markup refused;
    ustring error;
    EXPECT_FALSE(decodeMarkupBytes("", 0, refused, error));
    EXPECT_FALSE(refused.findElem());
}

// A null text is refused, but it still replaces the document that was there; the old one does not
// survive the failed call.
TEST(MarkupParse, NullTextEmptiesDocument)
{
    Util_markup m;
    m.setDoc(u"<a/>");
    EXPECT_FALSE(m.setDoc(nullptr));
    EXPECT_TRUE(m.docText().empty());
    // The one record left is record 0, which stands for the document itself and is not an element.
    EXPECT_EQ(m.elemCount(), 1);
    EXPECT_FALSE(m.findElem());
}

// Repair reduces an unended element to its start tag and hands its children to the parent. Here b
// keeps only the 3 units of "<b>", and c, parsed as its child, ends up as its next sibling under
// r.
TEST(MarkupParse, RepairMovesChildrenOfUnendedElement)
{
    Util_markup m;
    m.setDoc(u"<r><b><c/></r>");
    ASSERT_TRUE(m.findElem(u"r"));
    ASSERT_TRUE(m.findChildElem(u"b"));
    const std::int32_t b = m.currentChild();
    const Util_markup_elem rb = m.elemAt(b);
    EXPECT_EQ(rb.firstChild, 0);
    EXPECT_EQ(rb.length, 3);
    EXPECT_EQ(rb.endTagLength(), 0);
    EXPECT_NE(rb.flags & kMarkupElemNoEndTag, 0u);
    // Without a name the search goes on from the current child, so this steps from b to the
    // sibling that repair put after it.
    ASSERT_TRUE(m.findChildElem());
    EXPECT_EQ(m.nodeName(), u"r");
    EXPECT_EQ(m.tagNameAt(m.currentChild()), u"c");
    EXPECT_EQ(m.elemAt(m.currentChild()).parent, m.currentElem());
    // The ill-formed mark for the document as a whole sits on record 0, while the missing end tag
    // is marked on the element's own record.
    EXPECT_NE(m.elemAt(0).flags & kMarkupDocIllFormed, 0u);
}

// The children of a run of unended elements follow each of them in turn, as
// if every element were repaired on its own, innermost first.
TEST(MarkupParse, RunOfUnendedElementsHandsChildrenToTheClosedAncestor)
{
    const struct {
        const char16_t* text;
        // Null skips the comparison of the result text, for rows where only the order of the
        // elements matters.
        const char* results;
        bool underRoot;  // the closed ancestor is the root "r", else the document
        // Take "<r><a><x/><b><y/><z/></r>". Repairing b first turns the children of a into x, b,
        // y, z; repairing a then puts those after a under r, giving a, x, b, y, z, which is
        // document order.
        std::vector<const char16_t*> topLevel;  // children of the closed ancestor, in order
    } cases[] = {
        {u"<r><a><b><c/></r>",
         "<unended_start_tag tagname=\"b\" offset=\"6\" offset2=\"14\"/>"
         "<unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"14\"/>",
         true,
         {u"a", u"b", u"c"}},
        {u"<r><a><x/><b><y/><z/></r>", nullptr, true, {u"a", u"x", u"b", u"y", u"z"}},
        {u"<a><x/><b><y/>", nullptr, false, {u"a", u"x", u"b", u"y"}},
    };
    for (const auto& c : cases) {
        Util_markup m;
        EXPECT_FALSE(m.setDoc(c.text));
        if (c.results != nullptr) {
            EXPECT_EQ(u8(m.resultText()), c.results);
        }
        std::vector<ustring> seen;
        if (c.underRoot) {
            ASSERT_TRUE(m.findElem(u"r"));
            while (m.findChildElem())
                seen.push_back(m.tagNameAt(m.currentChild()));
        } else {
            // With no closed ancestor the unended elements end up directly under the document, so
            // repeated unnamed findElem calls walk them as siblings at the top level.
            while (m.findElem())
                seen.push_back(m.nodeName());
        }
        ASSERT_EQ(seen.size(), c.topLevel.size()) << u8(c.text);
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], c.topLevel[i]) << u8(c.text);
        // Starts at 1 because record 0 is the document. Every element left without an end tag must
        // have given its children away.
        for (std::int32_t e = 1; e < m.elemCount(); ++e) {
            const Util_markup_elem r = m.elemAt(e);
            if (r.flags & kMarkupElemNoEndTag) {
                EXPECT_EQ(r.firstChild, 0) << u8(c.text);
            }
        }
    }
}

// Only b is unended, so a still spans all 11 units and keeps b as its child. The text x lies
// outside the 3 units left to b and must not be read as its data.
TEST(MarkupParse, UnendedElementInsideClosedOneStaysItsChild)
{
    Util_markup m;
    m.setDoc(u"<a><b>x</a>");
    ASSERT_TRUE(m.findElem(u"a"));
    ASSERT_TRUE(m.findChildElem(u"b"));
    EXPECT_EQ(m.elemAt(m.currentElem()).length, 11);
    EXPECT_EQ(m.elemAt(m.currentChild()).length, 3);
    EXPECT_TRUE(m.dataAt(m.currentChild()).empty());
}

// Positions add up from the text: the start tag of root takes 12 units and the line break 2, so x
// starts at 14; x takes 4, the second line break 2 and the end tag 7, which makes 27.
TEST(MarkupParse, ElementRecordsDescribeTags)
{
    Util_markup m;
    ASSERT_TRUE(m.setDoc(u"<root a=\"1\">\r\n<x/>\r\n</root>"));
    const Util_markup_elem doc = m.elemAt(0);
    EXPECT_EQ(doc.length, 27);
    ASSERT_TRUE(m.findElem());
    const Util_markup_elem root = m.elemAt(m.currentElem());
    EXPECT_EQ(root.start, 0);
    EXPECT_EQ(root.length, 27);
    EXPECT_EQ(root.startTagLength(), 12);
    EXPECT_EQ(root.endTagLength(), 7);
    ASSERT_TRUE(m.findChildElem());
    const Util_markup_elem x = m.elemAt(m.currentChild());
    EXPECT_EQ(x.start, 14);
    EXPECT_EQ(x.length, 4);
    EXPECT_EQ(x.prevSibling, m.currentChild());  // a first child alone points back to itself
}

// ---------------------------------------------------------------------------
// Limits on untrusted input.

TEST(MarkupLimits, NestingPastTheLimitIsAnError)
{
    // One level more than allowed. Each "<d>" is 3 units long, so the first tag past the limit
    // starts at kMarkupMaxDepth * 3, which is the offset expected below.
    ustring text;
    for (int i = 0; i < kMarkupMaxDepth + 1; ++i)
        text += u"<d>";
    text += u"<leaf/>";
    for (int i = 0; i < kMarkupMaxDepth + 1; ++i)
        text += u"</d>";
    Util_markup m;
    EXPECT_FALSE(m.setDoc(text.c_str()));
    const ustring expected = u"<nesting_too_deep offset=\"" + formatWideString(u"%d", kMarkupMaxDepth * 3) + u"\"/>";
    // Only the beginning is compared, because giving up in the middle of the nesting can add
    // further results after this one.
    EXPECT_EQ(u8(m.resultText().substr(0, expected.size())), u8(expected));
    EXPECT_EQ(u8(m.describeResults()), "elements nested too deeply at offset " + std::to_string(kMarkupMaxDepth * 3));
}

// The leaf sits one level below the deepest d and is still accepted, so an empty element at that
// level does not break the limit, while an opened one there does, as the test above shows.
TEST(MarkupLimits, NestingAtTheLimitIsAccepted)
{
    ustring text;
    for (int i = 0; i < kMarkupMaxDepth; ++i)
        text += u"<d>";
    text += u"<leaf/>";
    for (int i = 0; i < kMarkupMaxDepth; ++i)
        text += u"</d>";
    Util_markup m;
    EXPECT_TRUE(m.setDoc(text.c_str()));
}

// An element whose end tag does not fit is treated as having none, so its end tag length reads 0.
// The expected offset is the length of the start tag, the name plus 2 units, so the literal 1025
// ties this test to a kMarkupMaxEndTagUnits of 1023 and must change with it.
TEST(MarkupLimits, EndTagLongerThanItsFieldIsAnError)
{
    const ustring name(kMarkupMaxEndTagUnits, u'n');  // "</" name ">" is 3 units longer than the field
    const ustring text = u"<" + name + u">" + u"</" + name + u">";
    Util_markup m;
    EXPECT_FALSE(m.setDoc(text.c_str()));
    const std::string expected = "<tag_too_long type=\"end_tag\" offset=\"1025\"/>";
    EXPECT_EQ(u8(m.resultText().substr(0, expected.size())), expected);
    ASSERT_TRUE(m.findElem());
    EXPECT_EQ(m.elemAt(m.currentElem()).endTagLength(), 0);
}

// The name is 3 units shorter than the field, which leaves exactly enough for "</" and ">".
// Together with the test above this pins the boundary from both sides.
TEST(MarkupLimits, EndTagThatFitsItsFieldCloses)
{
    const ustring name(kMarkupMaxEndTagUnits - 3, u'n');
    const ustring text = u"<" + name + u">" + u"</" + name + u">";
    Util_markup m;
    EXPECT_TRUE(m.setDoc(text.c_str()));
    ASSERT_TRUE(m.findElem());
    EXPECT_EQ(m.elemAt(m.currentElem()).endTagLength(), kMarkupMaxEndTagUnits);
}

// The value alone fills the field and the rest of the tag adds 9 units. Unlike an element with an
// overlong end tag, this one gets no record at all, so r appears to have no child. The tag is
// empty, so skipping it leaves no lone end tag behind and the result text can be compared whole.
TEST(MarkupLimits, StartTagLongerThanItsFieldIsAnError)
{
    ustring text = u"<r><a v=\"";
    text.append(kMarkupMaxStartTagUnits, u'x');
    text += u"\"/></r>";
    Util_markup m;
    EXPECT_FALSE(m.setDoc(text.c_str()));
    EXPECT_EQ(u8(m.resultText()), "<tag_too_long type=\"start_tag\" offset=\"3\"/>");
    ASSERT_TRUE(m.findElem());
    EXPECT_FALSE(m.findChildElem());
}

// A refused edit must leave the text exactly as it was, hence the comparison with a copy after
// each attempt.
TEST(MarkupLimits, EditsThatOutgrowATagFieldAreRefused)
{
    Util_markup m;
    m.setDoc(u"<r/>");
    ASSERT_TRUE(m.findElem());
    const ustring longValue(kMarkupMaxStartTagUnits, u'v');
    const ustring before = m.docText();
    EXPECT_FALSE(m.setAttribAt(m.currentElem(), u"a", longValue.c_str()));
    EXPECT_EQ(m.docText(), before);
    EXPECT_FALSE(m.addElem(longValue.c_str()));
    EXPECT_EQ(m.docText(), before);

    // A parent whose end tag would not fit is not opened.
    const ustring longName(kMarkupMaxEndTagUnits, u'p');
    // As an empty element the name fits its start tag. Adding a child would mean writing an end
    // tag of the name plus 3 units, which is more than the end tag field holds.
    m.setDoc((u"<" + longName + u"/>").c_str());
    ASSERT_TRUE(m.findElem());
    // Makes the long-named element the parent position, so that the addElem below has to put the
    // new element inside it.
    ASSERT_TRUE(m.intoElem());
    const ustring unchanged = m.docText();
    EXPECT_FALSE(m.addElem(u"c"));
    EXPECT_EQ(m.docText(), unchanged);
}

TEST(MarkupLimits, ResultTextStopsGrowing)
{
    ustring text = u"<r>";
    // Each lone end tag yields a result of about 40 units, so 500 of them would come to roughly
    // 20,000 if nothing stopped the growth.
    for (int i = 0; i < 500; ++i)
        text += u"</x>";
    text += u"</r>";
    Util_markup m;
    EXPECT_FALSE(m.setDoc(text.c_str()));
    // The slack covers an entry that is begun below the limit and ends above it; the longest one
    // here is 41 units. The first problem must survive the cut, since describeResults reads from
    // it.
    EXPECT_LT(m.resultText().size(), kMarkupMaxResultUnits + 64);
    EXPECT_EQ(u8(m.describeResults()), "lone end tag 'x' at offset 3");
}

// ---------------------------------------------------------------------------
// Navigation.

class MarkupNavigation : public testing::Test {
protected:
    // Runs before each test of the fixture, so every test starts on a newly parsed document with
    // no current element. The two parts share a name and differ by id, which lets the tests tell
    // which one a find reached.
    void SetUp() override
    {
        ASSERT_TRUE(
            m.setDoc(u"<score v=\"1\">\r\n<part id=\"p1\"><n/></part>\r\n<part id=\"p2\"/>\r\n<meta/>\r\n</score>"));
    }
    Util_markup m;
};

TEST_F(MarkupNavigation, FindsRootAndChildrenByName)
{
    ASSERT_TRUE(m.findElem(u"score"));
    EXPECT_EQ(m.parentElem(), 0);
    ASSERT_TRUE(m.findChildElem(u"part"));
    EXPECT_EQ(m.attribAt(m.currentChild(), u"id"), u"p1");
    ASSERT_TRUE(m.findChildElem(u"part"));
    EXPECT_EQ(m.attribAt(m.currentChild(), u"id"), u"p2");
    // Searching starts after the current child, so a third search fails. It leaves the position on
    // p2, which is why the search for meta below can still go on from there.
    EXPECT_FALSE(m.findChildElem(u"part"));
    EXPECT_EQ(m.attribAt(m.currentChild(), u"id"), u"p2");
    ASSERT_TRUE(m.findChildElem(u"meta"));
}

// Only the first name of a path takes part in the search; index, predicate and later steps are
// dropped. So "part[2]" finds the first part, p1, and "part/n" then finds the next part, p2, not
// an n.
TEST_F(MarkupNavigation, PathArgumentsUseTheirFirstName)
{
    ASSERT_TRUE(m.findElem());
    EXPECT_TRUE(m.findChildElem(u"part[2]"));
    EXPECT_EQ(m.attribAt(m.currentChild(), u"id"), u"p1");
    EXPECT_TRUE(m.findChildElem(u"part/n"));
    EXPECT_EQ(m.attribAt(m.currentChild(), u"id"), u"p2");
    // The ']' inside the quoted string must not end the predicate early.
    EXPECT_TRUE(m.findChildElem(u"meta[@x='a]']/@y"));
    m.setDoc(m.docText().c_str());
    // A path that is not well formed finds nothing, even where its first name would match:
    // "score//part" fails although score is there. Names are compared whole, so "sco" does not
    // match score.
    EXPECT_FALSE(m.findElem(u"/score"));
    EXPECT_FALSE(m.findElem(u"score//part"));
    EXPECT_FALSE(m.findElem(u"score[a b]"));
    EXPECT_FALSE(m.findElem(u"sco"));
    EXPECT_TRUE(m.findElem(u"score"));
}

// A failed search must change neither the current element nor the current child, so that callers
// can loop until false and still stand on the last match.
TEST_F(MarkupNavigation, FailedFindKeepsPositions)
{
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.findChildElem(u"meta"));
    const std::int32_t child = m.currentChild();
    EXPECT_FALSE(m.findChildElem());
    EXPECT_EQ(m.currentChild(), child);
    EXPECT_FALSE(m.findElem());  // no sibling after the root
    EXPECT_EQ(m.currentChild(), child);
    EXPECT_EQ(m.nodeName(), u"score");
}

// With no current element, findChildElem first moves to the first element and then searches its
// children. That first move stays in effect when the search fails, so a failed call is not free of
// side effects here.
TEST_F(MarkupNavigation, FindChildMovesToFirstElementEvenWhenNoChildMatches)
{
    EXPECT_FALSE(m.findChildElem(u"nothing"));
    EXPECT_EQ(m.nodeName(), u"score");
    EXPECT_EQ(m.currentChild(), 0);
}

TEST_F(MarkupNavigation, IntoAndOutOf)
{
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.findChildElem(u"part"));
    // With a child selected, intoElem makes that child the current element and clears the child
    // position.
    ASSERT_TRUE(m.intoElem());
    EXPECT_EQ(m.nodeName(), u"part");
    EXPECT_EQ(m.currentChild(), 0);
    ASSERT_TRUE(m.findChildElem(u"n"));
    ASSERT_TRUE(m.intoElem());
    EXPECT_EQ(m.nodeName(), u"n");
    ASSERT_TRUE(m.outOfElem());
    EXPECT_EQ(m.nodeName(), u"part");
    // outOfElem is the reverse step: the parent becomes current and the element just left becomes
    // its current child, so a search for children goes on after it.
    EXPECT_EQ(m.tagNameAt(m.currentChild()), u"n");
    ASSERT_TRUE(m.outOfElem());
    EXPECT_EQ(m.nodeName(), u"score");
    EXPECT_EQ(m.parentElem(), 0);
    // The root has only the document above it, and the document cannot become the current element,
    // so the position stays where it is.
    EXPECT_FALSE(m.outOfElem());
}

// Without a child, intoElem still goes one level down: score becomes the parent and there is no
// current element until a find selects one. A second intoElem then has nothing to enter and fails.
TEST_F(MarkupNavigation, IntoWithoutChildLeavesNoCurrentElement)
{
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.intoElem());
    EXPECT_EQ(m.currentElem(), 0);
    EXPECT_TRUE(m.nodeName().empty());
    const std::int32_t score = m.parentElem();
    // Attribute reads depend on the navigation state as well as on the index passed in: the same
    // valid index gives an empty value here and "1" once findElem has selected an element.
    EXPECT_TRUE(m.attribAt(score, u"v").empty());  // node kind is 0
    EXPECT_FALSE(m.intoElem());
    ASSERT_TRUE(m.findElem(u"part"));
    EXPECT_EQ(m.attribAt(score, u"v"), u"1");
}

TEST_F(MarkupNavigation, SavedPositionsRestoreEachKind)
{
    EXPECT_FALSE(m.savePos(nullptr));
    // Nothing is selected yet, so what is saved is the bare parent position. A saved position
    // restores as the kind it was saved as: parent, element or child.
    EXPECT_TRUE(m.savePos(u"top"));  // parent position 0
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.savePos(u"elem"));
    ASSERT_TRUE(m.findChildElem(u"part"));
    ASSERT_TRUE(m.findChildElem(u"part"));
    ASSERT_TRUE(m.savePos(u"child"));
    const std::int32_t p2 = m.currentChild();
    // The same name in the second map, but now with the child position p2. The restores below show
    // that it did not overwrite the element saved as "elem" in the first map.
    ASSERT_TRUE(m.savePos(u"elem", 1));

    ASSERT_TRUE(m.restorePos(u"elem"));
    EXPECT_EQ(m.nodeName(), u"score");
    // The position was saved before any child was selected, so restoring it also clears the child
    // selected since.
    EXPECT_EQ(m.currentChild(), 0);
    ASSERT_TRUE(m.restorePos(u"child"));
    EXPECT_EQ(m.currentChild(), p2);
    EXPECT_EQ(m.nodeName(), u"score");
    EXPECT_EQ(m.parentElem(), 0);
    ASSERT_TRUE(m.restorePos(u"top"));
    EXPECT_EQ(m.currentElem(), 0);
    EXPECT_EQ(m.parentElem(), 0);
    ASSERT_TRUE(m.restorePos(u"elem", 1));  // maps are independent
    EXPECT_EQ(m.currentChild(), p2);

    // An unknown or null name fails and leaves the current position alone.
    EXPECT_FALSE(m.restorePos(u"unknown"));
    EXPECT_EQ(m.currentChild(), p2);
    EXPECT_FALSE(m.restorePos(nullptr));
}

TEST_F(MarkupNavigation, SavePosUnderAnExistingNameReplacesIt)
{
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.savePos(u"here"));
    ASSERT_TRUE(m.findChildElem(u"meta"));
    ASSERT_TRUE(m.savePos(u"here"));
    // Moves away from the saved position first, so that the check below cannot pass without a real
    // restore.
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.restorePos(u"here"));
    EXPECT_EQ(m.tagNameAt(m.currentChild()), u"meta");
}

// Positions refer to records of the parsed document, so a new parse drops them all, even when the
// text is the same as before.
TEST_F(MarkupNavigation, SetDocClearsSavedPositions)
{
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.savePos(u"here"));
    m.setDoc(m.docText().c_str());
    EXPECT_FALSE(m.restorePos(u"here"));
}

// Whitespace, '/', ';' and '?' end a tag name, while ':' and brackets belong to it. This differs
// from the arguments of the find calls, where a bracket ends the name.
TEST(MarkupNames, TagNameStopsAtDelimiters)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"<a b='1'/>", u"a"},   {u"<a;b/>", u"a"},     {u"<a?b/>", u"a"},
        {u"<x:y\r\n/>", u"x:y"}, {u"<a[1]/>", u"a[1]"}, {u"<\u00E9t\u00E9/>", u"\u00E9t\u00E9"},
    };
    for (const Case& c : cases) {
        Util_markup m;
        m.setDoc(c.text);
        ASSERT_TRUE(m.findElem()) << u8(c.text);
        EXPECT_EQ(m.nodeName(), c.name) << u8(c.text);
    }
    Util_markup m;
    m.setDoc(u"<a/>");
    // Index 0 is the document, which has no tag; 99 and -1 lie outside the records. All three give
    // an empty name.
    EXPECT_TRUE(m.tagNameAt(0).empty());
    EXPECT_TRUE(m.tagNameAt(99).empty());
    EXPECT_TRUE(m.tagNameAt(-1).empty());
}

// ---------------------------------------------------------------------------
// Element data and attributes.

struct DataCase {
    const char16_t* text;
    const char16_t* data;
};

// Data is read only from elements without child elements, so "<a><b/>x</a>" gives nothing.
// Comments and processing instructions are skipped, entities are decoded, and CDATA is taken
// literally. A blank run before other content is dropped, as in " <?p?> t ", which gives " t ",
// but content that is nothing but blanks is kept.
TEST(MarkupData, ReadsLeafContent)
{
    const DataCase cases[] = {
        {u"<a>x&amp;y<!-- c --><![CDATA[<z>]]></a>", u"x&y<z>"},
        {u"<a>x</b></a>", u"x"},
        {u"<a>plain &lt;text&gt;</a>", u"plain <text>"},
        {u"<a> <?p?> t </a>", u" t "},
        {u"<a>   </a>", u"   "},
        {u"<a></a>", u""},
        {u"<a/>", u""},
        {u"<a><b/>x</a>", u""},
        {u"<a b='x>y'>t</a>", u"t"},
        {u"<a><![CDATA[]]></a>", u""},
    };
    for (const DataCase& c : cases) {
        Util_markup m;
        // The return value is ignored because some rows are ill formed on purpose; the first
        // element must be readable all the same.
        m.setDoc(c.text);
        ASSERT_TRUE(m.findElem()) << u8(c.text);
        EXPECT_EQ(u8(m.dataAt(m.currentElem())), u8(c.data)) << u8(c.text);
    }
    Util_markup m;
    m.setDoc(u"<a>x</a>");
    EXPECT_TRUE(m.dataAt(0).empty());
}

struct AttribCase {
    const char16_t* text;
    const char16_t* name;
    const char16_t* value;
};

// An unquoted value runs up to a blank or '>', so "href=x/" gives "x/". An attribute without a
// value gives its own name, and of two with one name the first wins. A missing attribute and an
// empty one both read as empty text, so attribAt cannot tell them apart.
TEST(MarkupAttributes, ReadsValues)
{
    const AttribCase cases[] = {
        {u"<a b='x>y'>t</a>", u"b", u"x>y"},
        {u"<a href=x/>", u"href", u"x/"},
        {u"<input checked>", u"checked", u"checked"},
        {u"<input checked disabled>", u"checked", u"checked"},
        {u"<a b=\"1\" c=\"2\"/>", u"c", u"2"},
        {u"<a b = \"1\"/>", u"b", u"1"},
        {u"<a b=>", u"b", u""},
        {u"<a b=\"&lt;&#65;&#x42;\"/>", u"b", u"<AB"},
        {u"<a b=\"1\" b=\"2\"/>", u"b", u"1"},
        {u"<a bc=\"1\"/>", u"b", u""},
        {u"<a b=\"1\"/>", u"b[0]", u"1"},
        {u"<a b \"q\"/>", u"b", u"b"},
        {u"<a x=\"b\"/>", u"b", u""},
        {u"<a b='it\"s'/>", u"b", u"it\"s"},
    };
    for (const AttribCase& c : cases) {
        Util_markup m;
        m.setDoc(c.text);
        ASSERT_TRUE(m.findElem()) << u8(c.text);
        EXPECT_EQ(u8(m.attribAt(m.currentElem(), c.name)), u8(c.value)) << u8(c.text);
    }
    Util_markup m;
    m.setDoc(u"<a b=\"1\"/>");
    ASSERT_TRUE(m.findElem());
    EXPECT_TRUE(m.attribAt(m.currentElem(), nullptr).empty());
    EXPECT_TRUE(m.attribAt(0, u"b").empty());
}

// Each attribute name once per writing, in order, as attribAt finds them;
// in the lean form the same.
TEST(MarkupAttributes, ListsTheNamesOfAStartTag)
{
    // The expected names are UTF-8, because the same list is checked against the UTF-16 and the
    // lean form of the document.
    struct Names_case {
        const char16_t* text;
        std::vector<std::string> names;
    };
    // Values must not be taken for names: the '=' inside "z=w" and the stray "q" after b add
    // nothing to the list. A repeated name is listed each time it is written, although attribAt
    // reads only the first.
    const Names_case cases[] = {
        {u"<a/>", {}},
        {u"<a b=\"1\" c='2'/>", {"b", "c"}},
        {u"<a b = \"1\" >t</a>", {"b"}},
        {u"<input checked disabled>", {"checked", "disabled"}},
        {u"<a b='x>y' c=\"z=w\"/>", {"b", "c"}},
        {u"<a href=x/ d=1>", {"href", "d"}},
        {u"<a b \"q\" c=>", {"b", "c"}},
        {u"<a b=\"1\" b=\"2\"/>", {"b", "b"}},
        {u"<a \u00e9t\u00e9=\"1\"/>", {"\u00e9t\u00e9"}},
        {u"<a b='it\"s' c='2'></a>", {"b", "c"}},
    };
    for (const Names_case& c : cases) {
        for (const bool lean : {false, true}) {
            SCOPED_TRACE(u8(c.text) + (lean ? " (lean)" : ""));
            Util_markup m;
            if (lean)
                m.setDocUtf8(u8(c.text));
            else
                m.setDoc(c.text);
            ASSERT_TRUE(m.findElem());
            std::vector<std::string> names;
            for (const ustring& name : m.attribNamesAt(m.currentElem()))
                names.push_back(u8(name));
            EXPECT_EQ(names, c.names);
        }
    }
    Util_markup m;
    // A nested element must list its own attributes and not those of the root; d is the one name
    // expected for c.
    m.setDoc(u"<a b=\"1\"><c d=\"2\"/></a>");
    EXPECT_TRUE(m.attribNamesAt(0).empty());
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.findElem());
    EXPECT_EQ(m.attribNamesAt(m.currentElem()), std::vector<ustring>{u"d"});
}

// ---------------------------------------------------------------------------
// Character references.

TEST(MarkupEntities, DecodesReferences)
{
    // What cannot be decoded is copied unchanged: unknown names, a missing semicolon, zero,
    // negative numbers and values above U+10FFFF. Digits are read up to the first other character,
    // so "&#65abc;" gives A. Names match by exact case first and otherwise without regard to case,
    // which is why DARR gives the value of dArr while darr keeps its own.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"&#x1F600;", u"\U0001F600"},
        {u"&#0;", u"&#0;"},
        {u"&bogus;", u"&bogus;"},
        {u"&toolongname1;", u"&toolongname1;"},
        {u"&amp", u"&amp"},
        {u"&eacute;", u"\u00E9"},
        {u"&Eacute;", u"\u00C9"},
        {u"&EACUTE;", u"\u00C9"},
        {u"&AMP;", u"&"},
        {u"&dArr;&darr;&DARR;", u"\u21D3\u2193\u21D3"},
        {u"&apos;&quot;&lt;&gt;", u"'\"<>"},
        {u"&#65;&#X41;&#x41;", u"AAA"},
        {u"&#65abc;", u"A"},
        {u"&#;&#x;", u"&#;&#x;"},
        {u"&#-65;", u"&#-65;"},
        {u"&#x110000;", u"&#x110000;"},
        {u"&thetasym;", u"\u03D1"},
        {u"a&&amp;b", u"a&&b"},
        {u"&\u00E9;", u"&\u00E9;"},
        {u"&", u"&"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(decodeMarkupEntities(c.in)), u8(c.out)) << u8(c.in);
    // The second argument limits how many units are read: 5 covers the first "&amp;" and leaves
    // the second out.
    EXPECT_EQ(decodeMarkupEntities(u"&amp;&amp;", 5), u"&");
    EXPECT_EQ(decodeMarkupEntities(nullptr), u"");
}

TEST(MarkupEntities, TableHoldsEveryNameWithItsValue)
{
    EXPECT_EQ(markup_detail::markupEntityCount(), 253u);
    // Counts pairs of names that are equal apart from case. Each such pair decodes correctly only
    // if the lookup prefers the exact spelling, so the loop below would fail on one of the two if
    // it did not.
    std::size_t caseVariants = 0;
    for (std::size_t i = 0; i < markup_detail::markupEntityCount(); ++i) {
        const std::string name = markup_detail::markupEntityName(i);
        const ustring decoded = decodeMarkupEntities(w(("&" + name + ";").c_str()).c_str());
        // Every value fits a single UTF-16 unit, so the comparison below can look at the first
        // unit alone.
        ASSERT_EQ(decoded.size(), 1u) << name;
        EXPECT_EQ(decoded[0], markup_detail::markupEntityValue(i)) << name;
        for (std::size_t j = i + 1; j < markup_detail::markupEntityCount(); ++j) {
            std::string other = markup_detail::markupEntityName(j);
            if (other.size() == name.size() && std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
                    return std::tolower(a) == std::tolower(b);
                }))
                ++caseVariants;
        }
    }
    // Pins the number of pairs, so that a name added, lost or changed only in case is noticed even
    // when the total count stays the same.
    EXPECT_EQ(caseVariants, 64u);
    EXPECT_EQ(decodeMarkupEntities(u"&nbsp;&euro;&diams;&yuml;&Yuml;"), u"\u00A0\u20AC\u2666\u00FF\u0178");
}

TEST(MarkupEntities, EscapesTheFiveCharacters)
{
    EXPECT_EQ(escapeMarkupText(u"a<b>&\"c'"), u"a&lt;b&gt;&amp;&quot;c&apos;");
    EXPECT_EQ(escapeMarkupText(u""), u"");
    // Escaping and decoding must be inverse to each other; an ampersand produced by an escape must
    // not be escaped again.
    EXPECT_EQ(decodeMarkupEntities(escapeMarkupText(u"<&>\"'x").c_str()), u"<&>\"'x");
}

// ---------------------------------------------------------------------------
// Result messages.

TEST(MarkupResults, DescribesTheFirstProblem)
{
    // Only the first problem is put into words. In "<r></x><y>" both r and y are unended as well,
    // but the message is about the lone end tag. For an unended element the message gives both
    // offsets of the result: 3 for the start tag and 8 for where its end tag was expected.
    const struct {
        const char16_t* text;
        const char* message;
    } cases[] = {
        {u"<a/><b/>", "root element has sibling"},
        {u"text", "no root element"},
        {u"<a>x</b></a>", "lone end tag 'b' at offset 4"},
        {u"<a><b>x</a>", "start tag 'b' at offset 3 expecting end tag at offset 8"},
        {u"<1a>", "tag syntax error at offset 0 expecting tag name / ! or ?"},
        {u"<r><!x></r>", "tag syntax error at offset 3 expecting 'DOCTYPE' [ or -"},
        {u"<!DOCTYPE r [<!X>]><r>", "tag syntax error at offset 13 expecting markup declaration"},
        {u"<r><!-x></r>", "tag syntax error at offset 3 expecting - to begin comment"},
        {u"<r><![x></r>", "tag syntax error at offset 3 expecting 'CDATA'"},
        {u"<r/><a", "unterminated tag at offset 4"},
        {u"<r></x><y>", "lone end tag 'x' at offset 3"},
        {u"<r/>", ""},
    };
    for (const auto& c : cases) {
        Util_markup m;
        m.setDoc(c.text);
        EXPECT_EQ(u8(m.describeResults()), c.message) << u8(c.text);
    }
}

// The result text is markup itself, so a tag name with a quote or an ampersand must be escaped to
// stay inside its attribute. The message is plain text and shows the name as it was written, so
// the name has to be decoded again on the way.
TEST(MarkupResults, EscapesNamesInTheResultDocument)
{
    Util_markup m;
    m.setDoc(u"<r></a\"&></r>");
    EXPECT_EQ(u8(m.resultText()), "<lone_end_tag tagname=\"a&quot;&amp;\" offset=\"3\"/>");
    EXPECT_EQ(u8(m.describeResults()), "lone end tag 'a\"&' at offset 3");
}

}  // namespace
