// The commands of the score window's Debug menu: the score laid out again
// from scratch, the first layout view pickled and read back, and the debug
// switches, shown or kept as the document's own.
#include "ui-win32/commands/window_commands.h"

#include "score/model/score_model.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/state/ui_command_ids.h"
#include "ui/state/ui_debug_options.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

namespace {

// The switches whose change needs a new layout; the others a repaint.
bool switchNeedsLayout(std::int32_t command)
{
    return command == kCommandShowAlignmentMap || command == kCommandShowWithoutJustifying ||
           command == kCommandShowWithoutBorder;
}

}  // namespace

void QelWindowCommands::rebuildScoreCommand()
{
    if (m_window.document() == nullptr)
        return;
    m_window.document()->model().invalidatePickles();
    m_window.relayoutAndRedraw();
}

void QelWindowCommands::pickleLayoutViewCommand()
{
    if (m_window.document() == nullptr)
        return;
    // A document without the view's pickle packet has nothing to write into.
    if (!m_window.document()->model().pickleLayoutView(0))
        logMessage(1, u"Debug: the first layout view was not pickled");
}

void QelWindowCommands::unpickleLayoutViewCommand()
{
    if (m_window.document() == nullptr)
        return;
    // A pickle that fails to read leaves the view to be laid out again.
    if (m_window.document()->model().unpickleLayoutView(0)) {
        m_window.invalidateView();
        return;
    }
    logMessage(1, u"Debug: the first layout view's pickle did not read; laid out again");
    m_window.relayoutAndRedraw();
}

void QelWindowCommands::toggleDebugFlagCommand(std::int32_t command)
{
    if (m_window.document() == nullptr)
        return;
    if (!toggleDebugOption(m_window.uiState().modes().mutableDebug(), std::uint32_t(command)))
        return;
    if (switchNeedsLayout(command))
        m_window.relayoutAndRedraw();
    else
        m_window.invalidateView();
}

void QelWindowCommands::storeDebugFlagsCommand()
{
    if (m_window.document() == nullptr)
        return;
    if (!m_window.document()->model().setDebuggingFlags(packDebugOptions(m_window.uiState().modes().debug())))
        return;
    m_window.document()->countChange();
    m_window.panels().refreshPacketEditor();
    m_window.updateWindowTitle();
}
