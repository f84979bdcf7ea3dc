// Instruments, tracks and channels of the document, and the plug-in slots,
// rules and theme packets of its header list.
#include "score/tracks/score_instruments.h"

#include "core/core_property_ids.h"
#include "score/tracks/score_plugins.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One header packet boiled down to what these tests compare: its type, its track reference and its
// plug-in slot. The defaulted equality lets a test check a whole header list with one comparison,
// order included.
struct Header_entry {
    std::int32_t type;
    std::uint32_t ref;
    std::uint32_t slot;
    bool operator==(const Header_entry&) const = default;
};

// Walks the linked list from first node to end node and returns one entry per packet, in header
// order, so an index into the result is also the packet's position in the header.
std::vector<Header_entry> headerEntries(const Score_document& document)
{
    std::vector<Header_entry> out;
    const Core_packet_list& list = document.headerPackets();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        // Reference and slot start at 0 and keep it when the packet's type can't hold the property
        // or the packet doesn't carry it. A document packet thus reads as type, 0, 0, and a 0 in
        // an expected list can mean "no reference" as well as slot 0.
        Header_entry entry{node->m_packet.type(), 0, 0};
        if (node->m_packet.canHaveProperty(PROP_TRACK_REFERENCE))
            node->m_packet.getUInt32(PROP_TRACK_REFERENCE, entry.ref);
        if (node->m_packet.canHaveProperty(PROP_PLUGIN_SLOT))
            node->m_packet.getUInt32(PROP_PLUGIN_SLOT, entry.slot);
        out.push_back(entry);
    }
    return out;
}

// Keeps header order instead of sorting, because the tests on channel placement read positions
// from it.
std::vector<std::uint32_t> channelRefs(const Score_document& document)
{
    std::vector<std::uint32_t> refs;
    for (const Header_entry& entry : headerEntries(document)) {
        if (entry.type == PACKET_CHANNEL)
            refs.push_back(entry.ref);
    }
    return refs;
}

// With the defaults this gives a channel that has no source. The plug-in channel test passes a
// source, the source track's reference and the input numbers, which decide the channel's place.
Core_packet channelPacket(std::uint32_t ref, std::int32_t source = kChannelSourceNone, std::uint32_t source_ref = 0,
                          std::vector<std::uint32_t> inputs = {})
{
    Score_channel channel;
    channel.m_track_ref = ref;
    channel.m_channel_source = source;
    channel.m_source_ref = source_ref;
    channel.m_source_inputs = std::move(inputs);
    Core_packet packet(PACKET_CHANNEL);
    channel.writeProperties(packet);
    packet.setUInt32(PROP_TRACK_REFERENCE, ref);
    return packet;
}

// The document packet takes index 0, so the first packet a test adds by hand is at index 1. The
// fixed indices in the tests below count on this.
Score_document documentWithHeader()
{
    Score_document document;
    document.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    return document;
}

TEST(DefaultChannels, EmptyDocumentGetsMasterAndEightBuses)
{
    Score_document document = documentWithHeader();
    ensureDefaultChannels(document, Core_packet_list());
    EXPECT_EQ(channelRefs(document), (std::vector<std::uint32_t>{100, 200, 201, 202, 203, 204, 205, 206, 207}));
    const std::vector<Header_entry> entries = headerEntries(document);
    // One document packet, then ten packets for each of the nine channels: the channel itself and
    // its slots 0 to 8. That makes 91.
    ASSERT_EQ(entries.size(), 1u + 9u * 10u);
    for (std::size_t channel = 0; channel < 9; ++channel) {
        // Skips the document packet and then whole groups of ten: channel 0 starts at index 1,
        // channel 1 at 11, channel 8 at 81. The nine slots follow directly at first + 1 to first +
        // 9.
        const std::size_t first = 1 + channel * 10;
        for (std::uint32_t slot = 0; slot < 9; ++slot)
            EXPECT_EQ(entries[first + 1 + slot], (Header_entry{PACKET_PLUGIN_SETTING, entries[first].ref, slot}));
    }
    rebuildChannelTable(document);
    Score_channel bus;
    // 202 is the third bus counted from 200, hence the letter C in its name.
    ASSERT_TRUE(getChannel(document, 202, bus));
    EXPECT_EQ(bus.m_track_name, (unit_vector{'B', 'u', 's', ' ', 'C'}));
    EXPECT_FLOAT_EQ(bus.m_track_panL, -1.0f);
}

