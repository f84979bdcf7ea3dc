// The "Layout control" settings of a layout: reset values and read defaults.
#include "score/layout/score_layout_control_table.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score_tools/score_glyphset_ids.h"

namespace {

using K = Layout_setting_kind;
using L = Score_layout;

// A read default of "kept".
struct Kept {};

// The type of the last argument picks the overload: a bool gives the row a read default, kept
// selects the overload below. The member pointer takes the first of three slots and the other two
// stay null, so the kind tells a reader which slot to follow.
constexpr Layout_setting flag(std::int32_t property, bool L::*member, bool reset, bool read)
{
    // Every kind shares the same double slots for its two values, so true is stored as 1.0 and
    // false as 0.0. The row for m_show_grace_slash thus holds reset 0.0 and read 1.0.
    return {property, K::Bool, member, nullptr, nullptr, reset ? 1.0 : 0.0, true, read ? 1.0 : 0.0};
}
constexpr Layout_setting flag(std::int32_t property, bool L::*member, bool reset, Kept)
{
    // The false says the row has no read default, and the 0.0 after it only fills the slot. A real
    // default of false, as m_trim_measure_width has, is stored as true, 0.0, so the flag must be
    // tested before the number.
    return {property, K::Bool, member, nullptr, nullptr, reset ? 1.0 : 0.0, false, 0.0};
}
constexpr Layout_setting controlTableNumber(std::int32_t property, float L::*member, double reset, double read)
{
    return {property, K::Float, nullptr, member, nullptr, reset, true, read};
}
constexpr Layout_setting controlTableNumber(std::int32_t property, float L::*member, double reset, Kept)
{
    return {property, K::Float, nullptr, member, nullptr, reset, false, 0.0};
}
// Counts and part ids share the third slot with enum codes, and only the kind tells them apart. A
// double holds every 32-bit unsigned value exactly, so nothing is rounded. With no overload for
// kept, a count row must give a read default.
constexpr Layout_setting count(std::int32_t property, std::uint32_t L::*member, double reset, double read)
{
    return {property, K::UInt32, nullptr, nullptr, member, reset, true, read};
}
// Codes come in as 16 bits although the member has 32: a constant above 65535 would lose its high
// bits at the call.
constexpr Layout_setting code(std::int32_t property, std::uint32_t L::*member, std::uint16_t reset, std::uint16_t read)
{
    // The casts are needed because braces reject an implicit conversion of a non-constant integer
    // to double as narrowing.
    return {property, K::Enum, nullptr, nullptr, member, static_cast<double>(reset), true, static_cast<double>(read)};
}
constexpr Layout_setting code(std::int32_t property, std::uint32_t L::*member, std::uint16_t reset, Kept)
{
    return {property, K::Enum, nullptr, nullptr, member, static_cast<double>(reset), false, 0.0};
}

constexpr Kept kept;

// The name row has no member pointer, so code walking the table must handle Text by its kind
// before it follows one. Reset values can differ from the initialisers in the class:
// m_print_cue_notes starts false but resets to true, and m_first_page_margin starts at 0 but
// resets to 144. The screen view factor resets to 1.0 because it multiplies sizes; with the read
// defaults, Screen mode gives a staff space of 5.0 * 1.3 = 6.5.
const Layout_setting kSettings[] = {
    {PROP_LAYOUT_NAME, K::Text, nullptr, nullptr, nullptr, 0.0, true, 0.0},
    flag(PROP_PART_LAYOUT, &L::m_part_layout, false, false),
    controlTableNumber(PROP_SPACE_HEIGHT, &L::m_space_height, 0.0, 5.0),
    controlTableNumber(PROP_TAB_SPACE_HEIGHT, &L::m_tab_space_height, 0.0, 6.0),
    controlTableNumber(PROP_SCREEN_VIEW_FACTOR, &L::m_screen_view_factor, 1.0, 1.3),
    code(PROP_GLYPHSET_ID, &L::m_glyphset_id, kGlyphsetDidod, kGlyphsetDidod),
    code(PROP_SYSTITLE_FIRST, &L::m_systitle_first, ENUM_SYSTITLE_FIRST_NONE, ENUM_SYSTITLE_FIRST_PART_ABBR),
    code(PROP_SYSTITLE_FOLLOWING, &L::m_systitle_following, ENUM_SYSTITLE_FIRST_NONE, ENUM_SYSTITLE_FIRST_NONE),
    code(PROP_SYSTITLE_ALIGNMENT, &L::m_systitle_alignment, ENUM_ALIGNMENT_RIGHT, ENUM_ALIGNMENT_RIGHT),
    code(PROP_MEASURE_NUMBERING, &L::m_measure_numbering, ENUM_MEASURE_NUMBERING_NO_NUMBERS,
         ENUM_MEASURE_NUMBERING_NO_NUMBERS),
    code(PROP_MEASNUM_STAFF_SIDE, &L::m_measnum_side, ENUM_MEASNUM_STAFF_SIDE_ABOVE, ENUM_MEASNUM_STAFF_SIDE_ABOVE),
    controlTableNumber(PROP_MEASNUM_OFFSET, &L::m_measnum_offset, 0.0, 0.0),
    controlTableNumber(PROP_PAGE_WIDTH, &L::m_page_width, 0.0, kept),
    controlTableNumber(PROP_PAGE_HEIGHT, &L::m_page_height, 0.0, kept),
    controlTableNumber(PROP_LEFT_MARGIN, &L::m_left_margin, 0.0, kept),
    controlTableNumber(PROP_RIGHT_MARGIN, &L::m_right_margin, 0.0, kept),
    controlTableNumber(PROP_TOP_MARGIN, &L::m_top_margin, 0.0, kept),
    controlTableNumber(PROP_BOTTOM_MARGIN, &L::m_bottom_margin, 0.0, kept),
    controlTableNumber(PROP_GUTTER_MARGIN, &L::m_gutter_margin, 0.0, kept),
    controlTableNumber(PROP_FIRST_PAGE_MARGIN, &L::m_first_page_margin, 144.0, 144.0),
    code(PROP_GUTTER_START_SIDE, &L::m_gutter_start_side, ENUM_GUTTER_START_SIDE_LEFT, ENUM_GUTTER_START_SIDE_LEFT),
    code(PROP_PAGE_MODE, &L::m_page_mode, ENUM_PAGE_MODE_CONTINUOUS, kept),
    code(PROP_NOTATION_MODE, &L::m_notation_mode, ENUM_NOTATION_MODE_NOTATION, kept),
    code(PROP_SCORE_TRANSPOSITION, &L::m_score_transposition, ENUM_SCORE_TRANSPOSITION_TRANSPOSED, kept),
    code(PROP_CHORD_TRANSPOSITION, &L::m_chord_transposition, ENUM_CHORD_TRANSPOSITION_TRANSPOSED, kept),
    flag(PROP_PRINT_CUE_NOTES, &L::m_print_cue_notes, true, kept),
    flag(PROP_REVEAL_HIDDEN_ITEMS, &L::m_reveal_hidden, false, kept),
    flag(PROP_HIDE_CUTS, &L::m_hide_cuts, false, kept),
    controlTableNumber(PROP_SYSTEM_SPACING, &L::m_system_spacing, 0.0, 3.0),
    count(PROP_MAX_SYSTEM_MEASURES, &L::m_max_system_measures, 0, 0),
    count(PROP_SCREEN_SYSTEM_MEASURES, &L::m_screen_system_measures, 0, 0),
    count(PROP_MIN_MULTIREST_MEASURES, &L::m_min_multirest_measures, 0, 0),
    code(PROP_SHOW_BRACKETS, &L::m_show_brackets, ENUM_SHOW_BRACKETS_NONE, ENUM_SHOW_BRACKETS_SINGLE),
    code(PROP_SHOW_BARLINES, &L::m_show_barlines, ENUM_SHOW_BARLINES_PARTS, ENUM_SHOW_BARLINES_PARTS),
    code(PROP_SHOW_SYSTEM_BREAKS, &L::m_show_system_breaks, ENUM_SHOW_SYSTEM_BREAKS_DONT_SHOW,
         ENUM_SHOW_SYSTEM_BREAKS_DONT_SHOW),
    controlTableNumber(PROP_STAFF_BOUNDS_PAD, &L::m_staff_bounds_pad, 0.0, 1.0),
    controlTableNumber(PROP_DEFAULT_LOOSENESS, &L::m_default_looseness, 0.0, 0.8),
    controlTableNumber(PROP_MAX_CRUNCHING, &L::m_max_crunching, 0.0, 0.1),
    flag(PROP_TRIM_MEASURE_WIDTH, &L::m_trim_measure_width, false, false),
    flag(PROP_NO_FINAL_BARLINE, &L::m_no_final_barline, false, false),
    flag(PROP_SHOW_GRACE_SLASH, &L::m_show_grace_slash, false, true),
    count(PROP_TRIGGER_PART, &L::m_trigger_part, 0, 0),
    count(PROP_PERFORM_PART, &L::m_perform_part, 0, 0),
    count(PROP_CHORD_PART, &L::m_chord_part, 0, 0),
    code(PROP_VIDEO_STAFF_VIEWS, &L::m_video_staff_views, ENUM_VIDEO_STAFF_VIEWS_NONE, ENUM_VIDEO_STAFF_VIEWS_NONE),
    code(PROP_VIDEO_STAFF_SIDE, &L::m_video_staff_side, ENUM_VIDEO_STAFF_SIDE_ABOVE, ENUM_VIDEO_STAFF_SIDE_ABOVE),
    flag(PROP_SHOW_TAB_GRIDLINES, &L::m_show_tab_gridlines, false, false),
    code(PROP_SHOW_SUMMARY_CHORDS, &L::m_show_summary_chords, ENUM_SHOW_SUMMARY_CHORDS_NONE,
         ENUM_SHOW_SUMMARY_CHORDS_NONE),
};

}  // namespace

// The span views the static table without copying it, so it stays valid after the call, and its
// length comes from the array: a new row needs no count changed.
std::span<const Layout_setting> layoutControlSettings()
{
    return kSettings;
}
