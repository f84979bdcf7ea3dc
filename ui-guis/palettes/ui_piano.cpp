/*
 * Shows a piano keyboard for note entry and keeps its keys in step with the score's state. Each
 * key is drawn twice, pressed in the base layout and normal in the first pane, so a press only
 * hides the normal picture and shows the one it covers. Clicks and MIDI notes both pass through
 * pressKey and releaseKey into the held set, which applyToState turns into the palette chord.
 * syncFromState brings the instrument's range, the held notes and the mode buttons back from the
 * state. buildContents must run before keys can show, since it fills the per-note maps and
 * measures the octave width that paging and range following divide by.
 */
#include "ui-guis/palettes/ui_piano.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/values/score_pitch.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/text_convert.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace {

// A key's MIDI note is 12 * octave + pitch class, so octaves 1 to 9 cover the notes 12 to 119.
constexpr std::int32_t kFirstKeyOctave = 1;
constexpr std::int32_t kLastKeyOctave = 9;
// The octave that is never hidden and the last one paging may start at.
constexpr std::int32_t kLastPagedOctave = 8;
constexpr std::int32_t kPianoSource = 1;
constexpr std::int32_t kTonicC = 2;
constexpr std::int32_t kModeMajor = 1;
// The bottom row has just these seven keys per octave, while the top row has all twelve. A white
// key is therefore made of two images and a black key of one.
constexpr std::int32_t kWhitePitchClasses[] = {0, 2, 4, 5, 7, 9, 11};
// MIDI notes are 0 to 127; the key sets of a sync are bit sets of that size.
constexpr std::int32_t kMidiNotes = 128;
constexpr std::int32_t kNotesPerOctave = 12;
// The middle of an empty range: middle C.
constexpr std::int32_t kMiddleC = 60;
// The button column, in pixels: its width, the mode buttons' height, and how
// far each group sits below (or above) the column's middle.
constexpr float kButtonColumnWidth = 110.0f;
constexpr float kModeButtonsHeight = 50.0f;
constexpr float kModeButtonsShiftY = 63.0f;
constexpr float kEditButtonsShiftY = -2.0f;
constexpr float kOctaveButtonsShiftY = 8.0f;
// Indexed by pitch class, 0 for C to 11 for B.
const char* const kTopStems[] = {"c1", "c+1", "d1", "d+1", "e1", "f1", "f+1", "g1", "g+1", "a1", "a+1", "b1"};

// Shared by the keyboards of every window: the pointer lock spans a whole
// press or release, the key-set lock guards the held and blocked sets.
std::mutex& pianoPointerLock()
{
    static std::mutex lock;
    return lock;
}

// Not recursive, and both pressKey and releaseKey may take it, so a caller must let go of it
// before calling them.
std::mutex& pianoKeySetLock()
{
    static std::mutex lock;
    return lock;
}

// Gives the part of the image name that tells keys apart. Only the C of the bottom row depends on
// the octave: octave 5 gives "c4", which is note 60. The other keys share one picture across the
// octaves.
ustring keyStem(bool topRow, std::int32_t pitchClass, std::int32_t octave)
{
    if (topRow)
        return utf8StringToWide(kTopStems[pitchClass]);
    if (pitchClass == 0)
        return utf8StringToWide(("c" + std::to_string(octave - 1)));
    return utf8StringToWide(kTopStems[pitchClass]);
}

std::shared_ptr<UI_interface_area> pianoButtonArea(Canvas_output* canvas, std::int32_t command, const ustring& stem)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_draw_background = false;
    area->m_border_pixel = true;
    area->m_uicmd = command;
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(canvas ? canvas->imageNamed(u"Piano/" + stem + u"_off.png") : nullptr);
    item->setSelectedImage(canvas ? canvas->imageNamed(u"Piano/" + stem + u"_on.png") : nullptr);
    // The on and off pictures show the state by themselves, so the usual selection box is turned
    // off.
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    area->addItem(item);
    return area;
}

void floatOverPiano(UI_interface_layout& pane)
{
    pane.m_floating = true;
    pane.m_float_x = 0;
    pane.m_float_width = 1.0f;
    pane.m_float_y = 0;
    pane.m_float_height = 1.0f;
    pane.m_float_align_x = 2;
    pane.m_float_align_y = 2;
    pane.m_float_align_x_fraction = 0;
    pane.m_float_align_y_fraction = 0;
    pane.m_fit_allowed = false;
    pane.m_spread = 0;
}

