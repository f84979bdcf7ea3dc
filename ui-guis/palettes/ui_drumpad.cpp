/*
 * Draws a panel of drum pads, voice buttons, entry mode buttons and a library of drum patterns,
 * and turns presses on them into commands and entry state. Library scores are read once at
 * construction; buildContents then makes the panes and their areas, and layout refills the pattern
 * list for the chosen category. A press changes the pad's own fields first, then posts a command
 * and asks for applyToState, which writes pitch, note head or pattern range into the state. In the
 * other direction syncFromState assigns pitches and names to the pads from the instrument in force
 * and brings the buttons in line with the state. The held pitches link the two directions: they
 * outlive the rebuilding of the pad maps and are guarded by a lock shared between windows.
 */
#include "ui-guis/palettes/ui_drumpad.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "playback/dispatcher/ply_rehearsal_search.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/storage/score_storage.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "ui-interface/ui_fonts.h"
#include "ui/state/ui_drum_parts.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"
#include "util/cstring_text.h"
#include "util/log.h"
#include "util/name_tables.h"
#include "util/ui_score_list.h"

#include <algorithm>
#include <mutex>

namespace {

// Pads are numbered from 1 to this count and laid out as two rows of five by buildContents.
constexpr std::int32_t kPadCount = 10;
// The click source value in the entry state at which syncFromState asks for the pad's settings to
// be applied again.
constexpr std::int32_t kDrumPadSource = 3;
constexpr std::int32_t kXNoteHead = 1;
constexpr std::int32_t kCommandDrumEditMode = ENUM_UI_COMMAND_DREM;
constexpr std::int32_t kCommandDrumLibraryEntry = ENUM_UI_COMMAND_CDLE;
// The buttons' labels and their places on the buttons' pictures, in pixels
// before the pad's scale.
constexpr float kPadLabelSize = 12.0f;
constexpr float kVoiceLabelSize = 8.0f;
constexpr float kVoiceLabelY = -3.0f;
constexpr float kVoiceButtonPadding = 3.0f;  // left and right
constexpr float kCategoryLabelSize = 10.0f;
constexpr float kCategoryLabelX = -15.0f;
constexpr float kCategoryLabelY = -4.0f;
constexpr float kCategoryButtonPadding = 1.0f;  // above and below
// The first pad of a single percussion instrument without a row.
constexpr std::int32_t kSinglePercussionPitch = 71;
// A column of the pattern list takes this many names before the next one starts: nine patterns
// give a column of seven and one of two.
constexpr std::size_t kPatternsPerColumn = 7;
// Distance of the first pattern row from the far y edge of the library pane's frame; later rows
// step towards smaller y.
constexpr float kPatternTop = 35;
constexpr Canvas_color kLabelColor{0, 0, 0, 1};
// The pad pane's text while no part of the score has drums, one area a line.
constexpr const char16_t* kHintLines[] = {u"The pads enter notes on a percussion staff.",
                                          u"Add a drum set in Score Setup."};

// Shared by the drum pads of every window: the pointer lock spans a whole
// press or release, the pad lock guards the held pitches.
std::mutex& drumPointerLock()
{
    // A function-local static is constructed on the first call, and the language makes that
    // construction safe against concurrent first calls.
    static std::mutex lock;
    return lock;
}

// A press takes the pointer lock first and this one inside it, by way of holdPad or releasePad, so
// code holding this lock must not ask for the pointer lock. The mutex is not recursive: holdPad
// and releasePad lock it themselves and must be called without it.
std::mutex& drumPadLock()
{
    static std::mutex lock;
    return lock;
}

// Returns null without a canvas, so callers have to cope with a missing picture; fixToImage then
// gives its pane a size of zero.
const Canvas_image_record* drumImage(Canvas_output* canvas, const char16_t* name)
{
    return canvas ? canvas->imageNamed(name) : nullptr;
}

// The common base of the pads, voice and category buttons, hint lines: no border or background of
// its own, and its items stacked on top of each other so that a label lies over its picture.
// Automatic scaling is off because the callers set manual scales.
std::shared_ptr<UI_interface_area> drumArea(Canvas_output* canvas)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = false;
    area->m_no_auto_scale = true;
    area->m_layout_mode = kAreaStacked;
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    area->setSelectableAll(false);
    return area;
}

std::shared_ptr<UI_item_image> drumImageItem(Canvas_output* canvas, const char16_t* image, const char16_t* selected)
{
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(drumImage(canvas, image));
    // Without a second name no selected picture is set, as for the backdrop, which has one look.
    if (selected)
        item->setSelectedImage(drumImage(canvas, selected));
    // The selection box is switched off, so a selected item shows by its picture alone.
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    return item;
}

// The same colour is passed for all three colour arguments, so a label does not change colour with
// its state. The item is made without a canvas; addHint sets its text again with one.
std::shared_ptr<UI_item_text> drumLabel(const ustring& text, float size, bool bold, std::int32_t align)
{
    auto item = std::make_shared<UI_item_text>(nullptr);
    item->setBoxText({uiFontForLanguage(), bold ? u"Bold" : u"", size, bold, false}, kLabelColor, kLabelColor,
                     kLabelColor, text, align);
    item->m_height_from_font = true;
    item->m_shadow = true;
    item->m_shadow_offset = 0.5f;
    item->m_shadow_color = {0.15f, 0.15f, 0.15f, 0.3f};
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    item->setPaddings(0, 0, 0, 0);
    return item;
}

