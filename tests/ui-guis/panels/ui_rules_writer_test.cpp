// The text the editor writes: golden texts for what it shows, what it keeps
// of what it cannot show, and write-read-rebuild giving the same rows.
#include "playback/sampler/ply_rule_tree.h"
#include "tests/support/test_data.h"
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "ui_rules_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace rules_test;
using namespace rules_vocabulary;

namespace {

// With SCRIVO_UPDATE_GOLDENS set the text is written in place of the golden.
void expectGolden(const std::string& text, const std::string& name)
{
    // Setting the variable at all is enough, even to an empty text. The test then returns without
    // comparing anything, so such a run passes whatever was written.
    if (std::getenv("SCRIVO_UPDATE_GOLDENS")) {
        // Binary mode keeps the line ends as they are, so the golden has the same bytes on each
        // platform.
        std::ofstream(testDataFolder() / name, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, goldenText(name)) << name;
}

}  // namespace

TEST(RulesWriter, AnEmptyEditorWritesMapsAndSetupOnly)
{
    Ui_test_canvas canvas;
    UI_rules_editor editor;
    // A null rule set is a valid start: the editor then has no rows, and the text comes from its
    // map and setup controls alone.
    editor.rebuild(nullptr, &canvas);
    ustring text;
    editor.writeRuleSetXml(text);
    expectGolden(toUtf8(text), "empty_editor.xml");
}

TEST(RulesWriter, RowsWriteWhatTheirControlsShow)
{
    Rules_panel panel;
    // The loaded values are all 1, so a value that was not taken over from a control stands out in
    // the golden text.
    panel.open(ruleSetText("<rule enabled=\"false\"/>\n"
                           "<rule remark=\"changes\"><duration-change amount=\"1\"/><velocity-change bump=\"1\"/>"
                           "<key-switch midi-pitch=\"1\" velocity=\"1\" type=\"note-off-suffix\"/></rule>\n"));
    auto& actions = panel.m_editor.m_rows[1].m_actions;
    ASSERT_EQ(actions.size(), 3u);
    actions[0].m_box_a->setUserValue(150);
    // The box takes the bare number and adds the percent sign itself, so 150 and not 1.5 is the
    // value to set.
    EXPECT_EQ(actions[0].m_box_a->m_text, u"150%");
    actions[1].m_box_a->setUserValue(20.5f);
    // The keyswitch back at its start values.
    panel.m_editor.setupActionParameters(actions[2]);
    // A rule without a remark shows this prompt in its box. The golden text fixes what is written
    // for such a row.
    EXPECT_EQ(panel.m_editor.m_rows[0].m_remark_box->m_text, u"Edit Remark...");
    expectGolden(panel.written(), "rows.xml");
}

TEST(RulesWriter, ConditionsOfEveryOfferedKind)
{
    Rules_panel panel;
    panel.open(ruleSetText("<rule remark=\"all\"/>\n"));
    // One empty line is added for each offered kind, and the kinds are given out below by index. A
    // kind added to the vocabulary thus changes the golden text without any change here.
    for (std::size_t i = 0; i < conditionKinds().size(); ++i)
        panel.m_editor.addCondition(0);
    panel.serve();
    auto& row = panel.m_editor.m_rows[0];
    ASSERT_EQ(row.m_conditions.size(), conditionKinds().size());
    for (std::size_t i = 0; i < conditionKinds().size(); ++i)
        row.m_conditions[i].m_kind_pulldown->selectValue(conditionKinds()[i].code);
    // All kinds are selected first and then applied by one call with no control in focus, so the
    // lines must be taken up together and not only the one last touched.
    panel.m_editor.m_focus_area = nullptr;
    panel.m_editor.applyControlValues();
    panel.serve();
    expectGolden(panel.data(), "conditions.xml");
}

TEST(RulesWriter, WhatTheEditorCannotShowIsWrittenBackWhole)
{
    // The input is only read with goldenText() and never goes through expectGolden(), so updating
    // the goldens rewrites the output but not this text.
    const std::string loaded = goldenText("kept_input.xml");
    Rules_panel panel;
    panel.open(loaded);
    // A read-only editor would make the rest pointless, so the test stops here and prints why the
    // text could not be edited.
    ASSERT_FALSE(panel.m_editor.m_read_only) << toUtf8(panel.m_editor.m_read_error);
    ASSERT_EQ(panel.m_editor.m_rows.size(), 2u);
    const auto& conditions = panel.m_editor.m_rows[0].m_conditions;
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_TRUE(conditions[0].m_read_only) << "instrument-id";
    EXPECT_EQ(conditions[1].m_value_box->m_text, u"soft") << "a flag shows its name, not its code";
    EXPECT_EQ(panel.m_editor.m_rows[0].m_actions.size(), 6u);

    const std::string written = panel.written();
    expectGolden(written, "kept_output.xml");
    // The reader gets from the written text what it got from the loaded one.
    Ply_rule_tree before, after;
    // Both texts are parsed under the same id and their rules compared, so the check on the
    // meaning does not depend on the golden text being right.
    ASSERT_TRUE(before.parseRulesXml(loaded, kRulesId));
    ASSERT_TRUE(after.parseRulesXml(written, kRulesId));
    EXPECT_EQ(after.findRuleSet(kRulesId)->m_rules, before.findRuleSet(kRulesId)->m_rules);
    // Only the number of envelopes is compared here, not their contents.
    EXPECT_EQ(after.m_envelope_src.size(), before.m_envelope_src.size());
    EXPECT_NE(after.findRuleSet(1), nullptr) << "the instrument group is kept";
}

TEST(RulesWriter, WriteReadAndRebuildGivesTheSameRowsForEveryOfferedKind)
{
    std::string body = "<rule remark=\"conditions\">";
    // Each condition kind appears once, 22 in all, with values that differ from the start values
    // where that matters, such as 9 for the channel, so a line reset to its start value would
    // show.
    body += "<if articulation=\"staccato\"/><if no-articulation=\"false\"/><if condition=\"open-tie\"/>"
            "<if not-condition=\"slide-up\"/><if component=\"7\"/><if duration-gt=\"0.25\"/>"
            "<if duration-lt=\"1.5\"/><if duration-ge=\"2\"/><if duration-le=\"0.125\"/><if dynamic-ge=\"pp\"/>"
            "<if dynamic-le=\"fff\"/><if flag=\"abcd\"/><if not-flag=\"xy\"/><if ghost=\"true\"/>"
            "<if midi-channel=\"9\"/><if note-symbol=\"diamond\"/><if pitch=\"D5\"/><if string=\"6\"/>"
            "<if technique=\"trem\"/><if not-technique=\"harm\"/><if no-techniques=\"true\"/>"
            "<if user-technique=\"0\"/></rule>\n";
    // Here are 18 elements, one for each action kind; the end gap appears twice because its fixed
    // duration and its range are separate kinds. The rule is disabled so that this flag has to
    // survive the trip as well.
    body += "<rule remark=\"actions\" enabled=\"false\"><set-flag name=\"abcd\"/><unset-flag name=\"ef\"/>"
            "<set-technique name=\"trem\"/><unset-technique name=\"palm\"/><duration-change amount=\"1.25\"/>"
            "<volume-change amount=\"0.5\"/><dynamic-change bump=\"-2\"/><end-gap duration=\"0.75\"/>"
            "<end-gap min=\"0.5\" max=\"5\"/><fixed-pitch pitch=\"G3\"/><component id=\"12\"/>"
            "<component-stop id=\"0\"/><trill pitches=\"0\" time=\"0.1\" delay=\"0.2\"/>"
            "<transpose halfsteps=\"-3\"/><velocity-change bump=\"-20\"/><channel-change channel=\"5\"/>"
            "<key-switch midi-pitch=\"36\" velocity=\"100\" type=\"note-on-suffix\"/>"
            "<cc controller=\"11\" value=\"64\" type=\"note-off-prefix\"/></rule>\n";
    body += "<setup><velocity-map id=\"VELO\"/><hairpin-map id=\"HAIR\"/><hairpin-cc value=\"11\"/>"
            "<hairpin-anchor value=\"3\"/><mixer-cc value=\"7\"/><send-keyswitch-off value=\"true\"/></setup>\n";
    Rules_panel first;
    first.open(ruleSetText(body));
    const std::string written = first.written();
    Rules_panel second;
    second.open(written);
    // The second editor knows only what the first one wrote, so equal texts mean that writing has
    // settled. Something lost in the very first write would pass this line, which is why the rules
    // and their counts are checked below.
    EXPECT_EQ(second.written(), written);
    const auto reread = second.documentRules();
    const auto original = first.documentRules();
    ASSERT_EQ(reread.size(), original.size());
    for (std::size_t r = 0; r < reread.size(); ++r) {
        EXPECT_EQ(reread[r].m_rule_remark, original[r].m_rule_remark);
        EXPECT_EQ(reread[r].m_is_enabled, original[r].m_is_enabled);
        EXPECT_EQ(reread[r].m_tests, original[r].m_tests) << toUtf8(reread[r].m_rule_remark);
        // The counts must agree before the loop, since one index is used for both lists.
        ASSERT_EQ(reread[r].m_mods.size(), original[r].m_mods.size());
        for (std::size_t m = 0; m < reread[r].m_mods.size(); ++m) {
            const Ply_rule_mod& a = reread[r].m_mods[m];
            const Ply_rule_mod& b = original[r].m_mods[m];
            EXPECT_EQ(a.m_type, b.m_type) << m;
            // The values pass through decimal text, so they are compared within 1e-6. The failure
            // message turns the code back into text to name the action.
            EXPECT_NEAR(a.m_value1, b.m_value1, 1e-6) << toUtf8(fourCharCodeToText(std::uint32_t(b.m_type)));
            EXPECT_NEAR(a.m_value2, b.m_value2, 1e-6) << toUtf8(fourCharCodeToText(std::uint32_t(b.m_type)));
        }
    }
    const auto& rules = first.documentRules();
    ASSERT_EQ(rules.size(), 2u);
    // These counts tie the input text to the vocabulary: a new kind without an element above fails
    // here. For the actions, 18 kinds and 2 extra mods for the trill make 20.
    EXPECT_EQ(rules[0].m_tests.size(), conditionKinds().size());
    EXPECT_EQ(rules[1].m_mods.size(), actionKinds().size() + 2) << "the trill's time and delay are mods of their own";
    // The setup is read from the second editor, so these values have been through the text; "true"
    // comes back as the list value 1.
    EXPECT_EQ(second.m_editor.m_hairpin_anchor_pulldown->selectedValue(), 3);
    EXPECT_EQ(second.m_editor.m_keyswitch_pulldown->selectedValue(), 1);
    EXPECT_EQ(second.m_editor.m_rows[1].m_actions[0].m_box_a->m_text, u"abcd");
}

TEST(RulesWriter, ATechniqueConditionWritesItsStartTechniqueAndTheActionItsIdent)
{
    Rules_panel panel;
    panel.open(ruleSetText("<rule><if technique=\"bell\"/><if not-technique=\"trem\"/>"
                           "<set-technique name=\"bell\"/></rule>\n"));
    const std::string written = panel.written();
    // The same ident is written in two ways: the condition turns "bell" into "bels", while the
    // action below keeps "bell". For "trem" the condition has nothing to replace.
    EXPECT_NE(written.find("<if technique=\"bels\"/>"), std::string::npos) << written;
    EXPECT_NE(written.find("<if not-technique=\"trem\"/>"), std::string::npos);
    EXPECT_NE(written.find("<set-technique name=\"bell\"/>"), std::string::npos);
    // A new technique line starts at the first named expression.
    auto& line = panel.m_editor.m_rows[0].m_conditions[1];
    // The line held "trem" when loaded. It is switched to one kind and then to the other, and is
    // looked up again in between, so the value found at the end is a fresh start value and not the
    // loaded one.
    panel.choose(line.m_kind_pulldown, ruleCode("tecF"));
    panel.choose(panel.m_editor.m_rows[0].m_conditions[1].m_kind_pulldown, ruleCode("tecT"));
    EXPECT_EQ(panel.m_editor.m_rows[0].m_conditions[1].m_value_pulldown->selectedValue(), ruleCode("bell"));
}
