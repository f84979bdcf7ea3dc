// Score_sys_staff: defaults, line geometry, the "Staff control" reader and
// the staff queries.
#include "score/document/score_sys_staff.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/records/score_tab_tuning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A staff of this many lines or fewer gets barlines one space beyond its
// outer lines.
constexpr std::int32_t kShortStaffLines = 2;
// Least room beyond the outer lines of a staff of two lines or more, in
// staff spaces; tunings of this many strings or more get the wider room below.
constexpr float kMinSpacesBeyondLines = 2.5f;
constexpr float kMinSpacesBelowWideTab = 4.5f;
constexpr std::int32_t kWideTabStrings = 6;

// A percussion staff without a usable "Number of staff lines".
constexpr std::int32_t kPercussionDefaultLines = 1;

}  // namespace

// Assigning a fresh object restores every field, so identity, groups and geometry must be filled
// in again afterwards.
void Score_sys_staff::reset()
{
    *this = Score_sys_staff();
    m_staff_type = kStaffTypeStandard;
}

// Derives the geometry in line spaces around a centre of 0, upward positive. Five lines put the
// outer lines at 2 and -2 with barlines ending on them; one line sits at 0 with barlines from 1 to
// -1.
void Score_sys_staff::setLineCount(std::int32_t lines)
{
    if (lines < 0)
        lines = 0;
    m_staffline_count = lines;
    const float half = lines == 0 ? 0.0f : static_cast<float>(lines - 1) / 2.0f;
    m_top_staffline = half;
    m_bottom_staffline = -half;
    const float beyond = lines >= 1 && lines <= kShortStaffLines ? 1.0f : 0.0f;
    m_barline_above = half + beyond;
    m_barline_below = -half - beyond;
    if (lines >= 2) {
        m_min_spaces_above = m_top_staffline + kMinSpacesBeyondLines;
        // Reads m_num_tab_strings, so the string count must be stored before this call. Five lines
        // without a wide tuning need 2 + 2.5 = 4.5 on both sides; six lines with six strings need
        // 5 above and 4.5 + 2.5 = 7 below.
        const float below = m_num_tab_strings >= kWideTabStrings ? kMinSpacesBelowWideTab : kMinSpacesBeyondLines;
        m_min_spaces_below = below - m_bottom_staffline;
    } else {
        m_min_spaces_above = kMinSpacesShortStaff;
        m_min_spaces_below = kMinSpacesShortStaff;
    }
}

// Works in layers: type and tuning give the line count, the line count gives default geometry, and
// then the packet's own properties override it. A property the packet lacks keeps the value the
// record already has, which is why callers reset the record first.
void Score_sys_staff::readStaffPacket(const Core_packet& packet)
{
    m_staff_type = readPacketEnumCode(packet, PROP_STAFF_TYPE).value_or(kStaffTypeStandard);

    Score_tab_tuning tuning;
    if (packet.canHaveProperty(PROP_TAB_TUNING))
        tuning.readFromStaffControl(packet);
    // Capped at the int32 maximum so that a huge count cannot turn negative in the cast.
    m_num_tab_strings = static_cast<std::int32_t>(std::min<std::uint32_t>(
        tuning.numStrings(), static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));

    std::int32_t lines = kDefaultStaffLines;
    if (m_staff_type == kStaffTypeTablature) {
        lines = m_num_tab_strings;
    } else if (m_staff_type == kStaffTypePercussion) {
        // A missing count and a stored 0 both end up as one line.
        lines = readPacketInt(packet, PROP_NUMBER_OF_STAFF_LINES).value_or(0);
        if (lines == 0)
            lines = kPercussionDefaultLines;
    }
    // Must come before the minimum-space reads further down, because it overwrites both values and
    // would discard what the packet asks for.
    setLineCount(lines);

    // Without the property the record keeps the number it was given from its index.
    if (const auto staff = readPacketInt(packet, PROP_STAFF))
        m_staff_num = static_cast<std::uint8_t>(*staff);
    m_data_staff_num = isTablature() ? 1 : m_staff_num;

    // The default follows the line count just set; the packet's code, read after it, wins.
    m_center_line_stem = m_staffline_count == 1 ? kCenterLineStemUp : kCenterLineStemDown;
    m_scaling = readPacketFloat(packet, PROP_STAFF_SCALING).value_or(m_scaling);
    m_voice_stem_mode = readPacketEnumCode(packet, PROP_VOICE_STEM_MODE).value_or(m_voice_stem_mode);
    m_center_line_stem = readPacketEnumCode(packet, PROP_CENTER_LINE_STEM).value_or(m_center_line_stem);

    m_no_beaming = readPacketBool(packet, PROP_NO_BEAMING).value_or(m_no_beaming);
    // The group numbers are read as int32 and stored through int16, so values above 32767 wrap:
    // 40000 becomes -25536.
    m_brace_group = static_cast<std::int16_t>(readPacketInt(packet, PROP_BRACE_GROUP).value_or(m_brace_group));
    m_bracket_group = static_cast<std::int16_t>(readPacketInt(packet, PROP_BRACKET_GROUP).value_or(m_bracket_group));
    m_barline_group = static_cast<std::int16_t>(readPacketInt(packet, PROP_BARLINE_GROUP).value_or(m_barline_group));
    m_tempo_group = static_cast<std::int16_t>(readPacketInt(packet, PROP_TEMPO_GROUP).value_or(m_tempo_group));
    m_sub_bracket_group =
        static_cast<std::int16_t>(readPacketInt(packet, PROP_SUB_BRACKET_GROUP).value_or(m_sub_bracket_group));
    m_outer_brace_group =
        static_cast<std::int16_t>(readPacketInt(packet, PROP_OUTER_BRACE_GROUP).value_or(m_outer_brace_group));
    m_mensurstrich_group =
        static_cast<std::int16_t>(readPacketInt(packet, PROP_MENSURSTRICH_GROUP).value_or(m_mensurstrich_group));
    m_min_spaces_above = readPacketFloat(packet, PROP_MIN_SPACES_ABOVE).value_or(m_min_spaces_above);
    m_min_spaces_below = readPacketFloat(packet, PROP_MIN_SPACES_BELOW).value_or(m_min_spaces_below);
    m_tab_stems = readPacketEnumCode(packet, PROP_TAB_STEMS).value_or(m_tab_stems);
    m_show_circles_in_tab = readPacketBool(packet, PROP_SHOW_CIRCLES_IN_TAB).value_or(m_show_circles_in_tab);
}

