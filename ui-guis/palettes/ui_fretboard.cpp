/*
 * Shows an instrument's strings and frets, marks the notes being played or selected, and turns a
 * click into a string and fret for the editing state. updateFromPart takes the tuning, and a
 * changed one rebuilds the panes with buildContents; layout then turns the pane positions into
 * m_cell_points, the grid that both drawing and clicking read. Notes arrive from the state's held
 * notes, from a packet or from a selection. m_shown_notes holds what is drawn and m_last_notes
 * what applyToState hands on as the palette chord. Heights grow upwards here, so rows further down
 * have smaller y values.
 */
#include "ui-guis/palettes/ui_fretboard.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Compared with the state's click source to tell whether the last instrument click came from this
// palette.
constexpr std::int32_t kFretboardSource = 2;
constexpr std::int32_t kFretTonic = 2;
constexpr std::int32_t kFretMode = 1;
// Height of the band above the fret rows. The buttons sit in it, and the rows share what is left
// of m_height.
constexpr float kTopInset = 65.0f;
// The open-string row sits this far below the top band's lower edge.
constexpr float kOpenRowDrop = 17.0f;
constexpr float kMarkDrop = 6.0f;
constexpr float kCapoDrop = 8.0f;
constexpr float kCapoLeft = 20.0f;
// The fret-position dots sit this far above their row.
constexpr float kFretDotRise = 5.0f;
// A row takes the pointer from this far below its line.
constexpr float kRowReach = 12.0f;
constexpr float kStringTileScale = 0.4f;
// The one selection type that showSelection reads notes from; other types clear the marks.
constexpr std::int32_t kSelectionObject = 1;

// Without a canvas the result is null. The users of these pictures check for null, so a missing
// one leaves out its mark instead of failing.
const Canvas_image_record* fretImage(Canvas_output* canvas, const char16_t* name)
{
    return canvas ? canvas->imageNamed(name) : nullptr;
}

// The area carries its command and two pictures, and the item's own selection box is switched off,
// so the "on" picture alone shows that the button is selected.
std::shared_ptr<UI_interface_area> fretButtonArea(Canvas_output* canvas, std::int32_t command, const char16_t* off,
                                                  const char16_t* on)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_uicmd = command;
    area->m_tooltip_left = 1;
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(fretImage(canvas, off));
    item->setSelectedImage(fretImage(canvas, on));
    item->m_no_auto_scale = true;
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    area->addItem(item);
    return area;
}

// The pane floats over the whole fretboard, so it takes no space from the fret rows and layout can
// skip it. A negative shift moves it down: the two button panes use -3 and -36 to stand one below
// the other.
void setFretButtonPane(UI_interface_layout& pane, float shiftY)
{
    pane.m_floating = true;
    pane.m_float_x = 0;
    pane.m_float_width = 1.0f;
    pane.m_float_y = 0;
    pane.m_float_height = 1.0f;
    pane.m_float_align_x = 2;
    pane.m_float_align_y = 2;
    pane.m_fixed_width = true;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 1;
    pane.m_fit_to_height = true;
    pane.m_fit_height_ratio = 1.0f;
    pane.m_shift_y = shiftY;
}

// Decides whether the panes must be rebuilt. The string counts are compared before the pitches,
// because the loop below pairs the pitches by index.
bool sameTuning(const Score_tab_tuning& a, const Score_tab_tuning& b)
{
    if (a.capo() != b.capo() || a.stringCount() != b.stringCount() || a.shortening() != b.shortening())
        return false;
    const std::vector<Score_pitch> pa = a.stringPitches(), pb = b.stringPitches();
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (!(pa[i] == pb[i]))
            return false;
    return true;
}

}  // namespace

UI_fretboard::UI_fretboard() : UI_interface(false) {}

