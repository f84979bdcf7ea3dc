// Look-ups of a layout by rectangle, measure, selection record, score
// position and score time. Hidden staves are never collected.
#include "score/layout/score_layout.h"

#include "score/layout/score_connector.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"

#include <algorithm>
#include <cmath>

namespace {

// Level handed to dragHandle-style bounds: no connector stacks there, so an
// object answers with its two part rectangles only when it has them for any
// level.
constexpr std::int32_t kSelectionBoundsLevel = 2500;

TBox_locator lookupValidLocator(std::size_t system, std::size_t frame, std::size_t staff)
{
    return TBox_locator{static_cast<std::int32_t>(system), static_cast<std::int32_t>(frame),
                        static_cast<std::int32_t>(staff), true};
}

// The bounds by which an object is selected, relative to the frame's x and
// the staff's centre.
TBounds selectionBounds(Score_object& object, Score_pasteup_ctx& ctx)
{
    // These two are used only when the object reports a rectangle for each part; otherwise the
    // plain bounds from getBounds are returned.
    TBounds first;
    TBounds second;
    if (!object.connectorBounds(ctx, first, second, kSelectionBoundsLevel)) {
        TBounds bounds;
        object.getBounds(ctx, bounds, false);
        return bounds;
    }
    // Either part in the rectangle selects the object.
    return TBounds{std::min(first.left, second.left), std::max(first.right, second.right),
                   std::max(first.above, second.above), std::min(first.below, second.below)};
}

// Edges included.
bool boundsMeetRect(const TBounds& bounds, float ox, float oy, const TRect& rect)
{
    // The bounds are moved to page coordinates by the origin, then compared on each axis. A
    // rectangle from 10 with a width of 5 still meets bounds that start at 15.
    return ox + bounds.left <= rect.x + rect.width && ox + bounds.right >= rect.x &&
           oy + bounds.below <= rect.y + rect.height && oy + bounds.above >= rect.y;
}

// The first frame of the system from index `after` on with a marker; 0 when
// none.
std::int32_t markerFrom(const Score_system& system, std::size_t after)
{
    for (std::size_t j = after; j < system.m_frames.size(); ++j) {
        if (system.m_frames[j].m_marker != 0)
            return system.m_frames[j].m_marker;
    }
    return 0;
}

}  // namespace

// Replaces the list's contents, unlike hitTestAll, which appends. Systems and frames are ruled out
// first, so box tests run only where the rectangle can matter.
void Score_layout::boxesInRect(const TRect& rect, std::vector<TBox_locator>& locators) const
{
    locators.clear();
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        if (!system.boundsIntersect(rect, 0.0f))
            continue;
        for (std::size_t j = 0; j < system.m_frames.size(); ++j) {
            const Score_frame& frame = system.m_frames[j];
            if (!frame.overlapsX(rect.x, rect.x + rect.width))
                continue;
            const std::size_t count = std::min(system.m_staves.size(), frame.m_boxes.size());
            for (std::size_t k = 0; k < count; ++k) {
                const Score_sys_staff& staff = system.m_staves[k];
                if (!staff.m_is_hidden && frame.m_boxes[k].meetsRect(frame.m_x, staff.m_center, rect, 0.0f))
                    locators.push_back(lookupValidLocator(i, j, k));
            }
        }
    }
}

