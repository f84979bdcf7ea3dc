// What the window's open of a document shows on the way: its steps in the
// progress box, then its warnings and the presets' problems. Window thread
// only.
#include "ui-win32/documents/window_documents.h"

#include "score/model/score_model_open.h"
#include "ui-win32/dialogs/qelrtfmsgdlg.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <iterator>
#include <utility>

namespace {

constexpr char kWindowSource[] = "qelscorewindow";

}  // namespace

void QelWindowDocuments::setOpenWarnings(std::vector<ustring> warnings, bool logged)
{
    m_open_warnings = std::move(warnings);
    m_open_warnings_logged = logged;
}

std::function<void(Score_open_step)> QelWindowDocuments::announceOpenStep()
{
    return [&frame = m_window.frame()](Score_open_step step) {
        static constexpr const char16_t* kTexts[] = {u"Unpacking score...", u"Updating score...", u"Making layouts...",
                                                     u"Unpacking layouts...", u"Creating systems..."};
        const auto index = static_cast<std::size_t>(step);
        if (index >= std::size(kTexts))
            return;
        frame.openProgressBox();
        frame.showProgressText(translate(kTexts[index], kWindowSource));
    };
}

void QelWindowDocuments::showOpenWarnings()
{
    std::vector<ustring> warnings = std::move(m_open_warnings);
    m_open_warnings.clear();
    if (warnings.empty())
        return;
    m_window.frame().showProgressText(translate(u"Warnings...", kWindowSource));
    ustring text;
    for (const ustring& warning : warnings) {
        text += warning;
        text += u"\r\n";
    }
    if (screenshotRequested()) {
        if (!m_open_warnings_logged)
            logMessage(kLogErrors, u"%s", text.c_str());
    } else
        windowPrompts().showWarning(text, productTitle());
}

void QelWindowDocuments::loadPresets()
{
    m_window.frame().showProgressText(translate(u"Loading presets...", kWindowSource));
    const ustring report = m_window.uiState().modes().rebuildPresetList();
    if (report.empty())
        return;
    // A screenshot run shows no box: the report goes to the log, as the open
    // warnings do.
    if (screenshotRequested())
        logMessage(kLogErrors, u"%s", report.c_str());
    else
        showRichMessage(productTitle().c_str(), report.c_str(), nullptr);
}
