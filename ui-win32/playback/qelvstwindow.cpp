/*
 * Opens, idles and closes the native editor of a plug-in slot, one window per key. openVstEditor
 * builds a hidden window, hands its id to the plug-in, sizes it to the rectangle it gets back and
 * lists it last; from then on the timer drives idleEditor. The process-wide list holds plain
 * pointers under editorWindowsLock, and a window leaves it before it is destroyed. Plug-in calls
 * work on a copy of the host's record, fetched again for a tick or a close. Every close after the
 * window is made ends in closeWindow, which deletes the object.
 */
#include "ui-win32/playback/qelvstwindow.h"

#include "platform/plugins/vst_abi.h"
#include "playback/plugs/ply_vst_host.h"
#include "playback/plugs/ply_vst_instance.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/window/qelscorewindow.h"

#include <algorithm>
#include <cstring>

namespace win = platform::window;
namespace vst = platform::vst;

namespace {

constexpr std::uint32_t kMsgCloseEditor = 0x0010;
constexpr std::uint32_t kKeyEscape = 0xff1b;
// Where an editor that names no place of its own opens.
constexpr int kDefaultOffset = 30;
// The name's buffer, and how much of it is used.
constexpr std::size_t kNameBuffer = 256;
constexpr std::size_t kNameBytes = 32;

// Callers hold editorWindowsLock for as long as they use the reference. The pointers own nothing:
// each object deletes itself in closeWindow.
std::vector<QelVSTWindow*>& vstEditorList()
{
    static std::vector<QelVSTWindow*> list;
    return list;
}

// Erasing a window that is not listed does nothing, so this also serves an editor that failed to
// open and one closeEditorsMatching has already taken out.
void unlistVstEditor(const QelVSTWindow* window)
{
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    std::erase(vstEditorList(), window);
}

// The key's instance as the host keeps it now; an empty record without one.
Ply_vst_instance editorInstanceOf(const QelEditorKey& key)
{
    Ply_vst_host* host = getVstHost();
    return host != nullptr ? host->findInstance(key.document, key.track, key.slot) : Ply_vst_instance{};
}

// One editor call on a copy of the instance; a failure marks the host's own
// record too.
std::intptr_t callEditor(Ply_vst_instance& instance, const QelEditorKey& key, std::int32_t opcode, void* pointer)
{
    const std::intptr_t answer = callPlugin(instance, opcode, 0, 0, pointer, 0.0f);
    // The copy carries the failure back to the caller, which tests m_failed before its next call;
    // the host's record carries it to later look-ups.
    if (instance.m_failed)
        if (Ply_vst_host* host = getVstHost())
            host->markInstanceFailed(key.document, key.track, key.slot);
    return answer;
}

// Works in two passes: matches are taken off the list under the lock, then closed after it is
// released. closeWindow takes the same non-recursive mutex through unlistVstEditor, so closing
// inside the first pass would deadlock.
template <class Match>
void closeEditorsMatching(Match match)
{
    std::vector<QelVSTWindow*> closing;
    {
        const std::lock_guard<std::mutex> hold(editorWindowsLock());
        auto& list = vstEditorList();
        for (auto it = list.begin(); it != list.end();) {
            if (match((*it)->key())) {
                closing.push_back(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (QelVSTWindow* window : closing)
        window->closeWindow();
}

}  // namespace

win::Rect vstEditorWindowRect(const vst::EditorRect& editor, const QelEditorFrame& frame)
{
    int left = editor.left;
    int top = editor.top;
    int right = editor.right + 2 * frame.dialog_frame_width;
    int bottom = editor.bottom + frame.caption_height + 2 * frame.dialog_frame_height;
    // Only a corner with both values 0 is moved. An editor of 0, 0, 400, 300 with no frame becomes
    // 30, 30, 430, 330, so the result is at 30, 30 and still 400 by 300; one at 0, 10 stays there.
    if (left == 0 && top == 0) {
        left += kDefaultOffset;
        top += kDefaultOffset;
        right += kDefaultOffset;
        bottom += kDefaultOffset;
    }
    return {left, top, right - left, bottom - top};
}

void QelVSTWindow::idleEditor()
{
    // Looked up on each tick, since the slot may have lost its plug-in or been marked as failed
    // since the last one.
    Ply_vst_instance instance = editorInstanceOf(m_key);
    if (!instance.isLive() || instance.m_failed)
        return;
    for (int i = 0; i < kIdleCalls; ++i)
        if (callEditor(instance, m_key, vst::effEditIdle, nullptr) == 0 || instance.m_failed)
            break;
}

void QelVSTWindow::onTimer(win::Window&, std::uint32_t timerId)
{
    // The timer already runs while openVstEditor is still at work, so ticks before effEditOpen has
    // succeeded are ignored.
    if (timerId == kIdleTimer && m_editor_open)
        idleEditor();
}

void QelVSTWindow::onKey(win::Window& window, const win::KeyEvent& event)
{
    // Posted so that the close happens in onMessage, after this handler has returned; closing here
    // would destroy the window that is still delivering the key.
    if (event.down && event.keysym == kKeyEscape)
        window.display().messagePort()->post(window.id(), {kMsgCloseEditor, 0, 0});
}

void QelVSTWindow::onCloseRequest(win::Window&)
{
    closeWindow();
}

void QelVSTWindow::onMessage(win::Window&, const win::Message& message)
{
    if (message.number == kMsgCloseEditor)
        closeWindow();
}

// The object is gone when this returns, so callers touch neither it nor its window afterwards.
// m_closing turns a nested call, such as one made while the plug-in handles effEditClose, into a
// no-op.
void QelVSTWindow::closeWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    unlistVstEditor(this);
    if (m_window)
        m_window->killTimer(kIdleTimer);
    if (m_editor_open) {
        // Cleared before the plug-in is called, so that no tick idles an editor that is closing.
        m_editor_open = false;
        Ply_vst_instance instance = editorInstanceOf(m_key);
        if (instance.isLive() && !instance.m_failed)
            callEditor(instance, m_key, vst::effEditClose, nullptr);
    }
    m_window.reset();
    delete this;
}

QelVSTWindow* findVstEditor(const QelEditorKey& key)
{
    // The lock ends with the return, so the pointer is good only until that window closes.
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    for (QelVSTWindow* window : vstEditorList())
        if (window->key() == key)
            return window;
    return nullptr;
}

std::vector<QelVSTWindow*> openVstEditors()
{
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    return vstEditorList();
}

bool isVstInstance(const QelEditorKey& key)
{
    return editorInstanceOf(key).isLive();
}

QelVSTWindow* openVstEditor(win::Window* owner, const QelEditorKey& key)
{
    if (QelVSTWindow* open = findVstEditor(key))
        return open;
    win::Display* display = owner != nullptr ? &owner->display() : dialogThreadDisplay();
    if (display == nullptr)
        return nullptr;
    auto* editor = new QelVSTWindow(key);
    win::WindowOptions options;
    options.kind = owner != nullptr ? win::WindowKind::transient : win::WindowKind::normal;
    options.parent = owner;
    options.visible = false;
    editor->m_window = display->createWindow(options, editor);
    // Without a window there is no timer, list entry or editor to undo, so a plain delete is
    // enough here; later failures go through closeWindow.
    if (!editor->m_window) {
        delete editor;
        return nullptr;
    }
    editor->m_window->setTimer(QelVSTWindow::kIdleTimer, QelVSTWindow::kIdleTimerMs);

    Ply_vst_instance instance = editorInstanceOf(key);
    if (!instance.isLive() || instance.m_failed) {
        editor->closeWindow();
        return nullptr;
    }
    callEditor(instance, key, vst::effEditOpen, reinterpret_cast<void*>(std::intptr_t(editor->m_window->id())));
    // m_editor_open is still false, so closeWindow sends no effEditClose to a plug-in whose open
    // failed.
    if (instance.m_failed) {
        editor->closeWindow();
        return nullptr;
    }
    // Open from here on: a failure below closes the editor again before the
    // window goes, so the plug-in never draws into a window that is gone.
    editor->m_editor_open = true;

    char name[kNameBuffer] = {};
    if (instance.isLive())
        callEditor(instance, key, vst::effGetEffectName, name);
    ustring title;
    utf8ToWideTolerant(std::string_view(name, strnlen(name, kNameBytes)), title);
    editor->m_window->setTitle(toUtf8(formatWideString(u"VST %s - %s", title.c_str(), productTitle().c_str())));

    vst::EditorRect* rect = nullptr;
    callEditor(instance, key, vst::effEditGetRect, &rect);
    if (rect == nullptr || instance.m_failed) {
        editor->closeWindow();
        return nullptr;
    }
    // The plug-in only hands over a pointer to its own rectangle, so the values are copied before
    // anything else runs.
    const vst::EditorRect copy = *rect;
    // On X the window manager draws the frame: the area is the editor's.
    const win::Rect frame = vstEditorWindowRect(copy, QelEditorFrame{});
    if (frame.width <= 0 || frame.height <= 0) {
        editor->closeWindow();
        return nullptr;
    }
    editor->m_window->moveTo(frame.x, frame.y);
    editor->m_window->resize(frame.width, frame.height);
    // Equal lower and upper limits keep the user from resizing the window.
    editor->m_window->setSizeLimits({frame.width, frame.height}, {frame.width, frame.height});
    editor->m_window->show();

    editor->idleEditor();
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    vstEditorList().push_back(editor);
    return editor;
}

void showEffectWindow(QelVSTWindow& window)
{
    if (win::Window* frame = window.window()) {
        frame->show();
        frame->raise();
        frame->focus();
    }
}

void closeEditorsOfSlot(const QelEditorKey& key)
{
    closeEditorsMatching([&](const QelEditorKey& other) { return other == key; });
}

void closeEditorsOfDocument(std::int32_t documentId)
{
    closeEditorsMatching([&](const QelEditorKey& other) { return other.document == documentId; });
}

void vstEditorsResizeRequest()
{
    // Every editor keeps the size it opened at, whatever it asks for now.
}
