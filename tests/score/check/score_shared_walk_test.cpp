// The passes that read the metapart once for every part (meters and keys
// from the metapart, rest runs, multi-measure rests, the grids, bounds, ties
// and beam sides of the recount), and the relinks that read each measure
// once, against plain versions that walk the metapart for each part and
// each measure for every voice, on generated scores with pickups, partials, meter
// changes, sparse, empty and stray-marker parts. Both must leave the same
// packets and the same maps.
#include "core/core_property_ids.h"
#include "score/check/score_bookkeeping.h"
#include "score/check/score_document_check.h"
#include "score/check/score_recount.h"
#include "score/maps/score_map_kinds.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/records/score_timesig.h"
#include "score/values/score_pitch.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// ---- plain versions: every part steps through the metapart

std::uint32_t plainGrid(const Score_part& part, std::uint32_t marker)
{
    // The meter at the start of the marker gives the grid. A part without one, or with a divisor
    // of 0, yields 1, which leaves plainLcm's result unchanged; a 0 would turn the grid to 0 for
    // good, or divide by zero once both arguments are 0.
    Score_timesig timesig;
    if (!part.maps().timesigMap(1).valueAt(Score_pos(marker, 0, 1, 0), timesig) || timesig.m_meter_divisor == 0)
        return 1;
    return timesig.m_meter_divisor;
}

// Divides before it multiplies, so nothing larger than the result is ever formed: for 8 and 12 the
// gcd is 4, and 8 / 4 * 12 gives 24. At least one argument must be nonzero.
std::uint32_t plainLcm(std::uint32_t a, std::uint32_t b)
{
    return a / std::gcd(a, b) * b;
}

// Every divisor in the generated scores is small, so no grid overflows.
void plainMeasureLcms(Score_document& document)
{
    // One packet list in the merge below. Between rounds node rests either on a marker point that
    // has a number or on the end node.
    struct Walk {
        Core_packet_node* node;
        Core_packet_node* end;
        std::uint32_t marker() const
        {
            // Reads the packet at node, so callers must first rule out the end node.
            std::uint32_t marker = 0;
            node->m_packet.getUInt32(PROP_MARKER, marker);
            return marker;
        }
        // Stays put when node is already on a numbered marker point, so it serves both for the
        // first position and after a measure has been read.
        void seek()
        {
            while (node != end &&
                   !(node->m_packet.type() == PACKET_MARKER_POINT && node->m_packet.hasProperty(PROP_MARKER)))
                node = node->m_next;
        }
    };
    // The metapart takes part like any other list: its meters and divisors go into the grid, and
    // its marker points receive the result.
    std::vector<Score_part*> parts{&document.metapart()};
    for (Score_part& part : document.partsVector())
        parts.push_back(&part);
    std::vector<Walk> walks;
    for (Score_part* part : parts) {
        walks.push_back({part->packetList().firstNode(), part->packetList().endNode()});
        walks.back().seek();
    }
    // The metapart's meter at marker 1 goes into the grid of every measure. With 4/4 at the start,
    // a later measure in 3/8 that holds twelfths gets lcm(4, 8) = 8, then lcm(8, 12) = 24.
    const std::uint32_t first = plainGrid(document.metapart(), 1);
    for (;;) {
        // Each round takes the lowest marker number that any list stands on. A list that lacks
        // this measure waits: with the metapart at 3 and a sparse part at 5, the sparse part does
        // not move until the round for 5.
        bool any = false;
        std::uint32_t current = 0;
        for (const Walk& walk : walks)
            if (walk.node != walk.end && (!any || walk.marker() < current)) {
                current = walk.marker();
                any = true;
            }
        if (!any)
            return;
        // Meters count for all parts, even those with no marker point in this measure; note
        // divisors count only for the lists that stand on it.
        std::uint32_t grid = first;
        for (Score_part* part : parts)
            grid = plainLcm(grid, plainGrid(*part, current));
        std::vector<Core_packet*> points;
        // A list that repeats a marker number gives one point to this round and the next one to a
        // further round with the same number, whose grid comes from the packets after that second
        // point.
        for (Walk& walk : walks) {
            if (walk.node == walk.end || walk.marker() != current)
                continue;
            points.push_back(&walk.node->m_packet);
            // Stops at any marker point, numbered or not. The seek after it then passes over
            // unnumbered points, so packets behind such a point add nothing to the grid.
            for (walk.node = walk.node->m_next;
                 walk.node != walk.end && walk.node->m_packet.type() != PACKET_MARKER_POINT;
                 walk.node = walk.node->m_next)
                for (const std::int32_t id : {PROP_DURATION_DIVIS, PROP_SPECIFIC_DIVIS, PROP_TUPLETGRP_DIVIS}) {
                    // An absent or zero divisor is left out, since a zero would wipe out the grid.
                    std::uint32_t divisor = 0;
                    if (walk.node->m_packet.canHaveProperty(id) &&
                        walk.node->m_packet.getUInt32(id, divisor) == kPacketOk && divisor != 0)
                        grid = plainLcm(grid, divisor);
                }
            walk.seek();
        }
        // The points are written only now because the grid is not final until the last list has
        // been read; all points of the round share one value.
        for (Core_packet* point : points)
            point->setUInt32(PROP_RHYTHMIC_LCM, grid);
    }
}

