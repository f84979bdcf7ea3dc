#pragma once
// Score_con_tmnote: one note of a part's sequence on a sequence staff, shown
// as a thick bar from its start to its stop time at the staff degree of its
// pitch, tinted by its intensity, with its accidental, articulation and
// ledger lines. One connector per note and system the note overlaps.
// Dragging the bar sideways moves the note in time; up or down changes its
// pitch (on tablature, its string). Caller's thread.

#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>

class Score_layout;
class Score_part;
struct Score_seq_item;
struct Score_sys_staff;

// "Output element" codes of the sequence staves.
inline constexpr std::int32_t kElementSequenceAccidental = 10;
inline constexpr std::int32_t kElementSequenceTabNumber = 11;
inline constexpr std::int32_t kElementSequenceEvent = 12;
inline constexpr std::int32_t kElementSequenceStaffline = 13;
// "Glyph ID" codes that draw nothing before or above the bar.
inline constexpr std::int32_t kGlyphNone = 1;
inline constexpr std::int32_t kGlyphNatural = 48;
// Element ids a tablature note's string drag answers to.
inline constexpr std::int32_t kTmnoteStringIdFirst = 1000;
inline constexpr std::int32_t kTmnoteStringIdLast = 1249;

class Score_con_tmnote : public Score_connector {
public:
    // Staff degree of the displayed pitch (centre line 0, upward positive).
    std::int8_t m_staff_deg = 0;
    std::int32_t m_accid_glyph = kGlyphNone;
    // The note started before this system.
    bool m_is_midway = false;
    TPosition_tween m_start_tween;
    TPosition_tween m_stop_tween;
    // A time drag is under way: the bar stands at m_drag_pt.
    bool m_note_drag = false;
    TPoint m_drag_pt;
    // Shown as a fret number; create never sets it.
    bool m_in_tab = false;
    ustring m_tab_digits;
    // Still being recorded: its start equals its stop.
    bool m_recording_note = false;
    // Also the instrument map asked.
    std::uint8_t m_voice = 1;
    bool m_has_ledgers = false;
    std::int32_t m_artic_glyph = kGlyphNone;
    // 0..1.
    float m_intensity = 0.0f;

    Score_con_tmnote() = default;
    ~Score_con_tmnote() override;

    // The bar of a note item on a sequence staff of the system; null when the
    // item does not meet the system's time range or a time of it has no
    // score position.
    static std::unique_ptr<Score_con_tmnote> create(Score_document& document, const Score_part& part,
                                                    const Score_layout& layout, const Score_system& system,
                                                    const Score_sys_staff& staff, const Score_seq_item& item);

    Score_connector* clone() const override;
    bool isTimelineItem() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

private:
    Score_con_tmnote(const Score_con_tmnote&) = default;

    void timeDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag);
    void pitchDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag, float line_spc);
    void stringDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag, const Score_sys_staff& staff);
};
