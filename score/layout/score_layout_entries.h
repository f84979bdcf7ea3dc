#pragma once
// The small entries a layout keeps beside its records: the staff titles it
// measures, the chord diagrams its page summaries show, and the drag handles
// a selected connector drew last. Plain values; caller's thread.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

// "Style ID" of every staff title.
inline constexpr std::uint32_t kStaffTitleStyle = ENUM_STYLE_ID_STAFF_TITLES;

// A part's name or abbreviation, or the text of a "Staff title" packet.
struct Score_staff_title {
    ustring m_text;
    // The parts the title stands for.
    std::vector<std::int32_t> m_parts;
    // "Show on system": 1 All, 2 First, 3 Skip first; 0 for a part's entries.
    std::uint32_t m_show_on_system = 0;
    std::uint32_t m_style_id = kStaffTitleStyle;
    // In the style's font; 0 until measured.
    float m_width = 0.0f;
    bool m_abbreviation = false;
    // Set for a "Staff title" packet's entry, which names a group of parts
    // beside their own names; m_abbr_text is its "Title abbr", shown on
    // systems that show abbreviations.
    bool m_group = false;
    ustring m_abbr_text;
};

// A chord symbol whose diagram the page summary shows.
struct Score_chord_diagram {
    std::int32_t m_part_id = 0;
    std::uint32_t m_score_objnum = 0;
    // The measure the chord symbol stands in.
    std::uint32_t m_marker = 0;
    std::uint32_t m_specific_count = 0;
    std::uint32_t m_specific_divis = 1;
    Core_packet m_packet;
};

// A handle of a selected connector: a drag that starts inside m_rect (x, y
// its lower-left corner) edits m_selection.
struct Score_drag_handle {
    Score_selection m_selection;
    TRect m_rect;
};
