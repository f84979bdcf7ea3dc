// Re-barring the music a new time signature governs: each part's packets of
// the region are read with their times from the region's start, then written
// back measure by measure in the new length, notes cut at the new barlines
// and tied, a tuplet group moved whole into the next measure instead, the
// gaps of a measure filled with rests.
#include "ui/actions/ui_action_rebar.h"

#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_paste_markers.h"

#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_timesig.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

using entry_reads::durLess;
using entry_reads::sameDur;

Score_dur reduced(Score_dur d)
{
    reduceDuration(d);
    return d;
}

bool isMeasureEnd(std::uint32_t marker)
{
    return marker == 0 || marker == kNoMarker;
}

// The measure's length as laid out: its meter, or its music where longer.
Score_dur lengthOf(Score_part& metapart, std::uint32_t marker)
{
    const auto length = measureLength(metapart, marker);
    return reduced(Score_dur(length.first, std::max(1u, length.second)));
}

// Markers of the measures whose start holds a time signature, in any part.
std::set<std::uint32_t> signatureMeasures(Score_model& document)
{
    std::set<std::uint32_t> markers;
    std::vector<Score_part*> parts{&document.metapart()};
    for (Score_part& part : document.partsVector())
        parts.push_back(&part);
    for (Score_part* part : parts) {
        Score_part_cursor cursor = part->cursorFiltered(Score_part_filter::ofType(PACKET_TIME_SIGNATURE));
        while (cursor.stepForward())
            if (cursor.position().m_count == 0)
                markers.insert(cursor.position().m_marker);
    }
    return markers;
}

bool isPowerOfTwo(std::uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// A length as notated pieces, longest first: one piece for a plain, dotted
// or double-dotted value (and for a tuplet share, which is never cut).
std::vector<Score_dur> notatedPieces(const Score_dur& length)
{
    const Score_dur d = reduced(length);
    if (!isPowerOfTwo(d.m_divis) || d.m_count == 1 || d.m_count == 3 || d.m_count == 7)
        return {d};
    return restPieces(d);
}

struct Voice_key {
    std::uint8_t m_staff = 1;
    std::uint8_t m_voice = 1;
    bool operator<(const Voice_key& other) const
    {
        return std::pair(m_staff, m_voice) < std::pair(other.m_staff, other.m_voice);
    }
};

// A packet of the region with its time from the region's start; a note or
// rest also with its length.
struct Timed_packet {
    Core_packet m_packet;
    Score_dur m_at;
    Score_dur m_length{0, 1};
    bool m_durational = false;
    bool m_grace = false;
    Voice_key m_key;
    // The region's measure it stood in, from 0.
    std::size_t m_measure = 0;
};

// A note or rest in its new measure: offset, packet, the time it takes
// (none for a grace note).
struct Voice_entry {
    Score_dur m_offset;
    Core_packet m_packet;
    Score_dur m_length;
};

// What one new measure holds: items of no voice in list order, then each
// voice's notes and rests.
struct New_measure {
    std::vector<Core_packet> m_items;
    std::map<Voice_key, std::vector<Voice_entry>> m_voices;
};

Voice_key keyOf(const Core_packet& packet)
{
    return {static_cast<std::uint8_t>(entry_reads::numberOr(packet, PROP_STAFF, 1)),
            static_cast<std::uint8_t>(entry_reads::numberOr(packet, PROP_VOICE, 1))};
}

// The part's packets in the region's measures, with their list indices.
std::vector<Timed_packet> readRegion(Score_part& part, const Rebar_region& region, std::set<std::int32_t>& indices)
{
    // Start and length of each measure, from the region's start.
    std::map<std::uint32_t, std::tuple<Score_dur, Score_dur, std::size_t>> measures;
    Score_dur start(0, 1);
    for (std::size_t i = 0; i < region.m_markers.size(); ++i) {
        measures[region.m_markers[i]] = {start, region.m_lengths[i], i};
        start = reduced(addDurations(start, region.m_lengths[i]));
    }
    std::vector<Timed_packet> packets;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        const auto measure = measures.find(cursor.currentMarker());
        if (measure == measures.end())
            continue;
        indices.insert(static_cast<std::int32_t>(cursor.steps()));
        const Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_MARKER_POINT)
            continue;
        Timed_packet timed;
        timed.m_packet = packet;
        stripDerivedProperties(timed.m_packet);
        const Score_dur offset = at.m_count == kMeasureEndCount ? std::get<1>(measure->second)
                                                                : Score_dur(at.m_count, std::max(1u, at.m_divis));
        timed.m_at = reduced(addDurations(std::get<0>(measure->second), offset));
        timed.m_measure = std::get<2>(measure->second);
        timed.m_key = keyOf(packet);
        if (packet.type() == PACKET_NOTES || packet.type() == PACKET_REST) {
            timed.m_durational = true;
            timed.m_grace = at.m_grace_num != 0;
            timed.m_length = reduced(Score_dur(entry_reads::numberOr(packet, PROP_DURATION_COUNT, 0),
                                               std::max(1u, entry_reads::numberOr(packet, PROP_DURATION_DIVIS, 1))));
        }
        packets.push_back(std::move(timed));
    }
    return packets;
}