// Used with the same shift for the pressed and the normal layout. The two must stay alike, or a
// key's pressed picture would not lie where its normal one does.
void setKeyLayout(UI_interface_layout& layout, float shiftX)
{
    layout.m_layout_mode = kLayoutRows;
    layout.m_align = 1;
    layout.m_vertical_align = 1;
    layout.m_fit_to_height = true;
    layout.m_fit_height_ratio = 1.0f;
    layout.m_fit_allowed = false;
    layout.m_spread = 0;
    layout.m_shift_x = shiftX;
}

// Raises the caller's flag and leaves the flush to it, so that several changed areas share one
// flush.
void markPianoArea(const std::shared_ptr<UI_interface_area>& area, bool& changed)
{
    area->setInvalidatedWithMargin(0, true);
    changed = true;
}

}  // namespace

UI_piano::UI_piano() : UI_interface(false)
{
    // invalidateKey queues a note at most once and only within 0 to 127, so the list never
    // outgrows this and key presses need no allocation for it.
    m_unflushed_notes.reserve(kMidiNotes);
}

UI_piano::~UI_piano()
{
    m_melody_area.reset();
    m_chord_area.reset();
    m_edit_area.reset();
    m_audition_area.reset();
    m_held_keys.clear();
    m_blocked_keys.clear();
    m_key_items.clear();
    m_key_areas.clear();
    m_pressed_areas.clear();
    m_key_pitches.clear();
}

// Builds a path such as "Piano/Normal/c+1_top.png" for the normal C sharp. Null without a canvas,
// which makes createKey skip the key.
const Canvas_image_record* UI_piano::keyImage(Canvas_output* canvas, bool topRow, bool pressed, std::int32_t pitchClass,
                                              std::int32_t octave) const
{
    if (canvas == nullptr)
        return nullptr;
    const ustring folder = pressed ? u"Piano/Pressed/" : u"Piano/Normal/";
    return canvas->imageNamed(folder + keyStem(topRow, pitchClass, octave) + (topRow ? u"_top.png" : u"_bottom.png"));
}

// Adds one row's piece of a key to both layouts and files it under its note. White notes come here
// twice, once per row, so their map entries hold two pieces that are shown and hidden together.
void UI_piano::createKey(Canvas_output* canvas, std::int32_t note, std::int32_t pitchClass, bool topRow,
                         std::int32_t octave)
{
    if (m_panes.empty())
        return;
    // Both pictures of a key come from this one recipe, so they get the same command, note, scale
    // and spacing.
    const auto keyArea = [&](const Canvas_image_record* image) {
        auto area = std::make_shared<UI_interface_area>(canvas);
        area->m_draw_border = false;
        area->m_draw_background = false;
        area->m_border_pixel = false;
        area->m_uicmd = ENUM_UI_COMMAND_UIPK;
        area->m_uicmd_value = note;
        // The key scale goes into the image's size: rows of areas take their
        // heights unscaled, so a scaled area would leave a gap under the top row.
        auto item = std::make_shared<UI_item_image>(canvas);
        item->m_no_auto_scale = true;
        if (image)
            item->setImageSized(image, image->m_width * m_key_scale, image->m_height * m_key_scale);
        item->m_selected_box_stroke = item->m_selected_box_fill = false;
        area->addItem(item);
        return std::pair{area, item};
    };

    const Canvas_image_record* pressedImage = keyImage(canvas, topRow, true, pitchClass, octave);
    // Leaving before anything is added keeps the two layouts in step: a key is either in both or
    // in neither.
    if (pressedImage == nullptr) {
        logMessage(kLogErrors, u"UI_piano: could not create canvas image. midi_pitch %d, top_row? %d", note,
                   topRow ? 1 : 0);
        return;
    }
    auto [pressed, pressedItem] = keyArea(pressedImage);
    m_layout.addArea(pressed);
    m_layout.m_overlay_areas.push_back(pressed);
    m_pressed_areas[note].push_back(pressed);

    // The seven bottom pieces of the first octave lie side by side, so their snapped widths add up
    // to the width of one octave. The other octaves are taken to be as wide.
    if (!topRow && octave == kFirstKeyOctave) {
        const float width = (pressedItem->m_width + pressedItem->m_padding_left + pressedItem->m_padding_right +
                             pressedItem->m_margin_left + pressedItem->m_margin_right) *
                            pressedItem->m_manual_scale;
        m_octave_width += canvas ? canvas->snapToPixel(width) : width;
    }

    const Canvas_image_record* normalImage = keyImage(canvas, topRow, false, pitchClass, octave);
    // Only a pressed picture that has a normal one over it is hidden and registered. Without a
    // normal image it stays in view, and presses do not toggle it.
    if (normalImage != nullptr) {
        pressedItem->hide();
        m_covered_pressed_items[note].push_back(pressedItem);
    }
    auto [area, item] = keyArea(normalImage);
    m_key_items[note].push_back(item);
    m_key_areas[note].push_back(area);
    m_panes[0].addArea(area);
    m_panes[0].m_overlay_areas.push_back(area);
}

