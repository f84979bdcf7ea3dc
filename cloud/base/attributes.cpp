/*
 * Keeps named values in an ordered array of reference-counted Attribute objects and looks names up
 * by linear search. Objects save their state by writing into the Attributes of a Storage and load
 * by reading it back; a value may itself be a nested list, or an AttributeQueue that holds several
 * values under one name. Who owns an object value depends on the set mode: kAttributeTakeOver
 * adopts the caller's reference only when setAttribute returns true. Lookups by name or index
 * leave the list unchanged, while unqueueAttribute, nextObject and getObject consume what they
 * return. PersistentAttributes changes the saved form to a queue of whole Attribute objects.
 */
#include "cloud/base/attributes.h"

#include "cloud/base/kernel.h"
#include "cloud/base/message.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// The names must match the strings compared in invokeMethod, which does the dispatch; the row of
// nulls ends the table.
constexpr ScriptMember kAttributesMethods[] = {
    {"countAttributes", nullptr, "int"},       {"getAttributeName", "index", "string"},
    {"getAttributeValue", "index", "Variant"}, {"getAttribute", "name", "Variant"},
    {"setAttribute", "name, value", "bool"},   {nullptr, nullptr, nullptr}};

// Case-sensitive, and a null name equals the empty one, so null and "" address the same attribute.
bool sameAttributeName(const char* first, const char* second)
{
    return std::strcmp(first != nullptr ? first : "", second != nullptr ? second : "") == 0;
}

bool isMethod(const char* name, const char* wanted)
{
    return name != nullptr && std::strcmp(name, wanted) == 0;
}

// Wraps the object for setAttribute or append; the mode passed there, not this helper, settles who
// owns the reference.
Variant attributeObjectVariant(Object* object)
{
    Variant value;
    value.setObject(scriptObjectOf(object));
    return value;
}

// The framework object a variant holds, or null.
Object* objectIn(const Variant& value)
{
    return value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
}

// Null for a missing object as well as for one of another class, since dynamic_cast passes null
// through; callers need only one test.
AttributeQueue* queueIn(const Variant& value)
{
    return dynamic_cast<AttributeQueue*>(objectIn(value));
}

// Callers pass a temporary String, so share() follows at once to keep the result from depending on
// it.
void setStringResult(Variant& result, const String& text)
{
    result.setString(text);
    result.share();
}

}  // namespace

// Attributes -------------------------------------------------------------

Object* newAttributes()
{
    return new (std::nothrow) Attributes;
}

MetaClass& Attributes::metaClassRecord()
{
    // The parent record answers canCast and the factory serves createObject, which clone uses.
    static MetaClass record(&Object::metaClass(), &newAttributes, "Attributes", nullptr);
    // The comma expression makes the table assignment part of a static's initialisation, so it
    // runs once, on the first call, and later calls do not overwrite the field.
    static const bool filled = (record.methodTable = kAttributesMethods, true);
    (void)filled;
    return record;
}

const ScriptMember* Attributes::scriptMethods()
{
    return kAttributesMethods;
}

const MetaClass& Attributes::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Attributes::getMetaClass() const
{
    return metaClass();
}

// Property gets this object as its list, so the typed helpers work on the same attributes as the
// interface methods.
Attributes::Attributes() : Property(this)
{
    // The array holds one reference to each attribute; code that adds an attribute hands its
    // reference over.
    m_items.setOwnsObjects(true);
}

Attributes::~Attributes() = default;

// The cast matters: callers turn the void pointer straight back into IAttributeList, which is a
// different base subobject from Object.
Result Attributes::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && (iid == kIidAttributeList || iid == kIidAttributeListAlias)) {
        retain();
        *object = static_cast<IAttributeList*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* Attributes::clone() const
{
    // Created through the virtual getMetaClass, so a derived list clones into its own class.
    Object* copy = getMetaClass().createObject();
    auto* attributes = dynamic_cast<Attributes*>(copy);
    if (attributes == nullptr) {
        if (copy != nullptr)
            copy->release();
        return nullptr;
    }
    attributes->copyFrom(const_cast<Attributes*>(this)->asUnknown());
    return attributes;
}

// Replaces the present content with a deep copy and leaves the storage's list as it was.
bool Attributes::load(Storage& storage)
{
    return copyFrom(storage.attributes().asUnknown());
}

bool Attributes::save(Storage& storage) const
{
    return storage.attributes().copyFrom(const_cast<Attributes*>(this)->asUnknown());
}

void Attributes::makeValidName(CString& name) const
{
    // detach comes before the in-place writes so that other strings sharing the buffer keep their
    // text. As an example, "my key-1" becomes "my_key_1"; a letter encoded in two non-ASCII bytes
    // becomes two underscores.
    if (name.isEmpty() || !name.detach())
        return;
    char* chars = name.buffer() != nullptr ? name.buffer()->chars() : nullptr;
    if (chars == nullptr)
        return;
    for (char* at = chars; *at != '\0'; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit)
            *at = '_';
    }
}

