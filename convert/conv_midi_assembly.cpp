// The MIDI import's score assembly: page texts and layouts, one Sequence
// part per track that has notes or carried packets, and the metapart of
// measures with the conductor lists' signatures, tempos, rehearsal marks and
// chord symbols. Packets are appended straight to the new document.
#include "convert/conv_midi_tm_reader.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_drum_set.h"
#include "score/document/score_layout_defaults.h"
#include "score/records/score_note_items.h"
#include "score/values/score_dur.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kDrumSetEntryId = 2690;
constexpr std::uint32_t kFallbackEntryId = 2900;
constexpr std::uint32_t kImportDrumSetId = 99;
constexpr std::uint8_t kDrumChannel = 9;  // MIDI channel 10
// Without a carried measure list the ids run 101, 105, 109 and so on. With one they start at its
// first marker's id, or at 121 when it has no marker, and step by 20 where no next marker gives an
// id.
constexpr std::uint32_t kFirstMeasureId = 101;
constexpr std::uint32_t kFirstImportedMeasureId = 121;
constexpr std::uint32_t kMeasureIdStep = 4;
constexpr std::uint32_t kImportedMeasureIdStep = 20;
// Sixteen 4/4 measures at the least, in quarter notes.
constexpr std::int64_t kMinimumQuarters = 64;
// A tempo this close before the next one shows its abbreviation only.
constexpr std::int64_t kTempoAbbrTicks = 500;
// Past this many measures the metapart ends, so that a file of huge
// position deltas cannot ask for billions of them.
constexpr std::size_t kMaxMeasures = 20000;

std::uint32_t fourCc(ustring_view text)
{
    return fourCharCodeFromText(text);
}

ustring unitsText(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

template <class Entry>
void sortByTick(std::vector<Entry>& list)
{
    // Stable, so entries on the same tick keep the order in which the file gave them.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.m_tick < b.m_tick; });
}

// "Specific count" and "Specific divis" of a position inside a measure.
void setPosition(Core_packet& packet, std::int64_t offset, std::int64_t whole)
{
    // The offset is counted in the ticks of a whole note. With 1920 ticks to the whole, an event
    // 480 ticks into its measure is 480 over 1920, a quarter note from the barline. The offset
    // must not be negative, since it is cast to an unsigned number.
    Score_dur position(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(whole));
    reduceDuration(position);
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
}

Core_packet timeSignaturePacket(const Conv_midi_time_sig& entry)
{
    Core_packet packet(PACKET_TIME_SIGNATURE);
    packet.setUInt32Vector(PROP_METER_COUNTS, {static_cast<std::uint32_t>(entry.m_numerator)});
    packet.setUInt32Vector(PROP_METER_DIVISORS, {static_cast<std::uint32_t>(entry.m_denominator)});
    return packet;
}

Core_packet keySignaturePacket(const Conv_midi_key_sig& entry)
{
    Core_packet packet(PACKET_KEY_SIGNATURE);
    packet.setEnumCode(PROP_TONIC, static_cast<std::uint16_t>(entry.m_tonic));
    packet.setEnumCode(PROP_TONIC_MODE, static_cast<std::uint16_t>(entry.m_mode));
    return packet;
}

}  // namespace

