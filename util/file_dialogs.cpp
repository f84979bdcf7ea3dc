#include "util/file_dialogs.h"

#include <cstdint>

namespace {

void appendZeroTerminated(const char16_t* text, unit_vector& out)
{
    if (text != nullptr)
        for (const char16_t* c = text; *c != 0; ++c)
            out.push_back(std::uint16_t(*c));
    out.push_back(0);
}

bool isNullFilter(const TFilter_spec& filter)
{
    return filter.displayName == nullptr && filter.patterns == nullptr;
}

// The last path component, split at its last dot (the dot goes with the
// extension).
void splitLastComponent(ustring_view path, ustring& stem, ustring& extension)
{
    const std::size_t slash = path.find_last_of(u"/");
    const ustring_view name = slash == ustring_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    stem = ustring(name.substr(0, dot));
    extension = dot == ustring_view::npos ? ustring() : ustring(name.substr(dot));
}

// ".scrivo" for "*.scrivo;*.plek": the first pattern without its leading
// asterisk. Empty when that pattern names no concrete extension ("*.*").
ustring filterExtension(const TFilter_spec& filter)
{
    ustring_view first = filter.patterns != nullptr ? ustring_view(filter.patterns) : ustring_view();
    first = first.substr(0, first.find(u';'));
    if (!first.empty() && first.front() == u'*')
        first.remove_prefix(1);
    if (first.find_first_of(u"*?") != ustring_view::npos)
        return ustring();
    return ustring(first);
}

}  // namespace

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

bool showOpenFileDialog(ustring displayName, ustring patterns, ustring defaultExtension, ustring& path)
{
    const TFilter_spec filters[] = {{displayName.c_str(), patterns.c_str()}, {kAllFilesName, kAllFilesPatterns}, {}};
    ustring chosen;
    if (!dialogPresenter().chooseOpenFile(filters, defaultExtension, chosen))
        return false;
    path = chosen;
    return true;
}

bool showOpenFilesDialog(ustring displayName, ustring patterns, ustring defaultExtension, std::vector<ustring>& paths)
{
    const TFilter_spec filters[] = {{displayName.c_str(), patterns.c_str()}, {kAllFilesName, kAllFilesPatterns}, {}};
    std::vector<ustring> chosen;
    if (!dialogPresenter().chooseOpenFiles(filters, defaultExtension, chosen))
        return false;
    paths.insert(paths.end(), chosen.begin(), chosen.end());
    return true;
}

bool showFolderDialog(ustring title, ustring initialFolder, ustring& path)
{
    ustring chosen;
    if (!dialogPresenter().chooseFolder(title, initialFolder, chosen))
        return false;
    path = chosen;
    return true;
}

bool showSaveFileDialog(const TFilter_spec* filters, ustring initialPath, ustring& path)
{
    static constexpr TFilter_spec kNoFilters[] = {{}};
    if (filters == nullptr)
        filters = kNoFilters;
    ustring stem;
    ustring extension;
    splitLastComponent(initialPath, stem, extension);
    ustring name;
    std::int32_t filterIndex = 0;
    if (!dialogPresenter().chooseSaveFile(filters, stem, extension, name, filterIndex))
        return false;
    if (name.empty())
        return false;
    const std::int64_t chosen = std::int64_t(filterIndex) - 1;
    if (chosen < 0 || chosen >= std::int64_t(countFilterSpecs(filters)))
        return false;
    const ustring wanted = filterExtension(filters[chosen]);
    ustring nameStem;
    ustring nameExtension;
    splitLastComponent(name, nameStem, nameExtension);
    if (!wanted.empty() && nameExtension != wanted)
        name += wanted;
    path = name;
    return true;
}
