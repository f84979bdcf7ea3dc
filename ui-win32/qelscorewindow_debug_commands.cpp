// The packet editor of the score window and the Debug menu's merge and
// sampler-file commands.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "score/model/score_model.h"
#include "text/text_convert.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow.h"
#include "ui-win32/qelscorewindow_packet_editor.h"
#include "ui/state/ui_state.h"

namespace win = platform::window;

namespace {

// The index of the packet with the object number in the list; -1 for none.
std::int32_t indexOfObject(const Core_packet_list& list, std::uint32_t objnum)
{
    std::int32_t index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        std::uint32_t number = 0;
        if (node->m_packet.canHaveProperty(PROP_SCORE_OBJNUM) &&
            node->m_packet.getUInt32(PROP_SCORE_OBJNUM, number) == kPacketOk && number == objnum)
            return index;
    }
    return -1;
}

}  // namespace

// ---- QelPacketEditorLink

QelPacketEditorLink::QelPacketEditorLink(QelScoreWindow& window)
    : m_window(window), m_editor(std::make_unique<QelPktEditor>())
{}

QelPacketEditorLink::~QelPacketEditorLink()
{
    if (m_editor) {
        m_editor->setDocument(nullptr);
        m_editor->destroyWindow();
    }
}

bool QelPacketEditorLink::isFront() const
{
    return m_window.isPacketEditorActive();
}

bool QelPacketEditorLink::editorCommand(std::int32_t command)
{
    return m_editor->editorCommand(command);
}

bool QelPacketEditorLink::preTranslateKey(const win::KeyEvent& event)
{
    return m_editor->preTranslate(event);
}

Score_model& QelPacketEditorLink::model()
{
    return m_window.document()->model();
}

void QelPacketEditorLink::noteChange()
{
    if (m_window.document() != nullptr)
        m_window.document()->countChange();
    m_window.updateWindowTitle();
}

// ---- the window's side

QelPktEditor* QelScoreWindow::packetEditor() const
{
    return m_packet_editor ? m_packet_editor->m_editor.get() : nullptr;
}

void QelScoreWindow::showPacketEditor()
{
    if (m_doc == nullptr)
        return;
    if (!m_packet_editor) {
        win::Display* display = dialogThreadDisplay();
        auto link = std::make_unique<QelPacketEditorLink>(*this);
        if (display == nullptr || !link->m_editor->createHidden(*display))
            return;
        QelPktEditor& editor = *link->m_editor;
        editor.m_save_placement = [this](win::Window& window) { savePlacement(window, kPktEditorPlacement); };
        editor.m_owner_key_filter = [this](const win::KeyEvent& event) {
            return m_commands->translateAccelerators(event);
        };
        m_packet_editor = std::move(link);
        m_packet_editor_keys = m_packet_editor.get();
        m_has_packet_editor = true;
        updateWindowTitle();
    }
    QelPktEditor& editor = *m_packet_editor->m_editor;
    if (!editor.m_firstShowDone) {
        QelWindowPlacement placement;
        QelAppPublic* app = QelAppCtl::instance();
        if (app != nullptr && app->storedWindowPlacement(kPktEditorPlacement, placement) &&
            editor.window() != nullptr) {
            const int width = placement.right - placement.left;
            const int height = placement.bottom - placement.top;
            if (width > 0 && height > 0) {
                editor.window()->moveTo(placement.left, placement.top);
                editor.window()->resize(width, height);
            }
        }
        editor.m_firstShowDone = true;
    }
    editor.setDocument(m_packet_editor.get());
    editor.setCaption(packetEditorCaption());
    editor.showNormal();
    if (editor.chooserNeedsRebuild())
        editor.rebuild();
    else
        editor.refreshPackets();
}

bool QelScoreWindow::isPacketEditorActive() const
{
    const QelPktEditor* editor = packetEditor();
    return editor != nullptr && editor->isShown() && editor->keyboardFocus();
}

void QelScoreWindow::refreshPacketEditor()
{
    QelPktEditor* editor = packetEditor();
    if (editor == nullptr || editor->document() == nullptr)
        return;
    if (editor->chooserNeedsRebuild())
        editor->rebuild();
    else
        editor->refreshPackets();
}

void QelScoreWindow::commitPacketEditor()
{
    if (QelPktEditor* editor = packetEditor())
        editor->closePropertyEditor();
}

void QelScoreWindow::releasePacketEditor()
{
    if (!m_packet_editor)
        return;
    QelPktEditor& editor = *m_packet_editor->m_editor;
    editor.closePropertyEditor();
    editor.setDocument(nullptr);
    if (editor.isShown())
        editor.hideEditor();
    m_packet_editor_keys = nullptr;
    m_packet_editor.reset();
    m_has_packet_editor = false;
}

void QelScoreWindow::packetEditorOnSelectionCommand()
{
    if (m_doc == nullptr || m_ui_state == nullptr)
        return;
    commitPacketEditor();
    if (!m_ui_state->selection().singleSelectionKind()) {
        showPacketEditor();
        return;
    }
    const Score_selection object = m_ui_state->selection().singleSelectedObject();
    Score_model& model = m_doc->model();
    std::int32_t index = -1;
    bool header = false;
    const bool tm = object.m_part_tm;
    if (object.m_sel_type == 2) {
        index = indexOfObject(model.headerPackets(), object.m_packet_objnum);
        header = true;
    } else if (object.m_sel_type == 1) {
        const Score_part* part = model.findPart(std::int32_t(object.m_part_id));
        if (part == nullptr)
            return;
        index = indexOfObject(tm ? part->timelineList() : part->packetList(), object.m_packet_objnum);
    } else {
        return;
    }
    if (index < 0)
        return;
    if (!isPacketEditorActive())
        showPacketEditor();
    if (QelPktEditor* editor = packetEditor()) {
        if (header)
            editor->showHeaderPacket(index);
        else
            editor->showPartPacket(std::int32_t(object.m_part_id), index, tm);
    }
}

}
