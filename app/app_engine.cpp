/*
 * Turns settings into a running playback engine and takes it down again. startAudioEngine fills an
 * EngineConfig and hands it to createAudioEngine, which copies it into the dispatcher's own
 * record, creates the dispatcher and registers the playback factory; loading and the destination
 * come after that. The dispatcher is the state these functions share, reached through
 * getDispatcher, so a step that fails ends it through stopAudioEngine before returning false. The
 * two path builders only fill lists for their caller and touch no engine.
 */
#include "app/app_engine.h"

#include "app/app_startup.h"
#include "dsp/value_classes.h"
#include "platform/registry.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_playback_factory.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <unistd.h>

namespace {

constexpr char16_t kMachineVstKey[] = u"Software/VST";
constexpr char16_t kMachineVstValue[] = u"VSTPluginsPath";
constexpr char16_t kUserVstKey[] = u"Software/VstInstall";
constexpr char16_t kUserVstValue[] = u"LastDir";
constexpr std::size_t kMaxVstPathUnits = 260;
constexpr std::size_t kMaxSamplePathNameUnits = 200;
constexpr std::size_t kMaxSamplePathDataBytes = 500;
constexpr const char* kSystemVstFolders[] = {"/usr/local/lib/vst", "/usr/lib/vst"};

// One sample rate feeds both the playback and the audio half. samplePaths become the library
// folders and channelCapacity the output channels; the memory figure and the MIDI input fields are
// not carried over.
Ply_engine_config dispatcherConfig(const EngineConfig& config)
{
    Ply_engine_config out;
    out.playback.sampleRate = config.sampleRate;
    out.playback.sampleMemoryMb = config.sampleMemoryMb;
    out.playback.libraryFolders = config.samplePaths;
    out.playback.userSoundFolder = config.primarySampleDir;
    out.playback.rewireEnabled = config.enableReWire ? 1 : 0;
    out.playback.pluginDataFolder = config.pluginDataDir;
    out.playback.midiOutputs = config.midiOutputs;
    out.audio.sampleRate = config.sampleRate;
    out.audio.outputChannels = config.channelCapacity;
    out.audio.rewireEnabled = config.enableReWire;
    out.audio.framesPerBatch = config.directSoundBatch;
    out.audio.paddingFrames = config.directSoundPadding;
    out.soundFontFolders = config.soundFontDirs;
    out.pluginFolders = config.vstDirs;
    return out;
}

}  // namespace

void logProgress(void* /*context*/, const ustring& text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    logMessage(kLogDispatcher, u"Engine start: %s", text.c_str());
}

std::int32_t memoryIn2MBFromBytes(std::uint64_t bytes)
{
    // The shift divides by 2,097,152 and drops the remainder: 16 GiB, 2^34 bytes, gives 8192. The
    // mask keeps the signed result from turning negative.
    return static_cast<std::int32_t>((bytes >> 21) & 0x7FFFFFFFu);
}

std::int32_t machineMemoryIn2MB()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a figure it cannot give, which the unsigned casts below would turn
    // into a huge size.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return memoryIn2MBFromBytes(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

