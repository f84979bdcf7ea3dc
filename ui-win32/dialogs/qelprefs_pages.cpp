// The six pages of the Preferences dialog: filling their lists, putting the
// members into the controls, reading them back at OK, and the handlers that
// act while the dialog is open.
#include "ui-win32/dialogs/qelprefs_pages.h"

#include "score/values/score_pitch.h"
#include "text/format.h"
#include "text/placeholder.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "util/path_text.h"
#include "util/util_localization.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

constexpr std::int32_t kGeneralChecks[8] = {kPrefsEchoNoteEntry,      kPrefsEchoSelection,  kPrefsEchoMidiInput,
                                            kPrefsTransposeMidiInput, kPrefsKeepMixerOnTop, kPrefsKeepVideoOnTop,
                                            kPrefsEnableReWire,       kPrefsAllowDiscovery};
constexpr std::int32_t kCategoryChecks[13] = {4072, 4073, 4137, 4138, 4139, 4080, 4099,
                                              4077, 4074, 4140, 4075, 4076, 4141};
constexpr std::int32_t kTuningMin = -1000, kTuningMax = 990;
// Playback sounds A4 at 440 Hz when the global tuning is 0 cents.
constexpr double kTuningBase = 440.0;
// The opening notice stays this long before the device is opened.
constexpr int kOpeningNoticeMs = 1000;

Combo_control* combo(const Dialog& page, std::int32_t id)
{
    return page.controlAs<Combo_control>(id);
}

Trackbar_control* slider(const Dialog& page, std::int32_t id)
{
    return page.controlAs<Trackbar_control>(id);
}

void setUpSlider(Dialog& page, std::int32_t id, std::int32_t minimum, std::int32_t maximum)
{
    if (Trackbar_control* s = slider(page, id))
        s->setRange(minimum, maximum);
}

void sliderToControl(Dialog& page, std::int32_t id, std::int32_t value)
{
    if (Trackbar_control* s = slider(page, id))
        s->setPosition(value);
}

std::int32_t sliderFromControl(const Dialog& page, std::int32_t id, std::int32_t fallback)
{
    const Trackbar_control* s = slider(page, id);
    return s != nullptr ? s->position() : fallback;
}

// Selects the item of that exact text, else item 0.
void comboTextToControl(Dialog& page, std::int32_t id, const ustring& text)
{
    Combo_control* c = combo(page, id);
    if (c == nullptr)
        return;
    for (std::int32_t i = 0; i < c->count(); ++i)
        if (c->item(i)->text == text) {
            c->setSelection(i);
            return;
        }
    c->setSelection(c->count() > 0 ? 0 : -1);
}

bool comboTextFromControl(const Dialog& page, std::int32_t id, ustring& text)
{
    const Combo_control* c = combo(page, id);
    if (c == nullptr || c->selection() < 0)
        return false;
    text = c->text();
    return true;
}

bool readComboData(const Dialog& page, std::int32_t id, std::int32_t& value)
{
    std::intptr_t data = 0;
    if (!comboDataFromControl(page, id, data))
        return false;
    value = std::int32_t(data);
    return true;
}

void fillFolderList(Dialog& page, std::int32_t id)
{
    if (Combo_control* c = combo(page, id))
        for (const Util_listed_file& entry : prefsFolderList(id))
            c->addItem(entry.display_name, entry.id);
}

}  // namespace

ustring prefsNoteName(std::int32_t midiNote)
{
    Score_pitch pitch;
    pitch.spellInKey(std::uint8_t(std::clamp(midiNote, 0, 127)), 2, 1, false);
    return pitch.toString();
}

// ---- General

void QelPrefsTabGeneral::fillLists()
{
    if (Combo_control* c = combo(*this, kPrefsLanguage)) {
        std::vector<ustring> codes;
        supportedLanguageCodes(codes);
        for (std::size_t i = 0; i < codes.size(); ++i)
            c->addItem(languageDisplayName(codes[i]), std::intptr_t(i));
    }
    fillFolderList(*this, kPrefsKeyboardMap);
    fillFolderList(*this, kPrefsNumpadMap);
    fillFolderList(*this, kPrefsStepEntryMap);
    if (Combo_control* c = combo(*this, kPrefsHud)) {
        c->addItem(prefsText(u"In performance"), 1);
        c->addItem(prefsText(u"In playback"), 2);
        c->addItem(prefsText(u"Never"), 3);
    }
    fillFolderList(*this, kPrefsTheme);
}

