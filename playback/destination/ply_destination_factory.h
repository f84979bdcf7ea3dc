#pragma once
// The audio destination types and the order of device names. Device types
// 1 to 7 are the stored setting's numbers; 8 is the null destination that
// renders offline and headless runs.

#include "text/ustring.h"

#include <vector>

inline constexpr int kDestinationNone = 1;
inline constexpr int kDestinationDefault = 2;
inline constexpr int kDestinationReWire = 3;
inline constexpr int kDestinationCoreAudio = 4;
inline constexpr int kDestinationDirectSound = 5;
inline constexpr int kDestinationWasapi = 6;
inline constexpr int kDestinationAsio = 7;
inline constexpr int kDestinationNull = 8;

// The word the dispatcher logs for a type: "none", "default", "ReWire",
// "CoreAudio", "DirectSound", "WASAPI", "ASIO", "null"; "?" for any other.
const char16_t* destinationTypeWord(int type);

// createDestination and listAudioDevices are the playback factory's
// (playback/dispatcher/ply_playback_factory.h), above the device classes.

// Ascending by UTF-16 code unit, a name that is a prefix of another first.
void sortDeviceNames(std::vector<ustring>& names);
