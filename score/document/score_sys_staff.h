#pragma once
// Score_sys_staff: the layout record of one staff. A part keeps one per
// staff, read from its "Staff control" packets; the systems of a layout hold
// records of the same type for the staves they place. Line geometry is in
// staff spaces from the centre line, y growing upward. A plain value; used on
// the caller's thread.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"

#include <cstdint>
#include <utility>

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

// Lines of a standard, rhythm or drum-set staff.
inline constexpr std::int32_t kDefaultStaffLines = 5;

// Room above and below a staff of fewer than two lines, in staff spaces.
inline constexpr float kMinSpacesShortStaff = 3.0f;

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
    // A "Staff type" code; 0 until read.
    std::int32_t m_staff_type = 0;
    // A one-staff part whose only staff is tablature.
    bool m_staff_tab_only = false;
    // A notation staff beside the part's tablature staff.
    bool m_tab_parallel = false;
    bool m_show_circles_in_tab = false;
    bool m_is_sequence = false;
    std::int32_t m_staffline_count = 0;
    std::int32_t m_staff_count = 0;
    std::int32_t m_data_staff_count = 0;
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
    float m_top_staffline = 0.0f;
    float m_bottom_staffline = 0.0f;
    float m_barline_above = 0.0f;
    float m_barline_below = 0.0f;
    float m_min_spaces_above = kMinSpacesShortStaff;
    float m_min_spaces_below = kMinSpacesShortStaff;
    std::int32_t m_voice_stem_mode = ENUM_VOICE_STEM_MODE_SEPARATE_PER_MEASURE;
    std::int32_t m_center_line_stem = kCenterLineStemNone;
    bool m_no_beaming = false;
    std::int16_t m_brace_group = 0;
    std::int16_t m_bracket_group = 0;
    std::int16_t m_barline_group = 0;
    std::int16_t m_tempo_group = 0;
    // Ours ("Sub-bracket group", "Outer brace group"): a thinner bracket
    // inside the bracket group, and a brace over more staves than the staff's
    // own brace; 0 for none, as in files without them.
    std::int16_t m_sub_bracket_group = 0;
    std::int16_t m_outer_brace_group = 0;
    // Ours ("Mensurstrich group"): the staves of the group show their
    // barlines only in the gaps between them; 0 for none.
    std::int16_t m_mensurstrich_group = 0;
    std::int32_t m_tab_stems = kTabStemsNone;
    std::int32_t m_num_tab_strings = 0;
    std::int32_t m_active_items = 0;
    bool m_is_trigger_staff = false;
    bool m_is_video_staff = false;
    bool m_cannot_be_hidden = false;
    // Not shown: queries skip it and the geometry gives it no room.
    bool m_is_hidden = false;

    // A new record: every member 0 or false except m_scaling 1, voice stems
    // separate per measure, no centre-line or tablature stems, and the line
    // geometry of no lines.
    Score_sys_staff() = default;

    // A new record of a standard staff (the part's staff set-up starts each
    // record from it).
    void reset();
    // The count and, from it, the outer lines at +-(n - 1) / 2, barlines one
    // space beyond them on a staff of one or two lines, and the least room
    // above and below. A negative count counts as 0.
    void setLineCount(std::int32_t lines);
    // The settings of a "Staff control" packet: staff type, the tuning's
    // string count, the lines that follow from both, staff and data staff,
    // stems, scaling, beaming, groups, room and tablature options. A
    // property the packet does not carry leaves its member alone.
    void readStaffPacket(const Core_packet& packet);

    bool isTablature() const { return m_staff_type == kStaffTypeTablature; }
    // The outer lines as staff degrees, truncated toward zero.
    std::int32_t topStafflineDegree() const;
    std::int32_t bottomStafflineDegree() const;
    // Page units: from the centre, and absolute.
    float barlineAboveDistance() const;
    float barlineBelowDistance() const;
    float barlineTopY() const;
    float barlineBottomY() const;
    // The staff number is compared as a byte.
    bool isStaff(std::int32_t part_id, std::int32_t staff_num) const;
    std::pair<std::int32_t, std::uint8_t> getStaffId() const;
    bool hasEvenLines() const;
    bool hasTabStems() const;
    bool hasTabStemsAbove() const;
    bool hasTabStemsBelow() const;
    // The 1-based tablature line under page y, line 1 on top; a y off the
    // staff gives lines beyond it (below 1 wraps as a byte).
    std::uint8_t tabLineAtY(float y) const;
};
