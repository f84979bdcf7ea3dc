// A lean document indexed only down to a depth, with the elements at that
// depth indexed one at a time, against the full index of the same text.
#include "util/util_markup.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char16_t* const kShallowAttribNames[] = {u"a", u"b", u"id", u"key", u"type"};

// How a document is parsed shallow: to an index depth, and/or leaving out
// the content of elements of one name.
struct Shallow {
    int limit = 0;
    const char* name = nullptr;
};

// The subtree of elem in document order: names, attributes and data. The
// children of an element whose content the shallow index leaves out are
// indexed for the time they are read.
ustring describe(Util_markup& m, std::int32_t elem, int depth, const Shallow& shallow, bool inside = false)
{
    const ustring tag = m.tagNameAt(elem);
    ustring out = u"<" + tag + u":" + m.dataAt(elem);
    for (const char16_t* attrib : kShallowAttribNames)
        out += u"," + m.attribAt(elem, attrib);
    const bool holder =
        !inside && (depth == shallow.limit || (shallow.name != nullptr && tag == utf8StringToWide(shallow.name)));
    if (holder)
        out += m.indexChildren(elem) ? u"+" : u"-";
    for (std::int32_t c = m.elemAt(elem).firstChild; c != 0; c = m.elemAt(c).nextSibling)
        out += describe(m, c, depth + 1, shallow, inside || holder);
    if (holder)
        m.releaseChildren();
    return out + u">";
}

void expectSameWhenShallow(const std::string& bytes, const Shallow& how)
{
    SCOPED_TRACE(bytes);
    SCOPED_TRACE(how.limit);
    SCOPED_TRACE(how.name != nullptr ? how.name : "");
    Util_markup full;
    const bool fullOk = full.setDocUtf8(bytes);
    Util_markup shallow;
    shallow.setIndexDepth(how.limit);
    if (how.name != nullptr)
        shallow.setUnindexedContentOf(how.name);
    const bool shallowOk = shallow.setDocUtf8(bytes);
    ASSERT_EQ(shallowOk, fullOk);
    EXPECT_EQ(shallow.resultText(), full.resultText());
    if (!fullOk) {
        // Repaired from the whole index, as without a depth.
        ASSERT_EQ(shallow.elemCount(), full.elemCount());
        for (std::int32_t e = 0; e < full.elemCount(); ++e)
            EXPECT_EQ(shallow.elemAt(e).flags, full.elemAt(e).flags) << e;
        return;
    }
    const std::int32_t root = full.elemAt(0).firstChild;
    ASSERT_EQ(shallow.elemAt(0).firstChild, root);
    // Twice: the records released after the first reading are made again.
    const ustring expected = describe(full, root, 1, how);
    EXPECT_EQ(describe(shallow, root, 1, how), expected);
    EXPECT_EQ(describe(shallow, root, 1, how), expected);
    EXPECT_LE(shallow.elemCount(), full.elemCount());
}

void expectSameWhenShallow(const std::string& bytes, int limit)
{
    expectSameWhenShallow(bytes, Shallow{limit, nullptr});
}

TEST(MarkupShallow, ReadsLikeTheFullIndex)
{
    const std::string cases[] = {
        "<s><w><packet type=\"a\"><property key=\"k\">1</property></packet></w><h/><part id=\"1\">x</part>"
        "<part id=\"2\"><packet type=\"b\"/><packet><property key=\"\xc3\xa9\">&amp;<!-- c --></property>"
        "</packet></part></s>",
        "<s>\r\n<m><a><b><c>deep</c></b></a></m>\r\n<m/></s>",
        "<s><![CDATA[<p>]]><m a='<x>'>t<!--<y>--></m></s>",
        // Ill formed, below and above the depth: parsed again whole.
        "<s><m><a></m></s>",
        "<s><m></m></x></s>",
        "<s><m><a>",
        "<s/><t/>",
    };
    for (const std::string& bytes : cases) {
        for (int limit : {1, 2, 3})
            expectSameWhenShallow(bytes, limit);
    }
}

TEST(MarkupShallow, RandomDocumentsReadLikeTheFullIndex)
{
    const char* const pieces[] = {"<a>", "</a>", "<b id=\"1\">", "</b>", "<c/>", "text", "&amp;", " ", "<!--c-->", "<"};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = "<r>";
        const int count = static_cast<int>(random() % 20);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        bytes += "</r>";
        expectSameWhenShallow(bytes, 1 + static_cast<int>(random() % 3));
    }
}

