// The driver's page steps: where a system goes on the current page, a new
// (or reused) page with its texts and summary chords, and the layout's
// totals.
#include "score/pasteup/score_pasteup_pages.h"

#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/pasteup/score_pasteup_page_texts.h"
#include "score/pasteup/score_pasteup_system.h"
#include "score/queries/score_measure_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr Pasteup_page_constants kPagesConstants{50.0f, 100.0f, -25.0f, 30.0f, 15.0f};
constexpr Pasteup_page_constants kContinuousConstants{100.0f, 100.0f, 0.0f, 0.0f, 0.0f};
constexpr Pasteup_page_constants kScreenConstants{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// A share of the staff space: what scaling may leave above the least space.
constexpr float kSpaceRounding = 1e-4f;

// The strip's top margin, page units.
constexpr float kStripTopMargin = 32.0f;

struct Place {
    float gap = 0.0f;
    float top = 0.0f;
    float left = 0.0f;
};

Place placeOn(const Score_layout& layout, const Score_page& page, const Score_system& system)
{
    const bool user = system.m_has_user_fixed_system_distance;
    Place place;
    place.gap = layout.spaceSize() * (user ? system.m_user_fixed_system_distance : layout.m_system_spacing);
    place.top = page.nextSystemTop(place.gap, user);
    place.left = page.nextSystemX();
    return place;
}

void putAt(Score_system& system, const Place& place)
{
    system.moveTo(place.top);
    system.layoutFrames(place.left);
}

// The page's edges and margins for the run's next page origin.
void shapePage(const Pasteup_run& run, Score_page& page, std::int32_t v)
{
    const Score_layout& layout = run.layout;
    page.m_top = run.next_top;
    page.m_bottom = run.next_top - layout.m_page_height;
    page.m_left = run.next_left;
    page.m_right = run.next_left + layout.m_page_width;
    page.m_strip = run.continuous;
    page.m_page_index = v;
    page.m_page_number = v + 1;
    if (run.continuous)
        return;
    page.m_top_margin = v == 0 ? layout.m_first_page_margin : layout.m_top_margin;
    page.m_bottom_margin = layout.m_bottom_margin;
    page.m_left_margin = layout.m_left_margin;
}

// The shown staves from first on, by index.
std::vector<std::uint32_t> shownStavesFrom(const Score_system& system, std::uint32_t first)
{
    std::vector<std::uint32_t> shown;
    for (std::uint32_t i = first; i < system.m_staves.size(); ++i)
        if (!system.m_staves[i].m_is_hidden)
            shown.push_back(i);
    return shown;
}

// How many of the shown staves end above floor, never less than one.
std::size_t fittingCount(const Score_system& system, const std::vector<std::uint32_t>& shown, float floor)
{
    std::size_t keep = 1;
    while (keep < shown.size() && system.staffBottom(shown[keep]) >= floor)
        ++keep;
    return keep;
}

// The greatest count up to keep that does not part a part's staves, or keep
// itself when every such cut would.
std::size_t atPartEdge(const Score_system& system, const std::vector<std::uint32_t>& shown, std::size_t keep)
{
    for (std::size_t n = keep; n >= 1 && n < shown.size(); --n)
        if (system.m_staves[shown[n - 1]].m_part_id != system.m_staves[shown[n]].m_part_id)
            return n;
    return keep;
}

}  // namespace

Pasteup_page_constants pageConstants(std::uint32_t page_mode)
{
    switch (page_mode) {
    case kPageModeContinuous:
        return kContinuousConstants;
    case kPageModeScreen:
        return kScreenConstants;
    default:
        return kPagesConstants;
    }
}

Pasteup_run::Pasteup_run(Score_document& document_, Score_layout& layout_, Canvas_output& canvas_)
    : document(document_), layout(layout_), canvas(canvas_), constants(pageConstants(layout_.m_page_mode)),
      continuous(layout_.isContinuous()), next_top(constants.first_top), next_left(constants.first_left)
{}

void setNextPageOrigin(Pasteup_run& run, const Score_page& page)
{
    if (run.layout.isPagesDown())
        run.next_top = page.m_bottom - run.constants.page_gap;
    else
        run.next_left = page.m_right + run.constants.page_gap;
}

bool placeOnCurrentPage(Pasteup_run& run, Score_system& system)
{
    Score_layout& layout = run.layout;
    if (run.current_page < 0 || static_cast<std::size_t>(run.current_page) >= layout.m_pages.size())
        return false;
    const Score_page& page = layout.m_pages[static_cast<std::size_t>(run.current_page)];
    const Place place = placeOn(layout, page, system);
    if (page.hasSystems() && !run.continuous) {
        const float room = place.top - page.contentBottom();
        const bool fits = system.m_bounds.top - system.m_bounds.bottom <= room || layout.isScreenMode();
        const auto first = static_cast<std::uint32_t>(std::max(0, system.m_first_marker));
        if (!fits || forcedBreakAt(run.document.metapart(), first, layout) == kForceBreakPage)
            return false;
    }
    putAt(system, place);
    return true;
}

void placeOnNewPage(Pasteup_run& run, std::int32_t v, Score_system& system)
{
    Score_layout& layout = run.layout;
    std::vector<Score_page>& pages = layout.m_pages;
    const auto index = static_cast<std::size_t>(v);
    if (index >= pages.size()) {
        pages.resize(index + 1);
        pages[index].reset();
    }
    Score_page& page = pages[index];
    // A reused page takes the run's geometry again: the page size or the
    // margins may have changed since it was made.
    shapePage(run, page, v);
    if (run.continuous) {
        const Score_rect_bounds& header = layout.continuousHeaderSystem().m_bounds;
        page.m_left_margin = layout.spaceSize() + (header.right - header.left);
        page.m_top_margin = kStripTopMargin;
    }
    page.m_systems.clear();
    if (!run.continuous) {
        pasteupPageTexts(run.params, run.document, run.canvas, layout, page);
        pasteupSummaryChords(run.params, run.document, run.canvas, layout, page);
    }
    setNextPageOrigin(run, page);
    putAt(system, placeOn(layout, page, system));
    run.current_page = v;
}

