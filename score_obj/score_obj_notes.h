#pragma once
// Score_obj_notes: the display object of one "Notes" packet on a staff that
// is not a tablature staff: a chord of one or more heads on one stem, in one
// voice, at one rhythmic position. process turns the packet, the measure's
// rhythm table and the glyph sets into sorted drawable items, the stem and
// flags, dots, head shifts, the articulation and the per-note sequence bars.
//
// Files: score_obj_notes.cpp (slots, processing), score_obj_notes_stems.cpp
// (stem extent, bounds, connector outlines, attach points),
// score_obj_notes_draw.cpp, score_obj_notes_drag.cpp.
// Lengths are page units unless a name says spaces or degrees (half line
// spacings from the middle line, upward positive). Caller's thread.

#include "score/layout/score_object.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

class Core_packet_view;
struct Canvas_glyph_define;
struct Score_sys_staff;
struct Score_draw_opts;

// The bits of TNoteobj_info::flags.
enum class Notes_flag : std::uint8_t {
    HasStem = 0,
    StemUp = 1,
    StemHidden = 2,
    ArticAbove = 3,
    // The chord's column moves right by 0.6875 (ShiftSecond) or 1.1
    // (ShiftUnison) head widths.
    ShiftSecond = 4,
    ShiftUnison = 5,
    // Accidentals and arpeggio 5 quarter spaces further left.
    AccidentalsPushed = 6,
    // Carried and archived only.
    RhythmSpare = 7,
    StemLengthGiven = 8,
    Beamed = 9,
    CrossStaff = 10,
    Cue = 11,
    Grace = 12,
    Tacet = 13,
    GraceSlash = 14,
    OverTimesig = 15,
    FromTimeline = 16,
    ShowAsRhythm = 17,
    BeamStemUp = 18,
    RevealedArtic = 19,
};

struct TNoteobj_info {
    // 0 one voice (stem computed); 1..3 lower layers, 4..6 upper layers.
    std::uint8_t rank = 0;
    std::uint8_t voice = 1;
    std::uint8_t nflags = 0;
    // Stem length of a beamed chord, in half line spacings.
    std::uint8_t stem_fill = 0;
    std::uint8_t dots = 0;
    // Index in m_items of the item with the largest "X to right".
    std::uint8_t widest_idx = 0;
    std::uint8_t artic_place = 0;
    std::uint8_t arpeggio = 0;
    // Quarter staff spaces left of the chord.
    std::int8_t arpeggio_shift = 0;
    std::uint8_t tuplet_status = 0;
    std::uint8_t tremolo_type = 0;
    std::uint8_t tremolo_number = 0;
    std::int8_t beam_overrides = 0;
    // Staff spaces.
    float artic_horizontal_offset = 0.0f;
    float artic_vertical_offset = 0.0f;
    // Notes_flag bits; 20 used.
    std::uint32_t flags = 0;

    bool has(Notes_flag flag) const { return (flags >> static_cast<unsigned>(flag)) & 1u; }
    void set(Notes_flag flag, bool on)
    {
        const std::uint32_t bit = 1u << static_cast<unsigned>(flag);
        flags = on ? flags | bit : flags & ~bit;
    }
    bool operator==(const TNoteobj_info&) const = default;
};

// Item types.
inline constexpr std::uint8_t kNoteItemHead = 1;
inline constexpr std::uint8_t kNoteItemAccidental = 2;
inline constexpr std::uint8_t kNoteItemArticulation = 4;
inline constexpr std::uint8_t kNoteItemGhostParens = 6;

struct TNoteobj_item {
    std::uint16_t objsub = 0;
    std::uint8_t glyph_id = 0;
    std::int32_t staffidx = 0;
    std::int8_t staffdeg = 0;
    // Heads: the degree of their dots.
    std::int8_t dotdeg = 0;
    // Accidentals: quarter staff spaces left of the head.
    std::int8_t sideshift = 0;
    bool is_headshift = false;
    bool has_ledgers = false;
    std::uint8_t item_type = 0;
    // On the other staff of a cross-staff pair; not archived.
    bool cross_staff = false;