std::int32_t Score_sys_staff::topStafflineDegree() const
{
    // Degrees are half spaces, so five lines give 4 and four lines give 3. The line positions are
    // multiples of a half, so the cast drops no fraction.
    return static_cast<std::int32_t>(m_top_staffline * 2.0f);
}

std::int32_t Score_sys_staff::bottomStafflineDegree() const
{
    return static_cast<std::int32_t>(m_bottom_staffline * 2.0f);
}

// The extents count line distances, which on a tablature staff are wider
// than the staff space.
float Score_sys_staff::barlineAboveDistance() const
{
    return m_barline_above * m_line_spc;
}

float Score_sys_staff::barlineBelowDistance() const
{
    return m_barline_below * m_line_spc;
}

float Score_sys_staff::barlineTopY() const
{
    return barlineAboveDistance() + m_center;
}

float Score_sys_staff::barlineBottomY() const
{
    // Added, not subtracted, because the distance below is already negative.
    return barlineBelowDistance() + m_center;
}

bool Score_sys_staff::isStaff(std::int32_t part_id, std::int32_t staff_num) const
{
    // The staff number is cut to a byte before comparing, so 257 matches staff 1.
    return m_part_id == part_id && m_staff_num == static_cast<std::uint8_t>(staff_num);
}

std::pair<std::int32_t, std::uint8_t> Score_sys_staff::getStaffId() const
{
    return {m_part_id, m_staff_num};
}

bool Score_sys_staff::hasEvenLines() const
{
    // Zero is excluded explicitly, since 0 % 2 would count as even. With an even count the centre
    // falls between two lines.
    return m_staffline_count != 0 && m_staffline_count % 2 == 0;
}

bool Score_sys_staff::hasTabStems() const
{
    // Accepts any code but None, while the two queries below each want one exact code.
    return isTablature() && m_tab_stems != kTabStemsNone;
}

bool Score_sys_staff::hasTabStemsAbove() const
{
    return isTablature() && m_tab_stems == kTabStemsAbove;
}

bool Score_sys_staff::hasTabStemsBelow() const
{
    return isTablature() && m_tab_stems == kTabStemsBelow;
}

std::uint8_t Score_sys_staff::tabLineAtY(float y) const
{
    const double half_span = m_staffline_count == 0 ? 0.0 : (m_staffline_count - 1) * 0.5;
    // Without a line space every y lies on the centre line.
    const double from_center = m_tab_spc == 0.0f ? 0.0 : (static_cast<double>(y) - m_center) / m_tab_spc;
    double line = std::round(half_span - from_center) + 1.0;
    if (!std::isfinite(line))
        line = 1.0;
    // Kept inside int32 so the conversion is defined; the byte then wraps.
    line = std::clamp(line, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    // The result is not limited to the staff's lines: one space above the top line gives 0, and
    // two spaces give -1, which wraps to 255. Callers have to check the range.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(line));
}
