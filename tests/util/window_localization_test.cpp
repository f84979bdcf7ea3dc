/*
 * Checks how menu and window texts are replaced by catalogue entries, using in-memory trees in
 * place of real menus and windows. The fixture writes two small .po files to a temporary folder
 * and points the localization code there; a test then loads a language, builds a tree of fakes,
 * runs a localize function on its root and compares texts. The fakes also count their writes,
 * because a text set to the same value and a text left alone would otherwise look alike.
 */
#include "util/window_localization.h"

#include "text/text_convert.h"
#include "util/util_localization.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class Fake_window final : public Localizable_window {
public:
    explicit Fake_window(ustring text) : m_text(std::move(text)) {}
    // Returns the new child, so a test can nest further or keep the reference. Children sit behind
    // unique_ptr, so such references stay valid when the vector grows.
    Fake_window& add(ustring text)
    {
        m_children.push_back(std::make_unique<Fake_window>(std::move(text)));
        return *m_children.back();
    }
    ustring text() const override { return m_text; }
    void setText(ustring_view text) override
    {
        m_text = ustring(text);
        ++setCount;
    }
    std::size_t childCount() const override { return m_children.size(); }
    Localizable_window* child(std::size_t index) override { return m_children[index].get(); }

    int setCount = 0;

private:
    ustring m_text;
    std::vector<std::unique_ptr<Fake_window>> m_children;
};

class Fake_menu final : public Localizable_menu {
public:
    Fake_menu& add(ustring text, bool withSubmenu = false)
    {
        m_items.push_back({std::move(text), withSubmenu ? std::make_unique<Fake_menu>() : nullptr});
        // Returns the new submenu if one was asked for, otherwise this menu, so the result names a
        // different object in the two cases. The submenu is on the heap and keeps its address when
        // m_items reallocates.
        return m_items.back().submenu ? *m_items.back().submenu : *this;
    }
    ustring textAt(std::size_t position) const { return m_items[position].text; }

    std::size_t itemCount() const override { return m_items.size(); }
    ustring itemText(std::size_t position) const override { return m_items[position].text; }
    Localizable_menu* submenu(std::size_t position) override { return m_items[position].submenu.get(); }
    void setItemText(std::size_t position, ustring_view text) override
    {
        m_items[position].text = ustring(text);
        ++setCount;
    }

    int setCount = 0;

private:
    struct Item {
        ustring text;
        std::unique_ptr<Fake_menu> submenu;
    };
    std::vector<Item> m_items;
};

// The catalogue store keeps what it read for the life of the process, so each
// test reads its catalogues under a language code of its own.
class WindowLocalization : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = std::filesystem::temp_directory_path() / ("scrivo-winloc-" + std::to_string(getpid()) + test);
        // A folder left by an earlier run with the same process id would otherwise mix its files
        // into this test.
        std::filesystem::remove_all(m_folder);
        m_code = "w-" + test;
        const auto language = m_folder / m_code;
        std::filesystem::create_directories(language);
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before a catalogue can be read from it.
        std::ofstream(language / "mainmenu.po") << "msgid \"Save\"\nmsgstr \"Speichern\"\n"
                                                   "msgid \"File\"\nmsgstr \"Datei\"\n"
                                                   "msgid \"Export\"\nmsgstr \"Exportieren\"\n";
        std::ofstream(language / "scorewindow.po") << "msgid \"Options\"\nmsgstr \"Optionen\"\n"
                                                      "msgid \"Cancel\"\nmsgstr \"Abbrechen\"\n"
                                                      "msgid \"Tempo:\"\nmsgstr \"Tempo (BPM):\"\n";
        setLocalizationFolder(utf8StringToWide(m_folder.string()));
    }
    void TearDown() override
    {
        setLocalizationFolder(u"");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    void useTestLanguage() { loadLanguageCatalog(utf8StringToWide(m_code)); }

    std::filesystem::path m_folder;
    std::string m_code;
};

