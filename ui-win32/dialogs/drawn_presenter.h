#pragma once
// The presenter of util's message box and file dialogs (util/dialog_presenter.h)
// through the dialog layer: the box is the program's message box with the
// given caption, the text and one "&OK" button; the dialogs are the file
// dialog. A thread without a display (dialog_thread.h) gets what the
// stand-in gives: the message on stderr and in the log, nothing chosen.
// installDialogPresenter runs once at start-up, before window threads exist.

#include "util/dialog_presenter.h"

class Drawn_dialog_presenter final : public Dialog_presenter {
public:
    void showMessageBox(Window_handle owner, ustring_view text, ustring_view caption) override;
    bool chooseOpenFile(const TFilter_spec* filters, ustring_view defaultExtension,
                        std::filesystem::path& path) override;
    bool chooseOpenFiles(const TFilter_spec* filters, ustring_view defaultExtension,
                         std::vector<std::filesystem::path>& paths) override;
    bool chooseFolder(ustring_view title, const std::filesystem::path& initialFolder,
                      std::filesystem::path& path) override;
    bool chooseSaveFile(const TFilter_spec* filters, const std::filesystem::path& initialName,
                        ustring_view defaultExtension, std::filesystem::path& name, std::int32_t& filterIndex) override;
};

// Registers the one presenter with util.
void installDialogPresenter();
