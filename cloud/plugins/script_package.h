#pragma once
// Script packages as code modules: the "Script" loader opens a package
// (from a trusted folder only), reads its description, makes its uplink
// ("$package" to its scripts), gets its class factory from its executable
// script or its "classfactory.xml" and mounts it under its package ID. The
// script code resource undoes all of it in a fixed order. Loading thread.

#include "cloud/io/url.h"
#include "cloud/plugins/code_module.h"
#include "cloud/plugins/code_resource.h"

namespace Zyn {

class FolderPackage;
class IPackageFileSystem;
class ITranslationTable;
class PackageInfo;
class ScriptCodeResource;

// What a package's scripts see of their package: "path" and "packageInfo".
class ScriptUplink final : public Object {
public:
    // Retains the information.
    ScriptUplink(PackageInfo& info, const IUrl& packageUrl);
    ~ScriptUplink() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // Exact names; both values are borrowed.
    bool getProperty(Variant& value, const char* name) override;

    PackageInfo& info() const { return *m_info; }
    const Url& packageUrl() const { return m_url; }
    ScriptCodeResource* codeResource() const { return m_resource; }
    void setCodeResource(ScriptCodeResource* resource) { m_resource = resource; }

private:
    ScriptCodeResource* m_resource = nullptr;
    PackageInfo* m_info;
    Url m_url;
};

class ScriptCodeResource final : public CodeResource {
public:
    // Takes over the factory's, the package's, the uplink's and the script
    // object's references.
    ScriptCodeResource(IClassFactory* factory, FolderPackage* package, ScriptUplink* uplink, IUnknown* executable);
    // The tear-down: a factory left after the scripting manager stopped is
    // reported as a leak and not released.
    ~ScriptCodeResource() override;

    const char* getType() override { return "Script"; }
    // The package's "Package:TranslationFile" through the locale manager; a
    // failure is a warning only.
    void loadTranslations();
    ITranslationTable* translations() const { return m_translations; }
    IAttributeList* getMetaInfo() override;
    bool getPath(IUrl& url) override;

private:
    FolderPackage* m_package;
    ScriptUplink* m_uplink;
    IUnknown* m_executable;
    ITranslationTable* m_translations = nullptr;
};

class ScriptCodeLoader final : public Object, public ICodeResourceLoader {
public:
    static ScriptCodeLoader& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    const char* getCodeResourceType() override { return "Script"; }
    bool isCodeResource(const IUrl& url) override;
    // kResultFailed, nothing made, for a package outside the trusted
    // folders, without a description or ID, without a class factory, or whose
    // ID is mounted already.
    Result createCodeResource(ICodeResource*& resource, const IUrl& url) override;
};

// Loads the script at the path inside the package and runs it through the
// scripting manager: the object it gives (the caller's reference), or null.
IUnknown* runPackageScript(IPackageFileSystem& files, IUnknown* package, const String& path, const String& packageId);

}  // namespace Zyn
