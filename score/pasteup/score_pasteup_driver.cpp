// The paste-up driver: the system loop over the metapart's measures, the
// alignment of the continuous strip, and the continuous view's header.
#include "score/pasteup/score_pasteup_driver.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_header.h"
#include "score/pasteup/score_pasteup_pages.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_system.h"
#include "score/pasteup/score_pasteup_system_marks.h"
#include "score/values/score_pos.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

// Widths handed to the system paste-up on the strip and for its header.
constexpr float kStripWidth = 4000.0f;
constexpr float kContinuousHeaderWidth = 2000.0f;
// Room round the aligned strip, page units.
constexpr float kStripPad = 30.0f;

// A forward walk over the metapart's "Marker point" packets: the marker of
// the measure where the next system starts.
class Marker_walk {
public:
    explicit Marker_walk(Score_part& metapart)
        : m_cursor(metapart.cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT)))
    {}
    bool step()
    {
        if (m_ended)
            return false;
        if (!m_cursor.stepForward()) {
            m_ended = true;
            return false;
        }
        m_marker = m_cursor.currentMarker();
        return true;
    }
    std::uint32_t marker() const { return m_marker; }
    bool ended() const { return m_ended; }

private:
    Score_part_cursor m_cursor;
    std::uint32_t m_marker = 0;
    bool m_ended = false;
};

std::int32_t signedMarker(std::uint32_t marker)
{
    return static_cast<std::int32_t>(std::min<std::uint32_t>(marker, INT32_MAX));
}

// The staff window a system that carries on the staves of the one before is
// first built with: twice the staves the page before showed and a few more,
// so that its page's foot most likely falls inside it (splitAtPageFoot
// widens it when not); the page's cost then follows its own staves, not all
// that are left.
std::uint32_t carriedWindowCount(std::uint32_t last_shown)
{
    constexpr std::uint32_t kSpare = 8;
    return last_shown == 0 || last_shown > (kToLastStaff - kSpare) / 2 ? kToLastStaff : last_shown * 2 + kSpare;
}

// The systems from k on that share system k's first measure: the pages of
// one system too tall for a page.
std::size_t continuationEnd(const std::vector<Score_system>& systems, std::size_t k)
{
    std::size_t end = k + 1;
    while (end < systems.size() && systems[end].m_first_marker == systems[k].m_first_marker)
        ++end;
    return end;
}

// One dirty page of a continued system rebuilds them all: their staff
// windows follow from one another.
void markContinuedDirty(std::vector<Score_system>& systems, std::size_t k)
{
    const std::size_t end = continuationEnd(systems, k);
    const bool dirty = std::any_of(systems.begin() + static_cast<std::ptrdiff_t>(k),
                                   systems.begin() + static_cast<std::ptrdiff_t>(end),
                                   [](const Score_system& system) { return system.m_is_dirty; });
    if (dirty)
        for (std::size_t i = k; i < end; ++i)
            systems[i].m_is_dirty = true;
}

// How the system at k was come by.
enum class Built { Clean, Refreshed, Added, Inserted, Empty };

// Builds (or keeps) the system that starts at the walk's marker: a new one
// into scratch when k is past the vector or system k starts later, system k
// itself otherwise.
Built buildSystem(Pasteup_run& run, std::size_t k, std::uint32_t marker, Score_system& scratch, Score_system*& system)
{
    Score_layout& layout = run.layout;
    const Core_packet* formatting =
        run.meta_lists.findSystemFormatting(layout.m_layout_index, static_cast<std::uint32_t>(k), layout.m_part_id);
    const auto index = static_cast<std::uint32_t>(k);
    const bool add = k >= layout.m_systems.size();
    if (add || layout.m_systems[k].m_first_marker > signedMarker(marker)) {
        scratch.readSystemFormatting(layout, formatting);
        pasteupSystem(run.params, run.document, run.canvas, layout, scratch, run.meta_lists, index, run.reuse);
        if (run.params.m_last_marker == 0)
            return Built::Empty;
        system = &scratch;
        logMessage(kLogPasteup, add ? u"Pasteup: added system %d" : u"Pasteup: inserted system %d",
                   static_cast<int>(k));
        return add ? Built::Added : Built::Inserted;
    }
    system = &layout.m_systems[k];
    system->readSystemFormatting(layout, formatting);
    if (!system->m_is_dirty) {
        run.params.setLastMarker(static_cast<std::uint32_t>(std::max(0, system->m_last_marker)));
        logMessage(kLogPasteup, u"Pasteup: clean system %d", static_cast<int>(k));
        return Built::Clean;
    }
    const std::size_t frames = system->m_frames.size();
    system->clear();
    pasteupSystem(run.params, run.document, run.canvas, layout, *system, run.meta_lists, index, run.reuse);
    if (system->m_frames.size() != frames)
        layout.m_frames_changed = 1;
    if (run.params.m_last_marker == 0)
        return Built::Empty;
    logMessage(kLogPasteup, u"Pasteup: refreshed system %d", static_cast<int>(k));
    return Built::Refreshed;
}

