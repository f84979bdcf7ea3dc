// Measure bookkeeping of a part: recount, grace numbers, objnums, ties,
// beam sides and item counts.
#include "score/check/score_bookkeeping.h"

#include "core/core_packet_read.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "score/check/score_measure_items.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A cursor over one measure (marker 0: the whole part), optionally of one type.
Score_part_cursor measureCursor(Score_part& part, std::uint32_t marker, std::int32_t packet_type = 0)
{
    Score_part_filter filter;
    if (packet_type != 0)
        filter.setType(packet_type);
    if (marker == 0)
        return part.cursorFiltered(filter);
    filter.setMarker(marker);
    return part.cursorAtMarkerFiltered(marker, filter);
}

// Reader: a Core_packet or a Core_packet_view of one.
template <typename Reader>
std::uint8_t voiceOf(const Reader& packet, std::int32_t property_id)
{
    // Preset to 1 so that a packet without a stored voice counts as voice 1. Values outside 1 to
    // kMaxVoiceNumber also become 1, because recountMeasure indexes its totals with voice - 1.
    std::int32_t voice = 1;
    packet.getInt(property_id, voice);
    return voice >= 1 && voice <= kMaxVoiceNumber ? static_cast<std::uint8_t>(voice) : 1;
}

// True when the packet's list of pitches holds the pitch; read in place.
bool hasPitch(const Core_packet& packet, std::int32_t property_id, std::uint16_t pitch)
{
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    if (packet.getRawList(property_id, begin, end, count) != kPacketOk)
        return false;
    // Steps two bytes at a time and copies each code out, so the list needs no particular
    // alignment. The bound test stops before a trailing odd byte.
    for (const std::uint8_t* at = begin; at + sizeof(pitch) <= end; at += sizeof(pitch)) {
        std::uint16_t stored = 0;
        std::memcpy(&stored, at, sizeof(stored));
        if (stored == pitch)
            return true;
    }
    return false;
}

// True when the note holds the tie's pitch, spelled so or otherwise (a tie
// of G#4 ends on Ab4); the tie lists keep the tie's own spelling.
bool holdsTiedPitch(const Core_packet& note, std::uint16_t pitch)
{
    if (hasPitch(note, PROP_PITCHES, pitch))
        return true;
    // Only reached when the exact code is absent. Decoding each pitch and comparing quarter tones
    // finds the same sound under another spelling, at the cost of copying the list.
    std::vector<std::uint16_t> pitches;
    note.getUInt16Vector(PROP_PITCHES, pitches);
    Score_pitch tied;
    tied.fromCode(pitch);
    return std::any_of(pitches.begin(), pitches.end(), [&](std::uint16_t code) {
        Score_pitch candidate;
        candidate.fromCode(code);
        return candidate.quarterTones() == tied.quarterTones();
    });
}

std::vector<std::uint16_t> pitchList(const Core_packet& packet, std::int32_t property_id)
{
    std::vector<std::uint16_t> pitches;
    packet.getUInt16Vector(property_id, pitches);
    return pitches;
}

