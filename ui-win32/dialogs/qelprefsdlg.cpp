/*
 * Runs the Preferences dialog from opening to closing, with at most one registered as open at a
 * time through a global pointer guarded by a mutex. Settings travel in a loop: a copy of the
 * application record is spread over the page objects, the pages show and edit those values in
 * their controls, and OK reads the controls back, writes the record and tells the host. Loading
 * must come before window creation, because the loaded values decide which tabs exist and what
 * their controls show. Cancel skips the whole store path and only closes.
 */
#include "ui-win32/dialogs/qelprefsdlg.h"

#include "text/format.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/qelprefs_pages.h"
#include "ui/prefs/ui_keyboard.h"
#include "ui/prefs/ui_preferences.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cmath>
#include <mutex>

namespace {

// Guards only the pointer below. It is not recursive and the dialog's destructor takes it, so it
// must not be held while a dialog is deleted.
std::mutex g_preferencesLock;
// Non-owning: the dialog deletes itself in onFinalMessage, or showPreferencesDialog deletes it
// when creation fails. Null means that a new dialog may be opened.
QelPrefsDlg* g_preferencesDialog = nullptr;

// The bit of AppLogMask each category flag stands for.
constexpr std::uint32_t kCategoryBits[13] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13};

// Exact, case-sensitive match; with duplicate names the first entry wins. The result -1 means "not
// in the list", and callers test for it with < 0 to pick a fallback.
std::int32_t idOfName(const std::vector<Util_listed_file>& list, const ustring& name)
{
    for (const Util_listed_file& entry : list)
        if (entry.name == name)
            return entry.id;
    return -1;
}

// The entry's name, or the record's own when the id names no entry.
void storeName(const std::vector<Util_listed_file>& list, std::int32_t id, ustring& name)
{
    for (const Util_listed_file& entry : list)
        if (entry.id == id) {
            name = entry.name;
            return;
        }
}

}  // namespace

// The header's extern declaration gives this constant pointer external linkage; without it, a
// const at namespace scope would be private to this source.
const char* const kPrefsSource = __FILE__;

ustring prefsText(const char16_t* message)
{
    return translate(message, kPrefsSource);
}

// An id outside the four cases gives an empty list, in which idOfName finds nothing and storeName
// changes nothing.
std::vector<Util_listed_file> prefsFolderList(std::int32_t listId)
{
    std::vector<Util_listed_file> list;
    switch (listId) {
    case kPrefsKeyboardMap:
        listKeyboardMaps(list);
        break;
    case kPrefsNumpadMap:
        listNumpadMaps(list);
        break;
    case kPrefsStepEntryMap:
        listStepEntryMaps(list);
        break;
    case kPrefsTheme:
        listThemes(list);
        break;
    default:
        break;
    }
    return list;
}

// Rounds to two decimals, with halves going up towards positive infinity. For example 2.237 scales
// to about 223.7, the floor is 223 and the rest of about 0.7 lifts it to 224, giving 2.24. An
// exact scaled value of -12.5 has the floor -13 and the rest 0.5, so it becomes -0.12.
double roundToHundredths(double value)
{
    const double scaled = value * 100.0;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5)
        whole += 1.0;
    return whole / 100.0;
}

// ---- the dialog

QelPrefsDlg::QelPrefsDlg(QelPrefsHost& host) : QelDialogImpl(kPrefsTemplate), m_host(host)
{
    // The pages keep a plain pointer to the host, so the host must outlive the dialog.
    m_general.m_host = &host;
    m_audio.m_host = &host;
    m_midiIo.m_host = &host;
}

QelPrefsDlg::~QelPrefsDlg()
{
    // However the dialog goes (OK, Cancel, its owner closing), the next
    // "Preferences..." may open a new one.
    std::lock_guard<std::mutex> guard(g_preferencesLock);
    // The pointer may already be cleared, or may name a newer dialog, so it is reset only if it
    // still names this one.
    if (g_preferencesDialog == this)
        g_preferencesDialog = nullptr;
}

