// The document's instrument and channel tables and the header packets of its tracks.
#include "score/tracks/score_instruments.h"

#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_uuid.h"
#include "score_tools/score_effect.h"
#include "util/log.h"

#include <algorithm>

namespace {

// Compared with an instrument's m_base_id in addInstruments: a new instrument with this base id
// gets the distortion effect switched on in slot 1 instead of an empty slot.
constexpr std::uint32_t kDistortionInstrumentId = 2800;

unit_vector unitsOf(ustring_view text)
{
    return unit_vector(text.begin(), text.end());
}

// Steps forward from the first node, so the cost grows with the index. An index at or past the end
// gives endNode(), which the callers pass to insertBefore as the place to insert, just like a real
// node.
Core_packet_node* nodeAt(Core_packet_list& list, std::size_t index)
{
    Core_packet_node* node = list.firstNode();
    for (std::size_t i = 0; i < index && node != list.endNode(); ++i)
        node = node->m_next;
    return node;
}

// The result starts at 0, so a packet from which no reference is read counts as reference 0.
std::uint32_t trackRefOf(const Core_packet& packet)
{
    std::uint32_t ref = 0;
    packet.getUInt32(PROP_TRACK_REFERENCE, ref);
    return ref;
}

// The new channel n goes before the earlier channel e (source-fed channels
// first, then by source kind, reference, device and first input).
bool goesBefore(const Score_channel& n, const Score_channel& e)
{
    // A source-fed channel passes every channel without an external source, whatever the other
    // fields hold.
    if (!e.hasExternalSource())
        return true;
    if (n.m_channel_source < e.m_channel_source)
        return true;
    if (n.m_source_ref < e.m_source_ref)
        return true;
    const unit_vector nd = n.sourceDeviceText();
    const unit_vector ed = e.sourceDeviceText();
    if (std::lexicographical_compare(nd.begin(), nd.end(), ed.begin(), ed.end()))
        return true;
    // Both input lists are checked for being empty before their first elements are read; if either
    // is empty the new channel stays behind on this test.
    return !n.m_source_inputs.empty() && !e.m_source_inputs.empty() && n.m_source_inputs[0] < e.m_source_inputs[0];
}

// Builds one channel at gain 0 with the pans at -1 and 1, and hands it to addChannelPacket, which
// places it and completes its slots. Only header packets change; the channel table is left as it
// was.
void addDefaultChannel(Score_document& document, std::uint32_t ref, ustring_view name, const Core_packet_list& settings)
{
    Score_channel channel;
    channel.m_track_ref = ref;
    channel.m_track_name = unitsOf(name);
    channel.m_track_gain = 0.0f;
    channel.m_track_panL = -1.0f;
    channel.m_track_panR = 1.0f;
    Core_packet packet(PACKET_CHANNEL);
    channel.writeProperties(packet);
    // addChannelPacket takes the reference for the plug-in settings from the packet, not from a
    // record, so it has to be set before that call.
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    addChannelPacket(document, packet, settings);
}

// Common walk behind the four "used instruments" functions. Parts are visited in the chosen order,
// and an instrument enters out at its first use only. A null part_ids means no filter. The callers
// pass seen empty; afterwards it holds each used reference that the table knows, silent ones
// included. out is cleared before the table is read, so it must not be the document's own table.
void collectUsed(Score_document& document, std::list<Score_instrument>& out, bool apply_part_order,
                 const std::set<std::uint32_t>* part_ids, std::set<std::uint32_t>& seen)
{
    out.clear();
    // References present in the table, collected once, so that a reference without an instrument
    // is dropped by a set look-up rather than by a scan of the table for each use.
    std::set<std::uint32_t> known;
    for (const Score_instrument& instrument : document.trackTables().m_instruments)
        known.insert(instrument.m_track_ref);
    for (std::uint32_t id : document.partIdsInOrder(0, apply_part_order)) {
        if (part_ids != nullptr && part_ids->count(id) == 0)
            continue;
        Score_part* part = document.findPartExceptScratch(static_cast<std::int32_t>(id));
        if (part == nullptr)
            continue;
        for (std::uint32_t ref : part->maps().usedTrackRefs()) {
            if (seen.count(ref) != 0 || known.count(ref) == 0)
                continue;
            Score_instrument instrument;
            if (!getInstrument(document, ref, instrument))
                continue;
            // A silent instrument is kept out of the result but still marked as seen below. If
            // parts use 10000, then a silent 10001, then 10000 again, out holds 10000 alone while
            // seen holds both.
            if (!instrument.isSilentInstrument())
                out.push_back(instrument);
            seen.insert(ref);
        }
    }
}

}  // namespace

