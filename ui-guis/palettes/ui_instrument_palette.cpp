/*
 * Builds a column of instrument category headers, each with a hidden two-column flyout of
 * instruments beside it, and adds the chosen instrument to the score as a new part. buildContents
 * creates headers and flyouts, and layout splits the headers into pages when they don't fit and
 * lines each flyout up with its header. Pointer moves open and close flyouts; a click on a header
 * pins one open until that header is clicked again. The pin, the open category and the page are
 * shared by the pointer handlers and layout. m_headers, m_categories and m_flyout_panes run in
 * parallel, so one index addresses all three.
 */
#include "ui-guis/palettes/ui_instrument_palette.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "score_tools/instruments/ui_instrument_entry.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui-guis/palettes/ui_playlink_palette.h"
#include "ui-interface/ui_fonts.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/setup/ui_part_setup_deltas.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>

namespace {

// Height one header takes in the column: kHeaderHeight plus kHeaderPadding above and below, 28 + 1
// + 1. layout derives page size and flyout positions from it, so change the three together.
constexpr float kHeaderRow = 30;
// A header button and a flyout cell, in pixels.
constexpr float kHeaderWidth = 300.0f;
constexpr float kHeaderHeight = 28.0f;
constexpr float kHeaderPadding = 1.0f;
constexpr float kHeaderTitleSize = 11.0f;
constexpr float kHeaderTitleY = 1.0f;
constexpr float kArrowWidth = 149.0f;  // each page arrow: half a header
constexpr float kArrowHeight = 15.0f;
constexpr float kCellPadX = 8.0f;
constexpr float kCellPadY = 6.0f;
constexpr std::size_t kColumns = 2;
// This kind gets an extra plug-in manager header at the top, which layout and rowCount count apart
// from the categories.
constexpr std::int32_t kVstKind = 5;
constexpr char16_t kPrevArrow[] = u"\u25C0";
constexpr char16_t kNextArrow[] = u"\u25B6";

ustring textOf(const unit_vector& units)
{
    return ustring(units.begin(), units.end());
}

void setHighlighted(UI_interface_area& area, bool on)
{
    area.m_highlighted = on;
    for (auto& item : area.m_ui_items)
        on ? item->highlight() : item->unhighlight();
}

// On a header, selected means dimmed: onPointerDown dims the headers that weren't clicked, and
// layout dims an arrow that has no page to turn to.
void setSelected(UI_interface_area& area, bool on)
{
    if (on) {
        area.selectAll();
        return;
    }
    area.m_selected = false;
    for (auto& item : area.m_ui_items)
        item->deselect();
}

}  // namespace

UI_instrument_palette::UI_instrument_palette(std::int32_t kind) : UI_interface(false), m_kind(kind) {}

UI_instrument_palette::~UI_instrument_palette()
{
    m_headers.clear();
    m_prev_arrow.reset();
    m_next_arrow.reset();
}

// Adds one button to the pane and returns it, so the palette can later show, hide, dim or hit-test
// the same area. Without a canvas the fill colours keep their defaults. An empty title gives a
// button with no text item.
std::shared_ptr<UI_interface_area> UI_instrument_palette::makeHeader(Canvas_output* canvas, UI_interface_layout& pane,
                                                                     const ustring& title, std::int32_t command)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = true;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    area->m_rounded_corners = true;
    area->m_roundness = 0.5f;
    area->m_corner_size = 2.0f;
    area->setBounds(canvas, {0, 0, kHeaderWidth, kHeaderHeight});
    area->setPaddings(kHeaderPadding, kHeaderPadding, kHeaderPadding, kHeaderPadding);
    if (canvas) {
        const Canvas_color normal = canvas->colorForId(kElementInstrumentPaletteBackground);
        area->m_fill_color = {normal, canvas->colorForId(kElementInstrumentPaletteBackgroundActivated), normal, normal};
    }
    if (!title.empty()) {
        // Arrows are recognised by their title alone, and get a fixed font instead of the one for
        // the interface language.
        const bool arrow = title == kPrevArrow || title == kNextArrow;
        const Canvas_color text{0.15f, 0.15f, 0.15f, 1.0f}, dimmed{0.18f, 0.18f, 0.18f, 0.5f};
        auto item = std::make_shared<UI_item_text>(canvas);
        item->setText(canvas,
                      {arrow ? ustring(u"Lucida Grande") : uiFontForLanguage(), u"Bold", kHeaderTitleSize, true, false},
                      text, text, dimmed, title);
        item->m_shadow = false;
        item->m_shadow_offset = 0.8f;
        item->m_shadow_color = {0, 0, 0, 0.15f};
        // Dimmed (selected) headers show grey text only, like highlighted ones.
        item->m_highlighted_box_stroke = item->m_highlighted_box_fill = false;
        item->m_selected_box_stroke = item->m_selected_box_fill = false;
        item->setPaddings(0, 0, 0, 0);
        item->setShift(0, kHeaderTitleY);
        area->addItem(item);
    }
    area->m_uicmd = command;
    area->m_layout_vertalign = 2;
    pane.addArea(area);
    return area;
}

