// Score_system object level stacking: every item above the base level is
// moved, level by level from the lowest, clear of the lower levels of its
// staff. Text-like objects that would end past the system's right edge are
// first moved back inside it, then get a vertical offset; connectors get
// their ends and then their whole outline moved. Lined-up levels give every
// object of the level on a staff one offset, and in the continuous view the
// offset the layout keeps for the staff row.
#include "score/layout/score_system.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_stacked_text.h"
#include "score_tools/score_tables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

// Object kinds whose default levels the stacking relies on.
constexpr std::int32_t kBaseLevelKind = 47;
constexpr std::int32_t kLinedUpLevelKind = 13;
constexpr std::int32_t kSystemDynamicsLevelKind = 25;
constexpr std::int32_t kChordRowLevelKind = 8;
// Staff spaces between two dynamics that still stand in one row.
constexpr float kDynamicsRowReach = 1.0f;
// Staff spaces beside a dynamic's glyph within which it clears what is
// lower, as it does above and below: a flag or stem just beside it would
// otherwise touch it.
constexpr float kDynamicsSideClearance = 0.25f;
// Staff spaces: how far in from each end of a connector its end looks for
// what it must clear.
constexpr float kConnectorEndReach = 0.35f;
// Part of a shift that an object's bounds may miss and still count as
// following it.
constexpr float kShiftTolerance = 0.01f;
// Points an outline buffer holds before it grows: a slur's flattened curve
// (5 points, seldom 8) or a beam's 4 fit, so drawing them does not grow it
// point by point.
constexpr std::size_t kOutlineRoom = 8;

std::int32_t levelOf(std::int32_t kind)
{
    return static_cast<std::int32_t>(defaultObjectLevel(kind));
}

bool isLinedUpLevel(std::int32_t level)
{
    return level >= 0 && isLyricBandLevel(static_cast<std::uint32_t>(level));
}

void addRect(std::vector<TSegment>& upper, std::vector<TSegment>& lower, const TBounds& bounds, float dx, float dy)
{
    const TEdge_box box{bounds.left + dx, bounds.right + dx, bounds.above + dy, bounds.below + dy};
    addTopEdge(upper, box);
    addBottomEdge(lower, box);
}

void edgePoints(const std::vector<TPoint>& outline, std::vector<TEdge_point>& points)
{
    points.clear();
    for (const TPoint& point : outline)
        points.push_back(TEdge_point{point.x, point.y});
}

// The connector and its linked partner on one staff, moved as one.
class Stacked_pair {
public:
    Stacked_pair(Score_connector& first, Score_connector* partner) : m_first(first), m_partner(partner) {}

    void resetAdjustY()
    {
        m_first.resetAdjustY();
        if (m_partner != nullptr)
            m_partner->resetAdjustY();
    }

    void adjustY(float dy)
    {
        m_first.adjustY(dy);
        if (m_partner != nullptr)
            m_partner->adjustY(dy);
    }

    // One outline per connector; empty ones are left out.
    std::vector<std::vector<TPoint>> outlines(Score_pasteup_ctx& ctx) const
    {
        std::vector<std::vector<TPoint>> result;
        for (Score_connector* connector : {&m_first, m_partner}) {
            if (connector == nullptr)
                continue;
            Score_draw_opts options;
            options.m_outline_only = true;
            options.m_outline.reserve(kOutlineRoom);
            connector->draw(ctx, options);
            if (!options.m_outline.empty())
                result.push_back(std::move(options.m_outline));
        }
        return result;
    }

    Score_connector& first() { return m_first; }

private:
    Score_connector& m_first;
    Score_connector* m_partner;
};

// Moves a text that would end past the system's right edge back to end at
// it, but not past the system's left edge. An object whose place does not
// follow the shift keeps none.
void fitInsideSystem(Score_pasteup_ctx& ctx, Score_object& object, Score_stacked_text& text, float frame_x,
                     float left_edge, float right_edge)
{
    text.setXShift(0.0f);
    TBounds bounds;
    object.getBounds(ctx, bounds, false);
    const float overrun = frame_x + bounds.right - right_edge;
    const float room = frame_x + bounds.left - left_edge;
    const float shift = std::min(overrun, room);
    if (overrun <= 0.0f || shift <= 0.0f)
        return;
    text.setXShift(-shift);
    TBounds moved;
    object.getBounds(ctx, moved, false);
    if (std::fabs(moved.right - (bounds.right - shift)) > kShiftTolerance * shift)
        text.setXShift(0.0f);
}