// Appends (pitch, objnum) to a pitch list and its objnum list, kept sorted by
// the pitch's stored code.
void addTiePair(Core_packet& note, std::int32_t pitches_id, std::int32_t objnums_id, std::uint16_t pitch,
                std::uint32_t objnum)
{
    std::vector<std::uint16_t> pitches = pitchList(note, pitches_id);
    std::vector<std::uint32_t> objnums;
    note.getUInt32Vector(objnums_id, objnums);
    // The two lists are matched by index, so missing numbers are filled with 0 and surplus ones
    // are cut. With pitch codes 10 and 30 but the single number 7, adding code 20 with number 9
    // gives codes 10, 20, 30 and numbers 7, 9, 0.
    objnums.resize(pitches.size(), 0);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> pairs;
    for (std::size_t i = 0; i < pitches.size(); ++i)
        pairs.emplace_back(pitches[i], objnums[i]);
    pairs.emplace_back(pitch, objnum);
    // Sorting pairs keeps each number beside its pitch. The sort is stable, so a pair whose code
    // is already listed lands behind the older ones.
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

// What recountMeasure reads of one packet, read in one walk of its values
// before any write.
struct Packet_counts {
    std::uint32_t m_lcm = 0;  // of a "Marker point": the grid kept
    bool m_has_voice = false;
    std::uint8_t m_voice = 1;
    bool m_has_specific = false;
    std::uint32_t m_specific_count = 0;
    std::uint32_t m_specific_divis = 0;
    bool m_has_duration = false;
    std::uint32_t m_duration_count = 0;
    std::uint32_t m_duration_divis = 0;
    bool m_grace = false;
};

Packet_counts readCounts(const Core_packet& packet, std::uint32_t lcm_units)
{
    const Core_packet_view view(packet);
    Packet_counts counts;
    // A marker point without a stored grid keeps the one in force, passed in as lcm_units. A
    // stored 0 comes through as 0 and is turned down by recountMeasure.
    if (packet.type() == PACKET_MARKER_POINT)
        counts.m_lcm = readPacketUInt32(view, PROP_RHYTHMIC_LCM).value_or(lcm_units);
    // The test is whether the packet type may carry a voice, not whether one is stored. A packet
    // that leaves it out is therefore counted in voice 1 and marks that voice as seen.
    if (packet.canHaveProperty(PROP_VOICE)) {
        counts.m_has_voice = true;
        counts.m_voice = voiceOf(view, PROP_VOICE);
    }
    // Count and divis are useful only as a pair: if either is missing, the packet is treated as
    // having no offset of its own and takes the running total of its voice.
    counts.m_has_specific = packet.canHaveProperty(PROP_SPECIFIC_COUNT) &&
                            view.getUInt32(PROP_SPECIFIC_COUNT, counts.m_specific_count) == kPacketOk &&
                            view.getUInt32(PROP_SPECIFIC_DIVIS, counts.m_specific_divis) == kPacketOk;
    // A packet skipped for its offset has no duration read.
    const bool skipped =
        counts.m_has_specific && counts.m_specific_count != kMeasureEndCount && counts.m_specific_divis == 0;
    counts.m_has_duration = !skipped && packet.canHaveProperty(PROP_DURATION_COUNT) &&
                            view.getUInt32(PROP_DURATION_COUNT, counts.m_duration_count) == kPacketOk &&
                            view.getUInt32(PROP_DURATION_DIVIS, counts.m_duration_divis) == kPacketOk;
    if (counts.m_has_duration)
        counts.m_grace = readPacketBool(view, PROP_IS_GRACE_NOTE).value_or(false);
    return counts;
}

}  // namespace

