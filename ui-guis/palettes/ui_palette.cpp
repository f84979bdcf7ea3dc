/*
 * Builds a row of tier cells, each with a popup that stays hidden until needed, and works out
 * which commands are marked as active. buildContents puts the row in pane 0 and the popups in
 * later panes; the other methods reach a popup by pane index, through vectors that run parallel to
 * the cells. Hovering opens a popup and a click pins it, so the pointer handlers share the open
 * tier, the pin and an anchor point. The last cell's popup depends on the instrument:
 * setInstrument only records the choice, and updateAreas later builds or reuses the matching pane.
 */
#include "ui-guis/palettes/ui_palette.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_expression.h"
#include "ui-guis/palettes/ui_palette_table.h"
#include "ui-guis/palettes/ui_techniques_list.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_playlink_label.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Horizontal step between neighbouring tier cells as the popup placement counts it: the cell at
// position 6 is taken to stand at 342.
constexpr float kTierPitch = 57.0f;
constexpr float kPopupShiftY = 38.0f;
// How far a popup's frame reaches past its cells, in pixels; a short popup
// draws its frame into the row above it.
constexpr float kPopupOutsetTopShort = -33.0f;
constexpr float kPopupOutsetLeft = 25.0f;
constexpr float kPopupOutsetRight = 33.0f;
constexpr float kPaletteFontSize = 20.0f;
constexpr Canvas_color kCellTextColor{0.15f, 0.15f, 0.15f, 1.0f};
// Grey of a technique the sound lacks; of the note that there are none.
constexpr float kUnavailableTechniqueGrey = 0.4f;
constexpr float kNoTechniquesGrey = 0.35f;
constexpr float kLabelFontSize = 12.0f;
constexpr float kNoTechniquesFontSize = 13.0f;
constexpr float kTechniqueNameSize = 14.0f;
constexpr float kTechniqueNameStaffSpace = 7.0f;
// The labels' vertical shifts in the instrument cell and in the techniques
// header.
constexpr float kInstrumentLabelShiftY = 25.0f;
constexpr float kTechLabelShiftY = 10.0f;
constexpr float kHeaderInstrumentShiftY = 7.0f;
constexpr float kHeaderTechShiftY = -9.0f;
// The overhang picture's place: left of its tier cell's offset and up; the
// tier's icon is nudged onto it.
constexpr float kOverhangLead = 29.0f;
constexpr float kOverhangShiftY = -36.0f;
constexpr float kOverhangIconShiftX = -1.5f;
constexpr float kOverhangIconShiftY = -1.0f;
// Paddings around a glyph cell and around a named technique.
constexpr float kGlyphPadSide = 5.0f;  // left and right
constexpr float kGlyphPadVertical = 3.0f;  // above and below
constexpr float kNamePadSide = 8.0f;
constexpr float kNamePadVertical = 6.0f;
// A row's gap: its width per unit of the table's gap, and its height.
constexpr float kRowGapUnitWidth = 20 * 0.125f;
constexpr float kRowGapHeight = 20.0f;
// The vertical shift of the techniques popup's cells, short popup and tall.
constexpr float kTechniquesRowShift = 68.0f;
constexpr float kTechniquesRowShiftTall = 98.0f;
constexpr float kTechniquesOutsetRight = 34.0f;
// A cell's text reacts to the pointer a little beyond its box.
constexpr float kCellClickablePadding = 2.0f;
constexpr float kCellClickableShift = -2.0f;
constexpr float kCellShadowOffset = 0.5f;
constexpr float kLabelShadowOffset = 0.8f;

// One cell of the row. The offset says how far to the left of its cell the popup starts: tier 8 is
// seventh in the row, so its popup starts at 57 * 6 - 275 = 67. For tier 12 the offset is not
// read, because that popup is placed by its measured width.
struct Tier_cell {
    std::int32_t tier;
    const char* background;
    float offset;
};

// Listed from left to right. The place in this table decides a popup's position, not the tier
// number, since there is no tier 7. Tier 12 has to stay last: addTechniquesLayer takes its
// position from the table's size.
constexpr Tier_cell kTierCells[] = {
    {1, "Palette/palette_bottom_left.png", 25},  {2, "Palette/palette_icon_bg.png", 40},
    {3, "Palette/palette_icon_bg.png", 100},     {4, "Palette/palette_icon_bg.png", 40},
    {5, "Palette/palette_icon_bg.png", 90},      {6, "Palette/palette_icon_bg.png", 85},
    {8, "Palette/palette_icon_bg.png", 275},     {9, "Palette/palette_icon_bg.png", 100},
    {10, "Palette/palette_icon_bg.png", 105},    {11, "Palette/palette_icon_bg.png", 303},
    {12, "Palette/palette_bottom_right.png", 0},
};

// Widens byte by byte, so it is right for ASCII names only. The cast through unsigned char keeps a
// byte above 127 from being sign-extended.
ustring utf16(const char* text)
{
    ustring out;
    for (const char* p = text; *p; ++p)
        out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

ustring tr(const char16_t* text)
{
    return translate(text, __FILE__, u"ui_palette");
}

Canvas_fontspec paletteFont()
{
    return {u"QelPalette", u"", kPaletteFontSize, false, false};
}

Canvas_fontspec labelFont(float size, bool italic = false)
{
    return {u"Times", italic ? u"Italic" : u"", size, false, italic};
}

// Selected and highlighted cells get the same box, so hovering and being active look alike here.
void setCellTextStyle(UI_item_text& item)
{
    item.m_height_from_font = true;
    item.m_selected_box_stroke = item.m_selected_box_fill = true;
    item.m_highlighted_box_stroke = item.m_highlighted_box_fill = true;
    item.m_selected_box_stroke_color = item.m_highlighted_box_stroke_color = {0, 0, 0, 0.5f};
    item.m_selected_box_fill_color = item.m_highlighted_box_fill_color = {1, 1, 1, 0.6f};
    item.m_shadow = true;
    item.m_shadow_offset = kCellShadowOffset;
    item.m_shadow_color = {0, 0, 0, 0.3f};
    item.m_clickable_vert_padding = kCellClickablePadding;
    item.m_clickable_vert_shift = kCellClickableShift;
}

void setLabelTextStyle(UI_item_text& item)
{
    item.m_height_from_font = true;
    item.m_selected_box_stroke = item.m_selected_box_fill = false;
    item.m_shadow = false;
    item.m_shadow_offset = kLabelShadowOffset;
    item.m_shadow_color = {0, 0, 0, 0.15f};
}

// An area that shows nothing but its items and carries no command; callers set the command
// afterwards on the cells that should have one.
std::shared_ptr<UI_interface_area> plainArea(Canvas_output* canvas)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = false;
    area->m_uicmd = kCommandNone;
    return area;
}

