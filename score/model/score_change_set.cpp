/*
 * Turns one packet change into a record of what has to be rebuilt or laid out again. recordChange
 * is the way in: it applies the rules common to both kinds of list, hands over to the metapart
 * rules for part 0 or to the part rules for another id, and then derives further flags from what
 * those left behind. Nothing here rebuilds a map or takes an entry out, so changes recorded into
 * one set one after another add up. The result is read through asksFor and partsFor or from the
 * fields themselves.
 */
#include "score/model/score_change_set.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"

#include <optional>

namespace {

bool carries(const Core_packet& packet, std::int32_t property_id)
{
    // Whether the type can have the property is asked first, so hasProperty is reached just for
    // properties that belong to the packet's type.
    return packet.canHaveProperty(property_id) && packet.hasProperty(property_id);
}

// Works by exclusion: a type not named here counts as content, so a new packet type is content
// until it is added to the list.
bool isMeasureContent(std::int32_t type)
{
    return type != PACKET_MARKER_WIDTH && type != PACKET_END_MARKER && type != PACKET_SYSTEM_BREAK &&
           type != PACKET_LINK_TO_NEXT_MEASURE && type != PACKET_REST;
}

// The items of a measure are counted up to its "End marker": one inserted
// or deleted moves the packets after it into or out of the measure.
bool changesMeasureItems(std::int32_t type)
{
    return isMeasureContent(type) || type == PACKET_END_MARKER;
}

// A packet that the measure recount writes or counts in a voice; of a
// property change, one that sets or removes what the recount reads or
// writes.
bool isCounted(const Core_packet& packet, bool whole)
{
    // For a whole packet it is enough that its type can have one of the properties, set or not. A
    // packet that could hold a voice but has none counts here, while as a property change it would
    // not.
    if (whole) {
        for (const std::int32_t id : {PROP_RHYTHMIC_COUNT, PROP_RHYTHMIC_DIVIS, PROP_RHYTHMIC_DURATION,
                                      PROP_DURATION_COUNT, PROP_SPECIFIC_COUNT, PROP_VOICE})
            if (packet.canHaveProperty(id))
                return true;
        return false;
    }
    for (const std::int32_t id :
         {PROP_RHYTHMIC_COUNT, PROP_RHYTHMIC_DIVIS, PROP_RHYTHMIC_DURATION, PROP_DURATION_COUNT, PROP_DURATION_DIVIS,
          PROP_SPECIFIC_COUNT, PROP_SPECIFIC_DIVIS, PROP_VOICE, PROP_IS_GRACE_NOTE})
        if (carries(packet, id))
            return true;
    return false;
}

bool isOneOf(std::int32_t type, std::initializer_list<std::int32_t> types)
{
    for (const std::int32_t t : types)
        if (t == type)
            return true;
    return false;
}

// What the time maps read of a packet of the type in the part's list (0: the
// metapart, header or wrapper).
void recordTimeInput(std::int32_t type, std::uint32_t part, Score_change_set& changes)
{
    // In the metapart these types raise one flag for the whole score. A part's own marks are noted
    // by part id further down instead, because the real-time maps read replay and tempo marks from
    // a single part, and it matters which part changed.
    if (part == 0) {
        if (isOneOf(type, {PACKET_MARKER_POINT, PACKET_END_MARKER, PACKET_TEMPO, PACKET_TEMPO_CHANGE,
                           PACKET_ADJUST_TEMPO, PACKET_ADJUST_VOLUME, PACKET_INSTRUMENT}))
            changes.m_time_inputs = true;
        return;
    }
    if (type == PACKET_USE_INSTRUMENT || type == PACKET_INSTRUMENT)
        changes.m_time_inputs = true;
    if (isOneOf(type, {PACKET_REPLAY, PACKET_EXPRESSION, PACKET_MARKER_POINT, PACKET_END_MARKER}))
        changes.m_playback_mark_parts.insert(part);
}

// For packets whose effect is not held to one side of the marker: the marker goes into all three
// invalidation sets, so the layout before and after it is covered as well as its own measure.
void invalidateAround(Score_change_set& changes, std::uint32_t marker)
{
    changes.m_invalidate_from.insert(marker);
    changes.m_invalidate_before.insert(marker);
    changes.m_invalidate_after.insert(marker);
}

// A marker point bears on two measures: the one it lies in, passed as marker, and the one it names
// itself, read into own. A point that lies in 7 and names 12 puts both 7 and 12 into the LCM,
// bounds, grace, tie and recount sets.
void recordMarkerPoint(const Core_packet& packet, std::uint32_t part, std::uint32_t marker, Score_change_set& changes)
{
    changes.m_marker_cache_parts.insert(part);
    changes.m_measure_numbers = true;
    changes.m_markers_counter = true;
    changes.m_repeat_endings = true;
    changes.m_cuts = true;
    changes.m_tempo_maps = true;
    // Marker 0 stands before the first measure, so it gets no entry in these six sets.
    if (marker != 0) {
        changes.m_lcm_measures.insert(marker);
        changes.m_bound_measures.insert(marker);
        changes.m_grace_measures.insert({part, marker});
        changes.m_tie_measures.insert({part, marker});
        changes.m_item_count_measures.insert({part, marker});
        changes.m_invalidate_from.insert(marker);
    }
    changes.m_recount_measures.insert({part, marker});
    // Without a marker property of its own the point adds just the measure it lies in.
    if (const std::optional<std::uint32_t> own = readPacketUInt32(packet, PROP_MARKER)) {
        changes.m_lcm_measures.insert(*own);
        changes.m_bound_measures.insert(*own);
        changes.m_grace_measures.insert({part, *own});
        changes.m_recount_measures.insert({part, *own});
        changes.m_tie_measures.insert({part, *own});
        changes.m_item_count_measures.insert({part, marker});
        changes.m_invalidate_from.insert(*own);
    }
    // Tests that a type is present, not which one it is. The bounds are then asked for in the
    // whole score, not just in the two measures above.
    if (readPacketEnumCode(packet, PROP_MARKER_TYPE)) {
        changes.m_invalidate_after.insert(marker);
        changes.m_all_bounds = true;
    }
    Score_model::markPartForAllMaps(part, changes);
}

// Expects a part id other than 0. The switch picks the sets that belong to one packet type; the
// tests after it cut across types and add to what the switch has done, so a packet may be handled
// by both.
void recordPartPacket(const Score_model& model, const Core_packet& packet, std::uint32_t part, std::uint32_t marker,
                      Score_change_set& changes)
{
    const std::int32_t type = packet.type();
    changes.m_changed_parts.insert(part);
    changes.m_changed_measures.insert({part, marker});
    switch (type) {
    case PACKET_PART_CONTROL:
    case PACKET_STAFF_CONTROL:
        Score_model::markPartForAllMaps(part, changes);
        changes.m_relayout_all = true;
        if (type == PACKET_PART_CONTROL)
            changes.m_layout_setup = true;
        break;
    case PACKET_CLEF:
        changes.m_clef_parts.insert(part);
        // A clef drawn inside a system widens its measure, which may then
        // no longer fit at the end of the system before (as a key or time
        // signature may not). The clef maps leave out a clef without a
        // type, which is drawn all the same: no map comparison finds it.
        changes.m_invalidate_before.insert(marker);
        if (!readPacketEnumCode(packet, PROP_CLEF_TYPE))
            changes.m_invalidate_from.insert(marker);
        break;
    case PACKET_KEY_SIGNATURE:
        changes.m_keysig_parts.insert(part);
        changes.m_invalidate_before.insert(marker);
        // A signature changes how its own measure is drawn, which the map
        // comparison does not always see.
        changes.m_invalidate_from.insert(marker);
        break;
    case PACKET_TIME_SIGNATURE:
        changes.m_timesig_parts.insert(part);
        // A time signature governs the measures that follow until the next one, so LCM and bounds
        // are asked for everywhere instead of in one measure.
        changes.m_all_lcm = true;
        changes.m_all_bounds = true;
        changes.m_invalidate_before.insert(marker);
        changes.m_invalidate_from.insert(marker);
        break;
    case PACKET_USE_INSTRUMENT:
        changes.m_instrument_parts.insert(part);
        changes.m_parts_counter = true;
        break;
    case PACKET_USE_RULES:
        changes.m_rules_parts.insert(part);
        break;
    case PACKET_EXPRESSION:
        changes.m_expression_parts.insert(part);
        break;
    case PACKET_SLUR:
        changes.m_slur_parts.insert(part);
        break;
    case PACKET_HAIRPIN:
        // Two sets with different meanings: m_hairpin_parts also takes in parts whose notes
        // changed, and parts marked for all maps, while m_hairpin_packet_parts holds just those
        // where a hairpin packet itself changed.
        changes.m_hairpin_parts.insert(part);
        changes.m_hairpin_packet_parts.insert(part);
        break;
    case PACKET_OCTAVE:
        changes.m_octave_parts.insert(part);
        break;
    case PACKET_TRILL:
        changes.m_trill_parts.insert(part);
        break;
    case PACKET_GUITAR_TECHNIQUE:
        changes.m_guitartech_parts.insert(part);
        break;
    case PACKET_BEND:
        changes.m_bend_parts.insert(part);
        break;
    case PACKET_GUITAR_TUNING:
        changes.m_guitartuning_parts.insert(part);
        changes.m_invalidate_after.insert(marker);
        break;
    case PACKET_CHORD_SYMBOL:
        changes.m_chord_parts.insert(part);
        changes.m_chords_counter = true;
        break;
    case PACKET_SEQUENCE_NOTE:
    case PACKET_SEQUENCE_MIDI:
        changes.m_sequence_parts.insert(part);
        changes.m_relayout_all = true;
        break;
    case PACKET_PHRASE:
        changes.m_phrase_parts.insert(part);
        break;
    case PACKET_TIE: {
        changes.m_tie_measures.insert({part, marker});
        changes.m_invalidate_from.insert(marker);
        // A tie reaches into the next measure's layout too.
        const auto& cache = model.metapart().markerCache();
        // Without this test upper_bound would still return some later key for a marker that the
        // cache does not hold, and an unrelated measure would be invalidated. With keys 1, 3 and
        // 4, a tie in 3 also invalidates 4, a tie in 4 has no successor, and a tie in 2
        // invalidates 2 alone.
        if (cache.count(marker) != 0) {
            const auto next = cache.upper_bound(marker);
            if (next != cache.end())
                changes.m_invalidate_from.insert(next->first);
        }
        break;
    }
    case PACKET_BEAM:
        changes.m_beam_measures.insert({part, marker});
        changes.m_invalidate_from.insert(marker);
        break;
    case PACKET_NOTES:
    case PACKET_REST:
        // Ties join notes, so a changed note or rest has the ties of its measure looked at again.
        // The layout before the marker is included because the measure's width may change and with
        // it the place where the system breaks.
        changes.m_note_measures.insert({part, marker});
        changes.m_tie_measures.insert({part, marker});
        changes.m_invalidate_from.insert(marker);
        changes.m_invalidate_before.insert(marker);
        break;
    default:
        break;
    }
    // A rest does not pass this test, so adding or deleting one leaves the item counts and the
    // resting state unasked for, although the switch has already entered its measure for notes and
    // ties.
    if (changesMeasureItems(type)) {
        changes.m_item_count_measures.insert({part, marker});
        changes.m_resting_parts.insert(part);
    }
    if (type == PACKET_NOTES)
        changes.m_hairpin_parts.insert(part);
    // Adds the packet's own measure for these type numbers. Where the switch has inserted the same
    // marker already, the set keeps one entry, so an overlap does no harm.
    if (isOneOf(type, {20, 22, 37, 38, 42, 43, 44, 45, 46, 47, 48, 52, 53, 55, 56, 59, 60, 61, 62, 64, 65, 69, 71}))
        changes.m_invalidate_from.insert(marker);
}

void recordMetapartPacket(const Score_model& model, const Core_packet& packet, std::uint32_t marker,
                          Score_change_set& changes)
{
    const std::int32_t type = packet.type();
    changes.m_changed_measures.insert({0, marker});
    // Enters the id of each part the model holds at the time of the call; a part added later is
    // not covered by it.
    const auto allParts = [&](Score_change_set::Part_set& set) {
        for (const Score_part& part : model.partsVector())
            set.insert(part.partId());
    };
    if (type == PACKET_KEY_SIGNATURE || type == PACKET_TIME_SIGNATURE) {
        auto& set = type == PACKET_KEY_SIGNATURE ? changes.m_keysig_parts : changes.m_timesig_parts;
        // A signature in the metapart bears on all parts, so their maps are asked for along with
        // the metapart's own. With parts 1, 2 and 3 the set becomes 0, 1, 2, 3.
        set.insert(0);
        allParts(set);
        changes.m_invalidate_before.insert(marker);
        if (type == PACKET_TIME_SIGNATURE) {
            changes.m_all_lcm = true;
            changes.m_all_bounds = true;
        }
    }
    if (isOneOf(type, {20, 23, 26, 44, 47, 56}))
        changes.m_invalidate_from.insert(marker);
    // An adjustment changes playback without moving a note: the tempo factor, for one, divides the
    // paces that the real-time map integrates into seconds.
    if (isOneOf(type, {PACKET_ADJUST_PITCH, PACKET_ADJUST_VOLUME, PACKET_ADJUST_TEMPO})) {
        changes.m_tempo_maps = true;
        changes.m_time_maps = true;
        changes.m_relayout_all = true;
        changes.m_invalidate_from.insert(marker);
    }
    // Marks after the "End marker" lie in no measure.
    if (type == PACKET_END_MARKER)
        changes.m_tempo_maps = true;
    // A tempo mark feeds the tempo map and also the seconds reckoned from it, so both flags are
    // needed. Unlike an adjustment it asks for layout from its own measure, not for the whole
    // score.
    if (type == PACKET_TEMPO || type == PACKET_TEMPO_CHANGE) {
        changes.m_tempo_maps = true;
        changes.m_time_maps = true;
        changes.m_invalidate_from.insert(marker);
    }
    if (type == PACKET_REHEARSAL) {
        changes.m_markers_counter = true;
        changes.m_cuts = true;
        changes.m_rehearsal_counter = true;
    }
    if (changesMeasureItems(type)) {
        // The item is counted once, under part 0, but it can decide for each part whether the
        // measure rests, so all parts are entered.
        changes.m_item_count_measures.insert({0, marker});
        allParts(changes.m_resting_parts);
    }
}

}  // namespace

