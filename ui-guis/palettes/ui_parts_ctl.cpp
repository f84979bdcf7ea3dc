/*
 * Covers the first system of a score with one clickable row per part, each with three buttons at
 * its left, and puts insertion gaps between the rows. buildContents derives all of this from the
 * laid-out staves and fills parallel vectors in which index i stands for the same row in areas,
 * ids, selection flags and home bounds. A press changes the selection, a move drags the selected
 * rows, and a release either requests a move into the gap under the pointer or puts the rows back.
 * The methods that delete or reorder parts build a packet delta, apply it to the document and hand
 * the inverse to undo. A move needs both the row flags and a marked gap to be in place beforehand.
 */
#include "ui-guis/palettes/ui_parts_ctl.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/setup/ui_part_setup_deltas.h"

#include <algorithm>
#include <set>

namespace {

// The first fill has alpha 0, so a row drawn with it is invisible; the other three are blues of
// rising opacity.
constexpr std::array<Canvas_color, 4> kRowFills{Canvas_color{0, 0, 0, 0}, Canvas_color{0, 0.6667f, 1, 0.2f},
                                                Canvas_color{0, 0.5098f, 1, 0.3f}, Canvas_color{0, 0.5098f, 1, 0.45f}};
// Same opacity steps as the row fills but in orange, which keeps an insertion gap distinct from
// the row it overlaps.
constexpr std::array<Canvas_color, 4> kGapFills{Canvas_color{0, 0, 0, 0}, Canvas_color{1, 0.6667f, 0, 0.2f},
                                                Canvas_color{1, 0.5098f, 0, 0.3f}, Canvas_color{1, 0.5098f, 0, 0.45f}};

// Layout around a system, in pixels of the page: how far the part rows
// reach past the system and its staves, the insertion gaps between rows and
// the row buttons.
constexpr float kRowLeftReach = 60.0f;  // left of the first frame, where the buttons go
constexpr float kRowRightReach = 10.0f;  // right of the system
constexpr float kRowStaffReach = 10.0f;  // above the top and below the bottom staff line
constexpr float kGapLeftReach = 20.0f;  // left of the first measure
constexpr float kGapHeight = 10.0f;
constexpr float kGapMarkSize = 8.0f;
constexpr float kGapMarkPadding = 2.0f;
constexpr float kButtonGlyphSize = 18.0f;
constexpr float kButtonRise = 8.0f;  // the buttons' top above the row's middle
constexpr float kButtonSpacing = 4.0f;

// How one button looks: highlight is the factor that addRowButtons applies to red, green and blue
// for the lit colour, so 1.0 means no change.
struct Button_look {
    std::int32_t command;
    char16_t glyph;
    Canvas_color color;
    float highlight;
};

// Needs an entry for each command that addRowButtons places, because the result of the lookup
// there is used without a null test.
constexpr Button_look kButtons[] = {
    {kCommandPartsCtlEdit, 0xFF32, {0.2353f, 0.2353f, 0.2353f, 1}, 1.6f},
    {kCommandPartsCtlDelete, 0xFF30, {0.7059f, 0, 0, 1}, 1.2f},
    {kCommandPartsCtlHide, 0xFF28, {0.1176f, 0.4706f, 0.0784f, 1}, 1.2f},
    {kCommandPartsCtlShow, 0xFF28, {0.6275f, 0.6275f, 0.6275f, 1}, 1.0f},
};

Canvas_fontspec symbolFont(float size)
{
    return {u"QelPalette", u"", size, false, false};
}

// Common base of rows and gaps: with the border off, the area itself shows only through its four
// fills.
std::shared_ptr<UI_interface_area> tintedArea(Canvas_output* canvas, const std::array<Canvas_color, 4>& fills)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = true;
    area->m_fill_color = fills;
    area->m_no_auto_scale = true;
    return area;
}

// Edit to Show is tested as a numeric range, so a command id inserted between those two would
// count as a button as well.
bool isButton(std::int32_t command)
{
    return command == kCommandPartsCtlDelete || (command >= kCommandPartsCtlEdit && command <= kCommandPartsCtlShow);
}

// The first "Layout control" of the score, or null.
const Core_packet* layoutControl(const Score_model& model)
{
    return model.layoutControlPacket(0);
}

}  // namespace

UI_parts_ctl::UI_parts_ctl() : UI_interface(false) {}

