#pragma once
// Modules and code loaders. A Zyn::Module is a module file that can be
// loaded and unloaded; Zyn::NativeModule loads a shared library as it is.
// A code loader turns a module file into a code resource; the "Native"
// loader loads shared libraries that export "ZynModuleMain" (optional) and
// "ZynGetClassFactory". Zyn::CodeModule is a plug-in file the class registry
// knows: it loads its code resource when a class of it is first
// instantiated, counts the instances the registry handed out and unloads
// when none is left (one second later through a deferred message, script
// packages at once, every module by force when the registry terminates).

#include "cloud/io/url.h"
#include "cloud/plugins/code_resource.h"

#include <atomic>
#include <cstdint>

namespace Zyn {

class IExecutableImage;
class PlugInManager;

inline constexpr Iid kIidCodeResourceLoader = iidFromText("{68205645-AB69-46B5-80B1-4B8D10FAB0E7}");

// The module contract of a native module file.
using ZynModuleMainFunction = bool (*)(void* nativeHandle, std::int32_t reason);
using ZynGetClassFactoryFunction = IClassFactory* (*)();
inline constexpr std::int32_t kModuleLoaded = 1;
inline constexpr std::int32_t kModuleUnloading = 2;

class ICodeResourceLoader : public IUnknown {
public:
    // The type word of the code resources it makes.
    virtual const char* getCodeResourceType() = 0;
    virtual bool isCodeResource(const IUrl& url) = 0;
    // A new resource with the caller's reference, or null and the failure.
    virtual Result createCodeResource(ICodeResource*& resource, const IUrl& url) = 0;

protected:
    ~ICodeResourceLoader() = default;
};

// The base loader: "Native", accepts nothing, makes nothing.
class CodeResourceLoader : public Object, public ICodeResourceLoader {
public:
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    const char* getCodeResourceType() override { return "Native"; }
    bool isCodeResource(const IUrl&) override { return false; }
    Result createCodeResource(ICodeResource*& resource, const IUrl& url) override;
};

Object* newCodeResourceLoader();

// Shared libraries: accepted by the code-module file type's extension, any case.
class NativeCodeLoader final : public CodeResourceLoader {
public:
    ~NativeCodeLoader() override;
    // Made on first use and put on the kernel's unload list.
    static NativeCodeLoader& instance();

    bool isCodeResource(const IUrl& url) override;
    // Loads the library, calls its main with reason 1 and takes its factory;
    // a refusing main or no factory warns and answers kResultFailed.
    Result createCodeResource(ICodeResource*& resource, const IUrl& url) override;
};

// A loaded native library and its factory. The tear-down releases the
// factory, calls the main with reason 2, then frees the library.
class NativeCodeResource final : public CodeResource {
public:
    // Takes over the image's reference.
    explicit NativeCodeResource(IExecutableImage* image);
    ~NativeCodeResource() override;

    // The loaded library's interface too.
    Result queryInterface(const Iid& iid, void** object) override;
    IAttributeList* getMetaInfo() override;
    bool getPath(IUrl& url) override;

    // Reason 1; false when the main refused. No main: true.
    bool callMain();
    // The exported factory; false when there is none.
    bool fetchFactory();

private:
    IExecutableImage* m_image;
};

class Module : public Object {
public:
    explicit Module(const IUrl* url = nullptr);

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    virtual bool load() = 0;
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;
    // Asked right after a successful load; false makes the caller unload again.
    virtual bool isUsable() { return true; }
    // Called before every unload.
    virtual void onUnload() {}

    // When loaded: onUnload, then unload.
    void unloadModule();
    const Url& url() const { return m_url; }
    // Equal module urls for another module, else identity.
    bool equals(const Object& other) const override;

protected:
    Url m_url;
};

// A shared library loaded as it is.
class NativeModule final : public Module {
public:
    explicit NativeModule(const IUrl* url = nullptr) : Module(url) {}
    ~NativeModule() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    bool load() override;
    void unload() override;
    bool isLoaded() const override { return m_library != nullptr; }
    IExecutableImage* library() const { return m_library; }

private:
    IExecutableImage* m_library = nullptr;
};

Object* newNativeModule();

class CodeModule final : public Module, public ICodeResource {
public:
    // The loader is retained; null means the native loader.
    explicit CodeModule(const IUrl* url = nullptr, ICodeResourceLoader* loader = nullptr);
    ~CodeModule() override;

    // The code resource's interface; the loaded library's, forwarded while loaded.
    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // ICodeResource: the loader's type; getClassFactory loads the module first.
    const char* getType() override;
    IClassFactory* getClassFactory() override;
    IAttributeList* getMetaInfo() override;
    bool getPath(IUrl& url) override;

    // The registry's hooks hear of the resource after a load and before an unload.
    bool load() override;
    void unload() override;
    bool isLoaded() const override { return m_resource != nullptr; }

    ICodeResourceLoader& loader() const;
    // The registry whose hooks, lock and deferred unload the module uses
    // (not owned); until set, the process-wide one when it exists.
    void setRegistry(PlugInManager* registry) { m_registry = registry; }
    PlugInManager* registry() const;
    std::int32_t instanceCount() const { return m_instances.load(); }
    void addInstance() { m_instances.fetch_add(1); }
    void removeInstance() { m_instances.fetch_sub(1); }
    // Nothing while instances are left; else a script package (or forced)
    // unloads at once, any other module one second after the last call.
    void tryUnload(bool force);
    // Only with instances left: warns "Forcing unload of ...", unloads, count 0.
    void forceUnload();

private:
    ICodeResourceLoader* m_loader;
    PlugInManager* m_registry = nullptr;
    ICodeResource* m_resource = nullptr;
    std::atomic<std::int32_t> m_instances{0};
};

Object* newCodeModule();

}  // namespace Zyn
