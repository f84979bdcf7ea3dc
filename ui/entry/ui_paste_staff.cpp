// The paste engine: one copied staff rebuilt into its destination part as one
// delta, the stretch from the paste measure to the paste end's measure.
#include "core/core_property_ids.h"
#include "score/check/score_document_check.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_part_maps.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/score_note_items.h"
#include "score/tracks/score_instruments.h"
#include "score_tools/score_tables.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"
#include "ui/entry/ui_seq_notation.h"
#include "util/log.h"

using edit_reads::enumOr;
using edit_reads::intOr;
using namespace entry_reads;

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// B above middle C, unaltered: step 6 of octave 4.
constexpr std::uint16_t kTriggerPitchCode = 5600;

// One packet of the rebuilt stretch, whether kept from the destination or pasted. m_voice is 0 for
// a packet outside the voices; the sort then puts it ahead of its measure's notes, and
// followChordPitches lets it match a chord of any voice.
struct UI_paste_item {
    Score_pos m_pos;
    std::uint8_t m_voice = 0;
    Core_packet m_packet;
};

// What stripDerivedProperties takes out of each packet before it enters the delta.
// endOfItemsBefore reads two of these, the rhythmic duration and divisor, from the destination
// part's own packets, so stripping has to stay confined to the copies that are written.
constexpr std::int32_t kDerivedProperties[] = {
    PROP_RHYTHMIC_COUNT,    PROP_RHYTHMIC_DIVIS,    PROP_RHYTHMIC_LCM,      PROP_RHYTHMIC_TOTAL, PROP_RHYTHMIC_BOUND,
    PROP_RHYTHMIC_DURATION, PROP_GRACE_NUMBER,      PROP_GRACE_GROUP_TOTAL, PROP_SCORE_OBJNUM,   PROP_BOX_OBJNUM,
    PROP_MEASURE_NUMBER,    PROP_NUMBERING_SECTION, PROP_VOICES_SEEN,       PROP_CLEF_OFFSET,    PROP_TIE_IN_PITCHES,
    PROP_TIE_OUT_PITCHES,   PROP_TIE_IN_OBJNUMS,    PROP_TIE_OUT_OBJNUMS,   PROP_MEASNUM_TEXT,   PROP_BEAM_SIDE,
    PROP_PICKLE_DATA,
};

// Voices 1 to 4 belong to the first staff and 5 to 8 to the second, so a change of staff is a
// shift by four: voice 6 pasted into staff 1 becomes 2, voice 3 pasted into staff 2 becomes 7. A
// voice already on the right side stays, and so does any voice when dest_staff is 0, which stands
// for the part as a whole.
std::uint8_t movedIntoStaff(std::uint8_t voice, std::uint8_t dest_staff)
{
    if (dest_staff == 1 && voice > 4)
        return voice - 4;
    if (dest_staff > 1 && voice <= 4)
        return voice + 4;
    return voice;
}

// Pairs each odd voice with the even one after it: 1 and 2 trade places, 3 and 4, 5 and 6, 7 and
// 8. The partner is on the same staff, so movedIntoStaff can be applied afterwards without undoing
// the swap.
std::uint8_t swapped(std::uint8_t voice)
{
    return voice % 2 == 1 ? voice + 1 : voice - 1;
}

// Keeps the offset stored inside a packet equal to the position it is merged at. Both must change
// together, because the replacement search in pasteStaff compares the stored offsets and not the
// positions.
void setSpecificOffset(Core_packet& packet, const Score_pos& position)
{
    if (!packet.canHaveProperty(PROP_SPECIFIC_COUNT))
        return;
    // A position without a marker has no measure to count from, so both halves of the offset are
    // dropped together.
    if (position.m_marker == kNoMarker) {
        packet.removeProperty(PROP_SPECIFIC_COUNT);
        packet.removeProperty(PROP_SPECIFIC_DIVIS);
        return;
    }
    packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
}

// Logs only. The callers decide what follows: a marker that runs too far is clamped to the paste
// end, while a marker point that fails a check is left out of the output.
void logMarkerProblem(const char16_t* text, std::uint32_t marker, const Score_pos& start, const Score_pos& end)
{
    logMessage(kLogErrors, text);
    logMessage(kLogErrors, u"PROBLEM MARKER: %d", marker);
    logMessage(kLogErrors, u"PASTE RANGE: %d - %d", start.m_marker, end.m_marker);
}

// The region list a pasted region of this type draws its new id from.
Score_region_list* regionListFor(Score_part& part, std::int32_t type, std::uint8_t staff)
{
    // Slurs, hairpins, phrases and guitar techniques number their regions per staff; octaves and
    // trills have one list for the whole part, so staff plays no role for them. Null tells the
    // caller that the type has no list to draw from.
    Score_part_maps& maps = part.maps();
    switch (type) {
    case PACKET_SLUR:
        return &maps.slurMap(staff);
    case PACKET_HAIRPIN:
        return &maps.hairpinMap(staff);
    case PACKET_PHRASE:
        return &maps.phraseMap(staff);
    case PACKET_GUITAR_TECHNIQUE:
        return &maps.guitartechMap(staff);
    case PACKET_OCTAVE:
        return &maps.octaveMap();
    case PACKET_TRILL:
        return &maps.trillMap();
    default:
        return nullptr;
    }
}

