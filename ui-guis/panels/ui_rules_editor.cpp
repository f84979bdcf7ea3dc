// The rules editor: construction, loading from and saving into the
// document, its size and layout, and the settings section at its top.
#include "ui-guis/panels/ui_rules_editor.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "playback/sampler/ply_rule_tree.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_build.h"
#include "ui-guis/panels/ui_rules_parameters.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_fonts.h"
#include "ui-interface/ui_interface.h"
#include "ui/state/ui_preset_list.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using namespace rules_vocabulary;

namespace {

constexpr std::int32_t kMapDefaults[10] = {10, 30, 50, 60, 70, 80, 90, 100, 110, 127};
constexpr const char16_t* kLevelLabels[10] = {u"pppp:", u"ppp:", u"pp:", u"p:",   u"mp:",
                                              u"mf:",   u"f:",   u"ff:", u"fff:", u"ffff:"};
constexpr std::int32_t kFirstMapLevel = 3;
constexpr float kGridColumn = 20;
// Room between a label and the control shifted as far as the label.
constexpr float kLabelGap = 8;
// The settings pane, in pixels.
constexpr float kSectionTopGap = 20.0f;  // above the name, the maps and the settings
constexpr float kErrorGap = 8.0f;  // between the name and a read error
constexpr float kMapsHeadingGap = 5.0f;
constexpr float kHairpinHeadingX = kGridColumn + 180.0f;
constexpr float kHairpinColumnX = kGridColumn + 100.0f;
constexpr float kNameBoxFontSize = 12.0f;
constexpr std::size_t kNameSampleLength = 29;  // characters the name box is sized for at least
constexpr std::int32_t kMapValueTruncation = 8;  // characters of a map pulldown's text
constexpr std::size_t kMapLevels = std::size(kMapDefaults);
constexpr std::int32_t kLastAnchorNote = 126;
constexpr const Canvas_color& kPanelColor = kRulesPanelColor;
// The Close button's room after the name box.
constexpr float kCloseButtonX = 40.0f;
constexpr Canvas_color kErrorColor{1.0f, 0.55f, 0.45f, 1.0f};

Core_packet deltaControl(std::int32_t property, std::uint32_t value)
{
    Core_packet packet(PACKET_DELTA_CONTROL);
    if (property == PROP_DELTA_EDIT_HEADER)
        packet.setBool(property, true);
    else
        packet.setUInt32(property, value);
    return packet;
}

// The value a map shows at a level: its entry with the level held within
// the map's levels, truncated.
std::int32_t mapValueAt(const Ply_dynamic_map& map, std::int32_t level)
{
    const std::int32_t held = std::clamp(level, std::min(map.m_min_dynamic, map.m_max_dynamic), map.m_max_dynamic);
    if (held < 0 || static_cast<std::size_t>(held) >= map.m_values.size())
        return 0;
    const double value = map.m_values[static_cast<std::size_t>(held)];
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), 0.0, 127.0));
}

}  // namespace

UI_rules_editor::UI_rules_editor()
    : UI_interface(false), m_rules_store(std::make_unique<Ply_rule_tree>()), m_name(tr(u"New Ruleset"))
{}

UI_rules_editor::~UI_rules_editor() = default;

void UI_rules_editor::reloadPresets()
{
    m_instrument_presets = std::make_unique<UI_preset_list>();
    m_instrument_presets->setRoots(UI_preset_list::defaultRoots());
    m_instrument_presets->load();
}