void QelPrefsDlg::loadFromPreferences()
{
    loadFrom(appPreferencesCopy());
}

void QelPrefsDlg::storeToPreferences()
{
    // The temporary returned here lives until the end of the full expression, so storeTo has
    // finished before it is destroyed.
    storeTo(*lockedAppPreferences());
}

void QelPrefsDlg::loadFrom(const QelAppPrefs& r)
{
    // Read first by createPages, and later by onInitDialog and onCloseCmd, to decide whether the
    // Debugging page takes part.
    m_showDebugPage = r.m_developer_tools;
    QelPrefsTabGeneral& g = m_general;
    g.m_echoNoteEntry = r.m_echo_note_entry;
    g.m_echoSelection = r.m_echo_selection;
    g.m_echoMidiInput = r.m_echo_midi_input;
    g.m_transposeMidiInput = r.m_transpose_midi_input;
    g.m_keepMixerOnTop = r.m_keep_mixer_on_top;
    g.m_keepVideoOnTop = r.m_keep_video_on_top;
    g.m_enableReWire = r.m_enable_rewire;
    g.m_allowDiscovery = r.m_allow_discovery;
    std::vector<ustring> codes;
    supportedLanguageCodes(codes);
    // The language is kept as an index into the supported codes. A stored code that is not among
    // them selects index 0, and a later OK then stores that first code.
    g.m_language = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == r.m_language) {
            g.m_language = std::int32_t(i);
            break;
        }
    g.m_keyboardMap = idOfName(prefsFolderList(kPrefsKeyboardMap), r.m_keyboard_map);
    const std::vector<Util_listed_file> numpads = prefsFolderList(kPrefsNumpadMap);
    g.m_numpadMap = idOfName(numpads, r.m_numpad_map);
    // An unknown map name falls back to the default entry. If that is missing too, the id stays -1
    // and, unless the user picks another, storeName leaves the recorded name untouched.
    if (g.m_numpadMap < 0)
        g.m_numpadMap = idOfName(numpads, u"Default Numpad");
    const std::vector<Util_listed_file> steps = prefsFolderList(kPrefsStepEntryMap);
    g.m_stepEntryMap = idOfName(steps, r.m_step_entry_map);
    if (g.m_stepEntryMap < 0)
        g.m_stepEntryMap = idOfName(steps, u"Default");
    g.m_theme = idOfName(prefsFolderList(kPrefsTheme), r.m_theme);
    g.m_performanceHud = r.m_show_hud;
    g.m_legacyDpiScaling = r.m_legacy_dpi_scaling;
    g.m_checkForUpdates = r.m_check_for_updates;

    m_audio.m_driverKind = r.m_audio_api;
    m_audio.m_deviceName = r.m_audio_device_name;
    // The record holds the rate as floating point and the page as a whole number; the cast drops
    // any fraction, so 44100.0 becomes 44100.
    m_audio.m_sampleRate = std::int32_t(r.m_sample_rate);
    m_audio.m_samplesFolder = r.m_sample_folder;
    m_audio.m_tuningCents = r.m_global_tuning;

    m_midiIo.m_inputPort = r.m_midi_input_a;
    for (int i = 0; i < 4; ++i)
        m_midiIo.m_outputPorts[i] = r.m_midi_output[i];
    m_midiIo.m_stempoChannel = r.m_stempo_channel;
    m_midiIo.m_stempoDynamics = r.m_stempo_sensitivity;

    QelPrefsTabRecording& rec = m_recording;
    rec.m_countIn = r.m_count_in_measures;
    rec.m_preroll = r.m_preroll_in_record;
    rec.m_prerollClick = r.m_preroll_click;
    rec.m_minVelocity = r.m_record_minimum_velocity;
    rec.m_minDuration = r.m_record_minimum_duration;
    rec.m_chordLooseness = r.m_record_chord_looseness;
    rec.m_splitPoint = r.m_record_split_point;
    rec.m_tuplets = r.m_record_use_tuplets;
    rec.m_multiVoice = r.m_record_use_multivoice;
    rec.m_guitarChannels = r.m_record_guitar_channels;

    QelPrefsTabImport& imp = m_import;
    imp.m_useGrandStaff = r.m_import_use_grand_staff;
    imp.m_splitPoint = r.m_import_split_point;
    imp.m_useSequencerStaves = r.m_import_use_sequencer_staff;
    imp.m_chordLooseness = r.m_import_chord_looseness;
    imp.m_tuplets = r.m_import_use_tuplets;
    imp.m_multiVoice = r.m_import_use_multivoice;

    QelPrefsTabDebug& d = m_debug;
    // Each flag becomes 0 or 1 through the bit table, which skips bit 6: index 5 reads bit 5, but
    // index 6 reads bit 7.
    for (int i = 0; i < 13; ++i)
        d.m_categories[i] = (r.m_app_log_mask >> kCategoryBits[i]) & 1u;
    d.m_propExceptions = r.m_prop_exceptions;
    d.m_renderer = r.m_screen_renderer;
    d.m_gamma = roundToHundredths(r.m_screen_gamma);
    d.m_blackness = roundToHundredths(r.m_screen_blackness);
}

