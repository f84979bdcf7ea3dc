// Score_model: the built-in layouts, the layout views and the operations
// that fan out over them.
#include "score/model/score_model.h"

#include "core/core_property_ids.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout.h"

namespace {

// The parts-control layout's fixed settings.
constexpr float kPartsControlLeftMargin = 70.0f;

// The copy is flagged for rebuild; the source layout's flag is not touched.
std::shared_ptr<Score_layout> copyLayout(const std::shared_ptr<Score_layout>& layout)
{
    std::shared_ptr<Score_layout> copy = Score_layout::copyFrom(*layout);
    copy->setRebuildFlag(true);
    return copy;
}

void copyRegions(Score_region_list& target, const Score_region_list& source)
{
    // Source and target can be the same list, in which case there is nothing to copy.
    if (&target != &source)
        target = source;
}

// The part a view shows alone, whose rest maps it takes: a part layout's
// part, or the one part of a full score; -1 when it shows several.
std::int64_t solePart(const Score_layout& view)
{
    if (view.isPartLayout())
        return static_cast<std::int64_t>(view.m_part_id);
    // A part list of {4} gives 4, while {4, 7} and an empty list both give -1. Callers therefore
    // test for a negative value before looking up a part.
    return view.m_part_list.size() == 1 ? view.m_part_list.front() : -1;
}

}  // namespace

// Both built-in layouts exist from construction on, and the model's methods dereference them
// without a null check.
Score_model_layouts::Score_model_layouts()
    : m_parts_control(std::make_shared<Score_layout>()), m_handwriting(std::make_shared<Score_layout>())
{}

Score_model_layouts::Score_model_layouts(const Score_model_layouts& other)
    : m_parts_control(copyLayout(other.m_parts_control)), m_handwriting(copyLayout(other.m_handwriting))
{
    // Views go through copyLayout instead of sharing pointers, so a rebuild flag set on one
    // model's view does not show up in the other's.
    m_views.reserve(other.m_views.size());
    for (const std::shared_ptr<Score_layout>& view : other.m_views)
        m_views.push_back(copyLayout(view));
}

Score_model_layouts& Score_model_layouts::operator=(const Score_model_layouts& other)
{
    if (this != &other) {
        // The copy is completed before anything is swapped, so an exception while copying leaves
        // this object as it was. The former layouts leave with the local copy at the end of the
        // block, unless someone else still shares them.
        Score_model_layouts copy(other);
        m_parts_control.swap(copy.m_parts_control);
        m_handwriting.swap(copy.m_handwriting);
        m_views.swap(copy.m_views);
    }
    return *this;
}

Score_model_layouts::~Score_model_layouts() = default;

Score_layout* Score_model::layoutAt(std::uint32_t index) const
{
    // The raw pointer keeps nothing alive: a rebuild of the views can end the layout behind it.
    // Code that holds a view across a rebuild takes viewShared() instead.
    return index < m_layouts.m_views.size() ? m_layouts.m_views[index].get() : nullptr;
}

std::shared_ptr<Score_layout> Score_model::viewShared(std::uint32_t index) const
{
    return index < m_layouts.m_views.size() ? m_layouts.m_views[index] : nullptr;
}

Score_layout* Score_model::findLayoutView(std::int32_t layout_control_index) const
{
    // Views made from one part-layout control share its index, so this returns the first of them,
    // the one for the first part. The comparison is made in 64 bits, where a negative argument
    // stays negative.
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        if (static_cast<std::int64_t>(view->m_layout_index) == layout_control_index)
            return view.get();
    return nullptr;
}

Score_layout* Score_model::findLayoutForPart(std::int32_t part_id) const
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views) {
        // Full scores are passed over even when they show the part.
        if (!view->isPartLayout())
            continue;
        for (const std::int32_t id : view->m_part_list)
            if (id == part_id)
                return view.get();
    }
    return nullptr;
}

void Score_model::resetPartsControlLayout()
{
    Score_layout& layout = *m_layouts.m_parts_control;
    // Clearing and flagging come before the test for layout control 0, so a score without that
    // control still loses its old systems here, while the other settings stay as they were.
    layout.m_systems.clear();
    layout.setRebuildFlag(true);
    Score_meta_lists lists;
    lists.readMetaPacketLists(*this);
    if (lists.getLayoutControl(0) == nullptr)
        return;
    layout.m_notation_mode = 1;
    layout.m_layout_index = 0;
    layout.setupFromDocument(*this, true, false);
    // These fixed values are written after setupFromDocument so that they have the last word over
    // anything it sets from the document.
    layout.m_page_mode = kPageModeDown;
    layout.m_video_staff_views = ENUM_VIDEO_STAFF_VIEWS_NONE;
    layout.m_left_margin = kPartsControlLeftMargin;
}

void Score_model::resetHandwritingLayout()
{
    Score_layout& layout = *m_layouts.m_handwriting;
    layout.m_systems.clear();
    layout.setRebuildFlag(true);
    layout.m_layout_index = 0;
    layout.setupHandwritingLayout(*this);
}

bool Score_model::rebuildLayouts()
{
    // The two built-in layouts are reset in place and keep their objects, unlike the views, which
    // rebuildViews replaces with new ones.
    resetPartsControlLayout();
    resetHandwritingLayout();
    return rebuildViews(false);
}

bool Score_model::rebuildViewsToFirstPageView()
{
    return rebuildViews(true);
}