UI_fretboard::~UI_fretboard()
{
    // The areas are shared and only this object's hold on them is dropped. The pictures are
    // borrowed pointers, so they are set to null and not freed.
    m_melody_area.reset();
    m_chord_area.reset();
    m_audition_area.reset();
    m_edit_area.reset();
    m_mark_image = m_muted_image = m_open_image = m_capo_image = nullptr;
}

// Rounds down to a whole number of device pixel steps: with a step of 0.5, 7.3 becomes 7.0 and
// -7.3 becomes -7.5. A step of zero, as before the first build, returns the value unchanged.
float UI_fretboard::snapGrid(float v) const
{
    return m_grid > 0 ? std::floor(v / m_grid) * m_grid : v;
}

float UI_fretboard::columnWidth() const
{
    // A tuning without strings gives zero width here, which avoids a division by zero.
    const std::uint32_t n = m_tuning.stringCount();
    return n == 0 ? 0.0f : m_width / float(n);
}

// Strings are numbered from 1 at the right. With six strings, a width of 120 and an origin of 0, a
// column is 20 wide: string 1 is centred at 100 + 10 - 1 = 109 and string 6 at 0 + 10 - 1 = 9.
float UI_fretboard::columnCentre(std::int32_t string) const
{
    const float c = columnWidth();
    const std::int32_t n = std::int32_t(m_tuning.stringCount());
    return snapGrid(m_origin_x + c * float(n - string) + c / 2 - 1);
}

void UI_fretboard::buildButtons(Canvas_output* canvas)
{
    UI_interface_layout modes;
    setFretButtonPane(modes, -3);
    m_melody_area = fretButtonArea(canvas, ENUM_UI_COMMAND_UMMD, u"Fretboard/fretboard_melody_off.png",
                                   u"Fretboard/fretboard_melody_on.png");
    m_chord_area = fretButtonArea(canvas, ENUM_UI_COMMAND_UCMD, u"Fretboard/fretboard_chord_off.png",
                                  u"Fretboard/fretboard_chord_on.png");
    for (const auto& area : {m_melody_area, m_chord_area}) {
        area->setSelectableAll(false);
        area->m_tooltip_below = 1;
        modes.addArea(area);
    }
    modes.numberAreas(canvas);
    m_panes.push_back(std::move(modes));
    // The new buttons start without the current mode, so it is applied again once both exist.
    setMelodyMode(m_melody_mode);

    UI_interface_layout buttons;
    setFretButtonPane(buttons, -36);
    m_edit_area =
        fretButtonArea(canvas, ENUM_UI_COMMAND_UFEM, u"Fretboard/edit_mode_off.png", u"Fretboard/edit_mode_on.png");
    m_audition_area = fretButtonArea(canvas, ENUM_UI_COMMAND_UFAS, u"Fretboard/audition_mode_off.png",
                                     u"Fretboard/audition_mode_on.png");
    m_audition_area->setSelectableAll(true);
    m_audition_area->m_layout_vertalign = 1;
    for (const auto& area : {m_edit_area, m_audition_area}) {
        area->m_ui_items.front()->setPaddings(0, 0, 0, 0);
        buttons.addArea(area);
    }
    buttons.numberAreas(canvas);
    m_panes.push_back(std::move(buttons));
}