Result Attributes::createObject(const ClassId& classId, const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    *object = nullptr;
    Object* created = nullptr;
    if (classId == kClassAttributes)
        created = newAttributes();
    else if (classId == kClassAttributeQueue)
        created = newAttributeQueue();
    else if (classId == kClassPersistentAttributes)
        created = newPersistentAttributes();
    else
        return kResultNoInterface;
    if (created == nullptr)
        return kResultOutOfMemory;
    // A successful query adds the caller's reference, and the release then drops the one from
    // creation. If the interface is not supported, that release frees the new object and the
    // query's error is returned.
    const Result result = created->queryInterface(iid, object);
    created->release();
    return result;
}

// Returns the first match as a borrowed pointer, valid only while the attribute stays alive. The
// static_cast relies on the array holding nothing but Attribute objects.
Attribute* Attributes::findAttribute(const char* name) const
{
    for (std::int32_t i = 0; i < m_items.count(); ++i) {
        auto* attribute = static_cast<Attribute*>(m_items.at(i));
        if (sameAttributeName(attribute->getName().chars(), name))
            return attribute;
    }
    return nullptr;
}

// Does not look for duplicates, so the caller must ensure the names are new; findAttribute would
// never reach a second entry of the same name.
bool Attributes::appendNew(Attribute* const* attributes, std::int32_t count)
{
    return m_items.addTakingOver(attributes, count);
}

bool Attributes::takeAttributesOf(const Attributes& source)
{
    const std::int32_t count = source.m_items.count();
    // Room is reserved before anything is added, so a shortage of memory shows up while the list
    // is still empty.
    if (!isEmpty() || !m_items.reserve(count))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        Object* attribute = source.m_items.at(i);
        // Both lists now refer to the same Attribute, so a later setAttribute on that name in one
        // list shows in the other.
        attribute->retain();
        m_items.add(attribute);
    }
    return true;
}

bool Attributes::getAttributeName(CString& name, std::int32_t index) const
{
    const auto* attribute = static_cast<const Attribute*>(m_items.at(index));
    if (attribute == nullptr) {
        name = CString();
        return false;
    }
    name = attribute->getName();
    return true;
}

// Unlike getAttributeName, which clears its output, this leaves the variant untouched when the
// index is out of range.
bool Attributes::getAttributeValue(Variant& value, std::int32_t index) const
{
    const auto* attribute = static_cast<const Attribute*>(m_items.at(index));
    if (attribute == nullptr)
        return false;
    value = attribute->getValue();
    return true;
}

// An existing name keeps its position and only its value changes; a new name goes to the end.
bool Attributes::setAttribute(const char* name, const Variant& value, std::int32_t mode)
{
    Attribute* attribute = findAttribute(name);
    if (attribute == nullptr) {
        attribute = new (std::nothrow) Attribute;
        if (attribute == nullptr)
            return false;
        attribute->setName(name);
        m_items.add(attribute);
        // Looking the attribute up again shows whether add succeeded. The value is not stored
        // before this point, so on false a caller using kAttributeTakeOver still owns its
        // reference.
        if (m_items.index(attribute) < 0) {
            attribute->release();
            return false;
        }
    }
    attribute->setValue(value, mode);
    return true;
}

bool Attributes::getAttribute(Variant& value, const char* name) const
{
    const Attribute* attribute = findAttribute(name);
    if (attribute == nullptr)
        return false;
    value = attribute->getValue();
    return true;
}

