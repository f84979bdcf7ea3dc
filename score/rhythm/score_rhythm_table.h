#pragma once
// The rhythm table of one measure of one part as one staff sees it: one item
// per "Notes" or "Rest" packet, in rhythmic order, each with the notes of its
// chord, annotated with what vertical layout needs (stems of the voices, head
// shifts, tie directions, tuplet and beam groups, accidentals).
//
// Preparation runs in a fixed order: setStaff, setOverflowAllowed, build,
// resolveItems (score_rhythm_columns.cpp, score_rhythm_beams.cpp),
// computeAccidentals (score_rhythm_accidentals.cpp). A table is read only
// after the whole sequence ran for one part, staff and marker.
//
// Building never changes the document: the tab strings that a tablature part
// normalizes are kept in the notes of the table (see tabStringsOf); a caller
// that wants them stored applies them through the edit path.
// Used on the thread that owns the document.

#include "core/core_enum_codes.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "score_tools/score_channel.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Score_part;
struct Score_sys_staff;

// Stem codes (voice layers).
inline constexpr std::uint8_t kStemUndecided = 0;
inline constexpr std::uint8_t kStemLowerVoice = 3;
inline constexpr std::uint8_t kStemUpperVoice = 4;
inline constexpr std::uint8_t kStemInnerVoice = 5;

// Beam modes.
inline constexpr std::uint32_t kBeamNone = 1;
inline constexpr std::uint32_t kBeamRest = 2;
inline constexpr std::uint32_t kBeamBegin = 3;
inline constexpr std::uint32_t kBeamContinue = 4;
inline constexpr std::uint32_t kBeamEnd = 5;
inline constexpr std::uint32_t kBeamTremoloBegin = 6;
inline constexpr std::uint32_t kBeamTremoloEnd = 7;

// Beam reasons.
inline constexpr std::uint32_t kBeamReasonNone = 1;
inline constexpr std::uint32_t kBeamReasonTremolo = 2;
inline constexpr std::uint32_t kBeamReasonTuplet = 3;
inline constexpr std::uint32_t kBeamReasonGrace = 4;
inline constexpr std::uint32_t kBeamReasonBeatGroup = 5;
inline constexpr std::uint32_t kBeamReasonOverride = 6;

// Tuplet states.
inline constexpr std::uint32_t kTupletNone = 1;
inline constexpr std::uint32_t kTupletStart = 2;
inline constexpr std::uint32_t kTupletInside = 3;
inline constexpr std::uint32_t kTupletEnd = 4;
inline constexpr std::uint32_t kTupletIncompleteEnd = 5;

// "Forced stem" and "Beam side" codes.
inline constexpr std::uint32_t kForcedStemNone = ENUM_FORCED_STEM_STEM_NONE;
inline constexpr std::uint32_t kForcedStemUp = ENUM_FORCED_STEM_STEM_UP;
inline constexpr std::uint32_t kBeamSideAbove = ENUM_BEAM_SIDE_ABOVE;
inline constexpr std::uint32_t kBeamSideBelow = ENUM_BEAM_SIDE_BELOW;

// "Voice stem mode" codes.
inline constexpr std::int32_t kVoiceStemJoined = ENUM_VOICE_STEM_MODE_JOINED_STEMS;
inline constexpr std::int32_t kVoiceStemSeparatePerMeasure = ENUM_VOICE_STEM_MODE_SEPARATE_PER_MEASURE;
inline constexpr std::int32_t kVoiceStemSeparate = ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN;

// Accidental glyph of a note before computeAccidentals ("None").
inline constexpr std::int32_t kAccidentalUnset = 1;
// Voices 1..8.
inline constexpr std::uint8_t kRhythmVoiceCount = 8;

