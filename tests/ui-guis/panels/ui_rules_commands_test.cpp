// The editor against a document: each change one undo step, the list
// commands and what they save, the rule clipboard, and rules text that the
// reader refuses.
#include "playback/sampler/ply_rule_tree.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "ui_rules_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace rules_test;
using namespace rules_vocabulary;

namespace {

// Takes the remarks in rule order, so one comparison checks the number of rules and their order
// together.
std::vector<ustring> remarks(const std::vector<Ply_rule_item>& rules)
{
    std::vector<ustring> out;
    for (const Ply_rule_item& rule : rules)
        out.push_back(rule.m_rule_remark);
    return out;
}

// The remarks tell the rules apart after a move, and the condition on the second shows whether a
// rule travels whole. This is built during static initialisation by a function in another source
// file, which works because ruleSetText uses only its argument and literals.
const std::string kThreeRules = ruleSetText("<rule remark=\"one\"/>\n<rule remark=\"two\"><if flag=\"ab\"/></rule>\n"
                                            "<rule remark=\"three\"/>\n");

class RulesCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_panel.open(kThreeRules);
        // The tests index rows 0 to 2 without checking; a fatal failure here keeps the test body
        // from running on missing rows.
        ASSERT_EQ(m_panel.m_editor.m_rows.size(), 3u);
    }
    UI_rules_editor& editor() { return m_panel.m_editor; }
    // The row's pulldown is looked up again on each call, since a save rebuilds the editor and may
    // replace the row's areas.
    void gear(std::size_t row, std::int32_t command) { m_panel.choose(editor().m_rows[row].m_gear_pulldown, command); }

    Rules_panel m_panel;
};

}  // namespace

TEST_F(RulesCommands, EachSaveIsOneUndoStepAndTheRebuildShowsTheUndo)
{
    m_panel.choose(editor().m_hairpin_cc_pulldown, 11);
    EXPECT_EQ(m_panel.m_saves, 1);
    EXPECT_EQ(m_panel.m_model.undoCount(), 1u);
    EXPECT_NE(m_panel.data().find("<hairpin-cc value=\"11\"/>"), std::string::npos);
    // Undo changes the document alone. The editor still shows 11 until the rebuild below reads the
    // rule set again, and as the original text has no hairpin controller the pulldown returns to
    // its empty value.
    ASSERT_TRUE(m_panel.m_model.undo());
    EXPECT_EQ(m_panel.data(), kThreeRules);
    editor().rebuild(nullptr, &m_panel.m_canvas);
    m_panel.serve();
    EXPECT_EQ(editor().m_hairpin_cc_pulldown->selectedValue(), kNoController);
}

TEST_F(RulesCommands, MovesAtTheEndsSaveNothing)
{
    // The first row is already at the top and the last at the bottom, so neither command may leave
    // an undo step that changes nothing. The third move does change the order and is the only one
    // counted.
    gear(0, kCommandRulesMoveToTop);
    gear(2, kCommandRulesMoveToBottom);
    EXPECT_EQ(m_panel.m_saves, 0);
    EXPECT_EQ(m_panel.m_model.undoCount(), 0u);
    gear(2, kCommandRulesMoveToTop);
    EXPECT_EQ(remarks(m_panel.documentRules()), (std::vector<ustring>{u"three", u"one", u"two"}));
    EXPECT_EQ(m_panel.m_model.undoCount(), 1u);
    EXPECT_EQ(editor().m_rows[0].m_gear_pulldown->m_selected_index, 6u) << "the gear shows no entry";
}

TEST_F(RulesCommands, InsertRuleOnTheThirdRowMakesTheThirdRule)
{
    // The button's own command value says where the rule goes: above the row it belongs to. The
    // third row's button therefore makes index 2, and the old third rule becomes the fourth.
    // Called directly, it needs serve() afterwards, which choose() would have done.
    editor().insertNewRule(editor().m_rows[2].m_insert_button->m_uicmd_value);
    m_panel.serve();
    EXPECT_EQ(remarks(m_panel.documentRules()), (std::vector<ustring>{u"one", u"two", u"", u"three"}));
    EXPECT_TRUE(m_panel.documentRules()[2].m_is_enabled);
    EXPECT_EQ(m_panel.m_model.undoCount(), 1u);
}

TEST_F(RulesCommands, CutTheSecondThenInsertItFirst)
{
    gear(1, kCommandRulesCut);
    EXPECT_EQ(remarks(m_panel.documentRules()), (std::vector<ustring>{u"one", u"three"}));
    // The copy goes in above the row whose gear was used, so row 0 puts it first. Cut and insert
    // are separate saves, hence two undo steps.
    gear(0, kCommandRulesInsertCopied);
    const auto rules = m_panel.documentRules();
    EXPECT_EQ(remarks(rules), (std::vector<ustring>{u"two", u"one", u"three"}));
    ASSERT_EQ(rules[0].m_tests.size(), 1u) << "with its condition";
    EXPECT_EQ(m_panel.m_model.undoCount(), 2u);
}

