#pragma once
// Score_con_event: one MIDI message of a part's sequence on a sequence
// staff: a thin stroke standing one staff space above the top line, as tall
// as the message's value, coloured by controller; selected, it shows its
// label under it. Dragging it sideways moves the message in time. Caller's
// thread.

#include "score/layout/score_connector.h"
#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <memory>

class Score_layout;
class Score_part;
struct Score_seq_item;
struct Score_sys_staff;

// A plain colour, each channel 0..1.
struct TColor {
    float m_val_r = 0.0f;
    float m_val_g = 0.0f;
    float m_val_b = 0.0f;
    float m_alpha = 1.0f;
    bool operator==(const TColor&) const = default;
};

class Score_con_event : public Score_connector {
public:
    // The message's value over its range, 0..1.
    float m_amount = 0.0f;
    TPosition_tween m_pos_tween;
    ustring m_text;
    // Opaque black stands for the "Sequence event" element colour.
    TColor m_screen_color;

    Score_con_event() = default;
    ~Score_con_event() override;

    // The stroke of a MIDI item on a sequence staff of the system; null when
    // its time lies outside the system's range (the stop time excluded) or
    // has no score position.
    static std::unique_ptr<Score_con_event> create(Score_document& document, const Score_part& part,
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
    Score_con_event(const Score_con_event&) = default;
};
