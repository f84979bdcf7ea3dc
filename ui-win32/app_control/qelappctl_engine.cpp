// What the application object hands the playback engine: the configuration
// from the preferences, the plug-in and sample paths, the start steps of the
// first window, the MIDI inputs and the reopen of the audio device.
#include "app/app_engine.h"
#include "platform/midi/midi_pipe.h"
#include "platform/threads.h"
#include "platform/window/window.h"
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_control.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui-win32/app_control/app_engine_start.h"
#include "ui-win32/app_control/app_hives.h"
#include "ui-win32/app_control/app_paths.h"
#include "ui-win32/app_control/app_window_threads.h"
#include "ui-win32/app_control/qelappctl_shell.h"
#include "ui-win32/app_control/qelappctl_windows.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui/prefs/app_preferences.h"
#include "util/app_messages.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <chrono>
#include <cstdlib>
#include <span>

namespace {

constexpr char kEngineSource[] = "ui-win32/qelappctl";
// The device reopen keeps its box up this long at least.
constexpr std::uint32_t kReopenWaitMs = 1000;
// With a wait of 1000 ms this makes about 50 rounds, short enough for the box to keep painting.
constexpr std::uint32_t kReopenStepMs = 20;
// How long a waiting window serves its display between looks at the engine.
constexpr std::uint32_t kEngineWaitStepMs = 20;
// The preference's device kinds are the destination types.
static_assert(kAudioApiDefault == kDestinationDefault && kAudioApiAsio == kDestinationAsio &&
              kAudioApiNull == kDestinationNull);
// Playback-link kinds this product requires: none.
constexpr std::span<const std::int32_t> kRequiredLinkKinds{};

// Why the score plays in silence, in words a user of this system can act on:
// the driver's own text stays in the log.
ustring soundOutputFailureText(const ustring& deviceName, const ustring& product)
{
    // An empty device name means the system default, which has no name to quote, so it gets its
    // own sentence.
    ustring text = deviceName.empty()
                       ? translate(u"The system's default sound output could not be opened, so scores play in "
                                   u"silence.",
                                   kEngineSource)
                       : fillPlaceholder(translate(u"The sound output \"%1%\" could not be opened, so scores play "
                                                   u"in silence.",
                                                   kEngineSource),
                                         deviceName);
    text += u"\n\n";
    text += fillPlaceholder(translate(u"Scores open, edit and print as usual. To hear them, connect a sound device "
                                      u"or start the sound server (PipeWire, PulseAudio or JACK), then start %1% "
                                      u"again.",
                                      kEngineSource),
                            product);
    return text;
}

}  // namespace

// The text shown when a required playback link is missing.
ustring missingLinkMessage(std::int32_t kind)
{
    // Kinds 7 to 10 share one text and 12 has its own; a kind in between, such as 11, falls
    // through to the general text.
    if (kind >= 7 && kind <= 10)
        return u"Please install VSL plug-ins in the default folder or locate them in the VST Manager.";
    if (kind == 12)
        return u"Please install the Miroslav Philharmonik plug-in in the default folder or locate it in the VST "
               u"Manager.";
    return u"A required playlink is unavailable. Please contact technical support, or try re-installing.";
}

// Fills both outputs. primary is also an input to the free function of the same name, so it must
// be read from the preferences first; that lock is released before the registry is entered.
void QelAppCtl::buildSamplePaths(std::vector<ustring>& paths, ustring& primary)
{
    primary = lockedAppPreferences()->m_sample_folder;
    m_hives->withUser([&](const platform::RegistryHive& user) {
        ::buildSamplePaths(paths, appPaths().supportDir, primary, user, registryRoot());
    });
}

void QelAppCtl::storePreferences(const QelAppPrefs& record)
{
    m_hives->withUser([&](platform::RegistryHive& user) { record.savePreferences(user, registryRoot()); });
}