// Builds everything from m_tuning, m_width, m_height and m_fret_count, so these must be set first.
// It replaces m_panes but not m_cell_points; layout has to follow before marks or clicks match the
// new panes.
void UI_fretboard::buildContents(const void*, Canvas_output* canvas)
{
    m_grid = devicePixelStepOf(canvas);
    // Dropping the old panes first keeps a second build from adding a second set of buttons, rows
    // and strings.
    m_panes.clear();
    m_mark_image = fretImage(canvas, u"Fretboard/fretboard_eclipse.png");
    m_muted_image = fretImage(canvas, u"Fretboard/fretboard_X.png");
    m_open_image = fretImage(canvas, u"Fretboard/fretboard_O.png");
    m_capo_image = fretImage(canvas, u"Fretboard/fretboard_capo.png");

    m_layout = UI_interface_layout();
    m_layout.m_background_image = fretImage(canvas, u"Fretboard/fretboard_wood.png");
    m_layout.m_layout_mode = kLayoutRows;
    m_layout.m_align = 1;
    m_layout.m_vertical_align = 2;
    m_layout.m_fit_to_height = true;
    m_layout.m_fit_height_ratio = 1.0f;
    m_layout.m_spread = 0;
    m_layout.numberAreas(canvas);

    buildButtons(canvas);

    m_top_inset = kTopInset;
    m_edge_offset[1] = kTopInset;
    // The height still to be shared out. With 660 left, the first row weighs 660 / 22 = 30, the
    // rest falls to 630 and the next row weighs about 28.6, so the rows narrow as frets do on a
    // neck.
    float rest = m_height - kTopInset;
    const Canvas_image_record* nut = fretImage(canvas, u"Fretboard/fretboard_nut.png");
    const Canvas_image_record* upper = fretImage(canvas, u"Fretboard/fretboard_fret_upper4.png");
    const Canvas_image_record* middle = fretImage(canvas, u"Fretboard/fretboard_fret_middle5.png");
    const Canvas_image_record* lower = fretImage(canvas, u"Fretboard/fretboard_fret_lower12.png");
    const Canvas_image_record* dot = fretImage(canvas, u"Fretboard/fretboard_circle.png");
    // Pane i is the space of fret i + 1, since the open strings have no pane. These panes do not
    // float and are added in fret order; layout relies on both.
    for (std::int32_t i = 0; i < m_fret_count; ++i) {
        if (i > 0)
            m_layout.addBreak();
        UI_interface_layout row;
        // The first row has the nut along its top edge, the next four the upper fret picture, the
        // five after them the middle one and the rest the lower one.
        row.m_top_image = i == 0 ? nut : i < 5 ? upper : i < 10 ? middle : lower;
        row.m_outset_top = i == 0 ? 0.0f : i < 5 ? 0.0f : i < 10 ? -2.5f : -5.0f;
        // Each row is 21/22 as high as the one above it.
        row.m_weight = std::max(rest / 22.0f, 0.001f);
        rest -= rest / 22.0f;
        row.m_layout_mode = kLayoutRows;
        row.m_align = 2;
        row.m_vertical_align = 2;
        row.m_fit_to_height = true;
        row.m_fit_height_ratio = 0.7f;
        row.m_fit_allowed = false;
        // Repeats the dots every twelve frets. Place 2 is fret 3, so places 2, 4, 6 and 8 put one
        // dot on frets 3, 5, 7 and 9, and place 11 puts two on fret 12.
        const std::int32_t place = i % 12;
        const std::int32_t dots = place == 2 || place == 4 || place == 6 || place == 8 ? 1 : place == 11 ? 2 : 0;
        row.m_spread = dots == 2 ? 1.3f : 0.0f;
        for (std::int32_t d = 0; d < dots; ++d) {
            auto area = std::make_shared<UI_interface_area>(canvas);
            area->m_draw_border = false;
            area->m_draw_background = false;
            area->m_border_pixel = true;
            // The dots are decoration: their areas carry no command.
            area->m_uicmd = kCommandNone;
            area->setShift(0, -kFretDotRise);
            area->setManualScale(1.0f);
            auto item = std::make_shared<UI_item_image>(canvas);
            item->setImage(dot);
            item->m_no_auto_scale = true;
            item->m_selected_box_stroke = item->m_selected_box_fill = false;
            area->addItem(item);
            row.addArea(area);
        }
        row.numberAreas(canvas);
        m_panes.push_back(std::move(row));
    }

    const std::int32_t n = std::int32_t(m_tuning.stringCount());
    const float c = n > 0 ? m_width / float(n) : 0.0f;
    // Runs from left to right, so pane 0 belongs to the highest string number, the reverse of the
    // numbering in columnCentre. With six strings and columns of 20, pane 0 lies at 0 + 10 - 1 =
    // 9, the offset of string 6.
    for (std::int32_t i = 0; i < n; ++i) {
        UI_interface_layout string;
        string.m_floating = true;
        string.m_float_x = 0;
        string.m_float_width = 1.0f;
        string.m_float_y = 0;
        string.m_float_height = 1.0f;
        string.m_float_align_x = 2;
        string.m_float_align_y = 2;
        static const char16_t* const kStrings[] = {
            u"Fretboard/fretboard_string2.png", u"Fretboard/fretboard_string2.png", u"Fretboard/fretboard_string3.png",
            u"Fretboard/fretboard_string3.png", u"Fretboard/fretboard_string4.png"};
        string.m_background_image = fretImage(canvas, i < 5 ? kStrings[i] : u"Fretboard/fretboard_string5.png");
        string.m_stretch_across = string.m_stretch_down = string.m_tile_across = string.m_tile_down = false;
        if (string.m_background_image) {
            string.m_tile_width = kStringTileScale * string.m_background_image->m_width;
            string.m_tile_height = kStringTileScale * string.m_background_image->m_height;
        }
        string.m_tile_offset_x = snapGrid(float(i) * c + c / 2 - 1);
        string.m_tile_offset_y = -kTopInset;
        // The toolkit draws an untiled column at the pane's left edge: the
        // pane itself moves to the string's column and below the top band.
        string.m_shift_x = string.m_tile_offset_x - snapGrid(string.m_tile_width / 2);
        string.m_shift_y = string.m_tile_offset_y;
        string.numberAreas(canvas);
        m_panes.push_back(std::move(string));
    }
    rebuildTooltips(canvas, true);
}

