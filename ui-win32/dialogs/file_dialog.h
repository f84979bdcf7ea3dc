#pragma once
// The file dialog the presenter shows for opening one or several files,
// saving and choosing a folder: the current folder's subfolders and the
// files of the chosen filter's patterns, a name field and the filter
// pull-down. Double-clicking a folder (or ".." for the parent) enters it,
// choosing a file ends the dialog with it. Window thread.

#include "ui-win32/dialogs/dialog.h"

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

inline constexpr std::int32_t kFileDialogTemplate = 30001;
inline constexpr std::int32_t kFileDialogFolderText = 30010;
inline constexpr std::int32_t kFileDialogList = 30011;
inline constexpr std::int32_t kFileDialogName = 30013;
inline constexpr std::int32_t kFileDialogFilter = 30015;

enum class File_dialog_mode { open, open_multiple, save, folder };

// Item data of the list's rows.
inline constexpr std::intptr_t kFileRowParent = 0;
inline constexpr std::intptr_t kFileRowFolder = 1;
inline constexpr std::intptr_t kFileRowFile = 2;

// Whether a file name matches one of the patterns ("*.scrivo;*.plek"); the
// letter case is ignored.
bool fileMatchesPatterns(ustring_view name, ustring_view patterns);

// The folder the next file dialog starts in: the last one a dialog ended
// in, else the home folder.
void setFileDialogFolder(const std::filesystem::path& folder);
std::filesystem::path fileDialogFolder();

class QelFileDialog : public QelDialogImpl<QelFileDialog> {
public:
    explicit QelFileDialog(File_dialog_mode mode);

    // Display name and patterns of each filter, in order.
    std::vector<std::pair<ustring, ustring>> m_filters;
    ustring m_title;
    std::filesystem::path m_folder;
    // The name the name field offers; typed as shown, it keeps its bytes.
    std::filesystem::path m_fileName;
    ustring m_defaultExtension;
    // 1-based, in and out.
    std::int32_t m_filterIndex = 1;
    // Full paths chosen (one, except for multiple open), with the file
    // system's bytes.
    std::vector<std::filesystem::path> m_chosen;

    const std::filesystem::path& currentFolder() const { return m_folder; }
    void enterFolder(const std::filesystem::path& folder);

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void fillList();
    void accept();
    bool acceptName(const ustring& name);
    // The path a name typed or picked in the folder names: a listed entry's
    // own bytes where its shown text is name.
    std::filesystem::path pathOfName(const ustring& name) const;
    // Whether name is a listed entry's or the offered name's shown text.
    bool namesKnownEntry(const ustring& name) const;
    ustring currentPatterns() const;
    static ustring formatReplaceQuestion(const std::filesystem::path& path);
    // The path with the chosen filter's extension, as the saved file will be named.
    std::filesystem::path withFilterExtension(const std::filesystem::path& path) const;

    File_dialog_mode m_mode;
    // The listed entries' names by the text their rows show.
    std::map<ustring, std::filesystem::path> m_listedNames;
};
