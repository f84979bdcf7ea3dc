// The editor's vocabularies: kinds of records, the start values of the
// kinds, the dynamic-map cells, and the value lists of the parameters.
#include "text/text_convert.h"
#include "ui-guis/panels/ui_rules_parameters.h"
#include "ui-guis/panels/ui_rules_vocabulary.h"
#include "ui/state/ui_preset_list.h"
#include "ui_rules_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace rules_test;
using namespace rules_vocabulary;

namespace {

// Checks which entries, start values and visible controls the rule editor offers. Some tests call
// the menu builders and list fillers directly on a bare pulldown. The others open a rule set in a
// Rules_panel, select values in its pulldowns and apply them, then read back the selected values
// and the hidden flags. Labels are gathered in entry order, so a whole list can be compared at
// once and an index into the labels is also an index into the entries.
std::vector<ustring> listTexts(const UI_control_pulldown& pulldown)
{
    std::vector<ustring> texts;
    for (const UI_pulldown_entry& entry : pulldown.m_entries)
        texts.push_back(entry.m_list_text);
    return texts;
}

}  // namespace

TEST(RulesVocabulary, ActionKindOfAMessageFollowsItsStatus)
{
    // A message packs the status into the low byte, the first data byte times 256 and the second
    // times 65536, so 0x90 + 60 * 256 + 80 * 65536 is 5258384. Statuses 0x90 and 0x80 give a
    // keyswitch and 0xB0 a controller, while 0xE0 gives no kind. The last case shows that a status
    // of 0x90 does not help when the code itself is unknown.
    const struct {
        const char* code;
        double message;
        ActionKind kind;
    } cases[] = {
        {"onpx", 0x90 + 60 * 256 + 80 * 65536, ActionKind::keyswitch},
        {"ofsx", 0x80 + 60 * 256, ActionKind::keyswitch},
        {"onpx", 0xB0 + 7 * 256 + 80 * 65536, ActionKind::controller},
        {"onpx", 0xE0, ActionKind::none},
        {"trdl", 0, ActionKind::trill},
        {"hair", 2, ActionKind::none},
        {"aenv", 1, ActionKind::attack_envelope},
        {"zzzz", 0x90, ActionKind::none},
    };
    for (const auto& c : cases) {
        const std::int32_t code = static_cast<std::int32_t>(fourCharCodeFromText(utf8StringToWide(c.code)));
        EXPECT_EQ(actionKindForMod(code, c.message), c.kind) << c.code << " " << c.message;
    }
    // The code alone cannot decide here, because "onpx" stands before both keyswitches and
    // controllers in the cases above; only the message tells them apart.
    EXPECT_EQ(actionKindForCode(ruleCode("onpx")), ActionKind::none) << "a placement alone names no kind";
}

TEST(RulesVocabulary, KindMenusOfferNoneOnlyToANewLine)
{
    Ui_test_canvas canvas;
    // The entry None is added in front only when the line has no kind yet, and it is then the
    // selected one. For a line with a kind the menu has as many entries as conditionKinds(), so a
    // chosen kind cannot be set back to None from its menu.
    auto fresh = buildConditionKindMenu(&canvas, kConditionNone);
    EXPECT_EQ(fresh->m_entries.front().m_list_text, u"None");
    EXPECT_EQ(fresh->m_selected_index, 0u);
    auto pitch = buildConditionKindMenu(&canvas, ruleCode("pith"));
    EXPECT_EQ(pitch->m_entries.size(), conditionKinds().size());
    EXPECT_EQ(pitch->selectedValue(), ruleCode("pith"));
    auto action = buildActionKindMenu(&canvas, ActionKind::none);
    EXPECT_EQ(action->m_entries.front().m_list_text, u"None");
    // The same rule for actions: with a kind chosen, the menu has one entry for each action kind
    // and no room for None.
    EXPECT_EQ(buildActionKindMenu(&canvas, ActionKind::trill)->m_entries.size(), actionKinds().size());
}

