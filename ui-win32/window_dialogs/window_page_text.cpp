// "Add Title, Header, Footer...": the dialog, the new page text and its
// in-place editing. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "platform/window/window.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "ui-win32/dialogs/qelpgtextdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/view/qelscoreview_edit_box.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window_dialogs/qelscorewindow_pagetexts.h"
#include "ui/actions/ui_action_result.h"
#include "ui/setup/ui_layout_styles.h"
#include "ui/state/ui_state.h"

namespace win = platform::window;

// Asks for the text, adds it to the model and opens it for typing on the page where it landed. The
// choice comes from an installed runner or from the modal dialog, and is packed with the layout's
// current margins. The relayout has to come before the page search, because the search reads the
// laid-out pages.
void QelWindowDialogs::addPageTextCommand()
{
    Score_layout* layout = m_window.currentLayout();
    if (m_window.document() == nullptr || layout == nullptr)
        return;
    Pgtext_choice choice;
    bool add = false;
    if (pageTextDialogRunner()) {
        add = pageTextDialogRunner()(choice);
    } else if (win::Window* frame = m_window.frameWindow()) {
        QelPgtextDlg dialog;
        add = dialog.runModal(frame->display(), frame) == kPgtextAdd;
        choice = dialog.choice();
    }
    // With neither a runner nor a frame window, add stays false and the command ends here with the
    // model untouched.
    if (!add)
        return;
    const Page_margins margins{layout->m_left_margin, layout->m_right_margin, layout->m_top_margin,
                               layout->m_bottom_margin};
    if (!addPageText(m_window.document()->model(), *layout, &m_window.uiState(), pageTextPacket(choice, margins)))
        return;
    // The page shows the new text.
    Action_result added;
    added.relayout = true;
    added.changes.add(UI_change::redraw);
    m_window.applyResult(added);
    m_window.documentChanged();
    if (m_window.uiState().selection().objects().empty())
        return;
    Score_selection reference = m_window.uiState().selection().objects().front();
    // The layout is fetched again after the relayout instead of reusing the pointer taken at the
    // start.
    if (Score_layout* shown = m_window.currentLayout())
        for (std::size_t i = 0; i < shown->m_pages.size(); ++i)
            for (const Score_page_text& text : shown->m_pages[i].m_texts)
                if (text.m_objnum == reference.m_packet_objnum) {
                    reference.m_page_idx = static_cast<std::int32_t>(i);
                    // The break leaves only the inner loop, so this ends the outer one: with 4
                    // pages and a hit on page 1, i becomes 3 and the increment makes it 4.
                    i = shown->m_pages.size() - 1;
                    break;
                }
    Score_selection first = m_window.uiState().selection().objects().front();
    first.m_page_idx = reference.m_page_idx;
    m_window.uiState().selection().replaceObject(0, first);
    if (QelScoreView* v = m_window.view())
        v->editBox().startOnPageText(reference, 1);
}
