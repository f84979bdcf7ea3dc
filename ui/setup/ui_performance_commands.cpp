// The "MIDI Device Commands" panel: building its rows page by page, the
// buttons, learning notes from the device and refreshing the texts.
#include "ui/setup/ui_performance_commands.h"

#include "graphics/canvas_resources.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "score_tools/score_tables.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_interface_area.h"
#include "ui-interface/ui_item.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

// Passed by panelText() as the second argument of every translate() call for this panel's labels.
// Command names come from performanceCommandName() instead and do not go through it.
constexpr const char* kPanelSource = "ui_performance_commands.cpp";
constexpr float kFontSize = 11.0f;
constexpr std::int32_t kBackgroundThemeColor = 83;
const Canvas_color kLightGrey{0.85f, 0.85f, 0.85f, 1.0f};
const Canvas_color kMidGrey{0.5f, 0.5f, 0.5f, 1.0f};
const Canvas_color kHeldBoundRed{0.95f, 0.0f, 0.0f, 1.0f};

// Where the five columns start, as fractions of the width, and how much of
// the height they take; the header sits above them, the footer at their foot.
constexpr std::array<float, 5> kColumnStarts = {0.05f, 0.14f, 0.39f, 0.77f, 0.87f};
constexpr float kColumnsEnd = 0.97f;
// The column panes and the footer pane both start at the bottom edge, so the lowest 0.075 of the
// height belongs to both. Nothing here clips the rows: buildRows() keeps them out of the footer by
// shrinking them.
constexpr float kColumnsHeight = 0.92f;
constexpr float kFooterHeight = 0.075f;
constexpr float kHeaderTopInset = 13.3f;
constexpr float kRowTopMargin = 6.67f;
constexpr float kBindingsWidth = 140.0f;
constexpr float kCommandWidth = 60.0f;
constexpr float kBindingsFirstTopMargin = 2.5f;
constexpr float kBindingsTopMargin = 9.17f;
constexpr float kBindingsBottomMargin = 4.4f;
// The content height of every cell of a row: the buttons' images.
constexpr float kCellHeight = 16.0f;

constexpr char16_t kRecordImage[] = u"PerformanceCommands/performance_command_btn_record.png";
constexpr char16_t kStopImage[] = u"PerformanceCommands/performance_command_btn_stop.png";
constexpr char16_t kCommandImage[] = u"PerformanceCommands/performance_command_btn_cmd.png";
constexpr char16_t kCommandRedImage[] = u"PerformanceCommands/performance_command_btn_cmd_red.png";
constexpr char16_t kClearImage[] = u"PerformanceCommands/performance_command_btn_clear.png";
constexpr char16_t kDefaultImage[] = u"PerformanceCommands/performance_command_btn_default.png";
constexpr char16_t kNextImage[] = u"PerformanceCommands/performance_command_btn_next.png";
constexpr char16_t kRestoreImage[] = u"PerformanceCommands/performance_command_btn_restore.png";
constexpr char16_t kCloseImage[] = u"PerformanceCommands/performance_command_btn_close.png";
constexpr char16_t kHeaderImage[] = u"PerformanceCommands/performance_command_cur_note_bg.png";

// One index serves three things: a row's cell array, its entry in m_row_items, and the column the
// cell goes into. The order must therefore match kColumnStarts, or buttons land under the wrong
// column and presses hit the wrong cell.
enum Row_cell : std::size_t { kRecordCell, kCommandCell, kBindingsCell, kClearCell, kDefaultCell };

ustring panelText(ustring_view text)
{
    return translate(text, kPanelSource);
}

Canvas_fontspec panelFont()
{
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = kFontSize;
    return font;
}

std::shared_ptr<UI_interface_area> panelArea(Canvas_output* canvas)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    return area;
}

