// The floating panels' packet editor, made on first use over the document,
// and the link that hands it the document and the window's keys.
#include "ui-win32/panels/packet_editor_link.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_selection.h"
#include "score/model/score_model.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/state/ui_state.h"

namespace win = platform::window;

namespace {

// The index of the packet with the object number in the list; -1 for none.
std::int32_t indexOfObject(const Core_packet_list& list, std::uint32_t objnum)
{
    // Counts every node, including packets without an object number, so the result is a position
    // in the whole list. For packets numbered none, 7 and 9, looking for 9 gives 2. The first
    // match wins.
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
    // The link is the editor's document, so it is detached before it goes. The window is destroyed
    // while the editor object still exists; the member is freed after this body.
    if (m_editor) {
        m_editor->setDocument(nullptr);
        m_editor->destroyWindow();
    }
}

bool QelPacketEditorLink::isFront() const
{
    return m_window.panels().isPacketEditorActive();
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
    // Needs a document in the window, unlike noteChange, which checks for one.
    return m_window.document()->model();
}

void QelPacketEditorLink::noteChange()
{
    // Counted first, so the title is updated with the change already in the document.
    if (m_window.document() != nullptr)
        m_window.document()->countChange();
    m_window.updateWindowTitle();
}

QelPktEditor* QelWindowPanels::packetEditor() const
{
    // Null before the first showPacketEditor and after releasePacketEditor. The link keeps
    // ownership.
    return m_packet_editor ? m_packet_editor->m_editor.get() : nullptr;
}

void QelWindowPanels::showPacketEditor()
{
    if (m_window.document() == nullptr)
        return;
    // The link stays local until its window exists. If creation fails the members are untouched,
    // and the next call tries again.
    if (!m_packet_editor) {
        win::Display* display = dialogThreadDisplay();
        auto link = std::make_unique<QelPacketEditorLink>(m_window);
        if (display == nullptr || !link->m_editor->createHidden(*display))
            return;
        QelPktEditor& editor = *link->m_editor;
        // Both callbacks capture this object, so the editor must not outlive the panels. The
        // placement saved here is the one read back on the first show below.
        editor.m_save_placement = [this](win::Window& window) {
            m_window.frame().savePlacement(window, kPktEditorPlacement);
        };
        editor.m_owner_key_filter = [this](const win::KeyEvent& event) {
            return m_window.commands().translateAccelerators(event);
        };
        m_packet_editor = std::move(link);
        // A second, non-owning pointer to the same link; releasePacketEditor clears it before the
        // link is freed.
        m_packet_editor_keys = m_packet_editor.get();
        m_has_packet_editor = true;
        m_window.updateWindowTitle();
    }
    QelPktEditor& editor = *m_packet_editor->m_editor;
    // The stored placement is applied once in an editor's life, so later shows leave the window
    // where the user put it. The flag is set even when nothing was stored, and an editor made anew
    // after a release starts over.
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
    // The editor's document is the link, not the model: it reaches the model and reports changes
    // through it.
    editor.setDocument(m_packet_editor.get());
    editor.setCaption(packetEditorCaption());
    editor.showNormal();
    if (editor.chooserNeedsRebuild())
        editor.rebuild();
    else
        editor.refreshPackets();
}

bool QelWindowPanels::isPacketEditorActive() const
{
    const QelPktEditor* editor = packetEditor();
    // Being shown is not enough: the editor must also hold the keyboard focus. A visible editor
    // behind the score window counts as inactive.
    return editor != nullptr && editor->isShown() && editor->keyboardFocus();
}

void QelWindowPanels::refreshPacketEditor()
{
    QelPktEditor* editor = packetEditor();
    // An editor with no document attached has nothing to list.
    if (editor == nullptr || editor->document() == nullptr)
        return;
    if (editor->chooserNeedsRebuild())
        editor->rebuild();
    else
        editor->refreshPackets();
}

void QelWindowPanels::commitPacketEditor()
{
    if (QelPktEditor* editor = packetEditor())
        editor->closePropertyEditor();
}

void QelWindowPanels::releasePacketEditor()
{
    if (!m_packet_editor)
        return;
    QelPktEditor& editor = *m_packet_editor->m_editor;
    // The property editor is closed while the document is still attached; only then is the
    // document taken away and the window hidden.
    editor.closePropertyEditor();
    editor.setDocument(nullptr);
    if (editor.isShown())
        editor.hideEditor();
    // Cleared before the reset, so it never points at a freed link. The reset runs the link's
    // destructor, which destroys the window.
    m_packet_editor_keys = nullptr;
    m_packet_editor.reset();
    m_has_packet_editor = false;
}

void QelWindowPanels::packetEditorOnSelectionCommand()
{
    if (m_window.document() == nullptr)
        return;
    commitPacketEditor();
    // Without exactly one selected object the editor just opens, with no packet picked out.
    if (!m_window.uiState().selection().singleSelectionKind()) {
        showPacketEditor();
        return;
    }
    // A copy, so the values used after showPacketEditor are those of the selection as it was here.
    const Score_selection object = m_window.uiState().selection().singleSelectedObject();
    Score_model& model = m_window.document()->model();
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
        // The same flag picks the list here and goes to showPartPacket below, so the index is used
        // on the list it was counted in.
        index = indexOfObject(tm ? part->timelineList() : part->packetList(), object.m_packet_objnum);
    } else {
        return;
    }
    // An object whose packet is not found neither opens the editor nor moves it to another packet.
    if (index < 0)
        return;
    // An editor that already has the focus is not shown or refreshed again; it only moves to the
    // packet.
    if (!isPacketEditorActive())
        showPacketEditor();
    // Asked again because showPacketEditor returns without an editor when its window could not be
    // made.
    if (QelPktEditor* editor = packetEditor()) {
        if (header)
            editor->showHeaderPacket(index);
        else
            editor->showPartPacket(std::int32_t(object.m_part_id), index, tm);
    }
}

void QelWindowPanels::applyPacketEditorCaption()
{
    // With no editor yet there is nothing to do: showPacketEditor sets the caption each time it
    // opens one.
    if (QelPktEditor* editor = packetEditor())
        editor->setCaption(m_packet_editor_caption);
}