struct Score_rhythm_note {
    Score_pitch m_written_pitch;
    // Transposed for display, then moved by an octave line when asked.
    Score_pitch m_display_pitch;
    // Used for tablature frets.
    Score_pitch m_fret_pitch;
    bool m_moved_to_staff1 = false;
    bool m_moved_to_staff2 = false;
    bool m_cross_staff = false;
    // Diatonic step of the display pitch plus the step offset of the clef of
    // the staff the note is drawn on; 0 is the middle line of the staff.
    std::int8_t m_staff_pos = 0;
    bool m_show_accidental = false;
    std::int32_t m_accidental_glyph = kAccidentalUnset;
    // Sideways stacking offset; one stacking column is 5 units.
    std::int32_t m_accidental_offset = 0;
    // Index in the packet's lists + 1000.
    std::int16_t m_note_id = 0;
    std::uint8_t m_tab_string = 0;
    std::uint8_t m_note_symbol = 0;
    std::uint8_t m_cautionary = 0;
    std::uint8_t m_fret = 0;
    float m_intensity = -1.0f;
    double m_seq_start = 0.0;
    double m_seq_stop = 0.0;
    bool m_tied_in = false;
    // The tie comes in from the same sound spelled otherwise (G#4 into Ab4).
    bool m_tied_in_respelled = false;
    bool m_tied_out = false;
    bool m_tie_in_up = false;
    bool m_tie_out_up = false;
    std::uint32_t m_tie_in_objnum = 0;
    std::uint32_t m_tie_out_objnum = 0;
    bool m_highest = false;
    bool m_lowest = false;
    // Another note of the chord lies one staff step away.
    bool m_second_cluster = false;
    bool m_slide_attached = false;
    bool m_bend_attached = false;
    bool m_ghost = false;

    // Places the note of an item on staff itemStaff on the other staff of
    // the pair; the offsets are the clef step offsets of staves 1 and 2.
    void placeCrossStaff(std::uint8_t itemStaff, std::int8_t staff1Offset, std::int8_t staff2Offset);
};

struct Score_rhythm_item {
    std::uint32_t m_objnum = 0;
    // Count in the measure's "Rhythmic LCM".
    Score_pos m_start;
    std::uint32_t m_dur_count = 0;
    std::uint32_t m_dur_divis = 1;
    // The duration in the units of m_start's divisor (those of the measure).
    std::uint64_t measureLength() const
    {
        return m_dur_divis == 0 ? 0 : std::uint64_t{m_dur_count} * m_start.m_divis / m_dur_divis;
    }
    // "Duration count" / "Duration divis" times "Tuplet fits" / "Tuplet into".
    std::uint32_t m_ndur_count = 0;
    std::uint32_t m_ndur_divis = 1;
    std::vector<Score_rhythm_note> m_notes;
    std::uint8_t m_voice = 1;
    std::uint8_t m_stem_code = kStemUndecided;
    std::uint8_t m_staff = 1;
    std::uint8_t m_display_staff = 1;
    std::uint32_t m_forced_stem = kForcedStemNone;
    bool m_cue = false;
    bool m_grace = false;
    bool m_tacet = false;
    bool m_small = false;
    bool m_rest = false;
    bool m_hidden_rest = false;
    bool m_show_as_rhythm = false;
    bool m_has_tie_out = false;
    bool m_has_tie_in = false;
    bool m_overflow = false;
    bool m_allow_joined_stem = true;
    bool m_joining_mark = false;
    bool m_leading_mark = false;
    bool m_rests_merged = false;
    bool m_split_rest = false;
    bool m_has_cross_staff = false;
    std::int8_t m_joined_stem_offset = 0;
    bool m_on_own_staff = false;
    std::int8_t m_clef_offset = 0;
    std::uint32_t m_tremolo_type = ENUM_TREMOLO_TYPE_NONE;
    std::uint8_t m_tremolo_number = 0;
    bool m_second_shift = false;
    bool m_unison_shift = false;
    bool m_middle_shift = false;
    std::uint32_t m_grace_group_total = 0;
    std::int8_t m_flag_count = 0;
    std::int8_t m_column_top = 0;
    std::int8_t m_column_bottom = 0;
    std::uint32_t m_tuplet_state = kTupletNone;
    // In LCM units; 0 without tuplet data.
    std::uint32_t m_tuplet_group_length = 0;
    std::uint32_t m_tuplet_lcm = 0;
    std::uint32_t m_tuplet_fits = 0;
    std::uint32_t m_tuplet_into = 0;
    std::uint32_t m_bracketing_type = ENUM_BRACKETING_TYPE_AUTO;
    bool m_show_ratio = false;
    std::uint32_t m_tuplet_side = ENUM_TUPLET_SIDE_DEFAULT;
    // "Tuplet text": what the group shows in place of its numbers ("" none).
    std::optional<ustring> m_tuplet_text;
    bool m_beam_stem_up = false;
    std::uint32_t m_beam_mode = kBeamNone;
    // The beam mode before the beam overrides were applied.
    std::uint32_t m_auto_beam_mode = kBeamNone;
    std::int8_t m_beam_overrides = 0;
    std::uint32_t m_beam_side = ENUM_BEAM_SIDE_DEFAULT;
    std::uint32_t m_beam_reason = kBeamReasonNone;

