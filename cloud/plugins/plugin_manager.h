#pragma once
// Zyn::PlugInManager: the process-wide class registry. It collects class
// descriptions from directly registered class factories (and code modules),
// indexes them by class ID and by category, creates instances through each
// class's code resource and answers scripts. Registration, look-ups, hooks
// and filters run on the thread that configures the framework; instance
// creation and release hold the manager's lock.

#include "cloud/base/container.h"
#include "cloud/base/object.h"
#include "cloud/plugins/class_description.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/class_index.h"
#include "cloud/plugins/code_resource.h"
#include "cloud/plugins/plugin_collection.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/system/virtual_file_system.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Zyn {

class ClassCacheTable;
class CodeModule;
class ICodeResourceLoader;
class ISyncObject;

inline constexpr Iid kIidPlugInManager = iidFromText("{1C94BFC0-EEE2-4096-BB59-B985C4EE55E5}");
inline constexpr Iid kIidClassCategory = iidFromText("{90F9F199-A68E-48E2-84BF-2DF755FB368B}");
inline constexpr Iid kIidClassInstance = iidFromText("{332263D1-4590-4BD2-9949-0A620C350BD5}");
inline constexpr Iid kIidCodeResourceHook = iidFromText("{D4C11B62-FCDC-4BD1-BA5A-92DD57A33F7C}");
inline constexpr Iid kIidClassFilter = iidFromText("{AEE50837-403D-44BF-A5E7-4672432C5B08}");
inline constexpr Iid kIidObjectSource = iidFromText("{E28156BC-674A-4663-81E3-77274637F226}");
inline constexpr Iid kIidMetaClassObject = iidFromText("{8AD19611-9F28-4D7B-A3DD-F94C1842C495}");

class IClassCategory : public IUnknown {
public:
    virtual std::int32_t countClasses() const = 0;
    // The process-wide empty description for an index out of range; not retained.
    virtual IClassDescription& getClass(std::int32_t index) const = 0;

protected:
    ~IClassCategory() = default;
};

// An instance that keeps the description of its class.
class IClassInstance : public IUnknown {
public:
    // Keeps a reference.
    virtual void setClassDescription(IClassDescription* description) = 0;
    // Not retained; null when none was set.
    virtual IClassDescription* getClassDescription() = 0;

protected:
    ~IClassInstance() = default;
};

// Told about code resources being loaded and unloaded.
class ICodeResourceHook : public IUnknown {
public:
    virtual void onCodeResourceLoaded(ICodeResource* resource) = 0;
    virtual void onCodeResourceUnloading(ICodeResource* resource) = 0;

protected:
    ~ICodeResourceHook() = default;
};

// May veto a class registration.
class IClassFilter : public IUnknown {
public:
    // The class description as a framework object.
    virtual bool accept(IUnknown* object) = 0;

protected:
    ~IClassFilter() = default;
};

// One category's classes in registration order (owned).
class ClassCategory final : public Object, public IClassCategory {
public:
    explicit ClassCategory(const String& name) : m_name(name) { m_classes.setOwnsObjects(true); }

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    std::int32_t countClasses() const override { return m_classes.count(); }
    IClassDescription& getClass(std::int32_t index) const override;
    // Exact name comparison with another category, else identity.
    bool equals(const Object& other) const override;

    const String& name() const { return m_name; }
    ClassDescription* at(std::int32_t index) const;
    // Takes over the reference.
    void add(ClassDescription* description) { m_classes.add(description); }
    // Out of the array; the caller gets the array's reference.
    void take(ClassDescription* description) { m_classes.remove(description); }
    // The process-wide empty category.
    static ClassCategory& empty();

private:
    String m_name;
    ObjectArray m_classes;
};

// An instance that cannot name its class, and its class; neither owned.
class InstanceAssoc final : public Object {
public:
    InstanceAssoc() = default;
    InstanceAssoc(const void* instance, ClassDescription* description)
        : m_instance(instance), m_description(description)
    {}

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;
    // Equal instance pointers.
    bool equals(const Object& other) const override;
    // ((address >> 6) & 0x1FFFFFF) modulo the size, 0 for size 0.
    std::uint32_t getHashCode(std::uint32_t size) const override;

    const void* instance() const { return m_instance; }
    ClassDescription* description() const { return m_description; }

private:
    const void* m_instance = nullptr;
    ClassDescription* m_description = nullptr;
};

Object* newInstanceAssoc();

class IScanProgress;
class ISearchDescription;

