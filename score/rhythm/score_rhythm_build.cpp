#include "score/rhythm/score_rhythm_table.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_sys_staff.h"
#include "score/records/pitch_list_packets.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_note_transpose.h"
#include "score/values/score_dur.h"
#include "score_tools/score_transposition.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {

constexpr std::int16_t kNoteIdBase = 1000;
constexpr std::uint32_t kAttachNone = 0;
constexpr std::uint32_t kAttachBend = 1;
constexpr std::uint32_t kAttachSlide = 2;

struct Attachment {
    Score_pos m_pos;
    std::uint8_t m_voice = 1;
    std::uint16_t m_code = 0;
    std::uint32_t m_kind = kAttachNone;
};

// An absent list reads as empty without a walk of the packet: most chords
// have no ties.
std::vector<Score_pitch> readPitches(const Core_packet_view& view, std::int32_t property)
{
    std::vector<Score_pitch> pitches;
    if (view.canHaveProperty(property) && view.hasProperty(property))
        readPitchList(pitches, view.packet(), property);
    return pitches;
}

std::vector<std::uint32_t> readU32List(const Core_packet_view& view, std::int32_t property)
{
    std::vector<std::uint32_t> values;
    if (view.canHaveProperty(property) && view.hasProperty(property))
        view.packet().getUInt32Vector(property, values);
    return values;
}

// Flags (positive) or -1 for a half note, from the notated value with its
// dots stripped.
std::int8_t flagCountOf(std::uint32_t count, std::uint32_t divis)
{
    if (count == 0 || divis == 0)
        return 0;
    Score_dur value(count, divis);
    stripDots(value);
    reduceDuration(value);
    const std::uint64_t x = 4ull * value.m_divis / value.m_count;
    if (x == 2 || x == 4 || x == 16)
        return 0;
    const double flags = std::log2(static_cast<double>(value.m_divis) / (4.0 * value.m_count));
    return static_cast<std::int8_t>(std::trunc(flags));
}

// The data-staff count: distinct data-staff numbers of the part's staves.
std::uint8_t rhythmDataStaffCount(const Score_part& part)
{
    std::set<std::uint8_t> numbers;
    for (const Score_sys_staff& staff : part.staves())
        if (staff.m_data_staff_num != 0)
            numbers.insert(staff.m_data_staff_num);
    return static_cast<std::uint8_t>(std::max<std::size_t>(1, numbers.size()));
}

// How many of two or more sorted tied positions curve down: the lower half.
// Ties a second apart on one side squeeze each other, so the split moves by
// one to fall between such a second next to the middle; the middle of an
// odd count goes to the wider gap, by the middle line at equal gaps.
std::size_t downwardTieCount(const std::vector<std::int32_t>& positions)
{
    const std::size_t c = positions.size();
    const auto gap = [&](std::size_t k) { return positions[k] - positions[k - 1]; };
    const std::size_t half = c / 2;
    if (c % 2 == 1) {
        const std::int32_t below = gap(half);
        const std::int32_t above = gap(half + 1);
        const bool middleUp = below != above ? above > below : positions[half] > 0;
        return middleUp ? half : half + 1;
    }
    if (gap(half) == 1 || c < 4)
        return half;
    const bool lowerSecond = gap(half - 1) == 1;
    const bool upperSecond = gap(half + 1) == 1;
    if (lowerSecond != upperSecond)
        return lowerSecond ? half - 1 : half + 1;
    return half;
}

