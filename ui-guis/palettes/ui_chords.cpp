/*
 * Runs a chord palette with two tabs: one offers buttons for root, quality, extensions and bass
 * beside a grid of library diagrams, the other lists chords already used. buildContents creates
 * the panes and records their indices in m_panes, and the fill methods later replace the contents
 * of the quality, grid and recent panes. updateAreas reloads the library entries before refilling
 * those panes, because reloading resets the selection. Clicks set selection members and request an
 * apply, and applyToState then writes the chosen chord into the UI_state entry. m_entries and
 * m_entry_packets run in parallel, with the plain chord at index 0, so one index serves both.
 */
#include "ui-guis/palettes/ui_chords.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"
#include "score/records/score_note_items.h"
#include "score_obj/score_obj_chordsym.h"
#include "score_tools/chord_library.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "score_tools/score_chord_entry.h"
#include "score_tools/score_chord_tab.h"
#include "score_tools/score_scale.h"
#include "ui-interface/ui_fonts.h"
#include "ui/score_items/ui_item_score_obj.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr Canvas_color kChordTextColor{0.15f, 0.15f, 0.15f, 1.0f};
constexpr Canvas_color kBoxStroke{0, 0, 0, 0.5f};
constexpr Canvas_color kSelectedBoxFill{1, 1, 1, 0.6f};
constexpr Canvas_color kHighlightedBoxFill{1, 1, 1, 0.3f};
constexpr float kCellStaffSpace = 7.0f;
constexpr float kQualityButtonWidth = 80.0f;
constexpr std::uint32_t kUkuleleInstrument = 2808;
// Seven letters with three codes each give 1 to 21; applyToState refuses a recent chord whose root
// lies outside this range.
constexpr std::int32_t kLowestRoot = 1;
constexpr std::int32_t kHighestRoot = 21;
constexpr std::int32_t kCommandRecentNext = ENUM_UI_COMMAND_RCPN;
constexpr std::int32_t kCommandRecentPrev = ENUM_UI_COMMAND_RCPP;
constexpr std::int32_t kCommandTabBrowser = ENUM_UI_COMMAND_CHBR;
constexpr std::int32_t kCommandTabRecent = ENUM_UI_COMMAND_CHRE;
constexpr std::int32_t kCommandFromRecent = ENUM_UI_COMMAND_CCHR;

// A text button's paddings around its text, in pixels, before the caller's
// base is added (none below 0).
constexpr float kTextButtonPadLeft = 5.0f;
constexpr float kTextButtonPadTop = 1.0f;
constexpr float kTextButtonPadRight = 7.0f;
constexpr float kTextButtonPadBottom = 5.0f;

// Font sizes above the palette's text and music fonts, in points.
constexpr float kRootLetterGrowth = 8.0f;
constexpr float kRootAccidentalGrowth = 13.0f;
constexpr float kChordNameGrowth = 1.0f;
constexpr float kBassAccidentalGrowth = 2.0f;
// Room above the panes' first rows and before the bass row, in pixels.
constexpr float kRootPaneTopGap = 15.0f;
constexpr float kQualityPaneTopGap = 15.0f;
constexpr float kExtensionPaneTopGap = 10.0f;
constexpr float kBassRowGap = 7.0f;
// The recent chords' cells: the pane's inner edges at the left and top, the
// room kept for the page arrows at the right, and each cell's paddings.
constexpr float kRecentInsetLeft = 10.0f;
constexpr float kRecentInsetTop = 7.0f;
constexpr float kRecentArrowRoom = 60.0f;
constexpr float kRecentCellPadSide = 13.0f;  // left and right
constexpr float kRecentCellPadBottom = 2.0f;

// One button of the quality pane. The command picks flavor and extensions through flavorOfCommand,
// while the option goes into m_options, so two buttons can share a flavor and still describe
// different chords, as UCMN with option 1 and UCMS with option 2 do.
struct Quality {
    std::int32_t command;
    std::int32_t option;
};
// The quality pane, row by row.
constexpr Quality kQualityRows[4][4] = {
    {{ENUM_UI_COMMAND_UCMJ, 1}, {ENUM_UI_COMMAND_UCMS, 2}, {ENUM_UI_COMMAND_UCDM, 1}, {ENUM_UI_COMMAND_UCSM, 4}},
    {{ENUM_UI_COMMAND_CCD7_802, 1}, {ENUM_UI_COMMAND_CM7S, 2}, {ENUM_UI_COMMAND_UCHD, 1}, {ENUM_UI_COMMAND_UCS2, 1}},
    {{ENUM_UI_COMMAND_CM7M, 4}, {ENUM_UI_COMMAND_UCMN, 1}, {ENUM_UI_COMMAND_UCAG, 1}, {ENUM_UI_COMMAND_UCSS, 1}},
    {{ENUM_UI_COMMAND_CCM7_798, 1}, {ENUM_UI_COMMAND_CCM7_800, 1}, {ENUM_UI_COMMAND_UCP5, 1}, {0, 0}},
};

// A null text marks an empty slot, which buildContents skips.
struct Extension_button {
    std::int32_t command;
    const char16_t* text;
};
// The rows hold 8, 7 and 3 buttons. Slots left out of the last row are zero-initialized, so their
// text is null too and they are skipped like the explicit empty ones.
constexpr Extension_button kExtensionRows[3][8] = {
    {{ENUM_UI_COMMAND_UCE2, u"2"},
     {ENUM_UI_COMMAND_UCF5, u"\u266D5"},
     {ENUM_UI_COMMAND_UCS5, u"\u266F5"},
     {ENUM_UI_COMMAND_UCE6, u"6"},
     {ENUM_UI_COMMAND_UCE7, u"7"},
     {ENUM_UI_COMMAND_UCM7, u"maj7"},
     {ENUM_UI_COMMAND_UC7S, u"\u03947"},
     {ENUM_UI_COMMAND_UCM9, u"\u03949"}},
    {{ENUM_UI_COMMAND_UCE9, u"9"},
     {ENUM_UI_COMMAND_UCF9, u"\u266D9"},
     {ENUM_UI_COMMAND_UCS9, u"\u266F9"},
     {ENUM_UI_COMMAND_UC11, u"11"},
     {ENUM_UI_COMMAND_UCS1, u"\u266F11"},
     {ENUM_UI_COMMAND_UCF3, u"\u266D13"},
     {ENUM_UI_COMMAND_UC13, u"13"},
     {0, nullptr}},
    {{ENUM_UI_COMMAND_UCA9, u"add9"}, {ENUM_UI_COMMAND_UCA1, u"add11"}, {ENUM_UI_COMMAND_UCA3, u"add13"}, {0, nullptr}},
};

