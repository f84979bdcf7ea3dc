#include "util/shell_open.h"

#include "platform/processes.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/app_messages.h"
#include "util/app_services.h"
#include "util/app_thread_win.h"
#include "util/log.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr char kShellOpener[] = "xdg-open";
// The handler usually hands the target on and ends at once; one that stays
// in the foreground (a text browser) is left running after this long.
constexpr std::uint32_t kShellOpenerWaitMillis = 5000;

bool startsWithNoCase(ustring_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// An http or https address with something after "//" and no control
// characters.
bool isWebAddress(ustring_view target)
{
    std::size_t rest = 0;
    if (startsWithNoCase(target, u"https://"))
        rest = 8;
    else if (startsWithNoCase(target, u"http://"))
        rest = 7;
    else
        return false;
    if (target.size() == rest || target[rest] == u'/')
        return false;
    for (char16_t c : target)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// "name:" where name is a URI scheme (a letter, then letters, digits, "+",
// "-" or "."): a target of some other kind than a path.
bool hasUriScheme(ustring_view target)
{
    const std::size_t colon = target.find(u':');
    if (colon == ustring_view::npos || colon == 0)
        return false;
    auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!isLetter(target[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char16_t c = target[i];
        if (!isLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// The handler's argument for target, or an errno value: EINVAL for a kind of
// target that is not opened, ENOENT for a path that names nothing.
int shellOpenArgument(ustring_view target, const fs::path& programFolder, std::string& argument)
{
    if (isWebAddress(target)) {
        argument = toUtf8(target);
        return 0;
    }
    if (target.empty())
        return ENOENT;
    if (hasUriScheme(target))
        return EINVAL;
    fs::path path(toUtf8(target));
    std::error_code ec;
    // Absolute, so that the handler never reads the path as an option.
    if (path.is_relative())
        path = fs::absolute(programFolder / path, ec);
    if (ec)
        return ENOENT;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return ENOENT;
    if (!fs::is_regular_file(status) && !fs::is_directory(status))
        return EINVAL;
    argument = path.lexically_normal().string();
    return 0;
}

void reportShellError(const ustring& reason, ustring_view target, const ustring& message = ustring())
{
    ustring text = reason;
    while (!text.empty() &&
           (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' || text.back() == u'\n'))
        text.pop_back();
    logMessage(kLogErrors, u"Shell error: %s", text.c_str());
    const ustring targetText(target);
    if (!message.empty())
        showMessage(message);
    else
        showMessage(formatWideString(u"%s\n%s", text.c_str(), targetText.c_str()));
}

// What the user is told of a target: a file by its name, an address whole.
ustring shownTarget(ustring_view target)
{
    if (isWebAddress(target))
        return ustring(target);
    return utf8StringToWide(fs::path(toUtf8(target)).filename().string());
}

// The handler's own exit code for "no program for this kind of file".
constexpr int kOpenerFoundNoTool = 3;

ustring noViewerMessage(ustring_view target)
{
    const ustring name = shownTarget(target);
    return formatWideString(u"No program that can open \"%s\" is installed.", name.c_str());
}

}  // namespace

void shellOpen(const char16_t* target)
{
    const ustring_view targetText = target != nullptr ? ustring_view(target) : ustring_view();
    const fs::path programFolder(toUtf8(appServices().programFolder()));
    std::string argument;
    int error = shellOpenArgument(targetText, programFolder, argument);
    if (error != 0) {
        reportShellError(systemErrorText(std::uint32_t(error)), targetText);
        return;
    }
    std::error_code ec;
    const fs::path workingFolder = fs::is_directory(programFolder, ec) ? programFolder : fs::path();
    auto opener = platform::Child_process::start(kShellOpener, {argument}, workingFolder, error);
    if (opener == nullptr) {
        // Without the handler itself nothing on this machine opens files.
        reportShellError(systemErrorText(std::uint32_t(error)), targetText,
                         error == ENOENT ? noViewerMessage(targetText) : ustring());
        return;
    }
    int exitCode = 0;
    if (opener->waitForExit(kShellOpenerWaitMillis, exitCode) && exitCode != 0)
        reportShellError(formatWideString(u"%S ended with exit code %d", kShellOpener, exitCode), targetText,
                         exitCode == kOpenerFoundNoTool ? noViewerMessage(targetText) : ustring());
}
