/*
 * Implements a doubly linked object list, a stack class that shares its whole implementation, the
 * list's iterator and an owning list of strings. The chain of nodes is shared between a list and
 * its iterators, and one iterator at a time is registered in it so that removals can move it off a
 * dying node. Adding never retains: an owning list takes over the caller's reference and gives it
 * up in removeAll. Copying clones the items of an owning source and shares those of a non-owning
 * one, so no reference is released twice.
 */
#include "cloud/base/object_list.h"

#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"

#include <new>

namespace Zyn {

Object* newObjectList()
{
    return new (std::nothrow) ObjectList;
}

Object* newObjectStack()
{
    return new (std::nothrow) ObjectStack;
}

Object* newStringList()
{
    return new (std::nothrow) StringList;
}

MetaClass& ObjectList::metaClassRecord()
{
    // Asking for the parent's record here builds that one first, so the class chain is complete
    // whichever class is used first.
    static MetaClass record(&Container::metaClass(), &newObjectList, "ObjectList", nullptr);
    return record;
}

const MetaClass& ObjectList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectList::getMetaClass() const
{
    return metaClass();
}

MetaClass& ObjectStack::metaClassRecord()
{
    static MetaClass record(&ObjectList::metaClass(), &newObjectStack, "ObjectStack", nullptr);
    return record;
}

const MetaClass& ObjectStack::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectStack::getMetaClass() const
{
    return metaClass();
}

MetaClass& StringList::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newStringList, "StringList", nullptr);
    return record;
}

const MetaClass& StringList::metaClass()
{
    return metaClassRecord();
}

const MetaClass& StringList::getMetaClass() const
{
    return metaClass();
}

ObjectList::ObjectList(Container& other)
{
    copyFrom(other);
}

void ObjectList::copyFrom(Container& other)
{
    const bool owning = other.ownsObjects();
    Iterator* iterator = other.newIterator();
    if (iterator != nullptr) {
        while (Object* item = iterator->next()) {
            // Sharing is right only when neither list releases its items; two owning lists over
            // the same pointers would each release them.
            if (!owning) {
                add(item);
            } else if (Object* copy = item->clone()) {
                add(copy);
            }
        }
        // Destroying the iterator frees the source list's active slot, if it held it, for the next
        // iterator.
        iterator->release();
    }
    setOwnsObjects(owning);
}

ObjectList::~ObjectList()
{
    // In a destructor this runs ObjectList's own version, whatever the derived class.
    removeAll();
}

Object* ObjectList::clone() const
{
    // The const_cast is needed because newIterator is not const: iterating may register the
    // iterator in the source's chain.
    return new (std::nothrow) ObjectList(static_cast<Container&>(*const_cast<ObjectList*>(this)));
}

Object* ObjectStack::clone() const
{
    return new (std::nothrow) ObjectStack(static_cast<Container&>(*const_cast<ObjectStack*>(this)));
}

Object* StringList::clone() const
{
    auto* copy = new (std::nothrow) StringList;
    if (copy == nullptr)
        return nullptr;
    copy->m_list.removeAll();
    Iterator* iterator = const_cast<ObjectList&>(m_list).newIterator();
    if (iterator != nullptr) {
        while (Object* item = iterator->next())
            if (Object* itemCopy = item->clone())
                copy->m_list.add(itemCopy);
        iterator->release();
    }
    return copy;
}

bool StringList::contains(const String& text) const
{
    // Walks the nodes directly, so no iterator is allocated and the active slot stays untouched.
    // The cast yields null for null items and for objects that are not strings, and both are
    // skipped.
    for (const ObjectList::Node* node = const_cast<ObjectList&>(m_list).chain().first; node != nullptr;
         node = node->next) {
        const auto* element = dynamic_cast<const Boxed::String*>(node->object);
        if (element != nullptr && element->value().compare(text, 0) == 0)
            return true;
    }
    return false;
}

bool StringList::load(Storage& storage)
{
    m_list.setOwnsObjects(true);
    Variant value;
    while (storage.attributes().unqueueAttribute("", value)) {
        Object* object = value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
        if (auto* text = dynamic_cast<Boxed::String*>(object)) {
            // objectFrom does not retain, and the owning list will release each element once, so
            // the list needs a reference of its own. It is given back if add fails.
            text->retain();
            if (!m_list.add(text))
                text->release();
        }
        value.clear();
    }
    return true;
}

bool StringList::save(Storage& storage) const
{
    storage.attributes().queueObjects("", const_cast<ObjectList&>(m_list), kAttributeShare);
    return true;
}

Iterator* ObjectList::newIterator()
{
    return new (std::nothrow) ListIterator(m_chain);
}

// Walks the whole chain on every call; isEmpty answers the emptiness question in one step.
std::int32_t ObjectList::count() const
{
    std::int32_t count = 0;
    for (const Node* node = m_chain.first; node != nullptr; node = node->next)
        ++count;
    return count;
}

