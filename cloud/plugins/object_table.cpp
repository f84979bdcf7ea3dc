/*
 * Keeps a list of published objects and finds them by index, ID, name or URL, for native callers
 * and for scripts. Registering wraps the object in an ObjectTableEntry, which holds a reference
 * until the entry is removed or the table goes; both changes end in signalChanged(). The look-ups
 * walk the list from the front, so the earliest matching entry wins, and they return pointers that
 * the caller must retain to keep. Scripts come in through getProperty() and invokeMethod(), which
 * call the same look-ups and pass results on as script objects.
 */
#include "cloud/plugins/object_table.h"

#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/text_encoding.h"
#include "cloud/base/variant.h"
#include "cloud/io/url.h"
#include "cloud/io/xml_tree.h"

#include <cstring>
#include <new>
#include <strings.h>

namespace Zyn {

namespace {

// The shared table, made by instance(). This pointer holds no extra reference; the table's
// destructor clears it, so it does not outlive the table.
ObjectTable* gObjectTable = nullptr;

// The script object of an interface, not retained; null when it has none.
IScriptObject* scriptObjectOf(IUnknown* object)
{
    IScriptObject* script = nullptr;
    if (object == nullptr || object->queryInterface(kIidScriptObject, reinterpret_cast<void**>(&script)) != kResultOk)
        return nullptr;
    // The query's reference is given back at once, so the pointer stays valid only through
    // references held elsewhere, such as the table entry's.
    script->release();
    return script;
}

// An object without a script interface ends up as a null object in the result, just like a failed
// look-up.
void setObjectResult(Variant& result, IUnknown* object)
{
    result.clear();
    result.takeObject(scriptObjectOf(object));
}

CString asciiOf(const Variant& value)
{
    CString text;
    text.append(value.asString());
    return text;
}

}  // namespace

// The entry takes its own reference and the destructor gives it back, so a published object lives
// at least as long as its entry. A null name is stored as an empty one.
ObjectTableEntry::ObjectTableEntry(IUnknown* entryObject, const UID& entryId, const char* entryName,
                                   std::int32_t entryFlags)
    : flags(entryFlags), object(entryObject), id(entryId), name(entryName != nullptr ? entryName : "")
{
    if (object != nullptr)
        object->retain();
}

ObjectTableEntry::~ObjectTableEntry()
{
    releaseInterface(object);
}

MetaClass& ObjectTableEntry::metaClassRecord()
{
    // No creating function is given here, unlike for the table, so the class record offers no way
    // to make an entry.
    static MetaClass record(&Object::metaClass(), nullptr, "ObjectTableEntry", nullptr);
    return record;
}

const MetaClass& ObjectTableEntry::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectTableEntry::getMetaClass() const
{
    return metaClassRecord();
}

Object* ObjectTableEntry::clone() const
{
    return new (std::nothrow) ObjectTableEntry(object, id, name.chars(), flags);
}

ObjectTable::ObjectTable()
{
    m_entries.setOwnsObjects(true);
}

// Tables made by newObjectTable() or clone() also pass through here, so the shared pointer is
// cleared only when it is this very table that goes.
ObjectTable::~ObjectTable()
{
    if (gObjectTable == this)
        gObjectTable = nullptr;
}

ObjectTable& ObjectTable::instance()
{
    // There is no lock around the test and the creation, so the first call must not race with
    // another. The kernel's release list ends the table's life.
    if (gObjectTable == nullptr) {
        gObjectTable = new ObjectTable;
        Kernel::instance().addObjectToRelease(gObjectTable, true);
    }
    return *gObjectTable;
}

Result ObjectTable::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidObjectTable) {
        retain();
        *object = static_cast<IObjectTable*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

MetaClass& ObjectTable::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newObjectTable, "ObjectTable", nullptr);
    return record;
}

const MetaClass& ObjectTable::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ObjectTable::getMetaClass() const
{
    return metaClassRecord();
}

// The copy gets new entries for the same objects, each with a further reference to its object.
// Entries that cannot be cloned are left out, and the observers of this table hear nothing.
Object* ObjectTable::clone() const
{
    auto* copy = new (std::nothrow) ObjectTable;
    if (copy == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < m_entries.count(); ++i) {
        if (Object* entry = entryAt(i)->clone())
            copy->m_entries.add(entry);
    }
    return copy;
}

ObjectTableEntry* ObjectTable::entryAt(std::int32_t index) const
{
    return static_cast<ObjectTableEntry*>(m_entries.at(index));
}

// Called after the list has changed, so observers see the new state. If the message cannot be
// allocated, the change stands and goes unannounced.
void ObjectTable::signalChanged()
{
    auto* changed = new (std::nothrow) Message("changed");
    if (changed == nullptr)
        return;
    signal(changed);
    changed->release();
}

// Nothing looks for duplicates: an object registered twice has two entries and needs two calls of
// unregisterObject() to leave the table. The entry is passed to the owning list, so no release()
// follows here.
Result ObjectTable::registerObject(IUnknown* object, const UID& id, const char* name, std::int32_t flags)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    auto* entry = new (std::nothrow) ObjectTableEntry(object, id, name, flags);
    if (entry == nullptr)
        return kResultOutOfMemory;
    m_entries.add(entry);
    signalChanged();
    return kResultOk;
}