// The tie and beam relinks as cursors that walk the measure again for every
// voice, every tie and every note.
std::uint8_t plainVoice(const Core_packet& packet, std::int32_t property_id)
{
    // A packet without the property, or with a number outside 1 to kMaxVoiceNumber, counts as
    // voice 1, so it is still relinked with that voice and the narrowing cast loses nothing.
    std::int32_t voice = 1;
    packet.getInt(property_id, voice);
    return voice >= 1 && voice <= kMaxVoiceNumber ? static_cast<std::uint8_t>(voice) : 1;
}

// A type of 0 means packets of all types. The cursor has to be stepped before its first packet can
// be read, as the loops below do.
Score_part_cursor plainMeasureCursor(Score_part& part, std::uint32_t marker, std::int32_t type = 0)
{
    Score_part_filter filter;
    if (type != 0)
        filter.setType(type);
    filter.setMarker(marker);
    return part.cursorAtMarkerFiltered(marker, filter);
}

bool plainHasPitch(const Core_packet& packet, std::int32_t property_id, std::uint16_t pitch)
{
    // An absent property leaves the vector empty, so the answer is false.
    std::vector<std::uint16_t> pitches;
    packet.getUInt16Vector(property_id, pitches);
    return std::find(pitches.begin(), pitches.end(), pitch) != pitches.end();
}

// True when the note holds the tie's pitch or one that sounds the same.
bool plainHoldsTiedPitch(const Core_packet& note, std::uint16_t pitch)
{
    std::vector<std::uint16_t> pitches;
    note.getUInt16Vector(PROP_PITCHES, pitches);
    Score_pitch tied;
    tied.fromCode(pitch);
    for (const std::uint16_t code : pitches) {
        // Comparing quarter tones lets a tie reach a note that spells the same sound with another
        // code.
        Score_pitch other;
        other.fromCode(code);
        if (code == pitch || other.quarterTones() == tied.quarterTones())
            return true;
    }
    return false;
}

// Keeps two parallel lists, pitches and tie object numbers, in ascending pitch order. Adding pitch
// 31 with number 12 to {30, 32} and {7, 9} gives {30, 31, 32} and {7, 12, 9}.
void plainAddTiePair(Core_packet& note, std::int32_t pitches_id, std::int32_t objnums_id, std::uint16_t pitch,
                     std::uint32_t objnum)
{
    std::vector<std::uint16_t> pitches;
    std::vector<std::uint32_t> objnums;
    note.getUInt16Vector(pitches_id, pitches);
    note.getUInt32Vector(objnums_id, objnums);
    // The lists are joined by index below, so missing object numbers are filled with 0 and surplus
    // ones cut off.
    objnums.resize(pitches.size(), 0);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> pairs;
    for (std::size_t i = 0; i < pitches.size(); ++i)
        pairs.emplace_back(pitches[i], objnums[i]);
    pairs.emplace_back(pitch, objnum);
    // A stable sort on the pitch alone keeps equal pitches in the order they were added, which
    // matters because the packets are later compared value by value.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    pitches.clear();
    objnums.clear();
    for (const auto& [p, t] : pairs) {
        pitches.push_back(p);
        objnums.push_back(t);
    }
    note.setUInt16Vector(pitches_id, pitches);
    note.setUInt32Vector(objnums_id, objnums);
}

// Ties and beams count as well as notes, so a voice that has only a tie or a beam still gets its
// relink. The result is never below 1 or below the part's own highest voice seen.
std::uint8_t plainHighestVoice(Score_part& part, std::uint32_t previous, std::uint32_t marker)
{
    std::uint8_t highest = std::max<std::uint8_t>(part.maxVoiceSeen(), 1);
    for (const std::uint32_t m : {previous, marker}) {
        // A previous marker of 0 means there is no measure before this one.
        if (m == 0)
            continue;
        for (Score_part_cursor cursor = plainMeasureCursor(part, m); cursor.stepForward();) {
            const Core_packet& packet = *cursor.packet();
            if (packet.type() == PACKET_NOTES)
                highest = std::max(highest, plainVoice(packet, PROP_VOICE));
            else if (packet.type() == PACKET_TIE || packet.type() == PACKET_BEAM)
                highest = std::max(highest, plainVoice(packet, PROP_ATTACHED_VOICE));
        }
    }
    return highest;
}

// The default is passed by value and doubles as the result: it comes back untouched when the
// property cannot be read.
std::uint32_t plainUInt32(const Core_packet& packet, std::int32_t property_id, std::uint32_t absent)
{
    packet.getUInt32(property_id, absent);
    return absent;
}

