// The look a file gives its words and rehearsal marks: the font size,
// weight and style become the packet's own font, over its text style's; the
// enclosure becomes its "Text border". Colours have no place in the score.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score_tools/score_text_helpers.h"
#include "text/text_convert.h"

#include <cmath>
#include <iterator>

namespace {

// CSS's named sizes, in points, as MusicXML takes them.
struct Named_size {
    const char16_t* m_name;
    float m_points;
};
constexpr Named_size kNamedSizes[] = {
    {u"xx-small", 6.0f}, {u"x-small", 8.0f},  {u"small", 10.0f},    {u"medium", 12.0f},
    {u"large", 14.0f},   {u"x-large", 18.0f}, {u"xx-large", 24.0f},
};
constexpr float kMaxFontSize = 500.0f;  // the largest "Font size"

bool fontSizeOf(ustring_view text, float& points)
{
    for (const Named_size& named : kNamedSizes) {
        if (text == named.m_name) {
            points = named.m_points;
            return true;
        }
    }
    float size = 0;
    if (!parseFloat(text, size) || !std::isfinite(size) || size < 1.0f || size > kMaxFontSize)
        return false;
    points = size;
    return true;
}

// The import's font of a text style, at the staff space of the full score;
// empty family when the glyph set has no such style.
Canvas_fontspec styleFont(std::int32_t style_id, float space)
{
    static const Core_packet_list styles = [] {
        Core_packet_list list;
        loadGlyphset(kImportGlyphset, list);
        return list;
    }();
    Canvas_fontspec font;
    styleFontspecFromList(static_cast<std::uint32_t>(style_id), space, styles, font);
    return font;
}

}  // namespace

void Conv_musicxml_reader::readTextFont(Util_markup& markup, std::int32_t elem, Core_packet& packet)
{
    const Conv_xml xml(markup);
    float size = 0;
    const bool sized = fontSizeOf(convTrim(xml.attr(elem, u"font-size")), size);
    const ustring weight = xml.attr(elem, u"font-weight");
    const ustring style = xml.attr(elem, u"font-style");
    if (!sized && weight.empty() && style.empty())
        return;
    if (!packet.canHaveProperty(PROP_FONT_FAMILY)) {
        m_losses.count(Conv_musicxml_loss::text_format, xml.name(elem));
        return;
    }
    float space = kGlyphsetDesignSpace;
    if (float given = 0; m_layout.getFloat(PROP_SPACE_HEIGHT, given) == kPacketOk && given > 0)
        space = given;
    Canvas_fontspec font = styleFont(defaultStyleIdForPacket(packet), space);
    if (font.m_font_family.empty())
        return;
    const ustring& variant = font.m_font_variant;
    bool bold = font.m_font_bold || variant.find(u"Bold") != ustring::npos;
    bool italic = font.m_font_italic || variant.find(u"Italic") != ustring::npos;
    if (!weight.empty())
        bold = weight == u"bold";
    if (!style.empty())
        italic = style == u"italic";
    if (sized)
        font.m_font_size = size;
    packet.setString(PROP_FONT_FAMILY, font.m_font_family);
    packet.setString(PROP_FONT_VARIANT, bold && italic ? u"Bold Italic" : bold ? u"Bold" : italic ? u"Italic" : u"");
    packet.setFloat(PROP_FONT_SIZE, font.m_font_size);
    packet.setBool(PROP_FONT_BOLD_OLD, bold);
    packet.setBool(PROP_FONT_ITALIC_OLD, italic);
}

std::uint16_t Conv_musicxml_reader::enclosureBorder(ustring_view enclosure, std::uint16_t absent)
{
    if (enclosure.empty())
        return absent;
    if (enclosure == u"none")
        return ENUM_TEXT_BORDER_NONE;
    if (enclosure == u"rectangle" || enclosure == u"square")
        return ENUM_TEXT_BORDER_RECTANGLE;
    // The circle border is an ellipse around the text.
    if (enclosure == u"circle" || enclosure == u"oval")
        return ENUM_TEXT_BORDER_CIRCLE;
    m_losses.count(Conv_musicxml_loss::enclosure, enclosure);
    return absent;
}