// Works in two passes: the first creates and measures every cell, the second widens the cells to
// their column's width and adds them row by row. The column width isn't known until the last cell
// has been measured.
void UI_instrument_palette::buildEntryGrid(Canvas_output* canvas, UI_interface_layout& pane,
                                           const UI_instrument_group& category)
{
    auto background = std::make_shared<UI_interface_area>(canvas);
    background->m_rounded_corners = true;
    background->m_roundness = 0.5f;
    background->m_corner_size = 2.0f;
    background->m_use_grp_bounds = true;
    background->m_draw_background = true;
    background->m_draw_border = false;
    if (canvas) {
        const Canvas_color fill = canvas->colorForId(kElementInstrumentPaletteBackgroundActivated);
        background->m_fill_color = {fill, fill, fill, fill};
    }
    pane.addArea(background);

    const UI_instrument_list& list = UI_instrument_list::listOfKind(m_kind);
    const std::size_t n = category.m_ids.size();
    // Rounded up, so 7 ids give 4 rows: 4 cells in the first column and 3 in the second. With no
    // ids there are 0 rows, but the loop that divides by rows then never runs.
    const std::size_t rows = (n + kColumns - 1) / kColumns;
    Ply_control* dispatcher = getDispatcher();
    // cells[column][row], filled column by column.
    std::vector<std::vector<std::shared_ptr<UI_interface_area>>> cells(
        kColumns, std::vector<std::shared_ptr<UI_interface_area>>(rows));
    std::vector<float> widths(kColumns, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // With 4 rows, i = 5 lands in column 1, row 1.
        const std::size_t column = i / rows, row = i % rows;
        const auto found = list.m_entries.find(category.m_ids[i]);
        // An id without an entry leaves a null cell, so the later entries keep their places; the
        // second pass skips it.
        if (found == list.m_entries.end())
            continue;
        const UI_instrument_entry& entry = found->second;
        // MIDI kinds always count as available. Other kinds need a dispatcher that can play the
        // instrument; failing that the name is grey and italic, but the cell keeps its command and
        // can still be chosen.
        const bool available = UI_instrument_list::isMidiKind(m_kind) ||
                               (dispatcher && dispatcher->canPlayInstrument(m_kind, entry.m_instrument_id));
        auto cell = std::make_shared<UI_interface_area>(canvas);
        cell->m_draw_border = false;
        cell->m_border_pixel = false;
        cell->m_draw_background = false;
        cell->m_no_auto_scale = true;
        cell->m_uicmd = kCommandPaletteAddInstrument;
        // onPointerUp sends this id along with the command, which is how the chosen instrument
        // gets out of the palette.
        cell->m_uicmd_value = std::int32_t(entry.m_instrument_id);
        cell->m_layout_vertalign = 1;
        cell->m_layout_align = 2;
        // Padding goes on the outer edges of the grid only, so cells in one column can differ in
        // padding; the second pass allows for that.
        cell->setPaddings(column == 0 ? 10 : 0, row == 0 ? 5 : 0, column + 1 == kColumns ? 10 : 0,
                          row + 1 == rows ? 5 : 0);
        const Canvas_color color =
            available ? Canvas_color{0.15f, 0.15f, 0.15f, 1} : Canvas_color{0.35f, 0.35f, 0.35f, 1};
        auto text = std::make_shared<UI_item_text>(canvas);
        const ustring name = entry.m_names.empty() ? ustring() : textOf(entry.m_names.front().m_name);
        text->setText(canvas, {uiFontForLanguage(), available ? u"" : u"Italic", 11.5f, false, !available}, color,
                      color, color, name);
        text->m_shadow = false;
        text->m_selected_box_stroke = text->m_selected_box_fill = true;
        text->m_highlighted_box_stroke = text->m_highlighted_box_fill = true;
        text->m_selected_box_stroke_color = text->m_highlighted_box_stroke_color = {0, 0, 0, 0.5f};
        text->m_selected_box_fill_color = text->m_highlighted_box_fill_color = {1, 1, 1, 0.6f};
        text->setPaddings(kCellPadX, kCellPadY, kCellPadX, kCellPadY);
        cell->addItem(text);
        cell->computeRows();
        widths[column] = std::max(widths[column], std::round(cell->outerBounds(false).width));
        cells[column][row] = cell;
    }
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < kColumns; ++column) {
            auto& cell = cells[column][row];
            if (!cell)
                continue;
            const UI_rect r = cell->outerBounds(false);
            // What the bounds hold beyond the cell's own width is padding, and is taken off the
            // column width. For a column of 120 and a cell of 80 with bounds of 90, inner is 120 -
            // 10 = 110, which makes the bounds 120 as well.
            const float inner = widths[column] - (r.width - cell->m_width);
            cell->m_keep_bounds = true;
            // The column width was rounded, perhaps down; the maximum keeps a cell from becoming
            // narrower than its measured content.
            cell->setBounds(canvas, {0, 0, std::max(inner, cell->m_width), cell->m_height});
            cell->computeRows();
            pane.addArea(cell);
        }
        pane.addBreak();
    }
}