// The slots follow createInstance in this order.
class IPlugInManager : public IClassAllocator {
public:
    // Modules added from the folder (see PlugInManager).
    virtual std::int32_t scanFolderWithLoader(const IUrl& folder, ICodeResourceLoader* loader, std::int32_t flags,
                                              IScanProgress* progress, bool (*fileFilter)(const IUrl&)) = 0;
    virtual std::int32_t scanFolderForType(const IUrl& folder, const char* typeName, std::int32_t flags,
                                           IScanProgress* progress, bool (*fileFilter)(const IUrl&)) = 0;
    // The classes and modules of the loader go; kResultInvalidArgument for null.
    virtual Result removeCodeLoader(ICodeResourceLoader* loader) = 0;
    // kResultInvalidArgument for null; every class of the factory is registered.
    virtual Result registerFactory(IClassFactory* factory) = 0;
    // kResultInvalidArgument for a factory never registered.
    virtual Result unregisterFactory(IClassFactory* factory) = 0;
    // The factory's classes read again; "ClassCategoryChanged" once per changed category.
    virtual Result updateFactory(IClassFactory* factory) = 0;
    virtual Result writeModuleDescription(Attributes& target, const IUrl& moduleUrl, ICodeResourceLoader* loader,
                                          const String& language, IClassFilter* classFilter) = 0;
    virtual Result addModuleFromDescription(const IUrl& moduleUrl, ICodeResourceLoader* loader, std::int32_t flags,
                                            Attributes* description, IClassFilter* classFilter, bool* blacklisted) = 0;
    virtual bool isModuleDiscardable(const IUrl& moduleUrl) = 0;
    virtual IClassCategory& getCategory(const String& name) = 0;
    virtual IClassDescription* getClassDescriptionForUrl(const IUrl& url) = 0;
    // "Category:Name" or "Category:SubCategory:Name".
    virtual IClassDescription* getClassDescriptionForName(const String& name) = 0;
    virtual IClassDescription* getClassDescription(const UID& classID) = 0;
    // The class named by the attribute "Class:MetaClassID".
    virtual IClassDescription* getMetaClassDescription(const UID& classID) = 0;
    // The class a directly registered factory names in "Class:AltClassID".
    virtual IClassDescription* getAlternativeClassDescription(const UID& classID) = 0;
    // A searcher over the category named by the start point's path, the
    // caller's reference; null for a null description.
    virtual ISearcher* createClassSearcher(ISearchDescription* description) = 0;
    virtual Result createInstanceByName(const String& name, const Iid& iid, void** object) = 0;
    // Balances one successful createInstance; null is ignored.
    virtual void releaseInstance(IUnknown* object) = 0;
    virtual IClassDescription* getClassDescriptionOfInstance(IUnknown* object) = 0;
    // The meta class's object (kIidMetaClassObject), the caller's reference, or null.
    virtual IUnknown* createMetaClass(const UID& classID) = 0;
    // The stub registry's.
    virtual Result registerStubClass(const Iid& iid, const char* name, StubCreateFunction create) = 0;
    virtual Result unregisterStubClass(const Iid& iid) = 0;
    virtual Result createStub(const Iid& iid, IUnknown* scriptObject, void** object) = 0;
    virtual void addHook(IUnknown* object) = 0;
    virtual void removeHook(IUnknown* object) = 0;
    virtual bool setBlacklistEnabled(bool on) = 0;
    virtual void resetBlacklist() = 0;
    virtual Result removeFromBlacklist(const IUrl& url) = 0;
    virtual void getBlacklist(std::vector<Url>& list) = 0;
    virtual void saveCache() = 0;
    virtual void resetCache() = 0;
    // The top folder of the scan in progress; false when none runs.
    virtual bool getScanRoot(IUrl& url) = 0;
    // Not retained; null clears.
    virtual void setScanRoot(const IUrl* url) = 0;
    virtual Result saveFileList(ICodeResourceLoader* loader) = 0;
    virtual Result restoreFileList(ICodeResourceLoader* loader, std::int32_t flags) = 0;
    // The deferred unload at once, then every module unloaded by force.
    virtual void terminate() = 0;

protected:
    ~IPlugInManager() = default;
};

// Objects by name.
class IObjectSource : public IUnknown {
public:
    // Not retained; null for an unknown name.
    virtual Object* getObject(const char* name) = 0;

protected:
    ~IObjectSource() = default;
};

class PlugInManager final : public PlugInCollection, public IPlugInManager, public IObjectSource {
public:
    PlugInManager();
    ~PlugInManager() override;
    PlugInManager(const PlugInManager&) = delete;
    PlugInManager& operator=(const PlugInManager&) = delete;

