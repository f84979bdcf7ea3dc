// The link's drawn panel: rebuilt from scratch for each state: the
// information panel (no workstation), the send panel, the progress panel.
#include "ui/services/ui_arrangio_link.h"

#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_fonts.h"
#include "ui/services/ui_arrangio_find.h"
#include "ui/services/ui_farconnet_control.h"
#include "util/util_localization.h"

#include <algorithm>

using namespace Korvanta::Farcon;

namespace {

// These are ids that colorOf looks up on the canvas, not colour values.
constexpr std::int32_t kColorBackground = 75;
constexpr std::int32_t kColorLogoRow = 76;
constexpr std::int32_t kColorSendRows = 77;
constexpr std::int32_t kColorText = 78;
constexpr std::int32_t kColorClickable = 112;

// A send row's description: its frame, line height and shift.
constexpr float kSendTextWidth = 250;
constexpr float kSendLineHeight = 10;
constexpr float kSendTextShiftX = 25;
constexpr float kSendTextShiftY = -9;
// Alignment of a row's areas (rows default to the left here).
constexpr std::int32_t kAlignCentre = 2;

constexpr const char16_t* kLogoImage = u"ArrangioLink/ArrangioLogo.png";
constexpr const char16_t* kPictureImage = u"ArrangioLink/AR5KesShot.png";
constexpr const char16_t* kPulldownImage = u"ArrangioLink/AR3DialogDropDown.png";
constexpr const char16_t* kButtonImage = u"ArrangioLink/AR3DialogBtnOff.png";
constexpr const char16_t* kButtonOnImage = u"ArrangioLink/AR3DialogBtnOn.png";

// Every text passed here is looked up under the one context "ui_arrangio_link", breaks included,
// so changing a literal also changes its lookup key.
ustring panelText(const char16_t* text)
{
    return translate(text, "ui_arrangio_link");
}

Canvas_fontspec panelFont()
{
    return {uiFontForLanguage(), u"", 12.0f, false, false};
}

// Without a canvas the answer is opaque black, so the helpers can still build areas when there is
// no surface to ask.
Canvas_color colorOf(Canvas_output* canvas, std::int32_t id)
{
    return canvas ? canvas->colorForId(id) : Canvas_color{0, 0, 0, 1};
}

// Equal minimum and maximum leave the layout no room to stretch or shrink the row.
void fixRowHeight(UI_interface_layout& row, float height)
{
    row.m_has_height_limits = true;
    row.m_min_height = height;
    row.m_max_height = height;
}

void addGap(UI_interface_layout& row, Canvas_output* canvas, float height)
{
    row.addSpacer(canvas, height);
}

// A text area at least as wide as the template text; the text is drawn in
// it, left aligned.
std::shared_ptr<UI_interface_area> addSizedText(UI_interface_layout& row, Canvas_output* canvas, const ustring& text,
                                                const ustring& sizing, const Canvas_color& color)
{
    const Canvas_fontspec font = panelFont();
    UI_item_text templateItem(canvas);
    // The template is measured in the same font as the text, otherwise the two widths could not be
    // compared.
    templateItem.measureText(canvas, font, sizing, 1);
    auto area = row.addTextArea(canvas, text, text, color, font, false, 1);
    // The template can only widen the item: a text longer than the template keeps its own width, a
    // shorter or empty one gets the template's.
    if (UI_item_text* item = area->firstTextItem())
        item->m_width = std::max(item->m_width, templateItem.m_width);
    return area;
}

std::shared_ptr<UI_interface_area> addImageArea(UI_interface_layout& row, Canvas_output* canvas, const ustring& name)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_draw_background = false;
    area->m_draw_border = false;
    auto item = std::make_shared<UI_item_image>(canvas);
    // With no canvas the item gets a null image, the counterpart of colorOf's fallback.
    item->setImage(canvas ? canvas->imageNamed(name) : nullptr);
    area->addItem(std::move(item));
    row.addArea(area);
    return area;
}

// The label must already be translated. A button that has to tell itself apart from others with
// the same command also needs m_uicmd_value, as the send rows set it.
std::shared_ptr<UI_control_button> makeButton(Canvas_output* canvas, std::int32_t command, const ustring& label)
{
    return std::make_shared<UI_control_button>(canvas, command, label, kButtonImage, kButtonOnImage,
                                               colorOf(canvas, kColorText));
}

void fillRow(UI_interface_layout& row, Canvas_output* canvas, std::int32_t colorId)
{
    row.m_fill = true;
    row.m_fill_color = colorOf(canvas, colorId);
}

}  // namespace

