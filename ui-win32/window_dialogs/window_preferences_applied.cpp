// The preferences in the window: applied to its editing state when a document
// opens, again after the Preferences dialog's OK (its two messages apply the
// new preferences and theme in every window); the font families its text
// fields list. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "graphics/canvas_fonts.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_control.h"
#include "score/model/score_model.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <algorithm>

void QelWindowDialogs::onPreferencesChanged()
{
    applyPreferencesToState();
    if (QelScoreDoc* doc = m_window.document()) {
        doc->model().bumpMeasuresRevision();
        doc->model().bumpDocumentRevision();
    }
    m_window.updateFromState();
}

void QelWindowDialogs::onThemeChanged()
{
    m_window.loadTheme();
    QelDockedInterfaceView* toolbar = m_window.toolbarView();
    if (QelScoreView* v = m_window.view(); v != nullptr && toolbar != nullptr)
        toolbar->takeTheme(v->screenResources());
    m_window.invalidateView();
}

void QelWindowDialogs::loadFontFamilies()
{
    // The fonts of the system (fontconfig) and the program's own, sorted.
    std::vector<ustring> names;
    listSystemFonts(names);
    addMusicFontNames(names);
    std::sort(names.begin(), names.end());
    m_font_families = std::move(names);
}

void QelWindowDialogs::applyPreferencesToState()
{
    const QelAppPrefs prefs = appPreferencesCopy();
    UI_state& state = m_window.uiState();
    state.entry().setEchoEntry(prefs.m_echo_note_entry);
    state.entry().setEchoSelection(prefs.m_echo_selection);
    if (Ply_midi_in* input = getMidiInput())
        input->setEcho(prefs.m_echo_midi_input);
    if (UI_midi_ctl* entry = state.modes().midiInput().get()) {
        entry->setMinimumVelocity(static_cast<std::uint8_t>(std::clamp(prefs.m_record_minimum_velocity, 0, 127)));
        entry->setMinimumDuration(static_cast<std::uint32_t>(std::max(prefs.m_record_minimum_duration, 0)));
    }
    state.modes().setCountInMeasures(prefs.m_count_in_measures);
    state.modes().setPreroll(prefs.m_preroll_in_record);
    state.modes().setPrerollClick(prefs.m_preroll_click);
    state.modes().setQuantize(recordQuantizeSettings(prefs));
    state.modes().setPerformanceDisplay(prefs.m_show_hud);
    state.modes().setStempoChannel(static_cast<std::uint8_t>(prefs.m_stempo_channel));
    state.setKeyboardMap(prefs.m_keyboard_map);
    state.setNumpadMap(prefs.m_numpad_map);
    state.setStepEntryMap(prefs.m_step_entry_map);
    state.loadKeyMaps();
    state.markChanged(UI_change::instrument_panels);
    state.markChanged(UI_change::timeline_gauge);
    state.markChanged(UI_change::redraw);
}