// Derives offsets and durations in one walk, in units of the measure's grid. lcm_units holds the
// grid from the latest marker point, and totals holds how far each voice has advanced. A packet
// gets its offset from its own specific position or from its voice's total, and its duration then
// moves that total on. The measure's sums go to its marker point at the last packet. moved_marks
// may be null; it is only ever set to true, so the caller must clear it first.
std::uint8_t recountMeasure(Score_part& part, std::uint32_t marker, bool* moved_marks)
{
    std::uint32_t lcm_units = 1;
    std::array<std::uint32_t, kMaxVoiceNumber> totals{};
    std::uint32_t voices_seen = 0;  // bit v: voice v
    std::vector<std::uint32_t> totals_list;
    std::uint8_t max_voice = std::max<std::uint8_t>(part.maxVoiceSeen(), 1);
    Core_packet* current_marker = nullptr;

    for (Score_part_cursor cursor = measureCursor(part, marker); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        const Packet_counts counts = readCounts(packet, lcm_units);
        // Maps key marks by these and keep copies of some.
        const bool mark = moved_marks != nullptr && packet.type() != PACKET_NOTES && packet.type() != PACKET_REST &&
                          packet.canHaveProperty(PROP_RHYTHMIC_COUNT);
        // Taken before the writes below, to be compared with the result afterwards. It stays empty
        // when the caller does not ask, or when the packet had no offset yet.
        const std::optional<std::uint32_t> count_before =
            mark ? readPacketUInt32(packet, PROP_RHYTHMIC_COUNT) : std::nullopt;
        const std::optional<std::uint32_t> divis_before =
            count_before ? readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS) : std::nullopt;
        if (packet.type() == PACKET_MARKER_POINT) {
            // A grid of 0 would turn the offsets and durations computed from it into 0, so the
            // previous grid stays in force.
            if (counts.m_lcm == 0)
                logMessage(kLogErrors, u"Rhythmic LCM 0 in measure %u ignored", cursor.currentMarker());
            else
                lcm_units = counts.m_lcm;
            // Each marker point starts counting afresh, so a walk over the whole part yields the
            // same kind of per-measure totals as a walk over one measure.
            totals.fill(0);
            voices_seen = 0;
            current_marker = &packet;
        } else if (packet.type() == PACKET_END_MARKER) {
            // Packets after the end marker belong to no marker point, so no totals may be written
            // for them.
            current_marker = nullptr;
        }

        std::uint8_t voice = 1;
        if (counts.m_has_voice) {
            voice = counts.m_voice;
            max_voice = std::max(max_voice, voice);
            // The bit number is the voice itself, so bit 0 stays unused: voice 3 sets the value 8.
            voices_seen |= 1u << voice;
        }
        // Every offset and duration below is a count of these units, so the grid has to be stored
        // with them for the pair to be read as a fraction.
        if (packet.canHaveProperty(PROP_RHYTHMIC_DIVIS))
            packet.setUInt32(PROP_RHYTHMIC_DIVIS, lcm_units);

        if (counts.m_has_specific) {
            if (counts.m_specific_count == kMeasureEndCount) {
                // kMeasureEndCount is a marker value, not a number of units. It is copied as it
                // stands, since scaling it to the grid would make it unrecognisable.
                packet.setUInt32(PROP_RHYTHMIC_COUNT, kMeasureEndCount);
            } else if (counts.m_specific_divis == 0) {
                logMessage(kLogErrors, u"Packet with Specific divis 0 skipped in measure %u", cursor.currentMarker());
                // No offset follows from the packet: none is left from before.
                packet.removeProperty(PROP_RHYTHMIC_COUNT);
            } else {
                // Converts the specific position to grid units: with a grid of 12, a position of
                // 3/4 becomes 3 * (12 / 4) = 9. The division comes first, so the result is exact
                // only when the grid is a multiple of the divis.
                packet.setUInt32(PROP_RHYTHMIC_COUNT, counts.m_specific_count * (lcm_units / counts.m_specific_divis));
            }
        } else if (packet.canHaveProperty(PROP_RHYTHMIC_COUNT)) {
            // The total is read before this packet's own duration is added, so the packet starts
            // where the previous one of its voice ended. Packets that cannot carry a voice use the
            // total of voice 1.
            packet.setUInt32(PROP_RHYTHMIC_COUNT, totals[voice - 1u]);
        }

        // A packet given its first offset (a new one) moved nothing.
        if (count_before && (readPacketUInt32(packet, PROP_RHYTHMIC_COUNT) != count_before ||
                             readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS) != divis_before))
            *moved_marks = true;

        bool duration_written = false;
        if (counts.m_has_duration) {
            if (counts.m_duration_divis == 0) {
                logMessage(kLogErrors, u"Packet with Duration divis 0 skipped in measure %u", cursor.currentMarker());
            } else {
                // With a grid of 12, a duration of 1/4 gives 12 / 4 * 1 = 3 units, and the next
                // note of the voice starts 3 units later. A grace note takes 0 units, so the note
                // after it gets the same offset.
                const std::uint32_t units =
                    counts.m_grace ? 0 : (lcm_units / counts.m_duration_divis) * counts.m_duration_count;
                totals[voice - 1u] += units;
                if (packet.canHaveProperty(PROP_RHYTHMIC_DURATION)) {
                    packet.setUInt32(PROP_RHYTHMIC_DURATION, units);
                    duration_written = true;
                }
            }
        }
        // A duration derived from a notated one that is gone (or unusable)
        // goes with it, so the values follow from the packets alone and an
        // edit and its undo leave the packet as it was.
        if (!duration_written && packet.canHaveProperty(PROP_DURATION_COUNT) &&
            packet.canHaveProperty(PROP_RHYTHMIC_DURATION))
            packet.removeProperty(PROP_RHYTHMIC_DURATION);

        // Runs after this packet's duration was added, so the last note is included. The measure
        // is as long as its longest voice: totals of 9 and 12 units give 12, while the list keeps
        // an entry for each possible voice, unused ones as 0.
        if (current_marker != nullptr && cursor.isLastInMeasure()) {
            current_marker->setUInt32(PROP_RHYTHMIC_TOTAL, *std::max_element(totals.begin(), totals.end()));
            totals_list.assign(totals.begin(), totals.end());
            current_marker->setUInt32Vector(PROP_RHYTHMIC_VOICE_TOTALS, totals_list);
            std::array<std::uint8_t, kMaxVoiceNumber> seen{};
            std::uint32_t seen_count = 0;
            for (std::uint8_t v = 1; v <= kMaxVoiceNumber; ++v)
                if ((voices_seen >> v) & 1u)
                    seen[seen_count++] = v;
            current_marker->setUInt8List(PROP_VOICES_SEEN, seen.data(), seen_count);
        }
    }
    // The search began at the part's recorded maximum, so this value can rise but not fall, even
    // when the last packet of the top voice is gone.
    part.setMaxVoiceSeen(max_voice);
    return max_voice;
}