// Fresh region ids for the entry's region items, the two ends of one region
// alike. False, logged, when a list has no id left.
bool renumberRegions(Score_part& part, UI_clipboard_staff& entry)
{
    // Maps type, staff and old id to the new id. The type and staff are in the key because equal
    // ids in different lists name different regions: slur 3 on staff 1 and hairpin 3 on staff 1
    // must not be joined, while the two ends of slur 3 must find the same entry.
    std::map<std::tuple<std::int32_t, std::uint8_t, std::uint16_t>, std::uint16_t> renamed;
    for (UI_clipboard_item& item : entry.m_items) {
        Core_packet& packet = item.m_packet;
        // Measure starts are separators in the item list and carry no packet of interest here.
        if (item.m_measure_start || !packet.canHaveProperty(PROP_REGION_ID))
            continue;
        const auto old_id = static_cast<std::uint16_t>(numberOr(packet, PROP_REGION_ID, 0));
        if (!packet.canHaveProperty(PROP_STAFF)) {
            logMessage(kLogErrors, u"Paste: packet has region id but no PROP_STAFF");
            continue;
        }
        // The staff is the one the item was copied with, or 1 when unset, since the ids are
        // changed before pasteStaff moves the items to the destination staff.
        const auto staff = static_cast<std::uint8_t>(numberOr(packet, PROP_STAFF, 1));
        const auto key = std::make_tuple(packet.type(), staff, old_id);
        auto found = renamed.find(key);
        if (found == renamed.end()) {
            std::uint16_t fresh = 0;
            if (Score_region_list* list = regionListFor(part, packet.type(), staff)) {
                fresh = list->freeRegionId();
                // Zero is the answer for a list that is used up, so it can't serve as an id. The
                // caller returns before it has built a delta, which leaves the document's packets
                // as they were.
                if (fresh == 0) {
                    logMessage(kLogErrors, u"Paste: part %u has no free region id left; nothing pasted", part.partId());
                    return false;
                }
                // The id is reserved at once. The packets that will use it reach the part only
                // with the delta at the end of the paste, and the next new region of this loop
                // must not draw the same number.
                list->reserveRegionId(fresh);
            }
            found = renamed.emplace(key, fresh).first;
        }
        // The id is written into the clipboard entry itself, not into a copy; pasteStaff copies
        // the items afterwards and so picks up the new ids.
        packet.setUInt16(PROP_REGION_ID, found->second);
    }
    return true;
}

// Whether a packet of the destination part lies on the destination staff:
// its "Staff", and its "Attached voice" on that staff's voices.
bool matchesDestStaff(const Core_packet& packet, std::uint8_t dest_staff)
{
    // Staff 0 means the paste covers the whole part, so every packet matches.
    if (dest_staff == 0)
        return true;
    if (packet.canHaveProperty(PROP_STAFF) && numberOr(packet, PROP_STAFF, 1) != dest_staff)
        return false;
    if (packet.canHaveProperty(PROP_ATTACHED_VOICE)) {
        const std::uint32_t voice = numberOr(packet, PROP_ATTACHED_VOICE, 1);
        // Any staff other than the first is taken as the owner of voices 5 to 8. An item attached
        // to voice 6 matches staff 2 and fails staff 1.
        return dest_staff == 1 ? voice >= 1 && voice <= 4 : voice >= 5 && voice <= 8;
    }
    return true;
}

// What stands at a barline stays there when the music of its measure makes
// way: anything at the measure's end (count -2), and a clef at the
// measure's start or at or after its length (length over LCM, whole notes).
bool standsAtBarline(const UI_paste_item& record, std::pair<std::uint32_t, std::uint32_t> length)
{
    // The end count is a special value and not an offset, so it is tested before anything is
    // compared as one.
    if (record.m_pos.m_count == kMeasureEndCount)
        return true;
    if (record.m_packet.type() != PACKET_CLEF)
        return false;
    // In a measure of 4/4 a clef at 0 or at 4/4 stays, while one at 2/4 moves with the music. A
    // length of zero switches the second test off, as otherwise every clef would lie at or after
    // it.
    return record.m_pos.m_count == 0 ||
           (length.first != 0 && compareOffsets(record.m_pos, Score_pos(record.m_pos.m_marker, length.first,
                                                                        std::max(1u, length.second), 0)) >= 0);
}

// Where the music of the staff in the voices ends before position: the
// latest end of a note or rest that starts before it; position itself when
// one starts exactly there; the measure start when none lies before it.
Score_pos endOfItemsBefore(Score_part& part, std::uint8_t staff, const Score_pos& position,
                           const std::set<std::uint8_t>& voices)
{
    // Starting at offset 0 gives the answer for a measure with no matching music, and pasteStaff
    // relies on that zero to tell whether the measure is occupied.
    Score_pos result(position.m_marker, 0, 1, 0);
    Score_part_filter filter;
    filter.setMarker(position.m_marker);
    Score_part_cursor cursor = part.cursorFiltered(filter);
    while (cursor.stepForward()) {
        const std::uint8_t voice = cursor.noteVoice();
        if (voice == 0 || voices.count(voice) == 0)
            continue;
        const Core_packet& packet = *cursor.packet();
        if (staff != 0 && packet.canHaveProperty(PROP_STAFF) && numberOr(packet, PROP_STAFF, 1) != staff)
            continue;
        const Score_pos at = cursor.position();
        // With the measure end as position every note counts as lying before it, since the end
        // count can't be compared as an offset. The early return below then never happens, and the
        // result is the end of the last sounding item.
        const int order = position.m_count == kMeasureEndCount ? -1 : compareOffsets(at, position);
        // A note on the very position means there is no gap to close. A grace note there doesn't
        // count as such a note and goes on to the length calculation.
        if (order == 0 && at.m_grace_num == 0)
            return position;
        if (order > 0)
            continue;
        const Score_dur length(numberOr(packet, PROP_RHYTHMIC_DURATION, 0),
                               std::max(1u, numberOr(packet, PROP_RHYTHMIC_DIVIS, 1)));
        const Score_dur ends = addDurations(Score_dur(at.m_count, std::max(1u, at.m_divis)), length);
        // The latest end wins, whatever the order of voices in the list. With quarter notes at 0/4
        // and 1/4 and a position of 3/4, the ends are 1/4 and 2/4, so the result is 2/4.
        if (compareOffsets(Score_pos(0, ends.m_count, ends.m_divis), result) > 0) {
            result.m_count = ends.m_count;
            result.m_divis = ends.m_divis;
        }
    }
    return result;
}

