/*
 * Ties a score model to its file, its shown name, its unsaved state and its recovery record, and
 * imports foreign formats into a model. Opening reads the model and then decides whether the
 * document keeps the file, returns to the file it was recovered from, or becomes untitled. Saving
 * writes the model and moves the recovery record to the saved file. A document counts as modified
 * when its change count or state id differs from the pair last marked as saved, or when the model
 * carries changed settings or a recovery mark.
 */
#include "ui-win32/documents/qelscoredoc.h"

#include "convert/conv_base_reader.h"
#include "core/core_packet.h"
#include "core/core_storage.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "score_tools/score_text_helpers.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui-win32/application/document_recovery.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/application/usage_history.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/entry/ui_seq_notation.h"
#include "ui/prefs/app_preferences.h"
#include "util/log.h"
#include "util/path_text.h"
#include "util/ui_score_list.h"
#include "util/util_localization.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr char kDocSource[] = "qelscoredoc";
// The name list of a document without a file of its own; not localised.
constexpr char16_t kUntitledListName[] = u"Untitled";

std::atomic<std::int32_t> g_untitled_counter{0};

void setNameList(Score_model& model, ustring_view name)
{
    unit_vector units(name.begin(), name.end());
    model.setDocumentName(units);
}

// Compares the text of the paths without touching the disk: "/a/./b" equals "/a/b", but a symbolic
// link and its target count as different.
bool samePath(const ustring& a, const ustring& b)
{
    return std::filesystem::path(toUtf8(a)).lexically_normal() == std::filesystem::path(toUtf8(b)).lexically_normal();
}

// The member pointer selects which listing fills the entries. A listing that fails counts as not
// holding the path.
bool listHolds(UI_score_list& list, bool (UI_score_list::*listing)(), const ustring& path)
{
    if (!(list.*listing)())
        return false;
    for (const UI_score_list_entry& entry : list.entries())
        if (samePath(entry.path, path))
            return true;
    return false;
}

}  // namespace

// The dot is looked for after the last slash, so dots in folder names do not count, and just the
// last extension goes: "/my.scores/Trio.v2.xml" gives "Trio.v2".
ustring fileStem(ustring_view path)
{
    const std::size_t slash = path.find_last_of(u'/');
    ustring_view name = slash == ustring_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != ustring_view::npos)
        name = name.substr(0, dot);
    return ustring(name);
}

ustring untitledName(std::int32_t number)
{
    if (number == 0)
        return translate(u"Untitled", kDocSource);
    return fillPlaceholder(translate(u"Untitled %1%", kDocSource), utf8StringToWide(std::to_string(number)));
}

// Returns the value before the increment, so the first document gets 0 and is "Untitled", the next
// gets 1 and is "Untitled 1". Numbers are not given back when a document closes, and the atomic
// step keeps two threads from drawing the same one.
std::int32_t takeUntitledNumber()
{
    return g_untitled_counter.fetch_add(1);
}

bool isBundledTemplateOrDemo(const ustring& path)
{
    UI_score_list list;
    return listHolds(list, &UI_score_list::listTemplates, path) || listHolds(list, &UI_score_list::listDemos, path);
}

QelScoreDoc::QelScoreDoc() : m_model(std::make_unique<Score_model>()), m_usage_history(std::make_unique<UsageHistory>())
{
    // Taking the model's present state as the saved one keeps a new, empty document from counting
    // as modified.
    m_saved_state_id = m_model->currentStateId();
    // The window lays its views out again after every edit: the rhythm
    // tables they keep follow what the model's refresh records of each edit.
    m_model->editLog().setKept(true);
}

QelScoreDoc::~QelScoreDoc() = default;

void QelScoreDoc::resetCounters()
{
    m_change_count = 0;
    m_saved_change_count = 0;
    m_saved_state_id = m_model->currentStateId();
}

