#pragma once
// Score_con_beam: the beam lines that join the stems of a group of notes of
// one staff and voice, or the strokes between the two notes of a two-note
// tremolo. process decides the beam's heights (quarter staff spaces above
// the staff's centre line) and fixes the beamed chords' stem ends on it;
// draw paints the beam lines, secondary and partial beams, tremolo strokes,
// the stems and grace slashes, and the two handles. A drop stores a user
// angle and stem length in the drag's packet.
//
// Files: score_con_beam.cpp (slots, layout, drags), score_con_beam_draw.cpp.
// Caller's thread.

#include "score/layout/score_connector.h"

#include <cstdint>
#include <vector>

class Core_packet;
struct Score_sys_staff;

// The beam's parts as pick mode numbers them.
inline constexpr std::int32_t kBeamBodyId = 1;
inline constexpr std::int32_t kBeamStartHandleId = 3;
inline constexpr std::int32_t kBeamEndHandleId = 4;
// A tremolo beam is one block of this id and is never dragged.
inline constexpr std::int32_t kBeamTremoloId = 903;
// Kinds of the records that region collection lists: a stem, and the beam
// segments drawn at one note.
inline constexpr std::int32_t kBeamStemRecord = 904;
inline constexpr std::int32_t kBeamSegmentsRecord = 905;

// A secondary beam at one level of one note.
enum class Beam_segment : std::uint8_t { None, Full, PartialRight, PartialLeft };

// What the secondary-beam decision reads of a note.
struct Beam_note_facts {
    std::int32_t nflags = 0;
    // 2 the first note of a tuplet, 4 the last.
    std::int32_t tuplet_status = 1;
    std::int32_t beam_overrides = 0;
    // Divisor of the note's offset in the measure, reduced: the smaller, the
    // stronger the beat.
    std::uint32_t reduced_divisor = 1;
};

// The segment of level i (2 and more) at note n, after the previous note p
// and before the next q (either null when there is none). k is 1 + the
// full segments the previous handled note drew; drew_full_below tells
// whether n drew a full segment at a lower secondary level.
Beam_segment secondaryBeamSegment(std::int32_t level, std::int32_t k, const Beam_note_facts* p,
                                  const Beam_note_facts& n, const Beam_note_facts* q, bool drew_full_below);

class Score_con_beam : public Score_connector {
public:
    std::uint8_t m_voice = 0;
    // Fewest and most beams among the notes (or a tremolo's strokes).
    std::uint8_t m_common_level = 0;
    std::uint8_t m_max_level = 0;
    // Outer edge at the start and end stems, quarter spaces above the
    // centre line.
    float m_start_qspc = 0.0f;
    float m_end_qspc = 0.0f;
    bool m_is_small = false;
    bool m_is_grace = false;
    bool m_is_cues = false;
    bool m_is_tacet = false;
    bool m_is_trem = false;
    // Quarter spaces; live from a drag to the next process.
    float m_dragoff_start = 0.0f;
    float m_dragoff_end = 0.0f;
    // Attachment x of the end notes, relative to the start frame; written
    // by draw, read by the drop.
    float m_start_x = 0.0f;
    float m_end_x = 0.0f;
    // Arctangent of (rise in quarter spaces / run in page units).
    float m_beam_angle = 0.0f;
    // Head to outer edge: the head's y in spaces less the edge in quarter
    // spaces, as the drop measures it.
    float m_beam_stem_length = 0.0f;
    bool m_is_custom = false;
    // Degrees every stem keeps free beyond its tip for tremolo slashes.
    std::uint8_t m_tremolo_slash_deg = 0;
    // The beamed notes and rests, in score order.
    std::vector<Pos> m_conn_positions;

    Score_con_beam() = default;
    ~Score_con_beam() override;

    Score_connector* clone() const override;
    bool isCues() const override;
    bool isTacet() const override;
    std::int32_t voice() const override;
    bool isBeam() const override;
    const char* typeName() const override;
    // The layout step, then the drag offsets are cleared.
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    bool inkSpanX(Score_pasteup_ctx& ctx, float& left, float& right) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    // Writes "Beam angle", "Beam stem length" and "Beam side" into the
    // drag's edited packet.
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

    // The user beam of a "Beam" packet: its object number, and with both a
    // finite "Beam angle" and a finite "Beam stem length" a custom beam.
    void readUserBeam(const Core_packet& packet);
    // Heights, slope and stem ends; stops without change when an end note
    // is missing.
    void layoutBeam(Score_pasteup_ctx& ctx);

private:
    Score_con_beam(const Score_con_beam&) = default;

    // The anchor's object with ctx.m_frame set to its frame; dx is that
    // frame's x less the start frame's.
    Score_object* anchorObject(Score_pasteup_ctx& ctx, const Pos& anchor, float& dx) const;
    // The beam attachment x of a note, relative to its frame.
    float beamAttachX(Score_pasteup_ctx& ctx, Score_object& note, bool at_start) const;
    // Outer-edge height in quarter spaces at stem x, between the two end
    // stems (clamped to them).
    float heightAt(float x, float start_x, float end_x) const;
    // Moves the beam away from the heads until its lines clear every rest
    // the beamed span holds.
    void clearRests(Score_pasteup_ctx& ctx, float space, float stem_a, float stem_b);
};