// Every pane made here starts from the same centred placement and is told apart by its shift: the
// pads go to -236 and the library to 250 horizontally. The shifts match the pictures in the
// background, so a changed picture needs its shift changed too.
UI_interface_layout floatingPane(float shiftX, float shiftY, std::int32_t mode, std::int32_t align,
                                 std::int32_t verticalAlign)
{
    UI_interface_layout pane;
    pane.m_floating = true;
    pane.m_float_x = 0;
    pane.m_float_width = 1.0f;
    pane.m_float_y = 0;
    pane.m_float_height = 1.0f;
    pane.m_float_align_x = pane.m_float_align_y = 2;
    pane.m_float_align_x_fraction = pane.m_float_align_y_fraction = 0.5f;
    pane.m_fit_allowed = false;
    pane.m_spread = 0;
    pane.m_shift_x = shiftX;
    pane.m_shift_y = shiftY;
    pane.m_layout_mode = mode;
    pane.m_align = align;
    pane.m_vertical_align = verticalAlign;
    return pane;
}

// Equal minimum and maximum pin the pane to the size of its picture, whatever it contains. A
// missing picture gives 0 by 0 instead of a null dereference.
void fixToImage(UI_interface_layout& pane, Canvas_output* canvas, const char16_t* image)
{
    pane.m_background_image = drumImage(canvas, image);
    pane.m_has_width_limits = pane.m_has_height_limits = true;
    const float w = pane.m_background_image ? pane.m_background_image->m_width : 0.0f;
    const float h = pane.m_background_image ? pane.m_background_image->m_height : 0.0f;
    pane.m_min_width = pane.m_max_width = w;
    pane.m_min_height = pane.m_max_height = h;
}

// Changes the mark and invalidates the area even when the mark was already right, so callers that
// run often compare first. The flush is left to the caller, which lets several changes share one.
void setSelected(UI_interface_area& area, bool selected)
{
    if (selected)
        area.selectAll();
    else
        area.deselectAll();
    area.setInvalidatedWithMargin(0, true);
}

}  // namespace

UI_drumpad::UI_drumpad() : UI_interface(true)
{
    loadDrumLibrary();
}

UI_drumpad::~UI_drumpad()
{
    m_library_scores.clear();
    m_pencil_button.reset();
    m_melody_button.reset();
    m_chord_button.reset();
    m_pad_images.clear();
    m_pad_areas.clear();
    m_voice_images.clear();
    m_voice_areas.clear();
    m_pad_items.clear();
    m_pad_index_areas.clear();
    m_category_areas.clear();
    m_pattern_areas.clear();
}

// Works in two passes: the first reads every listed file into m_library_scores, the second derives
// pattern names and ranges from the models that were kept. It needs no canvas, so buildContents
// can run again without reading files.
void UI_drumpad::loadDrumLibrary()
{
    UI_score_list list;
    list.listDrumLibrary();
    for (const UI_score_list_entry& entry : list.entries()) {
        auto model = std::make_shared<Score_model>();
        Core_storage storage;
        bool read = false;
        try {
            // An exception and a false result end the same way: the file is logged and skipped,
            // and the remaining files still load.
            read = loadScoreFile(storage, entry.path, *model);
        } catch (const std::exception&) {
            read = false;
        }
        // A score without parts is refused here because the second pass takes the id of partAt(0)
        // without a check.
        if (!read || model->partCount() == 0) {
            logMessage(kLogErrors, u"UI_drumpad: the drum library file '%s' could not be read (%s)", entry.path.c_str(),
                       storage.errorText().c_str());
            continue;
        }
        repairQuietly(*model, false);
        model->rebuildLayouts();
        // Entries are keyed by name, so of two files with the same name the later one listed
        // stays.
        m_library_scores[entry.name] = model;
    }
    for (const auto& [name, model] : m_library_scores) {
        // Each rehearsal mark names one pattern by its sub text. The pattern begins at the mark
        // and ends where firstEntryAfter puts the next one for the mark's level.
        std::vector<Score_rehearsal_entry> marks;
        collectRehearsalMarks(model->metapart(), marks, false);
        std::vector<ustring> patterns;
        for (const Score_rehearsal_entry& mark : marks) {
            const ustring pattern = mark.m_sub_text;
            patterns.push_back(pattern);
            Score_selection range;
            range.m_sel_type = 0;
            range.m_from_pos = mark.m_position;
            range.m_to_pos = firstEntryAfter(marks, mark.m_position, mark.m_level);
            range.m_part_id = std::int32_t(model->partAt(0)->partId());
            // The key joins category and pattern, so two categories may use the same pattern name.
            // Within one category a repeated name keeps the range of the last mark, though the
            // name is listed once for each mark.
            m_pattern_ranges[{name, pattern}] = range;
        }
        m_library_patterns[name] = std::move(patterns);
    }
}

