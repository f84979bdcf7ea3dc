// The File menu's commands: new from a template, open, the recent files,
// save, save as, revert, import, export and attaching media; files dropped
// on the frame and the hand-over. Window thread only; openings go through
// the application object, which picks the window.
#include "ui-win32/documents/window_documents.h"

#include "text/placeholder.h"
#include "ui-win32/documents/qelscorewindow_print.h"
#include "ui-win32/window/qelscorewindow.h"

#include "convert/conv_musicxml_writer.h"
#include "core/core_property_ids.h"
#include "platform/window/uri_list.h"
#include "playback/dispatcher/ply_control.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-win32/application/qel_recent_documents.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_command_table.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui/actions/ui_action_render.h"
#include "ui/state/ui_state.h"
#include "util/app_services.h"
#include "util/dialog_presenter.h"
#include "util/path_text.h"
#include "util/util_localization.h"

namespace {

constexpr char kFileSource[] = "qelscorewindow";
constexpr char16_t kScoreTypeName[] = u"Scrivo Score";
constexpr char16_t kScoreExtension[] = u"scrivo";
constexpr char16_t kImportPatterns[] = u"*.mid;*.xml;*.mxl;*.musicxml;*.gp3;*.gp4;*.gp5";
constexpr char16_t kMediaFilterName[] = u"Media Files";
constexpr char16_t kMediaPatterns[] = u"*.wav;*.mp4";
// A refused path is named up to this many units.
constexpr std::size_t kMaxShownPath = 260;

void openInApplication(const std::filesystem::path& path)
{
    if (QelAppPublic* app = QelAppCtl::instance())
        app->openFile(path, nullptr, false);
}

}  // namespace

QelWindowDocuments::QelWindowDocuments(QelScoreWindow& window) : m_window(window) {}

QelWindowDocuments::~QelWindowDocuments() = default;

void QelWindowDocuments::newFromTemplateCommand(std::int32_t id)
{
    if (id < kTemplateMenuFirst || id > kTemplateMenuLast)
        return;
    const ustring path = m_window.commands().menuItemPath(id);
    if (!path.empty())
        openInApplication(pathFromWide(path));
}

bool QelWindowDocuments::chooseScoreFileToOpen(const ustring& filterName, std::filesystem::path& path)
{
    unit_vector units;
    appServices().openFileFilters(units);
    ustring patterns;
    if (!utf16UnitsToWide(units, patterns) || patterns.empty())
        patterns = u"*.scrivo";
    return windowPrompts().chooseOpenPath(filterName, patterns, kScoreExtension, path);
}

void QelWindowDocuments::openCommand()
{
    std::filesystem::path path;
    if (chooseScoreFileToOpen(translate(kScoreTypeName, kFileSource), path))
        openInApplication(path);
}

void QelWindowDocuments::openRecentCommand(std::int32_t id)
{
    // The application's list holds the newest entry first.
    std::filesystem::path path;
    if (QelAppPublic* app = QelAppCtl::instance()) {
        const std::vector<std::filesystem::path> entries = app->recentDocuments().copy().entries();
        const std::int64_t index = std::int64_t(id) - kFirstRecentFileCommand;
        if (index >= 0 && index < std::int64_t(entries.size()))
            path = entries[std::size_t(index)];
    }
    openInApplication(path);
}

namespace {

void saveWith(QelScoreWindow& window, bool saveAs)
{
    if (!window.hasDocument())
        return;
    const ustring caption = productTitle();
    bool saved = false, cancelled = false;
    ustring error;
    window.saveDocument(saveAs, saved, cancelled, error);
    if (saved) {
        window.document()->addToRecentFiles();
    } else if (!cancelled) {
        windowPrompts().showWarning(
            fillPlaceholders(translate(u"An error stopped \"%1%\" from being saved: %2%", kFileSource),
                             window.document()->displayName(), error),
            caption);
    }
    window.updateWindowTitle();
    window.updateToolbarTitle();
}

}  // namespace

void QelWindowDocuments::saveCommand()
{
    saveWith(m_window, false);
}

void QelWindowDocuments::saveAsCommand()
{
    saveWith(m_window, true);
}

void QelWindowDocuments::revertCommand()
{
    if (m_window.document() == nullptr || !m_window.document()->hasRevertableChanges())
        return;
    const std::filesystem::path path = m_window.document()->file();
    const ustring text =
        fillPlaceholder(translate(u"Do you want to revert to the most recently saved version of \"%1%\"?", kFileSource),
                        m_window.document()->displayName());
    if (!windowPrompts().askFirstOrSecond(text, productTitle(), translate(u"Revert", kFileSource),
                                          translate(u"&Cancel", kFileSource)))
        return;
    // The saved file is read first: the document in the window goes only
    // once it has opened, after playback of it has stopped.
    m_window.openDocument(path, false, false);
}