// Reads the instrument packets into the table in header order. It may also write to the header,
// because an instrument with reference 0 is given one. Two packets with the same reference both
// get an entry, and look-ups then find the first.
void rebuildInstrumentTable(Score_document& document)
{
    std::list<Score_instrument>& table = document.trackTables().m_instruments;
    // Pointers and references to table entries end here, so a caller that holds one must be done
    // with it or have a copy.
    table.clear();
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_INSTRUMENT)
            continue;
        Score_instrument instrument;
        instrument.readProperties(packet);
        if (instrument.m_track_ref != 0) {
            // Keeps the counter above each reference met: reference 10004 lifts a counter of 10002
            // to 10005, while a counter of 10010 stays as it is.
            if (instrument.m_track_ref + 1u > document.trackReferenceCounter())
                document.raiseTrackReferenceCounter(instrument.m_track_ref + 1u);
        } else {
            instrument.m_track_ref = document.nextTrackReference();
            // The new reference goes into the packet as well as the record; otherwise the table
            // would name a track that no packet look-up by reference could find.
            packet.setUInt32(PROP_TRACK_REFERENCE, instrument.m_track_ref);
        }
        table.push_back(instrument);
    }
}

// Unlike the instrument table, this one only reads the header: a channel with reference 0 is
// entered with 0 and gets no new number.
void rebuildChannelTable(Score_document& document)
{
    std::vector<Score_channel>& table = document.trackTables().m_channels;
    table.clear();
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_CHANNEL)
            continue;
        Score_channel channel;
        channel.readProperties(node->m_packet);
        table.push_back(channel);
    }
}

// What is missing is judged from the header packets, not from the channel table, so the table need
// not be current on entry. It is not rebuilt afterwards either; the added channels show in it
// after the next rebuildChannelTable.
void ensureDefaultChannels(Score_document& document, const Core_packet_list& master_settings)
{
    static constexpr const char16_t* kBusNames[kBusCount] = {u"Bus A", u"Bus B", u"Bus C", u"Bus D",
                                                             u"Bus E", u"Bus F", u"Bus G", u"Bus H"};
    std::set<std::uint32_t> refs;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == PACKET_CHANNEL)
            refs.insert(trackRefOf(node->m_packet));
    }
    if (refs.count(kMasterTrackRef) == 0)
        addDefaultChannel(document, kMasterTrackRef, u"Master", master_settings);
    const Core_packet_list no_settings;
    // The index ties reference and name together: i = 2 is reference 202 and "Bus C". A bus that
    // already has a channel packet keeps it untouched, even under another name.
    for (std::uint32_t i = 0; i < kBusCount; ++i) {
        if (refs.count(kFirstBusRef + i) == 0)
            addDefaultChannel(document, kFirstBusRef + i, kBusNames[i], no_settings);
    }
}

bool getInstrument(const Score_document& document, std::uint32_t ref, Score_instrument& out)
{
    for (const Score_instrument& instrument : document.trackTables().m_instruments) {
        if (instrument.m_track_ref == ref) {
            out = instrument;
            return true;
        }
    }
    return false;
}

bool getChannel(const Score_document& document, std::uint32_t ref, Score_channel& out)
{
    for (const Score_channel& channel : document.trackTables().m_channels) {
        if (channel.m_track_ref == ref) {
            out = channel;
            return true;
        }
    }
    return false;
}

bool getTrack(const Score_document& document, std::uint32_t ref, Score_track& out)
{
    for (const Score_instrument& instrument : document.trackTables().m_instruments) {
        if (instrument.m_track_ref == ref) {
            out = static_cast<const Score_track&>(instrument);
            return true;
        }
    }
    for (const Score_channel& channel : document.trackTables().m_channels) {
        if (channel.m_track_ref == ref) {
            out = static_cast<const Score_track&>(channel);
            return true;
        }
    }
    return false;
}

void copyChannels(const Score_document& document, std::vector<Score_channel>& out)
{
    // When the caller passes the table itself, it already holds the result.
    if (&out == &document.trackTables().m_channels)
        return;
    out = document.trackTables().m_channels;
}

void usedInstruments(Score_document& document, std::list<Score_instrument>& out)
{
    std::set<std::uint32_t> seen;
    collectUsed(document, out, true, nullptr, seen);
}