// Rewrites the flavor and extensions of the chord and leaves its root and options alone, so a
// caller may set those before or after.
void flavorOfCommand(std::int32_t command, TChord_diagram& chord)
{
    // Major without extensions is the starting point, so the cases below state only how they
    // differ from it. A command without a case, such as UCMJ, ends up as plain major.
    chord.m_flavor = kChordFlavorMaj;
    chord.m_extensions.clear();
    switch (command) {
    case ENUM_UI_COMMAND_UCMN:
    case ENUM_UI_COMMAND_UCMS:
        chord.m_flavor = kChordFlavorMin;
        break;
    case ENUM_UI_COMMAND_UCAG:
        chord.m_flavor = kChordFlavorAug;
        break;
    case ENUM_UI_COMMAND_UCDM:
        chord.m_flavor = kChordFlavorDim;
        break;
    case ENUM_UI_COMMAND_UCHD:
        chord.m_flavor = kChordFlavorHdim;
        break;
    case ENUM_UI_COMMAND_UCSS:
    case ENUM_UI_COMMAND_UCSM:
        chord.m_flavor = kChordFlavorSus4;
        break;
    case ENUM_UI_COMMAND_UCS2:
        chord.m_flavor = kChordFlavorSus2;
        break;
    case ENUM_UI_COMMAND_UCAL:
        chord.m_flavor = kChordFlavorAlt;
        break;
    case ENUM_UI_COMMAND_UCP5:
        chord.m_flavor = kChordFlavorFifth;
        break;
    // The seventh chords on a major triad keep the default flavor and add just the extension; the
    // minor, suspended, diminished and augmented ones further down set both.
    case ENUM_UI_COMMAND_CCM7_798:
    case ENUM_UI_COMMAND_CM7M:
        chord.m_extensions = {kChordExtMaj7};
        break;
    case ENUM_UI_COMMAND_CCM7_800:
    case ENUM_UI_COMMAND_CM7S:
        chord.m_flavor = kChordFlavorMin;
        chord.m_extensions = {kChordExt7};
        break;
    case ENUM_UI_COMMAND_CCD7_802:
        chord.m_extensions = {kChordExt7};
        break;
    case ENUM_UI_COMMAND_CCMM:
        chord.m_flavor = kChordFlavorMin;
        chord.m_extensions = {kChordExtMaj7};
        break;
    case ENUM_UI_COMMAND_CC74:
        chord.m_flavor = kChordFlavorSus4;
        chord.m_extensions = {kChordExt7};
        break;
    case ENUM_UI_COMMAND_CC72:
        chord.m_flavor = kChordFlavorSus2;
        chord.m_extensions = {kChordExt7};
        break;
    case ENUM_UI_COMMAND_CCD7_806:
        chord.m_flavor = kChordFlavorDim;
        chord.m_extensions = {kChordExt7};
        break;
    case ENUM_UI_COMMAND_CCA7:
        chord.m_flavor = kChordFlavorAug;
        chord.m_extensions = {kChordExt7};
        break;
    default:
        break;
    }
}

// Root codes run three to a letter: flat, natural, sharp.
ustring rootAccidental(std::int32_t root)
{
    if (root < kLowestRoot || root > kHighestRoot)
        return {};
    // Subtracting 1 makes the remainder follow the order flat, natural, sharp: root 1 gives 0 and
    // a flat, root 2 gives 1 and no sign, root 21 gives 20 % 3 = 2 and a sharp.
    switch ((root - 1) % 3) {
    case 0:
        return u"\u266D";
    case 2:
        return u"\u266F";
    default:
        return {};
    }
}

Core_packet chordPacket(const TChord_diagram& chord)
{
    Core_packet packet(PACKET_CHORD_SYMBOL);
    writeChordSymbolPacket(packet, chord);
    return packet;
}

// The notes of a chord symbol packet, by pitch.
std::vector<Score_note_item> sortedNotes(const Core_packet& packet)
{
    Score_note_items items;
    items.readFromPacket(packet);
    std::vector<Score_note_item> notes(items.begin(), items.end());
    // sameChordNotes compares position by position, so both sides need the same order. The stable
    // sort leaves notes of equal pitch in their packet order.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Score_note_item& a, const Score_note_item& b) { return a.m_pitch < b.m_pitch; });
    return notes;
}

// Tests whether the second list begins with the notes of the first. The test is one-sided: extra
// notes at the end of the second list are ignored, and an empty first list matches anything, which
// is why fillLibraryGrid checks for empty lists before calling. Both lists must already be sorted
// by pitch.
bool sameChordNotes(const std::vector<Score_note_item>& first, const std::vector<Score_note_item>& second)
{
    if (second.size() < first.size())
        return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Score_note_item& a = first[i];
        const Score_note_item& b = second[i];
        if (!(a.m_pitch == b.m_pitch) || a.m_tab_string != b.m_tab_string || a.m_note_symbol != b.m_note_symbol ||
            a.m_cautionary != b.m_cautionary || a.m_intensity != b.m_intensity || a.m_ghost != b.m_ghost)
            return false;
    }
    return true;
}

// Gives an item the same outline when selected and when highlighted; only the fill differs, at
// opacity 0.6 against 0.3.
void setBoxes(UI_item& item)
{
    item.m_selected_box_stroke = item.m_selected_box_fill = true;
    item.m_selected_box_stroke_color = kBoxStroke;
    item.m_selected_box_fill_color = kSelectedBoxFill;
    item.m_highlighted_box_stroke = item.m_highlighted_box_fill = true;
    item.m_highlighted_box_stroke_color = kBoxStroke;
    item.m_highlighted_box_fill_color = kHighlightedBoxFill;
}

// Yields null without a canvas, so the panes can be built before there is one; code here that
// reads an image's size treats null as 0 by 0.
const Canvas_image_record* chordImage(Canvas_output* canvas, const char16_t* name)
{
    return canvas ? canvas->imageNamed(name) : nullptr;
}

// Pins a pane to the size of its background image by setting minimum and maximum to the same
// value. If the image is not found the limits are still on, and the pane gets zero width and
// height.
UI_interface_layout fixedPane(Canvas_output* canvas, const char16_t* background, std::int32_t align,
                              std::int32_t verticalAlign)
{
    UI_interface_layout pane;
    pane.m_background_image = chordImage(canvas, background);
    pane.m_has_width_limits = pane.m_has_height_limits = true;
    const float w = pane.m_background_image ? pane.m_background_image->m_width : 0.0f;
    const float h = pane.m_background_image ? pane.m_background_image->m_height : 0.0f;
    pane.m_min_width = pane.m_max_width = w;
    pane.m_min_height = pane.m_max_height = h;
    pane.m_align = align;
    pane.m_vertical_align = verticalAlign;
    return pane;
}