// Rebuilds everything from the instrument list, so an open flyout and the pin are lost.
void UI_instrument_palette::buildContents(const void*, Canvas_output* canvas)
{
    m_categories.clear();
    m_headers.clear();
    m_flyout_panes.clear();
    m_open_category = -1;
    m_panes.clear();
    // Holds slot 0 for the header pane, which is moved in once all headers exist. The flyout
    // indices recorded below therefore start at 1 and stay valid.
    m_panes.emplace_back();
    UI_interface_layout headers;
    headers.m_layout_mode = kLayoutRows;
    headers.m_align = 1;
    headers.m_vertical_align = 1;
    headers.m_spread = 0;
    // This header isn't put in m_headers: it has no flyout, isn't paged and is never returned by
    // headerAt.
    if (m_kind == kVstKind) {
        makeHeader(canvas, headers, translate(u"Plug-in Manager...", "ui-guis/ui_instrument_palette"),
                   kCommandOpenVstManager);
        headers.addBreak();
    }
    for (const UI_instrument_group& category : UI_instrument_list::listOfKind(m_kind).m_groups) {
        auto header = makeHeader(canvas, headers, category.m_text.empty() ? textOf(category.m_name) : category.m_text,
                                 kCommandNone);
        headers.addBreak();
        // Header, category and flyout index must be appended in the same pass, as the other
        // methods use one index for all three.
        m_headers.push_back(header);
        m_categories.push_back(category);
        UI_interface_layout flyout;
        buildEntryGrid(canvas, flyout, category);
        if (canvas)
            flyout.scaleAndPlace(canvas);
        flyout.m_layout_mode = kLayoutRows;
        flyout.m_align = 1;
        flyout.m_vertical_align = 3;
        flyout.m_spread = 0;
        flyout.m_hidden = true;
        flyout.m_fixed_width = flyout.m_fixed_height = true;
        flyout.m_floating = true;
        flyout.m_float_x = 0;
        flyout.m_float_width = flyout.m_float_height = 1.0f;
        flyout.m_float_align_x = 1;
        flyout.m_float_align_y = 3;
        m_panes.push_back(std::move(flyout));
        m_flyout_panes.push_back(std::uint32_t(m_panes.size() - 1));
    }
    // There is no break between the arrows, so they share the last row. Their widths with padding,
    // 2 * (149 + 2), match one header's 300 + 2.
    m_prev_arrow = makeHeader(canvas, headers, kPrevArrow, kCommandSetupPagePrev);
    m_next_arrow = makeHeader(canvas, headers, kNextArrow, kCommandSetupPageNext);
    for (const auto& arrow : {m_prev_arrow, m_next_arrow})
        arrow->setBounds(canvas, {0, 0, kArrowWidth, kArrowHeight});
    m_panes[0] = std::move(headers);
    m_header_pane = 0;
    m_pinned = false;
    m_track_hover = true;
    rebuildTooltips(canvas, m_tooltips_above);
}

