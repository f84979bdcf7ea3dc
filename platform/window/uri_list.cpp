/*
 * Turns the text of a drop into local paths in two steps: parseUriList cuts it into trimmed lines
 * and skips blanks and comments, then localPath checks and decodes what is left. An empty path is
 * the sign of refusal between them, so a refused line raises the count and parsing goes on.
 * isReadableRegularFile stands apart and asks the file system, which parsing does not.
 */
#include "platform/window/uri_list.h"

#include "text/text_convert.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::window {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The path of a file: URI of this machine, percent-decoded; empty for any
// other URI, a bad escape, a decoded NUL or a path that is not absolute.
std::string localPath(std::string_view uri, std::string_view localHost)
{
    constexpr std::string_view kScheme = "file:";
    if (uri.size() <= kScheme.size() || !equalsIgnoringCase(uri.substr(0, kScheme.size()), kScheme))
        return {};
    // An absent mark gives npos, the largest size_t, so the min below picks the earlier cut or
    // keeps the whole text.
    std::string_view rest = uri.substr(kScheme.size());
    // The query and fragment name no part of a file.
    rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return {};
        // For "//box/tmp/a" the host is "box" and "/tmp/a" is kept. With localHost empty, no name
        // but localhost matches.
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsIgnoringCase(host, "localhost") &&
            (localHost.empty() || !equalsIgnoringCase(host, localHost)))
            return {};
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return {};
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, 'A', while a
            // trailing "%4" is refused.
            const int high = i + 2 < rest.size() ? hexDigitValue(rest[i + 1]) : -1;
            const int low = high >= 0 ? hexDigitValue(rest[i + 2]) : -1;
            if (low < 0)
                return {};
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0')
            return {};
        path += c;
        if (path.size() > kMaxDroppedPathBytes)
            return {};
    }
    return path;
}

}  // namespace

DroppedFiles parseUriList(std::string_view text, std::string_view localHost)
{
    DroppedFiles files;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline: for "a" end is 1, and removing 2 would run past the
        // text.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Some senders pad with blanks or end the data with a NUL.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\0'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::string path = localPath(line, localHost);
        // Once the list is full, later lines are still parsed and counted.
        if (path.empty() || files.paths.size() >= kMaxDroppedFiles)
            ++files.passed_over;
        else
            files.paths.push_back(std::move(path));
    }
    return files;
}

bool isReadableRegularFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
        return false;
    // access tests with the real user id, not the effective one.
    return S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace platform::window
