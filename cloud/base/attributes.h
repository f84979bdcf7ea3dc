#pragma once
// Attribute sets: the ordered list of named values in which objects hand
// their state to archives, the queue of several values under one name, the
// name filter, the typed helpers and the storage handed to save and load.
// One thread at a time; no locks.

#include "cloud/base/container.h"
#include "cloud/base/cstring.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class Attributes;

inline constexpr Iid kIidAttribute = iidFromText("{E525580F-477C-44A6-9653-3037ECDA3B70}");
inline constexpr Iid kIidAttributeList = iidFromText("{6BB2C332-0137-4820-B137-4701B390E512}");
inline constexpr Iid kIidAttributeListAlias = iidFromText("{C489642F-ED26-490F-B60A-67886458B0C1}");
inline constexpr Iid kIidAttributeQueue = iidFromText("{567820B2-B8BC-4A0C-B55D-44E4C5BE5034}");
inline constexpr Iid kIidAttributeFilter = iidFromText("{F8080968-7C0B-4761-B2EA-69EAE1E1D147}");

inline constexpr ClassId kClassAttributes = iidFromText("{138ED4E7-1786-4A9D-A0EF-D76FBA49B4DA}");
inline constexpr ClassId kClassAttributeQueue = iidFromText("{A0303ADD-0E4F-4557-8CA4-AE3ECC42C493}");
inline constexpr ClassId kClassPersistentAttributes = iidFromText("{9B8AA2E3-36FD-4FCB-B1DF-DE71E1A546B3}");

// Set modes, tested in this order; the first set decides what happens to an
// object value. Strings are always owned; numbers are stored as they are.
inline constexpr std::int32_t kAttributeTakeOver = 1;  // adopt the caller's reference
inline constexpr std::int32_t kAttributeCopy = 2;  // store an owned clone
inline constexpr std::int32_t kAttributeShare = 4;  // retain and own

// Copies value into target and applies the set mode.
void storeAttributeValue(Variant& target, const Variant& value, std::int32_t mode);

// The object handed to save and load: the attribute list, and the archive it
// belongs to (null when it only wraps a list).
class Storage {
public:
    explicit Storage(Attributes& attributes, void* archive = nullptr) : m_attributes(attributes), m_archive(archive) {}
    Attributes& attributes() const { return m_attributes; }
    void* archive() const { return m_archive; }

private:
    Attributes& m_attributes;
    void* m_archive;
};

class IAttribute : public IUnknown {
public:
    virtual const CString& getName() const = 0;
    virtual const Variant& getValue() const = 0;

protected:
    ~IAttribute() = default;
};

class Attribute : public Object, public IAttribute {
public:
    Attribute() = default;
    // The name is the interned constant of the text.
    Attribute(const char* name, const Variant& value, std::int32_t mode);
    // The name given as its interned constant already.
    Attribute(const CString& internedName, const Variant& value, std::int32_t mode);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // Name and value; an owned object value is cloned, a borrowed one stays borrowed.
    Object* clone() const override;
    // "id" and "value".
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const CString& getName() const override { return m_name; }
    const Variant& getValue() const override { return m_value; }
    void setName(const char* name);
    void setValue(const Variant& value, std::int32_t mode) { storeAttributeValue(m_value, value, mode); }
    Variant& value() { return m_value; }

private:
    CString m_name;
    Variant m_value;
};

Object* newAttribute();

class IAttributeFilter : public IUnknown {
public:
    virtual bool accept(const char* name) const = 0;

protected:
    ~IAttributeFilter() = default;
};

class IAttributeList : public IUnknown {
public:
    virtual Result createObject(const ClassId& classId, const Iid& iid, void** object) = 0;
    virtual bool isEmpty() const = 0;
    virtual std::int32_t countAttributes() const = 0;
    // Out of range: the name cleared, false.
    virtual bool getAttributeName(CString& name, std::int32_t index) const = 0;
    virtual bool getAttributeValue(Variant& value, std::int32_t index) const = 0;
    virtual bool setAttribute(const char* name, const Variant& value, std::int32_t mode) = 0;
    // False when missing; the variant is then left as it was.
    virtual bool getAttribute(Variant& value, const char* name) const = 0;
    virtual bool queueAttribute(const char* name, const Variant& value, std::int32_t mode) = 0;
    // The next queued value, taken out of the queue; the variant owns the
    // reference the queue held.
    virtual bool unqueueAttribute(const char* name, Variant& value) = 0;
    virtual bool contains(const char* name) const = 0;
    virtual bool remove(const char* name) = 0;
    virtual void removeAll() = 0;
    // Any object: an Attributes is copied deeply, else its list interface is read.
    virtual bool copyFrom(IUnknown* source) = 0;
    virtual bool addFrom(IAttributeList* source, const IAttributeFilter* filter) = 0;

protected:
    ~IAttributeList() = default;
};

// Typed access to a list interface.
class Property {
public:
    explicit Property(IAttributeList* list) : m_list(list) {}

