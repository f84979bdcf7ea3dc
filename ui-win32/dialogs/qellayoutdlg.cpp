/*
 * Edits the layout settings of one view of a score on four tab pages. QelLayoutDlg::load copies
 * the view's control packet into page fields, each page's fill and fieldsToControls show them, and
 * on OK controlsToFields reads them back. wantedControl then turns the fields into a packet again,
 * and apply hands it to the document with the text styles of the fonts page. The fonts page works
 * directly on its own list of style packets instead of fields. Lengths are points in the packet
 * and inches on the page tab, with 72 points to the inch.
 */
#include "ui-win32/dialogs/qellayoutdlg.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_fonts.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "score/model/score_model.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_page_sizes.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace win = platform::window;

namespace {

ustring trLayout(ustring_view text)
{
    return translate(text, "ui-win32/dialogs/qellayoutdlg");
}

// The text is the English source for trLayout, and the code becomes the item's data, which is what
// readChoice returns.
struct Layout_choice {
    const char16_t* text;
    std::int32_t code;
};

struct Paper_choice {
    const char16_t* text;
    std::int32_t code;
};
// Custom is an entry like the others, so a size that matches no named paper still has a row to
// select.
constexpr Paper_choice kPapers[] = {{u"A3", kPageSizeA3},           {u"A4", kPageSizeA4},
                                    {u"US Legal", kPageSizeLegal},  {u"US Letter", kPageSizeLetter},
                                    {u"Tabloid", kPageSizeTabloid}, {u"Custom", kPageSizeCustom}};

// These numbers are only suggestions: the boxes also take typed values, which showNumber displays
// as plain text.
constexpr double kFirstPageMargins[] = {0.10, 0.25, 0.50, 0.75, 1.00, 1.50, 2.00, 2.50, 3.00};
constexpr double kNotationSizes[] = {3.0, 3.5, 4.0, 4.5, 5.0, 6.0, 7.0};
constexpr double kSpacings[] = {0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
constexpr Layout_choice kStyles[] = {{u"Standard", 2}, {u"Jazz", 3}};
constexpr Layout_choice kMeasureNumbers[] = {{u"None", 1}, {u"Each system", 4}, {u"Each measure", 2}};
constexpr Layout_choice kTitles[] = {{u"None", 1}, {u"Part name", 2}, {u"Part abbreviation", 3}};
constexpr Layout_choice kChordSummaries[] = {{u"Don't show", 1}, {u"Bottom of first page", 3}};
constexpr Layout_choice kSystemBreaks[] = {{u"Don't Show", 1}, {u"Show", 2}};
constexpr Layout_choice kChordTranspositions[] = {{u"With instrument", 1}, {u"No transposition", 2}};

template <std::size_t N>
void fillChoices(Dialog& page, std::int32_t id, const Layout_choice (&table)[N])
{
    // The box is cleared first, so filling it again does not double the entries. A page without
    // this control is left alone.
    if (auto* combo = page.controlAs<Combo_control>(id)) {
        combo->clear();
        for (const Layout_choice& choice : table)
            combo->addItem(trLayout(choice.text), choice.code);
    }
}

template <std::size_t N>
void fillNumbers(Dialog& page, std::int32_t id, const double (&values)[N], int decimals)
{
    if (auto* combo = page.controlAs<Combo_control>(id)) {
        combo->clear();
        for (double value : values)
            combo->addItem(formatDecimals(value, decimals), std::lround(value * std::pow(10.0, decimals)));
    }
}

// A number field through the combo box's text.
void showNumber(Dialog& page, std::int32_t id, double value, int decimals)
{
    auto* combo = page.controlAs<Combo_control>(id);
    if (combo == nullptr)
        return;
    // The value is compared in its formatted form, which avoids comparing floating-point numbers.
    // With two decimals 0.25 finds the item "0.25", while 0.3 becomes "0.30", finds none of the
    // margin entries and is shown as free text.
    const ustring text = formatDecimals(value, decimals);
    for (std::int32_t i = 0; i < combo->count(); ++i) {
        if (combo->item(i)->text == text) {
            combo->setSelection(i);
            return;
        }
    }
    // Dropping the selection keeps a listed item from counting as chosen while another number is
    // displayed.
    combo->setSelection(-1);
    combo->setText(text);
}

bool readChoice(Dialog& page, std::int32_t id, std::int32_t& field)
{
    auto* combo = page.controlAs<Combo_control>(id);
    // On failure the field keeps its value, and the callers rely on that when they stop halfway.
    if (combo == nullptr || combo->selection() < 0)
        return false;
    field = std::int32_t(combo->selectedData());
    return true;
}

// A typed or chosen whole number: the item's value, else the typed text.
bool readWholeChoice(Dialog& page, std::int32_t id, std::int32_t& field)
{
    auto* combo = page.controlAs<Combo_control>(id);
    if (combo == nullptr)
        return false;
    // With no item selected, a typed "7" gives 7 and a text that is no number gives 0. It fails
    // only when the control does not exist.
    field = combo->selection() >= 0 ? std::int32_t(combo->selectedData()) : readWholeNumber(combo->text());
    return true;
}

void showWholeChoice(Dialog& page, std::int32_t id, std::int32_t value)
{
    auto* combo = page.controlAs<Combo_control>(id);
    if (combo == nullptr)
        return;
    combo->selectData(value);
    // A number outside the list, such as 7 measures where the list ends at 5, is put in as text,
    // which readWholeChoice can read back.
    if (combo->selection() < 0)
        combo->setText(formatWideString(u"%d", value));
}

// The text as a number; false when it does not begin with one.
bool parseNumber(const ustring& text, double& out)
{
    const std::string utf8 = toUtf8(text);
    char* end = nullptr;
    // strtod skips leading blanks and stops at the first character that does not fit, so "8.5 in"
    // gives 8.5. An end pointer still at the start means nothing was read, and out is then left
    // unchanged.
    const double value = std::strtod(utf8.c_str(), &end);
    if (end == utf8.c_str())
        return false;
    out = value;
    return true;
}

bool readEdit(Dialog& page, std::int32_t id, float& field)
{
    // The field is written only after the text has parsed, so an empty or wrong text keeps the
    // last good number.
    if (page.control(id) == nullptr)
        return false;
    double value = 0;
    if (!parseNumber(page.itemText(id), value))
        return false;
    field = float(value);
    return true;
}

void showInches(Dialog& page, std::int32_t id, float inches)
{
    // Six significant digits are shown: 612 points are 8.5 inches and read "8.5", but 600 points
    // read "8.33333". Read back, that is about 599.9998 points, a difference wantedControl must
    // tolerate.
    page.setItemText(id, formatWideString(u"%.*g", 6, double(inches)));
}

float getFloatOr(const Core_packet& packet, std::int32_t id, float fallback)
{
    // The fallback is put in first, so it stands when the packet has no such property. The
    // unsigned and bool versions work the same way.
    float value = fallback;
    packet.getFloat(id, value);
    return value;
}

std::int32_t getEnumOr(const Core_packet& packet, std::int32_t id, std::int32_t fallback)
{
    std::uint16_t code = 0;
    // Here the status decides, because the code is read into a 16-bit variable and a fallback may
    // be wider than that.
    return packet.getEnumCode(id, code) == kPacketOk ? code : fallback;
}

std::uint32_t getUIntOr(const Core_packet& packet, std::int32_t id, std::uint32_t fallback)
{
    std::uint32_t value = fallback;
    packet.getUInt32(id, value);
    return value;
}

bool getBoolOr(const Core_packet& packet, std::int32_t id, bool fallback)
{
    bool value = fallback;
    packet.getBool(id, value);
    return value;
}

std::int32_t styleIdOf(const Core_packet& packet)
{
    std::uint16_t code = 1;
    // A packet without a style id counts as style 1. The code is set again after a failed read, so
    // it does not depend on what that read left behind.
    if (packet.getEnumCode(PROP_STYLE_ID, code) != kPacketOk)
        code = 1;
    return code;
}

// The properties the page shows, each as the later packet has it.
void copyFontProperties(const Core_packet& from, Core_packet& to)
{
    // Properties the source lacks are not touched in the target. Calling this for several packets
    // in turn therefore layers them, with the last one that has a property deciding it.
    ustring text;
    if (from.getString(PROP_FONT_FAMILY, text) == kPacketOk)
        to.setString(PROP_FONT_FAMILY, text);
    if (from.getString(PROP_FONT_VARIANT, text) == kPacketOk)
        to.setString(PROP_FONT_VARIANT, text);
    float size = 0;
    if (from.getFloat(PROP_FONT_SIZE, size) == kPacketOk)
        to.setFloat(PROP_FONT_SIZE, size);
}

char16_t lowerAscii(char16_t c)
{
    // Only A to Z are folded, so letters outside ASCII must match exactly.
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool beginsWithNoCase(const ustring& text, const ustring& prefix)
{
    // An empty prefix fits every text, so searching for one finds the first item of a filled box.
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(prefix[i]))
            return false;
    return true;
}

std::int32_t firstBeginningWith(const Combo_control& combo, const ustring& prefix)
{
    // The earliest hit wins. In a sorted family list "Arial" comes before "Arial Black", so the
    // exact name is found first.
    for (std::int32_t i = 0; i < combo.count(); ++i)
        if (beginsWithNoCase(combo.item(i)->text, prefix))
            return i;
    return -1;
}

}  // namespace

ustring formatDecimals(double value, int decimals)
{
    // With no decimals the value is rounded to a whole number, halves away from zero: 2.5 gives
    // "3".
    if (decimals <= 0)
        return formatWideString(u"%d", int(std::lround(value)));
    // The doubled percent sign builds a format in two steps: two decimals give "%.2f", which turns
    // 0.5 into "0.50".
    const ustring format = formatWideString(u"%%.%df", decimals);
    return formatWideString(format.c_str(), value);
}

double readDecimals(ustring_view text, int decimals)
{
    double value = 0;
    if (!parseNumber(ustring(text), value))
        value = 0;
    // Rounding is done by formatting the number and parsing the result, so what is stored equals
    // what the box would show. With one decimal, "1.26" becomes "1.3" and then 1.3. A text that is
    // no number gives 0.
    double rounded = value;
    parseNumber(formatDecimals(value, decimals), rounded);
    return rounded;
}

std::int32_t readWholeNumber(ustring_view text)
{
    const std::string utf8 = toUtf8(ustring(text));
    char* end = nullptr;
    const long value = std::strtol(utf8.c_str(), &end, 10);
    if (end == utf8.c_str())
        return 0;
    // Trailing characters are ignored, so "12x" gives 12. strtol stops at the limits of long when
    // a number is too big, and the clamp brings the result into a range that surely fits 32 bits:
    // "5000000" gives 1000000.
    return std::int32_t(std::clamp<long>(value, -1000000, 1000000));
}

// ---- Page

QelLayoutPageDlg::QelLayoutPageDlg() : QelDialogImpl(kLayoutPageTemplate) {}

void QelLayoutPageDlg::fill()
{
    // The entries must exist before fieldsToControls runs, because it selects among them.
    fillNumbers(*this, kLayoutFirstPageMargin, kFirstPageMargins, 2);
    if (auto* paper = controlAs<Combo_control>(kLayoutPaper)) {
        paper->clear();
        for (const Paper_choice& choice : kPapers)
            paper->addItem(trLayout(choice.text), choice.code);
    }
}

void QelLayoutPageDlg::fieldsToControls()
{
    // While this flag is set, onCommand ignores changes of the width and height boxes. Otherwise
    // writing the new width could start sizeEdited while the height box still holds the old text.
    m_showing = true;
    showNumber(*this, kLayoutFirstPageMargin, m_first_page, 2);
    const std::pair<std::int32_t, float> edits[] = {{kLayoutTopMargin, m_top},   {kLayoutBottomMargin, m_bottom},
                                                    {kLayoutLeftMargin, m_left}, {kLayoutRightMargin, m_right},
                                                    {kLayoutWidth, m_width},     {kLayoutHeight, m_height}};
    for (const auto& [id, value] : edits)
        showInches(*this, id, value);
    if (auto* paper = controlAs<Combo_control>(kLayoutPaper))
        paper->selectData(m_paper);
    // An orientation that is neither portrait nor landscape leaves both buttons unchecked.
    if (auto* portrait = controlAs<Button_control>(kLayoutPortrait))
        portrait->setCheckState(m_orientation == kPagePortrait ? kChecked : kUnchecked);
    if (auto* landscape = controlAs<Button_control>(kLayoutLandscape))
        landscape->setCheckState(m_orientation == kPageLandscape ? kChecked : kUnchecked);
    m_showing = false;
}

bool QelLayoutPageDlg::controlsToFields()
{
    auto* first = controlAs<Combo_control>(kLayoutFirstPageMargin);
    double value = 0;
    // The text is tested here because readDecimals would silently turn a wrong one into 0. The
    // method stops at the first control it cannot read: fields read before that keep their new
    // values and later ones their old.
    if (first == nullptr || !parseNumber(first->text(), value))
        return false;
    m_first_page = float(readDecimals(first->text(), 2));
    for (const auto& [id, field] : {std::pair<std::int32_t, float*>{kLayoutTopMargin, &m_top},
                                    {kLayoutBottomMargin, &m_bottom},
                                    {kLayoutLeftMargin, &m_left},
                                    {kLayoutRightMargin, &m_right}})
        if (!readEdit(*this, id, *field))
            return false;
    // No selected paper ends the read here, before the width, the height and the orientation.
    if (!readChoice(*this, kLayoutPaper, m_paper))
        return false;
    if (!readEdit(*this, kLayoutWidth, m_width) || !readEdit(*this, kLayoutHeight, m_height))
        return false;
    auto* portrait = controlAs<Button_control>(kLayoutPortrait);
    auto* landscape = controlAs<Button_control>(kLayoutLandscape);
    if (portrait != nullptr && portrait->checkState() == kChecked)
        m_orientation = kPagePortrait;
    else if (landscape != nullptr && landscape->checkState() == kChecked)
        m_orientation = kPageLandscape;
    else
        return false;
    return true;
}

void QelLayoutPageDlg::showPaperSize()
{
    // The size goes in as points, preset from the current inches, and comes back as points: 8.5 by
    // 11 inches are 612 by 792. An orientation other than portrait is asked for as landscape.
    float width = m_width * 72.0f, height = m_height * 72.0f;
    pageSizeInPoints(m_paper, m_orientation == kPagePortrait ? kPagePortrait : kPageLandscape, width, height);
    m_width = width / 72.0f;
    m_height = height / 72.0f;
    // The guard keeps these two writes from being taken for typing, which would match the paper
    // again from a half-updated size.
    m_showing = true;
    showInches(*this, kLayoutWidth, m_width);
    showInches(*this, kLayoutHeight, m_height);
    m_showing = false;
}

void QelLayoutPageDlg::sizeEdited(std::int32_t id)
{
    float& field = id == kLayoutWidth ? m_width : m_height;
    // Only the edited box is read; the other side comes from its field. A text that is no number,
    // even an emptied box, beeps and leaves the field, the paper and the orientation unchanged.
    if (!readEdit(*this, id, field)) {
        beep();
        focusControl(id);
        return;
    }
    // Custom and not-standard are the starting values for a size that fits no paper. The texts of
    // the two boxes are not written back, so typing is not disturbed.
    std::int32_t paper = kPageSizeCustom, orientation = kPageNotStandard;
    matchPageSize(m_width * 72.0f, m_height * 72.0f, paper, orientation);
    m_paper = paper;
    // A size that fits no paper says nothing about orientation, so the last one stays in the field
    // and on the buttons.
    if (orientation != kPageNotStandard)
        m_orientation = orientation;
    if (auto* combo = controlAs<Combo_control>(kLayoutPaper))
        combo->selectData(m_paper);
    if (orientation != kPageNotStandard) {
        if (auto* portrait = controlAs<Button_control>(kLayoutPortrait))
            portrait->setCheckState(orientation == kPagePortrait ? kChecked : kUnchecked);
        if (auto* landscape = controlAs<Button_control>(kLayoutLandscape))
            landscape->setCheckState(orientation == kPageLandscape ? kChecked : kUnchecked);
    }
}

void QelLayoutPageDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kLayoutPaper && code == kSelectionChanged) {
        auto* combo = controlAs<Combo_control>(kLayoutPaper);
        if (combo == nullptr || combo->selection() < 0)
            return;
        m_paper = std::int32_t(combo->selectedData());
        // Choosing Custom keeps the present size and selects the width text, ready to be typed
        // over. A named paper replaces both sizes instead.
        if (m_paper == kPageSizeCustom) {
            focusControl(kLayoutWidth);
            if (auto* width = controlAs<Edit_control>(kLayoutWidth))
                width->line().selectAll();
        } else {
            showPaperSize();
        }
    } else if ((id == kLayoutWidth || id == kLayoutHeight) && code == kEditChange) {
        if (!m_showing)
            sizeEdited(id);
    } else if ((id == kLayoutPortrait || id == kLayoutLandscape) && code == kButtonClicked) {
        m_orientation = id == kLayoutPortrait ? kPagePortrait : kPageLandscape;
        // Turning the page swaps in the named paper's size for that orientation. A custom size
        // keeps its width and height, and only the orientation field changes.
        if (m_paper != kPageSizeCustom)
            showPaperSize();
    }
}