// Appends two layout controls to the header, each followed by its page texts: the title goes after
// both, the part name only after the second. The order of the pushes is therefore part of the
// result. The title shows m_name, so the name must be set before this runs, and track_count is the
// count the file header states, not the number of parts made later.
void Conv_midi_tm_reader::addPageTexts(Score_document& document, std::uint32_t track_count)
{
    Core_packet full(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(full, track_count, true, false);
    Core_packet parts(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(parts, track_count, true, true);

    Core_packet title(PACKET_PAGE_TEXT);
    title.setEnum(PROP_STYLE_ID, fourCc(u"titl"));
    title.setEnum(PROP_METADATA_ID, fourCc(u"titl"));
    title.setString(PROP_PAGE_TEXT, m_name);
    title.setEnum(PROP_HORZ_ANCHOR, fourCc(u"cntr"));
    title.setEnum(PROP_VERT_ANCHOR, fourCc(u"top "));
    title.setFloat(PROP_PADDING_VERTICAL, 50.0f);
    title.setEnum(PROP_SHOW_ON_FIRST, fourCc(u"only"));

    Core_packet part_name(PACKET_PAGE_TEXT);
    part_name.setEnum(PROP_STYLE_ID, fourCc(u"ptnm"));
    part_name.setEnum(PROP_METADATA_ID, fourCc(u"ptnm"));
    part_name.setString(PROP_PAGE_TEXT, u"Part name");
    part_name.setEnum(PROP_HORZ_ANCHOR, fourCc(u"left"));
    part_name.setEnum(PROP_VERT_ANCHOR, fourCc(u"top "));
    part_name.setFloat(PROP_PADDING_VERTICAL, 30.0f);
    part_name.setFloat(PROP_PADDING_HORIZONTAL, 45.0f);
    part_name.setEnum(PROP_SHOW_ON_FIRST, fourCc(u"allp"));

    Core_packet_list& header = document.headerPackets();
    header.pushBack(full);
    header.pushBack(title);
    header.pushBack(parts);
    header.pushBack(title);
    header.pushBack(part_name);
}

// Decides whether a track becomes a part, and from what. A track with neither notes nor an id
// makes none, even if it carries packets; buildMetapart may use those when it is the first track.
// Otherwise carried packets win over notes: a track with both is built from its packets and its
// notes are not written. A track with an id but no packets and no notes makes no part. No part is
// added to the document before one of the two writers is certain to fill it.
void Conv_midi_tm_reader::makePart(Score_document& document, Conv_midi_track& track)
{
    if (track.m_notes.empty() && track.m_uuid.empty())
        return;
    if (!track.m_packets.empty()) {
        makePartFromPackets(document, track, *document.addPart(0));
        return;
    }
    if (track.m_notes.empty())
        return;
    writeSequenceNotes(document, track, *document.addPart(0));
}

// Finds an instrument entry for the track, lays the track's own name, id and part type over it and
// applies the whole to the new part. The entry is handed back to the caller because
// writeSequenceNotes looks at its id to choose a drum set. It reads the track's notes and plug-in
// id, so the events and the preset must have been read before.
void Conv_midi_tm_reader::setupInstrument(UI_instrument_entry& entry, Score_document& document,
                                          const Conv_midi_track& track, Score_part& part)
{
    if (track.m_plugin_id != 0) {
        // A preset names its plug-in; no other rule stands in for it.
        if (UI_instrument_list::vstInstruments().findEntry(track.m_plugin_id, entry)) {
            entry.m_plugin_data = track.m_preset_chunk;
            entry.m_plugin_params = track.m_preset_parameters;
        }
    } else {
        const UI_instrument_list& list = UI_instrument_list::builtin();
        // Here 0 means that the track had no program change, as readChannelEvent stores programs
        // from 1 up. Channel 10 is the percussion channel of General MIDI, and the first note's
        // channel speaks for the whole track.
        const bool drum_track =
            track.m_program == 0 && !track.m_notes.empty() && track.m_notes.front().m_channel == kDrumChannel;
        // The order is the rule, as the first search that succeeds ends the chain: program number,
        // instrument name, track name, the drum set for a drum track, then the fallback entry. A
        // channel 10 track whose name matches a listed instrument therefore gets that instrument,
        // not the drum set.
        [[maybe_unused]] const bool found = (track.m_program != 0 && list.findByGmProgram(track.m_program, entry)) ||
                                            list.findByImportNameInGenreOrder(track.m_instrument_name, entry) ||
                                            list.findByImportNameInGenreOrder(track.m_name, entry) ||
                                            (drum_track && list.findEntry(kDrumSetEntryId, entry)) ||
                                            list.findEntry(kFallbackEntryId, entry);
    }
    // Without the grand staff option an instrument that asks for a grand staff gets a standard
    // one.
    if (entry.m_part_setup_type == kStaffKindGrand && !m_options.m_use_grand_staff)
        entry.m_part_setup_type = kStaffKindStandard;

    UI_part_setup setup(document);
    // The entry is applied first and the part type, names and id are set after it, so the track's
    // own values are the last ones written.
    setup.applyInstrumentEntry(entry, true);
    setup.setPartType(std::int32_t(kPartTypeSequence));
    // A track has one name, which serves as full name and abbreviation alike. Only a nameless
    // track takes the two texts of the entry's first name.
    if (!track.m_name.empty()) {
        setup.setPartNames(track.m_name, track.m_name);
        setup.setTrackNames(track.m_name, track.m_name);
    } else if (!entry.m_names.empty()) {
        const ustring name = unitsText(entry.m_names.front().m_name);
        const ustring abbr = unitsText(entry.m_names.front().m_abbr);
        setup.setPartNames(name, abbr);
        setup.setTrackNames(name, abbr);
    }
    setup.setTrackUuid(track.m_uuid);
    setup.setTrackPan(-1.0f, 1.0f);
    setup.readInstrument(document);
    setup.applyToNewPart(document, part);
}

// Writes one sequence note packet for each finished note, with start and stop in whole notes as
// tickToRtime gives them. The pitch is spelled in the key signature in force, and in a drum part
// the drum set then maps the item. Notes still open at the end of the track are not in m_notes and
// so are not written.
void Conv_midi_tm_reader::writeSequenceNotes(Score_document& document, const Conv_midi_track& track, Score_part& part)
{
    UI_instrument_entry entry;
    setupInstrument(entry, document, track, part);
    const Ply_drum_set* drums = nullptr;
    // The drum sets are a global list that reset() fills when it is empty. If no set has the
    // wanted id, drums stays null and the notes keep their plain spelling.
    if (entry.m_instrument_id == kDrumSetEntryId) {
        for (const Ply_drum_set& set : globalDrumSets()) {
            if (set.id() == kImportDrumSetId)
                drums = &set;
        }
    }
    // Sorted here as well as in buildMetapart, because parts are written while the tracks are
    // still being read, long before the metapart.
    sortByTick(m_key_sigs);
    sortByTick(m_time_sigs);
    // There is at least one key signature: readBytes puts in C major at tick 0, and an event at
    // tick 0 replaces it instead of adding a second.
    Conv_midi_key_sig key = m_key_sigs.front();
    std::size_t key_cursor = 1;
    Core_packet_list& timeline = part.timelineList();
    for (const Conv_midi_note& note : track.m_notes) {
        while (key_cursor < m_key_sigs.size() && m_key_sigs[key_cursor].m_tick <= note.m_start_tick)
            key = m_key_sigs[key_cursor++];
        Score_note_item item;
        item.m_pitch.spellInKey(note.m_key, key.m_tonic, key.m_mode, false);
        item.m_intensity = note.m_velocity;
        if (drums != nullptr)
            drums->mapNote(item);
        Score_note_items items;
        items.addIfFree(item);
        Core_packet packet(PACKET_SEQUENCE_NOTE);
        packet.checkStatus(items.writeToPacket(packet), PROP_PITCHES);
        packet.setDouble(PROP_START_RTIME, tickToRtime(note.m_start_tick));
        packet.setDouble(PROP_STOP_RTIME, tickToRtime(note.m_end_tick));
        timeline.pushBack(packet);
    }
}

// Builds the part from packets the file carried. setupInstrument first fills the new part as for
// any track; its part control and instrument are then saved, the packet list is emptied and built
// again as control, instrument, staff controls and clefs, then everything from the first marker
// point on. The track's notes are not looked at.
void Conv_midi_tm_reader::makePartFromPackets(Score_document& document, const Conv_midi_track& track, Score_part& part)
{
    UI_instrument_entry entry;
    setupInstrument(entry, document, track, part);
    Core_packet control;
    Core_packet use;
    bool have_control = false;
    bool have_use = false;
    Core_packet_list& list = part.packetList();
    // Only the head of the part, before its first measure, is searched, and the first packet of
    // each kind counts. Both are copied by value, as the clear() below ends the nodes they come
    // from.
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_MARKER_POINT)
            break;
        if (packet.type() == PACKET_PART_CONTROL && !have_control) {
            control = packet;
            have_control = true;
        } else if (packet.type() == PACKET_USE_INSTRUMENT && !have_use) {
            use = packet;
            have_use = true;
        }
    }
    for (const Core_packet_node* node = track.m_packets.firstNode(); node != track.m_packets.endNode();
         node = node->m_next) {
        if (node->m_packet.type() != PACKET_PART_CONTROL)
            continue;
        // setupInstrument marked the part as a sequence part. The carried control's part type and
        // staff count replace the ones set there, and a property it lacks is removed instead of
        // keeping the set value. If the track carries no part control, the loop changes nothing.
        // Only the first one counts, hence the break.
        for (std::int32_t property : {PROP_PART_TYPE, PROP_NUMBER_OF_STAFFS}) {
            if (node->m_packet.hasProperty(property))
                control.copyPropertyFrom(property, node->m_packet);
            else
                control.removeProperty(property);
        }
        break;
    }
    list.clear();
    if (have_control)
        list.pushBack(control);
    if (have_use)
        list.pushBack(use);
    bool measures = false;
    for (const Core_packet_node* node = track.m_packets.firstNode(); node != track.m_packets.endNode();
         node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        measures = measures || packet.type() == PACKET_MARKER_POINT;
        // Before the first measure only staff controls and clefs are taken over. A carried part
        // control was merged above, and copying it here would give the part a second one.
        if (!measures) {
            if (packet.type() == PACKET_STAFF_CONTROL || packet.type() == PACKET_CLEF)
                list.pushBack(packet);
            continue;
        }
        // Note intensities are left out. The node is const, so the property is removed from a
        // copy.
        if (packet.type() == PACKET_NOTES && packet.hasProperty(PROP_INTENSITIES)) {
            Core_packet notes = packet;
            notes.removeProperty(PROP_INTENSITIES);
            list.pushBack(notes);
        } else {
            list.pushBack(packet);
        }
    }
}