// Rebuilds everything that hangs on the canvas. The held and blocked sets are deliberately not
// cleared here, because the last two loops read them to restore the look of the keys.
void UI_piano::buildContents(const void*, Canvas_output* canvas)
{
    m_panes.clear();
    m_key_items.clear();
    m_key_areas.clear();
    m_pressed_areas.clear();
    m_covered_pressed_items.clear();
    m_unflushed_keys.reset();
    m_unflushed_notes.clear();
    m_key_pitches.clear();
    // createKey adds to this, so it has to start from zero or each rebuild would widen the octave.
    m_octave_width = 0;
    m_layout = UI_interface_layout();
    setKeyLayout(m_layout, float(m_controls_width));
    // The normal keys must be pane 0, and the pane must exist before the first createKey, which
    // returns at once when there is none.
    m_panes.emplace_back();
    setKeyLayout(m_panes[0], float(m_controls_width));

    for (std::int32_t k = kFirstKeyOctave; k <= kLastKeyOctave; ++k) {
        for (std::int32_t p = 0; p < kNotesPerOctave; ++p) {
            // Filled in the top row's pass only, so each of the 108 pitches is listed once.
            m_key_pitches.push_back(kNotesPerOctave * k + p);
            createKey(canvas, kNotesPerOctave * k + p, p, true, k);
            if (k == kFirstKeyOctave && p == 0)
                m_first_top_index = std::int32_t(m_layout.m_areas.size()) - 1;
        }
    }
    // Both layouts break at the same place, which keeps the bottom pieces of the two aligned.
    m_layout.addBreak();
    m_panes[0].addBreak();
    for (std::int32_t k = kFirstKeyOctave; k <= kLastKeyOctave; ++k) {
        for (const std::int32_t p : kWhitePitchClasses) {
            createKey(canvas, kNotesPerOctave * k + p, p, false, k);
            if (k == kFirstKeyOctave && p == 0)
                m_first_bottom_index = std::int32_t(m_layout.m_areas.size()) - 1;
        }
    }
    buildButtons(canvas);
    rebuildTooltips(canvas, true);
    // The new areas know nothing of earlier paging, so the octaves below m_first_octave are hidden
    // again.
    showOctaves();
    // Keys held or blocked before a rebuild show so again.
    for (const std::int32_t note : m_held_keys)
        pressKey(note, true);
    // Passing true keeps these notes out of the held set, so a blocked key looks pressed but is
    // not entered as a note. It also leaves the sets unchanged while they are being walked.
    for (const std::int32_t note : m_blocked_keys)
        pressKey(note, true);
}