// The frame index a slur's outline-only drawing leaves in its context (its
// end's), or -1 when the slur is to be drawn every time: without its staff,
// with an end short of its note or frame, or with a start short of one while
// the slur is not split (drawing such a start moves the slur's own
// adjustment). Else the drawing reads the context's staff index and frame
// only after setting them, sets nothing else of it, and changes nothing of
// the slur.
std::int32_t keptSlurFrame(const Score_system& system, const Score_connector& slur)
{
    if (system.getStaff(slur.m_staff_idx) == nullptr || slur.endObject(system) == nullptr ||
        system.getFrame(slur.m_end.cp_nframe) == nullptr)
        return -1;
    const bool start_split = anchorDetachedFromPair(slur.m_pair_start, slur.m_start.cp_pos);
    const bool split = start_split || anchorDetachedFromPair(slur.m_pair_end, slur.m_end.cp_pos);
    const bool start_placed =
        !start_split && slur.startObject(system) != nullptr && system.getFrame(slur.m_start.cp_nframe) != nullptr;
    return start_placed || split ? static_cast<std::int32_t>(slur.m_end.cp_nframe) : -1;
}

}  // namespace

const std::vector<TPoint>* Score_system::Level_profiles::sharedOutline(std::size_t k, std::int32_t staff_idx) const
{
    if (k >= m_slot_by_id.size() || m_slot_by_id[k] < 0 || staff_idx < 0 ||
        static_cast<std::size_t>(staff_idx) >= m_fixed.size())
        return nullptr;
    const std::vector<Kept_outline>& kept = m_fixed[static_cast<std::size_t>(staff_idx)].m_outlines;
    const auto slot = static_cast<std::size_t>(m_slot_by_id[k]);
    if (slot >= kept.size() || !kept[slot].m_has || !kept[slot].m_shared)
        return nullptr;
    return &kept[slot].m_points;
}

bool Score_system::connectorOnStaff(const Score_connector& connector, std::int32_t staff_idx) const
{
    if (connector.m_staff_idx != Score_connector::kNoStaff && connector.m_staff_idx == staff_idx)
        return true;
    return findStaffIndex(connector.m_part_id, connector.m_staff_num) == staff_idx;
}

void Score_system::stackLevels(Canvas_output* canvas, Score_layout& layout, bool continuous_pass)
{
    Level_profiles profiles;
    stackLevels(canvas, layout, continuous_pass, profiles);
}

