#pragma once
// Score_sys_staff: the layout record of one staff. A part keeps one per
// staff, filled by its staff set-up scan from the "Staff control" packets;
// the systems of a layout hold records of the same type for the staves they
// place. This holds what the score model reads and sets; the layout adds its
// geometry. A plain value; used on the thread that owns the document.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"

#include <cstdint>

// "Staff type" codes.
inline constexpr std::int32_t kStaffTypeStandard = ENUM_STAFF_TYPE_STANDARD;
inline constexpr std::int32_t kStaffTypeRhythm = ENUM_STAFF_TYPE_RHYTHM;
inline constexpr std::int32_t kStaffTypeTablature = ENUM_STAFF_TYPE_TABLATURE;
inline constexpr std::int32_t kStaffTypePercussion = ENUM_STAFF_TYPE_PERCUSSION;
inline constexpr std::int32_t kStaffTypeDrumSet = ENUM_STAFF_TYPE_DRUM_SET;

// "Center line stem" codes.
inline constexpr std::int32_t kCenterLineStemNone = ENUM_FORCED_STEM_STEM_NONE;
inline constexpr std::int32_t kCenterLineStemUp = ENUM_FORCED_STEM_STEM_UP;
inline constexpr std::int32_t kCenterLineStemDown = ENUM_FORCED_STEM_STEM_DOWN;

// "Tab stems" codes.
inline constexpr std::int32_t kTabStemsNone = ENUM_TAB_STEMS_NONE;
inline constexpr std::int32_t kTabStemsAbove = ENUM_TAB_STEMS_ABOVE;
inline constexpr std::int32_t kTabStemsBelow = ENUM_TAB_STEMS_BELOW;

inline constexpr std::int32_t kDefaultStaffLines = 5;

struct Score_sys_staff {
    std::uint32_t m_part_id = 0;
    std::uint8_t m_staff_num = 0;
    // The part staff whose packets the staff shows; 1 for a tablature staff.
    std::uint8_t m_data_staff_num = 0;
    // The part has two data staves; this is the first / second of them.
    bool m_two_data_staffs = false;
    bool m_first_of_pair = false;
    bool m_second_of_pair = false;
    std::int32_t m_staff_type = kStaffTypeStandard;
    // A one-staff part whose only staff is tablature.
    bool m_staff_tab_only = false;
    // A notation staff beside the part's tablature staff.
    bool m_tab_parallel = false;
    bool m_is_sequence = false;
    bool m_show_circles_in_tab = false;
    std::int32_t m_part_staff_count = 1;
    std::int32_t m_data_staff_count = 1;
    std::int32_t m_voice_stem_mode = ENUM_VOICE_STEM_MODE_JOINED_STEMS;
    bool m_no_beaming = false;
    std::uint16_t m_bracket_group = 0;
    std::uint16_t m_brace_group = 0;
    std::uint16_t m_barline_group = 0;
    std::int32_t m_tab_stems = kTabStemsNone;
    std::int32_t m_center_line_stem = kCenterLineStemDown;
    std::int32_t m_staffline_count = kDefaultStaffLines;
    // Outer lines and barline extents, in line distances from the middle line.
    float m_top_staffline = 2.0f;
    float m_bottom_staffline = -2.0f;
    float m_barline_above = 2.0f;
    float m_barline_below = -2.0f;

    // Back to the defaults: staff and data staff 0, a standard staff.
    void reset();
    // Outer lines at +-(n - 1) / 2; a staff of one or two lines gets barlines
    // one line beyond them.
    void setLineCount(std::int32_t lines);
    // "Staff", "Staff type", "Number of staff lines", "Center line stem"
    // (without one: up on a one-line staff, else down), the groups, "Voice
    // stem mode", "No beaming", "Tab stems" and "Show circles in tab"; a
    // tablature staff shows data staff 1, any other staff its own.
    void readStaffControl(const Core_packet& packet);

    bool isTablature() const { return m_staff_type == kStaffTypeTablature; }
};
