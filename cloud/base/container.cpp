#include "cloud/base/container.h"

#include "cloud/base/attributes.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

constexpr ScriptMember kIteratorMethods[] = {{"done", nullptr, nullptr},     {"first", nullptr, nullptr},
                                             {"last", nullptr, nullptr},     {"next", nullptr, nullptr},
                                             {"previous", nullptr, nullptr}, {nullptr, nullptr, nullptr}};
constexpr ScriptMember kContainerProperties[] = {{"count", nullptr, nullptr}, {nullptr, nullptr, nullptr}};
constexpr ScriptMember kContainerMethods[] = {{"at", "index", "Object"},
                                              {"findEqual", "object_or_string", "Object"},
                                              {"newIterator", nullptr, "Iterator"},
                                              {nullptr, nullptr, nullptr}};

bool isScriptName(const char* name, const char* wanted)
{
    return name != nullptr && std::strcmp(name, wanted) == 0;
}

std::int32_t integerArgument(const Variant& value)
{
    if (value.kind() == Variant::kInt)
        return static_cast<std::int32_t>(value.intValue());
    if (value.kind() == Variant::kFloat)
        return static_cast<std::int32_t>(value.floatValue());
    return 0;
}

}  // namespace

IScriptObject* scriptObjectOf(Object* object)
{
    return object != nullptr ? static_cast<IScriptObject*>(object) : nullptr;
}

// Iterator --------------------------------------------------------------

namespace {

MetaClass& makeRecord(MetaClass& record, const ScriptMember* methods, const ScriptMember* properties)
{
    record.methodTable = methods;
    record.propertyTable = properties;
    return record;
}

}  // namespace

const MetaClass& Iterator::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "Iterator", nullptr);
    static MetaClass& filled = makeRecord(record, kIteratorMethods, nullptr);
    return filled;
}

const MetaClass& Iterator::getMetaClass() const
{
    return metaClass();
}

Result Iterator::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidUnknownIterator) {
        retain();
        *object = static_cast<IUnknownIterator*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

IUnknown* Iterator::nextUnknown()
{
    return scriptObjectOf(next());
}

bool Iterator::invokeMethod(Variant& result, Message& message)
{
    const char* name = message.identifier();
    if (isScriptName(name, "done")) {
        result.setInt(done() ? 1 : 0);
        return true;
    }
    if (isScriptName(name, "first")) {
        first();
        return true;
    }
    if (isScriptName(name, "last")) {
        last();
        return true;
    }
    if (isScriptName(name, "next")) {
        result.setObject(scriptObjectOf(next()));
        return true;
    }
    if (isScriptName(name, "previous")) {
        result.setObject(scriptObjectOf(previous()));
        return true;
    }
    return false;
}

// Container -------------------------------------------------------------

const MetaClass& Container::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "Container", nullptr);
    static MetaClass& filled = makeRecord(record, kContainerMethods, kContainerProperties);
    return filled;
}

const MetaClass& Container::getMetaClass() const
{
    return metaClass();
}

Result Container::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidContainer) {
        retain();
        *object = static_cast<IContainer*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

void Container::setOwnsObjects(bool owns)
{
    if (owns)
        m_flags |= kContainerOwnsObjects;
    else
        m_flags &= ~kContainerOwnsObjects;
}

void Container::addAll(Container& other)
{
    Iterator* iterator = other.newIterator();
    if (iterator == nullptr)
        return;
    while (Object* item = iterator->next())
        add(item);
    iterator->release();
}

bool Container::load(Storage& storage)
{
    setOwnsObjects(true);
    Attributes& attributes = storage.attributes();
    while (Object* item = attributes.nextObject("items"))
        add(item);
    return true;
}

bool Container::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    attributes.setInt("count", count());
    Iterator* iterator = const_cast<Container*>(this)->newIterator();
    if (iterator == nullptr)
        return true;
    while (Object* item = iterator->next()) {
        Variant value;
        value.setObject(scriptObjectOf(item));
        attributes.queueAttribute("items", value, kAttributeShare);
    }
    iterator->release();
    return true;
}

IUnknownIterator* Container::createIterator()
{
    Iterator* iterator = newIterator();
    return iterator != nullptr ? static_cast<IUnknownIterator*>(iterator) : nullptr;
}

bool Container::getProperty(Variant& value, const char* name)
{
    if (!isScriptName(name, "count"))
        return false;
    value.setInt(count());
    return true;
}

