#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_tree.h"
#include "tests/cloud/cloud_text.h"

#include <gtest/gtest.h>

#include <string>

namespace xml_tree_test {

using namespace Zyn;

using cloud_test::narrow;

XmlNode* node(const char* name)
{
    return new XmlNode(String(name));
}

struct Memory {
    MemoryStream* stream = new MemoryStream;
    Memory() = default;
    explicit Memory(const std::string& bytes)
    {
        stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        stream->seek(0, kSeekSet);
    }
    ~Memory() { stream->release(); }
    std::string bytes() const
    {
        return std::string(static_cast<const char*>(stream->getMemory()), static_cast<std::size_t>(stream->getSize()));
    }
};

TEST(ObjectNode, FindsPathsAndRefusesSecondParents)
{
    auto* root = node("root");
    auto* a = node("a");
    auto* b = node("b");
    auto* c = node("c");
    ASSERT_TRUE(root->addChild(a));
    ASSERT_TRUE(a->addChild(b));
    ASSERT_TRUE(a->addChild(c));
    EXPECT_EQ(root->findNode(String("a/b/../c")), c);
    EXPECT_EQ(root->findNode(String("a/x")), nullptr);
    EXPECT_EQ(root->findNode(String()), nullptr);
    EXPECT_EQ(c->findNode(String("../..")), root);
    EXPECT_EQ(c->getRoot(), root);

    String path;
    ASSERT_TRUE(c->getPath(path));
    EXPECT_EQ(narrow(path), "root/a/c");
    root->setName(String());
    EXPECT_FALSE(c->getPath(path));

    EXPECT_FALSE(root->addChild(c));  // c has a parent
    EXPECT_FALSE(c->addChild(root));  // an ancestor
    EXPECT_FALSE(root->addChild(nullptr));
    EXPECT_TRUE(a->removeChild(b));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(root->insertChild(0, b));
    EXPECT_EQ(root->getChild(0), b);
    EXPECT_EQ(root->getChild(5), nullptr);

    const platform::RandomId first = c->getUID();
    EXPECT_EQ(c->getUID().data1, first.data1);
    EXPECT_EQ(c->getUID().data4, first.data4);
    root->release();
}

TEST(XmlTree, EmptyRootSavesOneLine)
{
    XmlTree tree;
    tree.getRoot()->setName(String("Empty"));
    tree.getRoot()->attributes().append(String("v"), String("a\nb"));
    Memory out;
    ASSERT_TRUE(tree.save(out.stream));
    EXPECT_EQ(out.bytes(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Empty v=\"a&#10;b\"/>\r\n");
}

TEST(XmlTree, LongAttributeLinesRoundTripWithoutTextOrComments)
{
    XmlTree tree;
    XmlNode* root = tree.getRoot();
    root->setName(String("Root"));
    root->setComment(String("made -- here"));
    auto* child = node("Child");
    for (int i = 0; i < 8; ++i)
        child->attributes().append(String(("name" + std::to_string(i)).c_str()), String("a value of twenty chars"));
    child->setText(String("not written"));
    root->addChild(child);
    root->addChild(node("Second"));
    Memory out;
    ASSERT_TRUE(tree.save(out.stream));
    EXPECT_NE(out.bytes().find("\r\n\t       name"), std::string::npos) << out.bytes();

    out.stream->seek(0, kSeekSet);
    XmlTree loaded;
    ASSERT_TRUE(loaded.load(out.stream)) << narrow(loaded.getErrorMessage());
    XmlNode* back = loaded.getRoot();
    EXPECT_EQ(narrow(back->getName()), "Root");
    EXPECT_TRUE(back->getComment().isEmpty());
    ASSERT_EQ(back->countChildren(), 2);
    auto* first = dynamic_cast<XmlNode*>(back->getChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getText().isEmpty());
    EXPECT_EQ(first->getLineNumber(), 4);
    ASSERT_EQ(first->attributes().count(), 8);
    for (std::int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(narrow(first->attributes().keyAt(i)), "name" + std::to_string(i));
        EXPECT_EQ(narrow(first->attributes().valueAt(i)), "a value of twenty chars");
    }
}

TEST(XmlTree, LoadKeepsTextOutAndFailuresKeepTheRoot)
{
    XmlTree tree;
    Memory text("<a>some text<b>more</b></a>");
    ASSERT_TRUE(tree.load(text.stream));
    EXPECT_TRUE(tree.getRoot()->getText().isEmpty());
    XmlNode* kept = tree.getRoot();

    std::string deep;
    for (int i = 0; i <= kXmlMaxDepth; ++i)
        deep += "<d>";
    for (int i = 0; i <= kXmlMaxDepth; ++i)
        deep += "</d>";
    Memory tooDeep(deep);
    EXPECT_FALSE(tree.load(tooDeep.stream));
    EXPECT_EQ(tree.getRoot(), kept);
    EXPECT_NE(narrow(tree.getErrorMessage()).find("nested too deeply"), std::string::npos);

    Memory broken("<a><b></a>");
    EXPECT_FALSE(tree.load(broken.stream));
    EXPECT_EQ(narrow(tree.getErrorMessage()), "An XML reading error occurred in line 1, column 8: mismatched tag");
    EXPECT_EQ(tree.getRoot(), kept);
}

TEST(XmlTree, TreeClonesShareAndNodeClonesCopy)
{
    XmlTree tree;
    tree.getRoot()->setName(String("r"));
    tree.getRoot()->addChild(node("child"));
    auto* copy = static_cast<XmlTree*>(tree.clone());
    copy->getRoot()->setName(String("changed"));
    EXPECT_EQ(narrow(tree.getRoot()->getName()), "changed");

    auto* nodeCopy = static_cast<XmlNode*>(tree.getRoot()->clone());
    ASSERT_EQ(nodeCopy->countChildren(), 1);
    EXPECT_NE(nodeCopy->getChild(0), tree.getRoot()->getChild(0));
    static_cast<XmlNode*>(nodeCopy->getChild(0))->setName(String("other"));
    EXPECT_EQ(narrow(tree.getRoot()->getChild(0)->getName()), "child");
    EXPECT_EQ(nodeCopy->getChild(0)->getParent(), nodeCopy);
    EXPECT_TRUE(nodeCopy->canCast(ObjectNode::metaClass()));
    nodeCopy->release();
    copy->release();
}

}  // namespace xml_tree_test

namespace xml_tree_builder_test {

using namespace Zyn;

// The root a builder with these text flags makes of the document; null when refused.
XmlNode* build(const std::string& document, bool collectText, bool trimText)
{
    xml_tree_test::Memory memory(document);
    auto* parser = new XmlParser(false);
    XmlTreeBuilder builder(parser, collectText, trimText);
    parser->setHandler(&builder);
    const bool parsed = parser->parse(memory.stream) == kResultOk;
    parser->release();
    return parsed ? builder.takeRoot() : nullptr;
}

TEST(XmlTreeBuilder, JoinsTheTextAroundChildrenAndTrimsEachPieceWhenAsked)
{
    // Text in several pieces (lines, an entity, CDATA), on both sides of a child.
    const std::string document = "<a> one\n two &amp; <b> inner </b> three <![CDATA[ four ]]></a>";
    const struct {
        bool collect;
        bool trim;
        const char* outer;
        const char* inner;
    } cases[] = {
        {false, false, "", ""},
        {true, false, " one\n two &  three  four ", " inner "},
        {true, true, "onetwo&threefour", "inner"},
    };
    for (const auto& entry : cases) {
        XmlNode* root = build(document, entry.collect, entry.trim);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(xml_tree_test::narrow(root->getText()), entry.outer) << entry.collect << entry.trim;
        ASSERT_EQ(root->countChildren(), 1);
        EXPECT_EQ(xml_tree_test::narrow(static_cast<XmlNode*>(root->getChild(0))->getText()), entry.inner);
        root->release();
    }
}

}  // namespace xml_tree_builder_test