void buildPluginSearchPaths(EngineConfig& config, const ustring& supportDir, const platform::RegistryHive& machine,
                            const platform::RegistryHive& user, const char* vstPathVariable, const char* home)
{
    // These three assignments replace what the config held, so filling the same config twice does
    // not pile up folders.
    config.pluginDataDir = supportDir + u"/PluginData";
    config.soundFontDirs = {supportDir + u"/SoundFonts"};
    config.vstDirs = {supportDir + u"/VST"};
    if (const platform::RegistryValue* value = machine.value(kMachineVstKey, kMachineVstValue);
        value != nullptr && platform::isRegistryText(*value)) {
        ustring folder = platform::registryText(*value);
        // A text of 300 units is cut to its first 260, not dropped as buildSamplePaths drops its
        // oversized values.
        if (folder.size() > kMaxVstPathUnits)
            folder.resize(kMaxVstPathUnits);
        config.vstDirs.push_back(folder);
    }
    if (const platform::RegistryValue* value = user.value(kUserVstKey, kUserVstValue);
        value != nullptr && platform::isRegistryText(*value))
        config.vstDirs.push_back(platform::registryText(*value));
    if (vstPathVariable != nullptr) {
        const std::string list = vstPathVariable;
        std::size_t start = 0;
        while (start <= list.size()) {
            // With no colon left, find gives npos and min turns that into the list's end. For
            // "a::b" the ranges are 0-1, 2-2 and 3-4: the empty middle one adds nothing, and start
            // then becomes 5, past the size of 4, which ends the loop.
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                config.vstDirs.push_back(utf8StringToWide(list.substr(start, end - start)));
            start = end + 1;
        }
    }
    if (home != nullptr && home[0] != 0)
        config.vstDirs.push_back(utf8StringToWide(std::string(home) + "/.vst"));
    for (const char* folder : kSystemVstFolders)
        config.vstDirs.push_back(utf8StringToWide(folder));
}

void buildSamplePaths(std::vector<ustring>& paths, const ustring& supportDir, const ustring& primary,
                      const platform::RegistryHive& user, const ustring& root)
{
    // primary must not refer to an element of paths, since this destroys them all before primary
    // is read.
    paths.clear();
    paths.push_back(supportDir + u"/Metronome");
    paths.push_back(supportDir + u"/Rules");
    paths.push_back(primary);
    const ustring key = root + u"/SamplePaths";
    // The first value is the primary folder.
    for (std::size_t index = 1;; ++index) {
        const platform::RegistryValue* value = user.valueAt(key, index);
        if (value == nullptr)
            break;
        // An unfit value is passed over and the scan goes on; only an index without a value ends
        // it.
        if (!platform::isRegistryText(*value) || value->name.size() > kMaxSamplePathNameUnits ||
            value->data.size() > kMaxSamplePathDataBytes)
            continue;
        paths.push_back(platform::registryText(*value));
    }
}

bool createAudioEngine(const EngineConfig& config, const ustring& dataFolder, ustring& error)
{
    // Acts on the first call in the process only: a later engine start with another dataFolder
    // keeps the first folder.
    startApplication(dataFolder);
    Korvanta::Dsp::registerValueClasses();
    createDispatcher(dispatcherConfig(config));
    Ply_dispatcher* dispatcher = dispatcherInstance();
    // Both accessors are checked because the factory needs the first and later callers work
    // through the second.
    if (dispatcher == nullptr || getDispatcher() == nullptr) {
        error = u"The playback engine could not be started.";
        stopAudioEngine();
        return false;
    }
    registerPlaybackFactory(*dispatcher);
    return true;
}

bool startAudioEngine(const App_engine_settings& settings, ustring& error)
{
    EngineConfig config;
    config.sampleRate = settings.sample_rate;
    config.sampleMemoryMb = settings.sample_memory_mb;
    config.samplePaths = {settings.metronome_folder, settings.sound_folder};
    // The converter's engine as it always was: a stereo pair, the audio
    // settings' own padding, no MIDI outputs.
    config.channelCapacity = 2;
    config.directSoundPadding = Ply_audio_settings{}.paddingFrames;
    // Replaces the four "-" defaults with four empty names.
    config.midiOutputs = {};
    if (!createAudioEngine(config, settings.data_folder, error))
        return false;
    // Not null here: createAudioEngine has checked it, and has already cleaned up where it
    // returned false.
    Ply_control* control = getDispatcher();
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

// On false, volume keeps the value the caller gave it.
bool engineMasterVolume(float& volume)
{
    const Ply_control* control = getDispatcher();
    if (control == nullptr)
        return false;
    volume = control->masterVolume();
    return true;
}
