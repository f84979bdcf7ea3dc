/*
 * Stores named values and settles who owns the objects inside them. Attribute writes and
 * AttributeQueue::append pass through storeAttributeValue, whose mode decides whether an object is
 * borrowed, shared, cloned or taken over. Property wraps plain values in variants for an attribute
 * list, and AttributeQueue keeps unnamed attributes and hands them out from the front. The filter
 * tests names against a table, and ClassConstants copies a registered class's constants into a
 * list.
 */
#include "cloud/base/attributes.h"

#include "cloud/base/container.h"
#include "cloud/base/kernel.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// A null name counts as empty, so null and "" match.
bool sameFilterName(const char* first, const char* second)
{
    return std::strcmp(first != nullptr ? first : "", second != nullptr ? second : "") == 0;
}

}  // namespace

// Strings are shared whatever the mode. For objects the flags are tested in the order take over,
// copy, share, and the first one set wins; with none set the target only borrows the object, which
// must then outlive it.
void storeAttributeValue(Variant& target, const Variant& value, std::int32_t mode)
{
    target = value;
    if (target.kind() == Variant::kString) {
        target.share();
        return;
    }
    if (target.kind() != Variant::kObject || target.objectValue() == nullptr)
        return;
    if ((mode & kAttributeTakeOver) != 0) {
        if (!target.isShared()) {
            // Own the caller's reference: mark shared without a count of our own.
            target.share();
            // Sharing comes before this release: an object with one reference goes to two and back
            // to one, while the reverse order would destroy it.
            target.objectValue()->release();
        }
        return;
    }
    if ((mode & kAttributeCopy) != 0) {
        if (Object* original = objectFrom(target.objectValue())) {
            if (Object* copy = original->clone()) {
                target.takeObject(scriptObjectOf(copy));
                // The variant holds its own reference after takeObject, so the one from clone is
                // dropped.
                copy->release();
                return;
            }
        }
        // Reached when the value is no framework object or cannot be cloned; the original is then
        // shared instead.
        target.share();
        return;
    }
    if ((mode & kAttributeShare) != 0)
        target.share();
}

// Attribute ------------------------------------------------------------

Object* newAttribute()
{
    return new (std::nothrow) Attribute;
}

MetaClass& Attribute::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newAttribute, "Attribute", nullptr);
    return record;
}

const MetaClass& Attribute::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Attribute::getMetaClass() const
{
    return metaClass();
}

Attribute::Attribute(const char* name, const Variant& value, std::int32_t mode)
{
    setName(name);
    setValue(value, mode);
}

// Uses the name as given, without the getConstant look-up that setName makes.
Attribute::Attribute(const CString& internedName, const Variant& value, std::int32_t mode) : m_name(internedName)
{
    setValue(value, mode);
}

void Attribute::setName(const char* name)
{
    m_name = CString::getConstant(name != nullptr ? name : "");
}

Result Attribute::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidAttribute) {
        retain();
        *object = static_cast<IAttribute*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* Attribute::clone() const
{
    auto* copy = new (std::nothrow) Attribute;
    if (copy == nullptr)
        return nullptr;
    copy->m_name = m_name;
    // An object this attribute owns is cloned, so the two attributes do not share it. A borrowed
    // object stays borrowed in the copy, with the same demand on its lifetime.
    const bool ownedObject = m_value.kind() == Variant::kObject && m_value.isShared();
    copy->setValue(m_value, ownedObject ? kAttributeCopy : 0);
    return copy;
}

bool Attribute::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    CString name;
    name.assign(attributes.getString("id"));
    m_name = CString(name.chars());
    Variant value;
    // A missing "value" keeps the present value, and the load still succeeds. Sharing is needed
    // because the local variant ends with this function.
    if (attributes.getAttribute(value, "value"))
        setValue(value, kAttributeShare);
    return true;
}

bool Attribute::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    attributes.setCString("id", m_name.chars());
    // Mode 0 lends an object to the list without a reference, so the attribute's value must live
    // until the list has been written.
    attributes.setAttribute("value", m_value, 0);
    return true;
}

// Property ---------------------------------------------------------------

bool Property::setInt(const char* name, std::int32_t value)
{
    Variant variant;
    variant.setInt(value);
    // A Property without a list refuses each write with false, and its getters answer 0 or an
    // empty text.
    return m_list != nullptr && m_list->setAttribute(name, variant, 0);
}

bool Property::setString(const char* name, const String& value)
{
    Variant variant;
    variant.setString(value);
    return m_list != nullptr && m_list->setAttribute(name, variant, 0);
}

bool Property::setObject(const char* name, Object* object, std::int32_t flags)
{
    // The variant borrows the object; the list keeps a reference when the flags ask it to.
    Variant variant;
    variant.setObject(scriptObjectOf(object));
    return m_list != nullptr && m_list->setAttribute(name, variant, flags);
}

bool Property::setCString(const char* name, const char* value)
{
    // Null is stored as an empty string, not skipped.
    return setString(name, String(value != nullptr ? value : ""));
}