TEST(RulesVocabulary, NewLinesShowNoneAndChosenKindsTheirStartValues)
{
    Rules_panel panel;
    // The rule starts without conditions or actions, so the single line of each sort found below
    // is the one added here.
    panel.open(ruleSetText("<rule remark=\"r\"/>\n"));
    panel.m_editor.addCondition(0);
    panel.m_editor.addAction(0);
    // The added lines are looked up only after serve(), and the save count read below includes
    // whatever serving them caused.
    panel.serve();
    ASSERT_EQ(panel.m_editor.m_rows.size(), 1u);
    auto& row = panel.m_editor.m_rows[0];
    ASSERT_EQ(row.m_conditions.size(), 1u);
    ASSERT_EQ(row.m_actions.size(), 1u);
    EXPECT_EQ(row.m_conditions[0].m_kind_pulldown->m_entries[0].m_list_text, u"None");
    EXPECT_EQ(row.m_actions[0].m_kind_pulldown->m_entries[0].m_list_text, u"None");
    EXPECT_EQ(panel.m_saves, 0) << "a line of kind None changes nothing";

    // Each start value is the one the value list must select once the kind is chosen, whatever the
    // kind before it had selected. The cases run on the same line, so 60 from "pith" must give way
    // to 8 for "dyGE".
    const struct {
        const char* code;
        std::int32_t start;
    } cases[] = {{"pith", 60}, {"dyGE", 8}, {"strn", 3}, {"user", 0}, {"artc", 2}};
    for (const auto& c : cases) {
        // The line is looked up again on each pass, so the loop does not rely on a reference from
        // before the last applyControlValues().
        auto& line = panel.m_editor.m_rows[0].m_conditions[0];
        const std::int32_t code = static_cast<std::int32_t>(fourCharCodeFromText(utf8StringToWide(c.code)));
        line.m_kind_pulldown->selectValue(code);
        // Selecting a value by code does not move the focus, so the test sets it to the kind
        // pulldown, as if the user had just worked there.
        panel.m_editor.m_focus_area = line.m_kind_pulldown;
        panel.m_editor.applyControlValues();
        EXPECT_EQ(line.m_value_pulldown->selectedValue(), c.start) << c.code;
        EXPECT_FALSE(line.m_value_pulldown->m_hidden);
        // A line has both a value list and a value box, and just one of them is visible. These
        // kinds use the list.
        EXPECT_TRUE(line.m_value_box->m_hidden);
    }
    auto& line = panel.m_editor.m_rows[0].m_conditions[0];
    // A duration is typed and not picked, so this kind turns the pair around: the box appears with
    // 0.5 and the list is hidden.
    line.m_kind_pulldown->selectValue(ruleCode("duGT"));
    panel.m_editor.applyControlValues();
    EXPECT_FLOAT_EQ(line.m_value_box->userValue(), 0.5f);
    EXPECT_TRUE(line.m_value_pulldown->m_hidden);
}

TEST(RulesVocabulary, MapCellsHoldTheMapsLevelsOrTheDefaults)
{
    Rules_panel panel;
    // The map gives three of the ten levels, and 41.9 must show as 41, cut off and not rounded.
    // The setup also names a hairpin map that the rule set does not define, which is the case for
    // the defaults.
    panel.open(ruleSetText("<dynamic-map id=\"MINE\"><dynamic dynamic=\"pp\" value=\"41.9\"/>"
                           "<dynamic dynamic=\"p\" value=\"55\"/><dynamic dynamic=\"f\" value=\"99\"/></dynamic-map>\n"
                           "<setup><velocity-map id=\"MINE\"/><hairpin-map id=\"NONE\"/></setup>\n"));
    // Both lists are gathered from cell 0, the softest, to cell 9, the loudest, so pp is cell 2, p
    // is cell 3 and f is cell 6.
    std::vector<std::int32_t> velocity, hairpin;
    for (std::size_t i = 0; i < 10; ++i) {
        velocity.push_back(panel.m_editor.m_velocity_map_pulldowns[i]->selectedValue());
        hairpin.push_back(panel.m_editor.m_hairpin_map_pulldowns[i]->selectedValue());
    }
    // pppp..pp take level 5's value; ff..ffff level 9's. The value at p is
    // the map's own; levels between that the map never set read 0.
    EXPECT_EQ(velocity, (std::vector<std::int32_t>{41, 41, 41, 55, 0, 0, 99, 99, 99, 99}));
    EXPECT_EQ(hairpin, (std::vector<std::int32_t>{10, 30, 50, 60, 70, 80, 90, 100, 110, 127}))
        << "a map the set lacks shows the defaults";
    // The setup has no hairpin controller and no keyswitch-off element, so these two pulldowns
    // must fall back to their own defaults.
    EXPECT_EQ(panel.m_editor.m_hairpin_cc_pulldown->selectedValue(), kNoController);
    EXPECT_EQ(panel.m_editor.m_keyswitch_pulldown->selectedValue(), 0);
    EXPECT_TRUE(panel.m_editor.m_rows.empty());
}

TEST(RulesParameters, ActionKindsShowOnlyTheirOwnLists)
{
    Rules_panel panel;
    panel.open(ruleSetText("<rule><key-switch midi-pitch=\"61\" velocity=\"90\" type=\"note-off-suffix\"/></rule>\n"));
    auto& line = panel.m_editor.m_rows[0].m_actions[0];
    EXPECT_EQ(line.m_kind, ActionKind::keyswitch);
    // For a keyswitch the three lists hold the pitch, the velocity and the placement, in this
    // order. The placement is read from the type text, so "note-off-suffix" selects the code
    // "ofsx".
    EXPECT_EQ(line.m_pulldowns[0]->selectedValue(), 61);
    // The pitch list starts at 0, so an entry's index is its pitch. With 61 named C#4, middle C at
    // 60 is C4.
    EXPECT_EQ(line.m_pulldowns[0]->m_entries[61].m_list_text, u"61 (C#4)");
    EXPECT_EQ(line.m_pulldowns[1]->selectedValue(), 90);
    EXPECT_EQ(line.m_pulldowns[2]->selectedValue(), ruleCode("ofsx"));

    panel.choose(line.m_kind_pulldown, static_cast<std::int32_t>(ActionKind::channel_change));
    // The line is fetched again after the choice and not read through the earlier reference.
    auto& changed = panel.m_editor.m_rows[0].m_actions[0];
    EXPECT_EQ(changed.m_kind, ActionKind::channel_change);
    EXPECT_EQ(changed.m_pulldowns[0]->m_entries.size(), 16u) << "no pitches left over";
    EXPECT_EQ(changed.m_pulldowns[0]->selectedValue(), 1);
    // A channel change needs one value only, so the lists that held velocity and placement must
    // disappear.
    EXPECT_TRUE(changed.m_pulldowns[1]->m_hidden);
    EXPECT_TRUE(changed.m_pulldowns[2]->m_hidden);
}

