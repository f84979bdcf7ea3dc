// The measure loop of the system paste-up: one frame per shown measure with
// its boxes, grouped with the frames in front of it, and the groups fitted
// into the line.
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_barline.h"
#include "score/pasteup/score_pasteup_box.h"
#include "score/pasteup/score_pasteup_header.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_place.h"
#include "score/pasteup/score_pasteup_rhythm.h"
#include "score/pasteup/score_pasteup_system_state.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "util/log.h"

#include <algorithm>
#include <iterator>

namespace {

enum class Measure_kind { normal, hidden, rest };

// The "Marker width" of the layout at the marker, page units; 0 when none.
float userWidthAt(const Score_pasteup_run& run, Core_packet_node* point)
{
    Score_part& metapart = run.document.metapart();
    const Core_packet_list& list = metapart.packetList();
    // The scan ends at the next measure's marker or the end marker, so a width stored in a later
    // measure is never picked up. The first packet matching both the layout and its part wins.
    for (const Core_packet_node* node = point->m_next; node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT || packet.type() == PACKET_END_MARKER)
            break;
        if (packet.type() != PACKET_MARKER_WIDTH ||
            readPacketUInt32(packet, PROP_LAYOUT_ID).value_or(0) != run.layout.m_layout_index ||
            readPacketUInt32(packet, PROP_PART_ID).value_or(0) != run.layout.m_part_id)
            continue;
        return run.layout.spacesToUnits(readPacketFloat(packet, PROP_MARKER_WIDTH).value_or(0.0f));
    }
    return 0.0f;
}

// The end marker is not compared: two regions with the same id, object number and start marker
// count as one.
bool sameRegion(const TRegion_pair& a, const TRegion_pair& b)
{
    return a.m_region_id == b.m_region_id && a.m_objnum == b.m_objnum &&
           a.m_start_pos.m_marker == b.m_start_pos.m_marker;
}

void addHiddenCuts(Score_pasteup_run& run, std::uint32_t marker)
{
    std::list<TRegion_pair>& hidden = run.system.m_hidden_regions.m_pairs;
    // Both ends of a cut are inclusive. A cut over measures 5 to 8 matches at each of the four,
    // and the search of the system's list keeps it to a single entry.
    for (const TRegion_pair& cut : run.layout.m_cuts_map.m_pairs) {
        if (cut.m_start_pos.m_marker > marker || cut.m_end_pos.m_marker < marker)
            continue;
        if (std::none_of(hidden.begin(), hidden.end(), [&](const TRegion_pair& r) { return sameRegion(r, cut); }))
            hidden.push_back(cut);
    }
}

// Needs a nonzero lcm, because the stop time divides by it; the measure loop drops such measures
// beforehand. The rest region is read only when kind is rest.
Score_frame makeMeasureFrame(Score_pasteup_run& run, std::uint32_t marker, Measure_kind kind, const TRegion_pair& rest,
                             float user_width, const Core_packet& point, std::uint32_t bound, std::uint32_t lcm,
                             bool first_measure)
{
    Score_layout& layout = run.layout;
    Score_frame frame;
    frame.m_is_measure = true;
    frame.m_draw_right_edge = true;
    frame.m_marker = static_cast<std::int32_t>(marker);
    frame.m_rhythmic_bound = static_cast<std::int32_t>(bound);
    frame.m_looseness = layout.m_default_looseness;
    frame.m_rhythmic_lcm = static_cast<std::int32_t>(lcm);
    frame.m_start_rtime = scoreTimeAtPos(run.document, Score_pos(marker, 0, 1));
    // The cast keeps the fraction: a bound of 3 over an LCM of 4 adds 0.75, where integer division
    // would add 0.
    frame.m_stop_rtime = frame.m_start_rtime + static_cast<double>(bound) / lcm;
    // A user width fixes the frame and takes away its looseness; the continuous layout ignores it.
    // The value 0 from userWidthAt means that none is set.
    if (!layout.isContinuous() && user_width > 0.0f) {
        frame.m_fixed_width = user_width;
        frame.m_looseness = 0.0f;
    }
    // Comes after the user width so that a multirest's own looseness replaces the 0 set there.
    if (kind == Measure_kind::rest) {
        frame.m_is_mbar_rest = true;
        frame.m_mbar_rest_marker_start = static_cast<std::int32_t>(rest.m_start_pos.m_marker);
        frame.m_mbar_rest_marker_end = static_cast<std::int32_t>(rest.m_end_pos.m_marker);
        frame.m_looseness = kRestFrameLooseness;
    }
    const std::int32_t type = markerTypeAt(run.document.metapart(), marker);
    if (type == kMarkerTypeMeasure || type == kMarkerTypePickup)
        point.getString(PROP_MEASNUM_TEXT, frame.m_measnum_text);
    // The layout's trim, on for pickups, split bars and their continuations;
    // the measure's own setting wins.
    bool continuation = false;
    point.getBool(PROP_CONTINUATION_MEASURE, continuation);
    bool trim = layout.m_trim_measure_width || type != kMarkerTypeMeasure || continuation;
    point.getBool(PROP_TRIM_MEASURE_WIDTH, trim);
    frame.m_trim_width = trim;
    frame.m_is_after_header = first_measure && run.params.m_strip == 0;
    // Header and cut frames may already stand in the group, so only measure frames there count
    // against being first.
    frame.m_is_system_first = run.system.m_frames.empty() && run.line.m_groups.empty() &&
                              std::none_of(run.group.m_frames.begin(), run.group.m_frames.end(),
                                           [](const Score_frame& f) { return f.m_is_measure; });
    // One box per staff of the system, since fillBoxes addresses boxes by staff index.
    frame.resizeBoxes(run.system.m_staves.size());
    return frame;
}