// A null canvas gives an item without an image, so the panel can be built with nothing to draw on.
// A null selected name leaves out the second image, as the Clear, Default and footer buttons do.
std::shared_ptr<UI_item_image> panelImage(Canvas_output* canvas, const char16_t* normal, const char16_t* selected)
{
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(canvas != nullptr ? canvas->imageNamed(normal) : nullptr);
    if (selected != nullptr && canvas != nullptr)
        item->setSelectedImage(canvas->imageNamed(selected));
    item->setPaddings(0, 0, 0, 0);
    item->m_no_auto_scale = false;
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    return item;
}

std::shared_ptr<UI_item_text> panelTextItem(Canvas_output* canvas, const ustring& text, const Canvas_color& second)
{
    auto item = std::make_shared<UI_item_text>(canvas);
    item->setPaddings(2, 0, 2, 0);
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    item->setText(canvas, panelFont(), kLightGrey, second, kLightGrey, text);
    return item;
}

// An image button with its label over it.
std::shared_ptr<UI_interface_area> panelButton(Canvas_output* canvas, const char16_t* image, const char16_t* selected,
                                               const ustring& label)
{
    auto area = panelArea(canvas);
    area->addItem(panelImage(canvas, image, selected));
    if (!label.empty())
        area->addItem(panelTextItem(canvas, label, kMidGrey));
    // The panel answers presses itself; the base's click handling (which
    // would ask the host to apply the panel to the state) stays out.
    area->m_uicmd = kCommandNone;
    return area;
}

UI_interface_layout panelColumn(float start, float end, float bottom, float height)
{
    UI_interface_layout layout;
    layout.m_floating = true;
    layout.m_float_x = start;
    layout.m_float_width = end - start;
    layout.m_float_y = bottom;
    layout.m_float_height = height;
    layout.m_layout_mode = kLayoutRows;
    layout.m_align = 1;
    layout.m_vertical_align = 1;
    layout.m_spread = 0;
    return layout;
}

// Returns the first text item of the area, or null when it has none. The isText() test is what
// justifies the static_cast. The area keeps ownership, so the pointer must not outlive it.
UI_item_text* panelTextOf(UI_interface_area& area)
{
    for (auto& item : area.m_ui_items)
        if (item->isText())
            return static_cast<UI_item_text*>(item.get());
    return nullptr;
}

// The least size of an area; its items may make it larger.
void sizeArea(UI_interface_area& area, float width, float height)
{
    area.m_bounds = {0, 0, width, height};
    area.setFrame(area.m_bounds);
}

// A hidden area does not count as hit, so Prev and Next take no presses when everything fits on
// one page. The null test covers the time before buildContents() has made the areas.
bool contains(const std::shared_ptr<UI_interface_area>& area, float x, float y)
{
    return area && !area->m_hidden && area->hitTest(x, y, nullptr);
}

}  // namespace

ustring UI_performance_commands::noteName(std::uint8_t note)
{
    Score_pitch pitch;
    pitch.spellInKey(note, kNoteNameC, kModeMajor, false);
    return pitch.toString();
}

// The set is already sorted, so the notes come out by pitch whatever order they were learned in:
// 64 and then 60 gives "C4, E4". An empty set gives an empty string; the word "None" is added by
// bindingsText().
ustring UI_performance_commands::noteListText(const std::set<std::uint8_t>& notes)
{
    ustring text;
    for (const std::uint8_t note : notes) {
        if (!text.empty())
            text += u", ";
        text += noteName(note);
    }
    return text;
}

ustring UI_performance_commands::title() const
{
    return panelText(u"MIDI Device Commands");
}

// Columns are remembered as indexes into m_panes because a pointer would dangle when push_back()
// moves the vector's elements. The returned pointer is for immediate use only. Before the panes
// exist the result is null, and callers skip the column.
UI_interface_layout* UI_performance_commands::column(std::size_t index)
{
    const std::uint32_t pane = m_column_layouts[index];
    return pane < m_panes.size() ? &m_panes[pane] : nullptr;
}

