// Fill With Rests: every short voice of the selected staves completed with
// rests, empty voices below the highest used one given a measure rest, and
// measures the part lacks added with one; without a range, the measures of
// the selected objects or of the cursor.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/records/score_timesig.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <numeric>
#include <vector>

using entry_reads::control;
using entry_reads::numberOr;

namespace {

// What a missing PROP_TUPLET_FITS reads as; scanVoice takes a packet with this value as standing
// outside any tuplet.
constexpr std::uint32_t kNoTupletFits = 9999;
// Voices are numbered through both staves: 1 to 4 on the first, 5 to 8 on the second.
constexpr std::uint32_t kVoicesPerStaff = 4;

// n split into pieces of 4, 2 and 1 units, largest first: 7 -> 4, 2, 1.
std::vector<std::uint32_t> splitCount(std::uint32_t n)
{
    std::vector<std::uint32_t> pieces;
    while (n != 0) {
        // The piece is the largest multiple of the unit, not one unit, so 11 gives 8, 2, 1 and
        // there are never more than three pieces. 0 gives none.
        const std::uint32_t unit = n >= 4 ? 4 : n >= 2 ? 2 : 1;
        pieces.push_back(n - n % unit);
        n %= unit;
    }
    return pieces;
}

// The voice is the number counted through both staves, so a rest on staff 2 carries 5 to 8.
Core_packet restOf(std::uint32_t count, std::uint32_t divis, std::uint8_t staff, std::uint8_t voice)
{
    Core_packet rest(PACKET_REST);
    rest.setUInt32(PROP_DURATION_COUNT, count);
    rest.setUInt32(PROP_DURATION_DIVIS, std::max(1u, divis));
    rest.setUInt8(PROP_STAFF, staff);
    rest.setUInt8(PROP_VOICE, voice);
    return rest;
}

// Collects the inserts of one measure as a single delta. Callers give indexes as they were before
// the first insert and need not track how earlier ones moved the list. part_id has to be set
// before the first insert.
struct Measure_steps {
    std::uint32_t part_id = 0;
    Core_packet_list delta;
    // Where the earlier inserts went, as indexes into the unchanged list.
    std::vector<std::uint32_t> places;

