#include "cloud/service/install_items.h"

#include "cloud/base/attributes.h"
#include "cloud/base/boxed.h"
#include "cloud/service/stored_values.h"

#include <new>

namespace Zyn {

Item* nextChildItem(Attributes& attributes)
{
    return static_cast<Item*>(attributes.getObject(kUnnamedChildren, Item::metaClass()));
}

// ---- Item -------------------------------------------------------------------

MetaClass& Item::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newItem, "Item", "InstallItem");
    return record;
}

const MetaClass& Item::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Item::getMetaClass() const
{
    return metaClass();
}

Item::Item(const Item& other) : Object(), m_id(other.m_id), m_title(other.m_title) {}

Object* Item::clone() const
{
    return new (std::nothrow) Item(*this);
}

bool Item::equals(const Object& other) const
{
    if (!other.canCast(Item::metaClass()))
        return &other == this;
    return m_id.view() == static_cast<const Item&>(other).m_id.view();
}

bool Item::load(Storage& storage)
{
    m_id = storedText(storage.attributes(), "id");
    m_title = storedText(storage.attributes(), "title");
    return true;
}

bool Item::save(Storage& storage) const
{
    storeTextIfAny(storage.attributes(), "id", m_id);
    storeTextIfAny(storage.attributes(), "title", m_title);
    return true;
}

// ---- ContainerItem ------------------------------------------------------------

MetaClass& ContainerItem::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), nullptr, "ContainerItem", nullptr);
    return record;
}

const MetaClass& ContainerItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ContainerItem::getMetaClass() const
{
    return metaClass();
}

ContainerItem::ContainerItem(const ContainerItem& other) : Item(other), m_children(other.m_children) {}

Object* ContainerItem::clone() const
{
    return new (std::nothrow) ContainerItem(*this);
}

bool ContainerItem::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    while (Item* child = nextChildItem(storage.attributes()))
        m_children.add(child);
    return true;
}

bool ContainerItem::save(Storage& storage) const
{
    Item::save(storage);
    queueChildren(storage.attributes(), m_children, kQueueBorrowed);
    return true;
}

// ---- Medium -------------------------------------------------------------------

MetaClass& Medium::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newMedium, "Medium", "InstallMedium");
    return record;
}

const MetaClass& Medium::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Medium::getMetaClass() const
{
    return metaClass();
}

Medium::Medium(const Medium& other) : Item(other), m_detect(other.m_detect) {}

Object* Medium::clone() const
{
    return new (std::nothrow) Medium(*this);
}

bool Medium::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    m_detect = storedFlag(storage.attributes(), "detect");
    return true;
}

bool Medium::save(Storage& storage) const
{
    Item::save(storage);
    storeInteger(storage.attributes(), "detect", m_detect ? 1 : 0);
    return true;
}

// ---- Package ------------------------------------------------------------------

MetaClass& Package::metaClassRecord()
{
    static MetaClass record(&ContainerItem::metaClass(), &newPackage, "Package", "InstallPackage");
    return record;
}

const MetaClass& Package::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Package::getMetaClass() const
{
    return metaClass();
}

Object* Package::clone() const
{
    return new (std::nothrow) Package(*this);
}

// ---- DependentItem ------------------------------------------------------------------

MetaClass& DependentItem::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newDependentItem, "DependentItem", "InstallDependent");
    return record;
}

const MetaClass& DependentItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& DependentItem::getMetaClass() const
{
    return metaClass();
}

Object* DependentItem::clone() const
{
    return new (std::nothrow) DependentItem(*this);
}

// ---- Action -------------------------------------------------------------------------

MetaClass& Action::metaClassRecord()
{
    static MetaClass record(&ContainerItem::metaClass(), &newAction, "Action", "InstallAction");
    return record;
}

const MetaClass& Action::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Action::getMetaClass() const
{
    return metaClass();
}

Action::Action(const Action& other) : ContainerItem(other), m_type(other.m_type) {}

Object* Action::clone() const
{
    return new (std::nothrow) Action(*this);
}

bool Action::load(Storage& storage)
{
    if (!ContainerItem::load(storage))
        return false;
    m_type = CString();
    m_type.appendString(storedText(storage.attributes(), "type"), kEncodingAscii);
    return true;
}

bool Action::save(Storage& storage) const
{
    ContainerItem::save(storage);
    storage.attributes().setCString("type", m_type.chars() != nullptr ? m_type.chars() : "");
    return true;
}

// ---- IncludeItem -------------------------------------------------------------------

MetaClass& IncludeItem::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newIncludeItem, "IncludeItem", "InstallInclude");
    return record;
}

const MetaClass& IncludeItem::metaClass()
{
    return metaClassRecord();
}

const MetaClass& IncludeItem::getMetaClass() const
{
    return metaClass();
}

IncludeItem::IncludeItem(const IncludeItem& other) : Item(other), m_url(other.m_url) {}

Object* IncludeItem::clone() const
{
    return new (std::nothrow) IncludeItem(*this);
}

bool IncludeItem::load(Storage& storage)
{
    if (!Item::load(storage))
        return false;
    m_url = storedText(storage.attributes(), "url");
    return true;
}

bool IncludeItem::save(Storage& storage) const
{
    Item::save(storage);
    storage.attributes().setString("url", m_url);
    return true;
}

// ---- HistoryEntry -------------------------------------------------------------------

MetaClass& HistoryEntry::metaClassRecord()
{
    static MetaClass record(&Item::metaClass(), &newHistoryEntry, "HistoryEntry", "InstallEntry");
    return record;
}

const MetaClass& HistoryEntry::metaClass()
{
    return metaClassRecord();
}

const MetaClass& HistoryEntry::getMetaClass() const
{
    return metaClass();
}

HistoryEntry::HistoryEntry(const HistoryEntry& other) : Item(other), m_date(other.m_date), m_path(other.m_path) {}

Object* HistoryEntry::clone() const
{
    return new (std::nothrow) HistoryEntry(*this);
}

bool HistoryEntry::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    Boxed::DateTime date{DateTime()};
    attributes.restoreObject("date", date);
    m_date = date.value();
    attributes.restoreObject("path", m_path);
    return Item::load(storage);
}

bool HistoryEntry::save(Storage& storage) const
{
    Item::save(storage);
    Attributes& attributes = storage.attributes();
    Boxed::DateTime date(m_date);
    attributes.storeObject("date", &date, true);
    attributes.storeObject("path", const_cast<Url*>(&m_path), true);
    return true;
}

// ---- Factories ----------------------------------------------------------------------

Object* newItem()
{
    return new (std::nothrow) Item;
}

Object* newMedium()
{
    return new (std::nothrow) Medium;
}

Object* newPackage()
{
    return new (std::nothrow) Package;
}

Object* newDependentItem()
{
    return new (std::nothrow) DependentItem;
}

Object* newAction()
{
    return new (std::nothrow) Action;
}

Object* newIncludeItem()
{
    return new (std::nothrow) IncludeItem;
}

Object* newHistoryEntry()
{
    return new (std::nothrow) HistoryEntry;
}

}  // namespace Zyn