Result ObjectTable::unregisterObject(IUnknown* object)
{
    for (std::int32_t i = 0; i < m_entries.count(); ++i) {
        ObjectTableEntry* entry = entryAt(i);
        // One object can be known by different interface pointers, so a plain comparison is not
        // enough and the underlying framework objects are compared too. The null test matters:
        // without it, two foreign objects that both give null from objectFrom() would count as the
        // same.
        if (entry->object == object ||
            (objectFrom(object) != nullptr && objectFrom(entry->object) == objectFrom(object))) {
            // The entry is taken out of the list first and then released, which also drops its
            // reference to the object. Only the first match goes, and the loop ends here because
            // the indexes have shifted.
            m_entries.remove(entry);
            entry->release();
            signalChanged();
            return kResultOk;
        }
    }
    return kResultFalse;
}

CString ObjectTable::nameAt(std::int32_t index)
{
    ObjectTableEntry* entry = index >= 0 && index < m_entries.count() ? entryAt(index) : nullptr;
    return entry != nullptr ? entry->name : CString();
}

IUnknown* ObjectTable::objectAt(std::int32_t index)
{
    ObjectTableEntry* entry = index >= 0 && index < m_entries.count() ? entryAt(index) : nullptr;
    return entry != nullptr ? entry->object : nullptr;
}

IUnknown* ObjectTable::getObjectByID(const UID& id)
{
    for (std::int32_t i = 0; i < m_entries.count(); ++i) {
        if (entryAt(i)->id == id)
            return entryAt(i)->object;
    }
    return nullptr;
}

IUnknown* ObjectTable::getObjectByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Exact names come first, case included, so an entry really called "hostapp" wins over a
    // flagged one. Only when that fails does "HostApp" in any case lead to the first entry with
    // the host flag.
    for (std::int32_t i = 0; i < m_entries.count(); ++i) {
        if (std::strcmp(entryAt(i)->name.chars(), name) == 0)
            return entryAt(i)->object;
    }
    if (::strcasecmp(name, "hostapp") == 0) {
        for (std::int32_t i = 0; i < m_entries.count(); ++i) {
            if ((entryAt(i)->flags & kObjectIsHostApp) != 0)
                return entryAt(i)->object;
        }
    }
    return nullptr;
}

IUnknown* ObjectTable::getObjectByUrl(const IUrl& url)
{
    CString host;
    host.append(url.getHostName());
    IUnknown* object = getObjectByName(host.chars());
    // With an empty path the entry's object is itself the answer, and an unknown host gives null
    // here. Any other path needs an object with a node interface.
    if (object == nullptr || url.getPath().length() == 0)
        return object;
    IObjectNode* node = nullptr;
    if (object->queryInterface(kIidObjectNode, reinterpret_cast<void**>(&node)) != kResultOk || node == nullptr)
        return nullptr;
    IObjectNode* found = node->findNode(url.getPath());
    // The reference to the node from the query is dropped, and the found node is passed on without
    // one for the caller.
    node->release();
    return found;
}

bool ObjectTable::getProperty(Variant& value, const char* name)
{
    // Entry names come before the properties of the base class, so an entry with the same name
    // hides one. A found entry answers true even if its object has no script interface and the
    // value is therefore null.
    IUnknown* object = getObjectByName(name);
    if (object == nullptr)
        return Object::getProperty(value, name);
    setObjectResult(value, object);
    return true;
}

bool ObjectTable::invokeMethod(Variant& result, Message& message)
{
    const char* method = message.identifier();
    // A missing or non-object argument becomes null; registerObject() then answers
    // kResultInvalidPointer, which the script receives as a number.
    IUnknown* argument = message.arg(0).kind() == Variant::kObject ? message.arg(0).objectValue() : nullptr;
    if (std::strcmp(method, "registerObject") == 0) {
        const CString name = asciiOf(message.arg(1));
        // Scripts cannot pass an ID or flags, so an entry they publish does not become the host
        // application.
        result.setInt64(static_cast<std::int32_t>(registerObject(argument, UID(), name.chars(), 0)));
        return true;
    }
    if (std::strcmp(method, "unregisterObject") == 0) {
        result.setInt64(unregisterObject(argument) == kResultOk ? 0 : 1);
        return true;
    }
    if (std::strcmp(method, "getObjectByName") == 0) {
        CString name;
        name.appendString(message.arg(0).asString(), kEncodingUtf8);
        setObjectResult(result, getObjectByName(name.chars()));
        return true;
    }
    if (std::strcmp(method, "getObjectByID") == 0) {
        // The text is cut to 128 characters before parsing. Text that is not an ID gives null
        // without a search.
        CString text = asciiOf(message.arg(0)).subString(0, 128);
        UID id;
        setObjectResult(result, id.fromCString(text.chars()) ? getObjectByID(id) : nullptr);
        return true;
    }
    if (std::strcmp(method, "getObjectByUrl") == 0) {
        Url url(message.arg(0).asString(), kUrlDetect);
        setObjectResult(result, getObjectByUrl(url));
        return true;
    }
    return Object::invokeMethod(result, message);
}

Object* newObjectTable()
{
    return new (std::nothrow) ObjectTable;
}

}  // namespace Zyn
