// A part setup record written back as delta steps: the round trips of the
// three actions with their undo, the steps of the edge cases, the plug-in
// slots and the reuse of an equal instrument.
#include "ui/setup/ui_part_setup_deltas.h"

#include "core/core_enum_codes.h"
#include "score/tracks/score_plugins.h"
#include "score_tools/instruments/ui_part_setup.h"
#include "tests/ui/setup/ui_setup_support.h"

#include <gtest/gtest.h>

namespace {

using edit_test::describeSteps;
using setup_test::headerOf;
using setup_test::scoreWithHeader;

// The reference under which scoreWithHeader adds its violin and which its "Use instrument" packet
// names. Both must stay equal to this value, or the lookups below find nothing.
constexpr std::uint32_t kViolinRef = 10000;

// Counts the packets of one type that belong to one instrument. A packet without a track reference
// fails the read and is passed over, even if its type fits.
std::size_t countPackets(const Core_packet_list& list, std::int32_t type, std::uint32_t ref)
{
    std::size_t count = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        std::uint32_t found = 0;
        if (node->m_packet.type() == type && node->m_packet.getUInt32(PROP_TRACK_REFERENCE, found) == kPacketOk &&
            found == ref)
            ++count;
    }
    return count;
}

// Gives the first reference of the first "Use instrument" packet that has any, and 0 when the
// header has none. A packet with an empty reference list is skipped rather than ending the search.
std::uint32_t useRefOf(const std::vector<Core_packet>& header)
{
    for (const Core_packet& packet : header) {
        std::vector<std::uint32_t> refs;
        if (packet.type() == PACKET_USE_INSTRUMENT && packet.getUInt32Vector(PROP_TRACK_REFS, refs) == kPacketOk &&
            !refs.empty())
            return refs.front();
    }
    return 0;
}

TEST(PartSetupDeltas, EditRewritesTheSameHeaderAndUndoRestoresIt)
{
    auto model = scoreWithHeader();
    Score_part& part = *model->partAt(0);
    const std::vector<Core_packet> before = headerOf(part);
    // Part control, "Use instrument", two staff controls, two clefs and the text: 1 + 1 + 2 + 2 +
    // 1 = 7.
    ASSERT_EQ(before.size(), 7u);
    UI_part_setup record;
    record.readFromPart(*model, part);
    // Comes after readFromPart because it is given neither part nor reference; it works from what
    // the record already holds.
    record.readInstrument(*model);
    // Reading an existing part leaves the record on action 1, the edit, so no mark call is needed
    // before the delta is written.
    ASSERT_EQ(record.m_action, 1);
    Core_packet_list delta;
    // The last argument can be 0 here, as the record took its part id from the part it was read
    // from.
    applyToPart(record, *model, delta, 0);
    const std::vector<std::string> steps = describeSteps(delta);
    // The header part of the steps: delete the old seven, insert the seven.
    const auto edit = std::find(steps.begin(), steps.end(), "Delta edit part: 1");
    ASSERT_NE(edit, steps.end());
    // The edit step, the delete step and seven inserts make 1 + 1 + 7 = 9, which also shows that
    // no step follows the header.
    ASSERT_EQ(steps.end() - edit, 9);
    EXPECT_EQ(*(edit + 1), "Delta delete: 7");
    setup_test::applyCheckUndo(*model, delta, [&] { EXPECT_EQ(headerOf(*model->partAt(0)), before); });
}