// Starts from nothing each time: state is reset, the store is loaded, then the panes are added in
// the order header, five columns, footer. The canvas is kept because updateAreas() may later be
// called without one.
void UI_performance_commands::buildContents(const void*, Canvas_output* canvas)
{
    m_canvas = canvas;
    m_panes.clear();
    m_layout.m_areas.clear();
    m_commands.clear();
    m_row_items.clear();
    m_bound_notes.clear();
    m_learning = m_note_held = m_needs_rebuild = false;
    m_first_row = 0;
    m_learn_command = kNoCommand;
    m_exclusive_select = false;

    // The command list must come first: it creates the empty rows that loadBindings() then fills
    // with notes. In the other order loadCommandList() would empty m_commands again and the notes
    // would be lost.
    loadCommandList();
    loadBindings();

    if (canvas != nullptr) {
        m_layout.m_fill = true;
        m_layout.m_fill_color = canvas->themeColorsForId(kBackgroundThemeColor).m_stroke;
    }

    UI_interface_layout header = panelColumn(0.0f, 1.0f, kColumnsHeight, 1.0f - kColumnsHeight);
    header.m_align = 2;
    if (canvas != nullptr)
        header.m_background_image = canvas->imageNamed(kHeaderImage);
    m_header_area = panelArea(canvas);
    m_header_area->m_layout_mode = kAreaRows;
    m_header_area->addItem(panelTextItem(canvas, panelText(u"Current Note:"), kLightGrey));
    m_current_note_text = panelTextItem(canvas, panelText(u"None"), kLightGrey);
    m_header_area->addItem(m_current_note_text);
    m_header_area->m_margin_top = kHeaderTopInset;
    header.addArea(m_header_area);
    m_panes.push_back(std::move(header));

    for (std::size_t c = 0; c < kColumnStarts.size(); ++c) {
        // A column ends where the next one starts, and the last ends at kColumnsEnd. Column 1 runs
        // from 0.14 to 0.39, a quarter of the width.
        const float end = c + 1 < kColumnStarts.size() ? kColumnStarts[c + 1] : kColumnsEnd;
        m_panes.push_back(panelColumn(kColumnStarts[c], end, 0.0f, kColumnsHeight));
        m_column_layouts[c] = static_cast<std::uint32_t>(m_panes.size() - 1);
    }
    // Needs all five column panes in place, since buildRow() silently drops a cell whose column()
    // is null.
    buildRows(canvas);

    UI_interface_layout footer = panelColumn(kColumnStarts[0], kColumnsEnd, 0.0f, kFooterHeight);
    m_prev_area = panelButton(canvas, kNextImage, nullptr, panelText(u"Prev"));
    m_next_area = panelButton(canvas, kNextImage, nullptr, panelText(u"Next"));
    m_reset_area = panelButton(canvas, kRestoreImage, nullptr, panelText(u"Reset all to Defaults"));
    m_close_area = panelButton(canvas, kCloseImage, nullptr, panelText(u"Close"));
    // Exactly 22 commands still fit on one page; the 23rd brings in Prev and Next. Both areas are
    // made in either case and only hidden, so the members stay valid.
    const bool paged = m_commands.size() > kPageRows;
    for (const auto& area : {m_prev_area, m_next_area, m_reset_area, m_close_area}) {
        area->m_margin_right = 12;
        if ((area == m_prev_area || area == m_next_area) && !paged)
            area->hide();
        footer.addArea(area);
    }
    m_panes.push_back(std::move(footer));
}