// ---- Fonts

QelLayoutFontsDlg::QelLayoutFontsDlg() : QelDialogImpl(kLayoutFontsTemplate) {}

// Collects two lists: m_own with the styles of this view, and m_defaults with what applies where
// the view has none. Both are emptied first, so a missing packet or a failed read leaves the page
// with no styles and not with those of an earlier load.
void QelLayoutFontsDlg::load(const Score_model& document, std::size_t view)
{
    m_own.clear();
    m_defaults.clear();
    // The styles are read into local lists, and m_own is set only after both reads have succeeded.
    Core_packet_list own, full_own;
    const Core_packet* control = document.layoutControlPacket(view);
    if (control == nullptr || document.layoutControlPacket(0) == nullptr || !layoutTextStyles(document, view, own) ||
        !layoutTextStyles(document, 0, full_own))
        return;
    m_own = own;
    loadGlyphset(getEnumOr(*control, PROP_GLYPHSET_ID, 2), m_defaults);
    // The styles of view 0 go after those of the glyph set, and because later packets override
    // earlier ones, they win. For view 0 itself the glyph set alone is the default.
    if (view != 0)
        m_defaults.appendList(full_own);
}

std::int32_t QelLayoutFontsDlg::selectedCategory() const
{
    auto* list = controlAs<List_control>(kFontsCategories);
    if (list == nullptr || list->selection() < 0)
        return -1;
    // The item's data is the style code, which need not equal the row number. With no row selected
    // the result is -1, on which the callers do nothing.
    return std::int32_t(list->item(list->selection())->data);
}