// Rebuilds the tie links of one voice in measure m in three steps: drop the old links, link ties
// inside the measure, then carry links over from the previous measure. Measures must be taken in
// ascending order, because the last step reads the tie-out links that the call for previous
// stored.
void plainRelinkTies(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t m,
                     std::uint8_t voice)
{
    Core_packet* first_note = nullptr;
    for (Score_part_cursor cursor = plainMeasureCursor(part, m, PACKET_NOTES); cursor.stepForward();) {
        if (cursor.noteVoice() != voice)
            continue;
        // Old links have to go before any tie is read: the tie loop skips a note that already
        // holds the pitch among its tie-out pitches, so a leftover would block the new link.
        for (const std::int32_t id :
             {PROP_TIE_OUT_PITCHES, PROP_TIE_IN_PITCHES, PROP_TIE_OUT_OBJNUMS, PROP_TIE_IN_OBJNUMS})
            cursor.packet()->removeProperty(id);
        if (first_note == nullptr)
            first_note = cursor.packet();
    }
    for (Score_part_cursor ties = plainMeasureCursor(part, m, PACKET_TIE); ties.stepForward();) {
        Core_packet& tie = *ties.packet();
        if (plainVoice(tie, PROP_ATTACHED_VOICE) != voice)
            continue;
        std::uint32_t tie_id = 0;
        // A tie without an object number takes the document's next one, so the numbers handed out
        // depend on the order in which measures, parts and voices are visited.
        if (tie.getUInt32(PROP_SCORE_OBJNUM, tie_id) != kPacketOk) {
            tie_id = document.nextScoreObjnum();
            tie.setUInt32(PROP_SCORE_OBJNUM, tie_id);
        }
        // A tie without an offset starts at the beginning of the measure: count 0 over divisor 1.
        const Score_pos start(m, plainUInt32(tie, PROP_SPECIFIC_COUNT, 0), plainUInt32(tie, PROP_SPECIFIC_DIVIS, 1), 0);
        std::int32_t pitch_value = 0;
        tie.getInt(PROP_ATTACHED_PITCH, pitch_value);
        const auto pitch = static_cast<std::uint16_t>(pitch_value);
        // A note that already ties this pitch out is passed over, so a second tie of the same
        // pitch at the same offset does not add the pair twice. The search goes on after a match,
        // so further notes at that offset that hold the pitch are linked too.
        for (Score_part_cursor notes = plainMeasureCursor(part, m, PACKET_NOTES); notes.stepForward();) {
            Core_packet& note = *notes.packet();
            if (notes.noteVoice() != voice || !positionsEqual(notes.position(), start) ||
                !plainHasPitch(note, PROP_PITCHES, pitch) || plainHasPitch(note, PROP_TIE_OUT_PITCHES, pitch))
                continue;
            plainAddTiePair(note, PROP_TIE_OUT_PITCHES, PROP_TIE_OUT_OBJNUMS, pitch, tie_id);
            // The tie ends where the note does: a tie at 1/4 on a quarter note looks for its
            // target at 2/4. If the note fills the measure to its end, no target turns up here and
            // the barline step below has to make the link.
            const Score_dur end_offset = addDurations(
                Score_dur(start.m_count, start.m_divis),
                Score_dur(plainUInt32(note, PROP_RHYTHMIC_DURATION, 0), plainUInt32(note, PROP_RHYTHMIC_DIVIS, 1)));
            const Score_pos end(m, end_offset.m_count, end_offset.m_divis, 0);
            for (Score_part_cursor after = plainMeasureCursor(part, m, PACKET_NOTES); after.stepForward();) {
                Core_packet& target = *after.packet();
                if (after.noteVoice() != voice || !positionsEqual(after.position(), end) ||
                    !plainHoldsTiedPitch(target, pitch))
                    continue;
                // The target stores the tie's own pitch code, even if it spells the sound
                // differently.
                if (!plainHasPitch(target, PROP_TIE_IN_PITCHES, pitch))
                    plainAddTiePair(target, PROP_TIE_IN_PITCHES, PROP_TIE_IN_OBJNUMS, pitch, tie_id);
                // Only the first fitting note at the end position is the target, even when it
                // already had the link.
                break;
            }
        }
    }
    // A link over the barline needs a previous measure and a note of this voice that begins right
    // at the start of m.
    if (previous == 0 || first_note == nullptr || plainUInt32(*first_note, PROP_RHYTHMIC_COUNT, 0) != 0)
        return;
    // The last note in packet order is the one that can reach the barline; after the loop
    // last_note is null if the voice was silent in previous.
    Core_packet* last_note = nullptr;
    for (Score_part_cursor cursor = plainMeasureCursor(part, previous, PACKET_NOTES); cursor.stepForward();)
        if (cursor.noteVoice() == voice)
            last_note = cursor.packet();
    const Core_packet_node* previous_node = part.cachedMarkerNode(previous);
    if (last_note == nullptr || previous_node == nullptr)
        return;
    const std::uint32_t bound = plainUInt32(previous_node->m_packet, PROP_RHYTHMIC_BOUND, 0);
    // Added in 64 bits so that two large 32-bit values cannot wrap. With a bound of 4, a note at
    // count 3 lasting 1 ends at 4 and may link; one at count 2 ends at 3 and may not.
    const std::uint64_t last_end = std::uint64_t{plainUInt32(*last_note, PROP_RHYTHMIC_COUNT, 0)} +
                                   plainUInt32(*last_note, PROP_RHYTHMIC_DURATION, 0);
    std::vector<std::uint16_t> out_pitches;
    last_note->getUInt16Vector(PROP_TIE_OUT_PITCHES, out_pitches);
    if (bound == 0 || last_end < bound || out_pitches.empty())
        return;
    std::vector<std::uint32_t> out_objnums;
    last_note->getUInt32Vector(PROP_TIE_OUT_OBJNUMS, out_objnums);
    out_objnums.resize(out_pitches.size(), 0);
    // Of the pitches tied out of the last note, only those the first note also holds are carried
    // over, each with its object number and in the same order.
    std::vector<std::uint16_t> in_pitches;
    std::vector<std::uint32_t> in_objnums;
    for (std::size_t i = 0; i < out_pitches.size(); ++i)
        if (plainHoldsTiedPitch(*first_note, out_pitches[i])) {
            in_pitches.push_back(out_pitches[i]);
            in_objnums.push_back(out_objnums[i]);
        }
    if (in_pitches.empty())
        return;
    // These lists replace any tie-in links that first_note received from ties inside m; they are
    // not merged.
    first_note->setUInt16Vector(PROP_TIE_IN_PITCHES, in_pitches);
    first_note->setUInt32Vector(PROP_TIE_IN_OBJNUMS, in_objnums);
}