// A weighted pane with no size limits. buildContents puts one at each end of m_panes, around the
// panes of fixed size.
UI_interface_layout filler()
{
    UI_interface_layout pane;
    pane.m_weight = 0.4f;
    return pane;
}

// A tab shows its state by swapping between two images, so the selection box is switched off;
// layout selects one tab and deselects the other.
std::shared_ptr<UI_interface_area> tabArea(Canvas_output* canvas, std::int32_t command, const char16_t* off,
                                           const char16_t* on)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = false;
    area->m_draw_background = false;
    area->m_layout_align = 3;
    area->m_uicmd = command;
    auto item = std::make_shared<UI_item_image>(canvas);
    item->setImage(chordImage(canvas, off));
    item->setSelectedImage(chordImage(canvas, on));
    item->setPaddings(0, 0, 0, 0);
    item->m_selected_box_stroke = item->m_selected_box_fill = false;
    area->addItem(item);
    return area;
}

// Compares addresses without dereferencing the pointer it is given, so a null area is acceptable
// as an argument.
bool contains(const UI_interface_layout& pane, const UI_interface_area* area)
{
    return std::any_of(pane.m_areas.begin(), pane.m_areas.end(),
                       [area](const std::shared_ptr<UI_interface_area>& a) { return a.get() == area; });
}

}  // namespace

// Orders chords for use as map keys. Every field takes part, including the diagram strings, so two
// chords with the same name but different fingerings are counted as separate history entries.
bool Chord_record_less::operator()(const TChord_diagram& a, const TChord_diagram& b) const
{
    // std::tie builds tuples of references, so comparing two chords copies none of their extension
    // lists or labels.
    const auto key = [](const TChord_diagram& c) {
        return std::tie(c.m_root, c.m_root_missing, c.m_flavor, c.m_options, c.m_extensions, c.m_label, c.m_has_over,
                        c.m_over);
    };
    if (key(a) != key(b))
        return key(a) < key(b);
    // Reached only when all the other fields are equal. The strings are compared in stored order,
    // and a diagram that is a prefix of the other sorts first.
    return std::lexicographical_compare(
        a.m_diagram_strings.begin(), a.m_diagram_strings.end(), b.m_diagram_strings.begin(), b.m_diagram_strings.end(),
        [](const TChord_diagram_string& x, const TChord_diagram_string& y) {
            return std::tie(x.m_tabstring, x.m_pitch, x.m_fret, x.m_fret_offset, x.m_fingering) <
                   std::tie(y.m_tabstring, y.m_pitch, y.m_fret, y.m_fret_offset, y.m_fingering);
        });
}

UI_chords::UI_chords() : UI_interface(true)
{
    m_text_font = {uiFontForLanguage(), u"", 12.0f, false, false};
    m_music_font = {u"QelSidebar", u"", 12.0f, false, false};
    m_exclusive_select = false;
    m_tab_tuning.setStandardGuitarTuning();
    // Cells need a score layout to draw with, although no score is open here. A temporary document
    // holding the glyph packets and one default layout packet is enough to set up m_chord_layout.
    Score_document setup;
    setup.headerPackets() = m_glyph_packets;
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, 1, true, false);
    setup.headerPackets().pushBack(layout);
    m_chord_layout.setupFromDocument(setup, false, false);
}

// The body runs before members and base classes are destroyed, so m_recent_cells, whose keys are
// raw area pointers, is emptied while the palette's members still exist.
UI_chords::~UI_chords()
{
    m_browse_tab_area.reset();
    m_recent_tab_area.reset();
    m_recent_next_area.reset();
    m_recent_prev_area.reset();
    m_recent_page_starts.clear();
    m_recent_cells.clear();
    m_chord_history.clear();
}

// CJK languages keep the interface font for chord names; other languages use Lucida Grande.
ustring UI_chords::chordNameFontFamily()
{
    return isCjkLanguage() ? uiFontForLanguage() : ustring(u"Lucida Grande");
}

// Appends a clickable text area to the pane and returns it, so the caller can still adjust it, as
// addQualityButton does with its bounds. shiftY moves the area vertically, and base widens or
// narrows all four paddings together.
std::shared_ptr<UI_interface_area> UI_chords::addTextButton(UI_interface_layout& pane, Canvas_output* canvas,
                                                            std::int32_t command, const Canvas_fontspec& font,
                                                            const ustring& text, float shiftY, float base)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = true;
    area->m_draw_background = false;
    area->setSelectableAll(true);
    area->m_layout_align = 1;
    area->m_layout_vertalign = 3;
    area->m_uicmd = command;
    area->setManualScale(1.0f);
    area->setShift(0, shiftY);
    auto item = std::make_shared<UI_item_text>(canvas);
    item->setText(canvas, font, kChordTextColor, kChordTextColor, kChordTextColor, text);
    item->m_height_from_font = true;
    setBoxes(*item);
    // The clamp matters for negative bases: addQualityButton passes -1, which turns 5, 1, 7, 5
    // into 4, 0, 6, 4, and a base of -2 would otherwise make the top padding -1.
    item->setPaddings(std::max(0.0f, base + kTextButtonPadLeft), std::max(0.0f, base + kTextButtonPadTop),
                      std::max(0.0f, base + kTextButtonPadRight), std::max(0.0f, base + kTextButtonPadBottom));
    area->addItem(item);
    pane.m_areas.push_back(area);
    return area;
}

// Labels a button with the complete chord name on the given root, so the whole pane has to be
// rebuilt when m_quality_root changes. Whatever the length of the name, the button gets the given
// width, which keeps the columns aligned.
void UI_chords::addQualityButton(UI_interface_layout& pane, Canvas_output* canvas, std::int32_t root,
                                 std::int32_t option, std::int32_t command, float width)
{
    Canvas_fontspec font = m_text_font;
    font.m_font_family = chordNameFontFamily();
    font.m_font_size += kChordNameGrowth;
    TChord_diagram chord;
    chord.m_root = root;
    chord.m_options = option;
    flavorOfCommand(command, chord);
    ustring label;
    // The label is letter, accidental and suffix: root 1 starts with the letter and a flat sign,
    // root 2 with the letter alone. kCommandNone leaves the label empty.
    if (command != kCommandNone)
        label = ustring(1, noteNameLetter(root)) + rootAccidental(root) + buildChordSuffix(chord);
    auto area = addTextButton(pane, canvas, command, font, label, 0, -1);
    area->m_layout_align = 1;
    // The rows are computed first so that outerBounds has a measured height to return; only the
    // width is then replaced, with m_keep_bounds set before the new bounds are stored.
    area->computeRows();
    area->m_keep_bounds = true;
    UI_rect bounds = area->outerBounds(false);
    bounds.width = width;
    area->setBounds(canvas, bounds);
}

