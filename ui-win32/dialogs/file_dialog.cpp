/*
 * Drives the file dialog for its four modes: onInitDialog fills the controls, fillList reads
 * m_folder from disk, and onCommand routes what the user does. Accepting runs through accept,
 * which settles on a name, and acceptName, which enters a folder, adds a filter, asks about
 * replacing or stores the path in m_chosen. The dialog ends with kIdOk only once m_chosen holds
 * something. Shown names and names on disk are kept apart, with m_listedNames leading from one to
 * the other. The last accepted folder is shared by all threads.
 */
#include "ui-win32/dialogs/file_dialog.h"

#include "score/storage/score_storage.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Guards g_last_folder, which dialogs on different window threads may read and write.
std::mutex g_folder_lock;
fs::path g_last_folder;

// Folds ASCII letters only; other letters must match exactly.
char16_t lowerUnit(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool globMatch(ustring_view pattern, ustring_view name)
{
    // Matches without recursion by remembering the latest star and retrying from it. For "*ab"
    // against "aab", the star first takes nothing, "a" matches and "b" fails on the second "a";
    // the star then takes one unit and the rest "ab" matches.
    std::size_t p = 0, n = 0, starP = ustring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || lowerUnit(pattern[p]) == lowerUnit(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != ustring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end match nothing more and so do no harm.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

fs::path homeFolder()
{
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME both lead to the root folder.
    return home != nullptr && *home != 0 ? fs::path(home) : fs::path("/");
}

}  // namespace

bool fileMatchesPatterns(ustring_view name, ustring_view patterns)
{
    std::size_t start = 0;
    // After the last part start becomes size() + 1, which ends the loop. Empty parts are passed
    // over, so an empty pattern list matches no name.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(u';', start);
        if (end == ustring_view::npos)
            end = patterns.size();
        ustring_view pattern = patterns.substr(start, end - start);
        while (!pattern.empty() && pattern.front() == u' ')
            pattern.remove_prefix(1);
        // "*.*" is taken as every name, even one without a dot, which globMatch would refuse.
        if (!pattern.empty() && (pattern == u"*.*" ? true : globMatch(pattern, name)))
            return true;
        start = end + 1;
    }
    return false;
}

void setFileDialogFolder(const fs::path& folder)
{
    std::lock_guard<std::mutex> guard(g_folder_lock);
    g_last_folder = folder;
}

fs::path fileDialogFolder()
{
    std::lock_guard<std::mutex> guard(g_folder_lock);
    // Returns a copy made under the lock, so the caller needs none.
    return g_last_folder.empty() ? homeFolder() : g_last_folder;
}

QelFileDialog::QelFileDialog(File_dialog_mode mode) : QelDialogImpl<QelFileDialog>(kFileDialogTemplate), m_mode(mode) {}

ustring QelFileDialog::currentPatterns() const
{
    // The filter index counts from 1, and lower values are read as 1. An index past the list, as
    // with no filters at all, gives "*.*".
    const std::size_t index = std::size_t(std::max(1, m_filterIndex) - 1);
    return index < m_filters.size() ? m_filters[index].second : ustring(u"*.*");
}

bool QelFileDialog::onInitDialog()
{
    localizeWindowTexts(*this, "ScoreWindow");
    ustring caption = m_title;
    if (caption.empty()) {
        switch (m_mode) {
        case File_dialog_mode::open:
        case File_dialog_mode::open_multiple:
            caption = translate(u"Open", __FILE__);
            break;
        case File_dialog_mode::save:
            caption = translate(u"Save As", __FILE__);
            break;
        case File_dialog_mode::folder:
            caption = translate(u"Select Folder", __FILE__);
            break;
        }
    }
    setCaption(caption);
    if (m_mode == File_dialog_mode::save)
        setItemText(kIdOk, translate(u"&Save", __FILE__));
    else if (m_mode == File_dialog_mode::folder)
        setItemText(kIdOk, translate(u"&Select", __FILE__));
    if (auto* combo = controlAs<Combo_control>(kFileDialogFilter)) {
        // Each row carries its filter index counted from 1, so onCommand can store the selected
        // data straight into m_filterIndex.
        for (std::size_t i = 0; i < m_filters.size(); ++i)
            combo->addItem(m_filters[i].first + u" (" + m_filters[i].second + u")", std::intptr_t(i + 1));
        if (m_mode == File_dialog_mode::folder)
            combo->setEnabled(false);
        // The inner max keeps the upper bound at 1 or more when the list is empty, since
        // std::clamp needs its bounds in order.
        m_filterIndex = std::clamp<std::int32_t>(m_filterIndex, 1, std::max<std::int32_t>(1, combo->count()));
        combo->setSelection(m_filterIndex - 1);
    }
    if (m_folder.empty())
        m_folder = fileDialogFolder();
    std::error_code error;
    // The given or remembered folder may be gone by now.
    if (!fs::is_directory(m_folder, error))
        m_folder = homeFolder();
    setItemText(kFileDialogName, pathDisplayText(m_fileName));
    // Needs m_folder and m_filterIndex settled, as the steps above do.
    fillList();
    centerOver(parentWindow());
    focusControl(kFileDialogName);
    if (auto* edit = controlAs<Edit_control>(kFileDialogName))
        edit->line().selectAll();
    return false;
}

void QelFileDialog::enterFolder(const fs::path& folder)
{
    std::error_code error;
    // Resolves ".." and links, so entering ".." from "/a/b" shows "/a" instead of a path that
    // grows with each step. m_folder changes only after both checks, so a failure leaves folder
    // and list as they were.
    const fs::path canonical = fs::weakly_canonical(folder, error);
    if (error || !fs::is_directory(canonical, error)) {
        Dialog::beep();
        return;
    }
    m_folder = canonical;
    fillList();
}

void QelFileDialog::fillList()
{
    setItemText(kFileDialogFolderText, pathDisplayText(m_folder));
    auto* list = controlAs<List_control>(kFileDialogList);
    if (list == nullptr)
        return;
    list->clear();
    m_listedNames.clear();
    std::vector<ustring> folders, files;
    std::set<ustring> allFiles;
    std::error_code error;
    const ustring patterns = currentPatterns();
    // The error code forms keep a read failure from throwing; the listing then ends with what was
    // read so far.
    for (fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const fs::path fileName = it->path().filename();
        const ustring name = pathDisplayText(fileName);
        if (name.empty() || name.front() == u'.')
            continue;
        // Two names that show alike: the row names the first.
        m_listedNames.emplace(name, fileName);
        // Has its own error code so that one entry of unknown kind does not end the loop; such an
        // entry is treated as a file.
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            folders.push_back(name);
            continue;
        }
        // Collected before filtering, because a leftover must be recognised even when the file it
        // belongs to does not match the current patterns.
        allFiles.insert(name);
        if (m_mode != File_dialog_mode::folder && fileMatchesPatterns(name, patterns))
            files.push_back(name);
    }
    // What a save cut short left beside a file is no file to choose.
    std::set<ustring> leftovers;
    for (const ustring& name : allFiles) {
        leftovers.insert(scoreTempFileName(name));
        leftovers.insert(scoreBackupFileName(name));
    }
    std::erase_if(files, [&](const ustring& name) { return leftovers.count(name) != 0; });
    // Sorts by unit value, so "Zoo" comes before "abc".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    if (m_folder != fs::path("/"))
        list->addItem(u"..", kFileRowParent);
    // The slash is for display only; accept and onCommand cut it off again before using the name.
    for (const ustring& f : folders)
        list->addItem(f + u"/", kFileRowFolder);
    for (const ustring& f : files)
        list->addItem(f, kFileRowFile);
}

