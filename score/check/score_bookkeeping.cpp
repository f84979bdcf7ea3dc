// Measure bookkeeping of a part: recount, grace numbers, objnums, ties,
// beam sides and item counts.
#include "score/check/score_bookkeeping.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <set>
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

std::uint8_t voiceOf(const Core_packet& packet, std::int32_t property_id)
{
    std::int32_t voice = 1;
    packet.getInt(property_id, voice);
    return voice >= 1 && voice <= kMaxVoiceNumber ? static_cast<std::uint8_t>(voice) : 1;
}

bool containsPitch(const std::vector<std::uint16_t>& pitches, std::uint16_t pitch)
{
    return std::find(pitches.begin(), pitches.end(), pitch) != pitches.end();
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
    objnums.resize(pitches.size(), 0);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> pairs;
    for (std::size_t i = 0; i < pitches.size(); ++i)
        pairs.emplace_back(pitches[i], objnums[i]);
    pairs.emplace_back(pitch, objnum);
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

// The highest "Voice" of the notes and "Attached voice" of the ties in the
// measures, and the part's own record.
std::uint8_t highestVoice(Score_part& part, std::uint32_t previous, std::uint32_t marker)
{
    std::uint8_t highest = std::max<std::uint8_t>(part.maxVoiceSeen(), 1);
    for (const std::uint32_t m : {previous, marker}) {
        if (m == 0)
            continue;
        for (Score_part_cursor cursor = measureCursor(part, m); cursor.stepForward();) {
            const Core_packet& packet = *cursor.packet();
            if (packet.type() == PACKET_NOTES)
                highest = std::max(highest, voiceOf(packet, PROP_VOICE));
            else if (packet.type() == PACKET_TIE || packet.type() == PACKET_BEAM)
                highest = std::max(highest, voiceOf(packet, PROP_ATTACHED_VOICE));
        }
    }
    return highest;
}

}  // namespace

std::uint8_t recountMeasure(Score_part& part, std::uint32_t marker)
{
    std::uint32_t lcm_units = 1;
    std::array<std::uint32_t, kMaxVoiceNumber> totals{};
    std::set<std::uint8_t> voices_seen;
    std::uint8_t max_voice = std::max<std::uint8_t>(part.maxVoiceSeen(), 1);
    Core_packet* current_marker = nullptr;

    for (Score_part_cursor cursor = measureCursor(part, marker); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        if (packet.type() == PACKET_MARKER_POINT) {
            const std::uint32_t lcm_read = readPacketUInt32(packet, PROP_RHYTHMIC_LCM).value_or(lcm_units);
            if (lcm_read == 0)
                logMessage(kLogErrors, u"Rhythmic LCM 0 in measure %u ignored", cursor.currentMarker());
            else
                lcm_units = lcm_read;
            totals.fill(0);
            voices_seen.clear();
            current_marker = &packet;
        } else if (packet.type() == PACKET_END_MARKER) {
            current_marker = nullptr;
        }

        std::uint8_t voice = 1;
        if (packet.canHaveProperty(PROP_VOICE)) {
            voice = voiceOf(packet, PROP_VOICE);
            max_voice = std::max(max_voice, voice);
            voices_seen.insert(voice);
        }
        if (packet.canHaveProperty(PROP_RHYTHMIC_DIVIS))
            packet.setUInt32(PROP_RHYTHMIC_DIVIS, lcm_units);

        bool skipped = false;
        std::uint32_t specific_count = 0;
        std::uint32_t specific_divis = 0;
        if (packet.canHaveProperty(PROP_SPECIFIC_COUNT) &&
            packet.getUInt32(PROP_SPECIFIC_COUNT, specific_count) == kPacketOk &&
            packet.getUInt32(PROP_SPECIFIC_DIVIS, specific_divis) == kPacketOk) {
            if (specific_count == kMeasureEndCount) {
                packet.setUInt32(PROP_RHYTHMIC_COUNT, kMeasureEndCount);
            } else if (specific_divis == 0) {
                logMessage(kLogErrors, u"Packet with Specific divis 0 skipped in measure %u", cursor.currentMarker());
                skipped = true;
            } else {
                packet.setUInt32(PROP_RHYTHMIC_COUNT, specific_count * (lcm_units / specific_divis));
            }
        } else if (packet.canHaveProperty(PROP_RHYTHMIC_COUNT)) {
            packet.setUInt32(PROP_RHYTHMIC_COUNT, totals[voice - 1u]);
        }

        std::uint32_t duration_count = 0;
        std::uint32_t duration_divis = 0;
        if (!skipped && packet.canHaveProperty(PROP_DURATION_COUNT) &&
            packet.getUInt32(PROP_DURATION_COUNT, duration_count) == kPacketOk &&
            packet.getUInt32(PROP_DURATION_DIVIS, duration_divis) == kPacketOk) {
            if (duration_divis == 0) {
                logMessage(kLogErrors, u"Packet with Duration divis 0 skipped in measure %u", cursor.currentMarker());
            } else {
                const bool grace = readPacketBool(packet, PROP_IS_GRACE_NOTE).value_or(false);
                const std::uint32_t units = grace ? 0 : (lcm_units / duration_divis) * duration_count;
                totals[voice - 1u] += units;
                if (packet.canHaveProperty(PROP_RHYTHMIC_DURATION))
                    packet.setUInt32(PROP_RHYTHMIC_DURATION, units);
            }
        }

        if (current_marker != nullptr && cursor.isLastInMeasure()) {
            current_marker->setUInt32(PROP_RHYTHMIC_TOTAL, *std::max_element(totals.begin(), totals.end()));
            current_marker->setUInt32Vector(PROP_RHYTHMIC_VOICE_TOTALS,
                                            std::vector<std::uint32_t>(totals.begin(), totals.end()));
            const std::vector<std::uint8_t> seen(voices_seen.begin(), voices_seen.end());
            const std::uint8_t none = 0;
            current_marker->setUInt8List(PROP_VOICES_SEEN, seen.empty() ? &none : seen.data(),
                                         static_cast<std::uint32_t>(seen.size()));
        }
    }
    part.setMaxVoiceSeen(max_voice);
    return max_voice;
}

