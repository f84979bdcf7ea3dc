#pragma once
// Collections of framework objects: the container contract, iterators, the
// array container, the iterator that keeps its container alive, and the list
// of bare interface pointers. One thread at a time; no locks.

#include "cloud/base/object.h"
#include "cloud/base/vector.h"

#include <cstdint>

namespace Zyn {

class Iterator;

inline constexpr Iid kIidContainer = iidFromText("{703469C0-5C71-4488-9C9F-93DB435E72E8}");
inline constexpr Iid kIidUnknownIterator = iidFromText("{CEC32585-7E3F-44A2-BD59-D1D8CCB2587D}");
inline constexpr Iid kIidUnknownList = iidFromText("{462F2BF1-256F-402F-A575-F62C55615F71}");

// Container flags: bit 0, the container owns (releases) its objects.
inline constexpr std::uint32_t kContainerOwnsObjects = 1u << 0;

class IUnknownIterator : public IUnknown {
public:
    virtual bool done() = 0;
    // The next item (not retained) and move on; null at the end.
    virtual IUnknown* nextUnknown() = 0;

protected:
    ~IUnknownIterator() = default;
};

class IContainer : public IUnknown {
public:
    // A new iterator, count 1; null when memory runs out.
    virtual IUnknownIterator* createIterator() = 0;

protected:
    ~IContainer() = default;
};

class Iterator : public Object, public IUnknownIterator {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    virtual void first() = 0;
    virtual void last() = 0;
    // The current item, then move on (back); null past either end.
    virtual Object* next() = 0;
    virtual Object* previous() = 0;

    // IUnknownIterator: nextUnknown is next answered as the item's IScriptObject.
    IUnknown* nextUnknown() override;
    bool invokeMethod(Variant& result, Message& message) override;
};

class Container : public Object, public IContainer {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    // A new iterator, count 1; null when memory runs out.
    virtual Iterator* newIterator() = 0;
    virtual bool isEmpty() const = 0;
    virtual std::int32_t count() const = 0;
    virtual Object* at(std::int32_t index) const = 0;
    virtual std::int32_t index(const Object* object) const = 0;
    virtual std::int32_t findEqualIndex(const Object& object) const = 0;
    virtual bool add(Object* object) = 0;
    virtual bool remove(Object* object) = 0;
    virtual void removeAll() = 0;
    virtual Object* findEqual(const Object& object) const = 0;
    virtual bool addSorted(Object* object) = 0;

    bool ownsObjects() const { return (m_flags & kContainerOwnsObjects) != 0; }
    void setOwnsObjects(bool owns);

    // Every item of the other container through its iterator, with add.
    void addAll(Container& other);

    // Persistence: "count" and the queue "items"; load makes the container owning.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    // IContainer
    IUnknownIterator* createIterator() override;
    // Scripts: the property "count", the methods "at", "findEqual", "newIterator".
    bool getProperty(Variant& value, const char* name) override;
    bool invokeMethod(Variant& result, Message& message) override;

protected:
    std::uint32_t m_flags = 0;
};

// The item's IScriptObject, or null.
IScriptObject* scriptObjectOf(Object* object);

class ObjectArray : public Container {
public:
    static constexpr std::int32_t kGrowBy = 10;
    static constexpr std::int32_t kCopyGrowBy = 5;

    ObjectArray() : m_items(kGrowBy) {}
    // Growth step 5; every item appended; the owning flag copied (an owning
    // copy retains each item, so each container releases its own reference).
    explicit ObjectArray(Container& other);
    explicit ObjectArray(ObjectArray& other) : ObjectArray(static_cast<Container&>(other)) {}
    ~ObjectArray() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    Iterator* newIterator() override;
    bool isEmpty() const override { return m_items.count() == 0; }
    std::int32_t count() const override { return m_items.count(); }
    Object* at(std::int32_t index) const override;
    std::int32_t index(const Object* object) const override;
    std::int32_t findEqualIndex(const Object& object) const override;
    // Always true, also when the growth failed and nothing was stored.
    bool add(Object* object) override;
    // The object is not released, also when owning.
    bool remove(Object* object) override;
    void removeAll() override;
    Object* findEqual(const Object& object) const override;
    bool addSorted(Object* object) override;
    // Room for n items in one allocation; false when it fails.
    bool reserve(std::int32_t n) { return n <= m_items.capacity() || m_items.resize(n); }
    // Appends n objects, taking over their references, with room made once;
    // false (each released) when memory runs out.
    template <typename T>
    bool addTakingOver(T* const* objects, std::int32_t n)
    {
        if (!reserve(count() + n)) {
            for (std::int32_t i = 0; i < n; ++i)
                objects[i]->release();
            return false;
        }
        for (std::int32_t i = 0; i < n; ++i)
            add(objects[i]);
        return true;
    }

