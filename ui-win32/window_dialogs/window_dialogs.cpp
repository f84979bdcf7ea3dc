// The score window's dialogs run over its frame or by their runners.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "platform/window/window.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/window/qelscorewindow.h"

QelWindowDialogs::QelWindowDialogs(QelScoreWindow& window) : m_window(window) {}

int QelWindowDialogs::runCommandDialog(Dialog& dialog)
{
    if (m_run_command_dialog)
        return m_run_command_dialog(dialog);
    platform::window::Window* frame = m_window.frameWindow();
    if (frame == nullptr)
        return kDialogFailed;
    return dialog.runModal(frame->display(), frame);
}
