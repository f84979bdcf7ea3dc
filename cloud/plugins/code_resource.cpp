#include "cloud/plugins/code_resource.h"

#include "cloud/base/meta_class.h"
#include "cloud/plugins/class_factory.h"

#include <new>

namespace Zyn {

Object* newCodeResource()
{
    return new (std::nothrow) CodeResource;
}

CodeResource::CodeResource(IClassFactory* factory) : m_factory(factory) {}

CodeResource::~CodeResource()
{
    releaseFactory();
}

void CodeResource::releaseFactory()
{
    if (m_factory != nullptr)
        m_factory->release();
    m_factory = nullptr;
}

MetaClass& CodeResource::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newCodeResource, "CodeResource", nullptr);
    return record;
}

const MetaClass& CodeResource::metaClass()
{
    return metaClassRecord();
}

const MetaClass& CodeResource::getMetaClass() const
{
    return metaClassRecord();
}

Result CodeResource::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidCodeResource) {
        retain();
        *object = static_cast<ICodeResource*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

}  // namespace Zyn
