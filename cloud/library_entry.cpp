// KorvantaCloud's own file: the load hook and the exported functions.
#include "cloud/api/cloud_library_api.h"
#include "cloud/base/interning.h"
#include "cloud/base/signal_handler.h"
#include "cloud/class_registrations.h"
#include "cloud/service/cloud_library_manager.h"

namespace {

// Runs when the library is loaded, before any export can be called, and
// undoes the load when it is unloaded. The load's holders are trivially
// destructible, so the unload finds them whatever statics went before; the
// interned texts go last, once nothing of the load holds one.
struct LoadHook {
    LoadHook() { Korvanta::loadCloudLibrary(); }
    ~LoadHook()
    {
        Korvanta::unloadCloudLibrary();
        Zyn::releaseInterningTables();
    }
} gLoadHook;

}  // namespace

// The one manager, made on the first call.
extern "C" [[gnu::visibility("default")]] Korvanta::ICloudLibraryManager* GetCloudLibraryManager()
{
    return &Zyn::CloudLibraryManager::instance();
}

// The deferred queue tells the host when idle is wanted.
extern "C" [[gnu::visibility("default")]] void SetCloudLibraryIdleRequest(CloudLibraryIdleRequest request,
                                                                          void* context)
{
    Zyn::SignalHandler::instance().setIdleRequest(request, context);
}