    // Inserts in front of the packet that stood at index before the
    // measure's steps, so that a voice's rests follow its own music whatever
    // the voices filled before it added; of several inserts at one index the
    // later stands first.
    void insert(std::uint32_t index, const Core_packet& packet)
    {
        // Only inserts at smaller indexes push this one back. After inserts at 10 and 7, another
        // at 10 goes to 11, right in front of the first one, which has moved there too.
        const auto shift = static_cast<std::uint32_t>(
            std::count_if(places.begin(), places.end(), [&](std::uint32_t place) { return place < index; }));
        // Each insert names its part and its place again, then gives the packet to put there.
        delta.pushBack(control(PROP_DELTA_EDIT_PART, part_id));
        delta.pushBack(control(PROP_DELTA_MOVE, index + shift));
        delta.pushBack(packet);
        places.push_back(index);
    }
};

// What fillMeasure needs to know about a voice to continue it. last_index means something only
// when any is true.
struct Voice_scan {
    bool any = false;
    std::uint32_t last_index = 0;
    // The open tuplet group, when one is.
    bool group_open = false;
    // The member read last; its tuplet properties are copied to the rest that completes the group.
    Core_packet group{PACKET_NOTES};
    // The length of the group so far, in units of 1/LCM of the measure.
    std::uint32_t group_sum = 0;
};

// The notes and rests of one voice in the measure whose "Marker point"
// stands at marker_index.
Voice_scan scanVoice(const Score_part& part, std::size_t marker_index, std::uint32_t voice, std::uint32_t lcm)
{
    // The group fields are rewritten along the way, so after the loop they describe the voice's
    // last tuplet group, and group_open tells whether the voice stops inside it.
    Voice_scan scan;
    const Core_packet_list& list = part.packetList();
    const Core_packet_node* node = list.firstNode();
    // Steps past the marker point itself, so that node and the index i of the next loop start at
    // the same packet.
    for (std::size_t i = 0; i <= marker_index && node != list.endNode(); ++i)
        node = node->m_next;
    std::uint32_t members = 0;
    std::uint32_t last_count = 0xFFFFFFFFu;
    for (std::size_t i = marker_index + 1; node != list.endNode(); node = node->m_next, ++i) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT || packet.type() == PACKET_END_MARKER)
            break;
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        // A packet without a voice, or with voice 0, belongs to voice 1.
        const std::uint32_t v = std::max(1u, numberOr(packet, PROP_VOICE, 1));
        if (v != voice)
            continue;
        scan.any = true;
        scan.last_index = static_cast<std::uint32_t>(i);
        const std::uint32_t fits = numberOr(packet, PROP_TUPLET_FITS, kNoTupletFits);
        // A packet outside a tuplet ends the group before it, even an unfinished one.
        if (!packet.hasProperty(PROP_TUPLET_INTO) || fits == kNoTupletFits) {
            scan.group_open = false;
            continue;
        }
        const std::uint32_t count = numberOr(packet, PROP_RHYTHMIC_COUNT, 0);
        if (!scan.group_open) {
            members = 0;
            scan.group_sum = 0;
            last_count = 0xFFFFFFFFu;
        }
        ++members;
        // Packets in a row with the same rhythmic count add their duration once, so a chord
        // written as several packets does not lengthen the group.
        if (count != last_count)
            scan.group_sum += numberOr(packet, PROP_RHYTHMIC_DURATION, 0);
        last_count = count;
        scan.group = packet;
        // Tests whether group_sum/lcm equals group_count/group_divis without fractions. For a
        // triplet filling 1/4 with an LCM of 12, three members sum to 3: g is 3 and both sides are
        // 4. After two members g is 2 and the sides are 4 and 6, so the group stays open.
        const std::uint32_t g = std::gcd(scan.group_sum, std::max(1u, lcm));
        const std::uint32_t group_count = numberOr(packet, PROP_TUPLETGRP_COUNT, 0);
        const std::uint32_t group_divis = std::max(1u, numberOr(packet, PROP_TUPLETGRP_DIVIS, 1));
        const bool complete = g != 0 && scan.group_sum / g * group_divis == group_count * (lcm / g);
        // A group that has reached its number of members is closed too, whatever its sum.
        scan.group_open = !complete && members < fits;
    }
    return scan;
}

