#pragma once
// The open, multiple-open, folder and save dialogs, shown by the dialog
// presenter. Each returns true when the user chose something and the result
// was stored; on false the output is untouched. Window threads.

#include "text/ustring.h"
#include "util/dialog_presenter.h"

#include <cstddef>
#include <filesystem>
#include <vector>

// Filters offered besides the caller's: "All Files" with "*.*".
inline constexpr char16_t kAllFilesName[] = u"All Files";
inline constexpr char16_t kAllFilesPatterns[] = u"*.*";

// For each filter its name, a zero unit, its patterns and a zero unit; one
// more zero unit after the last. filters: ended by the null entry.
void buildFilterString(const TFilter_spec* filters, unit_vector& out);
// The entries before the null entry.
std::size_t countFilterSpecs(const TFilter_spec* filters);

// The caller's filter and "All Files".
bool showOpenFileDialog(ustring displayName, ustring patterns, ustring defaultExtension, std::filesystem::path& path);
// Appends the chosen full paths to paths.
bool showOpenFilesDialog(ustring displayName, ustring patterns, ustring defaultExtension,
                         std::vector<std::filesystem::path>& paths);
bool showFolderDialog(ustring title, const std::filesystem::path& initialFolder, std::filesystem::path& path);
// Offers the stem of initialPath's last component with its extension. The
// chosen name gets the chosen filter's extension (".scrivo" for
// "*.scrivo;*.plek") appended unless it already ends in exactly that; a
// filter without a concrete extension ("*.*") leaves the name as chosen.
bool showSaveFileDialog(const TFilter_spec* filters, const std::filesystem::path& initialPath,
                        std::filesystem::path& path);
