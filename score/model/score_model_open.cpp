#include "score/model/score_model_open.h"

#include "score/check/score_open.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_system.h"
#include "score/queries/score_marker_queries.h"
#include "score/storage/score_storage.h"

#include <algorithm>
#include <memory>

namespace {

// Page units: the room of a continuous strip's system.
constexpr float kContinuousWidth = 4000.0f;

bool needsPasteup(const Score_layout& view)
{
    return view.m_systems.empty() || view.m_rebuild_requested != 0 ||
           std::any_of(view.m_systems.begin(), view.m_systems.end(),
                       [](const Score_system& system) { return system.m_is_dirty; });
}

float systemWidth(const Score_layout& view)
{
    if (view.isContinuous())
        return kContinuousWidth;
    return view.m_page_width - (view.m_left_margin + view.m_right_margin);
}

}  // namespace

bool openScoreModel(Core_storage& context, const ustring& path, Score_model& model, Canvas_output* canvas,
                    Score_model_open_result* result)
{
    if (!loadScoreFile(context, path, model))
        return false;
    const bool unpickled = model.unpickleScoreMaps();
    std::vector<ustring> messages;
    const bool kept = updateAfterLoad(model, unpickled, messages);
    for (ustring& message : messages)
        context.addWarning(std::move(message));
    model.rebuildLayouts();
    std::vector<bool> from_pickle(model.viewCount(), false);
    if (kept) {
        for (std::uint32_t i = 0; i < model.viewCount(); ++i)
            from_pickle[i] = model.unpickleLayout(i) && !model.layoutAt(i)->m_systems.empty();
    }
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        // A view from its pickle is laid out already; only its dirty systems wait.
        if (from_pickle[i])
            model.layoutAt(i)->setRebuildFlag(false);
        if (canvas != nullptr)
            pasteupModelView(model, i, *canvas);
    }
    if (result != nullptr) {
        result->m_maps_from_pickle = kept;
        result->m_views_from_pickle = std::move(from_pickle);
    }
    return true;
}

bool pasteupModelView(Score_model& model, std::uint32_t view_index, Canvas_output& canvas)
{
    const std::shared_ptr<Score_layout> view = model.viewShared(view_index);
    if (view == nullptr)
        return false;
    const Score_layout_lock held = view->lock(kLockPasteupSystemLoop);
    if (!needsPasteup(*view))
        return false;
    Score_meta_lists meta;
    meta.readMetaPacketLists(model);
    std::vector<Score_system> systems;
    std::uint32_t marker = model.metapart().firstMarker();
    while (marker != 0) {
        Score_pasteup_params params;
        params.startAt(marker);
        params.setWidth(systemWidth(*view));
        params.setStrip(view->isContinuous());
        params.setFirstSystem(systems.empty());
        Score_system system;
        pasteupSystem(params, model, canvas, *view, system, meta, static_cast<std::uint32_t>(systems.size()));
        // Markers rise; a system that took nothing ends the run.
        if (params.m_last_marker < marker)
            break;
        systems.push_back(std::move(system));
        marker = findNextMarker(model.metapart(), params.m_last_marker);
    }
    view->m_pages.clear();
    view->m_systems = std::move(systems);
    view->setRebuildFlag(false);
    return true;
}
