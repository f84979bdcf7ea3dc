// Quarter-tone accidentals in the file's style. The glyph set draws them as
// arrowed naturals, flats and sharps; the file's named quarter-tone
// accidentals (and its quarter-tone alterations that name none) are the
// reversed flats and one- and three-stroke sharps, which the score then
// draws through its own "Glyph define" packets for those glyph ids.
#include "convert/conv_musicxml_reader.h"
#include "convert/conv_musicxml_xml.h"

#include "core/core_property_ids.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A quarter-tone accidental of the glyph set, the file's name for it, and
// the font's glyph the file means, with its box in staff spaces (x right,
// y up; from the music font's metadata).
struct Quarter_tone_glyph {
    float m_alter;
    std::int32_t m_glyph_id;
    const char16_t* m_name;
    char16_t m_code_point;
    float m_left, m_bottom, m_right, m_top;
};
constexpr Quarter_tone_glyph kQuarterToneGlyphs[] = {
    {0.5f, 53, u"quarter-sharp", 0xE282, 0.0f, -1.412f, 0.716f, 1.228f},
    {-0.5f, 54, u"quarter-flat", 0xE280, 0.004f, -0.7f, 0.908f, 1.756f},
    {-1.5f, 56, u"three-quarters-flat", 0xE281, 0.004f, -0.7f, 1.864f, 1.756f},
    {1.5f, 57, u"three-quarters-sharp", 0xE283, 0.012f, -1.388f, 1.268f, 1.476f},
};

// Music font points for a staff space of 4 units: the glyph set's fonts are
// sized for its design space.
constexpr float kPointsPerSpace = 4.0f;

const Quarter_tone_glyph* quarterToneGlyph(float alter)
{
    const auto found = std::find_if(std::begin(kQuarterToneGlyphs), std::end(kQuarterToneGlyphs),
                                    [&](const Quarter_tone_glyph& g) { return std::fabs(g.m_alter - alter) < 0.01f; });
    return found == std::end(kQuarterToneGlyphs) ? nullptr : found;
}

// The glyph set's definition of the id with the font's glyph in its place:
// the same font, offsets and room before the head, the glyph's own box.
Core_packet glyphDefinePacket(const Canvas_glyph_define& drawn, const Quarter_tone_glyph& glyph, bool small)
{
    const float k = drawn.m_font.m_font_size / kPointsPerSpace;
    const float left = glyph.m_left * k + drawn.m_x_offset;
    const float right = glyph.m_right * k + drawn.m_x_offset;
    const float padding = drawn.m_x_to_right - drawn.m_right_extent;
    Core_packet packet(PACKET_GLYPH_DEFINE);
    packet.setEnumCode(PROP_GLYPH_ID, std::uint16_t(glyph.m_glyph_id));
    packet.setBool(PROP_SMALL_GLYPHSET, small);
    packet.setString(PROP_FONT_FAMILY, drawn.m_font.m_font_family);
    packet.setString(PROP_FONT_VARIANT, drawn.m_font.m_font_variant);
    packet.setFloat(PROP_FONT_SIZE, drawn.m_font.m_font_size);
    packet.setString(PROP_GLYPH_TEXT, ustring(1, glyph.m_code_point));
    packet.setFloat(PROP_X_OFFSET, drawn.m_x_offset);
    packet.setFloat(PROP_Y_OFFSET, drawn.m_y_offset);
    packet.setFloat(PROP_LEFT_EXTENT, 0.0f - left);  // never a negative zero
    packet.setFloat(PROP_RIGHT_EXTENT, right);
    packet.setFloat(PROP_ABOVE_EXTENT, glyph.m_top * k + drawn.m_y_offset);
    packet.setFloat(PROP_BELOW_EXTENT, -(glyph.m_bottom * k + drawn.m_y_offset));
    packet.setFloat(PROP_X_TO_CENTER, (left + right) / 2);
    packet.setFloat(PROP_X_TO_RIGHT, right + padding);
    packet.setFloat(PROP_X_TO_TUCKED, right);
    packet.setFloat(PROP_Y_TO_STEM, 0);
    return packet;
}

}  // namespace

void Conv_musicxml_reader::countQuarterToneStyle(Util_markup& markup, std::int32_t note)
{
    const Conv_xml xml(markup);
    const std::int32_t pitch = xml.child(note, u"pitch");
    float alter = 0;
    if (pitch == 0 || !parseFloat(convTrim(xml.childText(pitch, u"alter")), alter))
        return;
    const Quarter_tone_glyph* glyph = quarterToneGlyph(alter);
    if (glyph == nullptr)
        return;
    Quarter_tone_votes& votes = m_quarter_tone_votes[glyph->m_glyph_id];
    const std::int32_t accidental = xml.child(note, u"accidental");
    const ustring name = accidental == 0 ? ustring() : convTrim(xml.text(accidental));
    // Only an arrowed accidental asks for the glyph set's own glyph.
    if (name.find(u"-up") != ustring::npos || name.find(u"-down") != ustring::npos)
        ++votes.m_arrows[name];
    else
        ++votes.m_named;
}

void Conv_musicxml_reader::addQuarterToneGlyphs(Core_packet_list& header)
{
    for (const auto& [id, votes] : m_quarter_tone_votes) {
        if (votes.m_named == 0)
            continue;
        const auto glyph = std::find_if(std::begin(kQuarterToneGlyphs), std::end(kQuarterToneGlyphs),
                                        [&](const Quarter_tone_glyph& g) { return g.m_glyph_id == id; });
        for (const bool small : {false, true}) {
            Canvas_glyphset set;
            readGlyphset(set, kGlyphsetDesignSpace, small, kImportGlyphset, Core_packet_list());
            if (const Canvas_glyph_define* drawn = set.m_glyphs.lookup(id))
                header.pushBack(glyphDefinePacket(*drawn, *glyph, small));
        }
        // The file's arrowed accidentals of the same alteration now draw the named glyph.
        for (const auto& [name, count] : votes.m_arrows)
            m_losses.count(Conv_musicxml_loss::quarter_tone_style, name, count);
    }
}
