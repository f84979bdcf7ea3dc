// The selection summary's reset, and its lazy refresh through the runner
// that the edit commands' family registers.
#include "ui/state/ui_state.h"

namespace {

// Window thread only, like the state itself; set once at start-up.
UI_state::Summary_runner g_summary_runner = nullptr;

}  // namespace

void UI_state::setSummaryRunner(Summary_runner runner)
{
    g_summary_runner = runner;
}

void UI_state::refreshSelectionInfo(Score_model& document, Score_layout& view)
{
    if (m_selection.isInfoValid() || g_summary_runner == nullptr)
        return;
    g_summary_runner(document, view, *this);
    m_selection.setInfoValid(true);
}
