#pragma once
// The questions a score window and its document put to the user: the
// recovery question, the save and close questions, warnings and the save
// dialog. The default set shows the dialog layer's boxes on the calling
// window thread; tests install a scripted set. Window threads.
#include "text/ustring.h"
#include "util/dialog_presenter.h"

#include <filesystem>
#include <memory>
#include <vector>

class QelMessageBox;
namespace platform::window {
class Window;
}

enum class QelAnswer { Yes, No, Cancel };

class QelWindowPrompts {
public:
    virtual ~QelWindowPrompts() = default;
    // "Recover" (true) or "Discard" (false) for the copy of recoveredFrom.
    virtual bool askRecoverChanges(const ustring& recoveredFrom) = 0;
    // Yes, No and Cancel; Esc answers Cancel.
    virtual QelAnswer askYesNoCancel(const ustring& text, const ustring& caption) = 0;
    // Yes and No; Esc answers No.
    virtual bool askYesNo(const ustring& text, const ustring& caption) = 0;
    virtual void showWarning(const ustring& text, const ustring& caption) = 0;
    // A notice that does not wait for its answer: the default set shows a
    // modeless box with an OK button over parent and hands it back (the
    // caller keeps it until the window goes; OK or Esc closes its window).
    // A set that does not override it shows the text as a warning.
    virtual std::unique_ptr<QelMessageBox> showNotice(const ustring& text, const ustring& caption,
                                                      platform::window::Window* parent);
    // True with the chosen full path; false when the user cancelled.
    virtual bool chooseSavePath(const TFilter_spec* filters, const std::filesystem::path& initialPath,
                                std::filesystem::path& path) = 0;
    // The open dialog with the filter and "All Files"; true with the chosen path.
    virtual bool chooseOpenPath(const ustring& filterName, const ustring& patterns, const ustring& defaultExtension,
                                std::filesystem::path& path);
    // The same with several files chosen at once; true with their full
    // paths appended to paths.
    virtual bool chooseOpenPaths(const ustring& filterName, const ustring& patterns, const ustring& defaultExtension,
                                 std::vector<std::filesystem::path>& paths);
    // A panel's alert: the default set shows the warning box (a warning
    // sign beside the text) over owner. A set that does not override it
    // shows the text as a warning.
    virtual void showPanelWarning(const ustring& text, const ustring& caption, platform::window::Window* owner);
    // A rich-text warning with the check box "Always show this warning",
    // which starts as alwaysShow and leaves its final state there.
    virtual void showWarningWithBox(const ustring& text, const ustring& caption, bool& alwaysShow);
    // Two buttons; true for the first, false for the second or Esc.
    virtual bool askFirstOrSecond(const ustring& text, const ustring& caption, const ustring& first,
                                  const ustring& second);
};

// nullptr restores the default set. The object must outlive every caller.
void setWindowPrompts(QelWindowPrompts* prompts);
QelWindowPrompts& windowPrompts();
