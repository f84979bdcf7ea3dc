// The lean form of Util_markup (UTF-8 bytes) against the UTF-16 form of the
// same text: every answer a reader can get must be the same.
#include "util/util_markup.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char16_t* const kAttribNames[] = {u"a", u"b", u"id", u"key", u"name", u"checked", u"href", u"x", u"\u00e9"};
// Null finds elements of any name. The accented names make the lean form match names that are
// longer in bytes than in units.
const char16_t* const kElemNames[] = {nullptr, u"a", u"b", u"packet", u"property", u"\u00e9l", u"r", u"part[2]"};

// Walks every element with findChildElem/intoElem and reads the attributes.
ustring walk(Util_markup& m)
{
    // Writes what a reader sees into one text, so that two documents can be compared with a single
    // check. The brackets and separators mark where an answer came from, so a wrong answer cannot
    // hide by running into its neighbour.
    ustring out;
    for (const char16_t* name : kElemNames) {
        out += u"[";
        // Shared by the three loops below, it ends a search that would never run out. Both forms
        // stop at the same count, so their texts can still be compared.
        int guard = 0;
        while (m.findElem(name) && ++guard < 1000) {
            const std::int32_t e = m.currentElem();
            out += m.nodeName();
            for (const char16_t* attrib : kAttribNames)
                out += u"," + m.attribAt(e, attrib);
            m.savePos(u"here");
            while (m.findChildElem(name) && ++guard < 1000) {
                out += u"/" + m.tagNameAt(m.currentChild()) + u":" + m.dataAt(m.currentChild());
                for (const char16_t* attrib : kAttribNames)
                    out += u"," + m.attribAt(m.currentChild(), attrib);
            }
            // Back to the element itself with no child walked yet, so that intoElem starts from
            // the same place whatever the loop above found.
            m.restorePos(u"here");
            if (m.intoElem()) {
                while (m.findElem(nullptr) && ++guard < 1000)
                    out += u"(" + m.nodeName() + u")";
                // Undoes intoElem, so the outer search goes on from the element it had reached. It
                // is called just when intoElem succeeded; otherwise it would climb one level too
                // many.
                m.outOfElem();
            }
        }
        out += u"]";
    }
    return out;
}

void expectSameDocument(const std::string& bytes)
{
    SCOPED_TRACE(bytes);
    ustring units;
    // The wide form gets the tolerant decoding of the same bytes, so malformed UTF-8 must come out
    // alike on both sides.
    utf8ToWideTolerant(bytes, units);
    Util_markup wide;
    const bool wideOk = wide.setDoc(units.c_str());
    Util_markup lean;
    const bool leanOk = lean.setDocUtf8(bytes);
    EXPECT_EQ(leanOk, wideOk);
    EXPECT_EQ(lean.resultText(), wide.resultText());
    // Problem offsets are part of this text, so the lean form has to report them in UTF-16 units
    // although it holds bytes.
    EXPECT_EQ(lean.describeResults(), wide.describeResults());
    // The head of a lean text, cut inside or after multi-byte characters,
    // before anything decoded the whole text.
    for (const std::size_t units : {0, 1, 2, 3, 5, 8, 13, 1000})
        EXPECT_EQ(lean.docHead(units), wide.docText().substr(0, units)) << units;
    // The loop reads both documents by the same numbers, so a different count has to stop here.
    ASSERT_EQ(lean.elemCount(), wide.elemCount());
    for (std::int32_t e = 0; e < wide.elemCount(); ++e) {
        const Util_markup_elem a = lean.elemAt(e);
        const Util_markup_elem b = wide.elemAt(e);
        // Starts and lengths are not compared, as the two forms measure differently: an accented e
        // is two bytes but one unit.
        EXPECT_EQ(a.parent, b.parent);
        EXPECT_EQ(a.firstChild, b.firstChild);
        EXPECT_EQ(a.nextSibling, b.nextSibling);
        EXPECT_EQ(a.prevSibling, b.prevSibling);
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(lean.tagNameAt(e), wide.tagNameAt(e));
        EXPECT_EQ(lean.dataAt(e), wide.dataAt(e));
    }
    EXPECT_EQ(walk(lean), walk(wide));
    EXPECT_EQ(lean.docText(), wide.docText());
}

