// What the window's pop-up menus list: the score's rehearsal marks with the
// beginning first, the presets of the preset instrument at the pointer, the
// instrument track at the cursor; the mixer's lists (outputs, insert
// effects, track routing) from the document's mixer sources. Window thread
// only.
#include "ui-win32/window/qelscorewindow.h"

#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/playback/qelvstwindow.h"
#include "ui-win32/popups/qelscorewindow_mixer_sources.h"
#include "ui/actions/ui_action_click.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/state/ui_state.h"

#include <memory>

namespace {

// Adapts the window to the interface the menus use. It stores no document: the one in the window
// is looked up on every call, so a menu left open while the document changes can't reach a stale
// one. Mixer requests go to a QelMixerPopupSources built for that single call; rehearsal marks,
// presets and the track at the cursor are read here from the model and the window's state.
class Window_popup_sources final : public QelPopupSources {
public:
    explicit Window_popup_sources(QelScoreWindow& window) : m_window(window) {}

    std::vector<Output_channel_entry> outputChannels(std::int32_t documentId) override
    {
        std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
        return mixer ? mixer->outputChannels(documentId) : std::vector<Output_channel_entry>();
    }
    void chooseOutput(std::int32_t documentId, std::uint32_t channel, std::size_t index) override
    {
        // The window is redrawn from its state only after a change that succeeded; a refused
        // choice or a missing document leaves it alone.
        if (std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
            mixer && mixer->chooseOutput(documentId, channel, index))
            m_window.updateFromState();
    }
    void deleteChannel(std::int32_t documentId, std::uint32_t channel) override
    {
        if (std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
            mixer && mixer->deleteChannel(documentId, channel))
            m_window.updateFromState();
    }

    std::vector<Rehearsal_entry> rehearsalMarks(std::int32_t documentId) override
    {
        std::vector<Rehearsal_entry> out;
        Score_model* model = modelOf(documentId);
        if (model == nullptr)
            return out;
        // An unknown document id returns before this point with an empty list, which gives a menu
        // without entries.
        std::vector<Score_rehearsal_entry> entries;
        collectRehearsalMarks(model->metapart(), entries, true);
        for (const Score_rehearsal_entry& entry : entries)
            out.push_back({entry.m_position.m_marker, entry.m_full_name});
        // The beginning's entry has no name: the menu shows it as such.
        if (!out.empty())
            out.front().text.clear();
        return out;
    }

    void goToMarker(std::uint32_t marker) override
    {
        // Marker 0 is ignored. The call below needs its leading colons: without them the name
        // would find this one-argument member instead of the free function.
        QelScoreDoc* doc = m_window.document();
        if (doc == nullptr || marker == 0)
            return;
        ::goToMarker(doc->model(), m_window.currentLayout(), m_window.uiState(), marker);
        m_window.updateFromState();
    }

    bool presetsAtPointer(std::vector<Preset_entry>& presets) override
    {
        QelScoreDoc* doc = m_window.document();
        if (doc == nullptr)
            return false;
        UI_state& state = m_window.uiState();
        ustring preset;
        // When the pointer isn't on a preset instrument this returns before the caller's list or
        // the chosen group is touched.
        if (!pluginPresetInstrumentAtPointer(doc->model(), state, preset))
            return false;
        // Asking for the list also records the group as chosen, so this query changes the window's
        // state even if no preset is then picked.
        state.modes().setChosenPresetGroup(preset);
        std::vector<UI_preset_entry> techniques;
        state.modes().presetList().techniquesOf(preset, techniques);
        presets.clear();
        for (const UI_preset_entry& technique : techniques)
            presets.push_back({technique.m_number, technique.m_text});
        return true;
    }