// Collects a selection record for each object that meets the rectangle. The objects work out their
// bounds from the context, so it is repointed at every staff visited and is left at the last one.
bool Score_layout::objectsInRect(Score_pasteup_ctx& ctx, std::vector<Score_selection>& selections, const TRect& rect)
{
    selections.clear();
    ctx.m_layout = this;
    // These fields are reset so that values from an earlier use of the context do not carry over
    // into the bounds asked for below.
    ctx.m_edit_record = nullptr;
    ctx.m_part = nullptr;
    ctx.m_staff_num = 0;
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        Score_system& system = m_systems[i];
        if (!system.fullBoundsIntersect(rect, 0.0f))
            continue;
        for (std::size_t j = 0; j < system.m_frames.size(); ++j) {
            Score_frame& frame = system.m_frames[j];
            if (!frame.overlapsExtent(rect.x, rect.x + rect.width))
                continue;
            const std::size_t count = std::min(system.m_staves.size(), frame.m_boxes.size());
            for (std::size_t k = 0; k < count; ++k) {
                const Score_sys_staff& staff = system.m_staves[k];
                Score_box& box = frame.m_boxes[k];
                // The context must name this box before any object is asked for its bounds;
                // otherwise they would be worked out against the previous staff.
                ctx.m_system = &system;
                ctx.m_frame = &frame;
                ctx.m_box = &box;
                ctx.m_staff_idx = static_cast<std::uint32_t>(k);
                system.fillStaffDrawInfo(staff, ctx);
                // Tested after the context is filled, so the context may end up naming a hidden
                // staff or one outside the rectangle.
                if (staff.m_is_hidden || !box.meetsAnyRect(frame.m_x, staff.m_center, rect, 0.0f))
                    continue;
                for (const auto& object : box.m_objects) {
                    if (!object || !boundsMeetRect(selectionBounds(*object, ctx), frame.m_x, staff.m_center, rect))
                        continue;
                    Score_selection record;
                    // The object's count is in steps of the frame's lcm: a count of 6 with an lcm
                    // of 16 in measure 12 gives the position 6/16 of measure 12.
                    const Score_pos pos(static_cast<std::uint32_t>(frame.m_marker),
                                        static_cast<std::uint32_t>(object->m_rh_count),
                                        static_cast<std::uint32_t>(frame.m_rhythmic_lcm), 0);
                    // The range starts and ends at the same position, since the record stands for
                    // one object and not for a stretch of music.
                    record.m_from_pos = pos;
                    record.m_to_pos = pos;
                    record.m_lox = lookupValidLocator(i, j, k);
                    record.m_score_obj_type = object->objectKind();
                    // For an object that comes from the meta data, the part and staff fields keep
                    // their defaults, so the record is not tied to the staff it happens to be
                    // drawn on.
                    if (!object->isFromMeta()) {
                        record.m_part_id = staff.m_part_id;
                        record.m_staff_num = staff.m_staff_num;
                        record.m_data_staff_num = staff.m_data_staff_num;
                    }
                    if (object->isMeasureNumber()) {
                        record.m_sel_type = kSelectionMeasure;
                        // A header's number names the system's first measure.
                        if (frame.m_marker == 0) {
                            // The header frame's own marker is 0, which no measure look-up could
                            // use, so both ends are rebuilt with the system's first marker.
                            const Score_pos first(static_cast<std::uint32_t>(system.m_first_marker),
                                                  static_cast<std::uint32_t>(object->m_rh_count),
                                                  static_cast<std::uint32_t>(frame.m_rhythmic_lcm), 0);
                            record.m_from_pos = first;
                            record.m_to_pos = first;
                        }
                        selections.push_back(record);
                    }
                    // Not an alternative to the branch above: a measure number that also has an
                    // object number adds a second record, which keeps any position corrected
                    // there. An object with neither adds nothing.
                    if (object->m_score_objnum != 0) {
                        record.m_sel_type = object->isHitpoint() ? kSelectionHeaderPacket : kSelectionPartPacket;
                        record.m_packet_objnum = static_cast<std::uint32_t>(object->m_score_objnum);
                        // findPlacedObject compares the screen number and findConnectorBySelection
                        // the packet number, so both are filled with the same value.
                        record.m_screen_objnum = record.m_packet_objnum;
                        record.m_packet_objsub = 1;
                        record.m_screen_objsub = 1;
                        selections.push_back(record);
                    }
                }
            }
        }
    }
    return !selections.empty();
}

// Finds the box of a measure on one staff. The locator is written only on success, which
// locatorForMeasure and findPlacedObject rely on when they pass one that already has a value.
bool Score_layout::locateMeasure(std::int32_t part_id, std::int32_t staff_num, std::int32_t marker,
                                 TBox_locator& locator) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        if (!system.containsMeasure(marker))
            continue;
        for (std::size_t j = 0; j < system.m_frames.size(); ++j) {
            if (system.m_frames[j].m_marker != marker)
                continue;
            // Part 0 stands for no part, and its objects are looked for on the first staff. For
            // other parts a negative index means that the system has no such staff.
            const std::int32_t staff = part_id == 0 ? 0 : system.findStaffIndex(part_id, staff_num);
            // The sign is tested before the cast, which would turn -1 into a huge index.
            if (staff < 0 || static_cast<std::size_t>(staff) >= system.m_staves.size())
                return false;
            locator = lookupValidLocator(i, j, static_cast<std::size_t>(staff));
            return true;
        }
        // The system's range covers the measure but no frame carries its marker, so the search
        // ends here without trying later systems.
        return false;
    }
    return false;
}

