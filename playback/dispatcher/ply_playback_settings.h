#pragma once
// The dispatcher's settings records: the playback settings handed to a
// link's open and copied into the mixer, and the audio settings the
// destinations read.

#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PlaybackSettings {
    float sampleRate = 44100.0f;
    // Sample memory in megabytes; 0 runs no loader thread.
    std::int32_t sampleMemoryMb = 0;
    // In order: "Metronome" and "Rules" of the support folder, the sounds
    // folder, then the user's extra sample folders.
    std::vector<ustring> libraryFolders;
    ustring userSoundFolder;
    std::uint8_t busProcessing = 1;
    std::uint8_t clipProtection = 1;
    std::uint8_t meters = 1;
    std::uint8_t pan = 1;
    std::uint8_t rewireEnabled = 0;
    std::string rewireDeviceName;
    ustring rewireFolder;
    // The "PluginData" folder of the data folder: "<library>/Rules" below it
    // hold the MIDI links' rules.
    ustring pluginDataFolder;
    // "MIDIOutputA" .. "MIDIOutputD": the port each MIDI device link opens.
    std::array<ustring, 4> midiOutputs;
};

struct Ply_audio_settings {
    float sampleRate = 44100.0f;
    // The most output channels the program uses.
    std::int32_t outputChannels = 64;
    bool rewireEnabled = false;
    std::int32_t framesPerBatch = 512;
    std::int32_t paddingFrames = 1024;
    bool exclusive = false;
};