// Two names are set: the window shows the translated, numbered one, while the model's name list
// gets the fixed "Untitled". The model's path is cleared so that the score does not point at the
// file it was read from.
void QelScoreDoc::finishUntitled()
{
    nameUntitled();
    setNameList(*m_model, kUntitledListName);
    m_model->clearFilePath();
}

bool QelScoreDoc::openScore(const std::filesystem::path& path, bool asTemplate, ustring& errorText,
                            const std::function<void(Score_open_step)>& progress)
{
    const ustring shown = pathDisplayText(path);
    Core_storage context;
    m_open_warnings.clear();
    const bool read = openScoreModel(context, path, *m_model, nullptr, nullptr, progress);
    // Taken before the result is tested, so the warnings of a failed read are available too.
    m_open_warnings = context.warnings();
    if (!read) {
        errorText = fillPlaceholder(translate(u"The file %1% could not be opened.", kDocSource), shown);
        errorText += u"\r\n\r\n";
        errorText += context.errorText();
        return false;
    }
    // The score is whole: what a save cut short left beside it can go.
    removeSaveLeftovers(path);
    const bool recovered = m_model->hasRecoveredFrom();
    // Declining the recovery returns false with errorText untouched, which is how a caller can
    // tell it from a failed read.
    if (recovered && !askRecoverChanges(*m_model))
        return false;

    // Has to follow the read, because the saved state id is taken from the model just loaded.
    resetCounters();
    setFile(path);
    if (asTemplate) {
        // Drops the file set just above, so the new document has no path and the template is not
        // taken for its own file.
        setPath(nullptr, shown.c_str());
        finishUntitled();
        startRecovery(newRecoveryDocument());
        return true;
    }
    if (m_model->isTemplate())
        setPath(nullptr, shown.c_str());
    // Recovered edits of a file reopen under the file's own name and path,
    // still unsaved; those of an untitled document stay untitled.
    if (recovered && m_model->recoveredFrom() != kRecoveredUntitled && !m_model->recoveredFrom().empty()) {
        const ustring former = m_model->recoveredFrom();
        const std::filesystem::path own = pathFromWide(former);
        // The document now belongs to the former file, not to the one just read. The recovery mark
        // stays on the model, so isModified() is true until a save clears it.
        setFile(own);
        setNameList(*m_model, fileStem(former));
        m_model->setFilePath(former.c_str());
        startRecovery(recoveryDocumentForPath(own));
        return true;
    }
    if (recovered || isBundledTemplateOrDemo(shown)) {
        finishUntitled();
        startRecovery(newRecoveryDocument());
        return true;
    }
    setNameList(*m_model, fileStem(shown));
    // The score's own record of its path is wide text.
    m_model->setFilePath(shown.c_str());
    startRecovery(recoveryDocumentForPath(path));
    return true;
}

void QelScoreDoc::startRecovery(std::uint32_t number)
{
    // The model stores the number as a signed 32-bit value. One above INT32_MAX would turn
    // negative and be read back by recoveryNumber() as none, so it switches recovery off just as 0
    // does.
    if (number == 0 || number > static_cast<std::uint32_t>(INT32_MAX)) {
        m_model->setRecovery(0, ustring());
        return;
    }
    m_model->setRecovery(static_cast<std::int32_t>(number), recoveryFolderPath(number));
}

// The number is read first, since the last step resets it in the model. Without a recovery number
// nothing is done, so a second call is harmless.
void QelScoreDoc::closeRecovery()
{
    const std::uint32_t number = recoveryNumber();
    if (number == 0)
        return;
    setDocumentRefState(number, false, false);
    clearRecoveryFiles(number);
    m_model->setRecovery(0, ustring());
}

void QelScoreDoc::clearRecoveryFiles(std::uint32_t number)
{
    // Pending writes are finished before the deltas are cleared; one that landed afterwards would
    // leave a delta behind.
    m_model->finishRecoveryWrites();
    clearRecoveryDeltas(number);
}

