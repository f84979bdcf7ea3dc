#pragma once
// Opening a score into a model, and the paste-up of the model's views.
// Interface thread only (the thread that owns the model).

#include "core/core_storage.h"
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class Canvas_output;
class Score_layout;
class Score_model;

// What an open took from the file's pickles.
struct Score_model_open_result {
    bool m_maps_from_pickle = false;
    // One per view: its pages and systems came from its layout pickle.
    std::vector<bool> m_views_from_pickle;
};

// The steps of an open after the file is read, announced as each begins.
enum class Score_open_step : std::uint8_t {
    unpacking_score,  // the score pickle
    updating_score,  // the check after loading
    making_layouts,  // the layout views
    unpacking_layouts,  // the layout pickles
    creating_systems  // the paste-up (only with a canvas)
};
using Score_open_progress = std::function<void(Score_open_step)>;

// Reads the file into a new model and settles it, in this order: the score
// pickle, the check after loading (which keeps the pickled maps only when it
// kept every item number), the layout views, the layout pickles (only beside
// kept maps: laid-out objects name item numbers too), then, with a canvas,
// the paste-up of every view that is still empty or dirty. A pickle that
// does not fit is passed over and everything it would have given is built
// from the packets. False, with the reader's error in the context, when the
// file cannot be read; the check's messages join the context's warnings.
bool openScoreModel(Core_storage& context, const std::filesystem::path& path, Score_model& model, Canvas_output* canvas,
                    Score_model_open_result* result = nullptr, const Score_open_progress& progress = nullptr);

// Lays the view out again when it has no systems, asks for a rebuild or has
// a dirty system; false when it needed nothing or the index names no view.
// The one place the model calls the paste-up driver, holding the view's
// lock throughout.
bool pasteupModelView(Score_model& model, std::uint32_t view_index, Canvas_output& canvas);

// What runs on the measuring surface once the view is laid out: drawing
// the view there, or reading it (taking the view's lock as it needs).
using Score_view_visit = std::function<void(Canvas_output& surface, Score_layout& view)>;

// pasteupModelView on a text-dump surface that writes to /dev/null: its
// fixed text metrics give the same pages on every machine, which is what
// the tests and the pickled demo measure with. `then`, when given,
// runs on the same surface before it goes. False, with `error` set, when
// the index names no view or /dev/null cannot be opened.
bool pasteupViewOnDumpSurface(Score_model& model, std::uint32_t view_index, ustring& error,
                              const Score_view_visit& then = nullptr);

// pasteupModelView on a measuring surface with the fonts' own text metrics,
// in print mode (no snapping to pixels): the pages that PDF export and
// printing put on paper, with titles and names measured as they are drawn.
bool pasteupViewForPrint(Score_model& model, std::uint32_t view_index, ustring& error,
                         const Score_view_visit& then = nullptr);

// After a delta's layout work: lays out again every view that has no pages
// or systems or has a dirty system. The indices of the views whose rebuild
// ran, in order.
std::vector<std::uint32_t> pasteupDirtyViews(Score_model& model, Canvas_output& canvas);

// The index of the first view that is not a device layout (the one printed
// and exported); -1 when every view is one, or there is none.
std::int32_t firstPageView(const Score_model& model);
// firstPageView, after giving a score without one the full-score layout a
// new score gets (with the warning that says so). A model without views gets
// those up to its first page view, without the window's parts control and
// handwriting layouts.
std::int32_t ensurePageView(Score_model& model, std::vector<ustring>& warnings);
