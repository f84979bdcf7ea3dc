// The rules editor's commands: clicks on its add, remove and insert areas,
// the gear menu of each rule, kind changes and the save after each change,
// and the rule clipboard the editors of the process share.
#include "playback/sampler/ply_rule_tree.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_editor.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"

#include <algorithm>
#include <mutex>
#include <optional>

using namespace rules_vocabulary;

namespace {

// One rule for every rules editor of the process; editors of different
// score windows run on different threads.
struct Rule_clipboard {
    // Guards m_rule and is held just while the rule is copied in or out.
    std::mutex m_lock;
    // Empty until the first copy, and inserting then does nothing.
    std::optional<Ply_rule_item> m_rule;
};

Rule_clipboard& ruleClipboard()
{
    // Created on the first call; the language makes that initialisation thread-safe, so editors on
    // different threads can make the first call together.
    static Rule_clipboard clipboard;
    return clipboard;
}

template <class Line>
void removeAreasOf(UI_interface_layout& layout, const std::vector<const UI_interface_area*>& areas)
{
    // Areas are matched by address. Callers may list controls a line does not have, since a null
    // pointer matches no existing area.
    auto& list = layout.m_areas;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::shared_ptr<UI_interface_area>& area) {
                                  return std::find(areas.begin(), areas.end(), area.get()) != areas.end();
                              }),
               list.end());
}

}  // namespace

// ---- list commands

void UI_rules_editor::insertNewRule(std::size_t index)
{
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    // An index equal to the size is allowed and appends: with 3 rules, 3 adds at the end and 4 is
    // refused.
    if (!set || index > set->m_rules.size())
        return;
    Ply_rule_item rule;
    rule.m_is_enabled = true;
    set->m_rules.insert(set->m_rules.begin() + static_cast<std::ptrdiff_t>(index), rule);
    requestAreaUpdate();
}

void UI_rules_editor::insertRuleCopy(std::size_t index)
{
    std::optional<Ply_rule_item> rule;
    {
        // The rule is copied out and the lock released before the store is changed, so another
        // editor does not wait for this edit.
        Rule_clipboard& clipboard = ruleClipboard();
        std::lock_guard<std::mutex> hold(clipboard.m_lock);
        rule = clipboard.m_rule;
    }
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    if (!rule || !set || index > set->m_rules.size())
        return;
    set->m_rules.insert(set->m_rules.begin() + static_cast<std::ptrdiff_t>(index), *rule);
    requestAreaUpdate();
}

void UI_rules_editor::deleteRule(std::size_t index)
{
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    // The last remaining rule cannot be deleted, so a set never becomes empty through this method.
    // Cutting a sole rule therefore copies it and leaves it in place.
    if (!set || set->m_rules.size() <= 1 || index >= set->m_rules.size())
        return;
    set->m_rules.erase(set->m_rules.begin() + static_cast<std::ptrdiff_t>(index));
    requestAreaUpdate();
}

void UI_rules_editor::copyRule(std::size_t index)
{
    // The rule as the controls show it now: the panel written and read back.
    ustring text;
    writeRuleSetXml(text);
    // Parsing into a scratch tree leaves the store unchanged. Here the set is looked up under
    // m_rules_id, the id given to the parser, and not under m_shown_set_id.
    Ply_rule_tree scratch;
    scratch.parseRulesXml(toUtf8(text), m_rules_id);
    const Ply_rule_node* set = scratch.findRuleSet(m_rules_id);
    // If the set or the rule is not found, the clipboard keeps what it held.
    if (!set || index >= set->m_rules.size())
        return;
    Rule_clipboard& clipboard = ruleClipboard();
    std::lock_guard<std::mutex> hold(clipboard.m_lock);
    clipboard.m_rule = set->m_rules[index];
}

