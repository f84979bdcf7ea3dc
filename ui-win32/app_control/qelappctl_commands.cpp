// The application object's external commands. Programs start through
// platform::Child_process with an argument vector, never through a shell, in
// the program folder, with the user's own rights. The command words of an
// elevated command line ("mkdir", "del /F", "move /Y") are file-system calls
// here; any other word is refused.

#include "text/placeholder.h"
#include "ui-win32/application/qelappctl.h"

#include "platform/processes.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "util/app_thread_win.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kCommandsSource[] = "qelappctl";
// Waits this long at a time until the program ends.
constexpr std::uint32_t kWaitSliceMs = 60'000;

ustring trimmedSystemText(int error)
{
    ustring text = systemErrorText(static_cast<std::uint32_t>(error));
    while (!text.empty() &&
           (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' || text.back() == u'\n'))
        text.pop_back();
    return text;
}

ustring decimal(std::int64_t value)
{
    return utf8StringToWide(std::to_string(value));
}

ustring lowered(ustring text)
{
    for (char16_t& unit : text)
        if (unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit - u'A' + u'a');
    return text;
}

// An argument as a command line shows it: quoted when it holds a blank.
ustring shownArgument(const ustring& argument)
{
    if (argument.find(u' ') == ustring::npos)
        return argument;
    return u"\"" + argument + u"\"";
}

std::vector<std::string> utf8Arguments(const std::vector<ustring>& arguments)
{
    std::vector<std::string> out;
    out.reserve(arguments.size());
    for (const ustring& argument : arguments)
        out.push_back(toUtf8(argument));
    return out;
}

// Waits without a time limit; false when the exit code could not be read.
bool waitForEnd(platform::Child_process& child, int& exitCode)
{
    while (!child.waitForExit(kWaitSliceMs, exitCode)) {
    }
    return exitCode != -1;
}

// An exit status as the program gave it: exit(-1) ends with 255.
std::int32_t signedExitCode(int status)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(status));
}

ustring couldNotRunText(int error)
{
    return fillPlaceholder(translate(u"The elevated command could not run: %1%.", kCommandsSource),
                           trimmedSystemText(error));
}

// What the program's end means for an elevated command.
bool elevatedResult(platform::Child_process& child, ustring& error)
{
    int exitCode = 0;
    if (!waitForEnd(child, exitCode)) {
        error = translate(u"The exit code could not be found.", kCommandsSource);
        return false;
    }
    if (exitCode != 0) {
        error = fillPlaceholder(translate(u"The elevated command exited with error code %1%.", kCommandsSource),
                                decimal(signedExitCode(exitCode)));
        return false;
    }
    return true;
}

// "mkdir" paths: every missing folder made; one already there is fine.
int makeFolders(const std::vector<ustring>& paths)
{
    if (paths.empty())
        return EINVAL;
    for (const ustring& path : paths) {
        std::error_code error;
        fs::create_directories(fs::path(toUtf8(path)), error);
        if (error)
            return error.value();
        if (!fs::is_directory(fs::path(toUtf8(path)), error))
            return EEXIST;
    }
    return 0;
}

// "del /F" files: read-only ones too; a missing file is no error; folders
// are not files.
int deleteFiles(const std::vector<ustring>& paths)
{
    if (paths.empty())
        return EINVAL;
    for (const ustring& path : paths) {
        const fs::path file(toUtf8(path));
        std::error_code error;
        const fs::file_status status = fs::symlink_status(file, error);
        if (error || !fs::exists(status))
            continue;
        if (fs::is_directory(status))
            return EISDIR;
        if (!fs::remove(file, error) && error)
            return error.value();
    }
    return 0;
}

// "move /Y" from to: replaces a file at to; into to when it is a folder.
int moveFile(const std::vector<ustring>& paths)
{
    if (paths.size() != 2)
        return EINVAL;
    const fs::path from(toUtf8(paths[0]));
    fs::path to(toUtf8(paths[1]));
    std::error_code error;
    if (!fs::exists(fs::symlink_status(from, error)))
        return ENOENT;
    if (fs::is_directory(to, error))
        to /= from.filename();
    fs::rename(from, to, error);
    if (error.value() == EXDEV) {
        // Another file system: a copy that replaces the target, then the source goes.
        error.clear();
        fs::copy(from, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive, error);
        if (!error)
            fs::remove_all(from, error);
    }
    return error ? error.value() : 0;
}

}  // namespace

bool QelAppCtl::runCommandLine(const ustring& program, const std::vector<ustring>& arguments)
{
    const ustring folder = appPaths().programDir;
    ustring argumentText;
    for (const ustring& argument : arguments) {
        argumentText += u' ';
        argumentText += shownArgument(argument);
    }
    const ustring commandLine = u"\"" + folder + u"/" + program + u"\" " + argumentText;
    int error = 0;
    auto child = platform::Child_process::start(toUtf8(folder + u"/" + program), utf8Arguments(arguments),
                                                fs::path(toUtf8(folder)), error);
    if (!child) {
        logMessage(1, u"Could not run: %s.\nError: %s", commandLine.c_str(), trimmedSystemText(error).c_str());
        return false;
    }
    int exitCode = 0;
    if (!waitForEnd(*child, exitCode))
        logMessage(1, u"RunCommandLine: failed to get exit code for %s", commandLine.c_str());
    return true;
}

bool QelAppCtl::runElevatedCommand(const ustring& program, const std::vector<ustring>& arguments, ustring& error)
{
    int startError = 0;
    auto child = platform::Child_process::start(toUtf8(program), utf8Arguments(arguments),
                                                fs::path(toUtf8(appPaths().programDir)), startError);
    if (!child) {
        error = couldNotRunText(startError);
        return false;
    }
    return elevatedResult(*child, error);
}

bool QelAppCtl::runElevatedCommandLine(const std::vector<ustring>& arguments, ustring& error)
{
    if (arguments.empty()) {
        error = translate(u"Nothing was given for the command line.", kCommandsSource);
        return false;
    }
    const ustring word = lowered(arguments.front());
    // The flag the command word needs, anywhere after it; any other flag is refused.
    std::vector<ustring> paths;
    bool flagSeen = false;
    const ustring flag = word == u"del" ? u"/f" : word == u"move" ? u"/y" : u"";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const ustring piece = lowered(arguments[i]);
        if (!flag.empty() && piece == flag)
            flagSeen = true;
        else
            paths.push_back(arguments[i]);
    }
    int result = ENOTSUP;
    if (word == u"mkdir")
        result = makeFolders(paths);
    else if (word == u"del" && flagSeen)
        result = deleteFiles(paths);
    else if (word == u"move" && flagSeen)
        result = moveFile(paths);
    if (result != 0) {
        if (result == ENOTSUP)
            logMessage(1, u"Refused the elevated command %s", arguments.front().c_str());
        error = couldNotRunText(result);
        return false;
    }
    return true;
}
