#include "cloud/service/server_product.h"

#include "cloud/base/attributes.h"
#include "cloud/base/meta_class.h"
#include "cloud/service/stored_values.h"

#include <new>

namespace Zyn {

namespace {

constexpr const char* kNames[ServerProduct::kFieldCount] = {
    "productType",   "identifier", "featureSet", "version",          "title",
    "extensionType", "policy",     "manifest",   "shortDescription", "description",
};

}  // namespace

const char* ServerProduct::attributeName(Field field)
{
    return kNames[static_cast<int>(field)];
}

MetaClass& ServerProduct::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newServerProduct, "ServerProduct", nullptr);
    return record;
}

const MetaClass& ServerProduct::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ServerProduct::getMetaClass() const
{
    return metaClass();
}

ServerProduct::ServerProduct(const ServerProduct& other) : Object()
{
    for (int i = 0; i < kFieldCount; ++i)
        m_fields[i] = other.m_fields[i];
}

Object* ServerProduct::clone() const
{
    return new (std::nothrow) ServerProduct(*this);
}

bool ServerProduct::load(Storage& storage)
{
    for (int i = 0; i < kFieldCount; ++i)
        m_fields[i] = storedText(storage.attributes(), kNames[i]);
    return true;
}

bool ServerProduct::save(Storage& storage) const
{
    for (int i = 0; i < kFieldCount; ++i)
        storage.attributes().setString(kNames[i], m_fields[i]);
    return true;
}

Object* newServerProduct()
{
    return new (std::nothrow) ServerProduct;
}

}  // namespace Zyn
