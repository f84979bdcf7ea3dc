// The built program without a runtime folder: Send to Arrangio (Ctrl+Shift+U)
// makes the exchange folders in a private folder of its own under $TMPDIR,
// and the program removes that folder when it ends.
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/window/program_session.h"
#include "tests/ui/services/program_own_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace program_temporary_folder_test {
namespace {

namespace fs = std::filesystem;
namespace win = platform::window;
using test_support::ProgramSession;
using test_support::ProgramWindow;
using test_support::TempFolder;

// What the folder holds, one path a line.
std::string listing(const fs::path& folder)
{
    std::string text;
    std::error_code failed;
    for (const auto& entry : fs::recursive_directory_iterator(folder, failed))
        text += entry.path().string() + "\n";
    return text;
}

std::string windowTitles(ProgramSession& session)
{
    std::string text = "windows:";
    for (const ProgramWindow& w : session.windows())
        text += " '" + w.title + "'";
    return text;
}

// A folder that mkdtemp made, holding the exchange folders' application level.
bool holdsExchangeFolders(const fs::path& temporary)
{
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(temporary, failed))
        if (entry.path().filename().string().rfind("scrivo-", 0) == 0 &&
            fs::is_directory(entry.path() / "org.scrivo.Scrivo", failed))
            return true;
    return false;
}

TEST(ProgramTemporaryFolder, TheFolderMadeWithoutARuntimeFolderIsGoneAfterTheProgramEnds)
{
    TempFolder temp("scrivo-own-temporary");
    ASSERT_FALSE(temp.path().empty());
    const fs::path temporary = temp.path() / "tmp";
    std::string error;
    auto session = test_support::startOnOwnFolders(temp.path(), error, false);
    ASSERT_TRUE(session) << error;
    // Without a runtime folder the remote control cannot start: its alert
    // box is answered first.
    const auto alert = session->waitForWindow([](const ProgramWindow& w) { return w.title == "Scrivo"; });
    ASSERT_TRUE(alert) << "no alert; " << session->errorOutput() << windowTitles(*session);
    session->useWindow(alert->id);
    ASSERT_TRUE(session->waitForFocus(alert->id));
    session->key(win::kKeyReturn);
    const auto score = session->waitForWindow([&](const ProgramWindow& w) { return w.normal && w.id != alert->id; });
    ASSERT_TRUE(score) << "no score window; " << session->errorOutput() << windowTitles(*session);
    session->useWindow(score->id);
    ASSERT_TRUE(session->waitForFocus(score->id));

    ASSERT_TRUE(session->key('u', win::kControl | win::kShift));
    ASSERT_TRUE(test_support::waitUntil([&] { return holdsExchangeFolders(temporary); }))
        << "no exchange folders under " << temporary << ":\n"
        << listing(temporary) << session->errorOutput() << windowTitles(*session);

    session->useWindow(score->id);
    session->requestClose();
    ASSERT_EQ(session->waitForExit(), 0) << session->errorOutput();
    EXPECT_TRUE(fs::is_empty(temporary)) << "left behind:\n" << listing(temporary);
}

}  // namespace
}  // namespace program_temporary_folder_test
