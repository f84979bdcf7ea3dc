/*
 * Feeds a workstation send from the score: it gathers the instruments, has a plan of file names
 * made for them and hands that plan to the dispatcher. The link gets its asset list before
 * rendering starts, because it later offers those names to the workstation. An audio send writes a
 * session file and renders one target per instrument; the other kinds export plug-in presets and
 * render a single note file. The smaller methods pass through to the dispatcher, which may be
 * null, or to the window's callback.
 */
#include "ui/services/ui_arrangio_bounce.h"

#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_preset_item.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "text/text_convert.h"
#include "ui/actions/ui_action_render.h"
#include "util/log.h"

#include <list>

namespace {

// Render settings of the bounces.
constexpr std::int32_t kRenderOneFilePerTarget = 3;
constexpr std::int32_t kRenderBouncedMidi = 4;
constexpr std::int32_t kRenderScoreExport = 5;
constexpr std::int32_t kFormatNotes = 1;
constexpr std::int32_t kFormatWav24 = 2;
constexpr std::int32_t kRenderOffline = 2;

ustring fromUnits(const unit_vector& units)
{
    ustring text;
    utf16UnitsToWide(units, text);
    return text;
}

}  // namespace

std::vector<Exchange_instrument> sendInstruments(Score_document& document, const std::set<TStaff_ident>& staves)
{
    std::list<Score_instrument> used;
    if (staves.empty()) {
        usedInstruments(document, used);
    } else {
        // The set folds the staves of one part together: staves of parts 7, 7 and 9 give {7, 9}.
        std::set<std::uint32_t> parts;
        for (const TStaff_ident& staff : staves)
            parts.insert(std::uint32_t(staff.m_part_id));
        usedInstrumentsOfParts(document, used, parts);
    }
    std::vector<Exchange_instrument> out;
    for (const Score_instrument& instrument : used)
        out.push_back({fromUnits(instrument.m_track_name), fromUnits(instrument.m_track_abbr),
                       std::int32_t(instrument.m_track_ref), instrument.m_playback_link});
    return out;
}

bool Arrangio_window_host::isRendering()
{
    // Without a dispatcher the answer is false, so a link waiting in its bouncing state moves on
    // instead of waiting for good.
    Ply_control* dispatcher = getDispatcher();
    return dispatcher != nullptr && dispatcher->isRendering();
}

void Arrangio_window_host::cancelRender()
{
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->cancelRender();
}

void Arrangio_window_host::setMergeIntoOpenDocument(bool merge)
{
    // Calling an empty std::function throws, so a window without a setter is passed over.
    if (m_set_merge)
        m_set_merge(merge);
}

void Arrangio_window_host::bounce(UI_arrangio_link& link, std::int32_t sendKind, Score_document* document, Score_part*,
                                  UI_state* state)
{
    // dynamic_cast also yields null for a null document, so the one test below covers both cases.
    auto* model = dynamic_cast<Score_model*>(document);
    Ply_control* dispatcher = getDispatcher();
    if (model == nullptr || state == nullptr || dispatcher == nullptr) {
        logMessage(1, u"The workstation send has no score or playback to render");
        return;
    }
    Score_layout* layout = m_layout ? m_layout() : nullptr;
    const std::vector<Exchange_instrument> instruments = sendInstruments(*model, link.selectedStaffs());
    const ustring exchange = utf8StringToWide(link.exchangeFolder().string());
    if (sendKind == UI_arrangio_link::kSendAudio) {
        const Exchange_audio_plan plan = planAudioBounce(instruments, link.mediaFolder(), link.audioExtension());
        link.setAssetList(plan.assets);
        // The session file gets paths relative to the main file, which stay valid when the folder
        // is copied elsewhere; the renderer below needs the full paths.
        dispatcher->writeSessionFile(*model, exchange + u"/" + link.baseName() + u".tapelog", plan.relativeTargets);
        renderPlayback(*model, layout, *state, kRenderOneFilePerTarget, kFormatWav24, kRenderOffline, plan.targets);
        return;
    }
    const Exchange_notes_plan plan =
        planNotesBounce(instruments, link.exchangeFolder(), link.presetsFolder(), link.baseName());
    // This list names the banks alone. The main file travels separately, as the primaryFile of the
    // push message.
    link.setAssetList(plan.assets);
    std::vector<Ply_preset_item> presets;
    for (const Ply_render_item& target : plan.presets)
        presets.push_back({target.path, std::uint32_t(target.value)});
    if (!presets.empty())
        dispatcher->exportPluginPresets(*model, utf8StringToWide(link.presetsFolder().string()), presets);
    // One target whatever the number of instruments: the whole score goes into the main file.
    renderPlayback(*model, layout, *state,
                   sendKind == UI_arrangio_link::kSendScore ? kRenderScoreExport : kRenderBouncedMidi, kFormatNotes,
                   kRenderOffline, {plan.main});
}