void renumberGraceNotes(Score_part& part, std::uint32_t marker)
{
    std::vector<Core_packet*> pending;
    for (Score_part_cursor cursor = measureCursor(part, marker, PACKET_NOTES); cursor.stepForward();) {
        Core_packet& note = *cursor.packet();
        const bool grace = readPacketBool(note, PROP_IS_GRACE_NOTE).value_or(false);
        if (grace) {
            pending.push_back(&note);
        } else {
            note.removeProperty(PROP_GRACE_NUMBER);
            note.removeProperty(PROP_GRACE_GROUP_TOTAL);
        }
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

void assignObjnums(Score_part& part, Score_document& document, std::uint32_t marker)
{
    for (Score_part_cursor cursor = measureCursor(part, marker); cursor.stepForward();) {
        Core_packet& packet = *cursor.packet();
        if (packet.canHaveProperty(PROP_SCORE_OBJNUM) && !packet.canHaveProperty(PROP_START_OR_END) &&
            !packet.hasProperty(PROP_SCORE_OBJNUM))
            packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
    }
}

void stripObjnums(Score_part& part)
{
    for (Core_packet_list* list : {&part.packetList(), &part.timelineList()}) {
        for (Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
            if (node->m_packet.hasProperty(PROP_SCORE_OBJNUM))
                node->m_packet.removeProperty(PROP_SCORE_OBJNUM);
        }
    }
}

void relinkTies(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t marker,
                std::uint8_t voice)
{
    Core_packet* first_note = nullptr;
    for (Score_part_cursor cursor = measureCursor(part, marker, PACKET_NOTES); cursor.stepForward();) {
        if (cursor.noteVoice() != voice)
            continue;
        Core_packet& note = *cursor.packet();
        for (const std::int32_t id :
             {PROP_TIE_OUT_PITCHES, PROP_TIE_IN_PITCHES, PROP_TIE_OUT_OBJNUMS, PROP_TIE_IN_OBJNUMS})
            note.removeProperty(id);
        if (first_note == nullptr)
            first_note = &note;
    }

    for (Score_part_cursor ties = measureCursor(part, marker, PACKET_TIE); ties.stepForward();) {
        Core_packet& tie = *ties.packet();
        if (voiceOf(tie, PROP_ATTACHED_VOICE) != voice)
            continue;
        std::uint32_t tie_id = 0;
        if (tie.getUInt32(PROP_SCORE_OBJNUM, tie_id) != kPacketOk) {
            tie_id = document.nextScoreObjnum();
            tie.setUInt32(PROP_SCORE_OBJNUM, tie_id);
        }
        const Score_pos start(marker, readPacketUInt32(tie, PROP_SPECIFIC_COUNT).value_or(0),
                              readPacketUInt32(tie, PROP_SPECIFIC_DIVIS).value_or(1), 0);
        std::int32_t pitch_value = 0;
        tie.getInt(PROP_ATTACHED_PITCH, pitch_value);
        const auto pitch = static_cast<std::uint16_t>(pitch_value);

        for (Score_part_cursor notes = measureCursor(part, marker, PACKET_NOTES); notes.stepForward();) {
            Core_packet& note = *notes.packet();
            if (notes.noteVoice() != voice || !positionsEqual(notes.position(), start))
                continue;
            if (!containsPitch(pitchList(note, PROP_PITCHES), pitch) ||
                containsPitch(pitchList(note, PROP_TIE_OUT_PITCHES), pitch))
                continue;
            addTiePair(note, PROP_TIE_OUT_PITCHES, PROP_TIE_OUT_OBJNUMS, pitch, tie_id);
            const Score_dur end_offset =
                addDurations(Score_dur(start.m_count, start.m_divis),
                             Score_dur(readPacketUInt32(note, PROP_RHYTHMIC_DURATION).value_or(0),
                                       readPacketUInt32(note, PROP_RHYTHMIC_DIVIS).value_or(1)));
            const Score_pos end(marker, end_offset.m_count, end_offset.m_divis, 0);
            for (Score_part_cursor after = measureCursor(part, marker, PACKET_NOTES); after.stepForward();) {
                Core_packet& target = *after.packet();
                if (after.noteVoice() != voice || !positionsEqual(after.position(), end) ||
                    !containsPitch(pitchList(target, PROP_PITCHES), pitch))
                    continue;
                if (!containsPitch(pitchList(target, PROP_TIE_IN_PITCHES), pitch))
                    addTiePair(target, PROP_TIE_IN_PITCHES, PROP_TIE_IN_OBJNUMS, pitch, tie_id);
                break;
            }
        }
    }

    if (previous == 0 || first_note == nullptr)
        return;
    // Only a note that starts the measure continues a tie over the barline.
    if (readPacketUInt32(*first_note, PROP_RHYTHMIC_COUNT).value_or(0) != 0)
        return;
    Core_packet* last_note = nullptr;
    for (Score_part_cursor cursor = measureCursor(part, previous, PACKET_NOTES); cursor.stepForward();) {
        if (cursor.noteVoice() == voice)
            last_note = cursor.packet();
    }
    const Core_packet_node* previous_node = part.cachedMarkerNode(previous);
    if (last_note == nullptr || previous_node == nullptr)
        return;
    const std::uint32_t bound = readPacketUInt32(previous_node->m_packet, PROP_RHYTHMIC_BOUND).value_or(0);
    const std::uint64_t last_end = std::uint64_t{readPacketUInt32(*last_note, PROP_RHYTHMIC_COUNT).value_or(0)} +
                                   readPacketUInt32(*last_note, PROP_RHYTHMIC_DURATION).value_or(0);
    const std::vector<std::uint16_t> out_pitches = pitchList(*last_note, PROP_TIE_OUT_PITCHES);
    if (bound == 0 || last_end < bound || out_pitches.empty())
        return;
    std::vector<std::uint32_t> out_objnums;
    last_note->getUInt32Vector(PROP_TIE_OUT_OBJNUMS, out_objnums);
    out_objnums.resize(out_pitches.size(), 0);
    const std::vector<std::uint16_t> first_pitches = pitchList(*first_note, PROP_PITCHES);
    std::vector<std::uint16_t> in_pitches;
    std::vector<std::uint32_t> in_objnums;
    for (std::size_t i = 0; i < out_pitches.size(); ++i) {
        if (containsPitch(first_pitches, out_pitches[i])) {
            in_pitches.push_back(out_pitches[i]);
            in_objnums.push_back(out_objnums[i]);
        }
    }
    if (in_pitches.empty())
        return;
    first_note->setUInt16Vector(PROP_TIE_IN_PITCHES, in_pitches);
    first_note->setUInt32Vector(PROP_TIE_IN_OBJNUMS, in_objnums);
}

void relinkTiesAllVoices(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t marker)
{
    const std::uint8_t highest = highestVoice(part, previous, marker);
    for (std::uint8_t voice = 1; voice <= highest; ++voice)
        relinkTies(part, document, previous, marker, voice);
}

void relinkBeamSides(Score_part& part, std::uint32_t marker, std::uint8_t voice)
{
    for (Score_part_cursor cursor = measureCursor(part, marker, PACKET_NOTES); cursor.stepForward();) {
        if (cursor.noteVoice() == voice)
            cursor.packet()->removeProperty(PROP_BEAM_SIDE);
    }
    for (Score_part_cursor beams = measureCursor(part, marker, PACKET_BEAM); beams.stepForward();) {
        const Core_packet& beam = *beams.packet();
        std::uint16_t side = 0;
        if (voiceOf(beam, PROP_ATTACHED_VOICE) != voice || beam.getEnumCode(PROP_BEAM_SIDE, side) != kPacketOk)
            continue;
        const Score_pos start(beams.currentMarker(), readPacketUInt32(beam, PROP_SPECIFIC_COUNT).value_or(0),
                              readPacketUInt32(beam, PROP_SPECIFIC_DIVIS).value_or(1), 0);
        for (Score_part_cursor notes = measureCursor(part, beams.currentMarker(), PACKET_NOTES); notes.stepForward();) {
            if (notes.noteVoice() == voice && positionsEqual(notes.position(), start))
                notes.packet()->setEnumCode(PROP_BEAM_SIDE, side);
        }
    }
}

void relinkBeamSidesAllVoices(Score_part& part, std::uint32_t marker)
{
    const std::uint8_t highest = highestVoice(part, 0, marker);
    for (std::uint8_t voice = 1; voice <= highest; ++voice)
        relinkBeamSides(part, marker, voice);
}

void countNonResting(Score_part& part, std::uint32_t marker)
{
    Core_packet* marker_point = nullptr;
    std::uint32_t visible = 0;
    std::uint32_t hidden = 0;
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
            flush();
            marker_point = &packet;
            visible = 0;
            hidden = 0;
            continue;
        case PACKET_END_MARKER:
            flush();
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
        if (readPacketBool(packet, PROP_HIDDEN).value_or(false))
            ++hidden;
        else
            ++visible;
    }
    flush();
}