// Clears the side on all notes of the voice first, so a note whose beam has gone or lost its side
// does not keep the old value. Where two beams of the voice start at one offset, the later packet
// wins.
void plainRelinkBeamSides(Score_part& part, std::uint32_t m, std::uint8_t voice)
{
    for (Score_part_cursor cursor = plainMeasureCursor(part, m, PACKET_NOTES); cursor.stepForward();)
        if (cursor.noteVoice() == voice)
            cursor.packet()->removeProperty(PROP_BEAM_SIDE);
    for (Score_part_cursor beams = plainMeasureCursor(part, m, PACKET_BEAM); beams.stepForward();) {
        const Core_packet& beam = *beams.packet();
        std::uint16_t side = 0;
        // A beam without a side is skipped and leaves its notes without one.
        if (plainVoice(beam, PROP_ATTACHED_VOICE) != voice || beam.getEnumCode(PROP_BEAM_SIDE, side) != kPacketOk)
            continue;
        const Score_pos start(m, plainUInt32(beam, PROP_SPECIFIC_COUNT, 0), plainUInt32(beam, PROP_SPECIFIC_DIVIS, 1),
                              0);
        // Every note of the voice at the beam's start takes the side; notes further along the beam
        // do not.
        for (Score_part_cursor notes = plainMeasureCursor(part, m, PACKET_NOTES); notes.stepForward();)
            if (notes.noteVoice() == voice && positionsEqual(notes.position(), start))
                notes.packet()->setEnumCode(PROP_BEAM_SIDE, side);
    }
}

// Runs the recount with plain versions for the grid, the bounds and the relinks, and the shared
// functions for the rest. The order matters: the tie relink reads rhythmic counts, durations and
// measure bounds, and looks up tie object numbers before it would hand out new ones.
void plainFullRecount(Score_document& document)
{
    numberHeaderPackets(document);
    std::vector<std::uint32_t> changed;
    renumberMeasures(document, changed);
    plainMeasureLcms(document);
    recountMeasure(document.metapart(), 0);
    for (Score_part& part : document.partsVector())
        recountMeasure(part, 0);
    // Measure by measure; the generated metaparts repeat no marker.
    for (const auto& entry : document.metapart().markerCache())
        recomputeMeasureBounds(document, entry.first);
    renumberGraceNotesInParts(document, 0);
    assignObjnumsInParts(document, 0);
    // The metapart only supplies the measure numbers here; the relinks themselves run on the
    // parts.
    const Score_part& metapart = document.metapart();
    std::uint32_t previous = 0;
    for (std::uint32_t m = metapart.firstMarker(); m != 0; m = findNextMarker(metapart, m)) {
        for (Score_part& part : document.partsVector())
            for (std::uint8_t voice = 1, top = plainHighestVoice(part, previous, m); voice <= top; ++voice)
                plainRelinkTies(part, document, previous, m, voice);
        previous = m;
    }
    // Beam sides do not reach over a barline, so the measure before is not looked at and 0 is
    // passed for it.
    for (std::uint32_t m = metapart.firstMarker(); m != 0; m = findNextMarker(metapart, m))
        for (Score_part& part : document.partsVector())
            for (std::uint8_t voice = 1, top = plainHighestVoice(part, 0, m); voice <= top; ++voice)
                plainRelinkBeamSides(part, m, voice);
}

// Hidden items count as much as visible ones, and a marker point with neither count is taken as
// resting.
bool countsItems(const Core_packet& point)
{
    std::uint32_t visible = 0;
    std::uint32_t hidden = 0;
    point.getUInt32(PROP_NON_RESTING_ITEM_COUNT, visible);
    point.getUInt32(PROP_NON_RESTING_HIDDEN_ITEM_COUNT, hidden);
    return visible != 0 || hidden != 0;
}