// Writes into the existing record instead of building a new one, so fields without a counterpart
// here keep their values.
void QelPrefsDlg::storeTo(QelAppPrefs& r) const
{
    const QelPrefsTabGeneral& g = m_general;
    r.m_echo_note_entry = g.m_echoNoteEntry;
    r.m_echo_selection = g.m_echoSelection;
    r.m_echo_midi_input = g.m_echoMidiInput;
    r.m_transpose_midi_input = g.m_transposeMidiInput;
    r.m_keep_mixer_on_top = g.m_keepMixerOnTop;
    r.m_keep_video_on_top = g.m_keepVideoOnTop;
    r.m_enable_rewire = g.m_enableReWire;
    r.m_allow_discovery = g.m_allowDiscovery;
    std::vector<ustring> codes;
    supportedLanguageCodes(codes);
    // The codes are fetched anew, so the index is checked against the present list; out of range,
    // the recorded language stays.
    if (g.m_language >= 0 && std::size_t(g.m_language) < codes.size())
        r.m_language = codes[std::size_t(g.m_language)];
    storeName(prefsFolderList(kPrefsKeyboardMap), g.m_keyboardMap, r.m_keyboard_map);
    storeName(prefsFolderList(kPrefsNumpadMap), g.m_numpadMap, r.m_numpad_map);
    storeName(prefsFolderList(kPrefsStepEntryMap), g.m_stepEntryMap, r.m_step_entry_map);
    storeName(prefsFolderList(kPrefsTheme), g.m_theme, r.m_theme);
    r.m_show_hud = g.m_performanceHud;
    r.m_legacy_dpi_scaling = g.m_legacyDpiScaling;
    r.m_check_for_updates = g.m_checkForUpdates;

    r.m_audio_api = m_audio.m_driverKind;
    r.m_audio_device_name = m_audio.m_deviceName;
    r.m_sample_rate = float(m_audio.m_sampleRate);
    r.m_global_tuning = m_audio.m_tuningCents;

    // The "all inputs" flag is derived by comparing the chosen port with the translated caption,
    // so the page must offer exactly the text that prefsText returns.
    r.m_midi_input_all = m_midiIo.m_inputPort == prefsText(u"All Devices");
    r.m_midi_input_a = m_midiIo.m_inputPort;
    for (int i = 0; i < 4; ++i)
        r.m_midi_output[i] = m_midiIo.m_outputPorts[i];
    r.m_stempo_channel = std::uint8_t(m_midiIo.m_stempoChannel);
    r.m_stempo_sensitivity = m_midiIo.m_stempoDynamics;

    const QelPrefsTabRecording& rec = m_recording;
    r.m_count_in_measures = rec.m_countIn;
    r.m_preroll_in_record = rec.m_preroll;
    r.m_preroll_click = rec.m_prerollClick;
    r.m_record_minimum_velocity = rec.m_minVelocity;
    r.m_record_minimum_duration = rec.m_minDuration;
    r.m_record_chord_looseness = rec.m_chordLooseness;
    r.m_record_split_point = rec.m_splitPoint;
    r.m_record_use_tuplets = rec.m_tuplets;
    r.m_record_use_multivoice = rec.m_multiVoice;
    r.m_record_guitar_channels = rec.m_guitarChannels;

    const QelPrefsTabImport& imp = m_import;
    r.m_import_use_grand_staff = imp.m_useGrandStaff;
    r.m_import_split_point = imp.m_splitPoint;
    r.m_import_use_sequencer_staff = imp.m_useSequencerStaves;
    r.m_import_chord_looseness = imp.m_chordLooseness;
    r.m_import_use_tuplets = imp.m_tuplets;
    r.m_import_use_multivoice = imp.m_multiVoice;

    const QelPrefsTabDebug& d = m_debug;
    // The mask is rebuilt from zero with the table used for loading. With only flags 0 and 6 set,
    // it gets bits 0 and 7: 1 + 128 = 129.
    std::uint32_t mask = 0;
    for (int i = 0; i < 13; ++i)
        if (d.m_categories[i] != 0)
            mask |= 1u << kCategoryBits[i];
    r.m_app_log_mask = mask;
    r.m_prop_exceptions = d.m_propExceptions;
    r.m_screen_renderer = d.m_renderer;
    r.m_screen_gamma = d.m_gamma;
    r.m_screen_blackness = d.m_blackness;
}