UI_parts_ctl::~UI_parts_ctl()
{
    m_part_areas.clear();
    m_gaps.clear();
}

// Clears the old vectors before any early return, so without a document, a system or a measure no
// stale rows or gaps remain in them. Rows start unselected, which means that a rebuild drops the
// selection.
void UI_parts_ctl::buildContents(const void*, Canvas_output* canvas)
{
    m_part_areas.clear();
    m_part_ids.clear();
    m_part_selected.clear();
    m_part_bounds.clear();
    m_gaps.clear();
    m_panes.clear();
    if (m_document == nullptr)
        return;
    // The layout of the parts-control mode, else the first view.
    const Score_layout* layout = &m_document->partsControlLayout();
    if (layout->m_systems.empty())
        layout = m_document->layoutAt(0);
    if (layout == nullptr || layout->m_systems.empty())
        return;
    const Score_system& system = layout->m_systems.front();
    if (system.m_frames.empty())
        return;
    // The gaps start from the first frame that is a measure, while the rows start from the first
    // frame of any kind; a system without a measure gets neither.
    const auto measure = std::find_if(system.m_frames.begin(), system.m_frames.end(),
                                      [](const Score_frame& f) { return f.m_is_measure; });
    if (measure == system.m_frames.end())
        return;
    const float left = system.m_frames.front().m_x - kRowLeftReach;
    const float right = system.m_bounds.right + kRowRightReach;

    // 0 can serve as "no part yet" because staves with part id 0 are skipped before the
    // comparison.
    std::int32_t previousPart = 0;
    bool previousHasRow = false;
    for (const Score_sys_staff& staff : system.m_staves) {
        if (staff.m_part_id == 0)
            continue;
        // Staff lines count from the staff centre and y grows upwards. With lines -2 and 2,
        // spacing 6 and centre 700, the row runs from 678 to 722, a height of 44.
        const float bottom = staff.m_bottom_staffline * staff.m_line_spc + staff.m_center - kRowStaffReach;
        const float top = staff.m_top_staffline * staff.m_line_spc + staff.m_center + kRowStaffReach;
        // Further staves of the same part stretch its row downwards while the top edge stays. A
        // row at y 700 with height 50 and a next staff reaching down to 620 becomes y 620, height
        // 130. Only consecutive staves merge, and the top of a later staff is ignored, so the
        // staves must come from top to bottom.
        if (staff.m_part_id == previousPart) {
            // When the part was not found no row was added, and back() would be the row of another
            // part or an empty vector.
            if (previousHasRow) {
                UI_rect& bounds = m_part_bounds.back();
                const float upper = bounds.y + bounds.height;
                bounds.y = std::min(bounds.y, bottom);
                bounds.height = upper - bounds.y;
                m_part_areas.back()->setBounds(canvas, bounds);
            }
            continue;
        }
        previousPart = staff.m_part_id;
        // Remembered for the part's following staves, which take the branch above and do not look
        // the part up again.
        previousHasRow = m_document->findPart(staff.m_part_id) != nullptr;
        if (!previousHasRow)
            continue;
        const UI_rect bounds{left, bottom, right - left, top - bottom};
        auto row = tintedArea(canvas, kRowFills);
        row->setSelectableAll(false);
        row->m_uicmd = kCommandPartsCtlSelect;
        // The part id travels in the command value; onPointerDown uses it to find the row's index
        // again.
        row->m_uicmd_value = staff.m_part_id;
        row->m_layout_vertalign = 1;
        row->setBounds(canvas, bounds);
        m_layout.addArea(row);
        m_part_areas.push_back(row);
        m_part_ids.push_back(std::uint32_t(staff.m_part_id));
        m_part_selected.push_back(false);
        m_part_bounds.push_back(bounds);
    }

    // Stays empty when the score has no layout control or the property lists nothing, and then
    // each row gets the Hide button.
    std::vector<std::uint32_t> hidden;
    if (const Core_packet* control = layoutControl(*m_document))
        control->getUInt32Vector(PROP_PART_HIDDEN, hidden);
    for (std::size_t i = 0; i < m_part_ids.size(); ++i)
        addRowButtons(canvas, i, left, std::count(hidden.begin(), hidden.end(), m_part_ids[i]) != 0);

    const float gapLeft = measure->m_x - kGapLeftReach;
    // One gap more than there are rows: gap i lies on the top edge of row i, the last one on the
    // bottom edge of the last row. Rows at y 700 height 50 and y 600 height 60 give centres 750,
    // 660 and 600. The emptiness test stops the loop before size() - 1 could wrap around.
    for (std::size_t i = 0; i <= m_part_bounds.size() && !m_part_bounds.empty(); ++i) {
        const UI_rect& row = m_part_bounds[std::min(i, m_part_bounds.size() - 1)];
        const float centre = i < m_part_bounds.size() ? row.y + row.height : row.y;
        auto gap = tintedArea(canvas, kGapFills);
        gap->m_layout_mode = kAreaRows;
        gap->m_layout_align = 2;
        gap->m_layout_vertalign = 2;
        gap->m_uicmd = kCommandPartsCtlAdd;
        // The value is the number of rows above the gap, from 0 to the row count;
        // moveSelectedParts relies on this meaning.
        gap->m_uicmd_value = std::int32_t(i);
        auto mark = std::make_shared<UI_item_text>(canvas);
        // The first of the three text colours is transparent, so the mark is drawn unseen in that
        // state and black in the other two.
        const Canvas_color clear{0, 0, 0, 0}, shown{0, 0, 0, 1};
        mark->setText(canvas, symbolFont(kGapMarkSize), clear, shown, shown, ustring(1, char16_t(0xFF31)));
        mark->m_shadow = false;
        mark->m_selected_box_stroke = mark->m_selected_box_fill = false;
        mark->setPaddings(0, kGapMarkPadding, 0, kGapMarkPadding);
        gap->addItem(mark);
        gap->setSelectableAll(false);
        gap->setBounds(canvas, {gapLeft, centre - kGapHeight / 2, right - gapLeft, kGapHeight});
        m_layout.addArea(gap);
        m_gaps.push_back(gap);
    }
    // The panel's layout pass keeps the places: the outlines that hit
    // tests use are made here.
    if (canvas) {
        m_layout.numberAreas(canvas);
        for (UI_interface_layout& pane : m_panes)
            pane.numberAreas(canvas);
    }
    rebuildTooltips(canvas, m_tooltips_above);
}

