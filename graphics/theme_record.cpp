/*
 * Turns theme packets into stored colours and adjustments, with each reader first checking the
 * packet's type, so a loader can hand every packet to both.
 */
#include "graphics/theme_record.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"

#include <vector>

namespace {

constexpr std::size_t kColorComponents = 4;

bool readColor(const Core_packet& packet, std::int32_t property_id, Theme_rgba& out)
{
    std::vector<float> values;
    if (packet.getFloatVector(property_id, values) != kPacketOk || values.size() != kColorComponents)
        return false;
    for (std::size_t i = 0; i < kColorComponents; ++i)
        out[i] = values[i];
    return true;
}

}  // namespace

void readThemeColor(Theme_record& theme, const Core_packet& packet)
{
    if (packet.type() != PACKET_THEME_COLOR)
        return;
    std::uint16_t element = ENUM_OUTPUT_ELEMENT_DEFAULT;
    // An element that cannot be read, by status or by exception, drops this packet alone and the
    // rest of the theme still loads.
    try {
        const std::int32_t status = packet.getEnumCode(PROP_OUTPUT_ELEMENT, element);
        if (status != kPacketOk && status != kPacketNoValue)
            return;
    } catch (const Core_packet_error&) {
        return;
    }
    Theme_element_color color;
    if (!readColor(packet, PROP_STROKE_COLOR, color.m_stroke))
        color.m_stroke = kThemeFallbackColor;
    // Runs after the stroke is settled, because a missing fill copies that result, fallback
    // included.
    if (!readColor(packet, PROP_FILL_COLOR, color.m_fill))
        color.m_fill = color.m_stroke;
    // Replaces the whole entry: a later packet with only a fill resets the stroke to the fallback.
    theme.m_colors[element] = color;
}

void readThemeAdjustment(Theme_adjustments& values, const Core_packet& packet)
{
    if (packet.type() != PACKET_THEME_ADJUSTMENT)
        return;
    packet.getFloat(PROP_IMAGE_BRIGHTNESS, values.m_image_brightness);
    packet.getFloat(PROP_IMAGE_CONTRAST, values.m_image_contrast);
    packet.getFloat(PROP_BUTTON_BRIGHTNESS, values.m_button_brightness);
    packet.getFloat(PROP_BUTTON_CONTRAST, values.m_button_contrast);
}
