// scrivo-dump --pages: a score file opened (or a foreign file imported) the way
// the program does it, its first layout that is not a device layout pasted
// up, its pages dumped.
#include "tools/scrivo-dump/score_dump.h"

#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"

bool dumpPages(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error)
{
    out.clear();
    useToolDataFolder();
    Score_model model;
    if (!openForDump(path, model, warnings, error))
        return false;
    const std::int32_t view = ensurePageView(model, warnings);
    if (view < 0) {
        error = u"The score has no layout with pages.";
        return false;
    }
    // The pages the PDF export writes: text measured in the fonts drawn.
    const bool laid_out = pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                              [&out, &path](Canvas_output&, Score_layout& layout) {
                                                  const Score_layout_lock held = layout.lock(kLockReadLayoutParams);
                                                  out = "Pages of " + toUtf8(path) + "\n" + dumpLayoutPages(layout);
                                              });
    if (!laid_out)
        return false;
    return true;
}
