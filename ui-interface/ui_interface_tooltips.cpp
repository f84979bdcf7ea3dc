// The tooltips of a panel: one hidden layout per command, built from the
// program-wide tooltip list and key map, and one-line tooltips from plain
// text. Interface thread only; the shared lists are read from a snapshot.
#include "ui-interface/ui_interface.h"

#include "core/core_property_ids.h"
#include "text/text_convert.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_tooltip_sources.h"
#include "util/key_symbol_names.h"
#include "util/util_localization.h"

#include <set>

namespace {

constexpr float kTooltipFontSize = 11.0F;
// "Output element" 80, "Tooltip background".
constexpr std::int32_t kTooltipBackgroundElement = 80;
constexpr std::int32_t kAlignLeft = 1;
constexpr std::int32_t kAlignTop = 1;
constexpr std::int32_t kAlignMiddle = 2;
// The code for "no symbol" is 1, not 0, so a default Tooltip_key and a mapping whose symbol can't
// be read both compare equal to it.
constexpr std::int32_t kKeySymbolNone = 1;
constexpr Canvas_color kTooltipInk{0, 0, 0, 1};
constexpr Canvas_color kOneLineBackground{1.0F, 0.7F, 0.5F, 1.0F};
constexpr char16_t kTooltipContext[] = u"Tooltips";

const std::int32_t kDetailProperties[] = {PROP_TOOLTIP_DETAILS_1, PROP_TOOLTIP_DETAILS_2, PROP_TOOLTIP_DETAILS_3,
                                          PROP_TOOLTIP_DETAILS_4};

// Sequence and symbol are alternatives for display: buildTooltip shows the symbol's name when the
// sequence is empty.
struct Tooltip_key {
    ustring m_sequence;
    std::int32_t m_symbol = kKeySymbolNone;
    bool m_shift = false;
};

// A packet whose property has another type than the schema's gives the
// default instead of stopping the build.
std::int32_t commandOf(const Core_packet& packet)
{
    // A missing or unreadable code leaves kCommandNone, so such a packet matches no real command.
    std::int32_t command = kCommandNone;
    try {
        std::uint16_t code = 0;
        if (packet.getEnumCode(PROP_UI_COMMAND, code) == kPacketOk)
            command = code;
    } catch (const Core_packet_error&) {
    }
    return command;
}

// Both failure paths clear the text, so to the callers a missing, an unreadable and an empty
// property look the same.
ustring stringOf(const Core_packet& packet, std::int32_t property)
{
    ustring text;
    try {
        if (packet.getString(property, text) != kPacketOk)
            text.clear();
    } catch (const Core_packet_error&) {
        text.clear();
    }
    return text;
}

// Symbol and Shift share one try: if reading the symbol throws, Shift isn't read either and both
// keep their defaults, while the sequence read before stays.
Tooltip_key keyOf(const Core_packet& packet)
{
    Tooltip_key key;
    key.m_sequence = stringOf(packet, PROP_KEYBOARD_SEQUENCE);
    try {
        std::uint16_t symbol = kKeySymbolNone;
        if (packet.getEnumCode(PROP_KEYBOARD_SYMBOL, symbol) == kPacketOk)
            key.m_symbol = symbol;
        packet.getBool(PROP_KEYBOARD_SHIFT, key.m_shift);
    } catch (const Core_packet_error&) {
    }
    return key;
}

// The first mapping of the command; while it has no symbol, a shorter
// sequence without symbol or the first mapping with a symbol replaces it.
bool findTooltipKey(std::int32_t command, const Core_packet_list& keyMappings, Tooltip_key& kept)
{
    bool found = false;
    for (const Core_packet_node* node = keyMappings.firstNode(); node != keyMappings.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_KEYBOARD_MAPPING || commandOf(node->m_packet) != command)
            continue;
        const Tooltip_key key = keyOf(node->m_packet);
        if (!found) {
            kept = key;
            found = true;
        } else if (kept.m_symbol == kKeySymbolNone) {
            if (key.m_symbol == kKeySymbolNone) {
                // Strictly shorter, so among sequences of equal length the earliest mapping wins:
                // "ABC", "XY", "QR" ends with "XY".
                if (key.m_sequence.size() < kept.m_sequence.size()) {
                    kept.m_sequence = key.m_sequence;
                    kept.m_shift = key.m_shift;
                }
            } else {
                // The sequence kept so far stays. Once a symbol is set, neither branch is entered
                // again, so later mappings change nothing.
                kept.m_symbol = key.m_symbol;
                kept.m_shift = key.m_shift;
            }
        }
    }
    return found;
}