TEST(PartSetupDeltas, AddMakesAPartWithTheHeaderAndANewInstrument)
{
    auto model = scoreWithHeader();
    const std::vector<Core_packet> source = headerOf(*model->partAt(0));
    UI_part_setup record;
    record.readFromPart(*model, *model->partAt(0));
    // Turns the copy of an existing part into an addition: the header contents stay, while the
    // instrument gets a reference of its own.
    record.markAsNew();
    const std::uint32_t new_id = model->nextPartId();
    Core_packet_list delta;
    applyToPart(record, *model, delta, new_id);
    // Must be read after applyToPart, which draws the new reference and stores it in the record.
    const std::uint32_t ref = record.trackReference();
    EXPECT_NE(ref, kViolinRef);
    setup_test::applyCheckUndo(*model, delta, [&] {
        const Score_part* added = model->findPart(static_cast<std::int32_t>(new_id));
        ASSERT_NE(added, nullptr);
        const std::vector<Core_packet> header = headerOf(*added);
        ASSERT_EQ(header.size(), source.size());
        for (std::size_t i = 0; i < header.size(); ++i) {
            // "Use instrument" has to differ from the source because it names the new reference,
            // so it is left out of the comparison and checked through useRefOf below.
            if (header[i].type() != PACKET_USE_INSTRUMENT) {
                EXPECT_EQ(header[i], source[i]) << i;
            }
        }
        EXPECT_EQ(useRefOf(header), ref);
        EXPECT_EQ(countPackets(model->headerPackets(), PACKET_INSTRUMENT, ref), 1u);
        EXPECT_EQ(countPackets(model->headerPackets(), PACKET_PLUGIN_SETTING, ref), kPluginSlotCount);
        // The instrument is followed by its nine slots at the end of the header list, so it stands
        // 1 + 9 = 10 places before the end.
        EXPECT_EQ(model->headerPackets().packetAt(model->headerPackets().count() - 10).type(), PACKET_INSTRUMENT);
    });
}

TEST(PartSetupDeltas, DeleteRemovesThePartAndItsInstrumentOnly)
{
    auto model = scoreWithHeader();
    const std::size_t header_count = model->headerPackets().count();
    UI_part_setup record;
    record.readFromPart(*model, *model->partAt(0));
    // Switches the record from edit to delete; the part and the instrument to remove are still the
    // ones readFromPart found.
    record.markForDeletion();
    Core_packet_list delta;
    applyToPart(record, *model, delta, 0);
    setup_test::applyCheckUndo(*model, delta, [&] {
        EXPECT_EQ(model->partCount(), 0u);
        EXPECT_EQ(countPackets(model->headerPackets(), PACKET_INSTRUMENT, kViolinRef), 0u);
        EXPECT_EQ(countPackets(model->headerPackets(), PACKET_PLUGIN_SETTING, kViolinRef), 0u);
        // The header shrinks by exactly one instrument and its nine slots, 10 packets in all, so
        // no other header packet goes with them.
        EXPECT_EQ(model->headerPackets().count(), header_count - 1 - kPluginSlotCount);
    });
}

TEST(PartSetupDeltas, StepsOfTheEdgeCases)
{
    // Action 0 on an empty document list: the instrument and its nine slots
    // go after "Delta move" 1; then the part and its one-staff header.
    Score_document empty;
    UI_part_setup added;
    Core_packet_list delta;
    applyToPart(added, empty, delta, 4);
    std::vector<std::string> steps = describeSteps(delta);
    // 2 + 1 + 9 + 1 + 4 = 17 steps: header edit and move at 0 and 1, the instrument at 2, its
    // slots at 3 to 11, the added part at 12 and its header at 13 to 16.
    ASSERT_EQ(steps.size(), 2u + 1 + kPluginSlotCount + 1 + 4);
    EXPECT_EQ(steps[0], "Delta edit header: True");
    EXPECT_EQ(steps[1], "Delta move: 1");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and ignores the instrument's properties.
    EXPECT_EQ(steps[2].rfind("Instrument packet", 0), 0u) << steps[2];
    for (std::uint32_t slot = 0; slot < kPluginSlotCount; ++slot)
        EXPECT_EQ(delta.packetAt(3 + slot).type(), PACKET_PLUGIN_SETTING);
    EXPECT_EQ(steps[12], "Delta add part: 4");
    const std::vector<std::int32_t> header = {PACKET_PART_CONTROL, PACKET_USE_INSTRUMENT, PACKET_STAFF_CONTROL,
                                              PACKET_CLEF};
    for (std::size_t i = 0; i < header.size(); ++i)
        EXPECT_EQ(delta.packetAt(13 + i).type(), header[i]);

    // Twice: two references drawn.
    const std::uint32_t first = added.trackReference();
    Core_packet_list again;
    applyToPart(added, empty, again, 4);
    // The first delta was never applied and the document is still empty, yet the second call does
    // not fall back on the earlier reference.
    EXPECT_NE(added.trackReference(), first);

    // Action 2 for a reference without packets: a lone "Delta edit header".
    UI_part_setup gone;
    gone.setTrackReference(777);
    gone.markForDeletion();
    Core_packet_list removal;
    applyToPart(gone, empty, removal, 3);
    EXPECT_EQ(describeSteps(removal), (std::vector<std::string>{"Delta edit header: True", "Delta delete part: 3"}));

    // No part id at all: nothing.
    UI_part_setup unnumbered;
    Core_packet_list none;
    applyToPart(unnumbered, empty, none, 0);
    EXPECT_TRUE(none.empty());
}