// With a null canvas the item is made with a null image instead of looking one up. Automatic
// scaling is off; fillPopup turns it on again for the overhang's background.
std::shared_ptr<UI_item_image> imageItem(Canvas_output* canvas, const ustring& name)
{
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(canvas ? canvas->imageNamed(name) : nullptr);
    item->setPaddings(0, 0, 0, 0);
    item->m_no_auto_scale = true;
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    return item;
}

std::shared_ptr<UI_item_text> labelItem(Canvas_output* canvas, const ustring& text, float size, float shiftY)
{
    auto item = std::make_shared<UI_item_text>(canvas);
    setLabelTextStyle(*item);
    item->setText(canvas, labelFont(size), kCellTextColor, kCellTextColor, kCellTextColor, text);
    item->setShift(0, shiftY);
    return item;
}

ustring iconName(std::int32_t tier)
{
    return utf16(("Palette/palette_icon_" + std::to_string(tier) + ".png").c_str());
}

// The popup starts hidden and floating, until openTier or updateAreas shows it. shiftX is its
// horizontal place; a techniques popup passes 0 here and gets the real value once its width has
// been measured.
void setPopupSettings(UI_interface_layout& pane, bool tall, float shiftX)
{
    pane.m_hidden = true;
    pane.m_fixed_width = true;
    pane.m_floating = true;
    pane.m_float_x = 0;
    pane.m_float_width = 1;
    pane.m_float_y = 0;
    pane.m_float_height = 1;
    pane.m_float_align_x = 1;
    pane.m_float_align_y = 2;
    pane.m_shift_x = shiftX;
    pane.m_shift_y = kPopupShiftY;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 1;
    pane.m_spread = 0;
    pane.m_outset_top = tall ? 0 : kPopupOutsetTopShort;
    pane.m_outset_bottom = 0;
    pane.m_outset_left = kPopupOutsetLeft;
    pane.m_outset_right = kPopupOutsetRight;
}

// The slots 0, 1 and 2 hold the left, middle and right piece of the frame, and assigning the empty
// array first clears the others. Without a canvas the pane keeps no frame images.
void setPopupFrame(Canvas_output* canvas, UI_interface_layout& pane, bool tall)
{
    if (!canvas)
        return;
    pane.m_frame_images = {};
    pane.m_frame_images[0] =
        canvas->imageNamed(tall ? u"Palette/palette_2ndtier_tall_left.png" : u"Palette/palette_2ndtier_left.png");
    pane.m_frame_images[1] =
        canvas->imageNamed(tall ? u"Palette/palette_2ndtier_tall_middle.png" : u"Palette/palette_2ndtier_middle.png");
    pane.m_frame_images[2] =
        canvas->imageNamed(tall ? u"Palette/palette_2ndtier_tall_right.png" : u"Palette/palette_2ndtier_right.png");
}

// Both ends belong to the range. Callers pass command enumerators as bounds, so a code inserted or
// moved between them changes what those tests accept.
bool inRange(std::int32_t v, std::int32_t lo, std::int32_t hi)
{
    return v >= lo && v <= hi;
}

// Tools that stay armed after their command ran.
bool isArmedTool(std::int32_t c)
{
    return c == ENUM_UI_COMMAND_ESCAPE_KEY || inRange(c, ENUM_UI_COMMAND_USV1, ENUM_UI_COMMAND_UV12) ||
           c == ENUM_UI_COMMAND_CGES || c == ENUM_UI_COMMAND_CTIT || c == ENUM_UI_COMMAND_CENH ||
           c == ENUM_UI_COMMAND_CBAR || c == ENUM_UI_COMMAND_CDBR ||
           inRange(c, ENUM_UI_COMMAND_CRPS, ENUM_UI_COMMAND_CRPG) ||
           inRange(c, ENUM_UI_COMMAND_CTMP, ENUM_UI_COMMAND_CTCR) ||
           inRange(c, ENUM_UI_COMMAND_CNAT, ENUM_UI_COMMAND_CDSH) ||
           inRange(c, ENUM_UI_COMMAND_CPGO, ENUM_UI_COMMAND_CPGN) ||
           inRange(c, ENUM_UI_COMMAND_CFTR, ENUM_UI_COMMAND_CCHD) ||
           inRange(c, ENUM_UI_COMMAND_CLR1, ENUM_UI_COMMAND_CREH) ||
           inRange(c, ENUM_UI_COMMAND_CSLU, ENUM_UI_COMMAND_CDMT) || c == ENUM_UI_COMMAND_CGLS ||
           inRange(c, ENUM_UI_COMMAND_CYMP, ENUM_UI_COMMAND_ASOF) || c == ENUM_UI_COMMAND_FERM ||
           c == ENUM_UI_COMMAND_CAES || inRange(c, ENUM_UI_COMMAND_PLKP_587, ENUM_UI_COMMAND_FNGT) ||
           inRange(c, ENUM_UI_COMMAND_CSUP, ENUM_UI_COMMAND_CSLP) ||
           inRange(c, ENUM_UI_COMMAND_USBD, ENUM_UI_COMMAND_CAVR) ||
           inRange(c, ENUM_UI_COMMAND_PG4, ENUM_UI_COMMAND_PG32);
}