// The base class must place the panes first, because their frames give the row heights read here.
void UI_fretboard::layout(Canvas_output* canvas)
{
    UI_interface::layout(canvas);
    std::vector<float> rows;
    for (const auto& pane : m_panes)
        if (!pane.m_floating)
            rows.push_back(pane.m_frame.y);
    // Index 0 becomes the open-string row and index k the k-th fret row. Inside a row, index j is
    // string j + 1.
    m_cell_points.clear();
    const std::int32_t n = std::int32_t(m_tuning.stringCount());
    const auto rowAt = [&](float y) {
        std::vector<std::pair<float, float>> points;
        for (std::int32_t j = 0; j < n; ++j)
            points.emplace_back(columnCentre(j + 1), snapGrid(y));
        return points;
    };
    m_cell_points.push_back(rowAt(-m_top_inset - kOpenRowDrop));
    for (const float y : rows)
        m_cell_points.push_back(rowAt(y));
}

// Gives the row on the neck, counted from the nut, where a note is marked. The tuning counts frets
// from the capo, so with the capo at 2 a written fret 3 is marked in row 5 and an open string in
// row 2. A negative result means that the note has no fret on its string and is passed on
// unchanged.
std::int32_t UI_fretboard::markRow(const Score_note_item& note) const
{
    const std::int32_t fret =
        m_tuning.fretForPitchWithoutCapo(note.m_pitch, note.m_tab_string, note.m_note_symbol, false);
    return fret < 0 ? fret : fret + m_tuning.capo();
}

// Drawing and invalidating both take their rectangle from here, so a mark is repainted exactly
// where it was drawn. A missing picture, row or string gives an empty rectangle, which callers
// recognise by its zero width.
UI_rect UI_fretboard::cellRect(std::int32_t string, std::int32_t row, std::int32_t kind) const
{
    const Canvas_image_record* picture = kind == kFingerMark  ? m_mark_image
                                         : kind == kMutedMark ? m_muted_image
                                                              : m_open_image;
    if (picture == nullptr || row < 0 || std::size_t(row) >= m_cell_points.size())
        return {};
    const auto& points = m_cell_points[std::size_t(row)];
    if (string < 1 || std::size_t(string) > points.size())
        return {};
    const float w = picture->m_width, h = picture->m_height;
    // Centres the picture on the column; the added 1 makes up for the 1 that columnCentre takes
    // off. A picture 12 wide on a centre of 109 starts at 104.
    const float x = points[std::size_t(string - 1)].first - snapGrid(w / 2) + 1;
    if (kind == kFingerMark)
        return {x, points[std::size_t(string - 1)].second - kMarkDrop, w, h};
    // Open and muted marks stand in the open-string row whatever row was passed.
    return {x, m_cell_points[0][std::size_t(string - 1)].second, w, h};
}