// Makes a pad that is still blank: its command value is the pad index until syncFromState replaces
// it with a pitch.
void UI_drumpad::addPad(Canvas_output* canvas, std::int32_t index)
{
    auto area = drumArea(canvas);
    area->m_uicmd = ENUM_UI_COMMAND_UIDC;
    area->m_uicmd_value = index;
    area->setManualScale(m_pad_scale);
    // The plain and the selected picture are the same, so selecting a pad changes nothing on
    // screen. The lit look is the highlighted picture, which holdPad turns on and releasePad turns
    // off.
    auto image = drumImageItem(canvas, u"Drumpad/drumpad_off.png", u"Drumpad/drumpad_off.png");
    image->setHighlightedImage(drumImage(canvas, u"Drumpad/drumpad_on.png"));
    image->setManualScale(m_pad_scale);
    auto label = drumLabel(u"", kPadLabelSize, false, 2);
    label->m_no_auto_scale = true;
    label->setManualScale(m_pad_label_scale);
    area->addItem(image);
    area->addItem(label);
    // The order matters: syncFromState casts element 0 to an image and element 1 to a text without
    // checking.
    m_pad_items[index] = {image, label};
    m_pad_index_areas[index] = area;
    m_panes[m_pad_pane].addArea(area);
}

void UI_drumpad::addVoiceButton(Canvas_output* canvas, std::int32_t voice)
{
    auto area = drumArea(canvas);
    // Voice commands are taken to be consecutive: voice 1 gives USV1 and voice 3 gives USV1 + 2.
    // onPointerDown relies on the same run when it tests for a range.
    area->m_uicmd = ENUM_UI_COMMAND_USV1 + voice - 1;
    area->m_uicmd_value = voice;
    area->setPaddings(kVoiceButtonPadding, 0, kVoiceButtonPadding, 0);
    area->setManualScale(m_button_scale);
    auto image = drumImageItem(canvas, u"Drumpad/drumpad_voicebtn_off.png", u"Drumpad/drumpad_voicebtn_on.png");
    image->setManualScale(m_button_scale);
    // Builds the label from a single digit, so voice 2 reads V2; a voice above 9 would not give a
    // digit.
    auto label = drumLabel(u"V" + ustring(1, char16_t(u'0' + voice)), kVoiceLabelSize, true, 2);
    label->setShift(0, kVoiceLabelY);
    label->setManualScale(m_button_label_scale);
    area->addItem(image);
    area->addItem(label);
    m_voice_images[voice] = image;
    m_voice_areas[voice] = area;
    m_panes[m_voice_pane].addArea(area);
}

void UI_drumpad::addCategoryButton(Canvas_output* canvas, const ustring& name)
{
    auto area = drumArea(canvas);
    // A category has no command of its own, so its press drops through to the last branch of
    // onPointerDown, which finds the category by hit test.
    area->m_uicmd = kCommandNone;
    area->setPaddings(0, kCategoryButtonPadding, 0, kCategoryButtonPadding);
    area->setManualScale(m_button_scale);
    auto image = drumImageItem(canvas, u"Drumpad/drumpad_categoryoff.png", u"Drumpad/drumpad_categoryon.png");
    image->setManualScale(m_button_scale);
    auto label = drumLabel(name, kCategoryLabelSize, true, 1);
    label->setShift(kCategoryLabelX, kCategoryLabelY);
    label->setManualScale(m_button_label_scale);
    area->addItem(image);
    area->addItem(label);
    m_panes[m_category_pane].addArea(area);
    // The break after each button puts the categories below one another.
    m_panes[m_category_pane].addBreak();
    m_category_areas[name] = area;
}

void UI_drumpad::addHint(Canvas_output* canvas)
{
    UI_interface_layout& pane = m_panes[m_hint_pane];
    for (const char16_t* line : kHintLines) {
        auto area = drumArea(canvas);
        auto label = drumLabel(u"", kPadLabelSize, false, 2);
        label->setText(canvas, label->m_font, kLabelColor, kLabelColor, kLabelColor, line);
        label->m_no_auto_scale = true;
        label->setManualScale(m_pad_label_scale);
        area->addItem(label);
        pane.addArea(area);
        pane.addBreak();
        m_hint_lines.push_back(label);
    }
}

void UI_drumpad::showHint(bool shown)
{
    // Hidden differing from shown means that the pane is already as asked, for example shown true
    // with m_hidden false. Stopping here spares a redraw on every synchronisation.
    if (m_hint_pane >= m_panes.size() || m_panes[m_hint_pane].m_hidden != shown)
        return;
    m_panes[m_hint_pane].m_hidden = !shown;
    invalidate();
}

// Null means that nobody is listening. The pointer is atomic so that it can be set from another
// thread than the one drawing.
std::atomic<void (*)(const UI_drumpad&)> UI_drumpad::s_drawn_observer{nullptr};

void UI_drumpad::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    UI_interface::draw(canvas, rect, overlayPass);
    // The pointer is loaded once, so the test and the call use the same value even if it is
    // replaced in between. The overlay pass is left out, so the observer hears once for each main
    // pass, after its contents are drawn.
    const auto observer = s_drawn_observer.load(std::memory_order_acquire);
    if (observer != nullptr && !overlayPass)
        observer(*this);
}