// US English is the language of the source texts and skips the lookup.
ustring translatedTooltipText(const ustring& text)
{
    if (isUsEnglish())
        return text;
    return translate(text, __FILE__, kTooltipContext);
}

std::shared_ptr<UI_item_text> tooltipText(Canvas_output* canvas, const Canvas_fontspec& font, const ustring& text,
                                          float rightPadding)
{
    auto item = std::make_shared<UI_item_text>(canvas);
    item->m_shadow = false;
    item->setPaddings(5, 3, rightPadding, 3);
    item->setText(canvas, font, kTooltipInk, kTooltipInk, kTooltipInk, text);
    return item;
}

// The settings shared by both kinds of tooltip. Callers still add the areas and then call
// placeTooltip.
UI_interface_layout tooltipLayout(std::int32_t verticalAlign)
{
    UI_interface_layout layout;
    layout.m_layout_mode = kLayoutRows;
    layout.m_align = kAlignLeft;
    layout.m_vertical_align = verticalAlign;
    layout.m_floating = true;
    layout.m_float_x = 0;
    layout.m_float_width = 1.0F;
    layout.m_float_height = 1.0F;
    layout.m_float_align_x = 2;
    layout.m_float_align_y = 2;
    // With both sizes fixed, frameWidth and frameHeight report the natural size, so the box
    // follows its text and not a frame set from outside.
    layout.m_fixed_width = true;
    layout.m_fixed_height = true;
    layout.m_spread = 0;
    return layout;
}

// Comes after addArea, because numbering and placing work on the areas the layout already holds.
// The layout is stored measured but hidden.
void placeTooltip(UI_interface_layout& layout, Canvas_output* canvas)
{
    layout.numberAreas(canvas);
    layout.scaleAndPlace(canvas);
    layout.m_hidden = true;
}

}  // namespace

// Collects the commands of the main layout and the panes, then builds a tooltip for each that has
// an entry. The commands of overlay areas are not collected.
void UI_interface::rebuildTooltips(Canvas_output* canvas, bool above)
{
    m_tooltips_above = above;
    // The pointer is held to the end of the call, because buildTooltip keeps a pointer to a packet
    // inside these lists.
    const UI_tooltip_sources_ptr sources = currentTooltipSources();
    // With either list empty the old tooltips stay, though m_tooltips_above has already changed.
    if (sources->m_tooltips.empty() || sources->m_key_mappings.empty())
        return;
    // This also drops tooltips made by setTooltipText, which live in the same map.
    m_tooltips.clear();
    std::vector<std::int32_t> commands;
    // The set filters out commands that occur in several areas, while the vector keeps the order
    // in which they were found.
    std::set<std::int32_t> seen;
    const auto collect = [&](const UI_interface_layout& layout) {
        for (const auto& area : layout.m_areas)
            if (area->m_uicmd != kCommandNone && seen.insert(area->m_uicmd).second)
                commands.push_back(area->m_uicmd);
    };
    collect(m_layout);
    for (const UI_interface_layout& pane : m_panes)
        collect(pane);
    for (const std::int32_t command : commands)
        buildTooltip(command, sources->m_tooltips, sources->m_key_mappings, canvas);
}

// Adds to the map without clearing it: tooltips of commands not listed stay, and a listed
// command's tooltip is replaced if an entry exists.
void UI_interface::buildTooltips(Canvas_output* canvas, const std::vector<std::int32_t>& commands)
{
    const UI_tooltip_sources_ptr sources = currentTooltipSources();
    if (sources->m_tooltips.empty() || sources->m_key_mappings.empty())
        return;
    for (const std::int32_t command : commands)
        buildTooltip(command, sources->m_tooltips, sources->m_key_mappings, canvas);
}