// Builds one floating pane of three buttons for a row that already has its bounds. Buttons run
// from left to right starting at left, and the third is Show or Hide depending on whether the part
// is hidden.
void UI_parts_ctl::addRowButtons(Canvas_output* canvas, std::size_t row, float left, bool hidden)
{
    UI_interface_layout pane;
    pane.m_fixed_width = pane.m_fixed_height = true;
    pane.m_floating = true;
    pane.m_float_x = 0;
    pane.m_float_width = pane.m_float_height = 1.0f;
    pane.m_float_align_x = pane.m_float_align_y = 2;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 3;
    pane.m_spread = 0;
    const UI_rect bounds = m_part_areas[row]->outerBounds(false);
    const float y = bounds.y + 0.5f * bounds.height - kButtonRise;
    float x = left;
    const std::uint32_t part = m_part_ids[row];
    for (const std::int32_t command :
         {kCommandPartsCtlEdit, kCommandPartsCtlDelete, hidden ? kCommandPartsCtlShow : kCommandPartsCtlHide}) {
        const Button_look* look = nullptr;
        for (const Button_look& b : kButtons)
            if (b.command == command)
                look = &b;
        const Canvas_color base = look->color;
        // Each channel is scaled and capped at 1: the red of Delete, 0.7059 times 1.2, becomes
        // about 0.847.
        const Canvas_color lit{std::min(1.0f, base.red * look->highlight), std::min(1.0f, base.green * look->highlight),
                               std::min(1.0f, base.blue * look->highlight), 1.0f};
        auto button = std::make_shared<UI_interface_area>(canvas);
        button->m_draw_border = false;
        button->m_draw_background = false;
        button->m_no_auto_scale = true;
        auto glyph = std::make_shared<UI_item_text>(canvas);
        glyph->setText(canvas, symbolFont(kButtonGlyphSize), base, lit, base, ustring(1, look->glyph));
        glyph->m_shadow = false;
        button->addItem(glyph);
        button->setSelectableAll(false);
        button->m_uicmd = command;
        button->m_uicmd_value = std::int32_t(part);
        button->m_layout_vertalign = 1;
        // The button is composed, placed and laid out before its width is read below, since that
        // width decides where the next one starts.
        button->computeRows();
        button->setPosition(x, y);
        button->layout(canvas);
        pane.addArea(button);
        const float width = button->outerBounds(false).width;
        // With a canvas the width is snapped to the pixel grid before the spacing is added;
        // without one the raw width is used.
        x += (canvas ? canvas->snapToPixel(width) : width) + kButtonSpacing;
    }
    m_panes.push_back(std::move(pane));
    m_track_hover = true;
}