TEST_F(RulesCommands, CopyTakesTheControlsAsTheyAreAndTheLastRuleStays)
{
    // This changes only the box and saves nothing. The copy must carry the new remark while the
    // first rule in the document keeps "one", as the list after the insert shows.
    editor().m_rows[0].m_remark_box->setText(u"changed");
    gear(0, kCommandRulesCopy);
    EXPECT_EQ(m_panel.m_saves, 0);
    gear(2, kCommandRulesInsertCopied);
    EXPECT_EQ(remarks(m_panel.documentRules()), (std::vector<ustring>{u"one", u"two", u"changed", u"three"}));

    Rules_panel single;
    single.open(ruleSetText("<rule remark=\"only\"/>\n"));
    // A rule set keeps at least one rule: deleting the only one is refused with no save, not
    // answered with an empty rule in its place.
    single.choose(single.m_editor.m_rows[0].m_gear_pulldown, kCommandRulesDelete);
    EXPECT_EQ(remarks(single.documentRules()), (std::vector<ustring>{u"only"}));
    EXPECT_EQ(single.m_saves, 0);
}

TEST_F(RulesCommands, AddedConditionSavesNothingUntilItHasAKind)
{
    // The new line exists only in the controls, and the area update in serve() must not lose it.
    editor().addCondition(2);
    m_panel.serve();
    EXPECT_EQ(m_panel.m_saves, 0);
    EXPECT_EQ(editor().m_rows[2].m_conditions.size(), 1u);
    EXPECT_EQ(editor().m_rows[1].m_conditions.size(), 1u) << "the other rows keep theirs";
    // Choosing the kind makes the line a full condition with a default value, C4 here, so it is
    // saved at once without a pitch being entered.
    m_panel.choose(editor().m_rows[2].m_conditions[0].m_kind_pulldown, ruleCode("pith"));
    EXPECT_EQ(m_panel.m_saves, 1);
    ASSERT_EQ(m_panel.documentRules()[2].m_tests.size(), 1u);
    EXPECT_EQ(m_panel.documentRules()[2].m_tests[0].m_type, ruleCode("pith"));
    EXPECT_NE(m_panel.data().find("<if pitch=\"C4\"/>"), std::string::npos);
}

TEST_F(RulesCommands, RemovingALineAndEnabledSaveAtOnceOneStepEach)
{
    // The line is found by its remove area, so no focus has to be set first, unlike the check box
    // below.
    editor().removeConditionLine(editor().m_rows[1].m_conditions[0].m_remove_area);
    m_panel.serve();
    EXPECT_TRUE(m_panel.documentRules()[1].m_tests.empty());
    EXPECT_TRUE(editor().m_rows[1].m_conditions.empty());
    EXPECT_EQ(m_panel.m_model.undoCount(), 1u);

    editor().m_rows[0].m_enabled_box->onClick();
    // A click only turns the box over. applyControlValues goes by the focus area to learn which
    // control was changed, so the focus must be set before it is called.
    editor().m_focus_area = editor().m_rows[0].m_enabled_box;
    editor().applyControlValues();
    m_panel.serve();
    EXPECT_FALSE(m_panel.documentRules()[0].m_is_enabled);
    EXPECT_EQ(m_panel.m_model.undoCount(), 2u);
}