// The master and one bus from the middle of the range are there already, so seven channels have to
// be added. The total of nine and the single 202 together show that nothing was doubled.
TEST(DefaultChannels, OnlyMissingChannelsAreAdded)
{
    Score_document document = documentWithHeader();
    addChannelPacket(document, channelPacket(100), Core_packet_list());
    addChannelPacket(document, channelPacket(202), Core_packet_list());
    ensureDefaultChannels(document, Core_packet_list());
    const std::vector<std::uint32_t> refs = channelRefs(document);
    EXPECT_EQ(refs.size(), 9u);
    EXPECT_EQ(std::count(refs.begin(), refs.end(), 202u), 1);
}

TEST(InstrumentTable, ReferencesOfZeroAreGivenAndCounterRaised)
{
    Score_document document = documentWithHeader();
    // The 0 stands for a packet that gets no reference property at all, placed behind one that has
    // 10003.
    for (std::uint32_t ref : {10003u, 0u}) {
        Core_packet packet(PACKET_INSTRUMENT);
        if (ref != 0)
            packet.setUInt32(PROP_TRACK_REFERENCE, ref);
        document.headerPackets().pushBack(packet);
    }
    rebuildInstrumentTable(document);
    // The highest reference found is 10003, so the packet without one receives 10004 and the
    // counter ends at 10005, one past the last reference in use.
    EXPECT_EQ(document.trackReferenceCounter(), 10005u);
    std::uint32_t given = 0;
    // Index 2 is the second instrument, behind the document packet and the instrument with 10003.
    // The new reference must be written into the packet as well as the table, which the getTrack
    // call below covers.
    document.headerPackets().packetAt(2).getUInt32(PROP_TRACK_REFERENCE, given);
    EXPECT_EQ(given, 10004u);
    Score_track track;
    EXPECT_TRUE(getTrack(document, 10004, track));
    EXPECT_FALSE(getTrack(document, 7, track));
}

TEST(InstrumentTable, AddInstrumentInsertsAtItsRankWithNineSlots)
{
    Score_document document = documentWithHeader();
    ensureDefaultChannels(document, Core_packet_list());
    // A packet type that ranks behind instruments, so that plain appending would give a different
    // order from inserting by rank.
    document.headerPackets().pushBack(Core_packet(PACKET_HITPOINT));
    Score_instrument instrument;
    instrument.m_instrument_id = 2800;
    instrument.updateBaseId();
    // A reference of 0 asks for a new one, and 10000 is the first that a document without
    // instruments gives out.
    const std::uint32_t ref = addInstrument(document, instrument, 0);
    EXPECT_EQ(ref, 10000u);
    const std::vector<Header_entry> entries = headerEntries(document);
    std::size_t at = 0;
    while (entries[at].type != PACKET_INSTRUMENT)
        ++at;
    // Not appended behind the later-ranked hitpoint.
    EXPECT_EQ(entries.back().type, PACKET_HITPOINT);
    for (std::uint32_t slot = 0; slot < 9; ++slot)
        EXPECT_EQ(entries[at + 1 + slot], (Header_entry{PACKET_PLUGIN_SETTING, ref, slot}));
    // This instrument comes with a built-in effect in slot 1, which also counts as an enabled
    // plug-in. Slot 2 is present as a packet but holds no effect.
    EXPECT_TRUE(hasBuiltinEffect(document, ref, 1));
    EXPECT_TRUE(isPluginEnabled(document, ref, 1));
    EXPECT_FALSE(hasBuiltinEffect(document, ref, 2));
    Score_instrument read;
    ASSERT_TRUE(getInstrument(document, ref, read));
    EXPECT_EQ(read.m_track_uuid.size(), 16u);
    // In a UUID the upper half of byte 6 is the version, and 4 means randomly generated. The size
    // check above must hold before this byte is read.
    EXPECT_EQ(read.m_track_uuid[6] >> 4, 4);
}