// The mode applies to the queued value; the queue itself is always handed over. A value that is
// not a queue is replaced, not moved into the new one: if the name holds 5, queueing 6 leaves a
// queue with 6 alone.
bool Attributes::queueAttribute(const char* name, const Variant& value, std::int32_t mode)
{
    const Attribute* attribute = findAttribute(name);
    AttributeQueue* queue = attribute != nullptr ? queueIn(attribute->getValue()) : nullptr;
    if (queue == nullptr) {
        auto* created = static_cast<AttributeQueue*>(newAttributeQueue());
        if (created == nullptr)
            return false;
        if (!setAttribute(name, attributeObjectVariant(created), kAttributeTakeOver)) {
            created->release();
            return false;
        }
        // The list owns the queue from here on, so this pointer is only borrowed.
        queue = created;
    }
    return queue->append(value, mode);
}

// The name stays in the list even after its queue has run empty, so contains still returns true.
bool Attributes::unqueueAttribute(const char* name, Variant& value)
{
    const Attribute* attribute = findAttribute(name);
    AttributeQueue* queue = attribute != nullptr ? queueIn(attribute->getValue()) : nullptr;
    return queue != nullptr && queue->unqueue(value);
}

bool Attributes::remove(const char* name)
{
    Attribute* attribute = findAttribute(name);
    if (attribute == nullptr)
        return false;
    // Removing from the array does not drop its reference, so it is released separately.
    m_items.remove(attribute);
    attribute->release();
    return true;
}

bool Attributes::copyFrom(IUnknown* source)
{
    if (source == nullptr)
        return false;
    Object* object = objectFrom(source);
    // Must come before removeAll, which would otherwise empty the very list that is to be copied.
    if (object == this)
        return true;
    if (object != nullptr && object->canCast(Attributes::metaClass())) {
        const auto& other = static_cast<const Attributes&>(*object);
        removeAll();
        for (std::int32_t i = 0; i < other.m_items.count(); ++i)
            if (Object* copy = other.m_items.at(i)->clone())
                m_items.add(copy);
        return true;
    }
    void* pointer = nullptr;
    // Tested before removeAll, so a source without a list interface leaves the present content in
    // place.
    if (source->queryInterface(kIidAttributeList, &pointer) != kResultOk || pointer == nullptr)
        return false;
    auto* list = static_cast<IAttributeList*>(pointer);
    removeAll();
    const std::int32_t count = list->countAttributes();
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        Variant value;
        list->getAttributeName(name, i);
        list->getAttributeValue(value, i);
        // A value that is itself a list is copied recursively into a new Attributes, so the two
        // trees do not share it; other objects are only shared. The successful query added a
        // reference, which is released before going on to the next item.
        void* nested = nullptr;
        if (value.kind() == Variant::kObject && value.objectValue() != nullptr &&
            value.objectValue()->queryInterface(kIidAttributeList, &nested) == kResultOk && nested != nullptr) {
            auto* nestedList = static_cast<IAttributeList*>(nested);
            auto* copy = static_cast<Attributes*>(newAttributes());
            if (copy != nullptr) {
                copy->copyFrom(nestedList);
                setAttribute(name.chars(), attributeObjectVariant(copy), kAttributeTakeOver);
            }
            nestedList->release();
            continue;
        }
        setAttribute(name.chars(), value, kAttributeShare);
    }
    list->release();
    return true;
}

// Merges: names already present get the source's value and the rest stay. Objects are shared
// rather than cloned, and a null filter lets every name through.
bool Attributes::addFrom(IAttributeList* source, const IAttributeFilter* filter)
{
    if (source == nullptr)
        return false;
    const std::int32_t count = source->countAttributes();
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        Variant value;
        source->getAttributeName(name, i);
        source->getAttributeValue(value, i);
        if (filter == nullptr || filter->accept(name.chars()))
            setAttribute(name.chars(), value, kAttributeShare);
    }
    return true;
}

// The caller keeps its own reference to the object in either form, because only the clone or the
// new nested list is handed over.
bool Attributes::storeObject(const char* name, Object* object, bool keepObject)
{
    if (object == nullptr)
        return false;
    if (keepObject) {
        if (Object* copy = object->clone()) {
            if (setAttribute(name, attributeObjectVariant(copy), kAttributeTakeOver))
                return true;
            copy->release();
            return false;
        }
    }
    auto* saved = static_cast<Attributes*>(newAttributes());
    if (saved == nullptr)
        return false;
    // The nested list is filled before it is attached, so a failed save leaves the attribute of
    // that name unchanged.
    Storage storage(*saved);
    if (!object->save(storage)) {
        saved->release();
        return false;
    }
    if (!setAttribute(name, attributeObjectVariant(saved), kAttributeTakeOver)) {
        saved->release();
        return false;
    }
    return true;
}

