/*
 * Keeps trees of named nodes, whose XML form adds attributes, text and comments, and loads and
 * saves them. A parent owns one reference to each child while the link back to the parent is a
 * plain pointer, so insertion takes over the caller's reference and removal hands it back. On
 * loading, XmlTreeBuilder receives the parser's events and hangs each node under the currently
 * open one, while processing instructions switch sections off; XmlTree then takes the finished
 * root. On saving, writeNode walks the tree recursively. Scripts reach these nodes by property and
 * method names.
 */
#include "cloud/io/xml_tree.h"

#include "cloud/base/configuration_values.h"
#include "cloud/base/container.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/translated_string.h"
#include "cloud/io/xml_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

bool isName(const char* name, const char* wanted)
{
    return name != nullptr && std::strcmp(name, wanted) == 0;
}

void setStringValue(Variant& value, const String& text)
{
    value.setString(text);
    value.share();
}

// The framework node behind a script argument, when it is one of that class.
template <typename Node>
Node* nodeArgument(const Variant& argument)
{
    // Null stands for a missing match of any kind, so callers cannot tell a non-object from an
    // object of another class. The pointer is borrowed; whoever keeps it must retain it.
    if (argument.kind() != Variant::kObject)
        return nullptr;
    return dynamic_cast<Node*>(objectFrom(argument.objectValue()));
}

// Walks a node's children by position; holds the node while it lives.
class ChildIterator : public Iterator {
public:
    // The position is a plain index checked against the current child count at each step, so a
    // shrinking list ends the walk early instead of reading past its end. Removing a child before
    // the position makes next pass over one sibling.
    explicit ChildIterator(ObjectNode& node) : m_node(node) { m_node.retain(); }
    ~ChildIterator() override { m_node.release(); }

    void first() override { m_index = 0; }
    // Without children this gives -1, which done already counts as the end.
    void last() override { m_index = m_node.countChildren() - 1; }
    Object* next() override { return done() ? nullptr : m_node.getChild(m_index++); }
    // Going back needs last first: after three children were read by next the index is 3, done is
    // true and this answers null.
    Object* previous() override { return done() ? nullptr : m_node.getChild(m_index--); }
    bool done() override { return m_index < 0 || m_index >= m_node.countChildren(); }

private:
    ObjectNode& m_node;
    std::int32_t m_index = 0;
};

}  // namespace

// ---- ObjectNode -----------------------------------------------------------------

ObjectNode::~ObjectNode()
{
    removeAll();
}

MetaClass& ObjectNode::metaClassRecord()
{
    // Created on first use, and asking for the parent's record in the initializer makes sure that
    // one exists before this one.
    static MetaClass record(&Object::metaClass(), &newObjectNode, "ObjectNode", nullptr);
    return record;
}

const MetaClass& ObjectNode::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectNode::getMetaClass() const
{
    return metaClass();
}

void ObjectNode::cloneChildrenInto(ObjectNode& copy) const
{
    // The virtual clone keeps the class of each child. The new reference goes straight to the copy
    // through addChild, so it is not released here; a child whose clone fails is left out.
    for (const ObjectNode* child : m_children) {
        if (auto* childCopy = dynamic_cast<ObjectNode*>(child->clone()))
            copy.addChild(childCopy);
    }
}

Object* ObjectNode::clone() const
{
    auto* copy = new (std::nothrow) ObjectNode(m_name);
    if (copy != nullptr)
        cloneChildrenInto(*copy);
    return copy;
}

Result ObjectNode::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidObjectNode) {
        retain();
        *object = static_cast<IObjectNode*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

const platform::RandomId& ObjectNode::getUID()
{
    // The id is made on first demand. If that fails the flag stays false, and the next call tries
    // again.
    if (!m_hasUid)
        m_hasUid = platform::makeRandomId(m_uid);
    return m_uid;
}

ObjectNode* ObjectNode::getRoot()
{
    // The walk ends because insertChild refuses to build a cycle.
    ObjectNode* node = this;
    while (node->m_parent != nullptr)
        node = node->m_parent;
    return node;
}

ObjectNode* ObjectNode::getChild(std::int32_t index) const
{
    if (index < 0 || index >= countChildren())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

// Looks at direct children only and answers the first of several with the same name.
ObjectNode* ObjectNode::findChild(const String& name) const
{
    for (ObjectNode* child : m_children) {
        if (child->m_name.compare(name) == 0)
            return child;
    }
    return nullptr;
}

// The path starts with the root's own name: c below b below the root a gives a/b/c. One empty name
// on the way makes it fail, and path is then unchanged because it is cleared only after the walk.
bool ObjectNode::getPath(String& path) const
{
    std::vector<const ObjectNode*> chain;
    for (const ObjectNode* node = this; node != nullptr; node = node->m_parent) {
        if (node->m_name.isEmpty())
            return false;
        chain.push_back(node);
    }
    path.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin())
            path.append(String("/"));
        path.append((*it)->m_name);
    }
    return true;
}

