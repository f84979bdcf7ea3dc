#include "cloud/start_hooks.h"

#include "cloud/base/framework_thread.h"
#include "cloud/base/kernel.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/thread_slots.h"
#include "cloud/base/translated_texts.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/plugins/plugin_manager.h"
#include "cloud/plugins/script_stubs.h"
#include "cloud/service/service_client.h"
#include "cloud/service/web_api_v1.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/system_information.h"

#include <mutex>

namespace Korvanta {

namespace {

// The framework's thread records: their slot and the lock that guards them.
std::mutex gThreadRecordsLock;
std::uint32_t gThreadRecordsSlot = platform::kInvalidTlsSlot;

bool startThreads()
{
    const std::lock_guard<std::mutex> hold(gThreadRecordsLock);
    if (gThreadRecordsSlot == platform::kInvalidTlsSlot)
        gThreadRecordsSlot = Zyn::allocateThreadSlot(nullptr);
    Zyn::Threads::registerMainThread();
    Zyn::mainThreadObject();
    // The system-information singletons join here when they are built.
    Zyn::setSystemInformation(&Zyn::SystemInformation::instance());
    return true;
}

void stopThreads()
{
    const std::lock_guard<std::mutex> hold(gThreadRecordsLock);
    Zyn::unlistMainThreadObject();
    Zyn::cleanupThreadSlots();
    Zyn::Threads::unregisterMainThread();
    if (gThreadRecordsSlot != platform::kInvalidTlsSlot)
        Zyn::freeThreadSlot(gThreadRecordsSlot);
    gThreadRecordsSlot = platform::kInvalidTlsSlot;
}

bool registerBuiltInFileTypes()
{
    Zyn::FileTypeRegistry& registry = Zyn::FileTypeRegistry::instance();
    for (std::int32_t number = 1; number <= Zyn::kBuiltInFileTypeCount; ++number) {
        Zyn::FileType* type = Zyn::builtInFileType(number);
        if (type == nullptr)
            continue;
        type->description = Zyn::Texts::fileTypeDescriptions[number - 1].get();
        // Known from an earlier start: the description is set again.
        if (registry.registerFileType(*type) == Zyn::kResultFileTypeExists)
            registry.updateFileType(*type);
    }
    return true;
}

bool registerLanguagePackType()
{
    if (Zyn::FileType* type = Zyn::languagePackFileType())
        Zyn::FileTypeRegistry::instance().registerFileType(*type);
    return true;
}

bool translateLanguagePackType()
{
    if (Zyn::FileType* type = Zyn::languagePackFileType()) {
        type->description = Zyn::Texts::fileTypeLanguagePack.get();
        Zyn::FileTypeRegistry::instance().updateFileType(*type);
    }
    return true;
}

// Through the plug-in manager, which hands them to the script stub factory.
bool registerScriptStubs()
{
    Zyn::PlugInManager& manager = Zyn::PlugInManager::instance();
    for (const Zyn::StubClass& stub : Zyn::frameworkStubClasses())
        manager.registerStubClass(stub.iid, stub.name, stub.create);
    return true;
}

}  // namespace

void addFrameworkHooks()
{
    Zyn::Kernel& kernel = Zyn::Kernel::instance();
    // In registration order; the kernel orders them by level.
    kernel.addInitializer({&Zyn::addWebServiceProtocol, 800, "WebServiceProtocol"});
    kernel.addInitializer({&Zyn::installWebApiV1Keys, 100, "WebAPIV1Security"});
    kernel.addInitializer({&startThreads, 0, "Thread"});
    kernel.addInitializer({&registerBuiltInFileTypes, 1, "FileTypeRegistry"});
    kernel.addInitializer({&registerLanguagePackType, 0, "LanguagePack1"});
    kernel.addInitializer({&translateLanguagePackType, 20, "LanguagePack2"});
    kernel.addInitializer({&registerScriptStubs, 0, "StubFactory"});
    kernel.addTerminator({&Zyn::removeWebServiceProtocol, 800});
    kernel.addTerminator({&Zyn::removeWebApiV1Keys, 1000});
    kernel.addTerminator({&stopThreads, 0});
}

}  // namespace Korvanta