bool UI_parts_ctl::hasSelection() const
{
    return std::find(m_part_selected.begin(), m_part_selected.end(), true) != m_part_selected.end();
}

// Gaps keep their selected state in the area itself, unlike rows, which also have a flag in
// m_part_selected. Returns the first marked gap, or -1.
std::int32_t UI_parts_ctl::selectedGap() const
{
    for (std::size_t i = 0; i < m_gaps.size(); ++i)
        if (m_gaps[i]->isSelected())
            return std::int32_t(i);
    return -1;
}

// Keeps the flag and the area's own state in step, so row selection should change only through
// here. Deselecting resets the area and its items by hand.
void UI_parts_ctl::markRow(std::size_t row, bool selected)
{
    m_part_selected[row] = selected;
    UI_interface_area& area = *m_part_areas[row];
    if (selected) {
        area.selectAll();
    } else {
        area.m_selected = false;
        for (auto& item : area.m_ui_items)
            item->deselect();
    }
    area.setInvalidated(true);
}

// Returns early when nothing changes, which lets callers run it over the whole list without
// needless repainting.
void UI_parts_ctl::markGap(std::size_t gap, bool selected)
{
    UI_interface_area& area = *m_gaps[gap];
    if (area.isSelected() == selected)
        return;
    if (selected) {
        area.selectAll();
    } else {
        area.m_selected = false;
        for (auto& item : area.m_ui_items)
            item->deselect();
    }
    area.setInvalidated(true);
}

// Handles selection only: a press on a row updates the rows and unmarks the gaps, a press on a gap
// does the reverse, and a press on a button returns before either.
void UI_parts_ctl::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    // The inherited press leaves the last pressed area when it hits none.
    m_pressed_area = nullptr;
    UI_interface::onPointerDown(x, y, clicks, mode);
    UI_interface_area* pressed = m_pressed_area;
    m_row_pressed = pressed != nullptr && pressed->m_uicmd == kCommandPartsCtlSelect;
    if (pressed == nullptr)
        return;
    if (pressed->m_uicmd == kCommandPartsCtlSelect) {
        const auto found = std::find(m_part_ids.begin(), m_part_ids.end(), std::uint32_t(pressed->m_uicmd_value));
        if (found == m_part_ids.end())
            return;
        const std::size_t row = std::size_t(found - m_part_ids.begin());
        // Works on a copy, so that only rows whose state differs are marked and repainted
        // afterwards.
        std::vector<bool> wanted = m_part_selected;
        // Control toggles the one row and takes precedence over Shift. Shift fills from the first
        // to the last selected row: with row 1 selected, pressing row 3 selects 1, 2 and 3. A
        // plain press on a row already selected changes nothing, so a group can be dragged by any
        // of its rows.
        if (m_control_down) {
            wanted[row] = !wanted[row];
        } else if (m_shift_down) {
            wanted[row] = true;
            const auto first = std::find(wanted.begin(), wanted.end(), true);
            // base() of the reverse iterator points one past the last selected row, which is the
            // exclusive end that fill expects.
            const auto last = std::find(wanted.rbegin(), wanted.rend(), true).base();
            std::fill(first, last, true);
        } else if (!wanted[row]) {
            std::fill(wanted.begin(), wanted.end(), false);
            wanted[row] = true;
        }
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (wanted[i] != m_part_selected[i])
                markRow(i, wanted[i]);
        for (std::size_t i = 0; i < m_gaps.size(); ++i)
            markGap(i, false);
    } else if (pressed->m_uicmd == kCommandPartsCtlAdd) {
        for (std::size_t i = 0; i < m_gaps.size(); ++i)
            markGap(i, std::int32_t(i) == pressed->m_uicmd_value);
        for (std::size_t i = 0; i < m_part_areas.size(); ++i)
            if (m_part_selected[i])
                markRow(i, false);
    } else {
        return;
    }
    flushAreaInvalidations();
    requestCommand(kCommandNone);
}