// Makes four floating panes, which land behind the key pane as panes 1 to 4: background, melody
// and chord, edit and audition, octave paging. The areas kept as members are recognised by pointer
// in onPointerDown, the paging buttons by their command.
void UI_piano::buildButtons(Canvas_output* canvas)
{
    UI_interface_layout background;
    floatOverPiano(background);
    background.m_background_image = canvas ? canvas->imageNamed(u"Piano/pianocontrols_bkg.png") : nullptr;
    // The pane is pinned to the picture's own size, which is known only when the image was found.
    if (background.m_background_image) {
        background.m_has_width_limits = background.m_has_height_limits = true;
        background.m_min_width = background.m_max_width = background.m_background_image->m_width;
        background.m_min_height = background.m_max_height = background.m_background_image->m_height;
    }
    background.m_layout_mode = kLayoutRows;
    background.m_vertical_align = 2;

    UI_interface_layout modes;
    floatOverPiano(modes);
    modes.m_has_width_limits = modes.m_has_height_limits = true;
    modes.m_min_width = modes.m_max_width = kButtonColumnWidth;
    modes.m_min_height = modes.m_max_height = kModeButtonsHeight;
    modes.m_align = 2;
    modes.m_vertical_align = 2;
    modes.m_shift_y = kModeButtonsShiftY;
    m_melody_area = pianoButtonArea(canvas, ENUM_UI_COMMAND_UMMD, u"melody");
    m_chord_area = pianoButtonArea(canvas, ENUM_UI_COMMAND_UCMD, u"chord");
    m_melody_area->m_tooltip_below = m_chord_area->m_tooltip_below = 1;
    modes.addArea(m_melody_area);
    modes.addArea(m_chord_area);

    UI_interface_layout buttons;
    floatOverPiano(buttons);
    buttons.m_has_width_limits = true;
    buttons.m_min_width = buttons.m_max_width = kButtonColumnWidth;
    buttons.m_align = 2;
    buttons.m_vertical_align = 2;
    buttons.m_shift_y = kEditButtonsShiftY;
    m_edit_area = pianoButtonArea(canvas, ENUM_UI_COMMAND_UPEM, u"edit_mode");
    m_audition_area = pianoButtonArea(canvas, ENUM_UI_COMMAND_UPAS, u"audition_mode");
    m_edit_area->m_tooltip_below = 1;
    for (const auto& area : {m_edit_area, m_audition_area}) {
        auto& item = *area->m_ui_items.front();
        item.setPaddings(0, 0, 0, 0);
        item.m_no_auto_scale = true;
        buttons.addArea(area);
    }

    UI_interface_layout octaves;
    floatOverPiano(octaves);
    octaves.m_fixed_width = octaves.m_fixed_height = true;
    octaves.m_align = 2;
    octaves.m_vertical_align = 2;
    octaves.m_shift_y = kOctaveButtonsShiftY;
    for (const auto& [command, stem] : {std::pair{ENUM_UI_COMMAND_UPOD, u"octave_down_button"},
                                        std::pair{ENUM_UI_COMMAND_UPOU, u"octave_up_button"}}) {
        auto area = pianoButtonArea(canvas, command, stem);
        area->m_border_pixel = false;
        area->setSelectableAll(true);
        octaves.addArea(area);
    }

    for (UI_interface_layout* pane : {&background, &modes, &buttons, &octaves}) {
        pane->numberAreas(canvas);
        m_panes.push_back(std::move(*pane));
    }
}

// Hides both pictures of the keys in the octaves below m_first_octave, so the rest move to the
// left. With a first octave of 3, the notes 12 to 35 are hidden. Octaves beyond the right edge are
// not hidden here; draw and hitTest cut them off at the frame.
void UI_piano::showOctaves()
{
    for (std::int32_t k = kFirstKeyOctave; k <= kLastPagedOctave; ++k) {
        const bool hidden = k < m_first_octave;
        for (std::int32_t note = kNotesPerOctave * k; note < kNotesPerOctave * (k + 1); ++note) {
            for (auto* areas : {&m_key_areas, &m_pressed_areas}) {
                auto found = areas->find(note);
                if (found == areas->end())
                    continue;
                for (const auto& area : found->second)
                    area->m_hidden = hidden;
            }
        }
    }
    requestLayout();
}

std::int32_t UI_piano::octavesThatFit() const
{
    return octavesThatFit(m_width);
}

// Whole octaves beside the button column. With a width of 910, a column of 110 and octaves of 161,
// 800 / 161 gives 4. A frame narrower than the column gives 0, as does an octave that has not been
// measured.
std::int32_t UI_piano::octavesThatFit(float width) const
{
    if (m_octave_width <= 0)
        return 0;
    return std::max(0, std::int32_t(std::floor((width - float(m_controls_width)) / m_octave_width)));
}

// Marks the note's areas and queues the note for flushKeyOverlays. The bit set answers whether it
// is queued already, without a search through the list.
void UI_piano::invalidateKey(std::int32_t note)
{
    auto found = m_key_areas.find(note);
    if (found == m_key_areas.end())
        return;
    for (const auto& area : found->second)
        area->setInvalidatedWithMargin(0, true);
    if (note >= 0 && note < kMidiNotes && !m_unflushed_keys.test(std::size_t(note))) {
        m_unflushed_keys.set(std::size_t(note));
        m_unflushed_notes.push_back(note);
    }
}