// Tie directions of one side: sorted staff positions, the lower half down.
// A lone tie on a chord's outer head curves away from the other heads.
void setTieDirections(std::vector<Score_rhythm_note>& notes, bool tieIn)
{
    std::vector<std::int32_t> positions;
    std::int32_t lowestHead = std::numeric_limits<std::int32_t>::max();
    std::int32_t highestHead = std::numeric_limits<std::int32_t>::min();
    for (const Score_rhythm_note& note : notes) {
        lowestHead = std::min(lowestHead, std::int32_t{note.m_staff_pos});
        highestHead = std::max(highestHead, std::int32_t{note.m_staff_pos});
        if (tieIn ? note.m_tied_in : note.m_tied_out)
            positions.push_back(note.m_staff_pos);
    }
    std::sort(positions.begin(), positions.end());
    const std::size_t c = positions.size();
    const bool chord = lowestHead != highestHead;
    const std::size_t downward = c < 2 ? 0 : downwardTieCount(positions);
    // Chords are small: the positions curving each way, as short lists.
    std::vector<std::int32_t> up;
    std::vector<std::int32_t> down;
    for (std::size_t i = 0; i < c; ++i) {
        const std::int32_t pos = positions[i];
        bool curvesUp = false;
        if (c < 2 && chord && pos == highestHead)
            curvesUp = true;
        else if (c < 2 && chord && pos == lowestHead)
            curvesUp = false;
        else if (c < 2)
            curvesUp = pos >= 0;
        else
            curvesUp = i >= downward;
        (curvesUp ? up : down).push_back(pos);
    }
    const auto holds = [](const std::vector<std::int32_t>& list, std::int32_t pos) {
        return std::find(list.begin(), list.end(), pos) != list.end();
    };
    for (Score_rhythm_note& note : notes) {
        bool& flag = tieIn ? note.m_tie_in_up : note.m_tie_out_up;
        if (holds(up, note.m_staff_pos))
            flag = true;
        if (holds(down, note.m_staff_pos))
            flag = false;
    }
}

// A note is in a second cluster when another note of the chord lies one
// step above or below it.
void setSecondClusters(std::vector<Score_rhythm_note>& notes)
{
    for (Score_rhythm_note& note : notes) {
        note.m_second_cluster = false;
        for (const Score_rhythm_note& other : notes)
            if (other.m_staff_pos == note.m_staff_pos + 1 || other.m_staff_pos == note.m_staff_pos - 1) {
                note.m_second_cluster = true;
                break;
            }
    }
}

// What the chords of one build read besides their packets.
struct Chord_setup {
    const Score_rhythm_env& m_env;
    std::uint8_t m_data_staff = 1;
    std::int32_t m_transposition_mode = 0;
    bool m_octave_for_frets = false;
    bool m_octave_for_display = false;
    bool m_many_staves = false;
    bool m_has_tab_staff = false;
};

// Clef step offsets at an item's start: its own staff's, and staves 1 and 2
// for cross-staff notes.
struct Item_clefs {
    std::int8_t m_own = 0;
    std::int8_t m_staff1 = 0;
    std::int8_t m_staff2 = 0;
};

// The written notes of a chord and, where a transposition or an octave line
// moves them, the copies that display and frets read.
struct Chord_pitches {
    Score_note_items m_written;
    Score_note_items m_display;
    Score_note_items m_frets;
    bool m_own_display = false;
    bool m_own_frets = false;
    // The tuning in force (null for none); m_scratch holds it when the env
    // has no copy of its own.
    const Score_tab_tuning* m_tuning = nullptr;
    Score_tab_tuning m_scratch;

    const Score_note_items& display() const { return m_own_display ? m_display : m_written; }
    const Score_note_items& frets() const { return m_own_frets ? m_frets : m_written; }
};

struct Chord_ties {
    std::vector<Score_pitch> m_in;
    std::vector<Score_pitch> m_out;
    std::vector<std::uint32_t> m_in_objnums;
    std::vector<std::uint32_t> m_out_objnums;
};