// Maps a duration to a command, or to 0 when there is none. It relies on the codes for 1/1 down to
// 1/128 being consecutive: 1/4 is reached in the third round and gives whole + 2. 2/1 has its own
// code, while 3/4 and 1/256 give 0.
std::int32_t durationCommand(const Score_dur& d, std::int32_t doubleWhole, std::int32_t whole)
{
    if (d.m_count == 2 && d.m_divis == 1)
        return doubleWhole;
    if (d.m_count != 1)
        return 0;
    std::int32_t command = whole;
    for (std::uint32_t divisor = 1; divisor <= 128; divisor *= 2, ++command)
        if (d.m_divis == divisor)
            return command;
    return 0;
}

}  // namespace

UI_palette::UI_palette(bool secondary) : UI_interface(false), m_secondary(secondary) {}

UI_palette::~UI_palette()
{
    m_techniques_header.reset();
    m_techniques_cell.reset();
}

// A hidden palette takes no hits, whatever the base class would answer.
bool UI_palette::hitTest(float x, float y)
{
    return !m_hidden && UI_interface::hitTest(x, y);
}

bool UI_palette::hitTestAreas(float x, float y)
{
    return !m_hidden && UI_interface::hitTestAreas(x, y);
}

// The comparison runs while the members still hold the old frame. A moved or resized palette drops
// its own-area repaint, so that the next layout does not cancel a full redraw.
void UI_palette::setFrame(float x, float y, float width, float height)
{
    if (x != m_origin_x || y != m_origin_y || width != m_width || height != m_height)
        m_own_repaint = false;
    UI_interface::setFrame(x, y, width, height);
}

// Narrows the repaint to the palette's own rectangles when the layout was requested by
// requestOwnLayout and no full redraw was pending. In every other case it is just the base layout.
void UI_palette::layout(Canvas_output* canvas)
{
    // Both values must be read before the base layout, which can move the panes and change the
    // redraw flag.
    const bool own = m_own_repaint && !m_full_redraw;
    const UI_rect before = ownExtent();
    UI_interface::layout(canvas);
    // Cleared on both paths, so one request covers one layout.
    m_own_repaint = false;
    if (!own)
        return;
    // Where it drew before the layout and where it draws after.
    m_full_redraw = false;
    const UI_rect after = ownExtent();
    invalidateRect(before);
    if (after.x != before.x || after.y != before.y || after.width != before.width || after.height != before.height)
        invalidateRect(after);
}

// The bounding box of all visible panes and tooltips, with their outsets, the draw offset and some
// slack. A pane at x 100, 200 wide, with outsets of 25 and 33, spans 75 to 333; with the slack and
// no draw offset the result starts at 71 and is 266 wide. If nothing is visible the rectangle is
// empty.
UI_rect UI_palette::ownExtent() const
{
    // Areas may draw a little past their pane (shadows, marks).
    constexpr float kSlack = 4;
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any = false;
    const auto add = [&](const UI_interface_layout& layout) {
        if (layout.m_hidden)
            return;
        const UI_rect& f = layout.m_frame;
        // The larger of the placed size and the frame's size counts, because the frame images may
        // need more room than the cells.
        const float w = std::max(f.width, layout.frameWidth()), h = std::max(f.height, layout.frameHeight());
        if (!(w > 0 && h > 0))
            return;
        const float l = f.x - layout.m_outset_left, b = f.y - layout.m_outset_bottom;
        const float r = f.x + w + layout.m_outset_right, t = f.y + h + layout.m_outset_top;
        left = any ? std::min(left, l) : l;
        bottom = any ? std::min(bottom, b) : b;
        right = any ? std::max(right, r) : r;
        top = any ? std::max(top, t) : t;
        any = true;
    };
    // The palette draws in its panes; its own layout holds nothing.
    if (!m_layout.m_areas.empty())
        add(m_layout);
    for (const UI_interface_layout& pane : m_panes)
        add(pane);
    for (const auto& [command, tooltip] : m_tooltips)
        add(tooltip);
    if (!any)
        return UI_rect{};
    return UI_rect{left + m_draw_offset_x - kSlack, bottom + m_draw_offset_y - kSlack, right - left + 2 * kSlack,
                   top - bottom + 2 * kSlack};
}

// Must be called while the area to repaint is still visible, because hidden panes are left out of
// ownExtent. It does nothing when a full redraw is pending, since that covers the palette anyway.
void UI_palette::invalidateOwn()
{
    if (m_full_redraw)
        return;
    m_own_repaint = true;
    invalidateRect(ownExtent());
}

// Asks for a layout whose repaint stays within the palette; layout reads the flag that
// invalidateOwn sets here.
void UI_palette::requestOwnLayout()
{
    m_want_layout = true;
    invalidateOwn();
}

// Optional callback that draw runs after a main pass; null means none. It is atomic so that it can
// be set from another thread than the drawing one.
std::atomic<void (*)(const UI_palette&)> UI_palette::s_drawn_observer{nullptr};

// The observer sees the palette after the base class has drawn it, and is not called for the
// overlay pass.
void UI_palette::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    UI_interface::draw(canvas, rect, overlayPass);
    const auto observer = s_drawn_observer.load(std::memory_order_acquire);
    if (observer != nullptr && !overlayPass)
        observer(*this);
}