// Collects consecutive grace notes and numbers them once the run's length is known, because each
// one also stores the group's total. Three grace notes before a main note get numbers 1, 2 and 3,
// each with total 3.
void renumberGraceNotes(Score_part& part, std::uint32_t marker)
{
    std::vector<Core_packet*> pending;
    for (Score_part_cursor cursor = measureCursor(part, marker, PACKET_NOTES); cursor.stepForward();) {
        Core_packet& note = *cursor.packet();
        const bool grace = readPacketBool(note, PROP_IS_GRACE_NOTE).value_or(false);
        if (grace) {
            pending.push_back(&note);
        } else {
            // A main note must carry neither value. They may be left from a time when it was a
            // grace note.
            note.removeProperty(PROP_GRACE_NUMBER);
            note.removeProperty(PROP_GRACE_GROUP_TOTAL);
        }
        // A main note ends the run before it. The last item of a measure ends it too, so a group
        // at the end of a measure is not joined to one at the start of the next.
        if (!grace || cursor.isLastInMeasure()) {
            const auto total = static_cast<std::uint32_t>(pending.size());
            for (std::uint32_t i = 0; i < total; ++i) {
                // A number above the schema's limit is not stored; the rest go on.
                pending[i]->setUInt32(PROP_GRACE_NUMBER, i + 1);
                pending[i]->setUInt32(PROP_GRACE_GROUP_TOTAL, total);
            }
            pending.clear();
        }
    }
}

// Gives a number to each packet that may have one and lacks it. Existing numbers are kept, so
// repeating the call changes nothing and uses up no numbers. Packet types with a start-or-end
// property are passed over.
void assignObjnums(Score_part& part, Score_document& document, std::uint32_t marker)
{
    for (Score_part_cursor cursor = measureCursor(part, marker); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        if (packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.canHaveProperty(PROP_START_OR_END) &&
            !packet.hasProperty(PROP_SCORE_OBJNUM))
            packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
    }
}

namespace {

// Numbers the collected notes and empties the list for the next run. An empty list is fine, so
// callers need not test for one.
void numberGraceRun(std::vector<Core_packet*>& pending)
{
    const auto total = static_cast<std::uint32_t>(pending.size());
    for (std::uint32_t i = 0; i < total; ++i) {
        // A number above the schema's limit is not stored; the rest go on.
        pending[i]->setUInt32(PROP_GRACE_NUMBER, i + 1);
        pending[i]->setUInt32(PROP_GRACE_GROUP_TOTAL, total);
    }
    pending.clear();
}

}  // namespace

// Does in one walk over the whole part what assignObjnums and renumberGraceNotes do in two. As the
// cursor is not limited to notes, the end of a measure is noticed from the marker of the next note
// instead of from isLastInMeasure.
void numberGraceNotesAndObjnums(Score_part& part, Score_document& document)
{
    std::vector<Core_packet*> pending;
    std::uint32_t pending_marker = 0;
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        const bool numbered = packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.canHaveProperty(PROP_START_OR_END);
        const bool note = packet.type() == PACKET_NOTES;
        if (!numbered && !note)
            continue;
        // The values needed are all read through the view before the first write to the packet.
        // The removals further down rely on these flags, so notes without leftovers are not
        // written to at all.
        const Core_packet_view view(packet);
        const bool needs_objnum = numbered && !view.hasProperty(PROP_SCORE_OBJNUM);
        const bool grace = note && readPacketBool(view, PROP_IS_GRACE_NOTE).value_or(false);
        const bool has_number = note && !grace && view.hasProperty(PROP_GRACE_NUMBER);
        const bool has_total = note && !grace && view.hasProperty(PROP_GRACE_GROUP_TOTAL);
        if (needs_objnum)
            packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
        if (!note)
            continue;
        // The run before ends with the last note of its measure.
        if (!pending.empty() && cursor.currentMarker() != pending_marker)
            numberGraceRun(pending);
        if (grace) {
            pending.push_back(&packet);
            // Remembers the measure of the run, so the next note can tell whether a barline lies
            // between them.
            pending_marker = cursor.currentMarker();
            continue;
        }
        if (has_number)
            packet.removeProperty(PROP_GRACE_NUMBER);
        if (has_total)
            packet.removeProperty(PROP_GRACE_GROUP_TOTAL);
        numberGraceRun(pending);
    }
    // Grace notes that end the part have no later note to close their run.
    numberGraceRun(pending);
}

// Clears the numbers in both lists of the part, including those on packets that assignObjnums
// would pass over. Tie lists on the notes still hold the old numbers until the ties are relinked.
void stripObjnums(Score_part& part)
{
    for (Core_packet_list* list : {&part.packetList(), &part.timelineList()}) {
        for (Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
            if (node->m_packet.hasProperty(PROP_SCORE_OBJNUM))
                node->m_packet.removeProperty(PROP_SCORE_OBJNUM);
        }
    }
}