// The staff's pending record brought to the end of the measure. Only the
// strip asks the records (anyPending); the page modes report what the
// advance would have reported and leave them alone.
void advancePending(Score_pasteup_run& run, std::size_t staff_idx, Score_part& part, std::uint32_t marker,
                    const Score_rhythm_table* table)
{
    Score_pasteup_pendconn& pending = run.pending[staff_idx];
    if (run.params.m_strip == 0) {
        pending.reportMeasure(run.document, part, marker);
        return;
    }
    // The reset has to precede the advance, and ties are added last from the measure's rhythm
    // table. Without a table, as for measures that get no frame, no tie is set.
    pending.resetForMeasure();
    pending.advance(run.document, part, marker);
    if (table != nullptr)
        pending.setTiePending(*table);
}

// Goes through the staves, pasting the metapart's content into each box and then the staff's own
// part. All staves add to the one positions list, so the frame can be spaced only after the last
// of them.
void fillBoxes(Score_pasteup_run& run, Score_frame& frame, std::uint32_t marker, Measure_kind kind,
               const Score_rhythm_measure& entry, bool first_measure)
{
    Score_document& document = run.document;
    Score_layout& layout = run.layout;
    std::vector<TPosition_info> positions;
    for (std::uint32_t i = 0; i < run.system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = run.system.m_staves[i];
        Score_part* part = document.findPart(staff.m_part_id);
        if (part == nullptr)
            continue;
        // A staff beyond the built tables gets a null table rather than an out-of-range read.
        const Score_rhythm_table* table = i < entry.m_tables.size() ? &entry.m_tables[i] : nullptr;
        advancePending(run, i, *part, marker, table);
        pasteupBox(run.params, document, &run.canvas, layout, run.system, frame, document.metapart(), 1, marker, i,
                   table, positions, first_measure);
        // Rest frames show just the metapart's content. A staff that belongs to the metapart stops
        // here too, or its content would be pasted twice.
        if (kind != Measure_kind::normal || part->isMetapart())
            continue;
        pasteupBox(run.params, document, &run.canvas, layout, run.system, frame, *part, staff.m_staff_num, marker, i,
                   table, positions, first_measure);
        // Chords go once per measure, at the top staff; a chord part of 0 means the layout has
        // none.
        if (Score_part* chords = document.findPart(static_cast<std::int32_t>(layout.chordPart()));
            chords != nullptr && layout.chordPart() != 0 && i == 0)
            pasteupChordPart(run.params, document, &run.canvas, layout, run.system, frame, *chords, 1, marker, i,
                             positions);
    }
    // Must come before spaceFrame, which takes the finished positions list.
    if (layout.isContinuous() && marker == document.metapart().firstMarker())
        frame.addStripStartEntry(layout, positions);
    spaceFrame(document, layout, run.system, frame, positions);
    // Set after spaceFrame so that a multirest keeps its constant width whatever the spacing gave.
    if (kind == Measure_kind::rest)
        frame.m_width = frame.m_natural_width = layout.spacesToUnits(kRestFrameSpaces);
}

