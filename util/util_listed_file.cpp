/*
 * Lists the files of one folder that carry a wanted extension, and turns listed names back into
 * ids and paths. listFilesByExtension walks the folder and appends a record per match to a vector
 * the caller owns; findIdByName and nameAt search that vector, while listedFilePath only joins
 * text and never looks at the disk. No state is kept between calls. Ids start again at 0 in each
 * call, so they equal vector indexes only when the list was empty before it.
 */
#include "util/util_listed_file.h"

#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cwctype>
#include <exception>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Lower-cases with the current locale's wide classification, unit by unit.
ustring lowerCased(ustring text)
{
    for (char16_t& c : text)
        c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
    return text;
}

}  // namespace

ustring Util_listed_file::nameAt(const std::vector<Util_listed_file>& list, std::uint32_t index)
{
    return index < list.size() ? list[index].name : ustring();
}

bool listFilesByExtension(std::vector<Util_listed_file>& list, const ustring& folder, ustring_view extension,
                          const char* source_file)
{
    try {
        const fs::path folderPath(toUtf8(folder));
        std::error_code ec;
        const fs::file_status status = fs::status(folderPath, ec);
        // The error_code overload of status does not throw, so a missing folder leaves here
        // quietly instead of reaching the handler that logs.
        if (ec || !fs::is_directory(status))
            return false;
        std::int32_t nextId = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folderPath)) {
            const ustring fileName = utf8StringToWide(entry.path().filename().string());
            // The extension runs from the last dot; "." and ".." have none.
            std::size_t dot = fileName.rfind(u'.');
            if (fileName == u"." || fileName == u"..")
                dot = ustring::npos;
            // "a.b.TPK" gives the stem "a.b" and the extension ".tpk"; a name such as ".tpk" has
            // an empty stem and is skipped below.
            const ustring stem = dot == ustring::npos ? fileName : fileName.substr(0, dot);
            const ustring fileExtension = dot == ustring::npos ? ustring() : lowerCased(fileName.substr(dot));
            if (entry.is_directory())
                continue;
            if (stem.empty() || fileExtension != extension || stem == u".")
                continue;
            Util_listed_file listed;
            // Advanced for matches only, so the ids of one call have no gaps.
            listed.id = nextId++;
            listed.path = utf8StringToWide(entry.path().string());
            listed.name = stem;
            listed.display_name = translate(stem, source_file);
            list.push_back(std::move(listed));
        }
        return true;
    } catch (const std::exception& error) {
        const ustring what = utf8StringToWide(error.what());
        logMessage(kLogErrors, u"Error accessing directory '%s' (%s)", folder.c_str(), what.c_str());
        return false;
    }
}

std::int32_t findIdByName(const std::vector<Util_listed_file>& list, ustring_view name)
{
    for (const Util_listed_file& entry : list)
        if (entry.name == name)
            return entry.id;
    return -1;
}

ustring listedFilePath(ustring_view folder, ustring_view name, ustring_view extension)
{
    // ".." is refused anywhere in the text, not just as a path part, so "a..b" gives an empty path
    // too.
    if (name.empty() || name.find_first_of(u"/\\", 0, 2) != ustring_view::npos ||
        name.find(u'\0') != ustring_view::npos || name.find(u"..") != ustring_view::npos)
        return ustring();
    ustring path(folder);
    // "themes" and "themes/" both lead to "themes/dark.tpk"; an empty folder gives the relative
    // "dark.tpk".
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    path += name;
    path += extension;
    return path;
}