// Repaints just the queued keys, as overlay rectangles. While the key pane is hidden it returns
// with the queue intact, so the notes wait for a later call.
void UI_piano::flushKeyOverlays()
{
    if (m_panes.empty() || m_panes[0].m_hidden)
        return;
    for (const std::int32_t note : m_unflushed_notes) {
        auto found = m_key_areas.find(note);
        if (found == m_key_areas.end())
            continue;
        for (const auto& area : found->second) {
            if (!area->isInvalidated())
                continue;
            UI_rect r;
            area->getBounds(r);
            invalidateOverlayRect(r);
            // Clearing the mark tells later flushes that this area has been dealt with.
            area->setInvalidated(false);
        }
    }
    // The bits and the list must be emptied together: a bit left set would keep its note from
    // being queued again.
    m_unflushed_keys.reset();
    m_unflushed_notes.clear();
}

// With shownOnly the key changes its look but is not held. A note without a key here, such as MIDI
// note 5, still joins the held set and so the chord. Pressing a key that is already down repaints
// nothing.
void UI_piano::pressKey(std::int32_t note, bool shownOnly)
{
    if (!shownOnly) {
        std::lock_guard<std::mutex> hold(pianoKeySetLock());
        m_held_keys.insert(note);
    }
    bool changed = false;
    if (auto found = m_key_items.find(note); found != m_key_items.end()) {
        for (const auto& item : found->second) {
            if (!item->m_hidden) {
                item->hide();
                changed = true;
            }
        }
    }
    if (changed) {
        if (auto covered = m_covered_pressed_items.find(note); covered != m_covered_pressed_items.end())
            for (const auto& item : covered->second)
                item->show();
        invalidateKey(note);
    }
}

void UI_piano::releaseKey(std::int32_t note)
{
    {
        std::lock_guard<std::mutex> hold(pianoKeySetLock());
        // A blocked key stays down whoever releases it. To free one, take it out of m_blocked_keys
        // first, as syncFromState does.
        if (m_blocked_keys.count(note) != 0)
            return;
        m_held_keys.erase(note);
    }
    bool changed = false;
    if (auto found = m_key_items.find(note); found != m_key_items.end()) {
        for (const auto& item : found->second) {
            if (item->m_hidden) {
                item->show();
                changed = true;
            }
        }
    }
    // The reverse of pressKey: the pressed picture is hidden again once the normal one is back.
    if (changed) {
        if (auto covered = m_covered_pressed_items.find(note); covered != m_covered_pressed_items.end())
            for (const auto& item : covered->second)
                item->hide();
        invalidateKey(note);
    }
}

void UI_piano::releaseAllKeys()
{
    if (m_held_keys.empty())
        return;
    std::set<std::int32_t> notes;
    {
        std::lock_guard<std::mutex> hold(pianoKeySetLock());
        // Works on a copy, because releaseKey takes the same lock and erases from the set that
        // would otherwise be walked.
        notes = m_held_keys;
    }
    for (const std::int32_t note : notes)
        releaseKey(note);
    flushAreaInvalidations();
}

// The arguments do not matter: a new selection lifts the held keys, whatever it contains.
void UI_piano::showSelection(const Score_document*, const std::vector<Score_selection>&)
{
    releaseAllKeys();
    requestApplyToState();
}

// The mode is stored even before the buttons exist. Afterwards exactly one of the two is selected,
// and a call that changes nothing causes no repaint, so each sync may call this.
void UI_piano::setMelodyMode(bool melody)
{
    m_melody_mode = melody;
    if (!m_melody_area || !m_chord_area)
        return;
    bool changed = false;
    const auto choose = [&](const std::shared_ptr<UI_interface_area>& area, bool selected) {
        if (area->isSelected() == selected)
            return;
        if (selected)
            area->selectAll();
        else
            area->deselectAll();
        markPianoArea(area, changed);
    };
    choose(m_melody_area, melody);
    choose(m_chord_area, !melody);
    if (changed)
        flushAreaInvalidations();
}