TEST(PartSetupDeltas, OnlyTheUsedStavesAreWritten)
{
    auto model = scoreWithHeader();
    UI_part_setup record;
    record.readFromPart(*model, *model->partAt(0));
    record.readInstrument(*model);
    // Index 2 is the third staff, beyond the staff count of 2. The record may hold settings for
    // staves that are not in use, and these must not reach the header.
    record.m_staff_controls[2].setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_PERCUSSION);
    ASSERT_EQ(record.m_staff_count, 2);
    Core_packet_list delta;
    applyToPart(record, *model, delta, 0);
    setup_test::applyCheckUndo(*model, delta, [&] {
        std::size_t staves = 0;
        std::size_t clefs = 0;
        for (const Core_packet& packet : headerOf(*model->partAt(0))) {
            // The comparison adds 1 or 0, so each sum is a count of matching packets.
            staves += packet.type() == PACKET_STAFF_CONTROL;
            clefs += packet.type() == PACKET_CLEF;
        }
        EXPECT_EQ(staves, 2u);
        EXPECT_EQ(clefs, 2u);
    });
}

TEST(PartSetupDeltas, UpdateMergesIntoTheDocumentInstrument)
{
    auto model = scoreWithHeader();
    UI_part_setup record;
    record.readFromPart(*model, *model->partAt(0));
    record.readInstrument(*model);
    // The document's violin has MIDI bus 2 and the record now has none. Reading 2 after the edit
    // shows that the properties are merged; replacing the packet would have lost the bus.
    record.m_instrument.removeProperty(PROP_MIDI_BUS);
    record.setTrackNames(u"Solo violin", u"Vn.");
    Core_packet_list delta;
    applyToPart(record, *model, delta, 0);
    setup_test::applyCheckUndo(*model, delta, [&] {
        Score_instrument instrument;
        ASSERT_TRUE(getInstrument(*model, kViolinRef, instrument));
        EXPECT_EQ(instrument.m_midi_bus, 2u);
        EXPECT_EQ(instrument.label(), u"Solo violin");
        // Still one instrument packet for the reference: the update changes the existing one and
        // adds no second.
        EXPECT_EQ(countPackets(model->headerPackets(), PACKET_INSTRUMENT, kViolinRef), 1u);
    });
}

TEST(PartSetupDeltas, EditOfAPartWhoseInstrumentIsMissingAddsIt)
{
    auto model = scoreWithHeader();
    UI_part_setup record;
    record.readFromPart(*model, *model->partAt(0));
    // Keeps the record an edit of an existing part, so the missing instrument has to be added
    // within an edit and not as part of a new part.
    record.m_action = 1;
    record.setTrackReference(4242);  // the document holds no such instrument
    Core_packet_list delta;
    applyToPart(record, *model, delta, 0);
    // Read back after the delta is written, so the test doesn't depend on 4242 being kept. What
    // counts is that the instrument, its slots and the part's "Use instrument" packet agree on one
    // reference.
    const std::uint32_t ref = record.trackReference();
    setup_test::applyCheckUndo(*model, delta, [&] {
        Score_instrument instrument;
        EXPECT_TRUE(getInstrument(*model, ref, instrument));
        EXPECT_EQ(instrument.m_instrument_id, 2200u);
        EXPECT_EQ(useRefOf(headerOf(*model->partAt(0))), ref);
        EXPECT_EQ(countPackets(model->headerPackets(), PACKET_PLUGIN_SETTING, ref), kPluginSlotCount);
    });
}

