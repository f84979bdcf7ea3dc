#pragma once
// Key maps: packet-list files of "Keyboard mapping" packets in three folders
// of the data folder, one binding per packet. A map is chosen by its file
// name without the ".tpk".

#include "text/ustring.h"
#include "ui/state/ui_state_values.h"

#include <vector>

class Core_packet;
class Core_packet_list;

enum class UI_key_map_kind { keyboard, numpad, step_entry };

inline constexpr char16_t kKeyboardMapsFolder[] = u"Keymaps";
inline constexpr char16_t kNumpadMapsFolder[] = u"Numpads";
inline constexpr char16_t kStepEntryMapsFolder[] = u"StepEntryMaps";
inline constexpr char16_t kKeyMapExtension[] = u".tpk";

inline constexpr char16_t kDefaultKeyboardMapName[] = u"English (US) Shortcuts";
inline constexpr char16_t kDefaultNumpadMapName[] = u"Default Numpad";
inline constexpr char16_t kDefaultStepEntryMapName[] = u"Default";

// Key types of UI_state::matchKey: 1 an ordinary character, else the
// "Keyboard symbol" code of the key.
inline constexpr std::int32_t kKeySymbolNil = 1;
inline constexpr std::int32_t kKeySymbolErase = 6;
inline constexpr std::int32_t kKeyDirectionDown = 1;
inline constexpr std::int32_t kKeyDirectionUp = 2;

// <data folder>/<folder of kind>.
ustring keyMapFolder(UI_key_map_kind kind);
// The map's file; empty when the name cannot name a file of that folder.
ustring keyMapFile(UI_key_map_kind kind, ustring_view name);

// One binding from a packet: the properties it has, the defaults ("None",
// nil, "Down", false) for the others.
UI_key_mapping keyMappingFromPacket(const Core_packet& packet);
// One binding per packet, in list order, appended to out.
void appendKeyMappings(const Core_packet_list& packets, std::vector<UI_key_mapping>& out);