TEST(MarkupShallow, ContentOfNamedElementsReadsLikeTheFullIndex)
{
    const std::pair<const char*, Shallow> cases[] = {
        {"<s><w><m a=\"1\"><n>x</n><n/></m></w><m/><m>t</m><ma><n/></ma></s>", {0, "m"}},
        // A holder inside a holder is indexed with the outer one.
        {"<s><m><m><n id=\"2\"/></m></m><m><n>&lt;<!--c-->y</n></m></s>", {0, "m"}},
        {"<s><m><![CDATA[</m>]]><n/></m></s>", {0, "m"}},
        {"<s><p><m><n/></m></p><m><n><k/></n></m></s>", {2, "m"}},
        // The holder is the root.
        {"<m><n/><n/></m>", {0, "m"}},
        // Ill formed inside and outside a holder: parsed again whole.
        {"<s><m><n></m></s>", {0, "m"}},
        {"<s><m></m></x></s>", {0, "m"}},
        {"<s><m><n>", {0, "m"}},
    };
    for (const auto& [bytes, how] : cases)
        expectSameWhenShallow(bytes, how);
    const char* const pieces[] = {"<a>", "</a>", "<b id=\"1\">", "</b>", "<c/>", "text", "&amp;", "<!--c-->", "<"};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = "<r>";
        const int count = static_cast<int>(random() % 20);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        bytes += "</r>";
        expectSameWhenShallow(bytes, Shallow{0, random() % 2 == 0 ? "a" : "b"});
    }
}

TEST(MarkupShallow, NamedElementsKeepOnlyTheirOwnRecords)
{
    Util_markup m;
    m.setUnindexedContentOf("m");
    ASSERT_TRUE(m.setDocUtf8("<s><m><n/><n><k/></n></m><h><n/></h><m><n/></m></s>"));
    // The document, s, both m, h and the n inside h.
    EXPECT_EQ(m.elemCount(), 6);
    const std::int32_t first = m.elemAt(m.elemAt(0).firstChild).firstChild;
    EXPECT_NE(m.elemAt(first).flags & kMarkupElemChildrenUnindexed, 0u);
    ASSERT_TRUE(m.indexChildren(first));
    EXPECT_EQ(m.elemCount(), 9);
}

TEST(MarkupShallow, ReleasedTextLeavesWhatLiesAheadAsItWas)
{
    std::string bytes = "<s>";
    for (int i = 0; i < 3000; ++i)
        bytes += "<m id=\"" + std::to_string(i) + "\"><n>t" + std::to_string(i) + "</n></m>";
    bytes += "</s>";
    for (const bool lean : {true, false}) {
        SCOPED_TRACE(lean);
        Util_markup m;
        m.setUnindexedContentOf("m");
        ASSERT_TRUE(lean ? m.setDocUtf8(bytes) : m.setDoc(utf8StringToWide(bytes).c_str()));
        const std::int32_t root = m.elemAt(0).firstChild;
        std::int32_t middle = m.elemAt(root).firstChild;
        for (int i = 0; i < 1500; ++i)
            middle = m.elemAt(middle).nextSibling;
        std::int32_t e = m.elemAt(root).firstChild;
        for (int i = 0; e != 0; ++i, e = m.elemAt(e).nextSibling) {
            m.indexChildren(e);
            const std::int32_t n = m.elemAt(e).firstChild;
            ASSERT_EQ(m.dataAt(n), u"t" + utf8StringToWide(std::to_string(i)));
            m.releaseTextBefore(m.elemAt(e).start + m.elemAt(e).length);
            // Twice, and backwards, changes nothing.
            m.releaseTextBefore(m.elemAt(e).start);
        }
        // The pages behind the walk were given back, or, in UTF-16, kept.
        EXPECT_EQ(m.tagNameAt(middle) == u"m", !lean);
        EXPECT_EQ(m.elemCount(), lean ? 3003 : 6002);
    }
}

TEST(MarkupShallow, ReleaseMovesPositionsOutOfTheDroppedRecords)
{
    Util_markup m;
    m.setIndexDepth(2);
    ASSERT_TRUE(m.setDocUtf8("<s><p id=\"1\"><q><k/></q></p><p id=\"2\"><q/></p></s>"));
    ASSERT_TRUE(m.findElem(u"s"));
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.findElem(u"p"));
    const std::int32_t section = m.currentElem();
    EXPECT_FALSE(m.findChildElem());  // not indexed yet
    EXPECT_EQ(m.dataAt(section), u"");  // has elements, so no data
    ASSERT_TRUE(m.indexChildren(section));
    ASSERT_TRUE(m.findChildElem(u"q"));
    ASSERT_TRUE(m.intoElem());
    ASSERT_TRUE(m.savePos(u"inside"));
    ASSERT_TRUE(m.findChildElem(u"k"));
    m.releaseChildren();
    EXPECT_EQ(m.currentElem(), section);
    EXPECT_EQ(m.currentChild(), 0);
    EXPECT_FALSE(m.restorePos(u"inside"));
    // Navigation goes on among the sections.
    ASSERT_TRUE(m.findElem(u"p"));
    EXPECT_EQ(m.attribAt(m.currentElem(), u"id"), u"2");
    // Indexing another element releases the one before.
    ASSERT_TRUE(m.indexChildren(section));
    ASSERT_TRUE(m.indexChildren(m.currentElem()));
    EXPECT_EQ(m.elemAt(section).firstChild, 0);
    // Editing would need the whole index.
    EXPECT_FALSE(m.addElem(u"n"));
    EXPECT_FALSE(m.setAttribAt(m.currentElem(), u"id", u"3"));
}

}  // namespace