// Undoes a drag: m_part_bounds still holds the places from buildContents because onPointerMove
// shifts only the areas.
void UI_parts_ctl::restorePartBounds()
{
    for (std::size_t i = 0; i < m_part_areas.size(); ++i) {
        m_part_areas[i]->setBounds(nullptr, m_part_bounds[i]);
        m_part_areas[i]->setInvalidated(true);
    }
    flushAreaInvalidations();
}

void UI_parts_ctl::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
    // Command, value and the row flag are taken before the branches below, which replace the
    // requested command.
    const std::int32_t command = m_requested_command;
    const auto* focus = dynamic_cast<const UI_interface_area*>(m_focus_area);
    const std::int32_t value = focus ? focus->m_uicmd_value : 0;
    const bool rowPressed = m_row_pressed;
    m_row_pressed = false;
    // A drop counts as a move only if rows are still selected and the hovered area is a gap. The
    // gap is marked while the rows stay selected, the one case where both are, because
    // moveSelectedParts reads both.
    if (command == kCommandPartsCtlSelect && hasSelection() && m_hover_area &&
        m_hover_area->m_uicmd == kCommandPartsCtlAdd) {
        const auto gap =
            std::find_if(m_gaps.begin(), m_gaps.end(), [&](const auto& g) { return g.get() == m_hover_area; });
        if (gap != m_gaps.end())
            markGap(std::size_t(gap - m_gaps.begin()), true);
        requestLayout();
        // The dragged rows are not put back here; the layout requested with the move has to place
        // them.
        requestCommand(kCommandPartsCtlMove);
    } else if (command == kCommandPartsCtlSelect || rowPressed) {
        // Released anywhere else, dragged rows go back.
        restorePartBounds();
    } else if (command == kCommandPartsCtlAdd) {
        // A click on a gap only selects it: the Add command is withdrawn, and selectedGap reports
        // the chosen place.
        requestCommand(kCommandNone);
    } else if (command == kCommandPartsCtlDelete || command == kCommandPartsCtlHide ||
               command == kCommandPartsCtlShow) {
        requestCommandWithValue(command, value);
        invalidate();
    } else if (command == kCommandPartsCtlEdit || command == kCommandPartsCtlChangeInstrument) {
        requestCommandWithValue(command, value);
    }
}

void UI_parts_ctl::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    // The buttons lie over their row and take the hover from it, so the row under the pointer is
    // highlighted here as well.
    if (m_hover_area && isButton(m_hover_area->m_uicmd)) {
        for (std::size_t i = m_part_areas.size(); i-- > 0;) {
            UI_interface_area& row = *m_part_areas[i];
            if (!row.hitTest(x, y, nullptr))
                continue;
            row.m_highlighted = true;
            for (auto& item : row.m_ui_items)
                item->highlight();
            row.setInvalidated(true);
            break;
        }
        flushAreaInvalidations();
    }
    if (!m_pointer_down)
        return;
    if (m_hover_area) {
        m_hover_area->m_highlighted = false;
        for (auto& item : m_hover_area->m_ui_items)
            item->unhighlight();
        m_hover_area->setInvalidated(true);
    }
    // While dragging, a gap under the pointer replaces whatever area the inherited move found,
    // such as the dragged row itself. onPointerUp depends on this to recognise a drop.
    for (std::size_t i = m_gaps.size(); i-- > 0;) {
        if (m_gaps[i]->hitTest(x, y, nullptr)) {
            m_hover_area = m_gaps[i].get();
            m_hover_area->m_highlighted = true;
            break;
        }
    }
    flushAreaInvalidations();
    for (std::size_t i = 0; i < m_part_areas.size(); ++i) {
        if (!m_part_selected[i])
            continue;
        // The step is added to the area's current place, so moves add up: steps of -5 and -7 leave
        // the row 12 lower.
        UI_rect r = m_part_areas[i]->outerBounds(false);
        r.x += m_pointer_dx;
        r.y += m_pointer_dy;
        m_part_areas[i]->setBounds(nullptr, r);
        m_part_areas[i]->setInvalidated(true);
    }
    flushAreaInvalidations();
}

