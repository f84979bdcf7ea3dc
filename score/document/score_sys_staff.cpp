// Score_sys_staff: defaults, line count and the "Staff control" reader.
#include "score/document/score_sys_staff.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"

namespace {

// A staff of this many lines or fewer gets barlines beyond its outer lines.
constexpr std::int32_t kShortStaffLines = 2;

}  // namespace

void Score_sys_staff::reset()
{
    *this = Score_sys_staff();
}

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
}

void Score_sys_staff::readStaffControl(const Core_packet& packet)
{
    m_staff_num = static_cast<std::uint8_t>(readPacketInt(packet, PROP_STAFF).value_or(m_staff_num));
    m_staff_type = readPacketEnumCode(packet, PROP_STAFF_TYPE).value_or(m_staff_type);
    setLineCount(readPacketInt(packet, PROP_NUMBER_OF_STAFF_LINES).value_or(m_staffline_count));
    const std::int32_t center_line_stem = m_staffline_count == 1 ? kCenterLineStemUp : kCenterLineStemDown;
    m_center_line_stem = readPacketEnumCode(packet, PROP_CENTER_LINE_STEM).value_or(center_line_stem);
    m_bracket_group = static_cast<std::uint16_t>(readPacketInt(packet, PROP_BRACKET_GROUP).value_or(m_bracket_group));
    m_brace_group = static_cast<std::uint16_t>(readPacketInt(packet, PROP_BRACE_GROUP).value_or(m_brace_group));
    m_barline_group = static_cast<std::uint16_t>(readPacketInt(packet, PROP_BARLINE_GROUP).value_or(m_barline_group));
    m_voice_stem_mode = readPacketEnumCode(packet, PROP_VOICE_STEM_MODE).value_or(m_voice_stem_mode);
    packet.getBool(PROP_NO_BEAMING, m_no_beaming);
    m_tab_stems = readPacketEnumCode(packet, PROP_TAB_STEMS).value_or(m_tab_stems);
    packet.getBool(PROP_SHOW_CIRCLES_IN_TAB, m_show_circles_in_tab);
    m_data_staff_num = isTablature() ? 1 : m_staff_num;
}