    const Vector<Object*>& items() const { return m_items; }

private:
    Vector<Object*> m_items;
};

Object* newObjectArray();

// Walks an array's vector; the array must outlive it.
class ArrayIterator : public Iterator {
public:
    explicit ArrayIterator(const Vector<Object*>& items) : m_items(items) {}

    void first() override { m_index = 0; }
    void last() override { m_index = m_items.count() - 1; }
    Object* next() override;
    Object* previous() override;
    bool done() override { return m_index < 0 || m_index >= m_items.count(); }

private:
    const Vector<Object*>& m_items;
    std::int32_t m_index = 0;
};

// Owns an inner iterator and forwards the walk to it.
class IteratorWrapper : public Iterator {
public:
    // Takes over the inner iterator's reference.
    explicit IteratorWrapper(Iterator* inner) : m_inner(inner) {}
    ~IteratorWrapper() override;

    void first() override;
    void last() override;
    Object* next() override;
    Object* previous() override;
    bool done() override;

protected:
    Iterator* m_inner;
};

inline constexpr Iid kIidItemIterator = iidFromText("{1FA13B4D-3736-4CBF-ABF2-0C8D8086CEDC}");

// Walks items as their first added interface (a folder listing's urls as IUrl).
class IItemIterator : public IUnknown {
public:
    // Both take the next item; null at the end. Not retained: the
    // iterator's container holds the items.
    virtual IUnknown* nextItem() = 0;
    virtual IUnknown* nextItemInterface() = 0;

protected:
    ~IItemIterator() = default;
};

// Keeps its container alive while it walks it.
class HoldingIterator : public IteratorWrapper, public IItemIterator {
public:
    // Retains the container; takes over the inner iterator's reference.
    HoldingIterator(Container& container, Iterator* inner);
    ~HoldingIterator() override;

    // A new holding iterator over the container, or null.
    static HoldingIterator* create(Container& container);

    // The item iterator first, then the iterator's interfaces.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // The interface the item iterator answers for each item (its script
    // object until set).
    void setItemInterface(const Iid& iid) { m_itemInterface = iid; }
    IUnknown* nextItem() override;
    IUnknown* nextItemInterface() override { return nextItem(); }

private:
    Container& m_container;
    Iid m_itemInterface = kIidScriptObject;
};

class IUnknownList : public IContainer {
public:
    virtual bool isEmpty() const = 0;
    virtual IUnknown* getFirst() const = 0;
    virtual IUnknown* getLast() const = 0;
    // Same object: both answer the same IUnknown pointer.
    virtual bool contains(IUnknown* element) const = 0;
    virtual bool add(IUnknown* element, bool retain) = 0;
    // The first node with the same address; the element is not released.
    virtual bool remove(IUnknown* element) = 0;
    // Releases every element.
    virtual void removeAll() = 0;

protected:
    ~IUnknownList() = default;
};

class UnknownList : public Unknown, public IUnknownList {
public:
    UnknownList() = default;
    ~UnknownList() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    IUnknownIterator* createIterator() override;
    bool isEmpty() const override { return m_first == nullptr; }
    IUnknown* getFirst() const override;
    IUnknown* getLast() const override;
    bool contains(IUnknown* element) const override;
    bool add(IUnknown* element, bool retain) override;
    bool remove(IUnknown* element) override;
    void removeAll() override;

    struct Node {
        IUnknown* element;
        Node* next;
        Node* previous;
    };

private:
    Node* m_first = nullptr;
    Node* m_last = nullptr;
};

}  // namespace Zyn
