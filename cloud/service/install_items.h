#pragma once
// The items of install manifests and histories: the base item (an
// identifier and a title), items with children (packages, actions), media,
// dependent items, included manifests and history entries. Each object and
// its children are used by one thread at a time.

#include "cloud/base/cstring.h"
#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/url.h"
#include "cloud/service/owned_objects.h"

#include <cstdint>

namespace Zyn {

class Attributes;
class Item;

// Install items queue their children borrowed (queue flag 0): the queue
// lives only while the object is being written.
inline constexpr std::int32_t kQueueBorrowed = 0;

// The next unnamed child object that is an item, with the caller's
// reference; other objects on the way are released. Null at the end.
Item* nextChildItem(Attributes& attributes);

class Item : public Object {
public:
    Item() = default;
    Item(const String& id, const String& title) : m_id(id), m_title(title) {}
    Item(const Item& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // Another item with the same identifier (exact case), else the same object.
    bool equals(const Object& other) const override;
    // "id" and "title"; each saved only when not empty.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& id() const { return m_id; }
    const String& title() const { return m_title; }
    void setId(const String& id) { m_id = id; }
    void setTitle(const String& title) { m_title = title; }

private:
    String m_id;
    String m_title;
};

// An item with child items (the unnamed child objects of its stored form).
class ContainerItem : public Item {
public:
    ContainerItem() = default;
    ContainerItem(const ContainerItem& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    OwnedObjects& children() { return m_children; }
    const OwnedObjects& children() const { return m_children; }

private:
    OwnedObjects m_children;
};

class Medium final : public Item {
public:
    Medium() = default;
    Medium(const Medium& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "detect", always written (1 or 0).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    bool detect() const { return m_detect; }
    void setDetect(bool detect) { m_detect = detect; }

private:
    bool m_detect = false;
};

class Package final : public ContainerItem {
public:
    Package() = default;
    Package(const Package& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

class DependentItem final : public Item {
public:
    DependentItem() = default;
    DependentItem(const DependentItem& other) = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
};

class Action final : public ContainerItem {
public:
    Action() = default;
    Action(const Action& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // The children, then "type" (always written).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const CString& type() const { return m_type; }
    void setType(const char* type) { m_type = CString(type); }

private:
    CString m_type;
};

class IncludeItem final : public Item {
public:
    IncludeItem() = default;
    IncludeItem(const IncludeItem& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // "url", always written.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const String& url() const { return m_url; }
    void setUrl(const String& url) { m_url = url; }

private:
    String m_url;
};

class HistoryEntry final : public Item {
public:
    HistoryEntry() = default;
    HistoryEntry(const HistoryEntry& other);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // The nested "date" (a boxed date-time) and "path" (a url).
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    const DateTime& date() const { return m_date; }
    void setDate(const DateTime& date) { m_date = date; }
    const Url& path() const { return m_path; }
    Url& path() { return m_path; }

private:
    DateTime m_date;
    Url m_path;
};

Object* newItem();
Object* newMedium();
Object* newPackage();
Object* newDependentItem();
Object* newAction();
Object* newIncludeItem();
Object* newHistoryEntry();

}  // namespace Zyn