// Needs the lists from load, because it ends by showing the first category. All boxes are filled
// before that, since showCategory can select only what they contain.
void QelLayoutFontsDlg::prepare()
{
    if (auto* list = controlAs<List_control>(kFontsCategories)) {
        list->clear();
        std::vector<std::int32_t> categories;
        textStyleCategories(categories);
        for (std::int32_t code : categories)
            list->addItem(textStyleLabel(code), code);
    }
    m_families.clear();
    if (m_system_families)
        m_families = m_system_families();
    else
        listSystemFonts(m_families);
    addMusicFontNames(m_families);
    // Sorting after the music fonts are added mixes them in with the system fonts.
    std::sort(m_families.begin(), m_families.end());
    if (auto* family = controlAs<Combo_control>(kFontsFamily)) {
        family->clear();
        for (const ustring& name : m_families)
            family->addItem(name);
    }
    if (auto* size = controlAs<Combo_control>(kFontsSize)) {
        size->clear();
        std::vector<float> sizes;
        fontSizeChoices(sizes);
        // The label has no decimals, and both the search in showCategory and the parse in
        // writeControls work on this label.
        for (float value : sizes)
            size->addItem(formatWideString(u"%.0f", double(value)), std::lround(value));
    }
    if (auto* list = controlAs<List_control>(kFontsCategories); list != nullptr && list->count() > 0)
        list->setSelection(0);
    showCategory();
}

