/*
 * Shows a text object's font in two lists and two checkboxes and posts a command when one of them
 * is changed. The bar's m_font is the shared state: loadFont fills it, buildContents copies it
 * into the controls, and the controls write their choices back into it before they call
 * fontChanged. The families and the font have to be set before buildContents, which makes the
 * entries from m_families and selects the one that equals m_font's family. layout then runs on the
 * finished controls and may widen the bar.
 */
#include "ui-guis/panels/ui_text_format.h"

#include "graphics/canvas_resources.h"
#include "score/layout/score_layout.h"
#include "score_tools/score_text_helpers.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kTextFormatSource = "ui-guis/ui_text_format";
constexpr std::int32_t kTextFormatBackground = 89;
// Packs four letters into one number, the first letter in the highest byte: "bold" gives
// 0x626F6C64. The array length of 5 counts the terminating zero, so a literal of another length
// does not compile. The cast to an unsigned byte keeps a negative char from spilling into the
// higher bytes.
constexpr std::uint32_t code(const char (&c)[5])
{
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}
constexpr std::uint32_t kFontCode = code("font");
constexpr std::uint32_t kSizeCode = code("size");
constexpr std::uint32_t kBoldCode = code("bold");
constexpr std::uint32_t kItalicCode = code("ital");
constexpr std::int32_t kSmallestSize = 2, kLargestSize = 100;
constexpr std::int32_t kFamilyNameChars = 18;  // longer names are cut
constexpr float kFormatCornerRoundness = 0.5f;
constexpr float kFormatCornerSize = 10.0f;
// The controls top to bottom, in pixels: the room above the font list, the
// gap between the size list and the boxes, and each control's place right of
// the bar's left edge.
constexpr float kFormatTopGap = 14.0f;
constexpr float kFormatBoxesGap = 7.0f;
constexpr float kFontListShiftX = 10.0f;
constexpr float kSizeListShiftX = 12.0f;
constexpr float kBoldBoxShiftX = 32.0f;
constexpr float kItalicBoxShiftX = 46.0f;

}  // namespace

// The control keeps a plain reference to the bar and writes straight into its m_font, so the bar
// has to outlive it.
UI_text_format_pulldown::UI_text_format_pulldown(Canvas_output* canvas, UI_text_format& owner, std::uint32_t code,
                                                 bool wide)
    : UI_control_pulldown(canvas, 0, wide), m_owner(owner), m_code(code)
{
    m_ui_interface = &owner;
}

// The qualified call goes past the override below, so showing a font neither writes to m_font nor
// posts the command. buildContents depends on this.
void UI_text_format_pulldown::showValue(std::int32_t value)
{
    UI_control_pulldown::selectValue(value);
}

// The entry value means an index into m_families for the font list and the point size itself for
// the size list. The new value is stored before fontChanged, because the command applies what
// m_font holds.
void UI_text_format_pulldown::selectValue(std::int32_t value)
{
    showValue(value);
    if (m_code == kFontCode) {
        // An index outside the list leaves the family as it was.
        if (value >= 0 && std::size_t(value) < m_owner.m_families.size())
            m_owner.m_font.m_family = m_owner.m_families[std::size_t(value)];
    } else if (m_code == kSizeCode) {
        m_owner.m_font.m_size = float(value);
    }
    m_owner.fontChanged();
}

UI_text_format_checkbox::UI_text_format_checkbox(Canvas_output* canvas, const ustring& label, UI_text_format& owner,
                                                 std::uint32_t code)
    : UI_control_checkbox(canvas, 0, label), m_owner(owner), m_code(code)
{
    m_ui_interface = &owner;
}

void UI_text_format_checkbox::onClick()
{
    // The base class handles the click first, so isChecked reads the state after the click.
    UI_control_checkbox::onClick();
    (m_code == kBoldCode ? m_owner.m_font.m_bold : m_owner.m_font.m_italic) = isChecked();
    m_owner.fontChanged();
}

UI_text_format::UI_text_format() : UI_interface(false) {}

UI_text_format::~UI_text_format()
{
    // These are borrowed pointers to controls that the panes own through shared pointers; the
    // panes belong to the base class and go after this body.
    m_font_pulldown = m_size_pulldown = nullptr;
    m_bold_checkbox = m_italic_checkbox = nullptr;
}

// Fills m_font alone. Controls that are already built keep their old values until buildContents
// runs again.
void UI_text_format::loadFont(const Score_layout& layout, const Core_packet& packet)
{
    Canvas_fontspec font;
    layout.styleFontspec(std::uint32_t(defaultStyleIdForPacket(packet)), font);
    readFontFromPacket(font, packet);
    m_font.m_family = font.m_font_family;
    m_font.m_variant = font.m_font_variant;
    m_font.m_size = font.m_font_size;
    m_font.m_bold = font.m_font_bold;
    m_font.m_italic = font.m_font_italic;
}