// Many instruments added in one call land where one call each puts them,
// with the same references: a given one, one of 0 after it (which must not
// take the given one's), and a raw header packet without one.
TEST(InstrumentTable, AddingManyAtOnceMatchesAddingThemOneByOne)
{
    // Builds an equal starting document on each call, so the two ways of adding work on separate
    // documents and can be compared at the end.
    const auto prepared = [] {
        Score_document document = documentWithHeader();
        ensureDefaultChannels(document, Core_packet_list());
        document.headerPackets().pushBack(Core_packet(PACKET_INSTRUMENT));
        document.headerPackets().pushBack(Core_packet(PACKET_HITPOINT));
        return document;
    };
    std::vector<Score_instrument> instruments(4);
    // A given reference and a 0 alternate. 10007 leaves a gap above 10000, so the last 0 also
    // tests what is given out after a jump in the references.
    const std::vector<std::uint32_t> given{10000u, 0u, 10007u, 0u};
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        instruments[i].m_instrument_id = i == 2 ? 2800u : 0u;
        instruments[i].updateBaseId();
        instruments[i].m_track_ref = given[i];
    }
    Score_document one_by_one = prepared();
    std::vector<std::uint32_t> single_refs;
    for (std::size_t i = 0; i < instruments.size(); ++i)
        single_refs.push_back(addInstrument(one_by_one, instruments[i], given[i]));
    Score_document at_once = prepared();
    std::vector<Instrument_to_add> batch;
    // The batch holds pointers into the instruments vector, so that vector must not grow or go
    // away until addInstruments has returned.
    for (std::size_t i = 0; i < instruments.size(); ++i)
        batch.push_back({&instruments[i], given[i]});
    const std::vector<std::uint32_t> batch_refs = addInstruments(at_once, batch);

    EXPECT_EQ(batch_refs, single_refs);
    EXPECT_EQ(headerEntries(at_once), headerEntries(one_by_one));
    EXPECT_EQ(at_once.trackReferenceCounter(), one_by_one.trackReferenceCounter());
    // Has to stop the test on a mismatch: the loop below steps an iterator through the other table
    // without testing for its end.
    ASSERT_EQ(at_once.trackTables().m_instruments.size(), one_by_one.trackTables().m_instruments.size());
    auto single = one_by_one.trackTables().m_instruments.begin();
    for (const Score_instrument& instrument : at_once.trackTables().m_instruments)
        EXPECT_EQ(instrument.m_track_ref, (single++)->m_track_ref);
    // The given reference is taken once.
    EXPECT_EQ(std::count(batch_refs.begin(), batch_refs.end(), 10000u), 1);
    // An empty batch is allowed and yields no references.
    EXPECT_TRUE(addInstruments(at_once, {}).empty());
}

// The channel with inputs 2 and 3 is added first and the one with inputs 0 and 1 second, both from
// track 10000. The expected order 301, 300, 100 shows that the inputs decide, not the order of
// adding or the reference, and that both go ahead of the master.
TEST(Channels, PluginChannelsGoBeforeMasterAndBusesInSourceOrder)
{
    Score_document document = documentWithHeader();
    ensureDefaultChannels(document, Core_packet_list());
    addChannelPacket(document, channelPacket(300, kChannelSourcePlugin, 10000, {2, 3}), Core_packet_list());
    addChannelPacket(document, channelPacket(301, kChannelSourcePlugin, 10000, {0, 1}), Core_packet_list());
    const std::vector<std::uint32_t> refs = channelRefs(document);
    ASSERT_GE(refs.size(), 3u);
    EXPECT_EQ(refs[0], 301u);
    EXPECT_EQ(refs[1], 300u);
    EXPECT_EQ(refs[2], 100u);
    // A packet of another type is turned down with reference 0.
    EXPECT_EQ(addChannelPacket(document, Core_packet(PACKET_INSTRUMENT), Core_packet_list()), 0u);
}