ObjectNode* ObjectNode::findNode(const String& path)
{
    return findNodeOnPath<ObjectNode>(this, path);
}

bool ObjectNode::addChild(ObjectNode* node)
{
    return insertChild(countChildren(), node);
}

// On success the node's reference passes from the caller to this node, without a retain. On false
// the caller still owns it. An index equal to the child count appends.
bool ObjectNode::insertChild(std::int32_t index, ObjectNode* node)
{
    // A node with a parent must be removed there first; otherwise two parents would each release
    // the same reference.
    if (node == nullptr || node->m_parent != nullptr || node == this || index < 0 || index > countChildren())
        return false;
    // A node may not become a child of its own descendant.
    for (const ObjectNode* above = m_parent; above != nullptr; above = above->m_parent) {
        if (above == node)
            return false;
    }
    node->m_parent = this;
    m_children.insert(m_children.begin() + index, node);
    return true;
}

bool ObjectNode::removeChild(ObjectNode* node)
{
    const auto found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end())
        return false;
    m_children.erase(found);
    // The reference held by this node is not released but goes back to the caller, who has to
    // release the node or insert it elsewhere.
    node->m_parent = nullptr;
    return true;
}

void ObjectNode::removeAll()
{
    std::vector<ObjectNode*> children;
    // The list is emptied before the first release, so code that runs while a child is destroyed
    // finds no half-released children here.
    children.swap(m_children);
    for (ObjectNode* child : children) {
        // A child with other references outlives this node and must not keep a pointer to it.
        child->m_parent = nullptr;
        child->release();
    }
}

Iterator* ObjectNode::newIterator()
{
    return new (std::nothrow) ChildIterator(*this);
}

ObjectNode* ObjectNode::findChildOfClass(const MetaClass& metaClass) const
{
    for (ObjectNode* child : m_children) {
        if (child->canCast(metaClass))
            return child;
    }
    return nullptr;
}

String ObjectNode::nameOf(const ObjectNode* node)
{
    return node != nullptr ? node->m_name : String();
}

bool ObjectNode::invokeMethod(Variant& result, Message& message)
{
    if (isName(message.identifier(), "find")) {
        result.setObject(scriptObjectOf(findNode(message.arg(0).asString())));
        return true;
    }
    return Object::invokeMethod(result, message);
}

// ---- XmlNode --------------------------------------------------------------------

MetaClass& XmlNode::metaClassRecord()
{
    static MetaClass record(&ObjectNode::metaClass(), &newXmlNode, "XmlNode", nullptr);
    return record;
}

const MetaClass& XmlNode::metaClass()
{
    return metaClassRecord();
}

const MetaClass& XmlNode::getMetaClass() const
{
    return metaClass();
}

// The name goes in through the constructor and the subtree through cloneChildrenInto, which comes
// back here for each XmlNode below. A parent is not set, so the copy is the root of its own tree.
Object* XmlNode::clone() const
{
    auto* copy = new (std::nothrow) XmlNode(getName());
    if (copy == nullptr)
        return nullptr;
    cloneChildrenInto(*copy);
    copy->m_comment = m_comment;
    copy->m_text = m_text;
    copy->m_lineNumber = m_lineNumber;
    copy->m_attributes.copyFrom(m_attributes);
    return copy;
}

bool XmlNode::getProperty(Variant& value, const char* name)
{
    if (isName(name, "name")) {
        setStringValue(value, getName());
        return true;
    }
    if (isName(name, "text")) {
        setStringValue(value, m_text);
        return true;
    }
    if (isName(name, "comment")) {
        setStringValue(value, m_comment);
        return true;
    }
    if (isName(name, "parent")) {
        // Null for a root, and also for a parent that is not an XmlNode.
        value.setObject(scriptObjectOf(dynamic_cast<XmlNode*>(getParent())));
        return true;
    }
    return ObjectNode::getProperty(value, name);
}