void UI_drumpad::buildContents(const void*, Canvas_output* canvas)
{
    // Everything that refers to the old areas is dropped together. m_pattern_areas and the hover
    // pointer hold raw pointers into the library pane and would dangle once m_panes is emptied.
    // The held pitches are kept, and syncFromState lights their pads again.
    m_layout = UI_interface_layout();
    m_panes.clear();
    m_pad_images.clear();
    m_pad_areas.clear();
    m_assigned_pitches.clear();
    m_voice_images.clear();
    m_voice_areas.clear();
    m_pad_items.clear();
    m_pad_index_areas.clear();
    m_category_areas.clear();
    m_pattern_areas.clear();
    m_hint_lines.clear();
    m_hover_pattern_area = nullptr;

    m_layout.m_background_image = drumImage(canvas, u"Drumpad/drumpad_frame_background.png");
    m_layout.m_layout_mode = kLayoutRows;
    m_layout.m_align = 2;
    m_layout.m_vertical_align = 1;
    m_layout.m_fit_to_height = true;
    m_layout.m_fit_height_ratio = 1.0f;
    m_layout.m_spread = 0;
    auto backdrop = std::make_shared<UI_interface_area>(canvas);
    backdrop->m_draw_border = backdrop->m_border_pixel = backdrop->m_draw_background = false;
    backdrop->m_no_auto_scale = true;
    backdrop->addItem(drumImageItem(canvas, u"Drumpad/drumpad_bkg.png", nullptr));
    m_layout.addArea(backdrop);

    UI_interface_layout pads = floatingPane(-236, 0, kLayoutRows, 2, 2);
    fixToImage(pads, canvas, u"Drumpad/drumpad_padcontainer.png");
    UI_interface_layout control = floatingPane(13, 0, kLayoutRows, 2, 2);
    fixToImage(control, canvas, u"Drumpad/drumpad_controlcontainer.png");
    UI_interface_layout voices = floatingPane(12, 58, kLayoutRows, 1, 2);
    voices.m_fixed_width = true;
    UI_interface_layout edit = floatingPane(-24, -16, kLayoutRows, 1, 2);
    edit.m_fixed_width = true;
    UI_interface_layout categories = floatingPane(52, -16, kLayoutRows, 1, 2);
    categories.m_fixed_width = categories.m_fixed_height = true;
    UI_interface_layout library = floatingPane(250, -1, kLayoutFixed, 1, 1);
    fixToImage(library, canvas, u"Drumpad/drumpad_librarycontainer.png");
    // Over the pad pane, on the pads' own backdrop; hidden until a
    // synchronisation finds no drum for any pad.
    UI_interface_layout hint = floatingPane(-236, 0, kLayoutRows, 2, 2);
    fixToImage(hint, canvas, u"Drumpad/drumpad_padcontainer.png");
    hint.m_hidden = true;

    // Panes are remembered by index, not by pointer, since a push_back can move the elements of
    // the vector. Each index is taken just before its push and must stay in step with the order of
    // the pushes.
    m_pad_pane = 0;
    m_panes.push_back(std::move(pads));
    m_panes.push_back(std::move(control));
    m_voice_pane = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(voices));
    const std::uint32_t editPane = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(edit));
    m_category_pane = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(categories));
    m_library_pane = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(library));
    m_hint_pane = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(hint));

    for (std::int32_t i = 1; i <= 5; ++i)
        addPad(canvas, i);
    m_panes[m_pad_pane].addBreak();
    for (std::int32_t i = 6; i <= kPadCount; ++i)
        addPad(canvas, i);
    for (auto& [index, area] : m_pad_index_areas)
        area->setShift(0, -1);

    for (std::int32_t v = 1; v <= m_voice_count; ++v)
        addVoiceButton(canvas, v);
    // Voice 1 is marked until a synchronisation says otherwise; this needs at least one voice
    // button to have been made above.
    m_voice_images[1]->select();

    // Shared maker of the pencil, melody and chord buttons. Unlike drumArea it leaves the area's
    // scaling as it is and switches automatic scaling off for the picture.
    const auto editButton = [&](std::int32_t command, const char16_t* off, const char16_t* on) {
        auto area = std::make_shared<UI_interface_area>(canvas);
        area->m_draw_border = false;
        area->m_border_pixel = true;
        area->m_draw_background = false;
        area->m_layout_mode = kAreaStacked;
        area->m_layout_align = 2;
        area->m_layout_vertalign = 2;
        area->setSelectableAll(false);
        area->addPaddings(0, 4, 0, 4);
        auto item = drumImageItem(canvas, off, on);
        item->setPaddings(0, 0, 0, 0);
        item->m_no_auto_scale = true;
        area->addItem(item);
        area->m_uicmd = command;
        return area;
    };
    m_pencil_button =
        editButton(kCommandDrumEditMode, u"Drumpad/drumpad_pencil_off.png", u"Drumpad/drumpad_pencil_on.png");
    m_melody_button =
        editButton(ENUM_UI_COMMAND_UMMD, u"Drumpad/drumpad_melody_off.png", u"Drumpad/drumpad_melody_on.png");
    m_chord_button =
        editButton(ENUM_UI_COMMAND_UCMD, u"Drumpad/drumpad_chord_off.png", u"Drumpad/drumpad_chord_on.png");
    m_panes[editPane].addArea(m_pencil_button);
    m_panes[editPane].addBreak();
    m_panes[editPane].addArea(m_melody_button);
    m_panes[editPane].addBreak();
    m_panes[editPane].addArea(m_chord_button);
    addHint(canvas);

    for (const auto& [name, model] : m_library_scores)
        addCategoryButton(canvas, name);
    // With no library files there is no category to choose, and the pattern list stays empty.
    if (!m_library_scores.empty())
        selectCategory(m_library_scores.begin()->first);

    rebuildTooltips(canvas, true);
    requestAreaUpdate();
    areasEnd();
}