namespace {

// The end a tie writes for itself when its end note is not the next note of
// its voice: the offset from its measure's start, the grace number there and
// the voice. An offset at or past the measure's bound lies in the next measure.
struct Written_tie_end {
    Score_dur m_offset;
    std::uint32_t m_grace = 0;
    std::uint8_t m_voice = 1;
};

// The stored end is a length counted from the tie's start, not a place in the measure: a start of
// 1/4 with an end of 2/4 gives the offset 3/4. Nothing is returned when either half is missing or
// the divis is 0, and callers then work out the end from the note's duration.
std::optional<Written_tie_end> writtenTieEnd(const Core_packet& tie, std::uint8_t voice, const Score_pos& start)
{
    const std::optional<std::uint32_t> count = readPacketUInt32(tie, PROP_TIE_END_COUNT);
    const std::optional<std::uint32_t> divis = readPacketUInt32(tie, PROP_TIE_END_DIVIS);
    if (!count.has_value() || !divis.has_value() || *divis == 0)
        return std::nullopt;
    Written_tie_end end;
    end.m_offset = addDurations(Score_dur(start.m_count, start.m_divis), Score_dur(*count, *divis));
    end.m_grace = readPacketUInt32(tie, PROP_TIE_END_GRACE).value_or(0);
    const std::int32_t end_voice = readPacketInt(tie, PROP_TIE_END_VOICE).value_or(voice);
    // A missing or out-of-range end voice means that the tie stays in its own voice.
    end.m_voice = end_voice >= 1 && end_voice <= 8 ? static_cast<std::uint8_t>(end_voice) : voice;
    return end;
}

Score_pos tieStart(const Core_packet& tie, std::uint32_t marker)
{
    // The fallbacks read as 0/1 with no grace number, so a tie without a position starts at the
    // beginning of its measure.
    return Score_pos(marker, readPacketUInt32(tie, PROP_SPECIFIC_COUNT).value_or(0),
                     readPacketUInt32(tie, PROP_SPECIFIC_DIVIS).value_or(1),
                     readPacketUInt32(tie, PROP_SPECIFIC_GRACE).value_or(0));
}

std::uint16_t tiePitch(const Core_packet& tie)
{
    return static_cast<std::uint16_t>(readPacketInt(tie, PROP_ATTACHED_PITCH).value_or(0));
}

// Adds the tie to the tie-in lists of the voice's note at end that holds its
// pitch; false when there is none.
bool linkTieEnd(const Score_measure_items& items, std::uint8_t voice, const Score_pos& end, std::uint16_t pitch,
                std::uint32_t tie_id)
{
    // The first note that fits in voice, position and pitch takes the tie. The pitch may be
    // spelled differently there, but the list stores the tie's own code.
    for (const Score_measure_item& target_item : items.items()) {
        Core_packet& target = *target_item.m_packet;
        if (target_item.m_type != PACKET_NOTES || target_item.m_note_voice != voice ||
            !positionsEqual(target_item.m_position, end) || !holdsTiedPitch(target, pitch))
            continue;
        // A pitch already listed is not added again, yet the end still counts as found.
        if (!hasPitch(target, PROP_TIE_IN_PITCHES, pitch))
            addTiePair(target, PROP_TIE_IN_PITCHES, PROP_TIE_IN_OBJNUMS, pitch, tie_id);
        return true;
    }
    return false;
}

bool durationBefore(Score_dur a, Score_dur b)
{
    // Compares the fractions by cross-multiplying, without rounding: 5/8 is before 3/4 because 5 *
    // 4 = 20 is less than 3 * 8 = 24. Widening to 64 bits keeps the products from overflowing.
    return std::uint64_t{a.m_count} * b.m_divis < std::uint64_t{b.m_count} * a.m_divis;
}

// The measure's bound as a duration; none when it is not counted yet.
std::optional<Score_dur> measureBound(Score_part& part, std::uint32_t marker)
{
    const Core_packet_node* node = part.cachedMarkerNode(marker);
    if (node == nullptr)
        return std::nullopt;
    const std::uint32_t bound = readPacketUInt32(node->m_packet, PROP_RHYTHMIC_BOUND).value_or(0);
    const std::uint32_t grid = readPacketUInt32(node->m_packet, PROP_RHYTHMIC_LCM).value_or(0);
    if (bound == 0 || grid == 0)
        return std::nullopt;
    return Score_dur(bound, grid);
}

// relinkTies over measures already read: items of the measure and, for
// previous, of the measure before it.
void relinkTiesOf(Score_part& part, Score_document& document, const Score_measure_items& before,
                  const Score_measure_items& items, std::uint32_t previous, std::uint8_t voice)
{
    // Rebuilds the tie lists of one voice in steps that depend on their order: clear the old
    // lists, link the ties of this measure, link written ends reaching in from the measure before,
    // then carry the remaining ties over the barline. The previous measure must be relinked first,
    // since its tie numbers and tie-out lists are read here.
    const std::uint32_t marker = items.marker();
    Core_packet* first_note = nullptr;
    for (const Score_measure_item& item : items.items()) {
        if (item.m_type != PACKET_NOTES || item.m_note_voice != voice)
            continue;
        // m_tie_lists was noted when the items were collected. It stays good while several voices
        // share the items, because a pass adds lists only to notes of its own voice.
        if (item.m_tie_lists)
            for (const std::int32_t id :
                 {PROP_TIE_OUT_PITCHES, PROP_TIE_IN_PITCHES, PROP_TIE_OUT_OBJNUMS, PROP_TIE_IN_OBJNUMS})
                item.m_packet->removeProperty(id);
        if (first_note == nullptr)
            first_note = item.m_packet;
    }

    for (const Score_measure_item& tie_item : items.items()) {
        if (tie_item.m_type != PACKET_TIE)
            continue;
        Core_packet& tie = *tie_item.m_packet;
        const Score_pos start = tieStart(tie, marker);
        const std::optional<Written_tie_end> written = writtenTieEnd(tie, tie_item.m_voice, start);
        // A tie concerns this pass if it starts in the voice or has a written end there. A tie
        // from voice 1 to voice 2 is thus handled twice: once for its start and once for its end.
        const bool ends_here = written.has_value() && written->m_voice == voice;
        if (tie_item.m_voice != voice && !ends_here)
            continue;
        // Whichever voice is relinked first numbers the tie.
        std::uint32_t tie_id = 0;
        // The number is what joins the two notes, as it is stored in the tie-out list of one and
        // the tie-in list of the other. It must exist before either is written.
        if (tie.getUInt32(PROP_SCORE_OBJNUM, tie_id) != kPacketOk) {
            tie_id = document.nextScoreObjnum();
            tie.setUInt32(PROP_SCORE_OBJNUM, tie_id);
        }
        // A tie of another voice that ends in this one.
        if (tie_item.m_voice != voice) {
            linkTieEnd(items, voice,
                       Score_pos(marker, written->m_offset.m_count, written->m_offset.m_divis, written->m_grace),
                       tiePitch(tie), tie_id);
            continue;
        }
        const std::uint16_t pitch = tiePitch(tie);

        for (const Score_measure_item& note_item : items.items()) {
            if (note_item.m_type != PACKET_NOTES || note_item.m_note_voice != voice ||
                !positionsEqual(note_item.m_position, start))
                continue;
            Core_packet& note = *note_item.m_packet;
            // The starting note must hold the pitch in the tie's exact spelling, unlike the end
            // note. A pitch that is already tied out is not listed twice.
            if (!hasPitch(note, PROP_PITCHES, pitch) || hasPitch(note, PROP_TIE_OUT_PITCHES, pitch))
                continue;
            addTiePair(note, PROP_TIE_OUT_PITCHES, PROP_TIE_OUT_OBJNUMS, pitch, tie_id);
            // A written end settles the tie at the first matching note. Without one the loop goes
            // on, because the end depends on the duration of each note found.
            if (written.has_value()) {
                // Another voice links its own end; the next measure links an
                // end past this one's bound.
                if (written->m_voice == voice)
                    linkTieEnd(
                        items, voice,
                        Score_pos(marker, written->m_offset.m_count, written->m_offset.m_divis, written->m_grace),
                        pitch, tie_id);
                break;
            }
            // Without a written end the tie reaches to where its note stops: a start of 1/4 and a
            // duration of 3 units on a grid of 12 give 1/4 + 3/12 = 1/2. This needs the durations
            // written by recountMeasure, so the measure must be recounted first.
            const Score_dur end_offset =
                addDurations(Score_dur(start.m_count, start.m_divis),
                             Score_dur(readPacketUInt32(note, PROP_RHYTHMIC_DURATION).value_or(0),
                                       readPacketUInt32(note, PROP_RHYTHMIC_DIVIS).value_or(1)));
            // When no note starts there, often because the note lasts to the barline, the result
            // is ignored and the pass over the next measure continues the tie.
            linkTieEnd(items, voice, Score_pos(marker, end_offset.m_count, end_offset.m_divis, 0), pitch, tie_id);
        }
    }

    // Ties of the measure before whose written end lies past its bound, in
    // this measure.
    std::vector<std::uint32_t> written_out;
    if (previous != 0) {
        const std::optional<Score_dur> bound = measureBound(part, previous);
        for (const Score_measure_item& tie_item : before.items()) {
            if (tie_item.m_type != PACKET_TIE)
                continue;
            const Core_packet& tie = *tie_item.m_packet;
            const std::optional<Written_tie_end> written =
                writtenTieEnd(tie, tie_item.m_voice, tieStart(tie, previous));
            std::uint32_t tie_id = 0;
            if (!written.has_value() || tie.getUInt32(PROP_SCORE_OBJNUM, tie_id) != kPacketOk)
                continue;
            // Recorded before the voice and the bound are tested: a tie with a written end must
            // not be continued by pitch below, wherever that end lies.
            written_out.push_back(tie_id);
            if (written->m_voice != voice || !bound.has_value() || durationBefore(written->m_offset, *bound))
                continue;
            // What lies beyond the bound is the offset in this measure: an end at 5/4 in a measure
            // of 4/4 falls at 1/4 here.
            const Score_dur into = subtractDurations(written->m_offset, *bound);
            linkTieEnd(items, voice, Score_pos(marker, into.m_count, into.m_divis, written->m_grace), tiePitch(tie),
                       tie_id);
        }
    }

    if (previous == 0 || first_note == nullptr)
        return;
    // Only a note that starts the measure continues a tie over the barline.
    if (readPacketUInt32(*first_note, PROP_RHYTHMIC_COUNT).value_or(0) != 0)
        return;
    Core_packet* last_note = nullptr;
    for (const Score_measure_item& item : before.items()) {
        if (item.m_type == PACKET_NOTES && item.m_note_voice == voice)
            last_note = item.m_packet;
    }
    const Core_packet_node* previous_node = part.cachedMarkerNode(previous);
    if (last_note == nullptr || previous_node == nullptr)
        return;
    const std::uint32_t bound = readPacketUInt32(previous_node->m_packet, PROP_RHYTHMIC_BOUND).value_or(0);
    // Both terms are units of the previous measure's grid, as is the bound. With a bound of 12, a
    // note at 9 lasting 3 reaches the barline and may tie over; one at 6 lasting 3 ends at 9 and
    // may not.
    const std::uint64_t last_end = std::uint64_t{readPacketUInt32(*last_note, PROP_RHYTHMIC_COUNT).value_or(0)} +
                                   readPacketUInt32(*last_note, PROP_RHYTHMIC_DURATION).value_or(0);
    if (bound == 0 || last_end < bound || !last_note->hasProperty(PROP_TIE_OUT_PITCHES))
        return;
    const std::vector<std::uint16_t> out_pitches = pitchList(*last_note, PROP_TIE_OUT_PITCHES);
    if (out_pitches.empty())
        return;
    std::vector<std::uint32_t> out_objnums;
    last_note->getUInt32Vector(PROP_TIE_OUT_OBJNUMS, out_objnums);
    // Pads with 0 so that each pitch has a number to be looked up by index.
    out_objnums.resize(out_pitches.size(), 0);
    std::vector<std::uint16_t> in_pitches;
    std::vector<std::uint32_t> in_objnums;
    for (std::size_t i = 0; i < out_pitches.size(); ++i) {
        if (std::find(written_out.begin(), written_out.end(), out_objnums[i]) != written_out.end())
            continue;
        // Only pitches that the first note also holds are continued, so a chord can carry over
        // some of its ties and drop the others.
        if (holdsTiedPitch(*first_note, out_pitches[i])) {
            in_pitches.push_back(out_pitches[i]);
            in_objnums.push_back(out_objnums[i]);
        }
    }
    if (in_pitches.empty())
        return;
    first_note->setUInt16Vector(PROP_TIE_IN_PITCHES, in_pitches);
    first_note->setUInt32Vector(PROP_TIE_IN_OBJNUMS, in_objnums);
}

// The items of the previous measure: before itself when it holds them.
const Score_measure_items& previousItems(Score_part& part, const Score_measure_items& before, std::uint32_t previous,
                                         Score_measure_items& scratch)
{
    // The result refers to either before or scratch, so both must outlive its use. With no
    // previous measure, before is returned as it is, since the callers do not read it in that
    // case.
    if (previous == 0 || before.holds(previous))
        return before;
    scratch.collect(part, previous);
    return scratch;
}

// The highest voice of highestVoice: the part's record and the items of
// both measures.
std::uint8_t highestVoiceOf(const Score_part& part, const Score_measure_items& before, const Score_measure_items& items,
                            std::uint32_t previous)
{
    std::uint8_t highest = std::max<std::uint8_t>(part.maxVoiceSeen(), 1);
    if (previous != 0)
        highest = std::max(highest, before.highestVoice());
    // Marker 0 stands for the whole part, for which the part's own record is used. That record is
    // kept by recountMeasure, so a recount has to come first.
    if (items.marker() != 0)
        highest = std::max(highest, items.highestVoice());
    return highest;
}

void relinkBeamSidesOf(Score_part& part, const Score_measure_items& items, std::uint8_t voice)
{
    // Old sides go first, so a note whose beam was removed or moved does not keep one.
    for (const Score_measure_item& item : items.items()) {
        if (item.m_type == PACKET_NOTES && item.m_note_voice == voice && item.m_beam_side)
            item.m_packet->removeProperty(PROP_BEAM_SIDE);
    }
    Score_measure_items other;
    for (const Score_measure_item& beam_item : items.items()) {
        const Core_packet& beam = *beam_item.m_packet;
        std::uint16_t side = 0;
        if (beam_item.m_type != PACKET_BEAM || beam_item.m_voice != voice ||
            beam.getEnumCode(PROP_BEAM_SIDE, side) != kPacketOk)
            continue;
        // Over the whole part (marker 0) a beam reaches the notes of its own measure.
        const Score_measure_items* notes = &items;
        // Notes are matched within the beam's own measure, as offsets repeat from measure to
        // measure. The last measure collected is kept in other, so several beams of one measure in
        // a row collect it once.
        if (beam_item.m_marker != items.marker()) {
            if (!other.holds(beam_item.m_marker))
                other.collect(part, beam_item.m_marker);
            notes = &other;
        }
        const Score_pos start(beam_item.m_marker, readPacketUInt32(beam, PROP_SPECIFIC_COUNT).value_or(0),
                              readPacketUInt32(beam, PROP_SPECIFIC_DIVIS).value_or(1), 0);
        // There is no early exit: every note of the voice at the beam's start gets the side.
        for (const Score_measure_item& note_item : notes->items()) {
            if (note_item.m_type == PACKET_NOTES && note_item.m_note_voice == voice &&
                positionsEqual(note_item.m_position, start))
                note_item.m_packet->setEnumCode(PROP_BEAM_SIDE, side);
        }
    }
}

}  // namespace