// The reference system for the strip's header: the placed system when it
// shows its own first measure, else the first such system from k on.
const Score_system* headerReference(const Score_layout& layout, const Score_system& placed, std::size_t k)
{
    if (placed.isMeasureShown(placed.m_first_marker))
        return &placed;
    for (std::size_t i = k; i < layout.m_systems.size(); ++i)
        if (layout.m_systems[i].isMeasureShown(layout.m_systems[i].m_first_marker))
            return &layout.m_systems[i];
    return nullptr;
}

void rebuildStripHeader(Pasteup_run& run, const Score_system& placed, std::size_t k)
{
    const Score_system* reference = headerReference(run.layout, placed, k);
    if (reference == nullptr)
        return;
    // A first measure in a region the system does not show has no frame:
    // divisor 1, that of a frame without rhythm.
    const Score_frame* frame = placed.findFrameByMeasure(placed.m_first_marker);
    const std::int32_t lcm = frame != nullptr && frame->m_rhythmic_lcm > 0 ? frame->m_rhythmic_lcm : 1;
    const Score_pos position(static_cast<std::uint32_t>(std::max(0, placed.m_first_marker)), 0,
                             static_cast<std::uint32_t>(lcm), 0);
    runContinuousHeaderPasteup(run.document, run.layout, run.canvas, *reference, run.layout.continuousHeaderSystem(),
                               position, 0.0f);
}

// Step 7 of a run: from system k on, the pages that list it lose it and the
// systems after; the first such page becomes the current page.
// The next page's top left lies right of the rectangle, or below it paging
// down.
bool pageStartsPast(const Pasteup_run& run, const TRect& shown)
{
    if (run.layout.isPagesDown())
        return run.next_top < shown.y;
    return run.next_left > shown.x + shown.width;
}

void truncatePagesAt(Pasteup_run& run, std::size_t k)
{
    std::vector<Score_page>& pages = run.layout.m_pages;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Score_layout_lock held = run.layout.lock(kLockPasteupPageResize);
        const std::int32_t entry = pages[p].indexOfSystem(static_cast<std::int32_t>(k));
        if (entry < 0)
            continue;
        pages[p].truncateSystems(static_cast<std::size_t>(entry));
        run.current_page = static_cast<std::int32_t>(p);
        setNextPageOrigin(run, pages[p]);
        return;
    }
}

// Every staff at one y along the strip, the staves below it moved with it.
void alignStrip(Pasteup_run& run)
{
    Score_layout& layout = run.layout;
    std::vector<Score_system>& systems = layout.m_systems;
    if (systems.empty())
        return;
    const std::size_t n = systems.front().m_staves.size();
    for (Score_system& system : systems)
        for (std::size_t i = 0; i < n && i < system.m_staves.size(); ++i)
            system.m_staves[i].m_continuous_shift = 0.0f;
    for (Score_system& system : systems)
        system.recordContinuousLevels(&run.canvas, layout);
    for (Score_system& system : systems)
        system.stackLevels(&run.canvas, layout, true);
    for (std::size_t i = 0; i < n; ++i) {
        float lowest = 0.0f;
        bool any = false;
        for (Score_system& system : systems) {
            if (i >= system.m_staves.size())
                continue;
            Score_sys_staff& staff = system.m_staves[i];
            staff.m_center = staff.m_saved_center - staff.m_continuous_shift;
            lowest = any ? std::min(lowest, staff.m_center) : staff.m_center;
            any = true;
        }
        for (Score_system& system : systems) {
            if (i >= system.m_staves.size())
                continue;
            const float d = system.m_staves[i].m_center - lowest;
            system.m_staves[i].m_center = lowest;
            for (std::size_t j = i + 1; j < n && j < system.m_staves.size(); ++j)
                if (!system.m_staves[j].m_is_hidden)
                    system.m_staves[j].m_continuous_shift += d;
        }
    }
    float bottom = 0.0f;
    for (std::size_t s = 0; s < systems.size(); ++s) {
        systems[s].computeFullBounds(&run.canvas, layout);
        systems[s].computeBottom();
        bottom = s == 0 ? systems[s].m_bounds.bottom : std::min(bottom, systems[s].m_bounds.bottom);
    }
    if (layout.m_pages.empty())
        layout.m_pages.resize(1);
    Score_page& strip = layout.m_pages.front();
    strip.m_top = 0.0f;
    strip.m_left = 0.0f;
    strip.m_right = systems.back().m_bounds.right + kStripPad;
    strip.m_bottom = bottom - kStripPad;
    run.lowest = strip.m_bottom;
    run.rightmost = strip.m_right;
    layout.markContinuousMapsValid();
}

