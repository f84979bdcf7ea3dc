#pragma once
// What one run of the paste-up driver keeps while it places systems: the
// fixed numbers of the page mode, the current page and where the next page
// goes, and the page steps (placement, a new page, the totals). Internal to
// the driver; caller's thread, under the layout's lock.

#include "score/document/score_meta_lists.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_reuse.h"

#include <cstdint>

class Canvas_output;
class Score_document;
class Score_layout;
struct Score_page;
struct Score_system;

// Page units.
struct Pasteup_page_constants {
    float x_margin = 0.0f;
    float y_margin = 0.0f;
    float first_top = 0.0f;
    float first_left = 0.0f;
    float page_gap = 0.0f;
};

Pasteup_page_constants pageConstants(std::uint32_t page_mode);

struct Pasteup_run {
    Pasteup_run(Score_document& document, Score_layout& layout, Canvas_output& canvas);

    Score_document& document;
    Score_layout& layout;
    Canvas_output& canvas;
    Pasteup_page_constants constants;
    bool continuous = false;
    // -1 while there is none.
    std::int32_t current_page = -1;
    float next_top = 0.0f;
    float next_left = 0.0f;
    float lowest = 0.0f;
    float rightmost = 0.0f;
    bool recompute_totals = true;
    Score_meta_lists meta_lists;
    Score_pasteup_params params;
    // The measures of the system that the pages carry on.
    Score_pasteup_reuse reuse;
};

// The origin of the page after this one: below it when paging down, beside
// it otherwise.
void setNextPageOrigin(Pasteup_run& run, const Score_page& page);

// Puts the system on the current page when it may go there (always on a page
// without systems); false when it needs a new page: it does not fit, or a
// "Force break" of Page stands at its first measure (not on the strip).
bool placeOnCurrentPage(Pasteup_run& run, Score_system& system);

// Reuses or appends page index v, fills its texts and puts the system at its
// top; the page becomes the current one.
void placeOnNewPage(Pasteup_run& run, std::int32_t v, Score_system& system);

// The vertical geometry of a system just built (part of the driver's step
// after the system paste-up): frames from x 0, levels, staves, bounds.
void arrangeBuiltSystem(Pasteup_run& run, Score_system& system);

// Paging down, pages show nothing past their foot: a system taller than its
// page gets smaller staves first (fitStavesToPages), and once they are at
// the least staff space it carries on with its remaining staves on the next
// page.
bool splitsTallSystems(const Score_layout& layout);

// The staff window of a system that carries on the staves of the one before:
// from its first staff to the last.
constexpr std::uint32_t kToLastStaff = UINT32_MAX;

// The params' staff window ends before the system's last staff.
bool windowStopsShort(const Score_pasteup_params& params, const Score_system& system);

// Builds the system again with the staff window (window_first, count) and
// arranges it (not placed).
void rebuildWithWindow(Pasteup_run& run, Score_system& system, std::uint32_t window_first, std::uint32_t count,
                       std::uint32_t system_index);

// For a system just built with its staves from window_first on and put
// first on the current page: when shown staves reach below the page's
// content, the system is built again with only the staves that fit (at least
// one shown staff; at a part's edge where one is) and put back. Returns the
// index of the staff the next system carries on from, 0 when none is left.
// A window that stops short of the last staff is first widened until it
// holds the cut.
std::uint32_t splitAtPageFoot(Pasteup_run& run, Score_system& system, std::uint32_t window_first,
                              std::uint32_t system_index);

// The totals after a run in a page mode, or after the strip was aligned.
void storeRunTotals(Pasteup_run& run);
// The totals when nothing was dirty.
void storeCleanTotals(Score_layout& layout);