bool XmlNode::setProperty(const char* name, const Variant& value)
{
    if (isName(name, "name")) {
        setName(value.asString());
        return true;
    }
    if (isName(name, "text")) {
        m_text = value.asString();
        return true;
    }
    if (isName(name, "comment")) {
        m_comment = value.asString();
        return true;
    }
    // Refused here, before the base class sees it: a node changes its parent through addChild,
    // which keeps the child lists and references in step.
    if (isName(name, "parent"))
        return false;
    return ObjectNode::setProperty(name, value);
}

bool XmlNode::invokeMethod(Variant& result, Message& message)
{
    const char* name = message.identifier();
    if (isName(name, "newNode")) {
        auto* node = new (std::nothrow) XmlNode(message.argCount() > 0 ? message.arg(0).asString() : String());
        result.takeObject(scriptObjectOf(node));
        // Gives up the reference from creation, and only after the result has been set, since an
        // earlier release could destroy the node.
        if (node != nullptr)
            node->release();
        return true;
    }
    if (isName(name, "setAttribute")) {
        String value;
        message.arg(1).toString(value);
        m_attributes.set(message.arg(0).asString(), value);
        return true;
    }
    if (isName(name, "getAttribute")) {
        setStringValue(result, m_attributes.lookup(message.arg(0).asString()));
        return true;
    }
    if (isName(name, "addChild")) {
        // Anything but an XmlNode is ignored; the call still succeeds.
        XmlNode* child = nodeArgument<XmlNode>(message.arg(0));
        if (child != nullptr) {
            // ObjectNode's insertion takes over a reference, but the script argument is borrowed,
            // so one is added first. When the node already has a parent, as on a second call with
            // the same node, insertion fails and the extra reference is dropped again.
            child->retain();
            if (!addChild(child))
                child->release();
        }
        return true;
    }
    if (isName(name, "findNode")) {
        // Searches direct children by name, whereas the inherited find method takes a path.
        result.setObject(scriptObjectOf(dynamic_cast<XmlNode*>(findChild(message.arg(0).asString()))));
        return true;
    }
    if (isName(name, "newIterator")) {
        Iterator* iterator = newIterator();
        result.takeObject(scriptObjectOf(iterator));
        if (iterator != nullptr)
            iterator->release();
        return true;
    }
    return ObjectNode::invokeMethod(result, message);
}

// ---- XmlTreeBuilder -------------------------------------------------------------

XmlTreeBuilder::XmlTreeBuilder(bool collectText, bool trimText)
    : XmlReaderBase(false), m_collectText(collectText), m_trimText(trimText)
{}

XmlTreeBuilder::~XmlTreeBuilder()
{
    // Still set when nobody called takeRoot, for example after a failed parse; the partial tree
    // then goes with the builder.
    if (m_root != nullptr)
        m_root->release();
}

// Opens a node below m_current, or as the root if there is none yet. A result other than kResultOk
// makes the parser abort. m_current is a borrowed pointer, kept alive by the tree that m_root
// owns.
Result XmlTreeBuilder::startElement(const String& name, const IStringDictionary& attributes)
{
    // Starts and ends are ignored alike while skipping, so the instructions that begin and end a
    // skipped section must stand at the same element depth; otherwise m_current no longer matches
    // the open element.
    if (m_state.skipContent)
        return kResultOk;
    auto* node = new (std::nothrow) XmlNode(name);
    if (node == nullptr)
        return kResultFailed;
    node->setLineNumber(static_cast<std::int32_t>(parser().getLineNumber()));
    if (m_current != nullptr) {
        m_current->addChild(node);
    } else if (m_root == nullptr) {
        m_root = node;
    } else {
        // A second top node has no place in the tree and nobody else to own it.
        node->release();
        return kResultFailed;
    }
    node->attributes().copyFrom(attributes);
    m_current = node;
    // One buffer per open element keeps the text of a child apart from that of its parent.
    if (m_collectText)
        m_openText.emplace_back();
    return kResultOk;
}

Result XmlTreeBuilder::endElement(const String&)
{
    if (m_state.skipContent || m_current == nullptr)
        return kResultOk;
    if (m_collectText && !m_openText.empty()) {
        // Text before and after a child ends up in one string: x, a child, then y gives xy. An
        // element without text keeps the value it had.
        if (!m_openText.back().empty()) {
            String text;
            text.append(m_openText.back().data(), static_cast<std::int32_t>(m_openText.back().size()));
            m_current->setText(text);
        }
        m_openText.pop_back();
    }
    // Becomes null when the root closes, after which text and end events are ignored.
    m_current = dynamic_cast<XmlNode*>(m_current->getParent());
    return kResultOk;
}