TBox_locator Score_layout::locatorForMeasure(std::int32_t part_id, std::int32_t staff_num, std::int32_t marker) const
{
    TBox_locator locator;
    // The result can be ignored because a failed search does not touch the locator, which is then
    // returned as constructed.
    locateMeasure(part_id, staff_num, marker, locator);
    return locator;
}

bool Score_layout::ensureLocation(Score_selection& selection) const
{
    // A location already marked valid is kept without comparing it with the present systems, so
    // after a new layout the caller has to clear the mark to get a fresh one.
    if (selection.m_lox.m_is_valid)
        return true;
    TBox_locator locator;
    if (!locateMeasure(selection.m_part_id, selection.m_staff_num,
                       static_cast<std::int32_t>(selection.m_from_pos.m_marker), locator))
        return false;
    selection.m_lox = locator;
    return true;
}

Score_object* Score_layout::findPlacedObject(const Score_selection& selection)
{
    TBox_locator locator = selection.m_lox;
    // A selection with a part is located afresh even if its stored location is valid. Only one
    // without a part keeps the stored box, because a search for part 0 would always lead to the
    // first staff.
    if (selection.m_part_id != 0 || !locator.m_is_valid) {
        if (!locateMeasure(selection.m_part_id, selection.m_staff_num,
                           static_cast<std::int32_t>(selection.m_from_pos.m_marker), locator))
            return nullptr;
    }
    // The locator may name a box that the frame does not have, as locateMeasure checks only the
    // number of staves; hence the null test that follows.
    const Score_box* box = boxAtRef(locator);
    if (box == nullptr)
        return nullptr;
    for (const auto& object : box->m_objects) {
        if (!object)
            continue;
        // Objects match by their screen number. A measure selection also accepts the box's measure
        // number, whatever its object number is.
        if (static_cast<std::uint32_t>(object->m_score_objnum) == selection.m_screen_objnum ||
            (selection.m_sel_type == kSelectionMeasure && object->isMeasureNumber()))
            return object.get();
    }
    return nullptr;
}

Score_connector* Score_layout::findConnectorBySelection(const Score_selection& selection)
{
    // Connectors belong to the system and not to a box, so only the system index of the location
    // is used, and it has to be filled in beforehand, for instance by ensureLocation.
    Score_system* system = systemAt(selection.m_lox.m_system_idx);
    if (system == nullptr || selection.m_packet_objnum == 0)
        return nullptr;
    for (const auto& connector : system->m_connectors) {
        if (connector && static_cast<std::uint32_t>(connector->m_score_objnum) == selection.m_packet_objnum)
            return connector.get();
    }
    return nullptr;
}

// Points the context at the box of the selection's start. There is no result to test: if the
// measure or staff is not found, only m_layout has changed and the other fields keep their earlier
// values.
void Score_layout::placeSelection(const Score_selection& selection, Score_pasteup_ctx& ctx)
{
    ctx.m_layout = this;
    const auto marker = static_cast<std::int32_t>(selection.m_from_pos.m_marker);
    Score_system* system = findSystemWithMeasure(marker);
    if (system == nullptr)
        return;
    const std::int32_t staff = system->findStaffIndex(selection.m_part_id, selection.m_staff_num);
    if (staff < 0)
        return;
    for (Score_frame& frame : system->m_frames) {
        // Checks the box count along with the marker, so the index used for m_box below is within
        // range.
        if (frame.m_marker != marker || static_cast<std::size_t>(staff) >= frame.m_boxes.size())
            continue;
        ctx.m_system = system;
        ctx.m_frame = &frame;
        ctx.m_staff_idx = static_cast<std::uint32_t>(staff);
        ctx.m_box = &frame.m_boxes[static_cast<std::size_t>(staff)];
        return;
    }
}

// One overlapping system that hides the staff is enough for true. A staff that is absent from a
// system does not count as hidden there.
bool Score_layout::isStaffHiddenAt(std::int32_t part_id, std::int32_t staff_num, std::int32_t first_marker,
                                   std::int32_t last_marker) const
{
    for (const Score_system& system : m_systems) {
        if (system.overlapsMeasures(first_marker, last_marker)) {
            const Score_sys_staff* staff = system.findStaff(part_id, staff_num);
            if (staff != nullptr && staff->m_is_hidden)
                return true;
        } else if (system.m_last_marker > last_marker) {
            // Systems run in measure order, so nothing later can overlap. For measures 5 to 8 and
            // systems 1 to 4, 5 to 9 and 10 to 12, the first is passed over, the second is checked
            // and the third ends the search.
            return false;
        }
    }
    return false;
}

