/*
 * Fills the shared tables at start-up, saves the interface preferences at the end, and guards the
 * font set-up with one flag. That flag makes a repeated create or release do nothing:
 * createDirectWriteFactory() works when it turns the flag on, releaseDirectWriteFactory() when it
 * turns it off.
 */
#include "ui-win32/app_control/builtin_tables.h"

#include "app/app_startup.h"
#include "graphics/canvas_fonts.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "platform/graphics/gfx_typeface.h"
#include "score_tools/chord_library.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "ui-guis/palettes/ui_techniques_list.h"
#include "ui-interface/ui_interface.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/setup/ui_device_lists.h"

#include <atomic>

namespace {

std::atomic<bool> g_font_service{false};

}  // namespace

void loadBuiltinTables(const ustring& dataFolder, const ustring& userDataDir)
{
    startApplication(dataFolder);
    loadAllGlyphsets();
    UI_interface::s_glyphset_loader = loadGlyphset;
    registerDeviceListBuilders();
    (void)UI_instrument_list::builtin();
    (void)UI_instrument_list::legacy();
    loadTechniquesList();
    loadChordLibraries();
    loadSharedInterfacePreferences(userDataDir);
}

void saveInterfaceTables(const ustring& userDataDir)
{
    saveSharedInterfacePreferences(userDataDir);
}

void createDirectWriteFactory()
{
    // exchange returns the value from before the call, so true means that an earlier call did the
    // set-up.
    if (g_font_service.exchange(true))
        return;
    // The first font list reads the system's configuration and adds the
    // program's private fonts to it.
    (void)platform::gfx::installedFamilies();
}

void releaseDirectWriteFactory()
{
    if (g_font_service.exchange(false))
        clearPrivateTypefaces();
}

bool directWriteFactoryExists()
{
    // Reports the flag alone; it looks at no font.
    return g_font_service.load();
}