void QelPrefsTabGeneral::initReWireCheck()
{
    if (m_enableReWire && (m_host == nullptr || !m_host->reWireUsable()))
        m_enableReWire = false;
    checkToControl(*this, kPrefsEnableReWire, m_enableReWire);
}

void QelPrefsTabGeneral::loadControls()
{
    const bool values[8] = {m_echoNoteEntry,  m_echoSelection,  m_echoMidiInput, m_transposeMidiInput,
                            m_keepMixerOnTop, m_keepVideoOnTop, m_enableReWire,  m_allowDiscovery};
    for (int i = 0; i < 8; ++i)
        checkToControl(*this, kGeneralChecks[i], values[i]);
    comboDataToControl(*this, kPrefsLanguage, m_language);
    comboDataToControl(*this, kPrefsKeyboardMap, m_keyboardMap);
    comboDataToControl(*this, kPrefsNumpadMap, m_numpadMap);
    comboDataToControl(*this, kPrefsStepEntryMap, m_stepEntryMap);
    comboDataToControl(*this, kPrefsHud, m_performanceHud);
    comboDataToControl(*this, kPrefsTheme, m_theme);
    checkToControl(*this, kPrefsCheckUpdates, m_checkForUpdates);
    checkToControl(*this, kPrefsLegacyDpi, m_legacyDpiScaling);
}

bool QelPrefsTabGeneral::readControls()
{
    bool* values[8] = {&m_echoNoteEntry,  &m_echoSelection,  &m_echoMidiInput, &m_transposeMidiInput,
                       &m_keepMixerOnTop, &m_keepVideoOnTop, &m_enableReWire,  &m_allowDiscovery};
    for (int i = 0; i < 8; ++i)
        *values[i] = checkFromControl(*this, kGeneralChecks[i]);
    // A list without a selection (its file is gone) keeps its loaded value;
    // the lists after it are read all the same.
    bool complete = readComboData(*this, kPrefsLanguage, m_language);
    complete = readComboData(*this, kPrefsKeyboardMap, m_keyboardMap) && complete;
    complete = readComboData(*this, kPrefsNumpadMap, m_numpadMap) && complete;
    complete = readComboData(*this, kPrefsStepEntryMap, m_stepEntryMap) && complete;
    complete = readComboData(*this, kPrefsHud, m_performanceHud) && complete;
    complete = readComboData(*this, kPrefsTheme, m_theme) && complete;
    m_checkForUpdates = checkFromControl(*this, kPrefsCheckUpdates);
    m_legacyDpiScaling = checkFromControl(*this, kPrefsLegacyDpi);
    return complete;
}

void QelPrefsTabGeneral::onCommand(std::int32_t id, std::int32_t code)
{
    if (code != kButtonClicked)
        return;
    if (id == kPrefsEnableReWire)
        onEnableReWire();
    else if (id == kPrefsAllowDiscovery)
        onAllowDiscovery();
}

void QelPrefsTabGeneral::onEnableReWire()
{
    bool failed = false;
    ustring notice;
    if (checkFromControl(*this, kPrefsEnableReWire)) {
        failed = m_host != nullptr && m_host->reportReWireFailure();
        notice = prefsText(u"Quit and start the application again to start using ReWire.");
    } else {
        notice = prefsText(u"Quit and start the application again to stop using ReWire.");
    }
    if (failed || m_restartNoticeShown || m_host == nullptr)
        return;
    m_host->showMessage(notice);
    m_restartNoticeShown = true;
}

void QelPrefsTabGeneral::onAllowDiscovery()
{
    m_allowDiscovery = checkFromControl(*this, kPrefsAllowDiscovery);
    if (m_host == nullptr)
        return;
    ustring error;
    if (!m_host->registerDiscovery(m_allowDiscovery, error))
        m_host->showMessage(error);
}

// ---- Audio

namespace {

struct Driver_button {
    std::int32_t id;
    std::int32_t kind;
};
// In the order selectedDriverKind asks them.
constexpr Driver_button kDriverButtons[] = {
    {kPrefsDriverJack, 7}, {kPrefsDriverAlsaDirect, 6}, {kPrefsDriverAlsa, 5}, {kPrefsDriverDefault, 2}};

}  // namespace