// Rebuilds everything from scratch. The containers holding pane indexes are cleared together with
// the panes, because an old index would point to a different popup afterwards. Instrument id and
// pin are reset too.
void UI_palette::buildContents(const void*, Canvas_output* canvas)
{
    m_tiers.clear();
    m_tier_cells.clear();
    m_tier_layers.clear();
    m_technique_layers.clear();
    m_technique_keys.clear();
    m_open_tier = 0;
    m_instrument_id = 0;
    m_techniques_cell.reset();
    m_techniques_header.reset();
    resetAnchor();

    m_panes.clear();
    UI_interface_layout first;
    first.m_layout_mode = kLayoutRows;
    first.m_align = 1;
    first.m_vertical_align = 3;
    first.m_spread = 0;
    // The tier row has to be pane 0. Popups therefore have indexes from 1 up, which lets
    // updateAreas treat layer 0 as none and onPointerMove start its popup search at 1.
    m_panes.push_back(first);
    for (const Tier_cell& cell : kTierCells)
        addTierCell(canvas, cell.tier, cell.background, cell.offset);
    m_panes[0].addBreak();
    m_pinned = false;
    m_track_hover = true;

    std::vector<std::int32_t> commands;
    for (const UI_palette_row& row : paletteTable())
        if (row.command != kPaletteCommandNone)
            commands.push_back(row.command);
    m_tooltips_above = true;
    buildTooltips(canvas, commands);
    buildExpressionTooltips(canvas);
    buildTooltips(canvas, builtinTechniqueCommandList());
}

// Adds the tooltips of those expressions that have a command; entries marked with
// kPaletteCommandNone are passed over.
void UI_palette::buildExpressionTooltips(Canvas_output* canvas)
{
    std::vector<std::int32_t> commands;
    for (const Score_expression_def& def : getExpressionList())
        if (def.m_ui_command != kPaletteCommandNone)
            commands.push_back(def.m_ui_command);
    buildTooltips(canvas, commands);
}

// Adds one cell to the row and creates its popup. Every path must push exactly one element to
// m_tier_cells, m_tiers and m_tier_layers, since the other methods use one index for all three.
void UI_palette::addTierCell(Canvas_output* canvas, std::int32_t tier, const char* background, float offset)
{
    auto cell = std::make_shared<UI_interface_area>(canvas);
    cell->m_draw_border = false;
    cell->m_border_pixel = true;
    cell->m_draw_background = false;
    cell->m_layout_mode = kAreaStacked;
    cell->m_layout_align = 2;
    cell->m_layout_vertalign = 1;
    cell->setManualScale(1.0f);
    cell->m_uicmd = kCommandNone;
    cell->addItem(imageItem(canvas, utf16(background)));
    if (tier <= 11) {
        auto icon = imageItem(canvas, iconName(tier));
        // A faded copy for the selected state where the canvas can make one.
        icon->setSelectedImage(icon->m_image);
        icon->m_alpha = 1.0f;
        cell->addItem(icon);
    } else {
        // The instrument label has to be added before the "Tech." label: updateAreas replaces the
        // text of the first text item in this cell.
        cell->addItem(labelItem(canvas, tr(u"Instrument"), kLabelFontSize, kInstrumentLabelShiftY));
        cell->addItem(labelItem(canvas, tr(u"Tech."), kLabelFontSize, kTechLabelShiftY));
        m_techniques_cell = cell;
    }
    // Taken before the push, so it is the index of this cell: 0 for the first.
    const std::size_t position = m_tier_cells.size();
    m_panes[0].addArea(cell);
    m_tier_cells.push_back(cell);
    m_tiers.push_back(tier);

    // The techniques popup starts out as the one for playlink 1 with no instrument; updateAreas
    // swaps the layer index when another instrument is set.
    if (tier == 12) {
        m_default_technique_layer = addTechniquesLayer(canvas, 1, 0);
        m_tier_layers.push_back(m_default_technique_layer);
        return;
    }
    UI_interface_layout pane;
    const bool tall = paletteTierHasSecondRow(tier);
    setPopupSettings(pane, tall, kTierPitch * float(position) - offset);
    setPopupFrame(canvas, pane, tall);
    fillPopup(canvas, pane, tier, offset);
    // The pane is copied into the vector only once it is filled, so no reference into m_panes is
    // held while the vector may grow.
    m_panes.push_back(pane);
    m_tier_layers.push_back(std::uint32_t(m_panes.size() - 1));
}

// Fills a tier's popup from the palette table: first the overhang picture with the tier's icon,
// then one cell per table row of that tier.
void UI_palette::fillPopup(Canvas_output* canvas, UI_interface_layout& pane, std::int32_t tier, float offset)
{
    const bool tall = paletteTierHasSecondRow(tier);
    auto overhang = plainArea(canvas);
    overhang->m_layout_vertalign = 2;
    overhang->m_layout_mode = kAreaStacked;
    overhang->m_layout_align = 2;
    // The offset cancels out against the pane's own shift, so the overhang always stands 29 left
    // of the tier cell. For tier 8 the pane starts at 67 and the overhang 246 further on, at 313,
    // which is 342 - 29.
    overhang->setShift(offset - kOverhangLead, kOverhangShiftY);
    const char16_t* name =
        tier == 1 ? (tall ? u"Palette/palette_2ndtier_tall_overhang_l.png" : u"Palette/palette_2ndtier_overhang_l.png")
                  : (tall ? u"Palette/palette_2ndtier_tall_overhang.png" : u"Palette/palette_2ndtier_overhang.png");
    auto back = imageItem(canvas, name);
    back->m_no_auto_scale = false;
    overhang->addItem(back);
    auto icon = imageItem(canvas, iconName(tier));
    icon->setShift(kOverhangIconShiftX, kOverhangIconShiftY);
    overhang->addItem(icon);
    pane.addArea(overhang);
    pane.addBreak();

    bool first = true;
    std::uint32_t previousRow = 0;
    for (const UI_palette_row& row : paletteTable()) {
        if (row.tier != tier)
            continue;
        // A new line starts whenever the row number changes, so the table must keep the entries of
        // one row together. The first entry is exempt, as the overhang has already ended its line.
        if (!first && row.row != previousRow)
            pane.addBreak();
        first = false;
        previousRow = row.row;
        auto cell = plainArea(canvas);
        cell->setShift(0, paletteHeightStep(tier, row.row));
        auto glyph = std::make_shared<UI_item_text>(canvas);
        setCellTextStyle(*glyph);
        glyph->setText(canvas, paletteFont(), kCellTextColor, kCellTextColor, kCellTextColor,
                       ustring(1, char16_t(row.glyph)));
        glyph->setPaddings(kGlyphPadSide, kGlyphPadVertical, kGlyphPadSide, kGlyphPadVertical);
        cell->addItem(glyph);
        // The spacer takes its width from its side padding, 2.5 pixels per unit: a gap of 4 adds
        // 10 pixels.
        if (row.gap > 0) {
            auto gap = std::make_shared<UI_item_text>(canvas);
            setLabelTextStyle(*gap);
            gap->setText(canvas, paletteFont(), kCellTextColor, kCellTextColor, kCellTextColor, ustring());
            gap->setPaddings(kRowGapUnitWidth * float(row.gap), kRowGapHeight, 0, 0);
            cell->addItem(gap);
        }
        cell->setManualScale(1.0f);
        cell->m_uicmd = row.command;
        cell->m_layout_vertalign = 1;
        // The TSCS cell is the one that cannot be shown as selected; its command is set like the
        // others.
        cell->setSelectableAll(row.command != ENUM_UI_COMMAND_TSCS);
        pane.addArea(cell);
    }
}