bool QelLayoutFontsDlg::selectFamily(const ustring& family)
{
    auto* combo = controlAs<Combo_control>(kFontsFamily);
    if (combo == nullptr)
        return false;
    const std::int32_t at = firstBeginningWith(*combo, family);
    // A family that is not found leaves the selection as it was, which lets the caller try a
    // substitute name.
    if (at < 0)
        return false;
    combo->setSelection(at);
    return true;
}

void QelLayoutFontsDlg::fillStyles(const ustring& family)
{
    auto* combo = controlAs<Combo_control>(kFontsStyle);
    if (combo == nullptr)
        return;
    // Clearing comes before the lookup, so a family whose faces cannot be listed ends with an
    // empty box and not with the faces of the last one.
    combo->clear();
    std::vector<ustring> names;
    if (m_family_faces) {
        if (!m_family_faces(family, names))
            return;
    } else {
        std::vector<Canvas_font_style> fonts;
        if (!listFamilyFonts(family, fonts))
            return;
        for (const Canvas_font_style& font : fonts)
            names.push_back(font.m_face_name);
    }
    // The style list keeps its items sorted.
    std::sort(names.begin(), names.end());
    for (const ustring& name : names)
        combo->addItem(name);
}

void QelLayoutFontsDlg::selectVariant(const ustring& variant)
{
    auto* combo = controlAs<Combo_control>(kFontsStyle);
    if (combo == nullptr || combo->count() == 0)
        return;
    // Tries the wanted variant, then Regular, then Book, and takes the first face if none fits.
    // "Bold Italic" in a family with only Bold and Regular thus gives Regular. An empty variant
    // fits at once and gives the first face.
    for (const ustring& prefix : {variant, ustring(u"Regular"), ustring(u"Book")}) {
        const std::int32_t at = firstBeginningWith(*combo, prefix);
        if (at >= 0) {
            combo->setSelection(at);
            return;
        }
    }
    combo->setSelection(0);
}

void QelLayoutFontsDlg::showCategory()
{
    const std::int32_t category = selectedCategory();
    if (category < 0)
        return;
    Core_packet style(PACKET_TEXT_STYLE);
    bool own = false;
    // The defaults are read before the view's own styles, so own properties win one by one. If the
    // defaults set a family and size 10 and the own packet only size 12, the result is that family
    // at 12.
    for (const Core_packet_list* source : {&m_defaults, &m_own}) {
        for (const Core_packet_node* node = source->firstNode(); node != source->endNode(); node = node->m_next) {
            if (node->m_packet.type() != PACKET_TEXT_STYLE || styleIdOf(node->m_packet) != category)
                continue;
            copyFontProperties(node->m_packet, style);
            own = own || source == &m_own;
        }
    }
    // The button is enabled only when the view has a style of its own that could be removed.
    if (Dialog_control* button = control(kFontsUseDefault))
        button->setEnabled(own);
    ustring family, variant;
    style.getString(PROP_FONT_FAMILY, family);
    style.getString(PROP_FONT_VARIANT, variant);
    const float size = getFloatOr(style, PROP_FONT_SIZE, 10.0f);
    // A family that is not in the list may have a substitute that is. The name is then replaced
    // too, so that fillStyles below lists the faces of the family actually selected.
    if (!selectFamily(family)) {
        if (const char16_t* substitute = fontSubstitute(family); substitute != nullptr && selectFamily(substitute))
            family = substitute;
    }
    fillStyles(family);
    selectVariant(variant);
    if (auto* combo = controlAs<Combo_control>(kFontsSize)) {
        const std::int32_t at = firstBeginningWith(*combo, formatWideString(u"%g", double(size)));
        if (at >= 0)
            combo->setSelection(at);
    }
}