bool Score_change_set::empty() const
{
    // Empty means equal to a newly built set, so the answer is as complete as the comparison
    // operator: a field left out of that would go unnoticed here.
    return *this == Score_change_set();
}

bool Score_change_set::asksFor(Score_map_flag flag) const
{
    switch (flag) {
    case Score_map_flag::None:
        return false;
    case Score_map_flag::Tempo_maps:
        return m_tempo_maps;
    case Score_map_flag::Time_maps:
        return m_time_maps;
    case Score_map_flag::Cuts:
        return m_cuts;
    case Score_map_flag::Repeat_endings:
        return m_repeat_endings;
    // The flags kept as a bool are answered above; the rest are backed by a set of parts and are
    // asked for once that set has an entry. A flag that partsFor does not know gets its empty set
    // and so answers false.
    default:
        return !partsFor(flag).empty();
    }
}

const Score_change_set::Part_set& Score_change_set::partsFor(Score_map_flag flag) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const Part_set kNoParts;
    switch (flag) {
    case Score_map_flag::Marker_cache_parts:
        return m_marker_cache_parts;
    case Score_map_flag::Timesig_parts:
        return m_timesig_parts;
    case Score_map_flag::Instrument_parts:
        return m_instrument_parts;
    case Score_map_flag::Rules_parts:
        return m_rules_parts;
    case Score_map_flag::Expression_parts:
        return m_expression_parts;
    case Score_map_flag::Clef_parts:
        return m_clef_parts;
    case Score_map_flag::Keysig_parts:
        return m_keysig_parts;
    case Score_map_flag::Guitartuning_parts:
        return m_guitartuning_parts;
    case Score_map_flag::Resting_parts:
        return m_resting_parts;
    case Score_map_flag::Slur_parts:
        return m_slur_parts;
    case Score_map_flag::Hairpin_parts:
        return m_hairpin_parts;
    case Score_map_flag::Octave_parts:
        return m_octave_parts;
    case Score_map_flag::Trill_parts:
        return m_trill_parts;
    case Score_map_flag::Phrase_parts:
        return m_phrase_parts;
    case Score_map_flag::Guitartech_parts:
        return m_guitartech_parts;
    case Score_map_flag::Bend_parts:
        return m_bend_parts;
    case Score_map_flag::Sequence_parts:
        return m_sequence_parts;
    // These flags have no set of parts. They are listed by name, with no default label, so a
    // compiler that checks switches over enums can report a flag that was forgotten.
    case Score_map_flag::None:
    case Score_map_flag::Tempo_maps:
    case Score_map_flag::Time_maps:
    case Score_map_flag::Cuts:
    case Score_map_flag::Repeat_endings:
        break;
    }
    return kNoParts;
}