Result XmlTreeBuilder::characterData(const char16_t* text, std::int32_t length)
{
    if (m_state.skipContent || !m_collectText || m_current == nullptr)
        return kResultOk;
    if (m_openText.empty())
        return kResultOk;
    if (!m_trimText) {
        m_openText.back().append(text, static_cast<std::size_t>(length));
        return kResultOk;
    }
    String piece;
    piece.append(text, length);
    piece.trimWhitespace();
    // After trimming, piece may be empty with a null pointer, which append must not receive even
    // for length zero.
    m_openText.back().append(piece.chars() != nullptr ? piece.chars() : u"", static_cast<std::size_t>(piece.length()));
    return kResultOk;
}

// ---- Conditional definitions ---------------------------------------------------

namespace {

// What this build reads of sections written per platform and configuration.
constexpr const char* kPlatform = "win";
constexpr const char* kPlatformArch = "win_x64";
constexpr const char* kConfig = "release";

bool startsWith(const std::string& text, const char* prefix)
{
    // rfind with position 0 tries a match at the very start only, so a long text is not searched.
    return text.rfind(prefix, 0) == 0;
}

bool equalsIgnoringCase(const std::string& text, const char* wanted)
{
    // The length test comes first because std::equal reads as many characters from wanted as text
    // has. The casts matter since tolower is undefined for negative values.
    return text.size() == std::strlen(wanted) && std::equal(text.begin(), text.end(), wanted, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string asciiText(const String& text)
{
    CString bytes;
    bytes.appendString(text, kEncodingAscii);
    return bytes.chars() != nullptr ? std::string(bytes.chars()) : std::string();
}

std::string currentLanguage()
{
    ILocaleManager* locales = getLocaleManager();
    if (locales == nullptr)
        return std::string();
    const CString code = locales->getLanguage();
    return code.chars() != nullptr ? std::string(code.chars()) : std::string();
}

}  // namespace

// Decides from one processing instruction whether the content after it is skipped. With the
// platform win, data mac starts skipping, and data win or no data ends it; not:platform with win
// skips. An unprefixed target that is not known here leaves the state as it was. The prefix
// nested: is looked for before not:, so a target with both has to name them in that order.
void parseConditionalDefinitions(XmlConditionState& state, const String& targetText, const String& dataText)
{
    const bool previous = state.skipContent;
    std::string target = asciiText(targetText);
    const std::string value = asciiText(dataText);
    const bool nested = startsWith(target, "nested:");
    if (nested)
        target.erase(0, 7);
    const bool negated = startsWith(target, "not:");
    if (negated)
        target.erase(0, 4);

    bool skip = state.skipContent;
    if (target == "platform")
        skip = !value.empty() && !equalsIgnoringCase(value, kPlatform);
    else if (target == "platform_arch")
        skip = !value.empty() && !equalsIgnoringCase(value, kPlatformArch);
    else if (target == "platform64")
        skip = value == "0";
    else if (target == "config")
        skip = !value.empty() && !equalsIgnoringCase(value, kConfig);
    else if (target == "language")
        skip = !value.empty() && value.find(currentLanguage()) == std::string::npos;
    else if (target == "defined") {
        // Looks for the data as a plain substring of the configured definitions, so FULL is found
        // in DEMO,FULL and equally in FULLER.
        String definitions;
        readConfigurationText(definitions, "XML.Parsers", "definitions");
        skip = !value.empty() && asciiText(definitions).find(value) == std::string::npos;
    }

    if (negated)
        skip = !skip;
    // Inside skipped content a nested condition cannot switch reading back on, whatever its own
    // test says; that takes an instruction without the prefix.
    if (nested && previous)
        skip = true;
    state.skipContent = skip;
}

Result XmlTreeBuilder::processingInstruction(const String& target, const String& data)
{
    // Runs even while content is skipped, since this is the way skipping ends.
    parseConditionalDefinitions(m_state, target, data);
    return kResultOk;
}

// Ownership moves to the caller, who must release the root. m_current and the open texts belong to
// that tree and are dropped with it. Null when the document produced no node.
XmlNode* XmlTreeBuilder::takeRoot()
{
    XmlNode* root = m_root;
    m_root = nullptr;
    m_current = nullptr;
    m_openText.clear();
    return root;
}

// ---- XmlTree --------------------------------------------------------------------

namespace {

// Writes a node's comment ahead of its element and stops at the first failed write. The node's
// text is not written, just as XmlTree::loadFrom does not collect it. Children that are not
// XmlNodes are passed over.
bool writeNode(IMarkupWriter& writer, const XmlNode& node)
{
    if (!node.getComment().isEmpty() && writer.writeComment(node.getComment()) != kResultOk)
        return false;
    const IStringDictionary& attributes = node.attributes();
    // The last argument true writes a complete empty element, so no endElement follows.
    if (node.countChildren() == 0)
        return writer.startElement(node.getName(), &attributes, true) == kResultOk;
    if (writer.startElement(node.getName(), &attributes, false) != kResultOk)
        return false;
    for (std::int32_t i = 0; i < node.countChildren(); ++i) {
        const auto* child = dynamic_cast<const XmlNode*>(node.getChild(i));
        if (child != nullptr && !writeNode(writer, *child))
            return false;
    }
    return writer.endElement(node.getName()) == kResultOk;
}

}  // namespace

// The root may be null if memory runs out, and also after setRoot with null, so the methods test
// it before use.
XmlTree::XmlTree() : m_root(new (std::nothrow) XmlNode) {}

XmlTree::~XmlTree()
{
    if (m_root != nullptr)
        m_root->release();
}

MetaClass& XmlTree::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newXmlTree, "XmlTree", nullptr);
    return record;
}

