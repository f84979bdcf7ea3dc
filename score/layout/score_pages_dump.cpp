/*
 * Turns a layout into plain text for reading or comparing: a line for the layout, then for each
 * page a line with its size and position, followed by its systems, its texts and a summary of its
 * chord objects. Numbers and strings go through two helpers that keep the output in a fixed,
 * printable form. System positions come from the page's entries, while measure ranges are looked
 * up in the layout's own system list by index. Nothing is changed and no lock is taken here.
 */
#include "score/layout/score_pages_dump.h"

#include "score/layout/score_layout.h"
#include "text/format.h"

#include <cmath>

namespace {

// Two decimals, never "-0.00".
std::string pagesDumpNumber(float value)
{
    // Values that would round to zero are set to plain zero first; -0.004 would otherwise keep its
    // minus sign.
    if (std::fabs(value) < 0.005f)
        value = 0.0f;
    return formatNarrowString("%.2f", static_cast<double>(value));
}

std::string quoted(const ustring& text)
{
    std::string out = "\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\')
            out += static_cast<char>(unit);
        else
            out += formatNarrowString("\\u%04X", static_cast<unsigned>(unit));
    }
    return out + "\"";
}

}  // namespace

std::string dumpLayoutPages(const Score_layout& layout)
{
    std::string out = "layout " + quoted(layout.m_layout_name) +
                      formatNarrowString(": page mode %u, %zu pages, %zu systems, total ", layout.m_page_mode,
                                         layout.m_pages.size(), layout.m_systems.size()) +
                      pagesDumpNumber(layout.m_total_width) + " x " + pagesDumpNumber(layout.m_total_height) + "\n";
    for (const Score_page& page : layout.m_pages) {
        out += formatNarrowString("page %d", page.m_page_number) + (page.m_strip ? " (strip)" : "") + ": " +
               pagesDumpNumber(page.m_right - page.m_left) + " x " + pagesDumpNumber(page.m_top - page.m_bottom) +
               " at left " + pagesDumpNumber(page.m_left) + " top " + pagesDumpNumber(page.m_top);
        if (page.m_overflow != 0.0f)
            out += " overflow " + pagesDumpNumber(page.m_overflow);
        out += "\n";
        for (const Score_page_system_info& entry : page.m_systems) {
            out += formatNarrowString("  system %d", entry.m_system_idx);
            // An entry can hold an index that the layout's list doesn't have, such as -1 or one
            // past its end; the pointer is then null and the line says "missing" instead of
            // reading out of range.
            const Score_system* system =
                entry.m_system_idx >= 0 && static_cast<std::size_t>(entry.m_system_idx) < layout.m_systems.size()
                    ? &layout.m_systems[static_cast<std::size_t>(entry.m_system_idx)]
                    : nullptr;
            if (system != nullptr)
                out += formatNarrowString(": measures %d..%d", system->m_first_marker, system->m_last_marker);
            else
                out += ": missing";
            out += ", top " + pagesDumpNumber(entry.m_top) + " bottom " + pagesDumpNumber(entry.m_bottom) + " left " +
                   pagesDumpNumber(entry.m_left) + " width " + pagesDumpNumber(entry.m_width) + "\n";
        }
        for (const Score_page_text& text : page.m_texts)
            out += "  text " + quoted(text.m_text) + " at " + pagesDumpNumber(text.m_x) + ", " +
                   pagesDumpNumber(text.m_y) + formatNarrowString(" objnum %u", text.m_objnum) +
                   (text.m_hidden ? " hidden" : "") + "\n";
        // The points may be empty while objects exist, so x falls back to 0 rather than calling
        // front on an empty vector.
        if (!page.m_objects.empty())
            out += formatNarrowString("  summary chords %zu from x ", page.m_objects.size()) +
                   pagesDumpNumber(page.m_points.empty() ? 0.0f : page.m_points.front().x) + "\n";
    }
    return out;
}