// Shows one page of m_commands in the map's order, by ascending command number. It counts from the
// start and builds only the page's entries: with m_first_row at 22, entries 0 to 21 are passed
// over and 22 to 43 built. The columns must be empty beforehand, because rows are only added.
void UI_performance_commands::buildRows(Canvas_output* canvas)
{
    std::uint32_t index = 0;
    for (const auto& [command, notes] : m_commands) {
        if (index >= m_first_row + kPageRows)
            break;
        if (index >= m_first_row)
            buildRow(canvas, command, index == m_first_row);
        ++index;
    }
    // Twenty-two rows outgrow the columns at their natural size: the rows
    // then shrink together, so the columns stay in line above the footer.
    const std::uint32_t rows = index > m_first_row ? index - m_first_row : 0;
    // One row takes 16 + 9.17 + 4.4 = 29.57 units. The first row of a page has a top margin of 2.5
    // instead of 9.17, so 22 rows need 22 * 29.57 - 6.67 = 643.87.
    const float pitch = kCellHeight + kBindingsTopMargin + kBindingsBottomMargin;
    const float natural = rows * pitch - (rows > 0 ? kBindingsTopMargin - kBindingsFirstTopMargin : 0.0f);
    // The height between footer and header: (0.92 - 0.075) * 580 = 490.1. Sixteen rows need 466.45
    // and keep their size; seventeen need 496.02 and are shrunk.
    const float room = (kColumnsHeight - kFooterHeight) * preferredHeight();
    for (std::size_t c = 0; c < kColumnStarts.size(); ++c) {
        if (UI_interface_layout* layout = column(c)) {
            layout->m_fit_to_height = natural > room;
            // The share of the column pane that the rows may fill, here 490.1 / 533.6 or about
            // 0.918. It is set on all five columns alike, since a column scaled on its own would
            // no longer line up with the others.
            layout->m_fit_height_ratio = room / (kColumnsHeight * preferredHeight());
        }
    }
}

// Makes the five cells of one command and adds one to each column. The same cells are kept in
// m_row_items, where onPointerDown() hit-tests them and updateAreas() finds the texts to change.
void UI_performance_commands::buildRow(Canvas_output* canvas, std::int32_t command, bool firstOfPage)
{
    ustring name = performanceCommandName(command);
    if (name.empty())
        name = panelText(u"Unknown Command");
    std::array<std::shared_ptr<UI_interface_area>, 5> cells;
    cells[kRecordCell] = panelButton(canvas, kRecordImage, kStopImage, panelText(u"REC"));
    cells[kCommandCell] = panelButton(canvas, kCommandImage, kCommandRedImage, name);
    sizeArea(*cells[kCommandCell], kCommandWidth, kCellHeight);
    cells[kBindingsCell] = panelArea(canvas);
    cells[kBindingsCell]->m_layout_align = 1;
    cells[kBindingsCell]->addItem(panelTextItem(canvas, bindingsText(command), kLightGrey));
    sizeArea(*cells[kBindingsCell], kBindingsWidth, kCellHeight);
    cells[kBindingsCell]->m_margin_top = firstOfPage ? kBindingsFirstTopMargin : kBindingsTopMargin;
    cells[kBindingsCell]->m_margin_bottom = kBindingsBottomMargin;
    cells[kClearCell] = panelButton(canvas, kClearImage, nullptr, panelText(u"Clear"));
    cells[kDefaultCell] = panelButton(canvas, kDefaultImage, nullptr, panelText(u"Default"));
    // Every cell must take the same total height as the bindings cell, or the columns drift apart
    // row by row. A later row has 6.67 above and 9.17 + 4.4 - 6.67 = 6.9 below; the first has 0
    // above and 6.9 below, matching 2.5 + 4.4.
    for (const std::size_t c : {kRecordCell, kCommandCell, kClearCell, kDefaultCell}) {
        auto& cell = cells[c];
        cell->m_margin_top = firstOfPage ? 0.0f : kRowTopMargin;
        // The bindings column's extra spacing, so that the rows line up.
        cell->m_margin_bottom =
            (firstOfPage ? kBindingsFirstTopMargin : kBindingsTopMargin) + kBindingsBottomMargin - cell->m_margin_top;
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (UI_interface_layout* layout = column(c)) {
            layout->addArea(cells[c]);
            layout->addBreak();
        }
    }
    m_row_items[command] = cells;
}

// A command without notes reads "None", except while it is being learned: then the text stays
// blank until the first note arrives.
ustring UI_performance_commands::bindingsText(std::int32_t command) const
{
    const auto found = m_commands.find(command);
    if (found == m_commands.end() || found->second.empty())
        return m_learning && command == m_learn_command ? ustring() : panelText(u"None");
    return noteListText(found->second);
}