void UI_fretboard::drawCell(Canvas_output* canvas, std::int32_t string, std::int32_t row, std::int32_t kind)
{
    const Canvas_image_record* picture = kind == kFingerMark  ? m_mark_image
                                         : kind == kMutedMark ? m_muted_image
                                                              : m_open_image;
    if (picture == nullptr)
        return;
    const UI_rect r = cellRect(string, row, kind);
    if (r.width <= 0)
        return;
    canvas->drawImage(canvas->snapToPixel(r.x), canvas->snapToPixel(r.y), canvas->snapToPixel(r.width),
                      canvas->snapToPixel(r.height), picture);
    // Recorded after the drawing, so the list holds marks that had a picture and a valid cell.
    m_drawn_marks.push_back({string, row, kind});
}

void UI_fretboard::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    UI_interface::draw(canvas, rect, overlayPass);
    // Reset before the early return, so that a hidden fretboard does not keep the marks of an
    // earlier draw.
    m_drawn_marks.clear();
    m_capo_drawn = false;
    if (m_hidden || m_mark_image == nullptr || canvas == nullptr)
        return;
    canvas->saveState();
    canvas->setClippingRect({rect.x, rect.y, rect.width, rect.height});
    const std::int32_t n = std::int32_t(m_tuning.stringCount());
    std::set<std::int32_t> marked;
    for (const Score_note_item& note : m_shown_notes) {
        const std::int32_t s = note.m_tab_string;
        if (s < 1 || s > n)
            continue;
        // A capo moves open strings to its own row, so row 0 with its open mark comes up only
        // without a capo. A note with no fret, or one beyond the last drawn row, is skipped
        // without entering its string in the marked set, and that string then gets a muted mark.
        const std::int32_t row = markRow(note);
        if (row >= 1 && row < m_fret_count)
            drawCell(canvas, s, row, kFingerMark);
        else if (row == 0)
            drawCell(canvas, s, 0, kOpenMark);
        else
            continue;
        marked.insert(s);
    }
    // Muted marks appear only beside notes. A chord on strings 1 and 2 of six marks 3 to 6 as
    // muted, while an empty fretboard shows no marks at all.
    if (m_shown_notes.hasItems())
        for (std::int32_t s = 1; s <= n; ++s)
            if (marked.count(s) == 0)
                drawCell(canvas, s, 0, kMutedMark);
    const std::int32_t capo = m_tuning.capo();
    if (m_capo_image && capo >= 1 && capo < m_fret_count && std::size_t(capo) < m_cell_points.size() &&
        !m_cell_points[std::size_t(capo)].empty()) {
        const float y = m_cell_points[std::size_t(capo)].front().second;
        canvas->drawImage(canvas->snapToPixel(m_origin_x - kCapoLeft), canvas->snapToPixel(y - kCapoDrop),
                          canvas->snapToPixel(m_capo_image->m_width), canvas->snapToPixel(m_capo_image->m_height),
                          m_capo_image);
        m_capo_drawn = true;
    }
    canvas->restoreState();
}