// Counterpart of storeObject: a nested list is loaded directly, while any other stored object must
// first be saved into a temporary list.
bool Attributes::restoreObject(const char* name, Object& object)
{
    const Attribute* attribute = findAttribute(name);
    Object* stored = attribute != nullptr ? objectIn(attribute->getValue()) : nullptr;
    if (stored == nullptr)
        return false;
    if (auto* list = dynamic_cast<Attributes*>(stored)) {
        Storage storage(*list);
        return object.load(storage);
    }
    // The stored object must be of the target's class or derived from it, so that it writes the
    // state the target's load expects.
    if (!stored->canCast(object.getMetaClass()))
        return false;
    Attributes transfer;
    Storage storage(transfer);
    if (!stored->save(storage))
        return false;
    return object.load(storage);
}

// Objects supply their own text and other kinds are converted; when the name is missing, value
// keeps its old content.
bool Attributes::getString(const char* name, String& value) const
{
    const Attribute* attribute = findAttribute(name);
    if (attribute == nullptr)
        return false;
    const Variant& stored = attribute->getValue();
    if (Object* object = objectIn(stored))
        return object->toString(value, 0);
    if (stored.kind() == Variant::kString) {
        value = stored.asString();
        return true;
    }
    return stored.toString(value);
}

Object* Attributes::nextObject(const char* name)
{
    Attribute* attribute = findAttribute(name);
    if (attribute == nullptr)
        return nullptr;
    if (queueIn(attribute->getValue()) == nullptr) {
        // A single object: taken out of the list.
        Object* single = objectIn(attribute->getValue());
        if (single == nullptr)
            return nullptr;
        // Retained first, because remove can release the attribute and with it the last reference
        // to the object.
        single->retain();
        remove(name);
        return single;
    }
    Variant value;
    if (!unqueueAttribute(name, value))
        return nullptr;
    Object* object = objectIn(value);
    // The local variant gives up the queue's reference when it goes out of scope, so the caller
    // needs one of its own.
    if (object != nullptr)
        object->retain();
    return object;
}

// Objects passed over are lost to later calls: from a queue of A, B, A, asking for B returns B and
// leaves only the second A. The caller must release the result.
Object* Attributes::getObject(const char* name, const MetaClass& metaClass)
{
    while (Object* object = nextObject(name)) {
        if (inheritsFrom(&object->getMetaClass(), &metaClass))
            return object;
        object->release();
    }
    return nullptr;
}

// The queue is created before the container is read, so an empty container still leaves an empty
// queue under the name.
bool Attributes::queueObjects(const char* name, Container& container, std::int32_t mode)
{
    const Attribute* attribute = findAttribute(name);
    AttributeQueue* queue = attribute != nullptr ? queueIn(attribute->getValue()) : nullptr;
    if (queue == nullptr) {
        auto* created = static_cast<AttributeQueue*>(newAttributeQueue());
        if (created == nullptr)
            return false;
        if (!setAttribute(name, attributeObjectVariant(created), kAttributeTakeOver)) {
            created->release();
            return false;
        }
        queue = created;
    }
    Iterator* iterator = container.newIterator();
    if (iterator == nullptr)
        return true;
    // Items from the iterator are not released here, so they count as borrowed; kAttributeShare
    // makes the queue hold its own references.
    while (Object* item = iterator->next())
        queue->append(attributeObjectVariant(item), mode);
    iterator->release();
    return true;
}

namespace {

// Maps each Attribute item to its object value when of the class, else null.
class QueueObjectIterator final : public IteratorWrapper {
public:
    QueueObjectIterator(Iterator* inner, const MetaClass& metaClass) : IteratorWrapper(inner), m_metaClass(metaClass) {}
    Object* next() override { return map(IteratorWrapper::next()); }
    Object* previous() override { return map(IteratorWrapper::previous()); }

private:
    // The object is borrowed from the queued attribute. Since a mismatch yields null, a null from
    // next does not by itself mean the end.
    Object* map(Object* item) const
    {
        const auto* attribute = dynamic_cast<const Attribute*>(item);
        Object* object = attribute != nullptr ? objectIn(attribute->getValue()) : nullptr;
        if (object == nullptr || !inheritsFrom(&object->getMetaClass(), &m_metaClass))
            return nullptr;
        return object;
    }
    // Held by reference, so the class record must outlive the iterator.
    const MetaClass& m_metaClass;
};

}  // namespace

