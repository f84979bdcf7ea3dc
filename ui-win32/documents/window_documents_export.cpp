// The window's exports and the Debug menu's files: the "Export Audio"
// panel opened on the document's export folder and name, the MP3 the
// publishing export bounces beside its PDF, the workstation link (a link
// panel on the document, as many as are asked for, sharing one host), a
// score file merged in and a sampler file made. Window thread only.
#include "ui-win32/documents/window_documents.h"

#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"

#include "core/core_storage.h"
#include "playback/dispatcher/ply_control.h"
#include "score/check/score_document_check.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "ui-guis/console/ui_bounce.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/entry/ui_merge.h"
#include "ui/services/ui_arrangio_bounce.h"
#include "ui/services/ui_arrangio_link.h"
#include "ui/state/ui_state.h"
#include "util/file_dialogs.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <filesystem>
#include <memory>

namespace {

// Turns the window's document into panels and files, and takes other files in. The audio and link
// commands build a panel, fill it from the document, then give its ownership to the window's
// panels, so settings go in before that hand-over or through a raw pointer kept past it. Link
// panels share one host held by this object, and the merge flag travels between them through that
// host. Merging a score changes the model first, then marks it changed and lays it out again.
constexpr char kDebugSource[] = "qelscorewindow";
constexpr char16_t kScoreFilesName[] = u"Scrivo Files";

// Needs a document: the model is read without a check, so callers test hasDocument first. Folder
// and name come from the caller because the menu command uses the document's export values and the
// publishing export uses those of the chosen PDF.
std::unique_ptr<UI_bounce> bouncePanel(QelScoreWindow& window, const ustring& folder, const ustring& name)
{
    auto panel = std::make_unique<UI_bounce>();
    panel->setFolder(folder);
    panel->setBaseName(name);
    panel->readDocumentInfo(window.document()->model(), window.currentLayout());
    return panel;
}

}  // namespace

void QelWindowDocuments::exportAudioCommand()
{
    if (!m_window.hasDocument())
        return;
    m_window.panels().openPanel(
        bouncePanel(m_window, m_window.document()->exportFolder(), m_window.document()->exportBaseName()), true, false,
        true);
}

void QelWindowDocuments::exportPublishingAudio(const ustring& folder, const ustring& stem)
{
    if (!m_window.hasDocument())
        return;
    std::unique_ptr<UI_bounce> owned = bouncePanel(m_window, folder, stem);
    // Ownership moves into openPanel on the next line, so this plain pointer is the only way left
    // to reach the bounce. It is used only after a non-null view shows that the panel was opened.
    UI_bounce* bounce = owned.get();
    QelPanelView* view = m_window.panels().openPanel(std::move(owned), true, false, true);
    if (view == nullptr)
        return;
    // The format goes in before the running state, so the bounce starts as an MP3.
    bounce->setFormat(kBounceMp3);
    const bool started = bounce->setState(kBounceRunning);
    bounce->setShareAfterBounce(false);
    // The render starts, or the refusal's warning is shown.
    view->serviceRequests();
    // Closing comes after serviceRequests: the other way round, the view would be used after
    // closing and the refusal's warning would not be shown.
    if (!started)
        m_window.panels().closePanel(view);
}

void QelWindowDocuments::sendToArrangioCommand()
{
    if (!m_window.hasDocument())
        return;
    // Both callbacks capture this object, so the host must not call them once it is gone. The
    // layout is asked for at each call rather than stored, and a merge choice written back here
    // becomes the starting value of the next link.
    if (!m_arrangio_host)
        m_arrangio_host = std::make_shared<Arrangio_window_host>([this] { return m_window.currentLayout(); },
                                                                 [this](bool merge) { m_merge_to_arrangio = merge; });
    auto link = std::make_unique<UI_arrangio_link>(*m_arrangio_host);
    if (QelAppPublic* app = QelAppCtl::instance())
        link->setSenderName(app->productName());
    const unit_vector& names = m_window.document()->model().documentName();
    // A score opened from a file keeps its name on the document only.
    const ustring name = names.empty() ? m_window.document()->displayName() : ustring(names.begin(), names.end());
    link->prepareExchange(name);
    link->copyStaffSelection(m_window.uiState().selection().staffs());
    link->setMerge(m_merge_to_arrangio);
    m_window.panels().openPanel(std::move(link), true, false, true);
}

void QelWindowDocuments::mergeScoreFileCommand()
{
    std::filesystem::path path;
    // The document is tested after the dialog returns, so the model below belongs to the document
    // the window has then.
    if (!chooseScoreFileToOpen(translate(kScoreFilesName, kDebugSource), path) || m_window.document() == nullptr)
        return;
    Score_model& model = m_window.document()->model();
    {
        // The source score and its storage live only in this block and are gone before the window
        // lays out again.
        Score_model source;
        Core_storage storage;
        if (!loadScoreFile(storage, path, source))
            return;
        repairQuietly(source, false);
        source.rebuildLayouts();
        ustring message;
        const ustring stem = pathDisplayText(path.stem());
        // A refused merge shows its message and leaves before the revisions are bumped or the
        // window redrawn. The stem of "Duo.svo", for example, is "Duo".
        if (!mergeScores(model, source, stem, message)) {
            windowPrompts().showWarning(message, productTitle());
            return;
        }
    }
    model.invalidatePickles();
    model.invalidatePickles();
    model.bumpDocumentRevision();
    model.bumpMeasuresRevision();
    m_window.relayoutAndRedraw();
}

void QelWindowDocuments::createSamplerFileCommand()
{
    std::filesystem::path folder;
    const bool chosen =
        m_window.dialogs().samplerFolderChooser()
            ? m_window.dialogs().samplerFolderChooser()(folder)
            : showFolderDialog(translate(u"Create Sampler File", kDebugSource), std::filesystem::path(), folder);
    // An empty folder counts as a cancel, even when the chooser reports success.
    if (!chosen || folder.empty())
        return;
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->packSoundFolder(pathDisplayText(folder));
}
