// The markup writer and editor: documents built and edited, and the index
// after random edits equal to a fresh parse of the text.
#include "util/util_markup.h"

#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup_internal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Writing.

TEST(MarkupWriting, BuildsDocumentWithCrLfLines)
{
    Util_markup m;
    m.setDoc(u"");
    // An element added at the top level brings its own CR LF, even as the first thing in the
    // document.
    ASSERT_TRUE(m.addElem(u"root"));
    EXPECT_EQ(m.docText(), u"<root/>\r\n");
    ASSERT_TRUE(m.setAttribAt(m.currentElem(), u"v", u"1"));
    EXPECT_EQ(m.docText(), u"<root v=\"1\"/>\r\n");
    // Makes root the parent for what is added next. The first child then turns the empty tag into
    // a start tag and an end tag, with root's attribute kept.
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.addElem(u"child"));
    EXPECT_EQ(m.docText(), u"<root v=\"1\">\r\n<child/>\r\n</root>\r\n");
    ASSERT_TRUE(m.addElem(u"second"));
    EXPECT_EQ(m.docText(), u"<root v=\"1\">\r\n<child/>\r\n<second/>\r\n</root>\r\n");
    // Makes root the current element again, so the next one is added behind it as a sibling and
    // not inside it.
    ASSERT_TRUE(m.outOfElem());
    ASSERT_TRUE(m.addElem(u"other"));
    EXPECT_EQ(m.docText(), u"<root v=\"1\">\r\n<child/>\r\n<second/>\r\n</root>\r\n<other/>\r\n");
    Util_markup fresh;
    // The writer allows a second top-level element, but the parser reports it: setDoc returns
    // false although the text was indexed.
    EXPECT_FALSE(fresh.setDoc(m.docText().c_str()));
    EXPECT_EQ(toUtf8(fresh.resultText()), "<root_has_sibling/>");
}

TEST(MarkupWriting, OpensElementWithEmptyContentOnItsOwnLine)
{
    Util_markup m;
    m.setDoc(u"<r></r>");
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.addElem(u"c"));
    // The break after the start tag is added because the element had no content. None follows the
    // last end tag, since the loaded text had none there.
    EXPECT_EQ(m.docText(), u"<r>\r\n<c/>\r\n</r>");
}

TEST(MarkupWriting, OpensElementWithoutEndTag)
{
    Util_markup m;
    m.setDoc(u"<r><p><c/></r>");
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.findChildElem(u"p"));
    // The first call goes into r and makes p current, the second goes into p, so the new element
    // becomes p's child.
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.addElem(u"n"));
    // p had no end tag, so c counted as its sibling. The new end tag goes directly behind the
    // added child and c stays outside p. Its length of 4 is that of "</p>".
    EXPECT_EQ(m.docText(), u"<r><p>\r\n<n/>\r\n</p><c/></r>");
    const Util_markup_elem p = m.elemAt(m.parentElem());
    EXPECT_EQ(p.flags & kMarkupElemNoEndTag, 0u);
    EXPECT_EQ(p.endTagLength(), 4);
}

// Writing must never produce a text that parses differently from the index.
TEST(MarkupWriting, OpenedElementKeepsMatchingEndTag)
{
    const struct {
        const char16_t* text;
        const char16_t* result;
    } cases[] = {
        {u"<a;b/>", u"<a;b>\r\n<c/>\r\n</a;b>"},  // the end tag carries the whole name
        {u"<b//>", u"<b>\r\n<c/>\r\n</b>"},  // "<b/>" would still be empty
        {u"<b x=\"1\" //>", u"<b x=\"1\" >\r\n<c/>\r\n</b>"},
    };
    for (const auto& c : cases) {
        Util_markup m;
        m.setDoc(c.text);
        ASSERT_TRUE(m.findElem()) << toUtf8(c.text);
        ASSERT_TRUE(m.intoElem());
        ASSERT_TRUE(m.addElem(u"c"));
        EXPECT_EQ(toUtf8(m.docText()), toUtf8(c.result));
        // A parse without complaints shows that the end tag written matches the name the parser
        // reads from the start tag.
        Util_markup fresh;
        EXPECT_TRUE(fresh.setDoc(m.docText().c_str())) << toUtf8(fresh.resultText());
    }
}

