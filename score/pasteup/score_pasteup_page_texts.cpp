// Page texts and summary chords of a page.
#include "score/pasteup/score_pasteup_page_texts.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_tools/score_text_helpers.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The font of a text whose style the layout does not carry.
constexpr char16_t kBaseTextFamily[] = u"Times New Roman";
constexpr float kBaseTextSize = 8.0f;

constexpr char16_t kFormatButtonFamily[] = u"Times New Roman";
constexpr char16_t kFormatButtonVariant[] = u"Italic";
constexpr char16_t kFormatButtonSample[] = u"A";
constexpr float kFormatButtonMinText = 6.0f;
constexpr float kFormatButtonMaxText = 50.0f;
constexpr float kFormatButtonMinFont = 8.0f;
constexpr float kFormatButtonFontRange = 27.0f;
// Room round the format button's sample letter, page units.
constexpr float kFormatButtonGap = 2.0f;
// Staff spaces kept clear between the lowest top text and the first system.
constexpr float kTopTextClearance = 2.0f;
constexpr float kFormatButtonPad = 4.0f;

// Letters that reach the font's descent.
constexpr char16_t kDescenders[] = u"gjpqy";

// Setting a page text smaller to fit its page.
constexpr int kTextFitAttempts = 4;
constexpr float kTextFitUnder = 0.995f;

// Summary chords: the least cell, the row's y and the room it takes.
constexpr float kSummaryCellSpaces = 8.0f;
constexpr float kSummaryRowY = 20.0f;
constexpr float kSummaryExtent = 60.0f;
// The position entry a summary chord is processed with.
constexpr std::int32_t kSummaryPositionKind = 47;

constexpr std::int32_t kSummaryChordProperties[] = {
    PROP_CHORD_ROOT, PROP_CHORD_LABEL, PROP_CHORD_FLAVOR, PROP_CHORD_EXTENSIONS,
    PROP_CHORD_OVER, PROP_PITCHES,     PROP_TAB_STRINGS,
};

std::uint16_t pageTextsEnumOr(const Core_packet& packet, std::int32_t property, std::uint16_t fallback)
{
    std::uint16_t code = 0;
    return packet.getEnumCode(property, code) == kPacketOk ? code : fallback;
}

float floatOr(const Core_packet& packet, std::int32_t property, float fallback)
{
    float value = 0.0f;
    return packet.getFloat(property, value) == kPacketOk ? value : fallback;
}

// Whether the text shows on the page, and its horizontal anchor there.
bool showsOnPage(const Core_packet& packet, const Score_page& page, std::uint16_t& horz)
{
    const bool first = page.m_page_index == 0;
    switch (pageTextsEnumOr(packet, PROP_SHOW_ON_FIRST, ENUM_SHOW_ON_FIRST_ALL_PAGES)) {
    case ENUM_SHOW_ON_FIRST_FIRST_PAGE_ONLY:
        if (!first)
            return false;
        break;
    case ENUM_SHOW_ON_FIRST_SKIP_FIRST_PAGE:
        if (first)
            return false;
        break;
    default:
        break;
    }
    const bool even = page.m_page_number % 2 == 0;
    switch (pageTextsEnumOr(packet, PROP_SHOW_ON_PAGES, ENUM_SHOW_ON_PAGES_ALL_PAGES)) {
    case ENUM_SHOW_ON_PAGES_ODD_PAGES:
        return !even;
    case ENUM_SHOW_ON_PAGES_EVEN_PAGES:
        return even;
    case ENUM_SHOW_ON_PAGES_ALTERNATE_SIDES:
        if (even && horz == ENUM_HORZ_ANCHOR_LEFT)
            horz = ENUM_HORZ_ANCHOR_RIGHT;
        else if (even && horz == ENUM_HORZ_ANCHOR_RIGHT)
            horz = ENUM_HORZ_ANCHOR_LEFT;
        return true;
    default:
        return true;
    }
}

Canvas_fontspec textFont(const Core_packet& packet, const Score_layout& layout, std::uint16_t metadata)
{
    std::int32_t style = pageTextsEnumOr(packet, PROP_STYLE_ID, ENUM_STYLE_ID_NONE);
    if (style == kStyleNone)
        style = metadataToStyleId(metadata);
    if (style == kStyleNone)
        style = kStyleText;
    Canvas_fontspec font;
    font.m_font_family = kBaseTextFamily;
    font.m_font_size = kBaseTextSize;
    layout.styleFontspec(static_cast<std::uint32_t>(style), font);
    readFontFromPacket(font, packet);
    return font;
}

// The widest a page text may be: the line between the margins, and no more
// than keeps it on the page from its padding.
float fitWidth(const Score_layout& layout, float page_w, std::uint16_t horz, float ph)
{
    const float line = page_w - layout.m_left_margin - layout.m_right_margin;
    const float beside = horz == ENUM_HORZ_ANCHOR_CENTER ? page_w - 2.0f * std::fabs(ph) : page_w - std::fabs(ph);
    return std::min(line, beside);
}

