/*
 * Ties each display switch to a bit number and builds the rest on that link: packing to and from a
 * 32-bit word, and flipping a switch by menu command. debugOptionOf alone maps bits to fields, and
 * packing, unpacking and toggling all reach the fields through it. Changing one of its cases
 * therefore changes what already packed words mean.
 */
#include "ui/state/ui_debug_options.h"

#include "score_tools/score_debug_flags.h"
#include "ui/state/ui_command_ids.h"

#include <array>

namespace {

// The pack and unpack loops run to kDebugOptionCount while indexing a Debug_switches, so a switch
// added on one side only must stop the build.
static_assert(kDebugOptionCount == kDebugSwitchCount);

// Rows stand in menu order and the last number is the bit, so bit 15 may come before bit 14. Each
// bit needs a case in debugOptionOf, because toggleDebugOption dereferences the result without a
// null test.
constexpr std::array<UI_debug_menu_item, 12> kDebugMenuToggles = {{
    {kCommandShowObjectBounds, u" Objects", 0},
    {kCommandShowBoxBounds, u" Boxes", 2},
    {kCommandShowStaffBounds, u" Staffs", 5},
    {kCommandShowSystemBounds, u" Systems", 6},
    {kCommandShowMarkerValues, u"Show Marker Values", 8},
    {kCommandShowCurvePoints, u"Show Curve Points", 9},
    {kCommandShowAlignmentMap, u"Show Alignment Map", 10},
    {kCommandShowWithTransparency, u"Show With Transparency", 11},
    {kCommandShowWithHitTest, u"Show With Hit Test", 12},
    {kCommandShowWithoutJustifying, u"Show Without Justifying", 13},
    {kCommandShowWithoutQuantizing, u"Show Without Quantizing", 15},
    {kCommandShowWithoutBorder, u"Show Without Border", 14},
}};

// Options and Flag are both deduced by the caller's choice of constness, which lets the const and
// mutable overloads share one switch.
template <class Options, class Flag>
Flag* debugOptionOf(Options& options, std::size_t bit)
{
    switch (bit) {
    case 0:
        return &options.m_show_object_bounds;
    case 1:
        return &options.m_show_conn_bounds;
    case 2:
        return &options.m_show_box_bounds;
    case 3:
        return &options.m_show_box_natural_bounds;
    case 4:
        return &options.m_show_frame_bounds;
    case 5:
        return &options.m_show_staff_bounds;
    case 6:
        return &options.m_show_system_bounds;
    case 7:
        return &options.m_show_margin_bounds;
    case 8:
        return &options.m_show_markers;
    case 9:
        return &options.m_show_curve_points;
    case 10:
        return &options.m_show_alignment_map;
    case 11:
        return &options.m_show_with_transparency;
    case 12:
        return &options.m_show_with_hit_test;
    case 13:
        return &options.m_show_unjustified;
    case 14:
        return &options.m_show_without_border;
    case 15:
        return &options.m_show_without_quantizing;
    default:
        return nullptr;
    }
}

}  // namespace

bool* debugOptionAt(UI_debug_options& options, std::size_t bit)
{
    return debugOptionOf<UI_debug_options, bool>(options, bit);
}

const bool* debugOptionAt(const UI_debug_options& options, std::size_t bit)
{
    return debugOptionOf<const UI_debug_options, const bool>(options, bit);
}

std::uint32_t packDebugOptions(const UI_debug_options& options)
{
    Debug_switches switches{};
    for (std::size_t i = 0; i < kDebugOptionCount; ++i)
        switches[i] = *debugOptionAt(options, i);
    return packDebuggingFlags(switches);
}

// Overwrites all sixteen switches, including those without a menu row, so nothing of the former
// state is merged in.
void unpackDebugOptions(UI_debug_options& options, std::uint32_t mask)
{
    const Debug_switches switches = unpackDebuggingFlags(mask);
    for (std::size_t i = 0; i < kDebugOptionCount; ++i)
        *debugOptionAt(options, i) = switches[i];
}

std::span<const UI_debug_menu_item> debugMenuToggles()
{
    return kDebugMenuToggles;
}

bool toggleDebugOption(UI_debug_options& options, std::uint32_t command)
{
    for (const UI_debug_menu_item& item : kDebugMenuToggles) {
        if (item.m_command != command)
            continue;
        bool& flag = *debugOptionAt(options, item.m_bit);
        flag = !flag;
        // Assigned, not flipped: after unpacking mask 1, bit 0 is on and bit 1 off, and the toggle
        // turns both off instead of swapping them.
        if (command == kCommandShowObjectBounds)
            options.m_show_conn_bounds = flag;
        return true;
    }
    return false;
}