// Leaves out m_marker_cache_parts, m_changed_parts and m_hairpin_packet_parts; a caller that needs
// those enters them itself, as recordMarkerPoint does with the marker cache. A new set kept per
// part has to be added to this list to be rebuilt with the others.
void Score_model::markPartForAllMaps(std::uint32_t part_id, Score_change_set& changes)
{
    for (Score_change_set::Part_set* set :
         {&changes.m_part_control_parts, &changes.m_clef_parts, &changes.m_keysig_parts, &changes.m_timesig_parts,
          &changes.m_instrument_parts, &changes.m_rules_parts, &changes.m_expression_parts, &changes.m_slur_parts,
          &changes.m_hairpin_parts, &changes.m_octave_parts, &changes.m_trill_parts, &changes.m_phrase_parts,
          &changes.m_added_parts, &changes.m_guitartech_parts, &changes.m_bend_parts, &changes.m_guitartuning_parts,
          &changes.m_chord_parts, &changes.m_sequence_parts, &changes.m_resting_parts})
        set->insert(part_id);
}

// Pass whole as true for a packet inserted or deleted as a unit and false for a property change;
// it affects just the recount test. The marker cache and the last marker are read as the metapart
// stands during the call, so it matters whether the change is recorded before or after the edit.
void Score_model::recordChange(const Core_packet& packet, std::uint32_t part_id, std::uint32_t marker,
                               Score_change_set& changes, bool whole) const
{
    const std::int32_t type = packet.type();
    if (type == PACKET_DOCUMENT)
        changes.m_document = true;
    if (type == PACKET_MARKER_POINT)
        recordMarkerPoint(packet, part_id, marker, changes);
    if (type == PACKET_SYSTEM_FORMATTING || type == PACKET_STAFF_FORMATTING) {
        const std::optional<std::uint32_t> layout = readPacketUInt32(packet, PROP_LAYOUT_ID);
        const std::optional<std::uint32_t> system = readPacketUInt32(packet, PROP_SYSTEM_INDEX);
        // A system is named by layout and index together; a packet that has just one of the two
        // marks nothing.
        if (layout && system)
            changes.m_dirty_systems.insert({*layout, *system});
    }
    if (isOneOf(type, {PACKET_MARKER_WIDTH, PACKET_SYSTEM_BREAK, PACKET_LINK_TO_NEXT_MEASURE}))
        invalidateAround(changes, marker);
    // What follows an "End marker" in its measure is not laid out.
    if (type == PACKET_END_MARKER)
        invalidateAround(changes, marker);
    if (type == PACKET_SECTION_REPEAT || type == PACKET_SECTION_BREAK) {
        invalidateAround(changes, marker);
        changes.m_repeat_endings = true;
    }
    // Packets of other types, and a flow packet without a direction, give 0, so the direction
    // property is read from flow packets alone.
    const std::uint16_t direction =
        type == PACKET_FLOW ? readPacketEnumCode(packet, PROP_FLOW_DIRECTION).value_or(0) : 0;
    if (direction == ENUM_FLOW_DIRECTION_CUT_START || direction == ENUM_FLOW_DIRECTION_CUT_END) {
        invalidateAround(changes, marker);
        changes.m_cuts = true;
    }
    if (type == PACKET_LAYOUT_CONTROL) {
        const bool order = carries(packet, PROP_PART_ORDER);
        // "Part layout" decides how many views the packet makes.
        if (order || carries(packet, PROP_PART_HIDDEN) || carries(packet, PROP_PART_LAYOUT))
            changes.m_layout_views = true;
        if (order)
            changes.m_part_order = true;
    }
    // This list and the next overlap but are not the same: of these two tests, type 6 meets just
    // the setup one and type 35 just the relayout one.
    if (isOneOf(type, {4, 5, 6, 7, 73, 74}))
        changes.m_layout_setup = true;
    if (isOneOf(type, {4, 5, 7, 35, 73, 74}))
        changes.m_relayout_all = true;
    if (type == PACKET_PAGE_TEXT) {
        changes.m_page_text = true;
        changes.m_objnums = true;
    }
    if (type == PACKET_HITPOINT) {
        changes.m_objnums = true;
        changes.m_relayout_all = true;
    }

    // The grid folds the tuplet groups' divisors too.
    if (carries(packet, PROP_DURATION_DIVIS) || carries(packet, PROP_SPECIFIC_DIVIS) ||
        carries(packet, PROP_TUPLETGRP_DIVIS)) {
        // A new divisor can change the measure's grid, and the bounds rest on that grid, so both
        // are asked for.
        changes.m_lcm_measures.insert(marker);
        changes.m_bound_measures.insert(marker);
    }
    // A count alone leaves the grid as it is: going from 1/8 to 3/8 keeps the divisor 8, so just
    // the bounds are asked for.
    if (carries(packet, PROP_RHYTHMIC_COUNT) || carries(packet, PROP_DURATION_COUNT) ||
        carries(packet, PROP_SPECIFIC_COUNT))
        changes.m_bound_measures.insert(marker);
    if (carries(packet, PROP_IS_GRACE_NOTE)) {
        changes.m_bound_measures.insert(marker);
        changes.m_grace_measures.insert({part_id, marker});
    }
    // An "End marker" ends the measure whose totals the recount writes.
    if (type == PACKET_END_MARKER || isCounted(packet, whole))
        changes.m_recount_measures.insert({part_id, marker});
    // Picks packets that could hold an object number but have none; one that is numbered already
    // does not bring its measure in.
    if (packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.hasProperty(PROP_SCORE_OBJNUM))
        changes.m_objnum_measures.insert({part_id, marker});

    recordTimeInput(type, part_id, changes);
    if (part_id != 0)
        recordPartPacket(*this, packet, part_id, marker, changes);
    else
        recordMetapartPacket(*this, packet, marker, changes);

    // Has to come after the two calls above, since they fill in some of what is tested. A time
    // signature in part 2, for example, sets m_all_lcm in recordPartPacket, and this step turns
    // that into a request for the time maps.
    if (changes.m_all_lcm || changes.m_all_bounds || !changes.m_lcm_measures.empty() ||
        !changes.m_bound_measures.empty() || !changes.m_grace_measures.empty())
        changes.m_time_maps = true;
    if (type == PACKET_INSTRUMENT)
        changes.m_instruments = true;
    if (type == PACKET_PLUGIN_SETTING)
        changes.m_plugins = true;
    if (type == PACKET_VIDEO_CONTROL) {
        changes.m_video_counter = true;
        changes.m_relayout_all = true;
    }
    if (type == PACKET_MARKER_POINT && readPacketUInt32(packet, PROP_MARKER) == metapart().lastMarker())
        changes.m_last_measure = true;
}
