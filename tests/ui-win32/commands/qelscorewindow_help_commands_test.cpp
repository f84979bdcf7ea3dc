// The Help and File menus' commands that open what ships with the program:
// guides by language below the Support folder, tutorials by product variant,
// demo scores in a new window, the video lessons' failure, and web pages
// that the build leaves unnamed. The desktop's handler is a recording fake,
// so no test reaches an outside address.
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_enum_codes.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_image.h"
#include "score/storage/score_storage.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/prefs/app_preferences.h"
#include "util/dialog_presenter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands in for the desktop by recording each target the window would open, in order. The recorder
// captures this object, so it writes into the list of the window it was installed on.
class Help_window final : public QelScoreWindow {
public:
    Help_window()
    {
        commands().setShellOpener([this](const ustring& target) { shell.push_back(toUtf8(target)); });
    }
    // The desktop's handler itself, in place of the recording.
    void useRealShell() { commands().setShellOpener(nullptr); }
    std::vector<std::string> shell;
};

// Serves as the program's dialog presenter for exactly as long as it exists, since the constructor
// registers it and the destructor clears the registration. Message texts are kept without their
// captions, and every file or folder chooser answers as if it had been cancelled.
class Help_presenter final : public Dialog_presenter {
public:
    Help_presenter() { setDialogPresenter(this); }
    ~Help_presenter() override { setDialogPresenter(nullptr); }
    void showMessageBox(Window_handle, ustring_view text, ustring_view) override { messages.push_back(toUtf8(text)); }
    bool chooseOpenFile(const TFilter_spec*, ustring_view, std::filesystem::path&) override { return false; }
    bool chooseOpenFiles(const TFilter_spec*, ustring_view, std::vector<std::filesystem::path>&) override
    {
        return false;
    }
    bool chooseFolder(ustring_view, const std::filesystem::path&, std::filesystem::path&) override { return false; }
    bool chooseSaveFile(const TFilter_spec*, const std::filesystem::path&, ustring_view, std::filesystem::path&,
                        std::int32_t&) override
    {
        return false;
    }
    std::vector<std::string> messages;
};

class HelpCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLaunchScreenShown(true);
        // Fills the menu's file lists from the folders as they are now. A test that adds scores
        // later has to call this again before their commands have a path.
        window.commands().setUpMainMenu();
        ASSERT_TRUE(window.openDocument(support.scratchCopy("etude-for-two.scrivo"), false, false));
        // Only the folder is made. It holds no guides until a test writes one, which the language
        // and missing-file tests rely on.
        fs::create_directories(help());
    }
    void TearDown() override
    {
        // The language is a preference shared by the whole process, so it is put back for the
        // tests that follow. TearDown also runs after a failed SetUp, hence the check for a
        // document below.
        lockedAppPreferences()->m_language = savedLanguage;
        if (window.document() != nullptr)
            window.document()->markSaved();
    }
    fs::path help() const { return fs::path(toUtf8(support.root)) / "Help"; }
    std::string helpFile(const std::string& name) const { return (help() / name).string(); }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    Help_presenter presenter;
    Help_window window;
    // Read while the fixture is constructed, before a test body can change the language.
    const ustring savedLanguage = appPreferencesCopy().m_language;
};

TEST_F(HelpCommandsTest, UserGuideInTheLanguageElseThePlainOne)
{
    lockedAppPreferences()->m_language = u"de";
    window.onCommand(32960);
    // The temporary stream is closed at the end of this statement, so the German guide is on disk
    // before the next command looks for it. The same command gave the plain Help.pdf just before.
    std::ofstream(help() / "Help_de.pdf") << "%PDF-1.4\n";
    window.onCommand(32960);
    EXPECT_EQ(window.shell, (std::vector<std::string>{helpFile("Help.pdf"), helpFile("Help_de.pdf")}));

    window.shell.clear();
    // These guides are asked for by their German names although no such files exist, so unlike the
    // user guide they do not fall back to a plain name. The score library has a single name for
    // all languages. The two actions at the end reach the same guides as 32961 and 33595.
    window.onCommand(33595);
    window.onCommand(32961);
    window.onCommand(33647);
    window.performWindowAction(ENUM_UI_COMMAND_LSSC);
    window.performWindowAction(ENUM_UI_COMMAND_LSLP);
    EXPECT_EQ(window.shell,
              (std::vector<std::string>{helpFile("Quick Reference Guide_de.pdf"), helpFile("Shortcuts_de.pdf"),
                                        helpFile("Scrivo Score Library.pdf"), helpFile("Shortcuts_de.pdf"),
                                        helpFile("Quick Reference Guide_de.pdf")}));
}

