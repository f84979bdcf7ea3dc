// Renderings posted to the playback dispatcher.
#include "ui/actions/ui_action_render.h"

#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_transport.h"
#include "ui/state/ui_state.h"

namespace {

// The end action of an offline render.
constexpr std::int32_t kEndOfRender = 3;
// The MIDI export's settings: its own, and not in real time.
constexpr std::int32_t kMidiExportSetting = 1;
constexpr std::int32_t kNotRealTime = 2;
// The output value that records the master.
constexpr std::int32_t kMasterOutput = 100;

// Modes 1 and 3 give false, so those renderings skip the revision bumps, the standard drum map and
// the export routing in renderPlayback.
bool isFileRendering(std::int32_t mode)
{
    return mode == 2 || mode == 4 || mode == 5;
}

}  // namespace

// The order matters: running playback is stopped, the play options are reset and set anew, the
// score is compiled, the mutings are applied, and only then is the render requested.
void renderPlayback(Score_model& document, Score_layout* layout, UI_state& state, std::int32_t mode,
                    std::int32_t setting1, std::int32_t setting2, const std::vector<Ply_render_item>& outputs)
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    const bool file = isFileRendering(mode);
    if (file)
        document.bumpDocumentRevision();
    if (dispatcher->isPlaying())
        dispatcher->stopNow();
    // Without a range selection, start and end stay default positions, and the return position is
    // set to that default as well.
    const bool range = state.selection().hasRangeSelection();
    const Score_pos start = range ? state.selection().start() : Score_pos{};
    const Score_pos end = range ? state.selection().end() : Score_pos{};
    state.selection().setReturnPos(start);
    // The reset has to precede the setters below, which would otherwise be wiped by it.
    dispatcher->resetPlayOptions();
    const std::int32_t trigger_part = layout != nullptr ? std::int32_t(layout->m_trigger_part) : 0;
    dispatcher->setTriggerOptions(false, trigger_part, 0, true, false);
    if (file) {
        dispatcher->setStandardDrumMap(true);
        dispatcher->setMidiExportRouting(true);
    }
    dispatcher->setEndMode(kEndOfRender, true);
    Ply_play_options options;
    // A score that does not compile ends here without a request, though playback is already
    // stopped and the options are already changed.
    if (!dispatcher->compileScore(document, options))
        return;
    // Both mutings need a layout; with a null one they are skipped.
    if (layout != nullptr && range)
        muteUnselectedStaves(document, *layout, state);
    if (layout != nullptr && document.playsShownPartsOnly())
        muteHiddenParts(document, *layout);
    dispatcher->requestRender(start, end, mode, setting1, setting2, outputs);
    if (file)
        document.bumpDocumentRevision();
}

// The fixed mode 2 counts as a file rendering, so the drum map and export routing apply. A range
// selection still limits what is exported, as renderPlayback reads it from the state.
void exportMidiFile(Score_model& document, Score_layout* layout, UI_state& state, const ustring& path)
{
    renderPlayback(document, layout, state, kRenderModeMidiFile, kMidiExportSetting, kNotRealTime,
                   {Ply_render_item{path, kMasterOutput}});
}