// Collects the part's runs of resting measures along the metapart's markers. With items only in
// measures 1 and 4 of 5, the runs are 2 to 3 and 5 to the end of the score.
void plainRestingMap(Score_document& document, Score_part& part)
{
    Score_region_list& runs = part.maps().resting_map;
    runs.clear();
    bool open = false;
    Score_pos start;
    std::uint32_t previous = 0;
    for (Score_part_cursor cursor = document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        std::uint32_t marker = 0;
        cursor.packet()->getUInt32(PROP_MARKER, marker);
        const Core_packet_node* own = part.cachedMarkerNode(marker);
        // A measure the part has no marker for counts as resting, so a part without any markers
        // gets a single run over the whole score.
        const bool has_items = own != nullptr && countsItems(own->m_packet);
        if (has_items && open) {
            // The run ends in the measure before this one, so previous must not be updated until
            // the end of the loop body.
            TRegion_pair run;
            run.m_start_pos = start;
            run.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
            runs.m_pairs.push_back(run);
            open = false;
        } else if (!has_items && !open) {
            open = true;
            start = cursor.position();
        }
        previous = marker;
    }
    // A run still open after the last marker extends to the end position of the metapart.
    if (open) {
        TRegion_pair run;
        run.m_start_pos = start;
        run.m_end_pos = endPos(document.metapart());
        runs.m_pairs.push_back(run);
    }
    runs.sort();
}

// Cuts the part's resting runs into multi-measure rests at pickups, partials and metapart measures
// with items. It reads resting_map, which must therefore be rebuilt first.
void plainMbarRestMap(Score_document& document, Score_part& part)
{
    Score_region_list& rests = part.maps().mbar_rest_map;
    rests.clear();
    // The metapart gets no multi-measure rests, but its old ones are still cleared.
    if (part.isMetapart())
        return;
    for (const TRegion_pair& run : part.maps().resting_map.m_pairs) {
        const std::uint32_t last = run.m_end_pos.m_marker;
        TRegion_pair piece = run;
        std::uint32_t from = run.m_start_pos.m_marker;
        std::uint32_t previous = from;
        bool open = true;
        // After a pickup the next measure starts a new piece; after a partial the next measure is
        // left out as well. A run from 2 to 9 with a partial at 5 gives 2 to 4 and 7 to 9; with a
        // pickup at 5 it gives 2 to 4 and 6 to 9.
        int pending = 0;  // 1 restart, 2 skip
        // Stores the piece from the marker in from up to the end of the previous measure. If from
        // is the marker itself the piece would be empty, as when a run begins with a pickup, and
        // nothing is stored.
        auto closeBefore = [&](std::uint32_t marker) {
            if (open && from != marker) {
                TRegion_pair split = piece;
                split.m_start_pos.m_marker = from;
                split.m_end_pos = Score_pos(previous, kMeasureEndCount, 1, 0);
                rests.m_pairs.push_back(split);
            }
        };
        Score_part_cursor cursor = document.metapart().cursorAtMarkerFiltered(
            run.m_start_pos.m_marker, Score_part_filter::ofType(PACKET_MARKER_POINT));
        while (cursor.stepForward()) {
            const std::uint32_t marker = cursor.currentMarker();
            if (marker > last)
                break;
            // The measure after a partial is passed over without a look at its type or items.
            if (pending == 2) {
                pending = 1;
                previous = marker;
                continue;
            }
            // The restarted measure still goes through the checks below, so a second pickup right
            // after the first drops out too.
            if (pending == 1) {
                from = marker;
                open = true;
                pending = 0;
            }
            // A marker point without a type is an ordinary measure.
            std::uint16_t type = kMarkerTypeMeasure;
            cursor.packet()->getEnumCode(PROP_MARKER_TYPE, type);
            if (type == kMarkerTypePickup || type == kMarkerTypePartial) {
                closeBefore(marker);
                open = false;
                pending = type == kMarkerTypePickup ? 1 : 2;
            } else if (countsItems(*cursor.packet())) {
                // Items in the metapart split the rest before this measure, but the measure stays
                // in the next piece: an item at 4 in a run from 2 to 6 gives 2 to 3 and 4 to 6.
                closeBefore(marker);
                from = marker;
            }
            previous = marker;
        }
        // The last piece keeps the end of the run. Nothing is open here if the run ended on a
        // pickup, a partial or the measure skipped after a partial.
        if (open) {
            piece.m_start_pos.m_marker = from;
            rests.m_pairs.push_back(piece);
        }
    }
}

// Only the two rest kinds have a plain version; the other kinds go through rebuildMapKind, called
// for one part at a time.
void plainRow(const Score_map_kind_row& row, Score_document& document, Score_part& part)
{
    if (row.m_kind == Score_map_kind::Resting) {
        plainRestingMap(document, part);
        return;
    }
    if (row.m_kind == Score_map_kind::Mbar_rests) {
        plainMbarRestMap(document, part);
        return;
    }
    rebuildMapKind(row, document, part);
}

// Runs the rows of one pass in table order, the metapart before the parts. The row for Resting has
// to come before the one for Mbar_rests, which reads its runs.
void plainMapPass(Score_document& document, Score_check_pass pass)
{
    for (const Score_map_kind_row& row : scoreMapKinds()) {
        if (row.m_check_pass != pass)
            continue;
        if (row.m_scope != Score_map_scope::Parts)
            plainRow(row, document, document.metapart());
        if (row.m_scope == Score_map_scope::Parts || row.m_scope == Score_map_scope::Metapart_and_parts)
            for (Score_part& part : document.partsVector())
                plainRow(row, document, part);
    }
}

// ---- generated scores

Core_packet meter(std::uint32_t count, std::uint32_t divisor)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {count});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {divisor});
    return packet;
}