void Score_system::stackLevels(Canvas_output* canvas, Score_layout& layout, bool continuous_pass,
                               Level_profiles& profiles)
{
    const std::int32_t dynamics_level = levelOf(kSystemDynamicsLevelKind);
    // Every level once, ascending; most objects repeat the one before.
    std::vector<std::int32_t> levels;
    const auto addLevel = [&levels](std::int32_t level) {
        if (levels.empty() || levels.back() != level)
            levels.push_back(level);
    };
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        if (m_staves[i].m_is_hidden)
            continue;
        for (Score_frame& frame : m_frames) {
            if (i >= frame.m_boxes.size())
                continue;
            for (const auto& object : frame.m_boxes[i].m_objects) {
                if (!object)
                    continue;
                addLevel(object->m_object_level);
                if (continuous_pass || object->m_object_level != dynamics_level)
                    continue;
                if (Score_stacked_text* text = object->stackedText())
                    text->setDynamicsLine(0);
            }
        }
    }
    for (const auto& connector : m_connectors) {
        if (!connector)
            continue;
        addLevel(connector->m_object_level);
        if (continuous_pass || connector->m_object_level != dynamics_level)
            continue;
        connector->setDynamicsLine(0);
        connector->setSqueezeStart(0.0f);
        connector->setSqueezeEnd(0.0f);
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    const std::int32_t base_level = levelOf(kBaseLevelKind);
    std::vector<std::int32_t> by_id;
    std::vector<std::vector<std::size_t>> indexes;
    const std::vector<std::vector<Score_connector*>> by_staff = connectorsByStaff(&by_id, &indexes);
    // One set of profile buffers for every staff and level: they keep their
    // room from one to the next.
    profiles = Level_profiles{};
    profiles.m_fixed_level = base_level;
    profiles.m_fixed.resize(m_staves.size());
    profiles.m_staff_contexts.reserve(m_staves.size());
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        profiles.m_staff_contexts.push_back(staffContext(canvas, layout, i));
    for (const auto& connector : m_connectors)
        if (connector && connector->linkedValue() != 0)
            profiles.m_linked.push_back(connector->linkedValue());
    // What each staff's list keeps, and where growBoxesByConnectors finds a
    // connector: in the list of its first staff by part id and staff number.
    profiles.m_by_id = by_id;
    profiles.m_slot_by_id.assign(m_connectors.size(), -1);
    std::vector<std::uint8_t> lists(m_connectors.size(), 0);
    for (const std::vector<std::size_t>& list : indexes)
        for (const std::size_t k : list)
            ++lists[k];
    for (std::size_t i = 0; i < by_staff.size(); ++i) {
        std::vector<Kept_outline>& kept = profiles.m_fixed[i].m_outlines;
        kept.resize(by_staff[i].size());
        for (std::size_t j = 0; j < by_staff[i].size(); ++j) {
            const Score_connector& connector = *by_staff[i][j];
            const std::size_t k = indexes[i][j];
            if (by_id[k] == static_cast<std::int32_t>(i))
                profiles.m_slot_by_id[k] = static_cast<std::int32_t>(j);
            const bool unlinked =
                connector.linkedValue() == 0 && std::find(profiles.m_linked.begin(), profiles.m_linked.end(),
                                                          connector.m_score_objnum) == profiles.m_linked.end();
            if (!unlinked)
                continue;
            const bool fixed = connector.m_object_level <= base_level;
            // Drawn alike in any context of the staff: a beam with its staff
            // index sets the context's frame and staff index before reading
            // them, and so does a slur that keptSlurFrame takes.
            bool alike = false;
            std::int32_t slur_frame = -1;
            if (connector.isSlur()) {
                slur_frame = keptSlurFrame(*this, connector);
                alike = slur_frame >= 0;
            } else if (connector.isBeam()) {
                alike = connector.m_staff_idx != Score_connector::kNoStaff;
            }
            // A slur moves only in its own level's stacking (the dynamics
            // alignment moves hairpins only) and draws from its adjustments
            // and its notes, which no level moves: kept once that is done.
            const bool settles = !fixed && alike && connector.isSlur() && connector.m_object_level != dynamics_level;
            kept[j].m_keeps = fixed || settles;
            kept[j].m_own_pass = settles && lists[k] == 1;
            // The staff's context is growBoxesByConnectors' own when it is the
            // first of the connector's part id and staff number.
            kept[j].m_shared = kept[j].m_keeps && alike && by_id[k] == static_cast<std::int32_t>(i) &&
                               m_staves[i].m_staff_num == connector.m_staff_num;
            if (settles) {
                kept[j].m_leaves_frame = &m_frames[static_cast<std::size_t>(slur_frame)];
                kept[j].m_leaves_staff = connector.m_staff_idx;
            }
        }
    }
    for (const std::int32_t level : levels) {
        if (level <= base_level)
            continue;
        for (std::size_t i = 0; i < m_staves.size(); ++i) {
            if (!m_staves[i].m_is_hidden)
                stackLevel(canvas, layout, static_cast<std::int32_t>(i), level, isLinedUpLevel(level), continuous_pass,
                           by_staff[i], profiles);
        }
    }
    if (!continuous_pass)
        alignDynamics(layout);
}

std::vector<std::vector<Score_connector*>> Score_system::connectorsByStaff() const
{
    return connectorsByStaff(nullptr, nullptr);
}

std::vector<std::vector<Score_connector*>>
Score_system::connectorsByStaff(std::vector<std::int32_t>* by_id_out,
                                std::vector<std::vector<std::size_t>>* indexes) const
{
    // The first staff of each part id and staff number, as findStaffIndex.
    std::map<std::pair<std::int32_t, std::uint8_t>, std::int32_t> first_staff;
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        first_staff.emplace(m_staves[i].getStaffId(), static_cast<std::int32_t>(i));
    std::vector<std::vector<Score_connector*>> by_staff(m_staves.size());
    if (by_id_out != nullptr)
        by_id_out->assign(m_connectors.size(), -1);
    if (indexes != nullptr)
        indexes->assign(m_staves.size(), {});
    const auto staves = static_cast<std::int32_t>(m_staves.size());
    for (std::size_t k = 0; k < m_connectors.size(); ++k) {
        const auto& connector = m_connectors[k];
        if (!connector)
            continue;
        const std::int32_t by_index = connector->m_staff_idx != Score_connector::kNoStaff
                                          ? static_cast<std::int32_t>(connector->m_staff_idx)
                                          : -1;
        const auto found = first_staff.find({connector->m_part_id, static_cast<std::uint8_t>(connector->m_staff_num)});
        const std::int32_t by_id = found != first_staff.end() ? found->second : -1;
        if (by_id_out != nullptr)
            (*by_id_out)[k] = by_id;
        const auto add = [&](std::int32_t staff) {
            by_staff[static_cast<std::size_t>(staff)].push_back(connector.get());
            if (indexes != nullptr)
                (*indexes)[static_cast<std::size_t>(staff)].push_back(k);
        };
        if (by_index >= 0 && by_index < staves)
            add(by_index);
        if (by_id >= 0 && by_id != by_index)
            add(by_id);
    }
    return by_staff;
}

