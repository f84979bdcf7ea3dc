// Score_layout: glyphs, the fonts of text styles, staff titles, chord
// diagrams, the document's title texts and device layouts.
#include "score/layout/score_layout.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/document/score_part_cursor.h"
#include "score_tools/score_text_helpers.h"
#include "util/name_tables.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The staff space text-style sizes are given for.

// The font a style fills in.
constexpr char16_t kBaseFontFamily[] = u"Times New Roman";
constexpr float kBaseFontSize = 8.0f;
constexpr char16_t kLayoutTempoFontFamily[] = u"QelTempo";

constexpr char16_t kTabNumberSample[] = u"0";

// The starting font for each style lookup; what a style does not set keeps these values.
Canvas_fontspec baseFont()
{
    Canvas_fontspec font;
    font.m_font_family = kBaseFontFamily;
    font.m_font_size = kBaseFontSize;
    return font;
}

// The font is chosen anew for each title because each has its own style id. Only m_text is
// measured, not m_abbr_text, and the right edge of its image becomes the width.
void measureTitles(const Score_layout& layout, Canvas_output& canvas, std::vector<Score_staff_title>& titles)
{
    for (Score_staff_title& title : titles) {
        Canvas_style_ref* ref = layout.selectStyleFont(canvas, title.m_style_id);
        title.m_width = canvas.measureTextImage(ref, title.m_text).right;
    }
}

// The text form of the property into out; out unchanged when absent.
void readText(const Core_packet& packet, std::int32_t property, ustring& out)
{
    packet.valueToText(property, out);
}

}  // namespace

// ---- glyphs

// ---- fonts

bool Score_layout::styleFontspec(std::uint32_t style_id, Canvas_fontspec& font) const
{
    // The current space size goes into the lookup, so a font fetched before the layout's sizes are
    // set does not match them.
    return styleFontspecFromList(style_id, spaceSize(), m_text_styles, font);
}

Canvas_style_ref* Score_layout::selectStyleFont(Canvas_output& canvas, std::uint32_t style_id) const
{
    Canvas_fontspec font = baseFont();
    // The result is ignored on purpose of the fallback: font already holds the base font, so there
    // is something to select for an unknown style id too.
    styleFontspec(style_id, font);
    return canvas.getStyleRef(font);
}

Canvas_style_ref* Score_layout::selectTempoFont(Canvas_output& canvas) const
{
    Canvas_fontspec font = baseFont();
    styleFontspec(kStyleTempoMarkings, font);
    // Replaces the family after the style is applied, so the size still comes from the tempo
    // style. The variant is cleared because it was chosen for the style's own family.
    font.m_font_family = kLayoutTempoFontFamily;
    font.m_font_variant.clear();
    return canvas.getStyleRef(font);
}

// ---- staff titles

void Score_layout::ensureStaffTitles(const Score_document& document)
{
    // Makes repeated calls cheap: after the first build the flag is down and the titles stay as
    // they are.
    if (!m_staff_titles_pending)
        return;
    const Core_packet_list packets = std::move(m_pending_staff_titles);
    // A moved-from list has no promised content, so it is emptied explicitly.
    m_pending_staff_titles.clear();
    buildStaffTitles(document, packets);
}

// Rebuilds the list from nothing: two rows for each part, its name and its abbreviation, then the
// group titles from the packets. Widths start at 0 and the measured flag is lowered, so
// cacheTextMetrics has to run before staffTitleWidth gives a useful result.
void Score_layout::buildStaffTitles(const Score_document& document, const Core_packet_list& staff_titles)
{
    // A direct build also cancels a pending one, which would otherwise replace these titles later.
    m_staff_titles_pending = false;
    m_staff_titles.clear();
    m_staff_titles_measured = false;
    // An upper bound, since packets can be skipped below: 3 parts and 2 packets reserve 8 rows.
    m_staff_titles.reserve(2 * document.partsVector().size() + staff_titles.count());
    for (const Score_part& part : document.partsVector()) {
        const std::vector<std::int32_t> ids{static_cast<std::int32_t>(part.partId())};
        m_staff_titles.push_back({part.partName(), ids, 0, kStaffTitleStyle, 0.0f, false, false, {}});
        m_staff_titles.push_back({part.partAbbreviation(), ids, 0, kStaffTitleStyle, 0.0f, true, false, {}});
    }
    for (const Core_packet_node* node = staff_titles.firstNode(); node != staff_titles.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_STAFF_TITLE)
            continue;
        Score_staff_title title;
        packet.getString(PROP_TITLE_TEXT, title.m_text);
        // A group title without text is dropped even if it has an abbreviation; part rows above
        // are kept even when their name is empty.
        if (title.m_text.empty())
            continue;
        std::vector<std::uint32_t> parts;
        packet.getUInt32Vector(PROP_TITLE_PARTS, parts);
        title.m_parts.assign(parts.begin(), parts.end());
        title.m_group = true;
        packet.getString(PROP_TITLE_ABBR, title.m_abbr_text);
        std::uint16_t show = 0;
        // Stored only after a good read, so otherwise the record's own default stands.
        if (packet.getEnumCode(PROP_SHOW_ON_SYSTEM, show) == kPacketOk)
            title.m_show_on_system = show;
        m_staff_titles.push_back(std::move(title));
    }
}

