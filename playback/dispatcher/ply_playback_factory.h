#pragma once
// The concrete playback classes behind the dispatcher: the audio destination
// of a destination type, the links of an engine configuration, the device
// and ReWire lists the preferences show. The dispatcher never names these
// classes; registerPlaybackFactory hands it the two factories at start-up.

#include "playback/dispatcher/ply_dispatcher.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

class Ply_destination;
class Ply_link;
class Score_channel;

// A new, unopened destination of the type (numbers of
// ply_destination_factory.h), or null: 2 and 5 the PCM device, 3 the ReWire
// panel, 6 the PCM device too (no system version to ask), 7 JACK, 8 the null
// destination; 1, 4 and any other type have none. Any thread.
std::unique_ptr<Ply_destination> createDestination(int type);
// The devices of a type (5 and 6: PCM devices, 7: JACK targets), sorted by
// sortDeviceNames. False, with names left empty, for any other type or when
// the system's list cannot be read.
bool listAudioDevices(int type, std::vector<ustring>& names);

// Whether a configured MIDI output name asks for a link: not empty, not
// "None", not "-" (exact comparison).
bool isUsableMidiOutput(const ustring& name);
// Appends, in order: the sampler, the plug-in instrument link, the ReWire MIDI link, a MIDI device link
// of kind 18..21 for each usable output A..D, the MIDI export link. The
// sampler reports its outstanding loads and asks for a library rebuild
// through the registered dispatcher. Start-up thread.
void createLinks(const Ply_engine_config& config, std::vector<std::unique_ptr<Ply_link>>& links);
// The system's MIDI output port names, in the sequencer's order; empty when
// the sequencer cannot be opened. Interface thread.
void listMidiOutputs(std::vector<ustring>& names);

// ReWire, over the panel library.
// 0 with the problem in error when the library cannot be loaded.
std::int32_t checkRewireLibrary(ustring& error);
bool isReWireMixerRunning();
// A channel per stereo pair of every ReWire device but our own: none here,
// where no host library exists.
void listReWireChannels(std::vector<Score_channel>& channels);

// Start-up, after createDispatcher and before loadPlayback: gives the
// dispatcher createLinks and createDestination.
void registerPlaybackFactory(Ply_dispatcher& dispatcher);