// Uses the seen set that collectUsed leaves behind to tell which entries remain. A silent
// instrument that a part uses is in that set, so it appears in neither half, whereas an unused
// silent one is appended with the rest. With a table of 10000, 10001 (silent) and 10002, and parts
// using 10001 and 10002, the result is 10002, 10000.
void instrumentsUsedFirst(Score_document& document, std::list<Score_instrument>& out)
{
    std::set<std::uint32_t> seen;
    collectUsed(document, out, true, nullptr, seen);
    for (const Score_instrument& instrument : document.trackTables().m_instruments) {
        if (seen.count(instrument.m_track_ref) == 0)
            out.push_back(instrument);
    }
}

void usedInstrumentsOfParts(Score_document& document, std::list<Score_instrument>& out,
                            const std::set<std::uint32_t>& part_ids)
{
    std::set<std::uint32_t> seen;
    collectUsed(document, out, true, &part_ids, seen);
}

void usedInstrumentsInVectorOrder(Score_document& document, std::list<Score_instrument>& out)
{
    std::set<std::uint32_t> seen;
    collectUsed(document, out, false, nullptr, seen);
}

// Changes the first instrument packet with the record's reference, then derives the table from the
// header again, so that packet and table agree. The channel table is not rebuilt, as no channel
// packet is changed.
bool updateInstrumentPacket(Score_document& document, const Score_instrument& instrument)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_INSTRUMENT || trackRefOf(packet) != instrument.m_track_ref)
            continue;
        instrument.writeProperties(packet);
        if (instrument.usesVstLink())
            setPluginId(document, instrument.m_track_ref, 0, instrument.m_plugin_id);
        // This comes after the last use of instrument: the caller may have passed an entry of the
        // very table that the rebuild clears.
        rebuildInstrumentTable(document);
        return true;
    }
    logMessage(kLogErrors, u"Couldn't find instrument ref %d to update", static_cast<int>(instrument.m_track_ref));
    return false;
}

// Takes the first packet of either kind with the reference, in header order. Both tables are
// rebuilt because the match may be an instrument or a channel.
bool updateTrackPacket(Score_document& document, const Score_track& track)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if ((packet.type() != PACKET_INSTRUMENT && packet.type() != PACKET_CHANNEL) ||
            trackRefOf(packet) != track.m_track_ref)
            continue;
        track.writeProperties(packet);
        rebuildInstrumentTable(document);
        rebuildChannelTable(document);
        return true;
    }
    logMessage(kLogErrors, u"Couldn't find track ref %d to update", static_cast<int>(track.m_track_ref));
    return false;
}

bool updateChannelPacket(Score_document& document, const Score_channel& channel)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_CHANNEL || trackRefOf(packet) != channel.m_track_ref)
            continue;
        channel.writeProperties(packet);
        rebuildInstrumentTable(document);
        rebuildChannelTable(document);
        return true;
    }
    logMessage(kLogErrors, u"Couldn't find track ref %d to update", static_cast<int>(channel.m_track_ref));
    return false;
}

// The list passed on has one element and addInstruments returns one reference for each, so front()
// is valid.
std::uint32_t addInstrument(Score_document& document, const Score_instrument& instrument, std::uint32_t ref)
{
    const std::vector<std::uint32_t> refs = addInstruments(document, {{&instrument, ref}});
    return refs.front();
}

// Each instrument becomes one packet followed directly by its slot settings. The pointers must not
// be null and, when there are several, must not point into the instrument table: the rebuild after
// the first instrument clears that table while the later pointers are still to be read.
std::vector<std::uint32_t> addInstruments(Score_document& document, const std::vector<Instrument_to_add>& instruments)
{
    std::vector<std::uint32_t> refs;
    if (instruments.empty())
        return refs;
    refs.reserve(instruments.size());
    // At their rank, so that later inserts by rank still find their places.
    // Each instrument's packets keep the rank, so the place is the same node
    // for every one of them: found once.
    Core_packet_list& list = document.headerPackets();
    const std::size_t index = documentPacketInsertIndex(document, PACKET_INSTRUMENT, false, 0);
    Core_packet_node* after = nodeAt(list, index);
    for (const auto& [instrument, given_ref] : instruments) {
        std::uint32_t ref = given_ref;
        Core_packet packet(PACKET_INSTRUMENT);
        instrument->writeProperties(packet);
        if (ref == 0) {
            ref = document.nextTrackReference();
            packet.setUInt32(PROP_TRACK_REFERENCE, ref);
        }
        // The new identifier goes into the packet only; the caller's record is const and keeps its
        // empty one.
        if (instrument->m_track_uuid.empty())
            packet.setUInt8Vector(PROP_TRACK_UUID, makeRandomUuid());
        list.insertBefore(after, packet);
        // Everything is inserted before the same node, so the order of insertion is the order in
        // the list: with X as that node, adding A and B gives A, its slots 0 to 8, B, its slots 0
        // to 8, X. The settings have to stand right behind their track, as addChannelPacket relies
        // on this when it steps back over a channel's group.
        for (std::uint32_t slot = 0; slot < kPluginSlotCount; ++slot) {
            Core_packet setting = makePluginSetting(ref, slot);
            if (slot == 1 && instrument->m_base_id == kDistortionInstrumentId) {
                Score_effect_settings(kEffectDistortion).writeProperties(setting);
                setting.setBool(PROP_PLUGIN_ENABLED, true);
                setting.setBool(PROP_PLUGIN_BYPASS, false);
            }
            list.insertBefore(after, setting);
        }
        // Done after the loop, when the packet for slot 0 is already in the header.
        if (instrument->usesVstLink())
            setPluginId(document, ref, 0, instrument->m_plugin_id);
        refs.push_back(ref);
        // What a rebuild after each would do: after the first, every packet
        // has its reference; after the others, the counter passes theirs.
        if (refs.size() == 1)
            rebuildInstrumentTable(document);
        else if (ref + 1u > document.trackReferenceCounter())
            document.raiseTrackReferenceCounter(ref + 1u);
    }
    // With a single instrument the rebuild inside the loop has already completed the table. With
    // more, the table lacks all but the first of the new ones until this point.
    if (refs.size() > 1)
        rebuildInstrumentTable(document);
    return refs;
}