// The stopped run's kept system goes next: it was built for the measure
// after the last system placed, which ends the last page, and nothing was
// asked to be rebuilt since.
bool resumesWithKeptSystem(const Score_document& document, const Score_layout& layout, bool dirty)
{
    if (!layout.m_pasteup_unfinished || !layout.m_pasteup_next || dirty || layout.m_systems.empty() ||
        layout.m_pages.empty() || layout.m_pages.back().m_systems.empty())
        return false;
    const std::size_t last = layout.m_systems.size() - 1;
    if (layout.m_pages.back().m_systems.back().m_system_idx != static_cast<std::int32_t>(last))
        return false;
    const std::int32_t first = layout.m_pasteup_next->m_first_marker;
    const std::map<std::uint32_t, Core_packet_node*>& markers = document.metapart().markerCache();
    return first > layout.m_systems[last].m_last_marker && markers.count(static_cast<std::uint32_t>(first)) != 0;
}

void prepareParams(Pasteup_run& run, bool noJustify)
{
    Score_layout& layout = run.layout;
    run.params.clear();
    if (run.continuous) {
        run.params.setWidth(kStripWidth);
        run.params.setNoJustify(true);
        run.params.setStrip(true);
    } else {
        run.params.setWidth(layout.m_page_width - (layout.m_left_margin + layout.m_right_margin));
        run.params.setNoJustify(noJustify);
        run.params.setStrip(false);
    }
}

}  // namespace

