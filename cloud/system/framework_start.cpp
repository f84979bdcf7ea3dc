#include "cloud/system/framework_start.h"

#include "cloud/base/file_system.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/locale_manager.h"
#include "cloud/system/package_handler.h"
#include "cloud/system/platform_runtime.h"
#include "cloud/system/virtual_file_system.h"

#include <string>

namespace Zyn {

namespace {

ITranslationTable* gFrameworkTable = nullptr;

// "resource://<host module>/<name>"; the host program has an empty host.
Url hostResource(const char* name, std::int32_t type)
{
    const std::uint64_t module = getHostModuleHandle();
    std::string text = "resource://";
    if (module != 0)
        text += std::to_string(module);
    text += "/";
    text += name;
    return Url(String(text.c_str()), type);
}

void forgetTable(LocaleManager& manager)
{
    if (gFrameworkTable == nullptr)
        return;
    manager.releaseTable(gFrameworkTable);
    gFrameworkTable->release();
    gFrameworkTable = nullptr;
}

}  // namespace

bool initializeFramework(bool start)
{
    return initializeFramework(start, LocaleManager::instance());
}

bool initializeFramework(bool start, LocaleManager& manager)
{
    if (!start) {
        forgetTable(manager);
        platformRuntime().uninitialize();
        return true;
    }
    platformRuntime().initialize();
    PackageHandler::instance();
    if (IStream* stream =
            VirtualFileSystem::instance().openStream(hostResource("localeinfo.xml", kUrlFile), kOpenRead, nullptr)) {
        manager.localeInfos().loadFrom(*stream);
        stream->release();
    }
    manager.initialize();

    ITranslationTable* table = nullptr;
    if (manager.loadTable(table, hostResource("translations.package", kUrlFile), "zynsystem", nullptr) != kResultOk)
        manager.loadLanguageFolder(table, hostResource("translations", kUrlFolder));
    forgetTable(manager);
    if (table != nullptr)
        table->retain();
    gFrameworkTable = table;
    return true;
}

ITranslationTable* getFrameworkTranslationTable()
{
    return gFrameworkTable;
}

}  // namespace Zyn
