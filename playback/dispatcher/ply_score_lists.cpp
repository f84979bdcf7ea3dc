/*
 * Reduces the score's packets to flat lists for the dispatcher. Pauses take the longest path: the
 * parts are chosen first, then each staff is walked on its own, a pause packet becomes a pending
 * record that gathers the notes leading up to it, and the collected records are sorted at the end.
 * Measure information and rehearsal marks are read from the metapart, and audio files from the
 * parts the compiler names. The compiler must already hold its audio parts, hairpin ramps and
 * timing data, since these functions only read them.
 */
#include "playback/dispatcher/ply_score_lists.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_position_order.h"
#include "playback/dispatcher/ply_rational.h"
#include "score/document/score_document.h"
#include "score/tracks/score_instruments.h"
#include "util/log.h"

#include <algorithm>

namespace {

// Gathers both lists in one walk, so the fallback to all parts needs no second one. The pointers
// refer to the document's own parts and hold only while its part list stays unchanged.
std::vector<Score_part*> pauseParts(Score_document& document)
{
    std::vector<Score_part*> silent;
    std::vector<Score_part*> all;
    for (Score_part& part : document.partsVector()) {
        all.push_back(&part);
        if (partIsSilent(document, part.partId()))
            silent.push_back(&part);
    }
    return silent.empty() ? all : silent;
}

// With equal positions this returns a, so a stored value is replaced only by a strictly later one.
const Score_pos& laterPosition(const Score_pos& a, const Score_pos& b)
{
    return positionBefore(a, b) ? b : a;
}

// A pending record for a "Pause" packet; false for the types that do not
// pause and for a fermata or tenuto without a length.
bool pauseRecord(const Core_packet& packet, std::uint32_t part_id, const Score_pos& at, Ply_pause_mark& out)
{
    // A packet without a type reads as NONE, sets neither flag and is turned down below.
    const std::uint16_t type = readPacketEnumCode(packet, PROP_PAUSE_TYPE).value_or(ENUM_PAUSE_TYPE_NONE);
    out = Ply_pause_mark();
    out.part_id = part_id;
    out.hold = type == ENUM_PAUSE_TYPE_FERMATA || type == ENUM_PAUSE_TYPE_TENUTO;
    out.break_flow = type == ENUM_PAUSE_TYPE_CAESURA || type == ENUM_PAUSE_TYPE_BREATH_MARK;
    if (!out.hold && !out.break_flow)
        return false;
    double x = 0.0;
    if (packet.canHaveProperty(PROP_PAUSE_DURATION))
        packet.getDouble(PROP_PAUSE_DURATION, x);
    // Seconds are kept apart from note lengths, which are brought to whole notes: 3 with
    // eighth-note units gives 0.375, 2 with quarter-note units gives 0.5. Without a known unit
    // both stay 0.
    switch (readPacketEnumCode(packet, PROP_PAUSE_UNITS).value_or(ENUM_PAUSE_UNITS_NONE)) {
    case ENUM_PAUSE_UNITS_SECONDS:
        out.seconds = x;
        break;
    case ENUM_PAUSE_UNITS_8TH_NOTES:
        out.whole_notes = x / 8.0;
        break;
    case ENUM_PAUSE_UNITS_QUARTER_NOTES:
        out.whole_notes = x / 4.0;
        break;
    case ENUM_PAUSE_UNITS_HALF_NOTES:
        out.whole_notes = x / 2.0;
        break;
    case ENUM_PAUSE_UNITS_WHOLE_NOTES:
        out.whole_notes = x;
        break;
    default:
        break;
    }
    // Both note bounds begin at the start of the pause's measure, so the later-of-two updates in
    // pausesOfStaff have a valid position to compare with.
    out.position = at;
    out.last_note_start = out.last_note_end = Score_pos(at.m_marker, 0, 1, 0);
    // A caesura or breath mark counts even with no length, while a hold needs a length above 0.
    return out.break_flow || out.seconds > 0.0 || out.whole_notes > 0.0;
}

// Appends one staff's pauses to out, measure by measure. Records stay in pending while the notes
// and rests of their measure can still change them, and are moved to out at the next marker point.
void pausesOfStaff(Ply_compiler& compiler, Score_part& part, std::uint8_t staff, std::vector<Ply_pause_mark>& out)
{
    std::vector<Ply_pause_mark> pending;
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        const Core_packet& packet = *cursor.packet();
        const std::int32_t type = packet.type();
        // Tested before the staff filter, so that a new measure closes the pending records
        // whichever staff is being walked.
        if (type == PACKET_MARKER_POINT) {
            out.insert(out.end(), pending.begin(), pending.end());
            pending.clear();
            continue;
        }
        if (type != PACKET_PAUSE && type != PACKET_NOTES && type != PACKET_REST)
            continue;
        // A packet without a staff number belongs to staff 1.
        if (readPacketInt(packet, PROP_STAFF).value_or(1) != staff)
            continue;
        const Score_pos at = cursor.position();
        if (type == PACKET_PAUSE) {
            Ply_pause_mark record;
            if (pauseRecord(packet, part.partId(), at, record))
                pending.push_back(record);
            continue;
        }
        const Score_dur length(readPacketUInt32(packet, PROP_DURATION_COUNT).value_or(0),
                               readPacketUInt32(packet, PROP_DURATION_DIVIS).value_or(1));
        // A divisor of 0 cannot form a fraction, so the item is dropped before its end is worked
        // out or its length is compared.
        if (length.m_divis == 0 || at.m_divis == 0) {
            logMessage(kLogErrors, u"Compiler: a note or rest with a divisor of 0 in measure %u skipped", at.m_marker);
            continue;
        }
        const Score_pos end = advancePosition(compiler, at, length);
        // Several pauses can be pending in one measure, and each takes only the notes that start
        // at or before it. The end may lie past the pause: a whole note at the measure's start
        // still sounds at a pause on the second quarter.
        for (Ply_pause_mark& record : pending) {
            if (!positionAtOrBefore(at, record.position))
                continue;
            record.last_note_start = laterPosition(record.last_note_start, at);
            record.last_note_end = laterPosition(record.last_note_end, end);
            // Lengths are compared as fractions, so 3/8 replaces 1/4 although the divisors differ.
            // Only items starting exactly at the pause count; with none, longest stays 0/1.
            if (positionsEqual(at, record.position) && Ply_rational::of(record.longest) < Ply_rational::of(length))
                record.longest = length;
        }
    }
    // The last measure has no marker point after it, so its records are moved here.
    out.insert(out.end(), pending.begin(), pending.end());
}

}  // namespace