    bool availablePlugins(std::vector<Available_plugin>& plugins) override
    {
        // No document and no plug-in host both come out as false.
        std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
        return mixer && mixer->availablePlugins(plugins);
    }
    Insert_slot_contents slotContents(std::int32_t documentId, std::uint32_t track, std::int32_t slot) override
    {
        std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
        // Without a document the slot reads as default contents, the same answer the mixer sources
        // give for a foreign id.
        return mixer ? mixer->slotContents(documentId, track, slot) : Insert_slot_contents();
    }
    // The slot's effect windows close before the change; the new effect's
    // opens after it.
    void storeInsertEffect(std::int32_t documentId, std::uint32_t track, std::int32_t slot, bool builtin,
                           std::int32_t value) override
    {
        // The id is checked before anything closes, so a request for another document leaves the
        // open effect windows alone.
        if (modelOf(documentId) == nullptr)
            return;
        closeEffectWindowsOfSlot(documentId, track, slot);
        if (std::unique_ptr<QelMixerPopupSources> mixer = mixerSources())
            mixer->storeInsertEffect(documentId, track, slot, builtin, value);
        // Only a built-in effect gets its editor opened here. Choosing a plug-in, or none (builtin
        // false, value 0), ends with the store.
        if (builtin)
            showEffectEditor(documentId, track, slot);
    }
    // A plug-in's own editor first, else a built-in effect's panel.
    bool showEffectEditor(std::int32_t documentId, std::uint32_t track, std::int32_t slot) override
    {
        Score_model* model = modelOf(documentId);
        if (model == nullptr)
            return false;
        // Document, track and slot together identify an editor, so equal slot numbers on two
        // tracks don't share one.
        const QelEditorKey key{documentId, std::int32_t(track), slot};
        // Once the slot holds a VST instance the result depends on its editor alone: if that can't
        // be opened, this returns false and doesn't fall back to the built-in panel.
        if (isVstInstance(key)) {
            QelVSTWindow* editor = openVstEditor(m_window.frameWindow(), key);
            if (editor != nullptr)
                showEffectWindow(*editor);
            return editor != nullptr;
        }
        // The slot is tested first, so no effect window is opened for a slot without a built-in
        // effect.
        return isBuiltinEffectSlot(*model, track, slot) && openEffectWindow(m_window, track, slot) != nullptr;
    }
    // Choosing the plug-in manager has no effect in this window.
    void runPluginManager() override {}
    bool trackRouting(std::int32_t documentId, std::uint32_t track, Track_routing& routing,
                      bool& instrumentTrack) override
    {
        std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
        // On false the caller must not use routing or instrumentTrack, since neither has been
        // filled in.
        return mixer && mixer->trackRouting(documentId, track, routing, instrumentTrack);
    }
    void storeTrackRouting(std::int32_t documentId, std::uint32_t track, const Track_routing& routing) override
    {
        // Unlike the channel changes, this doesn't update the window; refreshMixerConsole is a
        // separate call.
        if (std::unique_ptr<QelMixerPopupSources> mixer = mixerSources())
            mixer->storeTrackRouting(documentId, track, routing);
    }
    std::int32_t outputChannelCount() override
    {
        std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
        // No document gives 0, just as a missing dispatcher does.
        return mixer ? mixer->outputChannelCount() : 0;
    }
    bool outputsAreReWirePairs() override
    {
        std::unique_ptr<QelMixerPopupSources> mixer = mixerSources();
        return mixer && mixer->outputsAreReWirePairs();
    }
    void refreshMixerConsole() override { m_window.panels().refreshMixerConsole(); }

    // Goes from the selection's part to the instrument that applies at the play position in the
    // current voice of the selected staff. The parameter track is written only on success.
    bool instrumentTrackAtCursor(std::uint32_t& track) override
    {
        QelScoreDoc* doc = m_window.document();
        if (doc == nullptr)
            return false;
        const UI_state& state = m_window.uiState();
        const Score_part* part = doc->model().findPart(state.selection().partId());
        if (part == nullptr)
            return false;
        Score_instrument instrument;
        const Score_rhythm_part_env env(*part);
        // An instrument with track reference 0 has no track and counts as not found. The order of
        // the two tests matters, as instrument is filled in by the first.
        if (!env.instrumentAt(state.currentVoice(state.selection().staffNum()), state.modes().playPos(), instrument) ||
            instrument.m_track_ref == 0)
            return false;
        track = instrument.m_track_ref;
        return true;
    }

private:
    // Over the window's document as it is now; null without one.
    std::unique_ptr<QelMixerPopupSources> mixerSources() const
    {
        // The result refers to the document's model without owning it, so it's meant for one call
        // and must not be stored.
        QelScoreDoc* doc = m_window.document();
        return doc != nullptr ? std::make_unique<QelMixerPopupSources>(doc->model()) : nullptr;
    }

    Score_model* modelOf(std::int32_t documentId) const
    {
        QelScoreDoc* doc = m_window.document();
        // Compares with the document open now, so an id kept from an earlier document yields null
        // instead of the wrong model.
        if (doc == nullptr || doc->model().documentId() != documentId)
            return nullptr;
        return &doc->model();
    }

    // Not owned; the window must outlive this object.
    QelScoreWindow& m_window;
};

}  // namespace

std::unique_ptr<QelPopupSources> makeWindowPopupSources(QelScoreWindow& window)
{
    return std::make_unique<Window_popup_sources>(window);
}
