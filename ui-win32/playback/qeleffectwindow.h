#pragma once
// The effect windows of built-in insert effects: one floating panel per
// (document id, track reference, insert slot), listed process-wide under one
// lock, titled with the effect's display name and holding its panel with
// the square background. Opened and closed on the score window's thread;
// the list may be read from any thread.

#include <cstdint>
#include <mutex>

class QelPanelView;
class QelScoreWindow;
class Score_model;

struct QelEffectWindow {
    std::int32_t m_document_id = 0;
    std::uint32_t m_track_ref = 0;
    std::int32_t m_plugin_slot = 0;
    QelScoreWindow* m_owner = nullptr;
    QelPanelView* m_panel = nullptr;
};

// The one lock over the effect windows' and the plug-in editors' lists.
std::mutex& editorWindowsLock();

// Whether the slot holds a built-in effect with a panel (kinds 3 to 7).
bool isBuiltinEffectSlot(Score_model& document, std::uint32_t track, std::int32_t slot);
// The slot's window raised when it is open, else a new one; null when the
// slot holds no such effect or the window cannot open.
QelPanelView* openEffectWindow(QelScoreWindow& window, std::uint32_t track, std::int32_t slot);
// The open window of the slot; null when none.
QelPanelView* findEffectWindow(std::int32_t documentId, std::uint32_t track, std::int32_t slot);
// The plug-in editors of the slot or document close with them.
void closeEffectWindowsOfSlot(std::int32_t documentId, std::uint32_t track, std::int32_t slot);
void closeEffectWindowsOfDocument(std::int32_t documentId);
// A closed panel leaves the list (the score window calls it for every
// panel it closes).
void unlistEffectWindow(const QelPanelView* panel);