void Score_system::collectLevelProfiles(Canvas_output* canvas, Score_layout& layout, std::int32_t staff_idx,
                                        std::int32_t level, std::vector<TSegment>& upper, std::vector<TSegment>& lower)
{
    std::vector<Score_connector*> on_staff;
    for (const auto& connector : m_connectors)
        if (connector && connectorOnStaff(*connector, staff_idx))
            on_staff.push_back(connector.get());
    collectLevelProfiles(canvas, layout, staff_idx, level, on_staff, upper, lower);
}

void Score_system::collectLevelProfiles(Canvas_output* canvas, Score_layout& layout, std::int32_t staff_idx,
                                        std::int32_t level, const std::vector<Score_connector*>& on_staff,
                                        std::vector<TSegment>& upper, std::vector<TSegment>& lower,
                                        Level_profiles* profiles)
{
    upper.clear();
    lower.clear();
    const Score_sys_staff* staff = getStaff(staff_idx);
    if (staff == nullptr)
        return;
    const auto index = static_cast<std::size_t>(staff_idx);
    const float center = staff->m_center;
    Fixed_profile* fixed =
        profiles != nullptr && index < profiles->m_fixed.size() ? &profiles->m_fixed[index] : nullptr;
    const std::int32_t fixed_level = profiles != nullptr ? profiles->m_fixed_level : 0;
    std::vector<TSegment_run>* runs = profiles != nullptr ? &profiles->m_runs : nullptr;
    // boxContext and staffContext from the stacking's own copies.
    const std::vector<Score_pasteup_ctx>* contexts =
        profiles != nullptr && profiles->m_staff_contexts.size() == m_staves.size() ? &profiles->m_staff_contexts
                                                                                    : nullptr;
    if (runs != nullptr)
        runs->clear();
    // The object's place among the staff's objects, frame by frame.
    std::size_t slot = 0;
    for (Score_frame& frame : m_frames) {
        if (index >= frame.m_boxes.size())
            continue;
        const std::size_t run_start = upper.size();
        Score_pasteup_ctx ctx = contexts != nullptr ? (*contexts)[index] : staffContext(canvas, layout, index);
        ctx.m_frame = &frame;
        ctx.m_box = &frame.m_boxes[index];
        for (const auto& object : frame.m_boxes[index].m_objects) {
            const std::size_t at = slot++;
            if (!object || object->m_object_level >= level)
                continue;
            TBounds outline;
            TBounds stem;
            if (object->connectorBounds(ctx, outline, stem, level)) {
                addRect(upper, lower, outline, frame.m_x, center);
                addRect(upper, lower, stem, frame.m_x, center);
            } else if (fixed != nullptr && object->m_object_level <= fixed_level) {
                if (at >= fixed->m_bounds.size()) {
                    fixed->m_bounds.resize(at + 1);
                    fixed->m_has_bounds.resize(at + 1, false);
                }
                if (!fixed->m_has_bounds[at]) {
                    TBounds bounds;
                    object->getBounds(ctx, bounds, false);
                    fixed->m_bounds[at] = bounds;
                    fixed->m_has_bounds[at] = true;
                }
                addRect(upper, lower, fixed->m_bounds[at], frame.m_x, center);
            } else {
                TBounds bounds;
                object->getBounds(ctx, bounds, false);
                addRect(upper, lower, bounds, frame.m_x, center);
            }
        }
        if (runs != nullptr)
            addSegmentRun(*runs, upper, run_start);
    }
    // The lists were made for on_staff by stackLevels; any other is drawn
    // as it comes.
    std::vector<Kept_outline>* kept =
        fixed != nullptr && fixed->m_outlines.size() == on_staff.size() ? &fixed->m_outlines : nullptr;
    Score_pasteup_ctx ctx = contexts != nullptr ? (*contexts)[index] : staffContext(canvas, layout, index);
    for (std::size_t c = 0; c < on_staff.size(); ++c) {
        Score_connector* connector = on_staff[c];
        if (connector->m_object_level >= level)
            continue;
        // Below the level, a kept connector is one that no stacking of this
        // system moves any more, and whose drawing depends on nothing that it
        // moves (stackLevels decides which).
        Kept_outline* keeps = kept != nullptr && (*kept)[c].m_keeps ? &(*kept)[c] : nullptr;
        Score_draw_opts options;
        if (keeps == nullptr || !keeps->m_has) {
            options.m_outline_only = true;
            options.m_outline.reserve(kOutlineRoom);
            connector->draw(ctx, options);
            if (keeps != nullptr) {
                keeps->m_points = options.m_outline;
                keeps->m_has = true;
            }
        } else if (keeps->m_leaves_frame != nullptr) {
            // The context as the slur's drawing would leave it for the next
            // connector's.
            ctx.m_staff_idx = keeps->m_leaves_staff;
            ctx.m_frame = keeps->m_leaves_frame;
        }
        const std::vector<TPoint>& points = keeps != nullptr ? keeps->m_points : options.m_outline;
        const std::size_t run_start = upper.size();
        for (std::size_t k = 1; k < points.size(); ++k) {
            TPoint a = points[k - 1];
            TPoint b = points[k];
            if (b.x < a.x)
                std::swap(a, b);
            const TSegment segment{a.x, a.y, b.x, b.y};
            upper.push_back(segment);
            lower.push_back(segment);
        }
        if (runs != nullptr)
            addSegmentRun(*runs, upper, run_start);
    }
}