// The measure's steps for the target's staff of part.
void fillMeasure(Score_model& document, Score_part& part, const Score_selection& target, std::uint32_t marker,
                 Measure_steps& steps)
{
    // The metapart's point decides the kind and length of the measure, the part's own point how
    // far each voice is filled. A marker the metapart lacks gives no steps.
    Score_part& metapart = document.metapart();
    const Core_packet* meta_point = nullptr;
    std::size_t meta_index = 0;
    if (indexOfMarker(metapart, marker, meta_index)) {
        const Core_packet_node* node = metapart.packetList().firstNode();
        for (std::size_t i = 0; i < meta_index; ++i)
            node = node->m_next;
        meta_point = &node->m_packet;
    }
    if (meta_point == nullptr)
        return;
    const std::int32_t marker_type = edit_reads::enumOr(*meta_point, PROP_MARKER_TYPE, ENUM_MARKER_TYPE_MEASURE);
    const bool pickup = marker_type == ENUM_MARKER_TYPE_PICKUP;
    const bool short_measure = pickup || marker_type == ENUM_MARKER_TYPE_PARTIAL;
    Score_timesig timesig;
    // 1/1 stays in force when the time signature map has no usable value for the start of the
    // measure.
    Score_dur meter(1, 1);
    if (metapart.maps().timesigMap(1).valueAt(Score_pos(marker, 0, 1, 0), timesig) &&
        timesig.m_measure_length.m_divis != 0)
        meter = timesig.m_measure_length;
    // The length of the rest for an empty voice: a pickup or partial measure has its own length on
    // the metapart's point, other measures take the meter.
    const Score_dur whole = short_measure ? Score_dur(numberOr(*meta_point, PROP_RHYTHMIC_BOUND, 0),
                                                      std::max(1u, numberOr(*meta_point, PROP_RHYTHMIC_LCM, 1)))
                                          : meter;
    // Staff 0 is filled as staff 1.
    const std::uint8_t staff = target.m_staff_num == 0 ? 1 : target.m_staff_num;
    steps.part_id = part.partId();

    std::size_t index = 0;
    if (!indexOfMarker(part, marker, index)) {
        // The part lacks the measure: it goes in front of the part's next one.
        std::size_t at = 0;
        std::uint32_t next = findNextMarker(metapart, marker);
        // The part may lack the following measures as well, so the search goes on to the first one
        // it has; when there is none, the new measure goes in front of the end marker.
        while (next != kNoMarker && !indexOfMarker(part, next, at))
            next = findNextMarker(metapart, next);
        if (next == kNoMarker)
            endMarkerIndex(part, at);
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, marker);
        // The point, inserted at the rest's place after it, stands in front.
        steps.insert(static_cast<std::uint32_t>(at), restOf(whole.m_count, whole.m_divis, staff, staff == 2 ? 5 : 1));
        steps.insert(static_cast<std::uint32_t>(at), point);
        // Only this target's staff got a rest. The steps are applied before the next target is
        // handled, so a target on the part's other staff finds the measure present.
        return;
    }
    const Core_packet_node* node = part.packetList().firstNode();
    for (std::size_t i = 0; i < index; ++i)
        node = node->m_next;
    const Core_packet& point = node->m_packet;
    // The bound, the totals and the missing lengths below all count in units of 1/lcm of the
    // part's own point.
    const std::uint32_t lcm = std::max(1u, numberOr(point, PROP_RHYTHMIC_LCM, 1));
    const std::uint32_t bound = numberOr(point, PROP_RHYTHMIC_BOUND, 0);
    std::vector<std::uint32_t> totals;
    if (point.hasProperty(PROP_RHYTHMIC_VOICE_TOTALS))
        point.getUInt32Vector(PROP_RHYTHMIC_VOICE_TOTALS, totals);
    const std::uint32_t first_voice = staff == 2 ? 5 : 1;
    // The list starts with voice 1 at index 0; a voice beyond its end has a total of 0.
    const auto totalOf = [&](std::uint32_t voice) { return voice - 1 < totals.size() ? totals[voice - 1] : 0u; };
    // Starting from the first voice means that a staff with no music at all still gets a rest
    // there.
    std::uint32_t highest = first_voice;
    for (std::uint32_t v = first_voice; v < first_voice + kVoicesPerStaff; ++v)
        if (totalOf(v) != 0)
            highest = v;
    // The missing length in 1/LCM: the bound for a pickup, else the meter.
    const std::uint64_t meter_units = std::uint64_t(meter.m_count) * lcm / std::max(1u, meter.m_divis);
    // Going downwards matters where voices share an insert place: the later insert stands first,
    // so the lower voice comes out in front. The counter is unsigned but cannot wrap, as
    // first_voice is at least 1.
    for (std::uint32_t v = highest; v >= first_voice; --v) {
        const std::uint32_t total = totalOf(v);
        const Voice_scan scan = scanVoice(part, index, v, lcm);
        if (total == 0) {
            // A voice can hold packets and still have a total of 0; its rest then goes behind
            // them, not directly behind the marker point.
            const std::uint32_t at = scan.any ? scan.last_index + 1 : static_cast<std::uint32_t>(index + 1);
            steps.insert(at, restOf(whole.m_count, whole.m_divis, staff, static_cast<std::uint8_t>(v)));
            continue;
        }
        if (total >= bound)
            continue;
        const std::uint64_t target_units = pickup ? bound : meter_units;
        if (total >= target_units)
            continue;
        std::uint32_t missing = static_cast<std::uint32_t>(target_units - total);
        // A pickup gets its rests at the start of the measure, before the music; other measures
        // get them behind the voice's last packet.
        const std::uint32_t place = pickup ? static_cast<std::uint32_t>(index + 1) : scan.last_index + 1;
        const std::uint32_t first_unit = missing >= 4 ? 4 : missing >= 2 ? 2 : 1;
        // One rest is enough when the missing length is a multiple of its largest unit, as with 1,
        // 2, 4 or 8; 3, 5 or 6 are split. An open tuplet group has to be completed first, so it
        // takes the longer way as well.
        if (missing % first_unit == 0 && !scan.group_open) {
            steps.insert(place, restOf(missing, lcm, staff, static_cast<std::uint8_t>(v)));
            continue;
        }
        std::uint32_t remainder = 0;
        if (scan.group_open) {
            const std::uint32_t group_divis = std::max(1u, numberOr(scan.group, PROP_TUPLETGRP_DIVIS, 1));
            const std::uint32_t group_units = lcm / group_divis;
            // The part of the missing length that belongs to the open group. With an LCM of 12 and
            // a group divis of 4 the group has 3 units; if 2 are filled, the remainder is 1. It
            // never exceeds what the measure still lacks.
            remainder = group_units > scan.group_sum ? std::min(group_units - scan.group_sum, missing) : 0;
            missing -= remainder;
        }
        // Reduces the fraction before the split. In 4/4 with an LCM of 8 and 3 units filled, 5 are
        // missing and split into 4 and 1. All pieces go to the same place, so the shorter one ends
        // up first: 1/8, then 4/8.
        const std::uint32_t g = std::gcd(missing, lcm);
        if (missing != 0)
            for (const std::uint32_t piece : splitCount(missing / g))
                steps.insert(place, restOf(piece, lcm / g, staff, static_cast<std::uint8_t>(v)));
        if (remainder != 0) {
            // Inserted last, so it stands in front of the plain rests. With an LCM of 12 and two
            // triplet members in 4/4, the voice continues with the triplet rest, then 1/4, then
            // 2/4.
            Core_packet rest = restOf(remainder, lcm, staff, static_cast<std::uint8_t>(v));
            for (const std::int32_t property : {PROP_TUPLET_FITS, PROP_TUPLET_INTO, PROP_TUPLETGRP_COUNT,
                                                PROP_TUPLETGRP_DIVIS, PROP_SHOW_TUPLET_RATIO})
                if (scan.group.hasProperty(property))
                    rest.copyPropertyFrom(property, scan.group);
            rest.setEnumCode(PROP_BRACKETING_TYPE, ENUM_BRACKETING_TYPE_AUTO);
            steps.insert(place, rest);
        }
    }
}

