/*
 * Builds a start page from three panes: a main pane with the big buttons above and the small ones
 * below, and two floating columns for recent documents and templates. A list of paths first
 * becomes entries that remember their positions; buildContents turns those positions into command
 * numbers and shortens the names to the column's width. Both columns are made of the same picture
 * and text entries, which in turn rest on the general button builder. Recent entries and templates
 * must be handed over before a build, since each build starts from empty panes and reads what is
 * stored. The items merely carry command numbers, and a pointer release clears their marks.
 */
#include "ui-guis/panels/ui_launch_screen.h"

#include "core/core_enum_codes.h"

#include "graphics/canvas_resources.h"
#include "ui-interface/ui_fonts.h"
#include "util/util_localization.h"

#include <filesystem>

namespace {

constexpr const char* kLaunchSource = "ui-guis/ui_launch_screen";
constexpr std::int32_t kElementLaunchText = 85;
constexpr std::size_t kRecentPlaces = 5;
constexpr std::size_t kLongestPath = 260;

// Layout, in pixels: the rows of the main pane from the top, and the margins
// and shifts of what they hold.
constexpr float kButtonFontSize = 13.0f;
constexpr float kEntryFontSize = 12.0f;
constexpr float kTopGap = 61.0f;  // above the big buttons
constexpr float kOuterBigMargin = 84.0f;  // left of New Score, right of Import
constexpr float kInnerBigMargin = 42.0f;  // between the big buttons
constexpr float kListsHeight = 342.0f;  // the room the two floating lists take
constexpr float kSmallButtonsGap = 51.0f;  // between the lists and the small buttons
constexpr float kHeadingGap = 15.0f;  // under a list's heading
constexpr float kRecentHeadingX = 35.0f;
constexpr float kTemplatesHeadingX = 40.0f;
constexpr float kEntryMarginTop = 2.0f;
constexpr float kEntryMarginBottom = 6.0f;
constexpr float kEntryTextMargin = 5.0f;  // the entry's text right of its picture
constexpr float kSecondLabelY = 2.0f;
// The floating lists, as fractions of the screen.
constexpr float kRecentColumnX = 0.035f;
constexpr float kTemplatesColumnX = 0.535f;
// Both columns are 0.35 wide and lie 0.5 apart, so a gap of 0.15 remains between them: 150 pixels
// on a screen 1000 wide.
constexpr float kColumnWidth = 0.35f;
constexpr float kColumnHeight = 0.7f;

// When margins is false, left and right are not applied and the area keeps its default margins,
// which is not the same as setting them to 0. An empty hover name means there is no highlighted
// picture.
struct Small_button {
    const char16_t* normal;
    const char16_t* hover;
    std::int32_t command;
    bool margins;
    float left, right;
};

// The maker's logo is named with the folder's own capital.
constexpr Small_button kSmallButtons[] = {
    {u"Launch/help_icon_off.png", u"Launch/help_icon_on.png", ENUM_UI_COMMAND_LSLP, true, 18, 10},
    {u"Launch/app_store_badge.png", u"", ENUM_UI_COMMAND_LSAS, false, 0, 0},
    {u"Launch/korvanta_logo.png", u"", ENUM_UI_COMMAND_LSKV, true, 165, 116},
    {u"Launch/facebook_icon_off.png", u"Launch/facebook_icon_on.png", ENUM_UI_COMMAND_LSFB, true, 3, 3},
    {u"Launch/twitter_icon_off.png", u"Launch/twitter_icon_on.png", ENUM_UI_COMMAND_LSTW, true, 3, 3},
    {u"Launch/youtube_icon_off.png", u"Launch/youtube_icon_on.png", ENUM_UI_COMMAND_LSYT, true, 3, 3},
    {u"Launch/vimeo_icon_off.png", u"Launch/vimeo_icon_on.png", ENUM_UI_COMMAND_LSVM, true, 3, 3},
};

ustring launchText(ustring_view text)
{
    return translate(text, kLaunchSource);
}

// Drops the folder and the last extension only: "Suite.v2.mid" becomes "Suite.v2".
ustring displayNameOf(const ustring& path)
{
    return std::filesystem::path(path).stem().u16string();
}

// Compares the whole name, with case, after folder and extension are gone, so a tutorial is
// recognized wherever it is stored.
bool isTutorial(const ustring& name)
{
    return name == u"STempo MIDI Tutorial" || name == u"STempo Computer Tutorial";
}

// The width of the inked part. Without a canvas or a style it is 0, so fitText takes the text as
// fitting and leaves it whole.
float textWidth(Canvas_output* canvas, const Canvas_fontspec& font, const ustring& text)
{
    Canvas_style_ref* style = canvas ? canvas->getStyleRef(font) : nullptr;
    if (!style)
        return 0;
    const Canvas_text_bounds ink = canvas->measureTextImage(style, text);
    return ink.right - ink.left;
}

void plainArea(UI_interface_area& area)
{
    area.m_draw_border = area.m_draw_background = false;
    area.m_border_pixel = true;
}

}  // namespace