// Rebuilds the palette from nothing, so it may run again. The quality, grid and recent panes are
// left empty here, since their contents depend on the current chord, the library and the history.
void UI_chords::buildContents(const void*, Canvas_output* canvas)
{
    m_layout = UI_interface_layout();
    m_panes.clear();
    if (canvas)
        m_chord_layout.cacheTextMetrics(*canvas);
    m_release_deselect = 1;
    m_exclusive_select = false;
    // Code 2 is C natural, the root the quality buttons are named on until setCurrentChord
    // supplies another.
    m_quality_root = 2;
    m_layout.m_background_image = chordImage(canvas, u"Chordlib/chordlib_frame_background.png");
    auto backdrop = std::make_shared<UI_interface_area>(canvas);
    backdrop->m_draw_border = false;
    backdrop->m_border_pixel = false;
    backdrop->m_draw_background = false;
    backdrop->m_no_auto_scale = true;
    auto picture = std::make_shared<UI_item_image>(canvas);
    picture->setImage(chordImage(canvas, u"Chordlib/chordlib_background.png"));
    picture->m_selected_box_stroke = picture->m_selected_box_fill = false;
    picture->m_highlighted_box_stroke = picture->m_highlighted_box_fill = false;
    backdrop->addItem(picture);
    m_layout.addArea(backdrop);
    m_layout.m_fit_to_height = true;
    m_layout.m_fit_height_ratio = 1.0f;
    m_layout.m_spread = 0;
    m_layout.numberAreas(canvas);

    // The filler takes index 0, so none of the recorded pane indices can be 0. layout relies on
    // this when it skips a zero index.
    m_panes.push_back(filler());

    UI_interface_layout root = fixedPane(canvas, u"Chordlib/chordlibrary_root_background.png", 2, 1);
    Canvas_fontspec letters = m_text_font;
    letters.m_font_family = u"Times New Roman";
    letters.m_font_size += kRootLetterGrowth;
    Canvas_fontspec accidentals = m_music_font;
    accidentals.m_font_size += kRootAccidentalGrowth;
    root.addSpacer(canvas, kRootPaneTopGap);
    // The position of a letter in this string is also its offset from the first root or bass
    // command, so the order must match the command enumeration, whose seven values have to be
    // consecutive.
    const char16_t* const names = u"CDEFGAB";
    for (std::int32_t i = 0; i < 4; ++i)
        addTextButton(root, canvas, ENUM_UI_COMMAND_UCRC + i, letters, ustring(1, names[i]), 0, 0);
    root.addBreak();
    // Blank buttons with no command pad the second and third rows, so that each row of the pane
    // has four areas.
    addTextButton(root, canvas, kCommandNone, letters, u" ", 0, 0);
    for (std::int32_t i = 4; i < 7; ++i)
        addTextButton(root, canvas, ENUM_UI_COMMAND_UCRC + i, letters, ustring(1, names[i]), 0, 0);
    addTextButton(root, canvas, kCommandNone, letters, u" ", 0, 0);
    root.addBreak();
    addTextButton(root, canvas, kCommandNone, letters, u" ", 0, 0);
    addTextButton(root, canvas, ENUM_UI_COMMAND_UCFL, accidentals, u"@", 4, 0);
    addTextButton(root, canvas, ENUM_UI_COMMAND_UCSH, accidentals, u"#", 4, 0);
    addTextButton(root, canvas, kCommandNone, letters, u" ", 0, 0);
    root.numberAreas(canvas);
    // The index is taken just before the push, so it stays right if panes are added or moved
    // above. As built, root is 1, quality 2, extensions 3, grid 4, recent 5, tabs 6 and the last
    // filler 7.
    m_root_layout = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(root));

    m_quality_layout = std::uint32_t(m_panes.size());
    m_panes.push_back(fixedPane(canvas, u"Chordlib/chordlibrary_chord_background.png", 1, 1));

    UI_interface_layout extensions = fixedPane(canvas, u"Chordlib/chordlibrary_extension_background.png", 1, 1);
    Canvas_fontspec nameFont = m_text_font;
    nameFont.m_font_family = chordNameFontFamily();
    nameFont.m_font_size += kChordNameGrowth;
    extensions.addSpacer(canvas, kExtensionPaneTopGap);
    for (std::size_t row = 0; row < 3; ++row) {
        for (const Extension_button& button : kExtensionRows[row])
            if (button.text)
                addTextButton(extensions, canvas, button.command, nameFont, button.text, 0, 0);
        if (row < 2)
            extensions.addBreak();
    }
    extensions.addSpacer(canvas, kBassRowGap);
    addTextButton(extensions, canvas, kCommandNone, nameFont, translate(u"Bass: ", "ui-guis/ui_chords"), 0, 0);
    // Uses the same letter offsets as the root buttons, starting from the first bass command.
    for (std::int32_t i = 0; i < 7; ++i)
        addTextButton(extensions, canvas, ENUM_UI_COMMAND_UCBC + i, nameFont, ustring(1, names[i]), 0, 0);
    Canvas_fontspec bassAccidentals = m_music_font;
    bassAccidentals.m_font_size += kBassAccidentalGrowth;
    addTextButton(extensions, canvas, ENUM_UI_COMMAND_UCBL, bassAccidentals, u"@", 0, 0);
    addTextButton(extensions, canvas, ENUM_UI_COMMAND_UCBS, bassAccidentals, u"#", 0, 0);
    extensions.numberAreas(canvas);
    m_extension_layout = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(extensions));

    m_grid_layout = std::uint32_t(m_panes.size());
    m_panes.push_back(fixedPane(canvas, u"Chordlib/chordlibrary_diagram_background.png", 1, 1));

    UI_interface_layout recent = fixedPane(canvas, u"Chordlib/history_container.png", 1, 2);
    // Fixed mode because fillRecentPanel places every cell and both arrows itself. The pane starts
    // hidden, and layout shows it when its tab is chosen.
    recent.m_layout_mode = kLayoutFixed;
    recent.m_hidden = true;
    m_recent_layout = std::uint32_t(m_panes.size());
    m_panes.push_back(std::move(recent));

    UI_interface_layout tabs;
    tabs.m_align = 3;
    tabs.m_vertical_align = 2;
    tabs.m_has_width_limits = true;
    const Canvas_image_record* tab = chordImage(canvas, u"Chordlib/chordlib_browse_tab_off.png");
    tabs.m_min_width = tabs.m_max_width = tab ? tab->m_width : 0.0f;
    m_browse_tab_area = tabArea(canvas, kCommandTabBrowser, u"Chordlib/chordlib_browse_tab_off.png",
                                u"Chordlib/chordlib_browse_tab_on.png");
    tabs.addArea(m_browse_tab_area);
    tabs.addSpacer(canvas, 0);
    m_recent_tab_area = tabArea(canvas, kCommandTabRecent, u"Chordlib/chordlib_recent_tab_off.png",
                                u"Chordlib/chordlib_recent_tab_on.png");
    tabs.addArea(m_recent_tab_area);
    m_panes.push_back(std::move(tabs));

    m_panes.push_back(filler());

    m_track_hover = true;
    // Both calls walk over what was just built, so they come after the last pane has been added.
    rebuildTooltips(canvas, true);
    updateSelectionMarks();
}