// Frees the command's notes for other commands but leaves its own set alone. Call it before
// clearing or refilling that set: afterwards the old notes are no longer known and would stay
// marked as bound.
void UI_performance_commands::takeOutBoundNotes(std::int32_t command)
{
    for (const std::uint8_t note : m_commands[command])
        m_bound_notes.erase(note);
}

// The first area hit handles the press and the method returns, so the loop over m_row_items does
// not go on after a change that leads to a rebuild. While learning, the buttons still swallow
// their presses but do nothing, except Record and the command button of the row being learned.
void UI_performance_commands::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    if (contains(m_reset_area, x, y)) {
        if (!m_learning) {
            // Set ahead of requestAreaUpdate(), because updateAreas() looks at this flag to choose
            // between new rows and new texts. The file is replaced before loadBindings() reads it
            // back.
            m_needs_rebuild = true;
            restoreDefaultFile();
            loadBindings();
            requestAreaUpdate();
        }
        return;
    }
    if (contains(m_close_area, x, y)) {
        if (!m_learning) {
            // The state must take over the bindings first, since the close command leads to the
            // panel's destruction.
            requestApplyToState();
            requestCommand(kCloseCommand);
        }
        return;
    }
    if (contains(m_prev_area, x, y)) {
        if (!m_learning) {
            // m_first_row is unsigned, so subtracting a page from less than 22 would wrap to a
            // huge number; such values go to 0 instead.
            m_first_row = m_first_row < kPageRows ? 0 : m_first_row - kPageRows;
            m_needs_rebuild = true;
            requestAreaUpdate();
        }
        return;
    }
    if (contains(m_next_area, x, y)) {
        if (!m_learning) {
            // Moves on only if another page has at least one row. With 50 commands the start goes
            // 0, 22, 44 and then stays, as 66 is past the end.
            if (m_first_row + kPageRows < m_commands.size())
                m_first_row += kPageRows;
            m_needs_rebuild = true;
            requestAreaUpdate();
        }
        return;
    }
    for (const auto& [command, cells] : m_row_items) {
        if (contains(cells[kRecordCell], x, y) || contains(cells[kCommandCell], x, y)) {
            toggleLearning(command);
            return;
        }
        if (contains(cells[kClearCell], x, y)) {
            if (!m_learning) {
                m_needs_rebuild = true;
                takeOutBoundNotes(command);
                m_commands[command].clear();
                saveBindings();
                requestAreaUpdate();
            }
            return;
        }
        if (contains(cells[kDefaultCell], x, y)) {
            if (!m_learning) {
                m_needs_rebuild = true;
                takeOutBoundNotes(command);
                // The command's own notes were released just above, so they count as free here. A
                // default note that another command has taken stays with that command.
                loadDefaultBindings(command, m_commands[command]);
                saveBindings();
                requestAreaUpdate();
            }
            return;
        }
    }
}

// The first press on a row starts learning and drops its notes from memory; the next press on the
// same row stops and saves. The user's file keeps the old notes until then. Presses on other rows
// are ignored in between.
void UI_performance_commands::toggleLearning(std::int32_t command)
{
    if (m_learning && command != m_learn_command)
        return;
    auto& cells = m_row_items[command];
    if (!m_learning) {
        for (const std::size_t c : {kRecordCell, kCommandCell}) {
            cells[c]->selectAll();
            cells[c]->setInvalidated(true);
        }
        m_learn_command = command;
        m_learning = true;
        takeOutBoundNotes(command);
        m_commands[command].clear();
    } else {
        for (const std::size_t c : {kRecordCell, kCommandCell}) {
            cells[c]->deselectAll();
            cells[c]->setInvalidated(true);
        }
        m_learning = false;
        // New rows are needed because updateAreas() has changed the Record label to "STOP";
        // rebuilding brings back "REC".
        m_needs_rebuild = true;
        saveBindings();
        // Reset before the loop below, which skips the row named by m_learn_command. On stopping,
        // the row just learned is thus also deselected and set to full opacity; on starting, it is
        // left out while the others are dimmed to half.
        m_learn_command = kNoCommand;
    }
    requestAreaUpdate();
    for (auto& [other, otherCells] : m_row_items) {
        if (other == m_learn_command)
            continue;
        for (const std::size_t c : {kRecordCell, kCommandCell}) {
            otherCells[c]->deselectAll();
            otherCells[c]->setAlpha(m_learning ? 0.5f : 1.0f);
            otherCells[c]->setInvalidated(true);
        }
    }
    requestLayout();
    invalidate();
}