void QelLayoutFontsDlg::ensureOwnStyle(std::int32_t category)
{
    // A style the view already has must not be added twice, nor lose its earlier changes.
    if (hasTextStyle(category, m_own))
        return;
    // The last matching default is the one in force, so that is the packet copied. Copying it
    // whole also keeps the properties this page does not show. If there is no default, nothing is
    // added and writeControls finds no packet to change.
    const Core_packet* last = nullptr;
    for (const Core_packet_node* node = m_defaults.firstNode(); node != m_defaults.endNode(); node = node->m_next)
        if (node->m_packet.type() == PACKET_TEXT_STYLE && styleIdOf(node->m_packet) == category)
            last = &node->m_packet;
    if (last != nullptr)
        m_own.pushBack(*last);
}

void QelLayoutFontsDlg::writeControls(std::int32_t category)
{
    auto* family = controlAs<Combo_control>(kFontsFamily);
    auto* style = controlAs<Combo_control>(kFontsStyle);
    auto* size = controlAs<Combo_control>(kFontsSize);
    // A box without a selection gives an empty name, and a missing or unreadable size gives 10
    // points.
    const ustring family_text =
        family != nullptr && family->selection() >= 0 ? family->item(family->selection())->text : ustring();
    const ustring style_text =
        style != nullptr && style->selection() >= 0 ? style->item(style->selection())->text : ustring();
    double points = 10.0;
    if (size == nullptr || size->selection() < 0 || !parseNumber(size->item(size->selection())->text, points))
        points = 10.0;
    // Writes to each own packet of the category, not just the first, so no later duplicate can
    // override the new values in showCategory.
    for (Core_packet_node* node = m_own.firstNode(); node != m_own.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_TEXT_STYLE || styleIdOf(packet) != category)
            continue;
        packet.setString(PROP_FONT_FAMILY, family_text);
        packet.setString(PROP_FONT_VARIANT, style_text);
        packet.setFloat(PROP_FONT_SIZE, float(points));
    }
}

void QelLayoutFontsDlg::familyChanged()
{
    const std::int32_t category = selectedCategory();
    auto* family = controlAs<Combo_control>(kFontsFamily);
    auto* style = controlAs<Combo_control>(kFontsStyle);
    if (category < 0 || family == nullptr || family->selection() < 0)
        return;
    // The style name must be saved now, because fillStyles empties that box. selectVariant then
    // looks for the same style in the new family.
    const ustring old_style =
        style != nullptr && style->selection() >= 0 ? style->item(style->selection())->text : ustring();
    // The own packet must exist before writeControls, which changes packets but adds none.
    // showCategory comes last, to display the stored result and enable the default button.
    ensureOwnStyle(category);
    fillStyles(family->item(family->selection())->text);
    selectVariant(old_style);
    writeControls(category);
    showCategory();
}

void QelLayoutFontsDlg::styleOrSizeChanged()
{
    const std::int32_t category = selectedCategory();
    if (category < 0)
        return;
    // A change of only one of the two boxes still stores family, style and size together, as
    // writeControls reads all three.
    ensureOwnStyle(category);
    writeControls(category);
    showCategory();
}

void QelLayoutFontsDlg::useDefault()
{
    const std::int32_t category = selectedCategory();
    if (category < 0)
        return;
    // With the own packets gone, showCategory finds only defaults, shows them and disables the
    // button.
    removeTextStyle(category, m_own);
    showCategory();
}

void QelLayoutFontsDlg::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kFontsCategories && code == kSelectionChanged)
        showCategory();
    else if (id == kFontsFamily && code == kSelectionChanged)
        familyChanged();
    else if ((id == kFontsStyle || id == kFontsSize) && code == kSelectionChanged)
        styleOrSizeChanged();
    else if (id == kFontsUseDefault && code == kButtonClicked)
        useDefault();
}

// ---- Layout

QelLayoutLayoutDlg::QelLayoutLayoutDlg() : QelDialogImpl(kLayoutLayoutTemplate) {}

void QelLayoutLayoutDlg::fill()
{
    fillChoices(*this, kLayoutNotationStyle, kStyles);
    fillNumbers(*this, kLayoutNotationSize, kNotationSizes, 1);
    fillChoices(*this, kLayoutMeasureNumbers, kMeasureNumbers);
    fillChoices(*this, kLayoutTitlesFirst, kTitles);
    fillChoices(*this, kLayoutTitlesFollowing, kTitles);
    if (auto* combo = controlAs<Combo_control>(kLayoutMeasuresPerSystem)) {
        combo->clear();
        // Automatic is the number 0. The list stops at 5, but a larger number can be typed and is
        // read by readWholeChoice.
        combo->addItem(trLayout(u"Automatic"), 0);
        for (int n = 1; n <= 5; ++n)
            combo->addItem(formatWideString(u"%d", n), n);
    }
}

void QelLayoutLayoutDlg::fieldsToControls()
{
    // The size is matched by text and the choices by their code, so fill must have run before
    // this.
    showNumber(*this, kLayoutNotationSize, m_space_height, 1);
    const std::pair<std::int32_t, std::int32_t> choices[] = {{kLayoutNotationStyle, m_glyphset},
                                                             {kLayoutMeasureNumbers, m_measure_numbering},
                                                             {kLayoutTitlesFirst, m_titles_first},
                                                             {kLayoutTitlesFollowing, m_titles_following}};
    for (const auto& [id, value] : choices)
        if (auto* combo = controlAs<Combo_control>(id))
            combo->selectData(value);
    showWholeChoice(*this, kLayoutMeasuresPerSystem, m_measures_per_system);
}