void UI_arrangio_link::buildContents(const void*, Canvas_output* canvas)
{
    reset();
    // Set before the first helper runs, because addBackground and the row builders take their
    // surface from this member and not from a parameter.
    m_build_canvas = canvas;
    addBackground();
    // Two states have a panel of their own. The location query, bouncing, contacting, transferring
    // and cleaning up all share the progress panel and differ only in its status lines.
    if (m_state == kStateNoWorkstation)
        buildInfoPanel();
    else if (m_state == kStateReady)
        buildSendPanel();
    else
        buildProgressPanel(kCommandControlCancel, panelText(u"Cancel"));
    // Done in one pass at the end, when each row already holds its areas; a row added after this
    // loop would miss both its layout mode and its numbering.
    for (UI_interface_layout& row : m_panes) {
        row.m_layout_mode = kLayoutRows;
        row.numberAreas(canvas);
    }
    m_build_canvas = nullptr;
    invalidateOverlayRect({0, 0, m_width, m_height});
    // Discovery starts with the first build, not with the object, and the flag keeps later
    // rebuilds from starting it again.
    if (!m_listening) {
        NetworkListener::start();
        m_listening = true;
        // Made before the network ran (no remote control): registered now.
        if (m_handler_id == 0)
            m_network->registerEventHandler(&m_handler_id, static_cast<IEventHandler*>(this));
    }
}

void UI_arrangio_link::addBackground()
{
    auto area = std::make_shared<UI_interface_area>(m_build_canvas);
    area->m_draw_background = true;
    area->m_draw_border = false;
    area->m_fill_color.fill(colorOf(m_build_canvas, kColorBackground));
    setBackgroundArea(area);
}

// The reference points into m_panes. The builders finish one row before they ask for the next;
// keep to that, since adding a row may move the earlier ones, depending on the container.
UI_interface_layout& UI_arrangio_link::addRow()
{
    m_panes.emplace_back();
    UI_interface_layout& row = m_panes.back();
    row.m_align = 1;
    row.m_vertical_align = 1;
    return row;
}

void UI_arrangio_link::addLogoRow(UI_interface_layout& row)
{
    fixRowHeight(row, 48);
    fillRow(row, m_build_canvas, kColorLogoRow);
    auto logo = addImageArea(row, m_build_canvas, kLogoImage);
    logo->setPaddings(15, 0, 0, 0);
}

// The row's own alignment, a layout's default: the button alone in it
// stands centred, clear of the panel's edges.
void UI_arrangio_link::addCancelRow(UI_interface_layout& row)
{
    row.m_align = kAlignCentre;
    row.addArea(makeButton(m_build_canvas, kCommandControlCancel, panelText(u"Cancel")));
}

void UI_arrangio_link::addDescription(UI_interface_layout& row, const char16_t* text, float width, float lineHeight,
                                      float x, float y)
{
    // Translated as a whole and split afterwards, so a translation can put its "||" breaks where
    // its own words need them.
    const ustring translated = panelText(text);
    const Canvas_color color = colorOf(m_build_canvas, kColorText);
    std::size_t start = 0;
    while (true) {
        // For "ab||cd" the first pass finds the mark at 2, takes "ab" and goes on at 4; the second
        // finds none, takes "cd" and ends. A text without marks makes one line.
        const std::size_t end = translated.find(u"||", start);
        const ustring piece = translated.substr(start, end == ustring::npos ? ustring::npos : end - start);
        auto area = addSizedText(row, m_build_canvas, piece, u"x", color);
        if (UI_item_text* item = area->firstTextItem()) {
            // Replaces the measured size, so the lines of a description share one frame whatever
            // their length, and the "x" template has no say in the width.
            item->m_width = width;
            item->m_height = lineHeight;
        }
        area->setShift(x, y);
        // Tested before the break is added, so breaks stand between lines and none follows the
        // last.
        if (end == ustring::npos)
            break;
        row.addBreak();
        start = end + 2;
    }
}

void UI_arrangio_link::buildInfoPanel()
{
    addLogoRow(addRow());

    UI_interface_layout& middle = addRow();
    fixRowHeight(middle, 236);
    addImageArea(middle, m_build_canvas, kPictureImage);
    middle.addBreak();
    addDescription(middle,
                   u"Scrivo can send note data and audio files||to Arrangio. In Arrangio, you can create,||record, "
                   u"edit, and produce audio projects.||Arrangio Duvara or Kestil version 3.3||or later must be "
                   u"installed on this computer||or in the network. Scrivo could not detect that||Arrangio is "
                   u"currently running.",
                   296, 20, 182, 225);
    addGap(middle, m_build_canvas, 25);
    const Canvas_color clickable = colorOf(m_build_canvas, kColorClickable);
    const auto link = [&](const char16_t* text, std::int32_t command) {
        // Both links are sized by the translated "Buy Arrangio", which gives the shorter one the
        // same minimum width to click on.
        auto area = addSizedText(middle, m_build_canvas, panelText(text), panelText(u"Buy Arrangio"), clickable);
        area->m_uicmd = command;
        // The same shift as the description above, which keeps the links in line with its text.
        area->setShift(182, 225);
    };
    // A check given through setInstalledCheck replaces the built-in one; an empty function falls
    // back to isArrangioInstalled. An installed workstation gets the launch link alone, a missing
    // one the two links about getting it.
    if (m_installed ? m_installed() : isArrangioInstalled()) {
        link(u"Launch Arrangio", kCommandLaunchArrangio);
    } else {
        link(u"More information", kCommandArrangioInformation);
        addGap(middle, m_build_canvas, 10);
        link(u"Buy Arrangio", kCommandBuyArrangio);
    }

    addCancelRow(addRow());
}