// Measures only what is still missing. For the titles a flag tells; for the tab number a height of
// 0 means not measured, so a measured 0 would be taken again on the next call.
void Score_layout::cacheTextMetrics(Canvas_output& canvas)
{
    if (!m_staff_titles_measured) {
        measureTitles(*this, canvas, m_staff_titles);
        m_staff_titles_measured = true;
    }
    if (m_tab_number_height == 0.0f) {
        Canvas_style_ref* ref = selectStyleFont(canvas, kStyleTabNumbers);
        m_tab_number_height = canvas.measureTextImage(ref, kTabNumberSample).top;
    }
}

// Measures regardless of the flag and does not raise it, so cacheTextMetrics may still measure
// once more.
void Score_layout::remeasureStaffTitles(Canvas_output& canvas)
{
    measureTitles(*this, canvas, m_staff_titles);
}

// Looks at full or abbreviated titles only, as asked. Titles not yet measured count as width 0.
float Score_layout::staffTitleWidth(bool abbreviations) const
{
    float widest = 0.0f;
    for (const Score_staff_title& title : m_staff_titles) {
        if (title.m_abbreviation == abbreviations)
            widest = std::max(widest, title.m_width);
    }
    // The gap is added only when there is something to keep clear of: a widest title of 40 and a
    // gap of 7.5 give 47.5, no title gives 0.
    return widest != 0.0f ? widest + m_title_gap : 0.0f;
}

// ---- chord diagrams

void Score_layout::rebuildChordDiagrams(Score_document& document)
{
    // Entries end up grouped by part, in the order of m_part_list, so that list must be final
    // before the call. Ids without a part in the document are passed over.
    m_chord_diagrams.clear();
    for (std::int32_t id : m_part_list) {
        if (Score_part* part = document.findPart(id))
            collectChordDiagrams(*part);
    }
}

// Appends without looking for existing entries. To refresh a single part, call removeChordDiagrams
// for it first, or its diagrams are listed twice.
void Score_layout::collectChordDiagrams(Score_part& part)
{
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_CHORD_SYMBOL));
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        bool show = false;
        packet.getBool(PROP_SHOW_DIAGRAM, show);
        Score_chord_diagram entry;
        // show starts false, so a symbol without the property gets no diagram. The object number
        // and both position values are all required; a symbol lacking one is skipped and the walk
        // goes on.
        if (!show || packet.getUInt32(PROP_SCORE_OBJNUM, entry.m_score_objnum) != kPacketOk ||
            packet.getUInt32(PROP_SPECIFIC_COUNT, entry.m_specific_count) != kPacketOk ||
            packet.getUInt32(PROP_SPECIFIC_DIVIS, entry.m_specific_divis) != kPacketOk)
            continue;
        if (m_chord_diagrams.size() >= m_chord_diagrams.max_size())
            throw std::length_error("list<T> too long");
        entry.m_part_id = static_cast<std::int32_t>(part.partId());
        // Marker and packet are taken while the cursor still stands on this symbol; the next step
        // moves it on.
        entry.m_marker = cursor.currentMarker();
        entry.m_packet = packet;
        m_chord_diagrams.push_back(std::move(entry));
    }
}

// Entries of other parts keep their order; an id with no entries changes nothing.
void Score_layout::removeChordDiagrams(std::int32_t part_id)
{
    m_chord_diagrams.remove_if([part_id](const Score_chord_diagram& entry) { return entry.m_part_id == part_id; });
}

// ---- document texts

void Score_layout::documentInfo(Score_document& document, ustring& title, ustring& subtitle, ustring& credit,
                                ustring& rights) const
{
    // Page texts come first and the document packet second, so the packet wins where it has a
    // value and the page text remains where it has none. Among page texts of the same style the
    // last one that has text wins. The rights text comes from the document packet alone.
    for (const Core_packet_node* node = m_page_texts.firstNode(); node != m_page_texts.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        std::uint16_t style = 0;
        if (packet.type() != PACKET_PAGE_TEXT || packet.getEnumCode(PROP_STYLE_ID, style) != kPacketOk)
            continue;
        if (style == kStyleTitle)
            readText(packet, PROP_PAGE_TEXT, title);
        else if (style == kStyleSubtitle)
            readText(packet, PROP_PAGE_TEXT, subtitle);
        else if (style == kStyleCredit)
            readText(packet, PROP_PAGE_TEXT, credit);
    }
    // Only the first document packet is read; without one, the page texts' values stand.
    Score_part_cursor cursor = document.documentPacketCursorFiltered(Score_part_filter::ofType(PACKET_DOCUMENT));
    if (!cursor.stepForward())
        return;
    const Core_packet& packet = *cursor.packet();
    readText(packet, PROP_DOCUMENT_TITLE, title);
    readText(packet, PROP_DOCUMENT_SUBTITLE, subtitle);
    readText(packet, PROP_DOCUMENT_CREDIT, credit);
    readText(packet, PROP_DOCUMENT_RIGHTS, rights);
}

// ---- device layouts

bool Score_layout::isDeviceLayout() const
{
    // Compares the whole name exactly, so the answer is meaningful only after a set-up has stored
    // m_layout_name.
    return m_layout_name == layoutNameIPad || m_layout_name == layoutNameIPhone;
}