void UI_rules_editor::setRuleSet(std::uint32_t rulesId, Score_model* document)
{
    m_rules_id = rulesId;
    m_document = document;
    m_rules_store->clearRulesStore();
    m_read_error.clear();
    m_read_only = false;
    m_loaded_text.clear();
    if (!document)
        return;
    const Core_packet_list& header = document->headerPackets();
    for (const Core_packet_node* node = header.firstNode(); node != header.endNode(); node = node->m_next) {
        std::uint32_t id = 0;
        if (node->m_packet.type() != PACKET_RULES || node->m_packet.getUInt32(PROP_RULES_ID, id) != kPacketOk ||
            id != rulesId)
            continue;
        node->m_packet.getString(PROP_RULES_NAME, m_name);
        std::string text;
        node->m_packet.getStringUtf8(PROP_RULES_DATA, text);
        m_loaded_text = utf8StringToWide(text);
        if (!m_rules_store->parseRulesXml(text, rulesId)) {
            // A save would write only what was read: keep the packet as it is.
            m_read_only = true;
            m_read_error = m_rules_store->m_read_errors.empty() ? tr(u"The rules could not be read.")
                                                                : m_rules_store->m_read_errors.front();
        }
        m_shown_set_id = rulesId;
        if (!m_rules_store->findRuleSet(rulesId))
            if (const Ply_rule_node* first = m_rules_store->firstRuleSet())
                m_shown_set_id = first->m_node_id;
        return;
    }
}

void UI_rules_editor::saveToDocument()
{
    if (!m_document || m_read_only)
        return;
    ustring text;
    writeRuleSetXml(text);
    std::uint32_t position = 0;
    const Core_packet_list& header = m_document->headerPackets();
    const Core_packet_node* node = header.firstNode();
    for (; node != header.endNode(); node = node->m_next, ++position) {
        std::uint32_t id = 0;
        if (node->m_packet.type() == PACKET_RULES && node->m_packet.getUInt32(PROP_RULES_ID, id) == kPacketOk &&
            id == m_rules_id)
            break;
    }
    if (node == header.endNode())
        return;
    Core_packet rules(PACKET_RULES);
    rules.setString(PROP_RULES_NAME, m_name_box ? m_name_box->m_text : m_name);
    rules.setString(PROP_RULES_DATA, text);
    Core_packet_list delta;
    delta.pushBack(deltaControl(PROP_DELTA_EDIT_HEADER, 1));
    delta.pushBack(deltaControl(PROP_DELTA_MOVE, position));
    delta.pushBack(deltaControl(PROP_DELTA_PROPSET, 1));
    delta.pushBack(rules);
    Core_packet_list inverse;
    m_document->applyDelta(delta, inverse, true);
    m_document->pushUndo(inverse);
    if (m_name_box)
        m_name = m_name_box->m_text;
    requestCommand(kCommandRulesEdited);
}

void UI_rules_editor::rebuild(const void* context, Canvas_output* canvas)
{
    // A row whose controls are as they were built is kept when its rule is
    // still the same after the reload; the others are built anew.
    m_kept_rows.clear();
    const bool keep = !m_text_edit && !m_force_rebuild && !m_read_only && m_document;
    for (RuleRow& row : m_rows) {
        const bool userList = std::any_of(row.m_conditions.begin(), row.m_conditions.end(),
                                          [](const ConditionLine& line) { return line.m_code == ruleCode("user"); });
        if (!keep || row.m_rule_index != m_kept_rows.size())
            break;
        if (userList || row.m_layout_index >= m_panes.size() || rowState(row) != row.m_built_state)
            m_kept_rows.emplace_back();
        else
            m_kept_rows.emplace_back(std::move(row), std::move(m_panes[row.m_layout_index]));
    }
    m_rows.clear();
    if (m_document)
        setRuleSet(m_rules_id, m_document);
    if (m_read_only)
        m_kept_rows.clear();
    UI_interface::rebuild(context, canvas);
    m_kept_rows.clear();
}