const MetaClass& XmlTree::metaClass()
{
    return metaClassRecord();
}

const MetaClass& XmlTree::getMetaClass() const
{
    return metaClass();
}

Object* XmlTree::clone() const
{
    auto* copy = new (std::nothrow) XmlTree;
    if (copy == nullptr)
        return nullptr;
    // The copy shares the root instead of cloning it, so a change to the nodes shows in both
    // trees. setRoot also releases the default root that the constructor made.
    copy->setRoot(m_root);
    copy->m_errorMessage = m_errorMessage;
    return copy;
}

void XmlTree::setRoot(XmlNode* root)
{
    // Retaining first matters when root is the present root: releasing it first could destroy the
    // node about to be stored.
    if (root != nullptr)
        root->retain();
    if (m_root != nullptr)
        m_root->release();
    m_root = root;
}

bool XmlTree::saveTo(IStream& output) const
{
    IStream* stream = &output;
    if (m_root == nullptr)
        return false;
    auto* writer = new (std::nothrow) XmlWriter;
    if (writer == nullptr)
        return false;
    bool saved = writer->beginDocument(stream, kEncodingUtf8) == kResultOk && writeNode(*writer, *m_root);
    // Called after a failed write too; its result does not change the answer.
    writer->endDocument();
    writer->release();
    return saved;
}

bool XmlTree::loadFrom(IStream& input)
{
    IStream* stream = &input;
    // The builder can live on the stack because its parser holds the handler without a reference.
    XmlTreeBuilder builder(false, false);
    const bool loaded = builder.parser().parse(stream) == kResultOk;
    if (loaded) {
        XmlNode* root = builder.takeRoot();
        // The old tree is released only after a successful parse, so a failed load leaves it in
        // place. takeRoot already hands over a reference, hence no retain as in setRoot. If
        // conditions skipped the whole document the root is null, and saveTo then answers false.
        if (m_root != nullptr)
            m_root->release();
        m_root = root;
    } else {
        m_errorMessage = builder.parser().getErrorText();
    }
    return loaded;
}

bool XmlTree::getProperty(Variant& value, const char* name)
{
    if (isName(name, "root")) {
        value.setObject(scriptObjectOf(m_root));
        return true;
    }
    if (isName(name, "errorMessage")) {
        setStringValue(value, m_errorMessage);
        return true;
    }
    return StorableObject::getProperty(value, name);
}

bool XmlTree::setProperty(const char* name, const Variant& value)
{
    if (isName(name, "root")) {
        // A value that is not an XmlNode arrives as null and removes the root; the call still
        // answers true.
        setRoot(nodeArgument<XmlNode>(value));
        return true;
    }
    if (isName(name, "errorMessage"))
        return false;
    return StorableObject::setProperty(name, value);
}

Object* newObjectNode()
{
    // Null when memory runs out; otherwise the caller owns the new object.
    return new (std::nothrow) ObjectNode;
}

Object* newXmlNode()
{
    return new (std::nothrow) XmlNode;
}

Object* newXmlTree()
{
    return new (std::nothrow) XmlTree;
}

}  // namespace Zyn