void Score_system::stackLevel(Canvas_output* canvas, Score_layout& layout, std::int32_t staff_idx, std::int32_t level,
                              bool line_up, bool continuous_pass, const std::vector<Score_connector*>& on_staff,
                              Level_profiles& profiles)
{
    const Score_sys_staff* staff = getStaff(staff_idx);
    if (staff == nullptr)
        return;
    const auto index = static_cast<std::size_t>(staff_idx);
    const bool continuous_view = continuous_pass && layout.isContinuous();
    if (continuous_view && !layout.isContinuousMapInvalid(index))
        return;
    // A staff with nothing at the level has nothing to place.
    const auto atLevel = [level](const auto& item) { return item && item->m_object_level == level; };
    const bool any_object = std::any_of(m_frames.begin(), m_frames.end(), [&](const Score_frame& frame) {
        return index < frame.m_boxes.size() &&
               std::any_of(frame.m_boxes[index].m_objects.begin(), frame.m_boxes[index].m_objects.end(), atLevel);
    });
    if (!any_object && std::none_of(on_staff.begin(), on_staff.end(), atLevel))
        return;

    std::vector<TSegment>& upper = profiles.m_upper;
    std::vector<TSegment>& lower = profiles.m_lower;
    collectLevelProfiles(canvas, layout, staff_idx, level, on_staff, upper, lower, &profiles);
    const std::vector<TSegment_run>& runs = profiles.m_runs;
    const float c = staff->m_center;
    const float spc = staff->m_spc;
    float down = 0.0f;
    float up = 0.0f;
    std::vector<TSegment>& placed_upper = profiles.m_placed_upper;
    std::vector<TSegment>& placed_lower = profiles.m_placed_lower;
    placed_upper.clear();
    placed_lower.clear();
    // A strip has no right edge.
    const bool fit_inside = !layout.isContinuous() && !m_frames.empty();
    const float left_edge = fit_inside ? m_frames.front().m_x : 0.0f;
    const float right_edge = fit_inside ? m_frames.back().m_x + m_frames.back().actualWidth() : 0.0f;

    const bool have_contexts = profiles.m_staff_contexts.size() == m_staves.size();
    // The text's bounds at no y offset, kept inside the system, in staff units.
    struct Text_place {
        TBounds bounds;
        float top = 0.0f;
        float bottom = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
        float line = 0.0f;
        bool above = false;
    };
    const auto placeOf = [&](Score_pasteup_ctx& ctx, Score_frame& frame, Score_object& object,
                             Score_stacked_text& text) {
        Text_place place;
        text.setYOffset(0.0f);
        if (fit_inside)
            fitInsideSystem(ctx, object, text, frame.m_x, left_edge, right_edge);
        object.getBounds(ctx, place.bounds, false);
        place.top = place.bounds.above + text.paddingTop() * spc + c;
        place.bottom = place.bounds.below - text.paddingBottom() * spc + c;
        place.from = frame.m_x + place.bounds.left;
        place.to = frame.m_x + place.bounds.right;
        place.line = c + text.defaultStaffDistance(*staff);
        place.above = object.staffSide() == kStaffSideAbove;
        return place;
    };
    const auto stackedAt = [&](Score_frame& frame, const auto& each) {
        if (index >= frame.m_boxes.size())
            return;
        Score_pasteup_ctx ctx = have_contexts ? profiles.m_staff_contexts[index] : staffContext(canvas, layout, index);
        ctx.m_frame = &frame;
        ctx.m_box = &frame.m_boxes[index];
        for (const auto& object : frame.m_boxes[index].m_objects) {
            if (!object || object->m_object_level != level)
                continue;
            Score_stacked_text* text = object->stackedText();
            if (text != nullptr && !text->hasFixedStaffDistance())
                each(*text, placeOf(ctx, frame, *object, *text));
        }
    };
    // Chord symbols keep one row: the lift over its default place that
    // clearing the lower levels asks of any one lifts every one of the staff.
    float row_up = 0.0f;
    float row_down = 0.0f;
    if (level == levelOf(kChordRowLevelKind)) {
        for (Score_frame& frame : m_frames) {
            stackedAt(frame, [&](Score_stacked_text&, const Text_place& place) {
                float reach = c;
                if (place.above) {
                    maxYInRuns(upper, runs, place.from, place.to, reach);
                    row_up = std::max(row_up, std::max(0.0f, std::max(place.line, reach) - place.bottom) -
                                                  std::max(0.0f, place.line - place.bottom));
                } else {
                    minYInRuns(lower, runs, place.from, place.to, reach);
                    row_down = std::min(row_down, std::min(0.0f, std::min(place.line, reach) - place.top) -
                                                      std::min(0.0f, place.line - place.top));
                }
            });
        }
    }
    // Dynamics that stand in a row (each within a space of the next, on one
    // staff and side) share one baseline: the one on which the glyph that
    // reaches least far towards the staff touches its default line, moved
    // outward as far as any of them needs to clear the lower levels. A lone
    // dynamic keeps its own place.
    const bool dynamics_row = level == levelOf(kSystemDynamicsLevelKind);
    std::vector<float> row_shifts;  // by the order stackedAt visits them
    if (dynamics_row) {
        struct Row_item {
            std::size_t order;
            bool above;
            float from, to, line_shift, clear_shift;
        };
        std::vector<Row_item> items;
        const float side = spc * kDynamicsSideClearance;
        for (Score_frame& frame : m_frames) {
            stackedAt(frame, [&](Score_stacked_text&, const Text_place& place) {
                float reach = c;
                Row_item item{items.size(), place.above, place.from, place.to, 0.0f, 0.0f};
                if (place.above) {
                    maxYInRuns(upper, runs, place.from - side, place.to + side, reach);
                    item.line_shift = place.line - place.bottom;
                    item.clear_shift = std::max(0.0f, reach - place.bottom);
                } else {
                    minYInRuns(lower, runs, place.from - side, place.to + side, reach);
                    item.line_shift = place.line - place.top;
                    item.clear_shift = std::min(0.0f, reach - place.top);
                }
                items.push_back(item);
            });
        }
        row_shifts.assign(items.size(), 0.0f);
        std::vector<Row_item> sorted = items;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Row_item& a, const Row_item& b) {
            return a.above != b.above ? a.above < b.above : a.from < b.from;
        });
        const float near = spc * kDynamicsRowReach;
        for (std::size_t first = 0; first < sorted.size();) {
            std::size_t last = first + 1;
            float right = sorted[first].to;
            while (last < sorted.size() && sorted[last].above == sorted[first].above &&
                   sorted[last].from - right < near) {
                right = std::max(right, sorted[last].to);
                ++last;
            }
            const bool above = sorted[first].above;
            float line_shift = sorted[first].line_shift;
            float clear_shift = 0.0f;
            for (std::size_t i = first; i < last; ++i) {
                line_shift =
                    above ? std::min(line_shift, sorted[i].line_shift) : std::max(line_shift, sorted[i].line_shift);
                clear_shift =
                    above ? std::max(clear_shift, sorted[i].clear_shift) : std::min(clear_shift, sorted[i].clear_shift);
            }
            const float shift = above ? std::max(0.0f, std::max(line_shift, clear_shift))
                                      : std::min(0.0f, std::min(line_shift, clear_shift));
            for (std::size_t i = first; i < last; ++i)
                row_shifts[sorted[i].order] = shift;
            first = last;
        }
    }
    // Marks that keep a row through the system (pedal marks) share one
    // offset a side: the farthest out that any of them needs to clear the
    // lower levels, so that they stand on one baseline.
    float system_row_up = 0.0f;
    float system_row_down = 0.0f;
    const bool system_row = std::any_of(m_frames.begin(), m_frames.end(), [&](const Score_frame& frame) {
        return index < frame.m_boxes.size() &&
               std::any_of(frame.m_boxes[index].m_objects.begin(), frame.m_boxes[index].m_objects.end(),
                           [&](const auto& object) {
                               if (!object || object->m_object_level != level)
                                   return false;
                               const Score_stacked_text* text = object->stackedText();
                               return text != nullptr && text->keepsSystemRow();
                           });
    });
    for (Score_frame& frame : m_frames) {
        if (!system_row)
            break;
        stackedAt(frame, [&](Score_stacked_text& text, const Text_place& place) {
            if (!text.keepsSystemRow())
                return;
            float reach = c;
            if (place.above) {
                maxYInRuns(upper, runs, place.from, place.to, reach);
                system_row_up = std::max(system_row_up, std::max(place.line, reach) - place.bottom);
            } else {
                minYInRuns(lower, runs, place.from, place.to, reach);
                system_row_down = std::min(system_row_down, std::min(place.line, reach) - place.top);
            }
        });
    }
    std::size_t row_order = 0;
    for (Score_frame& frame : m_frames) {
        stackedAt(frame, [&](Score_stacked_text& stacked, const Text_place& place) {
            Score_stacked_text* text = &stacked;
            const auto& [bounds, top, bottom, from, to, line, above] = place;
            float reach = c;
            float placed_reach = c;
            if (text->keepsSystemRow() && !dynamics_row) {
                const float shift = above ? system_row_up : system_row_down;
                if (shift != 0.0f)
                    text->setYOffset(shift);
                up = std::max(up, shift);
                down = std::min(down, shift);
            } else if (dynamics_row) {
                // One that meets a dynamic already placed (at a grace note
                // before its note) still stands clear of it.
                float shift = row_order < row_shifts.size() ? row_shifts[row_order] : 0.0f;
                ++row_order;
                if (above && maxYInRange(placed_upper, from, to, placed_reach))
                    shift = std::max(shift, placed_reach - bottom);
                else if (!above && minYInRange(placed_lower, from, to, placed_reach))
                    shift = std::min(shift, placed_reach - top);
                if (shift != 0.0f)
                    text->setYOffset(shift);
                up = std::max(up, shift);
                down = std::min(down, shift);
            } else if (above) {
                maxYInRuns(upper, runs, from, to, reach);
                if (maxYInRange(placed_upper, from, to, placed_reach))
                    reach = std::max(reach, placed_reach);
                const float shift = std::max(std::max(line, reach) - bottom, std::max(0.0f, line - bottom) + row_up);
                if (shift > 0.0f) {
                    text->setYOffset(shift);
                    up = std::max(up, shift);
                }
            } else {
                minYInRuns(lower, runs, from, to, reach);
                if (minYInRange(placed_lower, from, to, placed_reach))
                    reach = std::min(reach, placed_reach);
                const float shift = std::min(std::min(line, reach) - top, std::min(0.0f, line - top) + row_down);
                if (shift < 0.0f) {
                    text->setYOffset(shift);
                    down = std::min(down, shift);
                }
            }
            text->setMinYOffset(text->yOffset());
            // Items of one level that meet (the fingerings of a chord, two
            // marks at one note) stack outwards in order; a lined-up level
            // keeps one line. Connectors of the level do not see them.
            if (!line_up) {
                const float dy = text->yOffset();
                const TEdge_box placed{from, to, bounds.above + c + dy, bounds.below + c + dy};
                if (above)
                    addTopEdge(placed_upper, placed);
                else
                    addBottomEdge(placed_lower, placed);
            }
        });
    }

    const std::int32_t connector_threshold = levelOf(kLinedUpLevelKind);
    const float half = spc * 0.5f;
    const float reach = layout.spacesToUnits(kConnectorEndReach);
    std::set<std::int32_t> handled_partners;
    // Both lists indexed once, when the first connector of the level asks.
    bool indexed = false;
    Score_pasteup_ctx ctx = have_contexts ? profiles.m_staff_contexts[index] : staffContext(canvas, layout, index);
    // The lists stackLevels made for on_staff; none for any other.
    std::vector<Kept_outline>* kept =
        index < profiles.m_fixed.size() && profiles.m_fixed[index].m_outlines.size() == on_staff.size()
            ? &profiles.m_fixed[index].m_outlines
            : nullptr;
    for (std::size_t slot = 0; slot < on_staff.size(); ++slot) {
        Score_connector* connector = on_staff[slot];
        if (connector->m_object_level != level)
            continue;
        if (handled_partners.count(connector->m_score_objnum) != 0)
            continue;
        if (continuous_pass && level < connector_threshold)
            continue;
        Score_connector* partner = nullptr;
        if (const std::int32_t link = connector->linkedValue(); link != 0) {
            for (const auto& other : m_connectors) {
                if (other && other->m_score_objnum == link) {
                    partner = other.get();
                    break;
                }
            }
            if (partner == connector)
                partner = nullptr;
            handled_partners.insert(link);
        }
        Stacked_pair pair(*connector, partner);
        pair.resetAdjustY();
        const std::vector<std::vector<TPoint>> outlines = pair.outlines(ctx);
        if (outlines.empty())
            continue;
        float w = outlines.front().front().x;
        float u = w;
        float lo = outlines.front().front().y;
        float hi = lo;
        for (const std::vector<TPoint>& outline : outlines) {
            for (const TPoint& point : outline) {
                w = std::min(w, point.x);
                u = std::max(u, point.x);
                lo = std::min(lo, point.y);
                hi = std::max(hi, point.y);
            }
        }
        const bool above = connector->m_conn_above;
        float near_start = c;
        float near_end = c;
        if (above) {
            maxYInRuns(upper, runs, w, w + reach, near_start);
            maxYInRuns(upper, runs, u - reach, u, near_end);
            pair.first().adjustStartY(half - (lo - near_start));
            pair.first().adjustEndY(half - (lo - near_end));
        } else {
            minYInRuns(lower, runs, w, w + reach, near_start);
            minYInRuns(lower, runs, u - reach, u, near_end);
            pair.first().adjustStartY(near_start - hi - half);
            pair.first().adjustEndY(near_end - hi - half);
        }
        float gap = above ? kPolylineGapNoMinimum : kPolylineGapNoMaximum;
        if (!indexed) {
            profiles.m_gaps.build(upper, lower);
            indexed = true;
        }
        std::vector<std::vector<TPoint>> placed = pair.outlines(ctx);
        for (const std::vector<TPoint>& outline : placed) {
            edgePoints(outline, profiles.m_points);
            const float g = profiles.m_gaps.gap(above, profiles.m_points, above);
            gap = above ? std::min(gap, g) : std::max(gap, g);
        }
        bool moved = true;
        if (above && gap < half)
            pair.adjustY(half - gap);
        else if (!above && gap > -half)
            pair.adjustY(-gap - half);
        else
            moved = false;
        // Left where its last drawing put it, and moved by nothing after its
        // own level: that drawing is its outline for the rest of the arrange.
        if (!moved && partner == nullptr && kept != nullptr && (*kept)[slot].m_own_pass && placed.size() == 1) {
            (*kept)[slot].m_points = std::move(placed.front());
            (*kept)[slot].m_has = true;
        }
    }

    if (!line_up)
        return;
    for (Score_frame& frame : m_frames) {
        if (index >= frame.m_boxes.size())
            continue;
        for (const auto& object : frame.m_boxes[index].m_objects) {
            if (!object || object->m_object_level != level)
                continue;
            Score_stacked_text* text = object->stackedText();
            if (text == nullptr)
                continue;
            const std::int32_t side = object->staffSide();
            float offset = side == kStaffSideAbove ? up : down;
            if (continuous_view) {
                offset = 0.0f;
                layout.continuousExtent(index, side, static_cast<std::uint32_t>(level), offset);
            }
            text->setYOffset(offset);
        }
    }
}

void Score_system::recordContinuousLevels(Canvas_output*, Score_layout& layout)
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        const Score_sys_staff& staff = m_staves[i];
        if (staff.m_is_hidden || !layout.isContinuousMapInvalid(i))
            continue;
        // A row made here is new, and stays invalid until the strip is
        // aligned: the next chunks must still add to it.
        const bool new_row = !layout.hasContinuousMap(i);
        for (Score_frame& frame : m_frames) {
            if (i >= frame.m_boxes.size())
                continue;
            for (const auto& object : frame.m_boxes[i].m_objects) {
                if (!object || !isLinedUpLevel(object->m_object_level))
                    continue;
                if (const Score_stacked_text* text = object->stackedText())
                    layout.setContinuousExtent(i, staff.m_part_id, object->staffSide(),
                                               static_cast<std::uint32_t>(object->m_object_level), text->minYOffset());
            }
        }
        if (new_row && layout.hasContinuousMap(i))
            layout.m_continuous_ymaps[i].m_invalid = true;
    }
}