// Invalidates the cells that these notes mark under the current tuning, and the muted cells of the
// other strings. An empty list covers every muted cell. Changing the shown notes needs one call
// before the change, to wipe the old marks, and one after it, to paint the new ones.
void UI_fretboard::invalidateNoteMarks(const Score_note_items& notes)
{
    const std::int32_t n = std::int32_t(m_tuning.stringCount());
    std::set<std::int32_t> marked;
    for (const Score_note_item& note : notes) {
        const std::int32_t s = note.m_tab_string;
        if (s < 1 || s > n)
            continue;
        const std::int32_t row = markRow(note);
        if (row < 0)
            continue;
        const UI_rect r = cellRect(s, row, row > 0 ? kFingerMark : kOpenMark);
        if (r.width > 0)
            invalidateRect(r);
        marked.insert(s);
    }
    for (std::int32_t s = 1; s <= n; ++s) {
        if (marked.count(s) != 0)
            continue;
        const UI_rect r = cellRect(s, 0, kMutedMark);
        if (r.width > 0)
            invalidateRect(r);
    }
}

void UI_fretboard::clearNotes()
{
    // Must come before the clearing, because the notes tell which cells have to be repainted.
    invalidateNoteMarks(m_shown_notes);
    m_shown_notes.clear();
    m_last_notes.clear();
}

void UI_fretboard::setMelodyMode(bool melody)
{
    // The mode is stored even when the buttons do not exist yet; buildButtons applies it once they
    // do.
    m_melody_mode = melody;
    if (!m_melody_area || !m_chord_area)
        return;
    bool changed = false;
    const auto choose = [&changed](const std::shared_ptr<UI_interface_area>& area, bool selected) {
        // A button already in the right state is left alone, so setting the same mode again causes
        // no repaint.
        if (area->isSelected() == selected)
            return;
        if (selected)
            area->selectAll();
        else
            area->deselectAll();
        area->setInvalidatedWithMargin(0, true);
        changed = true;
    };
    choose(m_melody_area, melody);
    choose(m_chord_area, !melody);
    if (changed)
        flushAreaInvalidations();
}

// The buttons are tested before the strings, because the open-string row takes any point above its
// lower limit and would otherwise claim clicks in the top band.
void UI_fretboard::onPointerDown(float x, float y, std::int32_t, std::int32_t)
{
    m_pointer_down = true;
    m_pointer_x = x;
    m_pointer_y = y;
    const auto hit = [x, y](const std::shared_ptr<UI_interface_area>& area) {
        return area && !area->m_hidden && area->hitTest(x, y, nullptr);
    };
    if (hit(m_audition_area)) {
        // The button stays selected while the pointer is held down; onPointerUp deselects it.
        m_audition_area->selectAll();
        m_audition_area->setInvalidatedWithMargin(0, true);
        flushAreaInvalidations();
        requestApplyToState();
        requestCommand(ENUM_UI_COMMAND_UFAS);
        requestStateSync();
        return;
    }
    if (hit(m_melody_area) || hit(m_chord_area)) {
        setMelodyMode(!m_melody_mode);
        // Notes gathered in one mode are not carried into the other; the apply request below
        // passes on the emptied chord.
        clearNotes();
        requestApplyToState();
        return;
    }
    // The button is not switched here. syncFromState selects it from the state's step mode, so it
    // shows what the command brought about.
    if (hit(m_edit_area)) {
        requestCommand(ENUM_UI_COMMAND_ENGE);
        requestStateSync();
        return;
    }
    // Zero means that no string was hit, so an earlier click must not remain.
    m_clicked_string = 0;
    m_clicked_fret = 0;
    const float c = columnWidth();
    // Takes the first row from the top whose lower limit is not above the pointer. With the
    // open-string row at -65 - 17 = -82, that row reaches down to -94, and a click at -95 goes on
    // to the first fret.
    for (std::size_t row = 0; row < m_cell_points.size(); ++row) {
        const auto& points = m_cell_points[row];
        if (points.empty() || points.front().second - kRowReach > y)
            continue;
        for (std::size_t j = 0; j < points.size(); ++j) {
            if (points[j].first - c / 2 < x && x < points[j].first + c / 2) {
                m_clicked_fret = std::uint32_t(row);
                m_clicked_string = std::uint8_t(j + 1);
                break;
            }
        }
        // The inner break leaves only the loop over the strings; this one ends the search through
        // the rows.
        if (m_clicked_string != 0)
            break;
    }
    if (m_clicked_string == 0)
        return;
    requestCommand(ENUM_UI_COMMAND_UIFC);
    requestApplyToState();
    requestStateSync();
}

