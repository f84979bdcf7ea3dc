#pragma once
// Instruments, tracks and channels of a document: the tables kept in step
// with the "Instrument" and "Channel" header packets (each followed by its
// "Plugin setting" packets), look-ups by track reference, the default master
// and bus channels, and adding, updating and removing tracks.
//
// Track references: 100 the master, 200..207 "Bus A".."Bus H", 300..395
// auxiliary channels, instruments from 10000. Document thread.

#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/score_channel.h"

#include <cstdint>
#include <list>
#include <set>
#include <vector>

inline constexpr std::uint32_t kBusCount = 8;
inline constexpr std::uint32_t kSilentInstrumentBaseId = 97;

// Gives instruments without a reference the next one, written into the packet.
void rebuildInstrumentTable(Score_document& document);
void rebuildChannelTable(Score_document& document);
// Adds the missing master (with master_settings as its plug-in settings) and
// buses, each with nine slots.
void ensureDefaultChannels(Score_document& document, const Core_packet_list& master_settings);

// First entry with the reference; false with out unchanged when none.
bool getInstrument(const Score_document& document, std::uint32_t ref, Score_instrument& out);
bool getChannel(const Score_document& document, std::uint32_t ref, Score_channel& out);
// The instrument, else the channel; only the common part is copied.
bool getTrack(const Score_document& document, std::uint32_t ref, Score_track& out);
void copyChannels(const Score_document& document, std::vector<Score_channel>& out);

// Instruments the parts use, once each, in layout part order (silent
// instruments left out).
void usedInstruments(Score_document& document, std::list<Score_instrument>& out);
// The used ones, then every other table instrument in table order.
void instrumentsUsedFirst(Score_document& document, std::list<Score_instrument>& out);
// Only the parts in part_ids (0 the metapart).
void usedInstrumentsOfParts(Score_document& document, std::list<Score_instrument>& out,
                            const std::set<std::uint32_t>& part_ids);
// Parts in vector order.
void usedInstrumentsInVectorOrder(Score_document& document, std::list<Score_instrument>& out);

// Write a record back into its packet and rebuild the tables; false (logged)
// when no packet has the reference.
bool updateInstrumentPacket(Score_document& document, const Score_instrument& instrument);
bool updateTrackPacket(Score_document& document, const Score_track& track);
bool updateChannelPacket(Score_document& document, const Score_channel& channel);

// Creates the "Instrument" packet at its place in the header and its nine
// slots; ref 0 takes the next instrument reference. Returns the reference.
std::uint32_t addInstrument(Score_document& document, const Score_instrument& instrument, std::uint32_t ref);
// Many instruments added as addInstrument adds one, in order, the table
// rebuilt once. Returns their references.
struct Instrument_to_add {
    const Score_instrument* instrument = nullptr;
    std::uint32_t ref = 0;
};
std::vector<std::uint32_t> addInstruments(Score_document& document, const std::vector<Instrument_to_add>& instruments);
// Inserts a "Channel" (channels fed by a source go before the others, in
// source order) with its settings; 0 for a packet of another type.
std::uint32_t addChannelPacket(Score_document& document, const Core_packet& packet, const Core_packet_list& settings);
// 0, with nothing changed, when references 300..395 are all taken.
std::uint32_t addAuxChannel(Score_document& document, const Score_channel& channel);
void addTableInstrument(Score_document& document, const Score_instrument& instrument);

void appendDocumentPacket(Score_document& document, const Core_packet& packet);
// Removes every equal header packet (the argument itself last when it is one).
void removeDocumentPacket(Score_document& document, const Core_packet& packet);
// The track's first packet and every "Plugin setting" of the reference; the
// tables are not rebuilt.
void removeInstrumentPackets(Score_document& document, std::uint32_t ref);
void removeChannelPackets(Score_document& document, std::uint32_t ref);

// The part's first "Use instrument" names a silent instrument (base id 97).
bool isTempoPart(Score_document& document, Score_part& part);
// isTempoPart of the part with the id; false when there is none.
bool partIsSilent(Score_document& document, std::uint32_t part_id);