void UI_interface::buildTooltip(std::int32_t command, const Core_packet_list& tooltips,
                                const Core_packet_list& keyMappings, Canvas_output* canvas)
{
    const Core_packet* entry = nullptr;
    for (const Core_packet_node* node = tooltips.firstNode(); node != tooltips.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_TOOLTIP_ENTRY && commandOf(node->m_packet) == command) {
            entry = &node->m_packet;
            break;
        }
    }
    // No entry means no change: a tooltip stored earlier for this command is left in place.
    if (entry == nullptr)
        return;
    const ustring title = stringOf(*entry, PROP_TOOLTIP_TEXT);

    Tooltip_key key;
    const bool has_key = findTooltipKey(command, keyMappings, key);
    // The sequence is shown in capitals below, so its own case must be told by "Shift+": "ab"
    // shows as [ AB ], "AB" as [ Shift+AB ], even when the mapping's Shift flag is off.
    const bool show_shift = key.m_shift || (!key.m_sequence.empty() && isAllUpperLetters(key.m_sequence));

    UI_interface_layout layout = tooltipLayout(kAlignMiddle);
    layout.m_fill = true;
    layout.m_fill_color = canvas != nullptr ? canvas->colorForId(kTooltipBackgroundElement) : Canvas_color{};
    // One colour per side gives each side a single border line.
    layout.m_border_left = layout.m_border_top = layout.m_border_right = layout.m_border_bottom = {kTooltipInk};

    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = kTooltipFontSize;

    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = false;
    // The area carries no command itself; the map key is what ties the tooltip to its command.
    area->m_uicmd = kCommandNone;
    area->m_layout_align = kAlignLeft;
    area->m_layout_vertalign = kAlignMiddle;
    area->setPaddings(2, 4, 5, 3);

    if (!title.empty())
        area->addItem(tooltipText(canvas, font, translatedTooltipText(title), 5));
    // A mapping with neither sequence nor symbol adds nothing, which avoids an empty pair of
    // brackets.
    if (has_key && (!key.m_sequence.empty() || key.m_symbol != kKeySymbolNone)) {
        ustring text = u" [ ";
        if (show_shift)
            text += u"Shift+";
        if (!key.m_sequence.empty()) {
            ustring sequence = key.m_sequence;
            toUpperText(sequence);
            text += sequence;
        } else {
            text += keySymbolName(key.m_symbol);
        }
        text += u" ] ";
        area->addItem(tooltipText(canvas, font, text, 10));
    }
    // Empty details are skipped before the break is added, so with only the first and third filled
    // in there are two further rows and no blank one between them.
    for (const std::int32_t property : kDetailProperties) {
        const ustring line = stringOf(*entry, property);
        if (line.empty())
            continue;
        area->addItemBreak();
        area->addItem(tooltipText(canvas, font, translatedTooltipText(line), 5));
    }
    layout.addArea(area);
    placeTooltip(layout, canvas);
    m_tooltips[command] = std::move(layout);
}

// Shows the text as given, without translation or key hint. Border and fill belong to the area
// here, whereas buildTooltip puts them on the layout. Empty text still replaces the command's
// tooltip, with an area that has no items.
void UI_interface::setTooltipText(std::int32_t command, const ustring& text, Canvas_output* canvas)
{
    UI_interface_layout layout = tooltipLayout(kAlignTop);
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = true;
    area->m_border_pixel = true;
    area->m_draw_background = true;
    area->m_fill_color.fill(kOneLineBackground);
    area->m_uicmd = kCommandNone;
    area->m_layout_align = kAlignLeft;
    area->m_layout_vertalign = kAlignTop;
    if (!text.empty()) {
        Canvas_fontspec font;
        font.m_font_family = uiFontForLanguage();
        font.m_font_size = kTooltipFontSize;
        area->addItem(tooltipText(canvas, font, text, 5));
    }
    layout.addArea(area);
    placeTooltip(layout, canvas);
    m_tooltips[command] = std::move(layout);
}
