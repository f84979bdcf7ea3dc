/*
 * Builds, walks, saves and loads trees of XmlNode objects, and checks who owns a node along the
 * way. ObjectNode supplies names, paths, parents and iteration; XmlNode adds attributes, text and
 * access for scripts; XmlTree holds the root and moves it to and from a stream. XmlTreeBuilder is
 * the parser's handler that makes the nodes, and the conditional instructions decide which parts
 * of a document it passes over. A parent takes over the reference of a child given to addChild, so
 * releasing the root frees the tree.
 */
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/translated_string.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/xml_tree.h"
#include "tests/cloud/cloud_text.h"
#include "tests/cloud/stack_locales.h"

#include <gtest/gtest.h>

#include <string>

namespace xml_tree_test {

using namespace Zyn;

using cloud_test::narrow;

// The caller owns the new node until a parent takes it over.
XmlNode* node(const char* name)
{
    return new XmlNode(String(name));
}

// Holds one reference to its stream and gives it up in the destructor, so hand it on by reference,
// not by value. Made from bytes, it starts rewound for reading.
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
    // ".." steps up to the parent, so the path goes down to b, back to a and on to c. A step that
    // finds no child gives null, and so does an empty path.
    EXPECT_EQ(root->findNode(String("a/b/../c")), c);
    EXPECT_EQ(root->findNode(String("a/x")), nullptr);
    EXPECT_EQ(root->findNode(String()), nullptr);
    EXPECT_EQ(c->findNode(String("../..")), root);
    EXPECT_EQ(c->getRoot(), root);

    String path;
    ASSERT_TRUE(c->getPath(path));
    EXPECT_EQ(narrow(path), "root/a/c");
    // getPath needs a name on all levels: clearing the root's name makes it fail for the nodes
    // below.
    root->setName(String());
    EXPECT_FALSE(c->getPath(path));

    // Refused calls leave the tree and the ownership as they were. Accepting the ancestor in the
    // next call would close a loop in the tree.
    EXPECT_FALSE(root->addChild(c));  // c has a parent
    EXPECT_FALSE(c->addChild(root));  // an ancestor
    EXPECT_FALSE(root->addChild(nullptr));
    // Removal hands the child's reference back to the caller, so b stays valid without a parent
    // until insertChild takes it over again.
    EXPECT_TRUE(a->removeChild(b));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(root->insertChild(0, b));
    EXPECT_EQ(root->getChild(0), b);
    EXPECT_EQ(root->getChild(5), nullptr);

