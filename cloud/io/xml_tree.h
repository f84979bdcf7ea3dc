#pragma once
// Trees of named nodes: Zyn::ObjectNode (a name, a parent and owned
// children), Zyn::XmlNode (adds attributes, text, a comment and a line) and
// Zyn::XmlTree (one root, loaded with the XML parser and saved with the XML
// writer). One thread works on a tree at a time.

#include "cloud/base/object.h"
#include "cloud/base/string_dictionary.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/xml_parser.h"
#include "platform/random_id.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Zyn {

class IStream;
class IMarkupWriter;
class Iterator;

inline constexpr Iid kIidObjectNode = iidFromText("{DD45C0C2-0903-4648-9AA0-CB89E5A6CD02}");

// A named node of a tree as other modules and scripts reach it. Nothing it
// answers is retained: the tree holds its nodes.
class IObjectNode : public IUnknown {
public:
    virtual const String& getName() const = 0;
    // Random on the first call, the same 16 bytes after it.
    virtual const platform::RandomId& getUID() = 0;
    virtual const MetaClass& getNodeClass() const = 0;
    virtual IObjectNode* getParent() const = 0;
    // The topmost node; the node itself without a parent.
    virtual IObjectNode* getRoot() = 0;
    virtual std::int32_t countChildren() const = 0;
    // Null outside 0..count-1.
    virtual IObjectNode* getChild(std::int32_t index) const = 0;
    // The first child of that name, case-sensitive.
    virtual IObjectNode* findChild(const String& name) const = 0;
    // Kept free; answers 0.
    virtual std::int32_t reservedNodeSlot() = 0;
    // The names from the root down, joined with "/"; false at an empty name on the way up.
    virtual bool getPath(String& path) const = 0;
    // "/"-separated child names, ".." the parent; null when a step finds nothing or the path is empty.
    virtual IObjectNode* findNode(const String& path) = 0;

protected:
    ~IObjectNode() = default;
};

// The walk of findNode from `from`, for any node type whose getParent and findChild answer that type.
template <typename Node>
Node* findNodeOnPath(Node* from, const String& path)
{
    if (path.isEmpty())
        return nullptr;
    const std::u16string_view units = path.view();
    Node* node = from;
    std::size_t start = 0;
    while (node != nullptr && start <= units.size()) {
        std::size_t end = units.find(u'/', start);
        if (end == std::u16string_view::npos)
            end = units.size();
        const std::u16string_view segment = units.substr(start, end - start);
        if (segment == u"..") {
            node = node->getParent();
        } else {
            String name;
            name.append(segment.data(), static_cast<std::int32_t>(segment.size()));
            node = segment.empty() ? nullptr : node->findChild(name);
        }
        start = end + 1;
    }
    return node;
}

class ObjectNode : public Object, public IObjectNode {
public:
    explicit ObjectNode(const String& name = String()) : m_name(name) {}
    ~ObjectNode() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    const String& getName() const override { return m_name; }
    void setName(const String& name) { m_name = name; }
    const platform::RandomId& getUID() override;
    const MetaClass& getNodeClass() const override { return getMetaClass(); }
    ObjectNode* getParent() const override { return m_parent; }
    ObjectNode* getRoot() override;
    std::int32_t countChildren() const override { return static_cast<std::int32_t>(m_children.size()); }
    ObjectNode* getChild(std::int32_t index) const override;
    ObjectNode* findChild(const String& name) const override;
    std::int32_t reservedNodeSlot() override { return 0; }
    bool getPath(String& path) const override;
    ObjectNode* findNode(const String& path) override;

    // The children in order, count 1; at its end from the start without
    // children. It keeps this node alive while it walks.
    virtual Iterator* newIterator();
    // Takes over the caller's reference; false (nothing taken) for null or a node with a parent.
    virtual bool addChild(ObjectNode* node);
    virtual bool insertChild(std::int32_t index, ObjectNode* node);
    // Hands the reference back to the caller; false when the node is no child.
    virtual bool removeChild(ObjectNode* node);
    virtual void removeAll();
    // The first child that can be cast to the class, or null.
    virtual ObjectNode* findChildOfClass(const MetaClass& metaClass) const;
    // The node's name; empty for null.
    static String nameOf(const ObjectNode* node);