Core_packet tieOn(std::uint16_t pitch, const Voice_key& key, const Score_dur& offset)
{
    Core_packet tie(PACKET_TIE);
    tie.setUInt32(PROP_SPECIFIC_COUNT, offset.m_count);
    tie.setUInt32(PROP_SPECIFIC_DIVIS, offset.m_divis);
    tie.setUInt16(PROP_ATTACHED_PITCH, pitch);
    tie.setUInt8(PROP_ATTACHED_VOICE, key.m_voice);
    if (key.m_staff > 1)
        tie.setUInt8(PROP_STAFF, key.m_staff);
    return tie;
}

// The new measure (from 0) that time at falls in.
std::uint64_t barOf(const Score_dur& at, const Score_dur& length)
{
    const std::uint64_t below = std::uint64_t{at.m_divis} * length.m_count;
    return below == 0 ? 0 : std::uint64_t{at.m_count} * length.m_divis / below;
}

// A tuplet group of one voice: its start and its length, from the region's
// start.
struct Tuplet_group {
    Score_dur m_start;
    Score_dur m_length;
};

// The tuplet groups of the part's voices: runs of tuplet notes and rests,
// each group as long as its first item says (its own length without that).
std::vector<Tuplet_group> tupletGroups(const std::vector<Timed_packet>& packets)
{
    std::vector<Tuplet_group> groups;
    std::map<Voice_key, Score_dur> open_until;
    for (const Timed_packet& item : packets) {
        if (!item.m_durational || item.m_grace || !item.m_packet.hasProperty(PROP_TUPLET_FITS))
            continue;
        const auto open = open_until.find(item.m_key);
        if (open != open_until.end() && durLess(item.m_at, open->second))
            continue;
        Score_dur length(entry_reads::numberOr(item.m_packet, PROP_TUPLETGRP_COUNT, 0),
                         std::max(1u, entry_reads::numberOr(item.m_packet, PROP_TUPLETGRP_DIVIS, 1)));
        if (length.m_count == 0)
            length = item.m_length;
        length = reduced(length);
        groups.push_back({item.m_at, length});
        open_until[item.m_key] = reduced(addDurations(item.m_at, length));
    }
    return groups;
}