TEST(MarkupWriting, AttributeNeverSplitsTheElementName)
{
    Util_markup m;
    m.setDoc(u"<r?b/>");
    ASSERT_TRUE(m.findElem());
    // The parser takes "r?b" as one name, so the attribute has to go behind the b. Placed after
    // the r, it would leave an element with another name.
    ASSERT_TRUE(m.setAttribAt(m.currentElem(), u"a", u"v"));
    EXPECT_EQ(m.docText(), u"<r?b a=\"v\"/>");
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.addElem(u"c"));
    Util_markup fresh;
    EXPECT_TRUE(fresh.setDoc(m.docText().c_str())) << toUtf8(m.docText());
}

TEST(MarkupWriting, RefusesToNestDeeperThanTheReaderAccepts)
{
    Util_markup m;
    m.setDoc(u"");
    // After this loop kMarkupMaxDepth elements are open inside one another, and the position is
    // inside the deepest.
    for (int i = 0; i < kMarkupMaxDepth; ++i) {
        ASSERT_TRUE(m.addElem(u"d")) << i;
        ASSERT_TRUE(m.intoElem());
    }
    ASSERT_TRUE(m.addElem(u"leaf"));  // a leaf under the deepest open element
    // Going into the leaf changes the position, not the text. The refusal comes with addElem,
    // which would have to open the leaf and so add a level; the text stays as it was and still
    // parses.
    ASSERT_TRUE(m.intoElem());
    EXPECT_FALSE(m.addElem(u"deeper"));
    Util_markup fresh;
    EXPECT_TRUE(fresh.setDoc(m.docText().c_str())) << toUtf8(fresh.describeResults());
}

TEST(MarkupWriting, ResultStyleElementsHaveNoLineBreaks)
{
    Util_markup m;
    m.setDoc(u"<r> </r>");
    ASSERT_TRUE(m.findElem());
    // The space in r counts as content, so nothing is put before the first child, and the flag
    // keeps both elements free of a CR LF behind them.
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.addElem(u"a", kMarkupNoLineBreak));
    ASSERT_TRUE(m.addElem(u"b", kMarkupNoLineBreak));
    EXPECT_EQ(m.docText(), u"<r> <a/><b/></r>");
}

TEST(MarkupWriting, SetsAttributes)
{
    const struct {
        const char16_t* text;
        const char16_t* name;
        const char16_t* value;
        const char16_t* result;
        // False for a row whose new attribute ends up where the parser does not find it again; the
        // text is still compared.
        bool readBack = true;
    } cases[] = {
        {u"<a/>", u"b", u"1", u"<a b=\"1\"/>"},
        {u"<a />", u"b", u"1", u"<a b=\"1\" />"},
        {u"<a x=\"0\" >t</a>", u"b", u"1", u"<a x=\"0\" b=\"1\" >t</a>"},
        {u"<a b=x/>", u"b", u"y", u"<a b=\"y\">"},  // the value was "x/"
        {u"<a b=x></a>", u"b", u"y", u"<a b=\"y\"></a>"},
        {u"<a b='x'/>", u"b", u"a<b", u"<a b=\"a&lt;b\"/>"},
        {u"<input checked/>", u"checked", u"yes", u"<input checked=\"yes\"/>"},
        {u"<a b=></a>", u"b", u"1", u"<a b=\"1\"></a>"},
        {u"<a \"x/>", u"b", u"1", u"<a \"x b=\"1\"/>", false},  // a stray quote stays inside the tag
    };
    for (const auto& c : cases) {
        Util_markup m;
        m.setDoc(c.text);
        ASSERT_TRUE(m.findElem()) << toUtf8(c.text);
        ASSERT_TRUE(m.setAttribAt(m.currentElem(), c.name, c.value)) << toUtf8(c.text);
        EXPECT_EQ(toUtf8(m.docText()), toUtf8(c.result));
        if (c.readBack) {
            EXPECT_EQ(toUtf8(m.attribAt(m.currentElem(), c.name)), toUtf8(c.value)) << toUtf8(c.text);
        }
    }
    Util_markup m;
    m.setDoc(u"<a/>");
    ASSERT_TRUE(m.findElem());
    ASSERT_TRUE(m.setAttribIntAt(m.currentElem(), u"n", -5));
    EXPECT_EQ(m.docText(), u"<a n=\"-5\"/>");
    // Element 0 stands for the document, the parent of the top-level elements, and has no tag to
    // write into.
    EXPECT_FALSE(m.setAttribAt(0, u"n", u"1"));
    // Loading drops the position. Element 1 exists in the new index, yet the call fails.
    m.setDoc(m.docText().c_str());
    EXPECT_FALSE(m.setAttribAt(1, u"n", u"1"));  // no current element
}

