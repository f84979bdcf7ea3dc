#pragma once
// Score_con_ending: the bracket of a repeat ending over a system: a line a
// few spaces above the first shown staff with downward hooks at its ends and
// the ending's numbers. Built from one region of the repeat-ending list for
// the system's first shown staff; system-wide. Dragged vertically only, the
// drag writing "Staff distance" into the drag's edited packet. Caller's
// thread.

#include "score/layout/score_connector.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>

class Score_layout;
struct Score_sys_staff;

class Score_con_ending : public Score_connector {
public:
    // The region's start and end were one position: the bracket covers that
    // measure, stays open on the right and shows the number of repeats.
    bool m_ending_end = false;
    bool m_starts_in_system = false;
    // No left hook and no text in this system.
    bool m_extends_before_system = false;
    // No right hook in this system.
    bool m_extends_after_system = false;
    ustring m_ending_text;
    // Staff spaces above the top staff line; build sets 4.
    float m_staff_dis = 0.0f;
    // 1 when the packet or a drag gave the distance.
    float m_fixed_staff_dis = 0.0f;
    // Page units; ignored while the distance is fixed.
    float m_adjust_y = 0.0f;

    Score_con_ending() = default;
    ~Score_con_ending() override;

    // Null when the system has no measure frame or a region position has a
    // divisor of 0 (logged). The document and the layout are not consulted.
    static std::unique_ptr<Score_con_ending> build(const Score_document& document, const Score_layout& layout,
                                                   const Score_system& system, const Score_sys_staff& staff,
                                                   const TRegion_pair& region);
    // The text of n repeats: "1., 2., ..." lists for a first ending, "n." for
    // an end ending.
    static ustring endingText(std::int32_t repeats, bool end_ending);

    Score_connector* clone() const override;
    bool isSystemWide() const override;
    // False for an end ending.
    bool marksPlaybackFlow() const override;
    void adjustY(float dy) override;
    void resetAdjustY() override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    // Runs dragpointDrag with the same arguments.
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag, std::uint32_t flags) override;

private:
    Score_con_ending(const Score_con_ending&) = default;
};