// The slides and bends a packet other than a tie attaches to pitches of a voice.
void collectAttachments(const Core_packet& packet, const Score_part_cursor& cursor,
                        std::vector<Attachment>& attachments)
{
    const std::int32_t type = packet.type();
    if (type == PACKET_TIE)
        return;
    const std::int32_t voice = readPacketInt(packet, PROP_ATTACHED_VOICE).value_or(1);
    if (const std::optional<std::int32_t> code = readPacketInt(packet, PROP_ATTACHED_PITCH))
        attachments.push_back({cursor.position(), static_cast<std::uint8_t>(voice), static_cast<std::uint16_t>(*code),
                               type == PACKET_SLIDE ? kAttachSlide : kAttachNone});
    if (packet.canHaveProperty(PROP_ATTACHED_PITCHES)) {
        std::vector<std::uint16_t> codes;
        packet.getUInt16Vector(PROP_ATTACHED_PITCHES, codes);
        for (std::uint16_t c : codes)
            attachments.push_back({cursor.position(), static_cast<std::uint8_t>(voice), c,
                                   type == PACKET_BEND ? kAttachBend : kAttachNone});
    }
}

// "Staff", clamped to the part's data staves.
std::uint8_t readStaff(const Core_packet_view& packet, std::uint8_t staffCount)
{
    const std::int32_t staffValue = readPacketInt(packet, PROP_STAFF).value_or(1);
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(staffValue, 1, staffCount));
}

std::uint8_t readVoice(const Core_packet_view& packet)
{
    return static_cast<std::uint8_t>(readPacketInt(packet, PROP_VOICE).value_or(1));
}

// Tuplet ratio (applied to the notated value), group length, bracket and
// side. A tuplet with a zero divisor is logged and passed over.
void readTuplet(const Core_packet_view& packet, std::uint32_t lcm, Score_rhythm_item& item)
{
    const std::optional<std::uint32_t> readFits = readPacketUInt32(packet, PROP_TUPLET_FITS);
    const std::optional<std::uint32_t> readInto = readPacketUInt32(packet, PROP_TUPLET_INTO);
    const std::optional<std::uint32_t> readGrpCount = readPacketUInt32(packet, PROP_TUPLETGRP_COUNT);
    const std::optional<std::uint32_t> readGrpDivis = readPacketUInt32(packet, PROP_TUPLETGRP_DIVIS);
    if (readFits && readInto && readGrpCount && readGrpDivis) {
        const std::uint32_t fits = *readFits, into = *readInto, grpCount = *readGrpCount, grpDivis = *readGrpDivis;
        if (fits == 0 || into == 0 || grpDivis == 0) {
            logMessage(kLogErrors, u"Rhythm table: tuplet with a zero divisor passed over (objnum %u)", item.m_objnum);
        } else {
            item.m_ndur_count *= fits;
            item.m_ndur_divis *= into;
            item.m_tuplet_group_length =
                static_cast<std::uint32_t>(static_cast<std::uint64_t>(lcm) * grpCount / grpDivis);
            item.m_tuplet_lcm = lcm;
            item.m_tuplet_fits = fits;
            item.m_tuplet_into = into;
        }
    }
    const std::optional<std::uint16_t> bracketing = readPacketEnumCode(packet, PROP_BRACKETING_TYPE);
    if (bracketing && packet.canHaveProperty(PROP_SHOW_TUPLET_RATIO) && packet.hasProperty(PROP_SHOW_TUPLET_RATIO)) {
        item.m_bracketing_type = *bracketing;
        item.m_show_ratio = readPacketBool(packet, PROP_SHOW_TUPLET_RATIO).value_or(false);
    }
    item.m_tuplet_side = readPacketEnumCode(packet, PROP_TUPLET_SIDE).value_or(ENUM_TUPLET_SIDE_DEFAULT);
    if (ustring text; packet.getString(PROP_TUPLET_TEXT, text) == kPacketOk)
        item.m_tuplet_text = std::move(text);
}

