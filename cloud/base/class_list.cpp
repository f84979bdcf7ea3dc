#include "cloud/base/class_list.h"

#include "cloud/base/object.h"

#include <cstring>
#include <new>

namespace Zyn {

Result ClassList::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTypeLibrary || iid == kIidUnknown) {
        *object = static_cast<ITypeLibrary*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

const char* ClassList::getLibraryName() const
{
    return m_name != nullptr ? m_name : "Native Classes";
}

const ITypeInfo* ClassList::findTypeInfo(const char*) const
{
    return nullptr;
}

Result ClassList::getPropertyDescriptions(IPropertyDescriptionReceiver& receiver, const MetaClass& metaClass) const
{
    for (const ScriptMember* member = metaClass.propertyTable; member != nullptr && member->name != nullptr; ++member)
        receiver.addDescription(PropertyDescription{member->name, "", 1});
    return kResultOk;
}

std::uint32_t ClassList::bucketOf(const char* key)
{
    return (hashClassName(key) & 0x7FFFFFFFu) % kBucketCount;
}

bool ClassList::add(MetaClass& metaClass)
{
    const char* key = metaClass.getClassName();
    try {
        m_classes.push_back(&metaClass);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (key == nullptr)
        return true;
    try {
        m_buckets[bucketOf(key)].push_back(NameEntry{key, &metaClass});
    } catch (const std::bad_alloc&) {
        return true;
    }
    ++m_entryCount;
    return true;
}

const MetaClass* ClassList::findByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const NameEntry& entry : m_buckets[bucketOf(name)]) {
        if (std::strcmp(entry.key, name) == 0)
            return entry.metaClass;
    }
    return nullptr;
}

Object* ClassList::createObject(const char* name) const
{
    const MetaClass* metaClass = findByName(name);
    return metaClass != nullptr ? metaClass->createObject() : nullptr;
}

const MetaClass* ClassList::findMetaClass(const ClassId& classId) const
{
    if (classId.isZero())
        return nullptr;
    for (const MetaClass* metaClass : m_classes) {
        if (!metaClass->classId.isZero() && metaClass->classId == classId)
            return metaClass;
    }
    return nullptr;
}

}  // namespace Zyn
