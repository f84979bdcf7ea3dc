#pragma once
// Core class-information bundles: modules that export only
// "CoreGetClassInfoBundle", a static description of the module and its
// classes. The "Core" loader turns the bundle into a class factory (the
// adapter, Zyn::CoreClassFactory); instances come from handlers registered
// with the loader, else a class reference object stands for the class.

#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/code_module.h"

#include <cstdint>
#include <vector>

namespace Zyn {

inline constexpr Iid kIidCoreClassReference = iidFromText("{43436371-235B-43B4-8961-6FBFEB3A24D4}");

// The module's read-only records.
struct CoreClassRecord {
    std::uint32_t flags;
    // A category, or category ":" sub-category.
    const char* category;
    // UTF-8.
    const char* name;
    // The UID text form.
    const char* classID;
    // Optional: a braced component class ID, then "key=value" lines.
    const char* attributes;
};

struct CoreClassInfoBundle {
    std::int32_t count;
    const CoreClassRecord* const* classes;
    // UTF-8 "key=value" lines: name, version, vendor, copyright, url.
    const char* moduleAttributes;
};

using CoreGetClassInfoBundleFunction = const CoreClassInfoBundle* (*)(std::int32_t version);
inline constexpr std::int32_t kCoreBundleVersion = 100;

// Registered with the Core loader by the part of the program that makes Core objects.
class ICoreClassHandler {
public:
    // May complete or change the record; true stops asking further handlers.
    virtual bool describe(ClassInfo& info, const CoreClassRecord& record) = 0;
    // A new object with the caller's reference, or null.
    virtual IUnknown* create(const CoreClassRecord& record, const Iid& iid) = 0;

protected:
    ~ICoreClassHandler() = default;
};

// Stands for a Core class no handler makes.
class ICoreClassReference : public IUnknown {
public:
    virtual const CoreClassRecord* getClassRecord() = 0;
    // False when the record's text does not begin with "{" or does not parse.
    virtual bool getClassID(UID& uid) = 0;

protected:
    ~ICoreClassReference() = default;
};

class CoreCodeLoader final : public CodeResourceLoader {
public:
    ~CoreCodeLoader() override;
    // Made on first use and put on the kernel's unload list.
    static CoreCodeLoader& instance();

    const char* getCodeResourceType() override { return "Core"; }
    bool isCodeResource(const IUrl& url) override;
    // kResultFailed, without a warning, when the module offers no bundle.
    Result createCodeResource(ICodeResource*& resource, const IUrl& url) override;

    // The handlers in order; the first true answer ends it.
    bool describeClass(ClassInfo& info, const CoreClassRecord& record);
    // The first handler's object, else a class reference (always for the
    // class-reference identifier); the caller's reference.
    IUnknown* createInstance(const CoreClassRecord& record, const Iid& iid);
    // Not retained: a handler removes itself before it goes.
    void addHandler(ICoreClassHandler* handler);
    void removeHandler(ICoreClassHandler* handler);
    // The adapter's IClassFactory, the caller's reference.
    IClassFactory* createClassFactory(const CoreClassInfoBundle& bundle);

private:
    std::vector<ICoreClassHandler*> m_handlers;
};

class CoreClassFactory final : public Unknown, public IClassFactory {
public:
    CoreClassFactory(const CoreClassInfoBundle& bundle, CoreCodeLoader& loader);

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // kResultNoInterface for a class it does not have.
    Result createInstance(const UID& classID, const Iid& iid, void** object) override;
    void getVersion(VersionInfo& version) override { version = m_version; }
    std::int32_t getNumClasses() override { return m_bundle.count > 0 ? m_bundle.count : 0; }
    bool getClassDescription(ClassInfo& info, std::int32_t index) override;
    // "Class:Folder", "Class:ComponentClassID" and the record's properties;
    // true only when there is a sub-category.
    bool getClassAttributes(IAttributeList& list, const UID& classID, const String& language) override;

private:
    const CoreClassRecord* find(const UID& classID) const;
    void describe(ClassInfo& info, const CoreClassRecord& record);

    const CoreClassInfoBundle& m_bundle;
    CoreCodeLoader& m_loader;
    VersionInfo m_version;
};

}  // namespace Zyn
