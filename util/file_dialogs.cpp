/*
 * Wraps the presenter's dialogs: builds the filter array, lets the presenter fill local results,
 * and hands them to the caller only after success. The save dialog does more: it splits the
 * initial name into stem and extension, then uses the returned filter index to complete the chosen
 * name. Filter arrays carry no length, so countFilterSpecs finds their end.
 */
#include "util/file_dialogs.h"

#include "text/text_convert.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void appendZeroTerminated(const char16_t* text, unit_vector& out)
{
    if (text != nullptr)
        for (const char16_t* c = text; *c != 0; ++c)
            out.push_back(std::uint16_t(*c));
    // Written for null text too, so names and patterns stay in pairs.
    out.push_back(0);
}

bool isNullFilter(const TFilter_spec& filter)
{
    return filter.displayName == nullptr && filter.patterns == nullptr;
}

// The last path component's bytes, split at its last dot (the dot goes
// with the extension).
void splitLastComponent(const std::filesystem::path& path, std::string& stem, std::string& extension)
{
    const std::string_view bytes = path.native();
    const std::size_t slash = bytes.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? bytes : bytes.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Without a dot, npos makes substr take the whole name. "a/song.v2.mid" gives "song.v2" and
    // ".mid"; ".mid" gives an empty stem.
    stem = std::string(name.substr(0, dot));
    extension = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// ".scrivo" for "*.scrivo;*.plek": the first pattern without its leading
// asterisk. Empty when that pattern names no concrete extension ("*.*").
ustring filterExtension(const TFilter_spec& filter)
{
    ustring_view first = filter.patterns != nullptr ? ustring_view(filter.patterns) : ustring_view();
    first = first.substr(0, first.find(u';'));
    if (!first.empty() && first.front() == u'*')
        first.remove_prefix(1);
    // A wildcard left after the first asterisk is no literal ending: "*.*" becomes ".*" here and
    // yields nothing.
    if (first.find_first_of(u"*?") != ustring_view::npos)
        return ustring();
    return ustring(first);
}

}  // namespace

// Name "A" with patterns "*.x" gives A 0 * . x 0 0. A null or empty filter array gives a single
// zero unit.
void buildFilterString(const TFilter_spec* filters, unit_vector& out)
{
    out.clear();
    for (std::size_t i = 0, count = countFilterSpecs(filters); i < count; ++i) {
        appendZeroTerminated(filters[i].displayName, out);
        appendZeroTerminated(filters[i].patterns, out);
    }
    out.push_back(0);
}

std::size_t countFilterSpecs(const TFilter_spec* filters)
{
    std::size_t count = 0;
    if (filters != nullptr)
        while (!isNullFilter(filters[count]))
            ++count;
    return count;
}

bool showOpenFileDialog(ustring displayName, ustring patterns, ustring defaultExtension, std::filesystem::path& path)
{
    // The filters point into the by-value parameters, which outlive this modal call. c_str() is
    // never null, so even an empty name and pattern cannot pass for the closing null entry.
    const TFilter_spec filters[] = {{displayName.c_str(), patterns.c_str()}, {kAllFilesName, kAllFilesPatterns}, {}};
    std::filesystem::path chosen;
    if (!dialogPresenter().chooseOpenFile(filters, defaultExtension, chosen))
        return false;
    path = std::move(chosen);
    return true;
}

bool showOpenFilesDialog(ustring displayName, ustring patterns, ustring defaultExtension,
                         std::vector<std::filesystem::path>& paths)
{
    const TFilter_spec filters[] = {{displayName.c_str(), patterns.c_str()}, {kAllFilesName, kAllFilesPatterns}, {}};
    std::vector<std::filesystem::path> chosen;
    if (!dialogPresenter().chooseOpenFiles(filters, defaultExtension, chosen))
        return false;
    // Added after what the caller already had; nothing is cleared.
    paths.insert(paths.end(), chosen.begin(), chosen.end());
    return true;
}

bool showFolderDialog(ustring title, const std::filesystem::path& initialFolder, std::filesystem::path& path)
{
    std::filesystem::path chosen;
    if (!dialogPresenter().chooseFolder(title, initialFolder, chosen))
        return false;
    path = std::move(chosen);
    return true;
}

bool showSaveFileDialog(const TFilter_spec* filters, const std::filesystem::path& initialPath,
                        std::filesystem::path& path)
{
    static constexpr TFilter_spec kNoFilters[] = {{}};
    if (filters == nullptr)
        filters = kNoFilters;
    std::string stem;
    std::string extension;
    splitLastComponent(initialPath, stem, extension);
    std::filesystem::path name;
    std::int32_t filterIndex = 0;
    // The extension is offered as text and the stem as bytes: an extension
    // that is no UTF-8 stays with the stem.
    ustring extensionText;
    if (!utf8ToWide(extension, extensionText)) {
        stem += extension;
        extensionText.clear();
    }
    // Only the last component of initialPath reaches the dialog; its folder is dropped.
    if (!dialogPresenter().chooseSaveFile(filters, std::filesystem::path(stem), extensionText, name, filterIndex))
        return false;
    if (name.empty())
        return false;
    // The index is 1-based, so 1 means filters[0] and 0 is rejected below. Widening first keeps
    // the subtraction from overflowing at the smallest 32-bit value.
    const std::int64_t chosen = std::int64_t(filterIndex) - 1;
    if (chosen < 0 || chosen >= std::int64_t(countFilterSpecs(filters)))
        return false;
    const std::string wanted = toUtf8(filterExtension(filters[chosen]));
    std::string nameStem;
    std::string nameExtension;
    splitLastComponent(name, nameStem, nameExtension);
    // The comparison is exact, case included: with ".scrivo" wanted, "a.scrivo" stays, while
    // "a.mid" becomes "a.mid.scrivo". The += joins text without adding a separator.
    if (!wanted.empty() && nameExtension != wanted)
        name += wanted;
    path = std::move(name);
    return true;
}