// Builds the techniques popup for one playlink and instrument, appends it to m_panes and returns
// its index. The index is also stored under the key, so updateAreas can show the popup again
// without rebuilding it.
std::uint32_t UI_palette::addTechniquesLayer(Canvas_output* canvas, std::int32_t playlink, std::int32_t instrumentId)
{
    const auto key = std::make_pair(playlink, instrumentId);
    m_technique_keys.insert(key);
    const std::vector<Technique_entry> entries = techniqueEntries(playlink, instrumentId);

    // The row split: a running count over the entries' widths.
    std::vector<std::int32_t> noted;
    // Each entry with a width adds that width plus 1 for the space after it, and the total before
    // that space is noted as a possible split. Widths 4, 6, 5 and 5 note 4, 11, 17 and 23 and
    // leave a count of 24.
    std::int32_t count = 0;
    for (const Technique_entry& entry : entries) {
        const std::int32_t width = techniqueWidth(entry);
        if (width != 0) {
            count += width;
            noted.push_back(count);
            count += 1;
        }
    }
    // From four entries on the popup has two rows. With fewer, the threshold stays at the full
    // count, which no entry with a width can pass.
    const bool tall = entries.size() >= 4;
    std::int32_t threshold = count;
    if (tall) {
        // Half is rounded up, and the noted total nearest to it wins, the earlier one on a tie.
        // For a count of 24 the half is 12, and of 4, 11, 17 and 23 the threshold becomes 11.
        const std::int32_t half = (count + count % 2) / 2;
        for (std::size_t i = 0; i < noted.size(); ++i)
            if (i == 0 || std::abs(noted[i] - half) < std::abs(threshold - half))
                threshold = noted[i];
    }

    UI_interface_layout pane;
    setPopupSettings(pane, tall, 0);
    setPopupFrame(canvas, pane, tall);
    pane.m_outset_right = kTechniquesOutsetRight;

    auto header = plainArea(canvas);
    header->m_layout_vertalign = 2;
    header->m_layout_mode = kAreaStacked;
    header->m_layout_align = 2;
    header->addItem(imageItem(canvas, tall ? u"Palette/palette_2ndtier_tall_overhang_r.png"
                                           : u"Palette/palette_2ndtier_overhang_r.png"));
    // Added before the "Tech." label, because updateAreas writes the instrument's name into the
    // first text item.
    header->addItem(
        labelItem(canvas, instrumentLabel(playlink, instrumentId), kLabelFontSize, kHeaderInstrumentShiftY));
    header->addItem(labelItem(canvas, tr(u"Tech."), kLabelFontSize, kHeaderTechShiftY));
    pane.addArea(header);
    pane.addBreak();
    if (playlink == 1)
        m_techniques_header = header;

    // Repeats the running count to place the break. With widths 4, 6, 5, 5 and threshold 11, the
    // third entry brings n to 17 and the break goes after it. If the entry before had no width,
    // the break goes in front instead. An entry without width is tested as if it needed 9.
    std::int32_t n = 0;
    bool broken = false;
    std::int32_t previousWidth = -1;
    for (const Technique_entry& entry : entries) {
        const std::int32_t width = techniqueWidth(entry);
        bool breakAfter = false;
        n += width;
        if (!broken) {
            if (width != 0) {
                if (n > threshold) {
                    broken = true;
                    if (previousWidth == 0) {
                        pane.addBreak();
                        n = 0;
                    } else {
                        breakAfter = true;
                    }
                } else {
                    n += 1;
                }
            } else if (n + 9 > threshold) {
                broken = true;
                pane.addBreak();
                n = 0;
            }
        }
        previousWidth = width;

        // An unavailable technique is only drawn in a lighter grey, 0.4 instead of 0.15; its cell
        // keeps the command.
        const float grey =
            isTechniqueAvailable(entry.code, playlink, instrumentId) ? kCellTextColor.red : kUnavailableTechniqueGrey;
        const Canvas_color color{grey, grey, grey, 1.0f};
        auto text = std::make_shared<UI_item_text>(canvas);
        setCellTextStyle(*text);
        if (entry.glyph != 0) {
            text->setText(canvas, paletteFont(), color, color, color, ustring(1, char16_t(entry.glyph)));
            text->setPaddings(kGlyphPadSide, kGlyphPadVertical, kGlyphPadSide, kGlyphPadVertical);
        } else {
            text->setText(canvas, techniqueNameFont(entry.style_id, m_glyph_packets), color, color, color, entry.name);
            text->setPaddings(kNamePadSide, kNamePadVertical, kNamePadSide, kNamePadVertical);
        }
        auto cell = plainArea(canvas);
        cell->setShift(0, tall ? kTechniquesRowShiftTall : kTechniquesRowShift);
        cell->setManualScale(1.0f);
        cell->m_uicmd = entry.command;
        cell->m_layout_vertalign = 1;
        cell->addItem(text);
        // A technique the tooltip list does not name is named by its own name.
        if (m_tooltips.count(entry.command) == 0 && !entry.name.empty())
            setTooltipText(entry.command, entry.name, canvas);
        cell->setSelectableAll(true);
        cell->computeRows();
        pane.addArea(cell);
        if (breakAfter)
            pane.addBreak();
    }
    // An instrument without techniques still gets a popup, holding a note in a cell without a
    // command.
    if (entries.empty()) {
        auto empty = plainArea(canvas);
        empty->setShift(0, kTechniquesRowShift);
        empty->setManualScale(1.0f);
        empty->m_layout_vertalign = 1;
        auto text = std::make_shared<UI_item_text>(canvas);
        setCellTextStyle(*text);
        const Canvas_color grey{kNoTechniquesGrey, kNoTechniquesGrey, kNoTechniquesGrey, 1.0f};
        text->setText(canvas, labelFont(kNoTechniquesFontSize, true), grey, grey, grey, tr(u"No specific techniques"));
        text->setPaddings(kNamePadSide, kNamePadVertical, kNamePadSide, kNamePadVertical);
        empty->addItem(text);
        empty->setSelectableAll(true);
        pane.addArea(empty);
    }

    if (canvas)
        pane.scaleAndPlace(canvas);
    // The width is known only after scaleAndPlace, which is why header and pane are shifted last.
    // A natural width of 300 gives w = 210: the pane moves to 570 - 210 = 360 and the header 181
    // further, to 541, again 29 left of its tier cell.
    const float w = pane.m_natural_width - 90;
    header->setShift(w - kOverhangLead, kOverhangShiftY);
    pane.m_shift_x = kTierPitch * float(std::size(kTierCells) - 1) - w;
    pane.m_shift_y = kPopupShiftY;
    m_panes.push_back(pane);
    const auto index = std::uint32_t(m_panes.size() - 1);
    m_technique_layers[key] = index;
    requestLayout();
    return index;
}