void UI_fretboard::onPointerUp(float x, float y, float)
{
    m_pointer_down = false;
    m_pointer_x = x;
    m_pointer_y = y;
    // In melody mode a note lasts as long as the press. In chord mode the notes stay, so that a
    // chord can be built up.
    if (m_melody_mode) {
        clearNotes();
        requestApplyToState();
    }
    if (m_audition_area && m_audition_area->isSelected()) {
        m_audition_area->deselectAll();
        m_audition_area->setInvalidatedWithMargin(0, true);
        flushAreaInvalidations();
    }
    requestCommand(ENUM_UI_COMMAND_UFAP);
    invalidate();
}

void UI_fretboard::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
}

// Runs after clicks and also after changes of notes, mode or tuning, so the string may still be 0
// here. The click key is set only for a string that the tuning has.
void UI_fretboard::applyToState(UI_state* state, UI_preferences*)
{
    if (state == nullptr)
        return;
    // The state takes the fret that is written (row less the capo, a row
    // behind the capo plays at the capo) and the key that sounds (the
    // written pitch raised by the capo).
    const std::int32_t capo = m_tuning.capo();
    // With the capo at 2, row 5 becomes fret 3, and row 1, behind the capo, becomes fret 0.
    const std::int32_t fret = std::max(0, std::int32_t(m_clicked_fret) - capo);
    state->entry().setFretboardClickedString(m_clicked_string);
    state->entry().setFretboardClickedFret(std::uint32_t(fret));
    if (m_clicked_string != 0 && m_clicked_string <= m_tuning.stringCount()) {
        const Score_pitch pitch = m_tuning.fretPitchWithoutCapo(fret, m_clicked_string, state->entry().noteSymbol(),
                                                                false, kFretTonic, kFretMode);
        // A fret pitch with key 67 under a capo at 2 sounds as 69. The limit keeps the result
        // within the highest MIDI key.
        state->entry().setInstrumentClickKey(std::min(127, pitch.midiKey() + capo));
    }
    // The chord is replaced only when the click came from this palette or objects are selected;
    // otherwise the chord in the state is left as it is. An empty chord also resets the MIDI entry
    // template to an empty notes packet.
    if (state->entry().instrumentClickSource() == kFretboardSource || state->selection().hasSelectedObjects()) {
        std::vector<UI_palette_note> notes;
        for (const Score_note_item& item : m_last_notes) {
            UI_palette_note note;
            note.m_pitch = item.m_pitch;
            note.m_tab_string = item.m_tab_string;
            notes.push_back(note);
        }
        state->entry().setPaletteChord(notes);
        if (notes.empty() && state->modes().midiInput())
            state->modes().midiInput()->setEntryTemplate(Core_packet(PACKET_NOTES));
    }
    state->entry().setUiGuitarMelodyMode(m_melody_mode);
}

void UI_fretboard::syncFromState(UI_state* state)
{
    syncFromState(state, false);
}

void UI_fretboard::syncFromState(UI_state* state, bool heldNotesChanged)
{
    if (state == nullptr)
        return;
    // Held notes come as pitches alone, so the tuning assigns their strings before they can be
    // marked. They go into m_shown_notes but not m_last_notes, and so do not become the palette
    // chord.
    if (heldNotesChanged) {
        invalidateNoteMarks(m_shown_notes);
        m_shown_notes.clear();
        for (const UI_held_note& held : state->entry().heldNotes()) {
            Score_note_item item;
            item.m_pitch = held.m_pitch;
            m_shown_notes.push_back(item);
        }
        m_shown_notes.assignTabStrings(m_tuning);
        // The second call covers the cells of the new notes; the one above covered the old ones.
        invalidateNoteMarks(m_shown_notes);
    } else if (state->entry().instrumentClickSource() != kFretboardSource && !state->selection().hasSelectedObjects()) {
        clearNotes();
    }
    if (m_edit_area) {
        const bool step = state->modes().isStepMode();
        if (m_edit_area->isSelected() != step) {
            if (step)
                m_edit_area->selectAll();
            else
                m_edit_area->deselectAll();
            m_edit_area->setInvalidatedWithMargin(0, true);
            flushAreaInvalidations();
        }
    }
}

