#pragma once
// Score_con_tie: the tie of one note head to the head of the same pitch in
// the next note of its voice, drawn as a filled crescent level with its
// start. The tie names its notes by object number and head index and finds
// them again in the system whenever it is drawn; a tie across a system break
// is made once in each system with the missing end left 0. No drag handles.
// Caller's thread.

#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"

#include <cstdint>
#include <vector>

class Canvas_output;
struct Score_attach_request;
struct Score_sys_staff;

// The crescent of a tie, or of a tie technique's arc: both ends at y0,
// page units, y upward.
struct Score_tie_arc {
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    // x of the two control points (20 % and 80 % of the way).
    float cx1 = 0.0f;
    float cx2 = 0.0f;
    // Heights of the outer and inner edge at the control points.
    float outer_y = 0.0f;
    float inner_y = 0.0f;
    // Staff spaces.
    float height = 0.0f;
    float thickness = 0.0f;
};

// The arc from x0 to x1 at y0 on a staff of space spc; space_size is the
// layout's staff space, which measures the length. Above curves upward.
Score_tie_arc tieArc(float x0, float x1, float y0, bool above, float spc, float space_size);
// The outer edge flattened into points, the first included.
void appendTieArcOutline(const Score_tie_arc& arc, std::vector<TPoint>& points);
// Fills and strokes the crescent; in pick mode as element 1, wider.
void paintTieArc(Canvas_output& canvas, const Score_tie_arc& arc);
// The placed note of objnum on the connector's staff, with ctx moved to its
// frame, box and staff index; null for objnum 0 or a note not in the system.
Score_object* findPlacedNote(Score_pasteup_ctx& ctx, const Score_connector& connector, std::int32_t objnum);

class Score_con_tie : public Score_connector {
public:
    // Kept for the archive; nothing reads it.
    std::int16_t m_attached_pitch = 0;
    std::uint8_t m_attached_voice = 1;
    // 0: the tie comes from an earlier system.
    std::int32_t m_objnum_start = 0;
    // 0: no end note in this system.
    std::int32_t m_objnum_end = 0;
    // Head indexes within the chords (1000 + the note's index).
    std::int16_t m_objsub_start = 1000;
    std::int16_t m_objsub_end = 1000;
    bool m_start_part_of_cluster = false;
    bool m_end_part_of_cluster = false;
    bool m_top_pitch = false;
    bool m_bottom_pitch = false;
    // Without an end note: the measure is full, run to its end.
    bool m_tie_to_end = false;
    bool m_is_cues = false;
    bool m_is_tacet = false;

    Score_con_tie() = default;
    ~Score_con_tie() override;

    Score_connector* clone() const override;
    bool isCues() const override;
    bool isTacet() const override;
    std::int32_t voice() const override;
    bool isTie() const override;
    const char* typeName() const override;
    // Takes the level, and the side from the anchored note's stem.
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The arc as draw paints it; false (logged) when neither note is in the
    // system. Moves ctx to the notes' frames.
    bool arc(Score_pasteup_ctx& ctx, Score_tie_arc& result) const;

private:
    Score_con_tie(const Score_con_tie&) = default;
    // Ends over or under the heads of two notes that stand too close for a
    // tie beside them, at least the shortest tie apart.
    void fitBetweenCloseNotes(Score_pasteup_ctx& ctx, Score_object& start, Score_object& end,
                              const Score_attach_request& beside, const Score_sys_staff& staff, float& x0, float& y0,
                              float& x1) const;
};
