#include "cloud/base/meta_class.h"

#include "cloud/base/framework.h"
#include "cloud/base/kernel.h"
#include "cloud/base/object.h"

#include <cstring>

namespace Zyn {

Result MetaClass::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTypeInfo || iid == kIidMetaClass || iid == kIidUnknown) {
        *object = static_cast<IMetaClass*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::uint32_t MetaClass::getClassFlags() const
{
    std::uint32_t answer = flags;
    if (factory == nullptr)
        answer |= kClassAbstract;
    if (methodTable != nullptr || propertyTable != nullptr)
        answer |= kClassScriptable;
    return answer;
}

const char* MetaClass::getClassName() const
{
    return persistentName != nullptr ? persistentName : className;
}

void* MetaClass::getModuleReference() const
{
    return Framework::moduleReference();
}

Object* MetaClass::createObject() const
{
    return factory != nullptr ? factory() : nullptr;
}

IScriptObject* MetaClass::createInstance() const
{
    Object* object = createObject();
    return object != nullptr ? static_cast<IScriptObject*>(object) : nullptr;
}

MetaClass& registerClass(MetaClass& record, const MetaClass* parent, const char* className, ObjectFactory factory,
                         const char* persistentName, bool doNotRegister)
{
    record.parent = parent;
    record.factory = factory;
    record.className = className;
    record.persistentName = persistentName;
    record.methodTable = nullptr;
    record.propertyTable = nullptr;
    record.category = nullptr;
    record.description = nullptr;
    record.classId = ClassId{};
    record.flags = 0;
    for (ClassConstant& constant : record.constants)
        constant = ClassConstant{};
    record.constantCount = 0;
    if (!doNotRegister)
        Kernel::instance().classList().add(record);
    return record;
}

bool inheritsFrom(const MetaClass* metaClass, const MetaClass* ancestor)
{
    for (; metaClass != nullptr; metaClass = metaClass->parent) {
        if (metaClass == ancestor)
            return true;
    }
    return false;
}

std::uint32_t hashClassName(const char* text)
{
    if (text == nullptr)
        return 0;
    const std::size_t n = std::strlen(text);
    if (n == 0)
        return 0;
    const auto at = [text](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(text[i])));
    };
    std::uint32_t h = 0;
    if (n >= 4) {
        h = ((at(0) * 257u + at(1)) * 257u + at(n - 2)) * 257u + at(n - 1);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            h = h * 257u + at(i);
    }
    return h + (h << (n & 31));
}

}  // namespace Zyn