// Deletes by marking the part's setup record and applying the resulting delta. The first step
// opens a new undo entry and later ones merge into it, so a group deletion is undone at once.
// Returns false if the part does not exist.
bool UI_parts_ctl::deleteOnePart(std::uint32_t partId, bool firstStep)
{
    Score_part* part = m_document->findPart(std::int32_t(partId));
    if (part == nullptr)
        return false;
    UI_part_setup record;
    record.readFromPart(*m_document, *part);
    record.markForDeletion();
    Core_packet_list delta;
    applyToPart(record, *m_document, delta, partId);
    Core_packet_list inverse;
    m_document->applyDelta(delta, inverse, true);
    if (firstStep)
        m_document->pushUndo(inverse);
    else
        m_document->mergeUndo(inverse);
    return true;
}

void UI_parts_ctl::deletePart(std::uint32_t partId)
{
    if (m_document != nullptr)
        deleteOnePart(partId, true);
}

void UI_parts_ctl::deleteSelectedParts()
{
    if (m_document == nullptr)
        return;
    bool first = true;
    for (std::size_t i = 0; i < m_part_ids.size(); ++i) {
        if (!m_part_selected[i])
            continue;
        // Stops at the first part that is missing; those deleted before it stay deleted. first is
        // cleared only after a success, so the undo entry is opened by a real deletion.
        if (!deleteOnePart(m_part_ids[i], first))
            return;
        first = false;
    }
}

// Needs selected rows and a marked gap. With rows 1, 2, 3, 4 in that order, moving 1 to gap 3
// leaves 4 after the gap and 2, 3, 4 kept, which gives 2, 3, 1, 4.
void UI_parts_ctl::moveSelectedParts()
{
    const std::int32_t g = selectedGap();
    if (g < 0 || m_document == nullptr)
        return;
    const Core_packet* control = layoutControl(*m_document);
    if (control == nullptr)
        return;
    std::vector<std::uint32_t> selected;
    for (std::size_t i = 0; i < m_part_ids.size(); ++i)
        if (m_part_selected[i])
            selected.push_back(m_part_ids[i]);
    const std::set<std::uint32_t> moving(selected.begin(), selected.end());

    // The rows in "Part order": the first g go before the gap, the rest after.
    std::vector<std::uint32_t> order;
    control->getUInt32Vector(PROP_PART_ORDER, order);
    std::vector<std::uint32_t> rows = m_part_ids;
    // An id missing from the order gets -1 and sorts to the front; the stable sort keeps several
    // such ids in their row order.
    const auto placeOf = [&](std::uint32_t id) {
        const auto found = std::find(order.begin(), order.end(), id);
        return found == order.end() ? std::ptrdiff_t(-1) : found - order.begin();
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return placeOf(a) < placeOf(b); });
    std::vector<std::uint32_t> after;
    // Rows that are moving cannot serve as the anchor, since they are taken out of the kept list;
    // the next row that stays is used instead.
    for (std::size_t i = std::min(std::size_t(g), rows.size()); i < rows.size(); ++i)
        if (!moving.count(rows[i]))
            after.push_back(rows[i]);

    // Every id of the old order stays, rows or not (a hidden part has none);
    // the moved ones go before the first row after the gap.
    std::vector<std::uint32_t> full = m_document->partIdsInOrder(0, true);
    for (std::uint32_t id : order)
        if (std::find(full.begin(), full.end(), id) == full.end())
            full.push_back(id);
    std::vector<std::uint32_t> kept;
    for (std::uint32_t id : full)
        if (!moving.count(id))
            kept.push_back(id);
    // In the last gap no row follows, so the moved parts go to the end. They are inserted in row
    // order.
    auto at = after.empty() ? kept.end() : std::find(kept.begin(), kept.end(), after.front());
    kept.insert(at, selected.begin(), selected.end());

    // Starts from a copy of the existing control, so its other properties are carried over and
    // only the order differs.
    Core_packet wanted = *control;
    wanted.setUInt32Vector(PROP_PART_ORDER, kept);
    Core_packet_list delta;
    // The document and undo are touched only when an update was produced, but the relayout below
    // is requested either way.
    if (updateLayoutControl(*m_document, 0, wanted, delta)) {
        Core_packet_list inverse;
        m_document->applyDelta(delta, inverse, true);
        m_document->pushUndo(inverse);
    }
    requestHostRelayout();
}