Core_packet keysig(std::uint16_t tonic)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, tonic);
    return packet;
}

Core_packet marker(std::uint32_t m, std::uint16_t type = kMarkerTypeMeasure)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, m);
    // Ordinary measures carry no type property, so the default for an absent type is exercised
    // too.
    if (type != kMarkerTypeMeasure)
        packet.setEnumCode(PROP_MARKER_TYPE, type);
    return packet;
}

// Full parts have a marker for each measure, Sparse ones lack about 60 percent of them, Empty ones
// hold nothing but a part control packet, and Stray ones also have markers with numbers beyond the
// metapart's.
enum class Shape { Full, Sparse, Empty, Stray };

Core_packet note(std::uint8_t voice, std::uint32_t divisor, std::vector<std::uint16_t> pitches, bool grace = false)
{
    // The note gets a duration of one over divisor but no offset.
    Core_packet packet(PACKET_NOTES);
    packet.setUInt8(PROP_VOICE, voice);
    packet.setUInt32(PROP_DURATION_COUNT, 1);
    packet.setUInt32(PROP_DURATION_DIVIS, divisor);
    packet.setUInt16Vector(PROP_PITCHES, pitches);
    if (grace)
        packet.setBool(PROP_IS_GRACE_NOTE, true);
    return packet;
}

Core_packet attached(std::int32_t type, std::uint8_t voice, std::uint32_t count, std::uint32_t divisor)
{
    // Ties and beams carry their offset explicitly, and the relinks match it against note
    // positions.
    Core_packet packet(type);
    packet.setUInt8(PROP_ATTACHED_VOICE, voice);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divisor);
    return packet;
}

// Ties and beams at random offsets of 1/4, 1/8 and 1/12 notes; with
// measures_fill, full 4/4 measures of quarter notes with grace notes (some at
// a measure's end), chords,
// ties over the barline, ties and beams of a voice without notes and
// repeated markers.
void generate(Score_document& document, unsigned seed, std::uint32_t measures, bool measures_fill = false)
{
    // A seed repeats the same draws, and each draw shifts all later ones: adding or removing a
    // call to random or chance gives every seed a different score.
    std::mt19937 random(seed);
    auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    Core_packet_list& meta = document.metapart().packetList();
    for (std::uint32_t m = 1; m <= measures; ++m) {
        // Measure 1 is a pickup half the time and measure 2 is always ordinary. From measure 3 on,
        // 8 percent are pickups and 8 percent of the others are partials.
        const std::uint16_t type = m == 1 && chance(50) ? kMarkerTypePickup
                                   : m > 2 && chance(8) ? kMarkerTypePickup
                                   : m > 2 && chance(8) ? kMarkerTypePartial
                                                        : kMarkerTypeMeasure;
        meta.pushBack(marker(m, type));
        // Filled scores stay in 4/4 throughout the metapart. Otherwise the count runs from 2 to 6,
        // over 4 in measure 1 and over 2, 4 or 8 in later changes.
        if (measures_fill ? m == 1 : m == 1 || chance(10))
            meta.pushBack(meter(measures_fill ? 4 : 2 + random() % 5, m == 1 ? 4 : 1u << (1 + random() % 3)));
        if (m == 1 || chance(8))
            meta.pushBack(keysig(static_cast<std::uint16_t>(1 + random() % 21)));
        if (chance(10)) {
            Core_packet tempo(PACKET_TEMPO);
            tempo.setDouble(PROP_BEATS_PER_MIN, 90.0);
            meta.pushBack(tempo);
        }
    }
    score_test::addEnd(meta);
    const Shape shapes[] = {Shape::Full, Shape::Sparse, Shape::Empty, Shape::Stray, Shape::Full, Shape::Sparse};
    for (const Shape shape : shapes) {
        Core_packet_list& list = document.addPart(0)->packetList();
        Core_packet control(PACKET_PART_CONTROL);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, static_cast<std::uint8_t>(1 + random() % 2));
        list.pushBack(control);
        // Leaves before any marker and before the end packet is added.
        if (shape == Shape::Empty)
            continue;
        for (std::uint32_t m = 1; m <= measures; ++m) {
            if (shape == Shape::Sparse && chance(60))
                continue;
            list.pushBack(marker(m));
            // What follows in this measure lands behind the stray marker: with 40 measures, the
            // notes generated for measure 7 stand under marker 47 and measure 7 itself stays
            // empty.
            if (shape == Shape::Stray && m % 7 == 0)
                list.pushBack(marker(measures + m));
            // Repeats the number of measures 11, 22 and 33, so one list holds two marker points
            // for the same measure and the notes follow the second.
            if (measures_fill && shape == Shape::Stray && m % 11 == 0)
                list.pushBack(marker(m));
            // A meter of the part's own, which differs from the metapart's and can add 8 to the
            // grid.
            if (chance(5))
                list.pushBack(meter(3, 8));
            if (chance(25))
                continue;  // a resting measure
            const std::uint32_t divisor = measures_fill ? 4 : std::vector<std::uint32_t>{4, 8, 12}[random() % 3];
            // The bound is drawn again at each test, but voice 1 always passes and voice 3 never
            // does, so a measure has one or two voices.
            for (std::uint8_t voice = 1; voice <= 1 + random() % 2; ++voice) {
                // Outside filled scores three notes are written whatever the meter, so measures
                // may be too short or too long for it.
                const std::uint32_t notes = measures_fill ? 4 : 3;
                for (std::uint32_t n = 0; n < notes; ++n) {
                    if (measures_fill && chance(15))
                        list.pushBack(note(voice, 8, {31}, true));
                    std::vector<std::uint16_t> pitches{static_cast<std::uint16_t>(30 + random() % 3)};
                    // The added pitch is one or two codes above the first, so the chord stays in
                    // ascending order.
                    if (measures_fill && chance(30))
                        pitches.push_back(static_cast<std::uint16_t>(pitches[0] + 1 + random() % 2));
                    list.pushBack(note(voice, divisor, pitches));
                }
                if (measures_fill && chance(10))
                    list.pushBack(note(voice, 8, {32}, true));  // grace notes that end the measure
                // Two ties of a filled measure can draw the same offset and pitch, which tests
                // that a pair is not linked twice.
                for (int tie_count = measures_fill ? 2 : 1; tie_count > 0; --tie_count) {
                    if (!chance(40))
                        continue;
                    Core_packet tie = attached(PACKET_TIE, voice, random() % notes, divisor);
                    // Tie pitches run from 30 to 33 but the first pitch of a note only from 30 to
                    // 32, so a tie can also find no note to link.
                    tie.setUInt16(PROP_ATTACHED_PITCH, static_cast<std::uint16_t>(30 + random() % 4));
                    list.pushBack(tie);
                }
                if (chance(30)) {
                    Core_packet beam = attached(PACKET_BEAM, voice, measures_fill ? random() % 2 : 0, divisor);
                    beam.setEnumCode(PROP_BEAM_SIDE, static_cast<std::uint16_t>(1 + random() % 2));
                    list.pushBack(beam);
                }
            }
            // Voice 3 never has notes in these scores, so its tie and beam are reached only if
            // attached voices count towards the highest voice.
            if (measures_fill && chance(10)) {
                Core_packet tie = attached(PACKET_TIE, 3, 0, 4);
                tie.setUInt16(PROP_ATTACHED_PITCH, 30);
                list.pushBack(tie);
                Core_packet beam = attached(PACKET_BEAM, 3, 0, 4);
                beam.setEnumCode(PROP_BEAM_SIDE, 1);
                list.pushBack(beam);
            }
        }
        score_test::addEnd(list);
    }
}