// Keeps the records of all staves in step across measures that get no frame, which fillBoxes never
// sees.
void advanceAllPending(Score_pasteup_run& run, std::uint32_t marker)
{
    for (std::size_t i = 0; i < run.system.m_staves.size(); ++i)
        if (Score_part* part = run.document.findPart(run.system.m_staves[i].m_part_id); part != nullptr)
            advancePending(run, i, *part, marker, nullptr);
}

bool anyPending(const Score_pasteup_run& run)
{
    return std::any_of(run.pending.begin(), run.pending.end(), [&](const Score_pasteup_pendconn& pending) {
        return pending.hasPending(run.layout.m_reveal_hidden);
    });
}

}  // namespace

// Leaves the finished groups in run.line. On a stop, run.group may still hold a group that was not
// placed: one too wide, or one whose linked measures were cut short by a break.
void pasteupMeasureLoop(Score_pasteup_run& run)
{
    Score_pasteup_params& params = run.params;
    Score_layout& layout = run.layout;
    Score_part& metapart = run.document.metapart();
    const std::map<std::uint32_t, Core_packet_node*>& cache = metapart.markerCache();
    // A cap set on the run overrides the layout's own limit; 0 means no limit.
    const std::uint32_t max_measures =
        run.measure_cap != 0 ? run.measure_cap
                             : (layout.isScreenMode() ? layout.m_screen_system_measures : layout.m_max_system_measures);
    bool header_done = false;
    bool previous_normal = false;

    auto it = cache.lower_bound(params.m_first_marker);
    for (;; ++it) {
        if (it == cache.end()) {
            run.reached_end = true;
            break;
        }
        const std::uint32_t marker = it->first;
        const float user_width = userWidthAt(run, it->second);
        // Counts placed measures only, not those waiting in the group. With a limit of 4 and 3
        // placed, a linked pair still goes in whole and makes 5.
        const std::uint32_t measure_frames = run.line.measureFrameCount();
        if (params.m_strip == 0 && max_measures != 0 && measure_frames >= max_measures)
            break;
        // The strip takes at least one measure, then goes on only while some staff has a pending
        // record.
        if (params.m_strip != 0 && measure_frames >= 1 && !anyPending(run))
            break;
        const Core_packet& point = it->second->m_packet;
        const auto [bound, lcm] = measureLength(metapart, marker);
        const bool has_measure_frame = measure_frames > 0 || run.group.measureFrameCount() > 0;
        // A forced break on the system's first measure is not asked for: stopping there would
        // leave the system without a measure.
        if (params.m_strip == 0 && has_measure_frame) {
            const std::int32_t force = forcedBreakAt(metapart, marker, layout);
            if (force == kForceBreakSystem || force == kForceBreakPage)
                break;
        }
        if (layout.m_hide_cuts)
            addHiddenCuts(run, marker);

        TRegion_pair rest;
        Measure_kind kind = Measure_kind::normal;
        // A hidden cut is tested first and so wins over a multirest covering the same measure.
        if (layout.isMeasureInHiddenCut(marker))
            kind = Measure_kind::hidden;
        else if (layout.multirestRegionAt(metapart, marker, rest))
            kind = Measure_kind::rest;
        // A multirest over measures 5 to 8 gets its one frame at 5; 6, 7 and 8 take the branch
        // without a frame.
        bool gets_frame =
            kind == Measure_kind::normal || (kind == Measure_kind::rest && rest.m_start_pos.m_marker == marker);
        if (gets_frame && lcm == 0) {
            // No division by the measure's LCM: the measure is left out of the
            // system and the document keeps it.
            logMessage(kLogErrors, u"Pasteup: measure %u has a rhythmic LCM of 0; it is not laid out", marker);
            gets_frame = false;
        }

        if (gets_frame) {
            const bool first_measure = !has_measure_frame;
            // The header waits for the first measure that gets a frame and goes into that
            // measure's group, so the two are fitted into the line as one.
            if (!header_done) {
                pasteupSystemHeader(params, run.document, run.canvas, layout, run.system, marker, point,
                                    run.group.m_frames);
                header_done = true;
            }
            if (layout.isAfterHiddenCut(metapart, marker))
                pasteupCutFrame(params, run.document, run.canvas, layout, run.system, marker, run.group.m_frames);
            Score_rhythm_measure entry;
            buildMeasureRhythmTables(run.document, layout, marker, run.system, entry);
            Score_frame frame = makeMeasureFrame(run, marker, kind, rest, user_width, point, bound, lcm, first_measure);
            fillBoxes(run, frame, marker, kind, entry, first_measure);
            // The frame must be in the group before the barline call, which receives the group's
            // frames. Both frame and entry are moved from and must not be used below.
            run.group.m_frames.push_back(std::move(frame));
            run.group.m_measure_entries.push_back(std::move(entry));
            pasteupBarlineFrame(params, run.document, run.canvas, layout, run.system, marker, false,
                                run.line.m_groups.empty(), run.group.m_frames, *run.barlines);
        } else {
            advanceAllPending(run, marker);
            // The barline closing the last shown measure is made here, at the first frameless
            // measure after it, and only once the line holds a group.
            if (previous_normal && !run.line.m_groups.empty())
                pasteupBarlineFrame(params, run.document, run.canvas, layout, run.system, marker, false, false,
                                    run.group.m_frames, *run.barlines);
            run.system.m_last_marker = static_cast<std::int32_t>(marker);
        }
        previous_normal = kind == Measure_kind::normal && gets_frame;

        // A measure linked to the next leaves the group open, so linked measures are tested for
        // width together and never split by it.
        if (params.m_strip == 0 && kind == Measure_kind::normal && isLinkedToNext(metapart, marker, layout))
            continue;
        if (run.group.empty()) {
            // The comparison is strict: with a width of 100, a line of 80 and a group of 20, the
            // group is turned away. The next measure builds into the same run.group, so append
            // must leave it empty.
            params.m_last_marker = marker;
        } else if (run.line.width() + run.group.width() < params.m_width) {
            run.line.append(std::move(run.group));
        } else {
            run.stopped_by_width = true;
            break;
        }
    }
}

