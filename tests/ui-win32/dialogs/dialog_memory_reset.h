#pragma once
// Puts what the dialogs remember back to its first values, through the
// same calls the dialogs write it with.
#include "ui-products/ui_products.h"
#include "ui-win32/dialogs/qeldialogmemory.h"

inline void forgetDialogMemory()
{
    rememberArticulation(3);  // "Staccato"
    rememberTweak(ustring());
    rememberGoTo(Go_to_texts{});
    rememberRandomize(Randomize_settings{});
    rememberClearSpecial(initialSpecialFlags());
    rememberPartSetupTab(0);
    rememberPartSetupInstrument(defaultInstrumentLibrary(), 0);
}
