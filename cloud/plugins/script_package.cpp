#include "cloud/plugins/script_package.h"

#include "cloud/base/attributes.h"
#include "cloud/base/kernel.h"
#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/archive_handler.h"
#include "cloud/io/package_info.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_class_factory.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/plugins/scripting_manager.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/package_handler.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// A folder package's files as a package's file access.
class PackageFiles final : public Unknown, public IPackageFile, public IPackageFileSystem {
public:
    explicit PackageFiles(FolderPackage& package) : m_package(package) { m_package.retain(); }
    ~PackageFiles() override { m_package.release(); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (iid == kIidPackageFile) {
            retain();
            *object = static_cast<IPackageFile*>(this);
            return kResultOk;
        }
        if (iid == kIidPackageFileSystem) {
            retain();
            *object = static_cast<IPackageFileSystem*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    IPackageFileSystem* getFileSystem() override { return this; }
    IStream* openStream(const IUrl& url, std::int32_t mode) override
    {
        IFileSystem* files = m_package.getRootFileSystem();
        return files != nullptr ? files->openStream(url, mode, nullptr) : nullptr;
    }

private:
    FolderPackage& m_package;
};

// The class factory the executable script's "ZynGetClassFactory" gives.
IClassFactory* factoryFromScript(IUnknown* executable, ScriptUplink& uplink)
{
    IScriptObject* script = nullptr;
    if (executable->queryInterface(kIidScriptObject, reinterpret_cast<void**>(&script)) != kResultOk)
        return nullptr;
    Variant argument;
    argument.setObject(static_cast<IScriptObject*>(&uplink));
    Message message("ZynGetClassFactory", argument);
    Variant result;
    const bool called = script->invokeMethod(result, message);
    script->release();
    if (!called || result.kind() != Variant::kObject || result.objectValue() == nullptr)
        return nullptr;
    void* factory = nullptr;
    if (result.objectValue()->queryInterface(kIidClassFactory, &factory) == kResultOk)
        return static_cast<IClassFactory*>(factory);
    // A script's own object stands in through a stub.
    if (StubRegistry::instance().createStub(kIidClassFactory, result.objectValue(), &factory) == kResultOk)
        return static_cast<IClassFactory*>(factory);
    return nullptr;
}

}  // namespace

IUnknown* runPackageScript(IPackageFileSystem& files, IUnknown* package, const String& path, const String& packageId)
{
    Url location;
    location.setPath(path, kUrlFile);
    IStream* stream = files.openStream(location, kOpenRead | kOpenShareRead);
    if (stream == nullptr)
        return nullptr;
    ScriptingManager& manager = ScriptingManager::instance();
    IScript* script = manager.loadScriptFromStream(*stream, path, packageId, package);
    stream->release();
    if (script == nullptr)
        return nullptr;
    IUnknown* object = manager.executeScript(*script);
    script->release();
    return object;
}

MetaClass& ScriptUplink::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), nullptr, "ScriptUplink", nullptr);
    return record;
}

const MetaClass& ScriptUplink::metaClass()
{
    return metaClassRecord();
}

const MetaClass& ScriptUplink::getMetaClass() const
{
    return metaClassRecord();
}

ScriptUplink::ScriptUplink(PackageInfo& info, const IUrl& packageUrl) : m_info(&info), m_url(packageUrl)
{
    m_info->retain();
}

ScriptUplink::~ScriptUplink()
{
    m_info->release();
}

bool ScriptUplink::getProperty(Variant& value, const char* name)
{
    if (name == nullptr)
        return false;
    if (std::strcmp(name, "path") == 0) {
        value.setObject(&m_url);
        return true;
    }
    if (std::strcmp(name, "packageInfo") == 0) {
        value.setObject(m_info);
        return true;
    }
    return false;
}

ScriptCodeResource::ScriptCodeResource(IClassFactory* factory, FolderPackage* package, ScriptUplink* uplink,
                                       IUnknown* executable)
    : CodeResource(factory), m_package(package), m_uplink(uplink), m_executable(executable)
{
    m_uplink->setCodeResource(this);
}

