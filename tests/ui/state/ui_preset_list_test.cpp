// The preset folders found below the roots, their "Preset.xml" read with
// its names and user techniques, the queries and the error report.
#include "tests/ui/temp_data_folder.h"
#include "ui/state/ui_preset_list.h"
#include "ui/state/ui_state.h"

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Writes small preset trees into a temporary folder, loads them with UI_preset_list and checks the
// presets, the lookups and the report. The tests first lay out the disk with addPreset and then
// call loaded(), which sets roots and language before it loads. A preset with a serious fault
// stays in presets() with m_valid false, but the lookups pass it over; a fault in a technique is
// reported and leaves the preset valid.
class UIPresetList : public Temp_data_folder_test {
protected:
    // A preset folder under the root with that Preset.xml text (none when
    // null) and, unless told otherwise, an "Instruments" folder.
    fs::path addPreset(const fs::path& relative, const char* xml, bool instruments = true)
    {
        const fs::path folder = m_folder / "root" / relative;
        fs::create_directories(folder);
        if (xml != nullptr)
            std::ofstream(folder / "Preset.xml") << xml;
        // Without this folder the preset is listed but not valid, which is how the tests make a
        // preset that must not answer lookups.
        if (instruments)
            fs::create_directories(folder / "Instruments");
        return folder;
    }

    // The first root does not exist. It has to be skipped without a report line, or the tests that
    // expect an empty or a single-line report would fail.
    UI_preset_list loaded(const char* language = "en-US")
    {
        UI_preset_list list;
        list.setRoots(
            {utf8StringToWide((m_folder / "missing").string()), utf8StringToWide((m_folder / "root").string())});
        // The language must be set before load(), because the name in m_name is picked from the
        // <name> elements while loading.
        list.setLanguage(utf8StringToWide(language));
        list.load();
        return list;
    }

    static std::string reportOf(const UI_preset_list& list) { return toUtf8(list.errorReport()); }
};

}  // namespace

TEST_F(UIPresetList, NoRootsGiveAnEmptyListAndReport)
{
    const UI_preset_list list = loaded();
    EXPECT_TRUE(list.presets().empty());
    EXPECT_EQ(reportOf(list), "");
}

TEST_F(UIPresetList, NamesAreChosenByLanguageAfterTheIdentifier)
{
    // "de" takes the name marked with that language. "fr" has none of its own and falls back to
    // the name without a lang attribute.
    addPreset("a", "<preset><identifier>orch</identifier><name>Orchestra</name><name lang=\"de\">Orchester</name>"
                   "</preset>");
    for (const auto& [language, name] : {std::pair{"de", "Orchester"}, std::pair{"fr", "Orchestra"}}) {
        const UI_preset_list list = loaded(language);
        ASSERT_EQ(list.presets().size(), 1u);
        EXPECT_EQ(toUtf8(list.presets()[0].m_name), name) << language;
        EXPECT_TRUE(list.presets()[0].m_valid);
    }
}