// The item of a "Notes" or "Rest" packet: its place, durations, tuplet
// data, cue and tacet flags.
Score_rhythm_item readItem(const Core_packet_view& packet, std::uint8_t staff, std::uint8_t voice, std::uint32_t marker,
                           std::uint32_t lcm)
{
    Score_rhythm_item item;
    item.m_voice = voice;
    item.m_staff = staff;
    item.m_display_staff = staff;
    item.m_objnum = readPacketUInt32(packet, PROP_SCORE_OBJNUM).value_or(item.m_objnum);
    const std::uint32_t count = readPacketUInt32(packet, PROP_RHYTHMIC_COUNT).value_or(0);
    const std::uint32_t grace =
        packet.type() == PACKET_NOTES ? readPacketUInt32(packet, PROP_GRACE_NUMBER).value_or(0) : 0;
    item.m_start = Score_pos(marker, count, lcm, grace);
    item.m_dur_count = readPacketUInt32(packet, PROP_RHYTHMIC_DURATION).value_or(item.m_dur_count);
    item.m_dur_divis = lcm;
    item.m_ndur_count = readPacketUInt32(packet, PROP_DURATION_COUNT).value_or(item.m_ndur_count);
    item.m_ndur_divis = readPacketUInt32(packet, PROP_DURATION_DIVIS).value_or(item.m_ndur_divis);
    readTuplet(packet, lcm, item);
    item.m_cue = readPacketBool(packet, PROP_IS_CUES).value_or(false);
    item.m_tacet = readPacketBool(packet, PROP_IS_TACET).value_or(false);
    return item;
}

Item_clefs clefsAt(const Score_rhythm_env& env, std::uint8_t staff, const Score_pos& pos, bool manyStaves)
{
    Item_clefs clefs;
    clefs.m_own = env.clefOffsetAt(staff, pos);
    clefs.m_staff1 = manyStaves ? env.clefOffsetAt(1, pos) : clefs.m_own;
    clefs.m_staff2 = manyStaves ? env.clefOffsetAt(2, pos) : clefs.m_own;
    return clefs;
}

// Stem, grace, tremolo and beam properties of a chord, and its flag count.
void readChordProperties(const Core_packet_view& packet, Score_rhythm_item& item)
{
    item.m_allow_joined_stem = readPacketBool(packet, PROP_ALLOW_JOINED_STEM).value_or(true);
    item.m_grace = readPacketBool(packet, PROP_IS_GRACE_NOTE).value_or(false);
    item.m_grace_group_total = readPacketUInt32(packet, PROP_GRACE_GROUP_TOTAL).value_or(item.m_grace_group_total);
    if (const std::optional<std::uint16_t> stem = readPacketEnumCode(packet, PROP_FORCED_STEM))
        item.m_forced_stem = *stem;
    item.m_show_as_rhythm = readPacketBool(packet, PROP_SHOW_AS_RHYTHM).value_or(false);
    if (const std::optional<std::uint16_t> tremolo = readPacketEnumCode(packet, PROP_TREMOLO_TYPE))
        item.m_tremolo_type = *tremolo;
    if (const std::optional<std::int32_t> number = readPacketInt(packet, PROP_TREMOLO_NUMBER))
        item.m_tremolo_number = static_cast<std::uint8_t>(*number);
    if (const std::optional<std::int32_t> overrides = readPacketInt(packet, PROP_BEAM_OVERRIDES))
        item.m_beam_overrides = static_cast<std::int8_t>(*overrides);
    if (const std::optional<std::uint16_t> side = readPacketEnumCode(packet, PROP_BEAM_SIDE))
        item.m_beam_side = *side;
    item.m_small = item.m_cue || item.m_grace;
    item.m_flag_count = flagCountOf(item.m_ndur_count, item.m_ndur_divis);
}