    // Scripts: "find" (path) answers the node reached, or null.
    bool invokeMethod(Variant& result, Message& message) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

protected:
    // Copies of every child, appended in order.
    void cloneChildrenInto(ObjectNode& copy) const;

private:
    String m_name;
    platform::RandomId m_uid;
    bool m_hasUid = false;
    ObjectNode* m_parent = nullptr;
    std::vector<ObjectNode*> m_children;
};

class XmlNode : public ObjectNode {
public:
    explicit XmlNode(const String& name = String()) : ObjectNode(name) {}

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    const String& getComment() const { return m_comment; }
    void setComment(const String& comment) { m_comment = comment; }
    const String& getText() const { return m_text; }
    void setText(const String& text) { m_text = text; }
    std::int32_t getLineNumber() const { return m_lineNumber; }
    void setLineNumber(std::int32_t line) { m_lineNumber = line; }
    StringDictionary& attributes() { return m_attributes; }
    const StringDictionary& attributes() const { return m_attributes; }

    // Scripts: "name", "text" and "comment" read and write, "parent" read
    // only; "newNode", "setAttribute", "getAttribute", "addChild",
    // "findNode", "newIterator" and "find".
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool invokeMethod(Variant& result, Message& message) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    String m_comment;
    String m_text;
    std::int32_t m_lineNumber = 0;
    StringDictionary m_attributes;
};

// The state that processing instructions switch: sections of a document
// for other platforms, configurations or languages are skipped.
struct XmlConditionState {
    std::int32_t nesting = 0;
    bool skipContent = false;
};

// Evaluates one processing instruction against the state: an optional
// "nested:" and "not:" before the condition name ("platform",
// "platform_arch", "platform64", "config", "language", "defined"), the data
// its value. An empty value reads; an unknown name keeps the flag; "nested:"
// never switches content on inside a skipped section.
void parseConditionalDefinitions(XmlConditionState& state, const String& target, const String& data);

// Builds a tree from its parser's events; a second top-level element aborts.
// Elements and text are ignored while the conditions say skip.
class XmlTreeBuilder : public XmlReaderBase {
public:
    XmlTreeBuilder(bool collectText, bool trimText);
    ~XmlTreeBuilder() override;

    Result startElement(const String& name, const IStringDictionary& attributes) override;
    Result endElement(const String& name) override;
    Result characterData(const char16_t* text, std::int32_t length) override;
    // Always 0: parsing goes on whatever the instruction says.
    Result processingInstruction(const String& target, const String& data) override;

    // The caller's reference to the built root, or null.
    XmlNode* takeRoot();
    const XmlConditionState& conditionState() const { return m_state; }

private:
    bool m_collectText;
    bool m_trimText;
    XmlNode* m_root = nullptr;
    XmlNode* m_current = nullptr;
    // The text of each open element, from the root down, kept here until
    // the element ends: text comes in many pieces, and a String's length
    // costs a scan, so joining the pieces there would cost their square.
    std::vector<ustring> m_openText;
    XmlConditionState m_state;
};

class XmlTree : public StorableObject {
public:
    XmlTree();
    ~XmlTree() override;

    const MetaClass& getMetaClass() const override;
    // Shares the root, copies the error message.
    Object* clone() const override;

    XmlNode* getRoot() const { return m_root; }
    // Retains the node; null leaves the tree without a root.
    void setRoot(XmlNode* root);
    const String& getErrorMessage() const { return m_errorMessage; }

    // The storable object's stream form is the document itself: UTF-8 XML
    // of names, attributes, nesting and comments (text is not written).
    bool saveTo(IStream& stream) const override;
    // Replaces the root; a failure keeps it and sets the error message.
    bool loadFrom(IStream& stream) override;

    // Scripts: "root" (an XmlNode, else no root) and "errorMessage" (read only).
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    XmlNode* m_root;
    String m_errorMessage;
};

Object* newObjectNode();
Object* newXmlNode();
Object* newXmlTree();

}  // namespace Zyn