// Floats lose their fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Strings and objects give
// 0, as does a missing name, so 0 alone does not show that the attribute exists.
std::int32_t Property::getInt(const char* name) const
{
    Variant value;
    if (m_list == nullptr || !m_list->getAttribute(value, name))
        return 0;
    if (value.kind() == Variant::kInt)
        return static_cast<std::int32_t>(value.intValue());
    if (value.kind() == Variant::kFloat)
        return static_cast<std::int32_t>(value.floatValue());
    return 0;
}

String Property::getString(const char* name) const
{
    Variant value;
    String text;
    // Values of other kinds are turned into text by the variant; a missing name leaves the text
    // empty.
    if (m_list != nullptr && m_list->getAttribute(value, name))
        value.toString(text);
    return text;
}

CString Property::getCString(const char* name) const
{
    const String text = getString(name);
    CString answer;
    if (!text.isEmpty())
        answer.assign(text);
    return answer;
}

// AttributeQueue ---------------------------------------------------------

Object* newAttributeQueue()
{
    return new (std::nothrow) AttributeQueue;
}

MetaClass& AttributeQueue::metaClassRecord()
{
    static MetaClass record(&ObjectArray::metaClass(), &newAttributeQueue, "AttributeQueue", nullptr);
    return record;
}

const MetaClass& AttributeQueue::metaClass()
{
    return metaClassRecord();
}

const MetaClass& AttributeQueue::getMetaClass() const
{
    return metaClass();
}

AttributeQueue::~AttributeQueue()
{
    // The reader is made by the first unqueue and kept between calls, so a queue that was never
    // read has none.
    if (m_reader != nullptr)
        m_reader->release();
}

Result AttributeQueue::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidAttributeQueue) {
        retain();
        *object = static_cast<IAttributeQueue*>(this);
        return kResultOk;
    }
    return ObjectArray::queryInterface(iid, object);
}

Object* AttributeQueue::clone() const
{
    auto* copy = new (std::nothrow) AttributeQueue;
    if (copy == nullptr)
        return nullptr;
    // Items whose clone fails are left out, so the copy can be shorter. The reader is not copied;
    // the new queue makes its own.
    for (std::int32_t i = 0; i < count(); ++i)
        if (Object* item = at(i)->clone())
            copy->add(item);
    return copy;
}

bool AttributeQueue::append(const Variant& value, std::int32_t mode)
{
    auto* item = new (std::nothrow) Attribute("", value, mode);
    if (item == nullptr)
        return false;
    const std::int32_t before = count();
    add(item);
    // An unchanged count shows that the add failed, and the item's only reference is still held
    // here.
    if (count() == before) {
        item->release();
        return false;
    }
    return true;
}

bool AttributeQueue::appendItems(Attribute* const* items, std::int32_t count)
{
    return addTakingOver(items, count);
}

// Takes out the front item. False means an empty queue, but also a reader that could not be made;
// the out variant is untouched in both cases.
bool AttributeQueue::unqueue(Variant& value)
{
    if (m_reader == nullptr) {
        m_reader = newIterator();
        if (m_reader == nullptr)
            return false;
    }
    Object* item = m_reader->next();
    if (item == nullptr)
        return false;
    remove(item);
    // Steps back over the removed place. After A is taken from A, B, item B moves into A's
    // position, and a reader left beyond it would skip B.
    m_reader->previous();
    // The queue's reference passes to the out variant, which owns it.
    if (auto* attribute = dynamic_cast<Attribute*>(item))
        value = attribute->getValue();
    else
        value.takeObject(scriptObjectOf(item));
    // Comes last, because it may destroy the attribute whose value was just copied.
    item->release();
    return true;
}

// AttributeFilter --------------------------------------------------------

const MetaClass& AttributeFilter::metaClass()
{
    // The null factory means that this class cannot be made through its class record.
    static MetaClass record(&Object::metaClass(), nullptr, "AttributeFilter", nullptr);
    return record;
}

const MetaClass& AttributeFilter::getMetaClass() const
{
    return metaClass();
}

Result AttributeFilter::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidAttributeFilter) {
        retain();
        *object = static_cast<IAttributeFilter*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// The first matching entry decides. With a table holding only "id", an excluding filter refuses
// "id" and accepts "value"; an including one does the opposite. Without a table, or with a count
// of 0, an excluding filter accepts every name and an including one none.
bool AttributeFilter::accept(const char* name) const
{
    for (std::int32_t i = 0; i < m_count && m_table != nullptr; ++i)
        if (sameFilterName(m_table[i].name, name))
            return !m_exclude;
    return m_exclude;
}

// ClassConstants ----------------------------------------------------------

bool ClassConstants::copyTo(Attributes& attributes, const ClassId& classId)
{
    // An unknown class and one without constants both give false and leave the list as it was.
    const MetaClass* metaClass = Kernel::instance().classList().findMetaClass(classId);
    if (metaClass == nullptr || metaClass->constantCount <= 0)
        return false;
    // Constants beyond kMaxClassConstants are not copied, even when the class declares a larger
    // count.
    for (std::int32_t i = 0; i < metaClass->constantCount && i < kMaxClassConstants; ++i) {
        const ClassConstant& constant = metaClass->constants[i];
        // Any kind other than integer is read as text.
        if (constant.kind == ConstantKind::integer)
            attributes.setInt(constant.name, constant.integer);
        else
            attributes.setCString(constant.name, constant.text);
    }
    return true;
}

}  // namespace Zyn