// Empties a pane that is about to be refilled. The pressed, focus and hover members are raw
// pointers that do not keep an area alive, so those pointing into the pane are cleared first; the
// membership tests need the area list still intact.
void UI_chords::forgetAreasOf(UI_interface_layout& pane)
{
    // Press and focus are dropped together even if only one of them lies in this pane. A focus
    // object that is not an area casts to null.
    if (contains(pane, m_pressed_area) || contains(pane, dynamic_cast<UI_interface_area*>(m_focus_area))) {
        m_pressed_area = nullptr;
        m_focus_area = nullptr;
    }
    if (contains(pane, m_hover_area))
        m_hover_area = nullptr;
    pane.m_areas.clear();
}

// Builds one chord cell for the grid or the recent tab. showName draws the chord's text, and
// withPart hands over m_chord_part, which carries the tuning maps set by updateInstrumentLibrary.
std::shared_ptr<UI_interface_area> UI_chords::makeChordCell(Canvas_output* canvas, const Core_packet& packet,
                                                            std::int32_t command, bool showName, bool withPart)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_border = false;
    area->m_border_pixel = true;
    area->m_draw_background = false;
    area->m_uicmd = command;
    area->m_layout_vertalign = 3;
    area->setSelectableAll(false);
    auto item = std::make_shared<UI_item_score_obj>(canvas, kCellStaffSpace);
    setBoxes(*item);
    auto object = std::make_unique<Score_obj_chordsym>();
    object->m_show_text = showName;
    item->setScoreObject(&m_chord_layout, std::move(object));
    if (withPart)
        item->setPart(m_chord_part);
    // Measuring comes last because it works with the score object, layout and part that were set
    // on the item above.
    item->measureObject(canvas, packet);
    area->addItem(item);
    return area;
}

// Refills the grid with one page of entries, starting at m_page_start, in two rows. It marks the
// current chord as it goes, because new cells start without the old selection.
void UI_chords::fillLibraryGrid(Canvas_output* canvas)
{
    if (m_grid_layout >= m_panes.size())
        return;
    UI_interface_layout& grid = m_panes[m_grid_layout];
    forgetAreasOf(grid);
    // Left empty when no diagram is shown, since the cells are then compared as whole chords and
    // not by notes.
    const std::vector<Score_note_item> current =
        m_show_diagram ? sortedNotes(chordPacket(m_current_chord)) : std::vector<Score_note_item>();
    // The row break comes after this many cells. With 8 per page, cells 0 to 3 form the first row
    // and 4 to 7 the second; with 7, the split is 3 and 4.
    const std::uint32_t half = m_cells_per_page / 2;
    std::uint32_t made = 0;
    // The packets are a linked list, so the start of the page is reached by stepping. From then on
    // node and i must advance together to keep packet and entry paired.
    const Core_packet_node* node = m_entry_packets.firstNode();
    for (std::uint32_t i = 0; i < m_page_start && node != m_entry_packets.endNode(); ++i)
        node = node->m_next;
    for (std::uint32_t i = m_page_start;
         i < m_entries.size() && node != m_entry_packets.endNode() && made < m_cells_per_page;
         ++i, node = node->m_next) {
        // An entry without strings, such as the plain chord at index 0, shows its name and gets
        // the action that turns diagrams off. Cells with a diagram leave the name out.
        const bool withDiagram = !m_entries[i].m_diagram_strings.empty();
        auto cell =
            makeChordCell(canvas, node->m_packet, withDiagram ? kChordActionWithDiagram : kChordActionWithoutDiagram,
                          !withDiagram, true);
        cell->setPaddings(5, 8, 5, 0);
        if (made >= half)
            cell->setShift(0, 8);
        TChord_diagram entry;
        readChordSymbol(entry, node->m_packet, m_tab_tuning);
        // With diagrams on, the match is by notes, so a fingering is found even if other chord
        // fields differ. Otherwise the whole chord must be equal, and m_match_current can suppress
        // the mark, as it does after clearDiagramChoice.
        if (m_show_diagram) {
            const std::vector<Score_note_item> notes = sortedNotes(node->m_packet);
            if (!current.empty() && !notes.empty() && sameChordNotes(current, notes))
                cell->selectAll();
        } else if (m_match_current && entry == m_current_chord) {
            cell->selectAll();
        }
        grid.m_areas.push_back(cell);
        ++made;
        if (made == half)
            grid.addBreak();
    }
    grid.numberAreas(canvas);
    requestLayout();
}

// Rebuilds all quality buttons, because their labels name the chord on m_quality_root. The
// selected button is remembered by index, which stays meaningful because the rows are always
// rebuilt in the same order.
void UI_chords::fillQualityPanel(Canvas_output* canvas)
{
    if (m_quality_layout >= m_panes.size())
        return;
    UI_interface_layout& pane = m_panes[m_quality_layout];
    // Starting at the size means none was found. This has to be read before forgetAreasOf empties
    // the pane.
    std::size_t selectedAt = pane.m_areas.size();
    for (std::size_t i = 0; i < pane.m_areas.size(); ++i) {
        if (pane.m_areas[i]->isSelected()) {
            selectedAt = i;
            break;
        }
    }
    forgetAreasOf(pane);
    pane.addSpacer(canvas, kQualityPaneTopGap);
    for (std::size_t row = 0; row < 4; ++row) {
        // An unselectable blank label indents each row. It counts as an area too, so it shifts the
        // indices that selectedAt refers to.
        auto label = addTextButton(pane, canvas, kCommandNone, m_text_font, u"    ", 0, 0);
        label->setSelectableAll(false);
        for (const Quality& quality : kQualityRows[row])
            if (quality.command != 0)
                addQualityButton(pane, canvas, m_quality_root, quality.option, quality.command, kQualityButtonWidth);
        if (row < 3)
            pane.addBreak();
    }
    pane.numberAreas(canvas);
    requestLayout();
    if (selectedAt < pane.m_areas.size())
        pane.m_areas[selectedAt]->selectAll();
    reapplySelectedCommands();
}