// Each entry keeps its index in the full list, not its row in the column, because the command is
// derived from it. For A, a tutorial, B, C, D, E, F the limit grows from 5 to 6, and the entries A
// to E carry the positions 0, 2, 3, 4 and 5; F is left out.
std::vector<UI_launch_recent> launchRecentEntries(const std::vector<ustring>& paths)
{
    std::vector<UI_launch_recent> out;
    std::size_t places = kRecentPlaces;
    for (std::size_t i = 0; i < paths.size() && i < places; ++i) {
        const ustring name = displayNameOf(paths[i]);
        // Tested before the length, so a tutorial with an overlong path still makes room for one
        // more entry.
        if (isTutorial(name)) {
            ++places;
            continue;
        }
        if (paths[i].size() >= kLongestPath)
            continue;
        out.push_back({name, std::int32_t(i)});
    }
    return out;
}

UI_launch_screen::UI_launch_screen() : UI_interface(false) {}

UI_launch_screen::~UI_launch_screen()
{
    m_recent.clear();
}

// Takes equally many characters from both ends and one fewer from each at every try. A text of 20
// characters is first cut to 8 + 3 + 8 = 19, then to 17. If nothing fits, the last try with one
// character at each end is returned although it is too wide.
ustring UI_launch_screen::fitText(Canvas_output* canvas, const Canvas_fontspec& font, float width, const ustring& text)
{
    if (textWidth(canvas, font, text) <= width)
        return text;
    ustring fitted = text;
    // The count is signed because it can start at or below zero: a text of up to five characters
    // skips the loop and comes back whole, even when too wide.
    for (std::int64_t n = std::int64_t(text.size()) / 2 - 2; n > 0; --n) {
        fitted = text.substr(0, std::size_t(n)) + u"..." + text.substr(text.size() - std::size_t(n));
        if (textWidth(canvas, font, fitted) <= width)
            break;
    }
    return fitted;
}

// Puts together a picture, a label and a second label, leaving out each one whose string is empty.
// The area is added to the pane and also returned, so that the caller can still set margins or add
// items to the shared object.
std::shared_ptr<UI_interface_area> UI_launch_screen::makeButton(UI_interface_layout& pane, Canvas_output* canvas,
                                                                const ustring& normal, const ustring& hover,
                                                                const ustring& pressed, const ustring& label,
                                                                const Canvas_color& colour, const Canvas_fontspec& font,
                                                                std::int32_t command, bool big,
                                                                const ustring& secondLabel)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_uicmd = command;
    plainArea(*area);
    area->m_layout_align = 2;
    if (big) {
        area->m_layout_vertalign = 2;
        area->m_layout_mode = kAreaStacked;
    } else {
        area->m_layout_vertalign = 1;
    }
    // Gives null for an empty name or a missing canvas, so callers may pass an empty string for a
    // state without a picture of its own.
    const auto image = [canvas](const ustring& name) {
        return canvas && !name.empty() ? canvas->imageNamed(name) : nullptr;
    };
    if (!normal.empty()) {
        auto picture = std::make_shared<UI_item_image>(canvas);
        picture->setImage(image(normal));
        picture->setHighlightedImage(image(hover));
        picture->setSelectedImage(image(pressed));
        picture->m_selected_box_stroke = picture->m_selected_box_fill = false;
        area->addItem(picture);
        // The break puts a small button's label below its picture. A big button gets none, since
        // its area is in stacked mode.
        if (!big && !label.empty())
            area->addItemBreak();
    }
    if (!label.empty()) {
        auto text = std::make_shared<UI_item_text>(canvas);
        text->m_selected_box_stroke = text->m_selected_box_fill = false;
        text->m_shadow_color = {0, 0, 0, 0.8f};
        text->m_shadow_offset = 0.15f;
        // The item is measured with a fixed sample rather than the label, so the size does not
        // depend on the label's length. This comes before setBoxText, which is given no canvas to
        // measure with.
        text->measureText(canvas, font, u"XXXXXXXXXXXXXX", 2);
        text->setBoxText(font, colour, colour, colour, label, 2);
        area->addItem(text);
        if (!secondLabel.empty())
            area->addItemBreak();
    }
    if (!secondLabel.empty()) {
        auto text = std::make_shared<UI_item_text>(canvas);
        text->setText(canvas, font, colour, colour, colour, secondLabel);
        text->setShift(0, kSecondLabelY);
        area->addItem(text);
    }
    pane.addArea(area);
    return area;
}

