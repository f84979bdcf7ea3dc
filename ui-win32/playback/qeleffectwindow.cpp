// The process-wide list of effect windows.

#include "ui-win32/playback/qeleffectwindow.h"

#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "ui-guis/console/ui_effect_panels.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/qelvstwindow.h"
#include "ui-win32/window/qelscorewindow.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Keeps the process-wide list that ties a document, track and insert slot to the panel showing
// that effect. Opening looks the slot up first and adds an entry only once its panel exists;
// closing takes entries out under the lock and closes their panels after releasing it. A panel
// that closes by another route is dropped through unlistEffectWindow. The list is handed out
// unguarded, so a caller must hold editorWindowsLock for as long as it uses the reference.
std::vector<QelEffectWindow>& openList()
{
    static std::vector<QelEffectWindow> list;
    return list;
}

// The entries that match, taken out of the list; closed without the lock.
template <class Match>
void closeMatching(Match match)
{
    // Matches are copied out because closing a panel leads back to unlistEffectWindow, which takes
    // the same mutex. It is not recursive, so closePanel under the lock would deadlock. That later
    // call finds the entry already gone and changes nothing.
    std::vector<QelEffectWindow> closing;
    {
        const std::lock_guard<std::mutex> hold(editorWindowsLock());
        auto& list = openList();
        for (auto it = list.begin(); it != list.end();) {
            if (match(*it)) {
                closing.push_back(*it);
                // The copy has to be made before this, and erase already returns the following
                // entry, so the iterator advances only in the other branch.
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const QelEffectWindow& entry : closing)
        if (entry.m_owner)
            entry.m_owner->panels().closePanel(entry.m_panel);
}

}  // namespace

std::mutex& editorWindowsLock()
{
    static std::mutex lock;
    return lock;
}

bool isBuiltinEffectSlot(Score_model& document, std::uint32_t track, std::int32_t slot)
{
    Score_effect_settings effect;
    // The sign is tested before the cast: slot -1 would otherwise be looked up as 4294967295.
    return slot >= 0 && getPluginSetting(document, track, std::uint32_t(slot), effect) && hasEffectPanel(effect.kind());
}

QelPanelView* findEffectWindow(std::int32_t documentId, std::uint32_t track, std::int32_t slot)
{
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    for (const QelEffectWindow& entry : openList())
        if (entry.m_document_id == documentId && entry.m_track_ref == track && entry.m_plugin_slot == slot)
            return entry.m_panel;
    return nullptr;
}

QelPanelView* openEffectWindow(QelScoreWindow& window, std::uint32_t track, std::int32_t slot)
{
    if (window.document() == nullptr || slot < 0)
        return nullptr;
    Score_model& document = window.document()->model();
    const std::int32_t documentId = document.documentId();
    // Asking twice for the same slot raises and returns the first panel, so a slot does not gain a
    // second entry.
    if (QelPanelView* open = findEffectWindow(documentId, track, slot)) {
        if (open->window())
            open->window()->raise();
        return open;
    }
    Score_effect_settings effect;
    if (!getPluginSetting(document, track, std::uint32_t(slot), effect))
        return nullptr;
    auto panel = makeEffectPanel(effect.kind(), {documentId, std::int32_t(track), slot}, &document, true);
    if (!panel)
        return nullptr;
    QelPanelView* view = window.panels().openPanel(std::move(panel), false, false, true);
    if (view == nullptr)
        return nullptr;
    // Taken only now, since findEffectWindow above locks the same mutex itself and the panel is
    // best built without holding up readers of the list.
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    openList().push_back({documentId, track, slot, &window, view});
    return view;
}

void closeEffectWindowsOfSlot(std::int32_t documentId, std::uint32_t track, std::int32_t slot)
{
    // Runs before closeMatching and with no lock held, as the plug-in editors' list is under the
    // same mutex.
    closeEditorsOfSlot({documentId, std::int32_t(track), slot});
    closeMatching([&](const QelEffectWindow& entry) {
        return entry.m_document_id == documentId && entry.m_track_ref == track && entry.m_plugin_slot == slot;
    });
}

void closeEffectWindowsOfDocument(std::int32_t documentId)
{
    closeEditorsOfDocument(documentId);
    closeMatching([&](const QelEffectWindow& entry) { return entry.m_document_id == documentId; });
}

void unlistEffectWindow(const QelPanelView* panel)
{
    const std::lock_guard<std::mutex> hold(editorWindowsLock());
    auto& list = openList();
    // Only addresses are compared and the panel is not read, so a panel already being torn down
    // may be passed. One that isn't listed leaves the list as it is.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const QelEffectWindow& entry) { return entry.m_panel == panel; }),
        list.end());
}
