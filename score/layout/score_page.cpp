// Score_page: where the next system of a page goes and what the page keeps
// of the systems placed on it.
#include "score/layout/score_page.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include <algorithm>
#include <limits>

// Assigning a fresh page also clears m_strip, the edges and the margins, so they must be set again
// before systems are placed.
void Score_page::reset()
{
    *this = Score_page();
}

// The entry is a snapshot: if the system's bounds change later, the page keeps the old values
// until the entry is replaced. Entries stay in the order added, which nextSystemTop relies on.
void Score_page::addSystem(const Score_system& system, std::int32_t system_index)
{
    const Score_rect_bounds& b = system.m_bounds;
    m_systems.push_back(Score_page_system_info{system_index, b.top, b.bottom, b.right - b.left, b.left});
}

void Score_page::truncateSystems(std::size_t from)
{
    if (from < m_systems.size())
        m_systems.erase(m_systems.begin() + static_cast<std::ptrdiff_t>(from), m_systems.end());
}

// The result is a place in m_systems, which differs from system_index on pages that don't begin
// with system 0.
std::int32_t Score_page::indexOfSystem(std::int32_t system_index) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i].m_system_idx == system_index)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t Score_page::firstSystemIndex() const
{
    return m_systems.empty() ? -1 : m_systems.front().m_system_idx;
}

std::int32_t Score_page::lastSystemIndex() const
{
    return m_systems.empty() ? -1 : m_systems.back().m_system_idx;
}

// Going down the page means subtracting. With top 0, top margin 50, text extent 20 and gap 10, an
// empty page gives -70, or -80 with gapBeforeFirst; after a system whose bottom is -300 the answer
// is -310.
float Score_page::nextSystemTop(float gap, bool gapBeforeFirst) const
{
    if (m_strip)
        return -m_top_margin;
    if (!m_systems.empty())
        return m_systems.back().m_bottom - gap;
    const float top = m_top - m_top_margin - m_top_pgtext_extent;
    return gapBeforeFirst ? top - gap : top;
}

float Score_page::nextSystemX() const
{
    float x = m_left + m_left_margin;
    // Strip systems stand side by side, so their widths add up: left 0, margin 40 and widths 500
    // and 300 give 840.
    if (m_strip)
        for (const Score_page_system_info& entry : m_systems)
            x += entry.m_width;
    return x;
}

float Score_page::contentBottom() const
{
    // The margin, the diagrams and the bottom texts share the same space, so the largest counts
    // and not their sum. Bottom -800 with 40, 60 and 20 gives -740.
    return m_bottom + std::max({m_bottom_margin, m_diagram_extent, m_bottom_pgtext_extent});
}

void Score_page::updateOverflow()
{
    if (m_systems.empty())
        return;
    float lowest = m_systems.front().m_bottom;
    // Searches all entries, as the last one added need not reach lowest.
    for (const Score_page_system_info& entry : m_systems)
        lowest = std::min(lowest, entry.m_bottom);
    // With bottom -800, lowest -830 and bottom margin 40, the overflow is 30 + 20 = 50.
    if (lowest < m_bottom)
        m_overflow = m_bottom - lowest + 0.5f * m_bottom_margin;
}

// The extents must go with the texts, because nextSystemTop and contentBottom would otherwise
// still keep room for them.
void Score_page::clearPageTexts()
{
    m_texts.clear();
    m_diagram_extent = 0.0f;
    m_top_pgtext_extent = 0.0f;
    m_bottom_pgtext_extent = 0.0f;
}

// The rectangle's y is its lower edge and its height goes upwards. Edges that just touch count as
// intersecting.
bool Score_page::intersectsRect(const TRect& rect, float margin) const
{
    if (rect.x > m_right + margin || m_left - margin > rect.x + rect.width)
        return false;
    if (rect.y > m_top + margin || (m_bottom - m_overflow) - margin > rect.y + rect.height)
        return false;
    return true;
}

std::int32_t Score_page_text::dragpointDrag(const Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    std::uint16_t vert = 0;
    const std::int32_t status = drag.m_initial_packet.getEnumCode(PROP_VERT_ANCHOR, vert);
    if (status != kPacketOk)
        return status;
    const bool top = vert == ENUM_VERT_ANCHOR_TOP;
    // The start values are taken once, and each call works from them with the drag's whole dy, so
    // repeated calls don't add up.
    if (!drag.m_started) {
        float padding = 0.0f;
        if (drag.m_edited_packet.getFloat(PROP_PADDING_VERTICAL, padding) != kPacketOk)
            padding = 0.0f;
        drag.m_start_values[0] = padding;
        drag.m_start_values[1] = m_y;
    }
    const float start_padding = drag.m_start_values[0];
    const float start_y = drag.m_start_values[1];
    // Top padding shrinks as the text moves up, while bottom padding grows.
    float padding = top ? start_padding - drag.m_dy : start_padding + drag.m_dy;
    m_y = start_y + drag.m_dy;
    const float limit =
        ctx.m_layout != nullptr ? ctx.m_layout->m_page_height - m_bounds.height : std::numeric_limits<float>::max();
    // The y is rebuilt from the clamped padding so that both agree. For a top anchor with start
    // padding 30, y 700 and dy 50, padding would be -20; it becomes 0 and y becomes 730 instead of
    // 750.
    if (padding < 0.0f) {
        padding = 0.0f;
        m_y = top ? start_y + start_padding : start_y - start_padding;
    } else if (padding >= limit) {
        padding = limit;
        m_y = top ? start_y + start_padding - limit : start_y - start_padding + limit;
    }
    const std::int32_t written = drag.m_edited_packet.setFloat(PROP_PADDING_VERTICAL, padding);
    drag.m_started = true;
    return written;
}

// Repeating the drag step is harmless, as it computes from the start values again.
std::int32_t Score_page_text::dragpointDrop(const Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    return dragpointDrag(ctx, drag);
}