bool QelFileDialog::namesKnownEntry(const ustring& name) const
{
    return (!m_fileName.empty() && name == pathDisplayText(m_fileName)) || m_listedNames.count(name) != 0;
}

fs::path QelFileDialog::pathOfName(const ustring& name) const
{
    // A name starting at the root ignores the folder shown.
    if (!name.empty() && name.front() == u'/')
        return pathFromWide(name);
    if (!m_fileName.empty() && name == pathDisplayText(m_fileName))
        return m_folder / m_fileName;
    // A listed name leads back to the exact name on disk, since converting the shown text could
    // lose bytes that have no proper display.
    const auto listed = m_listedNames.find(name);
    return m_folder / (listed != m_listedNames.end() ? listed->second : pathFromWide(name));
}

bool QelFileDialog::acceptName(const ustring& name)
{
    // An empty name yields the current folder itself, which is how folder mode accepts it below.
    const fs::path path = pathOfName(name);
    std::error_code error;
    if (fs::is_directory(path, error)) {
        if (m_mode == File_dialog_mode::folder && name.empty()) {
            m_chosen.push_back(m_folder);
            return true;
        }
        // In folder mode too, a typed folder is only entered; with the name cleared, the next
        // accept chooses it.
        enterFolder(path);
        setItemText(kFileDialogName, u"");
        return false;
    }
    // A listed or offered name may show "?" for bytes that are no UTF-8.
    if (name.find_first_of(u"*?") != ustring::npos && !namesKnownEntry(name)) {
        // A pattern typed into the name lists what matches it.
        m_filters.emplace_back(name, name);
        // Selects the filter just appended: with two filters before, the new one is number 3. The
        // combo box does not list it.
        m_filterIndex = std::int32_t(m_filters.size());
        fillList();
        return false;
    }
    switch (m_mode) {
    case File_dialog_mode::open:
    case File_dialog_mode::open_multiple:
        // A missing file or a special one such as a device beeps and keeps the dialog open.
        if (!fs::is_regular_file(path, error)) {
            Dialog::beep();
            return false;
        }
        m_chosen.push_back(path);
        return true;
    case File_dialog_mode::save: {
        // The file that will be written: the chosen filter's extension is
        // added to a name that lacks it, so that is the one asked about.
        if (fs::exists(withFilterExtension(path), error)) {
            QelMessageBox ask;
            ask.m_message = formatReplaceQuestion(withFilterExtension(path));
            ask.m_button2 = translate(u"&Yes", __FILE__);
            ask.m_button3 = translate(u"&No", __FILE__);
            // Any answer but the second button, or no display to ask on, counts as no, and nothing
            // is chosen.
            if (display() == nullptr || ask.runModal(*display(), window()) != kMessageBoxButton2)
                return false;
        }
        // The path is stored without the extension that was added for the question.
        m_chosen.push_back(path);
        return true;
    }
    case File_dialog_mode::folder:
        // Folders were dealt with above, so what arrives here is a name that is no folder.
        Dialog::beep();
        return false;
    }
    return false;
}

