// The driver's page steps: where a system goes on the current page, a new
// (or reused) page with its texts and summary chords, and the layout's
// totals.
#include "score/pasteup/score_pasteup_pages.h"

#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_page_texts.h"
#include "score/queries/score_measure_queries.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Pasteup_page_constants kPagesConstants{50.0f, 100.0f, -25.0f, 30.0f, 15.0f};
constexpr Pasteup_page_constants kContinuousConstants{100.0f, 100.0f, 0.0f, 0.0f, 0.0f};
constexpr Pasteup_page_constants kScreenConstants{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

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
    : document(document_),
      layout(layout_),
      canvas(canvas_),
      constants(pageConstants(layout_.m_page_mode)),
      continuous(layout_.isContinuous()),
      next_top(constants.first_top),
      next_left(constants.first_left)
{
}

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