std::uint32_t QelScoreDoc::recoveryNumber() const
{
    const std::int32_t number = m_model->recoveryDocNumber();
    return number > 0 ? static_cast<std::uint32_t>(number) : 0;
}

// Writes the model and updates its name, path and recovery record. The document's m_file and its
// saved counters stay as they were, so markSaved() is a separate step for the caller. An empty
// path fails with a log entry and no errorText.
bool QelScoreDoc::saveScore(const std::filesystem::path& path, ustring& errorText)
{
    if (path.empty()) {
        logMessage(1, u"Save path is empty");
        return false;
    }
    // Maps and layouts are pickled before the write, so that the file gets their present state.
    m_model->pickleScoreMaps();
    m_model->pickleAllLayouts();

    // Neither mark may reach the file; both come back when the write fails,
    // so that a recovered copy or a template is still one.
    const bool wasTemplate = m_model->isTemplate();
    const ustring recoveredFrom = m_model->hasRecoveredFrom() ? m_model->recoveredFrom() : ustring();
    if (wasTemplate)
        m_model->setIsTemplate(false);
    if (!recoveredFrom.empty())
        m_model->clearRecoveredFrom();

    Core_storage context;
    const int format = m_model->storageFormat() == kStorageFormatCodeXml ? 1 : 2;
    if (!writeScoreFile(context, path, format, *m_model)) {
        if (wasTemplate)
            m_model->setIsTemplate(true);
        if (!recoveredFrom.empty())
            m_model->setRecoveredFrom(recoveredFrom);
        errorText = context.errorText();
        return false;
    }
    m_model->setSettingsChanged(false);
    const ustring shown = pathDisplayText(path);
    setNameList(*m_model, fileStem(shown));
    m_model->setFilePath(shown.c_str());
    // The saved file is the recovery's new starting point, registered under
    // its path, so that a recovery knows the file (an untitled document's
    // number had none).
    if (const std::uint32_t number = recoveryNumber(); number != 0) {
        // Example: a document with number 7 is saved to a path registered as 9. The files of 7 and
        // the old deltas of 9 are cleared, the reference moves from 7 to 9, and recovery goes on
        // under 9. If the path gets no number, 7 is kept; if it is already 7, there is no
        // reference to move.
        clearRecoveryFiles(number);
        std::uint32_t own = recoveryDocumentForPath(path);
        if (own == 0) {
            own = number;
        } else if (own != number) {
            clearRecoveryDeltas(own);
            setDocumentRefState(number, false, false);
            setDocumentRefState(own, true, false);
        }
        // Copied after the old deltas are gone and before recovery restarts, so that new deltas
        // build on the file just saved.
        copySavedForRecovery(path, own);
        startRecovery(own);
    }
    return true;
}

// Replaces the content but keeps the document's file and name. Layouts are rebuilt after the
// repair and before they are unpickled, the order a print job's copy goes through too, and the
// counters are reset last, against the finished model.
bool QelScoreDoc::adoptModel(const Score_model& other)
{
    *m_model = other;
    repairQuietly(*m_model, false);
    m_model->rebuildLayouts();
    m_model->unpickleAllLayouts();
    resetCounters();
    return true;
}

void QelScoreDoc::nameUntitled()
{
    const ustring name = untitledName(takeUntitledNumber());
    setPath(nullptr, name.c_str());
}

// A path wins over a name. A name alone leaves the document without a file and is cut by
// fileStem(), so a template's full path can be passed: "/t/Choir.xml" shows as "Choir". With
// neither, displayName() falls back to "File".
void QelScoreDoc::setPath(const char16_t* path, const char16_t* name)
{
    if (path != nullptr) {
        setFile(pathFromWide(path));
    } else if (name != nullptr) {
        m_file.clear();
        m_path.clear();
        m_name = fileStem(name);
    } else {
        m_file.clear();
        m_path.clear();
        m_name.clear();
    }
}