// Needs the dialog window and its tab control to exist. Without a usable tab control no page is
// created.
void QelPrefsDlg::createPages()
{
    auto* tabs = controlAs<CDialogTabCtrl>(kPrefsTabs);
    if (tabs == nullptr || !tabs->attach())
        return;
    const platform::window::Rect area = tabs->displayArea();
    const std::pair<Dialog*, const char16_t*> pages[] = {{&m_general, u"General"},    {&m_audio, u"Audio"},
                                                         {&m_midiIo, u"MIDI IO"},     {&m_recording, u"MIDI Record"},
                                                         {&m_import, u"MIDI Import"}, {&m_debug, u"Debugging"}};
    for (const auto& [page, caption] : pages) {
        if (page == &m_debug && !m_showDebugPage)
            continue;
        // A page whose window cannot be made is left out, and the remaining pages are still tried.
        if (!page->createChild(*display(), *tabs->container().window(), {0, 0, area.width, area.height}, this))
            continue;
        enableThemeDialogTexture(*page, kThemeTextureEnableTab);
        // Inserting at the current count keeps the tab indexes gapless when a page was skipped.
        tabs->addPage(tabs->itemCount(), prefsText(caption), *page);
    }
    if (tabs->itemCount() > 0) {
        tabs->setCurrentSelection(0);
        // The handler is called directly after the selection is set, so the first page goes
        // through the same path as a later tab change.
        tabs->selectionChanged();
    }
}

bool QelPrefsDlg::onInitDialog()
{
    // The pages come first, since the localizing and control setup below work on their windows.
    createPages();
    localizeWindowTexts(*this, "Preferences");
    for (Dialog* page : std::initializer_list<Dialog*>{&m_general, &m_audio, &m_midiIo, &m_recording, &m_import})
        localizeWindowTexts(*page, "Preferences");
    if (m_showDebugPage)
        localizeWindowTexts(m_debug, "Preferences");
    m_general.m_restartNoticeShown = false;
    m_general.fillLists();
    m_general.initReWireCheck();
    m_general.loadControls();
    m_audio.initControls();
    m_midiIo.initControls();
    m_recording.initControls();
    m_import.initControls();
    if (m_showDebugPage)
        m_debug.loadControls();
    centerOver(parentWindow());
    return false;
}

