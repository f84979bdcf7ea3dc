// MusicXML measures: the running position (backup, forward, a note of
// another staff skipped) and the measure-level sound (tempo and the other
// playback packets).
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

// Moves the running position d units back, where m_divisions units make a quarter note. A step
// longer than the time already passed stops at the start of the measure: at 1/4 with a step of
// 1/2, convLess holds and the result is 0/4. m_end_pos is left alone, so the measure keeps the
// length reached before the backup.
void Conv_musicxml_reader::backUp(Conv_musicxml_measure& measure, Score_pos& pos, std::uint64_t d)
{
    const std::optional<Score_dur> step = convDuration(d, std::uint64_t(m_divisions));
    const Score_dur here(pos.m_count, pos.m_divis);
    std::optional<Score_dur> back;
    if (step.has_value())
        back = convLess(here, *step) ? Score_dur(0, pos.m_divis) : convSubtract(here, *step);
    // Empty when the step could not be built or the subtraction failed. Nothing has been stored
    // yet, so a dropped backup leaves pos and the measure in agreement.
    if (!back.has_value()) {
        warn(formatWideString(u"MusicXML: a backup of %I64u divisions does not fit the measure and was dropped",
                              std::uint64_t(d)));
        return;
    }
    // The marker and grace number of pos stay as they were; count and division are what moves.
    pos.m_count = back->m_count;
    pos.m_divis = back->m_divis;
    measure.m_last_note_pos = *back;
    measure.m_current_pos = *back;
}

// Counterpart of backUp, also used by skipOtherStaffNote to pass over a note. Unlike a backup it
// can lengthen the measure through m_end_pos.
void Conv_musicxml_reader::goForward(Conv_musicxml_measure& measure, Score_pos& pos, std::uint64_t d)
{
    const std::optional<Score_dur> step = convDuration(d, std::uint64_t(m_divisions));
    std::optional<Score_dur> ahead;
    if (step.has_value())
        ahead = convAdd(Score_dur(pos.m_count, pos.m_divis), *step);
    if (!ahead.has_value()) {
        warn(formatWideString(u"MusicXML: a forward of %I64u divisions does not fit the measure and was dropped",
                              std::uint64_t(d)));
        return;
    }
    pos.m_count = ahead->m_count;
    pos.m_divis = ahead->m_divis;
    measure.m_last_note_pos = *ahead;
    measure.m_current_pos = *ahead;
    // Time passed over without notes still fills the measure.
    if (convLess(measure.m_end_pos, *ahead))
        measure.m_end_pos = *ahead;
}

namespace {

// The "duration" child of a backup or forward (0 when it is no count);
// false without one.
bool measuresDurationOf(Util_markup& markup, std::int32_t elem, std::uint64_t& d)
{
    const Conv_xml xml(markup);
    const std::int32_t duration = xml.child(elem, u"duration");
    if (duration == 0)
        return false;
    // A duration that is present but negative or unreadable becomes 0 and still returns true, so
    // the caller goes on with a step of zero.
    std::int32_t value = 0;
    if (!parseIntInRange(xml.text(duration), value, 0, INT32_MAX))
        value = 0;
    d = static_cast<std::uint64_t>(value);
    return true;
}

}  // namespace

void Conv_musicxml_reader::readBackup(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure,
                                      Score_pos& pos)
{
    // Has to come before backUp, which overwrites m_last_note_pos. It also runs when the backup
    // turns out to have no duration.
    closeTupletGroupAtLastNote(measure);
    std::uint64_t d = 0;
    if (measuresDurationOf(markup, elem, d))
        backUp(measure, pos, d);
}

void Conv_musicxml_reader::readForward(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure,
                                       Score_pos& pos)
{
    std::uint64_t d = 0;
    if (measuresDurationOf(markup, elem, d))
        goForward(measure, pos, d);
}

// Lets a note of a staff that is not being read take its time without reading its content. Its
// start is kept in m_skipped_head, and goForward then moves the position.
void Conv_musicxml_reader::skipOtherStaffNote(Util_markup& markup, std::int32_t elem, Conv_musicxml_measure& measure,
                                              Score_pos& pos)
{
    const Conv_xml xml(markup);
    // A chord note sounds together with the note before it and takes no time of its own. Returning
    // before the reset keeps the head recorded for that chord.
    if (xml.child(elem, u"chord") != 0)
        return;
    measure.walk().m_skipped_head.reset();
    if (xml.child(elem, u"grace") != 0)
        return;
    std::int32_t value = 0;
    // The range starts at 1, so a missing, zero or unreadable duration moves nothing and leaves
    // the head cleared.
    if (!parseIntInRange(xml.childText(elem, u"duration"), value, 1, INT32_MAX))
        return;
    // Must precede goForward, which measures the step by m_divisions.
    if (!m_divisions_known)
        decideDivisions(markup, elem, std::uint32_t(value));
    // Stored before the move, so it holds the start of the skipped note and not its end.
    measure.walk().m_skipped_head = pos;
    goForward(measure, pos, std::uint64_t(value));
}

