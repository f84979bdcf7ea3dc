/*
 * Opens a score file into a model and lays out its views, either on a caller's canvas or on a
 * temporary surface used for measuring. Opening loads the file, restores the stored maps, updates
 * the score, builds the views and then restores their stored layouts where the maps were kept. The
 * paste-up functions all go through pasteupModelView, which holds the view's lock while it works.
 * The remaining functions find a view that is not a device layout, adding a default layout control
 * when the score yields none.
 */
#include "score/model/score_model_open.h"

#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/check/score_open.h"
#include "score/document/score_layout_defaults.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"

#include <cstdio>
#include <memory>
#include <string>

bool openScoreModel(Core_storage& context, const std::filesystem::path& path, Score_model& model, Canvas_output* canvas,
                    Score_model_open_result* result, const Score_open_progress& progress)
{
    const auto announce = [&progress](Score_open_step step) {
        if (progress)
            progress(step);
    };
    if (!loadScoreFile(context, path, model))
        return false;
    announce(Score_open_step::unpacking_score);
    // The maps are restored before the update because updateAfterLoad takes the outcome as input.
    // Its own result, kept, then decides whether stored layouts may be used.
    const bool unpickled = model.unpickleScoreMaps();
    std::vector<ustring> messages;
    announce(Score_open_step::updating_score);
    const bool kept = updateAfterLoad(model, unpickled, messages);
    for (ustring& message : messages)
        context.addWarning(std::move(message));
    announce(Score_open_step::making_layouts);
    model.rebuildLayouts();
    // Sized after rebuildLayouts, which settles the number of views; unpickleLayoutView needs
    // those views to exist, as it addresses them by index.
    std::vector<bool> from_pickle(model.viewCount(), false);
    announce(Score_open_step::unpacking_layouts);
    if (kept) {
        // A restored view without systems counts as not restored, so it keeps its rebuild flag and
        // is laid out from the start. When kept is false, that holds for all views.
        for (std::uint32_t i = 0; i < model.viewCount(); ++i)
            from_pickle[i] = model.unpickleLayoutView(i) && !model.layoutAt(i)->m_systems.empty();
    }
    if (canvas != nullptr)
        announce(Score_open_step::creating_systems);
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        // A view from its pickle is laid out already; only its dirty systems wait.
        if (from_pickle[i])
            model.layoutAt(i)->setRebuildFlag(false);
        // Without a canvas nothing is laid out here, and views not restored stay flagged for a
        // later paste-up.
        if (canvas != nullptr)
            pasteupModelView(model, i, *canvas);
    }
    if (result != nullptr) {
        // Filled after the loop above, which still reads from_pickle; the move empties it for
        // good.
        result->m_maps_from_pickle = kept;
        result->m_views_from_pickle = std::move(from_pickle);
    }
    return true;
}

bool pasteupModelView(Score_model& model, std::uint32_t view_index, Canvas_output& canvas)
{
    // The shared pointer keeps the view whole if the model drops it meanwhile. It is declared
    // before the lock, so the lock is released first.
    const std::shared_ptr<Score_layout> view = model.viewShared(view_index);
    if (view == nullptr)
        return false;
    const Score_layout_lock held = view->lock(kLockPasteupSystemLoop);
    const bool ran = runPasteup(model, *view, canvas, false, false);
    // The call stands left of the || so that staves are fitted even when runPasteup reported true;
    // the other way round it would be skipped.
    return fitStavesToPages(model, *view, canvas, false) || ran;
}

bool pasteupViewOnDumpSurface(Score_model& model, std::uint32_t view_index, ustring& error,
                              const Score_view_visit& then)
{
    // Held for the whole function, so the view passed to the callback stays valid even if the
    // callback rebuilds the model's views.
    const std::shared_ptr<Score_layout> view = model.viewShared(view_index);
    if (view == nullptr) {
        error = u"The score has no layout view " + utf8StringToWide(std::to_string(view_index)) + u".";
        return false;
    }
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) {
        error = u"Cannot open /dev/null for the measuring surface.";
        return false;
    }
    {
        // The inner block ends the surface before its sink is closed and before the resources it
        // points to go away. The callback must not keep a reference to the surface.
        Canvas_output_tsk surface(&resources, sink);
        surface.setScreenMode(false);
        pasteupModelView(model, view_index, surface);
        if (then)
            then(surface, *view);
        surface.releaseStyleRefs();
    }
    std::fclose(sink);
    return true;
}

bool pasteupViewForPrint(Score_model& model, std::uint32_t view_index, ustring& error, const Score_view_visit& then)
{
    const std::shared_ptr<Score_layout> view = model.viewShared(view_index);
    if (view == nullptr) {
        error = u"The score has no layout view " + utf8StringToWide(std::to_string(view_index)) + u".";
        return false;
    }
    Canvas_resources resources;
    {
        // One pixel, drawn nowhere: only its text measuring is used.
        Canvas_skia_win surface(&resources, nullptr, Canvas_device_rect{}, 1.0f);
        surface.setScreenMode(false);
        pasteupModelView(model, view_index, surface);
        if (then)
            then(surface, *view);
        surface.releaseStyleRefs();
    }
    // True means the view existed and the callback, if given, was run; whether the paste-up
    // changed anything is not reported.
    return true;
}

std::vector<std::uint32_t> pasteupDirtyViews(Score_model& model, Canvas_output& canvas)
{
    std::vector<std::uint32_t> pasted;
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        const Score_layout* view = model.layoutAt(i);
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        // A view is skipped only if it has pages, has systems and none is dirty. One with clean
        // systems but cleared pages is pasted up again.
        if (!view->m_pages.empty() && !view->m_systems.empty() && !view->dirtySystemRange(first, last))
            continue;
        if (pasteupModelView(model, i, canvas))
            pasted.push_back(i);
    }
    return pasted;
}

std::int32_t firstPageView(const Score_model& model)
{
    for (std::uint32_t i = 0; i < model.viewCount(); ++i) {
        const Score_layout* view = model.layoutAt(i);
        if (view != nullptr && !view->isDeviceLayout())
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t ensurePageView(Score_model& model, std::vector<ustring>& warnings)
{
    // Existing views are used as they are; building happens only when there are none.
    if (model.viewCount() == 0)
        model.rebuildViewsToFirstPageView();
    std::int32_t view = firstPageView(model);
    if (view >= 0)
        return view;
    Core_packet control(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(control, static_cast<std::uint32_t>(model.partCount()), true, false);
    // This changes the model's own header, not a copy. The control goes last, so the controls
    // already there keep their indexes. The rebuild that follows replaces the views, and raw
    // pointers taken from layoutAt() before it must not be used afterwards.
    model.headerPackets().pushBack(control);
    model.rebuildViewsToFirstPageView();
    view = firstPageView(model);
    if (view >= 0)
        warnings.push_back(u"The file has no layout: its pages are those of a default full score.");
    return view;
}
