#pragma once
// The audio engine's start and end: what the shell does when its first
// window opens, and what the command-line render does before it renders.
// In order: the application start-up (the data folder), the signal
// processors' value classes, the one dispatcher, the playback factory's
// registration, the links over the sound library, and the audio destination.
// Main thread, one engine per process.

#include "text/ustring.h"

#include <cstdint>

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