// The base class handles the press first, since the code below works from m_pressed_area. Mode,
// edit and audition buttons return early. Of the rest, only a key's command is passed on; paging
// is finished here and sends kCommandNone.
void UI_piano::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    std::lock_guard<std::mutex> hold(pianoPointerLock());
    UI_interface::onPointerDown(x, y, clicks, mode);
    UI_interface_area* pressed = m_pressed_area;
    std::int32_t command = pressed ? pressed->m_uicmd : kCommandNone;
    if (pressed && (pressed == m_melody_area.get() || pressed == m_chord_area.get())) {
        setMelodyMode(!m_melody_mode);
        releaseAllKeys();
        requestApplyToState();
        return;
    }
    // The button's look is not touched here. It follows the state's step mode in syncFromState,
    // which the requested sync brings about.
    if (pressed && pressed == m_edit_area.get()) {
        requestCommand(ENUM_UI_COMMAND_ENGE);
        requestStateSync();
        return;
    }
    if (pressed && pressed == m_audition_area.get()) {
        // Lit only for the length of the press; onPointerUp turns it off.
        if (!m_audition_area->isSelected()) {
            m_audition_area->selectAll();
            m_audition_area->setInvalidatedWithMargin(0, true);
            flushAreaInvalidations();
        }
        requestCommand(ENUM_UI_COMMAND_AUDA);
        requestStateSync();
        return;
    }
    if (command == ENUM_UI_COMMAND_UIPK) {
        const std::int32_t note = pressed->m_uicmd_value;
        // A click toggles the key. In chord mode it stays down after the pointer goes up, so
        // clicks on 60, 64 and 67 build a triad, and a second click on 64 takes that note out
        // again.
        if (m_held_keys.count(note) == 0)
            pressKey(note, false);
        else
            releaseKey(note);
    } else if (command == ENUM_UI_COMMAND_UPOU) {
        // Without a measured octave nothing pages: there are no keys to show.
        const std::int32_t fit = octavesThatFit();
        // With room for 4 octaves the first one can go from 4 to 5 but no further, as 5 + 4 is
        // more than 8.
        if (m_octave_width > 0 && m_first_octave <= kLastPagedOctave && m_first_octave + fit <= kLastPagedOctave) {
            ++m_first_octave;
            // Paging by hand ends the following of the range: setFrame will not move the keyboard
            // back on a resize until a new range arrives.
            m_followed_fit = -1;
            showOctaves();
        }
        command = kCommandNone;
    } else if (command == ENUM_UI_COMMAND_UPOD) {
        if (m_octave_width > 0 && m_first_octave > kFirstKeyOctave) {
            --m_first_octave;
            m_followed_fit = -1;
            showOctaves();
        }
        command = kCommandNone;
    } else {
        command = kCommandNone;
    }
    flushAreaInvalidations();
    requestCommand(command);
    requestApplyToState();
}

void UI_piano::onPointerUp(float x, float y, float scale)
{
    std::lock_guard<std::mutex> hold(pianoPointerLock());
    UI_interface_area* pressed = m_pressed_area;
    // In melody mode a key is held only while the pointer is down. This reads m_pressed_area
    // before the base class ends the press.
    if (pressed && pressed->m_uicmd == ENUM_UI_COMMAND_UIPK && m_melody_mode)
        releaseKey(pressed->m_uicmd_value);
    UI_interface::onPointerUp(x, y, scale);
    requestCommand(ENUM_UI_COMMAND_UIPR);
    if (m_audition_area && m_audition_area->isSelected()) {
        m_audition_area->deselectAll();
        m_audition_area->setInvalidatedWithMargin(0, true);
        flushAreaInvalidations();
    }
    flushAreaInvalidations();
}

void UI_piano::onPointerMove(float x, float y, float scale)
{
    UI_interface::onPointerMove(x, y, scale);
}