TEST(Channels, AuxChannelTakesFirstFreeReference)
{
    Score_document document = documentWithHeader();
    addChannelPacket(document, channelPacket(300), Core_packet_list());
    addChannelPacket(document, channelPacket(301), Core_packet_list());
    EXPECT_EQ(addAuxChannel(document, Score_channel()), 302u);
    // Together with 300, 301 and the 302 just given, this takes every reference from 300 to 395,
    // which is 96 channels.
    for (std::uint32_t ref = 303; ref <= 395; ++ref)
        addChannelPacket(document, channelPacket(ref), Core_packet_list());
    const std::size_t before = document.headerPackets().count();
    // With no reference left the call answers 0, and the unchanged packet count shows that it
    // added neither a channel nor slots.
    EXPECT_EQ(addAuxChannel(document, Score_channel()), 0u);
    EXPECT_EQ(document.headerPackets().count(), before);
}

// Making an auxiliary channel from a plug-in also changes the source instrument: its nine slots
// are emptied, its master output is muted and its sends are turned down to silence.
TEST(Channels, AuxChannelOfPluginClearsEverySourceSlotFromZero)
{
    Score_document document = documentWithHeader();
    Score_instrument instrument;
    instrument.m_sends.push_back({200, 0.0f, false});
    const std::uint32_t ref = addInstrument(document, instrument, 0);
    // The first, a middle and the last slot are filled, so a loop that started at 1 or stopped
    // short of 8 would leave one enabled.
    for (std::uint32_t slot : {0u, 4u, 8u})
        setPluginId(document, ref, slot, 0x41424344);
    Score_channel channel;
    channel.m_channel_source = kChannelSourcePlugin;
    channel.m_source_ref = ref;
    EXPECT_EQ(addAuxChannel(document, channel), 300u);
    for (std::uint32_t slot = 0; slot < 9; ++slot)
        EXPECT_FALSE(isPluginEnabled(document, ref, slot)) << slot;
    Score_instrument source;
    // Reads the instrument back from the document, since the local one was only the input to
    // addInstrument and doesn't show the change.
    ASSERT_TRUE(getInstrument(document, ref, source));
    EXPECT_TRUE(source.m_master_mute);
    EXPECT_FLOAT_EQ(source.m_sends.at(0).m_gain, kSilentGain);
}

TEST(Channels, UpdateOfMissingTrackIsLogged)
{
    Score_document document = documentWithHeader();
    // Has to exist before the two updates, because it collects what they log.
    Score_log_capture log;
    Score_instrument instrument;
    instrument.m_track_ref = 10042;
    EXPECT_FALSE(updateInstrumentPacket(document, instrument));
    EXPECT_FALSE(updateTrackPacket(document, instrument));
    const auto texts = log.texts();
    // Exactly one message per failed update. The test must stop here on another count, as both
    // entries are indexed next.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"Couldn't find instrument ref 10042 to update");
    EXPECT_EQ(texts[1], u"Couldn't find track ref 10042 to update");
}

// Passing the middle one of three equal packets must also remove the one before it and the one
// after it, leaving just the document packet. Equality of content decides, not position.
TEST(Channels, RemoveDocumentPacketRemovesEveryEqualPacket)
{
    Score_document document = documentWithHeader();
    Core_packet rules(PACKET_RULES);
    rules.setUInt32(PROP_RULES_ID, 5);
    for (int i = 0; i < 3; ++i)
        document.headerPackets().pushBack(rules);
    removeDocumentPacket(document, document.headerPackets().packetAt(2));
    EXPECT_EQ(document.headerPackets().count(), 1u);
}

TEST(PluginSlots, MissingSlotsAreInsertedAfterTheTracksLastPacket)
{
    Score_document document = documentWithHeader();
    Core_packet instrument(PACKET_INSTRUMENT);
    instrument.setUInt32(PROP_TRACK_REFERENCE, 10000);
    Core_packet_list& list = document.headerPackets();
    list.pushBack(instrument);
    for (std::uint32_t slot : {0u, 1u, 5u})
        list.pushBack(makePluginSetting(10000, slot));
    list.pushBack(channelPacket(100));
    ensurePluginSlots(document);
    std::vector<std::uint32_t> slots;
    for (const Header_entry& entry : headerEntries(document)) {
        if (entry.type == PACKET_PLUGIN_SETTING && entry.ref == 10000)
            slots.push_back(entry.slot);
    }
    // The slots already there keep their order 0, 1, 5, and the missing ones follow in rising
    // order behind the 5. They aren't sorted in between.
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{0, 1, 5, 2, 3, 4, 6, 7, 8}));
    // The document packet is at 0, the instrument at 1 and its nine slots at 2 to 10, so the next
    // track's channel moves to 11.
    EXPECT_EQ(headerEntries(document)[11].type, PACKET_CHANNEL);
}