TEST_F(WindowLocalization, MenuTextsLoseTheirFirstAmpersandAndKeepTheShortcut)
{
    useTestLanguage();
    // Under US English menus are left untouched, so the expectations below would have nothing to
    // show.
    ASSERT_FALSE(isUsEnglish());
    Fake_menu bar;
    Fake_menu& file = bar.add(u"&File", true);
    file.add(u"&Save\tCtrl+S");
    file.add(u"");  // a separator
    file.add(u"Save &As...\tCtrl+Shift+S");  // no translation
    Fake_menu& exportMenu = file.add(u"&Export", true);
    exportMenu.add(u"Tom && Jerry");
    exportMenu.add(u"A&&B&C");
    bar.add(u"&Help");

    localizeMenu(bar, "MainMenu");
    EXPECT_EQ(bar.textAt(0), u"Datei");
    EXPECT_EQ(bar.textAt(1), u"Help");
    // The part before the tab, without its ampersand, is the key: "&Save" finds "Save", and the
    // tab with "Ctrl+S" follows the translation again.
    EXPECT_EQ(file.textAt(0), u"Speichern\tCtrl+S");
    EXPECT_EQ(file.textAt(1), u"");
    // Without a catalogue entry the text is still written back, as it loses its ampersand; that is
    // why this item is among the three counted for file below.
    EXPECT_EQ(file.textAt(2), u"Save As...\tCtrl+Shift+S");
    EXPECT_EQ(file.textAt(3), u"Exportieren");
    EXPECT_EQ(exportMenu.textAt(0), u"Tom & Jerry");
    // Only the first ampersand goes: "A&&B&C" becomes "A&B&C", and the later one stays.
    EXPECT_EQ(exportMenu.textAt(1), u"A&B&C");
    EXPECT_EQ(file.setCount, 3);  // the separator is left alone
}

TEST_F(WindowLocalization, UsEnglishLeavesMenusAloneButSetsWindowTexts)
{
    loadLanguageCatalog(u"en-US");
    ASSERT_TRUE(isUsEnglish());
    Fake_menu bar;
    Fake_menu& file = bar.add(u"&File", true);
    file.add(u"&Save\tCtrl+S");
    localizeMenu(bar, "MainMenu");
    EXPECT_EQ(bar.textAt(0), u"&File");
    EXPECT_EQ(file.textAt(0), u"&Save\tCtrl+S");
    EXPECT_EQ(bar.setCount + file.setCount, 0);

    Fake_window dialog(u"Options");
    Fake_window& button = dialog.add(u"Cancel");
    localizeWindowTexts(dialog, "ScoreWindow");
    EXPECT_EQ(dialog.text(), u"Options");
    EXPECT_EQ(button.text(), u"Cancel");
    // The texts equal what they were, so only the counters prove that windows, unlike menus, are
    // written under US English.
    EXPECT_EQ(dialog.setCount, 1);
    EXPECT_EQ(button.setCount, 1);
}

TEST_F(WindowLocalization, EveryDescendantIsTranslatedAndEmptyTextsStay)
{
    useTestLanguage();
    Fake_window dialog(u"");
    Fake_window& group = dialog.add(u"Options");
    Fake_window& label = group.add(u"Tempo:");
    Fake_window& field = group.add(u"");
    Fake_window& button = dialog.add(u"Cancel");
    Fake_window& other = dialog.add(u"Untranslated");
    // The explicit length of 12 (7 letters, the zero, 4 more) keeps the embedded zero in the
    // string; the lookup is expected to use just the part before it.
    Fake_window& cut = dialog.add(ustring(u"Options\0junk", 12));

    localizeWindowTexts(dialog, "ScoreWindow");
    EXPECT_EQ(dialog.text(), u"");
    // An empty root is not written itself, yet its children are still visited.
    EXPECT_EQ(dialog.setCount, 0);
    EXPECT_EQ(group.text(), u"Optionen");
    EXPECT_EQ(label.text(), u"Tempo (BPM):");
    EXPECT_EQ(field.setCount, 0);
    EXPECT_EQ(button.text(), u"Abbrechen");
    EXPECT_EQ(other.text(), u"Untranslated");
    EXPECT_EQ(other.setCount, 1);
    EXPECT_EQ(cut.text(), u"Optionen");

    Fake_window single(u"Cancel");
    single.add(u"Options");
    EXPECT_TRUE(localizeOneWindowText(single, "ScoreWindow"));
    EXPECT_EQ(single.text(), u"Abbrechen");
    EXPECT_EQ(single.child(0)->text(), u"Options");  // one window, not its children
}

}  // namespace