// Writes the held keys into the state as the palette chord, but only while the piano is the source
// of clicks and no objects are selected. Otherwise the chord is left alone.
void UI_piano::applyToState(UI_state* state, UI_preferences*)
{
    if (state == nullptr)
        return;
    if (state->entry().instrumentClickSource() == kPianoSource && !state->selection().hasSelectedObjects()) {
        std::vector<UI_palette_note> notes;
        for (const std::int32_t key : m_held_keys) {
            UI_palette_note note;
            // A key number has no spelling of its own, so the held notes are spelled as in C
            // major.
            note.m_pitch.spellInKey(std::uint8_t(key), kTonicC, kModeMajor, false);
            notes.push_back(note);
        }
        state->entry().setPaletteChord(notes);
        // With no key held, the MIDI input's template is replaced by a notes packet that has
        // nothing added to it.
        if (notes.empty() && state->modes().midiInput())
            state->modes().midiInput()->setEntryTemplate(Core_packet(PACKET_NOTES));
    }
    // The click key and the single-note flag are written only during a press, so an apply
    // requested by a sync does not overwrite them.
    if (m_pressed_area == nullptr)
        return;
    if (m_pressed_area->m_uicmd == ENUM_UI_COMMAND_UIPK)
        state->entry().setInstrumentClickKey(m_pressed_area->m_uicmd_value);
    state->entry().setUiInstrumentSingleNoteEntry(m_melody_mode);
}

void UI_piano::syncFromState(UI_state* state)
{
    syncFromState(state, false);
}