    // Notated value below a quarter note.
    bool isShort() const { return 4ull * m_ndur_count < m_ndur_divis; }
};

// What the items of a measure need from the score maps, asked at a
// position. Score_rhythm_part_env reads a part's maps; tests and callers
// without maps give fixed values (Score_rhythm_fixed_env).
class Score_rhythm_env {
public:
    virtual ~Score_rhythm_env() = default;
    virtual bool timesigAt(std::uint8_t staff, const Score_pos& pos, Score_timesig& out) const = 0;
    // Step offset of the clef in force (treble -6: C4 lies 6 steps below the middle line).
    virtual std::int8_t clefOffsetAt(std::uint8_t staff, const Score_pos& pos) const = 0;
    virtual bool keyAt(std::uint8_t staff, const Score_pos& pos, std::int32_t& tonic, std::int32_t& mode) const = 0;
    virtual bool instrumentAt(std::uint8_t voice, const Score_pos& pos, Score_instrument& out) const = 0;
    virtual bool tabTuningAt(const Score_pos& pos, Score_tab_tuning& out) const = 0;
    // The tuning tabTuningAt gives, without a copy where the env holds one;
    // otherwise read into scratch. Null when there is none.
    virtual const Score_tab_tuning* tabTuningRefAt(const Score_pos& pos, Score_tab_tuning& scratch) const
    {
        return tabTuningAt(pos, scratch) ? &scratch : nullptr;
    }
    // "Octave type" of the octave line over the position on the staff; 1 for none.
    virtual std::int32_t octaveTypeAt(std::uint8_t staff, const Score_pos& pos) const = 0;
};

// The same values at every position of the measure.
class Score_rhythm_fixed_env : public Score_rhythm_env {
public:
    bool timesigAt(std::uint8_t, const Score_pos&, Score_timesig& out) const override;
    std::int8_t clefOffsetAt(std::uint8_t staff, const Score_pos&) const override;
    bool keyAt(std::uint8_t, const Score_pos&, std::int32_t& tonic, std::int32_t& mode) const override;
    bool instrumentAt(std::uint8_t, const Score_pos&, Score_instrument& out) const override;
    bool tabTuningAt(const Score_pos&, Score_tab_tuning& out) const override;
    std::int32_t octaveTypeAt(std::uint8_t, const Score_pos&) const override { return m_octave_type; }

    bool m_has_timesig = false;
    Score_timesig m_timesig;
    // Staves 1 and 2; further staves read staff 1's.
    std::int8_t m_clef_offset[2] = {-6, -6};
    bool m_has_key = false;
    std::int32_t m_tonic = ENUM_TONIC_C;
    std::int32_t m_tonic_mode = ENUM_TONIC_MODE_MAJOR;
    bool m_has_instrument = false;
    Score_instrument m_instrument;
    bool m_has_tuning = false;
    Score_tab_tuning m_tuning;
    std::int32_t m_octave_type = ENUM_OCTAVE_TYPE_NONE;
};

// Reads the part's score maps (score_part_maps.h) and its octave lines.
class Score_rhythm_part_env : public Score_rhythm_env {
public:
    explicit Score_rhythm_part_env(const Score_part& part) : m_part(part) {}
    bool timesigAt(std::uint8_t staff, const Score_pos& pos, Score_timesig& out) const override;
    std::int8_t clefOffsetAt(std::uint8_t staff, const Score_pos& pos) const override;
    bool keyAt(std::uint8_t staff, const Score_pos& pos, std::int32_t& tonic, std::int32_t& mode) const override;
    bool instrumentAt(std::uint8_t voice, const Score_pos& pos, Score_instrument& out) const override;
    bool tabTuningAt(const Score_pos& pos, Score_tab_tuning& out) const override;
    const Score_tab_tuning* tabTuningRefAt(const Score_pos& pos, Score_tab_tuning& scratch) const override;
    std::int32_t octaveTypeAt(std::uint8_t staff, const Score_pos& pos) const override;

private:
    const Score_part& m_part;
};

class Score_rhythm_table {
public:
    void setStaff(const Score_sys_staff& staff);
    void setOverflowAllowed(bool allowed) { m_overflow_allowed = allowed; }

