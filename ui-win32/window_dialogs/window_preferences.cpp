// "Preferences...": the one Preferences dialog over the frame, with the
// program behind it. Window thread only.
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "platform/midi/midi_sequencer.h"
#include "platform/window/window.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/destination/ply_midi_link_win.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_playback_factory.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "ui-win32/playback/silent_play_notice.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/prefs/app_preferences.h"
#include "ui/services/ui_farconnet_control.h"
#include "ui/state/ui_state.h"
#include "util/app_error_info.h"
#include "util/app_messages.h"
#include "util/dialog_presenter.h"
#include "util/util_localization.h"

namespace {

// Connects the Preferences dialog to the running program. The dialog talks to a host object, whose
// methods look up the application, the playback dispatcher or another service at the moment of the
// call, so a service that is absent is dealt with there and no pointer is held between calls. The
// command first copies the window's count-in and pre-roll settings into the shared preferences,
// then opens the dialog with that host. The constant is the translation context for the host's own
// error texts.
constexpr char kPreferencesSource[] = "qelscorewindow_preferences";

// The program behind the dialog. It keeps nothing, so one serves every
// window.
class Program_prefs_host final : public QelPrefsHost {
public:
    ustring productName() const override
    {
        QelAppPublic* app = QelAppCtl::instance();
        // Without an application object the title from the application services stands in for the
        // name.
        return app != nullptr ? app->productName() : appServices().applicationTitle();
    }
    void setStempoSensitivity(float amount) override
    {
        // Without a dispatcher the amount is dropped and the dialog is not told.
        if (Ply_control* playback = getDispatcher())
            playback->setDynamicRange(amount);
    }
    void setGlobalTuning(float cents) override
    {
        if (Ply_control* playback = getDispatcher())
            playback->setLinkLevel(cents);
    }
    // The error text is written only when the result is false; on success the caller's string is
    // left alone.
    bool openDestination(std::int32_t kind, const ustring& name, ustring& error) override
    {
        Ply_control* playback = getDispatcher();
        if (playback == nullptr) {
            error = translate(u"The audio engine is not running.", kPreferencesSource);
            return false;
        }
        App_error_info reason;
        const bool opened = playback->openDestination(kind, name, &reason);
        // The notice hears of both outcomes, so the call has to stand before the early return.
        silentPlayNotice().outputOpened(opened);
        if (opened)
            return true;
        // The reason given by the playback side is preferred; the general sentence is used only
        // when that message is empty.
        error = !reason.message.empty() ? reason.message
                                        : translate(u"The device could not be started.", kPreferencesSource);
        return false;
    }
    // No destination here has a control panel of its own.
    bool hasDriverPanel() const override { return false; }
    void showDriverPanel() override
    {
        if (Ply_control* playback = getDispatcher())
            playback->showDriverPanel(0, 0, 0);
    }
    void resetPlayback() override
    {
        if (Ply_control* playback = getDispatcher())
            playback->requestReset();
    }
    std::vector<ustring> audioDevices(std::int32_t kind) override
    {
        std::vector<ustring> names;
        listAudioDevices(kind, names);
        return names;
    }
    std::vector<ustring> midiInputs() override
    {
        std::vector<ustring> names;
        // A sequencer is opened just for this listing. If it can't be made or opened, the list
        // comes back empty, which looks the same as having no inputs.
        std::unique_ptr<platform::MidiSequencer> sequencer = platform::makeAlsaSequencer();
        if (!sequencer || !sequencer->open("Scrivo device list"))
            return names;
        std::vector<Ply_device_entry> entries;
        listMidiInputDevices(*sequencer, entries);
        sequencer->close();
        // The entries are local and not used again, so their names can be moved out instead of
        // copied.
        for (Ply_device_entry& entry : entries)
            names.push_back(std::move(entry.name));
        return names;
    }
    std::vector<ustring> midiOutputs() override
    {
        std::vector<ustring> names;
        listMidiOutputs(names);
        return names;
    }
    void openInputDevices() override
    {
        if (QelAppPublic* app = QelAppCtl::instance())
            app->openInputDevices();
    }
    bool reportReWireFailure() override
    {
        QelAppPublic* app = QelAppCtl::instance();
        return app != nullptr && app->reportReWireFailure();
    }
    bool reWireUsable() override
    {
        ustring reason;
        // Only whether the check gives a nonzero result counts here; the reason text is dropped.
        return checkRewireLibrary(reason) != 0;
    }
    void updateSamplerPaths() override
    {
        if (QelAppPublic* app = QelAppCtl::instance())
            app->updateSamplerPaths();
    }
    void postToAllWindows(std::uint32_t message) override
    {
        if (QelAppPublic* app = QelAppCtl::instance())
            app->postToAllWindows(message, 0, 0);
    }
    void savePreferences(const QelAppPrefs& record) override
    {
        if (QelAppPublic* app = QelAppCtl::instance())
            app->storePreferences(record);
    }
    bool writeSamplesFolder(const ustring& folder) override
    {
        QelAppPublic* app = QelAppCtl::instance();
        // False can mean either that there is no application object or that storing the folder
        // failed.
        return app != nullptr && app->storeSamplePath(folder);
    }
    bool chooseFolder(ustring_view title, const std::filesystem::path& initial, std::filesystem::path& folder) override
    {
        return dialogPresenter().chooseFolder(title, initial, folder);
    }
    // The remote-control server, found by other programs while registered.
    bool registerDiscovery(bool on, ustring& error) override
    {
        UI_farconnet_control* control = farconControl();
        if (control == nullptr) {
            // The start-up told why the service is missing; nothing to undo.
            if (!on)
                return true;
            error =
                translate(u"Network discovery is not available: the remote control did not start.", kPreferencesSource);
            return false;
        }
        // Both calls hand their result and error text straight back to the dialog.
        return on ? control->registerServer(error) : control->unregisterServer(error);
    }
    // The leading :: reaches the global function. Without it the name would resolve to this
    // member, which would call itself without end.
    void showMessage(const ustring& text) override { ::showMessage(text); }
};

Program_prefs_host& programPrefsHost()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for as
    // long as a dialog uses it.
    static Program_prefs_host host;
    return host;
}

}  // namespace

void QelWindowDialogs::preferencesCommand()
{
    platform::window::Window* frame = m_window.frameWindow();
    if (frame == nullptr)
        return;
    {
        // The inner braces release the preferences before the modal dialog runs; otherwise they
        // would stay locked for as long as it is open.
        const Locked_preferences prefs = lockedAppPreferences();
        // These three values can differ from the stored ones while the window is in use.
        // applyPreferencesToState copies the same three the other way.
        prefs->m_count_in_measures = m_window.uiState().modes().countInMeasures();
        prefs->m_preroll_in_record = m_window.uiState().modes().preroll();
        prefs->m_preroll_click = m_window.uiState().modes().prerollClick();
    }
    showPreferencesDialog(frame->display(), frame, programPrefsHost());
}