// The state the recount starts from in the check.
void prepare(Score_document& document)
{
    // The caches come first, since the loops below take their markers from them. The item counts
    // have to be in place before any rest run is built, because those decide which measures rest.
    rebuildMarkerCaches(document);
    readStaffSetupsOfParts(document);
    for (Score_part* part : {&document.metapart()}) {
        for (const auto& entry : part->markerCache())
            countNonResting(*part, entry.first);
    }
    for (Score_part& part : document.partsVector())
        for (const auto& entry : part.markerCache())
            countNonResting(part, entry.first);
}

// ---- comparison

void expectSame(const Score_pos& a, const Score_pos& b, const char* what)
{
    EXPECT_EQ(a.m_marker, b.m_marker) << what;
    EXPECT_EQ(a.m_count, b.m_count) << what;
    EXPECT_EQ(a.m_divis, b.m_divis) << what;
    EXPECT_EQ(a.m_grace_num, b.m_grace_num) << what;
}

void expectSameRuns(const Score_region_list& a, const Score_region_list& b, const char* what)
{
    // The size check guards the paired iteration below. It leaves only this function on a
    // mismatch, so the caller still compares the other maps.
    ASSERT_EQ(a.m_pairs.size(), b.m_pairs.size()) << what;
    for (auto x = a.m_pairs.begin(), y = b.m_pairs.begin(); x != a.m_pairs.end(); ++x, ++y) {
        expectSame(x->m_start_pos, y->m_start_pos, what);
        expectSame(x->m_end_pos, y->m_end_pos, what);
    }
}

void expectSameMaps(const Score_part& a, const Score_part& b)
{
    expectSameRuns(a.maps().resting_map, b.maps().resting_map, "resting");
    expectSameRuns(a.maps().mbar_rest_map, b.maps().mbar_rest_map, "multi-measure rests");
    ASSERT_EQ(a.maps().timesig_maps.size(), b.maps().timesig_maps.size());
    for (std::size_t s = 0; s < a.maps().timesig_maps.size(); ++s) {
        const auto& x = a.maps().timesig_maps[s].entries();
        const auto& y = b.maps().timesig_maps[s].entries();
        // Equal sizes are required before the two iterators advance together.
        ASSERT_EQ(x.size(), y.size());
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            expectSame(i->first, j->first, "meter key");
            EXPECT_EQ(i->second.m_from_metapart, j->second.m_from_metapart);
            EXPECT_EQ(i->second.m_meter_divisor, j->second.m_meter_divisor);
            EXPECT_TRUE(i->second.m_packet == j->second.m_packet);
        }
    }
    ASSERT_EQ(a.maps().keysig_maps.size(), b.maps().keysig_maps.size());
    for (std::size_t s = 0; s < a.maps().keysig_maps.size(); ++s) {
        const auto& x = a.maps().keysig_maps[s].entries();
        const auto& y = b.maps().keysig_maps[s].entries();
        ASSERT_EQ(x.size(), y.size());
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            expectSame(i->first, j->first, "key key");
            EXPECT_EQ(i->second.m_tonic, j->second.m_tonic);
            EXPECT_EQ(i->second.m_tonic_prev, j->second.m_tonic_prev);
            EXPECT_EQ(i->second.m_has_prev, j->second.m_has_prev);
            EXPECT_EQ(i->second.m_objnum, j->second.m_objnum);
            EXPECT_EQ(i->second.m_from_metapart, j->second.m_from_metapart);
        }
    }
}