// Returns true when the tuning changed or the part is a metapart, and false without a part or
// canvas.
bool UI_fretboard::updateFromPart(Canvas_output* canvas, const Score_part* part, const Score_pos& position)
{
    // Comes before the new tuning is stored, since the old marks can be located only with the old
    // one.
    clearNotes();
    if (part == nullptr || canvas == nullptr)
        return false;
    // A metapart keeps the tuning already shown. Its own is read only while there is no tuning
    // with strings yet.
    if (m_tuning.stringCount() != 0 && part->isMetapart()) {
        requestApplyToState();
        return true;
    }
    const Score_tab_tuning tuning = part->tabTuningAt(position);
    const bool changed = !sameTuning(tuning, m_tuning);
    if (changed) {
        m_tuning = tuning;
        // A new tuning chooses the mode afresh: a four-string instrument starts in melody mode and
        // a six-string one in chord mode. The user's choice holds as long as the tuning stays the
        // same.
        setMelodyMode(m_tuning.stringCount() < 6);
        buildContents(nullptr, canvas);
        layout(canvas);
        invalidate();
    }
    requestApplyToState();
    return changed || part->isMetapart();
}

void UI_fretboard::showNotesPacket(const Core_packet& packet)
{
    // A packet that cannot carry pitches leaves the shown notes untouched; one with pitches but no
    // tab strings clears them, because the notes could not be placed.
    if (!packet.canHaveProperty(PROP_PITCHES))
        return;
    if (packet.canHaveProperty(PROP_TAB_STRINGS)) {
        invalidateNoteMarks(m_shown_notes);
        m_shown_notes.readFromPacket(packet);
        // Notes from a packet, unlike held ones, are also kept for the palette chord.
        m_last_notes = m_shown_notes;
        invalidateNoteMarks(m_shown_notes);
    } else {
        clearNotes();
    }
    requestApplyToState();
}

void UI_fretboard::showSelection(const Score_document* document, const std::vector<Score_selection>& selection)
{
    // Only the last record of the selection counts. An empty selection, or one that ends in
    // another type, clears the marks.
    if (selection.empty() || selection.back().m_sel_type != kSelectionObject) {
        clearNotes();
        return;
    }
    const Score_selection& record = selection.back();
    const Score_part* part = document ? document->findPart(record.m_part_id) : nullptr;
    if (part == nullptr)
        return;
    const Core_packet_list& packets = part->packetList();
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_CHORD_SYMBOL && packet.type() != PACKET_NOTES)
            continue;
        std::uint32_t objnum = 0;
        // getUInt32 returns 0 on success, so a packet whose object number is absent or unreadable
        // is passed over as if it did not match.
        if (!packet.hasProperty(PROP_SCORE_OBJNUM) || packet.getUInt32(PROP_SCORE_OBJNUM, objnum) != 0 ||
            objnum != record.m_packet_objnum)
            continue;
        if (packet.type() == PACKET_CHORD_SYMBOL) {
            showNotesPacket(packet);
            requestApplyToState();
            break;
        }
        // Notes are shown only from a part with a tab staff, while a chord symbol is shown from
        // any part. If no packet qualifies, the earlier marks stay.
        if (part->tabStaff() != 0) {
            showNotesPacket(packet);
            break;
        }
    }
    requestApplyToState();
}