// A measure covered by a repeat sign in this part is left alone by fillWithRests. The sign may
// stand in the measure itself or, if it covers two measures, in the one before.
bool underRepeat(Score_model& document, Score_part& part, std::uint32_t marker)
{
    const auto repeatIn = [&](std::uint32_t m) -> const Core_packet* {
        std::size_t index = 0;
        if (m == kNoMarker || !indexOfMarker(part, m, index))
            return nullptr;
        const Core_packet_node* node = part.packetList().firstNode();
        for (std::size_t i = 0; i <= index && node != part.packetList().endNode(); ++i)
            node = node->m_next;
        // Stops at the next marker point, so a sign in a later measure is not taken for this
        // one's.
        for (; node != part.packetList().endNode(); node = node->m_next) {
            if (node->m_packet.type() == PACKET_MARKER_POINT || node->m_packet.type() == PACKET_END_MARKER)
                return nullptr;
            if (node->m_packet.type() == PACKET_MEASURE_REPEAT)
                return &node->m_packet;
        }
        return nullptr;
    };
    if (repeatIn(marker) != nullptr)
        return true;
    // The first measure has no previous marker; repeatIn answers kNoMarker with null, so no
    // separate check is needed.
    const Core_packet* previous = repeatIn(findPreviousMarker(document.metapart(), marker));
    return previous != nullptr && edit_reads::enumOr(*previous, PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_NONE) ==
                                      ENUM_MEASURE_REPEAT_TWO_MEASURES;
}

