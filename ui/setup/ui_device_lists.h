#pragma once
// The instrument lists that are generated rather than read from list files:
// the channels of the four MIDI ports (kinds 18 to 21, one list), of the
// sixteen ReWire buses (kind 17), the VST instruments the plug-in host lists
// (kind 5) and the presets of the VST sound libraries (kinds 7 to 14). The
// registry calls the builders on an empty list; registerDeviceListBuilders
// hands them to it at start-up.

#include <cstdint>

class Ply_vst_host;
class UI_instrument_list;

// The builders, as the registry calls them (kind is the list's kind).
void buildMidiChannels(UI_instrument_list& list, std::int32_t kind);
void buildRewireChannels(UI_instrument_list& list, std::int32_t kind);
// Over the process's host.
void buildVstInstruments(UI_instrument_list& list, std::int32_t kind);
void buildVstLibraryPresets(UI_instrument_list& list, std::int32_t kind);

// The same over a host of the caller's; null stands for no host.
void buildVstInstruments(UI_instrument_list& list, const Ply_vst_host* host);
void buildVstLibraryPresets(UI_instrument_list& list, std::int32_t kind, const Ply_vst_host* host);

// Builds the VST instrument list again and publishes it in place of the
// current one, which stays valid for those holding it. Any thread.
void rescanVstInstruments();

// setListBuilder for the kinds 5, 7 to 14, 17 and 18. Start-up thread,
// before any of these lists is asked for.
void registerDeviceListBuilders();