// Lays out the used chords from left to right and top to bottom, splitting them into pages, then
// adds the two arrows. All pages are placed over one another in the same frame, and showRecentPage
// hides all but one. It needs the pane's final frame, so layout calls it after the base class has
// run.
void UI_chords::fillRecentPanel(Canvas_output* canvas)
{
    if (m_recent_layout >= m_panes.size())
        return;
    UI_interface_layout& pane = m_panes[m_recent_layout];
    forgetAreasOf(pane);
    // The keys are addresses of areas just released. A new cell could be given the same address,
    // so old keys must not remain.
    m_recent_cells.clear();
    // Each element is the index in pane.m_areas of the first cell on a page; the first page begins
    // at 0.
    m_recent_page_starts = {0};
    const UI_rect frame = pane.m_frame;
    const float startColumn = frame.x + kRecentInsetLeft;
    const float topRow = frame.y + frame.height - kRecentInsetTop;
    // A negative frame width counts as 0. With x 0, y 0, width 300 and height 100, cells start at
    // column 10, the top row is at 93 and the right limit is 240.
    const float rightLimit = frame.width < 0 ? frame.x - kRecentArrowRoom : frame.x + frame.width - kRecentArrowRoom;
    float column = startColumn, rowTop = topRow, rowHeight = 0;
    // The history is a map, so chords appear in Chord_record_less order and not by use count.
    for (const auto& [chord, count] : m_chord_history) {
        auto cell = makeChordCell(canvas, chordPacket(chord), kCommandFromRecent, true, false);
        cell->setPaddings(kRecentCellPadSide, 0, kRecentCellPadSide, kRecentCellPadBottom);
        cell->computeBounds(canvas);
        const UI_rect outer = cell->outerBounds(false);
        // With a right limit of 240, cells 80 wide start at 10 and 90; the third would end at 250
        // and so begins a new row.
        if (column + outer.width > rightLimit) {
            rowTop -= rowHeight;
            column = startColumn;
            rowHeight = 0;
            // Vertical positions decrease down the pane. With a top row of 93 and cells 40 high,
            // the second row starts at 53 and fits; the third starts at 13 and would end at -27,
            // below a frame at 0, so it opens a new page at the top. With two cells a row, that
            // page starts at index 4.
            if (frame.y > rowTop - outer.height) {
                m_recent_page_starts.push_back(std::int32_t(pane.m_areas.size()));
                rowTop = topRow;
            }
        }
        // Positions refer to the lower edge, hence the subtraction of the height. This hangs cells
        // of different heights from the same top line.
        cell->setPosition(column, rowTop - outer.height);
        cell->layout(canvas);
        if (m_recent_chosen && chord == m_current_chord)
            cell->selectAll();
        pane.m_areas.push_back(cell);
        m_recent_cells[cell.get()] = chord;
        rowHeight = std::max(rowHeight, outer.height);
        column += outer.width;
    }
    // Puts an arrow against the right edge of the frame, in the room the cells left free. y counts
    // in image heights, so the next arrow at 1 sits directly above the previous arrow at 0.
    const auto arrow = [&](std::int32_t command, const char16_t* name, bool selectable, float y) {
        auto area = std::make_shared<UI_interface_area>(canvas);
        area->m_draw_border = false;
        area->m_border_pixel = false;
        area->m_draw_background = false;
        area->m_uicmd = command;
        auto item = std::make_shared<UI_item_image>(canvas);
        const Canvas_image_record* image = chordImage(canvas, name);
        item->setImage(image);
        // The selected image is the same as the normal one and the box is off, so selecting the
        // arrow does not change how it looks.
        if (selectable) {
            item->setSelectedImage(image);
            item->m_selected_box_stroke = item->m_selected_box_fill = false;
        }
        area->addItem(item);
        area->computeBounds(canvas);
        const float w = image ? image->m_width : 0.0f;
        const float h = image ? image->m_height : 0.0f;
        area->setPosition(frame.x + frame.width - w, frame.y + y * h);
        area->layout(canvas);
        if (selectable)
            area->setSelectableAll(true);
        pane.addArea(area);
        return area;
    };
    // The arrows are added after all the cells, so the indices in m_recent_page_starts still point
    // at the right cells.
    m_recent_next_area = arrow(kCommandRecentNext, u"Chordlib/nav_arrow_fwd.png", true, 1);
    m_recent_prev_area = arrow(kCommandRecentPrev, u"Chordlib/nav_arrow_back.png", false, 0);
    pane.numberAreas(canvas);
    // Passing the current page keeps the user's place after a refill; if the history now needs
    // fewer pages, showRecentPage goes back to the first.
    showRecentPage(m_recent_page);
}

// Shows one page by hiding the cells of the others, without moving or rebuilding any. A page
// number beyond the end becomes 0.
void UI_chords::showRecentPage(std::uint32_t page)
{
    if (m_recent_layout >= m_panes.size())
        return;
    const std::uint32_t pages = std::uint32_t(std::max<std::size_t>(m_recent_page_starts.size(), 1));
    if (page >= pages)
        page = 0;
    m_recent_page = page;
    const std::int32_t first = m_recent_page_starts.empty() ? 0 : m_recent_page_starts[page];
    // A page ends just before the next one starts. With starts 0, 4 and 7, page 1 covers 4 to 6,
    // and page 2 runs from 7 with no upper bound.
    const std::int32_t last = page + 1 < m_recent_page_starts.size() ? m_recent_page_starts[page + 1] - 1 : INT32_MAX;
    UI_interface_layout& pane = m_panes[m_recent_layout];
    for (std::size_t i = 0; i < pane.m_areas.size(); ++i) {
        UI_interface_area& area = *pane.m_areas[i];
        // The arrows lie behind the last cell in the list, so the index test would hide them on
        // every page but the last.
        if (&area == m_recent_next_area.get() || &area == m_recent_prev_area.get())
            continue;
        const bool hide = std::int32_t(i) < first || std::int32_t(i) > last;
        // Only areas whose visibility changes are invalidated, which avoids needless redrawing.
        if (area.m_hidden != hide) {
            area.m_hidden = hide;
            area.setInvalidatedWithMargin(0, true);
        }
    }
    flushAreaInvalidations();
}

