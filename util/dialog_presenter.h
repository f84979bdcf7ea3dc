#pragma once
// The message box and the file dialogs as the window layer shows them. The
// dialog layer installs its presenter at start-up; until then a stand-in
// writes each message to stderr and the log and answers every dialog with
// false (nothing chosen).
//
// Threads: setDialogPresenter runs on the start-up thread before any window
// thread exists. The presenter's functions run on the calling window thread
// and are modal there.

#include "text/ustring.h"
#include "util/app_services.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// One file filter: a display name ("Import Files") and its patterns separated
// by semicolons ("*.mid;*.xml"), both zero-terminated. A filter array ends
// with an entry whose two pointers are null.
struct TFilter_spec {
    const char16_t* displayName = nullptr;
    const char16_t* patterns = nullptr;
};

class Dialog_presenter {
public:
    virtual ~Dialog_presenter() = default;

    // A box with one OK button and no icon, modal over owner (kNoWindow: none).
    virtual void showMessageBox(Window_handle owner, ustring_view text, ustring_view caption) = 0;

    // Each dialog answers true when the user chose something, and only then
    // sets its output. filters: an array ended by the null entry. Paths keep
    // the file system's bytes, which need not be UTF-8.
    virtual bool chooseOpenFile(const TFilter_spec* filters, ustring_view defaultExtension,
                                std::filesystem::path& path) = 0;
    // Full paths of the chosen files, in the dialog's order.
    virtual bool chooseOpenFiles(const TFilter_spec* filters, ustring_view defaultExtension,
                                 std::vector<std::filesystem::path>& paths) = 0;
    virtual bool chooseFolder(ustring_view title, const std::filesystem::path& initialFolder,
                              std::filesystem::path& path) = 0;
    // Offers initialName with defaultExtension; answers the name the user
    // chose and the 1-based index of the filter chosen with it.
    virtual bool chooseSaveFile(const TFilter_spec* filters, const std::filesystem::path& initialName,
                                ustring_view defaultExtension, std::filesystem::path& name,
                                std::int32_t& filterIndex) = 0;
};

// nullptr restores the stand-in. The object must outlive every caller.
void setDialogPresenter(Dialog_presenter* presenter);
Dialog_presenter& dialogPresenter();