// A tuplet group is never cut by a new barline: one that would cross it
// starts the next measure, the measure before filled with rests up to it,
// and all the music from the group's start on (in every part and voice)
// moves on with it. The moves, by the region's times they start at, each
// with the whole move from there on.
std::vector<std::pair<Score_dur, Score_dur>> tupletMoves(std::vector<Tuplet_group> groups, const Score_dur& length)
{
    std::sort(groups.begin(), groups.end(),
              [](const Tuplet_group& a, const Tuplet_group& b) { return durLess(a.m_start, b.m_start); });
    std::vector<std::pair<Score_dur, Score_dur>> moves;
    Score_dur moved(0, 1);
    for (const Tuplet_group& group : groups) {
        const Score_dur start = reduced(addDurations(group.m_start, moved));
        const std::uint64_t bar = barOf(start, length);
        const Score_dur next = reduced(multiplyDurations(length, Score_dur(static_cast<std::uint32_t>(bar + 1), 1)));
        // A group longer than a measure crosses a barline wherever it starts.
        if (!durLess(next, addDurations(start, group.m_length)) || durLess(length, group.m_length))
            continue;
        moved = reduced(addDurations(moved, subtractDurations(next, start)));
        moves.push_back({group.m_start, moved});
    }
    return moves;
}

// The time moved on by the last move that starts at or before it.
Score_dur movedOn(const Score_dur& at, const std::vector<std::pair<Score_dur, Score_dur>>& moves)
{
    Score_dur by(0, 1);
    for (const auto& [from, whole] : moves)
        if (!durLess(at, from))
            by = whole;
    return reduced(addDurations(at, by));
}

class Relayout {
public:
    // music: the measures the music is laid into; the rest of count are
    // the empty measures that close the region.
    Relayout(const Score_dur& length, std::size_t count, std::size_t music)
        : m_length(length), m_measures(count), m_music(std::max<std::size_t>(music, 1))
    {}

    // An empty closing measure keeps the voices its rests stood in; each
    // gets one rest of the new length.
    void keepEmptyMeasure(std::size_t m, const Voice_key& key)
    {
        if (m < m_measures.size())
            m_measures[m].m_voices[key];
    }

    // The music measure that time at falls in (the last one past the end).
    std::size_t measureOf(const Score_dur& at) const
    {
        return static_cast<std::size_t>(std::min<std::uint64_t>(barOf(at, m_length), m_music - 1));
    }

    Score_dur startOf(std::size_t m) const
    {
        return reduced(multiplyDurations(m_length, Score_dur(static_cast<std::uint32_t>(m), 1)));
    }

    void placeItem(const Timed_packet& item)
    {
        Score_dur at = item.m_at;
        // A tie that left a note now cut leaves its last piece.
        if (item.m_packet.type() == PACKET_TIE) {
            const Voice_key key{item.m_key.m_staff, static_cast<std::uint8_t>(entry_reads::numberOr(
                                                        item.m_packet, PROP_ATTACHED_VOICE, item.m_key.m_voice))};
            for (const auto& [start, last] : m_last_pieces)
                if (start.first.m_staff == key.m_staff && start.first.m_voice == key.m_voice &&
                    sameDur(start.second, at))
                    at = last;
        }
        Timed_packet moved = item;
        moved.m_at = at;
        placeAt(moved);
    }

    void placeAt(const Timed_packet& item)
    {
        const std::size_t m = measureOf(item.m_at);
        Core_packet packet = item.m_packet;
        if (packet.hasProperty(PROP_SPECIFIC_COUNT)) {
            const Score_dur offset = reduced(subtractDurations(item.m_at, startOf(m)));
            packet.setUInt32(PROP_SPECIFIC_COUNT, offset.m_count);
            packet.setUInt32(PROP_SPECIFIC_DIVIS, offset.m_divis);
        }
        m_measures[m].m_items.push_back(packet);
    }