// Lists the grid's areas without the row break, so that a position in the result plus m_page_start
// is an index into m_entries. Counting the break would put every cell of the second row off by
// one.
std::vector<UI_interface_area*> UI_chords::gridCells() const
{
    std::vector<UI_interface_area*> cells;
    if (m_grid_layout < m_panes.size())
        for (const auto& area : m_panes[m_grid_layout].m_areas)
            if (!area->isBreak())
                cells.push_back(area.get());
    return cells;
}

// Brings the marks in line with the selection members without rebuilding any cells, so a click can
// use it at once.
void UI_chords::updateSelectionMarks()
{
    const std::vector<UI_interface_area*> cells = gridCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // m_selected_entry counts over all entries while i counts on the page: with a page start
        // of 8, entry 10 is cell 2. With diagrams off, no grid cell is marked here.
        if (m_show_diagram && i == m_selected_entry - std::min(m_selected_entry, m_page_start))
            cells[i]->selectAll();
        else
            cells[i]->deselectAll();
        cells[i]->setInvalidatedWithMargin(0, true);
    }
    if (m_shown_tab == 1 && m_recent_layout < m_panes.size()) {
        for (const auto& area : m_panes[m_recent_layout].m_areas) {
            if (m_recent_chosen && m_recent_cells[area.get()] == m_current_chord)
                area->selectAll();
            else
                area->deselectAll();
        }
    }
    flushAreaInvalidations();
}

// Looks up the diagrams for a chord and fills both entry lists. The result is kept until the chord
// changes or m_reload_requested is set, so repeated area updates do not search the library again
// or lose the selection.
void UI_chords::loadLibraryEntries(const TChord_diagram& chord, const Score_tab_tuning&)
{
    if (chord == m_lookup_chord && !m_reload_requested && !m_entries.empty())
        return;
    m_lookup_chord = chord;
    m_page_start = 0;
    m_entries.clear();
    m_entry_packets.clear();
    m_selected_entry = 0;
    m_reload_requested = false;
    // Entry 0 is the current chord without its diagram, so the lists are never empty after a load
    // and the grid offers a cell for the bare symbol even if the library has nothing.
    TChord_diagram plain = m_current_chord;
    plain.m_diagram_strings.clear();
    m_entries.push_back(plain);
    m_entry_packets.pushBack(chordPacket(plain));
    std::vector<TChord_diagram> diagrams;
    // Kind 0 searches guitar diagrams and kind 1 ukulele diagrams, as set by
    // updateInstrumentLibrary.
    if (m_library_kind == 0)
        findGuitarDiagrams(chord, diagrams);
    else if (m_library_kind == 1)
        findUkuleleDiagrams(chord, diagrams);
    for (const TChord_diagram& diagram : diagrams) {
        m_entries.push_back(diagram);
        Core_packet packet = chordPacket(diagram);
        // Marks the packet as having a diagram; the plain packet at index 0 does not get this
        // property here.
        packet.setBool(PROP_SHOW_DIAGRAM, true);
        m_entry_packets.pushBack(packet);
    }
}

// Brings entries, selection and panes up to date, in that order. Loading may set m_selected_entry
// back to 0, so the search for the current diagram has to follow it, and the cells are built last.
void UI_chords::updateAreas(Canvas_output* canvas)
{
    loadLibraryEntries(m_current_chord, m_tab_tuning);
    if (m_show_diagram) {
        const std::vector<Score_note_item> current = sortedNotes(chordPacket(m_current_chord));
        // i counts along with the list, so the position of the matching packet is also its index
        // in m_entries. The first match wins; without one, m_selected_entry stays as it was.
        std::uint32_t i = 0;
        for (const Core_packet_node* node = m_entry_packets.firstNode(); node != m_entry_packets.endNode();
             node = node->m_next, ++i) {
            const std::vector<Score_note_item> notes = sortedNotes(node->m_packet);
            if (!notes.empty() && sameChordNotes(current, notes)) {
                m_selected_entry = i;
                break;
            }
        }
    }
    // While the palette is hidden, entries and selection are still updated, but no areas are
    // built.
    if (!m_hidden) {
        fillLibraryGrid(canvas);
        fillQualityPanel(canvas);
        if (m_shown_tab == 1)
            fillRecentPanel(canvas);
    }
    invalidate();
}

// Turns m_shown_tab into visible panes before the base class lays them out, since the hidden flags
// must be set by then.
void UI_chords::layout(Canvas_output* canvas)
{
    if (m_shown_tab == 0 || m_shown_tab == 1) {
        const bool browse = m_shown_tab == 0;
        if (m_browse_tab_area && m_recent_tab_area) {
            if (browse) {
                m_browse_tab_area->selectAll();
                m_recent_tab_area->deselectAll();
            } else {
                m_recent_tab_area->selectAll();
                m_browse_tab_area->deselectAll();
            }
        }
        // These four panes form the browse tab; the recent pane below gets the opposite flag, so
        // the two sets are never shown together.
        for (const std::uint32_t index : {m_grid_layout, m_root_layout, m_quality_layout, m_extension_layout})
            if (index < m_panes.size() && index != 0)
                m_panes[index].m_hidden = !browse;
        if (m_recent_layout < m_panes.size() && m_recent_layout != 0)
            m_panes[m_recent_layout].m_hidden = browse;
    }
    UI_interface::layout(canvas);
    // The recent cells are placed by hand from the pane's frame, which is read only after the base
    // layout has run.
    if (m_shown_tab == 1)
        fillRecentPanel(canvas);
}

void UI_chords::setFrame(float x, float y, float width, float height)
{
    UI_interface::setFrame(x, y, width, height);
    // The contents are asked for again on every new frame, even if the size has not changed.
    requestAreaUpdate();
    invalidate();
}

