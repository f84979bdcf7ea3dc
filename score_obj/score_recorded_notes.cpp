// The timeline notes of a recording, added to the systems already laid out.
#include "score_obj/score_recorded_notes.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_tmnote.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Added once at the end of a call and not per note, so many notes do not widen the rectangle
// further.
constexpr float kDirtyMargin = 2.0f;

// Both sides must be at most 0. A flat outline, with height 0 but some width, still counts as a
// box and is kept by the next unite.
bool isEmpty(const TRect& rect)
{
    return rect.width <= 0.0f && rect.height <= 0.0f;
}

// An empty rectangle is replaced, not joined, or its origin would be pulled into the box. {0, 0,
// 0, 0} with 5..7 by 5..8 gives {5, 5, 2, 3}; joining 6..9 by 4..7 then gives {5, 4, 4, 4}.
void unite(TRect& rect, float left, float bottom, float right, float top)
{
    if (isEmpty(rect)) {
        rect = TRect{left, bottom, right - left, top - bottom};
        return;
    }
    const float x0 = std::min(rect.x, left);
    const float y0 = std::min(rect.y, bottom);
    const float x1 = std::max(rect.x + rect.width, right);
    const float y1 = std::max(rect.y + rect.height, top);
    rect = TRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool addRecordedTimelineNotes(Score_document& document, Score_layout& layout, TRect& dirty)
{
    // The limits start reversed so that the first item sets both. Start and stop each go into
    // both, so an item that stops before it starts still widens the range.
    double t0 = std::numeric_limits<double>::max();
    double t1 = std::numeric_limits<double>::lowest();
    std::vector<Score_part*> parts;
    for (Score_part& part : document.partsVector()) {
        if (part.recordedItems().empty())
            continue;
        parts.push_back(&part);
        for (const Score_seq_item& item : part.recordedItems()) {
            t0 = std::min({t0, item.m_start_rtime, item.m_stop_rtime});
            t1 = std::max({t1, item.m_start_rtime, item.m_stop_rtime});
        }
    }
    if (parts.empty())
        return false;

    bool added = false;
    // The break needs the systems in time order. A system that stops exactly at t0 is skipped,
    // while one that starts exactly at t1 is still visited.
    for (Score_system& system : layout.m_systems) {
        if (system.m_sys_stop_rtime <= t0)
            continue;
        if (t1 < system.m_sys_start_rtime)
            break;
        for (Score_part* part : parts) {
            const Score_sys_staff* staff = system.findStaff(static_cast<std::int32_t>(part->partId()), 1);
            if (staff == nullptr)
                continue;
            for (const Score_seq_item& item : part->recordedItems()) {
                // A recording's MIDI messages have no bar to show.
                if (item.m_item_type != kSeqItemNote)
                    continue;
                // The test above covers the items of all parts together, so a single item can
                // still miss this system. A null note only means going on to the next item.
                std::unique_ptr<Score_con_tmnote> note =
                    Score_con_tmnote::create(document, *part, layout, system, *staff, item);
                if (note == nullptr)
                    continue;
                Score_pasteup_ctx ctx;
                ctx.m_layout = &layout;
                ctx.m_system = &system;
                Score_draw_opts outline;
                outline.m_outline_only = true;
                // This pass collects outline points for the box. It has to come before the
                // push_back below, which moves the note away and leaves the pointer null.
                note->draw(ctx, outline);
                if (!outline.m_outline.empty()) {
                    float left = outline.m_outline.front().x;
                    float right = left;
                    float bottom = outline.m_outline.front().y;
                    float top = bottom;
                    for (const TPoint& point : outline.m_outline) {
                        left = std::min(left, point.x);
                        right = std::max(right, point.x);
                        bottom = std::min(bottom, point.y);
                        top = std::max(top, point.y);
                    }
                    unite(dirty, left, bottom, right, top);
                }
                system.m_connectors.push_back(std::move(note));
                added = true;
            }
        }
    }
    // The lists are emptied even when no note was added, so a later call neither repeats these
    // items nor tries them again.
    for (Score_part* part : parts)
        part->clearRecordedItems();
    if (added) {
        dirty.x -= kDirtyMargin;
        dirty.y -= kDirtyMargin;
        dirty.width += 2.0f * kDirtyMargin;
        dirty.height += 2.0f * kDirtyMargin;
    }
    return added;
}
