#pragma once
// The playback rules on a MIDI link: which rule set a note uses, what its
// rows test and change on the note and on the link's record of it, the
// level maps, and the rules files of the installed plug-in data.

#include "playback/destination/ply_midi_message.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_rule_tree.h"

#include <cstdint>
#include <filesystem>

// The two stores a MIDI link fills from the rules folders.
struct Ply_midi_rule_stores {
    Ply_rule_tree general;
    Ply_rule_tree vsl;
};

// What the rows read of the link.
struct Ply_midi_rule_clock {
    // An event's (end - start) times this gives seconds.
    double time_scale = 1.0;
    // Frames per second.
    float sample_rate = 44100.0f;
};

// Playback link kinds the rule look-up tells apart.
inline constexpr std::int32_t kLinkVstFirst = 5;
inline constexpr std::int32_t kLinkVstLast = 14;
inline constexpr std::int32_t kLinkMidiDeviceA = 18;
inline constexpr std::int32_t kLinkMidiDeviceD = 21;

// The rule set for a note: own is the link base's store (may be null).
const Ply_rule_node* findRuleItem(const Ply_rule_tree* own, const Ply_midi_rule_stores& stores, std::int32_t kind,
                                  std::uint32_t trackRef, std::uint32_t ruleSetId, std::uint32_t pluginId);

// One row on a note about to start: when every test holds, its modifiers
// change the event and the record. A value from a file that is not finite
// or out of its field's range leaves that field as it was.
void applyRuleRow(const Ply_midi_rule_clock& clock, const Ply_rule_item& row, Ply_play_event& event,
                  Ply_midi_sent_note& note);
// With the item's 'koff' set, releases every keyswitch note of the on lists
// after the note ends.
void applyKeyOff(const Ply_rule_node& item, Ply_midi_sent_note& note);
// A row on a controller ramp, whose record holds only the channel.
void applyRampRuleRow(const Ply_rule_item& row, const Score_flagset& techniques, Ply_midi_sent_note& record);

float evaluateLevelMap(const Ply_dynamic_map& map, float level);
// Indexes 3..12: 10, 30, 50, 60, 70, 80, 90, 100, 110, 127.
const Ply_dynamic_map& defaultVelocityMap();
// A note's velocity: from the override (0..1, -1 none) when there is one,
// else from the map at the level, then the rules' offset; 0..127.
std::uint8_t noteVelocity(float velocityOverride, const Ply_dynamic_map& map, float level, std::int32_t offset);

// Loads the ".prules" files of every "<library>/Rules" folder below base;
// "VSLPRO_v1" and "VSL_v1" go to the VSL store. Interface thread (open).
void findRulesFiles(Ply_midi_rule_stores& stores, const std::filesystem::path& base);
