// What the window's pop-up menus list: the score's rehearsal marks with the
// beginning first, the presets of the preset instrument at the pointer, the
// instrument track at the cursor. The mixer's lists (outputs, insert
// effects, track routing) stay empty here. Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "score/model/score_model.h"
#include "score/queries/score_measure_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "ui-win32/qeleffectwindow.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_menus.h"
#include "ui-win32/qelscorewindow_mixer_sources.h"
#include "ui/actions/ui_action_click.h"
#include "ui/actions/ui_action_routines.h"
#include "ui/state/ui_state.h"

namespace {

// Every answer comes from the document the window shows at the moment of the call, so nothing is
// cached here. The window is held by reference and has to outlive this object. Overrides that
// return false, 0 or an empty list report that there is nothing to show.
class Window_popup_sources final : public QelPopupSources {
public:
    explicit Window_popup_sources(QelScoreWindow& window) : m_window(window) {}

    std::vector<Output_channel_entry> outputChannels(std::int32_t) override { return {}; }
    void chooseOutput(std::int32_t, std::uint32_t, std::size_t) override {}
    void deleteChannel(std::int32_t, std::uint32_t) override {}

    std::vector<Rehearsal_entry> rehearsalMarks(std::int32_t documentId) override
    {
        std::vector<Rehearsal_entry> out;
        Score_model* model = modelOf(documentId);
        // A document id that is not the window's current one gives an empty list, the same answer
        // as a score without marks.
        if (model == nullptr)
            return out;
        std::vector<Score_rehearsal_entry> entries;
        collectRehearsalMarks(model->metapart(), entries, true);
        for (const Score_rehearsal_entry& entry : entries)
            out.push_back({entry.m_position.m_marker, entry.m_full_name});
        // The beginning's entry has no name: the menu shows it as such.
        if (!out.empty())
            out.front().text.clear();
        return out;
    }

    // Marker 0 and a window without a document do nothing. The :: picks the free function, since
    // the plain name would find this method instead.
    void goToMarker(std::uint32_t marker) override
    {
        QelScoreDoc* doc = m_window.m_doc;
        if (doc == nullptr || marker == 0)
            return;
        ::goToMarker(doc->model(), m_window.currentLayout(), *m_window.m_ui_state, marker);
        // The jump is handed the UI state, not the window, so the window has to be brought up to
        // that state afterwards.
        m_window.updateFromState();
    }

    // On false the caller's list is left as it was; it is cleared only once an instrument has been
    // found. True can still come with an empty list, when the instrument has no techniques.
    bool presetsAtPointer(std::vector<Preset_entry>& presets) override
    {
        QelScoreDoc* doc = m_window.m_doc;
        if (doc == nullptr)
            return false;
        UI_state& state = *m_window.m_ui_state;
        ustring preset;
        if (!pluginPresetInstrumentAtPointer(doc->model(), state, preset))
            return false;
        // The group is stored as soon as the list is asked for, not when an entry is picked, so it
        // changes even if the menu is dismissed.
        state.m_chosen_preset_group = preset;
        std::vector<UI_preset_entry> techniques;
        state.m_preset_list.techniquesOf(preset, techniques);
        presets.clear();
        for (const UI_preset_entry& technique : techniques)
            presets.push_back({technique.m_number, technique.m_text});
        return true;
    }

    bool availablePlugins(std::vector<Available_plugin>&) override { return false; }
    Insert_slot_contents slotContents(std::int32_t, std::uint32_t, std::int32_t) override { return {}; }
    // The slot's effect windows close before the change; the new effect's
    // opens after it.
    void storeInsertEffect(std::int32_t documentId, std::uint32_t track, std::int32_t slot, bool builtin,
                           std::int32_t value) override
    {
        Score_model* model = modelOf(documentId);
        if (model == nullptr)
            return;
        closeEffectWindowsOfSlot(documentId, track, slot);
        // The mixer's own source does the storing; a temporary one over this model lasts just for
        // the call.
        QelMixerPopupSources(*model).storeInsertEffect(documentId, track, slot, builtin, value);
        if (builtin)
            showEffectEditor(documentId, track, slot);
    }
    // The tests run left to right, so a window is opened only for a slot that already holds a
    // built-in effect. That is why storeInsertEffect calls this after the change and not before
    // it.
    bool showEffectEditor(std::int32_t documentId, std::uint32_t track, std::int32_t slot) override
    {
        Score_model* model = modelOf(documentId);
        return model != nullptr && isBuiltinEffectSlot(*model, track, slot) &&
               openEffectWindow(m_window, track, slot) != nullptr;
    }
    void runPluginManager() override {}
    bool trackRouting(std::int32_t, std::uint32_t, Track_routing&, bool&) override { return false; }
    void storeTrackRouting(std::int32_t, std::uint32_t, const Track_routing&) override {}
    std::int32_t outputChannelCount() override { return 0; }
    bool outputsAreReWirePairs() override { return false; }
    void refreshMixerConsole() override {}

    // Goes from the selected part to the voice on the selected staff, then to the instrument in
    // force at the play position. On false, track is not written.
    bool instrumentTrackAtCursor(std::uint32_t& track) override
    {
        QelScoreDoc* doc = m_window.m_doc;
        if (doc == nullptr)
            return false;
        const UI_state& state = *m_window.m_ui_state;
        const Score_part* part = doc->model().findPart(state.m_sel_part_id);
        if (part == nullptr)
            return false;
        Score_instrument instrument;
        const Score_rhythm_part_env env(*part);
        // An instrument with track reference 0 has no track of its own and counts as not found.
        if (!env.instrumentAt(state.currentVoice(state.m_sel_staff_num), state.m_play_pos, instrument) ||
            instrument.m_track_ref == 0)
            return false;
        track = instrument.m_track_ref;
        return true;
    }

private:
    // The one place where a document id is checked against the window. The pointer belongs to the
    // document, so callers use it within the call and do not keep it.
    Score_model* modelOf(std::int32_t documentId) const
    {
        QelScoreDoc* doc = m_window.m_doc;
        if (doc == nullptr || doc->model().documentId() != documentId)
            return nullptr;
        return &doc->model();
    }

    QelScoreWindow& m_window;
};

}  // namespace

// The caller owns the result and must let it go before the window, to which it keeps a reference.
std::unique_ptr<QelPopupSources> makeWindowPopupSources(QelScoreWindow& window)
{
    return std::make_unique<Window_popup_sources>(window);
}