TEST(RulesParameters, ListLabels)
{
    UI_control_pulldown controllers(nullptr, 0, true);
    rules_parameters::fillControllerList(controllers);
    EXPECT_EQ(controllers.m_entries[7].m_list_text, u"7 (Volume)");
    EXPECT_EQ(controllers.m_entries[11].m_list_text, u"11 (Expression)");
    // A controller without a name keeps the space after its number, since only the name in
    // brackets is left out.
    EXPECT_EQ(controllers.m_entries[12].m_list_text, u"12 ");

    UI_control_pulldown transpose(nullptr, 0, true);
    rules_parameters::fillTransposeList(transpose);
    // Sixty steps down, zero and sixty steps up make 121 entries, so entry i stands for i - 60:
    // entry 57 is -3. The label carries the direction in words and drops the sign, and zero counts
    // as "higher".
    ASSERT_EQ(transpose.m_entries.size(), 121u);
    EXPECT_EQ(transpose.m_entries[57].m_list_text, u"3 half-steps lower");
    EXPECT_EQ(transpose.m_entries[57].m_value, -3);
    EXPECT_EQ(transpose.m_entries[60].m_list_text, u"0 half-steps higher");

    UI_control_pulldown user(nullptr, 0, true);
    rules_parameters::fillUserTechniqueList(user, nullptr);
    EXPECT_EQ(listTexts(user), (std::vector<ustring>{u"None"})) << "no presets";

    UI_control_pulldown techniques(nullptr, 0, true);
    rules_parameters::fillTechniqueList(techniques);
    std::vector<ustring> labels = listTexts(techniques);
    // The order is that of the UTF-16 code units, so capitals sort before small letters.
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()));
    EXPECT_EQ(std::count(labels.begin(), labels.end(), u"Harmonic"), 1) << "an expression of a built-in's name";
    // The position found among the labels is used on the entries, to show that the one "Harmonic"
    // left is the built-in with the code "harm".
    const auto harmonic = std::find(labels.begin(), labels.end(), u"Harmonic") - labels.begin();
    EXPECT_EQ(techniques.m_entries[static_cast<std::size_t>(harmonic)].m_value, ruleCode("harm"));
    EXPECT_NE(std::find(labels.begin(), labels.end(), u"Bells up"), labels.end());
}

TEST(RulesParameters, UserTechniquesOfTheMarkedPresetsEachNameOnce)
{
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's presets.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("scrivo-rules-presets-" + std::to_string(::getpid()));
    const auto preset = [&](const char* folder, const char* identifier, const char* techniques, bool valid) {
        const std::filesystem::path at = root / folder;
        std::filesystem::create_directories(at);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before load() reads it.
        std::ofstream(at / "Preset.xml") << "<preset><identifier>" << identifier << "</identifier><name>N</name>"
                                         << "<user-techniques>" << techniques << "</user-techniques></preset>";
        // The Instruments folder is what makes a preset count; without it the techniques in
        // Preset.xml stay out of the list.
        if (valid)
            std::filesystem::create_directories(at / "Instruments");
    };
    // Roots are searched in order: the second root's preset of the same name comes later.
    preset("first/a", "brass", "<technique number=\"3\">Hit</technique><technique number=\"5\">Rub</technique>", true);
    // This preset has the identifier "brass" like the one in the first root, so it loses to it and
    // "Again" must not be listed.
    preset("second/b", "brass", "<technique number=\"9\">Again</technique>", true);
    preset("first/c", "unmarked", "<technique number=\"7\">Skipped</technique>", false);
    UI_preset_list presets;
    presets.setRoots({utf8StringToWide((root / "first").string()), utf8StringToWide((root / "second").string())});
    presets.load();
    UI_control_pulldown user(nullptr, 0, true);
    rules_parameters::fillUserTechniqueList(user, &presets);
    // The pulldown holds its own texts by now, so the folders can go before the checks.
    std::filesystem::remove_all(root);
    EXPECT_EQ(listTexts(user), (std::vector<ustring>{u"None", u"Hit (3)", u"Rub (5)"}));
    // The entry's value is the technique's number, 5 for "Rub", and not its position 2.
    EXPECT_EQ(user.m_entries[2].m_value, 5);
}