std::int32_t QelPrefsTabAudio::selectedDriverKind() const
{
    for (const Driver_button& b : kDriverButtons)
        if (checkFromControl(*this, b.id))
            return b.kind;
    return 1;
}

void QelPrefsTabAudio::checkDriverButton()
{
    for (const Driver_button& b : kDriverButtons)
        if (auto* button = controlAs<Button_control>(b.id))
            button->setCheckState(b.kind == m_driverKind ? kChecked : kUnchecked);
}

void QelPrefsTabAudio::fillDeviceList()
{
    auto* list = controlAs<List_control>(kPrefsDevices);
    if (list == nullptr)
        return;
    list->clear();
    const std::int32_t kind = selectedDriverKind();
    if (m_host != nullptr)
        for (const ustring& name : m_host->audioDevices(kind))
            list->addItem(name, 0);
    if (kind == m_driverKind)
        for (std::int32_t i = 0; i < list->count(); ++i)
            if (list->item(i)->text == m_deviceName) {
                list->setSelection(i);
                break;
            }
    if (kind == 2) {
        list->addItem(prefsText(u"System Default"), 0);
        if (m_driverKind == 2)
            list->setSelection(0);
    }
}

void QelPrefsTabAudio::updateEnables()
{
    // The panel belongs to the open destination, shown while its kind is checked.
    const bool panel = m_host != nullptr && m_host->hasDriverPanel() && selectedDriverKind() == m_driverKind;
    if (Dialog_control* c = control(kPrefsControlPanel))
        c->setEnabled(panel);
}

void QelPrefsTabAudio::showTuningHz(float cents)
{
    m_writingHz = true;
    setItemText(kPrefsTuningHz, formatWideString(u"%.4g", kTuningBase * std::pow(1.0594631, double(cents) / 100.0)));
    m_writingHz = false;
}

void QelPrefsTabAudio::loadValues()
{
    comboDataToControl(*this, kPrefsSampleRate, m_sampleRate);
    sliderToControl(*this, kPrefsTuning, std::int32_t(m_tuningCents * 10.0f));
    m_writingHz = true;
    textToControl(*this, kPrefsSamplesFolder, m_samplesFolder);
    m_writingHz = false;
}

void QelPrefsTabAudio::initControls()
{
    checkDriverButton();
    fillDeviceList();
    if (Combo_control* rates = combo(*this, kPrefsSampleRate)) {
        rates->addItem(u"44.1 kHz", 44100);
        rates->addItem(u"48 kHz", 48000);
    }
    setUpSlider(*this, kPrefsTuning, kTuningMin, kTuningMax);
    sliderToControl(*this, kPrefsTuning, std::int32_t(m_tuningCents * 10.0f));
    showTuningHz(m_tuningCents);
    updateEnables();
    loadValues();
}

bool QelPrefsTabAudio::readControls()
{
    std::int32_t rate = 0;
    if (!readComboData(*this, kPrefsSampleRate, rate))
        return false;
    m_sampleRate = rate;
    m_tuningCents = float(sliderFromControl(*this, kPrefsTuning, 0)) / 10.0f;
    m_samplesFolder = textFromControl(*this, kPrefsSamplesFolder);
    return true;
}

bool QelPrefsTabAudio::openDevice(std::int32_t kind, const ustring& name, ustring& error)
{
    auto* box = new QelModelessBox;
    box->m_deleteOnFinalMessage = true;
    box->m_message = fillPlaceholder(prefsText(u"Opening %1%..."), name);
    box->m_button1.clear();
    box->m_button2.clear();
    box->m_button3.clear();
    const bool shown = display() != nullptr && box->create(*display(), window());
    if (shown) {
        box->setCaption(m_host != nullptr ? m_host->productName() : ustring());
        box->updateNow();
    } else {
        delete box;
        box = nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kOpeningNoticeMs));
    const bool ok = m_host != nullptr && m_host->openDestination(kind, name, error);
    if (box != nullptr)
        box->destroyWindow();
    return ok;
}

