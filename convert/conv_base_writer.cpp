/*
 * Gathers texts for an export: the program's name with its version, and the titles of a score.
 * fillTitles puts the titles straight into the writer in two passes over the document's header
 * packets. The first "Document" packet has priority; after it, the page texts of one layout fill
 * only the strings that are still empty. The document itself is only read.
 */
#include "convert/conv_base_writer.h"

#include "core/core_property_ids.h"
#include "score/document/score_document.h"

#ifndef SCRIVO_VERSION
#error "SCRIVO_VERSION is set by the build from the project version"
#endif

namespace {

constexpr std::uint32_t kWriterStyleTitle = 0x7469746C;  // 'titl'
constexpr std::uint32_t kWriterStyleSubtitle = 0x7362746C;  // 'sbtl'
constexpr std::uint32_t kWriterStyleCredit = 0x63726564;  // 'cred'
constexpr std::uint32_t kWriterStyleCopyright = 0x63707274;  // 'cprt'

// A packet without a layout id counts as layout 0, which is also the writer's default id.
std::int32_t layoutIdOf(const Core_packet& packet)
{
    std::int32_t id = 0;
    if (packet.hasProperty(PROP_LAYOUT_ID))
        packet.getInt(PROP_LAYOUT_ID, id);
    return id;
}

}  // namespace

ustring convSoftwareText()
{
    const char* version = SCRIVO_VERSION;
    // Widens the version char by char, which suits plain ASCII only.
    return u"Scrivo " + ustring(version, version + std::char_traits<char>::length(version));
}

void fillTitles(const Score_document& document, std::int32_t layout_id, Conv_base_writer& writer)
{
    const Core_packet_list& header = document.headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_DOCUMENT)
            continue;
        node->m_packet.getString(PROP_DOCUMENT_TITLE, writer.m_work_title);
        node->m_packet.getString(PROP_DOCUMENT_SUBTITLE, writer.m_movement_title);
        node->m_packet.getString(PROP_DOCUMENT_CREDIT, writer.m_composer);
        node->m_packet.getString(PROP_DOCUMENT_RIGHTS, writer.m_rights);
        break;
    }
    // The page texts of a layout follow its "Layout control" packet; they
    // give what the "Document" packet leaves empty.
    bool in_layout = false;
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() == PACKET_LAYOUT_CONTROL) {
            // Only the first layout of the id: later ones are other views.
            if (in_layout)
                break;
            // For id 0 and the order layout 0, texts, layout 1, the texts are taken and layout 1
            // ends the loop. Page texts before the wanted layout are passed over.
            in_layout = layoutIdOf(packet) == layout_id;
            continue;
        }
        if (!in_layout || packet.type() != PACKET_PAGE_TEXT || !packet.canHaveProperty(PROP_STYLE_ID))
            continue;
        std::uint32_t style = 0;
        if (packet.getEnum(PROP_STYLE_ID, style) != 0)
            continue;
        ustring* target = style == kWriterStyleTitle       ? &writer.m_work_title
                          : style == kWriterStyleSubtitle  ? &writer.m_movement_title
                          : style == kWriterStyleCredit    ? &writer.m_composer
                          : style == kWriterStyleCopyright ? &writer.m_rights
                                                           : nullptr;
        // A title already present is never replaced, so among page texts of one style the first
        // that gives any text wins.
        if (target != nullptr && target->empty())
            packet.getString(PROP_PAGE_TEXT, *target);
    }
}
