// scrivo-dump --pages: a score file opened the way the program opens it, its
// first layout that is not a device layout pasted up, its pages dumped.
#include "tools/scrivo-dump/score_dump.h"

#include "core/core_storage.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/check/score_open.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/document/score_layout_defaults.h"
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pages_dump.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "text/text_convert.h"

#include <cstdio>
#include <memory>

namespace {

// The layout of the index set up from the document, or null for a device
// layout. A part layout's part comes from the model's views; here it shows
// as the score.
std::unique_ptr<Score_layout> setUpLayout(Score_document& document, std::uint32_t index)
{
    auto layout = std::make_unique<Score_layout>();
    layout->m_layout_index = index;
    layout->setupFromDocument(document, false, false);
    if (layout->isDeviceLayout())
        return nullptr;
    layout->m_cuts_map = document.metapart().maps().cuts_map;
    return layout;
}

}  // namespace

bool dumpPages(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error)
{
    out.clear();
    useToolDataFolder();
    Core_storage context;
    Score_document document;
    const bool ok = openScoreFile(context, path, document);
    warnings = context.warnings();
    if (!ok) {
        error = context.errorText();
        return false;
    }
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    std::unique_ptr<Score_layout> layout;
    for (std::size_t i = 0; i < lists.m_layouts.size() && !layout; ++i)
        layout = setUpLayout(document, static_cast<std::uint32_t>(i));
    if (!layout) {
        // Without a layout of its own the file shows as the full score a new
        // one would get.
        Core_packet control(PACKET_LAYOUT_CONTROL);
        setDefaultLayoutProperties(control, static_cast<std::uint32_t>(document.partCount()), true, false);
        document.headerPackets().pushBack(control);
        layout = setUpLayout(document, static_cast<std::uint32_t>(lists.m_layouts.size()));
        warnings.push_back(u"The file has no layout: its pages are those of a default full score.");
    }
    if (!layout) {
        error = u"The file has no layout to paste up.";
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
        runPasteup(document, *layout, canvas, false, false);
        const Score_layout_lock held = layout->lock(kLockReadLayoutParams);
        out = "Pages of " + toUtf8(path) + "\n" + dumpLayoutPages(*layout);
        canvas.releaseStyleRefs();
    }
    std::fclose(sink);
    return true;
}
