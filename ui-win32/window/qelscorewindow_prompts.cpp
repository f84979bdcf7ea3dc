/*
 * Puts a score window's questions, warnings and file dialogs on screen, and holds the prompt set
 * in use. Callers go through windowPrompts(), which hands out the set given to setWindowPrompts()
 * or, when that is null, the built-in Box_prompts object. The button questions run a modal box in
 * runBox() and turn the id it returns into their own answer. The base-class methods are defaults
 * that an installed set inherits: some fall back on its showWarning(), others open a dialog
 * themselves.
 */
#include "ui-win32/window/qelscorewindow_prompts.h"

#include "text/placeholder.h"
#include "ui-win32/dialogs/qelrtfmsgdlg.h"

#include "ui-win32/documents/qelscoredoc.h"

#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/interface_view_commands.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/app_services.h"
#include "util/file_dialogs.h"
#include "util/util_localization.h"

#include <atomic>
#include <string>

namespace {

constexpr char kPromptSource[] = "qelscorewindow";

// Empty labels hide a button. The id of the button chosen, kIdCancel for Esc
// or a box that could not be made.
int runBox(const ustring& text, const ustring& caption, ustring button1, ustring button2, ustring button3,
           std::int32_t defaultButton)
{
    platform::window::Display* display = dialogThreadDisplay();
    if (display == nullptr)
        return kIdCancel;
    QelMessageBox box;
    box.m_message = text;
    box.m_button1 = std::move(button1);
    box.m_button2 = std::move(button2);
    box.m_button3 = std::move(button3);
    box.m_defaultButton = defaultButton;
    (void)caption;  // the box takes the product title itself
    return box.runModal(*display, dialogActiveWindow());
}

class Box_prompts final : public QelWindowPrompts {
public:
    bool askRecoverChanges(const ustring& recoveredFrom) override
    {
        const ustring text = fillPlaceholder(
            translate(u"%1% has unsaved changes. Do you want to recover these changes?", "qelscoredoc"), recoveredFrom);
        // Button 1 stays hidden and Recover, the default, is button 2. Any other id, including the
        // kIdCancel of Esc or a missing display, gives false, which means Discard.
        return runBox(text, appServices().applicationTitle(), ustring(), u"Recover", u"Discard", 2) ==
               kMessageBoxButton2;
    }

    QelAnswer askYesNoCancel(const ustring& text, const ustring& caption) override
    {
        // With three answers, Yes sits in button 1 and is the default; the two-way questions start
        // at button 2 instead.
        const int id = runBox(text, caption, translate(u"Yes", kPromptSource), translate(u"No", kPromptSource),
                              translate(u"Cancel", kPromptSource), 1);
        if (id == kMessageBoxButton1)
            return QelAnswer::Yes;
        if (id == kMessageBoxButton2)
            return QelAnswer::No;
        // Button 3, Esc and a box that could not run all end here, so a failure does not pass for
        // Yes or No.
        return QelAnswer::Cancel;
    }

    bool askYesNo(const ustring& text, const ustring& caption) override
    {
        return runBox(text, caption, ustring(), translate(u"Yes", kPromptSource), translate(u"No", kPromptSource), 2) ==
               kMessageBoxButton2;
    }

    void showWarning(const ustring& text, const ustring& caption) override
    {
        runBox(text, caption, ustring(), translate(u"OK", kPromptSource), ustring(), 2);
    }

    void showPanelWarning(const ustring& text, const ustring& caption, platform::window::Window* owner) override
    {
        // The caption goes before the text here, the reverse of this method's own parameter order.
        showPanelMessageBox(owner, caption, text);
    }

    std::unique_ptr<QelMessageBox> showNotice(const ustring& text, const ustring& caption,
                                              platform::window::Window* parent) override
    {
        platform::window::Display* display = dialogThreadDisplay();
        if (display == nullptr)
            return nullptr;
        // The box has to outlive this call, so the caller gets ownership. If it cannot be shown,
        // it is destroyed on return and the caller gets null.
        auto box = std::make_unique<QelModelessBox>();
        box->m_message = text;
        box->m_button1.clear();
        box->m_button2 = translate(u"OK", kPromptSource);
        box->m_button3.clear();
        box->m_defaultButton = 2;
        if (!box->showModeless(*display, parent, caption))
            return nullptr;
        return box;
    }

    bool chooseSavePath(const TFilter_spec* filters, const std::filesystem::path& initialPath,
                        std::filesystem::path& path) override
    {
        // The dialog opens where the proposed file would go, as the
        // document's own folder, when there is one.
        const std::string& bytes = initialPath.native();
        // "/home/a/b.x" opens the dialog in "/home/a". A bare "b.x" has no slash and "/b.x" has it
        // at index 0; both leave the dialog's folder as it was.
        const std::size_t slash = bytes.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            setFileDialogFolder(std::filesystem::path(bytes.substr(0, slash)));
        return showSaveFileDialog(filters, initialPath, path);
    }
};

Box_prompts g_box_prompts;
// Null stands for the built-in set. Only the pointer is atomic; the object behind it gets no
// protection from it.
std::atomic<QelWindowPrompts*> g_prompts{nullptr};

}  // namespace

bool QelWindowPrompts::chooseOpenPath(const ustring& filterName, const ustring& patterns,
                                      const ustring& defaultExtension, std::filesystem::path& path)
{
    return showOpenFileDialog(filterName, patterns, defaultExtension, path);
}

bool QelWindowPrompts::chooseOpenPaths(const ustring& filterName, const ustring& patterns,
                                       const ustring& defaultExtension, std::vector<std::filesystem::path>& paths)
{
    return showOpenFilesDialog(filterName, patterns, defaultExtension, paths);
}

std::unique_ptr<QelMessageBox> QelWindowPrompts::showNotice(const ustring& text, const ustring& caption,
                                                            platform::window::Window*)
{
    // A virtual call, so a set that overrides only showWarning() receives notices too. There is no
    // box to hand back, and callers must accept null.
    showWarning(text, caption);
    return nullptr;
}

void QelWindowPrompts::showPanelWarning(const ustring& text, const ustring& caption, platform::window::Window*)
{
    showWarning(text, caption);
}

void QelWindowPrompts::showWarningWithBox(const ustring& text, const ustring& caption, bool& alwaysShow)
{
    showRichMessage(caption.c_str(), text.c_str(), &alwaysShow);
}

bool QelWindowPrompts::askFirstOrSecond(const ustring& text, const ustring& caption, const ustring& first,
                                        const ustring& second)
{
    // Same button layout as askYesNo(), with labels shown as the caller passes them. An installed
    // set that does not override this still opens a real box.
    return runBox(text, caption, ustring(), first, second, 2) == kMessageBoxButton2;
}

void setWindowPrompts(QelWindowPrompts* prompts)
{
    g_prompts.store(prompts);
}

QelWindowPrompts& windowPrompts()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread installs a set in between.
    QelWindowPrompts* prompts = g_prompts.load();
    return prompts != nullptr ? *prompts : g_box_prompts;
}