    // The note or rest cut at every barline it crosses; the pieces of a note
    // but the last tied on each of its pitches.
    void placeDurational(const Timed_packet& item)
    {
        if (item.m_grace) {
            const std::size_t m = measureOf(item.m_at);
            m_measures[m].m_voices[item.m_key].push_back(
                {reduced(subtractDurations(item.m_at, startOf(m))), item.m_packet, Score_dur(0, 1)});
            return;
        }
        Score_dur at = item.m_at;
        Score_dur left = item.m_length;
        std::vector<Score_pitch> pitches;
        if (item.m_packet.type() == PACKET_NOTES)
            readPitchList(pitches, item.m_packet, PROP_PITCHES);
        const bool tuplet = item.m_packet.hasProperty(PROP_TUPLET_FITS);
        while (left.m_count != 0) {
            const std::size_t m = measureOf(at);
            const Score_dur end = startOf(m + 1);
            Score_dur here = left;
            if (!tuplet && m + 1 < m_music && durLess(end, addDurations(at, left)))
                here = reduced(subtractDurations(end, at));
            for (const Score_dur& piece : notatedPieces(here)) {
                left = reduced(subtractDurations(left, piece));
                Core_packet packet = item.m_packet;
                packet.setUInt32(PROP_DURATION_COUNT, piece.m_count);
                packet.setUInt32(PROP_DURATION_DIVIS, piece.m_divis);
                const Score_dur offset = reduced(subtractDurations(at, startOf(m)));
                m_measures[m].m_voices[item.m_key].push_back({offset, packet, piece});
                if (left.m_count != 0)
                    for (const Score_pitch& pitch : pitches)
                        m_measures[m].m_items.push_back(tieOn(pitch.toCode(), item.m_key, offset));
                else if (!sameDur(at, item.m_at))
                    m_last_pieces.push_back({{item.m_key, item.m_at}, at});
                at = reduced(addDurations(at, piece));
            }
        }
    }

    // Rests where a voice of the measure leaves time unfilled.
    void fillGaps()
    {
        for (New_measure& measure : m_measures)
            for (auto& [key, items] : measure.m_voices) {
                std::vector<Voice_entry> filled;
                Score_dur time(0, 1);
                const auto restOf = [&](const Score_dur& length) {
                    Core_packet rest(PACKET_REST);
                    rest.setUInt32(PROP_DURATION_COUNT, length.m_count);
                    rest.setUInt32(PROP_DURATION_DIVIS, length.m_divis);
                    if (key.m_voice != 1)
                        rest.setUInt8(PROP_VOICE, key.m_voice);
                    if (key.m_staff > 1)
                        rest.setUInt8(PROP_STAFF, key.m_staff);
                    return rest;
                };
                const auto restsUpTo = [&](const Score_dur& to) {
                    if (!durLess(time, to))
                        return;
                    for (const Score_dur& piece : restPieces(reduced(subtractDurations(to, time)))) {
                        filled.push_back({time, restOf(piece), piece});
                        time = reduced(addDurations(time, piece));
                    }
                };
                for (Voice_entry& entry : items) {
                    restsUpTo(entry.m_offset);
                    time = reduced(addDurations(entry.m_offset, entry.m_length));
                    filled.push_back(std::move(entry));
                }
                if (items.empty()) {
                    restsUpTo(Score_dur(0, 1));
                    filled.push_back({time, restOf(m_length), m_length});
                } else {
                    restsUpTo(m_length);
                }
                items = std::move(filled);
            }
    }

    const std::vector<New_measure>& measures() const { return m_measures; }

private:
    Score_dur m_length;
    std::vector<New_measure> m_measures;
    std::size_t m_music;
    // Notes cut in pieces: (voice, start) and the start of the last piece.
    std::vector<std::pair<std::pair<Voice_key, Score_dur>, Score_dur>> m_last_pieces;
};

// Index in the part's list where the region's packets go once deleted: the
// first measure at or after the one after the region (by its place in the
// metapart), else the part's end.
std::size_t insertionIndex(const Score_part& part, const std::map<std::uint32_t, std::size_t>& order,
                           std::uint32_t after)
{
    const auto limit = order.find(after);
    std::size_t index = 0;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_END_MARKER)
            return index;
        std::uint32_t marker = 0;
        if (limit == order.end() || packet.type() != PACKET_MARKER_POINT ||
            packet.getUInt32(PROP_MARKER, marker) != kPacketOk)
            continue;
        const auto place = order.find(marker);
        if (place != order.end() && place->second >= limit->second)
            return index;
    }
    return index;
}