    // The id stays the same once it has been asked for, so repeated calls must agree.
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
    // The output starts with the UTF-8 byte order mark, and lines end in CR LF. The line feed in
    // the value is written as &#10; because a reader would turn a literal one into a space.
    EXPECT_EQ(out.bytes(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Empty v=\"a&#10;b\"/>\r\n");
}

TEST(XmlTree, LongAttributeLinesRoundTripWithoutTextOrComments)
{
    XmlTree tree;
    XmlNode* root = tree.getRoot();
    root->setName(String("Root"));
    root->setComment(String("made -- here"));
    auto* child = node("Child");
    // Eight attributes of this length are too long for one line, which forces the writer to wrap.
    for (int i = 0; i < 8; ++i)
        child->attributes().append(String(("name" + std::to_string(i)).c_str()), String("a value of twenty chars"));
    child->setText(String("not written"));
    root->addChild(child);
    root->addChild(node("Second"));
    Memory out;
    ASSERT_TRUE(tree.save(out.stream));
    // A wrapped line starts with the element's own indent, one tab, and then seven spaces, the
    // width of "<Child ", so that the names stand below each other.
    EXPECT_NE(out.bytes().find("\r\n\t       name"), std::string::npos) << out.bytes();

    out.stream->seek(0, kSeekSet);
    XmlTree loaded;
    ASSERT_TRUE(loaded.load(out.stream)) << narrow(loaded.getErrorMessage());
    XmlNode* back = loaded.getRoot();
    EXPECT_EQ(narrow(back->getName()), "Root");
    // Comment and text are not restored by a load, while names, attributes and the order of
    // children are.
    EXPECT_TRUE(back->getComment().isEmpty());
    ASSERT_EQ(back->countChildren(), 2);
    auto* first = dynamic_cast<XmlNode*>(back->getChild(0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getText().isEmpty());
    // Lines count from 1: the declaration, the comment and <Root> take the first three.
    EXPECT_EQ(first->getLineNumber(), 4);
    ASSERT_EQ(first->attributes().count(), 8);
    for (std::int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(narrow(first->attributes().keyAt(i)), "name" + std::to_string(i));
        EXPECT_EQ(narrow(first->attributes().valueAt(i)), "a value of twenty chars");
    }
}

// A load replaces the root only when it succeeds. After a failure the previous root is still
// there, the very same node, and the error message tells why.
TEST(XmlTree, LoadKeepsTextOutAndFailuresKeepTheRoot)
{
    XmlTree tree;
    Memory text("<a>some text<b>more</b></a>");
    ASSERT_TRUE(tree.load(text.stream));
    EXPECT_TRUE(tree.getRoot()->getText().isEmpty());
    XmlNode* kept = tree.getRoot();

    std::string deep;
    // The <= opens kXmlMaxDepth + 1 elements, one more than the parser accepts.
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
    // "<a><b></" is eight characters long, so the wrong name stands at column 8, counted from 0.
    EXPECT_EQ(narrow(tree.getErrorMessage()), "An XML reading error occurred in line 1, column 8: mismatched tag");
    EXPECT_EQ(tree.getRoot(), kept);
}

// Cloning a tree shares its root, so a rename through the copy shows in the original. Cloning a
// node copies the whole branch: the copied children are new objects whose parent is the copied
// node, and changing them leaves the source alone.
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

TEST(ObjectNode, InterfaceIteratorAndClassLookUp)
{
    auto* root = node("root");
    auto* plain = new ObjectNode(String("plain"));
    auto* element = node("element");
    root->addChild(plain);
    root->addChild(element);

    IObjectNode* face = nullptr;
    // A successful query adds a reference, which the release at the end of this block gives back.
    // The nodes returned through the interface are compared without being released.
    ASSERT_EQ(root->queryInterface(kIidObjectNode, reinterpret_cast<void**>(&face)), kResultOk);
    EXPECT_EQ(face->countChildren(), 2);
    EXPECT_EQ(face->findChild(String("element")), static_cast<IObjectNode*>(element));
    EXPECT_EQ(face->findNode(String("plain/../element")), static_cast<IObjectNode*>(element));
    EXPECT_EQ(face->getChild(1)->getParent(), face);
    EXPECT_EQ(&face->getNodeClass(), &XmlNode::metaClass());
    EXPECT_EQ(face->reservedNodeSlot(), 0);
    face->release();

    // The search looks at direct children. "plain" comes first but is no XmlNode, so it is passed
    // over, and a node without children gives null.
    EXPECT_EQ(root->findChildOfClass(XmlNode::metaClass()), element);
    EXPECT_EQ(root->findChildOfClass(ObjectNode::metaClass()), plain);
    EXPECT_EQ(element->findChildOfClass(ObjectNode::metaClass()), nullptr);
    EXPECT_EQ(narrow(ObjectNode::nameOf(plain)), "plain");
    EXPECT_TRUE(ObjectNode::nameOf(nullptr).isEmpty());

    // The iterator walks in order and keeps the node alive after the caller lets go.
    Iterator* walk = root->newIterator();
    Iterator* none = element->newIterator();
    // Drops the last reference held here. From now on the two iterators alone keep the nodes
    // alive, and the later calls on plain and element depend on that.
    root->release();
    EXPECT_EQ(walk->next(), plain);
    EXPECT_EQ(walk->next(), element);
    EXPECT_EQ(walk->next(), nullptr);
    EXPECT_TRUE(walk->done());
    walk->release();
    // The first iterator is gone, and the root with it, so this one must hold element by itself.
    // Without children to visit, it is done from the start.
    EXPECT_TRUE(none->done());
    EXPECT_EQ(none->next(), nullptr);
    none->release();
}

// Goes through invokeMethod and the property calls, the way a script reaches a node. The return
// value tells whether the call or property was accepted; what was found stands in the result, so a
// search without a match succeeds with a null object.
TEST(XmlNode, ScriptsReadWriteAndBuildNodes)
{
    auto* root = node("root");
    Variant result;

    Message newNode("newNode", Variant());
    Variant name;
    const String childName("child");
    name.setString(childName);
    Message named("newNode", name);
    ASSERT_TRUE(root->invokeMethod(result, named));
    // Borrowed from result, which holds the new node's reference. The node belongs to no tree yet.
    auto* child = dynamic_cast<XmlNode*>(objectFrom(result.objectValue()));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(narrow(child->getName()), "child");
    EXPECT_EQ(child->getParent(), nullptr);

    Variant argument;
    argument.setObject(result.objectValue());
    Message add("addChild", argument);
    // The script call lets the tree take a reference of its own, unlike the C++ addChild, which
    // takes over the caller's. That is why result can be cleared afterwards without losing the
    // child.
    ASSERT_TRUE(root->invokeMethod(result, add));
    result.clear();  // the tree now holds the child
    EXPECT_EQ(root->getChild(0), child);

    Variant number;
    number.setInt(5);
    Message addNumber("addChild", number);  // not a node: ignored, the call succeeds
    EXPECT_TRUE(root->invokeMethod(result, addNumber));
    EXPECT_EQ(root->countChildren(), 1);

    Variant key;
    const String keyText("k");
    key.setString(keyText);
    // The value is given as a number but stored as text, so it reads back as "5".
    Message set("setAttribute", key, number);
    ASSERT_TRUE(child->invokeMethod(result, set));
    Message get("getAttribute", key);
    ASSERT_TRUE(child->invokeMethod(result, get));
    EXPECT_EQ(narrow(result.asString()), "5");
    Variant missing;
    const String missingText("none");
    missing.setString(missingText);
    Message getMissing("getAttribute", missing);
    // A missing attribute is no failure: the call succeeds and gives an empty string.
    ASSERT_TRUE(child->invokeMethod(result, getMissing));
    EXPECT_TRUE(result.asString().isEmpty());

    Message find("findNode", name);
    ASSERT_TRUE(root->invokeMethod(result, find));
    EXPECT_EQ(objectFrom(result.objectValue()), child);
    Message findPath("find", name);
    ASSERT_TRUE(root->invokeMethod(result, findPath));
    EXPECT_EQ(objectFrom(result.objectValue()), child);
    Message findNothing("find", missing);
    ASSERT_TRUE(root->invokeMethod(result, findNothing));
    EXPECT_EQ(result.objectValue(), nullptr);

    Variant text;
    const String textValue("words");
    text.setString(textValue);
    EXPECT_TRUE(child->setProperty("text", text));
    EXPECT_EQ(narrow(child->getText()), "words");
    // The parent can be read but not set, as it follows from the node's place in the tree. For the
    // root it reads as null.
    EXPECT_FALSE(child->setProperty("parent", text));
    ASSERT_TRUE(child->getProperty(result, "parent"));
    EXPECT_EQ(objectFrom(result.objectValue()), root);
    ASSERT_TRUE(root->getProperty(result, "parent"));
    EXPECT_EQ(result.objectValue(), nullptr);
    ASSERT_TRUE(child->getProperty(result, "name"));
    EXPECT_EQ(narrow(result.asString()), "child");

    Message iterate("newIterator");
    ASSERT_TRUE(root->invokeMethod(result, iterate));
    auto* walk = dynamic_cast<Iterator*>(objectFrom(result.objectValue()));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->next(), child);
    EXPECT_TRUE(walk->done());
    // Frees the iterator that walk points to, so walk must not be used after this. It has to go
    // before the release below for the root to be freed there.
    result.clear();
    root->release();
}

TEST(XmlTree, ScriptRootErrorMessageAndFormat)
{
    XmlTree tree;
    Variant result;
    ASSERT_TRUE(tree.getProperty(result, "root"));
    EXPECT_EQ(objectFrom(result.objectValue()), tree.getRoot());

    auto* other = node("other");
    Variant value;
    value.setObject(other);
    // The tree adds its own reference, so the caller still has to release the one from node().
    ASSERT_TRUE(tree.setProperty("root", value));
    EXPECT_EQ(tree.getRoot(), other);
    other->release();  // the tree holds its own reference
    Variant number;
    number.setInt(3);
    // A value that holds no object clears the root. The property call itself succeeds, and a later
    // save fails because there is nothing to write.
    ASSERT_TRUE(tree.setProperty("root", number));
    EXPECT_EQ(tree.getRoot(), nullptr);
    Memory out;
    EXPECT_FALSE(tree.save(out.stream));  // no root

    Memory broken("<a>");
    EXPECT_FALSE(tree.load(broken.stream));
    ASSERT_TRUE(tree.getProperty(result, "errorMessage"));
    EXPECT_NE(narrow(result.asString()).find("no element found"), std::string::npos);
    // The message can be read by scripts but is set by the tree alone.
    EXPECT_FALSE(tree.setProperty("errorMessage", number));

    IStorable* storable = nullptr;
    ASSERT_EQ(tree.queryInterface(kIidStorable, reinterpret_cast<void**>(&storable)), kResultOk);
    FileType format;
    EXPECT_TRUE(storable->getFormat(format));
    EXPECT_EQ(narrow(format.extension), "xml");
    EXPECT_EQ(narrow(format.mimeType), "text/xml");
    EXPECT_TRUE(format.description.isEmpty());
    // The four characters are packed with the first in the lowest byte, which gives 0x54584554.
    // The cast makes the sum unsigned, like the field it is compared with.
    EXPECT_EQ(format.macType, 'T' | ('E' << 8) | ('X' << 16) | (std::uint32_t{'T'} << 24));
    EXPECT_EQ(format.macCreator, 0u);
    EXPECT_FALSE(storable->save(nullptr));
    storable->release();
}

// Answers one language code.
class FixedLanguage final : public cloud_test::StackLocales {
public:
    String translate(const char*, const char* key) override { return String(key, kEncodingUtf8); }
    // The "language" rows below are matched against this code.
    CString getLanguage() override { return CString("de"); }
};

// Runs single instructions against a state whose flag is preset, since some depend on the value
// before. Platform and configuration rows expect a 64-bit Windows x64 target in release.
TEST(ConditionalDefinitions, EachInstructionSetsTheSkipFlag)
{
    FixedLanguage german;
    ILocaleManager* before = getLocaleManager();
    setLocaleManager(&german);
    // Names and values match without regard to case, and "language" takes a comma-separated list.
    // Empty data ends a section and clears the flag. "not:" inverts the outcome, so it sets the
    // flag on empty data. "nested:" keeps a flag that is already set, so an inner section cannot
    // switch an outer skipped one back on. An unknown name leaves the flag as it was: with true
    // before, "unknown" stays true and "not:unknown" gives false.
    const struct {
        bool skippingBefore;
        const char* target;
        const char* data;
        bool skipping;
    } cases[] = {
        {false, "platform", "win", false},
        {false, "platform", "WIN", false},
        {false, "platform", "mac", true},
        {true, "platform", "", false},
        {false, "not:platform", "win", true},
        {false, "not:platform", "", true},
        {false, "platform_arch", "win_x64", false},
        {false, "platform_arch", "win_arm64", true},
        {false, "platform64", "0", true},
        {false, "platform64", "1", false},
        {false, "platform64", "yes", false},
        {false, "config", "debug", true},
        {false, "config", "Release", false},
        {false, "language", "en,de,fr", false},
        {false, "language", "en", true},
        {true, "nested:config", "release", true},
        {false, "nested:config", "release", false},
        {true, "nested:", "", true},
        {false, "nested:", "", false},
        {true, "unknown", "x", true},
        {true, "not:unknown", "x", false},
        {false, "not:nested:config", "debug", true},  // an unknown name, negated
        {false, "defined", "SOMETHING-NOT-DEFINED", true},
        {false, "defined", "", false},
    };
    // The checks in the loop are of the kind that lets the test go on, so the locale manager is
    // restored below even after a mismatch.
    for (const auto& entry : cases) {
        XmlConditionState state;
        state.skipContent = entry.skippingBefore;
        parseConditionalDefinitions(state, String(entry.target), String(entry.data));
        EXPECT_EQ(state.skipContent, entry.skipping) << entry.target << " " << entry.data;
    }
    // Has to happen before the function ends: the installed manager lives on this stack frame.
    setLocaleManager(before);
}

}  // namespace xml_tree_test