void QelPrefsTabAudio::onDeviceSelected()
{
    auto* list = controlAs<List_control>(kPrefsDevices);
    if (list == nullptr || list->selection() < 0)
        return;
    const std::int32_t kind = selectedDriverKind();
    const ustring name = list->item(list->selection())->text;
    if (kind == m_driverKind && name == m_deviceName)
        return;
    ustring error;
    if (openDevice(kind, name, error)) {
        m_driverKind = kind;
        m_deviceName = name;
    } else {
        QelMessageBox box;
        box.m_message = fillPlaceholder(prefsText(u"%1% could not be opened."), name) + u"\n\n" + error;
        box.m_button3.clear();
        box.runModalOverActive();
        ustring ignored;
        openDevice(m_driverKind, m_deviceName, ignored);
    }
    fillDeviceList();
    updateEnables();
    loadValues();
}

void QelPrefsTabAudio::onTuningHzChanged()
{
    if (m_writingHz || focusedControl() != control(kPrefsTuningHz))
        return;
    double value = 0.0;
    if (!floatFromControl(*this, kPrefsTuningHz, value))
        return;
    if (value < 100.0)
        return;
    double cents = 1200.0 * std::log2(value / kTuningBase);
    const bool clamped = cents < -100.0 || cents > 100.0;
    cents = std::clamp(cents, -100.0, 100.0);
    m_tuningCents = float(cents);
    sliderToControl(*this, kPrefsTuning, std::int32_t(m_tuningCents * 10.0f));
    if (clamped)
        showTuningHz(m_tuningCents);
}

void QelPrefsTabAudio::onChooseSamplesFolder()
{
    if (m_host == nullptr)
        return;
    std::filesystem::path chosen;
    if (!m_host->chooseFolder(u"Samples Folder:", pathFromWide(m_samplesFolder), chosen))
        return;
    // The registry and the preferences keep the folder as text.
    const ustring folder = pathDisplayText(chosen);
    if (!m_host->writeSamplesFolder(folder))
        return;
    m_samplesFolder = folder;
    loadValues();
    lockedAppPreferences()->m_sample_folder = folder;
    m_host->updateSamplerPaths();
    m_host->resetPlayback();
}

void QelPrefsTabAudio::onCommand(std::int32_t id, std::int32_t code)
{
    if (id == kPrefsTuningHz && code == kEditChange) {
        onTuningHzChanged();
    } else if (code == kButtonClicked && (id == kPrefsDriverDefault || id == kPrefsDriverAlsa ||
                                          id == kPrefsDriverAlsaDirect || id == kPrefsDriverJack)) {
        fillDeviceList();
        updateEnables();
    } else if (id == kPrefsDevices && code == kSelectionChanged) {
        onDeviceSelected();
    } else if (id == kPrefsControlPanel && code == kButtonClicked) {
        if (m_host != nullptr)
            m_host->showDriverPanel();
    } else if (id == kPrefsChooseFolder && code == kButtonClicked) {
        onChooseSamplesFolder();
    }
}

std::intptr_t QelPrefsTabAudio::onNotify(std::int32_t id, std::int32_t code)
{
    if (id == kPrefsTuning && code == kTrackbarMoved) {
        const float cents = float(sliderFromControl(*this, kPrefsTuning, 0)) / 10.0f;
        showTuningHz(cents);
        if (m_host != nullptr)
            m_host->setGlobalTuning(cents);
    }
    return 0;
}

// ---- MIDI IO

void QelPrefsTabMIDIIO::initControls()
{
    if (Combo_control* c = combo(*this, kPrefsInputPort)) {
        c->addItem(prefsText(u"None"));
        if (m_host != nullptr)
            for (const ustring& name : m_host->midiInputs())
                c->addItem(name);
    }
    const std::vector<ustring> outputs = m_host != nullptr ? m_host->midiOutputs() : std::vector<ustring>();
    for (std::int32_t port = 0; port < 4; ++port)
        if (Combo_control* c = combo(*this, kPrefsOutputPortA + port)) {
            c->addItem(u"-");
            for (const ustring& name : outputs)
                c->addItem(name);
        }
    if (Combo_control* c = combo(*this, kPrefsStempoChannel)) {
        c->addItem(prefsText(u"None"), 0);
        for (int channel = 1; channel <= 16; ++channel)
            c->addItem(formatWideString(u"%i", channel), channel);
    }
    setUpSlider(*this, kPrefsStempoDynamics, 0, 1000);
    comboTextToControl(*this, kPrefsInputPort, m_inputPort);
    for (std::int32_t port = 0; port < 4; ++port)
        comboTextToControl(*this, kPrefsOutputPortA + port, m_outputPorts[port]);
    comboDataToControl(*this, kPrefsStempoChannel, m_stempoChannel);
    sliderToControl(*this, kPrefsStempoDynamics, std::int32_t(m_stempoDynamics * 1000.0f));
}