TEST_F(HelpCommandsTest, AMissingGuideEndsInTheShellsErrorAndOpensNothing)
{
    lockedAppPreferences()->m_language = u"de";
    // The recorder would accept any path, so the real handler is needed to find that the file is
    // absent. As it is absent, no viewer starts.
    window.useRealShell();
    window.onCommand(33595);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_NE(presenter.messages[0].find(helpFile("Quick Reference Guide_de.pdf")), std::string::npos)
        << presenter.messages[0];
}

TEST_F(HelpCommandsTest, AnotherCurrentFolderChangesNoPath)
{
    window.onCommand(32961);
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which could otherwise leave the test with the folder still changed.
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    window.onCommand(32961);
    // The tutorial is a score and goes to the application to be opened, so it adds nothing to the
    // shell's list, which stays at two entries.
    window.onCommand(32993);
    fs::current_path(before);
    ASSERT_EQ(window.shell.size(), 2u);
    EXPECT_EQ(window.shell[0], window.shell[1]);
    EXPECT_TRUE(fs::path(window.shell[0]).is_absolute());
    ASSERT_EQ(app.opened.size(), 1u);
    EXPECT_EQ(toUtf8(app.opened[0]),
              (fs::path(toUtf8(support.root)) / "Tutorials" / "STempo Computer Tutorial.scrivo").string());
    EXPECT_FALSE(app.openedInNewWindow[0]);
}

TEST(TutorialScorePath, VariantSevenUsesItsOwnExtension)
{
    // The last argument is the variant: 7 gives .brogane and 1 gives .scrivo. The second and third
    // checks share command 32994, so only the extension can differ between them.
    EXPECT_EQ(toUtf8(tutorialScorePath(u"/s", 32993, 7)), "/s/Tutorials/STempo Computer Tutorial.brogane");
    EXPECT_EQ(toUtf8(tutorialScorePath(u"/s", 32994, 7)), "/s/Tutorials/STempo MIDI Tutorial.brogane");
    EXPECT_EQ(toUtf8(tutorialScorePath(u"/s", 32994, 1)), "/s/Tutorials/STempo MIDI Tutorial.scrivo");
}

TEST_F(HelpCommandsTest, AScoresItemOpensItsScoreUntitledFromTheMenuAndTheAction)
{
    // The user's own scores, not the shipped ones new documents start from.
    const fs::path user = fs::path(toUtf8(support.root)) / "user";
    fs::create_directories(user / "Scores");
    fs::create_directories(fs::path(toUtf8(support.root)) / "Scores");
    fs::copy_file(toUtf8(support.demo), user / "Scores" / "Quartet.scrivo");
    // A second score in the shipped folder gives the menu something wrong to list. If it read this
    // folder, the first item would be Shipped and not Quartet.
    fs::copy_file(toUtf8(support.demo), fs::path(toUtf8(support.root)) / "Scores" / "Shipped.scrivo");
    support.userData = utf8StringToWide(user.string());
    // The menu built in SetUp predates these folders, so the lists are built again once the user
    // folder is set.
    window.commands().setUpMainMenu();
    const ustring score = window.commands().menuItemPath(32600);
    ASSERT_EQ(toUtf8(score), (user / "Scores" / "Quartet.scrivo").string()) << "the user's score is listed";
    window.onCommand(32600);
    window.onCommand(32601);  // no entry: nothing
    ASSERT_EQ(app.openedUntitled, std::vector<ustring>{score});
    EXPECT_TRUE(app.opened.empty()) << "never as the listed file itself";
    // The launch screen's first template is no Scores item: a template file
    // of its name opens, untitled.
    const fs::path templates = fs::path(toUtf8(support.root)) / "Templates";
    fs::create_directories(templates);
    fs::copy_file(toUtf8(support.demo), templates / "Full Orchestra.scrivo");
    // The action for the first template adds a second entry to the untitled list, after the score
    // opened from the menu.
    window.performWindowAction(ENUM_UI_COMMAND_LST1);
    EXPECT_EQ(app.openedUntitled,
              (std::vector<ustring>{score, utf8StringToWide((templates / "Full Orchestra.scrivo").string())}));
    EXPECT_TRUE(app.opened.empty());
    support.userData.clear();
}