void relinkTies(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t marker,
                std::uint8_t voice)
{
    Score_measure_items items;
    items.collect(part, marker);
    Score_measure_items before;
    if (previous != 0)
        before.collect(part, previous);
    relinkTiesOf(part, document, before, items, previous, voice);
}

void relinkTiesAllVoices(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t marker)
{
    Score_measure_items items;
    items.collect(part, marker);
    // Left empty on purpose: the overload below sees that it does not hold the previous measure
    // and collects it.
    Score_measure_items before;
    relinkTiesAllVoices(part, document, before, items, previous);
}

void relinkTiesAllVoices(Score_part& part, Score_document& document, const Score_measure_items& before,
                         const Score_measure_items& items, std::uint32_t previous)
{
    Score_measure_items scratch;
    // Collected once for all voices. The items point to the packets, so what one voice's pass
    // writes is visible to the next without collecting again.
    const Score_measure_items& earlier = previousItems(part, before, previous, scratch);
    const std::uint8_t highest = highestVoiceOf(part, earlier, items, previous);
    for (std::uint8_t voice = 1; voice <= highest; ++voice)
        relinkTiesOf(part, document, earlier, items, previous, voice);
}

void relinkBeamSides(Score_part& part, std::uint32_t marker, std::uint8_t voice)
{
    Score_measure_items items;
    items.collect(part, marker);
    relinkBeamSidesOf(part, items, voice);
}