// Files an element's tempo attribute at the running position. Depending on m_from_guitar_zuv it
// becomes a hidden tempo, which yields to one already there, or a visible metronome mark, which
// replaces it.
void Conv_musicxml_reader::readSound(Util_markup& markup, std::int32_t elem, const Conv_musicxml_measure_key& key,
                                     const Score_pos& pos)
{
    const Conv_xml xml(markup);
    double tempo = 0;
    if (!parseDouble(xml.attr(elem, u"tempo"), tempo))
        return;
    // Other encoders write a tempo mark as a direction; a sound of the
    // measure plays without being drawn.
    if (!m_from_guitar_zuv) {
        if (tempo > 0 && std::isfinite(tempo))
            addSoundTempo(key, Score_dur(pos.m_count, pos.m_divis), hiddenTempo(tempo));
        return;
    }
    // On this path the tempo is a whole number, and values up to and including kConvMinZuvTempo
    // are ignored.
    const std::int32_t t = roundToInt(tempo);
    if (t <= kConvMinZuvTempo)
        return;
    Core_packet packet(PACKET_TEMPO);
    packet.setUInt32(PROP_SPECIFIC_COUNT, pos.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, pos.m_divis);
    packet.setBool(PROP_SHOW_TEMPO_MM, true);
    packet.setBool(PROP_SHOW_TEMPO_PARENS, false);
    // A beat of 1/4: the tempo attribute counts quarter notes per minute.
    packet.setUInt32(PROP_BEAT_COUNT, 1);
    packet.setUInt32(PROP_BEAT_DIVIS, 4);
    packet.setDouble(PROP_BEATS_PER_MIN, double(t));
    addMetaPacket(key, Score_dur(pos.m_count, pos.m_divis), packet);
}

// Builds the packet without a position; addSoundTempo fills that in once it knows the packet will
// be used.
Core_packet Conv_musicxml_reader::hiddenTempo(double quarters_per_minute)
{
    Core_packet packet(PACKET_TEMPO);
    packet.setUInt32(PROP_BEAT_COUNT, 1);
    packet.setUInt32(PROP_BEAT_DIVIS, 4);
    packet.setDouble(PROP_BEATS_PER_MIN, quarters_per_minute);
    packet.setBool(PROP_HIDDEN, true);
    return packet;
}

// Adds a tempo unless one already stands at this time. The check is needed here because
// addMetaPacket would erase the earlier tempo and put the hidden one in its place.
void Conv_musicxml_reader::addSoundTempo(const Conv_musicxml_measure_key& key, Score_dur at, Core_packet packet)
{
    for (const auto& [slot, filed] : m_meta_measures[key].m_slots) {
        const Score_pos& p = slot.m_pos;
        if (filed.type() == PACKET_TEMPO && p.m_marker == kConvInsideMarker && p.m_grace_num == 0 &&
            !convLess(Score_dur(p.m_count, p.m_divis), at) && !convLess(at, Score_dur(p.m_count, p.m_divis)))
            return;
    }
    packet.setUInt32(PROP_SPECIFIC_COUNT, at.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
    addMetaPacket(key, at, packet);
}

// Files a packet at a time of the measure, replacing a packet of the same type there: the last one
// written wins.
void Conv_musicxml_reader::addMetaPacket(const Conv_musicxml_measure_key& key, Score_dur at, const Core_packet& packet)
{
    Conv_musicxml_measure& meta = m_meta_measures[key];
    // The same metronome mark written by another part a little elsewhere in
    // the measure is a copy of the one already kept: shown twice, the two
    // would overprint.
    if (packet.type() == PACKET_TEMPO) {
        for (const auto& [slot, kept] : meta.m_slots) {
            if (kept.type() != PACKET_TEMPO || slot.m_pos.m_marker != kConvInsideMarker)
                continue;
            // The copy takes the kept packet's position, so the comparison covers everything but
            // the place. With 120 kept at 0/4, another 120 at 1/4 is dropped, while 96 at 1/4 goes
            // in beside it.
            Core_packet moved = packet;
            moved.setUInt32(PROP_SPECIFIC_COUNT, slot.m_pos.m_count);
            moved.setUInt32(PROP_SPECIFIC_DIVIS, slot.m_pos.m_divis);
            if (moved == kept)
                return;
        }
    }
    for (auto it = meta.m_slots.begin(); it != meta.m_slots.end();) {
        const Score_pos& p = it->first.m_pos;
        // Neither time being less than the other means they are equal. Packets at a grace position
        // or with another marker are not touched.
        const bool same_place = p.m_marker == kConvInsideMarker && p.m_grace_num == 0 &&
                                !convLess(Score_dur(p.m_count, p.m_divis), at) &&
                                !convLess(at, Score_dur(p.m_count, p.m_divis));
        // Erasing invalidates the iterator, so the loop continues from the one erase returns.
        it = same_place && it->second.type() == packet.type() ? meta.m_slots.erase(it) : std::next(it);
    }
    meta.m_slots.emplace(Conv_musicxml_slot_key{1, Score_pos(kConvInsideMarker, at.m_count, at.m_divis, 0)}, packet);
}
