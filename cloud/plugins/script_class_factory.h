#pragma once
// Zyn::ScriptClassFactory: the class factory of a script package described
// by its "classfactory.xml": script classes (a source file and the function
// that makes an instance) and the package's version. The file is untrusted:
// only the factory's own element classes are made from it.

#include "cloud/base/object.h"
#include "cloud/io/url.h"
#include "cloud/plugins/class_description.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"

#include <vector>

namespace Zyn {

class IPackageFileSystem;
class ScriptUplink;
class ScriptClassFactory;
class ScriptMetaClass;

// What a script meta-class makes: the url of a resource by id and language.
inline constexpr Iid kIidResourceResolver = kIidMetaClassObject;

class IResourceResolver : public IUnknown {
public:
    virtual Result resolveResource(IUrl& url, const char* id, const char* language) = 0;

protected:
    ~IResourceResolver() = default;
};

// One class of a script package.
class ScriptClass : public ClassDescription {
public:
    ScriptClass() = default;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // The class description, then "sourceFile" and "functionName"; a
    // non-empty "metaClassID" becomes the class attribute "Class:MetaClassID".
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    // A new instance with the caller's reference, or null: the source file's
    // script (run once per factory) asked through the function with the uplink.
    virtual IUnknown* createObject(ScriptClassFactory& factory);

    const String& sourceFile() const { return m_sourceFile; }
    const String& functionName() const { return m_functionName; }

private:
    String m_sourceFile;
    String m_functionName;
};

Object* newScriptClass();

// A resource of a script meta-class: an id, an optional language and a url
// (a path inside the package or a full url).
class ScriptClassResource final : public Object {
public:
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    // "id", "language", "url".
    bool load(Storage& storage) override;

    CString id;
    CString language;
    String url;
};

Object* newScriptClassResource();

// A class that names resources; its name is its class-ID text and its
// category "MetaClass".
class ScriptMetaClass final : public ScriptClass {
public:
    ScriptMetaClass() = default;
    ~ScriptMetaClass() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // "classID" (a UID), then its resources and attributes in order.
    bool load(Storage& storage) override;

    // The first resource of the id: kResultFalse for none or for another
    // language; a path goes under the package root, a full url whose host is
    // "$package" gets the root's host.
    Result resolveResource(IUrl& url, const char* id, const char* language, const IUrl& packageRoot) const;
    std::int32_t resourceCount() const { return static_cast<std::int32_t>(m_resources.size()); }

    // A resource resolver under the package's root ("package://<ID>/").
    IUnknown* createObject(ScriptClassFactory& factory) override;

private:
    std::vector<ScriptClassResource*> m_resources;
};

Object* newScriptMetaClass();

// Resolves a meta-class's resources under a package root; it holds the
// meta-class. The class-instance interface holds no native object.
class ScriptResourceResolver final : public Object, public IResourceResolver, public IClassInstance {
public:
    ScriptResourceResolver(ScriptMetaClass& metaClass, const IUrl& packageRoot);
    ~ScriptResourceResolver() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    Result resolveResource(IUrl& url, const char* id, const char* language) override;
    void setClassDescription(IClassDescription* description) override;
    IClassDescription* getClassDescription() override { return m_description; }

private:
    ScriptMetaClass& m_metaClass;
    Url m_root;
    IClassDescription* m_description = nullptr;
};

class ScriptClassFactory final : public Object, public IClassFactory {
public:
    // The factory read from the package's "classfactory.xml" with the caller's
    // reference, or null (a file that opens but does not read warns once).
    static ScriptClassFactory* createFromPackage(IPackageFileSystem* files, IUnknown* uplink);

    ScriptClassFactory() = default;
    ~ScriptClassFactory() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // The root's script classes in file order and its last version.
    bool load(Storage& storage) override;

    // The class's source file run once per factory, then its function called
    // with the uplink; kResultClassNotFound when any step gives nothing.
    Result createInstance(const UID& classID, const Iid& iid, void** object) override;
    void getVersion(VersionInfo& version) override;
    std::int32_t getNumClasses() override { return static_cast<std::int32_t>(m_classes.size()); }
    bool getClassDescription(ClassInfo& info, std::int32_t index) override;
    bool getClassAttributes(IAttributeList& list, const UID& classID, const String& language) override;

    // "remove" (class-ID text): 1 when a class went, else 0.
    bool invokeMethod(Variant& result, Message& message) override;

    ScriptClass* classAt(std::int32_t index) const;

    // The script object of the source file, loaded on first use; not retained.
    IUnknown* scriptFor(const String& sourceFile);
    // The package's ScriptUplink (not retained), or null.
    ScriptUplink* uplink() const;
    // The uplink's "Package:ID"; empty without one.
    String packageId() const;

private:
    ScriptClass* find(const UID& classID) const;

    struct ScriptEntry {
        String path;
        // Held; null while not loaded.
        IUnknown* object = nullptr;
    };

    std::vector<ScriptEntry> m_scripts;
    IPackageFileSystem* m_files = nullptr;
    IUnknown* m_uplink = nullptr;
    std::vector<ScriptClass*> m_classes;
    VersionDescription* m_version = nullptr;
};

Object* newScriptClassFactory();

}  // namespace Zyn