TEST(PluginSlots, InterleavedTracksEachGetTheirSlotsBeforeTheNextTrack)
{
    Score_document document = documentWithHeader();
    Core_packet_list& list = document.headerPackets();
    Core_packet instrument(PACKET_INSTRUMENT);
    instrument.setUInt32(PROP_TRACK_REFERENCE, 300);
    // This slot stands ahead of its own channel 200. It still counts as present, so slot 3 isn't
    // added again when that channel is reached.
    list.pushBack(makePluginSetting(200, 3));
    list.pushBack(channelPacket(100));
    list.pushBack(instrument);
    list.pushBack(makePluginSetting(300, 2));
    list.pushBack(channelPacket(200));
    // Past track 100's place: its slot 4 is added there again.
    list.pushBack(makePluginSetting(100, 4));
    // Slots alone, no track: the missing ones go at the end.
    list.pushBack(makePluginSetting(400, 1));
    // A channel without a reference counts as reference 0.
    list.pushBack(Core_packet(PACKET_CHANNEL));
    ensurePluginSlots(document);

    const auto slots = [](std::vector<Header_entry>& out, std::uint32_t ref, std::vector<std::uint32_t> numbers) {
        for (std::uint32_t slot : numbers)
            out.push_back({PACKET_PLUGIN_SETTING, ref, slot});
    };
    std::vector<Header_entry> expected{
        {PACKET_DOCUMENT, 0, 0}, {PACKET_PLUGIN_SETTING, 200, 3}, {PACKET_CHANNEL, 100, 0}};
    // The added slots run from 1 to 8. Unlike the channels' default slots, a missing slot 0 isn't
    // filled in here.
    slots(expected, 100, {1, 2, 3, 4, 5, 6, 7, 8});
    expected.push_back({PACKET_INSTRUMENT, 300, 0});
    // Track 300 keeps its own slot 2 in front, and the seven others are added behind it.
    slots(expected, 300, {2, 1, 3, 4, 5, 6, 7, 8});
    expected.push_back({PACKET_CHANNEL, 200, 0});
    // The first seven numbers are the slots added for track 200. The last 4 is the packet of track
    // 100 that was in the list from the start, and the next line gives it that reference.
    slots(expected, 200, {1, 2, 4, 5, 6, 7, 8, 4});
    expected.back().ref = 100;
    slots(expected, 400, {1});
    expected.push_back({PACKET_CHANNEL, 0, 0});
    slots(expected, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    // Track 400 has no instrument or channel to close its group, so its slot 1 stays where it was
    // and slots 2 to 8 come last, after those of the channel with reference 0.
    slots(expected, 400, {2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(headerEntries(document), expected);
}

TEST(PluginSlots, SettersSwapPluginAndEffectProperties)
{
    Score_document document = documentWithHeader();
    Core_packet slot = makePluginSetting(100, 3);
    slot.setUInt8Vector(PROP_PLUGIN_DATA, {1, 2});
    slot.setString(PROP_PLUGIN_DISPLAY_NAME, u"Hosted");
    document.headerPackets().pushBack(slot);

    const Score_effect_settings reverb(kEffectReverb);
    EXPECT_TRUE(updatePluginSetting(document, 100, 3, &reverb, false));
    // Without settings the update returns false and changes nothing: the checks below still find
    // the reverb.
    EXPECT_FALSE(updatePluginSetting(document, 100, 3, nullptr, false));
    // The pointer is used again after setPluginId further down, so that setter has to change the
    // packet in place and not replace it in the list.
    const Core_packet* packet = findPluginSlot(document, 100, 3);
    ASSERT_NE(packet, nullptr);
    EXPECT_FALSE(packet->hasProperty(PROP_PLUGIN_DATA));
    EXPECT_FALSE(packet->hasProperty(PROP_PLUGIN_DISPLAY_NAME));
    EXPECT_TRUE(isPluginEnabled(document, 100, 3));
    ustring name;
    pluginDisplayName(document, 100, 3, name);
    EXPECT_EQ(name, effectDisplayName(kEffectReverb));
    Score_effect_settings read;
    EXPECT_TRUE(getPluginSetting(document, 100, 3, read));
    EXPECT_EQ(read.kind(), kEffectReverb);

    // An id of 0 empties the slot. The effect's properties go too, so the slot counts neither as
    // enabled nor as a built-in effect.
    EXPECT_TRUE(setPluginId(document, 100, 3, 0));
    EXPECT_FALSE(isPluginEnabled(document, 100, 3));
    EXPECT_FALSE(hasBuiltinEffect(document, 100, 3));
    EXPECT_FALSE(packet->hasProperty(PROP_EFFECT_KEYS));
    EXPECT_TRUE(setPluginId(document, 999, 3, 7));  // no such slot: still true
}

TEST(PluginSlots, OnePassReadsEverySlotAsTheSingleReadersDo)
{
    Score_document document = documentWithHeader();
    Core_packet bypassed = makePluginSetting(100, 1);
    bypassed.setUInt32(PROP_PLUGIN_ID, 7);
    bypassed.setBool(PROP_PLUGIN_BYPASS, true);
    document.headerPackets().pushBack(bypassed);
    document.headerPackets().pushBack(makePluginSetting(100, 2));
    document.headerPackets().pushBack(makePluginSetting(200, 2));  // another track's
    Core_packet later = makePluginSetting(100, 2);  // the first of a slot counts
    later.setBool(PROP_PLUGIN_BYPASS, true);
    document.headerPackets().pushBack(later);
    const Score_effect_settings reverb(kEffectReverb);
    ASSERT_TRUE(updatePluginSetting(document, 100, 2, &reverb, false));

    std::map<std::uint32_t, Plugin_slot_state> slots;
    pluginSlotStates(document, 100, slots);
    // Slots 1 and 2 of track 100: the second packet for slot 2 is folded into the first, and track
    // 200's is left out. The count is checked first because operator[] below would quietly create
    // a missing slot.
    ASSERT_EQ(slots.size(), 2u);
    for (const std::uint32_t slot : {1u, 2u}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(slots[slot].enabled, isPluginEnabled(document, 100, slot));
        EXPECT_EQ(slots[slot].bypassed, isPluginBypassed(document, 100, slot));
        EXPECT_EQ(slots[slot].builtin, hasBuiltinEffect(document, 100, slot));
    }
    EXPECT_TRUE(slots[1].bypassed);
    // The later packet for slot 2 is bypassed, so false here proves that the first one was read.
    EXPECT_FALSE(slots[2].bypassed);
    EXPECT_EQ(slots[2].effect.kind(), kEffectReverb);
    // Passes the map that still holds two slots, so the call must clear old content before it
    // fills in its own.
    pluginSlotStates(document, 300, slots);
    EXPECT_TRUE(slots.empty()) << "a track without slots";
}

TEST(Rules, NextIdAndNames)
{
    Score_document document = documentWithHeader();
    // 100 is the first id when the document has no rules.
    EXPECT_EQ(nextRulesId(document), 100u);
    for (auto [id, name] : {std::pair{101u, u"first"}, {150u, u"other"}, {101u, u"second"}}) {
        Core_packet rules(PACKET_RULES);
        rules.setUInt32(PROP_RULES_ID, id);
        rules.setString(PROP_RULES_NAME, name);
        document.headerPackets().pushBack(rules);
    }
    // One more than the highest id, 150, although the last packet holds 101.
    EXPECT_EQ(nextRulesId(document), 151u);
    std::map<std::uint32_t, ustring> names;
    readRulesNames(document, names);
    // When two packets share an id, the later one's name replaces the earlier one's.
    EXPECT_EQ(names.at(101), u"second");
}

}  // namespace