    // Rebuilds the items of measure marker from the part's packets. voiceFilter
    // 0 takes every voice; dataStaff is the staff whose time signature and key
    // count.
    void build(const Score_rhythm_env& env, Score_part& part, std::uint8_t voiceFilter, std::uint8_t dataStaff,
               std::uint32_t marker, std::int32_t transpositionMode, bool octaveForFrets, bool octaveForDisplay);
    // The same from the part's own score maps.
    void build(Score_part& part, std::uint8_t voiceFilter, std::uint8_t dataStaff, std::uint32_t marker,
               std::int32_t transpositionMode, bool octaveForFrets, bool octaveForDisplay);
    // Stems, shifts, rest merging, ties of several voices; tuplet and beam groups.
    void resolveItems(const Score_part& part, std::uint8_t dataStaff, std::uint32_t marker);
    void computeAccidentals(const Score_rhythm_env& env, const Score_part& part, std::uint8_t dataStaff,
                            std::uint32_t marker, std::int32_t transpositionMode);
    void computeAccidentals(const Score_part& part, std::uint8_t dataStaff, std::uint32_t marker,
                            std::int32_t transpositionMode);

    // Look-ups; counts in LCM units. Null when nothing matches.
    const Score_rhythm_item* findItem(std::uint32_t count, std::uint32_t graceNum, std::uint8_t voice) const;
    const Score_rhythm_item* findItemByKey(std::uint32_t objnum) const;
    const Score_rhythm_item* findGraceItem(std::uint32_t count, std::uint8_t voice) const;
    const Score_rhythm_item* findOtherVoiceItem(std::uint32_t count, std::uint8_t voice) const;
    std::uint32_t voiceItemCount(std::uint8_t voice) const;
    // Notes at the count and grace number on the table's staff (cross-staff notes included).
    std::uint32_t noteCountAt(std::uint32_t count, std::uint32_t graceNum) const;
    std::int32_t accidentalWidthAt(std::uint32_t count, std::uint32_t graceNum) const;
    std::int32_t highestTop() const;
    std::int32_t lowestTop() const;
    // As highestTop and lowestTop over the note items sounding in [start, end).
    std::int32_t highestTopDuring(std::uint32_t start, std::uint32_t end) const;
    std::int32_t lowestTopDuring(std::uint32_t start, std::uint32_t end) const;
    std::int32_t highestNeighbourNote(std::uint32_t count, std::uint8_t voice) const;
    std::int32_t lowestNeighbourNote(std::uint32_t count, std::uint8_t voice) const;
    // The lowest bottom and highest top (staff degrees) of the columns of the
    // other voices' notes on the table's staff sounding in [start, end);
    // false when none sounds.
    bool otherVoicesSpanDuring(std::uint32_t start, std::uint32_t end, std::uint8_t voice, std::int32_t& bottom,
                               std::int32_t& top) const;
    // The lowest and highest place (staff degrees) of the heads of the voices
    // numbered below `voice` (those above it on the staff) or, with `later`
    // set, of those numbered above it, sounding in [start, end); false when
    // none sounds.
    bool voicesHeadsDuring(std::uint32_t start, std::uint32_t end, std::uint8_t voice, bool later, std::int32_t& bottom,
                           std::int32_t& top) const;
    // Logs every item in category 4.
    void dump() const;

    // The "Tab strings" the build normalized for an item: one element per
    // note, 0 for a note without a string.
    static std::vector<std::uint8_t> tabStringsOf(const Score_rhythm_item& item);

    std::vector<Score_rhythm_item> m_items;
    bool m_timesig_known = false;
    Score_timesig m_timesig;
    bool m_overflow_allowed = false;
    bool m_tab_staff = false;
    bool m_tab_stems_above = false;
    std::uint32_t m_center_line_stem = ENUM_FORCED_STEM_STEM_DOWN;
    std::uint32_t m_part_id = 0;
    std::uint8_t m_staff_num = 1;
    // The measure's "Extended measure" flag, given by the paste-up; build
    // leaves it alone.
    bool m_extended_measure = false;
    std::uint32_t m_note_item_count = 0;
    std::uint32_t m_rest_item_count = 0;
    std::map<std::uint8_t, bool> m_voices_filled;
    // The measure's ties that name a side ("Tie side"): objnum, above.
    std::vector<std::pair<std::uint32_t, bool>> m_tie_sides;

private:
    // Steps of build.
    void clearItems();
    // An item that ends past the measure's length overflows unless that is
    // allowed; one that ends on it fills its voice.
    void markMeasureFill(Score_rhythm_item& item, std::uint32_t lcm);
    bool hasNoteOnStaff() const;
    // The last steps of resolveItems (score_rhythm_beams.cpp): tuplet states,
    // then beam groups and their stems.
    void resolveTuplets(std::uint8_t highestVoice);
    void resolveBeams(const Score_part& part, std::uint8_t dataStaff, std::uint8_t highestVoice);
};