TEST(PartSetupDeltas, PluginSlotsCarryWhatTheInstrumentNeeds)
{
    struct Case {
        const char* what;
        std::int32_t link;
        std::uint32_t instrument_id;
        bool plugin_state;
        bool distortion;
    };
    // The first and last cases share a playback link and differ in the instrument id, so 2800
    // instead of 2200 is what brings the distortion. The middle two change the link alone, which
    // is what brings the plug-in state.
    const Case cases[] = {
        {"sampler", ENUM_PLAYBACK_LINK_BUILT_IN_3, 2200, false, false},
        {"VST instrument", ENUM_PLAYBACK_LINK_VSTI, 2200, true, false},
        {"library preset", ENUM_PLAYBACK_LINK_GPO, 2200, true, false},
        {"distortion guitar", ENUM_PLAYBACK_LINK_BUILT_IN_3, 2800, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UI_part_setup record;
        record.m_instrument.setEnumCode(PROP_PLAYBACK_LINK, static_cast<std::uint16_t>(c.link));
        record.m_instrument.setUInt32(PROP_INSTRUMENT_ID, c.instrument_id);
        record.m_instrument.setUInt32(PROP_PLUGIN_ID, 0x41424344);
        // Plug-in data is present in all four cases, so an empty slot 0 comes from the playback
        // link and not from a record with nothing to write.
        record.m_plugin_data = {9, 8, 7};
        record.m_plugin_params = {0.5f};
        const Core_packet slot0 = pluginSettingPacket(record, 12, 0);
        const Core_packet slot1 = pluginSettingPacket(record, 12, 1);
        // The start values 0 and 9 differ from the expected 12 and 1, so a property that was not
        // read can't pass by chance.
        std::uint32_t ref = 0, slot = 9;
        slot1.getUInt32(PROP_TRACK_REFERENCE, ref);
        slot1.getUInt32(PROP_PLUGIN_SLOT, slot);
        EXPECT_EQ(ref, 12u);
        EXPECT_EQ(slot, 1u);
        std::vector<std::uint8_t> data;
        slot0.getUInt8Vector(PROP_PLUGIN_DATA, data);
        EXPECT_EQ(!data.empty(), c.plugin_state);
        bool enabled = false;
        slot0.getBool(PROP_PLUGIN_ENABLED, enabled);
        EXPECT_EQ(enabled, c.plugin_state);
        Score_effect_settings effect;
        effect.readProperties(slot1);
        EXPECT_EQ(effect.kind(), c.distortion ? kEffectDistortion : kEffectNone);
        bool bypass = true;
        // True only when the bypass flag is present and off. A slot without the flag and a
        // bypassed slot both count as having no distortion.
        EXPECT_EQ(slot1.getBool(PROP_PLUGIN_BYPASS, bypass) == kPacketOk && !bypass, c.distortion);
        EXPECT_FALSE(pluginSettingPacket(record, 12, 2).hasProperty(PROP_PLUGIN_ENABLED));
    }
}

TEST(PartSetupDeltas, ReuseTakesAnEqualInstrumentOrWritesTheAdd)
{
    auto model = scoreWithHeader();
    UI_part_setup same;
    same.m_instrument.setUInt32(PROP_INSTRUMENT_ID, 2200);
    Core_packet_list pending;
    // A step that is already waiting: a match must leave the list at this one packet, and a miss
    // must append behind it.
    pending.pushBack(Core_packet(PACKET_TEXT));
    EXPECT_TRUE(reuseMatchingInstrument(same, *model, pending));
    EXPECT_EQ(same.trackReference(), kViolinRef);
    EXPECT_EQ(pending.count(), 1u);

    UI_part_setup other;
    other.m_instrument.setUInt32(PROP_INSTRUMENT_ID, 2200);
    // The instrument id still equals the violin's; the transposition alone makes the two unequal
    // and forces a new instrument.
    other.setTransposition(ENUM_SOUNDING_DIRECTION_DOWN, 2, 1);
    EXPECT_FALSE(reuseMatchingInstrument(other, *model, pending));
    EXPECT_NE(other.trackReference(), kViolinRef);
    // 3 + 9 = 12 packets: the waiting text at 0, one step at 1, the instrument at 2 and its nine
    // slots at 3 to 11.
    ASSERT_EQ(pending.count(), 3u + kPluginSlotCount);
    EXPECT_EQ(pending.packetAt(2).type(), PACKET_INSTRUMENT);
}

}  // namespace