TEST_F(UIPresetList, EachProblemMakesItsReportLine)
{
    // line is the start of the expected report, and valid tells whether the fault disqualifies the
    // preset. The rows with a faulty technique keep it true.
    struct Case {
        const char* xml;
        bool instruments;
        bool valid;
        const char* line;
    };
    // In the last row 2147483647 is the largest signed 32-bit value and is itself refused as too
    // large. The technique with -4 after it adds nothing to the list, since reading stops at the
    // first refused one.
    const Case cases[] = {
        {nullptr, true, false, ""},
        {"x", true, false, "The main preset file could not be read."},
        {"<?xml version=\"1.0\"?><other>no preset here</other>", true, false,
         "The main preset file did not have a <preset> element."},
        {"<preset><name>N</name></preset>", true, false, "The preset does not have an identifier."},
        // The identifier after the name hides it.
        {"<preset><name>N</name><identifier>x</identifier></preset>", true, false, "The preset does not have a name."},
        {"<preset><identifier>x</identifier><name>N</name></preset>", false, false,
         "The instruments folder does not exist."},
        {"<preset><identifier>x</identifier><name>N</name><user-techniques><technique number=\"1\"/>"
         "</user-techniques></preset>",
         true, true, "The user-technique 1 does not have text."},
        {"<preset><identifier>x</identifier><name>N</name><user-techniques><technique number=\"q\">Hit</technique>"
         "</user-techniques></preset>",
         true, true, "The user-technique Hit does not have a number."},
        {"<preset><identifier>x</identifier><name>N</name><user-techniques><technique number=\"2147483647\">Hit"
         "</technique><technique number=\"-4\">Rub</technique></user-techniques></preset>",
         true, true, "The user-technique Hit number is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml == nullptr ? "(no Preset.xml)" : c.xml);
        // Clears what the previous row wrote. Otherwise the row without an "Instruments" folder
        // would still find the one made by the row before it, and its fault would not show.
        fs::remove_all(m_folder / "root");
        addPreset("p", c.xml, c.instruments);
        // A folder without Preset.xml is no preset at all.
        if (c.xml == nullptr) {
            EXPECT_TRUE(loaded().presets().empty());
            continue;
        }
        const UI_preset_list list = loaded();
        ASSERT_EQ(list.presets().size(), 1u);
        EXPECT_EQ(list.presets()[0].m_valid, c.valid);
        const std::string report = reportOf(list);
        // rfind at position 0 is a starts-with test, because the path follows the message. That
        // path is the Preset.xml even when the fault is the missing instruments folder.
        EXPECT_EQ(report.rfind(c.line, 0), 0u) << report;
        EXPECT_NE(report.find("(" + (m_folder / "root" / "p" / "Preset.xml").string() + ")"), std::string::npos)
            << report;
        // Holds for each row that gets here: either there are no techniques, or the first one is
        // faulty and shuts out what follows.
        EXPECT_TRUE(list.presets()[0].m_techniques.empty());
    }
}

TEST_F(UIPresetList, ARejectedTechniqueKeepsTheLaterOnesOut)
{
    // Rim with 3 is kept, Zero is refused for its number 0, and Edge is then dropped although its
    // 5 would be acceptable.
    addPreset("p", "<preset><identifier>kit</identifier><name>Kit</name><user-techniques>"
                   "<technique number=\"3\">Rim</technique><technique number=\"0\">Zero</technique>"
                   "<technique number=\"5\">Edge</technique></user-techniques></preset>");
    const UI_preset_list list = loaded();
    std::vector<UI_preset_entry> techniques;
    ASSERT_TRUE(list.techniquesOf(u"kit", techniques));
    ASSERT_EQ(techniques.size(), 1u);
    EXPECT_EQ(techniques[0].m_number, 3);
    EXPECT_EQ(reportOf(list).rfind("The user-technique Zero number cannot be zero.", 0), 0u) << reportOf(list);
    // Lines of the report are separated, not ended, by a newline, so a report without one holds a
    // single line.
    EXPECT_EQ(reportOf(list).find('\n'), std::string::npos) << "the third is not reported";
}

TEST_F(UIPresetList, LookUpsAnswerFromTheValidPresetsInOrder)
{
    // Number 2 occurs twice in one preset and the first text, Rim, is the one found.
    const char* first = "<preset><identifier>kit</identifier><name>Kit</name><user-techniques>"
                        "<technique number=\"2\">Rim</technique><technique number=\"2\">Rim again</technique>"
                        "</user-techniques></preset>";
    const char* second = "<preset><identifier>kit</identifier><name>Kit 2</name><user-techniques>"
                         "<technique number=\"7\">Bell</technique></user-techniques></preset>";
    addPreset("a", first);
    // Nested inside the first preset's instruments: a preset of its own.
    addPreset("a/Instruments/b", second);
    addPreset("c",
              "<preset><identifier>kit</identifier><name>Broken</name><user-techniques>"
              "<technique number=\"9\">Lost</technique></user-techniques></preset>",
              false);
    const UI_preset_list list = loaded();
    // Two valid presets share an identifier and both are returned; the list is not reduced to
    // distinct names. The third has no "Instruments" folder and is missing from it.
    std::vector<ustring> identifiers;
    list.identifiers(identifiers);
    EXPECT_EQ(identifiers, (std::vector<ustring>{u"kit", u"kit"}));
    UI_preset_entry found;
    ASSERT_TRUE(list.findTechnique(u"kit", 2, found));
    EXPECT_TRUE(found.m_text == u"Rim");
    // The first preset called kit has no 7, so the search must go on to the next one with the same
    // identifier instead of stopping there.
    ASSERT_TRUE(list.findTechnique(u"kit", 7, found));
    EXPECT_TRUE(found.m_text == u"Bell");
    EXPECT_FALSE(list.findTechnique(u"kit", 9, found)) << "only valid presets answer";
    EXPECT_FALSE(list.findTechnique(u"Kit", 2, found)) << "identifiers compare exactly";
    std::vector<UI_preset_entry> techniques;
    EXPECT_FALSE(list.techniquesOf(u"none", techniques));
}

TEST_F(UIPresetList, AFolderLinkedIntoItselfIsWalkedOnce)
{
    addPreset("p", "<preset><identifier>x</identifier><name>N</name></preset>");
    // The link makes root/p/loop/p/loop and so on valid paths without end. A walk that did not
    // notice folders it had already visited would find the preset again or not finish.
    fs::create_directory_symlink(m_folder / "root", m_folder / "root" / "p" / "loop");
    const UI_preset_list list = loaded();
    EXPECT_EQ(list.presets().size(), 1u);
}

TEST_F(UIPresetList, TheStateFindsTheChosenTechnique)
{
    addPreset("p", "<preset><identifier>kit</identifier><name>Kit</name><user-techniques>"
                   "<technique number=\"4\">Choke</technique></user-techniques></preset>");
    UI_state state;
    state.modes().setPresetList(loaded());
    // The group is the preset's identifier "kit", not its name "Kit", and the chosen preset is the
    // technique's number. Both have to be set for presetExpression to find the text.
    state.modes().setChosenPresetGroup(u"kit");
    state.modes().setChosenPreset(4);
    UI_preset_entry preset;
    ASSERT_TRUE(state.modes().presetExpression(preset));
    EXPECT_TRUE(preset.m_text == u"Choke");
    // No technique has the number 5, so the answer is false and not the nearest or the previous
    // one.
    state.modes().setChosenPreset(5);
    EXPECT_FALSE(state.modes().presetExpression(preset));
}