void QelWindowDocuments::importCommand()
{
    importFilesCommand();
}

void QelWindowDocuments::importFilesCommand()
{
    std::filesystem::path path;
    if (!windowPrompts().chooseOpenPath(translate(u"Import Files", kFileSource), kImportPatterns, u"mid", path))
        return;
    if (QelAppPublic* app = QelAppCtl::instance())
        app->importFile(pathDisplayText(path));
}

void QelWindowDocuments::exportScoreCommand(std::int32_t id)
{
    if (m_window.document() != nullptr)
        exportScoreFile(id);
}

void QelWindowDocuments::exportScoreFile(std::int32_t id)
{
    if (m_window.document() == nullptr || (id != kCommandExportMusicXml && id != kCommandExportMidi))
        return;
    const bool midi = id == kCommandExportMidi;
    const TFilter_spec filters[] = {midi ? TFilter_spec{u"MIDI", u"*.mid"} : TFilter_spec{u"MusicXML", u"*.xml"},
                                    {nullptr, nullptr}};
    std::filesystem::path path;
    if (!windowPrompts().chooseSavePath(filters, m_window.document()->proposedFile(midi ? u"mid" : u"xml"), path))
        return;
    Score_layout* layout = m_window.currentLayout();
    if (midi) {
        // The file is written by the dispatcher's render, which plays the
        // score offline through the MIDI export.
        if (getDispatcher() == nullptr) {
            windowPrompts().showWarning(
                translate(u"The MIDI file could not be written: the audio engine has not started.", kFileSource),
                productTitle());
            return;
        }
        exportMidiFile(m_window.document()->model(), layout, m_window.uiState(), pathDisplayText(path));
        return;
    }
    Conv_musicxml_writer writer;
    writer.reset();
    writer.m_software = convSoftwareText();
    // The writer names its layout by the "Layout ID" of its "Layout control".
    const Core_packet* control =
        m_window.document()->model().layoutControlPacket(layout != nullptr ? layout->m_layout_index : 0);
    writer.m_layout_id = control != nullptr ? convIntOr(*control, PROP_LAYOUT_ID, 0) : -1;
    fillTitles(m_window.document()->model(), writer.m_layout_id, writer);
    writer.prepare(2);
    if (!writer.write(m_window.document()->model(), pathDisplayText(path)))
        windowPrompts().showWarning(writer.m_error_text, productTitle());
}

void QelWindowDocuments::attachMediaCommand()
{
    if (m_window.document() == nullptr)
        return;
    const ustring caption = productTitle();
    if (m_window.document()->path().empty()) {
        windowPrompts().showWarning(
            translate(u"Files can not be attached to unsaved documents. Please save your document first.", kFileSource),
            caption);
        return;
    }
    std::filesystem::path path;
    if (!windowPrompts().chooseOpenPath(kMediaFilterName, kMediaPatterns, ustring(), path))
        return;
    ustring error;
    if (!m_window.uiState().attachAudioFile(m_window.document()->model(), {pathDisplayText(path)}, error) &&
        !error.empty())
        windowPrompts().showWarning(error, caption);
    m_window.refreshLayoutAndView();
}

void QelWindowDocuments::onDropFiles(const std::vector<std::filesystem::path>& paths, std::size_t passedOver)
{
    QelAppPublic* app = QelAppCtl::instance();
    // The drop comes from any client of the display: only what names a
    // readable regular file here is opened.
    std::vector<ustring> refused;
    for (const std::filesystem::path& path : paths) {
        if (path.empty())
            continue;
        if (!platform::window::isReadableRegularFile(path.native()))
            refused.push_back(pathDisplayText(path));
        else if (app != nullptr)
            app->openFile(path, nullptr, false);
    }
    if (refused.empty() && passedOver == 0)
        return;
    ustring text;
    constexpr std::size_t kNamesShown = 5;
    for (std::size_t i = 0; i < refused.size() && i < kNamesShown; ++i) {
        text += fillPlaceholder(translate(u"\"%1%\" is not a file that can be opened.", kFileSource),
                                refused[i].substr(0, kMaxShownPath));
        text += u"\r\n";
    }
    if (passedOver > 0 || refused.size() > kNamesShown) {
        text += translate(u"Only files on this computer can be dropped on a score.", kFileSource);
        text += u"\r\n";
    }
    windowPrompts().showWarning(text, productTitle());
}

void QelWindowDocuments::takeHandOver(const std::filesystem::path& path, bool takePending)
{
    m_pending_open_path = path;
    m_pending_open_flag = takePending;
}

void QelWindowDocuments::openHandedOver(bool asTemplate)
{
    if (m_window.hasDocument())
        m_window.resetForReopen();
    const std::filesystem::path path = m_pending_open_path;
    const bool pending = m_pending_open_flag;
    m_pending_open_path.clear();
    m_pending_open_flag = false;
    m_window.openDocument(path, pending, asTemplate);
}
