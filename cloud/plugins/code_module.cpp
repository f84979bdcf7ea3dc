#include "cloud/plugins/code_module.h"

#include "cloud/base/cstring.h"
#include "cloud/base/kernel.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/warning_output.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/system/executable_loader.h"
#include "cloud/system/file_type_registry.h"

#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

// The built-in type of code modules.
constexpr std::int32_t kCodeModuleFileTypeNumber = 9;

NativeCodeLoader* gNativeLoader = nullptr;

// The file's POSIX path, which names it here as the path text does elsewhere.
std::string modulePath(const IUrl& url)
{
    char buffer[4096] = {};
    if (!url.toPosixPath(buffer, static_cast<std::int32_t>(sizeof buffer)))
        return std::string();
    return buffer;
}

}  // namespace

// CodeResourceLoader ---------------------------------------------------------

Object* newCodeResourceLoader()
{
    return new (std::nothrow) CodeResourceLoader;
}

MetaClass& CodeResourceLoader::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newCodeResourceLoader, "CodeResourceLoader", nullptr);
    return record;
}

const MetaClass& CodeResourceLoader::metaClass()
{
    return metaClassRecord();
}

const MetaClass& CodeResourceLoader::getMetaClass() const
{
    return metaClassRecord();
}

Result CodeResourceLoader::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidCodeResourceLoader) {
        retain();
        *object = static_cast<ICodeResourceLoader*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Result CodeResourceLoader::createCodeResource(ICodeResource*& resource, const IUrl&)
{
    resource = nullptr;
    return kResultNotImplemented;
}

// NativeCodeLoader -----------------------------------------------------------

NativeCodeLoader::~NativeCodeLoader()
{
    if (gNativeLoader == this)
        gNativeLoader = nullptr;
}

NativeCodeLoader& NativeCodeLoader::instance()
{
    if (gNativeLoader == nullptr) {
        gNativeLoader = new NativeCodeLoader;
        Kernel::instance().addObjectToRelease(gNativeLoader, true);
    }
    return *gNativeLoader;
}

bool NativeCodeLoader::isCodeResource(const IUrl& url)
{
    const FileType type = FileTypeRegistry::instance().getFileType(kCodeModuleFileTypeNumber);
    const String& extension = url.getFileType().extension;
    return !type.extension.isEmpty() && extension.compare(type.extension, kCompareIgnoreCase) == 0;
}

Result NativeCodeLoader::createCodeResource(ICodeResource*& resource, const IUrl& url)
{
    resource = nullptr;
    IExecutableImage* image = nullptr;
    const Result loaded = System::instance().loadImage(url, image);
    if (loaded != kResultOk || image == nullptr)
        return loaded != kResultOk ? loaded : kResultFailed;
    auto* native = new NativeCodeResource(image);
    if (!native->callMain())
        reportWarning("ZynModuleMain failed \n");
    else
        native->fetchFactory();
    if (native->getClassFactory() == nullptr) {
        reportWarning("Could not get Class Factory for %s\n", modulePath(url).c_str());
        native->release();
        return kResultFailed;
    }
    resource = native;
    return kResultOk;
}

// NativeCodeResource ---------------------------------------------------------

NativeCodeResource::NativeCodeResource(IExecutableImage* image) : m_image(image) {}

NativeCodeResource::~NativeCodeResource()
{
    try {
        releaseFactory();
    } catch (...) {
    }
    try {
        if (auto main = reinterpret_cast<ZynModuleMainFunction>(m_image->getFunctionPointer("ZynModuleMain")))
            main(m_image->getNativeHandle(), kModuleUnloading);
    } catch (...) {
    }
    m_image->release();
}

bool NativeCodeResource::callMain()
{
    auto main = reinterpret_cast<ZynModuleMainFunction>(m_image->getFunctionPointer("ZynModuleMain"));
    if (main == nullptr)
        return true;
    try {
        return main(m_image->getNativeHandle(), kModuleLoaded);
    } catch (...) {
        // The call ends here; the module goes on as if it had answered.
        return true;
    }
}

bool NativeCodeResource::fetchFactory()
{
    auto get = reinterpret_cast<ZynGetClassFactoryFunction>(m_image->getFunctionPointer("ZynGetClassFactory"));
    if (get == nullptr)
        return false;
    try {
        m_factory = get();
    } catch (...) {
        m_factory = nullptr;
    }
    return m_factory != nullptr;
}

Result NativeCodeResource::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidExecutableImage)
        return m_image->queryInterface(iid, object);
    return CodeResource::queryInterface(iid, object);
}

IAttributeList* NativeCodeResource::getMetaInfo()
{
    Attributes* info = m_image->getMetaInfo();
    return info;
}

bool NativeCodeResource::getPath(IUrl& url)
{
    return m_image->getPath(url);
}

// Module ---------------------------------------------------------------------

Module::Module(const IUrl* url)
{
    if (url != nullptr)
        m_url.assign(*url);
}