bool Container::invokeMethod(Variant& result, Message& message)
{
    const char* name = message.identifier();
    if (isScriptName(name, "at")) {
        result.setObject(scriptObjectOf(at(integerArgument(message.arg(0)))));
        return true;
    }
    if (isScriptName(name, "findEqual")) {
        const Variant& wanted = message.arg(0);
        if (wanted.kind() == Variant::kObject) {
            if (Object* probe = objectFrom(wanted.objectValue())) {
                result.setObject(scriptObjectOf(findEqual(*probe)));
                return true;
            }
        }
        const String text = wanted.asString();
        Iterator* iterator = newIterator();
        if (iterator == nullptr)
            return true;
        while (Object* item = iterator->next()) {
            String itemText;
            if (item->toString(itemText, 0) && itemText.compare(text) == 0) {
                result.setObject(scriptObjectOf(item));
                break;
            }
        }
        iterator->release();
        return true;
    }
    if (isScriptName(name, "newIterator")) {
        HoldingIterator* iterator = HoldingIterator::create(*this);
        result.takeObject(scriptObjectOf(iterator));
        if (iterator != nullptr)
            iterator->release();
        return true;
    }
    return false;
}

// ObjectArray -----------------------------------------------------------

Object* newObjectArray()
{
    return new (std::nothrow) ObjectArray;
}

MetaClass& ObjectArray::metaClassRecord()
{
    static MetaClass record(&Container::metaClass(), &newObjectArray, "ObjectArray", nullptr);
    return record;
}

const MetaClass& ObjectArray::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectArray::getMetaClass() const
{
    return metaClass();
}

ObjectArray::ObjectArray(Container& other) : m_items(kCopyGrowBy)
{
    addAll(other);
    setOwnsObjects(other.ownsObjects());
    // Both containers release what they own: each takes its own reference.
    if (ownsObjects())
        for (std::int32_t i = 0; i < m_items.count(); ++i)
            if (m_items[i] != nullptr)
                m_items[i]->retain();
}

ObjectArray::~ObjectArray()
{
    removeAll();
}

Object* ObjectArray::clone() const
{
    return new (std::nothrow) ObjectArray(static_cast<Container&>(*const_cast<ObjectArray*>(this)));
}

Iterator* ObjectArray::newIterator()
{
    return new (std::nothrow) ArrayIterator(m_items);
}

Object* ObjectArray::at(std::int32_t index) const
{
    if (index < 0 || index >= m_items.count())
        return nullptr;
    return m_items[index];
}

std::int32_t ObjectArray::index(const Object* object) const
{
    for (std::int32_t i = 0; i < m_items.count(); ++i)
        if (m_items[i] == object)
            return i;
    return -1;
}

std::int32_t ObjectArray::findEqualIndex(const Object& object) const
{
    for (std::int32_t i = 0; i < m_items.count(); ++i)
        if (m_items[i] != nullptr && m_items[i]->equals(object))
            return i;
    return -1;
}

bool ObjectArray::add(Object* object)
{
    m_items.add(object);
    return true;
}

bool ObjectArray::remove(Object* object)
{
    const std::int32_t at = index(object);
    if (at < 0)
        return false;
    m_items.removeAt(at);
    return true;
}

void ObjectArray::removeAll()
{
    if (ownsObjects()) {
        for (std::int32_t i = 0; i < m_items.count(); ++i)
            if (m_items[i] != nullptr)
                m_items[i]->release();
    }
    m_items.resize(0);
}

Object* ObjectArray::findEqual(const Object& object) const
{
    const std::int32_t at = findEqualIndex(object);
    return at >= 0 ? m_items[at] : nullptr;
}

bool ObjectArray::addSorted(Object* object)
{
    if (object == nullptr)
        return false;
    std::int32_t at = 0;
    while (at < m_items.count() && (m_items[at] == nullptr || m_items[at]->compare(*object) <= 0))
        ++at;
    if (at == m_items.count())
        return add(object);
    if (!m_items.add(nullptr))
        return false;
    for (std::int32_t i = m_items.count() - 1; i > at; --i)
        m_items[i] = m_items[i - 1];
    m_items[at] = object;
    return true;
}

// Array iterator ---------------------------------------------------------

Object* ArrayIterator::next()
{
    const std::int32_t taken = m_index++;
    return taken >= 0 && taken < m_items.count() ? m_items[taken] : nullptr;
}

Object* ArrayIterator::previous()
{
    const std::int32_t taken = m_index--;
    return taken >= 0 && taken < m_items.count() ? m_items[taken] : nullptr;
}

// Iterator wrapper and holding iterator ---------------------------------

IteratorWrapper::~IteratorWrapper()
{
    if (m_inner != nullptr)
        m_inner->release();
}

void IteratorWrapper::first()
{
    if (m_inner != nullptr)
        m_inner->first();
}