void expectSameDocuments(const Score_document& a, const Score_document& b)
{
    EXPECT_TRUE(a.metapart().packetList() == b.metapart().packetList());
    expectSameMaps(a.metapart(), b.metapart());
    ASSERT_EQ(a.partCount(), b.partCount());
    for (std::size_t i = 0; i < a.partCount(); ++i) {
        // Adds the part's index to each failure message, since the comparisons themselves do not
        // say which part differs.
        SCOPED_TRACE(testing::Message() << "part " << i);
        EXPECT_TRUE(a.partAt(i)->packetList() == b.partAt(i)->packetList());
        expectSameMaps(*a.partAt(i), *b.partAt(i));
    }
}

// The check's passes from the map pass of the meters to the part maps on a
// copy of document, and the plain versions on another.
void runBothWays(Score_document& shared)
{
    // Prepared before it is copied, so both sides start from the same caches and item counts.
    prepare(shared);
    Score_document plain = shared;

    // The meter maps must exist before the recount, because the grid of each measure is built from
    // them.
    rebuildMapPass(shared, Score_check_pass::Meters);
    fullRecount(shared);
    for (const Score_check_pass pass : {Score_check_pass::Times_and_keys, Score_check_pass::Tempo_and_ranges})
        rebuildMapPass(shared, pass);
    rebuildPartMaps(shared);

    // The same stages in the same order as above, with the Parts pass standing against
    // rebuildPartMaps.
    plainMapPass(plain, Score_check_pass::Meters);
    plainFullRecount(plain);
    for (const Score_check_pass pass :
         {Score_check_pass::Times_and_keys, Score_check_pass::Tempo_and_ranges, Score_check_pass::Parts})
        plainMapPass(plain, pass);

    expectSameDocuments(shared, plain);
}

std::size_t countNotes(const Score_document& document, std::int32_t property_id)
{
    std::size_t count = 0;
    for (const Score_part& part : document.partsVector())
        for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
             node = node->m_next)
            count += node->m_packet.hasProperty(property_id) ? 1 : 0;
    return count;
}

TEST(SharedMetapartWalk, MatchesAWalkPerPartOnGeneratedScores)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Score_document shared;
        generate(shared, seed, 40);
        runBothWays(shared);
        // The scores are not trivial: some part rests in runs that split.
        std::size_t pieces = 0;
        for (const Score_part& part : shared.partsVector())
            pieces += part.maps().mbar_rest_map.m_pairs.size();
        EXPECT_GT(pieces, shared.partCount());
    }
}

// Ties move to other pitches and every other beam loses its side, so a
// second recount must drop links and sides the first one stored.
void editTiesAndBeams(Score_document& document)
{
    bool drop = false;
    for (Score_part& part : document.partsVector())
        for (Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
             node = node->m_next) {
            Core_packet& packet = node->m_packet;
            std::int32_t pitch = 0;
            // Pitch 30 becomes 32 and any other becomes 30, so every tie with a pitch really
            // changes.
            if (packet.type() == PACKET_TIE && packet.getInt(PROP_ATTACHED_PITCH, pitch) == kPacketOk)
                packet.setUInt16(PROP_ATTACHED_PITCH, static_cast<std::uint16_t>(pitch == 30 ? 32 : 30));
            // The flag flips only on beams and carries on from part to part: the first beam loses
            // its side, the second keeps it, the third loses it.
            if (packet.type() == PACKET_BEAM && (drop = !drop))
                packet.removeProperty(PROP_BEAM_SIDE);
        }
}

TEST(SharedMetapartWalk, RelinksMatchAWalkPerVoiceOnFullMeasures)
{
    for (const unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Score_document shared;
        generate(shared, seed, 40, true);
        runBothWays(shared);
        // Ties link inside measures and over barlines, beam sides reach notes.
        EXPECT_GT(countNotes(shared, PROP_TIE_OUT_PITCHES), 20u);
        EXPECT_GT(countNotes(shared, PROP_TIE_IN_PITCHES), 3u);
        EXPECT_GT(countNotes(shared, PROP_BEAM_SIDE), 20u);
        EXPECT_GT(countNotes(shared, PROP_GRACE_NUMBER), 20u);

        // Copied after the first recount, so both sides enter the second one with the same links
        // and sides already stored.
        Score_document plain = shared;
        editTiesAndBeams(shared);
        editTiesAndBeams(plain);
        // The edits touch neither markers nor meters, so the maps of the first round still hold
        // and only the recount is repeated.
        fullRecount(shared);
        plainFullRecount(plain);
        expectSameDocuments(shared, plain);
    }
}

}  // namespace
