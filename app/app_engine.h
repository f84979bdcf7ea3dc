#pragma once
// The audio engine's start and end: what the shell does when its first
// window opens, and what the command-line render does before it renders.
// In order: the application start-up (the data folder), the signal
// processors' value classes, the one dispatcher, the playback factory's
// registration, the links over the sound library, and the audio destination.
// One engine per process; the thread that starts it also ends it, or the
// shut-down does once every other user is gone.

#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {
class RegistryHive;
}

// The record the dispatcher and the MIDI input are made with, built from the
// preferences for each use.
struct EngineConfig {
    float sampleRate = 44100.0f;
    // The dispatcher reports it and its half to its users.
    std::int32_t channelCapacity = 64;
    bool enableReWire = false;
    std::int32_t directSoundBatch = 512;
    std::int32_t directSoundPadding = 3000;
    // Physical memory in units of 2 MiB; 0 when it cannot be read.
    std::int32_t memoryIn2MB = 0;
    std::array<ustring, 4> midiOutputs{u"-", u"-", u"-", u"-"};
    ustring midiInput;
    std::int32_t midiInputAll = 0;
    ustring pluginDataDir;
    std::vector<ustring> soundFontDirs;
    std::vector<ustring> vstDirs;
    std::vector<ustring> samplePaths;
    ustring primarySampleDir;
    // Sample memory in megabytes the sampler keeps.
    std::int32_t sampleMemoryMb = 512;
};

// A byte count in units of 2 MiB, kept to 31 bits.
std::int32_t memoryIn2MBFromBytes(std::uint64_t bytes);
// The machine's physical memory that way; 0 when unknown.
std::int32_t machineMemoryIn2MB();

// A start-up step's text, logged as engine progress; the progress callback
// of the dispatcher's loads, whose context is unused.
void logProgress(void* context, const ustring& text);

// Fills pluginDataDir, soundFontDirs and vstDirs, in this order: the support
// folder's "VST", the machine's "Software/VST" "VSTPluginsPath", the user's
// "Software/VstInstall" "LastDir", then the folders of vstPathVariable
// (colon-separated, as $VST_PATH), "<home>/.vst", "/usr/local/lib/vst" and
// "/usr/lib/vst". A folder found twice stays twice; missing keys skip.
void buildPluginSearchPaths(EngineConfig& config, const ustring& supportDir, const platform::RegistryHive& machine,
                            const platform::RegistryHive& user, const char* vstPathVariable, const char* home);

// The sample search paths: the support folder's "Metronome" and "Rules", the
// primary folder, then the text values of "<root>/SamplePaths" in the user's
// hive from the second on (names up to 200 units, data up to 500 bytes;
// other types and larger values are skipped).
void buildSamplePaths(std::vector<ustring>& paths, const ustring& supportDir, const ustring& primary,
                      const platform::RegistryHive& user, const ustring& root);

// What the shell's engine start calls the engine through between its steps.
// Creates the one dispatcher with its factory over the data folder; false
// with the reason in error (nothing is left running then).
bool createAudioEngine(const EngineConfig& config, const ustring& dataFolder, ustring& error);

struct App_engine_settings {
    ustring data_folder;
    // The converted sound library ("Sounds") and the metronome's set.
    ustring sound_folder;
    ustring metronome_folder;
    float sample_rate = 44100.0f;
    // Destination type: 8 is the null destination of offline rendering.
    std::int32_t destination_type = 8;
    ustring device_name;
    std::int32_t sample_memory_mb = 512;
};

// False with the reason in error; the engine is then stopped again.
bool startAudioEngine(const App_engine_settings& settings, ustring& error);
// Ends the dispatcher and everything it owns; harmless when not started.
void stopAudioEngine();
// The dispatcher's master volume in decibels; false when no engine runs.
bool engineMasterVolume(float& volume);

// Stops the engine when it goes out of scope.
class App_engine_guard {
public:
    App_engine_guard() = default;
    ~App_engine_guard() { stopAudioEngine(); }
    App_engine_guard(const App_engine_guard&) = delete;
    App_engine_guard& operator=(const App_engine_guard&) = delete;
};