TEST_F(RulesCommands, ARebuildKeepsOnlyTheRowsThatStillShowTheDocument)
{
    // A mark in a field that neither the picture nor the text uses tells a
    // kept area from one built anew.
    constexpr std::int32_t kMark = 4711;
    const auto mark = [&](std::size_t row) { editor().m_rows[row].m_remark_box->m_tooltip_below = kMark; };
    // Reads through m_rows each time and keeps no pointer, so after a rebuild it looks at the box
    // now in the row; a newly built one does not carry the mark.
    const auto kept = [&](std::size_t row) { return editor().m_rows[row].m_remark_box->m_tooltip_below == kMark; };
    for (std::size_t row = 0; row < 3; ++row)
        mark(row);
    editor().m_rows[1].m_enabled_box->onClick();
    editor().m_focus_area = editor().m_rows[1].m_enabled_box;
    editor().applyControlValues();
    m_panel.serve();
    ASSERT_EQ(m_panel.m_saves, 1);
    EXPECT_TRUE(kept(0)) << "an unchanged rule keeps its row";
    EXPECT_TRUE(kept(2));
    EXPECT_FALSE(kept(1)) << "the changed rule is built anew";
    EXPECT_FALSE(editor().m_rows[1].m_enabled_box->isChecked());

    // An undo in the score: the row follows the document at the next rebuild.
    mark(1);
    ASSERT_TRUE(m_panel.m_model.undo());
    editor().rebuild(nullptr, &m_panel.m_canvas);
    m_panel.serve();
    EXPECT_TRUE(editor().m_rows[1].m_enabled_box->isChecked());
    EXPECT_FALSE(kept(1));
    EXPECT_TRUE(kept(0));

    // Controls changed without a save: the row is built from the document.
    mark(1);
    // From here two rows differ from the document, each in its own way: row 0 has a line without a
    // kind, and row 2 an edited remark.
    editor().addCondition(0);
    m_panel.serve();
    ASSERT_EQ(editor().m_rows[0].m_conditions.size(), 1u);
    editor().m_rows[2].m_remark_box->setText(u"not saved");
    // The save writes the whole rule set from the controls, not only the pulldown that has the
    // focus. Row 2's remark therefore reaches the document, while row 0's line has no kind and is
    // left out, so row 0 no longer matches and is built again.
    m_panel.choose(editor().m_hairpin_cc_pulldown, 11);
    // The enabled box and this pulldown make two. The undo in between was followed by a plain
    // rebuild and counts as no save.
    EXPECT_EQ(m_panel.m_saves, 2);
    EXPECT_TRUE(editor().m_rows[0].m_conditions.empty()) << "the line without a kind was not saved";
    EXPECT_FALSE(kept(0));
    EXPECT_EQ(editor().m_rows[2].m_remark_box->m_text, u"not saved") << "the save took the remark";
    EXPECT_TRUE(kept(1));
    EXPECT_EQ(editor().m_rows[1].m_remark_box->m_text, u"two");
}

TEST_F(RulesCommands, ANewNameIsSavedWithTheRules)
{
    editor().m_name_box->setText(u"Swing");
    editor().m_focus_area = editor().m_name_box;
    editor().applyControlValues();
    // Read with no serve() in between: applyControlValues itself writes to the document, and the
    // host's turn only rebuilds the editor afterwards.
    EXPECT_EQ(m_panel.name(), u"Swing");
    EXPECT_EQ(editor().title(), u"Swing");
}

TEST(RulesReadOnly, TextTheReaderRefusesIsShownReadOnlyAndNeverSaved)
{
    // Cuts inside the third rule's opening tag: the tag starts 14 characters before "three", so
    // stopping 10 before it leaves "<rul" at the end of the text.
    const std::string truncated = kThreeRules.substr(0, kThreeRules.find("three") - 10);
    Rules_panel panel;
    panel.open(truncated);
    EXPECT_TRUE(panel.m_editor.m_read_only);
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the reader's own wording open.
    EXPECT_EQ(panel.m_editor.m_read_error.rfind(u"Error while parsing rules: ", 0), 0u)
        << toUtf8(panel.m_editor.m_read_error);
    // The control can still be changed, but nothing may reach the document; a save here would
    // replace the packet with only the part that could be read.
    panel.choose(panel.m_editor.m_hairpin_cc_pulldown, 11);
    EXPECT_EQ(panel.m_saves, 0);
    EXPECT_EQ(panel.data(), truncated) << "the packet as it was";
    EXPECT_EQ(panel.m_model.undoCount(), 0u);

    Rules_panel refused;
    refused.open(ruleSetText("<rule remark=\"a\"/>\n<rule remark=\"b\"><if flag=\"\"/><wobble/></rule>\n"
                             "<rule remark=\"c\"/>\n"));
    EXPECT_TRUE(refused.m_editor.m_read_only);
    // The reader stops in the second rule. The first is kept, and the third is never reached
    // although it is well formed.
    EXPECT_EQ(refused.m_editor.m_rows.size(), 1u) << "what was read is shown";
}

TEST(RulesReadOnly, AnEmptyFlagNameIsNotWrittenAndLaterRulesSurvive)
{
    Rules_panel panel;
    panel.open(ruleSetText("<rule remark=\"a\"><set-flag name=\"on\"/></rule>\n<rule remark=\"b\"/>\n"));
    // A reference into the editor's rows, so it is used only before serve(), whose rebuild may
    // replace the row and its boxes.
    auto& flag = panel.m_editor.m_rows[0].m_actions[0];
    flag.m_box_a->setText(u"");
    panel.m_editor.m_focus_area = flag.m_box_a;
    panel.m_editor.applyControlValues();
    EXPECT_EQ(flag.m_box_a->m_fill_color[0], (Canvas_color{1, 0.6f, 0.6f, 1})) << "marked unsaved";
    panel.serve();
    // Read back from the document: rule "b" is still there, so the text written for the emptied
    // action did not stop the reader before the rules that follow.
    EXPECT_EQ(remarks(panel.documentRules()), (std::vector<ustring>{u"a", u"b"}));
}

