// Printing and PDF of the window's document: the print and print-parts
// dialogs and jobs, and the PDF jobs of the PDF and publishing commands.
#include "ui-win32/documents/window_documents.h"

#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/qelscorewindow_print.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_prompts.h"

#include "platform/print/print.h"
#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/qelprintdlg.h"
#include "ui-win32/dialogs/qelprintpartsdlg.h"
#include "ui-win32/documents/qelprintjob.h"
#include "ui-win32/window_dialogs/window_dialogs.h"
#include "ui/state/ui_state.h"
#include "util/dialog_presenter.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace {

constexpr char kPrintSource[] = "qelprintjob";

enum class Pdf_content { view, parts, both };

// The index of the window's current layout among the model's views: the
// view the editing state names when the current layout is none of them.
std::int32_t currentViewIndex(const QelScoreWindow& window)
{
    const std::int32_t index = viewIndexOf(window.document()->model(), window.currentLayout());
    if (index >= 0)
        return index;
    return static_cast<std::int32_t>(window.uiState().modes().layoutIndex());
}

// True once the job started; folder and stem are the chosen file's.
bool writePdf(QelScoreWindow& window, Pdf_content content, ustring* chosenFolder = nullptr,
              ustring* chosenStem = nullptr)
{
    if (!window.hasDocument())
        return false;
    const TFilter_spec filters[] = {{u"PDF", u"*.pdf"}, {nullptr, nullptr}};
    std::filesystem::path chosen;
    if (!windowPrompts().chooseSavePath(filters, window.document()->proposedFile(u"pdf"), chosen))
        return false;
    ustring folder, stem;
    splitPdfPath(pathDisplayText(chosen), folder, stem);
    QelPdfJobs& jobs = window.documents().ensurePdfJobs();
    const std::int32_t view = content == Pdf_content::parts ? -1 : currentViewIndex(window);
    ustring error;
    if (!jobs.start(window.document()->model(), view, content != Pdf_content::view, folder, stem, error)) {
        windowPrompts().showWarning(error, ustring());
        return false;
    }
    if (chosenFolder != nullptr)
        *chosenFolder = folder;
    if (chosenStem != nullptr)
        *chosenStem = stem;
    return true;
}

}  // namespace

QelPdfJobs& QelWindowDocuments::ensurePdfJobs()
{
    if (!m_pdf_jobs)
        m_pdf_jobs = std::make_unique<QelPdfJobs>();
    return *m_pdf_jobs;
}

void QelWindowDocuments::printToPdfCommand()
{
    writePdf(m_window, Pdf_content::view);
}

void QelWindowDocuments::printPartsToPdfCommand()
{
    writePdf(m_window, Pdf_content::parts);
}

void QelWindowDocuments::exportForPublishingCommand()
{
    ustring folder, stem;
    if (writePdf(m_window, Pdf_content::both, &folder, &stem))
        exportPublishingAudio(folder, stem);
}

void QelWindowDocuments::reportEndedPdfJobs()
{
    if (!m_pdf_jobs)
        return;
    for (const ustring& message : m_pdf_jobs->collectEnded())
        windowPrompts().showWarning(message, ustring());
}