bool QelPrefsTabMIDIIO::readControls()
{
    if (!comboTextFromControl(*this, kPrefsInputPort, m_inputPort))
        return false;
    for (std::int32_t port = 0; port < 4; ++port)
        if (!comboTextFromControl(*this, kPrefsOutputPortA + port, m_outputPorts[port]))
            return false;
    if (!readComboData(*this, kPrefsStempoChannel, m_stempoChannel))
        return false;
    m_stempoDynamics = float(sliderFromControl(*this, kPrefsStempoDynamics, 0)) / 1000.0f;
    return true;
}

// ---- MIDI Record and MIDI Import

namespace {

struct Slider_field {
    std::int32_t id, minimum, maximum;
};
constexpr Slider_field kRecordSliders[] = {{kPrefsCountIn, 0, 4},
                                           {kPrefsMinVelocity, 0, 30},
                                           {kPrefsMinDuration, 0, 200},
                                           {kPrefsRecordLooseness, 1, 10},
                                           {kPrefsRecordSplit, 48, 72}};
constexpr Slider_field kImportSliders[] = {{kPrefsImportSplit, 48, 72}, {kPrefsImportLooseness, 1, 10}};

}  // namespace

void QelPrefsTabRecording::initControls()
{
    for (const Slider_field& s : kRecordSliders)
        setUpSlider(*this, s.id, s.minimum, s.maximum);
    sliderToControl(*this, kPrefsCountIn, m_countIn);
    checkToControl(*this, kPrefsPreroll, m_preroll);
    checkToControl(*this, kPrefsPrerollClick, m_prerollClick);
    sliderToControl(*this, kPrefsMinVelocity, m_minVelocity);
    sliderToControl(*this, kPrefsMinDuration, m_minDuration);
    sliderToControl(*this, kPrefsRecordLooseness, m_chordLooseness);
    sliderToControl(*this, kPrefsRecordSplit, m_splitPoint);
    checkToControl(*this, kPrefsRecordTuplets, m_tuplets);
    checkToControl(*this, kPrefsRecordMultiVoice, m_multiVoice);
    checkToControl(*this, kPrefsGuitarChannels, m_guitarChannels);
    updateLabels();
}

void QelPrefsTabRecording::readControls()
{
    m_countIn = sliderFromControl(*this, kPrefsCountIn, m_countIn);
    m_preroll = checkFromControl(*this, kPrefsPreroll);
    m_prerollClick = checkFromControl(*this, kPrefsPrerollClick);
    m_minVelocity = sliderFromControl(*this, kPrefsMinVelocity, m_minVelocity);
    m_minDuration = sliderFromControl(*this, kPrefsMinDuration, m_minDuration);
    m_chordLooseness = sliderFromControl(*this, kPrefsRecordLooseness, m_chordLooseness);
    m_splitPoint = sliderFromControl(*this, kPrefsRecordSplit, m_splitPoint);
    m_tuplets = checkFromControl(*this, kPrefsRecordTuplets);
    m_multiVoice = checkFromControl(*this, kPrefsRecordMultiVoice);
    m_guitarChannels = checkFromControl(*this, kPrefsGuitarChannels);
}

void QelPrefsTabRecording::updateLabels()
{
    setItemText(kPrefsCountInLabel, formatWideString(u"%i", m_countIn));
    setItemText(kPrefsMinVelocityLabel, formatWideString(u"%i", m_minVelocity));
    setItemText(kPrefsMinDurationLabel, fillPlaceholder(prefsText(u"%1%ms"), formatWideString(u"%i", m_minDuration)));
    setItemText(kPrefsRecordLoosenessLabel,
                fillPlaceholder(prefsText(u"%1%"), formatWideString(u"%i", m_chordLooseness)));
    setItemText(kPrefsRecordSplitLabel, prefsNoteName(m_splitPoint));
}