// Besides returning the end, this marks the areas of all assigned pads for redrawing.
// buildContents calls it for that effect and ignores the result.
std::vector<std::shared_ptr<UI_interface_area>>::iterator UI_drumpad::areasEnd()
{
    auto end = UI_interface::areasEnd();
    for (const std::int32_t pitch : m_assigned_pitches)
        if (auto found = m_pad_areas.find(pitch); found != m_pad_areas.end())
            found->second->setInvalidatedWithMargin(0, true);
    flushAreaInvalidations();
    return end;
}

// The base layout must run first: the patterns are placed by the library pane's frame, which has
// to be up to date by then.
void UI_drumpad::layout(Canvas_output* canvas)
{
    UI_interface::layout(canvas);
    layoutLibraryPatterns(canvas);
}

void UI_drumpad::layoutLibraryPatterns(Canvas_output* canvas)
{
    // The hovered area is about to be replaced, so the pointer is cleared even before the early
    // return below.
    m_hover_pattern_area = nullptr;
    auto patterns = m_library_patterns.find(m_current_category);
    if (patterns == m_library_patterns.end() || m_library_pane >= m_panes.size())
        return;
    UI_interface_layout& pane = m_panes[m_library_pane];
    // Only the pattern areas are made anew: a pad held down stays pressed,
    // so that its release still comes.
    for (const auto& area : pane.m_areas) {
        // Both are raw pointers, and clearing the pane's list can destroy the areas they point to.
        if (m_pressed_area == area.get())
            m_pressed_area = nullptr;
        if (m_focus_area == area.get())
            m_focus_area = nullptr;
    }
    pane.m_areas.clear();
    m_pattern_areas.clear();
    const UI_rect frame = pane.m_frame;
    float x = frame.x + 10, y = frame.y + frame.height - kPatternTop;
    float rowHeight = 0, columnWidth = 0;
    std::size_t inColumn = 0;
    for (const ustring& name : patterns->second) {
        auto area = std::make_shared<UI_interface_area>(canvas);
        area->m_draw_border = area->m_border_pixel = area->m_draw_background = false;
        area->m_layout_align = 1;
        area->m_uicmd = kCommandDrumLibraryEntry;
        auto text = std::make_shared<UI_item_text>(canvas);
        text->setText(canvas, {uiFontForLanguage(), u"", 10, false, false}, kLabelColor, kLabelColor, kLabelColor,
                      name);
        text->m_height_from_font = true;
        text->m_selected_box_stroke = text->m_selected_box_fill = true;
        text->m_selected_box_stroke_color = {0, 0, 0, 0.5f};
        text->m_selected_box_fill_color = {1, 1, 1, 0.6f};
        text->setPaddings(5, 1, 5, 3);
        area->addItem(text);
        area->computeBounds(canvas);
        area->setPosition(x, y);
        area->layout(canvas);
        // All rows take the height of the first. The 1 and 3 are the vertical paddings set above
        // and have to change with them; a text 12 high without margins at scale 1 gives 16 before
        // snapping.
        if (rowHeight == 0)
            rowHeight = area->snap((text->m_height + 1 + 3 + text->m_margin_top + text->m_margin_bottom) *
                                   text->m_manual_scale);
        const float width = area->snap((text->m_padding_left + text->m_width + text->m_padding_right +
                                        text->m_margin_left + text->m_margin_right) *
                                       text->m_manual_scale);
        // The widest name of the column decides where the next column starts.
        columnWidth = std::max(columnWidth, width);
        // The areas are new, so the mark of the chosen pattern has to be set again after every
        // layout.
        if (name == m_current_pattern) {
            area->selectAll();
            area->setInvalidatedWithMargin(0, true);
        }
        pane.m_areas.push_back(area);
        // The pane owns the area and the map merely points to it, which is why both are cleared
        // together.
        m_pattern_areas[name] = area.get();
        y -= rowHeight;
        if (++inColumn == kPatternsPerColumn) {
            inColumn = 0;
            // With a frame at x 100 the first column starts at 110; if its widest name takes 80,
            // the second starts at 110 + 80 + 10 = 200. The width is then reset so that a wide
            // name in one column does not spread the next.
            x += columnWidth + 10;
            columnWidth = 0;
            y = frame.y + frame.height - kPatternTop;
        }
    }
    flushAreaInvalidations();
}

// The current category and names without a button are ignored. Otherwise the layout requested at
// the end rebuilds the pattern list for the new name; the marks set here are flushed there too.
void UI_drumpad::selectCategory(const ustring& name)
{
    if (name == m_current_category || m_category_areas.count(name) == 0)
        return;
    m_current_category = name;
    for (const auto& [other, area] : m_category_areas)
        setSelected(*area, other == name);
    requestLayout();
}

