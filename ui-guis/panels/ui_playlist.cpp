/*
 * Keeps the score's rehearsal marks in a map from row number to entry and builds a button and a
 * "Cut" box for each named row. loadRehearsalMarks fills the map, buildContents makes the controls
 * from it, and a click stores its row in m_current_row and posts a command carrying that row. The
 * controls know the row number, not the mark, so rowMarker turns the number back into a measure
 * marker. After a reload the existing controls still carry the old numbers until the panel is
 * rebuilt.
 */
#include "ui-guis/panels/ui_playlist.h"

#include "graphics/canvas_resources.h"
#include "score/model/score_model.h"
#include "util/util_localization.h"

#include <algorithm>

namespace {

constexpr const char* kPlaylistSource = "ui-guis/ui_playlist";
constexpr std::int32_t kPlaylistBackground = 89;
constexpr std::size_t kNameLimit = 60;
// The rows' layout, in pixels: room above the first row and below each, a
// row's button and "Cut" box right of the row's left edge.
constexpr float kPlaylistTopGap = 20.0f;
constexpr float kPlaylistRowGap = 3.0f;
constexpr float kPlaylistNameFontSize = 10.0f;
constexpr float kJumpButtonShiftX = 5.0f;
constexpr float kCutBoxShiftX = 10.0f;
constexpr float kCutBoxShiftY = 0.5f;

}  // namespace

UI_playlist_checkbox::UI_playlist_checkbox(Canvas_output* canvas, const ustring& label, UI_playlist& owner,
                                           std::int32_t row)
    : UI_control_checkbox(canvas, 0, label), m_owner(owner), m_row(row)
{
    m_ui_interface = &owner;
}

void UI_playlist_checkbox::onClick()
{
    // The base click toggles the box first, so isChecked() below gives the new state.
    UI_control_checkbox::onClick();
    m_owner.cutClicked(m_row, isChecked());
}

void UI_playlist_checkbox::setChecked(bool checked)
{
    // The box's items are selected or deselected along with the check, so both ways of changing
    // it, by click or from the entry, go through this one place.
    UI_control_checkbox::setChecked(checked);
    for (auto& item : m_ui_items) {
        if (checked)
            item->select();
        else
            item->deselect();
    }
}

UI_playlist::UI_playlist() : UI_interface(false) {}

UI_playlist::~UI_playlist()
{
    m_cut_boxes.clear();
    m_rows.clear();
    m_entries.clear();
}

bool UI_playlist::loadRehearsalMarks(Score_model* model)
{
    // Without a model the rows loaded before are kept, since nothing has been cleared yet.
    if (!model)
        return false;
    m_entries.clear();
    m_rows.clear();
    collectRehearsalMarks(model->metapart(), m_entries, false);
    // Numbers start at 1, so the initial m_current_row of 0 matches no row.
    std::int32_t row = 1;
    for (const Score_rehearsal_entry& entry : m_entries)
        m_rows[row++] = entry;
    return true;
}

bool UI_playlist::rowMarker(std::int32_t row, std::uint32_t& marker) const
{
    // A row that is not in the map leaves the marker argument untouched.
    const auto found = m_rows.find(row);
    if (found == m_rows.end())
        return false;
    marker = found->second.m_position.m_marker;
    return true;
}

float UI_playlist::panelHeight() const
{
    // The width doubles as the least height. At 28 pixels a row, 16 rows need 448 and get 450,
    // while 17 rows get 476.
    return std::max(kPlaylistWidth, float(m_rows.size()) * m_row_height);
}

void UI_playlist::buildContents(const void*, Canvas_output* canvas)
{
    m_panes.clear();
    // These are plain pointers to boxes the panes own, so they are dropped together with the
    // panes.
    m_cut_boxes.clear();
    auto background = std::make_shared<UI_interface_area>(canvas);
    background->m_use_grp_bounds = true;
    background->m_draw_background = true;
    background->m_draw_border = true;
    background->m_fill_color.fill(canvas ? canvas->colorForId(kPlaylistBackground) : Canvas_color{1, 1, 1, 1});
    background->m_border_color.fill(canvas ? canvas->themeColorsForId(kPlaylistBackground).m_stroke
                                           : Canvas_color{0, 0, 0, 1});
    setBackgroundArea(background);

    UI_interface_layout pane;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 1;
    pane.m_spread = 0;
    pane.addSpacer(canvas, kPlaylistTopGap);
    const ustring cut = translate(u"Cut", kPlaylistSource);
    for (const auto& [row, entry] : m_rows) {
        // A nameless mark gets no controls but keeps its number: with row 2 nameless the panel
        // shows rows 1 and 3, and both still find their own entries.
        if (entry.m_full_name.empty())
            continue;
        auto button = std::make_shared<UI_control_button>(canvas, kCommandJumpRehearsal,
                                                          entry.m_full_name.substr(0, kNameLimit), kButtonSmallLong, 0);
        if (UI_item_text* label = button->firstTextItem()) {
            Canvas_fontspec font = label->m_font;
            font.m_font_size = kPlaylistNameFontSize;
            label->setFontAndText(canvas, font, label->m_text);
        }
        button->m_layout_align = 1;
        button->setShift(kJumpButtonShiftX, 0);
        button->m_uicmd_value = row;
        pane.addArea(button);
        auto box = std::make_shared<UI_playlist_checkbox>(canvas, cut, *this, row);
        box->setShift(kCutBoxShiftX, kCutBoxShiftY);
        // Sets the state without going through onClick, which would post a cut command for a box
        // that is merely being built.
        box->setChecked(entry.m_cut);
        m_cut_boxes.push_back(box.get());
        pane.addArea(box);
        pane.addSpacer(canvas, kPlaylistRowGap);
    }
    pane.numberAreas(canvas);
    m_panes.push_back(std::move(pane));
    m_track_hover = true;
    requestStateSync();
}

void UI_playlist::onPointerUp(float x, float y, float scale)
{
    // The base handler runs first because the command and the value tested below are the outcome
    // of this click.
    UI_interface::onPointerUp(x, y, scale);
    if (m_requested_command == kCommandJumpRehearsal && m_command_has_value)
        m_current_row = m_command_value;
}

void UI_playlist::cutClicked(std::int32_t row, bool cut)
{
    // Row and state are stored before the command is requested, so they are in place when it is
    // carried out.
    m_current_row = row;
    m_current_cut = cut;
    requestCommandWithValue(kCommandCutRehearsal, row);
}