ScriptCodeResource::~ScriptCodeResource()
{
    ScriptingManager* manager = ScriptingManager::existing();
    if (manager != nullptr && manager->isStarted()) {
        releaseFactory();
    } else {
        // Their engines are gone: releasing them would call into nothing.
        if (m_factory != nullptr || m_executable != nullptr)
            reportWarning("Detected Scripting Leak!\n");
        m_factory = nullptr;
        m_executable = nullptr;
    }
    if (m_executable != nullptr) {
        m_executable->release();
        m_executable = nullptr;
    }
    m_uplink->setCodeResource(nullptr);
    m_uplink->release();
    if (m_translations != nullptr) {
        LocaleManager::instance().releaseTable(m_translations);
        m_translations = nullptr;
    }
    if (m_package != nullptr) {
        PackageHandler::instance().unmountPackage(m_package);
        m_package->release();
    }
    if (manager != nullptr)
        manager->collectGarbage(true);
}

void ScriptCodeResource::loadTranslations()
{
    const String packageId = m_uplink->info().getString("Package:ID");
    const String file = m_uplink->info().getString("Package:TranslationFile");
    if (packageId.isEmpty() || file.isEmpty())
        return;
    CString name;
    name.appendString(packageId, kEncodingAscii);
    const Url url = Url::package(packageId, file, kUrlFile);
    if (LocaleManager::instance().loadTable(m_translations, url, name.chars(), nullptr) != kResultOk)
        reportWarning("Failed to load Translation Table of %s!\n", name.chars());
}

IAttributeList* ScriptCodeResource::getMetaInfo()
{
    return &m_uplink->info();
}

bool ScriptCodeResource::getPath(IUrl& url)
{
    url.assign(m_uplink->packageUrl());
    return true;
}

ScriptCodeLoader& ScriptCodeLoader::instance()
{
    static ScriptCodeLoader* loader = [] {
        auto* made = new ScriptCodeLoader;
        Kernel::instance().addObjectToRelease(made, true);
        return made;
    }();
    return *loader;
}

Result ScriptCodeLoader::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidCodeResourceLoader) {
        retain();
        *object = static_cast<ICodeResourceLoader*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

bool ScriptCodeLoader::isCodeResource(const IUrl& url)
{
    return PackageHandler::instance().isPackage(url);
}

Result ScriptCodeLoader::createCodeResource(ICodeResource*& resource, const IUrl& url)
{
    resource = nullptr;
    // Script packages run unchecked: only from the folders code modules may come from.
    if (!PlugInManager::instance().isTrusted(url, url.getType() == kUrlFolder))
        return kResultFailed;
    PackageHandler& packages = PackageHandler::instance();
    FolderPackage* package = packages.openPackage(url);
    if (package == nullptr)
        return kResultFailed;
    auto* files = new (std::nothrow) PackageFiles(*package);
    auto* info = static_cast<PackageInfo*>(newPackageInfo());
    const auto fail = [&](IClassFactory* factory) {
        if (factory != nullptr)
            factory->release();
        if (info != nullptr)
            info->release();
        if (files != nullptr)
            files->release();
        package->release();
        return kResultFailed;
    };
    if (files == nullptr || info == nullptr || !info->loadFrom(*files))
        return fail(nullptr);
    const String packageId = info->getString("Package:ID");
    if (packageId.isEmpty())
        return fail(nullptr);

    Url packageUrl(url);
    String fileName;
    packageUrl.getName(fileName, true);
    if (fileName.view() == String("metainfo.xml").view())
        packageUrl.ascend();
    auto* uplink = new (std::nothrow) ScriptUplink(*info, packageUrl);
    if (uplink == nullptr)
        return fail(nullptr);

    IClassFactory* factory = nullptr;
    IUnknown* executable = nullptr;
    const String executablePath = info->getString("CodeResource:Executable");
    bool fallBack = executablePath.isEmpty();
    if (!fallBack) {
        executable = runPackageScript(*files, static_cast<IPackageFile*>(files), executablePath, packageId);
        if (executable != nullptr)
            factory = factoryFromScript(executable, *uplink);
        else
            fallBack = true;
    }
    if (fallBack) {
        if (ScriptClassFactory* fromFile = ScriptClassFactory::createFromPackage(files, uplink->asUnknown()))
            factory = fromFile;
    }
    if (factory == nullptr || packages.mountPackage(package, packageId, 0) != kResultOk) {
        if (executable != nullptr)
            executable->release();
        uplink->release();
        return fail(factory);
    }
    info->release();
    files->release();
    auto* made = new (std::nothrow) ScriptCodeResource(factory, package, uplink, executable);
    if (made == nullptr) {
        packages.unmountPackage(package);
        if (executable != nullptr)
            executable->release();
        uplink->release();
        factory->release();
        package->release();
        return kResultFailed;
    }
    made->loadTranslations();
    resource = made;
    return kResultOk;
}

}  // namespace Zyn