TEST_F(HelpCommandsTest, ADemoFileOpensInANewWindowEvenWhenOpen)
{
    // The path comes from the list built in SetUp, and the same path must reach the application
    // along with the request for a new window.
    const ustring demo = window.commands().menuItemPath(33280);
    ASSERT_FALSE(demo.empty()) << "the support folder's demo is listed";
    window.onCommand(33280);
    window.onCommand(33281);  // no entry: nothing
    ASSERT_EQ(app.opened.size(), 1u);
    EXPECT_EQ(app.opened[0], demo);
    EXPECT_TRUE(app.openedInNewWindow[0]);
}

TEST_F(HelpCommandsTest, VideoLessonsWithoutTheProgramShowTheSystemsText)
{
    window.onCommand(32933);
    // The second half is the system's own text for a missing file, so the whole message is
    // compared and not just its opening.
    EXPECT_EQ(presenter.messages, std::vector<std::string>{"Problem opening Video Lessons: No such file or directory"});
}

TEST_F(HelpCommandsTest, WebPagesTheBuildLeavesUnnamedOpenNothing)
{
    window.onCommand(33535);
    // Walks the action codes from the first to the last inclusive, so it relies on these codes
    // being consecutive. Each must report that it was handled even though nothing opens.
    for (std::int32_t action = ENUM_UI_COMMAND_LSAS; action <= ENUM_UI_COMMAND_BYAG; ++action)
        EXPECT_TRUE(window.performWindowAction(action));
    EXPECT_TRUE(window.shell.empty());
    EXPECT_TRUE(presenter.messages.empty());
    // No workstation is installed here: launching it starts and shows nothing.
    EXPECT_TRUE(window.performWindowAction(ENUM_UI_COMMAND_LAAG));
    EXPECT_TRUE(presenter.messages.empty());
}

}  // namespace

namespace {

// What the Help menu opens ships with the program.
TEST(ShippedHelpFiles, TutorialsReadAndTheAboutPictureFillsTheBox)
{
    // Reads the program's real resources and not the test's Support folder, so a file that is
    // missing or damaged there is noticed here.
    const fs::path resources = SCRIVO_RESOURCES_FOLDER;
    for (const char* name : {"STempo Computer Tutorial.scrivo", "STempo MIDI Tutorial.scrivo"}) {
        SCOPED_TRACE(name);
        // A fresh context for each tutorial keeps an error text from the first out of the second's
        // message.
        Core_storage context;
        Score_document document;
        EXPECT_TRUE(
            readScoreFile(context, utf8StringToWide((resources / "Tutorials" / name).string()), document, false))
            << toUtf8(context.errorText());
        EXPECT_GT(document.partCount(), 0u);
    }
    std::ifstream in(resources / "Images" / "About" / "about@2x.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto picture = platform::gfx::decodeImage(bytes.data(), bytes.size());
    ASSERT_TRUE(picture);
    // Half its pixels: the box of the template at a scale of 1.
    EXPECT_EQ(picture->width() / 2, 405);
    EXPECT_EQ(picture->height() / 2, 223);
    std::ifstream rtf(resources / "Help" / "Acknowledgements.rtf");
    const std::string text((std::istreambuf_iterator<char>(rtf)), std::istreambuf_iterator<char>());
    // Searches the raw RTF source, so each name has to stand there unbroken by formatting codes.
    for (const char* licence : {"Bravura", "SIL Open Font License", "FluidR3_GM", "MIT License"})
        EXPECT_NE(text.find(licence), std::string::npos) << licence;
}

}  // namespace