bool runPasteup(Score_document& document, Score_layout& layout, Canvas_output& canvas, bool firstSystemOnly,
                bool noJustify, const TRect* shown)
{
    if (firstSystemOnly) {
        const Score_layout_lock held = layout.lock(kLockPasteupSystemLoop);
        layout.m_systems.clear();
        layout.setRebuildFlag(1);
        layout.m_page_mode = kPageModeAcross;
    }
    layout.ensureStaffTitles(document);
    layout.m_rebuilt_systems.clear();
    Pasteup_run run(document, layout, canvas);

    std::uint32_t first_dirty = 0;
    std::uint32_t last_dirty = 0;
    bool dirty = layout.dirtySystemRange(first_dirty, last_dirty);
    const bool resumes = resumesWithKeptSystem(document, layout, dirty);
    if (!resumes) {
        layout.m_pasteup_next.reset();
        if (layout.m_pasteup_unfinished && !dirty && !layout.m_systems.empty()) {
            // Without its kept system, the run goes on from the last system
            // placed.
            layout.m_systems.back().m_is_dirty = true;
            dirty = layout.dirtySystemRange(first_dirty, last_dirty);
        }
    }
    if (!dirty && !resumes && !layout.m_systems.empty() && !layout.m_pages.empty()) {
        logMessage(kLogPasteup, u"Pasteup: no dirty region");
        storeCleanTotals(layout);
        layout.setRebuildFlag(0);
        return false;
    }
    if (layout.m_systems.empty()) {
        logMessage(kLogPasteup, u"Pasteup: no systems, marking continuous maps invalid");
        layout.markContinuousMapsInvalid();
    }
    logMessage(kLogPasteup, u"Pasteup: dirty systems from %u to %u", first_dirty, last_dirty);
    // The tab digits are centred on their lines by the measured digit height.
    layout.cacheTextMetrics(canvas);

    Marker_walk walk(document.metapart());
    if (!walk.step()) {
        // The score lost its last measure: what was laid out shows none.
        if (!layout.m_systems.empty() || !layout.m_pages.empty()) {
            const Score_layout_lock held = layout.lock(kLockPasteupTrimSystems);
            layout.m_systems.clear();
            layout.m_pages.clear();
            layout.m_total_width = kResetTotalExtent;
            layout.m_total_height = kResetTotalExtent;
        }
        return false;
    }
    prepareParams(run, noJustify);
    const bool stopsPastShown = shown != nullptr && !firstSystemOnly && !run.continuous &&
                                (layout.m_systems.empty() || layout.m_pasteup_unfinished);
    const bool wasUnfinished = layout.m_pasteup_unfinished;
    layout.m_pasteup_unfinished = false;

    std::size_t k = first_dirty;
    if (resumes) {
        // After the last system, on the last page: the pages before stay.
        k = layout.m_systems.size();
        run.current_page = static_cast<std::int32_t>(layout.m_pages.size() - 1);
        setNextPageOrigin(run, layout.m_pages.back());
        const std::int32_t first = layout.m_pasteup_next->m_first_marker;
        while (signedMarker(walk.marker()) < first && walk.step()) {
        }
    } else if (k >= layout.m_systems.size()) {
        k = 0;
    }
    // The system before the last may share its measures out with the last
    // one (balancedMeasureCap): it is built again with it.
    if (!resumes && k > 0 && k + 1 == layout.m_systems.size()) {
        --k;
        layout.m_systems[k].m_is_dirty = true;
    }
    // A system that carries on the one before starts where that one starts.
    while (!resumes && k > 0 && layout.m_systems[k - 1].m_first_marker == layout.m_systems[k].m_first_marker)
        --k;
    if (!resumes && k > 0) {
        const std::int32_t first = layout.m_systems[k].m_first_marker;
        while (signedMarker(walk.marker()) < first && walk.step()) {
        }
        truncatePagesAt(run, k);
    }
    run.meta_lists.readMetaPacketLists(document);
    // Systems inserted less systems removed so far: while it is not 0 the
    // later pages name systems by their old indexes, so the run cannot stop
    // at a page that seems to start as before.
    std::ptrdiff_t shift = 0;
    // Set while the next system carries on the staves of the one before,
    // from the staff window_first on, at the same measures.
    bool continuing = false;
    std::uint32_t window_first = 0;
    // The staves the system before showed from its window's first.
    std::uint32_t last_shown = 0;

    for (;;) {
        Score_system scratch;
        Score_layout_lock held = layout.lock(kLockPasteupSystemLoop);
        run.params.setFirstSystem(k == 0);
        run.params.startAt(walk.marker());
        run.params.setStaffWindow(continuing ? window_first : 0, continuing ? carriedWindowCount(last_shown) : 0);

        // Systems that now start before the walk's measure are stale.
        std::vector<Score_system>& systems = layout.m_systems;
        if (k < systems.size() && systems[k].m_first_marker < signedMarker(walk.marker())) {
            std::size_t end = k;
            while (end < systems.size() && systems[end].m_first_marker < signedMarker(walk.marker()))
                ++end;
            systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(k),
                          systems.begin() + static_cast<std::ptrdiff_t>(end));
            shift -= static_cast<std::ptrdiff_t>(end - k);
        }

        if (!continuing && k < systems.size() && systems[k].m_first_marker == signedMarker(walk.marker()))
            markContinuedDirty(systems, k);

        Score_system* system = nullptr;
        // The kept system, built and arranged by the run that stopped.
        const bool kept = layout.m_pasteup_next && k == systems.size() &&
                          layout.m_pasteup_next->m_first_marker == signedMarker(walk.marker());
        Built built = Built::Added;
        if (kept) {
            scratch = std::move(*layout.m_pasteup_next);
            run.params.setLastMarker(layout.m_pasteup_next_last_marker);
            system = &scratch;
            logMessage(kLogPasteup, u"Pasteup: kept system %d", static_cast<int>(k));
        } else {
            built = buildSystem(run, k, walk.marker(), scratch, system);
        }
        layout.m_pasteup_next.reset();
        if (built == Built::Empty)
            break;
        const bool rebuilt = built != Built::Clean;
        if (rebuilt) {
            if (!kept)
                arrangeBuiltSystem(run, *system);
            layout.m_rebuilt_systems.push_back(static_cast<std::uint32_t>(k));
        }

        bool placed = placeOnCurrentPage(run, *system);
        if (placed && rebuilt && windowStopsShort(run.params, *system)) {
            // Fewer staves than the rest might fit where the rest would not.
            rebuildWithWindow(run, *system, window_first, kToLastStaff, static_cast<std::uint32_t>(k));
            placed = placeOnCurrentPage(run, *system);
        }
        if (!placed) {
            const std::int32_t v =
                run.current_page >= 0 ? layout.m_pages[static_cast<std::size_t>(run.current_page)].m_page_index + 1 : 0;
            if (run.continuous)
                rebuildStripHeader(run, *system, k);
            const auto page_index = static_cast<std::size_t>(v);
            if (page_index < layout.m_pages.size() && !rebuilt && k > last_dirty && shift == 0 &&
                layout.m_pages[page_index].firstSystemIndex() == static_cast<std::int32_t>(k)) {
                logMessage(kLogPasteup, u"Pasteup: stopping after dirty region");
                run.recompute_totals = false;
                // The pages a stopped run never reached are still to come.
                layout.m_pasteup_unfinished = wasUnfinished;
                break;
            }
            if (stopsPastShown && k > 0 && pageStartsPast(run, *shown)) {
                logMessage(kLogPasteup, u"Pasteup: stopping past the shown area");
                layout.setRebuildFlag(1);
                layout.m_pasteup_unfinished = true;
                if (built == Built::Added && !continuing) {
                    layout.m_pasteup_next = std::move(scratch);
                    layout.m_pasteup_next_last_marker = run.params.m_last_marker;
                } else {
                    // The next run starts again from the last system placed.
                    systems[k - 1].m_is_dirty = true;
                }
                // Systems and pages beyond would show where they were.
                systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(k), systems.end());
                layout.m_pages.resize(static_cast<std::size_t>(run.current_page) + 1);
                break;
            }
            placeOnNewPage(run, v, *system);
        }

        // A system placed first on its page may run past its foot.
        const std::uint32_t carry =
            rebuilt ? splitAtPageFoot(run, *system, continuing ? window_first : 0, static_cast<std::uint32_t>(k)) : 0;
        Score_page& page = layout.m_pages[static_cast<std::size_t>(run.current_page)];
        page.addSystem(*system, static_cast<std::int32_t>(k));
        if (built == Built::Inserted) {
            systems.insert(systems.begin() + static_cast<std::ptrdiff_t>(k), std::move(scratch));
            ++shift;
        } else if (built == Built::Added)
            systems.push_back(std::move(scratch));
        run.lowest = std::min(run.lowest, page.m_bottom);
        run.rightmost = std::max(run.rightmost, page.m_right);

        // A clean system is carried on by the clean systems after it that
        // start where it starts.
        continuing = rebuilt ? carry != 0 : continuationEnd(systems, k) > k + 1;
        last_shown = carry > window_first ? carry - window_first : 0;
        window_first = carry;
        // On to the first measure after the system.
        const std::uint32_t last = run.params.m_last_marker;
        while (!continuing && walk.step() && walk.marker() <= last) {
        }
        ++k;

        if (walk.ended()) {
            held.release();
            if (!firstSystemOnly) {
                const Score_layout_lock trim = layout.lock(kLockPasteupTrimSystems);
                if (k < systems.size()) {
                    logMessage(kLogPasteup, u"Pasteup: trimming systems");
                    systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(k), systems.end());
                }
                // Pages after the last one used would list systems that are
                // now elsewhere or gone.
                layout.m_pages.resize(static_cast<std::size_t>(run.current_page) + 1);
            }
            break;
        }
        if (firstSystemOnly)
            break;
    }

    if (run.continuous && !layout.m_systems.empty())
        alignStrip(run);
    storeRunTotals(run);
    // Nothing is left to paste up unless the run stopped short.
    if (!firstSystemOnly && !layout.m_pasteup_unfinished)
        layout.setRebuildFlag(0);
    logMessage(kLogPasteup, u"Pasteup: fin");
    return true;
}

void runContinuousHeaderPasteup(Score_document& document, Score_layout& layout, Canvas_output& canvas,
                                const Score_system& referenceSystem, Score_system& header, const Score_pos& position,
                                float xOffset)
{
    const Score_layout_lock held = layout.lock(kLockContinuousHeader);
    layout.ensureStaffTitles(document);
    header.clear();
    Score_pasteup_params params;
    params.clear();
    params.setWidth(kContinuousHeaderWidth);
    params.setNoJustify(true);
    params.setStrip(true);
    pasteupStripHeader(params, document, canvas, layout, referenceSystem, position, header);
    pasteupSystemBracesBrackets(params, document, canvas, layout, header);
    header.moveTo(0.0f);
    header.layoutFrames(layout.spaceSize() + xOffset);
    header.arrange(&canvas, layout);
    header.computeFullBounds(&canvas, layout);
    for (std::size_t i = 0; i < header.m_staves.size() && i < referenceSystem.m_staves.size(); ++i)
        header.m_staves[i].m_center = referenceSystem.m_staves[i].m_center;
    header.computeBottom();
}