TEST(RuleClipboard, EditorsOnTwoThreadsCopyAndInsertAtOnce)
{
    // Each thread has its own panel, and with it its own document and editor; the rule clipboard
    // is where the two meet.
    const auto work = [](const char* remark) {
        Rules_panel panel;
        panel.open(ruleSetText(std::string("<rule remark=\"") + remark + "\"/>\n"));
        // Each round ends with the panel's single rule again: the copy goes in at index 1 and is
        // deleted from there. The other thread may copy between these calls, so the rule inserted
        // can be its rule.
        for (int i = 0; i < 50; ++i) {
            panel.m_editor.copyRule(0);
            panel.m_editor.insertRuleCopy(1);
            panel.m_editor.deleteRule(1);
        }
        // The clipboard holds a whole rule of one editor or the other.
        panel.m_editor.insertRuleCopy(1);
        panel.serve();
        const auto rules = remarks(panel.documentRules());
        return rules.size() == 2 && (rules[1] == u"first" || rules[1] == u"second");
    };
    // Each thread writes its own flag, and both are read only after the joins, so the flags need
    // no lock.
    bool a = false, b = false;
    std::thread first([&] { a = work("first"); });
    std::thread second([&] { b = work("second"); });
    first.join();
    second.join();
    EXPECT_TRUE(a && b);
}

namespace {

float relativeLuminance(const Canvas_color& c)
{
    // Turns an sRGB channel from 0 to 1 into linear light, with a straight line for the darkest
    // values and a power curve above them. The weights below add up to 1, so white gives 1 and
    // black 0. Alpha takes no part.
    const auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.red) + 0.7152f * linear(c.green) + 0.0722f * linear(c.blue);
}

// The labels on the panel's dark ground read (a contrast of 4.5 to 1 or
// more), and a Close button ends the editing: every change is already saved.
TEST(RulesEditorLook, LabelsReadOnTheGroundAndCloseClosesTheWindow)
{
    Rules_panel panel;
    panel.open(ruleSetText("<rule remark=\"one\"/>\n"));
    // Written out here and not read from the editor, so the ratios below hold only while the panel
    // is drawn in this colour.
    const Canvas_color ground{0.2275f, 0.2588f, 0.2902f, 1.0f};
    // About 0.053, so a label needs a luminance of about 0.41 to reach 4.5. Darker text cannot
    // pass: even black gives only 0.103 / 0.05, about 2.1.
    const float groundLight = relativeLuminance(ground);
    const std::vector<ustring> labels = {u"Ruleset Name:", u"Velocity Map:",   u"Hairpin Map:",
                                         u"pppp:",         u"Hairpin Anchor:", u"Keyswitches:",
                                         u"Enabled",       u"Conditions",      u"Actions"};
    // The loop passes over texts that are not in the list, so a label that was renamed or dropped
    // would go unnoticed; the labels found are kept here and checked against the list afterwards.
    std::vector<ustring> seen;
    for (const UI_interface_layout& pane : panel.m_editor.m_panes)
        for (const auto& area : pane.m_areas)
            for (const auto& item : area->m_ui_items) {
                const auto* text = dynamic_cast<const UI_item_text*>(item.get());
                if (text == nullptr || std::find(labels.begin(), labels.end(), text->m_text) == labels.end())
                    continue;
                seen.push_back(text->m_text);
                const float light = relativeLuminance(text->drawnColor());
                const float ratio = (std::max(light, groundLight) + 0.05f) / (std::min(light, groundLight) + 0.05f);
                EXPECT_GE(ratio, 4.5f) << toUtf8(text->m_text);
            }
    for (const ustring& label : labels)
        EXPECT_NE(std::find(seen.begin(), seen.end(), label), seen.end()) << "no label " << toUtf8(label);

    ASSERT_NE(panel.m_editor.m_close_button, nullptr);
    EXPECT_EQ(panel.m_editor.m_close_button->m_uicmd, kCommandCloseWindow);
    bool named = false;
    for (const auto& item : panel.m_editor.m_close_button->m_ui_items)
        if (const auto* text = dynamic_cast<const UI_item_text*>(item.get()))
            named = named || text->m_text == u"Close";
    EXPECT_TRUE(named) << "the button says Close";
}

}  // namespace