// Lets the base class find the pressed area, then acts on its command. Chord cells and page arrows
// return early; anything else goes on to the tab test at the end.
void UI_chords::onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode)
{
    UI_interface::onPointerDown(x, y, clicks, mode);
    UI_interface_area* area = m_pressed_area;
    const std::int32_t command = area ? area->m_uicmd : kCommandNone;
    const std::uint32_t pages = std::uint32_t(std::max<std::size_t>(m_recent_page_starts.size(), 1));
    switch (command) {
    case kCommandRecentNext:
        // Paging wraps around: with 3 pages, next on page 2 shows page 0, and previous on page 0
        // shows page 2.
        showRecentPage(m_recent_page + 1 >= pages ? 0 : m_recent_page + 1);
        return;
    case kCommandRecentPrev:
        showRecentPage(m_recent_page == 0 ? pages - 1 : m_recent_page - 1);
        return;
    case kChordActionWithDiagram: {
        m_match_current = true;
        const std::vector<UI_interface_area*> cells = gridCells();
        const auto at = std::find(cells.begin(), cells.end(), area);
        // Turns the cell's place on the page into an index into m_entries, so it also holds for
        // pages that do not start at 0.
        const std::uint32_t position = std::uint32_t(at - cells.begin()) + m_page_start;
        // A second click on the selected diagram switches it off, and a third switches it on
        // again; the entry itself stays selected. A click on another cell selects it with its
        // diagram shown.
        if (position == m_selected_entry) {
            m_show_diagram = !m_show_diagram;
        } else {
            m_show_diagram = true;
            m_selected_entry = position;
        }
        updateSelectionMarks();
        requestApplyToState();
        return;
    }
    case kChordActionWithoutDiagram:
        // m_selected_entry is left alone. applyToState sees the flag and removes the strings from
        // whichever entry is selected, so the bare chord is still what gets written.
        m_show_diagram = false;
        m_match_current = true;
        updateSelectionMarks();
        requestApplyToState();
        return;
    case kCommandFromRecent:
        m_recent_chosen = true;
        // The chord is copied out of the map because the next refill clears m_recent_cells;
        // applyToState reads this copy.
        m_recent_chord = m_recent_cells[area];
        requestApplyToState();
        return;
    default:
        break;
    }
    // The tabs are found by position and not by command. The tab change only sets m_shown_tab and
    // asks for a layout, which then switches the panes.
    if (m_browse_tab_area && m_browse_tab_area->hitTest(x, y, nullptr)) {
        if (m_shown_tab != 0) {
            m_shown_tab = 0;
            requestLayout();
        }
    } else if (m_recent_tab_area && m_recent_tab_area->hitTest(x, y, nullptr)) {
        if (m_shown_tab != 1) {
            m_shown_tab = 1;
            requestLayout();
        }
    }
}

void UI_chords::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
}

// Writes the user's choice into the entry state. The visible tab decides the source: the selected
// library entry for browse, or the last recent chord clicked.
void UI_chords::applyToState(UI_state* state, UI_preferences*)
{
    if (state == nullptr)
        return;
    if (m_shown_tab == 0) {
        // The index is checked because the entries may not have been loaded yet; the diagram flag
        // below is written in either case.
        if (m_selected_entry < m_entries.size()) {
            TChord_diagram chosen = m_entries[m_selected_entry];
            if (!m_show_diagram)
                chosen.m_diagram_strings.clear();
            state->entry().setChord(chosen);
        }
        state->entry().setChordDiagramsFromLibrary(m_show_diagram);
    } else if (m_shown_tab == 1) {
        // Every root the enumeration holds is written, C flat (1) included.
        if (m_recent_chord.m_root >= kLowestRoot && m_recent_chord.m_root <= kHighestRoot)
            state->entry().setChord(m_recent_chord);
    }
}

// Rebuilds the history by counting how often each chord is used: three uses of one chord give a
// single entry with count 3. The area update is requested only if something changed, so it can be
// called often.
void UI_chords::syncFromState(UI_state* state)
{
    if (state == nullptr)
        return;
    std::map<TChord_diagram, std::int32_t, Chord_record_less> history;
    for (const UI_used_chord& used : state->entry().usedChords())
        ++history[used.m_chord];
    // The serial alone is not enough, so the contents are compared as well. The size test must
    // come before std::equal, which reads as many elements from the second range as the first one
    // has.
    if (state->chordHistorySerial() == m_history_serial && history.size() == m_chord_history.size() &&
        std::equal(history.begin(), history.end(), m_chord_history.begin(),
                   [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
        return;
    m_chord_history = std::move(history);
    m_history_serial = state->chordHistorySerial();
    requestAreaUpdate();
}

void UI_chords::onOkClick(UI_interface_area*, float, float)
{
    requestCommand(kCommandControlOk);
}

// Makes the chord in the packet the current one, selects the buttons that describe it and renames
// the quality buttons on its root. A chord equal to the current one ends the call early.
void UI_chords::setCurrentChord(const Core_packet& packet, Score_tab_tuning tuning)
{
    // Set before the early return, so that after clearDiagramChoice even the same chord can be
    // marked in the grid again.
    m_match_current = true;
    TChord_diagram chord;
    readChordSymbol(chord, packet, tuning);
    if (chord == m_current_chord)
        return;
    std::vector<std::int32_t> commands;
    // Translates the chord into palette commands, which lets the root, quality, extension and bass
    // buttons be selected in one step.
    chordToActions(commands, chord);
    applySelectedCommands(commands);
    m_quality_root = chord.m_root;
    m_current_chord = chord;
    m_tab_tuning = tuning;
    bool show = false;
    // The diagram counts as shown only if the property is present, is read with result 0 and is
    // true; a packet without it turns diagrams off.
    m_show_diagram = packet.hasProperty(PROP_SHOW_DIAGRAM) && packet.getBool(PROP_SHOW_DIAGRAM, show) == 0 && show;
    updateSelectionMarks();
    requestAreaUpdate();
}

// Takes over the part's tuning maps for the diagram cells and picks the library that fits the
// selected instrument. Without a part, the earlier maps stay in use.
void UI_chords::updateInstrumentLibrary(const Score_part* part, const UI_state& state)
{
    if (part)
        m_chord_part.maps().guitartuning_maps = part->maps().guitartuning_maps;
    UI_instrument_entry entry;
    std::uint32_t id = state.selection().instrumentId();
    // The id from the instrument list takes precedence over the selection's own id, unless the
    // lookup fails or the entry's id is 0.
    if (UI_instrument_list::findOrDefault(state.selection().playlink(), state.selection().instrumentId(), entry))
        id = entry.m_instrument_id != 0 ? entry.m_instrument_id : id;
    const std::int32_t kind = id == kUkuleleInstrument ? 1 : 0;
    if (kind != m_library_kind) {
        m_library_kind = kind;
        // The chord has not changed, so without this flag loadLibraryEntries would keep the
        // diagrams of the previous instrument.
        m_reload_requested = true;
        requestAreaUpdate();
    }
}

// Removes the button selection and the diagram marks but keeps m_current_chord. Clearing
// m_match_current stops the next grid refill from marking that chord again.
void UI_chords::clearDiagramChoice()
{
    m_show_diagram = false;
    m_match_current = false;
    applySelectedCommands({});
    updateSelectionMarks();
}
