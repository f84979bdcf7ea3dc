/*
 * Filters the text style packets out of a glyph set file into a separate copy, and reads that copy
 * back. The shipped-part helpers tie the copy to its set through the source record taken when
 * writing.
 */
#include "graphics/glyphsets/canvas_glyphset_styles.h"

#include "core/core_property_ids.h"
#include "core/core_shipped_part.h"
#include "core/core_storage.h"
#include "text/text_convert.h"

namespace {

namespace fs = std::filesystem;

// An empty list passes.
bool onlyTextStyles(const Core_packet_list& list)
{
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_TEXT_STYLE)
            return false;
    }
    return true;
}

}  // namespace

bool writeGlyphsetStylesCopy(const fs::path& set_file, ustring& error)
{
    Core_storage storage;
    Core_packet_list set;
    Core_shipped_source source;
    // A set read with warnings is refused too, so a partial read never becomes the copy.
    if (!shippedSourceOf(set_file, source) ||
        !storage.readPacketFile(utf8StringToWide(set_file.string()), kStorageFormatXml, set) ||
        !storage.warnings().empty()) {
        error = u"The glyph set does not read whole.";
        return false;
    }
    Core_packet_list styles;
    for (const Core_packet_node* node = set.firstNode(); node != set.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_TEXT_STYLE)
            styles.pushBack(node->m_packet);
    }
    return writeShippedPart(set_file, kGlyphsetStylesSuffix, source, styles, error);
}

bool readGlyphsetStylesCopy(const fs::path& set_file, Core_packet_list& styles)
{
    Core_packet_list list;
    // The whole list is checked before the first append, so one packet of another type at the end
    // cannot leave the caller with half the styles.
    if (!readShippedPart(set_file, kGlyphsetStylesSuffix, list) || !onlyTextStyles(list))
        return false;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next)
        styles.pushBack(node->m_packet);
    return true;
}