// Takes over the state in a fixed order: range and blocked keys, held notes, position, then the
// buttons. heldNotesChanged makes the state's held notes the master; without it the held keys are
// kept, or released when the piano is not the source.
void UI_piano::syncFromState(UI_state* state, bool heldNotesChanged)
{
    if (state == nullptr)
        return;
    // Both stay 0 when there is no instrument entry, and a 0 at either end means that no key is
    // blocked.
    std::uint8_t low = 0, high = 0;
    if (const UI_instrument_entry* entry =
            UI_instrument_list::entryOrDefault(state->selection().playlink(), state->selection().instrumentId())) {
        low = entry->m_range_low;
        high = entry->m_range_high;
    }
    const bool rangeChanged = low != m_range_low || high != m_range_high;
    if (rangeChanged) {
        m_range_low = low;
        m_range_high = high;
        std::set<std::int32_t> unblocked;
        {
            std::lock_guard<std::mutex> hold(pianoKeySetLock());
            // The set is emptied before the releases, because releaseKey refuses notes that are
            // still in it.
            unblocked.swap(m_blocked_keys);
        }
        for (const std::int32_t note : unblocked)
            releaseKey(note);
        if (low != 0 && high != 0) {
            std::set<std::int32_t> blocked;
            for (const std::int32_t note : m_key_pitches) {
                // A range of 40 to 84 blocks the keys 12 to 39 and 85 to 119. They are shown
                // pressed but not held.
                if (note < low || note > high) {
                    pressKey(note, true);
                    blocked.insert(note);
                }
            }
            std::lock_guard<std::mutex> hold(pianoKeySetLock());
            m_blocked_keys = std::move(blocked);
        }
    }

    const bool fromPiano =
        state->entry().instrumentClickSource() == kPianoSource && !state->selection().hasSelectedObjects();
    if (heldNotesChanged) {
        // Bit sets, not node sets: a MIDI keyboard's chord changes often.
        std::bitset<kMidiNotes> midiKeys;
        for (const UI_held_note& held : state->entry().heldNotes())
            midiKeys.set(held.m_pitch.midiKey());
        // The notes to lift are collected under the lock and released after it, since releaseKey
        // locks for itself and changes the set.
        std::vector<std::int32_t> stale;
        {
            std::lock_guard<std::mutex> hold(pianoKeySetLock());
            for (const std::int32_t note : m_held_keys)
                if (note < 0 || note >= kMidiNotes || !midiKeys.test(std::size_t(note))) {
                    if (stale.empty())
                        stale.reserve(m_held_keys.size());
                    stale.push_back(note);
                }
        }
        for (const std::int32_t note : stale)
            releaseKey(note);
        // In ascending order, each key once.
        for (std::int32_t note = 0; note < kMidiNotes; ++note)
            if (midiKeys.test(std::size_t(note)))
                pressKey(note, false);
        // Only keys whose look changed were queued, so a chord change repaints just those.
        flushKeyOverlays();
        if (fromPiano)
            requestApplyToState();
    } else {
        if (!fromPiano)
            releaseAllKeys();
        requestApplyToState();
    }

    // The wish is kept in a flag because the width may not be known yet; setFrame then carries it
    // out.
    if (rangeChanged)
        m_follow_pending = true;
    followRange(m_width);

    setMelodyMode(state->entry().uiInstrumentSingleNoteEntry());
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

// Moves the keyboard to the instrument's range. For 40 to 84 the octaves are 3 to 7: with room for
// 4 it starts at 3, with room for 2 it centres on note 62 and starts at 5 - 1 = 4. With room for 7
// it starts at 2, so as not to run past octave 9.
void UI_piano::followRange(float width)
{
    if (!m_follow_pending || m_octave_width <= 0 || width <= 0)
        return;
    m_follow_pending = false;
    const std::int32_t low = m_range_low, high = m_range_high;
    const std::int32_t fit = std::int32_t(std::floor(width / m_octave_width));
    // Remembered for setFrame, which computes the fit by the same formula. If the two differed,
    // each new frame would trigger another follow.
    m_followed_fit = fit;
    // An octave of 0, which comes from an unset limit or a note below 12, has no keys. It is
    // replaced by the first octave here, by the last for the upper limit, and by middle C for an
    // empty middle.
    const std::int32_t lowOct = low / kNotesPerOctave == 0 ? kFirstKeyOctave : low / kNotesPerOctave;
    const std::int32_t highOct = high / kNotesPerOctave == 0 ? kLastKeyOctave : high / kNotesPerOctave;
    const std::int32_t mid = (low + high) / 2 == 0 ? kMiddleC : (low + high) / 2;
    std::int32_t first = lowOct;
    if (highOct - lowOct > fit)
        first = mid / kNotesPerOctave - fit / 2;
    first = std::max(first, kFirstKeyOctave);
    if (first + fit > kLastKeyOctave)
        first = std::max(kFirstKeyOctave, kLastKeyOctave - fit);
    if (first != m_first_octave) {
        m_first_octave = first;
        showOctaves();
    }
}

// Settles the first octave from the new width before the base class takes the frame, as m_width
// still has the old value. The width is capped at nine octaves plus the button column: 9 * 161 +
// 110 = 1559.
void UI_piano::setFrame(float x, float y, float width, float height)
{
    width = std::min(width, kLastKeyOctave * m_octave_width + float(m_controls_width));
    // A followed range is followed again when the frame fits other octaves.
    if (m_octave_width > 0 && m_followed_fit >= 0 && std::int32_t(std::floor(width / m_octave_width)) != m_followed_fit)
        m_follow_pending = true;
    followRange(width);
    if (m_octave_width > 0) {
        // The octaves the new frame fits, not the old one.
        const std::int32_t fit = octavesThatFit(width);
        const std::int32_t before = m_first_octave;
        // Pages back when the frame has grown, so no empty space follows the last octave. With a
        // first octave of 7 and room for 4, it stops at 5, where 5 + 4 = 9.
        while (m_first_octave + fit > kLastKeyOctave && m_first_octave > kFirstKeyOctave)
            --m_first_octave;
        if (m_first_octave != before)
            showOctaves();
    }
    UI_interface::setFrame(x, y, width, height);
}

// Key areas can reach past the right edge, so points outside the frame are refused before the
// areas are asked.
bool UI_piano::hitTest(float x, float y)
{
    if (x < m_origin_x || x > m_origin_x + m_width || y < m_origin_y || y > m_origin_y + m_height)
        return false;
    return UI_interface::hitTest(x, y);
}

// Clips the drawing to the frame, which cuts off octaves that do not fit. A rectangle that misses
// the frame draws nothing.
void UI_piano::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    const float left = std::max(rect.x, m_origin_x);
    const float bottom = std::max(rect.y, m_origin_y);
    const float right = std::min(rect.x + rect.width, m_origin_x + m_width);
    const float top = std::min(rect.y + rect.height, m_origin_y + m_height);
    if (right <= left || top <= bottom)
        return;
    UI_interface::draw(canvas, {left, bottom, right - left, top - bottom}, overlayPass);
}

// More than a query: besides returning the base class's end, it marks all normal key areas as
// invalid and flushes them. Call it once per walk, not in a loop condition.
std::vector<std::shared_ptr<UI_interface_area>>::iterator UI_piano::areasEnd()
{
    auto end = UI_interface::areasEnd();
    for (const auto& [note, areas] : m_key_areas)
        for (const auto& area : areas)
            area->setInvalidatedWithMargin(0, true);
    flushAreaInvalidations();
    return end;
}