std::intptr_t QelPrefsTabRecording::onNotify(std::int32_t id, std::int32_t code)
{
    if (code != kTrackbarMoved)
        return 0;
    std::int32_t* fields[] = {&m_countIn, &m_minVelocity, &m_minDuration, &m_chordLooseness, &m_splitPoint};
    for (std::size_t i = 0; i < std::size(kRecordSliders); ++i)
        if (kRecordSliders[i].id == id)
            *fields[i] = sliderFromControl(*this, id, *fields[i]);
    updateLabels();
    return 0;
}

void QelPrefsTabImport::initControls()
{
    for (const Slider_field& s : kImportSliders)
        setUpSlider(*this, s.id, s.minimum, s.maximum);
    checkToControl(*this, kPrefsGrandStaff, m_useGrandStaff);
    sliderToControl(*this, kPrefsImportSplit, m_splitPoint);
    checkToControl(*this, kPrefsSequencerStaves, m_useSequencerStaves);
    sliderToControl(*this, kPrefsImportLooseness, m_chordLooseness);
    checkToControl(*this, kPrefsImportTuplets, m_tuplets);
    checkToControl(*this, kPrefsImportMultiVoice, m_multiVoice);
    updateLabels();
}

void QelPrefsTabImport::readControls()
{
    m_useGrandStaff = checkFromControl(*this, kPrefsGrandStaff);
    m_splitPoint = sliderFromControl(*this, kPrefsImportSplit, m_splitPoint);
    m_useSequencerStaves = checkFromControl(*this, kPrefsSequencerStaves);
    m_chordLooseness = sliderFromControl(*this, kPrefsImportLooseness, m_chordLooseness);
    m_tuplets = checkFromControl(*this, kPrefsImportTuplets);
    m_multiVoice = checkFromControl(*this, kPrefsImportMultiVoice);
}

void QelPrefsTabImport::updateLabels()
{
    setItemText(kPrefsImportSplitLabel, prefsNoteName(m_splitPoint));
    setItemText(kPrefsImportLoosenessLabel,
                fillPlaceholder(prefsText(u"%1%"), formatWideString(u"%i", m_chordLooseness)));
}

std::intptr_t QelPrefsTabImport::onNotify(std::int32_t id, std::int32_t code)
{
    if (code != kTrackbarMoved)
        return 0;
    if (id == kPrefsImportSplit)
        m_splitPoint = sliderFromControl(*this, id, m_splitPoint);
    else if (id == kPrefsImportLooseness)
        m_chordLooseness = sliderFromControl(*this, id, m_chordLooseness);
    updateLabels();
    return 0;
}

// ---- Debugging

namespace {

constexpr std::uint8_t kRenderers[5] = {1, 2, 3, 4, 5};

}  // namespace

void QelPrefsTabDebug::loadControls()
{
    if (m_propExceptions < 0 || m_propExceptions > 2)
        m_propExceptions = 0;
    if (auto* box = controlAs<Button_control>(kPrefsPropExceptions))
        box->setCheckState(m_propExceptions);
    std::uint8_t renderer = std::uint8_t(std::clamp(m_renderer, 0, 255));
    if (m_renderer < 1 || m_renderer > 5 ||
        !exchangeRadioGroup(*this, kPrefsRendererFirst, renderer, kRenderers, 5, false))
        return;
    if (!floatToControl(*this, kPrefsGamma, m_gamma, 15) || !floatToControl(*this, kPrefsBlackness, m_blackness, 15))
        return;
    for (int i = 0; i < 13; ++i)
        checkToControl(*this, kCategoryChecks[i], m_categories[i] != 0);
}

bool QelPrefsTabDebug::readControls()
{
    if (auto* box = controlAs<Button_control>(kPrefsPropExceptions))
        m_propExceptions = box->checkState();
    std::uint8_t renderer = 0;
    if (!exchangeRadioGroup(*this, kPrefsRendererFirst, renderer, kRenderers, 5, true))
        return false;
    m_renderer = renderer;
    if (!floatFromControl(*this, kPrefsGamma, m_gamma) || !floatFromControl(*this, kPrefsBlackness, m_blackness))
        return false;
    for (int i = 0; i < 13; ++i)
        m_categories[i] = checkFromControl(*this, kCategoryChecks[i]) ? 1 : 0;
    return true;
}
