#pragma once
// The Preferences dialog: one modeless dialog in the program, six pages in a
// tab control (General, Audio, MIDI IO, MIDI Record, MIDI Import,
// Debugging). Each page keeps its own copy of the values it shows; the
// dialog copies the preferences record into the pages when it opens and
// back at OK, saves the record and tells every score window. The audio
// device, the tuning slider, the samples folder and network discovery act
// while the dialog is open. What the dialog needs of the application and of
// playback comes through QelPrefsHost, which the score window supplies.
//
// Threads: the dialog and its pages live on the thread of the window that
// opened it; showPreferencesDialog may be called from any window thread.

#include "text/ustring.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui-win32/dialogs/qelprefsdlg_ids.h"
#include "ui/prefs/app_preferences.h"

#include <cstdint>
#include <vector>

// The posted messages of OK: preferences changed, theme changed.
inline constexpr std::uint32_t kPrefsChangedMessage = platform::window::kUserMessage + 17;
inline constexpr std::uint32_t kPrefsThemeChangedMessage = platform::window::kUserMessage + 25;

// What the dialog asks of the program. The score window gives the real one;
// tests give fakes.
class QelPrefsHost {
public:
    virtual ~QelPrefsHost() = default;
    virtual ustring productName() const = 0;
    // Playback: tempo-tapping dynamics (0..1) and the tuning (cents), queued.
    virtual void setStempoSensitivity(float amount) = 0;
    virtual void setGlobalTuning(float cents) = 0;
    // Opens the audio destination on this thread; false with the driver's text.
    virtual bool openDestination(std::int32_t kind, const ustring& name, ustring& error) = 0;
    // Whether the open destination has a control panel, and showing it.
    virtual bool hasDriverPanel() const = 0;
    virtual void showDriverPanel() = 0;
    virtual void resetPlayback() = 0;
    // The devices of a driver kind, sorted; empty for kinds without a list.
    virtual std::vector<ustring> audioDevices(std::int32_t kind) = 0;
    virtual std::vector<ustring> midiInputs() = 0;
    virtual std::vector<ustring> midiOutputs() = 0;
    // The application object.
    virtual void openInputDevices() = 0;
    // True when it showed that stored ReWire cannot be used.
    virtual bool reportReWireFailure() = 0;
    // Whether the system's ReWire library can be used.
    virtual bool reWireUsable() = 0;
    virtual void updateSamplerPaths() = 0;
    virtual void postToAllWindows(std::uint32_t message) = 0;
    // Writes the record to the user's registry.
    virtual void savePreferences(const QelAppPrefs& record) = 0;
    // "SamplePaths" value "0" below the application key; false when not written.
    virtual bool writeSamplesFolder(const ustring& folder) = 0;
    virtual bool chooseFolder(ustring_view title, const std::filesystem::path& initial,
                              std::filesystem::path& folder) = 0;
    // Remote control's server; false with a text to show.
    virtual bool registerDiscovery(bool on, ustring& error) = 0;
    // A box with the product name as caption and one OK button.
    virtual void showMessage(const ustring& text) = 0;
};

class QelPrefsTabGeneral : public QelDialogImpl<QelPrefsTabGeneral> {
public:
    QelPrefsTabGeneral() : QelDialogImpl(kPrefsGeneralTemplate) {}
    QelPrefsHost* m_host = nullptr;

    bool m_restartNoticeShown = false;
    bool m_echoNoteEntry = true, m_echoSelection = true, m_echoMidiInput = true, m_transposeMidiInput = false;
    bool m_keepMixerOnTop = false, m_keepVideoOnTop = false, m_enableReWire = false, m_allowDiscovery = true;
    std::int32_t m_performanceHud = 1;
    std::int32_t m_language = 0;
    std::int32_t m_keyboardMap = -1, m_numpadMap = -1, m_stepEntryMap = -1, m_theme = -1;
    bool m_legacyDpiScaling = false, m_checkForUpdates = true;

    void fillLists();
    void initReWireCheck();
    void loadControls();
    // False when a list had no selection (the rest keeps its values).
    bool readControls();

protected:
    void onCommand(std::int32_t id, std::int32_t code) override;

private:
    void onEnableReWire();
    void onAllowDiscovery();
};

class QelPrefsTabAudio : public QelDialogImpl<QelPrefsTabAudio> {
public:
    QelPrefsTabAudio() : QelDialogImpl(kPrefsAudioTemplate) {}
    QelPrefsHost* m_host = nullptr;

