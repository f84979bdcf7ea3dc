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
    // -3 for the video staff.
    std::int32_t m_part_id = 0;
    std::uint8_t m_staff_num = 0;
    // The part staff whose packets the staff shows; 1 for a tablature staff.
    std::uint8_t m_data_staff_num = 0;
    // The part's staves draw on two or more data staves (a grand staff); this
    // is staff 1 / staff 2 of such a part.
    bool m_part_has_pair = false;
    bool m_is_pair_first = false;
    bool m_is_pair_second = false;
    std::int32_t m_staff_type = kStaffTypeStandard;
    // A one-staff part whose only staff is tablature.
    bool m_staff_tab_only = false;
    // A notation staff beside the part's tablature staff.
    bool m_tab_parallel = false;
    bool m_show_circles_in_tab = false;
    bool m_is_sequence = false;
    std::int32_t m_staffline_count = kDefaultStaffLines;
    std::int32_t m_staff_count = 1;
    std::int32_t m_data_staff_count = 1;
    float m_scaling = 1.0f;
    // Page units: the staff space, the tablature line space, the distance
    // between two staff lines.
    float m_spc = 0.0f;
    float m_tab_spc = 0.0f;
    float m_line_spc = 0.0f;
    // Staff centre relative to the system's top (negative: below it), and
    // absolute.
    float m_rel_center = 0.0f;
    float m_center = 0.0f;
    float m_saved_center = 0.0f;
    float m_continuous_shift = 0.0f;
    bool m_has_user_fixed_top_padding = false;
    // Staff spaces.
    float m_user_fixed_top_padding = 0.0f;
    // Outer lines, barline extents and minimum room, in staff spaces from the
    // centre.
    float m_top_staffline = 2.0f;
    float m_bottom_staffline = -2.0f;
    float m_barline_above = 2.0f;
    float m_barline_below = -2.0f;
    float m_min_spaces_above = 0.0f;
    float m_min_spaces_below = 0.0f;
    std::int32_t m_voice_stem_mode = ENUM_VOICE_STEM_MODE_JOINED_STEMS;
    std::int32_t m_center_line_stem = kCenterLineStemDown;
    bool m_no_beaming = false;
    std::int16_t m_brace_group = 0;
    std::int16_t m_bracket_group = 0;
    std::int16_t m_barline_group = 0;
    std::int16_t m_tempo_group = 0;
    std::int32_t m_tab_stems = kTabStemsNone;
    std::int32_t m_num_tab_strings = 0;
    std::int32_t m_active_items = 0;
    bool m_is_trigger_staff = false;
    bool m_is_video_staff = false;
    bool m_cannot_be_hidden = false;
    // Not shown: queries skip it and the geometry gives it no room.
    bool m_is_hidden = false;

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