bool QelLayoutLayoutDlg::controlsToFields()
{
    auto* size = controlAs<Combo_control>(kLayoutNotationSize);
    double value = 0;
    if (size == nullptr)
        return false;
    // An editable field: a text that is no number reads as 0.
    m_space_height = parseNumber(size->text(), value) ? float(readDecimals(size->text(), 1)) : 0.0f;
    // The chain ends at the first box without a selection, and the fields after it keep their old
    // values. A notation size read as 0 causes no change, because wantedControl skips sizes below
    // 1.
    return readChoice(*this, kLayoutNotationStyle, m_glyphset) &&
           readChoice(*this, kLayoutMeasureNumbers, m_measure_numbering) &&
           readChoice(*this, kLayoutTitlesFirst, m_titles_first) &&
           readChoice(*this, kLayoutTitlesFollowing, m_titles_following) &&
           readWholeChoice(*this, kLayoutMeasuresPerSystem, m_measures_per_system);
}

// ---- More

QelLayoutMoreDlg::QelLayoutMoreDlg() : QelDialogImpl(kLayoutMoreTemplate) {}

// Uses m_parts and m_part_layout_shown, so load must have set them before this runs.
void QelLayoutMoreDlg::fill()
{
    fillChoices(*this, kLayoutChordSummary, kChordSummaries);
    fillChoices(*this, kLayoutSystemBreaks, kSystemBreaks);
    if (auto* combo = controlAs<Combo_control>(kLayoutMultirests)) {
        combo->clear();
        combo->addItem(trLayout(u"None"), 0);
        for (int n : {2, 4, 6, 8})
            combo->addItem(formatWideString(u"%d", n), n);
    }
    fillNumbers(*this, kLayoutStaffSpacing, kSpacings, 1);
    if (auto* combo = controlAs<Combo_control>(kLayoutSystemSpacing)) {
        combo->clear();
        for (double value : kSpacings)
            combo->addItem(formatDecimals(value, 1), std::lround(value * 10));
        // System spacing offers one step more than staff spacing: 8.0, with the data 80 to match
        // the tenfold values above.
        combo->addItem(formatDecimals(8.0, 1), 80);
    }
    if (auto* combo = controlAs<Combo_control>(kLayoutChordPart)) {
        combo->clear();
        combo->addItem(trLayout(u"None"), 0);
        for (const auto& [name, id] : m_parts)
            combo->addItem(name, std::intptr_t(id));
    }
    fillChoices(*this, kLayoutChordTransposition, kChordTranspositions);
    // Outside a part layout these controls are hidden but still filled. controlsToFields needs
    // them, as it stops at a chord part box without a selection.
    if (!m_part_layout_shown) {
        for (std::int32_t id : {kLayoutChordPart, kLayoutChordPartLabel, kLayoutMultirests, kLayoutMultirestsLabel})
            if (Dialog_control* c = control(id))
                c->setVisible(false);
    }
}

void QelLayoutMoreDlg::fieldsToControls()
{
    const std::pair<std::int32_t, std::int32_t> choices[] = {{kLayoutChordSummary, m_chord_summary},
                                                             {kLayoutSystemBreaks, m_system_breaks},
                                                             {kLayoutChordPart, std::int32_t(m_chord_part)},
                                                             {kLayoutChordTransposition, m_chord_transposition}};
    for (const auto& [id, value] : choices)
        if (auto* combo = controlAs<Combo_control>(id))
            combo->selectData(value);
    // A stored number that is not in the list, such as 3, is shown as text.
    showWholeChoice(*this, kLayoutMultirests, m_multirests);
    if (auto* check = controlAs<Button_control>(kLayoutCueNotes))
        check->setCheckState(m_cue_notes ? kChecked : kUnchecked);
    showNumber(*this, kLayoutStaffSpacing, m_staff_spacing, 1);
    showNumber(*this, kLayoutSystemSpacing, m_system_spacing, 1);
}

bool QelLayoutMoreDlg::controlsToFields()
{
    if (!readChoice(*this, kLayoutChordSummary, m_chord_summary) ||
        !readChoice(*this, kLayoutSystemBreaks, m_system_breaks) ||
        !readWholeChoice(*this, kLayoutMultirests, m_multirests))
        return false;
    auto* check = controlAs<Button_control>(kLayoutCueNotes);
    if (check == nullptr)
        return false;
    m_cue_notes = check->checkState() == kChecked;
    // The spacings are read from the text, so typed values count as well as chosen ones. A text
    // that is no number gives 0.
    for (const auto& [id, field] : {std::pair<std::int32_t, float*>{kLayoutStaffSpacing, &m_staff_spacing},
                                    {kLayoutSystemSpacing, &m_system_spacing}}) {
        auto* combo = controlAs<Combo_control>(id);
        if (combo == nullptr)
            return false;
        *field = float(readDecimals(combo->text(), 1));
    }
    // Part ids are unsigned, but readChoice works on signed numbers. The cast back restores an id
    // above the signed range.
    std::int32_t part = 0;
    if (!readChoice(*this, kLayoutChordPart, part))
        return false;
    m_chord_part = std::uint32_t(part);
    return readChoice(*this, kLayoutChordTransposition, m_chord_transposition);
}

// ---- the dialog

QelLayoutDlg::QelLayoutDlg(Score_model& document, std::size_t view)
    : QelDialogImpl(kLayoutTemplate), m_document(document), m_view(view), m_page(std::make_unique<QelLayoutPageDlg>()),
      m_fonts(std::make_unique<QelLayoutFontsDlg>()), m_layout(std::make_unique<QelLayoutLayoutDlg>()),
      m_more(std::make_unique<QelLayoutMoreDlg>())
{}