// The tables of a measure entry, one per staff: a vector of tables whose
// elements may be tables the layout's rhythm cache keeps, shared rather than
// copied. A shared table reads as the kept one; a mutable access to it
// (operator[], at, front, back, a mutable iteration) gives the entry its own
// copy first, so a kept table never changes. A copy of the container holds
// copies of its own tables and shares the kept ones. Element references stay
// valid until the element is removed or its slot is shared anew; one taken
// for a change is not used once its table is handed out by shared().
class Score_rhythm_tables {
public:
    template <typename Table, typename Tables>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Score_rhythm_table;
        using difference_type = std::ptrdiff_t;
        using pointer = Table*;
        using reference = Table&;

        Iterator() = default;
        Iterator(Tables* tables, std::size_t index) : m_tables(tables), m_index(index) {}
        reference operator*() const { return (*m_tables)[m_index]; }
        pointer operator->() const { return &(*m_tables)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        Tables* m_tables = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = Iterator<Score_rhythm_table, Score_rhythm_tables>;
    using const_iterator = Iterator<const Score_rhythm_table, const Score_rhythm_tables>;

    Score_rhythm_tables() = default;
    Score_rhythm_tables(const Score_rhythm_tables& other);
    Score_rhythm_tables& operator=(const Score_rhythm_tables& other);
    Score_rhythm_tables(Score_rhythm_tables&&) noexcept = default;
    Score_rhythm_tables& operator=(Score_rhythm_tables&&) noexcept = default;

    std::size_t size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    void clear() { m_slots.clear(); }
    // New elements are empty tables.
    void resize(std::size_t count) { m_slots.resize(count); }
    void reserve(std::size_t count) { m_slots.reserve(count); }
    void push_back(const Score_rhythm_table& table);
    void push_back(Score_rhythm_table&& table);

    const Score_rhythm_table& operator[](std::size_t index) const
    {
        const Slot& slot = m_slots[index];
        return slot.m_table != nullptr ? *slot.m_table : emptyTable();
    }
    Score_rhythm_table& operator[](std::size_t index) { return own(index); }
    const Score_rhythm_table& at(std::size_t index) const { return (*this)[checked(index)]; }
    Score_rhythm_table& at(std::size_t index) { return own(checked(index)); }
    const Score_rhythm_table& front() const { return (*this)[0]; }
    Score_rhythm_table& front() { return own(0); }
    const Score_rhythm_table& back() const { return (*this)[m_slots.size() - 1]; }
    Score_rhythm_table& back() { return own(m_slots.size() - 1); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_slots.size()); }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_slots.size()); }

    // The element becomes the kept table itself.
    void share(std::size_t index, std::shared_ptr<const Score_rhythm_table> table);
    // The element's table, made shareable: the element's own table, from
    // now on shared with whoever keeps the pointer (and copied before a
    // mutable access changes it).
    std::shared_ptr<const Score_rhythm_table> shared(std::size_t index);

private:
    // A null table is an empty one. m_own: the table belongs to this
    // container alone (made by it, never handed out).
    struct Slot {
        std::shared_ptr<const Score_rhythm_table> m_table;
        bool m_own = false;
    };

    static const Score_rhythm_table& emptyTable();
    std::size_t checked(std::size_t index) const;
    Score_rhythm_table& own(std::size_t index);

    std::vector<Slot> m_slots;
};

struct Score_rhythm_measure {
    Score_rhythm_tables m_tables;
    std::uint32_t m_marker = 0;
    std::uint32_t m_value1 = 0;
    std::uint32_t m_value2 = 0;

    const Score_rhythm_item* findItem(std::uint32_t partId, std::uint8_t staffNum, const Score_pos& pos,
                                      std::uint8_t voice) const;
    const Score_rhythm_item* findGraceItem(std::uint32_t partId, std::uint8_t staffNum, const Score_pos& pos,
                                           std::uint8_t voice) const;
};

struct Score_rhythm_index {
    std::vector<Score_rhythm_measure> m_measures;

    const Score_rhythm_item* findItem(std::uint32_t partId, std::uint8_t staffNum, const Score_pos& pos,
                                      std::uint8_t voice) const;
    const Score_rhythm_item* findGraceItem(std::uint32_t partId, std::uint8_t staffNum, const Score_pos& pos,
                                           std::uint8_t voice) const;
};
