#pragma once
// The doubly linked container of framework objects, the stack class over it,
// its iterator, and the string list. The list keeps one iterator (the first
// made while none is registered) valid when an item is removed under it.
// One thread at a time; no locks.

#include "cloud/base/container.h"

namespace Zyn {

class ListIterator;

class ObjectList : public Container {
public:
    struct Node {
        Object* object;
        Node* next;
        Node* previous;
    };
    struct Chain {
        Node* first = nullptr;
        Node* last = nullptr;
        ListIterator* active = nullptr;
    };

    ObjectList() = default;
    // An owning container's items are cloned (each copy owned here); a
    // non-owning one's are appended as they are. The owning flag is copied.
    explicit ObjectList(Container& other);
    explicit ObjectList(ObjectList& other) : ObjectList(static_cast<Container&>(other)) {}
    ~ObjectList() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    Iterator* newIterator() override;
    bool isEmpty() const override { return m_chain.first == nullptr; }
    std::int32_t count() const override;
    Object* at(std::int32_t index) const override;
    std::int32_t index(const Object* object) const override;
    std::int32_t findEqualIndex(const Object& object) const override;
    bool add(Object* object) override;
    // Moves the active iterator off the object first; the object is not released.
    bool remove(Object* object) override;
    void removeAll() override;
    Object* findEqual(const Object& object) const override;
    bool addSorted(Object* object) override;

    Chain& chain() { return m_chain; }

protected:
    void copyFrom(Container& other);

private:
    Chain m_chain;
};

Object* newObjectList();

class ObjectStack : public ObjectList {
public:
    ObjectStack() = default;
    explicit ObjectStack(Container& other) : ObjectList(other) {}
    explicit ObjectStack(ObjectStack& other) : ObjectList(static_cast<Container&>(other)) {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

Object* newObjectStack();

// Holds the list's node chain, not the list: it must not outlive the list.
class ListIterator : public Iterator {
public:
    explicit ListIterator(ObjectList::Chain& chain);
    ~ListIterator() override;

    void first() override { m_current = m_chain.first; }
    void last() override { m_current = m_chain.last; }
    Object* next() override;
    Object* previous() override;
    bool done() override { return m_current == nullptr; }

    ObjectList::Node* current() const { return m_current; }
    void setCurrent(ObjectList::Node* node) { m_current = node; }

private:
    ObjectList::Chain& m_chain;
    ObjectList::Node* m_current;
};

// An owning object list of string objects.
class StringList : public Object {
public:
    StringList() { m_list.setOwnsObjects(true); }

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    ObjectList& list() { return m_list; }

    // An element's text equals the text exactly (case and diacritics count).
    bool contains(const String& text) const;
    // Takes every value queued under the empty name: boxed strings are
    // appended after the elements there are, other values released.
    bool load(Storage& storage) override;
    // Queues every element, in order, under the empty name.
    bool save(Storage& storage) const override;

private:
    ObjectList m_list;
};

Object* newStringList();

}  // namespace Zyn
