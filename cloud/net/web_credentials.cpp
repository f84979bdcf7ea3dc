/*
 * Keeps a login's texts together with an attribute set that is made on demand. setAttributes and
 * getAttributes copy between that set and the caller's list, so the caller's list itself is not
 * held. A clone points at the same set as its source, and the destructor gives back the one
 * reference that each owner holds.
 */
#include "cloud/net/web_credentials.h"

#include "cloud/base/meta_class.h"

#include <new>

namespace Zyn {

WebCredentials::~WebCredentials()
{
    if (m_attributes != nullptr)
        m_attributes->release();
}

MetaClass& WebCredentials::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newWebCredentials, "WebCredentials", nullptr);
    return record;
}

const MetaClass& WebCredentials::metaClass()
{
    return metaClassRecord();
}

const MetaClass& WebCredentials::getMetaClass() const
{
    return metaClass();
}

Result WebCredentials::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidWebCredentials) {
        retain();
        *object = static_cast<IWebCredentials*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Object* WebCredentials::clone() const
{
    auto* copy = new (std::nothrow) WebCredentials;
    if (copy == nullptr)
        return nullptr;
    copy->m_userName = m_userName;
    copy->m_password = m_password;
    copy->m_additionalText = m_additionalText;
    // Both objects now use one set: a later setAttributes on either copies into it and so shows in
    // both. A source without a set leaves the copy without one, and each then makes its own.
    if (m_attributes != nullptr)
        m_attributes->retain();
    copy->m_attributes = m_attributes;
    return copy;
}

void WebCredentials::setCredentials(const String& userName, const String& password, const String& additionalText)
{
    // String assignment retains the new text before it releases the old.
    m_userName = userName;
    m_password = password;
    m_additionalText = additionalText;
}

void WebCredentials::setAttributes(IAttributeList* attributes)
{
    // A null list still makes the set, after which getAttributes copies from it instead of
    // clearing the target.
    if (m_attributes == nullptr)
        m_attributes = new (std::nothrow) Attributes;
    if (m_attributes != nullptr && attributes != nullptr)
        m_attributes->copyFrom(attributes);
}

void WebCredentials::getAttributes(IAttributeList* target) const
{
    if (target == nullptr)
        return;
    if (m_attributes != nullptr)
        target->copyFrom(m_attributes->asUnknown());
    else
        target->removeAll();
}

Object* newWebCredentials()
{
    return new (std::nothrow) WebCredentials;
}

}  // namespace Zyn