// Puts the channel at its place, then its settings, numbered by slot, and fills up the remaining
// slots. The channel table is not rebuilt; addAuxChannel does that itself after the call.
std::uint32_t addChannelPacket(Score_document& document, const Core_packet& packet, const Core_packet_list& settings)
{
    if (packet.type() != PACKET_CHANNEL)
        return 0;
    Core_packet_list& list = document.headerPackets();
    std::size_t point = documentPacketInsertIndex(document, PACKET_CHANNEL, false, 0);
    Score_channel added;
    added.readProperties(packet);
    // A channel without an external source stays at the insert index; only source-fed ones are
    // moved forward.
    if (added.hasExternalSource()) {
        // Walk back over earlier channels (with their settings) while the new
        // one sorts before them; the list's first packet is never passed.
        while (point > 1) {
            // Finds the channel that owns the settings just before point. With a channel at index
            // 5 and its settings at 6 to 14, point is 15 and j goes from 14 down to 5.
            std::size_t j = point - 1;
            while (j > 0 && list.packetAt(j).type() == PACKET_PLUGIN_SETTING)
                --j;
            const Core_packet& earlier = list.packetAt(j);
            // A packet that is neither a setting nor a channel, such as an instrument, ends the
            // channel group, so the new channel cannot move in among the instruments.
            if (j == 0 || earlier.type() != PACKET_CHANNEL)
                break;
            Score_channel e;
            e.readProperties(earlier);
            if (!goesBefore(added, e))
                break;
            // Moving to the earlier channel itself, not to one of its settings, keeps that channel
            // and its settings together when the new packets go in before it.
            point = j;
        }
    }
    Core_packet_node* after = nodeAt(list, point);
    list.insertBefore(after, packet);
    const std::uint32_t ref = trackRefOf(packet);
    std::uint32_t slot = 0;
    for (const Core_packet_node* node = settings.firstNode(); node != settings.endNode(); node = node->m_next, ++slot) {
        if (node->m_packet.type() != PACKET_PLUGIN_SETTING)
            continue;
        // The copy is stamped with the new channel's reference and its position in the list, so
        // settings taken from another track can be passed in and stay unchanged there.
        Core_packet copy = node->m_packet;
        copy.setUInt32(PROP_TRACK_REFERENCE, ref);
        copy.setUInt32(PROP_PLUGIN_SLOT, slot);
        list.insertBefore(after, copy);
    }
    // Continues where the copied settings stopped: three given settings take slots 0 to 2 and this
    // adds 3 to 8. An empty list gets all nine here.
    for (; slot < kPluginSlotCount; ++slot)
        list.insertBefore(after, makePluginSetting(ref, slot));
    return ref;
}