    // Made on first use and put on the kernel's unload list.
    static PlugInManager& instance();
    // The process-wide one when it was made, else null.
    static PlugInManager* existing();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // IObjectSource: "CoreCodeLoader" is the Core loader.
    Object* getObject(const char* name) override;
    using PlugInCollection::getObject;

    // Takes over the reference. A class ID already registered under
    // another name warns "UID conflict"; the same name is silent; a refusing
    // filter drops it too. False whenever the description was not taken.
    bool registerClass(ClassDescription* description);

    Result createInstance(const UID& classID, const Iid& iid, void** object) override;
    Result registerFactory(IClassFactory* factory) override;
    Result unregisterFactory(IClassFactory* factory) override;
    Result updateFactory(IClassFactory* factory) override;
    IClassCategory& getCategory(const String& name) override;
    IClassDescription* getClassDescriptionForUrl(const IUrl& url) override;
    IClassDescription* getClassDescriptionForName(const String& name) override;
    IClassDescription* getClassDescription(const UID& classID) override;
    IClassDescription* getMetaClassDescription(const UID& classID) override;
    IClassDescription* getAlternativeClassDescription(const UID& classID) override;
    Result createInstanceByName(const String& name, const Iid& iid, void** object) override;
    void releaseInstance(IUnknown* object) override;
    IClassDescription* getClassDescriptionOfInstance(IUnknown* object) override;
    IUnknown* createMetaClass(const UID& classID) override;
    ISearcher* createClassSearcher(ISearchDescription* description) override;
    Result registerStubClass(const Iid& iid, const char* name, StubCreateFunction create) override;
    Result unregisterStubClass(const Iid& iid) override;
    Result createStub(const Iid& iid, IUnknown* scriptObject, void** object) override;
    bool getScanRoot(IUrl& url) override;
    void setScanRoot(const IUrl* url) override { PlugInCollection::setScanRoot(url); }
    void addHook(IUnknown* object) override;
    void removeHook(IUnknown* object) override;
    Result removeCodeLoader(ICodeResourceLoader* loader) override;
    void terminate() override;

    // Takes over the reference: the module joins the registry's modules.
    void addModule(CodeModule* module);
    using PlugInCollection::modules;
    // Loads the module, registers the classes of its factory with the module
    // as their link and unloads it again; false when it has no factory or no class.
    bool registerModule(CodeModule& module);

    // Scanning, the class cache and the blacklist.
    // Modules added from the folder; the loader (null: the native one), the
    // scan flags (bit 0 recursive, bit 1 cache discardable modules too) and
    // the file filter hold for this scan only.
    std::int32_t scanFolderWithLoader(const IUrl& folder, ICodeResourceLoader* loader, std::int32_t flags,
                                      IScanProgress* progress, bool (*fileFilter)(const IUrl&)) override;
    // "Script" and "Core" name their loaders; any other type scans natively.
    std::int32_t scanFolderForType(const IUrl& folder, const char* typeName, std::int32_t flags,
                                   IScanProgress* progress, bool (*fileFilter)(const IUrl&)) override;
    bool isModuleDiscardable(const IUrl& moduleUrl) override;
    // The module's "version" and "Classes" (those the filter accepts) and
    // "discardable", read by loading it in the language (empty: the current
    // one); kResultFailed without a factory, kResultInvalidArgument for a
    // file a scan would not take.
    Result writeModuleDescription(Attributes& target, const IUrl& moduleUrl, ICodeResourceLoader* loader,
                                  const String& language, IClassFilter* classFilter) override;
    // The module's cache entry from a stored description, then its classes
    // from the cache: kResultOk; 0x80075010 for a module already held;
    // kResultClassNotFound when the entry does not restore (blacklisted
    // tells whether the crash guard refused it).
    Result addModuleFromDescription(const IUrl& moduleUrl, ICodeResourceLoader* loader, std::int32_t flags,
                                    Attributes* description, IClassFilter* classFilter, bool* blacklisted) override;
    // "<type>.FileList": the modules of the loader; kResultInvalidArgument for null.
    Result saveFileList(ICodeResourceLoader* loader) override;
    // kResultClassNotFound when the loader has no list.
    Result restoreFileList(ICodeResourceLoader* loader, std::int32_t flags) override;
    // The "Plugins-<language>" store, restored on first use.
    Settings& moduleCache() override;
    void saveCache() override;
    // The stored cache files of every language; the loaded store stays.
    void resetCache() override;
    // The previous state; on makes and restores the store, off releases it.
    bool setBlacklistEnabled(bool on) override;
    void resetBlacklist() override;
    // kResultOk when an entry went, kResultFalse when there was none,
    // kResultUnexpected while the blacklist is off.
    Result removeFromBlacklist(const IUrl& url) override;
    // A "blacklist" url per entry of the stored file.
    void getBlacklist(std::vector<Url>& list) override;