QelLayoutDlg::~QelLayoutDlg() = default;

// Must run before the dialog opens, because onInitDialog only shows the fields and does not read
// the document. Without a control packet the pages keep their initial values.
void QelLayoutDlg::load()
{
    const Core_packet* control = m_document.layoutControlPacket(m_view);
    if (control == nullptr)
        return;
    const Core_packet& p = *control;
    QelLayoutPageDlg& page = *m_page;
    // Points become inches here: a margin of 36 is shown as 0.5. An absent property takes its
    // fallback, and wantedControl must use the same one, or OK would write values nobody changed.
    page.m_first_page = getFloatOr(p, PROP_FIRST_PAGE_MARGIN, 0) / 72.0f;
    page.m_top = getFloatOr(p, PROP_TOP_MARGIN, 0) / 72.0f;
    page.m_bottom = getFloatOr(p, PROP_BOTTOM_MARGIN, 0) / 72.0f;
    page.m_left = getFloatOr(p, PROP_LEFT_MARGIN, 0) / 72.0f;
    page.m_right = getFloatOr(p, PROP_RIGHT_MARGIN, 0) / 72.0f;
    // The fallback size of 612 by 792 points is 8.5 by 11 inches.
    const float width = getFloatOr(p, PROP_PAGE_WIDTH, 612), height = getFloatOr(p, PROP_PAGE_HEIGHT, 792);
    page.m_width = width / 72.0f;
    page.m_height = height / 72.0f;
    // Gets the size in points as stored, before the division by 72 can add rounding.
    matchPageSize(width, height, page.m_paper, page.m_orientation);
    m_fonts->load(m_document, m_view);
    QelLayoutLayoutDlg& layout = *m_layout;
    layout.m_space_height = getFloatOr(p, PROP_SPACE_HEIGHT, 4.0f);
    layout.m_glyphset = getEnumOr(p, PROP_GLYPHSET_ID, 2);
    layout.m_measure_numbering = getEnumOr(p, PROP_MEASURE_NUMBERING, ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS);
    layout.m_titles_first = getEnumOr(p, PROP_SYSTITLE_FIRST, ENUM_SYSTITLE_FIRST_PART_NAME);
    layout.m_titles_following = getEnumOr(p, PROP_SYSTITLE_FOLLOWING, ENUM_SYSTITLE_FIRST_PART_ABBR);
    layout.m_measures_per_system = std::int32_t(getUIntOr(p, PROP_MAX_SYSTEM_MEASURES, 0));
    QelLayoutMoreDlg& more = *m_more;
    more.m_staff_spacing = getFloatOr(p, PROP_STAFF_BOUNDS_PAD, 0);
    more.m_system_spacing = getFloatOr(p, PROP_SYSTEM_SPACING, 3.0f);
    more.m_cue_notes = getBoolOr(p, PROP_PRINT_CUE_NOTES, false);
    more.m_multirests = std::int32_t(getUIntOr(p, PROP_MIN_MULTIREST_MEASURES, 0));
    more.m_chord_summary = getEnumOr(p, PROP_SHOW_SUMMARY_CHORDS, 1);
    more.m_system_breaks = getEnumOr(p, PROP_SHOW_SYSTEM_BREAKS, 1);
    more.m_chord_part = getUIntOr(p, PROP_CHORD_PART, 0);
    more.m_chord_transposition = getEnumOr(p, PROP_CHORD_TRANSPOSITION, 1);
    more.m_part_layout = getBoolOr(p, PROP_PART_LAYOUT, false);
    more.m_part_layout_shown = more.m_part_layout;
    more.m_parts.clear();
    // The names and ids are copied here for the chord part list, which fill builds later.
    for (std::size_t i = 0; i < m_document.partCount(); ++i) {
        const Score_part& part = *m_document.partAt(i);
        more.m_parts.push_back({part.partName(), part.partId()});
    }
}

bool QelLayoutDlg::onInitDialog()
{
    // The pages are created as children of the tab container, and this must come before the texts
    // are localized and the controls filled below.
    if (auto* tabs = controlAs<CDialogTabCtrl>(kLayoutTabs); tabs != nullptr && tabs->attach()) {
        const win::Rect area = tabs->displayArea();
        const std::pair<Dialog*, const char16_t*> pages[] = {
            {m_page.get(), u"Page"}, {m_fonts.get(), u"Fonts"}, {m_layout.get(), u"Layout"}, {m_more.get(), u"More"}};
        for (const auto& [page, title] : pages) {
            page->createChild(*display(), *tabs->container().window(), {0, 0, area.width, area.height}, this);
            enableThemeDialogTexture(*page, kThemeTextureEnableTab);
            tabs->addPage(tabs->itemCount(), trLayout(title), *page);
        }
        tabs->setCurrentSelection(0);
        tabs->selectionChanged();
    }
    localizeWindowTexts(*this, "ScoreWindow");
    // Each page is a dialog of its own, so its texts are localized separately from those of the
    // frame.
    for (Dialog* page : {static_cast<Dialog*>(m_page.get()), static_cast<Dialog*>(m_fonts.get()),
                         static_cast<Dialog*>(m_layout.get()), static_cast<Dialog*>(m_more.get())})
        localizeWindowTexts(*page, "ScoreWindow");
    // On each page fill comes before fieldsToControls, since a value can be selected only once its
    // entry exists. prepare does both for the fonts.
    m_page->fill();
    m_page->fieldsToControls();
    m_fonts->prepare();
    m_layout->fill();
    m_layout->fieldsToControls();
    m_more->fill();
    m_more->fieldsToControls();
    centerOver(parentWindow());
    return true;
}

