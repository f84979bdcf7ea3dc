/*
 * Each presenter call builds a dialog on the stack, fills its public fields, runs it modally and
 * copies the result out. The file dialogs share fillFilters for input and runFileDialog for the
 * verdict. They write the caller's output parameters only after that verdict is true, so a
 * cancelled dialog leaves them as they were.
 */
#include "ui-win32/dialogs/drawn_presenter.h"

#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/log.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <cstdio>
#include <string>

namespace win = platform::window;

namespace {

// The program's message box with a caption of the caller's.
class Notice_box final : public QelMessageBox {
public:
    explicit Notice_box(ustring caption) : m_caption(std::move(caption)) {}

protected:
    bool onInitDialog() override
    {
        // The base goes first, so the caller's caption replaces one the base may have set; an
        // empty caption leaves the base's in place.
        const bool result = QelMessageBox::onInitDialog();
        if (!m_caption.empty())
            setCaption(m_caption);
        return result;
    }

private:
    ustring m_caption;
};

void fillFilters(const TFilter_spec* filters, QelFileDialog& dialog)
{
    if (filters == nullptr)
        return;
    // The list ends at the entry where both pointers are null. An entry with just one null still
    // counts and gets an empty string for that half.
    for (std::size_t i = 0; filters[i].displayName != nullptr || filters[i].patterns != nullptr; ++i)
        dialog.m_filters.emplace_back(filters[i].displayName ? filters[i].displayName : u"",
                                      filters[i].patterns ? filters[i].patterns : u"");
}

bool runFileDialog(QelFileDialog& dialog)
{
    // The callers take m_chosen.front() on true, so an empty choice must count as no choice.
    return dialog.runModalOverActive() == kIdOk && !dialog.m_chosen.empty();
}

}  // namespace

void Drawn_dialog_presenter::showMessageBox(Window_handle owner, ustring_view text, ustring_view caption)
{
    win::Display* display = dialogThreadDisplay();
    if (display == nullptr) {
        const std::string line = toUtf8(caption) + ": " + toUtf8(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        // A view need not end in a null character, so both are copied into strings before c_str()
        // feeds the format.
        const ustring captionText(caption), bodyText(text);
        logMessage(kLogUI, u"%s: %s", captionText.c_str(), bodyText.c_str());
        return;
    }
    Notice_box box{ustring(caption)};
    box.m_message.assign(text);
    box.m_button1.clear();
    box.m_button2 = translate(u"&OK", __FILE__);
    box.m_button3.clear();
    box.m_defaultButton = 2;
    // A handle that names no window of this display falls back to the active window, which may
    // itself be null.
    win::Window* parent = windowOfHandle(owner);
    box.runModal(*display, parent != nullptr ? parent : dialogActiveWindow());
}

bool Drawn_dialog_presenter::chooseOpenFile(const TFilter_spec* filters, ustring_view defaultExtension,
                                            std::filesystem::path& path)
{
    QelFileDialog dialog(File_dialog_mode::open);
    fillFilters(filters, dialog);
    dialog.m_defaultExtension.assign(defaultExtension);
    if (!runFileDialog(dialog))
        return false;
    path = dialog.m_chosen.front();
    return true;
}

bool Drawn_dialog_presenter::chooseOpenFiles(const TFilter_spec* filters, ustring_view defaultExtension,
                                             std::vector<std::filesystem::path>& paths)
{
    QelFileDialog dialog(File_dialog_mode::open_multiple);
    fillFilters(filters, dialog);
    dialog.m_defaultExtension.assign(defaultExtension);
    if (!runFileDialog(dialog))
        return false;
    paths = dialog.m_chosen;
    return true;
}

bool Drawn_dialog_presenter::chooseFolder(ustring_view title, const std::filesystem::path& initialFolder,
                                          std::filesystem::path& path)
{
    QelFileDialog dialog(File_dialog_mode::folder);
    dialog.m_title.assign(title);
    // An empty folder makes onInitDialog start in the last accepted folder instead.
    dialog.m_folder = initialFolder;
    if (!runFileDialog(dialog))
        return false;
    path = dialog.m_chosen.front();
    return true;
}

bool Drawn_dialog_presenter::chooseSaveFile(const TFilter_spec* filters, const std::filesystem::path& initialName,
                                            ustring_view defaultExtension, std::filesystem::path& name,
                                            std::int32_t& filterIndex)
{
    QelFileDialog dialog(File_dialog_mode::save);
    fillFilters(filters, dialog);
    dialog.m_fileName = initialName;
    // The extension is appended as it stands, so it must bring its own dot: "song" and ".abc"
    // offer "song.abc".
    dialog.m_fileName += toUtf8(defaultExtension);
    dialog.m_defaultExtension.assign(defaultExtension);
    if (!runFileDialog(dialog))
        return false;
    name = dialog.m_chosen.front();
    // The index counts from 1 and can lie past the caller's own filters, because a pattern typed
    // as a name is appended as a further one.
    filterIndex = dialog.m_filterIndex;
    return true;
}

void installDialogPresenter()
{
    // The object is static because its address is handed on and used after this function returns.
    static Drawn_dialog_presenter presenter;
    setDialogPresenter(&presenter);
}