// Walks the piece measure by measure: a marker point, then the signatures, tempos, rehearsal marks
// and chord symbols that fall into it. Each list is sorted once and has an index that only moves
// forward, so an entry is written at most once. It must run after all tracks are read, when the
// lists and end ticks are complete, and it needs the one time and one key signature that readBytes
// puts in.
void Conv_midi_tm_reader::buildMetapart(Score_document& document)
{
    sortByTick(m_time_sigs);
    sortByTick(m_key_sigs);
    sortByTick(m_tempos);
    sortByTick(m_markers);
    sortByTick(m_chords);
    Core_packet_list& meta = document.metapart().packetList();
    meta.pushBack(timeSignaturePacket(m_time_sigs.front()));
    meta.pushBack(keySignaturePacket(m_key_sigs.front()));

    // The metapart reaches the latest end of track, but at least 64 quarters: at 480 ticks to the
    // quarter that is 30720 ticks, or sixteen measures of 1920.
    std::int64_t last_tick = kMinimumQuarters * m_division;
    for (const Conv_midi_track& track : m_tracks)
        last_tick = std::max(last_tick, track.m_end_tick);

    const Core_packet_list* imported = nullptr;
    // A first track without an id is taken as the conductor track, and its packets, if it has
    // some, give the measures their ids and extra packets.
    if (!m_tracks.empty() && m_tracks.front().m_uuid.empty())
        imported = &m_tracks.front().m_packets;
    const Core_packet_node* cursor = nullptr;
    std::uint32_t id = imported != nullptr ? kFirstImportedMeasureId : kFirstMeasureId;
    if (imported != nullptr) {
        // If no packet has a marker, the cursor stays at the end and nothing is copied. Otherwise
        // the first marker's id becomes the first measure's and copying starts behind it, so what
        // stands before that marker is left out.
        cursor = imported->endNode();
        for (const Core_packet_node* node = imported->firstNode(); node != imported->endNode(); node = node->m_next) {
            if (node->m_packet.hasProperty(PROP_MARKER)) {
                node->m_packet.getUInt32(PROP_MARKER, id);
                cursor = node->m_next;
                break;
            }
        }
    }
    const auto importLeft = [&] { return imported != nullptr && cursor != imported->endNode(); };

    std::int64_t start = 0;
    std::int64_t length = m_time_sigs.front().m_measure_ticks;
    std::int64_t whole = m_time_sigs.front().m_whole_ticks;
    std::size_t time_at = 1;
    std::size_t key_at = 1;
    std::size_t tempo_at = 0;
    std::size_t marker_at = 0;
    std::size_t chord_at = 0;
    std::size_t measures = 0;
    while ((start < last_tick && length != 0) || importLeft()) {
        if (++measures > kMaxMeasures) {
            warn(formatWideString(u"MIDI import: the piece is longer than %d measures; the metapart ends there",
                                  int(kMaxMeasures)));
            break;
        }
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, id);
        meta.pushBack(point);
        if (imported != nullptr) {
            // Copies the packets of this one measure, up to the next packet with a marker. Chord
            // symbols are skipped, as those in m_chords are written further down. An end marker
            // moves start to the end, so that the check after this block closes the metapart.
            for (; cursor != imported->endNode() && !cursor->m_packet.hasProperty(PROP_MARKER);
                 cursor = cursor->m_next) {
                const Core_packet& packet = cursor->m_packet;
                if (packet.type() == PACKET_END_MARKER) {
                    start = last_tick;
                    break;
                }
                if (packet.type() != PACKET_CHORD_SYMBOL)
                    meta.pushBack(packet);
            }
            // The next marker's id is kept for the next round, which pushes the marker point
            // itself. Without a next marker the id steps on, from 121 to 141 for example.
            if (cursor != imported->endNode() && cursor->m_packet.hasProperty(PROP_MARKER)) {
                cursor->m_packet.getUInt32(PROP_MARKER, id);
                cursor = cursor->m_next;
            } else {
                id += kImportedMeasureIdStep;
            }
        }
        // Only a carried list gets here with nothing left to fill: without one, the loop condition
        // has already ended the walk.
        if (start >= last_tick)
            break;
        // A new time signature waits for a barline. With measures of 1920 ticks, one placed at
        // tick 2000 takes effect at 3840. One entry is taken per measure, and its length already
        // counts for the measure that starts here.
        if (time_at < m_time_sigs.size() && m_time_sigs[time_at].m_tick <= start) {
            const Conv_midi_time_sig& entry = m_time_sigs[time_at++];
            length = entry.m_measure_ticks;
            whole = entry.m_whole_ticks;
            meta.pushBack(timeSignaturePacket(entry));
        }
        if (key_at < m_key_sigs.size() && m_key_sigs[key_at].m_tick <= start)
            meta.pushBack(keySignaturePacket(m_key_sigs[key_at++]));
        const std::int64_t end = start + length;
        // An event exactly on the end belongs to the next measure. As the measures leave no gaps,
        // an entry not yet written lies at or after start, so the offset is never negative.
        for (; tempo_at < m_tempos.size() && m_tempos[tempo_at].m_tick < end; ++tempo_at) {
            const Conv_midi_tempo& tempo = m_tempos[tempo_at];
            Core_packet packet(PACKET_TEMPO);
            setPosition(packet, tempo.m_tick - start, whole);
            packet.setUInt32(PROP_BEAT_COUNT, 1);
            packet.setUInt32(PROP_BEAT_DIVIS, 4);
            packet.setDouble(PROP_BEATS_PER_MIN, tempo.m_bpm);
            if (tempo_at + 1 < m_tempos.size()) {
                // A gap of 480 ticks to the next tempo sets the abbreviation, a gap of 500 does
                // not. The last tempo has no next one and keeps its full text.
                const std::int64_t gap = m_tempos[tempo_at + 1].m_tick - tempo.m_tick;
                if (gap >= 0 && gap < kTempoAbbrTicks)
                    packet.setBool(PROP_SHOW_TEMPO_ABBR, true);
            }
            meta.pushBack(packet);
        }
        for (; marker_at < m_markers.size() && m_markers[marker_at].m_tick < end; ++marker_at) {
            const Conv_midi_marker& marker = m_markers[marker_at];
            Core_packet packet(PACKET_REHEARSAL);
            packet.setStringUtf8(PROP_SCORE_TEXT, marker.m_text);
            packet.setEnum(PROP_TEXT_BORDER, fourCc(u"tbrc"));
            setPosition(packet, marker.m_tick - start, whole);
            meta.pushBack(packet);
        }
        for (; chord_at < m_chords.size() && m_chords[chord_at].m_tick < end; ++chord_at) {
            Core_packet packet;
            writeChordSymbolPacket(packet, m_chords[chord_at].m_chord);
            setPosition(packet, m_chords[chord_at].m_tick - start, whole);
            meta.pushBack(packet);
        }
        start = end;
        // With a carried list the id was already moved on above.
        if (imported == nullptr)
            id += kMeasureIdStep;
    }
}