MetaClass& Module::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), nullptr, "Module", nullptr);
    return record;
}

const MetaClass& Module::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Module::getMetaClass() const
{
    return metaClassRecord();
}

void Module::unloadModule()
{
    if (!isLoaded())
        return;
    onUnload();
    unload();
}

bool Module::equals(const Object& other) const
{
    if (const auto* module = dynamic_cast<const Module*>(&other))
        return module->m_url.isEqualUrl(m_url, true);
    return this == &other;
}

// NativeModule ---------------------------------------------------------------

Object* newNativeModule()
{
    return new (std::nothrow) NativeModule;
}

MetaClass& NativeModule::metaClassRecord()
{
    static MetaClass record(&Module::metaClass(), &newNativeModule, "NativeModule", nullptr);
    return record;
}

const MetaClass& NativeModule::metaClass()
{
    return metaClassRecord();
}

const MetaClass& NativeModule::getMetaClass() const
{
    return metaClassRecord();
}

NativeModule::~NativeModule()
{
    if (m_library != nullptr && isLoaded()) {
        onUnload();
        unload();
    }
}

bool NativeModule::load()
{
    if (m_library != nullptr)
        return true;
    IExecutableImage* image = nullptr;
    if (System::instance().loadImage(m_url, image) != kResultOk || image == nullptr)
        return false;
    m_library = image;
    return true;
}

void NativeModule::unload()
{
    if (m_library != nullptr)
        m_library->release();
    m_library = nullptr;
}

// CodeModule -----------------------------------------------------------------

Object* newCodeModule()
{
    return new (std::nothrow) CodeModule;
}

CodeModule::CodeModule(const IUrl* url, ICodeResourceLoader* loader) : Module(url), m_loader(loader)
{
    if (m_loader != nullptr)
        m_loader->retain();
}

CodeModule::~CodeModule()
{
    unloadModule();
    if (m_loader != nullptr)
        m_loader->release();
}

MetaClass& CodeModule::metaClassRecord()
{
    static MetaClass record(&Module::metaClass(), &newCodeModule, "CodeModule", nullptr);
    return record;
}

const MetaClass& CodeModule::metaClass()
{
    return metaClassRecord();
}

const MetaClass& CodeModule::getMetaClass() const
{
    return metaClassRecord();
}

Result CodeModule::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidCodeResource) {
        retain();
        *object = static_cast<ICodeResource*>(this);
        return kResultOk;
    }
    if (iid == kIidExecutableImage) {
        if (m_resource == nullptr) {
            *object = nullptr;
            return kResultNoInterface;
        }
        return m_resource->queryInterface(iid, object);
    }
    return Object::queryInterface(iid, object);
}

ICodeResourceLoader& CodeModule::loader() const
{
    if (m_loader != nullptr)
        return *m_loader;
    return NativeCodeLoader::instance();
}

PlugInManager* CodeModule::registry() const
{
    return m_registry != nullptr ? m_registry : PlugInManager::existing();
}

const char* CodeModule::getType()
{
    return loader().getCodeResourceType();
}

IClassFactory* CodeModule::getClassFactory()
{
    if (!isLoaded() && load() && !isUsable())
        unloadModule();
    return m_resource != nullptr ? m_resource->getClassFactory() : nullptr;
}

IAttributeList* CodeModule::getMetaInfo()
{
    return m_resource != nullptr ? m_resource->getMetaInfo() : nullptr;
}

bool CodeModule::getPath(IUrl& url)
{
    return m_resource != nullptr && m_resource->getPath(url);
}

bool CodeModule::load()
{
    if (m_resource != nullptr)
        return true;
    ICodeResource* resource = nullptr;
    loader().createCodeResource(resource, m_url);
    if (resource == nullptr)
        return false;
    m_resource = resource;
    if (PlugInManager* manager = registry())
        manager->tellLoaded(resource);
    return true;
}

void CodeModule::unload()
{
    if (m_resource == nullptr)
        return;
    if (PlugInManager* manager = registry())
        manager->tellUnloading(m_resource);
    ICodeResource* resource = m_resource;
    m_resource = nullptr;
    resource->release();
}

void CodeModule::tryUnload(bool force)
{
    if (m_instances.load() != 0)
        return;
    PlugInManager* manager = registry();
    if (!force && manager != nullptr && std::strcmp(getType(), "Script") != 0) {
        manager->scheduleUnload(this);
        return;
    }
    unloadModule();
}

void CodeModule::forceUnload()
{
    const std::int32_t left = m_instances.load();
    if (left == 0)
        return;
    String name;
    m_url.getName(name, true);
    CString bytes;
    bytes.appendString(name, kEncodingAscii);
    reportWarning("Forcing unload of %s, %d instances left\n", bytes.chars(), static_cast<int>(left));
    unloadModule();
    m_instances.store(0);
}

}  // namespace Zyn