// The measure holding the packet with the objnum, kNoMarker when none does.
std::uint32_t markerOfObject(const Score_part& part, std::uint32_t objnum)
{
    // Holds the last marker point passed. An object standing before the first point therefore
    // gives kNoMarker, the same answer as an object not found.
    std::uint32_t marker = kNoMarker;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            marker = numberOr(packet, PROP_MARKER, kNoMarker);
        else if (packet.hasProperty(PROP_SCORE_OBJNUM) && numberOr(packet, PROP_SCORE_OBJNUM, 0) == objnum)
            return marker;
    }
    return kNoMarker;
}

// What the command fills, as ranges: a range selection's own targets; else
// the measure of each selected note, rest or mark on its staff; else the
// cursor's measure on the current staff.
std::vector<Score_selection> measureTargets(Score_model& document, Score_layout& layout, UI_state& state)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    if (state.selection().hasRangeSelection())
        return targets;
    std::vector<Score_selection> measures;
    const auto addMeasure = [&](std::int32_t part_id, std::uint8_t staff, std::uint32_t marker) {
        if (marker == kNoMarker)
            return;
        // Several selected objects in one measure and staff give one target.
        for (const Score_selection& known : measures)
            if (known.m_part_id == part_id && known.m_staff_num == staff && known.m_from_pos.m_marker == marker)
                return;
        Score_selection measure;
        measure.m_sel_type = entry_reads::kTargetRange;
        measure.m_part_id = part_id;
        measure.m_staff_num = staff;
        measure.m_data_staff_num = staff;
        // Covers exactly one measure: the start of the next one is no longer before this end,
        // which is where the loop in fillWithRests stops.
        measure.m_from_pos = Score_pos(marker, 0, 1, 0);
        measure.m_to_pos = Score_pos(marker, kMeasureEndCount, 1, 0);
        measures.push_back(measure);
    };
    if (state.selection().hasSelectedObjects()) {
        for (const Score_selection& object : targets) {
            const Score_part* part = document.findPart(object.m_part_id);
            if (part == nullptr)
                continue;
            // An object target without a position of its own is found in the part through its
            // object number.
            const std::uint32_t marker = object.m_from_pos.m_marker != kNoMarker
                                             ? object.m_from_pos.m_marker
                                             : markerOfObject(*part, object.m_packet_objnum);
            addMeasure(object.m_part_id, object.m_staff_num, marker);
        }
    } else {
        addMeasure(state.selection().partId(), state.selection().staffNum(), state.selection().start().m_marker);
    }
    return measures;
}

}  // namespace

bool fillWithRests(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::vector<Score_selection> targets = measureTargets(document, layout, state);
    Score_part& metapart = document.metapart();
    // Stays true until a delta is applied, not merely until the first measure is visited, so
    // measures that need nothing do not affect the undo step.
    bool first_step = true;
    for (const Score_selection& target : targets) {
        Score_part* part = document.findPart(target.m_part_id);
        // Targets of unknown parts and targets that are not ranges are passed over.
        if (part == nullptr || target.m_sel_type != entry_reads::kTargetRange)
            continue;
        // Walks the metapart's measures, not the part's, so that measures the part lacks are
        // visited and can be added.
        for (std::uint32_t m = target.m_from_pos.m_marker; m != kNoMarker && metapart.hasMarker(m);
             m = findNextMarker(metapart, m)) {
            // Compares the start of the measure with the end of the range: a range ending at count
            // 0 of a measure leaves it out, while one ending inside fills the whole measure.
            if (!entry_reads::positionBefore(Score_pos(m, 0, 1, 0), target.m_to_pos))
                break;
            if (underRepeat(document, *part, m))
                continue;
            // New for each measure, because its indexes refer to the list as it stands before that
            // measure's steps. The delta is applied before the walk goes on, so the next measure
            // is read from the changed list.
            Measure_steps steps;
            fillMeasure(document, *part, target, m, steps);
            if (steps.delta.empty())
                continue;
            Core_packet_list inverse;
            document.applyDelta(steps.delta, inverse, true);
            // The first measure starts the action's own undo step.
            if (first_step)
                document.pushUndo(inverse);
            else
                document.mergeUndo(inverse);
            first_step = false;
        }
    }
    return true;
}

bool actFillWithRests(UI_action_call& call)
{
    return call.m_layout != nullptr && fillWithRests(call.m_document, *call.m_layout, call.m_state);
}