// Counts the plug-in manager row but not the arrows, and takes no account of paging.
std::int32_t UI_instrument_palette::rowCount() const
{
    return std::int32_t(m_categories.size()) + (m_kind == kVstKind ? 1 : 0);
}

// Chooses between one full column and pages, then places the panes. For 10 headers and a height of
// 200, 300 is needed, so the arrows appear: floor((200 - 15) / 30) = 6 headers per page and (10 +
// 5) / 6 = 2 pages, the second showing headers 6 to 9.
void UI_instrument_palette::layout(Canvas_output* canvas)
{
    UI_interface::layout(canvas);
    const float h = m_height - (m_kind == kVstKind ? kHeaderRow : 0);
    const std::size_t n = m_headers.size();
    const bool fits = h >= kHeaderRow * float(n);
    if (fits) {
        if (m_prev_arrow)
            m_prev_arrow->hide();
        if (m_next_arrow)
            m_next_arrow->hide();
        m_page = 0;
        m_headers_per_page = std::uint32_t(std::max<std::size_t>(n, 1));
        m_page_count = 1;
        for (auto& header : m_headers)
            header->show();
    } else {
        m_prev_arrow->show();
        m_next_arrow->show();
        // The 15 is the arrow row. At least one header per page is kept even in a very low window,
        // as the value is used as a divisor below.
        m_headers_per_page = std::uint32_t(std::max(1.0f, std::floor((h - 15) / kHeaderRow)));
        m_page_count = std::uint32_t((n + m_headers_per_page - 1) / m_headers_per_page);
        // A taller window can leave fewer pages than before; the view then returns to the first
        // one.
        if (m_page >= m_page_count)
            m_page = 0;
        setSelected(*m_prev_arrow, m_page == 0);
        setSelected(*m_next_arrow, m_page + 1 == m_page_count);
        for (std::size_t i = 0; i < n; ++i) {
            const bool shown = i >= m_page * m_headers_per_page && i < (m_page + 1) * m_headers_per_page;
            shown ? m_headers[i]->show() : m_headers[i]->hide();
        }
    }
    if (!canvas || m_panes.empty())
        return;
    m_panes[m_header_pane].scaleAndPlace(canvas);
    for (std::size_t i = 0; i < m_flyout_panes.size(); ++i) {
        UI_interface_layout& pane = m_panes[m_flyout_panes[i]];
        // The header's row on its own page: with 6 per page, header 7 is in row 1.
        const std::size_t k = fits ? i : i % m_headers_per_page;
        pane.m_shift_x = 2 - pane.m_natural_width;
        // The flyout's top is set 1 below the top of its header's row: for h = 600, row 2 and a
        // height of 200, the shift is 600 - 60 - 200 - 1 = 339. A flyout too tall for that is held
        // at the lower limit and reaches higher instead.
        pane.m_shift_y = std::max(h - kHeaderRow * float(k) - pane.m_natural_height - 1, m_min_y - m_origin_y);
        pane.scaleAndPlace(canvas);
    }
}

// Index of the category header under the point, or -1. Headers on other pages are hidden and must
// be skipped.
std::int32_t UI_instrument_palette::headerAt(float x, float y) const
{
    for (std::size_t i = 0; i < m_headers.size(); ++i)
        if (!m_headers[i]->m_hidden && m_headers[i]->hitTest(x, y, nullptr))
            return std::int32_t(i);
    return -1;
}

// Closes regardless of the pin and leaves m_pinned as it is; callers check the pin first.
void UI_instrument_palette::closeAllFlyouts()
{
    for (std::uint32_t pane : m_flyout_panes)
        if (pane < m_panes.size())
            m_panes[pane].m_hidden = true;
    for (auto& header : m_headers)
        setHighlighted(*header, false);
    m_open_category = -1;
    invalidate();
}