// Measures the text in its font, first setting the font smaller when the
// text is wider than `width`: a long title stays on its page.
Canvas_text_bounds measureToFit(Canvas_output& canvas, Canvas_fontspec& font, const ustring& text, float width)
{
    Canvas_text_bounds t = canvas.measureTextImage(canvas.getStyleRef(font), text);
    // Ink does not scale exactly with the size: a few tries, each a little under.
    for (int attempt = 0; attempt < kTextFitAttempts && width > 0.0f && t.right - t.left > width; ++attempt) {
        font.m_font_size *= width / (t.right - t.left) * kTextFitUnder;
        t = canvas.measureTextImage(canvas.getStyleRef(font), text);
    }
    return t;
}

// Builds the text of one packet for the page; false when it is not placed.
bool buildPageText(const Core_packet& packet, Canvas_output& canvas, const Score_layout& layout, const Score_page& page,
                   Score_page_text& item, std::uint16_t& vert_anchor)
{
    std::uint32_t objnum = 0;
    if (packet.getString(PROP_PAGE_TEXT, item.m_text) != kPacketOk ||
        packet.getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk)
        return false;
    item.m_objnum = objnum;
    if (packet.hasProperty(PROP_HIDDEN)) {
        bool hidden = false;
        packet.getBool(PROP_HIDDEN, hidden);
        // A hidden text prints only while hidden items are revealed.
        if (hidden && !layout.m_reveal_hidden)
            return false;
        item.m_hidden = hidden;
    }

    const std::uint16_t metadata = pageTextsEnumOr(packet, PROP_METADATA_ID, ENUM_METADATA_ID_NONE);
    bool numbering = false;
    packet.getBool(PROP_IS_PAGE_NUMBERING, numbering);
    if (numbering || metadata == ENUM_METADATA_ID_PAGE_NUMBER) {
        item.m_placed = true;
        item.m_text = formatWideString(u"%u", static_cast<unsigned>(page.m_page_number));
    }
    if (metadata == ENUM_METADATA_ID_PART_NAME)
        item.m_text = layout.m_title;

    std::uint16_t vert = 0;
    std::uint16_t horz = 0;
    if (packet.getEnumCode(PROP_VERT_ANCHOR, vert) != kPacketOk ||
        packet.getEnumCode(PROP_HORZ_ANCHOR, horz) != kPacketOk)
        return false;
    if (!showsOnPage(packet, page, horz))
        return false;
    if (layout.isScreenMode() && vert != ENUM_VERT_ANCHOR_TOP)
        return false;
    item.m_horz_anchor = horz;

    const float ph = floatOr(packet, PROP_PADDING_HORIZONTAL, 0.0f);
    const float pv = floatOr(packet, PROP_PADDING_VERTICAL, 0.0f);
    const float page_w = page.m_right - page.m_left;
    const float page_h = page.m_top - page.m_bottom;
    item.m_font = textFont(packet, layout, metadata);
    const Canvas_text_bounds t = measureToFit(canvas, item.m_font, item.m_text, fitWidth(layout, page_w, horz, ph));

    const float size = std::clamp(item.m_font.m_font_size, kFormatButtonMinText, kFormatButtonMaxText);
    item.m_fmtpush_fontspec =
        Canvas_fontspec{kFormatButtonFamily, kFormatButtonVariant, formatButtonFontSize(size), false, false};
    const Canvas_text_bounds a =
        canvas.measureTextImage(canvas.getStyleRef(item.m_fmtpush_fontspec), ustring(kFormatButtonSample));
    switch (vert) {
    case ENUM_VERT_ANCHOR_TOP:
        item.m_y = page_h - t.top - pv;
        break;
    case ENUM_VERT_ANCHOR_MIDDLE:
        item.m_y = page_h * 0.5f;
        break;
    default:
        // On the font's descent, not the ink's: the lines of a block at the
        // foot keep one baseline step whether or not their letters descend.
        item.m_y =
            pv - std::min(t.bottom, canvas.measureTextImage(canvas.getStyleRef(item.m_font), kDescenders).bottom);
        break;
    }
    // The ink, from x + left to x + right, is what is centred or set flush
    // right: a text's left side bearing moves its origin, not its ink.
    switch (horz) {
    case ENUM_HORZ_ANCHOR_CENTER:
        item.m_x = page_w * 0.5f - (t.right + t.left) * 0.5f + ph;
        break;
    case ENUM_HORZ_ANCHOR_RIGHT:
        item.m_x = page_w - t.right - ph;
        break;
    default:
        item.m_x = ph;
        break;
    }
    item.m_bounds = TRect{item.m_x + t.left, item.m_y + t.bottom, t.right - t.left, t.top - t.bottom};
    item.m_edit_descent = -t.bottom;
    item.m_fmtpush_rect = TRect{item.m_x + t.right + kFormatButtonGap, item.m_y - a.top - kFormatButtonPad,
                                a.right - a.left + kFormatButtonPad, a.top - a.bottom + kFormatButtonPad};
    vert_anchor = vert;
    return true;
}