void UI_drumpad::holdPad(std::int32_t pitch)
{
    {
        // The lock covers just the change to the set and is released before any drawing work is
        // done.
        std::lock_guard<std::mutex> hold(drumPadLock());
        m_held_pitches.insert(pitch);
    }
    // A pitch without a pad for the present instrument is still recorded as held; there is merely
    // nothing to light.
    if (auto found = m_pad_images.find(pitch); found != m_pad_images.end()) {
        found->second->highlight();
        m_pad_areas[pitch]->setInvalidatedWithMargin(0, true);
    }
    flushAreaInvalidations();
    flushOverlayInvalidations();
}

void UI_drumpad::releasePad(std::int32_t pitch)
{
    {
        std::lock_guard<std::mutex> hold(drumPadLock());
        m_held_pitches.erase(pitch);
    }
    if (auto found = m_pad_images.find(pitch); found != m_pad_images.end()) {
        found->second->unhighlight();
        m_pad_areas[pitch]->setInvalidatedWithMargin(0, true);
    }
    flushAreaInvalidations();
    flushOverlayInvalidations();
}

void UI_drumpad::releaseAllPads()
{
    // Works on a copy for two reasons: releasePad erases from the set, which would upset a loop
    // over it, and it takes the same lock, which would deadlock if it were still held here.
    std::set<std::int32_t> held;
    {
        std::lock_guard<std::mutex> hold(drumPadLock());
        held = m_held_pitches;
    }
    for (const std::int32_t pitch : held)
        releasePad(pitch);
}

void UI_drumpad::setMelodyMode(bool melody)
{
    // The mode is stored even before the buttons exist, so that presses and applyToState can use
    // it.
    m_melody_mode = melody;
    if (!m_melody_button || !m_chord_button)
        return;
    bool changed = false;
    // The two buttons exclude each other: melody selects the first and deselects the second, chord
    // the reverse. Buttons already right are left alone, so repeated synchronisation causes no
    // redraw.
    for (const auto& [button, selected] : {std::pair{m_melody_button, melody}, std::pair{m_chord_button, !melody}}) {
        if (button->isSelected() != selected) {
            setSelected(*button, selected);
            changed = true;
        }
    }
    if (changed)
        flushAreaInvalidations();
}

// Goes by the sound's name in the instrument's row, as the pitch alone does not tell. The first
// slot with the pitch decides, and the match is case-sensitive: a name containing Hat counts, one
// with hat in lower case does not. An instrument without a row has no cymbals.
bool UI_drumpad::isCymbalPitch(std::int32_t pitch) const
{
    const TPercussion_sounds* row = findPercussionSounds(m_instrument_id);
    if (row == nullptr)
        return false;
    for (std::size_t j = 0; j < kPercussionSoundSlots; ++j) {
        if (row->noteNumbers[j] != pitch)
            continue;
        const ustring name = unitsToCString(row->soundNames[j]);
        return name.find(u"Ride") != ustring::npos || name.find(u"Crash") != ustring::npos ||
               name.find(u"Hat") != ustring::npos;
    }
    return false;
}

void UI_drumpad::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    // Held to the end of the press, so that presses and releases in different windows follow one
    // another.
    std::lock_guard<std::mutex> hold(drumPointerLock());
    UI_interface::onPointerDown(x, y, clicks, mode);
    // Read after the base handler, which has by then dealt with the press.
    UI_interface_area* pressed = m_pressed_area;
    const std::int32_t command = pressed ? pressed->m_uicmd : kCommandNone;
    const auto hits = [x, y](const std::shared_ptr<UI_interface_area>& area) {
        return area && area->hitTest(x, y, nullptr);
    };
    // Either button flips the mode. Pads held under the old mode are released, since chord mode
    // keeps pads down after the pointer is up and melody mode does not.
    if (hits(m_melody_button) || hits(m_chord_button)) {
        setMelodyMode(!m_melody_mode);
        releaseAllPads();
        requestApplyToState();
        return;
    }
    // Posts its own command and leaves, so the command stored on the button's area is not posted
    // here. The button's look follows from the requested synchronisation.
    if (hits(m_pencil_button)) {
        requestCommand(ENUM_UI_COMMAND_ENGE);
        requestStateSync();
        return;
    }
    if (command == ENUM_UI_COMMAND_UIDC) {
        // A press toggles the pad. In chord mode a first press on pitch 38 holds it and a second
        // lets it go, so several pads can be down together; in melody mode onPointerUp already
        // lets it go.
        const std::int32_t pitch = pressed->m_uicmd_value;
        if (m_held_pitches.count(pitch) == 0)
            holdPad(pitch);
        else
            releasePad(pitch);
    } else if (command >= ENUM_UI_COMMAND_USV1 && command <= ENUM_UI_COMMAND_USV4) {
        for (std::int32_t v = 1; v <= m_voice_count; ++v) {
            if (m_voice_areas[v]->isSelected()) {
                m_voice_images[v]->deselect();
                m_voice_areas[v]->setInvalidatedWithMargin(0, true);
            }
        }
        m_voice_images[pressed->m_uicmd_value]->select();
        m_voice_areas[pressed->m_uicmd_value]->setInvalidatedWithMargin(0, true);
    } else {
        bool category = false;
        for (const auto& [name, area] : m_category_areas) {
            if (area->hitTest(x, y, nullptr)) {
                selectCategory(name);
                category = true;
                break;
            }
        }
        if (!category) {
            UI_interface_layout& library = m_panes[m_library_pane];
            UI_interface_area* hit = nullptr;
            if (m_library_pane < m_panes.size() && library.contains(x, y))
                for (const auto& [name, area] : m_pattern_areas)
                    if (area->hitTest(x, y, nullptr)) {
                        m_current_pattern = name;
                        hit = area;
                    }
            // A press that hits no control ends here and posts neither a command nor a request to
            // apply. A pad without a pitch comes this way too, having no command.
            if (hit == nullptr)
                return;
            for (const auto& area : library.m_areas) {
                setSelected(*area, area.get() == hit);
                invalidate();
            }
        }
    }
    flushAreaInvalidations();
    // By now the held pitches and the chosen pattern are stored in the members, which applyToState
    // reads.
    requestCommand(command);
    requestApplyToState();
}