void UI_arrangio_link::buildSendPanel()
{
    UI_interface_layout& top = addRow();
    addLogoRow(top);
    auto pulldown = std::make_shared<UI_control_pulldown>(m_build_canvas, 0, kPulldownImage);
    pulldown->m_text_color = colorOf(m_build_canvas, kColorText);
    pulldown->setShift(55, 0);
    pulldown->m_ui_interface = this;
    top.addArea(pulldown);
    // Must be set before the loop below: addServerToPulldown reaches the control through this weak
    // pointer and drops the server silently when it is empty.
    m_server_pulldown = pulldown;
    for (const ServerRecord& server : m_servers)
        addServerToPulldown(server);
    // Comes after the entries and the selection are in place, so that it works on the complete
    // list.
    pulldown->update(m_build_canvas);

    struct Send_row {
        const char16_t* description;
        const char16_t* label;
        std::int32_t value;
    };
    // The order here is the order on screen and differs from the numeric order of the kinds. Each
    // row carries its own value, so rows can be moved without changing what they send.
    static constexpr Send_row kRows[] = {
        {u"Send audio to Arrangio, creating a||new song with individual Audio Tracks.", u"Send Audio", kSendAudio},
        {u"Send score to Arrangio, creating||Instrument Tracks including notation.", u"Send Score", kSendScore},
        {u"Send bounced MIDI to Arrangio,||including controller information.", u"Send MIDI", kSendMidi},
    };
    for (const Send_row& send : kRows) {
        UI_interface_layout& row = addRow();
        fixRowHeight(row, 87);
        fillRow(row, m_build_canvas, kColorSendRows);
        addDescription(row, send.description, kSendTextWidth, kSendLineHeight, kSendTextShiftX, kSendTextShiftY);
        auto button = makeButton(m_build_canvas, kCommandFormClick, panelText(send.label));
        // The form click hands this value to setMode: the "Send Score" button, second on the
        // panel, delivers 3.
        button->m_uicmd_value = send.value;
        // The description is drawn shifted right; the button starts past
        // its shifted frame, not inside it.
        button->m_margin_left = kSendTextShiftX;
        row.addArea(button);
    }

    UI_interface_layout& mergeRow = addRow();
    auto checkbox = std::make_shared<UI_control_checkbox>(m_build_canvas, 0, panelText(u"Merge into open document"));
    // Each build makes a new box, so its tick comes from m_merge and not from the box it replaces.
    checkbox->setChecked(m_merge);
    checkbox->setShift(25, 0);
    checkbox->m_ui_interface = this;
    mergeRow.addArea(checkbox);
    m_merge_checkbox = checkbox;

    addCancelRow(addRow());
}

void UI_arrangio_link::addServerToPulldown(const ServerRecord& server)
{
    const ustring label = serverDisplayName(server);
    auto pulldown = m_server_pulldown.lock();
    // The control exists only while a send panel does; for any other panel there is nothing to
    // fill.
    if (!pulldown)
        return;
    pulldown->addEntry(label, server.id);
    // A workstation on this computer is preferred. With several local ones the last one added is
    // selected, and with none this function makes no selection.
    if (isServerLocal(server.id))
        pulldown->selectValue(server.id);
}

void UI_arrangio_link::buildProgressPanel(std::int32_t command, const ustring& label)
{
    UI_interface_layout& row = addRow();
    const Canvas_color color = colorOf(m_build_canvas, kColorText);
    // Keeps the first line's ascent inside the panel.
    addGap(row, m_build_canvas, 4);
    // The status texts are drawn as stored, without panelText, so they must be translated before
    // they are set. The row of X only reserves a minimum width, which an empty line gets too.
    addSizedText(row, m_build_canvas, m_status_text, u"XXXXXXXXXXXXX", color)->setShift(5, 0);
    addGap(row, m_build_canvas, 8);
    addSizedText(row, m_build_canvas, m_status_detail, u"XXXXXXXXXXXXX", color)->setShift(5, 0);
    addGap(row, m_build_canvas, 30);
    auto button = makeButton(m_build_canvas, command, label);
    button->addPaddings(4, 0, 4, 0);
    row.addArea(button);
}