// Reads the chord's notes into out; the display copy is transposed (by the
// mode or a capo) and moved by the octave line when asked, the fret copy
// moved by the octave line when asked.
void readChordPitches(const Core_packet_view& view, const Chord_setup& setup, std::uint8_t voice, const Score_pos& pos,
                      Chord_pitches& out)
{
    const Score_rhythm_env& env = setup.m_env;
    out.m_written.readFromPacket(view);
    out.m_tuning = env.tabTuningRefAt(pos, out.m_scratch);
    const std::int32_t capo = out.m_tuning != nullptr ? out.m_tuning->capo() : 0;
    // Only these modes, or a capo, move the display pitches.
    const bool transposes = capo != 0 || setup.m_transposition_mode == kScoreTranspositionTransposed ||
                            setup.m_transposition_mode == kScoreTranspositionConcertTuning;
    const std::int32_t octaveType = env.octaveTypeAt(setup.m_data_staff, pos);
    if (transposes || setup.m_octave_for_display) {
        out.m_display = out.m_written;
        out.m_own_display = true;
    }
    if (transposes) {
        Score_instrument instrument;
        env.instrumentAt(voice, pos, instrument);
        std::int32_t tonic = ENUM_TONIC_C, mode = ENUM_TONIC_MODE_MAJOR;
        env.keyAt(setup.m_data_staff, pos, tonic, mode);
        displayTransposeNoteItems(setup.m_transposition_mode, instrument, out.m_display, tonic, mode, capo);
    }
    if (setup.m_octave_for_display)
        octaveShiftNoteItems(octaveType, out.m_display);
    // Outside an octave line the fret copy would equal the written notes.
    if (setup.m_octave_for_frets && octaveType != ENUM_OCTAVE_TYPE_NONE) {
        out.m_frets = out.m_written;
        octaveShiftNoteItems(octaveType, out.m_frets);
        out.m_own_frets = true;
    }
}

Chord_ties readTies(const Core_packet_view& view)
{
    return {readPitches(view, PROP_TIE_IN_PITCHES), readPitches(view, PROP_TIE_OUT_PITCHES),
            readU32List(view, PROP_TIE_IN_OBJNUMS), readU32List(view, PROP_TIE_OUT_OBJNUMS)};
}

// By step, then alteration, then string.
bool lowerNote(const Score_note_item& a, const Score_note_item& b)
{
    if (a.m_pitch.m_diatone != b.m_pitch.m_diatone)
        return a.m_pitch.m_diatone < b.m_pitch.m_diatone;
    if (a.m_pitch.m_chromat != b.m_pitch.m_chromat)
        return a.m_pitch.m_chromat < b.m_pitch.m_chromat;
    return a.m_tab_string < b.m_tab_string;
}

// The outer notes of the chord in that order: the first of the lowest and
// the last of the highest, as a stable sort leaves them at its ends.
struct Outer_notes {
    const Score_note_item* lowest = nullptr;
    const Score_note_item* highest = nullptr;
};

Outer_notes outerNotes(const Score_note_items& written)
{
    Outer_notes outer;
    for (const Score_note_item& note : written) {
        if (outer.lowest == nullptr || lowerNote(note, *outer.lowest))
            outer.lowest = &note;
        if (outer.highest == nullptr || !lowerNote(note, *outer.highest))
            outer.highest = &note;
    }
    return outer;
}

// A note of the chord from its written, display and fret entries; index is
// its place in the packet's lists.
Score_rhythm_note noteOf(const Score_note_item& source, const Score_note_item& display, const Score_note_item& fret,
                         std::int16_t index)
{
    Score_rhythm_note note;
    note.m_written_pitch = source.m_pitch;
    note.m_display_pitch = display.m_pitch;
    note.m_fret_pitch = fret.m_pitch;
    note.m_note_id = static_cast<std::int16_t>(kNoteIdBase + index);
    note.m_tab_string = fret.m_tab_string;
    note.m_note_symbol = source.m_note_symbol;
    note.m_cautionary = source.m_cautionary;
    note.m_intensity = source.m_intensity;
    note.m_seq_start = source.m_seq_start;
    note.m_seq_stop = source.m_seq_stop;
    note.m_ghost = source.m_ghost;
    return note;
}

// The fret of a note on a string of the tuning.
void setFret(Score_rhythm_note& note, const Score_tab_tuning& tuning)
{
    if (note.m_tab_string < 1 || note.m_tab_string > tuning.stringCount())
        return;
    const std::int32_t fret = tuning.fretForPitch(note.m_fret_pitch, note.m_tab_string, note.m_note_symbol, false);
    note.m_fret = static_cast<std::uint8_t>(std::clamp<std::int32_t>(fret, 0, 255));
}