// Writes the folder as the value named "0" under the sample paths key. The steps are chained, so
// nothing is saved unless the key and the value were both set, and a failure in any of them gives
// false.
bool QelAppCtl::storeSamplePath(const ustring& folder)
{
    const ustring key = registryRoot() + u'/' + kSamplePathsKey;
    return m_hives->withUser([&](platform::RegistryHive& user) {
        return user.createKey(key) && user.setText(key, u"0", folder) && user.save();
    });
}

// Logs the text in any case; it is also shown when the calling thread has a window link of its
// own.
void QelAppCtl::splashText(const ustring& text)
{
    logProgress(nullptr, text);
    // The calling window's progress box is the splash.
    if (Score_window_link* own = m_window_threads->ownLink())
        own->showProgressText(text);
}

bool QelAppCtl::startAudioEngine(Window_handle, QelEngineOpenResult& result)
{
    m_engine_start->run([this](QelEngineOpenResult& started) { runEngineStart(started); }, result);
    return result.opened;
}

void QelAppCtl::waitForAudioEngine()
{
    // A window thread serves its own display while it waits: the starting
    // window may be asking this one for its state first.
    platform::window::Display* own = dialogThreadDisplay();
    // A thread without a display has nothing to serve and can simply block.
    if (own == nullptr) {
        m_engine_start->wait();
        return;
    }
    // waitFor(0) only looks and does not block; the time passes in dispatch(), in steps of 20 ms,
    // so the window keeps answering.
    while (!m_engine_start->waitFor(0))
        own->dispatch(kEngineWaitStepMs);
}

// The start steps in their required order: the engine first, then playback, the output, the inputs
// and the plug-in list. Only a failure to create the engine ends the start early; without a sound
// output the remaining steps still run, so the program stays usable in silence.
void QelAppCtl::runEngineStart(QelEngineOpenResult& result)
{
    // Works on a copy, so the preferences are not locked during the slow steps below.
    const QelAppPrefs prefs = appPreferencesCopy();
    splashText(translate(u"Starting audio engine...", kEngineSource));

    EngineConfig config;
    // A rate of zero or less means none was chosen, and the configuration keeps its own default.
    if (prefs.m_sample_rate > 0.0f)
        config.sampleRate = prefs.m_sample_rate;
    config.enableReWire = prefs.m_enable_rewire;
    config.directSoundBatch = prefs.m_direct_sound_batch;
    config.directSoundPadding = prefs.m_direct_sound_padding;
    config.memoryIn2MB = machineMemoryIn2MB();
    for (std::size_t i = 0; i < config.midiOutputs.size(); ++i)
        config.midiOutputs[i] = prefs.m_midi_output[i];
    // std::getenv() gives null for a variable that is not set, so either of the last two arguments
    // may be null.
    m_hives->withUser([&](const platform::RegistryHive& user) {
        buildPluginSearchPaths(config, appPaths().supportDir, m_hives->machine(), user, std::getenv("VST_PATH"),
                               std::getenv("HOME"));
    });
    // Stays outside the block above because it enters the user's registry through withUser()
    // itself.
    buildSamplePaths(config.samplePaths, config.primarySampleDir);

    ustring error;
    if (!createAudioEngine(config, m_shell->dataFolder, error)) {
        result.opened = false;
        result.message = error;
        return;
    }
    // Fetched only now, since the engine has to exist before its dispatcher can be used.
    Ply_control* dispatcher = getDispatcher();
    dispatcher->setMasterVolume(prefs.m_volume);
    dispatcher->loadPlayback(&logProgress, translate(u"Starting audio engine...", kEngineSource), nullptr);

    splashText(translate(u"Opening audio device...", kEngineSource));
    result.opened = dispatcher->openDestination(prefs.m_audio_api, prefs.m_audio_device_name, nullptr);
    // The default output takes no name.
    const ustring named = prefs.m_audio_api == kAudioApiDefault ? ustring() : prefs.m_audio_device_name;
    // The message is cleared on success, so a text here goes with a failed open.
    result.message = result.opened ? ustring() : soundOutputFailureText(named, productName());
    // The tempo-tapping sensitivity spans the trigger strengths' range; the
    // global tuning is every link's tuning offset.
    dispatcher->setDynamicRange(prefs.m_stempo_sensitivity);
    dispatcher->setLinkLevel(prefs.m_global_tuning);

    splashText(translate(u"Opening input devices...", kEngineSource));
    openInputDevices();
    splashText(translate(u"Finding plug-ins...", kEngineSource));
    dispatcher->loadPluginList(&logProgress, translate(u"Finding plug-ins...", kEngineSource), nullptr);
}