void UI_drumpad::onPointerUp(float x, float y, float scale)
{
    std::lock_guard<std::mutex> hold(drumPointerLock());
    // Taken before the base handler runs, since that may change m_pressed_area, while the pad's
    // pitch is still needed below.
    UI_interface_area* pressed = m_pressed_area;
    // In melody mode a pad sounds as long as it is pressed, so its release is applied and
    // announced with a command of its own. In chord mode the pad stays in the held set and the
    // release posts no command.
    if (pressed && pressed->m_uicmd == ENUM_UI_COMMAND_UIDC && m_melody_mode) {
        releasePad(pressed->m_uicmd_value);
        requestApplyToState();
        UI_interface::onPointerUp(x, y, scale);
        requestCommand(ENUM_UI_COMMAND_UIDR);
        return;
    }
    UI_interface::onPointerUp(x, y, scale);
    requestCommand(kCommandNone);
}

void UI_drumpad::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
    // Nothing changes while the pointer stays on the same marked pattern, which spares the search
    // on most moves.
    if (m_hover_pattern_area && m_hover_pattern_area->hitTest(x, y, nullptr) && m_hover_pattern_area->isSelected())
        return;
    auto chosen = m_pattern_areas.find(m_current_pattern);
    UI_interface_area* current = chosen == m_pattern_areas.end() ? nullptr : chosen->second;
    bool changed = false;
    if (m_hover_pattern_area && !m_hover_pattern_area->hitTest(x, y, nullptr)) {
        // Leaving a pattern takes its mark away unless it is the chosen one. With A chosen, moving
        // over B marks both, and moving off B leaves A.
        if (m_hover_pattern_area != current && m_hover_pattern_area->isSelected()) {
            setSelected(*m_hover_pattern_area, false);
            changed = true;
        }
        m_hover_pattern_area = nullptr;
    }
    if (m_library_pane < m_panes.size() && m_panes[m_library_pane].contains(x, y)) {
        for (const auto& [name, area] : m_pattern_areas) {
            if (area->hitTest(x, y, nullptr)) {
                m_hover_pattern_area = area;
                setSelected(*area, true);
                // One flush serves both the newly marked pattern and the one just left.
                flushAreaInvalidations();
                return;
            }
        }
    }
    if (changed)
        flushAreaInvalidations();
}

void UI_drumpad::applyToState(UI_state* state, UI_preferences*)
{
    if (state == nullptr)
        return;
    // With no pad held, the entry template goes back to a fresh notes packet, so pitches of
    // released pads are not left in it.
    if (m_held_pitches.empty() && state->modes().midiInput())
        state->modes().midiInput()->setEntryTemplate(Core_packet(PACKET_NOTES));
    UI_interface_area* pressed = m_pressed_area;
    if (pressed == nullptr) {
        // The note head a cymbal pad put in force goes back.
        if (m_cymbal_override) {
            state->entry().setNoteSymbol(m_saved_note_symbol);
            m_cymbal_override = false;
        }
        return;
    }
    const std::int32_t command = pressed->m_uicmd;
    if (command == ENUM_UI_COMMAND_UIDC || command == kCommandDrumLibraryEntry) {
        state->entry().setInstrumentClickKey(pressed->m_uicmd_value);
        // Saved only while no cymbal's x note head is in force: a second
        // cymbal press must not make the x note head the one to go back to.
        if (!m_cymbal_override)
            m_saved_note_symbol = state->entry().noteSymbol();
        // With head 0 in force, a crash saves 0 and sets the x head; a ride after it keeps the
        // saved 0; a snare then restores 0 and ends the override. If the x head is in force
        // without an override, a drum that is not a cymbal, or a pattern, sets the head to 0.
        if (command == ENUM_UI_COMMAND_UIDC && isCymbalPitch(pressed->m_uicmd_value)) {
            state->entry().setNoteSymbol(kXNoteHead);
            m_cymbal_override = true;
        } else if (m_cymbal_override) {
            state->entry().setNoteSymbol(m_saved_note_symbol);
            m_cymbal_override = false;
        } else if (state->entry().noteSymbol() == kXNoteHead) {
            state->entry().setNoteSymbol(0);
        }
    }
    if (command == kCommandDrumLibraryEntry) {
        auto score = m_library_scores.find(m_current_category);
        auto range = m_pattern_ranges.find({m_current_category, m_current_pattern});
        // Document and range are set together or not at all, so the state does not get a range
        // that belongs to another score.
        if (score != m_library_scores.end() && range != m_pattern_ranges.end()) {
            state->entry().setDrumPatternDocument(score->second);
            state->entry().setDrumPatternSelection(range->second);
        }
    }
    // syncFromState reads this flag back into m_melody_mode, so after a pad or pattern press both
    // sides hold the same mode.
    if (command == ENUM_UI_COMMAND_UIDC || command == kCommandDrumLibraryEntry)
        state->entry().setUiInstrumentSingleNoteEntry(m_melody_mode);
}

