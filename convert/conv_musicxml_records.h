#pragma once
// The records the MusicXML reader files its packets in while it walks the
// file: per part and per measure, plus the metapart's side of each measure.
// Nothing is written into the document until the assembly runs. Positions
// and durations are whole notes over a divisor; the arithmetic on them is
// done in 64 bits, and a result that does not fit 32 bits is refused so the
// caller can drop the item with a warning.

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/records/score_note_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_dur.h"
#include "score/values/score_pos.h"
#include "score_tools/score_channel.h"
#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// A four-character code, first character in the most significant byte.
constexpr std::uint32_t convFourCc(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// Markers inside a measure record: the measure-start tier and everything else.
inline constexpr std::uint32_t kConvStartMarker = 1;
inline constexpr std::uint32_t kConvInsideMarker = 100;

// A measure-level tempo of a Guitar Zuv file must exceed it.
inline constexpr std::int32_t kConvMinZuvTempo = 30;

// Tablature strings a "Notes" packet holds: 1..30.
inline constexpr std::int32_t kConvMaxTabString = 30;

// "Staff type" codes a measure record keeps.
inline constexpr std::uint32_t kConvStaffNormal = 1;
inline constexpr std::uint32_t kConvStaffOneLine = 4;
inline constexpr std::uint32_t kConvStaffPercussion = 5;
// A part holds one to four staves; a file's part of more is read as
// consecutive parts of four, up to this many staves in all.
inline constexpr std::uint8_t kConvPartStaves = 4;
inline constexpr std::int32_t kConvMaxFileStaves = 8;
// Voices 1..4 of a part stand on its odd staves, 5..8 on its even ones.
inline constexpr std::uint32_t kConvVoicesPerStaff = 4;

// ---- exact duration arithmetic
// d MusicXML divisions as whole notes: d / (4 x divisions), reduced. Empty
// when divisions is 0 or the reduced fraction does not fit 32 bits.
std::optional<Score_dur> convDuration(std::uint64_t d, std::uint64_t divisions);
// a + b over the least common multiple of the divisors, not reduced; a
// divisor of 0 counts as 1. Empty when the result does not fit 32 bits.
std::optional<Score_dur> convAdd(Score_dur a, Score_dur b);
// a - b, never below 0/lcm.
std::optional<Score_dur> convSubtract(Score_dur a, Score_dur b);
// a < b, a == b, cross-multiplied in 64 bits (a divisor of 0 counts as 1).
bool convLess(Score_dur a, Score_dur b);
bool convAtLeast(Score_dur a, Score_dur b);
// A packet's property as a byte; absent when it is missing or out of 0..255.
std::uint8_t convByteProperty(const Core_packet& packet, std::int32_t property, std::uint8_t absent);
// The "Print style" code of a "Section break" for a MusicXML bar style, and
// the bar style of a code; 0 and empty for the styles drawn otherwise
// (regular, light-light, light-heavy) and for unknown ones.
std::uint8_t convBarStyleCode(const ustring& style);
const char* convBarStyleName(std::uint8_t code);

// A text of the first page's credits: the "credit-words" of one "credit"
// that run on from the first one, or one that the file places on its own.
struct Conv_musicxml_credit {
    ustring m_text;  // as written, trimmed; a line break starts a new line
    ustring m_type;  // the credit's first "credit-type", empty when none
    std::uint32_t m_horz_anchor = 0;  // 'left', 'cntr' or 'rght'
    bool m_bottom = false;  // anchored at the page's foot
    // Where the file places it, in tenths from the page's left and bottom
    // edges, when it gives both; its top, its bottom or its first baseline
    // stands there.
    bool m_placed = false;
    float m_x = 0;
    float m_y = 0;
    bool m_top_at_y = false;
    bool m_bottom_at_y = false;
    float m_font_size = 0;  // points, 0 when not given
    std::optional<bool> m_bold;  // "font-weight", when given
    std::optional<bool> m_italic;  // "font-style", when given
    std::uint32_t m_style = 0;  // the page text style the header gives it
};

// A "creator" of the identification: its text and its "type", in file order.
struct Conv_musicxml_creator {
    ustring m_text;
    ustring m_role;
};

// A line of the page header that the identification gives, its distance
// below the layout's top margin in points.
struct Conv_musicxml_header_line {
    std::uint32_t m_style = 0;
    std::uint32_t m_horz_anchor = 0;
    float m_below_top = 0;
    ustring m_text;
};

// A "part-group" with a name: its texts and the parts it groups, in order.
struct Conv_musicxml_group_name {
    ustring m_name;
    ustring m_abbreviation;
    std::vector<ustring> m_part_ids;
    bool m_open = true;  // its stop is still to come
    std::int32_t m_number = 0;
};

struct Conv_musicxml_measure_key {
    std::int32_t m_index = 0;  // 0-based "measure" element of the part
    ustring m_number;  // the "number" attribute as written

    bool operator==(const Conv_musicxml_measure_key&) const = default;
    bool operator<(const Conv_musicxml_measure_key& other) const;
};

struct Conv_musicxml_slot_key {
    std::uint8_t m_voice = 1;
    Score_pos m_pos{kConvInsideMarker, 0, 1, 0};

    // By voice, then by position (marker, offset, grace before plain).
    bool operator<(const Conv_musicxml_slot_key& other) const;
};

// What the reader keeps while it walks the elements of one measure, read
// by no later measure and no later step.
struct Conv_musicxml_measure_walk {
    // The pending tuplet group: its length when the time modification alone
    // gives it (0 once a "tuplet" start says a stop will close it), its
    // ratio, the number of that start (0 without one) and its voice.
    Score_dur m_tuplet_span{0, 1};
    std::uint32_t m_tuplet_fits = 0;
    std::uint32_t m_tuplet_into = 0;
    std::int32_t m_tuplet_number = 0;
    std::uint8_t m_tuplet_voice = 1;
    Score_dur m_slide_start_pos{0, 1};
    Score_pitch m_slide_start_pitch;
    std::uint8_t m_slide_start_voice = 0;  // 0: no slide started in this measure
    // The hidden rest left by a hidden note that may head a chord: a shown
    // chord note after it takes its place.
    std::optional<Conv_musicxml_slot_key> m_hidden_chord_head;
    // The packets of each direction that holds a dynamic and an offset, kept
    // until the measure's notes are read.
    std::vector<std::vector<Core_packet>> m_offset_dynamics;
    // Where the note last skipped as another part's staff starts: a chord
    // note of this part that follows it begins the chord here.
    std::optional<Score_pos> m_skipped_head;
    // (voice, staff) -> the begin/continue beam count of its last beamed note.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint32_t> m_beam_counts;
    bool m_last_beam_hook = false;
};

// A part of a record that most records never need: made on first use, so
// that the others hold a null pointer in its place. A copy of the record
// copies it.
template <typename T>
class Conv_owned {
public:
    Conv_owned() = default;
    Conv_owned(const Conv_owned& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    Conv_owned& operator=(const Conv_owned& other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    Conv_owned(Conv_owned&&) noexcept = default;
    Conv_owned& operator=(Conv_owned&&) noexcept = default;
    ~Conv_owned() = default;

    T& get()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    // The value, or a default one when none was made.
    const T& get() const { return m_value ? *m_value : kAbsent; }
    void reset() { m_value.reset(); }
    // Hands the value over (null when none was made), and takes one.
    std::unique_ptr<T> release() { return std::move(m_value); }
    void adopt(std::unique_ptr<T> value) { m_value = std::move(value); }

private:
    static inline const T kAbsent{};
    std::unique_ptr<T> m_value;
};

// The ties of a measure's notes, kept until the part's ties are paired.
struct Conv_musicxml_ties {
    // The "Tie" packets of let-ring notes: ties that end at no note.
    std::vector<Core_packet> m_let_ring_ties;
    // The notes that stop a tie, in file order: a tie is paired with its
    // stop once the part is read. Grace: the note's place among the graces
    // before its main note (1 up), 0 for a main note.
    struct Tie_stop {
        std::uint8_t m_voice = 1;
        Score_dur m_pos;
        std::uint32_t m_grace = 0;
        std::uint16_t m_pitch = 0;
    };
    std::vector<Tie_stop> m_tie_stops;
};

// Metapart side: the "bar-style" texts of the left and right barlines.
struct Conv_musicxml_bar_styles {
    ustring m_left;
    ustring m_right;
};

class Conv_musicxml_measure {
public:
    void addAtStart(const Core_packet& packet);
    void addAt(std::uint8_t voice, const Score_pos& pos, const Core_packet& packet);
    // The last "Notes" packet in slot order, or null.
    const Core_packet* lastNotes() const;
    Core_packet* lastNotes();
    // One packet, a "Rest", at least as long as m_beats / m_beat_type.
    bool isWholeMeasureRest() const;
    // Removes every packet equal to the given one.
    void removeEqual(const Core_packet& packet);
    // The first packet of the type in slot order, or null.
    const Core_packet* firstOfType(std::int32_t type) const;

    // ---- notes
    // The last "Notes" packet of the voice and, unless staff is 0, of the
    // staff ("Voice" and "Staff" 1 when absent), or null. Rests do not count.
    Core_packet* lastNoteOf(std::uint8_t voice, std::uint8_t staff);
    // As lastNoteOf, grace notes left out.
    Core_packet* lastMainNoteOf(std::uint8_t voice, std::uint8_t staff);
    // Gives the "Notes" and "Rest" packets of the voice, walking back from the
    // end, the group length until the remaining length is used up.
    void markTupletGroup(Score_dur group, Score_dur remaining, std::uint8_t voice);

    Conv_musicxml_measure_key m_key;
    std::multimap<Conv_musicxml_slot_key, Core_packet> m_slots;
    std::uint32_t m_staff_kind = kConvStaffNormal;
    bool m_percussion_clef = false;
    bool m_left_double_bar = false;
    bool m_right_double_bar = false;
    bool m_left_forward_repeat = false;
    bool m_right_forward_repeat = false;
    bool m_left_backward_repeat = false;
    bool m_right_backward_repeat = false;
    std::uint32_t m_left_repeat_times = 0;  // a backward repeat's "times" beyond 2; 0 none
    std::uint32_t m_right_repeat_times = 0;
    bool m_left_ending_start = false;
    bool m_right_ending_start = false;
    bool m_new_system = false;  // metapart side: a "print" starts a system or a page here
    bool m_new_page = false;
    bool m_right_final_bar = false;  // a right barline of light-heavy, heavy-heavy or heavy style
    // Metapart side: the "bar-style" texts of the left and right barlines, and
    // whether a barline inside the measure gives a style, a repeat or an ending.
    Conv_owned<Conv_musicxml_bar_styles> m_bar_styles;
    bool m_middle_barline = false;
    std::uint32_t m_ending_repeats = 0;  // the repeats its first ending's numbers give; 0 unknown
    // Metapart side: the measures of a last ending that starts here, when more than one.
    std::uint32_t m_last_ending_measures = 0;
    bool m_tempo_change_written = false;
    bool m_implicit = false;  // metapart side: a "measure" says implicit="yes"
    std::uint32_t m_beats = 4;
    std::uint32_t m_beat_type = 4;
    Score_dur m_end_pos{0, 1};
    Score_dur m_tuplet_sum{0, 1};
    Score_dur m_last_note_pos{0, 1};
    Score_dur m_current_pos{0, 1};
    Conv_owned<Score_tab_tuning> m_tab_tuning;  // of a tablature staff's "staff-tuning"
    std::array<bool, 8> m_open_trill_voices{};
    std::uint8_t m_last_voice = 1;
    std::uint8_t m_last_staff = 1;

    // ---- notes and notations
    std::uint32_t m_hidden_rests = 0;
    Conv_owned<Conv_musicxml_ties> m_ties;
    // The walk's own state, made on first use and dropped when the walk of
    // the measure is done, so that a measure read keeps only what it filed.
    Conv_musicxml_measure_walk& walk() { return m_walk.get(); }
    Conv_owned<Conv_musicxml_measure_walk> m_walk;
};

// One "note" element while it is read: the packet being built and what the
// note and notation readers learn about it. Durations are whole notes.
struct Conv_musicxml_note {
    Core_packet m_packet{PACKET_NOTES};
    Score_dur m_start{0, 1};
    Score_dur m_duration{0, 1};
    Score_dur m_type_duration{0, 1};
    Score_dur m_normal_type_duration{0, 1};
    std::uint32_t m_normal_notes = 1;
    Score_dur m_plain_type_duration{0, 1};  // the type without its dots
    std::uint32_t m_dots = 0;
    Score_note_item m_item;
    std::uint8_t m_voice = 1;  // 1..8
    std::uint8_t m_staff = 1;  // 1..4
    bool m_grace = false;
    bool m_rest = false;
    bool m_chord = false;
    bool m_tie_start = false;
    bool m_tie_stop = false;
    bool m_let_ring = false;  // a "tied" of type let-ring
    // The side its starting "tied" asks for ("Tie side" values), 0: none.
    std::uint16_t m_tie_side = 0;
    std::vector<std::int32_t> m_articulations;  // the "articulations" elements read so far
    bool m_print_hidden = false;
    bool m_opens_tuplet = false;  // its time modification began the pending group
    bool m_in_tuplet = false;  // it joined the pending group
};

using Conv_musicxml_measures = std::map<Conv_musicxml_measure_key, Conv_musicxml_measure>;

// Where the open beamed group of a written voice began.
struct Conv_musicxml_beam_home {
    std::uint8_t m_staff = 1;
    std::uint8_t m_voice = 1;
};

// The kinds of region a part pairs by id; each pairs its own packets, so
// each has the whole id range.
enum class Conv_region_kind : std::uint8_t { slur, trill, hairpin, octave, technique };
inline constexpr std::size_t kConvRegionKinds = 5;

struct Conv_region_ids {
    std::set<std::uint16_t> m_taken;
    // Ids of ended regions with the index of the measure they ended in,
    // oldest first; free again once a later measure is read.
    std::deque<std::pair<std::int32_t, std::uint16_t>> m_ended;
};

struct Conv_musicxml_part_state {
    ustring m_id;
    ustring m_part_name;
    ustring m_part_abbreviation;
    std::uint16_t m_brace_group = 0;
    std::uint16_t m_bracket_group = 0;
    std::uint16_t m_barline_group = 0;
    // A bracket group opened inside the open one: drawn as a sub-bracket.
    std::uint16_t m_sub_bracket_group = 0;
    // A group whose barlines stand only between its staves.
    std::uint16_t m_mensurstrich_group = 0;
    std::uint8_t m_staves = 1;
    // A file's part of more than four staves: the part made from its staves
    // m_staff_base + 1 to + 4 reads them as its staves 1 to 4. m_file_id is
    // the "part" id they come from; m_split_ids lists the later parts.
    std::uint8_t m_staff_base = 0;
    std::int32_t m_file_staves = 1;  // the most staves the file gives the part
    ustring m_file_id;
    std::vector<ustring> m_split_ids;
    bool m_unpitched = false;
    bool m_has_tab_staff = false;
    bool m_is_tab_part = false;
    bool m_tab_only = true;
    bool m_is_percussion = false;
    bool m_hidden = false;
    bool m_one_bar_repeat = false;
    bool m_two_bar_repeat = false;
    bool m_two_bar_phase = false;
    // Slash notation of the measure style: a bit per part staff, and whether
    // the slashes keep their stems.
    std::uint8_t m_slash_staves = 0;
    bool m_slash_stems = false;
    // The line count the file gives each part staff, 5 until it says another.
    std::array<std::int32_t, 4> m_staff_lines = {5, 5, 5, 5};
    ustring m_initial_instrument_id;
    ustring m_current_instrument_id;
    // A later measure's printed name, held until its measure ends: an
    // instrument change there takes it as the new instrument's name.
    std::int32_t m_print_name_elem = 0;
    ustring m_print_name;
    Conv_musicxml_measures m_measures;
    std::map<ustring, Score_instrument> m_instruments;
    std::int32_t m_transpose_direction = 1;  // 1 none, 2 up, 3 down
    std::int32_t m_transpose_pitch = 2;  // a spelled index; 2 is C
    std::uint8_t m_transpose_octaves = 0;
    bool m_transposed = false;
    bool m_has_notes = false;  // a note of the part has been filed
    std::int32_t m_octave_shift = 1;
    // Region ids pair the start and end packets of each kind of region; each
    // open-region stack is last in, first out.
    std::array<Conv_region_ids, kConvRegionKinds> m_region_ids;
    std::map<std::int32_t, std::vector<std::uint16_t>> m_open_wedges;  // by "number"
    std::map<std::int32_t, std::vector<std::uint16_t>> m_open_palm_mutes;  // by signed key
    std::map<std::int32_t, std::vector<std::uint16_t>> m_open_slaps;
    std::vector<std::uint16_t> m_open_octave_shifts;
    // The sorted voice names the file writes on each staff of the part.
    std::array<std::vector<ustring>, kConvPartStaves> m_staff_voices;
    // Open beamed groups by "voice" text, for groups that cross the staves.
    std::map<ustring, Conv_musicxml_beam_home> m_beam_homes;
    std::vector<Core_packet> m_clefs;
    Core_packet m_time_signature{PACKET_TIME_SIGNATURE};
    // Inside a stretch without a meter (<senza-misura/>): each measure is
    // given a hidden meter as long as what it holds.
    bool m_senza_misura = false;

    // Open regions of the notations, each a stack per key (the newest ends first).
    std::map<std::int32_t, std::vector<std::uint16_t>> m_open_slurs;
    std::map<std::uint16_t, std::uint8_t> m_open_slur_voices;  // region id -> the voice that opened it
    std::map<std::uint16_t, std::uint8_t> m_open_slur_staves;  // region id -> the staff it is drawn on
    std::map<std::uint16_t, std::pair<std::int32_t, Score_dur>> m_open_slur_starts;  // region id -> measure, start
    // Slur stops of the measure being read that came before their start in
    // the file (a later staff's note that starts the slur comes after a
    // backup): the end packet waits for its start.
    struct Early_slur_stop {
        std::int32_t m_key = 0;
        std::int32_t m_measure = 0;
        Score_dur m_at{0, 1};
        Core_packet m_end{PACKET_SLUR};
    };
    std::vector<Early_slur_stop> m_early_slur_stops;
    std::map<std::uint8_t, std::vector<std::uint16_t>> m_open_trills;
    std::map<std::int32_t, std::vector<std::uint16_t>> m_open_string_techniques;
    // Open dashes and brackets by "number": a text hairpin (true) or a
    // technique line, and its region id.
    std::map<std::int32_t, std::vector<std::pair<bool, std::uint16_t>>> m_open_extension_lines;
    // Lyric extenders that run on: (voice, verse number as filed, 0 when none).
    std::set<std::pair<std::uint8_t, std::uint32_t>> m_open_extenders;
    // Per voice: the let-ring line that the voice's last note ended, where
    // its end packet was filed, so that a next let-ring note carries it on.
    struct Let_ring {
        std::uint16_t m_id = 0;
        Conv_musicxml_measure* m_measure = nullptr;
        Core_packet m_end{PACKET_GUITAR_TECHNIQUE};
    };
    std::map<std::uint8_t, Let_ring> m_let_rings;
    // The verse numbers given to each lyric "number" and "name" of the part.
    std::map<std::pair<ustring, ustring>, std::uint32_t> m_lyric_verses;

    // A region id of the kind that no region of the part holds (nextFreeRegionId
    // of one random draw), which is then taken; measure is the index of the
    // measure being read. 0 when all are in use: the caller drops the mark.
    std::uint16_t newRegionId(Conv_region_kind kind, std::int32_t measure);
    // The region with that id ended in the measure being read. Packets of
    // one part stand in measure order, and a kind's start and end packets
    // pair oldest first by id and staff, so the id may serve again from the
    // next measure on; the score finds slurs and techniques by objnum, so
    // their ids serve again as well.
    void endRegion(Conv_region_kind kind, std::uint16_t id, std::int32_t measure);
    // A new id pushed on the voice's open trills; 0 when none is free.
    std::uint16_t pushOpenTrill(std::uint8_t voice, std::int32_t measure);
    // The voice's newest open trill, removed and ended; 0 when it has none.
    std::uint16_t popOpenTrill(std::uint8_t voice, std::int32_t measure);

    // The program voice (1..8) of a MusicXML voice name: its place in the
    // staff's sorted voice list after voiceBase, at most 4 above the base of
    // its staff pair. Writes "Voice" unless the result is 1.
    void assignVoice(Conv_musicxml_note& note, const ustring& voice_name) const;
    // Staves 1 and 3 share voices 1..4, staves 2 and 4 voices 5..8, so that
    // no two staves of a part hold the same voice: staff 3 numbers its voices
    // after those of staff 1 (and 4 after 2). The voice before the staff's first.
    std::uint32_t voiceBase(std::uint8_t staff) const;

    // Whether the file's staff belongs to this part; a staff beyond the
    // parts made stays with the first (on its staff 1).
    bool holdsFileStaff(std::int32_t file_staff) const;
    // The file's staff as this part's staff 1 to 4; 0 when another part holds it.
    std::uint8_t partStaff(std::int32_t file_staff) const;
};

// The id of the part made from a file part's staves 4k + 1 to 4k + 4 (k >= 1);
// "#" stands in no XML id.
ustring convSplitPartId(const ustring& file_id, std::int32_t k);

inline constexpr std::uint16_t kConvMaxRegionId = kMaxRegionId;
// What the summary of marks dropped for want of a region id says of them.
inline constexpr const char16_t* kConvNoRegionIdReason = u"every region id of their part was in use";
