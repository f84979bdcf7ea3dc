// The rule rows: built from the store, their condition and action lines set
// up for their kinds and filled with the records' values, and the model
// sync that rebuilds only what no longer matches.
#include "playback/sampler/ply_rule_tree.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_build.h"
#include "ui-guis/panels/ui_rules_parameters.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "ui-interface/ui_control_parts.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_text_editing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

using namespace rules_vocabulary;
using namespace rules_parameters;

namespace {

// Start value of the box when a line is set to one of the four duration conditions.
constexpr float kStartDuration = 0.5f;

// Layout of a rule row and its lines, in pixels: gaps are spacer heights,
// shifts the x (and y) offsets of a control from where the row flows it.
constexpr float kClosingGap = 15.0f;  // above and below the last Insert Rule
constexpr float kClosingInsertX = 570.0f;
constexpr float kRowTopGap = 10.0f;
constexpr float kRowInsertX = 590.0f;
constexpr float kRowInsertGap = 25.0f;  // under a row's Insert Rule
constexpr float kRemarkFontSize = 14.0f;
constexpr std::size_t kRemarkSampleLength = 25;  // characters the remark box is sized for
constexpr float kRemarkX = 22.0f;
constexpr float kEnabledX = 530.0f;
constexpr float kEnabledY = 24.0f;
constexpr float kGearX = 570.0f;
constexpr float kGearY = 26.0f;
constexpr float kHeadingGapAbove = 8.0f;  // above "Conditions"
constexpr float kHeadingFontSize = 13.0f;
constexpr float kHeadingIndent = 38.0f;
constexpr float kHeadingGapBelow = 6.0f;
constexpr float kSectionGap = 25.0f;  // between the conditions and "Actions"
constexpr float kRowBottomGap = 20.0f;
constexpr float kGlyphButtonX = 14.0f;  // the add and remove buttons
constexpr float kGlyphButtonY = -5.0f;
constexpr float kLinePulldownX = 16.0f;
// Applies to the value pulldown of condition lines; action lines do not set a truncation.
constexpr std::int32_t kValueTruncation = 24;  // characters of a value pulldown's text
constexpr float kValueLabelX = 18.0f;
constexpr float kValueBoxFontSize = 12.0f;
constexpr float kValueBoxX = 20.0f;

// A control's value as a pulldown value, limited to what a 32-bit value holds.
std::int32_t asInt(double value)
{
    // Infinity and NaN have no integer value and become 0. The clamp must come before the cast,
    // since converting a double outside the target's range is undefined: 3e9 gives 2147483647.
    // Fractions are cut towards zero, so -2.7 gives -2.
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Duration conditions store a float's bit pattern in their integer field. The bits are copied, not
// converted: 0x3F000000 gives 0.5. Patterns for infinity or NaN give 0.
float floatOfBits(std::uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

ustring number(double value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 stays "0.5", 100 stays "100"
    // and 1000000 becomes "1e+06". The longest such text fits well within the buffer.
    std::snprintf(text, sizeof text, "%g", value);
    return utf8StringToWide(text);
}

// Selects the entry for one byte of a packed message. With 0x503C00, a shift of 8 gives 0x3C,
// which is 60, and a shift of 16 gives 0x50, which is 80.
void selectByte(UI_control_pulldown& pulldown, double message, int shift)
{
    const std::int64_t packed = std::isfinite(message) ? static_cast<std::int64_t>(message) : 0;
    std::int32_t byte = static_cast<std::int32_t>((packed >> shift) & 0xFF);
    // The lists this is used with end at 127, so bytes from 128 to 255 select their last entry.
    if (byte > 127)
        byte = 127;
    pulldown.selectValue(byte);
}

// What a kept record's line shows: its element and its numbers.
ustring keptSummary(std::int32_t code, double value1, double value2)
{
    // The second number is left out when it is 0: values 3 and 0 show as the code and "3", values
    // 3 and 2 as the code and "3 2".
    return fourCharCodeToText(static_cast<std::uint32_t>(code)) + u" " + number(value1) +
           (value2 != 0 ? u" " + number(value2) : ustring());
}

// A hash of the values that decide what a row's controls show and write.
struct State_hash {
    std::uint64_t m_value = 1469598103934665603ull;

    // Each word is mixed into the running value, so the result depends on the order of the calls
    // as well as on the words.
    void word(std::uint64_t v)
    {
        m_value = (m_value ^ v) * 1099511628211ull;
        // A multiplication carries changes upwards only; folding the high bits down lets them
        // reach the low bits too.
        m_value ^= m_value >> 29;
    }
    template <typename T>
    void add(const T& value)
    {
        // Pointers count by address, not by what they point to. An area that was replaced by an
        // equal one therefore changes the hash.
        if constexpr (std::is_pointer_v<T>) {
            word(reinterpret_cast<std::uintptr_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            // A float is widened first, so the same number hashes alike as float or double. The
            // comparison is by bits, which makes 0.0 and -0.0 different.
            double d = value;
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            word(bits);
        } else {
            word(static_cast<std::uint64_t>(value));
        }
    }
    // std::hash promises equal results only within one run of the program, so these hashes are not
    // fit for storing.
    void add(const ustring& text) { word(std::hash<std::u16string_view>{}(text)); }
};

}  // namespace

// ---- build helpers

namespace {

// The lowest contrast ratio at which readableOn keeps the colour it was given.
constexpr float kLeastContrast = 4.5f;
constexpr Canvas_color kLightLabel{0.9f, 0.9f, 0.9f, 1.0f};
constexpr Canvas_color kDarkLabel{0.0f, 0.0f, 0.0f, 1.0f};

// Relative luminance of an sRGB colour.
float luminance(const Canvas_color& c)
{
    // Undoes the sRGB curve, because the weights below apply to linear light. Channels are
    // expected in 0 to 1; the weights add up to 1, so white gives 1 and black 0.
    const auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.red) + 0.7152f * linear(c.green) + 0.0722f * linear(c.blue);
}

// The order of the two colours does not matter. Equal colours give 1, and black against white
// gives 1.05 / 0.05 = 21. The added 0.05 also keeps the divisor above zero for black.
float contrast(const Canvas_color& a, const Canvas_color& b)
{
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace

// Keeps the text colour if it stands out enough, otherwise takes the better of the light and dark
// labels, with a tie going to light. On black, a grey of 0.5 has a contrast of about 5.3 and
// stays; a grey of 0.2 reaches about 1.7 and is exchanged for the light label. Alpha plays no
// part.
Canvas_color readableOn(const Canvas_color& text, const Canvas_color& ground)
{
    if (contrast(text, ground) >= kLeastContrast)
        return text;
    return contrast(kLightLabel, ground) >= contrast(kDarkLabel, ground) ? kLightLabel : kDarkLabel;
}

// The label colour is worked out once here, against the panel's ground, and shared by the texts
// built with this helper.
Rules_editor_build::Rules_editor_build(UI_rules_editor& editor, Canvas_output* canvas)
    : m_editor(editor), m_canvas(canvas),
      m_label_color(readableOn(ui_controls::themeStroke(canvas, kElementControlLabel), kRulesPanelColor))
{}

UI_interface_layout& Rules_editor_build::newLayout()
{
    // The pane goes to the end of the editor's list. Rows remember its index instead of this
    // reference, so they do not rely on the reference staying valid while more panes are added.
    UI_interface_layout& layout = m_editor.m_panes.emplace_back();
    layout.m_align = 1;
    layout.m_vertical_align = 1;
    layout.m_fixed_height = true;
    return layout;
}

// Comes after the last area has been added, so that the numbering covers the whole layout.
void Rules_editor_build::finish(UI_interface_layout& layout)
{
    layout.numberAreas(m_canvas);
}

void Rules_editor_build::gap(UI_interface_layout& layout, float height)
{
    layout.addSpacer(m_canvas, height);
}

Canvas_fontspec Rules_editor_build::font(float size) const
{
    Canvas_fontspec style;
    style.m_font_family = uiFontForLanguage();
    style.m_font_size = size;
    return style;
}

// With an alignment, the item gets a box measured from the sample, so text set later fits the same
// space; an empty sample means the text itself is measured. With alignment 0 the sample is not
// used and the item follows its text.
std::shared_ptr<UI_interface_area> Rules_editor_build::label(UI_interface_layout& layout, const ustring& text,
                                                             const ustring& sample, std::int32_t align, float size)
{
    auto area = std::make_shared<UI_interface_area>(m_canvas);
    area->m_draw_background = false;
    area->m_draw_border = false;
    area->m_layout_vertalign = 2;
    auto item = ui_controls::makeTextItem(m_canvas);
    const Canvas_fontspec style = font(size);
    if (align != 0) {
        // The box has to be measured before text is placed in it.
        item->measureText(m_canvas, style, sample.empty() ? text : sample, align);
        item->setBoxText(style, m_label_color, m_label_color, m_label_color, text, align);
    } else {
        item->setText(m_canvas, style, m_label_color, m_label_color, m_label_color, text);
    }
    area->addItem(item);
    layout.addArea(area);
    return area;
}

// ---- rows

void UI_rules_editor::buildRows(Canvas_output* canvas)
{
    const Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    // Recorded before the early return, so that syncWithModel knows where rule panes begin even
    // when there are none yet.
    m_first_rule_layout = m_panes.size();
    if (!set || set->m_rules.empty())
        return;
    Rules_editor_build build(*this, canvas);
    for (std::size_t i = 0; i < set->m_rules.size(); ++i) {
        // Taken before the new pane is added, which makes it that pane's index.
        const std::size_t index = m_panes.size();
        UI_interface_layout& layout = build.newLayout();
        layout.m_title_image = canvas ? canvas->imageNamed(u"RulesEditor/CustomRulesTitleBkg.png") : nullptr;
        layout.m_info_image = canvas ? canvas->imageNamed(u"RulesEditor/CustomRulesInfoBkg.png") : nullptr;
        // A kept row is compared with the rule at the same position only, because its buttons
        // carry that position as their command value. With rules A, B and C and a change to B, the
        // rows of A and C can be taken over while B is built again.
        if (i < m_kept_rows.size() && m_kept_rows[i].first.m_built_from &&
            *m_kept_rows[i].first.m_built_from == set->m_rules[i]) {
            // Unchanged since it was built: the row's areas move over.
            m_panes[index] = std::move(m_kept_rows[i].second);
            RuleRow& kept = m_kept_rows[i].first;
            // The pane may stand at another index than before, so the row is told its new place.
            // Its pointers to controls stay good, as the areas themselves are moved along with the
            // pane.
            kept.m_layout_index = index;
            m_rows.push_back(std::move(kept));
            continue;
        }
        RuleRow row;
        row.m_rule_index = i;
        row.m_layout_index = index;
        buildRow(canvas, m_panes[index], row);
        // The row holds plain pointers to areas that the pane owns, so moving the row does not
        // disturb them.
        m_rows.push_back(std::move(row));
    }
    // Rows that were not taken over end here, along with their panes.
    m_kept_rows.clear();
    UI_interface_layout& closing = build.newLayout();
    build.gap(closing, kClosingGap);
    auto insert =
        std::make_shared<UI_control_button>(canvas, kCommandRulesInsertRule, tr(u"Insert Rule"), kButtonSmall, 0.0f);
    // One past the last rule, meaning insertion at the end. With three rules, the buttons of the
    // rows carry 0, 1 and 2 and this one carries 3.
    insert->m_uicmd_value = static_cast<std::int32_t>(set->m_rules.size());
    insert->setShift(kClosingInsertX, 0);
    closing.addArea(insert);
    build.gap(closing, kClosingGap);
    build.finish(closing);
}

// Fills an empty layout and a row without lines, since both are only appended to. The shown set
// must exist and the row's rule index must lie within it; nothing here checks that, but both
// callers loop over the rules of that set.
void UI_rules_editor::buildRow(Canvas_output* canvas, UI_interface_layout& layout, RuleRow& row)
{
    const Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    const Ply_rule_item& rule = set->m_rules[row.m_rule_index];
    Rules_editor_build build(*this, canvas);
    const std::int32_t index = static_cast<std::int32_t>(row.m_rule_index);

    build.gap(layout, kRowTopGap);
    auto insert =
        std::make_shared<UI_control_button>(canvas, kCommandRulesInsertRule, tr(u"Insert Rule"), kButtonSmall, 0.0f);
    // The rule's own position, so that the new rule goes in front of it.
    insert->m_uicmd_value = index;
    insert->setShift(kRowInsertX, 0);
    row.m_insert_button = insert.get();
    layout.addArea(insert);
    build.gap(layout, kRowInsertGap);

    // An empty remark is shown as a prompt; the text in the box is then not the rule's remark.
    const ustring remark = rule.m_rule_remark.empty() ? tr(u"Edit Remark...") : rule.m_rule_remark;
    auto remarkBox = std::make_shared<UI_text_box>(canvas, this);
    remarkBox->m_draw_background = false;
    remarkBox->m_draw_border = false;
    // Short remarks get a box as wide as 25 letters X, which leaves room for typing. A remark of
    // 26 characters or more is measured itself.
    remarkBox->setStyle(canvas, build.font(kRemarkFontSize), build.m_label_color, remark,
                        remark.size() > kRemarkSampleLength ? remark : ustring(kRemarkSampleLength, u'X'));
    remarkBox->setShift(kRemarkX, 0);
    row.m_remark_box = remarkBox.get();
    layout.addArea(remarkBox);
    layout.addBreak();

    auto enabled = std::make_shared<UI_control_checkbox>(canvas, 0, tr(u"Enabled"));
    enabled->setChecked(rule.m_is_enabled);
    enabled->setShift(kEnabledX, kEnabledY);
    // The checkbox brings its own text colour, so its text items are recoloured to suit the panel.
    for (const auto& item : enabled->m_ui_items)
        if (auto* text = dynamic_cast<UI_item_text*>(item.get()))
            text->setColors(build.m_label_color);
    row.m_enabled_box = enabled.get();
    layout.addArea(enabled);

    auto gear = std::make_shared<UI_control_pulldown>(canvas, 0, false);
    // The entries' values are the commands themselves, and the pulldown's command value, set
    // below, tells which rule they apply to.
    const std::pair<const char16_t*, std::int32_t> gearEntries[] = {{u"Delete", kCommandRulesDelete},
                                                                    {u"Cut", kCommandRulesCut},
                                                                    {u"Copy", kCommandRulesCopy},
                                                                    {u"Insert Copied Rule", kCommandRulesInsertCopied},
                                                                    {u"Move to top", kCommandRulesMoveToTop},
                                                                    {u"Move to bottom", kCommandRulesMoveToBottom}};
    for (const auto& [label, value] : gearEntries)
        gear->addEntry(tr(label), value);
    // One past the last entry, so that none counts as selected. This is a menu of commands, not a
    // choice with a current value.
    gear->m_selected_index = static_cast<std::uint32_t>(gear->m_entries.size());
    gear->setShift(kGearX, kGearY);
    gear->m_uicmd_value = index;
    gear->m_ui_interface = this;
    if (canvas)
        for (auto& item : gear->m_ui_items) {
            // Keeps the image items as the gear and hides the rest, so the pulldown looks like a
            // plain icon. Images come from the canvas, hence the test for it.
            if (auto* image = dynamic_cast<UI_item_image*>(item.get())) {
                image->setImage(canvas->imageNamed(u"RulesEditor/CustomRulesGear.png"));
                image->setHighlightedImage(canvas->imageNamed(u"RulesEditor/CustomRulesGearHover.png"));
            } else {
                item->hide();
            }
        }
    row.m_gear_pulldown = gear.get();
    layout.addArea(gear);

    build.gap(layout, kHeadingGapAbove);
    build.label(layout, tr(u"Conditions"), tr(u"Conditions"), 0, kHeadingFontSize)->m_margin_left = kHeadingIndent;
    build.gap(layout, kHeadingGapBelow);
    // One line for each test, in the same order, so condition line i belongs to test i of the
    // rule.
    for (const Ply_rule_test& test : rule.m_tests) {
        buildConditionLine(canvas, layout, row, test.m_type, test.uint_value);
        layout.addBreak();
    }
    auto addCondition = makeGlyphButton(layout, canvas, kCommandRulesAddCondition);
    addCondition->m_uicmd_value = index;
    addCondition->setShift(kGlyphButtonX, kGlyphButtonY);
    row.m_add_condition = addCondition.get();
    build.gap(layout, kSectionGap);

    build.label(layout, tr(u"Actions"), tr(u"Actions"), 0, kHeadingFontSize)->m_margin_left = kHeadingIndent;
    build.gap(layout, kHeadingGapBelow);
    for (std::size_t m = 0; m < rule.m_mods.size(); ++m) {
        const Ply_rule_mod& mod = rule.m_mods[m];
        // The trill's time and delay, and an envelope's duration, join the
        // line built before them.
        if (mod.m_type == ruleCode("trtm") || mod.m_type == ruleCode("trdl")) {
            // The trill's record must come earlier in the list, because only lines that are
            // already built can take the value.
            fillTrillTimes(row, mod.m_type, mod.m_value1);
            continue;
        }
        // A duration looks only at the line built just before it: "adur" joins a kept "aenv" and
        // "rdur" a kept "renv". If that does not match, it goes on below and gets a line of its
        // own.
        if ((mod.m_type == ruleCode("adur") || mod.m_type == ruleCode("rdur")) && !row.m_actions.empty()) {
            ActionLine& last = row.m_actions.back();
            const std::int32_t envelope = mod.m_type == ruleCode("adur") ? ruleCode("aenv") : ruleCode("renv");
            if (last.m_read_only && last.m_kept_code == envelope) {
                // The duration becomes the envelope's second value, and the label is written again
                // to show both numbers.
                last.m_kept_value2 = mod.m_value1;
                if (last.m_label_a)
                    if (auto* item = dynamic_cast<UI_item_text*>(last.m_label_a->m_ui_items.front().get()))
                        item->setBoxTextOnly(keptSummary(envelope, last.m_kept_value1, mod.m_value1));
                continue;
            }
        }
        buildActionLine(canvas, layout, row, mod.m_type, mod.m_value1, mod.m_value2);
        layout.addBreak();
    }
    auto addAction = makeGlyphButton(layout, canvas, kCommandRulesAddAction);
    addAction->m_uicmd_value = index;
    addAction->setShift(kGlyphButtonX, kGlyphButtonY);
    row.m_add_action = addAction.get();
    build.gap(layout, kRowBottomGap);
    build.finish(layout);
    // A copy of the rule, not a pointer into the store, so that buildRows can later tell whether
    // the stored rule has changed.
    row.m_built_from = std::make_shared<const Ply_rule_item>(rule);
    // Taken last, when the lines are filled and the areas numbered, so it describes the row
    // exactly as it was built.
    row.m_built_state = rowState(row);
}

// Combines the values kept by the lines with the state of the areas in the row's pane. Two calls
// agree as long as nothing that is hashed has changed in between.
std::uint64_t UI_rules_editor::rowState(const RuleRow& row) const
{
    State_hash hash;
    hash.add(row.m_rule_index);
    for (const ConditionLine& line : row.m_conditions) {
        hash.add(line.m_code);
        hash.add(line.m_read_only);
        // Kept values are hashed from the line, since a read-only line shows them as text and its
        // controls do not hold them as values.
        hash.add(line.m_kept_value);
    }
    for (const ActionLine& line : row.m_actions) {
        hash.add(line.m_kind);
        hash.add(line.m_read_only);
        hash.add(line.m_kept_code);
        hash.add(line.m_kept_value1);
        hash.add(line.m_kept_value2);
        // The maximum of a duration change has no control of its own, so the line is the only
        // place to read it from.
        hash.add(line.m_duration_max);
    }
    // Without a pane for the row, the hash covers the lines alone.
    if (row.m_layout_index >= m_panes.size())
        return hash.m_value;
    for (const auto& area : m_panes[row.m_layout_index].m_areas) {
        // The address is included, so a row that was built again differs from its former self even
        // if it shows the same.
        hash.add(area.get());
        hash.add(area->m_hidden);
        hash.add(area->m_highlighted);
        hash.add(area->m_selected);
        hash.add(area->m_dragging);
        hash.add(area->m_editable);
        hash.add(area->m_uicmd);
        hash.add(area->m_uicmd_value);
        hash.add(area->m_value);
        hash.add(area->m_min_value);
        hash.add(area->m_max_value);
        hash.add(area->m_alpha);
        hash.add(area->m_unit_suffix);
        // A pulldown's and a text box's item texts follow from their values
        // when they are drawn; a label's text is its own.
        bool ownTexts = true;
        if (const auto* pulldown = dynamic_cast<const UI_control_pulldown*>(area.get())) {
            hash.add(pulldown->m_selected_index);
            // The number of entries is enough here; their texts are not hashed.
            hash.add(pulldown->m_entries.size());
            ownTexts = false;
        } else if (const auto* box = dynamic_cast<const UI_text_box*>(area.get())) {
            hash.add(box->m_text);
            hash.add(box->m_edit_mode);
            ownTexts = false;
        }
        for (const auto& item : area->m_ui_items) {
            // Highlighting and selection of items count for each kind of area; hidden flags and
            // texts count only for areas whose items hold their own text.
            hash.add(item->m_highlighted);
            hash.add(item->m_selected);
            if (!ownTexts)
                continue;
            hash.add(item->m_hidden);
            if (const auto* text = dynamic_cast<const UI_item_text*>(item.get()))
                hash.add(text->m_text);
        }
    }
    return hash.m_value;
}

// The time goes to the first box and the delay to the second, matching the labels "Speed:" and
// "Delay:". The records do not say which trill they belong to, so each trill line built so far in
// the row receives the value.
void UI_rules_editor::fillTrillTimes(RuleRow& row, std::int32_t code, double value)
{
    for (ActionLine& line : row.m_actions) {
        if (line.m_kind != ActionKind::trill)
            continue;
        UI_text_box* box = code == ruleCode("trtm") ? line.m_box_a : line.m_box_b;
        if (box)
            box->setUserValue(static_cast<float>(value));
    }
}

// Creates the controls for every kind of condition at once and leaves the unneeded ones hidden.
// Changing the kind later then needs only setUpConditionLine and no new areas. The order in which
// areas are added is their order on the line.
void UI_rules_editor::buildConditionLine(Canvas_output* canvas, UI_interface_layout& layout, RuleRow& row,
                                         std::int32_t code, std::uint32_t value)
{
    ConditionLine line;
    auto remove = makeGlyphButton(layout, canvas, kCommandRulesRemoveCondition);
    remove->setShift(kGlyphButtonX, kGlyphButtonY);
    line.m_remove_area = remove.get();

    std::shared_ptr<UI_control_pulldown> kind;
    // Offered kinds, and a line with no kind chosen yet, get the full menu.
    if (code == kConditionNone || isOfferedConditionCode(code)) {
        kind = buildConditionKindMenu(canvas, code);
    } else {
        // Kept as read: one entry naming it, a value that is not edited.
        kind = std::make_shared<UI_control_pulldown>(canvas, 0, true);
        const ustring name = conditionAttributeName(code);
        kind->addEntry(name.empty() ? fourCharCodeToText(static_cast<std::uint32_t>(code)) : name, code);
        line.m_read_only = true;
        // The raw value stays with the line, because the box shows it only as text.
        line.m_kept_value = value;
    }
    kind->setShift(kLinePulldownX, 0);
    kind->m_ui_interface = this;
    line.m_kind_pulldown = kind.get();
    layout.addArea(kind);

    auto valuePulldown = std::make_shared<UI_control_pulldown>(canvas, 0, true);
    valuePulldown->setTruncation(true, kValueTruncation);
    valuePulldown->setShift(kLinePulldownX, 0);
    valuePulldown->m_ui_interface = this;
    line.m_value_pulldown = valuePulldown.get();
    layout.addArea(valuePulldown);

    auto box = std::make_shared<UI_text_box>(canvas, this);
    Rules_editor_build build(*this, canvas);
    box->setStyle(canvas, build.font(kValueBoxFontSize), {0, 0, 0, 1}, ustring(), u"XXXXX");
    box->setShift(kValueBoxX, 0);
    line.m_value_box = box.get();
    layout.addArea(box);

    line.m_code = code;
    valuePulldown->hide();
    box->hide();
    // The set-up has to run before the record's value is filled in: it empties the list, sets the
    // ranges and selects a start value, which would overwrite the record's.
    setUpConditionLine(line, code);

    // Filling with the record's value.
    const std::int32_t p = static_cast<std::int32_t>(value);
    if (line.m_read_only) {
        // Shown as an unsigned number. The box is neither editable nor tied to a command.
        box->setText(utf8StringToWide(std::to_string(value)));
        box->m_editable = false;
        box->m_uicmd = kCommandNone;
        box->show();
    } else if (code == ruleCode("comp")) {
        box->setValue(static_cast<float>(value));
    } else if (code == ruleCode("duGE") || code == ruleCode("duGT") || code == ruleCode("duLE") ||
               code == ruleCode("duLT")) {
        // The record holds the bits of a float, so it is unpacked rather than converted:
        // 0x3F000000 shows as 0.5.
        box->setUserValue(floatOfBits(value));
    } else if (code == ruleCode("flgF") || code == ruleCode("flgT")) {
        box->setText(fourCharCodeToText(value));
    } else if (code == ruleCode("ghos") || code == ruleCode("nart") || code == ruleCode("norm")) {
        // Only the low byte decides: 0x101 selects True, 0x100 selects False.
        valuePulldown->selectValue((value & 0xFF) != 0 ? 1 : 0);
    } else if (code == ruleCode("pith")) {
        // The record holds a packed pitch code while the list's values are MIDI keys, hence the
        // conversion.
        valuePulldown->selectValue(midiKeyOfPitchCode(value));
    } else if (code != kConditionNone) {
        // For the remaining kinds the record's value is itself the value of a list entry. A line
        // without a kind has no list to select from.
        valuePulldown->selectValue(p);
    }
    row.m_conditions.push_back(line);
}

// Brings both value controls back to an empty, hidden state and then shows the one the code needs,
// with a start value. It can run again on the same line when the kind changes. A code without a
// branch here leaves both hidden.
void UI_rules_editor::setUpConditionLine(ConditionLine& line, std::int32_t code)
{
    UI_control_pulldown& pulldown = *line.m_value_pulldown;
    UI_text_box& box = *line.m_value_box;
    // List builders only append, so entries of the former kind must go first.
    pulldown.m_entries.clear();
    pulldown.m_selected_index = 0;
    pulldown.hide();
    box.hide();
    box.setUnitSuffix({});
    line.m_code = code;
    const auto showList = [&](void (*fill)(UI_control_pulldown&), std::int32_t start) {
        fill(pulldown);
        // The start is an entry's value, not its position: 60 in the pitch list means MIDI key 60.
        pulldown.selectValue(start);
        pulldown.show();
    };
    if (code == ruleCode("artc")) {
        showList(fillArticulationList, 2);
    } else if (code == ruleCode("chan")) {
        showList(fillChannelList, 1);
    } else if (code == ruleCode("comp")) {
        box.setValueRange(1, 99, 1, kEditWholeNumber);
        box.setValue(1);
        box.show();
    } else if (code == ruleCode("conF") || code == ruleCode("conT")) {
        showList(fillNamedConditionList, 1);
    } else if (code == ruleCode("duGE") || code == ruleCode("duGT") || code == ruleCode("duLE") ||
               code == ruleCode("duLT")) {
        box.setValueRange(0, 60, 0.01f, kEditNumber);
        box.setUserValue(kStartDuration);
        box.show();
    } else if (code == ruleCode("dyGE") || code == ruleCode("dyLE")) {
        showList(fillDynamicList, 8);
    } else if (code == ruleCode("flgF") || code == ruleCode("flgT")) {
        box.m_edit_mode = kEditText;
        // Four characters, as a flag is stored as a four-character code.
        box.setText(u"xxxx");
        box.show();
    } else if (code == ruleCode("ghos") || code == ruleCode("nart") || code == ruleCode("norm")) {
        showList(fillTrueFalseList, 1);
    } else if (code == ruleCode("pith")) {
        showList(fillPitchList, 60);
    } else if (code == ruleCode("strn")) {
        showList(fillStringList, 3);
    } else if (code == ruleCode("symb")) {
        showList(fillNoteheadList, 1);
    } else if (code == ruleCode("tecF") || code == ruleCode("tecT")) {
        showList(fillTechniqueList, firstNamedTechnique());
    } else if (code == ruleCode("user")) {
        // This list needs the presets as a second argument, so it cannot go through showList,
        // which takes builders with one.
        fillUserTechniqueList(pulldown, m_instrument_presets.get());
        pulldown.selectValue(0);
        pulldown.show();
    }
    // Both are redrawn, since the one that was just hidden has to disappear as well.
    pulldown.setInvalidated(true);
    box.setInvalidated(true);
}

// Works like buildConditionLine, with more controls: four or more pulldowns and two labelled boxes
// are made for each line, and setupActionParameters shows those the kind uses.
void UI_rules_editor::buildActionLine(Canvas_output* canvas, UI_interface_layout& layout, RuleRow& row,
                                      std::int32_t code, double value1, double value2)
{
    ActionLine line;
    Rules_editor_build build(*this, canvas);
    // The kind depends on the first value as well as on the code, so the code alone does not
    // settle it.
    const ActionKind kind = actionKindForMod(code, value1);
    auto remove = makeGlyphButton(layout, canvas, kCommandRulesRemoveAction);
    remove->setShift(kGlyphButtonX, kGlyphButtonY);
    line.m_remove_area = remove.get();

    std::shared_ptr<UI_control_pulldown> kindMenu;
    // A new line without an action gets the full menu. A code that maps to no kind, or to one that
    // is not offered, becomes a read-only line.
    const bool offered = code == kActionCodeNone || (kind != ActionKind::none && isOfferedActionKind(kind));
    if (offered) {
        kindMenu = buildActionKindMenu(canvas, kind);
    } else {
        kindMenu = std::make_shared<UI_control_pulldown>(canvas, 0, true);
        const ustring element = actionElementName(kind);
        kindMenu->addEntry(element.empty() ? tr(u"Kept action") : element, static_cast<std::int32_t>(kind));
        line.m_read_only = true;
        // The code and both values are kept as read, since the single menu entry holds only the
        // kind.
        line.m_kept_code = code;
        line.m_kept_value1 = value1;
        line.m_kept_value2 = value2;
    }
    kindMenu->setShift(kLinePulldownX, 0);
    kindMenu->m_ui_interface = this;
    line.m_kind_pulldown = kindMenu.get();
    layout.addArea(kindMenu);

    for (std::size_t i = 0; i < line.m_pulldowns.size(); ++i) {
        // The first three are made with a different setting from those after them; the one at
        // index 3 serves the dynamic change.
        auto pulldown = std::make_shared<UI_control_pulldown>(canvas, 0, i < 3);
        pulldown->setShift(kLinePulldownX, 0);
        pulldown->m_ui_interface = this;
        line.m_pulldowns[i] = pulldown.get();
        layout.addArea(pulldown);
    }
    const auto makeBox = [&](UI_interface_area*& label, UI_text_box*& box) {
        // The label starts empty and is measured for six letters X, so that texts such as "Speed:"
        // can be put in later without measuring again.
        auto labelArea = build.label(layout, {}, u"XXXXXX", 3);
        labelArea->setShift(kValueLabelX, 0);
        label = labelArea.get();
        auto textBox = std::make_shared<UI_text_box>(canvas, this);
        textBox->setStyle(canvas, build.font(kValueBoxFontSize), {0, 0, 0, 1}, ustring(), u"XXXXX");
        textBox->setShift(kValueBoxX, 0);
        box = textBox.get();
        layout.addArea(textBox);
    };
    makeBox(line.m_label_a, line.m_box_a);
    makeBox(line.m_label_b, line.m_box_b);

    line.m_kind = kind;
    // Must come before the values are filled in, as it empties the lists and sets the ranges the
    // values are read against.
    setupActionParameters(line);

    const double a = value1;
    const double b = value2;
    auto& pd = line.m_pulldowns;
    if (line.m_read_only) {
        line.m_label_a->show();
        if (auto* item = dynamic_cast<UI_item_text*>(line.m_label_a->m_ui_items.front().get()))
            item->setBoxTextOnly(keptSummary(code, a, b));
    } else if (code == ruleCode("chan") || code == ruleCode("cstp") || code == ruleCode("tran") ||
               code == ruleCode("tril")) {
        pd[0]->selectValue(asInt(a));
    } else if (code == ruleCode("comp") || code == ruleCode("volc") || code == ruleCode("durc")) {
        // Set on the stored scale, not the shown one. For volume and duration the stored 0 to 10
        // appears as 0 to 1000 %, so 0.8 shows as 80 %.
        line.m_box_a->setValue(static_cast<float>(a));
        if (code == ruleCode("durc"))
            line.m_duration_max = b;
    } else if (code == ruleCode("stec") || code == ruleCode("utec")) {
        pd[0]->selectValue(asInt(a));
    } else if (code == ruleCode("dync")) {
        // The dynamic change uses the pulldown at index 3, matching setupActionParameters.
        pd[3]->selectValue(asInt(a));
    } else if (code == ruleCode("fgap") || code == ruleCode("velc")) {
        line.m_box_a->setUserValue(static_cast<float>(a));
    } else if (code == ruleCode("rgap")) {
        line.m_box_a->setUserValue(static_cast<float>(a));
        line.m_box_b->setUserValue(static_cast<float>(b));
    } else if (code == ruleCode("fixp")) {
        // The record holds a packed pitch code; the list is selected by MIDI key.
        pd[0]->selectValue(midiKeyOfPitchCode(static_cast<std::uint32_t>(asInt(a))));
    } else if (code == ruleCode("sflg") || code == ruleCode("uflg")) {
        line.m_box_a->setText(fourCharCodeToText(static_cast<std::uint32_t>(asInt(a))));
    } else if (kind == ActionKind::keyswitch || kind == ActionKind::controller) {
        // The second byte is the key or controller number and the third is the velocity or
        // controller value. For a keyswitch, 0x503C00 selects key 60 and velocity 80. The
        // placement is the record's code itself.
        selectByte(*pd[0], a, 8);
        selectByte(*pd[1], a, 16);
        pd[2]->selectValue(code);
    }
    // Added to the row before the next record is read, so that a trill's times or an envelope's
    // duration can find the line.
    row.m_actions.push_back(line);
}

// Hides and empties all value controls, then shows those of the line's kind with start values. The
// kind must already be stored in the line. Kinds without a case show no controls.
void UI_rules_editor::setupActionParameters(ActionLine& line)
{
    UI_text_box& boxA = *line.m_box_a;
    UI_text_box& boxB = *line.m_box_b;
    boxA.hide();
    boxB.hide();
    boxA.setUnitSuffix({});
    boxB.setUnitSuffix({});
    line.m_label_a->hide();
    line.m_label_b->hide();
    for (UI_control_pulldown* pulldown : line.m_pulldowns) {
        pulldown->hide();
        // Entries of a former kind have to go, because the builders append.
        pulldown->m_entries.clear();
        pulldown->m_selected_index = 0;
    }
    auto& pd = line.m_pulldowns;
    const auto list = [](UI_control_pulldown& pulldown, void (*fill)(UI_control_pulldown&), std::int32_t start) {
        fill(pulldown);
        pulldown.selectValue(start);
        pulldown.show();
    };
    // Sets two ranges for one box: hi limits the stored value, userHi the number shown. The start
    // is given on the shown scale.
    const auto decimal = [](UI_text_box& box, float hi, float userHi, const char16_t* unit, float start) {
        box.setValueRange(0, hi, 1, kEditNumber);
        box.setUserRange(0, userHi, 1);
        box.setUnitSuffix(unit);
        box.setUserValue(start);
        box.show();
    };
    const auto labelText = [](UI_interface_area& label, const ustring& text) {
        // Relies on the label having at least one item, which the label helper adds when it builds
        // the area.
        if (auto* item = dynamic_cast<UI_item_text*>(label.m_ui_items.front().get()))
            item->setBoxTextOnly(text);
        label.show();
    };
    switch (line.m_kind) {
    case ActionKind::set_flag:
    case ActionKind::unset_flag:
        boxA.m_edit_mode = kEditText;
        boxA.setText(u"xxxx");
        boxA.show();
        break;
    case ActionKind::set_technique:
    case ActionKind::unset_technique:
        list(*pd[0], fillTechniqueList, firstNamedTechnique());
        break;
    case ActionKind::duration_change:
    case ActionKind::volume_change:
        // Stored 0 to 10 against shown 0 to 1000, so the start of 100 % is a stored 1, meaning no
        // change.
        decimal(boxA, 10, 1000, u"%", 100);
        break;
    case ActionKind::dynamic_change:
        list(*pd[3], fillDynamicChangeList, 0);
        break;
    case ActionKind::fixed_end_gap:
        decimal(boxA, 60, 60, u"s", 0.5f);
        break;
    case ActionKind::relative_end_gap:
        labelText(*line.m_label_a, tr(u"min:"));
        decimal(boxA, 60, 60, u"s", 0.5f);
        labelText(*line.m_label_b, tr(u"max:"));
        // The minimum starts at 0.5 s and the maximum at 5 s, so the starting pair is in order.
        decimal(boxB, 60, 60, u"s", 5);
        break;
    case ActionKind::fixed_pitch:
        list(*pd[0], fillPitchList, 60);
        break;
    case ActionKind::component_id:
        boxA.setValueRange(1, 99, 1, kEditWholeNumber);
        boxA.setValue(1);
        boxA.show();
        break;
    case ActionKind::component_stop:
        list(*pd[0], fillTrueFalseList, 1);
        break;
    case ActionKind::trill:
        list(*pd[0], fillOnOffList, 1);
        labelText(*line.m_label_a, tr(u"Speed:"));
        // Starting times until a record supplies its own through fillTrillTimes.
        decimal(boxA, 60, 60, u"s", 0.08f);
        labelText(*line.m_label_b, tr(u"Delay:"));
        decimal(boxB, 60, 60, u"s", 0.15f);
        break;
    case ActionKind::transpose:
        list(*pd[0], fillTransposeList, 0);
        break;
    case ActionKind::velocity_change:
        // Velocity may go down as well as up, so this range includes negatives and cannot use the
        // decimal helper, which starts at 0.
        boxA.setValueRange(-127, 127, 1, kEditWholeNumber);
        boxA.setUserValue(20);
        boxA.show();
        break;
    case ActionKind::channel_change:
        list(*pd[0], fillChannelList, 1);
        break;
    case ActionKind::keyswitch:
        list(*pd[0], fillPitchList, 60);
        list(*pd[1], fillVelocityList, 80);
        // The placement list is selected by four-character code, the same code the record uses as
        // its type.
        list(*pd[2], fillKeyswitchPlacementList, ruleCode("onpx"));
        break;
    case ActionKind::controller:
        list(*pd[0], fillControllerList, 2);
        list(*pd[1], fillControllerValueList, 80);
        list(*pd[2], fillKeyswitchPlacementList, ruleCode("onpx"));
        break;
    default:
        break;
    }
    // The caller flushes: a kind change does, a build repaints everything.
    boxA.setInvalidated(true);
    boxB.setInvalidated(true);
    for (UI_control_pulldown* pulldown : pd)
        pulldown->setInvalidated(true);
}

// ---- model sync

void UI_rules_editor::syncWithModel(Canvas_output* canvas)
{
    // If the shown set no longer exists, the rows are left as they are.
    const Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    if (!set)
        return;
    // A null canvas keeps the one from before, which the rebuilding below then uses.
    if (canvas)
        m_canvas = canvas;
    // These may point at areas that are about to be destroyed, so they are cleared before any row
    // is touched.
    m_hover_area = nullptr;
    m_pressed_area = nullptr;
    m_focus_area = nullptr;
    // With a different number of rules the positions in rows and buttons no longer fit, so
    // everything is built again. A forced rebuild takes the same path.
    if (m_rows.size() != set->m_rules.size() || m_force_rebuild) {
        m_force_rebuild = false;
        // Removes the panes from the first rule to the end, including the closing one, and leaves
        // those in front alone.
        if (m_first_rule_layout <= m_panes.size())
            m_panes.erase(m_panes.begin() + static_cast<std::ptrdiff_t>(m_first_rule_layout), m_panes.end());
        m_rows.clear();
        buildRows(m_canvas);
        requestLayout();
        applyControlValues();
    } else {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            RuleRow& row = m_rows[i];
            const Ply_rule_item& rule = set->m_rules[i];
            // Counts the records that normally have a line of their own. A trill with its time and
            // delay is three records but one line.
            std::size_t actions = 0;
            for (const Ply_rule_mod& mod : rule.m_mods)
                if (mod.m_type != ruleCode("trtm") && mod.m_type != ruleCode("trdl") &&
                    mod.m_type != ruleCode("adur") && mod.m_type != ruleCode("rdur"))
                    ++actions;
            // Only the numbers of lines are compared here; a rule whose values alone have changed
            // does not cause a rebuild in this loop.
            if (row.m_conditions.size() == rule.m_tests.size() && row.m_actions.size() == actions)
                continue;
            requestLayout();
            UI_interface_layout& layout = m_panes[row.m_layout_index];
            // Areas and lines are cleared together, because the lines point into the areas. The
            // pane itself stays, so its index and its images remain as they were.
            layout.m_areas.clear();
            row.m_conditions.clear();
            row.m_actions.clear();
            buildRow(m_canvas, layout, row);
        }
    }
    // Runs on both paths, after the rows have their final set of areas.
    UI_interface::updateAreas(m_canvas);
}