// Index of the metapart's marker point of marker (its end marker for none).
std::size_t metapartIndex(const Score_part& metapart, std::uint32_t marker)
{
    std::size_t index = 0;
    const Core_packet_list& list = metapart.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        std::uint32_t at = 0;
        if (packet.type() == PACKET_END_MARKER ||
            (packet.type() == PACKET_MARKER_POINT && packet.getUInt32(PROP_MARKER, at) == kPacketOk &&
             !isMeasureEnd(marker) && at == marker))
            return index;
    }
    return index;
}

}  // namespace

Rebar_region rebarRegion(Score_model& document, std::uint32_t marker)
{
    Rebar_region region;
    Score_part& metapart = document.metapart();
    if (isMeasureEnd(marker) || !metapart.hasMarker(marker))
        return region;
    const std::set<std::uint32_t> signatures = signatureMeasures(document);
    for (std::uint32_t m = marker; !isMeasureEnd(m); m = findNextMarker(metapart, m)) {
        if (m != marker && signatures.count(m) != 0)
            break;
        region.m_markers.push_back(m);
        region.m_lengths.push_back(lengthOf(metapart, m));
    }
    return region;
}

bool rebarMeasures(Score_model& document, const Rebar_region& region)
{
    if (region.m_markers.empty())
        return false;
    Score_part& metapart = document.metapart();
    Score_timesig meter;
    if (!metapart.maps().timesigMaps().valueAt(Score_pos(region.m_markers.front(), 0, 1, 0), meter) ||
        meter.m_measure_length.m_divis == 0)
        return false;
    const Score_dur length = reduced(meter.m_measure_length);
    if (length.m_count == 0 || std::all_of(region.m_lengths.begin(), region.m_lengths.end(),
                                           [&](const Score_dur& old) { return sameDur(old, length); }))
        return false;
    // The measures that hold only rests and close the region (all of a new
    // score's) stay measures of their own; the music before them is laid
    // into measures of the new length.
    std::size_t closing = 0;
    for (Score_part& part : document.partsVector()) {
        std::set<std::int32_t> unused;
        for (const Timed_packet& item : readRegion(part, region, unused))
            if (item.m_packet.type() != PACKET_REST)
                closing = std::max(closing, item.m_measure + 1);
    }
    Score_dur total(0, 1);
    for (std::size_t i = 0; i < closing; ++i)
        total = reduced(addDurations(total, region.m_lengths[i]));
    // The tuplet groups that a new barline would cut, moved on whole.
    std::vector<Tuplet_group> groups;
    for (Score_part& part : document.partsVector()) {
        std::set<std::int32_t> unused;
        std::vector<Timed_packet> music_packets;
        for (Timed_packet& item : readRegion(part, region, unused))
            if (item.m_measure < closing)
                music_packets.push_back(std::move(item));
        for (const Tuplet_group& group : tupletGroups(music_packets))
            groups.push_back(group);
    }
    const std::vector<std::pair<Score_dur, Score_dur>> moves = tupletMoves(groups, length);
    if (!moves.empty())
        total = reduced(addDurations(total, moves.back().second));
    std::size_t music = 0;
    for (Score_dur filled(0, 1); durLess(filled, total); filled = reduced(addDurations(filled, length)))
        ++music;
    // A measure whose metapart holds more than its point (a tempo, a
    // rehearsal) stays.
    std::size_t count = music + (region.m_markers.size() - closing);
    {
        Score_part_cursor cursor = metapart.cursor();
        while (cursor.stepForward()) {
            const auto at = std::find(region.m_markers.begin(), region.m_markers.end(), cursor.currentMarker());
            if (at != region.m_markers.end() && at != region.m_markers.begin() &&
                cursor.packet()->type() != PACKET_MARKER_POINT)
                count = std::max(count, static_cast<std::size_t>(at - region.m_markers.begin()) + 1);
        }
    }
    count = std::max<std::size_t>(count, 1);
    // The measures' markers: the region's first ones, then numbers after
    // the region's last (markers order the measures), the following
    // measures renumbered where there is no room.
    const std::uint32_t last = region.m_markers.back();
    std::uint32_t after = findNextMarker(metapart, last);
    const std::size_t extra = count > region.m_markers.size() ? count - region.m_markers.size() : 0;
    if (extra != 0 && !isMeasureEnd(after) && after - last - 1 < extra) {
        UI_clipboard_set set;
        set.continueUndoStep();
        makeRoomForMarkers(set, document, last, static_cast<std::uint32_t>(extra + 1));
        after = findNextMarker(metapart, last);
    }
    std::vector<std::uint32_t> new_markers(region.m_markers.begin(),
                                           region.m_markers.begin() +
                                               static_cast<std::ptrdiff_t>(std::min(count, region.m_markers.size())));
    for (std::size_t i = 1; i <= extra; ++i)
        new_markers.push_back(last + static_cast<std::uint32_t>(i));

    std::map<std::uint32_t, std::size_t> order;
    for (std::uint32_t m = metapart.firstMarker(); !isMeasureEnd(m); m = findNextMarker(metapart, m))
        order.emplace(m, order.size());

    // New measures get their metapart points first, before the measure after
    // the region.
    if (new_markers.size() > region.m_markers.size()) {
        Core_packet_list points;
        appendEditMetapart(points);
        appendMove(points, static_cast<std::uint32_t>(metapartIndex(metapart, after)));
        for (std::size_t m = region.m_markers.size(); m < new_markers.size(); ++m)
            points.pushBack(markerPoint(new_markers[m]));
        applyDeltaStep(document, points, false);
    }

    // Each part's region rewritten in two steps: its packets out, the new
    // measures in.
    for (Score_part& part : document.partsVector()) {
        std::set<std::int32_t> indices;
        std::vector<Timed_packet> packets = readRegion(part, region, indices);
        for (Timed_packet& item : packets)
            if (item.m_measure < closing)
                item.m_at = movedOn(item.m_at, moves);
        if (!indices.empty()) {
            Core_packet_list removal;
            appendEditPart(removal, static_cast<std::int32_t>(part.partId()));
            appendPacketDeletions(indices, 0, removal);
            applyDeltaStep(document, removal, false);
        }
        if (packets.empty())
            continue;
        Relayout relayout(length, count, music);
        // Notes and rests first, so that ties know where their notes went.
        for (const Timed_packet& item : packets)
            if (item.m_measure >= closing)
                relayout.keepEmptyMeasure(music + item.m_measure - closing, item.m_key);
            else if (item.m_durational)
                relayout.placeDurational(item);
        for (const Timed_packet& item : packets)
            if (item.m_measure < closing && !item.m_durational)
                relayout.placeItem(item);
        relayout.fillGaps();
        Core_packet_list insertion;
        appendEditPart(insertion, static_cast<std::int32_t>(part.partId()));
        appendMove(insertion, static_cast<std::uint32_t>(insertionIndex(part, order, after)));
        for (std::size_t m = 0; m < count; ++m) {
            const New_measure& measure = relayout.measures()[m];
            if (measure.m_items.empty() && measure.m_voices.empty())
                continue;
            insertion.pushBack(markerPoint(new_markers[m]));
            for (const Core_packet& item : measure.m_items)
                insertion.pushBack(item);
            for (const auto& [key, items] : measure.m_voices)
                for (const Voice_entry& entry : items)
                    insertion.pushBack(entry.m_packet);
        }
        applyDeltaStep(document, insertion, false);
    }

    // Surplus measures (their metapart holding nothing but the point) go.
    if (count < region.m_markers.size()) {
        std::set<std::int32_t> surplus;
        for (std::size_t m = count; m < region.m_markers.size(); ++m)
            surplus.insert(static_cast<std::int32_t>(metapartIndex(metapart, region.m_markers[m])));
        Core_packet_list points;
        appendEditMetapart(points);
        appendPacketDeletions(surplus, 0, points);
        applyDeltaStep(document, points, false);
    }
    return true;
}