// An item on one pitch of a chord at its position that names a pitch the
// chord lacks follows the chord's pitches.
void followChordPitches(UI_paste_item& record, const std::vector<UI_paste_item>& merge)
{
    Core_packet& packet = record.m_packet;
    const bool list = packet.canHaveProperty(PROP_ATTACHED_PITCHES);
    // The pitches are read once, before the search, and are not refreshed when a chord changes the
    // packet. If several chords match and each lacks a pitch, the last of them decides.
    std::vector<std::uint16_t> attached;
    if (list)
        packet.getUInt16Vector(PROP_ATTACHED_PITCHES, attached);
    else
        attached.push_back(static_cast<std::uint16_t>(numberOr(packet, PROP_ATTACHED_PITCH, 0)));
    const bool carries_voice = packet.canHaveProperty(PROP_ATTACHED_VOICE);
    const std::uint32_t attached_voice = numberOr(packet, PROP_ATTACHED_VOICE, 1);
    for (const UI_paste_item& other : merge) {
        if (other.m_packet.type() != PACKET_NOTES)
            continue;
        const Score_pos& a = record.m_pos;
        const Score_pos& b = other.m_pos;
        // A position without a marker matches everywhere. Otherwise marker, offset and grace
        // number must all agree, so an item on a grace chord doesn't take the pitches of the main
        // chord behind it.
        const bool same = a.m_marker == kNoMarker || b.m_marker == kNoMarker ||
                          (a.m_marker == b.m_marker && compareOffsets(a, b) == 0 && a.m_grace_num == b.m_grace_num);
        if (!same || (record.m_voice != 0 && record.m_voice != other.m_voice) ||
            (carries_voice && other.m_voice != attached_voice))
            continue;
        std::vector<std::uint16_t> pitches;
        other.m_packet.getUInt16Vector(PROP_PITCHES, pitches);
        // One absent pitch is enough. This arises in a trigger part, for example, where the pasted
        // notes have just been given the fixed pitch while their ties still name the copied one.
        const bool missing = std::any_of(attached.begin(), attached.end(), [&](std::uint16_t code) {
            return std::find(pitches.begin(), pitches.end(), code) == pitches.end();
        });
        if (!missing)
            continue;
        // A list takes over the whole chord and a single pitch takes its first note: over a chord
        // of 5500 and 5700, the list {5600} becomes {5500, 5700} and the single 5600 becomes 5500.
        // An empty chord leaves a single pitch alone.
        if (list)
            packet.setUInt16Vector(PROP_ATTACHED_PITCHES, pitches);
        else if (!pitches.empty())
            packet.setUInt16(PROP_ATTACHED_PITCH, pitches.front());
    }
}

// The timed items placed at the paste position as "Sequence note" and
// "Sequence MIDI" packets, in time order from the first item on; end follows
// the latest one past it. Items of other kinds, and a MIDI item whose opcode
// the packet cannot hold, are left out.
void appendTimelineItems(Score_document& document, const UI_clipboard_staff& entry, const Score_pos& start,
                         Score_pos& end, std::vector<UI_paste_item>& merge)
{
    // Sorted as a copy, so the clipboard entry keeps its own order. The order matters below,
    // because the first item is the reference for all times.
    std::vector<Score_seq_item> items = entry.m_seq_items;
    std::stable_sort(items.begin(), items.end(), [](const Score_seq_item& a, const Score_seq_item& b) {
        if (a.m_start_rtime != b.m_start_rtime)
            return a.m_start_rtime < b.m_start_rtime;
        if (a.m_stop_rtime != b.m_stop_rtime)
            return a.m_stop_rtime < b.m_stop_rtime;
        return a.m_pitch < b.m_pitch;
    });
    const double t0 = scoreTimeAtPos(document, start);
    // Requires at least one item; the caller checks that the list isn't empty.
    const double first = items.front().m_start_rtime;
    const Score_pos score_end(document.metapart().lastMarker(), kMeasureEndCount, 1, 0);
    for (const Score_seq_item& item : items) {
        // The first item lands exactly on the paste position and the others keep their distance to
        // it. With t0 at 10.0, items starting at 2.0 and 3.5 go to 10.0 and 11.5, and each keeps
        // its length.
        const double s = item.m_start_rtime - first + t0;
        const double e = s + (item.m_stop_rtime - item.m_start_rtime);
        Core_packet packet(item.m_item_type == kSeqItemNote ? PACKET_SEQUENCE_NOTE : PACKET_SEQUENCE_MIDI);
        if (item.m_item_type == kSeqItemNote) {
            Score_note_item note;
            note.m_pitch = item.m_pitch;
            note.m_intensity = item.m_velocity;
            Score_note_items notes;
            notes.addIfFree(note);
            notes.writeToPacket(packet);
        } else if (item.m_item_type == kSeqItemMidi) {
            // The range test comes first because the cast to 16 bits would otherwise wrap a
            // negative or large opcode into a different, possibly valid one.
            if (item.m_midi_opcode < 0 || item.m_midi_opcode > 0xFFFF ||
                packet.setEnumCode(PROP_MIDI_OPCODE, static_cast<std::uint16_t>(item.m_midi_opcode)) != kPacketOk) {
                logMessage(kLogErrors, u"Paste: MIDI item with opcode %d left out", item.m_midi_opcode);
                continue;
            }
            packet.setInt(PROP_MIDI_CC, item.m_midi_cc);
            packet.setInt(PROP_MIDI_VALUE, item.m_midi_value);
        } else {
            continue;
        }
        packet.setDouble(PROP_START_RTIME, s);
        packet.setDouble(PROP_STOP_RTIME, e);
        TPosition_tween at;
        // A time for which no score position is found is placed at the end of the last measure, so
        // the item is kept and its packet still holds the true times.
        const Score_pos position = posAtScoreTime(document, s, at, false) ? at.m_pos1 : score_end;
        // Only a later marker moves the end. An item further on in the same measure leaves the
        // end's offset as it is.
        if (position.m_marker > end.m_marker) {
            end.m_marker = position.m_marker;
            end.m_count = position.m_count;
            end.m_divis = position.m_divis;
        }
        merge.push_back(UI_paste_item{position, 1, std::move(packet)});
    }
}

}  // namespace