// A pinned flyout stays open here; just the anchor and the standing selection are reset.
void UI_instrument_palette::closeFlyouts()
{
    m_anchor_x = -1;
    if (!m_pinned)
        closeAllFlyouts();
    clearStandingSelection();
}

// Shows one category's flyout in place of any other. It does nothing if that category is already
// open, so hovering over the same header doesn't trigger a new layout on every move.
void UI_instrument_palette::openCategory(std::size_t index)
{
    if (m_open_category == std::int32_t(index))
        return;
    m_anchor_x = -1;
    if (!m_pinned)
        closeAllFlyouts();
    else
        for (std::uint32_t pane : m_flyout_panes)
            m_panes[pane].m_hidden = true;
    clearStandingSelection();
    setHighlighted(*m_headers[index], true);
    UI_interface_layout& pane = m_panes[m_flyout_panes[index]];
    pane.m_hidden = false;
    pane.invalidateAreas();
    m_open_category = std::int32_t(index);
    const UI_rect r = m_headers[index]->outerBounds(false);
    // A point just left of the header's middle. onPointerMove measures the pointer's direction
    // from it to tell whether the pointer is heading for the flyout.
    m_anchor_x = r.x + 0.45f * r.width;
    m_anchor_y = r.y + 0.5f * r.height;
    requestLayout();
    invalidate();
}

// A click on a header pins its flyout, a click on another header moves the pin there, and a click
// on the pinned header releases it. After a release the flyout stays until the pointer leaves it
// and the header.
void UI_instrument_palette::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    // Cleared first so that a value found after the base call belongs to this press.
    m_pressed_area = nullptr;
    UI_interface::onPointerDown(x, y, clicks, mode);
    clearStandingSelection();
    // Areas with a command of their own, such as arrows and instrument cells, are done here.
    // Category headers carry kCommandNone and go on to the pin handling.
    if (m_pressed_area && m_pressed_area->m_uicmd != kCommandNone)
        return;
    const std::int32_t under = headerAt(x, y);
    if (under < 0)
        return;
    for (std::size_t i = 0; i < m_headers.size(); ++i)
        setSelected(*m_headers[i], std::int32_t(i) != under);
    invalidate();
    if (m_pinned && m_open_category == under) {
        m_pinned = false;
        for (auto& header : m_headers)
            setSelected(*header, false);
        invalidate();
    } else if (!m_pinned) {
        m_pinned = true;
    }
    if (m_pinned) {
        // Hovering has usually opened this category already, and openCategory would return early;
        // the reset makes it run in full.
        m_open_category = -1;
        openCategory(std::size_t(under));
    }
}

// Relies on the base call to set the requested command and the focus area, then adds the
// instrument id or turns the page.
void UI_instrument_palette::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
    const auto* focus = dynamic_cast<const UI_interface_area*>(m_focus_area);
    if (m_requested_command == kCommandPaletteAddInstrument && focus)
        requestCommandWithValue(kCommandPaletteAddInstrument, focus->m_uicmd_value);
    bool paged = false;
    // The bounds checks keep m_page between 0 and m_page_count - 1; paging doesn't wrap round.
    if (focus && focus == m_prev_arrow.get() && m_page > 0) {
        --m_page;
        paged = true;
    } else if (focus && focus == m_next_arrow.get() && m_page + 1 < m_page_count) {
        ++m_page;
        paged = true;
    }
    if (paged) {
        requestLayout();
        // Replaces the arrow's own command, since the page turn has been dealt with here.
        requestCommand(kCommandNone);
    }
}

