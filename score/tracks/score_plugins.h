#pragma once
// The plug-in slots of a document's tracks and the small header services for
// playback-rule sets and theme packets. Each slot is a "Plugin setting"
// header packet keyed by "Track reference" and "Plugin slot"; it holds either
// a hosted plug-in or a built-in effect, and setting one removes the other's
// properties. Getters use the first packet with the key. Document thread.

#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "score_tools/score_channel.h"
#include "score_tools/score_effect.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <vector>

// Slots 0..8 of every track: 0 the instrument plug-in, 1..8 insert effects.
inline constexpr std::uint32_t kPluginSlotCount = 9;
// Rules ids handed out start here.
inline constexpr std::uint32_t kFirstRulesId = 100;

// A new "Plugin setting" with only the key.
Core_packet makePluginSetting(std::uint32_t ref, std::uint32_t slot);
// The first slot packet with the key; null when none.
Core_packet* findPluginSlot(Score_document& document, std::uint32_t ref, std::uint32_t slot);

// Gives every track slots 1..8 (slot 0 is not added), inserted after its
// last packet.
void ensurePluginSlots(Score_document& document);

bool isPluginEnabled(Score_document& document, std::uint32_t ref, std::uint32_t slot);
bool isPluginBypassed(Score_document& document, std::uint32_t ref, std::uint32_t slot);
bool hasBuiltinEffect(Score_document& document, std::uint32_t ref, std::uint32_t slot);
// True with the effect read when the slot holds a built-in effect.
bool getPluginSetting(Score_document& document, std::uint32_t ref, std::uint32_t slot, Score_effect_settings& effect);
// What one slot of a track holds, as the three readers above give it.
struct Plugin_slot_state {
    bool enabled = false;
    bool bypassed = false;
    bool builtin = false;  // effect holds the slot's built-in effect
    Score_effect_settings effect;
};
// Every slot of the track in one pass over the header list: for each slot
// number its first "Plugin setting", as findPluginSlot finds it.
void pluginSlotStates(Score_document& document, std::uint32_t ref, std::map<std::uint32_t, Plugin_slot_state>& out);
// The effect's name (or abbreviation), replaced by "Plugin display name"
// when present; out stays as it is without a slot.
void pluginDisplayName(Score_document& document, std::uint32_t ref, std::uint32_t slot, ustring& out);
void pluginShortName(Score_document& document, std::uint32_t ref, std::uint32_t slot, ustring& out);

// The setters return true, also when no packet has the key.
bool setPluginId(Score_document& document, std::uint32_t ref, std::uint32_t slot, std::uint32_t plugin_id);
bool setPluginData(Score_document& document, std::uint32_t ref, std::uint32_t slot,
                   const std::vector<std::uint8_t>& data, const std::vector<float>& params);
void setPluginBypass(Score_document& document, std::uint32_t ref, std::uint32_t slot, bool bypass);
// False only when no effect is given.
bool updatePluginSetting(Score_document& document, std::uint32_t ref, std::uint32_t slot,
                         const Score_effect_settings* effect, bool bypass);
// Every slot packet of the reference and the packet's "Plugin slot" becomes a
// copy of the packet.
void replacePluginSetting(Score_document& document, std::uint32_t ref, const Core_packet& packet);

// Delta lists for the undoable path. They change the found header packet
// while copying it (with append, the first "Plugin setting" whatever its key).
bool pluginIdDelta(Score_document& document, std::uint32_t ref, std::uint32_t slot, std::uint32_t plugin_id,
                   Core_packet_list& list, bool append);
bool pluginDataDelta(Score_document& document, std::uint32_t ref, std::uint32_t slot,
                     const std::vector<std::uint8_t>& data, Core_packet_list& list, bool append);
void instrumentSlotsDelta(Score_document& document, const Score_instrument& instrument, bool append,
                          Core_packet_list& list);

// The largest "Rules ID", taken with 99, plus 1.
std::uint32_t nextRulesId(const Score_document& document);
// Rules id to "Rules name"; a later packet with the same id wins.
void readRulesNames(const Score_document& document, std::map<std::uint32_t, ustring>& names);
// Copies of the "Theme color" and "Theme adjustment" header packets.
void copyThemePackets(const Score_document& document, Core_packet_list& list);