void UI_drumpad::syncFromState(UI_state* state)
{
    // Before buildContents has made the pads there is nothing to fill, and pad 1 stands for all of
    // them.
    if (state == nullptr || m_pad_items.count(1) == 0 || m_pad_items[1].size() < 2)
        return;
    // The selected instrument is preferred. If it has no pads but the score's drum instrument
    // does, that one is shown, so selecting a melodic staff does not blank the pads.
    std::int32_t shown = std::int32_t(state->selection().instrumentId());
    if (!instrumentHasDrumPads(shown) && instrumentHasDrumPads(m_score_drum_instrument))
        shown = m_score_drum_instrument;
    if (shown != m_instrument_id) {
        m_instrument_id = shown;
        // Must come before the pad maps are cleared: releasePad finds the pictures to darken
        // through the old pitches. The request after it lets applyToState see the empty held set.
        releaseAllPads();
        requestApplyToState();
    }
    if (state->entry().instrumentClickSource() == kDrumPadSource)
        requestApplyToState();
    m_pad_images.clear();
    m_pad_areas.clear();
    m_assigned_pitches.clear();
    const TPercussion_sounds* row = findPercussionSounds(m_instrument_id);
    for (std::int32_t i = 1; i <= kPadCount; ++i) {
        // Pads count from 1 and the row's slots from 0, so pad 1 shows slot 0. A pitch of 0 marks
        // an unused slot, which gives a blank pad.
        std::int32_t pitch = row ? row->noteNumbers[i - 1] : 0;
        ustring name = row && pitch != 0 ? unitsToCString(row->soundNames[i - 1]) : ustring();
        // A single percussion instrument whose first slot is empty still gets one playable pad,
        // labelled with its abbreviated name from the instrument list if there is one.
        if (i == 1 && pitch == 0 && isSinglePercussion(m_instrument_id)) {
            pitch = kSinglePercussionPitch;
            const UI_instrument_entry* entry =
                UI_instrument_list::entryOrDefault(state->selection().playlink(), std::uint32_t(m_instrument_id));
            name = entry && !entry->m_names.empty() ? unitsToCString(entry->m_names.front().m_abbr) : ustring();
        }
        auto image = std::static_pointer_cast<UI_item_image>(m_pad_items[i][0]);
        auto label = std::static_pointer_cast<UI_item_text>(m_pad_items[i][1]);
        const std::shared_ptr<UI_interface_area>& area = m_pad_index_areas[i];
        label->setBoxTextOnly(name);
        area->setInvalidatedWithMargin(0, true);
        if (pitch != 0) {
            area->m_uicmd_value = pitch;
            area->m_uicmd = ENUM_UI_COMMAND_UIDC;
            // Keyed by pitch, so if two pads share one, holdPad and releasePad light the later
            // pad.
            m_pad_areas[pitch] = area;
            m_pad_images[pitch] = image;
            image->select();
            m_assigned_pitches.push_back(pitch);
            // The maps were just rebuilt, so a pad whose pitch is still held has to be lit again.
            if (m_held_pitches.count(pitch) != 0)
                image->highlight();
        } else {
            image->deselect();
            // Without this the pad would keep the command and pitch of the previous instrument and
            // go on entering it.
            area->m_uicmd = kCommandNone;
        }
    }
    showHint(m_assigned_pitches.empty());
    // Outside the drum library mode no pattern stays chosen. The mark is removed before the name
    // is cleared, because the area is looked up by that name.
    if (state->modes().mode() != kModeDrumLibrary && !m_current_pattern.empty()) {
        if (auto found = m_pattern_areas.find(m_current_pattern); found != m_pattern_areas.end())
            setSelected(*found->second, false);
        m_current_pattern.clear();
    }
    // The buttons can show one voice. With several voices or none in force, the marks stay as they
    // were.
    if (state->entry().voices().size() == 1) {
        const std::int32_t v = state->entry().voices().front();
        for (std::int32_t i = 1; i <= m_voice_count; ++i) {
            auto& area = m_voice_areas[i];
            if (area->isSelected() != (i == v))
                setSelected(*area, i == v);
        }
    }
    setMelodyMode(state->entry().uiInstrumentSingleNoteEntry());
    if (m_pencil_button) {
        const bool step = state->modes().isStepMode();
        if (m_pencil_button->isSelected() != step) {
            setSelected(*m_pencil_button, step);
            flushAreaInvalidations();
        }
    }
    flushAreaInvalidations();
}