void IteratorWrapper::last()
{
    if (m_inner != nullptr)
        m_inner->last();
}

Object* IteratorWrapper::next()
{
    return m_inner != nullptr ? m_inner->next() : nullptr;
}

Object* IteratorWrapper::previous()
{
    return m_inner != nullptr ? m_inner->previous() : nullptr;
}

bool IteratorWrapper::done()
{
    return m_inner == nullptr || m_inner->done();
}

HoldingIterator::HoldingIterator(Container& container, Iterator* inner) : IteratorWrapper(inner), m_container(container)
{
    m_container.retain();
}

HoldingIterator::~HoldingIterator()
{
    if (m_inner != nullptr)
        m_inner->release();
    m_inner = nullptr;
    m_container.release();
}

Result HoldingIterator::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidItemIterator) {
        retain();
        *object = static_cast<IItemIterator*>(this);
        return kResultOk;
    }
    return IteratorWrapper::queryInterface(iid, object);
}

IUnknown* HoldingIterator::nextItem()
{
    Object* item = next();
    if (item == nullptr)
        return nullptr;
    void* found = nullptr;
    if (item->queryInterface(m_itemInterface, &found) != kResultOk || found == nullptr)
        return nullptr;
    auto* unknown = static_cast<IUnknown*>(found);
    // The container keeps the item, and with it the interface, alive.
    unknown->release();
    return unknown;
}

HoldingIterator* HoldingIterator::create(Container& container)
{
    Iterator* inner = container.newIterator();
    if (inner == nullptr)
        return nullptr;
    auto* iterator = new (std::nothrow) HoldingIterator(container, inner);
    if (iterator == nullptr)
        inner->release();
    return iterator;
}

// UnknownList -----------------------------------------------------------

namespace {

class UnknownListIterator final : public Unknown, public IUnknownIterator {
public:
    explicit UnknownListIterator(UnknownList::Node* first) : m_node(first) {}

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidUnknownIterator || iid == kIidUnknown) {
            retain();
            *object = static_cast<IUnknownIterator*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool done() override { return m_node == nullptr; }
    IUnknown* nextUnknown() override
    {
        if (m_node == nullptr)
            return nullptr;
        IUnknown* element = m_node->element;
        m_node = m_node->next;
        return element;
    }

private:
    UnknownList::Node* m_node;
};

IUnknown* identityOf(IUnknown* element)
{
    if (element == nullptr)
        return nullptr;
    void* unknown = nullptr;
    if (element->queryInterface(kIidUnknown, &unknown) != kResultOk || unknown == nullptr)
        return nullptr;
    auto* identity = static_cast<IUnknown*>(unknown);
    identity->release();
    return identity;
}

}  // namespace

UnknownList::~UnknownList()
{
    removeAll();
}

Result UnknownList::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidUnknownList || iid == kIidContainer) {
        retain();
        *object = static_cast<IUnknownList*>(this);
        return kResultOk;
    }
    if (iid == kIidUnknown) {
        retain();
        *object = static_cast<IUnknown*>(static_cast<IUnknownList*>(this));
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

IUnknownIterator* UnknownList::createIterator()
{
    return new (std::nothrow) UnknownListIterator(m_first);
}

IUnknown* UnknownList::getFirst() const
{
    return m_first != nullptr ? m_first->element : nullptr;
}

IUnknown* UnknownList::getLast() const
{
    return m_last != nullptr ? m_last->element : nullptr;
}

bool UnknownList::contains(IUnknown* element) const
{
    IUnknown* wanted = identityOf(element);
    if (wanted == nullptr)
        return false;
    for (const Node* node = m_first; node != nullptr; node = node->next)
        if (identityOf(node->element) == wanted)
            return true;
    return false;
}

bool UnknownList::add(IUnknown* element, bool retain)
{
    auto* node = new (std::nothrow) Node{element, nullptr, m_last};
    if (node == nullptr)
        return false;
    if (retain && element != nullptr)
        element->retain();
    if (m_last != nullptr)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    return true;
}

bool UnknownList::remove(IUnknown* element)
{
    for (Node* node = m_first; node != nullptr; node = node->next) {
        if (node->element != element)
            continue;
        (node->previous != nullptr ? node->previous->next : m_first) = node->next;
        (node->next != nullptr ? node->next->previous : m_last) = node->previous;
        delete node;
        return true;
    }
    return false;
}

void UnknownList::removeAll()
{
    Node* node = m_first;
    m_first = nullptr;
    m_last = nullptr;
    while (node != nullptr) {
        Node* following = node->next;
        releaseInterface(node->element);
        delete node;
        node = following;
    }
}

}  // namespace Zyn