void UI_rules_editor::layout(Canvas_output* canvas)
{
    // The host lays a rebuilt panel out once more; nothing has moved since.
    const UI_rect frame{m_origin_x, m_origin_y, m_width, m_height};
    if (m_layout_current && frame.x == m_laid_out_frame.x && frame.y == m_laid_out_frame.y &&
        frame.width == m_laid_out_frame.width && frame.height == m_laid_out_frame.height)
        return;
    // Every row keeps its natural height (its layout is fixed in height);
    // the panel's content is as tall as its rows.
    UI_interface::layout(canvas);
    m_layout_current = true;
    m_laid_out_frame = {m_origin_x, m_origin_y, m_width, m_height};
    float height = 0;
    for (const UI_interface_layout& pane : m_panes)
        if (!pane.m_hidden)
            height += pane.m_natural_height;
    if (height != m_content_height) {
        m_content_height = height;
        requestResize();
    }
}

void UI_rules_editor::requestLayout()
{
    m_layout_current = false;
    UI_interface::requestLayout();
}

void UI_rules_editor::buildContents(const void*, Canvas_output* canvas)
{
    m_layout_current = false;
    m_canvas = canvas;
    m_rows.clear();
    m_layout = UI_interface_layout();
    m_panes.clear();
    m_name_box = nullptr;
    m_close_button = nullptr;
    m_edge_fraction = {0.03f, 0, 0.05f, 0};

    auto background = std::make_shared<UI_interface_area>(canvas);
    background->m_draw_background = true;
    background->m_draw_border = true;
    background->m_fill_color.fill(kPanelColor);
    background->m_border_color.fill(kPanelColor);
    m_layout.m_fill = true;
    m_layout.m_fill_color = kPanelColor;
    m_layout.addArea(background);

    buildSettings(canvas);
    if (m_rules_store->findRuleSet(m_shown_set_id))
        buildRows(canvas);
    requestAreaUpdate();
}