// Copies what the display needs from the held notes and, while learning, adds them to the command.
// A note in m_bound_notes belongs to another command and is passed over. The command's own former
// notes were released when learning began, so they can be learned again. Repeated calls with the
// same key held add nothing, as the target is a set.
void UI_performance_commands::syncFromState(UI_state* state)
{
    if (state == nullptr)
        return;
    const std::set<std::uint8_t>& held = state->entry().learnNotes();
    if (m_learning) {
        for (const std::uint8_t note : held)
            if (m_bound_notes.count(note) == 0)
                m_commands[m_learn_command].insert(note);
    }
    m_note_held = !held.empty();
    // The lowest held note stands for a whole chord. The 0 means nothing by itself, being a valid
    // note number: m_note_held tells whether a note is down.
    m_held_note = held.empty() ? 0 : *held.begin();
    requestAreaUpdate();
}

void UI_performance_commands::applyToState(UI_state* state, UI_preferences*)
{
    if (state != nullptr)
        state->loadControllerActions();
}

// Has two paths: with m_needs_rebuild the page's rows are thrown away and made again; otherwise
// only texts are replaced in the existing cells. Header and footer areas survive both.
void UI_performance_commands::updateAreas(Canvas_output* canvas)
{
    if (canvas == nullptr)
        canvas = m_canvas;
    if (m_needs_rebuild) {
        // The base may still point at an area of the rows going away.
        m_pressed_area = nullptr;
        m_press_active = false;
        m_hover_area = nullptr;
        m_focus_area = nullptr;
        for (std::size_t c = 0; c < kColumnStarts.size(); ++c)
            if (UI_interface_layout* layout = column(c))
                layout->m_areas.clear();
        m_row_items.clear();
        buildRows(canvas);
    } else {
        for (auto& [command, cells] : m_row_items) {
            if (UI_item_text* text = panelTextOf(*cells[kBindingsCell])) {
                text->setText(canvas, panelFont(), kLightGrey, kLightGrey, kLightGrey, bindingsText(command));
                cells[kBindingsCell]->setInvalidated(true);
            }
            if (m_learning && command == m_learn_command) {
                if (UI_item_text* text = panelTextOf(*cells[kRecordCell])) {
                    text->setText(canvas, panelFont(), kLightGrey, kLightGrey, kLightGrey, panelText(u"STOP"));
                    cells[kRecordCell]->setInvalidated(true);
                }
            }
        }
    }
    const ustring current = m_note_held ? noteName(m_held_note) : panelText(u"None");
    // Red tells the user that the held note is already taken, which is also why learning does not
    // accept it. Notes learned just now stay grey until saveBindings() enters them in
    // m_bound_notes.
    const Canvas_color& color = m_note_held && m_bound_notes.count(m_held_note) != 0 ? kHeldBoundRed : kLightGrey;
    if (m_current_note_text)
        m_current_note_text->setText(canvas, panelFont(), color, color, color, current);
    if (m_header_area)
        m_header_area->setInvalidated(true);
    if (m_needs_rebuild) {
        // New rows need the whole panel laid out. Changed texts need only their own areas, found
        // by the invalidated mark that the code above sets on them.
        layout(canvas);
        invalidate();
    } else {
        for (UI_interface_layout& pane : m_panes)
            for (auto& area : pane.m_areas)
                if (area->isInvalidated())
                    area->layout(canvas);
        flushAreaInvalidations();
    }
    // Cleared last, since the flag is tested twice above: once to make the rows and once to lay
    // them out.
    m_needs_rebuild = false;
}