fs::path QelFileDialog::withFilterExtension(const fs::path& path) const
{
    const ustring patterns = currentPatterns();
    // Takes the first pattern without its star: "*.abc;*.xyz" gives ".abc". "*.*" leaves ".*",
    // which still holds a wildcard, so the path stays as it is.
    ustring_view first = ustring_view(patterns).substr(0, patterns.find(u';'));
    if (!first.empty() && first.front() == u'*')
        first.remove_prefix(1);
    if (first.empty() || first.find_first_of(u"*?") != ustring_view::npos)
        return path;
    const std::string wanted = toUtf8(first);
    const std::string& bytes = path.native();
    const std::size_t slash = bytes.rfind('/');
    const std::size_t dot = bytes.rfind('.');
    // A dot counts only after the last slash: "/m/a.b/song" has no extension and becomes
    // "/m/a.b/song.abc".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasDot && std::string_view(bytes).substr(dot) == wanted)
        return path;
    fs::path out = path;
    out += wanted;
    return out;
}

ustring QelFileDialog::formatReplaceQuestion(const fs::path& path)
{
    return fillPlaceholder(translate(u"%1% already exists.\nDo you want to replace it?", __FILE__),
                           pathDisplayText(path));
}

void QelFileDialog::accept()
{
    // An earlier attempt must not leave paths in the result.
    m_chosen.clear();
    ustring name = itemText(kFileDialogName);
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    // An empty name stands for the selected row, except in folder mode, where it means the folder
    // shown.
    if (name.empty() && m_mode != File_dialog_mode::folder) {
        if (auto* list = controlAs<List_control>(kFileDialogList))
            if (List_item* row = list->item(list->selection())) {
                if (row->data == kFileRowParent) {
                    enterFolder(m_folder / "..");
                    return;
                }
                name = row->data == kFileRowFolder ? row->text.substr(0, row->text.size() - 1) : row->text;
            }
        if (name.empty()) {
            Dialog::beep();
            return;
        }
    }
    if (m_mode == File_dialog_mode::open_multiple && name.find(u'"') != ustring::npos) {
        // "a" "b": several names of the folder.
        std::size_t at = 0;
        while ((at = name.find(u'"', at)) != ustring::npos) {
            // Quotes are taken in pairs and the text between pairs is skipped. In "a" "b" the
            // first pair is at 0 and 2, the next at 4 and 6; a last quote without a partner ends
            // the loop.
            const std::size_t end = name.find(u'"', at + 1);
            if (end == ustring::npos)
                break;
            const fs::path one = pathOfName(name.substr(at + 1, end - at - 1));
            std::error_code error;
            // One name that is no regular file rejects the whole set, so the caller gets all names
            // or none.
            if (!fs::is_regular_file(one, error)) {
                Dialog::beep();
                m_chosen.clear();
                return;
            }
            m_chosen.push_back(one);
            at = end + 1;
        }
        if (m_chosen.empty())
            return;
    } else if (!acceptName(name)) {
        return;
    }
    // Remembered only on success, and it is the folder shown, even if the name was a full path
    // elsewhere.
    setFileDialogFolder(m_folder);
    endDialog(kIdOk);
}

void QelFileDialog::onCommand(std::int32_t id, std::int32_t code)
{
    switch (id) {
    case kIdOk:
        accept();
        return;
    case kIdCancel:
        endDialog(kIdCancel);
        return;
    case kFileDialogFilter:
        if (code == kSelectionChanged)
            if (auto* combo = controlAs<Combo_control>(kFileDialogFilter)) {
                m_filterIndex = std::int32_t(combo->selectedData(1));
                fillList();
            }
        return;
    case kFileDialogList: {
        auto* list = controlAs<List_control>(kFileDialogList);
        List_item* row = list != nullptr ? list->item(list->selection()) : nullptr;
        if (row == nullptr)
            return;
        // Only file rows fill the name field; selecting a folder or ".." leaves a typed name
        // alone.
        if (code == kSelectionChanged && row->data == kFileRowFile)
            setItemText(kFileDialogName, row->text);
        // Folders open at once, while a file row goes through accept and so gets the same checks
        // as the OK button.
        if (code == kListDoubleClick) {
            if (row->data == kFileRowParent)
                enterFolder(m_folder / "..");
            else if (row->data == kFileRowFolder)
                enterFolder(pathOfName(row->text.substr(0, row->text.size() - 1)));
            else
                accept();
        }
        return;
    }
    default:
        return;
    }
}
