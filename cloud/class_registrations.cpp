#include "cloud/class_registrations.h"

#include "cloud/base/file_system.h"
#include "cloud/base/framework.h"
#include "cloud/base/framework_thread.h"
#include "cloud/base/kernel.h"
#include "cloud/base/library_statics.h"
#include "cloud/base/named_constants.h"
#include "cloud/base/translated_texts.h"
#include "cloud/class_table.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/file_utilities.h"
#include "cloud/io/storable_object.h"
#include "cloud/io/value_formatters.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/duktape_engine.h"
#include "cloud/start_hooks.h"
#include "cloud/system/deferred_write_stream.h"
#include "cloud/system/file_type_registry.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/system_information.h"
#include "cloud/system/value_formatters.h"
#include "cloud/system/virtual_file_system.h"

#include <array>
#include <new>

namespace Korvanta {

namespace {

struct LoadStep {
    void (*load)();
    void (*unload)();
};

Zyn::IStream* makeWriteBuffer(Zyn::IStream& target)
{
    return new (std::nothrow) Zyn::DeferredWriteStream(target);
}

void installServices()
{
    Zyn::setFileSystem(&Zyn::VirtualFileSystem::instance());
    Zyn::setFileTypeRegistry(&Zyn::FileTypeRegistry::instance());
    Zyn::FileUtilities::instance().setObjectReader(&Zyn::readStoredObject);
    Zyn::FileUtilities::instance().setWriteBufferMaker(&makeWriteBuffer);
    Zyn::setSystemInformation(&Zyn::SystemInformation::instance());
    // Looked up here, so that the framework's formatters and their registrations are linked in.
    Zyn::FormatterList::instance().load();
    Zyn::registerValueFormatters();
    Zyn::setLocaleManager(&Zyn::LocaleManager::instance());
    Zyn::FileUtilities::instance().setPackageUrlResolver(
        [](const Zyn::IUrl& url) -> Zyn::IUrl* { return Zyn::PackageHandler::instance().getPackageUrl(url); });
}

void removeServices()
{
    Zyn::FormatterList::instance().clear();
    Zyn::FileUtilities::instance().setPackageUrlResolver(nullptr);
    Zyn::setLocaleManager(nullptr);
    Zyn::setSystemInformation(nullptr);
    Zyn::FileUtilities::instance().setWriteBufferMaker(nullptr);
    Zyn::FileUtilities::instance().setObjectReader(nullptr);
    Zyn::setFileTypeRegistry(nullptr);
    Zyn::setFileSystem(nullptr);
}

void addHooks()
{
    Zyn::clearLibraryTexts();
    addFrameworkHooks();
    Zyn::allocateFrameworkThreadSlots();
}

void removeHooks()
{
    Zyn::clearLibraryTexts();
    Zyn::freeFrameworkThreadSlots();
    Zyn::releaseMainThreadObject();
}

Zyn::ClassConstantsProvider gClassConstants;

// The library's own class factory, which the framework start fills with the
// registered classes that carry a class ID.
void makeLibraryFactory()
{
    auto* factory = new (std::nothrow) Zyn::ClassFactory;
    if (factory == nullptr)
        return;
    factory->setAttributeProvider(&gClassConstants);
    Zyn::registerDuktapeEngine(*factory);
    Zyn::ClassFactory::setLibrary(factory);
    Zyn::Framework::setClassFactory(factory);
}

void releaseLibraryFactory()
{
    Zyn::Framework::setClassFactory(nullptr);
    if (Zyn::ClassFactory* factory = Zyn::ClassFactory::library())
        factory->release();
}

// The registrations go with the kernel, and the hooks it holds with them.
void unloadKernel()
{
    Zyn::Kernel::unload();
}

// The one order of the load; the unload runs it backwards. Each step in a line of its own.
constexpr std::array kSteps = {
    LoadStep{&registerClassTable, &unloadKernel},
    LoadStep{&Zyn::buildNamedConstants, &Zyn::releaseNamedConstants},
    LoadStep{&Zyn::resetTranslatedTexts, &Zyn::resetTranslatedTexts},
    LoadStep{&Zyn::buildBuiltInFileTypes, &Zyn::releaseBuiltInFileTypes},
    LoadStep{&installServices, &removeServices},
    LoadStep{&makeLibraryFactory, &releaseLibraryFactory},
    LoadStep{&addHooks, &removeHooks},
};

bool gLoaded = false;

}  // namespace

void loadCloudLibrary()
{
    if (gLoaded)
        return;
    gLoaded = true;
    for (const LoadStep& step : kSteps)
        step.load();
}

void unloadCloudLibrary()
{
    if (!gLoaded)
        return;
    gLoaded = false;
    for (auto at = kSteps.rbegin(); at != kSteps.rend(); ++at)
        at->unload();
}

}  // namespace Korvanta