// Kinds 2 and 3 show the instrument's first name if the entry is found and that name is not empty.
// Everything else falls back to the short label of the playlink.
ustring UI_palette::instrumentLabel(std::int32_t playlink, std::int32_t instrumentId) const
{
    if ((playlink == 2 || playlink == 3) && instrumentId > 0) {
        UI_instrument_entry entry;
        if (UI_instrument_list::listOfKind(playlink).findEntry(std::uint32_t(instrumentId), entry) &&
            !entry.m_names.empty() && !entry.m_names.front().m_name.empty())
            return ustring(entry.m_names.front().m_name.begin(), entry.m_names.front().m_name.end());
    }
    return playlinkShortLabel(playlink);
}

// Position of a tier in the row, or -1. Tier 0, which stands for no open tier, is never in the
// list and so gives -1 as well.
std::int32_t UI_palette::cellIndexOfTier(std::int32_t tier) const
{
    for (std::size_t i = 0; i < m_tiers.size(); ++i)
        if (m_tiers[i] == tier)
            return std::int32_t(i);
    return -1;
}

// Hides the current popup of each tier and forgets the open tier, but leaves the pin alone.
void UI_palette::closePopups()
{
    // Has to come before the hiding: afterwards the open popup would no longer count in ownExtent
    // and its pixels would stay on screen.
    invalidateOwn();
    for (std::uint32_t layer : m_tier_layers)
        if (layer < m_panes.size())
            m_panes[layer].m_hidden = true;
    m_open_tier = 0;
}

void UI_palette::resetPointer()
{
    resetAnchor();
    if (!m_pinned)
        closePopups();
}

// Shows the popup of a tier. While the palette is pinned it does not hide the previous popup, so a
// caller that switches tiers then must call closePopups first. Tier 0 or an unknown tier opens
// nothing and, when not pinned, closes what was open.
void UI_palette::openTier(std::int32_t tier)
{
    // Hovering calls this on each move, so an open tier returns early and keeps its anchor.
    if (tier == m_open_tier && tier != 0)
        return;
    resetAnchor();
    if (!m_pinned)
        closePopups();
    const std::int32_t index = cellIndexOfTier(tier);
    if (index < 0)
        return;
    const std::uint32_t layer = m_tier_layers[std::size_t(index)];
    if (layer < m_panes.size()) {
        m_panes[layer].m_hidden = false;
        m_panes[layer].invalidateAreas();
    }
    m_open_tier = tier;
    // The anchor is the middle of the cell's lower edge, as y grows upwards. onPointerMove
    // measures the pointer's direction from here.
    const UI_rect bounds = m_tier_cells[std::size_t(index)]->outerBounds(false);
    m_anchor_x = bounds.x + bounds.width / 2;
    m_anchor_y = bounds.y;
    requestOwnLayout();
}

// Pins a tier without opening its popup; the caller does that with openTier. Tier 0 removes the
// pin, the cell marks and all popups. A tier that is not in the row only resets the anchor and
// leaves an existing pin as it is.
void UI_palette::pinTier(std::int32_t tier)
{
    if (tier != 0) {
        const std::int32_t index = cellIndexOfTier(tier);
        if (index < 0) {
            resetAnchor();
            return;
        }
        m_pinned = true;
        m_pinned_layer = m_tier_layers[std::size_t(index)];
        return;
    }
    m_pinned = false;
    for (auto& cell : m_tier_cells)
        cell->deselectAll();
    invalidate();
    closePopups();
    resetAnchor();
}