    bool operator==(const TNoteobj_item&) const = default;
};

struct TNoteseq_item {
    std::uint16_t objsub = 0;
    std::int32_t staffidx = 0;
    std::int8_t staffdeg = 0;
    // Velocity 0..1; -1 when the chord has none.
    float intensity = -1.0f;
    Score_pos start_pos;
    Score_pos stop_pos;
    // Performed minus notated, seconds.
    double start_delta = 0.0;
    double stop_delta = 0.0;
};

class Score_obj_notes : public Score_object {
public:
    Score_obj_notes() = default;
    ~Score_obj_notes() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    std::int32_t objectKind() const override;
    bool isNoteObject() const override;
    bool isGrace() const override;
    bool isCue() const override;
    bool isTacet() const override;
    bool hasGraceSlash() const override;
    bool isPartTm() const override;
    bool isStemUp() const override;
    bool hasStem() const override;
    std::int32_t noteRank() const override;
    std::int32_t voice() const override;
    std::int32_t tupletStatus() const override;
    std::int32_t flagCount() const override;
    std::int32_t stemEndDegree(Score_pasteup_ctx& ctx, bool cross_staff) const override;
    std::int32_t beamOverrides() const override;
    std::int32_t tremoloType() const override;
    std::int32_t tremoloNumber() const override;
    float stemX(Score_pasteup_ctx& ctx) const override;
    float stemBaseY(Score_pasteup_ctx& ctx) const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    // process from a view of the packet that the caller made for its own
    // reads: the same chord, without a second walk of the packet. With
    // vertical, true when it holds what getVerticalBounds answers in the same
    // context right after (the spacing measured those heights); false when
    // the chord was left unfinished, vertical untouched.
    bool processPacket(Score_pasteup_ctx& ctx, const Core_packet_view& packet, TPosition_info& position,
                       TBounds* vertical = nullptr);
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void getFullBounds(Score_pasteup_ctx& ctx, TBounds& bounds) override;
    void getVerticalBounds(Score_pasteup_ctx& ctx, TBounds& bounds) override;
    bool fullBoundsFrom(Score_pasteup_ctx& ctx, const TBounds& bounds, TBounds& full) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;
    bool connectorBounds(Score_pasteup_ctx& ctx, TBounds& outline, TBounds& stem_box, std::int32_t level) override;
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;

    // Stem start and end in staff spaces from the middle line; with
    // cross_aware, heads on the other staff of a pair are left out, and a
    // part of a chord across the pair that does not hold the stem's end
    // runs to the other part's nearest note.
    void stemExtent(Score_pasteup_ctx& ctx, float& start, float& end, bool cross_aware) const;
    // Whether the chord draws its flags: unbeamed, with a shown stem of its
    // own length. A chord across a grand staff draws them once, from the
    // part that holds the stem's end.
    bool drawsFlags(Score_pasteup_ctx& ctx) const;
    // Off a staff pair, or for a chord on one staff, always; for a chord
    // across the pair, whether this staff's part draws the stem's far end.
    bool holdsStemEnd(const Score_pasteup_ctx& ctx) const;
    // Top and bottom degree of the arpeggio sign.
    void arpeggioRange(Score_pasteup_ctx& ctx, std::int32_t& top, std::int32_t& bottom) const;
    // The beam has fixed the stem end (staff spaces): the articulation moves
    // clear of it.
    void placeArticulationsForBeam(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, float stem_end);
    // A beam ends the chord's stem at height (staff spaces above the
    // centre line); the beam draws that stem, the chord keeps its
    // articulation clear of it.
    void setStemEnd(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, float height);