void UI_text_format::fontChanged()
{
    requestCommand(kCommandApplyFont);
}

// The first pass places the controls, and their right edges then tell how much width is needed.
// With a width of 150 and the rightmost edge at 155, needed is 165: the bar starts 15 further left
// and its right edge stays put.
void UI_text_format::layout(Canvas_output* canvas)
{
    UI_interface::layout(canvas);
    float right = 0;
    const UI_interface_area* controls[] = {m_font_pulldown, m_size_pulldown, m_bold_checkbox, m_italic_checkbox};
    for (const UI_interface_area* control : controls)
        if (control != nullptr && !control->m_hidden) {
            const UI_rect r = control->outerBounds(false);
            right = std::max(right, r.x + r.width - m_origin_x);
        }
    // The same margin right of the controls as left of the font list.
    const float needed = std::ceil(right + kFontListShiftX);
    // A bar that is wide enough keeps its frame; nothing is narrowed here.
    if (needed <= m_width)
        return;
    // The shift uses the old width, so it has to come before m_width changes. The second layout
    // then places the controls in the new frame.
    m_origin_x -= needed - m_width;
    m_width = needed;
    UI_interface::layout(canvas);
}

void UI_text_format::buildContents(const void*, Canvas_output* canvas)
{
    // Drops the previous controls. The four borrowed pointers are set again below before they are
    // used.
    m_panes.clear();
    auto background = std::make_shared<UI_interface_area>(canvas);
    background->m_use_grp_bounds = true;
    background->m_rounded_corners = true;
    background->m_roundness = kFormatCornerRoundness;
    background->m_corner_size = kFormatCornerSize;
    background->m_draw_background = true;
    background->m_fill_color.fill(canvas ? canvas->colorForId(kTextFormatBackground) : Canvas_color{1, 1, 1, 1});
    background->m_draw_border = true;
    background->m_border_color.fill(canvas ? canvas->themeColorsForId(kTextFormatBackground).m_stroke
                                           : Canvas_color{0, 0, 0, 1});
    setBackgroundArea(background);

    UI_interface_layout pane;
    pane.m_layout_mode = kLayoutRows;
    pane.m_align = 1;
    pane.m_vertical_align = 1;
    pane.addSpacer(canvas, kFormatTopGap);
    auto font = std::make_shared<UI_text_format_pulldown>(canvas, *this, kFontCode, true);
    font->setShift(kFontListShiftX, 0);
    for (std::size_t i = 0; i < m_families.size(); ++i)
        font->addEntry(m_families[i], std::int32_t(i));
    font->setTruncation(true, kFamilyNameChars);
    m_font_pulldown = font.get();
    pane.addArea(font);
    auto size = std::make_shared<UI_text_format_pulldown>(canvas, *this, kSizeCode, false);
    size->setShift(kSizeListShiftX, 0);
    // The value is the size itself, both ends included, so showValue can be given a size directly.
    for (std::int32_t n = kSmallestSize; n <= kLargestSize; ++n)
        size->addEntry(utf8StringToWide(std::to_string(n)), n);
    m_size_pulldown = size.get();
    pane.addArea(size);
    pane.addSpacer(canvas, kFormatBoxesGap);
    auto bold =
        std::make_shared<UI_text_format_checkbox>(canvas, translate(u"Bold", kTextFormatSource), *this, kBoldCode);
    bold->setShift(kBoldBoxShiftX, 0);
    m_bold_checkbox = bold.get();
    pane.addArea(bold);
    auto italic =
        std::make_shared<UI_text_format_checkbox>(canvas, translate(u"Italic", kTextFormatSource), *this, kItalicCode);
    italic->setShift(kItalicBoxShiftX, 0);
    m_italic_checkbox = italic.get();
    pane.addArea(italic);
    pane.numberAreas(canvas);
    m_panes.push_back(std::move(pane));

    // The font on show: an unlisted family selects no entry; the size is
    // kept whole even where no entry has it.
    for (std::size_t i = 0; i < m_families.size(); ++i)
        if (m_families[i] == m_font.m_family) {
            m_font_pulldown->showValue(std::int32_t(i));
            // With a family listed twice, the first entry is selected.
            break;
        }
    m_bold_checkbox->setChecked(m_font.m_bold);
    m_italic_checkbox->setChecked(m_font.m_italic);
    // A size of 10.5 selects 10 and is stored back as 10, so a later click on Bold applies 10 as
    // well.
    const std::int32_t whole = std::int32_t(std::trunc(m_font.m_size));
    m_size_pulldown->showValue(whole);
    m_font.m_size = float(whole);
    requestStateSync();
}