// Returns a smaller measure count for this system when too few measures would be left for the last
// one, or 0 to leave it as it is. A run that is already capped gives 0, so the cap is not lowered
// again.
std::uint32_t balancedMeasureCap(const Score_pasteup_run& run)
{
    const Score_layout& layout = run.layout;
    const std::uint32_t max_measures =
        layout.isScreenMode() ? layout.m_screen_system_measures : layout.m_max_system_measures;
    if (!run.stopped_by_width || run.params.m_strip != 0 || layout.isContinuous() || max_measures != 0 ||
        run.measure_cap != 0)
        return 0;
    const std::uint32_t pending = run.group.measureFrameCount();
    const std::int32_t first_pending = run.group.firstMarker();
    if (pending == 0 || first_pending <= 0)
        return 0;
    // The pending group joins the line crunched, or starts the next system.
    const bool joins = pendingGroupJoins(run);
    const std::uint32_t placed = run.line.measureFrameCount() + (joins ? pending : 0);
    if (placed < 2)
        return 0;
    // The measures the next systems would take, to the score's end; a forced
    // break among them ends this look.
    Score_part& metapart = run.document.metapart();
    const std::map<std::uint32_t, Core_packet_node*>& cache = metapart.markerCache();
    // If the pending group joins this line, counting starts after its last measure; otherwise the
    // group itself is among the measures left.
    auto it = joins ? cache.upper_bound(static_cast<std::uint32_t>(std::max(first_pending, run.group.lastMarker())))
                    : cache.lower_bound(static_cast<std::uint32_t>(first_pending));
    std::uint32_t left = 0;
    for (; it != cache.end(); ++it) {
        if (left > 0) {
            const std::int32_t force = forcedBreakAt(metapart, it->first, layout);
            if (force == kForceBreakSystem || force == kForceBreakPage)
                return 0;
        }
        ++left;
    }
    if (left == 0)
        return 0;
    // The divisor cannot be 0, as pending is at least 1 here. The line's width includes the frames
    // in front of the first measure, so they raise the average slightly.
    const float average =
        (run.line.width() + run.group.width()) / static_cast<float>(run.line.measureFrameCount() + pending);
    if (static_cast<float>(left) * average >= run.params.m_width * kLoneLastSystemShare)
        return 0;
    // The last system takes about a third of a full one's measures, this
    // one the rest: neither stands alone nor stretches far.
    const std::uint32_t last = (placed + 2) / 3;
    if (last <= left)
        return 0;
    const std::uint32_t cap = placed + left - last;
    return cap < placed ? cap : 0;
}