Iterator* Attributes::newQueueIterator(const char* name, const MetaClass& metaClass)
{
    const Attribute* attribute = findAttribute(name);
    AttributeQueue* queue = attribute != nullptr ? queueIn(attribute->getValue()) : nullptr;
    if (queue == nullptr)
        return nullptr;
    Iterator* inner = queue->newIterator();
    // For Attribute itself the queue's items are already what is wanted; mapping would look inside
    // their values instead.
    if (inner == nullptr || &metaClass == &Attribute::metaClass())
        return inner;
    auto* wrapper = new (std::nothrow) QueueObjectIterator(inner, metaClass);
    // Without a wrapper nothing else would release the inner iterator.
    if (wrapper == nullptr)
        inner->release();
    return wrapper;
}

bool Attributes::getProperty(Variant& value, const char* name)
{
    return getAttribute(value, name);
}

// An object is shared so that the list holds its own reference beside the script's; other kinds
// need no mode.
bool Attributes::setProperty(const char* name, const Variant& value)
{
    return setAttribute(name, value, value.kind() == Variant::kObject ? kAttributeShare : 0);
}

// The return value says whether the method name is known, not whether the call succeeded:
// getAttribute for a missing name returns true and leaves result as it was.
bool Attributes::invokeMethod(Variant& result, Message& message)
{
    const char* method = message.identifier();
    if (isMethod(method, "countAttributes")) {
        result.setInt(countAttributes());
        return true;
    }
    if (isMethod(method, "getAttributeName")) {
        CString name;
        getAttributeName(name, static_cast<std::int32_t>(message.arg(0).intValue()));
        setStringResult(result, String(name.chars()));
        return true;
    }
    if (isMethod(method, "getAttributeValue"))
        return getAttributeValue(result, static_cast<std::int32_t>(message.arg(0).intValue())), true;
    if (isMethod(method, "getAttribute")) {
        CString name;
        name.assign(message.arg(0).asString());
        getAttribute(result, name.chars());
        return true;
    }
    if (isMethod(method, "setAttribute")) {
        CString name;
        name.assign(message.arg(0).asString());
        const Variant& value = message.arg(1);
        result.setBool(setAttribute(name.chars(), value, value.kind() == Variant::kObject ? kAttributeShare : 0));
        return true;
    }
    return false;
}

// PersistentAttributes ---------------------------------------------------

Object* newPersistentAttributes()
{
    return new (std::nothrow) PersistentAttributes;
}

MetaClass& PersistentAttributes::metaClassRecord()
{
    // Naming Attributes as parent lets copyFrom recognise this class and clone its items directly.
    static MetaClass record(&Attributes::metaClass(), &newPersistentAttributes, "PersistentAttributes", nullptr);
    return record;
}

const MetaClass& PersistentAttributes::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PersistentAttributes::getMetaClass() const
{
    return metaClass();
}

Object* PersistentAttributes::clone() const
{
    return Attributes::clone();
}

// Queues each Attribute whole under the empty name, so its name travels as data and not as a key
// of the target. A list with a=1 and b=2 gives one queue of two Attribute objects. They are
// shared, not cloned, so the target refers to the live attributes.
bool PersistentAttributes::save(Storage& storage) const
{
    Attributes& target = storage.attributes();
    for (std::int32_t i = 0; i < countAttributes(); ++i) {
        Variant value;
        getAttributeValue(value, i);
        CString name;
        getAttributeName(name, i);
        Attribute* attribute = findAttribute(name.chars());
        target.queueAttribute("", attributeObjectVariant(attribute), kAttributeShare);
    }
    return true;
}

// Drops the present content, then empties the source's queue as it reads, so a second load from
// the same storage finds nothing. Object values are shared with the attributes that were read.
bool PersistentAttributes::load(Storage& storage)
{
    removeAll();
    Attributes& source = storage.attributes();
    while (Object* object = source.getObject("", Attribute::metaClass())) {
        const auto* attribute = static_cast<const Attribute*>(object);
        setAttribute(attribute->getName().chars(), attribute->getValue(), kAttributeShare);
        object->release();
    }
    return true;
}

// Overrides the replacement of characters with nothing, as save stores names inside the Attribute
// objects.
void PersistentAttributes::makeValidName(CString&) const {}

}  // namespace Zyn