// Makes a new channel strip from the given one, with its own reference and with gain, pans and
// mixer group reset. If the strip is fed by a plug-in instrument, that instrument's routing and
// enabled effects are reset too, so both header packets and tables may change.
std::uint32_t addAuxChannel(Score_document& document, const Score_channel& channel)
{
    const std::uint32_t ref = document.nextAuxChannelRef();
    if (ref == 0)
        return 0;
    Score_channel copy = channel;
    copy.m_track_ref = ref;
    copy.m_track_gain = 0.0f;
    copy.m_track_panL = -1.0f;
    copy.m_track_panR = 1.0f;
    copy.m_mixer_group = unitsOf(u"Aux");
    Core_packet packet(PACKET_CHANNEL);
    copy.writeProperties(packet);
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    addChannelPacket(document, packet, Core_packet_list());

    // A copy of the table entry, needed because updateInstrumentPacket rebuilds the table while
    // source is still used for the slots below.
    Score_instrument source;
    if (channel.isPluginSource() && getInstrument(document, channel.m_source_ref, source)) {
        source.clearOutputsAndMuteMaster();
        source.setPanL(-1.0f);
        source.setPanR(1.0f);
        for (Score_send& send : source.m_sends)
            send.m_gain = kSilentGain;
        updateInstrumentPacket(document, source);
        // The source's own effects now run on the channel strip.
        for (std::uint32_t slot = 0; slot < kPluginSlotCount; ++slot) {
            // Slots that are not enabled keep their stored settings; only enabled ones are
            // replaced by a fresh setting.
            if (isPluginEnabled(document, source.m_track_ref, slot))
                replacePluginSetting(document, source.m_track_ref, makePluginSetting(source.m_track_ref, slot));
        }
    }
    // Needed on both paths: addChannelPacket leaves the table alone and updateInstrumentPacket
    // rebuilds only the instruments. It stands last because channel may refer to an entry of this
    // table.
    rebuildChannelTable(document);
    return ref;
}

// Adds an entry that has no header packet, so the next rebuildInstrumentTable drops it again. The
// argument must not be an entry of the table, since the rebuild clears the table before the
// argument is copied.
void addTableInstrument(Score_document& document, const Score_instrument& instrument)
{
    rebuildInstrumentTable(document);
    document.trackTables().m_instruments.push_back(instrument);
}

// Goes to the end of the header without looking for the place of its type, and without rebuilding
// a table even when the packet is an instrument or a channel.
void appendDocumentPacket(Score_document& document, const Core_packet& packet)
{
    document.headerPackets().pushBack(packet);
}

void removeDocumentPacket(Score_document& document, const Core_packet& packet)
{
    // A copy: the argument may be one of the packets removed.
    const Core_packet target = packet;
    Core_packet_list& list = document.headerPackets();
    // The loop header does not advance: erase returns the node that follows, and stepping again
    // would skip a packet.
    for (Core_packet_node* node = list.firstNode(); node != list.endNode();) {
        if (node->m_packet == target)
            node = list.erase(node);
        else
            node = node->m_next;
    }
}

namespace {

// Removes one track packet of the given type, then the settings with the reference wherever they
// stand in the header. The settings are matched by reference alone, which relies on instruments
// and channels having separate number ranges.
void removeTrackPackets(Score_document& document, std::int32_t type, std::uint32_t ref)
{
    Core_packet_list& list = document.headerPackets();
    for (Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        if (node->m_packet.type() == type && trackRefOf(node->m_packet) == ref) {
            list.erase(node);
            // The erased node must not be used to step on, so the loop ends here; a second track
            // packet with the same reference would remain.
            break;
        }
    }
    for (Core_packet_node* node = list.firstNode(); node != list.endNode();) {
        if (node->m_packet.type() == PACKET_PLUGIN_SETTING && trackRefOf(node->m_packet) == ref)
            node = list.erase(node);
        else
            node = node->m_next;
    }
}

}  // namespace

void removeInstrumentPackets(Score_document& document, std::uint32_t ref)
{
    removeTrackPackets(document, PACKET_INSTRUMENT, ref);
}

void removeChannelPackets(Score_document& document, std::uint32_t ref)
{
    removeTrackPackets(document, PACKET_CHANNEL, ref);
}

// Looks only at the first reference of the first such packet; later instruments in the part have
// no effect. A part without the packet, an empty reference list or a reference unknown to the
// table all give false. The instrument table must therefore be up to date.
bool isTempoPart(Score_document& document, Score_part& part)
{
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_USE_INSTRUMENT));
    if (!cursor.stepForward())
        return false;
    std::vector<std::uint32_t> refs;
    cursor.packet()->getUInt32Vector(PROP_TRACK_REFS, refs);
    Score_instrument instrument;
    return !refs.empty() && getInstrument(document, refs.front(), instrument) && instrument.isSilentInstrument();
}

bool partIsSilent(Score_document& document, std::uint32_t part_id)
{
    Score_part* part = document.findPart(static_cast<std::int32_t>(part_id));
    return part != nullptr && isTempoPart(document, *part);
}