// Staff position of the note; a cross-staff note of a part with several
// staves goes to the other staff and takes the item's display staff along.
void placeNote(Score_rhythm_note& note, bool crossStaff, const Chord_setup& setup, const Item_clefs& clefs,
               Score_rhythm_item& item)
{
    note.m_staff_pos = static_cast<std::int8_t>(note.m_display_pitch.m_diatone + clefs.m_own);
    if (setup.m_many_staves && crossStaff) {
        item.m_has_cross_staff = true;
        item.m_display_staff = item.m_staff == 1 ? 2 : 1;
        item.m_on_own_staff = item.m_staff == setup.m_data_staff;
        note.m_cross_staff = true;
        note.placeCrossStaff(item.m_staff, clefs.m_staff1, clefs.m_staff2);
    }
}

// Ties in and out by written pitch, with their objnums; a tie comes in
// also to a pitch spelled otherwise that sounds the same (G#4 into Ab4).
void markTies(Score_rhythm_note& note, const Chord_ties& ties)
{
    for (std::size_t i = 0; i < ties.m_in.size(); ++i)
        if (ties.m_in[i] == note.m_written_pitch ||
            ties.m_in[i].quarterTones() == note.m_written_pitch.quarterTones()) {
            note.m_tied_in = true;
            note.m_tied_in_respelled = !(ties.m_in[i] == note.m_written_pitch);
            note.m_tie_in_objnum = i < ties.m_in_objnums.size() ? ties.m_in_objnums[i] : 0;
            break;
        }
    for (std::size_t i = 0; i < ties.m_out.size(); ++i)
        if (ties.m_out[i] == note.m_written_pitch) {
            note.m_tied_out = true;
            note.m_tie_out_objnum = i < ties.m_out_objnums.size() ? ties.m_out_objnums[i] : 0;
            break;
        }
}

// Slides and bends attached to the note's written pitch in its voice at its position.
void markAttachments(Score_rhythm_note& note, const std::vector<Attachment>& attachments, std::uint8_t voice,
                     const Score_pos& pos)
{
    const std::uint16_t code = note.m_written_pitch.toCode();
    for (const Attachment& attachment : attachments)
        if (attachment.m_voice == voice && attachment.m_code == code && positionsEqual(attachment.m_pos, pos)) {
            if (attachment.m_kind == kAttachSlide)
                note.m_slide_attached = true;
            else if (attachment.m_kind == kAttachBend)
                note.m_bend_attached = true;
        }
}

// The chord's notes in packet order, then their tie directions and second
// clusters.
void readNotes(const Core_packet_view& view, const Chord_setup& setup, const Item_clefs& clefs,
               const std::vector<Attachment>& attachments, Score_rhythm_item& item)
{
    Chord_pitches pitches;
    readChordPitches(view, setup, item.m_voice, item.m_start, pitches);
    const Chord_ties ties = readTies(view);
    item.m_has_tie_in = !ties.m_in.empty();
    item.m_has_tie_out = !ties.m_out.empty();
    const Outer_notes outer = outerNotes(pitches.m_written);

    item.m_notes.reserve(pitches.m_written.size());
    auto displayIt = pitches.display().begin();
    auto fretIt = pitches.frets().begin();
    std::int16_t index = 0;
    for (const Score_note_item& source : pitches.m_written) {
        Score_rhythm_note note = noteOf(source, *displayIt, *fretIt, index);
        if (setup.m_has_tab_staff && pitches.m_tuning != nullptr)
            setFret(note, *pitches.m_tuning);
        placeNote(note, source.m_cross_staff, setup, clefs, item);
        markTies(note, ties);
        markAttachments(note, attachments, item.m_voice, item.m_start);
        if (outer.lowest != nullptr) {
            note.m_lowest = note.m_written_pitch == outer.lowest->m_pitch;
            note.m_highest = note.m_written_pitch == outer.highest->m_pitch;
        }
        item.m_notes.push_back(note);
        ++displayIt;
        ++fretIt;
        ++index;
    }
    setTieDirections(item.m_notes, true);
    setTieDirections(item.m_notes, false);
    setSecondClusters(item.m_notes);
}

