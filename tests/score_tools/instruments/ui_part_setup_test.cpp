// The part setup record on the importers' path: staff kinds, an entry's
// instrument settings, and the write into a new part.
#include "score_tools/instruments/ui_part_setup.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/tracks/score_instruments.h"

#include <gtest/gtest.h>

namespace {

std::int32_t staffType(const Core_packet& staff)
{
    std::uint16_t code = 1;
    staff.getEnumCode(PROP_STAFF_TYPE, code);
    return code;
}

std::int32_t clefType(const Core_packet& clef)
{
    std::uint16_t code = 0;
    clef.getEnumCode(PROP_CLEF_TYPE, code);
    return code;
}

TEST(PartSetup, StaffKindsSetStavesTypesAndClefs)
{
    struct Case {
        std::int32_t kind;
        std::uint8_t staves;
        std::int32_t type1, type2;
        std::int32_t clef1, clef2;
    };
    const Case cases[] = {
        {1, 1, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_TREBLE},
        {2, 2, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_BASS},
        {3, 3, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_BASS},
        {4, 1, 3, 1, ENUM_CLEF_TYPE_TAB, ENUM_CLEF_TYPE_TREBLE},
        {5, 2, 1, 3, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_TAB},
        {6, 1, 5, 1, ENUM_CLEF_TYPE_PERCUSSION, ENUM_CLEF_TYPE_TREBLE},
        {7, 1, 4, 1, ENUM_CLEF_TYPE_PERCUSSION, ENUM_CLEF_TYPE_TREBLE},
        {9, 1, 1, 1, ENUM_CLEF_TYPE_TREBLE, ENUM_CLEF_TYPE_TREBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UI_part_setup setup;
        setup.setStaffKind(kStaffKindGrand);  // what a kind leaves behind is cleared
        setup.setStaffKind(c.kind);
        EXPECT_EQ(setup.m_staff_count, c.staves);
        std::int32_t count = 0;
        setup.m_part_control.getInt(PROP_NUMBER_OF_STAFFS, count);
        EXPECT_EQ(count, std::int32_t(c.staves));
        EXPECT_EQ(staffType(setup.m_staff_controls[0]), c.type1);
        EXPECT_EQ(staffType(setup.m_staff_controls[1]), c.type2);
        EXPECT_EQ(clefType(setup.m_clefs[0]), c.clef1);
        EXPECT_EQ(clefType(setup.m_clefs[1]), c.clef2);
    }
}

TEST(PartSetup, EntryGivesInstrumentSettings)
{
    UI_instrument_entry entry;
    entry.m_instrument_id = 2200;
    entry.m_midi_program = 0;
    entry.m_plugin_id = 0x41424344;
    entry.m_plugin_data = {1, 2, 3};
    entry.m_names.push_back({{u'V', u'n'}, {u'V'}});
    entry.m_clef_type = ENUM_CLEF_TYPE_ALTO;
    UI_part_setup setup;
    setup.m_instrument.setUInt8(PROP_MIDI_PROGRAM, 9);
    setup.applyInstrumentEntry(entry, true);
    EXPECT_FALSE(setup.m_instrument.hasProperty(PROP_MIDI_PROGRAM));  // program 0 removes it
    std::int32_t channel = 0;
    setup.m_instrument.getInt(PROP_MIDI_CHANNEL, channel);
    EXPECT_EQ(channel, 1);  // a plug-in entry plays on channel 1
    EXPECT_EQ(setup.m_plugin_data, entry.m_plugin_data);
    ustring name;
    setup.m_part_control.getString(PROP_PART_NAME, name);
    EXPECT_EQ(name, u"Vn");
    EXPECT_EQ(setup.notationClef(), ENUM_CLEF_TYPE_ALTO);
    EXPECT_FALSE(setup.setPartType(9));
    EXPECT_TRUE(setup.setPartType(3));
}

TEST(PartSetup, NewPartGetsItsHeaderAndTheDocumentItsInstrument)
{
    Score_document document;
    UI_part_setup setup(document);
    UI_instrument_entry entry;
    entry.m_instrument_id = 2100;
    entry.m_part_setup_type = kStaffKindGrand;
    setup.applyInstrumentEntry(entry, true);
    setup.setTrackPan(-1.0f, 1.0f);
    setup.setTrackUuid({1, 2, 3});  // not a uuid: the record keeps its own
    setup.readInstrument(document);
    EXPECT_EQ(setup.m_action, 0);
    Score_part& part = *document.addPart(0);
    setup.applyToNewPart(document, part);
    std::vector<std::int32_t> types;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next)
        types.push_back(node->m_packet.type());
    const std::vector<std::int32_t> expected = {PACKET_PART_CONTROL,  PACKET_USE_INSTRUMENT, PACKET_STAFF_CONTROL,
                                                PACKET_STAFF_CONTROL, PACKET_CLEF,           PACKET_CLEF};
    EXPECT_EQ(types, expected);
    Score_instrument instrument;
    ASSERT_TRUE(getInstrument(document, setup.trackReference(), instrument));
    EXPECT_EQ(instrument.m_instrument_id, 2100u);
    EXPECT_EQ(instrument.m_track_uuid.size(), 16u);
    EXPECT_FLOAT_EQ(instrument.m_track_panL, -1.0f);
    setup.readInstrument(document);
    EXPECT_EQ(setup.m_action, 1);
}

}  // namespace
