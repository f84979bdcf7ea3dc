// The application object's update checks. The program update asks the
// outside updater "updater" in the program folder, started from an argument
// vector with the program folder as its current folder; the program itself
// fetches and runs nothing. The sound update asks the connected services.
// Window threads: each check blocks its caller, the program check for at
// most kUpdaterWaitMs.

#include "text/placeholder.h"
#include "ui-win32/application/qelappctl.h"

#include "platform/processes.h"
#include "text/text_convert.h"
#include "ui-products/app_version_info.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/dialogs/qelrtfmsgdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/ui_update_sounds.h"
#include "util/app_messages.h"
#include "util/app_thread_win.h"
#include "util/date_seed.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kUpdateSource[] = "qelappctl";
constexpr char16_t kUpdaterName[] = u"updater";
constexpr std::uint32_t kUpdaterWaitMs = 6000;
// What the check reports for an updater still running, and before the exit
// code is known.
constexpr std::uint32_t kStillActiveCode = 259;
constexpr std::uint32_t kUnknownExitCode = 4294967294u;
// The running program's path is passed cut to this many characters.
constexpr std::size_t kMaxProgramPath = 260;

ustring updaterPath()
{
    return appPaths().programDir + u"/" + kUpdaterName;
}

ustring updateAddress()
{
    return lockedAppPreferences()->m_update_url;
}

ustring runningProgramPath()
{
    std::error_code error;
    ustring path = utf8StringToWide(fs::read_symlink("/proc/self/exe", error).string());
    if (path.size() > kMaxProgramPath)
        path.resize(kMaxProgramPath);
    return path;
}

// An updater that others may rewrite is not run: it could be anybody's code.
bool updaterIsTrusted(int& error)
{
    struct stat status {};
    if (::stat(toUtf8(updaterPath()).c_str(), &status) != 0)
        return true;  // the start reports the missing file
    if (!S_ISREG(status.st_mode) || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
        (status.st_uid != ::getuid() && status.st_uid != 0)) {
        logMessage(kLogErrors, u"The updater %s may be changed by other users; it is not run", updaterPath().c_str());
        error = EACCES;
        return false;
    }
    return true;
}

std::unique_ptr<platform::Child_process> startUpdater(const std::vector<ustring>& arguments, int& error)
{
    if (!updaterIsTrusted(error))
        return nullptr;
    std::vector<std::string> pieces;
    for (const ustring& argument : arguments)
        pieces.push_back(toUtf8(argument));
    return platform::Child_process::start(toUtf8(updaterPath()), pieces, fs::path(toUtf8(appPaths().programDir)),
                                          error);
}

}  // namespace

bool QelAppCtl::queryProgramUpdate(bool& available, ustring& error)
{
    available = false;
    const ustring address = updateAddress();
    if (address.empty()) {
        error = translate(u"No update URL is defined.", kUpdateSource);
        return false;
    }
    AppVersionInfo version;
    readAppVersionInfo(version);
    int startError = 0;
    auto updater =
        startUpdater({u"-updatefile", address, u"-appversion", version.build, u"-checkforupdates"}, startError);
    if (!updater) {
        error = translate(u"Could not run the updater:", kUpdateSource) + u" " +
                systemErrorText(static_cast<std::uint32_t>(startError));
        return false;
    }
    std::uint32_t exitCode = kUnknownExitCode;
    int status = 0;
    if (!updater->waitForExit(kUpdaterWaitMs, status)) {
        // Left running; the process record reaps it when it ends.
        logMessage(kLogErrors, u"Timeout waiting for updater");
        exitCode = kStillActiveCode;
    } else if (status < 0) {
        logMessage(kLogErrors, u"Failed to get exit code from updater");
    } else {
        exitCode = static_cast<std::uint32_t>(status);
    }
    if (exitCode == 1 || exitCode == 2) {
        available = true;
        return true;
    }
    if (exitCode == 3)
        return true;
    error = fillPlaceholder(
        translate(u"An error occurred trying to contact the update server (exit code %1%).", kUpdateSource),
        utf8StringToWide(std::to_string(exitCode)));
    return false;
}

bool QelAppCtl::startProgramUpdate(ustring& error)
{
    AppVersionInfo version;
    readAppVersionInfo(version);
    int startError = 0;
    auto updater = startUpdater({u"-updatefile", updateAddress(), u"-appname", version.productName, u"-appversion",
                                 version.build, u"-applocation", runningProgramPath(), u"-mode", u"silent"},
                                startError);
    if (!updater) {
        error = fillPlaceholder(translate(u"The updater failed to run: %1%", kUpdateSource),
                                systemErrorText(static_cast<std::uint32_t>(startError)));
        return false;
    }
    // Not waited for: the process record reaps it when it ends.
    return true;
}

void QelAppCtl::checkForUpdates(bool quiet)
{
    lockedAppPreferences()->m_last_update = static_cast<std::uint32_t>(todayAsNumber());
    bool available = false;
    ustring error;
    if (!queryProgramUpdate(available, error)) {
        if (!quiet)
            showMessageText(error.c_str());
        return;
    }
    AppVersionInfo version;
    readAppVersionInfo(version);
    const ustring caption = productName().empty() ? version.productName : productName();
    if (available) {
        ustring text =
            fillPlaceholder(translate(u"A new version of %1% is available.", kUpdateSource), version.productName);
        text += u"\n";
        text += translate(u"Do you want to download and install it now?", kUpdateSource);
        if (windowPrompts().askYesNoCancel(text, caption) == QelAnswer::Yes && !startProgramUpdate(error))
            showMessageText(error.c_str());
        return;
    }
    if (quiet)
        return;
    ustring text = translate(u"You're up to date!", kUpdateSource);
    text += u"\r\n";
    text += fillPlaceholder(translate(u"%1% is currently the newest version available.", kUpdateSource),
                            version.productName + u" " + version.fullVersion);
    windowPrompts().showWarning(text, caption);
}

void QelAppCtl::checkForSoundUpdates()
{
    bool available = false;
    ustring message;
    ustring error;
    if (!checkSoundUpdates(available, message, error)) {
        showMessage(error);
        return;
    }
    QelRTFMsgActionDlg dialog;
    dialog.m_caption = updateSoundsButtonText();
    dialog.m_text = message;
    dialog.runModalOverActive();
}
