#include "app/app_engine.h"

#include "app/app_startup.h"
#include "dsp/value_classes.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_playback_factory.h"
#include "util/log.h"

namespace {

// Start-up progress has no splash window here; the steps are logged.
void logProgress(void* /*context*/, const ustring& text)
{
    logMessage(kLogDispatcher, u"Engine start: %s", text.c_str());
}

}  // namespace

bool startAudioEngine(const App_engine_settings& settings, ustring& error)
{
    startApplication(settings.data_folder);
    Korvanta::Dsp::registerValueClasses();

    Ply_engine_config config;
    config.playback.sampleRate = settings.sample_rate;
    config.playback.sampleMemoryMb = settings.sample_memory_mb;
    config.playback.libraryFolders = {settings.metronome_folder, settings.sound_folder};
    config.audio.sampleRate = settings.sample_rate;
    config.audio.outputChannels = 2;
    createDispatcher(config);
    Ply_dispatcher* dispatcher = dispatcherInstance();
    Ply_control* control = getDispatcher();
    if (dispatcher == nullptr || control == nullptr) {
        error = u"The playback engine could not be started.";
        stopAudioEngine();
        return false;
    }
    registerPlaybackFactory(*dispatcher);

    control->loadPlayback(&logProgress, u"Starting audio engine...", nullptr);
    if (!control->openDestination(settings.destination_type, settings.device_name, nullptr)) {
        error = u"The audio destination could not be opened.";
        stopAudioEngine();
        return false;
    }
    return true;
}

void stopAudioEngine()
{
    destroyDispatcher();
}

bool engineMasterVolume(float& volume)
{
    const Ply_control* control = getDispatcher();
    if (control == nullptr)
        return false;
    volume = control->masterVolume();
    return true;
}