// Passes an empty label to makeButton and adds the text itself. That avoids the item break and the
// fixed sample size, so the text follows its picture on the same line and is as wide as the name
// needs.
std::shared_ptr<UI_interface_area> UI_launch_screen::makeEntry(UI_interface_layout& pane, Canvas_output* canvas,
                                                               const ustring& label, const Canvas_color& colour,
                                                               const Canvas_fontspec& font, std::int32_t command)
{
    auto area = makeButton(pane, canvas, u"Launch/launch_miniscore_normal.png", u"Launch/launch_miniscore_lit.png",
                           u"Launch/launch_miniscore_pressed.png", {}, colour, font, command, false, {});
    // Replaces the vertical alignment that makeButton gives to buttons that are not big.
    area->m_layout_vertalign = 2;
    auto text = std::make_shared<UI_item_text>(canvas);
    text->m_selected_box_stroke = text->m_selected_box_fill = false;
    text->m_shadow_color = {0, 0, 0, 0.8f};
    text->m_shadow_offset = 0.15f;
    text->setText(canvas, font, colour, colour, colour, label);
    text->m_margin_left = kEntryTextMargin;
    area->addItem(text);
    return area;
}

// Rebuilds everything from m_recent and m_templates. Without a canvas it still builds the panes,
// with black text and no pictures.
void UI_launch_screen::buildContents(const void*, Canvas_output* canvas)
{
    m_panes.clear();
    // Cleared along with the panes, as the loop below appends to it and tooltips of the previous
    // build would otherwise remain.
    m_recent_shown.clear();
    setBackgroundImage(canvas ? canvas->imageNamed(u"Launch/launch_bgplate.png") : nullptr);
    const ustring family = uiFontForLanguage();
    const Canvas_fontspec buttonFont{family, u"", kButtonFontSize, false, false}, headingFont = buttonFont;
    const Canvas_fontspec entryFont{family, u"", kEntryFontSize, false, false};
    const Canvas_color black{0, 0, 0, 1};
    const Canvas_color text = canvas ? canvas->themeColorsForId(kElementLaunchText).m_stroke : black;

    UI_interface_layout main;
    main.m_layout_mode = kLayoutRows;
    main.m_align = 2;
    main.m_vertical_align = 1;
    main.m_spread = 0;
    main.addSpacer(canvas, kTopGap);
    struct Big {
        const char16_t* label;
        std::int32_t command;
        float left, right;
    };
    for (const Big& big : {Big{u"New Score", kCommandLaunchNewScore, kOuterBigMargin, kInnerBigMargin},
                           Big{u"Open", kCommandLaunchOpen, kInnerBigMargin, kInnerBigMargin},
                           Big{u"Import", kCommandLaunchImport, kInnerBigMargin, kOuterBigMargin}}) {
        auto area = makeButton(main, canvas, u"Launch/new_open_import_off.png", u"Launch/new_open_import_on.png",
                               u"Launch/new_open_import_on.png", launchText(big.label), black, buttonFont, big.command,
                               true, {});
        // Two neighbouring buttons bring 42 + 42 = 84 pixels of margin between them, as much as
        // the outer margin on either side.
        area->m_margin_left = big.left;
        area->m_margin_right = big.right;
    }

    // Gives both lists the same floating pane, differing only in the horizontal place.
    const auto column = [&](float x) {
        UI_interface_layout pane;
        pane.m_floating = true;
        pane.m_float_x = x;
        pane.m_float_width = kColumnWidth;
        pane.m_float_y = 0;
        pane.m_float_height = kColumnHeight;
        pane.m_float_align_x = pane.m_float_align_y = 1;
        pane.m_layout_mode = kLayoutRows;
        pane.m_align = 1;
        pane.m_vertical_align = 1;
        pane.m_spread = 0;
        return pane;
    };
    // A heading is a button without pictures and without a command. The shift moves the heading
    // alone, not the entries under it.
    const auto heading = [&](UI_interface_layout& pane, const ustring& label, float shift) {
        auto area = makeButton(pane, canvas, {}, {}, {}, label, text, headingFont, kCommandNone, false, {});
        area->setShift(shift, 0);
        pane.addSpacer(canvas, kHeadingGap);
    };
    UI_interface_layout recent = column(kRecentColumnX);
    heading(recent, launchText(u"Recent"), kRecentHeadingX);
    for (const UI_launch_recent& entry : m_recent) {
        // Ten command numbers are reserved, 902 to 911: position 9 gives 911, while position 10
        // would give 912, which is the Open command. Entries from position 10 on are therefore
        // shown without a command, and get no tooltip.
        const std::int32_t command =
            entry.m_position < 10 ? kCommandLaunchFirstRecent + entry.m_position : kCommandNone;
        const ustring shown = fitText(canvas, entryFont, kLaunchRecentWidth, entry.m_name);
        auto area = makeEntry(recent, canvas, shown, text, entryFont, command);
        area->m_margin_left = area->m_margin_right = 0;
        area->m_margin_top = kEntryMarginTop;
        area->m_margin_bottom = kEntryMarginBottom;
        recent.addBreak();
        if (command != kCommandNone)
            m_recent_shown.emplace_back(command, shown);
    }

    UI_interface_layout templates = column(kTemplatesColumnX);
    heading(templates, launchText(u"Templates"), kTemplatesHeadingX);
    // Template names are used as handed over, without fitting them to a width, and each row brings
    // its own command.
    for (const UI_launch_template_button& row : m_templates) {
        auto area = makeEntry(templates, canvas, row.m_name, text, entryFont, row.m_command);
        area->m_margin_top = kEntryMarginTop;
        area->m_margin_bottom = kEntryMarginBottom;
        templates.addBreak();
    }

    // Floating panes take no room in the main pane, so the two spacers, 393 pixels together, keep
    // the small buttons below the lists.
    main.addSpacer(canvas, kListsHeight);
    main.addSpacer(canvas, kSmallButtonsGap);
    for (const Small_button& small : kSmallButtons) {
        auto area =
            makeButton(main, canvas, small.normal, small.hover, {}, {}, text, buttonFont, small.command, false, {});
        if (small.margins) {
            area->m_margin_left = small.left;
            area->m_margin_right = small.right;
        }
    }

    // The areas are numbered while the panes are still held here; after the moves the local panes
    // must not be used.
    main.numberAreas(canvas);
    recent.numberAreas(canvas);
    templates.numberAreas(canvas);
    m_panes.push_back(std::move(main));
    m_panes.push_back(std::move(recent));
    m_panes.push_back(std::move(templates));
    m_track_hover = true;
    // Tooltips are addressed by command, so they are set last, when the panes with those commands
    // are in place.
    for (const auto& [command, shown] : m_recent_shown)
        setTooltipText(command, shown, canvas);
}

void UI_launch_screen::onPointerUp(float x, float y, float scale)
{
    // The base class handles the release first, while the pressed area is still marked; clearing
    // the marks earlier would take that from it.
    UI_interface::onPointerUp(x, y, scale);
    for (auto& pane : m_panes)
        for (auto& area : pane.m_areas)
            if (area->isSelected()) {
                area->deselectAll();
                area->setInvalidated(true);
            }
    flushAreaInvalidations();
}