bool Score_model::rebuildViews(bool first_page_view)
{
    // The old views go when their last holder lets go: a view handed to
    // another thread stays whole. Entering each lock once waits out a
    // paste-up or drawing that holds it now.
    for (auto view = m_layouts.m_views.rbegin(); view != m_layouts.m_views.rend(); ++view)
        (*view)->lock(kLockDelete).release();
    // From here until the new list is moved in, the model has no views, and layoutAt() returns
    // null for any index. New views are gathered in a local list meanwhile.
    m_layouts.m_views.clear();

    std::vector<std::shared_ptr<Score_layout>> views;
    // Read once and handed to each view's setup, which saves reading the header lists again per
    // view.
    Score_meta_lists lists;
    lists.readMetaPacketLists(*this);
    const auto addView = [this, &views, &lists](std::uint32_t layout_index, bool part_layout, std::uint32_t part_id) {
        auto view = std::make_shared<Score_layout>();
        view->m_layout_index = layout_index;
        view->m_part_layout = part_layout;
        view->m_part_id = part_id;
        {
            const Score_layout_lock held = view->lock(kLockReadLayoutParams);
            view->setupFromDocument(*this, lists, false, false);
        }
        view->setRebuildFlag(true);
        views.push_back(std::move(view));
    };
    // Stays false for a full rebuild. Otherwise it turns true once the newest view is not a device
    // layout; device views made before it are kept, so the page view need not be at index 0.
    const auto done = [first_page_view, &views] {
        return first_page_view && !views.empty() && !views.back()->isDeviceLayout();
    };
    // Counts layout control packets, not header packets or views. With a full-score control
    // followed by a part-layout control and three parts, the four views carry the indexes 0, 1, 1
    // and 1.
    std::uint32_t layout_index = 0;
    const Core_packet_list& header = headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode() && !done(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_LAYOUT_CONTROL)
            continue;
        bool part_layout = false;
        packet.getBool(PROP_PART_LAYOUT, part_layout);
        if (part_layout) {
            for (const Score_part& part : partsVector()) {
                addView(layout_index, true, part.partId());
                // Leaves the loop over parts only; the header loop then stops through its own
                // done() test.
                if (done())
                    break;
            }
        } else {
            addView(layout_index, false, 0);
        }
        // Advances even when a part-layout control produced no view because there are no parts, so
        // later views still carry the position of their own control.
        ++layout_index;
    }
    // Reached when the header has no layout control, or just part-layout controls and no parts.
    // The model still gets one full-score view.
    if (views.empty())
        addView(0, false, 0);
    // The list has to be in place before copyPartMapsToViews, which walks the model's views and
    // not the local list.
    m_layouts.m_views = std::move(views);
    copyPartMapsToViews();
    return true;
}

void Score_model::setRebuildFlagAll()
{
    // The handwriting layout lies outside m_views, so this and the invalidation fan-outs below
    // name it separately. The parts-control layout is not reached by them.
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        view->setRebuildFlag(true);
    m_layouts.m_handwriting->setRebuildFlag(true);
}

void Score_model::invalidateFromMeasureAll(std::uint32_t marker)
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        view->invalidateFromMeasure(marker);
    m_layouts.m_handwriting->invalidateFromMeasure(marker);
}

void Score_model::invalidateSystemBeforeAll(std::uint32_t marker)
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        view->invalidateSystemBefore(marker);
    m_layouts.m_handwriting->invalidateSystemBefore(marker);
}

void Score_model::invalidateSystemAfterAll(std::uint32_t marker)
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        view->invalidateSystemAfter(marker);
    m_layouts.m_handwriting->invalidateSystemAfter(marker);
}

void Score_model::invalidateMeasureRangeAll(std::uint32_t first, std::uint32_t last)
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        view->invalidateMeasureRange(first, last);
    m_layouts.m_handwriting->invalidateMeasureRange(first, last);
}

void Score_model::invalidateViewSystem(std::uint32_t view_index, std::int32_t system_index)
{
    // An index past the last view is ignored, which lets a request outlive the view it named.
    if (Score_layout* view = layoutAt(view_index))
        view->invalidateSystem(system_index);
}

void Score_model::clearLayoutSystems()
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views) {
        // Pages name systems by index, so they go with them.
        view->m_pages.clear();
        view->m_systems.clear();
        view->setRebuildFlag(true);
    }
}

void Score_model::copyCutsToViews()
{
    // Cuts come from the metapart and go to each view, whichever parts it shows; rest maps depend
    // on solePart.
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        copyRegions(view->m_cuts_map, metapart().maps().cutsMap());
}

void Score_model::copyRestingMapToPartViews(std::int32_t part_id)
{
    const Score_part* part = findPart(part_id);
    if (part == nullptr)
        return;
    // A view that shows the part among others keeps its resting map unchanged. An unknown part id
    // has already returned, so it clears nothing.
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        if (solePart(*view) == part_id)
            copyRegions(view->m_resting_map, part->maps().restingMap());
}

void Score_model::copyMbarRestMapToPartViews(std::int32_t part_id)
{
    const Score_part* part = findPart(part_id);
    if (part == nullptr)
        return;
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        if (solePart(*view) == part_id)
            copyRegions(view->m_mbar_rest_map, part->maps().mbar_rest_map);
}

void Score_model::copyPartMapsToViews()
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views) {
        copyRegions(view->m_cuts_map, metapart().maps().cutsMap());
        const std::int64_t sole = solePart(*view);
        // A view of several parts has its cuts by now and takes no rest maps, since no single part
        // could supply them.
        if (sole < 0)
            continue;
        const Score_part* part = findPart(static_cast<std::int32_t>(sole));
        // The metapart is no part of a part layout.
        if (part == nullptr || part->isMetapart())
            continue;
        copyRegions(view->m_resting_map, part->maps().restingMap());
        copyRegions(view->m_mbar_rest_map, part->maps().mbar_rest_map);
    }
}