// Tests for each property before removing it, so it can be called on a packet of any type.
void stripDerivedProperties(Core_packet& packet)
{
    for (const std::int32_t property : kDerivedProperties)
        if (packet.hasProperty(property))
            packet.removeProperty(property);
}

// Gathers the destination's packets of the stretch and the clipboard's runs and items into one
// list, sorts it, and writes it back as a deletion and an insertion in one delta. start and end
// are results as well as input: start may move back to the end of the music before it, and end is
// computed here. True also covers the cases with nothing to do; false means an unusable
// destination or start, no free region id, or a marker sequence that failed validation.
bool pasteStaff(UI_clipboard_set& set, Score_model& document, UI_clipboard_staff& entry, Score_pos& start,
                Score_pos& end, bool keep_start)
{
    if (!entry.m_paste)
        return true;
    const std::int32_t part_id = entry.m_dest.m_part_id;
    Score_part* part = document.findPart(part_id);
    if (part == nullptr) {
        logMessage(kLogErrors, u"pasteStaff: part %d not found in destination score", part_id);
        return false;
    }
    if (start.m_marker == kNoMarker) {
        logMessage(kLogErrors, u"pasteStaff: part %d paste: paste position starts at NULL MARKER", part_id);
        return false;
    }
    Score_part& metapart = document.metapart();
    const bool is_metapart = part_id == 0;
    const std::uint8_t dest_staff = entry.m_dest.m_staff_num;
    const bool timeline_part = part->partType() == kPartTypeSequence && !is_metapart;

    // The voices as copied, before any swap or move to another voice or staff. They decide which
    // of the destination's music the start closes up to.
    std::set<std::uint8_t> voices = entry.voicesUsed();
    // Without keep_start a paste into a gap closes it: if the music ends at 2/4 and the paste was
    // aimed at 3/4, start becomes 2/4. The marker stays the same, since the search covers that one
    // measure only.
    if (!keep_start) {
        const Score_pos moved = endOfItemsBefore(*part, dest_staff, start, voices);
        start.m_count = moved.m_count;
        start.m_divis = moved.m_divis;
        start.m_grace_num = moved.m_grace_num;
    }
    // The target voice joins the set only after start is settled, so it influences the occupied
    // test and not the start. A value of 0 has no effect, as endOfItemsBefore skips voice 0.
    voices.insert(set.m_paste_voice);
    const bool occupied =
        endOfItemsBefore(*part, dest_staff, Score_pos(start.m_marker, kMeasureEndCount, start.m_divis, 0), voices)
            .m_count != 0;
    const std::pair<std::uint32_t, std::uint32_t> start_length = measureLength(metapart, start.m_marker);

    // The end moves one marker on for each measure counted by the entry, so a count of 0 leaves it
    // in the start's measure. When the score runs out of markers first, the last marker is the
    // end.
    end = start;
    for (std::uint32_t n = entry.measureCount(); n > 0; --n) {
        const std::uint32_t next = findNextMarker(metapart, end.m_marker);
        if (next == kNoMarker) {
            end.m_marker = metapart.lastMarker();
            break;
        }
        end.m_marker = next;
    }
    const Score_dur first_content = entry.firstContent();
    const Score_dur end_offset = addDurations(Score_dur(start.m_count, start.m_divis), first_content);
    end.m_count = end_offset.m_count;
    end.m_divis = end_offset.m_divis;

    if (entry.m_timeline && !timeline_part) {
        // Timed items into notation go through the quantizer, which applies
        // its own change; the rest of this paste merges into its step.
        std::vector<Score_seq_item> items = entry.m_seq_items;
        // The items' times are taken as counted from the paste position, so a pause before the
        // first item remains. appendTimelineItems differs here: it pulls the first item onto the
        // position.
        const double at = scoreTimeAtPos(document, start);
        for (Score_seq_item& item : items) {
            item.m_start_rtime += at;
            item.m_stop_rtime += at;
        }
        const Score_pos score_end(metapart.lastMarker(), kMeasureEndCount, 1, 0);
        if (quantizeToNotation(document, *part, set.m_quantize_settings, std::move(items), start, score_end, false))
            set.m_undo_step_open = true;
        return true;
    }
    // A timeline part is rebuilt in its timeline list, from timed items only.
    const bool timeline_list = timeline_part && !set.m_timeline_as_notation;
    // A trigger part takes voices 1 and 5 as one fixed pitch, and of the
    // items only ties and pauses.
    const bool trigger = isTempoPart(document, *part);

    // The stretch to rebuild.
    std::vector<UI_paste_item> merge;
    // Every packet of the stretch is deleted and those to be kept are written again, so a packet
    // that is in this set but not in merge disappears from the part.
    std::set<std::uint32_t> delete_set;
    std::uint32_t first_index = 0;
    bool first_found = false;
    // The highest marker seen before the stretch. The marker checks further down use it to refuse
    // a marker point that would repeat or precede it.
    std::uint32_t previous_marker = 0;
    const Core_packet_list& rebuilt = timeline_list ? part->timelineList() : part->packetList();
    Indexed_walk walk(rebuilt, timeline_list ? part->tmCursor() : part->cursor());
    // Where the walk ended: the packet that ended it, else the list's end.
    auto ended_at = static_cast<std::uint32_t>(rebuilt.count());
    while (walk.step()) {
        Score_part_cursor& cursor = walk.cursor();
        const std::uint32_t index = walk.index();
        const std::uint32_t marker = cursor.currentMarker();
        if (marker < start.m_marker) {
            previous_marker = std::max(previous_marker, marker);
            continue;
        }
        if (marker > end.m_marker) {
            ended_at = index;
            break;
        }
        if (!first_found) {
            first_index = index;
            first_found = true;
        }
        delete_set.insert(index);
        const Core_packet& packet = *cursor.packet();
        // Marker points are deleted without being kept, because a fresh one is made in front of
        // each measure once the list is sorted. The metapart gets no such fresh points, so its own
        // are carried over here.
        if (packet.type() == PACKET_MARKER_POINT && !is_metapart)
            continue;
        UI_paste_item record{cursor.position(), cursor.noteVoice(), packet};
        // Music of the destination that stood at or after the paste position
        // in its measure makes way for the pasted first measure.
        if (occupied && record.m_pos.m_marker == start.m_marker && compareOffsets(record.m_pos, start) >= 0 &&
            !(compareOffsets(record.m_pos, start) == 0 && record.m_pos.m_grace_num > start.m_grace_num &&
              start.m_grace_num == 0) &&
            matchesDestStaff(packet, dest_staff) && !standsAtBarline(record, start_length)) {
            // The shift equals the length of the pasted first measure's content, which makes the
            // moved music follow it directly. With start at 1/4 and content of 2/4, a note at 1/4
            // goes to 3/4. Grace notes standing exactly at a start that isn't itself a grace
            // position are not moved.
            const Score_dur moved =
                addDurations(Score_dur(record.m_pos.m_count, std::max(1u, record.m_pos.m_divis)), first_content);
            record.m_pos.m_count = moved.m_count;
            record.m_pos.m_divis = moved.m_divis;
            setSpecificOffset(record.m_packet, record.m_pos);
        }
        merge.push_back(std::move(record));
    }
    // With nothing to delete, the insertion point is the first packet past the stretch, or the end
    // of the list if the walk met none.
    if (!first_found)
        first_index = ended_at;
    if (timeline_list && entry.m_timeline && !entry.m_seq_items.empty())
        appendTimelineItems(document, entry, start, end, merge);

    // Runs.
    std::array<Score_dur, 9> first_lengths{};
    // advance and placeAt share this marker and the flag below. The loop over runs and the loop
    // over items each walk the measures from the start, so both variables are reset between them.
    std::uint32_t current = start.m_marker;
    bool first_measure = true;
    // Called at each measure start of the clipboard. Going past the end is logged and clamped, so
    // surplus measures pile up in the last one and do not touch music outside the deleted stretch.
    auto advance = [&] {
        first_measure = false;
        current = findNextMarker(metapart, current);
        if (current == kNoMarker || current > end.m_marker) {
            logMarkerProblem(u"MARKERS - wanting to go past end paste marker", current, start, end);
            current = end.m_marker;
        }
    };
    // Offsets in the first measure count from the paste position, those in later measures from the
    // barline. With start at 1/4, an offset of 2/4 is placed at 3/4 in the first measure and at
    // 2/4 in the next.
    auto placeAt = [&](Score_dur offset) {
        if (!first_measure)
            return Score_pos(current, offset.m_count, offset.m_divis, 0);
        const Score_dur at = addDurations(Score_dur(start.m_count, start.m_divis), offset);
        return Score_pos(start.m_marker, at.m_count, at.m_divis, 0);
    };
    const bool place_runs =
        set.m_timeline_as_notation || (!timeline_part && !entry.m_timeline && entry.m_seq_items.empty());
    if (place_runs)
        for (const UI_clipboard_run& run : entry.m_runs) {
            if (run.m_measure_start) {
                advance();
                continue;
            }
            const std::uint8_t run_staff = run.m_voice > 4 ? 2 : 1;
            // In a paste to the whole part, a second-staff run has no place in a part with one
            // staff and is dropped. With a destination staff given, the voice is moved over
            // instead.
            if (dest_staff == 0 && run_staff > part->staffCount())
                continue;
            Score_dur offset = run.m_offset;
            for (const Core_packet_node* node = run.m_packets.firstNode(); node != run.m_packets.endNode();
                 node = node->m_next) {
                // A copy, so the clipboard keeps its voices and pitches for another paste.
                Core_packet copy = node->m_packet;
                auto voice = static_cast<std::uint8_t>(numberOr(copy, PROP_VOICE, 1));
                if (trigger) {
                    if (voice != 1 && voice != 5)
                        continue;
                    if (copy.canHaveProperty(PROP_PITCHES) && copy.hasProperty(PROP_PITCHES))
                        copy.setUInt16Vector(PROP_PITCHES, {kTriggerPitchCode});
                    if (copy.hasProperty(PROP_ARTICULATION))
                        copy.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_NONE);
                    if (copy.hasProperty(PROP_CAUTIONARY_ACCIDENTALS))
                        copy.removeProperty(PROP_CAUTIONARY_ACCIDENTALS);
                }
                const bool carries_voice = copy.canHaveProperty(PROP_VOICE);
                // A swap takes precedence over a chosen voice. The staff move comes after either,
                // so the chosen voice counts within the staff: voice 2 pasted into staff 2 ends up
                // as 6.
                if (set.m_swap_voices && carries_voice)
                    voice = swapped(voice);
                else if (set.m_paste_voice != 0 && carries_voice)
                    voice = set.m_paste_voice;
                if (dest_staff != 0) {
                    if (copy.canHaveProperty(PROP_STAFF))
                        copy.setUInt8(PROP_STAFF, dest_staff);
                    if (carries_voice)
                        voice = movedIntoStaff(voice, dest_staff);
                }
                if (carries_voice)
                    copy.setUInt8(PROP_VOICE, voice);
                merge.push_back(UI_paste_item{placeAt(offset), voice, copy});
                // The duration carries the offset on to the next packet of the run; packets
                // without one, and so without length, leave it. Two quarters from offset 0 are
                // placed at 0 and 1/4 and leave the offset at 2/4.
                if (node->m_packet.canHaveProperty(PROP_DURATION_COUNT)) {
                    const Score_dur d(numberOr(node->m_packet, PROP_DURATION_COUNT, 0),
                                      std::max(1u, numberOr(node->m_packet, PROP_DURATION_DIVIS, 1)));
                    offset = addDurations(offset, d);
                    // Summed under the final voice, after swap and staff move. The test on 8 keeps
                    // the index inside the nine-element array, whose entry 0 belongs to no voice.
                    if (first_measure && voice <= 8)
                        first_lengths[voice] = addDurations(first_lengths[voice], d);
                }
            }
        }

    // A clef of the first measure lies no later than the longest voice of it
    // plus the measure's length.
    Score_dur clef_limit(0, 1);
    for (const Score_dur& length : first_lengths)
        if (compareOffsets(Score_pos(1, length.m_count, length.m_divis),
                           Score_pos(1, clef_limit.m_count, clef_limit.m_divis)) > 0)
            clef_limit = length;
    {
        // With a longest voice of 3/4 in a 4/4 measure the limit is 7/4. If no run was placed, it
        // is the measure's length alone.
        const auto measure = measureLength(metapart, start.m_marker);
        clef_limit = addDurations(clef_limit, Score_dur(measure.first, std::max(1u, measure.second)));
    }

    // Items, with fresh region ids unless they are kept.
    if (!timeline_list && !set.m_keep_region_ids && !renumberRegions(*part, entry))
        return false;
    // Back to the paste position, since the runs have left both variables at the last measure they
    // reached.
    current = start.m_marker;
    first_measure = true;
    // Only the first time signature and the first key signature are compared with the
    // destination's maps. Those maps show the score before the paste, so for a later signature
    // they would not reflect one pasted ahead of it.
    bool timesig_checked = false;
    bool keysig_checked = false;
    // The last clef this paste keeps on each staff: type and staff position.
    std::map<std::uint8_t, std::pair<std::int32_t, std::int32_t>> pasted_clefs;
    if (!timeline_list)
        for (const UI_clipboard_item& item : entry.m_items) {
            if (item.m_measure_start) {
                advance();
                continue;
            }
            Core_packet copy = item.m_packet;
            if (trigger && copy.type() != PACKET_TIE && copy.type() != PACKET_PAUSE)
                continue;
            if (dest_staff == 0 && packetStaff(copy) > part->staffCount())
                continue;
            // The same changes of voice as for the runs, in the same order. An item attached to a
            // voice would otherwise be left behind when its notes move to another one.
            if (copy.canHaveProperty(PROP_ATTACHED_VOICE)) {
                auto voice = static_cast<std::uint8_t>(numberOr(copy, PROP_ATTACHED_VOICE, 1));
                if (set.m_swap_voices)
                    voice = swapped(voice);
                else if (set.m_paste_voice != 0)
                    voice = set.m_paste_voice;
                if (dest_staff != 0)
                    voice = movedIntoStaff(voice, dest_staff);
                copy.setUInt8(PROP_ATTACHED_VOICE, voice);
            } else if (!set.m_swap_voices && set.m_paste_voice != 0 && copy.canHaveProperty(PROP_APPLY_TO_VOICE)) {
                // This property holds a code and not a voice number, hence the table: a chosen
                // voice of 3 gives the code for staff voice 3. A swap leaves the property
                // untouched.
                static constexpr std::uint16_t kApplyTo[] = {
                    ENUM_APPLY_TO_VOICE_STAFF_VOICE_1, ENUM_APPLY_TO_VOICE_STAFF_VOICE_1,
                    ENUM_APPLY_TO_VOICE_STAFF_VOICE_2, ENUM_APPLY_TO_VOICE_STAFF_VOICE_3,
                    ENUM_APPLY_TO_VOICE_STAFF_VOICE_4};
                copy.setEnumCode(PROP_APPLY_TO_VOICE, kApplyTo[set.m_paste_voice <= 4 ? set.m_paste_voice : 0]);
            }
            if (dest_staff != 0) {
                if (copy.canHaveProperty(PROP_STAFF))
                    copy.setUInt8(PROP_STAFF, dest_staff);
                if (copy.canHaveProperty(PROP_VOICE))
                    copy.setUInt8(PROP_VOICE,
                                  movedIntoStaff(static_cast<std::uint8_t>(numberOr(copy, PROP_VOICE, 1)), dest_staff));
            }
            Score_pos position = placeAt(item.m_offset);
            // Only the first measure has the limit; first_lengths was summed for that measure
            // alone.
            if (copy.type() == PACKET_CLEF && first_measure &&
                compareOffsets(position, Score_pos(start.m_marker, clef_limit.m_count, clef_limit.m_divis)) > 0) {
                position.m_count = clef_limit.m_count;
                position.m_divis = clef_limit.m_divis;
            }
            if (is_metapart && copy.type() == PACKET_TIME_SIGNATURE && !timesig_checked) {
                timesig_checked = true;
                Score_timesig in_force;
                std::vector<std::uint32_t> counts;
                std::vector<std::uint32_t> divisors;
                copy.getUInt32Vector(PROP_METER_COUNTS, counts);
                copy.getUInt32Vector(PROP_METER_DIVISORS, divisors);
                // A time signature equal in both lists to the one in force is dropped: 4/4 pasted
                // where 4/4 applies adds nothing. If the map has no value at the position, the
                // pasted one is kept.
                if (metapart.maps().timesigMap(1).valueAt(position, in_force)) {
                    std::vector<std::uint32_t> old_counts;
                    std::vector<std::uint32_t> old_divisors;
                    in_force.m_packet.getUInt32Vector(PROP_METER_COUNTS, old_counts);
                    in_force.m_packet.getUInt32Vector(PROP_METER_DIVISORS, old_divisors);
                    if (counts == old_counts && divisors == old_divisors)
                        continue;
                }
            }
            if (is_metapart && copy.type() == PACKET_KEY_SIGNATURE && !keysig_checked) {
                keysig_checked = true;
                TKeysig_info in_force;
                // Tonic and mode must both agree. A missing tonic is read as C and a missing mode
                // as major on both sides, so a packet that leaves them out equals an explicit C
                // major.
                if (metapart.maps().keysigMap(1).valueAt(position, in_force) &&
                    enumOr(copy, PROP_TONIC, ENUM_TONIC_C) == enumOr(in_force.m_packet, PROP_TONIC, ENUM_TONIC_C) &&
                    enumOr(copy, PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR) ==
                        enumOr(in_force.m_packet, PROP_TONIC_MODE, ENUM_TONIC_MODE_MAJOR))
                    continue;
            }
            if (copy.type() == PACKET_CLEF) {
                // Copied clefs are normally left out, so the music is read in the destination's
                // own clef. They come along for entries from handwriting or when the set asks for
                // them.
                if (!entry.m_from_handwriting && !set.m_carry_clefs)
                    continue;
                if (enumOr(copy, PROP_CLEF_TYPE, 1) == ENUM_CLEF_TYPE_TAB)
                    continue;
                // A part whose only staff shows nothing but tablature takes no clef from the
                // clipboard.
                if (dest_staff != 0 && part->staffCount() == 1 && !part->staves().empty() &&
                    part->staves().front().m_staff_tab_only)
                    continue;
                const auto staff = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(
                    numberOr(copy, PROP_STAFF, 1), 1, std::max<std::uint8_t>(part->staffCount(), 1)));
                // A clef equal to the one in force is no change: in force is
                // the last one this paste kept on the staff, else the
                // destination's own.
                const auto type = static_cast<std::int32_t>(enumOr(copy, PROP_CLEF_TYPE, 1));
                // A clef without a stored staff position gets the usual one of its type, so it
                // compares equal to a clef that states that position.
                const auto staff_pos =
                    static_cast<std::int32_t>(intOr(copy, PROP_CLEF_STAFF_POS, clefStaffPosition(type)));
                std::optional<std::pair<std::int32_t, std::int32_t>> in_force;
                // The part's clef map doesn't know about clefs pasted a moment ago. If the paste
                // changes from clef A to B and back to A, a look-up in the map alone would drop
                // the second A as no change.
                if (const auto kept = pasted_clefs.find(staff); kept != pasted_clefs.end()) {
                    in_force = kept->second;
                } else {
                    TClef_info info;
                    if (part->maps().clefMap(staff).valueAt(position, info))
                        in_force = std::make_pair(info.m_clef_type, static_cast<std::int32_t>(info.m_staff_pos));
                }
                if (in_force && in_force->first == type && in_force->second == staff_pos)
                    continue;
                // Recorded only for a clef that is kept, so a dropped one never becomes the clef
                // in force.
                pasted_clefs[staff] = {type, staff_pos};
            }
            // The stored offset was that of the copied place; it has to follow the position worked
            // out above.
            setSpecificOffset(copy, position);
            merge.push_back(UI_paste_item{position, 0, copy});
        }
    // Leaves before a delta exists, so the packets noted for deletion stay in the part.
    if (merge.empty())
        return true;

    // Orders by measure, then voice, then offset, then grace number, so a measure holds its
    // voiceless items first and then each voice in full. The sort must be stable: equal records
    // stay in the order they were gathered, destination first and clipboard after, and the
    // replacement below relies on the pasted packet coming later.
    std::stable_sort(merge.begin(), merge.end(), [](const UI_paste_item& a, const UI_paste_item& b) {
        if (a.m_pos.m_marker != b.m_pos.m_marker)
            return a.m_pos.m_marker < b.m_pos.m_marker;
        if (a.m_voice != b.m_voice)
            return a.m_voice < b.m_voice;
        const int offsets = compareOffsets(a.m_pos, b.m_pos);
        if (offsets != 0)
            return offsets < 0;
        return graceBefore(a.m_pos.m_grace_num, b.m_pos.m_grace_num);
    });
    // Puts one marker point in front of the first record of each measure. The sort has brought
    // records of a measure together, so a change of marker is enough to find where a measure
    // begins.
    if (!is_metapart && !timeline_list) {
        std::vector<UI_paste_item> marked;
        marked.reserve(merge.size() * 2);
        std::uint32_t last = kNoMarker;
        for (UI_paste_item& record : merge) {
            if (marked.empty() || record.m_pos.m_marker != last) {
                last = record.m_pos.m_marker;
                std::uint32_t marker = last;
                if (marker > end.m_marker) {
                    logMarkerProblem(u"MARKERS - Trying to set marker past the paste end position!", marker, start,
                                     end);
                    marker = end.m_marker;
                }
                Core_packet point(PACKET_MARKER_POINT);
                point.setUInt32(PROP_MARKER, marker);
                marked.push_back(UI_paste_item{Score_pos(marker, 0, 1, 0), 0, point});
            }
            marked.push_back(std::move(record));
        }
        merge = std::move(marked);
    }

    // The output, with the marker checks; a later packet replaces an earlier
    // one of its kind in the same place of the measure.
    std::list<Core_packet*> output;
    // The output holds pointers into merge, so merge must not grow, shrink or be sorted again
    // until the delta has been filled.
    auto measure_start = output.end();
    std::set<std::uint32_t> accepted;
    std::uint32_t previous_accepted = 0;
    for (UI_paste_item& record : merge) {
        Core_packet& packet = record.m_packet;
        const std::int32_t type = packet.type();
        if (type == PACKET_MARKER_POINT) {
            // A point without a marker reads as 0 and fails the first check below, even if nothing
            // lies before the stretch, because previous_marker is never less than 0.
            const std::uint32_t m = numberOr(packet, PROP_MARKER, 0);
            const char16_t* problem = nullptr;
            if (m <= previous_marker)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker <= the marker previous to the "
                          u"paste start.";
            else if (m < start.m_marker)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker < the paste start pos marker.";
            else if (m > end.m_marker)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker > paste end marker.";
            else if (accepted.count(m) != 0)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to insert duplicate marker.";
            else if (m < previous_accepted)
                problem = u"MARKERS - SANITY CHECK CATCH - trying to paste a marker out of order (problem with in "
                          u"packets being pasted in).";
            // A refused point is logged and left out while the paste goes on; validateMarkers has
            // the final say on the result after the delta is applied.
            if (problem != nullptr) {
                logMarkerProblem(problem, m, start, end);
                continue;
            }
            accepted.insert(m);
            previous_accepted = m;
            output.push_back(&packet);
            measure_start = std::prev(output.end());
            continue;
        }
        // Notes, rests and the sequence packets are exempt from replacement, since several of them
        // may share a place, as in two voices starting together.
        if (type != PACKET_NOTES && type != PACKET_REST && type != PACKET_SEQUENCE_NOTE &&
            type != PACKET_SEQUENCE_MIDI) {
            for (auto it = measure_start == output.end() ? output.begin() : measure_start; it != output.end();) {
                const Core_packet& earlier = **it;
                // Two packets that can't hold an offset count as being in the same place, and one
                // that can never matches one that can't. Offsets are compared as fractions, so 1/2
                // and 2/4 are equal.
                const bool mine = packet.canHaveProperty(PROP_SPECIFIC_COUNT);
                const bool theirs = earlier.canHaveProperty(PROP_SPECIFIC_COUNT);
                bool same_place = mine == theirs;
                if (mine && theirs)
                    same_place = compareOffsets(Score_pos(1, numberOr(packet, PROP_SPECIFIC_COUNT, 0),
                                                          numberOr(packet, PROP_SPECIFIC_DIVIS, 1)),
                                                Score_pos(1, numberOr(earlier, PROP_SPECIFIC_COUNT, 0),
                                                          numberOr(earlier, PROP_SPECIFIC_DIVIS, 1))) == 0;
                // Being in the same place isn't enough; occupiesSameSlot also has to agree.
                // Erasing takes the packet out of the output only, while merge still owns it.
                if (same_place && earlier.type() != PACKET_MARKER_POINT && occupiesSameSlot(earlier, packet))
                    it = output.erase(it);
                else
                    ++it;
            }
            // Runs against the whole merged list, so the chord may stand later in the order than
            // the item. Items usually do come before the notes of their measure.
            if (packet.canHaveProperty(PROP_ATTACHED_PITCHES) || packet.canHaveProperty(PROP_ATTACHED_PITCH))
                followChordPitches(record, merge);
        } else if (type == PACKET_NOTES) {
            const auto voice = static_cast<std::uint8_t>(numberOr(packet, PROP_VOICE, 1));
            Score_instrument instrument;
            Score_tab_tuning tuning;
            std::vector<std::uint8_t> strings;
            std::vector<std::uint16_t> pitches;
            // Strings are only worked out anew for a fretted instrument when there isn't exactly
            // one string per pitch: three pitches with two strings qualify, and so does a chord
            // with no strings stored. A complete set is kept as copied.
            packet.getUInt16Vector(PROP_PITCHES, pitches);
            if (packet.hasProperty(PROP_TAB_STRINGS))
                packet.getUInt8Vector(PROP_TAB_STRINGS, strings);
            // Only where the part holds a tablature tuning: without one the
            // look-up would answer with standard tuning.
            if (part->maps().instrumentMap(voice).valueAt(start, instrument) && instrument.isFrettedFamily() &&
                strings.size() != pitches.size() && part->maps().guitartuning_maps.valueAt(start, tuning) &&
                tuning.stringCount() != 0)
                part->reassignTabStrings(packet, packet, start);
        }
        output.push_back(&packet);
        if (measure_start == output.end())
            measure_start = output.begin();
    }

    // Names the list the following steps apply to: the metapart, a part's timeline list or its
    // packet list. It has to be the same list the walk took its indices from.
    Core_packet select(PACKET_DELTA_CONTROL);
    if (is_metapart)
        select.setBool(PROP_DELTA_EDIT_METAPART, true);
    else if (timeline_list)
        select.setInt(PROP_DELTA_EDIT_PART_TM, part_id);
    else
        select.setInt(PROP_DELTA_EDIT_PART, part_id);
    Core_packet_list delta;
    delta.pushBack(select);
    // The deletions come before the insertion, and the list is selected again in between. Where
    // nothing stood in the stretch, the delta only inserts.
    if (!delete_set.empty()) {
        appendPacketDeletions(delete_set, 0u, delta);
        delta.pushBack(select);
    }
    Core_packet move(PACKET_DELTA_CONTROL);
    // The index still holds after the deletions, because it is that of the first deleted packet
    // and nothing in front of it was removed. If packets 12 to 20 went, the new ones are inserted
    // from 12 on.
    move.setInt(PROP_DELTA_MOVE, static_cast<std::int32_t>(first_index));
    delta.pushBack(move);
    for (const Core_packet* packet : output) {
        // Stripped on a copy, just before it is written, so the records in merge keep their
        // properties.
        Core_packet written = *packet;
        stripDerivedProperties(written);
        delta.pushBack(written);
    }
    Core_packet_list inverse;
    // Fills the inverse while applying; it serves either to take the change back at once or as the
    // undo record.
    document.applyDelta(delta, inverse, true);
    // Can only be judged on the changed document, which is why the delta is applied first.
    if (!validateMarkers(document)) {
        logMessage(kLogErrors, u"MARKERS - Pasting into part %u, marker sequence made invalid.", part_id);
        logMessage(kLogErrors, u"MARKERS - FAILURE -");
        // The document stays valid: the change is taken back and not recorded.
        Core_packet_list unused;
        document.applyDelta(inverse, unused, false);
        return false;
    }
    // Recorded last, so a paste that was taken back leaves no undo entry. The inverse is moved out
    // and must not be used afterwards.
    set.recordInverse(document, std::move(inverse));
    return true;
}
