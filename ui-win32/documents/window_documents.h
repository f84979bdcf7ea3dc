#pragma once
// The score window's file work on its document: the File menu's commands,
// printing and PDF, the exports, the hand-over and files dropped on the
// frame. Window thread only; openings go through the application object.
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class Arrangio_link_host;
class QelPdfJobs;
class QelScoreWindow;
enum class Score_open_step : std::uint8_t;

class QelWindowDocuments {
public:
    explicit QelWindowDocuments(QelScoreWindow& window);
    // Waits for the PDF jobs.
    ~QelWindowDocuments();
    QelWindowDocuments(const QelWindowDocuments&) = delete;
    QelWindowDocuments& operator=(const QelWindowDocuments&) = delete;

    // ---- the File menu (window_documents.cpp). Each opening leaves the
    // choice of window to the application object's openFile.
    // An id of the New From Template menu; an id it does not know does nothing.
    void newFromTemplateCommand(std::int32_t id);
    void openCommand();
    // The open dialog over the score files the application opens, its filter
    // under the name given; false when cancelled.
    bool chooseScoreFileToOpen(const ustring& filterName, std::filesystem::path& path);
    // kFirstRecentFileCommand is the newest entry; an id without an entry starts a new score.
    void openRecentCommand(std::int32_t id);
    void saveCommand();
    void saveAsCommand();
    // Asks, then reads the saved file into this window (playback stops first).
    void revertCommand();
    void importCommand();
    // The import dialog; the application object opens the file in a window.
    void importFilesCommand();
    void exportScoreCommand(std::int32_t id);
    // kCommandExportMidi or kCommandExportMusicXml; any other id does nothing.
    void exportScoreFile(std::int32_t id);
    void attachMediaCommand();
    // Files dropped on the frame, each opened as the application decides,
    // in the drop's order. Only readable regular files are opened; the rest,
    // and passedOver items that named no file of this machine, are refused
    // with one message.
    void onDropFiles(const std::vector<std::filesystem::path>& paths, std::size_t passedOver = 0);

    // ---- the hand-over (window_documents.cpp)
    // What kMsgOpenHandedOver opens next: the path and whether to take the
    // pending document.
    void takeHandOver(const std::filesystem::path& path, bool takePending);
    bool hasPendingOpen() const { return !m_pending_open_path.empty() || m_pending_open_flag; }
    void setPendingOpenFlag(bool pending) { m_pending_open_flag = pending; }
    // kMsgOpenHandedOver: the window's document goes, the handed-over one opens.
    void openHandedOver(bool asTemplate);

    // ---- page setup (window_documents_page_setup.cpp)
    // Paper and margins of the current layout, one undo step.
    void pageSetupCommand();

    // ---- printing and PDF (window_documents_print.cpp)
    void printCommand();
    // The Print Parts dialog, which ends in printParts.
    void printPartsCommand();
    // One count per part with a part layout, in part order.
    void printParts(const std::vector<int>& copies);
    // The file chosen in the save dialog, written by a job from a copy of
    // the document.
    void printToPdfCommand();
    void printPartsToPdfCommand();
    // The PDF of the publishing export: the view, then the parts, and an
    // MP3 of the score beside it on the audio-export panel.
    void exportForPublishingCommand();
    // Shows the failures of the PDF jobs that ended; from OnIdle.
    void reportEndedPdfJobs();
    // The PDF jobs, null before the first; ensurePdfJobs makes them.
    QelPdfJobs* pdfJobs() const { return m_pdf_jobs.get(); }
    QelPdfJobs& ensurePdfJobs();

    // ---- exports and the Debug menu's files (window_documents_export.cpp)
    // "Export Audio...": the panel on the document's export folder and name.
    void exportAudioCommand();
    // The panel bouncing an MP3 to folder/stem at once; closed again when
    // the start is refused.
    void exportPublishingAudio(const ustring& folder, const ustring& stem);
    // "Send to Arrangio...": a link panel of its own, several at once.
    void sendToArrangioCommand();
    // "MergeToArrangio": read by a workstation link when it opens, written
    // through the links' host when a send has run through its clean-up.
    bool mergeToArrangio() const { return m_merge_to_arrangio; }
    void setMergeToArrangio(bool merge) { m_merge_to_arrangio = merge; }
    // kCommandMergeScoreFile: the parts of a chosen score file merged by name.
    void mergeScoreFileCommand();
    // kCommandCreateSamplerFile: a sampler file made from a chosen folder.
    void createSamplerFileCommand();

    // ---- what an open shows on the way (window_documents_open.cpp)
    // The open's steps shown in the progress box, which opens at the first.
    std::function<void(Score_open_step)> announceOpenStep();
    // The open's repairs and passed-over data; logged: they reached the log
    // already (an import logs as it reads).
    void setOpenWarnings(std::vector<ustring> warnings, bool logged);
    // The warnings in one box (in a screenshot run, the log).
    void showOpenWarnings();
    // The window's instrument presets, their problems in the rich message box.
    void loadPresets();

private:
    QelScoreWindow& m_window;
    std::unique_ptr<QelPdfJobs> m_pdf_jobs;
    bool m_merge_to_arrangio = false;
    // Shared by the window's links; made by the first.
    std::shared_ptr<Arrangio_link_host> m_arrangio_host;
    std::filesystem::path m_pending_open_path;
    bool m_pending_open_flag = false;
    std::vector<ustring> m_open_warnings;
    bool m_open_warnings_logged = false;
};