Core_packet QelLayoutDlg::wantedControl() const
{
    const Core_packet* control = m_document.layoutControlPacket(m_view);
    // Starting from a copy keeps the properties that no page shows. A view without a control
    // packet starts from an empty one.
    Core_packet p = control != nullptr ? *control : Core_packet(PACKET_LAYOUT_CONTROL);
    // Each value is written only where it differs from what the view has
    // (an absent property counting as its default), so that OK without a
    // change writes nothing; points within 0.01 of the stored ones (the
    // inches' rounding) count as unchanged.
    const auto putFloat = [&p](std::int32_t id, float value, float fallback) {
        // A width of 600 points comes back from its six-digit text as about 599.9998, so it is not
        // written, while a step from 36 to 36.72 points is.
        if (std::fabs(getFloatOr(p, id, fallback) - value) >= 0.01f)
            p.setFloat(id, value);
    };
    const auto putEnum = [&p](std::int32_t id, std::int32_t value, std::int32_t fallback) {
        if (getEnumOr(p, id, fallback) != value)
            p.setEnumCode(id, std::uint16_t(value));
    };
    const auto putUInt = [&p](std::int32_t id, std::uint32_t value, std::uint32_t fallback) {
        if (getUIntOr(p, id, fallback) != value)
            p.setUInt32(id, value);
    };
    const QelLayoutPageDlg& page = *m_page;
    putFloat(PROP_FIRST_PAGE_MARGIN, page.m_first_page * 72.0f, 0);
    putFloat(PROP_TOP_MARGIN, page.m_top * 72.0f, 0);
    putFloat(PROP_BOTTOM_MARGIN, page.m_bottom * 72.0f, 0);
    putFloat(PROP_LEFT_MARGIN, page.m_left * 72.0f, 0);
    putFloat(PROP_RIGHT_MARGIN, page.m_right * 72.0f, 0);
    float width = page.m_width * 72.0f, height = page.m_height * 72.0f;
    // A named paper takes its size from the paper table and not from the inches, which were
    // rounded for display. Only a custom size uses the typed numbers.
    if (page.m_paper != kPageSizeCustom)
        pageSizeInPoints(page.m_paper, page.m_orientation, width, height);
    putFloat(PROP_PAGE_WIDTH, width, 612);
    putFloat(PROP_PAGE_HEIGHT, height, 792);
    const QelLayoutMoreDlg& more = *m_more;
    putEnum(PROP_SHOW_SUMMARY_CHORDS, more.m_chord_summary, 1);
    putEnum(PROP_SHOW_SYSTEM_BREAKS, more.m_system_breaks, 1);
    putUInt(PROP_MIN_MULTIREST_MEASURES,
            more.m_multirests >= 2 && more.m_multirests <= 8 ? std::uint32_t(more.m_multirests) : 0u, 0);
    putFloat(PROP_SYSTEM_SPACING, more.m_system_spacing, 3.0f);
    if (getBoolOr(p, PROP_PRINT_CUE_NOTES, false) != more.m_cue_notes)
        p.setBool(PROP_PRINT_CUE_NOTES, more.m_cue_notes);
    putFloat(PROP_STAFF_BOUNDS_PAD, more.m_staff_spacing, 0);
    putUInt(PROP_CHORD_PART, more.m_chord_part, 0);
    putEnum(PROP_CHORD_TRANSPOSITION, more.m_chord_transposition, 1);
    const QelLayoutLayoutDlg& layout = *m_layout;
    // A new notation size brings its tablature size; an unchanged one leaves both.
    if (layout.m_space_height >= 1.0f && layout.m_space_height <= 32.0f &&
        std::fabs(getFloatOr(p, PROP_SPACE_HEIGHT, 4.0f) - layout.m_space_height) >= 0.01f) {
        // A height of 6.0 brings a tablature height of 9.0. Heights outside 1 to 32, among them
        // the 0 read from a text that is no number, do not get here.
        p.setFloat(PROP_SPACE_HEIGHT, layout.m_space_height);
        p.setFloat(PROP_TAB_SPACE_HEIGHT, layout.m_space_height * 1.5f);
    }
    putEnum(PROP_GLYPHSET_ID, layout.m_glyphset, 2);
    putEnum(PROP_MEASURE_NUMBERING, layout.m_measure_numbering, ENUM_MEASURE_NUMBERING_START_OF_SYSTEMS);
    putEnum(PROP_SYSTITLE_FIRST, layout.m_titles_first, ENUM_SYSTITLE_FIRST_PART_NAME);
    putEnum(PROP_SYSTITLE_FOLLOWING, layout.m_titles_following, ENUM_SYSTITLE_FIRST_PART_ABBR);
    // The value 0 stands for Automatic and is valid. A number outside the range, such as 20,
    // leaves the stored one in place instead of being cut to 16.
    if (layout.m_measures_per_system >= 0 && layout.m_measures_per_system <= 16)
        putUInt(PROP_MAX_SYSTEM_MEASURES, std::uint32_t(layout.m_measures_per_system), 0);
    return p;
}

bool QelLayoutDlg::apply()
{
    // The settings and the font styles are handed over in one call. m_after_change runs only when
    // that succeeds, so a failed change does not trigger it.
    if (!applyLayoutAndTextStyles(m_document, m_view, wantedControl(), m_fonts->ownStyles()))
        return false;
    if (m_after_change)
        m_after_change();
    return true;
}

void QelLayoutDlg::onCommand(std::int32_t id, std::int32_t)
{
    if (id == kIdOk) {
        // The results are not checked: a page that stops early still passes on the fields it has
        // read, and the others keep their earlier values. The fonts page has no such step, because
        // its list is updated with each change.
        m_page->controlsToFields();
        m_layout->controlsToFields();
        m_more->controlsToFields();
        apply();
        // Shows the stored fields again, so a text that could not be read is replaced by the value
        // in use.
        m_page->fieldsToControls();
        m_layout->fieldsToControls();
        m_more->fieldsToControls();
        endDialog(kIdOk);
    } else if (id == kIdCancel) {
        // Nothing has reached the document yet: page edits are still in the controls and fields,
        // and font edits in the fonts page's own list.
        endDialog(kIdCancel);
    }
}