// m_file keeps the path as given, and m_path is its text for display. The three fields are set
// together, because the name and folder shown come from the text while new file paths are built
// from the bytes of m_file.
void QelScoreDoc::setFile(const std::filesystem::path& file)
{
    m_file = file;
    m_path = pathDisplayText(file);
    m_name = fileStem(m_path);
}

ustring QelScoreDoc::displayName() const
{
    if (!m_path.empty())
        return fileStem(m_path);
    if (!m_name.empty())
        return m_name;
    return u"File";
}

ustring QelScoreDoc::fileNameWithExtension(ustring_view extension) const
{
    ustring out = displayName();
    out += u'.';
    out += extension;
    return out;
}

// "/a/b.xml" gives "/a" and "/b.xml" gives "/". A bare file name gives an empty text, as does a
// document without a file.
ustring QelScoreDoc::folder() const
{
    const std::size_t slash = m_path.find_last_of(u'/');
    if (slash == ustring::npos)
        return ustring();
    return slash == 0 ? ustring(u"/") : m_path.substr(0, slash);
}

namespace {

// The folder part of a path's bytes as folder() cuts its text: empty without
// a slash, "/" for a file at the root.
std::string folderBytes(const std::string& bytes, std::size_t slash)
{
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : bytes.substr(0, slash);
}

std::filesystem::path joinedBytes(std::string folder, std::string_view name)
{
    // Without a folder the name stays relative; adding the slash regardless would move the file to
    // the root.
    if (!folder.empty())
        folder += '/';
    folder += name;
    return std::filesystem::path(std::move(folder));
}

}  // namespace

std::filesystem::path QelScoreDoc::fileInFolder(ustring_view name) const
{
    const std::string& bytes = m_file.native();
    return joinedBytes(folderBytes(bytes, bytes.find_last_of('/')), toUtf8(name));
}

std::filesystem::path QelScoreDoc::proposedFile(ustring_view extension) const
{
    if (m_file.empty()) {
        // A score without a file is offered under its title, when it has one
        // of its own (not a template's placeholder).
        const unit_vector units = m_model ? m_model->pageTextByMetadataId(kMetadataTitle) : unit_vector();
        ustring title(units.begin(), units.end());
        // Slashes would split the title into folders, so they become spaces, as do control
        // characters. This runs before the trimming, which then removes those left at the ends:
        // "Duo/Trio." with a line break behind it becomes "Duo Trio".
        for (char16_t& c : title)
            if (c == u'/' || c == u'\\' || c < u' ')
                c = u' ';
        while (!title.empty() && (title.back() == u' ' || title.back() == u'.'))
            title.pop_back();
        while (!title.empty() && title.front() == u' ')
            title.erase(0, 1);
        // Nothing usable is left, or just the placeholder, so the document's shown name is offered
        // instead.
        if (title.empty() || title == u"Title" || title == u"~Title")
            return pathFromWide(fileNameWithExtension(extension));
        title += u'.';
        title += extension;
        return pathFromWide(title);
    }
    const std::string& bytes = m_file.native();
    const std::size_t slash = bytes.find_last_of('/');
    std::string name = slash == std::string::npos ? bytes : bytes.substr(slash + 1);
    // Without a dot the search gives npos and the whole name is kept. "Suite.old" with extension
    // "pdf" becomes "Suite.pdf", "Suite" becomes the same.
    name = name.substr(0, name.find_last_of('.'));
    name += '.';
    name += toUtf8(extension);
    return joinedBytes(folderBytes(bytes, slash), name);
}

ustring QelScoreDoc::folderOrDesktop() const
{
    ustring out = folder();
    if (!out.empty())
        return out;
    const char* home = std::getenv("HOME");
    return utf8StringToWide(home != nullptr ? home : "") + u"/Desktop";
}

void QelScoreDoc::markSaved()
{
    m_saved_change_count = m_change_count;
    m_saved_state_id = m_model->currentStateId();
}