TEST(MarkupWriting, EditsKeepSavedPositions)
{
    Util_markup m;
    m.setDoc(u"<r>\r\n<a/>\r\n<b/>\r\n</r>");
    ASSERT_TRUE(m.findElem());
    // Keeps the element's number from before the edit; the number stays usable after the position
    // has moved on to b.
    const std::int32_t a = m.elemAt(m.currentElem()).firstChild;
    ASSERT_TRUE(m.findChildElem(u"b"));
    ASSERT_TRUE(m.savePos(u"b"));
    ASSERT_TRUE(m.setAttribAt(a, u"long", u"value that moves b"));
    // r has no sibling, so the search fails. The position is moved away on purpose, so that
    // restorePos has work to do.
    ASSERT_TRUE(m.findElem() == false);
    ASSERT_TRUE(m.restorePos(u"b"));
    EXPECT_EQ(m.tagNameAt(m.currentChild()), u"b");
    // b began at 11: "<r>", CR LF, "<a/>", CR LF are 3 + 2 + 4 + 2 units. The attribute with its
    // leading space, equals sign and quotes adds 26, which gives 37.
    EXPECT_EQ(m.elemAt(m.currentChild()).start, 37);
}

// ---------------------------------------------------------------------------
// Property: after random edits the index equals a fresh parse of the text.

struct Flat {
    // What two indexes of the same text must agree on. Element numbers are left out, so the edited
    // index may number its elements in another order than a fresh parse does.
    std::int32_t start, length;
    std::uint32_t tagLengths, flags;
    int depth, children;
    bool operator==(const Flat&) const = default;
};

// The tree in document order, checking the links on the way.
std::vector<Flat> flatten(const Util_markup& m, std::string& linkError)
{
    std::vector<Flat> out;
    struct Item {
        std::int32_t elem;
        int depth;
    };
    std::vector<Item> stack;
    // Follows the sibling chain of a parent, puts the children on the stack and returns their
    // count. The chain ends with 0 going forward, but backwards the first child points to the last
    // one, which gives the last child without a walk. With children a, b, c, a.prevSibling is c
    // and c.nextSibling is 0.
    auto pushChildren = [&](std::int32_t parent, int depth) {
        std::vector<std::int32_t> kids;
        const std::int32_t first = m.elemAt(parent).firstChild;
        std::int32_t last = 0;
        for (std::int32_t c = first; c != 0; c = m.elemAt(c).nextSibling) {
            if (m.elemAt(c).parent != parent)
                linkError = "wrong parent";
            if (c != first && m.elemAt(c).prevSibling != last)
                linkError = "wrong previous sibling";
            last = c;
            kids.push_back(c);
            // A damaged chain that runs in a circle never reaches 0; this ends the walk.
            if (kids.size() > 100000)
                break;
        }
        if (first != 0 && m.elemAt(first).prevSibling != last)
            linkError = "first child does not point to last";
        // Pushed last to first, so the first child is popped first and its whole subtree comes out
        // before its next sibling. That is document order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, depth});
        return static_cast<int>(kids.size());
    };
    // Starts below element 0, which gets no entry of its own; the top-level elements have depth 0.
    pushChildren(0, 0);
    while (!stack.empty()) {
        // A copy, because pushChildren adds to the stack and may move its storage.
        const Item item = stack.back();
        stack.pop_back();
        const Util_markup_elem r = m.elemAt(item.elem);
        out.push_back({r.start, r.length, r.tagLengths, r.flags, item.depth, 0});
        const std::size_t at = out.size() - 1;
        out[at].children = pushChildren(item.elem, item.depth + 1);
    }
    return out;
}

void expectSameAsFreshParse(const Util_markup& edited, const std::string& trace)
{
    Util_markup fresh;
    // The result is ignored, since random edits may well give several top-level elements, which
    // setDoc reports as a problem while still building the index.
    fresh.setDoc(edited.docText().c_str());
    std::string linkError;
    const std::vector<Flat> a = flatten(edited, linkError);
    EXPECT_TRUE(linkError.empty()) << linkError << "\n" << trace;
    const std::vector<Flat> b = flatten(fresh, linkError);
    ASSERT_EQ(a.size(), b.size()) << toUtf8(edited.docText()) << "\n" << trace;
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i]) << "element " << i << " in " << toUtf8(edited.docText()) << "\n" << trace;
    // Element 0 is not in the flattened lists, so its length is compared here.
    EXPECT_EQ(edited.elemAt(0).length, fresh.elemAt(0).length);
}