// The tests run in order: a resting pointer, a pointer heading for the flyout and a pointer inside
// it all leave things as they are. Only then may a header open its flyout or an unpinned one
// close.
void UI_instrument_palette::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    if (m_open_category >= 0)
        for (std::size_t i = 0; i < m_headers.size(); ++i)
            setHighlighted(*m_headers[i], std::int32_t(i) == m_open_category);
    if (m_pointer_dx == 0 && m_pointer_dy == 0 && m_pointer_dwell > 0.8)
        return;
    if (m_open_category >= 0 && x != m_anchor_x) {
        // The angle is measured from the upward direction, so pi/2, about 1.57, points straight
        // left to the flyout. From the anchor, 100 left and 10 up gives 1.47 and keeps the flyout
        // open while the pointer crosses other headers; 100 left and 30 up gives 1.28 and doesn't.
        const float a = std::atan2(m_anchor_x - x, y - m_anchor_y);
        if (a > 1.3f && a < 1.7f)
            return;
    }
    for (std::uint32_t pane : m_flyout_panes)
        if (!m_panes[pane].m_hidden && m_panes[pane].contains(x, y))
            return;
    const std::int32_t under = headerAt(x, y);
    if (!m_pinned && under >= 0) {
        openCategory(std::size_t(under));
        return;
    }
    if (!m_pinned) {
        m_anchor_x = -1;
        closeAllFlyouts();
        clearStandingSelection();
    }
}

// Adds the part first and then its place in the part order of layout 0. A negative insertIndex
// asks for orchestral order; without a document nothing happens.
void UI_instrument_palette::addInstrumentPart(std::uint32_t instrumentId, std::int32_t insertIndex)
{
    if (m_document == nullptr)
        return;
    UI_instrument_entry entry;
    UI_instrument_list::findOrDefault(m_kind, instrumentId, entry);
    UI_part_setup record(*m_document);
    record.applyInstrumentEntry(entry, true);
    std::int32_t link = m_kind;
    if (UI_instrument_list::isMidiKind(m_kind)) {
        // For MIDI kinds the second byte of the id selects the link: 0x0205 gives device 2 and
        // link 20. Devices above 3 give 0, and no link is set.
        const std::uint32_t device = (instrumentId >> 8) & 0xFFu;
        link = device <= 3 ? 18 + std::int32_t(device) : 0;
    }
    if (link != 0)
        record.setPlaybackLink(link);
    const ustring name = entry.m_names.empty() ? ustring() : textOf(entry.m_names.front().m_name);
    const ustring abbr = entry.m_names.empty() ? ustring() : textOf(entry.m_names.front().m_abbr);
    record.setPartNames(name, abbr);
    record.setTrackNames(name, abbr);
    record.setMixerGroup(textOf(entry.m_mixer_group));
    record.readInstrument(*m_document);
    record.markAsNew();

    const std::uint32_t partId = m_document->nextPartId();
    record.setPartId(partId);
    Core_packet_list delta;
    applyToPart(record, *m_document, delta, partId);
    // Nothing has been applied to the document yet, so leaving here adds no part and no undo
    // entry.
    if (delta.empty())
        return;
    Core_packet_list inverse;
    m_document->applyDelta(delta, inverse, true);
    m_document->pushUndo(inverse);

    const Core_packet* control = m_document->layoutControlPacket(0);
    if (control != nullptr) {
        Core_packet wanted = *control;
        std::vector<std::uint32_t> order;
        if (insertIndex < 0) {
            partIdsInOrchestralOrder(*m_document, 0, partId, order);
        } else {
            wanted.getUInt32Vector(PROP_PART_ORDER, order);
            // The new part may already be in the order, so it is removed before being inserted.
            // With {4, 7, 9}, part 9 and index 1, the result is {4, 9, 7}; an index past the end
            // appends.
            order.erase(std::remove(order.begin(), order.end(), partId), order.end());
            const std::size_t at = std::min(std::size_t(insertIndex), order.size());
            order.insert(order.begin() + std::ptrdiff_t(at), partId);
        }
        wanted.setUInt32Vector(PROP_PART_ORDER, order);
        // Only a trigger instrument makes the part the view's trigger part.
        if (record.isTriggerInstrument())
            wanted.setUInt32(PROP_TRIGGER_PART, partId);
        Core_packet_list layoutDelta;
        if (updateLayoutControl(*m_document, 0, wanted, layoutDelta)) {
            Core_packet_list layoutInverse;
            m_document->applyDelta(layoutDelta, layoutInverse, true);
            // Merged rather than pushed, so that adding the part and ordering it form a single
            // undo step.
            m_document->mergeUndo(layoutInverse);
        }
    }
    if (m_kind == kVstKind)
        requestCommandWithValue(kCommandOpenPartVstInterface, std::int32_t(record.trackReference()));
}