// Turns a tick into a time in whole notes. The length of a whole note in ticks may differ between
// time signatures, so each stretch is divided by its own. For example, with 1920 ticks to the
// whole up to tick 1920 and 3840 after it, tick 3840 is 1.0 + 1920 / 3840 = 1.5. The list must be
// sorted by tick. Divisors are never 0, as timeSignature refuses such entries.
double Conv_midi_tm_reader::tickToRtime(std::int64_t tick) const
{
    if (m_time_sigs.empty())
        return 0.0;
    if (m_time_sigs.size() == 1)
        return double(tick) / double(m_time_sigs.front().m_whole_ticks);
    double result = 0.0;
    std::int64_t done = 0;
    std::size_t in_force = m_time_sigs.size() - 1;
    for (std::size_t n = 0; n < m_time_sigs.size(); ++n) {
        const std::int64_t segment_start = n == 0 ? 0 : m_time_sigs[n].m_tick;
        const bool last = n + 1 == m_time_sigs.size();
        const std::int64_t segment_end = last ? tick : m_time_sigs[n + 1].m_tick;
        // A stretch that ends at or before the tick counts whole. A tick on the boundary itself
        // then adds 0 from the next stretch.
        if (!last && segment_end <= tick) {
            result += double(segment_end - segment_start) / double(m_time_sigs[n].m_whole_ticks);
            done = segment_end;
            continue;
        }
        in_force = n;
        break;
    }
    return result + double(tick - done) / double(m_time_sigs[in_force].m_whole_ticks);
}
