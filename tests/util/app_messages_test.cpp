#include "util/app_messages.h"

#include "desktop_fakes.h"
#include "platform/crash_log.h"
#include "tests/platform/crash_log_test_access.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/app_services.h"
#include "util/cstring_text.h"
#include "util/dialog_presenter.h"
#include "util/file_dialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

TEST(AppServicesStandIn, AnswersUntilTheApplicationRegisters)
{
    setAppDataFolder(u"/tmp/scrivo-stand-in-data");
    App_services& services = appServices();
    EXPECT_EQ(services.applicationTitle(), u"Scrivo");
    EXPECT_EQ(services.mainWindow(), kNoWindow);
    EXPECT_EQ(mainWindowHandle(), kNoWindow);
    services.postToAllWindows(1, 2, 3);
    unit_vector patterns;
    services.openFileFilters(patterns);
    EXPECT_EQ(unitsToCString(patterns), u"*.scrivo;*.plek;*.cond;*.svo;*.sp1;*.stt;*.vrt");
    EXPECT_EQ(services.programFolder(), u"/tmp/scrivo-stand-in-data");
    EXPECT_EQ(services.supportFolder(), u"/tmp/scrivo-stand-in-data");
    setAppDataFolder(u"");
}

TEST(AppServicesStandIn, RunsNoElevatedCommandAndSaysWhy)
{
    ustring error;
    EXPECT_FALSE(runElevatedCommands({}, error));
    EXPECT_EQ(error, u"Nothing was given for the command line.");
    error.clear();
    EXPECT_FALSE(runElevatedCommands({u"regsvr32", u"a b.dll"}, error));
    EXPECT_EQ(error.rfind(u"The elevated command could not run: ", 0), 0u) << toUtf8(error);
    EXPECT_EQ(error.back(), u'.');
}

TEST(AppServices, ForwardersReachTheRegisteredObject)
{
    Fake_app_services services;
    services.elevatedResult = false;
    services.elevatedError = u"The elevated command exited with error code 5.";
    EXPECT_EQ(mainWindowHandle(), 77u);
    postMessageToAllWindows(0x408, 0xFFFFFFFF00000001ull, -2);
    ASSERT_EQ(services.posted.size(), 1u);
    EXPECT_EQ(services.posted[0].message, 0x408u);
    EXPECT_EQ(services.posted[0].first, 0xFFFFFFFF00000001ull);
    EXPECT_EQ(services.posted[0].second, -2);

    ustring error;
    EXPECT_FALSE(runElevatedCommands({u"copy", u"C D", u"E"}, error));
    EXPECT_EQ(services.elevated, (std::vector<ustring>{u"copy", u"C D", u"E"}));
    EXPECT_EQ(error, services.elevatedError);
    EXPECT_TRUE(isVistaOrLater());
    EXPECT_TRUE(isWindows8OrLater());
}

TEST(MessageBoxes, CarryTitleOwnerAndText)
{
    Fake_app_services services;
    Recording_presenter presenter;
    showMessageText(u"Saved.");
    showMessage(u"Line one\nLine two");
    showMessageText(nullptr);
    errno = ENOENT;
    showLastErrorBox(u"CreateFile");
    ASSERT_EQ(presenter.boxes.size(), 4u);
    EXPECT_EQ(presenter.boxes[0].owner, 77u);
    EXPECT_EQ(presenter.boxes[0].caption, u"Fake Title");
    EXPECT_EQ(presenter.boxes[0].text, u"Saved.");
    EXPECT_EQ(presenter.boxes[1].text, u"Line one\nLine two");
    EXPECT_EQ(presenter.boxes[2].text, u"");
    EXPECT_EQ(presenter.boxes[3].owner, kNoWindow);
    EXPECT_EQ(presenter.boxes[3].caption, u"Error");
    EXPECT_EQ(presenter.boxes[3].text, u"CreateFile failed with error 2: No such file or directory");
}

TEST(DialogPresenterStandIn, MessageGoesToStderrAndTheLog)
{
    platform::CrashLog_test_access::clear();
    testing::internal::CaptureStderr();
    showMessageText(u"Cannot open \u00e9t\u00e9.scrivo");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Scrivo: Cannot open \xc3\xa9t\xc3\xa9.scrivo\n"), std::string::npos) << printed;
    bool logged = false;
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        logged = logged || entry.text == u"Scrivo: Cannot open \u00e9t\u00e9.scrivo";
    EXPECT_TRUE(logged);
}

TEST(DialogPresenterStandIn, EveryDialogAnswersFalseAndLeavesItsOutput)
{
    std::filesystem::path path = u"kept";
    std::vector<std::filesystem::path> paths = {u"earlier"};
    EXPECT_FALSE(showOpenFileDialog(u"Import Files", u"*.mid", u"mid", path));
    EXPECT_FALSE(showOpenFilesDialog(u"Import Files", u"*.mid", u"mid", paths));
    EXPECT_FALSE(showFolderDialog(u"Choose", u"/tmp", path));
    const TFilter_spec filters[] = {{u"Scores", u"*.scrivo"}, {}};
    EXPECT_FALSE(showSaveFileDialog(filters, u"/tmp/Song.scrivo", path));
    EXPECT_EQ(path, u"kept");
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{u"earlier"}));
}

TEST(CStringText, ConversionsCutAtTheFirstZeroWhereTheyShould)
{
    const ustring withZero(u"ab\0cd", 5);
    const unit_vector units = {u'a', u'b', 0, u'c', u'd'};
    EXPECT_EQ(wideToCString(withZero), u"ab");
    EXPECT_EQ(unitsToCString(units), u"ab");
    EXPECT_EQ(unitsToCString({}), u"");
    EXPECT_EQ(cstringToUnits(withZero), units);  // the string's whole length
    EXPECT_EQ(cstringToWide(withZero), withZero);
    const ustring pair = u"\U0001D11E clef";  // a surrogate pair counts two units
    EXPECT_EQ(cstringToUnits(pair).size(), 7u);
    EXPECT_EQ(wideToCString(pair), pair);
}

}  // namespace