// A click on a tier cell pins the palette, and a second click on the same open tier releases it
// and closes the popup. A click on another tier while pinned shows that one instead. Clicks
// outside the cells are left to the base class.
void UI_palette::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    for (std::size_t i = 0; i < m_tier_cells.size(); ++i) {
        if (!m_tier_cells[i]->hitTest(x, y, nullptr))
            continue;
        for (std::size_t j = 0; j < m_tier_cells.size(); ++j)
            if (j != i)
                m_tier_cells[j]->selectAll();
        invalidate();
        const std::int32_t tier = m_tiers[i];
        if (!m_pinned) {
            m_pinned = true;
            m_pinned_layer = m_tier_layers[i];
        } else if (tier == m_open_tier) {
            m_pinned = false;
            for (auto& cell : m_tier_cells)
                cell->deselectAll();
            invalidate();
            closePopups();
            resetAnchor();
            return;
        }
        if (m_pinned) {
            // The explicit close is needed because openTier hides nothing while pinned. It also
            // zeroes m_open_tier; otherwise openTier would return early for a popup that hovering
            // had already opened.
            closePopups();
            resetAnchor();
            openTier(tier);
        }
        return;
    }
}

void UI_palette::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

// Decides by hovering which popup is open. The tests run from the strongest reason to keep the
// popup down to closing it, so their order matters.
void UI_palette::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    if (m_pinned)
        for (std::size_t i = 0; i < m_tier_cells.size(); ++i)
            if (m_tier_layers[i] != m_pinned_layer)
                m_tier_cells[i]->selectAll();
    // A pointer that rests changes nothing once its dwell is above 0.8.
    if (m_pointer_dx == 0 && m_pointer_dy == 0 && m_pointer_dwell > 0.8)
        return;
    // Lets the pointer travel from a cell up to its popup across neighbouring cells. With the
    // anchor at (100, 50), a pointer at (120, 90) has an angle of about 1.1 and keeps the popup,
    // while (200, 60) gives about 0.1 and goes on to the tests below. A negative anchor y means
    // there is no anchor.
    if (m_open_tier != 0 && m_anchor_y >= 0 && y != m_anchor_y) {
        float angle = std::atan2(y - m_anchor_y, x - m_anchor_x);
        // Directions beyond 2.5 radians, about 143 degrees, are set to 0 and so fail the next
        // test. The cone that keeps the popup runs from about 37 to 143 degrees.
        if (!(angle < 2.5f))
            angle = 0;
        if (angle > 0.65f && m_pointer_dy >= -4)
            return;
    }
    // Visible popups are tested before the tier cells, so a popup lying over a cell keeps the
    // pointer and does not open that cell's tier.
    for (std::size_t p = 1; p < m_panes.size(); ++p)
        if (!m_panes[p].m_hidden && m_panes[p].contains(x, y))
            return;
    for (std::size_t i = 0; i < m_tier_cells.size(); ++i) {
        if (m_tier_cells[i]->hitTest(x, y, nullptr)) {
            // While pinned, hovering over another cell does not switch popups; that takes a click.
            if (!m_pinned)
                openTier(m_tiers[i]);
            return;
        }
    }
    const std::int32_t open = cellIndexOfTier(m_open_tier);
    if (open >= 0) {
        const std::uint32_t layer = m_tier_layers[std::size_t(open)];
        if (layer < m_panes.size() && m_panes[layer].contains(x, y))
            return;
    }
    // The pointer is on neither a cell nor a popup, and only a pin keeps the popup open then.
    if (!m_pinned) {
        resetAnchor();
        closePopups();
    }
}

// Scrolling closes an unpinned popup. It is ignored while both pointer coordinates are -1.
void UI_palette::mouseWheel()
{
    if (m_pointer_x == -1 && m_pointer_y == -1)
        return;
    if (!m_pinned) {
        resetAnchor();
        closePopups();
    }
}

// Only records the instrument and asks for an update; the popup is built in updateAreas, where a
// canvas is at hand. Setting the same instrument again costs nothing.
void UI_palette::setInstrument(std::int32_t playlink, std::int32_t instrumentId)
{
    if (playlink == m_playlink && instrumentId == m_instrument_id)
        return;
    m_playlink = playlink;
    m_instrument_id = instrumentId;
    m_instrument_name = playlinkShortLabel(playlink);
    requestAreaUpdate();
}

// Points the techniques tier at the popup for the current instrument, building it on first use,
// and refreshes the labels. Earlier popups stay in m_panes, hidden, until buildContents clears
// them.
void UI_palette::updateAreas(Canvas_output* canvas)
{
    const std::int32_t index = cellIndexOfTier(12);
    if (index > 0) {
        const auto key = std::make_pair(m_playlink, m_instrument_id);
        // This reference stays valid while addTechniquesLayer runs, because that method appends to
        // m_panes and not to m_tier_layers.
        std::uint32_t& current = m_tier_layers[std::size_t(index)];
        auto found = m_technique_layers.find(key);
        if (found == m_technique_layers.end() || found->second != current) {
            // The visibility passes from the old popup to the new one, so a techniques popup that
            // is open stays open when the instrument changes.
            const bool hidden = current < m_panes.size() ? m_panes[current].m_hidden : true;
            if (current < m_panes.size())
                m_panes[current].m_hidden = true;
            std::uint32_t layer = m_technique_keys.count(key) ? m_technique_layers[key]
                                                              : addTechniquesLayer(canvas, key.first, key.second);
            // Layer 0 is the tier row and cannot be a popup, so it stands for a failed lookup. The
            // fallbacks are the playlink's general popup and then the default one.
            if (layer == 0)
                layer = m_technique_layers[{m_playlink, 0}];
            if (layer == 0)
                layer = m_default_technique_layer;
            current = layer;
            if (current < m_panes.size()) {
                m_panes[current].m_hidden = hidden;
                m_panes[current].invalidateAreas();
            }
        }
    }
    const ustring name = instrumentLabel(m_playlink, m_instrument_id);
    for (const auto& area : {m_techniques_cell, m_techniques_header}) {
        // Both pointers are null until buildContents has made the areas.
        if (!area)
            continue;
        if (UI_item_text* text = area->firstTextItem())
            text->setText(canvas, labelFont(kLabelFontSize), kCellTextColor, kCellTextColor, kCellTextColor, name);
        area->setInvalidated(true);
    }
    requestLayout();
    invalidate();
}