void QelPrefsDlg::onCommand(std::int32_t id, std::int32_t code)
{
    (void)code;
    if (id == kIdOk || id == kIdCancel)
        onCloseCmd(id);
}

std::intptr_t QelPrefsDlg::onNotify(std::int32_t, std::int32_t)
{
    return 0;
}

void QelPrefsDlg::onCloseCmd(std::int32_t id)
{
    if (id == kIdOk) {
        // A page stops at a failed read; the others are read all the same.
        m_general.readControls();
        m_audio.readControls();
        m_midiIo.readControls();
        m_recording.readControls();
        m_import.readControls();
        // Without its page the Debugging values stay as they were loaded.
        if (m_showDebugPage)
            m_debug.readControls();
        // Taken before the store, so that the input devices are reopened and the theme message is
        // posted only when those settings really changed.
        const QelAppPrefs before = appPreferencesCopy();
        storeToPreferences();
        // Read back from the record, so the host receives the complete settings, including those
        // that no page edits.
        const QelAppPrefs stored = appPreferencesCopy();
        setLogCategoryMask(std::int32_t(stored.m_app_log_mask));
        if (stored.m_midi_input_a != before.m_midi_input_a)
            m_host.openInputDevices();
        m_host.savePreferences(stored);
        m_host.setStempoSensitivity(stored.m_stempo_sensitivity);
        m_host.setGlobalTuning(stored.m_global_tuning);
        m_host.postToAllWindows(kPrefsChangedMessage);
        if (stored.m_theme != before.m_theme)
            m_host.postToAllWindows(kPrefsThemeChangedMessage);
    }
    {
        // Unregistered before the window goes, in its own scope so that the mutex is free again
        // when destruction leads to the destructor.
        std::lock_guard<std::mutex> guard(g_preferencesLock);
        if (g_preferencesDialog == this)
            g_preferencesDialog = nullptr;
    }
    // Must stay the last step: destruction can end in onFinalMessage, which deletes this object.
    destroyWindow();
}

void QelPrefsDlg::onFinalMessage()
{
    // The dialog has to be allocated with new, and nothing may touch it after this call.
    delete this;
}

void showPreferencesDialog(platform::window::Display& display, platform::window::Window* parent, QelPrefsHost& host)
{
    // The test and the set under one lock: two windows never open two.
    std::unique_lock<std::mutex> guard(g_preferencesLock);
    if (g_preferencesDialog != nullptr)
        return;
    auto* dialog = new QelPrefsDlg(host);
    g_preferencesDialog = dialog;
    // Released before loading and creation, because the failure path below deletes the dialog and
    // its destructor locks the same mutex.
    guard.unlock();
    // Fills the page values before the window exists; onInitDialog copies them into the controls.
    dialog->loadFromPreferences();
    if (!dialog->create(display, parent)) {
        // No window: nothing is left open, so a later command may try again.
        logMessage(kLogErrors, u"Preferences: the dialog window could not be made");
        delete dialog;
        return;
    }
    dialog->setCaption(host.productName());
    if (platform::window::Window* window = dialog->window())
        window->show();
}

// Closes the dialog without storing anything, and only if the given window is its parent; a null
// owner does nothing.
void closePreferencesDialogOf(platform::window::Window* owner)
{
    QelPrefsDlg* dialog = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_preferencesLock);
        if (g_preferencesDialog == nullptr || owner == nullptr || g_preferencesDialog->parentWindow() != owner)
            return;
        dialog = g_preferencesDialog;
        g_preferencesDialog = nullptr;
    }
    // Done outside the lock, since the destructor that may follow takes it too.
    dialog->destroyWindow();
}

// Returns null when none is registered. The lock covers only the reading of the pointer, not the
// dialog's lifetime, and the caller gains no ownership.
QelPrefsDlg* openPreferencesDialog()
{
    std::lock_guard<std::mutex> guard(g_preferencesLock);
    return g_preferencesDialog;
}
