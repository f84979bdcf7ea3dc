// A lean document indexed only down to a depth, with the elements at that
// depth indexed one at a time, against the full index of the same text.
#include "util/util_markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char16_t* const kShallowAttribNames[] = {u"a", u"b", u"id", u"key", u"type"};

// The subtree of elem in document order: names, attributes and data. The
// children of an element at the limit are indexed for the time they are read.
ustring describe(Util_markup& m, std::int32_t elem, int depth, int limit)
{
    ustring out = u"<" + m.tagNameAt(elem) + u":" + m.dataAt(elem);
    for (const char16_t* attrib : kShallowAttribNames)
        out += u"," + m.attribAt(elem, attrib);
    const bool indexed = depth == limit && m.indexChildren(elem);
    if (depth == limit)
        out += indexed ? u"+" : u"-";
    for (std::int32_t c = m.elemAt(elem).firstChild; c != 0; c = m.elemAt(c).nextSibling)
        out += describe(m, c, depth + 1, limit);
    if (depth == limit)
        m.releaseChildren();
    return out + u">";
}

void expectSameWhenShallow(const std::string& bytes, int limit)
{
    SCOPED_TRACE(bytes);
    SCOPED_TRACE(limit);
    Util_markup full;
    const bool fullOk = full.setDocUtf8(bytes);
    Util_markup shallow;
    shallow.setIndexDepth(limit);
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
    const ustring expected = describe(full, root, 1, limit);
    EXPECT_EQ(describe(shallow, root, 1, limit), expected);
    EXPECT_EQ(describe(shallow, root, 1, limit), expected);
    EXPECT_LE(shallow.elemCount(), full.elemCount());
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