    TNoteobj_info m_info;
    // Sorted by staff index, then degree.
    std::vector<TNoteobj_item> m_items;
    std::vector<TNoteseq_item> m_seq_items;
    // The rhythm item's notes; not archived.
    std::vector<Score_rhythm_note> m_notes;
    // Per note: outside the instrument's range; empty when no note is.
    std::vector<bool> m_out_of_range;

    // Helpers the object's files share (score_obj_notes_stems.cpp).
    bool isSmall() const { return m_info.has(Notes_flag::Cue) || m_info.has(Notes_flag::Grace); }
    // The stem is up, or the chord has a breve or whole head.
    bool isUpSide() const;
    bool hasWideHead() const;
    const TNoteobj_item* firstHead() const;
    const TNoteobj_item* lastHead() const;
    bool anyCrossHead() const;
    bool followsItsBeam() const;
    bool anyHeadShifted() const;
    const Canvas_glyph_define& glyphOf(Score_pasteup_ctx& ctx, std::int32_t glyph_id) const;
    std::int32_t accidentalsReach(Score_pasteup_ctx& ctx, float scaling, float space) const;
    // x of the chord's column: the frame's x of m_rh_count with the chord's
    // suborder; 0 without a frame.
    float columnX(Score_pasteup_ctx& ctx) const;
    std::int16_t suborder() const;
    // The widest item's "X to right" (unscaled).
    float widestXToRight(Score_pasteup_ctx& ctx) const;
    // The degree of an item converted to the context's staff.
    float degreeOnStaff(Score_pasteup_ctx& ctx, const TNoteobj_item& item) const;

protected:
    Score_obj_notes(const Score_obj_notes&) = default;

private:
    // Steps of process (score_obj_notes.cpp).
    // Dots, flags and the stem from the notated duration; the head glyph out.
    void chooseHead(std::uint32_t count, std::uint32_t divis, std::uint32_t beam_mode, std::int32_t& head_glyph);
    void buildItems(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, std::uint8_t packet_staff,
                    std::int8_t clef_offset, std::int32_t head_glyph);
    void decideStem(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, const Core_packet_view& packet);
    // A forced stem gives the chord a layer's rank even when its voice is
    // alone on the staff in the measure.
    bool forcedInLoneVoice(Score_pasteup_ctx& ctx) const;
    void markHeadShifts(Score_pasteup_ctx& ctx);
    std::int32_t accidentalSpacing(Score_pasteup_ctx& ctx);
    void placeDots();
    void addArticulation(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, const Core_packet_view& packet);
    void placeArticulation(const Score_sys_staff& staff, TNoteobj_item& item, std::int32_t low,
                           std::int32_t high) const;
    void sortItems();
    // Lowest and highest head degree (unchanged without heads).
    void headRange(std::int32_t& low, std::int32_t& high) const;
    void findWidest(Score_pasteup_ctx& ctx);
    // The chord's bounds relative to its column go to vertical too, where
    // they are measured (true then).
    bool fillPosition(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, TPosition_info& position,
                      TBounds* vertical);
    void addSequenceItems(Score_pasteup_ctx& ctx, const Score_rhythm_item& item);
    // A tie's x at a head (score_obj_notes_stems.cpp).
    float tieX(const Score_attach_request& request, float xr, float xc, float x0, float S, float L) const;
    // How far a displaced head moves its tie's end (page units, rightward).
    float displacedHeadTieShift(Score_pasteup_ctx& ctx, const TNoteobj_item& item, bool at_start) const;
    // The sequence view's bars widen bounds (score_obj_notes_stems.cpp).
    void addSequenceBarBounds(Score_pasteup_ctx& ctx, TBounds& bounds) const;
    // Velocity-coloured bars of the sequence view (score_obj_notes_draw.cpp).
    void drawSequenceBars(Score_pasteup_ctx& ctx, const Score_draw_opts& options, bool identity);
    // Drags (score_obj_notes_drag.cpp).
    void pitchDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag);
    void articulationDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag);
    void sequenceBarDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag);
};
