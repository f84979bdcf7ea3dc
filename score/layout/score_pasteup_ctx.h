#pragma once
// Score_pasteup_ctx: the placement context handed to score objects and
// connectors while they are processed, drawn, hit-tested or dragged. A new
// context is all zero, none or empty. Caller's thread.

#include <cstdint>
#include <vector>

class Canvas_output;
class Score_layout;
class Score_part;
struct Score_system;
struct Score_frame;
struct Score_box;
struct Score_sys_staff;
struct Score_measure_record;
struct Score_edit_record;
class Score_system_time_memo;

struct Score_pasteup_ctx {
    // None: nothing is snapped to device pixels.
    Canvas_output* m_canvas = nullptr;
    Score_layout* m_layout = nullptr;
    Score_system* m_system = nullptr;
    Score_frame* m_frame = nullptr;
    Score_box* m_box = nullptr;
    std::uint32_t m_staff_idx = 0;
    // The staff's part draws on a staff pair (a grand staff).
    bool m_pair = false;
    // System indexes of the part's staff 1 and 2; the staff itself twice
    // without a pair.
    std::int32_t m_pair_staff_idx[2] = {0, 0};
    const Score_sys_staff* m_pair_staff[2] = {nullptr, nullptr};
    // Snapped centres of the two pair staves.
    float m_pair_center[2] = {0.0f, 0.0f};
    // During the paste-up of a box: its measure record (rhythm table, clef in
    // force, transposition key).
    const Score_measure_record* m_measure = nullptr;
    // In the views: the editing state's record of the item being edited.
    const Score_edit_record* m_edit_record = nullptr;
    Score_part* m_part = nullptr;
    std::int16_t m_staff_num = 0;
    // The object is built from the metapart's packets.
    bool m_from_meta = false;
    // While the system's frames stand still (a pass that measures boxes):
    // answers of the system's time and x maps kept for the pass; null
    // otherwise.
    Score_system_time_memo* m_time_memo = nullptr;
    // Objsub values of the current object that are selected (1: all of it).
    std::vector<std::uint16_t> m_selected_ids;
};

// The context's staff record; a reset staff (scaling 1, space 0) when the
// context has no system or the index lies outside it.
const Score_sys_staff& contextStaff(const Score_pasteup_ctx& ctx);

// The (part id, staff number) key of the context's part and staff, as
// Score_connector::staffKey builds it; part id 0 without a part.
std::uint64_t contextStaffKey(const Score_pasteup_ctx& ctx);