void UI_rules_editor::buildSettings(Canvas_output* canvas)
{
    Rules_editor_build build(*this, canvas);

    // The name.
    UI_interface_layout& names = build.newLayout();
    build.gap(names, kSectionTopGap);
    // A shift does not move what follows, and the box is shifted as far as
    // the label: the label's room to its right keeps them apart.
    auto nameLabel = build.label(names, tr(u"Ruleset Name:"), tr(u"Ruleset Name:"), 0);
    nameLabel->setShift(kGridColumn, 0);
    nameLabel->addPaddings(0, 0, kLabelGap, 0);
    auto nameBox = std::make_shared<UI_text_box>(canvas, this);
    nameBox->setStyle(canvas, build.font(kNameBoxFontSize), {0, 0, 0, 1}, m_name,
                      std::max<ustring>(ustring(kNameSampleLength, u'X'), m_name,
                                        [](const ustring& a, const ustring& b) { return a.size() < b.size(); }));
    nameBox->setShift(kGridColumn, 0);
    m_name_box = nameBox.get();
    names.addArea(nameBox);
    // Every change is saved as it is made, so the window needs no OK or
    // Cancel; Close ends the editing where a musician looks for it.
    auto close = std::make_shared<UI_control_button>(canvas, kCommandCloseWindow, tr(u"Close"), kButtonLong, 0.0f);
    close->setShift(kCloseButtonX, 0);
    m_close_button = close.get();
    names.addArea(close);
    if (!m_read_error.empty()) {
        names.addBreak();
        build.gap(names, kErrorGap);
        auto error = build.label(names, tr(u"Read-only: ") + m_read_error, ustring(), 0);
        error->setShift(kGridColumn, 0);
        if (auto* item = dynamic_cast<UI_item_text*>(error->m_ui_items.front().get()))
            item->setColors(kErrorColor);
    }
    build.finish(names);

    // The maps and the four settings.
    const Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    const Ply_dynamic_map* velocityMap = nullptr;
    const Ply_dynamic_map* hairpinMap = nullptr;
    std::int32_t setting = 0;
    if (set && set->findRuleSetting(ruleCode("vmap"), setting))
        velocityMap = set->findRuleDynamicMap(static_cast<std::uint32_t>(setting));
    if (set && set->findRuleSetting(ruleCode("hmap"), setting))
        hairpinMap = set->findRuleDynamicMap(static_cast<std::uint32_t>(setting));

    UI_interface_layout& settings = build.newLayout();
    build.gap(settings, kSectionTopGap);
    build.label(settings, tr(u"Velocity Map:"), u"pppppp", 0)->setShift(kGridColumn, 0);
    build.label(settings, tr(u"Hairpin Map:"), u"pppppp", 0)->setShift(kHairpinHeadingX, 0);
    build.gap(settings, kMapsHeadingGap);
    for (std::size_t i = 0; i < kMapLevels; ++i) {
        const std::int32_t level = kFirstMapLevel + static_cast<std::int32_t>(i);
        const auto mapPulldown = [&](const Ply_dynamic_map* map, float shift) {
            auto pulldown = std::make_shared<UI_control_pulldown>(canvas, 0, false);
            rules_parameters::fillControllerValueList(*pulldown);
            pulldown->setTruncation(true, kMapValueTruncation);
            pulldown->selectValue(map ? mapValueAt(*map, level) : kMapDefaults[i]);
            pulldown->setShift(shift, 0);
            pulldown->m_ui_interface = this;
            settings.addArea(pulldown);
            return pulldown.get();
        };
        // Each pulldown is shifted as far as its label, so the label's text
        // would end where the pulldown begins.
        const auto levelLabel = [&](float shift) {
            auto label = build.label(settings, kLevelLabels[i], u"pppppp", 3);
            label->setShift(shift, 0);
            label->addPaddings(0, 0, kLabelGap, 0);
        };
        levelLabel(kGridColumn);
        m_velocity_map_pulldowns[i] = mapPulldown(velocityMap, kGridColumn);
        levelLabel(kHairpinColumnX);
        m_hairpin_map_pulldowns[i] = mapPulldown(hairpinMap, kHairpinColumnX);
        settings.addBreak();
    }
    build.gap(settings, kSectionTopGap);

    struct Setting_row {
        const char16_t* label;
        UI_control_pulldown** pulldown;
        std::int32_t code;
        std::int32_t initial;
    };
    const Setting_row rows[] = {
        {u"Hairpin CC:", &m_hairpin_cc_pulldown, ruleCode("hctl"), kNoController},
        {u"Hairpin Anchor:", &m_hairpin_anchor_pulldown, ruleCode("hach"), kNoController},
        {u"Mixer CC:", &m_mixer_cc_pulldown, ruleCode("mxcc"), kNoController},
        {u"Keyswitches:", &m_keyswitch_pulldown, ruleCode("koff"), 0},
    };
    for (const Setting_row& row : rows) {
        build.label(settings, tr(row.label), tr(u"Hairpin Anchor:"), 3);
        // Wide: "11 (Expression)" and "Only note-on" overrun the narrow box.
        auto pulldown = std::make_shared<UI_control_pulldown>(canvas, 0, true);
        if (row.pulldown == &m_keyswitch_pulldown) {
            pulldown->addEntry(tr(u"Only send note-on"), tr(u"Only note-on"), 0);
            pulldown->addEntry(tr(u"Automatically send note-off"), tr(u"Send note-off"), 1);
        } else {
            pulldown->addEntry(tr(u"None"), kNoController);
            if (row.pulldown == &m_hairpin_anchor_pulldown) {
                for (std::int32_t n = 0; n <= kLastAnchorNote; ++n)
                    pulldown->addEntry(utf8StringToWide(std::to_string(n)), n);
            } else {
                rules_parameters::fillControllerList(*pulldown);
            }
        }
        pulldown->selectValue(row.initial);
        if (set && set->findRuleSetting(row.code, setting))
            pulldown->selectValue(setting);
        pulldown->setShift(kGridColumn, 0);
        pulldown->m_ui_interface = this;
        *row.pulldown = pulldown.get();
        settings.addArea(pulldown);
        settings.addBreak();
    }
    build.finish(settings);
}
