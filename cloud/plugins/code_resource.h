#pragma once
// Zyn::ICodeResource: the loaded code of a module, through which the class
// registry creates the instances of the module's classes, and the plain one
// around a class factory. One thread at a time.

#include "cloud/base/object.h"

namespace Zyn {

class IAttributeList;
class IClassFactory;
class IUrl;

inline constexpr Iid kIidCodeResource = iidFromText("{ABEE9E32-7E50-4BC4-8420-4D044107E7CC}");

class ICodeResource : public IUnknown {
public:
    // "Native", "Core" or "Script".
    virtual const char* getType() = 0;
    // Not retained for the caller; null when the module supplied none.
    virtual IClassFactory* getClassFactory() = 0;
    // An attribute list describing the module, or null; not retained.
    virtual IAttributeList* getMetaInfo() = 0;
    // The module's location; false when it has none.
    virtual bool getPath(IUrl& url) = 0;

protected:
    ~ICodeResource() = default;
};

// The plain code resource: a class factory registered directly by code.
// Type "Native", no meta information, no path.
class CodeResource : public Object, public ICodeResource {
public:
    // Takes over one reference of the factory (may be null).
    explicit CodeResource(IClassFactory* factory = nullptr);
    ~CodeResource() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    const char* getType() override { return "Native"; }
    IClassFactory* getClassFactory() override { return m_factory; }
    IAttributeList* getMetaInfo() override { return nullptr; }
    bool getPath(IUrl&) override { return false; }

protected:
    // Releases the factory and clears it.
    void releaseFactory();
    IClassFactory* m_factory;
};

Object* newCodeResource();

}  // namespace Zyn
