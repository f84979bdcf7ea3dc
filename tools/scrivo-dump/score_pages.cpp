// scrivo-dump --pages: a score file opened the way the program opens it, its
// first layout that is not a device layout pasted up, its pages dumped.
#include "tools/scrivo-dump/score_dump.h"

#include "core/core_storage.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"

#include <cstdio>
#include <memory>

bool dumpPages(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error)
{
    out.clear();
    useToolDataFolder();
    Score_model model;
    Core_storage context;
    const bool ok = openScoreModel(context, path, model, nullptr);
    warnings = context.warnings();
    if (!ok) {
        error = context.errorText();
        return false;
    }
    const std::int32_t view = ensurePageView(model, warnings);
    if (view < 0) {
        error = u"The score has no layout with pages.";
        return false;
    }
    // Text metrics of the dump surface: the same pages on every machine.
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) {
        error = u"Cannot open /dev/null for the measuring surface.";
        return false;
    }
    {
        Canvas_output_tsk canvas(&resources, sink);
        canvas.setScreenMode(false);
        pasteupModelView(model, static_cast<std::uint32_t>(view), canvas);
        const std::shared_ptr<Score_layout> layout = model.viewShared(static_cast<std::uint32_t>(view));
        const Score_layout_lock held = layout->lock(kLockReadLayoutParams);
        out = "Pages of " + toUtf8(path) + "\n" + dumpLayoutPages(*layout);
        canvas.releaseStyleRefs();
    }
    std::fclose(sink);
    return true;
}
