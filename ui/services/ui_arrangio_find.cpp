/*
 * Tries a fixed list of product names, newest first, and returns the first whose version text is
 * high enough and whose icon entry names an existing program file. The installed test and the
 * launch both run this same search, so they apply one rule, and nothing is cached between calls.
 * The search structure can replace the hive, the existence test and the start.
 */
#include "ui/services/ui_arrangio_find.h"

#include "platform/processes.h"
#include "platform/registry.h"
#include "text/text_convert.h"

#include <array>
#include <filesystem>
#include <regex>
#include <system_error>

namespace {

// Newest first.
constexpr std::array<const char16_t*, 3> kKeyNames{u"Korvanta Arrangio 5", u"Korvanta Arrangio 4",
                                                   u"Korvanta Arrangio 3"};
// The closing slash is needed, since the product name is appended directly.
constexpr char16_t kUninstall64[] = u"Software/Microsoft/Windows/CurrentVersion/Uninstall/";
constexpr char16_t kUninstall32[] = u"Software/WOW6432Node/Microsoft/Windows/CurrentVersion/Uninstall/";
// The version's size with its terminator, in UTF-16 units.
constexpr std::size_t kMaxVersionUnits = 128;
constexpr std::size_t kMaxIconChars = 260;

bool fileExists(const ustring& path)
{
    // The error_code overload doesn't throw; a path that can't be examined counts as absent.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(toUtf8(path), error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::none;
}

// The program file named by a "DisplayIcon" text: everything up to and
// including its last ".exe".
ustring programOfIcon(const ustring& icon)
{
    // The first group is greedy, so it runs to the last ".exe" and drops what follows:
    // "C:/A/a.exe,0" gives "C:/A/a.exe". Text without ".exe" gives an empty result.
    static const std::regex kProgram("(.*\\.exe).*");
    const std::string text = toUtf8(icon);
    std::smatch match;
    if (!std::regex_match(text, match, kProgram))
        return {};
    return utf8StringToWide(match[1].str());
}

ustring candidateOf(const platform::RegistryHive& hive, const ustring& key, ustring_view minimum)
{
    // The registry data is sized in bytes, hence the division by two: 256 bytes are 128 units and
    // pass, 258 are refused.
    const platform::RegistryValue* version = hive.value(key, u"DisplayVersion");
    if (version == nullptr || version->type != platform::RegistryType::sz ||
        version->data.size() / 2 > kMaxVersionUnits)
        return {};
    // Compared as plain text, unit by unit: "10.0" sorts below "3.3.0".
    if (ustring_view(platform::registryText(*version)) < minimum)
        return {};
    // A missing, wrongly typed or overlong icon entry leaves this empty, which then yields no
    // candidate.
    ustring icon;
    if (const platform::RegistryValue* value = hive.value(key, u"DisplayIcon");
        value != nullptr && value->type == platform::RegistryType::sz) {
        icon = platform::registryText(*value);
        if (icon.size() > kMaxIconChars)
            icon.clear();
    }
    return programOfIcon(icon);
}

}  // namespace

ustring findArrangioExecutable(ustring_view minimum, const Arrangio_search& search)
{
    // Declared at function level because the reference below may bind to it for the whole search.
    platform::RegistryHive own;
    if (search.machine == nullptr)
        own = platform::RegistryHive::machine();
    const platform::RegistryHive& hive = search.machine != nullptr ? *search.machine : own;
    for (const char16_t* name : kKeyNames) {
        // The 32-bit view only when the 64-bit one has no such key.
        ustring key = ustring(kUninstall64) + name;
        // The choice of view rests on the key's presence alone. A 64-bit key whose version or icon
        // is refused isn't looked up again in the 32-bit view.
        if (!hive.hasKey(key)) {
            key = ustring(kUninstall32) + name;
            if (!hive.hasKey(key))
                continue;
        }
        const ustring candidate = candidateOf(hive, key, minimum);
        // A candidate whose file is gone doesn't end the search; the next older name gets its
        // turn.
        if (!candidate.empty() && (search.exists ? search.exists(candidate) : fileExists(candidate)))
            return candidate;
    }
    return {};
}

bool isArrangioInstalled(const Arrangio_search& search)
{
    return !findArrangioExecutable(kArrangioMinimumVersion, search).empty();
}

void launchArrangio(const Arrangio_search& search)
{
    const ustring path = findArrangioExecutable(kArrangioMinimumVersion, search);
    if (path.empty())
        return;
    if (search.start) {
        search.start(path);
        return;
    }
    // Not waited for: the child's end is left to the process's own waiter.
    int error = 0;
    platform::Child_process::start(toUtf8(path), {}, {}, error);
}