void readRest(const Core_packet_view& packet, Score_rhythm_item& item)
{
    item.m_rest = true;
    item.m_split_rest = readPacketBool(packet, PROP_IS_SPLIT_REST).value_or(false);
    item.m_hidden_rest = readPacketBool(packet, PROP_HIDDEN_REST).value_or(false);
}

}  // namespace

bool Score_rhythm_fixed_env::timesigAt(std::uint8_t, const Score_pos&, Score_timesig& out) const
{
    if (m_has_timesig)
        out = m_timesig;
    return m_has_timesig;
}

std::int8_t Score_rhythm_fixed_env::clefOffsetAt(std::uint8_t staff, const Score_pos&) const
{
    return m_clef_offset[staff == 2 ? 1 : 0];
}

bool Score_rhythm_fixed_env::keyAt(std::uint8_t, const Score_pos&, std::int32_t& tonic, std::int32_t& mode) const
{
    if (m_has_key) {
        tonic = m_tonic;
        mode = m_tonic_mode;
    }
    return m_has_key;
}

bool Score_rhythm_fixed_env::instrumentAt(std::uint8_t, const Score_pos&, Score_instrument& out) const
{
    if (m_has_instrument)
        out = m_instrument;
    return m_has_instrument;
}

bool Score_rhythm_fixed_env::tabTuningAt(const Score_pos&, Score_tab_tuning& out) const
{
    if (m_has_tuning)
        out = m_tuning;
    return m_has_tuning;
}

void Score_rhythm_note::placeCrossStaff(std::uint8_t itemStaff, std::int8_t staff1Offset, std::int8_t staff2Offset)
{
    m_staff_pos = static_cast<std::int8_t>(m_display_pitch.m_diatone + staff1Offset);
    if (itemStaff == 2) {
        m_moved_to_staff1 = true;
        m_moved_to_staff2 = false;
    } else if (itemStaff == 1) {
        m_moved_to_staff2 = true;
        m_moved_to_staff1 = false;
        m_staff_pos = static_cast<std::int8_t>(m_display_pitch.m_diatone + staff2Offset);
    }
}

void Score_rhythm_table::setStaff(const Score_sys_staff& staff)
{
    m_tab_staff = staff.m_staff_type == kStaffTypeTablature;
    m_tab_stems_above = m_tab_staff && staff.m_tab_stems == kTabStemsAbove;
    m_center_line_stem = static_cast<std::uint32_t>(staff.m_center_line_stem);
    m_part_id = staff.m_part_id;
    m_staff_num = staff.m_staff_num;
}

void Score_rhythm_table::clearItems()
{
    m_items.clear();
    m_voices_filled.clear();
    m_tie_sides.clear();
    m_note_item_count = 0;
    m_rest_item_count = 0;
}

void Score_rhythm_table::markMeasureFill(Score_rhythm_item& item, std::uint32_t lcm)
{
    if (!m_timesig_known)
        return;
    const std::uint64_t e =
        (static_cast<std::uint64_t>(item.m_start.m_count) + item.m_dur_count) * m_timesig.m_measure_length.m_divis;
    const std::uint64_t limit = static_cast<std::uint64_t>(lcm) * m_timesig.m_measure_length.m_count;
    if (e > limit && !m_overflow_allowed)
        item.m_overflow = true;
    else if (e == limit)
        m_voices_filled[item.m_voice] = true;
}

