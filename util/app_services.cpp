#include "util/app_services.h"

#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/app_thread_win.h"
#include "util/util_localization.h"

#include <atomic>
#include <cerrno>

namespace {

// Answers until the application object registers itself.
class Stand_in_services final : public App_services {
public:
    ustring applicationTitle() const override { return u"Scrivo"; }
    Window_handle mainWindow() const override { return kNoWindow; }
    void postToAllWindows(std::uint32_t, std::uint64_t, std::int64_t) override {}
    bool runElevatedCommands(std::vector<ustring> pieces, ustring& errorText) override
    {
        if (pieces.empty()) {
            errorText = translate(u"Nothing was given for the command line.", __FILE__);
            return false;
        }
        // Nothing can run them before the application registers its runner.
        ustring text = translate(u"The elevated command could not run: %1%.", __FILE__);
        // Three units are replaced, the length of %1%; a translation without the placeholder is
        // used as it stands.
        const std::size_t at = text.find(u"%1%");
        if (at != ustring::npos)
            text.replace(at, 3, systemErrorText(ENOSYS));
        errorText = text;
        return false;
    }
    void openFileFilters(unit_vector& out) const override { out = wideToUnits(kFullProductOpenPatterns); }
    ustring programFolder() const override { return appDataFolder(); }
    ustring supportFolder() const override { return appDataFolder(); }
    ustring userDataFolder() const override { return {}; }
};

Stand_in_services g_standInServices;
std::atomic<App_services*> g_appServices{nullptr};

}  // namespace

void setAppServices(App_services* services)
{
    // Release pairs with the acquire in appServices(): a thread that sees the pointer also sees
    // the finished object behind it.
    g_appServices.store(services, std::memory_order_release);
}

App_services& appServices()
{
    App_services* services = g_appServices.load(std::memory_order_acquire);
    return services != nullptr ? *services : g_standInServices;
}
