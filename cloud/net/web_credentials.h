#pragma once
// Zyn::WebCredentials: the user name, password, an additional text and an
// attribute set (created on first use) of a web client. Not persisted. One
// thread at a time.

#include "cloud/base/attributes.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

inline constexpr Iid kIidWebCredentials = iidFromText("{DD0D1CBE-CAC7-49F6-9F4F-040058717C91}");

class IWebCredentials : public IUnknown {
public:
    virtual void setCredentials(const String& userName, const String& password, const String& additionalText) = 0;
    virtual const String& getAdditionalText() const = 0;
    virtual const String& getUserName() const = 0;
    virtual const String& getPassword() const = 0;
    // Copied into the credentials' own set, made on the first call.
    virtual void setAttributes(IAttributeList* attributes) = 0;
    // The target gets a copy of the own set, or is emptied when there is none.
    virtual void getAttributes(IAttributeList* target) const = 0;

protected:
    ~IWebCredentials() = default;
};

class WebCredentials : public Object, public IWebCredentials {
public:
    WebCredentials() = default;
    ~WebCredentials() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    // Shares the texts and the attribute set.
    Object* clone() const override;

    void setCredentials(const String& userName, const String& password, const String& additionalText) override;
    const String& getAdditionalText() const override { return m_additionalText; }
    const String& getUserName() const override { return m_userName; }
    const String& getPassword() const override { return m_password; }
    void setAttributes(IAttributeList* attributes) override;
    void getAttributes(IAttributeList* target) const override;

    bool hasOwnAttributes() const { return m_attributes != nullptr; }

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

private:
    String m_userName;
    String m_password;
    String m_additionalText;
    Attributes* m_attributes = nullptr;
};

Object* newWebCredentials();

}  // namespace Zyn