    std::int32_t m_driverKind = 2;
    ustring m_deviceName;
    std::int32_t m_sampleRate = 44100;
    float m_tuningCents = 0.0f;
    ustring m_samplesFolder;

    std::int32_t selectedDriverKind() const;
    void fillDeviceList();
    void updateEnables();
    void showTuningHz(float cents);
    void initControls();
    bool readControls();

protected:
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;

private:
    void checkDriverButton();
    void loadValues();
    bool openDevice(std::int32_t kind, const ustring& name, ustring& error);
    void onDeviceSelected();
    void onTuningHzChanged();
    void onChooseSamplesFolder();

    // The page's own writes into the Hz field are not typing.
    bool m_writingHz = false;
};

class QelPrefsTabMIDIIO : public QelDialogImpl<QelPrefsTabMIDIIO> {
public:
    QelPrefsTabMIDIIO() : QelDialogImpl(kPrefsMidiIoTemplate) {}
    QelPrefsHost* m_host = nullptr;

    ustring m_inputPort;
    ustring m_outputPorts[4];
    std::int32_t m_stempoChannel = 0;
    float m_stempoDynamics = 0.0f;

    void initControls();
    bool readControls();
};

class QelPrefsTabRecording : public QelDialogImpl<QelPrefsTabRecording> {
public:
    QelPrefsTabRecording() : QelDialogImpl(kPrefsRecordTemplate) {}

    std::int32_t m_countIn = 1;
    bool m_preroll = true, m_prerollClick = true;
    std::int32_t m_minVelocity = 2, m_minDuration = 20, m_chordLooseness = 2, m_splitPoint = 60;
    bool m_tuplets = true, m_multiVoice = false, m_guitarChannels = false;

    void initControls();
    void readControls();
    void updateLabels();

protected:
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;
};

class QelPrefsTabImport : public QelDialogImpl<QelPrefsTabImport> {
public:
    QelPrefsTabImport() : QelDialogImpl(kPrefsImportTemplate) {}

    bool m_useGrandStaff = true;
    std::int32_t m_splitPoint = 60;
    bool m_useSequencerStaves = false;
    std::int32_t m_chordLooseness = 2;
    bool m_tuplets = true, m_multiVoice = false;

    void initControls();
    void readControls();
    void updateLabels();

protected:
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;
};

class QelPrefsTabDebug : public QelDialogImpl<QelPrefsTabDebug> {
public:
    QelPrefsTabDebug() : QelDialogImpl(kPrefsDebugTemplate) {}

    // One flag per log category, in the order of the mask's bits (6 skipped).
    std::int32_t m_categories[13] = {};
    std::int32_t m_propExceptions = 1;
    std::int32_t m_renderer = 5;
    double m_gamma = 1.4, m_blackness = 1.0;

    void loadControls();
    bool readControls();
};

class QelPrefsDlg : public QelDialogImpl<QelPrefsDlg> {
public:
    explicit QelPrefsDlg(QelPrefsHost& host);
    ~QelPrefsDlg() override;

    void loadFromPreferences();
    void storeToPreferences();
    // The record as the pages' members would store it over record.
    void storeTo(QelAppPrefs& record) const;
    void loadFrom(const QelAppPrefs& record);

    QelPrefsTabGeneral m_general;
    QelPrefsTabAudio m_audio;
    QelPrefsTabMIDIIO m_midiIo;
    QelPrefsTabRecording m_recording;
    QelPrefsTabImport m_import;
    QelPrefsTabDebug m_debug;

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;
    void onFinalMessage() override;

private:
    void createPages();
    void onCloseCmd(std::int32_t id);

    QelPrefsHost& m_host;
    // The Debugging page is made only for the program's developers.
    bool m_showDebugPage = false;
};

// Opens the dialog over parent, or does nothing while one is open. The host
// must outlive the dialog.
void showPreferencesDialog(platform::window::Display& display, platform::window::Window* parent, QelPrefsHost& host);
// A window about to close destroys the dialog it owns. Its thread.
void closePreferencesDialogOf(platform::window::Window* owner);
// The open dialog, or null.
QelPrefsDlg* openPreferencesDialog();

// Rounded half up to two decimals.
double roundToHundredths(double value);
// The note name of a MIDI note in C major: 60 is "C4".
ustring prefsNoteName(std::int32_t midiNote);