TEST(MarkupLean, AnswersLikeTheWideForm)
{
    // Some literals are split in two because a hex escape takes as many hex digits as follow, and
    // the b behind it would become part of the number. The row with the zero byte passes its
    // length, 8 + 1 + 3 = 12, so that "<b>" is really handed over.
    const std::string cases[] = {
        "<a b=\"1\" id='x>y' href=z/>t</a>",
        "<r><packet type=\"NOTE\" name=\"Note\">\r\n  <property key=\"pitc\">60</property>\r\n</packet></r>",
        "<r>x&amp;y&#x1F600;&eacute;&EACUTE;&bogus;<!-- c --><![CDATA[<z>&amp;]]>\xc3\xa9</r>",
        "<\xc3\xa9l \xc3\xa9=\"\xe2\x82\xac\" a=\"&lt;\xf0\x9f\x98\x80\">\xe6\x97\xa5\xe6\x9c\xac</\xc3\xa9l>",
        "<!DOCTYPE r [<!ENTITY e \"v>\"><!-- x -->]><?pi x?><r><input checked></r>",
        "\xef\xbb\xbf<r a=b><b>x</b><b>y</b></r>",
        "<r>\xc3\xa9<a/>\xe2\x82\xac</r>",
        // Ill formed: the results count UTF-16 units.
        "<\xc3\xa9>x</b></\xc3\xa9>",
        "<r><\xe2\x82\xac>x</r>",
        "<a/><b/>",
        "just \xc3\xa9 text",
        "<1a><r/>",
        "<r><![X</r>",
        // Not strict UTF-8: overlong "<", stray continuation, cut sequence, a
        // lone lead byte in a name, an encoded surrogate.
        "<r>\xc0\xbc"
        "b/></r>",
        "<r a=\"\x80\">\xbf</r>",
        "<r>\xe2\x82</r>",
        "<a\xe9"
        "b></a\xe9"
        "b>",
        "<r>\xed\xa0\x80</r>",
        // Up to the first zero byte.
        std::string("<r>a</r>\0<b>", 12),
        "",
    };
    for (const std::string& bytes : cases)
        expectSameDocument(bytes);
}

TEST(MarkupLean, RandomDocumentsAnswerLikeTheWideForm)
{
    // Tags, references, multi-byte characters and a stray byte 80, strung together in any order,
    // so most results are ill formed in some way. The two forms then have to agree on the problems
    // as well as on the tree.
    const char* const pieces[] = {
        "<a>",   "</a>",   "<b x=\"1\">", "</b>", "<\xc3\xa9>", "</\xc3\xa9>",   "<c/>",  "text", "\xe2\x82\xac",
        "&amp;", "&#233;", " ",           "\r\n", "<!--c-->",   "<![CDATA[<]]>", "<?p?>", "<",    ">",
        "\"",    "=",      "'",           "\x80", "/"};
    // A fixed seed, so a run repeats the same 400 documents.
    std::mt19937 random(21);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = "<r>";
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        // One document in four, on average, is left without the end tag for r.
        if (random() % 4 != 0)
            bytes += "</r>";
        expectSameDocument(bytes);
    }
}

TEST(MarkupLean, EditsKeepPositionsAndGiveTheWideText)
{
    // The accented name before b puts b at byte 14 but at unit 13, so a position that mixed the
    // two measures would miss it.
    const std::string bytes = "<r><\xc3\xa9 a=\"1\"/><b>x</b></r>";
    Util_markup lean;
    ASSERT_TRUE(lean.setDocUtf8(bytes));
    Util_markup wide;
    ASSERT_TRUE(wide.setDoc(utf8StringToWide(bytes).c_str()));
    for (Util_markup* m : {&lean, &wide}) {
        ASSERT_TRUE(m->findElem(u"r"));
        ASSERT_TRUE(m->findChildElem(u"b"));
        ASSERT_TRUE(m->savePos(u"b"));
        // r becomes the parent and b the current element, so n is added behind b.
        ASSERT_TRUE(m->intoElem());
        ASSERT_TRUE(m->addElem(u"n"));
        ASSERT_TRUE(m->setAttribAt(m->currentElem(), u"v", u"\u00e9<"));
        ASSERT_TRUE(m->restorePos(u"b"));
        EXPECT_EQ(m->tagNameAt(m->currentChild()), u"b");
    }
    EXPECT_EQ(lean.docText(), wide.docText());
    // Compared with a fixed text as well, since both forms could be wrong in the same way.
    EXPECT_EQ(lean.docText(), utf8StringToWide("<r><\xc3\xa9 a=\"1\"/><b>x</b><n v=\"\xc3\xa9&lt;\"/>\r\n</r>"));
}

}  // namespace