// A style id of 0 or less keeps the built-in font; otherwise the font is taken from the style
// list.
Canvas_fontspec UI_palette::techniqueNameFont(std::int32_t styleId, const Core_packet_list& styles)
{
    Canvas_fontspec font{u"JazzText", u"", kTechniqueNameSize, false, false};
    if (styleId > 0)
        styleFontspecFromList(std::uint32_t(styleId), kTechniqueNameStaffSpace, styles, font);
    return font;
}

// Returns the commands to mark. A list holding only kCommandNone means that all marks are to be
// cleared, and an empty list means that the present marks stay.
std::vector<std::int32_t> UI_palette::activeCommands(const UI_state& state, std::int32_t command)
{
    if (command == kCommandNone || command == ENUM_UI_COMMAND_STRP || command == ENUM_UI_COMMAND_STRT ||
        command == ENUM_UI_COMMAND_ENGC)
        return {kCommandNone};
    // These commands leave the marks as they are. The test comes before the modes, so it holds
    // during note entry too.
    if (command == ENUM_UI_COMMAND_AUTU || command == ENUM_UI_COMMAND_CDLE || command == ENUM_UI_COMMAND_ALCH ||
        command == ENUM_UI_COMMAND_TDCL || command == ENUM_UI_COMMAND_CCHO || command == ENUM_UI_COMMAND_CCHD ||
        inRange(command, ENUM_UI_COMMAND_UCRC, ENUM_UI_COMMAND_CCHR))
        return {};
    std::vector<std::int32_t> list;
    const std::uint32_t mode = state.modes().mode();
    const auto& voices = state.entry().voices();
    // In the entry modes the marks follow the entry state and the command itself is not added,
    // because this branch returns before the armed-tool test.
    if (mode == kModeGrace || mode == kModeMeasureRest || mode == kModeNote || mode == kModeRest ||
        mode == kModeTabNote || mode == kModeStep) {
        const Score_dur d = state.entry().duration();
        if (mode == kModeGrace) {
            // The grace codes are consecutive from 1/4 to 1/32, so 1/16 gives CG4 + 2. Other
            // durations mark nothing.
            if (d.m_count == 1)
                for (std::uint32_t divisor = 4, c = ENUM_UI_COMMAND_CG4; divisor <= 32; divisor *= 2, ++c)
                    if (d.m_divis == divisor)
                        list.push_back(std::int32_t(c));
        } else if (mode == kModeNote || mode == kModeStep || mode == kModeTabNote) {
            if (std::int32_t c = durationCommand(d, ENUM_UI_COMMAND_CND, ENUM_UI_COMMAND_CN1))
                list.push_back(c);
            if (state.entry().rhythmSlash())
                list.push_back(state.entry().rhythmSlashHasStem() ? ENUM_UI_COMMAND_CRSS : ENUM_UI_COMMAND_CRSN);
        } else if (mode == kModeRest) {
            if (std::int32_t c = durationCommand(d, ENUM_UI_COMMAND_CRD, ENUM_UI_COMMAND_CR1))
                list.push_back(c);
        }
        // No dots is marked as well: 0 gives CDT0 itself and 2 gives CDT0 + 2.
        if (state.entry().dots() >= 0 && state.entry().dots() <= 4)
            list.push_back(ENUM_UI_COMMAND_CDT0 + state.entry().dots());
        // A tuplet of 3 has its own command; any other value above 1 is marked as OTPD.
        if (state.entry().tupletFits() > 1)
            list.push_back(state.entry().tupletFits() == 3 ? ENUM_UI_COMMAND_CT32 : ENUM_UI_COMMAND_OTPD);
        // A single voice from 1 to 4 maps to consecutive codes, voice 3 to USV1 + 2. Two voices
        // give UV12 whichever they are, and more than two mark none.
        if (voices.size() == 1 && voices[0] >= 1 && voices[0] <= 4)
            list.push_back(ENUM_UI_COMMAND_USV1 + (voices[0] - 1));
        else if (voices.size() == 2)
            list.push_back(ENUM_UI_COMMAND_UV12);
        // Symbols 1 to 5 map to CEKS to CEKS + 4. Rhythm slashes, marked above, rule them out.
        if (!state.entry().rhythmSlash() && state.entry().noteSymbol() >= 1 && state.entry().noteSymbol() <= 5)
            list.push_back(ENUM_UI_COMMAND_CEKS + (state.entry().noteSymbol() - 1));
        return list;
    }
    // For these commands the voice is marked too, though only voice 1, voice 2 or a pair. There is
    // no return here, so an armed command is still added at the end.
    if (command == ENUM_UI_COMMAND_CGLS || command == ENUM_UI_COMMAND_CSUP || command == ENUM_UI_COMMAND_CSDN ||
        inRange(command, ENUM_UI_COMMAND_USBD, ENUM_UI_COMMAND_USWV)) {
        if (voices.size() == 1 && voices[0] == 1)
            list.push_back(ENUM_UI_COMMAND_USV1);
        else if (voices.size() == 1 && voices[0] == 2)
            list.push_back(ENUM_UI_COMMAND_USV2);
        else if (voices.size() == 2)
            list.push_back(ENUM_UI_COMMAND_UV12);
    }
    if (mode == kModeFlow) {
        if (state.entry().flowDir() == ENUM_FLOW_DIRECTION_CUT_START)
            list.push_back(ENUM_UI_COMMAND_CCUT);
        else if (state.entry().flowDir() == ENUM_FLOW_DIRECTION_CUT_END)
            list.push_back(ENUM_UI_COMMAND_CCND);
    }
    if (isArmedTool(command))
        list.push_back(command);
    return list;
}

// Applies the result of activeCommands. An empty list returns early and leaves the marks alone,
// while the single kCommandNone is turned into an empty selection, which clears them.
void UI_palette::markActiveCommands(const UI_state& state, std::int32_t command)
{
    std::vector<std::int32_t> list = activeCommands(state, command);
    if (list.empty())
        return;
    if (list.size() == 1 && list[0] == kCommandNone)
        list.clear();
    applySelectedCommands(list);
}
