#pragma once
// Zyn::PackageInfo: a package's description, the persistent attribute list
// stored as "MetaInformation" in its "metainfo.xml", and the package's
// resources: named files inside the package loaded into objects the creator
// supplies. Zyn::PackageResource is one such resource. One thread at a time.

#include "cloud/base/attributes.h"
#include "cloud/base/cstring.h"
#include "cloud/base/object_list.h"
#include "cloud/base/zyn_string.h"

namespace Zyn {

class IPackageFile;

inline constexpr Iid kIidPackageInfo = iidFromText("{17E8C86D-26FF-40E6-908F-AC6973DA2CC6}");

class IPackageInfo : public IUnknown {
public:
    // The target of the first resource whose identifier has exactly these bytes (not retained), or null.
    virtual Object* findResourceTarget(const char* identifier) = 0;

protected:
    ~IPackageInfo() = default;
};

class PackageResource final : public Object {
public:
    PackageResource() = default;
    // Retains the target.
    PackageResource(const char* identifier, const String& fileName, Object* target);
    ~PackageResource() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // The copy shares the target.
    Object* clone() const override;

    const CString& identifier() const { return m_identifier; }
    const String& fileName() const { return m_fileName; }
    Object* target() const { return m_target; }

private:
    CString m_identifier;
    String m_fileName;
    Object* m_target = nullptr;
};

Object* newPackageResource();

class PackageInfo final : public PersistentAttributes, public IPackageInfo {
public:
    PackageInfo();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // The attributes, and clones of the resources sharing their targets.
    Object* clone() const override;
    // The persistent form (nested attribute objects), else a list's plain values.
    bool load(Storage& storage) override;

    Object* findResourceTarget(const char* identifier) override;

    // Appends a resource and sets the attribute the identifier names to the file name.
    bool addResource(const char* identifier, const String& fileName, Object* target);
    const ObjectList& resources() const { return m_resources; }

    // "MetaInformation" from "metainfo.xml", then each resource that has a
    // target from its file. The first step's answer: false without file
    // access or description, the resources loaded all the same.
    bool loadFrom(IPackageFile& package);

private:
    ObjectList m_resources;
};

Object* newPackageInfo();

}  // namespace Zyn