// Adds the parts that are hidden as resting in at least one system between the two positions.
// Existing entries stay, so several ranges can be gathered in one list.
void Score_layout::partsHiddenRestingBetween(const Score_pos& from, const Score_pos& to,
                                             std::vector<std::int32_t>& part_ids) const
{
    std::int32_t first = 0;
    std::int32_t last = 0;
    // Both ends must fall within a system; otherwise the list is left as it was.
    if (!systemIndexAtPosition(from, first) || !systemIndexAtPosition(to, last))
        return;
    for (const std::int32_t part_id : m_part_list) {
        // A part already listed is skipped, which keeps the list free of duplicates over repeated
        // calls.
        if (std::find(part_ids.begin(), part_ids.end(), part_id) != part_ids.end())
            continue;
        // Both end systems are included. If the positions are given in reverse order and lie in
        // different systems, the loop does not run and nothing is added.
        for (std::int32_t i = first; i <= last; ++i) {
            if (m_systems[static_cast<std::size_t>(i)].isPartHiddenResting(part_id)) {
                part_ids.push_back(part_id);
                break;
            }
        }
    }
}

bool Score_layout::systemIndexAtPosition(const Score_pos& position, std::int32_t& index) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        // Both ends belong to the system, so a position equal to one system's end and the next
        // one's start is given to the earlier system.
        if (positionAtOrBefore(system.startPos(), position) && positionAtOrBefore(position, system.endPos())) {
            index = static_cast<std::int32_t>(i);
            return true;
        }
    }
    return false;
}

// Turns a score time into the two grid positions around it and how far the time lies between them,
// from 0 up to but not including 1 before the rounding to float.
bool Score_layout::locateTime(double rtime, TPosition_tween& tween) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        if (!system.containsRtime(rtime))
            continue;
        for (std::size_t j = 0; j < system.m_frames.size(); ++j) {
            const Score_frame& frame = system.m_frames[j];
            // The start belongs to the frame and the stop does not, so a time on the boundary of
            // two measures falls in the later one. An lcm of 0 is ruled out because it could not
            // form a position.
            if (frame.m_rhythmic_lcm <= 0 || !(frame.m_start_rtime <= rtime && rtime < frame.m_stop_rtime))
                continue;
            const auto marker = static_cast<std::uint32_t>(frame.m_marker);
            const auto lcm = static_cast<std::uint32_t>(frame.m_rhythmic_lcm);
            // The time is measured in grid steps from the frame's start. With a start of 2, an lcm
            // of 16 and a time of 2.28125, u is 4.5, which gives 4/16, 5/16 and a tween of 0.5.
            // Exactly on a step both positions are equal and the tween is 0.
            const double u = (rtime - frame.m_start_rtime) * frame.m_rhythmic_lcm;
            const double below = std::floor(u);
            const double above = std::ceil(u);
            tween.m_pos1 = Score_pos(marker, static_cast<std::uint32_t>(below), lcm, 0);
            tween.m_pos2 = Score_pos(marker, static_cast<std::uint32_t>(above), lcm, 0);
            tween.m_tween = static_cast<float>(u - below);
            // The upper step has reached the end of the measure, so it is named as the start of
            // the next one. With an lcm and bound of 16, a u of 15.5 rounds up to 16 and is
            // replaced by count 0 of the following measure.
            if (above >= frame.m_rhythmic_bound) {
                // Barline and cut frames carry no marker: the next measure's.
                std::int32_t next = markerFrom(system, j + 1);
                // Later systems are searched only while no marker has been found. After the last
                // measure next stays 0, so m_pos2 then carries marker 0.
                for (std::size_t s = i + 1; next == 0 && s < m_systems.size(); ++s)
                    next = markerFrom(m_systems[s], 0);
                tween.m_pos2 = Score_pos(static_cast<std::uint32_t>(next), 0, 1, 0);
            }
            return true;
        }
        // The system covers the time but none of its timed frames does, so the look-up fails and
        // the tween is left unchanged.
        return false;
    }
    return false;
}