void buildPauseList(Ply_compiler& compiler, Score_document& document, std::vector<Ply_pause_mark>& out)
{
    out.clear();
    for (Score_part* part : pauseParts(document)) {
        for (std::uint8_t staff = 1; staff <= part->staffCount(); ++staff)
            pausesOfStaff(compiler, *part, staff, out);
    }
    // When a fermata and a caesura follow the same last note, the fermata comes first. Two marks
    // of the same kind there keep their part and staff order, because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [](const Ply_pause_mark& a, const Ply_pause_mark& b) {
        const Score_pos& p = a.last_note_start;
        const Score_pos& q = b.last_note_start;
        if (p.m_marker == kNoMarker || q.m_marker == kNoMarker || positionsEqual(p, q))
            return a.hold != 0 && b.hold == 0;
        return p < q;
    });
}

void buildMeasureInfo(Score_document& document, std::vector<Ply_measure_info>& out)
{
    out.clear();
    Score_part& meta = document.metapart();
    // The metapart's marker points supply the measures, so the list has one entry for each that
    // carries a marker number, in cursor order.
    for (Score_part_cursor cursor = meta.cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        const auto marker = readPacketUInt32(*cursor.packet(), PROP_MARKER);
        if (!marker)
            continue;
        Ply_measure_info info;
        info.position = Score_pos(*marker, 0, 1, 0);
        if (cursor.packet()->canHaveProperty(PROP_MEASNUM_TEXT))
            cursor.packet()->getString(PROP_MEASNUM_TEXT, info.number_text);
        // Both maps are asked for the value at the measure's start, and the totals are taken from
        // the time signature only once it has been looked up.
        meta.maps().timesigMaps().valueAt(info.position, info.timesig);
        info.totals = info.timesig.totals();
        meta.maps().keysigMaps().valueAt(info.position, info.key);
        out.push_back(std::move(info));
    }
}

void buildRehearsalList(Score_document& document, std::vector<Score_rehearsal_entry>& out)
{
    collectRehearsalMarks(document.metapart(), out, true);
}

void buildAudioFileList(Ply_compiler& compiler, Score_document& document, std::vector<Ply_audio_file_record>& out)
{
    out.clear();
    for (std::uint32_t part_id : compiler.audio_parts) {
        Score_part* part = document.findPart(static_cast<std::int32_t>(part_id));
        // An id in the compiler's list that the document does not know adds no records.
        if (part == nullptr)
            continue;
        for (Score_part_cursor cursor = part->cursorFiltered(Score_part_filter::ofType(PACKET_AUDIO_FILE));
             cursor.stepForward();) {
            const Core_packet& packet = *cursor.packet();
            Ply_audio_file_record record;
            record.document_id = compiler.document_id;
            record.part_id = part_id;
            record.staff = static_cast<std::uint32_t>(readPacketInt(packet, PROP_STAFF).value_or(1));
            record.position = cursor.position();
            Score_instrument instrument;
            // The track comes from the instrument map of staff 1, whatever staff the packet names.
            // It stays 0 when the map has no value at that position.
            if (part->maps().instrumentMap(1).valueAt(record.position, instrument))
                record.track_ref = instrument.m_track_ref;
            record.time = scoreTimeAt(compiler, record.position);
            if (packet.canHaveProperty(PROP_FILE_FULL_PATH))
                packet.getString(PROP_FILE_FULL_PATH, record.full_path);
            if (packet.canHaveProperty(PROP_FILE_RELATIVE_PATH))
                packet.getString(PROP_FILE_RELATIVE_PATH, record.relative_path);
            out.push_back(std::move(record));
        }
    }
    // Files starting at the same time keep the order of the compiler's part list, then the packet
    // order within the part.
    std::stable_sort(out.begin(), out.end(),
                     [](const Ply_audio_file_record& a, const Ply_audio_file_record& b) { return a.time < b.time; });
}

void copyHairpinRamps(const Ply_compiler& compiler, std::vector<Ply_hairpin_ramp>& out)
{
    // A caller may pass the compiler's own list as out, and then there is nothing to copy.
    if (&out != &compiler.hairpin_ramps)
        out = compiler.hairpin_ramps;
}