void UI_rules_editor::moveRuleToTop(std::size_t index)
{
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    if (!set || index == 0 || index >= set->m_rules.size())
        return;
    auto& rules = set->m_rules;
    // Rotates the range up to and including the rule, which shifts the rules above it down by one
    // and keeps their order: A B C D with index 2 becomes C A B D.
    std::rotate(rules.begin(), rules.begin() + static_cast<std::ptrdiff_t>(index),
                rules.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    // A move changes the order but not the number of rules; both moves set this flag, while
    // inserting and deleting do not.
    m_force_rebuild = true;
    requestAreaUpdate();
}

void UI_rules_editor::moveRuleToBottom(std::size_t index)
{
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    // Adding 1 to the index covers the last rule and an index out of range, and avoids size() - 1,
    // which would wrap around for an empty set.
    if (!set || index + 1 >= set->m_rules.size())
        return;
    auto& rules = set->m_rules;
    // Rotates from the rule to the end: A B C D with index 1 becomes A C D B.
    std::rotate(rules.begin() + static_cast<std::ptrdiff_t>(index),
                rules.begin() + static_cast<std::ptrdiff_t>(index) + 1, rules.end());
    m_force_rebuild = true;
    requestAreaUpdate();
}

void UI_rules_editor::addCondition(std::size_t index)
{
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    if (!set || index >= set->m_rules.size())
        return;
    // The new line starts as a placeholder without a kind; the user picks one in its list, and
    // applyControlValues then sets the line up.
    set->m_rules[index].m_tests.push_back({kConditionNone, 0});
    requestAreaUpdate();
    requestLayout();
}

void UI_rules_editor::addAction(std::size_t index)
{
    Ply_rule_node* set = m_rules_store->findRuleSet(m_shown_set_id);
    if (!set || index >= set->m_rules.size())
        return;
    // As with a new condition, the action starts without a kind and gets its parameters once one
    // is picked.
    Ply_rule_mod mod;
    mod.m_type = kActionCodeNone;
    set->m_rules[index].m_mods.push_back(mod);
    requestAreaUpdate();
    requestLayout();
}

void UI_rules_editor::removeConditionLine(const UI_interface_area* area)
{
    // The clicked area identifies the line, so no line index has to be kept up to date as lines
    // come and go.
    for (RuleRow& row : m_rows)
        for (auto line = row.m_conditions.begin(); line != row.m_conditions.end(); ++line) {
            if (line->m_remove_area != area)
                continue;
            // The areas leave the layout while the line still holds the pointers that name them.
            removeAreasOf<ConditionLine>(m_panes[row.m_layout_index], {line->m_kind_pulldown, line->m_value_pulldown,
                                                                       line->m_value_box, line->m_remove_area});
            // Erasing invalidates the iterator, which is why the method returns from inside the
            // loop.
            row.m_conditions.erase(line);
            requestLayout();
            applyControlValues();
            return;
        }
}

void UI_rules_editor::removeActionLine(const UI_interface_area* area)
{
    for (RuleRow& row : m_rows)
        for (auto line = row.m_actions.begin(); line != row.m_actions.end(); ++line) {
            if (line->m_remove_area != area)
                continue;
            // An action line can have parameter lists besides its fixed controls, so those are
            // added to the list before the areas are removed.
            std::vector<const UI_interface_area*> areas = {line->m_kind_pulldown, line->m_box_a,   line->m_box_b,
                                                           line->m_label_a,       line->m_label_b, line->m_remove_area};
            for (const UI_control_pulldown* pulldown : line->m_pulldowns)
                areas.push_back(pulldown);
            removeAreasOf<ActionLine>(m_panes[row.m_layout_index], areas);
            row.m_actions.erase(line);
            requestLayout();
            applyControlValues();
            return;
        }
}

// ---- events

void UI_rules_editor::onPointerUp(float x, float y, float scale)
{
    UI_interface::onPointerUp(x, y, scale);
    UI_interface_area* area = m_focus_area ? dynamic_cast<UI_interface_area*>(m_focus_area) : nullptr;
    // A click that requests no command still matters when it hit a check box: its new state is
    // applied and saved at once.
    if (!area || m_requested_command == kCommandNone) {
        if (area && area->m_uicmd == kCommandControlClick && dynamic_cast<UI_control_checkbox*>(area))
            applyControlValues();
        return;
    }
    // A negative value becomes 0 before the cast; cast directly, -1 would turn into a huge index.
    const std::size_t index = static_cast<std::size_t>(std::max(0, area->m_uicmd_value));
    switch (m_requested_command) {
    case kCommandRulesAddCondition:
        addCondition(index);
        break;
    case kCommandRulesRemoveCondition:
        removeConditionLine(area);
        break;
    case kCommandRulesAddAction:
        addAction(index);
        break;
    case kCommandRulesRemoveAction:
        removeActionLine(area);
        break;
    case kCommandRulesInsertRule:
        insertNewRule(index);
        break;
    default:
        // Other commands are returned with the request still set, so they go on to the window.
        return;
    }
    // Handled here, not by the window.
    m_requested_command = kCommandNone;
    m_command_has_value = false;
}

// Works in two ways. If the focus is on a rule's gear menu, the picked command runs for that rule
// and nothing else happens; otherwise each line's list is compared with the kind it was set up
// for, changed lines are set up again and the panel is saved.
void UI_rules_editor::applyControlValues()
{
    UI_interface_area* active = m_focus_area ? dynamic_cast<UI_interface_area*>(m_focus_area) : nullptr;
    for (RuleRow& row : m_rows) {
        if (!active || active != row.m_gear_pulldown)
            continue;
        UI_control_pulldown& gear = *row.m_gear_pulldown;
        const std::int32_t command = gear.selectedValue();
        const std::size_t index = row.m_rule_index;
        // An index one past the last entry selects nothing, so the menu shows no lasting choice
        // and the same command can be picked again.
        gear.m_selected_index = static_cast<std::uint32_t>(gear.m_entries.size());
        // With the focus cleared, a later call does not take the gear for active and run a command
        // a second time.
        m_focus_area = nullptr;
        switch (command) {
        case kCommandRulesDelete:
            deleteRule(index);
            break;
        case kCommandRulesCut:
            // The copy comes first, because after the deletion the index would name the next rule
            // or none.
            copyRule(index);
            deleteRule(index);
            break;
        case kCommandRulesCopy:
            copyRule(index);
            break;
        case kCommandRulesInsertCopied:
            insertRuleCopy(index);
            break;
        case kCommandRulesMoveToTop:
            moveRuleToTop(index);
            break;
        case kCommandRulesMoveToBottom:
            moveRuleToBottom(index);
            break;
        default:
            break;
        }
        return;
    }
    bool changed = false;
    for (RuleRow& row : m_rows) {
        for (ConditionLine& line : row.m_conditions) {
            if (line.m_read_only)
                continue;
            const std::int32_t code = line.m_kind_pulldown->selectedValue();
            // Setting up just the lines whose kind changed leaves the values entered in the other
            // lines alone.
            if (code != line.m_code) {
                setUpConditionLine(line, code);
                changed = true;
            }
        }
        for (ActionLine& line : row.m_actions) {
            if (line.m_read_only)
                continue;
            const auto kind = static_cast<ActionKind>(line.m_kind_pulldown->selectedValue());
            if (kind != line.m_kind) {
                // The new kind is stored first, since the parameter setup is given nothing but the
                // line to work from.
                line.m_kind = kind;
                setupActionParameters(line);
                changed = true;
            }
        }
    }
    if (changed) {
        flushAreaInvalidations();
        requestLayout();
    }
    // Saves even when no kind changed, because edited values and toggled boxes come through here
    // too.
    saveToDocument();
    // Lines the reader would refuse stay on screen, marked as not saved.
    for (RuleRow& row : m_rows) {
        // A condition without a kind stays white, as it is merely unfinished; pale red marks one
        // that has a kind but cannot be written as it stands.
        for (ConditionLine& line : row.m_conditions)
            if (!line.m_read_only && line.m_value_box)
                line.m_value_box->m_fill_color.fill(line.m_code == kConditionNone || line.isWritable()
                                                        ? Canvas_color{1, 1, 1, 1}
                                                        : Canvas_color{1, 0.6f, 0.6f, 1});
        // The flag actions need text that converts to a four-character code; a result of 0 means
        // it does not, and the box turns pale red.
        for (ActionLine& line : row.m_actions)
            if ((line.m_kind == ActionKind::set_flag || line.m_kind == ActionKind::unset_flag) && line.m_box_a)
                line.m_box_a->m_fill_color.fill(fourCharCodeFromText(line.m_box_a->m_text) == 0
                                                    ? Canvas_color{1, 0.6f, 0.6f, 1}
                                                    : Canvas_color{1, 1, 1, 1});
    }
}
