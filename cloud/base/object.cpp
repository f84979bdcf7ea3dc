/*
 * Supplies the default behaviour of the framework's root object. Interface queries hand out
 * pointers to its base subobjects, and objectFrom uses the identity interface to get back from any
 * of them to the Object. Class questions go through the virtual getMetaClass, so an override there
 * also changes isClass, canCast, getTypeInfo and getPropertyNames. Observer calls are passed to
 * the signal routing functions with this object as the subject. Equality, order and hash all rest
 * on the object's address, and the persistence and scripting hooks are neutral answers for derived
 * classes to replace.
 */
#include "cloud/base/object.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/signal_routing.h"

#include <cstdint>
#include <new>

namespace Zyn {

const ObjectKey kObjectKey;

Object* newPlainObject()
{
    return new (std::nothrow) Object;
}

namespace {

// Constant-initialised, so any static may ask for it; the load hook's
// registration list adds it to the kernel.
constinit MetaClass gObjectMetaClass(nullptr, &newPlainObject, "Object", nullptr);

// Interface fixes which base subobject address lands in the void pointer, so a caller must cast it
// back to exactly the interface it asked for.
template <typename Interface>
Result answer(Interface* target, void** object, bool retained)
{
    if (retained)
        target->retain();
    *object = target;
    return kResultOk;
}

}  // namespace

const MetaClass& Object::metaClass()
{
    return gObjectMetaClass;
}

MetaClass& Object::metaClassRecord()
{
    return gObjectMetaClass;
}

Result Object::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    // Not retained, which is why objectFrom can drop this pointer without a release.
    if (iid == kIidObjectIdentity)
        return answer(static_cast<IObjectIdentity*>(this), object, false);
    if (iid == kIidSubject)
        return answer(static_cast<ISubject*>(this), object, true);
    if (iid == kIidObserver)
        return answer(static_cast<IObserver*>(this), object, true);
    if (iid == kIidScriptObject)
        return answer(static_cast<IScriptObject*>(this), object, true);
    // Several bases derive from IUnknown, so one of them has to stand for the object. asUnknown
    // picks the same one, which keeps the two pointers comparable.
    if (iid == kIidUnknown)
        return answer(static_cast<ISubject*>(this), object, true);
    *object = nullptr;
    return kResultNoInterface;
}

const MetaClass& Object::getMetaClass() const
{
    return metaClass();
}

bool Object::isClass(const MetaClass& metaClass) const
{
    return &getMetaClass() == &metaClass;
}

bool Object::canCast(const MetaClass& metaClass) const
{
    return inheritsFrom(&getMetaClass(), &metaClass);
}

// Copies no state: a derived class that does not override this yields a plain Object.
Object* Object::clone() const
{
    return newPlainObject();
}

void Object::deferChanged()
{
    routeDeferChanged(static_cast<ISubject*>(this));
}

bool Object::equals(const Object& other) const
{
    return this == &other;
}

int Object::compare(const Object& other) const
{
    if (this == &other)
        return 0;
    // Compared as integers because < on pointers to unrelated objects has no specified result.
    // Sorting with this puts lower addresses first.
    return reinterpret_cast<std::uintptr_t>(&other) < reinterpret_cast<std::uintptr_t>(this) ? 1 : -1;
}

bool Object::load(Storage&)
{
    return true;
}

bool Object::reserved()
{
    return false;
}

bool Object::save(Storage&) const
{
    return true;
}

bool Object::toString(String&, std::int32_t) const
{
    return false;
}

// Matches the identity test in equals; a class that overrides one needs the other, since
// ObjectHashTable::find searches only the key's bucket. Address 0x18040 shifted by 6 gives 1537,
// so the result is 1 for size 512 and 513 for size 1024.
std::uint32_t Object::getHashCode(std::uint32_t size) const
{
    if (size == 0)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<std::uint32_t>((address >> 6) & 0x1FFFFFF) % size;
}

Object* Object::getObject(const void* key)
{
    return key == &kObjectKey ? this : nullptr;
}

void Object::addObserver(IObserver* observer)
{
    routeAddObserver(this, observer);
}

void Object::removeObserver(IObserver* observer)
{
    routeRemoveObserver(this, observer);
}

void Object::signal(Message* message)
{
    routeSignal(this, message);
}

void Object::deferSignal(Message* message)
{
    routeDeferSignal(this, message);
}

void Object::notify(ISubject*, Message*) {}

ITypeInfo* Object::getTypeInfo()
{
    return const_cast<MetaClass*>(&getMetaClass());
}

bool Object::getProperty(Variant&, const char*)
{
    return false;
}

bool Object::setProperty(const char*, const Variant&)
{
    return false;
}

// Walks from the object's own class up to the root, so derived names come first. Each table ends
// at an entry with a null name, and the result is false when no class has contributed a name.
bool Object::getPropertyNames(IPropertyNameReceiver& receiver)
{
    bool handed = false;
    for (const MetaClass* metaClass = &getMetaClass(); metaClass != nullptr; metaClass = metaClass->getParentType()) {
        const ScriptMember* table = metaClass->getPropertyTable();
        for (; table != nullptr && table->name != nullptr; ++table) {
            receiver.addName(table->name);
            handed = true;
        }
    }
    return handed;
}

bool Object::invokeMethod(Variant&, Message&)
{
    return false;
}

Object* objectFrom(IUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    void* identity = nullptr;
    if (unknown->queryInterface(kIidObjectIdentity, &identity) != kResultOk || identity == nullptr)
        return nullptr;
    return static_cast<IObjectIdentity*>(identity)->getObject(&kObjectKey);
}

int compareObjects(const Object* first, const Object* second)
{
    return first->compare(*second);
}

}  // namespace Zyn