Object* ObjectList::at(std::int32_t index) const
{
    if (index < 0)
        return nullptr;
    // The index counts down to zero at the wanted node: for 2 the tests see 2, 1 and 0, which
    // gives the third item. An index past the end runs off the chain and returns null.
    for (const Node* node = m_chain.first; node != nullptr; node = node->next)
        if (index-- == 0)
            return node->object;
    return nullptr;
}

// Matches by pointer, while findEqualIndex asks each item's equals; both return -1 when there is
// no match.
std::int32_t ObjectList::index(const Object* object) const
{
    std::int32_t position = 0;
    for (const Node* node = m_chain.first; node != nullptr; node = node->next, ++position)
        if (node->object == object)
            return position;
    return -1;
}

std::int32_t ObjectList::findEqualIndex(const Object& object) const
{
    std::int32_t position = 0;
    for (const Node* node = m_chain.first; node != nullptr; node = node->next, ++position)
        if (node->object != nullptr && node->object->equals(object))
            return position;
    return -1;
}

Object* ObjectList::findEqual(const Object& object) const
{
    for (const Node* node = m_chain.first; node != nullptr; node = node->next)
        if (node->object != nullptr && node->object->equals(object))
            return node->object;
    return nullptr;
}

bool ObjectList::add(Object* object)
{
    // The braces fill object, next and previous in that order. On failure the caller still holds
    // its reference.
    auto* node = new (std::nothrow) Node{object, nullptr, m_chain.last};
    if (node == nullptr)
        return false;
    if (m_chain.last != nullptr)
        m_chain.last->next = node;
    else
        m_chain.first = node;
    m_chain.last = node;
    return true;
}

bool ObjectList::remove(Object* object)
{
    // Only list iterators register as the active one.
    if (ListIterator* active = m_chain.active) {
        // An iterator's current node is the one next() will hand out, so it has to move on before
        // that node is deleted. Iterators that are not registered get no such correction.
        if (active->current() != nullptr && active->current()->object == object)
            active->setCurrent(active->current()->next);
    }
    // Unlinks the first node holding the object. A missing neighbour means the node was at an end,
    // so the chain's first or last pointer is updated in its place.
    for (Node* node = m_chain.first; node != nullptr; node = node->next) {
        if (node->object != object)
            continue;
        (node->previous != nullptr ? node->previous->next : m_chain.first) = node->next;
        (node->next != nullptr ? node->next->previous : m_chain.last) = node->previous;
        delete node;
        return true;
    }
    return false;
}

void ObjectList::removeAll()
{
    Node* node = m_chain.first;
    // The chain is emptied before anything is released, so a destructor that looks at this list
    // finds it empty and not half deleted.
    m_chain.first = nullptr;
    m_chain.last = nullptr;
    if (m_chain.active != nullptr)
        m_chain.active->setCurrent(nullptr);
    const bool owning = ownsObjects();
    while (node != nullptr) {
        // Read before the delete, which destroys the link.
        Node* following = node->next;
        if (owning && node->object != nullptr)
            node->object->release();
        delete node;
        node = following;
    }
}

bool ObjectList::addSorted(Object* object)
{
    if (object == nullptr)
        return false;
    Node* before = m_chain.first;
    // Stops at the first item that compares greater, so equal items keep their order of insertion:
    // adding another 3 to 1, 3, 5 puts it after the existing 3. This relies on the list already
    // being sorted; null items are passed over.
    while (before != nullptr && (before->object == nullptr || before->object->compare(*object) <= 0))
        before = before->next;
    if (before == nullptr)
        return add(object);
    auto* node = new (std::nothrow) Node{object, before, before->previous};
    if (node == nullptr)
        return false;
    (before->previous != nullptr ? before->previous->next : m_chain.first) = node;
    // Changed last, because the lines above still need the old predecessor.
    before->previous = node;
    return true;
}

ListIterator::ListIterator(ObjectList::Chain& chain) : m_chain(chain), m_current(chain.first)
{
    // Only an iterator made while the slot is free gets registered. One made later is not promoted
    // when the slot empties.
    if (m_chain.active == nullptr)
        m_chain.active = this;
}

ListIterator::~ListIterator()
{
    // The test keeps an unregistered iterator from clearing another one's registration.
    if (m_chain.active == this)
        m_chain.active = nullptr;
}

Object* ListIterator::next()
{
    if (m_current == nullptr)
        return nullptr;
    Object* object = m_current->object;
    // Stepping before returning lets the caller remove the returned item and carry on.
    m_current = m_current->next;
    return object;
}

// Returns the current item and then steps back. In A, B, C, after next() has returned A,
// previous() returns B and leaves A current. Once next() has passed the end, this returns null
// until first() or last() sets a position.
Object* ListIterator::previous()
{
    if (m_current == nullptr)
        return nullptr;
    Object* object = m_current->object;
    m_current = m_current->previous;
    return object;
}

}  // namespace Zyn