Core_packet summaryChordPacket(const Core_packet& source)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    for (const std::int32_t property : kSummaryChordProperties)
        packet.copyPropertyFrom(property, source);
    return packet;
}

}  // namespace

float formatButtonFontSize(float text_size)
{
    const float s = std::clamp(text_size, kFormatButtonMinText, kFormatButtonMaxText);
    return kFormatButtonMinFont +
           kFormatButtonFontRange * (s - kFormatButtonMinText) / (kFormatButtonMaxText - kFormatButtonMinText);
}

void pasteupPageTexts(const Score_pasteup_params&, Score_document&, Canvas_output& canvas, Score_layout& layout,
                      Score_page& page)
{
    page.clearPageTexts();
    bool any_bottom = false;
    float bottom_top = 0.0f;
    float bottom_low = 0.0f;
    // Depth below the page top of the lowest top text's ink.
    float top_depth = 0.0f;
    const float page_h = page.m_top - page.m_bottom;
    const Core_packet_list& texts = layout.m_page_texts;
    for (const Core_packet_node* node = texts.firstNode(); node != texts.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PAGE_TEXT)
            continue;
        Score_page_text item;
        std::uint16_t vert = 0;
        if (!buildPageText(packet, canvas, layout, page, item, vert))
            continue;
        // A top text set below the page's middle is no header and keeps no room.
        if (vert == ENUM_VERT_ANCHOR_TOP && !item.m_text.empty() && item.m_bounds.y > 0.5f * page_h)
            top_depth = std::max(top_depth, page_h - item.m_bounds.y);
        if (vert == ENUM_VERT_ANCHOR_BOTTOM) {
            const float low = item.m_bounds.y;
            const float top = item.m_bounds.y + item.m_bounds.height;
            bottom_top = any_bottom ? std::max(bottom_top, top) : top;
            bottom_low = any_bottom ? std::min(bottom_low, low) : low;
            any_bottom = true;
        }
        page.m_texts.push_back(std::move(item));
    }
    page.m_bottom_pgtext_extent = any_bottom ? bottom_top - bottom_low : 0.0f;
    // The first system starts below the top texts that reach past the top margin.
    if (top_depth > 0.0f)
        page.m_top_pgtext_extent =
            std::max(0.0f, top_depth + kTopTextClearance * layout.spaceSize() - page.m_top_margin);
}

void pasteupSummaryChords(const Score_pasteup_params&, Score_document&, Canvas_output& canvas, Score_layout& layout,
                          Score_page& page)
{
    page.m_objects.clear();
    page.m_points.clear();
    if (layout.m_show_summary_chords != ENUM_SHOW_SUMMARY_CHORDS_FIRST_PAGE_BELOW || page.m_page_index != 0)
        return;

    std::vector<Core_packet> taken;
    std::vector<std::shared_ptr<Score_object>> chords;
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &canvas;
    ctx.m_layout = &layout;
    float cell = layout.spacesToUnits(kSummaryCellSpaces);
    for (const Score_chord_diagram& diagram : layout.m_chord_diagrams) {
        Core_packet packet = summaryChordPacket(diagram.m_packet);
        if (std::find(taken.begin(), taken.end(), packet) != taken.end())
            continue;
        auto chord = std::make_shared<Score_obj_chordsym>();
        TPosition_info position;
        position.m_count = 0;
        position.m_divis = 1;
        position.m_kind = kSummaryPositionKind;
        chord->process(ctx, packet, position);
        TBounds bounds;
        chord->getBounds(ctx, bounds, false);
        cell = std::max(cell, bounds.right - bounds.left);
        taken.push_back(std::move(packet));
        chords.push_back(std::move(chord));
    }
    const float line = page.m_right - page.m_left - (layout.m_left_margin + layout.m_right_margin);
    if (chords.empty() || cell <= 0.0f || line <= 0.0f)
        return;
    const auto fit = static_cast<std::size_t>(std::floor(line / cell));
    const std::size_t count = std::min(fit, chords.size());
    if (count == 0)
        return;
    const float first_x = (page.m_right - page.m_left) * 0.5f - static_cast<float>(count) * cell * 0.5f;
    for (std::size_t i = 0; i < count; ++i) {
        page.m_objects.push_back(chords[i]);
        page.m_points.push_back(TPoint{first_x + static_cast<float>(i) * cell, kSummaryRowY});
    }
    page.m_diagram_extent = kSummaryExtent;
}