TEST(MarkupEditing, RandomEditsGiveTheIndexOfAFreshParse)
{
    const char16_t* const starts[] = {
        u"",
        u"<score>\r\n<part id=\"1\"><n v=1/>text</part>\r\n<!-- note -->\r\n<part/>\r\n</score>\r\n",
        u"<?xml version=\"1.0\"?>\r\n<r a='1'>  <x></x>  <y/><![CDATA[c]]> tail </r>",
        u"<r><a><b><c/></b></a><d>x</d></r>",
    };
    const char16_t* const names[] = {u"a", u"item", u"x-y", u"p:q"};
    const char16_t* const attribs[] = {u"id", u"v", u"long-name"};
    const char16_t* const values[] = {u"", u"1", u"a<b&c\"d'e", u"text with > and spaces"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The seed fixes the sequence of numbers, so the seed in the trace is enough to repeat a
        // failing run with the same build.
        std::mt19937 rng(seed);
        Util_markup m;
        // The seeds take turns through the four texts: seed 1 starts with the score, seed 4 with
        // the empty text.
        m.setDoc(starts[seed % std::size(starts)]);
        std::string trace = "seed " + std::to_string(seed) + ":";
        for (int step = 0; step < 60; ++step) {
            const unsigned op = rng() % 10;
            const auto pick = [&](auto& list) { return list[rng() % std::size(list)]; };
            // Moves may fail, for example when there is no child, and their results are ignored; a
            // failed move must leave the index intact too. Adding has two of the ten numbers, so
            // documents grow.
            switch (op) {
            case 0:
                trace += " find";
                m.findElem(rng() % 2 ? nullptr : pick(names));
                break;
            case 1:
                trace += " child";
                m.findChildElem();
                break;
            case 2:
                trace += " into";
                m.intoElem();
                break;
            case 3:
                trace += " out";
                m.outOfElem();
                break;
            case 4:
                trace += " save";
                m.savePos(u"p");
                break;
            case 5:
                trace += " restore";
                m.restorePos(u"p");
                break;
            case 6:
            case 7: {
                const std::int32_t flags = rng() % 5 == 0 ? kMarkupNoLineBreak : 0;
                trace += flags ? " add-nb" : " add";
                EXPECT_TRUE(m.addElem(pick(names), flags));
                break;
            }
            case 8:
                trace += " attr";
                // currentChild is 0 when no child is selected, and then the current element is
                // used.
                m.setAttribAt(rng() % 2 && m.currentChild() ? m.currentChild() : m.currentElem(), pick(attribs),
                              pick(values));
                break;
            default:
                trace += " int";
                // The cast wraps, so large numbers become negative and the minus sign is written
                // too.
                m.setAttribIntAt(m.currentElem(), pick(attribs), static_cast<std::int32_t>(rng()));
                break;
            }
            if (step % 10 == 9 || step == 59) {
                expectSameAsFreshParse(m, trace);
                // An ASSERT in the helper leaves the helper alone, so the test has to stop itself;
                // further edits on a wrong index would just repeat the failure.
                if (testing::Test::HasFailure())
                    return;
            }
        }
    }
}

TEST(MarkupEditing, EditedDocumentReadsLikeAFreshOne)
{
    Util_markup m;
    m.setDoc(u"");
    // Saves the place before the first element while the document is still empty. Restoring it
    // later lets findElem start with doc, as in a freshly loaded document.
    ASSERT_TRUE(m.savePos(u"top"));
    m.addElem(u"doc");
    m.setAttribAt(m.currentElem(), u"title", u"A & B");
    m.intoElem();
    for (int i = 0; i < 5; ++i) {
        m.addElem(u"item");
        m.setAttribIntAt(m.currentElem(), u"n", i);
    }
    ASSERT_TRUE(m.restorePos(u"top"));
    Util_markup fresh;
    ASSERT_TRUE(fresh.setDoc(m.docText().c_str()));
    std::vector<ustring> seen[2];
    Util_markup* both[] = {&m, &fresh};
    for (int k = 0; k < 2; ++k) {
        Util_markup& d = *both[k];
        ASSERT_TRUE(d.findElem());
        seen[k].push_back(d.nodeName());
        seen[k].push_back(d.attribAt(d.currentElem(), u"title"));
        // Each call goes on from the child found before, and the loop ends when no further item is
        // found.
        while (d.findChildElem(u"item"))
            seen[k].push_back(d.attribAt(d.currentChild(), u"n"));
    }
    EXPECT_EQ(seen[0], seen[1]);
    // One name, one title and five item numbers.
    EXPECT_EQ(seen[0].size(), 7u);
    EXPECT_EQ(seen[0][1], u"A & B");
}

}  // namespace