namespace xml_tree_builder_test {

using namespace Zyn;

// The root a builder with these text flags makes of the document; null when refused.
XmlNode* build(const std::string& document, bool collectText, bool trimText)
{
    xml_tree_test::Memory memory(document);
    XmlTreeBuilder builder(collectText, trimText);
    const bool parsed = builder.parser().parse(memory.stream) == kResultOk;
    // takeRoot hands the tree to the caller, who must release it, and the nodes outlive the
    // builder. After a refused parse the builder keeps whatever it had made.
    return parsed ? builder.takeRoot() : nullptr;
}

TEST(XmlTreeBuilder, JoinsTheTextAroundChildrenAndTrimsEachPieceWhenAsked)
{
    // Text in several pieces (lines, an entity, CDATA), on both sides of a child.
    const std::string document = "<a> one\n two &amp; <b> inner </b> three <![CDATA[ four ]]></a>";
    // Trimming works on the pieces as the parser delivers them, not on the joined text. " one",
    // the line feed, " two ", "&" and " " become "one", "", "two", "&" and "", so the words run
    // together as "onetwo&". The pieces behind the child are joined to the same text, while the
    // child's own text stays with the child.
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

// The mac section goes with its element and its text. "not:config release" skips in a release
// build, so <debug/> is dropped as well. Only the child behind the last closing instruction
// remains, and the root has no text of its own.
TEST(XmlTreeBuilder, SkipsOtherPlatformsSectionsAndOwnsItsParser)
{
    const std::string document =
        "<a><?platform mac?><mac/>mac text<?platform?><?not:config release?><debug/><?config?><ours>kept</ours></a>";
    XmlNode* root = build(document, true, false);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->countChildren(), 1);
    EXPECT_EQ(xml_tree_test::narrow(static_cast<XmlNode*>(root->getChild(0))->getName()), "ours");
    EXPECT_EQ(xml_tree_test::narrow(root->getText()), "");
    root->release();

    // The reader is its parser's handler for its whole life.
    XmlTreeBuilder builder(false, false);
    IXmlContentHandler* handler = nullptr;
    ASSERT_EQ(builder.queryInterface(kIidXmlContentHandler, reinterpret_cast<void**>(&handler)), kResultOk);
    EXPECT_EQ(handler, static_cast<IXmlContentHandler*>(&builder));
    // Gives back just the reference the query added; the builder itself lives on the stack.
    handler->release();
}

}  // namespace xml_tree_builder_test