// Count and state id must both match the saved pair. Changed settings and the recovery mark are
// tracked by the model instead, so markSaved() alone does not clear them; a successful saveScore()
// deals with both.
bool QelScoreDoc::isModified() const
{
    if (m_change_count != m_saved_change_count || m_model->currentStateId() != m_saved_state_id)
        return true;
    return m_model->settingsChanged() || m_model->hasRecoveredFrom();
}

void QelScoreDoc::recordUsageHistory()
{
    if (m_path.empty())
        return;
    m_usage_history->setFile(m_path);
    m_usage_history->collectInstruments(*m_model);
    m_usage_history->write();
}

void QelScoreDoc::addToRecentFiles()
{
    if (m_path.empty())
        return;
    QelAppPublic* app = QelAppCtl::instance();
    if (app == nullptr)
        return;
    // The list is reached through locked() for this one statement, and the menus are rebuilt after
    // it. The exact path in m_file is added, not its display text.
    app->recentDocuments().locked()->add(m_file);
    app->rebuildRecentMenus();
}

bool askRecoverChanges(Score_model& model)
{
    return windowPrompts().askRecoverChanges(model.recoveredFrom());
}

bool importScoreFile(const ustring& path, Score_model& model, ustring& errorText, std::vector<ustring>* warnings)
{
    const QelAppPrefs prefs = appPreferencesCopy();
    Conv_import_options options;
    options.m_use_grand_staff = prefs.m_import_use_grand_staff;
    options.m_split_point = prefs.m_import_split_point;
    options.m_chord_looseness = prefs.m_import_chord_looseness;
    options.m_multi_voice = prefs.m_import_use_multivoice;
    options.m_tuplets = prefs.m_import_use_tuplets;

    const std::size_t slash = path.find_last_of(u'/');
    const std::size_t dot = path.find_last_of(u'.');
    ustring extension;
    // A dot before the last slash belongs to a folder: "/a.b/song" has no extension, while
    // "/a.b/song.MID" gives ".MID" with its dot.
    if (dot != ustring::npos && (slash == ustring::npos || dot > slash))
        extension = path.substr(dot);
    ustring lowered = extension;
    // Lowers ASCII letters for the lookup; the error message shows the extension as the user wrote
    // it.
    for (char16_t& unit : lowered)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    std::unique_ptr<Conv_base_reader> reader = Conv_base_reader::createForExtension(lowered);
    if (!reader) {
        errorText = fillPlaceholder(translate(u"The file extension %1% can not be imported.", kDocSource), extension);
        return false;
    }
    reader->reset();
    reader->setImportOptions(prefs.m_import_use_sequencer_staff, options);
    bool read = false;
    // Both handlers leave read false and put their text into the reader, so a thrown error leaves
    // through the same exit as an ordinary failed read.
    try {
        read = reader->read(model, path);
    } catch (const Core_packet_error&) {
        reader->m_error = u"The file could not be imported: a packet could not be built.";
    } catch (const std::bad_alloc&) {
        reader->m_error = u"The file could not be imported: it needs more memory than there is.";
    }
    if (!read) {
        errorText = reader->m_error;
        return false;
    }
    // Sequence parts become notation unless sequencer staves were asked for;
    // the conversion reads the checked document's maps.
    std::size_t merged = 0;
    if (reader->needsTranscription() && !prefs.m_import_use_sequencer_staff) {
        std::vector<ustring> messages;
        checkDocument(model, false, messages);
        convertSequencePartsAfterImport(model, importQuantizeSettings(prefs), &merged);
    }
    // The name comes from the reader, not from the file name, and is set after any conversion.
    setNameList(model, reader->name());
    if (warnings != nullptr) {
        *warnings = reader->warnings();
        // Added after the reader's own list has been assigned, which would otherwise overwrite it.
        if (merged != 0)
            warnings->push_back(mergedNotesWarning(merged));
    }
    return true;
}
