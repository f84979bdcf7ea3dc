// The built program on the demo, on a private X server: Tools > "Use
// Rules...", "Import..." with a ".prules" file's path typed into the drawn
// open dialog adds its rule set (saved in the score, named after the file);
// "Export..." proposes "<name>.prules" in the save dialog and writes the
// set's rules text to the typed path; Ctrl+Z takes the import back.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/program/program_demo_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rules_files_program_test {

namespace win = platform::window;
using test_support::ProgramWindow;

// Window pixels: the Tools menu's title and its "Use Rules..." item.
constexpr win::Point kToolsTitle{128, 10};
constexpr win::Point kUseRulesItem{170, 343};
// In the Rules dialog, pixels from its client area's corner: "Import..."
// and "Export...".
constexpr win::Point kImportButton{320, 81};
constexpr win::Point kExportButton{320, 110};
// Window pixels beside the page.
constexpr win::Point kAwayFromPage{800, 400};

constexpr char kRulesText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rule-set version=\"1\">\n\t<rules>\n"
    "\t\t<setup>\n\t\t\t<hairpin-cc value=\"11\"/>\n\t\t</setup>\n\t\t<rule/>\n\t</rules>\n</rule-set>\n";

std::u32string wide(const std::string& text)
{
    return std::u32string(text.begin(), text.end());
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramRulesFiles : public program_tests::ProgramOnTheDemo {
protected:
    std::optional<test_support::ProgramWindow> waitForDialog(const std::string& title)
    {
        return program_tests::waitForDialog(*session, title);
    }
    // Tools > "Use Rules...": the Rules dialog, current.
    std::optional<ProgramWindow> showRules()
    {
        session->useWindow(main);
        session->click(kToolsTitle.x, kToolsTitle.y);
        EXPECT_TRUE(session->waitForWindow([](const ProgramWindow& w) { return !w.normal && w.title.empty(); }))
            << "the Tools menu opens";
        session->settledPicture();
        session->click(kUseRulesItem.x, kUseRulesItem.y);
        auto dialog = waitForDialog("Rules");
        if (dialog) {
            session->useWindow(dialog->id);
            session->settledPicture();
        }
        return dialog;
    }
    // A click in the dialog's client area; the main window sits at 10, 10.
    void clickIn(const ProgramWindow& dialog, win::Point at)
    {
        session->useWindow(main);
        session->click(dialog.frame.x + at.x - 10, dialog.frame.y + at.y - 10);
    }
    // The path typed into the file dialog's name field, then Return.
    void typePath(const std::string& title, const std::filesystem::path& path)
    {
        const auto files = waitForDialog(title);
        ASSERT_TRUE(files) << title << "; " << session->errorOutput();
        session->useWindow(files->id);
        session->settledPicture();
        ASSERT_TRUE(session->type(wide(path.string())));
        ASSERT_TRUE(session->key(win::kKeyReturn));
        session->useWindow(main);
    }
    // The saved score's "Rules" packets, as scrivo-dump shows them.
    std::string savedRules(const std::string& title)
    {
        session->useWindow(main);
        session->key('s', win::kControl);
        EXPECT_TRUE(session->waitForTitle(title)) << session->title();
        const std::string dump = program_tests::dumpScore(session->scorePath());
        std::string out;
        for (std::size_t at = dump.find("Rules name"); at != std::string::npos; at = dump.find("Rules name", at + 1))
            out += dump.substr(at, dump.find('\n', at) - at) + "\n";
        return out;
    }

    std::uint32_t main = 0;
};

TEST_F(ProgramRulesFiles, ImportThenExportThroughTheFileDialogsAndUndo)
{
    main = session->window();
    const std::filesystem::path swing = session->home() / "Swing.prules";
    std::ofstream(swing, std::ios::binary) << kRulesText;

    auto rules = showRules();
    ASSERT_TRUE(rules) << "Use Rules... shows the Rules dialog; " << session->errorOutput();
    clickIn(*rules, kImportButton);
    typePath("Open", swing);
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title() << session->errorOutput();
    EXPECT_EQ(savedRules("etude-for-two - Scrivo"), "Rules name: Swing\n");

    // The dialog shown again lists the set, selected: "Export..." proposes
    // its name and writes its text where the typed path says.
    rules = showRules();
    ASSERT_TRUE(rules);
    clickIn(*rules, kExportButton);
    const std::filesystem::path out = session->home() / "Exported.prules";
    const auto save = waitForDialog("Save As");
    ASSERT_TRUE(save) << session->errorOutput();
    typePath("Save As", out);
    // The file is replaced whole, renamed into place.
    EXPECT_TRUE(test_support::waitUntil([&] { return fileText(out) == kRulesText; }))
        << "\"" << fileText(out) << "\" " << session->errorOutput();

    // One Ctrl+Z in the score (clicked beside the page, away from the
    // dialog that stays shown) takes the import back.
    session->useWindow(main);
    session->click(kAwayFromPage.x, kAwayFromPage.y);
    ASSERT_TRUE(session->key('z', win::kControl));
    ASSERT_TRUE(session->waitForTitle("etude-for-two* - Scrivo")) << session->title();
    EXPECT_EQ(savedRules("etude-for-two - Scrivo"), "");
}

}  // namespace rules_files_program_test