namespace {

// The print dialog over the window: the process's printers with the current
// one chosen, pages 1 to the current layout's page count, the copies of the
// device mode; opened on the score's paper. On Print the chosen printer and
// copies become the process's current ones.
bool showPrintDialog(QelScoreWindow& window, Print_dialog_values& values)
{
    if (!window.hasDocument() || !ensureDefaultPrinter())
        return false;
    std::string printer;
    Print_device_mode mode;
    if (!currentPrinter(printer, mode))
        return false;
    const std::vector<std::string> printers = printService().printers();
    values.printers.clear();
    values.printer = 0;
    for (std::size_t i = 0; i < printers.size(); ++i) {
        values.printers.push_back(utf8StringToWide(printers[i]));
        if (printers[i] == printer)
            values.printer = static_cast<std::int32_t>(i);
    }
    if (printers.empty() || std::find(printers.begin(), printers.end(), printer) == printers.end()) {
        values.printers.insert(values.printers.begin(), utf8StringToWide(printer));
        values.printer = 0;
    }
    const Score_layout* layout = window.currentLayout();
    values.min_page = 1;
    values.max_page = std::max<std::int32_t>(1, layout != nullptr ? std::int32_t(layout->m_pages.size()) : 1);
    values.page_numbers = false;
    values.from = 1;
    values.to = values.max_page;
    values.copies = std::max<std::int32_t>(1, mode.m_copies);
    if (layout != nullptr && matchStandardPaperSize(layout->m_page_width, layout->m_page_height, mode))
        mode.m_fields |= kDeviceModePaperSize;

    bool print = false;
    if (window.dialogs().printDialogRunner()) {
        print = window.dialogs().printDialogRunner()(values);
    } else if (platform::window::Window* frame = window.frameWindow()) {
        QelPrintDlg dialog(values);
        print = dialog.runModal(frame->display(), frame) == kIdOk;
    }
    if (!print)
        return false;
    if (values.printer >= 0 && std::size_t(values.printer) < values.printers.size())
        printer = toUtf8(values.printers[std::size_t(values.printer)]);
    mode.m_copies = static_cast<std::int16_t>(std::clamp(values.copies, 1, kPrintDialogMaxCopies));
    setCurrentPrinter(printer, mode);
    return true;
}

std::uint32_t currentLayoutIndex(const QelScoreWindow& window)
{
    const std::int32_t index = currentViewIndex(window);
    return index >= 0 ? static_cast<std::uint32_t>(index) : 0;
}

void reportStartFailure()
{
    windowPrompts().showWarning(translate(u"The print job failed to start.", kPrintSource), ustring());
}

}  // namespace

void printPageRange(const Print_dialog_values& values, std::int32_t& first, std::int32_t& last)
{
    // The dialog offers neither the selection nor the current page.
    first = values.page_numbers ? values.from - 1 : 0;
    last = values.page_numbers ? values.to - 1 : values.max_page - 1;
}

void QelWindowDocuments::printCommand()
{
    Print_dialog_values values;
    if (!showPrintDialog(m_window, values))
        return;
    std::int32_t first = 0, last = 0;
    printPageRange(values, first, last);
    QelPrintJob& job = acquirePrintJob();
    job.prepare(m_window.document()->displayName(), m_window.document()->model(), currentLayoutIndex(m_window));
    if (!job.start(first, last))
        reportStartFailure();
}

void QelWindowDocuments::printPartsCommand()
{
    if (!m_window.hasDocument())
        return;
    const std::vector<ustring> names = printPartNames(m_window.document()->model());
    std::vector<int> copies;
    if (m_window.dialogs().printPartsDialogRunner()) {
        if (m_window.dialogs().printPartsDialogRunner()(names, copies))
            printParts(copies);
        return;
    }
    platform::window::Window* frame = m_window.frameWindow();
    if (frame == nullptr)
        return;
    // The dialog ends itself before it hands over the counts.
    bool chosen = false;
    QelPrintPartsDlg dialog(names, [&](const std::vector<int>& counts) {
        copies = counts;
        chosen = true;
    });
    dialog.runModal(frame->display(), frame);
    if (chosen)
        printParts(copies);
}

void QelWindowDocuments::printParts(const std::vector<int>& copies)
{
    Print_dialog_values values;
    if (!showPrintDialog(m_window, values))
        return;
    QelPrintJob& job = acquirePrintJob();
    job.prepare(m_window.document()->displayName(), m_window.document()->model(), currentLayoutIndex(m_window));
    job.setPartCopies(copies);
    // The job counts its pages once the parts are laid out on its thread;
    // the last page is open-ended and the plan ends the job.
    if (!job.start(0, std::numeric_limits<std::int32_t>::max() - 1))
        reportStartFailure();
}
