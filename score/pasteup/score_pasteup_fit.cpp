// Staves set smaller when a system is taller than its page: a full score of
// many staves at a large staff space would otherwise run off the foot of
// every page.
#include "score/pasteup/score_pasteup_driver.h"

#include "core/core_property_ids.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "text/format.h"

#include <algorithm>

namespace {

// A system may reach this far past the content bottom (page units): rounding.
constexpr float kSpaceFitTolerance = 0.01f;
// Scaled texts and clearances do not shrink exactly with the space: each
// pass aims a little under, and a few passes settle it.
constexpr float kSpaceFitUnder = 0.99f;
constexpr int kSpaceFitPasses = 4;

// The metapart's "Glyphset control" packets, then its "Glyph define" packets.
Core_packet_list fitGlyphPackets(const Score_document& document)
{
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    Core_packet_list packets;
    if (const Core_packet_list* controls = lists.findGroup(PACKET_GLYPHSET_CONTROL))
        packets.appendList(*controls);
    if (const Core_packet_list* defines = lists.findGroup(PACKET_GLYPH_DEFINE))
        packets.appendList(*defines);
    return packets;
}

// The factor on the staff space that lets the tallest system fit the room of
// its page; 1 when every system fits. Only a system alone at the top of its
// page can overflow: the driver moves any other to a new page.
float spaceFitFactor(const Score_layout& layout)
{
    float factor = 1.0f;
    for (const Score_page& page : layout.m_pages) {
        const float foot = page.contentBottom();
        for (const Score_page_system_info& entry : page.m_systems) {
            const float height = entry.m_top - entry.m_bottom;
            if (entry.m_bottom >= foot - kSpaceFitTolerance || !(height > 0.0f))
                continue;
            factor = std::min(factor, std::max(0.0f, entry.m_top - foot) / height);
        }
    }
    return factor;
}

}  // namespace

void scaleStaffSpaces(const Score_document& document, Score_layout& layout, float factor)
{
    const Score_layout_lock held = layout.lock(kLockReadLayoutParams);
    layout.m_space_height *= factor;
    layout.m_tab_space_height *= factor;
    const Core_packet_list glyphs = fitGlyphPackets(document);
    const auto id = static_cast<std::int32_t>(layout.m_glyphset_id);
    readGlyphset(layout.m_glyphset, layout.spaceSize(), false, id, glyphs);
    readGlyphset(layout.m_small_glyphset, layout.spaceSize(), true, id, glyphs);
    layout.m_title_gap *= factor;
    layout.m_staff_titles_measured = false;
    layout.m_tab_number_height = 0.0f;
    layout.m_systems.clear();
    layout.m_pages.clear();
    layout.setRebuildFlag(1);
}

bool fitStavesToPages(Score_document& document, Score_layout& layout, Canvas_output& canvas, bool noJustify)
{
    if (!layout.isPagesDown() && !layout.isPagesAcross())
        return false;
    bool scaled = false;
    for (int pass = 0; pass < kSpaceFitPasses; ++pass) {
        const float factor = spaceFitFactor(layout);
        if (factor >= 1.0f)
            break;
        const float space = std::max(kLeastStaffSpace, layout.m_space_height * factor * kSpaceFitUnder);
        if (!(space < layout.m_space_height))
            break;
        scaleStaffSpaces(document, layout, space / layout.m_space_height);
        runPasteup(document, layout, canvas, false, noJustify);
        scaled = true;
    }
    return scaled;
}

std::size_t countStavesPastPageFoot(const Score_layout& layout)
{
    if (!layout.isPagesDown() && !layout.isPagesAcross())
        return 0;
    std::size_t count = 0;
    for (const Score_page& page : layout.m_pages) {
        const float foot = page.contentBottom() - kSpaceFitTolerance;
        for (const Score_page_system_info& entry : page.m_systems) {
            if (entry.m_bottom >= foot || entry.m_system_idx < 0 ||
                static_cast<std::size_t>(entry.m_system_idx) >= layout.m_systems.size())
                continue;
            const Score_system& system = layout.m_systems[static_cast<std::size_t>(entry.m_system_idx)];
            std::size_t past = 0;
            for (std::size_t i = 0; i < system.m_staves.size(); ++i)
                if (!system.m_staves[i].m_is_hidden && system.staffBottom(i) < foot)
                    ++past;
            // What runs past may be the system's marks below its last staff.
            count += std::max<std::size_t>(past, 1);
        }
    }
    return count;
}

ustring stavesPastPageFootWarning(const Score_layout& layout)
{
    const std::size_t count = countStavesPastPageFoot(layout);
    if (count == 0)
        return {};
    const int shown = static_cast<int>(std::min<std::size_t>(count, INT32_MAX));
    return formatWideString(count == 1 ? u"Layout \"%s\": %d staff is taller than its page even at the least staff "
                                         u"space and runs past the page's foot."
                                       : u"Layout \"%s\": %d staves are taller than their pages even at the least "
                                         u"staff space and run past the pages' foot.",
                            layout.m_layout_name.c_str(), shown);
}
