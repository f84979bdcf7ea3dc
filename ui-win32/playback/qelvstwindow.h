#pragma once
// The editor windows of plug-in slots: one window per (document id, track
// reference, slot) that the plug-in draws its own editor into, listed
// process-wide beside the effect windows and under the same lock. A window
// opens on the thread of the score window that asks, idles its editor every
// 50 ms, closes on Escape, and never changes its size after opening.

#include "platform/window/window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::vst {
struct EditorRect;
}

struct QelEditorKey {
    std::int32_t document = 0;
    std::int32_t track = 0;
    std::int32_t slot = 0;
    bool operator==(const QelEditorKey&) const = default;
};

// The frame a window adds around the editor's area (0 on X, where the
// window manager draws it).
struct QelEditorFrame {
    int dialog_frame_width = 0;
    int dialog_frame_height = 0;
    int caption_height = 0;
};
// The outer rectangle for the editor's: at its left and top (30 pixels in
// from both when they are 0), grown by the frame.
platform::window::Rect vstEditorWindowRect(const platform::vst::EditorRect& editor, const QelEditorFrame& frame);

class QelVSTWindow final : public platform::window::WindowListener {
public:
    static constexpr std::uint32_t kIdleTimer = 1;
    static constexpr std::uint32_t kIdleTimerMs = 50;
    // Editor idle calls per tick at most.
    static constexpr int kIdleCalls = 50;

    const QelEditorKey& key() const { return m_key; }
    bool editorOpen() const { return m_editor_open; }
    platform::window::Window* window() const { return m_window.get(); }
    // Out of the list, timer stopped, the editor closed when it was open;
    // then the window goes and the object deletes itself.
    void closeWindow();

    void onTimer(platform::window::Window& window, std::uint32_t timerId) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onCloseRequest(platform::window::Window& window) override;
    void onMessage(platform::window::Window& window, const platform::window::Message& message) override;

private:
    friend QelVSTWindow* openVstEditor(platform::window::Window* owner, const QelEditorKey& key);
    explicit QelVSTWindow(const QelEditorKey& key) : m_key(key) {}
    ~QelVSTWindow() override = default;
    // Editor idle until it answers 0 or fails, at most kIdleCalls times.
    void idleEditor();

    QelEditorKey m_key;
    std::unique_ptr<platform::window::Window> m_window;
    bool m_editor_open = false;
    bool m_closing = false;
};

// Score window threads. The key's open window, else a new one over owner
// (the thread's display without one); null when the slot has no live
// plug-in, its editor does not open, or it gives no rectangle.
QelVSTWindow* openVstEditor(platform::window::Window* owner, const QelEditorKey& key);
// The plug-in host holds a live instance for the key.
bool isVstInstance(const QelEditorKey& key);
// Shows the window and gives it the keyboard.
void showEffectWindow(QelVSTWindow& window);
void closeEditorsOfSlot(const QelEditorKey& key);
void closeEditorsOfDocument(std::int32_t documentId);
// The host asked for an editor's new size: every editor keeps its size.
void vstEditorsResizeRequest();
// Any thread: the key's open editor window, or null.
QelVSTWindow* findVstEditor(const QelEditorKey& key);
std::vector<QelVSTWindow*> openVstEditors();