void relinkBeamSidesAllVoices(Score_part& part, std::uint32_t marker)
{
    Score_measure_items items;
    items.collect(part, marker);
    relinkBeamSidesAllVoices(part, items);
}

void relinkBeamSidesAllVoices(Score_part& part, const Score_measure_items& items)
{
    // Beams do not reach back over the barline, so an empty list and previous 0 leave the earlier
    // measure out of the voice count.
    const Score_measure_items none;
    const std::uint8_t highest = highestVoiceOf(part, none, items, 0);
    for (std::uint8_t voice = 1; voice <= highest; ++voice)
        relinkBeamSidesOf(part, items, voice);
}

void countNonResting(Score_part& part, std::uint32_t marker)
{
    Core_packet* marker_point = nullptr;
    std::uint32_t visible = 0;
    std::uint32_t hidden = 0;
    // Writes the counts to the marker point they belong to. Without a current marker point they
    // are dropped.
    const auto flush = [&]() {
        if (marker_point == nullptr)
            return;
        marker_point->setUInt32(PROP_NON_RESTING_ITEM_COUNT, visible);
        marker_point->setUInt32(PROP_NON_RESTING_HIDDEN_ITEM_COUNT, hidden);
    };
    for (Score_part_cursor cursor = measureCursor(part, marker); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        switch (packet.type()) {
        case PACKET_MARKER_POINT:
            // The finished measure is written before marker_point and the counters are replaced,
            // otherwise its counts would go to the next measure.
            flush();
            marker_point = &packet;
            visible = 0;
            hidden = 0;
            continue;
        case PACKET_END_MARKER:
            flush();
            // Keeps the final flush from writing to this measure again with items counted after
            // its end.
            marker_point = nullptr;
            continue;
        case PACKET_MARKER_WIDTH:
        case PACKET_SYSTEM_BREAK:
        case PACKET_LINK_TO_NEXT_MEASURE:
        case PACKET_REST:
            continue;
        default:
            break;
        }
        // A packet without the property counts as visible.
        if (readPacketBool(packet, PROP_HIDDEN).value_or(false))
            ++hidden;
        else
            ++visible;
    }
    // Covers a walk that stops without meeting an end marker. After one, this call does nothing.
    flush();
}