void arrangeBuiltSystem(Pasteup_run& run, Score_system& system)
{
    system.resetVertical();
    system.layoutFrames(0.0f);
    system.arrange(&run.canvas, run.layout);
    system.computeFullBounds(&run.canvas, run.layout);
}

bool splitsTallSystems(const Score_layout& layout)
{
    // Scaling by a factor leaves the space within a rounding of the least.
    return layout.isPagesDown() && layout.m_space_height <= kLeastStaffSpace * (1.0f + kSpaceRounding);
}

bool windowStopsShort(const Score_pasteup_params& params, const Score_system& system)
{
    const std::uint64_t end = std::uint64_t{params.m_staff_window_first} + params.m_staff_window_count;
    return params.m_staff_window_count != 0 && end < system.m_staves.size();
}

void rebuildWithWindow(Pasteup_run& run, Score_system& system, std::uint32_t window_first, std::uint32_t count,
                       std::uint32_t system_index)
{
    const std::uint32_t first_marker = run.params.m_first_marker;
    run.params.setStaffWindow(window_first, count);
    run.params.startAt(first_marker);
    system.clear();
    pasteupSystem(run.params, run.document, run.canvas, run.layout, system, run.meta_lists, system_index, run.reuse);
    arrangeBuiltSystem(run, system);
}

std::uint32_t splitAtPageFoot(Pasteup_run& run, Score_system& system, std::uint32_t window_first,
                              std::uint32_t system_index)
{
    Score_layout& layout = run.layout;
    if (!splitsTallSystems(layout) || run.current_page < 0 ||
        static_cast<std::size_t>(run.current_page) >= layout.m_pages.size())
        return 0;
    const Score_page& page = layout.m_pages[static_cast<std::size_t>(run.current_page)];
    const float floor = page.contentBottom();
    std::vector<std::uint32_t> shown = shownStavesFrom(system, window_first);
    std::size_t fitting = fittingCount(system, shown, floor);
    // A window short of the last staff decides the cut only when a shown
    // staff past the first one below the foot is in it, and when its resting
    // staves are not shown for want of others: else it grows, up to the last.
    while (windowStopsShort(run.params, system) &&
           (system.m_bounds.bottom >= floor || fitting + 1 >= shown.size() || run.params.m_window_shows_resting)) {
        const std::uint32_t count = run.params.m_staff_window_count;
        rebuildWithWindow(run, system, window_first, count > kToLastStaff / 2 ? kToLastStaff : count * 2, system_index);
        putAt(system, placeOn(layout, page, system));
        shown = shownStavesFrom(system, window_first);
        fitting = fittingCount(system, shown, floor);
    }
    if (system.m_bounds.bottom >= floor)
        return 0;
    std::size_t keep = atPartEdge(system, shown, fitting);
    if (keep >= shown.size())
        return 0;
    // Built again rather than cut: the shown staves' barlines, braces,
    // brackets and connectors are then those of the staves it keeps, while
    // the hidden ones still give the measures and their widths.
    for (;;) {
        const std::uint32_t next = shown[keep - 1] + 1;
        rebuildWithWindow(run, system, window_first, next - window_first, system_index);
        putAt(system, placeOn(layout, page, system));
        if (system.m_bounds.bottom >= floor || keep == 1)
            return next;
        --keep;
    }
}

void storeRunTotals(Pasteup_run& run)
{
    Score_layout& layout = run.layout;
    if (run.continuous) {
        if (!run.recompute_totals)
            return;
        layout.m_total_height = std::fabs(run.lowest) + run.constants.y_margin;
        layout.m_total_width = std::fabs(run.rightmost) + run.constants.x_margin;
        return;
    }
    float lowest = 0.0f;
    float rightmost = run.rightmost;
    for (Score_page& page : layout.m_pages) {
        if (layout.isPagesAcross())
            page.updateOverflow();
        else
            page.m_overflow = 0.0f;
        lowest = std::min(lowest, page.m_bottom - page.m_overflow);
        rightmost = std::max(rightmost, page.m_right);
    }
    if (layout.isScreenMode()) {
        lowest = 0.0f;
        for (const Score_system& system : layout.m_systems)
            lowest = std::min(lowest, system.m_bounds.bottom);
    }
    layout.m_total_height = std::fabs(lowest) + run.constants.y_margin;
    layout.m_total_width = std::fabs(rightmost) + run.constants.x_margin;
}

void storeCleanTotals(Score_layout& layout)
{
    const Pasteup_page_constants constants = pageConstants(layout.m_page_mode);
    float height = 0.0f;
    float width = 0.0f;
    if (layout.isContinuous()) {
        for (const Score_system& system : layout.m_systems) {
            height = std::max(height, std::fabs(system.m_bounds.bottom));
            width = std::max(width, std::fabs(system.m_bounds.right));
        }
    } else {
        for (const Score_page& page : layout.m_pages) {
            height = std::max(height, std::fabs(page.m_bottom - page.m_overflow));
            width = std::max(width, std::fabs(page.m_right));
        }
        if (layout.isScreenMode()) {
            height = 0.0f;
            for (const Score_system& system : layout.m_systems)
                height = std::max(height, std::fabs(system.m_bounds.bottom));
        }
    }
    layout.m_total_height = height + constants.y_margin;
    layout.m_total_width = width + constants.x_margin;
}