    bool isModuleFile(const IUrl& url) override;
    Module* createModule(const IUrl& url) override;
    void getModifiedTime(DateTime& time, Module& module) override;
    bool restoreFromCache(const String& key, Module& module) override;
    // From the process's parsed copy of the cache file, until moduleCache() is made.
    bool restoreFromSharedCache(const String& key, const DateTime& time, Module& module) override;
    bool registerModule(const String& key, Module& module) override;

    // The module hooks, in list order.
    void tellLoaded(ICodeResource* resource);
    void tellUnloading(ICodeResource* resource);
    // The module waits in the deferred-unload array; "deferUnload" is posted
    // to the registry with a delay of 1000 ms.
    void scheduleUnload(CodeModule* module);
    // Unloads every waiting module without instances; the array is emptied.
    void runDeferredUnload();
    // "deferUnload" from the signal handler.
    void notify(ISubject* subject, Message* message) override;

    // "createInstance", "getClassDescription" (a class name or class ID, or
    // a boxed UID) and "newIterator" (a category name).
    bool invokeMethod(Variant& result, Message& message) override;

    std::int32_t categoryCount() const { return static_cast<std::int32_t>(m_categories.size()); }
    // In the order their first class came.
    const std::vector<ClassCategory*>& categories() const { return m_categories; }

private:
    ClassDescription* find(const UID& classID) const;
    ClassDescription* findByName(const String& name) const;
    ClassDescription* findFromVariant(const Variant& value) const;
    // lockHeld: the caller holds the manager's lock, under which every
    // instance association is made and taken out.
    ClassDescription* findOfInstance(IUnknown* object, bool& byAssociation, bool lockHeld) const;
    // The class the object names itself; unnamed when it names none.
    ClassDescription* namedClassOf(IUnknown* object, bool& unnamed) const;
    ClassCategory* findCategory(const String& name) const;
    CodeResource* resourceOf(IClassFactory* factory) const;
    // The factory's classes, with the current language's attributes.
    struct ClassList {
        std::vector<ClassDescription*> classes;
        VersionDescription* version = nullptr;
        bool discardable = false;
    };
    // The factory's classes, with the language's attributes (empty: the
    // current one); the caller releases the classes it keeps and the version.
    ClassList readClassList(IClassFactory& factory) const;
    ClassList readClassList(IClassFactory& factory, const String& language) const;
    std::vector<ClassDescription*> readClasses(IClassFactory& factory) const;
    void removeClass(ClassCategory& category, ClassDescription* description);
    Result createLocked(ClassDescription& description, const Iid& iid, void** object);
    // Hands the new instance its class, or records it when it cannot name it.
    void noteInstance(ClassDescription& description, IUnknown* made);

    // Holds the lock (when there is one) for a scope.
    class ScopedLock {
    public:
        explicit ScopedLock(ISyncObject* lock);
        ~ScopedLock();
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        ISyncObject* m_lock;
    };

    ISyncObject* m_lock = nullptr;
    XmlSettings* m_cache = nullptr;
    // The parsed cache file, looked up on the first module a scan takes from it.
    std::shared_ptr<const ClassCacheTable> m_sharedCache;
    bool m_sharedCacheLooked = false;
    ICodeResourceLoader* m_scanLoader = nullptr;
    bool (*m_fileFilter)(const IUrl&) = nullptr;
    bool m_cacheAll = false;
    std::vector<ClassCategory*> m_categories;
    // The registered classes by class ID (not owned: the categories own them).
    ClassIndex m_classIndex;
    // The classes of instances that cannot name their own, each until it is
    // released; then, while it is held elsewhere, in the second table.
    InstanceClasses m_instances;
    InstanceClasses m_released;
    std::vector<CodeResource*> m_factoryResources;
    std::vector<CodeModule*> m_deferred;
    std::vector<ICodeResourceHook*> m_hooks;
    std::vector<IClassFilter*> m_filters;
};

// One registry per process: made by name, it is that one with a reference for the caller.
Object* newPlugInManager();

}  // namespace Zyn
