/*
 * Closes the last window against a local HTTP server and checks how many requests arrive and how
 * many history files remain. One QelAppCtl goes through all the cases, so each sets up its folder,
 * switch and server anew. The switch and the address outlive the test and are put back at the end.
 */
#include "tests/ui-win32/local_http_server.h"
#include "tests/util/desktop_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/application/usage_history.h"
#include "ui/prefs/app_preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// The last window's close sends the gathered history when the switch is on
// and three files wait, and deletes them only once they were taken.
TEST(LastWindowHistory, SendsThreeFilesAndKeepsWhatWasNotTaken)
{
    std::string pattern = (fs::temp_directory_path() / "scrivo-last-window-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so root may be taken from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "History");
    Fake_app_services services;
    services.userData = utf8StringToWide(root.string());
    const std::string savedAddress = historyCollectionAddress();
    const bool savedSwitch = lockedAppPreferences()->m_usage_history;
    QelAppCtl app;

    struct Case {
        const char* what;
        bool on;
        int files;
        int status;
        int requests;
        int left;
    } cases[] = {
        {"switch off", false, 3, 200, 0, 3},
        {"two files", true, 2, 200, 0, 2},
        {"refused", true, 3, 500, 1, 3},
        {"taken", true, 3, 200, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the third file left by "switch off" would turn "two files" into three and
        // cause a request.
        for (const auto& entry : fs::directory_iterator(root / "History"))
            fs::remove(entry.path());
        for (int i = 1; i <= c.files; ++i)
            std::ofstream(root / "History" / ("20260101-000000-00" + std::to_string(i) + ".shistory")) << "file,/a\n";
        lockedAppPreferences()->m_usage_history = c.on;
        // A fresh server per case starts its request count at zero.
        test_support::Local_http_server server(c.status);
        setHistoryCollectionAddress(server.address());
        app.lastWindowClosing();
        // Checked straight after the call, so the sending must be over when lastWindowClosing
        // returns.
        EXPECT_EQ(server.requests(), c.requests);
        EXPECT_EQ(countHistoryFiles(), std::size_t(c.left));
    }
    // The default: off.
    EXPECT_FALSE(QelAppPrefs().m_usage_history);

    lockedAppPreferences()->m_usage_history = savedSwitch;
    setHistoryCollectionAddress(savedAddress);
    fs::remove_all(root);
}

}  // namespace