    IAttributeList* list() const { return m_list; }
    bool setInt(const char* name, std::int32_t value);
    bool setString(const char* name, const String& value);
    // Stored as a String converted from ASCII.
    bool setCString(const char* name, const char* value);
    // An object value passed with the flags (4: the list retains it); false
    // when the list refuses the name.
    bool setObject(const char* name, Object* object, std::int32_t flags);
    // Integers as they are, floating-point truncated; 0 for anything else.
    std::int32_t getInt(const char* name) const;
    // The value's text; empty when missing.
    String getString(const char* name) const;
    CString getCString(const char* name) const;

private:
    IAttributeList* m_list;
};

class Attributes : public Object, public IAttributeList, public Property {
public:
    Attributes();
    ~Attributes() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // The script methods, which the registration sets again after registering.
    static const ScriptMember* scriptMethods();
    Object* clone() const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // Every byte that is not an ASCII letter or digit becomes "_".
    virtual void makeValidName(CString& name) const;

    // IAttributeList
    Result createObject(const ClassId& classId, const Iid& iid, void** object) override;
    bool isEmpty() const override { return m_items.isEmpty(); }
    std::int32_t countAttributes() const override { return m_items.count(); }
    bool getAttributeName(CString& name, std::int32_t index) const override;
    bool getAttributeValue(Variant& value, std::int32_t index) const override;
    bool setAttribute(const char* name, const Variant& value, std::int32_t mode) override;
    bool getAttribute(Variant& value, const char* name) const override;
    bool queueAttribute(const char* name, const Variant& value, std::int32_t mode) override;
    bool unqueueAttribute(const char* name, Variant& value) override;
    bool contains(const char* name) const override { return findAttribute(name) != nullptr; }
    bool remove(const char* name) override;
    void removeAll() override { m_items.removeAll(); }
    bool copyFrom(IUnknown* source) override;
    bool addFrom(IAttributeList* source, const IAttributeFilter* filter) override;

    Attribute* findAttribute(const char* name) const;
    // Appends attributes whose names the list does not hold yet, taking over
    // their references, with room made once; false (each released) when
    // memory runs out.
    bool appendNew(Attribute* const* attributes, std::int32_t count);
    // Appends the source's attributes themselves, each retained, when the
    // list is empty (a list filled apart handed over in one step); false,
    // and nothing changed, when it is not or memory runs out.
    bool takeAttributesOf(const Attributes& source);
    // A clone when keepObject and one comes, else the object saved into a nested list.
    bool storeObject(const char* name, Object* object, bool keepObject);
    bool restoreObject(const char* name, Object& object);
    bool getString(const char* name, String& value) const;
    // The next queued object with the caller's reference, or null.
    Object* nextObject(const char* name);
    // The first queued object of the class (or derived); the others are released.
    Object* getObject(const char* name, const MetaClass& metaClass);
    bool queueObjects(const char* name, Container& container, std::int32_t mode);
    // Over the queue's Attribute items; for another class, their object values
    // of that class (null for the others). Null when the name holds no queue.
    Iterator* newQueueIterator(const char* name, const MetaClass& metaClass);

    using Property::getString;
    using Property::setObject;

    // IScriptObject: properties are attributes.
    bool getProperty(Variant& value, const char* name) override;
    bool setProperty(const char* name, const Variant& value) override;
    bool invokeMethod(Variant& result, Message& message) override;

private:
    ObjectArray m_items;
};

Object* newAttributes();

class PersistentAttributes : public Attributes {
public:
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // A queue of nested Attribute objects under the empty name.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;
    // Names stay as they are.
    void makeValidName(CString& name) const override;
};

Object* newPersistentAttributes();

class IAttributeQueue : public IUnknown {
public:
    virtual bool append(const Variant& value, std::int32_t mode) = 0;

protected:
    ~IAttributeQueue() = default;
};

class AttributeQueue : public ObjectArray, public IAttributeQueue {
public:
    AttributeQueue() { setOwnsObjects(true); }
    ~AttributeQueue() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    bool append(const Variant& value, std::int32_t mode) override;
    // Appends items, taking over their references, with room made once;
    // false (each released) when memory runs out.
    bool appendItems(Attribute* const* items, std::int32_t count);
    // The next value, removed from the queue; false when none is left.
    bool unqueue(Variant& value);

private:
    Iterator* m_reader = nullptr;
};

Object* newAttributeQueue();

class AttributeFilter : public Object, public IAttributeFilter {
public:
    // The table is not owned; only each entry's name is read.
    AttributeFilter(const ScriptMember* table, std::int32_t count, bool exclude)
        : m_table(table), m_count(count), m_exclude(exclude)
    {}

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    bool accept(const char* name) const override;

private:
    const ScriptMember* m_table;
    std::int32_t m_count;
    bool m_exclude;
};

// The kernel's class-constants provider.
class ClassConstants {
public:
    // The constants of the registered class with the identifier, in order;
    // false when there is none or it has no constants.
    static bool copyTo(Attributes& attributes, const ClassId& classId);
};

}  // namespace Zyn