void Score_rhythm_table::build(const Score_rhythm_env& env, Score_part& part, std::uint8_t voiceFilter,
                               std::uint8_t dataStaff, std::uint32_t marker, std::int32_t transpositionMode,
                               bool octaveForFrets, bool octaveForDisplay)
{
    // No items; the data staff's time signature at the start of the measure.
    clearItems();
    m_timesig = Score_timesig();
    m_timesig_known = env.timesigAt(dataStaff, Score_pos(marker, 0, 1), m_timesig);

    const std::uint8_t staffCount = rhythmDataStaffCount(part);
    const Chord_setup setup{env,
                            dataStaff,
                            transpositionMode,
                            octaveForFrets,
                            octaveForDisplay,
                            part.staffCount() > 1,
                            part.tabStaff() != 0};
    std::vector<Attachment> attachments;

    Score_part_cursor cursor = part.cursorAtMarker(marker);
    while (cursor.stepForward() && cursor.currentMarker() == marker) {
        const Core_packet& packet = *cursor.packet();
        // The slides and bends of the measure's packets up to this one.
        collectAttachments(packet, cursor, attachments);
        const std::int32_t type = packet.type();
        if (type == PACKET_TIE) {
            const std::optional<std::uint16_t> side = readPacketEnumCode(packet, PROP_TIE_SIDE);
            const std::optional<std::uint32_t> objnum = readPacketUInt32(packet, PROP_SCORE_OBJNUM);
            if (side.has_value() && objnum.has_value() &&
                (*side == ENUM_TUPLET_SIDE_ABOVE || *side == ENUM_TUPLET_SIDE_BELOW))
                m_tie_sides.emplace_back(*objnum, *side == ENUM_TUPLET_SIDE_ABOVE);
            continue;
        }
        if (type != PACKET_NOTES && type != PACKET_REST)
            continue;
        const Core_packet_view view(packet);
        const std::uint8_t staff = readStaff(view, staffCount);
        const std::uint8_t voice = readVoice(view);
        if (voiceFilter != 0 && voiceFilter != voice)
            continue;

        const std::uint32_t lcm = cursor.currentLcm();
        if (lcm == 0) {
            logMessage(kLogErrors, u"Rhythm table: measure %u has no rhythmic LCM", marker);
            clearItems();
            return;
        }

        // The item's place, durations, tuplet data, cue and tacet flags.
        Score_rhythm_item item = readItem(view, staff, voice, marker, lcm);
        // An entry for the voice in m_voices_filled, not filled, unless it has one.
        if (m_voices_filled.count(voice) == 0)
            m_voices_filled[voice] = false;
        // The clef offsets in force at the item's start.
        const Item_clefs clefs = clefsAt(env, staff, item.m_start, setup.m_many_staves);
        item.m_clef_offset = clefs.m_own;
        // The item marked as overflowing the measure, or its voice as filled.
        markMeasureFill(item, lcm);
        if (type == PACKET_NOTES) {
            // The chord's stem, grace, tremolo and beam properties.
            readChordProperties(view, item);
            // Its notes with their pitches, frets, staff positions, ties and attachments.
            readNotes(view, setup, clefs, attachments, item);
        } else {
            // The rest's split and hidden flags.
            readRest(view, item);
        }
        // The item counted and kept.
        if (item.m_rest)
            ++m_rest_item_count;
        else
            ++m_note_item_count;
        m_items.push_back(std::move(item));
    }
    // The items in rhythmic order; items at one start keep their packet order.
    // Measures are mostly stored in that order already.
    const auto earlier = [](const Score_rhythm_item& a, const Score_rhythm_item& b) { return a.m_start < b.m_start; };
    if (std::is_sorted(m_items.begin(), m_items.end(), earlier))
        return;
    std::stable_sort(m_items.begin(), m_items.end(), earlier);
}

std::vector<std::uint8_t> Score_rhythm_table::tabStringsOf(const Score_rhythm_item& item)
{
    std::vector<std::uint8_t> strings;
    for (const Score_rhythm_note& note : item.m_notes)
        strings.push_back(note.m_tab_string);
    return strings;
}
