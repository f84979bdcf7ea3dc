// The caret's paste destinations, registered with the screen drawing.
#include "ui/entry/ui_paste_destinations.h"

#include "ui/entry/ui_clipboard_set.h"
#include "ui/geometry/ui_cursor_draw.h"

#include <mutex>

void pasteStaffIndexes(Score_document& document, Score_layout& layout, const UI_state& state,
                       std::vector<std::uint32_t>& staves)
{
    staves.clear();
    // A paste of another window may hold the set for a while: this drawing
    // then shows no marks rather than wait for it.
    std::unique_lock<std::mutex> lock(UI_clipboard_set::globalLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    UI_clipboard_set& set = UI_clipboard_set::global();
    set.assignPasteTargets(document, layout, state);
    set.destinationStaffIndexes(staves);
}

void registerPasteDestinations()
{
    setPasteStaffLister(&pasteStaffIndexes);
}