// Can be called again later: the input object is created once, and its devices are closed and
// reopened with the current preferences.
void QelAppCtl::openInputDevices()
{
    const QelAppPrefs prefs = appPreferencesCopy();
    EngineConfig config;
    config.midiInput = prefs.m_midi_input_a;
    config.midiInputAll = prefs.m_midi_input_all ? 1 : 0;
    // A pipe path, when set, puts a pipe sequencer in place of the default MIDI source.
    if (getMidiInput() == nullptr)
        createMidiInput(m_midi_pipe_path.empty() ? nullptr : platform::makePipeSequencer(m_midi_pipe_path));
    // Asked for again, because the object may have been created just above or may still be
    // missing.
    if (Ply_midi_in* input = getMidiInput()) {
        // Closed first, so that a repeated call does not open devices on top of those already
        // open.
        input->closeDevices();
        input->openDevices(config.midiInput);
    }
}

// Shows one message for each required kind that is unavailable. The list above is empty, so at
// present the loop has nothing to check.
void QelAppCtl::checkRequiredPlaybackLinks()
{
    Ply_control* dispatcher = getDispatcher();
    if (dispatcher == nullptr)
        return;
    for (const std::int32_t kind : kRequiredLinkKinds)
        if (!dispatcher->linkKindAvailable(kind))
            showMessageText(missingLinkMessage(kind).c_str());
}

void QelAppCtl::updateSamplerPaths()
{
    std::vector<ustring> paths;
    ustring primary;
    buildSamplePaths(paths, primary);
    // Without an engine there is nothing to update; runEngineStart() builds the paths afresh when
    // it runs.
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->setSamplePaths(paths, primary);
}

// Shows a box for at least a second, then opens the output from the preferences again. It
// dispatches the main display itself, so it belongs on the thread that serves that display.
void QelAppCtl::reopenAudioDevice()
{
    const QelAppPrefs prefs = appPreferencesCopy();
    const ustring text = fillPlaceholder(translate(u"Opening %1%...", kEngineSource), prefs.m_audio_device_name);
    platform::window::Display* display = m_shell->mainDisplay.get();
    std::unique_ptr<QelModelessBox> box;
    if (display != nullptr) {
        box = std::make_unique<QelModelessBox>();
        box->m_message = text;
        // All three buttons are emptied, so the box offers nothing to press; this function alone
        // takes it down.
        box->m_button1.clear();
        box->m_button2.clear();
        box->m_button3.clear();
        // A box that cannot be shown is dropped, and the reopen goes on without it.
        if (!box->showModeless(*display, nullptr, productName()))
            box.reset();
    }
    // On the program's millisecond clock, which tests replace.
    const std::uint32_t start = platform::millisecondClock();
    // The unsigned difference stays right when the clock wraps: from a start 500 ms before the
    // wrap to a reading of 300, it gives 800, and the loop goes on.
    while (platform::millisecondClock() - start < kReopenWaitMs) {
        // Dispatching lets the box paint and the windows answer during the wait; without a display
        // a plain sleep keeps the same pace.
        if (display != nullptr)
            display->dispatch(kReopenStepMs);
        else
            platform::sleepMilliseconds(kReopenStepMs);
    }
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->openDestination(prefs.m_audio_api, prefs.m_audio_device_name, nullptr);
    // Taken down only after the open call returns, so the box stays up however long the device
    // takes.
    if (box)
        box->destroyWindow();
}
